// Program files in the working directory: 99 lines of columns 1..24, each ended by CR LF.
#pragma once

namespace program {

// Alt+S: asks for a name and writes the whole buffer (nothing on Esc). The file is replaced
// atomically; a file that cannot be written is reported and the buffer stays as it is.
void SaveProgramFile();
// Alt+E: "Vorher Speichern (J/N)", may save; then the editor closes — unless that save failed,
// in which case the editor stays open so the program can still be saved.
void AskSaveBeforeExit();
// Pick list of the working directory and reading of the chosen file. Result in ui::MenuChoice:
// the position of the chosen name when the file was read, 0 otherwise.
void LoadProgramFile();
// File -> "Öffnen file": ClearProgram, LoadProgramFile, EditProgram when a file was read.
void OpenProgramFile(drivelink::LinkState& link);

}  // namespace program
