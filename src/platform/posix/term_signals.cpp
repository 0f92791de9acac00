// Signal handlers, self-pipe and the emergency terminal restore.
#include "platform/posix/term_signals.h"

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "platform/file_io.h"
#include "platform/posix/sys_calls.h"
#include "platform/posix/uucp_lock.h"
#include "platform/termination.h"

namespace termsignals {
namespace {

constexpr int kTerminating[] = {SIGINT, SIGTERM, SIGHUP};
// SIGQUIT asks for a core dump at once: restored and re-raised like a crash.
constexpr int kCrashes[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGQUIT};

// Everything the handlers touch: fixed storage, set before the handlers are installed.
struct Restore {
  int fd = -1;
  struct termios modes {};
  char bytes[512] = {};
  size_t length = 0;
};
Restore gRestore;
volatile sig_atomic_t gArmed = 0;  // the terminal still needs restoring
volatile sig_atomic_t gPending = 0;
volatile sig_atomic_t gResize = 0;
int gPipe[2] = {-1, -1};
bool gInstalled = false;
struct sigaction gOld[32];

void Wake() {
  if (gPipe[1] >= 0) {
    char c = 1;
    ssize_t r = write(gPipe[1], &c, 1);  // a full pipe is awake already
    (void)r;
  }
}

void RestoreNow() {
  // A save cut short leaves no temporary file behind; the file it replaces is still whole.
  platform::RemovePendingTempFile();
  platform::RemoveHeldUucpLocks();  // the lines are not closed on this way out
  if (!gArmed) return;
  gArmed = 0;
  size_t done = 0;
  while (done < gRestore.length) {
    ssize_t n = write(gRestore.fd, gRestore.bytes + done, gRestore.length - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  tcsetattr(gRestore.fd, TCSANOW, &gRestore.modes);
}

void DieOf(int sig) {
  signal(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
}

void OnTerminate(int sig) {
  int saved = errno;
  if (gPending) {
    // Asked again: the program did not get to a wait. Restore here and go.
    RestoreNow();
    DieOf(sig);
  }
  gPending = sig;
  Wake();
  errno = saved;
}

void OnCrash(int sig) {
  RestoreNow();
  DieOf(sig);
}

void OnResize(int) {
  int saved = errno;
  gResize = 1;
  Wake();
  errno = saved;
}

void Set(int sig, void (*handler)(int), int flags) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = flags;
  sigaction(sig, &sa, &gOld[sig]);
}

}  // namespace

void Install(int fd, const struct termios& modes) {
  if (gInstalled) Uninstall();
  gRestore.fd = fd;
  gRestore.modes = modes;
  gRestore.length = 0;
  gPending = 0;
  gResize = 0;
  if (platform::sys::Pipe(gPipe, true) != 0) gPipe[0] = gPipe[1] = -1;
  gArmed = 1;
  for (int sig : kTerminating) Set(sig, OnTerminate, SA_RESTART);
  for (int sig : kCrashes) Set(sig, OnCrash, SA_RESETHAND | SA_NODEFER);
  Set(SIGWINCH, OnResize, SA_RESTART);
  gInstalled = true;
}

void SetRestoreBytes(const std::string& bytes) {
  // Written while the handlers may run: disarm, fill, arm again.
  sig_atomic_t armed = gArmed;
  gArmed = 0;
  size_t n = bytes.size() < sizeof gRestore.bytes ? bytes.size() : sizeof gRestore.bytes;
  std::memcpy(gRestore.bytes, bytes.data(), n);
  gRestore.length = n;
  gArmed = armed;
}

void Uninstall() {
  if (!gInstalled) return;
  for (int sig : kTerminating) sigaction(sig, &gOld[sig], nullptr);
  for (int sig : kCrashes) sigaction(sig, &gOld[sig], nullptr);
  sigaction(SIGWINCH, &gOld[SIGWINCH], nullptr);
  gArmed = 0;
  if (gPipe[0] >= 0) close(gPipe[0]);
  if (gPipe[1] >= 0) close(gPipe[1]);
  gPipe[0] = gPipe[1] = -1;
  gPending = 0;
  gResize = 0;
  gInstalled = false;
}

int WakeFd() { return gPipe[0]; }

void DrainWake() {
  if (gPipe[0] < 0) return;
  char buf[64];
  while (read(gPipe[0], buf, sizeof buf) > 0) {
  }
}

int Pending() { return gPending; }

bool TakeResize() {
  if (!gResize) return false;
  gResize = 0;
  return true;
}

void EmergencyRestore() { RestoreNow(); }

}  // namespace termsignals

namespace platform {
int PendingTermination() { return termsignals::Pending(); }
}  // namespace platform
