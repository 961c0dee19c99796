// The measure tool on the glyph view of the edit tool's tests (scale 0.5,
// font origin at client (50, 250)): the measurement the Meter bar gets while
// dragging, Shift on an outline's normal and at 15-degree steps, the right
// button's menus, the enabling and the commands of the meter menu, and the
// pushed tool that pops at its release.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "edit_tool_support.h"
#include "tools/pixel_support.h"
#include "tools/meter_tool.h"

namespace meter_tool_test {

using edittooltest::EditToolTest;

class MeterToolTest : public EditToolTest {
 protected:
  void SetUp() override {
    EditToolTest::SetUp();
    RegisterMeterTool();
  }
  void TearDown() override {
    RegisterToolMaker(tool_class::kMeter, nullptr);
    EditToolTest::TearDown();
  }

  // The meter tool as the view's base tool (as the Meter command makes it).
  METERTOOL* MakeMeter() {
    view_->DeleteTools();
    meter_ = static_cast<METERTOOL*>(PushTool(view_, tool_class::kMeter));
    return meter_;
  }
  // A glyph of two masters with the same outline and advances 600 and 700.
  GLYPH* UseTwoMasterGlyph(const std::string& outline) {
    auto glyph = std::make_unique<GLYPH>(2);
    glyph->SetName("two");
    if (!outline.empty()) fixtures::BuildOutline(*glyph, outline);
    glyph->SetWidth(0, 600);
    glyph->SetWidth(1, 700);
    GLYPH* g = glyph.release();
    font_->glyphs.Append(&g, 1);
    Attach(font_->glyphs.Count() - 1);
    return g;
  }

  void LPress(ui::Point p, uint32_t flags = 0) {
    meter_->OnLButtonDown(ui::mk::kLButton | flags, p.x, p.y);
  }
  void LMove(ui::Point p, uint32_t flags = 0) {
    meter_->OnMouseMove(ui::mk::kLButton | flags, p.x, p.y);
  }
  void LRelease(ui::Point p) { meter_->OnLButtonUp(0, p.x, p.y); }
  // A right-button measurement up to its menu.
  void RightMeasure(ui::Point from, ui::Point to) {
    meter_->OnRButtonDown(ui::mk::kRButton, from.x, from.y);
    meter_->OnMouseMove(ui::mk::kRButton, to.x, to.y);
    meter_->OnRButtonUp(0, to.x, to.y);
  }
  // The measured line as the menu's command finds it after the menu closed.
  void Measured(SPOINT from, SPOINT to) {
    meter_->start = from;
    meter_->end = to;
    main_.Clear();
    frame_.Clear();
  }

