// What a command is doing: the step a batch station reports when it fails, and a progress line
// on stderr for a person watching a terminal while a write or the scan takes longer than a
// second. Never on stdout, never into a pipe or file.
#pragma once
#include <cstdint>
#include <string>

namespace cli {

// The progress line of one command run: its step, when it began and whether a line is out.
struct ProgressLine {
  bool decided = false;  // whether to show is decided on first use (stderr a terminal)
  bool show = false;
  std::string step;
  int total = 0;
  int64_t startMs = 0;
  int64_t shownMs = -1;
  bool lineOut = false;
};

// A step begins: its name ("params write", "program verify") and how many items it has (0: not
// counted). Ends the line of the step before.
void BeginStep(ProgressLine& line, const std::string& name, int total = 0);
// Item done of total (or a text alone); shown once the step has run a second, then at most
// a few times a second, as one line rewritten in place.
void StepProgress(ProgressLine& line, int done, const std::string& what);
// The step ended: its progress line is cleared. The step's name stays for CurrentStep.
void EndStep(ProgressLine& line);
const std::string& CurrentStep(const ProgressLine& line);
// Progress lines on or off; on by default when stderr is a terminal.
void ShowProgress(ProgressLine& line, bool on);

}  // namespace cli
