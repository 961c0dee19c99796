/*
 * Lets the user move, scale, mirror and replace one component of a composite glyph through an
 * inverted frame. The tool edits `record`, its own copy of the component's entry; `unscaled` holds
 * the referenced glyph's bounds, and `placed` and `origin` are worked out from both for the
 * current master. A drag runs the other way: it changes the placed corners, derives scale and
 * shift from them, and places the box again from the result. An edit reaches the glyph through
 * BeginChange, then StoreRecord, then a notice to the main window. That notice can end the tool,
 * so it comes last, or is followed by a check that the tool is still on the view's stack.
 */
#include "tools/component_tool.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "appkit/wmx_messages.h"
#include "editors/component_dialog.h"
#include "editors/edit_wnd.h"
#include "model/audit_findings.h"
#include "model/font.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/otglyphinfo.h"
#include "model/program_options.h"
#include "model/viewtransform.h"
#include "platform/application.h"
#include "platform/dialog.h"
#include "platform/graphics.h"
#include "platform/window.h"
#include "resources/resources.h"
#include "tools/feedback_canvas.h"
#include "tools/tool_panel.h"
#include "views/canvas.h"
#include "views/shared_drawing.h"

// What the tool answers, besides the TOOL defaults:
//
//   press on a handle        its drag (a corner scales, the frame or the
//                            origin marker moves the component)
//   double click             the Component Properties dialog
//   right press              the tool's menu; with Ctrl the anchor check
//   arrows / Tab, Page keys  nudge / step to another component
//   Enter, OK / Esc, Cancel  keep / take back everything of this life
//
// The frame is an XOR drawing: drawn on the window at construction and
// erased when the tool ends, drawn again from Draw by every repaint, and
// moved by two XOR drawings during a drag.

namespace component_tool_detail {

// WMX_CONTEXTMENU kind of a tool's menu.
constexpr ui::WPARAM kToolMenu = 2;
// The marker of the referenced glyph's origin.
constexpr int32_t kOriginMarker = 5;
constexpr int kFramePen = 7;
constexpr int kKeptScalePen = 8;
constexpr int32_t kNumberInset = 4;
constexpr double kPi = 3.141592653589793;

// The program's runner: the Component Properties dialog, modal over the
// view, at the cursor.
int RunComponentDialog(COMPONENT_PROPERTIES& p) {
  // The dialog works on its own copies, and the values go back into `p` only after OK. Any other
  // ending returns 0 with `p` as the caller filled it.
  CPropSeac dialog(p.parent);
  dialog.font = p.font;
  dialog.glyph = p.glyphIndex;
  dialog.component = p.componentGlyph;
  dialog.position = p.cursor;
  dialog.scaleX = p.scaleXPercent;
  dialog.scaleY = p.scaleYPercent;
  dialog.shiftX = p.shiftX;
  dialog.shiftY = p.shiftY;
  if (dialog.DoModal() != ui::dlgid::kOk) return 0;
  p.componentGlyph = dialog.component;
  p.scaleXPercent = dialog.scaleX;
  p.scaleYPercent = dialog.scaleY;
  p.shiftX = dialog.shiftX;
  p.shiftY = dialog.shiftY;
  return 1;
}

// ShowProperties calls the dialog through this pointer, so that another runner can take its place.
// It starts as the real dialog and is not null, since the setter below turns null into the
// default.
COMPONENT_PROPERTIES_DIALOG g_RunProperties = RunComponentDialog;

TOOL* MakeComponent(CEditWnd* view, TOOL* previous, const TOOL_ARGS& args) {
  // The index is taken unchecked; ComponentExists tests it before the glyph's list is read.
  return new SEACTOOL(view, previous, args.elementIndex);
}

// Placed corners are held within this many units: a record may carry any
// scale (a file, the properties), and the screen mapping must not overflow.
constexpr double kPlacedLimit = 1000000.0;

// v rounded half up (ceil(v - 0.5)), held to the placed range.
int32_t Round(double v) {
  // NaN has to go first, because clamp would let it through and converting it to an integer is
  // undefined. A tie goes to the lower integer: 2.5 gives 2 and -2.5 gives -3. The clamp comes
  // before the conversion, so a huge product cannot overflow int32_t.
  if (std::isnan(v)) return 0;
  return int32_t(std::clamp(std::ceil(v - 0.5), -kPlacedLimit, kPlacedLimit));
}

ui::Rect Inflated(const IRECT& r, int32_t d) {
  return ui::Rect{r.xmin - d, r.ymin - d, r.xmax + d, r.ymax + d};
}

ui::DialogTemplate PanelTemplate() {
  ui::DialogTemplate t;
  // A child window, not a window of its own. OK and Cancel carry the ids shared by the tool
  // panels, while the scale button has an id of this tool, which OnToolCommand treats like the
  // menu's 100 % command.
  t.style = ui::ws::kChild | ui::ds::kSetFont;
  t.units = {0, 0, 108, 16};
  t.items = {
      ui::dlgitem::DefPushButton("OK", kToolPanelOk, {2, 2, 28, 12}),
      ui::dlgitem::PushButton("Cancel", kToolPanelCancel, {32, 2, 28, 12}),
      ui::dlgitem::PushButton("Scale 100%", int(SEACTOOL::kScale100Button), {62, 2, 44, 12}),
  };
  return t;
}

}  // namespace component_tool_detail

