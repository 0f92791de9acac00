/*
 * Directs the serial calls to the port they number and keeps what the ports share: the trace, the
 * labels and the list of lost devices. Calls with a port number go through PortAt, so a number out
 * of range touches no port. Reads and writes finish with NoteLost, since either may be where a
 * loss first shows. The ports hold a plain pointer to the trace, which must therefore outlive
 * them.
 */
#include "platform/line_ports.h"

namespace platform {

LinePortsBackend::LinePortsBackend(std::string com1, std::string com2) {
  ports_[0].SetTarget(0, std::move(com1));
  ports_[1].SetTarget(1, std::move(com2));
}

LinePortsBackend::~LinePortsBackend() {
  for (Port& p : ports_) p.Close();
  trace_.Close();
}

LinePortsBackend::Port* LinePortsBackend::PortAt(int port) {
  return port >= 0 && port < kSerialPorts ? &ports_[port] : nullptr;
}

const LinePortsBackend::Port* LinePortsBackend::PortAt(int port) const {
  return port >= 0 && port < kSerialPorts ? &ports_[port] : nullptr;
}

void LinePortsBackend::SetLocalEcho(bool on) {
  for (Port& p : ports_) p.SetLocalEcho(on);
}

void LinePortsBackend::SetSerialDeviceLabel(int port, std::string label) {
  if (PortAt(port)) labels_[port] = std::move(label);
}

void LinePortsBackend::UseDevice(int port, std::unique_ptr<LineDevice> device) {
  // Spec() is a reference into the port itself; the by-value parameter copies it before the port
  // overwrites its own string.
  if (Port* p = PortAt(port)) p->UseDevice(port, p->Spec(), std::move(device));
}

bool LinePortsBackend::StartTrace(const std::string& path, std::string& error) {
  if (!trace_.Open(path, error)) return false;
  // A trace that stopped during Open is handed out too: it is inactive, and its calls then return
  // early.
  for (Port& p : ports_) p.SetTrace(&trace_);
  return true;
}

bool LinePortsBackend::SerialLost(int port) const {
  const Port* p = PortAt(port);
  return p && p->Lost();
}

void LinePortsBackend::NoteLost(int port) {
  Port* p = PortAt(port);
  if (!p || !p->TakeLostReport()) return;
  lost_.push_back({port, p->Spec()});
}

bool LinePortsBackend::SerialOpen(int port, const SerialLine& line, LineFailure& failure) {
  Port* p = PortAt(port);
  if (!p) {
    failure = {LineError::kNoSuchPort, {}, {}};
    return false;
  }
  if (p->Spec().empty()) {
    failure = {LineError::kNoDevice, {}, {}};
    return false;
  }
  if (p->Open(line, failure)) return true;
  // The device name is filled in here for failures of the port's Open; the two earlier returns
  // leave it empty.
  failure.device = p->Spec();
  return false;
}

bool LinePortsBackend::SerialIsOpen(int port) {
  Port* p = PortAt(port);
  return p && p->IsOpen();
}

void LinePortsBackend::SerialClose(int port) {
  if (Port* p = PortAt(port)) p->Close();
}

void LinePortsBackend::SerialConfigure(int port, const SerialLine& line) {
  if (Port* p = PortAt(port)) p->Configure(line);
}

void LinePortsBackend::SerialWrite(int port, uint8_t byte) {
  Port* p = PortAt(port);
  if (!p) return;
  p->Write(byte);
  NoteLost(port);
}

size_t LinePortsBackend::SerialRead(int port, uint8_t* buf, size_t max) {
  Port* p = PortAt(port);
  if (!p) return 0;
  size_t n = p->Read(buf, max);
  NoteLost(port);
  return n;
}

std::string LinePortsBackend::SerialDevice(int port) {
  const Port* p = PortAt(port);
  // Must come before labels_ is indexed with the number.
  if (!p) return {};
  const std::string& label = labels_[port];
  return label.empty() ? p->Spec() : label;
}

}  // namespace platform
