// What a production line must be able to trust: a command is done only on the drive's "ok", a
// parameter file is read by name, the device named on the command line is the one used, a
// compare compares values, and every exit has its code and, with --json, its document.
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "cli_fixture.h"
#include "params/catalogue.h"
#include "params/param_file_format.h"
#include "sim/control.h"

namespace {

using clitest::Child;
using clitest::CliTest;
using clitest::Result;
using clitest::Stdout;

// A whole parameter file of the catalogue's defaults, with some values of its own.
std::string WholeFile(const std::vector<std::pair<std::string, std::string>>& values = {}) {
  params::CatalogueState cat;  // the defaults' names and values
  params::FillCatalogueDefaults(cat);
  std::string text;
  for (int index : params::FileOrder()) {
    const std::string& name = cat.ParameterCatalogue[index].Number;
    std::string value = cat.ParameterCatalogue[index].Value;
    for (const auto& [n, v] : values)
      if (n == name) value = v;
    text += name + "=" + value + "\r\n";
  }
  return text;
}

size_t Count(const std::vector<std::string>& c, const std::string& command) {
  return static_cast<size_t>(std::count(c.begin(), c.end(), command));
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class Faults : public CliTest {
 protected:
  // A control command of vexa-sim, as a trainer or a script gives it.
  void Control(const std::string& line) {
    std::string answer;
    pty_.WithLine([&](sim::Line& l) {
      unsigned baud = kBaud;
      answer = sim::control::Run(line, l, baud);
    });
    ASSERT_EQ(answer, "ok\n") << line;
  }
  std::string Heard() {
    std::string heard;
    pty_.WithLine([&](sim::Line& l) { heard = l.Received(); });
    return heard;
  }
  void Forget() {
    pty_.WithLine([](sim::Line& l) { l.ClearReceived(); });
  }
};

// --- a drive in program mode ---

// Every value would be answered "pgm" and stored as a program line: the write stops at the
// first, nothing more goes out (above all no EEPROM save), and the user learns why.
TEST_F(Faults, WriteToADriveInProgramModeStopsAtOnce) {
  dir_.Write("all.par", WholeFile({{"P41", "1500"}}));
  Control("set P0=2");
  Forget();
  Result r = Vexa({"--json", "params", "write", "all.par", "--eeprom"});
  EXPECT_EQ(r.exit, 1) << r.err;
  EXPECT_TRUE(Has(r.err, "answered \"pgm\" to \"#P41=1500\"")) << r.err;
  EXPECT_TRUE(Has(r.err, "program mode")) << r.err;
  EXPECT_TRUE(Has(r.err, "P0=0")) << "how to leave it: " << r.err;
  EXPECT_EQ(Commands(), (std::vector<std::string>{"#1", "#P41=1500"}));
  EXPECT_TRUE(Has(r.out, "{\"ok\": false, \"error\": {\"kind\": \"program_mode\"")) << r.out;
  EXPECT_TRUE(Has(r.out, "\"parameter\": \"P41\"")) << r.out;
  EXPECT_TRUE(Has(r.out, "\"written\": {}, \"count\": 0, \"of\": 64, \"eeprom\": false")) << r.out;
  std::vector<std::string> program;
  WithDrive([&](sim::Drive& d) { program = d.Program(); });
  EXPECT_LE(program.size(), 1u) << "at most the one line it could not help";
}

TEST_F(Faults, SetOnADriveInProgramModeIsRefused) {
  Control("set P0=2");
  Result r = Vexa({"set", "P41=5", "P42=6"});
  EXPECT_EQ(r.exit, 1);
  EXPECT_TRUE(Has(r.err, "program mode")) << r.err;
  EXPECT_EQ(Count(Commands(), "#P42=6"), 0u) << "stopped at the first";
  EXPECT_EQ(r.out, "");
}

// An upload from a drive left in program mode with 96 lines of an earlier, broken upload: the
// drive ends up holding exactly the file's lines and out of program mode.
TEST_F(Faults, UploadFromProgramModeLeavesExactlyTheFilesLines) {
  Control("set P0=2");
  std::vector<std::string> old(96, "#p1031=0");
  WithDrive([&](sim::Drive& d) { d.SetProgram(old); });
  dir_.Write("three.prg", "#p1031=1\r\n#D=100\r\n#p1031=0\r\n");
  Result r = Vexa({"program", "upload", "three.prg"});
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.out, "3\n");
  WithDrive([](sim::Drive& d) {
    EXPECT_EQ(d.Program(), (std::vector<std::string>{"#p1031=1", "#D=100", "#p1031=0"}));
    EXPECT_FALSE(d.ProgramMode());
  });
}

// A line answered "ok" was carried out, not stored: the upload fails and says which, and the
// drive is still taken out of program mode.
TEST_F(Faults, UploadLineCarriedOutInsteadOfStoredFails) {
  dir_.Write("three.prg", "#p1031=1\r\n#D=100\r\n#p1031=0\r\n");
  WithDrive([](sim::Drive& d) {
    d.faults.closingReply = "\nok0\n\r";
    d.faults.faultSkip = 4;  // "#1", "#p0=0", "#p0=2", the first line
    d.faults.faultTimes = 1;
  });
  Result r = Vexa({"--json", "program", "upload", "three.prg"});
  EXPECT_EQ(r.exit, 1) << r.err;
  EXPECT_TRUE(Has(r.err, "carried out line 2")) << r.err;
  EXPECT_TRUE(Has(r.err, "1 of 3 lines stored")) << r.err;
  EXPECT_TRUE(Has(r.out, "\"stopped_at\": \"line 2\"")) << r.out;
  std::vector<std::string> c = Commands();
  ASSERT_FALSE(c.empty());
  EXPECT_EQ(c.back(), "#p0=0");
  EXPECT_EQ(Count(c, "#p1031=0"), 0u) << "nothing after the failed line";
}

// --- parameter files by name ---

struct FileCase {
  const char* name;
  std::string file;
  std::vector<std::string> extra;  // options after the file
  std::string message;             // a part of stderr
  int line;                        // the line the JSON document names (0: none)
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

class BadParameterFile : public Faults, public testing::WithParamInterface<FileCase> {};

// Refused before anything is sent, whatever --quiet says; the line named.
TEST_P(BadParameterFile, IsRefusedWithNothingSent) {
  const FileCase& c = GetParam();
  dir_.Write("p.par", c.file);
  std::vector<std::string> args = {"--quiet", "--json", "params", "write", "p.par", "--eeprom"};
  args.insert(args.end(), c.extra.begin(), c.extra.end());
  Result r = Vexa(args);
  EXPECT_EQ(r.exit, 2) << r.err;
  EXPECT_TRUE(Has(r.err, c.message)) << r.err;
  EXPECT_EQ(Heard(), "") << "the drive heard something";
  EXPECT_TRUE(Has(r.out, "{\"ok\": false, \"error\": {\"kind\": \"bad_file\"")) << r.out;
  if (c.line) EXPECT_TRUE(Has(r.out, "\"line\": " + std::to_string(c.line))) << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadParameterFile,
    testing::Values(
        FileCase{"short_file", "P91=555\r\n", {}, "p.par: 63 of the 64 parameters are missing (P41, P42, P44,", 0},
        FileCase{"comment_on_top", "; approved set\r\n" + WholeFile(), {}, "p.par: line 1: a line without \"=\"", 1},
        FileCase{"name_twice", "P41=1\r\n" + WholeFile(), {}, "p.par: line 2: P41 a second time", 2},
        FileCase{"no_such_parameter", WholeFile() + "P999=1\r\n", {}, "p.par: line 65: \"P999\" is no parameter of the file", 65},
        FileCase{"not_file_borne", "P0=2\r\n" + WholeFile(), {}, "line 1: \"P0\" is no parameter of the file", 1},
        FileCase{"hash_in_value", WholeFile({{"P41", "1#s"}}), {}, "p.par: line 1: P41: a \"#\" in the value", 1},
        FileCase{"blank_in_value", WholeFile({{"P42", "1 2"}}), {}, "line 2: P42: a blank in the value", 2},
        FileCase{"control_in_value", WholeFile({{"P44", "1\x01"}}), {}, "line 3: P44: a control character", 3},
        FileCase{"value_too_long", WholeFile({{"P41", "1234567890123456"}}), {}, "line 1: P41: a value of more than 15", 1},
        FileCase{"partial_still_checks_values", "P91=5#\r\n", {"--partial"}, "line 1: P91: a \"#\"", 1}),
    [](const testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

// A file of one line sets that parameter and no other, and only with
// --partial.
TEST_F(Faults, PartialFileSendsOnlyTheNamedParameters) {
  dir_.Write("p.par", "P91=555\r\n");
  Result r = Vexa({"params", "write", "p.par", "--partial"});
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.out, "P91=555\n");
  EXPECT_EQ(r.err, "vexa: drive 1 (COM1 " + pty_.DevicePath() + ", 38400 baud): 1 parameter written\n")
      << "the confirmation names the drive and the link";
  EXPECT_EQ(Commands(), (std::vector<std::string>{"#1", "#P91=555"}));
  WithDrive([](sim::Drive& d) {
    EXPECT_EQ(d.Value("P41"), "1000.0000");
    EXPECT_EQ(d.Value("P91"), "555.0000");
  });
}

// Order does not matter: P42 before P41 gives each its own value.
TEST_F(Faults, LinesInAnyOrderReachTheirParameters) {
  std::string file = WholeFile({{"P41", "1111"}, {"P42", "2222"}});
  const size_t p42 = file.find("P42=");
  const std::string line2 = file.substr(p42, file.find("\r\n", p42) + 2 - p42);
  file.erase(p42, line2.size());
  file.insert(0, line2);
  dir_.Write("swapped.par", file);
  Result r = Vexa({"--quiet", "params", "write", "swapped.par"});
  EXPECT_EQ(r.exit, 0) << r.err;
  WithDrive([](sim::Drive& d) {
    EXPECT_EQ(d.Value("P41"), "1111.0000");
    EXPECT_EQ(d.Value("P42"), "2222.000");
  });
}

// --- the device named on the command line ---

// VEXA.CFG says COM2; a command given only --com1 still goes to COM1, and the document says so.
TEST_F(Faults, TheDeviceGivenIsTheOneUsed) {
  dir_.Write("VEXA.CFG", "[auto search limit address]\r\n10\r\n\r\n[Interface Parameter]\r\n$2F8\r\n9600\r\n1\r\n5\r\n");
  const std::string none = dir_.Path() + "/no-such-tty";
  Result com1 = VexaRaw({"--com1", pty_.DevicePath(), "--baud", "38400", "--address", "1", "--json", "set", "P1029=1"});
  EXPECT_EQ(com1.exit, 0) << com1.err;
  EXPECT_TRUE(Has(com1.out, "\"device\": \"COM1 " + pty_.DevicePath() + "\", \"baud\": 38400, \"address\": 1")) << com1.out;
  WithDrive([](sim::Drive& d) { EXPECT_EQ(d.Value("P1029"), "1"); });

  // --com2 alone: COM2, whatever VEXA.CFG says.
  dir_.Write("VEXA.CFG", "[auto search limit address]\r\n10\r\n\r\n[Interface Parameter]\r\n$3F8\r\n38400\r\n1\r\n1\r\n");
  Result com2 = VexaRaw({"--com2", pty_.DevicePath(), "get", "P41"});
  EXPECT_EQ(com2.exit, 0) << com2.err;

  // Both given: VEXA.CFG's interface decides again, unless --port does.
  Result both = VexaRaw({"--com1", none, "--com2", pty_.DevicePath(), "get", "P41"});
  EXPECT_EQ(both.exit, 3);
  EXPECT_TRUE(Has(both.err, "cannot open COM1 " + none)) << both.err;
}

// --no-config: neither VEXA.CFG's drive nor its rate.
TEST_F(Faults, NoConfigReadsNoConfigurationFile) {
  dir_.Write("VEXA.CFG", "[auto search limit address]\r\n10\r\n\r\n[Interface Parameter]\r\n$3F8\r\n38400\r\n1\r\n7\r\n");
  Result r = VexaRaw({"--com1", pty_.DevicePath(), "--baud", "38400", "--no-config", "get", "P41"});
  EXPECT_EQ(r.exit, 0) << r.err;
  std::vector<std::string> c = Commands();
  ASSERT_FALSE(c.empty());
  EXPECT_EQ(c.front(), "#1") << "the default drive, not VEXA.CFG's 7";
}

// --- params diff ---

// A hand-written file compares by value: 1500 is the drive's 1500.0000; the live values (the
// position, in-position, the inputs) are left out unless --all.
TEST_F(Faults, DiffComparesNumbersAsNumbersAndLeavesOutLiveValues) {
  WithDrive([](sim::Drive& d) {
    ASSERT_TRUE(d.SetValue("P41", "1500"));
    d.SetInputs(5);
  });
  std::string file = WholeFile({{"P41", "1500"}, {"P42", "1000"}, {"P1019", "0100"}});
  dir_.Write("hand.par", file);
  Result equal = Vexa({"params", "diff", "hand.par"});
  EXPECT_EQ(equal.exit, 0) << equal.out << equal.err;
  EXPECT_EQ(equal.out, "");
  Result all = Vexa({"params", "diff", "hand.par", "--all"});
  EXPECT_EQ(all.exit, 1) << all.err;
  EXPECT_EQ(all.out, "P1300: file 0, drive 5\n");
  // A file may leave the live values out.
  std::string noLive;
  for (const std::string& line : params::SplitLines(file, 100))
    if (line.rfind("P51=", 0) != 0 && line.rfind("P336=", 0) != 0 && line.rfind("P1300=", 0) != 0) noLive += line + "\r\n";
  dir_.Write("nolive.par", noLive);
  Result lacking = Vexa({"params", "diff", "nolive.par"});
  EXPECT_EQ(lacking.exit, 0) << lacking.err;
  // A real difference is still one.
  WithDrive([](sim::Drive& d) { ASSERT_TRUE(d.SetValue("P41", "1500.5")); });
  Result different = Vexa({"params", "diff", "hand.par"});
  EXPECT_EQ(different.exit, 1);
  EXPECT_EQ(different.out, "P41: file 1500, drive 1500.5000\n");
}

// A drive that cannot be read is not "different": exit 5, and the JSON says why.
TEST_F(Faults, DiffOfADriveThatCannotBeReadHasItsOwnCode) {
  dir_.Write("all.par", WholeFile());
  WithDrive([](sim::Drive& d) { d.faults.noEcho = true, d.faults.faultSkip = 5; });
  Result r = Vexa({"--json", "params", "diff", "all.par"});
  EXPECT_EQ(r.exit, 5) << r.err;
  EXPECT_TRUE(Has(r.err, "could not all be read; nothing compared")) << r.err;
  EXPECT_TRUE(Has(r.out, "{\"ok\": false, \"error\": {\"kind\": \"no_answer\"")) << r.out;
}

// The listing's list option goes back to what it was, so a diff after a download is equal.
TEST_F(Faults, DownloadSetsTheListOptionBack) {
  WithDrive([](sim::Drive& d) {
    ASSERT_TRUE(d.SetValue("P1028", "5"));
    d.SetProgram({"#p1031=1", "#p1031=0"});
  });
  ASSERT_EQ(Vexa({"params", "read", "before.par"}).exit, 0);
  Result download = Vexa({"program", "download", "-"});
  EXPECT_EQ(download.exit, 0) << download.err;
  WithDrive([](sim::Drive& d) { EXPECT_EQ(d.Value("P1028"), "5"); });
  Result diff = Vexa({"params", "diff", "before.par"});
  EXPECT_EQ(diff.exit, 0) << diff.out;
}

// --- exit codes and documents ---

struct DocumentCase {
  const char* name;
  std::function<void(sim::Drive&)> fault;
  std::vector<std::string> args;  // after --com1 <drive> --baud 38400 --json
  int exit;
  std::string document;  // a part of stdout
};

void PrintTo(const DocumentCase& c, std::ostream* os) { *os << c.name; }

class ErrorDocument : public Faults, public testing::WithParamInterface<DocumentCase> {};

TEST_P(ErrorDocument, OneDocumentOnEveryExit) {
  const DocumentCase& c = GetParam();
  if (c.fault) WithDrive(c.fault);
  std::vector<std::string> args = {"--json"};
  args.insert(args.end(), c.args.begin(), c.args.end());
  Result r = Vexa(args);
  EXPECT_EQ(r.exit, c.exit) << r.err;
  EXPECT_TRUE(Has(r.out, c.document)) << r.out;
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << "one document: " << r.out;
  EXPECT_EQ(r.out.back(), '\n');
  EXPECT_TRUE(Has(r.out, "\"version\": \"" VEXA_VERSION "\"}")) << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ErrorDocument,
    testing::Values(
        DocumentCase{"no_answer", [](sim::Drive& d) { d.faults.silent = true; }, {"get", "P41"}, 3,
                     "{\"ok\": false, \"error\": {\"kind\": \"no_answer\", \"message\": \"drive 1 (COM1 "},
        DocumentCase{"refused_with_report",
                     [](sim::Drive& d) { d.faults.replyError = "E13", d.faults.faultSkip = 1, d.faults.faultTimes = 1; },
                     {"set", "P41=5"}, 1,
                     "\"kind\": \"refused\", \"message\": \"P41: drive 1 (COM1 "},
        DocumentCase{"report_and_parameter",
                     [](sim::Drive& d) { d.faults.replyError = "E13", d.faults.faultSkip = 1, d.faults.faultTimes = 1; },
                     {"set", "P41=5"}, 1, "\"parameter\": \"P41\", \"reply\": \"*E13\", \"stopped_at\": \"P41\"}"},
        DocumentCase{"unknown_parameter", nullptr, {"get", "P999"}, 1,
                     "\"kind\": \"refused\", \"message\": \"P999: drive 1 (COM1 "},
        DocumentCase{"unknown_parameter_reply", nullptr, {"get", "P999"}, 1, "\"parameter\": \"P999\", \"reply\": \"*E12\""},
        DocumentCase{"comm_error",
                     [](sim::Drive& d) { d.faults.wrongEcho = 'x', d.faults.faultIndex = 2, d.faults.faultSkip = 1; },
                     {"get", "P41"}, 1, "\"kind\": \"comm_error\""},
        DocumentCase{"bad_file", nullptr, {"params", "write", "missing.par"}, 2, "\"kind\": \"bad_file\""},
        DocumentCase{"usage", nullptr, {"get", "X41"}, 2,
                     "{\"ok\": false, \"error\": {\"kind\": \"usage\", \"message\": \"'X41' is no parameter name"},
        DocumentCase{"usage_value", nullptr, {"set", "P41=1#s"}, 2, "\"kind\": \"usage\""},
        DocumentCase{"done", nullptr, {"get", "P41", "P41", "p41"}, 0, "{\"ok\": true, \"P41\": \"1000.0000\", \"device\""}),
    [](const testing::TestParamInfo<DocumentCase>& info) { return std::string(info.param.name); });

// Another program holds the device: exit 4 of its own, kind "busy".
TEST_F(Faults, BusyDeviceHasItsOwnExitCode) {
  const int held = open(pty_.DevicePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
  Result r = Vexa({"--json", "get", "P41"});
  close(held);
  EXPECT_EQ(r.exit, 4) << r.err;
  EXPECT_TRUE(Has(r.err, "the device is in use")) << r.err;
  EXPECT_TRUE(Has(r.out, "\"kind\": \"busy\"")) << r.out;
}

// The device goes away in the middle of a write: kind "lost", exit 3, and how far it got.
TEST_F(Faults, LineLostDuringAWriteIsToldAsLost) {
  dir_.Write("all.par", WholeFile());
  WithDrive([](sim::Drive& d) { d.faults.byteDelayUs = 2000; });
  Child child(Args({"--json", "params", "write", "all.par"}), dir_.Path());
  ASSERT_TRUE(WaitForCommand([](const std::vector<std::string>& c) { return c.size() >= 4; }));
  pty_.Stop();
  Result r = child.Finish();
  EXPECT_EQ(r.exit, 3) << r.err;
  EXPECT_TRUE(Has(r.err, "the connection to the device was lost")) << r.err;
  EXPECT_TRUE(Has(r.out, "{\"ok\": false, \"error\": {\"kind\": \"lost\"")) << r.out;
  EXPECT_TRUE(Has(r.out, "\"written\": {\"P41\": ")) << r.out;
}

// The same parameter asked twice is one line and one key.
TEST_F(Faults, ParameterAskedTwiceGivesOneValue) {
  Result r = Vexa({"get", "P41", "p41", "P42"});
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.out, "P41=1000.0000\nP42=1000.000\n");
}

// --- output that cannot be written ---

TEST_F(Faults, StdoutThatCannotBeWrittenIsAFailure) {
  dir_.Write("two.prg", "#p1031=1\r\n#p1031=0\r\n");
  for (Stdout out : {Stdout::kFull, Stdout::kClosed}) {
    for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
             {"get", "P41"}, {"set", "P41=1200"}, {"--json", "get", "P41"}, {"program", "upload", "two.prg"}}) {
      SCOPED_TRACE(args[0] + (out == Stdout::kFull ? " > /dev/full" : " >&-"));
      Forget();
      Result r = Vexa(args, out);
      EXPECT_EQ(r.exit, 2) << r.err;
      EXPECT_TRUE(Has(r.err, "cannot write to stdout")) << r.err;
      // A closed stdout did not become the device: no value went out on the line.
      EXPECT_FALSE(Has(Heard(), "=1000.0000")) << Heard();
    }
  }
}

// The port list is output too: one that cannot be written is not reported as listed.
TEST_F(Faults, PortListThatCannotBeWrittenIsAFailure) {
  Result r = Child({"--list-ports"}, dir_.Path(), Stdout::kFull).Finish();
  EXPECT_EQ(r.exit, 1) << r.err;
  EXPECT_TRUE(Has(r.err, "cannot write the list of ports")) << r.err;
}

// --- interrupted ---

struct SignalCase {
  int signal;
  int exit;
  const char* name;
};

class InterruptedWrite : public Faults, public testing::WithParamInterface<SignalCase> {};

// The write says how far it got, on stderr and in the document, and ends with 128 + the signal.
TEST_P(InterruptedWrite, ReportsHowFarItGot) {
  const SignalCase& c = GetParam();
  dir_.Write("all.par", WholeFile());
  WithDrive([](sim::Drive& d) { d.faults.byteDelayUs = 2000; });  // a slow drive
  Child child(Args({"--json", "params", "write", "all.par"}), dir_.Path());
  ASSERT_TRUE(WaitForCommand([](const std::vector<std::string>& cmds) { return cmds.size() >= 4; }));
  child.Signal(c.signal);
  Result r = child.Finish();
  EXPECT_EQ(r.exit, c.exit) << r.err;
  EXPECT_TRUE(Has(r.err, std::string("vexa: interrupted (") + c.name + "): wrote ")) << r.err;
  EXPECT_TRUE(Has(r.err, " of 64 parameters, P")) << r.err;
  EXPECT_TRUE(Has(r.err, " in progress")) << r.err;
  EXPECT_TRUE(Has(r.out, "{\"ok\": false, \"error\": {\"kind\": \"interrupted\"")) << r.out;
  EXPECT_TRUE(Has(r.out, "\"stopped_at\": \"P")) << r.out;
  EXPECT_TRUE(Has(r.out, "\"written\": {\"P41\": ")) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedWrite,
                         testing::Values(SignalCase{SIGINT, 130, "SIGINT"}, SignalCase{SIGTERM, 143, "SIGTERM"},
                                         SignalCase{SIGHUP, 129, "SIGHUP"}),
                         [](const testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

// A run interrupted while the drive's reply is on its way, then the next run at once: the tail of
// the old reply is not taken for the new run's echo.
TEST_F(Faults, RunAfterAnInterruptedOneIsNotMisledByItsTail) {
  WithDrive([](sim::Drive& d) { d.faults.replyDelayUs = 20000, d.faults.byteDelayUs = 3000; });
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    const size_t before = Commands().size();
    Child child(Args({"get", "P41", "P42", "P44"}), dir_.Path());
    ASSERT_TRUE(WaitForCommand([before](const std::vector<std::string>& c) { return c.size() >= before + 2; }));
    child.Signal(SIGINT);
    EXPECT_EQ(child.Finish().exit, 130);
    Result next = Vexa({"get", "P41"});
    EXPECT_EQ(next.exit, 0) << next.err;
    EXPECT_EQ(next.out, "P41=1000.0000\n");
  }
}

// --- replies and connections ---

// An answer longer than any value, or one that never ends, is garbled, not missing.
TEST_F(Faults, OverlongAnswerIsACommunicationError) {
  for (const std::string& reply : {"\nP41=" + std::string(300, '7') + "\n\r", "\n" + std::string(1500, '7')}) {
    SCOPED_TRACE(reply.size());
    WithDrive([&](sim::Drive& d) {
      d.faults.closingReply = reply;
      d.faults.faultSkip = 1;
      d.faults.faultTimes = 1;
    });
    Result r = Vexa({"--json", "get", "P41"});
    EXPECT_EQ(r.exit, 1) << r.err;
    EXPECT_TRUE(Has(r.err, "communication error")) << r.err;
    EXPECT_FALSE(Has(r.err, "in time")) << r.err;
    EXPECT_TRUE(Has(r.out, "\"kind\": \"comm_error\"")) << r.out;
  }
}

// A serial server that closes the connection at once is told as that, not as "Success".
TEST_F(Faults, ConnectionClosedAtOnceSaysSo) {
  const int server = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(server, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(listen(server, 4), 0);
  socklen_t len = sizeof addr;
  ASSERT_EQ(getsockname(server, reinterpret_cast<sockaddr*>(&addr), &len), 0);
  std::atomic<bool> stop{false};
  std::thread closer([&] {
    while (!stop) {
      pollfd p{server, POLLIN, 0};
      if (poll(&p, 1, 50) > 0) close(accept(server, nullptr, nullptr));
    }
  });
  const std::string spec = "rfc2217:127.0.0.1:" + std::to_string(ntohs(addr.sin_port));
  Result r = VexaRaw({"--com1", spec, "--baud", "9600", "get", "P41"});
  stop = true;
  closer.join();
  close(server);
  EXPECT_EQ(r.exit, 3) << r.err;
  EXPECT_TRUE(Has(r.err, "the server closed the connection at once")) << r.err;
  EXPECT_FALSE(Has(r.err, "Success")) << r.err;
}

// --- the address command once ---

TEST_F(Faults, EachCommandAddressesTheDriveOnce) {
  dir_.Write("all.par", WholeFile());
  for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
           {"params", "read", "-"}, {"params", "diff", "all.par"}, {"--quiet", "params", "write", "all.par"}}) {
    SCOPED_TRACE(args[1]);
    Forget();
    Result r = Vexa(args);
    EXPECT_LE(r.exit, 1) << r.err;
    EXPECT_EQ(Count(Commands(), "#1"), 1u);
  }
}

}  // namespace