namespace cptd = component_tool_detail;

COMPONENT_PROPERTIES_DIALOG SetComponentPropertiesDialog(COMPONENT_PROPERTIES_DIALOG run) {
  // Hands back the runner that was set before, so a caller can put it in place again later; null
  // restores the program's own dialog.
  COMPONENT_PROPERTIES_DIALOG before = cptd::g_RunProperties;
  cptd::g_RunProperties = run != nullptr ? run : cptd::RunComponentDialog;
  return before;
}

// ---------------------------------------------------------------------------
// Life

SEACTOOL::SEACTOOL(CEditWnd* v, TOOL* p, int32_t index) : TOOL(v, p) {
  // Empty until UpdateBounds finds a referenced glyph. With a bad index or a missing reference it
  // stays so, and DrawFrame and HitTest then do nothing.
  unscaled.MakeEmpty();
  componentIndex = index;
  busy = 1;
  cursor = LoadCursor();
  RefreshCursor();
  const std::string caption = res::LoadTextOr(kPanelCaption, "Composite");
  SendToViewFrame(view, WMX_SHOWTOOLPANEL, ui::WPARAM(kPanelTemplate),
                  reinterpret_cast<ui::LPARAM>(caption.c_str()));
  // The master and the record must be set before UpdateBounds: the record's index names the glyph
  // to measure, and the master chooses both the outline measured and the scale and shift applied
  // to it.
  master = view != nullptr ? view->context.master : 0;
  if (ComponentExists()) record = (*view->glyph->components)[componentIndex];
  dragged = -1;
  changeStarted = 0;
  UpdateBounds();
  DrawFrame(nullptr);
  changeKind = kUndoKind;
  toolKind = kToolKind;
}

SEACTOOL::~SEACTOOL() {
  // The frame is on the window while the tool is busy; Apply takes it off
  // before it repaints.
  if (busy) DrawFrame(nullptr);
  busy = 0;
  SendToViewFrame(view, WMX_HIDETOOLPANEL, 0, 0);
  if (ui::Window* main = ui::MainWindow()) main->Post(WMX_REFRESHPANELS, 0, 0);
}

void SEACTOOL::Pop() {
  SendToViewFrame(view, WMX_HIDETOOLPANEL, 0, 0);
  TOOL::Pop();
}

const ui::Cursor* SEACTOOL::LoadCursor() {
  return ui::LoadCursor(kCursor);
}

int32_t SEACTOOL::GetPromptId() {
  return kPrompt;
}

int SEACTOOL::WantsRightButton(uint32_t, int32_t, int32_t) {
  return 1;
}

bool SEACTOOL::ComponentExists() const {
  // The index can go stale while the tool lives, as the glyph's list may shrink or vanish, so
  // methods that read or write the entry ask here first.
  if (view == nullptr || !view->HasGlyph()) return false;
  const GLYPH* g = view->glyph;
  return g->components && componentIndex >= 0 && componentIndex < g->components->Count();
}

GLYPH* SEACTOOL::ReferencedGlyph() const {
  if (view == nullptr || view->font == nullptr) return nullptr;
  // The index comes from the component's entry and may point outside this font; such a component
  // has no glyph, and callers must expect null.
  if (record.index < 0 || record.index >= view->font->glyphs.Count()) return nullptr;
  return view->font->GetGlyph(record.index);
}

int SEACTOOL::MasterSlot() const {
  // The index into the record's scales and shifts, held to 0 to 15 whatever the view's master is,
  // so that callers can use it without a check.
  return std::clamp(master, 0, 15);
}

// ---------------------------------------------------------------------------
// The boxes

void SEACTOOL::UpdateBounds() {
  // Measures the referenced glyph with its own components included, before this component's scale
  // and shift. PlaceBox alone is enough after a change of the record's numbers; a new reference or
  // another master needs this full step.
  if (const GLYPH* g = ReferencedGlyph()) {
    // Font units of the current master: no blend, no mapping, no flags.
    GEOMCONTEXT units;
    units.master = MasterSlot();
    units.flags = 0;
    units.gridX = 100;
    units.gridY = 100;
    SRECT box;
    box.MakeEmpty();
    g->GetBoundsWithComponents(units, &box, nullptr, 0, 0);
    unscaled = box;
  }
  PlaceBox();
}

void SEACTOOL::PlaceBox() {
  const int m = MasterSlot();
  // Each corner is the shift plus the rounded scaled coordinate. With x from 40 to 340, scale 0.5
  // and shift 80, left is 80 + 20 = 100 and right is 80 + 170 = 250. A negative scale puts left
  // beyond right, and the box is kept that way, not normalised. An empty box leaves the corners
  // alone, but the origin still follows the shift.
  const SEACDATA::SCALE s = record.scale[m];
  const SPOINT shift = record.delta[m];
  if (!unscaled.IsEmpty()) {
    placed.left = shift.x + cptd::Round(unscaled.xMin * s.x);
    placed.top = shift.y + cptd::Round(unscaled.yMin * s.y);
    placed.right = shift.x + cptd::Round(unscaled.xMax * s.x);
    placed.bottom = shift.y + cptd::Round(unscaled.yMax * s.y);
  }
  origin = shift;
}

