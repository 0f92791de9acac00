// Keys as the keyboard delivers them to the program screens (internal to the program module).
#pragma once
#include <cstdint>

namespace program {

// Scan codes of the extended keys (delivered as 00h followed by the scan code).
constexpr uint8_t kScanF1 = 0x3B, kScanF2 = 0x3C, kScanF3 = 0x3D, kScanF4 = 0x3E, kScanF5 = 0x3F,
                  kScanF6 = 0x40;
constexpr uint8_t kScanAltE = 0x12, kScanAltS = 0x1F, kScanAltH = 0x23, kScanAltB = 0x30;
constexpr uint8_t kScanHome = 0x47, kScanUp = 0x48, kScanPgUp = 0x49, kScanLeft = 0x4B,
                  kScanRight = 0x4D, kScanDown = 0x50, kScanPgDn = 0x51, kScanIns = 0x52;

constexpr uint8_t kKeyCtrlA = 0x01, kKeyCtrlD = 0x04, kKeyBackspace = 0x08, kKeyEnter = 0x0D,
                  kKeyCtrlY = 0x19, kKeyEsc = 0x1B;

struct Key {
  bool Extended = false;
  uint8_t Code = 0;  // the character, or the scan code of an extended key
};

// Blocking read of one whole key (both codes of an extended key).
Key ReadWholeKey();
// If a key is waiting, reads it whole into key and returns true.
bool PollKey(Key& key);
// Whether a key is waiting for PollKey / ReadWholeKey.
bool KeyWaiting();
// Reads and drops every key already waiting.
void DropWaitingKeys();
// Reads and drops the waiting keys that repeat `key` (a held cursor key repeats faster than the
// editor passes); the first other key is kept, in its place, for the next read.
void DropRepeatsOf(const Key& key);
// Forgets a kept key (start-up).
void ResetEditorKeys();

}  // namespace program
