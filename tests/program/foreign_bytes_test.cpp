// Control codes in the program buffer (they come only with a loaded file; the editor's keys type
// none): the editor shows each as its CP437 glyph in its own cell, without beeping or moving
// the cursor, and sends none of them: a line sent, the upload and the host run take each as a
// blank.
#include <algorithm>

#include "program_fixture.h"

namespace program_test {
namespace {

using Lines = std::vector<std::string>;

// Whether bytes hold a control code (CR, which ends every command, aside).
bool HasControl(const std::string& bytes) {
  return std::any_of(bytes.begin(), bytes.end(), [](char c) {
    auto b = static_cast<uint8_t>(c);
    return (b < 0x20 && b != '\r') || b == 0x7F;
  });
}

class ForeignBytes : public ProgramTest {
 protected:
  ForeignBytes() { GoOnline(); }
  void RunEditor() {
    h.vb.KeyDelay(3000);
    Leave();
    program::EditProgram(h.link, cat, ps, menu, help);
  }
};

TEST_F(ForeignBytes, ShownAsGlyphsInTheirOwnCells) {
  const std::string bell(std::string("#e\x07\x08\x00\x1b[2J\x7f", 10));
  program::ClearProgram(ps);
  SetLine(1, "#p41=1");
  SetLine(2, bell);
  SetLine(3, "#s");
  Ext(kDown);  // the current line is redrawn around the cursor as well
  Snap();
  Ext(kIns);  // and rewritten from the cursor on
  Snap();
  RunEditor();
  ASSERT_EQ(shots.size(), 2u);
  for (const Snapshot& s : shots) {
    EXPECT_EQ(s.Window(1), " 1:" + Padded("#p41=1"));
    EXPECT_EQ(s.Window(3), " 3:" + Padded("#s"));
  }
  EXPECT_EQ(shots[0].Window(2), " 2:" + Padded(bell));
  // Ins on column 1: a blank before the line, which the cursor marks as "_".
  EXPECT_EQ(shots[1].Window(2), " 2:_" + Padded(bell).substr(0, 23));
}

struct SendCase {
  const char* name;
  Lines program;
  uint8_t key;  // F1 on line 1, F4, or F3 (host run)
  Lines sent;
};

void PrintTo(const SendCase& c, std::ostream* os) { *os << c.name; }

class ForeignBytesSent : public ForeignBytes, public ::testing::WithParamInterface<SendCase> {};

TEST_P(ForeignBytesSent, NoControlCodeReachesTheDrive) {
  const SendCase& c = GetParam();
  SetProgram(c.program);
  Ext(c.key);
  RunEditor();
  EXPECT_FALSE(HasControl(h.line.Received())) << "a control code went out";
  EXPECT_EQ(Sent(), c.sent);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ForeignBytesSent,
    ::testing::Values(
        // NUL padding, as some editors leave it, ends the text like two blanks.
        SendCase{"LineSentWithNulPadding", {std::string("#p41=1\0\0junk", 12)}, kF1, {"#p41=1"}},
        SendCase{"LineSentWithAnEscape", {"#p41=3\x1b"}, kF1, {"#p41=3"}},
        SendCase{"Upload", {std::string("#p41=1\0\0", 8), "#e\x07", std::string("#s\0", 3)},
                 kF4, {"#p0=2", "#p41=1", "#e", "#s", "#p0=0"}},
        SendCase{"HostRun", {std::string("#p41=2\0\0", 8), "#p42=3\x08"}, kF3, {"#p41=2", "#p42=3"}}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace program_test
