// Wire timing of the simulated drive.
#pragma once
#include <cstdint>

namespace sim {

// A character on the wire: start bit, 8 data bits, two stop bits (the tool's 8N2 line format).
constexpr int kBitsPerChar = 11;

// The drive firmware takes about a millisecond to parse a command before the first byte of its
// closing reply leaves.
constexpr int64_t kReplyLatencyUs = 1000;

// Each line of a stored program costs the drive's interpreter this long, so that a program that
// loops without waiting still lets time pass.
constexpr int64_t kProgramLineUs = 1000;

// Time one character occupies the line at `baud`, rounded to whole microseconds.
constexpr int64_t CharTimeUs(unsigned baud) {
  if (baud == 0) return 0;
  return (kBitsPerChar * 1000000LL + baud / 2) / baud;
}

}  // namespace sim
