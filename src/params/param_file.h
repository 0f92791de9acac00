// Reading all parameters from the drive, writing them back, the parameter file.
#pragma once
#include <cstdint>

#include "link/transaction.h"
#include "params/catalogue.h"
#include "ui/menu.h"

namespace params {
void ReadDriveParameters(drivelink::LinkState& link, params::CatalogueState& cat, ui::MenuState& menu);
void LoadParameterFile(drivelink::LinkState& link, params::CatalogueState& cat, ui::MenuState& menu);
void SaveParameterFile(params::CatalogueState& cat);
[[nodiscard]] bool WriteParametersToDrive(drivelink::LinkState& link, params::CatalogueState& cat);
// One file-borne value into the addressed drive: "#" Number "=" Value CR; the transaction's
// status (a refusal is reported by the transaction).
[[nodiscard]] drivelink::LinkStatus SendParameterValue(drivelink::LinkState& link, params::CatalogueState& cat, int index);
}  // namespace params
