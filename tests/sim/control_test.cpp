// vexa-sim's control commands: how a line is read, and what each command makes the drives send.
#include <gtest/gtest.h>

#include <ostream>

#include "sim/control.h"
#include "sim_wire.h"

namespace {

using sim::control::Kind;
using sim_test::Show;
using sim_test::Wire;

// One row of the reading test. For a refused line the kind only fills its place: the test stops
// after looking at the reason, so nothing compares it.
struct ParseCase {
  const char* line;
  bool ok;
  Kind kind;
  // The fields the command carries, as "on", "code always", "text", "name value", "address" or
  // "baud"; for a refused line a part of the reason.
  std::string expected;
};

// GoogleTest finds this overload through the type's namespace and prints the quoted line in place
// of a byte dump. The quotes make leading and trailing blanks visible in rows such as "  SILENT
// Off ".
void PrintTo(const ParseCase& c, std::ostream* os) { *os << '"' << c.line << '"'; }

// Flattens a command to one string so that a single expected column serves every kind. Only the
// fields that belong to the kind are read, so a stray value in another field goes unnoticed. A new
// kind needs a case here, or its rows compare against "?".
std::string Fields(const sim::control::Command& c) {
  switch (c.kind) {
    case Kind::kSilent: return c.on ? "on" : "off";
    // The code keeps the case it was typed in: "Error e31 ALWAYS" gives "e31 always", where the
    // second word comes from the flag and not from the input.
    case Kind::kError: return c.code + (c.always ? " always" : "");
    case Kind::kErrorOff:
    case Kind::kEchoWrong: return "";
    case Kind::kMessage: return c.text;
    case Kind::kSet: return c.name + " " + c.value;
    case Kind::kAddressAdd:
    case Kind::kAddressRemove: return std::to_string(c.address);
    case Kind::kBaud: return std::to_string(c.baud);
  }
  return "?";
}

class ControlParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ControlParse, ReadsTheLine) {
  const ParseCase& c = GetParam();
  sim::control::Command command;
  std::string error;
  // Fatal on purpose: with the wrong verdict, neither the reason nor the command's fields would be
  // worth comparing.
  ASSERT_EQ(sim::control::Parse(c.line, command, error), c.ok) << error;
  if (!c.ok) {
    // A partial match, so the wording around the reason may change without breaking the row.
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    return;
  }
  EXPECT_EQ(command.kind, c.kind);
  EXPECT_EQ(Fields(command), c.expected);
}

// The rows pair each accepted form with its near misses. Command words are read in any case and
// with extra blanks around them, while codes, names and texts keep their spelling. Limits are
// tested one step outside: address 256 and baud 19201 are refused. No name generator is given, so
// GoogleTest numbers these rows, and inserting one shifts the numbers of those after it.
INSTANTIATE_TEST_SUITE_P(
    Lines, ControlParse,
    ::testing::Values(
        ParseCase{"silent on", true, Kind::kSilent, "on"},
        ParseCase{"  SILENT   Off ", true, Kind::kSilent, "off"},
        ParseCase{"silent", false, Kind::kSilent, "silent takes on or off"},
        ParseCase{"silent maybe", false, Kind::kSilent, "silent takes on or off"},
        ParseCase{"error E12", true, Kind::kError, "E12"},
        ParseCase{"error E12 always", true, Kind::kError, "E12 always"},
        ParseCase{"Error e31 ALWAYS", true, Kind::kError, "e31 always"},
        ParseCase{"error off", true, Kind::kErrorOff, ""},
        ParseCase{"error", false, Kind::kError, "error takes a code"},
        ParseCase{"error E12 twice", false, Kind::kError, "error takes a code"},
        ParseCase{"error *E12", false, Kind::kError, "bad error code '*E12'"},
        ParseCase{"echo wrong", true, Kind::kEchoWrong, ""},
        ParseCase{"echo", false, Kind::kEchoWrong, "echo takes wrong"},
        ParseCase{"message E07 Endschalter", true, Kind::kMessage, "E07 Endschalter"},
        ParseCase{"message   Halt  ", true, Kind::kMessage, "Halt"},
        // The drive speaks the PC's code page: "ü" goes out as the byte 81h.
        ParseCase{"message Endschalter \xC3\xBC" "berfahren", true, Kind::kMessage, "Endschalter \x81" "berfahren"},
        ParseCase{"message", false, Kind::kMessage, "message needs a text"},
        ParseCase{"set P1300=5", true, Kind::kSet, "P1300 5"},
        ParseCase{"set p41=12.5", true, Kind::kSet, "p41 12.5"},
        ParseCase{"set P999=1", false, Kind::kSet, "no parameter 'P999'"},
        ParseCase{"set P41", false, Kind::kSet, "NAME=VALUE"},
        ParseCase{"set P41 = 5", false, Kind::kSet, "without blanks"},
        ParseCase{"set P41=", false, Kind::kSet, "needs a value"},
        ParseCase{"address add 7", true, Kind::kAddressAdd, "7"},
        ParseCase{"address remove 0", true, Kind::kAddressRemove, "0"},
        ParseCase{"address add 256", false, Kind::kAddressAdd, "bad address '256'"},
        ParseCase{"address add x", false, Kind::kAddressAdd, "bad address 'x'"},
        ParseCase{"address 7", false, Kind::kAddressAdd, "address takes add N or remove N"},
        ParseCase{"baud 19200", true, Kind::kBaud, "19200"},
        ParseCase{"baud 19201", false, Kind::kBaud, "bad baud rate '19201'"},
        ParseCase{"baud", false, Kind::kBaud, "bad baud rate"},
        ParseCase{"jump", false, Kind::kSilent, "unknown command 'jump'"}));

