// The system's own words for a Windows error number, as UTF-8, for the reason a platform
// failure carries; and UTF-8 text as the UTF-16 the system's wide calls take.
#pragma once
#include <string>
#include <string_view>

namespace platform {

// FormatMessageW's text without the line end; "error N" when the system has none.
std::string SystemWords(unsigned long err);

// Bytes that are not UTF-8 become U+FFFD.
std::wstring WideFromUtf8(std::string_view text);

}  // namespace platform
