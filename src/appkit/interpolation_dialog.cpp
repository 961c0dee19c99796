/*
 * Edits one curve per design axis on a shared graph window, with a combo box choosing which axis
 * is shown. OnInitDialog copies the curves out of the space, and LoadAxis and StoreAxis then carry
 * points between that copy and the graph. Edits to the shown axis live only in the graph until
 * StoreAxis runs, so it has to run before another axis is loaded and before OK writes the copy
 * back. Without a graph window the dialog still opens, and both transfers do nothing.
 */
#include "appkit/interpolation_dialog.h"

#include <utility>

#include "framework/kiv_button.h"
#include "model/mmspace.h"
#include "platform/controls_basic.h"

namespace {

namespace dlgitem = ui::dlgitem;
namespace ws = ui::ws;

constexpr int kInterpAxisList = 1277;
constexpr int kInterpGraphArea = 1865;
constexpr int kInterpResetButton = 1979;
// The graph window's child id.
constexpr int kInterpGraphId = 111;

// The curve: thousandths of the normalised range on both axes, every limit
// held, the end points moving along y only (an input end stays an end).
constexpr uint16_t kInterpCurveFlags = 0x200F;
constexpr int32_t kInterpRange = 1000;
// Grid, axes with ticks, tick labels and point markers; labels in tenths of
// the range, grid lines every tenth.
constexpr uint16_t kInterpDisplay = 15;
constexpr uint16_t kInterpLabelDivisor = 100;
constexpr int32_t kInterpGridBase = 100;

ui::DialogTemplate InterpolationTemplate() {
  ui::DialogTemplate t;
  t.caption = "X/Y Axis Interpolation";
  t.style = ws::kPopup | ws::kCaption | ws::kSysMenu | ui::ds::kModalFrame | ui::ds::kSetFont;
  t.units = {0, 0, 212, 204};
  t.items = {
      dlgitem::Label("Select the axis:", -1, {7, 9, 68, 8}),
      dlgitem::ComboBox(kInterpAxisList, {78, 7, 100, 80}, ui::cbs::kDropDownList | ws::kVScroll),
      dlgitem::PushButton("", kInterpResetButton, {185, 5, 20, 16}),
      // The graph's place: an empty white field until the graph covers it.
      dlgitem::Control(ui::control_class::kStatic, "", kInterpGraphArea, {7, 26, 198, 152},
                       ws::kVisible | ws::kBorder | ui::ss::kWhiteRect),
      dlgitem::DefPushButton("OK", ui::dlgid::kOk, {101, 183, 50, 14}),
      dlgitem::PushButton("Cancel", ui::dlgid::kCancel, {155, 183, 50, 14}),
  };
  return t;
}

// Registration receives the template's address, so the template is a static that outlives every
// dialog. The second static's initialiser runs once, which makes later calls harmless.
void RegisterInterpolationDialog() {
  static const ui::DialogTemplate interpolationTemplate = InterpolationTemplate();
  static const bool done = [] {
    ui::RegisterDialogTemplate(res::kProgramModule, app_dialog::kInterpolation,
                               &interpolationTemplate);
    return true;
  }();
  (void)done;
}

}  // namespace

// The base constructor receives only the template's id; the template itself is registered in the
// body, before the dialog can be run.
CMMInterpolationDlg::CMMInterpolationDlg(ui::Window* parent, MMSPACE* space)
    : ui::Dialog(app_dialog::kInterpolation, parent),
      space_(space),
      reset_(std::make_unique<CKIVButton>()) {
  RegisterInterpolationDialog();
  BindControl(kInterpResetButton, reset_.get());
}

CMMInterpolationDlg::~CMMInterpolationDlg() {
  // The controls go with the window while the objects behind them live.
  if (created()) Destroy();
}

// An index out of range gives a shared empty list instead of failing. For the axis shown, the
// result lacks graph edits not yet stored.
const std::vector<IPOINT>& CMMInterpolationDlg::AxisPoints(int axis) const {
  static const std::vector<IPOINT> none;
  return axis >= 0 && size_t(axis) < copy_.size() ? copy_[size_t(axis)] : none;
}

