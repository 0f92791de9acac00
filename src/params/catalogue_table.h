// The catalogue's fixed data as tables (names, texts, defaults, kinds), read by catalogue.cpp.
#pragma once
#include <span>
#include <string_view>

#include "params/catalogue.h"

namespace params {

// The catalogue indices the code refers to, named by their parameter; catalogue_table.cpp checks
// each against its row at compile time. Index 9 is the one unused index.
enum CatalogueIndex : int {
  kP0 = 1, kP11 = 2, kP12 = 3, kP41 = 4, kP42 = 5, kP44 = 6, kP47 = 7, kP51 = 8,
  kNoParameter = 9,
  kP76 = 10, kP91 = 11, kP100 = 12, kP108 = 16, kP134 = 20, kP138 = 21, kP147 = 22, kP160 = 23,
  kP265 = 24, kP336 = 25, kP1004 = 28, kP1017 = 41, kP1018 = 42, kP1019 = 43, kP1020 = 44,
  kP1021 = 45, kP1022 = 46, kP1028 = 52, kP1201 = 67, kP1202 = 68, kP1203 = 69, kP1204 = 70,
  kP1300 = 71,
};

// Output k (1..4) of the drive, P1201..P1204.
constexpr int OutputIndex(int k) { return kP1201 + k - 1; }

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
