// Start-up scenarios: splash, connection question with each answer, on-line and off-line start,
// end sequence, and a second run of Main in the same process.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/help_viewer.h"
#include "app/main_menu.h"
#include "app_scenario.h"
#include "link/link_settings.h"
#include "link/transaction.h"
#include "platform/cp437.h"
#include "platform/line_peer.h"
#include "platform/screen.h"
#include "program/program_editor.h"
#include "ui/window_stack.h"

namespace app_test {
namespace {

const std::string kConfigDrive1At9600 =
    "[auto search limit address]\r\n10\r\n\r\n[Interface Parameter]\r\n$3F8\r\n9600\r\n1\r\n1\r\n";

bool CommandSeen(const sim::Line& line, std::string_view command) {
  for (const auto& c : line.Commands())
    if (c == command) return true;
  return false;
}

bool AnyCommandContains(const sim::Line& line, std::string_view part) {
  for (const auto& c : line.Commands())
    if (c.find(part) != std::string::npos) return true;
  return false;
}

using StartUp = AppScenario;

// Sits between the tool and the simulated line: passes everything on and calls back after each
// byte the tool sent, with all bytes sent so far.
class WatchingPeer : public platform::LinePeer {
 public:
  WatchingPeer(platform::LinePeer& inner, std::function<void(const std::string&)> onByte)
      : inner_(inner), onByte_(std::move(onByte)) {}
  void Receive(uint8_t byte, const platform::SerialLine& line, int64_t nowUs,
               std::vector<platform::LineByte>& out) override {
    sent_.push_back(static_cast<char>(byte));
    inner_.Receive(byte, line, nowUs, out);
    onByte_(sent_);
  }
  void Advance(int64_t nowUs, const platform::SerialLine& line, std::vector<platform::LineByte>& out) override {
    inner_.Advance(nowUs, line, out);
  }
  int64_t NextEventUs() const override { return inner_.NextEventUs(); }

