// The COM ports of a system's real backend, each a line port (line_port.h) over its device: the
// serial operations, what the ports are called, the trace they write to, the devices lost during
// the run, and the one wait of the backend (line_wait.cpp) over a wait set (wait_set.h). The
// terminal backend and the console backend derive from this and bring only their screen and
// keyboard, which the wait asks for through the hooks below.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/line_port.h"
#include "platform/line_trace.h"
#include "platform/system_backend.h"
#include "platform/wait_set.h"

namespace platform {

class LinePortsBackend : public SystemBackend {
 public:
  void SetLocalEcho(bool on) override;
  void SetSerialDeviceLabel(int port, std::string label) override;
  void UseDevice(int port, std::unique_ptr<LineDevice> device) override;
  bool StartTrace(const std::string& path, std::string& error) override;
  bool SerialLost(int port) const override;
  const std::vector<LostDevice>& LostDevices() const override { return lost_; }
  TraceFailure TraceFailed() const override { return trace_.Failed() ? trace_.Failure() : TraceFailure{}; }

  bool SerialOpen(int port, const SerialLine& line, LineFailure& failure) override;
  bool SerialIsOpen(int port) override;
  void SerialClose(int port) override;
  void SerialConfigure(int port, const SerialLine& line) override;
  void SerialWrite(int port, uint8_t byte) override;
  size_t SerialRead(int port, uint8_t* buf, size_t max) override;
  // Blocks on the port's input, the keyboard's and the ending signals, never polling.
  bool SerialWait(int port, int64_t deadlineMs) override { return Wait(deadlineMs, false, port); }
  std::string SerialDevice(int port) override;

 protected:
  using Port = LinePort;
  // com1 and com2: the devices behind COM1 and COM2 as the user named them.
  LinePortsBackend(std::string com1, std::string com2);
  // Closes the ports, then the trace. The derived backend has given its screen back by then.
  ~LinePortsBackend() override;

  // Null for a port other than 0 to kSerialPorts - 1.
  Port* PortAt(int port);
  const Port* PortAt(int port) const;
  // Notes a port's device as lost once per loss, for the notice after the end.
  void NoteLost(int port);

  // The one wait: until the monotonic deadline, a key (forKey) or bytes on serialPort (>= 0).
  // True when what was waited for is there. Signals, a hang-up or a closed console end it with
  // Terminated (thrown by the hooks).
  bool Wait(int64_t deadlineMs, bool forKey, int serialPort = -1);

  // What the wait asks of the system's screen and keyboard, in this order on every pass.
  enum class KeyStep { kWait, kKeyThere, kLookAgain };
  // Before the wait: the ending signals and size changes (throws Terminated), the screen brought
  // up to date, what the keyboard sent taken. kKeyThere ends the wait (forKey only), kLookAgain
  // starts the pass anew.
  virtual KeyStep BeforeWait(bool forKey) = 0;
  // When the keyboard is to be looked at again though nothing came (a lone Esc's delay, the
  // window's size); WaitSet::kNoDeadline when never.
  virtual int64_t KeysDueMs(bool forKey) = 0;
  // Puts the ending signals' wake-up and the keyboard's input into set, in the order they are
  // to be seen first; the keyboard's entry (kNone when it is not waited on).
  virtual WaitSet::Entry AddKeys(WaitSet& set, bool forKey) = 0;
  // After the ports: what the wait reported on the keyboard's entry (a hung-up terminal ends
  // the program).
  virtual void KeysFired(unsigned events) { (void)events; }
  // The deadline has passed: true when a key is there (forKey), after a last look at the
  // keyboard. fired: the last wait ended on an input.
  virtual bool KeyAtDeadline(bool forKey, bool fired) = 0;
  // The ports nobody waits on are read as their bytes arrive: true where the system's waits
  // need it, else only while the trace records their time of arrival.
  virtual bool WatchesIdlePorts() const { return trace_.Active(); }

  LineTrace trace_;  // before the ports: it outlives them
  std::array<Port, kSerialPorts> ports_;

 private:
  std::array<std::string, kSerialPorts> labels_;
  std::vector<LostDevice> lost_;
};

}  // namespace platform
