// The link dialog of the main menu ("Automatisch" / "Manuell Einstellen") and the options
// dialog (search limit and interface). They sit above the link because a search that finds a
// drive reads its parameters into the catalogue.
#pragma once

#include "link/link_state.h"

#include "params/catalogue.h"
#include "ui/menu.h"

namespace app {
void ConfigureLink(drivelink::LinkState& link, params::CatalogueState& cat, ui::MenuState& menu);
void OptionsDialog(drivelink::LinkState& link, ui::MenuState& menu);
}  // namespace app
