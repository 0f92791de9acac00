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

TEST(UnsolicitedMessage, HalfSentCommandHoldsItOnlyForAWhile) {
  Wire w;
  sim::Drive& d = w.line.AddDrive(1);
  w.Send("#P4");
  d.SendMessage("Halt");
  EXPECT_EQ(w.Wait(50000), "");
  EXPECT_EQ(Show(w.Wait(100000)), Show("\rHalt\n"));
}

}  // namespace
