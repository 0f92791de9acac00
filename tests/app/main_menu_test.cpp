// The menu bar and its pull-downs: letters, flags, Esc, Left/Right in a pull-down, the shared
// selection, and the dispatch that returns to the bar.
#include <gtest/gtest.h>

#include <string>

#include "app/app.h"
#include "app/main_menu.h"
#include "app_scenario.h"
#include "link/transaction.h"
#include "platform/cp437.h"
#include "platform/screen.h"
#include "ui/menu.h"
#include "ui/window_stack.h"

namespace app_test {
namespace {

constexpr uint8_t kSelected = 0x3A, kNormal = 0x38;

// Column of bar item i (1..7) inside its 11-column cell.
int BarColumn(int item) { return (item - 1) * 11 + 2; }

class MainMenuTest : public AppScenario {
 protected:
  MainMenuTest() { StartWith("3"); }

  void ExpectBarWaiting(int highlighted) {
    EXPECT_EQ(ui::TopLevel(), 0) << h.Dump();
    for (int item = 1; item <= 7; ++item)
      EXPECT_EQ(platform::ScreenAttr(BarColumn(item), 1), item == highlighted ? kSelected : kNormal)
          << "item " << item << "\n" << h.Dump();
  }
  void ExpectPullDown(int x1, int y1, int highlighted, int count) {
    ASSERT_EQ(ui::TopLevel(), 1) << h.Dump();
    EXPECT_EQ(ui::WindowAt(1)->X1, x1);
    EXPECT_EQ(ui::WindowAt(1)->Y1, y1);
    for (int item = 1; item <= count; ++item)
      EXPECT_EQ(platform::ScreenAttr(x1 + 1, y1 + item), item == highlighted ? kSelected : kNormal)
          << "item " << item << "\n" << h.Dump();
  }
  // PgUp in the bar selects its first item.
  void BackToFile() { h.vb.ExtendedKey(kScanPgUp); }
  void Run() {
    EXPECT_EQ(app::Main(session, h.link, texts::Language::kGerman), 0);
    EXPECT_EQ(StepsLeft(), 0u);
    EXPECT_EQ(ui::TopLevel(), 0);
  }
};

// The labels " File  ", " Hilfe" and " Ende" begin with a blank: their letters select nothing.
class BarLetterNothing : public MainMenuTest, public ::testing::WithParamInterface<char> {};

TEST_P(BarLetterNothing, LeavesTheBarAsItWas) {
  Type(std::string(1, GetParam()));
  Step([&] {
    ExpectBarWaiting(1);
    EXPECT_EQ(session.Bar.MainChoice, 1);
    EndThroughFile();
  });
  Run();
}

INSTANTIATE_TEST_SUITE_P(Letters, BarLetterNothing, ::testing::Values('F', 'H', 'E'));

TEST_F(MainMenuTest, PullDownsShowTheirLabels) {
  Type("\r");
  Step([&] {
    ExpectPullDown(1, 2, 1, 4);
    EXPECT_EQ(At(2, 3, 20), "Neu                 ");
    EXPECT_EQ(At(2, 4, 20), "Öffnen file         "_cp);
    EXPECT_EQ(At(2, 5, 20), "Öffnen Programm VEXA"_cp);
    EXPECT_EQ(At(2, 6, 20), "Ende                ");
    h.vb.Keys("\x1b");
  });
  Type("P");
  Step([&] {
    ExpectPullDown(12, 2, 1, 3);
    EXPECT_EQ(At(13, 3, 17), "Schnittstelle    ");
    EXPECT_EQ(At(13, 4, 17), "VEXA Parameter   ");
    EXPECT_EQ(At(13, 5, 17), "Parameter File   ");
    h.vb.Keys("\x1b");
  });
  Step([&] {
    ExpectBarWaiting(2);
    EXPECT_EQ(h.Row(2), std::string(80, ' '));
    h.vb.ExtendedKey(kScanLeft);
    EndThroughFile();
  });
  Run();
}

// "P" and "O" select and open their item at once.
struct LetterOpens {
  char letter;
  int x1, y1;  // the window that opens
};
void PrintTo(const LetterOpens& l, std::ostream* os) { *os << l.letter; }

class BarLetterOpens : public MainMenuTest, public ::testing::WithParamInterface<LetterOpens> {};

TEST_P(BarLetterOpens, OpensTheItemsWindow) {
  Type(std::string(1, GetParam().letter));
  Step([&] {
    ASSERT_GE(ui::TopLevel(), 1) << h.Dump();
    EXPECT_EQ(ui::WindowAt(1)->X1, GetParam().x1);
    EXPECT_EQ(ui::WindowAt(1)->Y1, GetParam().y1);
    h.vb.Keys("\x1b");
  });
  Step([&] {
    EXPECT_EQ(ui::TopLevel(), 0) << h.Dump();
    BackToFile();
    EndThroughFile();
  });
  Run();
}

INSTANTIATE_TEST_SUITE_P(Letters, BarLetterOpens,
                         ::testing::Values(LetterOpens{'P', 12, 2}, LetterOpens{'O', 45, 2}),
                         [](const auto& tp) { return std::string(1, tp.param.letter); });

// Terminal and the jog screen run their own loops and return to a cleared screen.
struct LetterScreen {
  char letter;
  const char* name;
};
void PrintTo(const LetterScreen& l, std::ostream* os) { *os << l.name; }

class BarLetterScreen : public MainMenuTest, public ::testing::WithParamInterface<LetterScreen> {};

TEST_P(BarLetterScreen, ReturnsToTheBarOnAClearedScreen) {
  Step([&] {
    // These screens poll the keyboard; the Esc that ends them arrives a little later.
    h.vb.Keys(std::string(1, GetParam().letter));
    h.vb.KeyDelay(1000);
    h.vb.Keys("\x1b");
  });
  Step([&] {
    const int item = GetParam().letter == 'T' ? 4 : 3;
    ExpectBarWaiting(item);
    for (int row = 2; row <= 24; ++row) EXPECT_EQ(h.Row(row), std::string(80, ' ')) << h.Dump();
    // Row 25: the link, off-line at the defaults.
    EXPECT_EQ(h.Row(25), (std::string(" COM1 /dev/ttyS0   1200 Baud   kein Antrieb") + std::string(80, ' ')).substr(0, 80)) << h.Dump();
    BackToFile();
    EndThroughFile();
  });
  Run();
}

INSTANTIATE_TEST_SUITE_P(Letters, BarLetterScreen,
                         ::testing::Values(LetterScreen{'T', "Terminal"}, LetterScreen{'M', "Manuell"}),
                         [](const auto& tp) { return std::string(tp.param.name); });

// Up, Down, "?" (and F5, which the key reader delivers as "?") return with a flag: nothing is
// dispatched and the bar is drawn again on the same item; the next Enter opens it.
struct BarFlagKey {
  const char* name;
  std::string codes;
  uint16_t flag;
};
void PrintTo(const BarFlagKey& k, std::ostream* os) { *os << k.name; }

class BarFlag : public MainMenuTest, public ::testing::WithParamInterface<BarFlagKey> {};

TEST_P(BarFlag, RedrawsTheBarOnTheSameItem) {
  Step([&] {
    h.vb.ExtendedKey(kScanRight);
    h.vb.Keys(GetParam().codes);
  });
  Step([&] {
    ExpectBarWaiting(2);
    EXPECT_EQ(session.Bar.MainChoice, 2 | GetParam().flag);
    h.vb.Keys("\r");
  });
  Step([&] {
    ExpectPullDown(12, 2, 1, 3);
    h.vb.Keys("\x1b");
    h.vb.ExtendedKey(kScanLeft);
    EndThroughFile();
  });
  Run();
}

INSTANTIATE_TEST_SUITE_P(
    Keys, BarFlag,
    ::testing::Values(BarFlagKey{"Up", std::string("\0\x48", 2), 0x100},
                      BarFlagKey{"Down", std::string("\0\x50", 2), 0x200},
                      BarFlagKey{"Question", "?", 0x8000},
                      BarFlagKey{"F5", std::string("\0\x3f", 2), 0x8000}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(MainMenuTest, EscInTheBarIsIgnoredAndEndOnTheBarEnds) {
  Type("\x1b");
  Step([&] {
    ExpectBarWaiting(1);
    for (int i = 0; i < 6; ++i) h.vb.ExtendedKey(kScanRight);
  });
  Step([&] {
    ExpectBarWaiting(7);
    h.vb.Keys("\r");
  });
  Run();
}

// Left and Right inside a pull-down do not move to the neighbour: it stays open on its item.
struct PullDownKey {
  const char* name;
  std::string open;  // from the bar with File highlighted
  int x1, count;
  uint8_t scan;
};
void PrintTo(const PullDownKey& k, std::ostream* os) { *os << k.name; }

class PullDownLeftRight : public MainMenuTest, public ::testing::WithParamInterface<PullDownKey> {};

TEST_P(PullDownLeftRight, StaysOpenOnTheSameItem) {
  const auto& p = GetParam();
  Step([&] {
    h.vb.Keys(p.open);
    h.vb.ExtendedKey(kScanDown);
    h.vb.ExtendedKey(p.scan);
  });
  Step([&] {
    ExpectPullDown(p.x1, 2, 2, p.count);
    EXPECT_EQ(session.Menu.MenuChoice & 0xFF, 2);
    h.vb.Keys("\x1b");
  });
  Step([&] {
    ExpectBarWaiting(p.x1 == 1 ? 1 : 2);
    if (p.x1 != 1) h.vb.ExtendedKey(kScanLeft);
    EndThroughFile();
  });
  Run();
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PullDownLeftRight,
    ::testing::Values(PullDownKey{"FileLeft", "\r", 1, 4, kScanLeft},
                      PullDownKey{"FileRight", "\r", 1, 4, kScanRight},
                      PullDownKey{"ParameterLeft", "P", 12, 3, kScanLeft},
                      PullDownKey{"ParameterRight", "P", 12, 3, kScanRight}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(MainMenuTest, PullDownReopensOnTheLastItemAndOnItemOneAfterEsc) {
  // "VEXA Parameter" without a drive does nothing; the pull-down opens again on that item.
  Step([&] {
    h.vb.Keys("P");
    h.vb.ExtendedKey(kScanDown);
    h.vb.Keys("\r");
  });
  Step([&] {
    ExpectPullDown(12, 2, 2, 3);
    EXPECT_EQ(h.vb.Sent(0), "");
    h.vb.Keys("\x1b");
  });
  Step([&] {
    ExpectBarWaiting(2);
    h.vb.Keys("\r");
  });
  Step([&] {
    ExpectPullDown(12, 2, 1, 3);
    h.vb.Keys("\x1b");
    h.vb.ExtendedKey(kScanLeft);
    EndThroughFile();
  });
  Run();
}

TEST_F(MainMenuTest, LinkDialogIsClosedWithItsPullDownWhichOpensAgain) {
  Type("P\r");
  Step([&] {
    // ConfigureLink's own window on top of the pull-down.
    ASSERT_EQ(ui::TopLevel(), 2) << h.Dump();
    EXPECT_EQ(ui::WindowAt(2)->X1, 26);
    h.vb.Keys("\x1b");
  });
  Step([&] {
    ExpectPullDown(12, 2, 1, 3);
    EXPECT_FALSE(h.ScreenHas("Automatisch")) << h.Dump();
    h.vb.Keys("\x1b");
  });
  Step([&] {
    ExpectBarWaiting(2);
    h.vb.ExtendedKey(kScanLeft);
    EndThroughFile();
  });
  Run();
}

TEST_F(MainMenuTest, HelpWithoutFileShowsTheNoticeAndReturns) {
  int64_t startMs = 0;
  Step([&] {
    for (int i = 0; i < 5; ++i) h.vb.ExtendedKey(kScanRight);
    h.vb.Keys("\r");
    startMs = h.vb.NowMs();
    h.vb.At(startMs + 1000, [&] { EXPECT_TRUE(h.ScreenHas("keine Hilfe")) << h.Dump(); });
  });
  Step([&] {
    EXPECT_GE(h.vb.NowMs() - startMs, 4000);
    ExpectBarWaiting(6);
    EXPECT_FALSE(h.ScreenHas("keine Hilfe"));
    BackToFile();
    EndThroughFile();
  });
  Run();
}

TEST_F(MainMenuTest, HelpShowsTheFileUntilEsc) {
  h.dir.Write("VEXAHILF.TXT", "VEXA Hilfe - Probe\r\nerste Zeile\r\nzweite Zeile\r\nEnde Hilfe\r\n");
  Step([&] {
    for (int i = 0; i < 5; ++i) h.vb.ExtendedKey(kScanRight);
    h.vb.Keys("\r");
  });
  Step([&] {
    ASSERT_EQ(ui::TopLevel(), 1);
    EXPECT_EQ(At(2, 3, 18), "VEXA Hilfe - Probe");
    EXPECT_EQ(At(2, 5, 12), "zweite Zeile");
    EXPECT_FALSE(h.ScreenHas("Ende Hilfe"));
    h.vb.Keys("\x1b");
  });
  Step([&] {
    ExpectBarWaiting(6);
    EXPECT_EQ(h.Row(3), std::string(80, ' '));
    BackToFile();
    EndThroughFile();
  });
  Run();
}

TEST_F(MainMenuTest, NewProgramReturnsToTheFilePullDown) {
  Step([&] {
    // The editor polls the keyboard: its keys come after a short delay.
    h.vb.Keys("\r\r");
    h.vb.KeyDelay(500);
    h.vb.ExtendedKey(0x12);  // Alt+E
    h.vb.KeyDelay(500);
    h.vb.Keys("n");
  });
  Step([&] {
    ExpectPullDown(1, 2, 1, 4);
    h.vb.Keys("\x1b");
    EndThroughFile();
  });
  Run();
}

// The editor that the menu opens is given the help viewer for Alt+H.
TEST_F(MainMenuTest, AltHInTheEditorOpensTheHelpText) {
  h.dir.Write("VEXAHILF.TXT", "Hilfe zum Editor\r\nEnde Hilfe\r\n");
  Step([&] {
    h.vb.Keys("\r\r");  // File -> "Neu"
    h.vb.KeyDelay(500);
    h.vb.ExtendedKey(0x23);  // Alt+H
  });
  Step([&] {
    EXPECT_TRUE(h.ScreenHas("Hilfe zum Editor")) << h.Dump();
    h.vb.Keys("\x1b");
    h.vb.KeyDelay(500);
    h.vb.ExtendedKey(0x12);  // Alt+E
    h.vb.KeyDelay(500);
    h.vb.Keys("n");
  });
  Step([&] {
    EXPECT_FALSE(h.ScreenHas("Hilfe zum Editor")) << h.Dump();
    ExpectPullDown(1, 2, 1, 4);
    h.vb.Keys("\x1b");
    EndThroughFile();
  });
  Run();
}

// After a File action the pull-down opens again unless MenuChoice is then 0 or 4: the program
// screens leave their own pick-list results in it.
TEST_F(MainMenuTest, LoadedProgramFileReopensThePullDownOnItsListPosition) {
  h.dir.Write("PROG1", "#p1031=1\r\n");
  Step([&] {
    h.vb.Keys("\r");
    h.vb.ExtendedKey(kScanDown);
    h.vb.Keys("\r");
  });
  Step([&] {
    // The file pick list; its first name is chosen, then the editor is left without saving.
    ASSERT_EQ(ui::TopLevel(), 1) << h.Dump();
    EXPECT_EQ(ui::WindowAt(1)->Y1, 8);
    h.vb.Keys("\r");
    h.vb.KeyDelay(500);
    h.vb.ExtendedKey(0x12);  // Alt+E
    h.vb.KeyDelay(500);
    h.vb.Keys("n");
  });
  Step([&] {
    ExpectPullDown(1, 2, 1, 4);  // MenuChoice = 1, the position of "PROG1" in the list
    h.vb.Keys("\x1b");
    EndThroughFile();
  });
  Run();
}

TEST_F(MainMenuTest, EscInTheFilePickListReturnsToTheBar) {
  h.dir.Write("PROG1", "#p1031=1\r\n");
  Step([&] {
    h.vb.Keys("\r");
    h.vb.ExtendedKey(kScanDown);
    h.vb.Keys("\r");
  });
  Step([&] {
    ASSERT_EQ(ui::TopLevel(), 1) << h.Dump();
    h.vb.Keys("\x1b");
  });
  Step([&] {
    ExpectBarWaiting(1);
    EXPECT_EQ(h.Row(9), std::string(80, ' ')) << h.Dump();
    EndThroughFile();
  });
  Run();
}

TEST_F(MainMenuTest, DriveProgramWithoutDriveOpensTheEditorAndReturnsToItsItem) {
  Step([&] {
    h.vb.Keys("\r");
    h.vb.ExtendedKey(kScanDown);
    h.vb.ExtendedKey(kScanDown);
    h.vb.Keys("\r");
    h.vb.KeyDelay(500);
    h.vb.ExtendedKey(0x12);  // Alt+E
    h.vb.KeyDelay(500);
    h.vb.Keys("n");
  });
  Step([&] {
    ExpectPullDown(1, 2, 3, 4);
    EXPECT_EQ(h.vb.Sent(0), "");
    h.vb.Keys("\x1b");
    EndThroughFile();
  });
  Run();
}

}  // namespace
}  // namespace app_test
