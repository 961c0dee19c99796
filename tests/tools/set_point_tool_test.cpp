// The set-point tool over the edit tool's view: the base and target clicks,
// the Set Node dialog's offset, polar and absolute fields, the one undo
// point, the blend view, the limits of typed targets, the dialog's place,
// the node display while the tool lives, and Cancel.
#include "tools/set_point_tool.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/dialog.h"
#include "resources/resources.h"
#include "model/geomcontext.h"
#include "support/dialog_host.h"
#include "tools/edit_tool_support.h"
#include "tools/set_dialog.h"

namespace set_point_tool_test {

using dialog_host::Script;

// A square whose first node stands 100 units right of the origin.
constexpr const char* kSquare = "M 100,0; L 100,400; L 400,400; L 400,0";

class SetPointToolTest : public edittooltest::EditToolTest {
 protected:
  void SetUp() override {
    EditToolTest::SetUp();
    RegisterSetPointTool();
    g_Options->PaintAutoView = 1;
  }

  SETTOOL* Start(const std::string& outline) {
    UseGlyph(outline);
    view_->context.snap = 0;
    return StartOnView();
  }
  SETTOOL* StartOnView() {
    set_ = static_cast<SETTOOL*>(PushTool(view_, tool_class::kSet));
    main_.Clear();
    frame_.Clear();
    return set_;
  }
  void SetClick(ui::Point p) { set_->OnLButtonDown(ui::mk::kLButton, p.x, p.y); }

  // The dialog the tool has open (null: none).
  static CSetDlg* OpenDialog() { return dynamic_cast<CSetDlg*>(ui::Window::GetActive()); }
  // Types a whole text into one of the open dialog's edits; the target it
  // leads to, "x,y".
  static std::string Type(int edit, const std::string& text) {
    CSetDlg* d = OpenDialog();
    if (d == nullptr) return "no dialog";
    d->SetDlgItemText(edit, text);
    return std::to_string(d->targetX) + "," + std::to_string(d->targetY);
  }
  static void Ok() {
    if (CSetDlg* d = OpenDialog()) d->OnOK();
  }
  static void CancelDialog() {
    if (CSetDlg* d = OpenDialog()) d->OnCancel();
  }

  // Base at `base`, then a click at `target` with the dialog driven by the
  // steps.
  void SetWith(ui::Point base, ui::Point target, std::vector<std::function<void()>> steps) {
    SetClick(base);
    Script script(std::move(steps));
    SetClick(target);
  }

  SETTOOL* set_ = nullptr;
};

// The dialog runs a loop of its own: an undo handled there ends the tool
// (the glyph is replaced under it), and OK afterwards must neither touch
// the tool nor write into the glyph.
TEST_F(SetPointToolTest, AToolEndedWhileItsDialogIsOpenWritesNothing) {
  Start(kSquare);
  SetWith(At(0, 0), At(100, 0), {[&] { UndoUnderTool(); }, [&] { Ok(); }});
  EXPECT_EQ(view_->currentTool(), tool_);
  EXPECT_EQ(Outline(), "move 100,0 | line 100,400 | line 400,400 | line 400,0");
  EXPECT_TRUE(main_.Of(WMX_BEFOREGLYPHCHANGE).empty());
}

// Typing an angle turns the point about the base at its distance; a change
// smaller than the rounding step leaves it; OK writes it and the tool's one
// undo point is made.
TEST_F(SetPointToolTest, ThePolarFieldsTurnThePointAboutTheBase) {
  Start(kSquare);
  std::vector<std::string> seen;
  std::string opened, angleText, distanceText;
  SetWith(At(0, 0), At(100, 0),
          {[&] {
             CSetDlg* d = OpenDialog();
             ASSERT_NE(d, nullptr);
             opened = std::to_string(d->targetX) + "," + std::to_string(d->targetY);
             angleText = d->GetDlgItemText(CSetDlg::kAngle);
             distanceText = d->GetDlgItemText(CSetDlg::kDistance);
             seen.push_back(Type(CSetDlg::kAngle, "90"));
             seen.push_back(Type(CSetDlg::kAngle, "45"));
             angleText += " " + d->GetDlgItemText(CSetDlg::kAngle);
             seen.push_back(Type(CSetDlg::kAngle, "45.20"));
             seen.push_back(Type(CSetDlg::kAngle, "45.40"));
             seen.push_back(Type(CSetDlg::kDistance, "200"));
             seen.push_back(Type(CSetDlg::kAngle, "nonsense"));
             Ok();
           }});
  EXPECT_EQ(opened, "100,0");
  EXPECT_EQ(angleText, "0.00 45.00");
  EXPECT_EQ(distanceText, "100.00");
  EXPECT_EQ(seen, (std::vector<std::string>{"0,100", "71,71", "71,71", "71,71", "141,141",
                                            "141,141"}));
  EXPECT_EQ(Outline(), "move 141,141 | line 100,400 | line 400,400 | line 400,0");
  const auto before = main_.Of(WMX_BEFOREGLYPHCHANGE);
  ASSERT_EQ(before.size(), 1u);
  EXPECT_EQ(before[0].lParam, ui::LPARAM(123));
  EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u);
  EXPECT_EQ(set_->baseSet, 0);
  EXPECT_EQ(set_->targetShown, 0);
  EXPECT_EQ(set_->GetPromptId(), 22028);
}

