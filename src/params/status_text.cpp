// The text of the error and warning status words P11 and P12: the first set bit wins.
#include <cstdint>

#include "params/catalogue.h"
#include "params/catalogue_table.h"
#include "params/editor.h"
#include "params/value_text.h"
#include "platform/screen.h"
#include "platform/texts.h"

namespace params {
namespace {

constexpr int kValueColumn = 50;

// Masks of slots 1 to 7 (P11) and 1 to 6 (P12), tested in slot order; slot 0 means none set.
constexpr uint16_t kErrorMasks[8] = {0, 0x0002, 0x0080, 0x0200, 0x0800, 0x1000, 0x2000, 0x8000};
constexpr uint16_t kWarningMasks[7] = {0, 0x0001, 0x0002, 0x0004, 0x0008, 0x0010, 0x0020};

template <size_t N>
int FirstSetSlot(uint16_t bits, const uint16_t (&masks)[N]) {
  for (size_t slot = 1; slot < N; ++slot)
    if (bits & masks[slot]) return static_cast<int>(slot);
  return 0;
}

}  // namespace

void ShowStatusText(params::CatalogueState& cat, int index, bool keepPosition) {
  if (index != kP11 && index != kP12) return;
  const ParameterEntry& e = cat.ParameterCatalogue[index];
  const auto bits = static_cast<uint16_t>(ValueAsInt16(e.Value));
  if (!keepPosition) console::GotoXY(kValueColumn, console::WhereY());
  if (index == kP11) {
    console::Write(ShownChoices(e)[FirstSetSlot(bits, kErrorMasks)]);
    console::NewLine();
  } else {
    console::Write(ShownChoices(e)[FirstSetSlot(bits, kWarningMasks)]);
    if (!keepPosition) console::NewLine();
  }
}

}  // namespace params
