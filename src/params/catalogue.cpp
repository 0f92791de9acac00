// The catalogue table and BuildCatalogue, which fills it and reads the drive's values.
#include "params/catalogue.h"

#include <array>

#include "link/link_settings.h"
#include "link/queries.h"
#include "link/transaction.h"
#include "params/catalogue_table.h"
#include "platform/backend.h"
#include "platform/texts.h"

namespace params {

namespace {

// Row of each index in the entry table, -1 for index 9 and 0.
const std::array<int, kCatalogueSize + 1>& RowOfIndex() {
  static const std::array<int, kCatalogueSize + 1> rows = [] {
    std::array<int, kCatalogueSize + 1> r{};
    r.fill(-1);
    auto entries = EntryRows();
    for (size_t i = 0; i < entries.size(); ++i) r[entries[i].Index] = static_cast<int>(i);
    return r;
  }();
  return rows;
}

const EntryRow* RowFor(int index) {
  if (index < 1 || index > kCatalogueSize) return nullptr;
  int row = RowOfIndex()[index];
  return row < 0 ? nullptr : &EntryRows()[row];
}

std::string Cut(std::string_view text, size_t size) {
  return std::string(text.substr(0, size));
}

void FillTexts(params::CatalogueState& cat, int index, const EntryRow& row) {
  ParameterEntry& e = cat.ParameterCatalogue[index];
  e.Number = Cut(row.Number, kNumberSize);
  e.NameDe = Cut(row.NameDe, kNameSize);
  e.NameEn = Cut(row.NameEn, kNameSize);
  for (int s = 0; s < 8; ++s) {
    e.ChoicesDe[s].clear();
    e.ChoicesEn[s].clear();
  }
  for (const ChoiceRow& c : ChoiceRows()) {
    if (c.Index != index) continue;
    e.ChoicesDe[c.Slot] = Cut(c.De, kChoiceSize);
    e.ChoicesEn[c.Slot] = Cut(c.En, kChoiceSize);
  }
  e.Value = Cut(row.Default, kValueSize);
}

}  // namespace

ParameterKind KindOf(int index) {
  const EntryRow* row = RowFor(index);
  return row ? row->Kind : ParameterKind::NotShown;
}

int KindCount(int index) {
  const EntryRow* row = RowFor(index);
  return row ? row->Count : 0;
}

bool IsFileBorne(int index) {
  const EntryRow* row = RowFor(index);
  return row && row->File;
}

const std::string& DefaultValue(int index) {
  static const std::array<std::string, kCatalogueSize + 1> defaults = [] {
    std::array<std::string, kCatalogueSize + 1> d;
    for (const EntryRow& row : EntryRows()) d[row.Index] = std::string(row.Default);
    return d;
  }();
  static const std::string none;
  return index >= 1 && index <= kCatalogueSize ? defaults[index] : none;
}

void SetValue(params::CatalogueState& cat, int index, std::string_view value) {
  if (index < 1 || index > kCatalogueSize) return;
  cat.ParameterCatalogue[index].Value = Cut(value, kValueSize);
  cat.NotRead[index] = false;
}

int ValuesNotRead(const params::CatalogueState& cat) {
  int n = 0;
  for (int index = 1; index <= kCatalogueSize; ++index) n += cat.NotRead[index] && IsFileBorne(index);
  return n;
}

void FillCatalogueDefaults(params::CatalogueState& cat) {
  cat.NotRead.fill(false);  // nothing was to be read: plainly the defaults
  cat.ParameterCatalogue[kNoParameter] = ParameterEntry{};
  for (const EntryRow& row : EntryRows()) FillTexts(cat, row.Index, row);
}

void BuildCatalogue(drivelink::LinkState& link, params::CatalogueState& cat) {
  // Off-line nothing is read and nothing is missing: the catalogue plainly holds defaults.
  const bool reading = link.DrivePresent;
  cat.NotRead.fill(false);
  drivelink::LinkStatus status =
      drivelink::SendCommand(link, "#" + std::to_string(link.DriveAddress) + "\r", false);
  // A pause after the address command before the first query.
  platform::Current().Pause(500);

  cat.ParameterCatalogue[kNoParameter] = ParameterEntry{};
  for (const EntryRow& row : EntryRows()) {
    const int index = row.Index;
    FillTexts(cat, index, row);
    ParameterEntry& e = cat.ParameterCatalogue[index];
    // P0 is the EEPROM mode switch; reading it back tells nothing useful, so it is never asked.
    if (index != kP0 && status == drivelink::kDone) {
      std::string answer;
      // The drive answers P134 with "ON"/"OFF", which QueryNumber would cut to nothing.
      status = index == kP134 ? drivelink::QueryValue(link, e.Number, answer)
                              : drivelink::QueryNumber(link, e.Number, answer);
      if (status == drivelink::kDone) e.Value = Cut(answer, kValueSize);
    }
    cat.NotRead[index] = reading && index != kP0 && status != drivelink::kDone;
    // Warning 16 alone is the write-error warning; it is cleared in the drive at once.
    if (index == kP12 && e.Value == "16") {
      status = drivelink::SendCommand(link, "#P12=0\r", false);
      e.Value = "0";
    }
    if (index == kP134) {
      if (e.Value == "OFF") e.Value = "0";
      else if (e.Value == "ON") e.Value = "1";
    }
  }
}

const std::string& ShownName(const ParameterEntry& e) { return texts::English() ? e.NameEn : e.NameDe; }

const std::string (&ShownChoices(const ParameterEntry& e))[8] {
  return texts::English() ? e.ChoicesEn : e.ChoicesDe;
}

}  // namespace params
