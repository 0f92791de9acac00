// The telnet side of RFC 2217 as bytes: what is sent, and what received bytes turn into.
#include "platform/net/net_telnet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace telnet = platform::telnet;

// Built byte by byte because option 0 (BINARY) puts zero bytes into the sequences, and a string
// made from a plain literal would end at the first of them.
std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

// The loop variable is unsigned because a negative char would be widened, and FF would print as
// FFFFFFFF, cut to fit buf. Its four places hold two digits, a space and the terminator.
std::string Hex(const std::string& s) {
  std::string out;
  char buf[4];
  for (unsigned char c : s) {
    std::snprintf(buf, sizeof buf, "%02X ", c);
    out += buf;
  }
  return out;
}

constexpr int IAC = 255, DONT = 254, DO = 253, WONT = 252, WILL = 251, SB = 250, SE = 240;

// A session after the greeting, as a server confirmed it.
telnet::Session Negotiated() {
  telnet::Session s;
  telnet::Greeting(s, true);
  std::string data, reply;
  // One answer to each request of the greeting: DO 0 and DO 44 accept our two WILLs, WILL 0
  // accepts our DO. Binary is then on in both directions, which the tables below start from.
  std::string confirm = Bytes({IAC, DO, 0, IAC, WILL, 0, IAC, DO, 44});
  telnet::Receive(s, reinterpret_cast<const uint8_t*>(confirm.data()), confirm.size(), data, reply);
  return s;
}

TEST(Telnet, GreetingAsksForBinaryBothWaysAndTheComPortOption) {
  telnet::Session s;
  EXPECT_EQ(Hex(telnet::Greeting(s, true)), Hex(Bytes({IAC, WILL, 0, IAC, DO, 0, IAC, WILL, 44})));
  telnet::Session confirmed = Negotiated();
  EXPECT_TRUE(telnet::Binary(confirmed));
  EXPECT_TRUE(confirmed.ours[44]);
}

TEST(Telnet, DataBytesAreEscapedAndCrGoesAlone) {
  EXPECT_EQ(Hex(telnet::Escape(0xFF)), Hex(Bytes({IAC, IAC})));
  EXPECT_EQ(Hex(telnet::Escape('\r')), Hex(Bytes({'\r'}))) << "never CR NUL";
  EXPECT_EQ(Hex(telnet::Escape(0)), Hex(Bytes({0})));
}

struct ReceiveCase {
  const char* what;
  std::vector<std::string> chunks;  // fed one after the other
  std::string data;
  std::string reply;
};

TEST(Telnet, ReceivedBytes) {
  const ReceiveCase cases[] = {
      {"plain data", {"#1\r\nok0\n\r"}, "#1\r\nok0\n\r", ""},
      {"IAC IAC is one FF", {Bytes({'a', IAC, IAC, 'b'})}, Bytes({'a', 0xFF, 'b'}), ""},
      {"IAC IAC split across reads", {Bytes({'a', IAC}), Bytes({IAC, 'b'})}, Bytes({'a', 0xFF, 'b'}), ""},
      {"CR NUL stays when the server sends binary", {Bytes({'\r', 0, 'x'})}, Bytes({'\r', 0, 'x'}), ""},
      {"NOP and GA carry no data", {Bytes({'a', IAC, 241, IAC, 249, 'b'})}, "ab", ""},
      {"server offers ECHO: refused", {Bytes({IAC, WILL, 1})}, "", Bytes({IAC, DONT, 1})},
      {"server asks for an unknown option: refused", {Bytes({IAC, DO, 24})}, "", Bytes({IAC, WONT, 24})},
      {"SGA offered: taken", {Bytes({IAC, WILL, 3})}, "", Bytes({IAC, DO, 3})},
      {"an option already in force is not answered again", {Bytes({IAC, WILL, 0})}, "", ""},
      {"server turns BINARY off: confirmed once", {Bytes({IAC, WONT, 0, IAC, WONT, 0})}, "", Bytes({IAC, DONT, 0})},
      {"line state notice between data", {Bytes({'a', IAC, SB, 44, 106, 0x60, IAC, SE, 'b'})}, "ab", ""},
      {"notice split inside", {Bytes({IAC, SB, 44}), Bytes({107, IAC}), Bytes({IAC, IAC, SE, 'z'})}, "z", ""},
  };
  for (const ReceiveCase& c : cases) {
    telnet::Session s = Negotiated();
    std::string data, reply;
    // data and reply collect over all chunks, while the session carries a half-read sequence from
    // one call to the next. In the last case chunk two ends in IAC and chunk three starts with
    // one: together they are an escaped FF inside the notice, the following IAC SE closes it, and
    // only z is data.
    for (const std::string& chunk : c.chunks)
      telnet::Receive(s, reinterpret_cast<const uint8_t*>(chunk.data()), chunk.size(), data, reply);
    EXPECT_EQ(Hex(data), Hex(c.data)) << c.what;
    EXPECT_EQ(Hex(reply), Hex(c.reply)) << c.what;
  }
}

