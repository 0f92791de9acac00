// The program screens reached through the whole tool: File -> "Neu", save, File -> "Öffnen file".
#include "app/app.h"
#include "app/session.h"
#include "program/program_editor.h"
#include "support/harness.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace program_test {
namespace {

constexpr uint8_t kScanDown = 0x50, kScanAltS = 0x1F, kScanAltE = 0x12;

class ProgramScenario : public ::testing::Test {
 protected:
  ProgramScenario() {
    h.vb.At(10 * 60 * 1000, [] { throw std::runtime_error("virtual time limit reached"); });
  }
  void Keys(std::string_view codes) {
    for (char c : codes) {
      h.vb.Key(static_cast<uint8_t>(c));
      h.vb.KeyDelay(20);
    }
  }
  void Ext(uint8_t scan) {
    h.vb.ExtendedKey(scan);
    h.vb.KeyDelay(20);
  }
  testing_support::Harness h;
};

TEST_F(ProgramScenario, NewProgramSavedAndOpenedAgain) {
  Keys(" 3");   // splash, then no drive
  Keys("\r\r");  // File, "Neu"
  Keys("#p41=1");
  Ext(kScanAltS);
  Keys("PROG\r");
  Ext(kScanAltE);
  Keys("n");
  // The File pull-down comes back after the editor; "Öffnen file", the only file.
  Ext(kScanDown);
  Keys("\r\r");
  Ext(kScanAltE);
  Keys("n");
  Keys("E\r");  // File -> "Ende"
  app::Session session;
  EXPECT_EQ(app::Main(session, h.link, texts::Language::kGerman), 0);
  EXPECT_EQ(h.vb.KeysLeft(), 0u);
  std::string file = h.dir.Read("PROG");
  ASSERT_EQ(file.size(), 99u * 26u);
  EXPECT_EQ(file.substr(0, 26), "#p41=1                  \r\n");
  EXPECT_EQ(program::LineText(session.Program, 1), "#p41=1") << "read back from the file after the buffer was cleared";
}

}  // namespace
}  // namespace program_test
