// The link dialog (automatic and manual setting) and the options dialog, driven by keys.
#include <gtest/gtest.h>

#include <string>

#include "app/link_dialogs.h"
#include "link/link_config.h"
#include "link/link_settings.h"
#include "link/transaction.h"
#include "link/link_fixture.h"
#include "params/catalogue.h"
#include "params/catalogue_table.h"
#include "sim/line.h"

namespace linktest {
namespace {

using namespace drivelink;
using app::ConfigureLink;
using app::OptionsDialog;

// Scan code of the Down arrow; ExtendedKey takes the scan code, not a character.
constexpr uint8_t kDown = 0x50;

// Each test queues its whole key sequence first and then runs the dialog, which uses it up in
// order. Keys only types, while an Answer also leaves a picture of the screen in waits, so
// waits.size() counts the Answers used and not the keys.
class Dialogs : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    // The rate is set before the port is opened, so every test starts on an open port at 9600. The
    // tests that keep the rate rely on this.
    menu.MenuChoice = 1;
    h.link.Port.Baud = 9600;
    OpenComPort(h.link);
  }
  void Down(int n = 1) {
    for (int i = 0; i < n; ++i) h.vb.ExtendedKey(kDown);
  }
  // "Manuell Einstellen", then the rate item (0 = Esc in the list).
  void ChooseManual(int rateItem) {
    // One Down moves from the automatic to the manual setting.
    Down();
    h.vb.Keys("\r");
    if (rateItem == 0) {
      h.vb.Keys("\x1b");
    } else {
      // rateItem counts from 1 and the list opens on its first item, so item 5 (19200) takes four
      // Downs and item 4 (9600) three.
      Down(rateItem - 1);
      h.vb.Keys("\r");
    }
  }
  void RunConfigureLink() {
    ConfigureLink(h.link, cat, menu);
    EXPECT_EQ(ui::TopLevel(), 1) << "its window is left for the calling menu";
    ui::CloseWindow();
  }
  // Lines count from 1. The file must hold at least n lines ended by CR LF, because each step
  // jumps past one line end.
  std::string ConfigLine(int n) const {
    std::string text = h.dir.Read("VEXA.CFG");
    size_t pos = 0;
    for (int i = 1; i < n; ++i) pos = text.find("\r\n", pos) + 2;
    return text.substr(pos, text.find("\r\n", pos) - pos);
  }
};

TEST_F(Dialogs, ManualSetting19200AndAddress200) {
  h.line.AddDrive(200, 19200);
  ChooseManual(5);
  h.vb.Keys("200\r");
  RunConfigureLink();
  EXPECT_EQ(h.link.Port.Baud, 19200u);
  EXPECT_EQ(h.vb.Line(0).baud, 19200u);
  EXPECT_EQ(h.link.DrivePresent, 1);
  EXPECT_EQ(h.link.LinkConfigured, 1);
  ASSERT_EQ(h.link.DriveCount, 1);
  // The drive list starts at index 1, so the first drive found stands there and not at index 0.
  EXPECT_EQ(h.link.DriveList[1], 200);
  EXPECT_EQ(h.link.DriveListTexts[1], "200");
  EXPECT_EQ(h.link.DriveAddress, 0) << "the manual setting does not change the working address";
}

// 0 and 128 (and text that is no whole number) are asked again, in a new window each time.
TEST_F(Dialogs, ManualAddressOutsideTheRangeIsAskedAgain) {
  h.line.AddDrive(7, 9600);
  ChooseManual(4);
  Answer("0\r");
  Answer("128\r");
  Answer("7a\r");
  // Two Backspaces remove "12" and leave " 7 ", which is accepted as 7: blanks around the number
  // do no harm, unlike the letter in "7a".
  Answer("12\b\b 7 \r");  // Backspace takes typed characters back
  RunConfigureLink();
  ASSERT_EQ(waits.size(), 4u);
  for (const auto& s : waits) {
    // The frame bytes and the title are separate literals because the A of "Adresse" is a hex
    // digit and would otherwise become part of the \xC4 escape. Columns 26 to 36 are 11 cells: two
    // of frame, seven of title, two of frame.
    EXPECT_EQ(s.Cut(10, 26, 36), "\xDA\xC4" "Adresse\xC4\xBF") << s.Dump();
    EXPECT_EQ(s.Cut(11, 27, 35), "Adresse? ");
  }
  EXPECT_EQ(h.vb.Sent(0).substr(h.vb.Sent(0).size() - 3), "#7\r");
  EXPECT_EQ(h.line.Commands().back(), "#7");
  EXPECT_EQ(h.link.DriveList[1], 7);
  EXPECT_EQ(h.link.DrivePresent, 1);
}

