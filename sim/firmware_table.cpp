/*
 * Turns a fixed list of rows into the parameter table and looks names up in it. The first call to
 * Parameters() expands the constexpr rows into a vector, working out the decimals of each entry
 * from its factory text, and later calls return that same vector. FindParameter scans it in order
 * and returns a position, so an index stays valid for the life of the process but shifts when a
 * row is inserted ahead of it in the source.
 */
#include "sim/firmware_table.h"

#include <cctype>

namespace sim::firmware {

namespace {

// Counts the characters after the first point: "1000.0000" has its point at index 4 of 9
// characters, giving 4; "500" has none and gives 0.
constexpr int DecimalsOf(std::string_view text) {
  size_t dot = text.find('.');
  return dot == std::string_view::npos ? 0 : static_cast<int>(text.size() - dot - 1);
}

// Has no decimals field, so the count cannot disagree with the factory text it is taken from.
struct Row {
  std::string_view name;
  std::string_view factory;
  Role role;
};

// Factory values as the drive leaves the works; the number of decimals in each value is the
// drive's output format for that parameter.
constexpr Row kRows[] = {
    {"P0", "0", Role::kMode},
    {"P11", "0", Role::kStatus},
    {"P12", "0", Role::kStatus},
    {"P41", "1000.0000", Role::kValue},
    {"P42", "1000.000", Role::kValue},
    {"P44", "0", Role::kValue},
    {"P47", "0.0000", Role::kValue},
    {"P51", "0.0000", Role::kPosition},
    {"P76", "2", Role::kValue},
    {"P91", "1000.0000", Role::kValue},
    {"P100", "0", Role::kValue},
    {"P101", "0", Role::kValue},
    {"P102", "0", Role::kValue},
    {"P103", "0", Role::kValue},
    {"P108", "100.0", Role::kValue},
    {"P121", "1", Role::kValue},
    {"P122", "1", Role::kValue},
    {"P123", "1", Role::kValue},
    {"P134", "0", Role::kMotor},
    {"P138", "1000.000", Role::kValue},
    {"P147", "1", Role::kValue},
    {"P160", "2", Role::kValue},
    {"P265", "0", Role::kValue},
    {"P336", "1", Role::kInPosition},
    {"P403", "0", Role::kValue},
    {"P1003", "0", Role::kValue},
    {"P1004", "0", Role::kEeprom},
    {"P1005", "0", Role::kValue},
    {"P1006", "0", Role::kValue},
    {"P1007", "0", Role::kValue},
    {"P1008", "0", Role::kValue},
    {"P1009", "0", Role::kValue},
    {"P1010", "0", Role::kValue},
    {"P1011", "0", Role::kValue},
    {"P1012", "0", Role::kValue},
    {"P1013", "0", Role::kValue},
    {"P1014", "0", Role::kValue},
    {"P1015", "0", Role::kValue},
    {"P1016", "0", Role::kValue},
    {"P1017", "0", Role::kValue},
    {"P1018", "500", Role::kValue},
    {"P1019", "100", Role::kValue},
    {"P1020", "500", Role::kValue},
    {"P1021", "0", Role::kValue},
    {"P1022", "0", Role::kValue},
    {"P1023", "0", Role::kValue},
    {"P1024", "0", Role::kValue},
    {"P1025", "0", Role::kValue},
    {"P1026", "0", Role::kValue},
    {"P1027", "0", Role::kValue},
    {"P1028", "0", Role::kValue},
    {"P1029", "0", Role::kValue},
    {"P1030", "2000", Role::kValue},
    {"P1031", "0", Role::kJog},
    {"P1032", "0", Role::kValue},
    {"P1033", "0", Role::kValue},
    {"P1034", "6", Role::kValue},
    {"P1035", "0", Role::kValue},
    {"P1036", "0", Role::kValue},
    {"P1037", "0.000", Role::kValue},
    {"P1050", "0", Role::kValue},
    {"P1101", "0", Role::kValue},
    {"P1102", "0", Role::kValue},
    {"P1103", "0", Role::kValue},
    {"P1110", "0", Role::kValue},
    {"P1201", "0", Role::kOutput},
    {"P1202", "0", Role::kOutput},
    {"P1203", "0", Role::kOutput},
    {"P1204", "0", Role::kOutput},
    {"P1300", "0", Role::kInputs},
};

bool EqualNoCase(std::string_view a, std::string_view b) {
  // Rules out prefixes, so "P10" does not match "P100", and keeps b[i] in range in the loop below.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // toupper is undefined for negative values other than EOF, which a plain char above 127 can
    // be; hence the casts.
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

const std::vector<ParameterDef>& Parameters() {
  // Initialised once even if several threads make the first call together. The string views point
  // into literals, so they never dangle.
  static const std::vector<ParameterDef> table = [] {
    std::vector<ParameterDef> defs;
    for (const Row& row : kRows) defs.push_back({row.name, row.factory, row.role, DecimalsOf(row.factory)});
    return defs;
  }();
  return table;
}

int FindParameter(std::string_view name) {
  // O1..O4 are the output names of the drive's program language.
  if (name.size() == 2 && (name[0] == 'O' || name[0] == 'o') && name[1] >= '1' && name[1] <= '4') {
    // "o3" becomes "P1203". The result has five characters, so the recursive call cannot enter
    // this branch again. "O5" skips it and ends as unknown.
    std::string alias = "P120";
    alias += name[1];
    return FindParameter(alias);
  }
  const auto& defs = Parameters();
  for (size_t i = 0; i < defs.size(); ++i) {
    if (EqualNoCase(defs[i].name, name)) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace sim::firmware
