// The devices a COM port can name on Windows: the system's own COM ports, or a serial server in
// the network.
#include "platform/line_device.h"

#include "platform/net/net_address.h"
#include "platform/net/net_device.h"
#include "platform/windows/com_device.h"

namespace platform {

std::unique_ptr<LineDevice> MakeLineDevice(const std::string& spec, LineFailure& failure) {
  if (IsNetAddress(spec)) return MakeNetDevice(spec, failure);
  // Anything else is a COM port's name, or a name CreateFileW may know (a DOS device name of a
  // driver); opening it tells whether it is a COM port.
  return std::make_unique<ComDevice>(spec);
}

}  // namespace platform
