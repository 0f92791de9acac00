// SHA-256 (FIPS 180-4) of a file's bytes, for the batch report: which parameter set and which
// program a station got. Small enough to keep here rather than link a crypto library into both
// builds for one digest.
#pragma once
#include <string>
#include <string_view>

namespace cli {
// 64 lower-case hex digits.
std::string Sha256Hex(std::string_view bytes);
}  // namespace cli
