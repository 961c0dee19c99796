// The component tool over the edit tool's view, on a composite of two
// components with anchors on the composite and on both referenced glyphs:
// the corner drags with their modifiers, the moves, the menu and its
// enabling, the keys, the one undo point and Esc, the other master, the
// anchor check, the properties seam and the dialog it runs by default.
#include "tools/component_tool.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editors/component_dialog.h"
#include "platform/sound.h"
#include "support/dialog_host.h"
#include "tools/edit_tool_support.h"

namespace component_tool_test {

constexpr uint32_t kShift = ui::mk::kShift;
constexpr uint32_t kCtrl = ui::mk::kControl;

using edittooltest::UndoingMainWindow;

class ComponentToolTest : public edittooltest::EditToolTest {
 protected:
  void SetUp() override {
    EditToolTest::SetUp();
    RegisterComponentTool();
    ui::testing::ClearEventSoundRequests();
  }
  void TearDown() override {
    SetComponentPropertiesDialog(nullptr);
    EditToolTest::TearDown();
  }

  // A box glyph of `masters` masters from (x0, y0) to (x1, y1); master 1
  // lies 20 units further right. Returns its index.
  int32_t AddBox(const char* name, int x0, int y0, int x1, int y1, int masters = 2) {
    auto g = std::make_unique<GLYPH>(masters);
    g->SetName(name);
    const int pts[4][2] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
    for (int i = 0; i < 4; ++i)
      fixtures::AddNode(*g, i == 0 ? nMOVE : nLINE, [&](int, int m) {
        return SPOINT(int16_t(pts[i][0] + 20 * m), int16_t(pts[i][1]));
      });
    for (int m = 0; m < masters; ++m) g->SetWidth(m, int16_t(x1 + 100 + 10 * m));
    GLYPH* raw = g.release();
    font_->glyphs.Append(&raw, 1);
    return font_->glyphs.Count() - 1;
  }
  static void Anchor(GLYPH* g, const char* name, int16_t x, int16_t y) {
    if (!g->otData) g->otData = std::make_unique<OTGLYPHINFO>();
    OTANCHOR a;
    a.SetName(name);
    a.x.value = x;
    a.y.value = y;
    g->otData->anchors.Append(&a, 1);
  }
  GLYPH* Glyph(int32_t i) const { return font_->glyphs.data()[i]; }

  // The composite: "base" (100, 0)-(300, 400) unshifted and "accent"
  // (0, 0)-(100, 50) shifted by (100, 420), on two masters; anchors "top"
  // on the composite and the base, "_top" on the accent. The component
  // tool on component `component`, over the edit tool.
  SEACTOOL* Start(int32_t component = 0) {
    Build();
    return Push(component);
  }
  void Build() {
    base_ = AddBox("base", 100, 0, 300, 400);
    accent_ = AddBox("accent", 0, 0, 100, 50);
    auto g = std::make_unique<GLYPH>(2);
    g->SetName("composite");
    g->SetWidth(0, 600);
    g->SetWidth(1, 600);
    GLYPH* raw = g.release();
    font_->glyphs.Append(&raw, 1);
    composite_ = font_->glyphs.Count() - 1;
    fixtures::AddComponent(*raw, base_, 0, 0);
    fixtures::AddComponent(*raw, accent_, 100, 420);
    for (SEACDATA& c : *raw->components) c.delta[1] = c.delta[0];
    Anchor(raw, "top", 200, 470);
    Anchor(Glyph(base_), "top", 200, 400);
    Anchor(Glyph(accent_), "_top", 50, 0);
    Attach(composite_);
    MakeTool();
  }
  SEACTOOL* Push(int32_t component) {
    view_->context.snap = 0;
    TOOL_ARGS args;
    args.elementIndex = component;
    seac_ = static_cast<SEACTOOL*>(PushTool(view_, tool_class::kComponent, args));
    main_.Clear();
    frame_.Clear();
    return seac_;
  }
  SEACDATA& Component(int32_t i) const { return (*view_->glyph->components)[i]; }
  bool ToolAlive() const { return IsToolOnStack(view_, seac_); }

