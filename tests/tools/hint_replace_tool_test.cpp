#include "tools/hint_replace_tool.h"

#include <gtest/gtest.h>

#include <functional>

#include <filesystem>
#include <string>
#include <vector>

#include "edit_tool_support.h"
#include "model/hint_replacement.h"
#include "model/hints.h"
#include "tools/hint_preview.h"
#include "tools/hint_tools.h"
#include "tools/link_tools.h"

namespace hint_replace_tool_test {

namespace hr = hint_replace;

using Records = std::vector<REPLACERECORD>;

// The answers the correction question gives, and how often it was asked.
int g_Answer = 1;
int g_Always = 0;
int g_Asked = 0;
// Runs while the question is up (another window's doing).
std::function<void()> g_DuringQuestion;
int Question(int* always) {
  ++g_Asked;
  if (g_DuringQuestion) g_DuringQuestion();
  if (g_Answer != 0) *always = g_Always;
  return g_Answer;
}

// Two square contours, nodes 0..3 (x 0..200, y 0..400) and 4..7 (x 300..500,
// y 0..200), each in the direction the Type 1 check accepts; hints on their
// stems. The view shows font (x, y) at client (50 + x / 2, 250 - y / 2).
class HintReplaceToolTest : public edittooltest::EditToolTest {
 protected:
  void SetUp() override {
    EditToolTest::SetUp();
    view_->context.flags |= GEOMCONTEXT::kShowHints;
    savedQuestion_ = SetHintCorrectionQuestion(Question);
    g_Answer = 1;
    g_Always = 0;
    g_Asked = 0;
    hr::g_AlwaysCorrect = 0;
  }
  void TearDown() override {
    g_DuringQuestion = nullptr;
    SetHintCorrectionQuestion(savedQuestion_);
    hr::g_AlwaysCorrect = 0;
    EditToolTest::TearDown();
  }

  static constexpr const char* kForward =
      "M 0,0; L 0,400; L 200,400; L 200,0; M 300,0; L 300,200; L 500,200; L 500,0";
  static constexpr const char* kBackward =
      "M 0,0; L 200,0; L 200,400; L 0,400; M 300,0; L 500,0; L 500,200; L 300,200";

  // The two squares in the accepted direction (or, with wrong, the other).
  GLYPH* UseSquares(bool wrong = false) {
    GLYPH* g = UseGlyph(kForward);
    if ((g->IsWrongDirection(0) != 0) != wrong) g = UseGlyph(kBackward);
    EXPECT_EQ(g->IsWrongDirection(0) != 0, wrong);
    AddHHint(0, 40);
    AddHHint(360, 40);
    AddHHint(160, 40);
    AddVHint(0, 60);
    AddVHint(140, 60);
    return g;
  }
  void SetTable(const Records& records) {
    HINTSET& s = *view_->glyph->hints;
    s.ClearReplaceTable();
    for (const REPLACERECORD& r : records)
      s.replaceTable.Append(&r, 1);
  }
  Records Table() const {
    const HINTSET& s = *view_->glyph->hints;
    return Records(s.replaceTable.data(), s.replaceTable.data() + s.replaceTable.count);
  }
  // The tool as the frame's command starts it: pushed over the edit tool,
  // then its start step.
  HINTREPLACETOOL* StartTool() {
    RunToolStartStep(tool_class::kType1Hinting, PushTool(view_, tool_class::kType1Hinting));
    auto* t = dynamic_cast<HINTREPLACETOOL*>(view_->currentTool());
    main_.Clear();
    frame_.Clear();
    return t;
  }
  std::vector<int32_t> Popups() const {
    std::vector<int32_t> out;
    for (const auto& m : frame_.menus)
      out.push_back(m.b == hr::kPopupMenu ? m.a : -1);
    return out;
  }

