// Upload, single lines, start and stop of the drive's program (F4, F1, F5, F6) and the
// File entry that lists the drive's program into the editor.
#include <string>

#include "link/transaction.h"
#include "platform/screen.h"
#include "platform/texts.h"
#include "program/editor_keys.h"
#include "program/editor_state.h"
#include "program/program_state.h"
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

void OpenDriveProgram(drivelink::LinkState& link, params::CatalogueState& cat, ProgramState& ps, ui::MenuState& menu, const HelpViewer& showHelp) {
  ClearProgram(ps);
  ListDriveProgram(link, ps);
  EditProgram(link, cat, ps, menu, showHelp);
}

void WriteProgramToDrive(drivelink::LinkState& link, ProgramState& ps) {
  ui::OpenWindow(19, 18, 58, 21, ui::kBlueOnCyan, ui::kBlinkingBrownOnBlue, ui::SingleFrame(), "");
  console::SetTextColor(1);
  console::WriteLine(texts::Tx(texts::txt::kWritingProgram));
  console::Write(texts::Tx(texts::txt::kWritingProgramWait));
  // Program mode 2: the drive stores the lines that follow instead of executing them.
  bool unanswered = !Answered(link, drivelink::SendCommand(link, "#p0=2\r", false));
  for (int line = 1; line <= kProgramLines && !unanswered; ++line) {
    Key key;
    if (PollKey(ps, key) && key.Extended && key.Code == kScanF6) break;
    std::string text = CommandText(ps, line);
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
  FrontWindow(ps, 1);
}

void SendProgramLine(drivelink::LinkState& link, ProgramState& ps) {
  std::string text = CommandText(ps, ps.Editor.L);
  // An empty line: CR alone. A refusal has shown its box; the cursor moves on all the same.
  if (!IsUnsendable(text)) (void)drivelink::SendCommand(link, text + "\r", false);
  bool lastRow = ps.Editor.R == kWindowRows;
  if (ps.Editor.L < kProgramLines) ++ps.Editor.L;
  ps.Editor.C = 1;
  FrontWindow(ps, 1);
  if (lastRow) ShowLines(ps, ps.Editor.L - kWindowRows + 1);
  else ++ps.Editor.R;
  ps.Editor.Redraw = true;
}

void StartDriveProgram(drivelink::LinkState& link, ProgramState& ps) {
  (void)drivelink::SendCommand(link, "#p0=1\r", false);  // a refusal has shown its box
  link.ProgramRunning = true;  // also when the start was refused: the editor watches the drive
  FrontWindow(ps, 1);
}

void StopDriveProgram(drivelink::LinkState& link, ProgramState& ps) {
  (void)drivelink::SendCommand(link, "#s\r", false);  // a refusal has shown its box
  link.ProgramRunning = false;
  FrontWindow(ps, 1);
}

}  // namespace program
