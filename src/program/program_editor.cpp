// The program editor: its sixteen windows, the editor loop and the key table.
#include <algorithm>
#include <cstring>

#include "link/com_port.h"
#include "link/drive_select.h"
#include "link/transaction.h"
#include "platform/backend.h"
#include "platform/cp437.h"
#include "platform/screen.h"
#include "platform/texts.h"
#include "program/editor_keys.h"
#include "program/editor_state.h"
#include "program/host_run.h"
#include "program/link_watch.h"
#include "program/program_files.h"
#include "program/program_transfer.h"
#include "program/start_selection.h"
#include "ui/cursor.h"
#include "ui/window_colours.h"
#include "ui/window_stack.h"

namespace program {

void (*ShowHelpHook)() = nullptr;

namespace {

constexpr int kEditorWindows = 16;
// Without a drive a pass has no link traffic to pace it: it waits this long for a key instead.
constexpr int kIdleWaitMs = 50;
// While a drive program runs: how long each pass listens for a message before its queries
// (two characters at the slowest rate, 1200 baud).
constexpr int kMessageListenMs = 20;

bool IsTypable(uint8_t c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::strchr(" !#*,-.:;=?", c) != nullptr && c != 0;
}

void OpenKeyBox(int x1, int y1, int x2, int y2, std::string_view title, std::string_view row1,
                std::string_view row2) {
  ui::OpenWindow(x1, y1, x2, y2, ui::kBlueOnCyan, ui::kDarkGreyOnCyan, ui::SingleFrame(), title);
  console::Write(row1);
  if (!row2.empty()) {
    console::NewLine();
    console::Write(row2);
  }
}

void OpenEditorWindows(drivelink::LinkState& link) {
  Editor.Base = ui::TopLevel();
  ui::OpenWindow(1, 2, 30, 23, ui::kMagentaOnCyan, ui::kDarkGreyOnBlue, ui::SingleFrame(), "");
  console::SetTextColor(kColourLine);
  ui::OpenWindow(1, 25, 8, 25, ui::kBlueOnCyan, 0, ui::SingleFrame(), "");
  console::Write("1:1");
  ui::OpenWindow(9, 25, 80, 25, ui::kBlueOnCyan, 0, ui::SingleFrame(), "");
  console::Write(texts::Tx(texts::txt::kEditorKeys));
  using namespace texts::txt;
  OpenKeyBox(40, 3, 51, 6, "-F1-", texts::Tx(kProgLine), texts::Tx(kProgRun));
  OpenKeyBox(52, 3, 63, 6, "-F2-", texts::Tx(kProgProgram), texts::Tx(kProgStep));
  OpenKeyBox(40, 7, 51, 10, "-F3-", texts::Tx(kProgProgram), texts::Tx(kProgRun));
  OpenKeyBox(52, 7, 63, 10, "-F4-", texts::Tx(kProgStore1), texts::Tx(kProgStore2));
  OpenKeyBox(40, 11, 51, 14, "-F5-", texts::Tx(kProgVexa), texts::Tx(kProgStart));
  OpenKeyBox(52, 11, 63, 14, "-F6-", texts::Tx(kJogStop), "");
  OpenStatusWindows(link);
  ShowLines(1);
}

void ShowCursorPosition() {
  FrontWindow(2);
  console::ClearRegion();
  console::Write(std::to_string(Editor.L) + ":" + std::to_string(Editor.C));
  FrontWindow(1);
}

void TypeCharacter(uint8_t c) {
  ProgramBuffer[Editor.L][Editor.C] = static_cast<char>(c);
  FrontWindow(1);
  console::GotoXY(Editor.C + 3, Editor.R);
  console::SetTextColor(kColourCurrent);
  console::Write(static_cast<char>(c));
  if (Editor.C < kTextColumns) ++Editor.C;  // in column 24 the next character overwrites it
}

// Rewrites row R of the current line from column `from` on, in the current line's colour.
void RewriteFrom(int from) {
  FrontWindow(1);
  console::GotoXY(from + 3, Editor.R);
  console::SetTextColor(kColourCurrent);
  console::WriteGlyphs(std::string_view(&ProgramBuffer[Editor.L][from], kTextColumns - from + 1));
}

void Backspace() {
  if (Editor.C <= 1) return;
  char* line = ProgramBuffer[Editor.L];
  std::memmove(&line[Editor.C - 1], &line[Editor.C], kTextColumns - Editor.C + 1);
  line[kTextColumns] = ' ';
  --Editor.C;
  RewriteFrom(Editor.C);
}

void InsertBlank() {
  char* line = ProgramBuffer[Editor.L];
  std::memmove(&line[Editor.C + 1], &line[Editor.C], kTextColumns - Editor.C);
  line[Editor.C] = ' ';
  RewriteFrom(Editor.C);
}

void Enter() {
  Editor.C = 1;
  if (Editor.L < kProgramLines) {
    ++Editor.L;
    if (Editor.R < kWindowRows) ++Editor.R;
    else ShowLines(Editor.T + 1);
  }
}

void Up() {
  if (Editor.R > 1) {
    --Editor.L;
    --Editor.R;
  } else if (Editor.L > 1) {
    --Editor.L;
    ShowLines(Editor.L);
  }
}

void Down() {
  Editor.L = std::min(Editor.L + 1, kProgramLines);
  if (Editor.R < kWindowRows) ++Editor.R;
  else ShowLines(Editor.L - kWindowRows + 1);
}

void PageUp() {
  Editor.L = std::max(Editor.L - kWindowRows, 1);
  Editor.R = 1;
  ShowLines(Editor.L);
}

void PageDown() {
  Editor.L = std::min(Editor.L + kWindowRows, kProgramLines);
  Editor.R = kWindowRows;
  ShowLines(Editor.L - kWindowRows + 1);
}

// Dialogs close onto the topmost editor window; the program window comes back to the front.
void AfterDialog() {
  FrontWindow(1);
  console::GotoXY(Editor.C + 3, Editor.R);
}

// A failed live-status query (its box has been shown) takes the link off-line, so that a drive
// that went away costs one box, not one per query and pass; the editor then tries to reach it
// again quietly (link_watch.h). Off-line nothing was sent.
void TakeOfflineOnFailure(drivelink::LinkState& link, drivelink::LinkStatus status) {
  if (status != drivelink::kDone && status != drivelink::kOffline) link.DrivePresent = false;
}

// Acts on an ordinary key. Returns nothing; sets the redraw flag where the key moves or edits.
void ActOnCharacter(drivelink::LinkState& link, uint8_t c) {
  if (IsTypable(c)) {
    TypeCharacter(c);
    Editor.Redraw = true;
    return;
  }
  switch (c) {
    case kKeyEnter: Enter(); Editor.Redraw = true; break;
    case kKeyBackspace: Backspace(); Editor.Redraw = true; break;
    case kKeyCtrlY: InsertProgramLine(); Editor.Redraw = true; break;
    case kKeyCtrlD: DeleteProgramLine(); Editor.C = 1; Editor.Redraw = true; break;
    case kKeyCtrlA:
      if (link.DrivePresent) {
        drivelink::SelectDriveDialog(link, 32, 23, EditorLevel(11), EditorLevel(1), Editor.AddressPreset);
        ui::CursorOff();  // the pick list switched the cursor on again
        AfterDialog();
      }
      break;
    default: break;  // Esc and every other key: nothing
  }
}

// Acts on an extended key. Returns true for F1 (the outputs are refreshed after it).
bool ActOnExtended(drivelink::LinkState& link, uint8_t scan) {
  bool drive = link.DrivePresent;
  switch (scan) {
    // A held cursor key does not run on after it is let go: its repeats typed ahead are
    // dropped (a different key behind them is kept).
    case kScanLeft: Editor.C = std::max(Editor.C - 1, 1); Editor.Redraw = true; DropRepeatsOf({true, scan}); break;
    case kScanRight: Editor.C = std::min(Editor.C + 1, kTextColumns); Editor.Redraw = true; DropRepeatsOf({true, scan}); break;
    case kScanUp: Up(); Editor.Redraw = true; DropRepeatsOf({true, scan}); break;
    case kScanDown: Down(); Editor.Redraw = true; DropRepeatsOf({true, scan}); break;
    case kScanHome: Editor.C = 1; Editor.Redraw = true; break;
    case kScanPgUp: PageUp(); Editor.Redraw = true; break;
    case kScanPgDn: PageDown(); Editor.Redraw = true; break;
    // Ins blanks the cursor cell; the redraw puts the cursor mark back on it.
    case kScanIns: InsertBlank(); Editor.Redraw = true; break;
    case kScanAltH:
      // The viewer runs with the cursor as a menu leaves it: a HideCursor of its own then keeps
      // a visible shape for the name entry of the save dialog to restore.
      ui::CursorOn();
      if (ShowHelpHook) ShowHelpHook();
      ui::CursorOff();
      AfterDialog();
      break;
    case kScanAltS: SaveProgramFile(); AfterDialog(); break;
    case kScanAltE: AskSaveBeforeExit(); AfterDialog(); break;
    case kScanAltB: RunStartSelection(); ui::CursorOff(); AfterDialog(); break;
    case kScanF1:
      if (!drive) break;
      SendProgramLine(link);
      return true;
    case kScanF2: if (drive) HostRun(link, true); break;
    case kScanF3: if (drive) HostRun(link, false); break;
    case kScanF4: if (drive) WriteProgramToDrive(link); break;
    case kScanF5: if (drive) StartDriveProgram(link); break;
    case kScanF6: if (drive) StopDriveProgram(link); break;
    default: break;
  }
  return false;
}

}  // namespace

void ResetProgramEditor() {
  std::memset(ProgramBuffer, ' ', sizeof ProgramBuffer);
  Editor = EditorState{};
  ClearLabelTable();
  ReturnStack = ReturnStackState{};
  ResetEditorKeys();
}

void NewProgram(drivelink::LinkState& link) {
  ClearProgram();
  EditProgram(link);
}

void EditProgram(drivelink::LinkState& link) {
  ClearLabelTable();
  // The editor shows its cursor by colour; the hardware cursor, which the menu that led here
  // switched on, stays hidden.
  ui::CursorOff();
  OpenEditorWindows(link);
  StartLinkWatch(link);
  Editor.L = Editor.C = Editor.R = Editor.T = 1;
  Editor.Exit = false;
  link.ProgramRunning = false;
  Editor.Redraw = true;

  auto& backend = platform::Current();
  while (!Editor.Exit) {
    if (Editor.Redraw) ShowCursorPosition();
    if (link.ProgramRunning) {
      // The queries of a pass follow each other without a pause; a drive that does not talk
      // into a transaction finds its moment for a message here.
      if (link.DrivePresent && !drivelink::CharWaiting())
        drivelink::WaitForReceived(platform::Current().MonotonicMs() + kMessageListenMs);
      CheckDriveMessage(link);
    }

    // A pass that still has the cursor mark to draw does not wait, so the screen never rests
    // without it.
    if (!link.DrivePresent && !Editor.Redraw && !KeyWaiting()) backend.WaitKey(kIdleWaitMs);
    Key key;
    bool haveKey = PollKey(key);

    if (Editor.Redraw) {
      MarkCurrentLine();
      Editor.Redraw = false;
    }

    // Characters typed ahead while the pass talked to the drive (fast typing over a slow
    // adapter, a paste) are all entered in this pass, in order, each as if it had a pass of
    // its own. An extended key ends the pass: it may talk to the drive or open a dialog.
    bool sentLine = false;
    while (haveKey) {
      if (key.Extended) {
        sentLine = ActOnExtended(link, key.Code);
        break;
      }
      link.LastKey = key.Code;
      ActOnCharacter(link, key.Code);
      if (Editor.Exit || !PollKey(key)) break;
      if (Editor.Redraw) {
        ShowCursorPosition();
        MarkCurrentLine();
        Editor.Redraw = false;
      }
    }

    if (link.ProgramRunning) {
      if (link.DrivePresent) ShowPosition(link);
      TakeOfflineOnFailure(link, ShowOutputs(link));
    }
    if (sentLine) TakeOfflineOnFailure(link, ShowOutputs(link));
    TakeOfflineOnFailure(link, ShowInputs(link));
    WatchLink(link);
  }
  for (int i = 0; i < kEditorWindows; ++i) ui::CloseWindow();
}

}  // namespace program
