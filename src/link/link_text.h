// Small helpers the link's modules share: the text limit and the whole number of a typed line.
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

// The whole number in a typed line (blanks around it allowed, an optional sign), or nothing
// when the line holds anything else.
std::optional<long> WholeNumber(const std::string& line);

}  // namespace drivelink