  HINT_CORRECTION_QUESTION savedQuestion_ = nullptr;
};

TEST(HintReplaceRules, NegativeReplacePointsNameTheClosingSegment) {
  // Positions: 0 {1,0}, 1 {255,-3}, 2 {1,1}, 3 {255,6}, 4 {2,0}.
  EXARRAY<REPLACERECORD> table;
  for (REPLACERECORD r : Records{{1, 0}, {255, -3}, {1, 1}, {255, 6}, {2, 0}})
    table.Append(&r, 1);
  struct Case {
    const char* what;
    int32_t node;
    bool closing;
    int32_t group;
  } cases[] = {
      {"node 3 is still before the closing", 3, false, 0},
      {"the closing segment of the contour ending at 3", 3, true, 2},
      {"the next contour's first node", 4, false, 2},
      {"node 5", 5, false, 2},
      {"node 6 opens the last group", 6, false, 4},
      {"node 0", 0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(hr::GroupAtPlace(table, hr::PlaceOfNode(c.node, c.closing)), c.group);
  }
  std::vector<uint8_t> h(2), v(1);
  hr::NODE_RUN run = hr::MarkActiveHints(table, 0, 8, h, v);
  EXPECT_EQ(run.first, 0);
  EXPECT_EQ(run.last, 3);  // the contour's last node stays with the first group
  EXPECT_EQ(run.closingOf, -1);
  EXPECT_EQ(h, (std::vector<uint8_t>{1, 0}));
  run = hr::MarkActiveHints(table, 2, 8, h, v);
  EXPECT_EQ(run.first, 4);
  EXPECT_EQ(run.last, 5);
  EXPECT_EQ(run.closingOf, 3);
  EXPECT_EQ(h, (std::vector<uint8_t>{0, 1}));
  run = hr::MarkActiveHints(table, 4, 8, h, v);
  EXPECT_EQ(run.first, 6);
  EXPECT_EQ(run.last, 7);
  EXPECT_EQ(v, (std::vector<uint8_t>{1}));
}

TEST(HintReplaceRules, OverlapsBandsAndBarPosition) {
  // Edges that touch overlap; nested hints give the area from the inner start
  // to the outer end.
  EXPECT_TRUE(hr::HintsOverlap(SHINT(0, 40), SHINT(40, 20)));
  EXPECT_TRUE(hr::HintsOverlap(SHINT(40, -40), SHINT(60, -20)));  // widths read backwards
  EXPECT_FALSE(hr::HintsOverlap(SHINT(0, 40), SHINT(41, 20)));
  using Areas = std::vector<std::pair<int32_t, int32_t>>;
  EXPECT_EQ(hr::OverlapAreas({SHINT(0, 100), SHINT(20, 30)}), (Areas{{20, 100}}));
  EXPECT_EQ(hr::OverlapAreas({SHINT(50, 100), SHINT(0, 80)}), (Areas{{50, 80}}));
  EXPECT_TRUE(hr::OverlapAreas({SHINT(0, 10), SHINT(20, 10)}).empty());

  // The narrowest band wins, the first on equal widths; a filter leaves out
  // the others; the edge is 2 pixels wide.
  const std::vector<hr::BAND> bands{{0, 100}, {40, 60}, {45, 65}, {30, 70}};
  const std::vector<uint8_t> flags{1, 0, 0, 1};
  bool edge = true;
  EXPECT_EQ(hr::NarrowestBand(bands, flags, hr::BandFilter::kAll, 50, &edge), 1);
  EXPECT_FALSE(edge);
  EXPECT_EQ(hr::NarrowestBand(bands, flags, hr::BandFilter::kActive, 50, &edge), 3);
  EXPECT_EQ(hr::NarrowestBand(bands, flags, hr::BandFilter::kInactive, 64, &edge), 2);
  EXPECT_TRUE(edge);
  EXPECT_EQ(hr::NarrowestBand(bands, flags, hr::BandFilter::kAll, 103, &edge), -1);

  struct Case {
    bool stored;
    int32_t value;
    int32_t expected;
  } cases[] = {
      {false, 0, 77}, {true, 500, 500}, {true, 1200, 1024}, {true, -5, 1024}, {true, 1024, 1024}};
  for (const Case& c : cases)
    EXPECT_EQ(hr::LimitBarCoordinate(c.stored, c.value, 1024, 77), c.expected) << c.value;
}

TEST_F(HintReplaceToolTest, StartsAsKindTwelveOverTheEditTool) {
  UseSquares();
  HINTREPLACETOOL* t = StartTool();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->toolKind, 12);
  EXPECT_EQ(t->previous, tool_);
  EXPECT_EQ(t->GetPromptId(), 22015);
  EXPECT_EQ(t->hCount, 3);
  EXPECT_EQ(t->vCount, 2);
  EXPECT_EQ(g_Asked, 0);
  EXPECT_EQ(t->WantsRightButton(0, 0, 0), 1);
}

TEST_F(HintReplaceToolTest, AClickOnTheClosingSegmentSelectsTheGroupOfTheContoursLastNode) {
  GLYPH* g = UseSquares();
  // The middle of a contour's closing segment (from its last node back to
  // its first) and a node's own point, whichever way the fixture runs.
  auto point = [&](int32_t node) { return g->GetSegment(view_->context, node, 0, 1.0); };
  auto closing = [&](int32_t first, int32_t last) {
    const IPOINT a = point(first), b = point(last);
    return At((a.x + b.x) / 2, (a.y + b.y) / 2);
  };
  auto at = [&](int32_t node) { return At(point(node).x, point(node).y); };
  struct Case {
    const char* what;
    Records table;
    ui::Point click;
    int32_t group;
  } cases[] = {
      {"positive point at the last node", {{1, 0}, {255, 7}, {1, 2}}, closing(4, 7), 2},
      {"before it, the closing belongs to the last node",
       {{1, 0}, {255, 5}, {1, 2}},
       closing(4, 7),
       2},
      {"negative point naming the closing", {{1, 0}, {255, -3}, {1, 2}}, closing(0, 3), 2},
      {"the last node itself stays before a negative point", {{1, 0}, {255, -3}, {1, 2}}, at(3), 0},
      {"the first node stays before a negative point", {{1, 0}, {255, -3}, {1, 2}}, at(0), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetTable(c.table);
    HINTREPLACETOOL* t = StartTool();
    ASSERT_NE(t, nullptr);
    t->OnLButtonDown(ui::mk::kLButton, c.click.x, c.click.y);
    EXPECT_EQ(t->segmentStart, c.group);
    ASSERT_EQ(frame_.Of(WMX_UPDATEPROPERTIES).size(), 1u);
    EXPECT_EQ(frame_.Of(WMX_UPDATEPROPERTIES)[0].wParam, 0u);
    t->Pop();
  }
}

TEST_F(HintReplaceToolTest, TouchingHintsCannotShareAGroupAndTheRightClickOffersTheActiveOne) {
  UseSquares();
  // Hint 3 (400, 20) touches hint 1 (360, 40) at y 400; hint 4 lies inside
  // hint 1.
  AddHHint(400, 20);
  AddHHint(370, 20);
  SetTable({{1, 1}, {255, 4}, {1, 2}});
  HINTREPLACETOOL* t = StartTool();
  ASSERT_NE(t, nullptr);
  t->MarkActiveHints();
  EXPECT_FALSE(t->CanAddHint(1, 3));
  EXPECT_FALSE(t->CanAddHint(1, 4));
  EXPECT_TRUE(t->CanAddHint(1, 0));
  // Inside hint 4 away from its edges (y 380), right of the vertical bands:
  // the narrowest band, which cannot be added, gives way to the active one.
  const ui::Point p = At(650, 380);
  t->OnRButtonDown(ui::mk::kRButton, p.x, p.y);
  EXPECT_EQ(t->hitH, 1);
  EXPECT_EQ(t->markedH, 1);
  EXPECT_EQ(Popups(), std::vector<int32_t>{hr::kPopupRemoveHint});
  // Inside hint 0 (y 0 .. 40), which nothing active overlaps: the add popup.
  frame_.Clear();
  const ui::Point q = At(650, 20);
  t->OnRButtonDown(ui::mk::kRButton, q.x, q.y);
  EXPECT_EQ(t->hitH, 0);
  EXPECT_EQ(Popups(), std::vector<int32_t>{hr::kPopupAddHint});
}

TEST_F(HintReplaceToolTest, HorizontalAndVerticalBandsUnderOneClickChooseByCtrl) {
  UseSquares();
  SetTable({{1, 0}, {2, 0}});
  HINTREPLACETOOL* t = StartTool();
  ASSERT_NE(t, nullptr);
  // Inside hint h0 (y 0..40) and v1 (x 140..200), away from edges and nodes.
  const ui::Point p = At(170, 20);
  t->OnRButtonDown(ui::mk::kRButton, p.x, p.y);
  EXPECT_EQ(t->hitH, 0);
  EXPECT_EQ(t->hitV, -1);
  t->OnExitMenuLoop();
  t->OnRButtonDown(ui::mk::kRButton | ui::mk::kControl, p.x, p.y);
  EXPECT_EQ(t->hitH, -1);
  EXPECT_EQ(t->hitV, 1);
  EXPECT_EQ(Popups(), (std::vector<int32_t>{hr::kPopupRemoveHint, hr::kPopupAddHint}));
}

TEST_F(HintReplaceToolTest, AnEmptyTableOpensNoMenuInsideABand) {
  UseSquares();
  HINTREPLACETOOL* t = StartTool();
  ASSERT_NE(t, nullptr);
  const ui::Point p = At(650, 20);
  t->OnRButtonDown(ui::mk::kRButton, p.x, p.y);
  EXPECT_TRUE(frame_.menus.empty());
  // Outside every band: the frame's own menu.
  const ui::Point q = At(650, 300);
  t->OnRButtonDown(ui::mk::kRButton, q.x, q.y);
  ASSERT_EQ(frame_.menus.size(), 1u);
  EXPECT_EQ(frame_.menus[0].a, -1);
  EXPECT_EQ(frame_.menus[0].b, -1);
}

TEST_F(HintReplaceToolTest, HintRecordsGoInAtTheGroupStartAndComeOutOfItsGroup) {
  UseSquares();
  SetTable({{1, 0}, {255, 4}, {1, 2}});
  HINTREPLACETOOL* t = StartTool();
  ASSERT_NE(t, nullptr);
  struct Case {
    const char* what;
    int32_t segmentStart;
    uint32_t command;
    int32_t h, v;
    Records after;
  } cases[] = {
      {"add at the group start", 2, hr::kAddVHint, -1, 1, {{1, 0}, {255, 4}, {2, 1}, {1, 2}}},
      {"add past the end appends",
       9,
       hr::kAddHHint,
       1,
       -1,
       {{1, 0}, {255, 4}, {2, 1}, {1, 2}, {1, 1}}},
      {"remove from the first group",
       0,
       hr::kRemoveHHint,
       0,
       -1,
       {{255, 4}, {2, 1}, {1, 2}, {1, 1}}},
      {"a record in another group stays",
       0,
       hr::kRemoveHHint,
       2,
       -1,
       {{255, 4}, {2, 1}, {1, 2}, {1, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    main_.Clear();
    t->segmentStart = c.segmentStart;
    t->hitH = c.h;
    t->hitV = c.v;
    t->OnToolCommand(c.command, 0);
    EXPECT_EQ(Table(), c.after);
    EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{101});
  }
  // An emptied table frees its storage.
  SetTable({{1, 0}});
  t->segmentStart = 0;
  t->hitH = 0;
  t->OnToolCommand(hr::kRemoveHHint, 0);
  EXPECT_EQ(view_->glyph->hints->replaceTable.count, 0);
}

TEST_F(HintReplaceToolTest, ReplacePointsAreAddedAndRemovedByTheBuilder) {
  UseSquares();
  HINTREPLACETOOL* t = StartTool();
  ASSERT_NE(t, nullptr);
  t->clickedNode = 4;
  t->OnToolCommand(hr::kAddPoint, 0);
  const Records added = Table();
  const int32_t point = view_->glyph->hints->FindReplacePoint(4);
  ASSERT_GE(point, 0);
  EXPECT_EQ(t->segmentStart, point + 1);
  EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{101});
  // The same as the builder gives on its own.
  SetTable({});
  {
    REPLACE_BUILDER b(view_->glyph, t->hBands.data(), t->vBands.data(), t->hCount, t->vCount);
    b.AddReplacePoint(4);
  }
  EXPECT_EQ(Table(), added);
  t->clickedPoint = point;
  t->OnToolCommand(hr::kRemovePoint, 0);
  EXPECT_EQ(view_->glyph->hints->FindReplacePoint(4), -1);
  EXPECT_EQ(UndoKinds(), (std::vector<ui::LPARAM>{101, 101}));
}

TEST_F(HintReplaceToolTest, StemFlagsToggleWithoutAnUndoPoint) {
  UseSquares();
  HINTREPLACETOOL* t = StartTool();
  ASSERT_NE(t, nullptr);
  const uint32_t before = view_->glyph->flags;
  for (auto [command, bit] : {std::pair{hr::kHStem3, 0x40000000u}, {hr::kVStem3, 0x80000000u}}) {
    t->OnToolCommand(command, 0);
    EXPECT_EQ(view_->glyph->flags ^ before, bit);
    int enable = 0, check = 0;
    t->OnUpdateToolCommand(command, &enable, &check);
    EXPECT_EQ(enable, 1);
    EXPECT_EQ(check, (view_->glyph->flags & bit) != 0 ? 1 : 0);
    t->OnToolCommand(command, 0);
    EXPECT_EQ(view_->glyph->flags, before);
  }
  EXPECT_TRUE(UndoKinds().empty());
}

TEST_F(HintReplaceToolTest, APressOnAHintEdgeGrabsItAfterAnUndoPointOfKindSeven) {
  UseSquares();
  HINTREPLACETOOL* t = StartTool();
  ASSERT_NE(t, nullptr);
  // The top edge of hint 2 (y 200), right of both squares.
  const ui::Point p = At(650, 200);
  t->OnLButtonDown(ui::mk::kLButton | ui::mk::kControl, p.x, p.y);
  ASSERT_EQ(frame_.Of(WMX_UPDATEPROPERTIES).size(), 1u);
  EXPECT_EQ(frame_.Of(WMX_UPDATEPROPERTIES)[0].wParam, 4u);
  EXPECT_EQ(frame_.Of(WMX_UPDATEPROPERTIES)[0].lParam, 2);
  EXPECT_EQ(view_->currentTool(), t);
  t->OnLButtonDown(ui::mk::kLButton, p.x, p.y);
  EXPECT_NE(dynamic_cast<HHINTTOOL*>(view_->currentTool()), nullptr);
  EXPECT_EQ(view_->currentTool()->previous, t);
  EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{7});
}

TEST_F(HintReplaceToolTest, ARightClickOnNodeZeroMarksItUntilTheMenuCloses) {
  GLYPH* g = UseSquares();
  SetTable({{1, 0}, {255, 4}, {1, 2}});
  HINTREPLACETOOL* t = StartTool();
  ASSERT_NE(t, nullptr);
  const IPOINT n0 = g->GetSegment(view_->context, 0, 0, 1.0);
  const ui::Point p = At(n0.x, n0.y);
  t->OnRButtonDown(ui::mk::kRButton, p.x, p.y);
  EXPECT_EQ(t->clickedNode, 0);
  EXPECT_EQ(t->markedNode, 0);
  EXPECT_EQ(t->clickedPoint, -1);
  EXPECT_EQ(Popups(), std::vector<int32_t>{hr::kPopupAddPoint});
  t->OnExitMenuLoop();
  EXPECT_EQ(t->markedNode, -1);
  // Node 4 holds a point: the remove popup.
  const IPOINT n4 = g->GetSegment(view_->context, 4, 0, 1.0);
  const ui::Point q = At(n4.x, n4.y);
  t->OnRButtonDown(ui::mk::kRButton, q.x, q.y);
  EXPECT_EQ(t->clickedPoint, 1);
  EXPECT_EQ(Popups(), (std::vector<int32_t>{hr::kPopupAddPoint, hr::kPopupRemovePoint}));
}

TEST_F(HintReplaceToolTest, TheCorrectionIsAskedOnceWhenAlwaysIsChecked) {
  UseSquares(true);
  g_Always = 1;
  HINTREPLACETOOL* t = StartTool();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(g_Asked, 1);
  EXPECT_EQ(view_->glyph->IsWrongDirection(0), 0);
  EXPECT_EQ(hr::g_AlwaysCorrect, 1);
  t->Pop();
  // The next glyph with the wrong direction is corrected without the
  // question, after an undo point of kind 3.
  UseSquares(true);
  main_.Clear();
  RunToolStartStep(tool_class::kType1Hinting, PushTool(view_, tool_class::kType1Hinting));
  EXPECT_EQ(g_Asked, 1);
  EXPECT_EQ(view_->glyph->IsWrongDirection(0), 0);
  EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{3});
  EXPECT_NE(dynamic_cast<HINTREPLACETOOL*>(view_->currentTool()), nullptr);
}

TEST_F(HintReplaceToolTest, DecliningTheCorrectionEndsTheToolAndChangesNothing) {
  UseSquares(true);
  const std::string before = Outline();
  g_Answer = 0;
  RunToolStartStep(tool_class::kType1Hinting, PushTool(view_, tool_class::kType1Hinting));
  EXPECT_EQ(view_->currentTool(), tool_);
  EXPECT_EQ(Outline(), before);
  EXPECT_EQ(g_Asked, 1);
  EXPECT_EQ(hr::g_AlwaysCorrect, 0);
  EXPECT_TRUE(UndoKinds().empty());
}

TEST_F(HintReplaceToolTest, AToolThatWentWhileItsQuestionWasUpTouchesNothing) {
  UseSquares(true);
  const std::string before = Outline();
  // The window's tools go while the question is up, as when the glyph
  // window closes then.
  g_DuringQuestion = [this] { view_->DeleteTools(); };
  RunToolStartStep(tool_class::kType1Hinting, PushTool(view_, tool_class::kType1Hinting));
  g_DuringQuestion = nullptr;
  EXPECT_EQ(g_Asked, 1);
  EXPECT_EQ(view_->currentTool(), nullptr);
  EXPECT_EQ(Outline(), before);
  EXPECT_TRUE(UndoKinds().empty());
}

TEST_F(HintReplaceToolTest, ProgramEditsAreToldAndTheHintsInForceFollow) {
  UseSquares();
  HINTREPLACETOOL* t = StartTool();
  ASSERT_NE(t, nullptr);
  // Every edit of the replacement program reaches the other windows.
  for (uint32_t id : {hr::kAutoReplace, hr::kAddPoint}) {
    main_.Clear();
    t->clickedNode = 4;
    t->OnToolCommand(id, 0);
    EXPECT_FALSE(main_.Of(WMX_GLYPHCHANGED).empty()) << id;
  }
  // A view without a glyph gathers nothing.
  view_->glyph = nullptr;
  t->GatherHintLists();
  EXPECT_EQ(t->hintSet, nullptr);
  EXPECT_TRUE(t->hBands.empty());
}

}  // namespace hint_replace_tool_test

