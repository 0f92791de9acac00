#include "cli/cli_support.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/progress.h"
#include "link/com_port.h"
#include "link/link_config.h"
#include "link/link_settings.h"
#include "link/transaction.h"
#include "platform/cp437.h"
#include "platform/backend.h"
#include "platform/file_io.h"

namespace cli {
namespace {

struct SupportState {
  bool quiet = false;
  int worst = kExitDone;
  int failures = 0;
  std::string device;  // "COM1 /dev/ttyUSB0"
  std::vector<std::string>* capture = nullptr;
};

SupportState& S() {
  static SupportState state;
  return state;
}

// The parameter a command concerns: the name after "#" (and after an address put before it,
// "#1P1028=8"), up to "=" or "?". Empty for a command without one ("#1", "#s").
std::string ParameterOf(std::string_view command) {
  size_t i = command.empty() || command[0] != '#' ? 0 : 1;
  while (i < command.size() && command[i] >= '0' && command[i] <= '9') ++i;
  size_t end = i;
  while (end < command.size() && command[end] != '=' && command[end] != '?' && command[end] != '\r') ++end;
  std::string name(command.substr(i, end - i));
  if (!IsParameterName(name)) return {};
  return name;
}

// Why the device could not be opened, in English; the device itself is named by the caller.
std::string OpenFailureInEnglish(const platform::LineFailure& failure) {
  using platform::LineError;
  switch (failure.code) {
    case LineError::kNone: return "no reason given";
    case LineError::kNoSuchPort: return "no such interface";
    case LineError::kNoDevice: return "no device given";
    case LineError::kBadNetAddress: return "not a valid network address";
    case LineError::kNotFound: return "no such device";
    case LineError::kNoPermission: return "permission denied";
    case LineError::kInUse: return "the device is in use";
    case LineError::kNotSerial: return "not a serial device";
    case LineError::kOwnTerminal: return "it is this tool's own terminal";
    case LineError::kCannotOpen: return "cannot open it: " + failure.reason;
    case LineError::kHostNotFound: return "host not found";
    case LineError::kRefused: return "connection refused";
    case LineError::kNoAnswer: return "no answer from the host";
    case LineError::kUnreachable: return "host unreachable";
    case LineError::kCannotConnect: return "cannot connect: " + failure.reason;
    case LineError::kNotAvailable: return "not available on this system yet";
  }
  return failure.reason;
}

void OnFailure(const drivelink::TransactionFailure& f) {
  auto& s = S();
  if (f.quiet) return;  // a probe of the scan: an address where no drive is
  ++s.failures;
  const std::string shown = "\"" + Shown(f.command) + "\"";
  switch (f.status) {
    case drivelink::kNoAnswer:
      s.worst = kExitNoDrive;
      Error(DriveName() + " did not answer " + shown + " in time");
      return;
    case drivelink::kDriveError: {
      if (s.worst == kExitDone) s.worst = kExitRefused;
      std::string name = ParameterOf(f.command);
      std::string report = f.report;
      while (!report.empty() && (report.back() == '\r' || report.back() == '\n')) report.pop_back();
      Error((name.empty() ? "" : name + ": ") + DriveName() + " reported the error \"" + Shown(report) +
            "\" for " + shown);
      return;
    }
    case drivelink::kBadEarlyAck:
    case drivelink::kBadEarlyAckO:
      if (s.worst == kExitDone) s.worst = kExitRefused;
      Error("communication error with " + DriveName() + " on " + shown + ": a malformed early acknowledgement");
      return;
    default:
      if (s.worst == kExitDone) s.worst = kExitRefused;
      Error("communication error with " + DriveName() + " on " + shown + ": a wrong echo or a malformed reply");
      return;
  }
}

}  // namespace

std::string InEnglish(const platform::TraceFailure& failure) {
  using platform::TraceError;
  switch (failure.code) {
    case TraceError::kNone: return "no reason given";
    case TraceError::kDiskFull: return "disk full";
    case TraceError::kFileTooLarge: return "file too large";
    case TraceError::kNoReader: return "no program reads the FIFO";
    case TraceError::kReaderClosed: return "the program reading the FIFO closed it";
    case TraceError::kReaderStalled: return "the program reading the FIFO takes nothing more";
    case TraceError::kOther: break;
  }
  return failure.reason;
}

void Error(const std::string& text) {
  if (S().capture) {
    S().capture->push_back(text);
    return;
  }
  EndStep();  // a progress line on the terminal gives way
  platform::WriteErrorText("vexa: " + text + "\n");
}

void Warning(const std::string& text) {
  if (S().capture) return;
  if (S().quiet) return;
  EndStep();
  platform::WriteErrorText("vexa: warning: " + text + "\n");
}

void Note(const std::string& text) {
  if (S().capture || S().quiet) return;
  EndStep();
  platform::WriteErrorText("vexa: " + text + "\n");
}

void CaptureMessages(std::vector<std::string>* sink) { S().capture = sink; }

void SetQuiet(bool quiet) { S().quiet = quiet; }

void WatchTransactions() { drivelink::SetFailureObserver(OnFailure); }
int FailureExit() { return S().worst; }
int FailureCount() { return S().failures; }

void ForgetFailures() {
  S().worst = kExitDone;
  S().failures = 0;
}

std::string Shown(std::string_view command) {
  if (!command.empty() && command.back() == '\r') command.remove_suffix(1);
  std::string text;
  for (unsigned char c : command) {
    if (c < 0x20 || c == 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      text += hex;
    } else {
      text += cp437::ToUtf8(std::string(1, static_cast<char>(c)));
    }
  }
  return text;
}

std::string DriveName() {
  return "drive " + std::to_string(drivelink::DriveAddress) + " (" + S().device + ", " +
         std::to_string(drivelink::Port.Baud) + " baud)";
}

int OpenLink(const Options& o, bool address) {
  using namespace drivelink;
  LinkDefaults();
  const bool fromFile = ReadLinkConfig() == 0;
  unsigned baud = 9600;
  if (fromFile) {
    baud = Port.Baud;
    bool rate = false;
    for (unsigned r : {1200u, 2400u, 4800u, 9600u, 19200u, 38400u}) rate = rate || baud == r;
    if (!rate && o.baud == 0) Warning("VEXA.CFG: baud rate " + std::to_string(baud) + " is none of the six rates; 9600 taken");
    if (!rate) baud = 9600;
  }
  if (o.baud) baud = static_cast<unsigned>(o.baud);
  Port.Baud = baud;

  int port = o.port;
  if (port == 0) {
    port = 1;
    if (fromFile && Port.Base == 0x2F8) port = 2;
    else if (fromFile && Port.Base != 0x3F8) Warning("VEXA.CFG: interface \"" + Shown(Port.BaseText) + "\" is neither $3F8 nor $2F8; COM1 taken");
  }
  Port.Base = port == 2 ? 0x2F8 : 0x3F8;
  Port.BaseText = port == 2 ? "$2F8" : "$3F8";
  S().device = (port == 2 ? "COM2 " + o.com2 : "COM1 " + o.com1);

  uint16_t drive = 1;
  if (o.address >= 0) drive = static_cast<uint16_t>(o.address);
  else if (fromFile && DriveCount > 0) drive = DriveList[1];
  DriveAddress = drive;
  DriveCount = 1;
  DriveList[1] = static_cast<uint8_t>(drive);
  RebuildDriveListTexts();

  OpenComPort();
  if (!DeviceOpen() && DeviceOpenFailure().code == platform::LineError::kInUse && o.waitLock > 0) {
    // Another program holds the device: tried again every quarter second until it is free.
    Note(S().device + " is in use by another program; waiting up to " + std::to_string(o.waitLock) + " s");
    auto& clock = platform::Current();
    const int64_t deadline = clock.MonotonicMs() + int64_t{o.waitLock} * 1000;
    while (!DeviceOpen() && DeviceOpenFailure().code == platform::LineError::kInUse && clock.MonotonicMs() < deadline) {
      clock.Pause(250);
      OpenComPort();
    }
  }
  if (!DeviceOpen()) {
    Error("cannot open " + S().device + ": " + OpenFailureInEnglish(DeviceOpenFailure()));
    return kExitNoDrive;
  }
  DrivePresent = 1;
  if (!address) return kExitDone;
  if (SendCommand("#" + std::to_string(drive) + "\r", false) != kDone) {
    return FailureExit() == kExitDone ? kExitRefused : FailureExit();
  }
  return kExitDone;
}

bool OutputWritable(const std::string& path, std::string& reason) {
  if (path.empty() || path == "-") return true;
  return platform::CanWriteFile(path, reason);
}

bool WriteOutput(const std::string& path, std::string_view bytes) {
  std::string error;
  if (path.empty() || path == "-") {
    if (!platform::WriteStdoutBytes(bytes, error)) {
      Error("cannot write to stdout: " + error);
      return false;
    }
    return true;
  }
  if (!platform::ReplaceFile(path, bytes, error)) {
    Error("cannot write " + path + ": " + error);
    return false;
  }
  return true;
}

void Print(const std::string& line) {
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
}

std::string JsonText(std::string_view text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\u%04x", c);
          out += hex;
        } else {
          out += cp437::ToUtf8(std::string(1, static_cast<char>(c)));
        }
    }
  }
  return out + "\"";
}

}  // namespace cli
