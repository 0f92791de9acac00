// The trace file on POSIX: a file, or a FIFO another program reads; never a device.
#include "platform/trace_file.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/term_clock.h"

namespace platform {
namespace {

// A FIFO whose reader takes nothing for this long is given up, rather than the tool stalling
// in every write after it.
constexpr int64_t kWriteRoomMs = 1000;

TraceFailure WriteError(int err) {
  TraceFailure f;
  switch (err) {
    case ENOSPC: case EDQUOT: f.code = TraceError::kDiskFull; break;
    case EFBIG: f.code = TraceError::kFileTooLarge; break;
    case ENXIO: f.code = TraceError::kNoReader; break;
    case EPIPE: f.code = TraceError::kReaderClosed; break;
    case EAGAIN: f.code = TraceError::kReaderStalled; break;
    default:
      f.code = TraceError::kOther;
      f.reason = std::strerror(err);
      break;
  }
  return f;
}

}  // namespace

bool TraceFile::Open(const std::string& path, std::string& error, TraceFailure& stopped) {
  Close();
  // A trace is a file, or a FIFO for a program that reads it. A tty (the drive's own line, say)
  // or any other device is refused before it is opened: the trace text would go out on it.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode) && !S_ISDIR(st.st_mode)) {
    stopped.code = TraceError::kNotAFile;
    return true;
  }
  // Without blocking: opening a FIFO for writing would otherwise wait for a reader.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno == ENXIO) {  // a FIFO nobody reads (yet): the tool starts without the trace
      stopped = WriteError(ENXIO);
      return true;
    }
    error = path + ": " + std::strerror(errno);
    return false;
  }
  // What was opened, in case the name changed hands in between.
  if (::fstat(fd, &st) != 0 || (!S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode))) {
    ::close(fd);
    stopped.code = TraceError::kNotAFile;
    return true;
  }
  handle_ = fd;
  return true;
}

// write(2) and no buffer of our own.
bool TraceFile::Write(const char* bytes, size_t size, TraceFailure& why) {
  if (!IsOpen()) return false;
  const int fd = static_cast<int>(handle_);
  size_t done = 0;
  const int64_t deadline = MonotonicNowMs() + kWriteRoomMs;
  while (done < size) {
    ssize_t n = ::write(fd, bytes + done, size - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {  // a FIFO whose reader lags
      int left = MsLeft(deadline);
      if (left == 0) {
        why = WriteError(EAGAIN);
        Close();
        return false;
      }
      struct pollfd p = {fd, POLLOUT, 0};
      poll(&p, 1, left);  // a reader that left makes the next write EPIPE
      continue;
    }
    why = WriteError(n < 0 ? errno : ENOSPC);
    Close();
    return false;
  }
  return true;
}

void TraceFile::Close() {
  if (!IsOpen()) return;
  ::close(static_cast<int>(handle_));
  handle_ = kClosed;
}

}  // namespace platform
