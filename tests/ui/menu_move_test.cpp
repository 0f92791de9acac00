// The selector's key rule on its own: layout, then one key at a time, as a table.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "ui/menu.h"
#include "ui/menu_move.h"
#include "ui_test_fixture.h"

namespace ui_test {
namespace {

// Each row gives count and requested to ui::MenuLayout and holds the grid that must come back. The
// rows of the table fit rows = count / requested rounded up, then columns = count / rows rounded
// up, so fewer columns can come back than were asked for.
struct LayoutCase {
  const char* name;
  int count, requested;
  int rows, columns;
};
// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// LayoutCase; without it a failing row is shown as raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) {
  *os << c.name << " (" << c.count << " items, " << c.requested << " columns asked)";
}

class MenuLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(MenuLayoutTest, RowsAndColumns) {
  const LayoutCase& c = GetParam();
  const ui::MenuGrid g = ui::MenuLayout(c.count, c.requested);
  EXPECT_EQ(g.count, c.count);
  EXPECT_EQ(g.rows, c.rows);
  EXPECT_EQ(g.columns, c.columns);
}

// Grid10In4: 10 / 4 rounds up to 3 rows, and 10 / 3 rounds up to 4 columns. With 2 items and 7
// columns asked for, one row is enough and 2 columns remain.
INSTANTIATE_TEST_SUITE_P(
    Menu, MenuLayoutTest,
    ::testing::Values(LayoutCase{"Bar7", 7, 7, 1, 7}, LayoutCase{"List4", 4, 1, 4, 1},
                      LayoutCase{"Grid7In3", 7, 3, 3, 3},
                      // Four items asked for in three columns fill only two: rows 2, columns 2.
                      LayoutCase{"FourInThreeGivesTwo", 4, 3, 2, 2},
                      LayoutCase{"MoreColumnsThanItems", 2, 7, 1, 2}, LayoutCase{"Single", 1, 1, 1, 1},
                      LayoutCase{"Grid10In4", 10, 4, 3, 4}),
    CaseName());

constexpr uint8_t kEnter = 0x0D, kEsc = 0x1B, kSpace = 0x20;
// These are the codes ui::ReadMenuKey delivers after translation, not scan codes: Up is 05h here,
// while the keyboard sends 00h 48h.
constexpr uint8_t kPgUp = 0x12, kPgDn = 0x03, kLeft = 0x13, kRight = 0x04, kUp = 0x05, kDown = 0x18;

// Items 1, 6 and 7 begin with a blank on purpose: the letter search compares the first character,
// so 'H' must not find " Hilfe".
const std::vector<std::string> kBar = {" File  ", "Parameter", "Manuell", "Terminal", "Optionen", " Hilfe", " Ende"};
// The literals are split after \x99 because a hex escape swallows all hex digits that follow, and
// the f of "ffnen" is one. 99h is the capital O umlaut in CP437.
const std::vector<std::string> kList = {"Neu", "\x99" "ffnen file", "\x99" "ffnen Programm", "Ende"};
const std::vector<std::string> kGrid = {"Eins", "Zwei", "Drei", "Vier", "Fuenf", "Sechs", "Sieben"};
// Grid of 10 in 4 columns: rows 3, columns 4, the last column holding item 10 only.
//   1 4 7 10
//   2 5 8
//   3 6 9
const std::vector<std::string> kGrid10 = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
const std::vector<std::string> kOne = {"Nur"};

struct StepCase {
  const char* name;
  const std::vector<std::string>* labels;
  int requested;  // columns asked for
  // Items count from 1, so 0 is free to mean "nothing chosen".
  int selection;
  uint8_t key;
  // The item after the key: unchanged when the key is ignored or leaves the menu with a flag, 0
  // when Esc is accepted.
  int want;
  uint16_t flags;
  // True when this key ends the selection. A flag in the table comes with finish set, but Enter,
  // Esc and a letter in a bar finish without one.
  bool finish;
  // True in the rows where a letter finds an item other than the current one; arrows, Space and a
  // letter that finds the current item leave it false.
  bool showAtOnce;
};
void PrintTo(const StepCase& c, std::ostream* os) {
  *os << c.name << " (key 0x" << std::hex << int(c.key) << std::dec << " at item " << c.selection << ")";
}

// Derived from plain TestWithParam, not UiTest: the key rule works on values alone, so no screen
// or key script is set up.
class MenuKeyStepTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(MenuKeyStepTest, Step) {
  const StepCase& c = GetParam();
  const int count = static_cast<int>(c.labels->size());
  const ui::MenuStep s = ui::MenuKeyStep(ui::MenuLayout(count, c.requested), *c.labels, c.selection, c.key);
  // The cast makes the stream print a number instead of a character, and std::dec is needed again
  // because std::hex stays in force for the item number.
  EXPECT_EQ(s.selection, c.want) << "key 0x" << std::hex << int(c.key) << " at item " << std::dec << c.selection;
  EXPECT_EQ(s.flags, c.flags) << std::hex << "flags 0x" << s.flags;
  EXPECT_EQ(s.finish, c.finish);
  EXPECT_EQ(s.showAtOnce, c.showAtOnce);
}

// A bar has one row, so Left and Right move and stop at the ends, while Up and Down leave with a
// flag and keep the item. Space wraps: from item 7 it goes to 1.
INSTANTIATE_TEST_SUITE_P(
    Bar, MenuKeyStepTest,
    ::testing::Values(
        StepCase{"EnterFinishes", &kBar, 7, 3, kEnter, 3, 0, true, false},
        StepCase{"EscIgnored", &kBar, 7, 3, kEsc, 3, 0, false, false},
        StepCase{"UpLeavesWithFlag", &kBar, 7, 3, kUp, 3, ui::kFlagLeftUp, true, false},
        StepCase{"DownLeavesWithFlag", &kBar, 7, 3, kDown, 3, ui::kFlagRightDown, true, false},
        StepCase{"LeftMoves", &kBar, 7, 3, kLeft, 2, 0, false, false},
        StepCase{"LeftAtFirstStays", &kBar, 7, 1, kLeft, 1, 0, false, false},
        StepCase{"RightAtLastStays", &kBar, 7, 7, kRight, 7, 0, false, false},
        StepCase{"LetterPicksAndFinishes", &kBar, 7, 1, 'P', 2, 0, true, true},
        StepCase{"LowerCaseLetter", &kBar, 7, 1, 't', 4, 0, true, true},
        // The current item is the only one with the letter: nothing moves, the bar finishes.
        StepCase{"LetterOfCurrentItemFinishes", &kBar, 7, 3, 'M', 3, 0, true, false},
        StepCase{"BlankFirstCharNeverFound", &kBar, 7, 2, 'H', 2, 0, false, false},
        StepCase{"SpaceWraps", &kBar, 7, 7, kSpace, 1, 0, false, false},
        StepCase{"HelpFlag", &kBar, 7, 4, '?', 4, ui::kFlagHelp, true, false}),
    CaseName());

// A list has one column, so the roles swap: Up and Down move, Left and Right leave. Esc is
// accepted here, unlike in a bar, and a letter does not finish.
INSTANTIATE_TEST_SUITE_P(
    List, MenuKeyStepTest,
    ::testing::Values(
        StepCase{"LeftLeavesWithFlag", &kList, 1, 2, kLeft, 2, ui::kFlagLeftUp, true, false},
        StepCase{"RightLeavesWithFlag", &kList, 1, 2, kRight, 2, ui::kFlagRightDown, true, false},
        StepCase{"EscGivesZero", &kList, 1, 3, kEsc, 0, 0, true, false},
        StepCase{"UpAtFirstStays", &kList, 1, 1, kUp, 1, 0, false, false},
        StepCase{"DownAtLastStays", &kList, 1, 4, kDown, 4, 0, false, false},
        StepCase{"DownMoves", &kList, 1, 2, kDown, 3, 0, false, false},
        StepCase{"PgUpToFirst", &kList, 1, 3, kPgUp, 1, 0, false, false},
        StepCase{"PgDnToLast", &kList, 1, 1, kPgDn, 4, 0, false, false},
        StepCase{"ControlCodeIgnored", &kList, 1, 2, 0x11, 2, 0, false, false},
        StepCase{"NulIgnored", &kList, 1, 2, 0x00, 2, 0, false, false},
        // A letter only moves the highlight in a list; the search starts after the current item.
        StepCase{"SameLetterNextAfterCurrent", &kList, 1, 2, 0x99, 3, 0, false, true},
        StepCase{"SameLetterWrapsRound", &kList, 1, 3, 0x99, 2, 0, false, true},
        StepCase{"UmlautCaseNotFolded", &kList, 1, 1, 0x94, 1, 0, false, false},
        StepCase{"LetterFromLastWrapsToFirst", &kList, 1, 4, 'n', 1, 0, false, true},
        StepCase{"NoMatchStays", &kList, 1, 2, 'x', 2, 0, false, false}),
    CaseName());

// Right adds the number of rows: from 4 of 10 items that is 4 + 3 = 7. Where no item lies there,
// it goes to the start of the next row: 5 + 3 = 8 is beyond 7 items, so row 3 starts with item 3.
// Left from the first column goes to the last filled cell of the row above, so 3 leads to 5
// because cell 8 is empty.
INSTANTIATE_TEST_SUITE_P(
    Grid, MenuKeyStepTest,
    ::testing::Values(
        // 7 in 3 columns:  1 4 7 / 2 5 / 3 6
        StepCase{"RightFrom5ToNextRow", &kGrid, 3, 5, kRight, 3, 0, false, false},
        StepCase{"RightFrom7ToNextRow", &kGrid, 3, 7, kRight, 2, 0, false, false},
        StepCase{"RightFrom6Stays", &kGrid, 3, 6, kRight, 6, 0, false, false},
        StepCase{"LeftFrom3SkipsMissingCell", &kGrid, 3, 3, kLeft, 5, 0, false, false},
        StepCase{"LeftFrom2ToPreviousRowEnd", &kGrid, 3, 2, kLeft, 7, 0, false, false},
        StepCase{"EscGivesZero", &kGrid, 3, 5, kEsc, 0, 0, true, false},
        StepCase{"UpMovesOneItem", &kGrid, 3, 4, kUp, 3, 0, false, false},
        StepCase{"LetterOnlyMoves", &kGrid, 3, 1, 'S', 6, 0, false, true},
        // 10 in 4 columns: 1 4 7 10 / 2 5 8 / 3 6 9
        StepCase{"Grid10RightFrom7To10", &kGrid10, 4, 7, kRight, 10, 0, false, false},
        StepCase{"Grid10RightFrom10ToNextRow", &kGrid10, 4, 10, kRight, 2, 0, false, false},
        StepCase{"Grid10RightFrom8ToNextRow", &kGrid10, 4, 8, kRight, 3, 0, false, false},
        StepCase{"Grid10RightFrom9Stays", &kGrid10, 4, 9, kRight, 9, 0, false, false},
        StepCase{"Grid10LeftFrom2To10", &kGrid10, 4, 2, kLeft, 10, 0, false, false},
        StepCase{"Grid10LeftFrom3To8", &kGrid10, 4, 3, kLeft, 8, 0, false, false}),
    CaseName());

// Space wraps from the last item to the first, which is the same one here. The own letter finishes
// as in a bar, although Esc gives 0 as in a list.
INSTANTIATE_TEST_SUITE_P(
    Single, MenuKeyStepTest,
    ::testing::Values(
        // One item is a bar and a list at once: Esc is accepted, every direction leaves.
        StepCase{"EscAccepted", &kOne, 1, 1, kEsc, 0, 0, true, false},
        StepCase{"UpLeaves", &kOne, 1, 1, kUp, 1, ui::kFlagLeftUp, true, false},
        StepCase{"RightLeaves", &kOne, 1, 1, kRight, 1, ui::kFlagRightDown, true, false},
        StepCase{"SpaceStays", &kOne, 1, 1, kSpace, 1, 0, false, false},
        StepCase{"OwnLetterFinishes", &kOne, 1, 1, 'n', 1, 0, true, false}),
    CaseName());

}  // namespace
}  // namespace ui_test