// The offset and absolute fields; typed values beyond the positions every
// tool keeps land on the limit instead of wrapping round 16 bits.
TEST_F(SetPointToolTest, OffsetAndAbsoluteFieldsAndTheirLimits) {
  struct Case {
    int edit;
    const char* text;
    const char* target;
    const char* outline;
  };
  const Case cases[] = {
      {CSetDlg::kOffsetX, "30", "80,0", "move 80,0"},  // base x is 50
      {CSetDlg::kOffsetY, " -25", "100,-25", "move 100,-25"},
      {CSetDlg::kAbsoluteX, "40000", "10000,0", "move 10000,0"},
      {CSetDlg::kAbsoluteY, "-99999999999", "100,-10000", "move 100,-10000"},
      {CSetDlg::kOffsetX, "32767", "10000,0", "move 10000,0"},
      {CSetDlg::kDistance, "1e9", "10000,0", "move 10000,0"},
      {CSetDlg::kAbsoluteX, "x", "100,0", "move 100,0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Start(kSquare);
    std::string target;
    SetWith(At(50, 0), At(100, 0), {[&] {
              target = Type(c.edit, c.text);
              Ok();
            }});
    EXPECT_EQ(target, c.target);
    EXPECT_EQ(Outline().substr(0, Outline().find(" |")), c.outline);
  }
}

// The same position on the first OK still makes the undo point and the
// notice; a later OK only the notice.
TEST_F(SetPointToolTest, TheFirstOkMakesTheUndoPointEvenWithoutAMove) {
  Start(kSquare);
  for (int round = 0; round < 2; ++round) SetWith(At(0, 0), At(100, 0), {[] { Ok(); }});
  EXPECT_EQ(Outline(), "move 100,0 | line 100,400 | line 400,400 | line 400,0");
  EXPECT_EQ(Count(main_, WMX_BEFOREGLYPHCHANGE), 1u);
  EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 2u);
  EXPECT_EQ(set_->changeSaved, 1);
}

// A control point clicked is the point set, not its node's own point.
TEST_F(SetPointToolTest, AControlPointClickedIsThePointSet) {
  UseGlyph("M 0,0; C 300,0 0,200 300,200; L 300,-200");
  view_->context.snap = 0;
  view_->context.flags |= GEOMCONTEXT::kShowControlPoints;
  StartOnView();
  const std::string before = Outline();
  std::string opened;
  SetWith(At(0, 400), At(0, 200), {[&] {
            CSetDlg* d = OpenDialog();
            ASSERT_NE(d, nullptr);
            opened = std::to_string(d->targetX) + "," + std::to_string(d->targetY);
            Type(CSetDlg::kAbsoluteX, "-60");
            Ok();
          }});
  EXPECT_EQ(opened, "0,200");
  std::string expected = before;
  expected.replace(expected.find("0,200"), 5, "-60,200");
  EXPECT_EQ(Outline(), expected);
}

