// The keys the link's windows wait for, and the number entry of the link dialogs.
#pragma once
#include <string>
#include <string_view>

namespace drivelink {

// Waits for any key (an extended key is taken whole: 00h and its scan code) and returns it:
// the character, or kExtendedKey + the scan code.
constexpr int kExtendedKey = 0x100;
int WaitAnyKey();

// Reads a line typed at the cursor: the typed characters are echoed, Backspace takes the last
// one back, Esc clears the line, Enter ends it. At most the room left on the window's line.
std::string ReadTypedLine();

// Asks in a small window (title, "Adresse?") until the typed number lies in [low, high] or
// equals extra (when extra >= 0).
long AskNumber(int x1, int y1, int x2, int y2, std::string_view title, long low, long high,
               long extra = -1);

}  // namespace drivelink
