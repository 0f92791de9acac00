// The command line of vexa: the platform options of the full-screen tool, and the command words
// with their arguments that run the same transactions without the screen.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "cli/record_options.h"

namespace cli {

struct Options {
  // How the platform is provided (both modes).
  std::string com1 = "/dev/ttyS0";
  std::string com2 = "/dev/ttyS1";
  bool com1Given = false;
  bool com2Given = false;
  bool sim = false;
  bool localEcho = false;
  bool listPorts = false;
  std::string trace;
  // The screens' language: --lang en, else VEXA_LANG=en; German by default.
  bool english = false;

  // Commands only. 0 / -1: not given (VEXA.CFG or the defaults then).
  int port = 0;        // 1 = COM1, 2 = COM2
  long baud = 0;
  long address = -1;
  bool json = false;
  bool quiet = false;
  bool eeprom = false;  // params write
  RecordOptions record;
  bool partial = false;  // params write: a file that names only some parameters
  bool all = false;      // params diff: the live values too
  bool noConfig = false;  // no VEXA.CFG read at all
  bool verify = false;  // params write, program upload: read the drive back and compare
  bool dryRun = false;  // params write / diff, program upload: print the commands, open nothing
  int waitLock = 0;     // seconds to wait for a device that another program holds

  // batch: the files each station gets, the report, how many lines at once (0: all).
  std::string batchParams, batchProgram, batchReport;
  int jobs = 0;

  // The command word and its arguments; empty: the full-screen tool.
  std::vector<std::string> words;

  // What ParseArguments told of a bad option or command (without "vexa: "), for the JSON
  // document of a refused line; empty when it refused nothing.
  std::string usageMessage;
};

// Parses and checks the whole line, the command's arguments included (names, assignments, how
// many files). Returns -1 to go on, otherwise the exit code: 0 after --help / --version (printed
// on stdout), 2 after a bad option or command (one line on stderr, with the usage for a command).
int ParseArguments(int argc, char** argv, Options& o);

// The command a batch starts for the stations of one line (not for users).
inline constexpr char kBatchLineCommand[] = "batch-line";

// The usage text of --help.
const char* Usage();
// Whether --json stands among the options (for the document of a command line refused).
bool JsonAsked(int argc, char** argv);

// A parameter name as the drive takes it: "P" (or "p") and 1 to 5 digits.
bool IsParameterName(const std::string& name);
// "P41=1000": a parameter name, "=", and a value of printable characters without "#".
bool SplitAssignment(const std::string& arg, std::string& name, std::string& value);
// A value the drive can be sent as it is (CP437): 1 to maxLength characters, none of them "#"
// (it would start a new command), a blank (it ends the value for the drive) or a control
// character. Empty when it can, else why not.
std::string ValueProblem(std::string_view value, size_t maxLength);

}  // namespace cli
