// Key reading for the parameter screens: an extended key (00h + scan code) is one key.
#pragma once
#include <cstdint>

namespace params {

constexpr int kExtended = 0x100;  // added to the scan code of an extended key
constexpr int kKeyEsc = 0x1B;
constexpr int kKeyReturn = 0x0D;
constexpr int kKeyBackspace = 0x08;
constexpr int kKeyPgUp = kExtended | 73;
constexpr int kKeyPgDn = kExtended | 81;

// Blocks for one key: a character code, or kExtended + scan code.
int ReadKeyCode();

// "y", "Y" (and with german also "j", "J"); Return only where the dialog takes it as yes.
bool IsYes(int key, bool german, bool returnIsYes);

}  // namespace params
