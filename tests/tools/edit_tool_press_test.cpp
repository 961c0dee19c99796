// The edit tool's press dispatch: which element a press takes, in which
// order, what Ctrl, Shift and Alt change, the tools it pushes with their
// arguments, the contour selection and the audit marks.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "appkit/font_audit_dialog.h"
#include "geometry/font_audit.h"
#include "model/audit_findings.h"
#include "tools/edit_tool_support.h"

namespace edit_tool_press_test {

using edittooltest::EditToolTest;

// What a recording maker was asked to make.
struct Made {
  int toolClass = 0;
  int32_t elementIndex = -1;
  void* elementSet = nullptr;
  int32_t option1 = 0;
  int32_t option2 = 0;
  int32_t value = 0;
};
std::vector<Made> g_made;
std::vector<std::string> g_toolLog;

template <int Class>
TOOL* MakeRecorded(CEditWnd* view, TOOL* previous, const TOOL_ARGS& args) {
  g_made.push_back({Class, args.elementIndex, args.elementSet, args.option1, args.option2,
                    args.value});
  return new editview::RecordingTool(view, previous, "made", &g_toolLog);
}

// The classes of the tools later work builds; each test records them.
const std::pair<int, TOOL_MAKER> kRecordedMakers[] = {
    {tool_class::kComponent, MakeRecorded<tool_class::kComponent>},
    {tool_class::kAnchor, MakeRecorded<tool_class::kAnchor>},
    {tool_class::kBaseline, MakeRecorded<tool_class::kBaseline>},
    {tool_class::kMargin, MakeRecorded<tool_class::kMargin>},
    {tool_class::kCaret, MakeRecorded<tool_class::kCaret>},
    {tool_class::kHHint, MakeRecorded<tool_class::kHHint>},
    {tool_class::kVHint, MakeRecorded<tool_class::kVHint>},
    {tool_class::kHLink, MakeRecorded<tool_class::kHLink>},
    {tool_class::kVLink, MakeRecorded<tool_class::kVLink>},
    {tool_class::kHGuideLine, MakeRecorded<tool_class::kHGuideLine>},
    {tool_class::kVGuideLine, MakeRecorded<tool_class::kVGuideLine>},
};

// The audit popup's stand-in: answers what the test says and notes what it
// was asked about.
int g_answer = 2;
std::vector<FA_BASE*> g_asked;
int FakeAsk(CEditWnd*, FA_BASE* finding, GLYPH*, const GEOMCONTEXT&) {
  g_asked.push_back(finding);
  return g_answer;
}

// A finding at a node whose repair the test gives.
class FakeFinding : public FA_BASE {
 public:
  FakeFinding(int32_t n, std::function<int(GLYPH*)> repair) : repair_(std::move(repair)) {
    node = n;
    t = 1.0;
  }
  int Fix(GEOMCONTEXT*, GLYPH* glyph) override { return repair_(glyph); }
  int CanBeFixed() const override { return fixable; }
  int fixable = 1;

 private:
  std::function<int(GLYPH*)> repair_;
};

// A square of 200 units with its corners at (100, 100) and (300, 300).
const char* const kSquare = "M 100,100; L 100,300; L 300,300; L 300,100";
// A square of 300, a square inside it and one apart: nodes 0-3, 4-7, 8-11.
const char* const kThreeContours =
    "M 50,50; L 50,350; L 350,350; L 350,50; M 150,150; L 150,250; L 250,250; L 250,150; "
    "M 420,100; L 420,200; L 520,200; L 520,100";

class PressTest : public EditToolTest {
 protected:
  void SetUp() override {
    EditToolTest::SetUp();
    for (const auto& [toolClass, maker] : kRecordedMakers)
      saved_.emplace_back(toolClass, RegisterToolMaker(toolClass, maker));
    g_made.clear();
    g_toolLog.clear();
    g_asked.clear();
    g_answer = 2;
    SetEditAuditAsk(FakeAsk);
    // Hints, guides and anchors shown; the font's lines hidden and nothing
    // locked unless a test says so.
    view_->context.flags |=
        GEOMCONTEXT::kShowHints | GEOMCONTEXT::kShowGuides | GEOMCONTEXT::kShowAnchors;
    view_->context.flags &= ~(edit_layer::kVerticalMetrics | edit_layer::kZones);
    view_->lockFlags = 0;
  }
  void TearDown() override {
    SetEditAuditAsk(nullptr);
    ui::Window::ReleaseCapture();
    EditToolTest::TearDown();
    for (const auto& [toolClass, maker] : saved_) RegisterToolMaker(toolClass, maker);
  }

  // The property requests the frame was sent, as (page, element) pairs.
  std::vector<std::pair<ui::WPARAM, ui::LPARAM>> PropertyRequests() const {
    std::vector<std::pair<ui::WPARAM, ui::LPARAM>> out;
    for (const auto& m : frame_.Of(WMX_UPDATEPROPERTIES)) out.emplace_back(m.wParam, m.lParam);
    return out;
  }
  ui::LPARAM ViewParam() const { return reinterpret_cast<ui::LPARAM>(view_); }
  void Alt(bool held) {
    if (held)
      ui::testing::KeyDown(ui::vk::kMenu);
    else
      ui::testing::KeyUp(ui::vk::kMenu);
    ui::testing::RunUntilIdle();
  }
  template <class T>
  T* TopAs() const {
    return dynamic_cast<T*>(view_->currentTool());
  }
  void Fresh() {
    g_made.clear();
    main_.Clear();
    frame_.Clear();
  }