void SEACTOOL::StoreTransform(SEACDATA* r) const {
  const int m = MasterSlot();
  // The inverse of PlaceBox: with x from 40 to 340 and corners at 100 and 250, the scale is 150 /
  // 300 = 0.5 and the shift 100 - 20 = 80. An axis without extent gets scale 1.0 instead of a
  // division by zero. Only the current master's slot of `r` changes.
  const double w = double(unscaled.xMax) - unscaled.xMin;
  const double h = double(unscaled.yMax) - unscaled.yMin;
  const double sx = w != 0 ? (double(placed.right) - placed.left) / w : 1.0;
  const double sy = h != 0 ? (double(placed.bottom) - placed.top) / h : 1.0;
  r->scale[m].x = sx;
  r->scale[m].y = sy;
  r->delta[m] = SPOINT::Clamped(int64_t(placed.left) - cptd::Round(unscaled.xMin * sx),
                                int64_t(placed.top) - cptd::Round(unscaled.yMin * sy));
}

IPOINT SEACTOOL::Centre() const {
  // The halves are cut toward zero, so -5 and 2 give -1. HitTest and DragHandle both measure from
  // this same centre, which keeps the cut part from turning into a shift of the box.
  return IPOINT{int32_t((int64_t(placed.left) + placed.right) / 2),
                int32_t((int64_t(placed.top) + placed.bottom) / 2)};
}

IRECT SEACTOOL::ScreenBox() const {
  IPOINT a, b;
  view->context.ToScreen(&a, placed.left, placed.top);
  view->context.ToScreen(&b, placed.right, placed.bottom);
  IRECT r;
  r.Set(a.x, a.y, b.x, b.y);
  return r;
}

void SEACTOOL::StoreRecord() {
  // Writes the whole entry back, the other masters' scales and shifts included. BeginChange has to
  // run before this, or the undo point would already hold the new values.
  if (!ComponentExists()) return;
  (*view->glyph->components)[componentIndex] = record;
}

// ---------------------------------------------------------------------------
// Changes

void SEACTOOL::BeginChange() {
  // Runs once in the tool's life, so a single undo takes back the work on all components visited.
  // It must come before the first write to the glyph; changing `record` earlier does no harm,
  // since that is the tool's own copy. The TrueType data is dropped after the undo point is made,
  // not before.
  if (changeStarted || view == nullptr || !view->HasGlyph()) return;
  view->BeforeGlyphChange(view->glyphIndex, changeKind);
  view->glyph->FreeTrueTypeData();
  changeStarted = 1;
}

void SEACTOOL::Commit() {
  if (view == nullptr) return;
  // The whole view is repainted, so callers may move the box without first erasing the inverted
  // frame. They store the record before they come here.
  view->Invalidate();
  view->Update();
  // The main frame may end the tool inside this send: it is the last step.
  ui::SendToMainWindow(WMX_GLYPHCHANGED, ui::WPARAM(view->glyphIndex),
                       reinterpret_cast<ui::LPARAM>(view));
}

void SEACTOOL::Apply() {
  // Kept in a local because the send below may end the tool, after which its own `view` field must
  // not be read.
  CEditWnd* v = view;
  // Off the window before the repaint, so that no later XOR brings it back.
  if (busy) DrawFrame(nullptr);
  // With this cleared, Draw leaves the frame out of the coming repaint and the destructor does not
  // invert it a second time.
  busy = 0;
  if (v == nullptr) {
    Pop();
    return;
  }
  if (v->HasGlyph() && v->glyph->auditFindings) v->glyph->auditFindings->DeleteAll();
  v->Invalidate();
  ui::SendToMainWindow(WMX_GLYPHCHANGED, ui::WPARAM(v->glyphIndex), reinterpret_cast<ui::LPARAM>(v));
  // The notice may have ended the tool already.
  if (!IsToolOnStack(v, this)) return;
  if (ComponentExists()) Pop();
}

void SEACTOOL::Cancel() {
  // Without a change of its own the tool has made no undo point, and an undo would take back
  // something done before it started. It then ends as Apply does.
  if (!changeStarted) {
    Apply();
    return;
  }
  // The main frame's undo replaces the glyph, and the replacement ends this
  // tool inside the send: nothing of it may be touched afterwards.
  ui::SendToMainWindow(WMX_UNDO, 0, 0);
}

void SEACTOOL::OnMasterChanged() {
  if (view == nullptr) return;
  master = view->context.master;
  // The outline, scale and shift all differ from master to master, so the referenced glyph is
  // measured again, not just placed again.
  UpdateBounds();
  view->Invalidate();
}

void SEACTOOL::OnGlyphChanged() {
  if (view == nullptr) return;
  if (ComponentExists()) {
    // The glyph's entry wins over the tool's copy: a stale record would overwrite the new values
    // at the next StoreRecord.
    record = (*view->glyph->components)[componentIndex];
    UpdateBounds();
    view->Invalidate();
    return;
  }
  view->Invalidate();
  Pop();
}

