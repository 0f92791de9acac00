// Window stack: clamping, frames and titles, restoring covered cells, bringing levels to the front.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/screen.h"
#include "ui/window_stack.h"
#include "ui_test_fixture.h"

namespace ui_test {
namespace {

using ui::CloseWindow;
using ui::CurrentLevel;
using ui::OpenWindow;
using ui::SelectWindow;
using ui::TopLevel;
using ui::WindowAt;

constexpr uint8_t kFrameAttr = 0x1F;
constexpr uint8_t kTextAttr = 0x31;

using WindowStackTest = UiTest;

// --- clamping -------------------------------------------------------------------------------

struct ClampCase {
  const char* name;
  int x1, y1, x2, y2;
  uint8_t frameAttr;
  int wantX1, wantY1, wantX2, wantY2;
};

// The row as ctest lists it.
void PrintTo(const ClampCase& c, std::ostream* os) {
  *os << c.name;
}

class WindowClampTest : public UiTest, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(WindowClampTest, RectangleAndOutputRegion) {
  const ClampCase& c = GetParam();
  OpenWindow(c.x1, c.y1, c.x2, c.y2, kTextAttr, c.frameAttr, ui::SingleFrame(), "");
  const ui::TextWindow* w = WindowAt(1);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->X1, c.wantX1);
  EXPECT_EQ(w->Y1, c.wantY1);
  EXPECT_EQ(w->X2, c.wantX2);
  EXPECT_EQ(w->Y2, c.wantY2);

