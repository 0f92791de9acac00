// Scenario fixture for the application shell: the virtual platform with the simulated line,
// and a key script given in steps. Whenever the program blocks for a key and the script is
// empty, the next step runs: it looks at the screen as it is at that moment and queues keys.
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/session.h"
#include "support/harness.h"

namespace app_test {

constexpr uint8_t kScanUp = 0x48, kScanDown = 0x50, kScanLeft = 0x4B, kScanRight = 0x4D;
constexpr int64_t kVirtualLimitMs = 10 * 60 * 1000;
constexpr uint8_t kScanPgUp = 0x49, kScanPgDn = 0x51, kScanF1 = 0x3B;

class AppScenario : public ::testing::Test {
 protected:
  AppScenario() {
    // A screen that polls the keyboard would loop forever once the script is used up: end the
    // scenario with a failure after ten minutes of virtual time instead.
    h.vb.At(kVirtualLimitMs, [] { throw std::runtime_error("virtual time limit reached"); });
    h.vb.OnKeysExhausted = [this] {
      if (steps_.empty()) {
        if (allowEnd_) {
          allowEnd_ = false;
          return;
        }
        ADD_FAILURE() << "the program waits for a key the script does not have, at "
                      << h.vb.NowMs() << " ms:\n" << h.Dump();
        return;
      }
      auto step = std::move(steps_.front());
      steps_.pop_front();
      step();
    };
  }

  // Queues a step: fn runs at the next key wait that finds the script empty.
  void Step(std::function<void()> fn) { steps_.push_back(std::move(fn)); }
  // A step that only types.
  void Type(std::string keys) {
    Step([this, keys] { h.vb.Keys(keys); });
  }
  size_t StepsLeft() const { return steps_.size(); }

  // Splash key, then the answer to the connection question.
  void StartWith(std::string answer) {
    Type(" ");
    Type(std::move(answer));
  }
  // Inside a step: File -> "Ende" from the bar with "File" highlighted.
  void EndThroughFile() { h.vb.Keys("\rE\r"); }
  // Inside a step: the script may end here (the run is aborted on purpose).
  void AllowScriptEnd() { allowEnd_ = true; }

  // Screen text at a place, as CP437 bytes.
  std::string At(int column, int row, size_t length) const {
    return h.Row(row).substr(static_cast<size_t>(column - 1), length);
  }
  bool RowStartsWith(int row, int column, std::string_view text) const {
    return At(column, row, text.size()) == text;
  }

  testing_support::Harness h;
  app::Session session;  // the screens' state of a run started with app::Main(session)

 private:
  std::deque<std::function<void()>> steps_;
  bool allowEnd_ = false;
};

}  // namespace app_test
