/*
 * Puts up the short dialogs of the parameter screens, all built on the window stack, so a window
 * opened here stays current until it is closed. The key notice closes its own; the other openers
 * leave that to their caller.
 */
#include "params/dialogs.h"

#include "link/transaction.h"
#include "params/key_input.h"
#include "platform/backend.h"
#include "platform/cp437.h"
#include "platform/screen.h"
#include "platform/texts.h"
#include "ui/window_colours.h"
#include "ui/window_stack.h"

namespace params {

void OpenDialog(int x1, int y1, int x2, int y2, std::string_view title) {
  ui::OpenWindow(x1, y1, x2, y2, ui::kBlueOnCyan, ui::kWhiteOnBlue, ui::SingleFrame(), title);
  console::SetTextColor(1);
}

void OpenWaitWindow(int x1, int y1, int x2, int y2, std::string_view text) {
  // Text and frame share one colour with the background, so the frame is invisible and the text
  // needs the colour set next to be readable.
  ui::OpenWindow(x1, y1, x2, y2, ui::kCyanOnCyan, ui::kCyanOnCyan, ui::SingleFrame(), "");
  console::SetTextColor(1);
  console::Write(text);
}

void ShowKeyNotice(int x1, int y1, int x2, int y2, std::initializer_list<std::string_view> lines) {
  OpenDialog(x1, y1, x2, y2);
  for (std::string_view line : lines) console::WriteLine(line);
  // Written without a line end, so the prompt can fill the last row without scrolling the notice.
  console::Write(texts::Tx(texts::txt::kPressAKey));
  ReadKeyCode();
  ui::CloseWindow();
}

bool AskYesNo(int x1, int x2, std::string_view question, bool german, bool returnIsYes) {
  OpenDialog(x1, 11, x2, 13);
  console::Write(question);
  return IsYes(ReadKeyCode(), german, returnIsYes);
}

void StoreInEeprom(drivelink::LinkState& link) {
  // Without the acknowledgement the current window keeps its contents and there is no pause.
  if (drivelink::SendCommand(link, "#P1004=2\r", false) != drivelink::kDone) return;
  console::ClearRegion();
  console::Write(texts::Tx(texts::txt::kEepromSaved));
  // Long enough to read, and the drive is busy writing its EEPROM meanwhile.
  platform::Current().Pause(8000);
}

}  // namespace params
