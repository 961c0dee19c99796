// The selection, metrics and baseline pages of the Properties panel.
#include "editors/selection_property_pages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "appkit/document_windows.h"
#include "appkit/wmx_messages.h"
#include "editors/edit_frame.h"
#include "editors/edit_wnd.h"
#include "model/font.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/string_table.h"
#include "platform/application.h"
#include "platform/controls_basic.h"
#include "platform/controls_lists.h"

namespace {

namespace dlgitem = ui::dlgitem;

// PropertyPageView sends this as the wParam of WMX_QUERY and casts the answer to a ui::Window*.
constexpr intptr_t kGeometryPageDocumentQuery = 12;
// All three pages pass this as the second argument of BeforeGlyphChange.
constexpr int16_t kGeometryPageChange = 1;
// Bounds the spins on both sides of zero. Apply and the stores read the edit boxes and do not
// compare what they read with this limit.
constexpr int32_t kGeometryPageSpinLimit = 10000;
// The selection page's captions.
constexpr int32_t kSelectionPageNoNodes = 59315;
constexpr int32_t kSelectionPageOneNode = 59316;
// CPropSelection::Load hands this string to snprintf as the format with one int behind it, so the
// table's text must hold exactly one integer conversion.
constexpr int32_t kSelectionPageNodes = 59317;

// The action chosen last, for the whole run.
int g_selectionAction = CPropSelection::kScaleUniform;

constexpr uint32_t kGeometryPageEdit = ui::ws::kTabStop | ui::ws::kBorder | ui::es::kAutoHScroll;
constexpr uint32_t kGeometryPageList = ui::cbs::kDropDownList | ui::ws::kVScroll | ui::ws::kTabStop;

// kSetBuddyInt lets the spin write its position into its edit box as a plain integer, so code that
// sets both has to set the text last. With wrap, stepping past one end of the range continues at
// the other.
ui::DialogItemTemplate GeometryPageSpin(int id, ui::DialogUnits units, bool wrap) {
  return dlgitem::Control(ui::control_class::kUpDown, "", id, units,
                          ui::ws::kVisible | ui::uds::kSetBuddyInt | ui::uds::kAlignRight |
                              ui::uds::kArrowKeys | ui::uds::kNoThousands |
                              (wrap ? ui::uds::kWrap : 0));
}

// The frame the pages share: a child dialog 110 units wide, of which the controls use 3 to 107.
// The page gives its own height.
ui::DialogTemplate GeometryPageTemplate(int16_t height) {
  ui::DialogTemplate d;
  d.style = ui::ws::kChild | ui::ws::kVisible | ui::ds::kControl;
  d.units = {0, 0, 110, height};
  return d;
}

// RegisterGeometryPageTemplates registers the address of this object, so it has static storage and
// is built once, on first use. Control ids need to be distinct within one page only: 1180 is the
// unit text here and the width box on the metrics page.
const ui::DialogTemplate& SelectionPageTemplate() {
  static const ui::DialogTemplate t = [] {
    using P = CPropSelection;
    ui::DialogTemplate d = GeometryPageTemplate(86);
    d.items = {
        dlgitem::Label("", P::kCaption, {3, 3, 104, 8}),
        dlgitem::Label("Action:", -1, {3, 17, 26, 8}),
        dlgitem::ComboBox(P::kActionCombo, {30, 15, 77, 120}, kGeometryPageList),
        dlgitem::Label("Center:", -1, {3, 33, 26, 8}),
        dlgitem::ComboBox(P::kCentreCombo, {30, 31, 77, 80}, kGeometryPageList),
        dlgitem::Label("Amount:", -1, {3, 49, 26, 8}),
        dlgitem::EditBox(P::kAmountEdit, {30, 47, 44, 12}, kGeometryPageEdit),
        GeometryPageSpin(P::kAmountSpin, {74, 47, 9, 12}, false),
        dlgitem::Label("", P::kUnitText, {86, 49, 21, 8}),
        dlgitem::PushButton("&Apply", P::kApplyButton, {30, 66, 50, 14}, ui::ws::kTabStop),
    };
    return d;
  }();
  return t;
}

const ui::DialogTemplate& MetricsPageTemplate() {
  static const ui::DialogTemplate t = [] {
    using P = CPropMetrics;
    ui::DialogTemplate d = GeometryPageTemplate(54);
    d.items = {
        dlgitem::Label("Glyph metrics", P::kCaption, {3, 3, 104, 8}),
        dlgitem::Label("Left:", -1, {3, 16, 26, 8}),
        dlgitem::EditBox(P::kLeftEdit, {30, 14, 44, 12}, kGeometryPageEdit),
        GeometryPageSpin(P::kLeftSpin, {74, 14, 9, 12}, true),
        dlgitem::Label("Right:", -1, {3, 29, 26, 8}),
        dlgitem::EditBox(P::kRightEdit, {30, 27, 44, 12}, kGeometryPageEdit),
        GeometryPageSpin(P::kRightSpin, {74, 27, 9, 12}, true),
        dlgitem::Label("Width:", -1, {3, 42, 26, 8}),
        dlgitem::EditBox(P::kWidthEdit, {30, 40, 44, 12}, kGeometryPageEdit),
        GeometryPageSpin(P::kWidthSpin, {74, 40, 9, 12}, false),
    };
    return d;
  }();
  return t;
}

const ui::DialogTemplate& BasePageTemplate() {
  static const ui::DialogTemplate t = [] {
    using P = CPropBase;
    ui::DialogTemplate d = GeometryPageTemplate(61);
    d.items = {
        dlgitem::Label("Baseline position", P::kCaption, {3, 3, 104, 8}),
        dlgitem::Label("Position:", -1, {3, 19, 30, 8}),
        dlgitem::EditBox(P::kPositionEdit, {34, 17, 40, 12}, kGeometryPageEdit),
        GeometryPageSpin(P::kPositionSpin, {74, 17, 9, 12}, true),
        dlgitem::Label("units", -1, {86, 19, 21, 8}),
        dlgitem::Label("From:", -1, {3, 37, 30, 8}),
        dlgitem::ComboBox(P::kFromCombo, {34, 35, 73, 60}, kGeometryPageList),
    };
    return d;
  }();
  return t;
}

// The position of an item in the list is the value the page stores, so the items must stay in the
// order of the matching enum (ACTION, CENTRE or FROM). Nothing happens when the id is not a combo
// box.
void GeometryPageFillCombo(ui::Dialog* page, int id, std::initializer_list<const char*> items,
                           int chosen) {
  if (auto* combo = dynamic_cast<ui::ComboBox*>(page->GetDlgItem(id))) {
    combo->ResetContent();
    for (const char* item : items)
      combo->AddString(item);
    combo->SetCurSel(chosen);
  }
}

// The fallback is the value already held: a missing combo, or one with nothing chosen (-1), leaves
// the caller's setting as it was.
int GeometryPageChoice(const ui::Dialog* page, int id, int fallback) {
  auto* combo = dynamic_cast<ui::ComboBox*>(page->GetDlgItem(id));
  const int chosen = combo ? combo->GetCurSel() : -1;
  return chosen >= 0 ? chosen : fallback;
}

// The edit box becomes the spin's buddy before the range is set. Callers that watch change notices
// raise loading_ around this.
void GeometryPageSetSpin(ui::Dialog* page, int spinId, int editId) {
  if (auto* spin = dynamic_cast<ui::UpDown*>(page->GetDlgItem(spinId))) {
    spin->SetBuddy(page->GetDlgItem(editId));
    spin->SetRange(-kGeometryPageSpinLimit, kGeometryPageSpinLimit);
  }
}

void GeometryPageSpinPos(ui::Dialog* page, int spinId, int32_t pos) {
  if (auto* spin = dynamic_cast<ui::UpDown*>(page->GetDlgItem(spinId))) spin->SetPos(pos);
}

// The outline's own box (components not included) on the view's master.
SRECT GeometryPageOutlineBox(const CEditWnd& view) {
  // Callers test the result with IsEmpty before they use its edges, since a glyph need not have an
  // outline.
  SRECT box;
  view.glyph->GetBoundingBox(&box, std::max(0, view.context.master));
  return box;
}

// A negative master in the view's context counts as master 0, so reads and writes of a page
// address the same master.
int32_t GeometryPageMaster(const CEditWnd& view) {
  return std::max(0, view.context.master);
}

// Called after the glyph and the page's fields are up to date, because the message is sent, not
// posted. The view becomes a ui::Window* before it becomes an integer: the address of a base can
// differ from that of the whole object, so the receiver has to cast back to ui::Window*.
void GeometryPageChanged(CEditWnd* view) {
  view->Invalidate();
  ui::SendToMainWindow(WMX_GLYPHCHANGED, ui::WPARAM(view->glyphIndex),
                       reinterpret_cast<ui::LPARAM>(static_cast<ui::Window*>(view)));
}

// True when at least one bit of the flag is set. The selection page asks with kLockOutline, the
// other two with kLockMetrics.
bool GeometryPageLocked(const CEditWnd& view, uint32_t flag) {
  return (view.lockFlags & flag) != 0;
}

// The three templates join the program's under the pages' ids once.
void RegisterGeometryPageTemplates() {
  // The initialiser of a local static runs at the first call and is skipped afterwards, so the
  // constructors of all three pages can call this freely.
  static const bool done = [] {
    ui::RegisterDialogTemplate(res::kProgramModule, CPropSelection::kTemplateId,
                               &SelectionPageTemplate());
    ui::RegisterDialogTemplate(res::kProgramModule, CPropMetrics::kTemplateId,
                               &MetricsPageTemplate());
    ui::RegisterDialogTemplate(res::kProgramModule, CPropBase::kTemplateId, &BasePageTemplate());
    return true;
  }();
  (void)done;
}

}  // namespace

