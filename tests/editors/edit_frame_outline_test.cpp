// The glyph window's commands on the whole glyph, driven through the
// window's command route as the menus drive them: the undo point each takes
// (its change kind), whether the view repaints, the notice to the other
// windows, the effect on a small glyph, and the rules that enable them;
// then the cases where the order of steps matters (removing only links,
// removing guides that are not there, flipping a selection or the glyph
// with its components, the snapping tolerance, deleting a node element,
// copying to the mask twice, resetting).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "appkit/wmx_messages.h"
#include "editors/edit_frame.h"
#include "editors/edit_frame_support.h"
#include "editors/glyph_window.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "platform/command.h"
#include "platform/runtime_class.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "support/outline_fixtures.h"

namespace edit_frame_outline_test {

namespace fixture = editframe::fixture;
using Params = std::vector<std::pair<intptr_t, intptr_t>>;

// The outline most cases start from: a box (nodes 0 to 3) and a cubic bowl
// (nodes 4 to 6) beside it.
constexpr const char* kBoxAndBowl =
    "M 100,0; L 100,700; L 500,700; L 500,0; "
    "M 600,300; C 800,100 600,100 700,0; C 900,300 800,0 900,100";

// Glyph "B" of the fixture font in a glyph window made the way the main
// frame makes it (by class name), its commands bound; the edit tool is a
// recording tool of kind 0.
class OutlineCommands : public editframe::EditFrameTest {
 protected:
  // The base set-up runs first, then the recording tool is registered for the edit tool's class.
  // The duplicate offset is fixed at (20, -10) so that the duplicate case can expect exact
  // coordinates: a node at (100, 0) has its copy at (120, -10).
  void SetUp() override {
    EditFrameTest::SetUp();
    RegisterMaker(tool_class::kEdit, 0, "edit");
    g_Options->DuplicateX = 20;
    g_Options->DuplicateY = -10;
  }
  // The window goes before the base fixture is torn down, because it was opened on the main window
  // and font that the base class provides.
  void TearDown() override {
    window_.reset();
    EditFrameTest::TearDown();
  }

  // The window on glyph "B", painted, the records cleared.
  FGEDIT* OpenWindow(int32_t code = fixture::kCodeB) {
    // The old window is destroyed before the new one is made, so two glyph windows never exist at
    // once in a test and a second call starts from nothing.
    window_.reset();
    window_ = editframe::OpenGlyphWindowByName(main_, ui::Rect{0, 0, kFrameWidth, kFrameHeight});
    FGEDIT* window = window_.get();
    // A failed creation comes back as null, which the callers catch with ASSERT_NE before they
    // touch the view or the glyph.
    if (window == nullptr) return nullptr;
    window->AttachFont(font_.get());
    window->SetGlyphByCode(code);
    // Attaching the font and choosing the glyph may leave paints and messages pending. They are
    // run first and the records cleared after, so that what a test reads later was caused by its
    // own command.
    ui::testing::RunUntilIdle();
    ClearRecords();
    return window;
  }

  CEditWnd* View() const { return window_->view(); }
  // A recording tool of a kind pushed on the window's view.
  void PushOn(const std::string& name, int kind = 0) {
    // The tool is given its kind after it is on the view. It shares the fixture's log, and the
    // kind is what the enabling rules are tested with: 0 is the plain edit tool,
    // tool_kind::kTransform an operation in progress.
    PushTool<editview::RecordingTool>(View(), name, &log_)->toolKind = kind;
  }
  // This dereferences the view's glyph unchecked, so it may be called only while the window shows
  // a glyph. The test on a code without a glyph stays away from it.
  GLYPH& Glyph() const { return *window_->view()->glyph; }

  // The shown glyph emptied (name, one master, advance 600 kept) and given
  // an outline.
  void Prepare(const std::string& outline) {
    // The name and the advance are set again after the clearing, and the bitmap is released by a
    // call of its own. The copy to mask case relies on the 600 set here when it checks the mask's
    // width.
    GLYPH& g = Glyph();
    g.Clear();
    g.image.Free();
    g.SetName("B");
    g.SetWidth(0, 600);
    fixtures::BuildOutline(g, outline);
  }

  // Whether the window's update route enables the command.
  bool Enabled(uint32_t id) const {
    // A handler answers by filling the optional in the CommandUI. An id that nobody answers counts
    // as disabled here, so this helper can't tell "refused" from "not handled".
    ui::CommandUI ui;
    ui.id = id;
    window_->OnUpdateCmdMsg(&ui);
    return ui.enabled.value_or(false);
  }

  // Painted, nothing pending, the records cleared.
  void Settle() {
    // Call this after the glyph is set up and before the command runs. In the other order, paints
    // or messages left by the set-up would be counted as the command's.
    ui::testing::RunUntilIdle();
    ClearRecords();
  }

  // The main window records the parameters of each message it receives, in order of arrival. For
  // an undo point the pair is the glyph's index and the change kind, so comparing whole lists also
  // catches a second, unwanted undo point.
  Params Undos() const { return main_.ParamsOf(WMX_BEFOREGLYPHCHANGE); }
  Params Notices() const { return main_.ParamsOf(WMX_GLYPHCHANGED); }
  Params UndoOf(int kind) const { return {{fixture::kB, kind}}; }
  // The second parameter of a notice is the sending view as an integer. Comparing it proves that
  // the message names this window's view as its source.
  Params NoticeOf() const { return {{fixture::kB, reinterpret_cast<intptr_t>(View())}}; }