void SEACTOOL::SelectComponent(int32_t index) {
  if (view == nullptr || !view->HasGlyph() || !view->glyph->components) return;
  const int32_t count = view->glyph->components->Count();
  if (count <= 0) return;
  // Steps past either end wrap round: with three components, index 3 becomes 0 and -1 becomes 2.
  // Edits to the component left behind are already in the glyph, so replacing the record loses
  // nothing.
  if (index < 0) index = count - 1;
  if (index >= count) index = 0;
  componentIndex = index;
  record = (*view->glyph->components)[componentIndex];
  UpdateBounds();
  view->Invalidate();
  view->Update();
}

// ---------------------------------------------------------------------------
// The frame

int SEACTOOL::HitTest(int32_t x, int32_t y) {
  if (view == nullptr || !view->HasGlyph() || view->mapping() == nullptr) return -1;
  if (!ComponentExists() || unscaled.IsEmpty()) return -1;
  // Distances are compared in screen pixels, so a handle is as easy to catch at one zoom as at
  // another. The area is a square of d pixels to each side of the handle.
  const int64_t d = ui::GetSystemMetric(ui::sm::kCxFrame);
  const auto near = [&](int32_t fx, int32_t fy) {
    IPOINT s;
    view->context.ToScreen(&s, fx, fy);
    return std::llabs(int64_t(s.x) - x) <= d && std::llabs(int64_t(s.y) - y) <= d;
  };
  // The order settles overlaps: the origin marker wins over a corner, a corner over the centre,
  // and the inside of the box comes last. On a very small box the corners therefore hide the
  // centre.
  if (near(origin.x, origin.y)) return kOriginHandle;
  if (near(placed.left, placed.top)) return 0;
  if (near(placed.right, placed.bottom)) return 3;
  if (near(placed.left, placed.bottom)) return 1;
  if (near(placed.right, placed.top)) return 2;
  const IPOINT c = Centre();
  if (near(c.x, c.y)) {
    // A press on the centre marker counts as exactly on the centre, so there is no grab offset and
    // the few pixels of aiming error are dropped.
    moveAnchor = SPOINT::Clamped(c.x, c.y);
    grabOffset = SPOINT();
    return kMoveHandle;
  }
  const IRECT r = ScreenBox();
  if (x >= r.xmin && x <= r.xmax && y >= r.ymin && y <= r.ymax) {
    ClampPoint(&x, &y);
    const VIEWTRANSFORM& m = *view->mapping();
    const int32_t fx = TOOL::ClampFontUnit(m.ToFontX(x));
    const int32_t fy = TOOL::ClampFontUnit(m.ToFontY(y));
    moveAnchor = SPOINT::Clamped(fx, fy);
    // Remembers how far from the centre the box was grabbed; without it the centre would jump to
    // the cursor at the first move.
    grabOffset = SPOINT::Clamped(int64_t(fx) - c.x, int64_t(fy) - c.y);
    return kMoveHandle;
  }
  return -1;
}

void SEACTOOL::DrawFrame(CANVAS* canvas) {
  // Drawing twice erases the frame only if both drawings match. The placed box, the origin, the
  // component's index and the view's mapping must therefore stay the same between them, or the
  // whole view must be repainted.
  if (view == nullptr || view->font == nullptr || unscaled.IsEmpty()) return;
  const FEEDBACKCANVAS target(canvas, view);
  CANVAS* c = target.get();
  if (c == nullptr) return;
  c->SaveDC();
  c->SetROP2(gfx::Mix::kXor);
  const IRECT r = ScreenBox();
  const gfx::Pen* framePen = SharedPen(cptd::kFramePen);
  c->SelectBrush(gfx::DrawContext::StockNullBrush());
  if (framePen != nullptr) c->SelectPen(framePen);
  IRECT outer = r;
  outer.xmax += 1;
  outer.ymax += 1;
  c->Rectangle(outer);

  // Double edges mark a direction kept at 100 %.
  if (const gfx::Pen* kept = SharedPen(cptd::kKeptScalePen)) c->SelectPen(kept);
  // The test uses rounded, signed extents. A height of 300 placed as 300 matches, and so may a
  // scale of 1.001, whose 300.3 rounds to 300; a mirrored box of -300 does not. A kept height
  // doubles the left and right edges, a kept width the top and bottom ones.
  const int64_t uw = int64_t(unscaled.xMax) - unscaled.xMin;
  const int64_t uh = int64_t(unscaled.yMax) - unscaled.yMin;
  if (uh != 0 && int64_t(placed.bottom) - placed.top == uh) {
    c->MoveTo(r.xmin + 1, r.ymin);
    c->LineTo(r.xmin + 1, r.ymax);
    c->MoveTo(r.xmax - 1, r.ymin);
    c->LineTo(r.xmax - 1, r.ymax);
  }
  if (uw != 0 && int64_t(placed.right) - placed.left == uw) {
    c->MoveTo(r.xmin, r.ymin + 1);
    c->LineTo(r.xmax, r.ymin + 1);
    c->MoveTo(r.xmin, r.ymax - 1);
    c->LineTo(r.xmax, r.ymax - 1);
  }

  c->DrawCornerMarkers(r);
  c->DrawCenterMarker(r);
  IPOINT o;
  view->context.ToScreen(&o, origin.x, origin.y);
  c->DrawMarker(o.x, o.y, cptd::kOriginMarker);

  // The slant line through the centre, across the whole client height.
  if (framePen != nullptr) c->SelectPen(framePen);
  const IPOINT centre = Centre();
  IPOINT cs;
  view->context.ToScreen(&cs, centre.x, centre.y);
  const ui::Rect client = view->GetClientRect();
  // An italic angle of -12 gives a sine of about 0.208, so a point 100 pixels above the centre
  // lies 21 pixels to its right. Below the centre the difference is negative and the line goes
  // left.
  const double s = std::sin(-view->font->info.italic_angle * cptd::kPi / 180);
  c->MoveTo(cs.x + cptd::Round(s * (double(cs.y) - client.top)), client.top);
  c->LineTo(cs.x + cptd::Round(s * (double(cs.y) - client.bottom)), client.bottom);

  // Shown counting from 1, though the index counts from 0.
  c->DrawBigNumber(r.xmin + cptd::kNumberInset, r.ymin + cptd::kNumberInset, componentIndex + 1);
  c->RestoreDC();
}

