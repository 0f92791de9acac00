// The window stack: every open window with the screen cells it covers.
#include "ui/window_stack.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/screen.h"
#include "ui/colour_profile.h"
#include "ui/window_colours.h"
#include "ui/window_frame.h"

namespace ui {
namespace {

// The level is a byte and level 0 is the base screen, so 255 windows at most.
constexpr int kMaxLevel = 255;
constexpr size_t kMaxTitle = 255;

struct StackState {
  std::array<std::unique_ptr<TextWindow>, kMaxLevel + 1> windows;
  int top = 0;
  int current = 0;
  // Opens beyond the last level: nothing is drawn for them, and the matching closes only
  // count them down, so the caller's own windows are still closed in the right order.
  int overflow = 0;
  // Rearrangements are done here and shown with one copy, so the user never sees windows
  // vanish and come back one by one.
  std::array<uint8_t, platform::kScreenBytes> offscreen{};
};
StackState g;
bool gExitHandlerRegistered = false;

size_t CellOffset(int column, int row) {
  return static_cast<size_t>((row - 1) * platform::kColumns + (column - 1)) * 2;
}

void SaveState(TextWindow& w) {
  w.CursorX = static_cast<uint8_t>(console::WhereX());
  w.CursorY = static_cast<uint8_t>(console::WhereY());
  w.TextAttr = console::TextAttr();
}

void RestoreState(const TextWindow& w) {
  console::SetTextAttr(w.TextAttr);
  if (w.FrameAttr != 0) console::SetRegion(w.X1 + 1, w.Y1 + 1, w.X2 - 1, w.Y2 - 1);
  else console::SetRegion(w.X1, w.Y1, w.X2, w.Y2);
  console::GotoXY(w.CursorX, w.CursorY);  // the console ignores a position outside the region
}

// Copies the cells of w's rectangle between a screen image and its Under block.
void SaveUnder(TextWindow& w, const uint8_t* screen) {
  const size_t rowBytes = static_cast<size_t>(w.X2 - w.X1 + 1) * 2;
  w.Under.resize(rowBytes * (w.Y2 - w.Y1 + 1));
  char* dst = w.Under.data();
  for (int row = w.Y1; row <= w.Y2; ++row, dst += rowBytes)
    std::memcpy(dst, screen + CellOffset(w.X1, row), rowBytes);
}

void PutUnder(const TextWindow& w, uint8_t* screen) {
  const size_t rowBytes = static_cast<size_t>(w.X2 - w.X1 + 1) * 2;
  const char* src = w.Under.data();
  for (int row = w.Y1; row <= w.Y2; ++row, src += rowBytes) std::memcpy(screen + CellOffset(w.X1, row), src, rowBytes);
}

// Exchanges the window's rectangle in the off-screen copy with its Under block. In normal
// order Under holds what lies beneath the window; once swapped out it holds the window itself.
void Swap(int level) {
  TextWindow& w = *g.windows[level];
  const size_t rowBytes = static_cast<size_t>(w.X2 - w.X1 + 1) * 2;
  char* under = w.Under.data();
  uint8_t temp[platform::kColumns * 2];  // one row; three block copies beat a byte-wise swap
  for (int row = w.Y1; row <= w.Y2; ++row, under += rowBytes) {
    uint8_t* cells = g.offscreen.data() + CellOffset(w.X1, row);
    std::memcpy(temp, cells, rowBytes);
    std::memcpy(cells, under, rowBytes);
    std::memcpy(under, temp, rowBytes);
  }
}

std::unique_ptr<TextWindow> MakeBase() { return std::make_unique<TextWindow>(); }

void ExitHandler() { CloseAllWindows(); }

}  // namespace

void InitWindowStack() {
  console::SetRegion(1, 1, platform::kColumns, platform::kRows);
  console::SetTextAttr(kLightGreyOnBlack);
  for (auto& w : g.windows) w.reset();
  g.top = 0;
  g.current = 0;
  g.overflow = 0;
  g.windows[0] = MakeBase();
  if (!gExitHandlerRegistered) {
    // Runs at every normal end of the program, after the exit steps registered later.
    std::atexit(ExitHandler);
    gExitHandlerRegistered = true;
  }
  ResetColourProfileWindowPart();
  ReadColourProfileWindowPart();
}

void CloseAllWindows() {
  g.overflow = 0;
  while (g.top != 0) CloseWindow();
  // The base record is kept (reset), so a window opened after this still finds a base level.
  g.windows[0] = MakeBase();
}

void OpenWindow(int x1, int y1, int x2, int y2, uint8_t textAttr, uint8_t frameAttr,
                std::string_view frameChars, std::string_view title) {
  if (!g.windows[0]) g.windows[0] = MakeBase();
  if (g.top >= kMaxLevel) {
    ++g.overflow;
    return;
  }
  std::string frame(frameChars.substr(0, 8));
  frame.resize(8, ' ');
  std::string text(title.substr(0, kMaxTitle));

  const int f = frameAttr != 0 ? 2 : 0;
  if (x1 < 1) x1 = 1;
  if (y1 < 1) y1 = 1;
  if (x1 > platform::kColumns - f) x1 = platform::kColumns - f;
  if (y1 > platform::kRows - f) y1 = platform::kRows - f;
  if (x2 > platform::kColumns) x2 = platform::kColumns;
  if (y2 > platform::kRows) y2 = platform::kRows;
  if (x2 < x1 + f) x2 = x1 + f;
  if (y2 < y1 + f) y2 = y1 + f;

  if (f == 0) text.clear();
  else if (x2 - x1 - 1 < VisibleLength(text)) text.assign(x2 - x1 - 1, '*');

  if (g.top != g.current) SelectWindow(g.top);
  SaveState(*g.windows[g.current]);

  ++g.current;
  auto w = std::make_unique<TextWindow>();
  w->X1 = static_cast<uint8_t>(x1);
  w->Y1 = static_cast<uint8_t>(y1);
  w->X2 = static_cast<uint8_t>(x2);
  w->Y2 = static_cast<uint8_t>(y2);
  w->Title = std::move(text);
  w->Title.shrink_to_fit();
  w->FrameAttr = frameAttr;
  w->FrameChars = std::move(frame);
  w->TextAttr = textAttr;
  SaveUnder(*w, platform::Cells());
  DrawFrame(*w);
  RestoreState(*w);
  console::ClearRegion();
  g.windows[g.current] = std::move(w);
  g.top = g.current;
}

void CloseWindow() {
  if (g.overflow > 0) {
    --g.overflow;
    return;
  }
  if (g.top == 0) return;
  if (g.top != g.current) SelectWindow(g.top);
  PutUnder(*g.windows[g.top], platform::Cells());
  g.windows[g.top].reset();
  --g.current;
  RestoreState(*g.windows[g.current]);
  g.top = g.current;
}

void SelectWindow(int level) {
  if (level < 0 || level > g.top) return;
  SaveState(*g.windows[g.current]);
  std::memcpy(g.offscreen.data(), platform::Cells(), platform::kScreenBytes);

  // Back to normal order.
  const int c = g.current, top = g.top;
  if (c == 0) {
    for (int i = 1; i <= top; ++i) Swap(i);
  } else if (c != top) {
    Swap(c);
    for (int i = top; i >= c + 1; --i) Swap(i);
    for (int i = c; i <= top; ++i) Swap(i);
  }

  // The new arrangement: windows above `level` lifted off, `level` lifted off, the others put
  // back, then `level` on top of all.
  if (level == 0) {
    for (int i = top; i >= 1; --i) Swap(i);
  } else if (level != top) {
    for (int i = top; i >= level; --i) Swap(i);
    for (int i = level + 1; i <= top; ++i) Swap(i);
    Swap(level);
  }

  g.current = level;
  std::memcpy(platform::Cells(), g.offscreen.data(), platform::kScreenBytes);
  RestoreState(*g.windows[g.current]);
}

int TopLevel() { return g.top; }
int CurrentLevel() { return g.current; }

const TextWindow* WindowAt(int level) {
  if (level < 0 || level > g.top) return nullptr;
  return g.windows[level].get();
}

}  // namespace ui
