// The COM port listing's lines from records as SetupAPI gives them on real machines.
#include "platform/windows/port_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using winports::ComPortRecord;
using winports::Describe;
using winports::FormatComPortList;
using winports::PortState;

// Covers how one record is split into the fields of a listing line. The device ID settles the kind
// and the USB numbers, the parent's ID can supply the serial number, and the friendly name loses
// its "(COMn)" ending. The record's state is not checked here; it only shows in the list test
// below.
TEST(ComPortRecords, Describe) {
  struct Row {
    const char* what;
    ComPortRecord record;
    // Expected fields of the result. An empty string is a real expectation: the field must stay
    // empty, as the vendor and product do for ports that are not on USB.
    const char *port, *kind, *vendor, *product, *serial, *name;
  };
  // Each record holds the port name, the friendly name, the device's ID, its parent's ID and the
  // state. The serial number is the delicate field. A last part such as A50285BI is taken as it
  // stands, while one like 5&2A8C3B8B&0&3 gives none. For FTDIBUS the parent's A50285BI is
  // preferred over A50285BIA; with no parent, DN04ABCDA is shortened to DN04ABCD.
  const Row rows[] = {
      {"FTDI with Microsoft's driver: the serial number in the USB ID",
       {"COM3", "USB Serial Port (COM3)", "USB\\VID_0403&PID_6001\\A50285BI", "", PortState::kFree},
       "COM3", "USB", "0403", "6001", "A50285BI", "USB Serial Port"},
      {"a port that is the USB device itself: its parent is the hub, which names no device",
       {"COM8", "USB Serial Port (COM8)", "USB\\VID_0403&PID_6001\\A50285BI", "USB\\ROOT_HUB30\\4&1B2C3D4E&0&0",
        PortState::kFree},
       "COM8", "USB", "0403", "6001", "A50285BI", "USB Serial Port"},
      {"an interface of a composite device: the serial from the device above it",
       {"COM11", "Serielles USB-Gerät (COM11)", "USB\\VID_2E8A&PID_000A&MI_00\\7&3A1B2C3D&0&0000",
        "USB\\VID_2E8A&PID_000A\\E660583883724A32", PortState::kFree},
       "COM11", "USB", "2E8A", "000A", "E660583883724A32", "Serielles USB-Gerät"},
      {"FTDI's own bus: the serial from the parent, not the channel letter",
       {"COM4", "USB Serial Port (COM4)", "FTDIBUS\\VID_0403+PID_6001+A50285BIA\\0000",
        "USB\\VID_0403&PID_6001\\A50285BI", PortState::kFree},
       "COM4", "USB", "0403", "6001", "A50285BI", "USB Serial Port"},
      {"FTDI's own bus without the parent: the channel letter taken off",
       {"COM5", "USB Serial Port (COM5)", "FTDIBUS\\VID_0403+PID_6015+DN04ABCDA\\0000", "", PortState::kFree},
       "COM5", "USB", "0403", "6015", "DN04ABCD", "USB Serial Port"},
      {"CH340 has no serial number: the made-up part is not shown",
       {"COM7", "USB-SERIAL CH340 (COM7)", "USB\\VID_1A86&PID_7523\\5&2A8C3B8B&0&3", "", PortState::kInUse},
       "COM7", "USB", "1A86", "7523", "", "USB-SERIAL CH340"},
      {"CDC ACM under usbser, lower-case hex as some drivers write it",
       {"COM9", "Serielles USB-Gerät (COM9)", "USB\\VID_2341&PID_0043\\85734323430351f0c1a1", "", PortState::kFree},
       "COM9", "USB", "2341", "0043", "85734323430351f0c1a1", "Serielles USB-Gerät"},
      {"the board's UART, German friendly name",
       {"COM1", "Kommunikationsanschluss (COM1)", "ACPI\\PNP0501\\0", "", PortState::kFree},
       "COM1", "UART", "", "", "", "Kommunikationsanschluss"},
      {"a PCI card's UART: the location part is no serial number",
       {"COM2", "PCI Serial Port (COM2)", "PCI\\VEN_8086&DEV_A13D&SUBSYS_86941043&REV_31\\3&11583659&0&B3", "",
        PortState::kFree},
       "COM2", "PCI", "", "", "", "PCI Serial Port"},
      {"a Bluetooth port: no USB IDs although its ID is full of fields",
       {"COM6", "Standard Serial over Bluetooth link (COM6)",
        "BTHENUM\\{00001101-0000-1000-8000-00805F9B34FB}_LOCALMFG&0002\\7&2A0C3D2E&0&000000000000_00000000", "",
        PortState::kUnavailable},
       "COM6", "Bluetooth", "", "", "", "Standard Serial over Bluetooth link"},
      {"no PortName: the name taken from the friendly name",
       {"", "Prolific USB-to-Serial Comm Port (COM12)", "USB\\VID_067B&PID_2303\\6&1D2E3F4&0&2", "",
        PortState::kFree},
       "COM12", "USB", "067B", "2303", "", "Prolific USB-to-Serial Comm Port"},
      {"a friendly name that does not end in the port's name stays whole",
       {"com10", "Virtual port", "ROOT\\PORTS\\0000", "", PortState::kFree},
       "COM10", "ROOT", "", "", "", "Virtual port"},
  };
  for (const Row& row : rows) {
    // The checks below are the same source lines for all rows, so the trace is what tells which
    // record failed.
    SCOPED_TRACE(row.what);
    winports::PortLine line = Describe(row.record);
    EXPECT_EQ(line.portName, row.port);
    EXPECT_EQ(line.kind, row.kind);
    EXPECT_EQ(line.usbVendor, row.vendor);
    EXPECT_EQ(line.usbProduct, row.product);
    EXPECT_EQ(line.serial, row.serial);
    EXPECT_EQ(line.name, row.name);
  }
}

