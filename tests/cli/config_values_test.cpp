// VEXA.CFG values the file cannot hold, as a command meets them: one warning each, naming the
// value as written, and the command's own fallback (9600 for a rate that is none of the six,
// drive 1 when no listed address is left), never a silent rate or a made-up drive 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_fixture.h"

namespace clitest {
namespace {

struct CfgValueRow {
  const char* name;
  const char* baud;
  std::vector<std::string> drives;
  std::string warning;
};

void PrintTo(const CfgValueRow& c, std::ostream* os) { *os << c.name; }

std::string RateWarning(const std::string& word) {
  return "vexa: warning: VEXA.CFG: baud rate " + word + " is none of the six rates; 9600 taken\n";
}
std::string AddressWarning(const std::string& word) {
  return "vexa: warning: VEXA.CFG: drive address \"" + word + "\" is no number from 0 to 255; left out of the list\n";
}

const CfgValueRow kRows[] = {
    {"BaudTooLarge", "99999999999", {"1"}, RateWarning("99999999999")},
    {"BaudNegative", "-9600", {"1"}, RateWarning("-9600")},
    {"BaudFraction", "9600.5", {"1"}, RateWarning("9600.5")},
    {"BaudZero", "0", {"1"}, RateWarning("0")},
    {"BaudNoRate", "123", {"1"}, RateWarning("123")},
    {"Baud65535", "65535", {"1"}, RateWarning("65535")},
    {"Address999", "9600", {"999"}, AddressWarning("999")},
    {"AddressNegative", "9600", {"-1"}, AddressWarning("-1")},
    {"Address257", "9600", {"257"}, AddressWarning("257")},
};

// Drive 1 answering at 9600 baud, the rate a command falls back to.
class ConfigValues : public CliTest, public ::testing::WithParamInterface<CfgValueRow> {
 protected:
  void SetUp() override {
    line_.AddDrive(1, 9600);
    std::string error;
    ASSERT_TRUE(pty_.Start(line_, "", error)) << error;
  }
};

TEST_P(ConfigValues, WarnedOnceAndTheCommandsFallbackTaken) {
  const CfgValueRow& row = GetParam();
  std::string cfg = "[auto search limit address]\r\n10\r\n\r\n[Interface Parameter]\r\n$3F8\r\n" + std::string(row.baud) +
                    "\r\n" + std::to_string(row.drives.size()) + "\r\n";
  for (const std::string& d : row.drives) cfg += d + "\r\n";
  dir_.Write("VEXA.CFG", cfg);
  Result r = VexaRaw({"--com1", pty_.DevicePath(), "get", "P41"});
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.err, row.warning);
  std::vector<std::string> c = Commands();
  ASSERT_FALSE(c.empty());
  EXPECT_EQ(c.front(), "#1");
}

INSTANTIATE_TEST_SUITE_P(Cli, ConfigValues, ::testing::ValuesIn(kRows),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace clitest
