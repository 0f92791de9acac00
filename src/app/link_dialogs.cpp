// The link dialog ("Automatisch" / "Manuell Einstellen") and the options dialog (search limit
// and interface).
#include "app/link_dialogs.h"

#include <span>
#include <string>

#include "link/com_port.h"
#include "link/link_config.h"
#include "link/link_settings.h"
#include "link/queries.h"
#include "link/transaction.h"
#include "linkview/key_entry.h"
#include "params/catalogue.h"
#include "platform/screen.h"
#include "platform/texts.h"
#include "ui/menu.h"
#include "ui/window_colours.h"
#include "ui/window_stack.h"

namespace app {

using namespace drivelink;

namespace {

// Picks one of menu.MenuItems 1..count into MenuChoice, again while the result carries a direction
// or help flag.
void PickMenuItem(ui::MenuState& menu, int columnWidth, int count) {
  std::span<const std::string> labels(&menu.MenuItems[1], static_cast<size_t>(count));
  // A flagged result lies above count, so the menu runs again on the same item. A result of 0 ends
  // the loop too, so callers must allow for no item chosen.
  do {
    ui::MenuSelect(1, 1, columnWidth, 1, labels, count, menu.MenuChoice, ui::kMenuNormal, ui::kMenuSelected);
  } while (menu.MenuChoice > count);
}

void SetAutomatically(drivelink::LinkState& link, params::CatalogueState& cat) {
  link.DrivePresent = true;
  if (ScanDrives(link) != 0) {
    link.DrivePresent = false;
    return;
  }
  link.DrivePresent = true;
  // The search has just heard the drive; a failure of either ping has shown its box, and the
  // catalogue build below reads what it can.
  (void)PingDrive(link);
  ui::OpenWindow(24, 11, 56, 11, ui::kCyanOnCyan, ui::kCyanOnCyan, ui::SingleFrame(), "");
  console::SetTextColor(1);
  console::Write(texts::Tx(texts::txt::kPleaseWaitStart));
  (void)PingDrive(link);
  // Drive lists count from 1, so this is the first drive found. It is set before the catalogue
  // build, which reads that drive's parameters.
  link.DriveAddress = link.DriveList[1];
  params::BuildCatalogue(link, cat);
  ui::CloseWindow();
}

// Entries 1..DriveCount are in use. An address already listed, or a full list, leaves everything
// as it was.
void AddToDriveList(drivelink::LinkState& link, uint8_t address) {
  for (int k = 1; k <= link.DriveCount; ++k) {
    if (link.DriveList[k] == address) return;
  }
  if (link.DriveCount >= kMaxDrives) return;
  // The count goes up first: with DriveCount 0 the address lands in DriveList[1], and entry 0
  // stays unused.
  link.DriveList[++link.DriveCount] = address;
}

void SetManually(drivelink::LinkState& link, ui::MenuState& menu) {
  ui::OpenWindow(26, 10, 33, 17, ui::kMagentaOnCyan, ui::kCyanOnCyan, ui::SingleFrame(), texts::Tx(texts::txt::kLinkBaudTitle));
  const char* rates[] = {"1200", "2400", "4800", "9600", "19200", "38400"};
  for (int i = 0; i < 6; ++i) menu.MenuItems[i + 1] = rates[i];
  // The choice still holds 2 from the link dialog; 1 starts this menu on 1200 baud.
  menu.MenuChoice = 1;
  PickMenuItem(menu, 19, 6);
  ui::CloseWindow();
  // With no rate chosen the port keeps its settings, and the address question still follows.
  if (menu.MenuChoice >= 1 && menu.MenuChoice <= 6) {
    // Each rate doubles the one before, so the item number gives the shift: item 4 is 1200 << 3 =
    // 9600. The order of the labels must keep to this.
    link.Port.Baud = 1200u << (menu.MenuChoice - 1);
    OpenComPort(link);
  }

  // 200 is accepted besides 1..127.
  long address = AskNumber(26, 10, 36, 13, texts::Tx(texts::txt::kLinkAddressTitle), 1, 127, 200);
  // A link marked as having no drive refuses every transaction, and reopening the port leaves it
  // so. The mark is therefore set for this trial and taken back if the command fails.
  link.DrivePresent = true;
  if (SendCommand(link, "#" + std::to_string(address) + "\r", false) == kDone) {
    link.LinkConfigured = true;
    AddToDriveList(link, static_cast<uint8_t>(address));
    RebuildDriveListTexts(link);
  } else {
    link.DrivePresent = false;
  }
}

}  // namespace

// Returns with its own window still open; the caller closes it.
void ConfigureLink(drivelink::LinkState& link, params::CatalogueState& cat, ui::MenuState& menu) {
  ui::OpenWindow(26, 4, 46, 7, ui::kMagentaOnCyan, ui::kCyanOnCyan, ui::SingleFrame(), "");
  menu.MenuItems[1] = texts::Tx(texts::txt::kLinkAutomatic);
  menu.MenuItems[2] = texts::Tx(texts::txt::kLinkManual);
  PickMenuItem(menu, 19, 2);
  if (menu.MenuChoice == 1) {
    SetAutomatically(link, cat);
  } else if (menu.MenuChoice == 2) {
    SetManually(link, menu);
  }
}

void OptionsDialog(drivelink::LinkState& link, ui::MenuState& menu) {
  ui::OpenWindow(45, 2, 68, 5, ui::kMagentaOnCyan, ui::kCyanOnCyan, ui::SingleFrame(), "");
  menu.MenuItems[1] = texts::Tx(texts::txt::kOptionsMaxAddress);
  menu.MenuItems[2] = texts::Tx(texts::txt::kOptionsInterface);
  console::ClearRegion();
  PickMenuItem(menu, 21, 2);
  if (menu.MenuChoice == 1) {
    // Without a file the settings stay as they are; the dialog changes one and saves them all.
    if (!link.LinkConfigured) (void)LoadLinkConfig(link);
    link.MaxScanAddress = static_cast<int>(AskNumber(45, 10, 55, 13, texts::Tx(texts::txt::kOptionsMaxTitle), 1, 127));
    SaveLinkConfig(link);
  } else if (menu.MenuChoice == 2) {
    // The save below writes all the settings, so those in the file are loaded before one is
    // changed.
    if (!link.LinkConfigured) (void)LoadLinkConfig(link);  // as above
    menu.MenuItems[1] = "COM1-3F8(hex)";
    menu.MenuItems[2] = "COM2-2F8(hex)";
    console::ClearRegion();
    PickMenuItem(menu, 21, 2);
    if (menu.MenuChoice == 1) {
      // BaseText and Base give the same port address as text and as number, so they change
      // together.
      link.Port.BaseText = "$3F8";
      link.Port.Base = 0x3F8;
    } else if (menu.MenuChoice == 2) {
      link.Port.BaseText = "$2F8";
      link.Port.Base = 0x2F8;
    }
    // This also runs when no interface was picked: the port is then reopened at the address it
    // had.
    OpenComPort(link);
    SaveLinkConfig(link);
  }
  ui::CloseWindow();
}

}  // namespace app
