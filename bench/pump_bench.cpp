// The pump: messages posted to a window and taken through the main loop's
// steps (peek, pre-translate, translate, dispatch), one at a time and in
// bursts of 10 000 and 100 000, so the cost of one message shows whether it
// grows with the length of the queue.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>

#include "platform/window.h"
#include "platform/window_testing.h"

namespace {

// Windows need the host toolkit; off-screen unless the caller chose.
const bool kOffScreen = [] {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  return true;
}();

class Sink : public ui::Window {
 public:
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == ui::msg::kApp + 1) {
      ++handled;
      return 0;
    }
    return DefaultProc(message, wParam, lParam);
  }
  int64_t handled = 0;
};

// What the main loop does with each message, without its idle turn.
int64_t DispatchAll() {
  int64_t count = 0;
  ui::Message m;
  while (ui::PeekMessage(&m, nullptr, true)) {
    if (!ui::PreTranslate(m)) {
      ui::TranslateMessage(m);
      ui::DispatchMessage(m);
    }
    ++count;
  }
  return count;
}

// state.range(0) messages posted, then all taken; the counter is the time of
// one message.
void BM_PostedBurst(benchmark::State& state) {
  benchmark::DoNotOptimize(kOffScreen);
  ui::testing::ResetPlatform();
  ui::WindowClass cls;
  cls.name = "SxPumpBench";
  ui::RegisterWindowClass(cls);
  Sink sink;
  if (!sink.Create("SxPumpBench", "sink", ui::ws::kPopup, 0, ui::Rect{0, 0, 10, 10}, nullptr, 0)) {
    state.SkipWithError("no window");
    return;
  }
  DispatchAll();
  const int64_t burst = state.range(0);
  for (auto _ : state) {
    for (int64_t i = 0; i < burst; ++i)
      sink.Post(ui::msg::kApp + 1);
    benchmark::DoNotOptimize(DispatchAll());
  }
  state.counters["per_message"] = benchmark::Counter(
      double(burst), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  sink.Destroy();
  ui::testing::ResetPlatform();
}
BENCHMARK(BM_PostedBurst)->Arg(1)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
