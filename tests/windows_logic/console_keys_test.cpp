// Windows console key events to PC key codes.
#include "platform/windows/console_keys.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/key_decoder.h"

namespace {

using winconsole::KeyCodes;
using winconsole::KeyEvent;
namespace vk = winconsole::vk;
namespace st = winconsole::state;

constexpr uint32_t kAltGr = st::kRightAlt | st::kLeftCtrl;  // how Windows reports AltGr

// Fills in only the key, character and modifier state. keyDown and repeatCount keep KeyEvent's own
// defaults, so the tables depend on those defaults meaning one press.
KeyEvent Down(uint16_t virtualKey, char16_t ch, uint32_t state = 0) {
  KeyEvent e;
  e.virtualKey = virtualKey;
  e.ch = ch;
  e.controlState = state;
  return e;
}
// Differs from Down in keyDown alone. The character stays in the event, which the Alt release in
// the keypad test needs, since there the release carries the typed character.
KeyEvent Up(uint16_t virtualKey, char16_t ch, uint32_t state = 0) {
  KeyEvent e = Down(virtualKey, ch, state);
  e.keyDown = false;
  return e;
}

// Turns codes into text so that a failed comparison prints readable hex: {0, 0x3B} becomes "00 3B
// ". An empty list becomes an empty string, so a row expecting {} fails as soon as one code comes
// out.
std::string Codes(const std::vector<uint8_t>& v) {
  std::string out;
  for (uint8_t c : v) {
    // Two hex digits, the space and the terminating zero take 4 bytes, so 8 are enough for any
    // uint8_t.
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X ", c);
    out += buf;
  }
  return out;
}

std::string Describe(const KeyEvent& e) {
  // With all fields at their widest the line stays near 60 characters. Longer wording needs a look
  // at this size, because snprintf would cut the text without an error.
  char buf[96];
  std::snprintf(buf, sizeof buf, "%s vk %02Xh char U+%04X state %04Xh repeat %u", e.keyDown ? "down" : "up",
                e.virtualKey, static_cast<unsigned>(e.ch), static_cast<unsigned>(e.controlState), e.repeatCount);
  return buf;
}

// One key event and the full list of codes it must give, in order. Keys without a character expect
// two codes, a 0 and then the key's own number; an empty list means the event must be swallowed.
struct Row {
  const char* what;
  KeyEvent event;
  std::vector<uint8_t> expected;
};

// Each row hands KeyCodes a single event, and nothing is carried from one row to the next.
// EXPECT_EQ does not stop the loop, so one run reports all rows that fail.
void RunTable(const std::vector<Row>& rows) {
  for (const Row& r : rows)
    EXPECT_EQ(Codes(KeyCodes(r.event)), Codes(r.expected)) << r.what << ": " << Describe(r.event);
}

TEST(ConsoleKeys, Characters) {
  // Expected values from 80h up are CP437 codes, not Unicode: U+00E4 must come out as 84h.
  // Characters with no CP437 form give no code at all rather than a substitute. The repeat rows
  // need a lambda because Down has no parameter for the count.
  RunTable({
      {"letter", Down('A', u'a'), {'a'}},
      {"capital with Shift", Down('A', u'A', st::kShift), {'A'}},
      {"capital with Caps Lock", Down('A', u'A', st::kCapsLock), {'A'}},
      {"digit", Down('7', u'7'), {'7'}},
      {"space", Down(vk::kSpace, u' '), {' '}},
      {"umlauts", Down(0xDE, u'ä'), {0x84}},
      {"capital umlaut", Down(0xC0, u'Ö', st::kShift), {0x99}},
      {"sharp s", Down(0xDB, u'ß'), {0xE1}},
      {"degree sign (Shift+^ on a German keyboard)", Down(0xDC, u'°', st::kShift), {0xF8}},
      {"micro sign (AltGr+M)", Down('M', u'µ', kAltGr), {0xE6}},
      {"keypad digit with Num Lock", Down(vk::kNumpad0 + 5, u'5', st::kNumLock), {'5'}},
      {"keypad '/' (enhanced)", Down(0x6F, u'/', st::kEnhancedKey), {'/'}},
      {"pasted text comes without a key", Down(0, u'ü'), {0x81}},
      {"euro sign has no CP437 form: nothing", Down('E', u'€', kAltGr), {}},
      {"half of a surrogate pair: nothing", Down(0, 0xD83D), {}},
      {"C1 control: nothing", Down(0, 0x85), {}},
      {"auto-repeat gives the key that often", [] { KeyEvent e = Down('X', u'x'); e.repeatCount = 3; return e; }(),
       {'x', 'x', 'x'}},
      {"repeat count 0 counts once", [] { KeyEvent e = Down('X', u'x'); e.repeatCount = 0; return e; }(), {'x'}},
  });
}

// The character has to be looked at before the Alt codes when Ctrl and Alt are both set. AltGr+Q
// carries '@' and gives 40h, while Alt+E further down also carries a character, 'e', but has no
// Ctrl bit and so gives 0, 12h. Only when the character is 0 does the Ctrl+Alt pair fall back to
// the Alt code, as with 'A' giving 0, 1Eh.
TEST(ConsoleKeys, AltGrCharactersAreCharacters) {
  // A German keyboard: AltGr + Q 2 3 7 8 9 0 ß + < gives @ ² ³ { [ ] } \ ~ |.
  RunTable({
      {"@", Down('Q', u'@', kAltGr), {'@'}},
      {"backslash", Down(0xDB, u'\\', kAltGr), {'\\'}},
      {"{", Down('7', u'{', kAltGr), {'{'}},
      {"[", Down('8', u'[', kAltGr), {'['}},
      {"]", Down('9', u']', kAltGr), {']'}},
      {"}", Down('0', u'}', kAltGr), {'}'}},
      {"~", Down(0xBB, u'~', kAltGr), {'~'}},
      {"|", Down(0xE2, u'|', kAltGr), {'|'}},
      {"squared", Down('2', u'²', kAltGr), {0xFD}},
      // Windows takes Ctrl+Alt for AltGr: the character it gives counts, not Alt+Q.
      {"left Ctrl + left Alt + Q", Down('Q', u'@', st::kLeftCtrl | st::kLeftAlt), {'@'}},
      {"AltGr with a key without a character is Alt", Down('A', 0, kAltGr), {0, 0x1E}},
  });
}

// KeyCodes does no composing: the accent and the letter arrive already joined in the second
// event's character. The space rows show that the character outranks the key, since the space bar
// with '^' must give '^' and not a blank.
TEST(ConsoleKeys, DeadKeysGiveTheirCharacter) {
  RunTable({
      {"the dead key itself: nothing yet", Down(0xDC, 0), {}},
      {"then a letter: the composed character", Down('A', u'â'), {0x83}},
      {"acute then e", Down('E', u'é'), {0x82}},
      {"then space: the accent alone", Down(vk::kSpace, u'^'), {'^'}},
      {"backtick after space", Down(vk::kSpace, u'`'), {'`'}},
  });
}

TEST(ConsoleKeys, ControlKeys) {
  // Here the virtual key must be tested before the character. Ctrl+Enter and Ctrl+J both carry
  // 0Ah, yet the first gives 0Dh and the second 0Ah; Backspace gives 08h even when the character
  // is 7Fh. A printable character with Ctrl alone does not pass through either: Ctrl+Space carries
  // ' ' and gives nothing.
  RunTable({
      {"Esc", Down(vk::kEscape, 0x1B), {0x1B}},
      {"Tab", Down(vk::kTab, u'\t'), {0x09}},
      {"Shift+Tab", Down(vk::kTab, u'\t', st::kShift), {0, 0x0F}},
      {"Backspace", Down(vk::kBack, 0x08), {0x08}},
      {"Ctrl+Backspace (the console gives 7Fh)", Down(vk::kBack, 0x7F, st::kLeftCtrl), {0x08}},
      {"Alt+Backspace", Down(vk::kBack, 0x08, st::kLeftAlt), {0, 0x0E}},
      {"Enter", Down(vk::kReturn, u'\r'), {0x0D}},
      {"keypad Enter (enhanced)", Down(vk::kReturn, u'\r', st::kEnhancedKey), {0x0D}},
      {"Ctrl+Enter (the console gives 0Ah)", Down(vk::kReturn, u'\n', st::kRightCtrl), {0x0D}},
      {"Alt+Enter", Down(vk::kReturn, u'\r', st::kLeftAlt), {0, 0x1C}},
      // With processed input off Ctrl+C is an ordinary key event, and the PC's code is 03h.
      {"Ctrl+C", Down('C', 0x03, st::kLeftCtrl), {0x03}},
      {"Ctrl+C from the right Ctrl", Down('C', 0x03, st::kRightCtrl), {0x03}},
      {"Ctrl+A", Down('A', 0x01, st::kLeftCtrl), {0x01}},
      {"Ctrl+J is 0Ah, not Enter", Down('J', 0x0A, st::kLeftCtrl), {0x0A}},
      {"Ctrl+Z (also on a German keyboard, by the letter)", Down('Z', 0x1A, st::kLeftCtrl), {0x1A}},
      {"Ctrl+Shift+Q is Ctrl+Q", Down('Q', 0x11, st::kLeftCtrl | st::kShift), {0x11}},
      {"Ctrl+[ gives Esc", Down(0xDB, 0x1B, st::kLeftCtrl), {0x1B}},
      {"Ctrl+digit: no PC code", Down('1', 0, st::kLeftCtrl), {}},
      {"Ctrl+Space: nothing", Down(vk::kSpace, u' ', st::kLeftCtrl), {}},
  });
}

// F1 to F10 run in sequence from a base that depends on the modifier: 3Bh plain, 54h with Shift,
// 5Eh with Ctrl, 68h with Alt. Ctrl+F5 is 5Eh + 4 = 62h and Alt+F10 is 68h + 9 = 71h. F11 and F12
// lie outside these runs, with 85h and 86h when plain, so they need their own values. When several
// modifiers are held, Alt wins over Ctrl and Ctrl over Shift.
TEST(ConsoleKeys, ExtendedKeys) {
  RunTable({
      {"F1", Down(vk::kF1, 0), {0, 0x3B}},
      {"F10", Down(vk::kF1 + 9, 0), {0, 0x44}},
      {"F11 F12", Down(vk::kF1 + 10, 0), {0, 0x85}},
      {"F12", Down(vk::kF12, 0), {0, 0x86}},
      {"Shift+F1", Down(vk::kF1, 0, st::kShift), {0, 0x54}},
      {"Ctrl+F5", Down(vk::kF1 + 4, 0, st::kLeftCtrl), {0, 0x62}},
      {"Alt+F10", Down(vk::kF1 + 9, 0, st::kLeftAlt), {0, 0x71}},
      {"Shift+F12", Down(vk::kF12, 0, st::kShift), {0, 0x88}},
      {"Ctrl+Shift+F2 counts as Ctrl", Down(vk::kF1 + 1, 0, st::kLeftCtrl | st::kShift), {0, 0x5F}},
      {"Ctrl+Alt+F2 counts as Alt", Down(vk::kF1 + 1, 0, st::kLeftCtrl | st::kLeftAlt), {0, 0x69}},
      {"Up (grey block)", Down(vk::kUp, 0, st::kEnhancedKey), {0, 0x48}},
      {"Down", Down(vk::kDown, 0, st::kEnhancedKey), {0, 0x50}},
      {"Left", Down(vk::kLeft, 0, st::kEnhancedKey), {0, 0x4B}},
      {"Right", Down(vk::kRight, 0, st::kEnhancedKey), {0, 0x4D}},
      {"Home End", Down(vk::kHome, 0, st::kEnhancedKey), {0, 0x47}},
      {"End", Down(vk::kEnd, 0, st::kEnhancedKey), {0, 0x4F}},
      {"PgUp", Down(vk::kPrior, 0, st::kEnhancedKey), {0, 0x49}},
      {"PgDn", Down(vk::kNext, 0, st::kEnhancedKey), {0, 0x51}},
      {"Ins", Down(vk::kInsert, 0, st::kEnhancedKey), {0, 0x52}},
      {"Del", Down(vk::kDelete, 0, st::kEnhancedKey), {0, 0x53}},
      {"Shift+arrow is the plain arrow on the PC", Down(vk::kUp, 0, st::kEnhancedKey | st::kShift), {0, 0x48}},
      {"Ctrl+Left", Down(vk::kLeft, 0, st::kEnhancedKey | st::kLeftCtrl), {0, 0x73}},
      {"Ctrl+Right", Down(vk::kRight, 0, st::kEnhancedKey | st::kLeftCtrl), {0, 0x74}},
      {"Ctrl+Home", Down(vk::kHome, 0, st::kEnhancedKey | st::kLeftCtrl), {0, 0x77}},
      {"Ctrl+End", Down(vk::kEnd, 0, st::kEnhancedKey | st::kRightCtrl), {0, 0x75}},
      {"Ctrl+PgUp", Down(vk::kPrior, 0, st::kEnhancedKey | st::kLeftCtrl), {0, 0x84}},
      {"Ctrl+PgDn", Down(vk::kNext, 0, st::kEnhancedKey | st::kLeftCtrl), {0, 0x76}},
      {"Alt+Up (grey block)", Down(vk::kUp, 0, st::kEnhancedKey | st::kLeftAlt), {0, 0x98}},
      // Without Num Lock the keypad sends the cursor keys, not enhanced: the same codes.
      {"keypad Home without Num Lock", Down(vk::kHome, 0), {0, 0x47}},
      {"keypad Del without Num Lock", Down(vk::kDelete, 0), {0, 0x53}},
      {"keypad 5 without Num Lock: nothing", Down(vk::kClear, 0), {}},
  });
}

// Letter codes follow the key's place on the PC keyboard, not the alphabet, so they need a table:
// E is 12h but S is 1Fh. Digits run from 78h for 1 to 81h for 0, because 0 sits after 9 in that
// row. Right Alt counts as Alt here because the left Ctrl bit that makes up kAltGr is not set.
TEST(ConsoleKeys, AltLettersAndDigits) {
  RunTable({
      {"Alt+E", Down('E', u'e', st::kLeftAlt), {0, 0x12}},
      {"Alt+S", Down('S', u's', st::kLeftAlt), {0, 0x1F}},
      {"Alt+H", Down('H', u'h', st::kLeftAlt), {0, 0x23}},
      {"Alt+B", Down('B', u'b', st::kLeftAlt), {0, 0x30}},
      {"Alt+Shift+E is Alt+E", Down('E', u'E', st::kLeftAlt | st::kShift), {0, 0x12}},
      {"right Alt alone (US layout)", Down('E', u'e', st::kRightAlt), {0, 0x12}},
      {"Alt+Z by the letter (German layout swaps Y and Z)", Down('Z', u'z', st::kLeftAlt), {0, 0x2C}},
      {"Alt+1", Down('1', u'1', st::kLeftAlt), {0, 0x78}},
      {"Alt+0", Down('0', u'0', st::kLeftAlt), {0, 0x81}},
      {"Alt+- by its character", Down(0xBD, u'-', st::kLeftAlt), {0, 0x82}},
      {"Alt+Tab: the system's", Down(vk::kTab, u'\t', st::kLeftAlt), {}},
      {"Alt+umlaut: no PC code", Down(0xDE, u'ä', st::kLeftAlt), {}},
  });
}

// The keypad rows lack kEnhancedKey, and that alone separates them from the grey cursor keys:
// Alt+Up with the flag gives 0, 98h. If these presses gave codes, the program would see stray keys
// before the composed character. Releasing Alt with a character is the one release in these tables
// that produces a code.
TEST(ConsoleKeys, AltKeypadEntryGivesOneCharacter) {
  // Alt held, keypad 1 3 2 (Num Lock off: End, Down, PgDn), Alt released: "ä" (CP437 84h).
  RunTable({
      {"keypad 1 with Alt", Down(vk::kEnd, 0, st::kLeftAlt), {}},
      {"keypad 3 with Alt", Down(vk::kNext, 0, st::kLeftAlt), {}},
      {"keypad 2 with Alt and Num Lock", Down(vk::kNumpad0 + 2, 0, st::kLeftAlt | st::kNumLock), {}},
      {"Alt released with the character", Up(vk::kMenu, u'ä'), {0x84}},
      {"Alt released without one", Up(vk::kMenu, 0), {}},
  });
}

// A release must be dropped even when it carries a character, or each typed letter would arrive
// twice. The last row has the same character, 03h, as Ctrl+C, so only the virtual key can tell the
// two apart.
TEST(ConsoleKeys, ReleasesAndModifiersGiveNothing) {
  RunTable({
      {"release of a letter", Up('A', u'a'), {}},
      {"release of F1", Up(vk::kF1, 0), {}},
      {"Shift", Down(vk::kShift, 0, st::kShift), {}},
      {"Ctrl", Down(vk::kControl, 0, st::kLeftCtrl), {}},
      {"Alt", Down(vk::kMenu, 0, st::kLeftAlt), {}},
      {"Caps Lock", Down(vk::kCapital, 0), {}},
      {"Num Lock", Down(vk::kNumLock, 0), {}},
      {"Windows key", Down(vk::kLWin, 0), {}},
      {"Pause", Down(vk::kPause, 0), {}},
      {"Ctrl+Break is no Ctrl+C", Down(vk::kCancel, 0x03, st::kLeftCtrl), {}},
  });
}

// The console gives the same codes as the terminal decoder does on Linux for the same key.
std::vector<uint8_t> FromTerminal(const std::string& bytes) {
  // A clock under the test's control. The decoder's callback refers to this variable, so it has to
  // be declared before the decoder and outlive it.
  int64_t now = 0;
  platform::KeyDecoder decoder([&now] { return now; });
  decoder.Feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  // Time moves on only after the bytes are fed, so that the following Poll sees the full escape
  // delay elapsed since they arrived, without the test having to wait.
  now += platform::KeyDecoder::kEscapeDelayMs;
  // A source that never has bytes: Poll needs one, but the decoder must work only with what Feed
  // gave it.
  struct Empty : platform::ByteSource {
    size_t ReadAvailable(uint8_t*, size_t) override { return 0; }
  } none;
  decoder.Poll(none);
  // Collects until the decoder is empty, since one key can give two codes and a surplus code must
  // show up as a difference.
  std::vector<uint8_t> out;
  while (decoder.KeyAvailable()) out.push_back(decoder.TakeKey());
  return out;
}

// Checks two independent paths against each other instead of against fixed numbers: 22 special
// keys with 4 modifier states each, then Alt and Ctrl with letters, then Alt with digits.
// Agreement alone would not reveal an error shared by both sides; the tables above pin the actual
// values.
TEST(ConsoleKeys, SameCodesAsTheTerminalDecoder) {
  struct Key {
    uint16_t virtualKey;
    // Used as a printf format, so each entry must hold exactly one %d, which receives the modifier
    // number.
    std::string xterm;  // CSI <number> ; <modifier> <final>
  };
  const Key keys[] = {
      {vk::kF1, "1;%dP"},      {vk::kF1 + 1, "1;%dQ"},  {vk::kF1 + 2, "1;%dR"},  {vk::kF1 + 3, "1;%dS"},
      {vk::kF1 + 4, "15;%d~"}, {vk::kF1 + 5, "17;%d~"}, {vk::kF1 + 6, "18;%d~"}, {vk::kF1 + 7, "19;%d~"},
      {vk::kF1 + 8, "20;%d~"}, {vk::kF1 + 9, "21;%d~"}, {vk::kF1 + 10, "23;%d~"}, {vk::kF12, "24;%d~"},
      {vk::kUp, "1;%dA"},      {vk::kDown, "1;%dB"},    {vk::kRight, "1;%dC"},   {vk::kLeft, "1;%dD"},
      {vk::kHome, "1;%dH"},    {vk::kEnd, "1;%dF"},     {vk::kPrior, "5;%d~"},   {vk::kNext, "6;%d~"},
      {vk::kInsert, "2;%d~"},  {vk::kDelete, "3;%d~"},
  };
  struct Modifier {
    uint32_t state;
    int xterm;
  };
  // xterm's modifier number is 1 plus a bit sum in which Shift is 1, Alt 2 and Ctrl 4. Ctrl is
  // therefore 5 and Alt 3, and an unmodified key is sent with an explicit 1.
  const Modifier mods[] = {{0, 1}, {st::kShift, 2}, {st::kLeftCtrl, 5}, {st::kLeftAlt, 3}};
  for (const Key& k : keys)
    for (const Modifier& m : mods) {
      char seq[32];
      // Ctrl+F5 becomes ESC [15;5~ and must decode to the same 0, 62h that the console side gives.
      std::snprintf(seq, sizeof seq, ("\x1b[" + k.xterm).c_str(), m.xterm);
      // The enhanced flag is needed for the Alt round: without it Alt+End counts as a keypad digit
      // and gives nothing, while the terminal sequence means the cursor key.
      KeyEvent e = Down(k.virtualKey, 0, m.state | st::kEnhancedKey);
      EXPECT_EQ(Codes(KeyCodes(e)), Codes(FromTerminal(seq))) << Describe(e);
    }
  for (char c = 'A'; c <= 'Z'; ++c) {
    // Letter keys have their capital's ASCII value as virtual key, while the character is the
    // small letter: for 'E' it is 'E' - 'A' + 'a' = 'e'. The terminal sends the same key as ESC
    // followed by that letter.
    KeyEvent alt = Down(static_cast<uint16_t>(c), static_cast<char16_t>(c - 'A' + 'a'), st::kLeftAlt);
    EXPECT_EQ(Codes(KeyCodes(alt)), Codes(FromTerminal(std::string("\x1b") + static_cast<char>(c - 'A' + 'a'))))
        << Describe(alt);
    // A terminal sends Enter as Ctrl+J (LF) on some set-ups, so the decoder reads 0Ah as Enter;
    // the console tells them apart and gives the PC's 0Ah for Ctrl+J.
    if (c == 'J') continue;
    KeyEvent ctrl = Down(static_cast<uint16_t>(c), static_cast<char16_t>(c - 'A' + 1), st::kLeftCtrl);
    EXPECT_EQ(Codes(KeyCodes(ctrl)), Codes(FromTerminal(std::string(1, static_cast<char>(c - 'A' + 1)))))
        << Describe(ctrl);
  }
  // For digits the virtual key and the character are the same value, so no conversion is needed.
  for (char c = '0'; c <= '9'; ++c) {
    KeyEvent alt = Down(static_cast<uint16_t>(c), static_cast<char16_t>(c), st::kLeftAlt);
    EXPECT_EQ(Codes(KeyCodes(alt)), Codes(FromTerminal(std::string("\x1b") + c))) << Describe(alt);
  }
}

}  // namespace
