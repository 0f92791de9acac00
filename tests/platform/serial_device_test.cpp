// Serial device against a pseudo-terminal pair: the slave plays the serial device, the master
// the far end of the line.
#include "platform/posix/serial_device.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/term_clock.h"
#include "support/real_time.h"

namespace {

using platform::SerialDevice;
using platform::SerialLine;

struct Pty {
  int master = -1;
  int slave = -1;  // kept open like a serial port that stays plugged in
  std::string path;
  Pty() {
    char name[128];
    if (openpty(&master, &slave, name, nullptr, nullptr) == 0) path = name;
  }
  ~Pty() { CloseAll(); }
  void CloseAll() {
    if (master >= 0) close(master);
    if (slave >= 0) close(slave);
    master = slave = -1;
  }
  struct termios SlaveSettings() const {
    struct termios t {};
    tcgetattr(slave, &t);
    return t;
  }
  // What the device sent, waiting up to ms for it.
  std::string ReadMaster(size_t want, int ms = 1000) {
    std::string out;
    int64_t deadline = platform::MonotonicNowMs() + ms;
    while (out.size() < want) {
      int64_t left = deadline - platform::MonotonicNowMs();
      if (left <= 0) break;
      struct pollfd p = {master, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left)) <= 0) break;
      char buf[256];
      ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, static_cast<size_t>(n));
    }
    return out;
  }
  void WriteMaster(const std::string& s) { ASSERT_EQ(write(master, s.data(), s.size()), static_cast<ssize_t>(s.size())); }
};

// A scratch directory under /tmp, removed with all it holds when the test ends, also when an
// assertion ends it early.
struct ScratchDir {
  std::string path;
  ScratchDir() {
    char name[] = "/tmp/vexa_serial_XXXXXX";
    if (mkdtemp(name) != nullptr) path = name;
  }
  ~ScratchDir() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
};

// A forked child, killed and reaped when the test ends however it ends.
struct Child {
  pid_t pid = -1;
  ~Child() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
};

// Writes byte to a lost device until a write finds it again, for at most ms; true when found.
// Writes look for the device at most once per reopen interval, so the first ones may be
// swallowed.
bool WriteUntilFound(SerialDevice& dev, uint8_t byte, int ms) {
  int64_t deadline = platform::MonotonicNowMs() + ms;
  while (platform::MonotonicNowMs() < deadline) {
    dev.Write(byte);
    if (!dev.Lost()) return true;
    usleep(10 * 1000);
  }
  return false;
}

SerialLine Line(unsigned baud, int bits = 8, char parity = 'N', int stop = 1) {
  SerialLine l;
  l.baud = baud;
  l.dataBits = bits;
  l.parity = parity;
  l.stopCode = stop;
  return l;
}

// A device opened under a link in a scratch directory (as under /dev/serial/by-id), which then
// goes away with its link: a USB adapter pulled out.
struct LinkedDevice {
  ScratchDir scratch;
  std::string link = scratch.path + "/ttyVEXA";
  std::unique_ptr<Pty> pty = std::make_unique<Pty>();
  SerialDevice dev;

  testing::AssertionResult Open(const SerialLine& line) {
    if (scratch.path.empty()) return testing::AssertionFailure() << "no scratch directory";
    testing::AssertionResult linked = PlugIn(*pty);
    if (!linked) return linked;
    platform::LineFailure error;
    if (!dev.Open(link, line, error)) return testing::AssertionFailure() << error;
    return testing::AssertionSuccess();
  }
  // The far side hangs up and the link goes.
  void Unplug() {
    pty->CloseAll();
    unlink(link.c_str());
  }
  // Unplugged, and the device has noticed (a read sees the hang-up).
  testing::AssertionResult UnplugAndNotice() {
    Unplug();
    uint8_t buf[4];
    dev.Read(buf, sizeof buf);
    if (!dev.Lost()) return testing::AssertionFailure() << "the device did not notice the loss";
    return testing::AssertionSuccess();
  }
  // A device under the link's path (again).
  testing::AssertionResult PlugIn(const Pty& device) {
    if (symlink(device.path.c_str(), link.c_str()) != 0)
      return testing::AssertionFailure() << "symlink " << link << ": " << std::strerror(errno);
    return testing::AssertionSuccess();
  }
};

