#include "manual/value_fields.h"

#include <string_view>

#include "linkview/drive_select.h"
#include "manual/jog_state.h"
#include "manual/jog_windows.h"
#include "params/catalogue.h"
#include "params/catalogue_table.h"
#include "params/value_entry.h"
#include "params/value_text.h"
#include "platform/screen.h"
#include "platform/texts.h"
#include "ui/key_codes.h"
#include "ui/window_stack.h"

namespace manual {
namespace {

constexpr int kWhite = 15;
constexpr int kBlue = 1;
using ui::kKeyEnter;

struct ValueRow {
  texts::txt::Id label;       // up to the mark column
  int entry;               // catalogue index
  int decimals;            // when entered
};

struct ValueWindowSpec {
  texts::txt::Id heading;       // row 1 in white; kNone for window 15
  int scalingEntry;          // unit after " in "
  int firstRow;              // row of the first value
  int markColumn;            // "*" here, the value right after it
  int count;
  ValueRow rows[4];
};

using namespace texts::txt;
const ValueWindowSpec kSpeeds = {kSpeedHeading, params::kP44, 2, 15, 4,
                                 {{kManualSlow, params::kP1019, 4},
                                  {kManualFast, params::kP1020, 4},
                                  {kHomingRun, params::kP41, 4},
                                  {kAutoMode, params::kP91, 4}}};
const ValueWindowSpec kAccelerations = {kAccelerationHeading, params::kP160, 2, 15, 3,
                                        {{kManual, params::kP1018, 3},
                                         {kHomingRun, params::kP42, 3},
                                         {kAutoMode, params::kP138, 3}}};
const ValueWindowSpec kDistance = {kNone, 0, 1, 5, 1, {{kDistanceLabel, params::kP47, 4}}};

const ValueWindowSpec& Spec(int window) {
  if (window == kAccelerationWindow) return kAccelerations;
  if (window == kDistanceWindow) return kDistance;
  return kSpeeds;
}

int ValueColumn(const ValueWindowSpec& w) { return w.markColumn + 1; }

// Room for the value of a row: up to the window's inner edge, less one cell on the bottom row,
// where writing the last cell would scroll the window. Elsewhere a full row only moves the
// cursor to the next row, which is placed anew. The value window must be current.
int ValueWidth(const ValueWindowSpec& w, int row) {
  int x1, y1, x2, y2;
  console::GetRegion(x1, y1, x2, y2);
  int width = (x2 - x1 + 1) - w.markColumn;
  return row == y2 - y1 + 1 ? width - 1 : width;
}

int NextValueWindow(int window) {
  return window == kSpeedWindow ? kAccelerationWindow
         : window == kAccelerationWindow ? kDistanceWindow : kSpeedWindow;
}

void DrawValueWindow(params::CatalogueState& cat, const ValueWindowSpec& w) {
  if (w.heading != kNone) {
    console::GotoXY(1, 1);
    console::SetTextColor(kWhite);
    console::Write(texts::Tx(w.heading));
    console::SetTextColor(kBlue);
    console::Write(texts::Tx(kUnitIn));
    console::Write(UnitText(cat, w.scalingEntry));
  }
  for (int i = 0; i < w.count; ++i) {
    const ValueRow& r = w.rows[i];
    console::GotoXY(1, w.firstRow + i);
    if (w.heading == kNone) console::SetTextColor(kWhite);  // the distance label in white
    console::Write(texts::Tx(r.label));
    console::Write(' ');
    console::SetTextColor(kBlue);
    const int row = w.firstRow + i;
    console::Write(std::string_view(cat.ParameterCatalogue[r.entry].Value).substr(0, ValueWidth(w, row)));
  }
}

uint8_t& Marks(detail::ScreenState& State, int window) { return State.Marks[window - kSpeedWindow]; }

// The value window must be current.
void SetMark(detail::ScreenState& State, int window, int field, bool on) {
  const ValueWindowSpec& w = Spec(window);
  console::GotoXY(w.markColumn, w.firstRow + field - 1);
  console::Write(on ? '*' : ' ');
  const auto bit = static_cast<uint8_t>(1u << (field - 1));
  Marks(State, window) = static_cast<uint8_t>(on ? Marks(State, window) | bit : Marks(State, window) & ~bit);
}

// The number input echoes up to 11 characters, and the value written back may be longer still:
// on the window's last row that scrolls the window. Drawing it again keeps the layout; values
// stand cut to their field.
void RedrawValueWindow(params::CatalogueState& cat, detail::ScreenState& State, int window) {
  ui::SelectWindow(window);
  console::ClearRegion();
  DrawValueWindow(cat, Spec(window));
  for (int field = 1; field <= Spec(window).count; ++field) {
    if (Marks(State, window) & (1u << (field - 1))) SetMark(State, window, field, true);
  }
}

void CursorOnValue(const ValueWindowSpec& w, int field) {
  console::GotoXY(ValueColumn(w), w.firstRow + field - 1);
}

}  // namespace

std::string UnitText(params::CatalogueState& cat, int scalingEntry) {
  int n = params::ValueAsInt16(cat.ParameterCatalogue[scalingEntry].Value);
  switch (n) {
    case 64: n = 3; break;
    case 66: n = 4; break;
    case 17:
    case 65: n = 5; break;
    default: break;
  }
  std::string unit;
  if (n >= 0 && n <= 7) {
    const std::string& choice = params::ShownChoices(cat.ParameterCatalogue[scalingEntry])[n];
    if (choice.size() > 7) unit = choice.substr(7, 7);
  }
  if (unit.empty()) return std::string(7, ' ');  // no choice text for this value
  unit.resize(7, ' ');
  return unit;
}

void OpenValueWindows(params::CatalogueState& cat, detail::ScreenState& State) {
  for (int window : {kSpeedWindow, kAccelerationWindow, kDistanceWindow}) {
    OpenJogWindow(window);
    DrawValueWindow(cat, Spec(window));
  }
  // At entry the mark stands before the slow manual speed.
  ui::SelectWindow(kSpeedWindow);
  SetMark(State, kSpeedWindow, 1, true);
  CursorOnValue(kSpeeds, 1);
}

void PlaceCursorOnFirstValue(int window) { CursorOnValue(Spec(window), 1); }

void EnterValue(drivelink::LinkState& link, params::CatalogueState& cat, detail::ScreenState& State) {
  auto& s = State;
  const ValueWindowSpec& w = Spec(s.ValueWindow);
  s.ValueField += 1;
  if (s.ValueField > w.count) s.ValueField = w.count;
  const ValueRow& r = w.rows[s.ValueField - 1];
  drivelink::LinkStatus status = drivelink::kDone;
  if (link.LastKey != kKeyEnter) {
    status = params::SetParameterValue(link, cat, r.entry, r.decimals, s.ValueWindow);
    RedrawValueWindow(cat, State, s.ValueWindow);
  }
  link.LastKey = ' ';
  s.LastKeyIsScan = false;
  ui::SelectWindow(s.ValueWindow);
  if (status != drivelink::kDone) {
    // The next entry goes to the same value again.
    CursorOnValue(w, s.ValueField);
    s.ValueField -= 1;
    return;
  }
  SetMark(State, s.ValueWindow, s.ValueField, false);
  if (s.ValueField < w.count) {
    SetMark(State, s.ValueWindow, s.ValueField + 1, true);
    CursorOnValue(w, s.ValueField + 1);
    return;
  }
  s.ValueWindow = NextValueWindow(s.ValueWindow);
  ui::SelectWindow(s.ValueWindow);
  SetMark(State, s.ValueWindow, 1, true);
  CursorOnValue(Spec(s.ValueWindow), 1);
  s.ValueField = 0;
}

void TabToNextValueWindow(drivelink::LinkState& link, detail::ScreenState& State) {
  auto& s = State;
  s.ValueWindow = NextValueWindow(s.ValueWindow);
  ui::SelectWindow(s.ValueWindow);
  PlaceCursorOnFirstValue(s.ValueWindow);
  s.ValueField = 0;
  link.LastKey = '~';
  s.LastKeyIsScan = false;
}

}  // namespace manual
