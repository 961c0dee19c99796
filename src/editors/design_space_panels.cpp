// The "Axis" and "Masters" panels of a Multiple Master font.
#include "editors/design_space_panels.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "appkit/edit_ex.h"
#include "appkit/interpolation_dialog.h"
#include "appkit/wmx_messages.h"
#include "framework/kiv_button.h"
#include "model/font.h"
#include "model/mmspace.h"
#include "model/program_options.h"
#include "model/weightvector.h"
#include "platform/controls.h"
#include "platform/controls_basic.h"
#include "resources/resources.h"

// ---------------------------------------------------------------------------
// Window-free logic.

AXIS_SLIDER AxisSliderOf(const MMSPACE& space, int axis) {
  AXIS_SLIDER s;
  // A bad axis index, or an axis with no design points, gives the default slider instead of an
  // error, so callers need no check of their own.
  if (axis < 0 || axis >= space.axis_count || axis >= MMSPACE::kMaxAxes) return s;
  // The count is held to the array's size because the last point is read at index points - 1
  // below.
  const int points = std::clamp(space.design_map_count[axis], 0, MMSPACE::kMaxDesignPoints);
  if (points == 0) return s;
  // Truncated as the integer boxes show them; a design value far beyond the
  // 32-bit range is held at its edge rather than overflowing.
  auto whole = [](double v) {
    // Only NaN differs from itself; it becomes 0 because converting it to an integer is undefined.
    if (!(v == v)) return int32_t(0);
    return int32_t(std::clamp(std::trunc(v), -1.0e9, 1.0e9));
  };
  s.axisMin = whole(space.design_map[axis][0].design);
  s.axisMax = whole(space.design_map[axis][points - 1].design);
  // The slider travels half the axis length past either end. An axis from 200 to 900 gives half =
  // 350, so lo = -150 and hi = 1250. With the ends held to a thousand million either way, the
  // difference and both sums stay within 32 bits.
  const int32_t half = (s.axisMax - s.axisMin) / 2;
  s.lo = s.axisMin - half;
  s.hi = s.axisMax + half;
  return s;
}

// Both ends count as inside. On an axis from 200 to 900 the slider can reach 950, which is outside
// and is shown in yellow by Recolour.
bool AxisValueOutside(const AXIS_SLIDER& slider, int32_t value) {
  return value < slider.axisMin || value > slider.axisMax;
}

// Lines move by 1 and pages by 5, stopping at the ends: with hi = 1250, a page down from 1248
// gives 1250. A code not listed returns p, which OnSliderScroll takes as no movement.
int32_t AxisSliderScroll(uint16_t code, int32_t p, int32_t lo, int32_t hi, int32_t thumb) {
  switch (code) {
    case ui::sb::kLineUp:
      return p > lo ? p - 1 : p;
    case ui::sb::kLineDown:
      return p < hi ? p + 1 : p;
    case ui::sb::kPageUp:
      return std::max(p - 5, lo);
    case ui::sb::kPageDown:
      return std::min(p + 5, hi);
    case ui::sb::kThumbPosition:
    case ui::sb::kThumbTrack:
      return thumb;
    case ui::sb::kTop:
      return lo;
    case ui::sb::kBottom:
      return hi;
    default:
      return p;
  }
}

// A scroll message carries only the low 16 bits of the thumb, so they are read as an unsigned
// distance from lo, modulo 65536. With lo = -150 and a thumb at -100, the word is 65436, the low
// word of lo is 65386, and their difference of 50 gives -100 again. This holds while the range
// spans fewer than 65536 positions.
int32_t ThumbFromWord(uint16_t word, int32_t lo) {
  return int32_t(int64_t(lo) + uint16_t(word - uint16_t(lo)));
}

// Pages move by four rows, and the final clamp catches the overshoot, so a page up from row 2 goes
// through -2 to 0. The thumb is clamped here too.
int32_t MasterRowsScroll(uint16_t code, int32_t p, int32_t lo, int32_t hi, int32_t thumb) {
  int32_t n = p;
  switch (code) {
    case ui::sb::kLineUp:
      if (p > lo) n = p - 1;
      break;
    case ui::sb::kLineDown:
      n = p < hi ? p + 1 : hi;
      break;
    case ui::sb::kPageUp:
      if (p > lo) n = p - 4;
      break;
    case ui::sb::kPageDown:
      n = p < hi ? p + 4 : hi;
      break;
    case ui::sb::kThumbPosition:
    case ui::sb::kThumbTrack:
      n = thumb;
      break;
    case ui::sb::kTop:
      n = lo;
      break;
    case ui::sb::kBottom:
      n = hi;
      break;
    default:
      break;
  }
  // An inverted range is answered first, since std::clamp is undefined when its upper bound is
  // below its lower one.
  return hi < lo ? lo : std::clamp(n, lo, hi);
}

// The limit of 16 matches the bits of the visibility mask. The scroll returns to the top, but the
// current master, the mask and radioRow are left alone, so the caller has to work out radioRow
// afterwards.
void MASTER_ROWS::Attach(int masters) {
  masterCount = std::clamp(masters, 0, 16);
  firstRow = 0;
}

