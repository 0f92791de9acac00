// Linux's serial ports: the ttys of sysfs, named under /dev.
#include "platform/system_ports.h"

#include "platform/linux/port_list.h"

namespace platform {

std::string SerialPortListText() { return FormatPortList(ListSerialPorts()); }

std::string DefaultPortName(int port) { return "/dev/ttyS" + std::to_string(port); }

}  // namespace platform
