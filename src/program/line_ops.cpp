// Inserting and deleting whole program lines (Ctrl+Y, Ctrl+D).
#include <cstring>

#include "platform/screen.h"
#include "platform/texts.h"
#include "program/editor_keys.h"
#include "program/editor_state.h"
#include "program/program_state.h"
#include "ui/window_colours.h"
#include "ui/window_stack.h"

namespace program {
namespace {

bool LineUsed(ProgramState& ps, int line) {
  for (int column = 1; column <= kTextColumns; ++column)
    if (ps.ProgramBuffer[line][column] != ' ') return true;
  return false;
}

void CopyLine(ProgramState& ps, int to, int from) {
  std::memcpy(&ps.ProgramBuffer[to][1], &ps.ProgramBuffer[from][1], kTextColumns);
}

void BlankLine(ProgramState& ps, int line) { std::memset(&ps.ProgramBuffer[line][1], ' ', kTextColumns); }

// Full redraw with the top line unchanged; the cursor to the start of the text in row R.
void RedrawKeepingTop(ProgramState& ps) {
  ShowLines(ps, ps.Editor.T);
  console::GotoXY(4, ps.Editor.R);
}

}  // namespace

void InsertProgramLine(ProgramState& ps) {
  if (LineUsed(ps, kProgramLines)) {
    // Inserting would push line 99 out of the program.
    ui::OpenWindow(34, 12, 47, 15, ui::kRedOnLightGrey, ui::kRedOnLightGrey, ui::SingleFrame(), "");
    console::WriteLine(texts::Tx(texts::txt::kCannotInsert));
    console::Write(texts::Tx(texts::txt::kOk));
    ReadWholeKey(ps);
    ui::CloseWindow();
    FrontWindow(ps, 1);
    return;
  }
  for (int line = kProgramLines; line > ps.Editor.L; --line) CopyLine(ps, line, line - 1);
  BlankLine(ps, ps.Editor.L);
  RedrawKeepingTop(ps);
}

void DeleteProgramLine(ProgramState& ps) {
  for (int line = ps.Editor.L; line < kProgramLines; ++line) CopyLine(ps, line, line + 1);
  BlankLine(ps, kProgramLines);
  RedrawKeepingTop(ps);
}

}  // namespace program
