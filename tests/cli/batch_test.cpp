// The batch command against four simulated drives on three pseudo-terminals: two drives on one
// line (a bus), one on each of the others. What reached each drive, the report, the progress,
// the exit code; a station that fails beside those that pass; a bad stations file.
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <string>
#include <vector>

#include "cli/sha256.h"
#include "cli_fixture.h"
#include "params/catalogue.h"
#include "params/param_file_format.h"

namespace {

using clitest::Child;
using clitest::Result;

// Stations() and the expected report spell this rate out as 38400, so a change here alone would
// leave the commands and the simulated drives at different rates.
constexpr unsigned kBaud = 38400;

// The servers run in this process while the tool runs as a child, so a test can read and disturb
// the drives in the middle of a batch. Addresses 1 to 4 are unique across all three lines, which
// ties each report line to one drive.
class BatchTest : public testing::Test {
 protected:
  void SetUp() override {
    // Drives go onto a line before its server starts, and the device paths that Stations() needs
    // exist only once the servers run. A failed start ends the test before its body.
    bus_.AddDrive(1, kBaud);
    bus_.AddDrive(2, kBaud);
    second_.AddDrive(3, kBaud);
    third_.AddDrive(4, kBaud);
    std::string error;
    ASSERT_TRUE(busPty_.Start(bus_, "", error)) << error;
    ASSERT_TRUE(secondPty_.Start(second_, "", error)) << error;
    ASSERT_TRUE(thirdPty_.Start(third_, "", error)) << error;
    dir_.Write("axis.par", ParameterFile("1500"));
    dir_.Write("axis.prg", "#p1031=1\r\n#d=5\r\n#p1031=0\r\n");
  }
  // Runs even when SetUp stopped at a failed start, so Stop is then also called on servers that
  // were not started.
  void TearDown() override {
    busPty_.Stop();
    secondPty_.Stop();
    thirdPty_.Stop();
  }

  // A parameter file of the drive's defaults with P41 as given.
  static std::string ParameterFile(const std::string& p41) {
    // This line is not served to anyone; its drive only supplies a current value for each name in
    // FileOrder(). P41 alone is replaced, and its text goes in unchanged, so a test can choose a
    // value the drive will not keep exactly.
    sim::Line line;
    sim::Drive& d = line.AddDrive(1, kBaud);
    params::CatalogueState cat;  // the defaults' names and values
    params::FillCatalogueDefaults(cat);
    std::string text;
    for (int index : params::FileOrder()) {
      const std::string& name = cat.ParameterCatalogue[index].Number;
      text += name + "=" + (name == "P41" ? p41 : d.Value(name)) + "\r\n";
    }
    return text;
  }

  // The layout is mixed on purpose: a comment line, blanks, tabs and a trailing comment all have
  // to be accepted wherever this file is used. The two bus stations share one device path, which
  // is what makes them one line.
  std::string Stations() const {
    return "# two drives on one bus, one on each of two more lines\n"
           "bus-1 " + busPty_.DevicePath() + " 38400 1\n"
           "bus-2 " + busPty_.DevicePath() + " 38400 2\n"
           "solo-3\t" + secondPty_.DevicePath() + "\t38400\t3\n"
           "solo-4 " + thirdPty_.DevicePath() + " 38400 4   # the last one\n";
  }

  // Blocks until the command has ended. Tests that look at the lines during a run start a Child
  // themselves instead. File names in args are relative to the scratch directory.
  Result Vexa(const std::vector<std::string>& args) { return Child(args, dir_.Path()).Finish(); }

  // The list is copied inside the callback, so the caller works on a snapshot while the server may
  // go on receiving.
  std::vector<std::string> Heard(sim::PtyServer& pty) {
    std::vector<std::string> c;
    pty.WithLine([&](sim::Line& l) { c = l.Commands(); });
    return c;
  }
  // The address must belong to a drive on that line, as the result of FindDrive is used unchecked.
  std::string Value(sim::PtyServer& pty, int address, const std::string& name) {
    std::string v;
    pty.WithLine([&](sim::Line& l) { v = l.FindDrive(address)->Value(name); });
    return v;
  }
  std::vector<std::string> Program(sim::PtyServer& pty, int address) {
    std::vector<std::string> p;
    pty.WithLine([&](sim::Line& l) { p = l.FindDrive(address)->Program(); });
    return p;
  }
  // Only text closed by a newline becomes a line: "a\nb" gives just "a", leaves start at 2 of 3
  // and fails the check below. An empty text passes with no lines, so callers assert the count as
  // well.
  static std::vector<std::string> ReportLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0, eol;
    while ((eol = text.find('\n', start)) != std::string::npos) {
      lines.push_back(text.substr(start, eol - start));
      start = eol + 1;
    }
    EXPECT_EQ(start, text.size()) << "the report ends with a complete line";
    return lines;
  }

