#include "app/status_line.h"

#include <cstdint>

#include "link/link_settings.h"
#include "link/transaction.h"
#include "platform/backend.h"
#include "platform/cp437.h"
#include "platform/screen.h"
#include "platform/texts.h"
#include "ui/window_colours.h"
#include "ui/window_stack.h"

namespace app {
namespace {

constexpr int kRow = 25;
constexpr uint8_t kLineAttr = ui::kBlackOnCyan;  // the colours of the bar
constexpr uint8_t kBlankAttr = ui::kLightGreyOnBlack;

void WriteRow(const std::string& text, uint8_t attr) {
  uint8_t* cells = platform::Cells() + (kRow - 1) * platform::kColumns * 2;
  for (int col = 0; col < platform::kColumns; ++col) {
    cells[col * 2] = col < static_cast<int>(text.size()) ? static_cast<uint8_t>(text[col]) : ' ';
    cells[col * 2 + 1] = attr;
  }
}

// The drive the screens work with. A link set by hand lists the typed address but leaves
// DriveAddress as it was (0 after an off-line start): then the listed drive is the one meant.
int ShownDrive(const drivelink::LinkState& link) {
  for (int k = 1; k <= link.DriveCount; ++k)
    if (link.DriveList[k] == link.DriveAddress) return link.DriveAddress;
  return link.DriveCount > 0 ? link.DriveList[1] : link.DriveAddress;
}

}  // namespace

std::string LinkStatusText(const drivelink::LinkState& link) {
  int port = link.Port.Base == 0x2F8 ? 1 : 0;
  std::string head = port == 1 ? " COM2" : " COM1";
  std::string device = cp437::FromUtf8(platform::Current().SerialDevice(port));
  std::string tail = "   " + std::to_string(link.Port.Baud) + " Baud   " +
                     (link.DrivePresent ? std::string(texts::Tx(texts::txt::kStatusDrive)) + std::to_string(ShownDrive(link))
                                                   : std::string(texts::Tx(texts::txt::kStatusNoDrive)));
  if (device.empty()) return head + tail;
  // A long device path keeps its end, which tells devices apart (/dev/serial/by-id/...-port0).
  size_t room = platform::kColumns - head.size() - 1 - tail.size();
  if (device.size() > room) device = "..." + device.substr(device.size() - (room - 3));
  return head + " " + device + tail;
}

void ShowLinkStatus(const drivelink::LinkState& link) {
  if (ui::TopLevel() != 0) return;
  WriteRow(LinkStatusText(link), kLineAttr);
}

void ClearLinkStatus() { WriteRow("", kBlankAttr); }

}  // namespace app
