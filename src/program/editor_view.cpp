// Drawing the program window: the display format, the full redraw and the three-row redraw.
#include "platform/screen.h"
#include "program/editor_state.h"
#include "ui/window_stack.h"

namespace program {

EditorState Editor;

int EditorLevel(int n) { return Editor.Base + n; }

void FrontWindow(int n) {
  int level = EditorLevel(n);
  if (ui::CurrentLevel() != level) ui::SelectWindow(level);
}

std::string DisplayLine(int line) {
  std::string text;
  text.reserve(3 + kTextColumns);
  text.push_back(line < 10 ? ' ' : static_cast<char>('0' + line / 10));
  text.push_back(static_cast<char>('0' + line % 10));
  text.push_back(':');
  text.append(&ProgramBuffer[line][1], kTextColumns);
  return text;
}

void WriteLineAt(int line, int row, int colour) {
  if (line < 1 || line > kProgramLines || row < 1 || row > kWindowRows) return;
  console::GotoXY(1, row);
  console::SetTextColor(colour);
  console::WriteGlyphs(DisplayLine(line));
}

void ShowLines(int top) {
  if (top < 1) top = 1;
  if (top > kLastTop) top = kLastTop;
  FrontWindow(1);
  Editor.T = top;
  console::SetTextColor(kColourLine);
  console::ClearRegion();
  // Row 20 gets no line break, so the window does not scroll.
  for (int i = 0; i < kWindowRows; ++i) {
    console::WriteGlyphs(DisplayLine(top + i));
    if (i < kWindowRows - 1) console::NewLine();
  }
}

void MarkLine(int line, int row, int column) {
  FrontWindow(1);
  if (row > 1) WriteLineAt(line - 1, row - 1, kColourLine);
  if (row < kWindowRows) WriteLineAt(line + 1, row + 1, kColourLine);
  WriteLineAt(line, row, kColourCurrent);
  char cell = ProgramBuffer[line][column];
  console::GotoXY(column + 3, row);
  console::SetTextColor(kColourCursor);
  console::WriteGlyphs(std::string_view(cell == ' ' ? "_" : &cell, 1));
  console::GotoXY(column + 3, row);
}

void MarkCurrentLine() { MarkLine(Editor.L, Editor.R, Editor.C); }

}  // namespace program
