// Reading all parameters from the drive, writing them back, the parameter file.
#pragma once
#include <cstdint>

#include "link/transaction.h"
#include "ui/menu.h"

namespace params {
void ReadDriveParameters(ui::MenuState& menu);
void LoadParameterFile(ui::MenuState& menu);
void SaveParameterFile();
[[nodiscard]] bool WriteParametersToDrive();
// One file-borne value into the addressed drive: "#" Number "=" Value CR; the transaction's
// status (a refusal is reported by the transaction).
[[nodiscard]] drivelink::LinkStatus SendParameterValue(int index);
}  // namespace params
