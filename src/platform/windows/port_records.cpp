#include "platform/windows/port_records.h"

#include <algorithm>
#include <cctype>

namespace winports {

namespace {

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The four hex digits after "VID_" or "PID_" in a device ID, upper case as Windows writes them.
std::string HexAfter(const std::string& upperId, const std::string& key) {
  size_t at = upperId.find(key);
  while (at != std::string::npos) {
    // The key must start a field: after the start, '\', '&' or '+'.
    if (at == 0 || upperId[at - 1] == '\\' || upperId[at - 1] == '&' || upperId[at - 1] == '+') {
      std::string hex = upperId.substr(at + key.size(), 4);
      if (hex.size() == 4 && std::all_of(hex.begin(), hex.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
        return hex;
    }
    at = upperId.find(key, at + 1);
  }
  return {};
}

std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t end = s.find(sep, start);
    parts.push_back(s.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

// The serial number in a USB device's instance ID, "USB\VID_0403&PID_6001\A50285BI". Where the
// device has none, Windows makes the last part up from where it is plugged in, and such a part
// always holds an '&' ("5&2A8C3B8B&0&3"): no serial number then.
std::string UsbSerial(const std::string& instanceId) {
  std::vector<std::string> parts = Split(instanceId, '\\');
  if (parts.size() != 3 || Upper(parts[0]) != "USB") return {};
  if (parts[2].empty() || parts[2].find('&') != std::string::npos) return {};
  return parts[2];
}

// FTDI's own driver puts its ports on a bus of its own, "FTDIBUS\VID_0403+PID_6001+A50285BIA\0000",
// with the channel's letter (A for the first) after the adapter's serial number.
std::string FtdiBusSerial(const std::string& instanceId) {
  std::vector<std::string> parts = Split(instanceId, '\\');
  if (parts.size() < 2 || Upper(parts[0]) != "FTDIBUS") return {};
  std::vector<std::string> fields = Split(parts[1], '+');
  if (fields.size() != 3 || fields[2].size() < 2) return {};
  std::string serial = fields[2];
  char channel = static_cast<char>(std::toupper(static_cast<unsigned char>(serial.back())));
  if (channel >= 'A' && channel <= 'H') serial.pop_back();
  return serial;
}

std::string KindOf(const std::string& upperId) {
  std::string bus = upperId.substr(0, upperId.find('\\'));
  if (bus == "USB" || bus == "FTDIBUS") return "USB";
  if (bus == "BTHENUM" || bus == "BTHMODEM") return "Bluetooth";
  if (bus == "PCI") return "PCI";
  // The standard PC ports: PNP0500 and PNP0501 are the 8250 and 16550 UARTs.
  if (bus == "ACPI" || bus == "ROOT" || bus == "ISAPNP") {
    if (upperId.find("PNP0500") != std::string::npos || upperId.find("PNP0501") != std::string::npos) return "UART";
  }
  return bus;
}

// "USB Serial Port (COM3)" -> "USB Serial Port": the port's name is at the start of the line.
std::string WithoutPortName(std::string name, const std::string& portName) {
  if (portName.empty()) return name;
  const std::string suffix = "(" + Upper(portName) + ")";
  std::string upper = Upper(name);
  if (upper.size() >= suffix.size() && upper.compare(upper.size() - suffix.size(), suffix.size(), suffix) == 0) {
    name.erase(name.size() - suffix.size());
    while (!name.empty() && name.back() == ' ') name.pop_back();
  }
  return name;
}

// "Kommunikationsanschluss (COM1)" -> "COM1", for a port whose PortName could not be read.
std::string PortNameFromFriendly(const std::string& friendly) {
  size_t open = friendly.rfind('(');
  size_t close = friendly.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) return {};
  std::string inside = friendly.substr(open + 1, close - open - 1);
  return ComNumber(inside) > 0 ? Upper(inside) : std::string();
}

}  // namespace

int ComNumber(const std::string& portName) {
  std::string upper = Upper(portName);
  if (upper.rfind("\\\\.\\", 0) == 0) upper.erase(0, 4);
  if (upper.size() < 4 || upper.size() > 6 || upper.compare(0, 3, "COM") != 0) return 0;
  int n = 0;
  for (size_t i = 3; i < upper.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(upper[i]))) return 0;
    n = n * 10 + (upper[i] - '0');
  }
  return n > 0 && n <= 256 ? n : 0;
}

PortLine Describe(const ComPortRecord& record) {
  PortLine line;
  line.portName = ComNumber(record.portName) > 0 ? Upper(record.portName) : PortNameFromFriendly(record.friendlyName);
  const std::string id = Upper(record.instanceId);
  const std::string parent = Upper(record.parentInstanceId);
  line.kind = KindOf(id);
  // A USB adapter's port is its USB device itself (usbser, CH341SER), an interface of it
  // ("USB\VID_2341&PID_0043&MI_00\..."), or a child of it on a bus of the driver's own (FTDI's
  // FTDIBUS): the IDs come from the port's own ID, else from its parent's. A parent that is a hub
  // names no vendor and is passed over.
  const bool parentIsUsbDevice = parent.rfind("USB\\", 0) == 0 && !HexAfter(parent, "VID_").empty();
  if (line.kind == "USB" || parentIsUsbDevice) {
    line.kind = "USB";
    for (const std::string* source : {&id, &parent}) {
      line.usbVendor = HexAfter(*source, "VID_");
      line.usbProduct = HexAfter(*source, "PID_");
      if (!line.usbVendor.empty() && !line.usbProduct.empty()) break;
      line.usbVendor.clear();
      line.usbProduct.clear();
    }
    line.serial = UsbSerial(record.instanceId);
    if (line.serial.empty() && parentIsUsbDevice) line.serial = UsbSerial(record.parentInstanceId);
    if (line.serial.empty()) line.serial = FtdiBusSerial(record.instanceId);
  }
  line.name = WithoutPortName(record.friendlyName, line.portName);
  return line;
}

std::string FormatComPortList(const std::vector<ComPortRecord>& records) {
  struct Entry {
    int number;
    PortLine line;
    PortState state;
  };
  std::vector<Entry> entries;
  for (const ComPortRecord& r : records) {
    PortLine line = Describe(r);
    int number = ComNumber(line.portName);
    if (number == 0) continue;
    auto same = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.number == number; });
    if (same != entries.end()) {
      // The same port seen twice: keep what the fuller record says.
      if (same->line.name.empty()) same->line.name = line.name;
      if (same->line.kind.empty()) same->line = line;
      continue;
    }
    entries.push_back({number, line, r.state});
  }
  if (entries.empty()) return "No serial ports found.\n";
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.number < b.number; });
  size_t width = 0;
  for (const Entry& e : entries) width = std::max(width, e.line.portName.size());
  std::string out;
  for (const Entry& e : entries) {
    const PortLine& p = e.line;
    std::string text = p.portName + std::string(width - p.portName.size() + 2, ' ');
    std::vector<std::string> words;
    if (!p.kind.empty()) words.push_back(p.kind);
    if (!p.usbVendor.empty()) words.push_back(p.usbVendor + ":" + p.usbProduct);
    if (!p.name.empty()) words.push_back(p.name);
    for (size_t i = 0; i < words.size(); ++i) text += (i ? " " : "") + words[i];
    std::vector<std::string> notes;
    if (!p.serial.empty()) notes.push_back("serial " + p.serial);
    notes.push_back(e.state == PortState::kFree ? "free" : e.state == PortState::kInUse ? "in use" : "cannot be opened");
    text += words.empty() ? "(" : " (";
    for (size_t i = 0; i < notes.size(); ++i) text += (i ? ", " : "") + notes[i];
    out += text + ")\n";
  }
  return out;
}

}  // namespace winports