  void SDrag(ui::Point from, ui::Point to, uint32_t flags = 0) {
    seac_->OnLButtonDown(ui::mk::kLButton | flags, from.x, from.y);
    seac_->OnMouseMove(ui::mk::kLButton | flags, to.x, to.y);
    seac_->OnLButtonUp(flags, to.x, to.y);
  }
  int Enabled(uint32_t id) {
    int enable = -1, check = -1;
    seac_->OnUpdatePopupCommand(id, &enable, &check);
    return enable;
  }

  int32_t base_ = -1, accent_ = -1, composite_ = -1;
  SEACTOOL* seac_ = nullptr;
};

// Corner 3 of the base ((300, 400) unscaled) dragged to (400, 450): with
// Shift the larger factor (1.5) wins for both axes, the corner moves to
// where that scale puts it and the min corner stays; with Shift and Ctrl
// the base scales about its centre (200, 200) by the factor 2; a corner
// dragged past the opposite one mirrors, and the frame stays normalised.
TEST_F(ComponentToolTest, CornerDragsScaleByTheirModifiers) {
  struct Case {
    const char* name;
    uint32_t flags;
    ui::Point to;
    double sx, sy;
    int16_t dx, dy;
  };
  const Case cases[] = {
      {"shift", kShift, At(400, 450), 1.5, 1.5, -50, 0},
      {"shift ctrl", kShift | kCtrl, At(400, 450), 2.0, 2.0, -200, -200},
      {"plain", 0, At(400, 450), 1.5, 1.125, -50, 0},
      {"past the opposite corner", 0, At(0, -100), -0.5, -0.25, 150, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    SDrag(At(300, 400), c.to, c.flags);
    const SEACDATA& r = Component(0);
    EXPECT_DOUBLE_EQ(r.scale[0].x, c.sx);
    EXPECT_DOUBLE_EQ(r.scale[0].y, c.sy);
    EXPECT_EQ(r.delta[0], SPOINT(c.dx, c.dy));
    const IRECT box = seac_->ScreenBox();
    EXPECT_LE(box.xmin, box.xmax);
    EXPECT_LE(box.ymin, box.ymax);
    EXPECT_EQ(seac_->dragged, -1);
    // The release tells the main frame once.
    EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u);
  }
  // About the centre: the centre did not move.
  Start();
  SDrag(At(300, 400), At(400, 450), kShift | kCtrl);
  EXPECT_EQ(seac_->Centre().x, 200);
  EXPECT_EQ(seac_->Centre().y, 200);
}

// A press inside the frame keeps its point under the pointer; a press at
// the centre makes the centre follow. A press away from the frame starts
// nothing.
TEST_F(ComponentToolTest, MovesKeepTheGrabPointUnderThePointer) {
  Start();
  SDrag(At(150, 100), At(250, 150));  // grab offset (-50, -100)
  EXPECT_EQ(Component(0).delta[0], SPOINT(100, 50));

  Start();
  SDrag(At(200, 200), At(260, 240));
  EXPECT_EQ(Component(0).delta[0], SPOINT(60, 40));
  EXPECT_EQ(seac_->Centre().x, 260);
  EXPECT_EQ(seac_->Centre().y, 240);

  Start();
  seac_->OnLButtonDown(ui::mk::kLButton, At(600, 100).x, At(600, 100).y);
  EXPECT_EQ(seac_->dragged, -1);
  seac_->OnMouseMove(ui::mk::kLButton, At(700, 100).x, At(700, 100).y);
  EXPECT_TRUE(UndoKinds().empty());
  EXPECT_EQ(Component(0).delta[0], SPOINT(0, 0));
}

// A move with Shift goes from the move anchor in steps of 15 degrees, with
// Shift and Ctrl horizontally or vertically.
TEST_F(ComponentToolTest, ShiftMovesGoInAngleSteps) {
  struct Case {
    uint32_t flags;
    ui::Point to;
    double step;
  };
  const Case cases[] = {
      {kShift, At(400, 260), 15},
      {kShift, At(300, 380), 15},
      {kShift | kCtrl, At(400, 260), 90},
      {kShift | kCtrl, At(240, 400), 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to.x * 1000 + c.to.y);
    Start();
    SDrag(At(200, 200), c.to, c.flags);
    const SPOINT d = Component(0).delta[0];
    ASSERT_FALSE(d.x == 0 && d.y == 0);
    const double degrees = std::atan2(double(d.y), double(d.x)) * 180 / 3.141592653589793;
    const double steps = degrees / c.step;
    EXPECT_NEAR(steps, std::round(steps), 0.03) << degrees;
  }
}

// "&Set scale 100%" keeps the image of the unscaled min corner: the
// unscaled box (100, 0, 600, 700) at scale 0.5 and shift (10, 20) gives the
// shift (-40, 20). It, "&Reset shift" and "Make &first" are enabled only
// when they would change something.
TEST_F(ComponentToolTest, SetScale100KeepsTheMinCornerAndTheMenuEnablesWhatChanges) {
  Start();
  EXPECT_EQ(Enabled(SEACTOOL::kSetScale100), 0);
  EXPECT_EQ(Enabled(SEACTOOL::kResetShift), 0);
  EXPECT_EQ(Enabled(SEACTOOL::kMakeFirst), 0);
  EXPECT_EQ(Enabled(SEACTOOL::kDecompose), 1);
  EXPECT_EQ(Enabled(SEACTOOL::kCopyAnchors), 1);

  const int32_t tall = AddBox("tall", 100, 0, 600, 700);
  Component(0).index = tall;
  Component(0).scale[0] = SEACDATA::SCALE{0.5, 0.5};
  Component(0).delta[0] = SPOINT(10, 20);
  Push(0);
  EXPECT_EQ(Enabled(SEACTOOL::kSetScale100), 1);
  EXPECT_EQ(Enabled(SEACTOOL::kResetShift), 1);
  seac_->OnToolCommand(SEACTOOL::kSetScale100, 0);
  EXPECT_EQ(Component(0).delta[0], SPOINT(-40, 20));
  EXPECT_DOUBLE_EQ(Component(0).scale[0].x, 1.0);
  EXPECT_DOUBLE_EQ(Component(0).scale[0].y, 1.0);
  EXPECT_EQ(Enabled(SEACTOOL::kSetScale100), 0);
  EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{SEACTOOL::kUndoKind});

