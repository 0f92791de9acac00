// The program buffer and the full-screen program editor.
#pragma once
#include <functional>
#include <string>

#include "link/link_state.h"

#include "params/catalogue.h"
#include "ui/menu.h"

namespace program {

constexpr int kProgramLines = 99;
constexpr int kLineColumns = 40;   // a line listed out of the drive may fill up to column 40
constexpr int kTextColumns = 24;   // the columns that are edited, shown, saved, loaded and sent

// The buffer and the editor's state live in a ProgramState (program_state.h) that the caller
// owns: one for the whole run, so a program stays in it after the editor is left.
struct ProgramState;

// What Alt+H in the editor calls (the application's help viewer); empty: Alt+H only brings
// window 1 back.
using HelpViewer = std::function<void()>;

// Command text of a line: its columns from 1 up to, not including, the first column at which
// this column and the next are both blank (a column after 24 counts as blank). At most 24
// characters; a single blank inside stays part of it. Empty for an empty line or a line
// number outside 1..99.
std::string LineText(const ProgramState& ps, int line);

void ClearProgram(ProgramState& ps);       // columns 1..24 of every line := blank
// File -> "Neu": ClearProgram, then EditProgram.
void NewProgram(drivelink::LinkState& link, params::CatalogueState& cat, ProgramState& ps, ui::MenuState& menu, const HelpViewer& showHelp);
// The editor screen on the buffer, until Alt+E; Alt+H calls showHelp.
void EditProgram(drivelink::LinkState& link, params::CatalogueState& cat, ProgramState& ps, ui::MenuState& menu, const HelpViewer& showHelp);
void InsertProgramLine(ProgramState& ps);  // Ctrl+Y: a blank line at the cursor, refused when line 99 is used
void DeleteProgramLine(ProgramState& ps);  // Ctrl+D: the cursor's line removed, line 99 blank

}  // namespace program
