// The link dialog ("Automatisch" / "Manuell Einstellen") and the options dialog (search limit
// and interface).
#include "app/link_dialogs.h"

#include <span>
#include <string>

#include "link/com_port.h"
#include "link/link_config.h"
#include "link/link_settings.h"
#include "link/link_text.h"
#include "link/queries.h"
#include "link/transaction.h"
#include "params/catalogue.h"
#include "platform/screen.h"
#include "platform/texts.h"
#include "ui/menu.h"
#include "ui/window_colours.h"
#include "ui/window_stack.h"

namespace app {

using namespace drivelink;

namespace {

// Picks one of MenuItems 1..count into MenuChoice, again while the result carries a direction
// or help flag.
void PickMenuItem(int columnWidth, int count) {
  std::span<const std::string> labels(&ui::MenuItems[1], static_cast<size_t>(count));
  do {
    ui::MenuSelect(1, 1, columnWidth, 1, labels, count, ui::MenuChoice, ui::kMenuNormal, ui::kMenuSelected);
  } while (ui::MenuChoice > count);
}

void SetAutomatically() {
  DrivePresent = 1;
  if (ScanDrives() != 0) {
    DrivePresent = 0;
    return;
  }
  DrivePresent = 1;
  // The search has just heard the drive; a failure of either ping has shown its box, and the
  // catalogue build below reads what it can.
  (void)PingDrive();
  ui::OpenWindow(24, 11, 56, 11, ui::kCyanOnCyan, ui::kCyanOnCyan, ui::SingleFrame(), "");
  console::SetTextColor(1);
  console::Write(texts::Tx(texts::txt::kPleaseWaitStart));
  (void)PingDrive();
  DriveAddress = DriveList[1];
  params::BuildCatalogue(drivelink::ProcessLink());
  ui::CloseWindow();
}

void AddToDriveList(uint8_t address) {
  for (int k = 1; k <= DriveCount; ++k) {
    if (DriveList[k] == address) return;
  }
  if (DriveCount >= kMaxDrives) return;
  DriveList[++DriveCount] = address;
}

void SetManually() {
  ui::OpenWindow(26, 10, 33, 17, ui::kMagentaOnCyan, ui::kCyanOnCyan, ui::SingleFrame(), texts::Tx(texts::txt::kLinkBaudTitle));
  const char* rates[] = {"1200", "2400", "4800", "9600", "19200", "38400"};
  for (int i = 0; i < 6; ++i) ui::MenuItems[i + 1] = rates[i];
  ui::MenuChoice = 1;
  PickMenuItem(19, 6);
  ui::CloseWindow();
  if (ui::MenuChoice >= 1 && ui::MenuChoice <= 6) {
    Port.Baud = 1200u << (ui::MenuChoice - 1);
    OpenComPort();
  }

  // 200 is accepted besides 1..127.
  long address = AskNumber(26, 10, 36, 13, texts::Tx(texts::txt::kLinkAddressTitle), 1, 127, 200);
  DrivePresent = 1;
  if (SendCommand("#" + std::to_string(address) + "\r", false) == kDone) {
    LinkConfigured = 1;
    AddToDriveList(static_cast<uint8_t>(address));
    RebuildDriveListTexts();
  } else {
    DrivePresent = 0;
  }
}

}  // namespace

void ConfigureLink() {
  ui::OpenWindow(26, 4, 46, 7, ui::kMagentaOnCyan, ui::kCyanOnCyan, ui::SingleFrame(), "");
  ui::MenuItems[1] = texts::Tx(texts::txt::kLinkAutomatic);
  ui::MenuItems[2] = texts::Tx(texts::txt::kLinkManual);
  PickMenuItem(19, 2);
  if (ui::MenuChoice == 1) {
    SetAutomatically();
  } else if (ui::MenuChoice == 2) {
    SetManually();
  }
}

void OptionsDialog() {
  ui::OpenWindow(45, 2, 68, 5, ui::kMagentaOnCyan, ui::kCyanOnCyan, ui::SingleFrame(), "");
  ui::MenuItems[1] = texts::Tx(texts::txt::kOptionsMaxAddress);
  ui::MenuItems[2] = texts::Tx(texts::txt::kOptionsInterface);
  console::ClearRegion();
  PickMenuItem(21, 2);
  if (ui::MenuChoice == 1) {
    // Without a file the settings stay as they are; the dialog changes one and saves them all.
    if (!LinkConfigured) (void)LoadLinkConfig();
    MaxScanAddress = static_cast<int>(AskNumber(45, 10, 55, 13, texts::Tx(texts::txt::kOptionsMaxTitle), 1, 127));
    SaveLinkConfig();
  } else if (ui::MenuChoice == 2) {
    if (!LinkConfigured) (void)LoadLinkConfig();  // as above
    ui::MenuItems[1] = "COM1-3F8(hex)";
    ui::MenuItems[2] = "COM2-2F8(hex)";
    console::ClearRegion();
    PickMenuItem(21, 2);
    if (ui::MenuChoice == 1) {
      Port.BaseText = "$3F8";
      Port.Base = 0x3F8;
    } else if (ui::MenuChoice == 2) {
      Port.BaseText = "$2F8";
      Port.Base = 0x2F8;
    }
    OpenComPort();
    SaveLinkConfig();
  }
  ui::CloseWindow();
}

}  // namespace app
