// The process itself and the processes it starts: standard input read whole, whether stderr is
// a terminal, and copies of this program run with their own arguments (the batch command runs
// one per serial line, since a command's link state belongs to its process).
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace platform {

// Reads standard input to its end as bytes (no line-end translation). False with the reason.
bool ReadStdinBytes(std::string& bytes, std::string& error);

// Whether stderr is a terminal (a person watches it): progress lines go there only then.
bool StderrIsTerminal();

// Writes UTF-8 text on stdout in the system's way (a Windows console is given it as characters)
// and flushes it. False when it could not be written.
bool WriteOutputText(const std::string& text);

// A running copy of this program. Its stdin is the null device, its stderr this process's,
// its stdout a pipe read with ReadOutput. On POSIX it has a process group of its own, so that
// a Ctrl+C at the terminal reaches it only as the parent passes it on (once); a Windows console
// gives Ctrl+C to every program on it.
class ChildProcess {
 public:
  virtual ~ChildProcess() = default;
  // Up to size bytes of the child's stdout; blocks until some come. 0 at its end.
  virtual size_t ReadOutput(char* buffer, size_t size) = 0;
  // Waits for the end; the exit code (128 + the signal for a child ended by one).
  virtual int Wait() = 0;
  // Passes a terminating signal on (SIGINT, SIGTERM, SIGHUP); nothing on Windows, where the
  // console has told the child itself.
  virtual void PassSignal(int signal) = 0;
};

// Starts this program's own executable with args (argv[1] onwards). nullptr with the reason.
std::unique_ptr<ChildProcess> StartSelf(const std::vector<std::string>& args, std::string& error);

}  // namespace platform
