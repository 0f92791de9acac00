// What the jog screen draws on entry, with and without a drive, and the unit texts.
#include <string>

#include "jog_fixture.h"
#include "manual/value_fields.h"

namespace jog_test {
namespace {

using JogLayout = JogTest;

// The screen is examined at 500 ms, between entry and the Esc at 1000 ms. All key presses and
// checks must be queued before Run, because Run returns only once the screen has closed.
TEST_F(JogLayout, OnlineEntryDrawsEveryWindowAndAddressesTheDrive) {
  GoOnline();
  // Bits 0 and 2 are set, so row 24 must show a 1 under I1 and I3 and a 0 under the other six
  // inputs.
  drive->SetInputs(0x05);
  drive->SetWarningBits(0x0010);
  // After Esc the two "n" decline the EEPROM save and then the file save.
  KeysAt(1000, "\x1b" "nn");
  At(500, [&] {
    SCOPED_TRACE(h.Dump());
    EXPECT_EQ(Text(30, 4, 7), "  Motor");
    EXPECT_EQ(Text(30, 5, 6), "   Ein");
    EXPECT_EQ(Text(41, 4, 8), "  Motor ");
    EXPECT_EQ(Text(41, 5, 8), "   Aus  ");
    EXPECT_TRUE(Lit(kBoxMotorOff)) << "the drive's motor is off";
    EXPECT_FALSE(Lit(kBoxMotorOn));
    EXPECT_FALSE(Lit(kBoxSlowLeft));
    // A window's frame starts one column left of and one row above its first inner cell: the box
    // at 30,4 has its corner at 29,3. The bytes DA, C4 and BF are the code page 437 line
    // characters.
    EXPECT_EQ(Text(29, 3, 11), "\xDA\xC4\xC4\xC4-F1-\xC4\xC4\xBF");
    EXPECT_EQ(Text(29, 11, 11), "\xDA\xC4shift F3\xBF");
    EXPECT_EQ(Text(57, 9, 11), "\xDA-Strg_F5-\xBF");
    EXPECT_EQ(Text(kOut1, 8), "Out1:Aus");
    EXPECT_EQ(Text(69, 7, 8), "Out4:Aus");
    EXPECT_EQ(Text(2, 4, 26), "Geschwindigkeit in U/min  ");
    EXPECT_EQ(platform::ScreenAttr(2, 4), 0x3F) << "heading in white";
    // An attribute holds the background in its high four bits and the text colour in the low four.
    // "Geschwindigkeit " fills columns 2 to 17, so column 18 is the "i" of "in", where blue
    // begins.
    EXPECT_EQ(platform::ScreenAttr(18, 4), 0x31) << "unit in blue";
    // The star in column 16 marks the line that takes a typed value; on entry it is the first one.
    EXPECT_EQ(Text(2, 5, 15), "Hand langsam :*");
    EXPECT_EQ(Text(2, 6, 15), "Hand schnell : ");
    EXPECT_EQ(Text(2, 7, 15), "Referenzfahrt: ");
    EXPECT_EQ(Text(2, 8, 15), "Auto Betrieb : ");
    EXPECT_EQ(Text(2, 11, 25), "Beschleunigung in rad/s2 ");
    EXPECT_EQ(Text(2, 12, 15), "Hand/Manuell : ");
    EXPECT_EQ(Text(2, 17, 5), "Weg: ");
    EXPECT_EQ(platform::ScreenAttr(2, 17), 0x3F);
    EXPECT_EQ(Text(kPosition, 10), "Pos:0.0000");
    EXPECT_EQ(Text(58, 24, 11), "In Position");
    EXPECT_EQ(Text(1, 22, 26).substr(9, 8), "Eing\x84nge");
    EXPECT_EQ(Text(kInputs, 23), "I1 I2 I3 I4 I5 I6 I7 I8");
    EXPECT_EQ(Text(2, 24, 23), " 1  0  1  0  0  0  0  0");
    EXPECT_EQ(Text(kMessages, 6), "F:o.k.");
    EXPECT_EQ(Text(53, 20, 23), "W:Fehler beim Schreiben");
    EXPECT_EQ(Text(66, 13, 6), "Strg A");
    EXPECT_EQ(Text(kDrive, 11), "Antrieb Nr.");
    EXPECT_EQ(Text(62, 15, 6), "     1");
    // The mask drops the text colour, so only the cyan background is compared.
    for (Cell c : {kBoxMotorOn, kOut1, kPosition, kInputs, kMessages, kDrive, Cell{2, 5}})
      EXPECT_EQ(platform::ScreenAttr(c.column, c.row) & 0xF0, 0x30) << c.column << "," << c.row;
    EXPECT_EQ(platform::ScreenAttr(29, 3), 0x38) << "frame dark grey on cyan";
  });
  Run();
  // The entry's own queries, then the address command that all later commands rely on.
  std::vector<std::string> entry(Commands().begin(), Commands().begin() + 11);
  EXPECT_EQ(entry, (std::vector<std::string>{"#P134?", "#O1?", "#O2?", "#O3?", "#O4?", "#P51?",
                                             "#P336?", "#P1300?", "#P11?", "#P12?", "#1"}));
  EXPECT_EQ(ui::TopLevel(), 0);
}

TEST_F(JogLayout, MotorOnAtEntryLightsBoxOneAndAnOutputShowsOn) {
  drive->SetValue("P134", "1");
  drive->SetValue("P1202", "1");
  GoOnline();
  KeysAt(1000, "\x1b" "nn");
  At(500, [&] {
    EXPECT_TRUE(Lit(kBoxMotorOn));
    EXPECT_FALSE(Lit(kBoxMotorOff));
    EXPECT_EQ(Text(69, 4, 8), "Out2:Ein");
  });
  Run();
  // The one query counted here is the one made on entry.
  EXPECT_EQ(Count("#P134?"), 1) << "with the motor shown on the poll leaves P134 alone";
}

// An on-line link whose drive list is empty (a configuration file may say so): the screen works
// with the drive the link addresses instead of an address that is not in the list.
TEST_F(JogLayout, EmptyListOnlineUsesTheLinkedDrive) {
  GoOnline();
  // Emptied after GoOnline, which itself lists drive 1. DriveAddress stays 1, and that is the
  // number the window must show.
  h.link.DriveCount = 0;
  h.link.DriveList[1] = 0;
  KeysAt(1000, "\x1b" "nn");
  At(500, [&] { EXPECT_EQ(Text(62, 15, 6), "     1"); });
  Run();
  EXPECT_EQ(Actions(), (std::vector<std::string>{"#1"}));
}

TEST_F(JogLayout, OfflineEntryShowsTheNoticeAndSendsNothing) {
  // The list has to be empty here: with known drives the screen would try to reconnect and send
  // their address commands.
  GoOffline({});
  // Esc alone is enough, as no save questions follow without a drive.
  KeysAt(1000, "\x1b");
  At(500, [&] {
    SCOPED_TRACE(h.Dump());
    EXPECT_EQ(Text(kDrive, 12), "kein Antrieb");
    EXPECT_EQ(Text(62, 15, 11), "  vorhanden");
    EXPECT_EQ(platform::ScreenAttr(62, 14), 0x34) << "red on cyan";
    EXPECT_EQ(Text(61, 13, 15), "\xDA" + std::string(13, '\xC4') + "\xBF") << "no title";
    EXPECT_EQ(Text(kPosition, 20), std::string(20, ' '));
    EXPECT_EQ(Text(kMessages, 27), std::string(27, ' '));
    EXPECT_EQ(Text(2, 24, 23), " 0  0  0  0  0  0  0  0");
    EXPECT_TRUE(Lit(kBoxMotorOff));
    EXPECT_EQ(Text(2, 5, 18), "Hand langsam :*100");
  });
  Run();
  // This looks at the bytes sent on the port, so an address command that no drive answers would
  // show up too.
  EXPECT_TRUE(h.vb.Sent(0).empty());
  EXPECT_EQ(ui::TopLevel(), 0);
}

struct UnitCase {
  int entry;
  const char* value;
  const char* unit;
};

// The text depends on the entry as well as the value: 64 gives "U/min" for entry 6 but "incr/s2"
// for entry 23. Each result is padded to seven characters, and a value without a text gives seven
// blanks. UnitText is called directly, so the screen never runs.
TEST_F(JogLayout, UnitTextFollowsTheScalingValue) {
  GoOffline({});
  const UnitCase cases[] = {
      {6, "0", "U/min  "},   {6, "1", "mm/min "},  {6, "2", "U/min  "},
      {6, "64", "U/min  "},  {6, "66", "U/min  "}, {6, "17", "inch   "},
      {6, "65", "inch   "},  // 65 maps like 17
      {6, "abc", "U/min  "},  // not a number reads as 0
      {6, "6", "       "},   // slots without a text
      {6, "7", "       "},   {6, "-1", "       "}, {6, "1000", "       "},
      {23, "2", "rad/s2 "},  {23, "17", "inch/s2"}, {23, "64", "incr/s2"},
  };
  for (const auto& c : cases) {
    params::SetValue(cat, c.entry, c.value);
    EXPECT_EQ(manual::UnitText(cat, c.entry), c.unit) << "entry " << c.entry << " value " << c.value;
  }
}

}  // namespace
}  // namespace jog_test
