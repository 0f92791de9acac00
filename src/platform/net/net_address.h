// The network form of a COM port: "tcp:HOST:PORT" (a raw TCP serial server) or
// "rfc2217:HOST:PORT" (telnet with the COM-PORT-OPTION). Anything else names a tty device.
#pragma once
#include <cstdint>
#include <string>

namespace platform {

struct NetAddress {
  enum Kind { kTcp, kRfc2217 };
  Kind kind = kTcp;
  std::string host;  // a name or an address; an IPv6 address is written in brackets
  uint16_t port = 0;
};

// True when the text asks for a network port (it begins with "tcp:" or "rfc2217:"), well
// formed or not: a device path never begins so.
bool IsNetAddress(const std::string& text);
// Parses "tcp:HOST:PORT" / "rfc2217:HOST:PORT" ("[::1]" for an IPv6 host). False with a
// one-line English reason when the text is not such an address.
bool ParseNetAddress(const std::string& text, NetAddress& address, std::string& error);

}  // namespace platform
