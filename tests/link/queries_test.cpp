// ReadReply and the queries built on it: what is sent, what comes back, the cut rules.
#include <gtest/gtest.h>

#include <string>

#include "link/link_settings.h"
#include "link/queries.h"
#include "link/transaction.h"
#include "link_fixture.h"
#include "scripted_peer.h"

namespace linktest {
namespace {

using drivelink::QueryNumber;
using drivelink::QueryValue;
using drivelink::ReadReply;

class Queries : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    h.vb.AttachPeer(0, &peer);
    OpenOnline();
  }
  ScriptedPeer peer;
};

// The drive's answer after the echo of "#P41?" CR, and what the two queries make of it.
struct CutRow {
  const char* answer;
  const char* value;
  const char* number;
};

// The row as ctest lists it.
void PrintTo(const CutRow& c, std::ostream* os) {
  *os << "answer ";
  for (const char* p = c.answer; *p; ++p) {
    if (static_cast<unsigned char>(*p) >= 0x20) *os << *p;
  }
}

class CutRules : public Queries, public ::testing::WithParamInterface<CutRow> {};

TEST_P(CutRules, ValueAndNumber) {
  const CutRow& row = GetParam();
  peer.closing = row.answer;
  std::string value = "old";
  EXPECT_EQ(QueryValue(h.link, "P41", value), drivelink::kDone);
  EXPECT_EQ(value, row.value);
  EXPECT_EQ(QueryNumber(h.link, "P41", value), drivelink::kDone);
  EXPECT_EQ(value, row.number);
  EXPECT_TRUE(waits.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Link, CutRules,
    ::testing::Values(CutRow{"\nP41=1000.0000\n\r", "1000.0000", "1000.0000"},
                      CutRow{"\nON\n\r", "ON", ""},
                      CutRow{"\nOFF\n\r", "OFF", ""},
                      CutRow{"\nABCON=3\n\r", "ON=3", ""},     // the "ON" comes before the "="
                      CutRow{"\n42\n\r", "", ""},              // neither "=" nor "ON"/"OFF"
                      CutRow{"\nP1=12.5 mm\n\r", "12.5 mm", "12.5"},
                      CutRow{"\nP1=-3/4x\n\r", "-3/4x", "-3/4"},
                      CutRow{"\nP1=a=b\n\r", "a=b", ""},       // the first "=" cuts
                      CutRow{"\nP1=\n\r", "", ""},
                      CutRow{"\r", "", ""},                    // shorter than its line end
                      CutRow{"\nO\n\r", "", ""}));             // an "O" alone is no switch value

TEST_F(Queries, QuerySendsNameAndQuestionMark) {
  peer.closing = "\nP51=0.0000\n\r";
  std::string value;
  EXPECT_EQ(QueryValue(h.link, "P51", value), drivelink::kDone);
  EXPECT_EQ(h.vb.Sent(0), "#P51?\r");
}

TEST_F(Queries, ReplyIsEverythingUpToTheFirstCr) {
  peer.closing = "\n12.5\n\rXY";
  std::string reply;
  EXPECT_EQ(ReadReply(h.link, "#P41?\r", reply), drivelink::kDone);
  EXPECT_EQ(reply, "\n12.5\n\r");
  h.vb.Pause(10);
  EXPECT_TRUE(drivelink::CharWaiting(h.link)) << "what follows the CR stays in the input";
  EXPECT_EQ(drivelink::ReadChar(h.link), 'X');
}

TEST_F(Queries, ReplyKeeps255Characters) {
  peer.closing = std::string(300, 'v') + "\r";
  std::string reply;
  EXPECT_EQ(ReadReply(h.link, "#P41?\r", reply), drivelink::kDone);
  EXPECT_EQ(reply, std::string(255, 'v'));
}

// Failures: result 1, the "Fehler Lesen" window until a key, and the answer so far returned.
struct ReplyFailureRow {
  const char* name;
  std::map<int, std::string> replaceEcho;
  std::string closing;
  std::string reply;
};

// The row as ctest lists it.
void PrintTo(const ReplyFailureRow& c, std::ostream* os) {
  *os << c.name;
}

class ReplyFailure : public Queries, public ::testing::WithParamInterface<ReplyFailureRow> {};

TEST_P(ReplyFailure, ShowsFehlerLesen) {
  const ReplyFailureRow& row = GetParam();
  peer.replaceEcho = row.replaceEcho;
  peer.closing = row.closing;
  Answer("x");
  std::string reply = "old";
  EXPECT_EQ(ReadReply(h.link, "#P41?\r", reply), drivelink::kNoAnswer);
  EXPECT_EQ(reply, row.reply);
  ASSERT_EQ(waits.size(), 1u);
  const Screen& s = waits[0];
  EXPECT_EQ(s.Cut(15, 69, 75), "Monitor") << s.Dump();
  EXPECT_EQ(s.Cut(16, 65, 76), "Fehler Lesen");
  EXPECT_EQ(ui::TopLevel(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Link, ReplyFailure,
    ::testing::Values(ReplyFailureRow{"WrongEcho", {{2, "Q"}}, "", ""},
                      ReplyFailureRow{"NoEcho", {{0, ""}}, "", ""},
                      ReplyFailureRow{"AnswerStops", {}, "\n12", "\n12\x1a"},
                      ReplyFailureRow{"NoAnswer", {}, "", "\x1a"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Queries, FailedQueryLeavesTheRawReply) {
  peer.closing = "\nP41=5";
  Answer("x");
  std::string value;
  EXPECT_EQ(QueryValue(h.link, "P41", value), drivelink::kNoAnswer);
  EXPECT_EQ(value, "\nP41=5\x1a");
  Answer("x");
  EXPECT_EQ(QueryNumber(h.link, "P41", value), drivelink::kNoAnswer);
  EXPECT_EQ(value, "\nP41=5\x1a");
}

TEST_F(Queries, OfflineLeavesValueAndSendsNothing) {
  h.link.DrivePresent = false;
  std::string value = "unchanged";
  EXPECT_EQ(QueryValue(h.link, "P41", value), drivelink::kOffline);
  EXPECT_EQ(QueryNumber(h.link, "P41", value), drivelink::kOffline);
  EXPECT_EQ(value, "unchanged");
  EXPECT_EQ(h.vb.Sent(0), "");
}

TEST_F(Queries, PingAddressesTheFirstListedDrive) {
  peer.closing = "\nok0\n\r";
  h.link.DriveCount = 2;
  h.link.DriveList[1] = 5;
  h.link.DriveList[2] = 7;
  EXPECT_EQ(drivelink::PingDrive(h.link), drivelink::kDone);
  EXPECT_EQ(h.vb.Sent(0), "#5\r");
  EXPECT_EQ(drivelink::MonitorText(h.link), "#5\rok\r\n\r") << "not quiet";
}

// A drive that keeps sending without ever closing its answer does not hold the tool.
TEST_F(Queries, EndlessAnswerEndsAsFailure) {
  peer.closing = std::string(3000, 'z');
  Answer("x");
  std::string reply;
  EXPECT_EQ(ReadReply(h.link, "#P41?\r", reply), drivelink::kNoAnswer);
  EXPECT_EQ(reply.size(), 255u);
}

}  // namespace
}  // namespace linktest
