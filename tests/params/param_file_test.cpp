// The parameter file: name rules, the 64 lines, loading by name, the save dialog and its
// failures.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "params/catalogue.h"
#include "params/param_file.h"
#include "params/param_file_format.h"
#include "params_fixture.h"
#include "support/ordinary_user.h"

namespace params_test {
namespace {


TEST(ParameterFileNames, SaveAndLoadRules) {
  struct Case {
    const char* typed;
    const char* saved;  // nullptr: rejected
    const char* loaded;
  } cases[] = {
      {"", "VEXA.PAR", "VEXA.PAR"},
      {"A", "A.par", "A.par"},
      {"abcdefgh", "abcdefgh.par", "abcdefgh.par"},
      {"abcdefghi", nullptr, "abcdefghi"},
      {"my.par", nullptr, "my.par"},
      {"x.", nullptr, "x."},
      {".", nullptr, "."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    std::string name = "unchanged";
    EXPECT_EQ(params::SaveFileName(c.typed, name), c.saved != nullptr);
    if (c.saved) {
      EXPECT_EQ(name, c.saved);
    }
    EXPECT_EQ(params::LoadFileName(c.typed), c.loaded);
  }
}

class ParameterFile : public ParamsTest {
 protected:
  void SetUp() override {
    ParamsTest::SetUp();
    params::BuildCatalogue(h.link, cat);  // off-line: defaults
  }
  const testing_support::ScratchDir& Dir() const { return h.dir; }
  // Types the name at the save dialog, then runs SaveParameterFile.
  void Save(const std::string& typed) {
    Type(typed + "\r");
    params::SaveParameterFile(cat);
  }
  // Loads a file off-line: the name, Esc in the editor, "n" at the file-save question.
  void Load(const std::string& typed) {
    Type(typed + "\r");
    Type("\x1b");
    Type("n");
    params::LoadParameterFile(h.link, cat, menu);
  }
  // The same for a file that lacks entries: a key for the notice that says so.
  void LoadPartial(const std::string& typed) {
    Type(typed + "\r");
    Type(" ");
    Type("\x1b");
    Type("n");
    params::LoadParameterFile(h.link, cat, menu);
  }
  // Every file-borne entry gets a value of its own.
  void DistinctValues() {
    for (int index : params::FileOrder()) cat.ParameterCatalogue[index].Value = "v" + std::to_string(index);
  }
};

TEST_F(ParameterFile, SixtyFourLinesInFileOrderWithCrLf) {
  Save("");
  const std::string text = Dir().Read("VEXA.PAR");
  const std::vector<std::string> lines = params::SplitLines(text, 100);
  ASSERT_EQ(lines.size(), 64u);
  EXPECT_EQ(text.substr(0, 15), "P41=1000.0000\r\n");
  EXPECT_EQ(lines[1], "P42=1000.000");
  EXPECT_EQ(lines[2], "P44=0");
  EXPECT_EQ(lines[5], "P76=2");
  EXPECT_EQ(lines[7], "P101=0");
  EXPECT_EQ(lines[21], "P1005=0");
  EXPECT_EQ(text.substr(text.size() - 9), "P1300=0\r\n");
  size_t crlf = 0;
  for (size_t i = 0; (i = text.find("\r\n", i)) != std::string::npos; i += 2) ++crlf;
  EXPECT_EQ(crlf, 64u);
  EXPECT_EQ(ui::TopLevel(), 0);
}

TEST_F(ParameterFile, TypedNamesGetTheirEnding) {
  Save("test");
  EXPECT_TRUE(Dir().Exists("test.par"));
  Save("abcdefgh");
  EXPECT_TRUE(Dir().Exists("abcdefgh.par"));
}

TEST_F(ParameterFile, RejectedNamesWriteNothing) {
  for (const char* typed : {"abcdefghi", "a.b"}) {
    SCOPED_TRACE(typed);
    Type(std::string(typed) + "\r");
    Step([this] {
      EXPECT_EQ(At(31, 11, 11), Cp("   ungültig"));
      EXPECT_EQ(At(31, 12, 15), Cp("(Taste drücken)"));
      vb.Keys("x");
    });
    params::SaveParameterFile(cat);
    EXPECT_EQ(StepsLeft(), 0u);
    EXPECT_EQ(ui::TopLevel(), 0);
  }
  EXPECT_TRUE(std::filesystem::is_empty(Dir().Path()));
}

TEST_F(ParameterFile, NameInputEditsWithBackspace) {
  Type("xyz\b\bab\r");
  params::SaveParameterFile(cat);
  EXPECT_TRUE(Dir().Exists("xab.par"));
}

TEST_F(ParameterFile, RoundTripGivesFileBorneEntriesTheirValuesAndLeavesTheOthers) {
  DistinctValues();
  cat.ParameterCatalogue[kP41].Value = "123456789012345";             // fills the field
  cat.ParameterCatalogue[kP44].Value = std::string("\x8E\x99\xE1", 3);  // CP437 bytes kept
  Save("round");
  const std::vector<std::string> saved = [this] {
    std::vector<std::string> v;
    for (int index = 1; index <= params::kCatalogueSize; ++index) v.push_back(cat.ParameterCatalogue[index].Value);
    return v;
  }();
  for (int index = 1; index <= params::kCatalogueSize; ++index) cat.ParameterCatalogue[index].Value = "other";
  Load("round");
  for (int index = 1; index <= params::kCatalogueSize; ++index) {
    if (index == params::kNoParameter) continue;
    SCOPED_TRACE(cat.ParameterCatalogue[index].Number);
    EXPECT_EQ(cat.ParameterCatalogue[index].Value, params::IsFileBorne(index) ? saved[index - 1] : "other");
  }
  EXPECT_EQ(ui::TopLevel(), 0);
}

// Each line goes to the entry its name names, wherever it stands; what the file does not name
// keeps its value.
TEST_F(ParameterFile, LinesAreMatchedByName) {
  struct Case {
    const char* name;
    std::string file;
    int index;
    const char* value;
  } cases[] = {
      {"second = kept", "P41=a=b\r\n", kP41, "a=b"},
      {"empty value", "P41=\r\n", kP41, ""},
      {"sixteen characters cut", "P41=1234567890123456\r\n", kP41, "123456789012345"},
      {"a later line names an earlier entry", "P91=555\r\n", kP41, "old"},
      {"... and sets its own", "P91=555\r\n", 11, "555"},
      {"order swapped", "P42=2\r\nP41=1\r\n", kP41, "1"},
      {"order swapped, second", "P42=2\r\nP41=1\r\n", 5, "2"},
      {"lower-case p", "p1300=9\r\n", kP1300, "9"},
      {"empty lines are passed over", "\r\nP42=3\r\n\r\n", 5, "3"},
      {"LF line ends", "P41=1\nP42=2\n", 5, "2"},
      {"CR line ends", "P41=1\rP42=2\r", 5, "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int index = 1; index <= params::kCatalogueSize; ++index) cat.ParameterCatalogue[index].Value = "old";
    Dir().Write("case.txt", c.file);
    LoadPartial("case.txt");
    EXPECT_EQ(cat.ParameterCatalogue[c.index].Value, c.value);
    EXPECT_EQ(ui::TopLevel(), 0);
  }
}

// A line the reader cannot place makes the whole file one it refuses: "   ungültig", and not a
// single value changes.
TEST_F(ParameterFile, LinesThatCannotBePlacedRefuseTheFile) {
  const char* files[] = {
      "P41=1\r\nP41=2\r\n",          // a name twice
      "; comment\r\nP41=1\r\n",      // no "="
      "P41 1\r\nP42=3\r\n",          // no "=" either
      "P999=7\r\n",                   // no parameter of the catalogue
      "P0=2\r\n",                     // one that is not in the file
      "P1004=2\r\n",
      "X=1\r\n",
      "P041=1\r\n",                   // not the name as written
  };
  for (const char* file : files) {
    SCOPED_TRACE(file);
    for (int index = 1; index <= params::kCatalogueSize; ++index) cat.ParameterCatalogue[index].Value = "old";
    Dir().Write("bad.txt", file);
    Type("bad.txt\r");
    Step([this] {
      EXPECT_EQ(At(31, 11, 11), Cp("   ungültig"));
      vb.Keys(" ");
    });
    params::LoadParameterFile(h.link, cat, menu);
    EXPECT_EQ(StepsLeft(), 0u) << "the editor opened";
    for (int index = 1; index <= params::kCatalogueSize; ++index)
      if (index != params::kNoParameter) EXPECT_EQ(cat.ParameterCatalogue[index].Value, "old") << index;
    EXPECT_EQ(ui::TopLevel(), 0);
  }
}

// A file that names only some entries: they are loaded, the others stay, and the user is told
// so before the editor opens. A whole file shows no such notice.
TEST_F(ParameterFile, FileThatLacksEntriesSaysSo) {
  Dir().Write("some.txt", "P42=5\r\nP41=6\r\n");
  Type("some.txt\r");
  Step([this] {
    EXPECT_TRUE(ScreenHas("Nur 2 von 64 Parametern im File !"));
    EXPECT_TRUE(ScreenHas(Cp("Die übrigen bleiben wie sie waren.")));
    vb.Keys(" ");
  });
  Type("\x1b");
  Type("n");
  params::LoadParameterFile(h.link, cat, menu);
  EXPECT_EQ(StepsLeft(), 0u);
  EXPECT_EQ(cat.ParameterCatalogue[kP41].Value, "6");
  EXPECT_EQ(cat.ParameterCatalogue[kP1300].Value, params::DefaultValue(kP1300));

  Save("whole");
  for (int index : params::FileOrder()) cat.ParameterCatalogue[index].Value = "x";
  Load("whole");  // no key for a notice: the editor gets the Esc
  EXPECT_EQ(cat.ParameterCatalogue[kP41].Value, "6");
  EXPECT_EQ(vb.KeysLeft(), 0u);
}

TEST_F(ParameterFile, UnreadableNamesShowUngueltigAndChangeNothing) {
  std::filesystem::create_directory(Dir().Path() + "/dir.par");
  for (const char* typed : {"missing", "dir", "no.such"}) {
    SCOPED_TRACE(typed);
    cat.ParameterCatalogue[kP41].Value = "kept";
    Type(std::string(typed) + "\r");
    Step([this] {
      EXPECT_EQ(At(31, 11, 11), Cp("   ungültig"));
      vb.Keys(" ");
    });
    params::LoadParameterFile(h.link, cat, menu);  // the editor does not open: no further keys are asked for
    EXPECT_EQ(StepsLeft(), 0u);
    EXPECT_EQ(cat.ParameterCatalogue[kP41].Value, "kept");
    EXPECT_EQ(ui::TopLevel(), 0);
  }
}

TEST_F(ParameterFile, LoadOffLineEndsAfterTheFileSaveQuestion) {
  Save("");
  Type("\r");
  Type("\x1b");
  Step([this] {
    EXPECT_TRUE(ScreenHas("VEXA-Parameter in File speichern (Y/N)"));
    vb.Keys("j");  // "j" is a yes here: the save dialog follows
  });
  Type("again\r");
  params::LoadParameterFile(h.link, cat, menu);
  EXPECT_EQ(StepsLeft(), 0u);
  EXPECT_EQ(vb.KeysLeft(), 0u);
  EXPECT_TRUE(Dir().Exists("again.par"));
  EXPECT_EQ(vb.Sent(0), "");
}

// A save that cannot be completed is reported, and the file saved before survives it whole.
class FailedSave : public ParameterFile {
 protected:
  void ExpectReported(const std::string& typed, const std::string& name) {
    Type(typed + "\r");
    Step([this, name] {
      EXPECT_TRUE(ScreenHas("File nicht gespeichert !"));
      EXPECT_TRUE(ScreenHas(name));
      EXPECT_TRUE(ScreenHas(Cp("(Taste drücken)")));
      vb.Keys(" ");
    });
    params::SaveParameterFile(cat);
    EXPECT_EQ(StepsLeft(), 0u);
    EXPECT_EQ(ui::TopLevel(), 0);
  }
  // Nothing but the expected files in the directory: no temporary file left behind.
  void ExpectOnly(std::vector<std::string> names) {
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(Dir().Path()))
      found.push_back(e.path().filename().string());
    std::sort(found.begin(), found.end());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(found, names);
  }
};

TEST_F(FailedSave, DirectoryThatDoesNotExist) {
  ExpectReported("no/x", "no/x.par");
  ExpectOnly({});
}

TEST_F(FailedSave, TargetIsADirectory) {
  std::filesystem::create_directory(Dir().Path() + "/VEXA.PAR");
  ExpectReported("", "VEXA.PAR");
  EXPECT_TRUE(std::filesystem::is_directory(Dir().Path() + "/VEXA.PAR"));
  ExpectOnly({"VEXA.PAR"});
}

TEST_F(FailedSave, WriteFailureKeepsThePreviousFile) {
  Save("");
  const std::string before = Dir().Read("VEXA.PAR");
  ASSERT_EQ(before.size(), params::FormatParameterFile(cat).size());
  DistinctValues();
  // A file size limit below the file's size makes the write itself fail, also for root.
  struct rlimit old {};
  getrlimit(RLIMIT_FSIZE, &old);
  struct rlimit small = old;
  small.rlim_cur = 100;
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  ExpectReported("", "VEXA.PAR");
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(Dir().Read("VEXA.PAR"), before);
  ExpectOnly({"VEXA.PAR"});
}

// A name typed at the load question may be a FIFO or a device: opening it must not wait for a
// writer (or a carrier) and hang the tool; it is no parameter file.
TEST(ParameterFileReading, PipesAndDevicesAreRefusedWithoutWaiting) {
  testing_support::ScratchDir dir;
  const std::string fifo = dir.Path() + "/pipe.par";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {fifo, std::string("/dev/null")}) {
    SCOPED_TRACE(path);
    std::vector<std::string> lines;
    auto read = std::async(std::launch::async, [&] { return params::ReadFileLines(path, 64, lines); });
    if (read.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
      // Let the blocked open go on, so that the test ends.
      const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
      read.wait();
      ADD_FAILURE() << "opening blocked";
      continue;
    }
    EXPECT_FALSE(read.get());
  }
}

// Bytes this process has read so far (-1 where the kernel does not say).
int64_t BytesReadByThisProcess() {
  std::ifstream io("/proc/self/io");
  std::string key;
  int64_t value = -1;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return -1;
}

// Only the first 64 lines are ever used: the reader stops once it has them, whatever follows.
TEST(ParameterFileReading, StopsAfterTheLinesItNeeds) {
  testing_support::ScratchDir dir;
  const std::string path = dir.Path() + "/big.par";
  {
    std::ofstream f(path, std::ios::binary);
    for (int k = 1; k <= 64; ++k) f << "P" << k << "=" << k << "\r\n";
    const std::string block(1 << 16, 'x');  // one endless line after them
    for (int k = 0; k < 64; ++k) f << block;
  }
  std::vector<std::string> lines;
  const int64_t before = BytesReadByThisProcess();
  ASSERT_TRUE(params::ReadFileLines(path, 64, lines));
  const int64_t read = BytesReadByThisProcess() - before;
  ASSERT_EQ(lines.size(), 64u);
  EXPECT_EQ(lines[63], "P64=64");
  if (before < 0) GTEST_SKIP() << "no /proc/self/io";
  EXPECT_LT(read, 64 << 10) << "bytes read for 64 short lines";
}

TEST_F(ParameterFile, ReplacingKeepsTheFilesPermissions) {
  Save("");
  const std::string path = Dir().Path() + "/VEXA.PAR";
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  DistinctValues();
  Save("");
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_NE(Dir().Read("VEXA.PAR").find("P41=v4\r\n"), std::string::npos);
}

// The files come from a system blind to case: the name typed finds VEXA.PAR however its letters
// are written, and a save writes that file instead of a second one beside it.
TEST_F(ParameterFile, TypedNameFindsTheFileWrittenInOtherCase) {
  for (const char* typed : {"VEXA", "vexa", "Vexa"}) {
    SCOPED_TRACE(typed);
    Dir().Write("VEXA.PAR", "P41=777\r\n");
    cat.ParameterCatalogue[kP41].Value = "before";
    LoadPartial(typed);
    EXPECT_EQ(cat.ParameterCatalogue[kP41].Value, "777");
    cat.ParameterCatalogue[kP41].Value = "saved";
    Save(typed);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(Dir().Path())) names.push_back(e.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"VEXA.PAR"});
    EXPECT_EQ(Dir().Read("VEXA.PAR").substr(0, 12), "P41=saved\r\nP");
  }
}

