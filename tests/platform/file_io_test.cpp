// The one writer of every file and the name lookup of every reader: a save does what an
// overwrite by the same user would (links followed, unwritable files refused, mode, owner and
// group kept, a read-only directory written in place), and a name is found blind to case.
#include "platform/file_io.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/harness.h"

namespace {

namespace fs = std::filesystem;

// The saving user. As root the saves of most cases run in a child that has become "nobody", so
// that the kernel's permission checks apply as they do for a user; the files of "another owner"
// are then root's. Not as root, the saver is the user running the tests, and the cases that need
// a file of another owner cannot be set up.
struct Saver {
  // These initialisers run before the constructor body, so without root the real user and group of
  // the test process simply stay in place.
  bool root = ::geteuid() == 0;
  uid_t uid = ::getuid();
  gid_t gid = ::getgid();
  Saver() {
    if (!root) return;
    const passwd* nobody = ::getpwnam("nobody");
    // 65534 is the customary number of "nobody" and serves where the user database has no such
    // entry.
    uid = nobody ? nobody->pw_uid : 65534;
    gid = nobody ? nobody->pw_gid : 65534;
  }
};

// The static is filled on the first call and then kept. SaveAs calls this before it forks, so the
// child still sees the values found while the process was root, even after it has given root up.
const Saver& TheSaver() {
  static const Saver saver;
  return saver;
}

// Gives a path (not what a link names) to the saving user.
void Own(const std::string& path) {
  // Without root nothing needs to be done: what the test creates belongs to the saving user
  // already.
  if (TheSaver().root) {
    ASSERT_EQ(::lchown(path.c_str(), TheSaver().uid, TheSaver().gid), 0) << path;
  }
}

// The helpers that set up files return void because ASSERT_* leaves the function with a plain
// return. With `own` false the file stays with the user running the tests, which is root in the
// cases that pass it.
void WriteFile(const std::string& path, const std::string& bytes, mode_t mode, bool own = true) {
  // The file is opened with 0600 and gets its real mode only after the bytes are in. The later
  // chmod also sets that mode exactly, as the umask does not apply to it.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0) << path;
  ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ::close(fd);
  ASSERT_EQ(::chmod(path.c_str(), mode), 0);
  if (own) Own(path);
}

void MakeDir(const std::string& path, mode_t mode) {
  ASSERT_EQ(::mkdir(path.c_str(), 0700), 0) << path;
  Own(path);
  // The mode comes last because mkdir would pass it through the umask: 0775 under a umask of 022
  // would become 0755.
  ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

// The target is stored as plain text and is not looked up here, so it may be missing, and a
// relative one counts from the directory that holds the link.
void MakeLink(const std::string& target, const std::string& link) {
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0) << link;
  Own(link);
}

std::string Contents(const std::string& path) {
  std::string bytes;
  const int fd = ::open(path.c_str(), O_RDONLY);
  // Any failure to open gives this text, which no case writes into a file, so a missing file
  // cannot be taken for an empty one.
  if (fd < 0) return "<missing>";
  char buf[256];
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) bytes.append(buf, static_cast<size_t>(n));
  ::close(fd);
  return bytes;
}

struct stat StatOf(const std::string& path) {
  // lstat describes a link itself and not its target, which is how the cases see that a link is
  // still a link. If the call fails the struct stays zeroed, and type checks such as S_ISLNK are
  // false.
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return st;
}

