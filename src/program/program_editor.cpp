// The program editor: its sixteen windows, the editor loop and the key table.
#include <algorithm>
#include <cstring>

#include "link/com_port.h"
#include "linkview/drive_select.h"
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
#include "program/program_state.h"
#include "program/program_transfer.h"
#include "program/start_selection.h"
#include "ui/cursor.h"
#include "ui/window_colours.h"
#include "ui/window_stack.h"

namespace program {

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

void OpenEditorWindows(drivelink::LinkState& link, params::CatalogueState& cat, ProgramState& ps) {
  ps.Editor.Base = ui::TopLevel();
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
  OpenStatusWindows(link, cat, ps);
  ShowLines(ps, 1);
}

void ShowCursorPosition(ProgramState& ps) {
  FrontWindow(ps, 2);
  console::ClearRegion();
  console::Write(std::to_string(ps.Editor.L) + ":" + std::to_string(ps.Editor.C));
  FrontWindow(ps, 1);
}

void TypeCharacter(ProgramState& ps, uint8_t c) {
  ps.ProgramBuffer[ps.Editor.L][ps.Editor.C] = static_cast<char>(c);
  FrontWindow(ps, 1);
  console::GotoXY(ps.Editor.C + 3, ps.Editor.R);
  console::SetTextColor(kColourCurrent);
  console::Write(static_cast<char>(c));
  if (ps.Editor.C < kTextColumns) ++ps.Editor.C;  // in column 24 the next character overwrites it
}

// Rewrites row R of the current line from column `from` on, in the current line's colour.
void RewriteFrom(ProgramState& ps, int from) {
  FrontWindow(ps, 1);
  console::GotoXY(from + 3, ps.Editor.R);
  console::SetTextColor(kColourCurrent);
  console::WriteGlyphs(std::string_view(&ps.ProgramBuffer[ps.Editor.L][from], kTextColumns - from + 1));
}

void Backspace(ProgramState& ps) {
  if (ps.Editor.C <= 1) return;
  char* line = ps.ProgramBuffer[ps.Editor.L];
  std::memmove(&line[ps.Editor.C - 1], &line[ps.Editor.C], kTextColumns - ps.Editor.C + 1);
  line[kTextColumns] = ' ';
  --ps.Editor.C;
  RewriteFrom(ps, ps.Editor.C);
}

void InsertBlank(ProgramState& ps) {
  char* line = ps.ProgramBuffer[ps.Editor.L];
  std::memmove(&line[ps.Editor.C + 1], &line[ps.Editor.C], kTextColumns - ps.Editor.C);
  line[ps.Editor.C] = ' ';
  RewriteFrom(ps, ps.Editor.C);
}

void Enter(ProgramState& ps) {
  ps.Editor.C = 1;
  if (ps.Editor.L < kProgramLines) {
    ++ps.Editor.L;
    if (ps.Editor.R < kWindowRows) ++ps.Editor.R;
    else ShowLines(ps, ps.Editor.T + 1);
  }
}

void Up(ProgramState& ps) {
  if (ps.Editor.R > 1) {
    --ps.Editor.L;
    --ps.Editor.R;
  } else if (ps.Editor.L > 1) {
    --ps.Editor.L;
    ShowLines(ps, ps.Editor.L);
  }
}

void Down(ProgramState& ps) {
  ps.Editor.L = std::min(ps.Editor.L + 1, kProgramLines);
  if (ps.Editor.R < kWindowRows) ++ps.Editor.R;
  else ShowLines(ps, ps.Editor.L - kWindowRows + 1);
}

void PageUp(ProgramState& ps) {
  ps.Editor.L = std::max(ps.Editor.L - kWindowRows, 1);
  ps.Editor.R = 1;
  ShowLines(ps, ps.Editor.L);
}

void PageDown(ProgramState& ps) {
  ps.Editor.L = std::min(ps.Editor.L + kWindowRows, kProgramLines);
  ps.Editor.R = kWindowRows;
  ShowLines(ps, ps.Editor.L - kWindowRows + 1);
}

// Dialogs close onto the topmost editor window; the program window comes back to the front.
void AfterDialog(ProgramState& ps) {
  FrontWindow(ps, 1);
  console::GotoXY(ps.Editor.C + 3, ps.Editor.R);
}

// A failed live-status query (its box has been shown) takes the link off-line, so that a drive
// that went away costs one box, not one per query and pass; the editor then tries to reach it
// again quietly (link_watch.h). Off-line nothing was sent.
void TakeOfflineOnFailure(drivelink::LinkState& link, drivelink::LinkStatus status) {
  if (status != drivelink::kDone && status != drivelink::kOffline) link.DrivePresent = false;
}

// Acts on an ordinary key. Returns nothing; sets the redraw flag where the key moves or edits.
void ActOnCharacter(drivelink::LinkState& link, ProgramState& ps, uint8_t c) {
  if (IsTypable(c)) {
    TypeCharacter(ps, c);
    ps.Editor.Redraw = true;
    return;
  }
  switch (c) {
    case kKeyEnter: Enter(ps); ps.Editor.Redraw = true; break;
    case kKeyBackspace: Backspace(ps); ps.Editor.Redraw = true; break;
    case kKeyCtrlY: InsertProgramLine(ps); ps.Editor.Redraw = true; break;
    case kKeyCtrlD: DeleteProgramLine(ps); ps.Editor.C = 1; ps.Editor.Redraw = true; break;
    case kKeyCtrlA:
      if (link.DrivePresent) {
        drivelink::SelectDriveDialog(link, 32, 23, EditorLevel(ps, 11), EditorLevel(ps, 1), ps.Editor.AddressPreset);
        ui::CursorOff();  // the pick list switched the cursor on again
        AfterDialog(ps);
      }
      break;
    default: break;  // Esc and every other key: nothing
  }
}

// Acts on an extended key. Returns true for F1 (the outputs are refreshed after it).
bool ActOnExtended(drivelink::LinkState& link, ProgramState& ps, ui::MenuState& menu, const HelpViewer& showHelp, uint8_t scan) {
  bool drive = link.DrivePresent;
  switch (scan) {
    // A held cursor key does not run on after it is let go: its repeats typed ahead are
    // dropped (a different key behind them is kept).
    case kScanLeft: ps.Editor.C = std::max(ps.Editor.C - 1, 1); ps.Editor.Redraw = true; DropRepeatsOf(ps, {true, scan}); break;
    case kScanRight: ps.Editor.C = std::min(ps.Editor.C + 1, kTextColumns); ps.Editor.Redraw = true; DropRepeatsOf(ps, {true, scan}); break;
    case kScanUp: Up(ps); ps.Editor.Redraw = true; DropRepeatsOf(ps, {true, scan}); break;
    case kScanDown: Down(ps); ps.Editor.Redraw = true; DropRepeatsOf(ps, {true, scan}); break;
    case kScanHome: ps.Editor.C = 1; ps.Editor.Redraw = true; break;
    case kScanPgUp: PageUp(ps); ps.Editor.Redraw = true; break;
    case kScanPgDn: PageDown(ps); ps.Editor.Redraw = true; break;
    // Ins blanks the cursor cell; the redraw puts the cursor mark back on it.
    case kScanIns: InsertBlank(ps); ps.Editor.Redraw = true; break;
    case kScanAltH:
      // The viewer runs with the cursor as a menu leaves it: a HideCursor of its own then keeps
      // a visible shape for the name entry of the save dialog to restore.
      ui::CursorOn();
      if (showHelp) showHelp();
      ui::CursorOff();
      AfterDialog(ps);
      break;
    case kScanAltS: SaveProgramFile(ps); AfterDialog(ps); break;
    case kScanAltE: AskSaveBeforeExit(ps); AfterDialog(ps); break;
    case kScanAltB: RunStartSelection(ps, menu); ui::CursorOff(); AfterDialog(ps); break;
    case kScanF1:
      if (!drive) break;
      SendProgramLine(link, ps);
      return true;
    case kScanF2: if (drive) HostRun(link, ps, true); break;
    case kScanF3: if (drive) HostRun(link, ps, false); break;
    case kScanF4: if (drive) WriteProgramToDrive(link, ps); break;
    case kScanF5: if (drive) StartDriveProgram(link, ps); break;
    case kScanF6: if (drive) StopDriveProgram(link, ps); break;
    default: break;
  }
  return false;
}

}  // namespace

