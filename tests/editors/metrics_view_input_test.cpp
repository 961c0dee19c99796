// The metrics view's mouse, driven headless through the platform's input: a
// line of a two-master font in a stand-in frame that records what the view
// tells it, and a stand-in main window that records the undo points and
// change notices. The drags change the font only at the release, behind one
// undo point; Ctrl decides the masters; the leading edge of a line has no
// handle; a right click abandons only a kerning drag; an empty glyph cannot be
// moved whole; every drag drops the stored TrueType data; the wheel, the
// prompts, the double click, the context menus and the drag image.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "appkit/appkit_test_support.h"
#include "appkit/wmx_messages.h"
#include "editors/editors_test_support.h"
#include "editors/metrics_layout.h"
#include "editors/metrics_view.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/mmspace.h"
#include "model/program_options.h"
#include "platform/application.h"
#include "platform/window_testing.h"
#include "support/outline_fixtures.h"
#include "views/canvas.h"

namespace metrics_view_input_test {

using namespace metricsinput;

class MetricsViewInputTest : public metricsinput::MetricsViewFixture {};

// A left sidebearing dragged 30 pixels left: the font keeps its values while
// the button is held (the frame hears of each step), and the release writes
// the new sidebearing behind exactly one undo point, on the master shown or,
// with Ctrl held at the release, on every master.
TEST_F(MetricsViewInputTest, LeftSidebearingDragWritesTheFontOnceAtTheRelease) {
  for (const bool ctrl : {false, true}) {
    SCOPED_TRACE(ctrl ? "Ctrl at the release" : "without Ctrl");
    font_ = LineFont();
    view_->setFont(font_.get());
    Show(metrics_mode::kMetrics);
    MakeCurrent(1);
    const int32_t x = P(1).x;
    const int32_t d = FontX(x) - FontX(x - 30);
    ASSERT_GT(d, 0);

    Down(x, GlyphY());
    ASSERT_EQ(view_->dragState(), metrics_drag::kLeftSidebearing);
    MoveTo(x - 10, GlyphY());
    MoveTo(x - 30, GlyphY());
    EXPECT_EQ(Glyph(kLineV).Width(0), 600);
    EXPECT_EQ(LeftEdge(Glyph(kLineV), 0), 40);
    EXPECT_TRUE(main_.Of(WMX_BEFOREGLYPHCHANGE).empty());
    const std::vector<SentMessage> updates = frame_.Of(WMX_PREVIEWUPDATE);
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_EQ(updates[1].wParam, 1u);
    EXPECT_EQ(P(1).xMin, 40 + d);
    EXPECT_EQ(P(1).advance, 600 + d);

    if (ctrl) ui::testing::KeyDown(ui::vk::kControl);
    Up(x - 30, GlyphY());
    if (ctrl) ui::testing::KeyUp(ui::vk::kControl);

    const std::vector<SentMessage> undo = main_.Of(WMX_BEFOREGLYPHCHANGE);
    ASSERT_EQ(undo.size(), 1u);
    EXPECT_EQ(undo[0].wParam, ui::WPARAM(kLineV));
    const std::vector<SentMessage> changed = main_.Of(WMX_FONTGLYPHCHANGED);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].wParam, ui::WPARAM(kLineV));
    EXPECT_EQ(changed[0].lParam, reinterpret_cast<ui::LPARAM>(font_.get()));
    EXPECT_EQ(Glyph(kLineV).Width(0), 600 + d);
    EXPECT_EQ(LeftEdge(Glyph(kLineV), 0), 40 + d);
    EXPECT_EQ(Glyph(kLineV).Width(1), ctrl ? 700 + d : 700);
    EXPECT_EQ(LeftEdge(Glyph(kLineV), 1), ctrl ? 60 + d : 60);
    EXPECT_FALSE(view_->tracking());
    EXPECT_EQ(view_->dragState(), metrics_drag::kNone);
  }
}

