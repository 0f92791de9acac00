// Hostile lines: a drive that floods the line, sends a 10 KB error report, NUL and Esc bytes,
// answers at the wrong rate, or stops in the middle of an answer. Every transaction ends with
// the status, window and time limit of its rules, every byte from the line is drawn as a glyph,
// and nothing hangs.
#include <gtest/gtest.h>

#include <string>

#include "app/terminal_mode.h"
#include "hostile_fixture.h"
#include "link/link_text.h"
#include "link/queries.h"
#include "program/program_transfer.h"

namespace hostile {
namespace {

using drivelink::MonitorText;
using drivelink::ReadReply;
using drivelink::SendCommand;

class HostileLine : public HostileTest {
 protected:
  HostileLine() {
    h.vb.AttachPeer(0, &peer);
    // Every screen that waits for a key must already be drawable without control characters.
    h.vb.OnKeysExhausted = [this, inner = h.vb.OnKeysExhausted] {
      glyphsOnly = glyphsOnly && ScreenDrawsAsGlyphs();
      inner();
    };
  }
  void Begin() {
    OpenOnline();
    start = h.vb.NowMs();
  }
  int64_t Elapsed() const { return h.vb.NowMs() - start; }
  void ExpectClean() {
    EXPECT_EQ(ui::TopLevel(), 0);
    EXPECT_TRUE(glyphsOnly) << "a control character on the screen";
    EXPECT_TRUE(ScreenDrawsAsGlyphs());
  }
  // Screens of the waits, as one text, for failure messages.
  std::string Waits() const {
    std::string all;
    for (const auto& w : waits) all += w + "----\n";
    return all;
  }

