// The program entry: start-up, main menu, end.
#pragma once

namespace app {
// Runs the tool on the installed platform backend; returns the exit code (0).
int Main();
}  // namespace app