// Clicks that find no node point, Cancel in the dialog, and a view showing a
// blend of masters change nothing and drop the base point.
TEST_F(SetPointToolTest, MissesCancelAndABlendDropTheBasePoint) {
  Start(kSquare);
  const std::string before = Outline();
  SetClick(At(0, 0));
  EXPECT_EQ(set_->baseSet, 1);
  EXPECT_EQ(set_->GetPromptId(), 22029);
  SetClick(At(100, 200));  // on a segment, not a node
  EXPECT_EQ(set_->baseSet, 0);
  SetClick(At(0, 0));
  SetClick(At(700, 700));  // nowhere
  EXPECT_EQ(set_->baseSet, 0);

  SetWith(At(0, 0), At(100, 0), {[] {
            Type(CSetDlg::kAbsoluteX, "250");
            CancelDialog();
          }});
  EXPECT_EQ(set_->baseSet, 0);
  EXPECT_EQ(set_->targetShown, 0);
  EXPECT_EQ(Outline(), before);
  EXPECT_EQ(Count(main_, WMX_BEFOREGLYPHCHANGE), 0u);

  // A blend has no slot of its own: nothing opens, nothing is written.
  set_->Apply();
  view_->context.master = -1;
  StartOnView();
  bool opened = false;
  SetWith(At(0, 0), At(100, 0), {[&] {
            opened = OpenDialog() != nullptr;
            Ok();
          }});
  EXPECT_FALSE(opened);
  EXPECT_EQ(set_->baseSet, 0);
  EXPECT_EQ(Outline(), before);
  EXPECT_TRUE(main_.Private().empty() || Count(main_, WMX_GLYPHCHANGED) == 0u);
}

// Without a base the Meter bar shows the cursor; with one the measurement
// from the base.
TEST_F(SetPointToolTest, TheMeterMeasuresFromTheBase) {
  Start(kSquare);
  const ui::Point cursor = view_->ClientToScreen(At(300, 400));
  ui::SetCursorPos(cursor.x, cursor.y);
  int32_t x = 0, y = 0;
  EXPECT_EQ(set_->ShowCoordinates(&x, &y, nullptr, nullptr), 3);
  ASSERT_EQ(frame_.meters.size(), 1u);
  EXPECT_EQ(frame_.meters[0].shown, 3);
  SetClick(At(0, 0));
  frame_.Clear();
  EXPECT_EQ(set_->ShowCoordinates(&x, &y, nullptr, nullptr), 3);
  EXPECT_EQ(x, 300);
  EXPECT_EQ(y, 400);
  ASSERT_EQ(frame_.meters.size(), 1u);
  const METERRECORD& m = frame_.meters[0];
  EXPECT_EQ(m.shown, 0xFF);
  EXPECT_EQ(m.dx, 300);
  EXPECT_EQ(m.dy, 400);
  EXPECT_DOUBLE_EQ(m.distance, 500);
}

// The dialog opens 8 pixels right of and below the cursor, and stays 8
// pixels inside the screen.
TEST_F(SetPointToolTest, TheDialogIsPlacedAtTheCursorWithinTheScreen) {
  ui::SetSystemMetric(ui::sm::kCxFullScreen, 1000);
  ui::SetSystemMetric(ui::sm::kCyFullScreen, 700);
  struct Case {
    ui::Point cursor;
    bool nearCorner;
  };
  for (const Case& c : {Case{{100, 120}, false}, Case{{990, 690}, true}}) {
    Start(kSquare);
    ui::SetCursorPos(c.cursor.x, c.cursor.y);
    ui::Rect box;
    SetWith(At(0, 0), At(100, 0), {[&] {
              if (CSetDlg* d = OpenDialog()) box = d->GetWindowRect();
              CancelDialog();
            }});
    ASSERT_GT(box.Width(), 0);
    if (!c.nearCorner) {
      EXPECT_EQ(box.left, 108);
      EXPECT_EQ(box.top, 128);
    } else {
      EXPECT_EQ(box.left, 1000 - box.Width() - 8);
      EXPECT_EQ(box.top, 700 - box.Height() - 8);
    }
  }
}

