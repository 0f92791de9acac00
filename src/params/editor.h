// The parameter editor and its input helpers (also used by the jog screen).
#pragma once
#include <cstdint>
#include <string_view>
#include <string>

#include "link/link_state.h"

#include "params/catalogue.h"
#include "ui/menu.h"

namespace params {
void EditParameters(drivelink::LinkState& link, params::CatalogueState& cat, ui::MenuState& menu, bool online);
void ShowStatusText(params::CatalogueState& cat, int index, bool keepPosition);
// Reads a number typed at the cursor; firstKey is the key that started the entry (0 = none).
std::string ReadNumberInput(uint8_t firstKey);
void FormatDecimals(std::string& number, int decimals);
}  // namespace params
