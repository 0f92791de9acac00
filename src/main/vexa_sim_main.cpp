// vexa-sim: simulated VEXA drives on a pseudo-terminal, for trying the tool without hardware.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "sim/control.h"
#include "sim/line.h"
#include "sim/pty_server.h"
#include "sim/sim_options.h"

namespace {

// The named pipe of --control, made when it is missing (and then removed at the end). Opened
// for reading and writing: a pipe with no writer left reports its end again and again, while
// ours always has one, so scripts may open, write and close it as often as they like.
int OpenControlPipe(const std::string& path, bool& made, std::string& error) {
  made = false;
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    if (errno != ENOENT || mkfifo(path.c_str(), 0600) != 0) {
      error = path + ": " + std::strerror(errno);
      return -1;
    }
    made = true;
  } else if (!S_ISFIFO(st.st_mode)) {
    error = path + ": not a named pipe";
    return -1;
  }
  int fd = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = path + ": " + std::strerror(errno);
    if (made) unlink(path.c_str());
    return -1;
  }
  return fd;
}

}  // namespace

int main(int argc, char** argv) {
  sim::SimOptions options;
  std::string error;
  if (!sim::ParseSimOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
    std::fprintf(stderr, "vexa-sim: %s (try --help)\n", error.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(sim::kSimUsage, stdout);
    std::fputs("\n", stdout);
    std::fputs(sim::control::kUsage, stdout);
    return 0;
  }
  if (options.version) {
    std::puts("vexa-sim " VEXA_VERSION);
    return 0;
  }

  // The signals are taken synchronously below; block them before the server thread starts.
  // A shell starts background jobs with SIGINT ignored, and an ignored signal never reaches
  // sigwait: take the default disposition back first.
  sigset_t signals;
  sigemptyset(&signals);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) {
    signal(s, SIG_DFL);
    sigaddset(&signals, s);
  }
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  // A job in the background of a terminal that reads it gets an error instead of being stopped,
  // and its answers are written anyway; an answer nobody reads any more is dropped.
  signal(SIGTTIN, SIG_IGN);
  signal(SIGTTOU, SIG_IGN);
  signal(SIGPIPE, SIG_IGN);

  sim::Line line;
  for (int a : options.addresses) line.AddDrive(a, options.baud);
  sim::PtyServer server;
  server.SetAdapterEcho(options.adapterEcho);

  std::vector<int> controlFds = {STDIN_FILENO};
  bool madePipe = false;
  int pipeFd = -1;
  if (!options.control.empty()) {
    pipeFd = OpenControlPipe(options.control, madePipe, error);
    if (pipeFd < 0) {
      std::fprintf(stderr, "vexa-sim: %s\n", error.c_str());
      return 1;
    }
    controlFds.push_back(pipeFd);
  }
  unsigned baud = options.baud;
  server.SetControl(controlFds, STDOUT_FILENO,
                    [&baud](sim::Line& l, const std::string& text) { return sim::control::Run(text, l, baud); });

  if (!server.Start(line, options.link, error)) {
    std::fprintf(stderr, "vexa-sim: %s\n", error.c_str());
    if (madePipe) unlink(options.control.c_str());
    return 1;
  }
  std::printf("%s\n", server.DevicePath().c_str());
  std::fflush(stdout);

  int sig = 0;
  sigwait(&signals, &sig);
  server.Stop();  // also removes the link
  if (pipeFd >= 0) close(pipeFd);
  if (madePipe) unlink(options.control.c_str());
  return 0;
}
