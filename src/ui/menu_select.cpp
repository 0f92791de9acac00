// The menu and pick-list selector: a grid of labels in the current window, filled column by
// column, with the highlight moved by cursor keys, Space and initial letters.
#include <algorithm>
#include <string>

#include "platform/screen.h"
#include "ui/colour_profile.h"
#include "ui/cursor.h"
#include "ui/menu.h"

namespace ui {

uint16_t MenuChoice = 0;
std::string MenuItems[7];

namespace {
constexpr uint8_t kEnter = 0x0D;
constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kSpace = 0x20;
constexpr uint8_t kHelp = '?';
constexpr uint8_t kPgUp = 0x12, kPgDn = 0x03, kLeft = 0x13, kRight = 0x04, kUp = 0x05, kDown = 0x18;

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

// Letters a-z match either case; every other character, umlauts included, only itself.
uint8_t FoldCase(uint8_t c) { return (c >= 'a' && c <= 'z') ? static_cast<uint8_t>(c - 'a' + 'A') : c; }

bool StartsWith(const std::string& label, uint8_t k) {
  return !label.empty() && FoldCase(static_cast<uint8_t>(label[0])) == FoldCase(k);
}
}  // namespace

void InitMenu() {
  MenuChoice = 0;
  for (std::string& item : MenuItems) item.clear();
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

  Menu m{};
  m.firstColumn = firstColumn;
  m.firstRow = firstRow;
  m.width = columnWidth;
  m.count = count;
  m.rows = (count + requestedColumns - 1) / requestedColumns;
  m.columns = (count - 1) / m.rows + 1;
  m.labels = labels;
  m.normal = normalAttr;
  m.selected = selectedAttr;
  const bool oneRow = m.rows == 1;        // a bar: columns = count
  const bool oneColumn = m.columns == 1;  // a vertical list

  int sel = selection & 0x00FF;
  if (sel > count || sel < 1) sel = 1;
  int flags = 0;

  for (int i = 1; i <= count; ++i) m.DrawItem(i, i == sel ? selectedAttr : normalAttr);
  console::SetTextAttr(normalAttr);
  m.GotoItem(sel);
  int shown = sel;

  uint8_t key;
  do {
    if (shown != sel) m.MoveHighlight(shown, sel);
    key = ReadMenuKey();
    const int rows = m.rows, columns = m.columns;
    switch (key) {
      case kPgUp: sel = 1; break;
      case kPgDn: sel = count; break;
      case kLeft:
        if (oneColumn) {
          flags |= kFlagLeftUp;
          key = kEnter;
        } else if (sel > rows) {
          sel -= rows;
        } else if (sel > 1) {
          // From the first column to the last column of the row above.
          sel = (columns - 1) * rows + sel - 1;
          if (sel > count) sel -= rows;  // that row has no item in the last column
        }
        break;
      case kRight:
        if (oneColumn) {
          flags |= kFlagRightDown;
          key = kEnter;
        } else if (count - rows >= sel) {
          sel += rows;
        } else if ((sel - 1) % rows != rows - 1) {
          // From the last item of a row to the first column of the row below.
          if ((columns - 1) * rows > sel) sel += rows;
          sel = sel - (columns - 1) * rows + 1;
        }
        break;
      case kUp:
        if (oneRow) {
          flags |= kFlagLeftUp;
          key = kEnter;
        } else if (sel > 1) {
          --sel;
        }
        break;
      case kDown:
        if (oneRow) {
          flags |= kFlagRightDown;
          key = kEnter;
        } else if (sel < count) {
          ++sel;
        }
        break;
      case kEsc:
        // A bar of several items cannot be left with Esc.
        if (rows > 1 || count == 1) {
          sel = 0;
          flags = 0;
          key = kEnter;
        }
        break;
      case kSpace: sel = sel < count ? sel + 1 : 1; break;
      case kHelp:
        flags |= kFlagHelp;
        key = kEnter;
        break;
      default:
        if (key <= 0x20) break;  // Enter ends the loop, other control codes are ignored
        {
          int j = sel == count ? 1 : sel + 1;
          while (j != sel) {
            if (StartsWith(m.Label(j), key)) {
              sel = j;
              m.MoveHighlight(shown, sel);
            } else {
              j = j == count ? 1 : j + 1;
            }
          }
          // In a bar the letter picks the item at once; elsewhere Enter confirms it.
          if (oneRow && StartsWith(m.Label(sel), key)) key = kEnter;
        }
        break;
    }
  } while (key != kEnter);

  selection = static_cast<uint16_t>(sel | flags);
  console::SetTextAttr(remembered);
  CursorOn();
}

}  // namespace ui
