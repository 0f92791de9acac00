// Each command against the simulated drive on a pseudo-terminal: what it prints, the files it
// writes byte for byte, what reached the drive, and its exit code.
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "params/catalogue.h"
#include "params/param_file_format.h"

namespace {

using clitest::CliTest;
using clitest::Result;

// The parameter file the editor saves for the drive's current values: 64 lines Number=Value.
std::string ExpectedParameterFile(sim::Drive& d) {
  params::CatalogueState cat;  // the defaults' names and values
  params::FillCatalogueDefaults(cat);
  std::string text;
  // Only the names and their order come from the catalogue; the values are asked of the drive, so
  // the defaults' own values do not reach the text.
  for (int index : params::FileOrder()) {
    const std::string& name = cat.ParameterCatalogue[index].Number;
    text += name + "=" + d.Value(name) + "\r\n";
  }
  return text;
}

// "p42" is asked in lower case on purpose: the name is printed as typed, not turned into "P42".
TEST_F(CliTest, GetPrintsEachValueAsTheDriveGaveIt) {
  // An ASSERT inside a lambda leaves only the lambda; the test is marked as failed but runs on.
  WithDrive([](sim::Drive& d) { ASSERT_TRUE(d.SetValue("P41", "1234.5")); });
  Result r = Vexa({"get", "P41", "P1019", "p42"});
  EXPECT_EQ(r.exit, 0) << r.err;
  std::string p41, p1019, p42;
  WithDrive([&](sim::Drive& d) { p41 = d.Value("P41"), p1019 = d.Value("P1019"), p42 = d.Value("p42"); });
  EXPECT_EQ(r.out, "P41=" + p41 + "\nP1019=" + p1019 + "\np42=" + p42 + "\n");
  EXPECT_EQ(p41, "1234.5000") << "the drive's own format, not re-formatted";
  EXPECT_EQ(r.err, "");
  // The drive was addressed before the queries.
  std::vector<std::string> c = Commands();
  // front() on an empty vector is undefined, so the test has to end here if nothing was sent.
  ASSERT_FALSE(c.empty());
  EXPECT_EQ(c.front(), "#1");
}

// The printed value is the drive's answer, not the argument: 2000 comes back as 2000.0000, while
// 150 stays 150.
TEST_F(CliTest, SetSendsEachValueAndPrintsWhatItReadsBack) {
  Result r = Vexa({"set", "P41=2000", "P1019=150"});
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.out, "P41=2000.0000\nP1019=150\n");
  std::vector<std::string> c = Commands();
  // Each assignment is followed by its own query before the next one goes out.
  EXPECT_EQ(c, (std::vector<std::string>{"#1", "#P41=2000", "#P41?", "#P1019=150", "#P1019?"}));
  WithDrive([](sim::Drive& d) { EXPECT_EQ(d.Value("P41"), "2000.0000"); });
}

// The link used closes every document: the device, the rate, the drive and the tool's version.
std::string Link(const std::string& device) {
  // The rate and the address are fixed, so this fits only runs at 38400 baud with drive 1. The
  // text begins after a comma and ends with the closing brace and the newline, so callers supply
  // the opening brace and a trailing ", ".
  return "\"device\": \"COM1 " + device + "\", \"baud\": 38400, \"address\": 1, \"version\": \"" VEXA_VERSION "\"}\n";
}

// Values are JSON strings even when they are numbers, which keeps the trailing zeros of
// "1000.0000" and lets "OFF" take the same form.
TEST_F(CliTest, JsonOutputIsOneDocumentWithTheDrivesTexts) {
  Result r = Vexa({"--json", "get", "P41", "P134"});
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.out, "{\"ok\": true, \"P41\": \"1000.0000\", \"P134\": \"OFF\", " + Link(pty_.DevicePath()));
}

