// Draws the 80 x 25 cell array into the terminal through ncursesw: CP437 as Unicode (the PC's
// glyphs of 00h-1Fh included, box characters never from the terminal's line-drawing set), the
// 16 DOS colours, the cursor. A back buffer keeps what the terminal shows, so only changed cells
// are drawn and a wait with nothing changed costs a 4000-byte compare.
#pragma once
#include <cstdint>

namespace presenter {

enum class ColourMode {
  kMono,     // fewer than 8 colours: renditions only (see StyleFor)
  kEight,    // 8 colours: bright foreground by bold
  kSixteen,  // 16 colours
};

// How one attribute byte is drawn: curses colour numbers, pair number and video attributes.
struct Style {
  short fg = 7;
  short bg = 0;
  short pair = 0;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool underline = false;
  bool dim = false;
};

// Attribute byte (foreground bits 0-3, background bits 4-6, bit 7 blink) in a colour mode.
// Pair 0 is light grey on black (the terminal's default pair is set to that), so 8 colours need
// only the 64 pairs the Linux console and xterm offer.
// Without colours the screens' states must still show: a light grey background (a lit box, an
// error window) is reverse video, white text bold, the other bright colours (the selected item
// of every menu, light green) bold and underlined, dark grey (frames, the items not selected)
// dim where the terminal has it; everything else is plain.
Style StyleFor(uint8_t attr, ColourMode mode);
// The colour pairs a mode needs (pair numbers 0 .. count - 1).
int PairsNeeded(ColourMode mode);
// The mode for what the terminal offers.
ColourMode ModeFor(bool hasColours, int colours, int pairs);

// Terminal cursor for a shape (start line in the high byte): 0 hidden (start bit 5 set or
// start > end), 2 block (a shape of four lines or more), 1 otherwise.
int CursorVisibility(uint16_t shape);

// The character a CP437 byte is drawn as; without a UTF-8 locale an ASCII stand-in.
wchar_t GlyphFor(uint8_t ch, bool utf8);

// --- on the curses screen (after newterm) ---
// Chooses the colour mode, sets up the colour pairs once, clears the terminal.
void Start(bool utf8);
ColourMode Mode();
// The terminal changed size or lost its picture: the next Draw repaints everything.
void Invalidate();
// Brings the terminal up to date with platform::Cells(). With placeCursor (the program waits
// for a key) the terminal's cursor goes to the console cursor and takes the shape; otherwise it
// stays where it was (it may only be hidden), so that output into other windows between two key
// waits does not make it jump about. Returns whether anything was written to the terminal.
bool Draw(uint16_t cursorShape, bool placeCursor = true);
// The notice shown instead of the screen while the terminal is smaller than 80 x 25.
void DrawTooSmall(int width, int height);
// Forgets everything (also called by Start).
void Reset();

}  // namespace presenter
