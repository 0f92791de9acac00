#include "platform/net/net_telnet.h"

namespace platform::telnet {
namespace {

// Options we take on either side; everything else is refused. ECHO is refused on purpose: a
// serial server that echoed would double the drive's own echo.
bool Accepted(uint8_t option, bool ourSide, bool comPort) {
  if (option == kOptBinary || option == kOptSga) return true;
  return ourSide && comPort && option == kOptComPort;
}

std::string Command(uint8_t verb, uint8_t option) {
  return std::string{static_cast<char>(kIac), static_cast<char>(verb), static_cast<char>(option)};
}

std::string SubNegotiation(uint8_t command, const std::string& value) {
  std::string out{static_cast<char>(kIac), static_cast<char>(kSb), static_cast<char>(kOptComPort),
                  static_cast<char>(command)};
  for (char c : value) {
    out.push_back(c);
    if (static_cast<uint8_t>(c) == kIac) out.push_back(c);
  }
  out.push_back(static_cast<char>(kIac));
  out.push_back(static_cast<char>(kSe));
  return out;
}

// One side of an option (ours: the server said DO/DONT; theirs: it said WILL/WONT). A request
// we made is confirmed without an answer; an unasked one is answered with yes or no, and a
// refusal of an option in force is confirmed.
void NegotiateSide(bool& on, bool& asked, bool wanted, bool accepted, uint8_t yes, uint8_t no,
                   uint8_t option, std::string& reply) {
  if (wanted) {
    if (asked) {
      asked = false;
      on = true;
    } else if (!on) {
      on = accepted;
      reply += Command(accepted ? yes : no, option);
    }
    return;
  }
  asked = false;
  if (on) {
    on = false;
    reply += Command(no, option);
  }
}

void Negotiate(Session& s, uint8_t verb, uint8_t option, std::string& reply) {
  // Whether COM-PORT is ours to offer: we asked for it in the greeting.
  bool comPort = s.ours[kOptComPort] || s.askedOurs[kOptComPort];
  switch (verb) {
    case kDo:
    case kDont:
      NegotiateSide(s.ours[option], s.askedOurs[option], verb == kDo, Accepted(option, true, comPort),
                    kWill, kWont, option, reply);
      break;
    case kWill:
    case kWont:
      NegotiateSide(s.theirs[option], s.askedTheirs[option], verb == kWill, Accepted(option, false, comPort),
                    kDo, kDont, option, reply);
      break;
    default:
      break;
  }
}

// A COM-PORT-OPTION message from the server: the settings it took.
void SubOption(Session& s) {
  const std::string& m = s.sub;
  if (m.size() < 3 || static_cast<uint8_t>(m[0]) != kOptComPort) return;
  auto byte = [&](size_t i) { return static_cast<uint8_t>(m[i]); };
  switch (byte(1)) {
    case kServerOffset + kSetBaudRate:
      if (m.size() >= 6) {
        s.applied.baud = (static_cast<unsigned>(byte(2)) << 24) | (static_cast<unsigned>(byte(3)) << 16) |
                         (static_cast<unsigned>(byte(4)) << 8) | byte(5);
        s.pending &= ~kAckBaud;
      }
      break;
    case kServerOffset + kSetDataSize:
      s.applied.dataBits = byte(2);
      s.pending &= ~kAckDataSize;
      break;
    case kServerOffset + kSetParity:
      s.applied.parity = byte(2) == 2 ? 'O' : byte(2) == 3 ? 'E' : 'N';
      s.pending &= ~kAckParity;
      break;
    case kServerOffset + kSetStopSize:
      s.applied.stopCode = byte(2) == 1 ? 0 : 1;
      s.pending &= ~kAckStopSize;
      break;
    default:  // modem and line state notices, flow control: nothing the tool looks at
      break;
  }
}

}  // namespace

std::string Greeting(Session& s, bool comPort) {
  std::string out;
  s.askedOurs[kOptBinary] = true;
  out += Command(kWill, kOptBinary);
  s.askedTheirs[kOptBinary] = true;
  out += Command(kDo, kOptBinary);
  if (comPort) {
    s.askedOurs[kOptComPort] = true;
    out += Command(kWill, kOptComPort);
  }
  return out;
}

std::string Escape(uint8_t byte) {
  if (byte == kIac) return std::string(2, static_cast<char>(kIac));
  return std::string(1, static_cast<char>(byte));
}

std::string LineSettings(Session& s, const SerialLine& line) {
  std::string out;
  std::string baud{static_cast<char>((line.baud >> 24) & 0xFF), static_cast<char>((line.baud >> 16) & 0xFF),
                   static_cast<char>((line.baud >> 8) & 0xFF), static_cast<char>(line.baud & 0xFF)};
  // A rate of 0 would be a question for the server's rate, not a setting.
  if (line.baud != 0) {
    out += SubNegotiation(kSetBaudRate, baud);
    s.pending |= kAckBaud;
  }
  out += SubNegotiation(kSetDataSize, std::string(1, static_cast<char>(line.dataBits)));
  char parity = line.parity == 'O' || line.parity == 'o' ? 2 : line.parity == 'E' || line.parity == 'e' ? 3 : 1;
  out += SubNegotiation(kSetParity, std::string(1, parity));
  // The stop-bit select as termios' CSTOPB: "two"; with 5 data bits the UART makes it 1.5.
  out += SubNegotiation(kSetStopSize, std::string(1, static_cast<char>((line.stopCode & 1) ? 2 : 1)));
  // No flow control, as on a local port: the drive has no handshake lines.
  out += SubNegotiation(kSetControl, std::string(1, 1));
  s.pending |= kAckDataSize | kAckParity | kAckStopSize;
  return out;
}

std::string PurgeReceived() { return SubNegotiation(kPurgeData, std::string(1, 1)); }

void Receive(Session& s, const uint8_t* bytes, size_t n, std::string& data, std::string& reply) {
  for (size_t i = 0; i < n; ++i) {
    uint8_t b = bytes[i];
    switch (s.state) {
      case Session::kCr:
        s.state = Session::kData;
        // Outside binary mode a server sends CR as CR NUL; the NUL is not data.
        if (b == 0 && !s.theirs[kOptBinary]) break;
        [[fallthrough]];
      case Session::kData:
        if (b == kIac) {
          s.state = Session::kCommand;
        } else {
          data.push_back(static_cast<char>(b));
          if (b == '\r') s.state = Session::kCr;
        }
        break;
      case Session::kCommand:
        if (b == kIac) {
          data.push_back(static_cast<char>(b));
          s.state = Session::kData;
        } else if (b >= kWill && b <= kDont) {
          s.verb = b;
          s.state = Session::kOption;
        } else if (b == kSb) {
          s.sub.clear();
          s.state = Session::kSub;
        } else {
          s.state = Session::kData;  // NOP, GA, AYT, ...: no data
        }
        break;
      case Session::kOption:
        Negotiate(s, s.verb, b, reply);
        s.state = Session::kData;
        break;
      case Session::kSub:
        if (b == kIac) s.state = Session::kSubIac;
        else if (s.sub.size() < 64) s.sub.push_back(static_cast<char>(b));
        break;
      case Session::kSubIac:
        if (b == kIac) {
          if (s.sub.size() < 64) s.sub.push_back(static_cast<char>(b));
          s.state = Session::kSub;
        } else {
          // IAC SE ends it; anything else after IAC is a broken message, ended all the same.
          SubOption(s);
          s.state = Session::kData;
        }
        break;
    }
  }
}

}  // namespace platform::telnet
