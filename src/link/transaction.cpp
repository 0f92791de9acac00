// The command transaction: every command character must come back as an echo before the next
// one is sent, and the drive closes the command with an acknowledgement, the program-mode
// answer or an error report.
#include "link/transaction.h"

#include <algorithm>
#include <string>

#include "link/closing_reply.h"
#include "link/com_port.h"
#include "link/link_text.h"
#include "link/transaction_view.h"
#include "platform/backend.h"

namespace drivelink {

namespace {

constexpr uint8_t kLf = 0x0A;
constexpr uint8_t kCr = 0x0D;

// No answer of the drive is longer than a text; a line that keeps sending without the closing
// CR ends a collection after this many characters as if it had gone silent.
constexpr int kMaxCollected = 1024;

// One transaction in progress: its status and whether the screen shows anything.
struct Exchange {
  explicit Exchange(LinkState& l) : link(&l), takeovers(l.takeovers) {}
  LinkState* link;
  LinkStatus status = kDone;
  bool quiet = false;
  bool timedOut = false;  // a character wait ran out (whatever status that led to)
  std::string report;  // the drive's error report, when it sent one
  // SendCommandNow took the line during one of this transaction's waits: the drive's echo and
  // answer are gone with the input it discarded, so the transaction ends without a message.
  unsigned takeovers;
  bool abandoned = false;
  bool programMode = false;  // the closing reply was "pgm"
  bool overlong = false;     // an answer that went on past every limit without its CR

  // The character wait: the limit is taken before the character is requested (for an echo,
  // before the command character is sent). A wait entered with the status already set reads
  // at once; a time-out sets timeoutStatus and the read yields 1Ah.
  uint8_t WaitRead(int64_t deadline, LinkStatus timeoutStatus = kNoAnswer) {
    if (status == kDone && !WaitForReceived(*link, deadline)) {
      status = timeoutStatus;
      timedOut = true;
    }
    if (takeovers != link->takeovers && !abandoned) {
      abandoned = true;
      status = kNoAnswer;
      DiscardWaiting();
    }
    return ReadChar(*link);
  }
  void DiscardWaiting() const { DiscardReceived(*link); }
  uint8_t WaitRead() { return WaitRead(CharDeadline()); }

