// What a command does when something is wrong: the drive, the device, a file or the command line.
// Every case ends with its exit code and one English message; bad files and bad arguments are
// refused before a single byte reaches the drive.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "cli_fixture.h"

namespace {

using clitest::CliTest;
using clitest::Result;

struct FailureCase {
  const char* name;
  std::function<void(sim::Drive&)> fault;  // may be empty
  std::vector<std::string> args;           // after --com1 <drive> --baud 38400
  int exit;
  std::string message;  // a part of stderr
  bool nothingSent;     // the drive heard nothing at all
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class CommandFailure : public CliTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(CommandFailure, EndsWithItsExitCodeAndMessage) {
  const FailureCase& c = GetParam();
  dir_.Write("garbage.par", std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10));
  dir_.Write("notes.par", "just some notes\r\nno parameters here\r\n");
  dir_.Write("good.par", "P41=1000.0000\r\nP42=1000.000\r\n");
  dir_.Write("text.prg", "p1031=1\r\n");
  std::filesystem::create_directory(dir_.Path() + "/folder.par");
  ASSERT_EQ(mkfifo((dir_.Path() + "/pipe.par").c_str(), 0600), 0);
  if (c.fault) WithDrive(c.fault);

  Result r = Vexa(c.args);
  EXPECT_EQ(r.exit, c.exit) << r.err;
  EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  EXPECT_EQ(r.err.rfind("vexa: ", 0), 0u) << r.err;
  if (c.nothingSent) {
    std::string heard;
    pty_.WithLine([&](sim::Line& l) { heard = l.Received(); });
    EXPECT_EQ(heard, "") << "the drive heard something";
  }
}

void Silent(sim::Drive& d) { d.faults.silent = true; }

INSTANTIATE_TEST_SUITE_P(
    Table, CommandFailure,
    testing::Values(
        // The drive.
        FailureCase{"silent_drive", Silent, {"get", "P41"}, 3,
                    "did not answer \"#1\" in time", false},
        FailureCase{"silent_drive_params_read", Silent, {"params", "read", "out.par"}, 3,
                    "drive 1 (COM1 ", false},
        FailureCase{"error_report_on_set",
                    [](sim::Drive& d) { d.faults.replyError = "E13", d.faults.faultSkip = 1, d.faults.faultTimes = 1; },
                    {"set", "P41=5"}, 1, "P41: drive 1 (COM1 ", false},
        FailureCase{"error_report_text",
                    [](sim::Drive& d) { d.faults.replyError = "E13", d.faults.faultSkip = 1, d.faults.faultTimes = 1; },
                    {"set", "P41=5"}, 1, "reported the error \"*E13\" for \"#P41=5\"", false},
        FailureCase{"wrong_echo",
                    [](sim::Drive& d) { d.faults.wrongEcho = 'x', d.faults.faultIndex = 2, d.faults.faultSkip = 1; },
                    {"get", "P41"}, 1, "communication error with drive 1", false},
        FailureCase{"unknown_parameter", nullptr, {"get", "P9999"}, 1, "P9999: drive 1", false},
        FailureCase{"address_where_no_drive_is", nullptr, {"--address", "9", "get", "P41"}, 3,
                    "drive 9 (COM1 ", false},
        // A device is no trace file: refused before anything is sent (a full disk: trace_target_test).
        FailureCase{"trace_on_a_device", nullptr, {"--trace", "/dev/full", "get", "P41"}, 2,
                    "cannot write the trace /dev/full: a device, not a file", true},
        // A trace that cannot be written stops; the command still does its job.
        FailureCase{"trace_fifo_without_reader", nullptr, {"--trace", "pipe.par", "get", "P41"}, 0,
                    "the trace pipe.par stopped: no program reads the FIFO", false},
        // Bad files: nothing reaches the drive.
        FailureCase{"binary_parameter_file", nullptr, {"params", "write", "garbage.par"}, 2, "garbage.par: not a parameter file", true},
        FailureCase{"no_parameter_lines", nullptr, {"params", "write", "notes.par"}, 2, "notes.par: not a parameter file", true},
        FailureCase{"directory_as_file", nullptr, {"params", "diff", "folder.par"}, 2, "folder.par: not a readable regular file", true},
        FailureCase{"named_pipe_as_file", nullptr, {"params", "write", "pipe.par"}, 2, "pipe.par: not a readable regular file", true},
        FailureCase{"missing_file", nullptr, {"params", "write", "none.par"}, 2, "none.par: not a readable regular file", true},
        FailureCase{"program_without_hash", nullptr, {"program", "upload", "text.prg"}, 2, "text.prg: not a program file", true},
        FailureCase{"program_is_a_pipe", nullptr, {"program", "upload", "pipe.par"}, 2, "pipe.par: not a readable program file", true},
        FailureCase{"output_in_missing_directory", nullptr, {"params", "read", "no/such/dir.par"}, 2, "cannot write no/such/dir.par", true},
        FailureCase{"output_is_a_directory", nullptr, {"program", "download", "folder.par"}, 2, "folder.par: is a directory", true},
        // Bad arguments.
        FailureCase{"unknown_command", nullptr, {"frobnicate"}, 2, "unknown command 'frobnicate'", true},
        FailureCase{"bad_name", nullptr, {"get", "X41"}, 2, "'X41' is no parameter name", true},
        FailureCase{"assignment_without_value", nullptr, {"set", "P41="}, 2, "'P41=' is no assignment", true},
        FailureCase{"assignment_without_equals", nullptr, {"set", "P41"}, 2, "'P41' is no assignment", true},
        FailureCase{"value_with_blank", nullptr, {"set", "P41=1 2"}, 2, "is no assignment", true},
        FailureCase{"write_without_file", nullptr, {"params", "write"}, 2, "params write needs one file", true},
        FailureCase{"eeprom_elsewhere", nullptr, {"params", "read", "--eeprom"}, 2, "--eeprom belongs to 'params write'", true},
        FailureCase{"bad_rate", nullptr, {"--baud", "1234", "get", "P41"}, 2, "--baud needs 1200", true},
        FailureCase{"bad_address", nullptr, {"--address", "256", "get", "P41"}, 2, "--address needs", true},
        FailureCase{"unknown_option", nullptr, {"--fast", "get", "P41"}, 2, "unknown option '--fast'", true}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// A parameter the drive does not know: its error report follows the empty answer line. It is
// told with the parameter, and taken off the line, so the next query of the same run is answered.
TEST_F(CliTest, UnknownParameterIsToldAndTheNextQueryAnswered) {
  Result r = Vexa({"get", "P9999", "P41"});
  EXPECT_EQ(r.exit, 1) << r.err;
  EXPECT_NE(r.err.find("P9999: drive 1"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("\"*E12\""), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "P41=1000.0000\n") << r.err;
}

// A device that is not there: exit 3 with the system's reason, in English.
TEST_F(CliTest, MissingDeviceEndsWithItsReason) {
  Result r = VexaRaw({"--com1", dir_.Path() + "/ttyNONE", "get", "P41"});
  EXPECT_EQ(r.exit, 3);
  EXPECT_EQ(r.err, "vexa: cannot open COM1 " + dir_.Path() + "/ttyNONE: no such device\n");
  EXPECT_EQ(r.out, "");
}

// A bad command line says what is wrong in one line and shows the usage.
TEST_F(CliTest, BadUsageGivesOneLineAndTheUsage) {
  Result r = VexaRaw({"program", "jump"});
  EXPECT_EQ(r.exit, 2);
  EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), "vexa: unknown program command 'jump'\n");
  EXPECT_NE(r.err.find("usage: vexa [OPTIONS] scan"), std::string::npos) << r.err;
}

// A drive that stops answering in the middle of a write: the write ends there and says how far
// it got; the parameters before it are in the drive.
TEST_F(CliTest, HalfFinishedParamsWriteSaysHowFarItGot) {
  ASSERT_EQ(Vexa({"params", "read", "all.par"}).exit, 0);
  pty_.WithLine([](sim::Line& l) { l.ClearReceived(); });
  std::string file = dir_.Read("all.par");
  file.replace(file.find("P41=1000.0000"), 13, "P41=1200.0000");
  dir_.Write("all.par", file);
  // The address command and eight values pass; the ninth value (P102) gets no echo.
  WithDrive([](sim::Drive& d) { d.faults.noEcho = true, d.faults.faultSkip = 9; });
  Result r = Vexa({"params", "write", "all.par", "--eeprom"});
  EXPECT_EQ(r.exit, 3);
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 8) << r.out;
  EXPECT_NE(r.err.find("did not answer \"#P102="), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("vexa: wrote 8 of 64 parameters, stopped at P102 (no answer); not stored in the EEPROM\n"),
            std::string::npos)
      << r.err;
  WithDrive([](sim::Drive& d) { EXPECT_EQ(d.Value("P41"), "1200.0000"); });
  std::vector<std::string> c = Commands();
  EXPECT_EQ(std::count(c.begin(), c.end(), "#P1004=2"), 0) << "nothing stored after a broken write";
}

}  // namespace