  std::vector<std::pair<int, TOOL_MAKER>> saved_;
};

// ---- the outline before everything else ----

TEST_F(PressTest, ANodeOnAHintEdgeTakesThePressUnlessTheOutlineIsLocked) {
  enum Outcome { kNodePress, kHintTool, kMarquee };
  struct Case {
    const char* name;
    uint16_t locks;
    ui::Point point;
    Outcome outcome;
    int32_t edge;
  };
  const Case cases[] = {
      {"NodeOnTheEdge", 0, At(100, 300), kNodePress, 0},
      {"TheEdgeAwayFromNodes", 0, At(450, 350), kHintTool, 1},
      {"LockedNodeOnTheEdge", lock_bit::kOutline, At(100, 300), kHintTool, 0},
      // Nothing else lies under the node: the press ends in a marquee.
      {"LockedNodeAlone", lock_bit::kOutline, At(300, 100), kMarquee, 0},
  };
  for (const Case& c : cases) {
    UseGlyph(kSquare);
    // Edges at y = 300, through the square's top, and at y = 350.
    AddHHint(300, 50);
    view_->lockFlags = c.locks;
    Fresh();
    Press(c.point);
    view_->lockFlags = 0;
    switch (c.outcome) {
      case kNodePress:
        EXPECT_EQ(view_->currentTool(), tool_) << c.name;
        EXPECT_TRUE(g_made.empty()) << c.name;
        break;
      case kHintTool:
        ASSERT_EQ(g_made.size(), 1u) << c.name;
        EXPECT_EQ(g_made[0].toolClass, tool_class::kHHint) << c.name;
        EXPECT_EQ(g_made[0].option1, c.edge) << c.name;
        EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{edit_change::kHints}) << c.name;
        break;
      case kMarquee:
        EXPECT_NE(TopAs<SELECTTOOL>(), nullptr) << c.name;
        EXPECT_TRUE(g_made.empty()) << c.name;
        EXPECT_TRUE(UndoKinds().empty()) << c.name;
        break;
    }
  }
}

// ---- Ctrl: the contour under the pointer, or the element's page ----

