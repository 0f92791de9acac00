// Drawing one page of the parameter editor into the current window (the editor's own routine,
// open for measuring its cost).
#pragma once

#include "params/catalogue.h"

namespace params {

constexpr int kEditorPages = 3;
// Clears the current window and draws page 0, 1 or 2 with its help line.
void DrawEditorPage(params::CatalogueState& cat, int page);

}  // namespace params
