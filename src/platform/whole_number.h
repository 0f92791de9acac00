// Whole numbers as the command lines, the control commands and the stations file take them.
#pragma once
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace platform {

// How a whole number may be written and which values it may have.
struct WholeNumberRule {
  long low = 0;
  long high = 0;
  // At most this many characters, leading zeros counted (at most 18): a longer text is refused
  // before it is read, so that no value overflows on the way.
  size_t maxDigits = 6;
  // When not empty, only these values (the six baud rates of the drive).
  std::span<const long> only = {};
};

// The value of `text` when it is decimal digits only (no sign, no blank, no "0x"), one to
// rule.maxDigits of them, from rule.low to rule.high and one of rule.only if that is given;
// nothing otherwise.
std::optional<long> ParseWholeNumber(std::string_view text, const WholeNumberRule& rule);

}  // namespace platform