int MASTER_ROWS::ShownRows() const {
  return std::clamp(masterCount, 0, kRows);
}

// The bit tested is the master's and not the row's, so a check mark follows its master when the
// list scrolls. The bounds come before the shift because a negative or too large shift count is
// undefined.
bool MASTER_ROWS::RowChecked(int row) const {
  const int m = RowMaster(row);
  return row >= 0 && row < ShownRows() && m >= 0 && m < 16 && (visibleMask >> m) & 1;
}

// The row can fall outside the rows on view: master 10 is row 6 when the first row is 4, but row
// 10 when it is 0.
void MASTER_ROWS::SetCurrent(int master) {
  currentMaster = master;
  radioRow = master - firstRow;
}

// The reverse of SetCurrent: here the row is known and the master follows from the scroll
// position.
void MASTER_ROWS::ChooseRow(int row) {
  radioRow = row;
  currentMaster = row + firstRow;
}

// Scrolling keeps the current master and moves its radio row: with master 5 current, going from
// first row 0 to 3 changes radioRow from 5 to 2. The result is false when the clamped position is
// the one already in effect.
bool MASTER_ROWS::ScrollTo(int first) {
  first = std::clamp(first, 0, ScrollMax());
  if (first == firstRow) return false;
  firstRow = first;
  radioRow = currentMaster - first;
  return true;
}

// Only the bit of this row's master changes, so masters scrolled out of view keep their
// visibility.
void MASTER_ROWS::SetRowCheck(int row, bool checked) {
  if (row < 0 || row >= ShownRows()) return;
  const int m = RowMaster(row);
  if (m < 0 || m >= 16) return;
  const uint16_t bit = uint16_t(1u << m);
  visibleMask = checked ? uint16_t(visibleMask | bit) : uint16_t(visibleMask & ~bit);
}

// ---------------------------------------------------------------------------
// Templates.

