// vexa's command line as ParseArguments reads it: the spellings it takes, the ones it refuses and
// the exact line it prints for each, so that a change to the parsing shows every difference.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cli/cli_options.h"

namespace {

// How a refusal is printed: with " (try --help)", with the short command list after it, or the
// message alone.
enum class Form { kNone, kOption, kUsage, kPlain };

// One command line and what it must give. The same struct serves lines that are taken and lines
// that are refused: a taken one has Form::kNone, an empty message and its fields filled in, a
// refused one has a message and leaves the fields out.
struct LineCase {
  std::vector<std::string> args;  // after the program name
  // In these rows -1 stands for a line that was taken, so the caller goes on with the options; 2
  // goes with a refusal that has already been printed.
  int code;                       // what ParseArguments returns
  Form form;
  std::string message;            // the refusal, without "vexa: "
  // Compared for taken lines only. A refused row can stop after its message, because whatever the
  // options held when the parsing gave up is not looked at.
  std::string fields = {};        // the options that differ from the defaults (see Changed)
};

// GoogleTest finds this by the argument's type and prints a failing row with it, so it must stay
// in the namespace of LineCase. The quotes make blanks and empty arguments visible: the row with "
// 1" prints as vexa '--address' ' 1' 'scan'.
void PrintTo(const LineCase& c, std::ostream* os) {
  *os << "vexa";
  for (const std::string& a : c.args) *os << " '" << a << "'";
}

// The fields of Options that differ from a default Options, as "name=value" in a fixed order.
std::string Changed(const cli::Options& o) {
  // Values are compared with a fresh Options, so a row names no default. An option given with its
  // default value leaves no mark either: "--wait-lock 0 scan" comes out as "words=scan" alone.
  const cli::Options d;
  std::string out;
  // Appends one item, with a blank before it unless it is the first. The order of the calls below
  // is the order a row must write its fields in, whatever the order on the command line: "--jobs
  // 1000 --params p.txt" is expected as "params=p.txt jobs=1000". Moving a call breaks the rows
  // that hold both items.
  auto add = [&](bool differs, const std::string& item) {
    if (!differs) return;
    if (!out.empty()) out += ' ';
    out += item;
  };
  add(o.com1 != d.com1, "com1=" + o.com1);
  add(o.com2 != d.com2, "com2=" + o.com2);
  // The flags are shown when they are set, without a look at the default. That holds as long as
  // they start out false; one that started true would turn up in the fields of every taken row.
  add(o.com1Given, "com1Given");
  add(o.com2Given, "com2Given");
  add(o.sim, "sim");
  add(o.localEcho, "localEcho");
  add(o.listPorts, "listPorts");
  add(o.trace != d.trace, "trace=" + o.trace);
  add(o.english, "english");
  add(o.port != d.port, "port=" + std::to_string(o.port));
  add(o.baud != d.baud, "baud=" + std::to_string(o.baud));
  add(o.address != d.address, "address=" + std::to_string(o.address));
  add(o.json, "json");
  add(o.quiet, "quiet");
  add(o.eeprom, "eeprom");
  add(o.partial, "partial");
  add(o.all, "all");
  add(o.noConfig, "noConfig");
  add(o.verify, "verify");
  add(o.dryRun, "dryRun");
  add(o.waitLock != d.waitLock, "waitLock=" + std::to_string(o.waitLock));
  add(o.batchParams != d.batchParams, "params=" + o.batchParams);
  add(o.batchProgram != d.batchProgram, "program=" + o.batchProgram);
  add(o.batchReport != d.batchReport, "report=" + o.batchReport);
  add(o.jobs != d.jobs, "jobs=" + std::to_string(o.jobs));
  // The record options are measured against zero and empty, not against the defaults in d. Both
  // times are in milliseconds, so "--duration 0.5" shows as "duration=500".
  const cli::RecordOptions& r = o.record;
  add(r.given, "record");
  add(r.intervalMs != 0, "interval=" + std::to_string(r.intervalMs));
  add(r.durationMs != 0, "duration=" + std::to_string(r.durationMs));
  add(r.untilInPosition, "untilInPosition");
  add(!r.start.empty(), "start=" + r.start);
  // Shown by its own flag and not by its text, unlike start and svg, so an empty name that was
  // accepted would still appear, as "csv=".
  add(r.csvGiven, "csv=" + r.csv);
  add(!r.svg.empty(), "svg=" + r.svg);
  // The words are joined by commas and come last: "get --quiet P41" ends in "words=get,P41". A
  // word with a comma in it would read as two, so rows should avoid one.
  std::string words;
  for (const std::string& w : o.words) words += (words.empty() ? "" : ",") + w;
  add(!o.words.empty(), "words=" + words);
  return out;
}

// All that one call of ParseArguments leaves behind: its return value, what it printed on each
// stream, and the options as far as they were filled.
struct Parsed {
  int code;
  std::string out, err;
  cli::Options options;
};

// Calls ParseArguments as main would, with both output streams captured. Each call starts from
// fresh options, so no row sees what an earlier one set.
Parsed Parse(const std::vector<std::string>& args) {
  // Takes the place of argv[0], the program name, so that the row's own arguments begin at index
  // 1.
  std::vector<std::string> line = {"vexa"};
  line.insert(line.end(), args.begin(), args.end());
  // These pointers lead into the strings of line. Line must therefore be complete before the loop
  // and stay unchanged until the parsing is over; adding a string later could move them all.
  std::vector<char*> argv;
  for (std::string& a : line) argv.push_back(a.data());
  // The null pointer that ends argv in a real program. It is not counted: argc is taken from line,
  // which has one entry fewer than argv.
  argv.push_back(nullptr);
  Parsed p;
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  p.code = cli::ParseArguments(static_cast<int>(line.size()), argv.data(), p.options);
  // Hands what is still in the C library's buffer to the captured stream before the capture is
  // read and ended.
  std::fflush(stdout);
  // Both captures have to be ended here, since GoogleTest aborts when a stream that is still
  // captured is captured again, which the next call would do.
  p.err = ::testing::internal::GetCapturedStderr();
  p.out = ::testing::internal::GetCapturedStdout();
  return p;
}

// Fixture of the table tests. Both tables below, Numbers and Spellings, run through the single
// test body of this class, one test for each row.
class CommandLine : public ::testing::TestWithParam<LineCase> {
 protected:
  void SetUp() override {
    // The language variable is read when --lang is not given; these rows expect it unset.
    const char* lang = std::getenv("VEXA_LANG");
    // A variable that is set but empty counts as unset. A skip in SetUp also keeps the test body
    // from running, so the row is reported as skipped and not as failed.
    if (lang && *lang) GTEST_SKIP() << "VEXA_LANG is set in this environment";
  }
};

TEST_P(CommandLine, TakesOrRefusesExactly) {
  const LineCase& c = GetParam();
  const Parsed p = Parse(c.args);
  EXPECT_EQ(p.code, c.code);
  // Holds for taken and refused lines alike: neither writes to stdout, refusals go to stderr.
  EXPECT_EQ(p.out, "");
  switch (c.form) {
    // A line that is taken prints nothing and leaves no message. The fields must match as a whole,
    // so an option set by mistake fails the row just as a missing one does.
    case Form::kNone:
      EXPECT_EQ(p.err, "");
      EXPECT_EQ(Changed(p.options), c.fields);
      EXPECT_EQ(p.options.usageMessage, "");
      return;
    case Form::kOption:
      EXPECT_EQ(p.err, "vexa: " + c.message + " (try --help)\n");
      break;
    case Form::kPlain:
      EXPECT_EQ(p.err, "vexa: " + c.message + "\n");
      break;
    // Here the message is a line of its own, compared in full, and of the command list after it
    // only the first 27 characters, the length of the expected text. Without a line end in the
    // output, find gives npos and npos + 1 is 0: the first substr is then empty and the check
    // fails without an exception.
    case Form::kUsage:
      EXPECT_EQ(p.err.substr(0, p.err.find('\n') + 1), "vexa: " + c.message + "\n");
      EXPECT_EQ(p.err.substr(p.err.find('\n') + 1, 27), "usage: vexa [OPTIONS] scan ") << p.err;
      break;
  }
  // Reached by refusals only. The options keep the bare message, without "vexa: " and without the
  // tail that the form adds, so one text in the row serves for both checks.
  EXPECT_EQ(p.options.usageMessage, c.message);
}

// Messages that several rows expect word for word. A change of wording or of a limit in the parser
// has to be followed here once, not in each row.
const char kAddress[] = "option --address needs a drive address from 0 to 255";
const char kBaud[] = "option --baud needs 1200, 2400, 4800, 9600, 19200 or 38400";
const char kPort[] = "option --port needs 1 or 2";
const char kWaitLock[] = "option --wait-lock needs seconds, 0 to 86400";
const char kJobs[] = "option --jobs needs a number from 1 to 1000";
const char kInterval[] = "option --interval needs whole milliseconds from 1 to 3600000";
const char kDuration[] = "option --duration needs seconds above 0 (at most 86400, to the millisecond)";
const char kWithCommand[] =
    "--port, --baud, --address, --no-config, --json, --quiet, --eeprom, --partial, --all, --verify, --dry-run, "
    "--wait-lock, the batch and the record options go with a command";

// Limits of the numeric options, each tried on both sides where it can be. 18446744073709561216 is
// 2^64 + 9600: a 64-bit sum that wrapped would take it for the valid rate 9600. The tests are
// named by position, as GoogleTest allows only letters, digits and underscores in a name; a row
// put in the middle renames those after it.
INSTANTIATE_TEST_SUITE_P(
    Numbers, CommandLine,
    ::testing::Values(
        // Leading zeros are digits like any other, up to six characters in all.
        LineCase{{"--address", "007", "get", "P41"}, -1, Form::kNone, "", "address=7 words=get,P41"},
        LineCase{{"--address=000255", "scan"}, -1, Form::kNone, "", "address=255 words=scan"},
        LineCase{{"--address", "0000255", "scan"}, 2, Form::kOption, kAddress},
        LineCase{{"--address", "0", "scan"}, -1, Form::kNone, "", "address=0 words=scan"},
        LineCase{{"--address", "256", "scan"}, 2, Form::kOption, kAddress},
        LineCase{{"--address", "-1", "scan"}, 2, Form::kOption, kAddress},
        LineCase{{"--address", "+1", "scan"}, 2, Form::kOption, kAddress},
        LineCase{{"--address", " 1", "scan"}, 2, Form::kOption, kAddress},
        LineCase{{"--address", "1 ", "scan"}, 2, Form::kOption, kAddress},
        LineCase{{"--address", "0x10", "scan"}, 2, Form::kOption, kAddress},
        LineCase{{"--address", "", "scan"}, 2, Form::kOption, kAddress},
        LineCase{{"--address=", "scan"}, 2, Form::kOption, kAddress},
        LineCase{{"scan", "--address"}, 2, Form::kOption, kAddress},
        LineCase{{"--address", "1", "--address", "2", "scan"}, -1, Form::kNone, "", "address=2 words=scan"},
        LineCase{{"--baud", "09600", "scan"}, -1, Form::kNone, "", "baud=9600 words=scan"},
        LineCase{{"--baud=038400", "scan"}, -1, Form::kNone, "", "baud=38400 words=scan"},
        LineCase{{"--baud", "0038400", "scan"}, 2, Form::kOption, kBaud},
        LineCase{{"--baud", "9601", "scan"}, 2, Form::kOption, kBaud},
        LineCase{{"--baud", "0", "scan"}, 2, Form::kOption, kBaud},
        LineCase{{"--baud", "99999999999999999999", "scan"}, 2, Form::kOption, kBaud},
        LineCase{{"--baud", "18446744073709561216", "scan"}, 2, Form::kOption, kBaud},
        LineCase{{"--port", "01", "scan"}, -1, Form::kNone, "", "port=1 words=scan"},
        LineCase{{"--port", "2", "scan"}, -1, Form::kNone, "", "port=2 words=scan"},
        LineCase{{"--port", "0", "scan"}, 2, Form::kOption, kPort},
        LineCase{{"--port", "3", "scan"}, 2, Form::kOption, kPort},
        LineCase{{"--wait-lock", "86400", "scan"}, -1, Form::kNone, "", "waitLock=86400 words=scan"},
        LineCase{{"--wait-lock", "0", "scan"}, -1, Form::kNone, "", "words=scan"},
        LineCase{{"--wait-lock", "86401", "scan"}, 2, Form::kOption, kWaitLock},
        LineCase{{"--wait-lock", "-0", "scan"}, 2, Form::kOption, kWaitLock},
        LineCase{{"--jobs", "1000", "--params", "p.txt", "batch", "s"}, -1, Form::kNone, "",
                 "params=p.txt jobs=1000 words=batch,s"},
        LineCase{{"--jobs", "0", "batch", "s"}, 2, Form::kOption, kJobs},
        LineCase{{"--jobs", "1001", "batch", "s"}, 2, Form::kOption, kJobs},
        // The recorder's numbers: whole milliseconds of up to eight characters, seconds with a
        // fraction down to the millisecond.
        LineCase{{"--interval", "03600000", "record", "P51"}, -1, Form::kNone, "",
                 "record interval=3600000 words=record,P51"},
        LineCase{{"--interval", "003600000", "record", "P51"}, 2, Form::kOption, kInterval},
        LineCase{{"--interval", "0", "record", "P51"}, 2, Form::kOption, kInterval},
        LineCase{{"--interval", "-5", "record", "P51"}, 2, Form::kOption, kInterval},
        LineCase{{"--interval=", "record", "P51"}, 2, Form::kOption, "option --interval needs a value"},
        LineCase{{"record", "P51", "--interval"}, 2, Form::kOption, "option --interval needs a value"},
        LineCase{{"--duration", "0.5", "record", "P51"}, -1, Form::kNone, "", "record duration=500 words=record,P51"},
        LineCase{{"--duration", "86400", "record", "P51"}, -1, Form::kNone, "",
                 "record duration=86400000 words=record,P51"},
        LineCase{{"--duration", "86400.001", "record", "P51"}, 2, Form::kOption, kDuration},
        LineCase{{"--duration", "0.0005", "record", "P51"}, 2, Form::kOption, kDuration},
        LineCase{{"--duration", "0", "record", "P51"}, 2, Form::kOption, kDuration},
        LineCase{{"--duration", ".", "record", "P51"}, 2, Form::kOption, kDuration},
        // 4294968 s are 2^32 + 704 ms: a 32-bit sum would wrap into the range.
        LineCase{{"--duration", "4294968", "record", "P51"}, 2, Form::kOption, kDuration},
        LineCase{{"--duration", "999999999.999", "record", "P51"}, 2, Form::kOption, kDuration}),
    [](const ::testing::TestParamInfo<LineCase>& row) { return "row" + std::to_string(row.index); });

// How options, values and words may be written. The form is part of what is expected: a bad option
// gets the hint to --help, a bad device address or a clash over COM1 the message alone, a wrong
// command word the command list. An option given twice keeps its last value, so "--lang=en --lang
// de" ends at the default and shows no field.
INSTANTIATE_TEST_SUITE_P(
    Spellings, CommandLine,
    ::testing::Values(
        // A flag takes no "=value": it is then no option vexa knows, named as it was written.
        LineCase{{"--sim=1"}, 2, Form::kOption, "unknown option '--sim=1'"},
        LineCase{{"--json=yes", "scan"}, 2, Form::kOption, "unknown option '--json=yes'"},
        LineCase{{"--until-in-position=1", "record", "P336"}, 2, Form::kOption,
                 "option --until-in-position takes no value"},
        LineCase{{"--until-in-position", "record", "P336"}, -1, Form::kNone, "",
                 "record untilInPosition words=record,P336"},
        LineCase{{"--frob"}, 2, Form::kOption, "unknown option '--frob'"},
        LineCase{{"--frob=1"}, 2, Form::kOption, "unknown option '--frob=1'"},
        LineCase{{"-x"}, 2, Form::kOption, "unknown option '-x'"},
        LineCase{{"-h=1"}, 2, Form::kOption, "unknown option '-h=1'"},
        LineCase{{"--SIM"}, 2, Form::kOption, "unknown option '--SIM'"},
        // A value in the next argument is taken whatever it looks like.
        LineCase{{"--trace", "--sim"}, -1, Form::kNone, "", "trace=--sim"},
        LineCase{{"--trace=a=b"}, -1, Form::kNone, "", "trace=a=b"},
        LineCase{{"--trace="}, 2, Form::kOption, "option --trace needs a file"},
        LineCase{{"--trace"}, 2, Form::kOption, "option --trace needs a file"},
        LineCase{{"--params", "", "batch", "s"}, 2, Form::kOption, "option --params needs a file"},
        LineCase{{"--report"}, 2, Form::kOption, "option --report needs a file"},
        LineCase{{"--com2"}, 2, Form::kOption, "option --com2 needs a device"},
        LineCase{{"--com1", "/dev/a", "--com1", "/dev/b"}, -1, Form::kNone, "", "com1=/dev/b com1Given"},
        LineCase{{"--com2=tcp:host:00001"}, -1, Form::kNone, "", "com2=tcp:host:00001 com2Given"},
        LineCase{{"--com1", "tcp:host:0"}, 2, Form::kPlain, "--com1: 'tcp:host:0': the port must be a number from 1 to 65535"},
        LineCase{{"--com2", "rfc2217:host:065535"}, 2, Form::kPlain,
                 "--com2: 'rfc2217:host:065535': the port must be a number from 1 to 65535"},
        LineCase{{"--com1", "tcp:host:65536"}, 2, Form::kPlain,
                 "--com1: 'tcp:host:65536': the port must be a number from 1 to 65535"},
        LineCase{{"--sim", "--com1", "/dev/a"}, 2, Form::kPlain, "--sim and --com1 both name COM1; give one of them"},
        LineCase{{"--lang", "en", "--local-echo", "--list-ports"}, -1, Form::kNone, "", "localEcho listPorts english"},
        LineCase{{"--lang=en", "--lang", "de"}, -1, Form::kNone, "", ""},
        LineCase{{"--lang", "EN"}, 2, Form::kOption, "option --lang needs de or en"},
        LineCase{{"--lang="}, 2, Form::kOption, "option --lang needs de or en"},
        LineCase{{"--start", "jog", "record", "P51"}, 2, Form::kOption,
                 "option --start takes no jog: nothing would stop it (move, program or home)"},
        LineCase{{"--start", "Move", "record", "P51"}, 2, Form::kOption, "option --start needs move, program or home"},
        LineCase{{"--start=home", "--csv", "-", "--svg", "c.svg", "record", "P51"}, -1, Form::kNone, "",
                 "record start=home csv=- svg=c.svg words=record,P51"},
        LineCase{{"--svg", "-", "record", "P51"}, 2, Form::kOption,
                 "option --svg needs a file (the chart is not written to stdout)"},
        LineCase{{"--csv=", "record", "P51"}, 2, Form::kOption, "option --csv needs a value"},
        // Words and options mix; "-" is a word, "--" makes every later argument one.
        LineCase{{"get", "--quiet", "P41", "--no-config"}, -1, Form::kNone, "", "quiet noConfig words=get,P41"},
        LineCase{{"-"}, 2, Form::kUsage, "unknown command '-'"},
        LineCase{{"--", "--sim"}, 2, Form::kUsage, "unknown command '--sim'"},
        LineCase{{"get", "--", "-P41"}, 2, Form::kUsage, "'-P41' is no parameter name (e.g. P41)"},
        LineCase{{"--eeprom", "--verify", "--dry-run", "--partial", "params", "write", "f"}, -1, Form::kNone, "",
                 "eeprom partial verify dryRun words=params,write,f"},
        LineCase{{"--all", "params", "diff", "f"}, -1, Form::kNone, "", "all words=params,diff,f"},
        // Options that go with a command, and a command that takes none.
        LineCase{{"--json"}, 2, Form::kOption, kWithCommand},
        LineCase{{"--wait-lock", "3"}, 2, Form::kOption, kWithCommand},
        LineCase{{"--jobs", "3"}, 2, Form::kOption, kWithCommand},
        LineCase{{"--list-ports", "scan"}, 2, Form::kOption, "--list-ports takes no command"},
        LineCase{{"--params", "-", "batch", "s"}, 2, Form::kUsage, "batch reads its files by name, not from stdin"},
        LineCase{{"--interval", "5", "get", "P41"}, 2, Form::kUsage,
                 "--interval, --duration, --until-in-position, --start, --csv and --svg belong to 'record'"},
        // The first refusal is the one told.
        LineCase{{"--frob", "--baud", "1"}, 2, Form::kOption, "unknown option '--frob'"},
        LineCase{{"--baud", "1", "--frob"}, 2, Form::kOption, kBaud}),
    [](const ::testing::TestParamInfo<LineCase>& row) { return "row" + std::to_string(row.index); });

// --help and --version end the parsing where they stand, with or without "=value"; what came
// before them is still checked.
TEST(CommandLineHelp, HelpAndVersionWhereTheyStand) {
  // Apart from the table above because these lines may write to stdout, which the table test
  // forbids. "--baud --help" is refused over the rate: --help stands where the value belongs and
  // is taken as one.
  struct Case {
    std::vector<std::string> args;
    int code;
    // Only the beginning is given, so the rows need no change when the help text or the version
    // does.
    const char* outStart;
    const char* err;
  } cases[] = {
      {{"--help"}, 0, "Usage: vexa [OPTIONS] ", ""},
      {{"-h", "--frob"}, 0, "Usage: vexa [OPTIONS] ", ""},
      {{"--help=x"}, 0, "Usage: vexa [OPTIONS] ", ""},
      {{"get", "--help"}, 0, "Usage: vexa [OPTIONS] ", ""},
      {{"--", "--help"}, 2, "", "vexa: unknown command '--help'\n"},
      {{"--version", "--frob"}, 0, "vexa ", ""},
      {{"--version=2"}, 0, "vexa ", ""},
      {{"--frob", "--help"}, 2, "", "vexa: unknown option '--frob' (try --help)\n"},
      {{"--baud", "--help"}, 2, "", "vexa: option --baud needs 1200, 2400, 4800, 9600, 19200 or 38400 (try --help)\n"},
  };
  for (const Case& c : cases) {
    const Parsed p = Parse(c.args);
    // Adds the first one or two arguments to a failure message, to tell the rows apart. A row
    // needs at least one argument, since front() of an empty vector is undefined.
    SCOPED_TRACE(c.args.front() + (c.args.size() > 1 ? " " + c.args[1] : ""));
    EXPECT_EQ(p.code, c.code);
    // Cuts the output to the length expected. Output shorter than that makes substr return less,
    // and the comparison fails.
    EXPECT_EQ(p.out.substr(0, std::string(c.outStart).size()), c.outStart);
    EXPECT_EQ(p.err.substr(0, std::string(c.err).size()), c.err);
    // An empty err matches any stderr in the comparison above, as it cuts the text to nothing. For
    // the lines that succeed, stderr is therefore checked here as a whole.
    if (c.code == 0) {
      EXPECT_EQ(p.err, "");
      EXPECT_EQ(p.out.find("(try --help)"), std::string::npos);
    }
  }
  // The one comparison of the entire help text: --help prints exactly what Usage() returns, with
  // nothing before or after it.
  EXPECT_EQ(Parse({"--help"}).out, cli::Usage());
}

}  // namespace
