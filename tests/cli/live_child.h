// The built vexa as a child whose output can be watched while it runs: stdin from a file,
// stderr on a pipe or on a pseudo-terminal (as a person at a terminal sees it), and a wait for
// a text on stderr, so that a test acts on what the tool says rather than after a sleep.
#pragma once
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "cli_fixture.h"

namespace clitest {

class LiveChild {
 public:
  // stdinPath empty: /dev/null. errOnTerminal: stderr is a pseudo-terminal.
  LiveChild(const std::vector<std::string>& args, const std::string& dir, const std::string& stdinPath = "",
            bool errOnTerminal = false) {
    int out[2], err[2] = {-1, -1};
    if (pipe2(out, O_CLOEXEC) != 0) return;
    if (errOnTerminal) {
      if (openpty(&err[0], &err[1], nullptr, nullptr, nullptr) != 0) return;
      fcntl(err[0], F_SETFD, FD_CLOEXEC);
      fcntl(err[1], F_SETFD, FD_CLOEXEC);
    } else if (pipe2(err, O_CLOEXEC) != 0) {
      return;
    }
    std::fflush(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      setsid();
      if (chdir(dir.c_str()) != 0) _exit(126);
      int in = open(stdinPath.empty() ? "/dev/null" : stdinPath.c_str(), O_RDONLY);
      dup2(in, 0);
      dup2(out[1], 1);
      dup2(err[1], 2);
      ExecVexa(args);
    }
    close(out[1]);
    close(err[1]);
    outFd_ = out[0];
    errFd_ = err[0];
  }

  void Signal(int sig) { kill(pid_, sig); }

  // Reads stderr until it holds text (true) or limitMs pass or it ends (false).
  bool WaitForErr(const std::string& text, int limitMs = 20000) {
    auto deadline = Clock::now() + std::chrono::milliseconds(limitMs);
    while (result_.err.find(text) == std::string::npos) {
      int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
      if (left <= 0 || !errOpen_) return false;
      Pump(left);
    }
    return true;
  }

  Result Finish(int limitMs = 60000) {
    auto deadline = Clock::now() + std::chrono::milliseconds(limitMs);
    while (outOpen_ || errOpen_) {
      int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
      if (left <= 0) {
        kill(pid_, SIGKILL);
        ADD_FAILURE() << "vexa did not end within " << limitMs << " ms";
        break;
      }
      Pump(left);
    }
    close(outFd_);
    close(errFd_);
    int status = 0;
    waitpid(pid_, &status, 0);
    if (WIFEXITED(status)) result_.exit = WEXITSTATUS(status);
    else if (WIFSIGNALED(status)) result_.signal = WTERMSIG(status);
    return result_;
  }

 private:
  void Pump(int limitMs) {
    pollfd p[2] = {{outOpen_ ? outFd_ : -1, POLLIN, 0}, {errOpen_ ? errFd_ : -1, POLLIN, 0}};
    if (poll(p, 2, limitMs) <= 0) return;
    char buf[4096];
    for (int i = 0; i < 2; ++i) {
      if (!p[i].revents) continue;
      ssize_t n = read(i == 0 ? outFd_ : errFd_, buf, sizeof buf);
      if (n > 0) (i == 0 ? result_.out : result_.err).append(buf, static_cast<size_t>(n));
      else (i == 0 ? outOpen_ : errOpen_) = false;  // a pty gives EIO once the child has gone
    }
  }

  pid_t pid_ = -1;
  int outFd_ = -1, errFd_ = -1;
  bool outOpen_ = true, errOpen_ = true;
  Result result_;
};

}  // namespace clitest