namespace design_panels_detail {

namespace dlgitem = ui::dlgitem;
namespace ws = ui::ws;

// The visible style is left out, so each panel is made hidden and its Create shows it.
constexpr uint32_t kPanelStyle = ws::kChild | ui::ds::kControl | ui::ds::kSetFont;
constexpr int kMarginUnits = 6;

// Rows of four axes under the align controls; each row a label, then the
// slider with its number box beside it. Rows and align controls start hidden.
ui::DialogTemplate AxisTemplate() {
  ui::DialogTemplate t;
  t.style = kPanelStyle;
  t.units = {0, 0, 124, 150};
  t.items = {
      dlgitem::PushButton("Align", CDesignVector::kAlignButton, {kMarginUnits, 4, 34, 13},
                          ws::kTabStop),
      dlgitem::CheckBox("Auto Align", CDesignVector::kAutoAlignCheck, {44, 6, 52, 10},
                        ws::kTabStop),
      dlgitem::PushButton("", CDesignVector::kInterpolationButton, {100, 4, 18, 13}, ws::kTabStop),
      dlgitem::Control(ui::control_class::kStatic, "", CDesignVector::kSeparator,
                       {kMarginUnits, 21, 112, 2}, ui::ss::kEtchedHorz),
  };
  // The interpolation button is the one control left visible: SetDesignSpace does not switch it
  // with the others, so it stays even when there are no axes.
  for (auto& item : t.items)
    if (item.id != CDesignVector::kInterpolationButton) item.style &= ~ws::kVisible;
  for (int i = 0; i < CDesignVector::kMaxAxes; ++i) {
    // Rows are 30 units apart, starting at 26, 56, 86 and 116. The last number box ends at 116 +
    // 10 + 12 = 138, within the template's 150.
    const int y = 26 + 30 * i;
    // The text is a placeholder that SetDesignSpace replaces with the axis name.
    auto label = dlgitem::Label("Weight", CDesignVector::kLabelIds[i], {kMarginUnits, y, 78, 8});
    auto slider = dlgitem::Control(ui::control_class::kScrollBar, "", CDesignVector::kSliderIds[i],
                                   {kMarginUnits, y + 11, 78, 10}, ui::sbs::kHorz | ws::kTabStop);
    auto box = dlgitem::EditBox(CDesignVector::kValueIds[i], {88, y + 10, 30, 12},
                                ui::es::kAutoHScroll | ws::kTabStop);
    for (auto* item : {&label, &slider, &box}) {
      item->style &= ~ws::kVisible;
      t.items.push_back(*item);
    }
  }
  return t;
}

// "Hide All" and "Show All" above eight rows of a check box and a radio
// button, the scroll bar at their right.
ui::DialogTemplate MastersTemplate() {
  ui::DialogTemplate t;
  t.style = kPanelStyle;
  t.units = {0, 0, 124, 130};
  t.items = {
      dlgitem::PushButton("Hide All", CLayersList::kHideAllButton, {kMarginUnits, 4, 50, 13},
                          ws::kTabStop),
      dlgitem::PushButton("Show All", CLayersList::kShowAllButton, {60, 4, 50, 13}, ws::kTabStop),
      dlgitem::Control(ui::control_class::kStatic, "", CLayersList::kSeparator,
                       {kMarginUnits, 21, 112, 2}, ui::ss::kEtchedHorz),
      dlgitem::Control(ui::control_class::kScrollBar, "", CLayersList::kScrollBar, {110, 26, 9, 96},
                       ui::sbs::kVert),
  };
  // Everything starts hidden, and SetDesignSpace shows what a font with masters needs.
  for (auto& item : t.items)
    item.style &= ~ws::kVisible;
  for (int i = 0; i < CLayersList::kRows; ++i) {
    const int y = 26 + 12 * i;
    auto check =
        dlgitem::CheckBox("", CLayersList::kCheckIds[i], {kMarginUnits, y, 10, 10}, ws::kTabStop);
    // The first radio button opens the group and has the tab stop; those of the later rows carry
    // neither style.
    auto radio = dlgitem::RadioButton("", CLayersList::kRadioIds[i], {18, y, 90, 10},
                                      i == 0 ? ws::kGroup | ws::kTabStop : 0);
    check.style &= ~ws::kVisible;
    radio.style &= ~ws::kVisible;
    t.items.push_back(check);
    t.items.push_back(radio);
  }
  return t;
}

// Both panels' constructors call this, and the static initializer makes the registration happen
// once. The templates are static too, so the addresses handed over stay valid after the call.
void RegisterTemplates() {
  static const bool done = [] {
    static const ui::DialogTemplate axis = AxisTemplate();
    static const ui::DialogTemplate masters = MastersTemplate();
    ui::RegisterDialogTemplate(res::kProgramModule, CDesignVector::kTemplateId, &axis);
    ui::RegisterDialogTemplate(res::kProgramModule, CLayersList::kTemplateId, &masters);
    return true;
  }();
  (void)done;
}

// A control that does not exist is passed over, so callers need not test for it.
void ShowItem(ui::Dialog& dialog, int id, bool show) {
  if (ui::Window* w = dialog.GetDlgItem(id)) w->Show(show ? ui::sw::kShow : ui::sw::kHide);
}

void EnableItem(ui::Dialog& dialog, int id, bool enable) {
  if (ui::Window* w = dialog.GetDlgItem(id)) w->Enable(enable);
}

bool ItemShown(const ui::Dialog& dialog, int id) {
  const ui::Window* w = dialog.GetDlgItem(id);
  return w && (w->style() & ui::ws::kVisible) != 0;
}

// The bottom of a control in the panel's client coordinates.
int32_t ItemBottom(const ui::Dialog& dialog, int id) {
  const ui::Window* w = dialog.GetDlgItem(id);
  return w ? dialog.ScreenToClient(w->GetWindowRect()).bottom : 0;
}

int32_t ItemLeft(const ui::Dialog& dialog, int id) {
  const ui::Window* w = dialog.GetDlgItem(id);
  return w ? dialog.ScreenToClient(w->GetWindowRect()).left : 0;
}

// The panel keeps its width and takes the height; the frame around it
// follows.
void FitPanelHeight(ui::Dialog& dialog, CDesignPanelFrame& frame, int32_t height) {
  const ui::Rect client = dialog.GetClientRect();
  // The panel is resized before the frame, and both get the same client size, so the frame closes
  // exactly around it. A frame that has no window yet is skipped.
  dialog.SetWindowPos(nullptr, 0, 0, client.Width(), height,
                      ui::swp::kNoMove | ui::swp::kNoZOrder | ui::swp::kNoActivate);
  if (ui::IsWindow(&frame)) frame.FitClient({client.Width(), height});
}

}  // namespace design_panels_detail

namespace dpd = design_panels_detail;

// ---------------------------------------------------------------------------
// The frame.

CDesignPanelFrame::CDesignPanelFrame() = default;

CDesignPanelFrame::~CDesignPanelFrame() {
  // The window is destroyed while this object is still whole; in the base destructor its messages
  // would no longer reach this class's WindowProc.
  if (created()) Destroy();
}

bool CDesignPanelFrame::CreateFrame(const std::string& title, ui::Window* owner, int x, int y,
                                    int closeCode) {
  // The size of 100 by 60 is provisional: FitClient gives the real one once the panel inside has
  // been measured.
  closeCode_ = closeCode;
  return CreateMiniFrame(title, ui::ws::kPopupWindow | ui::ws::kDlgFrame | ui::mfs::kSyncActive,
                         ui::Rect{x, y, x + 100, y + 60}, owner);
}

void CDesignPanelFrame::FitClient(ui::Size inner) {
  constexpr uint32_t kFlags = ui::swp::kNoMove | ui::swp::kNoZOrder | ui::swp::kNoActivate;
  const ui::Rect window = GetWindowRect();
  const ui::Rect client = GetClientRect();
  // The difference between window and client size is the border and caption, which is added to the
  // wanted inner size. A 110 by 90 window with a 100 by 60 client gets 10 more across and 30 more
  // down.
  SetWindowPos(nullptr, 0, 0, inner.cx + window.Width() - client.Width(),
               inner.cy + window.Height() - client.Height(), kFlags);
}

