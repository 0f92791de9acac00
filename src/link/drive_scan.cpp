// The drive search: first the baud rate at which a drive echoes the probe "#", twice over,
// then the addresses 0 .. MaxScanAddress that acknowledge the address command.
#include <span>
#include <string>

#include "link/com_port.h"
#include "link/link_config.h"
#include "link/link_settings.h"
#include "link/link_text.h"
#include "link/transaction.h"
#include "link/transaction_view.h"
#include "platform/backend.h"

namespace drivelink {
namespace {

// One pass over the six rates; the last rate at which "#" or "*" came back within 200 ms.
unsigned ProbeRates(LinkState& link, unsigned found) {
  auto& be = platform::Current();
  for (unsigned rate = 1200; rate <= 38400; rate = rate < 38400 ? rate * 2 : rate + 1) {
    DiscardReceived(link);
    link.Port.Baud = rate;
    OpenComPort(link);
    WriteChar(link, '#');
    be.Pause(200);
    uint8_t c = ReadChar(link);
    if (c == '#' || c == '*') found = rate;
  }
  return found;
}

}  // namespace

int ScanDrives(LinkState& link, bool quiet, ScanSettings settings) {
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
    if (!quiet) CurrentView(link).ScanNoDrive();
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
  if (!quiet) CurrentView(link).ScanStarted(rateB);

  int count = 0;
  for (int a = 0; a <= link.MaxScanAddress; ++a) {
    if (!quiet) CurrentView(link).ScanAddress(a);
    link.DrivePresent = true;
    if (SendCommand(link, "#" + std::to_string(a) + "\r", true) == kDone && count < kMaxDrives) {
      ++count;
      link.DriveList[count] = static_cast<uint8_t>(a);
    }
  }
  link.DriveCount = count;

  if (!quiet) CurrentView(link).ScanFound(std::span<const uint8_t>(&link.DriveList[1], static_cast<size_t>(count)));
  if (count == 0) {
    result = 1;
    link.DrivePresent = false;
  }
  RebuildDriveListTexts(link);
  return result;
}

}  // namespace drivelink
