// BuildCatalogue against the simulated drive: what is read, how a failure ends the reading, and
// the P12 and P134 rules.
#include <string>
#include <vector>

#include "params/catalogue.h"
#include "params_fixture.h"

namespace params_test {
namespace {


// Position of an index's query among the line's commands: the address command comes first,
// then one query per index from 2 on (9 is unused, P0 is never read).
size_t QueryPosition(int index) {
  // Starts at 1 because position 0 is the address command. For index 11 the loop counts 2 to 10
  // without 9, eight queries, and gives 9. The result serves both as an index into Commands() and
  // as faultSkip, the number of commands that pass before the fault.
  size_t position = 1;
  for (int i = 2; i < index; ++i)
    if (i != 9) ++position;
  return position;
}

class BuildCatalogueTest : public ParamsTest {};

TEST_F(BuildCatalogueTest, ReadsEveryEntryButP0InIndexOrder) {
  GoOnline();
  ASSERT_TRUE(Drive().SetValue("P41", "2000"));
  Drive().SetInputs(5);
  params::BuildCatalogue(h.link, cat);

  std::vector<std::string> expected = {"#1"};
  for (int index = 2; index <= params::kCatalogueSize; ++index)
    if (index != params::kNoParameter) expected.push_back("#" + cat.ParameterCatalogue[index].Number + "?");
  EXPECT_EQ(Commands(), expected);
  // The address command and 69 queries. The fixed number catches a change of the catalogue's size,
  // which the loop above would follow unnoticed.
  EXPECT_EQ(expected.size(), 70u);
  EXPECT_EQ(cat.ParameterCatalogue[kP41].Value, Drive().Value("P41"));
  EXPECT_EQ(cat.ParameterCatalogue[kP1300].Value, "5");
  EXPECT_EQ(cat.ParameterCatalogue[params::kP0].Value, "0");
  EXPECT_EQ(cat.ParameterCatalogue[kP134].Value, "0");  // the drive answers OFF
  EXPECT_EQ(ui::TopLevel(), 0);
}

TEST_F(BuildCatalogueTest, NoDriveOnTheLineTriesOnlyTheAddressCommand) {
  GoOnline();
  Drive().SetValue("P41", "2000");
  Drive().faults.silent = true;
  // Set up before the call because the message comes up inside BuildCatalogue; StepsLeft() at 0 in
  // the end shows that it did.
  Step([this] {
    EXPECT_TRUE(ScreenHas("Antrieb meldet"));
    vb.Keys("\r");
  });
  params::BuildCatalogue(h.link, cat);
  // A lone # means that the first character got no echo and the rest of the address command was
  // held back. P41 is 2000 on the drive, so its default below shows that nothing was read.
  EXPECT_EQ(vb.Sent(0), "#");
  for (int index = 1; index <= params::kCatalogueSize; ++index)
    EXPECT_EQ(cat.ParameterCatalogue[index].Value, params::DefaultValue(index)) << index;
  EXPECT_EQ(StepsLeft(), 0u);
}

TEST_F(BuildCatalogueTest, AFailedReadEndsTheReading) {
  GoOnline();
  Drive().SetValue("P41", "2000");
  // Differs from the default 100.0, so the check at the end can tell an unread entry from a read
  // one.
  Drive().SetValue("P108", "50");
  // P91 (index 11) gets no echo.
  Drive().faults.faultSkip = static_cast<int>(QueryPosition(kP91));
  Drive().faults.faultTimes = 1;
  Drive().faults.faultIndex = 0;
  Drive().faults.noEcho = true;
  Step([this] {
    EXPECT_TRUE(ScreenHas("Fehler Lesen"));
    vb.Keys(" ");
  });
  params::BuildCatalogue(h.link, cat);
  EXPECT_EQ(cat.ParameterCatalogue[kP41].Value, Drive().Value("P41"));
  EXPECT_NE(cat.ParameterCatalogue[kP41].Value, "1000.0000");
  EXPECT_EQ(cat.ParameterCatalogue[kP91].Value, "1000.0000");
  EXPECT_EQ(cat.ParameterCatalogue[params::kP108].Value, "100.0");  // after the failure: default
  const std::string& sent = vb.Sent(0);
  // Seven characters: the complete P76 query with its CR, then the # of P91's query, which stopped
  // there for want of an echo.
  EXPECT_EQ(sent.substr(sent.size() - 7), "#P76?\r#");  // nothing after the failed query
  EXPECT_EQ(ui::TopLevel(), 0);
}

struct P12Case {
  const char* name;
  unsigned warningBits;   // the drive's warning word
  const char* answer;     // or a raw answer in place of the drive's ("" = the drive's own)
  const char* stored;
  bool cleared;           // "#P12=0" sent
};

// The row as ctest lists it.
void PrintTo(const P12Case& c, std::ostream* os) {
  *os << c.name;
}

class P12Rule : public BuildCatalogueTest, public ::testing::WithParamInterface<P12Case> {};

TEST_P(P12Rule, WriteErrorAloneIsClearedOthersStayAsRead) {
  const P12Case& c = GetParam();
  GoOnline();
  Drive().SetWarningBits(c.warningBits);
  if (*c.answer) {
    Drive().faults.faultSkip = static_cast<int>(QueryPosition(kP12));
    Drive().faults.faultTimes = 1;
    Drive().faults.closingReply = c.answer;
  }
  params::BuildCatalogue(h.link, cat);
  EXPECT_EQ(cat.ParameterCatalogue[kP12].Value, c.stored);
  const auto cmds = Commands();
  const bool sent = std::find(cmds.begin(), cmds.end(), "#P12=0") != cmds.end();
  EXPECT_EQ(sent, c.cleared);
  if (c.cleared) {
    EXPECT_EQ(cmds[QueryPosition(kP12) + 1], "#P12=0");
    EXPECT_EQ(Drive().Value("P12"), "0");
  }
  EXPECT_EQ(cmds.back(), "#P1300?");
}

// Seventeen is 16 plus another warning bit, so it stays. 016 equals 16 as a number and still is
// not cleared: the rule goes by the text as read.
INSTANTIATE_TEST_SUITE_P(
    Cases, P12Rule,
    ::testing::Values(P12Case{"Sixteen", 16, "", "0", true},
                      P12Case{"Seventeen", 17, "", "17", false},
                      P12Case{"LeadingZero", 0, "\nP12=016\n\r", "016", false},
                      P12Case{"None", 0, "", "0", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BuildCatalogueTest, AFailedP12ResetEndsTheReadingWithP12AtZero) {
  GoOnline();
  Drive().SetWarningBits(16);
  Drive().SetValue("P41", "2000");
  // One further than the P12 query, so the query itself still answers 16 and the reset is what
  // gets refused.
  Drive().faults.faultSkip = static_cast<int>(QueryPosition(kP12)) + 1;  // the "#P12=0"
  Drive().faults.faultTimes = 1;
  Drive().faults.replyError = "E12";
  Step([this] {
    EXPECT_TRUE(ScreenHas("*E12"));
    vb.Keys(" ");
  });
  params::BuildCatalogue(h.link, cat);
  // P12 holds 0 although the drive refused the reset, so the stored value does not prove that the
  // drive's warning is gone. P41 comes later in the catalogue and keeps its default.
  EXPECT_EQ(cat.ParameterCatalogue[kP12].Value, "0");
  EXPECT_EQ(cat.ParameterCatalogue[kP41].Value, "1000.0000");
  EXPECT_EQ(Commands().back(), "#P12=0");
}

struct AnswerCase {
  const char* name;
  int index;
  const char* answer;  // the drive's raw answer line
  const char* stored;
};

// The row as ctest lists it.
void PrintTo(const AnswerCase& c, std::ostream* os) {
  *os << c.name;
}

class AnswerRule : public BuildCatalogueTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(AnswerRule, StoredAsTheRulesSay) {
  const AnswerCase& c = GetParam();
  GoOnline();
  Drive().faults.faultSkip = static_cast<int>(QueryPosition(c.index));
  Drive().faults.faultTimes = 1;
  Drive().faults.closingReply = c.answer;
  params::BuildCatalogue(h.link, cat);
  EXPECT_EQ(cat.ParameterCatalogue[c.index].Value, c.stored);
  EXPECT_EQ(Commands().back(), "#P1300?");
}

// For P134, ON and OFF become 1 and 0, while a numeric answer keeps its number. The long value has
// 16 characters and loses the last one, leaving 15. Text after the number, as in 12.5mm, is
// dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnswerRule,
    ::testing::Values(AnswerCase{"P134On", kP134, "\nON\n\r", "1"},
                      AnswerCase{"P134Off", kP134, "\nOFF\n\r", "0"},
                      AnswerCase{"P134Other", kP134, "\nP134=7\n\r", "7"},
                      AnswerCase{"SixteenCharacters", kP41, "\nP41=1234567890.12345\n\r",
                                 "1234567890.1234"},
                      AnswerCase{"NumberPartOnly", kP41, "\nP41=12.5mm\n\r", "12.5"}),
    [](const auto& info) { return std::string(info.param.name); });

// The P134On row injects its answer; here the simulated drive forms it from its own state.
TEST_F(BuildCatalogueTest, P134OnFromTheDrive) {
  GoOnline();
  ASSERT_TRUE(Drive().SetValue("P134", "1"));  // motor on: the drive answers "ON"
  params::BuildCatalogue(h.link, cat);
  EXPECT_EQ(cat.ParameterCatalogue[kP134].Value, "1");
}

}  // namespace
}  // namespace params_test
