// The system's own words for a Windows error number, as UTF-8, for the reason a platform
// failure carries; UTF-8 text as the UTF-16 the system's wide calls take and back; a path in the
// form that passes the 260-character limit.
#pragma once
#include <string>
#include <string_view>

namespace platform {

// FormatMessageW's text without the line end; "error N" when the system has none.
std::string SystemWords(unsigned long err);

// Bytes that are not UTF-8 become U+FFFD.
std::wstring WideFromUtf8(std::string_view text);
// Unpaired surrogates (a name Windows allows, UTF-16 does not) become U+FFFD.
std::string Utf8FromWide(std::wstring_view text);
// True when the text has bytes beyond ASCII and all of them form UTF-8: a name from the command
// line, not CP437 typed on the screen (whose letters beyond ASCII never pair up that way in a
// name a user types).
bool IsUtf8BeyondAscii(std::string_view text);

// A path too long for the calls' 260-character limit as an absolute \\?\ path (\\?\UNC\ for a
// share), made absolute and normalised as Windows would, which is what \\?\ leaves undone.
// Shorter paths, and paths already under \\?\ or \\.\, are returned as they are.
std::wstring LongPathForm(const std::wstring& path);

}  // namespace platform
