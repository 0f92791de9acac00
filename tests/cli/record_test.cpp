// `vexa record` against the simulated drive on a pseudo-terminal: the rows it writes, how a
// recording ends (in position, duration, Ctrl+C, a lost drive, a refused start), gaps, and the
// chart checked point by point against the CSV.
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "cli_fixture.h"

namespace {

using clitest::Child;
using clitest::CliTest;
using clitest::Result;

using Rows = std::vector<std::vector<std::string>>;

Rows CsvRows(const std::string& text) {
  Rows rows;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    size_t from = 0;
    for (;;) {
      size_t comma = line.find(',', from);
      fields.push_back(line.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
      if (comma == std::string::npos) break;
      from = comma + 1;
    }
    rows.push_back(fields);
  }
  return rows;
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class RecordTest : public CliTest {
 protected:
  // A short, fast move of 2000 units: triangle profile, 1 s, top speed 4000 units/s.
  void PrepareMove() {
    WithDrive([](sim::Drive& d) {
      ASSERT_TRUE(d.SetValue("P47", "2000"));
      ASSERT_TRUE(d.SetValue("P91", "4000"));
      ASSERT_TRUE(d.SetValue("P138", "8000"));
    });
  }
  size_t QueriesHeard() {
    std::vector<std::string> c = Commands();
    return static_cast<size_t>(std::count_if(c.begin(), c.end(), [](const std::string& s) { return s.back() == '?'; }));
  }
};

TEST_F(RecordTest, AMoveRisesSmoothlyToItsTargetAndEndsInPosition) {
  PrepareMove();
  Result r = Vexa({"record", "P51", "P336", "--start", "move", "--until-in-position", "--csv", "move.csv", "--svg",
                   "move.svg"});
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("vexa: recorded "), std::string::npos) << r.err;
  Rows rows = CsvRows(dir_.Read("move.csv"));
  ASSERT_GE(rows.size(), 10u) << "a 1 s move at 38400 baud gives dozens of rounds";
  EXPECT_EQ(rows[0], (std::vector<std::string>{"t_s", "P51", "P336"}));
  // Before the start: standing at 0, in position; the start follows that first round.
  EXPECT_EQ(rows[1], (std::vector<std::string>{"0.000", "0.0000", "1"}));
  std::vector<std::string> c = Commands();
  ASSERT_GE(c.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(c.begin(), c.begin() + 4), (std::vector<std::string>{"#1", "#P51?", "#P336?", "#e"}));
  EXPECT_EQ(std::count(c.begin(), c.end(), "#e"), 1);
  // Smooth: never backwards, never faster than the top speed between two rounds, and many
  // rounds on the way (a drive that jumped to the target would give one or two).
  double t = -1, x = 0;
  bool outOfPosition = false;
  for (size_t k = 1; k < rows.size(); ++k) {
    ASSERT_EQ(rows[k].size(), 3u) << k;
    const double tk = std::stod(rows[k][0]), xk = std::stod(rows[k][1]);
    EXPECT_GT(tk, t) << "row " << k;
    EXPECT_GE(xk, x) << "row " << k;
    // The times are the tool's, taken when an answer is in, to the millisecond: 10 ms of slack.
    if (k > 1) EXPECT_LE(xk - x, 4000 * (tk - t + 0.010)) << "a jump at row " << k;
    outOfPosition = outOfPosition || rows[k][2] == "0";
    if (k > 1 && k + 2 < rows.size()) EXPECT_NE(rows[k][2], "1") << "in position only at the end: row " << k;
    t = tk, x = xk;
  }
  EXPECT_TRUE(outOfPosition);
  EXPECT_GE(std::count_if(rows.begin() + 1, rows.end(), [](const std::vector<std::string>& row) {
              const double x = std::stod(row[1]);
              return x > 100 && x < 1900;
            }),
            10);
  // The round after the one that saw the flag: all of it at rest, on the target.
  EXPECT_EQ(rows.back()[1], "2000.0000");
  EXPECT_EQ(rows.back()[2], "1");
  EXPECT_EQ(rows[rows.size() - 2][2], "1");
  // The chart holds the same points.
  const std::string check = std::string("python3 ") + VEXA_SOURCE_DIR + "/tests/cli/check_chart.py " + dir_.Path() +
                            "/move.csv " + dir_.Path() + "/move.svg";
  EXPECT_EQ(std::system(check.c_str()), 0) << check;
}

TEST_F(RecordTest, JsonDocumentHasTheSamplesAndTheSummary) {
  WithDrive([](sim::Drive& d) { d.SetInputs(5); });
  Result r = Vexa({"--json", "record", "P1300", "P51", "--duration", "0.3", "--csv", "rec.csv"});
  ASSERT_EQ(r.exit, 0) << r.err;
  Rows rows = CsvRows(dir_.Read("rec.csv"));
  ASSERT_GE(rows.size(), 3u);
  const size_t samples = rows.size() - 1;
  // One document, the command mode's: the recording's members, then the link it used.
  EXPECT_EQ(Count(r.out, "\"ok\": "), 1u) << r.out;
  EXPECT_EQ(r.out.rfind("{\"ok\": true, \"parameters\": [\"P1300\", \"P51\"], \"start\": null, \"ended\": \"duration\"", 0), 0u)
      << r.out;
  EXPECT_NE(r.out.find("\"samples\": [{\"t_s\": 0.000, \"P1300\": 5, \"P51\": 0.0000}"), std::string::npos) << r.out;
  EXPECT_EQ(Count(r.out, "{\"t_s\": "), samples) << "the same rounds as the CSV";
  EXPECT_NE(r.out.find("\"summary\": {\"samples\": " + std::to_string(samples) + ", "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"gaps\": {\"P1300\": 0, \"P51\": 0}, \"min\": {\"P1300\": 5, \"P51\": 0.0000}, "
                       "\"max\": {\"P1300\": 5, \"P51\": 0.0000}}, \"device\": \"COM1 "),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("\"line_limit_rounds_per_second\": "), std::string::npos);
  // Rounds go on until the duration is over: the one before the last was answered before that.
  EXPECT_LT(std::stod(rows[rows.size() - 2][0]), 0.3);
}

TEST_F(RecordTest, IntervalSpacesTheRounds) {
  Result r = Vexa({"record", "P51", "--interval", "60", "--duration", "0.5"});
  ASSERT_EQ(r.exit, 0) << r.err;
  Rows rows = CsvRows(r.out);  // no output named: the CSV on stdout
  ASSERT_GE(rows.size(), 3u) << r.out;
  EXPECT_LE(rows.size(), 1u + 9u) << "at most one round per 60 ms in 0.5 s";
  for (size_t k = 2; k < rows.size(); ++k)
    EXPECT_GE(std::stod(rows[k][0]) - std::stod(rows[k - 1][0]), 0.050) << "row " << k;
}

TEST_F(RecordTest, CtrlCEndsTheRecordingAndKeepsIt) {
  Child child(Args({"record", "P51", "P336", "--csv", "rec.csv", "--svg", "rec.svg"}), dir_.Path());
  ASSERT_TRUE(WaitForCommand([](const std::vector<std::string>& c) { return c.size() >= 30; }));
  child.Signal(SIGINT);
  Result r = child.Finish();
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.err.find("interrupted\n"), std::string::npos) << "a clean end, not a failure: " << r.err;
  Rows rows = CsvRows(dir_.Read("rec.csv"));
  ASSERT_GE(rows.size(), 10u);
  for (size_t k = 1; k < rows.size(); ++k) {
    ASSERT_EQ(rows[k].size(), 3u) << k;
    EXPECT_EQ(rows[k][1], "0.0000") << "no half round at the end: row " << k;
    EXPECT_EQ(rows[k][2], "1") << k;
  }
  const std::string check = std::string("python3 ") + VEXA_SOURCE_DIR + "/tests/cli/check_chart.py " + dir_.Path() +
                            "/rec.csv " + dir_.Path() + "/rec.svg";
  EXPECT_EQ(std::system(check.c_str()), 0) << check;
}

