// A parameter file compared with values read from a drive: what `params diff` reports and what a
// check after writing compares.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "params/catalogue.h"
#include "params/param_file_format.h"

namespace params {

// The values that the drive itself changes while it works (the position P51, the in-position
// flag P336, the inputs P1300): no file can hold them, so a compare leaves them out unless asked.
bool IsLiveValue(int index);

// Whether two value texts mean the same value: two numbers when both are plain decimal numbers
// ("1500" and "1500.0000", "-0" and "0.000"; choices and bit sets are such numbers), else the
// same text.
bool SameValue(std::string_view a, std::string_view b);

struct ValueDifference {
  int index = 0;      // the catalogue index
  std::string file;   // the file's text
  std::string drive;  // the drive's text
};

// The file's values against `drive` (indexed as the catalogue, the drive's texts), in file
// order; the live values only with `live`.
std::vector<ValueDifference> CompareValues(const ParsedParameterFile& file, const std::vector<std::string>& drive,
                                           bool live);

// The catalogue's current values as that vector (after BuildCatalogue: the drive's).
std::vector<std::string> CatalogueValues(params::CatalogueState& cat);

}  // namespace params
