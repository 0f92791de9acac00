// Leaving the jog screen, and the link: a drive that falls silent and comes back, the quiet
// reconnect attempts, the idle screen without a drive, Ctrl+A.
#include <cstring>
#include <string>

#include "jog_fixture.h"

namespace jog_test {
namespace {

using JogLeaving = JogTest;
using JogLink = JogTest;

std::string Cells() { return std::string(reinterpret_cast<const char*>(platform::Cells()), platform::kScreenBytes); }

TEST_F(JogLeaving, EscWithADriveOffersTheEepromAndTheFileSave) {
  GoOnline();
  console::GotoXY(1, 1);
  console::Write("base screen");
  const std::string before = Cells();
  KeysAt(1000, "\x1b");
  KeysAt(2000, "y");
  KeysAt(13000, "j");
  KeysAt(14000, "\r");  // the file name question: the default VEXA.PAR
  At(1800, [&] {
    EXPECT_EQ(Text(21, 6, 40), "Parameter in VEXA-EEPROM speichern (Y/N)");
    EXPECT_EQ(platform::ScreenAttr(20, 5), 0x1F) << "white on blue frame";
  });
  At(6000, [&] { EXPECT_EQ(Text(21, 6, 33), "    Parameter in EEPROM gesichert"); });
  At(12500, [&] {
    EXPECT_EQ(Text(21, 6, 29), "Parameter in File Speichern ?");
    EXPECT_EQ(Text(21, 7, 14), "           J/N");
  });
  Run();
  EXPECT_EQ(Actions(), (std::vector<std::string>{"#1", "#P1004=2"}));
  EXPECT_GE(Elapsed(), 2000 + 8000) << "the saved notice stands 8 s";
  EXPECT_TRUE(h.dir.Exists("VEXA.PAR"));
  EXPECT_EQ(ui::TopLevel(), 0);
  EXPECT_EQ(Cells(), before) << "the caller's screen comes back";
}

TEST_F(JogLeaving, NoAnswersSaveNothing) {
  struct Case {
    std::string answers;
  };
  // "n" twice; an extended key whose second code is "y" (Alt+2) answers the first question
  // as a whole and cannot say yes to the second.
  const Case cases[] = {{"nn"}, {std::string{'\0', 'y'} + "n"}};
  for (const auto& c : cases) {
    GoOnline();
    KeysAt(1000, "\x1b" + c.answers);
    Run();
    EXPECT_EQ(Actions(), (std::vector<std::string>{"#1"}));
    EXPECT_FALSE(h.dir.Exists("VEXA.PAR"));
    EXPECT_EQ(h.vb.KeysLeft(), 0u);
  }
}

TEST_F(JogLeaving, EepromSaveRefusedShowsNoSavedNotice) {
  GoOnline();
  KeysAt(1000, "\x1b\r");
  At(1100, [&] {
    drive->faults.replyError = "E50";
    drive->faults.faultSkip = 0;
  });
  KeysAt(3000, " ");  // closes the "Fehler VEXA" window
  KeysAt(4000, "n");
  At(3900, [&] { EXPECT_TRUE(ScreenHasText("Parameter in File Speichern ?")); });
  Run();
  EXPECT_FALSE(ScreenHasText("gesichert"));
  EXPECT_LT(Elapsed(), 8000);
}

// Without a drive and with no drive known the screen is quiet: no traffic, no questions at
// Esc, and each pass waits for a key instead of spinning (a pass that waits for nothing would
// never let virtual time reach the Esc: the test would hang until its time limit).
TEST_F(JogLink, EmptyDriveListMakesNoAttemptsAndIdles) {
  GoOffline({});
  KeysAt(5000, "\x1b");
  const int presentsBefore = h.vb.PresentCount();
  Run();
  EXPECT_TRUE(h.vb.Sent(0).empty());
  EXPECT_EQ(h.link.DrivePresent, 0);
  EXPECT_GE(Elapsed(), 5000);
  // One short wait per pass: some tens of passes per second, never thousands.
  EXPECT_LT(h.vb.PresentCount() - presentsBefore, 200);
  EXPECT_LT(h.vb.BusyWaitGuard(), 50);
}

TEST_F(JogLink, ReconnectTriesTheKnownDrivesInOrderQuietly) {
  GoOffline({3, 1});
  At(800, [&] {
    EXPECT_FALSE(ScreenHasText("Monitor")) << "attempts are quiet";
    EXPECT_EQ(Text(kDrive, 12), "kein Antrieb");
  });
  KeysAt(6000, "\x1b" "nn");
  At(5500, [&] {
    EXPECT_EQ(Text(kDrive, 11), "Antrieb Nr.");
    EXPECT_EQ(Text(62, 15, 6), "     1");
    EXPECT_EQ(Text(66, 13, 6), "Strg A");
    EXPECT_NE(Text(kPosition, 4), "    ") << "polled again";
  });
  Run();
  EXPECT_EQ(h.vb.Sent(0).substr(0, 6), "#3\r#1\r");
  EXPECT_EQ(h.link.DriveAddress, 1);
  EXPECT_EQ(h.link.DrivePresent, 1);
  EXPECT_FALSE(ScreenHasText("sich nicht"));
}

TEST_F(JogLink, EscBetweenAttemptsStopsThem) {
  GoOffline({3, 1});
  KeysAt(500, "\x1b");  // typed during the first attempt
  Run();
  EXPECT_EQ(h.vb.Sent(0), "#3\r");
  EXPECT_EQ(h.link.DrivePresent, 0);
}

TEST_F(JogLink, ADriveThatFallsSilentIsShownAndFoundAgain) {
  GoOnline();
  At(1000, [&] { drive->faults.silent = true; });
  // The failed query's "Fehler Lesen" window (one or two, by where the silence hit) takes a key.
  KeysAt(4000, "  ");
  At(8000, [&] {
    SCOPED_TRACE(h.Dump());
    EXPECT_EQ(Text(kDrive, 12), "kein Antrieb");
    EXPECT_EQ(Text(62, 15, 11), "  vorhanden");
    EXPECT_FALSE(ScreenHasText("Monitor"));
    drive->faults.silent = false;
  });
  KeysAt(12000, Ext(kF1));  // on-line again: function keys act
  KeysAt(13000, "\x1b" "nn");
  At(11500, [&] {
    EXPECT_EQ(Text(kDrive, 11), "Antrieb Nr.");
    EXPECT_EQ(Text(62, 15, 6), "     1");
  });
  Run();
  EXPECT_EQ(Count("#ON"), 1);
  EXPECT_EQ(h.link.DrivePresent, 1);
  const std::string& sent = h.vb.Sent(0);
  EXPECT_NE(sent.find("#1\r#P1300?"), std::string::npos) << "reconnect, then polling";
}

// The inputs poll is the query that fails: the link goes off-line there, and window 23 must say
// so although the position refresh, which draws the notice itself, never ran into the silence.
TEST_F(JogLink, FailedInputsPollShowsTheNotice) {
  GoOnline();
  At(1000, [&] {
    // No echo for the eighth character: of all the polls only "#P1300?" CR is that long.
    drive->faults.noEcho = true;
    drive->faults.faultIndex = 7;
  });
  At(4500, [&] {
    EXPECT_TRUE(ScreenHasText("Fehler Lesen"));
    drive->faults = sim::DriveFaults{};
    drive->faults.silent = true;  // and then the drive is gone
  });
  KeysAt(5000, " ");
  At(7000, [&] {
    EXPECT_EQ(Text(kDrive, 12), "kein Antrieb");
    EXPECT_EQ(Text(61, 13, 15), "\xDA" + std::string(13, '\xC4') + "\xBF") << "no title";
    drive->faults.silent = false;
  });
  At(11000, [&] { EXPECT_EQ(Text(kDrive, 11), "Antrieb Nr."); });
  KeysAt(12000, "\x1b" "nn");
  Run();
  EXPECT_EQ(h.link.DrivePresent, 1);
}

TEST_F(JogLink, FunctionKeysAreIgnoredWithoutADrive) {
  GoOffline({});
  KeysAt(1000, Ext(kF1) + Ext(kF3) + Ext(kCtrlF1));
  KeysAt(2000, "\x1b");
  At(1500, [&] {
    EXPECT_FALSE(Lit(kBoxMotorOn));
    EXPECT_FALSE(Lit(kBoxSlowLeft));
    EXPECT_EQ(Text(kOut1, 8), "Out1:Aus");
  });
  Run();
  EXPECT_TRUE(h.vb.Sent(0).empty());
}

TEST_F(JogLink, CtrlAPicksAnotherDriveAndEscKeepsTheShownOne) {
  h.line.AddDrive(2, 9600);
  GoOnline();
  h.link.DriveCount = 2;
  h.link.DriveList[2] = 2;
  drivelink::RebuildDriveListTexts(h.link);
  KeysAt(1000, "\x01");
  KeysAt(1500, Ext(0x50) + "\r");  // Down, Enter: drive 2
  KeysAt(3000, "\x01");
  KeysAt(3500, "\x1b");  // leaves the pick list: the drive shown stays
  At(2500, [&] { EXPECT_EQ(Text(62, 15, 6), "     2"); });
  At(4500, [&] { EXPECT_EQ(Text(62, 15, 6), "     2"); });
  KeysAt(5000, "\x1b" "nn");
  Run();
  EXPECT_EQ(Actions(), (std::vector<std::string>{"#1", "#2", "#2"}));
  EXPECT_EQ(h.link.DriveAddress, 2);
}

}  // namespace
}  // namespace jog_test
