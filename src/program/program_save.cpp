// The save dialog (Alt+S) and the save question before the editor closes (Alt+E).
#include <string>

#include "platform/screen.h"
#include "platform/texts.h"
#include "program/editor_keys.h"
#include "program/editor_state.h"
#include "program/program_file_io.h"
#include "program/program_files.h"
#include "program/program_state.h"
#include "ui/cursor.h"
#include "ui/window_colours.h"
#include "ui/window_stack.h"

namespace program {
namespace {

bool IsNameCharacter(uint8_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.';
}

void OpenQuestionWindow() {
  ui::OpenWindow(34, 12, 47, 16, ui::kBlueOnCyan, ui::kWhiteOnBlue, ui::SingleFrame(), "");
  console::SetTextColor(1);
}

// Asks for a name; empty when the user pressed Esc.
std::string AskFileName(ProgramState& ps) {
  std::string name;
  for (;;) {
    Key key = ReadWholeKey(ps);
    if (key.Extended) continue;
    uint8_t c = key.Code;
    if (IsNameCharacter(c)) {
      console::Write(static_cast<char>(c));  // echoed even past the 15 characters kept
      if (name.size() < kMaxNameLength) name.push_back(static_cast<char>(c));
    } else if (c == kKeyBackspace) {
      if (name.empty()) continue;
      console::GotoXY(console::WhereX() - 1, console::WhereY());
      name.pop_back();
      console::Write(' ');
      console::GotoXY(console::WhereX() - 1, console::WhereY());
    } else if (c == kKeyEnter) {
      if (!name.empty()) return name;
    } else if (c == kKeyEsc) {
      return {};
    }
  }
}

// The save dialog. False only when a file should have been written and could not be.
bool RunSaveDialog(ProgramState& ps) {
  OpenQuestionWindow();
  console::WriteLine(texts::Tx(texts::txt::kSave));
  console::WriteLine(texts::Tx(texts::txt::kFileNameQuestion));
  ui::RestoreCursor();
  std::string name = AskFileName(ps);
  ui::HideCursor();
  bool ok = true;
  if (!name.empty() && !WriteProgramFile(ps, name)) {
    ok = false;
    ShowFileNotice(ps, texts::Tx(texts::txt::kFileNot), texts::Tx(texts::txt::kFileNotSaved2));
  }
  ui::CloseWindow();
  return ok;
}

}  // namespace

void SaveProgramFile(ProgramState& ps) { RunSaveDialog(ps); }

void AskSaveBeforeExit(ProgramState& ps) {
  OpenQuestionWindow();
  console::WriteLine(texts::Tx(texts::txt::kSaveFirst1));
  console::WriteLine(texts::Tx(texts::txt::kSaveFirst2));
  console::Write(texts::Tx(texts::txt::kSaveFirstKeys));
  Key key = ReadWholeKey(ps);
  ui::CloseWindow();
  bool saved = true;
  if (!key.Extended && (key.Code == 'J' || key.Code == 'j' || key.Code == 'Y' || key.Code == 'y'))
    saved = RunSaveDialog(ps);
  // Leaving with Esc in the save dialog still closes the editor; a failed save keeps it open,
  // so the program is not lost.
  ps.Editor.Exit = saved;
}

}  // namespace program
