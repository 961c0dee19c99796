// The envelope tool over the edit tool's view: the envelope about the
// glyph's box, the undo point that only the first warp makes, the corners
// with and without their control points, the predefined envelopes (force,
// randomize, a cancelled chooser), the masters each warped from their own
// outline, the master change and the one undo step that Esc takes back.
#include "tools/envelope_tool.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/application.h"
#include "tools/edit_tool_support.h"

namespace envelope_tool_test {

constexpr const char* kSquare = "M 100,0; L 100,400; L 500,400; L 500,0";

// A table of one entry: point i moves by ((i % 5) - 2) / 10 of the half
// width and (2 - (i % 3)) / 10 of the half height.
struct FakeTable {
  double entries[1][48];
  FakeTable() {
    for (int i = 0; i < 24; ++i) {
      entries[0][i] = ((i % 5) - 2) / 10.0;
      entries[0][24 + i] = (2 - (i % 3)) / 10.0;
    }
  }
};
const FakeTable kTable;

ENVELOPE_CHOICE g_choice;
int g_chooserRuns = 0;
ENVELOPE_CHOICE FakeChooser() {
  ++g_chooserRuns;
  return g_choice;
}
int g_randomState = 0;
int FakeRandom() {
  g_randomState = (g_randomState * 7919 + 104729) % 32768;
  return g_randomState;
}

class EnvelopeToolTest : public edittooltest::EditToolTest {
 protected:
  void SetUp() override {
    EditToolTest::SetUp();
    RegisterEnvelopeTool();
    SetEnvelopeChooser(FakeChooser);
    SetEnvelopeTable(kTable.entries, 1);
    SetEnvelopeRandom(FakeRandom);
    g_choice = ENVELOPE_CHOICE{true, 0, 100, 0};
    g_chooserRuns = 0;
  }
  void TearDown() override {
    SetEnvelopeChooser(nullptr);
    SetEnvelopeTable(nullptr, 0);
    SetEnvelopeRandom(nullptr);
    ui::testing::ResetInput();
    ui::SetMainWindow(&main_);
    EditToolTest::TearDown();
  }

  ENVELOPETOOL* Start() {
    view_->context.snap = 0;
    env_ = static_cast<ENVELOPETOOL*>(PushTool(view_, tool_class::kEnvelope));
    return env_;
  }
  // A glyph of two masters: the square in master 0 and a narrower, lower
  // rectangle inside it in master 1.
  GLYPH* UseTwoMasters() {
    auto made = std::make_unique<GLYPH>(2);
    made->SetName("two");
    made->SetWidth(0, 600);
    made->SetWidth(1, 600);
    auto at = [](int x0, int y0, int x1, int y1) {
      return [=](int, int m) { return m == 0 ? SPOINT::Wrap(x0, y0) : SPOINT::Wrap(x1, y1); };
    };
    fixtures::AddNode(*made, nMOVE, at(100, 0, 200, 50));
    fixtures::AddNode(*made, nLINE, at(100, 400, 200, 300));
    fixtures::AddNode(*made, nLINE, at(500, 400, 400, 300));
    fixtures::AddNode(*made, nLINE, at(500, 0, 400, 50));
    GLYPH* g = made.release();
    font_->glyphs.Append(&g, 1);
    Attach(font_->glyphs.Count() - 1);
    MakeTool();
    return g;
  }
  void DragHandle(int handle, int32_t fx, int32_t fy, bool alt = false) {
    const IPOINT from = env_->points[handle];
    const ui::Point p = At(from.x, from.y);
    const ui::Point to = At(fx, fy);
    env_->OnLButtonDown(ui::mk::kLButton, p.x, p.y);
    if (alt) {
      ui::testing::KeyDown(ui::vk::kMenu);
      ui::testing::RunUntilIdle();
    }
    env_->OnMouseMove(ui::mk::kLButton, to.x, to.y);
    if (alt) {
      ui::testing::KeyUp(ui::vk::kMenu);
      ui::testing::RunUntilIdle();
    }
    env_->OnLButtonUp(0, to.x, to.y);
  }
  std::vector<IPOINT> Points() const { return {env_->points, env_->points + 24}; }
  std::vector<ui::LPARAM> Kinds() const {
    std::vector<ui::LPARAM> kinds;
    for (const auto& m : main_.Of(WMX_BEFOREGLYPHCHANGE)) kinds.push_back(m.lParam);
    return kinds;
  }

