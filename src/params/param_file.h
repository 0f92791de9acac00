// Reading all parameters from the drive, writing them back, the parameter file.
#pragma once
#include <cstdint>

#include "link/transaction.h"

namespace params {
void ReadDriveParameters(drivelink::LinkState& link);
void LoadParameterFile(drivelink::LinkState& link);
void SaveParameterFile();
[[nodiscard]] bool WriteParametersToDrive(drivelink::LinkState& link);
// One file-borne value into the addressed drive: "#" Number "=" Value CR; the transaction's
// status (a refusal is reported by the transaction).
[[nodiscard]] drivelink::LinkStatus SendParameterValue(drivelink::LinkState& link, int index);
}  // namespace params
