#include "ui/menu_move.h"

#include "ui/key_codes.h"
#include "ui/menu.h"

namespace ui {
namespace {

using ui::kKeyEnter, ui::kKeyEsc, ui::kKeySpace;
constexpr uint8_t kHelp = '?';
constexpr uint8_t kPgUp = 0x12, kPgDn = 0x03, kLeft = 0x13, kRight = 0x04, kUp = 0x05, kDown = 0x18;

// Letters a-z match either case; every other character, umlauts included, only itself.
uint8_t FoldCase(uint8_t c) { return (c >= 'a' && c <= 'z') ? static_cast<uint8_t>(c - 'a' + 'A') : c; }

bool StartsWith(const std::string& label, uint8_t k) {
  return !label.empty() && FoldCase(static_cast<uint8_t>(label[0])) == FoldCase(k);
}

MenuStep Finish(int selection, uint16_t flags) { return MenuStep{selection, flags, true, false}; }

}  // namespace

MenuGrid MenuLayout(int count, int requestedColumns) {
  MenuGrid g;
  g.count = count;
  g.rows = (count + requestedColumns - 1) / requestedColumns;
  g.columns = (count - 1) / g.rows + 1;
  return g;
}

MenuStep MenuKeyStep(const MenuGrid& grid, std::span<const std::string> labels, int selection, uint8_t key) {
  const int count = grid.count, rows = grid.rows, columns = grid.columns;
  const bool oneRow = rows == 1;        // a bar: columns = count
  const bool oneColumn = columns == 1;  // a vertical list
  int sel = selection;
  switch (key) {
    case kKeyEnter: return Finish(sel, 0);
    case kPgUp: sel = 1; break;
    case kPgDn: sel = count; break;
    case kLeft:
      if (oneColumn) return Finish(sel, kFlagLeftUp);
      if (sel > rows) {
        sel -= rows;
      } else if (sel > 1) {
        // From the first column to the last column of the row above.
        sel = (columns - 1) * rows + sel - 1;
        if (sel > count) sel -= rows;  // that row has no item in the last column
      }
      break;
    case kRight:
      if (oneColumn) return Finish(sel, kFlagRightDown);
      if (count - rows >= sel) {
        sel += rows;
      } else if ((sel - 1) % rows != rows - 1) {
        // From the last item of a row to the first column of the row below.
        if ((columns - 1) * rows > sel) sel += rows;
        sel = sel - (columns - 1) * rows + 1;
      }
      break;
    case kUp:
      if (oneRow) return Finish(sel, kFlagLeftUp);
      if (sel > 1) --sel;
      break;
    case kDown:
      if (oneRow) return Finish(sel, kFlagRightDown);
      if (sel < count) ++sel;
      break;
    case kKeyEsc:
      // A bar of several items cannot be left with Esc.
      if (rows > 1 || count == 1) return Finish(0, 0);
      break;
    case kKeySpace: sel = sel < count ? sel + 1 : 1; break;
    case kHelp: return Finish(sel, kFlagHelp);
    default:
      if (key > 0x20) {  // other control codes are ignored
        MenuStep step{sel};
        // The first item after the current one that starts with the letter, round to the start.
        for (int j = sel == count ? 1 : sel + 1; j != sel; j = j == count ? 1 : j + 1) {
          if (StartsWith(labels[j - 1], key)) {
            step.selection = j;
            step.showAtOnce = true;
            break;
          }
        }
        // In a bar the letter picks the item at once; elsewhere Enter confirms it.
        step.finish = oneRow && StartsWith(labels[step.selection - 1], key);
        return step;
      }
      break;
  }
  return MenuStep{sel};
}

}  // namespace ui
