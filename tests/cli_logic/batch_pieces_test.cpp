// The pieces of the batch that need no drive: the stations file, the grouping by line, the
// digest, and the result line between child and batch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/batch_protocol.h"
#include "cli/sha256.h"
#include "cli/stations.h"
#include "params/param_compare.h"

namespace {

using cli::Station;

TEST(Stations, ReadsFieldsCommentsBlankLinesAndLineEnds) {
  const std::string text =
      "# line 4 of the hall\r\n"
      "A1  /dev/ttyUSB0\t9600 1   # first axis\r\n"
      "\n"
      "   \t \n"
      "A2 /dev/ttyUSB0 9600 2\n"
      "B1 rfc2217:10.0.0.17:2001 38400 0";  // no line end at the end
  std::vector<Station> s;
  std::string error;
  int bad = -1;
  ASSERT_TRUE(cli::ParseStations(text, s, error, bad)) << error;
  EXPECT_EQ(bad, 0);
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0].name, "A1");
  EXPECT_EQ(s[0].device, "/dev/ttyUSB0");
  EXPECT_EQ(s[0].baud, 9600u);
  EXPECT_EQ(s[0].address, 1);
  EXPECT_EQ(s[0].line, 2);
  EXPECT_EQ(s[1].line, 5);
  EXPECT_EQ(s[2].device, "rfc2217:10.0.0.17:2001");
  EXPECT_EQ(s[2].baud, 38400u);
  EXPECT_EQ(s[2].address, 0);

  // Stations on one device form one group, in file order; the groups in order of first station.
  std::vector<Station> mixed = {{"a", "d1", 9600, 1, 1}, {"b", "d2", 9600, 1, 2}, {"c", "d1", 9600, 2, 3},
                                {"d", "d3", 9600, 1, 4}, {"e", "d2", 9600, 2, 5}};
  EXPECT_EQ(cli::GroupByDevice(mixed), (std::vector<std::vector<size_t>>{{0, 2}, {1, 4}, {3}}));
}

TEST(Stations, RefusesWhatIsNoStationNamingTheLine) {
  struct Case {
    const char* text;
    const char* error;
    int line;
  } cases[] = {
      {"A1 /dev/ttyS0 9600\n", "line 1: 3 fields", 1},
      {"A1 /dev/ttyS0 9600 1 extra\n", "line 1: 5 fields", 1},
      {"# only comments\n\n", "no station in it", 0},
      {"", "no station in it", 0},
      {"A1 /dev/ttyS0 9601 1\n", "line 1: baud rate '9601'", 1},
      {"A1 /dev/ttyS0 fast 1\n", "line 1: baud rate 'fast'", 1},
      {"A1 /dev/ttyS0 9600 256\n", "line 1: address '256'", 1},
      {"A1 /dev/ttyS0 9600 -1\n", "line 1: address '-1'", 1},
      // Leading zeros count among the six characters a number may have.
      {"A1 /dev/ttyS0 0009600 1\n", "line 1: baud rate '0009600' is none of", 1},
      {"A1 /dev/ttyS0 9600 0000001\n", "line 1: address '0000001' is not a drive address", 1},
      {"A1 /dev/ttyS0 9600 +1\n", "line 1: address '+1'", 1},
      {"A1 /dev/ttyS0 99999999999999999999 1\n", "line 1: baud rate '99999999999999999999'", 1},
      {"A1 /dev/ttyS0 9600 1\nA1 /dev/ttyS1 9600 1\n", "line 2: the name A1 is already the station of line 1", 2},
      {"A1 /dev/ttyS0 9600 1\n\nA2 /dev/ttyS0 19200 1\n", "line 3: drive 1 on /dev/ttyS0 is already station A1", 3},
      {"A1 tcp:nohost 9600 1\n", "line 1: tcp:nohost", 1},
      {"A1 /dev/ttyS0 9600 1\nA2 /dev/tty\x01S1 9600 2\n", "line 2: a control character", 2},
  };
  for (const Case& c : cases) {
    std::vector<Station> s;
    std::string error;
    int bad = -1;
    EXPECT_FALSE(cli::ParseStations(c.text, s, error, bad)) << c.text;
    EXPECT_EQ(bad, c.line) << c.text;
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << "file: " << c.text << "\nerror: " << error;
  }
}

