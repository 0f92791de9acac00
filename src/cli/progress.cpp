/*
 * Paints a step's progress over itself on one stderr line, keeping its state in the caller's
 * ProgressLine. BeginStep starts the clock, StepProgress repaints when enough time has passed, and
 * EndStep blanks what was painted. The terminal test is made at first use and its result kept; a
 * ShowProgress call beforehand settles it instead.
 */
#include "cli/progress.h"

#include "platform/backend.h"
#include "platform/file_io.h"
#include "platform/process.h"

namespace cli {
namespace {

constexpr int64_t kQuietMs = 1000;   // a step shorter than this shows nothing
constexpr int64_t kRepaintMs = 200;  // a burst of items does not flood the terminal
constexpr size_t kWidth = 79;        // one terminal line, rewritten in place after CR

int64_t Now() { return platform::Current().MonotonicMs(); }

bool Showing(ProgressLine& s) {
  if (!s.decided) {
    s.show = platform::StderrIsTerminal();
    s.decided = true;
  }
  return s.show;
}

void ClearLine(ProgressLine& s) {
  if (!s.lineOut) return;
  platform::WriteErrorText("\r" + std::string(kWidth, ' ') + "\r");
  s.lineOut = false;
}

}  // namespace

void BeginStep(ProgressLine& s, const std::string& name, int total) {
  EndStep(s);
  s.step = name;
  s.total = total;
  s.startMs = Now();
  s.shownMs = -1;
}

void StepProgress(ProgressLine& s, int done, const std::string& what) {
  if (!Showing(s)) return;
  const int64_t now = Now();
  // For a step begun at 0 ms, calls at 900, 1000, 1100 and 1200 paint only at 1000 and 1200;
  // shownMs of -1 exempts the first paint from the repaint gap.
  if (now - s.startMs < kQuietMs || (s.shownMs >= 0 && now - s.shownMs < kRepaintMs)) return;
  s.shownMs = now;
  std::string line = "vexa: " + s.step + ": ";
  if (s.total > 0) line += std::to_string(done) + " of " + std::to_string(s.total) + (what.empty() ? "" : " (" + what + ")");
  else line += what;
  line += ", " + std::to_string((now - s.startMs) / 1000) + " s";
  if (line.size() > kWidth) line.resize(kWidth);
  // The padding wipes the tail of a longer earlier line.
  platform::WriteErrorText("\r" + line + std::string(kWidth - line.size(), ' '));
  s.lineOut = true;
}

void EndStep(ProgressLine& s) { ClearLine(s); }

const std::string& CurrentStep(const ProgressLine& s) { return s.step; }

void ShowProgress(ProgressLine& s, bool on) {
  s.decided = true;
  s.show = on && platform::StderrIsTerminal();
}

}  // namespace cli
