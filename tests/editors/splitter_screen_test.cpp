// The splitter bar on a real display: a panel of a list beside two code
// panes with the bar between them. The screen shows exactly the window's own
// image before a drag (splitter_screen_window.png and splitter_screen_shot.png
// in the working folder), shows the inverted outline while the bar is dragged,
// and once it is released shows the window's image again, with nothing of the
// outline left behind (splitter_dragged_*.png). Needs a display and
// imagemagick; skipped otherwise.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "appkit/appkit_test_support.h"
#include "appkit/wmx_messages.h"
#include "editors/code_editor.h"
#include "editors/rearrange_list.h"
#include "editors/splitter_bar.h"
#include "platform/controls.h"
#include "platform/controls_basic.h"
#include "platform/controls_listview.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "support/screen_capture.h"

namespace {

namespace splitter_screen_test {

namespace uitest = ui::testing;
using ui::Point;
using ui::Rect;

// The panel's reorderable list.
std::unique_ptr<CRearrangeListCtrl> MakeList(ui::Window* panel, const Rect& rect) {
  auto list = std::make_unique<CRearrangeListCtrl>();
  if (!list->Create(ui::control_class::kListView, "",
                    ui::ws::kChild | ui::ws::kVisible | ui::ws::kBorder | ui::lvs::kReport, 0,
                    rect, panel, 10))
    return nullptr;
  return list;
}

// A feature-code pane.
std::unique_ptr<CMyRichEditCtrl> MakeCodePane(ui::Window* panel, const Rect& rect, int id) {
  auto pane = std::make_unique<CMyRichEditCtrl>();
  if (!pane->Create(ui::ws::kChild | ui::ws::kVisible | ui::ws::kBorder, rect, panel, id))
    return nullptr;
  return pane;
}

class SplitterScreen : public apptest::DrawingScreenTest {
 protected:
  void SetUp() override {
    DrawingScreenTest::SetUp();
    if (!started_) return;
    ui::WindowClass cls;
    cls.name = "SxSplitterScreenPanel";
    cls.backgroundColor = ui::color::kButtonFace + 1;
    ui::RegisterWindowClass(cls);
  }
};

}  // namespace splitter_screen_test

using namespace splitter_screen_test;

TEST_F(SplitterScreen, TheBarShowsItsStripAndLeavesNoOutlineAfterADrag) {
  ui::Window panel;
  ASSERT_TRUE(panel.Create("SxSplitterScreenPanel", "Features",
                           ui::ws::kOverlappedWindow | ui::ws::kVisible, 0, Rect{40, 40, 640, 460},
                           nullptr, 0));
  const Rect client = panel.GetClientRect();
  std::unique_ptr<CRearrangeListCtrl> list = MakeList(&panel, Rect{8, 8, 200, client.bottom - 8});
  ASSERT_NE(list, nullptr);
  list->InsertColumn(0, "Feature", ui::lvcfmt::kLeft, 150);
  for (const char* tag : {"kern", "liga", "smcp", "onum", "frac"})
    list->InsertItem(list->GetItemCount(), tag);
  std::unique_ptr<CMyRichEditCtrl> upper =
      MakeCodePane(&panel, Rect{208, 8, client.right - 8, 180}, 11);
  std::unique_ptr<CMyRichEditCtrl> lower =
      MakeCodePane(&panel, Rect{208, 190, client.right - 8, client.bottom - 8}, 12);
  ASSERT_TRUE(upper && lower);
  upper->SetText("feature liga {\r\n  sub f i by f_i;\r\n} liga;");
  lower->SetText("# Lookups of the feature under the cursor");

  CSplitterBar bar;
  bar.SetMargins(50, 50);
  ASSERT_TRUE(
      bar.Create(ui::ws::kChild | ui::ws::kVisible, Rect{0, 0, 10, 3}, &panel, splitter::kBarId));
  bar.SetPanes(upper.get(), lower.get());
  ASSERT_EQ(bar.GetRectInParent(), (Rect{208, 180, client.right - 8, 183}));
  panel.SetActive();

  // The pointer over the bar takes the bar's up-and-down cursor.
  uitest::MouseMove(&bar, Point{100, 1});
  uitest::RunUntilIdle();
  EXPECT_EQ(ui::GetCursor(), ui::LoadStandardCursor(ui::cursor_id::kSizeNS));
  EXPECT_EQ(screencap::CompareWindowWithScreen(&panel, "splitter_screen"), "0");
  // The strip is the button face across the bar's whole breadth.
  const gfx::Bitmap* strip = bar.image();
  ASSERT_NE(strip, nullptr);
  for (int32_t x : {0, 150, strip->width() - 1})
    for (int32_t y : {0, 1, 2})
      EXPECT_EQ(strip->GetPixel(x, y), ui::GetSysColor(ui::color::kButtonFace));

  // Mid-drag the screen shows the outline over the window's image.
  uitest::MouseDown(&bar, uitest::Button::kLeft, Point{100, 1});
  uitest::RunUntilIdle();
  for (int32_t y : {200, 260, 300}) {
    uitest::MouseMove(&panel, Point{300, y});
    uitest::RunUntilIdle();
  }
  ASSERT_TRUE(bar.dragging());
  EXPECT_NE(screencap::CompareWindowWithScreen(&panel, "splitter_dragging"), "0");
  uitest::MouseUp(&panel, uitest::Button::kLeft, Point{300, 300});
  uitest::RunUntilIdle();
  EXPECT_EQ(bar.GetRectInParent().top, 300);
  EXPECT_EQ(upper->GetRectInParent().bottom, 300);
  EXPECT_EQ(lower->GetRectInParent().top, 303);
  EXPECT_EQ(screencap::CompareWindowWithScreen(&panel, "splitter_dragged"), "0");
  panel.Destroy();
}

}  // namespace