  seac_->OnToolCommand(SEACTOOL::kResetShift, 0);
  EXPECT_EQ(Component(0).delta[0], SPOINT(0, 0));
  EXPECT_EQ(Enabled(SEACTOOL::kResetShift), 0);

  seac_->OnKeyDown(ui::vk::kTab, 1, 0);
  EXPECT_EQ(Enabled(SEACTOOL::kMakeFirst), 1);
  seac_->OnToolCommand(SEACTOOL::kMakeFirst, 0);
  EXPECT_EQ(Component(0).index, accent_);
  EXPECT_EQ(Component(1).index, tall);
  EXPECT_EQ(seac_->componentIndex, 0);
  // Still one undo point for all of it.
  EXPECT_EQ(UndoKinds().size(), 1u);
}

// Mirroring flips the sign of one scale and keeps the placed box where it
// was.
TEST_F(ComponentToolTest, MirrorsFlipOneScale) {
  Start();
  seac_->OnToolCommand(SEACTOOL::kHMirror, 0);
  EXPECT_DOUBLE_EQ(Component(0).scale[0].x, -1.0);
  EXPECT_DOUBLE_EQ(Component(0).scale[0].y, 1.0);
  EXPECT_EQ(Component(0).delta[0], SPOINT(400, 0));
  seac_->OnToolCommand(SEACTOOL::kVMirror, 0);
  EXPECT_DOUBLE_EQ(Component(0).scale[0].y, -1.0);
  EXPECT_EQ(Component(0).delta[0], SPOINT(400, 400));
  EXPECT_EQ(seac_->ScreenBox(), (IRECT{100, 50, 200, 250}));
}