// Finds the view in two steps: first the window, then the view inside it, asked through
// GLYPH_WINDOW_HOOKS and, if that gives none, through VIEW_OWNER. A result that is not null has a
// glyph, which is why the pages use view->glyph without a further test.
CEditWnd* PropertyPageView(ui::Window* glyphWindow) {
  ui::Window* window = glyphWindow;
  if (!window) {
    window =
        reinterpret_cast<ui::Window*>(ui::SendToMainWindow(WMX_QUERY, kGeometryPageDocumentQuery));
    // The active document can be a window of another kind, so its kind is checked here. A window
    // handed in by the caller skips this check and is sorted out by the casts below.
    if (!window || window->Send(WMX_GETWINDOWKIND) != kGlyphWindowKind) return nullptr;
  }
  CEditWnd* view = nullptr;
  if (auto* hooks = dynamic_cast<GLYPH_WINDOW_HOOKS*>(window))
    view = dynamic_cast<CEditWnd*>(hooks->GlyphView());
  if (!view)
    if (auto* owner = dynamic_cast<VIEW_OWNER*>(window)) view = owner->OwnedView();
  return view && view->HasGlyph() ? view : nullptr;
}

SPOINT SelectionCentre(int choice, const SRECT& box, const GLYPH& glyph) {
  switch (choice) {
    // Subtracting a half before ceil sends halves down on both sides of zero: edges 10 and 15 give
    // 12.5 and then 12, edges -15 and -10 give -12.5 and then -13.
    case CPropSelection::kSelectionCentre: {
      // The sums in 32 bits: boxes beyond half the 16-bit range do not wrap.
      const int32_t x = int32_t(std::ceil((int32_t(box.xMin) + int32_t(box.xMax)) * 0.5 - 0.5));
      const int32_t y = int32_t(std::ceil((int32_t(box.yMin) + int32_t(box.yMax)) * 0.5 - 0.5));
      return SPOINT::Clamped(x, y);
    }
    case CPropSelection::kBottomLeft:
      return SPOINT(box.xMin, box.yMin);
    case CPropSelection::kZeroAnchor:
      // (0, 0) without any of the anchors the search names.
      return glyph.FindZeroAnchor();
    // Covers kZeroPoint and any value outside the enum.
    default:
      return SPOINT(0, 0);
  }
}

