// One COM port of the real backend: the device behind it (a tty, a COM port, a serial server in
// the network), the local-echo filter and the line trace. The backend's waits and reads go
// through here, so that a wait only ends for bytes the transaction will really see (not for a
// telnet command or an adapter's copy of our own byte). The same on every system: the device
// puts its input into the backend's wait set, whatever the system waits on.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/byte_queue.h"
#include "platform/line_device.h"
#include "platform/line_trace.h"
#include "platform/local_echo.h"
#include "platform/wait_set.h"

namespace platform {

class LinePort {
 public:
  // spec: a tty path or COM port name, or tcp:HOST:PORT / rfc2217:HOST:PORT.
  void SetTarget(int index, std::string spec);
  // The given device behind the port in place of the one its name asks for (closed first).
  void UseDevice(int index, std::string spec, std::unique_ptr<LineDevice> device);
  const std::string& Spec() const { return spec_; }
  void SetLocalEcho(bool on) { localEcho_ = on; }
  void SetTrace(LineTrace* trace) { trace_ = trace; }

  bool Open(const SerialLine& line, LineFailure& failure);
  bool IsOpen() const { return device_ && device_->IsOpen(); }
  void Close();
  void Configure(const SerialLine& line);
  void Write(uint8_t byte);
  size_t Read(uint8_t* buf, size_t max);
  // Bytes waiting that a Read returns at once.
  bool Ready();
  // Puts the device's input into set; kNone when there is nothing to wait on (not open, lost).
  WaitSet::Entry AddTo(WaitSet& set) const { return device_ ? device_->AddTo(set) : WaitSet::kNone; }
  // After a wait that fired on the port's entry (events as the set reported them; 0 for a look
  // without a wait): takes what arrived; true when there are bytes for Read.
  bool TakeEvents(unsigned events);
  // As much is waiting as a tty's input queue would hold: the rest stays in the device.
  bool Full() const { return pending_.Full(); }
  static constexpr size_t kPendingLimit = 4096;
  bool Lost() const { return device_ && device_->Lost(); }
  bool TakeLostReport() { return device_ && device_->TakeLostReport(); }
  const SerialLine& Applied() const { return device_ ? device_->Applied() : noLine_; }

 private:
  size_t DeviceRead(uint8_t* buf, size_t max);
  // Trace and local echo on bytes just received; returns how many are left for the tool.
  size_t Arrived(uint8_t* buf, size_t n);
  bool DeviceBuffered() const { return device_ && device_->Buffered(); }

  int index_ = 0;
  std::string spec_;
  std::unique_ptr<LineDevice> device_;  // null: the name is no device (why: badSpec_)
  LineFailure badSpec_;
  SerialLine noLine_;
  bool localEcho_ = false;
  LocalEcho echo_;
  LineTrace* trace_ = nullptr;
  ByteQueue<kPendingLimit> pending_;  // received, filtered, not yet read
};

}  // namespace platform
