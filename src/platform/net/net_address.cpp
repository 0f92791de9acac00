/*
 * Splits a network port name into kind, host and port. The prefix picks the kind, brackets or the
 * last colon separate host from port, and both forms then share the checks for an empty host and
 * the port range.
 */
#include "platform/net/net_address.h"

#include <optional>

#include "platform/whole_number.h"

namespace platform {
namespace {

constexpr char kTcpPrefix[] = "tcp:";
constexpr char kRfc2217Prefix[] = "rfc2217:";

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

bool IsNetAddress(const std::string& text) {
  return StartsWith(text, kTcpPrefix) || StartsWith(text, kRfc2217Prefix);
}

bool ParseNetAddress(const std::string& text, NetAddress& address, std::string& error) {
  std::string rest;
  if (StartsWith(text, kTcpPrefix)) {
    address.kind = NetAddress::kTcp;
    // sizeof counts the terminating NUL, so "tcp:" gives 5 - 1 = 4 characters to skip.
    rest = text.substr(sizeof kTcpPrefix - 1);
  } else if (StartsWith(text, kRfc2217Prefix)) {
    address.kind = NetAddress::kRfc2217;
    rest = text.substr(sizeof kRfc2217Prefix - 1);
  } else {
    error = "'" + text + "' is not tcp:HOST:PORT or rfc2217:HOST:PORT";
    return false;
  }
  std::string host, port;
  if (!rest.empty() && rest[0] == '[') {
    size_t close = rest.find(']');
    if (close == std::string::npos || close + 1 >= rest.size() || rest[close + 1] != ':') {
      error = "'" + text + "': an IPv6 host is written [ADDRESS]:PORT";
      return false;
    }
    // For "[::1]:23" close is 4: the host is the 3 characters from 1, "::1", and the port starts
    // at 6.
    host = rest.substr(1, close - 1);
    port = rest.substr(close + 2);
  } else {
    size_t colon = rest.rfind(':');
    if (colon == std::string::npos) {
      error = "'" + text + "' has no port (HOST:PORT)";
      return false;
    }
    host = rest.substr(0, colon);
    port = rest.substr(colon + 1);
    // An unbracketed "::1:23" splits at its last colon and leaves "::1", refused because the
    // port's start would be ambiguous.
    if (host.find(':') != std::string::npos) {
      error = "'" + text + "': an IPv6 host is written [ADDRESS]:PORT";
      return false;
    }
  }
  if (host.empty()) {
    error = "'" + text + "' has no host";
    return false;
  }
  const std::optional<long> value = ParseWholeNumber(port, {.low = 1, .high = 65535, .maxDigits = 5});
  if (!value) {
    error = "'" + text + "': the port must be a number from 1 to 65535";
    return false;
  }
  // Host and port change only on success; kind is already set when a later check fails.
  address.host = host;
  address.port = static_cast<uint16_t>(*value);
  return true;
}

}  // namespace platform