// ---------------------------------------------------------------------------
// The selection page.

CPropSelection::CPropSelection() : CParentProperty(kTemplateId) {
  RegisterGeometryPageTemplates();
}

CPropSelection::~CPropSelection() = default;

int CPropSelection::action() {
  return g_selectionAction;
}

// Out-of-range values go to the nearest action, -1 to kMoveX and 20 to kMirrorY, which keeps the
// variable a valid index into the table of ShowUnit.
void CPropSelection::SetAction(int action) {
  g_selectionAction = std::clamp(action, int(kMoveX), int(kMirrorY));
}

// Fills the lists from the remembered action and centre. The unit and amount are not set here;
// Load does that through ShowUnit.
bool CPropSelection::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  GeometryPageFillCombo(
      this, kActionCombo,
      {"Horizontal move", "Vertical move", "Uniform scale", "Horizontal scale", "Vertical scale",
       "Rotate", "Slant", "Horizontal mirror", "Vertical mirror"},
      g_selectionAction);
  GeometryPageFillCombo(
      this, kCentreCombo,
      {"Zero point", "Center of selection", "Bottom left corner", "\"Zero\" anchor"}, centre_);
  GeometryPageSetSpin(this, kAmountSpin, kAmountEdit);
  return false;
}

// Puts back the default amount of the current action, which for moves, scales, rotation and slant
// is the identity. Load calls this too, so a typed amount is replaced whenever the page is loaded.
void CPropSelection::ShowUnit() {
  struct UNIT {
    const char* unit;
    const char* amount;
    int32_t pos;
  };
  // By action; the mirrors take no amount, so what is shown stays.
  static constexpr UNIT kUnits[] = {
      {"units", "0", 0},      {"units", "0", 0},     {"%", "100.0", 100},
      {"%", "100.0", 100},    {"%", "100.0", 100},   {"\xC2\xB0", "0.0", 0},
      {"\xC2\xB0", "0.0", 0}, {nullptr, nullptr, 0}, {nullptr, nullptr, 0},
  };
  if (g_selectionAction < 0 || g_selectionAction > kMirrorY) return;
  const UNIT& u = kUnits[g_selectionAction];
  if (!u.unit) return;
  SetDlgItemText(kUnitText, u.unit);
  // The spin goes first because setting its position can write "100" into the edit box; the text
  // that follows then leaves "100.0" there.
  GeometryPageSpinPos(this, kAmountSpin, u.pos);
  SetDlgItemText(kAmountEdit, u.amount);
}

