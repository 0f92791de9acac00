// The configuration file VEXA.CFG.
#pragma once
#include <string>
#include <vector>

#include "link/link_state.h"

namespace drivelink {
[[nodiscard]] int LoadLinkConfig(LinkState& link);   // 0 read, 1 missing; always reopens the port
// The reading part of LoadLinkConfig alone: the settings and the list, the port left alone.
[[nodiscard]] int ReadLinkConfig(LinkState& link);
void SaveLinkConfig(const LinkState& link);  // replaces the file atomically; silent when it cannot
// The scan's reader: search limit and interface from the first five lines.
void ReadScanSettings(LinkState& link);

// An item that the file cannot hold (no number, a sign or a fraction, outside its range) is not
// taken: its setting stays as it was, and an address is left out of the drive list. Each such
// item leaves a warning (English, one line, told once however often the file is read) until
// taken here; the screens tell them on stderr after the end, the commands at once.
std::vector<ConfigWarning> TakeConfigWarnings(LinkState& link);
// The last ReadLinkConfig found a baud rate line it could not take.
bool BaudRateRejected(const LinkState& link);
}  // namespace drivelink
