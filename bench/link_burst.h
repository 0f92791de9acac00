// Shared by the link benchmarks of both systems: the real serial code of the system's own backend
// against a drive, with every byte counted so the wire-time limit of the traffic can be computed.
#pragma once
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#endif

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "app/app.h"
#include "link/com_port.h"
#include "link/link_settings.h"
#include "link/queries.h"
#include "link/transaction.h"
#include "params/catalogue.h"
#include "params/catalogue_table.h"
#include "platform/screen.h"
#include "platform/system_backend.h"
#include "sim/timing.h"
#include "ui/cursor.h"
#include "ui/menu.h"
#include "ui/window_stack.h"
#include "testkit/start_modules.h"

namespace bench {

// In front of the real backend's lines and clock: counts the serial bytes each way and the
// pauses, and answers every key wait at once. The display stays the real backend's.
class CountingBackend : public platform::Clock, public platform::Keys, public platform::Lines {
 public:
  explicit CountingBackend(platform::Backend& real) : real_(real) {}
  int64_t written = 0, read = 0, commands = 0;
  // Installs the real backend with this one in front of it.
  void Install() {
    platform::Install(&real_);
    platform::InstallClock(this);
    platform::InstallKeys(this);
    platform::InstallLines(this);
  }

  int64_t MonotonicMs() override { return real_.MonotonicMs(); }
  int64_t TimeOfDayMs() override { return real_.TimeOfDayMs(); }
  void Pause(int ms) override { pausedMs += ms; real_.Pause(ms); }
  bool KeyAvailable() override { return false; }
  uint8_t ReadKey() override { return 0x0D; }
  bool WaitKey(int ms) override { real_.Pause(ms); return false; }
  bool SerialOpen(int port, const platform::SerialLine& line, platform::LineFailure& failure) override {
    return real_.SerialOpen(port, line, failure);
  }
  bool SerialIsOpen(int port) override { return real_.SerialIsOpen(port); }
  void SerialClose(int port) override { real_.SerialClose(port); }
  void SerialConfigure(int port, const platform::SerialLine& line) override { real_.SerialConfigure(port, line); }
  void SerialWrite(int port, uint8_t byte) override {
    ++written;
    if (byte == '\r') ++commands;
    real_.SerialWrite(port, byte);
  }
  size_t SerialRead(int port, uint8_t* buf, size_t max) override {
    size_t n = real_.SerialRead(port, buf, max);
    read += static_cast<int64_t>(n);
    return n;
  }
  bool SerialWait(int port, int64_t deadlineMs) override { return real_.SerialWait(port, deadlineMs); }
  int64_t pausedMs = 0;

 private:
  platform::Backend& real_;
};

// Wire-time limit of the counted traffic: every command character goes out and comes back as
// its echo before the next one is sent (two character times), every further received byte costs
// one character time, each command waits for the drive's reply latency once, plus the pauses.
inline double WireLimitMs(const CountingBackend& c, unsigned baud) {
  double charMs = 11.0 * 1000.0 / baud;
  double bytes = 2.0 * c.written + static_cast<double>(c.read - c.written);
  return bytes * charMs + c.commands * (sim::kReplyLatencyUs / 1000.0) + static_cast<double>(c.pausedMs);
}

// CPU time of the calling thread (the tool's side; a simulated drive in the same process runs on
// a thread of its own and is not counted).
inline double ThreadCpuMs() {
#ifdef _WIN32
  FILETIME created, exited, kernel, user;
  if (!GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user)) return 0;
  auto ms = [](const FILETIME& t) {
    return static_cast<double>((static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 10000.0;
  };
  return ms(kernel) + ms(user);
#else
  rusage u{};
  getrusage(RUSAGE_THREAD, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
#endif
}

inline double WallMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Figure {
  double measuredMs = 0, limitMs = 0, cpuPercent = 0;
  long long transactions = 0;
  int failures = 0;
};

// The 69 queries of the catalogue on the port spec (a tty path or a network address) at the
// drive's rate, counted against the wire-time limit.
inline Figure QueryBurst(const std::string& spec, unsigned baud) {
  Figure f;
  // The system's own backend, its screen never started: only its lines and its clock are used.
  std::unique_ptr<platform::SystemBackend> real = platform::MakeSystemBackend(spec, "");
  CountingBackend counting(*real);
  counting.Install();
  drivelink::LinkState link;
  testkit::StartModules(link);
  link.Port.Baud = baud;
  drivelink::OpenComPort(link);
  params::CatalogueState cat;
  params::BuildCatalogue(link, cat);  // off-line: names and defaults only
  link.DrivePresent = true;
  std::string value;
  (void)drivelink::QueryValue(link, "P41", value);  // settles the line; the figures count what follows

  counting.written = counting.read = counting.commands = counting.pausedMs = 0;
  double wall0 = WallMs(), cpu0 = ThreadCpuMs();
  for (int index = params::kP0 + 1; index <= params::kCatalogueSize; ++index) {  // P0 is never read
    if (index == params::kNoParameter) continue;
    const std::string& name = cat.ParameterCatalogue[index].Number;
    drivelink::LinkStatus status = index == params::kP134 ? drivelink::QueryValue(link, name, value)
                                                          : drivelink::QueryNumber(link, name, value);
    if (status != drivelink::kDone) ++f.failures;
  }
  f.measuredMs = WallMs() - wall0;
  f.cpuPercent = 100.0 * (ThreadCpuMs() - cpu0) / f.measuredMs;
  f.limitMs = WireLimitMs(counting, baud);
  f.transactions = counting.commands;
  ui::CloseAllWindows();
  drivelink::ResetComPort(link);
  platform::Install(nullptr);
  return f;
}

// The figure line of a burst, the same on both systems.
inline void PrintBurst(unsigned baud, const Figure& f) {
  std::printf("queries  %5u baud: %3lld transactions, measured %8.1f ms, wire limit %8.1f ms, "
              "limit/measured %.3f, tool CPU %.2f %% of wall, failures %d\n",
              baud, f.transactions, f.measuredMs, f.limitMs, f.limitMs / f.measuredMs, f.cpuPercent, f.failures);
}

}  // namespace bench
