// What the link reports to its view: a view that records every report sees the Monitor
// characters, the drive's reports with where their window goes, each failure with its kind, the
// device failures and the search; without a view nothing is drawn and no key is read.
#include <gtest/gtest.h>

#include <map>
#include <span>
#include <string>
#include <vector>

#include "link/com_port.h"
#include "link/link_settings.h"
#include "link/transaction.h"
#include "link/transaction_view.h"
#include "link_fixture.h"
#include "scripted_peer.h"
#include "sim/line.h"

namespace linktest {
namespace {

using namespace drivelink;

constexpr int kF6 = 0x100 + 0x40;  // as WaitAnyKey gives F6

// Every report as a line of text; consecutive Monitor characters in one line.
class RecordingView final : public TransactionView {
 public:
  std::vector<std::string> events;
  int replyKey = 0;  // what ReplyFailed answers as the key that closed its window

  void MonitorOpened() override { events.push_back("open"); }
  void MonitorShown(std::string_view text) override {
    // rfind with start position 0 can match only at the very front, so it is a prefix test. Text
    // joins the last line only if that line is a "show" line: "#", then "1", then CR give one
    // event "show #1\r", while a report in between starts a new line.
    if (events.empty() || events.back().rfind("show ", 0) != 0) events.push_back("show ");
    events.back().append(text);
  }
  void MonitorClosed() override { events.push_back("close"); }
  void DriveMessage(int x2, int y2, const std::string& message, bool program) override {
    events.push_back((program ? "program " : "report ") + std::to_string(x2) + "," + std::to_string(y2) + " " +
                     message);
  }
  void CommandFailed(const TransactionFailure& f) override { events.push_back("failed " + Failure(f)); }
  int ReplyFailed(const TransactionFailure& f) override {
    // The "reply " in front keeps a failed query apart from a failed command: a test for the
    // prefix "failed " at position 0 does not match it.
    events.push_back("reply failed " + Failure(f));
    return replyKey;
  }
  void PortOpenFailed(int port, const std::string& reason) override {
    events.push_back("port " + std::to_string(port) + " " + reason);
  }
  void TraceStopped(const std::string& text) override { events.push_back("trace " + text); }
  void ScanNoDrive() override { events.push_back("no drive"); }
  void ScanStarted(unsigned rate) override { events.push_back("scan " + std::to_string(rate)); }
  void ScanAddress(int address) override {
    // Addresses join the last line just as Monitor text does, so a failure reported between two
    // probes splits the list into several "address" lines. The scan test joins them again.
    if (events.empty() || events.back().rfind("address", 0) != 0) events.push_back("address");
    events.back() += " " + std::to_string(address);
  }
  void ScanFound(std::span<const uint8_t> addresses) override {
    std::string line = "found";
    for (uint8_t a : addresses) line += " " + std::to_string(a);
    events.push_back(line);
  }

