// The program editor without a drive: cursor movement, editing keys, line operations, layout.
#include "program_fixture.h"

namespace program_test {
namespace {

using program::LineText;

class EditorTest : public ProgramTest {
 protected:
  // Runs the editor on the current buffer with the keys scripted so far, then Alt+E, "n".
  void Run() {
    Leave();
    program::EditProgram(h.link, cat, ps, menu, help);
  }
};

TEST_F(EditorTest, OpensWithItsWindowsAndTheProgram) {
  SetProgram({"#p41=100", "#L1"});
  Snap();
  Run();
  const Snapshot& s = Shot(0);
  EXPECT_EQ(s.Window(1), " 1:#p41=100                ");
  EXPECT_EQ(s.Window(2), " 2:#L1                     ");
  EXPECT_EQ(s.Window(20), "20:                        ");
  EXPECT_EQ(s.rows[25].substr(0, 8), "1:1     ");
  EXPECT_EQ(s.rows[25].substr(8, 27), "alt+e=Ende  alt+s=Speichern");
  EXPECT_NE(s.rows[5].find("Ausführen"_cp), std::string::npos);
  EXPECT_NE(s.rows[12].find("   STOP"), std::string::npos);
  EXPECT_NE(s.rows[22].find("kein Antrieb"), std::string::npos);
  EXPECT_NE(s.rows[23].find("  vorhanden"), std::string::npos);
  EXPECT_EQ(s.rows[4].substr(65, 8), "Out1:Aus");
  EXPECT_NE(s.rows[17].find("I1 I2 I3 I4 I5 I6 I7 I8"), std::string::npos);
  EXPECT_NE(s.rows[18].find(" 0  0  0  0  0  0  0  0"), std::string::npos);
  // Current line white, the cursor cell blue, a blank at the cursor drawn as "_".
  EXPECT_EQ(s.Attr(6, 3), 0x3F) << "line 1, column 2 is white";
  EXPECT_EQ(s.Attr(5, 3), 0x31) << "cursor on column 1";
  EXPECT_EQ(s.Attr(5, 4), 0x30) << "line 2 black";
  // Every window is closed again.
  EXPECT_EQ(ui::TopLevel(), 0);
}

TEST_F(EditorTest, CursorMarkShowsUnderscoreOnBlank) {
  SetProgram({"#a"});
  Ext(kRight, 2);
  Snap();
  Run();
  EXPECT_EQ(Shot(0).Window(1).substr(0, 6), " 1:#a_");
  EXPECT_EQ(Shot(0).rows[25].substr(0, 3), "1:3");
}

// Where the cursor ends for key sequences from a given line (1 = top of an empty program).
struct MoveCase {
  const char* name;
  int startLine;  // reached with Down from line 1
  std::vector<uint8_t> scans;
  int line, row, top;
};

// The row as ctest lists it.
void PrintTo(const MoveCase& c, std::ostream* os) {
  *os << c.name;
}

class EditorMoveTest : public EditorTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(EditorMoveTest, EndsOnLineRowAndTop) {
  const MoveCase& c = GetParam();
  for (int i = 1; i < c.startLine; ++i) Ext(kDown);
  for (uint8_t scan : c.scans) Ext(scan);
  Snap();
  Run();
  const Snapshot& s = Shot(0);
  EXPECT_EQ(s.L, c.line);
  EXPECT_EQ(s.R, c.row);
  EXPECT_EQ(s.T, c.top);
  // The window shows the lines from the top, and the current line in its row.
  char first[4];
  std::snprintf(first, sizeof first, "%2d:", c.top);
  EXPECT_EQ(s.Window(1).substr(0, 3), first);
  char current[4];
  std::snprintf(current, sizeof current, "%2d:", c.line);
  EXPECT_EQ(s.Window(c.row).substr(0, 3), current);
  EXPECT_EQ(s.Attr(3, c.row + 2), 0x3F) << s.rows[c.row + 2];
}

INSTANTIATE_TEST_SUITE_P(
    Keys, EditorMoveTest,
    ::testing::Values(
        MoveCase{"UpOnLine1", 1, {kUp}, 1, 1, 1},
        MoveCase{"PgUpFrom15", 15, {kPgUp}, 1, 1, 1},
        MoveCase{"PgDnFrom1", 1, {kPgDn}, 21, 20, 2},
        MoveCase{"PgDnFrom90", 90, {kPgDn}, 99, 20, 80},
        MoveCase{"DownOn99", 99, {kDown}, 99, 20, 80},
        MoveCase{"DownScrollsAtRow20", 20, {kDown}, 21, 20, 2},
        MoveCase{"UpScrollsAtRow1", 30, {kPgUp, kDown, kDown, kUp, kUp, kUp}, 9, 1, 9},
        MoveCase{"PgUpThenPgDn", 50, {kPgUp, kPgDn}, 50, 20, 31}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(EditorTest, TwentyFiveCharactersLeaveTheLastInColumn24) {
  Type("abcdefghijklmnopqrstuvwxy");
  Snap();
  Run();
  EXPECT_EQ(Columns(1), "abcdefghijklmnopqrstuvwy");
  EXPECT_EQ(Shot(0).C, 24);
  EXPECT_EQ(Shot(0).rows[25].substr(0, 4), "1:24");
}

TEST_F(EditorTest, EnterGoesToColumn1OfTheNextLineAndStaysOn99) {
  Type("ab\r");
  Snap();
  for (int i = 2; i < 99; ++i) Ext(kDown);
  Type("x\r");
  Snap();
  Run();
  EXPECT_EQ(Shot(0).L, 2);
  EXPECT_EQ(Shot(0).C, 1);
  EXPECT_EQ(Shot(1).L, 99);
  EXPECT_EQ(Shot(1).C, 1);
  EXPECT_EQ(Shot(1).T, 80);
  EXPECT_EQ(Columns(99).substr(0, 1), "x");
}

TEST_F(EditorTest, RefusedCharactersChangeNothing) {
  Type("+/<>");
  Type("\x84\x94\x81\xE1");  // ä ö ü ß in CP437
  Type("_\"");
  Type("a!#*,-.:;=?Z 9");
  Run();
  EXPECT_EQ(Columns(1), Padded("a!#*,-.:;=?Z 9"));
}

struct EditCase {
  const char* name;
  const char* before;  // line 1
  int column;          // cursor column when the key comes
  std::vector<uint8_t> keys;  // plain codes; 0x100 + scan for extended keys
  const char* after;
  int columnAfter;
};

// The row as ctest lists it.
void PrintTo(const EditCase& c, std::ostream* os) {
  *os << c.name;
}

class EditorEditTest : public EditorTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditorEditTest, ChangesLineAndColumn) {
  const EditCase& c = GetParam();
  SetProgram({c.before});
  Ext(kRight, c.column - 1);
  for (uint8_t k : c.keys) {
    if (k >= 0x80) Ext(static_cast<uint8_t>(k - 0x80));
    else Type(std::string(1, static_cast<char>(k)));
  }
  Snap();
  Run();
  EXPECT_EQ(Columns(1), Padded(c.after));
  EXPECT_EQ(Shot(0).C, c.columnAfter);
  EXPECT_EQ(Shot(0).Window(1).substr(3, 24), Columns(1).substr(0, c.columnAfter - 1) +
                                                  (Columns(1)[c.columnAfter - 1] == ' ' ? '_' : Columns(1)[c.columnAfter - 1]) +
                                                  Columns(1).substr(c.columnAfter));
}

constexpr uint8_t X(uint8_t scan) { return static_cast<uint8_t>(0x80 + scan); }

INSTANTIATE_TEST_SUITE_P(
    Keys, EditorEditTest,
    ::testing::Values(
        EditCase{"BackspaceInColumn1", "#abc", 1, {kBackspace}, "#abc", 1},
        EditCase{"BackspaceInColumn5", "#abcdef", 5, {kBackspace}, "#abdef", 4},
        EditCase{"InsInColumn24", "abcdefghijklmnopqrstuvwx", 24, {X(kIns)}, "abcdefghijklmnopqrstuvw", 24},
        EditCase{"InsInColumn2", "#abc", 2, {X(kIns)}, "# abc", 2},
        EditCase{"InsPushesColumn24Out", "abcdefghijklmnopqrstuvwx", 1, {X(kIns)}, " abcdefghijklmnopqrstuvw", 1},
        EditCase{"OverwriteInMiddle", "#abc", 2, {'x'}, "#xbc", 3},
        EditCase{"LeftStopsAtColumn1", "#a", 1, {X(kLeft)}, "#a", 1},
        EditCase{"RightStopsAtColumn24", "#a", 24, {X(kRight)}, "#a", 24},
        EditCase{"HomeGoesToColumn1", "#abc", 4, {X(kHome)}, "#abc", 1},
        EditCase{"EscDoesNothing", "#abc", 3, {kEsc}, "#abc", 3}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(EditorTest, InsertLineRefusedWhenLine99IsUsed) {
  SetProgram({"#a", "#b"});
  SetLine(99, "       x");
  Type(std::string(1, kCtrlY));
  Snap();  // the refusal window waits for a key: Alt+H closes it
  Snap();
  Run();
  EXPECT_EQ(Columns(1), Padded("#a"));
  EXPECT_EQ(Columns(2), Padded("#b"));
  EXPECT_EQ(Columns(99), Padded("       x"));
  // The key that closed the window was taken by it, not by the editor.
  ASSERT_EQ(shots.size(), 1u);
}

TEST_F(EditorTest, InsertLineRefusalIsShown) {
  SetLine(99, "x");
  Type(std::string(1, kCtrlY));
  At(1000, [this] {
    EXPECT_TRUE(h.ScreenHas(" geht nicht"));
    EXPECT_TRUE(h.ScreenHas("     ok"));
  });
  h.vb.KeyDelay(2000);
  Type("q");  // closes the window
  Run();
  EXPECT_EQ(Columns(1), Padded(""));
}

TEST_F(EditorTest, InsertLineMovesTheRestDown) {
  for (int line = 1; line <= 98; ++line) SetLine(line, "#l" + std::to_string(line));
  Ext(kDown);
  Ext(kRight, 2);
  Type(std::string(1, kCtrlY));
  Snap();
  Run();
  EXPECT_EQ(Columns(1), Padded("#l1"));
  EXPECT_EQ(Columns(2), Padded(""));
  EXPECT_EQ(Columns(3), Padded("#l2"));
  EXPECT_EQ(Columns(99), Padded("#l98"));
  EXPECT_EQ(Shot(0).C, 3) << "Ctrl+Y keeps the column";
  EXPECT_EQ(Shot(0).Window(3), " 3:" + Padded("#l2"));
}

TEST_F(EditorTest, DeleteLineOn99BlanksItAndGoesToColumn1) {
  SetLine(98, "#a");
  SetLine(99, "#b");
  Ext(kPgDn, 5);
  Ext(kRight, 3);
  Type(std::string(1, kCtrlD));
  Snap();
  Run();
  EXPECT_EQ(Columns(98), Padded("#a"));
  EXPECT_EQ(Columns(99), Padded(""));
  EXPECT_EQ(Shot(0).L, 99);
  EXPECT_EQ(Shot(0).C, 1);
}

TEST_F(EditorTest, DeleteLinePullsTheRestUp) {
  SetProgram({"#a", "#b", "#c"});
  SetLine(99, "#z");
  Type(std::string(1, kCtrlD));
  Snap();
  Run();
  EXPECT_EQ(Columns(1), Padded("#b"));
  EXPECT_EQ(Columns(2), Padded("#c"));
  EXPECT_EQ(Columns(98), Padded("#z"));
  EXPECT_EQ(Columns(99), Padded(""));
  EXPECT_EQ(Shot(0).Window(1).substr(0, 6), " 1:#b ");
  EXPECT_EQ(Shot(0).Attr(5, 3), 0x31) << "the cursor mark on column 1";
}

TEST_F(EditorTest, NextCharacterAfterStartSelectionGoesUnderTheCursorMark) {
  SetProgram({"#abc"});
  Ext(kRight, 2);
  Ext(kAltB);
  Type(std::string(1, kEsc));  // leaves the start selection
  Type("x");
  Run();
  EXPECT_EQ(Columns(1), Padded("#axc"));
  EXPECT_EQ(menu.MenuChoice, 0);
}

TEST_F(EditorTest, StartSelectionListsItsItemsInsideItsFrame) {
  Ext(kAltB);
  At(500, [this] {
    EXPECT_EQ(h.Row(2).substr(33, 12), "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF");
    EXPECT_EQ(h.Row(3).substr(34, 10), "Starten   ");
    EXPECT_EQ(h.Row(7).substr(34, 10), "Antriebs  ");
    EXPECT_EQ(h.Row(4).substr(34, 10), "Zeile     ");
    EXPECT_EQ(h.Row(7).substr(34, 8), "Antriebs");
    EXPECT_EQ(h.Row(8).substr(33, 1), "\xC0");
  });
  h.vb.KeyDelay(1000);
  Type(std::string(1, kEsc));
  Run();
}

TEST_F(EditorTest, StartSelectionStartWaitsAndAsks) {
  Ext(kAltB);
  Type("\r");  // "Starten"
  At(1000, [this] { EXPECT_TRUE(h.ScreenHas("  Bitte")); });
  At(4500, [this] { EXPECT_TRUE(h.ScreenHas("Start(J/N)")) << h.Dump(); });
  h.vb.KeyDelay(5000);
  Type("j");          // any key closes the question
  Type(std::string(1, kEsc));
  Type("x");
  Run();
  EXPECT_EQ(Columns(1), Padded("x"));
  EXPECT_GE(Elapsed(), 4000);
}

// The editor shows its cursor by colour alone; the hardware cursor is hidden in it, also when
// a menu has just switched it on, and shown only while a file name is typed.
TEST_F(EditorTest, HardwareCursorIsHiddenExceptInTheNameEntry) {
  auto visible = [] { return platform::Current().CursorShape() == ui::StartCursorShape(); };
  ui::CursorOn();  // as the File pull-down leaves it
  std::vector<std::pair<std::string, bool>> seen;
  At(500, [&] { seen.push_back({"editing", visible()}); });
  h.vb.KeyDelay(1000);
  Ext(kAltS);
  At(1500, [&] { seen.push_back({"typing a name", visible()}); });
  h.vb.KeyDelay(1000);
  Type(std::string(1, kEsc));
  At(2500, [&] { seen.push_back({"after the save dialog", visible()}); });
  h.vb.KeyDelay(1000);
  Type(std::string(1, kCtrlA));  // ignored without a drive
  Ext(kAltB);
  Type(std::string(1, kEsc));
  At(3500, [&] { seen.push_back({"after the start selection", visible()}); });
  h.vb.KeyDelay(1000);
  Run();
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, bool>>{{"editing", false},
                                                              {"typing a name", true},
                                                              {"after the save dialog", false},
                                                              {"after the start selection", false}}));
}

// A help viewer that hides the cursor (its notice for a missing file) keeps the shape that the
// next name entry shows.
TEST_F(EditorTest, NameEntryAfterTheHelpShowsTheCursor) {
  help = [] { ui::HideCursor(); };
  Ext(kAltH);
  Ext(kAltS);
  bool shown = false;
  At(1000, [&] { shown = platform::Current().CursorShape() == ui::StartCursorShape(); });
  h.vb.KeyDelay(1500);
  Type(std::string(1, kEsc));
  Run();
  EXPECT_TRUE(shown);
}

TEST_F(EditorTest, KeysThatNeedADriveAreIgnoredWithoutOne) {
  SetProgram({"#p41=100"});
  Ext(kF1);
  Ext(kF2);
  Ext(kF3);
  Ext(kF4);
  Ext(kF5);
  Ext(kF6);
  Type(std::string(1, kCtrlA));
  Snap();
  Run();
  EXPECT_TRUE(h.line.Received().empty());
  EXPECT_EQ(Shot(0).L, 1);
  EXPECT_EQ(h.link.ProgramRunning, 0);
}

TEST_F(EditorTest, IdleEditorWaitsInsteadOfSpinning) {
  h.vb.KeyDelay(10000);
  Snap();
  Run();
  // Ten seconds without a key: the passes waited for keys rather than polling them.
  EXPECT_LT(h.vb.BusyWaitGuard(), 50);
  EXPECT_LT(h.vb.PresentCount(), 10000 / 50 * 2 + 50);
}

TEST_F(EditorTest, CursorMarkIsDrawnBeforeTheEditorWaitsAgain) {
  h.vb.KeyDelay(1000);
  h.vb.Key('a');
  std::string cell;
  uint8_t attr = 0;
  // While the idle editor waits for the next key, the screen shows the mark on column 2.
  At(1020, [&] {
    cell = platform::ScreenRow(3).substr(5, 1);
    attr = platform::ScreenAttr(6, 3);
  });
  h.vb.KeyDelay(500);
  Run();
  EXPECT_EQ(cell, "_");
  EXPECT_EQ(attr, 0x31);
}

struct LineTextCase {
  const char* columns;
  const char* text;
};

// The row as ctest lists it.
void PrintTo(const LineTextCase& c, std::ostream* os) {
  *os << '"' << c.columns << '"';
}

class LineTextTest : public ::testing::TestWithParam<LineTextCase> {};

TEST_P(LineTextTest, CutsAtTheFirstDoubleBlank) {
  program::ProgramState ps;  // every cell blank
  const char* columns = GetParam().columns;
  std::memcpy(&ps.ProgramBuffer[7][1], columns, std::strlen(columns));
  EXPECT_EQ(LineText(ps, 7), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LineTextTest,
    ::testing::Values(LineTextCase{"", ""}, LineTextCase{"#p41=100", "#p41=100"},
                      LineTextCase{"#p41=100  comment", "#p41=100"},
                      LineTextCase{"#IF IN1", "#IF IN1"},
                      LineTextCase{" #a", " #a"}, LineTextCase{"  #a", ""},
                      LineTextCase{"abcdefghijklmnopqrstuvwx", "abcdefghijklmnopqrstuvwx"},
                      LineTextCase{"abcdefghijklmnopqrstuvw", "abcdefghijklmnopqrstuvw"},
                      LineTextCase{"abcdefghijklmnopqrstuv x", "abcdefghijklmnopqrstuv x"},
                      // Columns after 24 (a long listed line) are never part of the text.
                      LineTextCase{"abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrstuvwx"}));

TEST(LineTextRange, OutsideTheProgramIsEmpty) {
  program::ProgramState ps;
  EXPECT_EQ(LineText(ps, 0), "");
  EXPECT_EQ(LineText(ps, 100), "");
}

}  // namespace
}  // namespace program_test
