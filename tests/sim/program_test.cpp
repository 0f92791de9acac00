// Program memory: program mode, the listing stream, and the drive running its own program.
#include <gtest/gtest.h>

#include "sim_wire.h"

namespace {

using sim_test::Show;
using sim_test::Wire;

// Virtual time counts in microseconds, so 500 * kMs is half a second.
constexpr int64_t kMs = 1000;

// Time moves only through Send, Wait and WaitUntil on the wire, so the tests can check exact
// moments without sleeping. The drive is a reference into the wire's line, so w must be declared,
// and thereby built, before d.
class Program : public ::testing::Test {
 protected:
  Wire w;
  sim::Drive& d = w.line.AddDrive(1);

  // Loads a program over the wire as the tool would: mode 2, the lines, mode 0. A query among the
  // lines would fail here, since it is answered instead of stored. A failed ASSERT leaves only
  // this helper; the calling test runs on.
  void Store(const std::vector<std::string>& lines) {
    ASSERT_EQ(Show(w.Send("#p0=2\r")), Show("#p0=2\r\nok0\n\r"));
    for (const std::string& l : lines) ASSERT_EQ(Show(w.Send(l + "\r")), Show(l + "\r\npgm\n\r"));
    ASSERT_EQ(Show(w.Send("#p0=0\r")), Show("#p0=0\r\nok0\n\r"));
  }
  // The tool's listing reader: after the echo LF CR, lines up to LF, a CR before each further
  // line, "ok" digit LF CR at the end; the open line then loses its "#". Empty on failure.
  static std::vector<std::string> ReadListing(const std::string& bytes) {
    std::string s = bytes;
    if (s.compare(0, 6, "#List\r") != 0) return {};
    size_t i = 6;
    // The cast keeps a 0xFF byte apart from -1, which means the bytes have run out.
    auto next = [&]() -> int { return i < s.size() ? static_cast<unsigned char>(s[i++]) : -1; };
    if (next() != '\n' || next() != '\r') return {};
    std::vector<std::string> lines;
    while (true) {
      std::string line = "#";
      int c;
      while ((c = next()) != '\n') {
        if (c < 0) return {};
        line += static_cast<char>(c);
      }
      lines.push_back(line);
      // The byte after a line's LF decides: CR opens a further line, 'o' starts the closing "ok".
      // In "e\n\r\nok0\n\r" the CR after "e" opens a line that the next LF closes empty, so a
      // listing ends with one entry more than the program has lines.
      c = next();
      if (c == '\r') continue;
      if (c != 'o' || next() != 'k') return {};
      c = next();
      if (c < '0' || c > '4' || next() != '\n' || next() != '\r') return {};
      // Index 0 exists even for an empty line, because each line starts out as "#".
      lines.back()[0] = ' ';
      return lines;
    }
  }
};

TEST_F(Program, ProgramModeStoresEachLineAndAnswersPgm) {
  EXPECT_EQ(Show(w.Send("#p0=2\r")), Show("#p0=2\r\nok0\n\r"));
  EXPECT_EQ(d.Value("P0"), "2");
  EXPECT_EQ(Show(w.Send("#P41=500\r")), Show("#P41=500\r\npgm\n\r"));
  EXPECT_EQ(Show(w.Send("#L1\r")), Show("#L1\r\npgm\n\r"));
  EXPECT_EQ(Show(w.Send("#e\r")), Show("#e\r\npgm\n\r"));
  EXPECT_EQ(Show(w.Send("#goto 1\r")), Show("#goto 1\r\npgm\n\r"));
  // Storing does not check the parameter name: this line gets "pgm" here, yet fails with E12 when
  // a program runs it.
  EXPECT_EQ(Show(w.Send("#PGM=1\r")), Show("#PGM=1\r\npgm\n\r"));
  EXPECT_EQ(Show(w.Send("#P1300?\r")), Show("#P1300?\r\nP1300=0\n\r"));  // answered, not stored
  EXPECT_EQ(Show(w.Send("#P0=0\r")), Show("#P0=0\r\nok0\n\r"));
  EXPECT_EQ(d.Program(), (std::vector<std::string>{"#P41=500", "#L1", "#e", "#goto 1", "#PGM=1"}));
  EXPECT_EQ(d.Value("P41"), "1000.0000");  // stored, not carried out
  EXPECT_EQ(Show(w.Send("#P41?\r")), Show("#P41?\r\nP41=1000.0000\n\r"));
}

TEST_F(Program, EnteringProgramModeStartsANewProgram) {
  Store({"#O1=1", "#O2=1"});
  Store({"#O3=1"});
  EXPECT_EQ(d.Program(), (std::vector<std::string>{"#O3=1"}));
}

TEST_F(Program, MemoryHoldsNinetyNineLines) {
  w.Send("#p0=2\r");
  for (int i = 0; i < 99; ++i) ASSERT_EQ(Show(w.Send("#O1=1\r")), Show("#O1=1\r\npgm\n\r"));
  // The hundredth line is refused and leaves the 99 stored ones as they were.
  EXPECT_EQ(Show(w.Send("#O1=1\r")), Show("#O1=1\r\n\r*E22\r"));
  EXPECT_EQ(d.Program().size(), 99u);
}

TEST_F(Program, ListingUnderOptionEightIsWhatTheToolReads) {
  Store({"#P41=500", "#L1", "#e"});
  EXPECT_EQ(Show(w.Send("#1P1028=8\r")), Show("#1P1028=8\r\nok0\n\r"));
  std::string listing = w.Send("#List\r");
  EXPECT_EQ(Show(listing), Show("#List\r\n\rP41=500\n\rL1\n\re\n\r\nok0\n\r"));
  EXPECT_EQ(ReadListing(listing), (std::vector<std::string>{"#P41=500", "#L1", "#e", " "}));
}

TEST_F(Program, ListingOptionsTable) {
  Store({"#L5", "#O1=1"});
  struct Row {
    const char* option;
    std::string expected;
  };
  // The option values add up: 9 is 8 + 1 (numbers), 12 is 8 + 4 (indentation, which leaves the
  // label at the margin). Without the 8, only the CR after the echo and the one closing the answer
  // remain.
  for (const Row& r : {Row{"8", "\n\rL5\n\rO1=1\n\r\nok0\n\r"},
                       Row{"9", "\n\r1 L5\n\r2 O1=1\n\r\nok0\n\r"},         // line numbers
                       Row{"12", "\n\rL5\n\r  O1=1\n\r\nok0\n\r"},          // indentation
                       Row{"0", "\n\rL5\nO1=1\n\nok0\n\r"}}) {              // no CR between lines
    w.Send("#P1028=" + std::string(r.option) + "\r");
    EXPECT_EQ(Show(w.Send("#list\r")), Show("#list\r" + r.expected)) << r.option;
  }
}

TEST_F(Program, EmptyProgramListsOneEmptyLine) {
  w.Send("#P1028=8\r");
  std::string listing = w.Send("#List\r");
  EXPECT_EQ(Show(listing), Show("#List\r\n\r\nok0\n\r"));
  EXPECT_EQ(ReadListing(listing), (std::vector<std::string>{" "}));
}

TEST_F(Program, RunsOutputsAndDelaysInTimeThenReportsTheEnd) {
  Store({"#O1=1", "#d=5", "#O2=1"});
  EXPECT_EQ(Show(w.Send("#p0=1\r")), Show("#p0=1\r\nok0\n\r"));
  // Counted from the arrival of the CR, not from the end of the answer, which comes later.
  const int64_t start = w.lastCrUs;
  EXPECT_TRUE(d.ProgramRunning());
  EXPECT_EQ(d.Value("P0"), "1");
  EXPECT_EQ(w.WaitUntil(start + 10 * kMs), "");
  EXPECT_EQ(d.Output(1), 1);
  EXPECT_EQ(d.Output(2), 0);
  // The delay of 5 tenths: the next event is its end, not a poll every millisecond.
  EXPECT_GE(w.line.NextEventUs(), start + 500 * kMs);
  // The 100 ms beyond the delay leave room for the second output and for the message's characters
  // to cross the line.
  std::string message = w.WaitUntil(start + 600 * kMs);
  EXPECT_EQ(d.Output(2), 1);
  EXPECT_EQ(Show(message), Show("\rProgramm Ende\n"));
  EXPECT_FALSE(d.ProgramRunning());
}

// Switched to English (as the tool does with English screens), the drive reports in English.
TEST_F(Program, EndMessageFollowsTheLanguageSelection) {
  // Sent before Store, because in program mode the assignment would be stored instead of carried
  // out.
  w.Send("#1p265=1\r");
  EXPECT_EQ(d.Value("P265"), "1");
  Store({"#O1=1"});
  w.Send("#p0=1\r");
  EXPECT_EQ(Show(w.WaitUntil(w.lastCrUs + 600 * kMs)), Show("\rProgram end\n"));
}

TEST_F(Program, WaitsForTheMotorBeforeTheNextMoveAndWithP1110AfterIt) {
  w.Send("#P1110=1\r");
  Store({"#P47=1000", "#e", "#O1=1", "#e", "#O2=1"});
  w.Send("#p0=1\r");
  const int64_t start = w.lastCrUs;
  w.WaitUntil(start + 1000 * kMs);
  EXPECT_EQ(d.Output(1), 0);  // the first move takes 2 s
  // Halfway through a 2 s move of 1000 units. At the peak of 1000 units/s, the tolerance of 5
  // units equals 5 ms of start delay.
  EXPECT_NEAR(d.Position(), 500, 5);
  w.WaitUntil(start + 2100 * kMs);
  EXPECT_EQ(d.Output(1), 1);
  EXPECT_EQ(d.Output(2), 0);
  std::string message = w.WaitUntil(start + 4200 * kMs);
  // The two moves are relative, so they add up to 2000.
  EXPECT_EQ(d.Value("P51"), "2000.0000");
  EXPECT_EQ(d.Output(2), 1);
  EXPECT_EQ(Show(message), Show("\rProgramm Ende\n"));
}

TEST_F(Program, EndIsReportedOnlyOnceTheMotorStands) {
  // Nothing follows the move, so the program is out of lines long before the motor stands at about
  // 2 s; the message has to wait for it.
  Store({"#P47=1000", "#e"});
  w.Send("#p0=1\r");
  const int64_t start = w.lastCrUs;
  EXPECT_EQ(w.WaitUntil(start + 1900 * kMs), "");
  EXPECT_EQ(Show(w.WaitUntil(start + 2100 * kMs)), Show("\rProgramm Ende\n"));
}

TEST_F(Program, CallsReturnsAndJumps) {
  // Expected path: gosub to L10, O1 on, rt back to the line after the call, O2 on, then the jump
  // to L20 past O4. Output 4 would show a jump not taken.
  Store({"#gosub 10", "#O2=1", "#gt 20", "#O4=1", "#L10", "#O1=1", "#rt", "#L20"});
  w.Send("#p0=1\r");
  EXPECT_EQ(Show(w.Wait(100 * kMs)), Show("\rProgramm Ende\n"));
  EXPECT_EQ(d.Output(1), 1);
  EXPECT_EQ(d.Output(2), 1);
  EXPECT_EQ(d.Output(4), 0);
}

TEST_F(Program, ConditionsOnInputsAndParameters) {
  // Same senses as the tool's host run: IN equal runs the next line, I bit set skips it,
  // P value 0 skips it, "!" turns each around.
  const std::vector<std::string> program = {"#IF IN1", "#O1=1", "#IF !IN1", "#O2=1",
                                            "#IF I1",  "#O3=1", "#IF P1202", "#O4=1"};
  struct Row {
    int inputs;
    int o1, o2, o3, o4;
  };
  // With input 1 on, only the IN1 condition lets its output through. With it off the other three
  // do, so P1202 is expected to read 0 in the first row and nonzero in the second.
  for (Row r : {Row{1, 1, 0, 0, 0}, Row{0, 0, 1, 1, 1}}) {
    // A new wire per row, so that outputs set by one row cannot pass for results of the next.
    Wire fresh;
    sim::Drive& drive = fresh.line.AddDrive(1);
    drive.SetProgram(program);
    drive.SetInputs(r.inputs);
    fresh.Send("#p0=1\r");
    fresh.Wait(100 * kMs);
    EXPECT_EQ(drive.Output(1), r.o1) << r.inputs;
    EXPECT_EQ(drive.Output(2), r.o2) << r.inputs;
    EXPECT_EQ(drive.Output(3), r.o3) << r.inputs;
    EXPECT_EQ(drive.Output(4), r.o4) << r.inputs;
  }
}

TEST_F(Program, StopEndsALoopingProgramWithoutAMessage) {
  // One tenth of a second per pass makes about twenty passes in the 2 s wait.
  Store({"#L1", "#d=1", "#goto 1"});
  w.Send("#p0=1\r");
  EXPECT_EQ(w.Wait(2000 * kMs), "");
  EXPECT_TRUE(d.ProgramRunning());
  EXPECT_EQ(Show(w.Send("#s\r")), Show("#s\r\nok0\n\r"));
  EXPECT_FALSE(d.ProgramRunning());
  EXPECT_EQ(w.Wait(1000 * kMs), "");
}

TEST_F(Program, FailureIsReportedWithItsLine) {
  struct Row {
    std::vector<std::string> program;
    std::string message;
  };
  for (const Row& r : {Row{{"#O1=1", "#goto 99"}, "\rFehler E24 Zeile 2\n"},     // no such label
                       Row{{"#PGM=1"}, "\rFehler E12 Zeile 1\n"},               // unknown parameter
                       Row{{"#L1", "#xyz"}, "\rFehler E10 Zeile 2\n"},          // unknown command
                       Row{{"#p1031=3"}, "\rFehler E13 Zeile 1\n"}}) {          // bad value
    Wire fresh;
    sim::Drive& drive = fresh.line.AddDrive(1);
    drive.SetProgram(r.program);
    fresh.Send("#p0=1\r");
    EXPECT_EQ(Show(fresh.Wait(100 * kMs)), Show(r.message));
    EXPECT_FALSE(drive.ProgramRunning());
  }
}

TEST_F(Program, QueriesAreAnsweredWhileItRuns) {
  Store({"#P47=1000", "#e"});
  w.Send("#p0=1\r");
  w.Wait(500 * kMs);
  EXPECT_EQ(Show(w.Send("#p336?\r")), Show("#p336?\r\np336=0\n\r"));
  // Takes the program past its end at about 2 s and drops the end message with the ignored result,
  // so the next Send returns just its own echo and answer.
  w.Wait(2000 * kMs);
  EXPECT_EQ(Show(w.Send("#p336?\r")), Show("#p336?\r\np336=1\n\r"));
}

}  // namespace
