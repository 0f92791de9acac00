#include "linkview/screen_view.h"

#include <string>

#include "link/link_text.h"
#include "linkview/key_entry.h"
#include "platform/backend.h"
#include "platform/screen.h"
#include "platform/texts.h"
#include "ui/key_codes.h"
#include "ui/window_colours.h"
#include "ui/window_stack.h"

namespace drivelink {

void ScreenView::MonitorOpened() {
  ui::OpenWindow(64, 15, 80, 23, ui::kLightGreenOnCyan, ui::kLightGreenOnCyan, ui::SingleFrame(), "Monitor");
}

void ScreenView::MonitorShown(std::string_view text) { console::Write(text); }

void ScreenView::MonitorClosed() { ui::CloseWindow(); }

// The drive error window, also for the message of a running program; after that one the
// screen's window 1 is current again.
void ScreenView::DriveMessage(int x2, int y2, const std::string& message, bool program) {
  ui::OpenWindow(30, 15, x2, y2, ui::kRedOnLightGrey, ui::kRedOnLightGrey, ui::SingleFrame(), texts::Tx(texts::txt::kDriveErrorTitle));
  console::Write(message);
  WaitAnyKey();
  ui::CloseWindow();
  if (program) ui::SelectWindow(1);
}

// The failure box of a command that got no answer or a garbled one; only Enter closes it. A
// refusal has had its report window, an abandoned command and a quiet one show nothing.
void ScreenView::CommandFailed(const TransactionFailure& failure) {
  if (failure.quiet || failure.abandoned || failure.status == kDriveError) return;
  ui::OpenWindow(30, 10, 47, 14, ui::kRedOnLightGrey, ui::kRedOnLightGrey, ui::SingleFrame(), "");
  if (failure.status == kNoAnswer) {
    console::WriteLine(texts::Tx(texts::txt::kNoAnswer1));
    console::WriteLine(texts::Tx(texts::txt::kNoAnswer2));
    console::Write(texts::Tx(texts::txt::kNoAnswerOk));
  } else {
    console::WriteLine(texts::Tx(texts::txt::kCommError1));
    console::WriteLine(texts::Tx(texts::txt::kCommError2));
    console::Write(texts::Tx(texts::txt::kCommErrorOk));
  }
  auto& be = platform::Current();
  while (be.KeyAvailable()) be.ReadKey();
  for (;;) {
    uint8_t k = be.ReadKey();
    if (k == 0) {
      if (be.KeyAvailable()) be.ReadKey();  // an extended key: its scan code is no Enter
      continue;
    }
    if (k == ui::kKeyEnter) break;
  }
  ui::CloseWindow();
}

// "Fehler Lesen" in the place of the Monitor window; any key closes it.
int ScreenView::ReplyFailed(const TransactionFailure& failure) {
  if (failure.abandoned) return 0;
  ui::OpenWindow(64, 15, 80, 23, ui::kRedOnLightGrey, ui::kRedOnLightGrey, ui::SingleFrame(), "Monitor");
  console::Write(texts::Tx(texts::txt::kReadError));
  const int key = WaitAnyKey();
  ui::CloseWindow();
  return key;
}

void ScreenView::PortOpenFailed(int port, const std::string& reason) {
  ui::OpenWindow(11, 9, 70, 14, ui::kRedOnLightGrey, ui::kRedOnLightGrey, ui::SingleFrame(), texts::Tx(texts::txt::kPortTitle));
  std::string device = port == 0 ? "COM1" : "COM2";
  console::WriteLine(device + std::string(texts::Tx(texts::txt::kPortCannotOpen)));
  console::Write(std::string_view(reason).substr(0, 116));  // two lines of the window at most
  if (console::WhereX() != 1) console::NewLine();
  console::Write(texts::Tx(texts::txt::kPortGoOnWithoutDrive));
  WaitAnyKey();
  ui::CloseWindow();
}

// In the form of the device window.
void ScreenView::TraceStopped(const std::string& text) {
  ui::OpenWindow(11, 9, 70, 14, ui::kRedOnLightGrey, ui::kRedOnLightGrey, ui::SingleFrame(), texts::Tx(texts::txt::kTraceTitle));
  console::WriteLine(texts::Tx(texts::txt::kTraceCannotWrite));
  console::Write(std::string_view(text).substr(0, 116));  // two lines of the window at most
  if (console::WhereX() != 1) console::NewLine();
  console::Write(texts::Tx(texts::txt::kTraceGoOn));
  WaitAnyKey();
  ui::CloseWindow();
}

void ScreenView::ScanNoDrive() {
  ui::OpenWindow(10, 10, 26, 13, ui::kRedOnLightGrey, ui::kRedOnLightGrey, ui::SingleFrame(), "");
  console::SetTextColor(1);
  console::WriteLine(texts::Tx(texts::txt::kNoDrive1));
  console::Write(texts::Tx(texts::txt::kNoDrive2));
  WaitAnyKey();
  ui::CloseWindow();
}

// The search window stays open through the address search; its first lines are given time
// to be read.
void ScreenView::ScanStarted(unsigned rate) {
  ui::OpenWindow(30, 10, 48, 14, ui::kCyanOnCyan, ui::kCyanOnCyan, ui::SingleFrame(), "");
  console::SetTextColor(1);
  console::WriteLine(std::string(texts::Tx(texts::txt::kScanBaud)) + std::to_string(rate));
  console::WriteLine(texts::Tx(texts::txt::kScanPleaseWait));
  platform::Current().Pause(500);
}

void ScreenView::ScanAddress(int address) {
  console::GotoXY(1, console::WhereY());
  console::Write(std::string(texts::Tx(texts::txt::kScanAddress)) + std::to_string(address));
}

// The search window's last lines: the addresses found, shown for 8 s.
void ScreenView::ScanFound(std::span<const uint8_t> addresses) {
  console::GotoXY(1, console::WhereY() - 1);
  console::Write(std::string(16, ' '));
  console::NewLine();
  console::Write(std::string(16, ' '));
  console::GotoXY(1, console::WhereY());
  std::string found(texts::Tx(texts::txt::kScanFound));
  for (size_t k = 0; k < addresses.size(); ++k) {
    if (k > 0) found += ",";
    found += std::to_string(addresses[k]);
  }
  console::Write(std::string_view(found).substr(0, kMaxText));
  platform::Current().Pause(8000);
  ui::CloseWindow();
}

}  // namespace drivelink
