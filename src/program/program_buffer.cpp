// The program buffer and the command text of a line.
#include <cstring>

#include "program/program_state.h"

namespace program {

std::string LineText(const ProgramState& ps, int line) {
  if (line < 1 || line > kProgramLines) return {};
  const char* cells = ps.ProgramBuffer[line];
  // Past the last column counts as blank, so a lone blank there is trimmed too.
  auto blank = [cells](int column) { return column > kTextColumns || cells[column] == ' '; };
  // Text ends before the first two adjacent blanks: "AB C  D" stops at end = 5 and yields "AB C".
  int end = 1;
  while (end <= kTextColumns && !(blank(end) && blank(end + 1))) ++end;
  return std::string(cells + 1, static_cast<size_t>(end - 1));
}

void ClearProgram(ProgramState& ps) {
  // Cells are 1-based; column 0 stays untouched.
  for (int line = 1; line <= kProgramLines; ++line) std::memset(&ps.ProgramBuffer[line][1], ' ', kTextColumns);
}

}  // namespace program
