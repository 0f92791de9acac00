// Link settings, the drive list, opening the port and the drive scan.
#pragma once
#include <cstdint>
#include <string>

#include "link/link_state.h"

namespace drivelink {

// The settings as at start: port closed, no drive listed, not configured.
void LinkDefaults(LinkState& link);
void OpenComPort(LinkState& link);
// quiet: no windows and no pauses for the user to read them (for commands without the screen);
// the search itself, its probes and its waits, are the same.
// settings: where the search limit and the interface come from. The screens' search takes both
// from VEXA.CFG; a command may keep the interface it was told to use, or read no file at all
// (search limit 10).
struct ScanSettings {
  bool fromConfig = true;
  bool keepInterface = false;
};
[[nodiscard]] int ScanDrives(LinkState& link, bool quiet = false, ScanSettings settings = {});
void RebuildDriveListTexts(LinkState& link);

}  // namespace drivelink
