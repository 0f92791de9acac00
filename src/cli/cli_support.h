// What the commands share: the link opened for one drive, the transaction failures told in
// English on stderr, and the output (stdout or a file replaced atomically, text or JSON).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_options.h"
#include "platform/line_error.h"

namespace cli {

enum Exit { kExitDone = 0, kExitRefused = 1, kExitUsage = 2, kExitNoDrive = 3 };

// --- messages (stderr, English) ---

// "vexa: " and the text, one line. Warnings are dropped with --quiet; errors never.
void Error(const std::string& text);
// Why the line trace stopped, in English for a command's messages.
std::string InEnglish(const platform::TraceFailure& failure);
void Warning(const std::string& text);
// A word on what the command is doing ("waiting for the device"); dropped with --quiet.
void Note(const std::string& text);
void SetQuiet(bool quiet);
// From now on the errors (without "vexa: ") go into sink instead of stderr, warnings nowhere;
// nullptr: back to stderr. A batch station's messages go into its report.
void CaptureMessages(std::vector<std::string>* sink);

// Listens to every failed transaction from now on, tells it on stderr and remembers the worst:
// kExitNoDrive after one that went unanswered, kExitRefused after a refusal or a garbled
// reply. Quiet transactions (the scan's probes) are not told.
void WatchTransactions();
int FailureExit();         // kExitDone while nothing failed
int FailureCount();
void ForgetFailures();
// The command as a user reads it: without the CR, control characters as \xNN, in UTF-8.
std::string Shown(std::string_view command);

// --- the link ---

// Settings from VEXA.CFG where the options leave them open, the port opened, the drive
// addressed. Returns kExitDone, or the exit code with the reason told.
[[nodiscard]] int OpenLink(const Options& o, bool address);
// "drive 1 (COM1 /dev/ttyUSB0, 9600 baud)".
std::string DriveName();

// --- output ---

// Checks before anything is sent that an output file can be written: not a directory, its
// directory there and writable. "-" and "" are stdout.
[[nodiscard]] bool OutputWritable(const std::string& path, std::string& reason);
// Writes to stdout, or replaces the file atomically. False with the reason told.
[[nodiscard]] bool WriteOutput(const std::string& path, std::string_view bytes);
// Plain text lines on stdout (already UTF-8).
void Print(const std::string& line);

// A JSON string of CP437 text (converted to UTF-8, escaped).
std::string JsonText(std::string_view cp437);

}  // namespace cli
