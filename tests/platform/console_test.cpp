// The text console on the cell array: region, cursor, attribute, wrap, scroll, control codes.
#include "platform/screen.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/backend.h"
#include "platform/virtual/virtual_backend.h"

namespace {

uint8_t Char(int col, int row) { return platform::Cells()[((row - 1) * 80 + (col - 1)) * 2]; }
uint8_t Attr(int col, int row) { return platform::Cells()[((row - 1) * 80 + (col - 1)) * 2 + 1]; }
std::string Text(int col, int row, int len) {
  std::string s;
  for (int i = 0; i < len; ++i) s.push_back(static_cast<char>(Char(col + i, row)));
  return s;
}

class Console : public testing::Test {
 protected:
  void SetUp() override {
    platform::Install(&backend_);
    console::Reset();
    // A known background: dots in attribute 0x07 everywhere.
    console::SetTextAttr(0x07);
    for (int i = 0; i < 80 * 25; ++i) console::Write('.');
    console::Reset();
  }
  void TearDown() override { platform::Install(nullptr); }
  platform::VirtualBackend backend_;
};

TEST_F(Console, ResetGivesWholeScreenCursorHomeGreyOnBlack) {
  console::SetRegion(10, 5, 20, 8);
  console::SetTextAttr(0x1F);
  console::Reset();
  int x1, y1, x2, y2;
  console::GetRegion(x1, y1, x2, y2);
  EXPECT_EQ(x1, 1);
  EXPECT_EQ(y1, 1);
  EXPECT_EQ(x2, 80);
  EXPECT_EQ(y2, 25);
  EXPECT_EQ(console::WhereX(), 1);
  EXPECT_EQ(console::WhereY(), 1);
  EXPECT_EQ(console::TextAttr(), 0x07);
}

TEST_F(Console, WritesWrapAtTheRegionsRightEdge) {
  console::SetRegion(10, 5, 14, 8);  // 5 columns, 4 rows
  console::SetTextAttr(0x1F);
  console::Write("abcdefg");
  EXPECT_EQ(Text(10, 5, 5), "abcde");
  EXPECT_EQ(Text(10, 6, 2), "fg");
  EXPECT_EQ(Char(15, 5), '.');  // nothing right of the region
  EXPECT_EQ(Attr(10, 6), 0x1F);
  EXPECT_EQ(console::WhereX(), 3);
  EXPECT_EQ(console::WhereY(), 2);
  EXPECT_EQ(console::ScreenCursorX(), 12);
  EXPECT_EQ(console::ScreenCursorY(), 6);
}

TEST_F(Console, ScrollsInsideTheRegionOnlyAtTheBottom) {
  console::SetRegion(10, 5, 14, 7);  // 5 columns, 3 rows
  console::SetTextAttr(0x1F);
  console::ClearRegion();
  console::WriteLine("one");
  console::WriteLine("two");
  console::Write("three");  // fills the last row: the wrap scrolls
  EXPECT_EQ(Text(10, 5, 5), "two  ");
  EXPECT_EQ(Text(10, 6, 5), "three");
  EXPECT_EQ(Text(10, 7, 5), "     ");
  EXPECT_EQ(Attr(10, 7), 0x1F);  // the new row in the current attribute
  EXPECT_EQ(console::WhereX(), 1);
  EXPECT_EQ(console::WhereY(), 3);
  // Outside the region nothing moved.
  EXPECT_EQ(Char(9, 5), '.');
  EXPECT_EQ(Char(15, 6), '.');
  EXPECT_EQ(Char(10, 4), '.');
  EXPECT_EQ(Char(10, 8), '.');
}

TEST_F(Console, LineFeedOnTheLastRowOfTheWholeScreenScrolls) {
  console::GotoXY(1, 25);
  console::Write("last");
  console::Write('\n');
  EXPECT_EQ(Text(1, 24, 4), "last");
  EXPECT_EQ(Char(1, 25), ' ');
  EXPECT_EQ(console::WhereY(), 25);
  EXPECT_EQ(console::WhereX(), 5);  // LF alone keeps the column, as on the PC console
}

TEST_F(Console, ControlCodes) {
  console::SetRegion(10, 5, 30, 8);
  console::Write("abc");
  console::Write('\b');
  EXPECT_EQ(console::WhereX(), 3);
  EXPECT_EQ(Char(12, 5), 'c');  // 08h moves, it does not erase
  console::Write('\r');
  EXPECT_EQ(console::WhereX(), 1);
  console::Write('\b');  // not past the region's left edge
  EXPECT_EQ(console::WhereX(), 1);
  console::Write('\n');
  EXPECT_EQ(console::WhereX(), 1);
  EXPECT_EQ(console::WhereY(), 2);
  console::Write('\a');  // beeps, writes nothing
  EXPECT_EQ(Char(10, 6), '.');
  EXPECT_EQ(console::WhereX(), 1);
  // Every other code is a glyph, Esc and NUL included.
  console::Write(std::string("\x1b\x00\x01", 3));
  EXPECT_EQ(Char(10, 6), 0x1B);
  EXPECT_EQ(Char(11, 6), 0x00);
  EXPECT_EQ(Char(12, 6), 0x01);
}

TEST_F(Console, ClearToLineEndStopsAtTheRegionAndKeepsTheCursor) {
  console::SetRegion(10, 5, 20, 8);
  console::SetTextAttr(0x4E);
  console::GotoXY(4, 2);
  console::ClearToLineEnd();
  EXPECT_EQ(Char(12, 6), '.');
  EXPECT_EQ(Text(13, 6, 8), "        ");
  EXPECT_EQ(Attr(13, 6), 0x4E);
  EXPECT_EQ(Attr(20, 6), 0x4E);
  EXPECT_EQ(Char(21, 6), '.');
  EXPECT_EQ(console::WhereX(), 4);
  EXPECT_EQ(console::WhereY(), 2);
}

TEST_F(Console, ClearRegionFillsOnlyTheRegion) {
  console::SetRegion(10, 5, 20, 8);
  console::SetTextAttr(0x30);
  console::GotoXY(5, 3);
  console::ClearRegion();
  EXPECT_EQ(Char(10, 5), ' ');
  EXPECT_EQ(Attr(20, 8), 0x30);
  EXPECT_EQ(Char(9, 5), '.');
  EXPECT_EQ(Char(21, 8), '.');
  EXPECT_EQ(Char(10, 9), '.');
  EXPECT_EQ(console::WhereX(), 1);
  EXPECT_EQ(console::WhereY(), 1);
}

TEST_F(Console, PositionsOutsideTheRegionAreIgnored) {
  console::SetRegion(10, 5, 20, 8);
  console::GotoXY(3, 2);
  for (auto [x, y] : {std::pair{0, 1}, {12, 1}, {1, 5}, {1, 0}}) {
    console::GotoXY(x, y);
    EXPECT_EQ(console::WhereX(), 3) << x << "," << y;
    EXPECT_EQ(console::WhereY(), 2) << x << "," << y;
  }
  console::GotoXY(11, 4);  // the last cell is inside
  EXPECT_EQ(console::ScreenCursorX(), 20);
  EXPECT_EQ(console::ScreenCursorY(), 8);
}

TEST_F(Console, InvalidRegionsAreIgnored) {
  console::SetRegion(10, 5, 20, 8);
  for (auto r : {std::array{0, 1, 10, 10}, {1, 1, 81, 10}, {1, 1, 10, 26}, {20, 1, 10, 10}, {1, 9, 10, 8}}) {
    console::SetRegion(r[0], r[1], r[2], r[3]);
    int x1, y1, x2, y2;
    console::GetRegion(x1, y1, x2, y2);
    EXPECT_EQ(x1, 10);
    EXPECT_EQ(y2, 8);
  }
}

TEST_F(Console, TextColourChangesOnlyTheForegroundAndBlink) {
  struct Case {
    uint8_t before;
    int colour;
    uint8_t after;
  };
  const Case cases[] = {
      {0x30, 1, 0x31},    // blue on cyan
      {0x3A, 4, 0x34},    // the background stays
      {0x1F, 14, 0x1E},
      {0x17, 4 + 128, 0x94},  // colour + 128 blinks
      {0x9F, 2, 0x12},    // and a plain colour stops the blinking
  };
  for (const Case& c : cases) {
    console::SetTextAttr(c.before);
    console::SetTextColor(c.colour);
    EXPECT_EQ(console::TextAttr(), c.after) << std::hex << int(c.before) << " colour " << std::dec << c.colour;
  }
  console::SetTextAttr(0x9E);
  console::SetTextBackground(3);
  EXPECT_EQ(console::TextAttr(), 0xBE);  // foreground and blink kept
  console::SetTextBackground(12);        // only 0..7 exist as backgrounds
  EXPECT_EQ(console::TextAttr(), 0xCE);
}

}  // namespace
