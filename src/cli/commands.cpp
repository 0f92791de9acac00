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


int ReadParameterFile(params::CatalogueState& cat, const std::string& path, bool partial, bool liveMayLack, params::ParsedParameterFile& file) {
  std::string bytes;
  return LoadParameterInput(cat, path, partial, liveMayLack, bytes, file);
}

// What a dry run prints: the commands as the drive would get them, without their CR.
int PrintDryRun(const Options& o, const std::vector<std::string>& commands) {
  std::string json;
  for (const std::string& c : commands) {
    json += std::string(json.empty() ? "" : ", ") + JsonText(c);
    if (!o.json) Print(Shown(c));
  }
  SetResult("\"dry_run\": true, \"commands\": [" + json + "]");
  return kExitDone;
}

// The address command a dry run shows: the drive the link was chosen for. Nothing is opened.
std::string DryRunAddress(drivelink::LinkState& link) { return "#" + std::to_string(link.DriveAddress); }

int CheckOutput(const std::string& path) {
  std::string reason;
  if (OutputWritable(path, reason)) return kExitDone;
  return FailFile("cannot write " + path + ": " + reason);
}

// The worse of two exit codes: no drive before refused before done.
int Worse(int a, int b) {
  if (a == kExitNoDrive || b == kExitNoDrive) return kExitNoDrive;
  return a > b ? a : b;
}

// "1 value", "3 values".
std::string Counted(size_t n, const std::string& thing) { return std::to_string(n) + " " + thing + (n == 1 ? "" : "s"); }

// The exit code after a failure that the transactions have told and kept.
int Failed() { return FailureExit() == kExitDone ? kExitRefused : FailureExit(); }

// --- scan ---

int Scan(drivelink::LinkState& link, const Options& o) {
  int code = OpenLink(link, o, false);
  if (code != kExitDone) return code;
  const uint16_t base = link.Port.Base;
  // A device named for one interface is searched there; otherwise the search takes its interface
  // from VEXA.CFG, as the screen's search does.
  drivelink::ScanSettings settings;
  settings.fromConfig = !o.noConfig;
  settings.keepInterface = o.port != 0 || (o.com1Given || o.sim) != o.com2Given;
  BeginStep("scan");
  const int result = drivelink::ScanDrives(link, true, settings);
  EndStep();
  if (link.Port.Base != base)
    Warning("the search ran on the interface of VEXA.CFG (" + Shown(link.Port.BaseText) + ")");
  if (result == 2) {
    Fail({ErrorKind::kNoAnswer, kExitNoDrive, "no drive answered at any baud rate on " + DeviceName(), {}, 0, {}, {}});
    return kExitNoDrive;
  }
  const std::string rate = std::to_string(link.Port.Baud);
  if (result == 1) {
    Fail({ErrorKind::kNoAnswer, kExitNoDrive,
          "a drive answers at " + rate + " baud on " + DeviceName() + ", but none of the addresses 0 to " +
              std::to_string(link.MaxScanAddress) + " acknowledged",
          {}, 0, {}, {}});
    return kExitNoDrive;
  }
  std::string line = rate, json = "\"addresses\": [";
  for (int k = 1; k <= link.DriveCount; ++k) {
    line += " " + std::to_string(link.DriveList[k]);
    json += (k > 1 ? ", " : "") + std::to_string(link.DriveList[k]);
  }
  SetResult(json + "]");
  if (!o.json) Print(line);
  return kExitDone;
}

// --- get, set ---

// The value as the drive gave it; false (told and kept) when it gave none.
bool Query(drivelink::LinkState& link, const std::string& name, std::string& value) {
  if (drivelink::QueryValue(link, name, value) != drivelink::kDone) return false;
  if (drivelink::LastReplyCut(link)) {
    // No value is that long: what came is not an answer to trust, whatever its first part says.
    Fail({ErrorKind::kCommError, kExitRefused,
          "communication error with " + DriveName(link) + " on \"#" + name + "?\": an answer longer than 255 characters",
          name, 0, {}, name});
    return false;
  }
  if (!value.empty()) return true;
  // An answer without "name=": a parameter the drive does not know answers with its error
  // report, which the query takes for an empty line.
  const std::string report = TrailingReport(link);
  CommandError e{ErrorKind::kRefused, kExitRefused,
                 name + ": " + DriveName(link) + " gave no value" +
                     (report.empty() ? "" : " (it reported the error \"" + cp437::ToUtf8(report) + "\")"),
                 name, 0, report, {}};
  Fail(e);
  return false;
}

