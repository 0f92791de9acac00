// The COM ports of Windows.
#include "platform/system_ports.h"

#include "platform/windows/port_list.h"

namespace platform {

std::string SerialPortListText() { return winports::FormatComPortList(winports::ListComPorts()); }

std::string DefaultPortName(int port) { return "COM" + std::to_string(port + 1); }

}  // namespace platform
