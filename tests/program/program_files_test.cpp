// Program files: saving from the editor, the exit question, the pick list and the reading rules.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "program/program_file_io.h"
#include "program_fixture.h"
#include "support/ordinary_user.h"

namespace program_test {
namespace {

std::string FileOf(const std::vector<std::string>& lines) {
  std::string bytes;
  for (int i = 0; i < 99; ++i) {
    std::string line = i < static_cast<int>(lines.size()) ? lines[i] : "";
    line.resize(24, ' ');
    bytes += line + "\r\n";
  }
  return bytes;
}

class ProgramFilesTest : public ProgramTest {
 protected:
  void RunEditor() {
    Leave();
    program::EditProgram(h.link, cat, ps, menu, help);
  }
  // Alt+S, the name, Enter.
  void SaveAs(std::string_view name) {
    Ext(kAltS);
    Type(name);
    Type("\r");
  }
};

TEST_F(ProgramFilesTest, SaveWritesAllLinesAndReadsBackUnchanged) {
  SetProgram({"#p41=100", "#L1", "#goto 1  loop"});
  SetLine(99, "#last line with 24 chars");
  SaveAs("PROG1.TXT");
  RunEditor();
  std::string bytes = h.dir.Read("PROG1.TXT");
  ASSERT_EQ(bytes.size(), 99u * 26u);
  std::vector<std::string> lines{"#p41=100", "#L1", "#goto 1  loop"};
  lines.resize(98);
  lines.push_back("#last line with 24 chars");
  EXPECT_EQ(bytes, FileOf(lines));
  // Nothing but the program file is left in the directory.
  EXPECT_EQ(program::ListProgramFiles(), std::vector<std::string>{"PROG1.TXT"});

  program::ClearProgram(ps);
  ASSERT_EQ(program::ReadProgramFile(ps, "PROG1.TXT"), program::ReadResult::Done);
  EXPECT_EQ(program::FormatProgramFile(ps), bytes);
}

TEST_F(ProgramFilesTest, SaveReplacesAnExistingFile) {
  h.dir.Write("P", std::string(5000, 'x'));
  SetProgram({"#a"});
  SaveAs("P");
  RunEditor();
  EXPECT_EQ(h.dir.Read("P"), FileOf({"#a"}));
}

TEST_F(ProgramFilesTest, NameKeepsFifteenCharactersAndItsAllowedCharacters) {
  SetProgram({"#a"});
  Ext(kAltS);
  Type("abcdefghij-_/+");  // "-", "_", "/" and "+" are not name characters
  Ext(kLeft);              // extended keys are ignored
  Type("klmnopq");         // 17 characters typed in all
  Type("\r");
  RunEditor();
  EXPECT_TRUE(h.dir.Exists("abcdefghijklmno"));
  EXPECT_EQ(program::ListProgramFiles().size(), 1u);
}

TEST_F(ProgramFilesTest, BackspaceRemovesTheLastCharacterOfTheName) {
  SetProgram({"#a"});
  Ext(kAltS);
  Type("ab");
  Type(std::string(1, kBackspace));
  Type("c.P");
  Type("\r");
  RunEditor();
  EXPECT_TRUE(h.dir.Exists("ac.P"));
}

TEST_F(ProgramFilesTest, EnterWithAnEmptyNameKeepsTheDialogOpen) {
  SetProgram({"#a"});
  Ext(kAltS);
  Type("\r");
  Type(std::string(1, kBackspace));  // nothing to remove
  Type("\r");
  At(1000, [this] { EXPECT_TRUE(h.ScreenHas("Dateiname ?")); });
  h.vb.KeyDelay(2000);
  Type("X\r");
  RunEditor();
  EXPECT_TRUE(h.dir.Exists("X"));
}

TEST_F(ProgramFilesTest, EscInTheSaveDialogWritesNothing) {
  SetProgram({"#a"});
  Ext(kAltS);
  Type("NAME");
  Type(std::string(1, kEsc));
  Type("b");  // the editor goes on: into column 1 of line 1
  RunEditor();
  EXPECT_TRUE(program::ListProgramFiles().empty());
  EXPECT_EQ(Columns(1), Padded("ba"));
}

TEST_F(ProgramFilesTest, ExitQuestionSavesOnYes) {
  int n = 0;
  for (const char* yes : {"J", "j", "Y", "y"}) {
    // Names that differ in more than case: a save over a name differing only in case writes
    // that file.
    const std::string name = std::string("F") + yes + std::to_string(++n);
    SetProgram({"#a"});
    Ext(kAltE);
    Type(yes);
    Type(name + "\r");
    program::EditProgram(h.link, cat, ps, menu, help);
    EXPECT_TRUE(h.dir.Exists(name)) << yes;
    EXPECT_EQ(ui::TopLevel(), 0);
  }
}

TEST_F(ProgramFilesTest, ExitQuestionThenEscClosesWithoutSaving) {
  SetProgram({"#a"});
  Ext(kAltE);
  Type("J");
  Type(std::string(1, kEsc));
  program::EditProgram(h.link, cat, ps, menu, help);  // returns: the editor closed
  EXPECT_TRUE(program::ListProgramFiles().empty());
  EXPECT_EQ(ui::TopLevel(), 0);
}

TEST_F(ProgramFilesTest, ExitQuestionOtherKeyClosesWithoutSaving) {
  SetProgram({"#a"});
  Ext(kAltE);
  Ext(kF1);  // an extended key is "any other key"; its second code is not left behind
  program::EditProgram(h.link, cat, ps, menu, help);
  EXPECT_TRUE(program::ListProgramFiles().empty());
  EXPECT_EQ(h.vb.KeysLeft(), 0u);
}

TEST_F(ProgramFilesTest, SaveThatCannotBeWrittenIsReportedAndTheEditorStaysUsable) {
  std::filesystem::create_directory("TAKEN");  // a directory cannot be replaced by the file
  SetProgram({"#a"});
  SaveAs("TAKEN");
  At(1000, [this] {
    EXPECT_TRUE(h.ScreenHas("Datei nicht")) << h.Dump();
    EXPECT_TRUE(h.ScreenHas("gespeichert !"));
  });
  h.vb.KeyDelay(2000);
  Type("q");  // closes the notice
  Type("b");  // the editor goes on with the buffer as it was
  SaveAs("OTHER");
  RunEditor();
  EXPECT_EQ(Columns(1), Padded("ba"));
  EXPECT_EQ(h.dir.Read("OTHER"), FileOf({"ba"}));
  EXPECT_TRUE(std::filesystem::is_directory("TAKEN"));
  // No half-written file is left behind.
  EXPECT_EQ(program::ListProgramFiles(), std::vector<std::string>{"OTHER"});
}

TEST_F(ProgramFilesTest, FailedSaveAtExitKeepsTheEditorOpen) {
  std::filesystem::create_directory("TAKEN");
  SetProgram({"#a"});
  Ext(kAltE);
  Type("j");
  Type("TAKEN\r");
  Type("q");  // closes the notice; the editor is still open
  Snap();
  Ext(kAltE);
  Type("j");
  Type("SAVED\r");
  program::EditProgram(h.link, cat, ps, menu, help);
  EXPECT_EQ(shots.size(), 1u);
  EXPECT_EQ(h.dir.Read("SAVED"), FileOf({"#a"}));
}

// A read-only program file is refused as an overwrite would refuse it: the failure notice, the
// file as it was, the editor still open.
TEST_F(ProgramFilesTest, FileTheUserMayNotWriteIsReportedAndKept) {
  testing_support::OrdinaryUser user(h.dir.Path());
  if (!user.Ready()) GTEST_SKIP() << "root could not work in the scratch directory as \"nobody\"";
  h.dir.Write("KEPT", FileOf({"#old"}));
  ASSERT_EQ(::chmod("KEPT", 0444), 0);
  SetProgram({"#a"});
  SaveAs("KEPT");
  At(1000, [this] { EXPECT_TRUE(h.ScreenHas("gespeichert !")) << h.Dump(); });
  h.vb.KeyDelay(2000);
  Type("q");  // closes the notice
  SaveAs("OTHER");
  RunEditor();
  EXPECT_EQ(h.dir.Read("KEPT"), FileOf({"#old"}));
  EXPECT_EQ(h.dir.Read("OTHER"), FileOf({"#a"}));
}

// A name typed in another case than the file on disk writes that file, not a second one; a link
// is followed to the file it names.
TEST_F(ProgramFilesTest, SaveWritesTheFileOfThatNameInOtherCaseOrBehindALink) {
  h.dir.Write("MOVE.PRG", FileOf({"#old"}));
  std::filesystem::create_directory("store");
  h.dir.Write("store/target", FileOf({"#old"}));
  ASSERT_EQ(::symlink("store/target", "LINKED"), 0);
  SetProgram({"#new"});
  SaveAs("move.prg");
  SaveAs("LINKED");
  RunEditor();
  EXPECT_EQ(h.dir.Read("MOVE.PRG"), FileOf({"#new"}));
  EXPECT_EQ(h.dir.Read("store/target"), FileOf({"#new"}));
  EXPECT_TRUE(std::filesystem::is_symlink("LINKED"));
  EXPECT_EQ(program::ListProgramFiles(), (std::vector<std::string>{"LINKED", "MOVE.PRG"}));
}

// --- reading ---

struct ReadCase {
  const char* name;
  std::string file;
  std::vector<std::string> columns;  // expected columns 1..24 of lines 1.. (the rest blank)
};

// The row as ctest lists it.
void PrintTo(const ReadCase& c, std::ostream* os) {
  *os << c.name;
}

class ReadRulesTest : public ProgramFilesTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadRulesTest, FillsTheBufferLineByLine) {
  h.dir.Write("F", GetParam().file);
  program::ClearProgram(ps);
  SetLine(50, "#stale");  // a file of fewer lines leaves the rest blank
  ASSERT_EQ(program::ReadProgramFile(ps, "F"), program::ReadResult::Done);
  for (int line = 1; line <= 99; ++line) {
    std::string want = line <= static_cast<int>(GetParam().columns.size()) ? GetParam().columns[line - 1] : "";
    EXPECT_EQ(Columns(line), Padded(want)) << "line " << line;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReadRulesTest,
    ::testing::Values(
        ReadCase{"Exactly24", "#abcdefghijklmnopqrstuvw\r\n#b\r\n", {"#abcdefghijklmnopqrstuvw", "#b"}},
        ReadCase{"LongerLineCutAndRestSkipped", "#abcdefghijklmnopqrstuvwxyz0123\r\n#next\r\n",
                 {"#abcdefghijklmnopqrstuvw", "#next"}},
        ReadCase{"ShortLineCrLfLandAsBlanks", "#ab\r\n#c\r\n", {"#ab", "#c"}},
        ReadCase{"LfAlone", "#ab\n#c\n\n#d\n", {"#ab", "#c", "", "#d"}},
        ReadCase{"CrInsideALineIsABlank", "#a\rb\r\n", {"#a b"}},
        ReadCase{"NoLineEndAtTheEnd", "#a\r\n#b", {"#a", "#b"}},
        ReadCase{"LongLineEndedByLfAlone", "#abcdefghijklmnopqrstuvwxyz\n#c\n", {"#abcdefghijklmnopqrstuvw", "#c"}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(ProgramFilesTest, ReadingAFileOfMoreThan99LinesStopsAt99) {
  std::string file;
  for (int i = 1; i <= 120; ++i) file += "#l" + std::to_string(i) + "\r\n";
  h.dir.Write("F", file);
  ASSERT_EQ(program::ReadProgramFile(ps, "F"), program::ReadResult::Done);
  EXPECT_EQ(Columns(99), Padded("#l99"));
}

TEST_F(ProgramFilesTest, EmptyProgramIsSavedButRefusedWhenRead) {
  program::ClearProgram(ps);
  SaveAs("EMPTY");
  RunEditor();
  EXPECT_EQ(h.dir.Read("EMPTY"), FileOf({}));

  SetProgram({"#keep"});
  EXPECT_EQ(program::ReadProgramFile(ps, "EMPTY"), program::ReadResult::NotProgram);
  EXPECT_EQ(Columns(1), Padded("#keep"));
}

TEST_F(ProgramFilesTest, OpenProgramFileLoadsTheChosenFileIntoTheEditor) {
  h.dir.Write("B.PRG", FileOf({"#from b"}));
  h.dir.Write("A.PRG", FileOf({"#from a"}));
  SetProgram({"#old"});
  menu.MenuChoice = 1;
  h.vb.ExtendedKey(kDown);   // from A.PRG to B.PRG
  h.vb.ExtendedKey(kRight);  // a one-column list: Right only comes back and selects again
  Type("\r");
  Snap();
  Leave();
  program::OpenProgramFile(h.link, cat, ps, menu, help);
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(Shot(0).Window(1), " 1:" + Padded("#from b"));
  EXPECT_EQ(Columns(1), Padded("#from b"));
  EXPECT_EQ(Columns(2), Padded(""));
}

TEST_F(ProgramFilesTest, RefusedFileShowsKeinVexaAndOpensNothing) {
  h.dir.Write("NOTES.TXT", "hello\r\n");
  SetProgram({"#old"});
  menu.MenuChoice = 1;
  Type("\r");
  At(1000, [this] {
    EXPECT_TRUE(h.ScreenHas("kein VEXA"));
    EXPECT_TRUE(h.ScreenHas("  File !"));
  });
  h.vb.KeyDelay(2000);
  Type("q");
  program::OpenProgramFile(h.link, cat, ps, menu, help);
  EXPECT_EQ(menu.MenuChoice, 0);
  EXPECT_TRUE(shots.empty());
  EXPECT_EQ(h.vb.KeysLeft(), 0u);
  EXPECT_EQ(ui::TopLevel(), 0);
}

TEST_F(ProgramFilesTest, EscInThePickListOpensNothing) {
  h.dir.Write("A.PRG", FileOf({"#a"}));
  Type(std::string(1, kEsc));
  program::OpenProgramFile(h.link, cat, ps, menu, help);
  EXPECT_EQ(menu.MenuChoice, 0);
  EXPECT_EQ(Columns(1), Padded(""));
}

// A list of up to six names would fit one row, where a menu ignores Esc and takes a letter as
// the choice itself; the list keeps two rows so that it can always be left.
class FewFilesTest : public ProgramFilesTest, public ::testing::WithParamInterface<int> {};

TEST_P(FewFilesTest, EscLeavesThePickList) {
  for (int i = 0; i < GetParam(); ++i) h.dir.Write("F" + std::to_string(i), FileOf({"#f"}));
  menu.MenuChoice = 1;
  Type(std::string(1, kEsc));
  program::OpenProgramFile(h.link, cat, ps, menu, help);
  EXPECT_EQ(menu.MenuChoice, 0);
  EXPECT_EQ(h.vb.KeysLeft(), 0u);
  EXPECT_EQ(ui::TopLevel(), 0);
  EXPECT_EQ(Columns(1), Padded("")) << "nothing was read";
}

INSTANTIATE_TEST_SUITE_P(Counts, FewFilesTest, ::testing::Values(1, 2, 3, 6, 7));

TEST_F(ProgramFilesTest, LetterInAShortListOnlyMovesTheHighlight) {
  h.dir.Write("A.PRG", FileOf({"#from a"}));
  h.dir.Write("B.PRG", FileOf({"#from b"}));
  h.dir.Write("C.PRG", FileOf({"#from c"}));
  menu.MenuChoice = 1;
  Type("c");
  At(500, [this] {
    // Two rows: A.PRG and B.PRG in the first column, C.PRG at the top of the second.
    EXPECT_EQ(h.Row(9).substr(1, 5), "A.PRG") << h.Dump();
    EXPECT_EQ(h.Row(10).substr(1, 5), "B.PRG");
    EXPECT_EQ(h.Row(9).substr(14, 5), "C.PRG");
    EXPECT_EQ(platform::ScreenAttr(15, 9), 0x3A) << "C.PRG highlighted, not yet chosen";
  });
  h.vb.KeyDelay(1000);
  Type("\r");
  Snap();
  Leave();
  program::OpenProgramFile(h.link, cat, ps, menu, help);
  EXPECT_EQ(menu.MenuChoice, 3);
  EXPECT_EQ(Columns(1), Padded("#from c"));
  EXPECT_EQ(shots.size(), 1u);
}

TEST_F(ProgramFilesTest, UnreadableFileIsReported) {
  ASSERT_EQ(::symlink("missing-target", "BROKEN"), 0);
  menu.MenuChoice = 1;
  Type("\r");
  At(1000, [this] { EXPECT_TRUE(h.ScreenHas("lesbar !")) << h.Dump(); });
  h.vb.KeyDelay(2000);
  Type("q");
  program::OpenProgramFile(h.link, cat, ps, menu, help);
  EXPECT_EQ(menu.MenuChoice, 0);
  EXPECT_EQ(ui::TopLevel(), 0);
}

TEST_F(ProgramFilesTest, NamedPipeIsRefusedWithoutWaitingForAWriter) {
  ASSERT_EQ(::mkfifo("PIPE", 0644), 0);
  // Should the reader block on the pipe, a writer that opens it after a while frees it again and
  // the test fails instead of hanging.
  std::mutex m;
  std::condition_variable cv;
  bool done = false, freed = false;
  std::thread watchdog([&] {
    std::unique_lock<std::mutex> lock(m);
    if (cv.wait_for(lock, std::chrono::seconds(3), [&] { return done; })) return;
    freed = true;
    int fd = ::open("PIPE", O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
  });
  SetProgram({"#keep"});
  program::ReadResult result = program::ReadProgramFile(ps, "PIPE");
  {
    std::lock_guard<std::mutex> lock(m);
    done = true;
  }
  cv.notify_all();
  watchdog.join();
  EXPECT_FALSE(freed) << "the reader waited for a writer";
  EXPECT_EQ(result, program::ReadResult::Failed);
  EXPECT_EQ(Columns(1), Padded("#keep"));
}

TEST_F(ProgramFilesTest, EmptyDirectoryOffersNothing) {
  Type("q");  // closes the notice
  program::OpenProgramFile(h.link, cat, ps, menu, help);
  EXPECT_EQ(menu.MenuChoice, 0);
  EXPECT_EQ(h.vb.KeysLeft(), 0u);
}

TEST_F(ProgramFilesTest, PickListLeavesOutDirectoriesKeeps95AndSortsByBytes) {
  std::filesystem::create_directory("DIR");
  h.dir.Write("ab", "");
  h.dir.Write("a", "");
  h.dir.Write("B", "");
  h.dir.Write(".hidden", "");
  std::vector<std::string> names = program::ListProgramFiles();
  EXPECT_EQ(names, (std::vector<std::string>{".hidden", "B", "a", "ab"}));

  for (int i = 0; i < 100; ++i) h.dir.Write("F" + std::to_string(1000 + i), "");
  names = program::ListProgramFiles();
  EXPECT_EQ(names.size(), 95u);
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  EXPECT_EQ(std::count(names.begin(), names.end(), "DIR"), 0);
}

TEST_F(ProgramFilesTest, ControlCharactersOfANameStayInsideItsCell) {
  for (const char* name : {"A1", "B\nXXXXXXXXXX", "C1", "D\rYYYY", "E\bZ", "F\a1"}) h.dir.Write(name, "#x\r\n");
  menu.MenuChoice = 1;
  std::vector<std::string> rows;
  At(500, [&] { rows = {h.Row(9), h.Row(10), h.Row(11)}; });
  h.vb.KeyDelay(1000);
  Type(std::string(1, kEsc));
  program::OpenProgramFile(h.link, cat, ps, menu, help);
  ASSERT_EQ(rows.size(), 3u);
  // Byte order: "A1", "B\n...", "C1", "D\r...", "E\b...", "F\a1" in three columns of two rows.
  EXPECT_EQ(rows[0].substr(1, 12), "A1          ");
  EXPECT_EQ(rows[1].substr(1, 12), "B?XXXXXXXXXX");
  EXPECT_EQ(rows[0].substr(14, 12), "C1          ");
  EXPECT_EQ(rows[1].substr(14, 12), "D?YYYY      ");
  EXPECT_EQ(rows[0].substr(27, 12), "E?Z         ");
  EXPECT_EQ(rows[1].substr(27, 12), "F?1         ");
  EXPECT_EQ(rows[2].substr(1, 78), std::string(78, ' ')) << "nothing spilled into the next row";
}

TEST_F(ProgramFilesTest, NameWithAControlCharacterIsStillOpened) {
  h.dir.Write("P\n1", FileOf({"#from p"}));
  menu.MenuChoice = 1;
  Type("\r");
  Snap();
  Leave();
  program::OpenProgramFile(h.link, cat, ps, menu, help);
  EXPECT_EQ(Columns(1), Padded("#from p"));
  EXPECT_EQ(shots.size(), 1u);
}

TEST_F(ProgramFilesTest, PickListShowsSixColumnsOfSixteenRows) {
  for (int i = 0; i < 95; ++i) h.dir.Write("N" + std::to_string(100 + i), "");
  menu.MenuChoice = 1;
  At(500, [this] {
    // Column by column: N100 .. N115 in the first column, N116 at the top of the second.
    EXPECT_EQ(h.Row(9).substr(1, 4), "N100");
    EXPECT_EQ(h.Row(24).substr(1, 4), "N115");
    EXPECT_EQ(h.Row(9).substr(14, 4), "N116");
    EXPECT_EQ(h.Row(23).substr(66, 4), "N194") << h.Dump();
    EXPECT_EQ(h.Row(24).substr(66, 4), "    ");
  });
  h.vb.KeyDelay(1000);
  Type(std::string(1, kEsc));
  program::OpenProgramFile(h.link, cat, ps, menu, help);
}

}  // namespace
}  // namespace program_test
