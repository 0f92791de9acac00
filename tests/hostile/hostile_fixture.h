// Common ground of the hostile-input tests: the virtual platform with every module reset and
// the toolkit started, a record of the screens that waited for a key, hostile files generated
// at test time, the bytes the process has read from files, and far ends that misbehave.
#pragma once
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "link/com_port.h"
#include "linkview/drive_select.h"
#include "link/link_settings.h"
#include "link/transaction.h"
#include "params/catalogue.h"
#include "platform/cp437.h"
#include "platform/line_peer.h"
#include "platform/posix/presenter.h"
#include "platform/screen.h"
#include "program/program_editor.h"
#include "program/program_state.h"
#include "support/harness.h"
#include "ui/colour_profile.h"
#include "ui/cursor.h"
#include "ui/menu.h"
#include "ui/window_stack.h"
#include "testkit/start_modules.h"

namespace hostile {

class HostileTest : public ::testing::Test {
 protected:
  // A screen that never ends fails the test instead of hanging it.
  static constexpr int64_t kGiveUpMs = 60 * 60 * 1000;

  HostileTest() {
    testkit::StartModules(h.link);
    h.vb.At(kGiveUpMs, [] { throw std::runtime_error("virtual time limit reached: a hang"); });
    h.vb.OnKeysExhausted = [this] {
      waits.push_back(h.Dump());
      screens.push_back(Rows());
      if (waits.size() > 200) throw std::runtime_error("more than 200 key waits: a screen that never ends");
      h.vb.Keys(answers.empty() ? fallback : answers.front());
      if (!answers.empty()) answers.pop_front();
    };
  }
  ~HostileTest() override { ui::CloseAllWindows(); }

  // The keys given at the next waits that find the script empty; after them `fallback`.
  void Answer(std::string keys) { answers.push_back(std::move(keys)); }

  static std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (int row = 1; row <= platform::kRows; ++row) rows.push_back(platform::ScreenRow(row));
    return rows;
  }
  // Whether a screen taken at a key wait shows the text.
  static bool Has(const std::vector<std::string>& rows, std::string_view text) {
    for (const auto& r : rows)
      if (r.find(text) != std::string::npos) return true;
    return false;
  }
  bool AnyWaitShowed(std::string_view text) const {
    for (const auto& s : screens)
      if (Has(s, text)) return true;
    return false;
  }
  static std::string ScreenBytes() {
    return std::string(reinterpret_cast<const char*>(platform::Cells()), platform::kScreenBytes);
  }

  // The port open at the rate with the link on-line.
  void OpenOnline(unsigned baud = 9600) {
    h.link.Port.Baud = baud;
    drivelink::OpenComPort(h.link);
    h.link.DrivePresent = true;
  }

  testing_support::Harness h;
  params::CatalogueState cat;  // the parameter catalogue, as the application owns it
  ui::MenuState menu;  // the shared selection, as the application hands it to the screens
  program::ProgramState ps;  // the program buffer, as the application owns it
  std::deque<std::string> answers;
  std::string fallback = "\r";
  std::vector<std::string> waits;                   // dumps, for failure messages
  std::vector<std::vector<std::string>> screens;    // CP437 rows at each wait
};

// A literal with NUL bytes inside, as bytes.
template <size_t N>
std::string Bytes(const char (&s)[N]) {
  return std::string(s, N - 1);
}

// Bytes this process has read through read(2) so far (the rchar line of /proc/self/io), so a
// test can see how much of a file a reader took. -1 when the kernel does not tell.
inline int64_t BytesRead() {
  std::ifstream io("/proc/self/io");
  std::string key;
  int64_t value = -1;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return -1;
}

// Writes `head`, then `size` bytes of `fill` repeated, straight to disk (no copy in memory).
inline void WriteBigFile(const std::string& name, std::string_view head, size_t size,
                         std::string_view fill, std::string_view tail = {}) {
  std::ofstream f(name, std::ios::binary | std::ios::trunc);
  f << head;
  std::string block;
  while (block.size() < 1 << 16) block.append(fill);
  for (size_t done = 0; done < size;) {
    size_t n = std::min(block.size(), size - done);
    f.write(block.data(), static_cast<std::streamsize>(n));
    done += n;
  }
  f << tail;
}

// A named pipe in the working directory with nobody writing to it. A reader that opens it
// without looking first blocks for ever; so that such a fault fails the test instead of hanging
// it, a watchdog opens and closes the writing end every few seconds of real time (the reader
// then sees the end of the file) and tells that it had to. In a passing test nothing waits.
class NamedPipe {
 public:
  explicit NamedPipe(std::string name) : name_(std::move(name)) {
    if (::mkfifo(name_.c_str(), 0644) != 0) throw std::runtime_error("mkfifo failed");
    path_ = std::filesystem::absolute(name_).string();
    watchdog_ = std::thread([this] {
      std::unique_lock<std::mutex> lock(m_);
      // Every few seconds, for as many opens as the reader makes.
      while (!cv_.wait_for(lock, std::chrono::seconds(3), [this] { return done_; })) {
        fired_ = true;
        int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
      }
    });
  }
  ~NamedPipe() { Stop(); }
  // Ends the watch; true when the watchdog had to free a blocked reader.
  bool Stop() {
    {
      std::lock_guard<std::mutex> lock(m_);
      done_ = true;
    }
    cv_.notify_all();
    if (watchdog_.joinable()) watchdog_.join();
    return fired_;
  }