TEST_F(PressTest, CtrlOnEmptySpaceSelectsTheContourAroundItOrStartsAMarquee) {
  UseGlyph(kThreeContours);
  // Between the outer square and the inner one: the outer contour.
  Press(At(100, 200), ui::mk::kControl);
  EXPECT_EQ(view_->currentTool(), tool_);
  EXPECT_EQ(Selected(), (std::vector<int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u);
  EXPECT_TRUE(UndoKinds().empty());
  EXPECT_EQ(PropertyRequests(), (std::vector<std::pair<ui::WPARAM, ui::LPARAM>>{{0, ViewParam()}}));

  // Inside the inner square the inner one wins; without Shift the outer one
  // goes.
  Fresh();
  Press(At(200, 200), ui::mk::kControl);
  EXPECT_EQ(Selected(), (std::vector<int32_t>{4, 5, 6, 7}));

  // With Shift the selection adds to what there is.
  Press(At(470, 150), ui::mk::kControl | ui::mk::kShift);
  EXPECT_EQ(Selected(), (std::vector<int32_t>{4, 5, 6, 7, 8, 9, 10, 11}));

  // Outside every contour: a marquee from the press.
  Fresh();
  Press(At(450, 300), ui::mk::kControl);
  ASSERT_NE(TopAs<SELECTTOOL>(), nullptr);
  EXPECT_EQ(TopAs<SELECTTOOL>()->busy, 1);
  EXPECT_EQ(Selected(), (std::vector<int32_t>{4, 5, 6, 7, 8, 9, 10, 11}));
}

TEST_F(PressTest, CtrlOnAnElementOnlyAsksForItsPage) {
  struct Case {
    const char* name;
    std::function<void()> add;
    ui::Point point;
    ui::WPARAM kind;
    ui::LPARAM index;
  };
  const Case cases[] = {
      {"GlyphHGuide", [&] { AddGlyphGuide(1, 440); AddGlyphGuide(1, 460); }, At(450, 460), 2, 1},
      {"GlyphVGuide", [&] { AddGlyphGuide(2, 450); }, At(450, 20), 3, 0},
      {"FontHGuide", [&] { AddFontGuide(1, 460); }, At(450, 460), 15, 0},
      {"FontVGuide", [&] { AddFontGuide(2, 450); }, At(450, 20), 16, 0},
      {"HHint", [&] { AddHHint(100, 200); }, At(450, 300), 4, 0},
      {"VHint", [&] { AddVHint(100, 200); }, At(300, 450), 5, 0},
      {"Anchor", [&] { AddAnchor("top", 450, 400); }, At(450, 400), 19, 0},
      {"OriginLine", [] {}, At(0, 200), 6, 0},
      {"AdvanceLine", [] {}, At(600, 200), 7, 0},
      {"Baseline", [] {}, At(450, 0), 8, 0},
      // The press is on both the baseline and the origin: the origin's page.
      {"CrossingOfBaselineAndOrigin", [] {}, At(0, 0), 6, 0},
  };
  for (const Case& c : cases) {
    UseGlyph(kSquare);
    font_->guides.reset();
    c.add();
    Fresh();
    Press(c.point, ui::mk::kControl);
    EXPECT_EQ(PropertyRequests(),
              (std::vector<std::pair<ui::WPARAM, ui::LPARAM>>{{c.kind, c.index}}))
        << c.name;
    EXPECT_EQ(view_->currentTool(), tool_) << c.name;
    EXPECT_TRUE(g_made.empty()) << c.name;
    EXPECT_TRUE(main_.Private().empty()) << c.name;
    EXPECT_EQ(font_->modified, 0) << c.name;
  }
}

// ---- the other elements, without Ctrl ----

TEST_F(PressTest, EachElementPushesItsToolWithItsArguments) {
  struct Case {
    const char* name;
    std::function<void()> add;
    ui::Point point;
    uint32_t flags;
    Made made;
    std::vector<ui::LPARAM> undo;
  };
  GLYPH* glyph = nullptr;
  auto hints = [&] { return static_cast<void*>(glyph->hints.get()); };
  const Case cases[] = {
      {"HHintSecondEdge", [&] { AddHHint(100, 200); }, At(450, 300), 0,
       {tool_class::kHHint, 0, nullptr, 1}, {edit_change::kHints}},
      {"VHintFirstEdge", [&] { AddVHint(400, 50); AddVHint(100, 200); }, At(100, 450), 0,
       {tool_class::kVHint, 1, nullptr, 0}, {edit_change::kHints}},
      {"HLink", [&] {
         glyph->hints = std::make_unique<HINTSET>(1);
         glyph->hints->hlinks = std::make_unique<EXARRAY<HLINK>>();
         const HLINK link(0, 1);
         glyph->hints->hlinks->Append(&link, 1);
       },
       At(450, 300), 0, {tool_class::kHLink, 0, nullptr, 1}, {edit_change::kHints}},
      {"VLink", [&] {
         glyph->hints = std::make_unique<HINTSET>(1);
         glyph->hints->vlinks = std::make_unique<EXARRAY<HLINK>>();
         const HLINK link(1, 2);
         glyph->hints->vlinks->Append(&link, 1);
       },
       At(100, 450), 0, {tool_class::kVLink, 0, nullptr, 0}, {edit_change::kHints}},
      {"Component", [&] { AddComponent(0, 0, 0); }, At(500, 200), 0,
       {tool_class::kComponent, 0}, {}},
      {"Anchor", [&] { AddAnchor("bottom", 200, -50); AddAnchor("top", 450, 400); },
       At(450, 400), 0, {tool_class::kAnchor, 1}, {edit_change::kMetrics}},
      {"Baseline", [] {}, At(450, 0), 0, {tool_class::kBaseline, -1, nullptr, 0, 0, 4},
       {edit_change::kMetrics}},
      {"AdvanceHeightLine", [&] { glyph->SetHeight(0, 400); }, At(450, 400), 0,
       {tool_class::kBaseline, -1, nullptr, 0, 0, 8}, {edit_change::kMetrics}},
      // Without an advance height the baseline stands for it with Shift.
      {"BaselineAsHeightWithShift", [] {}, At(450, 0), ui::mk::kShift,
       {tool_class::kBaseline, -1, nullptr, 0, 0, 8}, {edit_change::kMetrics}},
      {"OriginLine", [] {}, At(0, 200), 0, {tool_class::kMargin, -1, nullptr, 0, 0, 1},
       {edit_change::kMetrics}},
      {"AdvanceWidthLine", [] {}, At(600, 200), 0, {tool_class::kMargin, -1, nullptr, 0, 0, 2},
       {edit_change::kMetrics}},
      {"Caret", [&] {
         AddAnchor("top", 450, 400);
         OTCOORD caret;
         caret.value = 450;
         glyph->otData->carets.Append(&caret, 1);
       },
       At(450, 200), 0, {tool_class::kCaret, 0}, {}},
  };
  for (const Case& c : cases) {
    glyph = UseGlyph(kSquare);
    c.add();
    Fresh();
    Press(c.point, c.flags);
    ASSERT_EQ(g_made.size(), 1u) << c.name;
    const Made& m = g_made[0];
    EXPECT_EQ(m.toolClass, c.made.toolClass) << c.name;
    EXPECT_EQ(m.elementIndex, c.made.elementIndex) << c.name;
    const bool hintTool = c.made.toolClass == tool_class::kHHint ||
                          c.made.toolClass == tool_class::kVHint;
    EXPECT_EQ(m.elementSet, hintTool ? hints() : nullptr) << c.name;
    EXPECT_EQ(m.option1, c.made.option1) << c.name;
    EXPECT_EQ(m.option2, 0) << c.name;
    EXPECT_EQ(m.value, c.made.value) << c.name;
    EXPECT_EQ(UndoKinds(), c.undo) << c.name;
    ASSERT_NE(view_->currentTool(), tool_) << c.name;
    EXPECT_EQ(view_->currentTool()->previous, tool_) << c.name;
  }
}

TEST_F(PressTest, ShiftOrAltOnAnAnchorRenamesIt) {
  for (bool alt : {false, true}) {
    UseGlyph(kSquare);
    AddAnchor("top", 450, 400);
    Fresh();
    Alt(alt);
    Press(At(450, 400), alt ? 0 : ui::mk::kShift);
    Alt(false);
    EXPECT_EQ(view_->anchorEdited, 0) << alt;
    EXPECT_TRUE(g_made.empty()) << alt;
    EXPECT_TRUE(UndoKinds().empty()) << alt;
    view_->CommitAnchorName();
  }
}

TEST_F(PressTest, WhereTheBaselineCrossesAMarginLineOnlyTheMarginToolStarts) {
  const std::pair<ui::Point, int32_t> cases[] = {{At(0, 0), 1}, {At(600, 0), 2}};
  for (const auto& [point, line] : cases) {
    UseGlyph(kSquare);
    Fresh();
    Press(point);
    ASSERT_EQ(g_made.size(), 1u);
    EXPECT_EQ(g_made[0].toolClass, tool_class::kMargin);
    EXPECT_EQ(g_made[0].value, line);
    EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{edit_change::kMetrics});
    ASSERT_NE(view_->currentTool(), tool_);
    EXPECT_EQ(view_->currentTool()->previous, tool_);
  }
}

