// The drive misbehaving on demand: each control gives exactly the bytes a faulty drive would.
#include <gtest/gtest.h>

#include "sim_wire.h"

namespace {

using sim::DriveFaults;
using sim::EarlyAck;
using sim_test::Show;
using sim_test::Wire;

struct FaultCase {
  const char* name;
  void (*set)(DriveFaults&);
  std::string command;
  std::string expected;
};

// The row as ctest lists it.
void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << c.name;
}

class Faults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(Faults, GiveTheseBytes) {
  Wire w;
  sim::Drive& d = w.line.AddDrive(1);
  GetParam().set(d.faults);
  EXPECT_EQ(Show(w.Send(GetParam().command)), Show(GetParam().expected)) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Wire, Faults,
    ::testing::Values(
        FaultCase{"silent", [](DriveFaults& f) { f.silent = true; }, "#P41?\r", ""},
        FaultCase{"no echo at all, the reply still comes", [](DriveFaults& f) { f.noEcho = true; }, "#ON\r",
                  "\nok0\n\r"},
        FaultCase{"no echo of the CR only",
                  [](DriveFaults& f) {
                    f.noEcho = true;
                    f.faultIndex = 3;
                  },
                  "#ON\r", "#ON\nok0\n\r"},
        FaultCase{"wrong echo of the third character",
                  [](DriveFaults& f) {
                    f.wrongEcho = 'A';
                    f.faultIndex = 2;
                  },
                  "#P41?\r", "#PA1?\r\nP41=1000.0000\n\r"},
        FaultCase{"early acknowledgement in place of the third echo",
                  [](DriveFaults& f) {
                    f.earlyAck = EarlyAck::kWellFormed;
                    f.faultIndex = 2;
                  },
                  "#ON\r", "#Ook0\n\rN\r\nok0\n\r"},
        FaultCase{"early acknowledgement without k",
                  [](DriveFaults& f) {
                    f.earlyAck = EarlyAck::kNoK;
                    f.faultIndex = 0;
                  },
                  "#", "ox"},
        FaultCase{"early acknowledgement with a bad digit",
                  [](DriveFaults& f) {
                    f.earlyAck = EarlyAck::kBadDigit;
                    f.faultIndex = 0;
                  },
                  "#", "ok5"},
        FaultCase{"early acknowledgement without LF",
                  [](DriveFaults& f) {
                    f.earlyAck = EarlyAck::kNoLf;
                    f.faultIndex = 0;
                  },
                  "#", "ok0x"},
        FaultCase{"early acknowledgement without CR",
                  [](DriveFaults& f) {
                    f.earlyAck = EarlyAck::kNoCr;
                    f.faultIndex = 0;
                  },
                  "#", "ok0\nx"},
        FaultCase{"error report in place of the second echo drops the command",
                  [](DriveFaults& f) {
                    f.errorInEcho = "E12";
                    f.faultIndex = 1;
                  },
                  "#ON\r", "#\n\r*E12\rN\r"},
        FaultCase{"error report in the closing reply", [](DriveFaults& f) { f.replyError = "E12"; }, "#ON\r",
                  "#ON\r\n\r*E12\r"},
        FaultCase{"missing closing reply", [](DriveFaults& f) { f.closingReply = ""; }, "#ON\r", "#ON\r"},
        FaultCase{"malformed closing reply", [](DriveFaults& f) { f.closingReply = "\nok5\n\r"; }, "#ON\r",
                  "#ON\r\nok5\n\r"},
        FaultCase{"program-mode answer", [](DriveFaults& f) { f.programModeAnswer = true; }, "#P41=1\r",
                  "#P41=1\r\npgm\n\r"},
        FaultCase{"closing faults hit address commands too", [](DriveFaults& f) { f.replyError = "E99"; },
                  "#1\r", "#1\r\n\r*E99\r"}),
    [](const ::testing::TestParamInfo<FaultCase>& row) { return "row" + std::to_string(row.index); });

TEST(FaultEffects, CommandIsCarriedOutDespiteAFaultyReply) {
  Wire w;
  sim::Drive& d = w.line.AddDrive(1);
  d.faults.closingReply = "";
  w.Send("#ON\r");
  EXPECT_TRUE(d.MotorOn());
}

