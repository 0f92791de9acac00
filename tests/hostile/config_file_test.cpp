// VEXA.CFG that is empty, binary, huge, without line ends, full of NUL bytes, lists a thousand
// drives or sets the search limit to 255: both readers keep to the reading rules, the settings
// stay in their ranges, and neither reads further than its items.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <random>
#include <string>

#include "hostile_fixture.h"
#include "link/link_config.h"
#include "link/link_settings.h"

namespace hostile {
namespace {

std::string Cfg(const std::string& limit, const std::string& base, const std::string& baud,
                const std::vector<std::string>& drives, const std::string& count = "") {
  std::string t = "[auto search limit address]\r\n" + limit + "\r\n\r\n[Interface Parameter]\r\n" + base +
                  "\r\n" + baud + "\r\n" + (count.empty() ? std::to_string(drives.size()) : count) + "\r\n";
  for (const auto& d : drives) t += d + "\r\n";
  return t;
}

class ConfigFile : public HostileTest {
 protected:
  void ExpectInRange() {
    EXPECT_GE(h.link.MaxScanAddress, 0);
    EXPECT_LE(h.link.MaxScanAddress, 255);
    EXPECT_LE(h.link.Port.BaseText.size(), 5u);
    EXPECT_GE(h.link.DriveCount, 0);
    EXPECT_LE(h.link.DriveCount, drivelink::kMaxDrives);
    for (int k = 1; k <= h.link.DriveCount; ++k)
      EXPECT_EQ(h.link.DriveListTexts[k], std::to_string(h.link.DriveList[k]));
    EXPECT_EQ(ui::TopLevel(), 0);
  }
};

struct Expected {
  int maxScan;
  uint16_t base;
  std::string baseText;
  unsigned baud;
  int count;
};

struct CfgCase {
  const char* name;
  std::string (*bytes)();
  Expected load;
};

void PrintTo(const CfgCase& c, std::ostream* os) { *os << c.name; }

const CfgCase kCfgCases[] = {
    // Every number is missing at the end of the file and reads as 0; the base text is empty.
    {"Empty", [] { return std::string(); }, {0, 0, "", 0, 0}},
    // One line that never ends: line 1 is skipped to the end of the file.
    {"NoLineEnds", [] { return std::string("[auto search limit address]10[Interface Parameter]$2F8") + std::string(5000, '7'); },
     {0, 0, "", 0, 0}},
    // LF is no line end: the whole file is line 1.
    {"LfOnly", [] { std::string t = Cfg("20", "$2F8", "9600", {"3"}); for (auto& c : t) if (c == '\r') c = ' '; return t; },
     {0, 0, "", 0, 0}},
    // NUL bytes are characters below 21h: they separate numbers like blanks do.
    {"NulBytes", [] { return Bytes("[x]\r\n\0\0" "12\0junk\r\n\r\n[y]\r\n$2F8\r\n\0 9600\r\n1\r\n\0\0" "7\r\n"); },
     {12, 0x2F8, "$2F8", 9600, 1}},
    // A NUL inside the base address text makes it no number: base 0.
    {"NulInBase", [] { return Cfg("10", std::string("$3\0F8", 5), "1200", {}); }, {10, 0, std::string("$3\0F8", 5), 1200, 0}},
    {"Limit255", [] { return Cfg("255", "$3F8", "1200", {"1"}); }, {255, 0x3F8, "$3F8", 1200, 1}},
    // Out of range or not numbers: the settings stay as they were (the defaults here); addresses
    // it cannot take are left out of the list.
    {"Limit256", [] { return Cfg("256", "$3F8", "70000", {"300", "x"}); }, {10, 0x3F8, "$3F8", 1200, 0}},
    {"ThousandDrives", [] { std::vector<std::string> d; for (int i = 0; i < 1000; ++i) d.push_back(std::to_string(i % 256)); return Cfg("10", "$3F8", "1200", d); },
     {10, 0x3F8, "$3F8", 1200, 254}},
    {"HugeCount", [] { return Cfg("10", "$3F8", "1200", {"1", "2"}, "99999999999999999999"); }, {10, 0x3F8, "$3F8", 1200, 0}},
};

class ConfigCases : public ConfigFile, public ::testing::WithParamInterface<CfgCase> {};

TEST_P(ConfigCases, LoadKeepsTheRulesAndRanges) {
  const CfgCase& c = GetParam();
  h.dir.Write("VEXA.CFG", c.bytes());
  EXPECT_EQ(drivelink::LoadLinkConfig(h.link), 0);
  EXPECT_EQ(h.link.MaxScanAddress, c.load.maxScan);
  EXPECT_EQ(h.link.Port.Base, c.load.base);
  EXPECT_EQ(h.link.Port.BaseText, c.load.baseText);
  EXPECT_EQ(h.link.Port.Baud, c.load.baud);
  EXPECT_EQ(h.link.DriveCount, c.load.count);
  ExpectInRange();
  EXPECT_TRUE(waits.empty()) << "no window for a configuration file";
}

TEST_P(ConfigCases, ScanReaderTakesTheSameInterface) {
  const CfgCase& c = GetParam();
  h.dir.Write("VEXA.CFG", c.bytes());
  drivelink::ReadScanSettings(h.link);
  EXPECT_EQ(h.link.MaxScanAddress, c.load.maxScan);
  EXPECT_EQ(h.link.Port.Base, c.load.base);
  EXPECT_EQ(h.link.Port.BaseText, c.load.baseText);
}

INSTANTIATE_TEST_SUITE_P(Hostile, ConfigCases, ::testing::ValuesIn(kCfgCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConfigFile, ThousandDrivesKeepTheFirst254InOrder) {
  std::vector<std::string> d;
  for (int i = 0; i < 1000; ++i) d.push_back(std::to_string(i % 200 + 1));
  h.dir.Write("VEXA.CFG", Cfg("10", "$3F8", "1200", d));
  ASSERT_EQ(drivelink::LoadLinkConfig(h.link), 0);
  ASSERT_EQ(h.link.DriveCount, 254);
  for (int k = 1; k <= 254; ++k) ASSERT_EQ(h.link.DriveList[k], (k - 1) % 200 + 1) << k;
  EXPECT_EQ(h.link.DriveListTexts[254], "54");
  // Written back, the file lists exactly what the tool holds.
  drivelink::SaveLinkConfig(h.link);
  std::string saved = h.dir.Read("VEXA.CFG");
  EXPECT_NE(saved.find("\r\n254\r\n1\r\n2\r\n"), std::string::npos);
  EXPECT_EQ(saved.substr(saved.size() - 4), "54\r\n");
}

TEST_F(ConfigFile, BinaryFilesKeepEverySettingInRange) {
  std::mt19937 random(8);
  for (int round = 0; round < 50; ++round) {
    std::string bytes(1 + random() % 3000, '\0');
    for (auto& b : bytes) b = static_cast<char>(random() % 8 == 0 ? '\r' : random());
    h.dir.Write("VEXA.CFG", bytes);
    drivelink::LinkDefaults(h.link);
    EXPECT_EQ(drivelink::LoadLinkConfig(h.link), 0);
    ExpectInRange();
    drivelink::ReadScanSettings(h.link);
    ExpectInRange();
  }
  EXPECT_TRUE(waits.empty());
}

// A file of tens of MB whose items are all in its first lines: both readers stop after them.
TEST_F(ConfigFile, HugeFileIsReadOnlyAsFarAsItsItems) {
  const std::string head = Cfg("12", "$2F8", "9600", {"3", "4"});
  WriteBigFile("VEXA.CFG", head, 20u << 20, "ignored tail without a line end ");
  int64_t before = BytesRead();
  ASSERT_EQ(drivelink::LoadLinkConfig(h.link), 0);
  drivelink::ReadScanSettings(h.link);
  int64_t read = BytesRead() - before;
  EXPECT_EQ(h.link.DriveCount, 2);
  EXPECT_EQ(h.link.DriveList[2], 4);
  EXPECT_EQ(h.link.Port.Base, 0x2F8);
  if (before >= 0) {
    EXPECT_LT(read, 1 << 20) << "bytes read from a file of 20 MB";
  }
}

// Tens of MB without a line end: line 1 is all of it; the reader goes through it once and
// every later item is missing.
TEST_F(ConfigFile, HugeFileWithoutLineEndsReadsAsEmpty) {
  WriteBigFile("VEXA.CFG", "[auto search limit address]", 20u << 20, "1234 ");
  ASSERT_EQ(drivelink::LoadLinkConfig(h.link), 0);
  EXPECT_EQ(h.link.MaxScanAddress, 0);
  EXPECT_EQ(h.link.Port.Base, 0);
  EXPECT_EQ(h.link.DriveCount, 0);
}

// A directory named VEXA.CFG is no file: the readers treat it as missing (read as an empty file
// it would give base address 0 and baud rate 0, so no drive could be reached).
TEST_F(ConfigFile, DirectoryInPlaceOfTheFile) {
  ASSERT_EQ(::mkdir("VEXA.CFG", 0755), 0);
  h.link.MaxScanAddress = 33;
  EXPECT_EQ(drivelink::LoadLinkConfig(h.link), 1);
  EXPECT_EQ(h.link.Port.Base, 0x3F8);
  EXPECT_EQ(h.link.Port.Baud, 1200u);
  drivelink::ReadScanSettings(h.link);
  EXPECT_EQ(h.link.MaxScanAddress, 10);
  // Saving cannot replace a directory: silently not written, the directory stays.
  drivelink::SaveLinkConfig(h.link);
  EXPECT_TRUE(std::filesystem::is_directory("VEXA.CFG"));
}

// A named pipe with no writer in place of VEXA.CFG must not hold the start-up or the search.
TEST_F(ConfigFile, NamedPipeDoesNotBlock) {
  NamedPipe pipe("VEXA.CFG");
  EXPECT_EQ(drivelink::LoadLinkConfig(h.link), 1);
  drivelink::ReadScanSettings(h.link);
  EXPECT_EQ(h.link.MaxScanAddress, 10);
  EXPECT_FALSE(pipe.Stop()) << "a reader blocked on the pipe";
}

// The drive pick list with the 254 drives a file can list: the window is clamped to the
// screen, the last drive can still be picked, and nothing is drawn outside the window.
TEST_F(ConfigFile, PickListOf254Drives) {
  std::vector<std::string> d;
  for (int i = 1; i <= 254; ++i) d.push_back(std::to_string(i));
  h.dir.Write("VEXA.CFG", Cfg("10", "$3F8", "1200", d));
  ASSERT_EQ(drivelink::LoadLinkConfig(h.link), 0);
  ASSERT_EQ(h.link.DriveCount, 254);
  const std::string before = ScreenBytes();
  Answer(std::string("\0\x51\r", 3));  // PgDn: the last item, then Enter
  drivelink::SelectDriveDialog(h.link, 36, 15, 0, 0, 1);
  EXPECT_EQ(h.link.DriveAddress, 254);
  ASSERT_FALSE(screens.empty());
  // The window is columns 36..45; every other cell of the list's screen is as before.
  for (int row = 1; row <= platform::kRows; ++row) {
    for (int column = 1; column <= platform::kColumns; ++column) {
      if (column >= 36 && column <= 45) continue;
      size_t at = static_cast<size_t>(((row - 1) * platform::kColumns + column - 1) * 2);
      ASSERT_EQ(screens.front()[row - 1][column - 1], before[at]) << "row " << row << ", column " << column;
    }
  }
  EXPECT_EQ(ScreenBytes(), before);
}

// The search with a limit of 255 and a drive at every address: 256 answer, the list keeps 254.
TEST_F(ConfigFile, ScanUpTo255WithEveryAddressAnswering) {
  h.dir.Write("VEXA.CFG", Cfg("255", "$3F8", "1200", {}));
  for (int a = 0; a <= 255; ++a) h.line.AddDrive(a, 9600);
  EXPECT_EQ(drivelink::ScanDrives(h.link), 0);
  EXPECT_EQ(h.link.MaxScanAddress, 255);
  ASSERT_EQ(h.link.DriveCount, 254);
  EXPECT_EQ(h.link.DriveList[1], 0);
  EXPECT_EQ(h.link.DriveList[254], 253);
  EXPECT_EQ(h.link.DriveListTexts[254], "253");
  EXPECT_EQ(ui::TopLevel(), 0);
}

}  // namespace
}  // namespace hostile
