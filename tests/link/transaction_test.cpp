// The command transaction against a scripted line: every parser state and its failure, the
// Monitor window, the message boxes and error windows, quiet mode and the time limits.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "link/com_port.h"
#include "link/link_settings.h"
#include "link/transaction.h"
#include "link_fixture.h"
#include "platform/cp437.h"
#include "platform/motion_stop.h"
#include "platform/texts.h"
#include "scripted_peer.h"

namespace linktest {
namespace {

using drivelink::MonitorText;
using drivelink::SendCommand;

enum class Shown { kNothing, kNoAnswerBox, kCommBox, kReport, kInlineReport };

struct ParserRow {
  const char* name;
  std::map<int, std::string> replaceEcho;  // by index into "#1\r"
  std::string closing;                     // after the echo of the CR
  bool silent;
  drivelink::LinkStatus status;
  std::string monitor;  // what the Monitor shows (not quiet)
  Shown shown;
  std::string windowText;  // the report in its "Fehler VEXA" window
};

// The command "#1\r" throughout: index 0 is "#", 1 is "1", 2 the CR.
const ParserRow kParserRows[] = {
    {"AckDone", {}, "\nok3\n\r", false, drivelink::kDone, "#1\rok\r\n\r", Shown::kNothing, ""},
    {"AckDigitFive", {}, "\nok5\n\r", false, drivelink::kCommError, "#1\rok", Shown::kCommBox, ""},
    {"Close0NotLf", {}, "x", false, drivelink::kCommError, "#1\r", Shown::kCommBox, ""},
    {"Close0Missing", {}, "", false, drivelink::kCommError, "#1\r", Shown::kCommBox, ""},
    {"Close1Other", {}, "\nx", false, drivelink::kCommError, "#1\r", Shown::kCommBox, ""},
    {"Ack1NotK", {}, "\nox", false, drivelink::kCommError, "#1\ro", Shown::kCommBox, ""},
    {"Ack3NotLf", {}, "\nok0x", false, drivelink::kCommError, "#1\rok", Shown::kCommBox, ""},
    {"Ack4NotCr", {}, "\nok0\nx", false, drivelink::kCommError, "#1\rok", Shown::kCommBox, ""},
    {"Ack4TimeOut", {}, "\nok0\n", false, drivelink::kCommError, "#1\rok", Shown::kCommBox, ""},
    {"ProgramModeDone", {}, "\npgm\n\r", false, drivelink::kDone, "#1\rpgm", Shown::kNothing, ""},
    {"Pgm1NotG", {}, "\npx", false, drivelink::kCommError, "#1\rp", Shown::kCommBox, ""},
    {"Pgm2NotM", {}, "\npgx", false, drivelink::kCommError, "#1\rpg", Shown::kCommBox, ""},
    {"Pgm3NotLf", {}, "\npgmx", false, drivelink::kCommError, "#1\rpgm", Shown::kCommBox, ""},
    {"Pgm4NotCr", {}, "\npgm\nx", false, drivelink::kCommError, "#1\rpgm", Shown::kCommBox, ""},
    {"Pgm4TimeOut", {}, "\npgm\n", false, drivelink::kCommError, "#1\rpgm", Shown::kCommBox, ""},
    {"Report1NotStar", {}, "\n\rx", false, drivelink::kCommError, "#1\r", Shown::kCommBox, ""},
    {"ClosingReport", {}, "\n\r*E12\r", false, drivelink::kDriveError, "#1\r", Shown::kReport, "*E12"},
    {"WrongEcho", {{1, "A"}}, "", false, drivelink::kCommError, "#65A", Shown::kCommBox, ""},
    {"NoEcho", {}, "", true, drivelink::kNoAnswer, "\x1a", Shown::kNoAnswerBox, ""},
    {"NoEchoOfCr", {{2, ""}}, "", false, drivelink::kNoAnswer, "#1\x1a", Shown::kNoAnswerBox, ""},
    {"EarlyAckGoesOn", {{1, "ok0\n\r1"}}, "\nok0\n\r", false, drivelink::kDone, "#ok\r\n1\rok\r\n\r", Shown::kNothing, ""},
    {"Early1NotK", {{1, "ox"}}, "", false, drivelink::kBadEarlyAckO, "#o", Shown::kCommBox, ""},
    {"Early1TimeOut", {{1, "o"}}, "", false, drivelink::kBadEarlyAckO, "#o", Shown::kCommBox, ""},
    {"Early2BadDigit", {{1, "ok5"}}, "", false, drivelink::kBadEarlyAck, "#ok", Shown::kCommBox, ""},
    {"Early3NotLf", {{1, "ok0x"}}, "", false, drivelink::kBadEarlyAck, "#ok", Shown::kCommBox, ""},
    {"Early4NotCr", {{1, "ok0\nx"}}, "", false, drivelink::kDriveError, "#ok", Shown::kNothing, ""},
    {"EarlyAckThenSilence", {{1, "ok0\n\r"}}, "", false, drivelink::kNoAnswer, "#ok\r\n\x1a", Shown::kNoAnswerBox, ""},
    {"Inline1NotCr", {{1, "\nx"}}, "", false, drivelink::kCommError, "#", Shown::kCommBox, ""},
    {"Inline2NotStar", {{1, "\n\rx"}}, "", false, drivelink::kCommError, "#\r\n", Shown::kCommBox, ""},
    {"InlineReport", {{1, "\n\r*E7\r"}}, "", false, drivelink::kDriveError, "#\r\n", Shown::kInlineReport, "*E7"},
};

void PrintTo(const ParserRow& row, std::ostream* os) { *os << row.name; }

// The rows in which a character wait runs out: the drive stopped answering (LastCommandUnanswered),
// whatever status that gives.
bool RunsOutOfTime(std::string_view name) {
  for (std::string_view n : {"Close0Missing", "Ack4TimeOut", "Pgm4TimeOut", "NoEcho", "NoEchoOfCr",
                             "Early1TimeOut", "EarlyAckThenSilence"})
    if (n == name) return true;
  return false;
}

class ParserStates : public LinkTest,
                     public ::testing::WithParamInterface<std::tuple<ParserRow, bool>> {};

TEST_P(ParserStates, StatusMonitorAndWindow) {
  const auto& [row, quiet] = GetParam();
  ScriptedPeer peer;
  peer.replaceEcho = row.replaceEcho;
  peer.closing = row.closing;
  peer.silent = row.silent;
  h.vb.AttachPeer(0, &peer);
  OpenOnline();

  // Quiet suppresses the boxes and the window of a report in place of an echo, not the window
  // of a report in the closing reply.
  Shown expected = row.shown;
  if (quiet && expected != Shown::kReport) expected = Shown::kNothing;
  if (expected == Shown::kNoAnswerBox || expected == Shown::kCommBox) Answer("\r");
  if (expected == Shown::kReport || expected == Shown::kInlineReport) Answer("x");

  EXPECT_EQ(SendCommand(h.link, "#1\r", quiet), row.status);
  EXPECT_EQ(drivelink::LastCommandUnanswered(h.link), RunsOutOfTime(row.name));
  EXPECT_EQ(peer.Received().substr(0, 1), "#");
  EXPECT_EQ(MonitorText(h.link), quiet ? "" : row.monitor);
  EXPECT_EQ(ui::TopLevel(), 0) << "every window is closed again";

  if (expected == Shown::kNothing) {
    EXPECT_TRUE(waits.empty());
    return;
  }
  ASSERT_EQ(waits.size(), 1u);
  const Screen& s = waits[0];
  switch (expected) {
    case Shown::kNoAnswerBox:
      EXPECT_EQ(s.Cut(11, 31, 46), "Antrieb meldet  ") << s.Dump();
      EXPECT_EQ(s.Cut(12, 31, 46), "  sich nicht !  ");
      EXPECT_EQ(s.Cut(13, 31, 46), "      ok        ");
      break;
    case Shown::kCommBox:
      EXPECT_EQ(s.Cut(11, 31, 46), "   Fehler       ") << s.Dump();
      EXPECT_EQ(s.Cut(12, 31, 46), "Kommunikation ! ");
      EXPECT_EQ(s.Cut(13, 31, 46), "     ok         ");
      break;
    case Shown::kReport:
    case Shown::kInlineReport: {
      // Columns 30 .. 30 + length of the report with its CR; rows 15 to 18 or 15 to 20.
      int x2 = 30 + static_cast<int>(row.windowText.size()) + 1;
      int y2 = expected == Shown::kReport ? 18 : 20;
      EXPECT_EQ(s.Cut(16, 31, x2 - 1), row.windowText) << s.Dump();
      EXPECT_EQ(s.Cut(y2, 30, 30), "\xC0") << s.Dump();
      EXPECT_EQ(s.Attr(30, 15), 0x74);
      EXPECT_EQ(s.Attr(31, 16), 0x74);
      if (!quiet) {
        EXPECT_EQ(s.Cut(15, 69, 75), "Monitor") << "the report opens above the Monitor";
      }
      break;
    }
    case Shown::kNothing:
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Link, ParserStates,
                         ::testing::Combine(::testing::ValuesIn(kParserRows), ::testing::Bool()),
                         [](const auto& p) {
                           return std::string(std::get<0>(p.param).name) +
                                  (std::get<1>(p.param) ? "Quiet" : "Shown");
                         });

TEST_F(LinkTest, MonitorWindowShowsTheEchoes) {
  ScriptedPeer peer;
  peer.closing = "\n\r*E12\r";
  h.vb.AttachPeer(0, &peer);
  OpenOnline();
  Answer("x");
  EXPECT_EQ(SendCommand(h.link, "#P41=5\r", false), drivelink::kDriveError);
  ASSERT_EQ(waits.size(), 1u);
  const Screen& s = waits[0];
  EXPECT_EQ(s.Cut(15, 64, 80), "\xDA\xC4\xC4\xC4\xC4Monitor\xC4\xC4\xC4\xC4\xBF") << s.Dump();
  EXPECT_EQ(s.Cut(16, 65, 79), "#P41=5         ");
  EXPECT_EQ(s.Cut(23, 64, 64), "\xC0");
  EXPECT_EQ(s.Attr(65, 16), 0x3A);
}

TEST_F(LinkTest, FailureBoxClosesOnlyOnEnter) {
  ScriptedPeer peer;
  peer.silent = true;
  h.vb.AttachPeer(0, &peer);
  OpenOnline();
  h.vb.Keys("qq");  // typed before the box: discarded
  Answer("x");
  Answer(std::string("\0\x3B", 2));  // F1
  Answer("\x1b");
  Answer("\r");
  EXPECT_EQ(SendCommand(h.link, "#1\r", false), drivelink::kNoAnswer);
  ASSERT_EQ(waits.size(), 4u);
  for (const auto& s : waits) EXPECT_TRUE(s.Has("Antrieb meldet")) << s.Dump();
  EXPECT_EQ(h.vb.KeysLeft(), 0u);
  EXPECT_EQ(ui::TopLevel(), 0);
}

// The first reply character of a quiet command must be in 200 ms after the last echo.
struct QuietRow {
  int64_t delayMs;
  bool quiet;
  drivelink::LinkStatus status;
};

// The row as ctest lists it.
void PrintTo(const QuietRow& c, std::ostream* os) {
  *os << c.delayMs << " ms " << (c.quiet ? "quiet" : "shown");
}

class QuietDelay : public LinkTest, public ::testing::WithParamInterface<QuietRow> {};

TEST_P(QuietDelay, FirstReplyCharacter) {
  const QuietRow& row = GetParam();
  ScriptedPeer peer;
  peer.closing = "\nok0\n\r";
  peer.closingDelayUs = row.delayMs * 1000;
  h.vb.AttachPeer(0, &peer);
  OpenOnline();
  if (row.status != drivelink::kDone && !row.quiet) Answer("\r");
  EXPECT_EQ(SendCommand(h.link, "#1\r", row.quiet), row.status);
}

INSTANTIATE_TEST_SUITE_P(Link, QuietDelay,
                         ::testing::Values(QuietRow{150, true, drivelink::kDone}, QuietRow{250, true, drivelink::kCommError},
                                           QuietRow{250, false, drivelink::kDone}, QuietRow{1500, false, drivelink::kDone}));

// The per-character limit: the moment the seconds read s0 + 2, or second 2 of the next minute
// when the wait starts in second 58 or 59.
struct LimitRow {
  int second, ms;
  int64_t elapsedMs;
};

// The row as ctest lists it.
void PrintTo(const LimitRow& c, std::ostream* os) {
  *os << "second " << c.second << " +" << c.ms << " ms";
}

class TimeLimit : public LinkTest, public ::testing::WithParamInterface<LimitRow> {};

TEST_P(TimeLimit, SilentDriveTimesOut) {
  const LimitRow& row = GetParam();
  ScriptedPeer peer;
  peer.silent = true;
  h.vb.AttachPeer(0, &peer);
  OpenOnline();
  h.vb.SetTimeOfDay(10, 0, row.second, row.ms);
  int64_t t0 = h.vb.NowMs();
  EXPECT_EQ(SendCommand(h.link, "#1\r", true), drivelink::kNoAnswer);
  EXPECT_NEAR(static_cast<double>(h.vb.NowMs() - t0), static_cast<double>(row.elapsedMs), 1.0);
  EXPECT_LT(h.vb.BusyWaitGuard(), 10);
}

INSTANTIATE_TEST_SUITE_P(Link, TimeLimit,
                         ::testing::Values(LimitRow{10, 0, 2000}, LimitRow{10, 500, 1500},
                                           LimitRow{57, 0, 2000}, LimitRow{57, 999, 1001},
                                           LimitRow{58, 0, 4000}, LimitRow{58, 700, 3300},
                                           LimitRow{59, 0, 3000}, LimitRow{59, 500, 2500}));

// The clock may step while a wait runs (a poll that misses the limit second, a clock set by
// the system): the limit is still kept, it does not wait for the seconds to come round again.
TEST_F(LinkTest, ClockThatSkipsTheLimitSecond) {
  ScriptedPeer peer;
  peer.silent = true;
  h.vb.AttachPeer(0, &peer);
  OpenOnline();
  struct Step {
    int toSecond;
  };
  for (Step step : {Step{14}, Step{5}, Step{59}}) {
    SCOPED_TRACE(step.toSecond);
    h.vb.SetTimeOfDay(10, 0, 10, 0);
    int64_t t0 = h.vb.NowMs();
    h.vb.At(t0 + 1500, [&] { h.vb.SetTimeOfDay(10, 0, step.toSecond, 0); });
    EXPECT_EQ(SendCommand(h.link, "#1\r", true), drivelink::kNoAnswer);
    EXPECT_LE(h.vb.NowMs() - t0, 2000);
    EXPECT_GE(h.vb.NowMs() - t0, 1500);
  }
}

// A long report in the closing reply is taken at one character per 100 ms within the limit;
// the rest is dropped by the next transaction.
TEST_F(LinkTest, LongClosingReportIsCutAtTheLimit) {
  ScriptedPeer peer;
  std::string text(100, 'R');
  peer.closing = "\n\r*" + text + "\r";
  h.vb.AttachPeer(0, &peer);
  OpenOnline();
  Answer("x");
  int64_t t0 = h.vb.NowMs();
  EXPECT_EQ(SendCommand(h.link, "#1\r", true), drivelink::kDriveError);
  int64_t took = h.vb.NowMs() - t0;
  EXPECT_GE(took, 1500);
  EXPECT_LE(took, 2500);
  ASSERT_EQ(waits.size(), 1u);
  // Seen: "*" and one character per 100 ms after the first 200 ms.
  std::string row = waits[0].rows[15];
  size_t first = row.find('*');
  ASSERT_NE(first, std::string::npos) << waits[0].Dump();
  size_t n = row.find_first_not_of('R', first + 1) - first - 1;
  EXPECT_GE(n, 10u);
  EXPECT_LE(n, 20u);

  peer.closing = "\nok0\n\r";
  EXPECT_EQ(SendCommand(h.link, "#1\r", true), drivelink::kDone) << "the rest of the report was discarded";
}

TEST_F(LinkTest, StaleInputIsDiscardedFirst) {
  ScriptedPeer peer;
  peer.closing = "\nok0\n\r";
  h.vb.AttachPeer(0, &peer);
  OpenOnline();
  peer.SendAt(h.vb.NowUs() + 1000, "#1\r*junk\n");
  h.vb.Pause(50);
  EXPECT_EQ(SendCommand(h.link, "#1\r", false), drivelink::kDone);
  EXPECT_EQ(MonitorText(h.link), "#1\rok\r\n\r");
}

TEST_F(LinkTest, CommandIsCutTo255Characters) {
  ScriptedPeer peer;
  h.vb.AttachPeer(0, &peer);
  OpenOnline();
  std::string command = "#" + std::string(300, 'A') + "\r";
  EXPECT_EQ(SendCommand(h.link, command, true), drivelink::kCommError);  // its CR was cut off: no closing reply comes
  EXPECT_EQ(h.vb.Sent(0), command.substr(0, 255));
}

TEST_F(LinkTest, OfflineSendsNothingAndShowsNothing) {
  ScriptedPeer peer;
  h.vb.AttachPeer(0, &peer);
  OpenOnline();
  h.link.DrivePresent = false;
  platform::Cells()[0] = 'Z';
  std::string reply = "keep";
  EXPECT_EQ(SendCommand(h.link, "#1\r", false), drivelink::kOffline);
  EXPECT_EQ(drivelink::ReadReply(h.link, "#P41?\r", reply), drivelink::kOffline);
  EXPECT_EQ(reply, "keep");
  EXPECT_EQ(h.vb.Sent(0), "");
  EXPECT_EQ(ui::TopLevel(), 0);
  EXPECT_EQ(platform::ScreenRow(1)[0], 'Z');
  EXPECT_TRUE(waits.empty());
}

// While a program started by the tool runs, a message from the drive (CR, text, LF) comes
// before the next transaction.
TEST_F(LinkTest, UnsolicitedMessageIsShownFirst) {
  ScriptedPeer peer;
  peer.closing = "\nok0\n\r";
  h.vb.AttachPeer(0, &peer);
  OpenOnline();
  h.link.ProgramRunning = true;
  peer.SendAt(h.vb.NowUs() + 1000, "\rEnde Programm\n");
  h.vb.Pause(100);
  Answer("x");
  EXPECT_EQ(SendCommand(h.link, "#1\r", false), drivelink::kDone);
  EXPECT_EQ(h.link.ProgramRunning, 0);
  ASSERT_EQ(waits.size(), 1u);
  const Screen& s = waits[0];
  EXPECT_EQ(s.Cut(16, 31, 43), "Ende Programm") << s.Dump();
  EXPECT_EQ(s.Cut(15, 30, 30), "\xDA");
  EXPECT_EQ(s.Cut(15, 44, 44), "\xBF") << "columns 30 to 31 + length";
  EXPECT_EQ(s.Cut(18, 30, 30), "\xC0");
  EXPECT_EQ(peer.Received(), "#1\r");
}

TEST_F(LinkTest, UnsolicitedMessageOfflineOnlyBySendCommand) {
  ScriptedPeer peer;
  h.vb.AttachPeer(0, &peer);
  OpenOnline();
  h.link.DrivePresent = false;
  h.link.ProgramRunning = true;
  peer.SendAt(h.vb.NowUs() + 1000, "\nStop\n");
  h.vb.Pause(100);
  std::string reply;
  EXPECT_EQ(drivelink::ReadReply(h.link, "#P41?\r", reply), drivelink::kOffline);
  EXPECT_TRUE(waits.empty()) << "ReadReply refuses before it looks for a message";
  Answer("x");
  EXPECT_EQ(SendCommand(h.link, "#1\r", false), drivelink::kOffline);
  ASSERT_EQ(waits.size(), 1u);
  EXPECT_TRUE(waits[0].Has("Stop"));
  EXPECT_EQ(h.link.ProgramRunning, 0);
}

TEST_F(LinkTest, OtherFirstCharacterWhileProgramRunsIsDropped) {
  ScriptedPeer peer;
  peer.closing = "\nok0\n\r";
  h.vb.AttachPeer(0, &peer);
  OpenOnline();
  h.link.ProgramRunning = true;
  peer.SendAt(h.vb.NowUs() + 1000, "X");
  h.vb.Pause(100);
  EXPECT_EQ(SendCommand(h.link, "#1\r", false), drivelink::kDone);
  EXPECT_EQ(h.link.ProgramRunning, 1);
  EXPECT_TRUE(waits.empty());
}

}  // namespace
}  // namespace linktest

namespace linktest {
namespace {

// SendCommandNow, for a stop when the tool can no longer wait: the same echo check and closing
// reply as SendCommand, but within its own limit, nothing shown, no key read, and also while the
// link counts as off-line. Stale bytes still arriving from an abandoned exchange are let pass
// before the first character goes.
TEST_F(LinkTest, SendCommandNowChecksTheEchoWithinItsLimitAndShowsNothing) {
  struct Case {
    const char* name;
    std::map<int, std::string> replaceEcho;
    std::string closing;
    bool silent;
    uint8_t present;  // DrivePresent
    drivelink::LinkStatus status;
    std::string received;  // what the far end got
  };
  const Case cases[] = {
      {"Acknowledged", {}, "\nok0\n\r", false, 1, drivelink::kDone, "#p1031=0\r"},
      {"ProgramModeAnswer", {}, "\npgm\n\r", false, 1, drivelink::kDone, "#p1031=0\r"},
      {"OffLineAllTheSame", {}, "\nok0\n\r", false, 0, drivelink::kDone, "#p1031=0\r"},
      {"Silent", {}, "", true, 1, drivelink::kNoAnswer, "#"},
      {"ErrorReport", {}, "\n\r*E12\r", false, 1, drivelink::kDriveError, "#p1031=0\r"},
      {"BadAcknowledgement", {}, "\nok7\n\r", false, 1, drivelink::kCommError, "#p1031=0\r#p1031=0\r"},
      // A wrong echo is tried once more: here the second try meets the same fault.
      {"WrongEchoTwice", {{1, "x"}, {3, "x"}}, "\nok0\n\r", false, 1, drivelink::kCommError, "#p#p"},
      {"WrongEchoOnce", {{1, "x"}}, "\nok0\n\r", false, 1, drivelink::kDone, "#p#p1031=0\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedPeer peer;
    peer.replaceEcho = c.replaceEcho;
    peer.closing = c.closing;
    peer.silent = c.silent;
    h.vb.AttachPeer(0, &peer);
    OpenOnline();
    h.link.DrivePresent = c.present;
    // The tail of an exchange the stop cuts off, still on its way.
    peer.SendAt(h.vb.NowUs() + 1000, "\nok0\n\r");
    const int64_t start = h.vb.NowMs();
    EXPECT_EQ(drivelink::SendCommandNow(h.link, "#p1031=0\r", 1000), c.status);
    EXPECT_EQ(peer.Received(), c.received);
    EXPECT_LE(h.vb.NowMs() - start, 1000 + 50);
    EXPECT_TRUE(waits.empty()) << "no key was waited for";
    EXPECT_EQ(ui::TopLevel(), 0) << "no window";
    waits.clear();
  }
}

}  // namespace
}  // namespace linktest

namespace linktest {
namespace {

// A stop sent with SendCommandNow from inside a wait of another transaction (here: the terminal
// became too small while the echo of "#" was awaited): that transaction ends without a message
// box; a query is asked again and still brings its answer.
TEST_F(LinkTest, TransactionInterruptedBySendCommandNowEndsQuietly) {
  struct Case {
    const char* name;
    bool query;
    drivelink::LinkStatus status;
    std::string received;
  };
  const Case cases[] = {{"SendCommand", false, drivelink::kNoAnswer, "##p1031=0\r"},
                        {"ReadReply", true, drivelink::kDone, "##p1031=0\r#P51?\r"}};
  static std::optional<drivelink::LinkStatus> stopStatus;  // empty: the stop was not sent
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedPeer peer;
    peer.closings = {"\nok0\n\r", "\n12.5\n\r"};
    h.vb.AttachPeer(0, &peer);
    OpenOnline();
    stopStatus.reset();
    platform::SetMotionStop([this] { stopStatus = drivelink::SendCommandNow(h.link, "#p1031=0\r", 1000); });
    h.vb.TerminalTooSmall(h.vb.NowMs(), h.vb.NowMs() + 3000);
    std::string reply;
    drivelink::LinkStatus status = c.query ? drivelink::ReadReply(h.link, "#P51?\r", reply) : SendCommand(h.link, "#1\r", false);
    EXPECT_EQ(stopStatus, drivelink::kDone);
    EXPECT_EQ(status, c.status);
    if (c.query) {
      EXPECT_EQ(reply, "\n12.5\n\r");
    }
    EXPECT_EQ(peer.Received(), c.received);
    EXPECT_TRUE(waits.empty()) << "no box waited for a key";
    EXPECT_EQ(ui::TopLevel(), 0);
    EXPECT_FALSE(platform::MotionStopSet()) << "the stop runs once";
  }
}

// The failure boxes in English: the same box, its rows in the English column of the table.
TEST_F(LinkTest, FailureBoxesInEnglish) {
  struct Case {
    bool silent;
    std::string replaceEcho;
    const char* rows[3];
  };
  const Case cases[] = {
      {true, "", {"Drive does not  ", "  answer !      ", "      ok        "}},
      {false, "x", {"Communication   ", "    error !     ", "     ok         "}},
  };
  // German again however the test ends: the language outlives the test otherwise.
  struct English {
    English() { texts::SetLanguage(texts::Language::kEnglish); }
    ~English() { texts::SetLanguage(texts::Language::kGerman); }
  } english;
  for (const Case& c : cases) {
    ScriptedPeer peer;
    peer.silent = c.silent;
    if (!c.replaceEcho.empty()) peer.replaceEcho = {{1, c.replaceEcho}};
    h.vb.AttachPeer(0, &peer);
    OpenOnline();
    waits.clear();
    Answer("\r");
    EXPECT_NE(SendCommand(h.link, "#1\r", false), drivelink::kDone);
    ASSERT_EQ(waits.size(), 1u);
    for (int r = 0; r < 3; ++r) EXPECT_EQ(waits[0].Cut(11 + r, 31, 46), c.rows[r]) << waits[0].Dump();
  }
}

}  // namespace
}  // namespace linktest
