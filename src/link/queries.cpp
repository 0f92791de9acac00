// Parameter queries: "#" name "?" CR, answered by LF, the value line, LF, CR.
#include "link/queries.h"

#include <string>
#include <utility>

#include "link/link_settings.h"
#include "link/link_text.h"
#include "link/transaction.h"

namespace drivelink {

std::string ValueOfAnswer(std::string value) {
  if (value.empty()) return value;
  // The value follows the "=" of "name=value"; switch values come as "ON" / "OFF" without a
  // name, and an "O" before N or F is taken for one even when it stands inside the name.
  size_t len = value.size();
  size_t k = 0;  // 0-based position of the cut character
  for (; k < len; ++k) {
    char c = value[k];
    if (c == '=') break;
    if (c == 'O' && k + 1 < len && (value[k + 1] == 'N' || value[k + 1] == 'F')) break;
  }
  if (k == len) k = len - 1;
  bool onOff = value[k] == 'O' && k + 1 < len && (value[k + 1] == 'N' || value[k + 1] == 'F');
  if (onOff) {
    value.erase(0, k);
  } else {
    value.erase(0, k + 1);
  }
  // The answer line ends with LF, CR.
  value.erase(value.size() >= 2 ? value.size() - 2 : 0);
  return value;
}

std::string NumberOfValue(std::string value) {
  // The number is the leading run of "-", ".", "/" and digits (2Dh..39h).
  size_t i = 0;
  while (i < value.size() && value[i] >= 0x2D && value[i] <= 0x39) ++i;
  value.erase(i);
  return value;
}

LinkStatus QueryValue(LinkState& link, std::string_view name, std::string& value) {
  std::string cmd = "#";
  cmd.append(name);
  cmd += "?\r";
  if (cmd.size() > kMaxText) cmd.resize(kMaxText);
  LinkStatus result = ReadReply(link, cmd, value);
  if (result == kDone) value = ValueOfAnswer(std::move(value));
  return result;
}

LinkStatus QueryNumber(LinkState& link, std::string_view name, std::string& value) {
  LinkStatus result = QueryValue(link, name, value);
  if (result == kDone) value = NumberOfValue(std::move(value));
  return result;
}

LinkStatus PingDrive(LinkState& link) {
  return SendCommand(link, "#" + std::to_string(link.DriveList[1]) + "\r", false);
}

}  // namespace drivelink
