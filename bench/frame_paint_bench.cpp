// Repainting the program's windows: a 1280 x 800 MDI frame with its menu bar,
// a toolbar, a status bar, a list of 200 items docked on its left and two
// document windows of 44 lines of text each, repainted whole (every window,
// frame parts included, then composed and handed to the host); and one
// 1000 x 800 document window repainted alone, as a view is on every mouse
// move of a drag, with the same lines as before and with every line new.
//
// Runs headless: main() asks for the toolkit's off-screen platform.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/control_bar.h"
#include "platform/controls.h"
#include "platform/controls_bars.h"
#include "platform/controls_lists.h"
#include "platform/docking.h"
#include "platform/frame.h"
#include "platform/graphics.h"
#include "platform/mdi.h"
#include "platform/menu.h"
#include "platform/status_bar.h"
#include "platform/window.h"
#include "platform/window_testing.h"

namespace {

using ui::Rect;

constexpr const char* kViewClass = "SxPaintBenchView";
constexpr int kTextLines = 44;
constexpr int kListItems = 200;

void RegisterViewClass() {
  if (ui::FindWindowClass(kViewClass)) return;
  ui::WindowClass wc;
  wc.name = kViewClass;
  wc.backgroundColor = ui::color::kWindow + 1;
  ui::RegisterWindowClass(wc);
}

// A document's view: lines of text over the window colour, as a text or
// metrics window shows them.
class TextView : public ui::Window {
 public:
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message != ui::msg::kPaint) return DefaultProc(message, wParam, lParam);
    ui::PaintInfo info;
    gfx::DrawContext* dc = BeginPaint(&info);
    const Rect client = GetClientRect();
    dc->FillRect(client, ui::GetSysColorBrush(ui::color::kWindow));
    dc->SelectFont(&gfx::SystemFont(gfx::SystemFontKind::kMenu));
    dc->SetBkMode(gfx::BkMode::kTransparent);
    for (int i = 0; i < kTextLines; ++i)
      dc->TextOut(6, 2 + 18 * i,
                  "Line " + std::to_string(i + 1) + ": glyph uni0041 width " +
                      std::to_string(1366 + generation) +
                      ", left side bearing 12, 24 nodes, 3 contours");
    EndPaint(&info);
    return 0;
  }
  // Changes every line's text.
  int generation = 0;
};

class Document : public ui::MDIChildWindow {
 public:
  TextView view;
  bool Make(ui::MDIFrameWindow* frame, const std::string& title, const Rect& rect) {
    if (!CreateChild(frame, title, 0, &rect)) return false;
    if (!view.Create(kViewClass, "", ui::ws::kChild | ui::ws::kVisible, 0, Rect{}, this,
                     ui::idw::kPaneFirst))
      return false;
    RecalcLayout();
    return true;
  }
};

// A docking panel holding a list box that fills it.
class ListPanel : public ui::ControlBar {
 public:
  bool Make(ui::Window* frame) {
    if (!CreateBar(frame, ui::ws::kVisible, ui::cbrs::kLeft | ui::cbrs::kGripper, 0xE880, "Glyphs"))
      return false;
    EnableDocking(ui::cbrs::kAlignAny);
    ui::Window* w = ui::CreateWindowOfClass(ui::control_class::kListBox, "",
                                            ui::ws::kChild | ui::ws::kVisible | ui::ws::kVScroll,
                                            ui::wsx::kClientEdge, Rect{8, 4, 200, 600}, this, 100);
    list = dynamic_cast<ui::ListBox*>(w);
    if (!list) return false;
    for (int i = 0; i < kListItems; ++i)
      list->AddString("Glyph " + std::to_string(i) + " uni" + std::to_string(1000 + i));
    return true;
  }
  ui::Size CalcFixedLayout(bool stretch, bool horizontal) override {
    ui::Size s = horizontal ? ui::Size{600, kWidth} : ui::Size{kWidth, 600};
    if (stretch) (horizontal ? s.cx : s.cy) = 32767;
    return s;
  }
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    const ui::LRESULT result = ControlBar::WindowProc(message, wParam, lParam);
    if (message == ui::msg::kSize && list) {
      const Rect c = GetClientRect();
      list->MoveWindow(Rect{c.left + 8, c.top + 4, c.right - 4, c.bottom - 4});
    }
    return result;
  }
  ui::ListBox* list = nullptr;

 private:
  static constexpr int32_t kWidth = 210;
};

// The program's main window as it looks with work open.
struct Scene {
  ui::MDIFrameWindow frame;
  ui::ToolBar toolBar;
  ui::StatusBar status;
  ListPanel panel;
  Document first, second;