// The same parameter however it is written ("p41", "P41").
std::string Upper(std::string name) {
  if (!name.empty() && name[0] == 'p') name[0] = 'P';
  return name;
}

int GetOrSet(drivelink::LinkState& link, const Options& o, bool set) {
  int code = OpenLink(link, o, true);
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
  auto json = [&results] {
    std::string members;
    for (const auto& r : results) members += std::string(members.empty() ? "" : ", ") + JsonText(r.first) + ": " + JsonText(r.second);
    SetResult(members);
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
      if (!Acknowledged(link, "#" + name + "=" + typed + "\r")) {
        code = Worse(code, Failed());
        if (code == kExitNoDrive || drivelink::LastCommandAnsweredProgramMode(link)) break;
        continue;
      }
    }
    if (!Query(link, name, value)) {
      code = Worse(code, Failed());
      if (code == kExitNoDrive) break;
      continue;
    }
    const bool first = keep(name, value);
    json();
    if (set) ++setCount;
    if (!o.json && (!set || !o.quiet) && (set || first)) Print(name + "=" + cp437::ToUtf8(value));
  }
  if (set && code == kExitDone) Confirm(link, o, Counted(setCount, "value") + " set");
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
bool ReadCatalogue(drivelink::LinkState& link, params::CatalogueState& cat) {
  const int before = FailureCount();
  params::BuildCatalogue(link, cat);
  return FailureCount() == before && params::ValuesNotRead(cat) == 0;
}

int ParamsRead(drivelink::LinkState& link, params::CatalogueState& cat, const Options& o) {
  const std::string path = o.words.size() > 2 ? o.words[2] : "-";
  if (int code = CheckOutput(path); code != kExitDone) return code;
  // The catalogue's read addresses the drive itself.
  int code = OpenLink(link, o, false);
  if (code != kExitDone) return code;
  if (!ReadCatalogue(link, cat)) {
    Error("the parameters of " + DriveName(link) + " could not all be read; nothing written");
    return Failed();
  }
  const bool toStdout = path == "-";
  if (!toStdout || !o.json) {
    if (!WriteOutput(path, params::FormatParameterFile(cat))) return kExitUsage;
  }
  SetResult(toStdout ? "\"parameters\": " + ParametersJson(cat)
                     : "\"file\": " + JsonText(cp437::FromUtf8(path)) + ", \"parameters\": " + ParametersJson(cat));
  return kExitDone;
}

int ParamsWrite(drivelink::LinkState& link, params::CatalogueState& cat, const Options& o) {
  params::ParsedParameterFile file;
  if (int code = ReadParameterFile(cat, o.words[2], o.partial, false, file); code != kExitDone) return code;
  if (o.dryRun) {
    std::vector<std::string> commands = {DryRunAddress(link)};
    for (const params::ParameterFileLine& v : file.values)
      commands.push_back("#" + cat.ParameterCatalogue[v.index].Number + "=" + v.value);
    if (o.eeprom) commands.push_back("#P1004=2");
    if (o.verify)
      for (const params::ParameterFileLine& v : file.values)
        if (!params::IsLiveValue(v.index)) commands.push_back("#" + cat.ParameterCatalogue[v.index].Number + "?");
    return PrintDryRun(o, commands);
  }
  int code = OpenLink(link, o, true);
  if (code != kExitDone) return code;
  return WriteParameterFile(link, cat, o, file);
}

