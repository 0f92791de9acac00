// A POSIX system without a folder of its own: its ports cannot be listed, and the first two
// ttys are named as on Linux (the user names others with --com1 and --com2).
#include "platform/system_ports.h"

namespace platform {

std::string SerialPortListText() { return "The serial ports of this system cannot be listed; name the device with --com1.\n"; }

std::string DefaultPortName(int port) { return "/dev/ttyS" + std::to_string(port); }

}  // namespace platform
