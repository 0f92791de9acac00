// The simulated line as a device inside the process: what `--sim` puts behind COM1 where there
// are no pseudo-terminals (Windows). The same drives and the same timing as on a pseudo-terminal
// (sim/line_service.h): a serving thread takes the tool's bytes through the wire at the character
// time of the rate the tool set, and hands the drives' bytes over at the times they complete on
// the wire; a drive answers only at its own rate. The thread sleeps on a condition variable until
// the next byte is due or the tool writes; it runs while the device is open.
//
// The tool's side never blocks: Write hands the byte to the thread, Read takes what has been
// delivered. A delivered byte sets the device's ReadySignal, which the device puts into the
// backend's wait set, so that the waits block on it as they do on a tty or a COM port. What the tool does not
// read stays, up to a UART's 4096 bytes; more is lost, as on a line nobody listens to. The device
// is never lost.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/byte_queue.h"
#include "platform/line_device.h"
#include "platform/ready_signal.h"
#include "sim/line.h"
#include "sim/line_service.h"

namespace sim {

class InProcessLine : public platform::LineDevice {
 public:
  static constexpr size_t kReceiveBytes = 4096;

  // Serves `line`, which outlives the device. The line's clock starts here and goes on across
  // Close and Open.
  explicit InProcessLine(Line& line);
  // Closes: the thread ends.
  ~InProcessLine() override;
  InProcessLine(const InProcessLine&) = delete;
  InProcessLine& operator=(const InProcessLine&) = delete;

  // Starts the serving thread with the line format; bytes from before are gone.
  bool Open(const platform::SerialLine& line, platform::LineFailure& failure) override;
  // Ends the thread and drops what was not read, and the drives' bytes still on their way.
  void Close() override;
  bool IsOpen() const override;
  void Configure(const platform::SerialLine& line) override;
  void Write(uint8_t byte) override;
  size_t Read(uint8_t* buf, size_t max) override;
  bool Buffered() const override;
  platform::WaitSet::Entry AddTo(platform::WaitSet& set) const override;
  bool TakeEvents(unsigned events) override;
  bool Lost() const override { return false; }
  bool TakeLostReport() override { return false; }
  // Any format is taken; the drives answer only at their own rate.
  const platform::SerialLine& Applied() const override { return applied_; }

  // Runs fn with the line locked (for changing the drives from another thread); the serving
  // thread then looks again at what is due.
  void WithLine(const std::function<void(Line&)>& fn);
  // How often the serving thread has woken up so far: nothing due, it sleeps.
  uint64_t Wakeups() const;

 private:
  struct Sent {
    uint8_t byte;
    int64_t atUs;
    platform::SerialLine line;  // the format when it was written: the drive hears it at that rate
  };
  void Serve();

  LineService service_;
  platform::SerialLine applied_;  // the tool's thread's copy
  std::thread thread_;
  mutable std::mutex mutex_;  // everything below, between the tool's thread and the serving one
  std::condition_variable wake_;
  bool open_ = false;
  bool stop_ = false;
  bool kicked_ = false;  // WithLine changed the drives
  platform::SerialLine line_;
  std::vector<Sent> inbound_;  // written, not yet heard by the drives
  platform::ByteQueue<kReceiveBytes> received_;
  platform::ReadySignal ready_;  // set while received_ holds bytes
  uint64_t wakeups_ = 0;
};

}  // namespace sim
