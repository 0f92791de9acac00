#include "sim/inprocess_line.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <exception>
#include <string>

#include "platform/service_thread.h"

namespace sim {

namespace {

constexpr int64_t kLongestWaitUs = 3600LL * 1000000;

}  // namespace

InProcessLine::InProcessLine(Line& line) : service_(line) {}

InProcessLine::~InProcessLine() { Close(); }

bool InProcessLine::Open(const platform::SerialLine& line, platform::LineFailure& failure) {
  Close();
  if (!ready_.Ok()) {
    failure = {platform::LineError::kCannotOpen, "no wake-up signal for the simulated line", {}};
    return false;
  }
  applied_ = line;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    line_ = line;
    stop_ = false;
    kicked_ = false;
    inbound_.clear();
    received_.Clear();
    ready_.Clear();
  }
  service_.DropOutbound();  // the thread is not running: nobody else touches it
  try {
    thread_ = platform::StartServiceThread([this] { Serve(); });
  } catch (const std::exception& e) {
    failure = {platform::LineError::kCannotOpen, e.what(), {}};
    return false;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  open_ = true;
  return true;
}

void InProcessLine::Close() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    open_ = false;
  }
  wake_.notify_one();
  thread_.join();
  std::lock_guard<std::mutex> lock(mutex_);
  inbound_.clear();
  received_.Clear();
  ready_.Clear();
}

bool InProcessLine::IsOpen() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return open_;
}

void InProcessLine::Configure(const platform::SerialLine& line) {
  applied_ = line;
  std::lock_guard<std::mutex> lock(mutex_);
  line_ = line;
}

void InProcessLine::Write(uint8_t byte) {
  int64_t now = service_.Now();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!open_) return;
    inbound_.push_back({byte, now, line_});
  }
  wake_.notify_one();
}

size_t InProcessLine::Read(uint8_t* buf, size_t max) {
  std::lock_guard<std::mutex> lock(mutex_);
  size_t n = received_.Take(buf, max);
  if (received_.Empty()) ready_.Clear();
  return n;
}

bool InProcessLine::Buffered() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return !received_.Empty();
}

platform::WaitSet::Entry InProcessLine::AddTo(platform::WaitSet& set) const {
  return IsOpen() ? ready_.AddTo(set) : platform::WaitSet::kNone;
}

bool InProcessLine::TakeEvents(unsigned) { return Buffered(); }

void InProcessLine::WithLine(const std::function<void(Line&)>& fn) {
  service_.WithLine(fn);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    kicked_ = true;
  }
  wake_.notify_one();
}

uint64_t InProcessLine::Wakeups() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return wakeups_;
}

void InProcessLine::Serve() {
  std::vector<Sent> heard;
  std::vector<uint8_t> due;
  for (;;) {
    platform::SerialLine line;
    bool stopping;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++wakeups_;
      kicked_ = false;
      stopping = stop_;
      heard.swap(inbound_);
      line = line_;
    }
    // The drives listen before they talk: what the tool has written by now is heard before
    // they act on their own, so that a message does not start into a command already begun.
    // A byte written before the close has left, as a UART sends what it was given: the line
    // hears it.
    for (const Sent& s : heard) service_.HearTool(&s.byte, 1, s.atUs, s.line);
    heard.clear();
    if (stopping) return;
    service_.SendDue([&](uint8_t b) { due.push_back(b); }, line);
    if (!due.empty()) {
      std::lock_guard<std::mutex> lock(mutex_);
      received_.Put(due.data(), due.size());  // beyond the UART's buffer the bytes are lost
      ready_.Set();
      due.clear();
    }
    int64_t nextUs = service_.NextWakeUs();
    std::unique_lock<std::mutex> lock(mutex_);
    auto woken = [this] { return stop_ || kicked_ || !inbound_.empty(); };
    if (nextUs == INT64_MAX) {
      wake_.wait(lock, woken);
    } else {
      // An event hours away is looked at again after one: no time point overflows.
      int64_t waitUs = std::min<int64_t>(nextUs - service_.Now(), kLongestWaitUs);
      wake_.wait_until(lock, std::chrono::steady_clock::now() + std::chrono::microseconds(waitUs), woken);
    }
  }
}

}  // namespace sim