std::string ReadAll(SerialDevice& dev, int ms = 1000) {
  std::string out;
  uint8_t buf[64];
  if (!dev.Wait(platform::MonotonicNowMs() + ms)) return out;
  // Let the rest of a burst arrive; the pty delivers a write as a whole.
  while (size_t n = dev.Read(buf, sizeof buf)) out.append(reinterpret_cast<char*>(buf), n);
  return out;
}

TEST(SerialDevice, LineFormatBitsFollowTheLineControlValue) {
  struct Case {
    SerialLine line;
    tcflag_t size;
    bool parity, odd, twoStops;
  };
  const Case cases[] = {
      {Line(9600), CS8, false, false, true},  // the tool's own format: 8 data bits, N, stop code 1
      {Line(9600, 8, 'N', 0), CS8, false, false, false},
      {Line(9600, 7, 'E', 0), CS7, true, false, false},
      {Line(9600, 7, 'O', 1), CS7, true, true, true},
      {Line(9600, 5, 'X', 0), CS5, false, false, false},  // any other parity letter: none
      {Line(9600, 6, 'N', 1), CS6, false, false, true},
  };
  for (const Case& c : cases) {
    struct termios t {};
    t.c_cflag = CRTSCTS | HUPCL | CS8 | PARENB | PARODD | CSTOPB;
    t.c_iflag = IXON | IXOFF | ICRNL | ISTRIP;
    t.c_lflag = ICANON | ECHO | ISIG;
    t.c_oflag = OPOST;
    platform::ApplyLineFormat(t, c.line);
    SCOPED_TRACE(testing::Message() << c.line.dataBits << c.line.parity << c.line.stopCode);
    EXPECT_EQ(t.c_cflag & CSIZE, c.size);
    EXPECT_EQ((t.c_cflag & PARENB) != 0, c.parity);
    EXPECT_EQ((t.c_cflag & PARODD) != 0, c.odd);
    EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.twoStops);
    EXPECT_TRUE(t.c_cflag & CLOCAL);
    EXPECT_TRUE(t.c_cflag & CREAD);
    EXPECT_FALSE(t.c_cflag & (CRTSCTS | HUPCL));
    EXPECT_FALSE(t.c_iflag & (IXON | IXOFF | ICRNL | ISTRIP));
    EXPECT_FALSE(t.c_lflag & (ICANON | ECHO | ISIG));
    EXPECT_FALSE(t.c_oflag & OPOST);
    SerialLine back = platform::LineFromTermios(t);
    EXPECT_EQ(back.dataBits, c.line.dataBits);
    EXPECT_EQ(back.parity, c.parity ? (c.odd ? 'O' : 'E') : 'N');
    EXPECT_EQ(back.stopCode, c.twoStops ? 1 : 0);
  }
}

TEST(SerialDevice, SpeedsOfTheDivisorTable) {
  const std::pair<unsigned, speed_t> rates[] = {{110, B110},   {150, B150},   {300, B300},     {600, B600},
                                                {1200, B1200}, {2400, B2400}, {4800, B4800},   {9600, B9600},
                                                {19200, B19200}, {38400, B38400}};
  for (auto [baud, speed] : rates) {
    EXPECT_EQ(platform::SpeedForBaud(baud), speed) << baud;
    EXPECT_EQ(platform::BaudForSpeed(speed), baud) << baud;
  }
  EXPECT_EQ(platform::SpeedForBaud(57600), B0);
  EXPECT_EQ(platform::SpeedForBaud(0), B0);
}

