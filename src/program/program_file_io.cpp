// Program files: format, atomic writing, the line-reading rules and the directory listing.
#include "program/program_file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/file_io.h"
#include "platform/screen.h"
#include "program/editor_keys.h"
#include "program/program_editor.h"
#include "program/program_state.h"
#include "ui/window_colours.h"
#include "ui/window_stack.h"

namespace program {
namespace {

// Reads byte by byte from a file (or from bytes already read), remembering a read error.
struct ByteReader {
  FILE* file;
  std::string_view bytes = {};
  size_t pos = 0;
  bool failed = false;
  bool atEnd = false;
  int Next() {
    if (atEnd) return EOF;
    if (!file) {
      if (pos < bytes.size()) return static_cast<unsigned char>(bytes[pos++]);
      atEnd = true;
      return EOF;
    }
    int c = std::fgetc(file);
    if (c == EOF) {
      atEnd = true;
      failed = std::ferror(file) != 0;
    }
    return c;
  }
};

using Lines = char[kProgramLines + 1][kTextColumns + 1];

// Reads one line's columns from `first` on: LF stores a blank and ends the line, CR is stored
// as a blank, anything else unchanged. A line that fills all 24 columns has the rest of its
// file line, up to and including the LF, skipped. The end of the file leaves the rest blank.
void ReadLine(ByteReader& in, char* cells, int first) {
  for (int column = first; column <= kTextColumns; ++column) {
    int c = in.Next();
    if (c == EOF) return;
    if (c == '\n') {
      cells[column] = ' ';
      return;
    }
    cells[column] = c == '\r' ? ' ' : static_cast<char>(c);
  }
  for (int c = in.Next(); c != EOF && c != '\n'; c = in.Next()) {
  }
}

}  // namespace

std::string FormatProgramFile(const ProgramState& ps) {
  std::string bytes;
  bytes.reserve(kProgramLines * (kTextColumns + 2));
  for (int line = 1; line <= kProgramLines; ++line) {
    bytes.append(&ps.ProgramBuffer[line][1], kTextColumns);
    bytes.append("\r\n");
  }
  return bytes;
}

bool WriteProgramFile(ProgramState& ps, const std::string& name) {
  // The old file is replaced only by a complete new one.
  std::string error;
  return platform::ReplaceFile(name, FormatProgramFile(ps), error);
}

namespace {

ReadResult ReadProgramFrom(ProgramState& ps, ByteReader& in) {
  Lines lines;
  std::memset(lines, ' ', sizeof lines);
  int first = in.Next();
  ReadResult result = ReadResult::Done;
  if (first != '#') {
    result = in.failed ? ReadResult::Failed : ReadResult::NotProgram;
  } else {
    lines[1][1] = '#';
    ReadLine(in, lines[1], 2);
    for (int line = 2; line <= kProgramLines; ++line) ReadLine(in, lines[line], 1);
    if (in.failed) result = ReadResult::Failed;
  }
  if (result == ReadResult::Done)
    for (int line = 1; line <= kProgramLines; ++line)
      std::memcpy(&ps.ProgramBuffer[line][1], &lines[line][1], kTextColumns);
  return result;
}

}  // namespace

ReadResult ReadProgramFile(ProgramState& ps, const std::string& name) {
  // Only a regular file is a program. Opening without blocking: a named pipe in the directory
  // would otherwise wait for a writer that never comes, and a device may never end.
  int fd = platform::OpenRegularFile(name);
  if (fd < 0) return ReadResult::Failed;
  FILE* file = ::fdopen(fd, "rb");
  if (!file) {
    ::close(fd);
    return ReadResult::Failed;
  }
  ByteReader in{file};
  const ReadResult result = ReadProgramFrom(ps, in);
  std::fclose(file);
  return result;
}

ReadResult ReadProgramBytes(ProgramState& ps, std::string_view bytes) {
  ByteReader in{nullptr, bytes};
  return ReadProgramFrom(ps, in);
}

std::vector<std::string> ListProgramFiles() {
  std::vector<std::string> names;
  std::error_code ec;
  std::filesystem::directory_iterator it(".", ec), end;
  for (; !ec && it != end && names.size() < kMaxListedFiles; it.increment(ec)) {
    std::error_code typeError;
    if (it->is_directory(typeError)) continue;
    names.push_back(it->path().filename().string());
  }
  // std::string compares as unsigned bytes; a prefix sorts before the longer name.
  std::sort(names.begin(), names.end());
  return names;
}

void ShowFileNotice(ProgramState& ps, std::string_view row1, std::string_view row2) {
  ui::OpenWindow(33, 12, 48, 15, ui::kRedOnLightGrey, ui::kRedOnLightGrey, ui::SingleFrame(), "");
  console::WriteLine(row1);
  console::Write(row2);
  ReadWholeKey(ps);
  ui::CloseWindow();
}

}  // namespace program
