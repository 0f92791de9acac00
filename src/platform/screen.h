// The 80 x 25 text screen (4000 bytes: character, attribute, row by row) and the text
// console on it: output region, cursor inside it, current attribute.
#pragma once
#include <cstdint>
#include <string_view>

namespace platform {

constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr int kScreenBytes = kColumns * kRows * 2;

// The screen cells. Offset ((row - 1) * 80 + (column - 1)) * 2 holds the character, +1 the attribute.
uint8_t* Cells();

}  // namespace platform

namespace console {

// Resets the console: region = whole screen, cursor 1,1, attribute 07h.
void Reset();

// Output region in 1-based screen coordinates, inclusive.
void SetRegion(int x1, int y1, int x2, int y2);
void GetRegion(int& x1, int& y1, int& x2, int& y2);

// Cursor inside the region, 1-based. A position outside the region is ignored.
void GotoXY(int x, int y);
int WhereX();
int WhereY();

// Current text attribute; colours change only their nibble (blink bit kept with the foreground).
uint8_t TextAttr();
void SetTextAttr(uint8_t attr);
void SetTextColor(int colour);       // foreground 0..15 (+128 blink)
void SetTextBackground(int colour);  // background 0..7

// Writing: 07h beeps, 08h moves left (not past the region's edge), 0Ah moves down,
// 0Dh to column 1; every other code is a glyph. Wraps at the right edge, scrolls at the bottom.
void Write(char c);
void Write(std::string_view text);
void WriteLine(std::string_view text);  // text, then CR LF
// Every byte as its glyph, control codes included (text held in a buffer, not meant to move the
// cursor or beep); wraps and scrolls as Write.
void WriteGlyphs(std::string_view text);
void NewLine();                        // CR LF

void ClearRegion();      // fill with blanks in the current attribute, cursor to 1,1
void ClearToLineEnd();   // from the cursor to the region's right edge

// Absolute cursor position on the screen (for presenting).
int ScreenCursorX();
int ScreenCursorY();

}  // namespace console