  int rx1, ry1, rx2, ry2;
  console::GetRegion(rx1, ry1, rx2, ry2);
  const int f = c.frameAttr ? 1 : 0;
  EXPECT_EQ(rx1, c.wantX1 + f);
  EXPECT_EQ(ry1, c.wantY1 + f);
  EXPECT_EQ(rx2, c.wantX2 - f);
  EXPECT_EQ(ry2, c.wantY2 - f);
  EXPECT_EQ(console::WhereX(), 1);
  EXPECT_EQ(console::WhereY(), 1);
  EXPECT_EQ(console::TextAttr(), kTextAttr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowClampTest,
    ::testing::Values(
        ClampCase{"OneRowGrowsToOneInnerRow", 24, 11, 56, 11, kFrameAttr, 24, 11, 56, 13},
        ClampCase{"BottomCutAtRow25", 1, 2, 80, 30, kFrameAttr, 1, 2, 80, 25},
        ClampCase{"RightEdgeStartsAt78", 79, 1, 80, 5, kFrameAttr, 78, 1, 80, 5},
        ClampCase{"NegativeCornerToOne", -5, 0, 10, 4, kFrameAttr, 1, 1, 10, 4},
        ClampCase{"OffScreenFramed", 90, 30, 100, 40, kFrameAttr, 78, 23, 80, 25},
        ClampCase{"OffScreenUnframed", 90, 30, 100, 40, 0, 80, 25, 80, 25},
        ClampCase{"InvertedFramed", 10, 10, 5, 5, kFrameAttr, 10, 10, 12, 12},
        ClampCase{"InvertedUnframedOneCell", 10, 10, 5, 5, 0, 10, 10, 10, 10},
        ClampCase{"WholeScreen", 1, 1, 80, 25, kFrameAttr, 1, 1, 80, 25}),
    CaseName());

// --- frame and title --------------------------------------------------------------------------

TEST_F(WindowStackTest, FrameCellsAndClearedInside) {
  OpenWindow(10, 5, 15, 8, kTextAttr, kFrameAttr, ui::SingleFrame(), "");
  EXPECT_EQ(RowText(5, 10, 15), "┌────┐"_cp);
  EXPECT_EQ(RowText(6, 10, 15), "│    │"_cp);
  EXPECT_EQ(RowText(7, 10, 15), "│    │"_cp);
  EXPECT_EQ(RowText(8, 10, 15), "└────┘"_cp);
  for (int col = 10; col <= 15; ++col) {
    EXPECT_EQ(platform::ScreenAttr(col, 5), kFrameAttr) << col;
    EXPECT_EQ(platform::ScreenAttr(col, 8), kFrameAttr) << col;
  }
  EXPECT_EQ(platform::ScreenAttr(11, 6), kTextAttr);
  EXPECT_EQ(platform::ScreenAttr(14, 7), kTextAttr);
  // Cells next to the window keep the base pattern.
  EXPECT_NE(platform::ScreenRow(5)[8], ' ');
  EXPECT_NE(platform::ScreenRow(5)[15], ' ');
}

TEST_F(WindowStackTest, FrameCharactersInTheirOrder) {
  // top-left, top-right, bottom-left, bottom-right, top, bottom, left, right
  OpenWindow(1, 1, 4, 4, kTextAttr, kFrameAttr, "ABCDTBLR", "");
  EXPECT_EQ(RowText(1, 1, 4), "ATTB");
  EXPECT_EQ(RowText(2, 1, 4), "L  R");
  EXPECT_EQ(RowText(4, 1, 4), "CBBD");
}

struct TitleCase {
  const char* name;
  int x1, x2;
  std::string title;
  int wantFrom;          // column where the expected top-line text starts (x1 + 1 = right after the corner)
  std::string wantText;  // what the top row shows from wantFrom on
};

// The row as ctest lists it.
void PrintTo(const TitleCase& c, std::ostream* os) {
  *os << c.name;
}

class WindowTitleTest : public UiTest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(WindowTitleTest, TopLine) {
  const TitleCase& c = GetParam();
  OpenWindow(c.x1, 3, c.x2, 6, kTextAttr, kFrameAttr, ui::SingleFrame(), c.title);
  EXPECT_EQ(RowText(3, c.wantFrom, c.wantFrom + static_cast<int>(c.wantText.size()) - 1), c.wantText)
      << platform::ScreenDump();
  EXPECT_EQ(RowText(3, c.x1, c.x1), "┌"_cp);
  EXPECT_EQ(RowText(3, c.x2, c.x2), "┐"_cp);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowTitleTest,
    ::testing::Values(
        // (80 - 64 - 7) div 2 = 4: the title starts at column 69.
        TitleCase{"MonitorAt69To75", 64, 80, "Monitor", 68, std::string("─"_cp) + "Monitor" + std::string("─"_cp)},
        // x2 - x1 = 11: ten cells between the corners.
        TitleCase{"ElevenCharsBecomeAsterisks", 10, 21, "ABCDEFGHIJK", 11, "**********"},
        TitleCase{"TenCharsFillTheLine", 10, 21, "ABCDEFGHIJ", 11, "ABCDEFGHIJ"},
        // Seven spare cells: the odd one goes left of the title.
        TitleCase{"SpareCellLeftOfTitle", 10, 21, "ABC", 11, std::string("────"_cp) + "ABC" + std::string("───"_cp)},
        // Colour codes are not counted: 4 visible characters fit into 4 cells.
        TitleCase{"ColourCodesNotCounted", 10, 15, "\x0E" "AB" "\x1F" "CD", 11, "ABCD"},
        TitleCase{"TooLongWithCodes", 10, 14, "\x0E" "ABCD", 11, "***"},
        TitleCase{"EmptyTitle", 10, 15, "", 11, std::string("────"_cp)}),
    CaseName());

TEST_F(WindowStackTest, TitleColourCodes) {
  // 0-15: that foreground on black; 16-31: that background with black foreground.
  OpenWindow(10, 3, 21, 6, kTextAttr, kFrameAttr, ui::SingleFrame(), "A\x0E" "B\x1C" "C");
  // Visible length 3: p = 10 + (11 - 3) div 2 = 14, title at 15..17.
  EXPECT_EQ(RowText(3, 15, 17), "ABC");
  EXPECT_EQ(platform::ScreenAttr(15, 3), kFrameAttr);
  EXPECT_EQ(platform::ScreenAttr(16, 3), 0x0E);
  EXPECT_EQ(platform::ScreenAttr(17, 3), 0xC0);
  EXPECT_EQ(platform::ScreenAttr(18, 3), kFrameAttr);  // the line after the title keeps the frame colour
  EXPECT_EQ(WindowAt(1)->Title, "A\x0E" "B\x1C" "C");
}

TEST_F(WindowStackTest, UnframedWindowHasNoFrameNorTitle) {
  OpenWindow(5, 5, 9, 6, kTextAttr, 0, ui::SingleFrame(), "Title");
  EXPECT_EQ(WindowAt(1)->Title, "");
  EXPECT_EQ(RowText(5, 5, 9), "     ");
  EXPECT_EQ(RowText(6, 5, 9), "     ");
  console::Write("012345678");  // the tenth character would scroll the region
  EXPECT_EQ(RowText(5, 5, 9), "01234");
  EXPECT_EQ(RowText(6, 5, 9), "5678 ");
  EXPECT_EQ(platform::ScreenAttr(5, 5), kTextAttr);
}

TEST_F(WindowStackTest, OverlongTitleIsCutTo255) {
  OpenWindow(1, 1, 80, 3, kTextAttr, kFrameAttr, ui::SingleFrame(), std::string(300, '\x01'));
  EXPECT_EQ(WindowAt(1)->Title.size(), 255u);
}

// --- closing ----------------------------------------------------------------------------------

TEST_F(WindowStackTest, ClosingEveryWindowRestoresTheScreen) {
  const Screen base = Snapshot();
  OpenWindow(5, 3, 40, 12, kTextAttr, kFrameAttr, ui::SingleFrame(), "Eins");
  console::Write("first window");
  OpenWindow(30, 8, 70, 20, 0x74, kFrameAttr, ui::SingleFrame(), "Zwei");
  console::Write("second window");
  OpenWindow(1, 1, 80, 25, 0x07, 0, ui::SingleFrame(), "");
  console::Write("third");
  while (TopLevel() > 0) CloseWindow();
  EXPECT_EQ(Snapshot(), base);
  EXPECT_EQ(CurrentLevel(), 0);
  CloseWindow();  // nothing open: nothing happens
  EXPECT_EQ(Snapshot(), base);
  EXPECT_EQ(TopLevel(), 0);
}

TEST_F(WindowStackTest, CloseReturnsToTheWindowBelowWithItsCursorAndAttribute) {
  OpenWindow(5, 3, 40, 12, kTextAttr, kFrameAttr, ui::SingleFrame(), "");
  console::Write("abc");
  console::NewLine();
  console::Write("de");
  console::SetTextAttr(0x35);
  OpenWindow(10, 5, 30, 9, 0x74, kFrameAttr, ui::SingleFrame(), "");
  console::Write("over");
  CloseWindow();
  EXPECT_EQ(CurrentLevel(), 1);
  EXPECT_EQ(console::WhereX(), 3);
  EXPECT_EQ(console::WhereY(), 2);
  EXPECT_EQ(console::TextAttr(), 0x35);
  console::Write("f");
  EXPECT_EQ(RowText(5, 6, 8), "def");
  EXPECT_EQ(platform::ScreenAttr(8, 5), 0x35);
}

TEST_F(WindowStackTest, CloseAllWindowsRestoresBaseIncludingLevelZeroWrites) {
  OpenWindow(1, 1, 20, 5, kTextAttr, kFrameAttr, ui::SingleFrame(), "");
  OpenWindow(10, 3, 30, 8, kTextAttr, kFrameAttr, ui::SingleFrame(), "");
  SelectWindow(0);
  console::GotoXY(12, 4);  // under both windows
  console::Write("ZZ");
  Screen expected = Snapshot();  // level 0 shows the bare base, now with ZZ
  SelectWindow(2);
  ui::CloseAllWindows();
  EXPECT_EQ(TopLevel(), 0);
  EXPECT_EQ(Snapshot(), expected);
  EXPECT_EQ(RowText(4, 12, 13), "ZZ");
}

// --- selecting levels -------------------------------------------------------------------------

// Four overlapping windows, each written to before the next opens, so that each one's own
// picture is known; the expected screen for "level n in front" is composed from those.
class SelectTest : public UiTest {
 protected:
  struct Rect {
    int x1, y1, x2, y2;
  };
  static constexpr Rect kRects[5] = {{}, {2, 2, 40, 14}, {20, 6, 60, 18}, {10, 10, 50, 22}, {35, 1, 79, 12}};

