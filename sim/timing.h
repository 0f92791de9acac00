// Wire timing of the simulated drive.
#pragma once
#include <cstdint>

namespace sim {

// A character on the wire: start bit, 8 data bits, two stop bits (the tool's 8N2 line format).
constexpr int kBitsPerChar = 11;

// The drive firmware takes about a millisecond to parse a command before the first byte of its
// closing reply leaves.
constexpr int64_t kReplyLatencyUs = 1000;

// A drive puts a message of its own on the half-duplex line only when the host is not talking:
// no command of the host coming in, and nothing on the line in either direction (the host's
// bytes, any drive's echoes and replies) for kQuietLineUs. The tool sends its queries back to
// back, the next command's "#" within a character time or two of the reply's closing CR, and
// before each pass of queries listens 20 ms for a message. 5 ms is well clear of the first.
// The drive begins a message only early in such a pause, within kMessageSlotUs of it
// becoming quiet, so that its first character is in (1.1 ms later at 9600 baud, 9.2 ms at 1200)
// before the listen gives up and the host talks again: a message that falls due later in the
// pause would meet the host's next command, so it waits for the next pause. A host silent for
// kIdleLineUs, more than twice its listen, is not polling: then a message goes out when due.
constexpr int64_t kQuietLineUs = 5000;
constexpr int64_t kMessageSlotUs = 3000;
constexpr int64_t kIdleLineUs = 50000;

// Whether a drive may begin a message at nowUs on a line whose last byte was complete at
// busyUntilUs.
constexpr bool MessageMayStart(int64_t busyUntilUs, int64_t nowUs) {
  int64_t quietUs = nowUs - busyUntilUs;
  return (quietUs >= kQuietLineUs && quietUs <= kQuietLineUs + kMessageSlotUs) || quietUs >= kIdleLineUs;
}
// The first moment from fromUs on at which it may, while the line stays quiet.
constexpr int64_t MessageStartUs(int64_t busyUntilUs, int64_t fromUs) {
  if (fromUs <= busyUntilUs + kQuietLineUs) return busyUntilUs + kQuietLineUs;
  if (MessageMayStart(busyUntilUs, fromUs)) return fromUs;
  return busyUntilUs + kIdleLineUs;
}

// Each line of a stored program costs the drive's interpreter this long, so that a program that
// loops without waiting still lets time pass.
constexpr int64_t kProgramLineUs = 1000;

// Time one character occupies the line at `baud`, rounded to whole microseconds.
constexpr int64_t CharTimeUs(unsigned baud) {
  if (baud == 0) return 0;
  return (kBitsPerChar * 1000000LL + baud / 2) / baud;
}

}  // namespace sim