  // Members are destroyed in reverse order, so the servers go before the lines they serve.
  testing_support::ScratchDir dir_;
  sim::Line bus_, second_, third_;
  sim::PtyServer busPty_, secondPty_, thirdPty_;
};

TEST_F(BatchTest, EveryStationGetsTheVerifiedFilesAndItsReportLine) {
  dir_.Write("stations.txt", Stations());
  Result r = Vexa({"batch", "stations.txt", "--params", "axis.par", "--eeprom", "--program", "axis.prg", "--report",
                   "out.jsonl"});
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.out, "4 stations: 4 passed, 0 failed\n");
  // Indexed by address - 1; the bus stands twice because it carries drives 1 and 2.
  const std::vector<sim::PtyServer*> pty = {&busPty_, &busPty_, &secondPty_, &thirdPty_};
  for (int address = 1; address <= 4; ++address) {
    sim::PtyServer& p = *pty[address - 1];
    // Sent as "1500", given back by the drive with four decimals.
    EXPECT_EQ(Value(p, address, "P41"), "1500.0000") << address;
    EXPECT_EQ(Program(p, address), (std::vector<std::string>{"#p1031=1", "#d=5", "#p1031=0"})) << address;
  }
  // Each station: addressed, written, stored, read back, uploaded and listed back. On the bus,
  // drive 2's turn begins only after drive 1's listing: one after the other on the one line.
  std::vector<std::string> bus = Heard(busPty_);
  // Gives the index of the first match at or after from, or bus.size() when there is none, so an
  // index below bus.size() means the command was heard.
  auto at = [&](const std::string& c, size_t from = 0) {
    for (size_t i = from; i < bus.size(); ++i)
      if (bus[i] == c) return i;
    return bus.size();
  };
  // All traffic of the bus is in one list, so the address commands mark where each drive's turn
  // begins, and the later searches start from them.
  const size_t first = at("#1"), second = at("#2");
  ASSERT_LT(first, bus.size());
  ASSERT_LT(second, bus.size());
  EXPECT_LT(at("#P1004=2", first), at("#P41?", first)) << "read back after the EEPROM save";
  EXPECT_LT(at("#List", first), second);
  EXPECT_LT(at("#List", second), bus.size());
  for (const std::string& c : {std::string("#1"), std::string("#2")})
    EXPECT_EQ(std::count(bus.begin(), bus.end(), c), 1) << c;

  // The report: one line per station in file order, with what a line certifies.
  std::vector<std::string> lines = ReportLines(dir_.Read("out.jsonl"));
  ASSERT_EQ(lines.size(), 4u);
  const std::string paramsSha = cli::Sha256Hex(dir_.Read("axis.par"));
  const std::string programSha = cli::Sha256Hex(dir_.Read("axis.prg"));
  const char* names[] = {"bus-1", "bus-2", "solo-3", "solo-4"};
  for (size_t k = 0; k < 4; ++k) {
    const std::string& l = lines[k];
    // rfind with position 0 matches only at the start of the line, so this pins the order of the
    // leading fields too.
    EXPECT_EQ(l.rfind("{\"name\": \"" + std::string(names[k]) + "\", \"device\": \"" + pty[k]->DevicePath() +
                          "\", \"baud\": 38400, \"address\": " + std::to_string(k + 1) +
                          ", \"result\": \"passed\", \"failed_step\": null, \"error_kind\": null",
                      0),
              0u)
        << l;
    EXPECT_NE(l.find("\"sha256\": {\"params\": \"" + paramsSha + "\", \"program\": \"" + programSha + "\"}"),
              std::string::npos)
        << l;
    // The duration differs from run to run, so only its key is checked.
    EXPECT_NE(l.find("\"seconds\": "), std::string::npos) << l;
    // The closing brace in the pattern makes the version the last field of the line.
    EXPECT_NE(l.find("\"version\": \"" VEXA_VERSION "\"}"), std::string::npos) << l;
  }
  // Progress: one line per station as it ends.
  for (const char* name : names) EXPECT_NE(r.err.find(std::string("batch: ") + name + " ("), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("[4 of 4]"), std::string::npos) << r.err;
}

