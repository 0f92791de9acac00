/*
 * Caps growing texts at kMaxText and turns a typed line into a number, giving nothing for unusable
 * input.
 */
#include "link/link_text.h"

#include <cctype>
#include <string_view>

namespace drivelink {

void AppendLimited(std::string& text, uint8_t c) {
  if (text.size() < kMaxText) text.push_back(static_cast<char>(c));
}

std::optional<long> WholeNumber(const std::string& line) {
  size_t i = 0, n = line.size();
  while (i < n && line[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (line[i] == '+' || line[i] == '-')) negative = line[i++] == '-';
  size_t start = i;
  long value = 0;
  while (i < n && line[i] >= '0' && line[i] <= '9') {
    // Tested before each further digit, so value stays within 1000000009 and fits a 32-bit long;
    // 100000001 followed by another digit gives nothing.
    if (value > 100000000L) return std::nullopt;
    value = value * 10 + (line[i++] - '0');
  }
  if (i == start) return std::nullopt;
  while (i < n && line[i] == ' ') ++i;
  if (i != n) return std::nullopt;
  return negative ? -value : value;
}

}  // namespace drivelink