// With Ctrl at the release a right sidebearing or a glyph moved across
// changes every master by the amount shown: each master keeps its own width.
TEST_F(MetricsViewInputTest, CtrlAtTheReleaseMovesEachMastersOwnWidth) {
  for (const int state : {metrics_drag::kRightSidebearing, metrics_drag::kGlyphAcross}) {
    SCOPED_TRACE(state == metrics_drag::kRightSidebearing ? "right sidebearing" : "across");
    font_ = LineFont();
    view_->setFont(font_.get());
    Show(metrics_mode::kMetrics);
    MakeCurrent(1);
    const int32_t x =
        state == metrics_drag::kRightSidebearing ? P(1).xEnd : (P(1).x + P(1).xEnd) / 2;
    Down(x, GlyphY());
    ASSERT_EQ(view_->dragState(), state);
    MoveTo(x + 30, GlyphY());
    const int32_t grown = P(1).advance - 600;
    const int32_t shift = P(1).xMin - 40;
    ui::testing::KeyDown(ui::vk::kControl);
    Up(x + 30, GlyphY());
    ui::testing::KeyUp(ui::vk::kControl);
    EXPECT_EQ(Glyph(kLineV).Width(0), 600 + grown);
    EXPECT_EQ(Glyph(kLineV).Width(1), 700 + grown);
    EXPECT_EQ(LeftEdge(Glyph(kLineV), 0), 40 + shift);
    EXPECT_EQ(LeftEdge(Glyph(kLineV), 1), 60 + shift);
    if (state == metrics_drag::kRightSidebearing)
      EXPECT_GT(grown, 0);
    else
      EXPECT_GT(shift, 0);
  }
}

// The leading edge of a line's first glyph is where the line starts: no
// handle there, left to right or right to left; its other edge has one.
TEST_F(MetricsViewInputTest, TheFirstGlyphHasNoHandleOnTheLeadingEdge) {
  for (const int rtl : {0, 1}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    Show(metrics_mode::kMetrics, rtl);
    MakeCurrent(0);
    const int32_t leading = rtl ? P(0).xEnd : P(0).x;
    const int32_t trailing = rtl ? P(0).x : P(0).xEnd;
    const int trailingPart = rtl ? WPREVIEW::kPartLeftHandle : WPREVIEW::kPartRightHandle;
    int part = -1;
    view_->HitTest(leading, GlyphY(), &part);
    EXPECT_NE(part, WPREVIEW::kPartLeftHandle);
    EXPECT_NE(part, WPREVIEW::kPartRightHandle);
    EXPECT_EQ(view_->HitTest(trailing, GlyphY(), &part), 0);
    EXPECT_EQ(part, trailingPart);

    // A press on the leading edge starts no handle drag.
    Down(leading + (rtl ? -1 : 1), GlyphY());
    EXPECT_NE(view_->dragState(), metrics_drag::kLeftSidebearing);
    EXPECT_NE(view_->dragState(), metrics_drag::kRightSidebearing);
    Up(leading, GlyphY());
    // The line's second glyph has both.
    MakeCurrent(1);
    EXPECT_EQ(view_->HitTest(P(1).x, GlyphY(), &part), 1);
    EXPECT_EQ(part, WPREVIEW::kPartLeftHandle);
    EXPECT_EQ(view_->HitTest(P(1).xEnd, GlyphY(), &part), 1);
    EXPECT_EQ(part, WPREVIEW::kPartRightHandle);
  }
}