  void SetUp() override {
    UiTest::SetUp();
    base_ = Snapshot();
    for (int level = 1; level <= 4; ++level) {
      const Rect& r = kRects[level];
      OpenWindow(r.x1, r.y1, r.x2, r.y2, static_cast<uint8_t>(0x30 + level), 0x10 + level, ui::SingleFrame(),
                 "W" + std::to_string(level));
      for (int line = 0; line < level + 1; ++line) console::WriteLine("window " + std::to_string(level));
      console::Write(std::string(level, '#'));
      cursor_[level] = {console::WhereX(), console::WhereY()};
      picture_[level] = Snapshot();
    }
    normal_ = Snapshot();
  }

  // The screen with level n on top of the others (n = 0: no window at all).
  Screen Expected(int n) const {
    Screen s = base_;
    auto paint = [&](int level) {
      const Rect& r = kRects[level];
      for (int row = r.y1; row <= r.y2; ++row)
        for (int col = r.x1; col <= r.x2; ++col) {
          size_t off = ((row - 1) * 80 + col - 1) * 2;
          s[off] = picture_[level][off];
          s[off + 1] = picture_[level][off + 1];
        }
    };
    if (n == 0) return s;
    for (int level = 1; level <= 4; ++level)
      if (level != n) paint(level);
    paint(n);
    return s;
  }

