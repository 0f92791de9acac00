// Linux's view of processes: their stat files under /proc, /proc/stat's boot time and the link
// /proc/self/exe.
#include "platform/posix/process_info.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/posix/unique_fd.h"

namespace platform {

// Linux gives the start in clock ticks after boot (field 22 of /proc/PID/stat); -1 without /proc.
double ProcessStartTime(pid_t pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
  UniqueFd fd(::open(path, O_RDONLY | O_CLOEXEC));
  if (!fd.Valid()) return -1;
  char buf[1024];
  const ssize_t n = ::read(fd.Get(), buf, sizeof buf - 1);
  if (n <= 0) return -1;
  buf[n] = '\0';
  const char* rest = std::strrchr(buf, ')');  // the command name may hold blanks and parentheses
  if (!rest) return -1;
  unsigned long long ticks = 0;
  // After the name: state (field 3) ... starttime (field 22), 19 fields on.
  if (std::sscanf(rest + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u %*d %*d %*d %*d %*d %*d %llu",
                  &ticks) != 1)
    return -1;
  UniqueFd statFd(::open("/proc/stat", O_RDONLY | O_CLOEXEC));
  if (!statFd.Valid()) return -1;
  std::string all;
  char chunk[4096];
  for (ssize_t got; (got = ::read(statFd.Get(), chunk, sizeof chunk)) > 0;) all.append(chunk, static_cast<size_t>(got));
  const size_t at = all.find("\nbtime ");
  if (at == std::string::npos) return -1;
  const long hz = ::sysconf(_SC_CLK_TCK);
  if (hz <= 0) return -1;
  return std::strtod(all.c_str() + at + 7, nullptr) + static_cast<double>(ticks) / static_cast<double>(hz);
}

// The state letter of /proc/PID/stat: Z (or X) once the process has ended.
bool ProcessEnded(pid_t pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
  UniqueFd fd(::open(path, O_RDONLY | O_CLOEXEC));
  if (!fd.Valid()) return false;
  char buf[512];
  const ssize_t n = ::read(fd.Get(), buf, sizeof buf - 1);
  if (n <= 0) return false;
  buf[n] = '\0';
  const char* rest = std::strrchr(buf, ')');  // the command name may hold blanks and parentheses
  char state = 0;
  if (!rest || std::sscanf(rest + 1, " %c", &state) != 1) return false;
  return state == 'Z' || state == 'X';
}

std::string ExecutablePath() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

}  // namespace platform
