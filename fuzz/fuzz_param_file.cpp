// The parameter file reader: the input is the file (after a few key bytes), read as
// LoadParameterFile reads it, then shown and worked on in the off-line editor. A line is matched
// to its entry by the name before "=": a file with a line that names no file-borne entry, has no
// "=", or names one twice changes nothing; otherwise every entry it names takes the text after
// the first "=", cut to 15 characters, and the others keep their values; a file written back
// reads back to the same values.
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

constexpr size_t kFileLines = params::kParameterFileMaxLines;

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

std::vector<std::string> Values(const params::CatalogueState& cat) {
  std::vector<std::string> v;
  for (int index = 1; index <= params::kCatalogueSize; ++index) v.push_back(cat.ParameterCatalogue[index].Value);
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

  params::CatalogueState cat;  // a fresh catalogue for each input
  params::BuildCatalogue(session.link, cat);  // off-line: every value its default
  const std::vector<std::string> defaults = Values(cat);

  std::vector<std::string> lines;
  FUZZ_CHECK(params::ReadFileLines("VEXA.PAR", kFileLines, lines), "a readable file is refused");
  FUZZ_CHECK(lines == Lines(file), "the lines are not the file's lines");
  const params::ParsedParameterFile parsed = params::ParseParameterLines(cat, lines);
  if (parsed.Readable()) params::ApplyParameterFile(cat, parsed);

  const std::vector<int>& order = params::FileOrder();
  FUZZ_CHECK(order.size() == 64, "the file does not have 64 entries");
  // The expectation by the rules, worked out apart from the reader.
  std::vector<std::string> expected = defaults;
  bool readable = lines.size() < kFileLines;
  std::vector<bool> seen(params::kCatalogueSize + 1, false);
  for (const std::string& line : lines) {
    if (line.empty()) continue;
    const size_t eq = line.find('=');
    int index = 0;
    if (eq != std::string::npos)
      for (int i : order) {
        std::string name = line.substr(0, eq);
        if (!name.empty() && name[0] == 'p') name[0] = 'P';
        if (cat.ParameterCatalogue[i].Number == name) index = i;
      }
    if (index == 0 || seen[index]) {
      readable = false;
      break;
    }
    seen[index] = true;
    expected[index - 1] = line.substr(eq + 1, params::kValueSize);
  }
  FUZZ_CHECK(parsed.Readable() == readable, "the file is taken or refused against the rules");
  if (!readable) expected = defaults;
  const std::vector<std::string> loaded = Values(cat);
  FUZZ_CHECK(loaded == expected, "the values are not the named lines' texts after the first \"=\"");

  // Written back and read again: the same values.
  fuzz::WriteFile("COPY.PAR", params::FormatParameterFile(cat));
  params::BuildCatalogue(session.link, cat);
  std::vector<std::string> again;
  FUZZ_CHECK(params::ReadFileLines("COPY.PAR", kFileLines, again), "the written file is refused");
  const params::ParsedParameterFile copy = params::ParseParameterLines(cat, again);
  FUZZ_CHECK(copy.Readable() && copy.missing.empty(), "the written file is not a whole file");
  params::ApplyParameterFile(cat, copy);
  FUZZ_CHECK(Values(cat) == loaded, "the file written back reads to other values");

  // The loaded values in the off-line editor.
  for (char pick : picks) Press(session.vb, static_cast<uint8_t>(pick));
  const std::string before = fuzz::Session::Screen();
  ui::MenuState menu;
  params::EditParameters(session.link, cat, menu, false);
  FUZZ_CHECK(ui::TopLevel() == 0, "a window of the editor stayed open");
  FUZZ_CHECK(fuzz::Session::Screen() == before, "the picture is not restored after the editor");
  return 0;
}
