// A serial server on the loopback address for the network port tests: raw TCP, or telnet
// answering the COM-PORT-OPTION as a serial server does. It takes one connection at a time on a
// thread of its own and records what it got. Built on the tool's own socket layer, so that it
// serves the same tests on every system.
#pragma once
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/net_socket.h"

namespace nettest {

class FakeServer {
 public:
  struct Options {
    bool telnet = false;
    bool echo = false;        // sends every data byte back (a drive's echo)
    bool confirm = true;      // answers the port settings
    std::string flood;        // when set: sent over and over without pause, as fast as TCP takes it
    bool ipv6 = false;        // on ::1 instead of 127.0.0.1
    bool deaf = false;        // reads nothing the client sends and offers nothing: only the flood
  };
  explicit FakeServer(Options o) : o_(o) {
    listening_ = listen_.Listen(o_.ipv6, port_);
    if (listening_) thread_ = std::thread([this] { Serve(); });
  }
  ~FakeServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  // False when the system has no such loopback address (a machine without IPv6).
  bool Listening() const { return listening_; }
  uint16_t Port() const { return port_; }
  std::string Spec() const {
    return std::string(o_.telnet ? "rfc2217" : "tcp") + (o_.ipv6 ? ":[::1]:" : ":127.0.0.1:") + std::to_string(port_);
  }

  std::string Raw() { std::lock_guard<std::mutex> l(m_); return raw_; }
  std::string Data() { std::lock_guard<std::mutex> l(m_); return data_; }
  std::vector<std::string> Settings() { std::lock_guard<std::mutex> l(m_); return settings_; }
  int Connections() { std::lock_guard<std::mutex> l(m_); return connections_; }
  // Flood bytes the client's TCP has taken so far.
  uint64_t FloodSent() const { return floodSent_; }
  void Clear() { std::lock_guard<std::mutex> l(m_); raw_.clear(); data_.clear(); settings_.clear(); }
  // Bytes to the client as they are (telnet commands included).
  void SendRaw(const std::string& bytes) { Queue([this, bytes] { SendToClient(bytes); }); }
  void DropClient() { Queue([this] { client_.Close(); }); }

  // Waits (real time, bounded) until cond holds.
  bool WaitFor(const std::function<bool()>& cond, int ms = 2000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!cond()) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

 private:
  static constexpr unsigned char IAC = 255, SB = 250, SE = 240, WILL = 251, WONT = 252, DO = 253, DONT = 254;

  // The server's thread looks for jobs at least this often (its waits end so soon).
  static constexpr int kJobLookMs = 5;

  void Queue(std::function<void()> fn) {
    { std::lock_guard<std::mutex> l(m_); jobs_.push_back(std::move(fn)); }
    WaitFor([this] { std::lock_guard<std::mutex> l(m_); return jobs_.empty() && !running_; });
  }
  // All of it, waiting for room as a blocking send would (bounded: a client that takes nothing
  // for two seconds loses the rest).
  void SendToClient(const std::string& bytes) {
    size_t done = 0;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (client_.Valid() && done < bytes.size() && std::chrono::steady_clock::now() < end) {
      platform::sock::Failure err;
      long n = client_.Send(bytes.data() + done, bytes.size() - done, err);
      if (n > 0) done += static_cast<size_t>(n);
      else if (n < 0 && err.code != platform::sock::Error::kWouldBlock) return;
      else client_.Wait(true, 100);
    }
  }
  std::string Cmd(unsigned char verb, unsigned char opt) { return {char(IAC), char(verb), char(opt)}; }
  // The next 64 KB of the endless repetition of o_.flood, as far as the socket takes it.
  void Flood() {
    std::string chunk;
    const size_t len = o_.flood.size();
    while (chunk.size() < 65536) chunk += o_.flood;
    chunk = chunk.substr(floodSent_ % len) + chunk.substr(0, floodSent_ % len);
    platform::sock::Failure err;
    long n = client_.Send(chunk.data(), chunk.size(), err);
    if (n > 0) floodSent_ += static_cast<uint64_t>(n);
  }

