// Listing the drive's program into the editor (File -> "Öffnen Programm VEXA").
#include "listing_peer.h"
#include "program_fixture.h"

namespace program_test {
namespace {

// Plays scripted listing streams to program::OpenDriveProgram and checks what lands in the program
// buffer, whether the "Programm Listen !" window appears and what is sent to the drive. Keys and
// screen probes are queued before the call, because it returns only after the scripted Leave has
// closed the editor. The table-driven cases and the length tests use ListingPeer; the remaining
// tests use the fixture's simulated line. Stream gaps are in microseconds, whereas At and KeyDelay
// take milliseconds.
constexpr int64_t kSecond = 1000000;

struct ListingCase {
  const char* name;
  std::vector<std::pair<int64_t, std::string>> stream;
  bool fails;
  // The streams carry no "#"; the listing puts it in front, so "p41=100" is expected as
  // "#p41=100". Lines past the end of this list must be blank.
  std::vector<std::string> lines;  // expected columns 1..24 of lines 1..
  char wrongEcho = 0;
};

// The row as ctest lists it.
void PrintTo(const ListingCase& c, std::ostream* os) {
  *os << c.name;
}

class ListingTest : public ProgramTest, public ::testing::WithParamInterface<ListingCase> {
 protected:
  // GoOnline reads the catalogue over the line, so the peer has to be attached before it and its
  // record cleared after it. Otherwise the check of the sent bytes would start with catalogue
  // traffic.
  ListingTest() {
    h.vb.AttachPeer(0, &peer);
    GoOnline();
    peer.ClearReceived();
  }
  ListingPeer peer;
};

TEST_P(ListingTest, FillsTheBufferOrReportsTheFailure) {
  const ListingCase& c = GetParam();
  peer.listing = c.stream;
  peer.wrongListEcho = c.wrongEcho;
  // Old text that must be gone afterwards, even when the listing fails.
  SetProgram({"#old program"});
  Type("\r");  // the drive choice: drive 1
  bool failureShown = false;
  // Holds back the following keys so that a failure window is still open when the probe looks at
  // 4900 ms.
  h.vb.KeyDelay(5000);
  At(4900, [&] { failureShown = h.ScreenHas("Programm Listen !"); });
  if (c.fails) Type("x\r");  // the failure window takes Enter only
  Snap();
  Leave();
  program::OpenDriveProgram(h.link, cat, ps, menu, help);

  EXPECT_EQ(failureShown, c.fails);
  ASSERT_EQ(shots.size(), 1u) << "the editor opens in any case";
  for (int line = 1; line <= 99; ++line) {
    std::string want = line <= static_cast<int>(c.lines.size()) ? c.lines[line - 1] : "";
    EXPECT_EQ(Columns(line), Padded(want)) << "line " << line;
  }
  // The address, the list option with the address after "#", then the listing command.
  std::string sent = c.wrongEcho ? "#1\r#1P1028=8\r#L" : "#1\r#1P1028=8\r#List\r";
  EXPECT_EQ(peer.Received().substr(0, sent.size()), sent) << "a wrong echo stops the sending";
}

// The leading line feed comes where the next program line would start, and that empty line ends
// the listing.
const std::string kAck = "\nok0\n\r";

INSTANTIATE_TEST_SUITE_P(
    Streams, ListingTest,
    ::testing::Values(
        ListingCase{"OneLineThenTheEmptyLineOfTheAck", {{0, "\n\r"}, {0, "p41=100\n\r"}, {0, kAck}},
                    false, {"#p41=100"}},
        ListingCase{"SeveralLines", {{0, "\n\r"}, {0, "L1\n\rp41=100\n\rgoto1\n\r"}, {0, kAck}},
                    false, {"#L1", "#p41=100", "#goto1"}},
        ListingCase{"EmptyProgram", {{0, "\n\r"}, {0, kAck}}, false, {}},
        ListingCase{"SlowLinesWithinTheLimit",
                    {{0, "\n\r"}, {900000, "p1=1\n\r"}, {900000, "p2=2\n\r"}, {0, kAck}},
                    false, {"#p1=1", "#p2=2"}},
        ListingCase{"LineTimesOut", {{0, "\n\r"}, {0, "p1=1\n\r"}, {0, "p2"}, {3 * kSecond, "=2\n\r"}, {0, kAck}},
                    true, {"#p1=1", "#p2"}},
        ListingCase{"MalformedAck", {{0, "\n\r"}, {0, "p1=1\n\r"}, {0, "\nok5\n\r"}}, true,
                    {"#p1=1", "#"}},
        ListingCase{"NoCrAfterTheStart", {{0, "\n\n"}, {0, kAck}}, true, {}},
        ListingCase{"WrongCharacterAfterALine", {{0, "\n\r"}, {0, "p1=1\nx"}}, true, {"#p1=1"}},
        ListingCase{"WrongEchoOfTheCommand", {}, true, {}, 'X'},
        ListingCase{"LongLineKeptTo40Columns",
                    {{0, "\n\r"}, {0, "p1=123456789012345678901234567890123456789012345\n\r"}, {0, kAck}},
                    false, {"#p1=12345678901234567890"}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(ProgramTest, ListedLineBeyond24ColumnsKeepsTheRestUpToColumn40) {
  ListingPeer peer;
  h.vb.AttachPeer(0, &peer);
  GoOnline();
  peer.listing = {{0, "\n\r"}, {0, "p1=123456789012345678901234567890123456789012345\n\r"}, {0, "\nok0\n\r"}};
  Type("\r");
  Leave();
  program::OpenDriveProgram(h.link, cat, ps, menu, help);
  // "#p1=" and 36 of the 45 digits fill the 40 columns; the last nine digits are dropped.
  EXPECT_EQ(std::string(&ps.ProgramBuffer[1][1], 40), "#p1=123456789012345678901234567890123456");
  EXPECT_EQ(program::LineText(ps, 1), "#p1=12345678901234567890");
}

TEST_F(ProgramTest, ListingOfMoreThan99LinesKeepsTheFirst99) {
  ListingPeer peer;
  h.vb.AttachPeer(0, &peer);
  GoOnline();
  std::string lines;
  // Six lines too many: they are read and dropped without counting as a failure.
  for (int i = 1; i <= 105; ++i) lines += "p" + std::to_string(i) + "=1\n\r";
  peer.listing = {{0, "\n\r"}, {0, lines}, {0, "\nok0\n\r"}};
  Type("\r");
  Leave();
  program::OpenDriveProgram(h.link, cat, ps, menu, help);
  EXPECT_EQ(Columns(99), Padded("#p99=1"));
  EXPECT_EQ(Columns(1), Padded("#p1=1"));
  EXPECT_FALSE(h.ScreenHas("Programm Listen !"));
  EXPECT_EQ(h.vb.KeysLeft(), 0u) << "no failure window waited for Enter";
}

TEST_F(ProgramTest, ListingFarLongerThanAnyProgramIsGivenUp) {
  // A drive that keeps sending lines would hold the reader for ever: each line comes within its
  // own character wait. After a thousand lines the listing counts as failed.
  ListingPeer peer;
  h.vb.AttachPeer(0, &peer);
  GoOnline();
  std::string lines;
  for (int i = 1; i <= 1500; ++i) lines += "p" + std::to_string(i) + "=1\n\r";
  peer.listing = {{0, "\n\r"}, {0, lines}, {0, "\nok0\n\r"}};
  Type("\r");
  bool failureShown = false;
  // A byte takes about 1.15 ms at 9600 baud, so the first thousand lines (7893 bytes) need about 9
  // s. The probe at 19 s therefore comes well after the listing is given up and before the Enter
  // that closes the window.
  h.vb.KeyDelay(20000);
  At(19000, [&] { failureShown = h.ScreenHas("Programm Listen !"); });
  Type("\r");  // closes the failure window
  Leave();
  program::OpenDriveProgram(h.link, cat, ps, menu, help);
  EXPECT_TRUE(failureShown);
  EXPECT_EQ(Columns(1), Padded("#p1=1"));
  EXPECT_EQ(Columns(99), Padded("#p99=1"));
}

// GoOnline is not called, so no key for a drive choice is queued and nothing may be sent, yet the
// old program is still cleared.
TEST_F(ProgramTest, ListingWithoutADriveOpensTheEmptyEditor) {
  SetProgram({"#old"});
  Snap();
  Leave();
  program::OpenDriveProgram(h.link, cat, ps, menu, help);
  EXPECT_TRUE(h.line.Received().empty());
  EXPECT_EQ(Columns(1), Padded(""));
  EXPECT_EQ(shots.size(), 1u);
}

TEST_F(ProgramTest, ListingWhoseListOptionFailsTakesTheLinkOffline) {
  GoOnline();
  // Set after GoOnline, so that the catalogue is still read without errors.
  drive->faults.replyError = "E12";  // every command answered with an error report
  Type("\r");   // the drive choice
  Type("q");    // the "Fehler VEXA" window of the address command
  // The second window shows that a failed address command does not stop the list option from being
  // sent.
  Type("q");    // and of the list option
  Snap();
  Leave();
  program::OpenDriveProgram(h.link, cat, ps, menu, help);
  EXPECT_EQ(h.link.DrivePresent, 0);
  for (const auto& c : Commands()) EXPECT_NE(c, "#List");
  EXPECT_NE(Shot(0).rows[22].find("kein Antrieb"), std::string::npos);
}

TEST_F(ProgramTest, ListsWhatTheSimulatedDriveStores) {
  GoOnline();
  // The simulated drive is given its lines with "#", and they must come back with exactly one.
  drive->SetProgram({"#L1", "#p41=100", "#d=5", "#goto1"});
  Type("\r");
  Leave();
  program::OpenDriveProgram(h.link, cat, ps, menu, help);
  EXPECT_EQ(Columns(1), Padded("#L1"));
  EXPECT_EQ(Columns(2), Padded("#p41=100"));
  EXPECT_EQ(Columns(3), Padded("#d=5"));
  EXPECT_EQ(Columns(4), Padded("#goto1"));
  EXPECT_EQ(Columns(5), Padded(""));
  EXPECT_FALSE(h.ScreenHas("Programm Listen !"));
}

}  // namespace
}  // namespace program_test
