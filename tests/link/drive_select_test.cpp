// The routines the working screens share: position status and drive selection.
#include <gtest/gtest.h>

#include <string>

#include "linkview/drive_select.h"
#include "link/link_settings.h"
#include "link/transaction.h"
#include "link_fixture.h"
#include "params/catalogue.h"
#include "scripted_peer.h"
#include "sim/line.h"

namespace linktest {
namespace {

using namespace drivelink;

// --- ShowPositionStatus ---------------------------------------------------------------------

class PositionStatus : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    h.vb.AttachPeer(0, &peer);
    OpenOnline();
    ui::OpenWindow(1, 20, 30, 24, 0x31, 0x31, ui::SingleFrame(), "");  // level 1: status
    ui::OpenWindow(40, 2, 60, 6, 0x31, 0x31, ui::SingleFrame(), "");   // level 2
  }
  void Refresh(const std::string& position, const std::string& inPosition) {
    peer.closings.push_back("\nP51=" + position + "\n\r");
    peer.closings.push_back("\np336=" + inPosition + "\n\r");
    ShowPositionStatus(h.link, 1, 2, 2);
    EXPECT_EQ(ui::CurrentLevel(), 2);
  }
  std::string StatusRow(int row) const { return platform::ScreenRow(20 + row).substr(1, 18); }
  ScriptedPeer peer;
};

TEST_F(PositionStatus, InPositionIsWrittenOnce) {
  Refresh("12.5000", "1");
  EXPECT_EQ(StatusRow(1), "Pos:12.5000       ");
  EXPECT_EQ(StatusRow(2), "In Position       ");
  EXPECT_TRUE(h.link.InPositionShown);
  EXPECT_EQ(h.vb.Sent(0), "#P51?\r#P336?\r");

  ui::SelectWindow(1);
  console::GotoXY(1, 2);
  console::Write("XXXXXXXXXXX");
  ui::SelectWindow(2);
  Refresh("12.5000", "1");
  EXPECT_EQ(StatusRow(2), "XXXXXXXXXXX       ") << "not written again while in position";

  Refresh("3.0000", "0");
  EXPECT_EQ(StatusRow(1), "Pos:3.0000        ");
  EXPECT_EQ(StatusRow(2), "                  ");
  EXPECT_FALSE(h.link.InPositionShown);

  Refresh("3.0000", "1");
  EXPECT_EQ(StatusRow(2), "In Position       ");
  Refresh("3.0000", "");  // not exactly "1"
  EXPECT_EQ(StatusRow(2), "                  ");
  EXPECT_FALSE(h.link.InPositionShown);
  EXPECT_TRUE(waits.empty());
}

// One way for a refresh to fail. fehlerLesen tells whether a key wait is expected: an unanswered
// query waits once, while an off-line link asks nothing and so shows no error window.
struct StatusFailureRow {
  const char* name;
  bool offline;
  std::map<int, std::string> replaceEcho;  // by index into "#P51?\r#P336?\r"
  bool fehlerLesen;
};

// The row as ctest lists it.
void PrintTo(const StatusFailureRow& c, std::ostream* os) {
  *os << c.name;
}

class StatusFailure : public PositionStatus, public ::testing::WithParamInterface<StatusFailureRow> {};

TEST_P(StatusFailure, TakesTheLinkOffline) {
  const StatusFailureRow& row = GetParam();
  if (row.offline) h.link.DrivePresent = false;
  peer.replaceEcho = row.replaceEcho;
  peer.closing = "\nP51=1.0000\n\r";
  if (row.fehlerLesen) Answer("x");
  ShowPositionStatus(h.link, 1, 2, 1);
  EXPECT_EQ(waits.size(), row.fehlerLesen ? 1u : 0u);
  EXPECT_EQ(h.link.DrivePresent, 0);
  // The error level's window is closed and "kein Antrieb" stays open in its place.
  EXPECT_EQ(ui::TopLevel(), 2);
  EXPECT_EQ(ui::CurrentLevel(), 1);
  EXPECT_EQ(platform::ScreenRow(14).substr(61, 12), "kein Antrieb");
  EXPECT_EQ(platform::ScreenRow(15).substr(61, 12), "  vorhanden ");
  EXPECT_EQ(platform::ScreenAttr(62, 14), 0x34);
  EXPECT_EQ(platform::ScreenAttr(61, 13), 0x38);
  EXPECT_EQ(platform::ScreenRow(3).substr(40, 1), " ") << "level 2 was closed";
}

// "#P51?" and its CR take indexes 0 to 5, so index 0 drops the echo of the first query's "#" and
// index 6 that of the second's.
INSTANTIATE_TEST_SUITE_P(Link, StatusFailure,
                         ::testing::Values(StatusFailureRow{"Offline", true, {}, false},
                                           StatusFailureRow{"PositionUnanswered", false, {{0, ""}}, true},
                                           StatusFailureRow{"InPositionUnanswered", false, {{6, ""}}, true}),
                         [](const auto& p) { return std::string(p.param.name); });

