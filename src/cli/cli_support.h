// What the commands share: the link opened for one drive, the failures told in English on
// stderr and kept for the JSON document, and the output (stdout or a file replaced atomically,
// text or JSON).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_options.h"
#include "cli/progress.h"
#include "link/link_state.h"
#include "link/transaction_view.h"
#include "platform/line_error.h"

namespace cli {

// The exit codes of the command mode (README and vexa.1 list them).
enum Exit {
  kExitDone = 0,
  kExitRefused = 1,  // the drive refused or garbled something, it is in program mode, or a
                     // compare found differences
  kExitUsage = 2,    // bad usage or a bad file (nothing sent), output that cannot be written
  kExitNoDrive = 3,  // no drive answered, the line was lost, or no device
  kExitBusy = 4,     // the device is held by another program
  kExitUnread = 5,   // the drive could not be read for a compare
};

// What went wrong, as a controller acts on it (the JSON document's "kind").
enum class ErrorKind { kNone, kNoAnswer, kRefused, kProgramMode, kCommError, kBusy, kLost, kBadFile, kUsage, kInterrupted,
                       kVerifyFailed };
// "no_answer", "refused", "program_mode", "comm_error", "busy", "lost", "bad_file", "usage",
// "interrupted", "verify_failed" (the drive acknowledged, and reading it back found otherwise).
const char* KindName(ErrorKind kind);

struct CommandError {
  ErrorKind kind = ErrorKind::kNone;
  int exit = kExitDone;   // the exit code it leads to
  std::string message;    // as told on stderr, without "vexa: "
  std::string parameter;  // the parameter it concerns, if any ("P41")
  int line = 0;           // the file line it concerns, if any (1 = the first)
  std::string reply;      // the drive's report or answer, if any ("*E12"), CP437
  std::string stoppedAt;  // where a command that sends many stopped (a parameter, "line 7")
};

// What one command run has told and kept: its failures, the JSON result, the progress, the
// state of stdout. Owned by the run (RunCommand; each batch child is a run of its own) and
// handed to the code that tells or keeps something, as the link is.
struct RunState {
  bool quiet = false;  // --quiet: warnings and notes dropped, errors never
  int worst = kExitDone;
  int failures = 0;
  std::string device;  // "COM1 /dev/ttyUSB0"
  std::vector<CommandError> errors;
  std::string result;  // the JSON document's members
  std::string progressDone, progressAt;
  bool stdoutFailed = false;
  int stdoutErrno = 0;
  std::vector<std::string>* capture = nullptr;  // a batch station's messages, see CaptureMessages
  ProgressLine progress;
};

// --- messages (stderr, English) ---

// "vexa: " and the text, one line. Warnings are dropped with --quiet; errors never.
void Error(RunState& run, const std::string& text);
// Tells the failure on stderr (unless its message is empty) and keeps it for the JSON document.
void Fail(RunState& run, const CommandError& error);
// A file or usage error found before anything was sent: told, kept, kExitUsage returned.
int FailFile(RunState& run, const std::string& message, int line = 0, const std::string& parameter = {});
// The failure that stands for the command's outcome: the first one kept whose exit code is
// `exit`, else the first one; kind kNone when nothing was kept.
CommandError ErrorFor(const RunState& run, int exit);
// Why the line trace stopped, in English for a command's messages.
std::string InEnglish(const platform::TraceFailure& failure);
void Warning(RunState& run, const std::string& text);
// A word on what the command is doing ("waiting for the device"); dropped with --quiet.
void Note(RunState& run, const std::string& text);
void SetQuiet(RunState& run, bool quiet);
// From now on the errors (without "vexa: ") go into sink instead of stderr, warnings nowhere;
// nullptr: back to stderr. A batch station's messages go into its report.
void CaptureMessages(RunState& run, std::vector<std::string>* sink);
// The closing confirmation of a command that changed the drive, naming the drive and the link
// ("vexa: drive 1 (COM1 /dev/ttyUSB0, 9600 baud): 64 parameters written"); dropped with --quiet
// and --json (whose document names them).
void Confirm(RunState& run, const drivelink::LinkState& link, const Options& o, const std::string& what);

// The command mode's view of the link, on the link for the view's life: every failed
// transaction is told on stderr and kept, and the worst remembered: kExitNoDrive after one that
// went unanswered, kExitRefused after a refusal or a garbled reply. Quiet transactions (the
// scan's probes) go into the progress only. Nothing is drawn and no key is waited for; the
// drive's reports, the device and trace failures are told by the commands themselves.
class CommandView final : public drivelink::TransactionView {
 public:
  CommandView(RunState& run, drivelink::LinkState& link) : run_(run), link_(link), shown_(link, *this) {}
  void CommandFailed(const drivelink::TransactionFailure& failure) override;
  int ReplyFailed(const drivelink::TransactionFailure& failure) override;