void SEACTOOL::Draw(CANVAS* canvas) {
  if (busy) DrawFrame(canvas);
}

// ---------------------------------------------------------------------------
// The drag

void SEACTOOL::OnLButtonDown(uint32_t, int32_t x, int32_t y) {
  dragged = HitTest(x, y);
  // The capture keeps the moves and the release coming when the cursor leaves the window in
  // mid-drag.
  if (dragged != -1 && view != nullptr) view->SetCapture();
}

void SEACTOOL::OnLButtonUp(uint32_t, int32_t, int32_t) {
  ui::Window::ReleaseCapture();
  if (dragged == -1 || view == nullptr) return;
  // Cleared before the send, since the tool may be gone after it. The moves have already stored
  // the record, so the release only has to give notice.
  dragged = -1;
  ui::SendToMainWindow(WMX_GLYPHCHANGED, ui::WPARAM(view->glyphIndex),
                       reinterpret_cast<ui::LPARAM>(view));
}

void SEACTOOL::OnMouseMove(uint32_t flags, int32_t x, int32_t y) {
  if (dragged == -1 || view == nullptr || !ComponentExists() || view->mapping() == nullptr) return;
  // Taken before the drag step, so that the repainted area covers both the old place and the new
  // one.
  const IRECT before = ScreenBox();
  // The frame is taken away and drawn again where the stored transform puts
  // it: the corners it rounds to may differ by a unit from the dragged ones,
  // and an inverted frame must be erased exactly where it was drawn.
  DrawFrame(nullptr);
  DragHandle(dragged, flags, x, y);
  const IRECT after = ScreenBox();
  IRECT area = before;
  area.Include(after);
  // The order matters: the transform is read from the dragged corners, the undo point is made
  // while the glyph still has its old entry, then the entry is written. PlaceBox comes after that
  // and replaces the dragged corners by those the transform gives.
  StoreTransform(&record);
  BeginChange();
  StoreRecord();
  PlaceBox();
  DrawFrame(nullptr);
  const ui::Rect dirty = cptd::Inflated(area, kRepaintMargin);
  view->Invalidate(&dirty);
}