TEST_F(PressTest, GuidesOfGlyphAndFontMakeAGuideUndoPointAndTheFontsMarkTheFont) {
  struct Case {
    const char* name;
    bool fonts;
    int direction;
    ui::Point point;
    int toolClass;
  };
  const Case cases[] = {
      {"GlyphHorizontal", false, 1, At(450, 460), tool_class::kHGuideLine},
      {"GlyphVertical", false, 2, At(450, 20), tool_class::kVGuideLine},
      {"FontHorizontal", true, 1, At(450, 460), tool_class::kHGuideLine},
      {"FontVertical", true, 2, At(450, 20), tool_class::kVGuideLine},
  };
  for (const Case& c : cases) {
    GLYPH* glyph = UseGlyph(kSquare);
    font_->guides.reset();
    font_->modified = 0;
    const int16_t position = c.direction == 1 ? 460 : 450;
    if (c.fonts)
      AddFontGuide(c.direction, position);
    else
      AddGlyphGuide(c.direction, position);
    Fresh();
    Press(c.point);
    ASSERT_EQ(g_made.size(), 1u) << c.name;
    EXPECT_EQ(g_made[0].toolClass, c.toolClass) << c.name;
    EXPECT_EQ(g_made[0].elementIndex, 0) << c.name;
    EXPECT_EQ(g_made[0].elementSet, c.fonts ? static_cast<void*>(font_->guides.get())
                                             : static_cast<void*>(glyph->guides.get()))
        << c.name;
    EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{edit_change::kGuides}) << c.name;
    EXPECT_EQ(font_->modified, c.fonts ? 1 : 0) << c.name;
  }
}

TEST_F(PressTest, GuidesAndTheMeasurementLineAreHitWithinFourPixelsWhateverTheHitDistance) {
  font_->measurement_line = 200;
  struct Case {
    const char* name;
    int pixels;  // from the line
    bool hit;
  };
  const Case cases[] = {{"OnIt", 0, true}, {"FourAway", 4, true}, {"FiveAway", 5, false}};
  for (int distance : {1, 10}) {
    g_Options->EditHitDistance = distance;
    for (const Case& c : cases) {
      const std::string name = std::string(c.name) + " at distance " + std::to_string(distance);
      // A vertical guide at x = 450 (client x 275).
      UseGlyph(kSquare);
      AddGlyphGuide(2, 450);
      Fresh();
      Press(ui::Point{275 + c.pixels, 60});
      EXPECT_EQ(g_made.size(), c.hit ? 1u : 0u) << name;
      EXPECT_EQ(TopAs<SELECTTOOL>() != nullptr, !c.hit) << name;

      // The measurement line at y = 200 (client y 150), with the vertical
      // metrics shown.
      UseGlyph(kSquare);
      view_->context.flags |= edit_layer::kVerticalMetrics;
      Fresh();
      Press(ui::Point{275, 150 - c.pixels});
      view_->context.flags &= ~edit_layer::kVerticalMetrics;
      HLINETOOL* line = TopAs<HLINETOOL>();
      EXPECT_EQ(line != nullptr, c.hit) << name;
      if (line != nullptr) {
        EXPECT_EQ(line->value, 200) << name;
        EXPECT_EQ(line->lineId, -1) << name;
        EXPECT_EQ(line->pen, g_DrawResources->Pen(2)) << name;
      }
    }
  }
}

