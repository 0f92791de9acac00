// Editing one entry: pick list, check boxes, status reset and number input.
#include "params/editor_actions.h"

#include <span>
#include <string>

#include "link/queries.h"
#include "link/transaction.h"
#include "params/catalogue.h"
#include "params/catalogue_table.h"
#include "params/choice_values.h"
#include "params/dialogs.h"
#include "params/editor.h"
#include "params/key_input.h"
#include "params/value_text.h"
#include "platform/cp437.h"
#include "platform/screen.h"
#include "platform/texts.h"
#include "ui/menu.h"
#include "ui/window_colours.h"
#include "ui/window_stack.h"

namespace params {
namespace {

using ui::kMenuNormal, ui::kMenuSelected;

int Width(const std::string& text) { return static_cast<int>(text.size()); }

// The choice and bit windows are as wide as the first German choice. A translation that is
// longer has a short form in the text table; anything else is cut to the room, so that no
// label wraps inside the window.
struct ShortChoice {
  int index, slot;
  texts::txt::Id text;
};
constexpr ShortChoice kShortChoices[] = {
    {35, 0, texts::txt::kChoiceCurrentReduction},  // P1011
    {47, 0, texts::txt::kChoiceEdge},              // P1023
    {47, 1, texts::txt::kChoiceStatic},
    {53, 0, texts::txt::kChoiceNoStepControl},     // P1029
};

struct ChoiceLabels {
  std::string text[8];
};
// room: the columns a label has beside what stands in front of it.
ChoiceLabels LabelsFor(params::CatalogueState& cat, int index, size_t room) {
  const ParameterEntry& e = cat.ParameterCatalogue[index];
  ChoiceLabels labels;
  const std::string (&shown)[8] = ShownChoices(e);
  for (int k = 0; k < 8; ++k) {
    std::string_view text = shown[k];
    if (text.size() > room)
      for (const ShortChoice& c : kShortChoices)
        if (c.index == index && c.slot == k) text = texts::Tx(c.text);
    labels.text[k] = std::string(text.substr(0, room));
  }
  return labels;
}

// Blanks the value field of the row and leaves the cursor at its start.
void ClearValueField(int row, int blanks) {
  console::GotoXY(kValueColumn, row);
  console::Write(std::string(static_cast<size_t>(blanks), ' '));
  console::GotoXY(kValueColumn, row);
}

// A read-back text as the row can show it: a failed read-back may hold the line ends and the
// time-out mark of a partial answer; line ends would move the cursor onto other rows, and a text
// past the field would wrap into the next one.
std::string FieldText(std::string_view text) {
  std::string shown;
  for (char c : text)
    if (c != '\r' && c != '\n' && shown.size() < 25) shown.push_back(c);
  return shown;
}

[[nodiscard]] drivelink::LinkStatus SendValue(drivelink::LinkState& link, const ParameterEntry& e, std::string_view value) {
  return drivelink::SendCommand(link, "#" + e.Number + "=" + std::string(value) + "\r", false);
}

// "Standard Parameter" overwrites every value in the drive: asked once more.
bool ConfirmStandardValues() {
  OpenDialog(14, 10, 67, 13, texts::Tx(texts::txt::kWarningTitle));
  console::WriteLine(texts::Tx(texts::txt::kStandardValues1));
  console::Write(texts::Tx(texts::txt::kStandardValues2));
  const int key = ReadKeyCode();
  ui::CloseWindow();
  return IsYes(key, true, false);
}

}  // namespace

bool RunChoiceAction(drivelink::LinkState& link, params::CatalogueState& cat, ui::MenuState& menu, int index, int row, bool online) {
  ParameterEntry& e = cat.ParameterCatalogue[index];
  const int n = KindCount(index);
  OpenDialog(25, 10, 27 + Width(e.ChoicesDe[0]), 11 + n, texts::Tx(texts::txt::kChoiceTitle));
  // The last column stays free: a label written into it would wrap the cursor.
  const ChoiceLabels labels = LabelsFor(cat, index, e.ChoicesDe[0].size());
  menu.MenuChoice = 1;
  do {
    ui::MenuSelect(1, 1, 23, 1, std::span<const std::string>(labels.text), n, menu.MenuChoice,
                   kMenuNormal, kMenuSelected);
  } while (menu.MenuChoice > n);
  if (menu.MenuChoice == 0) {
    ui::CloseWindow();
    return true;
  }
  int slot = menu.MenuChoice - 1;
  const int value = ValueForSlot(index, slot);
  if (index == kP1017 && slot == 2) slot = 1;
  bool sendIt = online;
  int written = value;
  if (index == kP1004 && slot == 1 && !ConfirmStandardValues()) {
    slot = 0;
    written = ValueForSlot(index, 0);
    sendIt = false;  // declined: stored as "save", never sent
  }
  if (sendIt) {
    const drivelink::LinkStatus status = SendValue(link, e, std::to_string(written));
    // A command entry stays as it was: its value means nothing once the drive has acted on it.
    if (index == kP1004 || status != drivelink::kDone) {
      ui::CloseWindow();
      return false;
    }
  }
  SetValue(cat, index, std::to_string(written));
  ui::CloseWindow();
  ClearValueField(row, 25);
  console::Write(ShownChoices(e)[slot]);
  console::NewLine();
  return true;
}

bool RunFlagsAction(drivelink::LinkState& link, params::CatalogueState& cat, int index, int row, bool online) {
  ParameterEntry& e = cat.ParameterCatalogue[index];
  const int n = KindCount(index);
  OpenDialog(12, 12 + n, 68, 14 + n, "");
  console::Write(texts::Tx(texts::txt::kFlagsFooter));
  OpenDialog(25, 10, 31 + Width(e.ChoicesDe[0]), 11 + n, texts::Tx(texts::txt::kChoiceTitle));
  // Inside: "[x] " and the label, the last column left free as in the choice list.
  const ChoiceLabels labels = LabelsFor(cat, index, e.ChoicesDe[0].size());

  int16_t sum = ValueAsInt16(e.Value);
  bool ticked[8];
  for (int k = 0; k < 8; ++k) ticked[k] = (static_cast<uint16_t>(sum) >> k) & 1u;
  for (int k = 1; k <= n; ++k) {
    console::Write(std::string("[") + (ticked[k - 1] ? 'x' : ' ') + "] " + labels.text[k - 1]);
    if (k < n) console::NewLine();  // the last line stays open: no scroll in the last row
  }
  int box = 1;
  int weight = 1;
  console::GotoXY(2, 1);
  for (;;) {
    const int key = ReadKeyCode();
    if (key == kKeyEsc) break;
    if (key == ' ') {
      const bool on = !ticked[box - 1];
      ticked[box - 1] = on;
      console::Write(on ? 'x' : ' ');
      sum = static_cast<int16_t>(on ? sum + weight : sum - weight);
    } else if (key != kKeyReturn) {
      continue;
    }
    ++box;
    weight *= 2;
    if (box > n) {
      box = 1;
      weight = 1;
    }
    console::GotoXY(2, box);
  }
  bool any = false;
  for (int k = 0; k < n; ++k) any = any || ticked[k];
  if (!any) sum = 0;  // also drops bits beyond the boxes

  const std::string value = std::to_string(sum);
  if (online && SendValue(link, e, value) != drivelink::kDone) {
    ui::CloseWindow();
    ui::CloseWindow();
    return false;
  }
  SetValue(cat, index, value);
  ui::CloseWindow();
  ui::CloseWindow();
  ClearValueField(row, 22);
  console::Write(e.Value);
  console::NewLine();
  return false;
}

bool RunResetAction(drivelink::LinkState& link, params::CatalogueState& cat, int index, int row, bool /*online*/) {
  ParameterEntry& e = cat.ParameterCatalogue[index];
  OpenDialog(25, 10, 56, 12, texts::Tx(texts::txt::kChoiceTitle));
  console::Write(texts::Tx(texts::txt::kResetConfirm));
  const int key = ReadKeyCode();
  ui::CloseWindow();
  if (key != kKeyReturn) return false;
  // The reset goes to the drive in both modes: a status word is the drive's, not the file's.
  if (SendValue(link, e, "0") == drivelink::kDone) {
    std::string answer;
    if (drivelink::QueryNumber(link, e.Number, answer) == drivelink::kDone) {
      SetValue(cat, index, answer);
      ClearValueField(row, 22);
      ShowStatusText(cat, index, false);
    }
  }
  return true;
}

bool RunNumberAction(drivelink::LinkState& link, params::CatalogueState& cat, int index, int row, bool online) {
  ParameterEntry& e = cat.ParameterCatalogue[index];
  console::GotoXY(kValueColumn, row);
  const std::string text = ReadNumberInput(0);
  if (online) {
    (void)SendValue(link, e, text);  // whatever the outcome, the read-back shows what the drive holds
    ClearValueField(row, 22);
    std::string answer;
    if (drivelink::QueryNumber(link, e.Number, answer) == drivelink::kDone) SetValue(cat, index, answer);
    console::Write(FieldText(answer));
  } else {
    ClearValueField(row, 22);
    console::Write(text);
    SetValue(cat, index, text);
  }
  console::NewLine();
  return false;
}

}  // namespace params