// Unlike the other two pages, this one goes on without a view: it shows the caption for no nodes
// and disables the button. Apply also calls it with null to refresh the page.
void CPropSelection::Load(ui::MDIChildWindow* glyphWindow, intptr_t, int) {
  CEditWnd* view = PropertyPageView(glyphWindow);
  const int32_t count = view ? view->glyph->SelectedCount() : 0;
  if (count == 0) {
    SetDlgItemText(kCaption, StringFromTable(kSelectionPageNoNodes));
  } else if (count == 1) {
    SetDlgItemText(kCaption, StringFromTable(kSelectionPageOneNode));
  } else {
    char text[96];
    std::snprintf(text, sizeof text, StringFromTable(kSelectionPageNodes), int(count));
    SetDlgItemText(kCaption, text);
  }
  // An empty selection does not disable the button, because Apply then transforms the whole glyph.
  if (ui::Window* apply = GetDlgItem(kApplyButton))
    apply->Enable(view && !GeometryPageLocked(*view, CEditFrame::kLockOutline));
  ShowUnit();
}

void CPropSelection::ActionChanged() {
  g_selectionAction = GeometryPageChoice(this, kActionCombo, g_selectionAction);
  ShowUnit();
}

// Checks and reads everything first, and only then takes the undo point and changes the glyph, so
// an early return leaves the glyph untouched.
void CPropSelection::Apply() {
  // 1.
  CEditWnd* view = PropertyPageView(nullptr);
  if (!view || GeometryPageLocked(*view, CEditFrame::kLockOutline)) return;
  // 2.
  g_selectionAction = GeometryPageChoice(this, kActionCombo, g_selectionAction);
  // Both lists are read again here, so the transformation follows what they show even if no change
  // notice arrived.
  centre_ = GeometryPageChoice(this, kCentreCombo, centre_);
  float amount = 0;
  // A number at the start is enough: "12 units" reads as 12. Text without one ends the command.
  if (std::sscanf(GetDlgItemText(kAmountEdit).c_str(), " %f", &amount) != 1) return;
  const int action = g_selectionAction;
  // 3. An identity takes no undo point.
  const bool scale = action == kScaleUniform || action == kScaleX || action == kScaleY;
  const bool mirror = action == kMirrorX || action == kMirrorY;
  // For the scales the identity is 100 percent, for moves, rotation and slant it is 0. A mirror
  // has no identity and goes on whatever the amount is.
  if (!mirror && amount == (scale ? 100.0f : 0.0f)) return;
  // 4.
  GLYPH* glyph = view->glyph;
  // The undo point has to come before the first change, and freeing the TrueType data already is
  // one.
  view->BeforeGlyphChange(view->glyphIndex, kGeometryPageChange);
  glyph->FreeTrueTypeData();
  // 5. In font units: the context without the view's mapping.
  GEOMCONTEXT context = view->context;
  // This is a local copy, so clearing the pointer leaves the view's own context as it was.
  context.view = nullptr;
  // With nothing selected the flag is 1: the box becomes that of the glyph, and the same flag
  // tells the calls below to take all points.
  const int all = glyph->SelectedCount() == 0 ? 1 : 0;
  SRECT box;
  if (all)
    glyph->GetBoundingBox(&box, std::max(0, context.master));
  else
    glyph->GetSelectionRect(context, &box);
  // 6.
  const SPOINT centre = SelectionCentre(centre_, box, *glyph);
  // 7.
  const double a = amount;
  // The sine and cosine functions take radians: 90 degrees become about 1.5708, giving a sine of 1
  // and a cosine of 0.
  const double radians = a * std::numbers::pi / 180.0;
  switch (action) {
    case kMoveX:
    case kMoveY: {
      const auto step = int64_t(a);  // truncated: 10.9 moves by 10
      // The step stays 64 bits wide until SPOINT::Clamped fits it to a point's range. Truncation
      // is towards zero, so -10.9 moves by -10.
      const SPOINT offset = action == kMoveX ? SPOINT::Clamped(step, 0) : SPOINT::Clamped(0, step);
      glyph->MovePoints(&context, 0, 0, offset, all);
      break;
    }
    case kScaleUniform:
      // Percent to factor: 150 becomes 1.5. The single-axis scales below pass 1 for the other
      // axis.
      glyph->ScalePoints(&context, a * 0.01, a * 0.01, centre, all);
      break;
    case kScaleX:
      glyph->ScalePoints(&context, a * 0.01, 1, centre, all);
      break;
    case kScaleY:
      glyph->ScalePoints(&context, 1, a * 0.01, centre, all);
      break;
    case kRotate:
      glyph->RotatePoints(&context, std::sin(radians), std::cos(radians), centre, all);
      break;
    case kSlant:
      glyph->SlantPoints(&context, -std::sin(radians), 0, centre, all);
      break;
    case kMirrorX:
      // A mirror is a scale by -1 about the centre: with the centre at x = 100, a point at 30
      // lands at 170. With the zero point as centre it lands at -30.
      glyph->ScalePoints(&context, -1, 1, centre, all);
      break;
    case kMirrorY:
      glyph->ScalePoints(&context, 1, -1, centre, all);
      break;
  }
  // 8.
  GeometryPageChanged(view);
  // Renews the caption and puts the default amount back, so a second click on Apply does not
  // repeat a move, scale, rotation or slant unless an amount is entered again.
  Load(nullptr, 0, 0);
}