TEST_F(PressTest, TheFontsLinesStartTheHorizontalLineTool) {
  MASTERINFO& master = font_->masters.masters[0];
  font_->info.blue_values_num = 2;
  master.blue_values[0] = -40;
  master.blue_values[1] = 440;
  master.x_height = 400;
  struct Case {
    const char* name;
    uint32_t layer;
    uint16_t lock;
    ui::Point point;
    int32_t value;
    int32_t lineId;
    int pen;
  };
  const Case cases[] = {
      {"ZoneEdge", edit_layer::kZones, 0, At(450, 440), 440, 1, 14},
      {"XHeight", edit_layer::kVerticalMetrics, 0, At(450, 400), 400, -4, 7},
      {"Measurement", edit_layer::kVerticalMetrics, 0, At(450, 300), 300, -1, 2},
      {"ZonesLocked", edit_layer::kZones, lock_bit::kZones, At(450, 440), 0, 0, -1},
      {"ZonesHidden", 0, 0, At(450, 440), 0, 0, -1},
      {"VerticalMetricsLocked", edit_layer::kVerticalMetrics, lock_bit::kVerticalMetrics,
       At(450, 400), 0, 0, -1},
      // Locked with the vertical metrics, the measurement line stays free.
      {"MeasurementWithTheMetricsLocked", edit_layer::kVerticalMetrics,
       lock_bit::kVerticalMetrics, At(450, 300), 300, -1, 2},
  };
  for (const Case& c : cases) {
    UseGlyph(kSquare);
    view_->context.flags |= c.layer;
    view_->lockFlags = c.lock;
    Fresh();
    Press(c.point);
    view_->context.flags &= ~c.layer;
    view_->lockFlags = 0;
    HLINETOOL* line = TopAs<HLINETOOL>();
    if (c.pen < 0) {
      EXPECT_EQ(line, nullptr) << c.name;
      EXPECT_NE(TopAs<SELECTTOOL>(), nullptr) << c.name;
      continue;
    }
    ASSERT_NE(line, nullptr) << c.name;
    EXPECT_EQ(line->value, c.value) << c.name;
    EXPECT_EQ(line->lineId, c.lineId) << c.name;
    EXPECT_EQ(line->pen, g_DrawResources->Pen(c.pen)) << c.name;
    EXPECT_TRUE(UndoKinds().empty()) << c.name;
  }
}

TEST_F(PressTest, ALockedLayerIsNeverHit) {
  struct Case {
    const char* name;
    std::function<void()> add;
    uint16_t lock;
    ui::Point point;
  };
  const Case cases[] = {
      {"Hints", [&] { AddHHint(100, 200); }, lock_bit::kHints, At(450, 300)},
      {"GlyphGuides", [&] { AddGlyphGuide(2, 450); }, lock_bit::kGuides, At(450, 20)},
      {"FontGuidesWithTheGuides", [&] { AddFontGuide(2, 450); }, lock_bit::kGuides, At(450, 20)},
      {"FontGuidesWithTheTemplate", [&] { AddFontGuide(2, 450); }, lock_bit::kTemplate,
       At(450, 20)},
      {"Metrics", [] {}, lock_bit::kMetrics, At(450, 0)},
      {"Anchors", [&] { AddAnchor("top", 450, 400); }, lock_bit::kAnchors, At(450, 400)},
      {"Components", [&] { AddComponent(0, 0, 0); }, lock_bit::kComponents, At(500, 200)},
  };
  for (const Case& c : cases) {
    UseGlyph(kSquare);
    font_->guides.reset();
    c.add();
    view_->lockFlags = c.lock;
    Fresh();
    Press(c.point);
    view_->lockFlags = 0;
    EXPECT_TRUE(g_made.empty()) << c.name;
    EXPECT_NE(TopAs<SELECTTOOL>(), nullptr) << c.name;
    EXPECT_TRUE(UndoKinds().empty()) << c.name;
  }
  font_->guides.reset();
}

TEST_F(PressTest, EmptySpaceStartsAMarqueeFromThePress) {
  UseGlyph(kSquare);
  Press(At(450, 200));
  SELECTTOOL* marquee = TopAs<SELECTTOOL>();
  ASSERT_NE(marquee, nullptr);
  EXPECT_EQ(marquee->previous, tool_);
  EXPECT_EQ(marquee->busy, 1);
  EXPECT_EQ(marquee->start, SPOINT(450, 200));
  EXPECT_EQ(marquee->end, SPOINT(450, 200));
  EXPECT_EQ(PropertyRequests().front(), (std::pair<ui::WPARAM, ui::LPARAM>{0, ViewParam()}));
  EXPECT_TRUE(UndoKinds().empty());
}

TEST_F(PressTest, WithoutAMakerThePressDoesNothing) {
  UseGlyph(kSquare);
  AddAnchor("top", 450, 400);
  RegisterToolMaker(tool_class::kAnchor, nullptr);
  Press(At(450, 400));
  EXPECT_EQ(view_->currentTool(), tool_);
  EXPECT_TRUE(frame_.Of(WMX_SHOWEDITBAR).empty());
  EXPECT_EQ(tool_->busy, 0);
}

TEST_F(PressTest, NothingHappensWithoutAGlyph) {
  UseGlyph(kSquare);
  Attach(-1);
  Press(At(450, 200));
  EXPECT_EQ(view_->currentTool(), tool_);
  EXPECT_TRUE(main_.Private().empty());
  EXPECT_TRUE(frame_.Private().empty());
}

// ---- the modes ----

