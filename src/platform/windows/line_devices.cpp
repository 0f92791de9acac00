// The devices a COM port can name on Windows: the system's own COM ports. The serial servers in
// the network are not built for Windows yet: such a name is refused, so the tool shows its
// device window once and the port then acts as a silent line.
#include "platform/line_device.h"
#include "platform/windows/com_device.h"

namespace platform {

std::unique_ptr<LineDevice> MakeLineDevice(const std::string& spec, LineFailure& failure) {
  if (IsComName(spec)) return std::make_unique<ComDevice>(spec);
  if (spec.rfind("tcp:", 0) == 0 || spec.rfind("rfc2217:", 0) == 0) {
    failure = {LineError::kNotAvailable, {}, spec};
    return nullptr;
  }
  // Anything else is a name CreateFileW may know (a DOS device name of a driver); opening it
  // tells whether it is a COM port.
  return std::make_unique<ComDevice>(spec);
}

}  // namespace platform