// --- SelectDriveDialog ----------------------------------------------------------------------

class SelectDrive : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    h.line.AddDrive(5, 9600);
    h.line.AddDrive(7, 9600);
    OpenOnline();
    h.link.DriveCount = 3;
    h.link.DriveList[1] = 1;  // no drive answers at 1
    h.link.DriveList[2] = 5;
    h.link.DriveList[3] = 7;
    RebuildDriveListTexts(h.link);
  }
  static std::string Keys(std::initializer_list<int> codes) {
    std::string s;
    for (int c : codes) s.push_back(static_cast<char>(c));
    return s;
  }
  std::string Addressed() const { return h.vb.Sent(0); }
};

TEST_F(SelectDrive, PickListWindowAndChoice) {
  Answer(Keys({0, 0x50, '\r'}));  // Down, Enter: the second drive
  SelectDriveDialog(h.link, 20, 15, 0, 0, 9);
  ASSERT_EQ(waits.size(), 1u);
  const Screen& s = waits[0];
  // Three drives: rows y - 5 to y, columns x to x + 9.
  EXPECT_EQ(s.Cut(10, 20, 29), "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF") << s.Dump();
  EXPECT_EQ(s.Cut(15, 20, 20), "\xC0");
  EXPECT_EQ(s.Cut(11, 21, 28), "Adresse ");
  EXPECT_EQ(s.Cut(12, 23, 23), "1");
  EXPECT_EQ(s.Cut(13, 23, 23), "5");
  EXPECT_EQ(s.Cut(14, 23, 23), "7");
  EXPECT_EQ(h.link.DriveAddress, 5);
  EXPECT_EQ(Addressed(), "#5\r");
  EXPECT_EQ(h.link.DrivePresent, 1);
  EXPECT_EQ(h.link.LastKey, '~');
  EXPECT_EQ(ui::TopLevel(), 0);
}

TEST_F(SelectDrive, EscWithoutInfoAddressesTheFallbackOnce) {
  Answer("\x1b");
  Answer("\r");  // "Antrieb meldet"
  SelectDriveDialog(h.link, 20, 15, 0, 0, 9);
  EXPECT_EQ(h.link.DriveAddress, 9);
  EXPECT_EQ(Addressed(), "#9\r") << "no second try without an info window";
  EXPECT_EQ(h.link.DrivePresent, 0);
}

TEST_F(SelectDrive, DriveThatDoesNotAnswerIsReplacedByTheFallback) {
  ui::OpenWindow(50, 1, 70, 5, 0x07, 0x07, ui::SingleFrame(), "");  // level 1: info
  ui::OpenWindow(1, 1, 10, 3, 0x07, 0x07, ui::SingleFrame(), "");   // level 2
  Answer("\r");  // the first drive (1)
  Answer("\r");  // its failure box
  SelectDriveDialog(h.link, 20, 20, 1, 2, 7);
  EXPECT_EQ(Addressed(), "#1\r#7\r");
  EXPECT_EQ(h.link.DriveAddress, 7);
  EXPECT_EQ(h.link.DrivePresent, 1);
  EXPECT_EQ(ui::CurrentLevel(), 2);
  EXPECT_EQ(platform::ScreenRow(2).substr(50, 11), "Antrieb Nr.");
  EXPECT_EQ(platform::ScreenRow(3).substr(50, 6), "     7");
  EXPECT_EQ(h.link.LastKey, '~');
}

TEST_F(SelectDrive, FallbackFailsToo) {
  ui::OpenWindow(50, 1, 70, 5, 0x07, 0x07, ui::SingleFrame(), "");
  Answer("\r");
  Answer("\r");
  Answer("\r");
  SelectDriveDialog(h.link, 20, 20, 1, 1, 9);
  EXPECT_EQ(Addressed(), "#1\r#9\r");
  EXPECT_EQ(h.link.DriveAddress, 9);
  EXPECT_EQ(h.link.DrivePresent, 0);
  EXPECT_EQ(platform::ScreenRow(3).substr(50, 6), "     9");
}

// Nothing to pick from: as Esc, the fallback is addressed (and no empty list is drawn).
TEST_F(SelectDrive, EmptyListUsesTheFallback) {
  h.link.DriveCount = 0;
  SelectDriveDialog(h.link, 20, 15, 0, 0, 5);
  EXPECT_EQ(h.link.DriveAddress, 5);
  EXPECT_EQ(Addressed(), "#5\r");
  EXPECT_EQ(h.link.DrivePresent, 1);
  EXPECT_TRUE(waits.empty());
}

}  // namespace
}  // namespace linktest