TEST_F(PressTest, MagicWandTogglesTheContourUnderThePointer) {
  UseGlyph(kThreeContours);
  g_EditMode = edit_mode::kMagicWand;
  view_->glyph->currentNode = 2;
  // On a node of the third contour.
  Press(At(420, 200));
  EXPECT_EQ(Selected(), (std::vector<int32_t>{8, 9, 10, 11}));
  EXPECT_EQ(view_->glyph->currentNode, -1);
  EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u);
  EXPECT_TRUE(UndoKinds().empty());
  // Inside the inner square, without Shift: the others are cleared.
  Press(At(200, 200));
  EXPECT_EQ(Selected(), (std::vector<int32_t>{4, 5, 6, 7}));
  // With Shift the outer one is added, and taken away again.
  Press(At(100, 200), ui::mk::kShift);
  EXPECT_EQ(Selected(), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
  Press(At(100, 200), ui::mk::kShift);
  EXPECT_EQ(Selected(), (std::vector<int32_t>{4, 5, 6, 7}));
  // Outside every contour: a marquee.
  Press(At(450, 300));
  EXPECT_NE(TopAs<SELECTTOOL>(), nullptr);
}

// The adding modes show the insertion cursor over the middle of a segment;
// the press there must insert the node the cursor promised, as the hit test
// reports a segment (the node ending it, t below 1, part 0), not start a
// segment drag.
TEST_F(PressTest, TheAddingModesInsertANodeOnTheMiddleOfASegment) {
  struct Case {
    const char* name;
    int mode;
    bool alt;
    ui::Point point;
    bool inserted;
  };
  const Case cases[] = {
      {"AddCorner", edit_mode::kAddCorner, false, At(50, 200), true},
      {"AddCurve", edit_mode::kAddCurve, false, At(200, 350), true},
      {"AddTangent", edit_mode::kAddTangent, false, At(350, 200), true},
      // Near an end of the segment, or with Alt, the press is a node press.
      {"NearTheEnd", edit_mode::kAddCorner, false, At(50, 60), false},
      {"WithAlt", edit_mode::kAddCorner, true, At(50, 200), false},
  };
  for (const Case& c : cases) {
    UseGlyph(kThreeContours);
    g_EditMode = c.mode;
    Alt(c.alt);
    Fresh();
    const int32_t count = view_->glyph->NodeCount();
    Click(c.point);
    Alt(false);
    EXPECT_EQ(view_->glyph->NodeCount(), count + (c.inserted ? 1 : 0))
        << c.name << ": " << Outline();
    if (!c.inserted) continue;
    // The new node sits where the press was, and is current.
    const int32_t n = view_->glyph->currentNode;
    ASSERT_GE(n, 0) << c.name;
    const SPOINT p = view_->glyph->GetNode(n)->Point(0, 0, view_->glyph->Masters());
    const ui::Point at = At(p.x, p.y);
    EXPECT_EQ(at.x, c.point.x) << c.name << ": " << Outline();
    EXPECT_EQ(at.y, c.point.y) << c.name << ": " << Outline();
    EXPECT_EQ(view_->glyph->GetNode(n)->Kind(), nLINE) << c.name;
    EXPECT_EQ(UndoKinds().size(), 1u) << c.name;
  }
}

// A press on a piece that takes no node (a quadratic control point followed
// straight by a cubic: no piece to split) leaves the outline, its node kinds
// and the undo history as they were.
TEST_F(PressTest, TheAddingModesLeaveAPieceThatTakesNoNodeAlone) {
  const char* kOffBeforeCubic = "M 0,0; O 0,200; C 400,200 100,300 300,300; L 400,0";
  for (int mode : {edit_mode::kAddCorner, edit_mode::kAddCurve, edit_mode::kAddTangent}) {
    SCOPED_TRACE(mode);
    UseGlyph(kOffBeforeCubic);
    const std::string before = Outline();
    g_EditMode = mode;
    Fresh();
    Click(At(0, 100));
    EXPECT_EQ(Outline(), before);
    EXPECT_TRUE(UndoKinds().empty());
  }
}

TEST_F(PressTest, MagicWandSelectsWithTheOutlineLocked) {
  UseGlyph(kThreeContours);
  g_EditMode = edit_mode::kMagicWand;
  view_->lockFlags = lock_bit::kOutline;
  Press(At(470, 150));
  EXPECT_EQ(Selected(), (std::vector<int32_t>{8, 9, 10, 11}));
}

// The same on a contour of a line and a curve: the node goes in at the index
// of the segment pressed, also on a curve's own segment.
TEST_F(PressTest, TheAddingModesInsertANodeOnALineOrACurveAtItsIndex) {
  // A line from (0, 0) up to (0, 200), then a curve to (400, 200) whose
  // middle lies at (200, 350).
  const char* kLineAndArc = "M 0,0; L 0,200; C 400,200 0,400 400,400";
  struct Case {
    const char* name;
    int mode;
    ui::Point point;
    int32_t inserted;  // the new node's index, or -1 for none
  };
  const Case cases[] = {
      {"Add Corner, middle of the line", edit_mode::kAddCorner, At(0, 100), 1},
      {"Add Curve, middle of the curve", edit_mode::kAddCurve, At(200, 350), 2},
      {"Add Tangent, middle of the curve", edit_mode::kAddTangent, At(200, 350), 2},
      {"Add Curve, near the line's end", edit_mode::kAddCurve, At(0, 190), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseGlyph(kLineAndArc);
    g_EditMode = c.mode;
    Fresh();
    Press(c.point);
    Release(c.point);
    ASSERT_EQ(view_->glyph->NodeCount(), c.inserted >= 0 ? 4 : 3) << Outline();
    if (c.inserted < 0) continue;
    const SPOINT p = view_->glyph->GetNode(c.inserted)->Point(0, 0, view_->glyph->Masters());
    EXPECT_EQ(At(p.x, p.y).x, c.point.x) << Outline();
    EXPECT_EQ(At(p.x, p.y).y, c.point.y) << Outline();
    EXPECT_EQ(view_->glyph->currentNode, c.inserted);
    EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{edit_change::kStructure});
  }
}