TEST(SerialDevice, SettingsAsTheSlaveSeesThem) {
  const SerialLine lines[] = {Line(9600), Line(38400, 8, 'N', 0), Line(110, 7, 'E', 0), Line(1200, 8, 'O', 1)};
  for (const SerialLine& line : lines) {
    Pty pty;
    ASSERT_FALSE(pty.path.empty());
    SerialDevice dev;
    platform::LineFailure error;
    ASSERT_TRUE(dev.Open(pty.path, line, error)) << error;
    struct termios t = pty.SlaveSettings();
    SCOPED_TRACE(line.baud);
    EXPECT_EQ(cfgetospeed(&t), platform::SpeedForBaud(line.baud));
    EXPECT_EQ(cfgetispeed(&t), platform::SpeedForBaud(line.baud));
    EXPECT_EQ((t.c_cflag & CSTOPB) != 0, line.stopCode == 1);
    EXPECT_FALSE(t.c_lflag & (ICANON | ECHO | ISIG));
    EXPECT_TRUE(t.c_cflag & CLOCAL);
    // The pty driver forces 8 bits without parity; the read-back shows what it really took.
    SerialLine real = platform::LineFromTermios(t);
    EXPECT_EQ(dev.Applied().baud, line.baud);
    EXPECT_EQ(dev.Applied().dataBits, real.dataBits);
    EXPECT_EQ(dev.Applied().parity, real.parity);
    EXPECT_EQ(dev.Applied().stopCode, real.stopCode);
  }
}

TEST(SerialDevice, RateOutsideTheTableKeepsThePreviousRate) {
  Pty pty;
  SerialDevice dev;
  platform::LineFailure error;
  ASSERT_TRUE(dev.Open(pty.path, Line(4800), error)) << error;
  dev.Configure(Line(57600, 8, 'N', 0));
  struct termios t = pty.SlaveSettings();
  EXPECT_EQ(cfgetospeed(&t), B4800);
  EXPECT_FALSE(t.c_cflag & CSTOPB);  // the format is still taken
  EXPECT_EQ(dev.Applied().baud, 4800u);
  dev.Configure(Line(19200));
  t = pty.SlaveSettings();
  EXPECT_EQ(cfgetospeed(&t), B19200);
}

TEST(SerialDevice, ConfigureOnAClosedDeviceIsKeptForOpen) {
  Pty pty;
  SerialDevice dev;
  dev.Configure(Line(2400));
  EXPECT_FALSE(dev.IsOpen());
  platform::LineFailure error;
  ASSERT_TRUE(dev.Open(pty.path, dev.Line(), error)) << error;
  struct termios t = pty.SlaveSettings();
  EXPECT_EQ(cfgetospeed(&t), B2400);
}

TEST(SerialDevice, ReadNeverBlocksAndYieldsNothingWhenEmpty) {
  Pty pty;
  SerialDevice dev;
  platform::LineFailure error;
  ASSERT_TRUE(dev.Open(pty.path, Line(9600), error)) << error;
  uint8_t buf[16];
  int64_t start = platform::MonotonicNowMs();
  EXPECT_EQ(dev.Read(buf, sizeof buf), 0u);  // no 1Ah filler: that is the stream's business
  EXPECT_LT(platform::MonotonicNowMs() - start, testing_support::kLateMs);  // a blocking read would wait for ever
  pty.WriteMaster(std::string("ok\x1a\0\x1b", 5));
  EXPECT_EQ(ReadAll(dev), std::string("ok\x1a\0\x1b", 5));  // every byte as sent, none translated
  EXPECT_FALSE(dev.Lost());
}

TEST(SerialDevice, StaleInputIsFlushedAtOpen) {
  Pty pty;
  pty.WriteMaster("stale");
  SerialDevice dev;
  platform::LineFailure error;
  ASSERT_TRUE(dev.Open(pty.path, Line(9600), error)) << error;
  EXPECT_FALSE(dev.Wait(platform::MonotonicNowMs() + 20));
  uint8_t buf[16];
  EXPECT_EQ(dev.Read(buf, sizeof buf), 0u);
}

