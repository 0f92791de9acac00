// Fixture for the jog screen: the virtual platform with one simulated drive (address 1, 9600
// baud) on COM1, the toolkit started, and helpers that script keys at virtual times, look at the
// screen while the screen runs and list what the drive received.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "link/com_port.h"
#include "linkview/drive_select.h"
#include "link/link_settings.h"
#include "link/transaction.h"
#include "manual/manual_screen.h"
#include "params/catalogue.h"
#include "platform/cp437.h"
#include "platform/screen.h"
#include "support/harness.h"
#include "ui/colour_profile.h"
#include "ui/cursor.h"
#include "ui/menu.h"
#include "ui/window_stack.h"
#include "testkit/start_modules.h"

namespace jog_test {

enum Scan : uint8_t {
  kF1 = 0x3B, kF2 = 0x3C, kF3 = 0x3D, kF4 = 0x3E, kF5 = 0x3F, kF6 = 0x40, kF7 = 0x41, kF8 = 0x42,
  kShiftF3 = 0x56, kShiftF4 = 0x57, kCtrlF1 = 0x5E, kCtrlF2 = 0x5F, kCtrlF5 = 0x62,
  kAltB = 0x30, kAltX = 0x2D
};

// Screen cells of the windows' first inner cell (column, row), for the checks.
struct Cell {
  int column, row;
};
constexpr Cell kBoxMotorOn{30, 4}, kBoxMotorOff{41, 4}, kBoxSlowLeft{30, 8}, kBoxSlowRight{41, 8},
    kBoxFastLeft{30, 12}, kBoxFastRight{41, 12}, kBoxHoming{30, 16}, kBoxStop{41, 20},
    kOut1{58, 4}, kPosition{58, 23}, kInputs{2, 23}, kMessages{53, 19}, kDrive{62, 14};

class JogTest : public ::testing::Test {
 protected:
  JogTest() {
    testkit::StartModules(h.link);
    drive = &h.line.AddDrive(1, 9600);
    h.link.Port.Baud = 9600;
    drivelink::OpenComPort(h.link);
    // A screen that never ends fails the test instead of hanging it.
    h.vb.At(kGiveUpMs, [] { throw std::runtime_error("the jog screen did not end"); });
  }

  // The link on-line with drive 1 listed and the catalogue read from it.
  void GoOnline() {
    h.link.DrivePresent = true;
    h.link.DriveCount = 1;
    h.link.DriveList[1] = 1;
    h.link.DriveAddress = 1;
    drivelink::RebuildDriveListTexts(h.link);
    params::BuildCatalogue(h.link, cat);
    h.line.ClearReceived();
    start_ = h.vb.NowMs();
  }
  // Off-line with the given drive list (the catalogue keeps its defaults).
  void GoOffline(std::vector<uint8_t> list) {
    h.link.DrivePresent = false;
    h.link.DriveCount = static_cast<int>(list.size());
    for (size_t k = 0; k < list.size(); ++k) h.link.DriveList[k + 1] = list[k];
    drivelink::RebuildDriveListTexts(h.link);
    params::BuildCatalogue(h.link, cat);
    h.line.ClearReceived();
    start_ = h.vb.NowMs();
  }

  static std::string Ext(uint8_t scan) { return std::string{'\0', static_cast<char>(scan)}; }
  // Times count from the end of GoOnline / GoOffline, when the screen is about to start.
  void KeysAt(int64_t ms, const std::string& keys) { h.vb.KeysAt(start_ + ms, keys); }
  // Runs check when virtual time reaches ms (the screen is then between two steps of its work).
  void At(int64_t ms, std::function<void()> check) { h.vb.At(start_ + ms, std::move(check)); }
  int64_t Elapsed() const { return h.vb.NowMs() - start_; }

  void Run() { manual::ManualScreen(h.link, cat); }

  // Every command the drive received, and those that are not queries.
  const std::vector<std::string>& Commands() const { return h.line.Commands(); }
  std::vector<std::string> Actions() const { return testing_support::WithoutQueries(Commands()); }
  int Count(std::string_view command) const { return testing_support::CountOf(Commands(), command); }
  // Position of a command in the list (-1 when absent).
  int IndexOf(std::string_view command, int from = 0) const {
    for (size_t i = static_cast<size_t>(from); i < Commands().size(); ++i)
      if (Commands()[i] == command) return static_cast<int>(i);
    return -1;
  }

  std::string Text(Cell c, size_t length) const { return h.Row(c.row).substr(c.column - 1, length); }
  std::string Text(int column, int row, size_t length) const { return Text(Cell{column, row}, length); }
  bool ScreenHasText(std::string_view text) const { return h.ScreenHas(text); }
  // A box is lit when its background is light grey.
  static bool Lit(Cell c) { return (platform::ScreenAttr(c.column, c.row) >> 4) == 7; }

  static constexpr int64_t kGiveUpMs = 10 * 60 * 1000;

  testing_support::Harness h;
  params::CatalogueState cat;  // the parameter catalogue, as the application owns it
  sim::Drive* drive = nullptr;
  int64_t start_ = 0;
};

}  // namespace jog_test
