#include "params/value_entry.h"

#include <string>

#include "linkview/drive_select.h"
#include "link/transaction.h"
#include "params/catalogue.h"
#include "params/editor.h"
#include "platform/screen.h"
#include "ui/window_stack.h"

namespace params {

drivelink::LinkStatus SetParameterValue(drivelink::LinkState& link, params::CatalogueState& cat, int index, int decimals, int level) {
  ParameterEntry& entry = cat.ParameterCatalogue[index];
  const std::string old = entry.Value;
  std::string number = ReadNumberInput(link.LastKey);
  FormatDecimals(number, decimals);
  SetValue(cat, index, number);  // the entry holds at most 15 characters of it
  // The drive gets the whole value as typed and formatted; only the entry's copy is cut.
  drivelink::LinkStatus status = drivelink::SendCommand(link, "#" + entry.Number + "=" + number + "\r", false);
  if (status != drivelink::kDone) entry.Value = old;

  ui::SelectWindow(level);
  const bool narrow = level == 3 || level == 15;
  const int column = narrow ? 6 : 16;
  console::GotoXY(column, console::WhereY());
  console::Write(std::string(narrow ? 14 : 10, ' '));
  console::GotoXY(column, console::WhereY());
  console::Write(entry.Value);
  return status;
}

}  // namespace params
