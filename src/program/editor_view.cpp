// Drawing the program window: the display format, the full redraw and the three-row redraw.
#include "platform/screen.h"
#include "program/editor_state.h"
#include "program/program_state.h"
#include "ui/window_stack.h"

namespace program {


int EditorLevel(ProgramState& ps, int n) { return ps.Editor.Base + n; }

void FrontWindow(ProgramState& ps, int n) {
  int level = EditorLevel(ps, n);
  if (ui::CurrentLevel() != level) ui::SelectWindow(level);
}

std::string DisplayLine(const ProgramState& ps, int line) {
  std::string text;
  text.reserve(3 + kTextColumns);
  text.push_back(line < 10 ? ' ' : static_cast<char>('0' + line / 10));
  text.push_back(static_cast<char>('0' + line % 10));
  text.push_back(':');
  text.append(&ps.ProgramBuffer[line][1], kTextColumns);
  return text;
}

void WriteLineAt(ProgramState& ps, int line, int row, int colour) {
  if (line < 1 || line > kProgramLines || row < 1 || row > kWindowRows) return;
  console::GotoXY(1, row);
  console::SetTextColor(colour);
  console::WriteGlyphs(DisplayLine(ps, line));
}

void ShowLines(ProgramState& ps, int top) {
  if (top < 1) top = 1;
  if (top > kLastTop) top = kLastTop;
  FrontWindow(ps, 1);
  ps.Editor.T = top;
  console::SetTextColor(kColourLine);
  console::ClearRegion();
  // Row 20 gets no line break, so the window does not scroll.
  for (int i = 0; i < kWindowRows; ++i) {
    console::WriteGlyphs(DisplayLine(ps, top + i));
    if (i < kWindowRows - 1) console::NewLine();
  }
}

void MarkLine(ProgramState& ps, int line, int row, int column) {
  FrontWindow(ps, 1);
  if (row > 1) WriteLineAt(ps, line - 1, row - 1, kColourLine);
  if (row < kWindowRows) WriteLineAt(ps, line + 1, row + 1, kColourLine);
  WriteLineAt(ps, line, row, kColourCurrent);
  char cell = ps.ProgramBuffer[line][column];
  console::GotoXY(column + 3, row);
  console::SetTextColor(kColourCursor);
  console::WriteGlyphs(std::string_view(cell == ' ' ? "_" : &cell, 1));
  console::GotoXY(column + 3, row);
}

void MarkCurrentLine(ProgramState& ps) { MarkLine(ps, ps.Editor.L, ps.Editor.R, ps.Editor.C); }

}  // namespace program
