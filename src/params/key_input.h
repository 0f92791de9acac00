// Key reading for the parameter screens: an extended key (00h + scan code) is one key.
#pragma once
#include <cstdint>

#include "ui/key_codes.h"

namespace params {

constexpr int kExtended = 0x100;  // added to the scan code of an extended key
constexpr int kKeyEsc = ui::kKeyEsc;
constexpr int kKeyReturn = ui::kKeyEnter;
constexpr int kKeyBackspace = ui::kKeyBackspace;
constexpr int kKeyPgUp = kExtended | ui::kScanPgUp;
constexpr int kKeyPgDn = kExtended | ui::kScanPgDn;

// Blocks for one key: a character code, or kExtended + scan code.
int ReadKeyCode();

// "y", "Y" (and with german also "j", "J"); Return only where the dialog takes it as yes.
bool IsYes(int key, bool german, bool returnIsYes);

}  // namespace params