  void Show(uint8_t c) const {
    const char ch = static_cast<char>(c);
    Show(std::string_view(&ch, 1));
  }
  void Show(std::string_view text) const {
    if (quiet) return;
    link->last.monitorText.append(text);
    CurrentView(*link).MonitorShown(text);
  }
  void NewLine() const { Show("\r\n"); }
};

// While a program that the tool started runs, the drive may send a message of its own. It
// begins with LF or CR and ends with LF; any other first character is dropped.
void TakeUnsolicitedMessage(LinkState& link) {
  if (!link.ProgramRunning || !CharWaiting(link)) return;
  uint8_t c = ReadChar(link);
  if (c != kLf && c != kCr) return;
  auto& be = platform::Current();
  std::string message;
  be.Pause(200);
  bool lf = false;
  // The rest of an over-long message stays in the input and is discarded with it.
  while (CharWaiting(link) && !lf && message.size() < kMaxText) {
    c = ReadChar(link);
    if (c == kLf) {
      lf = true;
    } else {
      message.push_back(static_cast<char>(c));
    }
    be.Pause(200);
  }
  CurrentView(link).DriveMessage(31 + static_cast<int>(message.size()), 18, message, true);
  link.ProgramRunning = false;
}

void DiscardInput(LinkState& link) { DiscardReceived(link); }

// The characters of a reply as the transaction reads them: each with the per-character limit,
// shown in the Monitor window.
ReplyChars Chars(Exchange& x) {
  return {[&x] { return x.WaitRead(); }, [&x](std::string_view text) { x.Show(text); }};
}

// "o" in place of an echo: the drive acknowledged early ("ok", digit, LF, CR) and sends one
// more character, which is taken unseen; sending goes on.
void TakeEarlyAck(Exchange& x) {
  switch (ReadOkTail(Chars(x))) {
    case OkTail::kWhole: x.Show(x.WaitRead()); return;
    case OkTail::kNoK: x.status = kBadEarlyAckO; return;
    case OkTail::kNoDigit:
    case OkTail::kNoLf: x.status = kBadEarlyAck; return;
    case OkTail::kNoCr: x.status = kDriveError; return;
  }
}

// LF in place of an echo: an error report LF, CR, "*", text, CR; the transaction ends.
void TakeInlineReport(Exchange& x) {
  if (x.WaitRead() != kCr) { x.status = kCommError; return; }
  x.NewLine();
  if (x.WaitRead() != '*') { x.status = kCommError; return; }
  std::string message = "*";
  platform::Current().Pause(200);
  uint8_t last = '*';
  for (int n = 0; last != kCr && x.status == kDone; ++n) {
    // A report that never ends is garbled, not missing.
    if (n == kMaxCollected) { x.status = kCommError; break; }
    last = x.WaitRead();
    if (last != kLf) AppendLimited(message, last);
  }
  if (x.abandoned) return;
  if (!x.quiet) CurrentView(*x.link).DriveMessage(30 + static_cast<int>(message.size()), 20, message, false);
  x.report = message;
  x.status = kDriveError;
}

// The closing reply's error report: LF, CR, "*", text, CR, taken at one character per 100 ms
// within the time limit; whatever has not come by then is discarded by the next transaction.
void TakeClosingReport(Exchange& x) {
  std::string message = "*";
  auto& be = platform::Current();
  be.Pause(200);
  int64_t deadline = CharDeadline();
  uint8_t last = '*';
  while (last != kCr && x.status == kDone) {
    be.Pause(100);
    if (x.takeovers != x.link->takeovers) {
      // The rest of the report went with the input SendCommandNow discarded.
      x.abandoned = true;
      x.status = kNoAnswer;
      return;
    }
    last = ReadChar(*x.link);
    if (last != kLf) AppendLimited(message, last);
    if (be.MonotonicMs() >= deadline) {
      x.status = kNoAnswer;
      x.timedOut = true;
    }
  }
  CurrentView(*x.link).DriveMessage(30 + static_cast<int>(message.size()), 18, message, false);  // in quiet mode too
  x.report = message;
  x.status = kDriveError;
}

// The closing reply; its error report is taken at the report's own pace.
void TakeClosingReply(Exchange& x) {
  ReplyChars chars = Chars(x);
  if (x.quiet) {
    // Quiet callers (the address scan) give the drive 200 ms for its first reply character.
    chars.next = [&x, first = true]() mutable {
      if (!first) return x.WaitRead();
      first = false;
      platform::Current().Pause(200);
      if (!CharWaiting(*x.link)) x.timedOut = true;
      return ReadChar(*x.link);
    };
  }
  switch (ReadClosingReply(chars)) {
    case ClosingReply::kOk: return;
    case ClosingReply::kProgramMode: x.programMode = true; return;
    case ClosingReply::kReport:
      if (x.WaitRead() != '*') { x.status = kCommError; return; }
      TakeClosingReport(x);
      return;
    case ClosingReply::kBroken: x.status = kCommError; return;  // a time-out too
  }
}

}  // namespace

int64_t CharDeadline() {
  auto& be = platform::Current();
  int64_t tod = be.TimeOfDayMs();
  int64_t now = be.MonotonicMs();
  int64_t second = (tod / 1000) % 60;
  int64_t intoSecond = tod % 1000;
  // The limit is the moment the clock's seconds read s0 + 2. A wait that starts in second 58
  // or 59 counts from second 0 instead, so its limit is second 2 of the next minute.
  int64_t secondsToLimit = second <= 57 ? 2 : 60 - second + 2;
  return now + secondsToLimit * 1000 - intoSecond;
}

LinkStatus SendCommand(LinkState& link, std::string_view command, bool quiet) {
  std::string cmd(command.substr(0, kMaxText));
  Exchange x(link);
  x.quiet = quiet;
  link.last.monitorText.clear();
  link.last.unanswered = false;
  link.last.programMode = false;

  ReportTraceFailure(link);
  TakeUnsolicitedMessage(link);
  if (!link.DrivePresent) return kOffline;
  DiscardInput(link);
  if (!quiet) CurrentView(link).MonitorOpened();

  for (size_t i = 0; i < cmd.size() && x.status == kDone; ++i) {
    uint8_t c = static_cast<uint8_t>(cmd[i]);
    int64_t deadline = CharDeadline();
    WriteChar(link, c);
    uint8_t r = x.WaitRead(deadline);
    if (r == c || x.status != kDone) {
      x.Show(r);  // after a time-out: 1Ah
    } else if (r == 'o') {
      TakeEarlyAck(x);
    } else if (r == kLf) {
      TakeInlineReport(x);
    } else {
      x.Show(std::to_string(r));
      x.Show(r);
      x.status = kCommError;
    }
  }
  if (x.status == kDone) TakeClosingReply(x);
  link.last.unanswered = x.status != kDone && x.timedOut && !x.abandoned;
  link.last.programMode = x.status == kDone && x.programMode;

  if (!quiet) CurrentView(link).MonitorClosed();
  if (x.status != kDone) CurrentView(link).CommandFailed({cmd, x.status, quiet, x.report, x.abandoned});
  return x.status;
}

namespace {

// One exchange of ReadReply: the command with its echoes, then the answer up to CR.
void ExchangeReply(const std::string& cmd, Exchange& x, LinkStatus& result, std::string& answer) {
  DiscardInput(*x.link);
  for (size_t i = 0; i < cmd.size() && x.status == kDone; ++i) {
    uint8_t c = static_cast<uint8_t>(cmd[i]);
    int64_t deadline = CharDeadline();
    WriteChar(*x.link, c);
    uint8_t r = x.WaitRead(deadline);
    if (r != c && x.status == kDone) {
      result = kNoAnswer;
      x.status = kCommError;
    }
  }
  if (x.status == kDone) {
    // The answer: everything after the echo up to and including the first CR.
    uint8_t r;
    int n = 0;
    do {
      if (++n > kMaxCollected) {
        x.status = kDriveError;
        x.overlong = true;
        break;
      }
      r = x.WaitRead(CharDeadline(), kDriveError);
      AppendLimited(answer, r);
    } while (r != kCr && x.status == kDone);
    x.link->last.replyCut = static_cast<size_t>(n) > kMaxText;
  }
}

}  // namespace

LinkStatus ReadReply(LinkState& link, std::string_view command, std::string& reply) {
  std::string cmd(command.substr(0, kMaxText));
  link.last.readFailureKey = 0;
  link.last.replyCut = false;
  if (!link.DrivePresent) return kOffline;
  LinkStatus result = kDone;
  Exchange x(link);
  std::string answer;

  ReportTraceFailure(link);
  TakeUnsolicitedMessage(link);
  // A query whose answer SendCommandNow took away is asked once more; asking twice changes
  // nothing in the drive.
  for (int attempt = 1;; ++attempt) {
    x = Exchange(link);
    x.quiet = true;
    result = kDone;
    answer.clear();
    ExchangeReply(cmd, x, result, answer);
    if (!x.abandoned || attempt == 2) break;
  }
  if (x.status != kDone) {
    result = kNoAnswer;  // whatever went wrong: no usable answer
    const LinkStatus kind = x.status == kCommError || x.overlong ? kCommError : kNoAnswer;
    link.last.readFailureKey = CurrentView(link).ReplyFailed({cmd, kind, false, "", x.abandoned});
  }
  reply = answer;
  return result;
}

namespace {

constexpr int kQuietMs = 50;

// SendCommandNow's waits: until a character is in or the deadline of the whole command passes.
bool ReadBy(LinkState& link, int64_t deadline, uint8_t& c) {
  if (!CharWaiting(link) && !WaitForReceived(link, deadline)) return false;
  c = ReadChar(link);
  return true;
}

LinkStatus SendOnce(LinkState& link, const std::string& cmd, int64_t deadline) {
  // The abandoned transaction's last bytes may still be on their way: the line must be quiet
  // before the first character goes, or they would be taken for its echo.
  auto& be = platform::Current();
  do {
    DiscardInput(link);
  } while (WaitForReceived(link, std::min(deadline, be.MonotonicMs() + kQuietMs)));
  uint8_t r = 0;
  for (char ch : cmd) {
    auto c = static_cast<uint8_t>(ch);
    WriteChar(link, c);
    if (!ReadBy(link, deadline, r)) return kNoAnswer;
    if (r != c) return kCommError;
  }
  // The closing reply, each character by the deadline of the whole command.
  bool silent = false;
  ReplyChars chars{[&] {
                     uint8_t c = 0x1A;
                     if (!ReadBy(link, deadline, c)) silent = true;
                     return c;
                   },
                   {}};
  const ClosingReply reply = ReadClosingReply(chars);
  if (silent) return kNoAnswer;
  switch (reply) {
    case ClosingReply::kOk:
    case ClosingReply::kProgramMode: return kDone;
    case ClosingReply::kReport: return kDriveError;  // the report itself is left in the input
    case ClosingReply::kBroken: break;
  }
  return kCommError;
}

}  // namespace

LinkStatus SendCommandNow(LinkState& link, std::string_view command, int limitMs) {
  ++link.takeovers;
  std::string cmd(command.substr(0, kMaxText));
  auto& be = platform::Current();
  const int64_t deadline = be.MonotonicMs() + limitMs;
  // A wrong echo may still be the rest of the abandoned exchange: one more try within the limit.
  LinkStatus status = SendOnce(link, cmd, deadline);
  if (status == kCommError && be.MonotonicMs() < deadline) status = SendOnce(link, cmd, deadline);
  DiscardInput(link);
  return status;
}

const std::string& MonitorText(const LinkState& link) { return link.last.monitorText; }

int ReadFailureKey(const LinkState& link) { return link.last.readFailureKey; }

bool LastCommandUnanswered(const LinkState& link) { return link.last.unanswered; }
bool LastCommandAnsweredProgramMode(const LinkState& link) { return link.last.programMode; }
bool LastReplyCut(const LinkState& link) { return link.last.replyCut; }
TransactionView& CurrentView(const LinkState& link) {
  static TransactionView none;  // shows nothing, waits for nothing
  return link.view ? *link.view : none;
}


}  // namespace drivelink
