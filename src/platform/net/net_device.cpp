// Network serial ports: connecting, telnet negotiation, byte I/O, lost connections.
#include "platform/net/net_device.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>

#include "platform/posix/unique_fd.h"
#include "platform/term_clock.h"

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
// Reading on past a full inbox (for the server's answers) ends after this much in one call, so
// that a server sending without pause cannot keep the reader going.
constexpr size_t kPullDropBytes = 16384;
// How long a byte may wait for room in the socket's send buffer before it is dropped.
constexpr int kWriteRoomMs = 1000;
// Keep-alive: a connection to a server that was switched off is noticed in about 20 s instead
// of never (the protocol's own time limits only see a silent line).
constexpr int kKeepIdleS = 10, kKeepIntervalS = 3, kKeepCount = 3;

LineFailure ConnectFailure(int err) {
  switch (err) {
    case ECONNREFUSED:
      return {LineError::kRefused, {}, {}};
    case ETIMEDOUT:
      return {LineError::kNoAnswer, {}, {}};
    case ENETUNREACH: case EHOSTUNREACH: case ENETDOWN: case EHOSTDOWN:
      return {LineError::kUnreachable, {}, {}};
    default:
      return {LineError::kCannotConnect, std::strerror(err), {}};
  }
}

// Connects one socket within the deadline; the descriptor, or -1 with errno set.
int ConnectOne(const sockaddr_storage& addr, socklen_t len, int64_t deadline) {
  UniqueFd owned(socket(addr.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  const int fd = owned.Get();
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), len) != 0) {
    if (errno != EINPROGRESS) {
      int err = errno;
      owned.Reset();
      errno = err;
      return -1;
    }
    for (;;) {
      struct pollfd p = {fd, POLLOUT, 0};
      int r = poll(&p, 1, MsLeft(deadline));
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) {
        owned.Reset();
        errno = ETIMEDOUT;
        return -1;
      }
      break;
    }
    int err = 0;
    socklen_t errLen = sizeof err;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &errLen) != 0) err = errno;
    if (err != 0) {
      owned.Reset();
      errno = err;
      return -1;
    }
  }
  int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  setsockopt(fd, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
  setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
  setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &kKeepIdleS, sizeof kKeepIdleS);
  setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &kKeepIntervalS, sizeof kKeepIntervalS);
  setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &kKeepCount, sizeof kKeepCount);
  return owned.Release();
}

}  // namespace

NetDevice::~NetDevice() { Close(); }

bool NetDevice::Open(const NetAddress& address, const SerialLine& line, LineFailure& failure) {
  Close();
  address_ = address;
  line_ = line;
  applied_ = line;
  resolved_.clear();
  resolvedLen_.clear();
  struct addrinfo hints {};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  struct addrinfo* list = nullptr;
  std::string service = std::to_string(address.port);
  if (getaddrinfo(address.host.c_str(), service.c_str(), &hints, &list) != 0 || !list) {
    failure = {LineError::kHostNotFound, {}, {}};
    return false;
  }
  for (struct addrinfo* a = list; a; a = a->ai_next) {
    sockaddr_storage s {};
    std::memcpy(&s, a->ai_addr, a->ai_addrlen);
    resolved_.push_back(s);
    resolvedLen_.push_back(static_cast<socklen_t>(a->ai_addrlen));
  }
  freeaddrinfo(list);
  if (!Connect(kOpenConnectMs, failure)) return false;
  wanted_ = true;
  return true;
}

bool NetDevice::Connect(int timeoutMs, LineFailure& failure) {
  int64_t deadline = MonotonicNowMs() + timeoutMs;
  int err = ECONNREFUSED;
  for (size_t i = 0; i < resolved_.size(); ++i) {
    int fd = ConnectOne(resolved_[i], resolvedLen_[i], deadline);
    if (fd >= 0) {
      fd_.Reset(fd);
      lostPending_ = false;
      Begin();
      if (!fd_.Valid()) {  // the server closed at once (its port already taken, say)
        lostPending_ = false;
        failure = ConnectFailure(ECONNRESET);
        return false;
      }
      return true;
    }
    err = errno;
  }
  failure = ConnectFailure(err);
  return false;
}

