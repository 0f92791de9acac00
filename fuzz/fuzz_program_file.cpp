// The program file reader: the input is the file (after a few key bytes), read as the pick
// list's choice is read. A file is taken only when it starts with "#"; a taken file fills
// columns 1..24 of the 99 lines by the line rules (LF ends a line, CR is a blank, the rest of a
// long line is skipped) and is written back and read again unchanged. A refused file leaves
// the buffer as it was. Then the editor shows the program and is left with Alt+E, "n".
//
// Byte 0: n (0..15), then n bytes that pick editor keys (cursor keys, PgUp/PgDn, Backspace,
// Enter, Ins, letters), typed before Alt+E.
#include <cstring>
#include <string>

#include "program/editor_keys.h"
#include "program/program_editor.h"
#include "program/program_file_io.h"
#include "program/program_state.h"
#include "support/fuzz_support.h"
#include "ui/window_stack.h"

namespace {

using Buffer = std::string;  // columns 1..24 of lines 1..99, one after the other

Buffer Take(const program::ProgramState& ps) {
  Buffer b;
  for (int line = 1; line <= program::kProgramLines; ++line) b.append(&ps.ProgramBuffer[line][1], program::kTextColumns);
  return b;
}

// The buffer the rules give for a file that starts with "#".
Buffer Expected(std::string_view file) {
  Buffer b(program::kProgramLines * program::kTextColumns, ' ');
  size_t pos = 0;
  for (int line = 0; line < program::kProgramLines && pos < file.size(); ++line) {
    int column = 0;
    for (; column < program::kTextColumns && pos < file.size(); ++column) {
      char c = file[pos++];
      if (c == '\n') break;
      b[line * program::kTextColumns + column] = c == '\r' ? ' ' : c;
    }
    if (column == program::kTextColumns) {
      while (pos < file.size() && file[pos++] != '\n') {
      }
    }
  }
  return b;
}

void Press(platform::VirtualBackend& vb, uint8_t pick) {
  static const uint8_t scans[] = {0x48, 0x50, 0x4B, 0x4D, 0x49, 0x51, 0x47, 0x4F, 0x52, 0x53};
  static const uint8_t plain[] = {'\r', 0x08, 'a', '#', ' ', 0x19, 0x04, 'Z'};
  if (pick < sizeof scans) {
    vb.ExtendedKey(scans[pick]);
  } else {
    vb.Key(plain[pick % sizeof plain]);
  }
  vb.KeyDelay(5);  // the editor drops keys typed ahead of its pass
}

void LeaveEditor(platform::VirtualBackend& vb, int attempt) {
  FUZZ_CHECK(attempt < 20, "the editor did not close on Alt+E, \"n\"");
  if (vb.KeysLeft() == 0) {
    vb.ExtendedKey(program::kScanAltE);
    vb.KeyDelay(5);
    vb.Key('n');
  }
  vb.At(vb.NowMs() + 60 * 1000, [&vb, attempt] { LeaveEditor(vb, attempt + 1); });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::EnterScratchDir();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  fuzz::Session session("\r", 50);
  size_t keys = in.Byte() % 16;
  std::string_view picks = in.Bytes(keys);
  std::string_view file = in.Rest();
  fuzz::WriteFile("PROG", file);
  program::ProgramState ps;  // a fresh buffer and editor for each input

  std::memset(&ps.ProgramBuffer[1][1], 'q', program::kTextColumns);  // something to keep
  const Buffer before = Take(ps);
  program::ReadResult result = program::ReadProgramFile(ps, "PROG");
  if (file.empty() || file[0] != '#') {
    FUZZ_CHECK(result == program::ReadResult::NotProgram, "a file without \"#\" first is not refused");
    FUZZ_CHECK(Take(ps) == before, "a refused file changed the buffer");
    return 0;
  }
  FUZZ_CHECK(result == program::ReadResult::Done, "a file starting with \"#\" is not read");
  const Buffer loaded = Take(ps);
  FUZZ_CHECK(loaded == Expected(file), "the buffer is not the file by the line rules");

  FUZZ_CHECK(program::WriteProgramFile(ps, "COPY"), "the program cannot be written back");
  program::ClearProgram(ps);
  FUZZ_CHECK(program::ReadProgramFile(ps, "COPY") == program::ReadResult::Done, "the written file is refused");
  FUZZ_CHECK(Take(ps) == loaded, "the file written back reads to another program");

  for (char pick : picks) Press(session.vb, static_cast<uint8_t>(pick));
  // Alt+E, "n" leaves the editor. A notice that a key closes ("geht nicht") may take one of
  // them, so they are typed again whenever the editor sits idle with no keys left; a notice
  // that waits finds Enter (the session's answer).
  LeaveEditor(session.vb, 0);
  const std::string screen = fuzz::Session::Screen();
  ui::MenuState menu;
  params::CatalogueState cat;  // off-line and never built: as after a reset
  program::EditProgram(session.link, cat, ps, menu, {});
  FUZZ_CHECK(ui::TopLevel() == 0, "a window of the editor stayed open");
  FUZZ_CHECK(fuzz::Session::Screen() == screen, "the picture is not restored after the editor");
  return 0;
}