 private:
  RunState& run_;
  const drivelink::LinkState& link_;
  drivelink::ViewOnLink shown_;
};
int FailureExit(const RunState& run);         // kExitDone while nothing failed
int FailureCount(const RunState& run);
void ForgetFailures(RunState& run);     // also the kept failures, the result and the progress
// The command as a user reads it: without the CR, control characters as \xNN, in UTF-8.
std::string Shown(std::string_view command);
// The parameter a command concerns ("#P41=5" and "#1P1028=8": P41, P1028); empty for none.
std::string ParameterOf(std::string_view command);

// --- the drive's acknowledgement ---

// Sends a command that must be carried out (a value, the EEPROM save, a mode): done only on the
// drive's "ok". A "pgm" answer means the drive took it as a program line: that is told and
// kept as kProgramMode, and false is returned, as for any failure.
[[nodiscard]] bool Acknowledged(RunState& run, drivelink::LinkState& link, const std::string& command);
// The words that say how to get a drive out of program mode.
std::string ProgramModeAdvice();

// --- the link ---

// What a command has set going in the drive, for a Ctrl+C in the middle of it: the clean-up
// after the interrupt stops it. Kept by the run, beside its link.
enum class Underway : uint8_t { kNothing, kProgramMode, kProgramStart };

// Which device, rate and drive the command uses, from the options and (unless --no-config)
// VEXA.CFG: --com1 alone is COM1, --com2 alone COM2; with both or neither --port decides, else
// VEXA.CFG's interface, else COM1. Sets the link settings; opens nothing. Call once, first.
void ChooseLink(RunState& run, drivelink::LinkState& link, const Options& o);
// Opens the chosen port, waits for a quiet line (the tail of an earlier run's reply), and
// addresses the drive when `address`. Returns kExitDone, or the exit code with the reason told.
[[nodiscard]] int OpenLink(RunState& run, drivelink::LinkState& link, const Options& o, bool address);
// Takes in and drops whatever arrives until the line has been quiet for a moment (at most the
// character limit): the tail of a reply that nobody waits for any more.
void WaitForQuietLine(drivelink::LinkState& link);
// The error report that follows an empty answer line ("*E12" and its CR), taken off the line:
// the query ends at the first CR, and a report still arriving would be read as the echo of the
// next command. Empty when none comes within the character wait.
std::string TrailingReport(drivelink::LinkState& link);
// "drive 1 (COM1 /dev/ttyUSB0, 9600 baud)".
std::string DriveName(const RunState& run, const drivelink::LinkState& link);
// "COM1 /dev/ttyUSB0": the interface and the device behind it.
const std::string& DeviceName(const RunState& run);

// --- progress, for an interrupt ---

// What a long command has done so far, told when it is interrupted ("wrote 12 of 64
// parameters") with what was in progress ("P1010"); both also go into the JSON document.
void SetProgress(RunState& run, const std::string& done, const std::string& inProgress);
const std::string& ProgressDone(const RunState& run);
const std::string& ProgressAt(const RunState& run);

// --- output ---

// Checks before anything is sent that an output file can be written: not a directory, its
// directory there and writable. "-" and "" are stdout.
[[nodiscard]] bool OutputWritable(const std::string& path, std::string& reason);
// Writes to stdout, or replaces the file atomically. False with the reason told.
[[nodiscard]] bool WriteOutput(RunState& run, const std::string& path, std::string_view bytes);
// Plain text lines on stdout (already UTF-8). A line that cannot be written is remembered.
void Print(RunState& run, const std::string& line);
// Flushes stdout; false (told once) when anything printed could not be written.
[[nodiscard]] bool StdoutWritten(RunState& run);

// A JSON string of CP437 text (converted to UTF-8, escaped).
std::string JsonText(std::string_view cp437);
// The members of the command's JSON document (`"P41": "1000.0000"`, without braces): what it
// found or did. Set as the command goes, so that a document after a failure or an interrupt
// holds what was done before the stop.
void SetResult(RunState& run, const std::string& members);
// The one document of --json for the exit code: {"ok": true, the result, the link} or
// {"ok": false, "error": {...}, the result, the link}.
std::string JsonDocument(const RunState& run, const drivelink::LinkState& link, int exit);
// The document of a command line refused before any link was chosen (kind "usage").
std::string UsageDocument(const std::string& message);

}  // namespace cli
