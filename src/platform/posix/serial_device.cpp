// Serial device on termios: open, lock, line format, byte I/O, deadline waits, lost devices.
#include "platform/posix/serial_device.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/unique_fd.h"
#include "platform/posix/uucp_lock.h"
#include "platform/term_clock.h"

namespace platform {
namespace {

// How long a byte may wait for room in the driver's output queue. With one byte written and
// drained at a time the queue is empty at every write; a full one means the device is stuck.
constexpr int kWriteRoomMs = 1000;

struct RateSpeed {
  unsigned baud;
  speed_t speed;
};
constexpr RateSpeed kRates[] = {{110, B110},   {150, B150},   {300, B300},     {600, B600},     {1200, B1200},
                                {2400, B2400}, {4800, B4800}, {9600, B9600}, {19200, B19200}, {38400, B38400}};

LineFailure OpenFailure(int err) {
  switch (err) {
    case ENOENT: case ENODEV: case ENXIO: case EIO:
      return {LineError::kNotFound, {}, {}};
    case EACCES: case EPERM: case EROFS:
      return {LineError::kNoPermission, {}, {}};
    case EBUSY: case EWOULDBLOCK:
      return {LineError::kInUse, {}, {}};
    case ENOTDIR: case EISDIR: case ENOTTY: case ENOTSUP:
      return {LineError::kNotSerial, {}, {}};
    default:
      return {LineError::kCannotOpen, std::strerror(err), {}};
  }
}

// The tool's own terminal: the controlling terminal (also when opened as /dev/tty) or the tty
// of standard input, output or error. Used as a line, the tool would read its own keys as the
// drive's answers and leave the terminal in the line's raw settings at exit.
bool IsOwnTerminal(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return false;
  if (IsCurrentTtyDevice(st.st_rdev)) return true;  // /dev/tty itself
  // Only the controlling terminal tells its session to the processes of that session.
  if (pid_t sid = tcgetsid(fd); sid >= 0 && sid == getsid(0)) return true;
  for (int stdFd = 0; stdFd <= 2; ++stdFd) {
    struct stat own {};
    if (isatty(stdFd) && fstat(stdFd, &own) == 0 && own.st_rdev == st.st_rdev) return true;
  }
  return false;
}

bool IsGoneError(int err) { return err == EIO || err == ENXIO || err == ENODEV || err == EPIPE || err == EBADF; }

}  // namespace

speed_t SpeedForBaud(unsigned baud) {
  for (const RateSpeed& r : kRates)
    if (r.baud == baud) return r.speed;
  return B0;
}

unsigned BaudForSpeed(speed_t speed) {
  for (const RateSpeed& r : kRates)
    if (r.speed == speed) return r.baud;
  return 0;
}

void ApplyLineFormat(struct termios& t, const SerialLine& line) {
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF |
                                      IXANY | INPCK | IMAXBEL);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS | HUPCL);
  switch (line.dataBits) {
    case 5: t.c_cflag |= CS5; break;
    case 6: t.c_cflag |= CS6; break;
    case 7: t.c_cflag |= CS7; break;
    default: t.c_cflag |= CS8; break;
  }
  if (line.parity == 'E' || line.parity == 'e') t.c_cflag |= PARENB;
  else if (line.parity == 'O' || line.parity == 'o') t.c_cflag |= PARENB | PARODD;
  // Stop-bit select of the line control value: set means two stop bits.
  if (line.stopCode & 1) t.c_cflag |= CSTOPB;
  // No modem lines, no flow control: the drive has neither.
  t.c_cflag |= CLOCAL | CREAD;
  // VMIN 1 with O_NONBLOCK: an empty queue reads as EAGAIN, so a read of 0 means hang-up.
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
}

SerialLine LineFromTermios(const struct termios& t) {
  SerialLine line;
  line.baud = BaudForSpeed(cfgetospeed(&t));
  switch (t.c_cflag & CSIZE) {
    case CS5: line.dataBits = 5; break;
    case CS6: line.dataBits = 6; break;
    case CS7: line.dataBits = 7; break;
    default: line.dataBits = 8; break;
  }
  line.parity = !(t.c_cflag & PARENB) ? 'N' : (t.c_cflag & PARODD) ? 'O' : 'E';
  line.stopCode = (t.c_cflag & CSTOPB) ? 1 : 0;
  return line;
}

