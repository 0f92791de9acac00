// The two COM ports of a system's real backend, each a line port (line_port.h) over its device:
// the serial operations, what the ports are called, the trace both write to, and the devices lost
// during the run. The terminal backend and the console backend differ only in how they wait, so
// each derives from this and brings its own SerialWait.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/line_port.h"
#include "platform/line_trace.h"
#include "platform/system_backend.h"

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
  std::string SerialDevice(int port) override;

 protected:
  using Port = LinePort;
  // com1 and com2: the devices behind COM1 and COM2 as the user named them.
  LinePortsBackend(std::string com1, std::string com2);
  // Closes the ports, then the trace. The derived backend has given its screen back by then.
  ~LinePortsBackend() override;

  // Null for a port other than 0 and 1.
  Port* PortAt(int port);
  // Notes a port's device as lost once per loss, for the notice after the end.
  void NoteLost(int port);

  LineTrace trace_;  // before the ports: it outlives them
  Port ports_[2];

 private:
  std::string labels_[2];
  std::vector<LostDevice> lost_;
};

}  // namespace platform
