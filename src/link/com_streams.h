// The state of the serial streams ComIn / ComOut (com_port.h): the port and line format they
// are bound to, which of them are open, the device they hold, and the receive ring.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/backend.h"
#include "platform/line_error.h"

namespace drivelink {

struct ComStreams {
  static constexpr size_t kRingSize = 4096;
  uint16_t base = 0x3F8;
  platform::SerialLine line;
  bool inOpen = false;
  bool outOpen = false;
  int devicePort = -1;                // platform port the streams hold open, -1 none
  bool reported[2] = {false, false};  // open failure already shown for this device
  platform::LineFailure openFailure;  // why the last open failed, kNone after one that worked
  std::array<uint8_t, kRingSize> ring{};
  size_t head = 0;   // next free slot
  size_t tail = 0;   // next byte to take
  size_t count = 0;  // bytes waiting; the ring is full at kRingSize
  uint64_t dropped = 0;
};

}  // namespace drivelink
