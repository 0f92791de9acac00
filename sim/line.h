// All simulated drives that share one serial line, seen from the tool's end of the line.
//
// Who talks on a shared line: every drive hears the bytes that arrive at its own baud rate (a
// byte at another rate is garbage to it and ignored). The address command "#" n CR selects drive
// n and deselects all others at that rate; a command with the address put between "#" and the
// name ("#1P1028=8") does the same for the rest of its line. Queries, assignments and commands
// are carried out and answered only by the selected drive. Echoes: the characters of a command
// are echoed by the selected drive, or, when none is selected, by the drive with the lowest
// address at that rate, so that exactly one echo comes back and the scan probe "#" is seen at
// every rate where a drive is. The CR is echoed by the drive that takes the command: for an
// address command the addressed drive, so an absent address never gets its CR echoed and the
// tool's scan sees exactly the drives that exist. The first drive added at a rate starts
// selected.
//
// Messages of a running program (and SendMessage) go out only when the line is quiet: no
// command coming in to the drive, and nothing on the line, from the tool or from any drive, for
// kQuietLineUs, and only early in such a pause or after a long silence (sim/timing.h). A drive
// does not talk into the host's next command, which follows a reply at once; it waits for the
// pause in which the host listens. A drive sends all its waiting messages back to back once it
// has the line.
#pragma once
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/line_peer.h"
#include "sim/drive.h"
#include "sim/timing.h"

namespace sim {

class Line : public platform::LinePeer {
 public:
  // A drive at `address` (an existing one is returned with its rate changed).
  Drive& AddDrive(int address, unsigned baud = 9600);
  Drive* FindDrive(int address);
  // Takes the drive at `address` off the line; false when there is none. A command it was
  // hearing is lost with it.
  bool RemoveDrive(int address);
  const std::vector<std::unique_ptr<Drive>>& Drives() const { return drives_; }

  // Everything the tool sent on the line, in order (all bytes, whatever the baud rate).
  const std::string& Received() const { return received_; }
  void ClearReceived();
  // The commands that reached a drive at its own baud rate, one string per command without the
  // CR ("#1", "#P41?", "#p1031=1"), in order. A command that a new "#" cut short is listed as far
  // as it came (the scan probe "#").
  const std::vector<std::string>& Commands() const { return commands_; }

  // platform::LinePeer, virtual time in microseconds.
  void Receive(uint8_t byte, const platform::SerialLine& line, int64_t nowUs,
               std::vector<platform::LineByte>& out) override;
  void Advance(int64_t nowUs, const platform::SerialLine& line, std::vector<platform::LineByte>& out) override;
  int64_t NextEventUs() const override;

  // For a real-time server: the drives' bytes reached the tool only at atUs (a server thread
  // that woke late); the line counts as busy until then.
  void DeliveredAt(int64_t atUs) { busyUntilUs_ = std::max(busyUntilUs_, atUs); }

 private:
  void CatchUp(int64_t nowUs, const platform::SerialLine& line, std::vector<platform::LineByte>& out);
  void SendMessages(int64_t nowUs, const platform::SerialLine& line, std::vector<platform::LineByte>& out);
  // Sends bytes from drive d, the first not before earliestUs, each after the previous one.
  void Send(Drive& d, const std::string& bytes, int64_t earliestUs, const platform::SerialLine& line,
            std::vector<platform::LineByte>& out);
  void Echo(Drive& d, uint8_t byte, int index, int64_t nowUs, const platform::SerialLine& line,
            std::vector<platform::LineByte>& out);
  void Reply(Drive& d, std::string reply, int64_t nowUs, const platform::SerialLine& line,
             std::vector<platform::LineByte>& out);
  void BeginCommand(Drive& d, int64_t nowUs);
  void EndCommand(Drive& d);

  std::vector<std::unique_ptr<Drive>> drives_;
  std::string received_;
  std::vector<std::string> commands_;
  // When the last byte on the line, either way, was complete (at first: long ago).
  int64_t busyUntilUs_ = -kIdleLineUs;
  int64_t nowUs_ = 0;  // the latest time Receive or Advance was given
};

}  // namespace sim
