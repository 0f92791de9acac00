// Network serial ports: connecting, telnet negotiation, byte I/O, lost connections.
#include "platform/net/net_device.h"

#include <algorithm>
#include <functional>

#include "platform/net/net_socket.h"
#include "platform/system_backend.h"
#include "platform/term_clock.h"
#include "platform/termination.h"

namespace platform {
namespace {

// The first connection may go to a server across a slow network; it is made when the user
// opens the port and is told the reason when it fails.
constexpr int kOpenConnectMs = 3000;
// Connecting again happens inside a transaction's write: short, and not more than every
// two seconds, so that an unreachable server does not stall the screens.
constexpr int kReconnectConnectMs = 1000;
constexpr int64_t kReconnectEveryMs = 2000;
// A serial server answers option negotiation and port settings within a round trip; one that
// has not answered in a second never will.
constexpr int kAnswerMs = 1000;
// The whole set-up of a connection (connect, negotiation, line settings) ends within this,
// whatever the server sends: one that keeps negotiating, or floods us, cannot hold the tool.
constexpr int kSetUpMs = 5000;
// One look at the socket reads at most this much, so that a server sending without pause (data
// past a full inbox while its answers are awaited, or telnet commands that carry no data) cannot
// keep the reader going.
constexpr size_t kPullDropBytes = 16384;
// How long a byte may wait for room in the socket's send buffer before it is dropped.
constexpr int kWriteRoomMs = 1000;
// Keep-alive: a connection to a server that was switched off is noticed in about 20 s instead
// of never (the protocol's own time limits only see a silent line).
constexpr int kKeepIdleS = 10, kKeepIntervalS = 3, kKeepCount = 3;

LineFailure ConnectFailure(const sock::Failure& err) {
  switch (err.code) {
    case sock::Error::kRefused:
      return {LineError::kRefused, {}, {}};
    case sock::Error::kTimedOut:
      return {LineError::kNoAnswer, {}, {}};
    case sock::Error::kUnreachable:
      return {LineError::kUnreachable, {}, {}};
    default:
      return {LineError::kCannotConnect, sock::Words(err), {}};
  }
}

// A wait of the set-up that ended because the tool is to end: it ends as the backend's waits do.
sock::Ready Checked(sock::Ready ready) {
  if (ready == sock::Ready::kStopped) {
    const int sig = PendingTermination();
    throw Terminated{sig ? sig : 15};
  }
  return ready;
}

// Connects one socket within the deadline; false with the reason.
bool ConnectOne(sock::Socket& socket, const sock::Address& addr, int64_t deadline, sock::Failure& failure) {
  if (!socket.StartConnect(addr, failure)) return false;
  if (failure.code == sock::Error::kInProgress) {
    if (Checked(socket.Wait(true, MsLeft(deadline))) == sock::Ready::kTimeout) {
      socket.Close();
      failure = {sock::Error::kTimedOut, 0};
      return false;
    }
    failure = socket.ConnectResult();
    if (failure.code != sock::Error::kNone) {
      socket.Close();
      return false;
    }
  }
  if (!socket.WatchInput(failure)) {
    socket.Close();
    return false;
  }
  socket.SetStreamOptions(kKeepIdleS, kKeepIntervalS, kKeepCount);
  return true;
}

}  // namespace

NetDevice::~NetDevice() { Close(); }

bool NetDevice::Open(const NetAddress& address, const SerialLine& line, LineFailure& failure) {
  Close();
  address_ = address;
  line_ = line;
  applied_ = line;
  resolved_.clear();
  if (!sock::Resolve(address.host, address.port, resolved_) || resolved_.empty()) {
    failure = {LineError::kHostNotFound, {}, {}};
    return false;
  }
  if (!Connect(kOpenConnectMs, failure)) return false;
  wanted_ = true;
  return true;
}

bool NetDevice::Connect(int timeoutMs, LineFailure& failure) {
  const int64_t start = MonotonicNowMs();
  int64_t deadline = start + timeoutMs;
  sock::Failure err{sock::Error::kRefused, 0};
  for (const sock::Address& address : resolved_) {
    if (ConnectOne(socket_, address, deadline, err)) {
      lostPending_ = false;
      Begin(start + kSetUpMs);
      if (!socket_.Valid()) {  // the server closed at once (its port already taken, say)
        lostPending_ = false;
        // No system error goes with it (errno 0 would read "Success"): say what happened.
        failure = {LineError::kCannotConnect, "the server closed the connection at once", {}};
        return false;
      }
      return true;
    }
  }
  failure = ConnectFailure(err);
  return false;
}

// A fresh connection: negotiation, the line settings and the flush of stale input, as a local
// port is set up at open.
void NetDevice::Begin(int64_t setUpDeadline) {
  session_ = telnet::Session{};
  inbox_.Clear();
  confirmed_ = false;
  if (!Telnet()) return;
  setUpDeadline_ = setUpDeadline;
  struct SetUpEnd {  // the writes after the set-up wait for room by their own limit again
    int64_t& deadline;
    ~SetUpEnd() { deadline = kNoSetUp; }
  } end{setUpDeadline_};
  auto waitFor = [this](const std::function<bool()>& done) {
    int64_t deadline = std::min(MonotonicNowMs() + kAnswerMs, setUpDeadline_);
    // The deadline is looked at after every read too: a server that sends without pause keeps
    // the socket readable and would otherwise keep this going for ever.
    while (socket_.Valid() && !done()) {
      if (MsLeft(deadline) == 0) return false;
      if (Checked(socket_.Wait(false, MsLeft(deadline))) == sock::Ready::kTimeout) return false;
      Pull(true);
    }
    return socket_.Valid();
  };
  if (!SendAll(telnet::Greeting(session_, true))) return;
  // The settings may only follow once the server has taken the option; BINARY is waited for
  // too, so that the first CR is not read as the end of a text line.
  waitFor([this] {
    const auto& s = session_;
    return !telnet::Asked(s.us[telnet::kOptComPort]) && !telnet::Asked(s.us[telnet::kOptBinary]) &&
           !telnet::Asked(s.him[telnet::kOptBinary]);
  });
  if (!socket_.Valid()) return;
  if (session_.ours[telnet::kOptComPort]) {
    SendAll(telnet::PurgeReceived());
    SendSettings();
  }
  inbox_.Clear();  // whatever arrived before we came is not an answer to us
}

void NetDevice::SendSettings() {
  if (!SendAll(telnet::LineSettings(session_, line_))) return;
  if (ackless_) return;
  WaitForAcks(kAnswerMs);
}

void NetDevice::WaitForAcks(int timeoutMs) {
  int64_t deadline = std::min(MonotonicNowMs() + timeoutMs, setUpDeadline_);
  while (socket_.Valid() && session_.pending != 0) {
    if (MsLeft(deadline) == 0 || Checked(socket_.Wait(false, MsLeft(deadline))) == sock::Ready::kTimeout) {
      ackless_ = true;  // a server that does not confirm: go on without waiting from now on
      return;
    }
    Pull(true);
  }
  if (socket_.Valid() && session_.pending == 0) {
    confirmed_ = true;
    applied_ = session_.applied;
  }
}

void NetDevice::Configure(const SerialLine& line) {
  line_ = line;
  if (!socket_.Valid()) {
    if (wanted_ && AttemptDue(lastReconnectMs_, kReconnectEveryMs)) {
      LineFailure ignored;
      Connect(kReconnectConnectMs, ignored);  // sends the new settings itself
    }
    return;
  }
  if (!Telnet()) {
    applied_ = line;  // the server's port keeps its own settings; nothing to send
    return;
  }
  if (session_.ours[telnet::kOptComPort]) SendSettings();
}

bool NetDevice::SendAll(const std::string& bytes) {
  if (!socket_.Valid()) return false;
  size_t done = 0;
  int64_t deadline = std::min(MonotonicNowMs() + kWriteRoomMs, setUpDeadline_);
  while (done < bytes.size()) {
    sock::Failure err;
    long n = socket_.Send(bytes.data() + done, bytes.size() - done, err);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && err.code == sock::Error::kInterrupted) continue;
    if (n < 0 && err.code == sock::Error::kWouldBlock) {
      int left = MsLeft(deadline);
      if (left == 0) return false;  // the server takes nothing: the byte is lost like on a dead line
      if (Checked(socket_.Wait(true, left)) == sock::Ready::kFailed) {
        MarkLost();
        return false;
      }
      continue;
    }
    MarkLost();
    return false;
  }
  return true;
}

