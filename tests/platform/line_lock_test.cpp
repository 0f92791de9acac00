// The locks of a serial line that other serial programs honour: the UUCP lock file (made, honoured,
// taken over from a process that is gone, removed at close) and the tty's exclusive mode, which
// refuses a program that opens the line after the tool even when it keeps no locks.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <pwd.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>

#include "platform/posix/serial_device.h"
#include "platform/posix/uucp_lock.h"
#include "support/harness.h"

namespace {

using platform::LineError;
using platform::LineFailure;
using platform::SerialDevice;
using platform::SerialLine;

struct Pty {
  int master = -1, slave = -1;
  std::string path;
  Pty() {
    char name[256];
    if (openpty(&master, &slave, name, nullptr, nullptr) == 0) path = name;
  }
  ~Pty() {
    if (master >= 0) close(master);
    if (slave >= 0) close(slave);
  }
};

std::string Read(const std::string& path) {
  std::string out;
  int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return "<none>";
  char buf[64];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
  close(fd);
  return out;
}

std::string PidText(pid_t pid) {
  char text[16];
  std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(pid));
  return text;
}

// A process that lives until the test ends it, and one that is gone.
struct Process {
  pid_t pid = -1;
  explicit Process(bool living) {
    pid = fork();
    if (pid == 0) {
      if (living) pause();
      _exit(0);
    }
    if (!living) waitpid(pid, nullptr, 0);
  }
  ~Process() {
    if (pid > 0 && kill(pid, SIGKILL) == 0) waitpid(pid, nullptr, 0);
  }
};

struct LockFileRow {
  const char* name;
  // The lock file there before the open ("" none), given a living and a gone process.
  std::function<std::string(pid_t living, pid_t gone)> before;
  bool opens;
};

void PrintTo(const LockFileRow& c, std::ostream* os) { *os << c.name; }

std::string Binary(pid_t pid) {
  int value = static_cast<int>(pid);
  return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}

const LockFileRow kLockFileRows[] = {
    {"NoLock", [](pid_t, pid_t) { return std::string(); }, true},
    {"LivingProcess", [](pid_t living, pid_t) { return PidText(living); }, false},
    {"LivingProcessWithoutPadding", [](pid_t living, pid_t) { return std::to_string(living) + "\n"; }, false},
    {"LivingProcessInBinary", [](pid_t living, pid_t) { return Binary(living); }, false},
    {"ProcessGone", [](pid_t, pid_t gone) { return PidText(gone); }, true},
    // The lock is older than the living process of its number: that number was given again.
    {"ProcessNumberGivenAgain", [](pid_t living, pid_t) { return "old:" + PidText(living); }, true},
    // A process that has ended but is not reaped yet still answers kill(pid, 0).
    {"ProcessEndedNotReaped", [](pid_t, pid_t) { return std::string("zombie:"); }, true},
    {"NoProcessNamed", [](pid_t, pid_t) { return std::string("garbage\n"); }, true},
    {"Empty", [](pid_t, pid_t) { return std::string("\n"); }, true},
};

class LockFile : public ::testing::TestWithParam<LockFileRow> {
 protected:
  LockFile() { platform::SetUucpLockFolder(dir.Path()); }
  ~LockFile() override { platform::SetUucpLockFolder(""); }
  testing_support::ScratchDir dir;
};

