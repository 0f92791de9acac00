// Parameter editor costs: drawing one page of the editor with the catalogue's defaults.
#include <benchmark/benchmark.h>

#include "app/app.h"
#include "link/transaction.h"
#include "params/catalogue.h"
#include "params/editor_page.h"
#include "platform/screen.h"
#include "platform/virtual/virtual_backend.h"
#include "ui/window_stack.h"

namespace {

// The parameter catalogue the measurements run on, as the application would own it.
params::CatalogueState cat;

struct EditorWindow {
  platform::VirtualBackend vb;
  EditorWindow() {
    platform::Install(&vb);
    app::ResetModules();
    ui::InitWindowStack();
    drivelink::LinkState offline;  // a fresh link: off-line
    params::BuildCatalogue(offline, cat);  // off-line: the defaults
    ui::OpenWindow(1, 2, 77, 25, 0x35, 0x33, ui::SingleFrame(), "");
    console::SetTextColor(1);
  }
  ~EditorWindow() {
    ui::CloseAllWindows();
    platform::Install(nullptr);
  }
};

void BM_DrawEditorPage(benchmark::State& state) {
  EditorWindow w;
  const int page = static_cast<int>(state.range(0));
  for (auto _ : state) {
    params::DrawEditorPage(cat, page);
    benchmark::DoNotOptimize(platform::Cells());
  }
  state.SetLabel("one page redrawn (goal: under 1 ms)");
}
BENCHMARK(BM_DrawEditorPage)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
