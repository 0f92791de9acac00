// The host run (F3 continuous, F2 step) against the simulated drive: what the drive receives,
// in order, and where the editor's cursor ends.
#include "program_fixture.h"

namespace program_test {
namespace {

using Lines = std::vector<std::string>;

// Long enough for any run below to end before the key after it comes.
constexpr int kRunMs = 60000;

class HostRunTest : public ProgramTest {
 protected:
  HostRunTest() { GoOnline(); }
  // F3, then after the run a snapshot and Alt+E.
  void RunContinuous() {
    Ext(kF3);
    h.vb.KeyDelay(kRunMs);
    Snap();
    Leave();
    program::EditProgram(h.link, cat, ps, menu, help);
  }
};

struct RunCase {
  const char* name;
  Lines program;
  int inputs;
  Lines sent;   // commands other than queries, in order
  int endLine;  // the editor's current line after the run
};

// The row as ctest lists it.
void PrintTo(const RunCase& c, std::ostream* os) {
  *os << c.name;
}

class HostRunTableTest : public HostRunTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(HostRunTableTest, SendsTheLinesTheFlowReachesAndEndsOnTheRightLine) {
  const RunCase& c = GetParam();
  drive->SetInputs(c.inputs);
  SetProgram(c.program);
  RunContinuous();
  EXPECT_EQ(Sent(), c.sent);
  ASSERT_EQ(shots.size(), 1u);
  const Snapshot& s = Shot(0);
  EXPECT_EQ(s.L, c.endLine);
  // The window shows the end line, marked as the current line.
  EXPECT_EQ(s.T, s.L - s.R + 1);
  char number[4];
  std::snprintf(number, sizeof number, "%2d:", c.endLine);
  EXPECT_EQ(s.Window(s.R).substr(0, 3), number);
  EXPECT_EQ(s.Attr(3, s.R + 2), 0x3F);
  EXPECT_EQ(h.link.ProgramRunning, 0);
}

Lines JumpProgram(const std::string& jump) { return {jump, "#p41=1", "#L12", "#p41=2"}; }
Lines JumpTaken(const std::string& jump) { return {jump, "#L12", "#p41=2"}; }
Lines JumpNotTaken(const std::string& jump) { return {jump, "#p41=1", "#L12", "#p41=2"}; }

Lines NestedCalls() {
  return {"#gs1", "#p41=6", "",     "#L1",  "#gs2", "#rt",  "#L2",  "#gs3", "#rt",
          "#L3",  "#gs4",   "#rt",  "#L4",  "#gs5", "#rt",  "#L5",  "#p41=5", "#rt"};
}

Lines AllLines() {
  Lines program;
  for (int i = 1; i <= 99; ++i) program.push_back("#p41=" + std::to_string(i));
  return program;
}

INSTANTIATE_TEST_SUITE_P(
    Programs, HostRunTableTest,
    ::testing::Values(
        RunCase{"EndsAtTheFirstEmptyLine", {"#p41=1", "#p41=2", "", "#p41=3", "#L1"}, 0,
                {"#p41=1", "#p41=2"}, 3},
        RunCase{"GotoBlankNumber", JumpProgram("#goto 12"), 0, JumpTaken("#goto 12"), 5},
        RunCase{"GotoNumber", JumpProgram("#goto12"), 0, JumpTaken("#goto12"), 5},
        RunCase{"GOTO", JumpProgram("#GOTO12"), 0, JumpTaken("#GOTO12"), 5},
        RunCase{"Goto", JumpProgram("#Goto 12"), 0, JumpTaken("#Goto 12"), 5},
        RunCase{"GtBlank", JumpProgram("#gt 12"), 0, JumpTaken("#gt 12"), 5},
        RunCase{"Gt", JumpProgram("#gt12"), 0, JumpTaken("#gt12"), 5},
        RunCase{"GT", JumpProgram("#GT 12"), 0, JumpTaken("#GT 12"), 5},
        RunCase{"GtMixed", JumpProgram("#Gt12"), 0, JumpTaken("#Gt12"), 5},
        RunCase{"GoToIsNotRecognised", JumpProgram("#GoTo12"), 0, JumpNotTaken("#GoTo12"), 5},
        RunCase{"gTIsNotRecognised", JumpProgram("#gT12"), 0, JumpNotTaken("#gT12"), 5},
        RunCase{"GotoLetterSkipsTheNextLine", {"#gotox", "#p41=1", "#p41=2"}, 0, {"#gotox", "#p41=2"}, 4},
        RunCase{"GosubWithoutNumberSkips", {"#gosub", "#p41=1", "#p41=2"}, 0, {"#gosub", "#p41=2"}, 4},
        RunCase{"GotoZeroSkips", {"#goto 0", "#p41=1", "#p41=2"}, 0, {"#goto 0", "#p41=2"}, 4},
        RunCase{"LabelOfFiveDigitsUsesFour", {"#goto 1234", "#p41=1", "#L12345", "#p41=2"}, 0,
                {"#goto 1234", "#L12345", "#p41=2"}, 5},
        RunCase{"LowerCaseLabelLine", {"#gt 7", "#p41=1", "#l7", "#p41=2"}, 0, {"#gt 7", "#l7", "#p41=2"}, 5},
        RunCase{"UnknownLabelMakesNoJump", {"#goto 7", "#p41=1"}, 0, {"#goto 7", "#p41=1"}, 3},
        RunCase{"LabelAbove4095IsNotRegistered", {"#goto 5000", "#p41=1", "#L5000", "#p41=2"}, 0,
                {"#goto 5000", "#p41=1", "#L5000", "#p41=2"}, 5},
        RunCase{"FourNestedCallsAndAFifth", NestedCalls(), 0,
                {"#gs1", "#L1", "#gs2", "#L2", "#gs3", "#L3", "#gs4", "#L4", "#gs5", "#L5", "#p41=5",
                 "#rt", "#rt", "#rt", "#rt", "#p41=6"},
                3},
        RunCase{"GosubBlankAndReturnSpellings", {"#gosub 3", "", "#L3", "#RETURN"}, 0,
                {"#gosub 3", "#L3", "#RETURN"}, 2},
        RunCase{"ReturnWithAnEmptyStackIsOnlySent", {"#rt", "#Return", "#p41=1"}, 0,
                {"#rt", "#Return", "#p41=1"}, 4},
        RunCase{"IfInEqualRunsTheNextLine", {"#IF IN1", "#p41=1", "#p41=2"}, 1,
                {"#IF IN1", "#p41=1", "#p41=2"}, 4},
        RunCase{"IfInUnequalSkips", {"#IF IN1", "#p41=1", "#p41=2"}, 2, {"#IF IN1", "#p41=2"}, 4},
        RunCase{"IfNotInEqualSkips", {"#IF !IN1", "#p41=1", "#p41=2"}, 1, {"#IF !IN1", "#p41=2"}, 4},
        RunCase{"IfInLowerCase", {"#if in1", "#p41=1", "#p41=2"}, 1, {"#if in1", "#p41=1", "#p41=2"}, 4},
        RunCase{"IfBitSetSkips", {"#if I2", "#p41=1", "#p41=2"}, 2, {"#if I2", "#p41=2"}, 4},
        RunCase{"IfBitClearRuns", {"#IF I2", "#p41=1", "#p41=2"}, 1, {"#IF I2", "#p41=1", "#p41=2"}, 4},
        RunCase{"IfNotBitClearSkips", {"#IF !I2", "#p41=1", "#p41=2"}, 1, {"#IF !I2", "#p41=2"}, 4},
        RunCase{"IfNotBitSetRuns", {"#IF !i2", "#p41=1", "#p41=2"}, 3, {"#IF !i2", "#p41=1", "#p41=2"}, 4},
        RunCase{"IfBitUsesTheFirstDigitOnly", {"#IF I1", "#p41=1", "#p41=2"}, 12, {"#IF I1", "#p41=2"}, 4},
        RunCase{"IfParameterZeroSkips", {"#IF P1201", "#p41=1", "#p41=2"}, 0, {"#IF P1201", "#p41=2"}, 4},
        RunCase{"IfParameterSetRuns", {"#p1201=1", "#IF P1201", "#p41=1", "#p41=2"}, 0,
                {"#p1201=1", "#IF P1201", "#p41=1", "#p41=2"}, 5},
        RunCase{"IfNotParameterZeroRuns", {"#IF !P1201", "#p41=1", "#p41=2"}, 0,
                {"#IF !P1201", "#p41=1", "#p41=2"}, 4},
        RunCase{"IfNotParameterSetSkips", {"#p1201=1", "#IF !P1201", "#p41=1", "#p41=2"}, 0,
                {"#p1201=1", "#IF !P1201", "#p41=2"}, 5},
        RunCase{"IfOtherTextIsOnlySent", {"#IF X1", "#p41=1"}, 0, {"#IF X1", "#p41=1"}, 3},
        RunCase{"PgmAndNewLinesAreNotSent", {"#p41=1", "#pgm", "#new", "#p41=2"}, 0, {"#p41=1", "#p41=2"}, 5},
        RunCase{"RunsToLine99AndEndsThere", AllLines(), 0, AllLines(), 99},
        RunCase{"SkipPastLine99Ends", [] { Lines p = AllLines(); p[97] = "#gotox"; return p; }(), 0,
                [] { Lines p = AllLines(); p[97] = "#gotox"; p.pop_back(); return p; }(), 99},
        RunCase{"CallOnLine99ReturnsPastTheEnd",
                [] { Lines p = AllLines(); p[1] = "#L3"; p[2] = "#rt"; p[98] = "#gs3"; return p; }(), 0,
                [] {
                  Lines p = AllLines();
                  p[1] = "#L3";
                  p[2] = "#rt";
                  p[98] = "#gs3";
                  p.push_back("#L3");
                  p.push_back("#rt");
                  return p;
                }(),
                99}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(HostRunTest, LoopEndsWhenTheInputChanges) {
  // A backward jump loops until the condition skips it: the drive's inputs change meanwhile.
  drive->SetInputs(3);
  SetProgram({"#L1", "#IF IN3", "#goto 1", "#p41=9"});
  At(1500, [this] { drive->SetInputs(4); });
  RunContinuous();
  Lines sent = Sent();
  ASSERT_GE(sent.size(), 4u);
  EXPECT_EQ(sent.back(), "#p41=9");
  EXPECT_EQ(Shot(0).L, 5);
}

TEST_F(HostRunTest, EveryLineWaitsForTheDriveToStandInPosition) {
  drive->SetValue("P47", "2000");
  SetProgram({"#p41=1", "#e", "#p42=7"});
  RunContinuous();
  EXPECT_EQ(Sent(), (Lines{"#p41=1", "#e", "#p42=7"}));
  // Before and after each line; while the move runs the flag is asked again and again.
  const auto all = Commands();
  auto e = std::find(all.begin(), all.end(), "#e");
  auto next = std::find(all.begin(), all.end(), "#p42=7");
  EXPECT_GT(std::count(e, next, "#p336?"), 3);
  EXPECT_GE(Count("#p336?"), 6);
  EXPECT_DOUBLE_EQ(drive->Position(), 2000.0);
}

TEST_F(HostRunTest, DelayPausesOnThePcAfterSendingTheLine) {
  SetProgram({"#d=25", "#p41=1"});
  int64_t sentAt = -1;
  for (int t = 0; t < 10000; t += 50)
    At(t, [this, t, &sentAt] {
      if (sentAt < 0 && Count("#p41=1") > 0) sentAt = t;
    });
  RunContinuous();
  EXPECT_EQ(Sent(), (Lines{"#d=25", "#p41=1"}));
  EXPECT_GE(sentAt, 2500);
  EXPECT_LT(sentAt, 3500);
}

TEST_F(HostRunTest, F6InADelayStopsAtOnceAndSendsStop) {
  SetProgram({"#p41=1", "#d=25", "#p41=2"});
  Ext(kF3);
  h.vb.KeyDelay(1000);
  Ext(kF6);
  int64_t endedAt = -1;
  h.vb.KeyDelay(kRunMs);
  Snap();
  Leave();
  for (int t = 0; t < 5000; t += 50)
    At(t, [this, t, &endedAt] {
      if (endedAt < 0 && Count("#s") > 0) endedAt = t;
    });
  program::EditProgram(h.link, cat, ps, menu, help);
  EXPECT_EQ(Sent(), (Lines{"#p41=1", "#d=25", "#s"}));
  EXPECT_LT(endedAt, 1500) << "the stop came without waiting out the delay";
  EXPECT_EQ(Shot(0).L, 2);
  EXPECT_EQ(h.link.ProgramRunning, 0);
}

// The drive falls silent while the run waits for it to stand in position: the failed query shows
// "Fehler Lesen" until a key is pressed. How the box is closed, and whether the drive answers
// again by then.
struct SilentWaitCase {
  const char* name;
  bool closeWithF6;   // F6, or Space
  bool backBeforeKey; // the drive answers again before the key (else it stays silent)
  bool stopped;       // the run ended there with "#s"
  bool online;        // the link after the run
};

void PrintTo(const SilentWaitCase& c, std::ostream* os) { *os << c.name; }

class SilentWaitTest : public HostRunTest, public ::testing::WithParamInterface<SilentWaitCase> {
 protected:
  // The commands sent, without the in-position query that the silence cut short.
  Lines SentWhole() const {
    Lines sent = Sent();
    std::erase_if(sent, [](const std::string& c) { return std::string_view("#p336?").starts_with(c); });
    return sent;
  }
};

TEST_P(SilentWaitTest, OneKeyAtTheReadFailureBox) {
  const SilentWaitCase& c = GetParam();
  // A move of some 6 s: the run waits after "#e" until the drive stands.
  drive->SetValue("P47", "5000");
  SetProgram({"#p41=1", "#e", "#p41=2"});
  At(300, [this] { drive->faults.silent = true; });
  // The box comes within the query's time limit after the silence (1-2 s); the key waits at
  // 3 s, so that it is what closes the box.
  if (c.backBeforeKey) At(2900, [this] { drive->faults.silent = false; });
  int boxes = 0;
  bool shown = false, failureBox = false;
  for (int t = 0; t < 20000; t += 20)
    At(t, [&] {
      bool now = h.ScreenHas("Fehler Lesen");
      if (now && !shown) ++boxes;
      shown = now;
      if (h.ScreenHas("Antrieb meldet")) failureBox = true;
    });
  size_t wireBefore = 0, wireAfter = 0;
  At(2990, [&] { wireBefore = h.vb.Sent(0).size(); });
  At(4000, [&] { wireAfter = h.vb.Sent(0).size(); });
  Ext(kF3);
  h.vb.KeyDelay(3000);
  if (c.closeWithF6) Ext(kF6);
  else Type(" ");
  // A stop the silent drive does not answer: its box is closed with Enter.
  h.vb.KeyDelay(3000);
  if (c.stopped && !c.backBeforeKey) Type("\r");
  h.vb.KeyDelay(kRunMs);
  Snap();
  Leave();
  program::EditProgram(h.link, cat, ps, menu, help);

  EXPECT_EQ(boxes, 1) << "one read failure, one box";
  const Snapshot& s = Shot(0);
  EXPECT_EQ(s.Attr(41, 8) >> 4, 3) << "the run has ended";
  if (c.stopped) {
    EXPECT_EQ(s.L, 2) << "the line in progress";
    EXPECT_EQ(h.vb.Sent(0).find("#p41=2"), std::string::npos) << "the line after never ran";
    if (c.backBeforeKey) {
      EXPECT_EQ(SentWhole(), (Lines{"#p41=1", "#e", "#s"}));
      EXPECT_TRUE(drive->Standing());
      EXPECT_LT(drive->Position(), 5000.0) << "the move was stopped";
    } else {
      EXPECT_EQ(SentWhole(), (Lines{"#p41=1", "#e"}));
      // The stop was tried: its "#" went out, and no echo came back for it.
      EXPECT_EQ(h.vb.Sent(0).substr(wireBefore, wireAfter - wireBefore), "#");
    }
    EXPECT_EQ(failureBox, !c.backBeforeKey);
  } else {
    EXPECT_EQ(SentWhole(), (Lines{"#p41=1", "#e", "#p41=2"})) << "the wait went on to the end";
    EXPECT_EQ(Count("#s"), 0);
    EXPECT_DOUBLE_EQ(drive->Position(), 5000.0);
  }
  EXPECT_EQ(h.link.DrivePresent, c.online ? 1 : 0);
  EXPECT_EQ(s.rows[22].substr(41, 12), c.online ? "Antriebs Nr." : "kein Antrieb") << s.rows[22];
  EXPECT_EQ(h.link.ProgramRunning, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, SilentWaitTest,
    ::testing::Values(SilentWaitCase{"F6StopsTheRunAndTheMove", true, true, true, true},
                      SilentWaitCase{"F6StopsTheRunWhileTheDriveStaysSilent", true, false, true, false},
                      SilentWaitCase{"AnotherKeyLetsTheWaitGoOn", false, true, false, true}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(HostRunTest, StepModeRunsOneLinePerF2AndAnotherKeyEnds) {
  SetProgram({"#p41=1", "#p41=2", "#p41=3", "#p41=4"});
  Ext(kF2);
  h.vb.KeyDelay(2000);
  size_t afterFirst = 0, afterSecond = 0;
  At(1500, [&] { afterFirst = Sent().size(); });
  Ext(kF2);
  h.vb.KeyDelay(2000);
  At(3500, [&] { afterSecond = Sent().size(); });
  Type("x");  // ends the run; not typed into the program
  h.vb.KeyDelay(2000);
  Snap();
  Leave();
  program::EditProgram(h.link, cat, ps, menu, help);
  EXPECT_EQ(afterFirst, 1u);
  EXPECT_EQ(afterSecond, 2u);
  EXPECT_EQ(Sent(), (Lines{"#p41=1", "#p41=2"})) << "no #s after another key";
  EXPECT_EQ(Shot(0).L, 3) << "the line that would have run next";
  EXPECT_EQ(Columns(3), Padded("#p41=3"));
}

TEST_F(HostRunTest, KeyBoxIsMarkedWhileTheRunLasts) {
  SetProgram({"#d=20", "#p41=1"});
  uint8_t during = 0;
  At(1000, [&] { during = platform::ScreenAttr(41, 8); });
  RunContinuous();
  EXPECT_EQ(during >> 4, 7) << "the F3 box on light grey";
  EXPECT_EQ(Shot(0).Attr(41, 8) >> 4, 3);
  EXPECT_EQ(Shot(0).rows[8].substr(40, 9), "Programm ");
  EXPECT_EQ(Shot(0).rows[9].substr(40, 9), "Ausführen"_cp);
}

TEST_F(HostRunTest, RefusedLineEndsTheRunOnIt) {
  SetProgram({"#p41=1", "#zz=1", "#p41=2"});
  Ext(kF3);
  h.vb.KeyDelay(3000);
  Type("q");  // closes the drive's error report
  h.vb.KeyDelay(kRunMs);
  Snap();
  Leave();
  program::EditProgram(h.link, cat, ps, menu, help);
  EXPECT_EQ(Sent(), (Lines{"#p41=1", "#zz=1"}));
  EXPECT_EQ(Shot(0).L, 2);
}

TEST_F(HostRunTest, JumpFarDownShowsTheTargetAndLeavesTheCursorThere) {
  Lines program{"#goto 50"};
  for (int i = 2; i <= 49; ++i) program.push_back("#p41=" + std::to_string(i));
  program.push_back("#L50");
  program.push_back("#p41=51");
  SetProgram(program);
  RunContinuous();
  const Snapshot& s = Shot(0);
  EXPECT_EQ(s.L, 52);
  EXPECT_EQ(s.T, 50) << "the window shows the jump target at the top";
  EXPECT_EQ(s.R, 3);
  EXPECT_EQ(s.Window(1).substr(0, 7), "50:#L50");
}

TEST_F(HostRunTest, JumpIntoTheLastLinesShowsLines80To99) {
  Lines program{"#goto 90"};
  for (int i = 2; i <= 89; ++i) program.push_back("#p41=" + std::to_string(i));
  program.push_back("#L90");
  SetProgram(program);
  RunContinuous();
  const Snapshot& s = Shot(0);
  EXPECT_EQ(s.L, 91);
  EXPECT_EQ(s.T, 80);
  EXPECT_EQ(s.R, 12);
  EXPECT_EQ(s.Window(20).substr(0, 3), "99:");
}

TEST_F(HostRunTest, LabelsOfAnEarlierRunStayWhileTheEditorIsOpen) {
  SetProgram({"#p41=1", "", "", "#L7", "#p41=4"});
  Ext(kF3);
  h.vb.KeyDelay(5000);
  // Between the runs the label line goes away; its entry stays.
  At(4000, [this] { SetProgram({"#goto 7", "#p41=2", "#p41=3", "#p41=4", "#p41=5"}); });
  RunContinuous();
  EXPECT_EQ(Sent(), (Lines{"#p41=1", "#goto 7", "#p41=4", "#p41=5"}));
}

// Only the line in progress is marked: a line left by a jump, a skip or the double step after a
// malformed jump keyword is drawn black again.
TEST_F(HostRunTest, LinesLeftBehindAreNoLongerMarked) {
  SetProgram({"#p41=0", "#gotox", "#p41=1", "#IF IN1", "#p41=2", "#gt 9", "#p41=3", "", "#L9", "#p41=4"});
  drive->SetInputs(2);
  Ext(kRight, 2);
  RunContinuous();
  const Snapshot& s = Shot(0);
  ASSERT_EQ(Sent(), (Lines{"#p41=0", "#gotox", "#IF IN1", "#gt 9", "#L9", "#p41=4"}));
  ASSERT_EQ(s.L, 11);
  for (int row = 1; row <= 20; ++row) {
    uint8_t want = row == 11 ? 0x3F : 0x30;
    for (int column = 2; column <= 28; ++column) {  // the 27 characters of a line
      if (row == 11 && column == 7) continue;  // the cursor cell, column 3
      ASSERT_EQ(s.Attr(column, row + 2), want) << "row " << row << " column " << column << ": " << s.Window(row);
    }
  }
  EXPECT_EQ(s.Attr(7, 13), 0x31);
}

TEST_F(HostRunTest, CursorColumnIsKept) {
  SetProgram({"#p41=1"});
  Ext(kRight, 4);
  RunContinuous();
  EXPECT_EQ(Shot(0).C, 5);
  EXPECT_EQ(Shot(0).L, 2);
}

TEST_F(ProgramTest, HostRunNeedsADrive) {
  SetProgram({"#p41=1"});
  Ext(kF3);
  Ext(kF2);
  Snap();
  Leave();
  program::EditProgram(h.link, cat, ps, menu, help);
  EXPECT_TRUE(h.line.Received().empty());
  EXPECT_EQ(Shot(0).L, 1);
}

}  // namespace
}  // namespace program_test