// Notices from the page's own lists and button count as handled whatever their code; the rest, the
// amount box included, goes to the base class.
bool CPropSelection::OnCommand(int commandId, int code, ui::Window* control) {
  switch (commandId) {
    case kActionCombo:
      if (code == ui::cbn::kSelChange) ActionChanged();
      return true;
    case kCentreCombo:
      if (code == ui::cbn::kSelChange) centre_ = GeometryPageChoice(this, kCentreCombo, centre_);
      return true;
    case kApplyButton:
      if (code == ui::bn::kClicked) Apply();
      return true;
    default:
      return ui::Dialog::OnCommand(commandId, code, control);
  }
}

// ---------------------------------------------------------------------------
// The metrics page.

CPropMetrics::CPropMetrics() : CParentProperty(kTemplateId) {
  RegisterGeometryPageTemplates();
}

CPropMetrics::~CPropMetrics() = default;

bool CPropMetrics::OnInitDialog() {
  // Setting up the spins can make the edit boxes report changes. While loading_ is above zero
  // OnCommand drops them, so they are not taken for typing. It is a counter, so guarded sections
  // may nest.
  ++loading_;
  ui::Dialog::OnInitDialog();
  GeometryPageSetSpin(this, kLeftSpin, kLeftEdit);
  GeometryPageSetSpin(this, kRightSpin, kRightEdit);
  GeometryPageSetSpin(this, kWidthSpin, kWidthEdit);
  --loading_;
  return false;
}

