// The parameter file reader: the input is the file (after a few key bytes), read as
// LoadParameterFile reads it, then shown and worked on in the off-line editor. Every entry
// takes the text after the first "=" of its line, cut to 15 characters; entries without such a
// line keep their values; a file written back reads back to the same values.
//
// Byte 0: n (0..15), then n bytes that pick editor keys (Space, Enter, PgDn, PgUp, digits, "-",
// ".", Backspace); after them Esc is pressed until the editor has closed.
#include <string>
#include <vector>

#include "params/catalogue.h"
#include "params/editor.h"
#include "params/param_file_format.h"
#include "support/fuzz_support.h"
#include "ui/window_stack.h"

namespace {

constexpr size_t kFileLines = 64;

// The file's lines by the reading rules: a line ends at CR LF, LF or CR; a text keeps at most
// 255 characters.
std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  std::string line;
  size_t i = 0;
  while (i < text.size() && lines.size() < kFileLines) {
    char c = text[i++];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i < text.size() && text[i] == '\n') ++i;
      lines.push_back(line);
      line.clear();
    } else if (line.size() < 255) {
      line.push_back(c);
    }
  }
  if (i >= text.size() && !line.empty() && lines.size() < kFileLines) lines.push_back(line);
  return lines;
}

std::vector<std::string> Values() {
  std::vector<std::string> v;
  for (int index = 1; index <= params::kCatalogueSize; ++index) v.push_back(params::ParameterCatalogue[index].Value);
  return v;
}

void Press(platform::VirtualBackend& vb, uint8_t pick) {
  static const uint8_t plain[] = {' ', '\r', '0', '1', '7', '-', '.', 0x08, 'x', '9', 'y', 'n'};
  if (pick < 2) {
    vb.ExtendedKey(pick == 0 ? 0x51 : 0x49);  // PgDn, PgUp
  } else {
    vb.Key(plain[pick % sizeof plain]);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::EnterScratchDir();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  fuzz::Session session("\x1b", 400);
  size_t keys = in.Byte() % 16;
  std::string_view picks = in.Bytes(keys);
  std::string_view file = in.Rest();
  fuzz::WriteFile("VEXA.PAR", file);

  params::BuildCatalogue();  // off-line: every value its default
  const std::vector<std::string> defaults = Values();

  std::vector<std::string> lines;
  FUZZ_CHECK(params::ReadFileLines("VEXA.PAR", kFileLines, lines), "a readable file is refused");
  FUZZ_CHECK(lines == Lines(file), "the lines are not the file's lines");
  params::ApplyParameterLines(lines);

  const std::vector<int>& order = params::FileOrder();
  FUZZ_CHECK(order.size() == kFileLines, "the file does not have 64 entries");
  std::vector<std::string> expected = defaults;
  for (size_t k = 0; k < order.size() && k < lines.size(); ++k) {
    size_t eq = lines[k].find('=');
    if (eq != std::string::npos) expected[order[k] - 1] = lines[k].substr(eq + 1, params::kValueSize);
  }
  const std::vector<std::string> loaded = Values();
  FUZZ_CHECK(loaded == expected, "the values are not the lines' texts after the first \"=\"");

  // Written back and read again: the same values.
  fuzz::WriteFile("COPY.PAR", params::FormatParameterFile());
  params::BuildCatalogue();
  std::vector<std::string> again;
  FUZZ_CHECK(params::ReadFileLines("COPY.PAR", kFileLines, again), "the written file is refused");
  params::ApplyParameterLines(again);
  FUZZ_CHECK(Values() == loaded, "the file written back reads to other values");

  // The loaded values in the off-line editor.
  for (char pick : picks) Press(session.vb, static_cast<uint8_t>(pick));
  const std::string before = fuzz::Session::Screen();
  params::EditParameters(false);
  FUZZ_CHECK(ui::TopLevel() == 0, "a window of the editor stayed open");
  FUZZ_CHECK(fuzz::Session::Screen() == before, "the picture is not restored after the editor");
  return 0;
}