  bool Make(const Rect& place, bool withPanel, const Rect& firstRect, const Rect& secondRect) {
    ui::RegisterControlClasses();
    RegisterViewClass();
    if (!frame.CreateFrame("Serivox", ui::ws::kOverlappedWindow, place)) return false;
    std::unique_ptr<ui::Menu> bar = ui::Menu::CreateBar();
    for (const char* name : {"&File", "&Edit", "&View", "&Glyph", "&Tools", "&Window", "&Help"}) {
      std::unique_ptr<ui::Menu> popup = ui::Menu::CreatePopup();
      popup->Append(ui::mf::kString, 100, "&Item");
      bar->AppendSubMenu(ui::mf::kPopup, std::move(popup), name);
    }
    frame.SetFrameMenu(std::move(bar));
    if (!ui::EnableDocking(&frame, ui::cbrs::kAlignAny)) return false;
    if (!toolBar.Create(
            &frame, ui::ws::kVisible,
            ui::cbrs::kTop | ui::cbrs::kGripper | ui::cbrs::kToolTips | ui::cbrs::kFlyBy, 0xE800) ||
        !toolBar.LoadToolBar(128))
      return false;
    const std::unique_ptr<gfx::Bitmap> strip = gfx::Bitmap::Create(16 * 10, 15, 32);
    {
      gfx::DrawContext dc;
      dc.SelectBitmap(strip.get());
      dc.FillRect(Rect{0, 0, 160, 15}, ui::GetSysColorBrush(ui::color::kButtonFace));
      for (int i = 0; i < 10; ++i) {
        const std::unique_ptr<gfx::Brush> ink =
            gfx::Brush::Solid(gfx::Rgb(uint8_t(40 * (i % 3)), uint8_t(60 + 15 * i), 160));
        dc.FillRect(Rect{i * 16 + 3, 2, i * 16 + 13, 13}, ink.get());
      }
      dc.SelectBitmap(nullptr);
    }
    toolBar.GetToolBarCtrl()->AddBitmap(10, *strip);
    if (!status.Create(&frame)) return false;
    const uint32_t indicators[] = {0, 35001, 35002, 35003};
    status.SetIndicators(indicators, 4);
    const char* texts[] = {"Ready", "Glyph 65", "CAPS", "NUM"};
    for (int i = 0; i < 4; ++i) {
      uint32_t id = 0, style = 0;
      int32_t width = 0;
      status.GetPaneInfo(i, &id, &style, &width);
      if (i > 0) status.SetPaneInfo(i, id, style, 60);
      status.SetPaneText(i, texts[i]);
    }
    if (withPanel) {
      if (!panel.Make(&frame)) return false;
      ui::DockControlBar(&frame, &panel, ui::idw::kDockBarLeft);
    }
    frame.RecalcLayout();
    if (!first.Make(&frame, "Font 1", firstRect)) return false;
    if (!second.Make(&frame, "Font 2", secondRect)) return false;
    frame.Show(ui::sw::kShow);
    frame.SetActive();
    ui::testing::RunUntilIdle();
    return true;
  }
};

// Asks every window of the tree to repaint all of itself, frame included.
void InvalidateTree(ui::Window* w) {
  w->RecalcFrame();
  w->Invalidate(nullptr, true);
  for (ui::Window* c : w->Children())
    InvalidateTree(c);
}

// A fresh platform with a manual clock and the scene made on it; null (the
// benchmark marked skipped) when the scene could not be made.
std::unique_ptr<Scene> MakeScene(benchmark::State& state, const Rect& frame, bool list,
                                 const Rect& first, const Rect& second) {
  ui::testing::ResetPlatform();
  ui::testing::UseManualClock();
  auto scene = std::make_unique<Scene>();
  if (!scene->Make(frame, list, first, second)) {
    state.SkipWithError("the frame could not be made");
    return nullptr;
  }
  return scene;
}

// The 1280 x 1000 frame whose second document window is 1000 x 800.
std::unique_ptr<Scene> MakeLargeChildScene(benchmark::State& state) {
  return MakeScene(state, Rect{0, 0, 1280, 1000}, false, Rect{200, 40, 900, 540},
                   Rect{10, 10, 1010, 810});
}

// The whole frame, every window repainted, composed and presented.
void BM_FrameWholeRepaint(benchmark::State& state) {
  auto scene = MakeScene(state, Rect{0, 0, 1280, 800}, true, Rect{10, 10, 560, 440},
                         Rect{140, 100, 740, 560});
  if (!scene) return;
  int messages = 0;
  for (auto _ : state) {
    InvalidateTree(&scene->frame);
    messages = ui::testing::RunUntilIdle();
  }
  state.counters["paints"] = messages;
  scene.reset();
  ui::testing::ResetPlatform();
}
BENCHMARK(BM_FrameWholeRepaint)->Unit(benchmark::kMillisecond);

// One 1000 x 800 document window, frame and view, repainted and presented
// while the rest of the frame stays as it is.
void BM_ChildRepaintAlone(benchmark::State& state) {
  auto scene = MakeLargeChildScene(state);
  if (!scene) return;
  int messages = 0;
  for (auto _ : state) {
    InvalidateTree(&scene->second);
    messages = ui::testing::RunUntilIdle();
  }
  state.counters["paints"] = messages;
  scene.reset();
  ui::testing::ResetPlatform();
}
BENCHMARK(BM_ChildRepaintAlone)->Unit(benchmark::kMillisecond);

// The same with every line's text new on every repaint, as when a drag
// changes the numbers a view shows: no line is drawn as it was before.
void BM_ChildRepaintNewText(benchmark::State& state) {
  auto scene = MakeLargeChildScene(state);
  if (!scene) return;
  for (auto _ : state) {
    ++scene->second.view.generation;
    InvalidateTree(&scene->second);
    ui::testing::RunUntilIdle();
  }
  scene.reset();
  ui::testing::ResetPlatform();
}
BENCHMARK(BM_ChildRepaintNewText)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Headless wherever it runs.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
