// The presenter: cell array to ncursesw.
#include "platform/posix/presenter.h"

#include <cstring>
#include <string>

#include <curses.h>

#include "platform/cp437.h"
#include "platform/screen.h"
#include "platform/texts.h"

namespace presenter {
namespace {

// DOS colour order (black, blue, green, cyan, red, magenta, brown, light grey) to curses.
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// What Draw knows about the terminal between calls. attrs and pairs are indexed by the DOS
// attribute byte, so drawing a cell takes two lookups and no StyleFor call.
struct State {
  bool started = false;
  bool utf8 = true;
  ColourMode mode = ColourMode::kMono;
  attr_t attrs[256] = {};
  short pairs[256] = {};
  uint8_t shown[platform::kScreenBytes] = {};
  bool valid = false;     // shown[] is what the terminal has
  int cursorVis = -1;     // last curs_set value, -1 unknown
  int cursorX = -1, cursorY = -1;
};
State g;

// Depends on g.mode, so it must run again after any change of mode.
void Prepare() {
  for (int a = 0; a < 256; ++a) {
    Style s = StyleFor(static_cast<uint8_t>(a), g.mode);
    attr_t at = A_NORMAL;
    if (s.bold) at |= A_BOLD;
    if (s.blink) at |= A_BLINK;
    if (s.reverse) at |= A_REVERSE;
    if (s.underline) at |= A_UNDERLINE;
    if (s.dim) at |= A_DIM;
    g.attrs[a] = at;
    g.pairs[a] = g.mode == ColourMode::kMono ? 0 : s.pair;
  }
}

void SetCursor(int vis) {
  if (vis == g.cursorVis) return;
  curs_set(vis);
  g.cursorVis = vis;
}

}  // namespace

Style StyleFor(uint8_t attr, ColourMode mode) {
  Style s;
  int fg = attr & 0x0F;
  int bg = (attr >> 4) & 0x07;
  s.blink = (attr & 0x80) != 0;
  switch (mode) {
    case ColourMode::kSixteen:
      // Bright colours are the base number plus 8: DOS 12 (light red) gives COLOR_RED 1 + 8 = 9.
      s.fg = static_cast<short>(kCursesColour[fg & 7] + (fg & 8));
      s.bg = kCursesColour[bg];
      // The XOR with 7 maps light grey on black to pair 0. Attribute 1Eh has fg 14 and bg 1: 14 ^
      // 7 = 9, and 9 * 8 + 1 = 73. The highest is 127, from fg 8 on bg 7, which is why 128 pairs
      // are enough.
      s.pair = static_cast<short>(((fg ^ 7) << 3) | bg);
      break;
    case ColourMode::kEight:
      s.fg = kCursesColour[fg & 7];
      s.bg = kCursesColour[bg];
      s.bold = (fg & 8) != 0;
      // Brightness is left to bold, so both halves of the foreground range share a pair: 1Eh and
      // 16h both give (6 ^ 7) * 8 + 1 = 9.
      s.pair = static_cast<short>((((fg & 7) ^ 7) << 3) | bg);
      break;
    case ColourMode::kMono:
      s.fg = COLOR_WHITE;
      s.bg = COLOR_BLACK;
      s.reverse = bg == 7;
      s.bold = fg > 8;
      s.underline = fg > 8 && fg < 15;
      s.dim = fg == 8;
      s.pair = 0;
      break;
  }
  return s;
}

int PairsNeeded(ColourMode mode) {
  switch (mode) {
    case ColourMode::kSixteen: return 128;
    case ColourMode::kEight: return 64;
    case ColourMode::kMono: return 1;
  }
  return 1;
}

// Colours and pairs must both suffice: 256 colours with only 64 pairs still gives kEight.
ColourMode ModeFor(bool hasColours, int colours, int pairs) {
  if (!hasColours) return ColourMode::kMono;
  if (colours >= 16 && pairs >= PairsNeeded(ColourMode::kSixteen)) return ColourMode::kSixteen;
  if (colours >= 8 && pairs >= PairsNeeded(ColourMode::kEight)) return ColourMode::kEight;
  return ColourMode::kMono;
}

// 0607h spans 7 - 6 = 1 and gives 1, 0007h spans 7 and gives 2, and 2000h has bit 5 of the start
// set and gives 0.
int CursorVisibility(uint16_t shape) {
  int start = shape >> 8;
  int end = shape & 0xFF;
  if ((start & 0x20) || start > end) return 0;
  return (end - start >= 3) ? 2 : 1;
}

wchar_t GlyphFor(uint8_t ch, bool utf8) {
  if (utf8) return static_cast<wchar_t>(cp437::ToUnicode(ch));
  if (ch >= 0x20 && ch < 0x7F) return ch;
  // A terminal without UTF-8: frames from ASCII so that windows still read as windows.
  switch (ch) {
    case 0xB3: case 0xBA: return '|';
    case 0xC4: case 0xCD: return '-';
    case 0xB0: case 0xB1: case 0xB2: case 0xDB: case 0xDC: case 0xDD: case 0xDE: case 0xDF: return '#';
    case 0x00: case 0xFF: return ' ';
    default: break;
  }
  // This range includes BAh, C4h and CDh, so it must come after the switch, which has already
  // returned the straight lines. What is left here are corners and junctions, such as C9h.
  if ((ch >= 0xB4 && ch <= 0xDA)) return '+';
  return '?';
}

void Reset() { g = State{}; }

void Start(bool utf8) {
  Reset();
  g.utf8 = utf8;
  // COLORS and COLOR_PAIRS have their values only after start_color, so the mode cannot be chosen
  // earlier.
  if (has_colors() && start_color() == OK) {
    g.mode = ModeFor(true, COLORS, COLOR_PAIRS);
    if (g.mode != ColourMode::kMono) {
      // Pair 0 cannot be set by init_pair; make the terminal's default light grey on black.
      assume_default_colors(COLOR_WHITE, COLOR_BLACK);
      int n = PairsNeeded(g.mode);
      // Several attribute bytes share a pair, as blink is not part of its number; setting it again
      // with the same colours changes nothing.
      for (int a = 0; a < 256; ++a) {
        Style s = StyleFor(static_cast<uint8_t>(a), g.mode);
        if (s.pair > 0 && s.pair < n) init_pair(s.pair, s.fg, s.bg);
      }
    }
  }
  Prepare();
  // Set before Invalidate, which touches the curses screen only once started.
  g.started = true;
  Invalidate();
}

ColourMode Mode() { return g.mode; }

// Nothing reaches the terminal here. clearok makes the next wrefresh clear it and send the full
// picture, and the position -1 keeps Draw from moving the cursor to an outdated place.
void Invalidate() {
  g.valid = false;
  g.cursorX = g.cursorY = -1;
  if (g.started) {
    wattr_set(stdscr, A_NORMAL, 0, nullptr);
    werase(stdscr);
    clearok(curscr, TRUE);
  }
}

bool Draw(uint16_t cursorShape, bool placeCursor) {
  if (!g.started) return false;
  const uint8_t* cells = platform::Cells();
  int vis = CursorVisibility(cursorShape);
  // The console counts columns and rows from 1, curses from 0.
  int cx = console::ScreenCursorX() - 1;
  int cy = console::ScreenCursorY() - 1;
  // The old position and shape are kept, and a cursor that is hidden or in an unknown state stays
  // hidden.
  if (!placeCursor) {
    cx = g.cursorX;
    cy = g.cursorY;
    if (vis != 0) vis = g.cursorVis > 0 ? g.cursorVis : 0;
  }
  bool cellsSame = g.valid && std::memcmp(g.shown, cells, platform::kScreenBytes) == 0;
  // The position of a hidden cursor does not count as a change.
  if (cellsSame && vis == g.cursorVis && (vis == 0 || (cx == g.cursorX && cy == g.cursorY))) return false;
  if (vis == 0) SetCursor(0);  // hide before drawing, so it is never seen wandering
  if (!cellsSame) {
    cchar_t cc;
    wchar_t text[2] = {0, 0};
    for (int row = 0; row < platform::kRows; ++row) {
      for (int col = 0; col < platform::kColumns; ++col) {
        int off = (row * platform::kColumns + col) * 2;
        if (g.valid && g.shown[off] == cells[off] && g.shown[off + 1] == cells[off + 1]) continue;
        uint8_t a = cells[off + 1];
        text[0] = GlyphFor(cells[off], g.utf8);
        setcchar(&cc, text, g.attrs[a], g.pairs[a], nullptr);
        // The bottom-right cell of an exactly 80 x 25 terminal reports ERR (the cursor cannot
        // advance past it) although the cell is set; nothing to handle.
        mvwadd_wch(stdscr, row, col, &cc);
      }
    }
    std::memcpy(g.shown, cells, platform::kScreenBytes);
    g.valid = true;
  }
  // Drawing cells has moved the curses cursor, so it is put back before the refresh. An unknown
  // position of -1 fails the test.
  if (cx >= 0 && cy >= 0 && cx < platform::kColumns && cy < platform::kRows) wmove(stdscr, cy, cx);
  g.cursorX = cx;
  g.cursorY = cy;
  wrefresh(stdscr);
  // Shown only after the refresh, when it already stands in its final place.
  if (vis != 0) SetCursor(vis);
  return true;
}

void DrawTooSmall(int width, int height) {
  if (!g.started) return;
  SetCursor(0);
  wattr_set(stdscr, A_NORMAL, 0, nullptr);
  werase(stdscr);
  using namespace texts::txt;
  const std::string lines[] = {
      std::string(texts::Tx(kTooSmall)) + std::to_string(width) + " x " + std::to_string(height),
      std::string(texts::Tx(kTooSmallNeeded)),
      std::string(texts::Tx(kTooSmallEnlarge)),
      std::string(texts::Tx(kTooSmallQuit)),
  };
  int y = 0;
  for (const std::string& line : lines) {
    // The terminal may be smaller than the notice itself, so lines and characters beyond its edge
    // are cut.
    if (y >= height) break;
    int x = 0;
    for (char ch : line) {
      if (x >= width) break;
      cchar_t cc;
      wchar_t text[2] = {GlyphFor(static_cast<uint8_t>(ch), g.utf8), 0};
      setcchar(&cc, text, A_BOLD, 0, nullptr);
      mvwadd_wch(stdscr, y, x++, &cc);
    }
    ++y;
  }
  wrefresh(stdscr);
  g.valid = false;  // the screen must be drawn anew once the terminal is large enough
}

}  // namespace presenter