// Changes only `placed` and `origin`; turning them into a stored transform is left to OnMouseMove,
// which has also checked the view, its mapping and the component.
void SEACTOOL::DragHandle(int handle, uint32_t flags, int32_t x, int32_t y) {
  const bool shift = (flags & ui::mk::kShift) != 0;
  const bool ctrl = (flags & ui::mk::kControl) != 0;
  ClampPoint(&x, &y);
  const VIEWTRANSFORM& m = *view->mapping();
  SPOINT f = SPOINT::Clamped(TOOL::ClampFontUnit(m.ToFontX(x)), TOOL::ClampFontUnit(m.ToFontY(y)));
  view->glyph->SnapPoint(view->context, TOOL::HitDistance(), uint32_t(view->context.snap), &f,
                         view->font->guides.get(), view->font->mask.get(), nullptr);
  IPOINT p{f.x, f.y};
  // The centre before this step: the fixed point for a Ctrl scale, and the start from which a move
  // is measured.
  const IPOINT c = Centre();

  if (handle >= 0 && handle <= 3) {
    // The dragged corner's and the opposite corner's fields of the placed
    // box, and the unscaled coordinates behind them.
    const bool rightSide = handle >= 2;
    // Handles 0 and 1 are the left corners, 2 and 3 the right ones; 1 and 3 lie on the bottom
    // side. These are the sides of the unscaled box, so on a mirrored component the left corner
    // may appear on the right.
    const bool bottomSide = handle == 1 || handle == 3;
    int32_t* dragX = rightSide ? &placed.right : &placed.left;
    int32_t* dragY = bottomSide ? &placed.bottom : &placed.top;
    int32_t* oppX = rightSide ? &placed.left : &placed.right;
    int32_t* oppY = bottomSide ? &placed.top : &placed.bottom;
    const int32_t uDragX = rightSide ? unscaled.xMax : unscaled.xMin;
    const int32_t uOppX = rightSide ? unscaled.xMin : unscaled.xMax;
    const int32_t uDragY = bottomSide ? unscaled.yMax : unscaled.yMin;
    const int32_t uOppY = bottomSide ? unscaled.yMin : unscaled.yMax;
    if (shift) {
      // Both axes take the larger factor, each with its own sign. For a 200 by 100 box with the
      // opposite corner at 0, 0, a point at 300, 120 gives 1.5 and 1.2, so both become 1.5 and the
      // corner goes to 300, 150.
      const double w = double(unscaled.xMax) - unscaled.xMin;
      const double h = double(unscaled.yMax) - unscaled.yMin;
      double fx = w != 0 ? (rightSide ? double(p.x) - *oppX : double(*oppX) - p.x) / w : 1.0;
      double fy = h != 0 ? (bottomSide ? double(p.y) - *oppY : double(*oppY) - p.y) / h : 1.0;
      const double s = std::fabs(std::max(fx, fy));
      fx = std::copysign(s, fx);
      fy = std::copysign(s, fy);
      // Rounds the two ends separately, as PlaceBox does, so that the corner lands where the
      // stored transform will put it.
      p.x = TOOL::ClampFontUnit(int64_t(*oppX) + cptd::Round(uDragX * fx) - cptd::Round(uOppX * fx));
      p.y = TOOL::ClampFontUnit(int64_t(*oppY) + cptd::Round(uDragY * fy) - cptd::Round(uOppY * fy));
    }
    *dragX = p.x;
    *dragY = p.y;
    // Reflects the dragged corner through the old centre: with the centre at 100 and the corner at
    // 180, the opposite corner goes to 20 and the centre stays.
    if (ctrl) {
      *oppX = int32_t(2 * int64_t(c.x) - p.x);
      *oppY = int32_t(2 * int64_t(c.y) - p.y);
    }
    // The new scale moves the origin too. It is worked out on a copy, so that the record itself
    // stays unchanged here.
    SEACDATA temporary = record;
    StoreTransform(&temporary);
    origin = temporary.delta[MasterSlot()];
  } else if (handle == kMoveHandle || handle == kOriginHandle) {
    if (shift) {
      SPOINT q = SPOINT::Clamped(p.x, p.y);
      ConstrainAngle(&q, moveAnchor, q, ctrl ? kStep90Degrees : kStep15Degrees);
      p = IPOINT{q.x, q.y};
    }
    // A box centred at 100 and grabbed at 130 has a grab offset of 30; a move to 145 shifts it by
    // 145 - 100 - 30 = 15. The next step measures from the new centre 115, so the same point then
    // gives 0.
    int64_t dx, dy;
    if (handle == kMoveHandle) {
      dx = int64_t(p.x) - c.x - grabOffset.x;
      dy = int64_t(p.y) - c.y - grabOffset.y;
    } else {
      dx = int64_t(p.x) - origin.x;
      dy = int64_t(p.y) - origin.y;
    }
    placed.left = TOOL::ClampFontUnit(placed.left + dx);
    placed.right = TOOL::ClampFontUnit(placed.right + dx);
    placed.top = TOOL::ClampFontUnit(placed.top + dy);
    placed.bottom = TOOL::ClampFontUnit(placed.bottom + dy);
    origin = SPOINT::Clamped(origin.x + dx, origin.y + dy);
  }
}

// ---------------------------------------------------------------------------
// Keys, menu, properties

void SEACTOOL::OnKeyDown(uint32_t key, uint32_t repeat, uint32_t) {
  if (dragged != -1 || view == nullptr) return;
  // Key repeats are folded into one nudge: a count of 3 with Shift moves 30 units. Zero counts as
  // one, and the cap of 1000 keeps the step at 10000 or less. Stepping between components ignores
  // the count.
  int32_t step = repeat != 0 ? int32_t(std::min<uint32_t>(repeat, 1000)) : 1;
  if (ui::GetKeyState(ui::vk::kShift) < 0) step *= 10;
  switch (key) {
    case ui::vk::kTab:
    case ui::vk::kNext:
      SelectComponent(componentIndex + 1);
      break;
    case ui::vk::kPrior:
      SelectComponent(componentIndex - 1);
      break;
    case ui::vk::kLeft:
      Nudge(-step, 0, 0);
      break;
    case ui::vk::kUp:
      // Font units grow upward, so the Up key adds to y.
      Nudge(0, step, 0);
      break;
    case ui::vk::kRight:
      Nudge(step, 0, 0);
      break;
    case ui::vk::kDown:
      Nudge(0, -step, 0);
      break;
    default:
      break;
  }
}

void SEACTOOL::Nudge(int32_t dx, int32_t dy, uint32_t) {
  if (!ComponentExists()) return;
  // The undo point comes before the shift is written to the glyph. Only the current master's shift
  // changes, so the box is just placed again, not measured again.
  BeginChange();
  SPOINT& d = record.delta[MasterSlot()];
  d = SPOINT::Clamped(TOOL::ClampFontUnit(int64_t(d.x) + dx), TOOL::ClampFontUnit(int64_t(d.y) + dy));
  StoreRecord();
  PlaceBox();
  dragged = -1;
  Commit();
}

void SEACTOOL::OnLButtonDblClk(uint32_t, int32_t, int32_t) {
  ShowProperties();
}

void SEACTOOL::OnRButtonDown(uint32_t, int32_t x, int32_t y) {
  // No menu during a drag, as its commands could delete or replace the component being dragged.
  if (dragged == -1) ShowContextMenu(x, y);
}

