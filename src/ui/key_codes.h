// Key codes as the keyboard delivers them to the screens: a character code, or 00h followed by
// the scan code of an extended key, the codes of the PC keyboard.
#pragma once
#include <cstdint>

namespace ui {

// Character codes.
constexpr uint8_t kKeyCtrlA = 0x01, kKeyCtrlD = 0x04, kKeyBackspace = 0x08, kKeyTab = 0x09, kKeyEnter = 0x0D,
                  kKeyCtrlY = 0x19, kKeyEsc = 0x1B, kKeySpace = 0x20;

// Scan codes of the extended keys (the second code after 00h).
constexpr uint8_t kScanF1 = 0x3B, kScanF2 = 0x3C, kScanF3 = 0x3D, kScanF4 = 0x3E, kScanF5 = 0x3F,
                  kScanF6 = 0x40, kScanF7 = 0x41, kScanF8 = 0x42, kScanF9 = 0x43, kScanF10 = 0x44;
constexpr uint8_t kScanF11 = 0x85, kScanF12 = 0x86;
constexpr uint8_t kScanShiftF1 = 0x54, kScanShiftF3 = 0x56, kScanShiftF4 = 0x57;  // 54h..5Dh
constexpr uint8_t kScanCtrlF1 = 0x5E, kScanCtrlF4 = 0x61, kScanCtrlF5 = 0x62, kScanCtrlF6 = 0x63;  // 5Eh..67h
constexpr uint8_t kScanAltF1 = 0x68;  // 68h..71h
constexpr uint8_t kScanUp = 0x48, kScanDown = 0x50, kScanLeft = 0x4B, kScanRight = 0x4D;
constexpr uint8_t kScanHome = 0x47, kScanEnd = 0x4F, kScanPgUp = 0x49, kScanPgDn = 0x51, kScanIns = 0x52,
                  kScanDel = 0x53;
constexpr uint8_t kScanCtrlLeft = 0x73, kScanCtrlRight = 0x74, kScanCtrlHome = 0x77, kScanCtrlEnd = 0x75;
constexpr uint8_t kScanCtrlPgUp = 0x84, kScanCtrlPgDn = 0x76;
constexpr uint8_t kScanShiftTab = 0x0F;
// Alt + a letter: the letter's key position.
constexpr uint8_t kScanAltE = 0x12, kScanAltS = 0x1F, kScanAltH = 0x23, kScanAltB = 0x30;

}  // namespace ui