// Runs the save as the saving user (or, asRoot, as root itself). The paths are relative to the
// scratch directory, so the directories above it need not be open to that user.
bool SaveAs(bool asRoot, const std::string& path, const std::string& bytes, std::string& error) {
  // Here the process already is the user who should save, so no child is needed.
  if (!TheSaver().root || asRoot) return platform::ReplaceFile(path, bytes, error);
  // The child has its own copy of the memory, so the result and the reason can come back only
  // through this pipe.
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return false;
  // Giving up root with setuid cannot be undone, so a child does it. The parent stays root and can
  // set up and inspect the following cases.
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeFds[0]);
    // The order matters: the groups and the group ID must change while the process is still root,
    // since after setuid it may no longer change them. The child leaves through _exit, so it
    // neither runs the exit handlers nor flushes the output buffers it inherited from the test
    // program.
    if (::setgroups(0, nullptr) != 0 || ::setgid(TheSaver().gid) != 0 || ::setuid(TheSaver().uid) != 0)
      ::_exit(3);
    std::string reason;
    // The answer is one byte, '1' or '0', followed by the reason without any separator. A refused
    // save arrives as "0" plus its error text.
    const char ok = platform::ReplaceFile(path, bytes, reason) ? '1' : '0';
    (void)!::write(pipeFds[1], &ok, 1);
    (void)!::write(pipeFds[1], reason.data(), reason.size());
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  // Reading stops at end of file, which comes only when no write end is left open: the parent has
  // just closed its own and the child's goes when it exits. Reading comes before waitpid so that a
  // child with much to write cannot block on a full pipe while the parent waits for it.
  std::string answer;
  char buf[256];
  for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) answer.append(buf, static_cast<size_t>(n));
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the saving child failed";
  // Nothing was sent if the child stopped before the save. The lines below need at least the first
  // byte.
  if (answer.empty()) return false;
  error = answer.substr(1);
  return answer[0] == '1';
}

// The search goes into subdirectories because the file saved may lie in one, as with "other/T"
// behind a link. rfind with position 0 tests for a prefix.
std::vector<std::string> TempFilesUnder(const std::string& dir) {
  std::vector<std::string> found;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.path().filename().string().rfind(".vexa-save-", 0) == 0) found.push_back(e.path().string());
  return found;
}

// The umask can be read only by setting it, so it is set to 0 and put back at once. With a umask
// of 022, 0666 gives 0644.
mode_t Umasked(mode_t mode) {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mode & ~mask;
}

// One save and what it must leave behind. `prepare` and `check` run in the test process itself, so
// as root they can set up and read what the saving user could not; only the save between them
// changes user.
struct SaveCase {
  const char* name;
  // Anyone runs with or without root. RootForAnotherOwner needs root for the setup but saves as
  // "nobody", and RootSaving makes the save as root too. The last two are skipped when the tests
  // do not run as root.
  enum Needs { Anyone, RootForAnotherOwner, RootSaving } needs;
  std::function<void()> prepare;  // in the scratch directory, which the saver owns
  const char* path;               // saved under this name
  bool saved;
  std::function<void()> check;    // after the save
};

// googletest finds this by argument-dependent lookup and prints the case by name instead of
// dumping the bytes of the struct.
void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

class ReplaceFileTest : public ::testing::TestWithParam<SaveCase> {
 protected:
  testing_support::ScratchDir dir;
};

TEST_P(ReplaceFileTest, SavesAsAnOverwriteWould) {
  const SaveCase& c = GetParam();
  if (c.needs != SaveCase::Anyone && !TheSaver().root)
    GTEST_SKIP() << (c.needs == SaveCase::RootSaving ? "a save by root"
                                                     : "another owner or group can be set up only by root");
  // The saving user must be able to create files in the scratch directory, which may have been
  // made by root.
  Own(dir.Path());
  c.prepare();
  // A failed ASSERT_* inside `prepare` or Own leaves only that function, so the test has to stop
  // itself here before it saves into a half-made setup.
  if (::testing::Test::HasFatalFailure()) return;
  std::string error;
  const bool saved = SaveAs(c.needs == SaveCase::RootSaving, c.path, "new", error);
  EXPECT_EQ(saved, c.saved) << error;
  if (!c.saved) {
    EXPECT_FALSE(error.empty());
  }
  c.check();
  // No temporary file may stay behind, whether the save went through or was refused.
  EXPECT_EQ(TempFilesUnder(dir.Path()), std::vector<std::string>{});
}

