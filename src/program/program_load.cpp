// Opening a program file: the pick list of the working directory and the reading of the file.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/screen.h"
#include "platform/texts.h"
#include "program/editor_keys.h"
#include "program/program_editor.h"
#include "program/program_file_io.h"
#include "program/program_files.h"
#include "ui/menu.h"
#include "ui/window_colours.h"
#include "ui/window_stack.h"

namespace program {
namespace {

void ShowNotProgram(ProgramState& ps) {
  ui::OpenWindow(34, 17, 47, 20, ui::kRedOnLightGrey, ui::kRedOnLightGrey, ui::SingleFrame(), "");
  console::WriteLine(texts::Tx(texts::txt::kNotProgram1));
  console::Write(texts::Tx(texts::txt::kNotProgram2));
  ReadWholeKey(ps);
  ui::CloseWindow();
}

// Six columns of 13 characters. Up to six names would all fit one row, and a one-row menu ignores
// Esc and takes a letter as the choice itself (it is made for the menu bar): such a short list
// is laid out in two rows, so that Esc leaves it and a letter only moves the highlight, as in
// a longer list.
int ListColumns(int count) {
  constexpr int kColumns = 6;
  return count > kColumns ? kColumns : std::max(1, (count + 1) / 2);
}

// The name as the list shows it: the file system's UTF-8 name in CP437, its first 12
// characters, with "?" for the bytes that the console acts on (bell, backspace, line feed,
// carriage return), which would move the cursor out of the name's cell and overwrite its
// neighbours. The file is opened under its real name.
std::string ListLabel(const std::string& name) {
  std::string label = cp437::FromUtf8(name).substr(0, kListLabelWidth);
  for (char& c : label)
    if (c == '\a' || c == '\b' || c == '\n' || c == '\r') c = '?';
  return label;
}

}  // namespace

void LoadProgramFile(ProgramState& ps, ui::MenuState& menu) {
  ui::OpenWindow(1, 8, 80, 25, ui::kCyanOnCyan, ui::kCyanOnCyan, ui::SingleFrame(), "");
  std::vector<std::string> names = ListProgramFiles();
  if (names.empty()) {
    ShowFileNotice(ps, texts::Tx(texts::txt::kNoFiles1), texts::Tx(texts::txt::kNoFiles2));
    menu.MenuChoice = 0;
    ui::CloseWindow();
    return;
  }
  std::vector<std::string> labels;
  labels.reserve(names.size());
  for (const auto& name : names) labels.push_back(ListLabel(name));
  int count = static_cast<int>(names.size());
  do {
    ui::MenuSelect(1, 1, 13, ListColumns(count), labels, count, menu.MenuChoice, ui::kMenuNormal, ui::kMenuSelected);
  } while (menu.MenuChoice > count);
  if (menu.MenuChoice != 0) {
    switch (ReadProgramFile(ps, names[menu.MenuChoice - 1])) {
      case ReadResult::Done: break;
      case ReadResult::NotProgram:
        ShowNotProgram(ps);
        menu.MenuChoice = 0;
        break;
      case ReadResult::Failed:
        ShowFileNotice(ps, texts::Tx(texts::txt::kFileNot), texts::Tx(texts::txt::kFileNotReadable2));
        menu.MenuChoice = 0;
        break;
    }
  }
  ui::CloseWindow();
}

void OpenProgramFile(drivelink::LinkState& link, params::CatalogueState& cat, ProgramState& ps, ui::MenuState& menu, const HelpViewer& showHelp) {
  ClearProgram(ps);
  LoadProgramFile(ps, menu);
  if (menu.MenuChoice > 0) EditProgram(link, cat, ps, menu, showHelp);
}

}  // namespace program
