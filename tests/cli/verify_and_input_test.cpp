// --verify, "-" for standard input, --dry-run, --wait-lock and the progress lines, against the
// simulated drive on a pseudo-terminal.
#include <sys/file.h>

#include <string>
#include <vector>

#include "cli_fixture.h"
#include "live_child.h"
#include "params/catalogue.h"
#include "params/param_file_format.h"

namespace {

using clitest::CliTest;
using clitest::LiveChild;
using clitest::Result;

// A parameter file of the drive's current values, with the changes given.
std::string FileOf(sim::Drive& d, const std::vector<std::pair<std::string, std::string>>& changes = {}) {
  params::CatalogueState cat;  // the defaults' names and values
  params::FillCatalogueDefaults(cat);
  std::string text;
  for (int index : params::FileOrder()) {
    const std::string& name = cat.ParameterCatalogue[index].Number;
    std::string value = d.Value(name);
    for (const auto& c : changes)
      if (c.first == name) value = c.second;
    text += name + "=" + value + "\r\n";
  }
  return text;
}

size_t Find(const std::vector<std::string>& c, const std::string& what, size_t from = 0) {
  for (size_t i = from; i < c.size(); ++i)
    if (c[i] == what) return i;
  return c.size();
}

class VerifyTest : public CliTest {
 protected:
  std::string File(const std::vector<std::pair<std::string, std::string>>& changes = {}) {
    std::string text;
    WithDrive([&](sim::Drive& d) { text = FileOf(d, changes); });
    return text;
  }
};

TEST_F(VerifyTest, ParamsWriteReadsTheDriveBackAfterTheEepromSave) {
  // Hand-written numbers: the drive answers them in its own notation, which is no difference.
  dir_.Write("axis.par", File({{"P41", "1500"}, {"P1019", "150"}}));
  Result r = Vexa({"--json", "params", "write", "axis.par", "--eeprom", "--verify"});
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_NE(r.out.find("\"eeprom\": true, \"verified\": true, "), std::string::npos) << r.out;
  EXPECT_EQ(r.out.rfind("{\"ok\": true, ", 0), 0u) << r.out;
  std::vector<std::string> c = Commands();
  const size_t save = Find(c, "#P1004=2");
  ASSERT_LT(save, c.size());
  EXPECT_LT(save, Find(c, "#P41?")) << "the read-back follows the save";
  EXPECT_EQ(Find(c, "#P51?"), c.size()) << "the position is no value a write can be checked by";
  EXPECT_EQ(Find(c, "#P1300?"), c.size());
}

TEST_F(VerifyTest, ParamsWriteVerifyNamesWhatTheDriveHoldsOtherwise) {
  // The drive keeps four decimals: the fifth is rounded away.
  dir_.Write("axis.par", File({{"P41", "1000.00006"}}));
  Result r = Vexa({"params", "write", "axis.par", "--verify", "--quiet"});
  EXPECT_EQ(r.exit, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("verify: P41: sent 1000.00006, drive 1000.0001"), std::string::npos) << r.err;
  // A drive that falls silent during the read-back: the write is not verified, and says so.
  dir_.Write("good.par", File());
  const size_t before = Commands().size();
  LiveChild child(Args({"params", "write", "good.par", "--verify", "--quiet"}), dir_.Path());
  ASSERT_TRUE(WaitForCommand([&](const std::vector<std::string>& c) { return Find(c, "#P42?", before) < c.size(); }));
  WithDrive([](sim::Drive& d) { d.faults.silent = true; });
  Result silent = child.Finish();
  EXPECT_EQ(silent.exit, 5) << "told apart from a difference: " << silent.err;
  EXPECT_NE(silent.err.find("could not be read back; the write is not verified"), std::string::npos) << silent.err;
}

TEST_F(VerifyTest, ProgramUploadListsBackAndKeepsTheListOption) {
  WithDrive([](sim::Drive& d) { ASSERT_TRUE(d.SetValue("P1028", "5")); });
  dir_.Write("two.prg", "#p1031=1   \r\n#p1031=0\r\n");
  Result r = Vexa({"--json", "program", "upload", "two.prg", "--verify"});
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.out.rfind("{\"ok\": true, \"lines\": 2, \"of\": 2, \"verified\": true, ", 0), 0u) << r.out;
  std::vector<std::string> c = Commands();
  EXPECT_LT(Find(c, "#p0=0"), Find(c, "#List"));
  WithDrive([](sim::Drive& d) { EXPECT_EQ(d.Value("P1028"), "5") << "the list option as it was found"; });
}

