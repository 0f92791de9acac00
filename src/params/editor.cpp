// The three-page parameter editor: drawing a page and the key loop.
#include "params/editor.h"

#include "params/catalogue.h"
#include "params/catalogue_table.h"
#include "params/choice_values.h"
#include "params/editor_actions.h"
#include "params/editor_page.h"
#include "params/key_input.h"
#include "platform/cp437.h"
#include "platform/screen.h"
#include "platform/texts.h"
#include "ui/window_colours.h"
#include "ui/window_stack.h"

namespace params {
namespace {

// First and Last are catalogue indices; Rows is how many of them are shown, and the cursor wraps
// past it.
struct Page {
  int First, Last, Rows;
};
// Index 9 is unused, so page 1 has one row less.
constexpr Page kPages[3] = {{2, 22, 20}, {23, 43, 21}, {44, 64, 21}};

// Maps a cursor row, counted from 1, to its catalogue index, stepping over unused index 9: on the
// first page row 7 gives 8 and row 8 gives 10. On the second page row 1 gives 23. It must match
// the order in which DrawEditorPage writes the rows.
int IndexAt(int page, int row) {
  if (page == 0) return row <= 7 ? row + 1 : row + 2;
  return kPages[page].First - 1 + row;
}

}  // namespace

void DrawEditorPage(params::CatalogueState& cat, int page) {
  console::ClearRegion();
  for (int index = kPages[page].First; index <= kPages[page].Last; ++index) {
    if (index == kNoParameter) continue;
    const ParameterEntry& e = cat.ParameterCatalogue[index];
    console::Write(e.Number + ": " + ShownName(e) + ": ");
    // The row is remembered before the value is written, so that the choice text below can start
    // again at the same place, over the raw value.
    const int y = console::WhereY();
    console::GotoXY(kValueColumn, y);
    console::Write(e.Value);
    switch (KindOf(index)) {
      case ParameterKind::Choice:
      case ParameterKind::Display:
        console::GotoXY(kValueColumn, y);
        console::Write(ChoiceTextForValue(cat, index, e.Value));
        console::NewLine();
        break;
      case ParameterKind::Status:
        ShowStatusText(cat, index, false);
        break;
      default:
        console::NewLine();
        break;
    }
  }
  console::SetTextColor(14);
  // The help line ends without a line end: with 21 entries above it, it stands in the window's
  // last row, and a new line would scroll the page.
  console::Write(page == 0 ? texts::Tx(texts::txt::kEditorFooterNext) : texts::Tx(texts::txt::kEditorFooterPrevious));
  console::SetTextColor(1);
}

namespace {

// Space on an entry; true when the row moves on.
bool RunAction(drivelink::LinkState& link, params::CatalogueState& cat, ui::MenuState& menu, int index, int row, bool online) {
  // Commands share the pick list with choices. Display entries cannot be edited, so Space leaves
  // the cursor where it is.
  switch (KindOf(index)) {
    case ParameterKind::Choice:
    case ParameterKind::Command:
      return RunChoiceAction(link, cat, menu, index, row, online);
    case ParameterKind::Flags:
      return RunFlagsAction(link, cat, index, row, online);
    case ParameterKind::Status:
      return RunResetAction(link, cat, index, row, online);
    case ParameterKind::Number:
      return RunNumberAction(link, cat, index, row, online);
    case ParameterKind::Display:
    case ParameterKind::NotShown:
      break;
  }
  return false;
}

}  // namespace

// Runs until Esc. Actions store and, when online, send each value at once, so leaving the editor
// undoes nothing.
void EditParameters(drivelink::LinkState& link, params::CatalogueState& cat, ui::MenuState& menu, bool online) {
  ui::OpenWindow(1, 2, 77, 25, ui::kMagentaOnCyan, ui::kCyanOnCyan, ui::SingleFrame(), "");
  console::SetTextColor(1);
  int page = 0;
  int row = 1;
  bool redraw = true;
  for (;;) {
    // Only a page change redraws everything; an action rewrites just the value field of its own
    // row.
    if (redraw) {
      DrawEditorPage(cat, page);
      row = 1;
      redraw = false;
    }
    // Drawing and the actions leave the cursor elsewhere, so it is set again before each key.
    console::GotoXY(kValueColumn, row);
    const int key = ReadKeyCode();
    if (key == ' ') {
      if (RunAction(link, cat, menu, IndexAt(page, row), row, online)) ++row;
    } else if (key == kKeyReturn) {
      ++row;
    } else if (key == kKeyPgDn) {
      // Stops at the last page, while PgUp goes straight back to the first from either later page.
      page = page == 0 ? 1 : 2;
      redraw = true;
    } else if (key == kKeyPgUp) {
      page = 0;
      redraw = true;
    } else if (key == kKeyEsc) {
      ui::CloseWindow();
      return;
    }
    // Return or an action on the last row leads back to the top, which keeps IndexAt within the
    // page: row 21 of the first page becomes 1.
    if (row > kPages[page].Rows) row = 1;
  }
}

}  // namespace params
