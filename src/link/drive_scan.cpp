// The drive search: first the baud rate at which a drive echoes the probe "#", twice over,
// then the addresses 0 .. MaxScanAddress that acknowledge the address command.
#include <string>

#include "link/com_port.h"
#include "link/link_config.h"
#include "link/link_settings.h"
#include "link/link_text.h"
#include "link/transaction.h"
#include "platform/backend.h"
#include "platform/screen.h"
#include "ui/window_colours.h"
#include "ui/window_stack.h"

namespace drivelink {
namespace {

// One pass over the six rates; the last rate at which "#" or "*" came back within 200 ms.
unsigned ProbeRates(unsigned found) {
  auto& be = platform::Current();
  for (unsigned rate = 1200; rate <= 38400; rate = rate < 38400 ? rate * 2 : rate + 1) {
    DiscardReceived();
    Port.Baud = rate;
    OpenComPort();
    WriteChar('#');
    be.Pause(200);
    uint8_t c = ReadChar();
    if (c == '#' || c == '*') found = rate;
  }
  return found;
}

// The search window's last lines: the addresses found, shown for 8 s.
void ShowFoundAddresses(int count) {
  console::GotoXY(1, console::WhereY() - 1);
  console::Write(std::string(16, ' '));
  console::NewLine();
  console::Write(std::string(16, ' '));
  console::GotoXY(1, console::WhereY());
  std::string found = "Adresse :";
  for (int k = 1; k <= count; ++k) {
    if (k > 1) found += ",";
    found += std::to_string(DriveList[k]);
  }
  console::Write(std::string_view(found).substr(0, kMaxText));
  platform::Current().Pause(8000);
  ui::CloseWindow();
}

}  // namespace

int ScanDrives(bool quiet, ScanSettings settings) {
  auto& be = platform::Current();
  const unsigned baudBefore = Port.Baud;
  const PortSettings given = Port;
  DrivePresent = 1;
  int result = 0;
  Port.Baud = 1200;
  if (settings.fromConfig) ReadScanSettings();
  else MaxScanAddress = 10;
  if (settings.keepInterface) {
    Port.Base = given.Base;
    Port.BaseText = given.BaseText;
  }
  OpenComPort();

  // Rates A and B start different, so a pass where nothing answers never agrees.
  unsigned rateA = ProbeRates(0);
  unsigned rateB = ProbeRates(1);

  if (rateA != rateB) {
    if (!quiet) {
      ui::OpenWindow(10, 10, 26, 13, ui::kRedOnLightGrey, ui::kRedOnLightGrey, ui::SingleFrame(), "");
      console::SetTextColor(1);
      console::WriteLine("kein Antrieb");
      console::Write("  vorhanden");
      WaitAnyKey();
      ui::CloseWindow();
    }
    // The stepping ended one above 38400, which no divisor covers: the rate goes back to the
    // one before the search and the port is opened with it again.
    Port.Baud = baudBefore;
    OpenComPort();
    DrivePresent = 0;
    RebuildDriveListTexts();
    return 2;
  }

  Port.Baud = rateB;
  OpenComPort();
  if (!quiet) {
    ui::OpenWindow(30, 10, 48, 14, ui::kCyanOnCyan, ui::kCyanOnCyan, ui::SingleFrame(), "");
    console::SetTextColor(1);
    console::WriteLine("Baudrate: " + std::to_string(rateB));
    console::WriteLine("  Bitte warten");
    be.Pause(500);
  }

  int count = 0;
  for (int a = 0; a <= MaxScanAddress; ++a) {
    if (!quiet) {
      console::GotoXY(1, console::WhereY());
      console::Write("scan Adresse:" + std::to_string(a));
    }
    DrivePresent = 1;
    if (SendCommand("#" + std::to_string(a) + "\r", true) == kDone && count < kMaxDrives) {
      ++count;
      DriveList[count] = static_cast<uint8_t>(a);
    }
  }
  DriveCount = count;

  if (!quiet) ShowFoundAddresses(count);
  if (count == 0) {
    result = 1;
    DrivePresent = 0;
  }
  RebuildDriveListTexts();
  return result;
}

}  // namespace drivelink
