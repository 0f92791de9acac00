/*
 * Turns the command line into Options and tells the caller whether to go on: -1 to go on, 0 after
 * the help or version text, 2 after an error message. ParseArguments builds a table whose actions
 * write straight into the Options, lets the platform's parser run over it, and then settles what
 * no single option can decide: the language from the environment, options that exclude each other,
 * and options without a command. CheckCommand comes last and holds the words against the options
 * given. Nothing is opened or sent here; the checks on names and values keep a malformed command
 * from getting that far.
 */
#include "cli/cli_options.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/file_io.h"
#include "platform/line_rates.h"
#include "platform/net/net_address.h"
#include "platform/option_table.h"

namespace cli {
namespace {

// Printed by --help and handed out by Usage. The rates, the address range and the command forms
// stand here as text only; OptionTable and CheckCommand enforce them, so a change there needs one
// here.
constexpr char kUsage[] =
    "Usage: vexa [OPTIONS]                  the full-screen tool (80 x 25 terminal)\n"
    "       vexa [OPTIONS] COMMAND [ARGS]   one job without the screen, for scripts\n"
    "       vexa --list-ports\n"
    "Commissioning and service tool for VEXA stepper-motor drives.\n"
    "\n"
    "Commands:\n"
    "  scan                          search the baud rates and addresses; prints \"RATE ADDR...\"\n"
    "  get P41 [P42 ...]             query parameters; prints P41=VALUE each\n"
    "  set P41=1000 [P42=5 ...]      set parameters and read them back\n"
    "  params read [FILE]            the drive's parameters as a parameter file (- = stdout)\n"
    "  params write FILE [--eeprom] [--partial] [--verify]\n"
    "                                a parameter file into the drive (--eeprom: then store;\n"
    "                                --partial: a file that names only some parameters;\n"
    "                                --verify: read it back and compare)\n"
    "  params diff FILE [--all] [--partial]\n"
    "                                compare the drive with a parameter file (--all: the live\n"
    "                                values P51, P336, P1300 too)\n"
    "  program upload FILE [--verify]  a program file into the drive (--verify: list it back)\n"
    "  program download [FILE]       the drive's program as a program file (- = stdout)\n"
    "  program start | program stop  run or stop the drive's program\n"
    "  record P51 [P336 P1300 ...]   poll values into CSV (default stdout), JSON or an SVG chart:\n"
    "      [--interval MS] [--duration S] [--until-in-position] [--start move|program|home]\n"
    "      [--csv FILE|-] [--svg FILE]; Ctrl+C ends the recording and keeps it\n"
    "  batch STATIONS [--params FILE [--eeprom]] [--program FILE] [--report FILE.jsonl] [--jobs N]\n"
    "                                each station (\"NAME DEVICE BAUD ADDRESS\" a line) gets the\n"
    "                                files, verified; lines in parallel, one bus in turn\n"
    "  FILE - reads standard input (params write, params diff, program upload).\n"
    "Exit codes: 0 done, 1 refused or different, 2 bad usage or file (nothing sent), 3 no\n"
    "drive, lost line or no device, 4 device busy, 5 the drive could not be read for a compare,\n"
    "130/143/129 interrupted (SIGINT/SIGTERM/SIGHUP).\n"
    "\n"
    "Options:\n"
    "  --com1 DEV     serial device behind COM1 (default /dev/ttyS0)\n"
    "  --com2 DEV     serial device behind COM2 (default /dev/ttyS1)\n"
    "                 DEV is a tty path, tcp:HOST:PORT (raw TCP serial server) or\n"
    "                 rfc2217:HOST:PORT (telnet serial server that takes the line settings)\n"
    "  --sim          a simulated drive on COM1 (address 1, 9600 baud) instead of a device\n"
    "  --local-echo   the adapter echoes what is sent (two-wire RS-485): drop that copy\n"
    "  --trace FILE   write every byte on the line to FILE, with time and direction\n"
    "  --lang de|en   the language of the screens (default: VEXA_LANG, else de)\n"
    "  --list-ports   list the serial ports of this machine and exit\n"
    "  --help         this text\n"
    "  --version      the version\n"
    "Options of the commands (default: VEXA.CFG in the working directory, else COM1, 9600, 1):\n"
    "  --port 1|2     the interface: COM1 or COM2 (--com1 alone means COM1, --com2 alone COM2)\n"
    "  --no-config    read no VEXA.CFG\n"
    "  --baud N       1200, 2400, 4800, 9600, 19200 or 38400\n"
    "  --address A    the drive's address, 0 to 255\n"
    "  --json         the output as one JSON document\n"
    "  --quiet        no confirmations on stdout (values and files still), no warnings\n"
    "  --dry-run      check the file and print the commands that would be sent; open nothing\n"
    "  --wait-lock S  wait up to S seconds for a device another program holds\n";

// The short reminder UsageError puts after its message.
constexpr char kCommandList[] =
    "usage: vexa [OPTIONS] scan | get P.. | set P..=V | params read|write|diff FILE |\n"
    "       program upload|download|start|stop | record P.. | batch STATIONS\n"
    "       (vexa --help tells more)\n";

// For a wrong command or an option that does not fit it. The bare message is kept in usageMessage,
// without the "vexa: " and the command list that go to the error output. It returns the exit code,
// so a check can end with "return UsageError(...)".
int UsageError(Options& o, const std::string& message) {
  o.usageMessage = message;
  platform::WriteErrorText("vexa: " + message + "\n" + kCommandList);
  return 2;
}

// For a wrong option: the same, but with a hint at --help in place of the command list.
int OptionError(Options& o, const std::string& message) {
  o.usageMessage = message;
  platform::WriteErrorText("vexa: " + message + " (try --help)\n");
  return 2;
}

// The command words and their arguments; 2 with the message printed, else -1.
int CheckCommand(Options& o) {
  // There must be at least one word, as w[0] is read unchecked; ParseArguments returns before this
  // call when there is none.
  const std::vector<std::string>& w = o.words;
  const std::string& c = w[0];
  // The command itself is not counted: "params write FILE" has args 2, and w[2] is the file.
  const size_t args = w.size() - 1;
  // args is tested before w[1] is read, because "params" alone has no second word.
  const bool paramsWrite = c == "params" && args >= 1 && w[1] == "write";
  const bool upload = c == "program" && args >= 1 && w[1] == "upload";
  const bool diff = c == "params" && args >= 1 && w[1] == "diff";
  // Comes before the general checks, which would refuse the batch options and an --eeprom outside
  // 'params write'. Both batch commands leave this block with a return.
  if (c == "batch" || c == kBatchLineCommand) {
    // Holds for the child too, which is started without --verify; BatchLine switches verifying on
    // itself.
    if (o.verify || o.dryRun) return UsageError(o, "batch always verifies and has no dry run");
    // Only the command typed by the user is checked further. The child is started with --com1,
    // which is refused below, and BatchLine counts its own words.
    if (c == "batch") {
      if (args != 1) return UsageError(o, "batch needs one stations file");
      if (o.batchParams.empty() && o.batchProgram.empty())
        return UsageError(o, "batch needs --params FILE, --program FILE or both");
      if (o.eeprom && o.batchParams.empty()) return UsageError(o, "--eeprom belongs to --params");
      // Each child opens the files again by name, which standard input would not allow.
      if (o.batchParams == "-" || o.batchProgram == "-")
        return UsageError(o, "batch reads its files by name, not from stdin");
      // Port and baud count as given when they are not 0, which their ranges exclude. Address 0 is
      // a real drive address, so there a negative number means not given.
      if (!o.trace.empty() || o.sim || o.com1Given || o.port || o.baud || o.address >= 0)
        return UsageError(o, "the stations file names each station's device, rate and address; "
                          "--com1, --port, --baud, --address, --sim and --trace do not go with batch");
    }
    return -1;
  }
  // From here on the command is not a batch, so a batch option is an error whatever the command.
  if (!o.batchParams.empty() || !o.batchProgram.empty() || !o.batchReport.empty() || o.jobs)
    return UsageError(o, "--params, --program, --report and --jobs belong to 'batch'");
  // The other place for --eeprom, batch with --params, has already returned above.
  if (o.eeprom && !paramsWrite)
    return UsageError(o, "--eeprom belongs to 'params write'");
  if (o.record.given && c != "record")
    return UsageError(o, "--interval, --duration, --until-in-position, --start, --csv and --svg belong to 'record'");
  if (o.verify && !paramsWrite && !upload) return UsageError(o, "--verify belongs to 'params write' and 'program upload'");
  if (o.dryRun && !paramsWrite && !upload && !diff)
    return UsageError(o, "--dry-run belongs to 'params write', 'params diff' and 'program upload'");
  if (o.partial && !(c == "params" && args >= 1 && (w[1] == "write" || w[1] == "diff")))
    return UsageError(o, "--partial belongs to 'params write' and 'params diff'");
  if (o.all && !(c == "params" && args >= 1 && w[1] == "diff"))
    return UsageError(o, "--all belongs to 'params diff'");
  if (c == "scan") {
    if (args != 0) return UsageError(o, "scan takes no arguments");
    return -1;
  }
  if (c == "get") {
    if (args == 0) return UsageError(o, "get needs at least one parameter name, e.g. P41");
    // All names are checked before -1 is returned, so one bad name among several stops the whole
    // command.
    for (size_t i = 1; i < w.size(); ++i)
      if (!IsParameterName(w[i])) return UsageError(o, "'" + w[i] + "' is no parameter name (e.g. P41)");
    return -1;
  }
  if (c == "set") {
    if (args == 0) return UsageError(o, "set needs at least one assignment, e.g. P41=1000");
    for (size_t i = 1; i < w.size(); ++i) {
      // SplitAssignment fills these even when it refuses the word, as long as there is an "=" in
      // it; the reason is worked out from them. Without an "=" both stay empty and only the
      // general message appears.
      std::string name, value;
      if (SplitAssignment(w[i], name, value)) continue;
      // Said precisely where the form is right and the value is what is wrong.
      std::string why;
      // "P41=" gets the general message alone, while "P41=1 2" has ": a blank in the value" added.
      // The name test also bounds name.size(), which is subtracted in the next line.
      if (IsParameterName(name) && !value.empty()) {
        why = ValueProblem(value, 255 - 3 - name.size());
        // ValueProblem lets bytes from 0x80 up pass, so they are looked for here. This reason
        // replaces another one found before.
        for (unsigned char ch : value)
          if (ch >= 0x80) why = "a character outside ASCII in the value";
      }
      return UsageError(o, "'" + w[i] + "' is no assignment of the form P41=1000" + (why.empty() ? "" : ": " + why));
    }
    return -1;
  }
  if (c == "params") {
    if (args == 0) return UsageError(o, "params needs read, write or diff");
    const std::string& sub = w[1];
    if (sub == "read") {
      // The subcommand counts as an argument, so 2 means one file; with 1 no file was named, which
      // read allows.
      if (args > 2) return UsageError(o, "params read takes at most one file");
    } else if (sub == "write" || sub == "diff") {
      // Unlike read, these need the file, so exactly two arguments are right.
      if (args != 2) return UsageError(o, "params " + sub + " needs one file (- for stdin)");
    } else {
      return UsageError(o, "unknown params command '" + sub + "'");
    }
    return -1;
  }
  if (c == "program") {
    if (args == 0) return UsageError(o, "program needs upload, download, start or stop");
    const std::string& sub = w[1];
    if (sub == "upload") {
      if (args != 2) return UsageError(o, "program upload needs one file (- for stdin)");
    } else if (sub == "download") {
      // The file may be left out here, but not for upload.
      if (args > 2) return UsageError(o, "program download takes at most one file");
    } else if (sub == "start" || sub == "stop") {
      if (args != 1) return UsageError(o, "program " + sub + " takes no arguments");
    } else {
      return UsageError(o, "unknown program command '" + sub + "'");
    }
    return -1;
  }
  if (c == "record") {
    // Filled by CheckRecordCommand when it returns false, and then told like the other usage
    // errors.
    std::string error;
    if (!CheckRecordCommand(o.record, w, o.json, error)) return UsageError(o, error);
    return -1;
  }
  // Refused like an unknown word, but the message says where the terminal is to be found.
  if (c == "terminal") return UsageError(o, "there is no terminal command: the full-screen tool has the terminal");
  return UsageError(o, "unknown command '" + c + "'");
}

}  // namespace

const char* Usage() { return kUsage; }

// Looks through argv by itself and needs no Options, so the answer does not depend on whether
// ParseArguments accepts the line. What follows "--" is words, not options, so the search stops
// there.
bool JsonAsked(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--") break;
    if (arg == "--json") return true;
  }
  return false;
}

