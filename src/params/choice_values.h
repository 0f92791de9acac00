// How a choice entry's value text selects a slot, and which value a chosen slot writes.
#pragma once
#include <string>
#include <string_view>

#include "params/catalogue.h"

namespace params {

// The slot whose text stands for the value, or -1 when the value selects none (outside 0..7).
// The scaling entries P44, P76 and P160 code slots 3 to 5 as 64, 66 and 17.
int SlotForValue(int index, std::string_view value);

// The text a choice row shows for the value: the slot's text, or the value itself when the slot
// lies outside 0..7 or has no text (P134 7, "Antrieb_EIN" as the drive reports it back).
std::string_view ChoiceTextForValue(params::CatalogueState& cat, int index, std::string_view value);

// The value a chosen slot writes (the slot number except for P44/P76/P160, P134, P1017, P1004).
int ValueForSlot(int index, int slot);

}  // namespace params
