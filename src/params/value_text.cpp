/*
 * Digits gather in an unsigned 16-bit word, negated and read as signed at the end; one foreign
 * character, even a trailing blank, makes the result 0.
 */
#include "params/value_text.h"

namespace params {

int16_t ValueAsInt16(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i == text.size()) return 0;
  uint16_t bits = 0;  // arithmetic modulo 2^16 keeps the low 16 bits of any length
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c < '0' || c > '9') return 0;
    bits = static_cast<uint16_t>(bits * 10u + static_cast<unsigned>(c - '0'));
  }
  if (negative) bits = static_cast<uint16_t>(0u - bits);
  // 40960 (A000h) comes out as -24576.
  return static_cast<int16_t>(bits);
}

}  // namespace params