// A parameter file that is a link stays one: the file it names gets the values.
TEST_F(ParameterFile, SaveThroughALinkWritesTheFileItNames) {
  std::filesystem::create_directory(Dir().Path() + "/store");
  Dir().Write("store/machine1.par", "old\r\n");
  ASSERT_EQ(::symlink("store/machine1.par", (Dir().Path() + "/VEXA.PAR").c_str()), 0);
  DistinctValues();
  Save("");
  EXPECT_TRUE(std::filesystem::is_symlink(Dir().Path() + "/VEXA.PAR"));
  EXPECT_EQ(Dir().Read("store/machine1.par"), params::FormatParameterFile(cat));
}

// A file the user may not write is refused with the save's failure window, as an overwrite would
// be, and stays as it was.
TEST_F(FailedSave, FileTheUserMayNotWrite) {
  testing_support::OrdinaryUser user(Dir().Path());
  if (!user.Ready()) GTEST_SKIP() << "root could not work in the scratch directory as \"nobody\"";
  Save("");
  const std::string before = Dir().Read("VEXA.PAR");
  ASSERT_EQ(chmod((Dir().Path() + "/VEXA.PAR").c_str(), 0444), 0);
  DistinctValues();
  ExpectReported("", "VEXA.PAR");
  EXPECT_EQ(Dir().Read("VEXA.PAR"), before);
  ExpectOnly({"VEXA.PAR"});
}

}  // namespace
}  // namespace params_test