// A command line run against one drive at 9600 baud, then what the tool's commands get back.
struct EffectCase {
  // Becomes the last part of the test's name, so it must be unique within the table and hold only
  // letters, digits and underscores.
  const char* name;
  std::vector<std::string> controls;  // control lines, each answered "ok"
  std::vector<std::string> commands;  // sent by the tool after them, in order
  // Must be as long as commands. An empty string demands silence: not even an echo may come back.
  std::vector<std::string> expected;  // the bytes each command got back
};

void PrintTo(const EffectCase& c, std::ostream* os) { *os << c.name; }

// Holds no state: the test body builds a new line with drive 1 for each row, so a fault or rate
// set by one row can't reach the next.
class ControlEffect : public ::testing::TestWithParam<EffectCase> {};

TEST_P(ControlEffect, OnTheWire) {
  const EffectCase& c = GetParam();
  Wire w;
  w.line.AddDrive(1, 9600);
  // One variable goes through all the controls of a row, so a rate that Run leaves in it is there
  // for the next control, as the rows mixing baud and address add need.
  unsigned baud = 9600;
  for (const std::string& control : c.controls) {
    ASSERT_EQ(sim::control::Run(control, w.line, baud), "ok\n") << control;
  }
  // The loop indexes expected by the position in commands; a row with fewer answers would read
  // past its end.
  ASSERT_EQ(c.commands.size(), c.expected.size());
  for (size_t i = 0; i < c.commands.size(); ++i) {
    std::string got = w.Send(c.commands[i]) + w.Wait(200000);
    EXPECT_EQ(Show(got), Show(c.expected[i])) << c.name << ", command " << i + 1;
  }
}

// The undisturbed exchange for P41: the echo of all six characters, CR included, then LF, the
// value with four decimals, LF and CR. Rows use it to show that a fault is over or never touched
// the drive.
const std::string kP41 = "#P41?\r\nP41=1000.0000\n\r";

