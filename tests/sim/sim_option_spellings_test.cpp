// vexa-sim's command line, every refusal with its exact text: the digits its numbers may have,
// "=value" on flags and options, repeated options and the arguments it does not know.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/sim_options.h"

namespace {

struct SpellingCase {
  std::vector<std::string> args;
  std::string error;    // the whole message; empty: taken
  std::string result = {};  // what was taken (see Taken)
};

void PrintTo(const SpellingCase& c, std::ostream* os) {
  *os << "vexa-sim";
  for (const std::string& a : c.args) *os << " '" << a << "'";
}

std::string Taken(const sim::SimOptions& o) {
  std::string out = "baud=" + std::to_string(o.baud) + " addresses=";
  for (size_t i = 0; i < o.addresses.size(); ++i) out += (i ? "," : "") + std::to_string(o.addresses[i]);
  if (!o.link.empty()) out += " link=" + o.link;
  if (!o.control.empty()) out += " control=" + o.control;
  if (o.adapterEcho) out += " echo";
  if (o.help) out += " help";
  if (o.version) out += " version";
  return out;
}

class SimSpellings : public ::testing::TestWithParam<SpellingCase> {};

TEST_P(SimSpellings, TakesOrRefusesExactly) {
  const SpellingCase& c = GetParam();
  sim::SimOptions o;
  std::string error;
  const bool ok = sim::ParseSimOptions(c.args, o, error);
  EXPECT_EQ(ok, c.error.empty());
  if (!ok) {
    EXPECT_EQ(error, c.error);
    return;
  }
  EXPECT_EQ(Taken(o), c.result);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, SimSpellings,
    ::testing::Values(
        // Numbers: digits only, leading zeros included, at most nine characters.
        SpellingCase{{"--baud", "09600"}, "", "baud=9600 addresses=1"},
        SpellingCase{{"--baud", "000038400"}, "", "baud=38400 addresses=1"},
        SpellingCase{{"--baud", "0000038400"}, "bad baud rate '0000038400'"},
        SpellingCase{{"--baud", "+9600"}, "bad baud rate '+9600'"},
        SpellingCase{{"--baud", "9600 "}, "bad baud rate '9600 '"},
        SpellingCase{{"--baud", "4294976896"}, "bad baud rate '4294976896'"},
        SpellingCase{{"--address", "000000255"}, "", "baud=9600 addresses=255"},
        SpellingCase{{"--address", "0000000255"}, "bad address '0000000255'"},
        SpellingCase{{"--address", "999999999"}, "bad address '999999999'"},
        SpellingCase{{"--address", "99999999999999999999"}, "bad address '99999999999999999999'"},
        SpellingCase{{"--address", "-0"}, "bad address '-0'"},
        SpellingCase{{"--address", "1e2"}, "bad address '1e2'"},
        // Repeated: the last rate holds, every address is a drive (the same one twice too).
        SpellingCase{{"--baud", "1200", "--baud=2400"}, "", "baud=2400 addresses=1"},
        SpellingCase{{"--address", "3", "--address=3"}, "", "baud=9600 addresses=3,3"},
        SpellingCase{{"--link", "a", "--link", "b", "--control=c", "--adapter-echo", "--adapter-echo"}, "",
                     "baud=9600 addresses=1 link=b control=c echo"},
        // The value in the next argument is taken whatever it looks like; after "=" it may
        // hold another "=".
        SpellingCase{{"--link", "--baud"}, "", "baud=9600 addresses=1 link=--baud"},
        SpellingCase{{"--control=a=b"}, "", "baud=9600 addresses=1 control=a=b"},
        SpellingCase{{"--address="}, "option --address needs a value"},
        SpellingCase{{"--address", ""}, "option --address needs a value"},
        SpellingCase{{"--baud"}, "option --baud needs a value"},
        // Flags take no value; names are told without their "=value", other arguments whole.
        SpellingCase{{"--help=1"}, "option --help takes no value"},
        SpellingCase{{"--version="}, "option --version takes no value"},
        SpellingCase{{"--adapter-echo="}, "option --adapter-echo takes no value"},
        SpellingCase{{"--fast=1"}, "unknown option '--fast'"},
        SpellingCase{{"-h=1"}, "unknown option '-h=1'"},
        SpellingCase{{"baud=1"}, "unknown option 'baud=1'"},
        SpellingCase{{"-b"}, "unknown option '-b'"},
        SpellingCase{{"--"}, "unknown option '--'"},
        SpellingCase{{"-"}, "unknown option '-'"},
        SpellingCase{{""}, "unknown option ''"},
        SpellingCase{{"--BAUD", "9600"}, "unknown option '--BAUD'"},
        // --help and --version end the parsing; what came before is checked.
        SpellingCase{{"-h", "--baud", "x"}, "", "baud=9600 addresses= help"},
        SpellingCase{{"--baud", "1200", "--version", "--fast"}, "", "baud=1200 addresses= version"},
        SpellingCase{{"--baud", "x", "--help"}, "bad baud rate 'x'"}),
    [](const ::testing::TestParamInfo<SpellingCase>& row) { return "row" + std::to_string(row.index); });

}  // namespace
