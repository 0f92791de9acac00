#include "sim/pty_server.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include "platform/posix/serial_device.h"
#include "platform/posix/sys_calls.h"
#include "platform/service_thread.h"

namespace sim {

namespace {

unsigned BaudOf(speed_t speed) {
  switch (speed) {
    case B50: return 50;
    case B75: return 75;
    case B110: return 110;
    case B134: return 134;
    case B150: return 150;
    case B200: return 200;
    case B300: return 300;
    case B600: return 600;
    case B1200: return 1200;
    case B1800: return 1800;
    case B2400: return 2400;
    case B4800: return 4800;
    case B9600: return 9600;
    case B19200: return 19200;
    case B38400: return 38400;
    case B57600: return 57600;
    case B115200: return 115200;
    case B230400: return 230400;
    default: return 0;
  }
}

// The line as the tool programmed it on its end of the pty.
platform::SerialLine ReadLine(int slave) {
  platform::SerialLine line;
  termios t{};
  if (tcgetattr(slave, &t) != 0) return line;
  line = platform::LineFromTermios(t);
  // Any rate the tty knows, not only the tool's table: a drive answers only at its own.
  line.baud = BaudOf(cfgetospeed(&t));
  if (line.baud == 0) line.baud = BaudOf(cfgetispeed(&t));  // a port programmed on its input side only
  return line;
}

std::string ErrorText(const std::string& what) { return what + ": " + std::strerror(errno); }

void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

}  // namespace

// The link is held through a lock file beside it, locked for as long as the server runs: a second
// server asking for the same link finds it locked and is refused, while a link left by a server
// that was killed (its lock went with its process) is taken over. The lock file goes at Stop; a
// server that locked it just before is then holding a file that has left the directory, which it
// sees and tries again.
bool PtyServer::HoldLink(const std::string& linkPath, std::string& error) {
  const std::string lockPath = linkPath + ".lock";
  for (int attempt = 0; attempt < 10; ++attempt) {
    int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
      error = ErrorText(lockPath);
      return false;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const bool busy = errno == EWOULDBLOCK;
      error = busy ? linkPath + ": held by a running vexa-sim" : ErrorText(lockPath);
      close(fd);
      return false;
    }
    struct stat held, named;
    if (fstat(fd, &held) == 0 && stat(lockPath.c_str(), &named) == 0 && held.st_ino == named.st_ino &&
        held.st_dev == named.st_dev) {
      lockFd_ = fd;
      lockPath_ = lockPath;
      return true;
    }
    close(fd);  // removed by the server that held it, between our open and our lock
  }
  error = lockPath + ": keeps changing";
  return false;
}

void PtyServer::ReleaseLink() {
  if (lockFd_ < 0) return;
  unlink(lockPath_.c_str());  // while still locked: nobody else holds this file
  CloseFd(lockFd_);
  lockPath_.clear();
}

