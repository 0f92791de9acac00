// File operations of the Windows build: saves through a temporary file, refusals, CP437 names.
#include "platform/file_io.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#undef ReplaceFile

#include "platform/data_files.h"
#include "support/harness.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ScratchDir;

// Names other than the expected ones in the directory (a temporary file left behind).
std::string Leftovers(const ScratchDir& dir, const std::string& expected) {
  // Each other name is followed by a space, so an empty result means the directory holds nothing
  // besides the expected file, and a failed check prints what is there.
  std::string out;
  for (const fs::directory_entry& e : fs::directory_iterator(dir.Path())) {
    std::string name = e.path().filename().string();
    if (name != expected) out += name + " ";
  }
  return out;
}

// A refusal comes back as "<refused>", which keeps it apart from an empty file, whose result is
// the empty string.
std::string ReadStream(const std::string& name) {
  std::FILE* f = platform::OpenRegularFileStream(name);
  if (!f) return "<refused>";
  std::string out;
  // An int, because a char could not tell the byte FFh from EOF, and a file containing that byte
  // would seem to end there.
  int c;
  while ((c = std::fgetc(f)) != EOF) out.push_back(static_cast<char>(c));
  std::fclose(f);
  return out;
}

TEST(WindowsFiles, SaveCreatesAndReplacesLeavingNoTemporaryFile) {
  ScratchDir dir;
  std::string error;
  ASSERT_TRUE(platform::ReplaceFile("VEXA.PAR", "first", error)) << error;
  EXPECT_EQ(dir.Read("VEXA.PAR"), "first");
  ASSERT_TRUE(platform::ReplaceFile("VEXA.PAR", "second, longer", error)) << error;
  EXPECT_EQ(dir.Read("VEXA.PAR"), "second, longer");
  // The name as typed in another case is the same file on Windows.
  ASSERT_TRUE(platform::ReplaceFile("vexa.par", "third", error)) << error;
  EXPECT_EQ(dir.Read("VEXA.PAR"), "third");
  // Leftovers compares case-sensitively, so this also requires the directory entry to be still
  // spelled VEXA.PAR after the save as vexa.par.
  EXPECT_EQ(Leftovers(dir, "VEXA.PAR"), "");
}

TEST(WindowsFiles, HiddenFileIsSavedAndStaysHidden) {
  // The program pick list shows hidden files, so a save may go to one.
  ScratchDir dir;
  dir.Write("HIDDEN.PRG", "old");
  const std::wstring path = (fs::path(dir.Path()) / "HIDDEN.PRG").wstring();
  ASSERT_TRUE(::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_HIDDEN));
  // Confirms that the file system took the attribute; otherwise the last check would say nothing
  // about the save.
  ASSERT_NE(::GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
  std::string error;
  ASSERT_TRUE(platform::ReplaceFile("HIDDEN.PRG", "new", error)) << error;
  EXPECT_EQ(dir.Read("HIDDEN.PRG"), "new");
  DWORD attributes = ::GetFileAttributesW(path.c_str());
  EXPECT_NE(attributes & FILE_ATTRIBUTE_HIDDEN, 0u);
}

TEST(WindowsFiles, BytesAreReadAndWrittenUnchanged) {
  // Text mode would turn CR LF into LF and stop at 1Ah.
  ScratchDir dir;
  // The length 8 covers everything up to the second LF. The NUL is a string of its own, since
  // appending a plain literal would stop at it; with "end" the total is 12 bytes.
  const std::string bytes = std::string("#1\r\n\x1a\x84\xe1\n", 8) + std::string(1, '\0') + "end";
  std::string error;
  ASSERT_TRUE(platform::ReplaceFile("PROG.TXT", bytes, error)) << error;
  EXPECT_EQ(dir.Read("PROG.TXT"), bytes);
  EXPECT_EQ(ReadStream("PROG.TXT"), bytes);
}

// The in-place write (a folder the user may not write in): longer and shorter contents, the file
// itself kept.
TEST(WindowsFiles, OverwriteInPlaceKeepsTheFile) {
  ScratchDir dir;
  dir.Write("PROG.TXT", "#p41=1000\r\n#e\r\n#d=50\r\n#s\r\n");
  for (const std::string& bytes : {std::string(5000, 'L'), std::string("short"), std::string()}) {
    std::string error;
    ASSERT_TRUE(platform::OverwriteFile("PROG.TXT", bytes, error)) << error;
    EXPECT_EQ(dir.Read("PROG.TXT"), bytes);
  }
  std::string error;
  EXPECT_FALSE(platform::OverwriteFile("MISSING.TXT", "x", error));
  EXPECT_EQ(error, std::strerror(ENOENT));
}

