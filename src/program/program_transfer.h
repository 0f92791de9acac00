// Moving programs between the buffer and the drive, running them in the drive, and the live
// status windows of the editor (position, outputs, inputs, drive messages).
#pragma once
#include <cstdint>
#include <string_view>

#include "link/transaction.h"
#include "params/catalogue.h"
#include "program/program_editor.h"
#include "ui/menu.h"

namespace program {

// File -> "Öffnen Programm VEXA": ClearProgram, ListDriveProgram, EditProgram (also after a
// failed listing). menu.MenuChoice is left as it was.
void OpenDriveProgram(drivelink::LinkState& link, params::CatalogueState& cat, ProgramState& ps, ui::MenuState& menu, const HelpViewer& showHelp);
// Reads the drive's stored program into the buffer (drive choice, list option, "#List");
// a failure is shown in a window, the lines received so far stay.
void ListDriveProgram(drivelink::LinkState& link, ProgramState& ps);
enum class ListResult { Done, OptionRefused, ExchangeFailed };
// The part of ListDriveProgram after the drive choice: the list option for `address`, then the
// "#List" exchange into the buffer. Nothing is shown of its own (the transaction reports a
// refused option); OptionRefused takes the link off-line.
[[nodiscard]] ListResult ListProgramAt(drivelink::LinkState& link, ProgramState& ps, uint16_t address);
// F4: "#p0=2", the lines up to the first empty one, "#p0=0". F6 ends the lines early, and so
// does a line the drive does not answer (one box); "#p0=0" is then tried quietly, and the link
// goes off-line when that is unanswered too.
void WriteProgramToDrive(drivelink::LinkState& link, ProgramState& ps);
// F1: the current line as a command, then the cursor to column 1 of the next line.
void SendProgramLine(drivelink::LinkState& link, ProgramState& ps);
// F5: "#p0=1", ProgramRunning := 1 whatever the answer. F6: "#s", ProgramRunning := 0.
void StartDriveProgram(drivelink::LinkState& link, ProgramState& ps);
void StopDriveProgram(drivelink::LinkState& link, ProgramState& ps);

// Live status of editor windows 10..16.
void ShowPosition(drivelink::LinkState& link, ProgramState& ps);       // while a drive program runs: position and in-position mark;
                           // a drive that no longer answers takes the link off-line
// The four outputs, queried from the drive; the status of the query that failed (the later
// outputs are not asked), else done.
[[nodiscard]] drivelink::LinkStatus ShowOutputs(drivelink::LinkState& link, ProgramState& ps);
// The input word, rewritten only when it changed; the query's status.
[[nodiscard]] drivelink::LinkStatus ShowInputs(drivelink::LinkState& link, params::CatalogueState& cat, ProgramState& ps);
void CheckDriveMessage(drivelink::LinkState& link, ProgramState& ps);  // a message a running drive program sent on its own

// Lines containing "pgm" or "new" (lower case, anywhere) are never sent to the drive.
bool IsUnsendable(std::string_view text);
// "0".."32767", "-1".."-32768" and nothing else (an empty text is not a number).
bool ParseInputWord(std::string_view text, int16_t& word);

}  // namespace program
