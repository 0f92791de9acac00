// The devices a COM port can name on this system: a tty, or a serial server in the network.
#include "platform/line_device.h"

#include "platform/net/net_address.h"
#include "platform/net/net_device.h"
#include "platform/posix/serial_device.h"

namespace platform {

std::unique_ptr<LineDevice> MakeLineDevice(const std::string& spec, LineFailure& failure) {
  if (IsNetAddress(spec)) return MakeNetDevice(spec, failure);
  return std::make_unique<SerialDevice>(spec);
}

}  // namespace platform
