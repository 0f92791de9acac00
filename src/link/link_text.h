// Small helpers the link's modules share: text limits, key waits and the number line input.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace drivelink {

// Every text the tool handles holds at most 255 characters.
constexpr size_t kMaxText = 255;

// Appends c unless the text is full; the character is dropped then.
void AppendLimited(std::string& text, uint8_t c);

// Waits for any key (an extended key is taken whole: 00h and its scan code) and returns it:
// the character, or kExtendedKey + the scan code.
constexpr int kExtendedKey = 0x100;
int WaitAnyKey();

// Reads a line typed at the cursor: the typed characters are echoed, Backspace takes the last
// one back, Esc clears the line, Enter ends it. At most the room left on the window's line.
std::string ReadTypedLine();

// The whole number in a typed line (blanks around it allowed, an optional sign), or nothing
// when the line holds anything else.
std::optional<long> WholeNumber(const std::string& line);

// Asks in a small window (title, "Adresse?") until the typed number lies in [low, high] or
// equals extra (when extra >= 0).
long AskNumber(int x1, int y1, int x2, int y2, std::string_view title, long low, long high,
               long extra = -1);

}  // namespace drivelink
