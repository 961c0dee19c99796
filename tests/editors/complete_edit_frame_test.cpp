// The complete glyph window frame in a recording MDI main frame: its child
// windows and the size it gives itself when it is made, a creation that its
// bars refuse, the layout of the children with the rulers and the strip
// shown or hidden, the toggles of the rulers and the strip, the zoom modes
// and what the zoom tool's mapping survives, and the line it paints along
// its bottom edge.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "appkit/wmx_messages.h"
#include "editors/edit_frame.h"
#include "editors/edit_frame_support.h"
#include "model/program_options.h"
#include "platform/controls.h"
#include "platform/controls_basic.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "views/draw_resources.h"

namespace complete_edit_frame_test {

using editframe::TestEditFrame;
namespace fixture = editframe::fixture;

class CompleteEditFrame : public editframe::EditFrameTest {
 protected:
  // The children that carry a class name of their own, by id.
  static ui::Window* Child(TestEditFrame* frame, int id) { return frame->GetChild(id); }
  static ui::Rect Place(const ui::Window& w) { return w.GetRectInParent(); }
};

TEST_F(CompleteEditFrame, RegistersBothFramesAsDynamicallyCreatableClasses) {
  const ui::RuntimeClass* base = CEditFrame::Class();
  const ui::RuntimeClass* complete = CCompleteEditFrame::Class();
  EXPECT_EQ(base->name, "CEditFrame");
  EXPECT_EQ(base->base, CKIVMDIChildWnd::Class());
  EXPECT_EQ(base->schema, 1u);
  EXPECT_EQ(complete->name, "CCompleteEditFrame");
  EXPECT_EQ(complete->base, base);
  EXPECT_EQ(complete->schema, 1u);
  std::unique_ptr<ui::RuntimeObject> made(complete->factory());
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetRuntimeClass(), complete);
  std::unique_ptr<ui::RuntimeObject> plain(base->factory());
  EXPECT_EQ(plain->GetRuntimeClass(), base);
}

TEST_F(CompleteEditFrame, MakesTheViewRulersScrollBarsStripAndButtonWithTheirIds) {
  TestEditFrame* frame = Open();
  ASSERT_NE(frame, nullptr);

  CEditWnd* view = frame->view();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->id(), CCompleteEditFrame::kViewId);
  EXPECT_EQ(view->className(), CEditWnd::kClassName);
  EXPECT_EQ(view->GetParent(), frame);
  EXPECT_NE(dynamic_cast<WGEDIT*>(view), nullptr);
  EXPECT_TRUE(view->style() & ui::ws::kClipSiblings);

  EXPECT_EQ(Child(frame, RULER_BASE::kHRulerId), &frame->hRuler);
  EXPECT_EQ(Child(frame, RULER_BASE::kVRulerId), &frame->vRuler);
  EXPECT_EQ(Child(frame, RULER_BASE::kCornerId), &frame->corner);
  EXPECT_EQ(frame->hRuler.className(), RULER_BASE::kHClassName);
  EXPECT_EQ(frame->vRuler.className(), RULER_BASE::kVClassName);
  EXPECT_EQ(frame->corner.className(), RULER_BASE::kCornerClassName);

  for (ui::ScrollBar* bar : {&frame->hScroll, &frame->vScroll}) {
    EXPECT_EQ(bar->GetParent(), frame);
    EXPECT_EQ(bar->id(), 0);
    EXPECT_EQ(bar->className(), ui::control_class::kScrollBar);
  }
  EXPECT_FALSE(frame->hScroll.style() & ui::sbs::kVert);
  EXPECT_TRUE(frame->vScroll.style() & ui::sbs::kVert);

  EXPECT_EQ(Child(frame, CCompleteEditFrame::kStripId), &frame->glyphsBar);
  EXPECT_EQ(frame->glyphsBar.frame(), frame);
  EXPECT_TRUE(frame->glyphsBar.style() & ui::ws::kTabStop);
  EXPECT_TRUE(frame->glyphsBar.IsVisible());

  EXPECT_EQ(Child(frame, CCompleteEditFrame::kStripButtonId), &frame->glyphsBarButton);
  EXPECT_TRUE(frame->glyphsBarButton.style() & ui::bs::kIcon);
  // The strip opens with the frame ("GlyphsBarOpen" 1): the open picture.
  ASSERT_NE(frame->openIcon, nullptr);
  ASSERT_NE(frame->closedIcon, nullptr);
  EXPECT_EQ(frame->glyphsBarButton.Send(ui::bm::kGetImage, ui::image_kind::kIcon),
            reinterpret_cast<ui::LRESULT>(frame->openIcon.get()));
}

