// The editing action of each kind of entry, started by Space on the editor's current row.
#pragma once

#include "link/link_state.h"

#include "params/catalogue.h"
#include "ui/menu.h"

namespace params {

constexpr int kValueColumn = 50;  // the value column inside the editor window

// Each action runs its dialogs on top of the editor window and returns with that window current.
// The result says whether the cursor moves on to the next row.
// The choice pick list leaves its result in menu.MenuChoice.
bool RunChoiceAction(drivelink::LinkState& link, params::CatalogueState& cat, ui::MenuState& menu, int index, int row, bool online);  // choice and command kinds
bool RunFlagsAction(drivelink::LinkState& link, params::CatalogueState& cat, int index, int row, bool online);
bool RunResetAction(drivelink::LinkState& link, params::CatalogueState& cat, int index, int row, bool online);    // status kind
bool RunNumberAction(drivelink::LinkState& link, params::CatalogueState& cat, int index, int row, bool online);

}  // namespace params
