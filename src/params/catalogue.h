// The parameter catalogue: the tool's model of the drive's 70 parameters.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "link/link_state.h"

namespace params {

enum class ParameterKind : uint8_t { Number, Choice, Flags, Status, Display, Command, NotShown };

// Field capacities; a longer text keeps its first characters.
constexpr size_t kNumberSize = 6;
constexpr size_t kNameSize = 40;
constexpr size_t kChoiceSize = 25;
constexpr size_t kValueSize = 15;

struct ParameterEntry {
  std::string Number;        // at most 6: "P1004"
  std::string NameDe;        // at most 40
  std::string NameEn;        // at most 40
  std::string ChoicesDe[8];  // at most 25 each
  std::string ChoicesEn[8];
  std::string Value;         // at most 15
};

// The name and the choice texts the screens show: English ones with English screens.
const std::string& ShownName(const ParameterEntry& e);
const std::string (&ShownChoices(const ParameterEntry& e))[8];

constexpr int kCatalogueSize = 71;

// The catalogue of a run (the application's, or one command's): its entries and which values
// the last build was to read and did not get. A fresh one has every text empty, as before the
// first BuildCatalogue.
struct CatalogueState {
  // Indices 1..71; index 9 stays empty. Index 0 unused.
  ParameterEntry ParameterCatalogue[kCatalogueSize + 1];
  // Per index: the drive's value was to be read and was not.
  std::array<bool, kCatalogueSize + 1> NotRead{};
};

// Fixed per index: how the editor shows the entry, how many choices/boxes, whether it is file-borne.
// Index 9 and indices outside 1..71 are NotShown, count 0, not file-borne, default "".
ParameterKind KindOf(int index);
int KindCount(int index);       // n of "choice n" / "flags n"; 2 for display and command; else 0
bool IsFileBorne(int index);
const std::string& DefaultValue(int index);

// Fills every used entry with its texts and default value, then reads the values from the drive
// at DriveAddress; off-line every value keeps its default.
void BuildCatalogue(drivelink::LinkState& link, params::CatalogueState& cat);
// Every used entry's texts and default value, without asking the drive.
void FillCatalogueDefaults(params::CatalogueState& cat);
// Stores a value cut to its field (15 characters); the value is no longer one left unread.
void SetValue(params::CatalogueState& cat, int index, std::string_view value);
// The file-borne entries whose values the last BuildCatalogue was to read from the drive and did
// not get (the link failed part-way, a device lost during the read): they hold their defaults,
// not the drive's values, until a value is stored into them. 0 after a complete read and after
// a build off-line, which reads nothing.
int ValuesNotRead(const params::CatalogueState& cat);

}  // namespace params