// Carries the inode number from a case's `prepare` to its `check`, which are separate lambdas. The
// same number after the save means the file was written in place; a new file moved over the name
// would have another.
ino_t gInode = 0;

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceFileTest,
    ::testing::Values(
        SaveCase{"NewFile", SaveCase::Anyone, [] {}, "F", true,
                 [] {
                   EXPECT_EQ(Contents("F"), "new");
                   // The mask 07777 keeps the set-user-ID, set-group-ID and sticky bits along with
                   // the permissions, so a stray special bit would fail the comparison as well.
                   EXPECT_EQ(StatOf("F").st_mode & 07777, Umasked(0666));
                   EXPECT_EQ(StatOf("F").st_uid, TheSaver().uid);
                 }},
        SaveCase{"OwnFileKeepsItsMode", SaveCase::Anyone, [] { WriteFile("F", "old", 0640); }, "F", true,
                 [] {
                   EXPECT_EQ(Contents("F"), "new");
                   EXPECT_EQ(StatOf("F").st_mode & 07777, 0640u);
                 }},
        SaveCase{"LinkToAFileElsewhere", SaveCase::Anyone,
                 [] {
                   MakeDir("other", 0755);
                   WriteFile("other/T", "old", 0600);
                   MakeLink("other/T", "F");
                 },
                 "F", true,
                 [] {
                   EXPECT_TRUE(S_ISLNK(StatOf("F").st_mode)) << "the link was replaced by a file";
                   EXPECT_EQ(Contents("other/T"), "new");
                   EXPECT_EQ(StatOf("other/T").st_mode & 07777, 0600u);
                 }},
        SaveCase{"ChainOfRelativeLinks", SaveCase::Anyone,
                 [] {
                   MakeDir("a", 0755);
                   MakeDir("a/b", 0755);
                   WriteFile("a/b/T", "old", 0644);
                   MakeLink("b/T", "a/L");  // relative to the link's own directory
                   // F leads to a/L, and "b/T" read from inside a/ is a/b/T. Read from the scratch
                   // directory it would be b/T, which does not exist.
                   MakeLink("a/L", "F");
                 },
                 "F", true,
                 [] {
                   EXPECT_TRUE(S_ISLNK(StatOf("F").st_mode));
                   EXPECT_TRUE(S_ISLNK(StatOf("a/L").st_mode));
                   EXPECT_EQ(Contents("a/b/T"), "new");
                 }},
        SaveCase{"LinkThatLeadsNowhereCreatesItsTarget", SaveCase::Anyone, [] { MakeLink("T", "F"); },
                 "F", true,
                 [] {
                   EXPECT_TRUE(S_ISLNK(StatOf("F").st_mode));
                   EXPECT_EQ(Contents("T"), "new");
                 }},
        SaveCase{"ReadOnlyFileIsRefused", SaveCase::Anyone, [] { WriteFile("F", "old", 0444); }, "F", false,
                 [] {
                   EXPECT_EQ(Contents("F"), "old");
                   EXPECT_EQ(StatOf("F").st_mode & 07777, 0444u);
                 }},
        SaveCase{"ReadOnlyFileBehindALinkIsRefused", SaveCase::Anyone,
                 [] {
                   WriteFile("T", "old", 0444);
                   MakeLink("T", "F");
                 },
                 "F", false,
                 [] {
                   EXPECT_EQ(Contents("T"), "old");
                   EXPECT_TRUE(S_ISLNK(StatOf("F").st_mode));
                 }},
        SaveCase{"AnotherOwnersFileIsRefused", SaveCase::RootForAnotherOwner,
                 [] { WriteFile("F", "old", 0644, false); }, "F", false,
                 [] {
                   // The directory belongs to the saver, so moving a new file over the name would
                   // have been possible. The refusal has to come from the file's own mode, which
                   // gives others no write permission.
                   EXPECT_EQ(Contents("F"), "old");
                   EXPECT_EQ(StatOf("F").st_uid, 0u);
                 }},
        SaveCase{"AnotherOwnersWritableFileStaysTheirs", SaveCase::RootForAnotherOwner,
                 [] {
                   WriteFile("F", "old", 0666, false);
                   // A user without root cannot give a file to someone else, so a replacement
                   // would belong to the saver. Only writing into the existing file keeps root as
                   // its owner.
                   gInode = StatOf("F").st_ino;
                 },
                 "F", true,
                 [] {
                   EXPECT_EQ(Contents("F"), "new");
                   EXPECT_EQ(StatOf("F").st_uid, 0u);
                   EXPECT_EQ(StatOf("F").st_gid, 0u);
                   EXPECT_EQ(StatOf("F").st_ino, gInode) << "written in place";
                 }},
        // A new file in a set-group-ID directory gets the directory's group, not the file's.
        SaveCase{"FileInASetGroupDirectoryKeepsItsGroup", SaveCase::RootForAnotherOwner,
                 [] {
                   MakeDir("sg", 0775);
                   // The directory's group becomes root's while its owner stays the saver.
                   // WriteFile then gives sg/F the saver's group, so a replacement made in this
                   // directory would start with the wrong group and the check below would notice.
                   ASSERT_EQ(::lchown("sg", TheSaver().uid, 0), 0);
                   ASSERT_EQ(::chmod("sg", 02775), 0);
                   WriteFile("sg/F", "old", 0644);
                 },
                 "sg/F", true,
                 [] {
                   EXPECT_EQ(Contents("sg/F"), "new");
                   EXPECT_EQ(StatOf("sg/F").st_gid, TheSaver().gid);
                 }},
        SaveCase{"WritableFileInAReadOnlyDirectoryIsWrittenInPlace", SaveCase::Anyone,
                 [] {
                   MakeDir("ro", 0700);
                   // The old text is longer than the new one on purpose. Written in place without
                   // cutting the file to length, "new" over "older and longer" would leave "newer
                   // and longer".
                   WriteFile("ro/F", "older and longer", 0644);
                   gInode = StatOf("ro/F").st_ino;
                   // The directory is closed only after the file is in it, since a saver without
                   // root could not create the file afterwards.
                   ASSERT_EQ(::chmod("ro", 0555), 0);
                 },
                 "ro/F", true,
                 [] {
                   EXPECT_EQ(Contents("ro/F"), "new");
                   EXPECT_EQ(StatOf("ro/F").st_ino, gInode);
                   EXPECT_EQ(StatOf("ro/F").st_mode & 07777, 0644u);
                 }},
        SaveCase{"NewFileInAReadOnlyDirectoryIsRefused", SaveCase::Anyone, [] { MakeDir("ro", 0555); },
                 "ro/F", false, [] { EXPECT_EQ(Contents("ro/F"), "<missing>"); }},
        SaveCase{"ReadOnlyFileInAReadOnlyDirectoryIsRefused", SaveCase::Anyone,
                 [] {
                   MakeDir("ro", 0700);
                   WriteFile("ro/F", "old", 0444);
                   ASSERT_EQ(::chmod("ro", 0555), 0);
                 },
                 "ro/F", false, [] { EXPECT_EQ(Contents("ro/F"), "old"); }},
        SaveCase{"PipeIsRefused", SaveCase::Anyone, [] { ASSERT_EQ(::mkfifo("F", 0666), 0); }, "F", false,
                 [] { EXPECT_TRUE(S_ISFIFO(StatOf("F").st_mode)); }},
        SaveCase{"RootKeepsTheOwnerGroupAndModeOfSomeonesFile", SaveCase::RootSaving,
                 [] { WriteFile("F", "old", 0640); }, "F", true,
                 [] {
                   EXPECT_EQ(Contents("F"), "new");
                   EXPECT_EQ(StatOf("F").st_uid, TheSaver().uid);
                   EXPECT_EQ(StatOf("F").st_gid, TheSaver().gid);
                   EXPECT_EQ(StatOf("F").st_mode & 07777, 0640u);
                 }},
        // Root may open a read-only file for writing, so an overwrite by root writes it too.
        SaveCase{"RootWritesAReadOnlyFileAndKeepsItsMode", SaveCase::RootSaving,
                 [] { WriteFile("F", "old", 0444); }, "F", true,
                 [] {
                   EXPECT_EQ(Contents("F"), "new");
                   EXPECT_EQ(StatOf("F").st_mode & 07777, 0444u);
                 }},
        SaveCase{"NameDifferingInCaseWritesThatFile", SaveCase::Anyone,
                 [] { WriteFile("VEXA.PAR", "old", 0644); }, "VEXA.par", true,
                 [] {
                   EXPECT_EQ(Contents("VEXA.PAR"), "new");
                   std::vector<std::string> names;
                   for (const auto& e : fs::directory_iterator(".")) names.push_back(e.path().filename().string());
                   // One entry in the listing shows that no second file "VEXA.par" was created
                   // beside the old one.
                   EXPECT_EQ(names, std::vector<std::string>{"VEXA.PAR"});
                 }}),
    [](const auto& tp) { return std::string(tp.param.name); });