TEST_F(RecordTest, CtrlCWithTheCsvOnStdoutKeepsEveryRow) {
  Child child(Args({"record", "P51"}), dir_.Path());
  ASSERT_TRUE(WaitForCommand([](const std::vector<std::string>& c) { return c.size() >= 20; }));
  child.Signal(SIGINT);
  Result r = child.Finish();
  EXPECT_EQ(r.exit, 0) << r.err;
  Rows rows = CsvRows(r.out);
  ASSERT_GE(rows.size(), 10u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"t_s", "P51"}));
  EXPECT_EQ(r.out.back(), '\n');
}

// A termination is no request to end the recording: it ends the command as it ends the others
// (143), with the record written all the same.
TEST_F(RecordTest, SigtermEndsTheCommandButTheRecordIsWritten) {
  Child child(Args({"record", "P51", "--csv", "rec.csv"}), dir_.Path());
  ASSERT_TRUE(WaitForCommand([](const std::vector<std::string>& c) { return c.size() >= 10; }));
  child.Signal(SIGTERM);
  Result r = child.Finish();
  EXPECT_EQ(r.exit, 143) << r.err;
  Rows rows = CsvRows(dir_.Read("rec.csv"));
  ASSERT_GE(rows.size(), 5u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"t_s", "P51"}));
}

