// The client's side of a telnet connection to a serial server with the COM-PORT-OPTION
// (RFC 2217): option negotiation, IAC doubling and undoubling, and the port settings.
//
// Pure byte work, no sockets: the caller sends what Greeting, Escape and LineSettings return
// and feeds every received byte through Receive, which also yields the answers owed to the
// server.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/backend.h"

namespace platform::telnet {

constexpr uint8_t kIac = 255, kDont = 254, kDo = 253, kWont = 252, kWill = 251, kSb = 250, kSe = 240;
constexpr uint8_t kOptBinary = 0, kOptEcho = 1, kOptSga = 3, kOptComPort = 44;

// COM-PORT-OPTION commands, client to server; the server answers with the command + 100.
constexpr uint8_t kSetBaudRate = 1, kSetDataSize = 2, kSetParity = 3, kSetStopSize = 4, kSetControl = 5,
                  kPurgeData = 12;
constexpr uint8_t kServerOffset = 100;

// Acknowledgements of the line settings still outstanding (bits of Session::pending).
constexpr unsigned kAckBaud = 1, kAckDataSize = 2, kAckParity = 4, kAckStopSize = 8;
constexpr unsigned kAckAll = kAckBaud | kAckDataSize | kAckParity | kAckStopSize;

// One side of one option as RFC 1143's "Q method" keeps it: off, on, or a request of ours on the
// way (to turn it off or on), with the opposite request queued behind it.
enum class Q : uint8_t { kNo, kYes, kWantNo, kWantYes };
struct OptionSide {
  Q state = Q::kNo;
  bool opposite = false;  // the opposite request is queued behind the one on the way
  // A request of the server's we refused, while nothing changed since: a server that asks again
  // and again gets one refusal, not one per request (which would keep both ends busy for ever).
  bool refused = false;
};

struct Session {
  // Options in force: on our side (we WILL) and on the server's side (it WILL).
  bool ours[256] = {};
  bool theirs[256] = {};
  // The negotiation state of each side of each option (ours[] and theirs[] are its kYes).
  OptionSide us[256];
  OptionSide him[256];
  // Receive state.
  enum State { kData, kCr, kCommand, kOption, kSub, kSubIac } state = kData;
  uint8_t verb = 0;
  std::string sub;
  // Line settings the server reported back, and the acknowledgements still missing.
  SerialLine applied;
  unsigned pending = 0;
};

// Begins the negotiation: BINARY both ways and, for RFC 2217, our COM-PORT-OPTION.
std::string Greeting(Session& session, bool comPort);
// One data byte for the wire: IAC doubled.
std::string Escape(uint8_t byte);
// The line format as COM-PORT-OPTION commands (rate, data size, parity, stop bits, no flow
// control); marks their acknowledgements pending.
std::string LineSettings(Session& session, const SerialLine& line);
// Asks the server to drop what its port has received so far (the flush at open).
std::string PurgeReceived();
// Takes received bytes: data into `data`, answers owed to the server into `reply`.
void Receive(Session& session, const uint8_t* bytes, size_t n, std::string& data, std::string& reply);
// A request of ours for the option is still on the way (on our side, or on the server's).
inline bool Asked(const OptionSide& side) { return side.state == Q::kWantYes || side.state == Q::kWantNo; }
// Both directions are binary: CR goes through as CR and nothing is added to it.
inline bool Binary(const Session& s) { return s.ours[kOptBinary] && s.theirs[kOptBinary]; }

}  // namespace platform::telnet