 private:
  // The status is written as its number: in the rows below 1 is kNoAnswer, 2 kCommError, 3
  // kDriveError, 4 kBadEarlyAck and 5 kBadEarlyAckO. Reordering that enum changes the expected
  // strings. Flags and report appear only when set, so a plain failure reads "1 for #1\r".
  static std::string Failure(const TransactionFailure& f) {
    return std::to_string(static_cast<int>(f.status)) + (f.quiet ? " quiet" : "") +
           (f.abandoned ? " abandoned" : "") + (f.report.empty() ? "" : " " + f.report) + " for " + f.command;
  }
};

class ViewTest : public LinkTest {
 protected:
  // The base SetUp goes first, so that the assignment after it decides which view the link has
  // when the test body starts.
  void SetUp() override {
    LinkTest::SetUp();
    h.link.view = &view;
  }
  RecordingView view;
};

struct CommandRow {
  const char* name;
  std::map<int, std::string> replaceEcho;  // by index into "#1\r"
  std::string closing;
  bool silent;
  bool quiet;
  // Compared as a whole, so order and number count as well as text; an empty list demands that
  // nothing at all is reported.
  std::vector<std::string> events;
};

TEST_F(ViewTest, SendCommandReportsTheEchoTheReportAndTheFailure) {
  // The two numbers of a report are the right column and bottom row of its window. The column is
  // 31 plus the length without the CR: "*E12" gives 35, "*E7" gives 34. The row is 18 for a report
  // in the closing reply and 20 for one in place of an echo.
  const CommandRow rows[] = {
      {"Done", {}, "\nok0\n\r", false, false, {"open", "show #1\rok\r\n\r", "close"}},
      {"DoneQuiet", {}, "\nok0\n\r", false, true, {}},
      {"ProgramMode", {}, "\npgm\n\r", false, false, {"open", "show #1\rpgm", "close"}},
      {"ClosingReport",
       {},
       "\n\r*E12\r",
       false,
       false,
       {"open", "show #1\r", "report 35,18 *E12\r", "close", "failed 3 *E12\r for #1\r"}},
      // The closing reply's report is told for a quiet command too.
      {"ClosingReportQuiet", {}, "\n\r*E12\r", false, true, {"report 35,18 *E12\r", "failed 3 quiet *E12\r for #1\r"}},
      {"InlineReport",
       {{1, "\n\r*E7\r"}},
       "",
       false,
       false,
       {"open", "show #\r\n", "report 34,20 *E7\r", "close", "failed 3 *E7\r for #1\r"}},
      {"InlineReportQuiet", {{1, "\n\r*E7\r"}}, "", false, true, {"failed 3 quiet *E7\r for #1\r"}},
      {"NoEcho", {}, "", true, false, {"open", "show \x1a", "close", "failed 1 for #1\r"}},
      {"NoEchoQuiet", {}, "", true, true, {"failed 1 quiet for #1\r"}},
      {"WrongEcho", {{1, "A"}}, "", false, false, {"open", "show #65A", "close", "failed 2 for #1\r"}},
      {"BadEarlyAck", {{1, "ok5"}}, "", false, false, {"open", "show #ok", "close", "failed 4 for #1\r"}},
      {"BadEarlyAckO", {{1, "ox"}}, "", false, false, {"open", "show #o", "close", "failed 5 for #1\r"}},
  };
  for (const CommandRow& row : rows) {
    SCOPED_TRACE(row.name);
    // A new peer for each row counts its bytes from 0 again, so index 1 in replaceEcho is the "1"
    // of "#1\r" each time.
    ScriptedPeer peer;
    peer.replaceEcho = row.replaceEcho;
    peer.closing = row.closing;
    peer.silent = row.silent;
    h.vb.AttachPeer(0, &peer);
    OpenOnline();
    // One view serves all rows; without this, the events of the row before and of opening the port
    // would be compared too.
    view.events.clear();
    (void)SendCommand(h.link, "#1\r", row.quiet);
    EXPECT_EQ(view.events, row.events);
    h.vb.Pause(3000);  // the rest of a broken reply has come
  }
  EXPECT_TRUE(waits.empty()) << "the view decides about keys, and this one reads none";
  EXPECT_EQ(ui::TopLevel(), 0) << "nothing drawn";
}

TEST_F(ViewTest, OfflineReportsNothing) {
  h.link.DrivePresent = false;
  EXPECT_EQ(SendCommand(h.link, "#1\r", false), kOffline);
  std::string reply;
  EXPECT_EQ(ReadReply(h.link, "#1\r", reply), kOffline);
  EXPECT_TRUE(view.events.empty());
}

TEST_F(ViewTest, ReadReplyFailureHasItsKindAndTheViewsKey) {
  struct Case {
    const char* name;
    std::map<int, std::string> replaceEcho;
    bool silent;
    std::string event;
  };
  // Both cases make ReadReply return the same kNoAnswer; only the status handed to the view tells
  // silence (1) from a wrong echo (2).
  const Case cases[] = {
      {"NoEcho", {}, true, "reply failed 1 for #1\r"},
      {"WrongEcho", {{1, "x"}}, false, "reply failed 2 for #1\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedPeer peer;
    peer.replaceEcho = c.replaceEcho;
    peer.silent = c.silent;
    h.vb.AttachPeer(0, &peer);
    OpenOnline();
    view.events.clear();
    // A key the view makes up, with no keyboard involved: ReadFailureKey must hand on exactly what
    // ReplyFailed returned.
    view.replyKey = kF6;
    std::string reply;
    EXPECT_EQ(ReadReply(h.link, "#1\r", reply), kNoAnswer);
    EXPECT_EQ(view.events, std::vector<std::string>{c.event});
    EXPECT_EQ(ReadFailureKey(h.link), kF6) << "callers read the key the view was closed with";
    h.vb.Pause(3000);
  }
  // An answer that never ends is garbled, not missing.
  ScriptedPeer peer;
  // 1100 characters without CR or LF, so the reply never reaches an end. The caller still gets
  // kNoAnswer, but the view is told 2, since something did arrive.
  peer.closing = std::string(1100, 'x');
  h.vb.AttachPeer(0, &peer);
  OpenOnline();
  view.events.clear();
  std::string reply;
  EXPECT_EQ(ReadReply(h.link, "#1\r", reply), kNoAnswer);
  EXPECT_EQ(view.events, std::vector<std::string>{"reply failed 2 for #1\r"});
}

TEST_F(ViewTest, ProgramMessageIsToldAsSuch) {
  ScriptedPeer peer;
  peer.closing = "\nok0\n\r";
  h.vb.AttachPeer(0, &peer);
  OpenOnline();
  h.link.ProgramRunning = true;
  peer.SendAt(h.vb.NowUs() + 1000, "\rEnde Programm\n");
  // The message is due after 1 ms, so it is already waiting when the command starts.
  h.vb.Pause(100);
  EXPECT_EQ(SendCommand(h.link, "#1\r", true), kDone);
  // Told although the command is quiet. CR and LF are stripped from the text, and its 13
  // characters put the right column at 31 + 13 = 44.
  EXPECT_EQ(view.events, std::vector<std::string>{"program 44,18 Ende Programm"});
}

TEST_F(ViewTest, PortFailureIsToldOncePerDevice) {
  // The port starts closed and reset, so the first OpenComPort below really tries the device and
  // meets the failure set for it; the second must add no event.
  CloseComIn(h.link);
  CloseComOut(h.link);
  ResetComPort(h.link);
  h.vb.SetOpenFailure(0, {platform::LineError::kNotFound, "", "/dev/ttyUSB7"});
  OpenComPort(h.link);
  OpenComPort(h.link);
  ASSERT_EQ(view.events.size(), 1u);
  EXPECT_EQ(view.events[0], "port 0 " + OpenFailureText(DeviceOpenFailure(h.link)));
}

TEST_F(ViewTest, ScanReportsItsProgressUnlessQuiet) {
  h.line.AddDrive(1, 9600);
  h.line.AddDrive(5, 9600);
  EXPECT_EQ(ScanDrives(h.link), 0);
  const std::vector<std::string> shown = {"scan 9600", "address 0 1 2 3 4 5 6 7 8 9 10", "found 1 5"};
  ASSERT_GE(view.events.size(), 3u);
  // Between the addresses come the quiet probes' failures, which the view is told as such.
  std::vector<std::string> progress;
  // Quiet failures are checked and left out, and address lines that then become neighbours are
  // joined: "address 0", a failure, "address 1" become "address 0 1".
  for (const std::string& e : view.events) {
    if (e.rfind("failed ", 0) == 0) {
      EXPECT_NE(e.find(" quiet"), std::string::npos) << e;
    } else if (e.rfind("address", 0) == 0 && !progress.empty() && progress.back().rfind("address", 0) == 0) {
      // Skips the 7 letters of "address" and keeps the space before the number.
      progress.back() += e.substr(7);
    } else {
      progress.push_back(e);
    }
  }
  EXPECT_EQ(progress, shown);

  view.events.clear();
  EXPECT_EQ(ScanDrives(h.link, true), 0);
  // A quiet scan may still report failed probes, but no start, address or result.
  for (const std::string& e : view.events) EXPECT_EQ(e.rfind("failed ", 0), 0u) << e;
}

TEST_F(ViewTest, NoDriveIsTold) {
  EXPECT_EQ(ScanDrives(h.link), 2);
  // With no drive on the line the scan returns 2 and this is its sole event: neither a rate nor an
  // address comes before it.
  EXPECT_EQ(view.events, std::vector<std::string>{"no drive"});
}

// Without a view the link draws nothing and waits for no key, on any failure.
TEST_F(LinkTest, NoViewShowsNothingAndReadsNoKey) {
  h.link.view = nullptr;
  ScriptedPeer peer;
  peer.closing = "\n\r*E12\r";
  h.vb.AttachPeer(0, &peer);
  OpenOnline();
  const Screen before = TakeScreen();
  EXPECT_EQ(SendCommand(h.link, "#1\r", false), kDriveError);
  // The same peer now stops answering, so the second command fails by time-out where the first
  // failed by a drive report.
  peer.silent = true;
  EXPECT_EQ(SendCommand(h.link, "#1\r", false), kNoAnswer);
  std::string reply;
  EXPECT_EQ(ReadReply(h.link, "#1\r", reply), kNoAnswer);
  // With no view to supply a key, the failed query leaves 0.
  EXPECT_EQ(ReadFailureKey(h.link), 0);
  EXPECT_EQ(ScanDrives(h.link), 2);
  EXPECT_TRUE(waits.empty());
  EXPECT_EQ(TakeScreen().rows, before.rows);
  // Attributes are compared too, as a change of colour alone would leave the characters equal.
  EXPECT_EQ(TakeScreen().attrs, before.attrs);
}

}  // namespace
}  // namespace linktest