TEST_P(LockFile, HonouredMadeAndTakenOver) {
  const LockFileRow& row = GetParam();
  Pty pty;
  ASSERT_FALSE(pty.path.empty());
  const std::string file = dir.Path() + "/" + platform::UucpLockName(pty.path);
  ASSERT_EQ(file, dir.Path() + "/LCK..pts_" + pty.path.substr(std::strlen("/dev/pts/")));
  Process living(true), gone(false);
  std::string before = row.before(living.pid, gone.pid);
  const std::string lockName = platform::UucpLockName(pty.path);
  pid_t zombie = -1;
  if (before == "zombie:") {
    zombie = fork();
    if (zombie == 0) _exit(0);
    siginfo_t info{};
    ASSERT_EQ(waitid(P_PID, static_cast<id_t>(zombie), &info, WEXITED | WNOWAIT), 0);  // ended, not reaped
    before = PidText(zombie);
    dir.Write(lockName, before);
  } else if (before.rfind("old:", 0) == 0) {
    dir.Write(lockName, before.substr(4));
    // Written an hour before the process started.
    const struct timeval times[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    ASSERT_EQ(utimes(file.c_str(), times), 0);
  } else if (row.name != std::string("NoLock")) {
    dir.Write(lockName, before);
  }

  SerialDevice dev;
  LineFailure failure;
  const bool opened = dev.Open(pty.path, SerialLine{9600}, failure);
  EXPECT_EQ(opened, row.opens) << failure;
  if (opened) {
    EXPECT_EQ(Read(file), PidText(getpid()));
    dev.Close();
    EXPECT_EQ(Read(file), "<none>") << "the lock stays after the close";
  } else {
    EXPECT_EQ(failure.code, LineError::kInUse);
    EXPECT_NE(failure.reason.find(std::to_string(living.pid)), std::string::npos) << failure.reason;
    EXPECT_EQ(Read(file), before) << "another program's lock was touched";
  }
  if (zombie > 0) waitpid(zombie, nullptr, 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, LockFile, ::testing::ValuesIn(kLockFileRows),
                         [](const auto& p) { return std::string(p.param.name); });

// What a lock file's bytes name. A binary lock's low byte may be a digit or a blank: read as
// text it named another process (pid 0x3231 gave 12 here, and the living holder was missed).
TEST(LockHolder, ReadsBothFormsWhateverTheBinaryBytesLookLike) {
  struct Row {
    std::string content;
    pid_t holder;
  };
  const auto binary = [](int pid) { return std::string(reinterpret_cast<const char*>(&pid), sizeof pid); };
  const Row rows[] = {
      {"      4711\n", 4711},      // HDB text
      {"4711\n", 4711},            // without the padding
      {"123\n", 123},              // a four-byte text lock
      {"1234", 1234},               // four digits, no newline: no process has that binary number
      {binary(4711), 4711},
      {binary(0x3231), 0x3231},     // bytes "12" NUL NUL
      {binary(0x3120), 0x3120},     // a blank, then "1"
      {binary(0x0A35), 0x0A35},     // "5" and a newline
      {binary(0x30), 0x30},         // "0" NUL NUL NUL
      {binary(0), 0},
      {binary(-5), 0},
      {"", 0},
      {"\n", 0},
      {"garbage\n", 0},
      {"12ab\n", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.content));
    EXPECT_EQ(platform::LockHolderIn(row.content), row.holder);
  }
}

// Two devices of this process on one line: the second is refused and the first keeps its lock.
TEST(LineLock, SecondOpenInTheSameProcessLeavesTheFirstsLock) {
  testing_support::ScratchDir dir;
  platform::SetUucpLockFolder(dir.Path());
  Pty pty;
  SerialDevice first, second;
  LineFailure failure;
  ASSERT_TRUE(first.Open(pty.path, SerialLine{9600}, failure)) << failure;
  EXPECT_FALSE(second.Open(pty.path, SerialLine{9600}, failure));
  EXPECT_EQ(failure.code, LineError::kInUse);
  second.Close();
  const std::string file = dir.Path() + "/" + platform::UucpLockName(pty.path);
  EXPECT_EQ(Read(file), PidText(getpid()));
  first.Close();
  EXPECT_EQ(Read(file), "<none>");
  platform::SetUucpLockFolder("");
}

// Ended by a signal where the lines cannot be closed: the handler removes the lock files.
TEST(LineLock, SignalHandlerRemovesTheLocksHeld) {
  testing_support::ScratchDir dir;
  platform::SetUucpLockFolder(dir.Path());
  Pty pty;
  SerialDevice dev;
  LineFailure failure;
  ASSERT_TRUE(dev.Open(pty.path, SerialLine{9600}, failure)) << failure;
  const std::string file = dir.Path() + "/" + platform::UucpLockName(pty.path);
  EXPECT_EQ(Read(file), PidText(getpid()));
  platform::RemoveHeldUucpLocks();
  EXPECT_EQ(Read(file), "<none>");
  dev.Close();
  platform::SetUucpLockFolder("");
}

// No lock folder to write in: the line is used without a lock file, as by programs that keep none.
TEST(LineLock, WithoutALockFolderTheLineOpens) {
  platform::SetUucpLockFolder("/nonexistent/lock");
  Pty pty;
  SerialDevice dev;
  LineFailure failure;
  EXPECT_TRUE(dev.Open(pty.path, SerialLine{9600}, failure)) << failure;
  platform::SetUucpLockFolder("");
}

// The lock name is the device's own, also through a link (a by-id name, a fixed name for a pty).
TEST(LineLock, NameOfTheDeviceBehindALink) {
  testing_support::ScratchDir dir;
  Pty pty;
  ASSERT_EQ(symlink(pty.path.c_str(), "line"), 0);
  EXPECT_EQ(platform::UucpLockName("line"), platform::UucpLockName(pty.path));
  EXPECT_EQ(platform::UucpLockName("/dev/ttyUSB0"), "LCK..ttyUSB0");
}

// While the tool has the line, a program that opens it without any lock is refused (root excepted,
// which the kernel lets through); after the close it opens again.
TEST(LineLock, ExclusiveWhileOpen) {
  testing_support::ScratchDir dir;
  platform::SetUucpLockFolder(dir.Path());
  Pty pty;
  SerialDevice dev;
  LineFailure failure;
  ASSERT_TRUE(dev.Open(pty.path, SerialLine{9600}, failure)) << failure;
  int exclusive = -1;
  ASSERT_EQ(ioctl(pty.slave, TIOCGEXCL, &exclusive), 0);
  EXPECT_EQ(exclusive, 1);
  // Another user's open, as minicom or a script would make it.
  auto openAsNobody = [&]() -> int {
    if (geteuid() != 0) return -2;
    const passwd* nobody = getpwnam("nobody");
    chmod(pty.path.c_str(), 0666);
    pid_t child = fork();
    if (child == 0) {
      if (setgid(nobody ? nobody->pw_gid : 65534) != 0 || setuid(nobody ? nobody->pw_uid : 65534) != 0) _exit(3);
      int fd = open(pty.path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
      _exit(fd >= 0 ? 0 : errno == EBUSY ? 1 : 2);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  const int whileOpen = openAsNobody();
  if (whileOpen != -2) {
    EXPECT_EQ(whileOpen, 1) << "another user's open was not refused as busy";
  }
  dev.Close();
  ASSERT_EQ(ioctl(pty.slave, TIOCGEXCL, &exclusive), 0);
  EXPECT_EQ(exclusive, 0) << "the exclusive mode outlived the close";
  if (whileOpen != -2) {
    EXPECT_EQ(openAsNobody(), 0);
  }
  platform::SetUucpLockFolder("");
}

}  // namespace
