// Reading the drive back after a write: the parameters against the values sent, the stored
// program against the lines uploaded. A difference is told on stderr by name.
#pragma once
#include <string>
#include <vector>

namespace cli {

struct ValueDifference {
  std::string parameter, sent, drive;
};

// Whether a value the drive gives back stands for the one sent: the same text, or the same
// number in another notation ("1500" and "1500.0000", "+5" and "5.0").
bool SameValue(const std::string& sent, const std::string& drive);

// Values that the drive changes by itself (position, in-position flag, inputs): a read-back
// says nothing about whether they were taken.
bool IsLiveParameter(const std::string& name);

// Queries each named parameter of the addressed drive and compares it with the value sent
// (live values left out). kExitDone when all agree; kExitRefused with the differences told;
// another exit code when the drive could not be read.
int VerifyParameters(const std::vector<std::string>& names, const std::vector<std::string>& sent,
                     std::vector<ValueDifference>& differences);

// Lists the drive's program and compares it line by line with the lines sent (the blanks that
// pad a line and the empty lines after the last ignored). The list option is put back as it was
// found. kExitDone when equal; kExitRefused with the first difference told; another code when the
// listing failed.
int VerifyProgram(const std::vector<std::string>& sent, std::string& difference);

}  // namespace cli
