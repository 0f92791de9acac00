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

// Queries P51 first and P336 only if that succeeded; a failure of either one marks the drive
// absent and replaces the window at errorLevel.
void ShowPositionStatus(LinkState& link, int statusLevel, int errorLevel, int returnLevel) {
  std::string value;
  bool ok = QueryValue(link, "P51", value) == kDone;
  if (ok) {
    ui::SelectWindow(statusLevel);
    console::GotoXY(1, 1);
    // Blanks the old line first, or a shorter value would leave the tail of a longer one standing.
    console::Write(std::string(18, ' '));
    console::GotoXY(1, 1);
    console::WriteLine("Pos:" + value);
    ok = QueryNumber(link, "P336", value) == kDone;
  }
  if (ok) {
    ui::SelectWindow(statusLevel);
    // An answer of LF, "P336=1", LF, CR has been cut to "1" by now.
    if (value == "1") {
      // Text already on screen is not written again, so code that clears the status window must
      // also reset this flag.
      if (!link.InPositionShown) {
        console::Write(texts::Tx(texts::txt::kInPosition));
        link.InPositionShown = true;
      }
    } else {
      console::Write(std::string(12, ' '));
      link.InPositionShown = false;
    }
  } else {
    // From here on SendCommand and ReadReply return kOffline without sending, so the next call
    // ends in this branch too unless the flag is set again.
    link.DrivePresent = false;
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
void ShowDriveNumber(const LinkState& link, int infoLevel) {
  ui::SelectWindow(infoLevel);
  console::ClearRegion();
  console::WriteLine(texts::Tx(texts::txt::kDriveNumber));
  console::Write("     " + std::to_string(link.DriveAddress));
}

// Address 5 goes out as "#5" and CR; the drive's acknowledgement decides whether it counts as
// present.
[[nodiscard]] LinkStatus AddressDrive(LinkState& link) {
  return SendCommand(link, "#" + std::to_string(link.DriveAddress) + "\r", false);
}
}  // namespace

void SelectDriveDialog(LinkState& link, int x, int y, int infoLevel, int returnLevel, uint16_t fallback) {
  const int n = link.DriveCount;
  uint16_t selection = 0;
  // An empty list has nothing to pick: that is the same as Esc, the fallback is addressed.
  if (n > 0) {
    // With n = 3 and y = 20 the window spans rows 15 to 20: two for the frame, one for the
    // heading, three for the drives.
    ui::OpenWindow(x, y - (n + 2), x + 9, y, ui::kBlueOnCyan, ui::kWhiteOnBlue, ui::SingleFrame(), "");
    console::SetTextColor(1);
    console::WriteLine(texts::Tx(texts::txt::kSelectAddress));
    selection = 1;
    // Starts at entry 1, so the menu's 1-based selection also indexes DriveList.
    std::span<const std::string> labels(&link.DriveListTexts[1], static_cast<size_t>(n));
    do {
      ui::MenuSelect(3, 2, 2, 1, labels, n, selection, ui::kMenuNormal, ui::kMenuSelected);
    } while (selection > n);
    ui::CloseWindow();
  }
  link.DriveAddress = selection != 0 ? link.DriveList[selection] : fallback;

  if (infoLevel != 0) ShowDriveNumber(link, infoLevel);
  if (AddressDrive(link) != kDone) {
    if (infoLevel == 0) {
      link.DrivePresent = false;
    } else {
      // The number shown must follow the address, so it is redrawn before the second attempt; only
      // when the fallback fails too is the drive given up.
      link.DriveAddress = fallback;
      ShowDriveNumber(link, infoLevel);
      if (AddressDrive(link) != kDone) link.DrivePresent = false;
    }
  }
  ui::SelectWindow(returnLevel);
  link.LastKey = '~';
}

}  // namespace drivelink
