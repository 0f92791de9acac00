// The devices a COM port can name on Windows. The system's own COM ports and the serial servers
// in the network are not built for Windows yet: every name is refused, so the tool shows its
// device window once and the port then acts as a silent line.
#include "platform/line_device.h"

namespace platform {

std::unique_ptr<LineDevice> MakeLineDevice(const std::string& spec, LineFailure& failure) {
  failure = {LineError::kNotAvailable, {}, spec};
  return nullptr;
}

}  // namespace platform
