/*
 * Turns what a command meets on the serial link into messages on stderr, an exit code and a JSON
 * document, and picks and opens that link. ChooseLink settles port, baud rate and drive address,
 * and OpenLink then opens the device, lets the line go quiet and addresses the drive. Failures of
 * a transaction arrive through CommandView and end in Fail, which prints them and keeps them in
 * RunState for JsonDocument. Text from the drive is CP437 and goes through Shown or JsonText
 * before it is output; UTF-8 text must be converted to CP437 before JsonText.
 */
#include "cli/cli_support.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/progress.h"
#include "link/com_port.h"
#include "link/link_config.h"
#include "link/link_settings.h"
#include "link/transaction.h"
#include "link/transaction_view.h"
#include "platform/backend.h"
#include "platform/cp437.h"
#include "platform/file_io.h"
#include "platform/line_rates.h"

namespace cli {
namespace {

// Why the device could not be opened, in English; the device itself is named by the caller.
std::string OpenFailureInEnglish(const platform::LineFailure& failure) {
  using platform::LineError;
  // The switch has no default, so a compiler that checks enum switches can point out a code added
  // later without a text. Only the two general codes add the failure's own reason.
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

// A report as shown: without its line end.
std::string Trimmed(std::string report) {
  while (!report.empty() && (report.back() == '\r' || report.back() == '\n')) report.pop_back();
  return report;
}

// Shared by both CommandView callbacks. It raises the run's worst exit code, builds a CommandError
// for the status and hands it to Fail. No answer outranks a refusal: after one refused and one
// unanswered command, in either order, worst is kExitNoDrive.
void OnFailure(RunState& s, const drivelink::LinkState& link, const drivelink::TransactionFailure& f) {
  // Leaves before anything is counted, so unanswered probes change neither the exit code nor the
  // kept errors.
  if (f.quiet) {
    // A probe of the scan: a rate or an address where no drive is. It says how far the search is.
    StepProgress(s.progress, 0, std::to_string(link.Port.Baud) + " baud, \"" + Shown(f.command) + "\" unanswered");
    return;
  }
  ++s.failures;
  const std::string shown = "\"" + Shown(f.command) + "\"";
  CommandError e;
  e.parameter = ParameterOf(f.command);
  e.stoppedAt = e.parameter;
  switch (f.status) {
    case drivelink::kNoAnswer:
      // Set without a test, unlike the cases below, which only replace kExitDone; that is what
      // lets no answer win over an earlier refusal.
      s.worst = kExitNoDrive;
      e.kind = ErrorKind::kNoAnswer;
      e.exit = kExitNoDrive;
      e.message = DriveName(s, link) + " did not answer " + shown + " in time";
      break;
    case drivelink::kDriveError:
      if (s.worst == kExitDone) s.worst = kExitRefused;
      e.kind = ErrorKind::kRefused;
      e.exit = kExitRefused;
      // The reply is kept as the drive's raw CP437 bytes, since JsonText converts it later; only
      // the message gets the converted form from Shown.
      e.reply = Trimmed(f.report);
      e.message = (e.parameter.empty() ? "" : e.parameter + ": ") + DriveName(s, link) + " reported the error \"" +
                  Shown(e.reply) + "\" for " + shown;
      break;
    case drivelink::kBadEarlyAck:
    case drivelink::kBadEarlyAckO:
      if (s.worst == kExitDone) s.worst = kExitRefused;
      e.kind = ErrorKind::kCommError;
      e.exit = kExitRefused;
      e.message = "communication error with " + DriveName(s, link) + " on " + shown + ": a malformed early acknowledgement";
      break;
    default:
      if (s.worst == kExitDone) s.worst = kExitRefused;
      e.kind = ErrorKind::kCommError;
      e.exit = kExitRefused;
      e.message = "communication error with " + DriveName(s, link) + " on " + shown + ": a wrong echo or a malformed reply";
      break;
  }
  Fail(s, e);
}

std::string NumberOrNull(int n) { return std::to_string(n); }

}  // namespace

std::string InEnglish(const platform::TraceFailure& failure) {
  using platform::TraceError;
  // Only kOther leaves the switch, and its text is then the reason carried by the failure.
  switch (failure.code) {
    case TraceError::kNone: return "no reason given";
    case TraceError::kDiskFull: return "disk full";
    case TraceError::kFileTooLarge: return "file too large";
    case TraceError::kNoReader: return "no program reads the FIFO";
    case TraceError::kReaderClosed: return "the program reading the FIFO closed it";
    case TraceError::kReaderStalled: return "the program reading the FIFO takes nothing more";
    case TraceError::kNotAFile: return "a device, not a file";
    case TraceError::kOther: break;
  }
  return failure.reason;
}

// With a capture sink set, the text goes there without the "vexa: " prefix and nothing reaches
// stderr. The quiet setting is not looked at: it silences warnings and notes, not errors.
void Error(RunState& run, const std::string& text) {
  if (run.capture) {
    run.capture->push_back(text);
    return;
  }
  EndStep(run.progress);  // a progress line on the terminal gives way
  platform::WriteErrorText("vexa: " + text + "\n");
}

// Dropped, not stored, while messages are captured, so the sink receives only what goes through
// Error.
void Warning(RunState& run, const std::string& text) {
  if (run.capture) return;
  if (run.quiet) return;
  EndStep(run.progress);
  platform::WriteErrorText("vexa: warning: " + text + "\n");
}

void Note(RunState& run, const std::string& text) {
  if (run.capture || run.quiet) return;
  EndStep(run.progress);
  platform::WriteErrorText("vexa: " + text + "\n");
}

// The run keeps just the pointer: the vector must live until another sink, or null to print on
// stderr again, is set.
void CaptureMessages(RunState& run, std::vector<std::string>* sink) { run.capture = sink; }

void SetQuiet(RunState& run, bool quiet) { run.quiet = quiet; }

// Goes out through Error, so it lands on stderr or in the capture sink and leaves stdout to the
// command's data. It depends on the options, not on run.quiet.
void Confirm(RunState& run, const drivelink::LinkState& link, const Options& o, const std::string& what) {
  if (!o.quiet && !o.json) Error(run, DriveName(run, link) + ": " + what);
}

void CommandView::CommandFailed(const drivelink::TransactionFailure& failure) { OnFailure(run_, link_, failure); }

int CommandView::ReplyFailed(const drivelink::TransactionFailure& failure) {
  OnFailure(run_, link_, failure);
  return 0;  // no window, so no key closed it
}

int FailureExit(const RunState& run) { return run.worst; }
int FailureCount(const RunState& run) { return run.failures; }

// Lets one RunState serve another command from a clean start. The device name, the capture sink
// and the quiet setting stay as they are.
void ForgetFailures(RunState& s) {
  s.worst = kExitDone;
  s.failures = 0;
  s.errors.clear();
  s.result.clear();
  s.progressDone.clear();
  s.progressAt.clear();
  s.stdoutFailed = false;
  s.stdoutErrno = 0;
}

// These words become the "kind" member of the JSON document, so changing a spelling changes what
// its readers must match.
const char* KindName(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::kNone: return "none";
    case ErrorKind::kNoAnswer: return "no_answer";
    case ErrorKind::kRefused: return "refused";
    case ErrorKind::kProgramMode: return "program_mode";
    case ErrorKind::kCommError: return "comm_error";
    case ErrorKind::kBusy: return "busy";
    case ErrorKind::kLost: return "lost";
    case ErrorKind::kBadFile: return "bad_file";
    case ErrorKind::kUsage: return "usage";
    case ErrorKind::kInterrupted: return "interrupted";
    case ErrorKind::kVerifyFailed: return "verify_failed";
  }
  return "none";
}

// An error with an empty message is kept for the JSON document without being printed. It does not
// touch worst or failures; callers that count do so themselves.
void Fail(RunState& run, const CommandError& error) {
  if (!error.message.empty()) Error(run, error.message);
  run.errors.push_back(error);
}

// Returns the exit code so that a caller can fail and return in one statement. A line of 0 or an
// empty parameter is left out of the JSON document.
int FailFile(RunState& run, const std::string& message, int line, const std::string& parameter) {
  CommandError e;
  e.kind = ErrorKind::kBadFile;
  e.exit = kExitUsage;
  e.message = message;
  e.line = line;
  e.parameter = parameter;
  Fail(run, e);
  return kExitUsage;
}

// Looks for an error that matches the exit code, so the JSON document explains the code the
// process really ends with. Without a match the first kept error is taken, and without any a
// default one, which JsonDocument fills in.
CommandError ErrorFor(const RunState& run, int exit) {
  const auto& errors = run.errors;
  // An interrupt or a lost line explains the failures it caused.
  for (const CommandError& e : errors)
    if (e.exit == exit && (e.kind == ErrorKind::kInterrupted || e.kind == ErrorKind::kLost)) return e;
  for (const CommandError& e : errors)
    if (e.exit == exit) return e;
  if (!errors.empty()) return errors.front();
  return {};
}

// Skips "#" and the address digits, then takes what stands before "=", "?" or the carriage return:
// "#1P41=1000\r" gives "P41". A bare address such as "#1\r", or anything else that is no parameter
// name, gives an empty string.
std::string ParameterOf(std::string_view command) {
  size_t i = command.empty() || command[0] != '#' ? 0 : 1;
  while (i < command.size() && command[i] >= '0' && command[i] <= '9') ++i;
  size_t end = i;
  while (end < command.size() && command[end] != '=' && command[end] != '?' && command[end] != '\r') ++end;
  std::string name(command.substr(i, end - i));
  if (!IsParameterName(name)) return {};
  return name;
}

std::string ProgramModeAdvice() {
  return "the drive is in program mode and stores commands as program lines; leave it with "
         "'vexa set P0=0' (or 'program upload' of the intended program), then run this again";
}

// True only when the transaction succeeded and the drive did not answer in program mode. The
// second test is needed because such an answer still counts as kDone, although the command was
// taken as a program line. A failed transaction returns false with no message added here.
bool Acknowledged(RunState& run, drivelink::LinkState& link, const std::string& command) {
  if (drivelink::SendCommand(link, command, false) != drivelink::kDone) return false;
  if (!drivelink::LastCommandAnsweredProgramMode(link)) return true;
  ++run.failures;
  if (run.worst == kExitDone) run.worst = kExitRefused;
  CommandError e;
  e.kind = ErrorKind::kProgramMode;
  e.exit = kExitRefused;
  e.parameter = ParameterOf(command);
  e.stoppedAt = e.parameter;
  e.reply = "pgm";
  e.message = (e.parameter.empty() ? "" : e.parameter + ": ") + DriveName(run, link) + " answered \"pgm\" to \"" +
              Shown(command) + "\": " + ProgramModeAdvice();
  Fail(run, e);
  return false;
}

void SetProgress(RunState& run, const std::string& done, const std::string& inProgress) {
  run.progressDone = done;
  run.progressAt = inProgress;
}
const std::string& ProgressDone(const RunState& run) { return run.progressDone; }
const std::string& ProgressAt(const RunState& run) { return run.progressAt; }
const std::string& DeviceName(const RunState& run) { return run.device; }

void SetResult(RunState& run, const std::string& members) { run.result = members; }

// Needs neither a RunState nor a link, so device, baud and address are null. The message is UTF-8
// and is converted first because JsonText expects CP437.
std::string UsageDocument(const std::string& message) {
  return "{\"ok\": false, \"error\": {\"kind\": \"usage\", \"message\": " + JsonText(cp437::FromUtf8(message)) +
         "}, \"device\": null, \"baud\": null, \"address\": null, \"version\": \"" VEXA_VERSION "\"}";
}

// Joins the error, the result members set by SetResult and the link's data into one object. The
// result is inserted as it stands, so it must already be valid JSON members without the outer
// braces or a leading comma.
std::string JsonDocument(const RunState& s, const drivelink::LinkState& link, int exit) {
  // A compare that found differences did its job: exit 1 without an error.
  const bool ok = exit == kExitDone || (exit == kExitRefused && s.errors.empty());
  std::string doc = ok ? "{\"ok\": true" : "{\"ok\": false";
  if (!ok) {
    CommandError e = ErrorFor(s, exit);
    if (e.kind == ErrorKind::kNone) {
      // Nothing was kept: a difference of a compare, or a failure told elsewhere.
      e.kind = exit == kExitNoDrive ? ErrorKind::kNoAnswer : exit == kExitUsage ? ErrorKind::kUsage
             : exit == kExitBusy ? ErrorKind::kBusy : ErrorKind::kRefused;
    }
    std::string error = "\"kind\": " + JsonText(KindName(e.kind)) + ", \"message\": " +
                        JsonText(cp437::FromUtf8(e.message));
    if (!e.parameter.empty()) error += ", \"parameter\": " + JsonText(e.parameter);
    if (e.line > 0) error += ", \"line\": " + NumberOrNull(e.line);
    if (!e.reply.empty()) error += ", \"reply\": " + JsonText(e.reply);
    if (!e.stoppedAt.empty()) error += ", \"stopped_at\": " + JsonText(e.stoppedAt);
    doc += ", \"error\": {" + error + "}";
  }
  if (!s.result.empty()) doc += ", " + s.result;
  // A command without a link of its own (the batch: each station names its own) names none.
  if (!s.device.empty())
    doc += ", \"device\": " + JsonText(cp437::FromUtf8(s.device)) + ", \"baud\": " + std::to_string(link.Port.Baud) +
           ", \"address\": " + std::to_string(link.DriveAddress);
  doc += ", \"version\": \"" VEXA_VERSION "\"}";
  return doc;
}

// Makes a command or reply readable: one final carriage return is dropped, control bytes become
// hex and the rest turns from CP437 into UTF-8. "#1\r" shows as "#1", and an escape byte in the
// middle as "\x1B".
std::string Shown(std::string_view command) {
  if (!command.empty() && command.back() == '\r') command.remove_suffix(1);
  std::string text;
  // The bytes are read as unsigned: with a signed char, values from 0x80 up would be negative and
  // pass the test for control characters.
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

// Gives for example "drive 1 (COM1 /dev/ttyS0, 9600 baud)". It reads run.device and the link's
// current values, so ChooseLink has to come first.
std::string DriveName(const RunState& run, const drivelink::LinkState& link) {
  return "drive " + std::to_string(link.DriveAddress) + " (" + run.device + ", " +
         std::to_string(link.Port.Baud) + " baud)";
}

// Fills the link in rising order of precedence: defaults, VEXA.CFG, then options. Nothing is
// opened here. Setting run.device also makes JsonDocument include the link's data.
void ChooseLink(RunState& run, drivelink::LinkState& link, const Options& o) {
  using namespace drivelink;
  LinkDefaults(link);
  const bool fromFile = !o.noConfig && ReadLinkConfig(link) == 0;
  // A baud rate line the file cannot hold is one more that is none of the six rates.
  std::string baudText = std::to_string(link.Port.Baud);
  for (const ConfigWarning& w : TakeConfigWarnings(link)) {
    if (w.item == ConfigWarning::kBaud) baudText = w.word;
    else Warning(run, w.text);
  }
  unsigned baud = 9600;
  if (fromFile) {
    baud = link.Port.Baud;
    bool rate = false;
    for (long r : platform::kLineRates) rate = rate || baud == static_cast<unsigned>(r);
    // A rate in the table still does not count if the reader rejected the file's line, since the
    // value in the link is then not what the file says.
    rate = rate && !BaudRateRejected(link);
    // The warning is left out when an option gives the rate, because the file's value is not used
    // then.
    if (!rate && o.baud == 0) Warning(run, "VEXA.CFG: baud rate " + baudText + " is none of the six rates; 9600 taken");
    if (!rate) baud = 9600;
  }
  if (o.baud) baud = static_cast<unsigned>(o.baud);
  link.Port.Baud = baud;

  // A device named for one interface alone is the one meant: VEXA.CFG does not send the command
  // elsewhere. --sim is a device on COM1.
  const bool com1 = o.com1Given || o.sim;
  int port = o.port;
  // Decides only when exactly one interface was named. With both or neither named the two flags
  // are equal, port stays 0 and the file or COM1 decides.
  if (port == 0 && com1 != o.com2Given) port = com1 ? 1 : 2;
  if (port == 0) {
    port = 1;
    if (fromFile && link.Port.Base == 0x2F8) port = 2;
    else if (fromFile && link.Port.Base != 0x3F8) Warning(run, "VEXA.CFG: interface \"" + Shown(link.Port.BaseText) + "\" is neither $3F8 nor $2F8; COM1 taken");
  }
  link.Port.Base = port == 2 ? 0x2F8 : 0x3F8;
  link.Port.BaseText = port == 2 ? "$2F8" : "$3F8";
  run.device = (port == 2 ? "COM2 " + o.com2 : "COM1 " + o.com1);

  uint16_t drive = 1;
  // Zero counts as a given address, since -1 is the mark for none. DriveList is used from index 1,
  // so the file's first drive is DriveList[1].
  if (o.address >= 0) drive = static_cast<uint16_t>(o.address);
  else if (fromFile && link.DriveCount > 0) drive = link.DriveList[1];
  link.DriveAddress = drive;
  // The list is cut down to the chosen drive, and its texts are rebuilt afterwards to agree with
  // it.
  link.DriveCount = 1;
  link.DriveList[1] = static_cast<uint8_t>(drive);
  RebuildDriveListTexts(link);
}

namespace {

// The line is quiet when nothing has come for this long: longer than a USB adapter holds bytes
// back (16 ms) and than two characters at 1200 baud.
constexpr int kQuietLineMs = 20;

}  // namespace

// Throws away received bytes until none arrive for kQuietLineMs, so that leftovers are not taken
// for the answer to the next command. A line that keeps sending is given up after about two
// seconds.
void WaitForQuietLine(drivelink::LinkState& link) {
  auto& be = platform::Current();
  const int64_t limit = be.MonotonicMs() + 2000;
  do {
    drivelink::DiscardReceived(link);
  } while (be.MonotonicMs() < limit && drivelink::WaitForReceived(link, std::min(limit, be.MonotonicMs() + kQuietLineMs)));
}

// Collects a report that may follow an answer, up to its carriage return: "*E1\r" gives "*E1".
// Silence gives an empty string, and so does a first character other than "*", which is consumed.
// A report that breaks off is returned as far as it came.
std::string TrailingReport(drivelink::LinkState& link) {
  std::string report;
  if (!drivelink::WaitForReceived(link, drivelink::CharDeadline())) return report;
  if (drivelink::ReadChar(link) != '*') return report;
  report = "*";
  // The length limit ends the loop even if the drive never sends a carriage return; each character
  // also has its own deadline.
  while (report.size() < 255 && drivelink::WaitForReceived(link, drivelink::CharDeadline())) {
    const uint8_t c = drivelink::ReadChar(link);
    if (c == '\r') break;
    if (c != '\n') report += static_cast<char>(c);
  }
  return report;
}

// Expects ChooseLink to have run. With address false it stops once the line is quiet and sends
// nothing to the drive.
int OpenLink(RunState& run, drivelink::LinkState& link, const Options& o, bool address) {
  using namespace drivelink;
  OpenComPort(link);
  if (!DeviceOpen(link) && DeviceOpenFailure(link).code == platform::LineError::kInUse && o.waitLock > 0) {
    // Another program holds the device: tried again every quarter second until it is free.
    Note(run, run.device + " is in use by another program; waiting up to " + std::to_string(o.waitLock) + " s");
    auto& clock = platform::Current();
    const int64_t deadline = clock.MonotonicMs() + int64_t{o.waitLock} * 1000;
    // Waiting goes on only while the reason is still kInUse; another failure, such as a device
    // unplugged meanwhile, ends it at once and is reported below.
    while (!DeviceOpen(link) && DeviceOpenFailure(link).code == platform::LineError::kInUse && clock.MonotonicMs() < deadline) {
      clock.Pause(250);
      OpenComPort(link);
    }
  }
  if (!DeviceOpen(link)) {
    const platform::LineFailure& why = DeviceOpenFailure(link);
    CommandError e;
    const bool busy = why.code == platform::LineError::kInUse;
    e.kind = busy ? ErrorKind::kBusy : ErrorKind::kNoAnswer;
    e.exit = busy ? kExitBusy : kExitNoDrive;
    e.message = "cannot open " + run.device + ": " + OpenFailureInEnglish(why);
    Fail(run, e);
    return e.exit;
  }
  (void)o;  // ChooseLink has taken what the options say
  WaitForQuietLine(link);
  link.DrivePresent = true;
  if (!address) return kExitDone;
  if (!Acknowledged(run, link, "#" + std::to_string(link.DriveAddress) + "\r")) {
    // A failed address command must not end as success: if no failure was counted, kExitRefused
    // stands in for kExitDone.
    return FailureExit(run) == kExitDone ? kExitRefused : FailureExit(run);
  }
  return kExitDone;
}

// Lets a command find out about an unusable output path before it does its work. Stdout, written
// as "-" or an empty path, passes without a test.
bool OutputWritable(const std::string& path, std::string& reason) {
  if (path.empty() || path == "-") return true;
  return platform::CanWriteFile(path, reason);
}

bool WriteOutput(RunState& run, const std::string& path, std::string_view bytes) {
  std::string error;
  if (path.empty() || path == "-") {
    if (!platform::WriteStdoutBytes(bytes, error)) {
      Error(run, "cannot write to stdout: " + error);
      // Clears the stream's error mark, which StdoutWritten would otherwise find and report a
      // second time.
      std::clearerr(stdout);
      return false;
    }
    return true;
  }
  if (!platform::ReplaceFile(path, bytes, error)) {
    Error(run, "cannot write " + path + ": " + error);
    return false;
  }
  return true;
}

// A failed write is only noted here, with the errno of the first one; StdoutWritten reports it
// later.
void Print(RunState& s, const std::string& line) {
  if (std::fputs(line.c_str(), stdout) < 0 || std::fputc('\n', stdout) == EOF) {
    if (!s.stdoutFailed) s.stdoutErrno = errno;
    s.stdoutFailed = true;
  }
}

// The flush is needed because buffered output can fail long after Print returned. Reporting resets
// the state, so a second call returns true unless something new went wrong.
bool StdoutWritten(RunState& s) {
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    if (!s.stdoutFailed) s.stdoutErrno = errno;
    s.stdoutFailed = true;
  }
  if (!s.stdoutFailed) return true;
  Error(s, std::string("cannot write to stdout: ") + std::strerror(s.stdoutErrno ? s.stdoutErrno : EIO));
  std::clearerr(stdout);
  s.stdoutFailed = false;  // told once
  return false;
}

// Returns a quoted JSON string from CP437 bytes. Each byte is converted by itself, so UTF-8 passed
// in directly would have its multi-byte characters split into several wrong ones.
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
