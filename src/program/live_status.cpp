// The editor's live status: position (window 10), drive number (11), outputs (12..15),
// inputs (16) and the messages a running drive program sends.
#include <charconv>
#include <string>

#include "link/com_port.h"
#include "linkview/drive_select.h"
#include "link/link_settings.h"
#include "link/queries.h"
#include "link/transaction.h"
#include "params/catalogue.h"
#include "params/catalogue_table.h"
#include "platform/backend.h"
#include "platform/cp437.h"
#include "platform/screen.h"
#include "platform/texts.h"
#include "program/editor_keys.h"
#include "program/editor_state.h"
#include "program/link_watch.h"
#include "program/program_state.h"
#include "program/program_transfer.h"
#include "ui/window_colours.h"
#include "ui/window_stack.h"

namespace program {
namespace {

// Window 10 is 19 columns wide: "Pos:" and 15 characters fill its first row. A full row leaves
// the cursor at the start of the second, where a line break would scroll the window: the second
// row is reached by placing the cursor instead.
constexpr int kPositionRowWidth = 19;
constexpr size_t kPositionWidth = kPositionRowWidth - 4;
constexpr uint8_t kMessageAttr = ui::kRedOnLightGrey;
constexpr int kMessagePauseMs = 200;
constexpr size_t kMaxMessage = 255;

const char* const kOutputNames[4] = {"P1201", "P1202", "P1203", "P1204"};

void OpenBox(int x1, int y1, int x2, int y2, std::string_view title) {
  ui::OpenWindow(x1, y1, x2, y2, ui::kBlueOnCyan, ui::kDarkGreyOnCyan, ui::SingleFrame(), title);
}

void WriteInputBits(int16_t word) {
  for (int n = 1; n <= 8; ++n) {
    console::Write(' ');
    console::Write((word >> (n - 1)) & 1 ? '1' : '0');
    if (n < 8) console::Write(' ');
  }
}

void OpenPositionWindow(drivelink::LinkState& link) {
  OpenBox(60, 21, 80, 24, "");
  if (!link.DrivePresent) return;
  std::string position, flag;
  bool answered = drivelink::QueryValue(link, "P51", position) == drivelink::kDone;
  if (!answered) {
    link.DrivePresent = false;
    position.clear();
  }
  console::ClearRegion();
  console::Write("Pos:");
  console::Write(std::string_view(position).substr(0, kPositionWidth));
  console::GotoXY(1, 2);
  if (answered && drivelink::QueryNumber(link, "P336", flag) != drivelink::kDone) {
    link.DrivePresent = false;
    flag.clear();
  }
  bool inPosition = flag == "1";
  console::Write(inPosition ? texts::Tx(texts::txt::kInPosition) : std::string_view("            "));
  // The position refresh writes the mark only on arrival; keep its memory in step with this window.
  link.InPositionShown = inPosition;
}

}  // namespace

bool IsUnsendable(std::string_view text) {
  return text.find("pgm") != std::string_view::npos || text.find("new") != std::string_view::npos;
}

bool ParseInputWord(std::string_view text, int16_t& word) {
  if (text.empty()) return false;
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return false;
  if (value < -32768 || value > 32767) return false;
  word = static_cast<int16_t>(value);
  return true;
}

void OpenStatusWindows(drivelink::LinkState& link, params::CatalogueState& cat, ProgramState& ps) {
  OpenPositionWindow(link);
  if (link.DrivePresent) {
    OpenBox(41, 21, 56, 24, texts::Tx(texts::txt::kKeyCtrlA));
    WriteDriveNumber(link);
  } else {
    OpenBox(41, 21, 56, 24, "");
    WriteNoDriveNotice();
  }
  ps.Editor.AddressPreset = link.DriveAddress;

  for (int k = 1; k <= 4; ++k) {
    OpenBox(65, 3 * k, 75, 3 * k + 2, "");
    console::Write("Out" + std::to_string(k) + ":");
    console::Write(cat.ParameterCatalogue[params::OutputIndex(k)].Value == "0" ? texts::Tx(texts::txt::kOutputOff) : texts::Tx(texts::txt::kOutputOn));
  }

  OpenBox(42, 16, 67, 19, texts::Tx(texts::txt::kInputsTitle));
  for (int n = 1; n <= 8; ++n) {
    console::Write("I" + std::to_string(n));
    if (n < 8) console::Write(' ');
  }
  console::NewLine();
  int16_t word = 0;
  std::string value;
  if (drivelink::QueryNumber(link, "P1300", value) == drivelink::kDone) {
    params::SetValue(cat, params::kP1300, value);
    if (!ParseInputWord(value, word)) word = 0;
  }
  console::GotoXY(1, 2);
  WriteInputBits(word);
  ps.Editor.ShownInputs = word;
}

// The position refresh of the working screens, with the editor's own way of going off-line: the
// shared refresh closes the topmost window and opens its notice over the jog screen's place, which
// in the editor would take away the input window and cover the outputs. Here the link only goes
// off-line; the editor then turns its drive-number window 11 into the notice (link_watch.h), as
// window 11' reads when the editor opens without a drive.
void ShowPosition(drivelink::LinkState& link, ProgramState& ps) {
  std::string value;
  bool answered = drivelink::QueryValue(link, "P51", value) == drivelink::kDone;
  if (answered) {
    FrontWindow(ps, 10);
    console::GotoXY(1, 1);
    console::Write(std::string(kPositionRowWidth, ' '));
    console::GotoXY(1, 1);
    console::Write("Pos:");
    console::Write(std::string_view(value).substr(0, kPositionWidth));
    console::GotoXY(1, 2);
    answered = drivelink::QueryNumber(link, "P336", value) == drivelink::kDone;
  }
  if (answered) {
    FrontWindow(ps, 10);
    if (value == "1") {
      // Written once on arrival, so that it does not flicker while the drive stays in position.
      if (!link.InPositionShown) console::Write(texts::Tx(texts::txt::kInPosition));
      link.InPositionShown = true;
    } else {
      console::Write("            ");
      link.InPositionShown = false;
    }
  } else {
    link.DrivePresent = false;
  }
  FrontWindow(ps, 1);
}

drivelink::LinkStatus ShowOutputs(drivelink::LinkState& link, ProgramState& ps) {
  drivelink::LinkStatus result = drivelink::kDone;
  for (int k = 1; k <= 4 && result == drivelink::kDone; ++k) {
    std::string value;
    result = drivelink::QueryNumber(link, kOutputNames[k - 1], value);
    FrontWindow(ps, 11 + k);
    console::GotoXY(6, 1);
    // A drive that did not answer is not asked for the rest.
    console::Write(result == drivelink::kDone && value == "1" ? texts::Tx(texts::txt::kOutputOn) : texts::Tx(texts::txt::kOutputOff));
  }
  FrontWindow(ps, 1);
  return result;
}

drivelink::LinkStatus ShowInputs(drivelink::LinkState& link, params::CatalogueState& cat, ProgramState& ps) {
  int16_t word = ps.Editor.ShownInputs;
  std::string value;
  drivelink::LinkStatus result = drivelink::QueryNumber(link, "P1300", value);
  if (result == drivelink::kDone) {
    params::SetValue(cat, params::kP1300, value);
    int16_t parsed = 0;
    // A value that is not a plain 16-bit number leaves the shown bits as they are.
    if (ParseInputWord(value, parsed)) word = parsed;
  } else {
    FrontWindow(ps, 1);
  }
  if (word == ps.Editor.ShownInputs) return result;
  ps.Editor.ShownInputs = word;
  FrontWindow(ps, 16);
  console::GotoXY(1, 2);
  WriteInputBits(word);
  FrontWindow(ps, 1);
  return result;
}

void CheckDriveMessage(drivelink::LinkState& link, ProgramState& ps) {
  if (!drivelink::CharWaiting(link)) return;
  uint8_t first = drivelink::ReadChar(link);
  if (first != '\n' && first != '\r') return;  // anything else is line noise: dropped
  auto& backend = platform::Current();
  std::string message;
  bool lineEnd = false;
  backend.Pause(kMessagePauseMs);
  // A text holds 255 characters: a message that has not ended by then is shown as far as it
  // goes, and the rest stays in the input for the next transaction to discard (a drive that
  // sends without a line end would otherwise hold the editor for ever).
  while (!lineEnd && message.size() < kMaxMessage && drivelink::CharWaiting(link)) {
    uint8_t c = drivelink::ReadChar(link);
    if (c == '\n') lineEnd = true;
    else message.push_back(static_cast<char>(c));
    backend.Pause(kMessagePauseMs);
  }
  ui::OpenWindow(30, 15, 31 + static_cast<int>(message.size()), 18, kMessageAttr, kMessageAttr,
                 ui::SingleFrame(), texts::Tx(texts::txt::kDriveErrorTitle));
  console::Write(message);
  ReadWholeKey(ps);
  ui::CloseWindow();
  FrontWindow(ps, 1);
  link.ProgramRunning = false;
}

}  // namespace program
