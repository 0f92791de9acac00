// The options of the record command: how often, how long, what is started, where it goes.
#pragma once
#include <string>
#include <vector>

#include "platform/option_table.h"

namespace cli {

struct RecordOptions {
  bool given = false;        // any of them is on the command line
  long intervalMs = 0;       // 0: as fast as the line allows
  long durationMs = 0;       // 0: no time limit
  bool untilInPosition = false;
  std::string start;         // "move", "program", "home" or empty
  std::string csv;           // a file, "-" for stdout, empty: none asked
  std::string svg;
  bool csvGiven = false;
};

// The record options as rows of vexa's option table, each storing into r (and marking it
// given). A refusal is the message without "vexa: ".
void AddRecordOptions(std::vector<platform::OptionEntry>& table, RecordOptions& r);
// The record command's words (parameter names after "record") and options together; false with
// the message. json: --json was given (it writes stdout, as --csv - does).
bool CheckRecordCommand(const RecordOptions& r, const std::vector<std::string>& words, bool json, std::string& error);

// A parameter name as the record shows and asks it: "P" and the number without leading zeros
// ("p051" is "P51"). name must be a parameter name.
std::string RecordedName(const std::string& name);

// The command that starts each motion of --start ("#e" and CR for "move"); empty for none.
std::string StartCommand(const std::string& start);

}  // namespace cli
