#include "platform/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/posix/sys_calls.h"
#include "platform/posix/unique_fd.h"

namespace platform {
namespace {

// The temporary file of the save in progress, for the signal handler; empty when none.
char gPendingTemp[4096];
std::atomic<bool> gPending{false};

// As the kernel follows links in a path.
constexpr int kMaxLinkHops = 40;

bool WriteAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// The directory part of a path with its final "/" ("" for a bare name).
std::string DirectoryPrefix(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool SameIgnoringAsciiCase(const char* a, const std::string& b) {
  size_t i = 0;
  for (; a[i] != '\0'; ++i) {
    if (i >= b.size()) return false;
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return i == b.size();
}

// Follows symbolic links to the name of the file they lead to; a name that does not exist (the
// end of a link that leads nowhere) is the file to be created.
bool FollowLinks(std::string path, std::string& target, std::string& error) {
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
      if (errno != ENOENT) {
        error = std::strerror(errno);
        return false;
      }
      target = path;
      return true;
    }
    if (!S_ISLNK(st.st_mode)) {
      target = path;
      return true;
    }
    char buf[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), buf, sizeof buf);
    if (n <= 0 || static_cast<size_t>(n) >= sizeof buf) {
      error = std::strerror(n < 0 ? errno : ENAMETOOLONG);
      return false;
    }
    const std::string link(buf, static_cast<size_t>(n));
    path = link[0] == '/' ? link : DirectoryPrefix(path) + link;
  }
  error = std::strerror(ELOOP);
  return false;
}

// Writes the new contents over the old ones without ever leaving less than the old file behind:
// the blocks the new contents need are reserved first (a full disk refuses the save here, the old
// file untouched), the bytes go over the old ones from the start, and the old tail is cut only
// once all are written and synced. Where nothing is reserved ahead (the system or the file system
// cannot), the part beyond the old end is written first instead, which takes the same room.
bool WriteInPlace(int fd, std::string_view bytes, std::string& error) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    error = std::strerror(errno);
    return false;
  }
  const off_t oldSize = st.st_size;
  const off_t newSize = static_cast<off_t>(bytes.size());
  auto fail = [&](int reason) {
    // A reservation or a tail that failed half-way may have grown the file: back to its length.
    if (::fstat(fd, &st) == 0 && st.st_size != oldSize) (void)!::ftruncate(fd, oldSize);
    error = std::strerror(reason);
    return false;
  };
  if (const int reason = newSize > 0 ? sys::ReserveBlocks(fd, newSize) : 0; reason != 0) {
    if (reason != EOPNOTSUPP && reason != ENOSYS) return fail(reason);
    if (newSize > oldSize) {
      const std::string_view tail = bytes.substr(static_cast<size_t>(oldSize));
      if (::lseek(fd, oldSize, SEEK_SET) != oldSize || !WriteAll(fd, tail) || ::fsync(fd) != 0) return fail(errno);
    }
  }
  if (::lseek(fd, 0, SEEK_SET) != 0 || !WriteAll(fd, bytes) || ::fsync(fd) != 0 ||
      (newSize < oldSize && ::ftruncate(fd, newSize) != 0) || ::fsync(fd) != 0) {
    error = std::strerror(errno);
    return false;
  }
  return true;
}

// Closes a descriptor, keeping the first failure of a save.
void CloseKeeping(int fd, bool& ok, std::string& error) {
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = std::strerror(errno);
  }
}

}  // namespace

std::string FindFileName(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 || errno != ENOENT) return path;
  const std::string prefix = DirectoryPrefix(path);
  const std::string name = path.substr(prefix.size());
  if (name.empty() || name == "." || name == "..") return path;
  DIR* dir = ::opendir(prefix.empty() ? "." : prefix.c_str());
  if (!dir) return path;
  std::string found;
  int matches = 0;
  while (const dirent* entry = ::readdir(dir)) {
    if (!SameIgnoringAsciiCase(entry->d_name, name)) continue;
    // A directory is no file to read or to save over (a link is judged by what it names).
    struct stat what {};
    if (::stat((prefix + entry->d_name).c_str(), &what) == 0 && S_ISDIR(what.st_mode)) continue;
    found = entry->d_name;
    if (++matches > 1) break;
  }
  ::closedir(dir);
  return matches == 1 ? prefix + found : path;
}

