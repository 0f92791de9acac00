// Parameter queries built on the command transaction.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "link/transaction.h"

namespace drivelink {
[[nodiscard]] LinkStatus QueryValue(std::string_view name, std::string& value);
[[nodiscard]] LinkStatus QueryNumber(std::string_view name, std::string& value);
[[nodiscard]] LinkStatus PingDrive();
}  // namespace drivelink
