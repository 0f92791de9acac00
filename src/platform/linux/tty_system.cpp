// Linux's view of a tty: the processes' stat files under /proc, the device numbers, the serial
// driver's flags (TIOCGSERIAL).
#include "platform/posix/tty_system.h"

#include <cstdio>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "platform/posix/unique_fd.h"

namespace platform {

// Only the owner may ask the tty itself, so the processes' stat files are read.
bool IsControllingTerminal(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return false;
  DIR* dir = opendir("/proc");
  if (!dir) return false;
  bool found = false;
  while (struct dirent* e = readdir(dir)) {
    if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
    char path[300];
    std::snprintf(path, sizeof path, "/proc/%s/stat", e->d_name);
    UniqueFd f(::open(path, O_RDONLY | O_CLOEXEC));
    if (!f.Valid()) continue;
    char buf[512];
    ssize_t n = ::read(f.Get(), buf, sizeof buf - 1);
    f.Reset();
    if (n <= 0) continue;
    buf[n] = 0;
    const char* rest = std::strrchr(buf, ')');  // the command name may hold blanks and parentheses
    char state;
    int ppid, pgrp, session;
    unsigned ttyNr;
    if (!rest || std::sscanf(rest + 1, " %c %d %d %d %u", &state, &ppid, &pgrp, &session, &ttyNr) != 5) continue;
    unsigned maj = (ttyNr >> 8) & 0xFFF, min = (ttyNr & 0xFF) | ((ttyNr >> 12) & 0xFFF00);
    if (ttyNr != 0 && maj == major(st.st_rdev) && min == minor(st.st_rdev)) {
      found = true;
      break;
    }
  }
  closedir(dir);
  return found;
}

bool IsCurrentTtyDevice(dev_t rdev) { return major(rdev) == 5 && minor(rdev) == 0; }

bool RequestLowLatency(int fd) {
  struct serial_struct ss {};
  if (ioctl(fd, TIOCGSERIAL, &ss) != 0) return false;
  if (ss.flags & ASYNC_LOW_LATENCY) return true;
  ss.flags |= ASYNC_LOW_LATENCY;
  if (ioctl(fd, TIOCSSERIAL, &ss) != 0) return false;
  return ioctl(fd, TIOCGSERIAL, &ss) == 0 && (ss.flags & ASYNC_LOW_LATENCY);
}

}  // namespace platform