ui::LRESULT CDesignPanelFrame::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  // Closing only hides the frame, so the panel and its values survive for the next showing. The
  // main window learns of it through the panel's close code, and the base class is not called.
  if (message == ui::msg::kClose) {
    Show(ui::sw::kHide);
    ui::SendToMainWindow(WMX_UICOMMAND, ui::WPARAM(closeCode_), 0);
    return 0;
  }
  return MiniFrameWindow::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// "Axis".

CDesignVector::CDesignVector() : ui::Dialog(kTemplateId) {
  // The template has to be registered before Create can make a dialog from its id; the number
  // boxes and the image button are likewise bound to their ids ahead of that.
  dpd::RegisterTemplates();
  for (int i = 0; i < kMaxAxes; ++i) {
    boxes_[i] = std::make_unique<CEditEx>();
    BindControl(kValueIds[i], boxes_[i].get());
  }
  interpolation_ = std::make_unique<CKIVButton>();
  BindControl(kInterpolationButton, interpolation_.get());
}

CDesignVector::~CDesignVector() {
  // The panel is a child of the frame, so it goes first, while its parent still exists.
  if (created()) Destroy();
  if (frame_.created()) frame_.Destroy();
}

bool CDesignVector::Create(ui::Window* mainFrame, int x, int y) {
  // The frame is made before the panel, which needs it as parent. The panel is then moved to the
  // frame's client origin and shown.
  mainFrame_ = mainFrame;
  if (!frame_.CreateFrame(res::LoadTextOr(kCaptionText, "Axis"), mainFrame, x, y, kPanelCode))
    return false;
  if (!ui::Dialog::Create(&frame_)) return false;
  SetWindowPos(nullptr, 0, 0, 0, 0, ui::swp::kNoSize | ui::swp::kNoZOrder | ui::swp::kNoActivate);
  Show(ui::sw::kShow);
  // Attached to nothing at once: the rows are counted from here, so that
  // the first font's axes show their rows.
  SetDesignSpace(nullptr);
  FitPanel();
  return true;
}

bool CDesignVector::OnInitDialog() {
  // Without program options the setting counts as off; any nonzero option becomes 1.
  autoAlign_ = g_Options && g_Options->AutoAlignVector != 0 ? 1 : 0;
  CheckDlgButton(kAutoAlignCheck, autoAlign_);
  interpolation_->SetImage(kInterpolationBitmap);
  interpolation_->SetTooltip("X/Y");
  ui::Dialog::OnInitDialog();
  // The panel is made hidden: the focus stays where it is.
  return false;
}

int CDesignVector::margin() const {
  // The left edge of a control placed at the template's margin gives that margin in pixels,
  // whatever the dialog units come to. FitPanel reuses it as the space at the bottom.
  return dpd::ItemLeft(*this, kSliderIds[0]);
}

// Callers pass addresses of weight vectors on their own stack, so the message must be handled
// before this returns; posting it would leave a dangling pointer. The answer is 0 when there is no
// main window.
intptr_t CDesignVector::ToMain(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (!mainFrame_ || !ui::IsWindow(mainFrame_)) return 0;
  return mainFrame_->Send(message, ui::WPARAM(wParam), ui::LPARAM(lParam));
}

// A hidden row is disabled as well, so it can take no input.
void CDesignVector::ShowRow(int axis, bool show) {
  for (int id : {kValueIds[axis], kLabelIds[axis], kSliderIds[axis]}) {
    dpd::ShowItem(*this, id, show);
    dpd::EnableItem(*this, id, show);
  }
}

void CDesignVector::FitPanel() {
  if (!created()) return;
  const int m = margin();
  // The number box reaches lower than the slider beside it, so the last row's box sets the height.
  // With no axes, two margins are left.
  const int32_t height =
      axisCount_ > 0 ? dpd::ItemBottom(*this, kValueIds[axisCount_ - 1]) + m : 2 * m;
  dpd::FitPanelHeight(*this, frame_, height);
}

void CDesignVector::SetDesignSpace(const MMSPACE* space) {
  // No design space is treated as zero axes, so the hiding of rows below serves both cases.
  const int a = space ? std::clamp(space->axis_count, 0, kMaxAxes) : 0;
  if (a != axisCount_) {
    // A negative count means nothing has been attached yet: the count is recorded and no row is
    // touched. Otherwise at most one loop does work: going from 2 axes to 4 shows rows 2 and 3,
    // going from 4 to 1 hides rows 1 to 3.
    if (axisCount_ >= 0) {
      for (int i = axisCount_; i < a; ++i)
        ShowRow(i, true);
      for (int i = a; i < axisCount_; ++i)
        ShowRow(i, false);
    }
    axisCount_ = a;
    if (created()) FitPanel();
  }
  for (int id : {kAlignButton, kAutoAlignCheck, kSeparator})
    dpd::ShowItem(*this, id, a > 0);
  if (!space) {
    designSpace_.reset();
    return;
  }
  // The panel works on its own MMSPACE, so edits made through it reach the font only when
  // OnInterpolation copies them back.
  if (!designSpace_) designSpace_ = std::make_unique<MMSPACE>();
  designSpace_->CopyFrom(*space);
  for (int i = 0; i < a; ++i) {
    SetDlgItemText(kLabelIds[i], designSpace_->axes[i] ? designSpace_->axes[i]->name : "");
    sliders_[i] = AxisSliderOf(*designSpace_, i);
    // The cast through intptr_t keeps the sign of a low end below zero.
    SendDlgItemMessage(kSliderIds[i], ui::sbm::kSetRangeRedraw,
                       ui::WPARAM(intptr_t(sliders_[i].lo)), ui::LPARAM(sliders_[i].hi));
    // The values start at the slider's low end and not at the axis minimum, -150 for an axis from
    // 200 to 900, until SetPosition or the user changes them.
    axisValue_[i] = sliderPos_[i] = sliders_[i].lo;
  }
  ShowValues();
}