void SEACTOOL::ShowContextMenu(int32_t x, int32_t y) {
  if (view == nullptr) return;
  // A negative key state means the key is down, so this branch is the plain right press without
  // Ctrl.
  if (ui::GetKeyState(ui::vk::kControl) >= 0) {
    currentElementKind = kComponentElement;
    currentElementIndex = componentIndex;
    CONTEXT_MENU_RECORD menu;
    menu.x = x;
    menu.y = y;
    menu.position = 0;
    menu.menuId = kMenu;
    SendToViewFrame(view, WMX_CONTEXTMENU, cptd::kToolMenu, reinterpret_cast<ui::LPARAM>(&menu));
    return;
  }
  // Ctrl: the pairs of same-named anchors of the composite and of the
  // referenced glyph; none at all is worth a beep.
  const GLYPH* g = view->HasGlyph() ? view->glyph : nullptr;
  const GLYPH* ref = ReferencedGlyph();
  int pairs = 0;
  if (g != nullptr && ref != nullptr && g->otData && ref->otData) {
    for (const OTANCHOR& a : g->otData->anchors)
      if (ref->otData->FindAnchor(a.name, false) >= 0) ++pairs;
  }
  if (pairs == 0) ui::MessageBeep(0);
}

void SEACTOOL::OnUpdatePopupCommand(uint32_t id, int* enable, int* check) {
  int on = 1;
  // The states describe the current master only; another master may have a shift or scale of its
  // own.
  const SEACDATA::SCALE s = record.scale[MasterSlot()];
  const SPOINT d = record.delta[MasterSlot()];
  switch (id) {
    case kResetShift:
      on = d.x != 0 || d.y != 0;
      break;
    case kSetScale100:
      // An exact comparison serves here: when a drag brings an extent back to its unscaled size,
      // StoreTransform divides two equal whole numbers and gets exactly 1.0.
      on = s.x != 1.0 || s.y != 1.0;
      break;
    case kMakeFirst:
      on = componentIndex > 0;
      break;
    case kHMirror:
    case kVMirror:
      on = !unscaled.IsEmpty();
      break;
    case kCopyAnchors: {
      const GLYPH* ref = ReferencedGlyph();
      on = ref != nullptr && ref->otData && ref->otData->anchors.Count() > 0;
      break;
    }
    default:
      break;
  }
  if (enable != nullptr) *enable = on;
  if (check != nullptr) *check = 0;
}

void SEACTOOL::OnUpdateToolCommand(uint32_t, int* enable, int* check) {
  if (enable != nullptr) *enable = 1;
  if (check != nullptr) *check = 0;
}

void SEACTOOL::OnToolCommand(uint32_t id, uint32_t) {
  if (view == nullptr || !ComponentExists()) return;
  GLYPH* glyph = view->glyph;
  // Commands that change the scale or shift edit this master's slot in the record, then make the
  // undo point, store, place and commit. Each case returns right after Commit or Apply, since the
  // tool may no longer exist.
  const int m = MasterSlot();
  switch (id) {
    case kDecompose:
      BeginChange();
      glyph->DecomposeComponent(componentIndex, &view->font->glyphs);
      glyph->UpdateHintFlags();
      glyph->CompareWithMask();
      Apply();
      return;
    case kDelete: {
      BeginChange();
      EXARRAY<SEACDATA>& list = *glyph->components;
      list.RemoveAt(componentIndex, 1, true);
      // An emptied list is given up altogether, and `list` must not be used after that.
      if (list.Count() == 0) glyph->components.reset();
      Apply();
      return;
    }
    case kResetShift:
      record.delta[m] = SPOINT();
      BeginChange();
      StoreRecord();
      PlaceBox();
      Commit();
      return;
    case kSetScale100:
    case kScale100Button:
      record.scale[m] = SEACDATA::SCALE{};
      // Keeps the left and top corner in place: with that corner at 100 and an unscaled minimum of
      // 40 the shift becomes 60, and 60 + 40 is 100 again. Without a box there is no corner to
      // keep, and the shift stays.
      if (!unscaled.IsEmpty())
        record.delta[m] = SPOINT::Clamped(int64_t(placed.left) - unscaled.xMin,
                                          int64_t(placed.top) - unscaled.yMin);
      BeginChange();
      StoreRecord();
      PlaceBox();
      Commit();
      return;
    case kHMirror:
    case kVMirror:
      // A referenced glyph with no outline of its own has no box to turn
      // over: the scale would come out of a division by its empty width.
      if (unscaled.IsEmpty()) return;
      if (id == kHMirror)
        std::swap(placed.left, placed.right);
      else
        std::swap(placed.top, placed.bottom);
      // The swapped corners give a negative scale over the same area. For x from 40 to 340 placed
      // at 100 to 250, the swap yields scale -0.5 and shift 250 + 20 = 270.
      StoreTransform(&record);
      BeginChange();
      StoreRecord();
      PlaceBox();
      Commit();
      return;
    case kMakeFirst:
      if (componentIndex == 0) return;
      BeginChange();
      // Only two entries change places: A, B, C with C current becomes C, B, A. The record needs
      // no reload, as it already equals the entry now in front.
      std::swap((*glyph->components)[0], (*glyph->components)[componentIndex]);
      componentIndex = 0;
      Commit();
      return;
    case kCopyMetrics: {
      BeginChange();
      const GLYPH* ref = ReferencedGlyph();
      if (ref == nullptr) return;
      const GLYPHTABLE* table = &view->font->glyphs;
      // Moves each master sideways until its left edge meets the reference's: edges at 50 and 30
      // give an offset of 20. A master with an empty box on either side, or with equal edges, is
      // left alone.
      for (int i = 0; i < glyph->Masters(); ++i) {
        SRECT a, b;
        a.MakeEmpty();
        b.MakeEmpty();
        ref->GetBoundingRect(i, &a, table, 0);
        glyph->GetBoundingRect(i, &b, table, 0);
        if (a.IsEmpty() || b.IsEmpty() || a.xMin == b.xMin) continue;
        const SPOINT offset = SPOINT::Clamped(int64_t(a.xMin) - b.xMin, 0);
        glyph->Shift(i, &offset, 0);
      }
      glyph->AssignMetrics(ref);
      // The shift may have changed the component's entry; with the old copy, the next StoreRecord
      // would write the former values back.
      record = (*glyph->components)[componentIndex];
      UpdateBounds();
      Commit();
      return;
    }
    case kCopyAnchors: {
      BeginChange();
      const GLYPH* ref = ReferencedGlyph();
      if (ref != nullptr && ref->otData && ref->otData->anchors.Count() > 0) {
        if (!glyph->otData) glyph->otData = std::make_unique<OTGLYPHINFO>();
        // The reference's anchors replace the glyph's own and are not merged with them.
        glyph->otData->anchors.RemoveAll();
        glyph->otData->anchors.Append(ref->otData->anchors.data(), ref->otData->anchors.Count());
      }
      Commit();
      return;
    }
    case kEditComponent: {
      const ui::LRESULT fontIndex = ui::SendToMainWindow(WMX_GETCURRENTFONTINDEX, 0, 0);
      ui::SendToMainWindow(WMX_OPENGLYPHWINDOW, ui::WPARAM(record.index), ui::LPARAM(fontIndex));
      return;
    }
    case kProperties:
      ShowProperties();
      return;
    default:
      return;
  }
}