TEST_F(PressTest, TheTransformModesTakeOnlyTheMarqueeAndCtrlsContour) {
  struct Case {
    const char* name;
    int mode;
    uint32_t flags;
    ui::Point point;
    bool marquee;
    std::vector<int32_t> selected;
  };
  const Case cases[] = {
      {"ScaleShift", edit_mode::kScale, ui::mk::kShift, At(200, 200), true, {}},
      {"RotatePlain", edit_mode::kRotate, 0, At(200, 200), false, {}},
      {"SlantCtrlInside", edit_mode::kSlant, ui::mk::kControl, At(200, 200), false, {4, 5, 6, 7}},
      {"RotateCtrlOutside", edit_mode::kRotate, ui::mk::kControl, At(450, 300), true, {}},
  };
  for (const Case& c : cases) {
    UseGlyph(kThreeContours);
    g_EditMode = c.mode;
    Fresh();
    Press(c.point, c.flags);
    EXPECT_EQ(TopAs<SELECTTOOL>() != nullptr, c.marquee) << c.name;
    if (!c.marquee) EXPECT_EQ(view_->currentTool(), tool_) << c.name;
    EXPECT_EQ(Selected(), c.selected) << c.name;
    EXPECT_TRUE(UndoKinds().empty()) << c.name;
  }
}

TEST_F(PressTest, TheEraseModesPressMakesItsUndoPoint) {
  UseGlyph(kSquare);
  g_EditMode = edit_mode::kErase;
  Press(At(450, 200));
  EXPECT_EQ(tool_->busy, 1);
  EXPECT_EQ(ui::Window::GetCapture(), view_);
  EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{edit_change::kErase});
  ui::Window::ReleaseCapture();
  tool_->busy = 0;

  // With Ctrl a rectangle instead.
  Fresh();
  Press(At(450, 200), ui::mk::kControl);
  ERASERECTTOOL* rectangle = TopAs<ERASERECTTOOL>();
  ASSERT_NE(rectangle, nullptr);
  EXPECT_EQ(rectangle->previous, tool_);
  EXPECT_EQ(tool_->busy, 0);
  EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{edit_change::kErase});
  view_->DeleteTools();
  tool_ = nullptr;

  // A locked outline is not erased from.
  MakeTool();
  view_->lockFlags = lock_bit::kOutline;
  Press(At(450, 200));
  EXPECT_EQ(tool_->busy, 0);
  EXPECT_TRUE(main_.Private().empty());
}

// ---- audit marks ----

class AuditPressTest : public PressTest {
 protected:
  void SetUp() override {
    PressTest::SetUp();
    glyph_ = UseGlyph(kSquare);
    view_->context.flags |= GEOMCONTEXT::kShowAuditMarks;
    glyph_->auditFindings = std::make_unique<OWNEDARRAY>();
    g_Options->FontAudit = int32_t(kAuditEmpty);
  }
  // A finding at node 2 (300, 300) whose repair moves it 20 units right.
  FA_BASE* AddMovingFinding(int answer) {
    g_answer = answer;
    auto* finding = new FakeFinding(2, [](GLYPH* g) {
      g->GetNode(2)->Point(0, 0, 1).x += 20;
      return 1;
    });
    glyph_->auditFindings->Append(finding);
    return finding;
  }
  // The press on the mark of node 2: seven pixels right of and below it.
  void PressTheMark(uint32_t flags = 0) {
    const ui::Point p = At(300, 300);
    Press(ui::Point{p.x + 7, p.y + 7}, flags);
  }
  GLYPH* glyph_ = nullptr;
};

TEST_F(AuditPressTest, FixRepairsTheFindingUnderOneUndoPoint) {
  FA_BASE* finding = AddMovingFinding(1);
  glyph_->currentNode = 1;
  PressTheMark();
  EXPECT_EQ(g_asked, std::vector<FA_BASE*>{finding});
  EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{edit_change::kStructure});
  EXPECT_EQ(glyph_->GetNode(2)->Point(0, 0, 1), SPOINT(320, 300));
  EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u);
  EXPECT_EQ(glyph_->currentNode, -1);
  EXPECT_EQ(view_->currentTool(), tool_);
}