TEST_F(BatchTest, AFailingStationIsReportedAndTheOthersStillRun) {
  secondPty_.WithLine([](sim::Line& l) { l.FindDrive(3)->faults.silent = true; });
  // The drive on the bus rounds the value sent: its read-back differs.
  dir_.Write("round.par", ParameterFile("1000.00006"));
  dir_.Write("stations.txt", Stations());
  Result r = Vexa({"--json", "batch", "stations.txt", "--params", "round.par", "--report", "out.jsonl", "--jobs", "2"});
  EXPECT_EQ(r.exit, 1) << r.err;
  // Kind and stopped_at come from bus-1, the first failed station in the file, although solo-3
  // fails with a different kind.
  EXPECT_EQ(r.out,
            "{\"ok\": false, \"error\": {\"kind\": \"verify_failed\", \"message\": \"4 of 4 stations failed, the first bus-1 "
            "at params verify\", \"stopped_at\": \"bus-1\"}, \"stations\": 4, \"passed\": 0, \"failed\": [\"bus-1\", \"bus-2\", "
            "\"solo-3\", \"solo-4\"], \"report\": \"out.jsonl\", \"version\": \"" VEXA_VERSION "\"}\n");
  std::vector<std::string> lines = ReportLines(dir_.Read("out.jsonl"));
  ASSERT_EQ(lines.size(), 4u);
  for (size_t k : {0u, 1u, 3u}) {
    EXPECT_NE(lines[k].find("\"result\": \"failed\", \"failed_step\": \"params verify\", \"error_kind\": \"verify_failed\""),
              std::string::npos)
        << lines[k];
    // The drive keeps four decimals: 1000.00006 becomes 1000.0001, off by 0.00004, and that
    // already counts as a failed verify.
    EXPECT_NE(lines[k].find("P41: sent 1000.00006, drive 1000.0001"), std::string::npos) << lines[k];
  }
  EXPECT_NE(lines[2].find("\"result\": \"failed\", \"failed_step\": \"open\", \"error_kind\": \"no_answer\""),
            std::string::npos)
      << lines[2];
  EXPECT_NE(r.err.find("batch: solo-3 (" + secondPty_.DevicePath() + ", drive 3) FAILED at open (no_answer)"),
            std::string::npos)
      << r.err;
  // The silent drive's station did not hold up the station after it on the other line.
  EXPECT_EQ(Value(thirdPty_, 4, "P41"), "1000.0001");
}

TEST_F(BatchTest, JobsLimitsTheLinesAtWork) {
  // The second line's drive answers slowly: its station takes seconds after its address command,
  // and with --jobs 1 the third line must not have been started meanwhile.
  secondPty_.WithLine([](sim::Line& l) { l.FindDrive(3)->faults.byteDelayUs = 20000; });
  dir_.Write("stations.txt", Stations());
  // Started without waiting, because the lines have to be observed while the batch is still at
  // work.
  Child batch({"batch", "stations.txt", "--program", "axis.prg", "--jobs", "1"}, dir_.Path());
  bool second = false;
  // Up to 10000 looks with 2 ms between them, so at least 20 s before giving up.
  for (int k = 0; k < 10000 && !second; ++k) {
    std::vector<std::string> h = Heard(secondPty_);
    second = std::find(h.begin(), h.end(), "#3") != h.end();
    if (!second) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(second) << "the second line was never started";
  EXPECT_TRUE(Heard(thirdPty_).empty()) << "a second line at work beside it";
  std::vector<std::string> bus = Heard(busPty_);
  // Two listings, one per bus station: the limit counts lines, and both stations of the bus belong
  // to the same one.
  EXPECT_EQ(std::count(bus.begin(), bus.end(), "#List"), 2) << "the bus was done before the next line began";
  Result r = batch.Finish();
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.out, "4 stations: 4 passed, 0 failed\n");
  EXPECT_EQ(Program(thirdPty_, 4), (std::vector<std::string>{"#p1031=1", "#d=5", "#p1031=0"}));
}

