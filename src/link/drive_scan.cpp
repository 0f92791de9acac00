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
#include "platform/texts.h"
#include "ui/window_colours.h"
#include "ui/window_stack.h"

namespace drivelink {
namespace {

// One pass over the six rates; the last rate at which "#" or "*" came back within 200 ms.
unsigned ProbeRates(LinkState& link, unsigned found) {
  auto& be = platform::Current();
  for (unsigned rate = 1200; rate <= 38400; rate = rate < 38400 ? rate * 2 : rate + 1) {
    DiscardReceived();
    link.Port.Baud = rate;
    OpenComPort(link);
    WriteChar('#');
    be.Pause(200);
    uint8_t c = ReadChar();
    if (c == '#' || c == '*') found = rate;
  }
  return found;
}

// The search window's last lines: the addresses found, shown for 8 s.
void ShowFoundAddresses(const LinkState& link, int count) {
  console::GotoXY(1, console::WhereY() - 1);
  console::Write(std::string(16, ' '));
  console::NewLine();
  console::Write(std::string(16, ' '));
  console::GotoXY(1, console::WhereY());
  std::string found(texts::Tx(texts::txt::kScanFound));
  for (int k = 1; k <= count; ++k) {
    if (k > 1) found += ",";
    found += std::to_string(link.DriveList[k]);
  }
  console::Write(std::string_view(found).substr(0, kMaxText));
  platform::Current().Pause(8000);
  ui::CloseWindow();
}

}  // namespace

int ScanDrives(LinkState& link, bool quiet, ScanSettings settings) {
  auto& be = platform::Current();
  const unsigned baudBefore = link.Port.Baud;
  const PortSettings given = link.Port;
  link.DrivePresent = true;
  int result = 0;
  link.Port.Baud = 1200;
  if (settings.fromConfig) ReadScanSettings(link);
  else link.MaxScanAddress = 10;
  if (settings.keepInterface) {
    link.Port.Base = given.Base;
    link.Port.BaseText = given.BaseText;
  }
  OpenComPort(link);

  // Rates A and B start different, so a pass where nothing answers never agrees.
  unsigned rateA = ProbeRates(link, 0);
  unsigned rateB = ProbeRates(link, 1);

  if (rateA != rateB) {
    if (!quiet) {
      ui::OpenWindow(10, 10, 26, 13, ui::kRedOnLightGrey, ui::kRedOnLightGrey, ui::SingleFrame(), "");
      console::SetTextColor(1);
      console::WriteLine(texts::Tx(texts::txt::kNoDrive1));
      console::Write(texts::Tx(texts::txt::kNoDrive2));
      WaitAnyKey();
      ui::CloseWindow();
    }
    // The stepping ended one above 38400, which no divisor covers: the rate goes back to the
    // one before the search and the port is opened with it again.
    link.Port.Baud = baudBefore;
    OpenComPort(link);
    link.DrivePresent = false;
    RebuildDriveListTexts(link);
    return 2;
  }

  link.Port.Baud = rateB;
  OpenComPort(link);
  if (!quiet) {
    ui::OpenWindow(30, 10, 48, 14, ui::kCyanOnCyan, ui::kCyanOnCyan, ui::SingleFrame(), "");
    console::SetTextColor(1);
    console::WriteLine(std::string(texts::Tx(texts::txt::kScanBaud)) + std::to_string(rateB));
    console::WriteLine(texts::Tx(texts::txt::kScanPleaseWait));
    be.Pause(500);
  }

  int count = 0;
  for (int a = 0; a <= link.MaxScanAddress; ++a) {
    if (!quiet) {
      console::GotoXY(1, console::WhereY());
      console::Write(std::string(texts::Tx(texts::txt::kScanAddress)) + std::to_string(a));
    }
    link.DrivePresent = true;
    if (SendCommand(link, "#" + std::to_string(a) + "\r", true) == kDone && count < kMaxDrives) {
      ++count;
      link.DriveList[count] = static_cast<uint8_t>(a);
    }
  }
  link.DriveCount = count;

  if (!quiet) ShowFoundAddresses(link, count);
  if (count == 0) {
    result = 1;
    link.DrivePresent = false;
  }
  RebuildDriveListTexts(link);
  return result;
}

}  // namespace drivelink
