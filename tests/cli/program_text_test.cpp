// program upload of files that are not text: refused before the link is opened (exit 2, the
// line and byte named), so nothing reaches the drive; CP437 letters go through.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_fixture.h"

namespace clitest {
namespace {

struct UploadRow {
  const char* name;
  std::string bytes;
  int exit;
  std::string err;  // a part of stderr ("" for none at all)
};

void PrintTo(const UploadRow& c, std::ostream* os) { *os << c.name; }

const UploadRow kRows[] = {
    {"NulBytes", std::string("#p1031=0\0\0\r\n#s\r\n", 15), 2,
     "vexa: f.prg: not a program text (line 1, column 9: byte 00h is no printable CP437 character); nothing sent\n"},
    {"Utf16", std::string("#\0s\0\r\0\n\0", 8), 2, "(line 1, column 2: byte 00h"},
    {"Esc", "#p41=100\r\n#e\x1b[2J\r\n", 2, "(line 2, column 3: byte 1Bh"},
    {"Cp437Letters", "#p41=100 \x84\x94\r\n#s\r\n", 0, "2 program lines stored"},
};

class ProgramText : public CliTest, public ::testing::WithParamInterface<UploadRow> {};

TEST_P(ProgramText, ForeignBytesAreRefusedBeforeAnythingIsSent) {
  const UploadRow& row = GetParam();
  dir_.Write("f.prg", row.bytes);
  Result r = Vexa({"program", "upload", "f.prg"});
  EXPECT_EQ(r.exit, row.exit) << r.err;
  if (row.err.empty()) {
    EXPECT_EQ(r.err, "");
  } else {
    EXPECT_NE(r.err.find(row.err), std::string::npos) << r.err;
  }
  if (row.exit == 2) {
    EXPECT_EQ(Commands(), std::vector<std::string>{}) << "bytes reached the drive";
  } else {
    EXPECT_FALSE(Commands().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Cli, ProgramText, ::testing::ValuesIn(kRows),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace clitest
