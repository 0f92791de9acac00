// The configuration file VEXA.CFG: search limit, interface, baud rate and the drive list.
//
//   [auto search limit address]   line 1
//   10                            MaxScanAddress
//                                 empty
//   [Interface Parameter]         line 4
//   $3F8                          base address text
//   1200                          baud rate
//   2                             n, then n drive addresses, one per line
#include "link/link_config.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "link/link_settings.h"
#include "platform/file_io.h"

namespace drivelink {
namespace {

constexpr const char* kFileName = "VEXA.CFG";
constexpr int kCr = 0x0D;
constexpr int kLf = 0x0A;

// Reads the file byte by byte: a hostile file is never read further than its items need.
class CfgReader {
 public:
  explicit CfgReader(FILE* f) : f_(f) {}

  // Goes past the next CR (and an LF right after it). A line ends only at CR.
  void SkipLine() {
    int c;
    while ((c = std::getc(f_)) != EOF && c != kCr) {
    }
    if (c == kCr) SkipLf();
  }

  // The next run of characters above 20h; blanks, control characters and line ends before it
  // are passed over, the rest of its line is skipped. Empty at the end of the file.
  std::string Word() {
    int c;
    while ((c = std::getc(f_)) != EOF && c <= 0x20) {
    }
    std::string word;
    while (c != EOF && c > 0x20) {
      if (word.size() < 255) word.push_back(static_cast<char>(c));
      c = std::getc(f_);
    }
    if (c == kCr) {
      SkipLf();
    } else if (c != EOF) {
      SkipLine();
    }
    return word;
  }

  // From the start of a line at most max characters, stopping at CR; the rest is skipped.
  std::string Head(size_t max) {
    std::string text;
    int c;
    while (text.size() < max && (c = std::getc(f_)) != EOF) {
      if (c == kCr) {
        SkipLf();
        return text;
      }
      text.push_back(static_cast<char>(c));
    }
    SkipLine();
    return text;
  }

