/*
 * Saves a file through a temporary one and opens regular files for reading. ReplaceFile records
 * the temporary name in gPendingTemp and raises gPending during the save, so that
 * RemovePendingTempFile can unlink it from a signal handler.
 */
#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace platform {
namespace {

// The temporary file of the save in progress, for the signal handler; empty when none.
char gPendingTemp[4096];
std::atomic<bool> gPending{false};

// write may take fewer bytes than asked, so the loop resumes at done.
bool WriteAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// umask() tells the old mask only by setting a new one, hence the second call to restore it. 022
// gives 0644.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

bool ReplaceFile(const std::string& path, std::string_view bytes, std::string& error) {
  const size_t slash = path.rfind('/');
  // "a" gives ".", "/a" gives "/", "d/a" gives "d": rename needs both names on one file system.
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
  std::string temp = dir + "/.vexa-save-XXXXXX";
  if (temp.size() >= sizeof gPendingTemp) {
    error = std::strerror(ENAMETOOLONG);
    return false;
  }
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  // The name is complete before the flag goes up, so the handler cannot unlink a half-copied one.
  std::memcpy(gPendingTemp, temp.c_str(), temp.size() + 1);
  gPending = true;

  struct stat old {};
  const mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : NewFileMode();
  // mkstemp creates the file as 0600, hence fchmod. fsync comes before the rename, so the old file
  // is given up only once the new bytes are synced.
  bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
  if (!ok) error = std::strerror(errno);
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = std::strerror(errno);
  }
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    error = std::strerror(errno);
  }
  if (!ok) ::unlink(temp.c_str());
  gPending = false;
  return ok;
}

int OpenRegularFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return -1;
  struct stat st {};
  // Asks the descriptor, not the path, which could name another file by now.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

std::FILE* OpenRegularFileStream(const std::string& path) {
  const int fd = OpenRegularFile(path);
  if (fd < 0) return nullptr;
  std::FILE* file = ::fdopen(fd, "rb");
  // A failed fdopen leaves the descriptor open; after success, fclose closes it.
  if (!file) ::close(fd);
  return file;
}

void RemovePendingTempFile() {
  if (gPending.load()) ::unlink(gPendingTemp);
}

}  // namespace platform