TEST(FaultEffects, DroppedCommandIsNotCarriedOut) {
  Wire w;
  sim::Drive& d = w.line.AddDrive(1);
  d.faults.errorInEcho = "E12";
  d.faults.faultIndex = 2;
  w.Send("#ON\r");
  EXPECT_FALSE(d.MotorOn());
}

TEST(FaultEffects, LongErrorReportGoesOutWhole) {
  Wire w;
  sim::Drive& d = w.line.AddDrive(1);
  d.faults.replyError = std::string(10000, 'X');
  std::string answer = w.Send("#ON\r");
  EXPECT_EQ(answer, "#ON\r\n\r*" + std::string(10000, 'X') + "\r");
  // 10 KB at 9600 baud take their wire time: about 11.5 s.
  EXPECT_GE(w.got.back().atUs - w.got.front().atUs, 10000 * sim::CharTimeUs(9600));
}

TEST(FaultEffects, SkipAndTimesChooseTheCommandsHit) {
  Wire w;
  sim::Drive& d = w.line.AddDrive(1);
  d.faults.replyError = "E12";
  d.faults.faultSkip = 1;
  d.faults.faultTimes = 2;
  EXPECT_EQ(Show(w.Send("#ON\r")), Show("#ON\r\nok0\n\r"));
  EXPECT_EQ(Show(w.Send("#ON\r")), Show("#ON\r\n\r*E12\r"));
  EXPECT_EQ(Show(w.Send("#ON\r")), Show("#ON\r\n\r*E12\r"));
  EXPECT_EQ(Show(w.Send("#ON\r")), Show("#ON\r\nok0\n\r"));
  EXPECT_EQ(d.faults.faultTimes, 0);
}

TEST(FaultEffects, SlowAnswersKeepTheirOrderAndSpacing) {
  Wire w;
  sim::Drive& d = w.line.AddDrive(1);
  d.faults.byteDelayUs = 500;
  d.faults.replyDelayUs = 300000;
  const int64_t charUs = sim::CharTimeUs(9600);
  std::vector<platform::LineByte> out;
  w.line.Receive('\r', w.serial, 1000, out);  // a lone CR: echo, then LF "ok0" LF CR
  ASSERT_EQ(out.size(), 7u);
  EXPECT_EQ(out[0].atUs, 1000 + 500 + charUs);
  EXPECT_EQ(out[1].atUs, out[0].atUs + sim::kReplyLatencyUs + 300000 + 500 + charUs);
  for (size_t i = 2; i < out.size(); ++i) EXPECT_EQ(out[i].atUs, out[i - 1].atUs + 500 + charUs);
}

TEST(FaultEffects, SilentDriveComesBack) {
  Wire w;
  sim::Drive& d = w.line.AddDrive(1);
  d.faults.silent = true;
  EXPECT_EQ(w.Send("#1\r"), "");
  d.faults.silent = false;
  EXPECT_EQ(Show(w.Send("#1\r")), Show("#1\r\nok0\n\r"));
}

TEST(FaultEffects, SilentDriveLeavesTheEchoToAnother) {
  // Unplugged from the line: the next drive at the rate echoes the characters.
  Wire w;
  sim::Drive& one = w.line.AddDrive(1);
  w.line.AddDrive(5);
  one.faults.silent = true;
  EXPECT_EQ(w.Send("#"), "#");
  EXPECT_EQ(w.Send("#1\r"), "#1");
}

TEST(UnsolicitedMessage, GoesOutAsCrTextLfOnceTheLineIsQuiet) {
  Wire w;
  sim::Drive& d = w.line.AddDrive(1);
  w.Send("#1\r");
  int64_t replyEnd = w.now;
  d.SendMessage("Endschalter");
  // Quiet means nothing on the line for 5 ms after the reply's last character.
  EXPECT_EQ(w.line.NextEventUs(), replyEnd + sim::kQuietLineUs);
  EXPECT_EQ(w.WaitUntil(replyEnd + sim::kQuietLineUs - 1), "");
  size_t first = w.got.size();
  EXPECT_EQ(Show(w.Wait(100000)), Show("\rEndschalter\n"));
  EXPECT_EQ(w.got[first].atUs, replyEnd + sim::kQuietLineUs + sim::CharTimeUs(9600));
  // On a line quiet for long a message goes out at once.
  w.Wait(50000);
  d.SendMessage("Halt");
  EXPECT_EQ(w.line.NextEventUs(), w.now);
  EXPECT_EQ(Show(w.Wait(0)), Show("\rHalt\n"));
}

