// Reading command texts the way the drive firmware does: keywords in any letter case.
#pragma once
#include <string>
#include <string_view>

namespace sim::text {

std::string Upper(std::string_view s);
bool StartsWith(std::string_view s, std::string_view prefix);  // prefix in upper case, s any case
bool IsDigit(char c);
// The run of at most maxDigits digits at pos; -1 when there is none.
int DigitsAt(std::string_view s, size_t pos, int maxDigits = 4);

// Program-language lines that do nothing outside a running program: labels ("L12"), jumps and
// calls ("GOTO", "GT", "GOSUB", "GS"), returns ("RETURN", "RT"), conditions ("IF") and delays
// ("D="). `body` is the command after its "#".
enum class Flow { kNone, kLabel, kGoto, kGosub, kReturn, kIf, kDelay };
Flow FlowKind(std::string_view body);
// Operand of a jump or call: the label number after the keyword and an optional blank;
// -1 when no digit 1..9 stands there.
int JumpLabel(std::string_view body);
// Label number of a label line ("#L12" -> 12), -1 for other lines.
int LabelOf(std::string_view line);

}  // namespace sim::text
