#include "app/help_viewer.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/cp437.h"
#include "platform/data_files.h"
#include "platform/file_io.h"
#include "platform/screen.h"
#include "platform/texts.h"
#include "ui/cursor.h"
#include "ui/key_codes.h"
#include "ui/window_colours.h"
#include "ui/window_stack.h"

namespace app {

namespace {

constexpr const char* kGermanHelpFile = "VEXAHILF.TXT";
constexpr const char* kEnglishHelpFile = "VEXAHELP.TXT";
constexpr size_t kMaxLines = 500;       // the closing line included
constexpr size_t kLineWidth = 80;       // longer lines are cut
constexpr int kPageLines = 21;
// Paging back walks two pages plus one line for PgUp, one page plus one for Up.
constexpr int kStepsPgUp = 43;
constexpr int kStepsUp = 22;

using ui::kKeyEsc, ui::kScanPgDn, ui::kScanPgUp, ui::kScanUp, ui::kScanDown;
constexpr uint8_t kNoKey = 0xFF;

// The marks of a section heading and of the closing line, as the help file's own language
// writes them.
struct HelpMarks {
  std::string_view heading, closing;
};
constexpr HelpMarks kGermanMarks = {"VEXA Hilfe", "Ende Hilfe"};
constexpr HelpMarks kEnglishMarks = {"VEXA Help", "End of Help"};

using HelpLines = std::list<std::string>;  // doubly linked, one record per line
using Position = HelpLines::const_iterator;

bool BeginsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// The open help file. Only a regular file is read, opened without blocking: a named pipe or a
// device in its place would otherwise wait for ever.
struct HelpFile {
  std::FILE* file = nullptr;
  bool ended = false;
  explicit HelpFile(std::FILE* f) : file(f) {}
  ~HelpFile() {
    if (file) std::fclose(file);
  }
  HelpFile(const HelpFile&) = delete;
  HelpFile& operator=(const HelpFile&) = delete;
};

// One line of the file, cut to 80 characters. A line ends at CR LF, at LF alone or at a CR
// alone; 1Ah, the DOS end-of-file mark, ends the file. Past the end: empty lines.
std::string ReadLine(HelpFile& in) {
  std::string line;
  if (in.ended) return line;
  int c;
  while ((c = std::fgetc(in.file)) != EOF) {
    if (c == 0x1A) break;
    if (c == '\n') return line;
    if (c == '\r') {
      int next = std::fgetc(in.file);
      if (next != '\n' && next != EOF) std::ungetc(next, in.file);
      return line;
    }
    if (line.size() < kLineWidth) line.push_back(static_cast<char>(c));
  }
  in.ended = true;
  return line;
}

// The files looked for, in order: the screens' language first, then German; each in the
// working directory and then in the folders of the installed program.
std::vector<std::string> HelpFileNames() {
  std::vector<std::string> names;
  if (texts::English()) names.push_back(kEnglishHelpFile);
  names.push_back(kGermanHelpFile);
  return names;
}

// Rows 24 and 25 while the notice shows: which files were looked for, and where (the working
// directory, then the installed program's folders). The cells they cover are put back after.
std::string LookedForText(const std::vector<std::string>& names) {
  std::string text(texts::Tx(texts::txt::kHelpLookedFor));
  for (size_t k = 0; k < names.size(); ++k) text += (k ? ", " : "") + names[k];
  return text;
}

std::string LookedInText() {
  std::string text = " .";
  for (const std::string& dir : platform::DataFolders())
    text += ", " + cp437::FromUtf8(std::filesystem::path(dir).lexically_normal().generic_string());
  // A long path keeps its end, which names the folder.
  if (text.size() > platform::kColumns) text = "..." + text.substr(text.size() - (platform::kColumns - 3));
  return text;
}

void WriteNoticeRow(uint8_t* row, std::string text) {
  text.resize(platform::kColumns, ' ');
  for (int x = 0; x < platform::kColumns; ++x) {
    row[2 * x] = static_cast<uint8_t>(text[x]);
    row[2 * x + 1] = ui::kRedOnLightGrey;
  }
}

void ShowMissingNotice(const std::vector<std::string>& names) {
  uint8_t* rows = platform::Cells() + (platform::kRows - 2) * platform::kColumns * 2;
  std::vector<uint8_t> covered(rows, rows + 2 * platform::kColumns * 2);
  WriteNoticeRow(rows, LookedForText(names));
  WriteNoticeRow(rows + platform::kColumns * 2, LookedInText());
  ui::OpenWindow(33, 10, 46, 13, ui::kRedOnLightGrey, ui::kRedOnLightGrey, ui::SingleFrame(), "");
  ui::HideCursor();
  console::Write(texts::Tx(texts::txt::kHelpMissing1));
  console::Write(texts::Tx(texts::txt::kHelpMissing2));  // the window wraps it onto the next row
  platform::Current().Pause(4000);
  ui::CloseWindow();
  std::copy(covered.begin(), covered.end(), rows);
}

// Reads a key, the second code of an extended key in place of the 00h, until it is one of
// the paging keys. The codes compared are plain bytes, so "Q", "I", "H" and "P" page as well.
uint8_t ReadPagingKey() {
  auto& backend = platform::Current();
  for (;;) {
    uint8_t key = backend.ReadKey();
    if (key == 0) key = backend.ReadKey();
    if (key == kKeyEsc || key == kScanPgDn || key == kScanPgUp || key == kScanUp || key == kScanDown) return key;
  }
}

// Walks the display position back for PgUp or Up; at a heading the walk turns forward, so
// paging back stops at the heading (and passes over a bare "VEXA Hilfe" line).
void PageBack(const HelpLines& lines, Position& pos, uint8_t key, std::string_view heading) {
  const int steps = key == kScanPgUp ? kStepsPgUp : kStepsUp;
  auto text = [&](Position p) -> std::string_view {
    return p == lines.end() ? std::string_view() : std::string_view(*p);
  };
  int j = 1;
  for (;;) {
    if (BeginsWith(text(pos), heading)) {
      j = key == kScanPgUp ? kStepsPgUp : kStepsUp - 1;
      ++pos;
    } else if (pos != lines.begin()) {
      --pos;
    }
    if (text(pos) == heading) ++pos;
    if (j == steps) return;
    ++j;
  }
}

}  // namespace

void ShowHelp() {
  const std::vector<std::string> names = HelpFileNames();
  HelpFile in(nullptr);
  HelpMarks marks = kGermanMarks;
  for (const std::string& name : names) {
    in.file = platform::OpenRegularFileStream(name);
    // Not in the working directory: the copy installed with the program.
    if (!in.file) {
      std::string installed = platform::InstalledDataFile(name);
      if (!installed.empty()) in.file = platform::OpenRegularFileStream(installed);
    }
    if (in.file) {
      marks = name == kEnglishHelpFile ? kEnglishMarks : kGermanMarks;
      break;
    }
  }
  if (!in.file) {
    ShowMissingNotice(names);
    return;
  }

  ui::OpenWindow(1, 2, 80, 25, ui::kMagentaOnCyan, ui::kDarkGreyOnBlue, ui::SingleFrame(), "");
  console::SetTextColor(1);

  HelpLines lines;
  lines.push_back(ReadLine(in));
  while (!BeginsWith(lines.back(), marks.closing) && lines.size() < kMaxLines) {
    lines.push_back(ReadLine(in));
  }
  // Every line before the closing line is shown; the closing line never is.
  const Position shownEnd =
      BeginsWith(lines.back(), marks.closing) ? std::prev(lines.end()) : lines.end();

  int page = kPageLines;
  Position pos = lines.begin();
  int count = 0;
  bool done = false;
  uint8_t key = kNoKey;
  while (!done) {
    ++count;
    if (pos != shownEnd) {
      console::WriteLine(*pos);
      ++pos;
    }
    if (count == page) {
      key = ReadPagingKey();
      if (key == kKeyEsc) done = true;
      page = key == kScanDown ? 1 : kPageLines;
      count = 0;
      if (key == kScanUp || key == kScanPgUp) console::ClearRegion();
    }
    if (key == kScanPgUp || key == kScanUp) {
      PageBack(lines, pos, key, marks.heading);
      key = kNoKey;
    }
  }

  lines.clear();
  ui::CloseWindow();
}

}  // namespace app
