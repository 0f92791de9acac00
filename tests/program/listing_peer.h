// A far end for the listing exchange: echoes every byte, acknowledges every command, and
// answers "#List" with a scripted stream whose pieces can come late.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/line_peer.h"

namespace program_test {

class ListingPeer : public platform::LinePeer {
 public:
  // The stream after the echo of "#List" CR: pieces, each sent after an extra gap (µs).
  std::vector<std::pair<int64_t, std::string>> listing;
  // Sent in place of the echo of the "L" of "#List" when non-zero.
  char wrongListEcho = 0;

  const std::string& Received() const { return received_; }
  void ClearReceived() { received_.clear(); }

  void Receive(uint8_t byte, const platform::SerialLine& line, int64_t nowUs,
               std::vector<platform::LineByte>& out) override {
    received_.push_back(static_cast<char>(byte));
    command_.push_back(static_cast<char>(byte));
    int64_t at = std::max(nowUs, busyUs_) + 100;
    char echo = static_cast<char>(byte);
    if (command_ == "#L" && wrongListEcho) echo = wrongListEcho;
    Emit(std::string(1, echo), at, line, out);
    if (byte != '\r') return;
    if (command_ == "#List\r") {
      for (const auto& [gapUs, bytes] : listing) {
        at += gapUs;
        Emit(bytes, at, line, out);
      }
    } else {
      Emit("\nok0\n\r", at, line, out);
    }
    command_.clear();
  }
  void Advance(int64_t, const platform::SerialLine&, std::vector<platform::LineByte>&) override {}

 private:
  void Emit(const std::string& bytes, int64_t& at, const platform::SerialLine& line,
            std::vector<platform::LineByte>& out) {
    for (char c : bytes) {
      at += 11000000LL / line.baud;
      out.push_back(platform::LineByte{at, static_cast<uint8_t>(c)});
    }
    busyUs_ = at;
  }
  std::string received_, command_;
  int64_t busyUs_ = 0;
};

}  // namespace program_test