// The result doubles as a validity test: 0 stands for "not a COM port", which is possible because
// COM0 is itself rejected.
TEST(ComPortRecords, ComNumber) {
  struct Row {
    const char* name;
    int number;
  };
  const Row rows[] = {{"COM1", 1}, {"com3", 3}, {"COM10", 10}, {"\\\\.\\COM12", 12}, {"COM256", 256},
                      {"COM0", 0}, {"COM257", 0}, {"COM", 0}, {"LPT1", 0}, {"COM1A", 0}, {"", 0}};
  for (const Row& row : rows) EXPECT_EQ(winports::ComNumber(row.name), row.number) << row.name;
}

// Seven records become five lines: the printer port is left out and the second COM1 is merged with
// the first. Sorting goes by number, since as text COM10 would come before COM2.
TEST(ComPortRecords, ListByNumberEachPortOnce) {
  const std::vector<ComPortRecord> records = {
      {"COM10", "USB Serial Port (COM10)", "FTDIBUS\\VID_0403+PID_6001+A50285BIA\\0000",
       "USB\\VID_0403&PID_6001\\A50285BI", PortState::kInUse},
      {"COM1", "Kommunikationsanschluss (COM1)", "ACPI\\PNP0501\\0", "", PortState::kFree},
      {"LPT1", "Druckeranschluss (LPT1)", "ACPI\\PNP0400\\0", "", PortState::kFree},
      {"COM3", "USB-SERIAL CH340 (COM3)", "USB\\VID_1A86&PID_7523\\5&2A8C3B8B&0&3", "", PortState::kFree},
      // The same port again, from the interface list.
      {"COM1", "Kommunikationsanschluss (COM1)", "ACPI\\PNP0501\\0", "", PortState::kFree},
      {"COM6", "Standard Serial over Bluetooth link (COM6)",
       "BTHENUM\\{00001101-0000-1000-8000-00805F9B34FB}_LOCALMFG&0000\\7&2A0C3D2E&0&000000000000_00000000", "",
       PortState::kUnavailable},
      // Known only by the registry's list of serial devices, with the driver's device name.
      {"COM2", "\\Device\\Serial1", "", "", PortState::kFree},
  };
  // The port name fills a column of seven characters, so COM1 is followed by three blanks and
  // COM10 by two. Vendor and product appear only for USB, and the serial number precedes the state
  // only when there is one. COM2 has no device ID, so its kind is left out without leaving an
  // extra blank.
  EXPECT_EQ(FormatComPortList(records),
            "COM1   UART Kommunikationsanschluss (free)\n"
            "COM2   \\Device\\Serial1 (free)\n"
            "COM3   USB 1A86:7523 USB-SERIAL CH340 (free)\n"
            "COM6   Bluetooth Standard Serial over Bluetooth link (cannot be opened)\n"
            "COM10  USB 0403:6001 USB Serial Port (serial A50285BI, in use)\n");
}

TEST(ComPortRecords, NoPorts) {
  EXPECT_EQ(FormatComPortList({}), "No serial ports found.\n");
  // A list holding nothing but a printer port must read like an empty one, so emptiness has to be
  // judged after the filtering and not by the number of records passed in.
  EXPECT_EQ(FormatComPortList({{"LPT1", "Druckeranschluss (LPT1)", "ACPI\\PNP0400\\0", "", PortState::kFree}}),
            "No serial ports found.\n");
}

}  // namespace