// Saves onto a disk that is full: whichever way a save goes (a temporary file, or in place where
// the folder may not be written), the old file survives a save that does not fit, byte for byte.
// The disk is a small tmpfs mounted for the test, so only root can run these.
struct FullDiskCase {
  const char* name;
  bool asRoot;          // root makes a temporary file; the user writes in place
  bool fill;            // the disk is filled up before the save
  size_t newBytes;      // contents saved over the 26 old bytes
  bool saved;
};

void PrintTo(const FullDiskCase& c, std::ostream* os) { *os << c.name; }

class FullDiskTest : public ::testing::TestWithParam<FullDiskCase> {
 protected:
  void SetUp() override {
    if (!TheSaver().root) GTEST_SKIP() << "mounting a small disk needs root";
    Own(dir.Path());
    ASSERT_EQ(::mkdir("disk", 0755), 0);
    if (::mount("tmpfs", "disk", "tmpfs", 0, "size=64k,mode=0755") != 0)
      GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    mounted_ = true;
    // A folder of root's with a file of the user's in it: the user writes that file in place.
    ASSERT_EQ(::mkdir("disk/d", 0755), 0);
    WriteFile("disk/d/PROG.TXT", kOld, 0644);
    inode_ = StatOf("disk/d/PROG.TXT").st_ino;
  }
  void TearDown() override {
    if (mounted_) ::umount2("disk", MNT_DETACH);
  }
  // Fills what is left of the disk.
  static void FillDisk() {
    const int fd = ::open("disk/FILL", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    const std::string block(4096, 'f');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    while (::write(fd, block.data(), 1) > 0) {
    }
    EXPECT_EQ(errno, ENOSPC);
    ::close(fd);
  }
  static constexpr const char* kOld = "#p41=1000\r\n#e\r\n#d=50\r\n#s\r\n";  // 26 bytes
  testing_support::ScratchDir dir;
  bool mounted_ = false;
  ino_t inode_ = 0;
};

TEST_P(FullDiskTest, OldFileSurvivesASaveThatDoesNotFit) {
  const FullDiskCase& c = GetParam();
  ASSERT_EQ(std::string(kOld).size(), 26u);
  if (c.fill) FillDisk();
  std::string bytes;
  for (size_t i = 0; bytes.size() < c.newBytes; ++i) bytes.push_back(static_cast<char>('a' + i % 26));
  std::string error;
  const bool saved = SaveAs(c.asRoot, "disk/d/PROG.TXT", bytes, error);
  EXPECT_EQ(saved, c.saved) << error;
  if (c.saved) {
    EXPECT_EQ(Contents("disk/d/PROG.TXT"), bytes);
  } else {
    EXPECT_EQ(error, std::strerror(ENOSPC));
    EXPECT_EQ(Contents("disk/d/PROG.TXT"), kOld);
  }
  if (!c.asRoot) {
    EXPECT_EQ(StatOf("disk/d/PROG.TXT").st_ino, inode_) << "written in place";
  }
  EXPECT_EQ(TempFilesUnder("disk"), std::vector<std::string>{});
}

// tmpfs gives space in pages of 4096 bytes: the old file holds one, so contents up to a page long
// fit in place on a full disk, and longer ones do not.
INSTANTIATE_TEST_SUITE_P(
    Cases, FullDiskTest,
    ::testing::Values(FullDiskCase{"InPlaceLongerOnAFullDiskIsRefused", false, true, 10000, false},
                      FullDiskCase{"InPlaceWithinItsBlockOnAFullDisk", false, true, 40, true},
                      FullDiskCase{"InPlaceShorterOnAFullDisk", false, true, 10, true},
                      FullDiskCase{"InPlaceEmptyOnAFullDisk", false, true, 0, true},
                      FullDiskCase{"InPlaceLongerWithRoom", false, false, 10000, true},
                      FullDiskCase{"TemporaryFileOnAFullDiskIsRefused", true, true, 40, false},
                      FullDiskCase{"TemporaryFileLongerOnAFullDiskIsRefused", true, true, 10000, false},
                      FullDiskCase{"TemporaryFileWithRoom", true, false, 10000, true}),
    [](const auto& tp) { return std::string(tp.param.name); });

// The name lookup: the exact name first, else the one name that differs only in ASCII case.
struct LookupCase {
  const char* name;
  std::vector<std::string> files;  // made in the scratch directory ("sub/" made as needed)
  // Where nothing fits, or several names do, `found` equals `asked`: the lookup hands the name
  // back as it was given and reports no error.
  std::string asked, found;
};

void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }

class FindFileNameTest : public ::testing::TestWithParam<LookupCase> {
 protected:
  testing_support::ScratchDir dir;
};

TEST_P(FindFileNameTest, FindsTheNameOnDisk) {
  const LookupCase& c = GetParam();
  for (const std::string& f : c.files) {
    // An entry such as "VEXA.PAR/x" also serves to make a directory called VEXA.PAR, which the
    // lookup must pass over.
    if (f.find('/') != std::string::npos) fs::create_directories(fs::path(f).parent_path());
    dir.Write(f, "x");
  }
  EXPECT_EQ(platform::FindFileName(c.asked), c.found);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FindFileNameTest,
    ::testing::Values(
        LookupCase{"ExactNameWins", {"VEXA.PAR", "vexa.par"}, "vexa.par", "vexa.par"},
        LookupCase{"OneNameDifferingInCase", {"VEXA.PAR", "OTHER.PAR"}, "VEXA.par", "VEXA.PAR"},
        LookupCase{"SeveralDifferingInCaseTakeNone", {"VEXA.PAR", "Vexa.Par"}, "vexa.par", "vexa.par"},
        LookupCase{"NoSuchName", {"VEXA.PA"}, "vexa.par", "vexa.par"},
        LookupCase{"DirectoryIsNoMatch", {"VEXA.PAR/x"}, "vexa.par", "vexa.par"},
        LookupCase{"FileBesideADirectoryOfThatName", {"VEXA.PAR/x", "Vexa.Par"}, "vexa.par", "Vexa.Par"},
        // Only ASCII letters are folded: "Ü" and "ü" are different bytes in UTF-8 and CP437.
        LookupCase{"NonAsciiLettersMustMatch", {"\xc3\x9c" "BUNG"}, "\xc3\xbc" "bung", "\xc3\xbc" "bung"},
        LookupCase{"InASubDirectory", {"sub/Vexahilf.txt"}, "sub/VEXAHILF.TXT", "sub/Vexahilf.txt"},
        LookupCase{"DirectoryPartIsTakenAsTyped", {"sub/A"}, "SUB/A", "SUB/A"}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST(OpenRegularFileTest, OpensTheNameDifferingInCase) {
  testing_support::ScratchDir dir;
  dir.Write("vexa.cfg", "x");
  const int fd = platform::OpenRegularFile("VEXA.CFG");
  ASSERT_GE(fd, 0);
  char c = 0;
  EXPECT_EQ(::read(fd, &c, 1), 1);
  EXPECT_EQ(c, 'x');
  ::close(fd);
}

}  // namespace
