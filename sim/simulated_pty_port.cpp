/*
 * Serves a simulated line through a PTY server: Start hands the server the line, and Name gives
 * its device path. The port keeps only a reference, so the line must outlive it.
 */
#include "sim/pty_server.h"
#include "sim/simulated_port.h"

namespace sim {

struct SimulatedPort::Impl {
  explicit Impl(Line& l) : line(l) {}
  Line& line;
  PtyServer server;
};

SimulatedPort::SimulatedPort(Line& line) : impl_(std::make_unique<Impl>(line)) {}

SimulatedPort::~SimulatedPort() = default;

bool SimulatedPort::Start(std::string& error) { return impl_->server.Start(impl_->line, "", error); }

std::string SimulatedPort::Name() const { return impl_->server.DevicePath(); }

std::unique_ptr<platform::LineDevice> SimulatedPort::TakeDevice() { return nullptr; }

void SimulatedPort::Stop() { impl_->server.Stop(); }

}  // namespace sim