// A referenced glyph with no outline of its own has no box to turn over:
// the mirrors are disabled and change nothing (the scale would come from a
// division by an empty width).
TEST_F(ComponentToolTest, MirrorsOfAComponentWithNoOutlineChangeNothing) {
  Build();
  GLYPH* accent = Glyph(accent_);
  accent->DeleteNodes(0, accent->NodeCount());
  Push(1);
  for (uint32_t id : {SEACTOOL::kHMirror, SEACTOOL::kVMirror}) {
    int enable = -1;
    seac_->OnUpdatePopupCommand(id, &enable, nullptr);
    EXPECT_EQ(enable, 0) << id;
    seac_->OnToolCommand(id, 0);
  }
  EXPECT_DOUBLE_EQ(Component(1).scale[0].x, 1.0);
  EXPECT_DOUBLE_EQ(Component(1).scale[0].y, 1.0);
  EXPECT_EQ(Component(1).delta[0], SPOINT(100, 420));
  EXPECT_TRUE(UndoKinds().empty());
  view_->DeleteTools();
}

// Deleting or decomposing a component ends the tool at once while a
// component is left at its index; otherwise (the last of the list deleted,
// which frees the list, or the last position) the tool waits for the
// glyph-changed notice, which pops it.
TEST_F(ComponentToolTest, DeleteAndDecomposeEndTheToolOrLeaveItToTheNotice) {
  Start(0);
  seac_->OnToolCommand(SEACTOOL::kDecompose, 0);
  EXPECT_FALSE(ToolAlive());
  ASSERT_EQ(view_->glyph->components->Count(), 1);
  EXPECT_EQ(Component(0).index, accent_);
  EXPECT_EQ(fixtures::Describe(*view_->glyph, 0),
            "move 100,0 | line 100,400 | line 300,400 | line 300,0");

  Push(0);
  seac_->OnToolCommand(SEACTOOL::kDelete, 0);
  EXPECT_FALSE(view_->glyph->components);
  ASSERT_TRUE(ToolAlive());
  EXPECT_EQ(seac_->busy, 0);
  EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u);
  seac_->OnGlyphChanged();
  EXPECT_FALSE(ToolAlive());
  EXPECT_EQ(view_->currentTool(), tool_);

  Start(1);
  seac_->OnToolCommand(SEACTOOL::kDelete, 0);
  ASSERT_TRUE(ToolAlive());
  EXPECT_EQ(view_->glyph->components->Count(), 1);
  seac_->OnGlyphChanged();
  EXPECT_FALSE(ToolAlive());
}

// Everything in one life of the tool is one undo point of kind 123; Esc
// asks the main frame's undo for it (which ends the tool inside the send)
// and the glyph is as before; Esc without a change only ends the tool.
TEST_F(ComponentToolTest, OneUndoPointForTheLifeAndEscTakesItBack) {
  UndoingMainWindow undoing;
  ASSERT_TRUE(undoing.Create("SxAppTestWindow", "Undo", ui::ws::kPopup, 0, ui::Rect{0, 0, 10, 10},
                             nullptr, 0));
  undoing.view = view_;
  undoing.restores = true;
  ui::SetMainWindow(&undoing);

  Start();
  undoing.Clear();
  SDrag(At(300, 400), At(400, 450));
  seac_->OnKeyDown(ui::vk::kLeft, 3, 0);
  seac_->OnToolCommand(SEACTOOL::kHMirror, 0);
  seac_->OnToolCommand(SEACTOOL::kCopyAnchors, 0);
  std::vector<ui::LPARAM> kinds;
  for (const auto& m : undoing.Of(WMX_BEFOREGLYPHCHANGE)) kinds.push_back(m.lParam);
  EXPECT_EQ(kinds, std::vector<ui::LPARAM>{SEACTOOL::kUndoKind});
  EXPECT_NE(Component(0).delta[0], SPOINT(0, 0));

  seac_->Cancel();
  EXPECT_EQ(undoing.undos, 1);
  EXPECT_FALSE(ToolAlive());
  EXPECT_EQ(Component(0).delta[0], SPOINT(0, 0));
  EXPECT_DOUBLE_EQ(Component(0).scale[0].x, 1.0);
  EXPECT_EQ(view_->glyph->otData->anchors.Count(), 1);

  Push(0);
  undoing.Clear();
  undoing.undos = 0;
  seac_->Cancel();
  EXPECT_EQ(undoing.undos, 0);
  EXPECT_FALSE(ToolAlive());
  EXPECT_TRUE(undoing.Of(WMX_BEFOREGLYPHCHANGE).empty());

  ui::SetMainWindow(&main_);
  undoing.Destroy();
}