TEST_F(CliTest, JsonOutputOfDiffAndUpload) {
  ASSERT_EQ(Vexa({"params", "read", "saved.par"}).exit, 0);
  // Changed only after the file was saved, so the file holds 100 and the drive 120, and P1019 is
  // the one difference.
  WithDrive([](sim::Drive& d) { ASSERT_TRUE(d.SetValue("P1019", "120")); });
  Result diff = Vexa({"--json", "params", "diff", "saved.par"});
  // A difference gives exit code 1 although the document says "ok": true; the compare itself
  // succeeded.
  EXPECT_EQ(diff.exit, 1);
  EXPECT_EQ(diff.out, "{\"ok\": true, \"equal\": false, \"differences\": [{\"parameter\": \"P1019\", \"file\": \"100\", "
                      "\"drive\": \"120\"}], " + Link(pty_.DevicePath()));
  dir_.Write("two.prg", "#p1031=1\r\n#p1031=0\r\n");
  Result upload = Vexa({"--json", "program", "upload", "two.prg"});
  EXPECT_EQ(upload.exit, 0) << upload.err;
  EXPECT_EQ(upload.out, "{\"ok\": true, \"lines\": 2, \"of\": 2, " + Link(pty_.DevicePath()));
}

TEST_F(CliTest, ParamsReadWritesTheEditorsFileByteForByte) {
  WithDrive([](sim::Drive& d) {
    ASSERT_TRUE(d.SetValue("P41", "777.25"));
    ASSERT_TRUE(d.SetValue("P1300", "5"));
  });
  Result toFile = Vexa({"params", "read", "drive.par"});
  EXPECT_EQ(toFile.exit, 0) << toFile.err;
  EXPECT_EQ(toFile.out, "");
  Result toStdout = Vexa({"params", "read", "-"});
  EXPECT_EQ(toStdout.exit, 0) << toStdout.err;
  std::string want;
  // Taken from the drive after both runs; one expected text serves the file and stdout, so the two
  // outputs must also equal each other.
  WithDrive([&](sim::Drive& d) { want = ExpectedParameterFile(d); });
  EXPECT_EQ(dir_.Read("drive.par"), want);
  EXPECT_EQ(toStdout.out, want);
  // A literal line and the line count pin down the expected text itself, which an empty or wrongly
  // built one would not pass.
  EXPECT_NE(want.find("P41=777.2500\r\n"), std::string::npos) << want;
  EXPECT_EQ(std::count(want.begin(), want.end(), '\n'), 64);
}

// Save, change, compare, write back, compare again: the first diff proves that the values really
// differed, without which the last one would show nothing.
TEST_F(CliTest, ParamsReadWriteDiffRoundTripIsEqual) {
  WithDrive([](sim::Drive& d) {
    ASSERT_TRUE(d.SetValue("P41", "1500"));
    ASSERT_TRUE(d.SetValue("P1010", "800"));
  });
  ASSERT_EQ(Vexa({"params", "read", "saved.par"}).exit, 0);
  // Another set of values in the drive; writing the file puts the saved ones back.
  WithDrive([](sim::Drive& d) {
    ASSERT_TRUE(d.SetValue("P41", "99"));
    ASSERT_TRUE(d.SetValue("P1010", "1"));
  });
  Result diffBefore = Vexa({"params", "diff", "saved.par"});
  EXPECT_EQ(diffBefore.exit, 1) << diffBefore.err;
  EXPECT_EQ(diffBefore.out, "P41: file 1500.0000, drive 99.0000\nP1010: file 800, drive 1\n");

  Result write = Vexa({"params", "write", "saved.par", "--eeprom"});
  EXPECT_EQ(write.exit, 0) << write.err;
  EXPECT_EQ(std::count(write.out.begin(), write.out.end(), '\n'), 64) << write.out;
  // "P41=1500.0000" and its newline are 14 characters; the 15th is the start of the next
  // parameter's line.
  EXPECT_EQ(write.out.substr(0, 15), "P41=1500.0000\nP");
  // Commands pile up over the runs of a test, so they are taken before the next diff; after it,
  // back() would no longer be the write's last command.
  std::vector<std::string> c = Commands();
  ASSERT_FALSE(c.empty());
  EXPECT_EQ(c.back(), "#P1004=2") << "--eeprom stores after the values";

  Result diffAfter = Vexa({"params", "diff", "saved.par"});
  EXPECT_EQ(diffAfter.exit, 0) << diffAfter.out << diffAfter.err;
  EXPECT_EQ(diffAfter.out, "");
  Result again = Vexa({"params", "read", "-"});
  // Stricter than the diff, which compares numbers by value and leaves live values out: here the
  // bytes must match.
  EXPECT_EQ(again.out, dir_.Read("saved.par"));
}