void NetDevice::Write(uint8_t byte) {
  if (!socket_.Valid()) {
    if (!wanted_ || !AttemptDue(lastReconnectMs_, kReconnectEveryMs)) return;
    LineFailure ignored;
    if (!Connect(kReconnectConnectMs, ignored)) return;
  }
  SendAll(Telnet() ? telnet::Escape(byte) : std::string(1, static_cast<char>(byte)));
}

// Takes what the socket holds into the inbox; telnet commands are answered on the way.
void NetDevice::Pull(bool dropOverflow) {
  uint8_t buf[1024];
  size_t taken = 0;
  std::string data, reply;
  while (socket_.Valid()) {
    // Never more than the inbox takes: a telnet byte yields at most one data byte.
    size_t want = dropOverflow ? sizeof buf : std::min(sizeof buf, inbox_.Room());
    if (want == 0 || taken >= kPullDropBytes) return;
    sock::Failure err;
    long n = socket_.Receive(buf, want, err);
    if (n > 0) {
      taken += static_cast<size_t>(n);
      // Acknowledge at once. A server that sends with Nagle's algorithm (ser2net does) holds
      // the rest of a reply until the first byte is acknowledged, and Linux delays that ACK by
      // up to 40 ms while we send nothing: 40 ms per transaction. Quick-ACK mode lapses by
      // itself, so it is asked for after every read.
      socket_.AckNow();
      if (Telnet()) {
        data.clear();
        reply.clear();
        telnet::Receive(session_, buf, static_cast<size_t>(n), data, reply);
        inbox_.Put(reinterpret_cast<const uint8_t*>(data.data()), data.size());
        if (!reply.empty()) SendAll(reply);
      } else {
        inbox_.Put(buf, static_cast<size_t>(n));
      }
      continue;
    }
    if (n < 0 && err.code == sock::Error::kInterrupted) continue;
    if (n < 0 && err.code == sock::Error::kWouldBlock) return;
    MarkLost();  // 0: the server closed the connection; else an error
    return;
  }
}

size_t NetDevice::Read(uint8_t* buf, size_t max) {
  if (inbox_.Size() < max) Pull();
  return inbox_.Take(buf, max);
}

bool NetDevice::TakeEvents(unsigned events) {
  unsigned seen = socket_.TakeEvents(events);
  if (seen & sock::kReadable) Pull();
  else if (seen & sock::kHangUp) MarkLost();
  return !inbox_.Empty();
}

void NetDevice::CloseSocket() { socket_.Close(); }

void NetDevice::MarkLost() {
  if (!socket_.Valid()) return;
  CloseSocket();
  lostPending_ = true;
}

bool NetDevice::TakeLostReport() {
  bool r = lostPending_;
  lostPending_ = false;
  return r;
}

void NetDevice::Close() {
  CloseSocket();
  wanted_ = false;
  lostPending_ = false;
  inbox_.Clear();
}

std::unique_ptr<LineDevice> MakeNetDevice(const std::string& spec, LineFailure& failure) {
  NetAddress address;
  std::string why;
  if (!ParseNetAddress(spec, address, why)) {
    failure = {LineError::kBadNetAddress, {}, {}};
    return nullptr;
  }
  return std::make_unique<NetDevice>(std::move(address));
}

}  // namespace platform
