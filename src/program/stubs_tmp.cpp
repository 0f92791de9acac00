// Placeholder bodies until the editor lands.
#include "program/program_editor.h"
#include "program/program_files.h"
#include "program/program_transfer.h"

namespace program {
char ProgramBuffer[kProgramLines + 1][kLineColumns + 1];
void (*ShowHelpHook)() = nullptr;
void ClearProgram() {}
void NewProgram() {}
void OpenProgramFile() {}
void OpenDriveProgram() {}
void ResetProgramEditor() {}
}  // namespace program