// P or p and one to five digits: "P41" and "p1300" pass, "P" and "P123456" do not. Leading zeros
// are accepted.
bool IsParameterName(const std::string& name) {
  if (name.size() < 2 || name.size() > 6 || (name[0] != 'P' && name[0] != 'p')) return false;
  for (size_t i = 1; i < name.size(); ++i)
    if (name[i] < '0' || name[i] > '9') return false;
  return true;
}

// Returns the reason a value cannot be sent, or an empty string when there is none. The length is
// checked before the characters, and the first bad character decides the text.
std::string ValueProblem(std::string_view value, size_t maxLength) {
  if (value.empty()) return "no value";
  if (value.size() > maxLength) return "a value of more than " + std::to_string(maxLength) + " characters";
  // Unsigned, so that a byte from 0x80 up is not negative and taken for a control character. Such
  // bytes pass here; the callers test for them.
  for (unsigned char ch : value) {
    if (ch == '#') return "a \"#\" in the value (it would start another command)";
    if (ch == ' ') return "a blank in the value";
    if (ch < 0x20 || ch == 0x7F) return "a control character in the value";
  }
  return {};
}

// Splits at the first "=", so "P41=a=b" gives the value "a=b". name and value are set before the
// checks and keep their text when the result is false; CheckCommand builds its message from them.
bool SplitAssignment(const std::string& arg, std::string& name, std::string& value) {
  const size_t eq = arg.find('=');
  if (eq == std::string::npos) return false;
  name = arg.substr(0, eq);
  value = arg.substr(eq + 1);
  // Must come before the length is worked out: a valid name has at most 6 characters, so the
  // unsigned subtraction below cannot wrap. For "P41" it leaves 255 - 3 - 3 = 249 characters for
  // the value.
  if (!IsParameterName(name) || value.empty()) return false;
  // The command line is UTF-8: only its ASCII part is the same byte in the drive's code page.
  for (unsigned char ch : value)
    if (ch >= 0x80) return false;
  // One command of at most 255 characters: "#", name, "=", value, CR.
  return ValueProblem(value, 255 - 3 - name.size()).empty();
}

