// The menu key reader: the PC's extended keys (00h + scan code) become control codes, so the
// menus and editors deal with single character codes only.
#include <string>

#include "platform/backend.h"
#include "ui/key_codes.h"
#include "ui/menu.h"

namespace ui {
namespace {
// Codes still to be delivered. Filled only while empty, so it never holds more than the second
// code of one key; the capacity of 80 is never approached.
std::string gPendingKeys;

struct Translation {
  uint8_t scan;
  uint8_t first;
  uint8_t second;  // 0 = a single code
};

// Home, End and the Ctrl keys of the block come as 11h (Ctrl+Q, the WordStar prefix) and a
// second code, as the editors expect; a menu ignores the 11h and acts on the second.
constexpr Translation kTranslations[] = {
    {kScanUp, 0x05, 0}, {kScanDown, 0x18, 0}, {kScanLeft, 0x13, 0}, {kScanRight, 0x04, 0},
    {kScanPgUp, 0x12, 0}, {kScanPgDn, 0x03, 0}, {kScanIns, 0x16, 0}, {kScanDel, 0x07, 0},
    {kScanCtrlLeft, 0x01, 0}, {kScanCtrlRight, 0x06, 0},
    {kScanHome, 0x11, 0x13}, {kScanEnd, 0x11, 0x04}, {kScanCtrlPgUp, 0x11, 0x12},
    {kScanCtrlPgDn, 0x11, 0x03}, {kScanCtrlHome, 0x11, 0x05}, {kScanCtrlEnd, 0x11, 0x18},
};
}  // namespace

void InitKeyReader() { gPendingKeys.clear(); }

uint8_t ReadMenuKey() {
  if (!gPendingKeys.empty()) {
    auto c = static_cast<uint8_t>(gPendingKeys.front());
    gPendingKeys.erase(0, 1);
    return c;
  }
  auto& b = platform::Current();
  uint8_t key = b.ReadKey();
  if (key != 0x00) return key;
  if (!b.KeyAvailable()) return 0x00;
  uint8_t scan = b.ReadKey();
  for (const Translation& t : kTranslations) {
    if (t.scan != scan) continue;
    if (t.second != 0) gPendingKeys.push_back(static_cast<char>(t.second));
    return t.first;
  }
  // Any other extended key: 00h now, then the scan code itself as a character.
  gPendingKeys.push_back(static_cast<char>(scan));
  return 0x00;
}

}  // namespace ui
