// Keys typed ahead in the program editor on-line (the simulated drive at 9600 baud): a paste or
// fast typing reaches the editor as a burst while a pass is busy with its queries, and every
// character is entered, in order. Only the repeats of a held cursor key are dropped.
#include "program_fixture.h"

namespace program_test {
namespace {

using Lines = std::vector<std::string>;

// An extended key inside a key string: 00h and the scan code.
std::string X(uint8_t scan) { return std::string(1, '\0') + static_cast<char>(scan); }

struct TypeAheadCase {
  const char* name;
  const char* line1;  // line 1 before the keys
  int column;         // cursor column when the burst comes (reached with Right)
  std::string keys;   // all waiting at once
  Lines lines;        // lines 1.. afterwards
  int L, C;           // the cursor afterwards
  Lines sent;         // commands the drive received (queries left out)
};

void PrintTo(const TypeAheadCase& c, std::ostream* os) { *os << c.name; }

class TypeAheadTest : public ProgramTest, public ::testing::WithParamInterface<TypeAheadCase> {
 protected:
  TypeAheadTest() { GoOnline(); }
};

TEST_P(TypeAheadTest, EveryKeyIsEnteredInOrder) {
  const TypeAheadCase& c = GetParam();
  SetProgram({c.line1});
  Ext(kRight, c.column - 1);
  // The burst arrives while the editor is in the middle of a pass (its inputs query takes some
  // 20 ms at 9600 baud): every key of it waits before the editor looks for the first.
  h.vb.KeyDelay(300);
  h.vb.Keys(c.keys);
  h.vb.KeyDelay(2000);
  Snap();
  Leave();
  program::EditProgram(h.link, cat, ps, menu, help);

  for (size_t i = 0; i < c.lines.size(); ++i)
    EXPECT_EQ(Columns(static_cast<int>(i) + 1), Padded(c.lines[i])) << "line " << i + 1;
  const Snapshot& s = Shot(0);
  EXPECT_EQ(s.L, c.L);
  EXPECT_EQ(s.C, c.C);
  EXPECT_EQ(s.rows[25].substr(0, 8), (std::to_string(c.L) + ":" + std::to_string(c.C)).append(8, ' ').substr(0, 8));
  // The window shows what the buffer holds, the current line alone in white.
  for (int line = 1; line <= static_cast<int>(c.lines.size()); ++line) {
    EXPECT_EQ(s.Window(line).substr(3, 24).substr(0, c.lines[line - 1].size()), c.lines[line - 1])
        << "row " << line;
    EXPECT_EQ(s.Attr(3, line + 2), line == c.L ? 0x3F : 0x30) << "row " << line;
  }
  EXPECT_EQ(Sent(), c.sent);
}

INSTANTIATE_TEST_SUITE_P(
    Bursts, TypeAheadTest,
    ::testing::Values(
        TypeAheadCase{"PastedLine", "", 1, "#p47=500", {"#p47=500"}, 1, 9, {}},
        TypeAheadCase{"PastedLinesWithEnter", "", 1, "#p41=100\r#p42=7\r#e", {"#p41=100", "#p42=7", "#e"}, 3, 3, {}},
        TypeAheadCase{"BackspaceInsideTheBurst", "", 1, "#p47=5001\b0", {"#p47=5000"}, 1, 10, {}},
        TypeAheadCase{"OverwritesFromTheCursor", "#p41=100", 6, "25", {"#p41=250"}, 1, 8, {}},
        // F1 ends the burst's pass: the line goes out, the keys behind it follow on line 2.
        TypeAheadCase{"FunctionKeyInsideTheBurst", "", 1, "#p41=5" + X(kF1) + "#p42=6",
                      {"#p41=5", "#p42=6"}, 2, 7, {"#p41=5"}},
        // A held arrow: its repeats are dropped, the character behind them is kept.
        TypeAheadCase{"HeldRightThenACharacter", "#abc", 1, X(kRight) + X(kRight) + X(kRight) + "x",
                      {"#xbc"}, 1, 3, {}},
        TypeAheadCase{"CharactersAroundAnArrow", "", 1, "ab" + X(kLeft) + "c", {"ac"}, 1, 3, {}},
        TypeAheadCase{"AnotherArrowAfterTheRepeats", "#abc", 3, X(kRight) + X(kRight) + X(kLeft),
                      {"#abc"}, 1, 3, {}},
        TypeAheadCase{"HeldDownThenACharacter", "", 1, X(kDown) + X(kDown) + X(kDown) + "z",
                      {"", "z"}, 2, 2, {}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace program_test