// "de" or "en"; false for anything else.
bool ParseLanguageName(const std::string& name, bool& english) {
  // english keeps its value when the name is refused.
  if (name != "de" && name != "en") return false;
  english = name == "en";
  return true;
}

namespace {

// vexa's options. Numbers have at most six digits, leading zeros included. A flag written with
// "=value" is no option vexa knows; --help and --version drop the value.
std::vector<platform::OptionEntry> OptionTable(Options& o, bool& languageGiven, bool& commandOption) {
  using platform::FlagValue;
  using platform::OptionAction;
  using platform::OptionArgument;
  using platform::OptionRefusal;
  using platform::OptionValue;
  using platform::SetFlag;
  using platform::StoreNumber;
  using platform::StoreText;
  // The options that only a command takes.
  auto command = [&commandOption](OptionAction action) -> OptionAction {
    // Wraps an action so that using the option is noted as well. The action is copied, but
    // commandOption is held by reference, so the table may be used only while the caller's
    // variable lives.
    return [&commandOption, action](const OptionArgument& a) {
      commandOption = true;
      return action(a);
    };
  };
  // Serves --com1 and --com2 and tells them apart by the name. Only network addresses are checked
  // here; a device path is stored as it stands. The true in the refusal makes ParseArguments print
  // the message without the hint at --help.
  auto device = [&o](const OptionArgument& a) -> std::optional<OptionRefusal> {
    platform::NetAddress address;
    std::string error;
    if (platform::IsNetAddress(a.value) && !platform::ParseNetAddress(a.value, address, error))
      return OptionRefusal{std::string(a.name) + ": " + error, true};
    // The extra flag records that the option was typed, which the device text alone could not show
    // if someone typed the default.
    if (a.name == "--com1") o.com1 = a.value, o.com1Given = true;
    else o.com2 = a.value, o.com2Given = true;
    return std::nullopt;
  };
  auto language = [&o, &languageGiven](const OptionArgument& a) -> std::optional<OptionRefusal> {
    // The result is not looked at, since the choices in the --lang entry are the same two words
    // this function accepts.
    ParseLanguageName(a.value, o.english);
    languageGiven = true;
    return std::nullopt;
  };
  // An option that needs a command is either wrapped in command() or has its field tested in
  // ParseArguments where there are no words, as --eeprom and --jobs are. A new one needs one of
  // the two, or it would be accepted silently with the full-screen tool. --help and --version have
  // no action; they are recognised by the name in parsed.ended.
  std::vector<platform::OptionEntry> table = {
      {.names = {"--help", "-h"}, .flagValue = FlagValue::kIgnored, .ends = true},
      {.names = {"--version"}, .flagValue = FlagValue::kIgnored, .ends = true},
      {.names = {"--sim"}, .flagValue = FlagValue::kUnknown, .action = SetFlag(o.sim)},
      {.names = {"--local-echo"}, .flagValue = FlagValue::kUnknown, .action = SetFlag(o.localEcho)},
      {.names = {"--list-ports"}, .flagValue = FlagValue::kUnknown, .action = SetFlag(o.listPorts)},
      {.names = {"--json"}, .flagValue = FlagValue::kUnknown, .action = command(SetFlag(o.json))},
      {.names = {"--quiet"}, .flagValue = FlagValue::kUnknown, .action = command(SetFlag(o.quiet))},
      {.names = {"--eeprom"}, .flagValue = FlagValue::kUnknown, .action = SetFlag(o.eeprom)},
      {.names = {"--verify"}, .flagValue = FlagValue::kUnknown, .action = SetFlag(o.verify)},
      {.names = {"--dry-run"}, .flagValue = FlagValue::kUnknown, .action = SetFlag(o.dryRun)},
      {.names = {"--wait-lock"},
       .value = OptionValue::kNumber,
       .number = {.low = 0, .high = 86400},
       .missing = "option --wait-lock needs seconds, 0 to 86400",
       .action = command(StoreNumber(o.waitLock))},
      {.names = {"--jobs"},
       .value = OptionValue::kNumber,
       .number = {.low = 1, .high = 1000},
       .missing = "option --jobs needs a number from 1 to 1000",
       .action = StoreNumber(o.jobs)},
      {.names = {"--params"},
       .value = OptionValue::kText,
       .missing = "option --params needs a file",
       .action = StoreText(o.batchParams)},
      {.names = {"--program"},
       .value = OptionValue::kText,
       .missing = "option --program needs a file",
       .action = StoreText(o.batchProgram)},
      {.names = {"--report"},
       .value = OptionValue::kText,
       .missing = "option --report needs a file",
       .action = StoreText(o.batchReport)},
      {.names = {"--partial"}, .flagValue = FlagValue::kUnknown, .action = SetFlag(o.partial)},
      {.names = {"--all"}, .flagValue = FlagValue::kUnknown, .action = SetFlag(o.all)},
      {.names = {"--no-config"}, .flagValue = FlagValue::kUnknown, .action = command(SetFlag(o.noConfig))},
      {.names = {"--trace"}, .value = OptionValue::kText, .missing = "option --trace needs a file", .action = StoreText(o.trace)},
      {.names = {"--lang"},
       .value = OptionValue::kChoice,
       .choices = {"de", "en"},
       .missing = "option --lang needs de or en",
       .action = language},
      {.names = {"--com1"}, .value = OptionValue::kText, .missing = "option --com1 needs a device", .action = device},
      {.names = {"--com2"}, .value = OptionValue::kText, .missing = "option --com2 needs a device", .action = device},
      {.names = {"--port"},
       .value = OptionValue::kNumber,
       .number = {.low = 1, .high = 2},
       .missing = "option --port needs 1 or 2",
       .action = command(StoreNumber(o.port))},
      {.names = {"--baud"},
       .value = OptionValue::kNumber,
       .number = {.low = 1, .high = 999999, .only = platform::kLineRates},
       .missing = "option --baud needs 1200, 2400, 4800, 9600, 19200 or 38400",
       .action = command(StoreNumber(o.baud))},
      {.names = {"--address"},
       .value = OptionValue::kNumber,
       .number = {.low = 0, .high = 255},
       .missing = "option --address needs a drive address from 0 to 255",
       .action = command(StoreNumber(o.address))},
  };
  // The record options write into o.record; its given flag is what ParseArguments and CheckCommand
  // ask for.
  AddRecordOptions(table, o.record);
  return table;
}

}  // namespace

