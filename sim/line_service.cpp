#include "sim/line_service.h"

#include <algorithm>
#include <chrono>
#include <climits>

#include "sim/timing.h"

namespace sim {

namespace {

int64_t MonotonicUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

LineService::LineService(Line& line) : line_(line), t0Us_(MonotonicUs()) {}

int64_t LineService::Now() const { return MonotonicUs() - t0Us_; }

void LineService::Take() {
  for (const auto& b : produced_) outbound_.push_back(b);
  produced_.clear();
  std::stable_sort(outbound_.begin(), outbound_.end(),
                   [](const platform::LineByte& a, const platform::LineByte& b) { return a.atUs < b.atUs; });
}

void LineService::HearTool(const uint8_t* bytes, size_t n, int64_t arrivedUs, const platform::SerialLine& line) {
  int64_t charUs = CharTimeUs(line.baud);
  std::lock_guard<std::mutex> lock(mutex_);
  for (size_t i = 0; i < n; ++i) {
    // The line takes the byte now with the time it is through, and its answer is timed from
    // there; sleeping until then first would only add a wake-up.
    inboundFreeUs_ = std::max(arrivedUs, inboundFreeUs_) + charUs;
    line_.Receive(bytes[i], line, inboundFreeUs_, produced_);
  }
  Take();
}

void LineService::SendDue(const std::function<void(uint8_t)>& deliver, const platform::SerialLine& line) {
  int64_t t = Now();
  bool delivered = false;
  while (!outbound_.empty() && outbound_.front().atUs <= t) {
    deliver(outbound_.front().byte);
    outbound_.pop_front();
    delivered = true;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  // The tool has the bytes only now; a thread that woke late kept the line busy for it until
  // then, and the drives' pause before a message counts from here.
  if (delivered) line_.DeliveredAt(Now());
  // The drives act on their own only after the bytes due have gone out: a thread that woke
  // late would otherwise start a message on the quiet it had planned, while the tool has just
  // received the end of a reply and sends its next command into the message.
  if (line_.NextEventUs() <= t) line_.Advance(t, line, produced_);
  Take();
}

int64_t LineService::NextWakeUs() {
  int64_t next = INT64_MAX;
  if (!outbound_.empty()) next = outbound_.front().atUs;
  std::lock_guard<std::mutex> lock(mutex_);
  return std::min(next, line_.NextEventUs());
}

void LineService::WithLine(const std::function<void(Line&)>& fn) {
  std::lock_guard<std::mutex> lock(mutex_);
  fn(line_);
}

void LineService::AtNow(const platform::SerialLine& line, const std::function<void(Line&)>& fn) {
  std::lock_guard<std::mutex> lock(mutex_);
  line_.Advance(Now(), line, produced_);
  fn(line_);
  Take();
}

}  // namespace sim