int ParamsDiff(drivelink::LinkState& link, params::CatalogueState& cat, const Options& o) {
  params::ParsedParameterFile file;
  if (int code = ReadParameterFile(cat, o.words[2], o.partial, !o.all, file); code != kExitDone) return code;
  if (o.dryRun) {
    // The catalogue read: the address command, then every parameter of the catalogue asked.
    std::vector<std::string> commands = {DryRunAddress(link)};
    for (int index = 1; index <= params::kCatalogueSize; ++index)
      if (!cat.ParameterCatalogue[index].Number.empty())
        commands.push_back("#" + cat.ParameterCatalogue[index].Number + "?");
    return PrintDryRun(o, commands);
  }
  int code = OpenLink(link, o, false);
  if (code != kExitDone) return code;
  if (!ReadCatalogue(link, cat)) {
    Error("the parameters of " + DriveName(link) + " could not all be read; nothing compared");
    // Told apart from "different": the compare did not take place.
    return kExitUnread;
  }
  const std::vector<params::ValueDifference> differences = params::CompareValues(file, params::CatalogueValues(cat), o.all);
  std::string json;
  for (const params::ValueDifference& d : differences) {
    const std::string& name = cat.ParameterCatalogue[d.index].Number;
    json += std::string(json.empty() ? "" : ", ") + "{\"parameter\": " + JsonText(name) + ", \"file\": " + JsonText(d.file) +
            ", \"drive\": " + JsonText(d.drive) + "}";
    if (!o.json) Print(cp437::ToUtf8(name + ": file " + d.file + ", drive " + d.drive));
  }
  SetResult("\"equal\": " + std::string(differences.empty() ? "true" : "false") + ", \"differences\": [" + json + "]");
  return differences.empty() ? kExitDone : kExitRefused;
}

// --- program ---

int ProgramUpload(drivelink::LinkState& link, const Options& o, Underway& underway) {
  std::string bytes;
  program::ProgramState programState;
  if (int code = LoadProgramInput(o.words[2], bytes, programState); code != kExitDone) return code;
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
    return PrintDryRun(o, commands);
  }
  int code = OpenLink(link, o, true);
  if (code != kExitDone) return code;
  return UploadProgramBuffer(link, o, underway, programState);
}

int ProgramDownload(drivelink::LinkState& link, const Options& o) {
  const std::string path = o.words.size() > 2 ? o.words[2] : "-";
  if (int code = CheckOutput(path); code != kExitDone) return code;
  int code = OpenLink(link, o, true);
  if (code != kExitDone) return code;
  // The listing sets the list option P1028; the drive gets its own value back afterwards.
  std::string option;
  if (!Query(link, "P1028", option)) return Failed();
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
  const bool restored = Acknowledged(link, "#P1028=" + option + "\r");
  switch (listed) {
    case program::ListResult::Done: break;
    case program::ListResult::OptionRefused:
      return Worse(kExitRefused, FailureExit());
    case program::ListResult::ExchangeFailed:
      Fail({ErrorKind::kCommError, kExitRefused,
            "the listing of " + DriveName(link) + " broke off (a time-out or an unexpected character); nothing written",
            {}, 0, {}, {}});
      return kExitRefused;
  }
  if (!restored) {
    Error("the list option P1028 of " + DriveName(link) + " could not be set back to " + option + "; nothing written");
    return Failed();
  }
  const bool toStdout = path == "-";
  if (!toStdout || !o.json) {
    if (!WriteOutput(path, program::FormatProgramFile(programState))) return kExitUsage;
  }
  int last = 0;
  for (int line = 1; line <= program::kProgramLines; ++line)
    if (!program::LineText(programState, line).empty()) last = line;
  std::string json;
  for (int line = 1; line <= last; ++line) json += std::string(line > 1 ? ", " : "") + JsonText(program::LineText(programState, line));
  SetResult((toStdout ? "" : "\"file\": " + JsonText(cp437::FromUtf8(path)) + ", ") + "\"program\": [" + json + "]");
  return kExitDone;
}

int ProgramStartStop(drivelink::LinkState& link, const Options& o, Underway& underway, bool start) {
  int code = OpenLink(link, o, true);
  if (code != kExitDone) return code;
  if (start) {
    underway = Underway::kProgramStart;
    const bool done = Acknowledged(link, "#p0=1\r");
    underway = Underway::kNothing;
    if (!done) return Failed();
    Confirm(link, o, "program started");
  } else if (!Acknowledged(link, "#s\r")) {
    return Failed();
  } else {
    Confirm(link, o, "program stopped");
  }
  return kExitDone;
}

}  // namespace

int LoadParameterInput(params::CatalogueState& cat, const std::string& path, bool partial, bool liveMayLack, std::string& bytes,
                       params::ParsedParameterFile& file) {
  std::string reason;
  // A directory, a named pipe or a device is refused without waiting.
  if (!ReadInputFile(path, bytes, reason)) return FailFile(InputName(path) + ": " + reason);
  return CheckParameterBytes(cat, InputName(path), bytes, partial, liveMayLack, file);
}