SerialDevice::~SerialDevice() { Close(); }

bool SerialDevice::Open(const std::string& path, const SerialLine& line, LineFailure& failure) {
  Close();
  path_ = path;
  line_ = line;
  if (!OpenDevice(failure, false)) return false;
  wanted_ = true;
  return true;
}

bool SerialDevice::OpenDevice(LineFailure& failure, bool reopen) {
  // The lock file other serial programs honour, looked at before the device is opened (an open
  // may already raise the modem lines of a line that is somebody else's). Held while the device
  // is open; released when it is lost or closed.
  const bool lockedBefore = uucpLock_.Held();
  pid_t holder = 0;
  if (uucpLock_.Take(path_, holder) == UucpLock::Result::kHeld) {
    failure = OpenFailure(EBUSY);
    failure.reason = "locked by process " + std::to_string(holder) + " (" + UucpLockFolder() + "/" +
                     UucpLockName(path_) + ")";
    return false;
  }
  // A lock made for this open goes again when the open fails.
  struct LockUndo {
    UucpLock& lock;
    bool keep;
    ~LockUndo() {
      if (!keep) lock.Release();
    }
  } undo{uucpLock_, lockedBefore};
  UniqueFd owned(::open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  const int fd = owned.Get();
  if (fd < 0) {
    failure = OpenFailure(errno);
    return false;
  }
  if (!isatty(fd)) {
    failure = OpenFailure(ENOTTY);
    return false;
  }
  if (IsOwnTerminal(fd)) {
    failure = {LineError::kOwnTerminal, {}, {}};
    return false;
  }
  // Looking again for a lost device: the path may now lead to somebody's terminal (a freed
  // pseudo-terminal number is soon given to a new terminal window, a getty may run on the port).
  // A line to a drive is never the controlling terminal of a session.
  if (reopen && IsControllingTerminal(fd)) {
    failure = OpenFailure(EBUSY);
    return false;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int err = errno;
    failure = OpenFailure(err == EWOULDBLOCK ? EBUSY : err);
    return false;
  }
  // No further open of the tty while we have it (root's aside): a program that keeps no locks
  // cannot take the line and steal the drive's answers. Cleared again before the close.
  ioctl(fd, TIOCEXCL);
  tcflush(fd, TCIFLUSH);  // whatever arrived before we came is not an answer to us
  if (tcgetattr(fd, &saved_) != 0) {
    int err = errno;
    ioctl(fd, TIOCNXCL);
    flock(fd, LOCK_UN);
    failure = OpenFailure(err);
    return false;
  }
  haveSaved_ = true;
  // Every character waits for its echo before the next one goes: a driver that holds received
  // bytes back for a few milliseconds costs that per character. Silent where unsupported.
  RequestLowLatency(fd);
  fd_ = std::move(owned);
  lostPending_ = false;
  Apply();
  if (!fd_.Valid()) {  // the device went away while being set up
    failure = OpenFailure(EIO);
    return false;
  }
  undo.keep = true;
  return true;
}

void SerialDevice::Apply() {
  struct termios t {};
  if (tcgetattr(fd_.Get(), &t) != 0) {
    if (IsGoneError(errno)) MarkLost();
    return;
  }
  ApplyLineFormat(t, line_);
  // A rate outside the table keeps the rate the device had.
  if (speed_t s = SpeedForBaud(line_.baud); s != B0) {
    cfsetispeed(&t, s);
    cfsetospeed(&t, s);
  }
  if (tcsetattr(fd_.Get(), TCSANOW, &t) != 0 && IsGoneError(errno)) {
    MarkLost();
    return;
  }
  // What the driver really took: it may refuse a rate or a format.
  if (tcgetattr(fd_.Get(), &t) == 0) applied_ = LineFromTermios(t);
}

void SerialDevice::Configure(const SerialLine& line) {
  line_ = line;
  if (fd_.Valid()) {
    Apply();
  } else if (wanted_) {
    TryReopen();
  }
}

void SerialDevice::TryReopen() {
  LineFailure ignored;
  OpenDevice(ignored, true);  // back under the same path? Then it is a line again.
}

void SerialDevice::CloseFd(bool restore) {
  if (!fd_.Valid()) return;
  if (restore && haveSaved_) tcsetattr(fd_.Get(), TCSANOW, &saved_);
  // The exclusive mode stays on the tty while anybody else has it open (a pseudo-terminal's
  // server does): cleared, or the next open of ours would find the line taken.
  ioctl(fd_.Get(), TIOCNXCL);
  flock(fd_.Get(), LOCK_UN);
  fd_.Reset();
  haveSaved_ = false;
}

void SerialDevice::Close() {
  CloseFd(true);
  uucpLock_.Release();
  wanted_ = false;
  lostPending_ = false;
}

void SerialDevice::MarkLost() {
  if (!fd_.Valid()) return;
  CloseFd(false);  // the settings cannot be restored on a device that is gone
  // The lock is for the device we have: one that is gone is not ours any more (its name may soon
  // be another's, as a pseudo-terminal's number is). Taken again when it is found again.
  uucpLock_.Release();
  lostPending_ = true;
}

bool SerialDevice::TakeLostReport() {
  bool r = lostPending_;
  lostPending_ = false;
  return r;
}

void SerialDevice::Write(uint8_t byte) {
  if (!fd_.Valid()) {
    if (!wanted_ || !AttemptDue(lastWriteReopenMs_, kWriteReopenMs)) return;
    TryReopen();
    if (!fd_.Valid()) return;
  }
  int64_t deadline = MonotonicNowMs() + kWriteRoomMs;
  for (;;) {
    ssize_t n = ::write(fd_.Get(), &byte, 1);
    if (n == 1) break;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      int left = MsLeft(deadline);
      if (left == 0) return;  // stuck output queue: the byte is lost like on a dead line
      struct pollfd p = {fd_.Get(), POLLOUT, 0};
      int r = poll(&p, 1, left);
      if (r > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) {
        MarkLost();
        return;
      }
      continue;
    }
    MarkLost();
    return;
  }
  // The byte has left when tcdrain returns: the echo wait starts after it is on the wire.
  while (tcdrain(fd_.Get()) != 0) {
    if (errno == EINTR) continue;
    if (IsGoneError(errno)) MarkLost();
    return;
  }
}

