/*
 * Classifies the drive's command texts without regard to letter case and reads the label numbers
 * in them. FlowKind and JumpLabel share KeywordLength, so both agree on what a jump keyword is;
 * they take the text after the "#", while LabelOf takes the whole line. The functions keep no
 * state, and a missing number comes back as -1.
 */
#include "sim/command_text.h"

#include <cctype>

namespace sim::text {

std::string Upper(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && Upper(s.substr(0, prefix.size())) == prefix;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The digit limit also keeps the value small: with 4 digits, "12345" gives 1234 and the 5 stays
// unread.
int DigitsAt(std::string_view s, size_t pos, int maxDigits) {
  int value = 0;
  int n = 0;
  while (pos + n < s.size() && n < maxDigits && IsDigit(s[pos + n])) {
    value = value * 10 + (s[pos + n] - '0');
    ++n;
  }
  return n == 0 ? -1 : value;
}

namespace {

size_t KeywordLength(std::string_view body, Flow& kind) {
  // Longer keywords first: "GOSUB" before "GOTO" before "GS"/"GT", "RETURN" before "RT".
  struct Keyword {
    std::string_view word;
    Flow kind;
  };
  static constexpr Keyword kWords[] = {
      {"GOSUB", Flow::kGosub}, {"GOTO", Flow::kGoto},     {"GS", Flow::kGosub},
      {"GT", Flow::kGoto},     {"RETURN", Flow::kReturn}, {"RT", Flow::kReturn},
  };
  for (const Keyword& k : kWords) {
    if (StartsWith(body, k.word)) {
      kind = k.kind;
      return k.word.size();
    }
  }
  kind = Flow::kNone;
  return 0;
}

}  // namespace

Flow FlowKind(std::string_view body) {
  Flow kind;
  if (KeywordLength(body, kind) > 0) return kind;
  // "IF" needs a blank or the end after it, so "IFX" is no condition.
  if (StartsWith(body, "IF") && (body.size() == 2 || body[2] == ' ')) return Flow::kIf;
  if (StartsWith(body, "D=")) return Flow::kDelay;
  if (StartsWith(body, "L") && body.size() > 1 && IsDigit(body[1])) return Flow::kLabel;
  return Flow::kNone;
}

int JumpLabel(std::string_view body) {
  Flow kind;
  size_t pos = KeywordLength(body, kind);
  if (pos == 0) return -1;
  // One blank is skipped: "GOTO 12" gives 12, "GOTO  12" with two blanks gives -1.
  if (pos < body.size() && body[pos] == ' ') ++pos;
  if (pos >= body.size() || body[pos] < '1' || body[pos] > '9') return -1;
  return DigitsAt(body, pos);
}

int LabelOf(std::string_view line) {
  if (line.size() < 3 || line[0] != '#' || (line[1] != 'L' && line[1] != 'l')) return -1;
  if (line[2] < '1' || line[2] > '9') return -1;
  return DigitsAt(line, 2);
}

}  // namespace sim::text
