// The parameter file: 64 lines "Number=Value" CR LF, one per file-borne entry in index order.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace params {

// The file-borne catalogue indices in file order (64 of them).
const std::vector<int>& FileOrder();

// The whole file text from the catalogue's values.
std::string FormatParameterFile();

// Takes the lines by position: the entry of line k gets the text after the line's first "=",
// cut to 15 characters. A line without "=" and the entries past the last line keep their values.
// Lines end with CR LF, LF or CR.
void ApplyParameterLines(const std::vector<std::string>& lines);
std::vector<std::string> SplitLines(std::string_view text, size_t maxLines);

// Name rules. Nothing typed: "VEXA.PAR"; 1 to 8 characters without ".": the text + ".par".
// Saving rejects anything else; loading takes anything else as typed.
[[nodiscard]] bool SaveFileName(std::string_view typed, std::string& name);
std::string LoadFileName(std::string_view typed);

// Replaces the file as platform::ReplaceFile does (atomically where it can, links followed, a file
// the user may not write refused). False (with errno's text in error) when it could not.
[[nodiscard]] bool ReplaceFile(const std::string& path, std::string_view bytes, std::string& error);
// The first maxLines lines of a regular file. False when it cannot be opened or read.
[[nodiscard]] bool ReadFileLines(const std::string& path, size_t maxLines, std::vector<std::string>& lines);

}  // namespace params
