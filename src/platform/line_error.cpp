/*
 * Builds the log text of a failure: the code's name, then the reason and the device where they are
 * given, as in "in-use (/dev/ttyS0)".
 */
#include "platform/line_error.h"

#include <ostream>

namespace platform {

std::string Describe(const LineFailure& failure) {
  // Indexed by the value of LineError: the names must keep the enum's order.
  static const char* const kNames[] = {
      "none",      "no-such-port",   "no-device", "bad-net-address", "not-found",   "no-permission",
      "in-use",    "not-serial",     "own-terminal", "cannot-open",  "host-not-found", "refused",
      "no-answer", "unreachable",    "cannot-connect", "not-available",
  };
  const auto index = static_cast<size_t>(failure.code);
  std::string text = index < sizeof kNames / sizeof *kNames ? kNames[index] : "unknown";
  if (!failure.reason.empty()) text += ": " + failure.reason;
  if (!failure.device.empty()) text += " (" + failure.device + ")";
  return text;
}

std::ostream& operator<<(std::ostream& out, const LineFailure& failure) { return out << Describe(failure); }

}  // namespace platform
