// Link settings, the drive list and (re)opening the serial port.
#include "link/link_settings.h"

#include "link/com_port.h"
#include "link/transaction.h"

namespace drivelink {

// Resets fields only: DrivePresent, the collected warnings and the streams keep their state.
void LinkDefaults(LinkState& link) {
  link.Port = PortSettings{};
  link.MaxScanAddress = 10;
  link.PortOpen = false;
  link.DriveAddress = 0;
  link.DriveCount = 0;
  for (auto& a : link.DriveList) a = 0;
  for (auto& t : link.DriveListTexts) t.clear();
  link.LinkConfigured = false;
}

void OpenComPort(LinkState& link) {
  if (link.PortOpen) {
    CloseComIn(link);
    CloseComOut(link);
  }
  const PortSettings& p = link.Port;
  AssignCom(link, p.Base, p.Baud, p.DataBits, p.Parity, p.StopCode);
  OpenComIn(link);
  OpenComOut(link);
  // Reopening forgets the drive, so ScanDrives sets this to true again before each address it
  // tries.
  link.DrivePresent = false;
  link.PortOpen = true;
}

void RebuildDriveListTexts(LinkState& link) {
  // Slots past DriveCount are emptied, so a shortened list leaves no old texts: with two drives,
  // slots 3 to 254 become empty.
  for (int k = 1; k <= kMaxDrives; ++k) {
    link.DriveListTexts[k] = k <= link.DriveCount ? std::to_string(link.DriveList[k]) : std::string();
  }
}

}  // namespace drivelink
