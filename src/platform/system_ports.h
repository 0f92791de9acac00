// The serial ports as the system names and lists them, the same calls on every system; each
// system's folder defines them (linux/, windows/, generic/ for a POSIX system without a folder).
#pragma once
#include <string>

namespace platform {

// The machine's serial ports for --list-ports, one line each (a line saying so when there are
// none).
std::string SerialPortListText();
// The device behind port (0: COM1, 1: COM2) when the user names none.
std::string DefaultPortName(int port);

}  // namespace platform
