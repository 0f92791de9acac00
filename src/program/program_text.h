// What a program file may hold for the command mode to send it as it stands: the drive hears
// every byte of a line, so a NUL, an Esc or the zero bytes of a UTF-16 file would go out as
// commands. (The editor's loader takes any byte, as it always has; this check is the command
// mode's own.)
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace program {

struct ProgramState;

// Printable CP437: 20h..7Eh and 80h..FFh. The control codes 00h..1Fh and 7Fh are not; CR and LF
// are the line ends and are taken apart (IsProgramLineEnd).
bool IsProgramTextByte(uint8_t byte);
inline bool IsProgramLineEnd(uint8_t byte) { return byte == '\r' || byte == '\n'; }

// A byte of a file that is neither printable CP437 nor a line end: its file line and column
// (both from 1, lines ended by LF) and its value. line 0: none found.
struct ForeignByte {
  int line = 0;
  int column = 0;
  uint8_t byte = 0;
};

// Looks at the bytes the program file reader takes from name (up to the end of its 99th line,
// the skipped rest of long lines included; nothing after that is read or sent) and returns the
// first foreign one. A file that cannot be opened or read gives none: that is the reader's to
// report.
ForeignByte FindForeignByte(const std::string& name);
// The same on bytes already read (standard input, the batch's copy of a file).
ForeignByte FindForeignByteIn(std::string_view bytes);

// What the editor sends of a line (a line sent, the upload, the host run): LineText with every
// control code of columns 1..24 taken as a blank. The editor's keys type only printable
// characters, so a control code can only have come in with a loaded file; it is shown as its
// glyph and never sent.
std::string CommandText(const ProgramState& ps, int line);

// "line 3, column 7: byte 00h", for the messages that refuse such a file.
std::string DescribeForeignByte(const ForeignByte& foreign);

}  // namespace program
