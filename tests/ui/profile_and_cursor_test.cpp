// Colour profile FARBEN.PRM and the cursor shape services.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "ui/colour_profile.h"
#include "ui/cursor.h"
#include "ui/menu.h"
#include "ui/window_stack.h"
#include "ui_test_fixture.h"

namespace ui_test {
namespace {

namespace fs = std::filesystem;

// Runs each test in its own empty working directory, where the toolkit looks for FARBEN.PRM.
class ProfileTest : public UiTest {
 protected:
  void SetUp() override {
    // Remembered first, because TearDown has to return there.
    previous_ = fs::current_path();
    std::string tmpl = (fs::temp_directory_path() / "vexa-ui-XXXXXX").string();
    // mkdtemp replaces the X characters in place, hence the writable buffer; the real name is in
    // tmpl only after the call.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    // Changed before UiTest::SetUp, so that whatever runs there already sees the empty directory.
    fs::current_path(dir_);
    UiTest::SetUp();
  }
  void TearDown() override {
    UiTest::TearDown();
    // Leave the directory before removing it; otherwise the process would stand in a deleted one
    // and current_path() would fail in the next test.
    fs::current_path(previous_);
    fs::remove_all(dir_);
  }
  static void WriteProfile(const std::string& bytes) {
    // Binary and trunc keep zero bytes as given and let a later call in the same test replace the
    // profile. The stream closes on return, so the bytes are in the file before the toolkit reads
    // it.
    std::ofstream f("FARBEN.PRM", std::ios::binary | std::ios::trunc);
    f << bytes;
  }
  // The toolkit's start: both parts of the profile are read.
  static void StartToolkit() {
    // Both calls also put their settings back to the defaults, which lets a test start the toolkit
    // twice.
    ui::InitWindowStack();
    ui::InitMenu();
  }
  fs::path previous_, dir_;
};

TEST_F(ProfileTest, MissingFileKeepsDefaults) {
  StartToolkit();
  const ui::ColourProfile& p = ui::Profile();
  EXPECT_EQ(p.WindowColour1, 0x07);
  EXPECT_EQ(p.WindowColour2, 0x0F);
  EXPECT_EQ(p.DefaultFrame, ui::DoubleFrame());
  EXPECT_EQ(p.WindowColour3, 0x07);
  EXPECT_EQ(p.WindowColour4, 0x07);
  EXPECT_EQ(p.WindowColour5, 0x0F);
  EXPECT_EQ(p.WindowColour6, 0x78);
  EXPECT_EQ(p.MenuNormal, 0x07);
  EXPECT_EQ(p.MenuHighlight, 0x78);
  EXPECT_TRUE(p.MenuFlag);
}

TEST_F(ProfileTest, FileNamedInOtherCaseIsRead) {
  {
    // A different file from FARBEN.PRM where names are case-sensitive, so the toolkit has to find
    // it by a search that ignores case.
    std::ofstream f("farben.prm", std::ios::binary | std::ios::trunc);
    f << std::string("\x11\x22\x03\x33\x44\x55\x66\x77\x88\x00", 10);
  }
  StartToolkit();
  EXPECT_EQ(ui::Profile().WindowColour1, 0x11);
  EXPECT_EQ(ui::Profile().MenuHighlight, 0x88);
}

TEST_F(ProfileTest, FullFileSetsEverySetting) {
  // The length is given because the last byte is 00h, which would otherwise end the string after 9
  // bytes. Bytes 1 to 7 are the window part with the frame set third; 8 to 10 are the menu part.
  WriteProfile(std::string("\x11\x22\x03\x33\x44\x55\x66\x77\x88\x00", 10));
  StartToolkit();
  const ui::ColourProfile& p = ui::Profile();
  EXPECT_EQ(p.WindowColour1, 0x11);
  EXPECT_EQ(p.WindowColour2, 0x22);
  EXPECT_EQ(p.DefaultFrame, ui::BlankFrame());
  EXPECT_EQ(p.WindowColour3, 0x33);
  EXPECT_EQ(p.WindowColour4, 0x44);
  EXPECT_EQ(p.WindowColour5, 0x55);
  EXPECT_EQ(p.WindowColour6, 0x66);
  EXPECT_EQ(p.MenuNormal, 0x77);
  EXPECT_EQ(p.MenuHighlight, 0x88);
  EXPECT_FALSE(p.MenuFlag);
  // The profile changes no drawing: the stack still starts with attribute 07h.
  EXPECT_EQ(console::TextAttr(), 0x07);
}

TEST_F(ProfileTest, ShortFileSetsOnlyWhatItHas) {
  // Three bytes end right after the frame set, so the settings from WindowColour3 on must show
  // their defaults.
  WriteProfile(std::string("\x11\x22\x01", 3));
  StartToolkit();
  const ui::ColourProfile& p = ui::Profile();
  EXPECT_EQ(p.WindowColour1, 0x11);
  EXPECT_EQ(p.WindowColour2, 0x22);
  EXPECT_EQ(p.DefaultFrame, ui::SingleFrame());
  EXPECT_EQ(p.WindowColour3, 0x07);
  EXPECT_EQ(p.WindowColour6, 0x78);
  EXPECT_EQ(p.MenuNormal, 0x07);
  EXPECT_EQ(p.MenuHighlight, 0x78);
  EXPECT_TRUE(p.MenuFlag);
}

TEST_F(ProfileTest, FileEndingInsideTheMenuPart) {
  // Seven window bytes and one menu byte: MenuNormal takes 1Eh while the two settings after it
  // keep their defaults, so the menu part is not dropped as a whole.
  WriteProfile(std::string("\x01\x02\x02\x03\x04\x05\x06\x1E", 8));
  StartToolkit();
  EXPECT_EQ(ui::Profile().WindowColour6, 0x06);
  EXPECT_EQ(ui::Profile().MenuNormal, 0x1E);
  EXPECT_EQ(ui::Profile().MenuHighlight, 0x78);
  EXPECT_TRUE(ui::Profile().MenuFlag);
}

TEST_F(ProfileTest, FrameSetByte) {
  struct Case {
    uint8_t byte;
    std::string_view want;
  };
  // Values 1 to 3 choose a frame; others give the double one. The 7 comes straight after the blank
  // frame, so it also shows that the earlier choice does not linger.
  const Case cases[] = {{1, ui::SingleFrame()}, {2, ui::DoubleFrame()}, {3, ui::BlankFrame()},
                        {7, ui::DoubleFrame()}, {0, ui::DoubleFrame()}, {0xFF, ui::DoubleFrame()}};
  for (const Case& c : cases) {
    WriteProfile(std::string("\x07\x0F", 2) + static_cast<char>(c.byte));
    StartToolkit();
    EXPECT_EQ(ui::Profile().DefaultFrame, c.want) << int(c.byte);
  }
}

TEST_F(ProfileTest, EmptyFileKeepsDefaults) {
  // The file exists but has no bytes; this must give the same result as no file.
  WriteProfile("");
  StartToolkit();
  EXPECT_EQ(ui::Profile().WindowColour1, 0x07);
  EXPECT_EQ(ui::Profile().DefaultFrame, ui::DoubleFrame());
  EXPECT_TRUE(ui::Profile().MenuFlag);
}

TEST_F(ProfileTest, RestartForgetsAnEarlierProfile) {
  WriteProfile(std::string("\x11\x22\x01\x33\x44\x55\x66\x77\x88\x00", 10));
  StartToolkit();
  // With the file gone, the second start has nothing to read, so old values could come only from
  // memory.
  fs::remove("FARBEN.PRM");
  StartToolkit();
  EXPECT_EQ(ui::Profile().WindowColour1, 0x07);
  EXPECT_EQ(ui::Profile().DefaultFrame, ui::DoubleFrame());
  EXPECT_EQ(ui::Profile().MenuHighlight, 0x78);
  EXPECT_TRUE(ui::Profile().MenuFlag);
}

// --- cursor -----------------------------------------------------------------------------------

using CursorTest = UiTest;

TEST_F(CursorTest, HideRestoreOffOn) {
  vb.SetCursorShape(0x0D, 0x0E);
  ui::InitCursor();
  // The start line is in the high byte and the end line in the low one: 0Dh and 0Eh give 0D0Eh.
  EXPECT_EQ(ui::StartCursorShape(), 0x0D0E);

  // A shape other than the one at start, so that the checks can tell RestoreCursor from CursorOn.
  vb.SetCursorShape(0x06, 0x07);
  ui::HideCursor();
  EXPECT_EQ(ui::SavedCursorShape(), 0x0607);
  EXPECT_EQ(vb.CursorShape(), 0x0100);  // start below end: no cursor

  ui::RestoreCursor();
  EXPECT_EQ(vb.CursorShape(), 0x0607);

  ui::CursorOff();
  // Bit 5 of the start line switches the cursor off, a different way from the 0100h that
  // HideCursor sets.
  EXPECT_EQ(vb.CursorShape(), 0x2000);

  ui::CursorOn();
  EXPECT_EQ(vb.CursorShape(), 0x0D0E);  // the shape found at start, not the one last hidden
}

TEST_F(CursorTest, RestoreBeforeAnyHideGivesTheStartShape) {
  vb.SetCursorShape(0x0B, 0x0C);
  ui::InitCursor();
  // Set to off after InitCursor, so the start shape can reappear only if RestoreCursor sets it.
  // InitCursor must therefore fill the saved shape as well.
  vb.SetCursorShape(0x20, 0x00);
  ui::RestoreCursor();
  EXPECT_EQ(vb.CursorShape(), 0x0B0C);
}

}  // namespace
}  // namespace ui_test
