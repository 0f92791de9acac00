#include "params/param_compare.h"

#include <cstdint>
#include <optional>

#include "params/catalogue.h"
#include "params/catalogue_table.h"

namespace params {
namespace {

// A plain decimal number as the drive writes it and as people type it: a sign, digits, a point,
// digits (at least one digit in all). Held as its digits without leading and trailing zeros and
// the position of the point, so that any length compares exactly.
struct Decimal {
  bool negative = false;
  std::string digits;  // without leading zeros (of the whole) or trailing zeros (of the fraction)
  int scale = 0;       // how many of the digits stand after the point
  bool operator==(const Decimal&) const = default;
};

std::optional<Decimal> ParseDecimal(std::string_view text) {
  Decimal d;
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) d.negative = text[i++] == '-';
  std::string whole, fraction;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') whole += text[i++];
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') fraction += text[i++];
  }
  if (i != text.size() || (whole.empty() && fraction.empty())) return std::nullopt;
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  size_t lead = whole.find_first_not_of('0');
  whole = lead == std::string::npos ? "" : whole.substr(lead);
  d.digits = whole + fraction;
  d.scale = static_cast<int>(fraction.size());
  if (d.digits.find_first_not_of('0') == std::string::npos) d = Decimal{};  // zero has no sign
  return d;
}

}  // namespace

bool IsLiveValue(int index) { return index == kP51 || index == kP336 || index == kP1300; }

bool SameValue(std::string_view a, std::string_view b) {
  if (a == b) return true;
  const std::optional<Decimal> x = ParseDecimal(a), y = ParseDecimal(b);
  return x && y && *x == *y;
}

std::vector<ValueDifference> CompareValues(const ParsedParameterFile& file, const std::vector<std::string>& drive,
                                           bool live) {
  std::vector<ValueDifference> differences;
  for (const ParameterFileLine& v : file.values) {
    if (!live && IsLiveValue(v.index)) continue;
    const std::string& have = v.index < static_cast<int>(drive.size()) ? drive[v.index] : std::string();
    if (!SameValue(v.value, have)) differences.push_back({v.index, v.value, have});
  }
  return differences;
}

std::vector<std::string> CatalogueValues(params::CatalogueState& cat) {
  std::vector<std::string> values(kCatalogueSize + 1);
  for (int index = 1; index <= kCatalogueSize; ++index) values[index] = cat.ParameterCatalogue[index].Value;
  return values;
}

}  // namespace params
