// The one parser of the closing reply, on a plain string of characters and on the line through
// both of its callers: SendCommand (per-character limit) and SendCommandNow (one deadline).
#include <gtest/gtest.h>

#include <string>

#include "link/closing_reply.h"
#include "link/transaction.h"
#include "link/transaction_view.h"
#include "link_fixture.h"
#include "scripted_peer.h"

namespace linktest {
namespace {

using drivelink::ClosingReply;
using drivelink::OkTail;

// The characters of a string, then 1Ah as for a character that did not come; counts the reads.
struct StringChars {
  std::string bytes;
  size_t reads = 0;
  std::string shown;
  drivelink::ReplyChars Chars() {
    return {[this]() -> uint8_t {
              const size_t i = reads++;
              return i < bytes.size() ? static_cast<uint8_t>(bytes[i]) : 0x1A;
            },
            [this](std::string_view text) { shown.append(text); }};
  }
};

struct ReplyRow {
  const char* bytes;
  ClosingReply result;
  const char* shown;  // what the Monitor window gets
  size_t reads;       // the parse reads no further than its reply
};

TEST(ClosingReplyParser, EveryFormAndWhereItBreaks) {
  const ReplyRow rows[] = {
      {"\nok0\n\r", ClosingReply::kOk, "ok\r\n\r", 6},
      {"\nok4\n\r*", ClosingReply::kOk, "ok\r\n\r", 6},
      {"\npgm\n\r", ClosingReply::kProgramMode, "pgm", 6},
      // The report after the CR is the caller's: not even its "*" is read.
      {"\n\r*E12\r", ClosingReply::kReport, "", 2},
      {"", ClosingReply::kBroken, "", 1},
      {"x", ClosingReply::kBroken, "", 1},
      {"\r\n", ClosingReply::kBroken, "", 1},
      {"\nx", ClosingReply::kBroken, "", 2},
      {"\n", ClosingReply::kBroken, "", 2},
      {"\nox", ClosingReply::kBroken, "o", 3},
      {"\nok5\n\r", ClosingReply::kBroken, "ok", 4},
      {"\nok/\n\r", ClosingReply::kBroken, "ok", 4},
      {"\nok0x", ClosingReply::kBroken, "ok", 5},
      {"\nok0\nx", ClosingReply::kBroken, "ok", 6},
      {"\nok0\n", ClosingReply::kBroken, "ok", 6},
      {"\npx", ClosingReply::kBroken, "p", 3},
      {"\npgx", ClosingReply::kBroken, "pg", 4},
      {"\npgmx", ClosingReply::kBroken, "pgm", 5},
      {"\npgm\nx", ClosingReply::kBroken, "pgm", 6},
      {"\npgm\n", ClosingReply::kBroken, "pgm", 6},
  };
  for (const ReplyRow& row : rows) {
    SCOPED_TRACE(testing::PrintToString(std::string(row.bytes)));
    StringChars chars{row.bytes};
    EXPECT_EQ(drivelink::ReadClosingReply(chars.Chars()), row.result);
    EXPECT_EQ(chars.shown, row.shown);
    EXPECT_EQ(chars.reads, row.reads);
  }
}

// Without a place to show them the characters are parsed all the same.
TEST(ClosingReplyParser, NothingToShowIsAllowed) {
  StringChars chars{"\nok0\n\r"};
  drivelink::ReplyChars noShow = chars.Chars();
  noShow.show = nullptr;
  EXPECT_EQ(drivelink::ReadClosingReply(noShow), ClosingReply::kOk);
}

struct TailRow {
  const char* bytes;  // after the "o"
  OkTail result;
  const char* shown;
};

TEST(ClosingReplyParser, OkTailSaysWhereItBrokeOff) {
  const TailRow rows[] = {
      {"k0\n\r", OkTail::kWhole, "ok\r\n"},
      {"k4\n\r", OkTail::kWhole, "ok\r\n"},
      {"", OkTail::kNoK, "o"},
      {"K0\n\r", OkTail::kNoK, "o"},
      {"k5", OkTail::kNoDigit, "ok"},
      {"k", OkTail::kNoDigit, "ok"},
      {"k0x", OkTail::kNoLf, "ok"},
      {"k0\r\n", OkTail::kNoLf, "ok"},
      {"k0\nx", OkTail::kNoCr, "ok"},
      {"k0\n", OkTail::kNoCr, "ok"},
  };
  for (const TailRow& row : rows) {
    SCOPED_TRACE(testing::PrintToString(std::string(row.bytes)));
    StringChars chars{row.bytes};
    EXPECT_EQ(drivelink::ReadOkTail(chars.Chars()), row.result);
    EXPECT_EQ(chars.shown, row.shown);
  }
}

// The same closing replies through both callers. SendCommand counts any broken reply as a
// communication error (a time-out too, which it remembers as unanswered); SendCommandNow tells
// a reply that stopped coming (no answer) from one that came wrong, and does not read the
// report after its CR at all.
struct CallerRow {
  const char* closing;
  drivelink::LinkStatus sendCommand;
  bool unanswered;  // LastCommandUnanswered after SendCommand
  bool programMode;
  drivelink::LinkStatus sendNow;
};

TEST_F(LinkTest, ClosingReplyThroughBothCallers) {
  using namespace drivelink;
  const CallerRow rows[] = {
      {"\nok0\n\r", kDone, false, false, kDone},
      {"\npgm\n\r", kDone, false, true, kDone},
      {"\n\r*E12\r", kDriveError, false, false, kDriveError},
      {"\n\rx", kCommError, false, false, kDriveError},
      {"", kCommError, true, false, kNoAnswer},
      {"x", kCommError, false, false, kCommError},
      {"\nok5\n\r", kCommError, false, false, kCommError},
      {"\nok0\n", kCommError, true, false, kNoAnswer},
      {"\nok0\nx", kCommError, false, false, kCommError},
      {"\npg", kCommError, true, false, kNoAnswer},
      {"\npgx", kCommError, false, false, kCommError},
      {"\npgm\n", kCommError, true, false, kNoAnswer},
  };
  // No view: nothing is shown and no key is waited for, whatever the reply.
  h.link.view = nullptr;
  for (const CallerRow& row : rows) {
    SCOPED_TRACE(testing::PrintToString(std::string(row.closing)));
    ScriptedPeer peer;
    peer.closing = row.closing;
    h.vb.AttachPeer(0, &peer);
    OpenOnline();
    EXPECT_EQ(SendCommand(h.link, "#1\r", false), row.sendCommand);
    EXPECT_EQ(LastCommandUnanswered(h.link), row.unanswered);
    EXPECT_EQ(LastCommandAnsweredProgramMode(h.link), row.programMode);

    h.vb.Pause(3000);  // whatever the drive still sends has come
    peer.Restart();
    const int64_t start = h.vb.NowMs();
    EXPECT_EQ(SendCommandNow(h.link, "#1\r", 1000), row.sendNow);
    EXPECT_LE(h.vb.NowMs() - start, 1000 + 50) << "within the one deadline";
    EXPECT_EQ(peer.Received().substr(0, 3), "#1\r");
    h.vb.Pause(3000);  // the line is quiet before the next row
  }
  EXPECT_TRUE(waits.empty());
  EXPECT_EQ(ui::TopLevel(), 0);
}

}  // namespace
}  // namespace linktest