void CPropMetrics::ShowValues() {
  ++loading_;
  SetDlgItemInt(kLeftEdit, left_);
  SetDlgItemInt(kRightEdit, right_);
  SetDlgItemInt(kWidthEdit, width_);
  GeometryPageSpinPos(this, kLeftSpin, left_);
  GeometryPageSpinPos(this, kRightSpin, right_);
  GeometryPageSpinPos(this, kWidthSpin, width_);
  // Without an outline there are no side bearings to set, so only the width stays open. Typed
  // reads the state of the right box to tell the two cases apart.
  for (int id : {kLeftEdit, kRightEdit, kLeftSpin, kRightSpin})
    if (ui::Window* w = GetDlgItem(id)) w->Enable(hasNodes_);
  --loading_;
}

void PAGE_SOURCE::Take(const CEditWnd& v) {
  view = &v;
  glyph = v.glyph;
  glyphIndex = v.glyphIndex;
}

// All three must match: the same view may meanwhile show another glyph. The stored pointers serve
// for comparison and are not followed.
bool PAGE_SOURCE::Is(const CEditWnd& v) const {
  return view == &v && glyph == v.glyph && glyphIndex == v.glyphIndex;
}

// Without a view the old values and their source stay. For a width of 600 and an outline from 50
// to 540, left becomes 50 and right 60, so that left + outline + right equals the width.
void CPropMetrics::Load(ui::MDIChildWindow* glyphWindow, intptr_t, int) {
  CEditWnd* view = PropertyPageView(glyphWindow);
  if (!view) return;
  source_.Take(*view);
  const int32_t m = GeometryPageMaster(*view);
  width_ = view->glyph->Width(m);
  hasNodes_ = view->glyph->NodeCount() > 0;
  const SRECT box = GeometryPageOutlineBox(*view);
  if (hasNodes_ && !box.IsEmpty()) {
    xmin_ = box.xMin;
    xmax_ = box.xMax;
    left_ = xmin_;
    right_ = width_ - xmax_;
  } else {
    // Nodes with an empty box are treated like no outline at all, so Store will not shift such a
    // glyph.
    hasNodes_ = false;
    xmin_ = xmax_ = 0;
    left_ = right_ = 0;
  }
  ShowValues();
}

