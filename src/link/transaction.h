// The command transaction with echo check, acknowledgement and error reports.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace drivelink {

enum LinkStatus : uint8_t {
  kDone = 0, kNoAnswer = 1, kCommError = 2, kDriveError = 3,
  kBadEarlyAck = 4, kBadEarlyAckO = 5, kOffline = 6
};

extern uint8_t DrivePresent;
extern uint8_t ProgramRunning;

// Command text including "#" and the final CR.
uint8_t SendCommand(std::string_view command, bool quiet);
// Whether the last SendCommand failed because a character wait ran out: the drive did not
// answer (it is silent, or its device is gone), as opposed to answering wrongly or refusing.
bool LastCommandUnanswered();
// Sends the command and returns what the drive answers after the echo, up to and including CR.
uint8_t ReadReply(std::string_view command, std::string& reply);
// The key that closed the "Fehler Lesen" window of the last ReadReply (as WaitAnyKey returns
// it); 0 when that ReadReply showed no window.
int ReadFailureKey();

// The per-character time limit: the monotonic deadline for a wait started now (1-2 s after a
// start in second 0..57 of the minute, second 2 of the next minute after 58 or 59).
int64_t CharDeadline();

// Every character the last SendCommand showed in its Monitor window, line breaks as CR LF
// (empty for a quiet one). The window itself is gone when the call returns.
const std::string& MonitorText();

void ResetTransaction();
}  // namespace drivelink