// Repeating a command shows how long a fault lasts. After "error E12" the first query is echoed
// and gets "\n\r*E12\r", the second gets kP41 again. "echo wrong" spoils just the '#', which
// returns as '?', and the value still follows. In EchoWrongReplacesAnError the second query is
// normal, which proves the lasting error is gone too and not merely hidden for one command.
INSTANTIATE_TEST_SUITE_P(
    Commands, ControlEffect,
    ::testing::Values(
        EffectCase{"SilentThenBack", {"silent on"}, {"#P41?\r"}, {""}},
        EffectCase{"SilentOff", {"silent on", "silent off"}, {"#P41?\r"}, {kP41}},
        EffectCase{"ErrorOnceInPlaceOfTheAnswer",
                   {"error E12"},
                   {"#P41?\r", "#P41?\r"},
                   {"#P41?\r\n\r*E12\r", kP41}},
        EffectCase{"ErrorOnceInPlaceOfTheAcknowledgement", {"error E13"}, {"#ON\r"}, {"#ON\r\n\r*E13\r"}},
        EffectCase{"ErrorAlways",
                   {"error E12 always"},
                   {"#1\r", "#P41?\r", "#ON\r"},
                   {"#1\r\n\r*E12\r", "#P41?\r\n\r*E12\r", "#ON\r\n\r*E12\r"}},
        EffectCase{"ErrorOff", {"error E12 always", "error off"}, {"#P41?\r"}, {kP41}},
        EffectCase{"EchoWrongOnceOnTheFirstCharacter",
                   {"echo wrong"},
                   {"#P41?\r", "#P41?\r"},
                   {"?P41?\r\nP41=1000.0000\n\r", kP41}},
        EffectCase{"EchoWrongReplacesAnError", {"error E12 always", "echo wrong"}, {"#P41?\r", "#P41?\r"},
                   {"?P41?\r\nP41=1000.0000\n\r", kP41}},
        EffectCase{"MessageOnAQuietLine", {"message E07 Endschalter"}, {""}, {"\rE07 Endschalter\n"}},
        EffectCase{"SetInputs", {"set P1300=5"}, {"#P1300?\r"}, {"#P1300?\r\nP1300=5\n\r"}},
        EffectCase{"SetErrorWord", {"set P11=4"}, {"#P11?\r"}, {"#P11?\r\nP11=4\n\r"}},
        EffectCase{"SetAValueInTheDrivesFormat", {"set P41=5"}, {"#P41?\r"}, {"#P41?\r\nP41=5.0000\n\r"}},
        EffectCase{"SetThePosition", {"set P51=-12.5"}, {"#P51?\r"}, {"#P51?\r\nP51=-12.5000\n\r"}},
        EffectCase{"SetTheMotorOn", {"set P134=ON"}, {"#P134?\r"}, {"#P134?\r\nON\n\r"}},
        // An address command for an absent drive gets no CR echo and no acknowledgement.
        EffectCase{"AddressAdd", {"address add 7"}, {"#7\r", "#P41?\r"}, {"#7\r\nok0\n\r", kP41}},
        EffectCase{"AddressRemove", {"address add 7", "address remove 1"}, {"#1\r", "#7\r"}, {"#1", "#7\r\nok0\n\r"}},
        EffectCase{"BaudAwayFromTheToolsRate", {"baud 19200"}, {"#1\r"}, {""}},
        EffectCase{"BaudBack", {"baud 19200", "baud 9600"}, {"#1\r"}, {"#1\r\nok0\n\r"}},
        // A drive added after a rate change answers at the new rate, as the others do.
        EffectCase{"AddressAddAtTheNewRate", {"baud 19200", "address add 7", "baud 9600"}, {"#7\r"},
                   {"#7\r\nok0\n\r"}}),
    [](const ::testing::TestParamInfo<EffectCase>& row) { return std::string(row.param.name); });

// The reason is a part of the answer, not the whole of it. Rows cover lines that can't be read,
// such as "fly away", as well as readable ones that don't fit this line, such as adding drive 1
// twice.
struct RefusedCase {
  const char* line;
  const char* reason;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << '"' << c.line << '"'; }

class ControlRefused : public ::testing::TestWithParam<RefusedCase> {};

