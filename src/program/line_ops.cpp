// Inserting and deleting whole program lines (Ctrl+Y, Ctrl+D).
#include <cstring>

#include "platform/screen.h"
#include "platform/texts.h"
#include "program/editor_keys.h"
#include "program/editor_state.h"
#include "ui/window_colours.h"
#include "ui/window_stack.h"

namespace program {
namespace {

bool LineUsed(int line) {
  for (int column = 1; column <= kTextColumns; ++column)
    if (ProgramBuffer[line][column] != ' ') return true;
  return false;
}

void CopyLine(int to, int from) {
  std::memcpy(&ProgramBuffer[to][1], &ProgramBuffer[from][1], kTextColumns);
}

void BlankLine(int line) { std::memset(&ProgramBuffer[line][1], ' ', kTextColumns); }

// Full redraw with the top line unchanged; the cursor to the start of the text in row R.
void RedrawKeepingTop() {
  ShowLines(Editor.T);
  console::GotoXY(4, Editor.R);
}

}  // namespace

void InsertProgramLine() {
  if (LineUsed(kProgramLines)) {
    // Inserting would push line 99 out of the program.
    ui::OpenWindow(34, 12, 47, 15, ui::kRedOnLightGrey, ui::kRedOnLightGrey, ui::SingleFrame(), "");
    console::WriteLine(texts::Tx(texts::txt::kCannotInsert));
    console::Write(texts::Tx(texts::txt::kOk));
    ReadWholeKey();
    ui::CloseWindow();
    FrontWindow(1);
    return;
  }
  for (int line = kProgramLines; line > Editor.L; --line) CopyLine(line, line - 1);
  BlankLine(Editor.L);
  RedrawKeepingTop();
}

void DeleteProgramLine() {
  for (int line = Editor.L; line < kProgramLines; ++line) CopyLine(line, line + 1);
  BlankLine(kProgramLines);
  RedrawKeepingTop();
}

}  // namespace program
