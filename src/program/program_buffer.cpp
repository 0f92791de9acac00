// The program buffer and the command text of a line.
#include <cstring>

#include "program/program_editor.h"

namespace program {

char ProgramBuffer[kProgramLines + 1][kLineColumns + 1];

std::string LineText(int line) {
  if (line < 1 || line > kProgramLines) return {};
  const char* cells = ProgramBuffer[line];
  auto blank = [cells](int column) { return column > kTextColumns || cells[column] == ' '; };
  // Column 25 counts as blank, so a lone blank in column 24 ends the text at 23 characters; a full
  // line runs to end = 25 and gives 24.
  int end = 1;
  while (end <= kTextColumns && !(blank(end) && blank(end + 1))) ++end;
  return std::string(cells + 1, static_cast<size_t>(end - 1));
}

void ClearProgram() {
  // Columns 25 to 40 keep what a listing stored there; LineText ignores them.
  for (int line = 1; line <= kProgramLines; ++line) std::memset(&ProgramBuffer[line][1], ' ', kTextColumns);
}

}  // namespace program
