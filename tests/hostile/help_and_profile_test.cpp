// VEXAHILF.TXT and FARBEN.PRM that are empty, binary, huge, without line ends, with NUL and
// Esc bytes, or no regular file. The help viewer reads at most 500 lines and nothing after the
// closing line, shows what it read as cells and gives the screen back as it found it; the colour
// profile takes its ten bytes and no more.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <random>
#include <string>

#include "app/help_viewer.h"
#include "hostile_fixture.h"
#include "ui/colour_profile.h"

namespace hostile {
namespace {

// The viewer's window 1,2 - 80,25: its text starts at column 2 of row 3.
constexpr int kTextColumn = 2, kFirstRow = 3;

class HelpFile : public HostileTest {
 protected:
  HelpFile() { fallback = "\x1b"; }
  // Shows the help with `keys` answering the first page waits, then Esc.
  void Show(std::vector<std::string> keys = {}) {
    for (auto& k : keys) Answer(std::move(k));
    before_ = ScreenBytes();
    app::ShowHelp();
    EXPECT_EQ(ui::TopLevel(), 0);
    EXPECT_EQ(ScreenBytes(), before_) << "the screen under the viewer is not restored";
  }
  std::string FirstPageRow(int k) const {
    return screens.empty() ? std::string() : screens.front()[kFirstRow + k - 2].substr(kTextColumn - 1, 78);
  }
  std::string before_;
};

TEST_F(HelpFile, EmptyFileShowsAnEmptyPage) {
  h.dir.Write("VEXAHILF.TXT", "");
  Show();
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_EQ(FirstPageRow(1), std::string(78, ' '));
}

TEST_F(HelpFile, BinaryFileIsShownAsCells) {
  std::mt19937 random(3);
  std::string bytes(100000, '\0');
  for (auto& b : bytes) b = static_cast<char>(random());
  h.dir.Write("VEXAHILF.TXT", bytes);
  Show({std::string("\0\x51", 2), std::string("\0\x51", 2), std::string("\0\x49", 2), std::string("\0\x48", 2)});
  for (const auto& rows : screens) {
    for (const auto& row : rows) EXPECT_EQ(row.size(), 80u);
  }
  EXPECT_TRUE(ScreenDrawsAsGlyphs());
}

// NUL and Esc are cells like any other byte (07h rings, as on the PC's console).
TEST_F(HelpFile, NulAndEscBytesAreGlyphs) {
  h.dir.Write("VEXAHILF.TXT", Bytes("VEXA Hilfe\r\nA\0B\x1b[2J\x07Z\r\nEnde Hilfe\r\n"));
  Show();
  EXPECT_EQ(FirstPageRow(2).substr(0, 9), Bytes("A\0B\x1b[2JZ "));
}

// Tens of MB in one line: 80 characters are shown, which the 78 columns of the window wrap
// (and the page of 21 lines then scrolls up by that one row); the viewer goes through the rest
// of the line once and comes back.
TEST_F(HelpFile, HugeFileWithoutLineEnds) {
  WriteBigFile("VEXAHILF.TXT", "", 20u << 20, "0123456789");
  Show();
  EXPECT_EQ(FirstPageRow(1).substr(0, 3), "89 ");
  for (int k = 2; k <= 22; ++k) EXPECT_EQ(FirstPageRow(k), std::string(78, ' ')) << "row " << k;
}

// Without a closing line the viewer stops after 500 lines and reads no further.
TEST_F(HelpFile, ReadsAtMost500Lines) {
  std::string line = std::string(298, 'x') + "\r\n";
  WriteBigFile("VEXAHILF.TXT", "", 3000 * line.size(), line);
  int64_t before = BytesRead();
  Show();
  int64_t read = BytesRead() - before;
  if (before >= 0) {
    EXPECT_GE(read, 499 * static_cast<int64_t>(line.size()));
    EXPECT_LT(read, 500 * static_cast<int64_t>(line.size()) + (64 << 10)) << "bytes read";
  }
}

// Nothing after the closing line is read, however much follows.
TEST_F(HelpFile, NothingAfterTheClosingLineIsRead) {
  WriteBigFile("VEXAHILF.TXT", "VEXA Hilfe\r\nText\r\nEnde Hilfe\r\n", 20u << 20, "never read\r\n");
  int64_t before = BytesRead();
  Show();
  int64_t read = BytesRead() - before;
  EXPECT_EQ(FirstPageRow(2).substr(0, 4), "Text");
  EXPECT_EQ(FirstPageRow(3), std::string(78, ' '));
  if (before >= 0) {
    EXPECT_LT(read, 64 << 10) << "bytes read";
  }
}

// A directory in place of the help file is no help text (read, it would give 500 blank lines):
// the notice for a missing file.
TEST_F(HelpFile, DirectoryGivesTheMissingNotice) {
  ASSERT_EQ(::mkdir("VEXAHILF.TXT", 0755), 0);
  int64_t start = h.vb.NowMs();
  Show();
  EXPECT_TRUE(screens.empty()) << "the notice needs no key";
  EXPECT_EQ(h.vb.NowMs() - start, 4000);
}

// A named pipe with no writer must not hold the viewer.
TEST_F(HelpFile, NamedPipeDoesNotBlock) {
  NamedPipe pipe("VEXAHILF.TXT");
  Show();
  EXPECT_FALSE(pipe.Stop()) << "the viewer blocked on the pipe";
}

class ColourProfile : public HostileTest {
 protected:
  static void Start() {
    ui::InitWindowStack();
    ui::InitMenu();
  }
};

TEST_F(ColourProfile, HugeFileGivesItsTenBytesAndIsNotReadFurther) {
  WriteBigFile("FARBEN.PRM", std::string("\x01\x02\x01\x03\x04\x05\x06\x07\x08\x00", 10), 20u << 20, "\xff");
  int64_t before = BytesRead();
  Start();
  int64_t read = BytesRead() - before;
  const ui::ColourProfile& p = ui::Profile();
  EXPECT_EQ(p.WindowColour1, 0x01);
  EXPECT_EQ(p.DefaultFrame, std::string(ui::SingleFrame()));
  EXPECT_EQ(p.MenuHighlight, 0x08);
  EXPECT_FALSE(p.MenuFlag);
  if (before >= 0) {
    EXPECT_LT(read, 64 << 10) << "bytes read for ten settings";
  }
}

TEST_F(ColourProfile, EmptyFileAndDirectoryKeepTheDefaults) {
  h.dir.Write("FARBEN.PRM", "");
  Start();
  EXPECT_EQ(ui::Profile().WindowColour1, 0x07);
  EXPECT_EQ(ui::Profile().MenuHighlight, 0x78);
  std::filesystem::remove("FARBEN.PRM");
  ASSERT_EQ(::mkdir("FARBEN.PRM", 0755), 0);
  Start();
  EXPECT_EQ(ui::Profile().WindowColour6, 0x78);
  EXPECT_TRUE(ui::Profile().MenuFlag);
}

// The profile is read when the toolkit starts: a named pipe there must not stop the start.
TEST_F(ColourProfile, NamedPipeDoesNotBlockTheStart) {
  NamedPipe pipe("FARBEN.PRM");
  Start();
  EXPECT_FALSE(pipe.Stop()) << "the start blocked on the pipe";
  EXPECT_EQ(ui::Profile().WindowColour1, 0x07);
}

}  // namespace
}  // namespace hostile
