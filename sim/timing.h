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
// bytes, any drive's echoes and replies) for this long. The tool sends its queries back to
// back, the next command's "#" within a character time or two of the reply's closing CR, and
// before each pass of queries listens 20 ms for a message. 5 ms is well clear of the first,
// and a message started then has its first character in (1.1 ms later at 9600 baud, 9.2 ms at
// 1200) long before the listen gives up.
constexpr int64_t kQuietLineUs = 5000;

// Each line of a stored program costs the drive's interpreter this long, so that a program that
// loops without waiting still lets time pass.
constexpr int64_t kProgramLineUs = 1000;

// Time one character occupies the line at `baud`, rounded to whole microseconds.
constexpr int64_t CharTimeUs(unsigned baud) {
  if (baud == 0) return 0;
  return (kBitsPerChar * 1000000LL + baud / 2) / baud;
}

}  // namespace sim
