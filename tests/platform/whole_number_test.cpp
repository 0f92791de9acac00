// The one whole-number reader of the command lines: digits only, a length limit that keeps the
// value from wrapping, the range and the set of values allowed.
#include <gtest/gtest.h>

#include <string>

#include "platform/whole_number.h"

namespace {

using platform::ParseWholeNumber;
using platform::WholeNumberRule;

constexpr long kRates[] = {1200, 9600};

TEST(WholeNumber, DigitsLengthRangeAndSet) {
  const WholeNumberRule byte = {.low = 0, .high = 255, .maxDigits = 6};
  const WholeNumberRule rate = {.low = 0, .high = 999999, .maxDigits = 6, .only = kRates};
  const WholeNumberRule wide = {.low = 0, .high = 2000000000, .maxDigits = 40};
  struct Case {
    const char* text;
    const WholeNumberRule& rule;
    long value;  // -1: refused
  } cases[] = {
      {"0", byte, 0},
      {"255", byte, 255},
      {"000255", byte, 255},
      {"0000255", byte, -1},  // seven characters
      {"256", byte, -1},
      {"", byte, -1},
      {"-1", byte, -1},
      {"+1", byte, -1},
      {" 1", byte, -1},
      {"1 ", byte, -1},
      {"1.0", byte, -1},
      {"0x1", byte, -1},
      {"\xD9\xA1", byte, -1},  // a digit of another script
      {"9600", rate, 9600},
      {"009600", rate, 9600},
      {"9601", rate, -1},
      {"0", rate, -1},
      // However long a rule lets a number be, at most 18 digits are read: 2^64 + 9600 does
      // not come back as 9600, nor 20 nines as some value in range.
      {"000000000000000001", wide, 1},
      {"0000000000000000001", wide, -1},
      {"18446744073709561216", wide, -1},
      {"99999999999999999999", wide, -1},
      {"2000000000", wide, 2000000000},
      {"2000000001", wide, -1},
  };
  for (const Case& c : cases) {
    const std::optional<long> n = ParseWholeNumber(c.text, c.rule);
    EXPECT_EQ(n.value_or(-1), c.value) << "'" << c.text << "'";
  }
  EXPECT_EQ(ParseWholeNumber("5", {.low = 1, .high = 10, .maxDigits = 2}).value_or(-1), 5);
  EXPECT_FALSE(ParseWholeNumber("0", {.low = 1, .high = 10, .maxDigits = 2}));
}

}  // namespace