TEST_F(CliTest, ProgramUploadStoresTheLinesAndPrintsTheirCount) {
  dir_.Write("move.prg", "#p1031=1\r\n#D=100\r\n#p1031=0\r\n");
  Result r = Vexa({"program", "upload", "move.prg"});
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.out, "3\n");
  std::vector<std::string> program;
  WithDrive([&](sim::Drive& d) { program = d.Program(); });
  EXPECT_EQ(program.size(), 3u);
  // Program mode left first (a known state), entered, the lines, left again.
  std::vector<std::string> c = Commands();
  EXPECT_EQ(c, (std::vector<std::string>{"#1", "#p0=0", "#p0=2", "#p1031=1", "#D=100", "#p1031=0", "#p0=0"}));
}

TEST_F(CliTest, ProgramDownloadWritesTheEditorsProgramFile) {
  WithDrive([](sim::Drive& d) { d.SetProgram({"#p1031=1", "#D=250", "#p1031=0"}); });
  Result r = Vexa({"program", "download", "back.prg"});
  EXPECT_EQ(r.exit, 0) << r.err;
  std::string want;
  // Pads each line with blanks to 24 columns before the line end: "#p1031=1" has 8 characters and
  // gets 16 blanks. The text must not be longer than 24, as the unsigned subtraction would wrap
  // round.
  auto line = [&want](const std::string& text) { want += text + std::string(24 - text.size(), ' ') + "\r\n"; };
  line("#p1031=1");
  line("#D=250");
  line("#p1031=0");
  // The file has 99 lines whatever the program's length; after three program lines, 96 blank ones
  // follow.
  for (int k = 4; k <= 99; ++k) line("");
  EXPECT_EQ(dir_.Read("back.prg"), want);
  // With --json and no file name the program goes into the document, without the padding and the
  // blank lines.
  Result json = Vexa({"--json", "program", "download"});
  EXPECT_EQ(json.out, "{\"ok\": true, \"program\": [\"#p1031=1\", \"#D=250\", \"#p1031=0\"], " + Link(pty_.DevicePath()));
}

TEST_F(CliTest, ProgramStartRunsTheStoredProgramAndStopEndsIt) {
  WithDrive([](sim::Drive& d) { d.SetProgram({"#p1031=1", "#D=60000", "#p1031=0"}); });
  Result start = Vexa({"program", "start"});
  EXPECT_EQ(start.exit, 0) << start.err;
  EXPECT_EQ(start.out, "");
  bool running = false;
  // Looked at after the command has exited: the program runs on in the drive without the tool.
  WithDrive([&](sim::Drive& d) { running = d.ProgramRunning(); });
  EXPECT_TRUE(running);
  Result stop = Vexa({"program", "stop"});
  EXPECT_EQ(stop.exit, 0) << stop.err;
  WithDrive([&](sim::Drive& d) { running = d.ProgramRunning(); });
  EXPECT_FALSE(running);
  std::vector<std::string> c = Commands();
  // Both runs are in this list, and each addresses the drive for itself, hence "#1" twice.
  EXPECT_EQ(c, (std::vector<std::string>{"#1", "#p0=1", "#1", "#s"}));
}

