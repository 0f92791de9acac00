// Parameter files that are empty, binary, huge, without line ends, with NUL bytes, too long or
// too short, or no regular file at all, loaded through the Parameter File dialog off-line. A line
// goes to the entry its name names and gives it the text after the first "=", cut to 15
// characters; entries without such a line keep their values; a line without "=", with a name of
// no file-borne entry, or a name twice makes the file one that is refused as a whole.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "hostile_fixture.h"
#include "params/catalogue.h"
#include "params/catalogue_table.h"
#include "params/param_file.h"
#include "params/param_file_format.h"

namespace hostile {
namespace {

using params::kP41, params::kP42, params::kP1300;

class ParameterFile : public HostileTest {
 protected:
  ParameterFile() {
    params::BuildCatalogue(h.link, cat);  // off-line: the defaults
    for (int i = 1; i <= params::kCatalogueSize; ++i) defaults.push_back(cat.ParameterCatalogue[i].Value);
  }
  // Parameter File, the default name, the editor left with Esc, "n" to the save question.
  void Load() {
    Answer("\r");
    Answer("\x1b");
    Answer("n");
    fallback = "\x1b";
    params::LoadParameterFile(h.link, cat, menu);
    EXPECT_EQ(ui::TopLevel(), 0);
  }
  bool EditorOpened() const { return AnyWaitShowed("P41"); }
  bool Refused() const { return AnyWaitShowed("   ung\x81ltig"); }
  std::vector<std::string> defaults;
};

TEST_F(ParameterFile, EmptyFileKeepsEveryValue) {
  h.dir.Write("VEXA.PAR", "");
  Load();
  EXPECT_TRUE(EditorOpened());
  for (int i = 1; i <= params::kCatalogueSize; ++i) EXPECT_EQ(cat.ParameterCatalogue[i].Value, defaults[i - 1]) << i;
}

TEST_F(ParameterFile, BinaryFileIsRefusedAndChangesNothing) {
  std::mt19937 random(4);
  std::string bytes(20000, '\0');
  for (auto& b : bytes) b = static_cast<char>(random());
  h.dir.Write("VEXA.PAR", bytes);
  Load();
  EXPECT_TRUE(Refused());
  EXPECT_FALSE(EditorOpened());
  for (int i = 1; i <= params::kCatalogueSize; ++i) EXPECT_EQ(cat.ParameterCatalogue[i].Value, defaults[i - 1]) << i;
  EXPECT_TRUE(ScreenDrawsAsGlyphs());
}

// NUL, Esc and the other control bytes are bytes of the value like any other.
TEST_F(ParameterFile, ControlBytesStayInTheValue) {
  std::string lines = Bytes("P41=1\0" "2\x1b[2J\r\n") + "P42=\x07\x08\r\n";
  h.dir.Write("VEXA.PAR", lines);
  Load();
  EXPECT_EQ(cat.ParameterCatalogue[kP41].Value, Bytes("1\0" "2\x1b[2J"));
  EXPECT_EQ(cat.ParameterCatalogue[kP42].Value, "\x07\x08");
  EXPECT_TRUE(ScreenDrawsAsGlyphs());
}

// Tens of MB in one line: the first entry takes its 15 characters; the reader stops at its
// limit instead of taking the whole file into memory.
TEST_F(ParameterFile, HugeFileWithoutLineEnds) {
  WriteBigFile("VEXA.PAR", "P41=", 20u << 20, "1234567890");
  int64_t before = BytesRead();
  Load();
  int64_t read = BytesRead() - before;
  EXPECT_EQ(cat.ParameterCatalogue[kP41].Value, "123456789012345");
  EXPECT_EQ(cat.ParameterCatalogue[kP42].Value, defaults[kP42 - 1]);
  if (before >= 0) {
    EXPECT_LT(read, 5 << 20) << "bytes read from a file of 20 MB";
  }
}

// 64 lines, then tens of MB: the lines after the 64th are never needed, and never read.
// 64 good lines and then 20 MB without a line end: that tail is a line without "=", so the file
// is refused, and the reader stops at its limit instead of taking the whole file into memory.
TEST_F(ParameterFile, HugeTailAfterThe64LinesIsRefusedWithinTheReadLimit) {
  std::string file;
  for (size_t k = 0; k < params::FileOrder().size(); ++k) file += cat.ParameterCatalogue[params::FileOrder()[k]].Number + "=7\r\n";
  WriteBigFile("VEXA.PAR", file, 20u << 20, "no line end here ");
  int64_t before = BytesRead();
  Load();
  int64_t read = BytesRead() - before;
  EXPECT_TRUE(Refused());
  EXPECT_EQ(cat.ParameterCatalogue[kP1300].Value, defaults[kP1300 - 1]);
  if (before >= 0) {
    EXPECT_LT(read, 5 << 20) << "bytes read from a file of 20 MB";
  }
}

// Ten thousand lines of a name that is no parameter: refused at the first, nothing changed.
TEST_F(ParameterFile, TenThousandLinesOfNoParameterAreRefused) {
  std::string file;
  for (int k = 0; k < 10000; ++k) file += "X=" + std::to_string(k) + "\r\n";
  h.dir.Write("VEXA.PAR", file);
  Load();
  EXPECT_TRUE(Refused());
  EXPECT_EQ(cat.ParameterCatalogue[kP41].Value, defaults[kP41 - 1]);
  EXPECT_EQ(cat.ParameterCatalogue[kP1300].Value, defaults[kP1300 - 1]);
}

// The 64 names again and again: the second P41 refuses the file.
TEST_F(ParameterFile, NamesRepeatedAreRefused) {
  std::string file;
  for (int round = 0; round < 100; ++round)
    for (int index : params::FileOrder()) file += cat.ParameterCatalogue[index].Number + "=" + std::to_string(round) + "\r\n";
  h.dir.Write("VEXA.PAR", file);
  Load();
  EXPECT_TRUE(Refused());
  EXPECT_EQ(cat.ParameterCatalogue[kP41].Value, defaults[kP41 - 1]);
}

TEST_F(ParameterFile, LongLinesAreCutAndLinesWithoutEqualsRefused) {
  h.dir.Write("VEXA.PAR", "P42=" + std::string(1000, '9') + "\r\n");  // cut to 15
  Load();
  EXPECT_EQ(cat.ParameterCatalogue[kP42].Value, std::string(15, '9'));
  h.dir.Write("VEXA.PAR", "P41" + std::string(1000, 'x') + "\r\nP42=1\r\n");  // no "="
  Load();
  EXPECT_TRUE(Refused());
  EXPECT_EQ(cat.ParameterCatalogue[kP41].Value, defaults[kP41 - 1]);
}

TEST_F(ParameterFile, DirectoryIsRefused) {
  ASSERT_EQ(::mkdir("VEXA.PAR", 0755), 0);
  Answer("\r");
  params::LoadParameterFile(h.link, cat, menu);
  EXPECT_TRUE(Refused());
  EXPECT_FALSE(EditorOpened());
}

// A named pipe with no writer: refused without blocking.
TEST_F(ParameterFile, NamedPipeIsRefusedWithoutBlocking) {
  NamedPipe pipe("VEXA.PAR");
  Answer("\r");
  params::LoadParameterFile(h.link, cat, menu);
  EXPECT_FALSE(pipe.Stop()) << "the reader blocked on the pipe";
  EXPECT_TRUE(Refused());
}

// Typed names of every kind: an umlaut and a blank (CP437 on the keyboard, UTF-8 on disk), and
// a name longer than any file system takes, which is refused like a missing file.
TEST_F(ParameterFile, TypedNamesOfEveryKind) {
  h.dir.Write("\xc3\x9c b.par", "P41=42\r\n");
  Answer("\x9a b.par\r");
  Answer("\x1b");
  Answer("n");
  fallback = "\x1b";
  params::LoadParameterFile(h.link, cat, menu);
  EXPECT_EQ(cat.ParameterCatalogue[kP41].Value, "42");

  screens.clear();
  Answer(std::string(255, 'x') + "\r");
  params::LoadParameterFile(h.link, cat, menu);
  EXPECT_TRUE(Refused());
  EXPECT_FALSE(EditorOpened());
  EXPECT_EQ(ui::TopLevel(), 0);
}

}  // namespace
}  // namespace hostile
