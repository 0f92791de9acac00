// Runs one command of the command line on the real serial devices (or the built-in simulated
// drive), without the screen: the terminal is not touched.
#pragma once
#include "cli/cli_options.h"

namespace cli {
// The exit code; 128 + the signal after Ctrl+C (SIGINT: 130), SIGTERM or SIGHUP.
int RunCommand(const Options& o);
}  // namespace cli
