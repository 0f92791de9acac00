// The link on row 25 while the main menu bar waits with nothing open: the COM port and its
// device, the baud rate and the drive, e.g. " COM1 /dev/ttyUSB0   9600 Baud   Antrieb 1".
#pragma once
#include <string>

#include "link/link_state.h"

namespace app {

// The text of the line (CP437, at most 80 characters).
std::string LinkStatusText(const drivelink::LinkState& link);
// Writes the line over row 25 of the base screen; does nothing while a window is open.
void ShowLinkStatus(const drivelink::LinkState& link);
// Blanks row 25 again (before a pull-down or a screen opens).
void ClearLinkStatus();

}  // namespace app
