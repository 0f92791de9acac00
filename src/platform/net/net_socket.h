// The few socket calls the network devices make, the same on every system. posix/net_socket.cpp
// has them on BSD sockets, windows/net_socket.cpp on Winsock; net_device.cpp holds the logic
// and sees no difference.
//
// Every socket made here is non-blocking and not inherited by child processes. Errors come as a
// portable code and the system's number (for its words).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/wait_set.h"

namespace platform::sock {

enum class Error : uint8_t {
  kNone,
  kWouldBlock,  // nothing to read, or no room to send: try again after a wait
  kInProgress,  // a connect goes on in the background
  kInterrupted,
  kRefused,
  kTimedOut,
  kUnreachable,  // network or host unreachable or down
  kReset,
  kOther,  // see the system's number
};

struct Failure {
  Error code = Error::kNone;
  int system = 0;  // errno, or the Winsock error
};

// The system's own words for a Failure (UTF-8).
std::string Words(const Failure& failure);

// One address to connect to, as the resolver gave it.
struct Address {
  alignas(8) unsigned char bytes[128] = {};  // a sockaddr_storage
  int length = 0;
  int family = 0;
};

// The addresses of host (a name, or an IPv4 or IPv6 address without brackets) at port, in the
// resolver's order. False when the name is not known.
bool Resolve(const std::string& host, uint16_t port, std::vector<Address>& out);

// What a wait on one socket saw. kStopped: the tool is to end (PendingTermination).
enum class Ready : uint8_t { kTimeout, kReady, kFailed, kStopped };

// Bits of what happened on a socket since the last look (TakeEvents).
constexpr unsigned kReadable = 1;  // data, or the peer closed: a read tells which
constexpr unsigned kHangUp = 2;    // an error or hang-up with nothing more to read

class Socket {
 public:
  Socket() = default;
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  Socket(Socket&& other) noexcept;
  Socket& operator=(Socket&& other) noexcept;
  ~Socket() { Close(); }

  bool Valid() const { return handle_ != kNone; }
  void Close();

  // A stream socket for the family of address, connecting to it. True when connected or the
  // connect goes on (failure kInProgress); false with the reason.
  bool StartConnect(const Address& address, Failure& failure);
  // After a connect went on: how it ended (SO_ERROR). kNone when connected.
  Failure ConnectResult() const;
  // TCP_NODELAY, the quickest acknowledgement the system offers, and keep-alive probes after
  // idleS seconds of silence, every intervalS, given up after count.
  void SetStreamOptions(int idleS, int intervalS, int count);
  // Asks once more for the next acknowledgement to go out at once, where the system needs that
  // asked after every read (Linux's quick-ACK mode lapses by itself).
  void AckNow();

  // Bytes sent, or -1 with the reason; never blocks, never raises SIGPIPE.
  long Send(const void* data, size_t n, Failure& failure);
  // Bytes received, 0 when the peer closed, -1 with the reason; never blocks.
  long Receive(void* data, size_t n, Failure& failure);
  // Waits up to ms for room to send (write) or for data (else); retried on EINTR. Ends at once
  // with kStopped when a terminating signal comes (or came) while it waits.
  Ready Wait(bool write, int ms) const;

  // The descriptor (POSIX), -1 on Windows.
  int Fd() const;
  // Puts the socket's input into a wait of the caller's own: POSIX the descriptor, Windows an
  // event set when data arrives or the peer closes (made by WatchInput). kNone when closed.
  WaitSet::Entry AddTo(WaitSet& set) const;
  // Makes the event that AddTo gives on Windows (nothing on POSIX). False with the reason when
  // the system refuses.
  bool WatchInput(Failure& failure);
  // What the caller's wait saw on the socket's entry (WaitSet::Events; 0 for a look without a
  // wait; Windows asks the socket itself). kReadable and/or kHangUp.
  unsigned TakeEvents(unsigned events);

  // For test servers: a socket listening on the loopback address (IPv6 when ipv6) at a port the
  // system chooses; its port in port. False when the system has no such loopback.
  bool Listen(bool ipv6, uint16_t& port);
  // The next connection waiting on a listening socket (non-blocking too); invalid when none.
  Socket Accept();

  // Waits until one of the sockets is ready as asked or ms pass (-1: no limit). Returns how
  // many are; each entry's results are set.
  struct Interest {
    const Socket* socket = nullptr;
    bool read = false, write = false;
    bool readable = false, writable = false, failed = false;
  };
  static int WaitAny(Interest* list, size_t n, int ms);

 private:
  using Handle = intptr_t;  // a descriptor, or a Winsock SOCKET
  static constexpr Handle kNone = -1;

  // The system calls under Listen and Accept, one set per system.
  // The loopback address of the family at port 0 (the system chooses one at bind).
  static Address LoopbackAddress(bool ipv6);
  // Makes handle_ a new stream socket of the family, non-blocking and not inherited.
  bool OpenStream(int family);
  // bind, listen with a backlog of 4 and the port bound (getsockname). False when one failed.
  bool BindAndListen(const Address& address, uint16_t& port);
  // The next waiting connection, non-blocking and not inherited; kNone when none waits.
  Handle AcceptNext() const;

  Handle handle_ = kNone;
  void* event_ = nullptr;
};

}  // namespace platform::sock
