// Link settings, the drive list and (re)opening the serial port.
#include "link/link_settings.h"

#include "link/com_port.h"
#include "link/transaction.h"

namespace drivelink {

PortSettings Port;
int MaxScanAddress = 10;
uint16_t DriveAddress = 0;
int DriveCount = 0;
uint8_t DriveList[kMaxDrives + 1] = {};
std::string DriveListTexts[kMaxDrives + 1];
uint8_t LinkConfigured = 0;
bool PortOpen = false;

void LinkDefaults() {
  Port = PortSettings{};
  MaxScanAddress = 10;
  PortOpen = false;
  DriveAddress = 0;
  DriveCount = 0;
  for (auto& a : DriveList) a = 0;
  for (auto& t : DriveListTexts) t.clear();
  LinkConfigured = 0;
}

// Also used to apply changed settings: streams already open are closed before the port is bound
// anew. DrivePresent ends up 0, so a caller must set it to 1 before SendCommand will send
// anything.
void OpenComPort() {
  if (PortOpen) {
    CloseComIn();
    CloseComOut();
  }
  AssignCom(Port.Base, Port.Baud, Port.DataBits, Port.Parity, Port.StopCode);
  OpenComIn();
  OpenComOut();
  DrivePresent = 0;
  PortOpen = true;
}

void RebuildDriveListTexts() {
  for (int k = 1; k <= kMaxDrives; ++k) {
    // Texts beyond DriveCount are emptied, so a shortened list keeps no old entries.
    DriveListTexts[k] = k <= DriveCount ? std::to_string(DriveList[k]) : std::string();
  }
}

}  // namespace drivelink
