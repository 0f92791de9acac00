// Fixture for the toolkit tests: the virtual backend installed and every toolkit module started
// afresh, over a screen filled with a recognisable base pattern.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/screen.h"
#include "platform/virtual/virtual_backend.h"
#include "ui/cursor.h"
#include "ui/menu.h"
#include "ui/window_stack.h"
#include "testkit/start_modules.h"

namespace ui_test {

using Screen = std::vector<uint8_t>;

inline Screen Snapshot() { return Screen(platform::Cells(), platform::Cells() + platform::kScreenBytes); }

// Every cell different enough to notice a misplaced copy: letters by position, attributes by row.
inline void FillBasePattern() {
  uint8_t* c = platform::Cells();
  for (int row = 1; row <= platform::kRows; ++row)
    for (int col = 1; col <= platform::kColumns; ++col, c += 2) {
      c[0] = static_cast<uint8_t>('a' + (row * 7 + col) % 26);
      c[1] = static_cast<uint8_t>(0x10 + row);
    }
}

// Characters of a screen row from column `from` to `to` (1-based, inclusive).
inline std::string RowText(int row, int from, int to) {
  return platform::ScreenRow(row).substr(from - 1, to - from + 1);
}

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Install(&vb);
    FillBasePattern();
    console::Reset();
    testkit::StartToolkit();
  }
  void TearDown() override {
    ui::InitWindowStack();
    platform::Install(nullptr);
  }
  platform::VirtualBackend vb;
};

}  // namespace ui_test

namespace ui_test {
// Test names of parameterised cases from their `name` (or `key`) field.
struct CaseName {
  template <class P>
  std::string operator()(const ::testing::TestParamInfo<P>& param) const {
    if constexpr (requires { param.param.name; }) return param.param.name;
    else return param.param.key;
  }
};
}  // namespace ui_test
