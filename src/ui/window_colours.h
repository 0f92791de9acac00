// The text attributes of the windows: the PC's colour numbers, background in the high nibble,
// foreground in the low one; bit 7 makes the character blink.
#pragma once
#include <cstdint>

namespace ui {

constexpr uint8_t kLightGreyOnBlack = 0x07;  // the base screen as start-up clears it
constexpr uint8_t kDarkGreyOnBlue = 0x18;
constexpr uint8_t kWhiteOnBlue = 0x1F;
constexpr uint8_t kBlackOnCyan = 0x30;  // the menu bar and the status line
constexpr uint8_t kBlueOnCyan = 0x31;
constexpr uint8_t kCyanOnCyan = 0x33;  // a frame that does not stand out from the window
constexpr uint8_t kMagentaOnCyan = 0x35;
constexpr uint8_t kDarkGreyOnCyan = 0x38;
constexpr uint8_t kLightGreenOnCyan = 0x3A;
constexpr uint8_t kRedOnLightGrey = 0x74;  // error and notice windows
constexpr uint8_t kBlinkingBrownOnBlue = 0x96;

// The items of the pull-downs and pick lists, and the selected one.
constexpr uint8_t kMenuNormal = kDarkGreyOnCyan;
constexpr uint8_t kMenuSelected = kLightGreenOnCyan;

}  // namespace ui
