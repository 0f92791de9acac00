// The catalogue's fixed data as tables (names, texts, defaults, kinds), read by catalogue.cpp.
#pragma once
#include <span>
#include <string_view>

#include "params/catalogue.h"

namespace params {

struct EntryRow {
  int Index;
  std::string_view Number, NameDe, NameEn, Default;
  ParameterKind Kind;
  int Count;
  bool File;
};

struct ChoiceRow {
  int Index;
  int Slot;
  std::string_view De, En;
};

// Entry rows in ascending index order (70 rows, index 9 absent); choice rows by index and slot.
std::span<const EntryRow> EntryRows();
std::span<const ChoiceRow> ChoiceRows();

}  // namespace params
