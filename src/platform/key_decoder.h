// Terminal input bytes to the key codes of the PC keyboard: a character, or 00h followed by the
// scan code of an extended key. Knows the sequences of xterm, tmux, VTE, rxvt and the Linux
// console; the terminal's own terminfo strings can be added. Independent of curses.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Where the decoder's bytes come from: the terminal in the program, a string in tests.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Copies up to max bytes that have already arrived, without waiting; returns how many.
  virtual size_t ReadAvailable(uint8_t* buf, size_t max) = 0;
};

// Scan code of Alt + a letter or digit (the PC keyboard's key position), 0 when it has none.
uint8_t AltScanCode(uint8_t ch);

class KeyDecoder {
 public:
  // A lone Esc counts as the Esc key when nothing follows it within this time. Terminals send a
  // whole sequence in one write, so 25 ms is plenty even over ssh, and far below ncurses' 1 s.
  static constexpr int64_t kEscapeDelayMs = 25;
  // A sequence longer than this without its final byte is garbage, not a key.
  static constexpr size_t kMaxSequence = 32;

  explicit KeyDecoder(std::function<int64_t()> clockMs);

  // A terminal's own string for a terminfo key capability ("kf13", "kcuu1", ...). Kept only when
  // the built-in decoding does not already understand the string; returns whether it was added.
  bool AddTerminfoKey(std::string_view capName, std::string_view bytes);
  // The capability names AddTerminfoKey understands (kf1..kf63 and the cursor block).
  static std::vector<std::string> TerminfoKeyNames();

  // Takes what the source has, decodes complete keys, decides a pending lone Esc whose time is up.
  void Poll(ByteSource& source);
  // The same for bytes at hand.
  void Feed(const uint8_t* bytes, size_t n);

  // Keys typed ahead wait in a queue of this many codes (an extended key takes two), as in the
  // PC's keyboard buffer: what does not fit is dropped (TakeOverflow tells, for the bell), so a
  // paste of many kilobytes is not typed for an hour. Esc still finds room in a small reserve
  // above it: the key that ends what the keys before it started.
  static constexpr size_t kMaxQueuedCodes = 256;
  static constexpr size_t kEscReserve = 16;

  bool KeyAvailable() const { return !keys_.empty(); }
  // The next code; 0 when none is available (callers test KeyAvailable first).
  uint8_t TakeKey();
  // Monotonic time at which a partial sequence will be decided; INT64_MAX when nothing is pending.
  int64_t DeadlineMs() const;
  // Bytes received but not yet decided (a partial sequence).
  size_t PendingBytes() const { return pending_.size(); }

  // True once after keys were dropped because the queue was full.
  bool TakeOverflow();
  // When the key Esc waits in the queue, drops it and every key before it and returns true.
  // A 1Bh that is the scan code of an extended key is no Esc; call it between keys (not after
  // taking the 00h of an extended key).
  bool DropThroughEscape();

  // Drops decoded keys and partial input (the added terminfo strings stay).
  void Clear();

 private:
  struct Extra {
    std::string bytes;
    std::vector<uint8_t> codes;
  };
  void Decode(bool timedOut);
  void Queue(const uint8_t* codes, size_t count);

  std::function<int64_t()> clock_;
  std::vector<Extra> extras_;
  std::string pending_;
  int64_t lastArrivalMs_ = 0;
  std::deque<uint8_t> keys_;
  bool overflow_ = false;
};

}  // namespace platform