  ENVELOPETOOL* env_ = nullptr;
};

// The envelope stands 20 units off the glyph's box with its thirds; the
// tool changes nothing until a handle moves, and then makes its one undo
// point (kind 234) and tells the main frame at the button-up.
TEST_F(EnvelopeToolTest, ActivatingChangesNothingAndTheFirstMoveMakesTheUndoPoint) {
  UseGlyph("M 0,0; L 0,700; L 500,700; L 500,0");
  const std::string before = Outline();
  Start();
  EXPECT_EQ(env_->sourceBox, (SRECT{-20, -20, 520, 720}));
  EXPECT_EQ(env_->points[0], (IPOINT{-20, 720}));
  EXPECT_EQ(env_->points[1], (IPOINT{70, 720}));
  EXPECT_EQ(env_->points[12], (IPOINT{520, -20}));
  EXPECT_EQ(env_->toolKind, 20);
  EXPECT_EQ(Outline(), before);
  EXPECT_TRUE(Kinds().empty());
  ASSERT_EQ(frame_.Of(WMX_SHOWTOOLPANEL).size(), 1u);
  EXPECT_EQ(frame_.Of(WMX_SHOWTOOLPANEL)[0].wParam, 203u);

  // A press off every handle does nothing.
  env_->OnLButtonDown(ui::mk::kLButton, At(250, 350).x, At(250, 350).y);
  EXPECT_EQ(env_->dragged, -1);

  DragHandle(3, 250, 800);
  EXPECT_EQ(env_->points[3], (IPOINT{250, 800}));
  EXPECT_NE(Outline(), before);
  EXPECT_EQ(Kinds(), std::vector<ui::LPARAM>{234});
  EXPECT_EQ(main_.Of(WMX_GLYPHCHANGED).size(), 1u);
  DragHandle(9, 600, 350);
  EXPECT_EQ(Kinds(), std::vector<ui::LPARAM>{234});
  EXPECT_EQ(main_.Of(WMX_GLYPHCHANGED).size(), 2u);

  // The popup: menu 321 at the press, but not during a drag.
  env_->OnRButtonDown(ui::mk::kRButton, 30, 40);
  ASSERT_EQ(frame_.menus.size(), 1u);
  EXPECT_EQ(frame_.menus[0].b, 321);
  EXPECT_EQ(frame_.menus[0].x, 30);
  const ui::Point h = At(env_->points[6].x, env_->points[6].y);
  env_->OnLButtonDown(ui::mk::kLButton, h.x, h.y);
  env_->OnRButtonDown(ui::mk::kRButton, 30, 40);
  EXPECT_EQ(frame_.menus.size(), 1u);
  env_->OnLButtonUp(0, h.x, h.y);
}

// Enter or OK in the middle of a handle's drag ends the drag as a release
// does: the view lets the mouse go and the change is announced.
TEST_F(EnvelopeToolTest, ApplyInTheMiddleOfADragEndsTheDrag) {
  Start();
  const ui::Point h = At(env_->points[6].x, env_->points[6].y);
  env_->OnLButtonDown(ui::mk::kLButton, h.x, h.y);
  env_->OnMouseMove(ui::mk::kLButton, h.x + 20, h.y - 20);
  ASSERT_EQ(ui::Window::GetCapture(), view_);
  env_->Apply();
  EXPECT_EQ(view_->currentTool(), tool_);
  EXPECT_NE(ui::Window::GetCapture(), view_);
  EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u);
}

