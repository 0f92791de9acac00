// The drive's reply forms on the wire.
#pragma once
#include <string>
#include <string_view>

namespace sim::reply {

// Error codes of the drive's error report.
inline constexpr std::string_view kUnknownCommand = "E10";
inline constexpr std::string_view kUnknownParameter = "E12";
inline constexpr std::string_view kBadValue = "E13";
inline constexpr std::string_view kWhileMoving = "E14";
inline constexpr std::string_view kNoProgram = "E21";
inline constexpr std::string_view kProgramFull = "E22";
inline constexpr std::string_view kNoLabel = "E24";
inline constexpr std::string_view kBadMotion = "E31";

// LF "ok0" LF CR: the acknowledgement (LF before CR, not CR LF).
inline std::string Ack() { return "\nok0\n\r"; }
// LF "pgm" LF CR: a line taken into program memory.
inline std::string ProgramMode() { return "\npgm\n\r"; }
// LF CR "*" code CR.
inline std::string Error(std::string_view code) { return "\n\r*" + std::string(code) + "\r"; }
// LF name "=" value LF CR, the name as the tool sent it.
inline std::string Answer(std::string_view name, std::string_view value) {
  return "\n" + std::string(name) + "=" + std::string(value) + "\n\r";
}
// Unsolicited message of a running program: CR text LF.
inline std::string Message(std::string_view text) { return "\r" + std::string(text) + "\n"; }

// The code of an error report made by Error(), or empty for any other reply.
inline std::string ErrorCode(const std::string& r) {
  if (r.size() >= 4 && r.compare(0, 3, "\n\r*") == 0 && r.back() == '\r') return r.substr(3, r.size() - 4);
  return {};
}

}  // namespace sim::reply
