// Screen cells and the text console on them.
#include "platform/screen.h"

#include <cstring>

#include "platform/backend.h"

namespace platform {
namespace {
uint8_t gCells[kScreenBytes];
}
uint8_t* Cells() { return gCells; }
}  // namespace platform

namespace console {
namespace {
struct State {
  int x1 = 1, y1 = 1, x2 = platform::kColumns, y2 = platform::kRows;
  int cx = 1, cy = 1;  // cursor relative to the region, 1-based
  uint8_t attr = 0x07;
};
State g;

// No range check here: SetRegion and GotoXY refuse bad positions, which keeps every caller inside
// the buffer. Column 1, row 2 gives offset 160.
uint8_t* CellAt(int col, int row) {
  return platform::Cells() + ((row - 1) * platform::kColumns + (col - 1)) * 2;
}

// Goes from the top down, so each row is copied up before it is overwritten itself. Cells beside
// the region stay; a region of one row is only blanked.
void ScrollUp() {
  int width = g.x2 - g.x1 + 1;
  for (int row = g.y1; row < g.y2; ++row) std::memmove(CellAt(g.x1, row), CellAt(g.x1, row + 1), width * 2);
  for (int col = g.x1; col <= g.x2; ++col) {
    uint8_t* c = CellAt(col, g.y2);
    c[0] = ' ';
    c[1] = g.attr;
  }
}

void LineFeed() {
  // On the region's last row the text moves and the cursor stays; the column is kept either way.
  if (g.y1 + g.cy - 1 >= g.y2) ScrollUp();
  else ++g.cy;
}
}  // namespace

void Reset() { g = State{}; }

void SetRegion(int x1, int y1, int x2, int y2) {
  if (x1 < 1 || y1 < 1 || x2 > platform::kColumns || y2 > platform::kRows || x1 > x2 || y1 > y2) return;
  g.x1 = x1; g.y1 = y1; g.x2 = x2; g.y2 = y2;
  // The old position could lie outside a smaller region.
  g.cx = 1; g.cy = 1;
}

void GetRegion(int& x1, int& y1, int& x2, int& y2) { x1 = g.x1; y1 = g.y1; x2 = g.x2; y2 = g.y2; }

void GotoXY(int x, int y) {
  if (x < 1 || y < 1 || x > g.x2 - g.x1 + 1 || y > g.y2 - g.y1 + 1) return;
  g.cx = x; g.cy = y;
}
int WhereX() { return g.cx; }
int WhereY() { return g.cy; }

uint8_t TextAttr() { return g.attr; }
void SetTextAttr(uint8_t attr) { g.attr = attr; }
// Attribute 17h with colour 14 becomes 1Eh, with 142 (14 + 128) 9Eh; a colour without the 128 ends
// blinking.
void SetTextColor(int colour) {
  // Colour + 128 asks for blinking, as on the PC's text console.
  g.attr = static_cast<uint8_t>((g.attr & 0x70) | (colour & 0x8F));
}
// Only three bits are taken, since bit 7 is the blink bit: 07h with colour 1 becomes 17h.
void SetTextBackground(int colour) { g.attr = static_cast<uint8_t>((g.attr & 0x8F) | ((colour & 0x07) << 4)); }

namespace {
void PutGlyph(uint8_t c) {
  uint8_t* cell = CellAt(g.x1 + g.cx - 1, g.y1 + g.cy - 1);
  cell[0] = c;
  cell[1] = g.attr;
  // Wraps as soon as the last column is filled, so a glyph in the bottom right cell scrolls the
  // region at once.
  if (++g.cx > g.x2 - g.x1 + 1) {
    g.cx = 1;
    LineFeed();
  }
}
}  // namespace

void WriteGlyphs(std::string_view text) {
  for (char c : text) PutGlyph(static_cast<uint8_t>(c));
}

void Write(char ch) {
  auto c = static_cast<uint8_t>(ch);
  switch (c) {
    case 0x07: platform::Current().Beep(); return;
    case 0x08: if (g.cx > 1) --g.cx; return;
    case 0x0A: LineFeed(); return;
    case 0x0D: g.cx = 1; return;
    default: break;
  }
  uint8_t* cell = CellAt(g.x1 + g.cx - 1, g.y1 + g.cy - 1);
  cell[0] = c;
  cell[1] = g.attr;
  if (++g.cx > g.x2 - g.x1 + 1) {
    g.cx = 1;
    LineFeed();
  }
}

void Write(std::string_view text) {
  for (char c : text) Write(c);
}
void NewLine() {
  // LineFeed leaves the column alone, so the return to column 1 has to be sent too.
  Write('\r');
  Write('\n');
}
void WriteLine(std::string_view text) {
  Write(text);
  NewLine();
}

void ClearRegion() {
  for (int row = g.y1; row <= g.y2; ++row)
    for (int col = g.x1; col <= g.x2; ++col) {
      uint8_t* c = CellAt(col, row);
      c[0] = ' ';
      c[1] = g.attr;
    }
  g.cx = 1; g.cy = 1;
}

// The cursor stays where it is, unlike in ClearRegion.
void ClearToLineEnd() {
  int row = g.y1 + g.cy - 1;
  for (int col = g.x1 + g.cx - 1; col <= g.x2; ++col) {
    uint8_t* c = CellAt(col, row);
    c[0] = ' ';
    c[1] = g.attr;
  }
}

// A region starting at column 11 with the cursor at 5 gives 15.
int ScreenCursorX() { return g.x1 + g.cx - 1; }
int ScreenCursorY() { return g.y1 + g.cy - 1; }

}  // namespace console