bool PtyServer::Start(Line& line, const std::string& linkPath, std::string& error) {
  if (thread_.joinable()) {
    error = "already serving " + device_;
    return false;
  }
  if (!linkPath.empty()) {
    struct stat st;
    if (lstat(linkPath.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
      error = linkPath + ": exists and is not a symbolic link";
      return false;
    }
    if (!HoldLink(linkPath, error)) return false;
  }
  termios raw{};
  cfmakeraw(&raw);
  raw.c_cflag |= CLOCAL | CREAD;
  cfsetispeed(&raw, B9600);
  cfsetospeed(&raw, B9600);
  if (openpty(&master_, &slave_, nullptr, &raw, nullptr) != 0) {
    error = ErrorText("openpty");
    return false;
  }
  char name[256];
  if (ttyname_r(slave_, name, sizeof name) != 0) {
    error = ErrorText("ttyname");
    Stop();
    return false;
  }
  device_ = name;
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  fcntl(slave_, F_SETFD, FD_CLOEXEC);
  int pipeFds[2];
  if (platform::sys::Pipe(pipeFds, true) != 0) {
    error = ErrorText("pipe");
    Stop();
    return false;
  }
  wakeRead_ = pipeFds[0];
  wakeWrite_ = pipeFds[1];
  if (!linkPath.empty()) {
    // Replace an old link atomically: a fresh link under a temporary name, renamed over it.
    std::string tmp = linkPath + ".tmp" + std::to_string(getpid());
    unlink(tmp.c_str());
    if (symlink(device_.c_str(), tmp.c_str()) != 0 || rename(tmp.c_str(), linkPath.c_str()) != 0) {
      error = ErrorText(linkPath);
      unlink(tmp.c_str());
      Stop();
      return false;
    }
    link_ = linkPath;
  }
  service_ = std::make_unique<LineService>(line);
  stop_ = false;
  thread_ = platform::StartServiceThread([this] { Serve(); });
  return true;
}

void PtyServer::Stop() {
  if (thread_.joinable()) {
    stop_ = true;
    char c = 1;
    if (write(wakeWrite_, &c, 1) < 0) {
      // The pipe is never full here; the flag is read on the next wake anyway.
    }
    thread_.join();
  }
  if (!link_.empty()) {
    char target[PATH_MAX];
    ssize_t n = readlink(link_.c_str(), target, sizeof target - 1);
    if (n >= 0 && std::string(target, static_cast<size_t>(n)) == device_) unlink(link_.c_str());
    link_.clear();
  }
  ReleaseLink();
  CloseFd(master_);
  CloseFd(slave_);
  CloseFd(wakeRead_);
  CloseFd(wakeWrite_);
  service_.reset();
}

PtyServer::~PtyServer() { Stop(); }

void PtyServer::WithLine(const std::function<void(Line&)>& fn) {
  if (service_) service_->WithLine(fn);
  // The change may bring an event forward (a message to send now): let the thread look again.
  if (wakeWrite_ >= 0) {
    char c = 0;
    if (write(wakeWrite_, &c, 1) < 0) {
      // A full pipe already holds a wake-up.
    }
  }
}

void PtyServer::SetControl(std::vector<int> fds, int answerFd, ControlHandler handle) {
  controls_.clear();
  for (int fd : fds) controls_.push_back({fd, {}, true, false});
  answerFd_ = answerFd;
  handle_ = std::move(handle);
}

namespace {

// A control line longer than this is no command: it is answered as one and the rest dropped.
constexpr size_t kControlLineMax = 4096;
// How often an input that failed is looked at again.
constexpr int64_t kControlRetryUs = 1000000;

// Whether a failed input may be read again: a terminal only by its foreground job.
bool MayReadAgain(int fd) { return !isatty(fd) || tcgetpgrp(fd) == getpgrp(); }

void WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // nobody reads the answers any more; the drives go on
    done += static_cast<size_t>(n);
  }
}

}  // namespace

// The tool's bytes written so far, handed to the line.
void PtyServer::HearTool() {
  uint8_t buf[256];
  ssize_t got = read(master_, buf, sizeof buf);
  if (got <= 0) return;
  // The adapter's receiver hears its own transmitter as the byte goes out.
  if (adapterEcho_ && write(master_, buf, static_cast<size_t>(got)) < 0) {
    // A full pty buffer drops the copy, as it drops the drives' bytes.
  }
  int64_t arrived = service_->Now();
  service_->HearTool(buf, static_cast<size_t>(got), arrived, ReadLine(slave_));
}

// The bytes due by now go to the tool, and the drives act on what is due by now.
void PtyServer::SendDue() {
  service_->SendDue(
      [this](uint8_t b) {
        // A full pty buffer (nobody reading) drops the byte, as a line without a listener would.
        if (write(master_, &b, 1) < 0 && errno != EAGAIN && errno != EINTR) {
          // The master is ours; a failure here leaves the byte lost.
        }
      },
      ReadLine(slave_));
}

