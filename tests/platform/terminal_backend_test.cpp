// The real backend in a pseudo-terminal: the slave is the user's terminal, the test reads what
// is drawn on the master and types there. These tests take real (short) time.
#include "platform/posix/terminal_backend.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/cp437.h"
#include "platform/screen.h"
#include "platform/term_clock.h"
#include "sim/inprocess_line.h"
#include "sim/line.h"

namespace {

using platform::TerminalBackend;
using platform::Terminated;

class TerminalPty : public testing::Test {
 protected:
  void SetUp() override {
    setenv("TERM", "xterm-256color", 1);
    struct winsize ws {};
    ws.ws_col = 100;
    ws.ws_row = 30;
    char name[128];
    ASSERT_EQ(openpty(&master_, &slave_, name, nullptr, &ws), 0);
    path_ = name;
    stop_ = false;
    reader_ = std::thread([this] { ReadMaster(); });
    console::Reset();
    for (int i = 0; i < platform::kScreenBytes; i += 2) {
      platform::Cells()[i] = ' ';
      platform::Cells()[i + 1] = 0x07;
    }
  }
  void TearDown() override {
    StopReader();
    if (master_ >= 0) close(master_);
    close(slave_);
  }
  void ReadMaster() {
    while (!stop_) {
      struct pollfd p = {master_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      char buf[4096];
      ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        continue;
      }
      std::lock_guard<std::mutex> lock(mutex_);
      output_.append(buf, static_cast<size_t>(n));
    }
  }
  void StopReader() {
    stop_ = true;
    if (reader_.joinable()) reader_.join();
  }
  std::string Output() {
    std::lock_guard<std::mutex> lock(mutex_);
    return output_;
  }
  void ClearOutput() {
    std::lock_guard<std::mutex> lock(mutex_);
    output_.clear();
  }
  // Waits (real time, bounded) until the terminal has been sent text.
  bool WaitForOutput(const std::string& text, int ms = 2000) {
    int64_t deadline = platform::MonotonicNowMs() + ms;
    while (platform::MonotonicNowMs() < deadline) {
      if (Output().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  // Waits until everything the backend has written so far has reached the reader: a marker
  // written to the terminal after it comes out behind it, and is taken out again. For checks
  // that something was not sent.
  void Settle() {
    std::string marker = "<settled " + std::to_string(++settles_) + ">";
    ASSERT_EQ(write(slave_, marker.data(), marker.size()), static_cast<ssize_t>(marker.size()));
    ASSERT_TRUE(WaitForOutput(marker, 10000)) << "the terminal's output did not come through";
    std::lock_guard<std::mutex> lock(mutex_);
    output_.erase(output_.find(marker), marker.size());
  }
  // Waits until the backend has read everything typed (the terminal's input queue is empty).
  bool WaitForInputTaken(int ms = 10000) {
    int64_t deadline = platform::MonotonicNowMs() + ms;
    while (platform::MonotonicNowMs() < deadline) {
      int queued = 0;
      if (ioctl(slave_, FIONREAD, &queued) == 0 && queued == 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  void Type(const std::string& bytes) { ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }
  void Resize(int cols, int rows) {
    struct winsize ws {};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    ioctl(master_, TIOCSWINSZ, &ws);
    kill(getpid(), SIGWINCH);  // the pty is not our controlling terminal: tell ourselves
  }
  struct termios SlaveModes() {
    struct termios t {};
    tcgetattr(slave_, &t);
    return t;
  }

  int master_ = -1, slave_ = -1;
  std::string path_;
  std::thread reader_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::string output_;
  int settles_ = 0;
};

TEST_F(TerminalPty, StartTakesTheTerminalAndStopGivesItBackExactly) {
  struct termios before = SlaveModes();
  ASSERT_TRUE(before.c_lflag & ICANON);
  {
    TerminalBackend be("", "", path_);
    be.Start();
    struct termios during = SlaveModes();
    EXPECT_FALSE(during.c_lflag & (ICANON | ECHO | ISIG));
    EXPECT_FALSE(during.c_iflag & (ICRNL | ISTRIP | IXON));
    be.Present();
    EXPECT_TRUE(WaitForOutput("\033[?1036h"));  // meta sends escape
    EXPECT_TRUE(WaitForOutput("\033[?1049h"));  // alternate screen
    be.Stop();
    be.Stop();  // harmless twice
  }
  EXPECT_TRUE(WaitForOutput("\033[?1036l"));
  EXPECT_TRUE(WaitForOutput("\033[?1049l"));
  struct termios after = SlaveModes();
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  EXPECT_EQ(after.c_cflag, before.c_cflag);
}

TEST_F(TerminalPty, StartFailsClearlyWithoutATerminal) {
  TerminalBackend notATty("", "", "/dev/null");
  EXPECT_THROW(notATty.Start(), std::runtime_error);
  TerminalBackend missing("", "", "/nonexistent/tty");
  EXPECT_THROW(missing.Start(), std::runtime_error);
  // An unknown type, and types without cursor addressing: refused, the terminal left alone.
  const std::pair<const char*, const char*> types[] = {
      {"no-such-terminal-type", "unknown terminal type 'no-such-terminal-type'"},
      {"dumb", "'dumb' cannot place the cursor"},
  };
  for (const auto& [type, message] : types) {
    setenv("TERM", type, 1);
    TerminalBackend refused("", "", path_);
    std::string what;
    try {
      refused.Start();
    } catch (const std::runtime_error& e) {
      what = e.what();
    }
    EXPECT_NE(what.find(message), std::string::npos) << type << ": " << what;
    EXPECT_FALSE(refused.Started()) << type;
    struct termios t = SlaveModes();
    EXPECT_TRUE(t.c_lflag & ICANON) << type;  // left as it was
    EXPECT_TRUE(t.c_lflag & ECHO) << type;
  }
  Settle();
  EXPECT_EQ(Output().find("\033[?1036h"), std::string::npos);  // no mode was switched on
}

TEST_F(TerminalPty, PresentDrawsUnicodeAndOnlyWhatChanged) {
  TerminalBackend be("", "", path_);
  be.Start();
  console::SetTextAttr(0x1F);
  console::GotoXY(3, 2);
  console::Write("\xc9\xcd\xbb \x99" "ffnen \x01");  // frame corner, line, Ö, smiley
  be.Present();
  EXPECT_TRUE(WaitForOutput("╔═╗ Öffnen ☺"));
  // Box characters are never the terminal's line-drawing set.
  EXPECT_EQ(Output().find("\033(0"), std::string::npos);
  EXPECT_EQ(Output().find('\x0e'), std::string::npos);

  Settle();
  size_t size = Output().size();
  be.Present();  // nothing changed: nothing is sent
  be.WaitKey(10);
  Settle();
  EXPECT_EQ(Output().size(), size);

  ClearOutput();
  console::GotoXY(3, 2);
  console::Write("Z");
  be.Present();
  EXPECT_TRUE(WaitForOutput("Z"));
  Settle();
  EXPECT_EQ(Output().find("ffnen"), std::string::npos);  // the rest of the row was not sent again
  be.Stop();
}

TEST_F(TerminalPty, CursorShapeShowsAndHidesTheCursor) {
  TerminalBackend be("", "", path_);
  be.Start();
  be.SetCursorShape(0x20, 0);
  EXPECT_EQ(be.CursorShape(), 0x2000);
  be.Present();
  EXPECT_TRUE(WaitForOutput("\033[?25l"));
  ClearOutput();
  be.SetCursorShape(6, 7);
  console::GotoXY(10, 5);
  be.Present();
  EXPECT_TRUE(WaitForOutput("\033[?25h"));
  EXPECT_TRUE(WaitForOutput("\033[5;10H"));
  be.Stop();
}

// The terminal's cursor goes where the program looks for a key. Output between two key waits
// (a transaction writing into other windows) draws its cells and puts the cursor back; when it
// changes no cell, nothing at all is sent.
TEST_F(TerminalPty, CursorMovesOnlyAtKeyWaits) {
  TerminalBackend be("", "", path_);
  be.Start();
  be.SetCursorShape(6, 7);
  console::GotoXY(10, 5);
  EXPECT_FALSE(be.WaitKey(5));
  EXPECT_TRUE(WaitForOutput("\033[5;10H"));
  Settle();

  const std::pair<const char*, std::function<void()>> waits[] = {
      {"Pause", [&] { be.Pause(5); }},
      {"SerialWait", [&] { be.SerialWait(0, be.MonotonicMs() + 5); }},
  };
  for (const auto& [name, wait] : waits) {
    // Only the console cursor moves: nothing to send.
    ClearOutput();
    console::GotoXY(40, 20);
    wait();
    Settle();
    EXPECT_EQ(Output(), "") << name;
    // A changed cell is drawn, and the cursor goes back to the key wait's place.
    console::Write(name);
    wait();
    EXPECT_TRUE(WaitForOutput(name)) << name;
    Settle();
    std::string out = Output();
    ASSERT_GE(out.size(), 7u) << name;
    EXPECT_EQ(out.substr(out.size() - 7), "\033[5;10H") << name;
  }
  // The next look for a key takes the cursor to the console's place.
  ClearOutput();
  console::GotoXY(40, 20);
  EXPECT_FALSE(be.KeyAvailable());
  EXPECT_TRUE(WaitForOutput("\033[20;40H"));
  be.Stop();
}

TEST_F(TerminalPty, KeysAreDecodedFromTheTerminal) {
  TerminalBackend be("", "", path_);
  be.Start();
  EXPECT_FALSE(be.KeyAvailable());
  EXPECT_FALSE(be.WaitKey(20));
  Type("\033[Aa\033OP\xc3\xa4\x7f");
  const uint8_t expected[] = {0, 0x48, 'a', 0, 0x3B, 0x84, 0x08};
  for (uint8_t code : expected) EXPECT_EQ(be.ReadKey(), code);
  EXPECT_FALSE(be.KeyAvailable());
  // A lone Esc comes as Esc once nothing follows.
  Type("\033");
  int64_t start = platform::MonotonicNowMs();
  EXPECT_EQ(be.ReadKey(), 0x1B);
  EXPECT_LT(platform::MonotonicNowMs() - start, 500);
  // A key typed during a pause stays queued.
  Type("x");
  be.Pause(30);
  EXPECT_TRUE(be.KeyAvailable());
  EXPECT_EQ(be.ReadKey(), 'x');
  be.Stop();
}

TEST_F(TerminalPty, TerminatingSignalsEndEveryWait) {
  const int signals[] = {SIGINT, SIGTERM, SIGHUP};
  const std::pair<const char*, std::function<void(TerminalBackend&)>> waits[] = {
      {"Pause", [](TerminalBackend& b) { b.Pause(5000); }},
      {"ReadKey", [](TerminalBackend& b) { b.ReadKey(); }},
      {"WaitKey", [](TerminalBackend& b) { b.WaitKey(5000); }},
      {"KeyAvailable", [](TerminalBackend& b) { b.KeyAvailable(); }},
      {"SerialWait", [](TerminalBackend& b) { b.SerialWait(0, b.MonotonicMs() + 5000); }},
  };
  for (int sig : signals) {
    for (const auto& [name, wait] : waits) {
      TerminalBackend be("", "", path_);
      be.Start();
      kill(getpid(), sig);
      int64_t start = platform::MonotonicNowMs();
      int got = 0;
      try {
        wait(be);
      } catch (const Terminated& t) {
        got = t.signal;
      }
      EXPECT_EQ(got, sig) << name;
      EXPECT_LT(platform::MonotonicNowMs() - start, 1000) << name;
      be.Stop();
      EXPECT_TRUE(SlaveModes().c_lflag & ICANON) << name;
    }
  }
  // After Stop the handlers are the previous ones again.
  struct sigaction sa {};
  sigaction(SIGTERM, nullptr, &sa);
  EXPECT_EQ(sa.sa_handler, SIG_DFL);
}

TEST_F(TerminalPty, TooSmallTerminalShowsANoticeAndWaitsForTheResize) {
  TerminalBackend be("", "", path_);
  be.Start();
  console::Write("visible");
  Resize(78, 24);
  std::thread helper([this] {
    if (WaitForOutput("Terminal zu klein: 78 x 24")) {
      Type("\r");  // a key at the notice does nothing
      EXPECT_TRUE(WaitForInputTaken()) << "the backend did not read the key at the notice";
      ClearOutput();
      Resize(80, 25);
    }
  });
  int64_t start = platform::MonotonicNowMs();
  be.Pause(1);  // stays in this wait until the terminal is large enough
  helper.join();
  EXPECT_TRUE(WaitForOutput("visible"));  // drawn anew
  EXPECT_LT(platform::MonotonicNowMs() - start, 3000);
  EXPECT_TRUE(Output().find("Strg+C") == std::string::npos);
  EXPECT_FALSE(be.WaitKey(20));  // the Enter typed at the notice was dropped
  be.Stop();
}

// A terminal smaller than 80 x 25 is asked to grow (xterm's "resize to rows; columns"). One
// that grows gets its old size back at the end and never shows the notice; one that does not
// (tmux) shows the notice after a short wait.
TEST_F(TerminalPty, SmallTerminalIsAskedToGrow) {
  struct Case {
    int cols, rows;
    const char* request;  // the request, and the size a growing terminal takes
    int grownCols, grownRows;
    const char* restore;
  };
  const Case cases[] = {
      {80, 24, "\033[8;25;80t", 80, 25, "\033[8;24;80t"},
      {100, 20, "\033[8;25;100t", 100, 25, "\033[8;20;100t"},
      {70, 40, "\033[8;40;80t", 80, 40, "\033[8;40;70t"},
  };
  for (const Case& c : cases) {
    for (bool grows : {true, false}) {
      SCOPED_TRACE(testing::Message() << c.cols << " x " << c.rows << (grows ? " grows" : " stays"));
      struct winsize ws {};
      ws.ws_col = static_cast<unsigned short>(c.cols);
      ws.ws_row = static_cast<unsigned short>(c.rows);
      ioctl(master_, TIOCSWINSZ, &ws);
      ClearOutput();
      std::thread terminal([&] {
        if (grows && WaitForOutput(c.request)) Resize(c.grownCols, c.grownRows);
      });
      TerminalBackend be("", "", path_);
      be.Start();
      terminal.join();
      EXPECT_TRUE(WaitForOutput(c.request));
      console::GotoXY(1, 1);
      console::Write("drawn");
      be.Present();
      if (grows) {
        EXPECT_TRUE(WaitForOutput("drawn"));
      } else {
        EXPECT_TRUE(WaitForOutput("Terminal zu klein"));
      }
      be.Stop();
      Settle();
      EXPECT_EQ(Output().find("Terminal zu klein") != std::string::npos, !grows);
      EXPECT_EQ(Output().find(c.restore) != std::string::npos, grows);
    }
  }
  // Large enough: nothing is asked.
  Resize(80, 25);
  ClearOutput();
  TerminalBackend be("", "", path_);
  be.Start();
  be.Present();
  be.Stop();
  EXPECT_TRUE(WaitForOutput("\033[?1049l"));
  EXPECT_EQ(Output().find("\033[8;"), std::string::npos);
}

// The user made the window larger again by hand: the end leaves it as it is.
TEST_F(TerminalPty, ResizedByHandKeepsItsSizeAtTheEnd) {
  struct winsize ws {};
  ws.ws_col = 80;
  ws.ws_row = 24;
  ioctl(master_, TIOCSWINSZ, &ws);
  std::thread terminal([&] {
    if (WaitForOutput("\033[8;25;80t")) Resize(80, 25);
  });
  TerminalBackend be("", "", path_);
  be.Start();
  terminal.join();
  Resize(120, 40);
  EXPECT_FALSE(be.WaitKey(20));  // the program notices the new size
  ClearOutput();
  be.Stop();
  EXPECT_TRUE(WaitForOutput("\033[?1049l"));
  EXPECT_EQ(Output().find("\033[8;"), std::string::npos);
}

TEST_F(TerminalPty, CtrlCAtTheTooSmallNoticeEndsTheProgram) {
  TerminalBackend be("", "", path_);
  be.Start();
  Resize(60, 20);
  std::thread helper([this] {
    if (WaitForOutput("Strg+C beendet")) Type("\x03");
  });
  int got = 0;
  try {
    be.ReadKey();
  } catch (const Terminated& t) {
    got = t.signal;
  }
  helper.join();
  EXPECT_EQ(got, SIGINT);
  be.Stop();
}

TEST_F(TerminalPty, TerminalHangUpEndsTheWait) {
  TerminalBackend be("", "", path_);
  be.Start();
  be.Present();
  StopReader();
  close(master_);  // the terminal window is closed
  master_ = -1;
  int got = 0;
  int64_t start = platform::MonotonicNowMs();
  try {
    be.ReadKey();
  } catch (const Terminated& t) {
    got = t.signal;
  }
  EXPECT_EQ(got, SIGHUP);
  EXPECT_LT(platform::MonotonicNowMs() - start, 1000);
  be.Stop();  // must not hang or crash on a dead terminal
}

TEST_F(TerminalPty, SerialPortsThroughTheBackend) {
  int devMaster, devSlave;
  char pts[128];
  ASSERT_EQ(openpty(&devMaster, &devSlave, pts, nullptr, nullptr), 0);
  // Through a link that goes with the device, so that no later look for the lost device can
  // find another test's pseudo-terminal under the freed number.
  char dir[] = "/tmp/vexa_backend_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string name = std::string(dir) + "/ttyCOM1";
  ASSERT_EQ(symlink(pts, name.c_str()), 0);
  TerminalBackend be(name, "/nonexistent/ttyS1", path_);
  be.Start();
  platform::SerialLine line;
  line.baud = 9600;
  platform::LineFailure error;
  ASSERT_TRUE(be.SerialOpen(0, line, error)) << error;
  EXPECT_TRUE(be.SerialIsOpen(0));
  EXPECT_FALSE(be.SerialOpen(1, line, error));
  EXPECT_EQ(error.code, platform::LineError::kNotFound) << error;
  EXPECT_EQ(error.device, "/nonexistent/ttyS1");
  EXPECT_FALSE(be.SerialIsOpen(1));

  be.SerialWrite(0, '#');
  char c = 0;
  ASSERT_EQ(read(devMaster, &c, 1), 1);
  EXPECT_EQ(c, '#');
  ASSERT_EQ(write(devMaster, "1", 1), 1);
  EXPECT_TRUE(be.SerialWait(0, be.MonotonicMs() + 1000));
  uint8_t buf[8];
  EXPECT_EQ(be.SerialRead(0, buf, sizeof buf), 1u);
  EXPECT_EQ(buf[0], '1');

  // The device goes away: one notice, a silent line that sleeps to its deadlines.
  close(devMaster);
  unlink(name.c_str());
  int64_t start = be.MonotonicMs();
  EXPECT_FALSE(be.SerialWait(0, start + 50));
  EXPECT_FALSE(be.SerialWait(0, be.MonotonicMs() + 20));
  EXPECT_GE(be.MonotonicMs() - start, 70);
  be.SerialWrite(0, 'x');
  EXPECT_EQ(be.SerialRead(0, buf, sizeof buf), 0u);
  EXPECT_TRUE(be.SerialLost(0));
  EXPECT_TRUE(be.SerialIsOpen(0));
  ASSERT_EQ(be.LostDevices().size(), 1u);
  EXPECT_EQ(be.LostDevices()[0].port, 0);
  EXPECT_EQ(be.LostDevices()[0].device, name);
  be.Stop();
  be.SerialClose(0);
  EXPECT_FALSE(be.SerialIsOpen(0));
  close(devSlave);
  rmdir(dir);
}

// A device handed to the backend in place of the one the port's name asks for: the simulated
// line inside the process, waited on through its descriptor as a tty is.
TEST_F(TerminalPty, DeviceInsideTheProcessBehindAPort) {
  sim::Line drives;
  drives.AddDrive(1, 9600);
  TerminalBackend be("/nonexistent/ttyS0", "", path_);
  be.UseDevice(0, std::make_unique<sim::InProcessLine>(drives));
  be.Start();
  platform::SerialLine line;
  line.baud = 9600;
  platform::LineFailure error;
  ASSERT_TRUE(be.SerialOpen(0, line, error)) << error;
  EXPECT_EQ(be.SerialDevice(0), "/nonexistent/ttyS0");
  EXPECT_EQ(be.SerialApplied(0).baud, 9600u);
  for (char c : std::string("#1\r")) be.SerialWrite(0, static_cast<uint8_t>(c));
  std::string got;
  int64_t deadline = be.MonotonicMs() + 5000;
  while (got.size() < 9 && be.SerialWait(0, deadline)) {
    uint8_t buf[16];
    got.append(reinterpret_cast<char*>(buf), be.SerialRead(0, buf, sizeof buf));
  }
  EXPECT_EQ(got, "#1\r\nok0\n\r");
  // Nothing more comes: the wait sleeps to its deadline.
  int64_t start = be.MonotonicMs();
  EXPECT_FALSE(be.SerialWait(0, start + 50));
  EXPECT_GE(be.MonotonicMs() - start, 50);
  EXPECT_FALSE(be.SerialLost(0));
  be.Stop();
  be.SerialClose(0);
  EXPECT_FALSE(be.SerialIsOpen(0));
  EXPECT_TRUE(be.LostDevices().empty());
}

// Runs fn in a child process on the pty; returns the wait status.
int InChild(const std::string& path, const std::function<void(TerminalBackend&)>& fn) {
  pid_t pid = fork();
  if (pid == 0) {
    struct rlimit none = {0, 0};
    setrlimit(RLIMIT_CORE, &none);
    TerminalBackend be("", "", path);
    be.Start();
    be.Present();
    fn(be);
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

// A crash or a second terminating signal restores the terminal from the handler, then the
// process dies of the signal as usual.
TEST_F(TerminalPty, CrashAndSecondSignalRestoreTheTerminalBeforeDying) {
  const std::pair<int, std::function<void(TerminalBackend&)>> cases[] = {
      {SIGSEGV, [](TerminalBackend&) { raise(SIGSEGV); }},
      {SIGABRT, [](TerminalBackend&) { std::abort(); }},
      {SIGTERM, [](TerminalBackend&) {
         raise(SIGTERM);  // noted; the program is stuck and never waits
         raise(SIGTERM);
       }},
  };
  for (const auto& [sig, fn] : cases) {
    ClearOutput();
    int status = InChild(path_, fn);
    ASSERT_TRUE(WIFSIGNALED(status)) << sig;
    EXPECT_EQ(WTERMSIG(status), sig);
    EXPECT_TRUE(WaitForOutput("\033[?1049l")) << sig;
    EXPECT_TRUE(WaitForOutput("\033[?1036l")) << sig;
    EXPECT_TRUE(SlaveModes().c_lflag & ICANON) << sig;
    EXPECT_TRUE(SlaveModes().c_lflag & ECHO) << sig;
  }
}

// A 20 KB paste and Esc after it, as in the terminal screen: the Esc is found behind the paste
// in bounded time, and the keys that did not fit were dropped with the bell.
TEST_F(TerminalPty, EscAfterAPasteIsFoundAndTheOverflowRingsTheBell) {
  TerminalBackend be("", "", path_);
  be.Start();
  ClearOutput();
  std::thread typist([&] { Type(std::string(20000, 'x') + "\x1b"); });  // blocks while the queue is full
  const int64_t deadline = platform::MonotonicNowMs() + 10000;
  bool found = false;
  while (!found && platform::MonotonicNowMs() < deadline) {
    found = be.DropKeysThroughEscape();
    if (!found) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  typist.join();
  EXPECT_TRUE(found) << "Esc behind the paste";
  EXPECT_FALSE(be.KeyAvailable()) << "the keys before the Esc are gone";
  EXPECT_TRUE(WaitForOutput("\a")) << "the bell for the dropped keys";
  be.Stop();
}

// An Esc that has waited in the terminal's queue is the Esc key at the first look, not only at
// the next one: the terminal screen looks once per pass, and a pass may take seconds.
TEST_F(TerminalPty, EscWaitingInTheTerminalIsFoundAtTheFirstLook) {
  TerminalBackend be("", "", path_);
  be.Start();
  Type("\x1b");
  int queued = 0;
  const int64_t deadline = platform::MonotonicNowMs() + 2000;
  while (queued == 0 && platform::MonotonicNowMs() < deadline)
    if (ioctl(slave_, FIONREAD, &queued) != 0) break;
  ASSERT_GT(queued, 0);
  EXPECT_TRUE(be.DropKeysThroughEscape());
  be.Stop();
}

}  // namespace