 private:
  std::string name_, path_;
  std::thread watchdog_;
  std::mutex m_;
  std::condition_variable cv_;
  bool done_ = false;
  bool fired_ = false;
};

// Every cell on the screen is drawn as a printable glyph: no byte shown there reaches the user's
// terminal as a control character.
inline bool ScreenDrawsAsGlyphs() {
  const uint8_t* cells = platform::Cells();
  for (int i = 0; i < platform::kScreenBytes; i += 2) {
    for (bool utf8 : {true, false}) {
      wchar_t g = presenter::GlyphFor(cells[i], utf8);
      if (g < 0x20 || (g >= 0x7F && g < 0xA0)) return false;
    }
  }
  return true;
}

// A far end that misbehaves on its own schedule:
// - echoes every byte it hears at its own rate (`echo`), and answers garbage for a byte at any
//   other rate, as a UART sees a frame at the wrong speed (`baud` 0: any rate is its own);
// - answers the first byte it hears with `firstReply` (after its echo, or in its place);
// - after each CR sends the next of `replies`;
// - floods: from `floodFromUs`, or right after its reply to the CR number `floodAfterCr`
//   (counted from 1), it sends `flood` over and over without a pause, for ever;
// - stops in the middle of an answer: after `stopAfter` bytes in all it sends nothing more;
// - sends bytes on its own at a given time (SendAt).
class HostilePeer : public platform::LinePeer {
 public:
  unsigned baud = 0;
  bool echo = true;
  std::string firstReply;
  std::deque<std::string> replies;
  std::string flood;
  int64_t floodFromUs = kNever;
  int floodAfterCr = -1;
  size_t stopAfter = std::numeric_limits<size_t>::max();

  const std::string& Received() const { return received_; }

  void SendAt(int64_t atUs, const std::string& bytes) {
    for (char c : bytes) scheduled_.push_back(platform::LineByte{atUs, static_cast<uint8_t>(c)});
  }

  void Receive(uint8_t byte, const platform::SerialLine& line, int64_t nowUs,
               std::vector<platform::LineByte>& out) override {
    received_.push_back(static_cast<char>(byte));
    int64_t at = std::max(nowUs, busyUs_) + 100;
    if (baud != 0 && line.baud != baud) {
      // Seen at the wrong speed a character turns into a framing error and noise.
      Emit(std::string("\xff\x00", 2), at, line, out);
      return;
    }
    if (echo) Emit(std::string(1, static_cast<char>(byte)), at, line, out);
    if (received_.size() == 1) Emit(firstReply, at, line, out);
    if (byte == '\r') {
      ++crs_;
      if (!replies.empty()) {
        Emit(replies.front(), at, line, out);
        replies.pop_front();
      }
      if (crs_ == floodAfterCr) floodFromUs = at;
    }
  }
  void Advance(int64_t nowUs, const platform::SerialLine& line, std::vector<platform::LineByte>& out) override {
    lineSeen_ = line;
    while (!scheduled_.empty() && scheduled_.front().atUs <= nowUs) {
      if (sent_++ < stopAfter) out.push_back(scheduled_.front());
      scheduled_.pop_front();
    }
    while (!flood.empty() && NextFloodUs() <= nowUs) {
      int64_t at = NextFloodUs();
      busyUs_ = at;
      if (sent_++ < stopAfter) out.push_back(platform::LineByte{at, static_cast<uint8_t>(flood[floodIndex_ % flood.size()])});
      ++floodIndex_;
    }
  }
  int64_t NextEventUs() const override {
    int64_t next = scheduled_.empty() ? kNever : scheduled_.front().atUs;
    return flood.empty() ? next : std::min(next, NextFloodUs());
  }

 private:
  static constexpr int64_t kNever = std::numeric_limits<int64_t>::max();
  static int64_t CharUs(const platform::SerialLine& line) { return 11000000LL / (line.baud ? line.baud : 1); }
  int64_t NextFloodUs() const {
    return floodFromUs == kNever ? kNever : std::max(floodFromUs, busyUs_) + CharUs(lineSeen_);
  }
  void Emit(const std::string& bytes, int64_t& at, const platform::SerialLine& line,
            std::vector<platform::LineByte>& out) {
    lineSeen_ = line;
    for (char c : bytes) {
      at += CharUs(line);
      if (sent_++ < stopAfter) out.push_back(platform::LineByte{at, static_cast<uint8_t>(c)});
    }
    busyUs_ = std::max(busyUs_, at);
  }

  std::string received_;
  int64_t busyUs_ = 0;
  size_t floodIndex_ = 0;
  size_t sent_ = 0;
  int crs_ = 0;
  std::deque<platform::LineByte> scheduled_;
  platform::SerialLine lineSeen_{9600};
};

}  // namespace hostile
