// A far end that answers exactly what a test tells it: an echo of every byte unless a row says
// otherwise, a scripted closing reply after the CR, and bytes sent on its own at given times.
#pragma once
#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/line_peer.h"

namespace linktest {

class ScriptedPeer : public platform::LinePeer {
 public:
  // In place of the echo of the command byte at this index (0 = the first byte received since
  // the last Restart), these bytes are sent ("" = nothing at all).
  std::map<int, std::string> replaceEcho;
  // Sent after the echo (or the replacement) of a CR: the next of `closings` while there is
  // one, else `closing`.
  std::string closing;
  std::deque<std::string> closings;
  // Extra time before the first byte of the closing reply.
  int64_t closingDelayUs = 0;
  // Answers nothing at all.
  bool silent = false;
  // Answers only at this baud rate (0: at any).
  unsigned baud = 0;

  void Restart() { index_ = 0; received_.clear(); }
  const std::string& Received() const { return received_; }

  // Sends bytes on its own from the given time, one character time apart.
  void SendAt(int64_t atUs, const std::string& bytes) {
    for (char c : bytes) scheduled_.push_back(platform::LineByte{atUs, static_cast<uint8_t>(c)});
    std::stable_sort(scheduled_.begin(), scheduled_.end(),
                     [](const platform::LineByte& a, const platform::LineByte& b) { return a.atUs < b.atUs; });
  }

  void Receive(uint8_t byte, const platform::SerialLine& line, int64_t nowUs,
               std::vector<platform::LineByte>& out) override {
    received_.push_back(static_cast<char>(byte));
    int index = index_++;
    if (silent || (baud != 0 && line.baud != baud)) return;
    auto it = replaceEcho.find(index);
    std::string reply = it != replaceEcho.end() ? it->second : std::string(1, static_cast<char>(byte));
    int64_t at = nowUs + 100;  // the drive's own reaction time
    Emit(reply, at, line, out);
    at += closingDelayUs;
    if (byte != '\r') return;
    std::string reply2 = closing;
    if (!closings.empty()) {
      reply2 = closings.front();
      closings.pop_front();
    }
    Emit(reply2, at, line, out);
  }

  void Advance(int64_t nowUs, const platform::SerialLine&, std::vector<platform::LineByte>& out) override {
    while (!scheduled_.empty() && scheduled_.front().atUs <= nowUs) {
      out.push_back(scheduled_.front());
      scheduled_.pop_front();
    }
  }

  int64_t NextEventUs() const override {
    return scheduled_.empty() ? LinePeer::NextEventUs() : scheduled_.front().atUs;
  }

 private:
  static int64_t CharUs(const platform::SerialLine& line) { return 11000000LL / (line.baud ? line.baud : 1); }
  void Emit(const std::string& bytes, int64_t& at, const platform::SerialLine& line,
            std::vector<platform::LineByte>& out) {
    for (char c : bytes) {
      at += CharUs(line);
      out.push_back(platform::LineByte{at, static_cast<uint8_t>(c)});
    }
  }

  int index_ = 0;
  std::string received_;
  std::deque<platform::LineByte> scheduled_;
};

}  // namespace linktest