bool CMMInterpolationDlg::OnInitDialog() {
  ui::Dialog::OnInitDialog();

  // The dialog works on a copy of every axis' curve: the caller's axes
  // change only when OK writes the copy back.
  copy_.clear();
  if (space_) {
    for (int i = 0; i < space_->axis_count && i < MMSPACE::kMaxAxes; ++i) {
      const MMAXIS* axis = space_->axes[i];
      copy_.emplace_back();
      // A null axis still takes an empty slot, so an index into the copy is also the index into
      // the space's axes.
      if (axis) copy_.back().assign(axis->graph.begin(), axis->graph.end());
    }
  }

  reset_->m_nBorderStyle = CKIVButton::kBorder3D;
  reset_->SetImage(kResetBitmap);
  reset_->SetTooltip("Reset the line");

  graph_ = MakeGraphWindow();
  if (graph_) {
    graph_->SetWorld(0, kInterpRange, 0, kInterpRange);
    graph_->SetDisplay(kInterpDisplay, kInterpLabelDivisor, kInterpLabelDivisor, kInterpGridBase,
                       kInterpGridBase);
    const ui::Window* area = GetDlgItem(kInterpGraphArea);
    const ui::Rect rect = area ? area->GetRectInParent() : ui::Rect{};
    if (graph_->Create(this, rect, kInterpGraphId) && graph_->Window()) {
      // Over the placeholder, which stays as its frame.
      graph_->Window()->SetWindowPos(ui::kInsertTop, 0, 0, 0, 0,
                                     ui::swp::kNoMove | ui::swp::kNoSize | ui::swp::kNoActivate);
    } else {
      // A null graph is the sign that there is nothing to draw on; LoadAxis and StoreAxis test for
      // it, and OK then writes back the copy as it stands.
      graph_.reset();
    }
  }

  axes_ = dynamic_cast<ui::ComboBox*>(GetDlgItem(kInterpAxisList));
  if (axes_) {
    axes_->ResetContent();
    for (size_t i = 0; i < copy_.size(); ++i) {
      const MMAXIS* axis = space_->axes[i];
      axes_->AddString(axis ? std::string(axis->name) : std::string());
    }
  }
  current = 0;
  // With no axes nothing is selected, while current stays 0; the range check in LoadAxis turns
  // that into no action.
  if (axes_) axes_->SetCurSel(copy_.empty() ? -1 : 0);
  LoadAxis(current);
  return true;
}

// Rebuilds the graph from the copy, replacing whatever curve it held. Points edited there and not
// stored are lost.
void CMMInterpolationDlg::LoadAxis(int axis) {
  if (!graph_ || axis < 0 || size_t(axis) >= copy_.size()) return;
  graph_->ClearSelection(true);
  graph_->RemoveAllCurves();
  auto curve = std::make_unique<GRAPH_CURVE>(kInterpCurveFlags, 0, 0, kInterpRange, kInterpRange);
  const std::vector<IPOINT>& points = copy_[size_t(axis)];
  curve->points.Append(points.data(), int32_t(points.size()));
  graph_->AddCurve(std::move(curve));
}

// Takes the graph's first curve, the one LoadAxis added. When there is no graph or curve, the copy
// keeps its earlier points.
void CMMInterpolationDlg::StoreAxis(int axis) {
  if (!graph_ || axis < 0 || size_t(axis) >= copy_.size()) return;
  const GRAPH_CURVE* curve = graph_->FirstCurve();
  if (!curve) return;
  copy_[size_t(axis)].assign(curve->points.begin(), curve->points.end());
}

void CMMInterpolationDlg::ResetAxis() {
  if (current < 0 || size_t(current) >= copy_.size()) return;
  // The two end points give a straight line on which output equals input, for example 250 stays
  // 250. Only the copy changes, so Cancel still undoes a reset.
  copy_[size_t(current)] = {IPOINT{0, 0}, IPOINT{kInterpRange, kInterpRange}};
  LoadAxis(current);
}

bool CMMInterpolationDlg::OnCommand(int commandId, int code, ui::Window*) {
  if (commandId == kInterpAxisList) {
    if (code != ui::cbn::kSelChange) return false;
    const int chosen = axes_ ? axes_->GetCurSel() : -1;
    // No selection, or the axis already shown, needs no exchange of curves.
    if (chosen < 0 || chosen == current) return true;
    // The order matters: going from axis 0 to 1, the graph's points go to slot 0, then current
    // becomes 1 and slot 1 is drawn. Changing current first would store axis 0's points under axis
    // 1.
    StoreAxis(current);
    current = chosen;
    LoadAxis(current);
    return true;
  }
  if (commandId == kInterpResetButton) {
    if (code != ui::bn::kClicked && code != ui::bn::kDoubleClicked) return false;
    ResetAxis();
    return true;
  }
  return false;
}

void CMMInterpolationDlg::OnOK() {
  // Brings the shown axis's latest edits into the copy before the loop below reads it.
  StoreAxis(current);
  if (space_) {
    for (size_t i = 0; i < copy_.size() && i < size_t(MMSPACE::kMaxAxes); ++i) {
      MMAXIS* axis = space_->axes[i];
      if (!axis) continue;
      const std::vector<IPOINT>& points = copy_[i];
      // Emptied first because Append adds to the existing points.
      axis->graph.RemoveAll();
      axis->graph.Append(points.data(), int32_t(points.size()));
    }
  }
  EndDialog(ui::dlgid::kOk);
}
