// The recording's text forms: numbers as the drive gives them, the CSV and the JSON document.
#include <gtest/gtest.h>

#include <string>

#include "record/recording.h"

namespace {

using record::CanonicalNumber;

// Zeros after the point survive, so "1000.0000" keeps its four decimals. Only the integer part is
// normalised: "007" loses its leading zeros, ".5" gains one, and "5." drops the bare point. The
// sign of "-0" stays, while a plus sign or a trailing blank makes the text no number.
TEST(CanonicalNumber, KeepsTheDrivesDigitsAndRefusesWhatIsNoNumber) {
  struct Case {
    const char* text;
    const char* want;  // nullptr: no number
  } cases[] = {
      {"0.0000", "0.0000"}, {"1000.0000", "1000.0000"}, {"-12.50", "-12.50"}, {"5", "5"},
      {"007", "7"},         {"000", "0"},               {".5", "0.5"},       {"-.25", "-0.25"},
      {"5.", "5"},          {"-0", "-0"},               {"", nullptr},       {"-", nullptr},
      {".", nullptr},       {"-.", nullptr},            {"3/4", nullptr},    {"1.2.3", nullptr},
      {"--1", nullptr},     {"1-", nullptr},            {"1 ", nullptr},     {"+1", nullptr},
  };
  for (const Case& c : cases) {
    auto got = CanonicalNumber(c.text);
    if (c.want) {
      // ASSERT rather than EXPECT: it leaves the test before the next line would dereference an
      // empty optional.
      ASSERT_TRUE(got.has_value()) << "\"" << c.text << "\"";
      EXPECT_EQ(*got, c.want) << "\"" << c.text << "\"";
    } else {
      // The message is built only when the check fails, and then got holds a value, so *got is
      // valid here.
      EXPECT_FALSE(got.has_value()) << "\"" << c.text << "\" gave " << *got;
    }
  }
}

// The argument is whole milliseconds, so three decimals are exact: 1234 splits into 1 and 234, and
// 7 is padded to 007.
TEST(Seconds, ThreeDecimalsWithoutRounding) {
  EXPECT_EQ(record::Seconds(0), "0.000");
  EXPECT_EQ(record::Seconds(7), "0.007");
  EXPECT_EQ(record::Seconds(1234), "1.234");
  EXPECT_EQ(record::Seconds(3600001), "3600.001");
}

// Shared by the CSV and JSON tests, whose expected texts depend on these exact cells.
record::Recording TwoColumns() {
  record::Recording r;
  r.columns = {{"P51", "Positions-Istwert", "", record::Plot::kLine, {}},
               {"P336", "In-Position", "", record::Plot::kSteps, {}}};
  // Each round is its time in milliseconds, then one cell per column in column order. An empty
  // cell is a gap: one for P51 at 125, one for P336 at 250.
  r.rounds = {{0, {"0.0000", "1"}}, {125, {"", "0"}}, {250, {"-12.5000", ""}}, {1375, {"300.0000", "1"}}};
  return r;
}

TEST(Csv, HeaderAndOneRowPerRoundWithGapsEmpty) {
  EXPECT_EQ(record::FormatCsv(TwoColumns()),
            "t_s,P51,P336\n"
            "0.000,0.0000,1\n"
            "0.125,,0\n"
            "0.250,-12.5000,\n"
            "1.375,300.0000,1\n");
}

TEST(Json, SamplesAndSummary) {
  record::RunFacts facts;
  facts.device = "drive 1 (COM1 /dev/ttyUSB0, 9600 baud)";
  facts.start = "move";
  facts.ended = "in-position";
  // The rate uses this time, not the last round's 1375 ms: 4 rounds in 2 s give 2.000, and 2.000
  // of the limit 2.5 gives 0.800.
  facts.elapsedMs = 2000;
  facts.lineLimit = 2.5;
  facts.gaps = {1, 1};
  // Cells appear as unquoted numbers with their digits kept, gaps as null, and minimum and maximum
  // skip the gaps.
  EXPECT_EQ(record::FormatJson(TwoColumns(), facts),
            "{\"device\": \"drive 1 (COM1 /dev/ttyUSB0, 9600 baud)\", \"parameters\": [\"P51\", \"P336\"], "
            "\"start\": \"move\", \"ended\": \"in-position\", \"samples\": ["
            "{\"t_s\": 0.000, \"P51\": 0.0000, \"P336\": 1}, "
            "{\"t_s\": 0.125, \"P51\": null, \"P336\": 0}, "
            "{\"t_s\": 0.250, \"P51\": -12.5000, \"P336\": null}, "
            "{\"t_s\": 1.375, \"P51\": 300.0000, \"P336\": 1}], "
            "\"summary\": {\"samples\": 4, \"seconds\": 2.000, \"rounds_per_second\": 2.000, "
            "\"line_limit_rounds_per_second\": 2.500, \"of_line_limit\": 0.800, "
            "\"gaps\": {\"P51\": 1, \"P336\": 1}, "
            "\"min\": {\"P51\": -12.5000, \"P336\": 0}, \"max\": {\"P51\": 300.0000, \"P336\": 1}}}\n");
}

TEST(Json, AnEmptyRecordingHasNoMinimumAndNoRate) {
  record::Recording r = TwoColumns();
  // The columns stay, so "min" still names both, each with null.
  r.rounds.clear();
  r.columns[0].name = "P\"51";  // escaped, not a broken document
  // Start, elapsed time and line limit stay unset, which yields the null start, the zero rate and
  // the null limit expected below.
  record::RunFacts facts;
  facts.ended = "lost";
  const std::string json = record::FormatJson(r, facts);
  EXPECT_NE(json.find("\"parameters\": [\"P\\\"51\", \"P336\"], \"start\": null, \"ended\": \"lost\", \"samples\": []"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("\"rounds_per_second\": 0.000, \"line_limit_rounds_per_second\": null, \"of_line_limit\": null"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("\"min\": {\"P\\\"51\": null, \"P336\": null}"), std::string::npos) << json;
}

// At 9600 baud, 25 characters of 11 bits take 275 bits, about 34.9 rounds per second.
TEST(LineLimit, ElevenBitsPerCharacter) {
  // "#P51?" CR out and back (12), the answer LF "P51=0.0000" LF CR (13): 25 characters.
  EXPECT_NEAR(record::LineLimit(25, 9600), 9600.0 / 275.0, 1e-9);
  EXPECT_NEAR(record::LineLimit(25, 38400), 4 * 9600.0 / 275.0, 1e-9);
  // No characters would mean dividing by zero; the result is 0 instead, as for zero elapsed time
  // below.
  EXPECT_EQ(record::LineLimit(0, 9600), 0);
  EXPECT_NEAR(record::RoundsPerSecond(50, 2000), 25.0, 1e-9);
  EXPECT_EQ(record::RoundsPerSecond(50, 0), 0);
}

}  // namespace
