// The byte check of program files for the command mode: the first byte that is neither printable
// CP437 nor a line end, by file line and column, within what the reader takes (99 lines).
#include "program/program_text.h"

#include <gtest/gtest.h>

#include <string>

#include "support/harness.h"

namespace {

struct TextRow {
  const char* name;
  std::string bytes;
  int line, column;  // 0: none found
  uint8_t byte;
};

void PrintTo(const TextRow& c, std::ostream* os) { *os << c.name; }

std::string Lines(int n, const std::string& line) {
  std::string out;
  for (int i = 0; i < n; ++i) out += line + "\r\n";
  return out;
}

const TextRow kRows[] = {
    {"PlainProgram", "#p41=100\r\n#e\r\n#s\r\n", 0, 0, 0},
    // Umlauts and box drawing are CP437 characters; LF alone ends a line too.
    {"Cp437Letters", "#\x84\x94\x81\xe1 \xc4\xcd\n#s\n", 0, 0, 0},
    {"Empty", "", 0, 0, 0},
    {"NulInAValue", std::string("#p1031=0\0\0\r\n#s\r\n", 15), 1, 9, 0x00},
    // UTF-16: every second byte is 00h.
    {"Utf16", std::string("#\0s\0\r\0\n\0", 8), 1, 2, 0x00},
    {"EscSequence", "#p41=1\r\n#e\x1b[2J\r\n", 2, 3, 0x1B},
    {"Tab", "#p41=1\r\n\t#e\r\n", 2, 1, 0x09},
    {"Delete", "#p41=1\x7f\r\n", 1, 7, 0x7F},
    {"EndOfFileMark", "#s\r\n\x1a", 2, 1, 0x1A},
    // The rest of a line longer than 24 columns is read (and skipped) by the reader: looked at.
    {"ControlInTheSkippedRest", "#" + std::string(30, 'x') + "\x07\r\n", 1, 32, 0x07},
    // After line 99 nothing is read or sent.
    {"AfterLine99", Lines(99, "#s") + std::string("\0\x1b", 2), 0, 0, 0},
    {"OnLine99", Lines(98, "#s") + "#\x01" "\r\n", 99, 2, 0x01},
};

class ProgramText : public ::testing::TestWithParam<TextRow> {
 protected:
  testing_support::ScratchDir dir;
};

TEST_P(ProgramText, FindsTheFirstForeignByte) {
  const TextRow& row = GetParam();
  dir.Write("P.TXT", row.bytes);
  const program::ForeignByte found = program::FindForeignByte("P.TXT");
  EXPECT_EQ(found.line, row.line);
  EXPECT_EQ(found.column, row.column);
  EXPECT_EQ(found.byte, row.byte);
}

INSTANTIATE_TEST_SUITE_P(Rows, ProgramText, ::testing::ValuesIn(kRows),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(ProgramTextBytes, PrintableCp437AndNothingElse) {
  for (int b = 0; b < 256; ++b) {
    const bool printable = (b >= 0x20 && b != 0x7F);
    EXPECT_EQ(program::IsProgramTextByte(static_cast<uint8_t>(b)), printable) << b;
  }
  EXPECT_EQ(program::DescribeForeignByte({3, 7, 0x1B}), "line 3, column 7: byte 1Bh");
}

}  // namespace
