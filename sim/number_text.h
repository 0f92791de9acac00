// Numbers as the drive reads and writes them on the line.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace sim {

// Parses an optional sign, digits and an optional fraction ("12", "-3.5", ".25", "7."); the
// whole text must be the number. Nothing else (no exponent, no blanks) is a number to the drive.
std::optional<double> ParseNumber(std::string_view text);

// The drive's output format: fixed point with `decimals` digits, never "-0".
std::string FormatNumber(double value, int decimals);

}  // namespace sim