TEST_F(Dialogs, EscClearsTheTypedAddress) {
  h.line.AddDrive(5, 9600);
  ChooseManual(4);
  // Esc empties the field but leaves the question open, so the 5 typed next stands alone and "33"
  // is never sent. The literal is split because 5 would otherwise extend the \x1b escape.
  h.vb.Keys("33\x1b" "5\r");
  RunConfigureLink();
  EXPECT_EQ(h.vb.Sent(0), "#5\r");
  EXPECT_EQ(h.link.DriveList[1], 5);
}

struct AppendRow {
  int address;
  std::vector<int> listAfter;
};

// The row as ctest lists it.
void PrintTo(const AppendRow& c, std::ostream* os) {
  *os << "address " << c.address;
}

class ManualAppend : public Dialogs, public ::testing::WithParamInterface<AppendRow> {};

// With 1 and 5 already listed, 7 is appended and the count goes from 2 to 3, while 5 is found
// again and the count stays at 2.
TEST_P(ManualAppend, ListAppendWithoutDuplicates) {
  h.line.AddDrive(1, 9600);
  h.line.AddDrive(5, 9600);
  h.line.AddDrive(7, 9600);
  h.link.DriveCount = 2;
  h.link.DriveList[1] = 1;
  h.link.DriveList[2] = 5;
  // The texts mirror the numbers, so they must be rebuilt after the list is filled by hand; the
  // checks below compare both.
  RebuildDriveListTexts(h.link);
  ChooseManual(4);
  h.vb.Keys(std::to_string(GetParam().address) + "\r");
  RunConfigureLink();
  const auto& want = GetParam().listAfter;
  ASSERT_EQ(h.link.DriveCount, static_cast<int>(want.size()));
  for (size_t k = 0; k < want.size(); ++k) {
    EXPECT_EQ(h.link.DriveList[k + 1], want[k]);
    EXPECT_EQ(h.link.DriveListTexts[k + 1], std::to_string(want[k]));
  }
}

INSTANTIATE_TEST_SUITE_P(Link, ManualAppend,
                         ::testing::Values(AppendRow{7, {1, 5, 7}}, AppendRow{5, {1, 5}}));

// No drive is on the line, so address 9 gets no reply. The second Enter dismisses the message, and
// the list keeps its old entry without gaining 9.
TEST_F(Dialogs, ManualAddressThatDoesNotAnswer) {
  h.link.DriveCount = 1;
  h.link.DriveList[1] = 3;
  ChooseManual(4);
  h.vb.Keys("9\r");
  Answer("\r");
  RunConfigureLink();
  ASSERT_EQ(waits.size(), 1u);
  EXPECT_TRUE(waits[0].Has("Antrieb meldet"));
  EXPECT_EQ(h.link.DrivePresent, 0);
  EXPECT_EQ(h.link.LinkConfigured, 0);
  EXPECT_EQ(h.link.DriveCount, 1);
  EXPECT_EQ(h.link.DriveList[1], 3);
}

// Esc skips only the choice of rate: the address question still follows, and the drive is reached
// at the 9600 already set.
TEST_F(Dialogs, EscInTheRateListKeepsRateAndPort) {
  h.line.AddDrive(4, 9600);
  ChooseManual(0);
  h.vb.Keys("4\r");
  RunConfigureLink();
  EXPECT_EQ(h.link.Port.Baud, 9600u);
  EXPECT_EQ(h.link.DrivePresent, 1);
  EXPECT_EQ(h.link.DriveList[1], 4);
}