  Screen base_, normal_;
  Screen picture_[5];
  std::pair<int, int> cursor_[5];
};

TEST_F(SelectTest, EveryLevelFromEveryLevel) {
  ASSERT_EQ(Expected(4), normal_);
  for (int from = 0; from <= 4; ++from)
    for (int to = 0; to <= 4; ++to) {
      SelectWindow(from);
      SelectWindow(to);
      ASSERT_EQ(Snapshot(), Expected(to)) << "from " << from << " to " << to << "\n" << platform::ScreenDump();
      EXPECT_EQ(CurrentLevel(), to);
      EXPECT_EQ(TopLevel(), 4);
      if (to > 0) {
        EXPECT_EQ(console::WhereX(), cursor_[to].first) << from << "->" << to;
        EXPECT_EQ(console::WhereY(), cursor_[to].second) << from << "->" << to;
        EXPECT_EQ(console::TextAttr(), 0x30 + to);
      }
    }
  SelectWindow(4);
  EXPECT_EQ(Snapshot(), normal_);
}

TEST_F(SelectTest, OutputGoesToTheSelectedWindowAndStaysThere) {
  SelectWindow(2);
  console::Write("!");
  // Window 2's cursor was after "##" in its last written line.
  const int col = kRects[2].x1 + cursor_[2].first;
  const int row = kRects[2].y1 + cursor_[2].second;
  EXPECT_EQ(RowText(row, col, col), "!");
  EXPECT_EQ(platform::ScreenAttr(col, row), 0x32);
  SelectWindow(4);
  // Back in normal order window 3 covers that cell, and window 2 keeps the "!" underneath.
  EXPECT_NE(RowText(row, col, col), "!");
  SelectWindow(2);
  EXPECT_EQ(RowText(row, col, col), "!");
}

TEST_F(SelectTest, LevelZeroShowsBareBaseAndWritesToTheWholeScreen) {
  SelectWindow(0);
  EXPECT_EQ(Snapshot(), base_);
  int x1, y1, x2, y2;
  console::GetRegion(x1, y1, x2, y2);
  EXPECT_EQ(x1, 1);
  EXPECT_EQ(y1, 1);
  EXPECT_EQ(x2, 80);
  EXPECT_EQ(y2, 25);
  console::GotoXY(3, 3);
  console::Write("base");
  SelectWindow(4);
  // Windows come back unchanged on top of what level 0 wrote.
  EXPECT_EQ(Snapshot(), normal_);
  ui::CloseAllWindows();
  EXPECT_EQ(RowText(3, 3, 6), "base");
}

TEST_F(SelectTest, LevelAboveTopDoesNothing) {
  SelectWindow(2);
  Screen before = Snapshot();
  SelectWindow(5);
  SelectWindow(255);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(CurrentLevel(), 2);
}

TEST_F(SelectTest, OpenWhileLowerLevelSelectedOpensOnTopOfNormalOrder) {
  SelectWindow(1);
  OpenWindow(5, 5, 15, 8, 0x07, 0x1F, ui::SingleFrame(), "");
  EXPECT_EQ(TopLevel(), 5);
  EXPECT_EQ(CurrentLevel(), 5);
  Screen s = Snapshot();
  // Outside the new window the picture is the normal order.
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col) {
      if (col >= 5 && col <= 15 && row >= 5 && row <= 8) continue;
      size_t off = ((row - 1) * 80 + col - 1) * 2;
      ASSERT_EQ(s[off], normal_[off]) << col << "," << row;
    }
  CloseWindow();
  EXPECT_EQ(Snapshot(), normal_);
  EXPECT_EQ(CurrentLevel(), 4);
}

TEST_F(SelectTest, CloseWhileLowerLevelSelectedClosesTheTop) {
  SelectWindow(2);
  CloseWindow();
  EXPECT_EQ(TopLevel(), 3);
  EXPECT_EQ(CurrentLevel(), 3);
  // Windows 1..3 in normal order: the picture before window 4 opened.
  EXPECT_EQ(Snapshot(), picture_[3]);
  EXPECT_EQ(console::WhereX(), cursor_[3].first);
  EXPECT_EQ(console::WhereY(), cursor_[3].second);
}

// --- stack limits and reset -------------------------------------------------------------------

TEST_F(WindowStackTest, OpensBeyondTheLastLevelArePairedWithTheirCloses) {
  const Screen base = Snapshot();
  for (int i = 0; i < 255; ++i) OpenWindow(1 + i % 70, 1 + i % 20, 10 + i % 70, 5 + i % 20, 0x07, 0x1F, ui::SingleFrame(), "");
  EXPECT_EQ(TopLevel(), 255);
  const Screen full = Snapshot();
  OpenWindow(1, 1, 80, 25, 0x70, 0x1F, ui::SingleFrame(), "one too many");
  OpenWindow(1, 1, 80, 25, 0x70, 0x1F, ui::SingleFrame(), "two too many");
  EXPECT_EQ(TopLevel(), 255);
  EXPECT_EQ(Snapshot(), full);
  CloseWindow();
  CloseWindow();
  EXPECT_EQ(TopLevel(), 255);  // the extra opens are closed first; window 255 still stands
  for (int i = 0; i < 255; ++i) CloseWindow();
  EXPECT_EQ(TopLevel(), 0);
  EXPECT_EQ(Snapshot(), base);
}

TEST_F(WindowStackTest, InitWindowStackStartsAfresh) {
  OpenWindow(5, 5, 20, 10, kTextAttr, kFrameAttr, ui::SingleFrame(), "");
  OpenWindow(8, 8, 30, 12, kTextAttr, kFrameAttr, ui::SingleFrame(), "");
  SelectWindow(1);
  ui::InitWindowStack();
  EXPECT_EQ(TopLevel(), 0);
  EXPECT_EQ(CurrentLevel(), 0);
  EXPECT_EQ(WindowAt(1), nullptr);
  ASSERT_NE(WindowAt(0), nullptr);
  int x1, y1, x2, y2;
  console::GetRegion(x1, y1, x2, y2);
  EXPECT_EQ(x2 - x1, 79);
  EXPECT_EQ(y2 - y1, 24);
  EXPECT_EQ(console::TextAttr(), 0x07);
}

}  // namespace
}  // namespace ui_test
