// Listing the drive's stored program into the buffer: the "#List" exchange on the serial
// streams, outside the command transaction.
#include <cstring>
#include <string>

#include "link/com_port.h"
#include "linkview/drive_select.h"
#include "link/link_settings.h"
#include "link/transaction.h"
#include "platform/screen.h"
#include "platform/texts.h"
#include "program/editor_keys.h"
#include "program/program_editor.h"
#include "program/program_state.h"
#include "program/program_transfer.h"
#include "ui/window_colours.h"
#include "ui/window_stack.h"

namespace program {
namespace {

// Waits for the next character until the deadline; false on a time-out.
bool Await(drivelink::LinkState& link, int64_t deadline, uint8_t& c) {
  if (!drivelink::WaitForReceived(link, deadline)) return false;
  c = drivelink::ReadChar(link);
  return true;
}

bool Expect(drivelink::LinkState& link, int64_t deadline, uint8_t wanted) {
  uint8_t c = 0;
  return Await(link, deadline, c) && c == wanted;
}

// A drive stores 99 lines; a listing that goes on ten times as long is a drive that does not
// stop, and every line coming within its own wait would hold the reader for ever.
constexpr int kMaxListedLines = 1000;

// The drive lists each stored line without its leading "#": the reader puts it back in column 1.
// Every line, the closing acknowledgement included, must come within one character wait counted
// from the start of the line. A listing longer than the buffer is read to its end; the lines
// beyond 99 and the characters beyond column 40 are dropped.
bool ListingExchange(drivelink::LinkState& link, ProgramState& ps) {
  drivelink::DiscardReceived(link);  // stale input is no part of the listing
  for (uint8_t c : std::string_view("#List\r")) {
    int64_t deadline = drivelink::CharDeadline();
    drivelink::WriteChar(link, c);
    if (!Expect(link, deadline, c)) return false;
  }
  if (!Expect(link, drivelink::CharDeadline(), '\n')) return false;
  if (!Expect(link, drivelink::CharDeadline(), '\r')) return false;

  for (int line = 1; line <= kMaxListedLines; ++line) {
    int64_t deadline = drivelink::CharDeadline();
    char* cells = line <= kProgramLines ? ps.ProgramBuffer[line] : nullptr;
    if (cells) {
      std::memset(&cells[kTextColumns + 1], ' ', kLineColumns - kTextColumns);
      cells[1] = '#';
    }
    int column = 1;
    uint8_t c = 0;
    for (;;) {
      if (!Await(link, deadline, c)) return false;
      if (c == '\n') break;
      if (cells && column < kLineColumns) cells[column + 1] = static_cast<char>(c);
      ++column;
    }
    if (!Await(link, deadline, c)) return false;
    if (c == '\r') continue;
    if (c != 'o') return false;
    if (!Expect(link, deadline, 'k')) return false;
    if (!Await(link, deadline, c) || c < '0' || c > '4') return false;
    if (!Expect(link, deadline, '\n') || !Expect(link, deadline, '\r')) return false;
    // The line open at the acknowledgement was the acknowledgement's own leading LF.
    if (cells) cells[1] = ' ';
    return true;
  }
  return false;
}

void ShowListingFailure(ProgramState& ps) {
  ui::OpenWindow(30, 10, 49, 14, ui::kRedOnLightGrey, ui::kRedOnLightGrey, ui::SingleFrame(), "");
  console::WriteLine(texts::Tx(texts::txt::kListingError1));
  console::WriteLine(texts::Tx(texts::txt::kListingError2));
  console::Write(texts::Tx(texts::txt::kListingErrorOk));
  DropWaitingKeys(ps);
  for (;;) {
    Key key = ReadWholeKey(ps);
    if (!key.Extended && key.Code == kKeyEnter) break;
  }
  ui::CloseWindow();
}

}  // namespace

ListResult ListProgramAt(drivelink::LinkState& link, ProgramState& ps, uint16_t address) {
  // List option 8: "Return ausgeben" alone (no line numbers, units or indentation).
  std::string option = "#" + std::to_string(address) + "P1028=8\r";
  if (drivelink::SendCommand(link, option, false) != drivelink::kDone) {
    link.DrivePresent = false;
    return ListResult::OptionRefused;
  }
  return ListingExchange(link, ps) ? ListResult::Done : ListResult::ExchangeFailed;
}

void ListDriveProgram(drivelink::LinkState& link, ProgramState& ps) {
  if (!link.DrivePresent) return;
  drivelink::SelectDriveDialog(link, 20, 20, 0, 0, link.DriveList[1]);
  if (ListProgramAt(link, ps, link.DriveAddress) == ListResult::ExchangeFailed) ShowListingFailure(ps);
}

}  // namespace program
