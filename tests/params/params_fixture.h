// Fixture for the parameter tests: the harness (virtual platform, simulated line on COM1, scratch
// working directory), the toolkit and the link started afresh, the port open at 9600 baud and
// the catalogue emptied. Keys can be given in steps: whenever the program waits for a key and the
// script is empty, the next step runs, looks at the screen as it is and queues keys.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <initializer_list>
#include <vector>
#include <string>
#include <string_view>

#include "app/app.h"
#include "link/com_port.h"
#include "linkview/drive_select.h"
#include "link/link_settings.h"
#include "link/transaction.h"
#include "params/catalogue.h"
#include "params/catalogue_table.h"
#include "platform/cp437.h"
#include "platform/screen.h"
#include "platform/virtual/virtual_backend.h"
#include "support/harness.h"
#include "ui/cursor.h"
#include "ui/menu.h"
#include "ui/window_stack.h"
#include "testkit/start_modules.h"

namespace params_test {

constexpr uint8_t kScanPgUp = 0x49, kScanPgDn = 0x51;

// The catalogue indices by their parameter's name.
using enum params::CatalogueIndex;

inline std::string Utf8(std::string_view cp) { return cp437::ToUtf8(cp); }
inline std::string Cp(std::string_view utf8) { return cp437::FromUtf8(utf8); }

// Screen text (CP437) at a place.
inline std::string At(int column, int row, size_t length) {
  return platform::ScreenRow(row).substr(static_cast<size_t>(column - 1), length);
}
inline bool ScreenHas(std::string_view text) {
  for (int row = 1; row <= platform::kRows; ++row)
    if (platform::ScreenRow(row).find(text) != std::string::npos) return true;
  return false;
}

class ParamsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::StartModules(h.link);
    h.link.Port.Baud = 9600;
    drivelink::OpenComPort(h.link);
    // Steps that only look at the screen are followed by the next one at the same wait.
    vb.OnKeysExhausted = [this] {
      while (!steps_.empty() && vb.KeysLeft() == 0) {
        auto step = std::move(steps_.front());
        steps_.pop_front();
        step();
      }
    };
  }
  void TearDown() override { ui::InitWindowStack(); }

  // Drives on the line at 9600 baud, listed in the drive list, the first one addressed and the
  // link on-line. The line's record of received bytes starts empty.
  void GoOnline(std::initializer_list<int> addresses = {1}) {
    int k = 0;
    for (int a : addresses) {
      if (!h.line.FindDrive(a)) h.line.AddDrive(a, 9600);
      h.link.DriveList[++k] = static_cast<uint8_t>(a);
    }
    h.link.DriveCount = k;
    drivelink::RebuildDriveListTexts(h.link);
    h.link.DriveAddress = h.link.DriveList[1];
    h.link.DrivePresent = true;
    h.line.ClearReceived();
  }
  sim::Drive& Drive(int address = 1) { return *h.line.FindDrive(address); }
  // Commands the drives received (without CR), from the given position on.
  std::vector<std::string> Commands(size_t from = 0) const {
    const auto& all = h.line.Commands();
    return std::vector<std::string>(all.begin() + static_cast<long>(std::min(from, all.size())), all.end());
  }

  void Step(std::function<void()> fn) { steps_.push_back(std::move(fn)); }
  void Type(std::string keys) {
    Step([this, keys] { vb.Keys(keys); });
  }
  size_t StepsLeft() const { return steps_.size(); }

  testing_support::Harness h;
  params::CatalogueState cat;  // the parameter catalogue, as the application owns it
  ui::MenuState menu;  // the shared selection, as the application hands it to the screens
  platform::VirtualBackend& vb = h.vb;

 private:
  std::deque<std::function<void()>> steps_;
};

}  // namespace params_test
