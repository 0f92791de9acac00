#include "cli/progress.h"

#include "platform/backend.h"
#include "platform/file_io.h"
#include "platform/process.h"

namespace cli {
namespace {

constexpr int64_t kQuietMs = 1000;   // a step shorter than this shows nothing
constexpr int64_t kRepaintMs = 200;  // a burst of items does not flood the terminal
constexpr size_t kWidth = 79;        // one terminal line, rewritten in place after CR

struct ProgressState {
  bool decided = false;
  bool show = false;
  std::string step;
  int total = 0;
  int64_t startMs = 0;
  int64_t shownMs = -1;
  bool lineOut = false;
};

ProgressState& S() {
  static ProgressState state;
  return state;
}

int64_t Now() { return platform::Current().MonotonicMs(); }

bool Showing() {
  auto& s = S();
  if (!s.decided) {
    s.show = platform::StderrIsTerminal();
    s.decided = true;
  }
  return s.show;
}

void ClearLine() {
  auto& s = S();
  if (!s.lineOut) return;
  platform::WriteErrorText("\r" + std::string(kWidth, ' ') + "\r");
  s.lineOut = false;
}

}  // namespace

void BeginStep(const std::string& name, int total) {
  EndStep();
  auto& s = S();
  s.step = name;
  s.total = total;
  s.startMs = Now();
  s.shownMs = -1;
}

void StepProgress(int done, const std::string& what) {
  auto& s = S();
  if (!Showing()) return;
  const int64_t now = Now();
  if (now - s.startMs < kQuietMs || (s.shownMs >= 0 && now - s.shownMs < kRepaintMs)) return;
  s.shownMs = now;
  std::string line = "vexa: " + s.step + ": ";
  if (s.total > 0) line += std::to_string(done) + " of " + std::to_string(s.total) + (what.empty() ? "" : " (" + what + ")");
  else line += what;
  line += ", " + std::to_string((now - s.startMs) / 1000) + " s";
  if (line.size() > kWidth) line.resize(kWidth);
  platform::WriteErrorText("\r" + line + std::string(kWidth - line.size(), ' '));
  s.lineOut = true;
}

void EndStep() { ClearLine(); }

const std::string& CurrentStep() { return S().step; }

void ShowProgress(bool on) {
  S().decided = true;
  S().show = on && platform::StderrIsTerminal();
}

}  // namespace cli
