// The rule of the menu selector: what one key does to the selection, apart from any drawing.
#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace ui {

// A menu's grid; items are placed column by column.
struct MenuGrid {
  int count = 1;  // items, at least 1
  int rows = 1;
  int columns = 1;
};

// rows = count / requested columns rounded up, columns = (count - 1) / rows + 1: a bar has one
// row, a vertical list one column.
MenuGrid MenuLayout(int count, int requestedColumns);

struct MenuStep {
  int selection = 1;        // the item highlighted after the key; 0 after Esc
  uint16_t flags = 0;       // kFlagLeftUp, kFlagRightDown or kFlagHelp, only with a finishing key
  bool finish = false;      // the key ends the selection
  bool showAtOnce = false;  // an initial letter found an item: its highlight is drawn now, even
                            // when the key also finishes the selection
};

// One key (a code as ReadMenuKey delivers it) at `selection` (1..grid.count); item i has the
// label labels[i - 1]. Pure: reads nothing but its arguments.
MenuStep MenuKeyStep(const MenuGrid& grid, std::span<const std::string> labels, int selection, uint8_t key);

}  // namespace ui
