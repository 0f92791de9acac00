// vexa-sim's command line.
#include <gtest/gtest.h>

#include "sim/sim_options.h"

namespace {

// One command line and what parsing it must give. Rows that expect a refusal fill baud, addresses
// and link only to reach the error field; the test returns before comparing them.
struct OptionCase {
  std::vector<std::string> args;
  bool ok;
  unsigned baud;
  std::vector<int> addresses;
  std::string link;
  std::string error;  // part of the message
  std::string control = {};
};

// The row as ctest lists it.
void PrintTo(const OptionCase& c, std::ostream* os) {
  *os << "vexa-sim";
  for (const std::string& a : c.args) *os << ' ' << a;
}

class SimOptions : public ::testing::TestWithParam<OptionCase> {};

TEST_P(SimOptions, Parse) {
  const OptionCase& c = GetParam();
  sim::SimOptions o;
  std::string error;
  ASSERT_EQ(sim::ParseSimOptions(c.args, o, error), c.ok) << error;
  // The message is matched by a part of it, so the wording around that part can change without
  // touching the rows.
  if (!c.ok) {
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
    return;
  }
  EXPECT_EQ(o.baud, c.baud);
  EXPECT_EQ(o.addresses, c.addresses);
  EXPECT_EQ(o.link, c.link);
  EXPECT_EQ(o.control, c.control);
}

// Options left out show the defaults: 9600 baud, address 1, no link. A given address replaces the
// default instead of joining it, so --address 3 yields {3}, not {1, 3}. Addresses 0 and 255 are
// accepted and 256 is refused. An empty value counts as a missing one, both as a separate argument
// after --link and behind the equals sign in --baud=.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, SimOptions,
    ::testing::Values(
        OptionCase{{}, true, 9600, {1}, "", ""},
        OptionCase{{"--baud", "1200"}, true, 1200, {1}, "", ""},
        OptionCase{{"--address", "1", "--address", "5", "--link", "/tmp/com1"}, true, 9600, {1, 5}, "/tmp/com1", ""},
        OptionCase{{"--address", "0", "--address", "255"}, true, 9600, {0, 255}, "", ""},
        OptionCase{{"--baud", "9601"}, false, 0, {}, "", "bad baud rate '9601'"},
        OptionCase{{"--baud", "-9600"}, false, 0, {}, "", "bad baud rate"},
        OptionCase{{"--address", "256"}, false, 0, {}, "", "bad address '256'"},
        OptionCase{{"--address", "x1"}, false, 0, {}, "", "bad address"},
        OptionCase{{"--address"}, false, 0, {}, "", "--address needs a value"},
        OptionCase{{"--link", ""}, false, 0, {}, "", "--link needs a value"},
        OptionCase{{"--fast"}, false, 0, {}, "", "unknown option '--fast'"},
        OptionCase{{"--control", "/tmp/vexa.ctl", "--address", "3"}, true, 9600, {3}, "", "", "/tmp/vexa.ctl"},
        OptionCase{{"--control"}, false, 0, {}, "", "option --control needs a value"},
        OptionCase{{"--baud=19200", "--address=4", "--link=/tmp/com1"}, true, 19200, {4}, "/tmp/com1", ""},
        OptionCase{{"--baud="}, false, 0, {}, "", "option --baud needs a value"},
        OptionCase{{"--adapter-echo=1"}, false, 0, {}, "", "option --adapter-echo takes no value"}),
    [](const ::testing::TestParamInfo<OptionCase>& row) { return "row" + std::to_string(row.index); });

TEST(SimOptionsHelp, HelpWinsAndUsageNamesEveryOption) {
  sim::SimOptions o;
  std::string error;
  // --bogus would be refused as unknown if it were judged, so success here shows that --help
  // settles the outcome.
  ASSERT_TRUE(sim::ParseSimOptions({"--help", "--bogus"}, o, error));
  EXPECT_TRUE(o.help);
  for (const char* option : {"--baud", "--address", "--link", "--control", "--help", "--version"}) {
    EXPECT_NE(std::string(sim::kSimUsage).find(option), std::string::npos) << option;
  }
}

TEST(SimOptionsHelp, VersionEndsTheParsing) {
  sim::SimOptions o;
  std::string error;
  // As with --help, what follows --version cannot turn the result into an error.
  ASSERT_TRUE(sim::ParseSimOptions({"--version", "--bogus"}, o, error));
  EXPECT_TRUE(o.version);
  EXPECT_FALSE(o.help);
}

}  // namespace
