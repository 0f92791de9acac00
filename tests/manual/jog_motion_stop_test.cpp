// A jog that the screen started does not outlive the screen: Esc, a terminal too small for the
// screen, a link that went off-line. A program started in the drive is the drive's own.
#include <string>

#include "jog_fixture.h"
#include "link/queries.h"

namespace jog_test {
namespace {

using JogMotionStop = JogTest;

const std::string kEsc = "\x1b";

// The drive's position, asked over the line after the screen has ended.
std::string PositionNow(drivelink::LinkState& link) {
  std::string value;
  EXPECT_EQ(drivelink::QueryValue(link, "P51", value), drivelink::kDone);
  return value;
}

// The position after the screen: it has moved during the jog and, once the drive has braked on
// its ramp (at most a second from the fast speed), moves no more.
void ExpectStandingAwayFromZero(testing_support::Harness& h, sim::Drive* drive) {
  h.vb.Pause(2000);
  std::string before = PositionNow(h.link);
  h.vb.Pause(2000);
  std::string after = PositionNow(h.link);
  EXPECT_NE(before, "0.0000") << "the jog moved the drive";
  EXPECT_EQ(after, before) << "the drive still moves after the screen";
  EXPECT_TRUE(drive->Standing());
}

// The commands without the one the notice cut short: the interrupted transaction had sent the
// first characters of a query ("#", "#P13"), which the drive lists as a command of their own.
std::vector<std::string> WithoutCutShort(const std::vector<std::string>& actions) {
  static const char* const kQueries[] = {"#P1300?", "#P11?", "#P12?", "#P51?", "#P336?", "#P134?"};
  std::vector<std::string> kept;
  for (const std::string& a : actions) {
    bool cut = false;
    for (std::string_view q : kQueries) cut = cut || (a.size() < q.size() && q.substr(0, a.size()) == a);
    if (!cut) kept.push_back(a);
  }
  return kept;
}

struct JogKey {
  const char* name;
  uint8_t scan;
  const char* start;
  Cell box;
};
const JogKey kToggledJogs[] = {{"F3", kF3, "#p1031=1", kBoxSlowLeft},
                               {"Shift+F3", kShiftF3, "#p1031=4", kBoxFastLeft}};

// Esc with a toggled jog on: the stop goes first, as the jog's second key would send it, and the
// save questions follow with the drive standing.
TEST_F(JogMotionStop, EscWithAJogOnStopsItBeforeTheQuestions) {
  for (const JogKey& k : kToggledJogs) {
    SCOPED_TRACE(k.name);
    GoOnline();
    KeysAt(1000, Ext(k.scan));
    KeysAt(2000, kEsc);
    KeysAt(3000, "nn");
    At(1800, [&] { EXPECT_TRUE(Lit(k.box)); });
    At(2800, [&] {
      EXPECT_EQ(Text(21, 6, 40), "Parameter in VEXA-EEPROM speichern (Y/N)");
      EXPECT_EQ(Count("#p1031=0"), 1);
      EXPECT_FALSE(Lit(k.box));
    });
    Run();
    EXPECT_EQ(Actions(), (std::vector<std::string>{"#1", k.start, "#p1031=0"}));
    EXPECT_EQ(h.vb.KeysLeft(), 0u) << "the answers typed after Esc still answer the questions";
    ExpectStandingAwayFromZero(h, drive);
  }
}

// F6 starts the drive's stored program: leaving the screen leaves it running.
TEST_F(JogMotionStop, EscLeavesAProgramStartedInTheDriveRunning) {
  drive->SetProgram({"#L1", "#p1031=1", "#d=10", "#goto1"});
  GoOnline();
  KeysAt(1000, Ext(kF6));
  KeysAt(2000, kEsc + "nn");
  Run();
  EXPECT_EQ(Actions(), (std::vector<std::string>{"#1", "#p0=1"}));
  EXPECT_TRUE(drive->ProgramRunning());
}

// The terminal becomes too small while the screen runs: the notice takes the screen only after a
// jog is stopped. The transaction the notice interrupted ends without a message (a query is asked
// again), and back in full size the screen shows the jog off: the next F3 starts a new one.
TEST_F(JogMotionStop, TooSmallTerminalStopsAJogBeforeTheNotice) {
  struct Case {
    const char* name;
    std::string key;     // empty: no jog
    const char* start;
    int stopsAtNotice;   // "#p1031=0" sent for the notice
  };
  const Case cases[] = {{"F3", Ext(kF3), "#p1031=1", 1},
                        {"Shift+F3", Ext(kShiftF3), "#p1031=4", 1},
                        {"no jog", "", nullptr, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GoOnline();
    const int noticesBefore = h.vb.TooSmallNotices();
    if (!c.key.empty()) KeysAt(1000, c.key);
    h.vb.TerminalTooSmall(start_ + 2000, start_ + 5000);
    std::string shownAfter, shownLater;
    At(4000, [&] {
      EXPECT_EQ(h.vb.TooSmallNotices(), noticesBefore + 1);
      EXPECT_EQ(Count("#p1031=0"), c.stopsAtNotice);
    });
    At(6000, [&] {
      shownAfter = Text(kPosition, 18);
      EXPECT_FALSE(Lit(kBoxSlowLeft));
      EXPECT_FALSE(Lit(kBoxFastLeft));
    });
    At(8000, [&] { shownLater = Text(kPosition, 18); });
    KeysAt(9000, Ext(kF3));
    KeysAt(10000, Ext(kF3));
    KeysAt(11000, kEsc + "nn");
    At(9500, [&] { EXPECT_TRUE(Lit(kBoxSlowLeft)) << "F3 starts a jog: the flag was cleared"; });
    Run();
    EXPECT_EQ(shownLater, shownAfter) << "the position stands still after the notice";
    EXPECT_FALSE(h.ScreenHas("Fehler Lesen"));
    EXPECT_EQ(h.link.DrivePresent, 1) << "the interrupted transaction did not take the link off-line";
    std::vector<std::string> expected = {"#1"};
    if (c.start) {
      expected.push_back(c.start);
      expected.push_back("#p1031=0");
      EXPECT_NE(shownAfter.substr(0, 10), "Pos:0.0000") << "the jog had moved the drive";
    }
    expected.push_back("#p1031=1");
    expected.push_back("#p1031=0");
    EXPECT_EQ(WithoutCutShort(Actions()), expected);
  }
}

// F4 runs a right jog while the screen waits for a key; the notice stops it there, and the key
// after the notice only ends the wait (its stop is sent again).
TEST_F(JogMotionStop, TooSmallTerminalStopsARightJogWaitingForItsKey) {
  GoOnline();
  KeysAt(1000, Ext(kF4));
  h.vb.TerminalTooSmall(start_ + 2000, start_ + 4000);
  At(3000, [&] { EXPECT_EQ(Count("#p1031=0"), 1); });
  KeysAt(5000, " ");
  KeysAt(6000, kEsc + "nn");
  Run();
  EXPECT_EQ(Actions(), (std::vector<std::string>{"#1", "#p1031=2", "#p1031=0", "#p1031=0"}));
  ExpectStandingAwayFromZero(h, drive);
}

// The drive fell silent during a jog and the screen went off-line: its commands are refused.
// The drive hears again just before Esc, but its echo of the last reconnect attempt is lost, so
// the screen is still off-line when it ends: the stop goes to the line all the same.
TEST_F(JogMotionStop, EscOffLineStillSendsTheStop) {
  GoOnline();
  KeysAt(1000, Ext(kF3));
  At(1500, [&] { drive->faults.silent = true; });
  for (int t = 4000; t <= 10000; t += 2000) KeysAt(t, " ");  // closes the failed polls' windows
  At(11900, [&] {
    EXPECT_EQ(Text(kDrive, 12), "kein Antrieb");
    drive->faults.silent = false;
    drive->faults.noEcho = true;  // for the next command only
    drive->faults.faultTimes = 1;
  });
  KeysAt(12000, kEsc);
  Run();
  EXPECT_EQ(h.link.DrivePresent, 0) << "left off-line: no save questions";
  EXPECT_EQ(Commands().back(), "#p1031=0");
  h.link.DrivePresent = true;  // to ask the drive where it stands
  ExpectStandingAwayFromZero(h, drive);
}

}  // namespace
}  // namespace jog_test
