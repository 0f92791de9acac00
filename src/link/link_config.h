// The configuration file VEXA.CFG.
#pragma once

namespace drivelink {
[[nodiscard]] int LoadLinkConfig();   // 0 read, 1 missing; always reopens the port
// The reading part of LoadLinkConfig alone: the settings and the list, the port left alone.
[[nodiscard]] int ReadLinkConfig();
void SaveLinkConfig();  // replaces the file atomically; silent when it cannot
// The scan's reader: search limit and interface from the first five lines.
void ReadScanSettings();
}  // namespace drivelink
