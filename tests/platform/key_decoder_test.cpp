// Key decoder: terminal byte sequences to PC key codes.
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::KeyDecoder;

// Makes an input readable in a failure message: the bytes 1B 5B 41 come out as \e[A. The loop
// variable is unsigned so that bytes from 0x80 up count as large values and are escaped, where a
// signed char would be negative.
std::string Escaped(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c == 0x1B) out += "\\e";
    else if (c < 0x20 || c >= 0x7F) {
      char buf[8];
      snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else out += static_cast<char>(c);
  }
  return out;
}

// The tests compare this text and not the vectors, so a failure shows the codes in hex. F1, the
// codes 0 and 0x3B, becomes "00 3B " with a blank at the end on both sides.
std::string Codes(const std::vector<uint8_t>& v) {
  std::string out;
  for (uint8_t c : v) {
    char buf[8];
    snprintf(buf, sizeof buf, "%02X ", c);
    out += buf;
  }
  return out;
}

// A terminal in a test: bytes handed over in chunks, time set by the test.
struct FakeTerminal : platform::ByteSource {
  std::string waiting;
  size_t ReadAvailable(uint8_t* buf, size_t max) override {
    // At most `max` bytes go out and are removed from `waiting`; the rest stays for the next call,
    // and an empty string gives 0.
    size_t n = std::min(max, waiting.size());
    std::copy_n(waiting.begin(), n, buf);
    waiting.erase(0, n);
    return n;
  }
};

// Time stands still unless a test moves `now`, so the delays are exact and nothing sleeps. `now`
// and `term` are declared before the decoder, so they exist before it can ask for the time.
struct Fixture {
  int64_t now = 1000;
  FakeTerminal term;
  // The clock captures `this`, so a copied fixture would still read the time of the one it was
  // copied from.
  KeyDecoder decoder{[this] { return now; }};

  // Sends the bytes, lets the escape delay pass, and collects every code.
  std::vector<uint8_t> Type(const std::string& bytes) {
    term.waiting += bytes;
    // The first poll decodes what is complete. The second, exactly one escape delay later, settles
    // what was still open, such as a lone Esc. The clock stays advanced, so a later Type on the
    // same fixture starts afresh.
    decoder.Poll(term);
    now += KeyDecoder::kEscapeDelayMs;
    decoder.Poll(term);
    std::vector<uint8_t> out;
    while (decoder.KeyAvailable()) out.push_back(decoder.TakeKey());
    return out;
  }
};

struct Row {
  const char* what;
  std::string input;
  std::vector<uint8_t> expected;
};

void RunTable(const std::vector<Row>& rows) {
  for (const Row& r : rows) {
    // Every row gets a new decoder, so bytes or codes left by one row cannot spoil the next.
    Fixture f;
    std::vector<uint8_t> got = f.Type(r.input);
    EXPECT_EQ(Codes(got), Codes(r.expected)) << r.what << ": input \"" << Escaped(r.input) << "\"";
  }
}

TEST(KeyDecoder, PlainCharacters) {
  RunTable({
      {"letters and digits", "aZ9", {'a', 'Z', '9'}},
      {"Backspace as DEL (xterm, VTE default)", "\x7f", {0x08}},
      {"Backspace as BS (Linux console with some keymaps, PuTTY option)", "\x08", {0x08}},
      {"Enter as CR (raw mode, no ICRNL)", "\r", {0x0D}},
      {"Enter as LF (terminals that map Return to newline)", "\n", {0x0D}},
      {"Tab and control letters pass", "\t\x03\x11", {0x09, 0x03, 0x11}},
      // Ctrl+Space sends NUL; alone it would pose as the start of an extended key.
      {"NUL is dropped", std::string("a\0b", 3), {'a', 'b'}},
      {"lone Esc after the delay", "\x1b", {0x1B}},
  });
}

