// The drive's closing reply to a command, read once the echo of its final CR has come: LF, then
// "ok" with a digit 0-4, LF, CR (done); "pgm" LF CR (the drive is in program mode and stored the
// command as a program line); or CR, which announces an error report ("*", text, CR). The same
// "ok" also comes early, in place of an echo. One parser for every caller: each gives it the
// characters in its own timing.
#pragma once
#include <cstdint>
#include <functional>
#include <string_view>

namespace drivelink {

struct ReplyChars {
  // The next character of the reply, waited for as the caller waits; a character that did not
  // come in time is 1Ah (which no reply has where it is read), and the parse ends there.
  std::function<uint8_t()> next;
  // What the Monitor window shows of the reply, line breaks as CR LF; may be left empty.
  std::function<void(std::string_view)> show;
};

// Where an "ok" broke off.
enum class OkTail : uint8_t { kWhole, kNoK, kNoDigit, kNoLf, kNoCr };
// The rest of an "ok" whose "o" has been read: "k", a digit 0-4, LF, CR. Shows "o", "k" and,
// when it is whole, a line break.
OkTail ReadOkTail(const ReplyChars& chars);

enum class ClosingReply : uint8_t { kOk, kProgramMode, kReport, kBroken };
// Reads the closing reply up to its end, or for kReport up to the CR before the report (the
// report itself is left to the caller). kBroken at the first character that does not fit,
// including one that did not come. Shows "ok" with its line break and CR, or "pgm".
ClosingReply ReadClosingReply(const ReplyChars& chars);

}  // namespace drivelink