// A corner drags its two control points along by the same offset; with
// Alt held it moves alone. Control points and side middles move alone.
TEST_F(EnvelopeToolTest, ACornerTakesItsControlPointsAlongUnlessAltIsHeld) {
  UseGlyph(kSquare);
  struct Case {
    int handle;
    bool alt;
    std::vector<int> following;
  };
  const Case cases[] = {{0, false, {23, 1}}, {0, true, {}},  {6, false, {5, 7}},
                        {6, true, {}},       {3, false, {2, 4}}, {4, false, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "handle " << c.handle << (c.alt ? " with Alt" : ""));
    UseGlyph(kSquare);
    Start();
    const std::vector<IPOINT> before = Points();
    const IPOINT from = before[size_t(c.handle)];
    DragHandle(c.handle, from.x - 40, from.y + 60, c.alt);
    const std::vector<IPOINT> after = Points();
    // The pointer reaches even font units only (scale 0.5): the handle's
    // own move is the offset the others follow.
    const int32_t dx = after[size_t(c.handle)].x - from.x;
    const int32_t dy = after[size_t(c.handle)].y - from.y;
    EXPECT_NEAR(dx, -40, 1);
    EXPECT_NEAR(dy, 60, 1);
    for (int i = 0; i < 24; ++i) {
      if (i == c.handle) continue;
      const bool moves =
          std::find(c.following.begin(), c.following.end(), i) != c.following.end();
      const IPOINT expected =
          moves ? IPOINT{before[size_t(i)].x + dx, before[size_t(i)].y + dy} : before[size_t(i)];
      EXPECT_EQ(after[size_t(i)], expected) << i;
    }
    env_->Apply();
  }
}

// Force 0 gives the default envelope of the source box, force 200 twice
// every offset of force 100; the chooser's Cancel changes nothing.
TEST_F(EnvelopeToolTest, TheForceScalesTheEntrysOffsets) {
  UseGlyph(kSquare);
  Start();
  const std::vector<IPOINT> defaults = Points();
  const std::string before = Outline();

  g_choice = ENVELOPE_CHOICE{false, 0, 100, 0};
  env_->OnToolCommand(ENVELOPETOOL::kPredefinedCommand, 0);
  EXPECT_EQ(g_chooserRuns, 1);
  EXPECT_EQ(Points(), defaults);
  EXPECT_EQ(Outline(), before);
  EXPECT_TRUE(Kinds().empty());

  std::vector<std::vector<IPOINT>> byForce;
  for (const int force : {0, 100, 200}) {
    g_choice = ENVELOPE_CHOICE{true, 0, force, 0};
    env_->OnToolCommand(ENVELOPETOOL::kPredefinedCommand, 0);
    byForce.push_back(Points());
  }
  EXPECT_EQ(byForce[0], defaults);
  // The box is 440 x 440: half of it 220, so every offset is a whole number.
  bool anyMoved = false;
  for (size_t i = 0; i < 24; ++i) {
    const int32_t dx = byForce[1][i].x - defaults[i].x, dy = byForce[1][i].y - defaults[i].y;
    EXPECT_EQ(dx, int32_t(std::lround(220 * kTable.entries[0][i]))) << i;
    EXPECT_EQ(dy, int32_t(std::lround(220 * kTable.entries[0][24 + i]))) << i;
    EXPECT_EQ(byForce[2][i].x - defaults[i].x, 2 * dx) << i;
    EXPECT_EQ(byForce[2][i].y - defaults[i].y, 2 * dy) << i;
    anyMoved = anyMoved || dx != 0 || dy != 0;
  }
  EXPECT_TRUE(anyMoved);
  EXPECT_EQ(Kinds(), std::vector<ui::LPARAM>{234});

  // An entry the table lacks changes nothing.
  g_choice = ENVELOPE_CHOICE{true, 5, 100, 0};
  const std::vector<IPOINT> last = Points();
  env_->OnToolCommand(ENVELOPETOOL::kPredefinedCommand, 0);
  EXPECT_EQ(Points(), last);
}

TEST_F(EnvelopeToolTest, RandomizedApplicationsOfOneEntryDiffer) {
  UseGlyph(kSquare);
  Start();
  g_choice = ENVELOPE_CHOICE{true, 0, 100, 1};
  env_->OnToolCommand(ENVELOPETOOL::kPredefinedCommand, 0);
  const std::vector<IPOINT> first = Points();
  env_->OnToolCommand(ENVELOPETOOL::kPredefinedCommand, 0);
  EXPECT_NE(Points(), first);
}

