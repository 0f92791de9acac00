/*
 * Keeps the one machine that calls go through: Install points all four concerns at one backend,
 * dropping earlier overrides, so single concerns are installed after it.
 */
#include "platform/backend.h"

#include <stdexcept>

namespace platform {
namespace {
Machine gMachine;
}
void Install(Backend* backend) {
  gMachine.backend_ = backend;
  gMachine.clock_ = backend;
  gMachine.keys_ = backend;
  gMachine.display_ = backend;
  gMachine.lines_ = backend;
}
// Null hands the concern back to the backend.
void InstallClock(Clock* clock) { gMachine.clock_ = clock ? clock : gMachine.backend_; }
void InstallKeys(Keys* keys) { gMachine.keys_ = keys ? keys : gMachine.backend_; }
void InstallDisplay(Display* display) { gMachine.display_ = display ? display : gMachine.backend_; }
void InstallLines(Lines* lines) { gMachine.lines_ = lines ? lines : gMachine.backend_; }
Machine& Current() {
  // Concerns installed without a backend are not enough.
  if (!gMachine.backend_) throw std::logic_error("no platform backend installed");
  return gMachine;
}
bool Installed() { return gMachine.backend_ != nullptr; }
}  // namespace platform
