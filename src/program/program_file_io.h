// The program file format and the directory listing behind the pick list (internal to the
// program module; the dialogs are in program_save.cpp and program_load.cpp).
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace program {

struct ProgramState;

constexpr int kMaxNameLength = 15;   // typed file names
constexpr size_t kMaxListedFiles = 95;
constexpr size_t kListLabelWidth = 12;

// The buffer's columns 1..24 of lines 1..99, each followed by CR LF (99 x 26 bytes).
std::string FormatProgramFile(const ProgramState& ps);
// Writes the buffer under `name` in the working directory, replacing an existing file only
// once the new one is complete (platform::ReplaceFile). False when it could not be created or
// written, or is a file the user may not write.
[[nodiscard]] bool WriteProgramFile(ProgramState& ps, const std::string& name);

enum class ReadResult { Done, NotProgram, Failed };
// Reads `name` into columns 1..24 of the buffer. NotProgram (first character not "#") and
// Failed (cannot be opened or read) leave the buffer unchanged.
[[nodiscard]] ReadResult ReadProgramFile(ProgramState& ps, const std::string& name);
// The same rules for a file's bytes already read (standard input).
[[nodiscard]] ReadResult ReadProgramBytes(ProgramState& ps, std::string_view bytes);

// The first 95 entries of the working directory that are not directories, sorted by bytes.
std::vector<std::string> ListProgramFiles();

// A window in the error colours with two rows, closed by any key.
void ShowFileNotice(ProgramState& ps, std::string_view row1, std::string_view row2);

}  // namespace program