// Drags, nudges and the menu change the view's master only; "Copy
// &metrics" shifts the whole glyph on every master to the referenced
// glyph's left edge and takes its advance widths.
TEST_F(ComponentToolTest, TheOtherMasterIsUntouchedExceptByCopyMetrics) {
  Build();
  // On master 1 the composite's left edge (150) lies 30 right of the base's.
  Component(0).delta[1] = SPOINT(30, 0);
  Component(1).delta[1] = SPOINT(200, 420);
  Push(1);
  const SEACDATA before = Component(1);
  SDrag(At(100, 470), At(150, 500));
  seac_->OnKeyDown(ui::vk::kUp, 1, 0);
  seac_->OnToolCommand(SEACTOOL::kVMirror, 0);
  seac_->OnToolCommand(SEACTOOL::kSetScale100, 0);
  EXPECT_NE(Component(1).delta[0], before.delta[0]);
  EXPECT_EQ(Component(1).delta[1], before.delta[1]);
  EXPECT_DOUBLE_EQ(Component(1).scale[1].x, before.scale[1].x);
  EXPECT_DOUBLE_EQ(Component(1).scale[1].y, before.scale[1].y);

  // Back on component 0: the whole glyph moves 30 left on master 1.
  seac_->OnKeyDown(ui::vk::kPrior, 1, 0);
  ASSERT_EQ(seac_->componentIndex, 0);
  seac_->OnToolCommand(SEACTOOL::kCopyMetrics, 0);
  EXPECT_EQ(Component(0).delta[1], SPOINT(0, 0));
  EXPECT_EQ(Component(1).delta[1], SPOINT(170, 420));
  EXPECT_EQ(view_->glyph->Width(0), Glyph(base_)->Width(0));
  EXPECT_EQ(view_->glyph->Width(1), Glyph(base_)->Width(1));
}

// The page keys and Tab step round the components without changing the
// glyph; arrows nudge by the repeat count, ten times with Shift.
TEST_F(ComponentToolTest, KeysStepRoundTheComponentsAndNudge) {
  Start(0);
  seac_->OnKeyDown(ui::vk::kPrior, 1, 0);
  EXPECT_EQ(seac_->componentIndex, 1);
  EXPECT_EQ(seac_->record.index, accent_);
  seac_->OnKeyDown(ui::vk::kTab, 1, 0);
  EXPECT_EQ(seac_->componentIndex, 0);
  seac_->OnKeyDown(ui::vk::kNext, 1, 0);
  EXPECT_EQ(seac_->componentIndex, 1);
  EXPECT_TRUE(UndoKinds().empty());

  seac_->OnKeyDown(ui::vk::kRight, 3, 0);
  EXPECT_EQ(Component(1).delta[0], SPOINT(103, 420));
  ui::testing::KeyDown(ui::vk::kShift);
  ui::testing::RunUntilIdle();
  seac_->OnKeyDown(ui::vk::kDown, 1, 0);
  ui::testing::KeyUp(ui::vk::kShift);
  ui::testing::RunUntilIdle();
  EXPECT_EQ(Component(1).delta[0], SPOINT(103, 410));
  EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 2u);

  // Nothing while a handle is dragged.
  seac_->OnLButtonDown(ui::mk::kLButton, At(150, 445).x, At(150, 445).y);
  ASSERT_NE(seac_->dragged, -1);
  seac_->OnKeyDown(ui::vk::kTab, 1, 0);
  EXPECT_EQ(seac_->componentIndex, 1);
  seac_->OnLButtonUp(0, At(150, 445).x, At(150, 445).y);
}

