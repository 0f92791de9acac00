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

}  // namespace platform::sock
