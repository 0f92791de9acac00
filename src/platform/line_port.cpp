/*
 * Moves bytes between one serial device and the tool. Whatever the device delivers passes once
 * through Arrived, which traces it and then strips echo copies; from there it goes into the
 * reader's buffer or into pending_. Read empties pending_ before it asks the device, which keeps
 * the bytes in order. Opening and closing both reset the queue and the echo state, so nothing
 * carries over into the next session.
 */
#include "platform/line_port.h"

#include <algorithm>
#include <cstring>

#include "platform/term_clock.h"

namespace platform {

void LinePort::SetTarget(int index, std::string spec) {
  index_ = index;
  spec_ = std::move(spec);
  badSpec_ = LineFailure{};
  device_ = MakeLineDevice(spec_, badSpec_);
}

void LinePort::UseDevice(int index, std::string spec, std::unique_ptr<LineDevice> device) {
  Close();
  index_ = index;
  spec_ = std::move(spec);
  badSpec_ = LineFailure{device ? LineError::kNone : LineError::kNoDevice, {}, {}};
  device_ = std::move(device);
}

bool LinePort::Open(const SerialLine& line, LineFailure& failure) {
  pending_.Clear();
  echo_ = LocalEcho{};
  if (!device_) {
    failure = badSpec_;
    return false;
  }
  return device_->Open(line, failure);
}

void LinePort::Close() {
  if (device_) device_->Close();
  pending_.Clear();
  echo_ = LocalEcho{};
}

void LinePort::Configure(const SerialLine& line) {
  if (device_) device_->Configure(line);
}

void LinePort::Write(uint8_t byte) {
  if (!IsOpen()) return;
  device_->Write(byte);
  if (device_->Lost()) return;  // the byte went nowhere
  int64_t now = MonotonicNowMs();
  if (localEcho_) NoteSent(echo_, byte, now);
  if (trace_) trace_->Sent(index_, &byte, 1, now, LocalTimeOfDayMs());
}

size_t LinePort::DeviceRead(uint8_t* buf, size_t max) {
  return device_ ? device_->Read(buf, max) : 0;
}

size_t LinePort::Arrived(uint8_t* buf, size_t n) {
  if (n == 0) return 0;
  int64_t now = MonotonicNowMs();
  // The trace shows the line as it is, the adapter's copies included.
  if (trace_) trace_->Received(index_, buf, n, now, LocalTimeOfDayMs());
  if (localEcho_) n = DropLocalCopies(echo_, buf, n, now);
  return n;
}

size_t LinePort::Read(uint8_t* buf, size_t max) {
  size_t n = pending_.Take(buf, max);
  // Further bytes straight from the device; what the filter drops makes room for more.
  while (n < max) {
    size_t got = DeviceRead(buf + n, max - n);
    if (got == 0) break;
    n += Arrived(buf + n, got);
  }
  return n;
}

bool LinePort::Ready() {
  // One chunk may be filtered away completely, so this repeats until a byte survives or the device
  // has none.
  while (pending_.Empty() && DeviceBuffered()) {
    uint8_t buf[512];
    size_t got = DeviceRead(buf, sizeof buf);
    if (got == 0) break;
    got = Arrived(buf, got);
    pending_.Put(buf, got);
  }
  return !pending_.Empty();
}

bool LinePort::TakeEvents(unsigned events) {
  bool readable = device_ && device_->TakeEvents(events);
  // Without a readable event there may still be bytes queued here or buffered in the device.
  if (!readable) return Ready();
  uint8_t buf[512];
  // Never more than the queue takes: the rest stays in the device.
  while (!Full()) {
    size_t want = std::min(sizeof buf, pending_.Room());
    size_t got = DeviceRead(buf, want);
    if (got == 0) break;
    pending_.Put(buf, Arrived(buf, got));
    if (got < want) break;
  }
  return !pending_.Empty();
}

}  // namespace platform
