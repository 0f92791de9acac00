/*
 * Draws the windows of the jog screen from one table that gives each window number its rectangle,
 * title and texts. The Open functions stack a window and write its first content, and the others
 * rewrite a window already there. Nothing about the drive is stored here: lit states, input bits
 * and addresses come in as arguments, output and status values from the catalogue. Except where a
 * function selects its window itself, writing goes to the current window, so the caller has to
 * select the right one first.
 */
#include "manual/jog_windows.h"

#include <string>
#include <string_view>

#include "params/catalogue.h"
#include "params/catalogue_table.h"
#include "params/editor.h"
#include "platform/cp437.h"
#include "platform/screen.h"
#include "platform/texts.h"
#include "ui/window_colours.h"
#include "ui/window_stack.h"

namespace manual {
namespace {

constexpr uint8_t kTextAttr = ui::kBlueOnCyan;
constexpr uint8_t kFrameAttr = ui::kDarkGreyOnCyan;
// Background of kTextAttr, needed on its own to turn a lit box back to its unlit look.
constexpr int kCyan = 3;
// Background colour 15 on the PC console keeps only its low three bits: light grey, 71h.
constexpr int kLitBackground = 7;
constexpr int kRed = 4;

// Corners include the frame: box 1 spans rows 3 to 6 and columns 29 to 39, which leaves two text
// rows of nine columns.
struct WindowSpec {
  int x1, y1, x2, y2;
  texts::txt::Id title = texts::txt::kNone;
  texts::txt::Id row1 = texts::txt::kNone, row2 = texts::txt::kNone;
};
using namespace texts::txt;

// Indexed by window number; the value windows, the displays and window 23 are drawn elsewhere.
const WindowSpec kWindows[kJogWindowCount + 1] = {
    {},
    {29, 3, 39, 6, kKeyF1, kJogMotor, kJogOn},
    {40, 3, 50, 6, kKeyF2, kJogMotorOff, kJogOff},
    {29, 7, 39, 10, kKeyF3, kJogLeft, kJogSlow},
    {40, 7, 50, 10, kKeyF4, kJogRight, kJogSlow},
    {29, 15, 39, 18, kKeyF5, kJogHoming1, kJogHoming2},
    {40, 15, 50, 18, kKeyF6, kJogStart, kJogProgram},
    {29, 19, 39, 22, kKeyF7, kJogStartUpper, kJogMove},
    {40, 19, 50, 22, kKeyF8, kJogStop, kJogBlank},
    {57, 3, 67, 5, kKeyCtrlF1, kOut1, kNone},
    {68, 3, 78, 5, kKeyCtrlF2, kOut2, kNone},
    {57, 6, 67, 8, kKeyCtrlF3, kOut3, kNone},
    {68, 6, 78, 8, kKeyCtrlF4, kOut4, kNone},
    {1, 3, 28, 9, kNone, kNone, kNone},
    {1, 10, 28, 15, kNone, kNone, kNone},
    {1, 16, 28, 18, kNone, kNone, kNone},
    {57, 22, 78, 25, kNone, kNone, kNone},
    {1, 22, 26, 25, kInputsTitle, kNone, kNone},
    {29, 11, 39, 14, kKeyShiftF3, kJogLeft, kJogFast},
    {40, 11, 50, 14, kKeyShiftF4, kJogRight, kJogFast},
    {57, 9, 67, 12, kKeyCtrlF5, kJogReset, kJogErrors},
    {68, 9, 78, 12, kKeyCtrlF6, kJogReset, kJogWarning},
    {52, 18, 80, 21, kMessagesTitle, kNone, kNone},
    {61, 13, 75, 16, kKeyCtrlA, kNone, kNone},
};

// The number only picks the table row and is not passed on. A window gets its number from its
// place on the stack, so opening out of order would make later SelectWindow calls hit the wrong
// window. The title is separate because window 23 opens with or without one.
void Open(int number, std::string_view title) {
  const WindowSpec& w = kWindows[number];
  ui::OpenWindow(w.x1, w.y1, w.x2, w.y2, kTextAttr, kFrameAttr, ui::SingleFrame(), title);
}

// Rows are placed explicitly: a row that fills the region's width wraps the cursor by itself.
void WriteAt(int row, std::string_view text) {
  console::GotoXY(1, row);
  console::Write(text);
}

// Uses the background set last, so the caller sets the colour before the rows are written.
void WriteBoxRows(int box) {
  WriteAt(1, texts::Tx(kWindows[box].row1));
  WriteAt(2, texts::Tx(kWindows[box].row2));
}

}  // namespace

void OpenJogWindow(int number) { Open(number, texts::Tx(kWindows[number].title)); }

void OpenBox(int box, bool lit) {
  Open(box, texts::Tx(kWindows[box].title));
  // An unlit box already has its cyan from kTextAttr. Setting the background affects only later
  // output, hence the clear that fills the whole box.
  if (lit) {
    console::SetTextBackground(kLitBackground);
    console::ClearRegion();
  }
  WriteBoxRows(box);
}

// Leaves the box current, so a caller that goes on writing elsewhere must select that window
// again.
void DrawBox(int box, bool lit) {
  ui::SelectWindow(box);
  console::SetTextBackground(lit ? kLitBackground : kCyan);
  console::ClearRegion();
  WriteBoxRows(box);
}

void WriteOutputText(int k, bool on) {
  std::string text(texts::Tx(kWindows[kBoxOutput1 + k - 1].row1));
  text += texts::Tx(on ? kOutputOn : kOutputOff);
  WriteAt(1, text);
}

void OpenOutputBox(params::CatalogueState& cat, int k) {
  int box = kBoxOutput1 + k - 1;
  Open(box, texts::Tx(kWindows[box].title));
  // Any value but "0" counts as on, an empty one included.
  WriteOutputText(k, cat.ParameterCatalogue[params::OutputIndex(k)].Value != "0");
}

void OpenPositionWindow() { Open(kPositionWindow, ""); }

// Bit 0 comes first and each bit takes three columns, so it lands under the digit of its heading:
// inputs = 5 shows 1 under I1 and I3.
void WriteInputBits(int inputs) {
  std::string row;
  for (int bit = 0; bit < 8; ++bit) {
    row += ' ';
    row += ((inputs >> bit) & 1) ? '1' : '0';
    if (bit < 7) row += ' ';
  }
  WriteAt(2, row);
}

void OpenInputsWindow(int inputs) {
  Open(kInputsWindow, texts::Tx(kWindows[kInputsWindow].title));
  WriteAt(1, "I1 I2 I3 I4 I5 I6 I7 I8");
  WriteInputBits(inputs);
}

void OpenMessagesWindow() { Open(kMessagesWindow, texts::Tx(kWindows[kMessagesWindow].title)); }

void WriteStatusRow(params::CatalogueState& cat, int row) {
  // The texts differ in length: clear the old one first.
  console::GotoXY(1, row);
  console::ClearToLineEnd();
  console::Write(texts::Tx(row == 1 ? kErrorRow : kWarningRow));
  params::ShowStatusText(cat, row == 1 ? 2 : 3, true);
}

void OpenDriveWindow(uint16_t address) {
  Open(kDriveWindow, texts::Tx(kWindows[kDriveWindow].title));
  WriteAt(1, texts::Tx(kDriveNumber));
  WriteAt(2, "     " + std::to_string(address));
}

void OpenNoticeWindow() {
  Open(kDriveWindow, "");
  console::SetTextColor(kRed);
  WriteAt(1, texts::Tx(kNoDrive1));
  WriteAt(2, texts::Tx(kNoDrive2));
}

// Works only while window 23 is on top, because the reopened window takes the level just freed.
// Opening anew also brings back the title and the normal text colour after a red notice.
void ReplaceDriveWindow(uint16_t address) {
  ui::SelectWindow(kDriveWindow);
  ui::CloseWindow();
  OpenDriveWindow(address);
}

void ReplaceByNotice() {
  ui::SelectWindow(kDriveWindow);
  ui::CloseWindow();
  OpenNoticeWindow();
}

}  // namespace manual