void SEACTOOL::ShowProperties() {
  if (dragged != -1 || view == nullptr || !ComponentExists()) return;
  const int m = MasterSlot();
  COMPONENT_PROPERTIES p;
  p.font = view->font;
  p.glyphIndex = view->glyphIndex;
  p.componentGlyph = record.index;
  // The dialog speaks in percent and the record in factors: 0.75 goes out as 75 and comes back as
  // 0.75.
  p.scaleXPercent = record.scale[m].x * 100;
  p.scaleYPercent = record.scale[m].y * 100;
  p.shiftX = record.delta[m].x;
  p.shiftY = record.delta[m].y;
  p.cursor = ui::GetCursorPos();
  p.parent = view;
  // Read before the modal loop, because the check after it must not touch a tool that may have
  // gone.
  CEditWnd* v = view;
  const int ok = cptd::g_RunProperties(p);
  // The dialog's loop may have ended the tool or closed the window.
  if (!IsToolOnStack(v, this)) return;
  v->SetFocus();
  if (!ok || !ComponentExists()) return;
  // OK counts as a change even with the same values. The dialog may have chosen another glyph, so
  // the bounds are measured again below, not just placed again.
  record.index = p.componentGlyph;
  record.scale[m].x = p.scaleXPercent * 0.01;
  record.scale[m].y = p.scaleYPercent * 0.01;
  record.delta[m] = SPOINT::Clamped(TOOL::ClampFontUnit(p.shiftX), TOOL::ClampFontUnit(p.shiftY));
  BeginChange();
  StoreRecord();
  UpdateBounds();
  Commit();
}

int SEACTOOL::ShowCoordinates(int32_t*, int32_t*, std::string* xText, std::string* yText) {
  const int m = MasterSlot();
  // Shows the component's shift in the current master; the cursor's coordinates passed in are
  // ignored.
  const SPOINT d = record.delta[m];
  char text[32];
  std::snprintf(text, sizeof text, "DX: %i", int(d.x));
  if (xText != nullptr) *xText = text;
  std::snprintf(text, sizeof text, "DY: %i", int(d.y));
  if (yText != nullptr) *yText = text;
  METERRECORD meter;
  meter.x = d.x;
  meter.y = d.y;
  meter.dx = cptd::Round(record.scale[m].x);
  meter.dy = cptd::Round(record.scale[m].y);
  meter.shown = METERRECORD::kShowX | METERRECORD::kShowY | METERRECORD::kShowDx |
                METERRECORD::kShowDy;
  SendToViewFrame(view, WMX_SHOWCOORDINATES, 1, reinterpret_cast<ui::LPARAM>(&meter));
  return 12;
}

void RegisterComponentTool() {
  // The static flag registers the template once, however often this is called. The template is
  // static too, so the address handed over stays valid after the return.
  static const bool done = [] {
    static const ui::DialogTemplate panel = cptd::PanelTemplate();
    ui::RegisterDialogTemplate(res::kProgramModule, SEACTOOL::kPanelTemplate, &panel);
    return true;
  }();
  (void)done;
  RegisterToolMaker(tool_class::kComponent, cptd::MakeComponent);
}
