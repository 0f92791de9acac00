// SendCommand against a drive that answers whatever the input says: echoes, early and
// malformed acknowledgements, error reports of any length, program-mode answers, silence,
// slow bytes, and messages of a running program waiting before the command.
//
// Target bytes after the common header: n (0..23) and n bytes of the command; n = 0 sends "#1" CR.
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
  std::string command = n ? std::string(in.Bytes(n)) : std::string("#1\r");
  s.AttachDrive(in);

  s.Begin();
  drivelink::LinkStatus status = drivelink::SendCommand(s.session.link, command, s.quiet);
  FUZZ_CHECK(status <= drivelink::kBadEarlyAckO, "status outside 0..5 while on-line");
  if (status == drivelink::kDone) {
    FUZZ_CHECK(s.session.vb.Sent(0).size() >= command.size(), "done before the whole command was sent");
  }
  // Awaited characters: per command character its echo or an early acknowledgement (6), an
  // in-line report of at most 1024, and the closing reply.
  int64_t chars = static_cast<int64_t>(command.size()) * 6 + 1024 + 16;
  s.End(command, fuzz::TimeBoundMs(chars, 3));
  return 0;
}
