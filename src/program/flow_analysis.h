// The line forms that the host run interprets on the PC (internal to the program module).
#pragma once
#include <string_view>

namespace program {

enum class FlowKind { Plain, Jump, Call, Return, Condition, Malformed };

struct FlowLine {
  FlowKind Kind = FlowKind::Plain;
  int Label = 0;  // jump and call: the label number (up to 4 digits)
};

// Classifies a command text by its start, in exactly the accepted letter cases. A jump or
// call keyword without a digit 1..9 in place of its label is Malformed (the next line is skipped).
FlowLine AnalyseFlow(std::string_view text);

// Label number of a label line ("#L" or "#l", then a digit 1..9; up to 4 digits), 0 otherwise.
int LabelOfLine(std::string_view text);

// Delay count of a "#d=" / "#D=" line whose fourth character is 1..9 (up to 7 digits), else 0.
long DelayCountOf(std::string_view text);

// The run of up to `maxDigits` decimal digits that starts at index `from`.
long DigitsAt(std::string_view text, size_t from, int maxDigits);

}  // namespace program
