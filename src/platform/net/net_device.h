// A COM port on a serial server in the network: raw TCP ("tcp:HOST:PORT") or telnet with the
// COM-PORT-OPTION ("rfc2217:HOST:PORT"). One more device behind the line port's interface
// (line_device.h).
//
// Raw TCP carries the bytes as they are; the server's port keeps the line format it was set
// up with, so the tool's rate changes do not reach it. RFC 2217 negotiates BINARY both ways
// (CR goes out as CR, never CR NUL), doubles IAC in both directions and sends the rate, data
// size, parity and stop bits on every Configure, waiting briefly for the server to confirm so
// that the next byte goes out in the new format. TCP_NODELAY is set: the protocol sends one byte
// and waits for its echo, and Nagle's algorithm would hold every second byte back.
//
// The socket calls are the system's (net_socket.h); the device is waited on through the socket's
// descriptor, on Windows through an event set when data arrives or the server closes.
//
// A write returns when the byte is handed to the socket: TCP has nothing like tcdrain, and
// the time the byte takes to the server is part of what the echo wait measures anyway.
//
// A connection is set up (connected, negotiated, its line format sent and confirmed) within one
// overall limit, whatever the server does; its telnet options are negotiated by RFC 1143's rules,
// so a server that repeats a request is not answered again and again; every wait of the set-up
// ends when the tool is to end (a signal, a closed console), with Terminated as the backend's.
//
// A connection that drops (server closed it, reset, keep-alive gone) is noted once like a
// device that went away; the next Open, Configure or Write (at most every two seconds)
// connects again.
//
// Received data waits in a queue of kInboxBytes, as in a tty's input queue. While it is full
// the socket is not read: TCP's flow control then holds a server that sends without pause,
// and the tool's memory and its waits stay what they are on a quiet line.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/byte_queue.h"
#include "platform/line_device.h"
#include "platform/net/net_address.h"
#include "platform/net/net_socket.h"
#include "platform/net/net_telnet.h"

namespace platform {

class NetDevice : public LineDevice {
 public:
  NetDevice() = default;
  explicit NetDevice(NetAddress address) : address_(std::move(address)) {}
  NetDevice(const NetDevice&) = delete;
  NetDevice& operator=(const NetDevice&) = delete;
  ~NetDevice() override;

  // Connects to the address; false and the reason when it cannot.
  bool Open(const NetAddress& address, const SerialLine& line, LineFailure& failure);
  // The same for the address it was made with.
  bool Open(const SerialLine& line, LineFailure& failure) override { return Open(address_, line, failure); }
  void Close() override;
  bool IsOpen() const override { return wanted_; }
  void Configure(const SerialLine& line) override;
  void Write(uint8_t byte) override;
  // Data bytes received (telnet commands taken out), at most max; never blocks.
  size_t Read(uint8_t* buf, size_t max) override;
  // Data already taken from the socket and not yet read.
  bool Buffered() const override { return !inbox_.Empty(); }
  static constexpr size_t kInboxBytes = 4096;
  WaitSet::Entry AddTo(WaitSet& set) const override { return socket_.AddTo(set); }
  // Looks at what the wait reported on the socket (on Windows at the socket itself): an error
  // loses the connection. True when readable.
  bool TakeEvents(unsigned events) override;
  bool Lost() const override { return wanted_ && !socket_.Valid(); }
  bool TakeLostReport() override;
  const SerialLine& Line() const { return line_; }
  // RFC 2217: the settings the server confirmed. Raw TCP: what was asked for.
  const SerialLine& Applied() const override { return applied_; }
  // The server answered the line settings so far (RFC 2217).
  bool SettingsConfirmed() const { return confirmed_; }

 private:
  bool Connect(int timeoutMs, LineFailure& failure);
  // The negotiation and line settings of a fresh connection, all done by setUpDeadline.
  void Begin(int64_t setUpDeadline);
  void SendSettings();
  void WaitForAcks(int timeoutMs);
  bool SendAll(const std::string& bytes);
  // Takes what the socket holds while the inbox has room. dropOverflow (waiting for the
  // server's answers to negotiation or settings): reads on when it is full, data that does not
  // fit is lost as on an overrun line, at most kPullDropBytes per call.
  void Pull(bool dropOverflow = false);
  void MarkLost();
  void CloseSocket();
  bool Telnet() const { return address_.kind == NetAddress::kRfc2217; }

  NetAddress address_;
  std::vector<sock::Address> resolved_;
  SerialLine line_;
  SerialLine applied_;
  telnet::Session session_;
  ByteQueue<kInboxBytes> inbox_;
  sock::Socket socket_;
  bool wanted_ = false;
  bool lostPending_ = false;
  bool confirmed_ = false;
  bool ackless_ = false;  // the server never confirms: do not wait for it again
  int64_t lastReconnectMs_ = -1000000;
  // While a connection is set up, the time by which all of it ends (its writes included).
  static constexpr int64_t kNoSetUp = INT64_MAX;
  int64_t setUpDeadline_ = kNoSetUp;
};

// The device for a network port's name (IsNetAddress): null with kBadNetAddress when the name
// is not tcp:HOST:PORT or rfc2217:HOST:PORT.
std::unique_ptr<LineDevice> MakeNetDevice(const std::string& spec, LineFailure& failure);

}  // namespace platform