// Each master is warped from its own outline through the same envelope and
// box: master 1 stays the narrower, lower rectangle, bent, master 0 the
// square, bent, and the masters stay compatible (the glyph holds one node
// structure for both, whatever each master's own warp would fit).
TEST_F(EnvelopeToolTest, EachMasterIsWarpedFromItsOwnOutline) {
  GLYPH* two = UseTwoMasters();
  Start();
  DragHandle(3, 300, 520);   // the top middle up by 100
  DragHandle(15, 300, -60);  // the bottom middle down by 40
  ASSERT_EQ(two->Masters(), 2);
  EXPECT_NE(fixtures::Describe(*two, 0), fixtures::Describe(*two, 1));
  struct Expected {
    int m;
    SRECT unwarped;
  };
  for (const Expected& e : {Expected{0, SRECT{100, 0, 500, 400}}, Expected{1, SRECT{200, 50, 400, 300}}}) {
    SCOPED_TRACE(e.m);
    SRECT box;
    box.MakeEmpty();
    two->GetBoundingRect(e.m, &box, nullptr, 0.0);
    // The sides stay near their own x; the top bulges up and the bottom
    // down, each from the master's own edge.
    EXPECT_NEAR(box.xMin, e.unwarped.xMin, 12);
    EXPECT_NEAR(box.xMax, e.unwarped.xMax, 12);
    EXPECT_GT(box.yMax, e.unwarped.yMax + 20);
    EXPECT_LT(box.yMin, e.unwarped.yMin - 5);
    EXPECT_LT(box.yMax, e.unwarped.yMax + 110);
  }
  // Both masters of every node hold points of the same kinds of node: the
  // glyph's one structure; and the warped outline of master 1 is not a copy
  // of master 0's.
  int32_t same = 0;
  for (int32_t i = 0; i < two->NodeCount(); ++i) {
    const NODE* n = two->GetNode(i);
    for (int k = 0; k < n->PointCount(); ++k) same += n->Point(k, 0, 2) == n->Point(k, 1, 2) ? 1 : 0;
  }
  EXPECT_EQ(same, 0);
}

// A master change puts every master back as it was and starts over on the
// new master with its default envelope, making the undo point if none was.
TEST_F(EnvelopeToolTest, AMasterChangeRestartsFromTheSourceCopy) {
  GLYPH* two = UseTwoMasters();
  Start();
  DragHandle(3, 300, 520);
  ASSERT_NE(fixtures::Describe(*two, 1), "move 200,50 | line 200,300 | line 400,300 | line 400,50");
  view_->context.master = 1;
  env_->OnMasterChanged();
  EXPECT_EQ(env_->master, 1);
  EXPECT_EQ(env_->sourceBox, (SRECT{180, 30, 420, 320}));
  EXPECT_EQ(env_->points[0], (IPOINT{180, 320}));
  EXPECT_EQ(Kinds(), std::vector<ui::LPARAM>{234});
  // The default envelope leaves the straight sides where they were.
  EXPECT_EQ(fixtures::Describe(*two, 1), "move 200,50 | line 200,300 | line 400,300 | line 400,50");
  EXPECT_EQ(fixtures::Describe(*two, 0), "move 100,0 | line 100,400 | line 500,400 | line 500,0");
  view_->context.master = 0;
}

using edittooltest::UndoingMainWindow;

// Esc after changes asks the main frame for the one undo, which ends the
// tool inside the call; before any change it just closes.
TEST_F(EnvelopeToolTest, EscTakesTheToolsChangesBackInOneStep) {
  UndoingMainWindow undoing;
  undoing.restores = true;
  ASSERT_TRUE(undoing.Create("SxAppTestWindow", "Undo", ui::ws::kPopup, 0, ui::Rect{0, 0, 10, 10},
                             nullptr, 0));
  undoing.view = view_;
  ui::SetMainWindow(&undoing);
  for (const bool change : {true, false}) {
    SCOPED_TRACE(change ? "after two drags" : "without a change");
    UseGlyph(kSquare);
    Start();
    undoing.Clear();
    undoing.undos = 0;
    undoing.saved.reset();
    const std::string before = Outline();
    if (change) {
      DragHandle(3, 300, 520);
      DragHandle(12, 600, -80);
      g_choice = ENVELOPE_CHOICE{true, 0, 150, 0};
      env_->OnToolCommand(ENVELOPETOOL::kPredefinedCommand, 0);
      EXPECT_NE(Outline(), before);
    }
    EXPECT_EQ(undoing.Of(WMX_BEFOREGLYPHCHANGE).size(), change ? 1u : 0u);
    env_->Cancel();  // Esc
    EXPECT_EQ(undoing.undos, change ? 1 : 0);
    EXPECT_EQ(view_->currentTool(), tool_);
    EXPECT_EQ(Outline(), before);
  }
  ui::SetMainWindow(&main_);
  undoing.Destroy();
}

}  // namespace envelope_tool_test