// A full disk: a folder on a small disk made for it (tests/wine/full_disk.sh mounts one and names
// it in VEXA_SMALL_DISK). Contents that need more room are refused with the old ones kept; shorter
// ones fit.
TEST(WindowsFullDisk, OldFileSurvivesAnOverwriteThatDoesNotFit) {
  const char* disk = std::getenv("VEXA_SMALL_DISK");
  if (!disk || !*disk) GTEST_SKIP() << "no small disk named in VEXA_SMALL_DISK (tests/wine/full_disk.sh makes one)";
  const fs::path folder(disk);
  const std::string old = "#p41=1000\r\n#e\r\n#d=50\r\n#s\r\n";
  const std::string prog = (folder / "PROG.TXT").string(), fill = (folder / "FILL").string();
  std::string error;
  ASSERT_TRUE(platform::ReplaceFile(prog, old, error)) << error;
  // Fill what is left.
  HANDLE h = ::CreateFileW((folder / "FILL").wstring().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  const std::string block(4096, 'f');
  DWORD written = 0;
  while (::WriteFile(h, block.data(), static_cast<DWORD>(block.size()), &written, nullptr) && written > 0) {
  }
  while (::WriteFile(h, block.data(), 1, &written, nullptr) && written > 0) {
  }
  ::CloseHandle(h);

  EXPECT_FALSE(platform::OverwriteFile(prog, std::string(10000, 'L'), error));
  EXPECT_EQ(error, std::strerror(ENOSPC));
  EXPECT_EQ(ReadStream(prog), old);
  EXPECT_FALSE(platform::ReplaceFile(prog, std::string(10000, 'L'), error));
  EXPECT_EQ(ReadStream(prog), old);
  ASSERT_TRUE(platform::OverwriteFile(prog, "#s\r\n", error)) << error;
  EXPECT_EQ(ReadStream(prog), "#s\r\n");
  ::DeleteFileW((folder / "FILL").wstring().c_str());
  ::DeleteFileW((folder / "PROG.TXT").wstring().c_str());
}

TEST(WindowsFiles, ReadOnlyFileIsRefusedAndKept) {
  ScratchDir dir;
  dir.Write("KEEP.PAR", "old");
  // Windows has one read-only attribute instead of three write bits, so all three are removed to
  // set it.
  fs::permissions(fs::path(dir.Path()) / "KEEP.PAR", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  std::string error;
  EXPECT_FALSE(platform::ReplaceFile("KEEP.PAR", "new", error));
  EXPECT_EQ(error, std::strerror(EACCES));
  EXPECT_EQ(dir.Read("KEEP.PAR"), "old");
  EXPECT_EQ(Leftovers(dir, "KEEP.PAR"), "");
  // DeleteFile refuses a read-only file, so the write bit is given back before the scratch
  // directory goes out of scope. The checks above are EXPECTs, so this line runs even when one of
  // them fails.
  fs::permissions(fs::path(dir.Path()) / "KEEP.PAR", fs::perms::owner_write, fs::perm_options::add);
}

TEST(WindowsFiles, DevicesAndFoldersAreNoFiles) {
  ScratchDir dir;
  fs::create_directory(fs::path(dir.Path()) / "SUB");
  struct Row {
    const char* name;
    bool device;
  };
  const Row rows[] = {
      {"NUL", true},      {"con", true},        {"CON.TXT", true}, {"COM1", true}, {"com9.par", true},
      {"LPT1", true},     {"SUB\\AUX", true},   {"nul ", true},    {"PRN.", true}, {"CONFIG.PAR", false},
      {"COM10.PAR", false}, {"COMX", false},    {"NULL.PRG", false},
      // The superscript digits count as digits: from the command line (UTF-8) and typed on the
      // screen (CP437 has only the two, FDh).
      {"COM\xC2\xB9", true}, {"lpt\xC2\xB3.txt", true}, {"COM\xC2\xB2 .par", true}, {"LPT\xFD", true},
      {"COM\xC2\xB9\xC2\xB9", false}, {"COM\xC2\xBC", false},
  };
  for (const Row& r : rows) {
    std::string error;
    bool saved = platform::ReplaceFile(r.name, "x", error);
    EXPECT_EQ(saved, !r.device) << r.name << ": " << error;
    if (r.device) EXPECT_EQ(platform::OpenRegularFile(r.name), -1) << r.name;
    else EXPECT_EQ(ReadStream(r.name), "x") << r.name;
  }
  std::string error;
  EXPECT_FALSE(platform::ReplaceFile("SUB", "x", error));
  EXPECT_EQ(error, std::strerror(EISDIR));
  EXPECT_EQ(platform::OpenRegularFile("SUB"), -1);
  EXPECT_EQ(platform::OpenRegularFile("MISSING.PAR"), -1);
}

// Asked before a command's work: what ReplaceFile would refuse is refused with its reason, in
// folders named with either slash.
TEST(WindowsFiles, WritableFileIsKnownBeforeTheSave) {
  ScratchDir dir;
  fs::create_directory(fs::path(dir.Path()) / "SUB");
  dir.Write("OLD.PAR", "old");
  dir.Write("LOCKED.PAR", "old");
  fs::permissions(fs::path(dir.Path()) / "LOCKED.PAR", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  struct Row {
    const char* name;
    const char* reason;  // nullptr: writable
  };
  // The rows run in order and share the directory: SUB\NEW.PAR is saved as a new file, and
  // SUB/NEW.PAR then finds that file already there. OLD.PAR\NEW.PAR uses a file where a folder is
  // needed.
  const Row rows[] = {
      {"NEW.PAR", nullptr},          {"OLD.PAR", nullptr},
      {"SUB\\NEW.PAR", nullptr},     {"SUB/NEW.PAR", nullptr},
      {"SUB", "is a directory"},     {"LOCKED.PAR", std::strerror(EACCES)},
      {"NONE\\NEW.PAR", std::strerror(ENOENT)}, {"NONE/NEW.PAR", std::strerror(ENOENT)},
      {"OLD.PAR\\NEW.PAR", std::strerror(ENOENT)},
  };
  for (const Row& r : rows) {
    std::string reason;
    const bool writable = platform::CanWriteFile(r.name, reason);
    EXPECT_EQ(writable, r.reason == nullptr) << r.name << ": " << reason;
    if (r.reason) {
      EXPECT_EQ(reason, r.reason) << r.name;
    }
    // A yes is put to the test by a real save, so the two functions cannot drift apart unnoticed.
    if (writable) {
      EXPECT_TRUE(platform::ReplaceFile(r.name, "x", reason)) << r.name << ": " << reason;
    }
  }
  fs::permissions(fs::path(dir.Path()) / "LOCKED.PAR", fs::perms::owner_write, fs::perm_options::add);
}

TEST(WindowsFiles, Cp437NamesAreUnicodeOnDisk) {
  ScratchDir dir;
  const std::string name = "\x99lk\x81hler.par";  // "Ölkühler.par" in CP437
  std::string error;
  ASSERT_TRUE(platform::ReplaceFile(name, "cool", error)) << error;
  // Looks the file up by its wide name, without the conversion under test: 99h must have become
  // U+00D6 and 81h U+00FC. Reading by the CP437 name alone would also pass if both directions were
  // wrong in the same way.
  EXPECT_TRUE(fs::exists(fs::path(dir.Path()) / fs::path(L"\u00D6lk\u00FChler.par")));
  EXPECT_EQ(ReadStream(name), "cool");
}

// Names from the command line are UTF-8 (wmain): any letter, also outside the ANSI and the OEM
// code page, reaches the disk as it was typed.
TEST(WindowsFiles, Utf8NamesFromTheCommandLineAreUnicodeOnDisk) {
  ScratchDir dir;
  const std::string name = "W\xC5\x82\xC4\x85" "cznik-\xCE\xA9.par";  // "Włącznik-Ω.par"
  std::string error;
  ASSERT_TRUE(platform::CanWriteFile(name, error)) << error;
  ASSERT_TRUE(platform::ReplaceFile(name, "on", error)) << error;
  EXPECT_TRUE(fs::exists(fs::path(dir.Path()) / fs::path(L"W\u0142\u0105cznik-\u03A9.par")));
  EXPECT_EQ(ReadStream(name), "on");
  EXPECT_EQ(Leftovers(dir, fs::path(L"W\u0142\u0105cznik-\u03A9.par").string()), "");
}

// A path beyond the 260 characters of the old limit, relative and absolute, is saved, replaced
// and read like any other.
TEST(WindowsFiles, PathsBeyondTheOldLimitWork) {
  ScratchDir dir;
  std::string relative;
  for (int i = 0; i < 6; ++i) {
    relative += std::string(48, static_cast<char>('A' + i));
    fs::create_directory(fs::path(dir.Path()) / fs::path(relative));
    relative += "\\";
  }
  relative += "VEXA.PAR";
  const std::string absolute = dir.Path() + "\\" + relative;
  ASSERT_GT(relative.size(), 260u);
  for (const std::string& name : {relative, absolute}) {
    std::string error;
    ASSERT_TRUE(platform::CanWriteFile(name, error)) << name.size() << ": " << error;
    ASSERT_TRUE(platform::ReplaceFile(name, "first", error)) << name.size() << ": " << error;
    ASSERT_TRUE(platform::ReplaceFile(name, "second", error)) << name.size() << ": " << error;
    EXPECT_EQ(ReadStream(name), "second");
  }
}

TEST(WindowsFiles, InstalledCopyIsTheOneBesideTheProgram) {
  ScratchDir dir;
  dir.Write("VEXAHILF.TXT", "help");
  // No vexa.exe is created here; the path only tells which folder to search.
  const std::string exe = dir.Path() + "\\vexa.exe";
  EXPECT_EQ(platform::InstalledDataFile("VEXAHILF.TXT", exe), dir.Path() + "\\VEXAHILF.TXT");
  EXPECT_EQ(platform::InstalledDataFile("MISSING.TXT", exe), "");
  EXPECT_EQ(platform::InstalledDataFile("..\\VEXAHILF.TXT", exe), "");
  fs::create_directory(fs::path(dir.Path()) / "FOLDER.TXT");
  // The name exists beside the program, but a folder is no data file, so the answer is empty as
  // for a missing one.
  EXPECT_EQ(platform::InstalledDataFile("FOLDER.TXT", exe), "");
}

}  // namespace