TEST(SerialDevice, WriteSendsEveryByteUntranslated) {
  Pty pty;
  SerialDevice dev;
  platform::LineFailure error;
  ASSERT_TRUE(dev.Open(pty.path, Line(9600), error)) << error;
  for (uint8_t b : std::initializer_list<uint8_t>{'#', 'P', '\r', '\n', 0x00, 0xFF}) dev.Write(b);
  EXPECT_EQ(pty.ReadMaster(6), std::string("#P\r\n\0\xff", 6));
}

TEST(SerialDevice, WaitEndsAtTheDeadlineOrOnTheWakePipe) {
  Pty pty;
  SerialDevice dev;
  platform::LineFailure error;
  ASSERT_TRUE(dev.Open(pty.path, Line(9600), error)) << error;
  int64_t start = platform::MonotonicNowMs();
  EXPECT_FALSE(dev.Wait(start + 30));
  int64_t took = platform::MonotonicNowMs() - start;
  EXPECT_GE(took, 30);
  EXPECT_LT(took, 30 + testing_support::kLateMs);

  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  ASSERT_EQ(write(pipeFds[1], "x", 1), 1);
  start = platform::MonotonicNowMs();
  EXPECT_FALSE(dev.Wait(start + testing_support::kFarDeadlineMs, pipeFds[0]));
  EXPECT_LT(platform::MonotonicNowMs() - start, testing_support::kFarDeadlineMs) << "woken by the pipe";
  close(pipeFds[0]);
  close(pipeFds[1]);
}

TEST(SerialDevice, SecondOpenOfTheSameDeviceIsRefused) {
  Pty pty;
  SerialDevice first, second;
  platform::LineFailure error;
  ASSERT_TRUE(first.Open(pty.path, Line(9600), error)) << error;
  EXPECT_FALSE(second.Open(pty.path, Line(9600), error));
  EXPECT_EQ(error.code, platform::LineError::kInUse);
  EXPECT_FALSE(second.IsOpen());
  first.Close();
  EXPECT_TRUE(second.Open(pty.path, Line(9600), error)) << error;
}

TEST(SerialDevice, OpenFailuresNameTheReason) {
  ScratchDir scratch;
  ASSERT_FALSE(scratch.path.empty());
  const std::string& dir = scratch.path;
  std::string file = dir + "/plain";
  FILE* f = fopen(file.c_str(), "w");
  ASSERT_NE(f, nullptr);
  fclose(f);
  struct Case {
    std::string path;
    platform::LineError reason;
  };
  const Case cases[] = {
      {dir + "/missing", platform::LineError::kNotFound},
      {file, platform::LineError::kNotSerial},
      {dir, platform::LineError::kNotSerial},  // a directory
  };
  for (const Case& c : cases) {
    SerialDevice dev;
    platform::LineFailure error;
    EXPECT_FALSE(dev.Open(c.path, Line(9600), error)) << c.path;
    EXPECT_EQ(error.code, c.reason) << c.path << ": " << error;
    EXPECT_FALSE(dev.IsOpen());
  }
  if (geteuid() != 0) {  // root opens anything
    Pty pty;
    chmod(pty.path.c_str(), 0);
    SerialDevice dev;
    platform::LineFailure error;
    EXPECT_FALSE(dev.Open(pty.path, Line(9600), error));
    EXPECT_EQ(error.code, platform::LineError::kNoPermission) << error;
  }
}

