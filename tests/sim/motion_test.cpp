// The motor model over virtual time: jog, homing, positioning, stop, and what P51 / P336 report.
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>

#include "sim_wire.h"

namespace {

using sim_test::Show;
using sim_test::Wire;

constexpr int64_t kSecond = 1000000;

class Motion : public ::testing::Test {
 protected:
  Wire w;
  sim::Drive& d = w.line.AddDrive(1);

  // Position at t seconds after the last command was carried out.
  double PositionAfter(double seconds) {
    w.WaitUntil(w.lastCrUs + static_cast<int64_t>(seconds * kSecond));
    return d.Position();
  }
  double Seconds(int64_t us) const { return static_cast<double>(us) / kSecond; }
  std::string Query(const std::string& name) {
    std::string cmd = "#" + name + "?\r";
    std::string answer = w.Send(cmd);
    return answer.substr(cmd.size());
  }
};

TEST_F(Motion, SlowRightJogRampsWithP1018AndRunsAtP1019) {
  w.Send("#p1031=2\r");
  const int64_t start = w.lastCrUs;
  // 0.2 s ramp to 100 units/s (10 units), then 100 units/s.
  EXPECT_NEAR(PositionAfter(0.1), 2.5, 1e-6);
  EXPECT_NEAR(PositionAfter(1.0), 90.0, 1e-6);
  EXPECT_FALSE(d.Standing());
  EXPECT_EQ(Show(Query("P336")), Show("\nP336=0\n\r"));
  EXPECT_EQ(d.Value("P1031"), "2");
  w.Send("#p1031=0\r");
  double atStop = 10 + 100 * (Seconds(w.lastCrUs - start) - 0.2);
  PositionAfter(0.199);
  EXPECT_FALSE(d.Standing());
  EXPECT_NEAR(PositionAfter(0.2), atStop + 10, 1e-6);  // the same ramp down
  EXPECT_TRUE(d.Standing());
  EXPECT_EQ(Show(Query("P336")), Show("\nP336=1\n\r"));
}

TEST_F(Motion, JogCommandsTable) {
  struct Row {
    int command;
    double after1s;  // position one second after the start from standstill at 0
  };
  // Slow 100 and fast 500 units/s, ramp 500 units/s^2.
  for (Row r : {Row{1, -90.0}, Row{2, 90.0}, Row{4, -250.0}, Row{8, 250.0}}) {
    d.SetValue("P51", "0");
    w.Send("#p1031=" + std::to_string(r.command) + "\r");
    EXPECT_NEAR(PositionAfter(1.0), r.after1s, 1e-6) << r.command;
    w.Send("#p1031=0\r");
    PositionAfter(2.0);
    ASSERT_TRUE(d.Standing());
  }
}

TEST_F(Motion, PositionIsAnsweredInTheDriveFormat) {
  d.SetValue("P51", "-90.5");
  EXPECT_EQ(Show(Query("P51")), Show("\nP51=-90.5000\n\r"));
  d.SetValue("P51", "0");
  w.Send("#p1031=1\r");
  const int64_t start = w.lastCrUs;
  PositionAfter(1.0);
  std::string answer = Query("P51");
  // The value at the moment the query's CR came in, four decimals.
  char expected[32];
  std::snprintf(expected, sizeof expected, "\nP51=%.4f\n\r", -(10 + 100 * (Seconds(w.lastCrUs - start) - 0.2)));
  EXPECT_EQ(Show(answer), Show(expected));
}

TEST_F(Motion, MoveToTargetAbsoluteEndsExactlyAndStandsOnlyThen) {
  w.Send("#P1014=2\r");
  w.Send("#P47=1000\r");
  w.Send("#e\r");
  // V = A = 1000: one second up to 1000 units/s, one second down.
  EXPECT_NEAR(PositionAfter(1.0), 500.0, 1e-6);
  PositionAfter(1.999);
  EXPECT_FALSE(d.Standing());
  EXPECT_EQ(PositionAfter(2.0), 1000.0);
  EXPECT_TRUE(d.Standing());
  EXPECT_EQ(d.Value("P51"), "1000.0000");
  w.Send("#e\r");  // absolute again: already there
  EXPECT_TRUE(d.Standing());
  EXPECT_EQ(d.Value("P51"), "1000.0000");
}

TEST_F(Motion, RelativeMovesAddUp) {
  w.Send("#P47=250.5\r");
  w.Send("#e\r");
  PositionAfter(5);
  w.Send("#e\r");
  PositionAfter(5);
  EXPECT_EQ(d.Value("P51"), "501.0000");
}

TEST_F(Motion, RelativeWithClearStartsFromZero) {
  d.SetValue("P51", "700");
  w.Send("#P1014=1\r");
  w.Send("#P47=100\r");
  w.Send("#e\r");
  EXPECT_NEAR(PositionAfter(0), 0.0, 0.1);  // only the reply's few milliseconds of travel
  PositionAfter(5);
  EXPECT_EQ(d.Value("P51"), "100.0000");
}

TEST_F(Motion, ShortMoveIsATriangle) {
  w.Send("#P47=100\r");
  w.Send("#e\r");
  // Peak sqrt(100 * 1000) = 316.2 units/s after 0.316 s; over after 0.632 s.
  EXPECT_NEAR(PositionAfter(0.316228), 50.0, 1e-3);
  PositionAfter(0.633);
  EXPECT_TRUE(d.Standing());
  EXPECT_EQ(d.Value("P51"), "100.0000");
}

TEST_F(Motion, HomingGoesToZeroWithP41P42) {
  d.SetValue("P51", "1000");
  w.Send("#P41=500\r");
  w.Send("#P42=250\r");
  w.Send("#h\r");
  // 2 s up to 500, 2 s down: 1000 units, no constant part.
  EXPECT_NEAR(PositionAfter(2.0), 500.0, 1e-6);
  EXPECT_EQ(PositionAfter(4.0), 0.0);
  EXPECT_EQ(d.Value("P51"), "0.0000");
}

TEST_F(Motion, StopBrakesWithP1030) {
  w.Send("#p1031=8\r");
  const int64_t start = w.lastCrUs;
  PositionAfter(2.0);
  w.Send("#s\r");
  double atStop = 250 + 500 * (Seconds(w.lastCrUs - start) - 1);  // 1 s ramp, then 500 units/s
  // 500 / 2000 = 0.25 s and 62.5 units to a stop.
  EXPECT_NEAR(PositionAfter(0.25), atStop + 62.5, 1e-6);
  EXPECT_TRUE(d.Standing());
  EXPECT_EQ(d.Value("P1031"), "0");
}

TEST_F(Motion, NewMoveDuringAJogBrakesAndEndsOnTheTarget) {
  w.Send("#P1014=2\r");
  w.Send("#P47=-300\r");
  w.Send("#p1031=8\r");
  PositionAfter(1.5);
  w.Send("#e\r");
  PositionAfter(10);
  EXPECT_TRUE(d.Standing());
  EXPECT_EQ(d.Value("P51"), "-300.0000");
}

TEST_F(Motion, MotorOffStopsAtOnce) {
  w.Send("#p1031=2\r");
  const int64_t start = w.lastCrUs;
  PositionAfter(1.0);
  w.Send("#OFF\r");
  EXPECT_TRUE(d.Standing());
  EXPECT_NEAR(d.Position(), 10 + 100 * (Seconds(w.lastCrUs - start) - 0.2), 1e-6);
}

TEST_F(Motion, UnusableSpeedsAndMovingPositionAreRefused) {
  w.Send("#P1018=0\r");
  EXPECT_EQ(Show(w.Send("#p1031=1\r")), Show("#p1031=1\r\n\r*E31\r"));
  w.Send("#P91=0\r");
  EXPECT_EQ(Show(w.Send("#e\r")), Show("#e\r\n\r*E31\r"));
  w.Send("#P1018=500\r");
  w.Send("#p1031=1\r");
  EXPECT_EQ(Show(w.Send("#P51=0\r")), Show("#P51=0\r\n\r*E14\r"));
}

TEST_F(Motion, MotionAloneSchedulesNoEvents) {
  // The state is computed from the time of each query: a moving motor gives the line nothing
  // to do in between, so a waiting tool is not woken.
  w.Send("#p1031=2\r");
  EXPECT_EQ(w.line.NextEventUs(), std::numeric_limits<int64_t>::max());
}

}  // namespace

namespace {
// The master control word switches the power stage by its bit 0; the tool writes 7 for "on".
TEST_F(Motion, ControlWordSwitchesTheMotorByBitZero) {
  struct Row {
    const char* command;
    const char* motor;
  };
  for (Row row : {Row{"#P134=7\r", "ON"}, Row{"#P134=0\r", "OFF"}, Row{"#P134=1\r", "ON"}, Row{"#P134=6\r", "OFF"}}) {
    std::string answer = w.Send(row.command);
    EXPECT_EQ(answer.substr(answer.size() - 6), "\nok0\n\r") << row.command;
    EXPECT_EQ(Query("P134"), std::string("\n") + row.motor + "\n\r") << row.command;
  }
  std::string refused = w.Send("#P134=x\r");
  EXPECT_NE(refused.find('*'), std::string::npos);
}
}  // namespace
