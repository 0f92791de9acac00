// Reading all parameters from the drive, writing them back, the parameter file.
#pragma once

namespace params {
void ReadDriveParameters();
void LoadParameterFile();
void SaveParameterFile();
bool WriteParametersToDrive();
}  // namespace params