// Keeps width = left + outline + right, the outline being xmax_ - xmin_ as loaded. From 50, 490
// and 60, typing 70 on the left gives a width of 620; typing a width of 650 after that gives 90 on
// the right. The glyph itself is not touched before Store.
void CPropMetrics::Typed(int id) {
  bool ok = false;
  const auto value = int32_t(GetDlgItemInt(id, &ok));
  // Text that is not a number, such as a box just emptied, leaves the fields at their last values.
  if (!ok) return;
  // Writing the dependent box can raise its own change notice; the counter keeps that notice from
  // coming back into this method.
  ++loading_;
  if (id == kLeftEdit || id == kRightEdit) {
    int32_t& field = id == kLeftEdit ? left_ : right_;
    // An unchanged value does nothing, which lets Store run all three boxes through here again
    // without disturbing fields that already agree.
    if (value != field) {
      field = value;
      width_ = left_ + right_ + (xmax_ - xmin_);
      SetDlgItemInt(kWidthEdit, width_);
    }
  } else if (id == kWidthEdit && value != width_) {
    width_ = value;
    // A disabled right box means there is no outline, and the width then stands alone.
    if (ui::Window* right = GetDlgItem(kRightEdit); right && right->IsEnabled()) {
      right_ = width_ - left_ - (xmax_ - xmin_);
      SetDlgItemInt(kRightEdit, right_);
    }
  }
  --loading_;
}

// Writes only to the glyph the values were loaded from, and not while the metrics are locked. The
// boxes are read once more first, to pick up text that no notice has delivered.
void CPropMetrics::Store(ui::MDIChildWindow* glyphWindow, int) {
  CEditWnd* view = PropertyPageView(glyphWindow);
  if (!view || !source_.Is(*view) || GeometryPageLocked(*view, CEditFrame::kLockMetrics)) return;
  // 1.
  for (int id : {kLeftEdit, kRightEdit, kWidthEdit})
    Typed(id);
  GLYPH* glyph = view->glyph;
  const int32_t m = GeometryPageMaster(*view);
  // The left bearing is the outline's left edge, so the difference is the distance to move: 70
  // typed over 50 shifts by 20.
  const int32_t shift = hasNodes_ ? left_ - xmin_ : 0;
  // Nothing to write means no undo point and no notice.
  if (shift == 0 && width_ == glyph->Width(m)) return;
  // 2.
  view->BeforeGlyphChange(view->glyphIndex, kGeometryPageChange);
  glyph->FreeTTGlyphData();
  if (hasNodes_) {
    const SPOINT offset = SPOINT::Clamped(shift, 0);
    glyph->Shift(m, &offset, 0);
  }
  // The clamp comes before the narrowing cast: 40000 is stored as 32767, where the cast alone
  // would wrap to a negative width.
  glyph->SetWidth(m, int16_t(std::clamp<int32_t>(width_, INT16_MIN, INT16_MAX)));
  // The remembered edges follow the outline, so storing again without new input finds a shift of
  // 0.
  xmin_ += shift;
  xmax_ += shift;
  // 3.
  GeometryPageChanged(view);
}

bool CPropMetrics::OnCommand(int commandId, int code, ui::Window* control) {
  switch (commandId) {
    case kLeftEdit:
    case kRightEdit:
    case kWidthEdit:
      // Notices caused by the page's own writing are swallowed here, before they can reach Typed
      // or ask for a sync.
      if (loading_) return true;
      // A change updates the page's fields only. When the focus leaves a box, the main window is
      // sent WMX_SYNCPROPERTYPAGE; this handler does not call Store itself.
      if (code == ui::en::kChange)
        Typed(commandId);
      else if (code == ui::en::kKillFocus)
        ui::SendToMainWindow(WMX_SYNCPROPERTYPAGE, 0, 0);
      return true;
    default:
      return ui::Dialog::OnCommand(commandId, code, control);
  }
}

// ---------------------------------------------------------------------------
// The baseline page.

CPropBase::CPropBase() : CParentProperty(kTemplateId) {
  RegisterGeometryPageTemplates();
}

CPropBase::~CPropBase() = default;

bool CPropBase::OnInitDialog() {
  ++loading_;
  ui::Dialog::OnInitDialog();
  GeometryPageSetSpin(this, kPositionSpin, kPositionEdit);
  GeometryPageFillCombo(this, kFromCombo,
                        {"current Position", "top of the character", "bottom of the character"},
                        from_);
  --loading_;
  return false;
}

// The height that position_ is counted from, in glyph coordinates. For the current position it is
// 0, the baseline itself.
int32_t CPropBase::Reference() const {
  switch (from_) {
    case kFromTop:
      return top_;
    case kFromBottom:
      return bottom_;
    default:
      return 0;
  }
}