TEST(Stations, NumbersWithLeadingZeros) {
  std::vector<Station> s;
  std::string error;
  int bad = -1;
  ASSERT_TRUE(cli::ParseStations("A1 /dev/ttyS0 009600 000255\n", s, error, bad)) << error;
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].baud, 9600u);
  EXPECT_EQ(s[0].address, 255);
}

TEST(Sha256, KnownDigests) {
  struct Case {
    std::string input;
    const char* hex;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      // 56 bytes: the length no longer fits the first padded block.
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : cases) EXPECT_EQ(cli::Sha256Hex(c.input), c.hex) << c.input.size() << " bytes";
  // Lengths at the edges of the padding: the length field in the last block or in one more.
  struct Edge {
    size_t n;
    const char* hex;
  } edges[] = {
      {55, "d5e285683cd4efc02d021a5c62014694958901005d6f71e89e0989fac77e4072"},
      {63, "75220b47218278e656f2013bb8f0c455a25eaf01e86c64924e9d48d89776d6f2"},
      {65, "9537c5fdf120482f7d58d25e9ed583f52c02b4e304ea814db1633ad565aed7e9"},
      {119, "000b48d4edf0fa7bee3c6236ecd2785baa5db4eeb8bb54341b029e0d9fa5fb0c"},
      {120, "13f05a0b594787f5ecd315edc96141bd3243203d1b7d4f0836f37308b276ba98"},
  };
  for (const Edge& e : edges) EXPECT_EQ(cli::Sha256Hex(std::string(e.n, 'x')), e.hex) << e.n << " bytes";
}

// The read-back of --verify compares as params diff does: numbers as numbers, exactly.
TEST(Verify, ComparesNumbersAsNumbersAndExactly) {
  struct Case {
    const char* sent;
    const char* drive;
    bool same;
  } cases[] = {
      {"1500", "1500.0000", true},    {"-0", "0.000", true},   {"1000.00006", "1000.0001", false},
      {"1500", "1501.0000", false},   {"ON", "ON", true},      {"12abc", "12", false},
  };
  for (const Case& c : cases) EXPECT_EQ(params::SameValue(c.sent, c.drive), c.same) << c.sent << " / " << c.drive;
}

TEST(BatchProtocol, AResultLineComesBackAsItWasSent) {
  cli::StationResult sent{3, 12.5, "params verify", "different", "verify: P41: sent 1\tx\r\ny; and more"};
  const std::string line = cli::FormatResultLine(7, sent);
  EXPECT_EQ(line.find('\n'), std::string::npos);
  size_t index = 0;
  cli::StationResult got;
  ASSERT_TRUE(cli::ParseResultLine(line, index, got));
  EXPECT_EQ(index, 7u);
  EXPECT_EQ(got.exit, 3);
  EXPECT_DOUBLE_EQ(got.seconds, 12.5);
  EXPECT_EQ(got.step, "params verify");
  EXPECT_EQ(got.kind, "different");
  EXPECT_EQ(got.message, "verify: P41: sent 1 x  y; and more");
  // A Windows child's line ends in CR LF; the CR is no part of the message.
  ASSERT_TRUE(cli::ParseResultLine(line + "\r", index, got));
  EXPECT_EQ(got.message, "verify: P41: sent 1 x  y; and more");
  for (const char* bad : {"", "station", "station\t1\t0", "other\t1\t0\t1\ta\tb\tc", "station\t\t0\t1\ta\tb\tc"})
    EXPECT_FALSE(cli::ParseResultLine(bad, index, got)) << bad;
}

}  // namespace
