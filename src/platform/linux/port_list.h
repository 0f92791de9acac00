// The serial ports of the machine, for --list-ports: UARTs that exist (/dev/ttyS*), USB
// adapters (/dev/ttyUSB*, /dev/ttyACM*), with their stable names under /dev/serial and what the
// USB device says about itself. Read from sysfs; the roots are parameters so that a test can
// hand in a tree of its own.
#pragma once
#include <string>
#include <vector>

namespace platform {

struct SerialPortInfo {
  std::string name;          // ttyUSB0
  std::string device;        // <devRoot>/ttyUSB0
  std::string kind;          // "UART 16550A", "USB", "USB ACM"
  std::string driver;        // ftdi_sio, cp210x, cdc_acm, serial8250 ... (empty when unknown)
  std::string usbVendor;     // 0403 (empty when not USB or unknown)
  std::string usbProduct;    // 6001
  std::string manufacturer;  // FTDI
  std::string product;       // FT232R USB UART
  std::string serial;        // A50285BI
  int latencyTimerMs = -1;   // FTDI adapters: the latency timer, -1 when there is none
  std::vector<std::string> links;  // <devRoot>/serial/by-id/..., <devRoot>/serial/by-path/...
};

// The ports in the order ttyS, ttyUSB, ttyACM, each by number.
std::vector<SerialPortInfo> ListSerialPorts(const std::string& sysRoot = "/sys", const std::string& devRoot = "/dev");
// One line per port, its /dev/serial names indented below; a line saying so when there is none.
std::string FormatPortList(const std::vector<SerialPortInfo>& ports);

}  // namespace platform