 private:
  platform::LinePeer& inner_;
  std::function<void(const std::string&)> onByte_;
  std::string sent_;
};

// The notice stands below the Monitor window while the drive is addressed, its catalogue read
// and the language command sent; it is gone when the bar comes up.
TEST_F(StartUp, InitialisationNoticeStandsWhileTheLanguageCommandIsSent) {
  h.line.AddDrive(1, 9600);
  bool checked = false;
  WatchingPeer watcher(h.line, [&](const std::string& sent) {
    if (checked || sent.size() < 9 || sent.compare(sent.size() - 9, 9, "#1p265=0\r") != 0) return;
    checked = true;
    ASSERT_GE(ui::TopLevel(), 2) << h.Dump();
    const ui::TextWindow* notice = ui::WindowAt(ui::TopLevel() - 1);
    EXPECT_EQ(notice->X1, 24);
    EXPECT_EQ(notice->Y1, 11);
    EXPECT_EQ(notice->X2, 56);
    EXPECT_EQ(notice->Y2, 13);  // one inner row: the stack widens the one-row rectangle
    EXPECT_EQ(At(24, 11, 1), "┌"_cp);
    EXPECT_EQ(At(25, 12, 31), "Bitte warten - Initialisierung ") << h.Dump();
    EXPECT_EQ(platform::ScreenAttr(25, 12), 0x31);
    EXPECT_EQ(platform::ScreenAttr(24, 12), 0x33);
    EXPECT_EQ(platform::ScreenAttr(55, 12), 0x33);  // the cleared rest of the row: cyan on cyan
  });
  h.vb.AttachPeer(0, &watcher);
  StartWith("1");
  Step([&] {
    EXPECT_TRUE(checked) << "the language command was not sent";
    EXPECT_FALSE(h.ScreenHas("Bitte warten - Initialisierung")) << h.Dump();
    EndThroughFile();
  });
  EXPECT_EQ(app::Main(texts::Language::kGerman, h.link), 0);
  EXPECT_EQ(StepsLeft(), 0u);
}

// Keys typed ahead of the connection question are thrown away, and so is the second code of an
// extended key pressed at the splash: the question waits for a key typed while it is shown.
struct TypedAhead {
  const char* name;
  std::string codes;  // typed at the splash, all at once
};
void PrintTo(const TypedAhead& t, std::ostream* os) { *os << t.name; }

class StartTypedAhead : public AppScenario, public ::testing::WithParamInterface<TypedAhead> {};

TEST_P(StartTypedAhead, QuestionWaitsForANewKey) {
  h.line.AddDrive(1, 9600);
  h.dir.Write("VEXA.CFG", kConfigDrive1At9600);
  Type(GetParam().codes);
  Step([&] {
    EXPECT_TRUE(h.ScreenHas("(3) oder kein Antrieb angeschlossen")) << h.Dump();
    EXPECT_EQ(h.vb.Sent(0), "");
    h.vb.Keys("3");
  });
  Step([&] {
    EXPECT_EQ(h.link.DrivePresent, 0);
    EXPECT_EQ(ui::TopLevel(), 0) << h.Dump();
    EndThroughFile();
  });
  EXPECT_EQ(app::Main(texts::Language::kGerman, h.link), 0);
  EXPECT_EQ(StepsLeft(), 0u);
  EXPECT_EQ(h.vb.Sent(0), "");
}

INSTANTIATE_TEST_SUITE_P(
    Keys, StartTypedAhead,
    ::testing::Values(TypedAhead{"SpaceThenTwo", " 2"}, TypedAhead{"SpaceThenOneAndEnter", " 1\r"},
                      // F8 is 00h 42h: 42h is "B", no answer; Ctrl+Left 73h is "s".
                      TypedAhead{"F8", std::string("\0\x42", 2)},
                      TypedAhead{"ExtendedThenTwo", std::string("\0\x73" "2", 3)}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(StartUp, SplashQuestionAndBarAreDrawnInOrder) {
  const uint16_t shapeBefore = h.vb.CursorShape();
  Step([&] {
    // Splash window 30,9 - 48,17, blue on cyan, seven rows from column 31.
    EXPECT_EQ(At(30, 9, 1), "┌"_cp);
    EXPECT_EQ(At(31, 10, 17), "     BRAXOLT     ");
    EXPECT_EQ(At(31, 11, 17), " Antriebstechnik ");
    EXPECT_EQ(At(31, 12, 17), "      GmbH       ");
    EXPECT_EQ(At(31, 13, 17), std::string(17, ' '));
    EXPECT_EQ(At(31, 14, 17), "  VEXA ... V01   ");
    EXPECT_EQ(At(31, 16, 17), "  Version 0198   ");
    EXPECT_EQ(platform::ScreenAttr(36, 10), 0x31);
    EXPECT_EQ(ui::TopLevel(), 1);
    // The cursor is hidden for the run.
    EXPECT_NE(h.vb.CursorShape(), shapeBefore);
    h.vb.Keys(" ");
  });
  Step([&] {
    EXPECT_EQ(At(20, 10, 36), "(1) Baudrate und Adressen           ");
    EXPECT_EQ(At(20, 11, 36), "    automatisch erkennen?           ");
    EXPECT_EQ(At(20, 12, 36), "(2) oder Daten aus Config-File      ");
    EXPECT_EQ(At(20, 13, 36), "(3) oder kein Antrieb angeschlossen ");
    EXPECT_EQ(platform::ScreenAttr(20, 10), 0x31);
    EXPECT_FALSE(h.ScreenHas("BRAXOLT")) << h.Dump();
    h.vb.Keys("3");
  });
  Step([&] {
    // Seven labels centred in cells of 11 columns; "File" highlighted.
    EXPECT_EQ(h.Row(1), std::string("   File    ") + " Parameter " + "  Manuell  " + " Terminal  " +
                            " Optionen  " + "   Hilfe   " + "    Ende   " + "   ");
    for (int col = 1; col <= 11; ++col) EXPECT_EQ(platform::ScreenAttr(col, 1), 0x3A) << col;
    for (int col = 12; col <= 77; ++col) EXPECT_EQ(platform::ScreenAttr(col, 1), 0x38) << col;
    EXPECT_EQ(platform::ScreenAttr(78, 1), 0x07);
    for (int row = 2; row <= 24; ++row) EXPECT_EQ(h.Row(row), std::string(80, ' ')) << row;
    // Row 25: the link, off-line at the defaults.
    EXPECT_EQ(h.Row(25), (std::string(" COM1 /dev/ttyS0   1200 Baud   kein Antrieb") + std::string(80, ' ')).substr(0, 80)) << h.Dump();
    EXPECT_EQ(ui::TopLevel(), 0);
    h.vb.Keys("\rE\r");
  });
  EXPECT_EQ(app::Main(texts::Language::kGerman, h.link), 0);
  EXPECT_EQ(StepsLeft(), 0u);
  EXPECT_EQ(ui::TopLevel(), 0);
  EXPECT_EQ(h.vb.CursorShape(), shapeBefore);
}

// Every answer but "1", Enter and "2" starts without a drive: nothing goes on the line.
struct OffLineAnswer {
  const char* name;
  std::string codes;
};
void PrintTo(const OffLineAnswer& a, std::ostream* os) { *os << a.name; }

class StartOffLine : public AppScenario, public ::testing::WithParamInterface<OffLineAnswer> {};

TEST_P(StartOffLine, NothingIsSentAndTheBarComesUp) {
  h.line.AddDrive(1, 1200);
  Type(" ");
  Type(GetParam().codes);
  Step([&] {
    EXPECT_EQ(h.link.DrivePresent, 0);
    // An extended key is one key: its scan code does not reach the bar as a letter.
    EXPECT_EQ(ui::TopLevel(), 0) << h.Dump();
    EXPECT_EQ(platform::ScreenAttr(2, 1), 0x3A);
    EndThroughFile();
  });
  EXPECT_EQ(app::Main(texts::Language::kGerman, h.link), 0);
  EXPECT_EQ(StepsLeft(), 0u);
  EXPECT_EQ(h.vb.Sent(0), "");
  EXPECT_FALSE(h.dir.Exists("VEXA.CFG"));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, StartOffLine,
    ::testing::Values(OffLineAnswer{"Three", "3"}, OffLineAnswer{"Esc", "\x1b"},
                      OffLineAnswer{"Letter", "x"}, OffLineAnswer{"Four", "4"},
                      OffLineAnswer{"F1", std::string("\0\x3b", 2)},
                      OffLineAnswer{"Down", std::string("\0\x50", 2)}),
    [](const auto& tp) { return std::string(tp.param.name); });

class StartAutomatic : public AppScenario, public ::testing::WithParamInterface<const char*> {};

TEST_P(StartAutomatic, FindsTheDriveAddressesItAndSelectsGerman) {
  h.line.AddDrive(1, 9600);
  StartWith(GetParam());
  Step([&] {
    EXPECT_EQ(h.link.DrivePresent, 1);
    EXPECT_EQ(h.link.DriveAddress, 1);
    EXPECT_EQ(h.link.LinkConfigured, 1);
    EXPECT_EQ(ui::TopLevel(), 0) << h.Dump();
    ASSERT_FALSE(h.line.Commands().empty());
    EXPECT_EQ(h.line.Commands().back(), "#1p265=0");
    EXPECT_TRUE(CommandSeen(h.line, "#1"));
    EXPECT_FALSE(AnyCommandContains(h.line, "p1035"));
    // Written after the on-line start; removed here to see it written again at the end.
    EXPECT_NE(h.dir.Read("VEXA.CFG").find("\r\n9600\r\n1\r\n1\r\n"), std::string::npos)
        << h.dir.Read("VEXA.CFG");
    std::remove((h.dir.Path() + "/VEXA.CFG").c_str());
    EndThroughFile();
  });
  EXPECT_EQ(app::Main(texts::Language::kGerman, h.link), 0);
  EXPECT_EQ(StepsLeft(), 0u);
  EXPECT_NE(h.dir.Read("VEXA.CFG").find("\r\n9600\r\n1\r\n1\r\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Answers, StartAutomatic, ::testing::Values("1", "\r"),
                         [](const auto& tp) { return std::string(tp.param[0] == '1' ? "One" : "Enter"); });

// With a readable configuration file the link is the file's whether or not its drive answers:
// VEXA.CFG is written at the start (here it loses the line after the list) and again at the
// end. One address command decides whether the drive is there; a silent drive costs no box.
struct ListedDrive {
  const char* name;
  bool driveOnLine;   // drive 1 at 9600 baud on the line
  int listed;         // the address the file lists
  bool online;
  int addressCommands;  // that reached a drive: the deciding one (and the catalogue's own)
};
void PrintTo(const ListedDrive& d, std::ostream* os) { *os << d.name; }

class StartConfigFile : public AppScenario, public ::testing::WithParamInterface<ListedDrive> {};

TEST_P(StartConfigFile, LinkIsTheFilesWhetherOrNotTheDriveAnswers) {
  const ListedDrive& d = GetParam();
  if (d.driveOnLine) h.line.AddDrive(1, 9600);
  const std::string listed = std::to_string(d.listed);
  const std::string written =
      "[auto search limit address]\r\n10\r\n\r\n[Interface Parameter]\r\n$3F8\r\n9600\r\n1\r\n" +
      listed + "\r\n";
  h.dir.Write("VEXA.CFG", written + "left over\r\n");
  StartWith("2");
  Step([&] {
    // The first key wait is the bar's: no box came up on the way.
    EXPECT_EQ(ui::TopLevel(), 0) << h.Dump();
    EXPECT_FALSE(h.ScreenHas("Antrieb meldet")) << h.Dump();
    EXPECT_EQ(h.link.DrivePresent, d.online ? 1 : 0);
    EXPECT_EQ(h.link.LinkConfigured, 1);
    EXPECT_EQ(h.link.DriveAddress, d.listed);
    EXPECT_EQ(h.dir.Read("VEXA.CFG"), written);
    std::remove((h.dir.Path() + "/VEXA.CFG").c_str());
    EndThroughFile();
  });
  EXPECT_EQ(app::Main(texts::Language::kGerman, h.link), 0);
  EXPECT_EQ(StepsLeft(), 0u);
  EXPECT_EQ(h.dir.Read("VEXA.CFG"), written);
  const auto& commands = h.line.Commands();
  EXPECT_EQ(testing_support::CountOf(commands, "#" + listed), d.addressCommands);
  if (d.online) {
    ASSERT_GE(commands.size(), 2u);
    EXPECT_EQ(commands[0], "#" + listed);
    EXPECT_EQ(commands[1], "#" + listed);
    EXPECT_EQ(commands.back(), "#" + listed + "p265=0");
  } else {
    // The one address command and nothing after it.
    EXPECT_EQ(h.line.Received(), d.driveOnLine ? "#" + listed + "\r" : "#");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Drives, StartConfigFile,
    ::testing::Values(ListedDrive{"Answering", true, 1, true, 2},
                      ListedDrive{"OtherAddressListed", true, 7, false, 1},
                      ListedDrive{"NoDriveOnTheLine", false, 1, false, 0}),
    [](const auto& tp) { return std::string(tp.param.name); });

// Started with a file whose drive is silent, then the link found by the search: the search's
// result is what VEXA.CFG holds after the end.
TEST_F(StartUp, SearchAfterASilentConfigFileStartIsSavedAtTheEnd) {
  h.line.AddDrive(3, 9600);
  h.dir.Write("VEXA.CFG",
              "[auto search limit address]\r\n5\r\n\r\n[Interface Parameter]\r\n$3F8\r\n1200\r\n1\r\n7\r\n");
  StartWith("2");
  Step([&] {
    EXPECT_EQ(h.link.DrivePresent, 0);
    EXPECT_EQ(ui::TopLevel(), 0) << h.Dump();
    h.vb.Keys("P\r\r");  // Parameter, Schnittstelle, Automatisch
  });
  Step([&] {
    EXPECT_EQ(h.link.DrivePresent, 1) << h.Dump();
    EXPECT_EQ(h.link.DriveList[1], 3);
    h.vb.Keys("\x1b");  // the Parameter pull-down opened again
  });
  Step([&] {
    h.vb.ExtendedKey(kScanLeft);
    EndThroughFile();
  });
  EXPECT_EQ(app::Main(texts::Language::kGerman, h.link), 0);
  EXPECT_EQ(StepsLeft(), 0u);
  EXPECT_EQ(h.dir.Read("VEXA.CFG"),
            "[auto search limit address]\r\n5\r\n\r\n[Interface Parameter]\r\n$3F8\r\n9600\r\n1\r\n3\r\n");
}

// A configuration file without listed drives, or none at all: off-line, nothing sent, the file
// left as it was.
class StartConfigOffLine : public AppScenario, public ::testing::WithParamInterface<bool> {};

TEST_P(StartConfigOffLine, NothingIsSent) {
  const bool fileThere = GetParam();
  h.line.AddDrive(1, 9600);
  const std::string config =
      "[auto search limit address]\r\n10\r\n\r\n[Interface Parameter]\r\n$3F8\r\n9600\r\n0\r\n";
  if (fileThere) h.dir.Write("VEXA.CFG", config);
  StartWith("2");
  Step([&] {
    EXPECT_EQ(h.link.DrivePresent, 0);
    EXPECT_EQ(ui::TopLevel(), 0) << h.Dump();
    EndThroughFile();
  });
  EXPECT_EQ(app::Main(texts::Language::kGerman, h.link), 0);
  EXPECT_EQ(StepsLeft(), 0u);
  EXPECT_EQ(h.vb.Sent(0), "");
  EXPECT_EQ(h.dir.Read("VEXA.CFG"), fileThere ? config : "");
}

INSTANTIATE_TEST_SUITE_P(Files, StartConfigOffLine, ::testing::Bool(),
                         [](const auto& tp) { return std::string(tp.param ? "NoDrivesListed" : "NoFile"); });

TEST_F(StartUp, SecondRunStartsCleanAfterAnAbortedOne) {
  // First run: on-line, then the script ends with the File pull-down open.
  h.line.AddDrive(1, 9600);
  h.dir.Write("VEXA.CFG", kConfigDrive1At9600);
  StartWith("2");
  Step([&] {
    h.vb.Keys("\r");
    AllowScriptEnd();
  });
  EXPECT_THROW(app::Main(texts::Language::kGerman, h.link), platform::KeyScriptExhausted);
  EXPECT_GE(ui::TopLevel(), 1);

  // Second run, on a link of its own as every run has: nothing of the first is left over.
  drivelink::LinkState second;
  Step([&] {
    EXPECT_EQ(ui::TopLevel(), 1);  // the splash only
    EXPECT_EQ(At(31, 10, 12), "     BRAXOLT");
    EXPECT_EQ(second.DrivePresent, 0);
    EXPECT_EQ(second.LinkConfigured, 0);
    h.vb.Keys(" ");
  });
  Type("3");
  Step([&] {
    EXPECT_EQ(ui::TopLevel(), 0);
    EXPECT_EQ(session.Bar.MainChoice, 1);
    EXPECT_EQ(second.DriveCount, 0);
    EXPECT_EQ(second.DrivePresent, 0);
    for (int row = 2; row <= 24; ++row) EXPECT_EQ(h.Row(row), std::string(80, ' ')) << h.Dump();
    // The link line shows the defaults again, not the first run's 9600 baud and drive 1.
    EXPECT_EQ(h.Row(25), (std::string(" COM1 /dev/ttyS0   1200 Baud   kein Antrieb") + std::string(80, ' ')).substr(0, 80));
    EndThroughFile();
  });
  EXPECT_EQ(app::Main(session, second, texts::Language::kGerman), 0);
  EXPECT_EQ(StepsLeft(), 0u);
}

}  // namespace
}  // namespace app_test
