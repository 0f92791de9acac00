// The child of a batch: the stations of one serial line, one after the other on the device it
// keeps open. Its words: batch-line PARAMS PARAMS_SHA PROGRAM PROGRAM_SHA, then INDEX NAME BAUD
// ADDRESS for each station (an empty file name: no such step). The files are read once and
// checked against the digests the batch took of them, so that every station gets exactly the
// bytes its report line names.
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/batch.h"
#include "cli/batch_protocol.h"
#include "cli/cli_support.h"
#include "cli/command_steps.h"
#include "cli/file_input.h"
#include "cli/progress.h"
#include "cli/sha256.h"
#include "link/com_port.h"
#include "platform/backend.h"
#include "platform/line_error.h"

namespace cli {
namespace {

std::string Flat(std::string text) {
  for (char& c : text)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return text;
}

// The kind of failure of a station: the one its command kept, as the JSON document names it.
std::string KindOf(RunState& run, int exit) {
  CommandError e = ErrorFor(run, exit);
  if (e.kind != ErrorKind::kNone) return KindName(e.kind);
  return exit == kExitNoDrive ? "no_answer" : exit == kExitUsage ? "bad_file" : exit == kExitBusy ? "busy" : "refused";
}

}  // namespace

std::string FormatResultLine(size_t index, const StationResult& r) {
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.3f", r.seconds);
  return "station\t" + std::to_string(index) + "\t" + std::to_string(r.exit) + "\t" + seconds + "\t" + Flat(r.step) +
         "\t" + Flat(r.kind) + "\t" + Flat(r.message);
}

bool ParseResultLine(const std::string& line, size_t& index, StationResult& r) {
  std::vector<std::string> f;
  size_t start = 0;
  for (int k = 0; k < 6; ++k) {
    const size_t tab = line.find('\t', start);
    if (tab == std::string::npos) return false;
    f.push_back(line.substr(start, tab - start));
    start = tab + 1;
  }
  if (f[0] != "station" || f[1].empty() || f[2].empty()) return false;
  index = std::strtoul(f[1].c_str(), nullptr, 10);
  r.exit = std::atoi(f[2].c_str());
  r.seconds = std::strtod(f[3].c_str(), nullptr);
  r.step = f[4];
  r.kind = f[5];
  r.message = line.substr(start);
  // A Windows child's stdout is text: its lines end in CR LF.
  if (!r.message.empty() && r.message.back() == '\r') r.message.pop_back();
  return true;
}

int BatchLine(RunState& run, drivelink::LinkState& link, params::CatalogueState& cat, const Options& o, Underway& underway) {
  const std::vector<std::string>& w = o.words;
  if (w.size() < 9 || (w.size() - 5) % 4 != 0) {
    Error(run, "batch-line is started by batch, not by hand");
    return kExitUsage;
  }
  Options so = o;
  so.quiet = true;
  so.json = false;
  so.verify = true;
  so.noConfig = true;  // each station names its rate and drive
  ShowProgress(run.progress, false);
  const std::string paramsPath = w[1], paramsSha = w[2], programPath = w[3], programSha = w[4];

  std::vector<std::string> messages;
  CaptureMessages(run, &messages);
  // Given back however the line ends: an interrupt leaves by the exception, and the messages told
  // after it (the interrupt's own) must not go into this frame's vector.
  struct Release {
    RunState& run;
    ~Release() { CaptureMessages(run, nullptr); }
  } release{run};
  // The files, read once for all stations of the line.
  std::string paramsBytes, programBytes, fileError;
  params::ParsedParameterFile file;
  if (!paramsPath.empty()) {
    if (LoadParameterInput(run, cat, paramsPath, false, false, paramsBytes, file) != kExitDone)
      fileError = paramsPath + ": no longer a parameter file";
    else if (Sha256Hex(paramsBytes) != paramsSha) fileError = paramsPath + ": changed since the batch began";
  }
  if (fileError.empty() && !programPath.empty()) {
    std::string reason;
    if (!ReadInputFile(programPath, programBytes, reason)) fileError = programPath + ": " + reason;
    else if (Sha256Hex(programBytes) != programSha) fileError = programPath + ": changed since the batch began";
  }

  auto& clock = platform::Current();
  for (size_t k = 5; k + 3 < w.size(); k += 4) {
    const size_t index = std::strtoul(w[k].c_str(), nullptr, 10);
    so.baud = std::strtol(w[k + 2].c_str(), nullptr, 10);
    so.address = std::strtol(w[k + 3].c_str(), nullptr, 10);
    messages.clear();
    ForgetFailures(run);
    const int64_t started = clock.MonotonicMs();
    StationResult r;
    if (!fileError.empty()) {
      r.exit = kExitUsage;
      BeginStep(run.progress, "files");
      messages.push_back(fileError);
    } else {
      BeginStep(run.progress, "open");
      ChooseLink(run, link, so);
      r.exit = OpenLink(run, link, so, true);
      if (r.exit == kExitDone && !paramsPath.empty()) r.exit = WriteParameterFile(run, link, cat, so, file);
      if (r.exit == kExitDone && !programPath.empty()) {
        program::ProgramState programState;
        r.exit = CheckProgramBytes(run, programPath, programBytes, programState);
        if (r.exit == kExitDone) r.exit = UploadProgramBuffer(run, link, so, underway, programState);
      }
    }
    r.seconds = static_cast<double>(clock.MonotonicMs() - started) / 1000.0;
    if (r.exit != kExitDone) {
      r.step = CurrentStep(run.progress);
      r.kind = KindOf(run, r.exit);
      for (const std::string& m : messages) r.message += (r.message.empty() ? "" : "; ") + m;
    }
    EndStep(run.progress);
    Print(run, FormatResultLine(index, r));
    std::fflush(stdout);
  }
  return kExitDone;
}

}  // namespace cli
