#include "sim/inprocess_line.h"
#include "sim/simulated_port.h"

namespace sim {

// The line outlives the backend, which ends the serving thread when it closes the device.
struct SimulatedPort::Impl {
  explicit Impl(Line& l) : line(l) {}
  Line& line;
  std::unique_ptr<platform::LineDevice> device;
};

SimulatedPort::SimulatedPort(Line& line) : impl_(std::make_unique<Impl>(line)) {}

SimulatedPort::~SimulatedPort() = default;

bool SimulatedPort::Start(std::string&) {
  impl_->device = std::make_unique<InProcessLine>(impl_->line);
  return true;
}

std::string SimulatedPort::Name() const { return "Simulation"; }

std::unique_ptr<platform::LineDevice> SimulatedPort::TakeDevice() { return std::move(impl_->device); }

void SimulatedPort::Stop() {}

}  // namespace sim
