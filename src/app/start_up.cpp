#include "app/start_up.h"

#include <initializer_list>
#include <string>

#include "link/link_config.h"
#include "link/link_settings.h"
#include "link/queries.h"
#include "link/transaction.h"
#include "params/catalogue.h"
#include "platform/backend.h"
#include "platform/cp437.h"
#include "platform/screen.h"
#include "platform/texts.h"
#include "ui/key_codes.h"
#include "ui/window_colours.h"
#include "ui/window_stack.h"

namespace app {

namespace {

using ui::kKeyEnter;
constexpr int kBlue = 1;

// Reads one key as the user typed it: an extended key is one key of two codes.
uint8_t ReadOneKey() {
  auto& backend = platform::Current();
  uint8_t key = backend.ReadKey();
  if (key == 0 && backend.KeyAvailable()) backend.ReadKey();
  return key;
}

// A framed box of blue lines; the cursor stays behind the last one.
void OpenTextBox(int left, int top, int right, int bottom, std::initializer_list<std::string_view> lines) {
  ui::OpenWindow(left, top, right, bottom, ui::kCyanOnCyan, ui::kCyanOnCyan, ui::SingleFrame(), "");
  console::SetTextColor(kBlue);
  size_t n = 0;
  for (std::string_view line : lines) {
    if (++n < lines.size()) console::WriteLine(line);
    else console::Write(line);
  }
}

// The configuration file names the drives, and reopening the port leaves the link off-line: the
// address command to the first listed drive decides whether it is on-line. It is sent quietly,
// so a listed drive that is silent costs no box and the start goes on off-line.
void AddressListedDrive(drivelink::LinkState& link) {
  if (link.DriveCount < 1) return;
  link.DrivePresent = true;
  if (drivelink::SendCommand(link, "#" + std::to_string(link.DriveList[1]) + "\r", true) !=
      drivelink::kDone)
    link.DrivePresent = false;
}

}  // namespace

void ShowSplash() {
  OpenTextBox(30, 9, 48, 17,
              {"     BRAXOLT", texts::Tx(texts::txt::kSplashMaker), "      GmbH", "", "  VEXA ... V01", "", "  Version 0198"});
  // An extended key leaves its second code waiting; the connection question discards it.
  platform::Current().ReadKey();
  ui::CloseWindow();
}

uint8_t AskDriveConnection() {
  auto& backend = platform::Current();
  while (backend.KeyAvailable()) backend.ReadKey();
  OpenTextBox(19, 9, 56, 14,
              {texts::Tx(texts::txt::kAskAutomatic1), texts::Tx(texts::txt::kAskAutomatic2), texts::Tx(texts::txt::kAskConfigFile),
               texts::Tx(texts::txt::kAskNoDrive)});
  uint8_t key = ReadOneKey();
  uint8_t answer = kConnectNoDrive;
  if (key == '1' || key == kKeyEnter) answer = kConnectAutomatic;
  else if (key == '2') answer = kConnectConfigFile;
  ui::CloseWindow();
  return answer;
}

void StartLink(drivelink::LinkState& link, params::CatalogueState& cat, uint8_t connection) {
  uint8_t status;
  switch (connection) {
    case kConnectAutomatic:
      drivelink::OpenComPort(link);
      status = static_cast<uint8_t>(drivelink::ScanDrives(link));
      break;
    case kConnectConfigFile:
      // A readable file starts the on-line branch whether or not its drive answers: the
      // settings it gave are the link's, kept at the end of the run.
      status = static_cast<uint8_t>(drivelink::LoadLinkConfig(link));
      break;
    default:
      drivelink::OpenComPort(link);
      status = 2;
      break;
  }

  if (status != 0) {
    // Off-line: the catalogue keeps its defaults, every transaction is refused.
    link.DrivePresent = false;
    params::BuildCatalogue(link, cat);
    return;
  }

  link.LinkConfigured = true;
  drivelink::SaveLinkConfig(link);
  ui::OpenWindow(24, 11, 56, 11, ui::kCyanOnCyan, ui::kCyanOnCyan, ui::SingleFrame(), "");
  console::SetTextColor(kBlue);
  console::Write(texts::Tx(texts::txt::kPleaseWaitStart));
  if (connection == kConnectConfigFile) {
    AddressListedDrive(link);
  } else {
    (void)drivelink::PingDrive(link);  // failures are reported by the transaction itself
  }
  link.DriveAddress = link.DriveList[1];
  params::BuildCatalogue(link, cat);
  // Parameter 265 selects the drive's language, 0 German and 1 English: its own messages then
  // come in the language of the screens.
  std::string language = "#" + std::to_string(link.DriveAddress) + (texts::English() ? "p265=1\r" : "p265=0\r");
  // A refusal has shown its box; the drive keeps the language it had.
  (void)drivelink::SendCommand(link, language, false);
  ui::CloseWindow();
}

}  // namespace app
