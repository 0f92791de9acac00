#include "params/param_file_format.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "params/catalogue.h"
#include "platform/file_io.h"

namespace params {

const std::vector<int>& FileOrder() {
  static const std::vector<int> order = [] {
    std::vector<int> o;
    for (int index = 1; index <= kCatalogueSize; ++index)
      if (IsFileBorne(index)) o.push_back(index);
    return o;
  }();
  return order;
}

std::string FormatParameterFile(params::CatalogueState& cat) {
  std::string text;
  for (int index : FileOrder()) {
    const ParameterEntry& e = cat.ParameterCatalogue[index];
    text += e.Number + "=" + e.Value + "\r\n";
  }
  return text;
}

int FileBorneIndex(params::CatalogueState& cat, std::string_view name) {
  if (name.size() < 2 || (name[0] != 'P' && name[0] != 'p')) return 0;
  for (int index : FileOrder()) {
    const std::string& number = cat.ParameterCatalogue[index].Number;
    if (number.size() == name.size() && number.compare(1, std::string::npos, name.substr(1)) == 0) return index;
  }
  return 0;
}

ParsedParameterFile ParseParameterLines(params::CatalogueState& cat, const std::vector<std::string>& lines) {
  ParsedParameterFile file;
  auto fault = [&file](ParameterFileFault kind, int line, std::string_view name) {
    file.fault = kind;
    file.faultLine = line;
    file.faultName = std::string(name);
    return file;
  };
  std::vector<bool> named(kCatalogueSize + 1, false);
  for (size_t k = 0; k < lines.size(); ++k) {
    const std::string& text = lines[k];
    const int line = static_cast<int>(k) + 1;
    if (text.empty()) continue;
    const size_t eq = text.find('=');
    if (eq == std::string::npos) return fault(ParameterFileFault::kNoEquals, line, "");
    const std::string_view name = std::string_view(text).substr(0, eq);
    const int index = FileBorneIndex(cat, name);
    if (index == 0) return fault(ParameterFileFault::kUnknownName, line, name);
    if (named[index]) return fault(ParameterFileFault::kTwice, line, name);
    named[index] = true;
    file.values.push_back({index, text.substr(eq + 1), line});
  }
  // A file cut off at the reading limit has lines nobody has looked at.
  if (lines.size() >= kParameterFileMaxLines)
    return fault(ParameterFileFault::kTooLong, static_cast<int>(lines.size()), "");
  for (int index : FileOrder())
    if (!named[index]) file.missing.push_back(index);
  return file;
}

void ApplyParameterFile(params::CatalogueState& cat, const ParsedParameterFile& file) {
  for (const ParameterFileLine& v : file.values) SetValue(cat, v.index, v.value);
}

std::vector<std::string> SplitLines(std::string_view text, size_t maxLines) {
  std::vector<std::string> lines;
  size_t i = 0;
  while (i < text.size() && lines.size() < maxLines) {
    size_t end = i;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    // A text line holds at most 255 characters; the rest of a longer line is skipped.
    lines.emplace_back(text.substr(i, std::min<size_t>(end - i, 255)));
    if (end < text.size() && text[end] == '\r') ++end;
    if (end < text.size() && text[end] == '\n') ++end;
    i = end;
  }
  return lines;
}

bool SaveFileName(std::string_view typed, std::string& name) {
  if (typed.empty()) {
    name = "VEXA.PAR";
    return true;
  }
  if (typed.size() > 8 || typed.find('.') != std::string_view::npos) return false;
  name = std::string(typed) + ".par";
  return true;
}

std::string LoadFileName(std::string_view typed) {
  if (typed.empty()) return "VEXA.PAR";
  if (typed.size() <= 8 && typed.find('.') == std::string_view::npos)
    return std::string(typed) + ".par";
  return std::string(typed);
}

bool ReplaceFile(const std::string& path, std::string_view bytes, std::string& error) {
  return platform::ReplaceFile(path, bytes, error);
}

bool ReadFileLines(const std::string& path, size_t maxLines, std::vector<std::string>& lines) {
  // A FIFO or a device typed as the name is no parameter file and is refused without waiting.
  const int fd = platform::OpenRegularFile(path);
  if (fd < 0) return false;
  // Only the first lines matter: stop once they are all in, or at a size no parameter file
  // comes near.
  constexpr size_t kReadLimit = 4 << 20;
  std::string text;
  char buf[4096];
  bool ok = true;
  // Each of these counts no more line ends than there are, whichever ends the file uses: once
  // either has seen maxLines of them, those lines are complete and the rest is never needed.
  size_t lineFeeds = 0, returns = 0;
  while (std::max(lineFeeds, returns) < maxLines && text.size() < kReadLimit) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    if (n == 0) break;
    for (ssize_t i = 0; i < n; ++i) {
      lineFeeds += buf[i] == '\n';
      returns += buf[i] == '\r';
    }
    text.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  if (!ok) return false;
  lines = SplitLines(text, maxLines);
  return true;
}

}  // namespace params
