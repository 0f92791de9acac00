// What sits at the far end of a virtual serial line: the simulated drives in virtual time.
#pragma once
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/backend.h"

namespace platform {

// A byte that the far end sends, and the virtual time (microseconds) at which its last bit
// has arrived at the tool.
struct LineByte {
  int64_t atUs;
  uint8_t byte;
};

class LinePeer {
 public:
  virtual ~LinePeer() = default;
  // The tool's byte has fully arrived at time nowUs with the line programmed as `line`.
  // Whatever the far end sends in response is appended to out, in time order.
  virtual void Receive(uint8_t byte, const SerialLine& line, int64_t nowUs, std::vector<LineByte>& out) = 0;
  // Time passes to nowUs: output the far end produces on its own (motion, program messages).
  virtual void Advance(int64_t nowUs, const SerialLine& line, std::vector<LineByte>& out) = 0;
  // The earliest time at which Advance would produce output or change state; max() for never.
  virtual int64_t NextEventUs() const { return std::numeric_limits<int64_t>::max(); }
};

}  // namespace platform