namespace hint_replace_tool_test {

TEST_F(HintReplaceToolTest, ThePreviewShowsWithItsCommandAndItsFilesGoWithTheTool) {
  UseSquares();
  HINTREPLACETOOL* t = StartTool();
  ASSERT_NE(t, nullptr);
  ASSERT_NE(t->preview(), nullptr);
  ASSERT_NE(t->previewFrame(), nullptr);
  t->ShowPreview(false);
  EXPECT_FALSE(t->IsPreviewShown());
  t->OnToolCommand(hr::kShowPreview, 0);
  EXPECT_TRUE(t->IsPreviewShown());
  int enable = 0, check = 0;
  t->OnUpdateToolCommand(hr::kShowPreview, &enable, &check);
  EXPECT_EQ(enable, 1);
  EXPECT_EQ(check, 1);
  // An edit of the program writes the font again; whatever was written lives
  // in the preview's own folder, which goes with the tool.
  t->hitH = 0;
  t->segmentStart = 0;
  t->OnToolCommand(hr::kAddHHint, 0);
  const std::string folder = t->preview()->folder();
  t->OnToolCommand(hr::kShowPreview, 0);
  EXPECT_FALSE(t->IsPreviewShown());
  t->Pop();
  EXPECT_EQ(view_->currentTool(), tool_);
  if (!folder.empty()) EXPECT_FALSE(std::filesystem::exists(folder)) << folder;
}

}  // namespace hint_replace_tool_test

