// The network forms of --com1 / --com2.
#include "platform/net/net_address.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::NetAddress;

// For rows with ok false, the kind, host and port only fill the columns and are not compared.
struct AddressCase {
  const char* text;
  bool ok;
  NetAddress::Kind kind;
  const char* host;
  uint16_t port;
};

TEST(NetAddress, ParsesHostAndPortOrSaysWhatIsWrong) {
  const AddressCase cases[] = {
      {"tcp:127.0.0.1:4001", true, NetAddress::kTcp, "127.0.0.1", 4001},
      {"rfc2217:ts-cabinet.local:2001", true, NetAddress::kRfc2217, "ts-cabinet.local", 2001},
      {"tcp:[::1]:7000", true, NetAddress::kTcp, "::1", 7000},
      {"rfc2217:host:65535", true, NetAddress::kRfc2217, "host", 65535},
      {"tcp:host", false, NetAddress::kTcp, "", 0},          // no port
      {"tcp::4001", false, NetAddress::kTcp, "", 0},         // no host
      {"tcp:host:0", false, NetAddress::kTcp, "", 0},        // port 0 is nobody's
      {"tcp:host:65536", false, NetAddress::kTcp, "", 0},
      {"tcp:host:40x1", false, NetAddress::kTcp, "", 0},
      {"tcp:host:", false, NetAddress::kTcp, "", 0},
      {"tcp:::1:7000", false, NetAddress::kTcp, "", 0},      // IPv6 without brackets
      {"tcp:[::1]7000", false, NetAddress::kTcp, "", 0},
      {"telnet:host:23", false, NetAddress::kTcp, "", 0},
  };
  for (const AddressCase& c : cases) {
    // Both start empty for each row, so an error text left by an earlier row cannot satisfy the
    // check on this one.
    NetAddress a;
    std::string error;
    bool ok = platform::ParseNetAddress(c.text, a, error);
    EXPECT_EQ(ok, c.ok) << c.text << ": " << error;
    // The fields are compared only when the parse succeeded and was meant to; a wrongly accepted
    // text has already failed the check above.
    if (ok && c.ok) {
      EXPECT_EQ(a.kind, c.kind) << c.text;
      // The host comes without its brackets: "tcp:[::1]:7000" gives "::1" and port 7000.
      EXPECT_EQ(a.host, c.host) << c.text;
      EXPECT_EQ(a.port, c.port) << c.text;
    } else if (!ok) {
      EXPECT_NE(error.find(c.text), std::string::npos) << "the error names the text: " << error;
    }
  }
}

TEST(NetAddress, OnlyThePrefixesMakeANetworkPort) {
  // The prefix alone decides, not whether the rest parses: "tcp:x" has no port, yet it counts as a
  // network name.
  EXPECT_TRUE(platform::IsNetAddress("tcp:x"));
  EXPECT_TRUE(platform::IsNetAddress("rfc2217:"));
  EXPECT_FALSE(platform::IsNetAddress("/dev/ttyUSB0"));
  // The prefix must stand at the very start; a device path that merely contains "tcp:" stays a
  // local port.
  EXPECT_FALSE(platform::IsNetAddress("/dev/serial/by-id/usb-tcp:1"));
  EXPECT_FALSE(platform::IsNetAddress("TCP:host:1"));
}

}  // namespace
