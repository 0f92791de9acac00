// The listing exchange ("#List") against a fuzzed drive, with the drive choice and the list
// option command before it, as File -> "Öffnen Programm VEXA" runs them. Listings of any
// length and line width, acknowledgements in every malformed form, time-outs inside a line.
//
// Bit 5 of byte 0: one drive listed (a pick list, answered by Enter) instead of none.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "link/link_settings.h"
#include "program/program_editor.h"
#include "program/program_state.h"
#include "program/program_transfer.h"
#include "support/drive_session.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::EnterScratchDir();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  fuzz::DriveSession s(in);
  s.session.link.DriveList[1] = 1;
  s.session.link.DriveCount = (s.targetBits & 1) ? 1 : 0;
  drivelink::RebuildDriveListTexts(s.session.link);
  s.AttachDrive(in);
  program::ProgramState ps;
  program::ClearProgram(ps);

  s.Begin();
  program::ListDriveProgram(s.session.link, ps);
  // Every cell of the buffer is still a byte of a line; the lines past 24 columns may hold
  // what the drive listed there, but index 0 of each line is never written.
  for (int line = 1; line <= program::kProgramLines; ++line) {
    FUZZ_CHECK(ps.ProgramBuffer[line][0] == ' ' || ps.ProgramBuffer[line][0] == 0,
               "column 0 of a line was written");
  }
  if (std::getenv("VEXA_FUZZ_SHOW")) {
    for (int line = 1; line <= 4; ++line)
      std::fprintf(stderr, "line %d: [%.40s]\n", line, &ps.ProgramBuffer[line][1]);
  }
  const std::string expected = "#1\r#1P1028=8\r#List\r";
  // Three transactions and a listing whose lines each get one character wait; every window
  // that waits is answered by Enter.
  s.End(expected, fuzz::TimeBoundMs(3 * (16 + 1024) + 8, 8) +
                      static_cast<int64_t>(size) * 4000,
        false);
  return 0;
}
