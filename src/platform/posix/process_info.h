// What a system tells about processes beyond the POSIX calls: when one started, whether it has
// ended, where the running program's file is. Each system answers in a folder of its own
// (linux/process_info.cpp); generic/ answers for a POSIX system without one, saying "not known".
#pragma once
#include <sys/types.h>

#include <string>

namespace platform {

// When the process started, in seconds since the epoch; -1 when the system does not tell.
double ProcessStartTime(pid_t pid);
// Whether the process has ended and waits to be reaped (a zombie); false where the system does
// not tell.
bool ProcessEnded(pid_t pid);
// The path of the running program's file; empty, with errno set, when the system does not tell.
std::string ExecutablePath();

}  // namespace platform
