/*
 * Refuses text by its length first, then by its characters, and only then checks the finished
 * value against the range and the list.
 */
#include "platform/whole_number.h"

#include <algorithm>
#include <cstdint>

namespace platform {

std::optional<long> ParseWholeNumber(std::string_view text, const WholeNumberRule& rule) {
  // 18 digits stay below 2^63: the sum cannot wrap, whatever maxDigits asks.
  if (text.empty() || text.size() > std::min<size_t>(rule.maxDigits, 18)) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < rule.low || value > rule.high) return std::nullopt;
  if (!rule.only.empty() && std::find(rule.only.begin(), rule.only.end(), value) == rule.only.end())
    return std::nullopt;
  // Loses nothing even where long has 32 bits: value lies between low and high, both long.
  return static_cast<long>(value);
}

}  // namespace platform
