#include "platform/posix/uucp_lock.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/posix/process_info.h"
#include "platform/posix/unique_fd.h"

namespace platform {
namespace {

std::string gFolder;

// The lock files held, for the signal handler: a few slots, each a path and a flag.
constexpr int kSlots = 4;
char gHeld[kSlots][PATH_MAX];
std::atomic<bool> gHeldSet[kSlots];

void NoteHeld(const std::string& file) {
  if (file.size() >= PATH_MAX) return;
  for (int i = 0; i < kSlots; ++i) {
    if (gHeldSet[i].load()) continue;
    std::memcpy(gHeld[i], file.c_str(), file.size() + 1);
    gHeldSet[i] = true;
    return;
  }
}

void ForgetHeld(const std::string& file) {
  for (int i = 0; i < kSlots; ++i)
    if (gHeldSet[i].load() && file == gHeld[i]) gHeldSet[i] = false;
}

// The process id a lock file names; 0 when it names none (empty, garbage, unreadable). Both
// forms are read: ASCII (ten characters and a newline, HDB UUCP) and the old binary int.
pid_t LockHolder(const std::string& file) {
  UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  if (!fd.Valid()) return 0;
  char buf[32] = {};
  const ssize_t n = ::read(fd.Get(), buf, sizeof buf - 1);
  if (n <= 0) return 0;
  return LockHolderIn(std::string_view(buf, static_cast<size_t>(n)));
}

// Whether the lock's process still runs. A process id is soon given again (there are only
// 32768 of them by default): a process that started after the lock was written is not the one
// that wrote it, and the lock is stale all the same.
bool Alive(pid_t pid, const std::string& file) {
  if (::kill(pid, 0) != 0 && errno != EPERM) return false;
  // A process that has ended but is not yet reaped by its parent still answers kill(): it holds
  // no device any more, and its lock is stale.
  if (ProcessEnded(pid)) return false;
  struct stat st {};
  const double started = ProcessStartTime(pid);
  if (started < 0 || ::stat(file.c_str(), &st) != 0) return true;
  return started <= static_cast<double>(st.st_mtime) + 1.0;  // the clock ticks are coarse
}

}  // namespace

std::string UucpLockFolder() {
  if (!gFolder.empty()) return gFolder;
  struct stat st {};
  if (::stat("/run/lock", &st) == 0 && S_ISDIR(st.st_mode)) return "/run/lock";
  return "/var/lock";
}

void SetUucpLockFolder(std::string folder) { gFolder = std::move(folder); }

std::string UucpLockName(const std::string& devicePath) {
  char real[PATH_MAX];
  std::string name = ::realpath(devicePath.c_str(), real) ? std::string(real) : devicePath;
  if (name.rfind("/dev/", 0) == 0) {
    name.erase(0, 5);
  } else {
    const size_t slash = name.rfind('/');
    if (slash != std::string::npos) name.erase(0, slash + 1);
  }
  for (char& c : name)
    if (c == '/') c = '_';
  return "LCK.." + name;
}

UucpLock::Result UucpLock::Take(const std::string& devicePath, pid_t& holder) {
  if (Held()) return Result::kTaken;
  const std::string file = UucpLockFolder() + "/" + UucpLockName(devicePath);
  const pid_t self = ::getpid();
  char text[16];
  std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(self));
  for (int attempt = 0; attempt < 3; ++attempt) {
    UniqueFd fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644));
    if (fd.Valid()) {
      const bool written = ::write(fd.Get(), text, 11) == 11;
      fd.Reset();
      // Two programs that took over the same stale lock at once: the one whose lock is there.
      if (written && LockHolder(file) == self) {
        file_ = file;
        NoteHeld(file_);
        return Result::kTaken;
      }
      if (!written) {
        ::unlink(file.c_str());
        return Result::kNoLock;
      }
      continue;
    }
    if (errno != EEXIST) return Result::kNoLock;
    const pid_t pid = LockHolder(file);
    // This process holds it already for another of its devices on the same line: in use too.
    if (pid > 0 && (pid == self || Alive(pid, file))) {
      holder = pid;
      return Result::kHeld;
    }
    // Stale: its process is gone (or it names none). Taken over.
    if (::unlink(file.c_str()) != 0 && errno != ENOENT) return Result::kNoLock;
  }
  holder = LockHolder(file);
  return Result::kHeld;
}

void UucpLock::Release() {
  if (file_.empty()) return;
  ForgetHeld(file_);
  if (LockHolder(file_) == ::getpid()) ::unlink(file_.c_str());
  file_.clear();
}

void RemoveHeldUucpLocks() {
  for (int i = 0; i < kSlots; ++i)
    if (gHeldSet[i].load()) ::unlink(gHeld[i]);
}


pid_t LockHolderIn(std::string_view content) {
  // A binary lock is the four bytes of an int. No process number needs its high byte (they stay
  // below 2^22), so it never ends in the newline that a four-byte text lock ends in; its low
  // bytes may well look like a digit or a blank, which the text reading would take for a
  // number of its own. The size and the range decide first.
  if (content.size() == sizeof(int) && content.back() != '\n') {
    int binary = 0;
    std::memcpy(&binary, content.data(), sizeof binary);
    if (binary > 0 && binary <= kMaxProcessNumber) return static_cast<pid_t>(binary);
  }
  const std::string text(content.substr(0, 31));
  char* end = nullptr;
  const long pid = std::strtol(text.c_str(), &end, 10);
  const bool whole = end != text.c_str() && (*end == '\0' || *end == '\n') && pid > 0 && pid <= INT_MAX;
  return whole ? static_cast<pid_t>(pid) : 0;
}

}  // namespace platform
