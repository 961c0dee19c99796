// The program as a person meets it, timed on a real display:
//  - dragging a node of "a" in a 1000 x 800 glyph window: for each of 200
//    mouse moves, the time from the move handed to the platform (its test
//    injection, as the host's own input arrives) until the glyph window's
//    new frame is on the display (the view painted, the frame composed,
//    painted by the host and the display's round trip done); the median and
//    the 95th percentile, with the same split at the hand-over to the host;
//  - starting the program with NimbusSans-Regular.pfb on its command line:
//    serivox4 itself until its frame window is mapped, and this program
//    started as serivox4 starts until its font window is on the display.
//
// Needs an X display (run it under Xvfb) and fonts-urw-base35; says why and
// ends without running anything otherwise. The drag runs the program's own
// application object in this process, as main() does.
#include <benchmark/benchmark.h>

#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "app/serivox_app.h"
#include "editors/edit_wnd.h"
#include "editors/glyph_window.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/textfiles.h"
#include "platform/child_process_testing.h"
#include "platform/host_testing.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "registry/font_registry.h"

extern char** environ;

namespace road_bench_detail {

constexpr const char* kNimbusSans = "/usr/share/fonts/X11/Type1/NimbusSans-Regular.pfb";
constexpr int kMoves = 200;
constexpr int kViewWidth = 1000;
constexpr int kViewHeight = 800;
constexpr uint32_t kExitCommand = 32865;

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// The value below which the given share of the samples lie (nearest rank).
double Percentile(std::vector<double> samples, double share) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  const size_t rank = size_t(share * double(samples.size()) + 0.999999);
  return samples[std::clamp<size_t>(rank, 1, samples.size()) - 1];
}

CSerivoxApp* g_app = nullptr;

FMAIN* Frame() {
  return g_app ? g_app->mainFrame() : nullptr;
}

FGEDIT* ActiveGlyphWindow() {
  FMAIN* frame = Frame();
  return frame ? dynamic_cast<FGEDIT*>(frame->client()->GetActive()) : nullptr;
}

// Hands the top-level window's pending frame to the display and waits until
// the host has painted a new one there and the display has taken it. False
// when no new frame came (nothing had changed).
bool FrameOnDisplay(ui::Window* top, int before) {
  ui::testing::RunUntilIdle();
  int rounds = 0;
  ui::testing::PumpEventsUntil(
      [&] { return ui::testing::FramesShown(top) > before || ++rounds > 200; });
  ui::testing::SyncWithDisplay();
  return ui::testing::FramesShown(top) > before;
}

// Glyph "a"'s window, its view grown to 1000 x 800 in a frame as large as
// the screen; null when it could not be made so.
CEditWnd* LargeGlyphWindowOfA(benchmark::State& state) {
  FMAIN* frame = Frame();
  FONT* font = g_FontRegistry.current >= 0 ? g_FontRegistry.GetFont(g_FontRegistry.current)
                                           : nullptr;
  int32_t a = -1;
  if (!frame || !font || !font->FindGlyphByName("a", &a, 0)) {
    state.SkipWithError("NimbusSans is not open");
    return nullptr;
  }
  FGEDIT* window = ActiveGlyphWindow();
  if (!window || !window->view() || window->view()->glyphIndex != a) {
    frame->OpenGlyphWindow(a, g_FontRegistry.current);
    ui::testing::RunUntilIdle();
    window = ActiveGlyphWindow();
  }
  if (!window || !window->view()) {
    state.SkipWithError("no glyph window of a");
    return nullptr;
  }
  const ui::Size screen = ui::GetScreenSize();
  frame->SetWindowPos(nullptr, 0, 0, screen.cx, screen.cy, ui::swp::kNoZOrder);
  ui::testing::RunUntilIdle();
  CEditWnd* view = window->view();
  const ui::Rect client = view->GetClientRect();
  const ui::Rect placed = window->GetRectInParent();
  window->SetWindowPos(nullptr, 0, 0, placed.Width() + kViewWidth - client.Width(),
                       placed.Height() + kViewHeight - client.Height(), ui::swp::kNoZOrder);
  FrameOnDisplay(frame, ui::testing::FramesShown(frame));
  const ui::Rect grown = view->GetClientRect();
  if (grown.Width() != kViewWidth || grown.Height() != kViewHeight) {
    state.SkipWithError(("the view is " + std::to_string(grown.Width()) + " x " +
                         std::to_string(grown.Height()) + ", not 1000 x 800")
                            .c_str());
    return nullptr;
  }
  return view;
}

// The node of "a" the drag takes: the first on-curve point that lies well
// inside the view.
bool NodeToDrag(CEditWnd* view, int32_t* index, ui::Point* client) {
  GLYPH& glyph = *view->glyph;
  for (int32_t i = 0; i < glyph.NodeCount(); ++i) {
    const SPOINT p = glyph.GetNode(i)->Point(0, 0, glyph.Masters());
    const ui::Point at{view->context.ToScreenX(p.x), view->context.ToScreenY(p.y)};
    if (at.x > 100 && at.x < kViewWidth - 200 && at.y > 100 && at.y < kViewHeight - 100) {
      *index = i;
      *client = at;
      return true;
    }
  }
  return false;
}