TEST_F(VerifyTest, ProgramUploadVerifyNamesTheFirstLineThatDiffers) {
  dir_.Write("two.prg", "#p1031=1\r\n#p1031=0\r\n");
  struct Case {
    const char* listing;  // the drive's answer to "#List"
    const char* difference;
  } cases[] = {
      {"\n\rp1031=1\n\rp1031=5\n\r\nok0\n\r", "line 2: sent \"#p1031=0\", the drive holds \"#p1031=5\""},
      {"\n\rp1031=1\n\rp1031=0\n\rd=9\n\r\nok0\n\r", "line 3: the drive holds \"#d=9\" past the 2 lines sent"},
      {"\n\rp1031=1\n\r\nok0\n\r", "line 2: sent \"#p1031=0\", the drive's program ends before it"},
  };
  for (const Case& k : cases) {
    // The commands before the listing: the address, program mode left and entered, two lines,
    // program mode left, the list option asked and set.
    WithDrive([&](sim::Drive& d) {
      d.faults = {};
      d.faults.closingReply = std::string(k.listing);
      d.faults.faultSkip = 8;
      d.faults.faultTimes = 1;
    });
    Result r = Vexa({"program", "upload", "two.prg", "--verify"});
    EXPECT_EQ(r.exit, 1) << r.err;
    EXPECT_NE(r.err.find(std::string("verify: ") + k.difference), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

TEST_F(CliTest, StandardInputAsTheFile) {
  std::string file;
  WithDrive([&](sim::Drive& d) { file = FileOf(d, {{"P1019", "175"}}); });
  dir_.Write("in.par", file);
  dir_.Write("in.prg", "#p1031=1\r\n#d=3\r\n");
  Result write = LiveChild(Args({"--quiet", "params", "write", "-"}), dir_.Path(), dir_.Path() + "/in.par").Finish();
  EXPECT_EQ(write.exit, 0) << write.err;
  WithDrive([](sim::Drive& d) { EXPECT_EQ(d.Value("P1019"), "175"); });
  Result diff = LiveChild(Args({"params", "diff", "-"}), dir_.Path(), dir_.Path() + "/in.par").Finish();
  EXPECT_EQ(diff.exit, 0) << diff.err << diff.out;
  Result upload = LiveChild(Args({"program", "upload", "-", "--verify"}), dir_.Path(), dir_.Path() + "/in.prg").Finish();
  EXPECT_EQ(upload.exit, 0) << upload.err;
  EXPECT_EQ(upload.out, "2\n");
  WithDrive([](sim::Drive& d) { EXPECT_EQ(d.Program(), (std::vector<std::string>{"#p1031=1", "#d=3"})); });
  // What is no file on stdin is refused as a file is, before anything is sent.
  dir_.Write("junk", "hello\r\n");
  const size_t before = Commands().size();
  Result bad = LiveChild(Args({"program", "upload", "-"}), dir_.Path(), dir_.Path() + "/junk").Finish();
  EXPECT_EQ(bad.exit, 2);
  EXPECT_NE(bad.err.find("standard input: not a program file"), std::string::npos) << bad.err;
  EXPECT_EQ(Commands().size(), before);
  // Bytes that are no program text are refused from stdin as from a file, their place named.
  dir_.Write("nul.prg", std::string("#p1031=0\0\0\r\n#s\r\n", 14));
  Result nul = LiveChild(Args({"program", "upload", "-"}), dir_.Path(), dir_.Path() + "/nul.prg").Finish();
  EXPECT_EQ(nul.exit, 2);
  EXPECT_NE(nul.err.find("standard input: not a program text (line 1, column 9: byte 00h"), std::string::npos) << nul.err;
  EXPECT_EQ(Commands().size(), before);
}

TEST_F(CliTest, DryRunPrintsTheCommandsAndOpensNothing) {
  std::string file;
  WithDrive([&](sim::Drive& d) { file = FileOf(d, {{"P41", "1500"}}); });
  dir_.Write("axis.par", file);
  dir_.Write("two.prg", "#p1031=1\r\n#pgm\r\n#p1031=0\r\n");
  // No device at all: a dry run does not try to open one.
  const std::vector<std::string> nowhere = {"--com1", "/nonexistent/tty", "--address", "7"};
  auto run = [&](std::vector<std::string> args) {
    args.insert(args.begin(), nowhere.begin(), nowhere.end());
    return VexaRaw(args);
  };
  Result write = run({"params", "write", "axis.par", "--eeprom", "--dry-run"});
  EXPECT_EQ(write.exit, 0) << write.err;
  std::vector<std::string> lines;
  for (size_t s = 0, e; (e = write.out.find('\n', s)) != std::string::npos; s = e + 1) lines.push_back(write.out.substr(s, e - s));
  ASSERT_EQ(lines.size(), 66u) << write.out;
  EXPECT_EQ(lines.front(), "#7");
  EXPECT_EQ(lines[1], "#P41=1500");
  EXPECT_EQ(lines[64], "#P1300=" + file.substr(file.rfind("P1300=") + 6, file.size() - file.rfind("P1300=") - 8));
  EXPECT_EQ(lines.back(), "#P1004=2");

  Result upload = run({"--json", "program", "upload", "two.prg", "--dry-run"});
  EXPECT_EQ(upload.exit, 0) << upload.err;
  EXPECT_EQ(upload.out.rfind("{\"ok\": true, \"dry_run\": true, \"commands\": [\"#7\", \"#p0=0\", \"#p0=2\", \"#p1031=1\", "
                             "\"#p1031=0\", \"#p0=0\"], ",
                             0),
            0u)
      << upload.out;

  Result diff = run({"params", "diff", "axis.par", "--dry-run"});
  EXPECT_EQ(diff.exit, 0) << diff.err;
  EXPECT_EQ(diff.out.rfind("#7\n#P0?\n", 0), 0u) << diff.out;

  // The file is checked all the same.
  dir_.Write("junk.par", "no parameters\r\n");
  EXPECT_EQ(run({"params", "write", "junk.par", "--dry-run"}).exit, 2);
  EXPECT_EQ(run({"get", "P41", "--dry-run"}).exit, 2) << "a dry run of a command that has no file to check";
  EXPECT_TRUE(Commands().empty());
}

TEST_F(CliTest, WaitLockWaitsForTheDeviceToBeFree) {
  // Another program holds the device, as a terminal program does with its lock.
  int holder = open(pty_.DevicePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
  Result atOnce = Vexa({"get", "P41"});
  EXPECT_NE(atOnce.exit, 0);
  EXPECT_NE(atOnce.err.find("in use"), std::string::npos) << atOnce.err;

  LiveChild waiting(Args({"--wait-lock", "30", "get", "P41"}), dir_.Path());
  ASSERT_TRUE(waiting.WaitForErr("is in use by another program; waiting up to 30 s"));
  flock(holder, LOCK_UN);
  close(holder);
  Result r = waiting.Finish();
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.out, "P41=1000.0000\n");
}

TEST_F(CliTest, ProgressOnATerminalOnly) {
  // Every byte of the drive a little late: the write takes some seconds.
  WithDrive([](sim::Drive& d) { d.faults.byteDelayUs = 2500; });
  std::string file;
  WithDrive([&](sim::Drive& d) { file = FileOf(d); });
  dir_.Write("axis.par", file);
  Result onTerminal = LiveChild(Args({"--json", "params", "write", "axis.par"}), dir_.Path(), "", true).Finish();
  EXPECT_EQ(onTerminal.exit, 0) << onTerminal.err;
  EXPECT_NE(onTerminal.err.find("vexa: params write: "), std::string::npos) << onTerminal.err;
  EXPECT_NE(onTerminal.err.find(" of 64 (P"), std::string::npos) << onTerminal.err;
  // stdout holds the one document and nothing of the progress.
  EXPECT_EQ(onTerminal.out.find("params write"), std::string::npos);
  EXPECT_EQ(onTerminal.out.rfind("{\"ok\": true, \"written\": {", 0), 0u) << onTerminal.out;
  EXPECT_EQ(std::count(onTerminal.out.begin(), onTerminal.out.end(), '\n'), 1);
  // The search too tells how far it is, on a terminal.
  LiveChild scan(Args({"scan"}), dir_.Path(), "", true);
  EXPECT_TRUE(scan.WaitForErr("vexa: scan: ")) << "no progress line of the search";
  EXPECT_TRUE(scan.WaitForErr(" unanswered"));
  scan.Signal(SIGINT);
  EXPECT_EQ(scan.Finish().exit, 130);
  // Into a pipe or a file: no progress lines.
  Result piped = Vexa({"--quiet", "params", "write", "axis.par"});
  EXPECT_EQ(piped.exit, 0) << piped.err;
  EXPECT_EQ(piped.err, "");
}

}  // namespace
