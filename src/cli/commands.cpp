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
#include "link/link_config.h"
#include "link/com_port.h"
#include "link/link_settings.h"
#include "link/queries.h"
#include "link/transaction.h"
#include "params/catalogue.h"
#include "params/param_file.h"
#include "params/param_file_format.h"
#include "platform/backend.h"
#include "platform/cp437.h"
#include "platform/screen.h"
#include "program/program_editor.h"
#include "program/program_file_io.h"
#include "program/program_transfer.h"
#include "ui/window_stack.h"

namespace cli {
namespace {

// What a command has set going in the drive, for a Ctrl+C in the middle of it.
enum class Underway { kNothing, kProgramMode, kProgramStart };
Underway gUnderway = Underway::kNothing;

constexpr size_t kParameterLines = 64;

// The parameter file of a command, checked before anything is sent: no bytes a text file does
// not hold, and at least one line "P<number>=".
int CheckParameterText(const std::string& name, const std::string& bytes, std::vector<std::string>& lines) {
  lines = params::SplitLines(bytes, kParameterLines);
  bool named = false;
  for (const std::string& line : lines) {
    for (unsigned char c : line)
      if (c < 0x20 && c != '\t') {
        Error(name + ": not a parameter file (binary content)");
        return kExitUsage;
      }
    const size_t eq = line.find('=');
    if (eq != std::string::npos && IsParameterName(line.substr(0, eq))) named = true;
  }
  if (!named) {
    Error(name + ": not a parameter file (no P...= lines)");
    return kExitUsage;
  }
  if (lines.size() < kParameterLines)
    Warning(name + ": " + std::to_string(lines.size()) + " lines instead of 64; the parameters after them are not in it");
  return kExitDone;
}

int ReadParameterFile(const std::string& path, std::vector<std::string>& lines) {
  std::string bytes;
  return LoadParameterInput(path, bytes, lines);
}

// What a dry run prints: the commands as the drive would get them, without their CR.
void PrintDryRun(const Options& o, const std::vector<std::string>& commands) {
  if (o.json) {
    std::string json;
    for (const std::string& c : commands) json += std::string(json.empty() ? "" : ", ") + JsonText(c);
    Print("{\"dry_run\": true, \"commands\": [" + json + "]}");
    return;
  }
  for (const std::string& c : commands) Print(Shown(c));
}

// The drive a dry run names: --address, else VEXA.CFG's first drive, else 1. Nothing is opened.
std::string DryRunAddress(const Options& o) {
  if (o.address >= 0) return std::to_string(o.address);
  drivelink::LinkDefaults();
  if (drivelink::ReadLinkConfig() == 0 && drivelink::DriveCount > 0) return std::to_string(drivelink::DriveList[1]);
  return "1";
}

int CheckOutput(const std::string& path) {
  std::string reason;
  if (OutputWritable(path, reason)) return kExitDone;
  Error("cannot write " + path + ": " + reason);
  return kExitUsage;
}

// The worse of two exit codes: no drive before refused before done.
int Worse(int a, int b) {
  if (a == kExitNoDrive || b == kExitNoDrive) return kExitNoDrive;
  return a > b ? a : b;
}

// --- scan ---

int Scan(const Options& o) {
  int code = OpenLink(o, false);
  if (code != kExitDone) return code;
  const uint16_t base = drivelink::Port.Base;
  const int result = drivelink::ScanDrives(true);
  // The search takes its interface from VEXA.CFG, as the screen's search does.
  if (drivelink::Port.Base != base && o.port != 0)
    Warning("the search ran on the interface of VEXA.CFG (" + Shown(drivelink::Port.BaseText) + "), not on --port " +
            std::to_string(o.port));
  if (result == 2) {
    Error("no drive answered at any baud rate");
    return kExitNoDrive;
  }
  const std::string rate = std::to_string(drivelink::Port.Baud);
  if (result == 1) {
    Error("a drive answers at " + rate + " baud, but none of the addresses 0 to " +
          std::to_string(drivelink::MaxScanAddress) + " acknowledged");
    return kExitNoDrive;
  }
  std::string line = rate, json = "{\"baud\": " + rate + ", \"addresses\": [";
  for (int k = 1; k <= drivelink::DriveCount; ++k) {
    line += " " + std::to_string(drivelink::DriveList[k]);
    json += (k > 1 ? ", " : "") + std::to_string(drivelink::DriveList[k]);
  }
  Print(o.json ? json + "]}" : line);
  return kExitDone;
}

// --- get, set ---

// The error report that follows an empty answer line ("*E12" and its CR), taken off the line:
// the query ends at the first CR, and a report still arriving would be read as the echo of the
// next command. Empty when none comes within the character wait.
std::string TrailingReport() {
  std::string report;
  if (!drivelink::WaitForReceived(drivelink::CharDeadline())) return report;
  if (drivelink::ReadChar() != '*') return report;
  report = "*";
  while (report.size() < 255 && drivelink::WaitForReceived(drivelink::CharDeadline())) {
    const uint8_t c = drivelink::ReadChar();
    if (c == '\r') break;
    if (c != '\n') report += static_cast<char>(c);
  }
  return report;
}

// The value as the drive gave it; false (told) when it gave none.
bool Query(const std::string& name, std::string& value) {
  if (drivelink::QueryValue(name, value) != drivelink::kDone) return false;
  if (value.empty()) {
    // An answer without "name=": a parameter the drive does not know answers with its error
    // report, which the query takes for an empty line.
    const std::string report = TrailingReport();
    Error(name + ": " + DriveName() + " gave no value" +
          (report.empty() ? "" : " (it reported the error \"" + cp437::ToUtf8(report) + "\")"));
    return false;
  }
  return true;
}

int GetOrSet(const Options& o, bool set) {
  int code = OpenLink(o, true);
  if (code != kExitDone) return code;
  std::string json;
  for (size_t i = 1; i < o.words.size(); ++i) {
    std::string name = o.words[i], value;
    if (set) {
      std::string typed;
      SplitAssignment(o.words[i], name, typed);
      if (drivelink::SendCommand("#" + name + "=" + cp437::FromUtf8(typed) + "\r", false) != drivelink::kDone) {
        code = Worse(code, FailureExit());
        if (code == kExitNoDrive) break;
        continue;
      }
    }
    if (!Query(name, value)) {
      code = Worse(code, FailureExit() == kExitDone ? kExitRefused : FailureExit());
      if (code == kExitNoDrive) break;
      continue;
    }
    if (o.json) json += std::string(json.empty() ? "" : ", ") + JsonText(name) + ": " + JsonText(value);
    else if (!set || !o.quiet) Print(name + "=" + cp437::ToUtf8(value));
  }
  if (o.json) Print("{" + json + "}");
  return code;
}

// --- params ---

std::string ParametersJson() {
  std::string json;
  for (int index : params::FileOrder()) {
    const params::ParameterEntry& e = params::ParameterCatalogue[index];
    json += std::string(json.empty() ? "" : ", ") + JsonText(e.Number) + ": " + JsonText(e.Value);
  }
  return "{" + json + "}";
}

// The catalogue read from the drive as the parameter screens read it; false (told) when a
// query failed, since the entry would then hold its default instead of the drive's value.
bool ReadCatalogue() {
  const int before = FailureCount();
  params::BuildCatalogue();
  return FailureCount() == before && params::ValuesNotRead() == 0;
}

int ParamsRead(const Options& o) {
  const std::string path = o.words.size() > 2 ? o.words[2] : "-";
  if (int code = CheckOutput(path); code != kExitDone) return code;
  int code = OpenLink(o, true);
  if (code != kExitDone) return code;
  if (!ReadCatalogue()) {
    Error("the parameters of " + DriveName() + " could not all be read; nothing written");
    return FailureExit() == kExitDone ? kExitRefused : FailureExit();
  }
  const bool toStdout = path == "-";
  if (!toStdout || !o.json) {
    if (!WriteOutput(path, params::FormatParameterFile())) return kExitUsage;
  }
  if (o.json) {
    Print(toStdout ? "{\"parameters\": " + ParametersJson() + "}"
                   : "{\"file\": " + JsonText(cp437::FromUtf8(path)) + ", \"parameters\": " + ParametersJson() + "}");
  }
  return kExitDone;
}

int ParamsWrite(const Options& o) {
  std::vector<std::string> lines;
  if (int code = ReadParameterFile(o.words[2], lines); code != kExitDone) return code;
  if (o.dryRun) {
    params::FillCatalogueDefaults();
    params::ApplyParameterLines(lines);
    std::vector<std::string> commands = {"#" + DryRunAddress(o)};
    for (int index : params::FileOrder()) {
      const params::ParameterEntry& e = params::ParameterCatalogue[index];
      commands.push_back("#" + e.Number + "=" + e.Value);
    }
    if (o.eeprom) commands.push_back("#P1004=2");
    if (o.verify)
      for (int index : params::FileOrder())
        if (!IsLiveParameter(params::ParameterCatalogue[index].Number))
          commands.push_back("#" + params::ParameterCatalogue[index].Number + "?");
    PrintDryRun(o, commands);
    return kExitDone;
  }
  int code = OpenLink(o, true);
  if (code != kExitDone) return code;
  return WriteParameterLines(o, lines);
}

int ParamsDiff(const Options& o) {
  std::vector<std::string> lines;
  if (int code = ReadParameterFile(o.words[2], lines); code != kExitDone) return code;
  if (o.dryRun) {
    // The catalogue read: every parameter of the catalogue queried.
    std::vector<std::string> commands = {"#" + DryRunAddress(o)};
    for (int index = 1; index <= params::kCatalogueSize; ++index)
      if (!params::ParameterCatalogue[index].Number.empty())
        commands.push_back("#" + params::ParameterCatalogue[index].Number + "?");
    PrintDryRun(o, commands);
    return kExitDone;
  }
  int code = OpenLink(o, true);
  if (code != kExitDone) return code;
  if (!ReadCatalogue()) {
    Error("the parameters of " + DriveName() + " could not all be read; nothing compared");
    return FailureExit() == kExitDone ? kExitRefused : FailureExit();
  }
  std::vector<std::string> drive;
  for (int index : params::FileOrder()) drive.push_back(params::ParameterCatalogue[index].Value);
  // The file's values by the reader's own rules (by position, the text after the first "=").
  params::ApplyParameterLines(lines);
  std::string json;
  int differences = 0;
  const std::vector<int>& order = params::FileOrder();
  for (size_t k = 0; k < order.size(); ++k) {
    const params::ParameterEntry& e = params::ParameterCatalogue[order[k]];
    if (e.Value == drive[k]) continue;
    ++differences;
    if (o.json)
      json += std::string(json.empty() ? "" : ", ") + "{\"parameter\": " + JsonText(e.Number) +
              ", \"file\": " + JsonText(e.Value) + ", \"drive\": " + JsonText(drive[k]) + "}";
    else
      Print(cp437::ToUtf8(e.Number + ": file " + e.Value + ", drive " + drive[k]));
  }
  if (o.json) Print("{\"differences\": [" + json + "]}");
  return differences ? kExitRefused : kExitDone;
}

// --- program ---

int ProgramUpload(const Options& o) {
  std::string bytes;
  if (int code = LoadProgramInput(o.words[2], bytes); code != kExitDone) return code;
  if (o.dryRun) {
    std::vector<std::string> commands = {"#" + DryRunAddress(o), "#p0=2"};
    for (int line = 1; line <= program::kProgramLines; ++line) {
      const std::string text = program::LineText(line);
      if (text.empty()) break;
      if (!program::IsUnsendable(text)) commands.push_back(text);
    }
    commands.push_back("#p0=0");
    if (o.verify) {
      commands.push_back("#P1028?");
      commands.push_back("#" + commands.front().substr(1) + "P1028=8");
      commands.push_back("#List");
    }
    PrintDryRun(o, commands);
    return kExitDone;
  }
  int code = OpenLink(o, true);
  if (code != kExitDone) return code;
  return UploadProgramBuffer(o);
}

int ProgramDownload(const Options& o) {
  const std::string path = o.words.size() > 2 ? o.words[2] : "-";
  if (int code = CheckOutput(path); code != kExitDone) return code;
  int code = OpenLink(o, true);
  if (code != kExitDone) return code;
  program::ClearProgram();
  switch (program::ListProgramAt(drivelink::DriveAddress)) {
    case program::ListResult::Done: break;
    case program::ListResult::OptionRefused:
      return Worse(kExitRefused, FailureExit());
    case program::ListResult::ExchangeFailed:
      Error("the listing of " + DriveName() + " broke off (a time-out or an unexpected character); nothing written");
      return kExitRefused;
  }
  const bool toStdout = path == "-";
  if (!toStdout || !o.json) {
    if (!WriteOutput(path, program::FormatProgramFile())) return kExitUsage;
  }
  if (o.json) {
    int last = 0;
    for (int line = 1; line <= program::kProgramLines; ++line)
      if (!program::LineText(line).empty()) last = line;
    std::string json;
    for (int line = 1; line <= last; ++line) json += std::string(line > 1 ? ", " : "") + JsonText(program::LineText(line));
    Print(std::string("{") + (toStdout ? "" : "\"file\": " + JsonText(cp437::FromUtf8(path)) + ", ") +
          "\"program\": [" + json + "]}");
  }
  return kExitDone;
}

int ProgramStartStop(const Options& o, bool start) {
  int code = OpenLink(o, true);
  if (code != kExitDone) return code;
  const int before = FailureCount();
  if (start) {
    gUnderway = Underway::kProgramStart;
    program::StartDriveProgram();
    gUnderway = Underway::kNothing;
    drivelink::ProgramRunning = 0;  // nobody here watches its messages
  } else {
    program::StopDriveProgram();
  }
  if (FailureCount() != before) return Worse(kExitRefused, FailureExit());
  if (o.json) Print("{}");
  return kExitDone;
}

}  // namespace

int LoadParameterInput(const std::string& path, std::string& bytes, std::vector<std::string>& lines) {
  std::string reason;
  if (!ReadInputFile(path, bytes, reason)) {
    Error(InputName(path) + ": " + reason);
    return kExitUsage;
  }
  return CheckParameterText(InputName(path), bytes, lines);
}

int CheckParameterBytes(const std::string& name, const std::string& bytes, std::vector<std::string>& lines) {
  return CheckParameterText(name, bytes, lines);
}

int CheckProgramBytes(const std::string& name, const std::string& bytes) {
  switch (program::ReadProgramBytes(bytes)) {
    case program::ReadResult::Done: return kExitDone;
    case program::ReadResult::NotProgram:
      Error(name + ": not a program file (its first character is not \"#\")");
      return kExitUsage;
    case program::ReadResult::Failed: break;
  }
  Error(name + ": not a readable program file");
  return kExitUsage;
}

int LoadProgramInput(const std::string& path, std::string& bytes) {
  std::string reason;
  if (!ReadInputFile(path, bytes, reason)) {
    Error(InputName(path) + ": not a readable program file (" + reason + ")");
    return kExitUsage;
  }
  return CheckProgramBytes(InputName(path), bytes);
}

int WriteParameterLines(const Options& o, const std::vector<std::string>& lines) {
  params::FillCatalogueDefaults();
  params::ApplyParameterLines(lines);
  const std::vector<int>& order = params::FileOrder();
  size_t written = 0, refused = 0, tried = 0;
  std::string json;
  BeginStep("params write", static_cast<int>(order.size()));
  for (int index : order) {
    const params::ParameterEntry& e = params::ParameterCatalogue[index];
    StepProgress(static_cast<int>(tried), e.Number);
    ++tried;
    if (params::SendParameterValue(index) == drivelink::kDone) {
      ++written;
      if (o.json) json += std::string(json.empty() ? "" : ", ") + JsonText(e.Number) + ": " + JsonText(e.Value);
      else if (!o.quiet) Print(cp437::ToUtf8(e.Number + "=" + e.Value));
      continue;
    }
    if (FailureExit() == kExitNoDrive) break;  // the drive has gone: the rest would wait in vain
    ++refused;
  }
  EndStep();
  bool stored = false;
  if (written == order.size() && o.eeprom) {
    // The EEPROM save of the parameter screens.
    BeginStep("params eeprom");
    stored = drivelink::SendCommand("#P1004=2\r", false) == drivelink::kDone;
    EndStep();
  }
  if (written != order.size()) {
    // How far a half-finished write got.
    std::string how = "wrote " + std::to_string(written) + " of " + std::to_string(order.size()) + " parameters";
    if (refused) how += ", " + std::to_string(refused) + " refused";
    if (FailureExit() == kExitNoDrive && tried > 0)
      how += ", stopped at " + params::ParameterCatalogue[order[tried - 1]].Number + " (no answer)";
    if (o.eeprom) how += "; not stored in the EEPROM";
    Error(how);
  }
  int code = FailureExit() == kExitDone ? kExitDone : Worse(kExitRefused, FailureExit());
  // The read-back, after the EEPROM save: what the drive holds now is what was meant.
  std::string verified;
  if (o.verify && code == kExitDone) {
    std::vector<std::string> names, sent;
    for (int index : order) {
      names.push_back(params::ParameterCatalogue[index].Number);
      sent.push_back(params::ParameterCatalogue[index].Value);
    }
    std::vector<ValueDifference> differences;
    code = VerifyParameters(names, sent, differences);
    std::string list;
    for (const ValueDifference& d : differences)
      list += std::string(list.empty() ? "" : ", ") + "{\"parameter\": " + JsonText(d.parameter) +
              ", \"sent\": " + JsonText(d.sent) + ", \"drive\": " + JsonText(d.drive) + "}";
    verified = std::string(", \"verified\": ") + (code == kExitDone ? "true" : "false") +
               (differences.empty() ? "" : ", \"differences\": [" + list + "]");
  }
  if (o.json)
    Print("{\"written\": {" + json + "}, \"count\": " + std::to_string(written) +
          ", \"of\": " + std::to_string(order.size()) + ", \"eeprom\": " + (stored ? "true" : "false") + verified + "}");
  return code;
}

int UploadProgramBuffer(const Options& o) {
  // The lines the upload sends: up to the first empty one, without "pgm" / "new" lines.
  std::vector<std::string> sent;
  for (int line = 1; line <= program::kProgramLines; ++line) {
    const std::string text = program::LineText(line);
    if (text.empty()) break;
    if (!program::IsUnsendable(text)) sent.push_back(text);
  }
  const int lines = static_cast<int>(sent.size());
  const int before = FailureCount();
  BeginStep("program upload");
  gUnderway = Underway::kProgramMode;
  program::WriteProgramToDrive();
  gUnderway = Underway::kNothing;
  EndStep();
  if (FailureCount() != before) {
    Error("the upload to " + DriveName() + " did not go through without errors");
    return Worse(kExitRefused, FailureExit());
  }
  std::string verified;
  if (o.verify) {
    std::string difference;
    const int code = VerifyProgram(sent, difference);
    if (code != kExitDone) {
      if (o.json && code == kExitRefused)
        Print("{\"lines\": " + std::to_string(lines) + ", \"verified\": false, \"difference\": " + JsonText(difference) + "}");
      return code;
    }
    verified = ", \"verified\": true";
  }
  if (o.json) Print("{\"lines\": " + std::to_string(lines) + verified + "}");
  else if (!o.quiet) Print(std::to_string(lines));
  return kExitDone;
}

int Execute(const Options& o) {
  SetQuiet(o.quiet);
  ForgetFailures();
  WatchTransactions();
  console::Reset();
  ui::InitWindowStack();
  params::FillCatalogueDefaults();

  const std::vector<std::string>& w = o.words;
  const std::string sub = w.size() > 1 ? w[1] : "";
  if (w[0] == "scan") return Scan(o);
  if (w[0] == "batch") return Batch(o);
  if (w[0] == kBatchLineCommand) return BatchLine(o);
  if (w[0] == "get") return GetOrSet(o, false);
  if (w[0] == "set") return GetOrSet(o, true);
  if (w[0] == "params") {
    if (sub == "read") return ParamsRead(o);
    if (sub == "write") return ParamsWrite(o);
    return ParamsDiff(o);
  }
  if (sub == "upload") return ProgramUpload(o);
  if (sub == "download") return ProgramDownload(o);
  return ProgramStartStop(o, sub == "start");
}

void AfterInterrupt() {
  const Underway underway = gUnderway;
  gUnderway = Underway::kNothing;
  if (underway == Underway::kNothing || !drivelink::DeviceOpen()) return;
  drivelink::DrivePresent = 1;
  drivelink::ProgramRunning = 0;
  // The transaction that was cut short may still have the drive's echo of its last character
  // on the way; the next transaction drops what has come in by then.
  platform::Current().Pause(100);
  // Program mode left, as F6 during an upload does; a program just started, stopped again. A
  // second try when the drive was still inside the cut command.
  const char* command = underway == Underway::kProgramMode ? "#p0=0\r" : "#s\r";
  for (int attempt = 0; attempt < 2; ++attempt)
    if (drivelink::SendCommand(command, false) == drivelink::kDone) break;
}

void ResetCommands() { gUnderway = Underway::kNothing; }

}  // namespace cli
