#include "program/program_text.h"

#include <cstdio>
#include <cstring>

#include "platform/file_io.h"
#include "program/program_state.h"
#include "program/program_editor.h"

namespace program {

bool IsProgramTextByte(uint8_t byte) { return (byte >= 0x20 && byte < 0x7F) || byte >= 0x80; }

namespace {

// Feeds bytes one at a time (EOF: -1) and stops at the first foreign one or past line 99.
template <typename Next>
ForeignByte FirstForeign(Next next) {
  ForeignByte foreign;
  int line = 1, column = 0;
  for (int c; line <= kProgramLines && (c = next()) >= 0;) {
    const auto byte = static_cast<uint8_t>(c);
    ++column;
    if (byte == '\n') {
      ++line;
      column = 0;
    } else if (!IsProgramLineEnd(byte) && !IsProgramTextByte(byte)) {
      foreign = {line, column, byte};
      break;
    }
  }
  return foreign;
}

}  // namespace

ForeignByte FindForeignByte(const std::string& name) {
  std::FILE* file = platform::OpenRegularFileStream(name);
  if (!file) return {};
  const ForeignByte foreign = FirstForeign([file] {
    const int c = std::fgetc(file);
    return c == EOF ? -1 : c;
  });
  std::fclose(file);
  return foreign;
}

ForeignByte FindForeignByteIn(std::string_view bytes) {
  size_t at = 0;
  return FirstForeign([&] { return at < bytes.size() ? static_cast<int>(static_cast<uint8_t>(bytes[at++])) : -1; });
}

std::string CommandText(const ProgramState& ps, int line) {
  if (line < 1 || line > kProgramLines) return {};
  char cells[kTextColumns + 2];
  std::memcpy(cells, ps.ProgramBuffer[line], sizeof cells);
  for (int column = 1; column <= kTextColumns; ++column)
    if (!IsProgramTextByte(static_cast<uint8_t>(cells[column]))) cells[column] = ' ';
  auto blank = [&cells](int column) { return column > kTextColumns || cells[column] == ' '; };
  int end = 1;
  while (end <= kTextColumns && !(blank(end) && blank(end + 1))) ++end;
  return std::string(cells + 1, static_cast<size_t>(end - 1));
}

std::string DescribeForeignByte(const ForeignByte& foreign) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "%02Xh", foreign.byte);
  return "line " + std::to_string(foreign.line) + ", column " + std::to_string(foreign.column) + ": byte " + hex;
}

}  // namespace program