  HostilePeer peer;
  int64_t start = 0;
  bool glyphsOnly = true;
};

// ---- a drive that floods the line -------------------------------------------------------

TEST_F(HostileLine, FloodInPlaceOfTheEchoIsACommunicationError) {
  peer.echo = false;
  peer.flood = "x";
  peer.floodFromUs = 0;
  Begin();
  EXPECT_EQ(SendCommand(h.link, "#1\r", false), drivelink::kCommError);
  EXPECT_EQ(MonitorText(h.link), "120x");
  EXPECT_TRUE(AnyWaitShowed("Kommunikation !")) << Waits();
  EXPECT_LT(Elapsed(), 1000);
  EXPECT_EQ(h.vb.Sent(0), "#");
  ExpectClean();
}

TEST_F(HostileLine, FloodAfterTheEchoIsACommunicationError) {
  peer.flood = "\x1b[2J";
  peer.floodAfterCr = 1;
  Begin();
  EXPECT_EQ(SendCommand(h.link, "#1\r", true), drivelink::kCommError);
  EXPECT_LT(Elapsed(), 1000);
  EXPECT_TRUE(waits.empty()) << "quiet: no window";
  ExpectClean();
}

TEST_F(HostileLine, FloodedAnswerEndsWithAFailedRead) {
  peer.replies = {"\n"};
  peer.flood = "9";
  peer.floodAfterCr = 1;
  Begin();
  std::string reply;
  EXPECT_EQ(ReadReply(h.link, "#P41?\r", reply), drivelink::kNoAnswer);
  EXPECT_EQ(reply.size(), drivelink::kMaxText);
  EXPECT_TRUE(AnyWaitShowed("Fehler Lesen")) << Waits();
  EXPECT_LT(Elapsed(), 4000) << "an answer that never ends is given up, not read for ever";
  ExpectClean();
}

// The listing of a drive that floods one endless line: the line's character wait runs out
// (the reader keeps up with the line, so the wait finds nothing waiting past its limit).
TEST_F(HostileLine, ListingOfAnEndlessLineTimesOut) {
  peer.replies = {"\nok0\n\r", "\nok0\n\r", "\n\r"};
  peer.flood = "x";
  peer.floodAfterCr = 3;  // "#1", "#1P1028=8", then "#List"
  h.link.DriveList[1] = 1;
  Begin();
  program::ClearProgram(ps);
  program::ListDriveProgram(h.link, ps);
  EXPECT_TRUE(AnyWaitShowed("Programm Listen !")) << Waits();
  EXPECT_LT(Elapsed(), 6000);
  ExpectClean();
}

// A drive that sends listing lines without end: each line comes within its own wait, so only a
// limit on the number of lines ends the exchange, as a failed listing; the first 99 lines stay.
TEST_F(HostileLine, ListingWithoutEndDoesNotHang) {
  peer.replies = {"\nok0\n\r", "\nok0\n\r", "\n\r"};
  peer.flood = "p41=5\n\r";
  peer.floodAfterCr = 3;
  h.link.DriveList[1] = 1;
  Begin();
  program::ClearProgram(ps);
  program::ListDriveProgram(h.link, ps);
  EXPECT_LT(Elapsed(), 120000);
  EXPECT_TRUE(AnyWaitShowed("Programm Listen !")) << "an endless listing is a failed one";
  EXPECT_EQ(std::string(&ps.ProgramBuffer[99][1], 6), "#p41=5");
  ExpectClean();
}

TEST_F(HostileLine, TerminalModeStaysResponsiveUnderAFlood) {
  peer.flood = std::string("\x1b[2J\x00\x9b\x07 ", 7);
  peer.floodFromUs = 0;
  OpenOnline();
  h.vb.KeysAt(1000, "A");
  h.vb.KeysAt(3000, "\x1b");
  console::ClearRegion();
  app::TerminalMode(h.link);
  EXPECT_LT(h.vb.NowMs(), 3000 + 4000 + 400) << "Esc is taken after at most one drain";
  EXPECT_EQ(peer.Received(), "A") << "the key goes out between drains; Esc is not sent";
  // The drive's bytes are on the screen as cells: Esc and NUL among them, drawn as glyphs.
  const std::string cells = ScreenBytes();
  bool esc = false, nul = false;
  for (size_t i = 2 * platform::kColumns; i < cells.size(); i += 2) {
    esc = esc || cells[i] == '\x1b';
    nul = nul || cells[i] == '\0';
  }
  EXPECT_TRUE(esc && nul) << h.Dump();
  EXPECT_TRUE(ScreenDrawsAsGlyphs());
}

// ---- a 10 KB error report ----------------------------------------------------------------

TEST_F(HostileLine, LongReportInTheClosingReplyIsCutAtItsTimeLimit) {
  peer.replies = {"\n\r*" + std::string(10 * 1024, 'E') + "\r", "\nok0\n\r"};
  Begin();
  EXPECT_EQ(SendCommand(h.link, "#1\r", false), drivelink::kDriveError);
  EXPECT_LT(Elapsed(), 2000 + 4000) << "the report is collected for 2 s at most";
  EXPECT_TRUE(AnyWaitShowed("Fehler VEXA")) << Waits();
  EXPECT_TRUE(AnyWaitShowed("*EEEE")) << Waits();
  EXPECT_FALSE(AnyWaitShowed("Kommunikation !"));
  // Once the rest of the report is through, the next transaction discards it and succeeds.
  h.vb.Pause(15000);
  EXPECT_EQ(SendCommand(h.link, "#1\r", true), drivelink::kDone);
  ExpectClean();
}

TEST_F(HostileLine, LongReportInPlaceOfTheEchoEndsAsAReport) {
  peer.echo = false;
  peer.firstReply = "\n\r*" + std::string(10 * 1024, 'E') + "\r";
  Begin();
  EXPECT_EQ(SendCommand(h.link, "#1\r", false), drivelink::kDriveError);
  EXPECT_TRUE(AnyWaitShowed("Fehler VEXA")) << Waits();
  EXPECT_TRUE(AnyWaitShowed("EEEE")) << Waits();
  EXPECT_LT(Elapsed(), 5000);
  EXPECT_EQ(h.vb.Sent(0), "#") << "the transaction ends at the report";
  ExpectClean();
}

TEST_F(HostileLine, LongAnswerKeepsItsFirst255Characters) {
  peer.replies = {"\n" + std::string(10 * 1024, 'A') + "\r"};
  Begin();
  std::string reply;
  EXPECT_EQ(ReadReply(h.link, "#P41?\r", reply), drivelink::kNoAnswer) << "an answer longer than any is a failed read";
  EXPECT_EQ(reply, "\n" + std::string(254, 'A'));
  EXPECT_LT(Elapsed(), 4000);
  ExpectClean();
}

// A running program's message of 10 KB without its LF: the window shows at most 255
// characters, the collection ends, the rest is discarded and the command still goes through.
TEST_F(HostileLine, LongDriveMessageIsCutAndTheCommandGoesOn) {
  peer.replies = {"\nok0\n\r"};
  Begin();
  h.link.ProgramRunning = true;
  ui::OpenWindow(1, 1, 80, 25, 0x1F, 0, ui::SingleFrame(), "");  // the screen's own window
  peer.SendAt(h.vb.NowUs(), "\r" + std::string(10 * 1024, 'M'));
  h.vb.Pause(20);
  EXPECT_EQ(SendCommand(h.link, "#1\r", false), drivelink::kDone);
  EXPECT_TRUE(AnyWaitShowed("Fehler VEXA")) << Waits();
  EXPECT_LE(Elapsed(), 256 * 200 + 2000) << "one 200 ms pause per character, 255 characters at most";
  EXPECT_EQ(h.link.ProgramRunning, 0);
  ui::CloseWindow();
  ExpectClean();
}

// ---- NUL and Esc bytes --------------------------------------------------------------------

TEST_F(HostileLine, NulAndEscInPlaceOfTheEcho) {
  struct Case {
    char byte;
    const char* monitor;
  } cases[] = {{'\0', "0"}, {'\x1b', "27"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.byte));
    HostilePeer p;
    p.echo = false;
    p.firstReply = std::string(1, c.byte);
    h.vb.AttachPeer(0, &p);
    Begin();
    EXPECT_EQ(SendCommand(h.link, "#1\r", false), drivelink::kCommError);
    EXPECT_EQ(MonitorText(h.link), std::string(c.monitor) + c.byte);
    ExpectClean();
  }
}

TEST_F(HostileLine, NulAndEscInAnAnswerAreTextLikeAnyOther) {
  peer.replies = {Bytes("\n\0\x1b[2J=5\n\r")};
  Begin();
  std::string value;
  EXPECT_EQ(drivelink::QueryValue(h.link, "P41", value), drivelink::kDone);
  EXPECT_EQ(value, "5");
  ExpectClean();
}

TEST_F(HostileLine, NulAndEscInADriveMessageAreShownAsGlyphs) {
  Begin();
  h.link.ProgramRunning = true;
  ui::OpenWindow(1, 1, 80, 25, 0x1F, 0, ui::SingleFrame(), "");  // the screen's own window
  peer.SendAt(h.vb.NowUs(), Bytes("\r\x1b[2J\0Alarm\n"));
  h.vb.Pause(50);
  h.link.DrivePresent = false;  // the message is shown even off-line
  EXPECT_EQ(SendCommand(h.link, "#1\r", false), drivelink::kOffline);
  EXPECT_TRUE(AnyWaitShowed(Bytes("\x1b[2J\0Alarm"))) << Waits();
  EXPECT_EQ(h.link.ProgramRunning, 0);
  ui::CloseWindow();
  ExpectClean();
}

// ---- the wrong rate ------------------------------------------------------------------------

TEST_F(HostileLine, GarbageFromADriveAtAnotherRate) {
  peer.baud = 9600;
  OpenOnline(1200);
  start = h.vb.NowMs();
  EXPECT_EQ(SendCommand(h.link, "#1\r", false), drivelink::kCommError);
  EXPECT_TRUE(AnyWaitShowed("Kommunikation !")) << Waits();
  EXPECT_LT(Elapsed(), 2000);
  ExpectClean();
}

TEST_F(HostileLine, SilenceFromADriveAtAnotherRate) {
  h.vb.AttachPeer(0, &h.line);
  h.line.AddDrive(1, 9600);
  OpenOnline(1200);
  start = h.vb.NowMs();
  EXPECT_EQ(SendCommand(h.link, "#1\r", false), drivelink::kNoAnswer);
  EXPECT_TRUE(AnyWaitShowed("sich nicht !")) << Waits();
  EXPECT_GE(Elapsed(), 1000);
  EXPECT_LE(Elapsed(), 2100);
  ExpectClean();
}

// Garbage at every other rate is no drive: the scan settles on the rate where "#" comes back.
TEST_F(HostileLine, ScanIsNotFooledByGarbageAtOtherRates) {
  peer.baud = 4800;
  h.dir.Write("VEXA.CFG", "[auto search limit address]\r\n1\r\n\r\n[Interface Parameter]\r\n$3F8\r\n");
  // At 4800 the address commands are answered like a drive at address 0 and 1.
  peer.replies = {"\nok0\n\r", "\nok0\n\r"};
  EXPECT_EQ(drivelink::ScanDrives(h.link), 0);
  EXPECT_EQ(h.link.Port.Baud, 4800u);
  EXPECT_EQ(h.link.DriveCount, 2);
  EXPECT_TRUE(ScreenDrawsAsGlyphs());
}

// ---- a drive that stops in the middle of an answer ---------------------------------------

struct StopCase {
  const char* name;
  std::string reply;  // after the echo of the CR
  size_t stopAfter;   // bytes the drive sends in all (the echo of "#1" CR included), then silence
  drivelink::LinkStatus status;
  const char* shown;  // a text of the window that waits for a key
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class StopsMidAnswer : public HostileLine, public ::testing::WithParamInterface<StopCase> {};

const StopCase kStops[] = {
    {"BeforeTheEchoOfCr", "\nok0\n\r", 2, drivelink::kNoAnswer, "sich nicht !"},
    {"AfterLf", "\nok0\n\r", 4, drivelink::kCommError, "Kommunikation !"},
    {"InsideOk", "\nok0\n\r", 6, drivelink::kCommError, "Kommunikation !"},
    {"BeforeTheLastCr", "\nok0\n\r", 8, drivelink::kCommError, "Kommunikation !"},
    {"InsidePgm", "\npgm\n\r", 5, drivelink::kCommError, "Kommunikation !"},
    {"InsideAReport", "\n\r*E12\r", 8, drivelink::kDriveError, "*E1"},
};

TEST_P(StopsMidAnswer, EndsWithinTheCharacterWait) {
  const StopCase& c = GetParam();
  peer.replies = {c.reply};
  peer.stopAfter = c.stopAfter;
  Begin();
  EXPECT_EQ(SendCommand(h.link, "#1\r", false), c.status);
  EXPECT_TRUE(AnyWaitShowed(c.shown)) << Waits();
  EXPECT_LE(Elapsed(), 2000 + 2000 + 100) << "one character wait (and a report's 2 s) at most";
  ExpectClean();
}

INSTANTIATE_TEST_SUITE_P(Hostile, StopsMidAnswer, ::testing::ValuesIn(kStops),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HostileLine, AnswerThatStopsKeepsWhatCame) {
  peer.replies = {"\nP41=10"};
  Begin();
  std::string reply;
  EXPECT_EQ(ReadReply(h.link, "#P41?\r", reply), drivelink::kNoAnswer);
  EXPECT_EQ(reply, "\nP41=10\x1a");
  EXPECT_TRUE(AnyWaitShowed("Fehler Lesen")) << Waits();
  EXPECT_LE(Elapsed(), 2100);
  ExpectClean();
}

TEST_F(HostileLine, ListingThatStopsInALineFailsWithinItsWait) {
  peer.replies = {"\nok0\n\r", "\nok0\n\r", "\n\rp41=5\n\rp4"};
  h.link.DriveList[1] = 1;
  Begin();
  program::ClearProgram(ps);
  program::ListDriveProgram(h.link, ps);
  EXPECT_TRUE(AnyWaitShowed("Programm Listen !")) << Waits();
  EXPECT_EQ(std::string(&ps.ProgramBuffer[1][1], 6), "#p41=5");
  EXPECT_LE(Elapsed(), 2100 + 500);
  ExpectClean();
}

}  // namespace
}  // namespace hostile
