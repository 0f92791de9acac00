// The start selection of the program editor (Alt+B).
#include <string>

#include "platform/backend.h"
#include "platform/screen.h"
#include "platform/texts.h"
#include "program/editor_keys.h"
#include "program/start_selection.h"
#include "ui/menu.h"
#include "ui/window_colours.h"
#include "ui/window_stack.h"

namespace program {
namespace {

constexpr int kItems = 5;
constexpr int kStartItem = 1;
constexpr int kWaitMs = 4000;
// The window (34,2)-(45,8) has 10 columns inside its frame; a label that reaches the last one
// wraps the cursor, and in the bottom row scrolls the whole list up inside the frame.
constexpr size_t kLabelWidth = 9;

void ShowStartNotice(ProgramState& ps) {
  ui::OpenWindow(34, 12, 46, 15, ui::kCyanOnCyan, ui::kCyanOnCyan, ui::SingleFrame(), "");
  console::WriteLine(texts::Tx(texts::txt::kStartWait1));
  console::Write(texts::Tx(texts::txt::kStartWait2));
  platform::Current().Pause(kWaitMs);
  console::ClearRegion();
  console::WriteLine(texts::Tx(texts::txt::kStartDataOk));
  console::Write(texts::Tx(texts::txt::kStartAsk));
  ReadWholeKey(ps);
  ui::CloseWindow();
}

}  // namespace

void RunStartSelection(ProgramState& ps, ui::MenuState& menu) {
  using namespace texts::txt;
  // Built on every visit: the language is chosen at start-up, the labels follow it.
  const std::string labels[kItems] = {
      std::string(texts::Tx(kStartStart).substr(0, kLabelWidth)), std::string(texts::Tx(kStartLine)),
      std::string(texts::Tx(kStartChar)), std::string(texts::Tx(kStartStop)),
      std::string(texts::Tx(kStartDrive).substr(0, kLabelWidth))};
  ui::OpenWindow(34, 2, 45, 8, ui::kMagentaOnCyan, ui::kCyanOnCyan, ui::SingleFrame(), "");
  do {
    // "Antriebs Nr." and the direction and help flags all come back above 4: select again.
    do {
      ui::MenuSelect(1, 1, 11, 1, labels, kItems, menu.MenuChoice, ui::kMenuNormal, ui::kMenuSelected);
    } while (menu.MenuChoice > kItems - 1);
    if (menu.MenuChoice == kStartItem) ShowStartNotice(ps);
  } while (menu.MenuChoice != 0);
  ui::CloseWindow();
}

}  // namespace program
