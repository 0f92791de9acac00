// Drive selection and position status shared by the working screens (the value entry that
// goes with them needs the catalogue and lives in params/value_entry.h).
#pragma once
#include <cstdint>

#include "link/link_state.h"

namespace drivelink {

void ShowPositionStatus(LinkState& link, int statusLevel, int errorLevel, int returnLevel);
void SelectDriveDialog(LinkState& link, int x, int y, int infoLevel, int returnLevel, uint16_t fallback);
}  // namespace drivelink
