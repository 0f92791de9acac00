// VEXA.CFG: what is written, what the two readers take from a file, and how saving replaces it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "link/link_config.h"
#include "link/link_settings.h"
#include "link/transaction.h"
#include "link_fixture.h"
#include "support/ordinary_user.h"

namespace linktest {
namespace {

using namespace drivelink;

const char kHead[] = "[auto search limit address]\r\n";
const char kSection[] = "[Interface Parameter]\r\n";

std::string File(const std::string& limit, const std::string& base, const std::string& rest) {
  return std::string(kHead) + limit + "\r\n\r\n" + kSection + base + "\r\n" + rest;
}

std::vector<int> List() {
  std::vector<int> v;
  for (int k = 1; k <= DriveCount; ++k) v.push_back(DriveList[k]);
  return v;
}

class Config : public LinkTest {};

TEST_F(Config, WrittenAsTheExample) {
  DriveCount = 2;
  DriveList[1] = 1;
  DriveList[2] = 5;
  SaveLinkConfig();
  EXPECT_EQ(h.dir.Read("VEXA.CFG"),
            "[auto search limit address]\r\n10\r\n\r\n[Interface Parameter]\r\n$3F8\r\n1200\r\n2\r\n1\r\n5\r\n");
}

TEST_F(Config, RoundTrip) {
  Port.Base = 0x2F8;
  Port.BaseText = "$2F8";
  Port.Baud = 38400;
  MaxScanAddress = 255;
  DriveCount = 3;
  DriveList[1] = 200;
  DriveList[2] = 0;
  DriveList[3] = 17;
  SaveLinkConfig();

  LinkDefaults();
  DrivePresent = 1;
  EXPECT_EQ(LoadLinkConfig(), 0);
  EXPECT_EQ(Port.Base, 0x2F8);
  EXPECT_EQ(Port.BaseText, "$2F8");
  EXPECT_EQ(Port.Baud, 38400u);
  EXPECT_EQ(MaxScanAddress, 255);
  EXPECT_EQ(List(), (std::vector<int>{200, 0, 17}));
  EXPECT_EQ(DriveListTexts[1], "200");
  EXPECT_EQ(DriveListTexts[3], "17");
  EXPECT_EQ(DriveListTexts[4], "");
  // The port is opened again with what was read, and the link is off-line.
  EXPECT_EQ(DrivePresent, 0);
  EXPECT_TRUE(h.vb.SerialIsOpen(1));
  EXPECT_EQ(h.vb.Line(1).baud, 38400u);
}

// What LoadLinkConfig and the search's reader take from a file. Settings start from known
// values so that "left as it was" shows.
struct ReadRow {
  const char* name;
  std::string file;
  int limit;
  uint16_t base;
  std::string baseText;
  unsigned baud;
  std::vector<int> list;
};

// The row as ctest lists it.
void PrintTo(const ReadRow& c, std::ostream* os) {
  *os << c.name;
}

const ReadRow kReadRows[] = {
    {"Com2", File("10", "$2F8", "9600\r\n1\r\n4\r\n"), 10, 0x2F8, "$2F8", 9600, {4}},
    {"DecimalBase", File("10", "1016", "9600\r\n0\r\n"), 10, 0x3F8, "1016", 9600, {}},
    {"LowerCaseHex", File("10", "$2f8", "9600\r\n0\r\n"), 10, 0x2F8, "$2f8", 9600, {}},
    {"BlankAfterBase", File("10", "$3F8 ", "9600\r\n0\r\n"), 10, 0, "$3F8 ", 9600, {}},
    {"BlankBeforeBase", File("10", " $3F8", "9600\r\n0\r\n"), 10, 0x3F8, " $3F8", 9600, {}},
    {"BaseCutAtFive", File("10", "$3F8000", "9600\r\n0\r\n"), 10, 0x3F80, "$3F80", 9600, {}},
    {"BaseNotANumber", File("10", "COM1", "9600\r\n0\r\n"), 10, 0, "COM1", 9600, {}},
    {"NoDrives", File("10", "$3F8", "9600\r\n0\r\n99\r\n"), 10, 0x3F8, "$3F8", 9600, {}},
    // A line ends only at CR: with LF alone the first skip runs to the end of the file, where
    // every number reads as 0 and the base text is empty.
    {"LfOnlyLines", "[auto search limit address]\n10\n\n[Interface Parameter]\n$2F8\n9600\n1\n4\n", 0, 0,
     "", 0, {}},
    // Numbers are the next run above 20h, also on a later line; the rest of a line is skipped.
    {"NumbersWithJunk", File(" 12 junk", "$3F8", "\r\n\r\n  4800 x\r\n2 drives\r\n5\r\n\t6\r\n"), 12, 0x3F8,
     "$3F8", 4800, {5, 6}},
    {"EndsEarly", File("10", "$3F8", "9600\r\n"), 10, 0x3F8, "$3F8", 9600, {}},
    // Chosen handling: an item that is not a number, or out of its range, leaves its setting.
    {"LimitNotANumber", File("abc", "$3F8", "9600\r\n0\r\n"), 42, 0x3F8, "$3F8", 9600, {}},
    {"LimitOutOfRange", File("256", "$3F8", "9600\r\n0\r\n"), 42, 0x3F8, "$3F8", 9600, {}},
    {"BaudNotANumber", File("10", "$3F8", "fast\r\n0\r\n"), 10, 0x3F8, "$3F8", 2400, {}},
    {"BaudOutOfRange", File("10", "$3F8", "70000\r\n0\r\n"), 10, 0x3F8, "$3F8", 2400, {}},
    {"CountNotANumber", File("10", "$3F8", "9600\r\nmany\r\n1\r\n"), 10, 0x3F8, "$3F8", 9600, {8, 9}},
    {"AddressOutOfRange", File("10", "$3F8", "9600\r\n2\r\n300\r\n7\r\n"), 10, 0x3F8, "$3F8", 9600, {8, 7}},
};

class ReadRules : public Config, public ::testing::WithParamInterface<ReadRow> {
 protected:
  void Preset() {
    MaxScanAddress = 42;
    Port.Baud = 2400;
    DriveCount = 2;
    DriveList[1] = 8;
    DriveList[2] = 9;
  }
};

TEST_P(ReadRules, LoadLinkConfig) {
  const ReadRow& row = GetParam();
  h.dir.Write("VEXA.CFG", row.file);
  Preset();
  EXPECT_EQ(LoadLinkConfig(), 0);
  EXPECT_EQ(MaxScanAddress, row.limit);
  EXPECT_EQ(Port.Base, row.base);
  EXPECT_EQ(Port.BaseText, row.baseText);
  EXPECT_EQ(Port.Baud, row.baud);
  EXPECT_EQ(List(), row.list);
}

TEST_P(ReadRules, SearchReaderTakesLimitAndInterfaceOnly) {
  const ReadRow& row = GetParam();
  h.dir.Write("VEXA.CFG", row.file);
  Preset();
  ReadScanSettings();
  EXPECT_EQ(MaxScanAddress, row.limit);
  EXPECT_EQ(Port.Base, row.base);
  EXPECT_EQ(Port.BaseText, row.baseText);
  EXPECT_EQ(Port.Baud, 2400u);
  EXPECT_EQ(List(), (std::vector<int>{8, 9}));
}

INSTANTIATE_TEST_SUITE_P(Link, ReadRules, ::testing::ValuesIn(kReadRows),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Config, MoreThan254DrivesAreCut) {
  for (int count : {255, 1000}) {
    SCOPED_TRACE(count);
    std::string rest = "9600\r\n" + std::to_string(count) + "\r\n";
    for (int i = 0; i < count; ++i) rest += std::to_string(i % 256) + "\r\n";
    h.dir.Write("VEXA.CFG", File("10", "$3F8", rest));
    DriveCount = 0;
    EXPECT_EQ(LoadLinkConfig(), 0);
    EXPECT_EQ(DriveCount, 254);
    EXPECT_EQ(DriveList[254], 253);
    EXPECT_EQ(DriveListTexts[254], "253");
  }
}

TEST_F(Config, MissingFile) {
  MaxScanAddress = 30;
  Port.Base = 0x2F8;
  Port.BaseText = "$2F8";
  Port.Baud = 19200;
  DriveCount = 1;
  DriveList[1] = 6;
  EXPECT_EQ(LoadLinkConfig(), 1);
  EXPECT_EQ(Port.Base, 0x3F8);
  EXPECT_EQ(Port.BaseText, "$3F8");
  EXPECT_EQ(Port.Baud, 1200u);
  EXPECT_EQ(DriveAddress, 1);
  EXPECT_EQ(MaxScanAddress, 30);
  EXPECT_EQ(List(), (std::vector<int>{6}));
  EXPECT_TRUE(h.vb.SerialIsOpen(0));

  ReadScanSettings();
  EXPECT_EQ(MaxScanAddress, 10);
}

TEST_F(Config, LoadLeavesDriveAddress) {
  h.dir.Write("VEXA.CFG", File("10", "$3F8", "9600\r\n1\r\n4\r\n"));
  DriveAddress = 9;
  EXPECT_EQ(LoadLinkConfig(), 0);
  EXPECT_EQ(DriveAddress, 9);
}

TEST_F(Config, SaveReplacesTheFileAndLeavesNothingElse) {
  h.dir.Write("VEXA.CFG", "old contents that are longer than the new file will be ...........\r\n");
  SaveLinkConfig();
  MaxScanAddress = 5;
  SaveLinkConfig();
  EXPECT_EQ(h.dir.Read("VEXA.CFG").substr(0, 34), "[auto search limit address]\r\n5\r\n\r\n");
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(h.dir.Path())) names.push_back(e.path().filename());
  EXPECT_EQ(names, (std::vector<std::string>{"VEXA.CFG"}));
}

TEST_F(Config, SaveThatCannotWriteIsSilent) {
  // VEXA.CFG is a directory: the new file cannot take its place.
  std::filesystem::create_directory(h.dir.Path() + "/VEXA.CFG");
  SaveLinkConfig();
  EXPECT_TRUE(std::filesystem::is_directory(h.dir.Path() + "/VEXA.CFG"));
  size_t n = 0;
  for (const auto& e : std::filesystem::directory_iterator(h.dir.Path())) n += e.exists();
  EXPECT_EQ(n, 1u) << "no temporary file left behind";
  EXPECT_TRUE(waits.empty());

  // A working directory that is gone.
  std::string gone = h.dir.Path() + "/gone";
  std::filesystem::create_directory(gone);
  ASSERT_EQ(::chdir(gone.c_str()), 0);
  std::filesystem::remove(gone);
  SaveLinkConfig();
  ASSERT_EQ(::chdir(h.dir.Path().c_str()), 0);
  EXPECT_TRUE(waits.empty());
}

// A file the user may not write is left as it is, and silently, as when it cannot be created.
TEST_F(Config, ReadOnlyFileIsLeftSilently) {
  testing_support::OrdinaryUser user(h.dir.Path());
  if (!user.Ready()) GTEST_SKIP() << "root could not work in the scratch directory as \"nobody\"";
  const std::string old = File("10", "$3F8", "1200\r\n0\r\n");
  h.dir.Write("VEXA.CFG", old);
  ASSERT_EQ(::chmod((h.dir.Path() + "/VEXA.CFG").c_str(), 0444), 0);
  MaxScanAddress = 5;
  SaveLinkConfig();
  EXPECT_EQ(h.dir.Read("VEXA.CFG"), old);
  EXPECT_TRUE(waits.empty());
}

// "vexa.cfg" is the configuration file for both readers, and saving writes it, not a second one.
TEST_F(Config, NameInOtherCaseIsReadAndWritten) {
  h.dir.Write("vexa.cfg", File("7", "$2F8", "4800\r\n1\r\n3\r\n"));
  EXPECT_EQ(LoadLinkConfig(), 0);
  EXPECT_EQ(MaxScanAddress, 7);
  EXPECT_EQ(Port.Baud, 4800u);
  EXPECT_EQ(List(), (std::vector<int>{3}));
  MaxScanAddress = 0;
  ReadScanSettings();
  EXPECT_EQ(MaxScanAddress, 7);
  MaxScanAddress = 9;
  SaveLinkConfig();
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(h.dir.Path())) names.push_back(e.path().filename());
  EXPECT_EQ(names, (std::vector<std::string>{"vexa.cfg"}));
  EXPECT_EQ(h.dir.Read("vexa.cfg"), File("9", "$2F8", "4800\r\n1\r\n3\r\n"));
}

}  // namespace
}  // namespace linktest
