// Cell array to Windows console cells, and the rows a redraw writes.
#include "platform/windows/console_cells.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/screen.h"

namespace {

using winconsole::CellFor;
using winconsole::ChangedRows;
using winconsole::RowCells;
using winconsole::RowSpan;

TEST(ConsoleCells, GlyphAndAttribute) {
  struct Row {
    const char* what;
    uint8_t ch, attr;
    char16_t glyph;
    uint16_t attributes;
  };
  const Row rows[] = {
      {"letter, light grey on black", 'A', 0x07, u'A', 0x07},
      {"00h is a blank", 0x00, 0x07, u' ', 0x07},
      {"01h is the smiley", 0x01, 0x07, u'\u263A', 0x07},
      {"10h is the right-pointing triangle", 0x10, 0x07, u'\u25BA', 0x07},
      {"1Ah is the arrow, not an end of file", 0x1A, 0x07, u'\u2192', 0x07},
      {"7Fh is the house", 0x7F, 0x07, u'\u2302', 0x07},
      {"umlaut", 0x84, 0x07, u'\u00E4', 0x07},
      {"sharp s", 0xE1, 0x07, u'\u00DF', 0x07},
      {"double frame corner, bright white on blue", 0xC9, 0x1F, u'\u2554', 0x1F},
      {"full block, yellow on red", 0xDB, 0x4E, u'\u2588', 0x4E},
      {"FFh is a no-break space", 0xFF, 0x07, u'\u00A0', 0x07},
      // Bit 7 is blink, not a bright background: black on light grey stays that.
      {"blinking text keeps a dark background", 'X', 0xF0, u'X', 0x70},
      {"blinking bright red on black", '!', 0x8C, u'!', 0x0C},
  };
  for (const Row& r : rows) {
    // Bits 0 to 6 of the attribute pass through and bit 7 is dropped: F0h gives 70h, and 8Ch gives
    // 0Ch.
    winconsole::ConsoleCell c = CellFor(r.ch, r.attr);
    EXPECT_EQ(static_cast<unsigned>(c.ch), static_cast<unsigned>(r.glyph)) << r.what;
    EXPECT_EQ(c.attributes, r.attributes) << r.what;
  }
}

TEST(ConsoleCells, EveryByteIsItsTerminalGlyph) {
  // The same glyphs as on Linux, each in one UTF-16 unit.
  for (int b = 0; b < 256; ++b) {
    char32_t expected = cp437::ToUnicode(static_cast<uint8_t>(b));
    // A code point from 10000h up would need a surrogate pair, which the single 16-bit unit of a
    // cell cannot hold.
    ASSERT_LT(static_cast<uint32_t>(expected), 0x10000u) << "byte " << b;
    EXPECT_EQ(static_cast<uint32_t>(CellFor(static_cast<uint8_t>(b), 0x07).ch), static_cast<uint32_t>(expected))
        << "byte " << b;
  }
}

// Two equal screens of light grey blanks, one standing for what the console shows and one for what
// it should show. Tests alter only the second, so the differences are exactly the calls to Change.
struct Screens {
  std::array<uint8_t, platform::kScreenBytes> shown{};
  std::array<uint8_t, platform::kScreenBytes> now{};
  Screens() {
    for (size_t i = 0; i < shown.size(); i += 2) shown[i] = ' ', shown[i + 1] = 0x07;
    now = shown;
  }
  // Row and column count from 0 here. Flipping the lowest bit guarantees a different value, 20h to
  // 21h or 07h to 06h, but a second call for the same byte would undo the first. The bottom-right
  // cell (24, 79) has its character at offset 3998 and its attribute at 3999.
  void Change(int row, int column, bool attribute = false) {
    now[static_cast<size_t>((row * platform::kColumns + column) * 2 + (attribute ? 1 : 0))] ^= 0x01;
  }
};

// Runs are compared as text, so a failure shows them readably: first row 3 with 2 rows becomes
// "[3+2]".
std::string Spans(const std::vector<RowSpan>& v) {
  std::string out;
  for (const RowSpan& s : v) out += "[" + std::to_string(s.first) + "+" + std::to_string(s.count) + "]";
  return out;
}

TEST(ConsoleCells, OnlyChangedRowsAreWritten) {
  struct Change {
    int row, column;
    bool attribute;
  };
  struct Row {
    const char* what;
    std::vector<Change> changes;
    std::vector<RowSpan> expected;
  };
  // Expected runs are first row and row count. Changes in rows 3, 4, 10 and 24 give {3, 2}, {10,
  // 1} and {24, 1}: adjacent rows merge, a gap starts a new run, and one changed cell is enough to
  // write its whole row.
  const Row rows[] = {
      {"nothing changed: nothing written", {}, {}},
      {"one character in the top row", {{0, 5, false}}, {{0, 1}}},
      {"only an attribute", {{7, 0, true}}, {{7, 1}}},
      {"the bottom-right cell", {{24, 79, false}}, {{24, 1}}},
      {"neighbouring rows are one write", {{3, 0, false}, {4, 79, false}, {5, 40, true}}, {{3, 3}}},
      {"separate runs", {{3, 0, false}, {4, 0, false}, {10, 1, false}, {24, 0, false}}, {{3, 2}, {10, 1}, {24, 1}}},
      {"several cells of one row", {{12, 0, false}, {12, 79, false}}, {{12, 1}}},
  };
  for (const Row& r : rows) {
    Screens s;
    for (const Change& c : r.changes) s.Change(c.row, c.column, c.attribute);
    EXPECT_EQ(Spans(ChangedRows(s.shown.data(), s.now.data())), Spans(r.expected)) << r.what;
  }
}

TEST(ConsoleCells, UnknownConsoleGetsEveryRow) {
  Screens s;
  // A null pointer stands for unknown console contents; with nothing to compare against, all rows
  // form one run.
  EXPECT_EQ(Spans(ChangedRows(nullptr, s.now.data())), Spans({{0, platform::kRows}}));
}

TEST(ConsoleCells, RowCellsConvertTheRunRowByRow) {
  Screens s;
  auto put = [&](int row, int column, uint8_t ch, uint8_t attr) {
    size_t off = static_cast<size_t>((row * platform::kColumns + column) * 2);
    s.now[off] = ch;
    s.now[off + 1] = attr;
  };
  put(2, 0, 0xC9, 0x1F);
  put(2, 79, 0xBB, 0x1F);
  put(3, 0, 0x84, 0x8E);
  // First row 2, two rows: cells 0 to 79 are row 2 and cell 80 is column 0 of row 3.
  std::vector<winconsole::ConsoleCell> cells = RowCells(s.now.data(), {2, 2});
  ASSERT_EQ(cells.size(), static_cast<size_t>(2 * platform::kColumns));
  EXPECT_EQ(static_cast<unsigned>(cells[0].ch), 0x2554u);
  EXPECT_EQ(cells[0].attributes, 0x1F);
  EXPECT_EQ(static_cast<unsigned>(cells[79].ch), 0x2557u);
  EXPECT_EQ(static_cast<unsigned>(cells[80].ch), 0x00E4u);
  EXPECT_EQ(cells[80].attributes, 0x0E);
  EXPECT_EQ(static_cast<unsigned>(cells[81].ch), static_cast<unsigned>(u' '));
  // A run outside the screen gives nothing rather than reading past the array.
  EXPECT_TRUE(RowCells(s.now.data(), {24, 2}).empty());
  // Row 24 is the last one, so the run of two above reaches past the end, and this one begins
  // before the start.
  EXPECT_TRUE(RowCells(s.now.data(), {-1, 1}).empty());
}

TEST(ConsoleCells, CursorShapeAsConsoleCursorHeight) {
  struct Row {
    const char* what;
    uint16_t shape;
    int percent;
  };
  const Row rows[] = {
      {"the colour adapter's underline", 0x0607, 25},
      {"block", 0x0007, 100},
      {"lower half", 0x0407, 50},
      {"one scan line", 0x0707, 12},
      {"hidden by bit 5", 0x2000, 0},
      {"hidden by bit 5 with a shape", 0x2607, 0},
      {"hidden: start below end", 0x0100, 0},
      {"monochrome underline", 0x0B0C, 14},
      {"monochrome block", 0x000D, 100},
      {"end line beyond the cell", 0x0C1F, 14},
  };
  for (const Row& r : rows) EXPECT_EQ(winconsole::CursorPercent(r.shape), r.percent) << r.what;
}

}  // namespace
