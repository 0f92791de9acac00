#include "platform/backend.h"

#include <stdexcept>

namespace platform {
namespace {
Backend* gBackend = nullptr;
}
void Install(Backend* backend) { gBackend = backend; }
Backend& Current() {
  if (!gBackend) throw std::logic_error("no platform backend installed");
  return *gBackend;
}
bool Installed() { return gBackend != nullptr; }
}  // namespace platform