TEST(SerialDevice, CloseRestoresTheSettingsFoundAtOpen) {
  Pty pty;
  struct termios before = pty.SlaveSettings();
  cfsetospeed(&before, B300);
  cfsetispeed(&before, B300);
  before.c_lflag |= ECHO | ICANON;
  ASSERT_EQ(tcsetattr(pty.slave, TCSANOW, &before), 0);
  SerialDevice dev;
  platform::LineFailure error;
  ASSERT_TRUE(dev.Open(pty.path, Line(38400), error)) << error;
  dev.Close();
  struct termios after = pty.SlaveSettings();
  EXPECT_EQ(cfgetospeed(&after), B300);
  EXPECT_TRUE(after.c_lflag & ECHO);
  EXPECT_TRUE(after.c_lflag & ICANON);
  EXPECT_FALSE(dev.IsOpen());
}

// A USB adapter pulled out: the far side hangs up. The device is reported lost once, acts as a
// silent line, and comes back when the path leads to a device again.
TEST(SerialDevice, LostDeviceIsReportedOnceAndReopenedUnderItsPath) {
  LinkedDevice linked;
  ASSERT_TRUE(linked.Open(Line(9600)));
  SerialDevice& dev = linked.dev;
  linked.Unplug();

  int64_t start = platform::MonotonicNowMs();
  EXPECT_FALSE(dev.Wait(start + 40));
  uint8_t buf[8];
  EXPECT_EQ(dev.Read(buf, sizeof buf), 0u);
  EXPECT_TRUE(dev.Lost());
  EXPECT_TRUE(dev.IsOpen());  // still open for the tool: a silent line
  EXPECT_TRUE(dev.TakeLostReport());
  EXPECT_FALSE(dev.TakeLostReport());
  dev.Write('x');  // swallowed, no error
  // Waiting on a lost device sleeps to its deadline instead of spinning.
  start = platform::MonotonicNowMs();
  EXPECT_FALSE(dev.Wait(start + 30));
  EXPECT_GE(platform::MonotonicNowMs() - start, 30);
  platform::WaitSet set;
  EXPECT_EQ(dev.AddTo(set), platform::WaitSet::kNone) << "nothing to wait on";

  // Still gone: Configure looks and finds nothing; no second report.
  dev.Configure(Line(1200));
  EXPECT_TRUE(dev.Lost());
  EXPECT_FALSE(dev.TakeLostReport());

  // Back under the same path: the next Configure reopens it with the current settings.
  auto again = std::make_unique<Pty>();
  ASSERT_TRUE(linked.PlugIn(*again));
  dev.Configure(Line(19200));
  EXPECT_FALSE(dev.Lost());
  struct termios t = again->SlaveSettings();
  EXPECT_EQ(cfgetospeed(&t), B19200);
  dev.Write('A');
  EXPECT_EQ(again->ReadMaster(1), "A");
  again->WriteMaster("B");
  EXPECT_EQ(ReadAll(dev), "B");

  dev.Close();
}

TEST(SerialDevice, LostDeviceComesBackOnAWrite) {
  LinkedDevice linked;
  ASSERT_TRUE(linked.Open(Line(4800)));
  SerialDevice& dev = linked.dev;
  ASSERT_TRUE(linked.UnplugAndNotice());
  int64_t looked = platform::MonotonicNowMs();
  dev.Write('a');  // looks, finds nothing
  auto again = std::make_unique<Pty>();
  ASSERT_TRUE(linked.PlugIn(*again));
  dev.Write('b');
  // Too soon after the last look: swallowed (known only when the machine was quick enough).
  if (platform::MonotonicNowMs() - looked < SerialDevice::kWriteReopenMs) {
    EXPECT_TRUE(dev.Lost());
  }
  // A later transaction's first byte finds the device again, once the interval has passed.
  ASSERT_TRUE(WriteUntilFound(dev, 'c', 10 * SerialDevice::kWriteReopenMs));
  EXPECT_GE(platform::MonotonicNowMs() - looked, SerialDevice::kWriteReopenMs);
  EXPECT_EQ(again->ReadMaster(1), "c");  // the byte of the write that found it, none before
  EXPECT_EQ(again->ReadMaster(1, 50), "");
  struct termios t = again->SlaveSettings();
  EXPECT_EQ(cfgetospeed(&t), B4800);  // with the settings in force
  dev.Close();
}

