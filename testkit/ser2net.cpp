/*
 * Runs ser2net as a child process and learns that it is ready without connecting to it. Start
 * picks a port, writes the configuration into the log directory, forks, and polls Listening until
 * the port appears in the kernel's socket table. The child's output goes to a file that Log reads
 * back, so a failed start can say why. pid_ links Start to Stop: it is positive while a child
 * still has to be ended and reaped.
 */
#include "testkit/ser2net.h"

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

namespace nettest {

std::string FindSer2net() {
  for (const char* p : {"/usr/sbin/ser2net", "/usr/bin/ser2net", "/usr/local/sbin/ser2net", "/usr/local/bin/ser2net"})
    if (access(p, X_OK) == 0) return p;
  return {};
}

uint16_t FreePort() {
  int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The zeroed port makes the kernel pick a free one at bind; getsockname reads back which.
  sockaddr_in a {};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  close(s);
  return ntohs(a.sin_port);
}

bool Listening(uint16_t port) {
  std::ifstream in("/proc/net/tcp");
  std::string line;
  char want[32];
  // The table holds hex, with the loopback address byte-reversed on a little-endian machine: port
  // 3000 is looked up as 0100007F:0BB8.
  std::snprintf(want, sizeof want, "0100007F:%04X", port);
  while (std::getline(in, line)) {
    std::istringstream f(line);
    std::string slot, local, remote, state;
    f >> slot >> local >> remote >> state;
    // 0A is the listening state; rows of established connections on the same local port carry
    // another one.
    if (local == want && state == "0A") return true;
  }
  return false;
}

bool Ser2net::Start(const std::string& mode, const std::string& device, const std::string& format,
                    const std::string& logDir, std::string& error, bool chardelay) {
  std::string binary = FindSer2net();
  if (binary.empty()) {
    error = "ser2net is not installed";
    return false;
  }
  port_ = FreePort();
  std::string config = logDir + "/ser2net.yaml";
  std::ofstream(config) << "connection: &vexa\n"
                        << "  accepter: " << (mode == "raw" ? "" : "telnet(rfc2217),") << "tcp,127.0.0.1," << port_
                        << "\n  connector: serialdev," << device << "," << format << ",local\n"
                        << "  options:\n    chardelay: " << (chardelay ? "true" : "false") << "\n";
  std::string log = logDir + "/ser2net.log", pid = logDir + "/ser2net.pid";
  log_ = log;
  std::fflush(nullptr);  // the child must not write our buffered output a second time
  pid_ = fork();
  if (pid_ == 0) {
    FILE* out = std::freopen(log.c_str(), "w", stdout);
    if (out) dup2(fileno(out), 2);
    // -n: stay in the foreground; -u: no UUCP lock files; -P: our own pid file.
    execl(binary.c_str(), "ser2net", "-n", "-u", "-P", pid.c_str(), "-c", config.c_str(), static_cast<char*>(nullptr));
    // Reached when execl fails. _exit skips the exit handlers copied from the parent, and the wait
    // loop below sees the child end.
    _exit(127);
  }
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!Listening(port_)) {
    int status;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      // The child is reaped, so Stop must not signal this number: the system may give it to
      // another process.
      pid_ = -1;
      error = "ser2net ended at start: " + Log();
      return false;
    }
    if (std::chrono::steady_clock::now() > end) {
      // pid_ stays set, so Stop or the destructor still ends the child.
      error = "ser2net does not listen on port " + std::to_string(port_) + ": " + Log();
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

std::string Ser2net::Log() const {
  std::ifstream in(log_);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void Ser2net::Stop() {
  // kill with 0 or -1 would signal a whole process group or every process within reach.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  int status;
  while (waitpid(pid_, &status, WNOHANG) != pid_) {
    if (std::chrono::steady_clock::now() > end) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  pid_ = -1;
}

}  // namespace nettest
