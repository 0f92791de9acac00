// The numbers of vexa-sim's control commands, every refusal with its exact text: digits only,
// leading zeros counted among at most six characters.
#include <gtest/gtest.h>

#include <string>

#include "sim/control.h"

namespace {

struct NumberCase {
  const char* line;
  std::string error;  // the whole reason; empty: taken
  int number = 0;     // the address or the rate taken
};

void PrintTo(const NumberCase& c, std::ostream* os) { *os << '"' << c.line << '"'; }

class ControlNumbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(ControlNumbers, TakesOrRefusesExactly) {
  const NumberCase& c = GetParam();
  sim::control::Command command;
  std::string error;
  const bool ok = sim::control::Parse(c.line, command, error);
  EXPECT_EQ(ok, c.error.empty());
  if (!ok) {
    EXPECT_EQ(error, c.error);
    return;
  }
  EXPECT_EQ(command.kind == sim::control::Kind::kBaud ? static_cast<int>(command.baud) : command.address, c.number);
}

const char kRates[] = " (1200, 2400, 4800, 9600, 19200, 38400)";

INSTANTIATE_TEST_SUITE_P(
    Lines, ControlNumbers,
    ::testing::Values(
        NumberCase{"address add 007", "", 7},
        NumberCase{"ADDRESS Remove 000255", "", 255},
        NumberCase{"address add 0000255", "bad address '0000255' (0 to 255)"},
        NumberCase{"address add 256", "bad address '256' (0 to 255)"},
        NumberCase{"address add -1", "bad address '-1' (0 to 255)"},
        NumberCase{"address add +1", "bad address '+1' (0 to 255)"},
        NumberCase{"address add 99999999999999999999", "bad address '99999999999999999999' (0 to 255)"},
        NumberCase{"address add 1 2", "address takes add N or remove N"},
        NumberCase{"address add", "address takes add N or remove N"},
        NumberCase{"baud 09600", "", 9600},
        NumberCase{"baud\t038400 ", "", 38400},
        NumberCase{"baud 0038400", std::string("bad baud rate '0038400'") + kRates},
        NumberCase{"baud 9601", std::string("bad baud rate '9601'") + kRates},
        NumberCase{"baud -9600", std::string("bad baud rate '-9600'") + kRates},
        NumberCase{"baud 18446744073709561216", std::string("bad baud rate '18446744073709561216'") + kRates},
        // The reason shows all that followed the word, blanks between words kept.
        NumberCase{"baud  9600   x ", std::string("bad baud rate '9600   x'") + kRates},
        NumberCase{"baud", std::string("bad baud rate ''") + kRates}),
    [](const ::testing::TestParamInfo<NumberCase>& row) { return "row" + std::to_string(row.index); });

}  // namespace
