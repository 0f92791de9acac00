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

// The server's word about one side of an option (ours: it said DO or DONT; its own: WILL or
// WONT), by RFC 1143's rules: every change is answered once, a request for the state the side is
// already in is not answered at all, and our own requests are confirmed without an answer. So
// neither end can make the other answer for ever. yes and no are our words for this side.
void NegotiateSide(OptionSide& side, bool& on, bool enable, bool accepted, uint8_t yes, uint8_t no,
                   uint8_t option, std::string& reply) {
  auto set = [&](Q state) {
    if (state != side.state) side.refused = false;
    side.state = state;
    on = state == Q::kYes;
  };
  if (enable) {
    switch (side.state) {
      case Q::kNo:
        if (accepted) {
          set(Q::kYes);
          reply += Command(yes, option);
        } else if (!side.refused) {
          side.refused = true;
          reply += Command(no, option);
        }
        break;
      case Q::kYes:
        break;  // already on: not answered
      case Q::kWantNo:
        // Our "off" answered by "on": a broken peer; RFC 1143 takes it as off (or as the "on"
        // we queued).
        side.opposite ? set(Q::kYes) : set(Q::kNo);
        side.opposite = false;
        break;
      case Q::kWantYes:
        if (side.opposite) {
          side.opposite = false;
          set(Q::kWantNo);
          reply += Command(no, option);
        } else {
          set(Q::kYes);
        }
        break;
    }
  } else {
    switch (side.state) {
      case Q::kNo:
        break;  // already off: not answered
      case Q::kYes:
        set(Q::kNo);
        reply += Command(no, option);
        break;
      case Q::kWantNo:
        if (side.opposite) {
          side.opposite = false;
          set(Q::kWantYes);
          reply += Command(yes, option);
        } else {
          set(Q::kNo);
        }
        break;
      case Q::kWantYes:
        side.opposite = false;
        set(Q::kNo);  // our request refused
        break;
    }
  }
}

void Negotiate(Session& s, uint8_t verb, uint8_t option, std::string& reply) {
  // Whether COM-PORT is ours to offer: we asked for it in the greeting.
  bool comPort = s.us[kOptComPort].state != Q::kNo;
  switch (verb) {
    case kDo:
    case kDont:
      NegotiateSide(s.us[option], s.ours[option], verb == kDo, Accepted(option, true, comPort), kWill, kWont,
                    option, reply);
      break;
    case kWill:
    case kWont:
      NegotiateSide(s.him[option], s.theirs[option], verb == kWill, Accepted(option, false, comPort), kDo, kDont,
                    option, reply);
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
  s.us[kOptBinary].state = Q::kWantYes;
  out += Command(kWill, kOptBinary);
  s.him[kOptBinary].state = Q::kWantYes;
  out += Command(kDo, kOptBinary);
  if (comPort) {
    s.us[kOptComPort].state = Q::kWantYes;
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
