// Window stack costs: bringing a low window to the front with the jog screen's 23 windows open,
// and opening/closing a dialog on top of them.
#include <benchmark/benchmark.h>

#include "platform/screen.h"
#include "platform/virtual/virtual_backend.h"
#include "ui/window_stack.h"

namespace {

struct Screen23 {
  platform::VirtualBackend vb;
  Screen23() {
    platform::Install(&vb);
    console::Reset();
    ui::InitWindowStack();
    // 23 small windows spread over the screen, as the jog screen has them.
    for (int i = 0; i < 23; ++i) {
      int x = 1 + (i % 6) * 13, y = 1 + (i / 6) * 6;
      ui::OpenWindow(x, y, x + 12, y + 4, 0x31, 0x38, ui::SingleFrame(), "");
    }
  }
  ~Screen23() {
    ui::CloseAllWindows();
    platform::Install(nullptr);
  }
};

void BM_SelectWindowLowAndBack(benchmark::State& state) {
  Screen23 s;
  int level = static_cast<int>(state.range(0));
  for (auto _ : state) {
    ui::SelectWindow(level);
    ui::SelectWindow(ui::TopLevel());
  }
  state.SetLabel("two SelectWindow calls per iteration");
}
BENCHMARK(BM_SelectWindowLowAndBack)->Arg(1)->Arg(12)->Arg(22);

void BM_OpenCloseDialogOver23(benchmark::State& state) {
  Screen23 s;
  for (auto _ : state) {
    ui::OpenWindow(30, 10, 47, 14, 0x74, 0x74, ui::SingleFrame(), "");
    ui::CloseWindow();
  }
}
BENCHMARK(BM_OpenCloseDialogOver23);

}  // namespace

BENCHMARK_MAIN();
