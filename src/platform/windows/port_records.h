// The COM ports of a Windows machine for --list-ports, as plain records: what SetupAPI says about
// each port, turned into one line per port. Plain code without <windows.h>, so it is built and
// tested on every system; the enumeration itself is in port_list.cpp.
#pragma once
#include <string>
#include <vector>

namespace winports {

enum class PortState { kFree, kInUse, kUnavailable };

// One port as the system knows it. The strings are as SetupAPI and the registry give them
// (converted to UTF-8); any of them may be empty.
struct ComPortRecord {
  std::string portName;        // "COM3" (the device's PortName value)
  std::string friendlyName;    // "USB Serial Port (COM3)"
  std::string instanceId;      // "FTDIBUS\VID_0403+PID_6001+A50285BIA\0000"
  std::string parentInstanceId;  // "USB\VID_0403&PID_6001\A50285BI" (the device the port hangs on)
  PortState state = PortState::kUnavailable;
};

// What the listing shows of a record.
struct PortLine {
  std::string portName;   // "COM3"; empty when the record names no COM port
  std::string kind;       // "USB", "UART", "PCI", "Bluetooth", or the bus the ID names
  std::string usbVendor;  // "0403", empty when not USB
  std::string usbProduct; // "6001"
  std::string serial;     // "A50285BI", empty when the device has none of its own
  std::string name;       // the friendly name without its " (COM3)"
};

PortLine Describe(const ComPortRecord& record);

// The COM number of "COM12" (case-insensitive), 0 when the name is not a COM port.
int ComNumber(const std::string& portName);

// One line per COM port, by number, each port once (SetupAPI names a port in the Ports class and
// again as a COM port interface); records without a COM port name are left out. A line saying so
// when there is none.
std::string FormatComPortList(const std::vector<ComPortRecord>& records);

}  // namespace winports
