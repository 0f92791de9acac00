// MenuSelect: layout and drawing, navigation in bars, lists and grids, letters, flags, Esc.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/screen.h"
#include "ui/menu.h"
#include "ui_test_fixture.h"

namespace ui_test {
namespace {

// Text attributes with the background in the high nibble and the foreground in the low one. Both
// differ from the 33h and 07h used for windows below, so a cell shows whether the menu has painted
// it.
constexpr uint8_t kNormal = 0x38;
constexpr uint8_t kSelected = 0x3A;

// Key script entries: a plain code, or kExt | scan for an extended key (00h + scan).
constexpr int kExt = 0x100;
// The names match those in menu_move_test.cpp, but the values are scan codes: these keys pass
// through the real key reader, so its translation is tested together with the menu.
constexpr int kUp = kExt | 0x48, kDown = kExt | 0x50, kLeft = kExt | 0x4B, kRight = kExt | 0x4D;
constexpr int kHome = kExt | 0x47, kEnd = kExt | 0x4F, kPgUp = kExt | 0x49, kPgDn = kExt | 0x51;
// The reader turns these into 11h and a second code. The menu ignores 11h and acts on the second,
// so Ctrl-Home works as Up (05h).
constexpr int kCtrlPgUp = kExt | 0x84, kCtrlPgDn = kExt | 0x76, kCtrlHome = kExt | 0x77, kCtrlEnd = kExt | 0x75;
constexpr int kIns = kExt | 0x52, kDel = kExt | 0x53, kCtrlLeft = kExt | 0x73, kCtrlRight = kExt | 0x74;
// F5 has scan code 3Fh, which is also the character '?'. Since F5 is delivered as 00h and then
// 3Fh, it asks for help without a rule of its own.
constexpr int kF5 = kExt | 0x3F, kF9 = kExt | 0x43, kF10 = kExt | 0x44;
constexpr int kEnter = '\r', kEsc = 0x1B;

// Copies the views into strings that own their bytes. The iterator constructor is used because a
// string_view does not convert to std::string implicitly.
std::vector<std::string> Labels(std::initializer_list<std::string_view> texts) {
  return std::vector<std::string>(texts.begin(), texts.end());
}

// The blanks belong to the labels: they count in the centring, and a leading one hides the item
// from the letter search.
const std::vector<std::string> kBar = Labels({" File  ", "Parameter", "Manuell", "Terminal", "Optionen", " Hilfe", " Ende"});
const std::vector<std::string> kList = Labels({"Neu  ", "Öffnen file"_cp, "Öffnen Programm VEXA"_cp, "Ende"});
// "Sechs" and "Sieben" share their first letter, which lets a repeated 'S' go from 6 to 7.
const std::vector<std::string> kGrid = Labels({"Eins", "Zwei", "Drei", "Vier", "Fuenf", "Sechs", "Sieben"});
// The first letters run from A to E, so that the scan codes of F9 and F10, read as letters, have
// an item to find.
const std::vector<std::string> kLetters = Labels({"Alpha", "Beta", "Charlie", "Delta", "Echo"});

// Queues the whole script before the menu runs. Bit 8 separates the two kinds: 148h becomes
// ExtendedKey(48h), while 0Dh goes in as a plain key.
void Script(platform::VirtualBackend& vb, const std::vector<int>& keys) {
  for (int k : keys) {
    if (k & kExt) vb.ExtendedKey(static_cast<uint8_t>(k & 0xFF));
    else vb.Key(static_cast<uint8_t>(k));
  }
}

// Stands for a set of labels with its column count and cell width; the switch in the test below
// resolves it.
enum Shape { kBarShape, kListShape, kGridShape, kLettersShape };

struct MenuCase {
  const char* name;
  Shape shape;
  // Passed to MenuSelect as it stands, so a row can start with flags in the high byte or an item
  // number out of range.
  uint16_t initial;
  std::vector<int> keys;
  // The item is in the low byte and the flags are above it: 100h for left or up, 200h for right or
  // down, 8000h for help. 103h is item 3 left by Left or Up.
  uint16_t want;
};

// The row as ctest lists it.
void PrintTo(const MenuCase& c, std::ostream* os) {
  *os << c.name;
}

// UiTest is already a test fixture, so WithParamInterface adds just the parameter; TestWithParam
// would bring in a second testing::Test base.
class MenuNavigationTest : public UiTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(MenuNavigationTest, Result) {
  const MenuCase& c = GetParam();
  const std::vector<std::string>* labels = nullptr;
  int columns = 1, width = 22;
  switch (c.shape) {
    case kBarShape: labels = &kBar; columns = 7; width = 11; break;
    case kListShape: labels = &kList; columns = 1; width = 22; break;
    case kGridShape: labels = &kGrid; columns = 3; width = 10; break;
    case kLettersShape: labels = &kLetters; columns = 1; width = 10; break;
  }
  Script(vb, c.keys);
  uint16_t selection = c.initial;
  // selection goes in as the item to highlight first and comes back as the result, so it must be
  // set before the call.
  ui::MenuSelect(1, 1, width, columns, *labels, static_cast<int>(labels->size()), selection, kNormal, kSelected);
  EXPECT_EQ(selection, c.want) << std::hex << "got 0x" << selection << " want 0x" << c.want;
  // A finishing key ends the selection at once: nothing of the script may be left over.
  EXPECT_EQ(vb.KeysLeft(), 0u);
}

// For the Entry rows the low byte alone counts: 8205h starts at item 5 and 0102h at item 2. A low
// byte of 0, or one above the 7 items, starts at item 1. Rows with a key that finishes by itself
// have no kEnter; one added there would be left in the queue and fail the test.
INSTANTIATE_TEST_SUITE_P(
    Bar, MenuNavigationTest,
    ::testing::Values(
        MenuCase{"EscIgnored", kBarShape, 3, {kEsc, kEnter}, 3},
        MenuCase{"UpFlagsLeftUp", kBarShape, 3, {kUp}, 0x103},
        MenuCase{"DownFlagsRightDown", kBarShape, 3, {kDown}, 0x203},
        MenuCase{"LetterSelectsAndConfirms", kBarShape, 1, {'P'}, 2},
        MenuCase{"LowerCaseLetter", kBarShape, 1, {'t'}, 4},
        MenuCase{"LetterOfCurrentItemConfirms", kBarShape, 3, {'M'}, 3},
        MenuCase{"BlankFirstLabelsNotFound", kBarShape, 2, {'F', 'H', 'E', kEnter}, 2},
        MenuCase{"LeftMoves", kBarShape, 3, {kLeft, kEnter}, 2},
        MenuCase{"LeftAtFirstStays", kBarShape, 1, {kLeft, kEnter}, 1},
        MenuCase{"RightMoves", kBarShape, 3, {kRight, kEnter}, 4},
        MenuCase{"RightAtLastStays", kBarShape, 7, {kRight, kEnter}, 7},
        MenuCase{"HomeActsAsLeft", kBarShape, 3, {kHome, kEnter}, 2},
        MenuCase{"EndActsAsRight", kBarShape, 3, {kEnd, kEnter}, 4},
        MenuCase{"CtrlHomeActsAsUp", kBarShape, 5, {kCtrlHome}, 0x105},
        MenuCase{"CtrlEndActsAsDown", kBarShape, 5, {kCtrlEnd}, 0x205},
        MenuCase{"QuestionMarkFlagsHelp", kBarShape, 4, {'?'}, 0x8004},
        MenuCase{"F5ActsAsQuestionMark", kBarShape, 4, {kF5}, 0x8004},
        MenuCase{"SpaceWrapsToFirst", kBarShape, 7, {' ', kEnter}, 1},
        MenuCase{"EntryZeroHighlightsFirst", kBarShape, 0, {kEnter}, 1},
        MenuCase{"EntryFlagsStripped", kBarShape, 0x0102, {kEnter}, 2},
        MenuCase{"EntryAboveCountHighlightsFirst", kBarShape, 8, {kEnter}, 1},
        MenuCase{"EntryLowByteOnly", kBarShape, 0x8205, {kEnter}, 5}),
    CaseName());

// Home and End leave the list because their second codes are those of Left and Right. In
// HelpKeepsItem, Down goes from 3 to 4 first, so the result is 8000h + 4. SameLetterCycles goes 1,
// 2, 3 and back to 2, past the labels with another first letter.
INSTANTIATE_TEST_SUITE_P(
    List, MenuNavigationTest,
    ::testing::Values(
        MenuCase{"LeftFlags", kListShape, 2, {kLeft}, 0x102},
        MenuCase{"RightFlags", kListShape, 2, {kRight}, 0x202},
        MenuCase{"HomeFlagsLeft", kListShape, 3, {kHome}, 0x103},
        MenuCase{"EndFlagsRight", kListShape, 3, {kEnd}, 0x203},
        MenuCase{"EscGivesZero", kListShape, 3, {kEsc}, 0},
        MenuCase{"UpAtFirstStays", kListShape, 1, {kUp, kEnter}, 1},
        MenuCase{"DownAtLastStays", kListShape, 4, {kDown, kEnter}, 4},
        MenuCase{"UpAndDown", kListShape, 2, {kDown, kDown, kUp, kEnter}, 3},
        MenuCase{"SpaceAtLastGoesToFirst", kListShape, 4, {' ', kEnter}, 1},
        MenuCase{"PgDnToLast", kListShape, 1, {kPgDn, kEnter}, 4},
        MenuCase{"PgUpToFirst", kListShape, 3, {kPgUp, kEnter}, 1},
        MenuCase{"CtrlPgUpActsAsPgUp", kListShape, 3, {kCtrlPgUp, kEnter}, 1},
        MenuCase{"CtrlPgDnActsAsPgDn", kListShape, 2, {kCtrlPgDn, kEnter}, 4},
        MenuCase{"CtrlHomeActsAsUp", kListShape, 3, {kCtrlHome, kEnter}, 2},
        MenuCase{"CtrlEndActsAsDown", kListShape, 2, {kCtrlEnd, kEnter}, 3},
        MenuCase{"EditingKeysIgnored", kListShape, 2, {kIns, kDel, kCtrlLeft, kCtrlRight, 0x01, kEnter}, 2},
        MenuCase{"HelpKeepsItem", kListShape, 3, {kDown, '?'}, 0x8004},
        // Two labels with the same first letter: the next one after the current item, then the other.
        MenuCase{"SameLetterFirstPress", kListShape, 1, {0x99, kEnter}, 2},
        MenuCase{"SameLetterSecondPress", kListShape, 1, {0x99, 0x99, kEnter}, 3},
        MenuCase{"SameLetterCycles", kListShape, 1, {0x99, 0x99, 0x99, kEnter}, 2},
        // Case is folded for a-z only: a lower-case umlaut does not find the capital one.
        MenuCase{"UmlautCaseMatters", kListShape, 1, {0x94, kEnter}, 1},
        MenuCase{"LetterCaseFolded", kListShape, 1, {'e', kEnter}, 4},
        MenuCase{"NoMatchStays", kListShape, 2, {'x', kEnter}, 2}),
    CaseName());

// Grid of 7 in 3 columns: rows 3, columns 3, placed column by column:
//   1 4 7
//   2 5
//   3 6
INSTANTIATE_TEST_SUITE_P(
    Grid, MenuNavigationTest,
    ::testing::Values(
        MenuCase{"RightFrom1", kGridShape, 1, {kRight, kEnter}, 4},
        MenuCase{"RightFrom4", kGridShape, 4, {kRight, kEnter}, 7},
        MenuCase{"RightFrom5ToNextRow", kGridShape, 5, {kRight, kEnter}, 3},
        MenuCase{"RightFrom7ToNextRow", kGridShape, 7, {kRight, kEnter}, 2},
        MenuCase{"RightFrom6Stays", kGridShape, 6, {kRight, kEnter}, 6},
        MenuCase{"RightTwiceFrom3", kGridShape, 3, {kRight, kRight, kEnter}, 6},
        MenuCase{"LeftFrom4", kGridShape, 4, {kLeft, kEnter}, 1},
        MenuCase{"LeftFrom1Stays", kGridShape, 1, {kLeft, kEnter}, 1},
        MenuCase{"LeftFrom2ToPreviousRowEnd", kGridShape, 2, {kLeft, kEnter}, 7},
        MenuCase{"LeftFrom3SkipsMissingCell", kGridShape, 3, {kLeft, kEnter}, 5},
        MenuCase{"UpAtFirstStays", kGridShape, 1, {kUp, kEnter}, 1},
        MenuCase{"UpMovesOneItem", kGridShape, 4, {kUp, kEnter}, 3},
        MenuCase{"DownAtLastStays", kGridShape, 7, {kDown, kEnter}, 7},
        MenuCase{"EscGivesZero", kGridShape, 5, {kEsc}, 0},
        MenuCase{"LetterOnlyMoves", kGridShape, 1, {'S', kEnter}, 6},
        MenuCase{"LetterAgain", kGridShape, 1, {'S', 's', kEnter}, 7}),
    CaseName());

// kF9 reaches the menu as 00h, then 43h, which is 'C': the highlight moves to "Charlie", item 3. A
// letter does not finish a list, so kEnter has to follow; '?' from F5 finishes at once.
INSTANTIATE_TEST_SUITE_P(
    FunctionKeys, MenuNavigationTest,
    ::testing::Values(
        // F7..F10 come as 00h (ignored) and their scan codes 41h..44h, the letters "A".."D".
        MenuCase{"F9FindsC", kLettersShape, 1, {kF9, kEnter}, 3},
        MenuCase{"F10FindsD", kLettersShape, 1, {kF10, kEnter}, 4},
        MenuCase{"F5IsHelp", kLettersShape, 2, {kF5}, 0x8002}),
    CaseName());

using MenuSelectTest = UiTest;

TEST_F(MenuSelectTest, SingleItemMenusAcceptEsc) {
  const std::vector<std::string> one = Labels({"Nur"});
  // Asking for 7 columns with one item still gives a single cell, so both passes must accept Esc,
  // although a bar of several items ignores it.
  for (int columns : {1, 7}) {
    vb.Key(kEsc);
    uint16_t selection = 1;
    ui::MenuSelect(1, 1, 10, columns, one, 1, selection, kNormal, kSelected);
    EXPECT_EQ(selection, 0) << columns;
  }
}

TEST_F(MenuSelectTest, BarCellsAreCentredAndHighlighted) {
  vb.Key(kEnter);
  uint16_t selection = 3;
  ui::MenuSelect(1, 1, 11, 7, kBar, 7, selection, kNormal, kSelected);
  // Seven cells of 11 columns make 77. When the spare blanks are odd in number, the extra one goes
  // to the right: "Terminal" has 8 characters, so 1 blank comes before it and 2 after.
  EXPECT_EQ(RowText(1, 1, 77), "   File     Parameter   Manuell   Terminal   Optionen     Hilfe       Ende   ");
  // "Manuell" (7 characters) in an 11-column cell: 2 blanks, the label, 2 blanks, all highlighted.
  EXPECT_EQ(RowText(1, 23, 33), "  Manuell  ");
  // Item 3 starts at column 1 + 2 * 11 = 23 and ends at 33; the highlight covers its blanks too
  // and stops exactly at the neighbouring cells.
  for (int col = 1; col <= 77; ++col)
    EXPECT_EQ(platform::ScreenAttr(col, 1), (col >= 23 && col <= 33) ? kSelected : kNormal) << col;
}

TEST_F(MenuSelectTest, BarLeavesColumnsAfterItsCellsAlone) {
  const Screen before = Snapshot();
  vb.Key(kEnter);
  uint16_t selection = 1;
  ui::MenuSelect(1, 1, 11, 7, kBar, 7, selection, kNormal, kSelected);
  const Screen after = Snapshot();
  // A screen cell is a character byte followed by an attribute byte, so column 78 is at offset
  // 154. Here the character bytes are compared.
  for (int col = 78; col <= 80; ++col) EXPECT_EQ(after[(col - 1) * 2], before[(col - 1) * 2]) << col;
  // A row takes 80 * 2 = 160 bytes, so this covers row 2 to the end, attributes included. ASSERT
  // stops at the first difference instead of reporting thousands of cells.
  for (size_t off = 160; off < after.size(); ++off) ASSERT_EQ(after[off], before[off]) << off;
}

TEST_F(MenuSelectTest, HighlightFollowsTheSelection) {
  // The highlight goes 1, 2, 3, 2. Cells start at columns 1, 12 and 23, so the checks show that
  // both items left behind got the normal attribute back.
  Script(vb, {kRight, kRight, kLeft, kEnter});
  uint16_t selection = 1;
  ui::MenuSelect(1, 1, 11, 7, kBar, 7, selection, kNormal, kSelected);
  EXPECT_EQ(selection, 2);
  EXPECT_EQ(platform::ScreenAttr(1, 1), kNormal);
  EXPECT_EQ(platform::ScreenAttr(12, 1), kSelected);
  EXPECT_EQ(platform::ScreenAttr(23, 1), kNormal);
}

TEST_F(MenuSelectTest, LetterInBarShowsTheChosenItemHighlighted) {
  // No Enter follows: in a bar the letter finishes, yet the highlight must have moved before the
  // return. Item 5 starts at column 1 + 4 * 11 = 45.
  vb.Key('O');
  uint16_t selection = 1;
  ui::MenuSelect(1, 1, 11, 7, kBar, 7, selection, kNormal, kSelected);
  EXPECT_EQ(selection, 5);
  EXPECT_EQ(platform::ScreenAttr(1, 1), kNormal);
  EXPECT_EQ(platform::ScreenAttr(45, 1), kSelected);
}

TEST_F(MenuSelectTest, EscLeavesTheHighlightWhereItWas) {
  vb.Key(kEsc);
  uint16_t selection = 3;
  ui::MenuSelect(1, 1, 22, 1, kList, 4, selection, kNormal, kSelected);
  // The result is 0 but item 3 stays highlighted on the screen; a caller cannot read the result
  // from the display or the other way round.
  EXPECT_EQ(selection, 0);
  EXPECT_EQ(platform::ScreenAttr(1, 3), kSelected);
  EXPECT_EQ(platform::ScreenAttr(1, 1), kNormal);
}

TEST_F(MenuSelectTest, ListLabelsWrittenAloneInsideTheWindow) {
  // The frame takes the outermost cells, and the menu counts its columns and rows inside it. The
  // window colour 33h differs from both menu colours, which makes unpainted cells visible.
  ui::OpenWindow(10, 5, 40, 10, 0x33, 0x31, ui::SingleFrame(), "");
  vb.Key(kEnter);
  uint16_t selection = 2;
  ui::MenuSelect(2, 1, 22, 1, kList, 4, selection, kNormal, kSelected);
  // Inner region starts at column 11, row 6; first column 2 is screen column 12.
  EXPECT_EQ(RowText(6, 11, 18), " Neu    ");
  // The umlaut is one CP437 byte and so one cell: the label has 11 characters and fills columns 12
  // to 22.
  EXPECT_EQ(RowText(7, 12, 22), "Öffnen file"_cp);
  EXPECT_EQ(RowText(8, 12, 31), "Öffnen Programm VEXA"_cp);
  EXPECT_EQ(RowText(9, 12, 15), "Ende");
  EXPECT_EQ(platform::ScreenAttr(12, 7), kSelected);
  EXPECT_EQ(platform::ScreenAttr(22, 7), kSelected);
  EXPECT_EQ(platform::ScreenAttr(23, 7), 0x33);  // no padding after the label
  EXPECT_EQ(platform::ScreenAttr(12, 6), kNormal);
  // Column 11 lies before the menu's first column, so it must keep the window's colour.
  EXPECT_EQ(platform::ScreenAttr(11, 6), 0x33);
}

TEST_F(MenuSelectTest, GridPlacesItemsColumnByColumn) {
  // With an empty frame the inner region is the full screen, so menu and screen coordinates agree.
  ui::OpenWindow(1, 1, 80, 25, 0x07, 0, "", "");
  vb.Key(kEnter);
  uint16_t selection = 1;
  ui::MenuSelect(1, 1, 10, 3, kGrid, 7, selection, kNormal, kSelected);
  // Three rows per column put items 1, 4 and 7 in the first row, at columns 1, 11 and 21. A
  // row-wise order would show "Zwei" second.
  EXPECT_EQ(RowText(1, 1, 27), "Eins      Vier      Sieben ");
  EXPECT_EQ(RowText(2, 1, 15), "Zwei      Fuenf");
  EXPECT_EQ(RowText(3, 1, 15), "Drei      Sechs");
}

TEST_F(MenuSelectTest, LongLabelCutAfterWidthPlusOne) {
  const std::vector<std::string> labels = Labels({"ABCDEFGH", "XY"});
  ui::OpenWindow(1, 1, 80, 25, 0x07, 0, "", "");
  vb.Key(kEnter);
  uint16_t selection = 1;
  ui::MenuSelect(1, 1, 3, 1, labels, 2, selection, kNormal, kSelected);
  // With width 3, four characters are written and the fifth is dropped; callers that place
  // something beside a list have to allow for the extra column.
  EXPECT_EQ(RowText(1, 1, 4), "ABCD");
  EXPECT_EQ(RowText(1, 5, 5), " ");
}

TEST_F(MenuSelectTest, AttributeAndCursorShapeRestored) {
  ui::HideCursor();
  // A value the menu itself does not use, so finding it again afterwards proves that it was saved
  // and put back.
  console::SetTextAttr(0x4E);
  vb.Key(kEnter);
  uint16_t selection = 1;
  ui::MenuSelect(1, 1, 22, 1, kList, 4, selection, kNormal, kSelected);
  EXPECT_EQ(console::TextAttr(), 0x4E);
  // Visible again with the start-up shape even though the cursor was hidden before.
  EXPECT_EQ(vb.CursorShape(), ui::StartCursorShape());
}

TEST_F(MenuSelectTest, CursorOffWhileSelecting) {
  uint16_t seen = 0;
  // Runs when the script is empty, which is while the menu waits for a key. It notes the cursor
  // shape at that moment and queues Enter, without which the selection could not end. If it never
  // ran, seen would stay 0 and the check would fail.
  vb.OnKeysExhausted = [&] {
    seen = vb.CursorShape();
    vb.Key(kEnter);
  };
  uint16_t selection = 1;
  ui::MenuSelect(1, 1, 22, 1, kList, 4, selection, kNormal, kSelected);
  EXPECT_EQ(seen, 0x2000);
}

TEST_F(MenuSelectTest, ShortLabelTableOffersOnlyItsLabels) {
  const std::vector<std::string> two = Labels({"Ja", "Nein"});
  Script(vb, {kPgDn, kEnter});
  uint16_t selection = 1;
  // The count says 5 but the table has 2 labels. PgDn goes to the last item offered, so a result
  // of 2 shows that the smaller number limits the menu.
  ui::MenuSelect(1, 1, 10, 1, two, 5, selection, kNormal, kSelected);
  EXPECT_EQ(selection, 2);
}

}  // namespace
}  // namespace ui_test
