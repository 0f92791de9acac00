// Common set-up of the link tests: the virtual platform, the toolkit started, the link reset,
// and a record of every screen the code under test waited on for a key.
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "link/com_port.h"
#include "linkview/drive_select.h"
#include "link/link_settings.h"
#include "link/transaction.h"
#include "params/catalogue.h"
#include "platform/cp437.h"
#include "platform/screen.h"
#include "platform/virtual/virtual_backend.h"
#include "support/harness.h"
#include "ui/cursor.h"
#include "ui/menu.h"
#include "ui/window_stack.h"
#include "testkit/start_modules.h"

namespace linktest {

// The screen as 25 CP437 rows.
struct Screen {
  std::vector<std::string> rows;   // rows[0] is row 1
  std::vector<std::string> attrs;  // the attribute bytes, row by row
  uint8_t Attr(int column, int row) const { return static_cast<uint8_t>(attrs[row - 1][column - 1]); }
  bool Has(std::string_view text) const {
    for (const auto& r : rows)
      if (r.find(text) != std::string::npos) return true;
    return false;
  }
  // Columns x1..x2 of a row (1-based, inclusive).
  std::string Cut(int row, int x1, int x2) const { return rows[row - 1].substr(x1 - 1, x2 - x1 + 1); }
  std::string Dump() const {
    std::string out;
    for (const auto& r : rows) out += cp437::ToUtf8(r) + "\n";
    return out;
  }
};

inline Screen TakeScreen() {
  Screen s;
  for (int row = 1; row <= platform::kRows; ++row) {
    s.rows.push_back(platform::ScreenRow(row));
    std::string a;
    for (int col = 1; col <= platform::kColumns; ++col) a.push_back(static_cast<char>(platform::ScreenAttr(col, row)));
    s.attrs.push_back(a);
  }
  return s;
}

class LinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::StartModules(h.link);
    console::SetTextAttr(0x07);
    console::ClearRegion();
    h.vb.OnKeysExhausted = [this] {
      waits.push_back(TakeScreen());
      if (!answers.empty()) {
        h.vb.Keys(answers.front());
        answers.pop_front();
      }
    };
  }
  void TearDown() override { ui::CloseAllWindows(); }

  // Keys given when the code waits for a key that the script does not hold yet; each entry
  // answers one such wait, and the screen at that moment is kept in `waits`.
  void Answer(std::string keys) { answers.push_back(std::move(keys)); }

  // The port opened at the rate with the link on-line.
  void OpenOnline(unsigned baud = 9600) {
    h.link.Port.Baud = baud;
    drivelink::OpenComPort(h.link);
    h.link.DrivePresent = true;
  }

  testing_support::Harness h;
  params::CatalogueState cat;  // the parameter catalogue, as the application owns it
  ui::MenuState menu;  // the shared selection, as the application hands it to the screens
  std::vector<Screen> waits;
  std::deque<std::string> answers;
};

}  // namespace linktest
