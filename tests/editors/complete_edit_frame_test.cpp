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
#include "framework/kiv_toolbar.h"
#include "model/program_options.h"
#include "platform/command.h"
#include "platform/controls.h"
#include "platform/controls_basic.h"
#include "platform/docking.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "support/screen_capture.h"
#include "views/draw_resources.h"

namespace complete_edit_frame_test {

using editframe::RecordingDialogBar;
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

// ---------------------------------------------------------------------------
// The window's toolbar and its dialog bar

// The dialog bar takes the place of the slot's button, with 12-pixel
// separators either side, and stays on it as the toolbar places its items;
// the bars take their strip off the top of the area the children share.
TEST_F(CompleteEditFrame, TheDialogBarSitsOnTheToolbarInItsSlot) {
  TestEditFrame* frame = Open([](TestEditFrame& f) { f.makeBars = true; });
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(frame->toolBar, nullptr);
  ASSERT_NE(frame->recordingBar, nullptr);
  CKIVToolBar& bar = *frame->toolBar;
  const int slot = TestEditFrame::kBarSlot;
  const int32_t barWidth = frame->dialogBar->GetWindowRect().Width();
  ASSERT_GT(barWidth, 12);

  ASSERT_EQ(bar.GetCount(), int(TestEditFrame::kBarItems.size()));
  EXPECT_EQ(bar.CommandToIndex(TestEditFrame::kBarItems[slot]), -1);
  EXPECT_FALSE(bar.GetButton(slot)->IsSeparator());
  EXPECT_FALSE(bar.GetButton(slot)->IsStorable());
  ASSERT_TRUE(bar.GetButton(slot - 1)->IsSeparator());
  ASSERT_TRUE(bar.GetButton(slot + 1)->IsSeparator());
  EXPECT_EQ(bar.GetButton(slot - 1)->m_iImage, 12);
  EXPECT_EQ(bar.GetButton(slot + 1)->m_iImage, 12);
  EXPECT_FALSE(bar.GetButton(0)->IsSeparator());
  gfx::Rect place;
  bar.GetItemRect(slot, &place);
  EXPECT_EQ(frame->dialogBar->GetRectInParent().left, place.left);
  EXPECT_EQ(place.Width(), barWidth);
  gfx::Rect before;
  bar.GetItemRect(slot - 1, &before);
  EXPECT_EQ(before.Width(), 12);
  EXPECT_EQ(before.right, place.left);

  // The rulers start below the toolbar.
  EXPECT_EQ(frame->hRuler.GetRectInParent().top, bar.GetRectInParent().bottom);
}

// The window's toolbar cannot be closed on its own: floating, its frame
// has no close box.
TEST_F(CompleteEditFrame, TheFloatingToolbarsFrameHasNoCloseBox) {
  TestEditFrame* frame = Open([](TestEditFrame& f) { f.makeBars = true; });
  ASSERT_NE(frame, nullptr);
  frame->toolBar->EnableDocking(ui::cbrs::kAlignAny);
  ASSERT_TRUE(ui::FloatControlBar(frame, frame->toolBar.get(), ui::Point{300, 300}));
  ui::MiniDockFrameWindow* mini = ui::FloatingFrameOf(frame->toolBar.get());
  ASSERT_NE(mini, nullptr);
  mini->ModifyStyle(0, ui::ws::kSysMenu);
  frame->RecalcLayout(true);
  EXPECT_FALSE(mini->style() & ui::ws::kSysMenu);
  // The children still take the whole client area with the toolbar gone
  // from it.
  EXPECT_EQ(frame->hRuler.GetRectInParent().top, 0);
}

TEST_F(CompleteEditFrame, ADialogBarThatCannotBeMadeFailsTheCreation) {
  EXPECT_EQ(MakeFrame([](TestEditFrame& f) {
              f.makeBars = true;
              f.dialogBarResult = 0;
            }),
            nullptr);
}

// The zoom list follows the frame: "100 %" when the window is made, the
// zoom mode after every zoom, "Custom" when the zoom tool starts.
TEST_F(CompleteEditFrame, TheDialogBarsZoomListFollowsTheZoom) {
  RegisterMaker(tool_class::kZoom, 0, "zoom");
  TestEditFrame* frame = Open([](TestEditFrame& f) { f.makeBars = true; });
  ASSERT_NE(frame, nullptr);
  RecordingDialogBar* bar = frame->recordingBar;
  ASSERT_NE(bar, nullptr);
  ASSERT_FALSE(bar->settings.empty());
  EXPECT_EQ(bar->settings.front(), (std::pair<intptr_t, intptr_t>{1, 5}));

  frame->AttachFont(font_.get());
  bar->settings.clear();
  frame->SetZoomMode(3);
  frame->SetZoomMode(0);
  using P = std::vector<std::pair<intptr_t, intptr_t>>;
  EXPECT_EQ(bar->settings, (P{{1, 3}, {1, 0}}));
}

TEST_F(CompleteEditFrame, AnswersWhetherAToolbarButtonIsChecked) {
  TestEditFrame* frame = Open([](TestEditFrame& f) { f.makeBars = true; });
  ASSERT_NE(frame, nullptr);
  frame->toolBar->GetButton(0)->m_nStyle |= tbbs::kChecked;
  EXPECT_EQ(frame->IsToolBarButtonChecked(TestEditFrame::kBarItems[0]), 1);
  EXPECT_EQ(frame->IsToolBarButtonChecked(TestEditFrame::kBarItems[4]), 0);
  EXPECT_EQ(frame->IsToolBarButtonChecked(12345), 0);
  frame_.reset();
  TestEditFrame* plain = Open();
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->IsToolBarButtonChecked(TestEditFrame::kBarItems[0]), 0);
}

