// The 80 x 25 cell array as the Windows console takes it (CHAR_INFO: a UTF-16 character and an
// attribute word), and which rows changed since the console was last written. Plain code
// without <windows.h>, so it is built and tested on every system.
#pragma once
#include <cstdint>
#include <vector>

namespace winconsole {

// The layout of CHAR_INFO (wincon.h): UnicodeChar, then Attributes.
struct ConsoleCell {
  char16_t ch = u' ';
  uint16_t attributes = 0x07;
};

// A cell in the console: the PC's glyph of the CP437 byte (00h-1Fh as their symbols), and the
// PC attribute byte, whose layout the console shares (foreground bits 0-3, background 4-6,
// blue, green, red, bright). Bit 7 is blink on the PC, not a bright background: the background
// stays dark, as on Linux; the console has no blinking text, so the cell does not blink.
ConsoleCell CellFor(uint8_t ch, uint8_t attr);

// Rows [first, first + count) of the screen, 0-based.
struct RowSpan {
  int first = 0;
  int count = 0;
  bool operator==(const RowSpan&) const = default;
};

// The rows of cells that differ from shown (what the console holds), as runs of neighbouring
// rows, top to bottom, so that each run is one write. All rows when shown is null (nothing
// known about the console yet: after start, a resize, a lost buffer).
std::vector<RowSpan> ChangedRows(const uint8_t* shown, const uint8_t* cells);

// The PC's cursor shape (start scan line in the high byte, end line in the low byte) as the
// console's cursor height in percent of the cell; 0 when hidden (start bit 5, or start below
// end). The colour adapter's cell has eight scan lines: the underline 06h-07h is 25 %, the block
// 00h-07h 100 %; an end line beyond 7 is counted on the monochrome adapter's 14.
int CursorPercent(uint16_t shape);

// The console cells of a run of rows of a 4000-byte cell array, row by row.
std::vector<ConsoleCell> RowCells(const uint8_t* cells, RowSpan rows);

}  // namespace winconsole
