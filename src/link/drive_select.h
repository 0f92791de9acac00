// Drive selection, value entry and position status shared by the working screens.
#pragma once
#include <cstdint>

namespace drivelink {

extern bool InPositionShown;
// The key character last read by the jog screen and the program editor; "~" = none pending.
extern uint8_t LastKey;

void ShowPositionStatus(int statusLevel, int errorLevel, int returnLevel);
uint8_t SetParameterValue(int index, int decimals, int level);
void SelectDriveDialog(int x, int y, int infoLevel, int returnLevel, uint16_t fallback);

void ResetDriveSelect();
}  // namespace drivelink
