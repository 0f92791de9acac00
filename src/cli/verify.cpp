/*
 * Reads back what was written to a drive and reports where it differs from what was sent.
 * VerifyParameters queries value by value and collects every difference; VerifyProgram lists the
 * whole program into programState, replacing what that held, and stops at the first difference.
 * Both end their progress step before reporting a difference, and both return a separate code when
 * the drive could not be read, since nothing is then known about the write.
 */
#include "cli/verify.h"

#include <algorithm>
#include <cstdlib>

#include "cli/cli_support.h"
#include "cli/progress.h"
#include "link/link_settings.h"
#include "params/param_compare.h"
#include "link/queries.h"
#include "link/transaction.h"
#include "platform/cp437.h"
#include "program/program_editor.h"
#include "program/program_transfer.h"

namespace cli {
namespace {

// Blanks at the end go; leading ones stay and count in the comparison.
std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// A read-back that did not take place is told apart from one that found a difference.
int ReadFailure() { return kExitUnread; }

}  // namespace

// names and sent run in parallel, so sent needs at least as many entries as names. An empty answer
// counts as unread. If reading fails partway, differences keeps what was found so far, but those
// entries are not reported.
int VerifyParameters(RunState& run, drivelink::LinkState& link, const std::vector<std::string>& names, const std::vector<std::string>& sent,
                     std::vector<ValueDifference>& differences) {
  differences.clear();
  BeginStep(run.progress, "params verify", static_cast<int>(names.size()));
  for (size_t k = 0; k < names.size(); ++k) {
    StepProgress(run.progress, static_cast<int>(k), names[k]);
    std::string value;
    if (drivelink::QueryValue(link, names[k], value) != drivelink::kDone || value.empty()) {
      Error(run, names[k] + ": " + DriveName(run, link) + " could not be read back; the write is not verified");
      EndStep(run.progress);
      return ReadFailure();
    }
    if (!params::SameValue(sent[k], value)) differences.push_back({names[k], sent[k], value});
  }
  EndStep(run.progress);
  for (const ValueDifference& d : differences)
    Fail(run, {ErrorKind::kVerifyFailed, kExitRefused, cp437::ToUtf8("verify: " + d.parameter + ": sent " + d.sent + ", drive " + d.drive),
          d.parameter, 0, d.drive, {}});
  return differences.empty() ? kExitDone : kExitRefused;
}

int VerifyProgram(RunState& run, drivelink::LinkState& link, const std::vector<std::string>& sent, std::string& difference, program::ProgramState& programState) {
  difference.clear();
  BeginStep(run.progress, "program verify");
  std::string option;
  // Read before the listing, which sets this option itself; afterwards the user's value could no
  // longer be asked for.
  const bool optionRead = drivelink::QueryValue(link, "P1028", option) == drivelink::kDone && !option.empty();
  program::ClearProgram(programState);
  const program::ListResult listed = program::ListProgramAt(link, programState, link.DriveAddress);
  if (listed == program::ListResult::OptionRefused) {
    EndStep(run.progress);
    return ReadFailure();
  }
  // The list option back as it was: the listing needs its own, the drive's user keeps theirs.
  if (optionRead && option != "8") {
    link.DrivePresent = true;
    if (drivelink::SendCommand(link, "#P1028=" + option + "\r", false) != drivelink::kDone)
      Warning(run, "P1028 of " + DriveName(run, link) + " could not be put back to " + cp437::ToUtf8(option));
  }
  EndStep(run.progress);
  // Judged only after the option was dealt with, so a listing that broke off gets the same attempt
  // to put it back.
  if (listed != program::ListResult::Done) {
    Error(run, "the listing of " + DriveName(run, link) + " broke off; the upload is not verified");
    return ReadFailure();
  }
  int last = 0;
  for (int line = 1; line <= program::kProgramLines; ++line)
    if (!Trimmed(program::LineText(programState, line)).empty()) last = line;
  const size_t count = std::max(static_cast<size_t>(last), sent.size());
  for (size_t k = 0; k < count; ++k) {
    const std::string want = k < sent.size() ? Trimmed(sent[k]) : "";
    const std::string got = static_cast<int>(k) < last ? Trimmed(program::LineText(programState, static_cast<int>(k) + 1)) : "";
    if (want == got) continue;
    const std::string where = "line " + std::to_string(k + 1) + ": ";
    if (k >= sent.size()) difference = where + "the drive holds \"" + got + "\" past the " + std::to_string(sent.size()) + " lines sent";
    else if (static_cast<int>(k) >= last) difference = where + "sent \"" + want + "\", the drive's program ends before it";
    else difference = where + "sent \"" + want + "\", the drive holds \"" + got + "\"";
    // The message is converted to UTF-8 for output, while difference keeps the unconverted text
    // for the caller.
    Fail(run, {ErrorKind::kVerifyFailed, kExitRefused, "verify: " + cp437::ToUtf8(difference), {}, static_cast<int>(k + 1),
          {}, {}});
    return kExitRefused;
  }
  return kExitDone;
}

}  // namespace cli