// A garbled answer is a gap; the recording goes on, reports the gaps at the end and exits 1.
TEST_F(RecordTest, FailedQueriesAreGapsReportedAtTheEnd) {
  WithDrive([](sim::Drive& d) {
    d.faults.wrongEcho = 'x';
    d.faults.faultIndex = 2;
    d.faults.faultSkip = 3;  // the address command and two rounds pass
    d.faults.faultTimes = 2;
  });
  Result r = Vexa({"--json", "record", "P51", "--duration", "0.5", "--csv", "rec.csv"});
  EXPECT_EQ(r.exit, 1) << r.err;
  EXPECT_NE(r.err.find("vexa: gaps in the record: P51 2"), std::string::npos) << r.err;
  Rows rows = CsvRows(dir_.Read("rec.csv"));
  ASSERT_GE(rows.size(), 6u);
  EXPECT_EQ(rows[1][1], "0.0000");
  EXPECT_EQ(rows[2][1], "0.0000");
  EXPECT_EQ(rows[3], (std::vector<std::string>{rows[3][0], ""}));
  EXPECT_EQ(rows[4], (std::vector<std::string>{rows[4][0], ""}));
  EXPECT_EQ(rows[5][1], "0.0000") << "the rounds after the gaps have their values again";
  EXPECT_NE(r.out.find("\"gaps\": {\"P51\": 2}"), std::string::npos) << r.out;
  EXPECT_EQ(Count(r.out, "\"P51\": null"), 2u);
}