// A right click during a kerning drag abandons it and asks the frame to
// clear the pair; no undo point, no change and no context menu follow. During
// a sidebearing drag the right button does nothing.
TEST_F(MetricsViewInputTest, ARightClickAbandonsOnlyAKerningDrag) {
  editorstest::RecordingPopups popups;
  Glyph(kLineA).SetKerningPair(kLineV, -40, 0, 0, 0);
  Show(metrics_mode::kKerning);
  MakeCurrent(0);
  const int32_t grab = (P(1).x + P(1).xEnd) / 2;
  Down(grab, GlyphY());
  ASSERT_EQ(view_->dragState(), metrics_drag::kKerning);
  MoveTo(grab - 20, GlyphY());
  ASSERT_EQ(frame_.Of(WMX_PREVIEWUPDATE).back().wParam, 4u);
  RightClick(grab - 20, GlyphY());
  EXPECT_EQ(frame_.Of(WMX_CLEARPAIRKERNING),
            (std::vector<SentMessage>{{WMX_CLEARPAIRKERNING, 0, 0}}));
  EXPECT_FALSE(view_->tracking());
  EXPECT_EQ(view_->dragState(), metrics_drag::kNone);
  EXPECT_EQ(ui::Window::GetCapture(), nullptr);
  Up(grab - 20, GlyphY());
  EXPECT_TRUE(main_.Of(WMX_BEFOREGLYPHCHANGE).empty());
  EXPECT_EQ(KerningOf(Glyph(kLineA), kLineV, 0), -40);
  EXPECT_TRUE(popups.tracked.empty());

  Show(metrics_mode::kMetrics);
  MakeCurrent(1);
  Down(P(1).xEnd, GlyphY());
  ASSERT_EQ(view_->dragState(), metrics_drag::kRightSidebearing);
  RightClick(P(1).xEnd + 5, GlyphY());
  EXPECT_TRUE(frame_.Of(WMX_CLEARPAIRKERNING).empty());
  EXPECT_TRUE(view_->tracking());
  EXPECT_EQ(view_->dragState(), metrics_drag::kRightSidebearing);
  EXPECT_TRUE(popups.tracked.empty());
  Up(P(1).xEnd, GlyphY());
  EXPECT_EQ(main_.Of(WMX_BEFOREGLYPHCHANGE).size(), 1u);
}

// A glyph without an outline (a space) cannot be dragged whole: a press on
// it only makes it current. Its handles still change the width, and its
// unknown sidebearings stay unknown.
TEST_F(MetricsViewInputTest, AnEmptyGlyphCannotBeMovedWhole) {
  MakeCurrent(3);
  ASSERT_EQ(P(3).xMin, kMissingBound);
  Down((P(3).x + P(3).xEnd) / 2, GlyphY());
  EXPECT_EQ(view_->dragState(), metrics_drag::kNone);
  EXPECT_FALSE(view_->tracking());
  EXPECT_EQ(view_->current(), 3);
  Up((P(3).x + P(3).xEnd) / 2, GlyphY());
  EXPECT_TRUE(main_.Of(WMX_BEFOREGLYPHCHANGE).empty());

  const int32_t x = P(3).xEnd;
  Down(x, GlyphY());
  ASSERT_EQ(view_->dragState(), metrics_drag::kRightSidebearing);
  MoveTo(x + 40, GlyphY());
  EXPECT_EQ(P(3).rightBearing, kMissingBound);
  EXPECT_EQ(P(3).xMin, kMissingBound);
  const int32_t width = FontX(x + 40) - FontX(P(3).x);
  Up(x + 40, GlyphY());
  EXPECT_EQ(Glyph(kLineSpace).Width(0), width);
  EXPECT_EQ(Glyph(kLineSpace).NodeCount(), 0);
}