TEST_F(CompleteEditFrame, TheStripStartsHiddenWithTheClosedPictureWhenThePreferenceSaysSo) {
  g_Options->GlyphsBarOpen = 0;
  g_Options->EditRulers = 0;
  TestEditFrame* frame = Open();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->glyphsBarShown, 0);
  EXPECT_EQ(frame->rulersShown, 0);
  EXPECT_FALSE(frame->glyphsBar.IsVisible());
  EXPECT_EQ(frame->glyphsBarButton.Send(ui::bm::kGetImage, ui::image_kind::kIcon),
            reinterpret_cast<ui::LRESULT>(frame->closedIcon.get()));
}

// The window makes itself about square: the mean A of the client's width
// and height wide and A less a tenth of it high (plus the frame's own
// borders), and no further than the MDI client reaches.
TEST_F(CompleteEditFrame, GivesItselfASquarishSizeWithinTheMdiClient) {
  struct Case {
    const char* name;
    ui::Rect place;  // where it is made, in the MDI client
  };
  const ui::Rect room = main_.client()->GetClientRect();
  const Case cases[] = {
      {"room to grow", {10, 20, 10 + 640, 20 + 300}},
      {"at the right edge", {room.right - 300, 0, room.right + 100, 500}},
      {"at the bottom edge", {0, room.bottom - 250, 400, room.bottom + 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestEditFrame frame;
    ASSERT_TRUE(
        frame.CreateChild(&main_, "Glyph", ui::ws::kOverlappedWindow | ui::ws::kVisible, &c.place));
    const ui::Rect now = frame.GetRectInParent();
    const int32_t borderX = now.Width() - frame.GetClientRect().Width();
    const int32_t borderY = now.Height() - frame.GetClientRect().Height();
    const int32_t w0 = c.place.Width() - borderX;
    const int32_t h0 = c.place.Height() - borderY;
    const int32_t a = (w0 + h0) / 2;
    EXPECT_EQ(now.left, c.place.left);
    EXPECT_EQ(now.top, c.place.top);
    EXPECT_EQ(now.Width(), std::min(a + borderX, room.right - c.place.left));
    EXPECT_EQ(now.Height(), std::min(a - (w0 + h0) / 20 + borderY, room.bottom - c.place.top));
    frame.Destroy();
  }
}

// Without a toolbar the bars are done (1); a toolbar maker that fails
// makes the window's creation fail.
TEST_F(CompleteEditFrame, ABarMakerThatFailsMakesTheCreationFail) {
  EXPECT_NE(MakeFrame([](TestEditFrame& f) { f.toolBarResult = 1; }), nullptr);
  EXPECT_EQ(MakeFrame([](TestEditFrame& f) { f.toolBarResult = 0; }), nullptr);
  EXPECT_FALSE(ui::IsWindow(frame_.get()));
  // No toolbar: the dialog bar is never asked for.
  EXPECT_NE(MakeFrame([](TestEditFrame& f) { f.dialogBarResult = 0; }), nullptr);
}

TEST_F(CompleteEditFrame, CannotBeDraggedSmallerThan100By150) {
  TestEditFrame* frame = Open();
  ASSERT_NE(frame, nullptr);
  ui::MinMaxInfo info;
  frame->Send(ui::msg::kGetMinMaxInfo, 0, reinterpret_cast<ui::LPARAM>(&info));
  EXPECT_EQ(info.minTrackSize.x, 100);
  EXPECT_EQ(info.minTrackSize.y, 150);
}

// The layout around the view, with the rulers and the strip each shown or
// hidden: rulers hidden have no size and the view starts at the area's
// top-left; the strip takes its height off the bottom.
TEST_F(CompleteEditFrame, PlacesTheChildrenAroundTheView) {
  struct Case {
    const char* name;
    int rulers;
    int strip;
  };
  const Case cases[] = {
      {"rulers and strip", 1, 1},
      {"rulers only", 1, 0},
      {"strip only", 0, 1},
      {"neither", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_Options->EditRulers = c.rulers;
    g_Options->GlyphsBarOpen = c.strip;
    TestEditFrame* frame = OpenOn(fixture::kCodeA);
    ASSERT_NE(frame, nullptr);

    const ui::Rect client = frame->GetClientRect();
    const int32_t cxa = ui::GetSystemMetric(ui::sm::kCxHScroll);
    const int32_t cya = ui::GetSystemMetric(ui::sm::kCyVScroll);
    const int32_t rw = c.rulers ? std::max(cxa, 16) : 0;
    const int32_t rh = c.rulers ? std::max(cya, 16) : 0;
    const int32_t bh = frame->glyphsBar.cellHeight();
    const int32_t r = client.right;
    const int32_t b = client.bottom - 1;
    const int32_t b2 = c.strip ? b - bh : b;
    const int32_t w = r;
    const int32_t h = b2;
    auto rect = [](int32_t x, int32_t y, int32_t cx, int32_t cy) {
      return ui::Rect{x, y, x + std::max(cx, 0), y + std::max(cy, 0)};
    };

    EXPECT_EQ(Place(frame->hScroll), rect(rw, b2 - cya, w - rw - cxa + 1, cya));
    EXPECT_EQ(Place(frame->vScroll), rect(r - cxa, rh, cxa, h - rh - cya + 1));
    EXPECT_EQ(Place(frame->corner), rect(0, 0, rw, rh));
    EXPECT_EQ(Place(frame->hRuler), rect(rw, 0, w - rw + 1, rh));
    EXPECT_EQ(Place(frame->vRuler), rect(0, rh, rw, h - rh));
    EXPECT_EQ(Place(*frame->view()), rect(rw, rh, w - rw - cxa, h - rh - cya));
    EXPECT_EQ(Place(frame->glyphsBarButton), rect(r - cxa, b2 - cya, cxa, cya));
    if (c.strip) EXPECT_EQ(Place(frame->glyphsBar), rect(0, b - bh, w, bh));
    EXPECT_EQ(frame->glyphsBar.IsVisible(), c.strip != 0);
    EXPECT_EQ(frame->lastLayoutWidth, int16_t(w));
    EXPECT_EQ(frame->lastLayoutHeight, int16_t(h));
    frame_.reset();
  }
}

// A minimised frame keeps its children where they were.
TEST_F(CompleteEditFrame, LaysNothingOutWhenMinimised) {
  TestEditFrame* frame = OpenOn(fixture::kCodeA);
  ASSERT_NE(frame, nullptr);
  const ui::Rect before = Place(*frame->view());
  frame->view()->MoveWindow(ui::Rect{5, 5, 50, 50});
  frame->LayoutChildren(int(ui::sizekind::kMinimized), 0, 0);
  EXPECT_EQ(Place(*frame->view()), (ui::Rect{5, 5, 50, 50}));
  frame->LayoutChildren(0, 0, 0);
  EXPECT_EQ(Place(*frame->view()), before);
}

}  // namespace complete_edit_frame_test