 private:
  void SkipLf() {
    int c = std::getc(f_);
    if (c != kLf && c != EOF) std::ungetc(c, f_);
  }
  FILE* f_;
};

// An integer as the tool reads it: leading blanks, an optional sign, then "$" and hexadecimal
// digits or decimal digits up to the end of the text. Nothing when the text is anything else.
std::optional<long> ParseInteger(const std::string& text) {
  size_t i = 0, n = text.size();
  while (i < n && text[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int radix = 10;
  if (i < n && text[i] == '$') {
    radix = 16;
    ++i;
  }
  if (i == n) return std::nullopt;
  long value = 0;
  for (; i < n; ++i) {
    char c = text[i];
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (radix == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else if (radix == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else return std::nullopt;
    value = value * radix + d;
    if (value > 0xFFFFFFL) return std::nullopt;
  }
  return negative ? -value : value;
}

// An item told once, however often the file is read before the warnings are taken.
void Warn(LinkState& link, ConfigWarning::Item item, const std::string& word, std::string text) {
  auto& w = link.configWarnings;
  if (std::find_if(w.begin(), w.end(), [&](const ConfigWarning& x) { return x.text == text; }) == w.end())
    w.push_back({item, word, std::move(text)});
}

// The item as the file holds it, for a warning: printable ASCII, anything else as \xNN.
std::string Shown(const std::string& word) {
  std::string out;
  for (unsigned char c : word) {
    if (c >= 0x20 && c < 0x7F) {
      out.push_back(static_cast<char>(c));
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

// A number item: missing at the end of the file it reads as 0. A text that is no number, or a
// number outside [low, high], is not taken: false, and the caller leaves its setting as it was.
template <typename T>
bool ReadNumberInto(CfgReader& r, T& setting, long low, long high, std::string* word = nullptr) {
  std::string text = r.Word();
  std::optional<long> v = text.empty() ? std::optional<long>(0) : ParseInteger(text);
  if (word) *word = text;
  if (!v || *v < low || *v > high) return false;
  setting = static_cast<T>(*v);
  return true;
}

// A number item whose setting stays as it was when the file cannot hold it, said once.
template <typename T>
bool ReadSetting(LinkState& link, CfgReader& r, T& setting, long high, ConfigWarning::Item item, const char* what,
                 const std::string& kept) {
  std::string word;
  if (ReadNumberInto(r, setting, 0, high, &word)) return true;
  Warn(link, item, Shown(word), std::string("VEXA.CFG: ") + what + " \"" + Shown(word) + "\" is no number from 0 to " +
       std::to_string(high) + "; " + kept);
  return false;
}

// The base address text (at most 5 characters) and the base address it gives: 0 for a text
// that is not a number, with which no drive answers.
void ReadBase(CfgReader& r, PortSettings& port) {
  port.BaseText = r.Head(5);
  std::optional<long> v = ParseInteger(port.BaseText);
  port.Base = (v && *v >= 0 && *v <= 0xFFFF) ? static_cast<uint16_t>(*v) : 0;
}

// Lines 1..5: the search limit and the interface.
void ReadHead(CfgReader& r, LinkState& link) {
  r.SkipLine();
  ReadSetting(link, r, link.MaxScanAddress, 255, ConfigWarning::kLimit, "search limit", std::to_string(link.MaxScanAddress) + " kept");
  r.SkipLine();
  r.SkipLine();
  ReadBase(r, link.Port);
}

}  // namespace

int ReadLinkConfig(LinkState& link) {
  int result;
  link.baudRejected = false;
  FILE* f = platform::OpenRegularFileStream(kFileName);
  if (!f) {
    link.Port.Base = 0x3F8;
    link.Port.BaseText = "$3F8";
    link.Port.Baud = 1200;
    link.DriveAddress = 1;
    result = 1;
  } else {
    CfgReader r(f);
    ReadHead(r, link);
    link.baudRejected = !ReadSetting(link, r, link.Port.Baud, 65535, ConfigWarning::kBaud, "baud rate", std::to_string(link.Port.Baud) + " kept");
    // Any count above what the list holds is cut to it; the first 254 addresses are read.
    long n = -1;
    if (ReadSetting(link, r, n, 0xFFFFFFL, ConfigWarning::kCount, "number of drives", "the drive list kept")) {
      if (n > kMaxDrives) {
        Warn(link, ConfigWarning::kCount, std::to_string(n), "VEXA.CFG: " + std::to_string(n) + " drives listed; the first " + std::to_string(kMaxDrives) + " taken");
        n = kMaxDrives;
      }
      // An address the file cannot hold is left out of the list: no drive is made up for it.
      int taken = 0;
      for (int k = 1; k <= n; ++k) {
        std::string word;
        uint8_t address = 0;
        if (ReadNumberInto(r, address, 0, 255, &word)) link.DriveList[++taken] = address;
        else Warn(link, ConfigWarning::kAddress, Shown(word), "VEXA.CFG: drive address \"" + Shown(word) + "\" is no number from 0 to 255; left out of the list");
      }
      link.DriveCount = taken;
    }
    RebuildDriveListTexts(link);
    std::fclose(f);
    result = 0;
  }
  return result;
}

bool BaudRateRejected(const LinkState& link) { return link.baudRejected; }

std::vector<ConfigWarning> TakeConfigWarnings(LinkState& link) {
  std::vector<ConfigWarning> taken;
  taken.swap(link.configWarnings);
  return taken;
}

int LoadLinkConfig(LinkState& link) {
  int result = ReadLinkConfig(link);
  OpenComPort(link);
  return result;
}

void ReadScanSettings(LinkState& link) {
  FILE* f = platform::OpenRegularFileStream(kFileName);
  if (!f) {
    link.MaxScanAddress = 10;
    return;
  }
  CfgReader r(f);
  ReadHead(r, link);
  std::fclose(f);
}

void SaveLinkConfig(const LinkState& link) {
  std::string text;
  auto line = [&text](const std::string& s) { text += s + "\r\n"; };
  line("[auto search limit address]");
  line(std::to_string(link.MaxScanAddress));
  line("");
  line("[Interface Parameter]");
  line(link.Port.BaseText);
  line(std::to_string(link.Port.Baud));
  line(std::to_string(link.DriveCount));
  for (int k = 1; k <= link.DriveCount; ++k) line(std::to_string(link.DriveList[k]));

  // Written beside the old file and renamed over it, so an interrupted save never leaves a
  // half-written VEXA.CFG. A file that cannot be written, or that the user may not write, is
  // silently not written.
  std::string error;
  platform::ReplaceFile(kFileName, text, error);
}

}  // namespace drivelink
