// Decoding of terminal key sequences into PC key codes.
#include "platform/key_decoder.h"

#include <cstring>
#include <limits>

#include "platform/cp437.h"

namespace platform {
namespace {

constexpr uint8_t kEsc = 0x1B;

// The keys that arrive as sequences, with their scan codes plain, with Shift, Ctrl and Alt as the
// PC's BIOS delivers them. Shift leaves the cursor block unchanged on the PC.
enum Key { kF1 = 0, kF12 = 11, kUp, kDown, kLeft, kRight, kHome, kEnd, kPgUp, kPgDn, kIns, kDel, kBackTab, kKeyCount };
enum Mod { kPlain = 0, kShift, kCtrl, kAlt };

struct KeyScans {
  uint8_t code[4];
};

constexpr KeyScans kScans[kKeyCount] = {
    {{0x3B, 0x54, 0x5E, 0x68}}, {{0x3C, 0x55, 0x5F, 0x69}}, {{0x3D, 0x56, 0x60, 0x6A}},
    {{0x3E, 0x57, 0x61, 0x6B}}, {{0x3F, 0x58, 0x62, 0x6C}}, {{0x40, 0x59, 0x63, 0x6D}},
    {{0x41, 0x5A, 0x64, 0x6E}}, {{0x42, 0x5B, 0x65, 0x6F}}, {{0x43, 0x5C, 0x66, 0x70}},
    {{0x44, 0x5D, 0x67, 0x71}}, {{0x85, 0x87, 0x89, 0x8B}}, {{0x86, 0x88, 0x8A, 0x8C}},
    {{0x48, 0x48, 0x8D, 0x98}},  // Up
    {{0x50, 0x50, 0x91, 0xA0}},  // Down
    {{0x4B, 0x4B, 0x73, 0x9B}},  // Left
    {{0x4D, 0x4D, 0x74, 0x9D}},  // Right
    {{0x47, 0x47, 0x77, 0x97}},  // Home
    {{0x4F, 0x4F, 0x75, 0x9F}},  // End
    {{0x49, 0x49, 0x84, 0x99}},  // PgUp
    {{0x51, 0x51, 0x76, 0xA1}},  // PgDn
    {{0x52, 0x52, 0x92, 0xA2}},  // Ins
    {{0x53, 0x53, 0x93, 0xA3}},  // Del
    {{0x0F, 0x0F, 0x0F, 0x0F}},  // Shift+Tab
};

// xterm's modifier parameter: 1 + (1 Shift, 2 Alt, 4 Ctrl, 8 Meta). The PC knows one modifier per
// key; Alt wins over Ctrl, Ctrl over Shift, as with the BIOS.
Mod ModFromParam(int m) {
  if (m < 2) return kPlain;
  int bits = m - 1;
  if (bits & (2 | 8)) return kAlt;
  if (bits & 4) return kCtrl;
  if (bits & 1) return kShift;
  return kPlain;
}

// Result of looking at the start of the pending bytes.
struct Match {
  enum Kind { kKey, kNeedMore, kDrop } kind = kDrop;
  size_t len = 1;  // bytes consumed (kKey, kDrop)
  uint8_t codes[2] = {0, 0};
  int count = 0;
};

Match Drop(size_t len) {
  Match m;
  m.kind = Match::kDrop;
  m.len = len;
  return m;
}
Match NeedMore() {
  Match m;
  m.kind = Match::kNeedMore;
  return m;
}
Match Char(size_t len, uint8_t c) {
  Match m;
  m.kind = Match::kKey;
  m.len = len;
  m.codes[0] = c;
  m.count = 1;
  return m;
}
Match Extended(size_t len, uint8_t scanCode) {
  Match m;
  m.kind = Match::kKey;
  m.len = len;
  m.codes[0] = 0;
  m.codes[1] = scanCode;
  m.count = 2;
  return m;
}
Match KeyMatch(size_t len, int key, Mod mod) { return Extended(len, kScans[key].code[mod]); }

// The Alt form of an extended key that is already decoded (Esc before a sequence).
Match WithAlt(Match m) {
  if (m.kind != Match::kKey || m.count != 2) return m;
  for (const KeyScans& k : kScans)
    for (int mod = 0; mod < 3; ++mod)
      if (k.code[mod] == m.codes[1]) {
        m.codes[1] = k.code[kAlt];
        return m;
      }
  return m;
}

// Keys of the "CSI n ~" form (VT220, xterm, tmux, VTE, Linux console, rxvt).
int TildeKey(int n, Mod& mod) {
  switch (n) {
    case 1: case 7: return kHome;  // 1 is VT220 "Find" (Linux console, tmux), 7 rxvt
    case 2: return kIns;
    case 3: return kDel;
    case 4: case 8: return kEnd;   // 4 is VT220 "Select", 8 rxvt
    case 5: return kPgUp;
    case 6: return kPgDn;
    case 11: case 12: case 13: case 14: case 15: return kF1 + (n - 11);
    case 17: case 18: case 19: case 20: case 21: return kF1 + 5 + (n - 17);
    case 23: return kF1 + 10;
    case 24: return kF1 + 11;
    default: break;
  }
  // The Linux console and rxvt send F13..F20 for Shift+F3..Shift+F10 (Shift+F1/F2 give F11/F12 there).
  static constexpr int kShifted[] = {25, 26, 28, 29, 31, 32, 33, 34};
  for (int i = 0; i < 8; ++i)
    if (kShifted[i] == n) {
      if (mod == kPlain) mod = kShift;
      return kF1 + 2 + i;
    }
  return -1;
}

int LetterKey(uint8_t final) {
  switch (final) {
    case 'A': return kUp;
    case 'B': return kDown;
    case 'C': return kRight;
    case 'D': return kLeft;
    case 'H': return kHome;
    case 'F': return kEnd;
    case 'P': case 'Q': case 'R': case 'S': return kF1 + (final - 'P');
    default: return -1;
  }
}

// Parses "CSI params final" starting at p[0] = ESC, p[1] = '['.
Match ParseCsi(const uint8_t* p, size_t n) {
  if (n < 3) return NeedMore();
  if (p[2] == '[') {
    // Linux console: F1..F5 as CSI [A .. CSI [E.
    if (n < 4) return NeedMore();
    if (p[3] >= 'A' && p[3] <= 'E') return KeyMatch(4, kF1 + (p[3] - 'A'), kPlain);
    return (p[3] >= 0x40 && p[3] <= 0x7E) ? Drop(4) : Drop(3);
  }
  size_t i = 2;
  bool privateMarker = false;
  std::vector<int> params;
  int current = -1;
  for (;; ++i) {
    if (i >= KeyDecoder::kMaxSequence) {
      // Garbage: drop it through its final byte when that has come, else all of it.
      for (size_t k = i; k < n; ++k)
        if (p[k] >= 0x40 && p[k] <= 0x7E) return Drop(k + 1);
      return Drop(n);
    }
    if (i >= n) return NeedMore();
    uint8_t b = p[i];
    if (b >= '0' && b <= '9') {
      current = (current < 0 ? 0 : current) * 10 + (b - '0');
      if (current > 100000) current = 100000;
    } else if (b == ';' || b == ':') {
      params.push_back(current);
      current = -1;
    } else if (b >= 0x3C && b <= 0x3F) {
      privateMarker = true;  // "<=>?": replies and mouse reports, never keys
    } else if (b == '$' && i > 2) {
      break;  // rxvt: "CSI n $" is the Shift form of "CSI n ~"
    } else if (b >= 0x20 && b <= 0x2F) {
      // intermediate byte
    } else if (b >= 0x40 && b <= 0x7E) {
      break;
    } else {
      return Drop(i);  // a control byte inside: the sequence was cut off
    }
  }
  params.push_back(current);
  size_t len = i + 1;
  uint8_t final = p[i];
  if (privateMarker) return Drop(len);
  int first = params[0] < 0 ? 1 : params[0];
  Mod mod = ModFromParam(params.size() >= 2 && params[1] >= 0 ? params[1] : 1);
  switch (final) {
    case '~': case '^': case '@': case '$': {
      // rxvt: '^' Ctrl, '@' Ctrl+Shift, '$' Shift in place of '~'.
      if (final == '^' || final == '@') mod = kCtrl;
      else if (final == '$') mod = kShift;
      int key = TildeKey(first, mod);
      return key < 0 ? Drop(len) : KeyMatch(len, key, mod);
    }
    case 'Z': return KeyMatch(len, kBackTab, kPlain);
    case 'a': case 'b': case 'c': case 'd':
      // rxvt: Shift+arrows as CSI a..d; Shift leaves arrows unchanged on the PC.
      if (params.size() == 1 && params[0] < 0) {
        static constexpr int kArrows[] = {kUp, kDown, kRight, kLeft};
        return KeyMatch(len, kArrows[final - 'a'], kPlain);
      }
      return Drop(len);
    default: {
      int key = LetterKey(final);
      return key < 0 ? Drop(len) : KeyMatch(len, key, mod);
    }
  }
}

// Parses "SS3 [modifier] final" starting at p[0] = ESC, p[1] = 'O'.
Match ParseSs3(const uint8_t* p, size_t n) {
  size_t i = 2;
  int modParam = 1;
  // Old xterm and Konsole put the modifier between SS3 and the final: "SS3 2 P" is Shift+F1.
  while (i < n && i < 4 && p[i] >= '0' && p[i] <= '9') {
    modParam = (i == 2 ? 0 : modParam * 10) + (p[i] - '0');
    ++i;
  }
  if (i >= n) return NeedMore();
  uint8_t final = p[i];
  size_t len = i + 1;
  Mod mod = ModFromParam(modParam);
  if (int key = LetterKey(final); key >= 0) return KeyMatch(len, key, mod);
  switch (final) {
    case 'a': return KeyMatch(len, kUp, kCtrl);  // rxvt: Ctrl+arrows as SS3 a..d
    case 'b': return KeyMatch(len, kDown, kCtrl);
    case 'c': return KeyMatch(len, kRight, kCtrl);
    case 'd': return KeyMatch(len, kLeft, kCtrl);
    case 'M': return Char(len, 0x0D);  // keypad Enter in application keypad mode
    case 'X': return Char(len, '=');
    default: break;
  }
  if (final >= 'j' && final <= 'y') return Char(len, static_cast<uint8_t>("*+,-./0123456789"[final - 'j']));
  return (final >= 0x40 && final <= 0x7E) ? Drop(len) : Drop(2);
}

// A byte with the high bit set that is no UTF-8: 8-bit meta (the terminal's "meta sets bit 8").
Match MetaByte(uint8_t b) {
  uint8_t c = b & 0x7F;
  if (uint8_t s = AltScanCode(c)) return Extended(1, s);
  return Drop(1);
}

// Plain bytes and UTF-8.
Match ParseChar(const uint8_t* p, size_t n, bool timedOut) {
  uint8_t b = p[0];
  if (b == 0x00) return Drop(1);  // Ctrl+Space: a lone 00h would read as the start of an extended key
  if (b == 0x7F || b == 0x08) return Char(1, 0x08);  // Backspace, whichever the terminal sends
  if (b == 0x0A || b == 0x0D) return Char(1, 0x0D);
  if (b < 0x80) return Char(1, b);
  size_t need = 0;
  char32_t cp = 0;
  if (b >= 0xC2 && b <= 0xDF) need = 1, cp = b & 0x1F;
  else if (b >= 0xE0 && b <= 0xEF) need = 2, cp = b & 0x0F;
  else if (b >= 0xF0 && b <= 0xF4) need = 3, cp = b & 0x07;
  else return MetaByte(b);
  for (size_t k = 1; k <= need; ++k) {
    if (k >= n) return timedOut ? MetaByte(b) : NeedMore();
    if ((p[k] & 0xC0) != 0x80) return MetaByte(b);
    cp = (cp << 6) | (p[k] & 0x3F);
  }
  if (cp < 0xA0) return Drop(need + 1);  // C1 controls: no key
  uint8_t c = cp437::FromUnicode(cp);
  if (c == '?') return Drop(need + 1);  // no CP437 form: the tool could not show or store it
  return Char(need + 1, c);
}

// Looks at the start of the pending bytes, built-in knowledge only.
Match ParseBuiltIn(const uint8_t* p, size_t n, bool timedOut) {
  if (p[0] != kEsc) return ParseChar(p, n, timedOut);
  if (n < 2) return timedOut ? Char(1, kEsc) : NeedMore();
  uint8_t b = p[1];
  if (b == '[' || b == 'O') {
    Match m = b == '[' ? ParseCsi(p, n) : ParseSs3(p, n);
    if (m.kind != Match::kNeedMore || !timedOut) return m;
    // Nothing more came: Esc + "O" was Alt+O; Esc + "[" was Esc and "["; a longer start is garbage.
    if (n == 2) return b == 'O' ? Extended(2, AltScanCode('O')) : Char(1, kEsc);
    return Drop(n);
  }
  if (b == kEsc) {
    // Esc before a whole sequence: the Alt form of that key (tmux, rxvt, xterm without modifiers).
    if (n < 3) return timedOut ? Char(1, kEsc) : NeedMore();
    if (p[2] == '[' || p[2] == 'O') {
      Match inner = ParseBuiltIn(p + 1, n - 1, timedOut);
      if (inner.kind == Match::kNeedMore) return inner;
      if (inner.kind == Match::kKey && inner.count == 2) {
        inner = WithAlt(inner);
        inner.len += 1;
        return inner;
      }
      if (inner.kind == Match::kDrop) {
        inner.len += 1;
        return inner;
      }
    }
    return Char(1, kEsc);
  }
  // "Meta sends escape": Alt+key arrives as Esc + key.
  if (uint8_t s = AltScanCode(b)) return Extended(2, s);
  if (b == 0x7F || b == 0x08) return Extended(2, 0x0E);  // Alt+Backspace
  if (b == 0x0D) return Extended(2, 0x1C);               // Alt+Enter
  return Char(1, kEsc);  // Esc typed just before another key: both count
}

}  // namespace

uint8_t AltScanCode(uint8_t ch) {
  // Key positions of the PC keyboard's letter rows.
  static constexpr char kRow1[] = "qwertyuiop";  // 10h..19h
  static constexpr char kRow2[] = "asdfghjkl";   // 1Eh..26h
  static constexpr char kRow3[] = "zxcvbnm";     // 2Ch..32h
  uint8_t c = ch;
  if (c >= 'A' && c <= 'Z') c = static_cast<uint8_t>(c - 'A' + 'a');
  for (int i = 0; kRow1[i]; ++i) if (kRow1[i] == c) return static_cast<uint8_t>(0x10 + i);
  for (int i = 0; kRow2[i]; ++i) if (kRow2[i] == c) return static_cast<uint8_t>(0x1E + i);
  for (int i = 0; kRow3[i]; ++i) if (kRow3[i] == c) return static_cast<uint8_t>(0x2C + i);
  // Alt+1..Alt+9, Alt+0, Alt+-, Alt+= are 78h..83h.
  if (c >= '1' && c <= '9') return static_cast<uint8_t>(0x78 + (c - '1'));
  if (c == '0') return 0x81;
  if (c == '-') return 0x82;
  if (c == '=') return 0x83;
  return 0;
}

KeyDecoder::KeyDecoder(std::function<int64_t()> clockMs) : clock_(std::move(clockMs)) {}

std::vector<std::string> KeyDecoder::TerminfoKeyNames() {
  std::vector<std::string> names;
  for (int i = 1; i <= 63; ++i) names.push_back("kf" + std::to_string(i));
  for (const char* n : {"kcuu1", "kcud1", "kcub1", "kcuf1", "khome", "kend", "kpp", "knp", "kich1", "kdch1",
                        "kcbt", "kLFT5", "kRIT5", "kHOM5", "kEND5", "kPRV5", "kNXT5", "kUP5", "kDN5"})
    names.emplace_back(n);
  return names;
}

bool KeyDecoder::AddTerminfoKey(std::string_view capName, std::string_view bytes) {
  if (bytes.empty() || bytes.size() > kMaxSequence) return false;
  int key = -1;
  Mod mod = kPlain;
  if (capName.size() > 2 && capName.substr(0, 2) == "kf") {
    int n = 0;
    for (char c : capName.substr(2)) {
      if (c < '0' || c > '9') return false;
      n = n * 10 + (c - '0');
    }
    if (n < 1 || n > 63) return false;
    // ncurses' numbering of modified function keys: 12 per modifier set.
    static constexpr Mod kGroups[] = {kPlain, kShift, kCtrl, kCtrl /* Ctrl+Shift */, kAlt, kAlt /* Alt+Shift */};
    key = kF1 + (n - 1) % 12;
    mod = kGroups[(n - 1) / 12];
  } else {
    struct Named { const char* name; int key; Mod mod; };
    static constexpr Named kNamed[] = {
        {"kcuu1", kUp, kPlain},   {"kcud1", kDown, kPlain}, {"kcub1", kLeft, kPlain}, {"kcuf1", kRight, kPlain},
        {"khome", kHome, kPlain}, {"kend", kEnd, kPlain},   {"kpp", kPgUp, kPlain},   {"knp", kPgDn, kPlain},
        {"kich1", kIns, kPlain},  {"kdch1", kDel, kPlain},  {"kcbt", kBackTab, kPlain},
        {"kLFT5", kLeft, kCtrl},  {"kRIT5", kRight, kCtrl}, {"kHOM5", kHome, kCtrl},  {"kEND5", kEnd, kCtrl},
        {"kPRV5", kPgUp, kCtrl},  {"kNXT5", kPgDn, kCtrl},  {"kUP5", kUp, kCtrl},     {"kDN5", kDown, kCtrl},
    };
    for (const Named& n : kNamed)
      if (capName == n.name) key = n.key, mod = n.mod;
    if (key < 0) return false;
  }
  auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  Match known = ParseBuiltIn(p, bytes.size(), true);
  if (known.kind == Match::kKey && known.len == bytes.size()) return false;  // understood already
  for (const Extra& e : extras_)
    if (e.bytes == bytes) return false;
  Match m = KeyMatch(bytes.size(), key, mod);
  extras_.push_back({std::string(bytes), {m.codes[0], m.codes[1]}});
  return true;
}

void KeyDecoder::Poll(ByteSource& source) {
  uint8_t buf[256];
  for (;;) {
    size_t n = source.ReadAvailable(buf, sizeof buf);
    if (n == 0) break;
    Feed(buf, n);
    if (n < sizeof buf) break;
  }
  Decode(clock_() - lastArrivalMs_ >= kEscapeDelayMs);
}

void KeyDecoder::Feed(const uint8_t* bytes, size_t n) {
  if (n == 0) return;
  pending_.append(reinterpret_cast<const char*>(bytes), n);
  lastArrivalMs_ = clock_();
  Decode(false);
}

void KeyDecoder::Decode(bool timedOut) {
  size_t pos = 0;
  while (pos < pending_.size()) {
    auto* p = reinterpret_cast<const uint8_t*>(pending_.data()) + pos;
    size_t n = pending_.size() - pos;
    // The terminal's own strings first: they are exactly the ones built-in decoding lacks.
    const Extra* best = nullptr;
    bool longerPossible = false;
    for (const Extra& e : extras_) {
      if (e.bytes.size() <= n) {
        if (std::memcmp(e.bytes.data(), p, e.bytes.size()) == 0 && (!best || e.bytes.size() > best->bytes.size()))
          best = &e;
      } else if (std::memcmp(e.bytes.data(), p, n) == 0) {
        longerPossible = true;
      }
    }
    if (longerPossible && !timedOut) break;
    if (best) {
      Queue(best->codes.data(), best->codes.size());
      pos += best->bytes.size();
      continue;
    }
    Match m = ParseBuiltIn(p, n, timedOut);
    if (m.kind == Match::kNeedMore) break;
    Queue(m.codes, static_cast<size_t>(m.count));
    pos += m.len;
  }
  pending_.erase(0, pos);
}

void KeyDecoder::Queue(const uint8_t* codes, size_t count) {
  if (count == 0) return;
  size_t limit = kMaxQueuedCodes + (count == 1 && codes[0] == 0x1B ? kEscReserve : 0);
  if (keys_.size() + count > limit) {
    overflow_ = true;  // the whole key is dropped, never half of an extended key
    return;
  }
  keys_.insert(keys_.end(), codes, codes + count);
}

bool KeyDecoder::TakeOverflow() {
  bool r = overflow_;
  overflow_ = false;
  return r;
}

bool KeyDecoder::DropThroughEscape() {
  for (size_t i = 0; i < keys_.size(); ++i) {
    if (keys_[i] == 0) {
      ++i;  // the scan code that follows
    } else if (keys_[i] == 0x1B) {
      keys_.erase(keys_.begin(), keys_.begin() + static_cast<std::ptrdiff_t>(i + 1));
      return true;
    }
  }
  return false;
}

uint8_t KeyDecoder::TakeKey() {
  if (keys_.empty()) return 0;
  uint8_t c = keys_.front();
  keys_.pop_front();
  return c;
}

int64_t KeyDecoder::DeadlineMs() const {
  if (pending_.empty()) return std::numeric_limits<int64_t>::max();
  return lastArrivalMs_ + kEscapeDelayMs;
}

void KeyDecoder::Clear() {
  pending_.clear();
  keys_.clear();
  overflow_ = false;
}

}  // namespace platform