// RFC 1143's rules, seen from the answers: each change of an option is answered once, a request
// for the state a side is in is never answered, our own requests are confirmed without an answer,
// and a server that repeats a refused request gets one refusal.
TEST(Telnet, NegotiationAnswersEachChangeOnce) {
  struct Row {
    const char* what;
    bool greeted;  // after our greeting (our requests on the way), else after it was confirmed
    std::string in;
    std::string reply;
    bool binaryOurs, binaryTheirs;
  };
  const std::string willEcho = Bytes({IAC, WILL, 1});
  std::string flood;
  // 30000 bytes go in with one call and three are expected back, so a refusal per offer would show
  // at once.
  for (int i = 0; i < 10000; ++i) flood += willEcho;
  const Row rows[] = {
      {"WILL ECHO again and again: one DONT", false, flood, Bytes({IAC, DONT, 1}), true, true},
      {"DO of an unknown option again and again: one WONT", false,
       Bytes({IAC, DO, 24, IAC, DO, 24, IAC, DO, 24}), Bytes({IAC, WONT, 24}), true, true},
      {"refused, then off (no change), then asked again: still one refusal", false,
       willEcho + Bytes({IAC, WONT, 1}) + willEcho, Bytes({IAC, DONT, 1}), true, true},
      {"WILL SGA again and again: one DO", false, Bytes({IAC, WILL, 3, IAC, WILL, 3, IAC, WILL, 3}),
       Bytes({IAC, DO, 3}), true, true},
      {"SGA on, off, on: each change answered", false,
       Bytes({IAC, WILL, 3, IAC, WONT, 3, IAC, WILL, 3}),
       Bytes({IAC, DO, 3, IAC, DONT, 3, IAC, DO, 3}), true, true},
      {"BINARY off twice: confirmed once", false, Bytes({IAC, WONT, 0, IAC, WONT, 0}), Bytes({IAC, DONT, 0}),
       true, false},
      {"our requests confirmed: no answer", true, Bytes({IAC, DO, 0, IAC, WILL, 0, IAC, DO, 44}), "", true, true},
      {"our requests refused: no answer, off", true, Bytes({IAC, DONT, 0, IAC, WONT, 0, IAC, DONT, 44}), "", false,
       false},
      {"our request confirmed twice: the second is no new request", true,
       Bytes({IAC, WILL, 0, IAC, WILL, 0}), "", false, true},
  };
  for (const Row& r : rows) {
    telnet::Session s;
    if (r.greeted) {
      // The returned bytes are not needed, but the call leaves our requests open in the session.
      // That makes a following WILL 0 an answer to us and not an offer that needs a DO.
      telnet::Greeting(s, true);
    } else {
      s = Negotiated();
    }
    std::string data, reply;
    telnet::Receive(s, reinterpret_cast<const uint8_t*>(r.in.data()), r.in.size(), data, reply);
    EXPECT_EQ(Hex(reply), Hex(r.reply)) << r.what;
    EXPECT_EQ(data, "") << r.what;
    // The two directions switch separately. WONT 0 from the server clears theirs[0] and leaves
    // ours[0]; in the last row WILL 0 sets theirs[0], while ours[0] stays false because no DO 0
    // has come.
    EXPECT_EQ(s.ours[0], r.binaryOurs) << r.what;
    EXPECT_EQ(s.theirs[0], r.binaryTheirs) << r.what;
  }
}

