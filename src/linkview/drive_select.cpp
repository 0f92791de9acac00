// Drive selection and the position status line of the working screens.
#include "linkview/drive_select.h"

#include <span>
#include <string>

#include "link/link_settings.h"
#include "link/queries.h"
#include "link/transaction.h"
#include "platform/screen.h"
#include "platform/texts.h"
#include "ui/menu.h"
#include "ui/window_colours.h"
#include "ui/window_stack.h"

namespace drivelink {

bool InPositionShown = false;
uint8_t LastKey = '~';

void ShowPositionStatus(int statusLevel, int errorLevel, int returnLevel) {
  std::string value;
  bool ok = QueryValue("P51", value) == kDone;
  if (ok) {
    ui::SelectWindow(statusLevel);
    console::GotoXY(1, 1);
    console::Write(std::string(18, ' '));
    console::GotoXY(1, 1);
    console::WriteLine("Pos:" + value);
    ok = QueryNumber("P336", value) == kDone;
  }
  if (ok) {
    ui::SelectWindow(statusLevel);
    if (value == "1") {
      if (!InPositionShown) {
        console::Write(texts::Tx(texts::txt::kInPosition));
        InPositionShown = true;
      }
    } else {
      console::Write(std::string(12, ' '));
      InPositionShown = false;
    }
  } else {
    DrivePresent = 0;
    ui::SelectWindow(errorLevel);
    ui::CloseWindow();
    ui::OpenWindow(61, 13, 75, 16, ui::kBlueOnCyan, ui::kDarkGreyOnCyan, ui::SingleFrame(), "");
    console::ClearRegion();
    console::SetTextColor(4);
    console::WriteLine(texts::Tx(texts::txt::kNoDrive1));
    console::Write(texts::Tx(texts::txt::kNoDrive2));
  }
  ui::SelectWindow(returnLevel);
}

namespace {
void ShowDriveNumber(int infoLevel) {
  ui::SelectWindow(infoLevel);
  console::ClearRegion();
  console::WriteLine(texts::Tx(texts::txt::kDriveNumber));
  console::Write("     " + std::to_string(DriveAddress));
}

[[nodiscard]] LinkStatus AddressDrive() {
  return SendCommand("#" + std::to_string(DriveAddress) + "\r", false);
}
}  // namespace

void SelectDriveDialog(int x, int y, int infoLevel, int returnLevel, uint16_t fallback) {
  const int n = DriveCount;
  uint16_t selection = 0;
  // An empty list has nothing to pick: that is the same as Esc, the fallback is addressed.
  if (n > 0) {
    ui::OpenWindow(x, y - (n + 2), x + 9, y, ui::kBlueOnCyan, ui::kWhiteOnBlue, ui::SingleFrame(), "");
    console::SetTextColor(1);
    console::WriteLine(texts::Tx(texts::txt::kSelectAddress));
    selection = 1;
    std::span<const std::string> labels(&DriveListTexts[1], static_cast<size_t>(n));
    do {
      ui::MenuSelect(3, 2, 2, 1, labels, n, selection, ui::kMenuNormal, ui::kMenuSelected);
    } while (selection > n);
    ui::CloseWindow();
  }
  DriveAddress = selection != 0 ? DriveList[selection] : fallback;

  if (infoLevel != 0) ShowDriveNumber(infoLevel);
  if (AddressDrive() != kDone) {
    if (infoLevel == 0) {
      DrivePresent = 0;
    } else {
      DriveAddress = fallback;
      ShowDriveNumber(infoLevel);
      if (AddressDrive() != kDone) DrivePresent = 0;
    }
  }
  ui::SelectWindow(returnLevel);
  LastKey = '~';
}

void ResetDriveSelect() {
  InPositionShown = false;
  LastKey = '~';
}

}  // namespace drivelink
