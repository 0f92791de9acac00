// The menu and pick-list selector: a grid of labels in the current window, filled column by
// column, with the highlight moved by cursor keys, Space and initial letters.
#include <algorithm>
#include <string>

#include "platform/screen.h"
#include "ui/colour_profile.h"
#include "ui/cursor.h"
#include "ui/menu.h"
#include "ui/menu_move.h"

namespace ui {

namespace {

// One visit of the selector.
struct Menu {
  int firstColumn, firstRow, width;
  int rows, columns, count;
  std::span<const std::string> labels;
  uint8_t normal, selected;

  const std::string& Label(int i) const { return labels[i - 1]; }

  void GotoItem(int i) const {
    console::GotoXY(firstColumn + ((i - 1) / rows) * width, firstRow + (i - 1) % rows);
  }

  // The label at the cursor in the current attribute. In a bar it is centred in a cell of
  // exactly `width` characters; elsewhere it is written alone, cut after width + 1 characters.
  void DrawLabel(int i) const {
    const std::string& label = Label(i);
    const int len = static_cast<int>(label.size());
    const int pad = width > len ? (width - len) / 2 : 0;
    if (rows == 1 && pad > 0) {
      console::Write(std::string(pad, ' '));
      console::Write(label);
      console::Write(std::string(width - len - pad, ' '));
    } else {
      console::Write(std::string_view(label).substr(0, std::max(0, width + 1)));
    }
  }

  void DrawItem(int i, uint8_t attr) const {
    GotoItem(i);
    console::SetTextAttr(attr);
    DrawLabel(i);
  }

  void MoveHighlight(int& shown, int selection) const {
    DrawItem(shown, normal);
    DrawItem(selection, selected);
    GotoItem(selection);
    console::SetTextAttr(normal);
    shown = selection;
  }
};

}  // namespace

void InitMenu() {
  ResetColourProfileMenuPart();
  ReadColourProfileMenuPart();
}

void MenuSelect(int firstColumn, int firstRow, int columnWidth, int requestedColumns,
                std::span<const std::string> labels, int count, uint16_t& selection,
                uint8_t normalAttr, uint8_t selectedAttr) {
  // Callers always pass at least one item and one column; a table shorter than the count
  // offers only the labels it has, and an empty one leaves nothing to pick.
  count = std::min<int>(count, static_cast<int>(labels.size()));
  if (count < 1) {
    selection = 0;
    return;
  }
  requestedColumns = std::max(requestedColumns, 1);

  const uint8_t remembered = console::TextAttr();
  CursorOff();

  const MenuGrid grid = MenuLayout(count, requestedColumns);
  Menu m{};
  m.firstColumn = firstColumn;
  m.firstRow = firstRow;
  m.width = columnWidth;
  m.count = count;
  m.rows = grid.rows;
  m.columns = grid.columns;
  m.labels = labels;
  m.normal = normalAttr;
  m.selected = selectedAttr;

  int sel = selection & 0x00FF;
  if (sel > count || sel < 1) sel = 1;

  for (int i = 1; i <= count; ++i) m.DrawItem(i, i == sel ? selectedAttr : normalAttr);
  console::SetTextAttr(normalAttr);
  m.GotoItem(sel);
  int shown = sel;

  MenuStep step;
  do {
    if (shown != sel) m.MoveHighlight(shown, sel);
    step = MenuKeyStep(grid, labels.first(static_cast<size_t>(count)), sel, ReadMenuKey());
    if (step.showAtOnce) m.MoveHighlight(shown, step.selection);
    sel = step.selection;
  } while (!step.finish);

  selection = static_cast<uint16_t>(sel | step.flags);
  console::SetTextAttr(remembered);
  CursorOn();
}

}  // namespace ui