void CDesignVector::ShowValues() {
  if (!created()) return;
  // The boxes' change notices of our own writing are not the user's typing.
  showing_ = true;
  for (int i = 0; i < std::max(axisCount_, 0); ++i) {
    SendDlgItemMessage(kSliderIds[i], ui::sbm::kSetPos, ui::WPARAM(intptr_t(sliderPos_[i])), 1);
    // A box that already reads as its number is not rewritten, which leaves the caret alone while
    // the user types. Text such as "+5" differs from "5" and is replaced.
    if (GetDlgItemText(kValueIds[i]) != std::to_string(axisValue_[i]))
      SetDlgItemInt(kValueIds[i], axisValue_[i]);
  }
  CheckDlgButton(kAutoAlignCheck, autoAlign_);
  showing_ = false;
}

void CDesignVector::Recolour() {
  const gfx::Color inside = ui::GetSysColor(ui::color::kWindow);
  for (int i = 0; i < std::max(axisCount_, 0); ++i)
    if (boxes_[i]->created())
      boxes_[i]->SetBkColor(AxisValueOutside(sliders_[i], axisValue_[i]) ? gfx::Rgb(255, 255, 0)
                                                                         : inside);
}

// Axes beyond the font's are filled with 0, so all four entries are set. The boxes are recoloured
// as a side effect.
void CDesignVector::GetPosition(double position[4]) {
  for (int i = 0; i < kMaxAxes; ++i)
    position[i] = i < axisCount_ ? double(axisValue_[i]) : 0.0;
  Recolour();
}

void CDesignVector::SetPosition(const double position[4]) {
  for (int i = 0; i < std::max(axisCount_, 0); ++i) {
    const double v = position[i];
    // Fractions are dropped toward zero, 412.7 becoming 412, and NaN gives 0. The value is not
    // held to the slider's range, and no blend is sent from here.
    const int32_t whole = v == v ? int32_t(std::clamp(std::trunc(v), -1.0e9, 1.0e9)) : 0;
    axisValue_[i] = sliderPos_[i] = whole;
  }
  Recolour();
  ShowValues();
}

// The weights are computed from sliderPos_ and not from axisValue_, so callers must update
// sliderPos_ first.
void CDesignVector::SendBlend() {
  if (!designSpace_) return;
  double position[4] = {};
  for (int i = 0; i < std::max(axisCount_, 0); ++i)
    position[i] = sliderPos_[i];
  WEIGHTVECTOR weights;
  designSpace_->GetWeightVector(position, weights);
  ToMain(WMX_BLENDCHANGED, 0, intptr_t(&weights));
}

// The reverse of SendBlend: weights become a design position and then the numbers shown. It sends
// nothing to the main window, so a caller that wants the blend changed must do so itself.
void CDesignVector::SetFromWeights(const WEIGHTVECTOR* weights) {
  if (!weights || !designSpace_) return;
  double position[4] = {};
  designSpace_->GetDesignPosition(*weights, position);
  SetPosition(position);
}

void CDesignVector::OnValueTyped(int axis) {
  if (axis < 0 || axis >= std::max(axisCount_, 0)) return;
  std::string text = GetDlgItemText(kValueIds[axis]);
  if (text.size() > kMaxValueChars) text.resize(kMaxValueChars);
  // One integer after leading blanks; anything else keeps the value in
  // effect.
  const char* start = text.c_str();
  char* end = nullptr;
  errno = 0;
  const long parsed = std::strtol(start, &end, 10);
  // An empty box or a lone "-" parses to nothing and changes no value, so half-typed numbers do no
  // harm. Trailing text is ignored: "12x" gives 12. The limits keep the conversion to 32 bits
  // exact.
  if (end == start || errno == ERANGE || parsed < -1000000000L || parsed > 1000000000L) return;
  axisValue_[axis] = int32_t(parsed);
  Recolour();
  // Typing that leads to the number already in effect, such as a leading zero, sends no blend.
  if (axisValue_[axis] == sliderPos_[axis]) return;
  sliderPos_[axis] = axisValue_[axis];
  SendBlend();
  // Only the slider is moved; the box keeps the text as typed.
  SendDlgItemMessage(kSliderIds[axis], ui::sbm::kSetPos, ui::WPARAM(intptr_t(sliderPos_[axis])), 1);
}