// A parameter the drive does not know: every one of its queries is a gap with the drive's error,
// and its error report does not spoil the queries after it.
TEST_F(RecordTest, AnUnknownParameterIsAGapThatLeavesTheOthersWhole) {
  Result r = Vexa({"record", "P9999", "P51", "--duration", "0.4"});
  EXPECT_EQ(r.exit, 1) << r.err;
  Rows rows = CsvRows(r.out);
  ASSERT_GE(rows.size(), 3u);
  for (size_t k = 1; k < rows.size(); ++k) EXPECT_EQ(rows[k], (std::vector<std::string>{rows[k][0], "", "0.0000"})) << k;
  EXPECT_NE(r.err.find("gaps in the record: P9999 " + std::to_string(rows.size() - 1) + " (the error \"*"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("P51 "), std::string::npos) << r.err;
}

TEST_F(RecordTest, ALostDriveEndsWithExit3AndKeepsTheRecord) {
  Child child(Args({"--json", "record", "P51", "P336", "--csv", "rec.csv"}), dir_.Path());
  ASSERT_TRUE(WaitForCommand([](const std::vector<std::string>& c) { return c.size() >= 11; }));
  WithDrive([](sim::Drive& d) { d.faults.silent = true; });
  Result r = child.Finish();
  EXPECT_EQ(r.exit, 3) << r.err;
  EXPECT_NE(r.err.find("stopped answering: the recording ends after "), std::string::npos) << r.err;
  Rows rows = CsvRows(dir_.Read("rec.csv"));
  ASSERT_GE(rows.size(), 6u);
  EXPECT_EQ(rows.back().size(), 3u);
  EXPECT_NE(rows.back()[1] + rows.back()[2], "") << "no round of nothing but silence is kept";
  EXPECT_NE(r.out.find("\"ended\": \"lost\""), std::string::npos) << r.out;
  EXPECT_EQ(Count(r.out, "{\"t_s\": "), rows.size() - 1);
}

TEST_F(RecordTest, ARefusedStartEndsTheRecording) {
  WithDrive([](sim::Drive& d) {
    d.faults.replyError = "E20";
    d.faults.faultSkip = 3;  // "#1", "#P51?", "#P336?"
    d.faults.faultTimes = 1;
  });
  Result r = Vexa({"record", "P51", "P336", "--start", "home", "--until-in-position"});
  EXPECT_EQ(r.exit, 1) << r.err;
  EXPECT_NE(r.err.find("the home start (\"#h\") was not acknowledged"), std::string::npos) << r.err;
  EXPECT_EQ(CsvRows(r.out).size(), 2u) << r.out;
  EXPECT_EQ(Commands().back(), "#h");
}

TEST_F(RecordTest, BadCommandLinesSendNothing) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"record"}, "record needs at least one parameter name"},
      {{"record", "P51", "X3"}, "'X3' is no parameter name"},
      {{"record", "P51", "p051"}, "record names P51 twice"},
      {{"record", "P51", "--until-in-position"}, "--until-in-position watches P336"},
      {{"record", "P51", "--start", "jog"}, "takes no jog"},
      {{"record", "P51", "--start", "up"}, "--start needs move, program or home"},
      {{"record", "P51", "--interval", "0"}, "--interval needs whole milliseconds"},
      {{"record", "P51", "--duration", "-1"}, "--duration needs seconds"},
      {{"record", "P51", "--duration", "0.0005"}, "--duration needs seconds"},
      {{"--json", "record", "P51", "--csv", "-"}, "--json and --csv - both write stdout"},
      {{"record", "P51", "--svg", "-"}, "--svg needs a file"},
      {{"record", "P51", "--csv", "a.csv", "--svg", "a.csv"}, "name the same file"},
      {{"record", "P51", "--svg", "no/such/dir/a.svg"}, "cannot write no/such/dir/a.svg"},
      {{"get", "P51", "--csv", "a.csv"}, "belong to 'record'"},
  };
  for (const Case& c : cases) {
    Result r = Vexa(c.args);
    std::string shown;
    for (const std::string& a : c.args) shown += a + " ";
    EXPECT_EQ(r.exit, 2) << shown << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << shown << r.err;
    // With --json the refusal is the one document on stdout; without it stdout stays empty.
    if (c.args.front() == "--json")
      EXPECT_NE(r.out.find("\"kind\": \"usage\""), std::string::npos) << shown << r.out;
    else
      EXPECT_EQ(r.out, "") << shown;
  }
  EXPECT_EQ(Commands(), std::vector<std::string>{});
}

// The chart's panel titles are the catalogue's names in the chosen language.
TEST_F(RecordTest, ChartTitlesFollowTheLanguage) {
  struct Case {
    std::vector<std::string> lang;
    const char* shown;
    const char* not_shown;
  } cases[] = {{{}, "Positions-Istwert", "Position value"}, {{"--lang", "en"}, "Position value", "Positions-Istwert"}};
  for (const Case& c : cases) {
    std::vector<std::string> args = c.lang;
    for (const char* a : {"record", "P51", "--duration", "0.2", "--svg", "r.svg"}) args.push_back(a);
    Result r = Vexa(args);
    ASSERT_EQ(r.exit, 0) << r.err;
    const std::string svg = dir_.Read("r.svg");
    EXPECT_NE(svg.find(c.shown), std::string::npos) << c.shown;
    EXPECT_EQ(svg.find(c.not_shown), std::string::npos) << c.not_shown;
  }
}

}  // namespace
