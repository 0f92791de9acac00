// The part of the socket that is the same on every system; the calls are in posix/ and windows/.
#include "platform/net/net_socket.h"

namespace platform::sock {

Socket::Socket(Socket&& other) noexcept : handle_(other.handle_), event_(other.event_) {
  other.handle_ = kNone;
  other.event_ = nullptr;
}

Socket& Socket::operator=(Socket&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = other.handle_;
    event_ = other.event_;
    other.handle_ = kNone;
    other.event_ = nullptr;
  }
  return *this;
}

bool Socket::Listen(bool ipv6, uint16_t& port) {
  Close();
  const Address loopback = LoopbackAddress(ipv6);
  if (!OpenStream(loopback.family)) return false;
  if (!BindAndListen(loopback, port)) {
    Close();
    return false;
  }
  return true;
}

Socket Socket::Accept() {
  Socket s;
  s.handle_ = AcceptNext();
  return s;
}

}  // namespace platform::sock
