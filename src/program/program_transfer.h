// Moving programs between the buffer and the drive, running them there, and the editor's
// live status windows.
#pragma once

namespace program {

void OpenDriveProgram();     // File -> "Öffnen Programm VEXA"

}  // namespace program
