// Drive selection and position status shared by the working screens (the value entry that
// goes with them needs the catalogue and lives in params/value_entry.h).
#pragma once
#include <cstdint>

namespace drivelink {

extern bool InPositionShown;
// The key character last read by the jog screen and the program editor; "~" = none pending.
extern uint8_t LastKey;

void ShowPositionStatus(int statusLevel, int errorLevel, int returnLevel);
void SelectDriveDialog(int x, int y, int infoLevel, int returnLevel, uint16_t fallback);

void ResetDriveSelect();
}  // namespace drivelink