// On -1 the words decide what runs: none means the full-screen tool or the port list, otherwise
// they are a command whose form has been checked.
int ParseArguments(int argc, char** argv, Options& o) {
  // Both flags are set by the table's actions during ParseOptions, through references, so they
  // mean something only after that call.
  bool languageGiven = false;
  bool commandOption = false;
  const std::vector<platform::OptionEntry> table = OptionTable(o, languageGiven, commandOption);
  platform::OptionParse parsed = platform::ParseOptions(std::vector<std::string>(argv + 1, argv + argc), table,
                                                        {.words = true, .unknownAsWritten = true});
  // A plain refusal is complete in itself, such as a bad network address, and goes out without the
  // hint. Both ways keep the message in usageMessage.
  if (parsed.refusal) {
    if (!parsed.refusal->plain) return OptionError(o, parsed.refusal->message);
    o.usageMessage = parsed.refusal->message;
    platform::WriteErrorText("vexa: " + o.usageMessage + "\n");
    return 2;
  }
  // Help and version are answered before the environment and the option conflicts are looked at,
  // so --help works even with a wrong VEXA_LANG.
  if (parsed.ended == "--help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (parsed.ended == "--version") {
    std::puts("vexa " VEXA_VERSION);
    return 0;
  }
  o.words = std::move(parsed.words);
  // The record options do not go through command(), so their own flag is added here.
  commandOption = commandOption || o.record.given;
  // The option wins over the environment; an unset or empty variable means the default.
  if (!languageGiven) {
    const char* env = std::getenv("VEXA_LANG");
    // A wrong value is an error rather than a silent default, but only when --lang was not given;
    // otherwise the variable is not read at all.
    if (env && *env && !ParseLanguageName(env, o.english)) {
      platform::WriteErrorText("vexa: VEXA_LANG must be de or en, not '" + std::string(env) + "'\n");
      return 2;
    }
  }
  // Checked with or without a command, as either way COM1 can stand for only one of the two.
  if (o.sim && o.com1Given) {
    o.usageMessage = "--sim and --com1 both name COM1; give one of them";
    platform::WriteErrorText("vexa: " + o.usageMessage + "\n");
    return 2;
  }
  if (o.words.empty()) {
    // --wait-lock 0 and --address 0 are caught through commandOption, which notes the use and not
    // the value. The fields tested directly are flags, texts, and a job count that is at least 1
    // when given.
    if (commandOption || o.eeprom || o.partial || o.all || o.verify || o.dryRun || o.jobs ||
        !o.batchParams.empty() || !o.batchProgram.empty() || !o.batchReport.empty())
      return OptionError(o, "--port, --baud, --address, --no-config, --json, --quiet, --eeprom, --partial, --all, "
                         "--verify, --dry-run, --wait-lock, the batch and the record options go with a command");
    return -1;
  }
  // Reached only with a command; --list-ports alone has left with -1 above, and the caller finds
  // it in o.listPorts.
  if (o.listPorts) return OptionError(o, "--list-ports takes no command");
  return CheckCommand(o);
}

}  // namespace cli