namespace hint_replace_tool_test {

TEST_F(HintReplaceToolTest, AnEdgeOpensTheHintPopupWhoseCommandsReverseAndDelete) {
  UseSquares();
  SetTable({{1, 0}, {1, 1}});
  HINTREPLACETOOL* t = StartTool();
  ASSERT_NE(t, nullptr);
  // The upper edge of hint 1 (y 400), right of the squares.
  const ui::Point p = At(650, 400);
  t->OnRButtonDown(ui::mk::kRButton, p.x, p.y);
  EXPECT_EQ(t->hitKind, hr::kHitHHint);
  EXPECT_EQ(t->hitH, 1);
  EXPECT_EQ(Popups(), std::vector<int32_t>{hr::kPopupHint});
  struct Enabled {
    uint32_t id;
    int enable;
  } enabled[] = {{40150, 1}, {40151, 1}, {40165, 1}, {40301, 1}, {40302, 1}, {40500, 1},
                 {40303, 1}, {40305, 1}, {40304, 0}, {40306, 0}, {40010, 0}};
  for (const Enabled& e : enabled) {
    int enable = -1, check = -1;
    t->OnUpdatePopupCommand(e.id, &enable, &check);
    EXPECT_EQ(enable, e.enable) << e.id;
    EXPECT_EQ(check, 0) << e.id;
  }
  t->OnToolCommand(hr::kHintProperties, 0);
  ASSERT_EQ(frame_.Of(WMX_UPDATEPROPERTIES).size(), 1u);
  EXPECT_EQ(frame_.Of(WMX_UPDATEPROPERTIES)[0].wParam, 4u);
  EXPECT_EQ(frame_.Of(WMX_UPDATEPROPERTIES)[0].lParam, 1);

  t->OnToolCommand(hr::kReverseHint, 0);
  EXPECT_EQ(view_->glyph->hints->hhints.data()[1], SHINT(400, -40));
  EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{101});
  EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u);

  t->OnToolCommand(hr::kDeleteHint, 0);
  ASSERT_EQ(view_->glyph->hints->hhints.count, 2);
  EXPECT_EQ(view_->glyph->hints->hhints.data()[1], SHINT(160, 40));
  EXPECT_EQ(t->hCount, 2);
  EXPECT_EQ(UndoKinds(), (std::vector<ui::LPARAM>{101, 101}));
  EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 2u);
}

}  // namespace hint_replace_tool_test

