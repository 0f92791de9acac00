/*
 * Finds the machine's serial ports through sysfs and the device directory, and formats them for
 * display. ListSerialPorts filters the tty names, checks each for a device node, and then asks for
 * the UART type or the USB details depending on the family. The links are attached last, once the
 * list is sorted. The small helpers turn a missing file or directory into an empty result, so
 * absent details leave a field blank and do not end the listing.
 */
#include "platform/linux/port_list.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>

#include "platform/posix/unique_fd.h"

namespace platform {
namespace {

struct Family {
  const char* prefix;
  int order;
};
// The order value sorts the families and also selects the branch in ListSerialPorts: 0 is checked
// for a UART, the others are looked up as USB.
constexpr Family kFamilies[] = {{"ttyS", 0}, {"ttyUSB", 1}, {"ttyACM", 2}};

// The family and number of a tty name; false for other names (ttyS0a, tty1, ttyAMA0 ...).
bool Classify(const std::string& name, int& order, long& number) {
  for (const Family& f : kFamilies) {
    std::string p = f.prefix;
    // A bare prefix such as "ttyS" is skipped here, so digits below is never empty.
    if (name.size() <= p.size() || name.compare(0, p.size(), p) != 0) continue;
    std::string digits = name.substr(p.size());
    // Six digits at most keep strtol far from overflow. "ttyUSB10" gives order 1 and number 10.
    if (digits.size() > 6 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
    order = f.order;
    number = std::strtol(digits.c_str(), nullptr, 10);
    return true;
  }
  return false;
}

std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> out;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') out.push_back(e->d_name);
    closedir(d);
  }
  // readdir promises no order; sorting keeps the links of a port in the same sequence from run to
  // run.
  std::sort(out.begin(), out.end());
  return out;
}

std::string FirstLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  if (in) std::getline(in, line);
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
  return line;
}

bool Exists(const std::string& path) {
  struct stat st {};
  // lstat looks at the entry itself, so a symbolic link counts as existing even when its target is
  // gone.
  return lstat(path.c_str(), &st) == 0;
}

std::string RealPath(const std::string& path) {
  char buf[PATH_MAX];
  return realpath(path.c_str(), buf) ? std::string(buf) : std::string();
}

std::string BaseName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Port types of the serial core (PORT_* in linux/serial_core.h); 0 is "no UART there".
std::string UartName(int type) {
  static const char* const kNames[] = {"",      "8250",   "16450",   "16550",    "16550A",
                                       "Cirrus", "16650", "16650V2", "16750",    "Startech",
                                       "16C950", "16654", "16850",   "RSA",      "NS16550A"};
  // A number beyond the table still gets a name: 4 gives "16550A", 20 gives "type 20".
  if (type > 0 && type < static_cast<int>(sizeof kNames / sizeof kNames[0])) return kNames[type];
  return "type " + std::to_string(type);
}

// Whether a ttyS has a UART behind it, and which. Every ttyS the 8250 driver reserves shows up
// in sysfs whether or not a chip answers at its address; the port type tells them apart.
bool UartType(const std::string& ttyDir, const std::string& devPath, int& type) {
  std::string text = FirstLine(ttyDir + "/type");
  if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos) {
    type = std::atoi(text.c_str());
    // A type file that reads 0 settles the matter without opening the device.
    return type != 0;
  }
  // Older kernels have no type file: ask the driver.
  if (UniqueFd fd(open(devPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)); fd.Valid()) {
    // The open above uses O_NONBLOCK so that it does not wait for a carrier, and O_NOCTTY so that
    // the port cannot become the controlling terminal.
    struct serial_struct ss {};
    bool ok = ioctl(fd.Get(), TIOCGSERIAL, &ss) == 0;
    fd.Reset();
    if (ok) {
      type = ss.type;
      return ss.type != PORT_UNKNOWN;
    }
  }
  type = 0;
  return Exists(ttyDir + "/device/driver");  // a driver took it: list it without a type
}

// The USB device above a tty's device in sysfs: the first directory going up with an idVendor.
void ReadUsb(const std::string& sysRoot, const std::string& ttyDir, SerialPortInfo& info) {
  // The root is resolved as well, because the walk compares it with a resolved path; a root
  // reached through a symbolic link would not match otherwise.
  std::string root = RealPath(sysRoot);
  std::string dir = RealPath(ttyDir + "/device");
  if (root.empty() || dir.empty()) return;
  // Read before the walk, which moves dir away from the tty's own device. Text that is not a plain
  // number leaves the field as it was.
  std::string latency = FirstLine(dir + "/latency_timer");
  if (!latency.empty() && latency.find_first_not_of("0123456789") == std::string::npos)
    info.latencyTimerMs = std::atoi(latency.c_str());
  // Stops after six levels, or once dir is no longer below the root. From .../1-2/1-2:1.0/ttyUSB0
  // it climbs twice to reach 1-2, the directory that has the idVendor.
  for (int up = 0; up < 6 && dir.size() > root.size() && dir.compare(0, root.size(), root) == 0; ++up) {
    if (Exists(dir + "/idVendor")) {
      info.usbVendor = FirstLine(dir + "/idVendor");
      info.usbProduct = FirstLine(dir + "/idProduct");
      info.manufacturer = FirstLine(dir + "/manufacturer");
      info.product = FirstLine(dir + "/product");
      info.serial = FirstLine(dir + "/serial");
      return;
    }
    dir = dir.substr(0, dir.find_last_of('/'));
  }
}