// A freed pseudo-terminal number is soon somebody's terminal window: a lost device found again
// under its path is not taken when it is the controlling terminal of a session.
// The tool's own terminal is never a line, from the first open on: the controlling terminal
// (by its name and as /dev/tty) and the ttys of standard input and output. Tried in a child
// that has a session and a controlling terminal of its own.
TEST(SerialDevice, OwnTerminalIsRefused) {
  Pty own, input, output, other;
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  pid_t child = fork();
  if (child == 0) {
    setsid();
    ioctl(own.slave, TIOCSCTTY, 0);
    dup2(input.slave, 0);
    dup2(output.slave, 1);
    std::string text;
    for (const std::string& path : {own.path, std::string("/dev/tty"), input.path, output.path, other.path}) {
      SerialDevice dev;
      platform::LineFailure error;
      text += (dev.Open(path, Line(9600), error) ? std::string("open") : Describe(error)) + "\n";
    }
    if (write(report[1], text.data(), text.size()) != static_cast<ssize_t>(text.size())) _exit(1);
    _exit(0);
  }
  close(report[1]);
  std::string text;
  char buf[256];
  for (ssize_t n; (n = read(report[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  close(report[0]);
  int status = 0;
  waitpid(child, &status, 0);
  const std::string refused = "own-terminal\n";
  EXPECT_EQ(text, refused + refused + refused + refused + "open\n")
      << "controlling terminal, /dev/tty, standard input, standard output, another pty";
}

TEST(SerialDevice, LostDeviceIsNotFoundInSomebodysTerminal) {
  LinkedDevice linked;
  ASSERT_TRUE(linked.Open(Line(9600)));
  SerialDevice& dev = linked.dev;
  ASSERT_TRUE(linked.UnplugAndNotice());

  // A shell's terminal: a child makes the new pty its controlling terminal.
  Pty terminal;
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  Child child;
  child.pid = fork();
  if (child.pid == 0) {
    setsid();
    ioctl(terminal.slave, TIOCSCTTY, 0);
    char c = 1;
    if (write(ready[1], &c, 1) != 1) _exit(1);
    pause();
    _exit(0);
  }
  char c;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  ASSERT_TRUE(linked.PlugIn(terminal));
  dev.Configure(Line(9600));
  EXPECT_TRUE(dev.Lost());
  // Writes for longer than the reopen interval: at least one of them looks under the path.
  EXPECT_FALSE(WriteUntilFound(dev, 'x', 2 * SerialDevice::kWriteReopenMs + 100));
  EXPECT_EQ(terminal.ReadMaster(1, 50), "");
  close(ready[0]);
  close(ready[1]);
}

TEST(SerialDevice, LostDeviceIsNoticedByReadAlone) {
  Pty pty;
  SerialDevice dev;
  platform::LineFailure error;
  ASSERT_TRUE(dev.Open(pty.path, Line(9600), error)) << error;
  pty.CloseAll();
  uint8_t buf[8];
  EXPECT_EQ(dev.Read(buf, sizeof buf), 0u);
  EXPECT_TRUE(dev.Lost());
  EXPECT_TRUE(dev.TakeLostReport());
}

TEST(SerialDevice, OpenAfterLossReopens) {
  Pty pty;
  SerialDevice dev;
  platform::LineFailure error;
  ASSERT_TRUE(dev.Open(pty.path, Line(9600), error)) << error;
  Pty other;
  pty.CloseAll();
  uint8_t buf[4];
  dev.Read(buf, sizeof buf);
  EXPECT_TRUE(dev.Lost());
  ASSERT_TRUE(dev.Open(other.path, Line(4800), error)) << error;
  EXPECT_FALSE(dev.Lost());
  EXPECT_FALSE(dev.TakeLostReport());
}

}  // namespace
