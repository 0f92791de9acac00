// Drawing a window's frame and title straight into the screen cells.
#pragma once
#include "ui/window_stack.h"

namespace ui {
// Frame, sides and centred title of a window; nothing when it has no frame.
void DrawFrame(const TextWindow& w);
}  // namespace ui