// What the popup's own message loop may do before it answers: the tool
// goes (the window switched to another tool) or an undo takes the glyph
// away. The answer is then dropped and nothing of the tool is touched.
TEST_F(AuditPressTest, AnAnswerAfterTheToolOrGlyphWentIsDropped) {
  struct Case {
    const char* name;
    void (*meanwhile)(CEditWnd* view);
  };
  const Case cases[] = {
      {"the tool deleted", [](CEditWnd* view) { view->DeleteTools(); }},
      {"the glyph taken away",
       [](CEditWnd* view) {
         view->glyph = nullptr;
         view->painter.glyph = nullptr;
       }},
  };
  static void (*g_meanwhile)(CEditWnd*) = nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (view_->currentTool() == nullptr) MakeTool();
    Attach(font_->glyphs.Count() - 1);
    glyph_->auditFindings = std::make_unique<OWNEDARRAY>();
    AddMovingFinding(1);
    g_meanwhile = c.meanwhile;
    SetEditAuditAsk([](CEditWnd* view, FA_BASE*, GLYPH*, const GEOMCONTEXT&) {
      g_meanwhile(view);
      return 1;
    });
    main_.Clear();
    PressTheMark();
    EXPECT_TRUE(UndoKinds().empty());
    EXPECT_EQ(glyph_->GetNode(2)->Point(0, 0, 1), SPOINT(300, 300));
  }
  tool_ = nullptr;
}

TEST_F(AuditPressTest, CancelChangesNothingAndOtherPressesAreNotAsked) {
  const std::string before = Outline();
  AddMovingFinding(2);
  PressTheMark();
  EXPECT_EQ(g_asked.size(), 1u);
  EXPECT_EQ(Outline(), before);
  EXPECT_TRUE(main_.Private().empty());
  EXPECT_EQ(view_->currentTool(), tool_);

  // Not on the mark, in another mode, or with the marks hidden: no popup.
  struct Case {
    const char* name;
    int mode;
    uint32_t layers;
    ui::Point point;
  };
  const ui::Point mark{At(300, 300).x + 7, At(300, 300).y + 7};
  const Case cases[] = {
      {"AwayFromTheMark", edit_mode::kEdit, GEOMCONTEXT::kShowAuditMarks, At(450, 200)},
      {"MagicWand", edit_mode::kMagicWand, GEOMCONTEXT::kShowAuditMarks, mark},
      {"MarksHidden", edit_mode::kEdit, 0, mark},
  };
  for (const Case& c : cases) {
    MakeTool();
    g_asked.clear();
    g_EditMode = c.mode;
    view_->context.flags = (view_->context.flags & ~GEOMCONTEXT::kShowAuditMarks) | c.layers;
    Press(c.point);
    EXPECT_TRUE(g_asked.empty()) << c.name;
  }
}

TEST_F(AuditPressTest, AFixThatChangesNothingSendsNoChange) {
  g_answer = 1;
  glyph_->auditFindings->Append(new FakeFinding(2, [](GLYPH*) { return 0; }));
  PressTheMark();
  EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{edit_change::kStructure});
  EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 0u);
}

TEST_F(AuditPressTest, FixAllRepairsUntilTheListGrowsPastItsBound) {
  // The first repair leaves n empty lines at the contour's end, each a new
  // finding of the audit that follows. The list started with one finding,
  // so it may grow to 16; past that the loop stops.
  struct Case {
    int emptyLines;
    int left;  // empty lines left afterwards
  };
  // The first finding of the new list is passed over: the list did not get
  // shorter by the repair that made it.
  const Case cases[] = {{3, 1}, {16, 1}, {17, 17}};
  for (const Case& c : cases) {
    glyph_ = UseGlyph(kSquare);
    glyph_->auditFindings = std::make_unique<OWNEDARRAY>();
    g_answer = app_dialog::kFixAll;
    const int n = c.emptyLines;
    glyph_->auditFindings->Append(new FakeFinding(2, [n](GLYPH* g) {
      for (int i = 0; i < n; ++i) fixtures::AddNode(*g, nLINE, {{300, 100}});
      return 1;
    }));
    Fresh();
    PressTheMark();
    EXPECT_EQ(view_->glyph->NodeCount(), 4 + c.left) << c.emptyLines;
    EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{edit_change::kStructure}) << c.emptyLines;
    EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u) << c.emptyLines;
  }
}

TEST_F(AuditPressTest, FixAllPassesOverWhatCannotBeFixedOrDoesNotChange) {
  g_answer = app_dialog::kFixAll;
  std::vector<std::string> repairs;
  auto* unfixable = new FakeFinding(2, [&repairs](GLYPH*) {
    repairs.push_back("unfixable");
    return 1;
  });
  unfixable->fixable = 0;
  glyph_->auditFindings->Append(unfixable);
  glyph_->auditFindings->Append(new FakeFinding(1, [&repairs](GLYPH*) {
    repairs.push_back("unchanged");
    return 0;
  }));
  glyph_->auditFindings->Append(new FakeFinding(3, [&repairs](GLYPH* g) {
    repairs.push_back("moved");
    g->GetNode(3)->Point(0, 0, 1).y -= 20;
    return 1;
  }));
  PressTheMark();
  EXPECT_EQ(repairs, (std::vector<std::string>{"unchanged", "moved"}));
  EXPECT_EQ(glyph_->GetNode(3)->Point(0, 0, 1), SPOINT(300, 80));
  // The audit after the repair found nothing in the square.
  EXPECT_EQ(glyph_->auditFindings->Count(), 0);
  EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{edit_change::kStructure});
  EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u);
}

}  // namespace edit_tool_press_test
