// What a command is doing: the step a batch station reports when it fails, and a progress line
// on stderr for a person watching a terminal while a write or the scan takes longer than a
// second. Never on stdout, never into a pipe or file.
#pragma once
#include <string>

namespace cli {

// A step begins: its name ("params write", "program verify") and how many items it has (0: not
// counted). Ends the line of the step before.
void BeginStep(const std::string& name, int total = 0);
// Item done of total (or a text alone); shown once the step has run a second, then at most
// a few times a second, as one line rewritten in place.
void StepProgress(int done, const std::string& what);
// The step ended: its progress line is cleared. The step's name stays for CurrentStep.
void EndStep();
const std::string& CurrentStep();
// Progress lines on or off; on by default when stderr is a terminal.
void ShowProgress(bool on);

}  // namespace cli
