// Key events of the Windows console (as ReadConsoleInputW delivers them) to the key codes of
// the PC keyboard: a character in CP437, or 00h followed by the scan code of an extended key,
// the same codes the terminal key decoder gives on Linux. Plain code without <windows.h>, so
// it is built and tested on every system.
#pragma once
#include <cstdint>
#include <vector>

namespace winconsole {

// Virtual-key codes (winuser.h) the mapping looks at.
namespace vk {
constexpr uint16_t kCancel = 0x03;  // Ctrl+Break
constexpr uint16_t kBack = 0x08, kTab = 0x09, kClear = 0x0C, kReturn = 0x0D;
constexpr uint16_t kShift = 0x10, kControl = 0x11, kMenu = 0x12, kPause = 0x13, kCapital = 0x14;
constexpr uint16_t kEscape = 0x1B, kSpace = 0x20;
constexpr uint16_t kPrior = 0x21, kNext = 0x22, kEnd = 0x23, kHome = 0x24;
constexpr uint16_t kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28;
constexpr uint16_t kInsert = 0x2D, kDelete = 0x2E;
constexpr uint16_t kLWin = 0x5B, kRWin = 0x5C, kApps = 0x5D;
constexpr uint16_t kNumpad0 = 0x60, kNumpad9 = 0x69, kDecimal = 0x6E;
constexpr uint16_t kF1 = 0x70, kF12 = 0x7B;
constexpr uint16_t kNumLock = 0x90, kScroll = 0x91;
constexpr uint16_t kLShift = 0xA0, kRMenu = 0xA5;
}  // namespace vk

// Control-key state bits of a key event (wincon.h, dwControlKeyState).
namespace state {
constexpr uint32_t kRightAlt = 0x0001, kLeftAlt = 0x0002;
constexpr uint32_t kRightCtrl = 0x0004, kLeftCtrl = 0x0008;
constexpr uint32_t kShift = 0x0010;
constexpr uint32_t kNumLock = 0x0020, kScrollLock = 0x0040, kCapsLock = 0x0080;
constexpr uint32_t kEnhancedKey = 0x0100;  // the grey block and the keypad's Enter and '/'
}  // namespace state

// The fields of a KEY_EVENT_RECORD.
struct KeyEvent {
  bool keyDown = true;
  uint16_t repeatCount = 1;
  uint16_t virtualKey = 0;
  uint16_t scanCode = 0;
  char16_t ch = 0;  // uChar.UnicodeChar
  uint32_t controlState = 0;
};

// The PC's codes for one event, repeatCount times over: nothing for key releases, the
// modifier keys themselves and keys the PC has no code for.
std::vector<uint8_t> KeyCodes(const KeyEvent& event);

}  // namespace winconsole
