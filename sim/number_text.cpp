/*
 * Reads plain decimal text into a double and prints one back with a fixed number of decimals.
 */
#include "sim/number_text.h"

#include <cmath>
#include <cstdio>

namespace sim {

std::optional<double> ParseNumber(std::string_view text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  double value = 0;
  int digits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    value = value * 10 + (text[i] - '0');
    ++digits;
    ++i;
  }
  if (i < text.size() && text[i] == '.') {
    ++i;
    double scale = 0.1;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      value += (text[i] - '0') * scale;
      scale /= 10;
      ++digits;
      ++i;
    }
  }
  // digits counts both sides of the point, so "7." and ".5" pass while "", "-" and "." fail.
  if (digits == 0 || i != text.size()) return std::nullopt;
  return negative ? -value : value;
}

std::string FormatNumber(double value, int decimals) {
  double scale = std::pow(10.0, decimals);
  // Halves are rounded away from zero before printing: 0.125 with 2 decimals becomes 13 / 100 and
  // prints as 0.13.
  double rounded = std::round(value * scale) / scale;
  if (rounded == 0) rounded = 0;  // no "-0.0000"
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, rounded);
  return buf;
}

}  // namespace sim
