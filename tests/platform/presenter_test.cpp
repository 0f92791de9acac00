// The presenter's mapping of attributes, cursor shapes and glyphs (no terminal needed).
#include "platform/posix/presenter.h"

#include <gtest/gtest.h>

#include <curses.h>

#include <set>

namespace {

using presenter::ColourMode;
using presenter::StyleFor;

TEST(Presenter, DosAttributesToCursesColours) {
  struct Case {
    uint8_t attr;
    ColourMode mode;
    short fg, bg;
    bool bold, blink, reverse;
  };
  const Case cases[] = {
      {0x07, ColourMode::kSixteen, COLOR_WHITE, COLOR_BLACK, false, false, false},
      {0x1F, ColourMode::kSixteen, COLOR_WHITE + 8, COLOR_BLUE, false, false, false},
      {0x74, ColourMode::kSixteen, COLOR_RED, COLOR_WHITE, false, false, false},       // red on light grey
      {0x38, ColourMode::kSixteen, COLOR_BLACK + 8, COLOR_CYAN, false, false, false},  // dark grey on cyan
      {0x3A, ColourMode::kSixteen, COLOR_GREEN + 8, COLOR_CYAN, false, false, false},  // light green on cyan
      {0x16, ColourMode::kSixteen, COLOR_YELLOW, COLOR_BLUE, false, false, false},     // brown is dark yellow
      {0x35, ColourMode::kSixteen, COLOR_MAGENTA, COLOR_CYAN, false, false, false},
      {0x8E, ColourMode::kSixteen, COLOR_YELLOW + 8, COLOR_BLACK, false, true, false},  // bit 7 blinks
      // Eight colours: bright foreground by bold.
      {0x1F, ColourMode::kEight, COLOR_WHITE, COLOR_BLUE, true, false, false},
      {0x38, ColourMode::kEight, COLOR_BLACK, COLOR_CYAN, true, false, false},
      {0x31, ColourMode::kEight, COLOR_BLUE, COLOR_CYAN, false, false, false},
      {0xF4, ColourMode::kEight, COLOR_RED, COLOR_WHITE, false, true, false},
      // No colours: white by bold, a light grey background by reverse video.
      {0x07, ColourMode::kMono, COLOR_WHITE, COLOR_BLACK, false, false, false},
      {0x0F, ColourMode::kMono, COLOR_WHITE, COLOR_BLACK, true, false, false},
      {0x70, ColourMode::kMono, COLOR_WHITE, COLOR_BLACK, false, false, true},
      {0x31, ColourMode::kMono, COLOR_WHITE, COLOR_BLACK, false, false, false},
      {0x74, ColourMode::kMono, COLOR_WHITE, COLOR_BLACK, false, false, true},
  };
  for (const Case& c : cases) {
    presenter::Style s = StyleFor(c.attr, c.mode);
    SCOPED_TRACE(testing::Message() << "attr " << std::hex << int(c.attr) << " mode " << int(c.mode));
    EXPECT_EQ(s.fg, c.fg);
    EXPECT_EQ(s.bg, c.bg);
    EXPECT_EQ(s.bold, c.bold);
    EXPECT_EQ(s.blink, c.blink);
    EXPECT_EQ(s.reverse, c.reverse);
  }
}

// Every colour combination has a pair of its own, inside what the mode needs, and pair 0 (the
// terminal's default pair, set to light grey on black) only for light grey on black.
TEST(Presenter, ColourPairsAreDistinctAndInRange) {
  for (ColourMode mode : {ColourMode::kEight, ColourMode::kSixteen}) {
    std::set<std::pair<short, short>> colours;
    std::set<short> pairs;
    for (int a = 0; a < 256; ++a) {
      presenter::Style s = StyleFor(static_cast<uint8_t>(a), mode);
      ASSERT_GE(s.pair, 0);
      ASSERT_LT(s.pair, presenter::PairsNeeded(mode));
      if (s.pair == 0) {
        EXPECT_EQ(s.fg, COLOR_WHITE) << a;
        EXPECT_EQ(s.bg, COLOR_BLACK) << a;
      }
      // The same pair number must always mean the same colours.
      for (int b = 0; b < a; ++b) {
        presenter::Style t = StyleFor(static_cast<uint8_t>(b), mode);
        if (t.pair == s.pair) {
          ASSERT_EQ(t.fg, s.fg) << a << " " << b;
          ASSERT_EQ(t.bg, s.bg) << a << " " << b;
        }
      }
      colours.insert({s.fg, s.bg});
      pairs.insert(s.pair);
    }
    EXPECT_EQ(colours.size(), pairs.size());
    EXPECT_EQ(static_cast<int>(pairs.size()), presenter::PairsNeeded(mode));
  }
}

// The attribute pairs by which the screens show a state. Each pair must look different in every
// mode; without colours even on a terminal that has no dim (vt100: bold, underline, reverse,
// blink only).
TEST(Presenter, StatesStayVisibleWithoutColours) {
  struct Pair {
    uint8_t a, b;
    const char* what;
  };
  const Pair pairs[] = {
      {0x38, 0x3A, "menu bar, pull-downs, pick lists: item vs selected item"},
      {0x31, 0x71, "jog screen: box vs lit box"},
      {0x30, 0x3F, "program editor: line vs current line"},
      {0x3F, 0x31, "program editor: current line vs the cell at the cursor"},
      {0x31, 0x3F, "jog screen: value text vs its white heading"},
      {0x31, 0x74, "window vs error or monitor window"},
  };
  struct Look {
    short fg, bg;
    bool bold, reverse, underline, dim;
    bool operator==(const Look&) const = default;
  };
  auto look = [](uint8_t attr, ColourMode mode, bool hasDim) {
    presenter::Style s = StyleFor(attr, mode);
    return Look{s.fg, s.bg, s.bold, s.reverse, s.underline, s.dim && hasDim};
  };
  struct Mode {
    ColourMode mode;
    bool hasDim;
  };
  const Mode modes[] = {{ColourMode::kSixteen, true}, {ColourMode::kEight, true},
                        {ColourMode::kMono, true}, {ColourMode::kMono, false}};
  for (const Mode& m : modes) {
    for (const Pair& p : pairs) {
      EXPECT_FALSE(look(p.a, m.mode, m.hasDim) == look(p.b, m.mode, m.hasDim))
          << p.what << " (" << std::hex << int(p.a) << " vs " << int(p.b) << ") look the same in mode "
          << int(m.mode) << (m.hasDim ? "" : " without dim");
    }
  }
  // The selection is more than a change of weight: bold and underlined against plain or dim.
  presenter::Style selected = StyleFor(0x3A, ColourMode::kMono);
  presenter::Style normal = StyleFor(0x38, ColourMode::kMono);
  EXPECT_TRUE(selected.bold && selected.underline);
  EXPECT_FALSE(normal.bold || normal.underline || normal.reverse);
  EXPECT_TRUE(StyleFor(0x71, ColourMode::kMono).reverse);
  EXPECT_FALSE(StyleFor(0x31, ColourMode::kMono).reverse);
}

TEST(Presenter, ColourModeFromWhatTheTerminalOffers) {
  EXPECT_EQ(presenter::ModeFor(false, 256, 65536), ColourMode::kMono);
  EXPECT_EQ(presenter::ModeFor(true, 256, 65536), ColourMode::kSixteen);  // xterm-256color
  EXPECT_EQ(presenter::ModeFor(true, 16, 256), ColourMode::kSixteen);
  EXPECT_EQ(presenter::ModeFor(true, 8, 64), ColourMode::kEight);   // xterm, linux console
  EXPECT_EQ(presenter::ModeFor(true, 16, 64), ColourMode::kEight);  // too few pairs for sixteen
  EXPECT_EQ(presenter::ModeFor(true, 8, 32), ColourMode::kMono);
}

TEST(Presenter, CursorShapes) {
  struct Case {
    uint16_t shape;
    int visibility;
  };
  const Case cases[] = {
      {0x0607, 1},  // the colour adapter's underline
      {0x0D0E, 1},  // the monochrome adapter's underline
      {0x0007, 2},  // full block
      {0x0100, 0},  // start 1, end 0: start below end shows nothing (HideCursor)
      {0x2000, 0},  // bit 5 of the start line switches it off (CursorOff)
      {0x2607, 0},
      {0x0707, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(presenter::CursorVisibility(c.shape), c.visibility) << std::hex << c.shape;
}

TEST(Presenter, GlyphsAreUnicodeNeverLineDrawingSet) {
  EXPECT_EQ(presenter::GlyphFor(0xC4, true), L'\u2500');
  EXPECT_EQ(presenter::GlyphFor(0xC9, true), L'\u2554');
  EXPECT_EQ(presenter::GlyphFor(0x01, true), L'\u263A');  // the PC's glyphs of the control codes
  EXPECT_EQ(presenter::GlyphFor(0x1B, true), L'\u2190');
  EXPECT_EQ(presenter::GlyphFor(0x00, true), L' ');
  EXPECT_EQ(presenter::GlyphFor(0x99, true), L'\u00D6');
  EXPECT_EQ(presenter::GlyphFor('A', true), L'A');
  // Without UTF-8 the frames still read as frames.
  EXPECT_EQ(presenter::GlyphFor(0xC4, false), L'-');
  EXPECT_EQ(presenter::GlyphFor(0xB3, false), L'|');
  EXPECT_EQ(presenter::GlyphFor(0xDA, false), L'+');
  EXPECT_EQ(presenter::GlyphFor('x', false), L'x');
}

}  // namespace