// What a control input has for us: read only what is there, so that a descriptor shared
// with others (a terminal) never blocks the line.
void PtyServer::ReadControl(ControlInput& in) {
  int available = 0;
  if (ioctl(in.fd, FIONREAD, &available) != 0) available = 0;
  char buf[512];
  size_t want = available > 0 ? std::min(sizeof buf, static_cast<size_t>(available)) : sizeof buf;
  ssize_t got = read(in.fd, buf, want);
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (got <= 0) {
    in.active = false;
    in.failed = got < 0;
    in.retryUs = service_->Now() + kControlRetryUs;
    return;
  }
  in.pending.append(buf, static_cast<size_t>(got));
  if (in.overlong) {
    // The rest of a line already answered as too long.
    size_t nl = in.pending.find('\n');
    in.pending.erase(0, nl == std::string::npos ? in.pending.size() : nl + 1);
    in.overlong = nl == std::string::npos;
  }
  size_t nl;
  while ((nl = in.pending.find('\n')) != std::string::npos || in.pending.size() > kControlLineMax) {
    std::string text = in.pending.substr(0, std::min(nl, kControlLineMax));
    in.pending.erase(0, nl == std::string::npos ? in.pending.size() : nl + 1);
    if (nl == std::string::npos) in.overlong = true;
    std::string answer;
    service_->AtNow(ReadLine(slave_), [&](Line& line) { answer = handle_(line, text); });
    if (!answer.empty() && answerFd_ >= 0) WriteAll(answerFd_, answer);
  }
}

// An input dropped on a read error is taken back once it may be read again.
void PtyServer::RetryFailedControls() {
  int64_t now = service_->Now();
  for (ControlInput& in : controls_) {
    if (!in.failed || in.retryUs > now) continue;
    if (MayReadAgain(in.fd)) {
      in.active = true;
      in.failed = false;
    } else {
      in.retryUs = now + kControlRetryUs;
    }
  }
}

// The earliest of: the next byte due to the tool, the line's next event, a failed input's retry.
int64_t PtyServer::NextWakeUs() {
  int64_t next = service_->NextWakeUs();
  for (const ControlInput& in : controls_) {
    if (in.failed) next = std::min(next, in.retryUs);
  }
  return next;
}

// Sleeps until nextUs or until the tool writes, Stop wakes the thread or a control input has
// something; reads the control inputs that have.
void PtyServer::WaitForEvents(int64_t nextUs) {
  int64_t waitUs = std::max<int64_t>(0, nextUs - service_->Now());
  timespec timeout{static_cast<time_t>(waitUs / 1000000), static_cast<long>(waitUs % 1000000) * 1000};
  // The wake-up pipe first, the master second (left out while it reports a hang-up), then
  // the control inputs still open.
  std::vector<pollfd> fds = {{wakeRead_, POLLIN, 0}, {master_, POLLIN, 0}};
  std::vector<ControlInput*> polled;
  for (ControlInput& in : controls_) {
    if (!in.active) continue;
    fds.push_back({in.fd, POLLIN, 0});
    polled.push_back(&in);
  }
  // Should the master ever report a hang-up, look at it again only after a pause instead of
  // spinning on it.
  if (masterHungUp_) {
    fds[1].fd = -1;  // poll skips a negative descriptor
    timeout = {0, std::min<long>(timeout.tv_nsec + timeout.tv_sec * 1000000000L, 20000000L)};
  }
  bool masterPolled = !masterHungUp_;
  int n = platform::sys::Poll(fds.data(), fds.size(), timeout);
  masterHungUp_ = false;
  if (n < 0) return;  // EINTR
  if (fds[0].revents & POLLIN) {
    char drain[16];
    while (read(wakeRead_, drain, sizeof drain) > 0) {
    }
  }
  // Input from the tool is read at the top of the loop.
  if (masterPolled && (fds[1].revents & (POLLHUP | POLLERR)) && !(fds[1].revents & POLLIN)) masterHungUp_ = true;
  for (size_t i = 0; i < polled.size(); ++i) {
    if (fds[i + 2].revents & (POLLIN | POLLHUP | POLLERR)) ReadControl(*polled[i]);
    if (fds[i + 2].revents & POLLNVAL) polled[i]->active = false;
  }
}

void PtyServer::Serve() {
  masterHungUp_ = false;
  while (!stop_) {
    // The drives listen before they talk: what the tool has written by now is heard before
    // they act on their own, so that a message does not start into a command already begun.
    if (!masterHungUp_) HearTool();
    SendDue();
    RetryFailedControls();
    WaitForEvents(NextWakeUs());
  }
}

}  // namespace sim
