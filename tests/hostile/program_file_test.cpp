// Program files that are empty, binary, huge, without line ends or with NUL bytes, and a working
// directory with thousands of files and names of every kind, opened through the pick list of
// File -> "Öffnen file". The reader takes a file only when it starts with "#", fills 99 lines of
// 24 columns and reads no further; the pick list offers at most 95 names, sorted by bytes,
// never a directory.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "hostile_fixture.h"
#include "program/program_editor.h"
#include "program/program_files.h"

namespace hostile {
namespace {

// The pick list: window (1,8)-(80,25), six columns of 13 characters from column 2 of row 9.
constexpr int kListColumn = 2, kListRow = 9, kColumnWidth = 13;

std::string Down(int n) {
  std::string keys;
  for (int i = 0; i < n; ++i) keys += std::string("\0\x50", 2);
  return keys;
}

std::string Columns(const program::ProgramState& ps, int line) {
  return std::string(&ps.ProgramBuffer[line][1], program::kTextColumns);
}
std::string Padded(std::string text) {
  text.resize(program::kTextColumns, ' ');
  return text;
}

class ProgramFile : public HostileTest {
 protected:
  // The pick list with `names` in it: picks the name at `index` (0-based in byte order).
  void Pick(int index) {
    menu.MenuChoice = 0;  // the list starts on the first name
    Answer(Down(index) + "\r");
    program::LoadProgramFile(ps, menu);
    EXPECT_EQ(ui::TopLevel(), 0);
  }
  // Picks the only file of the directory.
  void PickOnly(const std::string& name, const std::string& bytes) {
    h.dir.Write(name, bytes);
    program::ClearProgram(ps);
    Pick(0);
  }
  // The label shown for item i (1-based) of a list of count names.
  static std::string Label(const std::vector<std::string>& rows, int i, int count) {
    int perColumn = (count + 5) / 6;
    int column = kListColumn + ((i - 1) / perColumn) * kColumnWidth;
    int row = kListRow + (i - 1) % perColumn;
    return rows[row - 1].substr(column - 1, 12);
  }
  bool Refused() const { return AnyWaitShowed("kein VEXA"); }
};

TEST_F(ProgramFile, EmptyFileIsRefused) {
  PickOnly("EMPTY", "");
  EXPECT_TRUE(Refused());
  EXPECT_EQ(menu.MenuChoice, 0);
}

TEST_F(ProgramFile, BinaryFileStartingWithHashFillsOnlyTheColumns) {
  std::mt19937 random(6);
  std::string bytes = "#";
  for (int i = 0; i < 30000; ++i) bytes.push_back(static_cast<char>(random()));
  std::memset(&ps.ProgramBuffer[1][25], 'k', program::kLineColumns - program::kTextColumns);
  PickOnly("BIN", bytes);
  EXPECT_EQ(menu.MenuChoice, 1);
  EXPECT_EQ(ps.ProgramBuffer[1][1], '#');
  for (int line = 1; line <= program::kProgramLines; ++line) {
    std::string cols = Columns(ps, line);
    EXPECT_EQ(cols.find_first_of("\r\n"), std::string::npos) << "line " << line;
  }
  // Columns 25..40 are never read into.
  EXPECT_EQ(std::string(&ps.ProgramBuffer[1][25], 16), std::string(16, 'k'));
}

TEST_F(ProgramFile, NulAndEscBytesAreKeptAsCharacters) {
  PickOnly("NUL", Bytes("#p41\0=5\x1b[2J\r\n#e\0\r\n"));
  EXPECT_EQ(menu.MenuChoice, 1);
  EXPECT_EQ(Columns(ps, 1), Padded(Bytes("#p41\0=5\x1b[2J  ")));
  EXPECT_EQ(Columns(ps, 2), Padded(Bytes("#e\0  ")));
}

// Tens of MB without a line end: line 1 takes 24 characters, the rest of the file is its rest.
TEST_F(ProgramFile, HugeFileWithoutLineEnds) {
  WriteBigFile("HUGE", "#", 20u << 20, "abcdefgh");
  program::ClearProgram(ps);
  Pick(0);
  EXPECT_EQ(menu.MenuChoice, 1);
  EXPECT_EQ(Columns(ps, 1), "#abcdefghabcdefghabcdefg");
  EXPECT_EQ(Columns(ps, 2), Padded(""));
  EXPECT_EQ(Columns(ps, 99), Padded(""));
}

// 99 lines, then tens of MB: nothing after line 99 is read.
TEST_F(ProgramFile, HugeTailAfterLine99IsNotRead) {
  std::string lines;
  for (int i = 1; i <= 99; ++i) lines += Padded("#p41=" + std::to_string(i)) + "\r\n";
  WriteBigFile("TAIL", lines, 20u << 20, "never read ");
  int64_t before = BytesRead();
  program::ClearProgram(ps);
  Pick(0);
  int64_t read = BytesRead() - before;
  EXPECT_EQ(Columns(ps, 99), Padded("#p41=99"));
  if (before >= 0) {
    EXPECT_LT(read, 64 << 10) << "bytes read for 99 lines";
  }
}

// Thousands of files: the list offers 95 of them, sorted, and stops looking after 95.
TEST_F(ProgramFile, ThousandsOfFilesOffer95Sorted) {
  for (int i = 0; i < 3000; ++i) {
    FILE* f = std::fopen(("F" + std::to_string(i * 7919 % 100000)).c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
  Answer("\x1b");
  program::LoadProgramFile(ps, menu);
  EXPECT_EQ(menu.MenuChoice, 0);
  EXPECT_EQ(ui::TopLevel(), 0);
  ASSERT_FALSE(screens.empty());
  std::vector<std::string> labels;
  for (int i = 1; i <= 95; ++i) {
    std::string label = Label(screens.front(), i, 95);
    label.erase(label.find_last_not_of(' ') + 1);
    labels.push_back(label);
  }
  EXPECT_TRUE(std::is_sorted(labels.begin(), labels.end()));
  EXPECT_EQ(std::count_if(labels.begin(), labels.end(), [](const std::string& l) { return l.empty() || l[0] != 'F'; }), 0)
      << screens.front().size();
  // The 96th slot of the grid is empty.
  EXPECT_EQ(Label(screens.front(), 96, 95), std::string(12, ' '));
}

// Names of every kind: blanks, UTF-8, longer than 12 characters, hidden, a leading "#";
// directories and links to them are not offered; a link to nowhere is offered and refused when
// chosen. Every offered file can be chosen and read.
TEST_F(ProgramFile, NamesOfEveryKind) {
  const std::vector<std::string> files = {"with blank.prg", "\xc3\x9c" "bung.prg", "a_very_long_program_name.txt",
                                          ".hidden", "#hash", "Z"};
  for (const auto& name : files) h.dir.Write(name, "#from " + name.substr(0, 10) + "\r\n");
  ASSERT_EQ(::mkdir("subdir", 0755), 0);
  ASSERT_EQ(::symlink("subdir", "linkdir"), 0);
  ASSERT_EQ(::symlink("nowhere", "dangling"), 0);
  std::vector<std::string> offered = files;
  offered.push_back("dangling");
  std::sort(offered.begin(), offered.end());

  for (size_t i = 0; i < offered.size(); ++i) {
    SCOPED_TRACE(offered[i]);
    screens.clear();
    program::ClearProgram(ps);
    Pick(static_cast<int>(i));
    ASSERT_FALSE(screens.empty());
    for (size_t k = 0; k < offered.size(); ++k) {
      std::string shown = Label(screens.front(), static_cast<int>(k) + 1, static_cast<int>(offered.size()));
      // A UTF-8 name is shown in CP437: "\xc3\x9c" is the one character \x9a.
      EXPECT_EQ(shown, Padded(cp437::FromUtf8(offered[k]).substr(0, 12)).substr(0, 12)) << "item " << k + 1;
    }
    if (offered[i] == "dangling") {
      EXPECT_EQ(menu.MenuChoice, 0);
      EXPECT_TRUE(AnyWaitShowed("Datei nicht"));
    } else {
      EXPECT_EQ(menu.MenuChoice, i + 1);
      EXPECT_EQ(Columns(ps, 1), Padded("#from " + offered[i].substr(0, 10) + "  "));
    }
  }
}

// A name with control characters is shown inside its own cell of the grid: LF, CR and
// Backspace in a name must not move the cursor over the labels around it.
TEST_F(ProgramFile, ControlCharactersInANameStayInTheirCell) {
  // Eight names: two rows of four columns, item 2 under item 1, item 3 right of item 1.
  const std::vector<std::string> names = {"A\nXXXXXXXXXX", "B1", "C\rYYYY", "D1", "E\bZ", "F1", "G1", "H1"};
  for (const auto& name : names) h.dir.Write(name, "#x\r\n");
  Answer("\x1b");
  program::LoadProgramFile(ps, menu);
  ASSERT_FALSE(screens.empty());
  for (int i : {2, 4, 6, 7, 8})
    EXPECT_EQ(Label(screens.front(), i, 8), Padded(names[i - 1]).substr(0, 12)) << "item " << i;
  EXPECT_EQ(Label(screens.front(), 1, 8)[0], 'A');
  EXPECT_EQ(Label(screens.front(), 5, 8)[0], 'E');
  EXPECT_TRUE(ScreenDrawsAsGlyphs());
}

// A named pipe in the directory is offered like a file; choosing it must not block for a writer
// that never comes: it is refused as a file that cannot be read.
TEST_F(ProgramFile, NamedPipeIsRefusedWithoutBlocking) {
  NamedPipe pipe("PIPE");
  program::ClearProgram(ps);
  Pick(0);
  EXPECT_FALSE(pipe.Stop()) << "the reader blocked on the pipe";
  EXPECT_EQ(menu.MenuChoice, 0);
  EXPECT_TRUE(AnyWaitShowed("Datei nicht"));
}

}  // namespace
}  // namespace hostile
