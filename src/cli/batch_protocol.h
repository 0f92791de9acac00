// The line a batch child writes on its stdout for each station it has run, and its reading in
// the batch: tab-separated fields, the message with its tabs and line ends made blanks.
#pragma once
#include <cstddef>
#include <string>

namespace cli {

struct StationResult {
  int exit = 0;          // the station's exit code, 0 passed
  double seconds = 0;
  std::string step;      // the step that failed ("params verify"); empty when passed
  std::string kind;      // what went wrong ("no_answer", "different", ...)
  std::string message;   // the errors told, UTF-8
};

std::string FormatResultLine(size_t index, const StationResult& r);
bool ParseResultLine(const std::string& line, size_t& index, StationResult& r);

}  // namespace cli