// The right button opens menu 271 with the component as the current
// element; with Ctrl it looks for same-named anchors instead and beeps
// when there are none.
TEST_F(ComponentToolTest, RightClickOpensTheMenuAndCtrlChecksTheAnchors) {
  Start(0);
  seac_->OnRButtonDown(ui::mk::kRButton, 30, 40);
  ASSERT_EQ(frame_.menus.size(), 1u);
  EXPECT_EQ(frame_.menus[0], (editview::RecordingWindow::MenuRecord{30, 40, 0, 271, 0}));
  EXPECT_EQ(seac_->currentElementKind, SEACTOOL::kComponentElement);
  EXPECT_EQ(seac_->currentElementIndex, 0);

  ui::testing::KeyDown(ui::vk::kControl);
  ui::testing::RunUntilIdle();
  frame_.Clear();
  seac_->OnRButtonDown(ui::mk::kRButton | kCtrl, 30, 40);
  EXPECT_TRUE(frame_.menus.empty());
  EXPECT_TRUE(ui::testing::EventSoundRequests().empty());  // "top" on both

  seac_->OnKeyDown(ui::vk::kTab, 1, 0);
  seac_->OnRButtonDown(ui::mk::kRButton | kCtrl, 30, 40);
  EXPECT_EQ(ui::testing::EventSoundRequests(), std::vector<std::string>{"beep"});  // "_top" only
  ui::testing::KeyUp(ui::vk::kControl);
  ui::testing::RunUntilIdle();
}

// The properties seam: OK sets the glyph, scales in percent and shift;
// Cancel changes nothing and makes no undo point.
TEST_F(ComponentToolTest, PropertiesOkCommitsAndCancelLeavesAlone) {
  Start(1);
  SetComponentPropertiesDialog([](COMPONENT_PROPERTIES& p) {
    EXPECT_DOUBLE_EQ(p.scaleXPercent, 100);
    EXPECT_EQ(p.shiftX, 100);
    p.scaleXPercent = 0;
    return 0;
  });
  seac_->OnLButtonDblClk(ui::mk::kLButton, 0, 0);
  EXPECT_TRUE(UndoKinds().empty());
  EXPECT_DOUBLE_EQ(Component(1).scale[0].x, 1.0);

  static int32_t s_base = -1;
  s_base = base_;
  SetComponentPropertiesDialog([](COMPONENT_PROPERTIES& p) {
    p.componentGlyph = s_base;
    p.scaleXPercent = 50;
    p.scaleYPercent = 200;
    p.shiftX = -30;
    p.shiftY = 40;
    return 1;
  });
  seac_->OnToolCommand(SEACTOOL::kProperties, 0);
  EXPECT_EQ(Component(1).index, base_);
  EXPECT_DOUBLE_EQ(Component(1).scale[0].x, 0.5);
  EXPECT_DOUBLE_EQ(Component(1).scale[0].y, 2.0);
  EXPECT_EQ(Component(1).delta[0], SPOINT(-30, 40));
  EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{SEACTOOL::kUndoKind});
  // The frame follows the new glyph: (100, 0)-(300, 400) placed.
  EXPECT_EQ(seac_->placed.left, 20);
  EXPECT_EQ(seac_->placed.bottom, 840);
}

