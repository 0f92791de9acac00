// Text cursor shape: hidden while the program draws, shown where the user types.
#pragma once
#include <cstdint>

namespace ui {
void InitCursor();     // remembers the shape found at start (StartCursorShape)
void HideCursor();     // saves the shape into SavedCursorShape, then start 1 / end 0
void RestoreCursor();  // back to SavedCursorShape
void CursorOff();      // start 20h / end 0
void CursorOn();       // back to StartCursorShape
uint16_t StartCursorShape();
uint16_t SavedCursorShape();
}  // namespace ui