// Presses the edit tool on a node of "a" and moves it 200 times, a pixel
// at a time out and back; each move is timed to the frame on the
// display. Counters: median and 95th percentile of the whole (ms), and of
// the part until the frame was handed to the host (handling the move,
// painting the view, composing the frame).
void BM_NodeDragMoveToDisplay(benchmark::State& state) {
  CEditWnd* view = LargeGlyphWindowOfA(state);
  if (!view) return;
  FMAIN* frame = Frame();
  int32_t node = -1;
  ui::Point start;
  if (!NodeToDrag(view, &node, &start)) {
    state.SkipWithError("no node of a lies inside the view");
    return;
  }
  std::vector<double> whole, handed;
  int missed = 0;
  for (auto _ : state) {
    GLYPH& glyph = *view->glyph;
    ui::testing::MouseDown(view, ui::testing::Button::kLeft, start);
    FrameOnDisplay(frame, ui::testing::FramesShown(frame));
    double total = 0;
    for (int move = 1; move <= kMoves; ++move) {
      // Out to 100 pixels right and 50 down, and back: every move a pixel
      // to the side.
      const int offset = move <= kMoves / 2 ? move : kMoves - move;
      const ui::Point to{start.x + offset, start.y + offset / 2};
      const SPOINT was = glyph.GetNode(node)->Point(0, 0, glyph.Masters());
      const int before = ui::testing::FramesShown(frame);
      const Clock::time_point t0 = Clock::now();
      ui::testing::MouseMove(view, to);
      ui::testing::RunUntilIdle();
      const Clock::time_point t1 = Clock::now();
      const SPOINT now = glyph.GetNode(node)->Point(0, 0, glyph.Masters());
      // A move that left the node where it was repaints nothing.
      if (now.x == was.x && now.y == was.y) {
        ++missed;
        continue;
      }
      if (!FrameOnDisplay(frame, before)) {
        ++missed;
        continue;
      }
      const Clock::time_point t2 = Clock::now();
      whole.push_back(Ms(t2 - t0));
      handed.push_back(Ms(t1 - t0));
      total += Ms(t2 - t0);
    }
    ui::testing::MouseUp(view, ui::testing::Button::kLeft, start);
    ui::testing::RunUntilIdle();
    state.SetIterationTime(total / 1000);
  }
  state.counters["moves"] = double(whole.size());
  state.counters["missed"] = missed;
  state.counters["median_ms"] = Percentile(whole, 0.5);
  state.counters["p95_ms"] = Percentile(whole, 0.95);
  state.counters["handed_median_ms"] = Percentile(handed, 0.5);
  state.counters["handed_p95_ms"] = Percentile(handed, 0.95);
}
BENCHMARK(BM_NodeDragMoveToDisplay)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------
// The program's start.

#ifndef SERIVOX4_PROGRAM
#define SERIVOX4_PROGRAM "serivox4"
#endif

// The argument that makes this program play the program itself: it starts
// as main() starts serivox4 and, once its font window is on the display,
// writes the steady clock's reading (ns) and quits.
constexpr const char* kAsProgram = "--as-serivox4";

std::string g_self;

