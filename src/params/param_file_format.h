// The parameter file: 64 lines "Number=Value" CR LF, one per file-borne entry in index order.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "params/catalogue.h"

namespace params {

// The file-borne catalogue indices in file order (64 of them).
const std::vector<int>& FileOrder();

// The whole file text from the catalogue's values.
std::string FormatParameterFile(params::CatalogueState& cat);

// The most lines a parameter file is read to: its 64 lines and room for the ones a reader must
// see to refuse (a name twice, an unknown name).
constexpr size_t kParameterFileMaxLines = 1024;

// A parameter file read by name: each line "Number=Value" gives the entry of that Number (the
// "P" in either case) the text after the first "=". Empty lines are passed over.
struct ParameterFileLine {
  int index = 0;      // the catalogue index
  std::string value;  // the whole text after the first "=", not yet cut to the field
  int line = 0;       // 1 = the file's first line
};
enum class ParameterFileFault { kNone, kNoEquals, kUnknownName, kTwice, kTooLong };
struct ParsedParameterFile {
  std::vector<ParameterFileLine> values;  // in file order
  std::vector<int> missing;               // the file-borne indices no line names, in file order
  ParameterFileFault fault = ParameterFileFault::kNone;  // the first line that cannot be taken
  int faultLine = 0;
  std::string faultName;  // the text before "=" of that line
  bool Readable() const { return fault == ParameterFileFault::kNone; }
};
ParsedParameterFile ParseParameterLines(params::CatalogueState& cat, const std::vector<std::string>& lines);
// The file-borne index of a name as a file writes it ("P41", "p41"); 0 for none.
int FileBorneIndex(params::CatalogueState& cat, std::string_view name);

// Stores the values of a readable file into the catalogue (each cut to 15 characters); the
// entries it does not name keep their values.
void ApplyParameterFile(params::CatalogueState& cat, const ParsedParameterFile& file);
// Lines end with CR LF, LF or CR.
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
