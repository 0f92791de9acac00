// Parameter queries built on the command transaction.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace drivelink {
uint8_t QueryValue(std::string_view name, std::string& value);
uint8_t QueryNumber(std::string_view name, std::string& value);
uint8_t PingDrive();
}  // namespace drivelink
