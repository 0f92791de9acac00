// VEXA.CFG: what is written, what the two readers take from a file, and how saving replaces it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>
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

std::vector<int> List(const drivelink::LinkState& link) {
  std::vector<int> v;
  for (int k = 1; k <= link.DriveCount; ++k) v.push_back(link.DriveList[k]);
  return v;
}

class Config : public LinkTest {};

TEST_F(Config, WrittenAsTheExample) {
  h.link.DriveCount = 2;
  h.link.DriveList[1] = 1;
  h.link.DriveList[2] = 5;
  SaveLinkConfig(h.link);
  EXPECT_EQ(h.dir.Read("VEXA.CFG"),
            "[auto search limit address]\r\n10\r\n\r\n[Interface Parameter]\r\n$3F8\r\n1200\r\n2\r\n1\r\n5\r\n");
}

TEST_F(Config, RoundTrip) {
  h.link.Port.Base = 0x2F8;
  h.link.Port.BaseText = "$2F8";
  h.link.Port.Baud = 38400;
  h.link.MaxScanAddress = 255;
  h.link.DriveCount = 3;
  h.link.DriveList[1] = 200;
  h.link.DriveList[2] = 0;
  h.link.DriveList[3] = 17;
  SaveLinkConfig(h.link);

  LinkDefaults(h.link);
  h.link.DrivePresent = true;
  EXPECT_EQ(LoadLinkConfig(h.link), 0);
  EXPECT_EQ(h.link.Port.Base, 0x2F8);
  EXPECT_EQ(h.link.Port.BaseText, "$2F8");
  EXPECT_EQ(h.link.Port.Baud, 38400u);
  EXPECT_EQ(h.link.MaxScanAddress, 255);
  EXPECT_EQ(List(h.link), (std::vector<int>{200, 0, 17}));
  EXPECT_EQ(h.link.DriveListTexts[1], "200");
  EXPECT_EQ(h.link.DriveListTexts[3], "17");
  EXPECT_EQ(h.link.DriveListTexts[4], "");
  // The port is opened again with what was read, and the link is off-line.
  EXPECT_EQ(h.link.DrivePresent, 0);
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
    // An address it cannot take is left out of the list: no drive is made up in its place.
    {"AddressOutOfRange", File("10", "$3F8", "9600\r\n2\r\n300\r\n7\r\n"), 10, 0x3F8, "$3F8", 9600, {7}},
};

class ReadRules : public Config, public ::testing::WithParamInterface<ReadRow> {
 protected:
  void Preset() {
    h.link.MaxScanAddress = 42;
    h.link.Port.Baud = 2400;
    h.link.DriveCount = 2;
    h.link.DriveList[1] = 8;
    h.link.DriveList[2] = 9;
  }
};

TEST_P(ReadRules, LoadLinkConfig) {
  const ReadRow& row = GetParam();
  h.dir.Write("VEXA.CFG", row.file);
  Preset();
  EXPECT_EQ(LoadLinkConfig(h.link), 0);
  EXPECT_EQ(h.link.MaxScanAddress, row.limit);
  EXPECT_EQ(h.link.Port.Base, row.base);
  EXPECT_EQ(h.link.Port.BaseText, row.baseText);
  EXPECT_EQ(h.link.Port.Baud, row.baud);
  EXPECT_EQ(List(h.link), row.list);
}

TEST_P(ReadRules, SearchReaderTakesLimitAndInterfaceOnly) {
  const ReadRow& row = GetParam();
  h.dir.Write("VEXA.CFG", row.file);
  Preset();
  ReadScanSettings(h.link);
  EXPECT_EQ(h.link.MaxScanAddress, row.limit);
  EXPECT_EQ(h.link.Port.Base, row.base);
  EXPECT_EQ(h.link.Port.BaseText, row.baseText);
  EXPECT_EQ(h.link.Port.Baud, 2400u);
  EXPECT_EQ(List(h.link), (std::vector<int>{8, 9}));
}

INSTANTIATE_TEST_SUITE_P(Link, ReadRules, ::testing::ValuesIn(kReadRows),
                         [](const auto& p) { return std::string(p.param.name); });

// Every value the file cannot hold, whichever item it stands in: the setting as it was (an
// address left out of the list) and one warning naming the item as written. Values the file can
// hold, and a number missing at the end (read as 0), are taken without a word.
struct ValueRow {
  const char* name;
  std::string file;
  int limit;
  unsigned baud;
  std::vector<int> list;
  std::vector<std::string> warnings;
};

void PrintTo(const ValueRow& c, std::ostream* os) { *os << c.name; }

