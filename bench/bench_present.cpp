// Presenting: a full changed screen (worst case: every cell a new character and colour; and a
// new screen of windows as the tool draws one) drawn through ncursesw into a terminal stream (written to
// /dev/null, so the cost measured is ours and curses', not the terminal emulator's), and the
// cost of a wait with nothing changed.
#include <benchmark/benchmark.h>
#include <curses.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/posix/presenter.h"
#include "platform/screen.h"

namespace {

struct CursesOnNull {
  FILE* out = nullptr;
  FILE* in = nullptr;
  SCREEN* screen = nullptr;
  CursesOnNull() {
    std::setlocale(LC_ALL, "C.UTF-8");
    setenv("TERM", "xterm-256color", 1);
    out = std::fopen("/dev/null", "w");
    in = std::fopen("/dev/null", "r");
    screen = newterm(nullptr, out, in);
    resizeterm(25, 80);
    presenter::Start(true);
  }
  ~CursesOnNull() {
    endwin();
    delscreen(screen);
    std::fclose(out);
    std::fclose(in);
  }
};

void Fill(uint8_t seed) {
  uint8_t* c = platform::Cells();
  for (int i = 0; i < platform::kScreenBytes; i += 2) {
    c[i] = static_cast<uint8_t>(0x20 + (i / 2 + seed) % 0xD0);
    c[i + 1] = static_cast<uint8_t>((i / 2 + seed) * 7);
  }
}

void BM_PresentFullChangedScreen(benchmark::State& state) {
  CursesOnNull curses;
  uint8_t seed = 0;
  for (auto _ : state) {
    Fill(++seed);  // every cell differs from the last picture
    presenter::Draw(0x0607);
  }
}
BENCHMARK(BM_PresentFullChangedScreen)->Unit(benchmark::kMicrosecond);

// A new screen as the tool draws one: every character changes, attributes in runs of windows.
void FillWindows(uint8_t seed) {
  uint8_t* c = platform::Cells();
  static const uint8_t kAttrs[] = {0x31, 0x38, 0x3A, 0x74, 0x1F};
  for (int i = 0; i < platform::kScreenBytes; i += 2) {
    int cell = i / 2, row = cell / 80, col = cell % 80;
    c[i] = static_cast<uint8_t>(0x21 + (cell + seed) % 0x5E);
    c[i + 1] = kAttrs[(row / 5 + col / 20 + seed) % 5];
  }
}

void BM_PresentNewScreenOfWindows(benchmark::State& state) {
  CursesOnNull curses;
  uint8_t seed = 0;
  for (auto _ : state) {
    FillWindows(++seed);
    presenter::Draw(0x0607);
  }
}
BENCHMARK(BM_PresentNewScreenOfWindows)->Unit(benchmark::kMicrosecond);

void BM_PresentNothingChanged(benchmark::State& state) {
  CursesOnNull curses;
  Fill(1);
  presenter::Draw(0x0607);
  for (auto _ : state) benchmark::DoNotOptimize(presenter::Draw(0x0607));
}
BENCHMARK(BM_PresentNothingChanged);

}  // namespace

BENCHMARK_MAIN();
