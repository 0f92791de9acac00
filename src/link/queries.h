// Parameter queries built on the command transaction.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "link/transaction.h"

namespace drivelink {
[[nodiscard]] LinkStatus QueryValue(LinkState& link, std::string_view name, std::string& value);
[[nodiscard]] LinkStatus QueryNumber(LinkState& link, std::string_view name, std::string& value);
[[nodiscard]] LinkStatus PingDrive(LinkState& link);
// The two cuts of the queries on an answer as ReadReply returns it: the value part of the
// answer line (QueryValue), and its leading number (QueryNumber, applied to that value).
std::string ValueOfAnswer(std::string answer);
std::string NumberOfValue(std::string value);
}  // namespace drivelink
