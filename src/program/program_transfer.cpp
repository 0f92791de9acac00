// Upload, single lines, start and stop of the drive's program (F4, F1, F5, F6) and the
// File entry that lists the drive's program into the editor.
#include <string>

#include "link/transaction.h"
#include "platform/screen.h"
#include "platform/texts.h"
#include "program/editor_keys.h"
#include "program/editor_state.h"
#include "program/program_text.h"
#include "program/program_transfer.h"
#include "ui/window_colours.h"
#include "ui/window_stack.h"

namespace program {
namespace {

// The drive took part in the transaction: it acknowledged, refused or answered wrongly.
bool Answered(drivelink::LinkState& link, drivelink::LinkStatus status) {
  return status == drivelink::kDone || !drivelink::LastCommandUnanswered(link);
}

}  // namespace

void OpenDriveProgram(drivelink::LinkState& link) {
  ClearProgram();
  ListDriveProgram(link);
  EditProgram(link);
}

void WriteProgramToDrive(drivelink::LinkState& link) {
  ui::OpenWindow(19, 18, 58, 21, ui::kBlueOnCyan, ui::kBlinkingBrownOnBlue, ui::SingleFrame(), "");
  console::SetTextColor(1);
  console::WriteLine(texts::Tx(texts::txt::kWritingProgram));
  console::Write(texts::Tx(texts::txt::kWritingProgramWait));
  // Program mode 2: the drive stores the lines that follow instead of executing them.
  bool unanswered = !Answered(link, drivelink::SendCommand(link, "#p0=2\r", false));
  for (int line = 1; line <= kProgramLines && !unanswered; ++line) {
    Key key;
    if (PollKey(key) && key.Extended && key.Code == kScanF6) break;
    std::string text = CommandText(line);
    if (text.empty()) break;
    // A refused line is reported by the transaction; the upload goes on. A line the drive does
    // not answer at all ends it: its box has been shown, and every further line would cost one
    // more box and its time limit.
    if (!IsUnsendable(text)) unanswered = !Answered(link, drivelink::SendCommand(link, text + "\r", false));
  }
  if (!unanswered) {
    // A refusal has shown its box; the drive answered, so the link stays on-line.
    (void)drivelink::SendCommand(link, "#p0=0\r", false);
  } else if (drivelink::SendCommand(link, "#p0=0\r", true) != drivelink::kDone) {
    // One quiet try to take the drive out of program mode, should it hear again. Unanswered
    // too: the link goes off-line, and the editor says so and tries the drive quietly instead
    // of a box for its next query.
    link.DrivePresent = false;
  }
  ui::CloseWindow();
  FrontWindow(1);
}

void SendProgramLine(drivelink::LinkState& link) {
  std::string text = CommandText(Editor.L);
  // An empty line: CR alone. A refusal has shown its box; the cursor moves on all the same.
  if (!IsUnsendable(text)) (void)drivelink::SendCommand(link, text + "\r", false);
  bool lastRow = Editor.R == kWindowRows;
  if (Editor.L < kProgramLines) ++Editor.L;
  Editor.C = 1;
  FrontWindow(1);
  if (lastRow) ShowLines(Editor.L - kWindowRows + 1);
  else ++Editor.R;
  Editor.Redraw = true;
}

void StartDriveProgram(drivelink::LinkState& link) {
  (void)drivelink::SendCommand(link, "#p0=1\r", false);  // a refusal has shown its box
  link.ProgramRunning = true;  // also when the start was refused: the editor watches the drive
  FrontWindow(1);
}

void StopDriveProgram(drivelink::LinkState& link) {
  (void)drivelink::SendCommand(link, "#s\r", false);  // a refusal has shown its box
  link.ProgramRunning = false;
  FrontWindow(1);
}

}  // namespace program
