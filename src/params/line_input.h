// Reading a line typed by the user (a file name) in the current window.
#pragma once
#include <string>

namespace params {

// Reads characters at the cursor until Return: printable characters are taken, Backspace deletes
// the last one, every other key is ignored. The text scrolls sideways inside the rest of the line,
// so a long entry never wraps or scrolls the window. At most 255 characters.
std::string ReadLineInput();

}  // namespace params