void ReadLinks(const std::string& devRoot, std::vector<SerialPortInfo>& ports) {
  for (const char* kind : {"by-id", "by-path"}) {
    std::string dir = devRoot + "/serial/" + kind;
    for (const std::string& entry : Entries(dir)) {
      char target[PATH_MAX];
      // readlink adds no terminating zero, so the string is built from the returned length. A
      // target like ../../ttyUSB0 is reduced to its last part for the comparison with the port
      // names.
      ssize_t n = readlink((dir + "/" + entry).c_str(), target, sizeof target - 1);
      if (n <= 0) continue;
      std::string name = BaseName(std::string(target, static_cast<size_t>(n)));
      for (SerialPortInfo& p : ports)
        if (p.name == name) p.links.push_back(dir + "/" + entry);
    }
  }
}

}  // namespace

std::vector<SerialPortInfo> ListSerialPorts(const std::string& sysRoot, const std::string& devRoot) {
  struct Found {
    int order;
    long number;
    SerialPortInfo info;
  };
  std::vector<Found> found;
  const std::string classDir = sysRoot + "/class/tty";
  for (const std::string& name : Entries(classDir)) {
    int order = 0;
    long number = 0;
    if (!Classify(name, order, number)) continue;
    SerialPortInfo info;
    info.name = name;
    info.device = devRoot + "/" + name;
    if (!Exists(info.device)) continue;  // no device node: nothing the tool could open
    const std::string ttyDir = classDir + "/" + name;
    std::string driver = RealPath(ttyDir + "/device/driver");
    if (!driver.empty()) info.driver = BaseName(driver);
    if (order == 0) {
      int type = 0;
      if (!UartType(ttyDir, info.device, type)) continue;
      // Type 0 here means that a driver is bound but the type is unknown, which gives plain
      // "UART"; type 4 gives "UART 16550A".
      info.kind = type > 0 ? "UART " + UartName(type) : "UART";
    } else {
      info.kind = order == 1 ? "USB" : "USB ACM";
      ReadUsb(sysRoot, ttyDir, info);
    }
    found.push_back({order, number, info});
  }
  // Numbers are compared as numbers, so ttyUSB2 comes before ttyUSB10, which the sorted directory
  // names have the other way round.
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    return a.order != b.order ? a.order < b.order : a.number < b.number;
  });
  std::vector<SerialPortInfo> ports;
  for (Found& f : found) ports.push_back(std::move(f.info));
  ReadLinks(devRoot, ports);
  return ports;
}

std::string FormatPortList(const std::vector<SerialPortInfo>& ports) {
  if (ports.empty()) return "No serial ports found.\n";
  size_t width = 0;
  for (const SerialPortInfo& p : ports) width = std::max(width, p.device.size());
  std::string out;
  for (const SerialPortInfo& p : ports) {
    // Pads to the longest device name plus two spaces: beside /dev/ttyUSB0 (12 characters),
    // /dev/ttyS0 (10) gets four. The link lines below use the same indent.
    std::string line = p.device + std::string(width - p.device.size() + 2, ' ') + p.kind;
    if (!p.usbVendor.empty()) line += " " + p.usbVendor + ":" + p.usbProduct;
    std::string names = p.manufacturer;
    if (!p.product.empty()) names += (names.empty() ? "" : " ") + p.product;
    if (!names.empty()) line += " " + names;
    std::vector<std::string> notes;
    // Matches both "USB" and "USB ACM"; a UART line leaves its driver out.
    if (!p.driver.empty() && p.kind.rfind("USB", 0) == 0) notes.push_back(p.driver);
    if (!p.serial.empty()) notes.push_back("serial " + p.serial);
    // Zero is a real reading and is shown; a negative value counts as none.
    if (p.latencyTimerMs >= 0) notes.push_back("latency timer " + std::to_string(p.latencyTimerMs) + " ms");
    if (!notes.empty()) {
      line += " (";
      for (size_t i = 0; i < notes.size(); ++i) line += (i ? ", " : "") + notes[i];
      line += ")";
    }
    out += line + "\n";
    for (const std::string& link : p.links) out += std::string(width + 2, ' ') + link + "\n";
  }
  return out;
}

}  // namespace platform
