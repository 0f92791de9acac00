// Recognising labels, jumps, calls, returns, conditions and delays in program lines.
#include "program/flow_analysis.h"

namespace program {
namespace {

// Command texts are sorted by their opening characters alone; nothing is sent and no state is
// kept. AnalyseFlow tries jumps and calls first, then returns, then conditions, and a text that
// matches none stays Plain. Label lines and delays have their own readers, which share DigitsAt
// with the jumps.
constexpr int kLabelDigits = 4;
constexpr int kDelayDigits = 7;

bool IsLabelStart(char c) { return c >= '1' && c <= '9'; }

// Past the end this gives a zero character, which passes no digit or letter test, so callers need
// no length check.
char At(std::string_view text, size_t index) { return index < text.size() ? text[index] : '\0'; }

struct Keyword {
  std::string_view Spellings[3];
  FlowKind Kind;
};

// The drive's own program language knows these spellings only; other mixes of capitals are
// sent like any other line.
constexpr Keyword kJumps[] = {
    {{"#goto", "#GOTO", "#Goto"}, FlowKind::Jump},
    {{"#gosub", "#GOSUB", "#Gosub"}, FlowKind::Call},
    {{"#gt", "#GT", "#Gt"}, FlowKind::Jump},
    {{"#gs", "#GS", "#Gs"}, FlowKind::Call},
};
constexpr std::string_view kReturns[] = {"#RETURN", "#Return", "#return", "#RT", "#Rt", "#rt"};
constexpr std::string_view kConditions[] = {"#IF ", "#If ", "#if "};

}  // namespace

// Further digits are ignored: with a limit of four, "12345" gives 1234. No digit at all gives 0.
long DigitsAt(std::string_view text, size_t from, int maxDigits) {
  long value = 0;
  for (int i = 0; i < maxDigits; ++i) {
    char c = At(text, from + static_cast<size_t>(i));
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
  }
  return value;
}

FlowLine AnalyseFlow(std::string_view text) {
  for (const Keyword& keyword : kJumps) {
    for (std::string_view spelling : keyword.Spellings) {
      if (!text.starts_with(spelling)) continue;
      size_t at = spelling.size();
      // One blank may stand before the label: "#goto 12" moves from index 5 to 6 and yields 12.
      // With two blanks the line is Malformed.
      if (At(text, at) == ' ' && IsLabelStart(At(text, at + 1))) ++at;
      if (!IsLabelStart(At(text, at))) return {FlowKind::Malformed, 0};
      return {keyword.Kind, static_cast<int>(DigitsAt(text, at, kLabelDigits))};
    }
  }
  for (std::string_view spelling : kReturns)
    if (text.starts_with(spelling)) return {FlowKind::Return, 0};
  // The spellings end in a blank, so "#IF" without one stays Plain.
  for (std::string_view spelling : kConditions)
    if (text.starts_with(spelling)) return {FlowKind::Condition, 0};
  return {};
}

int LabelOfLine(std::string_view text) {
  if (At(text, 0) != '#' || (At(text, 1) != 'L' && At(text, 1) != 'l') || !IsLabelStart(At(text, 2)))
    return 0;
  return static_cast<int>(DigitsAt(text, 2, kLabelDigits));
}

long DelayCountOf(std::string_view text) {
  if (!text.starts_with("#d=") && !text.starts_with("#D=")) return 0;
  // A leading zero means no delay: "#d=05" gives 0, while "#d=25" gives 25, which the host run
  // spends as 25 pauses of 100 ms.
  if (!IsLabelStart(At(text, 3))) return 0;
  return DigitsAt(text, 3, kDelayDigits);
}

}  // namespace program
