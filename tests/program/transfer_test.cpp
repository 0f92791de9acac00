// Upload (F4), single lines (F1), start and stop in the drive (F5, F6), drive messages and the
// live status windows, against the simulated drive.
#include "params/catalogue_table.h"
#include "program_fixture.h"

namespace program_test {
namespace {

using Lines = std::vector<std::string>;

class TransferTest : public ProgramTest {
 protected:
  TransferTest() { GoOnline(); }
  // Keys typed while a transfer runs are read and dropped by it: Alt+E waits until it is done.
  void RunEditor() {
    h.vb.KeyDelay(3000);
    Leave();
    program::EditProgram(h.link, cat, ps, menu, help);
  }
};

struct UploadCase {
  const char* name;
  Lines program;
  Lines sent;
};

// The row as ctest lists it.
void PrintTo(const UploadCase& c, std::ostream* os) {
  *os << c.name;
}

class UploadTest : public TransferTest, public ::testing::WithParamInterface<UploadCase> {};

TEST_P(UploadTest, SendsTheLinesBetweenProgramModeTwoAndZero) {
  SetProgram(GetParam().program);
  Ext(kF4);
  RunEditor();
  EXPECT_EQ(Sent(), GetParam().sent);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, UploadTest,
    ::testing::Values(
        UploadCase{"Line1Empty", {"", "#p41=100"}, {"#p0=2", "#p0=0"}},
        UploadCase{"StopsAtTheFirstEmptyLine", {"#p41=100", "#L1", "", "#p42=5"},
                   {"#p0=2", "#p41=100", "#L1", "#p0=0"}},
        UploadCase{"SkipsPgmAndNewButGoesOn", {"#p41=100", "#pgm", "#xnewx", "#P42=5", "#p47=1"},
                   {"#p0=2", "#p41=100", "#P42=5", "#p47=1", "#p0=0"}},
        UploadCase{"SendsTheTextOnly", {"#p41=100  comment"}, {"#p0=2", "#p41=100", "#p0=0"}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(TransferTest, UploadStoresTheProgramInTheDrive) {
  SetProgram({"#L1", "#p41=100", "#goto1"});
  Ext(kF4);
  RunEditor();
  EXPECT_EQ(drive->Program(), (Lines{"#L1", "#p41=100", "#goto1"}));
  EXPECT_FALSE(drive->ProgramMode());
  EXPECT_EQ(ui::TopLevel(), 0);
}

TEST_F(TransferTest, F6DuringTheUploadEndsItAndStillLeavesProgramMode) {
  Lines program;
  for (int i = 1; i <= 20; ++i) program.push_back("#p41=" + std::to_string(i));
  SetProgram(program);
  h.vb.ExtendedKey(kF4);
  h.vb.KeyDelay(150);  // F6 comes while the first lines go out
  Ext(kF6);
  RunEditor();
  Lines sent = Sent();
  ASSERT_GE(sent.size(), 3u);
  EXPECT_EQ(sent.front(), "#p0=2");
  EXPECT_EQ(sent.back(), "#p0=0");
  EXPECT_LT(sent.size(), 10u) << "the upload stopped early";
  EXPECT_EQ(Count("#s"), 0) << "F6 was taken by the upload, not by the editor";
}

// The drive stops answering in the middle of a 99-line upload: it falls silent, or the line to
// it goes dead (nothing the tool sends reaches it any more).
struct UploadLossCase {
  const char* name;
  bool cutLine;
};

void PrintTo(const UploadLossCase& c, std::ostream* os) { *os << c.name; }

class UploadLossTest : public TransferTest, public ::testing::WithParamInterface<UploadLossCase> {};

TEST_P(UploadLossTest, OneBoxAndNoFurtherLines) {
  Lines program;
  for (int i = 1; i <= 99; ++i) program.push_back("#p41=" + std::to_string(i));
  SetProgram(program);
  // The loss comes as soon as the drive has line 10.
  bool lost = false;
  size_t wireAtLoss = 0;
  for (int t = 0; t < 5000; ++t)
    At(t, [&] {
      if (lost || Count("#p41=10") == 0) return;
      lost = true;
      wireAtLoss = h.vb.Sent(0).size();
      if (GetParam().cutLine) h.vb.AttachPeer(0, nullptr);
      else drive->faults.silent = true;
    });
  // Failure boxes as they open; the tool's bytes while the upload window stands.
  int boxes = 0;
  bool shown = false;
  size_t wireAtEnd = 0;
  int64_t windowGoneAt = -1;
  for (int t = 0; t < 40000; t += 20)
    At(t, [&, t] {
      bool now = h.ScreenHas("Antrieb meldet") || h.ScreenHas("Kommunikation !");
      if (now && !shown) ++boxes;
      shown = now;
      if (h.ScreenHas("Programm wird in die VEXA geschrieben")) wireAtEnd = h.vb.Sent(0).size();
      else if (lost && windowGoneAt < 0) windowGoneAt = t;
    });
  Ext(kF4);
  h.vb.KeyDelay(6000);
  Type("\r");  // the one box
  h.vb.KeyDelay(10000);
  Snap();
  Leave();
  program::EditProgram(h.link, cat, ps, menu, help);

  ASSERT_TRUE(lost);
  EXPECT_EQ(boxes, 1);
  // After the loss: what was left of the line in progress (its next character or the "#" of
  // the line after it) and the "#" of the quiet "#p0=0", each unanswered. No other line.
  std::string tail = h.vb.Sent(0).substr(wireAtLoss, wireAtEnd - wireAtLoss);
  EXPECT_LE(tail.size(), 3u) << tail;
  EXPECT_LE(std::count(tail.begin(), tail.end(), '#'), 2) << tail;
  ASSERT_FALSE(tail.empty());
  EXPECT_EQ(tail.back(), '#') << "the quiet try to leave program mode";
  EXPECT_LE(Count("#p41=11"), 1);
  EXPECT_EQ(Count("#p41=12"), 0);
  // The Enter came at about 6 s; the quiet try holds the window for its time limit at most.
  EXPECT_GE(windowGoneAt, 6000);
  EXPECT_LT(windowGoneAt, 6000 + 2500);
  EXPECT_EQ(h.link.DrivePresent, 0);
  EXPECT_EQ(Shot(0).rows[22].substr(41, 12), "kein Antrieb") << Shot(0).rows[22];
  EXPECT_EQ(ui::TopLevel(), 0);
}

INSTANTIATE_TEST_SUITE_P(Losses, UploadLossTest,
                         ::testing::Values(UploadLossCase{"DriveFallsSilent", false},
                                           UploadLossCase{"LineGoesDead", true}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(TransferTest, UploadGoesOnAfterALineTheDriveAnswersWrongly) {
  // A wrong echo is an answer: the line is reported and the upload goes on (only a drive that
  // does not answer at all ends it).
  SetProgram({"#p41=1", "#p41=2", "#p41=3"});
  // The fault hits the command after line 1: line 2.
  bool armed = false;
  for (int t = 0; t < 3000; ++t)
    At(t, [&] {
      if (armed || Count("#p41=1") == 0) return;
      armed = true;
      drive->faults.wrongEcho = 'X';
      drive->faults.faultIndex = 2;
      drive->faults.faultTimes = 1;
    });
  Ext(kF4);
  h.vb.KeyDelay(3000);
  Type("\r");  // "Fehler Kommunikation"
  RunEditor();
  ASSERT_TRUE(armed);
  EXPECT_EQ(Sent(), (Lines{"#p0=2", "#p41=1", "#p4", "#p41=3", "#p0=0"}))
      << "line 2 cut short by its wrong echo";
  EXPECT_EQ(h.link.DrivePresent, 1);
}

TEST_F(TransferTest, UploadWindowIsShownWhileTheLinesGoOut) {
  SetProgram({"#p41=1", "#p41=2", "#p41=3", "#p41=4", "#p41=5", "#p41=6", "#p41=7", "#p41=8"});
  Ext(kF4);
  bool shown = false;
  At(300, [&] { shown = h.ScreenHas("Programm wird in die VEXA geschrieben"); });
  RunEditor();
  EXPECT_TRUE(shown);
  EXPECT_FALSE(h.ScreenHas("Bitte warten !"));
}

TEST_F(TransferTest, F1SendsTheLineAndMovesToColumn1OfTheNext) {
  SetProgram({"#p41=100", "", "#p42=7"});
  Ext(kRight, 3);
  Ext(kF1);
  Snap();
  Ext(kF1);  // an empty line: CR alone
  Snap();
  RunEditor();
  EXPECT_EQ(Shot(0).L, 2);
  EXPECT_EQ(Shot(0).C, 1);
  EXPECT_EQ(Shot(1).L, 3);
  EXPECT_EQ(drive->Value("P41"), "100.0000");
  EXPECT_NE(h.line.Received().find("#p41=100\r"), std::string::npos);
  // The empty line went out as a lone CR between two commands.
  const std::string& wire = h.line.Received();
  size_t after = wire.find("#p41=100\r") + 9;
  EXPECT_NE(wire.find("\r#", after), std::string::npos);
  EXPECT_EQ(wire.substr(wire.find('\r', after - 1), 1), "\r");
}

TEST_F(TransferTest, F1OnRow20ScrollsAndOnLine99StaysThere) {
  SetLine(20, "#p41=1");
  Ext(kDown, 19);
  Ext(kF1);
  Snap();
  Ext(kPgDn, 5);
  Ext(kF1);
  Snap();
  RunEditor();
  EXPECT_EQ(Shot(0).L, 21);
  EXPECT_EQ(Shot(0).R, 20);
  EXPECT_EQ(Shot(0).T, 2);
  EXPECT_EQ(Shot(1).L, 99);
  EXPECT_EQ(Shot(1).T, 80);
}

TEST_F(TransferTest, F1RefreshesTheOutputs) {
  SetProgram({"#p1202=1"});
  Ext(kF1);
  Snap();
  RunEditor();
  EXPECT_EQ(Shot(0).rows[7].substr(65, 8), "Out2:Ein");
  EXPECT_EQ(Shot(0).rows[4].substr(65, 8), "Out1:Aus");
}

TEST_F(TransferTest, F5StartsTheProgramAndF6StopsIt) {
  drive->SetProgram({"#L1", "#p41=5", "#d=10", "#goto1"});
  Ext(kF5);
  Snap();
  Ext(kF6);
  Snap();
  RunEditor();
  EXPECT_EQ(Sent(), (Lines{"#p0=1", "#s"}));
  EXPECT_FALSE(drive->ProgramRunning());
  EXPECT_EQ(h.link.ProgramRunning, 0);
  // While it ran the editor refreshed the position and the outputs on every pass.
  EXPECT_GT(Count("#P51?"), 1);
  EXPECT_GT(Count("#P1204?"), 0);
}

TEST_F(TransferTest, KeysTypedAheadAreAllTakenWhileADriveProgramRuns) {
  drive->SetProgram({"#L1", "#d=10", "#goto1"});
  Ext(kF5);
  h.vb.KeyDelay(500);
  h.vb.Keys("abc");  // all three wait before the editor reads the first
  h.vb.KeyDelay(1000);
  Ext(kF6);
  h.vb.Keys("de");  // the program is stopped: these are kept as well
  RunEditor();
  EXPECT_EQ(Columns(1), Padded("abcde"));
}

TEST_F(TransferTest, F5SetsProgramRunningEvenWhenTheStartFails) {
  // No stored program: the drive answers the start with an error report.
  bool running = false;
  Ext(kF5);
  Type("q");  // closes "Fehler VEXA"
  At(1500, [&] { running = h.link.ProgramRunning; });
  h.vb.KeyDelay(2000);
  RunEditor();
  EXPECT_TRUE(running);
  EXPECT_EQ(Sent().front(), "#p0=1");
}

TEST_F(TransferTest, DriveMessageIsShownAndEndsTheRunningState) {
  drive->SetProgram({"#d=10", "#p41=5"});  // ends after a second and says so
  Ext(kF5);
  h.vb.KeyDelay(300);
  Ext(kAltS);  // the save dialog holds the editor while the drive program ends
  h.vb.KeyDelay(3000);
  Type(std::string(1, kEsc));
  // The message is collected at one character per 200 ms.
  bool shown = false;
  At(9000, [&] { shown = h.ScreenHas("Fehler VEXA"); });
  h.vb.KeyDelay(7000);
  Type("q");  // closes the message
  Snap();
  RunEditor();
  EXPECT_TRUE(shown);
  EXPECT_EQ(h.link.ProgramRunning, 0);
  EXPECT_FALSE(h.ScreenHas("Fehler VEXA"));
}

TEST_F(TransferTest, MessageOfTheDriveIsCollectedUpToItsLineEnd) {
  h.link.ProgramRunning = true;
  ps.Editor.Base = 0;
  drive->SendMessage("E_LIMIT");
  h.vb.Keys("q");
  // Let the message arrive, then look for it.
  h.vb.Pause(50);
  program::CheckDriveMessage(h.link, ps);
  EXPECT_EQ(h.link.ProgramRunning, 0);
  EXPECT_EQ(h.vb.KeysLeft(), 0u);
}

// A far end that, from its first byte on, sends CR and then one character after another without
// a pause and never a line end.
class FloodPeer : public platform::LinePeer {
 public:
  void Receive(uint8_t, const platform::SerialLine&, int64_t, std::vector<platform::LineByte>&) override {}
  void Advance(int64_t nowUs, const platform::SerialLine& line, std::vector<platform::LineByte>& out) override {
    charUs_ = 11000000LL / line.baud;
    for (; next_ <= nowUs; next_ += charUs_) out.push_back({next_, static_cast<uint8_t>(sent_++ == 0 ? '\r' : 'x')});
  }
  int64_t NextEventUs() const override { return next_; }

 private:
  int64_t next_ = 0, charUs_ = 1146;
  long sent_ = 0;
};

TEST_F(ProgramTest, MessageWithoutALineEndEndsAtItsLimit) {
  FloodPeer peer;
  h.vb.AttachPeer(0, &peer);
  h.link.ProgramRunning = true;
  ps.Editor.Base = 0;
  h.vb.Pause(10);
  std::string shown;
  h.vb.OnKeysExhausted = [&] {
    shown = h.Row(16);
    h.vb.Key('q');  // closes the message
  };
  program::CheckDriveMessage(h.link, ps);
  EXPECT_EQ(h.link.ProgramRunning, 0);
  EXPECT_LT(Elapsed(), 60000) << "collected at one character per 200 ms, up to 255";
  EXPECT_EQ(shown.substr(30, 49), std::string(49, 'x')) << shown;
  EXPECT_EQ(ui::TopLevel(), 0);
}

TEST_F(TransferTest, InputsShowBitsUnderTheirNumbersAndFollowTheDrive) {
  drive->SetInputs(0x81);
  Snap();
  At(1000, [this] { drive->SetInputs(0x02); });
  h.vb.KeyDelay(1500);
  Snap();
  RunEditor();
  EXPECT_NE(Shot(0).rows[18].find("\xB3 1  0  0  0  0  0  0  1 \xB3"), std::string::npos) << Shot(0).rows[18];
  EXPECT_NE(Shot(1).rows[18].find("\xB3 0  1  0  0  0  0  0  0 \xB3"), std::string::npos) << Shot(1).rows[18];
  EXPECT_EQ(cat.ParameterCatalogue[params::kP1300].Value, "2");
}

TEST_F(TransferTest, OpeningShowsPositionDriveNumberAndCatalogueOutputs) {
  params::SetValue(cat, params::kP1202, "1");  // as the catalogue holds it; not asked for at opening
  drive->SetValue("P51", "12.5");
  Snap();
  RunEditor();
  const Snapshot& s = Shot(0);
  EXPECT_EQ(s.rows[22].substr(60, 13), "Pos:12.5000  ") << s.rows[22];
  EXPECT_EQ(s.rows[23].substr(60, 11), "In Position");
  EXPECT_EQ(s.rows[22].substr(41, 12), "Antriebs Nr.");
  EXPECT_EQ(s.rows[23].substr(41, 6), "     1");
  EXPECT_NE(s.rows[21].find("Strg A"), std::string::npos);
  EXPECT_EQ(s.rows[7].substr(65, 8), "Out2:Ein");
  EXPECT_EQ(Count("#P1202?"), 0);
}

// "Pos:" and the position take the whole first row of window 10 (19 cells): a value of 15
// characters fills it without scrolling the window, and a shorter one written later clears the
// rest of the row. At opening and in the refresh of a running program.
TEST_F(TransferTest, PositionFieldTakesTheWholeFirstRowOfWindow10) {
  struct Shown {
    std::string frame, row1, row2;
  };
  auto window10 = [this] {
    return Shown{h.Row(21).substr(59, 21), h.Row(22).substr(59, 21), h.Row(23).substr(59, 21)};
  };
  std::vector<Shown> shown;
  drive->SetValue("P51", "-123456789.5");  // answered as "-123456789.5000", 15 characters
  At(500, [&] { shown.push_back(window10()); });
  drive->SetProgram({"#L1", "#d=10", "#goto1"});
  h.vb.KeyDelay(1000);
  Ext(kF5);
  At(2000, [this] { drive->SetValue("P51", "-987654321.75"); });
  At(4000, [&] { shown.push_back(window10()); });
  At(5000, [this] { drive->SetValue("P51", "7"); });
  At(7000, [&] { shown.push_back(window10()); });
  h.vb.KeyDelay(9000);
  Ext(kF6);
  RunEditor();
  const char* const expected[] = {"Pos:-123456789.5000", "Pos:-987654321.7500", "Pos:7.0000         "};
  ASSERT_EQ(shown.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(expected[i]);
    EXPECT_EQ(shown[i].row1, std::string("\xB3") + expected[i] + "\xB3");
    EXPECT_EQ(shown[i].row2, "\xB3In Position        \xB3");
    EXPECT_EQ(shown[i].frame, "\xDA" + std::string(19, '\xC4') + "\xBF") << "not scrolled";
  }
}

TEST_F(TransferTest, DriveThatStopsAnsweringAtOpeningShowsKeinAntrieb) {
  drive->faults.silent = true;
  Type("q");  // the "Fehler Lesen" window of the position query
  Snap();
  RunEditor();
  EXPECT_EQ(h.link.DrivePresent, 0);
  EXPECT_NE(Shot(0).rows[22].find("kein Antrieb"), std::string::npos);
}

TEST_F(TransferTest, PositionFollowsTheMoveOfARunningProgram) {
  drive->SetProgram({"#p47=2000", "#e", "#d=100"});
  Ext(kF5);
  std::string moving, standing;
  At(1200, [&] { moving = h.Row(22).substr(60, 19) + "|" + h.Row(23).substr(60, 19); });
  At(8000, [&] { standing = h.Row(22).substr(60, 19) + "|" + h.Row(23).substr(60, 19); });
  h.vb.KeyDelay(9000);
  Ext(kF6);
  RunEditor();
  EXPECT_EQ(moving.substr(0, 4), "Pos:") << moving;
  EXPECT_EQ(moving.find("Pos:0.0000 "), std::string::npos) << moving;
  EXPECT_EQ(moving.find("Pos:2000.0000 "), std::string::npos) << moving;
  EXPECT_EQ(moving.substr(20, 12), "            ") << "the mark is gone while the drive moves";
  EXPECT_EQ(standing, "Pos:2000.0000      |In Position        ");
}

TEST_F(TransferTest, DriveThatStopsAnsweringWhileItsProgramRunsReplacesTheDriveNumber) {
  drive->SetProgram({"#L1", "#p41=5", "#d=10", "#goto1"});
  drive->SetInputs(0x81);
  Ext(kF5);
  At(400, [this] { drive->faults.silent = true; });
  for (int i = 0; i < 4; ++i) {  // the failure windows of the queries, one key each
    h.vb.KeyDelay(2500);
    Type("\r");
  }
  h.vb.KeyDelay(1000);
  Snap();
  RunEditor();
  const Snapshot& s = Shot(0);
  EXPECT_EQ(h.link.DrivePresent, 0);
  // Window 11 now says that there is no drive; the input window stays where it was.
  EXPECT_EQ(s.rows[22].substr(41, 12), "kein Antrieb") << s.rows[22];
  EXPECT_EQ(s.rows[23].substr(41, 11), "  vorhanden") << s.rows[23];
  EXPECT_EQ(s.Attr(42, 22) & 0x0F, 4) << "in red";
  EXPECT_NE(s.rows[17].find("I1 I2 I3 I4 I5 I6 I7 I8"), std::string::npos) << s.rows[17];
  EXPECT_NE(s.rows[18].find(" 1  0  0  0  0  0  0  1"), std::string::npos) << s.rows[18];
  EXPECT_EQ(s.rows[13].substr(65, 8), "Out4:Aus") << "no box laid over the outputs";
  EXPECT_EQ(ui::TopLevel(), 0);
}

TEST_F(ProgramTest, OfflineEditorShowsZeroInputsAndTheCatalogueOutputs) {
  params::SetValue(cat, params::kP1204, "1");
  Snap();
  Leave();
  program::EditProgram(h.link, cat, ps, menu, help);
  EXPECT_EQ(Shot(0).rows[13].substr(65, 8), "Out4:Ein");
  EXPECT_EQ(Shot(0).rows[4].substr(65, 8), "Out1:Aus");
  EXPECT_NE(Shot(0).rows[18].find(" 0  0  0  0  0  0  0  0"), std::string::npos);
}

TEST_F(TransferTest, CtrlAChoosesTheDriveAndRewritesTheDriveNumber) {
  h.line.AddDrive(5, 9600);
  h.link.DriveCount = 2;
  h.link.DriveList[2] = 5;
  drivelink::RebuildDriveListTexts(h.link);
  Type(std::string(1, kCtrlA));
  h.vb.ExtendedKey(kDown);
  Type("\r");
  Snap();
  RunEditor();
  EXPECT_EQ(h.link.DriveAddress, 5);
  EXPECT_NE(Shot(0).rows[23].find("     5"), std::string::npos) << Shot(0).rows[23];
  EXPECT_EQ(Sent().back(), "#5");
}

struct InputWordCase {
  const char* text;
  bool plain;
  int16_t word;
};

// The row as ctest lists it.
void PrintTo(const InputWordCase& c, std::ostream* os) {
  *os << '"' << c.text << '"';
}

class InputWordTest : public ::testing::TestWithParam<InputWordCase> {};

TEST_P(InputWordTest, OnlyPlainSixteenBitNumbers) {
  int16_t word = 99;
  EXPECT_EQ(program::ParseInputWord(GetParam().text, word), GetParam().plain) << GetParam().text;
  EXPECT_EQ(word, GetParam().plain ? GetParam().word : 99);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, InputWordTest,
    ::testing::Values(InputWordCase{"0", true, 0}, InputWordCase{"129", true, 129},
                      InputWordCase{"-1", true, -1}, InputWordCase{"32767", true, 32767},
                      InputWordCase{"-32768", true, -32768}, InputWordCase{"32768", false, 0},
                      InputWordCase{"", false, 0}, InputWordCase{"12.5", false, 0},
                      InputWordCase{"1/2", false, 0}, InputWordCase{"-", false, 0}));

}  // namespace
}  // namespace program_test
