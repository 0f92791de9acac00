// The menu and pick-list selector, the key reader that feeds it, and the shared selection state.
#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace ui {

// Result flags in the selection variable.
constexpr uint16_t kFlagLeftUp = 0x100;
constexpr uint16_t kFlagRightDown = 0x200;
constexpr uint16_t kFlagHelp = 0x8000;

// Draws the grid of labels into the current window and lets the user pick one.
// `selection` is read on entry (its low byte is the item to highlight) and written on return.
// Item i (1..count) has the label labels[i - 1]; items are placed column by column.
void MenuSelect(int firstColumn, int firstRow, int columnWidth, int requestedColumns,
                std::span<const std::string> labels, int count, uint16_t& selection,
                uint8_t normalAttr, uint8_t selectedAttr);

// Key reader: one code per call, extended keys translated to control codes. Blocking.
uint8_t ReadMenuKey();

// Start of the key reader (PendingKeys emptied) and of the menu module (profile part 2).
// A fresh MenuState is the menu's own start: nothing chosen, no labels.
void InitKeyReader();
void InitMenu();

// The selection shared by every pull-down and most pick lists (screens leave their results in
// it), and the label table that dialogs fill for MenuSelect (entries 1..6 used; index 0 unused).
// The application owns one for the run and hands it to the screens that pick.
struct MenuState {
  uint16_t MenuChoice = 0;
  std::string MenuItems[7];
};

}  // namespace ui