int CheckProgramBytes(const std::string& name, const std::string& bytes, program::ProgramState& programState) {
  // The drive hears every byte of a line: a NUL, an Esc or a UTF-16 file is refused by its place.
  if (const program::ForeignByte foreign = program::FindForeignByteIn(bytes); foreign.line != 0)
    return FailFile(name + ": not a program text (" + program::DescribeForeignByte(foreign) +
                        " is no printable CP437 character); nothing sent",
                    foreign.line);
  switch (program::ReadProgramBytes(programState, bytes)) {
    case program::ReadResult::Done: return kExitDone;
    case program::ReadResult::NotProgram:
      return FailFile(name + ": not a program file (its first character is not \"#\")");
    case program::ReadResult::Failed: break;
  }
  return FailFile(name + ": not a readable program file");
}

int LoadProgramInput(const std::string& path, std::string& bytes, program::ProgramState& programState) {
  std::string reason;
  if (!ReadInputFile(path, bytes, reason)) return FailFile(InputName(path) + ": not a readable program file (" + reason + ")");
  return CheckProgramBytes(InputName(path), bytes, programState);
}

int WriteParameterFile(drivelink::LinkState& link, params::CatalogueState& cat, const Options& o, const params::ParsedParameterFile& file) {
  const size_t total = file.values.size();
  size_t written = 0;
  std::string json;
  bool stored = false;
  auto result = [&] {
    SetResult("\"written\": {" + json + "}, \"count\": " + std::to_string(written) + ", \"of\": " +
              std::to_string(total) + ", \"eeprom\": " + (stored ? "true" : "false"));
  };
  BeginStep("params write", static_cast<int>(total));
  auto progress = [&](const std::string& at) {
    StepProgress(static_cast<int>(written), at);
    result();
    SetProgress("wrote " + std::to_string(written) + " of " + std::to_string(total) + " parameters", at);
  };
  // Done only on the drive's "ok": the first value it does not take stops the write, so that
  // nothing after it (above all no EEPROM save) goes out on a drive in an unknown state.
  std::string stoppedAt;
  for (const params::ParameterFileLine& v : file.values) {
    const std::string& name = cat.ParameterCatalogue[v.index].Number;
    progress(name);
    if (!Acknowledged(link, "#" + name + "=" + v.value + "\r")) {
      stoppedAt = name;
      break;
    }
    ++written;
    json += std::string(json.empty() ? "" : ", ") + JsonText(name) + ": " + JsonText(v.value);
    if (!o.json && !o.quiet) Print(cp437::ToUtf8(name + "=" + v.value));
  }
  if (written == total && o.eeprom) {
    // The EEPROM save of the parameter screens.
    BeginStep("params eeprom");
    progress("P1004");
    if (Acknowledged(link, "#P1004=2\r")) stored = true;
    else stoppedAt = "P1004";
  }
  progress("");
  EndStep();
  if (stoppedAt.empty()) {
    if (!o.verify) {
      Confirm(link, o, Counted(written, "parameter") + " written" + (stored ? " and stored in the EEPROM" : ""));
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
    const int code = VerifyParameters(link, names, sent, differences);
    std::string list;
    for (const ValueDifference& d : differences)
      list += std::string(list.empty() ? "" : ", ") + "{\"parameter\": " + JsonText(d.parameter) +
              ", \"sent\": " + JsonText(d.sent) + ", \"drive\": " + JsonText(d.drive) + "}";
    SetResult("\"written\": {" + json + "}, \"count\": " + std::to_string(written) + ", \"of\": " +
              std::to_string(total) + ", \"eeprom\": " + (stored ? "true" : "false") +
              ", \"verified\": " + (code == kExitDone ? "true" : "false") +
              (code == kExitRefused ? ", \"differences\": [" + list + "]" : ""));
    if (code == kExitDone)
      Confirm(link, o, Counted(written, "parameter") + " written" + (stored ? " and stored in the EEPROM" : "") + ", verified");
    return code;
  }
  // How far a half-finished write got.
  const CommandError cause = ErrorFor(FailureExit());
  std::string how = "wrote " + std::to_string(written) + " of " + std::to_string(total) + " parameters, stopped at " +
                    stoppedAt + " (" + (cause.kind == ErrorKind::kNoAnswer ? "no answer" : KindName(cause.kind)) + ")";
  if (o.eeprom) how += stored ? "" : "; not stored in the EEPROM";
  Error(how);
  return Failed();
}

int UploadProgramBuffer(drivelink::LinkState& link, const Options& o, Underway& underway, program::ProgramState& programState) {
  // The lines the upload sends: up to the first empty one, without "pgm" / "new" lines.
  std::vector<std::string> lines;
  for (int line = 1; line <= program::kProgramLines; ++line) {
    const std::string text = program::LineText(programState, line);
    if (text.empty()) break;
    if (!program::IsUnsendable(text)) lines.push_back(text);
  }
  const size_t total = lines.size();
  size_t sent = 0;
  BeginStep("program upload", static_cast<int>(total));
  auto progress = [&](const std::string& at) {
    StepProgress(static_cast<int>(sent), at);
    SetResult("\"lines\": " + std::to_string(sent) + ", \"of\": " + std::to_string(total));
    SetProgress("sent " + std::to_string(sent) + " of " + std::to_string(total) + " program lines", at);
  };
  progress("");
  // From a known state: program mode left first (a drive still in it from an interrupted upload
  // would store "#p0=2" as a line), then entered, which starts the program anew.
  underway = Underway::kProgramMode;
  std::string failure;
  if (!Acknowledged(link, "#p0=0\r") || !Acknowledged(link, "#p0=2\r")) failure = "program mode could not be entered";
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
      Fail({ErrorKind::kRefused, kExitRefused,
            DriveName(link) + " carried out " + at + " (\"" + Shown(command) + "\") instead of storing it", {}, 0, "ok", at});
      failure = "stopped at " + at;
      break;
    }
    ++sent;
  }
  progress(failure.empty() ? "" : "line " + std::to_string(sent + 1));
  // Program mode is left in every case, and that too must be acknowledged.
  const bool left = Acknowledged(link, "#p0=0\r");
  underway = Underway::kNothing;
  if (failure.empty() && !left) failure = "program mode was not left";
  if (!failure.empty()) {
    Error("the upload to " + DriveName(link) + " failed: " + failure + "; " + std::to_string(sent) + " of " +
          std::to_string(total) + " lines stored" + (left ? "" : ", and the drive may still be in program mode"));
    return Failed();
  }
  EndStep();
  if (o.verify) {
    std::string difference;
    const int code = VerifyProgram(link, lines, difference, programState);
    SetResult("\"lines\": " + std::to_string(sent) + ", \"of\": " + std::to_string(total) + ", \"verified\": " +
              (code == kExitDone ? "true" : "false") + (difference.empty() ? "" : ", \"difference\": " + JsonText(difference)));
    if (code != kExitDone) return code;
  }
  if (!o.json && !o.quiet) Print(std::to_string(sent));
  Confirm(link, o, Counted(sent, "program line") + " stored" + (o.verify ? ", verified" : ""));
  return kExitDone;
}