TEST_F(CompleteEditFrame, TheDialogBarGoesWithTheWindow) {
  TestEditFrame* frame = Open([](TestEditFrame& f) { f.makeBars = true; });
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(frame->dialogBar, nullptr);
  frame->Destroy();
  EXPECT_EQ(frame->dialogBar, nullptr);
}

// ---------------------------------------------------------------------------
// Zoom

TEST_F(CompleteEditFrame, EachZoomModeHasItsZoomValue) {
  const int32_t values[] = {0, 0, 25, 50, 75, 100, 150, 200, -250, -500, -1000, -2000, -4000};
  for (int mode = -2; mode <= 14; ++mode) {
    SCOPED_TRACE(mode);
    EXPECT_EQ(zoom_mode::ValueOf(mode), mode >= 0 && mode <= 12 ? values[mode] : 0);
  }
}

// Modes 1 to 12 fit the glyph at their zoom value; "Custom" (0) starts the
// zoom tool and leaves the mode; a negative mode is kept and starts the
// zoom tool; 13 and above are only kept.
TEST_F(CompleteEditFrame, SetsTheZoomModeAndMapsItToTheView) {
  struct Case {
    int mode;
    int modeAfter;
    bool zoomTool;
    bool refit;
  };
  std::vector<Case> cases = {{0, zoom_mode::k100Percent, true, false},
                             {-1, -1, true, false},
                             {13, 13, false, false},
                             {40, 40, false, false}};
  for (int m = 1; m <= 12; ++m)
    cases.push_back({m, m, false, true});
  RegisterMaker(tool_class::kZoom, 0, "zoom");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    TestEditFrame* frame = OpenOn(fixture::kCodeH);
    ASSERT_NE(frame, nullptr);
    PushRecording("edit");
    CEditWnd* view = frame->view();
    VIEWTRANSFORM& m = *view->mapping();
    m = VIEWTRANSFORM{7, 9, 0.125, -0.125};

    frame->SetZoomMode(c.mode);
    EXPECT_EQ(frame->zoomMode, c.modeAfter);
    EXPECT_EQ(Stack(), c.zoomTool ? (std::vector<std::string>{"zoom", "edit"})
                                  : (std::vector<std::string>{"edit"}));
    EXPECT_EQ(frame->customZoom, c.zoomTool ? 1 : 0);
    if (!c.refit) {
      EXPECT_EQ(m.xOffset, 7);
      EXPECT_EQ(m.xScale, 0.125);
      EXPECT_EQ(view->zoomValue, 100);
    } else {
      const int32_t value = zoom_mode::ValueOf(c.mode);
      EXPECT_EQ(view->zoomValue, value);
      // What the glyph's own fit gives for that value and the view's area.
      VIEWTRANSFORM expected;
      GEOMCONTEXT context = view->context;
      context.view = &expected;
      const ui::Rect client = view->GetClientRect();
      IRECT window;
      window.Set(0, 0, client.right, client.bottom);
      view->glyph->FitToView(&context, value, &window, &font_->glyphs, 0, font_->info.upm);
      EXPECT_EQ(m.xOffset, expected.xOffset);
      EXPECT_EQ(m.yOffset, expected.yOffset);
      EXPECT_DOUBLE_EQ(m.xScale, expected.xScale);
      EXPECT_DOUBLE_EQ(m.yScale, expected.yScale);
      // The fixed scales are exact.
      if (value < 0) EXPECT_DOUBLE_EQ(m.xScale, -value / 1000.0);
    }
    frame_.reset();
  }
}