bool ReplaceFile(const std::string& path, std::string_view bytes, std::string& error) {
  std::string target;
  if (!FollowLinks(FindFileName(path), target, error)) return false;

  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) {
    error = std::strerror(errno);
    return false;
  }
  // An existing file must be one the user could open for writing, as an overwrite would; the
  // open asks the kernel, which knows the owner, the mode, root and a read-only mount.
  int existing = -1;
  if (exists) {
    if (S_ISDIR(old.st_mode)) {
      error = std::strerror(EISDIR);
      return false;
    }
    if (!S_ISREG(old.st_mode)) {  // a pipe or a device is no file to save into
      error = std::strerror(EINVAL);
      return false;
    }
    existing = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (existing < 0) {
      error = std::strerror(errno);
      return false;
    }
  }

  std::string temp = DirectoryPrefix(target) + ".vexa-save-XXXXXX";
  if (temp.size() >= sizeof gPendingTemp) {
    if (existing >= 0) ::close(existing);
    error = std::strerror(ENAMETOOLONG);
    return false;
  }
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    const int reason = errno;
    bool ok = false;
    if (existing >= 0 && (reason == EACCES || reason == EPERM)) {
      ok = WriteInPlace(existing, bytes, error);
    } else {
      error = std::strerror(reason);
    }
    if (existing >= 0) CloseKeeping(existing, ok, error);
    return ok;
  }
  std::memcpy(gPendingTemp, temp.c_str(), temp.size() + 1);
  gPending = true;

  // The owner and group first: changing them clears the set-id bits that the mode then restores.
  // Always asked for: a new file may get the directory's group instead of the user's.
  if (exists && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
    // A new file would change hands: the file itself is written instead.
    ::close(fd);
    ::unlink(temp.c_str());
    gPending = false;
    bool ok = WriteInPlace(existing, bytes, error);
    CloseKeeping(existing, ok, error);
    return ok;
  }
  const mode_t mode = exists ? (old.st_mode & 07777) : NewFileMode();
  bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
  if (!ok) error = std::strerror(errno);
  CloseKeeping(fd, ok, error);
  if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
    ok = false;
    error = std::strerror(errno);
  }
  if (!ok) ::unlink(temp.c_str());
  gPending = false;
  if (existing >= 0) ::close(existing);
  return ok;
}

bool OverwriteFile(const std::string& path, std::string_view bytes, std::string& error) {
  UniqueFd fd(::open(FindFileName(path).c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat st {};
  if (!fd.Valid() || ::fstat(fd.Get(), &st) != 0) {
    error = std::strerror(errno);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    error = std::strerror(EINVAL);
    return false;
  }
  bool ok = WriteInPlace(fd.Get(), bytes, error);
  CloseKeeping(fd.Release(), ok, error);
  return ok;
}

int OpenRegularFile(const std::string& path) {
  const std::string name = FindFileName(path);
  UniqueFd fd(::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!fd.Valid()) return -1;
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return fd.Release();
}

std::FILE* OpenRegularFileStream(const std::string& path) {
  UniqueFd fd(OpenRegularFile(path));
  if (!fd.Valid()) return nullptr;
  std::FILE* file = ::fdopen(fd.Get(), "rb");
  if (file) fd.Release();  // the stream closes it now
  return file;
}

void RemovePendingTempFile() {
  if (gPending.load()) ::unlink(gPendingTemp);
}

bool CanWriteFile(const std::string& path, std::string& reason) {
  struct stat st {};
  const bool exists = stat(path.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) {
    reason = "is a directory";
    return false;
  }
  // A file that is there and writable is left to the writer, whatever its directory allows.
  if (exists && access(path.c_str(), W_OK) == 0) return true;
  size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  if (access(dir.c_str(), W_OK | X_OK) != 0) {
    reason = std::strerror(errno);
    return false;
  }
  return true;
}

bool WriteStdoutBytes(std::string_view bytes, std::string& error) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0) {
    error = std::strerror(errno);
    return false;
  }
  return true;
}

void GuardStandardStreams() {
  for (int slot = 0; slot <= 2; ++slot) {
    if (fcntl(slot, F_GETFD) != -1 || errno != EBADF) continue;
    // Read-only: a write to it fails with EBADF, as it did on the closed descriptor.
    const int fd = open("/dev/null", O_RDONLY);
    if (fd < 0) continue;
    if (fd != slot) {
      dup2(fd, slot);
      close(fd);
    }
  }
}

void WriteErrorText(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

}  // namespace platform
