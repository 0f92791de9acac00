// Reading all parameters from the drive, writing them back, the parameter file.
#pragma once
#include <cstdint>

namespace params {
void ReadDriveParameters();
void LoadParameterFile();
void SaveParameterFile();
bool WriteParametersToDrive();
// One file-borne value into the addressed drive: "#" Number "=" Value CR; the transaction's
// status (a refusal is reported by the transaction).
uint8_t SendParameterValue(int index);
}  // namespace params
