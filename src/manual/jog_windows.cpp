/*
 * Draws the jog screen's windows from one table: a window number picks the rectangle, title and
 * fixed rows. The Open functions add a window to the stack and write its first contents, with the
 * output states taken from the parameter catalogue. DrawBox and the Replace functions select their
 * window themselves, whereas the other Write functions print into whichever window is current, so
 * the caller has to select the right one first.
 */
#include "manual/jog_windows.h"

#include <string>
#include <string_view>

#include "params/catalogue.h"
#include "params/catalogue_table.h"
#include "params/editor.h"
#include "platform/cp437.h"
#include "platform/screen.h"
#include "ui/window_colours.h"
#include "ui/window_stack.h"

namespace manual {
namespace {

constexpr uint8_t kTextAttr = ui::kBlueOnCyan;
constexpr uint8_t kFrameAttr = ui::kDarkGreyOnCyan;
// Has to equal the background in kTextAttr, or a box unlit by DrawBox would differ from one opened
// unlit.
constexpr int kCyan = 3;
// Background colour 15 on the PC console keeps only its low three bits: light grey, 71h.
constexpr int kLitBackground = 7;
constexpr int kRed = 4;

// The rectangle includes the frame: x 29 to 39 leaves 9 columns for text, y 3 to 6 leaves two
// rows.
struct WindowSpec {
  int x1, y1, x2, y2;
  std::string_view title;
  std::string_view row1, row2;
};

// Indexed by window number; the value windows, the displays and window 23 are drawn elsewhere.
const WindowSpec kWindows[kJogWindowCount + 1] = {
    {},
    {29, 3, 39, 6, "-F1-", "  Motor", "   Ein"},
    {40, 3, 50, 6, "-F2-", "  Motor ", "   Aus  "},
    {29, 7, 39, 10, "-F3-", "  links", " langsam"},
    {40, 7, 50, 10, "-F4-", "  rechts", " langsam"},
    {29, 15, 39, 18, "-F5-", "Referenz", " Fahrt  "},
    {40, 15, 50, 18, "-F6-", " Start", "Programm"},
    {29, 19, 39, 22, "-F7-", "  START", "   Weg"},
    {40, 19, 50, 22, "-F8-", "   STOP", " "},
    {57, 3, 67, 5, "-Strg_F1-", "Out1:", ""},
    {68, 3, 78, 5, "-Strg_F2-", "Out2:", ""},
    {57, 6, 67, 8, "-Strg_F3-", "Out3:", ""},
    {68, 6, 78, 8, "-Strg_F4-", "Out4:", ""},
    {1, 3, 28, 9, "", "", ""},
    {1, 10, 28, 15, "", "", ""},
    {1, 16, 28, 18, "", "", ""},
    {57, 22, 78, 25, "", "", ""},
    {1, 22, 26, 25, "Eingänge"_cp, "", ""},
    {29, 11, 39, 14, "shift F3", "  links", " schnell"},
    {40, 11, 50, 14, "shift F4", "  rechts", " schnell"},
    {57, 9, 67, 12, "-Strg_F5-", " Reset", " Fehler"},
    {68, 9, 78, 12, "-Strg_F6-", " Reset", " Warnung"},
    {52, 18, 80, 21, "VEXA-Meldungen", "", ""},
    {61, 13, 75, 16, "Strg A", "", ""},
};

// The number only picks the table row and isn't passed to the window stack, so it must be 1 to 23
// and match the level the new window gets.
void Open(int number, std::string_view title) {
  const WindowSpec& w = kWindows[number];
  ui::OpenWindow(w.x1, w.y1, w.x2, w.y2, kTextAttr, kFrameAttr, ui::SingleFrame(), title);
}

// Rows are placed explicitly: a row that fills the region's width wraps the cursor by itself.
void WriteAt(int row, std::string_view text) {
  console::GotoXY(1, row);
  console::Write(text);
}

void WriteBoxRows(int box) {
  WriteAt(1, kWindows[box].row1);
  WriteAt(2, kWindows[box].row2);
}

}  // namespace

void OpenJogWindow(int number) { Open(number, kWindows[number].title); }

void OpenBox(int box, bool lit) {
  Open(box, kWindows[box].title);
  if (lit) {
    console::SetTextBackground(kLitBackground);
    console::ClearRegion();
  }
  WriteBoxRows(box);
}

void DrawBox(int box, bool lit) {
  ui::SelectWindow(box);
  // The background goes first because clearing fills the region with it.
  console::SetTextBackground(lit ? kLitBackground : kCyan);
  console::ClearRegion();
  WriteBoxRows(box);
}

// For k = 3 the box is 9 + 3 - 1 = 11, giving "Out3:Ein" or "Out3:Aus". Both are equally long, so
// the new text covers the old without clearing.
void WriteOutputText(int k, bool on) {
  std::string text(kWindows[kBoxOutput1 + k - 1].row1);
  text += on ? "Ein" : "Aus";
  WriteAt(1, text);
}

void OpenOutputBox(int k) {
  int box = kBoxOutput1 + k - 1;
  Open(box, kWindows[box].title);
  WriteOutputText(k, params::ParameterCatalogue[params::OutputIndex(k)].Value != "0");
}

void OpenPositionWindow() { Open(kPositionWindow, ""); }

// Bit 0 is I1. Each digit lands under its input's number: 5 gives " 1  0  1" and then zeros.
// Without a blank after the last digit the row stays at 23 of 24 columns, clear of the bottom
// row's last cell.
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
  Open(kInputsWindow, kWindows[kInputsWindow].title);
  WriteAt(1, "I1 I2 I3 I4 I5 I6 I7 I8");
  WriteInputBits(inputs);
}

void OpenMessagesWindow() { Open(kMessagesWindow, kWindows[kMessagesWindow].title); }

void WriteStatusRow(int row) {
  // The texts differ in length: clear the old one first.
  console::GotoXY(1, row);
  console::ClearToLineEnd();
  console::Write(row == 1 ? "F:" : "W:");
  params::ShowStatusText(row == 1 ? 2 : 3, true);
}

void OpenDriveWindow(uint16_t address) {
  Open(kDriveWindow, kWindows[kDriveWindow].title);
  WriteAt(1, "Antrieb Nr.");
  WriteAt(2, "     " + std::to_string(address));
}

// Takes the drive window's rectangle and level, so either form can replace the other.
void OpenNoticeWindow() {
  Open(kDriveWindow, "");
  console::SetTextColor(kRed);
  WriteAt(1, "kein Antrieb");
  WriteAt(2, "  vorhanden");
}

// Closing and reopening keeps the level only while window 23 is topmost.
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
