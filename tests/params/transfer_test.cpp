// Reading a drive's parameters, loading a file into a drive, and the EEPROM questions.
#include <string>
#include <vector>

#include "params/catalogue.h"
#include "params/param_file.h"
#include "params/param_file_format.h"
#include "params_fixture.h"

namespace params_test {
namespace {


class Transfer : public ParamsTest {
 protected:
  void SetUp() override {
    ParamsTest::SetUp();
    params::BuildCatalogue(h.link, cat);
  }
  // A parameter file whose P41 is 1500 and every other line the default.
  void WriteFile() {
    cat.ParameterCatalogue[kP41].Value = "1500.0000";
    h.dir.Write("VEXA.PAR", params::FormatParameterFile(cat));
    cat.ParameterCatalogue[kP41].Value = "1000.0000";
  }
};

struct EepromCase {
  const char* name;
  const char* key;
  bool stored;
};

// The row as ctest lists it.
void PrintTo(const EepromCase& c, std::ostream* os) {
  *os << c.name;
}

class ReadDriveEeprom : public Transfer, public ::testing::WithParamInterface<EepromCase> {};

TEST_P(ReadDriveEeprom, OnlyYAndReturnStore) {
  const EepromCase& c = GetParam();
  GoOnline();
  ASSERT_TRUE(Drive().SetValue("P41", "3000"));
  Type("\r");  // the drive pick list
  Step([] {
    EXPECT_EQ(At(2, 3, 4), "P11:");  // the editor, with the drive's values
    EXPECT_TRUE(ScreenHas("3000.0000"));
  });
  Type("\x1b");
  bool shown = false;
  int64_t answeredAt = 0;
  Step([this, c, &shown, &answeredAt] {
    EXPECT_EQ(At(19, 12, 40), "Parameter in VEXA-EEPROM speichern (Y/N)");
    vb.Keys(c.key);
    answeredAt = vb.NowMs();
    vb.At(answeredAt + 6000, [&shown] { shown = ScreenHas("    Parameter in EEPROM gesichert"); });
  });
  int64_t nextQuestionAt = 0;
  Step([this, &nextQuestionAt] {
    EXPECT_TRUE(ScreenHas("VEXA-Parameter in File speichern (Y/N)"));
    nextQuestionAt = vb.NowMs();
    vb.Keys("n");
  });
  params::ReadDriveParameters(h.link, cat, menu);
  EXPECT_EQ(StepsLeft(), 0u);
  EXPECT_EQ(ui::TopLevel(), 0);
  EXPECT_EQ(testing_support::CountOf(h.line.Commands(), "#P1004=2"), c.stored ? 1 : 0);
  EXPECT_EQ(shown, c.stored);
  // The confirmation stands for 8 s before the next question.
  EXPECT_EQ(nextQuestionAt - answeredAt >= 8000, c.stored);
  EXPECT_EQ(cat.ParameterCatalogue[kP41].Value, "3000.0000");
  EXPECT_FALSE(h.dir.Exists("VEXA.PAR"));
}

INSTANTIATE_TEST_SUITE_P(Keys, ReadDriveEeprom,
                         ::testing::Values(EepromCase{"j", "j", false}, EepromCase{"n", "n", false},
                                           EepromCase{"y", "y", true}, EepromCase{"Y", "Y", true},
                                           EepromCase{"Return", "\r", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Transfer, ReadDriveAddressesThenReadsAndSavesToAFile) {
  GoOnline({1, 5});
  ASSERT_TRUE(Drive(5).SetValue("P41", "4000"));
  Step([this] {
    // Pick list window (36,11)-(45,15) with both addresses; the second is chosen.
    EXPECT_EQ(At(37, 12, 7), "Adresse");
    vb.Keys(" \r");
  });
  Type("\x1b");
  Type("n");
  Step([this] {
    EXPECT_TRUE(ScreenHas("VEXA-Parameter in File speichern (Y/N)"));
    vb.Keys("y");
  });
  Type("\r");  // the file name: VEXA.PAR
  params::ReadDriveParameters(h.link, cat, menu);
  EXPECT_EQ(StepsLeft(), 0u);
  const auto cmds = Commands();
  ASSERT_GE(cmds.size(), 4u);
  EXPECT_EQ((std::vector<std::string>(cmds.begin(), cmds.begin() + 4)),
            (std::vector<std::string>{"#5", "#5", "#5", "#P11?"}));
  EXPECT_NE(h.dir.Read("VEXA.PAR").find("P41=4000.0000\r\n"), std::string::npos);
}

// The drive falls silent while its values are read (a device lost part-way): the entries after
// the failure hold defaults. Saving them as the parameter file asks first, telling how many
// values came from the drive, and Return is no there, so such a file is never written unasked.
struct HalfReadCase {
  const char* name;
  const char* key;  // at the question about the missing values
  bool saved;
};
void PrintTo(const HalfReadCase& c, std::ostream* os) { *os << c.name; }

class HalfReadBackup : public Transfer, public ::testing::WithParamInterface<HalfReadCase> {};

TEST_P(HalfReadBackup, SavingDefaultsAsTheDrivesValuesIsAskedFirst) {
  const HalfReadCase& c = GetParam();
  GoOnline();
  ASSERT_TRUE(Drive().SetValue("P41", "3000"));
  // The pick list's address, the flow's, the catalogue's, P11?, P12?, then five file-borne
  // values (P41 to P51): from P76 on the drive is gone.
  Drive().faults.faultSkip = 10;
  Drive().faults.noEcho = true;
  Type("\r");     // the drive pick list
  Step([this] {
    EXPECT_TRUE(ScreenHas("Fehler Lesen")) << platform::ScreenDump();  // the failed query's notice
    vb.Keys(" ");
  });
  Type("\x1b");   // the editor
  Type("n");      // no EEPROM save
  Type("\r");     // yes, save to a file
  Step([this, c] {
    EXPECT_EQ(At(19, 11, 38), "Nur 5 von 64 Werten aus VEXA gelesen !") << platform::ScreenDump();
    EXPECT_EQ(At(19, 12, 30), Cp("Die übrigen sind Vorgabewerte."));
    EXPECT_EQ(At(19, 13, 32), "Trotzdem in File speichern (J/N)");
    vb.Keys(c.key);
  });
  if (c.saved) Type("\r");  // the file name: VEXA.PAR
  params::ReadDriveParameters(h.link, cat, menu);
  EXPECT_EQ(StepsLeft(), 0u);
  EXPECT_EQ(vb.KeysLeft(), 0u);
  EXPECT_EQ(ui::TopLevel(), 0);
  EXPECT_EQ(params::ValuesNotRead(cat), 59);
  EXPECT_EQ(h.dir.Exists("VEXA.PAR"), c.saved);
  if (c.saved) {
    EXPECT_NE(h.dir.Read("VEXA.PAR").find("P41=3000.0000\r\n"), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, HalfReadBackup,
                         ::testing::Values(HalfReadCase{"Return", "\r", false}, HalfReadCase{"n", "n", false},
                                           HalfReadCase{"Esc", "\x1b", false}, HalfReadCase{"j", "j", true},
                                           HalfReadCase{"Y", "Y", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A whole read, a build off-line and a file loaded over the missing values ask nothing more.
TEST_F(Transfer, ValuesStoredOverTheMissingOnesAreNoLongerMissing) {
  GoOnline();
  Drive().faults.faultSkip = 8;
  Drive().faults.noEcho = true;
  vb.Keys(" ");  // the failed query's notice
  params::BuildCatalogue(h.link, cat);
  EXPECT_EQ(params::ValuesNotRead(cat), 59);  // P41 to P51 read before it
  Drive().faults = sim::DriveFaults{};
  params::BuildCatalogue(h.link, cat);
  EXPECT_EQ(params::ValuesNotRead(cat), 0);

  Drive().faults.faultSkip = 3;
  Drive().faults.noEcho = true;
  vb.Keys(" ");
  params::BuildCatalogue(h.link, cat);
  EXPECT_EQ(params::ValuesNotRead(cat), 64);
  params::ApplyParameterFile(cat, params::ParseParameterLines(cat, params::SplitLines(params::FormatParameterFile(cat), 64)));
  EXPECT_EQ(params::ValuesNotRead(cat), 0);

  h.link.DrivePresent = false;
  params::BuildCatalogue(h.link, cat);
  EXPECT_EQ(params::ValuesNotRead(cat), 0);
}

TEST_F(Transfer, WriteSendsTheSixtyFourValuesAfterTheAddress) {
  GoOnline({1, 5});
  cat.ParameterCatalogue[kP41].Value = "1234.5000";
  Step([this] { vb.Keys(" \r"); });  // address 5
  Step([this] {
    EXPECT_EQ(At(20, 11, 43), "Parameter in VEXA mit Adresse 5 speichern ?");
    EXPECT_EQ(At(20, 12, 22), "                   J/N");
    vb.Keys("J");
  });
  EXPECT_TRUE(params::WriteParametersToDrive(h.link, cat));
  const auto cmds = Commands();
  ASSERT_EQ(cmds.size(), 66u);
  EXPECT_EQ(cmds[0], "#5");  // the pick list's address command
  EXPECT_EQ(cmds[1], "#5");
  EXPECT_EQ(cmds[2], "#P41=1234.5000");
  EXPECT_EQ(cmds[3], "#P42=1000.000");
  EXPECT_EQ(cmds.back(), "#P1300=0");
  for (size_t k = 0; k < params::FileOrder().size(); ++k) {
    const auto& e = cat.ParameterCatalogue[params::FileOrder()[k]];
    EXPECT_EQ(cmds[k + 2], "#" + e.Number + "=" + e.Value);
  }
  EXPECT_EQ(Drive(5).Value("P41"), "1234.5000");
  EXPECT_EQ(Drive(1).Value("P41"), "1000.0000");
  EXPECT_EQ(ui::TopLevel(), 0);
}

TEST_F(Transfer, WriteGoesOnAfterARefusedValue) {
  GoOnline();
  Drive().faults.faultSkip = 4;  // pick list address, address, P41, P42: then P44 is refused
  Drive().faults.faultTimes = 1;
  Drive().faults.replyError = "E12";
  Type("\r");
  Type("j");
  Step([this] {
    EXPECT_TRUE(ScreenHas("*E12"));
    EXPECT_TRUE(ScreenHas("Parameter werden aus File VEXA.PAR in VEXA geschrieben"));
    vb.Keys(" ");
  });
  EXPECT_TRUE(params::WriteParametersToDrive(h.link, cat));
  EXPECT_EQ(StepsLeft(), 0u);
  EXPECT_EQ(Commands().size(), 66u);
}

TEST_F(Transfer, WriteDeclinedOrUnansweredSendsNothing) {
  GoOnline();
  Type("\r");
  Type("y\r");  // only "y"; the Return is not looked at
  EXPECT_TRUE(params::WriteParametersToDrive(h.link, cat));
  EXPECT_EQ(vb.KeysLeft(), 1u);
  vb.ReadKey();
  h.line.ClearReceived();

  Type("\r");
  Type("\r");  // Return is not a yes here
  EXPECT_FALSE(params::WriteParametersToDrive(h.link, cat));
  EXPECT_EQ(Commands(), std::vector<std::string>{"#1"});

  h.line.ClearReceived();
  Drive().faults.faultSkip = 1;  // the address command after the question gets no echo
  Drive().faults.faultTimes = 1;
  Drive().faults.faultIndex = 0;
  Drive().faults.noEcho = true;
  Type("\r");
  Type("j");
  Step([this] {
    EXPECT_TRUE(ScreenHas("Antrieb meldet"));
    vb.Keys("\r");
  });
  EXPECT_FALSE(params::WriteParametersToDrive(h.link, cat));
  EXPECT_EQ(StepsLeft(), 0u);
  EXPECT_EQ(Commands(), std::vector<std::string>{"#1"});
  EXPECT_EQ(ui::TopLevel(), 0);
}

TEST_F(Transfer, LoadIntoTheDriveAndItsEeprom) {
  WriteFile();
  GoOnline();
  Type("\r");       // file name
  Type("\x1b");     // editor
  Type("n");        // file save question
  Step([this] {
    EXPECT_EQ(At(19, 12, 40), "Parameter in VEXA-EEPROM speichern (Y/N)");
    vb.Keys("j");   // "j" is a yes in this flow
  });
  Type("\r");       // drive pick list
  Type("j");        // write to address 1
  bool shown = false;
  Step([this, &shown] {
    EXPECT_EQ(At(19, 12, 40), "Parameter in VEXA-EEPROM speichern (Y/N)");
    vb.Keys("J");
    // Well inside the 8 s that the confirmation stands.
    vb.At(vb.NowMs() + 6000, [&shown] { shown = ScreenHas("    Parameter in EEPROM gesichert"); });
  });
  params::LoadParameterFile(h.link, cat, menu);
  EXPECT_EQ(StepsLeft(), 0u);
  EXPECT_EQ(vb.KeysLeft(), 0u);
  EXPECT_EQ(Drive().Value("P41"), "1500.0000");
  EXPECT_EQ(cat.ParameterCatalogue[kP41].Value, "1500.0000");
  EXPECT_EQ(Commands().back(), "#P1004=2");
  EXPECT_TRUE(shown);
  EXPECT_EQ(Commands().size(), 67u);
  EXPECT_EQ(ui::TopLevel(), 0);
}

TEST_F(Transfer, LoadDeclinedReadsTheDriveBack) {
  WriteFile();
  GoOnline();
  ASSERT_TRUE(Drive().SetValue("P41", "2000"));
  Type("\r");
  Type("\x1b");
  Step([this] {
    EXPECT_EQ(cat.ParameterCatalogue[kP41].Value, "1500.0000");  // the file's value while editing
    vb.Keys("n");
  });
  Type("n");
  params::LoadParameterFile(h.link, cat, menu);
  EXPECT_EQ(StepsLeft(), 0u);
  EXPECT_EQ(cat.ParameterCatalogue[kP41].Value, "2000.0000");
  EXPECT_EQ(Drive().Value("P41"), "2000.0000");
  EXPECT_EQ(Commands().front(), "#1");
  EXPECT_EQ(Commands().size(), 70u);  // the catalogue read again
}

TEST_F(Transfer, LoadWithAWriteThatSentNothingAsksNoMore) {
  WriteFile();
  GoOnline();
  Type("\r");
  Type("\x1b");
  Type("n");
  Type("y");   // write into the drive
  Type("\r");  // pick list
  Type("n");   // but not into address 1
  params::LoadParameterFile(h.link, cat, menu);
  EXPECT_EQ(vb.KeysLeft(), 0u);
  EXPECT_EQ(cat.ParameterCatalogue[kP41].Value, "1500.0000");
  EXPECT_EQ(Drive().Value("P41"), "1000.0000");
}

}  // namespace
}  // namespace params_test