void CDesignVector::OnSliderScroll(int axis, uint16_t code, int32_t thumb) {
  if (axis < 0 || axis >= std::max(axisCount_, 0)) return;
  // The step starts from the scroll bar's own position. When it leads nowhere, as at an end of the
  // range, no blend is sent.
  const int32_t p = int32_t(SendDlgItemMessage(kSliderIds[axis], ui::sbm::kGetPos));
  const int32_t n = AxisSliderScroll(code, p, sliders_[axis].lo, sliders_[axis].hi, thumb);
  if (n == p) return;
  axisValue_[axis] = sliderPos_[axis] = n;
  SendBlend();
  Recolour();
  ShowValues();
}

void CDesignVector::OnAlign() {
  const intptr_t master = ToMain(WMX_QUERY, 5, 0);
  // A negative answer means there is no master to align to; 0 is a valid index.
  if (master < 0 || !designSpace_) return;
  WEIGHTVECTOR weights(designSpace_->master_count);
  weights.SetMaster(int32_t(master));
  SetFromWeights(&weights);
  // The master's own weights are sent, not ones recomputed by SendBlend, because the panel has cut
  // the design position to whole numbers and those could give slightly different weights.
  ToMain(WMX_BLENDCHANGED, 0, intptr_t(&weights));
}

void CDesignVector::OnAutoAlign() {
  autoAlign_ = IsDlgButtonChecked(kAutoAlignCheck) != 0 ? 1 : 0;
  if (g_Options) g_Options->AutoAlignVector = autoAlign_;
}

void CDesignVector::OnInterpolation() {
  if (!designSpace_) return;
  CMMInterpolationDlg dialog(this, designSpace_.get());
  // The dialog is given the panel's copy of the design space, and the font is fetched and updated
  // only after OK. A current font without a design space is left untouched.
  if (dialog.DoModal() != ui::dlgid::kOk) return;
  auto* font = reinterpret_cast<FONT*>(ToMain(WMX_GETCURRENTFONT, 0, 0));
  if (!font || !font->mm_space) return;
  font->mm_space->CopyFrom(*designSpace_);
  // The sliders have not moved, but the same position can give other weights in the changed design
  // space.
  SendBlend();
}

// The base class is not called, so Enter gives the focus back instead of ending the panel.
void CDesignVector::OnOK() {
  OnEnter();
}

void CDesignVector::OnEnter() {
  // The main window answers with a window pointer, which is checked before it is asked to take the
  // focus.
  auto* active = reinterpret_cast<ui::Window*>(ToMain(WMX_QUERY, 12, 0));
  if (active && ui::IsWindow(active)) active->Send(WMX_REQUEST, ui::WPARAM(kRequestFocusBack), 0);
}

bool CDesignVector::PreTranslateMessage(ui::Message& message) {
  // Enter is taken before the dialog's own key handling sees it, whether the panel or a control in
  // it has the focus; returning true ends its processing.
  if (message.message == ui::msg::kKeyDown && message.wParam == ui::vk::kReturn && message.window &&
      (message.window == this || message.window->IsChildOf(this))) {
    OnEnter();
    return true;
  }
  return ui::Dialog::PreTranslateMessage(message);
}

bool CDesignVector::OnCommand(int commandId, int code, ui::Window* control) {
  for (int i = 0; i < kMaxAxes; ++i) {
    if (commandId == kValueIds[i] && code == ui::en::kChange) {
      // Notices caused by ShowValues are swallowed here; treated as typing, they would send a
      // blend for each number the panel writes.
      if (!showing_) OnValueTyped(i);
      return true;
    }
  }
  if (code == ui::bn::kClicked) {
    switch (commandId) {
      case kAlignButton:
        OnAlign();
        return true;
      case kAutoAlignCheck:
        OnAutoAlign();
        return true;
      case kInterpolationButton:
        OnInterpolation();
        return true;
      default:
        break;
    }
  }
  return ui::Dialog::OnCommand(commandId, code, control);
}

ui::LRESULT CDesignVector::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  // A nonzero lParam names a scroll bar control; zero would mean the window's own bar.
  if (message == ui::msg::kHScroll && lParam != 0) {
    const int id = reinterpret_cast<ui::Window*>(lParam)->id();
    for (int i = 0; i < kMaxAxes; ++i)
      if (id == kSliderIds[i]) {
        OnSliderScroll(i, ui::LowWord(wParam), ThumbFromWord(ui::HighWord(wParam), sliders_[i].lo));
        return 0;
      }
  }
  return ui::Dialog::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// "Masters".

CLayersList::CLayersList() : ui::Dialog(kTemplateId) {
  dpd::RegisterTemplates();
}

CLayersList::~CLayersList() {
  if (created()) Destroy();
  if (frame_.created()) frame_.Destroy();
}

