// Runs one command of the command line on the serial devices, without the screen: the terminal
// is not touched. With --sim the caller has started the simulated drive and put its device in
// com1, or hands over the device itself (the line inside the process).
#pragma once
#include <memory>

#include "cli/cli_options.h"
#include "platform/line_device.h"
#include "link/link_state.h"

namespace cli {
// The exit code; 128 + the signal after Ctrl+C (SIGINT: 130), SIGTERM or SIGHUP. com1Device,
// when given, is the device behind COM1 in place of the one options.com1 names.
int RunCommand(const Options& options, std::unique_ptr<platform::LineDevice> com1Device = nullptr);
}  // namespace cli