TEST(UnsolicitedMessage, WaitsWhileTheToolSendsCommandsBackToBack) {
  Wire w;
  sim::Drive& d = w.line.AddDrive(1);
  w.Send("#P4");
  d.SendMessage("Halt");
  EXPECT_EQ(w.Wait(0), "");
  EXPECT_EQ(Show(w.Send("1?\r")), Show("1?\r\nP41=1000.0000\n\r"));
  // The tool goes on with its next commands at once: each is echoed and answered whole.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Show(w.Send("#P42?\r")), Show("#P42?\r\nP42=1000.000\n\r"));
  int64_t replyEnd = w.now;
  EXPECT_EQ(w.WaitUntil(replyEnd + sim::kQuietLineUs - 1), "");
  EXPECT_EQ(Show(w.Wait(100000)), Show("\rHalt\n"));
}

TEST(UnsolicitedMessage, DueWhileAByteOfTheToolComesInItWaitsForTheCommand) {
  // The drive's clock has not been advanced since the message fell due: the tool's "#" that
  // comes in now was already on the line, so the message must not go out in front of its echo.
  Wire w;
  sim::Drive& d = w.line.AddDrive(1);
  w.Wait(50000);
  d.SendMessage("Halt");
  EXPECT_EQ(Show(w.Send("#1\r")), Show("#1\r\nok0\n\r"));
  EXPECT_EQ(Show(w.Wait(100000)), Show("\rHalt\n"));
}

TEST(UnsolicitedMessage, StartsEarlyInAPauseOrAfterALongSilence) {
  // The tool listens 20 ms after its last reply and then talks again. A message due early in
  // the pause goes out in it; one due later waits for the next pause, or for a silence of
  // 50 ms when the tool says nothing more.
  constexpr int64_t kMs = 1000;
  struct Row {
    int64_t dueMs;        // after the reply's last character
    bool toolTalksAt20;   // the tool's next command "#1" at 20 ms
    std::string bytes;    // what the tool gets after the first reply
    bool inNextPause;     // the message starts in the pause after the second reply
    int64_t startMs;      // its CR leaves this long after the reply before that pause
  };
  const std::string kAck = "#1\r\nok0\n\r";
  for (const Row& r : {Row{0, true, "\rHalt\n" + kAck, false, 5}, Row{6, true, "\rHalt\n" + kAck, false, 6},
                       Row{8, true, "\rHalt\n" + kAck, false, 8}, Row{9, true, kAck + "\rHalt\n", true, 5},
                       Row{15, true, kAck + "\rHalt\n", true, 5}, Row{9, false, "\rHalt\n", false, 50},
                       Row{60, false, "\rHalt\n", false, 60}}) {
    SCOPED_TRACE("due at " + std::to_string(r.dueMs) + " ms" + (r.toolTalksAt20 ? ", tool talks at 20 ms" : ""));
    Wire w;
    sim::Drive& d = w.line.AddDrive(1);
    w.Send("#1\r");
    int64_t replyEnd = w.now;
    size_t first = w.got.size();
    w.WaitUntil(replyEnd + r.dueMs * kMs);
    d.SendMessage("Halt");
    if (r.toolTalksAt20) {
      w.WaitUntil(replyEnd + 20 * kMs);
      w.Send("#1\r");
      if (r.inNextPause) replyEnd = w.now;
    }
    w.Wait(200 * kMs);
    EXPECT_EQ(Show(w.Bytes(first)), Show(r.bytes));
    size_t cr = first;
    while (cr + 1 < w.got.size() && w.got[cr + 1].byte != 'H') ++cr;
    ASSERT_LT(cr + 1, w.got.size());
    EXPECT_EQ(w.got[cr].atUs, replyEnd + r.startMs * kMs + sim::CharTimeUs(9600));
  }
}

TEST(UnsolicitedMessage, HalfSentCommandHoldsItOnlyForAWhile) {
  Wire w;
  sim::Drive& d = w.line.AddDrive(1);
  w.Send("#P4");
  d.SendMessage("Halt");
  EXPECT_EQ(w.Wait(50000), "");
  EXPECT_EQ(Show(w.Wait(100000)), Show("\rHalt\n"));
}

}  // namespace