bool CLayersList::Create(ui::Window* mainFrame, int x, int y) {
  mainFrame_ = mainFrame;
  if (!frame_.CreateFrame(res::LoadTextOr(kCaptionText, "Masters"), mainFrame, x, y, kPanelCode))
    return false;
  if (!ui::Dialog::Create(&frame_)) return false;
  SetWindowPos(nullptr, 0, 0, 0, 0, ui::swp::kNoSize | ui::swp::kNoZOrder | ui::swp::kNoActivate);
  Show(ui::sw::kShow);
  // This starts the panel in its empty state with the rows disabled. The second argument is not
  // read when there is no design space.
  SetDesignSpace(nullptr, 1);
  return true;
}

bool CLayersList::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  return false;
}

int CLayersList::margin() const {
  return dpd::ItemLeft(*this, kCheckIds[0]);
}

intptr_t CLayersList::ToMain(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (!mainFrame_ || !ui::IsWindow(mainFrame_)) return 0;
  return mainFrame_->Send(message, ui::WPARAM(wParam), ui::LPARAM(lParam));
}

void CLayersList::FitPanel() {
  if (!created()) return;
  const int m = margin();
  const int shown = rows_.ShownRows();
  // Measured from the last shown row's check box, or two margins when there are no rows.
  const int32_t height = shown > 0 ? dpd::ItemBottom(*this, kCheckIds[shown - 1]) + m : 2 * m;
  dpd::FitPanelHeight(*this, frame_, height);
}

void CLayersList::SetDesignSpace(const MMSPACE* space, int disable) {
  if (!space) {
    // The rows go with the masters, so that no row hidden below the
    // panel's edge keeps a place in the keyboard's order.
    for (int i = 0; i < rows_.ShownRows(); ++i) {
      dpd::ShowItem(*this, kCheckIds[i], false);
      dpd::ShowItem(*this, kRadioIds[i], false);
    }
    // The loop above needs the old row count, and FitPanel below needs the new one, so the rows
    // are detached between them.
    rows_.Detach();
    designSpace_.reset();
    FitPanel();
    for (int id : {kHideAllButton, kShowAllButton, kSeparator, kScrollBar})
      dpd::ShowItem(*this, id, false);
    for (int i = 0; i < kRows; ++i) {
      dpd::EnableItem(*this, kCheckIds[i], false);
      dpd::EnableItem(*this, kRadioIds[i], false);
    }
    // The flags must match what was just done to the controls; with a stale 1, a later call to
    // enable them would return early and leave them disabled.
    checksEnabled_ = radiosEnabled_ = 0;
    return;
  }
  // The old count has to be read before Attach replaces it.
  const int before = rows_.ShownRows();
  rows_.Attach(space->master_count);
  for (int id : {kHideAllButton, kShowAllButton, kSeparator})
    dpd::ShowItem(*this, id, true);
  dpd::ShowItem(*this, kScrollBar, rows_.ScrollBarShown());
  SendDlgItemMessage(kScrollBar, ui::sbm::kSetPos, 0, 1);
  if (rows_.ScrollBarShown())
    SendDlgItemMessage(kScrollBar, ui::sbm::kSetRangeRedraw, 0, ui::LPARAM(rows_.ScrollMax()));
  const int after = rows_.ShownRows();
  // Only the rows that differ are switched: from 3 to 6 masters, rows 3, 4 and 5 appear; from 6 to
  // 3 they are hidden.
  for (int i = std::min(before, after); i < std::max(before, after); ++i) {
    dpd::ShowItem(*this, kCheckIds[i], after > before);
    dpd::ShowItem(*this, kRadioIds[i], after > before);
  }
  // Attach has just scrolled to the top, so here the row number is also the master number.
  for (int i = 0; i < after; ++i)
    SetDlgItemText(kRadioIds[i], space->masters[i].name);
  if (disable != 0) {
    for (int i = 0; i < kRows; ++i) {
      dpd::EnableItem(*this, kCheckIds[i], false);
      dpd::EnableItem(*this, kRadioIds[i], false);
    }
    checksEnabled_ = radiosEnabled_ = 0;
  }
  FitPanel();
  if (!designSpace_) designSpace_ = std::make_unique<MMSPACE>();
  designSpace_->CopyFrom(*space);
  // Attach moved the first row without touching the radio row, so it is worked out again from the
  // current master, which may have been set before the design space came.
  rows_.radioRow = rows_.currentMaster - rows_.firstRow;
  ShowRows();
}

// The buttons are redrawn entirely from rows_, so callers change that state first and then call
// this.
void CLayersList::ShowRows() {
  if (!created()) return;
  for (int i = 0; i < kRows; ++i) {
    CheckDlgButton(kCheckIds[i], rows_.RowChecked(i) ? 1 : 0);
    CheckDlgButton(kRadioIds[i], i == rows_.RadioRow() && i < rows_.ShownRows() ? 1 : 0);
  }
}