// With "PaintAutoView" on, nodes show while the tool lives and hide after,
// unless the user changed the display meanwhile.
TEST_F(SetPointToolTest, NodesShowWhileTheToolLives) {
  for (const bool userChanged : {false, true}) {
    SCOPED_TRACE(userChanged ? "the user changed the display" : "untouched");
    UseGlyph(kSquare);
    view_->context.flags &= ~SETTOOL::kNodeLayer;
    const int32_t before = view_->context.flags;
    StartOnView();
    EXPECT_EQ(view_->context.flags, before | SETTOOL::kNodeLayer);
    if (userChanged) view_->context.flags |= 0x4000;
    set_->OnCommand(40001, 0);
    EXPECT_EQ(view_->currentTool(), tool_);
    EXPECT_EQ(view_->context.flags, userChanged ? (before | SETTOOL::kNodeLayer | 0x4000) : before);
  }
  g_Options->PaintAutoView = 0;
  UseGlyph(kSquare);
  view_->context.flags &= ~SETTOOL::kNodeLayer;
  StartOnView();
  EXPECT_EQ(view_->context.flags & SETTOOL::kNodeLayer, 0);
}

using edittooltest::UndoingMainWindow;

// The panel, the cursor, the commands; Cancel after a change asks the main
// frame for the undo and is gone in it, without one it just closes.
TEST_F(SetPointToolTest, ThePanelAndCancel) {
  UseGlyph(kSquare);
  frame_.Clear();
  set_ = static_cast<SETTOOL*>(PushTool(view_, tool_class::kSet));
  ASSERT_NE(set_, nullptr);
  EXPECT_EQ(set_->toolKind, 22);
  EXPECT_EQ(set_->cursor, ui::LoadCursor(219));
  EXPECT_EQ(set_->busy, 1);
  const auto shown = frame_.Of(WMX_SHOWTOOLPANEL);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].wParam, ui::WPARAM(203));
  EXPECT_STREQ(res::LoadText(145), "Set");
  EXPECT_NE(ui::FindDialogTemplate(203, res::kProgramModule), nullptr);
  int enable = 0, check = 1;
  set_->OnUpdateToolCommand(33048, &enable, &check);
  EXPECT_EQ(enable, 1);
  EXPECT_EQ(check, 0);
  set_->Apply();

  UndoingMainWindow undoing;
  ASSERT_TRUE(undoing.Create("SxAppTestWindow", "Undo", ui::ws::kPopup, 0, ui::Rect{0, 0, 10, 10}, nullptr, 0));
  undoing.view = view_;
  ui::SetMainWindow(&undoing);
  for (const bool change : {true, false}) {
    SCOPED_TRACE(change ? "after a change" : "without a change");
    Start(kSquare);
    undoing.undos = 0;
    if (change) SetWith(At(0, 0), At(100, 0), {[] { Ok(); }});
    frame_.Clear();
    set_->OnCommand(40002, 0);
    EXPECT_EQ(undoing.undos, change ? 1 : 0);
    EXPECT_EQ(view_->currentTool(), tool_);
    EXPECT_GE(Count(frame_, WMX_HIDETOOLPANEL), 1u);
  }
  ui::SetMainWindow(&main_);
  undoing.Destroy();
}

// The Set Node template: its size, its fields and their ids.
TEST_F(SetPointToolTest, TheSetNodeTemplate) {
  RegisterSetDialog();
  const ui::DialogTemplate* t = ui::FindDialogTemplate(560, res::kProgramModule);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->caption, "Set Node");
  EXPECT_EQ(t->units.cx, 110);
  EXPECT_EQ(t->units.cy, 100);
  EXPECT_EQ(ui::MapDialogUnits(t->units, ui::Size{6, 13}).Width(), 165);
  EXPECT_EQ(ui::MapDialogUnits(t->units, ui::Size{6, 13}).Height(), 163);
  std::vector<int> ids;
  for (const ui::DialogItemTemplate& item : t->items) ids.push_back(item.id);
  for (const int id : {1944, 1945, 1533, 1534, 1535, 1536, 1537, 1538, 1540, 1541, 1542, 1543,
                       1544, 1545, 1, 2, 220, 221, 222, 223, 236, 238})
    EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
  for (const int icon : {220, 221, 222, 223, 236, 238}) {
    res::PICTURE picture;
    EXPECT_TRUE(res::LoadIconPicture(icon, res::IconSize::kSmall, &picture)) << icon;
  }
}

}  // namespace set_point_tool_test
