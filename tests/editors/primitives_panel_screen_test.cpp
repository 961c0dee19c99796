// The Primitives panel on a real display, listing the shapes of the real
// shape plug-ins where the tree builds them and may load them (else shapes
// of the same names made here), "Place" enabled and "Star" chosen
// (primitives_panel_screen_*.png in the working folder). Needs a display
// and imagemagick; skipped otherwise.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "appkit/appkit_test_support.h"
#include "editors/primitives_panel.h"
#include "platform/application.h"
#include "platform/controls_lists.h"
#include "platform/module_trust_testing.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "support/screen_capture.h"
#include "views/primitive_table.h"

namespace {

namespace primitives_panel_screen_test {

class ScreenShape : public PRIM_BASE {
 public:
  explicit ScreenShape(std::string name) : PRIM_BASE(res::kNoModule), name_(std::move(name)) {}
  void GetName(char* buffer, int32_t size) override {
    std::strncpy(buffer, name_.c_str(), size_t(size - 1));
  }
  void Place(IPOINT) override {}
  void BuildContour() override {}
  void MoveHandle(int32_t, IPOINT, uint32_t) override {}

 private:
  std::string name_;
};

class PrimitivesPanelScreen : public apptest::DrawingScreenTest {};

}  // namespace primitives_panel_screen_test

using namespace primitives_panel_screen_test;

TEST_F(PrimitivesPanelScreen, ListsThePluginsShapes) {
  apptest::RegisterTestClass();
  ui::Window host;
  ASSERT_TRUE(host.Create("SxAppTestWindow", "Serivox",
                          ui::ws::kOverlappedWindow | ui::ws::kVisible, 0,
                          ui::Rect{300, 20, 700, 300}, nullptr, 0));
  ui::SetMainWindow(&host);
  const std::vector<PRIMITIVE_ENTRY> saved = std::exchange(g_Primitives, {});
  const std::vector<std::string> names = {"Rectangle", "Ellipse", "Free Rectangle", "Star",
                                          "Polygon"};
#ifdef SERIVOX_PRIMITIVES_DIR
  if (ui::testing::ModuleFolderTrusted(SERIVOX_PRIMITIVES_DIR))
    primitives_testing::LoadPrimitivesFrom(SERIVOX_PRIMITIVES_DIR, &g_Primitives);
#endif
  // Where the real plug-ins loaded, the first is the quadrilaterals' library.
  if (!g_Primitives.empty()) EXPECT_EQ(g_Primitives.front().library, "t_quad.so");
  std::vector<std::unique_ptr<ScreenShape>> made;
  if (g_Primitives.empty()) {
    for (const std::string& name : names) {
      made.push_back(std::make_unique<ScreenShape>(name));
      g_Primitives.push_back({made.back().get(), name, "screen"});
    }
  }
  {
    CPrimitivesFrame frame;
    ASSERT_TRUE(frame.Create(&host, 40, 40));
    frame.EnablePlace(true);
    auto* list = dynamic_cast<ui::ListBox*>(frame.panel()->GetDlgItem(CPrimWindow::kShapeList));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetCount(), int(names.size()));
    for (int i = 0; i < list->GetCount(); ++i)
      EXPECT_EQ(list->GetItemText(i), names[size_t(i)]);
    list->SetCurSel(3);
    frame.Show(ui::sw::kShow);
    ui::testing::RunUntilIdle();
    EXPECT_TRUE(frame.panel()->placeEnabled());
    EXPECT_EQ(screencap::CompareWindowWithScreen(&frame, "primitives_panel_screen"), "0");
    // The panel beside its main window, to look at.
    EXPECT_TRUE(
        screencap::Screenshot(ui::Rect{0, 0, 720, 320}, "primitives_panel_screen_both.png"));
  }
  g_Primitives = saved;
  ui::SetMainWindow(nullptr);
  host.Destroy();
}

}  // namespace