// Also sets the list back to from_, so a new choice has to be read before this runs.
void CPropBase::ShowValues() {
  ++loading_;
  SetDlgItemInt(kPositionEdit, position_);
  GeometryPageSpinPos(this, kPositionSpin, position_);
  if (auto* combo = dynamic_cast<ui::ComboBox*>(GetDlgItem(kFromCombo))) combo->SetCurSel(from_);
  --loading_;
}

void CPropBase::Load(ui::MDIChildWindow* glyphWindow, intptr_t, int) {
  CEditWnd* view = PropertyPageView(glyphWindow);
  if (!view) return;
  source_.Take(*view);
  const SRECT box = GeometryPageOutlineBox(*view);
  top_ = box.IsEmpty() ? 0 : box.yMax;
  bottom_ = box.IsEmpty() ? 0 : box.yMin;
  reference_ = Reference();
  // The baseline lies at 0, so its distance from the reference is the negated reference: a bottom
  // of -200 shows 200, a top of 700 shows -700. For an unmoved glyph reference_ + position_ is
  // therefore 0.
  position_ = -reference_;
  ShowValues();
}

// The sum d tells how far the baseline should rise against the outline, and the outline moves down
// by that much. With the bottom at -200 and 250 typed, d is 50, the glyph moves by -50 and its
// bottom ends at -250.
void CPropBase::Store(ui::MDIChildWindow* glyphWindow, int) {
  CEditWnd* view = PropertyPageView(glyphWindow);
  if (!view || !source_.Is(*view) || GeometryPageLocked(*view, CEditFrame::kLockMetrics)) return;
  bool ok = false;
  const auto typed = int32_t(GetDlgItemInt(kPositionEdit, &ok));
  // If the text is not a number, the last position stands.
  if (ok) position_ = typed;
  const int32_t d = reference_ + position_;
  if (d == 0) return;
  view->BeforeGlyphChange(view->glyphIndex, kGeometryPageChange);
  view->glyph->FreeTrueTypeData();
  // Negating in 64 bits avoids the overflow that the lowest 32-bit value would cause.
  const SPOINT offset = SPOINT::Clamped(0, -int64_t(d));
  view->glyph->Shift(GeometryPageMaster(*view), &offset, 0);
  top_ -= d;
  bottom_ -= d;
  // With the edges moved along, the position is derived again as in Load, so a repeated store
  // finds d = 0. Counted from the current position, the box returns to 0.
  reference_ = Reference();
  position_ = -reference_;
  ShowValues();
  GeometryPageChanged(view);
}

void CPropBase::FromChanged() {
  // The typed position counts against the reference it was typed for; the
  // store leaves the position and the reference in step with the glyph.
  const int chosen = GeometryPageChoice(this, kFromCombo, from_);
  // The list is read before this call because Store can end in ShowValues, which sets the list
  // back to from_.
  Store(nullptr, 0);
  if (chosen == from_) return;
  const int32_t previousReference = reference_;
  from_ = chosen;
  reference_ = Reference();
  // Keeps reference_ + position_ the same, so changing the reference does not move the glyph by
  // itself. From the bottom at -200 with position 200 to the top at 700: 200 - 200 - 700 = -700.
  position_ = position_ + previousReference - reference_;
  ShowValues();
}

bool CPropBase::OnCommand(int commandId, int code, ui::Window* control) {
  // ShowValues and OnInitDialog set the list and the box themselves; with this test their notices
  // reach neither FromChanged nor the sync message.
  if (loading_) return ui::Dialog::OnCommand(commandId, code, control);
  switch (commandId) {
    case kPositionEdit:
      // Typing alone changes no field on this page: Store reads the text from the box when it
      // runs.
      if (code == ui::en::kKillFocus) ui::SendToMainWindow(WMX_SYNCPROPERTYPAGE, 0, 0);
      return true;
    case kFromCombo:
      if (code == ui::cbn::kSelChange) FromChanged();
      return true;
    default:
      return ui::Dialog::OnCommand(commandId, code, control);
  }
}
