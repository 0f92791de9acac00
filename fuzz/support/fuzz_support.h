// What every fuzz target shares: a scratch working directory for the files it writes, one
// virtual platform per input with every module reset, a bounded key policy for the windows
// that wait, and a check that stops the run with a message when a rule is broken.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "link/link_state.h"
#include "platform/virtual/virtual_backend.h"

namespace fuzz {

// Stops the run (libFuzzer saves the input as a crash) when cond is false.
#define FUZZ_CHECK(cond, what) ::fuzz::Check((cond), (what), __FILE__, __LINE__)
void Check(bool cond, std::string_view what, const char* file, int line);

// Enters a fresh temporary directory once per process; it is removed at exit.
void EnterScratchDir();
// Replaces a file of the working directory with exactly these bytes.
void WriteFile(const std::string& name, std::string_view bytes);
void WriteFile(const std::string& name, const uint8_t* data, size_t size);

// One input's platform: a fresh virtual backend installed, the screen blank, every module reset
// as at program start and the toolkit started. When a window waits for a key and the script has
// none left, `answer` is pushed; after maxAnswers such pushes the screen counts as one that
// never ends, which is a finding.
class Session {
 public:
  explicit Session(std::string answer = "\r", int maxAnswers = 2000);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  platform::VirtualBackend vb;
  std::string answer;
  int maxAnswers;
  int answers = 0;
  // The input's own link, fresh for every input.
  drivelink::LinkState link;

  // The 4000 screen bytes, for comparing the picture before and after a call.
  static std::string Screen();
};

// Reads an input front to back; past its end every read yields 0.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  std::string_view Bytes(size_t n) {
    n = n < size_ - pos_ ? n : size_ - pos_;
    std::string_view s(reinterpret_cast<const char*>(data_ + pos_), n);
    pos_ += n;
    return s;
  }
  std::string_view Rest() { return Bytes(size_ - pos_); }
  size_t Left() const { return size_ - pos_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

}  // namespace fuzz
