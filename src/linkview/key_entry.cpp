/*
 * Reads keys straight from the platform backend and builds the number entry of the link's dialogs
 * on them. AskNumber opens a window, has ReadTypedLine edit one line in it and repeats until
 * WholeNumber yields an accepted value. An extended key arrives as 0 and then its scan code, so
 * both key readers also take the second byte, which would otherwise pass for a typed character.
 */
#include "linkview/key_entry.h"

#include <optional>

#include "link/link_text.h"
#include "platform/backend.h"
#include "platform/screen.h"
#include "platform/texts.h"
#include "ui/key_codes.h"
#include "ui/window_colours.h"
#include "ui/window_stack.h"

namespace drivelink {

int WaitAnyKey() {
  auto& be = platform::Current();
  uint8_t code = be.ReadKey();
  // Scan code 3Bh comes back as 13Bh, clear of the plain characters.
  if (code == 0 && be.KeyAvailable()) return kExtendedKey + be.ReadKey();
  return code;
}

std::string ReadTypedLine() {
  auto& be = platform::Current();
  int x1, y1, x2, y2;
  console::GetRegion(x1, y1, x2, y2);
  // Leave the window's last column free: writing there would wrap (and scroll the window).
  int room = (x2 - x1 + 1) - console::WhereX();
  // Twenty columns with the cursor in column 4 give room for 16 characters, columns 4 to 19.
  if (room < 1) room = 1;
  std::string line;
  for (;;) {
    uint8_t k = be.ReadKey();
    if (k == 0) {
      if (be.KeyAvailable()) be.ReadKey();  // extended keys have no place in a number
      continue;
    }
    if (k == ui::kKeyEnter) return line;
    if (k == ui::kKeyBackspace) {
      if (!line.empty()) {
        line.pop_back();
        console::Write("\x08 \x08");
      }
    } else if (k == ui::kKeyEsc) {
      for (size_t i = 0; i < line.size(); ++i) console::Write("\x08 \x08");
      line.clear();
    } else if (k >= 0x20 && static_cast<int>(line.size()) < room) {
      line.push_back(static_cast<char>(k));
      console::Write(static_cast<char>(k));
    }
  }
}

long AskNumber(int x1, int y1, int x2, int y2, std::string_view title, long low, long high,
               long extra) {
  for (;;) {
    ui::OpenWindow(x1, y1, x2, y2, ui::kMagentaOnCyan, ui::kCyanOnCyan, ui::SingleFrame(), title);
    console::ClearRegion();
    console::WriteLine(texts::Tx(texts::txt::kAskAddress));
    console::Write("   ");
    std::optional<long> n = WholeNumber(ReadTypedLine());
    ui::CloseWindow();
    // A rejected entry reopens the window empty; Esc only clears the line, so there is no way to
    // cancel.
    if (n && ((*n >= low && *n <= high) || (extra >= 0 && *n == extra))) return *n;
  }
}

}  // namespace drivelink
