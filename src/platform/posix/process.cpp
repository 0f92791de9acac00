/*
 * Runs a second copy of this program as a child and reads its output through a pipe, beside small
 * helpers for the standard streams. StartSelf spawns the copy and hands its pid and the pipe's
 * read end to a PosixChild, which owns both. The caller reads until ReadOutput returns 0 and then
 * calls Wait for the exit code; a child that fills the pipe while nobody reads would block and
 * never end.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "platform/posix/process_info.h"
#include "platform/posix/sys_calls.h"

extern char** environ;

namespace platform {
namespace {

class PosixChild : public ChildProcess {
 public:
  PosixChild(pid_t pid, int out) : pid_(pid), out_(out) {}
  ~PosixChild() override {
    if (out_ >= 0) close(out_);
    if (pid_ > 0 && !reaped_) {
      // The kill comes first, or Wait could block for as long as the child cares to run; the Wait
      // then leaves no zombie.
      kill(pid_, SIGKILL);
      Wait();
    }
  }
  size_t ReadOutput(char* buffer, size_t size) override {
    for (;;) {
      ssize_t n = read(out_, buffer, size);
      if (n >= 0) return static_cast<size_t>(n);
      if (errno != EINTR) return 0;
    }
  }
  int Wait() override {
    if (reaped_) return code_;
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0) {
      if (errno != EINTR) return 1;
    }
    reaped_ = true;
    // Exit code 3 stays 3; death by signal 9 becomes 128 + 9 = 137, as in a shell.
    code_ = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : 1;
    return code_;
  }
  void PassSignal(int signal) override {
    if (!reaped_) kill(pid_, signal);
  }

 private:
  pid_t pid_;
  int out_;
  bool reaped_ = false;
  int code_ = 0;
};

}  // namespace

bool ReadStdinBytes(std::string& bytes, std::string& error) {
  bytes.clear();
  char buf[65536];
  for (;;) {
    ssize_t n = read(0, buf, sizeof buf);
    if (n > 0) {
      bytes.append(buf, static_cast<size_t>(n));
      continue;
    }
    if (n == 0) return true;
    if (errno == EINTR) continue;
    error = std::strerror(errno);
    return false;
  }
}

bool StderrIsTerminal() { return isatty(2) == 1; }

bool WriteOutputText(const std::string& text) { return std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0; }

std::unique_ptr<ChildProcess> StartSelf(const std::vector<std::string>& args, std::string& error) {
  std::string path = ExecutablePath();
  if (path.empty()) {
    error = std::string("cannot find this program: ") + std::strerror(errno);
    return nullptr;
  }
  char* self = path.data();
  int out[2];
  if (sys::Pipe(out, false) != 0) {
    error = std::strerror(errno);
    return nullptr;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  // argv needs writable strings that outlive the spawn call, which the const args cannot give.
  std::vector<std::string> copy = args;
  std::vector<char*> argv;
  argv.push_back(self);
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // In a process group of its own the child does not get the terminal's Ctrl+C, so signals must be
  // handed on through PassSignal.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attr, 0);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, self, &actions, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  // While this end stayed open here, ReadOutput would never see the end of the output.
  close(out[1]);
  if (rc != 0) {
    close(out[0]);
    error = std::strerror(rc);
    return nullptr;
  }
  return std::make_unique<PosixChild>(pid, out[0]);
}

}  // namespace platform
