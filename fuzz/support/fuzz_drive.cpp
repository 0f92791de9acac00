/*
 * Plays a drive on the virtual line by turning script bytes into timed answer bytes. Receive
 * handles each byte from the tool: it first plays the sound commands, then follows the script
 * through ByteMode or, after a CR, through Stream. Both write through Emit, which spaces the bytes
 * and moves busyUs_ on so that replies never overlap. Bytes queued with SendAt take a separate
 * path and leave through Advance when their time comes.
 */
#include "support/fuzz_drive.h"

#include <algorithm>
#include <limits>

namespace fuzz {
namespace {

constexpr int64_t kReactionUs = 100;

// Eleven bit times in microseconds, rounded up: 9600 baud gives 1146. A rate of 0 counts as 1 to
// avoid dividing by zero.
int64_t CharUs(const platform::SerialLine& line) {
  unsigned baud = line.baud ? line.baud : 1;
  return (11LL * 1000000LL + baud - 1) / baud;
}

}  // namespace

// An empty script reads as mode 0: byte mode, no sound commands, and so no answer at all. Mode
// 0x05 means echo mode after two sound commands.
FuzzDrive::FuzzDrive(std::string_view script) : script_(script) {
  uint8_t mode = Next();
  echoMode_ = (mode & 1) != 0;
  soundCommands_ = (mode >> 1) & 7;
}

std::string_view FuzzDrive::Piece(int k) {
  // Long pieces are built once: an error report of 10 KB and a line flooded without any end.
  static const std::string longReport = "\n\r*" + std::string(10 * 1024, 'E') + "\r";
  static const std::string flood(6000, 'x');
  // Terminal control bytes and a NUL, as a confused drive might send them.
  static const std::string noise("\x1b[2J\x00\x07\x1b]0;x\x07", 12);
  static const std::string_view pieces[16] = {
      "\nok0\n\r",          "\nok4\n\r", "\npgm\n\r", "\n\r*E12\r",
      "\nP41=1000.0000\n\r", "\nON\n\r",  "\nOFF\n\r", "ok0\n\r",
      "\n\r",               "\n",        "\r",        "\n#p41=5\n\r",
      "ok3\n\r",            noise,        longReport,  flood,
  };
  // The mask drops the placement bit that ByteMode leaves in its argument: 18 names piece 2.
  return pieces[k & 15];
}

void FuzzDrive::SendAt(int64_t atUs, std::string_view bytes) {
  for (char c : bytes) scheduled_.push_back(platform::LineByte{atUs, static_cast<uint8_t>(c)});
  // Sorting starts at nextScheduled_ so that delivered entries stay put, and it is stable because
  // the bytes of one message share a time and must keep their order.
  std::stable_sort(scheduled_.begin() + static_cast<long>(nextScheduled_), scheduled_.end(),
                   [](const platform::LineByte& a, const platform::LineByte& b) { return a.atUs < b.atUs; });
}

void FuzzDrive::Emit(std::string_view bytes, int64_t& at, const platform::SerialLine& line,
                     std::vector<platform::LineByte>& out) {
  for (char c : bytes) {
    // Time moves before the byte is stamped, so the stamp is the end of its character time.
    at += CharUs(line);
    out.push_back(platform::LineByte{at, static_cast<uint8_t>(c)});
  }
  busyUs_ = std::max(busyUs_, at);
}

void FuzzDrive::ByteMode(uint8_t byte, int64_t& at, const platform::SerialLine& line,
                         std::vector<platform::LineByte>& out) {
  const std::string_view echo(reinterpret_cast<const char*>(&byte), 1);
  uint8_t op = Next();
  int arg = op & 31;
  switch (op >> 5) {
    case 0:
    case 1:
    case 2:
      Emit(echo, at, line, out);
      break;
    case 3: {
      std::string bytes;
      // Op 0x62 gives arg 2 and so three bytes, fewer if the script ends first.
      for (int i = 0; i <= arg && !Used(); ++i) bytes.push_back(static_cast<char>(Next()));
      Emit(bytes, at, line, out);
      break;
    }
    case 4: {
      Emit(echo, at, line, out);
      std::string bytes;
      for (int i = 0; i <= arg && !Used(); ++i) bytes.push_back(static_cast<char>(Next()));
      Emit(bytes, at, line, out);
      break;
    }
    case 5:
      break;
    case 6:
      at += arg * 100000LL;
      Emit(echo, at, line, out);
      break;
    default:
      if (arg & 16) {
        Emit(Piece(arg), at, line, out);
        Emit(echo, at, line, out);
      } else {
        Emit(echo, at, line, out);
        Emit(Piece(arg), at, line, out);
      }
      break;
  }
}

void FuzzDrive::Stream(int64_t& at, const platform::SerialLine& line,
                       std::vector<platform::LineByte>& out) {
  while (!Used()) {
    uint8_t c = Next();
    if (c != 0xFF) {
      Emit(std::string_view(reinterpret_cast<const char*>(&c), 1), at, line, out);
      continue;
    }
    uint8_t e = Next();
    if (e == 0xFE) return;
    // A script that ends right after FFh also lands here, because Next then returns 0, and a
    // literal FFh is sent.
    if (e == 0x00) {
      Emit("\xff", at, line, out);
    } else if (e < 0x40) {
      at += e * 50000LL;
    } else if (e < 0x50) {
      Emit(Piece(e - 0x40), at, line, out);
    }
  }
}

void FuzzDrive::Receive(uint8_t byte, const platform::SerialLine& line, int64_t nowUs,
                        std::vector<platform::LineByte>& out) {
  // A byte that arrives while an earlier reply is still going out is answered after that reply.
  int64_t at = std::max(nowUs, busyUs_) + kReactionUs;
  const std::string_view echo(reinterpret_cast<const char*>(&byte), 1);
  if (soundCommands_ > 0) {
    Emit(echo, at, line, out);
    if (byte == '\r') {
      Emit("\nok0\n\r", at, line, out);
      --soundCommands_;
    }
    return;
  }
  if (!echoMode_) {
    if (!Used()) ByteMode(byte, at, line, out);
    return;
  }
  // The echo does not depend on the script, so it goes on after the script is used up.
  Emit(echo, at, line, out);
  if (byte == '\r') Stream(at, line, out);
}

void FuzzDrive::Advance(int64_t nowUs, const platform::SerialLine&, std::vector<platform::LineByte>& out) {
  while (nextScheduled_ < scheduled_.size() && scheduled_[nextScheduled_].atUs <= nowUs) {
    out.push_back(scheduled_[nextScheduled_++]);
  }
}

int64_t FuzzDrive::NextEventUs() const {
  // The maximum value stands for no scheduled byte left; replies from Receive are not counted
  // here.
  return nextScheduled_ < scheduled_.size() ? scheduled_[nextScheduled_].atUs
                                            : std::numeric_limits<int64_t>::max();
}

}  // namespace fuzz
