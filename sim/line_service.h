// A simulated line served in real time: the part every server of a sim::Line shares, whatever
// carries the bytes to the tool (a pseudo-terminal, a device inside the process). It keeps the
// serving clock, paces the tool's bytes into the line at the character time of the rate the tool
// set, holds the drives' bytes until the time they complete on the wire, and lets the drives act
// on their own (messages of a running program) at the times the line names.
//
// The serving thread calls HearTool, SendDue and NextWakeUs; other threads change the drives
// through WithLine, which locks the line against the serving thread.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/backend.h"
#include "platform/line_peer.h"
#include "sim/line.h"

namespace sim {

class LineService {
 public:
  // The clock starts now, at 0 microseconds, the line's own time.
  explicit LineService(Line& line);
  LineService(const LineService&) = delete;
  LineService& operator=(const LineService&) = delete;

  // Microseconds since the start, from the monotonic clock. Callable from any thread.
  int64_t Now() const;

  // The tool's bytes, handed over at arrivedUs with the line format it had set. Each still has
  // to cross the wire at that rate after the one before it: the drives hear it one character
  // time later, and their answers are timed from there.
  void HearTool(const uint8_t* bytes, size_t n, int64_t arrivedUs, const platform::SerialLine& line);
  // Hands the drives' bytes due by now to deliver, in order; then the drives act on what is due
  // by now. line: the format the tool's end has at present.
  void SendDue(const std::function<void(uint8_t)>& deliver, const platform::SerialLine& line);
  // When the next byte is due to the tool or the line has its next event (INT64_MAX: never).
  int64_t NextWakeUs();
  // Drops the drives' bytes still on their way (the tool's end was closed).
  void DropOutbound() { outbound_.clear(); }

  // Runs fn with the line locked (for changing drive state from another thread). A change may
  // bring an event forward: the server wakes its thread afterwards.
  void WithLine(const std::function<void(Line&)>& fn);
  // The same from the serving thread, with the drives brought up to now first, so that a
  // change takes effect from this moment; what the drives send in answer is queued.
  void AtNow(const platform::SerialLine& line, const std::function<void(Line&)>& fn);

 private:
  // The bytes the line produced join the outbound queue in arrival order.
  void Take();

  Line& line_;
  std::mutex mutex_;  // the line: the serving thread against WithLine
  const int64_t t0Us_;
  // Used by the serving thread only.
  std::deque<platform::LineByte> outbound_;  // the drives' bytes, by arrival time
  std::vector<platform::LineByte> produced_;
  int64_t inboundFreeUs_ = 0;  // when the tool's last byte is through the wire
};

}  // namespace sim