std::string BaudWarning(const std::string& word) {
  return "VEXA.CFG: baud rate \"" + word + "\" is no number from 0 to 65535; 2400 kept";
}
std::string AddressWarning(const std::string& word) {
  return "VEXA.CFG: drive address \"" + word + "\" is no number from 0 to 255; left out of the list";
}

const ValueRow kValueRows[] = {
    {"BaudTooLarge", File("10", "$3F8", "99999999999\r\n0\r\n"), 10, 2400, {}, {BaudWarning("99999999999")}},
    {"BaudNegative", File("10", "$3F8", "-9600\r\n0\r\n"), 10, 2400, {}, {BaudWarning("-9600")}},
    {"BaudFraction", File("10", "$3F8", "9600.5\r\n0\r\n"), 10, 2400, {}, {BaudWarning("9600.5")}},
    {"BaudAboveSixteenBits", File("10", "$3F8", "65536\r\n0\r\n"), 10, 2400, {}, {BaudWarning("65536")}},
    {"BaudHex", File("10", "$3F8", "$2580\r\n0\r\n"), 10, 9600, {}, {}},
    {"BaudInRange", File("10", "$3F8", "65535\r\n0\r\n"), 10, 65535, {}, {}},
    {"BaudZero", File("10", "$3F8", "0\r\n0\r\n"), 10, 0, {}, {}},
    // A control byte ends a number as a blank does; the rest of the line is skipped.
    {"BaudEndsAtAControlByte", File("10", "$3F8", std::string("96\x01" "00\r\n0\r\n", 9)), 10, 96, {}, {}},
    {"AddressesOutOfRange", File("10", "$3F8", "9600\r\n4\r\n999\r\n-1\r\n257\r\n5\r\n"), 10, 9600, {5},
     {AddressWarning("999"), AddressWarning("-1"), AddressWarning("257")}},
    {"SameAddressTwiceIsOneWarning", File("10", "$3F8", "9600\r\n3\r\n999\r\n999\r\n1\r\n"), 10, 9600, {1},
     {AddressWarning("999")}},
    // A byte above 7Fh (an 8-bit CSI) is part of the item and shown as a code in the warning.
    {"AddressWithAnEightBitControl", File("10", "$3F8", "9600\r\n1\r\n1\x9b" "2J\r\n"), 10, 9600, {},
     {AddressWarning("1\\x9B2J")}},
    {"AddressMissingAtTheEnd", File("10", "$3F8", "9600\r\n2\r\n3\r\n"), 10, 9600, {3, 0}, {}},
    {"LimitTooLarge", File("256", "$3F8", "9600\r\n0\r\n"), 42, 9600, {},
     {"VEXA.CFG: search limit \"256\" is no number from 0 to 255; 42 kept"}},
    {"CountNegative", File("10", "$3F8", "9600\r\n-1\r\n1\r\n"), 10, 9600, {8, 9},
     {"VEXA.CFG: number of drives \"-1\" is no number from 0 to 16777215; the drive list kept"}},
    {"CountAboveTheList", File("10", "$3F8", "9600\r\n300\r\n"), 10, 9600, std::vector<int>(254, 0),
     {"VEXA.CFG: 300 drives listed; the first 254 taken"}},
};

class ValueRules : public Config, public ::testing::WithParamInterface<ValueRow> {};

TEST_P(ValueRules, ValueTheFileCannotHoldIsKeptAndTold) {
  const ValueRow& row = GetParam();
  h.dir.Write("VEXA.CFG", row.file);
  h.link.MaxScanAddress = 42;
  h.link.Port.Baud = 2400;
  h.link.DriveCount = 2;
  h.link.DriveList[1] = 8;
  h.link.DriveList[2] = 9;
  (void)TakeConfigWarnings(h.link);
  EXPECT_EQ(ReadLinkConfig(h.link), 0);
  EXPECT_EQ(h.link.MaxScanAddress, row.limit);
  EXPECT_EQ(h.link.Port.Baud, row.baud);
  EXPECT_EQ(List(h.link), row.list);
  EXPECT_EQ(BaudRateRejected(h.link), row.name == std::string_view("BaudTooLarge") || row.name == std::string_view("BaudNegative") ||
                                    row.name == std::string_view("BaudFraction") ||
                                    row.name == std::string_view("BaudAboveSixteenBits"));
  // Read again: the same warnings, still once each.
  EXPECT_EQ(ReadLinkConfig(h.link), 0);
  std::vector<std::string> texts;
  for (const ConfigWarning& w : TakeConfigWarnings(h.link)) texts.push_back(w.text);
  EXPECT_EQ(texts, row.warnings);
  EXPECT_TRUE(TakeConfigWarnings(h.link).empty());
}

