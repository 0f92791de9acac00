// Fixture for the parameter tests: the virtual platform, the toolkit and the link started afresh
// and the catalogue emptied. Keys can be given in steps: whenever the program waits for a key and
// the script is empty, the next step runs, looks at the screen as it is and queues keys.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "link/com_port.h"
#include "link/drive_select.h"
#include "link/link_settings.h"
#include "link/transaction.h"
#include "params/catalogue.h"
#include "platform/cp437.h"
#include "platform/screen.h"
#include "platform/virtual_backend.h"
#include "ui/cursor.h"
#include "ui/menu.h"
#include "ui/window_stack.h"

namespace params_test {

constexpr uint8_t kScanPgUp = 0x49, kScanPgDn = 0x51;

// Catalogue indices used by the tests.
enum : int {
  kP11 = 2, kP12 = 3, kP41 = 4, kP44 = 6, kP51 = 8, kP76 = 10, kP91 = 11, kP134 = 20,
  kP147 = 22, kP265 = 24, kP336 = 25, kP1004 = 28, kP1017 = 41, kP1021 = 45, kP1022 = 46,
  kP1300 = 71
};

inline std::string Utf8(std::string_view cp) { return cp437::ToUtf8(cp); }
inline std::string Cp(std::string_view utf8) { return cp437::FromUtf8(utf8); }

class ParamsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(platform::Cells(), 0, platform::kScreenBytes);
    platform::Install(&vb);
    console::Reset();
    ui::InitWindowStack();
    ui::InitCursor();
    ui::InitKeyReader();
    ui::InitMenu();
    drivelink::LinkDefaults();
    drivelink::ResetComPort();
    drivelink::ResetTransaction();
    drivelink::ResetDriveSelect();
    drivelink::DrivePresent = 0;
    params::ResetCatalogue();
    vb.OnKeysExhausted = [this] {
      if (steps_.empty()) return;
      auto step = std::move(steps_.front());
      steps_.pop_front();
      step();
    };
  }
  void TearDown() override {
    ui::InitWindowStack();
    platform::Install(nullptr);
  }

  void Step(std::function<void()> fn) { steps_.push_back(std::move(fn)); }
  void Type(std::string keys) {
    Step([this, keys] { vb.Keys(keys); });
  }
  size_t StepsLeft() const { return steps_.size(); }

  // Screen text (CP437) at a place.
  static std::string At(int column, int row, size_t length) {
    return platform::ScreenRow(row).substr(static_cast<size_t>(column - 1), length);
  }
  static bool ScreenHas(std::string_view text) {
    for (int row = 1; row <= platform::kRows; ++row)
      if (platform::ScreenRow(row).find(text) != std::string::npos) return true;
    return false;
  }

  platform::VirtualBackend vb;

 private:
  std::deque<std::function<void()>> steps_;
};

}  // namespace params_test