// Starts a program with its standard output into *output (when given).
pid_t Spawn(const std::vector<std::string>& args, int* output = nullptr) {
  std::vector<char*> argv;
  for (const std::string& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  int pipeEnds[2] = {-1, -1};
  if (output) {
    if (pipe(pipeEnds) != 0) return -1;
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  }
  pid_t pid = -1;
  const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (output) {
    close(pipeEnds[1]);
    *output = pipeEnds[0];
  }
  return failed ? -1 : pid;
}

int WaitExit(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadAll(int fd) {
  std::string text;
  char buffer[256];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
    text.append(buffer, size_t(n));
  close(fd);
  return text;
}

// serivox4 with NimbusSans on its command line until its frame window is
// mapped and viewable (xdotool finds it). The font window is drawn
// inside the frame's own window, so the display cannot tell when it shows:
// the next benchmark times that.
void BM_StartToFrameMapped(benchmark::State& state) {
  std::vector<double> runs;
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    const pid_t program = Spawn({SERIVOX4_PROGRAM, kNimbusSans});
    if (program < 0) {
      state.SkipWithError("serivox4 could not be started");
      return;
    }
    // Its windows are named for the program, not by their captions: the
    // started process's own visible window is the frame. Asked again and
    // again (xdotool's own waiting looks only every half second).
    int found = -1;
    for (int attempt = 0; attempt < 4000 && found != 0; ++attempt) {
      const pid_t search =
          Spawn({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(program)});
      found = search < 0 ? -1 : WaitExit(search);
      if (search < 0) break;
    }
    const Clock::time_point t1 = Clock::now();
    kill(program, SIGTERM);
    WaitExit(program);
    if (found != 0) {
      state.SkipWithError("no frame window of serivox4 was seen");
      return;
    }
    runs.push_back(Ms(t1 - t0));
    state.SetIterationTime(Ms(t1 - t0) / 1000);
  }
  state.counters["median_ms"] = Percentile(runs, 0.5);
}
BENCHMARK(BM_StartToFrameMapped)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// This program started as serivox4 starts (the same application object and
// libraries, beside it in bin/ so that it loads the same modules) with
// NimbusSans on its command line, until its font window is on the display:
// the frame it shows was painted with the font window visible and the
// display took it. Median over the runs.
void BM_StartToFontWindowShown(benchmark::State& state) {
  std::vector<double> runs;
  for (auto _ : state) {
    int output = -1;
    const Clock::time_point t0 = Clock::now();
    const pid_t program = Spawn({g_self, kAsProgram, kNimbusSans}, &output);
    if (program < 0) {
      state.SkipWithError("the program could not be started");
      return;
    }
    const std::string shown = ReadAll(output);
    const int code = WaitExit(program);
    if (code != 0 || shown.empty()) {
      state.SkipWithError("the started program showed no font window");
      return;
    }
    const Clock::time_point t1{Clock::duration(std::stoll(shown))};
    runs.push_back(Ms(t1 - t0));
    state.SetIterationTime(Ms(t1 - t0) / 1000);
  }
  state.counters["median_ms"] = Percentile(runs, 0.5);
}
BENCHMARK(BM_StartToFontWindowShown)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// The program's application object that runs the benchmarks once its frame
// shows NimbusSans, then quits without asking (what the drag changed is
// dropped).
class BenchApp : public CSerivoxApp {
 public:
  bool InitInstance() override {
    if (!CSerivoxApp::InitInstance()) return false;
    g_app = this;
    ui::testing::RunUntilIdle();
    benchmark::RunSpecifiedBenchmarks();
    Quit();
    return true;
  }
  static void Quit() {
    for (int32_t i = 0; i < g_FontRegistry.Count(); ++i)
      if (FONT* font = g_FontRegistry.GetFont(i)) font->modified = 0;
    if (FMAIN* frame = Frame()) frame->Post(ui::msg::kCommand, ui::MakeWParam(kExitCommand, 0), 0);
  }
};

// The program as serivox4 starts: once the font window shows and the frame
// that shows it is on the display, the time is written and it quits.
class StartedApp : public CSerivoxApp {
 public:
  bool InitInstance() override {
    if (!CSerivoxApp::InitInstance()) return false;
    g_app = this;
    FMAIN* frame = mainFrame();
    frame->SetTimer(kWatch, 1, [this](ui::Window*, uintptr_t, uint32_t) { Watch(); });
    return true;
  }

 private:
  static constexpr uintptr_t kWatch = 0x5E7E;
  void Watch() {
    FMAIN* frame = mainFrame();
    ui::Window* fonts = frame->FindFontWindow(-1);
    if (done_ || !fonts || !fonts->IsVisible()) return;
    done_ = true;
    frame->KillTimer(kWatch);
    FrameOnDisplay(frame, ui::testing::FramesShown(frame));
    const Clock::time_point shown = Clock::now();
    std::printf("%lld\n", static_cast<long long>(shown.time_since_epoch().count()));
    std::fflush(stdout);
    BenchApp::Quit();
  }
  bool done_ = false;
};

}  // namespace road_bench_detail

int main(int argc, char** argv) {
  namespace d = road_bench_detail;
  if (argc >= 2 && std::string(argv[1]) == d::kAsProgram) {
    d::StartedApp app;
    app.SetCommandLine(std::vector<std::string>(argv + 2, argv + argc));
    app.instanceName = ExecutableProfileName();
    return app.Run(ui::sw::kShowNormal);
  }
  d::g_self = std::filesystem::canonical("/proc/self/exe").string();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!ui::HasDisplay()) {
    std::printf("serivox_road_bench: needs an X display (run it under Xvfb); nothing was run\n");
    return 0;
  }
  if (!std::filesystem::exists(d::kNimbusSans)) {
    std::printf("serivox_road_bench: needs %s (fonts-urw-base35); nothing was run\n",
                d::kNimbusSans);
    return 0;
  }
  // The settings and the user's files of this run (its own and the started
  // programs') in a folder of their own, away from the user's.
  char pattern[] = "/tmp/serivox_road_bench.XXXXXX";
  const char* scratch = mkdtemp(pattern);
  if (!scratch) return 1;
  const std::filesystem::path dir = scratch;
  setenv("XDG_DATA_HOME", (dir / "share").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
  setenv("SERIVOX_DATA_DIR", (dir / "share" / "serivox").c_str(), 1);
  setenv("SERIVOX_CONFIG_DIR", (dir / "cfg").c_str(), 1);
  int code = 0;
  {
    d::BenchApp app;
    app.SetCommandLine({d::kNimbusSans});
    code = app.Run(ui::sw::kShowNormal);
  }
  benchmark::Shutdown();
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  return code;
}