  void Serve() {
    using platform::sock::Socket;
    while (!stop_) {
      Socket::Interest w[2];
      w[0].socket = &listen_;
      w[0].read = true;
      w[1].socket = &client_;
      w[1].read = !o_.deaf;
      w[1].write = !o_.flood.empty();
      Socket::WaitAny(w, client_.Valid() ? 2 : 1, kJobLookMs);
      if (client_.Valid() && w[1].writable) Flood();
      {
        std::vector<std::function<void()>> jobs;
        {
          std::lock_guard<std::mutex> l(m_);
          jobs.swap(jobs_);
          running_ = !jobs.empty();
        }
        for (auto& j : jobs) j();
        std::lock_guard<std::mutex> l(m_);
        running_ = false;
      }
      if (w[0].readable) {
        Socket c = listen_.Accept();
        if (c.Valid()) {
          client_ = std::move(c);
          state_ = 0;
          { std::lock_guard<std::mutex> l(m_); ++connections_; }
          // What ser2net offers at once.
          if (o_.telnet && !o_.deaf) SendToClient(Cmd(DO, 44) + Cmd(WILL, 0) + Cmd(DO, 0) + Cmd(WILL, 3));
        }
        continue;
      }
      if (client_.Valid() && (w[1].readable || w[1].failed)) {
        unsigned char buf[512];
        platform::sock::Failure err;
        long got = client_.Receive(buf, sizeof buf, err);
        if (got < 0 && err.code == platform::sock::Error::kWouldBlock) continue;
        if (got <= 0) {
          client_.Close();
          continue;
        }
        std::string reply;
        {
          std::lock_guard<std::mutex> l(m_);
          raw_.append(reinterpret_cast<char*>(buf), static_cast<size_t>(got));
          for (long i = 0; i < got; ++i) Take(buf[i], reply);
        }
        if (!reply.empty()) SendToClient(reply);
      }
    }
  }

  // Telnet receive state: 0 data, 1 after IAC, 2 option verb, 3 in SB, 4 IAC in SB.
  void Take(unsigned char b, std::string& reply) {
    auto data = [&](unsigned char c) {
      data_.push_back(char(c));
      if (o_.echo) reply += (o_.telnet && c == IAC) ? std::string(2, char(IAC)) : std::string(1, char(c));
    };
    if (!o_.telnet) return data(b);
    switch (state_) {
      case 0: if (b == IAC) state_ = 1; else data(b); break;
      case 1:
        if (b == IAC) { data(b); state_ = 0; }
        else if (b == SB) { sub_.clear(); state_ = 3; }
        else if (b >= WILL && b <= DONT) { verb_ = b; state_ = 2; }
        else state_ = 0;
        break;
      case 2:
        // WILL/DO of BINARY and COM-PORT were offered by us; everything else is refused.
        if (verb_ == WILL && b != 0 && b != 44) reply += Cmd(DONT, b);
        if (verb_ == DO && b != 0 && b != 3) reply += Cmd(WONT, b);
        state_ = 0;
        break;
      case 3: if (b == IAC) state_ = 4; else sub_.push_back(char(b)); break;
      case 4:
        if (b == IAC) { sub_.push_back(char(b)); state_ = 3; break; }
        state_ = 0;
        settings_.push_back(sub_);
        if (o_.confirm && sub_.size() >= 2 && static_cast<unsigned char>(sub_[0]) == 44) {
          std::string ack = {char(IAC), char(SB), 44, char(static_cast<unsigned char>(sub_[1]) + 100)};
          for (size_t i = 2; i < sub_.size(); ++i) {
            ack.push_back(sub_[i]);
            if (static_cast<unsigned char>(sub_[i]) == IAC) ack.push_back(sub_[i]);
          }
          ack += {char(IAC), char(SE)};
          reply += ack;
        }
        break;
    }
  }

  Options o_;
  platform::sock::Socket listen_, client_;
  bool listening_ = false;
  bool running_ = false;  // jobs taken and not yet done (under m_)
  uint16_t port_ = 0;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::mutex m_;
  std::vector<std::function<void()>> jobs_;
  std::string raw_, data_, sub_;
  std::vector<std::string> settings_;
  int connections_ = 0;
  std::atomic<uint64_t> floodSent_{0};
  int state_ = 0;
  unsigned char verb_ = 0;
};

}  // namespace nettest
