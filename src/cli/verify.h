// Reading the drive back after a write: the parameters against the values sent, the stored
// program against the lines uploaded. A difference is told on stderr by name.
#pragma once
#include <string>
#include <vector>

#include "cli/cli_support.h"
#include "link/link_state.h"

#include "program/program_state.h"

namespace cli {

struct ValueDifference {
  std::string parameter, sent, drive;
};

// Queries each named parameter of the addressed drive and compares it with the value sent, as
// params diff compares (numbers as numbers). kExitDone when all agree; kExitRefused with the
// differences told and kept (verify_failed); kExitUnread when the drive could not be read.
int VerifyParameters(RunState& run, drivelink::LinkState& link, const std::vector<std::string>& names, const std::vector<std::string>& sent,
                     std::vector<ValueDifference>& differences);

// Lists the drive's program and compares it line by line with the lines sent (the blanks that
// pad a line and the empty lines after the last ignored). The list option is put back as it was
// found. kExitDone when equal; kExitRefused with the first difference told and kept; kExitUnread
// when the listing failed.
int VerifyProgram(RunState& run, drivelink::LinkState& link, const std::vector<std::string>& sent, std::string& difference, program::ProgramState& programState);

}  // namespace cli
