// The function keys of the jog screen: jogs, motor, stop, outputs, resets, the repeat rule.
#include <initializer_list>
#include <string>

#include "jog_fixture.h"
#include "params/catalogue_table.h"

namespace jog_test {
namespace {

using JogFunctionKeys = JogTest;

TEST_F(JogFunctionKeys, F3TwiceJogsLeftUntilPressedAgain) {
  GoOnline();
  KeysAt(1000, Ext(kF3));
  // The second press with a digit typed right after it: the digit is discarded with the stop.
  KeysAt(3000, Ext(kF3) + "5");
  KeysAt(4000, "\x1b" "nn");
  At(2000, [&] {
    EXPECT_TRUE(Lit(kBoxSlowLeft));
    EXPECT_EQ(Text(30, 9, 8), " langsam");
    EXPECT_FALSE(drive->Standing());
  });
  At(3800, [&] {
    EXPECT_FALSE(Lit(kBoxSlowLeft));
    EXPECT_EQ(Text(30, 8, 7), "  links");
    EXPECT_EQ(Text(kPosition, 5), "Pos:-") << "moved left";
  });
  Run();
  int start = IndexOf("#p1031=1");
  int stop = IndexOf("#p1031=0");
  ASSERT_GE(start, 0);
  ASSERT_GT(stop, start);
  EXPECT_EQ(Commands()[stop + 1], "#P51?") << "the position is refreshed right after the stop";
  EXPECT_EQ(Count("#P1019=5.0000"), 0) << "keys typed meanwhile are dropped";
  EXPECT_EQ(Actions(), (std::vector<std::string>{"#1", "#p1031=1", "#p1031=0"}));
}

TEST_F(JogFunctionKeys, F3WhileFastLeftRunsSwitchesWithoutStop) {
  GoOnline();
  KeysAt(1000, Ext(kShiftF3));
  KeysAt(2000, Ext(kF3));
  KeysAt(3000, "\x1b" "nn");
  At(1500, [&] {
    EXPECT_TRUE(Lit(kBoxFastLeft));
    EXPECT_FALSE(Lit(kBoxSlowLeft));
  });
  At(2500, [&] {
    EXPECT_FALSE(Lit(kBoxFastLeft));
    EXPECT_EQ(Text(30, 13, 8), " schnell");
    EXPECT_TRUE(Lit(kBoxSlowLeft));
  });
  Run();
  EXPECT_EQ(Actions(), (std::vector<std::string>{"#1", "#p1031=4", "#p1031=1", "#p1031=0"}));
}

TEST_F(JogFunctionKeys, FailedJogStartReturnsTheBoxToNormal) {
  drive->SetValue("P1019", "0");  // the drive refuses a jog without speed
  GoOnline();
  KeysAt(1000, Ext(kF3));
  KeysAt(1500, " ");  // closes the "Fehler VEXA" window
  At(2200, [&] {
    EXPECT_FALSE(Lit(kBoxSlowLeft));
    drive->SetValue("P1019", "100");
  });
  KeysAt(2500, Ext(kF3));
  KeysAt(3500, "\x1b" "nn");
  At(3000, [&] { EXPECT_TRUE(Lit(kBoxSlowLeft)) << "the next F3 starts the jog, it does not stop"; });
  Run();
  EXPECT_EQ(Actions(), (std::vector<std::string>{"#1", "#p1031=1", "#p1031=1", "#p1031=0"}));
}

// F4 and Shift+F4: the right jog runs while the screen waits for a key; whatever that key is,
// it only ends the jog.
TEST_F(JogFunctionKeys, RightJogRunsUntilTheNextKeyWhichOnlyStopsIt) {
  struct Case {
    uint8_t scan;
    const char* command;
    Cell box;
    std::string stopKey;
  };
  const Case cases[] = {
      {kF4, "#p1031=2", kBoxSlowRight, "5"},
      {kF4, "#p1031=2", kBoxSlowRight, "\x1b"},
      {kShiftF4, "#p1031=8", kBoxFastRight, Ext(kShiftF4)},
      {kShiftF4, "#p1031=8", kBoxFastRight, "\t"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command + std::string(" stopped by code ") + std::to_string(uint8_t(c.stopKey.back())));
    drive->PowerCycle();
    GoOnline();
    KeysAt(1000, Ext(c.scan));
    KeysAt(3000, c.stopKey);
    KeysAt(5000, "\x1b" "nn");
    At(2000, [&] {
      EXPECT_TRUE(Lit(c.box));
      EXPECT_FALSE(drive->Standing());
    });
    At(4000, [&] {
      EXPECT_FALSE(Lit(c.box));
      EXPECT_EQ(Text(2, 5, 15), "Hand langsam :*") << "no value entry, no Tab";
      EXPECT_EQ(Text(kPosition, 4), "Pos:");
      EXPECT_NE(Text(kPosition, 5), "Pos:-") << "moved right";
    });
    Run();
    EXPECT_EQ(Actions(), (std::vector<std::string>{"#1", c.command, "#p1031=0"}));
    int stop = IndexOf("#p1031=0");
    ASSERT_GE(stop, 0);
    EXPECT_EQ(Commands()[stop + 1], "#P51?");
  }
}

TEST_F(JogFunctionKeys, F8DuringAJogClearsItBeforeStopping) {
  GoOnline();
  KeysAt(1000, Ext(kF3));
  KeysAt(2000, Ext(kF8));
  KeysAt(3000, Ext(kF3));  // starts again: the jog flag was cleared by F8
  KeysAt(4000, "\x1b" "nn");
  At(1800, [&] { EXPECT_TRUE(Lit(kBoxSlowLeft)); });
  At(2600, [&] {
    EXPECT_FALSE(Lit(kBoxSlowLeft));
    EXPECT_EQ(Text(30, 9, 8), " langsam");
    EXPECT_FALSE(Lit(kBoxStop));
    EXPECT_TRUE(drive->Standing());
  });
  Run();
  EXPECT_EQ(Actions(), (std::vector<std::string>{"#1", "#p1031=1", "#s", "#p1031=1", "#p1031=0"}));
}

TEST_F(JogFunctionKeys, MotorKeysSwapTheLitBoxAndThePollFindsTheMotorOn) {
  GoOnline();
  KeysAt(1000, Ext(kF1));
  KeysAt(2000, Ext(kF2));
  At(1500, [&] {
    EXPECT_TRUE(Lit(kBoxMotorOn));
    EXPECT_FALSE(Lit(kBoxMotorOff));
    EXPECT_TRUE(drive->MotorOn());
  });
  At(2500, [&] {
    EXPECT_FALSE(Lit(kBoxMotorOn));
    EXPECT_TRUE(Lit(kBoxMotorOff));
    drive->SetValue("P134", "1");  // switched on at the drive itself
  });
  At(3000, [&] { EXPECT_TRUE(Lit(kBoxMotorOn)) << "the poll of P134 lights box 1"; });
  KeysAt(3500, "\x1b" "nn");
  Run();
  EXPECT_EQ(Actions(), (std::vector<std::string>{"#1", "#ON", "#OFF"}));
}

// Keyboard repeat: three presses waiting at once. The first is read by the cycle, the second by
// the repeat rule while the third still waits, so the command goes out twice; the third press
// stays in LastKey and does nothing.
TEST_F(JogFunctionKeys, HeldKeyRepeatsOnlyWhileAFurtherKeyWaits) {
  struct Case {
    uint8_t scan;
    const char* command;
  };
  const Case cases[] = {{kF1, "#ON"}, {kF2, "#OFF"}, {kF5, "#h"},
                        {kF6, "#p0=1"}, {kF7, "#e"},   {kF8, "#s"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    drive->PowerCycle();
    drive->SetProgram({"#L1", "#D=10", "#GOTO 1"});  // runs until stopped
    GoOnline();
    KeysAt(1000, Ext(c.scan) + Ext(c.scan) + Ext(c.scan));
    KeysAt(3000, "\x1b" "nn");
    Run();
    EXPECT_EQ(Count(c.command), 2);
  }
}

TEST_F(JogFunctionKeys, ADifferentKeyEndsTheRepeatAndIsNotActedOn) {
  GoOnline();
  // F1 read by the cycle, F2 by the repeat rule; the last F1 comes in the next cycle.
  KeysAt(1000, Ext(kF1) + Ext(kF2) + Ext(kF1));
  KeysAt(3000, "\x1b" "nn");
  Run();
  EXPECT_EQ(Actions(), (std::vector<std::string>{"#1", "#ON", "#ON"}));
}

TEST_F(JogFunctionKeys, DigitTypedDuringACommandStartsAValueEntry) {
  GoOnline();
  KeysAt(1000, Ext(kF5) + "5");
  KeysAt(3000, "0\r");
  KeysAt(4000, "\x1b" "nn");
  At(3500, [&] {
    EXPECT_EQ(Text(2, 5, 22), "Hand langsam : 50.0000");
    EXPECT_EQ(Text(2, 6, 15), "Hand schnell :*");
    EXPECT_FALSE(Lit(kBoxHoming));
  });
  Run();
  EXPECT_EQ(Actions(), (std::vector<std::string>{"#1", "#h", "#P1019=50.0000"}));
  EXPECT_EQ(drive->Value("P1019"), "50");
}

// The second code of an extended key is never an ordinary key: Alt+B (30h) and Alt+X (2Dh)
// would otherwise start a value entry in every following cycle.
TEST_F(JogFunctionKeys, SecondCodesOfOtherKeysDoNothing) {
  for (uint8_t scan : std::initializer_list<uint8_t>{kAltB, kAltX, 0x01, 0x1B}) {
    SCOPED_TRACE(int(scan));
    GoOnline();
    KeysAt(1000, Ext(scan));
    KeysAt(2000, "\x1b" "nn");
    At(1900, [&] { EXPECT_EQ(ui::TopLevel(), 23) << "still running, no dialog open"; });
    Run();
    EXPECT_EQ(Actions(), (std::vector<std::string>{"#1"}));
    EXPECT_EQ(h.vb.KeysLeft(), 0u);
  }
}

TEST_F(JogFunctionKeys, CtrlF1TogglesOutputOneWhateverTheDriveSays) {
  GoOnline();
  KeysAt(1000, Ext(kCtrlF1));
  KeysAt(2000, Ext(kCtrlF1));
  At(1900, [&] {
    // An error report in place of the echo of the ninth character: only the output commands
    // are that long, the polls pass.
    drive->faults.errorInEcho = "E12";
    drive->faults.faultIndex = 8;
  });
  At(2700, [&] { drive->faults = sim::DriveFaults{}; });
  KeysAt(2500, " ");  // closes the "Fehler VEXA" window of the rejected command
  KeysAt(3000, Ext(kCtrlF2));
  KeysAt(4000, "\x1b" "nn");
  At(1500, [&] {
    EXPECT_EQ(Text(kOut1, 8), "Out1:Ein");
    EXPECT_EQ(drive->Output(1), 1);
  });
  At(2800, [&] {
    EXPECT_EQ(Text(kOut1, 8), "Out1:Aus") << "shown off although the drive refused";
    EXPECT_EQ(drive->Output(1), 1);
  });
  At(3500, [&] { EXPECT_EQ(Text(69, 4, 8), "Out2:Ein"); });
  Run();
  EXPECT_EQ(Actions(), (std::vector<std::string>{"#1", "#p1201=1", "#p1201=0", "#p1202=1"}));
  EXPECT_EQ(cat.ParameterCatalogue[params::kP1201].Value, "0");
  EXPECT_EQ(cat.ParameterCatalogue[params::kP1202].Value, "1");
}

TEST_F(JogFunctionKeys, ErrorsShowWhenTheyChangeAndCtrlF5ResetsThem) {
  GoOnline();
  At(1000, [&] { drive->SetErrorBits(0x0080); });
  At(2000, [&] { drive->SetErrorBits(0x0800); });
  KeysAt(3000, Ext(kCtrlF5));
  KeysAt(4000, Ext(0x63));  // Ctrl+F6
  KeysAt(5000, "\x1b" "nn");
  At(1500, [&] { EXPECT_EQ(Text(kMessages, 26), "F:Kurzschlu\xE1 Treiber/Motor"); });
  At(2500, [&] { EXPECT_EQ(Text(kMessages, 26), "F:Position" + std::string(16, ' ')); });
  At(3500, [&] {
    EXPECT_EQ(Text(kMessages, 6), "F:o.k.");
    EXPECT_FALSE(Lit(Cell{58, 10}));
  });
  Run();
  EXPECT_EQ(Actions(), (std::vector<std::string>{"#1", "#p11=0", "#p12=0"}));
}

}  // namespace
}  // namespace jog_test