// A refused command changes nothing and is answered with the reason and the usage.
TEST_P(ControlRefused, AnswersTheReasonAndTheUsage) {
  Wire w;
  w.line.AddDrive(1, 9600);
  unsigned baud = 9600;
  std::string answer = sim::control::Run(GetParam().line, w.line, baud);
  // rfind with start 0 can match only at the very beginning, so this is a prefix test: 0 if the
  // answer starts with "error: ", npos otherwise.
  EXPECT_EQ(answer.rfind("error: ", 0), 0u) << answer;
  EXPECT_NE(answer.find(GetParam().reason), std::string::npos) << answer;
  EXPECT_NE(answer.find(sim::control::kUsage), std::string::npos) << answer;
  // Catches an add or remove that was refused in words but carried out all the same.
  EXPECT_EQ(w.line.Drives().size(), 1u);
  // The full normal answer shows that P41 kept its value after "set P41=fast" and that the drive
  // still replies at 9600 baud.
  EXPECT_EQ(Show(w.Send("#P41?\r")), Show(kP41));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ControlRefused,
    ::testing::Values(RefusedCase{"address add 1", "already on the line"},
                      RefusedCase{"address remove 9", "no drive at address 9"},
                      RefusedCase{"set P1300=256", "0 to 255"},
                      RefusedCase{"set P336=0", "follows the motor"},
                      RefusedCase{"set P41=fast", "the drive refuses P41=fast (*E13)"},
                      RefusedCase{"fly away", "unknown command 'fly'"}));

// A fault given while a command is coming in hits the command after it, not the rest of that one:
// a tool that polls all the time is always in the middle of a command.
TEST(ControlRun, FaultsHitTheCommandThatBeginsNext) {
  struct Row {
    const char* control;
    std::string next;
  };
  // Each row gets its own line, so a fault left over from the first can't colour the second.
  for (const Row& row : {Row{"echo wrong", "?P41?\r\nP41=1000.0000\n\r"}, Row{"error E12", "#P41?\r\n\r*E12\r"}}) {
    Wire w;
    w.line.AddDrive(1, 9600);
    unsigned baud = 9600;
    // Three characters are already in when the control runs; "1?\r" then completes the same
    // command. Both parts of the reply are joined in first, which must equal an undisturbed
    // exchange.
    std::string first = w.Send("#P4");
    ASSERT_EQ(sim::control::Run(row.control, w.line, baud), "ok\n");
    first += w.Send("1?\r");
    EXPECT_EQ(Show(first), Show(kP41)) << row.control;
    EXPECT_EQ(Show(w.Send("#P41?\r")), Show(row.next)) << row.control;
    // The third command shows that the fault was used up by the second.
    EXPECT_EQ(Show(w.Send("#P41?\r")), Show(kP41)) << row.control;
  }
}

TEST(ControlRun, BlankLinesAndCrLfEndings) {
  Wire w;
  w.line.AddDrive(1, 9600);
  unsigned baud = 9600;
  EXPECT_EQ(sim::control::Run("", w.line, baud), "");
  // Blanks with a CR count as an empty line and get an empty answer, neither "ok" nor an error. In
  // the next call the CR must be dropped as well, or the argument would not read as "on".
  EXPECT_EQ(sim::control::Run("   \r", w.line, baud), "");
  EXPECT_EQ(sim::control::Run("silent on\r", w.line, baud), "ok\n");
  EXPECT_TRUE(w.line.Drives().front()->faults.silent);
}

// With several drives, set and message go to the one the tool addressed last.
TEST(ControlRun, SetAndMessageActOnTheAddressedDrive) {
  Wire w;
  w.line.AddDrive(1, 9600);
  w.line.AddDrive(2, 9600);
  unsigned baud = 9600;
  // Makes drive 2 the addressed one, though drive 1 was added first. The acknowledgement is not
  // kept, and must be out of the way before the message is compared below.
  w.Send("#2\r");
  ASSERT_EQ(sim::control::Run("set P1300=3", w.line, baud), "ok\n");
  // Both values are read from the drives directly: a query on the wire would reach just the
  // addressed drive and could not show that drive 1 kept its 0.
  EXPECT_EQ(w.line.FindDrive(2)->Value("P1300"), "3");
  EXPECT_EQ(w.line.FindDrive(1)->Value("P1300"), "0");
  ASSERT_EQ(sim::control::Run("message Halt", w.line, baud), "ok\n");
  // The whole output is compared, so a second copy of the message from drive 1 would fail here.
  EXPECT_EQ(Show(w.Wait(300000)), Show("\rHalt\n"));
  EXPECT_FALSE(w.line.FindDrive(1)->faults.silent);
}

}  // namespace