// Without a zoom tool to make, "Custom" changes nothing: the tool stays,
// and a resize still fits the glyph again. Without a glyph it is not even
// tried.
TEST_F(CompleteEditFrame, CustomZoomWithoutAZoomToolChangesNothing) {
  TestEditFrame* frame = OpenOn(fixture::kCodeA);
  ASSERT_NE(frame, nullptr);
  PushRecording("edit");
  frame->SetZoomMode(0);
  EXPECT_EQ(Stack(), (std::vector<std::string>{"edit"}));
  EXPECT_EQ(frame->customZoom, 0);
  EXPECT_EQ(frame->zoomMode, zoom_mode::k100Percent);

  RegisterMaker(tool_class::kZoom, 0, "zoom");
  frame->SetGlyphByCode(fixture::kCodeF);
  frame->SetZoomMode(0);
  EXPECT_EQ(Stack(), (std::vector<std::string>{"edit"}));
  EXPECT_EQ(frame->customZoom, 0);
}

// Once the zoom tool has set the mapping, a resize keeps it; a glyph
// change fits the glyph again, and so does a resize after that.
TEST_F(CompleteEditFrame, TheZoomToolsMappingSurvivesAResizeUntilTheNextFit) {
  RegisterMaker(tool_class::kZoom, 0, "zoom");
  TestEditFrame* frame = OpenOn(fixture::kCodeA);
  ASSERT_NE(frame, nullptr);
  frame->SetZoomMode(zoom_mode::kFit);
  frame->SetZoomMode(zoom_mode::kCustom);
  VIEWTRANSFORM& m = *frame->view()->mapping();
  const VIEWTRANSFORM zoomed{-300, 900, 3.0, -3.0};
  m = zoomed;  // what the user zoomed to

  frame->MoveWindow(ui::Rect{0, 0, kFrameWidth + 80, kFrameHeight + 60});
  ui::testing::RunUntilIdle();
  EXPECT_EQ(m.xOffset, zoomed.xOffset);
  EXPECT_EQ(m.yOffset, zoomed.yOffset);
  EXPECT_EQ(m.xScale, zoomed.xScale);

  frame->SetGlyphByCode(fixture::kCodeB);
  EXPECT_EQ(frame->customZoom, 0);
  const VIEWTRANSFORM fitted = m;
  EXPECT_NE(fitted.xScale, zoomed.xScale);

  frame->MoveWindow(ui::Rect{0, 0, kFrameWidth, kFrameHeight});
  ui::testing::RunUntilIdle();
  EXPECT_LT(m.xScale, fitted.xScale);  // the smaller window fits it smaller
}

// ---------------------------------------------------------------------------
// The rulers and the strip