namespace hint_replace_tool_test {

TEST_F(HintReplaceToolTest, LinksJoinTheHintListsAndTheirEdgesPushTheLinkTool) {
  GLYPH* g = UseGlyph(kForward);
  g->hints = std::make_unique<HINTSET>(1);
  AddHHint(0, 40);
  // A horizontal link from node 4 (y 0) to the second square's node at y 200.
  int32_t top = -1;
  for (int32_t n = 5; n < 8 && top < 0; ++n)
    if (g->GetSegment(view_->context, n, 0, 1.0).y == 200) top = n;
  ASSERT_GE(top, 0);
  g->hints->hlinks = std::make_unique<EXARRAY<HLINK>>();
  const HLINK link(4, top);
  g->hints->hlinks->Append(&link, 1);
  g_Answer = 1;
  HINTREPLACETOOL* t = StartTool();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->hCount, 2);  // the hint, then the link as a hint
  EXPECT_EQ(t->hHintCount, 1);
  EXPECT_EQ(t->hBands[1][0], SHINT(0, 200));
  // A right click on the link's upper edge, right of the squares: its popup.
  const ui::Point edge = At(650, 200);
  t->OnRButtonDown(ui::mk::kRButton, edge.x, edge.y);
  EXPECT_EQ(t->hitKind, hr::kHitHLink);
  EXPECT_EQ(t->hitH, 1);
  t->OnToolCommand(hr::kHintProperties, 0);
  ASSERT_EQ(frame_.Of(WMX_UPDATEPROPERTIES).size(), 1u);
  EXPECT_EQ(frame_.Of(WMX_UPDATEPROPERTIES)[0].wParam, 12u);
  EXPECT_EQ(frame_.Of(WMX_UPDATEPROPERTIES)[0].lParam, 0);
  // The left press on it pushes the link tool after an undo point of kind 7.
  main_.Clear();
  t->OnLButtonDown(ui::mk::kLButton, edge.x, edge.y);
  EXPECT_NE(dynamic_cast<HLINKTOOL*>(view_->currentTool()), nullptr);
  EXPECT_EQ(view_->currentTool()->previous, t);
  EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{7});
}

}  // namespace hint_replace_tool_test
