// Runs one command of the command line on the serial devices, without the screen: the terminal
// is not touched. With --sim the caller has started the simulated drive and put its device in
// com1.
#pragma once
#include "cli/cli_options.h"

namespace cli {
// The exit code; 128 + the signal after Ctrl+C (SIGINT: 130), SIGTERM or SIGHUP.
int RunCommand(const Options& options);
}  // namespace cli
