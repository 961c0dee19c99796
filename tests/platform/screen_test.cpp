// What a window shows on a real display: the host must put the window's own
// image on the screen unchanged (no scaling, no colour swap, no offset). These
// cases need a display and imagemagick (import, convert, compare); off-screen
// they are skipped. They run under Xvfb as a CTest entry of their own and
// leave their pictures in the working folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/child_process_testing.h"
#include "platform/controls.h"
#include "platform/graphics.h"
#include "platform/host_testing.h"
#include "platform/window.h"
#include "platform/window_testing.h"

// Fontconfig keeps its caches until the process ends; they are not ours.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

namespace {

using ui::LPARAM;
using ui::LRESULT;
using ui::Rect;
using ui::Window;
using ui::WPARAM;
namespace msg = ui::msg;
namespace ws = ui::ws;
namespace testing_ui = ui::testing;

constexpr const char* kClass = "SxScreenTest";

// Why screenshots cannot be taken here; empty when they can.
std::string MissingForScreenshots() {
  if (!ui::HasDisplay()) return "needs a display (runs under Xvfb)";
  for (const char* program : {"import", "convert", "compare"})
    if (!testing_ui::ProgramAvailable(program))
      return std::string("needs ") + program + " (imagemagick)";
  return "";
}

// Runs a program to its end while our events are handled; its exit code,
// and what it wrote in *output.
int RunProgram(const std::vector<std::string>& argv, std::string* output = nullptr) {
  testing_ui::ChildProcess child;
  child.Start(argv);
  const testing_ui::ChildResult result = child.Wait();
  if (output) output->assign(result.output.begin(), result.output.end());
  return result.exitCode;
}

// Presents what the windows painted and handles events until the host has put
// a new frame of the top-level window on the display (a bounded number of
// rounds), then makes sure the display has drawn it.
bool ShowFrame(Window* top) {
  const int before = testing_ui::FramesShown(top);
  testing_ui::RunUntilIdle();
  int rounds = 0;
  testing_ui::PumpEventsUntil(
      [&] { return testing_ui::FramesShown(top) > before || ++rounds > 1000; });
  testing_ui::SyncWithDisplay();
  return testing_ui::FramesShown(top) > before;
}

// The screen's pixels in a rectangle, as a PNG file.
bool Screenshot(const Rect& r, const std::string& path) {
  const std::string whole = path + ".root.png";
  if (RunProgram({"import", "-window", "root", whole}) != 0) return false;
  const std::string geometry = std::to_string(r.Width()) + "x" + std::to_string(r.Height()) + "+" +
                               std::to_string(r.left) + "+" + std::to_string(r.top);
  return RunProgram({"convert", whole, "-crop", geometry, "+repage", path}) == 0;
}

void RegisterTestClass() {
  static const bool registered = [] {
    ui::WindowClass cls;
    cls.name = kClass;
    cls.backgroundColor = ui::color::kButtonFace + 1;
    return ui::RegisterWindowClass(cls);
  }();
  (void)registered;
}

// Colour bars with red, green and blue each in a place of its own and colours
// that differ only by the order of their channels (a swap shows), a strip
// where every column has its own colour and a one-pixel checkerboard (scaling
// or an offset shows), and text.
void PaintTestPattern(gfx::DrawContext& dc, int width, int height) {
  const gfx::Color bars[] = {
      gfx::Rgb(255, 0, 0),   gfx::Rgb(0, 255, 0),     gfx::Rgb(0, 0, 255),
      gfx::Rgb(255, 128, 0), gfx::Rgb(0, 128, 255),   gfx::Rgb(255, 255, 0),
      gfx::Rgb(0, 255, 255), gfx::Rgb(255, 0, 255),   gfx::Rgb(255, 255, 255),
      gfx::Rgb(0, 0, 0),     gfx::Rgb(128, 128, 128), gfx::Rgb(1, 2, 3),
  };
  const int count = int(std::size(bars));
  const int barWidth = width / count;
  for (int i = 0; i < count; ++i) {
    const std::unique_ptr<gfx::Brush> brush = gfx::Brush::Solid(bars[i]);
    const int right = i == count - 1 ? width : (i + 1) * barWidth;
    dc.FillRect(Rect{i * barWidth, 0, right, height / 3}, brush.get());
  }
  for (int x = 0; x < width; ++x)
    for (int y = height / 3; y < height / 3 + 12; ++y)
      dc.SetPixel(x, y, gfx::Rgb(uint8_t(x), uint8_t(255 - x), uint8_t(x * 7 + y)));
  const int boardTop = height / 3 + 12;
  for (int y = boardTop; y < height; ++y)
    for (int x = 0; x < width / 2; ++x)
      dc.SetPixel(x, y, ((x + y) & 1) ? gfx::Rgb(0, 0, 0) : gfx::Rgb(255, 255, 255));
  const std::unique_ptr<gfx::Brush> white = gfx::Brush::Solid(gfx::Rgb(255, 255, 255));
  dc.FillRect(Rect{width / 2, boardTop, width, height}, white.get());
  dc.SelectFont(&gfx::SystemFont(gfx::SystemFontKind::kMenu));
  dc.SetTextColor(gfx::Rgb(0, 0, 160));
  dc.SetBkMode(gfx::BkMode::kTransparent);
  dc.DrawText("Serivox 0123\nAbc \xC3\xA9\xC3\x9F",
              Rect{width / 2 + 4, boardTop + 4, width, height}, 0);
}

class PatternWindow : public Window {
 public:
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    if (message == msg::kEraseBackground) return 1;
    if (message == msg::kPaint) {
      ui::PaintInfo info;
      gfx::DrawContext* dc = BeginPaint(&info);
      const Rect client = GetClientRect();
      PaintTestPattern(*dc, client.Width(), client.Height());
      EndPaint(&info);
      return 0;
    }
    return DefaultProc(message, wParam, lParam);
  }
};

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string missing = MissingForScreenshots();
    if (!missing.empty()) GTEST_SKIP() << missing;
    testing_ui::ResetPlatform();
    RegisterTestClass();
  }
  void TearDown() override { testing_ui::ResetPlatform(); }
};