int Execute(drivelink::LinkState& link, params::CatalogueState& cat, const Options& o, Underway& underway) {
  SetQuiet(o.quiet);
  ForgetFailures();
  console::Reset();
  params::FillCatalogueDefaults(cat);
  const std::vector<std::string>& w = o.words;
  // The batch names a line per station itself; its children choose their own.
  if (w[0] == "batch") return Batch(cat, o);
  if (w[0] == kBatchLineCommand) return BatchLine(link, cat, o, underway);
  ChooseLink(link, o);

  const std::string sub = w.size() > 1 ? w[1] : "";
  if (w[0] == "scan") return Scan(link, o);
  if (w[0] == "get") return GetOrSet(link, o, false);
  if (w[0] == "set") return GetOrSet(link, o, true);
  if (w[0] == "record") return Record(link, cat, o);
  if (w[0] == "params") {
    if (sub == "read") return ParamsRead(link, cat, o);
    if (sub == "write") return ParamsWrite(link, cat, o);
    return ParamsDiff(link, cat, o);
  }
  if (sub == "upload") return ProgramUpload(link, o, underway);
  if (sub == "download") return ProgramDownload(link, o);
  return ProgramStartStop(link, o, underway, sub == "start");
}

int Execute(drivelink::LinkState& link, params::CatalogueState& cat, const Options& o) {
  // The command mode's view goes with the call: the caller's link outlives it.
  CommandView view(link);
  Underway underway = Underway::kNothing;
  return Execute(link, cat, o, underway);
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
