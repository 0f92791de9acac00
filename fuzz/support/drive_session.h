// The set-up of the drive-facing targets: a fuzzed drive on COM1, the link on-line at a rate
// and a time of day taken from the input, and the checks every transaction must pass.
//
// Input header (then the target's own bytes, then the drive's script, see fuzz_drive.h):
//   byte 0  bit 0 quiet (where the target has a quiet form), bit 1 a program runs in the drive
//           (`ProgramRunning`), bits 2..4 the rate (1200 .. 38400), bits 5..7 for the target
//   byte 1  start second: bits 6..7 pick second 10, 57, 58 or 59, bits 0..5 x 15 ms into it
//   byte 2  only with bit 1 of byte 0: n (0..63), then n bytes that are waiting on the line
//           before the call (a message the running program sent, or noise)
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "support/fuzz_drive.h"
#include "support/fuzz_support.h"

namespace fuzz {

class DriveSession {
 public:
  DriveSession(Input& in, std::string answer = "\r");

  // Reads the rest of the input as the drive's script and puts the drive on the line. Call
  // after the target has taken its own bytes.
  void AttachDrive(Input& in);
  // Marks the start of the call under test: the picture and the clock as they are now.
  void Begin();
  // The rules every call obeys: the window stack and the picture as they were before, nothing
  // sent but a prefix of `expected`, and an end within `maxMs` of virtual time. Without
  // sameCurrent the call may leave another level current (the listing brings level 0 to the
  // front for the editor that follows it).
  void End(const std::string& expected, int64_t maxMs, bool sameCurrent = true);

  bool quiet = false;
  uint8_t targetBits = 0;  // bits 5..7 of byte 0, as 0..7
  Session session;

 private:
  bool running_ = false;
  unsigned baud_ = 9600;
  std::string waiting_;
  std::unique_ptr<FuzzDrive> drive_;
  std::string screenBefore_;
  int levelBefore_ = 0;
  int64_t startMs_ = 0;
  size_t sentBefore_ = 0;
};

// An upper limit of virtual time for a call that awaits at most `chars` characters and shows
// at most `windows` windows that wait for a key: every character wait lasts at most 4 s (a
// start in second 58 or 59), every report or message collection at most 256 x 200 ms.
int64_t TimeBoundMs(int64_t chars, int64_t windows);

}  // namespace fuzz
