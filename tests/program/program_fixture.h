// Fixture for the program screens: the virtual platform with one simulated drive (address 1,
// 9600 baud) on COM1, the toolkit started, and helpers that script keys, take snapshots of the
// editor while it runs (through the Alt+H hook) and list what the drive received.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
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
#include "params/catalogue.h"
#include "platform/cp437.h"
#include "platform/screen.h"
#include "program/editor_state.h"
#include "program/host_run.h"
#include "program/program_editor.h"
#include "program/program_files.h"
#include "program/program_state.h"
#include "program/program_transfer.h"
#include "support/harness.h"
#include "ui/colour_profile.h"
#include "ui/cursor.h"
#include "ui/menu.h"
#include "ui/window_stack.h"
#include "testkit/start_modules.h"

namespace program_test {

enum Scan : uint8_t {
  kF1 = 0x3B, kF2 = 0x3C, kF3 = 0x3D, kF4 = 0x3E, kF5 = 0x3F, kF6 = 0x40,
  kAltE = 0x12, kAltS = 0x1F, kAltH = 0x23, kAltB = 0x30,
  kHome = 0x47, kUp = 0x48, kPgUp = 0x49, kLeft = 0x4B, kRight = 0x4D, kDown = 0x50, kPgDn = 0x51,
  kIns = 0x52
};
constexpr char kCtrlA = 0x01, kCtrlD = 0x04, kBackspace = 0x08, kEnter = '\r', kCtrlY = 0x19,
               kEsc = 0x1B;

// What the editor showed at an Alt+H press.
struct Snapshot {
  int L = 0, C = 0, R = 0, T = 0;
  std::string rows[26];   // screen rows 1..25
  uint8_t attrs[26][81] = {};
  uint8_t Attr(int column, int row) const { return attrs[row][column]; }
  std::string Window(int row) const { return rows[row + 2].substr(1, 27); }  // window 1, row 1..20
};

class ProgramTest : public ::testing::Test {
 protected:
  static constexpr int64_t kGiveUpMs = 30 * 60 * 1000;
  // Gap between scripted keys: long enough that no key waits while the editor reads another.
  static constexpr int kGapMs = 5;

  ProgramTest() {
    testkit::StartModules(h.link);
    drive = &h.line.AddDrive(1, 9600);
    h.link.Port.Baud = 9600;
    drivelink::OpenComPort(h.link);
    params::BuildCatalogue(h.link, cat);
    // A screen that never ends fails the test instead of hanging it.
    h.vb.At(kGiveUpMs, [] { throw std::runtime_error("the program screen did not end"); });
    start_ = h.vb.NowMs();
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
    commandsBefore_ = h.line.Commands().size();
    start_ = h.vb.NowMs();
  }

  // Runs fn when virtual time reaches ms after the set-up (the screen is then between steps).
  void At(int64_t ms, std::function<void()> fn) { h.vb.At(start_ + ms, std::move(fn)); }
  int64_t Elapsed() const { return h.vb.NowMs() - start_; }

  // Keys, each followed by a gap.
  void Type(std::string_view codes) {
    for (char c : codes) {
      h.vb.Key(static_cast<uint8_t>(c));
      h.vb.KeyDelay(kGapMs);
    }
  }
  void Ext(uint8_t scan, int times = 1) {
    for (int i = 0; i < times; ++i) {
      h.vb.ExtendedKey(scan);
      h.vb.KeyDelay(kGapMs);
    }
  }
  void Snap() { Ext(kAltH); }
  // Alt+E and "n": the editor closes without saving.
  void Leave() {
    Ext(kAltE);
    Type("n");
  }

  // Puts a program into the buffer, one text per line from line 1.
  void SetProgram(const std::vector<std::string>& lines) {
    program::ClearProgram(ps);
    for (size_t i = 0; i < lines.size(); ++i) SetLine(static_cast<int>(i) + 1, lines[i]);
  }
  void SetLine(int line, std::string_view text) {
    std::memset(&ps.ProgramBuffer[line][1], ' ', program::kTextColumns);
    std::memcpy(&ps.ProgramBuffer[line][1], text.data(), std::min<size_t>(text.size(), 24));
  }
  std::string Columns(int line) const { return std::string(&ps.ProgramBuffer[line][1], 24); }
  static std::string Padded(std::string_view text) {
    std::string s(text);
    s.resize(24, ' ');
    return s;
  }

  // The commands the drive received since GoOnline.
  std::vector<std::string> Commands() const {
    const auto& all = h.line.Commands();
    return {all.begin() + static_cast<long>(std::min(commandsBefore_, all.size())), all.end()};
  }
  // The same without the queries (live status, in-position wait, conditions).
  std::vector<std::string> Sent() const { return testing_support::WithoutQueries(Commands()); }
  int Count(std::string_view command) const { return testing_support::CountOf(Commands(), command); }

  const Snapshot& Shot(size_t i) const {
    if (i >= shots.size()) throw std::runtime_error("no snapshot " + std::to_string(i));
    return shots[i];
  }

  testing_support::Harness h;
  params::CatalogueState cat;  // the parameter catalogue, as the application owns it
  ui::MenuState menu;  // the shared selection, as the application hands it to the screens
  program::ProgramState ps;  // the buffer and the editor, as the application owns them
  // Alt+H in the editor takes a snapshot of it.
  program::HelpViewer help = [this] { TakeSnapshot(); };
  sim::Drive* drive = nullptr;
  std::vector<Snapshot> shots;

 private:
  void TakeSnapshot() {
    Snapshot s;
    s.L = ps.Editor.L;
    s.C = ps.Editor.C;
    s.R = ps.Editor.R;
    s.T = ps.Editor.T;
    for (int row = 1; row <= 25; ++row) {
      s.rows[row] = platform::ScreenRow(row);
      for (int column = 1; column <= 80; ++column) s.attrs[row][column] = platform::ScreenAttr(column, row);
    }
    shots.push_back(s);
  }
  size_t commandsBefore_ = 0;
  int64_t start_ = 0;
};

}  // namespace program_test