// The search as the connection question's "1" runs it, limited by VEXA.CFG to addresses 0..2.
TEST_F(CliTest, ScanPrintsTheRateAndTheAddressesFound) {
  pty_.WithLine([](sim::Line& l) { l.AddDrive(2, kBaud); });
  // The file's rate is 9600 while the drives answer at 38400, so the rate printed can only come
  // from the search.
  dir_.Write("VEXA.CFG", "[auto search limit address]\r\n2\r\n\r\n[Interface Parameter]\r\n$3F8\r\n9600\r\n0\r\n");
  Result r = VexaRaw({"--com1", pty_.DevicePath(), "scan"});
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.out, "38400 1 2\n");
  EXPECT_EQ(r.err, "");
  EXPECT_FALSE(dir_.Read("VEXA.CFG").find("38400") != std::string::npos) << "a command leaves VEXA.CFG alone";
}

// Without --baud and --address the link settings come from VEXA.CFG: its rate and its first drive.
TEST_F(CliTest, SettingsComeFromTheConfigurationFile) {
  pty_.WithLine([](sim::Line& l) { l.AddDrive(5, kBaud); });
  // The last two lines are the number of drives and then their addresses: one drive, address 5.
  dir_.Write("VEXA.CFG", "[auto search limit address]\r\n10\r\n\r\n[Interface Parameter]\r\n$3F8\r\n38400\r\n1\r\n5\r\n");
  Result r = VexaRaw({"--com1", pty_.DevicePath(), "get", "P41"});
  EXPECT_EQ(r.exit, 0) << r.err;
  std::vector<std::string> c = Commands();
  ASSERT_FALSE(c.empty());
  // Drive 1 is the default, so "#5" shows that the address was taken from the file.
  EXPECT_EQ(c.front(), "#5");
}

// COM2 by --port 2, or by the interface line of VEXA.CFG; COM1 then is not even opened.
TEST_F(CliTest, SecondInterfaceByOptionOrConfigurationFile) {
  // Opening this path fails with exit code 3, so a run that succeeds has not needed COM1.
  const std::string none = dir_.Path() + "/no-such-tty";
  Result byOption = VexaRaw({"--com1", none, "--com2", pty_.DevicePath(), "--port", "2", "--baud", "38400", "get", "P41"});
  EXPECT_EQ(byOption.exit, 0) << byOption.err;
  EXPECT_EQ(byOption.out, "P41=1000.0000\n");
  // The interface line $2F8 selects COM2, where $3F8 selects COM1; no --port or --baud is given
  // with it.
  dir_.Write("VEXA.CFG", "[auto search limit address]\r\n10\r\n\r\n[Interface Parameter]\r\n$2F8\r\n38400\r\n1\r\n1\r\n");
  Result byFile = VexaRaw({"--com1", none, "--com2", pty_.DevicePath(), "get", "P41"});
  EXPECT_EQ(byFile.exit, 0) << byFile.err;
  EXPECT_EQ(byFile.out, "P41=1000.0000\n");
  // --port 1 wins over the file's $2F8, and the missing COM1 device now makes the command fail.
  Result overruled = VexaRaw({"--com1", none, "--com2", pty_.DevicePath(), "--port", "1", "get", "P41"});
  EXPECT_EQ(overruled.exit, 3);
  EXPECT_EQ(overruled.err, "vexa: cannot open COM1 " + none + ": no such device\n");
}

TEST_F(CliTest, HelpListsTheCommands) {
  Result r = VexaRaw({"--help"});
  EXPECT_EQ(r.exit, 0);
  // Each piece is looked for by itself, so the order and layout of the help may change, but these
  // spellings may not.
  for (const char* command : {"scan", "get P41", "set P41=1000", "params read", "params write FILE [--eeprom]",
                              "params diff", "program upload", "program download", "program start | program stop",
                              "--json", "--quiet", "--port 1|2", "--baud N", "--address A"})
    EXPECT_NE(r.out.find(command), std::string::npos) << command;
}

}  // namespace
