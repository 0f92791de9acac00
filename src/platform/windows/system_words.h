// The system's own words for a Windows error number, as UTF-8, for the reason a platform
// failure carries.
#pragma once
#include <string>

namespace platform {

// FormatMessageW's text without the line end; "error N" when the system has none.
std::string SystemWords(unsigned long err);

}  // namespace platform
