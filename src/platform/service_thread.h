// A thread of the process that serves a device in real time (the simulated drive's line). It
// takes no signals (on POSIX they belong to the program's main thread, whose waits notice them),
// and its timed waits are as fine as the system allows: the drive's bytes are due at character
// times, 286 us apart at 38400 baud, where a default timer would wake it up to 15.6 ms late
// (Windows) or with 50 us of slack (Linux).
#pragma once
#include <functional>
#include <thread>

namespace platform {

std::thread StartServiceThread(std::function<void()> body);

}  // namespace platform