TEST_F(ScreenTest, AWindowsImageReachesTheScreenPixelForPixel) {
  // An odd place and size, so that an offset or a rounding shows. A pop-up
  // without a frame: its client area is the whole window.
  const Rect place{101, 77, 101 + 251, 77 + 163};
  PatternWindow window;
  ASSERT_TRUE(window.Create(kClass, "pattern", ws::kPopup | ws::kVisible, 0, place, nullptr, 0));
  ASSERT_EQ(window.GetClientRect().Width(), place.Width());
  ASSERT_EQ(window.GetClientRect().Height(), place.Height());
  ASSERT_TRUE(ShowFrame(&window));
  const Rect shown = window.GetWindowRect();
  ASSERT_EQ(shown.left, place.left);
  ASSERT_EQ(shown.top, place.top);

  const std::unique_ptr<gfx::Bitmap> image = window.ComposeImage();
  ASSERT_TRUE(image);
  ASSERT_TRUE(gfx::SavePng(*image, "screen_pattern_window.png"));
  ASSERT_TRUE(Screenshot(shown, "screen_pattern_shot.png"));
  std::string differing;
  RunProgram({"sh", "-c",
              "compare -metric AE screen_pattern_shot.png screen_pattern_window.png null: 2>&1"},
             &differing);
  // The count of pixels that differ.
  EXPECT_EQ(differing, "0");
}

// One of every control class, created by name as dialogs create them, shown
// and photographed for a person to look at (controls_screenshot.png); a class
// that is not registered is skipped and its cell says so.
class ControlsWindow : public Window {
 public:
  struct Cell {
    const char* className;
    Rect rect;
    bool made;
  };
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    if (message == msg::kPaint) {
      ui::PaintInfo info;
      gfx::DrawContext* dc = BeginPaint(&info);
      dc->FillRect(GetClientRect(), ui::GetSysColorBrush(ui::color::kButtonFace));
      dc->SelectFont(&ui::ControlFont(this));
      dc->SetTextColor(ui::GetSysColor(ui::color::kButtonText));
      dc->SetBkMode(gfx::BkMode::kTransparent);
      for (const Cell& cell : cells) {
        const std::string label =
            std::string(cell.className) + (cell.made ? "" : " (not registered)");
        dc->DrawText(label,
                     Rect{cell.rect.left, cell.rect.top - 18, cell.rect.right, cell.rect.top},
                     gfx::text::kSingleLine | gfx::text::kVCenter);
      }
      EndPaint(&info);
      return 0;
    }
    return DefaultProc(message, wParam, lParam);
  }
  std::vector<Cell> cells;
};

TEST_F(ScreenTest, AWindowHoldingEveryControl) {
  ui::RegisterControlClasses();
  struct Kind {
    const char* className;
    const char* text;
    uint32_t style;
    int height;
  };
  namespace cc = ui::control_class;
  const Kind kinds[] = {
      {cc::kButton, "&Push button", ws::kTabStop, 26},
      {cc::kStatic, "Static text", 0, 20},
      {cc::kEdit, "Edit text", ws::kBorder | ws::kTabStop, 24},
      {cc::kListBox, "", ws::kBorder | ws::kVScroll, 80},
      {cc::kComboBox, "Combo", ws::kVScroll | ws::kTabStop, 120},
      {cc::kScrollBar, "", 0, 18},
      {cc::kUpDown, "", 0, 24},
      {cc::kListView, "", ws::kBorder, 80},
      {cc::kHeader, "", 0, 24},
      {cc::kTabControl, "", 0, 80},
      {cc::kToolBar, "", 0, 30},
      {cc::kToolTip, "Tooltip", 0, 0},
  };
  const Rect place{300, 300, 300 + 720, 300 + 470};
  ControlsWindow window;
  ASSERT_TRUE(window.Create(kClass, "controls", ws::kPopup, 0, place, nullptr, 0));
  std::vector<std::string> missing;
  int index = 0;
  for (const Kind& kind : kinds) {
    const int column = index % 3;
    const int row = index / 3;
    const Rect cell{16 + column * 236, 28 + row * 112, 16 + column * 236 + 210,
                    28 + row * 112 + std::max(kind.height, 20)};
    bool made = false;
    if (ui::FindWindowClass(kind.className) != nullptr) {
      // A tooltip is a pop-up of its own, owned by the window; it shows only
      // over a tool, so its cell stays empty.
      const bool popup = std::string(kind.className) == cc::kToolTip;
      const uint32_t style = popup ? ws::kPopup : ws::kChild | ws::kVisible | kind.style;
      made = ui::CreateWindowOfClass(kind.className, kind.text, style, 0, popup ? Rect{} : cell,
                                     &window, 100 + index) != nullptr;
    }
    if (!made) missing.push_back(kind.className);
    window.cells.push_back({kind.className, cell, made});
    ++index;
  }
  window.Show(ui::sw::kShow);
  ASSERT_TRUE(ShowFrame(&window));
  EXPECT_TRUE(Screenshot(window.GetWindowRect(), "controls_screenshot.png"));
  std::string list;
  for (const std::string& name : missing)
    list += " " + name;
  if (!list.empty()) std::printf("control classes not registered:%s\n", list.c_str());
}

}  // namespace