// Each kind of drag: the prompt while it runs, and what the release writes.
// Every one but kerning drops the glyph's stored TrueType data, the vertical
// move included, since its points would no longer match the outline.
TEST_F(MetricsViewInputTest, EachDragHasItsPromptAndDropsTheTrueTypeData) {
  struct Case {
    const char* name;
    int mode;
    int state;
    int32_t prompt;
    int32_t edited;
    bool shift;
    std::function<void(MetricsViewInputTest&, int32_t* x, int32_t* y)> grab;
    std::function<void(MetricsViewInputTest&)> check;
  };
  const Case cases[] = {
      {"left sidebearing", metrics_mode::kMetrics, metrics_drag::kLeftSidebearing, 22303, kLineV,
       false,
       [](MetricsViewInputTest& t, int32_t* x, int32_t* y) { *x = t.P(1).x, *y = t.GlyphY(); },
       [](MetricsViewInputTest& t) { EXPECT_GT(t.Glyph(kLineV).Width(0), 600); }},
      {"right sidebearing", metrics_mode::kMetrics, metrics_drag::kRightSidebearing, 22304, kLineV,
       false,
       [](MetricsViewInputTest& t, int32_t* x, int32_t* y) { *x = t.P(1).xEnd, *y = t.GlyphY(); },
       [](MetricsViewInputTest& t) {
         EXPECT_LT(t.Glyph(kLineV).Width(0), 600);
         EXPECT_EQ(LeftEdge(t.Glyph(kLineV), 0), 40);
       }},
      {"glyph across", metrics_mode::kMetrics, metrics_drag::kGlyphAcross, 22305, kLineV, false,
       [](MetricsViewInputTest& t, int32_t* x, int32_t* y) {
         *x = (t.P(1).x + t.P(1).xEnd) / 2, *y = t.GlyphY();
       },
       [](MetricsViewInputTest& t) {
         EXPECT_EQ(t.Glyph(kLineV).Width(0), 600);
         EXPECT_LT(LeftEdge(t.Glyph(kLineV), 0), 40);
         EXPECT_EQ(Bottom(t.Glyph(kLineV), 0), 0);
       }},
      {"glyph up or down", metrics_mode::kMetrics, metrics_drag::kGlyphUpDown, 22306, kLineV, true,
       [](MetricsViewInputTest& t, int32_t* x, int32_t* y) {
         *x = (t.P(1).x + t.P(1).xEnd) / 2, *y = t.GlyphY();
       },
       [](MetricsViewInputTest& t) {
         EXPECT_EQ(t.Glyph(kLineV).Width(0), 600);
         EXPECT_EQ(LeftEdge(t.Glyph(kLineV), 0), 40);
         // Ten pixels down and ten left: only down counts.
         EXPECT_EQ(Bottom(t.Glyph(kLineV), 0),
                   metrics_layout::Round(10 / t.view_->mapping().yScale));
       }},
      {"kerning", metrics_mode::kKerning, metrics_drag::kKerning, 22307, kLineA, false,
       [](MetricsViewInputTest& t, int32_t* x, int32_t* y) {
         *x = (t.P(1).x + t.P(1).xEnd) / 2, *y = t.GlyphY();
       },
       [](MetricsViewInputTest& t) {
         EXPECT_LT(KerningOf(t.Glyph(kLineA), kLineV, 0), 0);
         EXPECT_EQ(KerningOf(t.Glyph(kLineA), kLineV, 1), 0);
         EXPECT_EQ(t.frame_.Of(WMX_PREVIEWUPDATE).back().wParam, 8u);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    font_ = LineFont();
    for (int32_t g = 0; g < font_->GlyphCount(); ++g)
      font_->GetGlyph(g)->ttData = std::make_unique<TTGLYPHDATA>();
    view_->setFont(font_.get());
    Show(c.mode);
    MakeCurrent(c.mode == metrics_mode::kKerning ? 0 : 1);
    EXPECT_EQ(view_->GetPromptId(), c.mode == metrics_mode::kKerning ? 22302 : 22301);
    int32_t x = 0, y = 0;
    c.grab(*this, &x, &y);
    if (c.shift) ui::testing::KeyDown(ui::vk::kShift);
    Down(x, y);
    if (c.shift) ui::testing::KeyUp(ui::vk::kShift);
    ASSERT_EQ(view_->dragState(), c.state);
    EXPECT_EQ(view_->GetPromptId(), c.prompt);
    MoveTo(x - 10, y + 10);
    ASSERT_FALSE(main_.Of(WMX_SETPROMPT).empty());
    EXPECT_EQ(main_.Of(WMX_SETPROMPT).back().wParam, ui::WPARAM(c.prompt));
    EXPECT_NE(Glyph(c.edited).ttData, nullptr);
    Up(x - 10, y + 10);
    EXPECT_EQ(main_.Of(WMX_BEFOREGLYPHCHANGE).size(), 1u);
    // A kerning pair leaves the outline, and its TrueType data, alone.
    if (c.state == metrics_drag::kKerning)
      EXPECT_NE(Glyph(c.edited).ttData, nullptr);
    else
      EXPECT_EQ(Glyph(c.edited).ttData, nullptr);
    for (int32_t g = 0; g < font_->GlyphCount(); ++g)
      if (g != c.edited) EXPECT_NE(font_->GetGlyph(g)->ttData, nullptr) << g;
    c.check(*this);
  }
}

// The prompts at rest: by mode, and whether a glyph or pair is current.
TEST_F(MetricsViewInputTest, PromptsAtRestFollowTheModeAndTheCurrentPosition) {
  const struct {
    int mode;
    int32_t current;
    int32_t prompt;
  } cases[] = {
      {metrics_mode::kPreview, -1, 22300}, {metrics_mode::kMetrics, -1, 22309},
      {metrics_mode::kMetrics, 2, 22301},  {metrics_mode::kKerning, -1, 22310},
      {metrics_mode::kKerning, 0, 22302},
  };
  for (const auto& c : cases) {
    Show(c.mode);
    MakeCurrent(c.current);
    EXPECT_EQ(view_->GetPromptId(), c.prompt) << c.mode << " " << c.current;
  }
}

// Ctrl with the wheel steps the current character through the frame's
// commands instead of scrolling.
TEST_F(MetricsViewInputTest, CtrlWheelStepsTheCharacterInsteadOfScrolling) {
  view_->SetFocus();
  const ui::Point screen = view_->ClientToScreen(ui::Point{100, 100});
  const int32_t yOffset = Baseline();
  {
    const editorstest::HeldKeys ctrl({ui::vk::kControl});
    ui::testing::MouseWheel(120, screen);
    ui::testing::MouseWheel(-120, screen);
    ui::testing::RunUntilIdle();
  }
  const std::vector<SentMessage> commands = frame_.Of(ui::msg::kCommand);
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(ui::LowWord(commands[0].wParam), 32951u);
  EXPECT_EQ(ui::LowWord(commands[1].wParam), 32952u);
  EXPECT_EQ(Baseline(), yOffset);
}

// A double click on a glyph asks the frame to open it, when the preference
// says so.
TEST_F(MetricsViewInputTest, DoubleClickOpensTheGlyphWhenThePreferenceSaysSo) {
  for (const int32_t preference : {1, 0}) {
    g_Options->ChartDoubleClick = preference;
    frame_.sent.clear();
    const ui::Point at{(P(2).x + P(2).xEnd) / 2, GlyphY()};
    ui::testing::Click(view_.get(), at);
    ui::testing::Click(view_.get(), at);
    ui::testing::RunUntilIdle();
    const std::vector<SentMessage> opened = frame_.Of(WMX_EDITGLYPH);
    if (preference != 0)
      EXPECT_EQ(opened, (std::vector<SentMessage>{{WMX_EDITGLYPH, ui::WPARAM(kLineO), 0}}));
    else
      EXPECT_TRUE(opened.empty());
  }
}

// A right click shows the mode's context menu once (at the press; the
// release's request is not answered a second time).
TEST_F(MetricsViewInputTest, ARightClickShowsTheModesMenuOnce) {
  editorstest::RecordingPopups popups;
  const struct {
    int mode;
    int32_t menu;
  } cases[] = {
      {metrics_mode::kPreview, 270}, {metrics_mode::kMetrics, 423}, {metrics_mode::kKerning, 424}};
  for (const auto& c : cases) {
    Show(c.mode);
    popups.tracked.clear();
    RightClick(100, GlyphY());
    ASSERT_EQ(popups.tracked.size(), 1u) << c.mode;
    EXPECT_EQ(popups.tracked[0].menu, popups.GetMenuById(c.menu)->GetSubMenu(0));
    EXPECT_EQ(popups.tracked[0].owner, &main_);
  }
}

// The drag image inverts the glyph's pixels, so a second drawing puts the
// view back as it was.
TEST_F(MetricsViewInputTest, TheDragImageDrawnTwiceRestoresThePixels) {
  MakeCurrent(1);
  view_->MakeDragImage(1);
  gfx::Bitmap* image = view_->image();
  ASSERT_NE(image, nullptr);
  const std::vector<uint8_t> before(image->bits(), image->bits() + image->byteCount());
  CANVAS canvas;
  ASSERT_NE(canvas.AttachWindowDC(view_.get()), nullptr);
  view_->DrawDragImage(canvas, 1);
  canvas.ReleaseWindowDC();
  const std::vector<uint8_t> once(image->bits(), image->bits() + image->byteCount());
  EXPECT_NE(once, before);
  ASSERT_NE(canvas.AttachWindowDC(view_.get()), nullptr);
  view_->DrawDragImage(canvas, 1);
  canvas.ReleaseWindowDC();
  const std::vector<uint8_t> twice(image->bits(), image->bits() + image->byteCount());
  EXPECT_EQ(twice, before);
  view_->FreeDragImage();
}

// A line wider than the view scrolls: Shift with the wheel by a page of the
// horizontal bar, a drag with Space held by the distance dragged. Neither
// touches the font, and the pixels moved agree with a new paint.
TEST_F(MetricsViewInputTest, TheWheelWithShiftAndASpaceDragScrollTheLine) {
  view_->setText(u"AVo oAVo oAVo oAVo o");
  view_->SetScale(true);
  view_->Layout();
  view_->Relayout();
  view_->UpdateScrollBars(true, true);
  view_->Invalidate();
  ui::testing::RunUntilIdle();
  ASSERT_GT(view_->lineWidth(), view_->GetClientRect().right);
  ui::ScrollInfo bar;
  view_->GetScrollInfo(ui::sb::kHorz, &bar);
  const int32_t page = std::max((bar.max - bar.min) / 10, 10);
  const int32_t start = view_->mapping().xOffset;
  const int32_t firstX = P(0).x;

  view_->SetFocus();
  {
    const editorstest::HeldKeys shift({ui::vk::kShift});
    ui::testing::MouseWheel(-120, view_->ClientToScreen(ui::Point{300, GlyphY()}));
    ui::testing::RunUntilIdle();
  }
  EXPECT_EQ(view_->mapping().xOffset, start - page);
  EXPECT_EQ(P(0).x, firstX - page);

  {
    const editorstest::HeldKeys space({ui::vk::kSpace});
    Down(500, GlyphY());
    EXPECT_TRUE(view_->tracking());
    MoveTo(450, GlyphY());
    MoveTo(400, GlyphY());
    Up(400, GlyphY());
  }
  EXPECT_FALSE(view_->tracking());
  EXPECT_EQ(view_->mapping().xOffset, start - page - 100);
  EXPECT_EQ(P(0).x, firstX - page - 100);
  EXPECT_TRUE(main_.Of(WMX_BEFOREGLYPHCHANGE).empty());
  EXPECT_EQ(Glyph(kLineA).Width(0), 600);
  // What the scrolling moved and painted in the client area is what a
  // whole new paint gives.
  const std::vector<uint32_t> scrolled = ClientPixels();
  view_->Invalidate();
  ui::testing::RunUntilIdle();
  EXPECT_TRUE(scrolled == ClientPixels());
}

// The cursor over the line shows what a press there would start.
TEST_F(MetricsViewInputTest, TheCursorShowsWhatAPressWouldStart) {
  using At = std::function<ui::Point(MetricsViewInputTest&)>;
  const ui::Cursor* arrow = ui::LoadStandardCursor(ui::cursor_id::kArrow);
  const ui::Cursor* hand = ui::LoadCursor(227);
  const ui::Cursor* upDown = ui::LoadCursor(229);
  const ui::Cursor* across = ui::LoadCursor(238);
  ASSERT_NE(hand, nullptr);
  ASSERT_NE(upDown, nullptr);
  ASSERT_NE(across, nullptr);
  const auto middle = [](MetricsViewInputTest& t, int32_t i) {
    return (t.P(i).x + t.P(i).xEnd) / 2;
  };
  const struct {
    const char* name;
    int mode;
    int32_t current;
    At at;
    const ui::Cursor* cursor;
  } cases[] = {
      {"current glyph", metrics_mode::kMetrics, 1,
       [&](MetricsViewInputTest& t) {
         return ui::Point{middle(t, 1), t.GlyphY()};
       },
       hand},
      {"current glyph at the baseline", metrics_mode::kMetrics, 1,
       [&](MetricsViewInputTest& t) {
         return ui::Point{middle(t, 1), t.Baseline() - 2};
       },
       upDown},
      {"left handle", metrics_mode::kMetrics, 1,
       [](MetricsViewInputTest& t) {
         return ui::Point{t.P(1).x, t.GlyphY()};
       },
       across},
      {"another glyph", metrics_mode::kMetrics, 1,
       [&](MetricsViewInputTest& t) {
         return ui::Point{middle(t, 2), t.GlyphY()};
       },
       arrow},
      {"the pair's right glyph", metrics_mode::kKerning, 0,
       [&](MetricsViewInputTest& t) {
         return ui::Point{middle(t, 1), t.GlyphY()};
       },
       hand},
      {"kerning handle", metrics_mode::kKerning, 0,
       [](MetricsViewInputTest& t) {
         return ui::Point{t.P(0).xEnd, t.GlyphY()};
       },
       across},
      {"preview", metrics_mode::kPreview, -1,
       [&](MetricsViewInputTest& t) {
         return ui::Point{middle(t, 1), t.GlyphY()};
       },
       arrow},
  };
  for (const auto& c : cases) {
    Show(c.mode);
    MakeCurrent(c.current);
    ui::SetCursor(nullptr);
    MoveTo(c.at(*this).x, c.at(*this).y);
    EXPECT_EQ(ui::GetCursor(), c.cursor) << c.name;
  }
}

// A font of one unit per em (as a damaged file may claim) blows every glyph
// up past any picture a drag could carry: the glyph is still moved, without
// an image, and its change written as usual.
TEST_F(MetricsViewInputTest, AGlyphTooLargeForADragImageIsStillMoved) {
  font_->info.upm = 1;
  Show(metrics_mode::kMetrics);
  MakeCurrent(1);
  const int32_t x = std::clamp((P(1).x + P(1).xEnd) / 2, 10, 800);
  ASSERT_LT(P(1).x, x);
  ASSERT_LT(x, P(1).xEnd);
  Down(x, GlyphY());
  ASSERT_EQ(view_->dragState(), metrics_drag::kGlyphAcross);
  MoveTo(x + 40, GlyphY());
  Up(x + 40, GlyphY());
  EXPECT_EQ(main_.Of(WMX_BEFOREGLYPHCHANGE).size(), 1u);
  EXPECT_EQ(main_.Of(WMX_FONTGLYPHCHANGED).size(), 1u);
  EXPECT_EQ(Glyph(kLineV).Width(0), 600);
}

// A press on a pair glyph's class marker offers its kerning classes, by
// name, to the frame.
TEST_F(MetricsViewInputTest, AClassMarkerOffersThePairsKerningClasses) {
  editorstest::RecordingPopups popups;
  font_->classes.emplace_back("caps: A V");
  font_->classes.emplace_back("_left: A' o");
  font_->classes.emplace_back("_right: V' o");
  Show(metrics_mode::kKerning);
  MakeCurrent(0);
  ASSERT_EQ(view_->leftClasses(), (std::vector<int32_t>{1}));
  ASSERT_EQ(view_->rightClasses(), (std::vector<int32_t>{2}));
  const struct {
    int32_t x;
    uint32_t command;
    const char* name;
  } cases[] = {{P(0).xEnd - 10, 6001, "_left"}, {P(1).xEnd - 10, 6002, "_right"}};
  for (const auto& c : cases) {
    popups.tracked.clear();
    Down(c.x, Baseline() + 15);
    Up(c.x, Baseline() + 15);
    ASSERT_EQ(popups.tracked.size(), 1u) << c.name;
    ui::Menu* menu = popups.tracked[0].menu;
    ASSERT_EQ(menu->GetItemCount(), 1);
    EXPECT_EQ(menu->GetItemId(0), c.command);
    EXPECT_EQ(menu->GetString(0, ui::mf::kByPosition), c.name);
    EXPECT_EQ(popups.tracked[0].owner, &frame_);
    EXPECT_EQ(view_->dragState(), metrics_drag::kNone);
  }
}

}  // namespace metrics_view_input_test