INSTANTIATE_TEST_SUITE_P(Link, ValueRules, ::testing::ValuesIn(kValueRows),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Config, MoreThan254DrivesAreCut) {
  for (int count : {255, 1000}) {
    SCOPED_TRACE(count);
    std::string rest = "9600\r\n" + std::to_string(count) + "\r\n";
    for (int i = 0; i < count; ++i) rest += std::to_string(i % 256) + "\r\n";
    h.dir.Write("VEXA.CFG", File("10", "$3F8", rest));
    h.link.DriveCount = 0;
    EXPECT_EQ(LoadLinkConfig(h.link), 0);
    EXPECT_EQ(h.link.DriveCount, 254);
    EXPECT_EQ(h.link.DriveList[254], 253);
    EXPECT_EQ(h.link.DriveListTexts[254], "253");
  }
}

TEST_F(Config, MissingFile) {
  h.link.MaxScanAddress = 30;
  h.link.Port.Base = 0x2F8;
  h.link.Port.BaseText = "$2F8";
  h.link.Port.Baud = 19200;
  h.link.DriveCount = 1;
  h.link.DriveList[1] = 6;
  EXPECT_EQ(LoadLinkConfig(h.link), 1);
  EXPECT_EQ(h.link.Port.Base, 0x3F8);
  EXPECT_EQ(h.link.Port.BaseText, "$3F8");
  EXPECT_EQ(h.link.Port.Baud, 1200u);
  EXPECT_EQ(h.link.DriveAddress, 1);
  EXPECT_EQ(h.link.MaxScanAddress, 30);
  EXPECT_EQ(List(h.link), (std::vector<int>{6}));
  EXPECT_TRUE(h.vb.SerialIsOpen(0));

  ReadScanSettings(h.link);
  EXPECT_EQ(h.link.MaxScanAddress, 10);
}

TEST_F(Config, LoadLeavesDriveAddress) {
  h.dir.Write("VEXA.CFG", File("10", "$3F8", "9600\r\n1\r\n4\r\n"));
  h.link.DriveAddress = 9;
  EXPECT_EQ(LoadLinkConfig(h.link), 0);
  EXPECT_EQ(h.link.DriveAddress, 9);
}

TEST_F(Config, SaveReplacesTheFileAndLeavesNothingElse) {
  h.dir.Write("VEXA.CFG", "old contents that are longer than the new file will be ...........\r\n");
  SaveLinkConfig(h.link);
  h.link.MaxScanAddress = 5;
  SaveLinkConfig(h.link);
  EXPECT_EQ(h.dir.Read("VEXA.CFG").substr(0, 34), "[auto search limit address]\r\n5\r\n\r\n");
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(h.dir.Path())) names.push_back(e.path().filename());
  EXPECT_EQ(names, (std::vector<std::string>{"VEXA.CFG"}));
}

TEST_F(Config, SaveThatCannotWriteIsSilent) {
  // VEXA.CFG is a directory: the new file cannot take its place.
  std::filesystem::create_directory(h.dir.Path() + "/VEXA.CFG");
  SaveLinkConfig(h.link);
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
  SaveLinkConfig(h.link);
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
  h.link.MaxScanAddress = 5;
  SaveLinkConfig(h.link);
  EXPECT_EQ(h.dir.Read("VEXA.CFG"), old);
  EXPECT_TRUE(waits.empty());
}

// "vexa.cfg" is the configuration file for both readers, and saving writes it, not a second one.
TEST_F(Config, NameInOtherCaseIsReadAndWritten) {
  h.dir.Write("vexa.cfg", File("7", "$2F8", "4800\r\n1\r\n3\r\n"));
  EXPECT_EQ(LoadLinkConfig(h.link), 0);
  EXPECT_EQ(h.link.MaxScanAddress, 7);
  EXPECT_EQ(h.link.Port.Baud, 4800u);
  EXPECT_EQ(List(h.link), (std::vector<int>{3}));
  h.link.MaxScanAddress = 0;
  ReadScanSettings(h.link);
  EXPECT_EQ(h.link.MaxScanAddress, 7);
  h.link.MaxScanAddress = 9;
  SaveLinkConfig(h.link);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(h.dir.Path())) names.push_back(e.path().filename());
  EXPECT_EQ(names, (std::vector<std::string>{"vexa.cfg"}));
  EXPECT_EQ(h.dir.Read("vexa.cfg"), File("9", "$2F8", "4800\r\n1\r\n3\r\n"));
}

}  // namespace
}  // namespace linktest