  METERTOOL* meter_ = nullptr;
};

TEST_F(MeterToolTest, ShowsTheMeterBarAndReportsEachMeasurement) {
  UseGlyph("M 100,0; L 100,400; L 300,400; L 300,0");
  MakeMeter();
  ASSERT_EQ(view_->currentTool(), meter_);
  ASSERT_EQ(frame_.Of(WMX_REQUEST).size(), 1u);
  EXPECT_EQ(frame_.Of(WMX_REQUEST)[0].wParam, 2010u);
  EXPECT_EQ(meter_->GetPromptId(), 22004);
  EXPECT_NE(meter_->LoadCursor(), nullptr);

  struct Case {
    const char* what;
    SPOINT from, to;
    int32_t dx, dy;
    double distance, angle;
  };
  const Case cases[] = {
      {"upwards", {500, 100}, {500, 300}, 0, 200, 200.0, 90.0},
      {"downwards", {500, 300}, {500, 100}, 0, -200, 200.0, -90.0},
      {"node to its neighbour", {100, 0}, {100, 400}, 0, 400, 400.0, 90.0},
      {"node to a far node", {100, 0}, {300, 400}, 200, 400, 447.2136, 63.43495},
      {"leftwards", {600, 200}, {400, 200}, -200, 0, 200.0, 180.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    frame_.Clear();
    LPress(At(c.from.x, c.from.y));
    ASSERT_EQ(meter_->busy, 1);
    // The press itself reports a zero measurement at the start.
    ASSERT_FALSE(frame_.meters.empty());
    EXPECT_EQ(frame_.meters.front().dx, 0);
    EXPECT_EQ(frame_.meters.front().angle, 0.0);
    LMove(At(c.to.x, c.to.y));
    const METERRECORD& r = frame_.meters.back();
    EXPECT_EQ(r.x, c.to.x);
    EXPECT_EQ(r.y, c.to.y);
    EXPECT_EQ(r.dx, c.dx);
    EXPECT_EQ(r.dy, c.dy);
    EXPECT_NEAR(r.distance, c.distance, 1e-3);
    EXPECT_NEAR(r.angle, c.angle, 1e-3);
    EXPECT_EQ(r.shown, 0xFF);
    // While busy the coordinates are the end point's and nothing is sent.
    int32_t x = 0, y = 0;
    const size_t before = frame_.sent.size();
    EXPECT_EQ(meter_->ShowCoordinates(&x, &y, nullptr, nullptr), 3);
    EXPECT_EQ(SPOINT(int16_t(x), int16_t(y)), c.to);
    EXPECT_EQ(frame_.sent.size(), before);
    // A move that lands on the same end point sends nothing more.
    const size_t meters = frame_.meters.size();
    LMove(At(c.to.x, c.to.y));
    EXPECT_EQ(frame_.meters.size(), meters);
    LRelease(At(c.to.x, c.to.y));
    EXPECT_EQ(meter_->busy, 0);
    // A base meter tool stays after the release.
    EXPECT_EQ(view_->currentTool(), meter_);
  }
  EXPECT_EQ(ui::Window::GetCapture(), nullptr);
}

TEST_F(MeterToolTest, ShiftKeepsTheEndOnTheCurvesNormalOrAtFifteenDegrees) {
  // A cubic from (400, 0) to (0, 400); its middle is (275, 275), where the
  // outline's normal runs along (1, 1).
  UseGlyph("M 400,0; C 0,400 400,200 200,400; L 0,0");
  MakeMeter();
  LPress(At(275, 275));
  ASSERT_EQ(meter_->onOutline, 1);
  const SPOINT s = meter_->start;
  EXPECT_NEAR(s.x, 275, 3);
  EXPECT_NEAR(s.y, 275, 3);
  EXPECT_NEAR(std::fabs(meter_->normalX), std::sqrt(0.5), 0.02);
  EXPECT_NEAR(std::fabs(meter_->normalY), std::sqrt(0.5), 0.02);

  LMove(At(450, 350), ui::mk::kShift);
  const SPOINT e = meter_->end;
  EXPECT_GT(e.x - s.x, 100);
  EXPECT_LE(std::abs((e.x - s.x) - (e.y - s.y)), 2);
  // Without Shift the end is where the mouse is.
  LMove(At(450, 350));
  EXPECT_EQ(meter_->end, SPOINT(450, 350));
  LRelease(At(450, 350));

  // From empty space Shift steps the direction by 15 degrees.
  LPress(At(500, -50));
  EXPECT_EQ(meter_->onOutline, 0);
  LMove(At(700, 140), ui::mk::kShift);
  EXPECT_NEAR(frame_.meters.back().angle, 45.0, 0.5);
  LMove(At(700, -30), ui::mk::kShift);
  EXPECT_NEAR(frame_.meters.back().angle, 0.0, 1e-9);
  LRelease(At(700, -30));
}

TEST_F(MeterToolTest, PressesWithoutAGlyphAreIgnored) {
  UseGlyph("M 100,0; L 100,400; L 300,400");
  MakeMeter();
  Attach(-1);
  frame_.Clear();
  LPress(At(500, 100));
  meter_->OnRButtonDown(ui::mk::kRButton, 100, 100);
  EXPECT_EQ(meter_->busy, 0);
  EXPECT_TRUE(frame_.meters.empty());
}

TEST_F(MeterToolTest, RightButtonEndsInTheMeterMenuOrTheOrdinaryOne) {
  UseGlyph("M 100,0; L 100,400; L 300,400");
  MakeMeter();
  // Ctrl leaves the right button to the view's own menu.
  EXPECT_EQ(meter_->WantsRightButton(ui::mk::kRButton | ui::mk::kControl, 10, 10), 0);
  EXPECT_EQ(meter_->WantsRightButton(ui::mk::kRButton, 10, 10), 1);

  // Nothing measured: the ordinary menu, and the tool is idle.
  RightMeasure(At(500, 100), At(500, 100));
  ASSERT_EQ(frame_.menus.size(), 1u);
  const ui::Point p = At(500, 100);
  EXPECT_EQ(frame_.menus[0], (editview::RecordingWindow::MenuRecord{p.x, p.y, -1, -1, 0}));
  EXPECT_EQ(meter_->busy, 0);

  // A length: menu 322 with the line still shown until the menu closes.
  frame_.Clear();
  const ui::Point q = At(600, 300);
  RightMeasure(At(500, 100), q);
  ASSERT_EQ(frame_.menus.size(), 1u);
  EXPECT_EQ(frame_.menus[0], (editview::RecordingWindow::MenuRecord{q.x, q.y, 0, 322, 0}));
  EXPECT_EQ(meter_->busy, 1);
  EXPECT_EQ(meter_->rightButton, 0);
  EXPECT_EQ(ui::Window::GetCapture(), nullptr);
  // Leaving the menu ends it.
  meter_->OnExitMenuLoop();
  EXPECT_EQ(meter_->busy, 0);
  EXPECT_EQ(meter_->start, SPOINT(500, 100));
  EXPECT_EQ(meter_->end, SPOINT(600, 300));
}

TEST_F(MeterToolTest, CtrlRightClickThroughTheViewOpensTheOrdinaryMenu) {
  UseGlyph("M 100,0; L 100,400; L 300,400");
  MakeMeter();
  frame_.Clear();
  const ui::Point p = At(500, 100);
  view_->Send(ui::msg::kRButtonDown, ui::mk::kRButton | ui::mk::kControl, ui::PointToLParam(p));
  EXPECT_EQ(meter_->busy, 0);
  EXPECT_TRUE(frame_.meters.empty());
  ASSERT_EQ(frame_.menus.size(), 1u);
  EXPECT_EQ(frame_.menus[0], (editview::RecordingWindow::MenuRecord{p.x, p.y, -1, -1, 0}));
  view_->Send(ui::msg::kRButtonUp, ui::mk::kControl, ui::PointToLParam(p));
  EXPECT_EQ(frame_.menus.size(), 1u);

  // Without Ctrl the same click is the tool's: a measurement starts.
  view_->Send(ui::msg::kRButtonDown, ui::mk::kRButton, ui::PointToLParam(p));
  EXPECT_EQ(meter_->busy, 1);
  EXPECT_EQ(meter_->rightButton, 1);
  view_->Send(ui::msg::kRButtonUp, 0, ui::PointToLParam(p));
  EXPECT_EQ(meter_->busy, 0);
}

TEST_F(MeterToolTest, MenuEntriesNeedingAnExtentAreDisabledForZero) {
  UseGlyph("");
  MakeMeter();
  const uint32_t both[] = {40526, 40527, 40528};
  const uint32_t vertical[] = {40521, 40522, 40523};
  const uint32_t horizontal[] = {40524, 40530, 40525};
  const uint32_t always[] = {40500, 40529, 40518, 40519, 40520};
  struct Case {
    SPOINT to;
    int both, dy, dx;
  };
  for (const Case& c : {Case{{10, 0}, 0, 0, 1}, Case{{0, 10}, 0, 1, 0}, Case{{10, 10}, 1, 1, 1},
                        Case{{0, 0}, 0, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << c.to.x << "," << c.to.y);
    Measured(SPOINT(0, 0), c.to);
    const auto enabled = [&](uint32_t id) {
      int enable = -1, check = 0;
      meter_->OnUpdatePopupCommand(id, &enable, &check);
      return enable;
    };
    for (uint32_t id : both) EXPECT_EQ(enabled(id), c.both) << id;
    for (uint32_t id : vertical) EXPECT_EQ(enabled(id), c.dy) << id;
    for (uint32_t id : horizontal) EXPECT_EQ(enabled(id), c.dx) << id;
    for (uint32_t id : always) EXPECT_EQ(enabled(id), 1) << id;
  }
}

TEST_F(MeterToolTest, GuideCommandsAddTheGlyphsOwnGuidesOnEveryMaster) {
  // From (100, 100) to (301, -1): dx 201, dy -101; halves truncate toward
  // zero (dy / 2 = -50), doubles are 402 and -202.
  struct Case {
    uint32_t id;
    std::vector<int16_t> h, v;
  };
  const Case cases[] = {
      {40526, {-1}, {301}}, {40527, {50}, {200}}, {40528, {-102}, {502}},
      {40521, {-1}, {}},    {40522, {50}, {}},    {40523, {-102}, {}},
      {40524, {}, {301}},   {40530, {}, {200}},   {40525, {}, {502}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    GLYPH* g = UseTwoMasterGlyph("");
    MakeMeter();
    ASSERT_EQ(g->guides, nullptr);
    Measured(SPOINT(100, 100), SPOINT(301, -1));
    meter_->OnCommand(c.id, 0);
    ASSERT_NE(g->guides, nullptr);
    EXPECT_EQ(g->guides->masters, 2);
    const auto values = [](const EXARRAY<SHINT>& list) {
      std::vector<int16_t> out;
      for (int32_t i = 0; i < list.Count(); ++i) {
        const SHINT* slot = list.data() + i * 2;
        EXPECT_EQ(slot[0], slot[1]);
        EXPECT_EQ(slot[0].width, 0);
        out.push_back(slot[0].position);
      }
      return out;
    };
    EXPECT_EQ(values(g->guides->hguides), c.h);
    EXPECT_EQ(values(g->guides->vguides), c.v);
    EXPECT_EQ(UndoKinds(), (std::vector<ui::LPARAM>{3}));
    EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u);
    // Not the font's guides.
    EXPECT_EQ(font_->guides, nullptr);
  }
}

TEST_F(MeterToolTest, SlantedGuidePassesThroughTheEndAlongTheMeasuredAngle) {
  struct Case {
    SPOINT from, to;
    bool horizontal;
    int16_t position, slant;
  };
  const Case cases[] = {
      {{0, 0}, {1000, 500}, true, 0, 5000},
      {{0, 0}, {100, 400}, false, 0, 2500},
      {{10, 20}, {-990, 520}, true, 25, -5000},
      {{0, 0}, {0, 300}, false, 0, 0},
      {{50, 0}, {350, 0}, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.to.x << "," << c.to.y);
    GLYPH* g = UseGlyph("");
    MakeMeter();
    Measured(c.from, c.to);
    meter_->OnCommand(40529, 0);
    ASSERT_NE(g->guides, nullptr);
    const EXARRAY<SHINT>& made = c.horizontal ? g->guides->hguides : g->guides->vguides;
    const EXARRAY<SHINT>& other = c.horizontal ? g->guides->vguides : g->guides->hguides;
    ASSERT_EQ(made.Count(), 1);
    EXPECT_EQ(other.Count(), 0);
    EXPECT_EQ(made.data()[0], SHINT(c.position, c.slant));
    if (c.horizontal)
      EXPECT_EQ(made.data()[0].GuideOffsetAt(c.to.x), c.to.y);
    else
      EXPECT_EQ(made.data()[0].GuideOffsetAt(c.to.y), c.to.x);
    EXPECT_EQ(UndoKinds(), (std::vector<ui::LPARAM>{3}));
  }
}

TEST_F(MeterToolTest, SidebearingsChangeTheCurrentMasterOnly) {
  GLYPH* g = UseTwoMasterGlyph("M 100,0; L 100,400; L 300,400");
  MakeMeter();
  view_->context.master = 0;
  Measured(SPOINT(0, 0), SPOINT(40, 200));
  meter_->OnCommand(40518, 0);
  EXPECT_EQ(fixtures::Describe(*g, 0), "move 60,0 | line 60,400 | line 260,400");
  EXPECT_EQ(fixtures::Describe(*g, 1), "move 100,0 | line 100,400 | line 300,400");
  EXPECT_EQ(g->Width(0), 560);
  EXPECT_EQ(g->Width(1), 700);
  EXPECT_EQ(UndoKinds(), (std::vector<ui::LPARAM>{3}));
  EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u);

  view_->context.master = 1;
  Measured(SPOINT(0, 0), SPOINT(650, -30));
  meter_->OnCommand(40519, 0);
  EXPECT_EQ(g->Width(0), 560);
  EXPECT_EQ(g->Width(1), 650);
  EXPECT_EQ(UndoKinds(), (std::vector<ui::LPARAM>{3}));

  // The blend has no advance of its own: nothing changes, no undo point.
  view_->context.master = -1;
  Measured(SPOINT(0, 0), SPOINT(30, 0));
  meter_->OnCommand(40518, 0);
  meter_->OnCommand(40519, 0);
  EXPECT_EQ(g->Width(0), 560);
  EXPECT_EQ(g->Width(1), 650);
  EXPECT_TRUE(UndoKinds().empty());
}

TEST_F(MeterToolTest, AddAnchorNamesByCountShowsAnchorsAndMakesAnUndoPoint) {
  GLYPH* g = UseGlyph("M 100,0; L 100,400; L 300,400");
  MakeMeter();
  view_->context.flags &= ~GEOMCONTEXT::kShowAnchors;
  g_Options->PaintStyleEx &= ~int32_t(GEOMCONTEXT::kShowAnchors);
  ASSERT_EQ(g->otData, nullptr);

  Measured(SPOINT(0, 0), SPOINT(120, 340));
  meter_->OnCommand(40520, 0);
  ASSERT_NE(g->otData, nullptr);
  EXPECT_EQ(g->otData->type, OTGLYPHINFO::kNone);
  ASSERT_EQ(g->otData->anchors.Count(), 1);
  EXPECT_STREQ(g->otData->anchors[0].name, "anchor0");
  EXPECT_EQ(g->otData->anchors[0].x.value, 120);
  EXPECT_EQ(g->otData->anchors[0].y.value, 340);
  EXPECT_EQ(UndoKinds(), (std::vector<ui::LPARAM>{3}));
  EXPECT_NE(view_->context.flags & GEOMCONTEXT::kShowAnchors, 0u);
  EXPECT_NE(g_Options->PaintStyleEx & int32_t(GEOMCONTEXT::kShowAnchors), 0);
  std::vector<ui::WPARAM> requests;
  for (const auto& m : main_.Of(WMX_REQUEST)) requests.push_back(m.wParam);
  EXPECT_EQ(requests, (std::vector<ui::WPARAM>{2013, 2015}));
  EXPECT_EQ(main_.Of(WMX_REQUEST).back().lParam, reinterpret_cast<ui::LPARAM>(&frame_));
  EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u);
  ASSERT_EQ(frame_.Of(WMX_UPDATEPROPERTIES).size(), 1u);
  EXPECT_EQ(frame_.Of(WMX_UPDATEPROPERTIES)[0].lParam, reinterpret_cast<ui::LPARAM>(view_));
  EXPECT_EQ(view_->anchorEdited, 0);

  // The second one: numbered by the anchors before it; the display style is
  // not asked for again.
  view_->CommitAnchorName();
  Measured(SPOINT(0, 0), SPOINT(-20, 10));
  meter_->OnCommand(40520, 0);
  ASSERT_EQ(g->otData->anchors.Count(), 2);
  EXPECT_STREQ(g->otData->anchors[1].name, "anchor1");
  EXPECT_EQ(UndoKinds(), (std::vector<ui::LPARAM>{3}));
  ASSERT_EQ(main_.Of(WMX_REQUEST).size(), 1u);
  EXPECT_EQ(main_.Of(WMX_REQUEST)[0].wParam, 2015u);
}

TEST_F(MeterToolTest, CancelChangesNothing) {
  GLYPH* g = UseGlyph("M 100,0; L 100,400");
  MakeMeter();
  Measured(SPOINT(0, 0), SPOINT(100, 100));
  meter_->OnCommand(40500, 0);
  EXPECT_TRUE(main_.Private().empty());
  // Only the empty guide set every command starts with.
  ASSERT_NE(g->guides, nullptr);
  EXPECT_EQ(g->guides->hguides.Count() + g->guides->vguides.Count(), 0);
}

TEST_F(MeterToolTest, PushedWithAStartPointMeasuresAtOnceAndPopsAtTheRelease) {
  UseGlyph("M 100,0; L 100,400; L 300,400");
  const ui::Point from = At(500, 100);
  const SPOINT packed(int16_t(from.x), int16_t(from.y));
  TOOL_ARGS args;
  args.start = &packed;
  meter_ = static_cast<METERTOOL*>(PushTool(view_, tool_class::kMeter, args));
  ASSERT_EQ(view_->currentTool(), meter_);
  EXPECT_EQ(meter_->previous, tool_);
  EXPECT_EQ(meter_->busy, 1);
  EXPECT_EQ(meter_->popWhenReleased, 1);
  EXPECT_EQ(meter_->start, SPOINT(500, 100));
  LMove(At(560, 180));
  EXPECT_EQ(frame_.meters.back().dx, 60);
  LRelease(At(560, 180));
  EXPECT_EQ(view_->currentTool(), tool_);
  // The last values stay in the Meter bar: nothing more was sent.
  EXPECT_EQ(frame_.meters.back().dy, 80);
}

// Pushed over a view that shows no glyph the measurement never starts; the
// release still ends the tool.
TEST_F(MeterToolTest, PushedWithAStartPointOverNoGlyphStillPopsAtTheRelease) {
  UseGlyph("M 100,0; L 100,400; L 300,400");
  Attach(-1);
  const SPOINT packed(10, 10);
  TOOL_ARGS args;
  args.start = &packed;
  TOOL* pushed = PushTool(view_, tool_class::kMeter, args);
  ASSERT_NE(pushed, nullptr);
  EXPECT_EQ(pushed->busy, 0);
  TOOL* below = pushed->previous;
  pushed->OnLButtonUp(0, 10, 10);
  EXPECT_EQ(view_->currentTool(), below);
}

TEST_F(MeterToolTest, TheLineLeavesNothingBehindAfterTheReleaseOrTheMenu) {
  UseGlyph("M 100,0; L 100,400; L 300,400");
  MakeMeter();
  view_->Invalidate();
  view_->Update();
  const std::unique_ptr<gfx::Bitmap> before = toolpixels::CopyOf(*view_->image());

  LPress(At(420, 20));
  LMove(At(500, 200));
  EXPECT_FALSE(toolpixels::ChangedPixels(*before, *view_->image()).empty());
  // A repaint in the middle of the drag puts the line back as it was.
  view_->Invalidate();
  view_->Update();
  LMove(At(600, 300));
  LRelease(At(600, 300));
  EXPECT_TRUE(toolpixels::ChangedPixels(*before, *view_->image()).empty());

  RightMeasure(At(420, 20), At(560, 100));
  EXPECT_FALSE(toolpixels::ChangedPixels(*before, *view_->image()).empty());
  meter_->OnExitMenuLoop();
  EXPECT_TRUE(toolpixels::ChangedPixels(*before, *view_->image()).empty());
}

}  // namespace meter_tool_test
