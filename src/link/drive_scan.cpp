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

}  // namespace

int ScanDrives(bool quiet, ScanSettings settings) {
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
    if (!quiet) CurrentView().ScanNoDrive();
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
  if (!quiet) CurrentView().ScanStarted(rateB);

  int count = 0;
  for (int a = 0; a <= MaxScanAddress; ++a) {
    if (!quiet) CurrentView().ScanAddress(a);
    DrivePresent = 1;
    if (SendCommand("#" + std::to_string(a) + "\r", true) == kDone && count < kMaxDrives) {
      ++count;
      DriveList[count] = static_cast<uint8_t>(a);
    }
  }
  DriveCount = count;

  if (!quiet) CurrentView().ScanFound(std::span<const uint8_t>(&DriveList[1], static_cast<size_t>(count)));
  if (count == 0) {
    result = 1;
    DrivePresent = 0;
  }
  RebuildDriveListTexts();
  return result;
}

}  // namespace drivelink
