// Program files in the working directory: 99 lines of 24 characters, CR LF each.
#pragma once

namespace program {

void SaveProgramFile();     // the save dialog (Alt+S)
void AskSaveBeforeExit();   // the question of Alt+E; sets the editor's exit flag
void LoadProgramFile();     // pick list and reading; result in ui::MenuChoice (0 = nothing read)
void OpenProgramFile();     // File -> "Öffnen file"

}  // namespace program
