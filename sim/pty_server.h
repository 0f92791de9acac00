// The simulated line served in real time on a pseudo-terminal, for vexa-sim and `vexa --sim`.
#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "sim/line.h"
#include "sim/line_service.h"

namespace sim {

class PtyServer {
 public:
  // Opens a pty pair, keeps the slave open itself (so the master never sees EIO while the tool
  // has it closed), serves `line` on the master from a thread in real time, pacing every byte at
  // the character time of the line's current baud rate (11 bits per character), reading the
  // line's speed and format with tcgetattr on the slave as the tool programmed it.
  // With linkPath non-empty keeps a symlink there to the slave device, holding it through the
  // lock file linkPath + ".lock": a link that another running server holds is refused. Returns
  // false + error.
  bool Start(Line& line, const std::string& linkPath, std::string& error);
  const std::string& DevicePath() const { return device_; }
  // Ends the thread, closes the pty and removes the symlink (when it still points to us) and its
  // lock file.
  void Stop();
  ~PtyServer();
  // Run fn with the line locked (for changing drive state from another thread).
  void WithLine(const std::function<void(Line&)>& fn);
  // Imitates a two-wire RS-485 adapter: every byte the tool sends comes straight back, before
  // the drives have heard it (and so before their echo).
  void SetAdapterEcho(bool on) { adapterEcho_ = on; }

  // Control input: the serving thread waits on these descriptors too (standard input, a named
  // pipe) and hands each complete line to `handle`, with the line locked and brought up to the
  // present; a non-empty answer is written to answerFd. The end of an input, or a read error,
  // drops that input and the line goes on being served. An input dropped on a read error is
  // looked at again once a second: a job in the background of a terminal may not read it (with
  // SIGTTIN ignored the read fails), and may again once it is in the foreground. Set before
  // Start; the descriptors stay the caller's.
  using ControlHandler = std::function<std::string(Line&, const std::string&)>;
  void SetControl(std::vector<int> fds, int answerFd, ControlHandler handle);

 private:
  struct ControlInput {
    int fd = -1;
    std::string pending;  // a line not yet complete
    bool active = true;
    bool failed = false;  // dropped on a read error, not at the end of the input
    int64_t retryUs = 0;  // when a failed input is looked at again
    bool overlong = false;  // the rest of a line too long for a command is being dropped
  };
  bool HoldLink(const std::string& linkPath, std::string& error);
  void ReleaseLink();
  void Serve();
  void HearTool();
  void SendDue();
  void ReadControl(ControlInput& in);
  void RetryFailedControls();
  int64_t NextWakeUs();
  void WaitForEvents(int64_t nextUs);

  // The clock, the pacing and the drives' bytes on their way; made at Start.
  std::unique_ptr<LineService> service_;
  int master_ = -1;
  int slave_ = -1;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  std::string device_;
  std::string link_;
  int lockFd_ = -1;
  std::string lockPath_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> adapterEcho_{false};
  std::vector<ControlInput> controls_;  // used by the serving thread only
  bool masterHungUp_ = false;           // the same
  int answerFd_ = -1;
  ControlHandler handle_;
};

}  // namespace sim