  std::unique_ptr<FGEDIT> window_;
};

// Test-side builders of the glyph's parts.
namespace parts {

// Hints and guides take one slot of a value per master: the same on each.
void AddHint(GLYPH& g, int direction, SHINT value) {
  // The hint set is made only when the first hint is added. A glyph without hints keeps a null
  // set, which the cases about a missing set depend on.
  if (!g.hints) g.hints = std::make_unique<HINTSET>(g.Masters());
  const std::vector<SHINT> slot(size_t(g.Masters()), value);
  g.hints->Hints(direction).Append(slot.data(), 1);
}
void AddLink(GLYPH& g, int direction, HLINK link) {
  // A link names two nodes by index and not by position, so one value serves all masters, unlike a
  // hint. Direction 1 goes to the horizontal array and any other value to the vertical one; both
  // the set and the array are made on first use.
  if (!g.hints) g.hints = std::make_unique<HINTSET>(g.Masters());
  auto& slot = direction == 1 ? g.hints->hlinks : g.hints->vlinks;
  if (!slot) slot = std::make_unique<EXARRAY<HLINK>>();
  slot->Append(&link, 1);
}
void AddGuide(GLYPH& g, int direction, SHINT value) {
  // As with hints, the set appears with the first guide, and one slot holds a value for each
  // master. Direction 1 is horizontal, any other value vertical.
  if (!g.guides) g.guides = std::make_unique<GUIDESET>(g.Masters());
  const std::vector<SHINT> slot(size_t(g.Masters()), value);
  (direction == 1 ? g.guides->hguides : g.guides->vguides).Append(slot.data(), 1);
}
void AddComponent(GLYPH& g, int32_t index, SPOINT delta) {
  SEACDATA component;
  component.index = index;
  // The same offset is written to every entry of the component's delta, so the component sits in
  // the same place on each master.
  for (auto& d : component.delta) d = delta;
  if (!g.components) g.components = std::make_unique<EXARRAY<SEACDATA>>();
  g.components->Append(&component, 1);
}
void SetReplaceTable(GLYPH& g) {
  // The glyph must already have a hint set, since it is dereferenced without a check. Add a hint
  // or a link first.
  REPLACERECORD record;
  record.type = 1;
  record.index = 0;
  g.hints->replaceTable.Append(&record, 1);
}
int32_t Count(const GLYPH& g, int direction, bool links) {
  // A missing set and a missing link array both count as zero, so a check for 0 holds whether a
  // command emptied the array or dropped it. Tests that care about the difference look at the
  // pointer itself.
  if (!g.hints) return 0;
  if (!links) return g.hints->Hints(direction).count;
  const EXARRAY<HLINK>* array = g.hints->Links(direction);
  return array != nullptr ? array->count : 0;
}
int32_t Guides(const GLYPH& g, int direction) {
  // A missing set counts as no guides, the same as an empty one.
  if (!g.guides) return 0;
  return (direction == 1 ? g.guides->hguides : g.guides->vguides).count;
}
SPOINT At(const CONTOUR& c, int32_t i, int k = 0, int m = 0) {
  // With the defaults this is the node's first point on master 0. The index isn't checked here,
  // which is why several callers assert the node count before they read a point.
  return c.GetNode(i)->Point(k, m, c.Masters());
}
int32_t Kinds(const CONTOUR& c, int kind) {
  int32_t n = 0;
  for (int32_t i = 0; i < c.NodeCount(); ++i)
    if (c.GetNode(i)->Kind() == kind) ++n;
  return n;
}

}  // namespace parts

// ---------------------------------------------------------------------------
// Every command through the window's route

TEST_F(OutlineCommands, EachCommandTakesItsUndoPointRepaintsTellsTheOthersAndChangesTheGlyph) {
  ASSERT_NE(OpenWindow(), nullptr);
  using Setup = std::function<void(GLYPH&)>;
  using Check = std::function<void(const GLYPH&)>;
  // One row is one command. The strings in the outline field put a curve's end point first and its
  // two control points after it; a star marks a selected node, O an off-curve quadratic node, and
  // Cs a curve already marked smooth.
  struct Case {
    const char* name;
    uint32_t id;
    const char* outline;
    Setup setup;
    // In the table 30 goes with hints, guides, mask, background and reset, 31 with autohinting and
    // hint replacement, 33 with adding extremes, and 32 with the other outline changes.
    int kind;  // the undo point's change kind; -1 for none
    // False in one row only, hint replacement, which builds its table without touching what the
    // view draws.
    bool repaints;
    Check check;
  };
  // One hint in each direction lets the one-way commands show both halves of their job: the named
  // direction goes to 0 while the other stays at 1.
  const auto hintsBothWays = [](GLYPH& g) {
    parts::AddHint(g, 1, SHINT(0, 80));
    parts::AddHint(g, 2, SHINT(100, 80));
  };
  const auto guidesBothWays = [](GLYPH& g) {
    parts::AddGuide(g, 1, SHINT(350, 0));
    parts::AddGuide(g, 2, SHINT(300, 0));
  };
  const Case cases[] = {
      {"remove all hints", 32815, kBoxAndBowl, hintsBothWays, 30, true,
       [](const GLYPH& g) {
         EXPECT_EQ(parts::Count(g, 1, false), 0);
         EXPECT_EQ(parts::Count(g, 2, false), 0);
       }},
      {"remove horizontal hints", 32896, kBoxAndBowl, hintsBothWays, 30, true,
       [](const GLYPH& g) {
         EXPECT_EQ(parts::Count(g, 1, false), 0);
         EXPECT_EQ(parts::Count(g, 2, false), 1);
       }},
      {"remove vertical hints", 32897, kBoxAndBowl, hintsBothWays, 30, true,
       [](const GLYPH& g) {
         EXPECT_EQ(parts::Count(g, 1, false), 1);
         EXPECT_EQ(parts::Count(g, 2, false), 0);
       }},
      {"remove all guides", 32898, kBoxAndBowl, guidesBothWays, 30, true,
       [](const GLYPH& g) {
         EXPECT_EQ(parts::Guides(g, 1), 0);
         EXPECT_EQ(parts::Guides(g, 2), 0);
       }},
      {"remove horizontal guides", 32899, kBoxAndBowl, guidesBothWays, 30, true,
       [](const GLYPH& g) {
         EXPECT_EQ(parts::Guides(g, 1), 0);
         EXPECT_EQ(parts::Guides(g, 2), 1);
       }},
      {"remove vertical guides", 32900, kBoxAndBowl, guidesBothWays, 30, true,
       [](const GLYPH& g) {
         EXPECT_EQ(parts::Guides(g, 1), 1);
         EXPECT_EQ(parts::Guides(g, 2), 0);
       }},
      {"autohint finds the stem", 32816, "M 100,0; L 100,700; L 180,700; L 180,0", nullptr, 31,
       true,
       [](const GLYPH& g) {
         // The hint set is dereferenced on the next line, so a missing one has to stop the check.
         // The outline is a bar from x 100 to 180, which should give at least one vertical stem.
         ASSERT_NE(g.hints, nullptr);
         EXPECT_GT(g.hints->vhints.count, 0);
       }},
      {"hint replacement builds the program without repainting", 33079,
       "M 0,0; L 100,0; L 100,80; L 0,80; M 200,50; L 300,50; L 300,130; L 200,130",
       [](GLYPH& g) {
         // The two horizontal hints cover y 0 to 80 and y 50 to 130, matching the two boxes. They
         // overlap between 50 and 80, so they can't be active together, and that is what makes a
         // replacement program necessary.
         parts::AddHint(g, 1, SHINT(0, 80));
         parts::AddHint(g, 1, SHINT(50, 80));
         parts::AddHint(g, 2, SHINT(0, 100));
       },
       31, false,
       [](const GLYPH& g) {
         EXPECT_GT(g.hints->replaceTable.count, 0);
         EXPECT_NE(g.flags & GLYPH::kReplacementDone, 0u);
       }},
      {"merge joins overlapping boxes", 32846,
       "M 0,0; L 0,100; L 100,100; L 100,0; M 50,50; L 50,150; L 150,150; L 150,50", nullptr, 32,
       true,
       [](const GLYPH& g) {
         // The node count can't show the merge by itself, because it is 8 before and after: the
         // corners (100,100) and (50,50) disappear inside the union, and the crossings (50,100)
         // and (100,50) are added. The drop from two contour starts to one is the proof.
         EXPECT_EQ(parts::Kinds(g, nMOVE), 1);
         EXPECT_EQ(g.NodeCount(), 8);
       }},
      {"delete removes the selected nodes", 32812,
       "M 100,0; L* 100,700; L 500,700; L 500,0", nullptr, 32, true,
       [](const GLYPH& g) {
         // Node 1 is deleted and the later nodes move down by one, so the old node 2 at (500, 700)
         // is now node 1.
         ASSERT_EQ(g.NodeCount(), 3);
         EXPECT_EQ(parts::At(g, 1), SPOINT(500, 700));
       }},
      {"extremes add nodes on the bowl", 32874, "M 0,0; C 200,0 0,200 200,200",
       nullptr, 33, true,
       [](const GLYPH& g) {
         // The bowl's top (y 150 at t = 0.5) becomes a node.
         ASSERT_EQ(g.NodeCount(), 3);
         EXPECT_EQ(parts::At(g, 1).y, 150);
       }},
      {"to cubic turns quadratic runs into curves", 32892, "M 0,0; O 100,200; L 200,0", nullptr,
       32, true,
       [](const GLYPH& g) {
         EXPECT_EQ(parts::Kinds(g, nOFF), 0);
         EXPECT_GT(parts::Kinds(g, nCURVE), 0);
       }},
      {"to quadratic turns curves into quadratic runs", 32891, kBoxAndBowl, nullptr, 32, true,
       [](const GLYPH& g) {
         EXPECT_EQ(parts::Kinds(g, nCURVE), 0);
         EXPECT_GT(parts::Kinds(g, nOFF), 0);
       }},
      {"check connections marks the smooth joint", 32910,
       "M 0,0; C 100,100 0,50 50,100; Cs 200,0 150,100 200,50; L 300,0", nullptr, 32, true,
       [](const GLYPH& g) {
         // At (100,100) the incoming control point (50,100) and the outgoing one (150,100) lie on
         // one horizontal line, so the joint becomes smooth. At (200,0) the curve arrives
         // vertically from (200,50) and a horizontal line leaves, so the smooth mark the outline
         // gave that node has to go.
         EXPECT_NE(g.GetNode(1)->header & nSMOOTH, 0);
         EXPECT_EQ(g.GetNode(2)->header & nCONNECTION_MASK, 0);
       }},
      {"reverse turns every contour", 32926, "M 100,0; L 100,700; L 500,700; L 500,0", nullptr,
       32, true,
       [](const GLYPH& g) {
         // The reversed contour starts at its former last node, (500, 0), and runs back to the
         // former first one.
         EXPECT_EQ(fixtures::Describe(g), "move 500,0 | line 500,700 | line 100,700 | line 100,0");
       }},
      {"h mirror flips the outline", 32908, "M 100,0; L 100,700; L 500,700; L 500,0", nullptr, 32,
       true, [](const GLYPH& g) { EXPECT_EQ(parts::At(g, 0), SPOINT(500, 0)); }},
      {"v mirror flips the outline", 32909, "M 100,0; L 100,700; L 500,700; L 500,0", nullptr, 32,
       true, [](const GLYPH& g) { EXPECT_EQ(parts::At(g, 0), SPOINT(100, 700)); }},
      {"duplicate appends the moved selection", 32872,
       "M* 100,0; L* 100,700; L 500,700; L 500,0", nullptr, 32, true,
       [](const GLYPH& g) {
         // The two selected nodes are copied to the end as nodes 4 and 5. Node 0 at (100, 0) plus
         // the offset (20, -10) gives (120, -10). The selection passes from the originals to the
         // copies, so a following command works on the copies.
         ASSERT_EQ(g.NodeCount(), 6);
         EXPECT_EQ(parts::At(g, 4), SPOINT(120, -10));
         EXPECT_TRUE(g.GetNode(4)->IsSelected());
         EXPECT_FALSE(g.GetNode(0)->IsSelected());
       }},
      {"decompose places the component's outline", 32925,
       "M 100,0; L 100,700; L 500,700; L 500,0",
       [](GLYPH& g) { parts::AddComponent(g, fixture::kExtra, SPOINT(600, 0)); }, 32, true,
       [](const GLYPH& g) {
         // The component is gone as a component and its four nodes follow the glyph's own four.
         // Its first node lands at (600, 0), which is the component's offset.
         EXPECT_EQ(g.HasContent(0x20), 0);
         ASSERT_EQ(g.NodeCount(), 8);
         EXPECT_EQ(parts::At(g, 4), SPOINT(600, 0));
       }},
      {"hints to links", 32960, "M 100,0; L 100,700; L 500,700; L 500,0",
       [](GLYPH& g) { parts::AddHint(g, 2, SHINT(100, 400)); }, 30, true,
       [](const GLYPH& g) {
         // The hint at 100 with width 400 has its edges at x 100 and x 500, where the box has
         // nodes. It can therefore be expressed as a link between nodes, and the hint itself is
         // removed.
         EXPECT_EQ(parts::Count(g, 2, false), 0);
         EXPECT_EQ(parts::Count(g, 2, true), 1);
       }},
      {"links to hints", 32961, "M 100,0; L 100,700; L 500,700; L 500,0",
       [](GLYPH& g) { parts::AddLink(g, 2, HLINK(0, 3)); }, 30, true,
       [](const GLYPH& g) {
         EXPECT_EQ(parts::Count(g, 2, true), 0);
         ASSERT_EQ(parts::Count(g, 2, false), 1);
         // The link joins node 0 at (100, 0) and node 3 at (500, 0). Its hint starts at the first
         // x, 100, and is as wide as the distance, 400.
         EXPECT_EQ(g.hints->vhints.data()[0].position, 100);
         EXPECT_EQ(g.hints->vhints.data()[0].width, 400);
       }},
      {"copy to mask", 32904, "M 100,0; L 100,700; L 500,700; L 500,0", nullptr, 30, true,
       [](const GLYPH& g) {
         ASSERT_NE(g.mask, nullptr);
         EXPECT_EQ(g.mask->NodeCount(), 4);
         EXPECT_EQ(g.maskWidth, 600);
       }},
      {"clear mask", 32907, "M 100,0; L 100,700; L 500,700; L 500,0",
       [](GLYPH& g) { g.MaskFromCurrent(nullptr); }, 30, true,
       [](const GLYPH& g) { EXPECT_EQ(g.mask, nullptr); }},
      {"remove background", 32989, "M 100,0; L 100,700; L 500,700; L 500,0",
       [](GLYPH& g) {
         g.image.Create(16, 16);
         g.image.Fill(0);
         g.imageBox = SRECT{0, 0, 160, 160};
       },
       30, true,
       [](const GLYPH& g) {
         // The bitmap and its box must go together: a box left behind would still describe a
         // picture that no longer exists.
         EXPECT_EQ(g.HasContent(0x40), 0);
         EXPECT_TRUE(g.imageBox.IsEmpty());
       }},
      {"reset empties the glyph", 32884, kBoxAndBowl, hintsBothWays, 30, true,
       [](const GLYPH& g) {
         EXPECT_EQ(g.NodeCount(), 0);
         EXPECT_EQ(g.hints, nullptr);
         EXPECT_STREQ(g.Name(), "B");
       }},
      {"select all", 32873, "M 100,0; L* 100,700; L 500,700; L 500,0", nullptr, -1, true,
       [](const GLYPH& g) { EXPECT_EQ(g.SelectedCount(), 4); }},
      {"deselect", 32895, "M 100,0; L* 100,700; L* 500,700; L 500,0", nullptr, -1, true,
       [](const GLYPH& g) { EXPECT_EQ(g.SelectedCount(), 0); }},
      {"invert selection", 32875, "M 100,0; L* 100,700; L* 500,700; L 500,0", nullptr, -1, true,
       [](const GLYPH& g) {
         // Two of four nodes are selected both before and after the inversion, so the count of 2
         // alone would also pass if nothing happened. Looking at nodes 0 and 1 shows that the
         // selection really changed sides.
         EXPECT_TRUE(g.GetNode(0)->IsSelected());
         EXPECT_FALSE(g.GetNode(1)->IsSelected());
         EXPECT_EQ(g.SelectedCount(), 2);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prepare(c.outline);
    // Rows without a set-up hold an empty std::function, and calling one would throw.
    if (c.setup) c.setup(Glyph());
    Settle();
    ASSERT_TRUE(Enabled(c.id));
    // No repaint may be pending before the command, or the repaint check below would pass without
    // the command having asked for one.
    ASSERT_FALSE(View()->HasUpdate());
    // The cursor is compared by pointer after the command. A command that changes it while working
    // has to put the same one back.
    const ui::Cursor* cursor = ui::GetCursor();

    EXPECT_TRUE(window_->OnCmdMsg(c.id, 0));

    EXPECT_EQ(Undos(), c.kind < 0 ? Params{} : UndoOf(c.kind));
    // Every row expects exactly one notice, including the selection commands, which take no undo
    // point, and hint replacement, which doesn't repaint.
    EXPECT_EQ(Notices(), NoticeOf());
    // Read before the message loop runs again, since painting would clear the pending update.
    EXPECT_EQ(View()->HasUpdate(), c.repaints);
    EXPECT_EQ(ui::GetCursor(), cursor);
    c.check(Glyph());
  }
}

// The rules: each command enabled on a glyph that has what it works on, and
// disabled by each condition of its rule.
TEST_F(OutlineCommands, EachRuleEnablesItsCommandsOnlyWhenEveryConditionHolds) {
  ASSERT_NE(OpenWindow(), nullptr);
  using Setup = std::function<void(GLYPH&, CEditFrame&)>;
  // The ids of a row share the expected answer, so commands that follow the same rule are checked
  // against one prepared glyph.
  struct Case {
    const char* name;
    std::vector<uint32_t> ids;
    const char* outline;
    Setup setup;
    bool enabled;
  };
  // Builds a set-up that replaces the view's whole lock word. The rows use 1 for hints, 2 for
  // guides, 4 for the mask, 16 for the outline and 128 for components. The bits are captured by
  // value because the returned lambda outlives this call.
  const auto lock = [](uint32_t bits) {
    return [bits](GLYPH&, CEditFrame& f) { f.view()->lockFlags = uint16_t(bits); };
  };
  // Puts a transform tool on top of the edit tool. Commands that change the outline must be
  // refused while such an operation is running.
  const auto operationTool = [this](GLYPH&, CEditFrame&) {
    PushOn("transform", tool_kind::kTransform);
  };
  // Joins two set-ups, run in the order given. Rows use it to meet the positive condition first
  // and then add the one thing that should disable the command, so a refusal can't come from
  // missing content.
  const auto both = [](Setup a, Setup b) {
    return [a, b](GLYPH& g, CEditFrame& f) {
      a(g, f);
      b(g, f);
    };
  };
  const auto hint = [](int direction) {
    return [direction](GLYPH& g, CEditFrame&) { parts::AddHint(g, direction, SHINT(0, 80)); };
  };
  // The link joins nodes 0 and 1, so it belongs on an outline that has at least two nodes.
  const auto link = [](int direction) {
    return [direction](GLYPH& g, CEditFrame&) { parts::AddLink(g, direction, HLINK(0, 1)); };
  };
  const auto guide = [](int direction) {
    return [direction](GLYPH& g, CEditFrame&) { parts::AddGuide(g, direction, SHINT(10, 0)); };
  };
  // Selects node 2 as an element while no node carries the selection mark. Delete must be enabled
  // by this alone.
  const auto nodeElement = [](GLYPH& g, CEditFrame&) {
    g.selectedElement = 2;
    g.selectedKind = 1;
  };
  const auto mask = [](GLYPH& g, CEditFrame&) { g.MaskFromCurrent(nullptr); };
  // The mask has to be made before the swap, which exchanges it with the outline. While it is
  // swapped in, both copying to the mask and clearing it are refused.
  const auto swapped = [](GLYPH& g, CEditFrame&) {
    g.MaskFromCurrent(nullptr);
    g.SwapMask();
  };
  const auto component = [](GLYPH& g, CEditFrame&) {
    parts::AddComponent(g, fixture::kExtra, SPOINT(0, 0));
  };
  const auto background = [](GLYPH& g, CEditFrame&) {
    g.image.Create(8, 8);
    g.imageBox = SRECT{0, 0, 80, 80};
  };
  // Rows without a set-up need this empty function rather than null, because the loop of this test
  // calls the set-up without checking it.
  const auto nothing = [](GLYPH&, CEditFrame&) {};
  constexpr const char* kBox = "M 100,0; L 100,700; L 500,700; L 500,0";
  constexpr const char* kSelected = "M 100,0; L* 100,700; L 500,700; L 500,0";
  constexpr const char* kAllSelected = "M* 100,0; L* 100,700; L* 500,700; L* 500,0";
  constexpr const char* kEmpty = "";
  constexpr const char* kQuadratic = "M 0,0; O 100,200; L 200,0";
  // These commands have the same three conditions, each broken once in the table: the glyph has
  // nodes, the outline isn't locked, and no operation tool is active.
  const uint32_t outlineIds[] = {32875, 32908, 32909, 32910, 32926, 32874, 32890, 32846, 32881};
  const std::vector<uint32_t> outlineCommands(std::begin(outlineIds), std::end(outlineIds));
  const Case cases[] = {
      {"select all with an unselected node", {32873, 32838}, kSelected, nothing, true},
      {"select all with every node selected", {32873, 32838}, kAllSelected, nothing, false},
      {"deselect with a selection", {32895}, kSelected, nothing, true},
      {"deselect without one", {32895}, kBox, nothing, false},
      {"outline commands", outlineCommands, kBox, nothing, true},
      {"outline commands, outline locked", outlineCommands, kBox, lock(16), false},
      {"outline commands, an operation tool", outlineCommands, kBox, operationTool, false},
      {"outline commands, no nodes", outlineCommands, kEmpty, nothing, false},
      {"remove horizontal hints (hint)", {32896, 32815, 33079}, kBox, hint(1), true},
      {"remove horizontal hints (link)", {32896, 32815, 33079}, kBox, link(1), true},
      {"remove horizontal hints, only vertical ones", {32896}, kBox, hint(2), false},
      {"remove vertical hints (link)", {32897, 32815}, kBox, link(2), true},
      {"remove vertical hints, only horizontal ones", {32897}, kBox, link(1), false},
      {"remove hints, none", {32815, 33079}, kBox, nothing, false},
      {"remove hints, hints locked", {32815, 32896, 33079}, kBox, both(hint(1), lock(1)), false},
      {"remove guides", {32898, 32899}, kBox, guide(1), true},
      {"remove vertical guides, only horizontal ones", {32900}, kBox, guide(1), false},
      {"remove vertical guides", {32898, 32900}, kBox, guide(2), true},
      {"remove guides, guides locked", {32898, 32899}, kBox, both(guide(1), lock(2)), false},
      {"autohint", {32816}, kEmpty, nothing, true},
      {"autohint, hints locked", {32816}, kBox, lock(1), false},
      {"delete a selection", {32812, 32871}, kSelected, nothing, true},
      {"delete a node element", {32812, 32871}, kBox, nodeElement, true},
      {"delete nothing selected", {32812, 32871}, kBox, nothing, false},
      {"delete, outline locked", {32812, 32871}, kSelected, lock(16), false},
      {"delete, an operation tool", {32812, 32871}, kSelected, operationTool, false},
      {"to cubic", {32892}, kQuadratic, nothing, true},
      {"to cubic, no quadratic nodes", {32892}, kBoxAndBowl, nothing, false},
      {"to cubic, an operation tool", {32892}, kQuadratic, operationTool, false},
      {"to quadratic", {32891}, kBoxAndBowl, nothing, true},
      {"to quadratic, no curves", {32891}, kQuadratic, nothing, false},
      {"to quadratic, outline locked", {32891}, kBoxAndBowl, lock(16), false},
      {"duplicate", {32872}, kSelected, nothing, true},
      {"duplicate, nothing selected", {32872}, kBox, nothing, false},
      {"duplicate, outline locked", {32872}, kSelected, lock(16), false},
      {"decompose", {32925}, kEmpty, component, true},
      {"decompose, no component", {32925}, kBox, nothing, false},
      {"decompose, components locked", {32925}, kBox, both(component, lock(128)), false},
      {"decompose, an operation tool", {32925}, kBox, both(component, operationTool), false},
      {"hints to links", {32960}, kBox, hint(2), true},
      {"hints to links, no nodes", {32960}, kEmpty, hint(2), false},
      {"hints to links, only links", {32960}, kBox, link(2), false},
      {"hints to links, hints locked", {32960}, kBox, both(hint(2), lock(1)), false},
      {"links to hints", {32961}, kBox, link(1), true},
      {"links to hints, only hints", {32961}, kBox, hint(1), false},
      {"links to hints, hints locked", {32961}, kBox, both(link(1), lock(1)), false},
      {"copy to mask", {32904}, kBox, nothing, true},
      {"copy to mask, no nodes", {32904}, kEmpty, nothing, false},
      {"copy to mask, mask locked", {32904}, kBox, lock(4), false},
      {"copy to mask, an operation tool", {32904}, kBox, operationTool, false},
      {"copy to mask, mask swapped in", {32904}, kBox, swapped, false},
      {"clear mask", {32907}, kBox, mask, true},
      {"clear mask, no mask", {32907}, kBox, nothing, false},
      {"clear mask, mask locked", {32907}, kBox, both(mask, lock(4)), false},
      {"clear mask, mask swapped in", {32907}, kBox, swapped, false},
      {"background", {32989}, kBox, background, true},
      {"no background", {32989}, kBox, nothing, false},
      {"import eps", {32880}, kEmpty, nothing, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prepare(c.outline);
    c.setup(Glyph(), *window_);
    // The id is printed with a failure, since a row can cover several commands and its name
    // doesn't say which one answered wrongly.
    for (const uint32_t id : c.ids) EXPECT_EQ(Enabled(id), c.enabled) << id;
    // Prepare resets only the glyph. The locks and the tools belong to the view, so they are put
    // back here; otherwise a lock or a transform tool from one row would disable the commands of
    // the next.
    View()->lockFlags = 0;
    View()->DeleteTools();
    PushOn("edit");
  }
}

// Without a glyph every rule answers no, and every operation does nothing.
TEST_F(OutlineCommands, WithoutAGlyphNothingIsEnabledAndNothingHappens) {
  ASSERT_NE(OpenWindow(fixture::kCodeF), nullptr);
  // The test means something only if this code really has no glyph in the font, so that is
  // asserted before anything else.
  ASSERT_FALSE(window_->HasGlyph());
  for (const uint32_t id :
       {32815u, 32896u, 32897u, 32898u, 32899u, 32900u, 32816u, 33079u, 32846u, 32812u, 32871u,
        32874u, 32890u, 32891u, 32892u, 32910u, 32926u, 32908u, 32909u, 32872u, 32925u, 32960u,
        32961u, 32904u, 32907u, 32989u, 32873u, 32838u, 32895u, 32875u, 32880u, 32881u}) {
    EXPECT_FALSE(Enabled(id)) << id;
    // The command is sent although it is disabled, and its result is ignored. What counts is that
    // it leaves no undo point and no notice, which is checked once at the end.
    window_->OnCmdMsg(id, 0);
  }
  // The operations are also called directly, so that their own handling of a missing glyph is
  // exercised whatever the route does with a disabled command.
  window_->RemoveHints(3);
  window_->RemoveGuides(3);
  window_->Autohint();
  window_->AutoReplace();
  window_->MergeContours();
  EXPECT_FALSE(window_->DeleteSelection());
  window_->AddExtremes();
  window_->SnapToGuides();
  window_->ToCubic();
  window_->ToQuadratic();
  window_->CheckConnections();
  window_->ReverseAll();
  window_->Flip(-1.0, 1.0);
  window_->Duplicate();
  window_->Decompose();
  window_->HintsToLinks();
  window_->LinksToHints();
  window_->CopyToMask();
  window_->ClearMask();
  window_->RemoveBackground();
  window_->ResetGlyph();
  EXPECT_FALSE(window_->SelectAll());
  window_->Deselect();
  window_->InvertSelection();
  window_->ImportEPS();
  EXPECT_EQ(window_->ExportEPS(), 0);
  // One check covers the routed commands and the direct calls together, because the records aren't
  // cleared in between.
  EXPECT_TRUE(Undos().empty());
  EXPECT_TRUE(Notices().empty());

  // The layer commands are disabled too, and show their layer's state.
  window_->view()->context.flags |= CEditFrame::kMaskLayer;
  ui::CommandUI ui;
  window_->UpdateLayerCommand(ui, CEditFrame::kMaskLayer);
  // Comparing with a filled optional demands an explicit answer: an unanswered field would fail
  // here, while Enabled would read it as disabled. The check mark still follows the layer flag set
  // above, even though the command is disabled.
  EXPECT_EQ(ui.enabled, std::optional<bool>(false));
  EXPECT_EQ(ui.check, std::optional<int>(1));
}

// ---------------------------------------------------------------------------
// Hints and guides

// "&Both" on a glyph whose only hints are links: the links go and so does
// the replacement program, which named them.
TEST_F(OutlineCommands, RemovingBothDirectionsTakesLinksAndTheReplacementProgram) {
  ASSERT_NE(OpenWindow(), nullptr);
  Prepare("M 100,0; L 100,700; L 500,700; L 500,0");
  parts::AddLink(Glyph(), 1, HLINK(0, 1));
  parts::AddLink(Glyph(), 2, HLINK(0, 3));
  // This must come after the links, which create the hint set that the table lives in.
  parts::SetReplaceTable(Glyph());
  Settle();
  ASSERT_TRUE(Enabled(32815));
  window_->OnCmdMsg(32815, 0);
  EXPECT_EQ(parts::Count(Glyph(), 1, true), 0);
  EXPECT_EQ(parts::Count(Glyph(), 2, true), 0);
  EXPECT_EQ(Glyph().hints->replaceTable.count, 0);
  // Both replacement flags go with the table. If one stayed, the glyph would claim a finished or
  // pending program for hints it no longer has.
  EXPECT_EQ(Glyph().flags & (GLYPH::kReplacementDone | GLYPH::kReplacementNeeded), 0u);
  EXPECT_EQ(Undos(), UndoOf(30));
  EXPECT_EQ(Notices(), NoticeOf());
  // With the last link gone the command's own rule turns it off again.
  EXPECT_FALSE(Enabled(32815));
}

// Nothing to remove: the undo point is taken once the glyph has the set,
// but nothing is repainted or announced; without a set nothing happens.
TEST_F(OutlineCommands, RemovingWhatIsNotThereTakesTheUndoPointOnlyWhenTheSetExists) {
  ASSERT_NE(OpenWindow(), nullptr);
  // The operations are called directly because the rules would disable most of these commands, as
  // with vertical guides on a glyph that has only horizontal ones.
  struct Case {
    const char* name;
    std::function<void(GLYPH&)> setup;
    std::function<void(CEditFrame&)> run;
    Params undos;
  };
  // The argument is a set of bits: 1 horizontal, 2 vertical, 3 both. The two operations differ at
  // the edge: removing guides with 0 leaves before the undo point, while removing hints with 4,
  // which names neither direction, still takes one if the set exists.
  const Case cases[] = {
      {"guides, an empty set",
       [](GLYPH& g) { g.guides = std::make_unique<GUIDESET>(1); },
       [](CEditFrame& f) { f.RemoveGuides(3); }, {{fixture::kB, 30}}},
      {"vertical guides, only horizontal ones",
       [](GLYPH& g) { parts::AddGuide(g, 1, SHINT(10, 0)); },
       [](CEditFrame& f) { f.RemoveGuides(2); }, {{fixture::kB, 30}}},
      {"guides, no set", [](GLYPH&) {}, [](CEditFrame& f) { f.RemoveGuides(3); }, {}},
      {"guides, no direction", [](GLYPH& g) { parts::AddGuide(g, 1, SHINT(10, 0)); },
       [](CEditFrame& f) { f.RemoveGuides(0); }, {}},
      {"hints, no set", [](GLYPH&) {}, [](CEditFrame& f) { f.RemoveHints(3); }, {}},
      {"hints, a direction beyond both",
       [](GLYPH& g) { parts::AddHint(g, 1, SHINT(0, 80)); },
       [](CEditFrame& f) { f.RemoveHints(4); }, {{fixture::kB, 30}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prepare("M 100,0; L 100,700; L 500,700; L 500,0");
    c.setup(Glyph());
    Settle();
    c.run(*window_);
    EXPECT_EQ(Undos(), c.undos);
    // A notice or a repaint is owed only when something was removed, even where the undo point has
    // already been taken.
    EXPECT_TRUE(Notices().empty());
    EXPECT_FALSE(View()->HasUpdate());
  }
  // The horizontal guide of the second case is still there.
  Prepare("M 100,0; L 100,700; L 500,700; L 500,0");
  parts::AddGuide(Glyph(), 1, SHINT(10, 0));
  window_->RemoveGuides(2);
  EXPECT_EQ(parts::Guides(Glyph(), 1), 1);
}

// ---------------------------------------------------------------------------
// Flips

// A selection flips about the centre of its own box (font units, whatever
// the view's scale); with nothing selected the whole outline flips about
// the glyph's box, components included.
TEST_F(OutlineCommands, MirrorsFlipTheSelectionAboutItsBoxOrTheGlyphAboutItsWholeBox) {
  ASSERT_NE(OpenWindow(), nullptr);
  struct Case {
    const char* name;
    uint32_t id;
    const char* outline;
    bool component;
    std::vector<SPOINT> expected;
  };
  // A flip maps x to twice the centre minus x. With the centre at 200, x 100 becomes 300 and 300
  // becomes 100; with the centre rounded to 200, x 301 becomes 99. With the component the centre
  // is 370, so 100 becomes 640 and 500 becomes 240. Unselected nodes keep their places when there
  // is a selection.
  const Case cases[] = {
      // The selection's box is x 100..300, y 0..700: centre (200, 350).
      {"h mirror of three selected nodes", 32908,
       "M* 100,0; L* 100,700; L* 300,700; L 500,400; L 500,0", false,
       {{300, 0}, {300, 700}, {100, 700}, {500, 400}, {500, 0}}},
      {"v mirror of three selected nodes", 32909,
       "M* 100,0; L* 100,700; L* 300,700; L 500,400; L 500,0", false,
       {{100, 700}, {100, 0}, {300, 0}, {500, 400}, {500, 0}}},
      // The box 100..301 has its centre at 200.5, which rounds to 200.
      {"h mirror rounds the centre half down", 32908, "M* 100,0; L* 301,0; L 301,50", false,
       {{300, 0}, {99, 0}, {301, 50}}},
      // With the component (x 600..640) the glyph's box is x 100..640.
      {"h mirror of the whole glyph with a component", 32908,
       "M 100,0; L 100,700; L 500,700; L 500,0", true,
       {{640, 0}, {640, 700}, {240, 700}, {240, 0}}},
      {"h mirror of the whole glyph", 32908, "M 100,0; L 100,700; L 500,700; L 500,0", false,
       {{500, 0}, {500, 700}, {100, 700}, {100, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prepare(c.outline);
    // The component is added before the command so that its extent counts in the glyph's box.
    // Without it the same outline flips about x 300, as the last row shows.
    if (c.component) parts::AddComponent(Glyph(), fixture::kExtra, SPOINT(600, 0));
    Settle();
    window_->OnCmdMsg(c.id, 0);
    // A wrong count stops the test here, before the loop reads nodes that may not exist.
    ASSERT_EQ(Glyph().NodeCount(), int32_t(c.expected.size()));
    for (size_t i = 0; i < c.expected.size(); ++i)
      EXPECT_EQ(parts::At(Glyph(), int32_t(i)), c.expected[i]) << "node " << i;
    EXPECT_EQ(Undos(), UndoOf(32));
    EXPECT_EQ(Notices(), NoticeOf());
  }
}

// ---------------------------------------------------------------------------
// Snapping

TEST_F(OutlineCommands, SnapToleranceIsThreePixelsInFontUnitsWithinOneToAHundred) {
  struct Case {
    double scale;
    int expected;
  };
  // The tolerance is 3 divided by the scale, cut to a whole number and held between 1 and 100: 3 /
  // 0.0375 is 80. Zero ends at the upper limit, negative and NaN scales at the lower. Converting
  // infinity or NaN to int is undefined in C++, so the limits have to act before the conversion.
  const Case cases[] = {
      {0.02, 100},  // 150 is limited
      {0.03, 100},
      {0.0375, 80},
      {1.0, 3},
      {0.7, 4},  // 4.28 truncates
      {3.0, 1},
      {4.0, 1},  // 0.75 truncates to 0, which becomes 1
      {0.0, 100},
      {-2.0, 1},
      {std::numeric_limits<double>::quiet_NaN(), 1},
  };
  for (const Case& c : cases) EXPECT_EQ(CEditFrame::SnapTolerance(c.scale), c.expected) << c.scale;
}

// Through the command: a node one unit beyond the tolerance stays where it
// is, one within it moves onto the guide.
TEST_F(OutlineCommands, SnapToGuidesUsesTheToleranceOfTheViewsScale) {
  ASSERT_NE(OpenWindow(), nullptr);
  // At scale 0.02 the tolerance is 100: the guide at 800 is 100 away from node 1, which moves, and
  // 101 away from node 2, which stays. At scale 4 the tolerance is 1 and the guide at 701
  // separates the nodes in the same way.
  struct Case {
    double scale;
    int16_t guide;
    int16_t node1After;  // at distance `tolerance`
    int16_t node2After;  // at distance `tolerance` + 1
  };
  // Node 1 lies at y 700, node 2 at y 699.
  const Case cases[] = {
      {0.02, 800, 800, 699},
      {4.0, 701, 701, 699},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    Prepare("M 100,0; L 100,700; L 500,699; L 500,0");
    parts::AddGuide(Glyph(), 1, SHINT(c.guide, 0));
    View()->context.flags |= GEOMCONTEXT::kShowGuides;
    // Hints and the grid are switched off and guides are the only snapping target, so a node can't
    // be moved by anything but the guide under test.
    View()->context.flags &= ~(GEOMCONTEXT::kShowHints | GEOMCONTEXT::kShowGrid);
    View()->context.snap = GEOMCONTEXT::kSnapGuides;
    View()->mapping()->xScale = c.scale;
    // An element is selected beforehand so that the check for -1 below shows the command dropping
    // it.
    Glyph().selectedElement = 1;
    Glyph().selectedKind = 1;
    Settle();
    window_->OnCmdMsg(32890, 0);
    EXPECT_EQ(parts::At(Glyph(), 1).y, c.node1After);
    EXPECT_EQ(parts::At(Glyph(), 2).y, c.node2After);
    EXPECT_EQ(Glyph().selectedElement, -1);
    EXPECT_EQ(Undos(), UndoOf(32));
    EXPECT_EQ(Notices(), NoticeOf());
  }
}

// ---------------------------------------------------------------------------
// Deleting

// With no node selected the selected element is deleted: a node element
// takes the node, a control-point element turns its curve into a line.
TEST_F(OutlineCommands, DeleteWithoutSelectedNodesDeletesTheSelectedElement) {
  ASSERT_NE(OpenWindow(), nullptr);
  // The element is the index of a node, and the part picks a point on it. For kind 17, part 0 is
  // the node itself and part 1 its control point.
  struct Case {
    const char* name;
    const char* outline;
    int16_t kind;
    int32_t element;
    int16_t part;
    std::string expected;
  };
  // The curve row keeps the end point (300, 0) and loses only the curvature. In the last row index
  // 99 matches no node, so the outline stays whole, yet the command still takes its undo point,
  // sends its notice and clears the element.
  const Case cases[] = {
      {"a node", "M 100,0; L 100,700; L 500,700; L 500,0", 1, 2, 0,
       "move 100,0 | line 100,700 | line 500,0"},
      {"a current point on its node", "M 100,0; L 100,700; L 500,700; L 500,0", 17, 1, 0,
       "move 100,0 | line 500,700 | line 500,0"},
      {"a curve's control point", "M 0,0; C 300,0 100,100 200,100; L 300,-100", 17, 1, 1,
       "move 0,0 | line 300,0 | line 300,-100"},
      {"an element past the last node", "M 100,0; L 100,700; L 500,700", 1, 99, 0,
       "move 100,0 | line 100,700 | line 500,700"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prepare(c.outline);
    Glyph().selectedKind = c.kind;
    Glyph().selectedElement = c.element;
    Glyph().selectedPart = c.part;
    Settle();
    ASSERT_TRUE(Enabled(32812));
    window_->OnCmdMsg(32812, 0);
    EXPECT_EQ(fixtures::Describe(Glyph()), c.expected);
    // The element is an index, which after a deletion could name a different node or none, so it
    // has to be cleared.
    EXPECT_EQ(Glyph().selectedElement, -1);
    EXPECT_EQ(Undos(), UndoOf(32));
    EXPECT_EQ(Notices(), NoticeOf());
  }
  // Nothing selected at all: nothing happens and there is no undo point.
  Prepare("M 100,0; L 100,700; L 500,700; L 500,0");
  Settle();
  // Called directly, since the command is disabled in this state. The false result tells the
  // caller that nothing was deleted.
  EXPECT_FALSE(window_->DeleteSelection());
  EXPECT_EQ(Glyph().NodeCount(), 4);
  EXPECT_TRUE(Undos().empty());
}

// Deleting selected nodes renumbers the nodes after them; the links on
// those nodes follow them, and a link on a deleted node becomes a hint.
TEST_F(OutlineCommands, DeletingSelectedNodesKeepsLinksOnTheNodesThatRemain) {
  ASSERT_NE(OpenWindow(), nullptr);
  // The selected triangle is nodes 0 to 2 and the box is nodes 3 to 6. After the deletion the
  // box's nodes are 0 to 3, so every index that refers to them must drop by three.
  Prepare("M* 0,0; L* 50,800; L* 90,0; M 100,0; L 100,700; L 500,700; L 500,0");
  parts::AddLink(Glyph(), 1, HLINK(3, 4));  // the box's left side: y 0 to 700
  parts::AddLink(Glyph(), 2, HLINK(1, 5));  // x 50 (deleted) to 100
  Settle();
  window_->OnCmdMsg(32812, 0);
  ASSERT_EQ(fixtures::Describe(Glyph()),
            "move 100,0 | line 100,700 | line 500,700 | line 500,0");
  ASSERT_EQ(parts::Count(Glyph(), 1, true), 1);
  const HLINK kept = Glyph().hints->hlinks->data()[0];
  SHINT value;
  // The link is turned into a hint to test where it points and not just that it exists. Once
  // renumbered to nodes 0 and 1 it spans y 0 to 700; with its old indices it would name node 3 and
  // a node that is no longer there.
  ASSERT_EQ(kept.ToHint(&Glyph(), &value, 1), 1);
  EXPECT_EQ(value.position, 0);
  EXPECT_EQ(value.width, 700);
  // Node 1, one end of this link, was deleted, so the link can't stay. Its place is kept as a
  // plain hint starting at 50, the x of the deleted node, which has to be read before the node
  // disappears.
  EXPECT_EQ(parts::Count(Glyph(), 2, true), 0);
  ASSERT_EQ(parts::Count(Glyph(), 2, false), 1);
  EXPECT_EQ(Glyph().hints->vhints.data()[0].position, 50);
}

// ---------------------------------------------------------------------------
// Mask and reset

// Each copy is appended to what the mask holds; the mask layer comes on.
TEST_F(OutlineCommands, CopyToMaskTwiceAppendsTwiceAndShowsTheMask) {
  ASSERT_NE(OpenWindow(), nullptr);
  Prepare("M 100,0; L 100,700; L 500,700; L 500,0");
  // The mask layer is turned off first, so finding it shown afterwards can only be the work of the
  // copy.
  window_->SetLayerFlag(0, CEditFrame::kMaskLayer);
  Settle();
  window_->OnCmdMsg(32904, 0);
  ASSERT_NE(Glyph().mask, nullptr);
  EXPECT_EQ(Glyph().mask->NodeCount(), 4);
  EXPECT_TRUE(window_->IsLayerShown(CEditFrame::kMaskLayer));
  EXPECT_TRUE(View()->HasUpdate());
  window_->OnCmdMsg(32904, 0);
  EXPECT_EQ(Glyph().mask->NodeCount(), 8);
  EXPECT_EQ(fixtures::Describe(*Glyph().mask),
            "move 100,0 | line 100,700 | line 500,700 | line 500,0 | "
            "move 100,0 | line 100,700 | line 500,700 | line 500,0");
  // The records weren't cleared between the two commands, so both undo points appear, one for each
  // copy.
  EXPECT_EQ(Undos(), Params({{fixture::kB, 30}, {fixture::kB, 30}}));
  EXPECT_EQ(Notices().size(), 2u);

  // A selection alone goes to the mask.
  Glyph().GetNode(1)->header |= nSELECTED;
  Glyph().GetNode(2)->header |= nSELECTED;
  window_->CopyToMask();
  // The mask held 8 nodes, and only the two selected ones are added to it.
  EXPECT_EQ(Glyph().mask->NodeCount(), 10);
}

// Reset keeps the name and the master count, drops the rest and fits the
// view to what is left.
TEST_F(OutlineCommands, ResetKeepsNameAndMastersAndRefitsTheView) {
  ASSERT_NE(OpenWindow(fixture::kCodeH), nullptr);
  // This reference is used again after the reset, so the test depends on the glyph being emptied
  // in place and not replaced by a new object.
  GLYPH& h = Glyph();
  ASSERT_EQ(h.Masters(), 2);
  // The glyph gets one of each kind of content, so that every part the reset should drop is
  // present beforehand and the null checks below prove something.
  parts::AddHint(h, 1, SHINT(0, 80));
  parts::AddGuide(h, 2, SHINT(300, 0));
  parts::AddComponent(h, fixture::kExtra, SPOINT(0, 0));
  h.MaskFromCurrent(nullptr);
  h.SetNote("note");
  h.AddUnicode(0x48);
  // A scrolled view, which the reset fits again.
  View()->ScrollBy(37, -21);
  Settle();
  ASSERT_TRUE(Enabled(32884));
  window_->OnCmdMsg(32884, 0);
  EXPECT_STREQ(h.Name(), "H");
  EXPECT_EQ(h.Masters(), 2);
  EXPECT_EQ(h.NodeCount(), 0);
  EXPECT_EQ(h.hints, nullptr);
  EXPECT_EQ(h.guides, nullptr);
  EXPECT_EQ(h.components, nullptr);
  EXPECT_EQ(h.mask, nullptr);
  EXPECT_EQ(h.Note(), nullptr);
  EXPECT_EQ(h.UnicodeCount(), 0);
  EXPECT_EQ(Undos(), Params({{fixture::kH, 30}}));
  EXPECT_EQ(main_.ParamsOf(WMX_GLYPHCHANGED),
            Params({{fixture::kH, reinterpret_cast<intptr_t>(View())}}));
  // The mapping is copied by value because ApplyZoom works on the view's own. If fitting once more
  // changes neither the offsets nor the scale, the reset had already fitted the view and the
  // earlier scrolling is gone.
  const VIEWTRANSFORM after = *View()->mapping();
  window_->ApplyZoom();
  EXPECT_EQ(View()->mapping()->xOffset, after.xOffset);
  EXPECT_EQ(View()->mapping()->yOffset, after.yOffset);
  EXPECT_DOUBLE_EQ(View()->mapping()->xScale, after.xScale);
  // The reset glyph is still a working two-master glyph.
  fixtures::BuildOutline(h, "M 0,0; L 10,10");
  EXPECT_EQ(h.NodeCount(), 2);
  // Building an outline again would reveal storage left in a state that doesn't match the two
  // masters kept.
  EXPECT_EQ(h.Error(), 0);
}

// ---------------------------------------------------------------------------
// Several masters

// On a master the flip works on that master alone, about that master's box;
// on the blend, which is not edited, every command still takes its undo
// point and tells the others, and nothing breaks.
TEST_F(OutlineCommands, OnTheSecondMasterOnlyItFlipsAndOnTheBlendCommandsRunSafely) {
  ASSERT_NE(OpenWindow(fixture::kCodeH), nullptr);
  View()->context.master = 1;
  Settle();
  // With the centre at 320, x 80 becomes 560 and 560 becomes 80. Master 0 is compared too, because
  // its nodes are the same objects and only the points of master 1 may move.
  window_->OnCmdMsg(32908, 0);
  // Master 1's box is x 80..560: centre 320.
  EXPECT_EQ(fixtures::Describe(Glyph(), 1),
            "move 560,0 | line 560,720 | line 80,720 | line 80,0");
  EXPECT_EQ(fixtures::Describe(Glyph(), 0),
            "move 100,0 | line 100,700 | line 500,700 | line 500,0");

  View()->context.master = -1;
  // The blend is selected by master -1 and needs weights, which are the view's own, so they last
  // as long as the view does.
  View()->context.weights = &View()->weights;
  const std::string before = fixtures::DescribeAll(Glyph());
  // The order of the last four matters: select all, duplicate, delete, copy to mask. The duplicate
  // leaves only the copies selected, so the delete removes exactly those and restores the outline.
  // With nothing selected any more, the copy then takes the whole outline and not a part of it.
  const uint32_t ids[] = {32908, 32909, 32874, 32890, 32846, 32910, 32816, 32873, 32872,
                          32812, 32904};
  for (const uint32_t id : ids) {
    SCOPED_TRACE(id);
    Settle();
    window_->OnCmdMsg(id, 0);
    EXPECT_EQ(Notices(), Params({{fixture::kH, reinterpret_cast<intptr_t>(View())}}));
  }
  // The flips, extremes, merge and snapping left the masters as they were;
  // the duplicate (of everything selected) went again with the delete; the
  // copy to the mask took the blend of the whole outline.
  EXPECT_EQ(fixtures::DescribeAll(Glyph()), before);
  ASSERT_NE(Glyph().mask, nullptr);
  // The mask has one master although the glyph has two, because a blend yields a single set of
  // coordinates.
  EXPECT_EQ(Glyph().mask->Masters(), 1);
  EXPECT_EQ(Glyph().mask->NodeCount(), 4);
}

}  // namespace edit_frame_outline_test
