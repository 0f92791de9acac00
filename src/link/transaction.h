// The command transaction with echo check, acknowledgement and error reports.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "link/link_state.h"

namespace drivelink {

// The outcome of a transaction, with the values the drive protocol gives them: done, no answer in
// time, a communication error (wrong echo), an error the drive reported, a malformed early
// acknowledgement (two forms), the link off-line.
enum class LinkStatus : uint8_t {
  kDone = 0, kNoAnswer = 1, kCommError = 2, kDriveError = 3,
  kBadEarlyAck = 4, kBadEarlyAckO = 5, kOffline = 6
};
using enum LinkStatus;

// Command text including "#" and the final CR.
[[nodiscard]] LinkStatus SendCommand(LinkState& link, std::string_view command, bool quiet);
// Whether the last SendCommand failed because a character wait ran out: the drive did not
// answer (it is silent, or its device is gone), as opposed to answering wrongly or refusing.
[[nodiscard]] bool LastCommandUnanswered(const LinkState& link);
// Whether the last SendCommand that ended done was closed by the program-mode answer "pgm"
// rather than by "ok": a drive in program mode stores a command as a program line instead of
// carrying it out.
[[nodiscard]] bool LastCommandAnsweredProgramMode(const LinkState& link);
// Whether the answer of the last ReadReply was longer than a text holds (255 characters, its CR
// counted): the characters after the first 255 were read and dropped.
[[nodiscard]] bool LastReplyCut(const LinkState& link);
// Sends the command and returns what the drive answers after the echo, up to and including CR.
[[nodiscard]] LinkStatus ReadReply(LinkState& link, std::string_view command, std::string& reply);
// The key that closed the "Fehler Lesen" window of the last ReadReply (as WaitAnyKey returns
// it); 0 when that ReadReply showed no window.
int ReadFailureKey(const LinkState& link);

// For the moment the tool can no longer wait for the user (the screen is lost, the tool ends):
// the transaction in progress, if any, is abandoned (it ends without a message; a query is asked
// again), the input is discarded, and the command is sent with the echo check and its
// acknowledgement read, the whole within limitMs. Nothing is shown and no key is read. Sent
// whether the link counts as on-line or not: it is meant for a stop, which a drive that only
// seemed silent must still get.
[[nodiscard]] LinkStatus SendCommandNow(LinkState& link, std::string_view command, int limitMs);

// The per-character time limit: the monotonic deadline for a wait started now (1-2 s after a
// start in second 0..57 of the minute, second 2 of the next minute after 58 or 59).
int64_t CharDeadline();

// Every character the last SendCommand showed in its Monitor window, line breaks as CR LF
// (empty for a quiet one). The window itself is gone when the call returns.
const std::string& MonitorText(const LinkState& link);

// A transaction that did not end done, as told to the view (link/transaction_view.h).
struct TransactionFailure {
  std::string command;  // as sent, the final CR included
  LinkStatus status;    // SendCommand's status; for ReadReply kNoAnswer (no echo or no
                        // answer in time) or kCommError (a wrong echo, an answer that
                        // never ends)
  bool quiet;           // SendCommand called quiet (the scan's address probes)
  std::string report;   // the drive's error report ("*E12" and its CR), when it sent one
  // SendCommandNow took the line during the transaction: it ended without telling the user.
  bool abandoned = false;
};

}  // namespace drivelink
