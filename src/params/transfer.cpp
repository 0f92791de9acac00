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

[[nodiscard]] drivelink::LinkStatus AddressDrive(drivelink::LinkState& link) {
  return drivelink::SendCommand(link, "#" + std::to_string(link.DriveAddress) + "\r", false);
}

}  // namespace

void ReadDriveParameters(drivelink::LinkState& link, params::CatalogueState& cat, ui::MenuState& menu) {
  drivelink::SelectDriveDialog(link, 36, 15, 0, ui::CurrentLevel(), link.DriveList[1]);
  // A refusal has shown its box; the catalogue build addresses the drive again and reads what it
  // can.
  (void)AddressDrive(link);
  OpenWaitWindow(18, 11, 63, 13, texts::Tx(texts::txt::kReadingDrive));
  BuildCatalogue(link, cat);
  ui::CloseWindow();

  EditParameters(link, cat, menu, true);

  // Here "j" is not a yes: only "y", "Y" and Return store into the EEPROM.
  if (AskYesNo(18, 63, texts::Tx(texts::txt::kAskSaveEeprom), false)) StoreInEeprom(link);
  ui::CloseWindow();
  if (AskYesNo(20, 61, texts::Tx(texts::txt::kAskSaveToFile), false)) SaveParameterFile(cat);
  ui::CloseWindow();
}

bool WriteParametersToDrive(drivelink::LinkState& link, params::CatalogueState& cat) {
  link.DriveAddress = link.DriveList[1];
  drivelink::SelectDriveDialog(link, 30, 20, 0, ui::CurrentLevel(), link.DriveAddress);

  OpenDialog(19, 10, 66, 14);
  console::WriteLine(std::string(texts::Tx(texts::txt::kWriteToDrive1)) + std::to_string(link.DriveAddress) +
                     std::string(texts::Tx(texts::txt::kWriteToDrive2)));
  console::Write(texts::Tx(texts::txt::kYesNoKeys));
  const int key = ReadKeyCode();
  ui::CloseWindow();
  if (!IsYes(key, true, false)) return false;
  if (AddressDrive(link) != drivelink::kDone) return false;

  OpenDialog(10, 10, 66, 12);
  // The same text whatever file was loaded.
  console::Write(texts::Tx(texts::txt::kWritingToDrive));
  // A value the drive refuses is reported by the transaction; the next one follows.
  for (int index : FileOrder()) (void)SendParameterValue(link, cat, index);
  ui::CloseWindow();
  return true;
}

drivelink::LinkStatus SendParameterValue(drivelink::LinkState& link, params::CatalogueState& cat, int index) {
  const ParameterEntry& e = cat.ParameterCatalogue[index];
  return drivelink::SendCommand(link, "#" + e.Number + "=" + e.Value + "\r", false);
}

}  // namespace params
