// The network devices' socket calls on Winsock.
#include "platform/net/net_socket.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <mstcpip.h>
#include <windows.h>

#include <algorithm>
#include <cstring>

#include "platform/term_clock.h"
#include "platform/termination.h"
#include "platform/windows/system_words.h"

namespace platform::sock {
namespace {

// Newer Windows take the probe count as a socket option of its own; SIO_KEEPALIVE_VALS has
// none (the system's 10 probes).
#ifndef TCP_KEEPCNT
constexpr int TCP_KEEPCNT = 16;
#endif

// Winsock is started once for the process and never stopped: the process's end does that.
bool Started() {
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return started;
}

Failure FromWsa(int err) {
  switch (err) {
    case WSAEWOULDBLOCK: return {Error::kWouldBlock, err};
    case WSAEINPROGRESS: return {Error::kInProgress, err};
    case WSAEINTR: return {Error::kInterrupted, err};
    case WSAECONNREFUSED: return {Error::kRefused, err};
    case WSAETIMEDOUT: return {Error::kTimedOut, err};
    case WSAENETUNREACH: case WSAEHOSTUNREACH: case WSAENETDOWN: case WSAEHOSTDOWN:
      return {Error::kUnreachable, err};
    case WSAECONNRESET: case WSAECONNABORTED: case WSAENETRESET: case WSAESHUTDOWN:
      return {Error::kReset, err};
    default: return {Error::kOther, err};
  }
}

SOCKET AsSocket(intptr_t h) { return static_cast<SOCKET>(h); }

// A stream socket, non-blocking and not inherited: a socket handed down to a child process
// would keep the server's connection (and its port) after the tool has let it go.
SOCKET NewStream(int family) {
  if (!Started()) return INVALID_SOCKET;
  SOCKET s = WSASocketW(family, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
  if (s == INVALID_SOCKET && WSAGetLastError() == WSAEINVAL) {  // systems before Windows 7 SP1
    s = WSASocketW(family, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, 0);
    if (s != INVALID_SOCKET) SetHandleInformation(reinterpret_cast<HANDLE>(s), HANDLE_FLAG_INHERIT, 0);
  }
  if (s == INVALID_SOCKET) return s;
  u_long on = 1;
  ioctlsocket(s, FIONBIO, &on);
  return s;
}

}  // namespace

std::string Words(const Failure& failure) { return SystemWords(static_cast<unsigned long>(failure.system)); }

bool Resolve(const std::string& host, uint16_t port, std::vector<Address>& out) {
  if (!Started()) return false;
  ADDRINFOA hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  ADDRINFOA* list = nullptr;
  std::string service = std::to_string(port);
  if (getaddrinfo(host.c_str(), service.c_str(), &hints, &list) != 0 || !list) return false;
  for (ADDRINFOA* a = list; a; a = a->ai_next) {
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

void Socket::Close() {
  if (handle_ != kNone) closesocket(AsSocket(handle_));
  handle_ = kNone;
  if (event_) WSACloseEvent(static_cast<WSAEVENT>(event_));
  event_ = nullptr;
}

int Socket::Fd() const { return -1; }

bool Socket::StartConnect(const Address& address, Failure& failure) {
  Close();
  SOCKET s = NewStream(address.family);
  if (s == INVALID_SOCKET) {
    failure = FromWsa(WSAGetLastError());
    return false;
  }
  handle_ = static_cast<Handle>(s);
  if (connect(s, reinterpret_cast<const sockaddr*>(address.bytes), address.length) == 0) {
    failure = {};
    return true;
  }
  int err = WSAGetLastError();
  // A non-blocking connect that goes on says "would block" here.
  if (err == WSAEWOULDBLOCK || err == WSAEINPROGRESS) {
    failure = {Error::kInProgress, err};
    return true;
  }
  failure = FromWsa(err);
  Close();
  return false;
}

Failure Socket::ConnectResult() const {
  int err = 0;
  int len = sizeof err;
  if (getsockopt(AsSocket(handle_), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&err), &len) != 0)
    err = WSAGetLastError();
  return err == 0 ? Failure{} : FromWsa(err);
}

void Socket::SetStreamOptions(int idleS, int intervalS, int count) {
  SOCKET s = AsSocket(handle_);
  BOOL on = TRUE;
  setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
  setsockopt(s, SOL_SOCKET, SO_KEEPALIVE, reinterpret_cast<const char*>(&on), sizeof on);
  DWORD got = 0;
  tcp_keepalive keep{1, static_cast<u_long>(idleS) * 1000, static_cast<u_long>(intervalS) * 1000};
  WSAIoctl(s, SIO_KEEPALIVE_VALS, &keep, sizeof keep, nullptr, 0, &got, nullptr, nullptr);
  setsockopt(s, IPPROTO_TCP, TCP_KEEPCNT, reinterpret_cast<const char*>(&count), sizeof count);
  // Windows has no quick-ACK mode to ask for after each read; the delayed-ACK frequency of 1
  // acknowledges every segment at once for the socket's life, the same effect. Systems (and
  // Wine) without it refuse the request and keep their delayed ACKs.
  TCP_ACK_FREQUENCY_PARAMETERS ack{1};
  WSAIoctl(s, SIO_TCP_SET_ACK_FREQUENCY, &ack, sizeof ack, nullptr, 0, &got, nullptr, nullptr);
}

void Socket::AckNow() {}  // the acknowledgement frequency set at connect holds

long Socket::Send(const void* data, size_t n, Failure& failure) {
  int r = send(AsSocket(handle_), static_cast<const char*>(data), static_cast<int>(n), 0);
  if (r == SOCKET_ERROR) {
    failure = FromWsa(WSAGetLastError());
    return -1;
  }
  return r;
}

long Socket::Receive(void* data, size_t n, Failure& failure) {
  int r = recv(AsSocket(handle_), static_cast<char*>(data), static_cast<int>(n), 0);
  if (r == SOCKET_ERROR) {
    failure = FromWsa(WSAGetLastError());
    return -1;
  }
  return r;
}

Ready Socket::Wait(bool write, int ms) const {
  // The console's control handler runs on a thread of its own and interrupts no select: the wait
  // looks for its request every few milliseconds.
  constexpr int kStopLookMs = 50;
  const int64_t deadline = MonotonicNowMs() + (ms < 0 ? 0 : ms);
  for (;;) {
    if (PendingTermination()) return Ready::kStopped;
    Interest i;
    i.socket = this;
    i.read = !write;
    i.write = write;
    if (WaitAny(&i, 1, std::min(MsLeft(deadline), kStopLookMs)) > 0)
      return i.failed ? Ready::kFailed : Ready::kReady;
    if (PendingTermination()) return Ready::kStopped;
    if (MsLeft(deadline) == 0) return Ready::kTimeout;
  }
}

// The event is set for data (posted again after every recv while more is there) and for the
// peer's close; WSAEventSelect keeps the socket non-blocking.
bool Socket::WatchInput(Failure& failure) {
  if (handle_ == kNone) {
    failure = FromWsa(WSAENOTSOCK);
    return false;
  }
  if (!event_) event_ = WSACreateEvent();
  if (event_ == WSA_INVALID_EVENT) {
    event_ = nullptr;
    failure = FromWsa(WSAGetLastError());
    return false;
  }
  if (WSAEventSelect(AsSocket(handle_), static_cast<WSAEVENT>(event_), FD_READ | FD_CLOSE) != 0) {
    failure = FromWsa(WSAGetLastError());
    return false;
  }
  return true;
}

WaitSet::Entry Socket::AddTo(WaitSet& set) const { return set.AddHandle(event_); }

unsigned Socket::TakeEvents(unsigned) {
  if (handle_ == kNone || !event_) return 0;
  WSANETWORKEVENTS seen{};
  if (WSAEnumNetworkEvents(AsSocket(handle_), static_cast<WSAEVENT>(event_), &seen) != 0) return kHangUp;
  // A close is read like data: what came before it is taken, then recv gives 0 (or the error).
  return (seen.lNetworkEvents & (FD_READ | FD_CLOSE)) ? kReadable : 0;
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
  SOCKET s = NewStream(family);
  if (s == INVALID_SOCKET) return false;
  handle_ = static_cast<Handle>(s);
  return true;
}

bool Socket::BindAndListen(const Address& address, uint16_t& port) {
  SOCKET s = AsSocket(handle_);
  sockaddr_storage st{};
  int len = sizeof st;
  if (bind(s, reinterpret_cast<const sockaddr*>(address.bytes), address.length) != 0 || listen(s, 4) != 0 ||
      getsockname(s, reinterpret_cast<sockaddr*>(&st), &len) != 0)
    return false;
  port = ntohs(st.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&st)->sin6_port
                                        : reinterpret_cast<sockaddr_in*>(&st)->sin_port);
  return true;
}

Socket::Handle Socket::AcceptNext() const {
  SOCKET c = accept(AsSocket(handle_), nullptr, nullptr);
  if (c == INVALID_SOCKET) return kNone;
  u_long on = 1;
  ioctlsocket(c, FIONBIO, &on);
  SetHandleInformation(reinterpret_cast<HANDLE>(c), HANDLE_FLAG_INHERIT, 0);
  return static_cast<Handle>(c);
}

// select, not WSAPoll: WSAPoll does not report a failed connect on many Windows versions. A
// failed connect shows in the exception set.
int Socket::WaitAny(Interest* list, size_t n, int ms) {
  fd_set readSet, writeSet, exceptSet;
  FD_ZERO(&readSet);
  FD_ZERO(&writeSet);
  FD_ZERO(&exceptSet);
  bool any = false;
  for (size_t i = 0; i < n && i < FD_SETSIZE; ++i) {
    list[i].readable = list[i].writable = list[i].failed = false;
    if (!list[i].socket || !list[i].socket->Valid()) continue;
    SOCKET s = AsSocket(list[i].socket->handle_);
    if (list[i].read) FD_SET(s, &readSet);
    if (list[i].write) FD_SET(s, &writeSet);
    FD_SET(s, &exceptSet);
    any = true;
  }
  if (!any) {  // select refuses empty sets
    if (ms > 0) Sleep(static_cast<DWORD>(ms));
    return 0;
  }
  timeval tv{ms / 1000, (ms % 1000) * 1000};
  int r = select(0, &readSet, &writeSet, &exceptSet, ms < 0 ? nullptr : &tv);
  if (r <= 0) return 0;
  int ready = 0;
  for (size_t i = 0; i < n && i < FD_SETSIZE; ++i) {
    if (!list[i].socket || !list[i].socket->Valid()) continue;
    SOCKET s = AsSocket(list[i].socket->handle_);
    list[i].readable = FD_ISSET(s, &readSet);
    list[i].writable = FD_ISSET(s, &writeSet);
    list[i].failed = FD_ISSET(s, &exceptSet);
    if (list[i].readable || list[i].writable || list[i].failed) ++ready;
  }
  return ready;
}

}  // namespace platform::sock
