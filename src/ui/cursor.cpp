// Cursor shape as the video BIOS knew it: a start and an end scan line.
#include "ui/cursor.h"

#include "platform/backend.h"

namespace ui {
namespace {
struct CursorState {
  uint16_t start = 0x0607;  // shape found when the toolkit started
  uint16_t saved = 0x0607;  // shape kept by the last HideCursor
};
CursorState g;

void SetShape(uint16_t shape) {
  platform::Current().SetCursorShape(static_cast<uint8_t>(shape >> 8), static_cast<uint8_t>(shape & 0xFF));
}
}  // namespace

void InitCursor() {
  g.start = platform::Current().CursorShape();
  // Until the first HideCursor, restoring gives the start shape rather than a stray one.
  g.saved = g.start;
}

void HideCursor() {
  g.saved = platform::Current().CursorShape();
  // A start line below the end line shows no cursor.
  platform::Current().SetCursorShape(1, 0);
}

void RestoreCursor() { SetShape(g.saved); }

// Bit 5 of the start line switches the cursor off.
void CursorOff() { platform::Current().SetCursorShape(0x20, 0); }

void CursorOn() { SetShape(g.start); }

uint16_t StartCursorShape() { return g.start; }
uint16_t SavedCursorShape() { return g.saved; }

}  // namespace ui