TEST(Telnet, CrNulIsCrWhileTheServerIsNotBinary) {
  // Without binary, the NUL after a CR is dropped while CR LF keeps both bytes: six bytes in, five
  // out. The same CR NUL stays whole in the table of received bytes, where the session is
  // negotiated.
  telnet::Session s;  // nothing negotiated yet
  std::string data, reply, in = Bytes({'o', 'k', '\r', 0, '\r', '\n'});
  telnet::Receive(s, reinterpret_cast<const uint8_t*>(in.data()), in.size(), data, reply);
  EXPECT_EQ(Hex(data), Hex("ok\r\r\n"));
}

TEST(Telnet, LineSettingsAndTheServersConfirmation) {
  telnet::Session s = Negotiated();
  platform::SerialLine line;
  line.baud = 19200;
  line.dataBits = 8;
  line.parity = 'E';
  line.stopCode = 1;
  // Each setting travels in its own block. The rate takes four bytes, high byte first, so 19200 is
  // 00 00 4B 00; parity E goes out as 3 and stopCode 1 as 2.
  EXPECT_EQ(Hex(telnet::LineSettings(s, line)),
            Hex(Bytes({IAC, SB, 44, 1, 0, 0, 0x4B, 0x00, IAC, SE,   // 19200
                       IAC, SB, 44, 2, 8, IAC, SE,                  // 8 data bits
                       IAC, SB, 44, 3, 3, IAC, SE,                  // even
                       IAC, SB, 44, 4, 2, IAC, SE,                  // two stop bits
                       IAC, SB, 44, 5, 1, IAC, SE})));              // no flow control
  EXPECT_EQ(s.pending, telnet::kAckAll);

  // A confirmation carries the command number plus 100. The one for the stop size (104) is held
  // back at first to show that pending clears setting by setting. No 105 for flow control ever
  // comes, yet pending reaches 0, so kAckAll does not wait for it.
  std::string acks = Bytes({IAC, SB, 44, 101, 0, 0, 0x4B, 0x00, IAC, SE, IAC, SB, 44, 102, 8, IAC, SE,
                            IAC, SB, 44, 103, 3, IAC, SE});
  std::string data, reply;
  telnet::Receive(s, reinterpret_cast<const uint8_t*>(acks.data()), acks.size(), data, reply);
  EXPECT_EQ(s.pending, telnet::kAckStopSize) << "the stop size is still unconfirmed";
  std::string last = Bytes({IAC, SB, 44, 104, 2, IAC, SE});
  telnet::Receive(s, reinterpret_cast<const uint8_t*>(last.data()), last.size(), data, reply);
  EXPECT_EQ(s.pending, 0u);
  EXPECT_EQ(s.applied.baud, 19200u);
  EXPECT_EQ(s.applied.parity, 'E');
  EXPECT_EQ(s.applied.stopCode, 1);
  EXPECT_TRUE(data.empty());
  EXPECT_TRUE(reply.empty());
}

TEST(Telnet, IacInsideASettingIsDoubled) {
  telnet::Session s = Negotiated();
  platform::SerialLine line;
  line.baud = 0xFF;  // no rate of the table has an FF byte; the rule holds all the same
  std::string out = telnet::LineSettings(s, line);
  // Eleven bytes are the whole rate block: four of header, three zeros, the doubled FF, then IAC
  // SE. Undoubled, the FF would pair with the IAC after it, and the SE would no longer end the
  // block.
  EXPECT_EQ(Hex(out.substr(0, 11)), Hex(Bytes({IAC, SB, 44, 1, 0, 0, 0, IAC, IAC, IAC, SE})));
}

}  // namespace
