// The tool's end of a simulated line in virtual time, for the drive's own tests.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/line_peer.h"
#include "sim/drive.h"
#include "sim/line.h"
#include "sim/timing.h"

namespace sim_test {

struct Wire {
  sim::Line line;
  platform::SerialLine serial{9600, 8, 'N', 1};
  int64_t now = 0;
  std::vector<platform::LineByte> got;  // every byte the drives sent, with its arrival time
  int64_t lastCrUs = 0;                 // when the last CR sent had arrived at the drives

  // Sends text the way the tool does: each character goes once everything the drives sent in
  // answer to the previous one has arrived. Returns the bytes that arrived meanwhile.
  std::string Send(std::string_view text) {
    size_t first = got.size();
    for (char c : text) {
      now += sim::CharTimeUs(serial.baud);
      size_t mark = got.size();
      if (c == '\r') lastCrUs = now;
      line.Receive(static_cast<uint8_t>(c), serial, now, got);
      if (got.size() > mark) now = std::max(now, got.back().atUs);
    }
    return Bytes(first);
  }
  // Lets time pass until `atUs` (not before now).
  std::string WaitUntil(int64_t atUs) { return Wait(std::max<int64_t>(0, atUs - now)); }
  // Lets time pass by `us` and returns what the drives sent on their own meanwhile.
  std::string Wait(int64_t us) {
    size_t first = got.size();
    int64_t until = now + us;
    while (true) {
      int64_t next = line.NextEventUs();
      if (next > until) break;
      now = std::max(now, next);
      line.Advance(now, serial, got);
    }
    now = until;
    line.Advance(now, serial, got);
    return Bytes(first);
  }
  std::string Bytes(size_t first) const {
    std::string s;
    for (size_t i = first; i < got.size(); ++i) s += static_cast<char>(got[i].byte);
    return s;
  }
};

// Printable form of wire bytes for failure messages: CR as \r, LF as \n.
inline std::string Show(const std::string& bytes) {
  std::string s;
  for (char c : bytes) {
    if (c == '\r') s += "\\r";
    else if (c == '\n') s += "\\n";
    else s += c;
  }
  return s;
}

}  // namespace sim_test
