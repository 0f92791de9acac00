// The built `vexa` run as a script runs it: a child process with arguments, in a scratch working
// directory, against a simulated drive on a pseudo-terminal served by this test process (so that
// the test can read and change the drive, and make it misbehave, while the command runs).
#pragma once
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "sim/line.h"
#include "sim/pty_server.h"
#include "support/harness.h"

namespace clitest {

using Clock = std::chrono::steady_clock;

struct Result {
  int exit = -1;    // the exit code; -1 when the process died of a signal
  int signal = 0;   // the signal it died of
  std::string out, err;
};

// Where a child's stdout goes: the pipe the test reads, a file that takes no bytes, or nowhere.
enum class Stdout { kPipe, kFull, kClosed };

// A started child; Finish collects its output and exit code.
// In a forked child: becomes the built vexa with args; never returns (127 when it cannot).
[[noreturn]] inline void ExecVexa(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  std::string binary = VEXA_BINARY;
  argv.push_back(binary.data());
  std::vector<std::string> copy = args;
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  execv(binary.c_str(), argv.data());
  _exit(127);
}

class Child {
 public:
  Child(const std::vector<std::string>& args, const std::string& dir, Stdout out1 = Stdout::kPipe) {
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return;
    std::fflush(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      setsid();  // no controlling terminal, as under cron or a deployment tool
      dup2(out[1], 1);
      if (out1 == Stdout::kFull) {
        int full = open("/dev/full", O_WRONLY);
        dup2(full, 1);
      } else if (out1 == Stdout::kClosed) {
        close(1);
      }
      dup2(err[1], 2);
      int null = open("/dev/null", O_RDONLY);
      dup2(null, 0);
      if (chdir(dir.c_str()) != 0) _exit(126);
      ExecVexa(args);
    }
    close(out[1]);
    close(err[1]);
    outFd_ = out[0];
    errFd_ = err[0];
  }
  pid_t Pid() const { return pid_; }
  void Signal(int sig) { kill(pid_, sig); }
  // Reads both pipes to their end and waits for the exit, at most limitMs (then killed).
  Result Finish(int limitMs = 60000) {
    Result r;
    auto deadline = Clock::now() + std::chrono::milliseconds(limitMs);
    bool outOpen = true, errOpen = true;
    while (outOpen || errOpen) {
      int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
      if (left <= 0) {
        kill(pid_, SIGKILL);
        ADD_FAILURE() << "vexa did not end within " << limitMs << " ms";
        break;
      }
      pollfd p[2] = {{outOpen ? outFd_ : -1, POLLIN, 0}, {errOpen ? errFd_ : -1, POLLIN, 0}};
      if (poll(p, 2, left) <= 0) continue;
      char buf[4096];
      for (int i = 0; i < 2; ++i) {
        if (!p[i].revents) continue;
        ssize_t n = read(i == 0 ? outFd_ : errFd_, buf, sizeof buf);
        if (n > 0) (i == 0 ? r.out : r.err).append(buf, static_cast<size_t>(n));
        else (i == 0 ? outOpen : errOpen) = false;
      }
    }
    close(outFd_);
    close(errFd_);
    int status = 0;
    waitpid(pid_, &status, 0);
    if (WIFEXITED(status)) r.exit = WEXITSTATUS(status);
    else if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
    return r;
  }

 private:
  pid_t pid_ = -1;
  int outFd_ = -1, errFd_ = -1;
};

// A drive (address 1 unless told) on a pseudo-terminal and a scratch working directory.
class CliTest : public testing::Test {
 protected:
  static constexpr unsigned kBaud = 38400;  // the fastest rate keeps the real-time tests short

  void SetUp() override {
    line_.AddDrive(1, kBaud);
    std::string error;
    ASSERT_TRUE(pty_.Start(line_, "", error)) << error;
  }
  void TearDown() override { pty_.Stop(); }

  // vexa --com1 <the drive> --baud 38400 ARGS...
  std::vector<std::string> Args(const std::vector<std::string>& args) const {
    std::vector<std::string> all = {"--com1", pty_.DevicePath(), "--baud", std::to_string(kBaud)};
    all.insert(all.end(), args.begin(), args.end());
    return all;
  }
  Result Vexa(const std::vector<std::string>& args, Stdout out = Stdout::kPipe) {
    return Child(Args(args), dir_.Path(), out).Finish();
  }
  Result VexaRaw(const std::vector<std::string>& args) { return Child(args, dir_.Path()).Finish(); }

  void WithDrive(const std::function<void(sim::Drive&)>& fn) {
    pty_.WithLine([&](sim::Line& l) { fn(*l.FindDrive(1)); });
  }
  std::vector<std::string> Commands() {
    std::vector<std::string> c;
    pty_.WithLine([&](sim::Line& l) { c = l.Commands(); });
    return c;
  }
  // Waits (at most limitMs) until the drive has heard a command for which `what` holds.
  bool WaitForCommand(const std::function<bool(const std::vector<std::string>&)>& what, int limitMs = 20000) {
    auto deadline = Clock::now() + std::chrono::milliseconds(limitMs);
    while (Clock::now() < deadline) {
      if (what(Commands())) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }

  testing_support::ScratchDir dir_;
  sim::Line line_;
  sim::PtyServer pty_;
};

}  // namespace clitest
