// Frames are written cell by cell into the screen, bypassing the console, so that the
// console's region, cursor and attribute stay those of the window being opened.
#include "ui/window_frame.h"

#include "platform/cp437.h"
#include "platform/screen.h"

namespace ui {
namespace {
enum FrameIndex { kTopLeft, kTopRight, kBottomLeft, kBottomRight, kTop, kBottom, kLeft, kRight };

void Put(int column, int row, char ch, uint8_t attr) {
  uint8_t* cell = platform::Cells() + ((row - 1) * platform::kColumns + (column - 1)) * 2;
  cell[0] = static_cast<uint8_t>(ch);
  cell[1] = attr;
}
}  // namespace

std::string_view SingleFrame() {
  static constexpr std::string_view kSet = "┌┐└┘──││"_cp;
  return kSet;
}
std::string_view DoubleFrame() {
  static constexpr std::string_view kSet = "╔╗╚╝══║║"_cp;
  return kSet;
}
std::string_view BlankFrame() { return "        "; }

int VisibleLength(std::string_view text) {
  int n = 0;
  for (char c : text)
    if (static_cast<uint8_t>(c) > 31) ++n;
  return n;
}

void DrawFrame(const TextWindow& w) {
  if (w.FrameAttr == 0) return;
  const std::string& f = w.FrameChars;
  uint8_t attr = w.FrameAttr;
  int n = VisibleLength(w.Title);
  // OpenWindow keeps n below X2 - X1, so the title never reaches the corners.
  int p = w.X1 + (w.X2 - w.X1 - n) / 2;

  Put(w.X1, w.Y1, f[kTopLeft], attr);
  for (int x = w.X1 + 1; x <= p; ++x) Put(x, w.Y1, f[kTop], attr);
  for (int x = p + n + 1; x <= w.X2 - 1; ++x) Put(x, w.Y1, f[kTop], attr);
  Put(w.X2, w.Y1, f[kTopRight], attr);
  for (int y = w.Y1 + 1; y <= w.Y2 - 1; ++y) {
    Put(w.X1, y, f[kLeft], attr);
    Put(w.X2, y, f[kRight], attr);
  }
  Put(w.X1, w.Y2, f[kBottomLeft], attr);
  for (int x = w.X1 + 1; x <= w.X2 - 1; ++x) Put(x, w.Y2, f[kBottom], attr);
  Put(w.X2, w.Y2, f[kBottomRight], attr);

  // Codes below 32 in a title are colour switches, not glyphs: 0-15 a foreground on black,
  // 16-31 a background with black foreground.
  int x = p + 1;
  for (char ch : w.Title) {
    auto c = static_cast<uint8_t>(ch);
    if (c < 16) attr = c;
    else if (c < 32) attr = static_cast<uint8_t>((c - 16) * 16);
    else Put(x++, w.Y1, ch, attr);
  }
}

}  // namespace ui
