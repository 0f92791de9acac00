#include "params/choice_values.h"

#include "params/catalogue.h"
#include "params/catalogue_table.h"
#include "params/value_text.h"
#include "platform/texts.h"

namespace params {
namespace {

bool IsScaling(int index) { return index == kP44 || index == kP76 || index == kP160; }

// Scaling codes: bit 6 selects the load side, bit 4 inch units.
constexpr int kScalingCodes[6] = {0, 1, 2, 64, 66, 17};

}  // namespace

int SlotForValue(int index, std::string_view value) {
  const int n = ValueAsInt16(value);
  if (IsScaling(index)) {
    for (int slot = 3; slot < 6; ++slot)
      if (kScalingCodes[slot] == n) return slot;
  }
  return n >= 0 && n <= 7 ? n : -1;
}

std::string_view ChoiceTextForValue(params::CatalogueState& cat, int index, std::string_view value) {
  const int slot = SlotForValue(index, value);
  if (slot < 0 || index < 1 || index > kCatalogueSize) return value;
  const std::string& text = ShownChoices(cat.ParameterCatalogue[index])[slot];
  return text.empty() ? value : std::string_view(text);
}

int ValueForSlot(int index, int slot) {
  if (IsScaling(index) && slot >= 0 && slot < 6) return kScalingCodes[slot];
  // "Antrieb_EIN" is written as 7, so the next redraw shows the bare 7 (slot 7 has no text).
  if (index == kP134 && slot == 1) return 7;
  // "Handshake_RS485" is written as 1, as "Handshake_V24_Off".
  if (index == kP1017 && slot == 2) return 1;
  if (index == kP1004) return slot == 1 ? 3 : 2;
  return slot;
}

}  // namespace params
