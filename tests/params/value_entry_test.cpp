// Value entry on a working screen's line: typed, sent, and shown as it is now valid.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "linkview/drive_select.h"
#include "link/link_fixture.h"
#include "link/scripted_peer.h"
#include "params/catalogue.h"
#include "params/catalogue_table.h"
#include "params/value_entry.h"

namespace params {
namespace {

using params::kP41;

class ValueEntry : public linktest::LinkTest {
 protected:
  void SetUp() override {
    linktest::LinkTest::SetUp();
    BuildCatalogue(h.link, cat);  // off-line: the defaults
    h.vb.AttachPeer(0, &peer);
    OpenOnline();
    peer.closing = "\nok0\n\r";
  }
  // Opens windows up to `level`; the top one at rows 10..14, columns 1..40, its second line
  // filled with "Y" and the cursor at its start.
  void OpenLevels(int level) {
    for (int i = 1; i < level; ++i) ui::OpenWindow(70, 1, 75, 4, 0x07, 0x07, ui::SingleFrame(), "");
    ui::OpenWindow(1, 10, 40, 14, 0x07, 0x07, ui::SingleFrame(), "");
    console::GotoXY(1, 2);
    console::Write(std::string(38, 'Y'));
    console::GotoXY(1, 2);
  }
  std::string EntryRow() const { return platform::ScreenRow(12).substr(1, 38); }
  linktest::ScriptedPeer peer;
};

struct ValueRow {
  int level;
  char lastKey;
  const char* keys;
  int decimals;
  const char* sent;
  const char* row;  // the window's second line afterwards
};

// The row as ctest lists it.
void PrintTo(const ValueRow& c, std::ostream* os) {
  *os << "level " << c.level << " sends ";
  for (const char* p = c.sent; *p; ++p) {
    if (static_cast<unsigned char>(*p) >= 0x20) *os << *p;
  }
}

class ValueColumns : public ValueEntry, public ::testing::WithParamInterface<ValueRow> {};

TEST_P(ValueColumns, SendsAndShowsTheValue) {
  const ValueRow& row = GetParam();
  ASSERT_EQ(cat.ParameterCatalogue[kP41].Number, "P41");
  OpenLevels(row.level);
  h.link.LastKey = static_cast<uint8_t>(row.lastKey);
  h.vb.Keys(row.keys);
  EXPECT_EQ(SetParameterValue(h.link, cat, kP41, row.decimals, row.level), drivelink::kDone);
  EXPECT_EQ(h.vb.Sent(0), row.sent);
  EXPECT_EQ(EntryRow(), row.row);
}

INSTANTIATE_TEST_SUITE_P(
    Params, ValueColumns,
    ::testing::Values(
        // Levels 3 and 15: the value at column 6 after 14 blanks; otherwise column 16 after 10.
        ValueRow{15, '7', "5\r", 2, "#P41=75.00\r", "75   75.00         YYYYYYYYYYYYYYYYYYY"},
        ValueRow{3, '7', "5\r", 0, "#P41=75.\r", "75   75.           YYYYYYYYYYYYYYYYYYY"},
        ValueRow{4, '-', "3\r", 0, "#P41=-3.\r", "-3        YYYYY-3.       YYYYYYYYYYYYY"},
        // Eleven digits and four decimals: the drive gets the whole value, the entry keeps
        // (and the screen shows) its first 15 characters.
        ValueRow{4, '1', "2345678901\r", 4, "#P41=12345678901.0000\r",
                 "12345678901YYYY12345678901.000YYYYYYYY"}));

TEST_F(ValueEntry, RejectedValueShowsTheOldOneAgain) {
  peer.closing = "\n\r*E5\r";
  OpenLevels(4);
  h.link.LastKey = '9';
  h.vb.Keys("\r");
  Answer("x");  // the "Fehler VEXA" window
  EXPECT_EQ(SetParameterValue(h.link, cat, kP41, 1, 4), drivelink::kDriveError);
  ASSERT_EQ(waits.size(), 1u);
  EXPECT_TRUE(waits[0].Has("*E5")) << waits[0].Dump();
  EXPECT_EQ(cat.ParameterCatalogue[kP41].Value, "1000.0000");
  EXPECT_EQ(EntryRow().substr(15, 10), "1000.0000 ");
}

}  // namespace
}  // namespace params
