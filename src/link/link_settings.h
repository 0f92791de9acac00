// Link settings, the drive list, opening the port and the drive scan.
#pragma once
#include <cstdint>
#include <string>

namespace drivelink {

struct PortSettings {
  uint16_t Base = 0x3F8;
  std::string BaseText = "$3F8";
  unsigned Baud = 1200;
  uint8_t DataBits = 8;
  char Parity = 'N';
  uint8_t StopCode = 1;
};

constexpr int kMaxDrives = 254;

extern PortSettings Port;
extern int MaxScanAddress;
extern uint16_t DriveAddress;
extern int DriveCount;
extern uint8_t DriveList[kMaxDrives + 1];   // entries 1..DriveCount
extern std::string DriveListTexts[kMaxDrives + 1];
extern uint8_t LinkConfigured;
extern bool PortOpen;

void LinkDefaults();
void OpenComPort();
// quiet: no windows and no pauses for the user to read them (for commands without the screen);
// the search itself, its probes and its waits, are the same.
// settings: where the search limit and the interface come from. The screens' search takes both
// from VEXA.CFG; a command may keep the interface it was told to use, or read no file at all
// (search limit 10).
struct ScanSettings {
  bool fromConfig = true;
  bool keepInterface = false;
};
[[nodiscard]] int ScanDrives(bool quiet = false, ScanSettings settings = {});
void RebuildDriveListTexts();

}  // namespace drivelink
