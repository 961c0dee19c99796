// What a user sees of the shapes: each shape's preview and handles painted in
// a window at a fixed mapping, shown on a real display and photographed
// (shapes_screen_shot.png, for a person to look at). The photograph must equal
// the window's own image. Off-screen the case is skipped; it runs under Xvfb
// as a CTest entry of its own.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/host_testing.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "plugins/shape_driver.h"
#include "support/control_host.h"
#include "support/screen_capture.h"
#include "views/prim_base.h"

namespace {

constexpr const char* kShapesClass = "SxShapesScreen";
// One cell per shape; the shapes are drawn at 0.3 pixels per unit.
constexpr int32_t kCell = 160;

// Every shape of the libraries that exist in the build tree, in table order.
std::vector<PRIM_BASE*> AllShapes() {
  std::vector<PRIM_BASE*> shapes;
  for (const char* name : {"t_quad", "t_rose"}) {
    const shape_driver::Library& library = shape_driver::OpenLibrary(name);
    for (int32_t i = 0; i < library.count; ++i)
      if (PRIM_BASE* s = library.Shape(i)) shapes.push_back(s);
  }
  return shapes;
}

VIEWTRANSFORM CellMapping(size_t k) {
  VIEWTRANSFORM m;
  m.xOffset = int32_t(k) * kCell + kCell / 2;
  m.yOffset = kCell / 2;
  m.xScale = 0.3;
  m.yScale = -0.3;
  return m;
}

class ShapesWindow : public ui::Window {
 public:
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == ui::msg::kEraseBackground) return 1;
    if (message == ui::msg::kPaint) {
      ui::PaintInfo info;
      gfx::DrawContext* dc = BeginPaint(&info);
      dc->FillRect(GetClientRect(), gfx::DrawContext::StockWhiteBrush());
      for (size_t k = 0; k < shapes.size(); ++k) {
        VIEWTRANSFORM m = CellMapping(k);
        shapes[k]->SetMapping(&m);
        shapes[k]->DrawShape(dc);
        shapes[k]->DrawHandles(dc);
      }
      EndPaint(&info);
      return 0;
    }
    return DefaultProc(message, wParam, lParam);
  }
  std::vector<PRIM_BASE*> shapes;
};

TEST(ShapesScreenTest, PreviewsAndHandlesReachTheScreen) {
  if (const std::string why = screencap::MissingForScreenshots(); !why.empty())
    GTEST_SKIP() << why;
  ui::testing::ResetPlatform();
  control_host::RegisterPlainClass(kShapesClass);
  ShapesWindow window;
  window.shapes = AllShapes();
  ASSERT_FALSE(window.shapes.empty());
  for (size_t k = 0; k < window.shapes.size(); ++k) {
    PRIM_BASE* s = window.shapes[k];
    VIEWTRANSFORM m = CellMapping(k);
    s->SetMapping(&m);
    s->Place(IPOINT{0, 0});
    s->CreateResources();
  }
  const ui::Rect place{60, 50, 60 + int32_t(window.shapes.size()) * kCell, 50 + kCell};
  ASSERT_TRUE(window.Create(kShapesClass, "shapes", ui::ws::kPopup | ui::ws::kVisible, 0, place, nullptr, 0));
  ASSERT_TRUE(screencap::ShowFrame(&window));
  const std::unique_ptr<gfx::Bitmap> image = window.ComposeImage();
  ASSERT_TRUE(image);
  ASSERT_TRUE(gfx::SavePng(*image, "shapes_screen_window.png"));
  ASSERT_TRUE(screencap::Screenshot(window.GetWindowRect(), "shapes_screen_shot.png"));
  std::string differing;
  screencap::RunProgram(
      {"sh", "-c", "compare -metric AE shapes_screen_shot.png shapes_screen_window.png null: 2>&1"},
      &differing);
  EXPECT_EQ(differing, "0");
  window.Destroy();
  for (PRIM_BASE* s : window.shapes) s->ReleaseResources();
  ui::testing::ResetPlatform();
}

}  // namespace