// Without a runner of its own the tool runs the Component Properties dialog
// over the view: it shows the component, and its OK is committed as any
// runner's is, as one undo point.
TEST_F(ComponentToolTest, PropertiesRunTheComponentDialog) {
  Start(1);
  ui::testing::SetDialogBaseUnits({6, 13});
  std::string shown;
  dialog_host::Script script({[&] {
    auto* d = dynamic_cast<CPropSeac*>(ui::Window::GetActive());
    ASSERT_NE(d, nullptr);
    shown = d->GetDlgItemText(CPropSeac::kComponentCombo) + " " +
            d->GetDlgItemText(CPropSeac::kShiftXEdit) + " " +
            d->GetDlgItemText(CPropSeac::kScaleYEdit);
    d->SetDlgItemText(CPropSeac::kShiftXEdit, "-30");
    d->SetDlgItemText(CPropSeac::kScaleXEdit, "50");
    d->OnOK();
  }});
  seac_->OnToolCommand(SEACTOOL::kProperties, 0);
  EXPECT_TRUE(script.done());
  EXPECT_EQ(shown, "accent 100 100");
  EXPECT_EQ(Component(1).index, accent_);
  EXPECT_EQ(Component(1).delta[0], SPOINT(-30, 420));
  EXPECT_DOUBLE_EQ(Component(1).scale[0].x, 0.5);
  EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{SEACTOOL::kUndoKind});
}

// The panel comes with the tool's template and caption and goes with it;
// OK ends the tool, its frame taken off first.
TEST_F(ComponentToolTest, PanelComesAndGoesAndOkEnds) {
  Build();
  TOOL_ARGS args;
  args.elementIndex = 0;
  seac_ = static_cast<SEACTOOL*>(PushTool(view_, tool_class::kComponent, args));
  const auto shown = frame_.Of(WMX_SHOWTOOLPANEL);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].wParam, ui::WPARAM(SEACTOOL::kPanelTemplate));
  EXPECT_NE(ui::FindDialogTemplate(SEACTOOL::kPanelTemplate), nullptr);
  EXPECT_EQ(seac_->toolKind, SEACTOOL::kToolKind);
  EXPECT_EQ(seac_->busy, 1);
  seac_->OnCommand(40001, 0);
  EXPECT_FALSE(ToolAlive());
  EXPECT_GE(Count(frame_, WMX_HIDETOOLPANEL), 1u);
  EXPECT_EQ(view_->currentTool(), tool_);
}

// Hostile starts: a component index outside the list and a component whose
// glyph is missing give a tool that draws and hits nothing and ends
// cleanly.
TEST_F(ComponentToolTest, BadIndexesStartNothing) {
  Start(0);
  for (const int32_t bad : {-1, 2, 1000}) {
    SCOPED_TRACE(bad);
    Push(bad);
    EXPECT_EQ(seac_->HitTest(At(200, 200).x, At(200, 200).y), -1);
    seac_->OnKeyDown(ui::vk::kLeft, 1, 0);
    seac_->OnToolCommand(SEACTOOL::kDelete, 0);
    EXPECT_EQ(view_->glyph->components->Count(), 2);
    seac_->Apply();
    // No component: the tool waits for the glyph-changed notice.
    if (ToolAlive()) seac_->OnGlyphChanged();
    EXPECT_FALSE(ToolAlive());
  }
  // Scales no screen mapping holds: the frame is drawn and hit all the same.
  Component(0).scale[0] = SEACDATA::SCALE{1e12, -1e300};
  Push(0);
  EXPECT_EQ(seac_->HitTest(At(200, 200).x, At(200, 200).y), -1);
  view_->Invalidate(nullptr, true);
  view_->Update();
  seac_->Apply();
  EXPECT_FALSE(ToolAlive());

  Component(0).index = 5000;
  Push(0);
  seac_->OnToolCommand(SEACTOOL::kCopyMetrics, 0);
  EXPECT_EQ(UndoKinds().size(), 1u);
  EXPECT_EQ(view_->glyph->Width(0), 600);
  seac_->Apply();
  EXPECT_FALSE(ToolAlive());
}

}  // namespace component_tool_test
