// Reading a parameter's value text as the small integer that choices, bits and status words use.
#pragma once
#include <cstdint>
#include <string_view>

namespace params {

// The value as a signed 16-bit integer: an optional sign and decimal digits (leading blanks
// allowed). A longer number keeps its low 16 bits, so an unsigned status word such as 40960 keeps
// its bit pattern. Anything that is not a whole number ("1000.0000", "", "ON") reads as 0.
int16_t ValueAsInt16(std::string_view text);

}  // namespace params
