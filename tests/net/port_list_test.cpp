// --list-ports against a sysfs and /dev tree of our own making.
#include "platform/linux/port_list.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

class FakeTree : public testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/vexa_ports_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    root_ = dir;
  }
  void TearDown() override { std::system(("rm -rf '" + root_ + "'").c_str()); }
  std::string Sys() const { return root_ + "/sys"; }
  std::string Dev() const { return root_ + "/dev"; }
  void Dir(const std::string& rel) { std::system(("mkdir -p '" + root_ + "/" + rel + "'").c_str()); }
  void File(const std::string& rel, const std::string& text) {
    size_t slash = rel.find_last_of('/');
    Dir(rel.substr(0, slash));
    std::ofstream(root_ + "/" + rel) << text;
  }
  void Link(const std::string& rel, const std::string& target) {
    size_t slash = rel.find_last_of('/');
    Dir(rel.substr(0, slash));
    ASSERT_EQ(symlink(target.c_str(), (root_ + "/" + rel).c_str()), 0) << rel;
  }
  // A tty in sysfs whose device is the sysfs directory `device` (relative to the root).
  void Tty(const std::string& name, const std::string& device) {
    Dir(device);
    Dir("sys/class/tty/" + name);
    Link("sys/class/tty/" + name + "/device", root_ + "/" + device);
    File("dev/" + name, "");
  }
  std::string root_;
};

TEST_F(FakeTree, UartsUsbAdaptersAndTheirNames) {
  // UARTs: a 16550A, a reserved port with no chip, an old kernel without the type file, a port
  // without a device node, and ttyS10 to sort after ttyS2.
  const std::string platformDev = "sys/devices/platform/serial8250";
  for (const char* n : {"ttyS0", "ttyS1", "ttyS2", "ttyS10"}) {
    Tty(n, platformDev + "/tty/" + n);
    Link(platformDev + "/tty/" + n + "/driver", root_ + "/sys/bus/platform/drivers/serial8250");
  }
  Dir("sys/bus/platform/drivers/serial8250");
  File("sys/class/tty/ttyS0/type", "4\n");
  File("sys/class/tty/ttyS1/type", "0\n");
  File("sys/class/tty/ttyS10/type", "14\n");
  File("sys/class/tty/ttyS3/type", "4\n");  // no /dev/ttyS3
  // An FTDI adapter: the tty's device is the usb-serial port below the interface.
  const std::string usb = "sys/devices/pci0000:00/0000:00:14.0/usb1/1-2";
  File(usb + "/idVendor", "0403\n");
  File(usb + "/idProduct", "6001\n");
  File(usb + "/manufacturer", "FTDI\n");
  File(usb + "/product", "FT232R USB UART\n");
  File(usb + "/serial", "A50285BI\n");
  Tty("ttyUSB0", usb + "/1-2:1.0/ttyUSB0");
  File(usb + "/1-2:1.0/ttyUSB0/latency_timer", "16\n");
  Dir("sys/bus/usb-serial/drivers/ftdi_sio");
  Link(usb + "/1-2:1.0/ttyUSB0/driver", root_ + "/sys/bus/usb-serial/drivers/ftdi_sio");
  // A CDC ACM device: the tty's device is the interface itself. No serial number.
  const std::string acm = "sys/devices/pci0000:00/0000:00:14.0/usb1/1-3";
  File(acm + "/idVendor", "2341\n");
  File(acm + "/idProduct", "0043\n");
  File(acm + "/product", "Arduino Uno\n");
  Tty("ttyACM0", acm + "/1-3:1.0");
  // Not serial ports of ours.
  Tty("tty1", "sys/devices/virtual/tty/tty1");
  Tty("ttyAMA0", "sys/devices/platform/amba/ttyAMA0");
  Link("dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0", "../../ttyUSB0");
  Link("dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0-port0", "../../ttyUSB0");
  Link("dev/serial/by-id/usb-Arduino_Uno_7563-if00", "../../ttyACM0");

  auto ports = platform::ListSerialPorts(Sys(), Dev());
  ASSERT_EQ(ports.size(), 5u);
  EXPECT_EQ(ports[0].name, "ttyS0");
  EXPECT_EQ(ports[1].name, "ttyS2");
  EXPECT_EQ(ports[2].name, "ttyS10");
  EXPECT_EQ(ports[3].name, "ttyUSB0");
  EXPECT_EQ(ports[4].name, "ttyACM0");
  EXPECT_EQ(ports[3].device, Dev() + "/ttyUSB0");

  // The listing as a user reads it (the tree's root taken out of the paths).
  for (auto& p : ports) {
    p.device = "/dev/" + p.name;
    for (auto& l : p.links) l = "/dev" + l.substr(Dev().size());
  }
  EXPECT_EQ(platform::FormatPortList(ports),
            "/dev/ttyS0    UART 16550A\n"
            "/dev/ttyS2    UART\n"
            "/dev/ttyS10   UART NS16550A\n"
            "/dev/ttyUSB0  USB 0403:6001 FTDI FT232R USB UART (ftdi_sio, serial A50285BI, latency timer 16 ms)\n"
            "              /dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0\n"
            "              /dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0-port0\n"
            "/dev/ttyACM0  USB ACM 2341:0043 Arduino Uno\n"
            "              /dev/serial/by-id/usb-Arduino_Uno_7563-if00\n");
}

TEST_F(FakeTree, NoPortsAtAll) {
  Dir("sys/class/tty");
  Dir("dev");
  auto ports = platform::ListSerialPorts(Sys(), Dev());
  EXPECT_TRUE(ports.empty());
  EXPECT_EQ(platform::FormatPortList(ports), "No serial ports found.\n");
  EXPECT_TRUE(platform::ListSerialPorts(root_ + "/nowhere", root_ + "/nowhere").empty());
}

}  // namespace
