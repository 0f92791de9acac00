// A command's input file read whole before anything is sent: a regular file by name, or
// standard input for "-" (a pipe, a here-document).
#pragma once
#include <string>

namespace cli {
// False with the reason ("not a readable regular file", "larger than ...").
bool ReadInputFile(const std::string& path, std::string& bytes, std::string& reason);
// "standard input" for "-", else the path.
std::string InputName(const std::string& path);
}  // namespace cli