// The two UTF-8 bytes are joined to a code point and that is mapped to CP437: C3 A4 is (3 << 6) +
// 0x24 = 0xE4, the letter ä, which is 0x84 there. The literal before "b" is split because a hex
// escape would take the b as another digit.
TEST(KeyDecoder, GermanLettersFromUtf8) {
  RunTable({
      {"umlauts lower", "\xc3\xa4\xc3\xb6\xc3\xbc", {0x84, 0x94, 0x81}},
      {"umlauts upper", "\xc3\x84\xc3\x96\xc3\x9c", {0x8E, 0x99, 0x9A}},
      {"sharp s", "\xc3\x9f", {0xE1}},
      {"degree and micro sign", "\xc2\xb0\xc2\xb5", {0xF8, 0xE6}},
      {"euro sign has no CP437 form: dropped", "a\xe2\x82\xac" "b", {'a', 'b'}},
      {"C1 control as UTF-8: dropped", "\xc2\x85", {}},
  });
}

// An extended key is two codes, 0 and then the scan code. The modifier number is 1 plus Shift 1,
// Alt 2, Ctrl 4 and Meta 8, so 5 is Ctrl, 9 is Meta and 6 is Ctrl with Shift. F1 to F10 run on
// from 0x3B plain, 0x54 with Shift, 0x5E with Ctrl and 0x68 with Alt: Shift+F3 is 0x54 + 2 = 0x56
// and Alt+F10 is 0x68 + 9 = 0x71.
TEST(KeyDecoder, FunctionKeys) {
  RunTable({
      {"F1-F4 SS3 (xterm, VTE, tmux)", "\x1bOP\x1bOQ\x1bOR\x1bOS", {0, 0x3B, 0, 0x3C, 0, 0x3D, 0, 0x3E}},
      {"F1-F5 CSI n~ (rxvt, PuTTY, tmux inside screen)", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~",
       {0, 0x3B, 0, 0x3C, 0, 0x3D, 0, 0x3E, 0, 0x3F}},
      {"F6-F10 skip 16 and 22", "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~", {0, 0x40, 0, 0x41, 0, 0x42, 0, 0x43, 0, 0x44}},
      {"F11 F12", "\x1b[23~\x1b[24~", {0, 0x85, 0, 0x86}},
      // The Linux console sends F1-F5 in a form of its own.
      {"Linux console F1-F5", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", {0, 0x3B, 0, 0x3C, 0, 0x3D, 0, 0x3E, 0, 0x3F}},
      {"Shift+F1 xterm CSI 1;2P", "\x1b[1;2P", {0, 0x54}},
      {"Shift+F3 xterm CSI 1;2R (not a cursor report)", "\x1b[1;2R", {0, 0x56}},
      {"Shift+F5 CSI 15;2~", "\x1b[15;2~", {0, 0x58}},
      {"Ctrl+F5 CSI 15;5~", "\x1b[15;5~", {0, 0x62}},
      {"Ctrl+F1 CSI 1;5P", "\x1b[1;5P", {0, 0x5E}},
      {"Alt+F10 CSI 21;3~", "\x1b[21;3~", {0, 0x71}},
      {"Alt+F4 with Meta bit CSI 1;9S", "\x1b[1;9S", {0, 0x6B}},
      {"Ctrl+Shift+F2 counts as Ctrl", "\x1b[1;6Q", {0, 0x5F}},
      {"Ctrl+Alt+F2 counts as Alt", "\x1b[1;7Q", {0, 0x69}},
      // Old xterm and Konsole put the modifier after SS3.
      {"Shift+F1 SS3 2 P", "\x1bO2P", {0, 0x54}},
      // Linux console and rxvt: Shift+F3..F10 arrive as F13..F20.
      {"Shift+F3 as F13 CSI 25~", "\x1b[25~", {0, 0x56}},
      {"Shift+F10 as F20 CSI 34~", "\x1b[34~", {0, 0x5D}},
      {"rxvt Ctrl+F2 CSI 12^", "\x1b[12^", {0, 0x5F}},
      {"rxvt Shift+F6 CSI 17$ (the $ is a final here)", "\x1b[17$", {0, 0x59}},
      {"Shift+F12", "\x1b[24;2~", {0, 0x88}},
  });
}

// Both the CSI and the SS3 form must give the same codes, since the terminal's cursor key mode
// decides which one is sent. Ctrl and Alt have scan codes of their own here, so Left is 0x4B, with
// Ctrl 0x73 and with Alt 0x9B, while Shift changes nothing on the arrows.
TEST(KeyDecoder, CursorBlock) {
  RunTable({
      {"arrows CSI (normal cursor mode)", "\x1b[A\x1b[B\x1b[D\x1b[C", {0, 0x48, 0, 0x50, 0, 0x4B, 0, 0x4D}},
      {"arrows SS3 (application cursor mode, tmux)", "\x1bOA\x1bOB\x1bOD\x1bOC", {0, 0x48, 0, 0x50, 0, 0x4B, 0, 0x4D}},
      {"Home End CSI H F (xterm)", "\x1b[H\x1b[F", {0, 0x47, 0, 0x4F}},
      {"Home End SS3 H F", "\x1bOH\x1bOF", {0, 0x47, 0, 0x4F}},
      {"Home End CSI 1~ 4~ (Linux console, tmux)", "\x1b[1~\x1b[4~", {0, 0x47, 0, 0x4F}},
      {"Home End CSI 7~ 8~ (rxvt)", "\x1b[7~\x1b[8~", {0, 0x47, 0, 0x4F}},
      {"Ins Del PgUp PgDn", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {0, 0x52, 0, 0x53, 0, 0x49, 0, 0x51}},
      {"Ctrl+Left Ctrl+Right CSI 1;5D 1;5C", "\x1b[1;5D\x1b[1;5C", {0, 0x73, 0, 0x74}},
      {"Ctrl+Home Ctrl+End", "\x1b[1;5H\x1b[1;5F", {0, 0x77, 0, 0x75}},
      {"Ctrl+PgUp Ctrl+PgDn", "\x1b[5;5~\x1b[6;5~", {0, 0x84, 0, 0x76}},
      {"Shift+arrow is the plain arrow on the PC", "\x1b[1;2A", {0, 0x48}},
      {"Alt+Up CSI 1;3A", "\x1b[1;3A", {0, 0x98}},
      {"Shift+Tab CSI Z", "\x1b[Z", {0, 0x0F}},
      {"rxvt Ctrl+Left SS3 d", "\x1bOd", {0, 0x73}},
      {"rxvt Shift+Up CSI a", "\x1b[a", {0, 0x48}},
      // tmux without xterm-keys, rxvt: Alt prefixes the whole sequence with Esc.
      {"Alt+Left as Esc + CSI D", "\x1b\x1b[D", {0, 0x9B}},
      {"keypad in application mode", "\x1bOM\x1bOk\x1bOp", {0x0D, '+', '0'}},
  });
}

// Alt keys carry scan codes, which follow the rows of the keyboard and not the alphabet: Q is 0x10
// and P, nine keys on, is 0x19. For 8-bit meta the top bit is taken off: 0xE5 becomes 0x65, the
// letter e. 0xD3 could also begin a UTF-8 letter, so the byte after it decides; x is no
// continuation, and both keys count.
TEST(KeyDecoder, AltLetters) {
  RunTable({
      {"Alt+Q..P row", "\x1bq\x1bp", {0, 0x10, 0, 0x19}},
      {"Alt+A..L row", "\x1b" "a\x1bl", {0, 0x1E, 0, 0x26}},
      {"Alt+Z..M row", "\x1bz\x1bm", {0, 0x2C, 0, 0x32}},
      {"Alt with Shift gives the same scan code", "\x1b" "E\x1bS\x1bH\x1b" "B", {0, 0x12, 0, 0x1F, 0, 0x23, 0, 0x30}},
      {"Alt+digit", "\x1b" "1\x1b" "0", {0, 0x78, 0, 0x81}},
      // Without "meta sends escape" xterm sets bit 8; 0xE5 is not UTF-8 when no continuation follows.
      {"8-bit meta Alt+e", "\xe5", {0, 0x12}},
      {"8-bit meta Alt+S (0xD3) followed by a letter", "\xd3x", {0, 0x1F, 'x'}},
      {"8-bit meta Alt+A (0xC1 is never UTF-8)", "\xc1", {0, 0x1E}},
      // Alt+O is Esc + "O": the start of SS3; decided when nothing follows.
      {"Alt+O after the delay", "\x1bO", {0, 0x18}},
      {"Esc then a non-letter: both count", "\x1b.", {0x1B, '.'}},
      {"two Esc presses", "\x1b\x1b", {0x1B, 0x1B}},
      {"Alt+Backspace and Alt+Enter", "\x1b\x7f\x1b\r", {0, 0x0E, 0, 0x1C}},
  });
}

// The A after most of these sequences shows where the dropping ends: the whole sequence
// disappears, none of its digits or letters turn up as typed keys, and the next real key still
// arrives.
TEST(KeyDecoder, UnknownSequencesAreDroppedWhole) {
  RunTable({
      {"unknown CSI final", "\x1b[5zA", {'A'}},
      {"unknown CSI n~", "\x1b[99~A", {'A'}},
      {"focus event CSI I", "\x1b[IA", {'A'}},
      {"device attribute reply CSI ?1;2c", "\x1b[?1;2cA", {'A'}},
      {"modifyOtherKeys form CSI 27;5;13~", "\x1b[27;5;13~A", {'A'}},
      {"unknown SS3 final", "\x1bOzA", {'A'}},
      {"Linux console form outside F1-F5", "\x1b[[ZA", {'A'}},
      {"a sequence cut off by a new Esc", "\x1b[1;\x1b[A", {0, 0x48}},
      {"incomplete sequence after the delay", "\x1b[1;5", {}},
      {"endless parameters", "\x1b[" + std::string(100, '1') + "~A", {'A'}},
  });
}

TEST(KeyDecoder, WaitsForTheRestOfASplitSequence) {
  Fixture f;
  f.term.waiting = "\x1b";
  f.decoder.Poll(f.term);
  EXPECT_FALSE(f.decoder.KeyAvailable());
  // The deadline is the time at which an undecided Esc will be settled, so a caller that waits for
  // input knows when it has to poll again.
  EXPECT_EQ(f.decoder.DeadlineMs(), f.now + KeyDecoder::kEscapeDelayMs);
  f.now += 10;
  f.term.waiting = "[";
  f.decoder.Poll(f.term);
  EXPECT_FALSE(f.decoder.KeyAvailable());
  // The poll below brings no new bytes, so it tests the passing of time alone.
  f.now += 20;  // 30 ms after the Esc, 20 ms after the last byte: still waiting
  f.decoder.Poll(f.term);
  EXPECT_FALSE(f.decoder.KeyAvailable());
  f.term.waiting = "A";
  f.decoder.Poll(f.term);
  ASSERT_TRUE(f.decoder.KeyAvailable());
  EXPECT_EQ(f.decoder.TakeKey(), 0);
  EXPECT_EQ(f.decoder.TakeKey(), 0x48);
  // INT64_MAX means that nothing is pending and no time limit applies.
  EXPECT_EQ(f.decoder.DeadlineMs(), INT64_MAX);
}

TEST(KeyDecoder, LoneEscIsDecidedOnlyAfterTheDelay) {
  Fixture f;
  f.term.waiting = "\x1b";
  f.decoder.Poll(f.term);
  // One millisecond short of the delay nothing may be decided; when the full delay has passed the
  // Esc must come out. The limit itself thus counts as passed.
  f.now += KeyDecoder::kEscapeDelayMs - 1;
  f.decoder.Poll(f.term);
  EXPECT_FALSE(f.decoder.KeyAvailable());
  f.now += 1;
  f.decoder.Poll(f.term);
  ASSERT_TRUE(f.decoder.KeyAvailable());
  EXPECT_EQ(f.decoder.TakeKey(), 0x1B);
  EXPECT_FALSE(f.decoder.KeyAvailable());
}

TEST(KeyDecoder, SplitUtf8LetterIsJoined) {
  Fixture f;
  f.term.waiting = "\xc3";
  f.decoder.Poll(f.term);
  // C3 alone could also be Alt+C from an 8-bit meta terminal, so the decoder has to wait for the
  // next byte. With BC it is U+00FC, ü, which is 0x81 in CP437.
  EXPECT_FALSE(f.decoder.KeyAvailable());
  f.now += 5;
  f.term.waiting = "\xbc";
  f.decoder.Poll(f.term);
  ASSERT_TRUE(f.decoder.KeyAvailable());
  EXPECT_EQ(f.decoder.TakeKey(), 0x81);
}

// AddTerminfoKey returns true only if it took the string into the table. The names count the
// function keys in twelves: kf13 is 12 + 1, Shift+F1, kf25 is 24 + 1, Ctrl+F1, and kf49 is 48 + 1,
// Alt+F1. The codes expected further down follow from this.
TEST(KeyDecoder, TerminfoStringsExtendTheTable) {
  Fixture f;
  // A terminal whose Shift+F1 (kf13) is a string no built-in form knows.
  EXPECT_TRUE(f.decoder.AddTerminfoKey("kf13", "\x1b[29;9x"));
  // xterm's own kf13 is understood already and must not be re-mapped.
  EXPECT_FALSE(f.decoder.AddTerminfoKey("kf13", "\x1b[1;2P"));
  // Linux console: kf13 is F13 = Shift+F3 there; the built-in meaning stays.
  EXPECT_FALSE(f.decoder.AddTerminfoKey("kf13", "\x1b[25~"));
  EXPECT_TRUE(f.decoder.AddTerminfoKey("kf25", "\x1b[3;5y"));   // Ctrl+F1
  EXPECT_TRUE(f.decoder.AddTerminfoKey("kf49", "\x1b|1"));     // Alt+F1
  EXPECT_TRUE(f.decoder.AddTerminfoKey("kdch1", "\x1b[3;3y"));  // Del
  EXPECT_TRUE(f.decoder.AddTerminfoKey("kf1", "\x9bOP"));       // 8-bit form
  EXPECT_FALSE(f.decoder.AddTerminfoKey("kbs", "\x7f"));
  EXPECT_FALSE(f.decoder.AddTerminfoKey("kf64", "\x1b[64~"));
  // The Linux console's back-tab is Esc + Tab, which would otherwise read as Esc, Tab.
  EXPECT_TRUE(f.decoder.AddTerminfoKey("kcbt", "\x1b\t"));
  // All strings are typed into the one decoder that holds the additions. Type lets the escape
  // delay pass after each, so no two of them can run together.
  EXPECT_EQ(Codes(f.Type("\x1b\t")), Codes({0, 0x0F}));
  EXPECT_EQ(Codes(f.Type("\x1b[29;9x")), Codes({0, 0x54}));
  EXPECT_EQ(Codes(f.Type("\x1b[3;5y")), Codes({0, 0x5E}));
  EXPECT_EQ(Codes(f.Type("\x1b|1")), Codes({0, 0x68}));
  EXPECT_EQ(Codes(f.Type("\x1b[3;3y")), Codes({0, 0x53}));
  EXPECT_EQ(Codes(f.Type("\x9bOP")), Codes({0, 0x3B}));
  // A prefix of an added string waits for the rest instead of delivering Alt+|.
  f.term.waiting = "\x1b|";
  f.decoder.Poll(f.term);
  EXPECT_FALSE(f.decoder.KeyAvailable());
  f.term.waiting = "1";
  f.decoder.Poll(f.term);
  EXPECT_EQ(f.decoder.TakeKey(), 0);
  EXPECT_EQ(f.decoder.TakeKey(), 0x68);
}

TEST(KeyDecoder, TerminfoNamesCoverAllFunctionKeys) {
  auto names = KeyDecoder::TerminfoKeyNames();
  // The order counts at the front, where kf1 is expected; the other names are only looked up
  // somewhere in the list.
  EXPECT_EQ(names.front(), "kf1");
  EXPECT_NE(std::find(names.begin(), names.end(), "kf63"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "kcuu1"), names.end());
}

TEST(KeyDecoder, KeysTypedFastStayInOrder) {
  Fixture f;
  // All six keys arrive in one read. Down and F1 take two codes each, so eight codes come out, in
  // the order typed.
  EXPECT_EQ(Codes(f.Type("a\x1b[Bb\x1bOPc\r")), Codes({'a', 0, 0x50, 'b', 0, 0x3B, 'c', 0x0D}));
}

TEST(KeyDecoder, ClearDropsPendingAndDecoded) {
  Fixture f;
  f.term.waiting = "ab\x1b[";
  f.decoder.Poll(f.term);
  EXPECT_TRUE(f.decoder.KeyAvailable());
  // a and b are decoded at once; Esc and "[" could still become a sequence and stay as two pending
  // bytes.
  EXPECT_EQ(f.decoder.PendingBytes(), 2u);
  f.decoder.Clear();
  EXPECT_FALSE(f.decoder.KeyAvailable());
  EXPECT_EQ(f.decoder.PendingBytes(), 0u);
  // The deadline has to go together with the pending bytes, or a caller would be woken for an Esc
  // that is no longer there.
  EXPECT_EQ(f.decoder.DeadlineMs(), INT64_MAX);
}

// A paste longer than the queue: the queue keeps what fits, drops the rest whole (never half
// of an extended key) and says so once; Esc still gets in after it.
TEST(KeyDecoder, TypedAheadKeysAreBounded) {
  // The limit counts codes and not keys, so an extended key uses up two.
  const size_t limit = KeyDecoder::kMaxQueuedCodes;
  struct Case {
    const char* what;
    std::string input;
    std::vector<uint8_t> tail;  // the last codes queued
    size_t queued;
    bool overflow;
  };
  // With limit - 1 letters queued one place is free: F1 needs two and is dropped whole, and the y
  // after it takes the place. With limit - 2 letters F1 fills the queue exactly and nothing
  // overflows. Esc may go one past the limit, hence limit + 1.
  const Case cases[] = {
      {"a 20 KB paste keeps the first keys", std::string(20000, 'x'), {'x'}, limit, true},
      {"an F1 that does not fit is dropped whole", std::string(limit - 1, 'x') + "\x1bOP" + "y",
       {'x', 'y'}, limit, true},
      {"F1 that just fits", std::string(limit - 2, 'x') + "\x1bOP", {'x', 0, 0x3B}, limit, false},
      {"Esc after an overflowing paste", std::string(20000, 'x') + "\x1b", {'x', 0x1B}, limit + 1, true},
  };
  for (const Case& c : cases) {
    Fixture f;
    std::vector<uint8_t> got = f.Type(c.input);
    EXPECT_EQ(got.size(), c.queued) << c.what;
    // The comparison below steps back from the end by the length of the tail, so the result must
    // be at least that long.
    ASSERT_GE(got.size(), c.tail.size()) << c.what;
    EXPECT_EQ(Codes(std::vector<uint8_t>(got.end() - static_cast<std::ptrdiff_t>(c.tail.size()), got.end())),
              Codes(c.tail))
        << c.what;
    EXPECT_EQ(f.decoder.TakeOverflow(), c.overflow) << c.what;
    // TakeOverflow clears the mark as it reads it, so the second call must give false.
    EXPECT_FALSE(f.decoder.TakeOverflow()) << c.what << ": told once";
  }
}

TEST(KeyDecoder, DropThroughEscapeTakesTheKeysUpToTheEsc) {
  struct Case {
    const char* what;
    std::string input;
    // This has to arrive apart from the first part: sent together, Esc and d would be read as
    // Alt+d.
    std::string later;  // typed after the Esc was decided
    bool found;
    std::vector<uint8_t> left;
  };
  const Case cases[] = {
      {"keys, Esc", "abc\x1b", "", true, {}},
      {"what follows the Esc stays", "ab\x1b", "d\x1b[B", true, {'d', 0, 0x50}},
      {"no Esc", "abc", "", false, {'a', 'b', 'c'}},
      {"extended keys before the Esc", "\x1bq\x1bOPa\x1b", "", true, {}},
      {"extended keys, no Esc", "\x1bq\x1bOPa", "", false, {0, 0x10, 0, 0x3B, 'a'}},
  };
  for (const Case& c : cases) {
    Fixture f;
    // Each part gets its own delay, so the Esc that ends the first is settled as a key before the
    // second is sent. An empty part only lets time pass.
    for (const std::string& part : {c.input, c.later}) {
      f.term.waiting = part;
      f.decoder.Poll(f.term);
      f.now += KeyDecoder::kEscapeDelayMs;
      f.decoder.Poll(f.term);
    }
    // Only a decoded Esc key counts. The 1B bytes that began Alt+Q or F1 went into those keys, so
    // without a real Esc the answer is false and the queue stays as it was.
    EXPECT_EQ(f.decoder.DropThroughEscape(), c.found) << c.what;
    std::vector<uint8_t> left;
    while (f.decoder.KeyAvailable()) left.push_back(f.decoder.TakeKey());
    EXPECT_EQ(Codes(left), Codes(c.left)) << c.what;
  }
}

}  // namespace
