#include "cli/verify.h"

#include <algorithm>
#include <cstdlib>

#include "cli/cli_support.h"
#include "cli/progress.h"
#include "link/link_settings.h"
#include "link/queries.h"
#include "link/transaction.h"
#include "platform/cp437.h"
#include "program/program_editor.h"
#include "program/program_transfer.h"

namespace cli {
namespace {

bool AsNumber(const std::string& text, double& value) {
  if (text.empty()) return false;
  const char* begin = text.c_str();
  char* end = nullptr;
  value = std::strtod(begin, &end);
  return end == begin + text.size() && (text[0] == '-' || text[0] == '+' || text[0] == '.' || (text[0] >= '0' && text[0] <= '9'));
}

std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The exit code of a read that failed: what the failed transaction said, else refused.
int ReadFailure() { return FailureExit() == kExitDone ? kExitRefused : FailureExit(); }

}  // namespace

bool SameValue(const std::string& sent, const std::string& drive) {
  if (sent == drive) return true;
  double a = 0, b = 0;
  return AsNumber(sent, a) && AsNumber(drive, b) && a == b;
}

bool IsLiveParameter(const std::string& name) {
  for (const char* live : {"P51", "P336", "P1300"})
    if (name.size() == std::string(live).size() && (name[0] == 'P' || name[0] == 'p') && name.substr(1) == live + 1) return true;
  return false;
}

int VerifyParameters(const std::vector<std::string>& names, const std::vector<std::string>& sent,
                     std::vector<ValueDifference>& differences) {
  differences.clear();
  BeginStep("params verify", static_cast<int>(names.size()));
  for (size_t k = 0; k < names.size(); ++k) {
    StepProgress(static_cast<int>(k), names[k]);
    if (IsLiveParameter(names[k])) continue;
    std::string value;
    if (drivelink::QueryValue(names[k], value) != drivelink::kDone || value.empty()) {
      Error(names[k] + ": " + DriveName() + " could not be read back; the write is not verified");
      EndStep();
      return ReadFailure();
    }
    if (!SameValue(sent[k], value)) differences.push_back({names[k], sent[k], value});
  }
  EndStep();
  for (const ValueDifference& d : differences)
    Error(cp437::ToUtf8("verify: " + d.parameter + ": sent " + d.sent + ", drive " + d.drive));
  return differences.empty() ? kExitDone : kExitRefused;
}

int VerifyProgram(const std::vector<std::string>& sent, std::string& difference) {
  difference.clear();
  BeginStep("program verify");
  std::string option;
  const bool optionRead = drivelink::QueryValue("P1028", option) == drivelink::kDone && !option.empty();
  program::ClearProgram();
  const program::ListResult listed = program::ListProgramAt(drivelink::DriveAddress);
  if (listed == program::ListResult::OptionRefused) {
    EndStep();
    return ReadFailure();
  }
  // The list option back as it was: the listing needs its own, the drive's user keeps theirs.
  if (optionRead && option != "8") {
    drivelink::DrivePresent = 1;
    if (drivelink::SendCommand("#P1028=" + option + "\r", false) != drivelink::kDone)
      Warning("P1028 of " + DriveName() + " could not be put back to " + cp437::ToUtf8(option));
  }
  EndStep();
  if (listed != program::ListResult::Done) {
    Error("the listing of " + DriveName() + " broke off; the upload is not verified");
    return ReadFailure() == kExitDone ? kExitRefused : ReadFailure();
  }
  int last = 0;
  for (int line = 1; line <= program::kProgramLines; ++line)
    if (!Trimmed(program::LineText(line)).empty()) last = line;
  const size_t count = std::max(static_cast<size_t>(last), sent.size());
  for (size_t k = 0; k < count; ++k) {
    const std::string want = k < sent.size() ? Trimmed(sent[k]) : "";
    const std::string got = static_cast<int>(k) < last ? Trimmed(program::LineText(static_cast<int>(k) + 1)) : "";
    if (want == got) continue;
    const std::string where = "line " + std::to_string(k + 1) + ": ";
    if (k >= sent.size()) difference = where + "the drive holds \"" + got + "\" past the " + std::to_string(sent.size()) + " lines sent";
    else if (static_cast<int>(k) >= last) difference = where + "sent \"" + want + "\", the drive's program ends before it";
    else difference = where + "sent \"" + want + "\", the drive holds \"" + got + "\"";
    Error("verify: " + cp437::ToUtf8(difference));
    return kExitRefused;
  }
  return kExitDone;
}

}  // namespace cli
