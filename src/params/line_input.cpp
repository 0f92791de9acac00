/*
 * Each pass redraws the tail of the text over the rest of the line, sets the cursor behind it and
 * waits for one key, so an edit shows on the next pass.
 */
#include "params/line_input.h"

#include <algorithm>

#include "params/key_input.h"
#include "platform/screen.h"

namespace params {

std::string ReadLineInput() {
  int x1, y1, x2, y2;
  console::GetRegion(x1, y1, x2, y2);
  const int x0 = console::WhereX();
  const int y = console::WhereY();
  // Stop one cell short of the right edge: writing the last cell would wrap the cursor.
  const int width = std::max(1, (x2 - x1 + 1) - x0);
  std::string text;
  for (;;) {
    const int shown = std::min(static_cast<int>(text.size()), width - 1);
    console::GotoXY(x0, y);
    console::Write(std::string_view(text).substr(text.size() - static_cast<size_t>(shown)));
    // At least one blank follows the text and wipes the character Backspace removed: with width 20
    // and 25 characters, the last 19 show.
    console::Write(std::string(static_cast<size_t>(width - shown), ' '));
    console::GotoXY(x0 + shown, y);
    const int key = ReadKeyCode();
    if (key == kKeyReturn) return text;
    if (key == kKeyBackspace) {
      if (!text.empty()) text.pop_back();
    } else if (key >= 0x20 && key <= 0xFF && key != 0x7F && text.size() < 255) {
      text.push_back(static_cast<char>(key));
    }
  }
}

}  // namespace params