void CLayersList::NotifyCurrent() {
  if (!designSpace_ || rows_.currentMaster < 0) return;
  // The main window can decline with 0, and then neither message is sent.
  if (ToMain(WMX_QUERY, 6, 0) == 0) return;
  WEIGHTVECTOR weights(designSpace_->master_count);
  weights.SetMaster(rows_.currentMaster);
  // The same weights go out twice, with wParam 0 and then 1; the Axis panel sends only the first
  // kind.
  ToMain(WMX_BLENDCHANGED, 0, intptr_t(&weights));
  ToMain(WMX_BLENDCHANGED, 1, intptr_t(&weights));
}

void CLayersList::SetCurrentMaster(int master) {
  // The master is recorded even without a design space, so that a later SetDesignSpace can mark
  // it.
  rows_.currentMaster = master;
  if (!designSpace_) return;
  rows_.SetCurrent(master);
  NotifyCurrent();
  ShowRows();
}

void CLayersList::SetVisibleMask(uint16_t mask) {
  rows_.visibleMask = mask;
  if (!designSpace_) return;
  for (int i = 0; i < rows_.ShownRows(); ++i) {
    const int m = rows_.RowMaster(i);
    // After a scroll the rows stand for other masters, so their names are written again along with
    // the checks. The bound keeps the read within the design space's masters.
    if (m < designSpace_->master_count) SetDlgItemText(kRadioIds[i], designSpace_->masters[m].name);
  }
  ShowRows();
}

void CLayersList::EnableVisibilityChecks(bool enable) {
  // Repeated calls with the same state do nothing. The loop covers the hidden rows too, so a row
  // shown later already has the right state.
  if (int(enable) == checksEnabled_) return;
  checksEnabled_ = enable ? 1 : 0;
  for (int id : kCheckIds)
    dpd::EnableItem(*this, id, enable);
}

void CLayersList::EnableMasterRadios(bool enable) {
  if (int(enable) == radiosEnabled_) return;
  radiosEnabled_ = enable ? 1 : 0;
  for (int id : kRadioIds)
    dpd::EnableItem(*this, id, enable);
}

void CLayersList::OnRowChecked() {
  // Every shown row is read back, not just the one clicked, while the bits of masters out of view
  // stay as they were.
  for (int i = 0; i < rows_.ShownRows(); ++i)
    rows_.SetRowCheck(i, IsDlgButtonChecked(kCheckIds[i]) != 0);
  if (g_Options) g_Options->HideAllLayers = 0;
  ToMain(WMX_SETLAYERMASK, rows_.visibleMask, 1);
}

void CLayersList::OnRowChosen(int row) {
  // The choice must be stored first, since NotifyCurrent and the message below read the current
  // master from rows_. That last message goes out even when NotifyCurrent sends nothing.
  rows_.ChooseRow(row);
  NotifyCurrent();
  ShowRows();
  ToMain(WMX_SETCURRENTMASTER, 0, rows_.currentMaster);
}

void CLayersList::OnHideAll() {
  rows_.visibleMask = 0;
  ShowRows();
  ToMain(WMX_SETLAYERMASK, 0, 1);
  if (g_Options) g_Options->HideAllLayers = 1;
}

void CLayersList::OnShowAll() {
  // All 16 bits are set whatever the number of masters, so those scrolled out of view are shown
  // too.
  rows_.visibleMask = 0xFFFF;
  ShowRows();
  ToMain(WMX_SETLAYERMASK, 0xFFFF, 1);
  if (g_Options) g_Options->HideAllLayers = 0;
}

void CLayersList::OnScroll(uint16_t code, int32_t thumb) {
  const int32_t p = rows_.firstRow;
  const int32_t n = MasterRowsScroll(code, p, 0, rows_.ScrollMax(), thumb);
  if (n == p) return;
  SendDlgItemMessage(kScrollBar, ui::sbm::kSetPos, ui::WPARAM(intptr_t(n)), 1);
  rows_.ScrollTo(n);
  // The mask is unchanged; the call is made for its side effect of writing the names and checks of
  // the masters now in the rows, so ScrollTo must come before it.
  SetVisibleMask(rows_.visibleMask);
}

bool CLayersList::OnCommand(int commandId, int code, ui::Window* control) {
  if (code == ui::bn::kClicked) {
    for (int i = 0; i < kRows; ++i) {
      if (commandId == kCheckIds[i]) {
        OnRowChecked();
        return true;
      }
      if (commandId == kRadioIds[i]) {
        OnRowChosen(i);
        return true;
      }
    }
    switch (commandId) {
      case kHideAllButton:
        OnHideAll();
        return true;
      case kShowAllButton:
        OnShowAll();
        return true;
      default:
        break;
    }
  }
  return ui::Dialog::OnCommand(commandId, code, control);
}

ui::LRESULT CLayersList::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == ui::msg::kVScroll && lParam != 0 &&
      reinterpret_cast<ui::Window*>(lParam)->id() == kScrollBar) {
    // This range starts at 0 and is bounded by at most 16 masters, so the 16-bit thumb needs no
    // rebasing as the axis sliders do.
    OnScroll(ui::LowWord(wParam), int16_t(ui::HighWord(wParam)));
    return 0;
  }
  return ui::Dialog::WindowProc(message, wParam, lParam);
}
