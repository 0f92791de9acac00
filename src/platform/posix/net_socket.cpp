// The network devices' socket calls on BSD sockets.
#include "platform/net/net_socket.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/posix/sys_calls.h"
#include "platform/posix/term_signals.h"
#include "platform/term_clock.h"
#include "platform/termination.h"

namespace platform::sock {
namespace {

// The raw errno travels beside the portable code, so that Words can still name the exact cause,
// above all for kOther, which lumps together what the switch does not list.
Failure FromErrno(int err) {
  switch (err) {
    // Where EAGAIN and EWOULDBLOCK are the same number, a second label would be a duplicate case
    // and not compile, hence the guard below.
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
      return {Error::kWouldBlock, err};
    case EINPROGRESS: return {Error::kInProgress, err};
    case EINTR: return {Error::kInterrupted, err};
    case ECONNREFUSED: return {Error::kRefused, err};
    case ETIMEDOUT: return {Error::kTimedOut, err};
    case ENETUNREACH: case EHOSTUNREACH: case ENETDOWN: case EHOSTDOWN:
      return {Error::kUnreachable, err};
    case ECONNRESET: case EPIPE: return {Error::kReset, err};
    default: return {Error::kOther, err};
  }
}

int AsFd(intptr_t h) { return static_cast<int>(h); }

}  // namespace

std::string Words(const Failure& failure) { return std::strerror(failure.system); }

// Results are appended, so entries already in out stay. AF_UNSPEC asks for IPv4 and IPv6 alike,
// and SOCK_STREAM keeps an address from coming back once for each socket type. The list from
// getaddrinfo is ours to free, so nothing may return between the loop and freeaddrinfo.
bool Resolve(const std::string& host, uint16_t port, std::vector<Address>& out) {
  struct addrinfo hints {};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  struct addrinfo* list = nullptr;
  std::string service = std::to_string(port);
  if (getaddrinfo(host.c_str(), service.c_str(), &hints, &list) != 0 || !list) return false;
  for (struct addrinfo* a = list; a; a = a->ai_next) {
    // A longer address would overrun the fixed buffer in the copy below, so it is passed over.
    if (a->ai_addrlen > sizeof(Address::bytes)) continue;
    Address s;
    std::memcpy(s.bytes, a->ai_addr, a->ai_addrlen);
    s.length = static_cast<int>(a->ai_addrlen);
    s.family = a->ai_family;
    out.push_back(s);
  }
  freeaddrinfo(list);
  return true;
}

// Resetting the handle makes a second call do nothing, instead of closing a number the system may
// meanwhile have given to another file.
void Socket::Close() {
  if (handle_ != kNone) ::close(AsFd(handle_));
  handle_ = kNone;
}

int Socket::Fd() const { return AsFd(handle_); }

// True means connected or still under way, and failure tells which: it is empty after an immediate
// connect and holds kInProgress otherwise. In the second case the outcome comes from
// ConnectResult, once the socket has become writable.
bool Socket::StartConnect(const Address& address, Failure& failure) {
  Close();
  int fd = sys::StreamSocket(address.family);
  if (fd < 0) {
    failure = FromErrno(errno);
    return false;
  }
  handle_ = fd;
  if (connect(fd, reinterpret_cast<const sockaddr*>(address.bytes), static_cast<socklen_t>(address.length)) == 0) {
    failure = {};
    return true;
  }
  // Read errno before Close, whose own system call may overwrite it.
  failure = FromErrno(errno);
  if (failure.code == Error::kInProgress) return true;
  Close();
  return false;
}

// Reading SO_ERROR also clears it, so a second call no longer reports the same error. It is 0 as
// well while the connect is still pending, so the answer counts only after the wait for
// writability.
Failure Socket::ConnectResult() const {
  int err = 0;
  socklen_t len = sizeof err;
  if (getsockopt(Fd(), SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
  return err == 0 ? Failure{} : FromErrno(err);
}

// Results are ignored: a refused option leaves the connection usable with the system's setting.
// With idleS 10, intervalS 5 and count 3, a silent peer is given up after about 10 + 3 * 5 = 25
// seconds.
void Socket::SetStreamOptions(int idleS, int intervalS, int count) {
  int on = 1;
  setsockopt(Fd(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  sys::QuickAck(Fd());
  setsockopt(Fd(), SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
  setsockopt(Fd(), IPPROTO_TCP, TCP_KEEPIDLE, &idleS, sizeof idleS);
  setsockopt(Fd(), IPPROTO_TCP, TCP_KEEPINTVL, &intervalS, sizeof intervalS);
  setsockopt(Fd(), IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof count);
}

void Socket::AckNow() { sys::QuickAck(Fd()); }

// May take fewer than n bytes, so the caller goes on from the returned count. MSG_NOSIGNAL turns a
// write to a closed connection into EPIPE, reported as kReset, where SIGPIPE would end the
// program.
long Socket::Send(const void* data, size_t n, Failure& failure) {
  ssize_t r = send(Fd(), data, n, MSG_NOSIGNAL | MSG_DONTWAIT);
  if (r < 0) failure = FromErrno(errno);
  return static_cast<long>(r);
}

// For n above 0, a result of 0 means the peer has closed its side; an empty queue is -1 with
// kWouldBlock. failure is written only on -1.
long Socket::Receive(void* data, size_t n, Failure& failure) {
  ssize_t r = recv(Fd(), data, n, MSG_DONTWAIT);
  if (r < 0) failure = FromErrno(errno);
  return static_cast<long>(r);
}

Ready Socket::Wait(bool write, int ms) const {
  // The signal handlers' self-pipe beside the socket: a signal ends the wait at once.
  const int64_t deadline = MonotonicNowMs() + (ms < 0 ? 0 : ms);
  // The deadline is fixed outside the loop, so an interrupted poll goes on with the time left and
  // not with the full wait.
  for (;;) {
    if (PendingTermination()) return Ready::kStopped;
    pollfd p[2] = {{Fd(), static_cast<short>(write ? POLLOUT : POLLIN), 0}, {termsignals::WakeFd(), POLLIN, 0}};
    const int r = poll(p, p[1].fd >= 0 ? 2 : 1, MsLeft(deadline));
    if (r < 0 && errno == EINTR) continue;
    if (PendingTermination()) return Ready::kStopped;
    if (r < 0) return Ready::kFailed;
    if (p[0].revents & (POLLERR | POLLHUP | POLLNVAL)) return Ready::kFailed;
    if (p[0].revents) return Ready::kReady;
    if (MsLeft(deadline) == 0) return Ready::kTimeout;
  }
}

bool Socket::WatchInput(Failure&) { return true; }  // poll waits on the descriptor itself

WaitSet::Entry Socket::AddTo(WaitSet& set) const { return set.AddFd(Fd()); }

// Input outranks a hang-up reported with it, so bytes still queued are read before the end is
// noticed.
unsigned Socket::TakeEvents(unsigned events) {
  if (events & WaitSet::kInput) return kReadable;
  if (events & WaitSet::kHangUp) return kHangUp;
  return 0;
}

Address Socket::LoopbackAddress(bool ipv6) {
  Address address;
  if (ipv6) {
    auto* a = reinterpret_cast<sockaddr_in6*>(address.bytes);
    a->sin6_family = AF_INET6;
    a->sin6_addr = in6addr_loopback;
    address.length = sizeof *a;
  } else {
    auto* a = reinterpret_cast<sockaddr_in*>(address.bytes);
    a->sin_family = AF_INET;
    a->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.length = sizeof *a;
  }
  address.family = ipv6 ? AF_INET6 : AF_INET;
  return address;
}

bool Socket::OpenStream(int family) {
  int fd = sys::StreamSocket(family);
  if (fd < 0) return false;
  handle_ = fd;
  return true;
}

// The port is read back from the socket because binding to port 0 lets the system pick one. On
// failure port keeps its old value.
bool Socket::BindAndListen(const Address& address, uint16_t& port) {
  sockaddr_storage s {};
  socklen_t len = static_cast<socklen_t>(sizeof s);
  if (bind(Fd(), reinterpret_cast<const sockaddr*>(address.bytes), static_cast<socklen_t>(address.length)) != 0 ||
      listen(Fd(), 4) != 0 || getsockname(Fd(), reinterpret_cast<sockaddr*>(&s), &len) != 0)
    return false;
  port = ntohs(s.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&s)->sin6_port
                                       : reinterpret_cast<sockaddr_in*>(&s)->sin_port);
  return true;
}

Socket::Handle Socket::AcceptNext() const {
  const int fd = sys::Accept(Fd());
  return fd >= 0 ? fd : kNone;
}

int Socket::WaitAny(Interest* list, size_t n, int ms) {
  std::vector<pollfd> p(n);
  for (size_t i = 0; i < n; ++i) {
    // poll skips a negative descriptor and leaves its revents 0, so unused entries keep their
    // place and p[i] still matches list[i].
    p[i].fd = list[i].socket && list[i].socket->Valid() ? list[i].socket->Fd() : -1;
    p[i].events = static_cast<short>((list[i].read ? POLLIN : 0) | (list[i].write ? POLLOUT : 0));
  }
  int r;
  do r = poll(p.data(), n, ms);
  while (r < 0 && errno == EINTR);
  // The flags are rewritten on a timeout or failure too, so no answer from an earlier call
  // survives.
  for (size_t i = 0; i < n; ++i) {
    list[i].readable = r > 0 && (p[i].revents & POLLIN);
    list[i].writable = r > 0 && (p[i].revents & POLLOUT);
    list[i].failed = r > 0 && (p[i].revents & (POLLERR | POLLHUP | POLLNVAL));
  }
  return r < 0 ? 0 : r;
}

}  // namespace platform::sock
