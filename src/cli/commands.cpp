// The commands: each is the screens' own routine (queries, scan, catalogue, parameter file,
// upload, listing) with the dialogs around it left out.
#include "cli/commands.h"

#include <string>
#include <vector>

#include "cli/batch.h"
#include "cli/cli_support.h"
#include "cli/command_steps.h"
#include "cli/file_input.h"
#include "cli/progress.h"
#include "cli/verify.h"
#include "cli/param_file_check.h"
#include "cli/record.h"
#include "link/com_port.h"
#include "link/link_settings.h"
#include "link/queries.h"
#include "link/transaction.h"
#include "params/catalogue.h"
#include "params/param_compare.h"
#include "params/param_file.h"
#include "params/param_file_format.h"
#include "platform/backend.h"
#include "platform/cp437.h"
#include "platform/screen.h"
#include "program/program_editor.h"
#include "program/program_file_io.h"
#include "program/program_text.h"
#include "program/program_transfer.h"

namespace cli {
namespace {


int ReadParameterFile(RunState& run, params::CatalogueState& cat, const std::string& path, bool partial, bool liveMayLack, params::ParsedParameterFile& file) {
  std::string bytes;
  return LoadParameterInput(run, cat, path, partial, liveMayLack, bytes, file);
}

// What a dry run prints: the commands as the drive would get them, without their CR.
int PrintDryRun(RunState& run, const Options& o, const std::vector<std::string>& commands) {
  std::string json;
  for (const std::string& c : commands) {
    json += std::string(json.empty() ? "" : ", ") + JsonText(c);
    if (!o.json) Print(run, Shown(c));
  }
  SetResult(run, "\"dry_run\": true, \"commands\": [" + json + "]");
  return kExitDone;
}

// The address command a dry run shows: the drive the link was chosen for. Nothing is opened.
std::string DryRunAddress(drivelink::LinkState& link) { return "#" + std::to_string(link.DriveAddress); }

int CheckOutput(RunState& run, const std::string& path) {
  std::string reason;
  if (OutputWritable(path, reason)) return kExitDone;
  return FailFile(run, "cannot write " + path + ": " + reason);
}

// The worse of two exit codes: no drive before refused before done.
int Worse(int a, int b) {
  if (a == kExitNoDrive || b == kExitNoDrive) return kExitNoDrive;
  return a > b ? a : b;
}

// "1 value", "3 values".
std::string Counted(size_t n, const std::string& thing) { return std::to_string(n) + " " + thing + (n == 1 ? "" : "s"); }

// The exit code after a failure that the transactions have told and kept.
int Failed(RunState& run) { return FailureExit(run) == kExitDone ? kExitRefused : FailureExit(run); }

// --- scan ---

int Scan(RunState& run, drivelink::LinkState& link, const Options& o) {
  int code = OpenLink(run, link, o, false);
  if (code != kExitDone) return code;
  const uint16_t base = link.Port.Base;
  // A device named for one interface is searched there; otherwise the search takes its interface
  // from VEXA.CFG, as the screen's search does.
  drivelink::ScanSettings settings;
  settings.fromConfig = !o.noConfig;
  settings.keepInterface = o.port != 0 || (o.com1Given || o.sim) != o.com2Given;
  BeginStep(run.progress, "scan");
  const int result = drivelink::ScanDrives(link, true, settings);
  EndStep(run.progress);
  if (link.Port.Base != base)
    Warning(run, "the search ran on the interface of VEXA.CFG (" + Shown(link.Port.BaseText) + ")");
  if (result == 2) {
    Fail(run, {ErrorKind::kNoAnswer, kExitNoDrive, "no drive answered at any baud rate on " + DeviceName(run), {}, 0, {}, {}});
    return kExitNoDrive;
  }
  const std::string rate = std::to_string(link.Port.Baud);
  if (result == 1) {
    Fail(run, {ErrorKind::kNoAnswer, kExitNoDrive,
          "a drive answers at " + rate + " baud on " + DeviceName(run) + ", but none of the addresses 0 to " +
              std::to_string(link.MaxScanAddress) + " acknowledged",
          {}, 0, {}, {}});
    return kExitNoDrive;
  }
  std::string line = rate, json = "\"addresses\": [";
  for (int k = 1; k <= link.DriveCount; ++k) {
    line += " " + std::to_string(link.DriveList[k]);
    json += (k > 1 ? ", " : "") + std::to_string(link.DriveList[k]);
  }
  SetResult(run, json + "]");
  if (!o.json) Print(run, line);
  return kExitDone;
}

// --- get, set ---

// The value as the drive gave it; false (told and kept) when it gave none.
bool Query(RunState& run, drivelink::LinkState& link, const std::string& name, std::string& value) {
  if (drivelink::QueryValue(link, name, value) != drivelink::kDone) return false;
  if (drivelink::LastReplyCut(link)) {
    // No value is that long: what came is not an answer to trust, whatever its first part says.
    Fail(run, {ErrorKind::kCommError, kExitRefused,
          "communication error with " + DriveName(run, link) + " on \"#" + name + "?\": an answer longer than 255 characters",
          name, 0, {}, name});
    return false;
  }
  if (!value.empty()) return true;
  // An answer without "name=": a parameter the drive does not know answers with its error
  // report, which the query takes for an empty line.
  const std::string report = TrailingReport(link);
  CommandError e{ErrorKind::kRefused, kExitRefused,
                 name + ": " + DriveName(run, link) + " gave no value" +
                     (report.empty() ? "" : " (it reported the error \"" + cp437::ToUtf8(report) + "\")"),
                 name, 0, report, {}};
  Fail(run, e);
  return false;
}

// The same parameter however it is written ("p41", "P41").
std::string Upper(std::string name) {
  if (!name.empty() && name[0] == 'p') name[0] = 'P';
  return name;
}

int GetOrSet(RunState& run, drivelink::LinkState& link, const Options& o, bool set) {
  int code = OpenLink(run, link, o, true);
  if (code != kExitDone) return code;
  // One key per parameter: a name given twice is asked once (a set sends each value, and the
  // value read back last stands).
  std::vector<std::pair<std::string, std::string>> results;
  auto keep = [&results](const std::string& name, const std::string& value) {
    for (auto& r : results)
      if (Upper(r.first) == Upper(name)) {
        r.second = value;
        return false;
      }
    results.emplace_back(name, value);
    return true;
  };
  auto json = [&run, &results] {
    std::string members;
    for (const auto& r : results) members += std::string(members.empty() ? "" : ", ") + JsonText(r.first) + ": " + JsonText(r.second);
    SetResult(run, members);
  };
  int setCount = 0;
  for (size_t i = 1; i < o.words.size(); ++i) {
    std::string name = o.words[i], value;
    if (!set) {
      bool asked = false;
      for (const auto& r : results) asked = asked || Upper(r.first) == Upper(name);
      if (asked) continue;
    }
    if (set) {
      std::string typed;
      (void)SplitAssignment(o.words[i], name, typed);
      if (!Acknowledged(run, link, "#" + name + "=" + typed + "\r")) {
        code = Worse(code, Failed(run));
        if (code == kExitNoDrive || drivelink::LastCommandAnsweredProgramMode(link)) break;
        continue;
      }
    }
    if (!Query(run, link, name, value)) {
      code = Worse(code, Failed(run));
      if (code == kExitNoDrive) break;
      continue;
    }
    const bool first = keep(name, value);
    json();
    if (set) ++setCount;
    if (!o.json && (!set || !o.quiet) && (set || first)) Print(run, name + "=" + cp437::ToUtf8(value));
  }
  if (set && code == kExitDone) Confirm(run, link, o, Counted(setCount, "value") + " set");
  return code;
}

// --- params ---

std::string ParametersJson(params::CatalogueState& cat) {
  std::string json;
  for (int index : params::FileOrder()) {
    const params::ParameterEntry& e = cat.ParameterCatalogue[index];
    json += std::string(json.empty() ? "" : ", ") + JsonText(e.Number) + ": " + JsonText(e.Value);
  }
  return "{" + json + "}";
}

// The catalogue read from the drive as the parameter screens read it (their address command
// first, and its pause); false (told and kept) when a query failed, since the entry would then
// hold its default instead of the drive's value.
bool ReadCatalogue(RunState& run, drivelink::LinkState& link, params::CatalogueState& cat) {
  const int before = FailureCount(run);
  params::BuildCatalogue(link, cat);
  return FailureCount(run) == before && params::ValuesNotRead(cat) == 0;
}

int ParamsRead(RunState& run, drivelink::LinkState& link, params::CatalogueState& cat, const Options& o) {
  const std::string path = o.words.size() > 2 ? o.words[2] : "-";
  if (int code = CheckOutput(run, path); code != kExitDone) return code;
  // The catalogue's read addresses the drive itself.
  int code = OpenLink(run, link, o, false);
  if (code != kExitDone) return code;
  if (!ReadCatalogue(run, link, cat)) {
    Error(run, "the parameters of " + DriveName(run, link) + " could not all be read; nothing written");
    return Failed(run);
  }
  const bool toStdout = path == "-";
  if (!toStdout || !o.json) {
    if (!WriteOutput(run, path, params::FormatParameterFile(cat))) return kExitUsage;
  }
  SetResult(run, toStdout ? "\"parameters\": " + ParametersJson(cat)
                     : "\"file\": " + JsonText(cp437::FromUtf8(path)) + ", \"parameters\": " + ParametersJson(cat));
  return kExitDone;
}

int ParamsWrite(RunState& run, drivelink::LinkState& link, params::CatalogueState& cat, const Options& o) {
  params::ParsedParameterFile file;
  if (int code = ReadParameterFile(run, cat, o.words[2], o.partial, false, file); code != kExitDone) return code;
  if (o.dryRun) {
    std::vector<std::string> commands = {DryRunAddress(link)};
    for (const params::ParameterFileLine& v : file.values)
      commands.push_back("#" + cat.ParameterCatalogue[v.index].Number + "=" + v.value);
    if (o.eeprom) commands.push_back("#P1004=2");
    if (o.verify)
      for (const params::ParameterFileLine& v : file.values)
        if (!params::IsLiveValue(v.index)) commands.push_back("#" + cat.ParameterCatalogue[v.index].Number + "?");
    return PrintDryRun(run, o, commands);
  }
  int code = OpenLink(run, link, o, true);
  if (code != kExitDone) return code;
  return WriteParameterFile(run, link, cat, o, file);
}

int ParamsDiff(RunState& run, drivelink::LinkState& link, params::CatalogueState& cat, const Options& o) {
  params::ParsedParameterFile file;
  if (int code = ReadParameterFile(run, cat, o.words[2], o.partial, !o.all, file); code != kExitDone) return code;
  if (o.dryRun) {
    // The catalogue read: the address command, then every parameter of the catalogue asked.
    std::vector<std::string> commands = {DryRunAddress(link)};
    for (int index = 1; index <= params::kCatalogueSize; ++index)
      if (!cat.ParameterCatalogue[index].Number.empty())
        commands.push_back("#" + cat.ParameterCatalogue[index].Number + "?");
    return PrintDryRun(run, o, commands);
  }
  int code = OpenLink(run, link, o, false);
  if (code != kExitDone) return code;
  if (!ReadCatalogue(run, link, cat)) {
    Error(run, "the parameters of " + DriveName(run, link) + " could not all be read; nothing compared");
    // Told apart from "different": the compare did not take place.
    return kExitUnread;
  }
  const std::vector<params::ValueDifference> differences = params::CompareValues(file, params::CatalogueValues(cat), o.all);
  std::string json;
  for (const params::ValueDifference& d : differences) {
    const std::string& name = cat.ParameterCatalogue[d.index].Number;
    json += std::string(json.empty() ? "" : ", ") + "{\"parameter\": " + JsonText(name) + ", \"file\": " + JsonText(d.file) +
            ", \"drive\": " + JsonText(d.drive) + "}";
    if (!o.json) Print(run, cp437::ToUtf8(name + ": file " + d.file + ", drive " + d.drive));
  }
  SetResult(run, "\"equal\": " + std::string(differences.empty() ? "true" : "false") + ", \"differences\": [" + json + "]");
  return differences.empty() ? kExitDone : kExitRefused;
}

// --- program ---

int ProgramUpload(RunState& run, drivelink::LinkState& link, const Options& o, Underway& underway) {
  std::string bytes;
  program::ProgramState programState;
  if (int code = LoadProgramInput(run, o.words[2], bytes, programState); code != kExitDone) return code;
  if (o.dryRun) {
    std::vector<std::string> commands = {DryRunAddress(link), "#p0=0", "#p0=2"};
    for (int line = 1; line <= program::kProgramLines; ++line) {
      const std::string text = program::LineText(programState, line);
      if (text.empty()) break;
      if (!program::IsUnsendable(text)) commands.push_back(text);
    }
    commands.push_back("#p0=0");
    if (o.verify) {
      commands.push_back("#P1028?");
      commands.push_back(DryRunAddress(link) + "P1028=8");
      commands.push_back("#List");
    }
    return PrintDryRun(run, o, commands);
  }
  int code = OpenLink(run, link, o, true);
  if (code != kExitDone) return code;
  return UploadProgramBuffer(run, link, o, underway, programState);
}

int ProgramDownload(RunState& run, drivelink::LinkState& link, const Options& o) {
  const std::string path = o.words.size() > 2 ? o.words[2] : "-";
  if (int code = CheckOutput(run, path); code != kExitDone) return code;
  int code = OpenLink(run, link, o, true);
  if (code != kExitDone) return code;
  // The listing sets the list option P1028; the drive gets its own value back afterwards.
  std::string option;
  if (!Query(run, link, "P1028", option)) return Failed(run);
  {
    std::string number = option;
    const size_t end = number.find_first_not_of("-0123456789");
    if (end != std::string::npos) number.resize(end);
    option = number;
  }
  program::ProgramState programState;
  program::ClearProgram(programState);
  const program::ListResult listed = program::ListProgramAt(link, programState, link.DriveAddress);
  link.DrivePresent = true;
  const bool restored = Acknowledged(run, link, "#P1028=" + option + "\r");
  switch (listed) {
    case program::ListResult::Done: break;
    case program::ListResult::OptionRefused:
      return Worse(kExitRefused, FailureExit(run));
    case program::ListResult::ExchangeFailed:
      Fail(run, {ErrorKind::kCommError, kExitRefused,
            "the listing of " + DriveName(run, link) + " broke off (a time-out or an unexpected character); nothing written",
            {}, 0, {}, {}});
      return kExitRefused;
  }
  if (!restored) {
    Error(run, "the list option P1028 of " + DriveName(run, link) + " could not be set back to " + option + "; nothing written");
    return Failed(run);
  }
  const bool toStdout = path == "-";
  if (!toStdout || !o.json) {
    if (!WriteOutput(run, path, program::FormatProgramFile(programState))) return kExitUsage;
  }
  int last = 0;
  for (int line = 1; line <= program::kProgramLines; ++line)
    if (!program::LineText(programState, line).empty()) last = line;
  std::string json;
  for (int line = 1; line <= last; ++line) json += std::string(line > 1 ? ", " : "") + JsonText(program::LineText(programState, line));
  SetResult(run, (toStdout ? "" : "\"file\": " + JsonText(cp437::FromUtf8(path)) + ", ") + "\"program\": [" + json + "]");
  return kExitDone;
}

int ProgramStartStop(RunState& run, drivelink::LinkState& link, const Options& o, Underway& underway, bool start) {
  int code = OpenLink(run, link, o, true);
  if (code != kExitDone) return code;
  if (start) {
    underway = Underway::kProgramStart;
    const bool done = Acknowledged(run, link, "#p0=1\r");
    underway = Underway::kNothing;
    if (!done) return Failed(run);
    Confirm(run, link, o, "program started");
  } else if (!Acknowledged(run, link, "#s\r")) {
    return Failed(run);
  } else {
    Confirm(run, link, o, "program stopped");
  }
  return kExitDone;
}

}  // namespace

int LoadParameterInput(RunState& run, params::CatalogueState& cat, const std::string& path, bool partial, bool liveMayLack, std::string& bytes,
                       params::ParsedParameterFile& file) {
  std::string reason;
  // A directory, a named pipe or a device is refused without waiting.
  if (!ReadInputFile(path, bytes, reason)) return FailFile(run, InputName(path) + ": " + reason);
  return CheckParameterBytes(run, cat, InputName(path), bytes, partial, liveMayLack, file);
}

int CheckProgramBytes(RunState& run, const std::string& name, const std::string& bytes, program::ProgramState& programState) {
  // The drive hears every byte of a line: a NUL, an Esc or a UTF-16 file is refused by its place.
  if (const program::ForeignByte foreign = program::FindForeignByteIn(bytes); foreign.line != 0)
    return FailFile(run, name + ": not a program text (" + program::DescribeForeignByte(foreign) +
                        " is no printable CP437 character); nothing sent",
                    foreign.line);
  switch (program::ReadProgramBytes(programState, bytes)) {
    case program::ReadResult::Done: return kExitDone;
    case program::ReadResult::NotProgram:
      return FailFile(run, name + ": not a program file (its first character is not \"#\")");
    case program::ReadResult::Failed: break;
  }
  return FailFile(run, name + ": not a readable program file");
}

int LoadProgramInput(RunState& run, const std::string& path, std::string& bytes, program::ProgramState& programState) {
  std::string reason;
  if (!ReadInputFile(path, bytes, reason)) return FailFile(run, InputName(path) + ": not a readable program file (" + reason + ")");
  return CheckProgramBytes(run, InputName(path), bytes, programState);
}

int WriteParameterFile(RunState& run, drivelink::LinkState& link, params::CatalogueState& cat, const Options& o, const params::ParsedParameterFile& file) {
  const size_t total = file.values.size();
  size_t written = 0;
  std::string json;
  bool stored = false;
  auto result = [&] {
    SetResult(run, "\"written\": {" + json + "}, \"count\": " + std::to_string(written) + ", \"of\": " +
              std::to_string(total) + ", \"eeprom\": " + (stored ? "true" : "false"));
  };
  BeginStep(run.progress, "params write", static_cast<int>(total));
  auto progress = [&](const std::string& at) {
    StepProgress(run.progress, static_cast<int>(written), at);
    result();
    SetProgress(run, "wrote " + std::to_string(written) + " of " + std::to_string(total) + " parameters", at);
  };
  // Done only on the drive's "ok": the first value it does not take stops the write, so that
  // nothing after it (above all no EEPROM save) goes out on a drive in an unknown state.
  std::string stoppedAt;
  for (const params::ParameterFileLine& v : file.values) {
    const std::string& name = cat.ParameterCatalogue[v.index].Number;
    progress(name);
    if (!Acknowledged(run, link, "#" + name + "=" + v.value + "\r")) {
      stoppedAt = name;
      break;
    }
    ++written;
    json += std::string(json.empty() ? "" : ", ") + JsonText(name) + ": " + JsonText(v.value);
    if (!o.json && !o.quiet) Print(run, cp437::ToUtf8(name + "=" + v.value));
  }
  if (written == total && o.eeprom) {
    // The EEPROM save of the parameter screens.
    BeginStep(run.progress, "params eeprom");
    progress("P1004");
    if (Acknowledged(run, link, "#P1004=2\r")) stored = true;
    else stoppedAt = "P1004";
  }
  progress("");
  EndStep(run.progress);
  if (stoppedAt.empty()) {
    if (!o.verify) {
      Confirm(run, link, o, Counted(written, "parameter") + " written" + (stored ? " and stored in the EEPROM" : ""));
      return kExitDone;
    }
    // The read-back, after the EEPROM save: what the drive holds now is what was meant.
    std::vector<std::string> names, sent;
    for (const params::ParameterFileLine& v : file.values) {
      if (params::IsLiveValue(v.index)) continue;
      names.push_back(cat.ParameterCatalogue[v.index].Number);
      sent.push_back(v.value);
    }
    std::vector<ValueDifference> differences;
    const int code = VerifyParameters(run, link, names, sent, differences);
    std::string list;
    for (const ValueDifference& d : differences)
      list += std::string(list.empty() ? "" : ", ") + "{\"parameter\": " + JsonText(d.parameter) +
              ", \"sent\": " + JsonText(d.sent) + ", \"drive\": " + JsonText(d.drive) + "}";
    SetResult(run, "\"written\": {" + json + "}, \"count\": " + std::to_string(written) + ", \"of\": " +
              std::to_string(total) + ", \"eeprom\": " + (stored ? "true" : "false") +
              ", \"verified\": " + (code == kExitDone ? "true" : "false") +
              (code == kExitRefused ? ", \"differences\": [" + list + "]" : ""));
    if (code == kExitDone)
      Confirm(run, link, o, Counted(written, "parameter") + " written" + (stored ? " and stored in the EEPROM" : "") + ", verified");
    return code;
  }
  // How far a half-finished write got.
  const CommandError cause = ErrorFor(run, FailureExit(run));
  std::string how = "wrote " + std::to_string(written) + " of " + std::to_string(total) + " parameters, stopped at " +
                    stoppedAt + " (" + (cause.kind == ErrorKind::kNoAnswer ? "no answer" : KindName(cause.kind)) + ")";
  if (o.eeprom) how += stored ? "" : "; not stored in the EEPROM";
  Error(run, how);
  return Failed(run);
}

int UploadProgramBuffer(RunState& run, drivelink::LinkState& link, const Options& o, Underway& underway, program::ProgramState& programState) {
  // The lines the upload sends: up to the first empty one, without "pgm" / "new" lines.
  std::vector<std::string> lines;
  for (int line = 1; line <= program::kProgramLines; ++line) {
    const std::string text = program::LineText(programState, line);
    if (text.empty()) break;
    if (!program::IsUnsendable(text)) lines.push_back(text);
  }
  const size_t total = lines.size();
  size_t sent = 0;
  BeginStep(run.progress, "program upload", static_cast<int>(total));
  auto progress = [&](const std::string& at) {
    StepProgress(run.progress, static_cast<int>(sent), at);
    SetResult(run, "\"lines\": " + std::to_string(sent) + ", \"of\": " + std::to_string(total));
    SetProgress(run, "sent " + std::to_string(sent) + " of " + std::to_string(total) + " program lines", at);
  };
  progress("");
  // From a known state: program mode left first (a drive still in it from an interrupted upload
  // would store "#p0=2" as a line), then entered, which starts the program anew.
  underway = Underway::kProgramMode;
  std::string failure;
  if (!Acknowledged(run, link, "#p0=0\r") || !Acknowledged(run, link, "#p0=2\r")) failure = "program mode could not be entered";
  for (size_t k = 0; failure.empty() && k < total; ++k) {
    const std::string at = "line " + std::to_string(k + 1);
    progress(at);
    const std::string command = lines[k] + "\r";
    if (drivelink::SendCommand(link, command, false) != drivelink::kDone) {
      failure = "stopped at " + at;
      break;
    }
    // In program mode the drive stores a line and answers "pgm"; an "ok" means it carried the
    // line out instead.
    if (!drivelink::LastCommandAnsweredProgramMode(link)) {
      Fail(run, {ErrorKind::kRefused, kExitRefused,
            DriveName(run, link) + " carried out " + at + " (\"" + Shown(command) + "\") instead of storing it", {}, 0, "ok", at});
      failure = "stopped at " + at;
      break;
    }
    ++sent;
  }
  progress(failure.empty() ? "" : "line " + std::to_string(sent + 1));
  // Program mode is left in every case, and that too must be acknowledged.
  const bool left = Acknowledged(run, link, "#p0=0\r");
  underway = Underway::kNothing;
  if (failure.empty() && !left) failure = "program mode was not left";
  if (!failure.empty()) {
    Error(run, "the upload to " + DriveName(run, link) + " failed: " + failure + "; " + std::to_string(sent) + " of " +
          std::to_string(total) + " lines stored" + (left ? "" : ", and the drive may still be in program mode"));
    return Failed(run);
  }
  EndStep(run.progress);
  if (o.verify) {
    std::string difference;
    const int code = VerifyProgram(run, link, lines, difference, programState);
    SetResult(run, "\"lines\": " + std::to_string(sent) + ", \"of\": " + std::to_string(total) + ", \"verified\": " +
              (code == kExitDone ? "true" : "false") + (difference.empty() ? "" : ", \"difference\": " + JsonText(difference)));
    if (code != kExitDone) return code;
  }
  if (!o.json && !o.quiet) Print(run, std::to_string(sent));
  Confirm(run, link, o, Counted(sent, "program line") + " stored" + (o.verify ? ", verified" : ""));
  return kExitDone;
}

int Execute(RunState& run, drivelink::LinkState& link, params::CatalogueState& cat, const Options& o, Underway& underway) {
  SetQuiet(run, o.quiet);
  ForgetFailures(run);
  console::Reset();
  params::FillCatalogueDefaults(cat);
  const std::vector<std::string>& w = o.words;
  // The batch names a line per station itself; its children choose their own.
  if (w[0] == "batch") return Batch(run, cat, o);
  if (w[0] == kBatchLineCommand) return BatchLine(run, link, cat, o, underway);
  ChooseLink(run, link, o);

  const std::string sub = w.size() > 1 ? w[1] : "";
  if (w[0] == "scan") return Scan(run, link, o);
  if (w[0] == "get") return GetOrSet(run, link, o, false);
  if (w[0] == "set") return GetOrSet(run, link, o, true);
  if (w[0] == "record") return Record(run, link, cat, o);
  if (w[0] == "params") {
    if (sub == "read") return ParamsRead(run, link, cat, o);
    if (sub == "write") return ParamsWrite(run, link, cat, o);
    return ParamsDiff(run, link, cat, o);
  }
  if (sub == "upload") return ProgramUpload(run, link, o, underway);
  if (sub == "download") return ProgramDownload(run, link, o);
  return ProgramStartStop(run, link, o, underway, sub == "start");
}

int Execute(drivelink::LinkState& link, params::CatalogueState& cat, const Options& o) {
  // The command mode's view goes with the call: the caller's link outlives it.
  RunState run;
  CommandView view(run, link);
  Underway underway = Underway::kNothing;
  return Execute(run, link, cat, o, underway);
}

void AfterInterrupt(drivelink::LinkState& link, Underway& underwayNow) {
  const Underway underway = underwayNow;
  underwayNow = Underway::kNothing;
  if (!drivelink::DeviceOpen(link)) return;
  // The transaction that was cut short may still have the drive's reply on the way: it is let
  // in to its end, so that neither the commands below nor the next run take it for an echo.
  WaitForQuietLine(link);
  if (underway == Underway::kNothing) return;
  link.DrivePresent = true;
  link.ProgramRunning = false;
  // Program mode left, as F6 during an upload does; a program just started, stopped again. A
  // second try when the drive was still inside the cut command.
  const char* command = underway == Underway::kProgramMode ? "#p0=0\r" : "#s\r";
  for (int attempt = 0; attempt < 2; ++attempt)
    if (drivelink::SendCommand(link, command, false) == drivelink::kDone) break;
}


}  // namespace cli