TEST_F(BatchTest, AnInterruptEndsEveryStationCleanlyAndStillWritesTheReport) {
  // The bus answers slowly, so that its first station is still uploading when Ctrl+C comes.
  busPty_.WithLine([](sim::Line& l) {
    l.FindDrive(1)->faults.byteDelayUs = 3000;
    l.FindDrive(2)->faults.byteDelayUs = 3000;
  });
  dir_.Write("stations.txt", Stations());
  Child batch({"batch", "stations.txt", "--program", "axis.prg", "--report", "out.jsonl"}, dir_.Path());
  // Polls like the loop above and gives false when the command never comes.
  auto heard = [&](const std::string& c) {
    for (int k = 0; k < 10000; ++k) {
      std::vector<std::string> h = Heard(busPty_);
      if (std::find(h.begin(), h.end(), c) != h.end()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  };
  ASSERT_TRUE(heard("#p1031=1")) << "the first bus station's upload never began";
  // This reaches the batch process alone, whereas Ctrl+C at a terminal goes to the whole
  // foreground group.
  batch.Signal(SIGINT);
  Result r = batch.Finish();
  // 128 + 2, the number of SIGINT, as an ordinary exit code; a process killed by the signal would
  // show -1 here.
  EXPECT_EQ(r.exit, 130) << r.err;
  // The drive was taken out of program mode by its station's process.
  busPty_.WithLine([](sim::Line& l) { EXPECT_FALSE(l.FindDrive(1)->ProgramMode()); });
  std::vector<std::string> lines = ReportLines(dir_.Read("out.jsonl"));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_NE(lines[0].find("\"result\": \"failed\", \"failed_step\": \"interrupted\", \"error_kind\": \"interrupted\""),
            std::string::npos)
      << lines[0];
  EXPECT_NE(lines[1].find("\"error_kind\": \"interrupted\""), std::string::npos) << "never begun: " << lines[1];
  // These lines run at full speed, so their stations may or may not have finished before the
  // signal; both outcomes are accepted.
  for (size_t k : {2u, 3u})
    EXPECT_TRUE(lines[k].find("\"result\": \"passed\"") != std::string::npos ||
                lines[k].find("\"error_kind\": \"interrupted\"") != std::string::npos)
        << lines[k];
}

TEST_F(BatchTest, ABadStationsFileStartsNothing) {
  struct Case {
    std::string stations;
    // Left empty, the run gets --params axis.par, so that the stations file is the only thing
    // wrong.
    std::vector<std::string> extra;
    const char* message;
  } cases[] = {
      {"bus-1 " + busPty_.DevicePath() + " 38400 1\nbroken line\n", {}, "stations.txt: line 2: 2 fields"},
      {"bus-1 " + busPty_.DevicePath() + " 9601 1\n", {}, "stations.txt: line 1: baud rate '9601'"},
      {"# nothing\n", {}, "stations.txt: no station in it"},
      {Stations(), {"--program", "missing.prg"}, "missing.prg: not a readable program file"},
      {Stations(), {"--params", "axis.prg"}, "axis.prg: not a parameter file"},
      {Stations(), {"--params", "axis.par", "--report", "no/such/dir/r.jsonl"}, "cannot write no/such/dir/r.jsonl"},
  };
  // The first case has a valid station ahead of the broken line, and that station must not start
  // either.
  for (const Case& c : cases) {
    dir_.Write("stations.txt", c.stations);
    std::vector<std::string> args = {"batch", "stations.txt"};
    if (c.extra.empty()) args.insert(args.end(), {"--params", "axis.par"});
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    Result r = Vexa(args);
    EXPECT_EQ(r.exit, 2) << c.message << "\n" << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // Without --json the message goes to stderr only.
    EXPECT_EQ(r.out, "");
  }
  // A controller gets the bad line in the document.
  dir_.Write("stations.txt", "bus-1 " + busPty_.DevicePath() + " 38400 1\nbroken line\n");
  Result json = Vexa({"--json", "batch", "stations.txt", "--params", "axis.par"});
  EXPECT_EQ(json.exit, 2);
  EXPECT_EQ(json.out.rfind("{\"ok\": false, \"error\": {\"kind\": \"bad_file\", \"message\": \"stations.txt: line 2: 2 fields", 0),
            0u)
      << json.out;
  EXPECT_NE(json.out.find("\"line\": 2"), std::string::npos) << json.out;
  // The drives' command lists build up over all seven runs, so one look at the end covers every
  // case.
  EXPECT_TRUE(Heard(busPty_).empty());
  EXPECT_TRUE(Heard(secondPty_).empty());
  EXPECT_TRUE(Heard(thirdPty_).empty());
  EXPECT_FALSE(dir_.Exists("no/such/dir/r.jsonl"));
}

}  // namespace
