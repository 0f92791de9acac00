// Reading all parameters from a drive and writing a file's values into one.
#include <string>

#include "linkview/drive_select.h"
#include "link/link_settings.h"
#include "link/transaction.h"
#include "params/catalogue.h"
#include "params/dialogs.h"
#include "params/editor.h"
#include "params/key_input.h"
#include "params/param_file.h"
#include "params/param_file_format.h"
#include "platform/screen.h"
#include "platform/texts.h"
#include "ui/window_stack.h"

namespace params {
namespace {

[[nodiscard]] drivelink::LinkStatus AddressDrive() {
  return drivelink::SendCommand("#" + std::to_string(drivelink::DriveAddress) + "\r", false);
}

}  // namespace

void ReadDriveParameters(params::CatalogueState& cat, ui::MenuState& menu) {
  drivelink::SelectDriveDialog(36, 15, 0, ui::CurrentLevel(), drivelink::DriveList[1]);
  // A refusal has shown its box; the catalogue build addresses the drive again and reads what it
  // can.
  (void)AddressDrive();
  OpenWaitWindow(18, 11, 63, 13, texts::Tx(texts::txt::kReadingDrive));
  BuildCatalogue(cat);
  ui::CloseWindow();

  EditParameters(cat, menu, true);

  // Here "j" is not a yes: only "y", "Y" and Return store into the EEPROM.
  if (AskYesNo(18, 63, texts::Tx(texts::txt::kAskSaveEeprom), false)) StoreInEeprom();
  ui::CloseWindow();
  if (AskYesNo(20, 61, texts::Tx(texts::txt::kAskSaveToFile), false)) SaveParameterFile(cat);
  ui::CloseWindow();
}

bool WriteParametersToDrive(params::CatalogueState& cat) {
  drivelink::DriveAddress = drivelink::DriveList[1];
  drivelink::SelectDriveDialog(30, 20, 0, ui::CurrentLevel(), drivelink::DriveAddress);

  OpenDialog(19, 10, 66, 14);
  console::WriteLine(std::string(texts::Tx(texts::txt::kWriteToDrive1)) + std::to_string(drivelink::DriveAddress) +
                     std::string(texts::Tx(texts::txt::kWriteToDrive2)));
  console::Write(texts::Tx(texts::txt::kYesNoKeys));
  const int key = ReadKeyCode();
  ui::CloseWindow();
  if (!IsYes(key, true, false)) return false;
  if (AddressDrive() != drivelink::kDone) return false;

  OpenDialog(10, 10, 66, 12);
  // The same text whatever file was loaded.
  console::Write(texts::Tx(texts::txt::kWritingToDrive));
  // A value the drive refuses is reported by the transaction; the next one follows.
  for (int index : FileOrder()) (void)SendParameterValue(cat, index);
  ui::CloseWindow();
  return true;
}

drivelink::LinkStatus SendParameterValue(params::CatalogueState& cat, int index) {
  const ParameterEntry& e = cat.ParameterCatalogue[index];
  return drivelink::SendCommand("#" + e.Number + "=" + e.Value + "\r", false);
}

}  // namespace params
