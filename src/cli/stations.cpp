/*
 * Turns the text of a stations file into checked Station records and sorts them into groups that
 * share a device. ParseStations takes one line at a time, splits it with Fields, checks the values
 * and then compares the station with those already accepted, stopping at the first bad line.
 * GroupByDevice works on the resulting vector and returns indices into it, so that vector must
 * keep its order while the groups are in use.
 */
#include "cli/stations.h"

#include <optional>

#include "platform/line_rates.h"
#include "platform/net/net_address.h"
#include "platform/whole_number.h"

namespace cli {
namespace {

std::vector<std::string> Fields(std::string_view line) {
  std::vector<std::string> fields;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    // A # counts only where a field would begin: "axis#2" is one field, while "axis #2" is a field
    // and a comment.
    if (i >= line.size() || line[i] == '#') break;
    size_t end = i;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
    fields.emplace_back(line.substr(i, end - i));
    i = end;
  }
  return fields;
}

// Numbers of up to six digits, leading zeros included.
constexpr platform::WholeNumberRule kBaudRule = {.low = 0, .high = 999999, .only = platform::kLineRates};
constexpr platform::WholeNumberRule kAddressRule = {.low = 0, .high = 255};

}  // namespace

bool ParseStations(std::string_view text, std::vector<Station>& stations, std::string& error, int& badLine) {
  stations.clear();
  badLine = 0;
  int number = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    // Blank and comment lines are counted too, so the number matches what an editor shows.
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string where = "line " + std::to_string(number) + ": ";
    // Set before any check so that each refusal below leaves the right number behind; it goes back
    // to 0 once all lines have passed.
    badLine = number;
    // Runs on the raw line, so comments are checked too. The unsigned type keeps bytes from 0x80
    // up, as in UTF-8 names, from turning negative and being taken for control characters.
    for (unsigned char c : line)
      if ((c < 0x20 && c != '\t') || c == 0x7F) {
        error = where + "a control character (this is no stations file)";
        return false;
      }
    std::vector<std::string> f = Fields(line);
    if (f.empty()) continue;
    if (f.size() != 4) {
      error = where + std::to_string(f.size()) + " fields; a station is NAME DEVICE BAUD ADDRESS";
      return false;
    }
    Station s;
    s.name = f[0];
    s.device = f[1];
    s.line = number;
    const std::optional<long> baud = platform::ParseWholeNumber(f[2], kBaudRule);
    if (!baud) {
      error = where + "baud rate '" + f[2] + "' is none of 1200, 2400, 4800, 9600, 19200, 38400";
      return false;
    }
    const std::optional<long> address = platform::ParseWholeNumber(f[3], kAddressRule);
    if (!address) {
      error = where + "address '" + f[3] + "' is not a drive address from 0 to 255";
      return false;
    }
    s.baud = static_cast<unsigned>(*baud);
    s.address = static_cast<int>(*address);
    // Only the form of a network address is checked here, and the parsed result is dropped; the
    // station keeps the text.
    if (platform::IsNetAddress(s.device)) {
      platform::NetAddress parsed;
      std::string why;
      if (!platform::ParseNetAddress(s.device, parsed, why)) {
        error = where + s.device + ": " + why;
        return false;
      }
    }
    for (const Station& other : stations) {
      if (other.name == s.name) {
        error = where + "the name " + s.name + " is already the station of line " + std::to_string(other.line);
        return false;
      }
      if (other.device == s.device && other.address == s.address) {
        error = where + "drive " + std::to_string(s.address) + " on " + s.device + " is already station " +
                other.name + " (line " + std::to_string(other.line) + ")";
        return false;
      }
    }
    stations.push_back(s);
  }
  badLine = 0;
  if (stations.empty()) {
    error = "no station in it";
    return false;
  }
  return true;
}

std::vector<std::vector<size_t>> GroupByDevice(const std::vector<Station>& stations) {
  std::vector<std::vector<size_t>> groups;
  for (size_t i = 0; i < stations.size(); ++i) {
    bool placed = false;
    for (auto& g : groups)
      if (stations[g.front()].device == stations[i].device) {
        g.push_back(i);
        placed = true;
        break;
      }
    if (!placed) groups.push_back({i});
  }
  return groups;
}

}  // namespace cli
