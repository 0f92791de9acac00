// The program buffer and the full-screen program editor.
#pragma once
#include <cstdint>
#include <string>

namespace program {

constexpr int kProgramLines = 99;
constexpr int kLineColumns = 40;   // a listed line may fill up to column 40
constexpr int kTextColumns = 24;   // columns edited, shown, saved, loaded and sent

// Lines 1..99 (index 0 unused), columns 1..40 (index 0 unused); an empty cell holds a blank.
extern char ProgramBuffer[kProgramLines + 1][kLineColumns + 1];

// Set by the app to its help viewer (Alt+H); nullptr: Alt+H does nothing.
extern void (*ShowHelpHook)();

// Command text of line n: columns 1.. up to the first column at which it and the next are blank.
std::string LineText(int line);

void ClearProgram();    // columns 1..24 of every line := blank
void NewProgram();      // ClearProgram, then EditProgram
void EditProgram();     // runs the editor screen on the buffer until Alt+E
void InsertProgramLine();
void DeleteProgramLine();

void ResetProgramEditor();

}  // namespace program
