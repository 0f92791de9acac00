// Windows console key events to PC key codes.
#include "platform/windows/console_keys.h"

#include "platform/cp437.h"
#include "platform/key_decoder.h"

namespace winconsole {
namespace {

enum Mod { kPlain = 0, kShift, kCtrl, kAlt };

// Scan codes of the extended keys plain, with Shift, Ctrl and Alt, as the PC's BIOS delivers
// them (and the terminal key decoder gives them). Shift leaves the cursor block unchanged.
struct Extended {
  uint16_t virtualKey;
  uint8_t code[4];
  bool cursorBlock;  // also on the keypad, where Alt + its digits enters a character code
};

constexpr Extended kExtended[] = {
    {vk::kF1 + 0, {0x3B, 0x54, 0x5E, 0x68}, false}, {vk::kF1 + 1, {0x3C, 0x55, 0x5F, 0x69}, false},
    {vk::kF1 + 2, {0x3D, 0x56, 0x60, 0x6A}, false}, {vk::kF1 + 3, {0x3E, 0x57, 0x61, 0x6B}, false},
    {vk::kF1 + 4, {0x3F, 0x58, 0x62, 0x6C}, false}, {vk::kF1 + 5, {0x40, 0x59, 0x63, 0x6D}, false},
    {vk::kF1 + 6, {0x41, 0x5A, 0x64, 0x6E}, false}, {vk::kF1 + 7, {0x42, 0x5B, 0x65, 0x6F}, false},
    {vk::kF1 + 8, {0x43, 0x5C, 0x66, 0x70}, false}, {vk::kF1 + 9, {0x44, 0x5D, 0x67, 0x71}, false},
    {vk::kF1 + 10, {0x85, 0x87, 0x89, 0x8B}, false}, {vk::kF12, {0x86, 0x88, 0x8A, 0x8C}, false},
    {vk::kUp, {0x48, 0x48, 0x8D, 0x98}, true},      {vk::kDown, {0x50, 0x50, 0x91, 0xA0}, true},
    {vk::kLeft, {0x4B, 0x4B, 0x73, 0x9B}, true},    {vk::kRight, {0x4D, 0x4D, 0x74, 0x9D}, true},
    {vk::kHome, {0x47, 0x47, 0x77, 0x97}, true},    {vk::kEnd, {0x4F, 0x4F, 0x75, 0x9F}, true},
    {vk::kPrior, {0x49, 0x49, 0x84, 0x99}, true},   {vk::kNext, {0x51, 0x51, 0x76, 0xA1}, true},
    {vk::kInsert, {0x52, 0x52, 0x92, 0xA2}, true},  {vk::kDelete, {0x53, 0x53, 0x93, 0xA3}, true},
};

// Keys that give no code of their own: the modifiers, the lock keys, and Ctrl+Break, which
// reaches the program as a console control event (it ends the tool) rather than as a key.
bool IsModifierKey(uint16_t v) {
  return v == vk::kCancel || v == vk::kShift || v == vk::kControl || v == vk::kMenu || v == vk::kCapital || v == vk::kNumLock ||
         v == vk::kScroll || v == vk::kPause || v == vk::kLWin || v == vk::kRWin || v == vk::kApps ||
         (v >= vk::kLShift && v <= vk::kRMenu);
}

bool IsLetter(uint16_t v) { return v >= 'A' && v <= 'Z'; }
bool IsDigit(uint16_t v) { return v >= '0' && v <= '9'; }

// A key of the numeric keypad (not the grey block beside it), whatever Num Lock makes of it.
bool IsKeypad(const KeyEvent& e, const Extended* ext) {
  if (e.controlState & state::kEnhancedKey) return false;
  if (ext) return ext->cursorBlock;
  return (e.virtualKey >= vk::kNumpad0 && e.virtualKey <= vk::kNumpad9) || e.virtualKey == vk::kDecimal ||
         e.virtualKey == vk::kClear;
}

struct Codes {
  uint8_t code[2] = {0, 0};
  int count = 0;
};
Codes None() { return {}; }
Codes Char(uint8_t c) {
  Codes k;
  k.code[0] = c;
  k.count = 1;
  return k;
}
Codes Scan(uint8_t s) {
  Codes k;
  k.code[1] = s;
  k.count = 2;
  return k;
}

// A character as the console gives it (UTF-16) to CP437.
Codes Character(char16_t ch) {
  if (ch == 0) return None();
  if (ch >= 0xD800 && ch <= 0xDFFF) return None();  // half of a pair: nothing CP437 can show
  if (ch == 0x7F || ch == 0x08) return Char(0x08);
  if (ch == 0x0A || ch == 0x0D) return Char(0x0D);
  if (ch < 0x80) return Char(static_cast<uint8_t>(ch));
  if (ch < 0xA0) return None();  // C1 controls
  uint8_t c = cp437::FromUnicode(ch);
  if (c == '?') return None();  // no CP437 form (the euro sign): the tool could neither show nor store it
  return Char(c);
}

Codes Map(const KeyEvent& e) {
  const uint16_t v = e.virtualKey;
  if (!e.keyDown) {
    // A character entered as Alt + keypad digits arrives with the release of Alt.
    if (v == vk::kMenu) return Character(e.ch);
    return None();
  }
  if (IsModifierKey(v)) return None();
  const bool alt = (e.controlState & (state::kLeftAlt | state::kRightAlt)) != 0;
  const bool ctrl = (e.controlState & (state::kLeftCtrl | state::kRightCtrl)) != 0;
  const bool shift = (e.controlState & state::kShift) != 0;
  // AltGr is reported as right Alt + left Ctrl (and Ctrl+Alt is AltGr to Windows): a key that
  // gives a character with both is that character (@ \ { } [ ] ~ | on a German keyboard).
  if (alt && ctrl && e.ch >= 0x20) return Character(e.ch);
  // The PC knows one modifier per key; Alt wins over Ctrl, Ctrl over Shift, as with the BIOS.
  const Mod mod = alt ? kAlt : ctrl ? kCtrl : shift ? kShift : kPlain;

  const Extended* ext = nullptr;
  for (const Extended& x : kExtended)
    if (x.virtualKey == v) ext = &x;
  // Alt + keypad keys build a character code (given on the release of Alt), not Alt+arrows.
  if (alt && IsKeypad(e, ext)) return None();
  if (ext) return Scan(ext->code[mod]);

  switch (v) {
    case vk::kBack: return alt ? Scan(0x0E) : Char(0x08);
    case vk::kReturn: return alt ? Scan(0x1C) : Char(0x0D);  // the keypad's Enter too (enhanced)
    case vk::kTab:
      if (alt) return None();
      return shift ? Scan(0x0F) : Char(0x09);
    case vk::kEscape: return Char(0x1B);
    default: break;
  }
  if (alt) {
    // Alt + a letter or digit by the letter the key carries (as Alt+letter reads on Linux, so
    // Alt+Z is 2Ch on a German keyboard too); Alt+- and Alt+= by their characters.
    if (IsLetter(v) || IsDigit(v)) return Scan(platform::AltScanCode(static_cast<uint8_t>(v)));
    if (e.ch > 0 && e.ch < 0x80)
      if (uint8_t s = platform::AltScanCode(static_cast<uint8_t>(e.ch))) return Scan(s);
    return None();
  }
  if (ctrl) {
    // Ctrl + letter is the control code (Ctrl+C 03h, a key like any other); Ctrl + [ \ ] 6 -
    // give the console's own control character; Ctrl + digits have none on the PC.
    if (IsLetter(v)) return Char(static_cast<uint8_t>(v - 0x40));
    if (e.ch >= 0x01 && e.ch < 0x20) return Character(e.ch);
    return None();
  }
  return Character(e.ch);
}

}  // namespace

std::vector<uint8_t> KeyCodes(const KeyEvent& event) {
  Codes k = Map(event);
  std::vector<uint8_t> out;
  int repeat = event.repeatCount == 0 ? 1 : event.repeatCount;
  for (int i = 0; i < repeat && k.count > 0; ++i) out.insert(out.end(), k.code, k.code + k.count);
  return out;
}

}  // namespace winconsole