TEST_F(CompleteEditFrame, TheRulersCommandTogglesTheRulersAndItsPreference) {
  TestEditFrame* frame = OpenOn(fixture::kCodeA);
  ASSERT_NE(frame, nullptr);
  auto checked = [&] {
    ui::CommandUI ui;
    ui.id = CCompleteEditFrame::kRulersCommand;
    EXPECT_TRUE(ui::RouteCommandUI(frame, &ui));
    EXPECT_TRUE(ui.enabled.value_or(false));
    return ui.check.value_or(-1);
  };
  EXPECT_EQ(checked(), 1);
  for (const int shown : {0, 1}) {
    SCOPED_TRACE(shown);
    frame->Send(ui::msg::kCommand, ui::MakeWParam(CCompleteEditFrame::kRulersCommand, 0), 0);
    EXPECT_EQ(frame->rulersShown, shown);
    EXPECT_EQ(g_Options->EditRulers, shown);
    EXPECT_EQ(checked(), shown);
    for (ui::Window* w :
         {static_cast<ui::Window*>(&frame->hRuler), static_cast<ui::Window*>(&frame->vRuler),
          static_cast<ui::Window*>(&frame->corner)})
      EXPECT_EQ(w->IsVisible(), shown == 1);
    const ui::Rect view = Place(*frame->view());
    EXPECT_EQ(view.left, shown ? frame->vRuler.GetRectInParent().right : 0);
    EXPECT_EQ(view.top, shown ? frame->hRuler.GetRectInParent().bottom : 0);
  }
}

// The button between the scroll bars opens and closes the strip, changing
// its picture; a closed strip gives its height back to the view and the
// focus to the frame.
TEST_F(CompleteEditFrame, TheStripButtonOpensAndClosesTheStrip) {
  TestEditFrame* frame = OpenOn(fixture::kCodeB);
  ASSERT_NE(frame, nullptr);
  const ui::Rect open = Place(*frame->view());
  auto picture = [&] {
    return frame->glyphsBarButton.Send(ui::bm::kGetImage, ui::image_kind::kIcon);
  };
  frame->glyphsBar.SetFocus();

  frame->glyphsBarButton.Click();
  EXPECT_EQ(frame->glyphsBarShown, 0);
  EXPECT_EQ(g_Options->GlyphsBarOpen, 0);
  EXPECT_FALSE(frame->glyphsBar.IsVisible());
  EXPECT_EQ(picture(), reinterpret_cast<ui::LRESULT>(frame->closedIcon.get()));
  EXPECT_EQ(Place(*frame->view()).bottom, open.bottom + frame->glyphsBar.cellHeight());
  EXPECT_EQ(ui::Window::GetFocus(), frame);

  frame->glyphsBarButton.Click();
  EXPECT_EQ(frame->glyphsBarShown, 1);
  EXPECT_EQ(g_Options->GlyphsBarOpen, 1);
  EXPECT_TRUE(frame->glyphsBar.IsVisible());
  EXPECT_EQ(picture(), reinterpret_cast<ui::LRESULT>(frame->openIcon.get()));
  EXPECT_EQ(Place(*frame->view()), open);
  EXPECT_EQ(frame->glyphsBar.current(), fixture::kCodeB);
}

// Command 33527 moves the focus between the strip and the frame, opening
// a closed strip first.
TEST_F(CompleteEditFrame, TheStripFocusCommandOpensTheStripAndMovesTheFocus) {
  g_Options->GlyphsBarOpen = 0;
  TestEditFrame* frame = OpenOn(fixture::kCodeA);
  ASSERT_NE(frame, nullptr);
  frame->view()->SetFocus();
  auto focusStrip = [&] {
    frame->Send(ui::msg::kCommand, ui::MakeWParam(CCompleteEditFrame::kStripFocusCommand, 0), 0);
  };
  focusStrip();
  EXPECT_EQ(frame->glyphsBarShown, 1);
  EXPECT_EQ(g_Options->GlyphsBarOpen, 1);
  EXPECT_TRUE(frame->glyphsBar.IsVisible());
  EXPECT_EQ(frame->glyphsBarButton.Send(ui::bm::kGetImage, ui::image_kind::kIcon),
            reinterpret_cast<ui::LRESULT>(frame->openIcon.get()));
  EXPECT_EQ(ui::Window::GetFocus(), &frame->glyphsBar);
  focusStrip();
  EXPECT_EQ(ui::Window::GetFocus(), frame);
  focusStrip();
  EXPECT_EQ(ui::Window::GetFocus(), &frame->glyphsBar);
}

// ---------------------------------------------------------------------------
// Painting

