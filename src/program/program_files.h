// Program files in the working directory: 99 lines of columns 1..24, each ended by CR LF.
#pragma once

#include "params/catalogue.h"
#include "program/program_editor.h"
#include "ui/menu.h"

namespace program {

// Alt+S: asks for a name and writes the whole buffer (nothing on Esc). The file is replaced
// atomically; a file that cannot be written is reported and the buffer stays as it is.
void SaveProgramFile(ProgramState& ps);
// Alt+E: "Vorher Speichern (J/N)", may save; then the editor closes — unless that save failed,
// in which case the editor stays open so the program can still be saved.
void AskSaveBeforeExit(ProgramState& ps);
// Pick list of the working directory and reading of the chosen file. Result in menu.MenuChoice:
// the position of the chosen name when the file was read, 0 otherwise.
void LoadProgramFile(ProgramState& ps, ui::MenuState& menu);
// File -> "Öffnen file": ClearProgram, LoadProgramFile, EditProgram when a file was read.
void OpenProgramFile(drivelink::LinkState& link, params::CatalogueState& cat, ProgramState& ps, ui::MenuState& menu, const HelpViewer& showHelp);

}  // namespace program