void NewProgram(drivelink::LinkState& link, params::CatalogueState& cat, ProgramState& ps, ui::MenuState& menu,
                const HelpViewer& showHelp) {
  ClearProgram(ps);
  EditProgram(link, cat, ps, menu, showHelp);
}

void EditProgram(drivelink::LinkState& link, params::CatalogueState& cat, ProgramState& ps, ui::MenuState& menu, const HelpViewer& showHelp) {
  ClearLabelTable(ps);
  // The editor shows its cursor by colour; the hardware cursor, which the menu that led here
  // switched on, stays hidden.
  ui::CursorOff();
  OpenEditorWindows(link, cat, ps);
  StartLinkWatch(link, ps);
  ps.Editor.L = ps.Editor.C = ps.Editor.R = ps.Editor.T = 1;
  ps.Editor.Exit = false;
  link.ProgramRunning = false;
  ps.Editor.Redraw = true;

  auto& backend = platform::Current();
  while (!ps.Editor.Exit) {
    if (ps.Editor.Redraw) ShowCursorPosition(ps);
    if (link.ProgramRunning) {
      // The queries of a pass follow each other without a pause; a drive that does not talk
      // into a transaction finds its moment for a message here.
      if (link.DrivePresent && !drivelink::CharWaiting(link))
        drivelink::WaitForReceived(link, platform::Current().MonotonicMs() + kMessageListenMs);
      CheckDriveMessage(link, ps);
    }

    // A pass that still has the cursor mark to draw does not wait, so the screen never rests
    // without it.
    if (!link.DrivePresent && !ps.Editor.Redraw && !KeyWaiting(ps)) backend.WaitKey(kIdleWaitMs);
    Key key;
    bool haveKey = PollKey(ps, key);

    if (ps.Editor.Redraw) {
      MarkCurrentLine(ps);
      ps.Editor.Redraw = false;
    }

    // Characters typed ahead while the pass talked to the drive (fast typing over a slow
    // adapter, a paste) are all entered in this pass, in order, each as if it had a pass of
    // its own. An extended key ends the pass: it may talk to the drive or open a dialog.
    bool sentLine = false;
    while (haveKey) {
      if (key.Extended) {
        sentLine = ActOnExtended(link, ps, menu, showHelp, key.Code);
        break;
      }
      link.LastKey = key.Code;
      ActOnCharacter(link, ps, key.Code);
      if (ps.Editor.Exit || !PollKey(ps, key)) break;
      if (ps.Editor.Redraw) {
        ShowCursorPosition(ps);
        MarkCurrentLine(ps);
        ps.Editor.Redraw = false;
      }
    }

    if (link.ProgramRunning) {
      if (link.DrivePresent) ShowPosition(link, ps);
      TakeOfflineOnFailure(link, ShowOutputs(link, ps));
    }
    if (sentLine) TakeOfflineOnFailure(link, ShowOutputs(link, ps));
    TakeOfflineOnFailure(link, ShowInputs(link, cat, ps));
    WatchLink(link, ps);
  }
  for (int i = 0; i < kEditorWindows; ++i) ui::CloseWindow();
}

}  // namespace program
