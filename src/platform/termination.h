// The request to end the tool that a signal (or, on Windows, the console) has made and the tool
// has not yet acted on. The backend's waits end on it with Terminated; the few waits inside the
// platform layer that do not go through the backend (a network server's set-up) look at it too.
#pragma once

namespace platform {

// The POSIX number of the terminating signal received (SIGINT 2, SIGTERM 15, SIGHUP 1; on
// Windows Ctrl+C or Ctrl+Break as 2, a closed console as 1), 0 for none. 0 while no backend has
// installed its handlers.
int PendingTermination();

}  // namespace platform