TEST_F(Dialogs, AutomaticSettingScansAndBuildsTheCatalogue) {
  // The drive runs at 4800 while the port starts at 9600, so the scan has to change the rate to
  // find it.
  h.line.AddDrive(3, 4800);
  h.vb.Keys("\r");
  RunConfigureLink();
  EXPECT_EQ(h.link.DrivePresent, 1);
  // Unlike the manual setting, the scan also makes the drive it found the working address.
  EXPECT_EQ(h.link.DriveAddress, 3);
  EXPECT_EQ(h.link.Port.Baud, 4800u);
  EXPECT_EQ(h.link.LinkConfigured, 0) << "only the manual setting marks the link configured";
  EXPECT_EQ(cat.ParameterCatalogue[params::kP51].Number, "P51") << "catalogue built";
  int pings = 0;
  for (const auto& c : h.line.Commands()) pings += c == "#3";
  EXPECT_GE(pings, 3) << "found by the scan, then two pings";
}

TEST_F(Dialogs, AutomaticSettingWithoutDrive) {
  h.vb.Keys("\r");
  Answer("x");  // "kein Antrieb"
  RunConfigureLink();
  EXPECT_EQ(h.link.DrivePresent, 0);
}

TEST_F(Dialogs, OptionsSecondInterface) {
  h.dir.Write("VEXA.CFG", "[auto search limit address]\r\n10\r\n\r\n[Interface Parameter]\r\n$3F8\r\n4800\r\n1\r\n3\r\n");
  h.link.DrivePresent = true;
  Down();
  h.vb.Keys("\r");  // "Adresse Schnittstelle"
  h.vb.Keys("\r");  // the list opens on item 2: "COM2-2F8(hex)"
  OptionsDialog(h.link, menu);
  EXPECT_EQ(ui::TopLevel(), 0);
  EXPECT_EQ(h.link.Port.Base, 0x2F8);
  EXPECT_EQ(h.link.Port.BaseText, "$2F8");
  EXPECT_EQ(h.link.Port.Baud, 4800u) << "the file was loaded first";
  EXPECT_EQ(h.link.DriveList[1], 3);
  // Choosing an interface drops the drive that was present, even though its address stays in the
  // list.
  EXPECT_EQ(h.link.DrivePresent, 0);
  EXPECT_TRUE(h.vb.SerialIsOpen(1));
  EXPECT_FALSE(h.vb.SerialIsOpen(0));
  // The new base is written back, while the rate loaded from the file is kept.
  EXPECT_EQ(ConfigLine(5), "$2F8");
  EXPECT_EQ(ConfigLine(6), "4800");
}

// The file says 4800 and the open port 9600. As the link counts as configured, the settings in
// memory win and overwrite the file's rate.
TEST_F(Dialogs, OptionsWithLinkConfiguredDoNotReloadTheFile) {
  h.dir.Write("VEXA.CFG", "[auto search limit address]\r\n10\r\n\r\n[Interface Parameter]\r\n$3F8\r\n4800\r\n0\r\n");
  h.link.LinkConfigured = true;
  Down();
  h.vb.Keys("\r");
  h.vb.ExtendedKey(0x48);  // Up: item 1
  h.vb.Keys("\r");
  OptionsDialog(h.link, menu);
  EXPECT_EQ(h.link.Port.Base, 0x3F8);
  EXPECT_EQ(h.link.Port.Baud, 9600u);
  EXPECT_EQ(ConfigLine(6), "9600");
}

TEST_F(Dialogs, OptionsEscInTheInterfaceListStillReopensAndSaves) {
  h.link.LinkConfigured = true;
  h.link.DrivePresent = true;
  Down();
  h.vb.Keys("\r\x1b");
  OptionsDialog(h.link, menu);
  EXPECT_EQ(h.link.Port.Base, 0x3F8);
  EXPECT_EQ(h.link.DrivePresent, 0);
  EXPECT_EQ(ConfigLine(5), "$3F8");
}

TEST_F(Dialogs, OptionsSearchLimit) {
  h.link.LinkConfigured = true;
  h.vb.Keys("\r");
  Answer("0\r");
  Answer("200\r");
  Answer("12\r");
  OptionsDialog(h.link, menu);
  EXPECT_EQ(ui::TopLevel(), 0);
  ASSERT_EQ(waits.size(), 3u);
  EXPECT_EQ(waits[0].Cut(11, 46, 54), "Adresse? ") << waits[0].Dump();
  EXPECT_EQ(h.link.MaxScanAddress, 12);
  EXPECT_EQ(ConfigLine(2), "12");
}

}  // namespace
}  // namespace linktest
