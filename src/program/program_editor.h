// The program buffer and the full-screen program editor.
#pragma once
#include <string>

#include "link/link_state.h"

namespace program {

constexpr int kProgramLines = 99;
constexpr int kLineColumns = 40;   // a line listed out of the drive may fill up to column 40
constexpr int kTextColumns = 24;   // the columns that are edited, shown, saved, loaded and sent

// Lines 1..99, columns 1..40 (index 0 of both unused); an empty cell holds a blank.
// One buffer for the whole run: a program stays in it after the editor is left.
extern char ProgramBuffer[kProgramLines + 1][kLineColumns + 1];

// Set by the application to its help viewer (Alt+H); nullptr: Alt+H only brings window 1 back.
extern void (*ShowHelpHook)();

// Command text of a line: its columns from 1 up to, not including, the first column at which
// this column and the next are both blank (a column after 24 counts as blank). At most 24
// characters; a single blank inside stays part of it. Empty for an empty line or a line
// number outside 1..99.
std::string LineText(int line);

void ClearProgram();       // columns 1..24 of every line := blank
void NewProgram(drivelink::LinkState& link);         // File -> "Neu": ClearProgram, then EditProgram
void EditProgram(drivelink::LinkState& link);        // the editor screen on the buffer, until Alt+E
void InsertProgramLine();  // Ctrl+Y: a blank line at the cursor, refused when line 99 is used
void DeleteProgramLine();  // Ctrl+D: the cursor's line removed, line 99 blank

// The buffer all blanks, the editor state, label table and return stack as at start.
void ResetProgramEditor();

}  // namespace program