// Below the children a one-pixel line in shared pen 25 runs along the
// client area's bottom; a maximised frame carries it up its right edge.
TEST_F(CompleteEditFrame, PaintsALineAlongItsBottomEdge) {
  for (const bool maximized : {false, true}) {
    SCOPED_TRACE(maximized ? "maximised" : "restored");
    TestEditFrame* frame = OpenOn(fixture::kCodeA);
    ASSERT_NE(frame, nullptr);
    if (maximized) frame->MDIMaximize();
    frame->Invalidate();
    ui::testing::RunUntilIdle();
    const gfx::Color pen = resources_->Pen(25)->color();
    const gfx::Bitmap* image = frame->image();
    ASSERT_NE(image, nullptr);
    const ui::Point origin = frame->ClientToScreen(ui::Point{0, 0});
    const ui::Rect outer = frame->GetWindowRect();
    const int32_t dx = origin.x - outer.left;
    const int32_t dy = origin.y - outer.top;
    const ui::Rect c = frame->GetClientRect();
    for (const int32_t x : {0, c.right / 2, c.right - 2})
      EXPECT_EQ(image->GetPixel(dx + x, dy + c.bottom - 1), pen) << x;
    if (maximized) EXPECT_EQ(image->GetPixel(dx + c.right - 1, dy + c.bottom / 2), pen);
    frame_.reset();
  }
}

// ---------------------------------------------------------------------------
// On a real display

// A frame in an MDI main frame showing the fixture font's "A" at "Fit",
// with the rulers and the strip open: the screen shows the frame exactly as
// its windows drew it (edit_frame_shot.png beside edit_frame_window.png in
// the working folder). Needs a display, imagemagick and the DejaVu fonts
// (the strip's captions); skipped otherwise.
class CompleteEditFrameScreen : public editorstest::ChartScreenTest {
 protected:
  void SetUp() override {
    ChartScreenTest::SetUp();
    if (!started_) return;
    g_Options->EditRulers = 1;
    g_Options->GlyphsBarOpen = 1;
    g_Options->DefaultGlyph = fixture::kCodeA;
    font_ = editframe::FixtureFont();
  }
  void TearDown() override {
    if (started_) {
      frame_.reset();
      ui::SetMainWindow(nullptr);
      if (ui::IsWindow(&main_)) main_.Destroy();
      ui::testing::ResetPlatform();
      font_.reset();
    }
    ChartScreenTest::TearDown();
  }

  editframe::RecordingMainFrame main_;
  std::unique_ptr<FONT> font_;
  std::unique_ptr<TestEditFrame> frame_;
};

TEST_F(CompleteEditFrameScreen, TheScreenShowsTheFramesOwnImage) {
  ASSERT_TRUE(main_.CreateFrame("Glyph window", ui::ws::kOverlappedWindow | ui::ws::kVisible,
                                ui::Rect{20, 20, 980, 780}));
  ui::SetMainWindow(&main_);
  main_.currentFont = font_.get();
  frame_ = std::make_unique<TestEditFrame>();
  const ui::Rect place{10, 10, 650, 570};
  ASSERT_TRUE(
      frame_->CreateChild(&main_, "Glyph", ui::ws::kOverlappedWindow | ui::ws::kVisible, &place));
  frame_->MoveWindow(place);
  frame_->AttachFont(font_.get());
  frame_->SetZoomMode(zoom_mode::kFit);
  ASSERT_TRUE(frame_->HasGlyph());
  ASSERT_TRUE(frame_->glyphsBar.IsVisible());
  ASSERT_TRUE(frame_->hRuler.IsVisible());

  ASSERT_TRUE(screencap::ShowFrame(&main_));
  const std::unique_ptr<gfx::Bitmap> image = ui::testing::PresentedImage(&main_);
  ASSERT_NE(image, nullptr);
  const ui::Rect area = frame_->GetWindowRect();
  const ui::Rect outer = main_.GetWindowRect();
  std::unique_ptr<gfx::Bitmap> own = gfx::Bitmap::Create(area.Width(), area.Height(), 32);
  for (int32_t y = 0; y < area.Height(); ++y)
    for (int32_t x = 0; x < area.Width(); ++x)
      own->SetPixel(x, y, image->GetPixel(area.left - outer.left + x, area.top - outer.top + y));
  EXPECT_EQ(
      screencap::CompareImageWithScreen(*own, area, "edit_frame_window.png", "edit_frame_shot.png"),
      "0");
}

}  // namespace complete_edit_frame_test