size_t SerialDevice::Read(uint8_t* buf, size_t max) {
  if (!fd_.Valid() || max == 0) return 0;
  for (;;) {
    ssize_t n = ::read(fd_.Get(), buf, max);
    if (n > 0) return static_cast<size_t>(n);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
    // 0 (hung up: VMIN is 1, so an empty queue would have been EAGAIN) or EIO: gone.
    MarkLost();
    return 0;
  }
}

bool SerialDevice::TakeEvents(unsigned events) {
  if (events & WaitSet::kHangUp) {
    // A hung-up tty polls readable too; only bytes still queued count (the ioctl fails once gone).
    int queued = 0;
    if (fd_.Valid() && ioctl(fd_.Get(), FIONREAD, &queued) == 0 && queued > 0) return true;
    MarkLost();
    return false;
  }
  return (events & WaitSet::kInput) != 0;
}

bool SerialDevice::Wait(int64_t deadlineMs, int wakeFd) {
  for (;;) {
    WaitSet set;
    const WaitSet::Entry device = AddTo(set);
    const WaitSet::Entry wake = set.AddFd(wakeFd);
    const bool fired = set.Wait(deadlineMs);
    if (set.Events(wake) & WaitSet::kInput) return false;
    if (set.Fired(device) && TakeEvents(set.Events(device))) return true;
    if (!fired && MonotonicNowMs() >= deadlineMs) return false;
  }
}

}  // namespace platform
