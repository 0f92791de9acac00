// A drive whose every answer comes from the fuzz input, on the virtual line.
//
// The input after the target's own header bytes is the drive's script. Its first byte picks
// the mode:
//
//   bit 0 = 0  byte mode: each byte the tool sends takes one op byte of the script,
//                op >> 5:  0..2  echo it
//                          3     send the next (op & 31) + 1 script bytes in its place
//                          4     echo it, then the next (op & 31) + 1 script bytes
//                          5     send nothing
//                          6     echo it (op & 31) x 100 ms late
//                          7     a well-formed piece (op & 15) of the table below, before the
//                                echo when bit 4 is set, else after it
//   bit 0 = 1  echo mode: every byte is echoed; after each CR the drive sends the script as a
//              stream up to the next "end of reply" escape (or to the end). In the stream FFh
//              is an escape: FFh 00h a literal FFh; FFh 01h..3Fh a pause of n x 50 ms before
//              the next byte; FFh 40h..4Fh a piece of the table; FFh FEh end of this reply.
//
//   bits 1..3 of the mode byte: this many commands (CR-ended) are first answered as a sound
//   drive would (echo, then LF "ok0" LF CR) before the script applies.
//
// Once the script is used up the drive is silent. Bytes leave one character time apart at the
// line's rate; a reply starts 100 us after the byte that caused it has arrived.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/line_peer.h"

namespace fuzz {

class FuzzDrive : public platform::LinePeer {
 public:
  explicit FuzzDrive(std::string_view script);

  // Bytes that arrive on their own at the given time (a running program's message, noise).
  void SendAt(int64_t atUs, std::string_view bytes);

  void Receive(uint8_t byte, const platform::SerialLine& line, int64_t nowUs,
               std::vector<platform::LineByte>& out) override;
  void Advance(int64_t nowUs, const platform::SerialLine& line, std::vector<platform::LineByte>& out) override;
  int64_t NextEventUs() const override;

  // The well-formed pieces the script can name by number (0..15).
  static std::string_view Piece(int k);

 private:
  uint8_t Next() { return pos_ < script_.size() ? static_cast<uint8_t>(script_[pos_++]) : 0; }
  bool Used() const { return pos_ >= script_.size(); }
  void Emit(std::string_view bytes, int64_t& at, const platform::SerialLine& line,
            std::vector<platform::LineByte>& out);
  void ByteMode(uint8_t byte, int64_t& at, const platform::SerialLine& line,
                std::vector<platform::LineByte>& out);
  void Stream(int64_t& at, const platform::SerialLine& line, std::vector<platform::LineByte>& out);

  std::string script_;
  size_t pos_ = 0;
  bool echoMode_ = false;
  int soundCommands_ = 0;
  int64_t busyUs_ = 0;  // the drive's transmitter is free from here on
  std::vector<platform::LineByte> scheduled_;
  size_t nextScheduled_ = 0;
};

}  // namespace fuzz
