// ReadReply against a fuzzed drive: the echo check and the collection of the answer up to the
// first CR, with answers of any length, bytes of every value, silence and slow drives.
//
// Target bytes after the common header: n (0..23) and n bytes of the command; n = 0 asks "#P41?" CR.
#include <string>

#include "link/transaction.h"
#include "support/drive_session.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::EnterScratchDir();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  fuzz::DriveSession s(in);
  size_t n = in.Byte() % 24;
  std::string command = n ? std::string(in.Bytes(n)) : std::string("#P41?\r");
  s.AttachDrive(in);

  s.Begin();
  std::string reply = "unchanged";
  drivelink::LinkStatus result = drivelink::ReadReply(s.session.link, command, reply);
  FUZZ_CHECK(result == drivelink::kDone || result == drivelink::kNoAnswer,
             "result other than done or no answer while on-line");
  FUZZ_CHECK(reply.size() <= 255, "reply longer than a text");
  // The answer ends at the first CR; a longer one keeps its first 255 characters.
  size_t cr = reply.find('\r');
  FUZZ_CHECK(cr == std::string::npos || cr + 1 == reply.size(), "reply goes on after its CR");
  if (result == drivelink::kDone) {
    FUZZ_CHECK(cr != std::string::npos || reply.size() == 255, "a done reply without its CR");
  }
  s.End(command, fuzz::TimeBoundMs(static_cast<int64_t>(command.size()) + 1024 + 2, 3));
  return 0;
}