// A fresh connection: negotiation, the line settings and the flush of stale input, as a local
// port is set up at open.
void NetDevice::Begin() {
  session_ = telnet::Session{};
  inbox_.Clear();
  confirmed_ = false;
  if (!Telnet()) return;
  auto waitFor = [this](const std::function<bool()>& done) {
    int64_t deadline = MonotonicNowMs() + kAnswerMs;
    while (fd_.Valid() && !done()) {
      struct pollfd p = {fd_.Get(), POLLIN, 0};
      int r = poll(&p, 1, MsLeft(deadline));
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) return false;
      Pull(true);
    }
    return fd_.Valid();
  };
  if (!SendAll(telnet::Greeting(session_, true))) return;
  // The settings may only follow once the server has taken the option; BINARY is waited for
  // too, so that the first CR is not read as the end of a text line.
  waitFor([this] {
    const auto& s = session_;
    return !s.askedOurs[telnet::kOptComPort] && !s.askedOurs[telnet::kOptBinary] &&
           !s.askedTheirs[telnet::kOptBinary];
  });
  if (!fd_.Valid()) return;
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
  int64_t deadline = MonotonicNowMs() + timeoutMs;
  while (fd_.Valid() && session_.pending != 0) {
    struct pollfd p = {fd_.Get(), POLLIN, 0};
    int r = poll(&p, 1, MsLeft(deadline));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) {
      ackless_ = true;  // a server that does not confirm: go on without waiting from now on
      return;
    }
    Pull(true);
  }
  if (fd_.Valid() && session_.pending == 0) {
    confirmed_ = true;
    applied_ = session_.applied;
  }
}

void NetDevice::Configure(const SerialLine& line) {
  line_ = line;
  if (!fd_.Valid()) {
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
  if (!fd_.Valid()) return false;
  size_t done = 0;
  int64_t deadline = MonotonicNowMs() + kWriteRoomMs;
  while (done < bytes.size()) {
    ssize_t n = send(fd_.Get(), bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      struct pollfd p = {fd_.Get(), POLLOUT, 0};
      int left = MsLeft(deadline);
      if (left == 0) return false;  // the server takes nothing: the byte is lost like on a dead line
      if (poll(&p, 1, left) > 0 && (p.revents & (POLLERR | POLLHUP))) {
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
  if (!fd_.Valid()) {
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
  while (fd_.Valid()) {
    // Never more than the inbox takes: a telnet byte yields at most one data byte.
    size_t want = dropOverflow ? sizeof buf : std::min(sizeof buf, inbox_.Room());
    if (want == 0 || (dropOverflow && taken >= kPullDropBytes)) return;
    ssize_t n = recv(fd_.Get(), buf, want, MSG_DONTWAIT);
    if (n > 0) {
      taken += static_cast<size_t>(n);
      // Acknowledge at once. A server that sends with Nagle's algorithm (ser2net does) holds
      // the rest of a reply until the first byte is acknowledged, and Linux delays that ACK by
      // up to 40 ms while we send nothing: 40 ms per transaction. Quick-ACK mode lapses by
      // itself, so it is asked for after every read.
      int on = 1;
      setsockopt(fd_.Get(), IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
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
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    MarkLost();  // 0: the server closed the connection; else an error
    return;
  }
}

size_t NetDevice::Read(uint8_t* buf, size_t max) {
  if (inbox_.Size() < max) Pull();
  return inbox_.Take(buf, max);
}

bool NetDevice::CheckRevents(short revents) {
  if (revents & POLLIN) Pull();
  else if (revents & (POLLERR | POLLHUP | POLLNVAL)) MarkLost();
  return !inbox_.Empty();
}

void NetDevice::CloseFd() {
  if (!fd_.Valid()) return;
  fd_.Reset();
}

void NetDevice::MarkLost() {
  if (!fd_.Valid()) return;
  CloseFd();
  lostPending_ = true;
}

bool NetDevice::TakeLostReport() {
  bool r = lostPending_;
  lostPending_ = false;
  return r;
}

void NetDevice::Close() {
  CloseFd();
  wanted_ = false;
  lostPending_ = false;
  inbox_.Clear();
}

}  // namespace platform
