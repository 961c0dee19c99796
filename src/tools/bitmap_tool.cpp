#include "tools/bitmap_tool.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "appkit/wmx_messages.h"
#include "editors/edit_wnd.h"
#include "model/font.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "model/viewtransform.h"
#include "platform/application.h"
#include "platform/graphics.h"
#include "platform/window.h"
#include "resources/resources.h"
#include "tools/feedback_canvas.h"
#include "tools/tool_panel.h"
#include "views/canvas.h"
#include "views/draw_resources.h"

// What the tool answers, besides the TOOL defaults:
//
//   press / move / release   a corner's or the whole box's drag; the glyph
//                            takes the box at the release
//   right press              the tool's menu
//   double click, Enter, OK  ends the tool; Esc, Cancel undo its changes
//   wheel                    swallowed (the tool is busy all its life)
//
// The frame is an inverted drawing: drawn on the window at construction,
// drawn again by every repaint from Draw, and left to the repaint of the
// whole view that the tool's end asks for.

namespace bitmap_tool_detail {

// WMX_CONTEXTMENU kind of a tool's menu.
constexpr ui::WPARAM kToolMenu = 2;
// The frame's pen of the shared drawing resources.
constexpr int kFramePen = 7;

TOOL* MakeBitmap(CEditWnd* view, TOOL* previous, const TOOL_ARGS&) {
  return new BITMAPTOOL(view, previous);
}

// v rounded half down (ceil(v - 0.5)), held to the range of box coordinates.
int64_t RoundHalfDown(double v) {
  if (std::isnan(v)) return 0;
  return int64_t(std::clamp(std::ceil(v - 0.5), -1e6, 1e6));
}

// The centre of two coordinates, rounded as positions are.
int32_t Middle(int16_t a, int16_t b) {
  return int32_t(RoundHalfDown((int32_t(a) + int32_t(b)) * 0.5));
}

// An offset for all of the box's coordinates, held so that none of them
// leaves the kept range; a box already outside may still come back.
int64_t LimitOffset(int64_t d, int16_t a, int16_t b) {
  const int64_t lo = std::min<int64_t>(0, -TOOL::kClampLimit - int64_t(std::min(a, b)));
  const int64_t hi = std::max<int64_t>(0, TOOL::kClampLimit - int64_t(std::max(a, b)));
  return std::clamp(d, lo, hi);
}

}  // namespace bitmap_tool_detail

namespace btd = bitmap_tool_detail;

// ---------------------------------------------------------------------------
// Life

BITMAPTOOL::BITMAPTOOL(CEditWnd* v, TOOL* p) : TOOL(v, p) {
  storedBox.MakeEmpty();
  draggedBox.MakeEmpty();
  grabOffset = SPOINT{0, 0};
  toolKind = kToolKind;
  busy = 1;
  cursor = ui::LoadCursor(kCursor);
  RefreshCursor();
  const std::string caption = res::LoadTextOr(kPanelCaption, "Bitmap");
  SendToViewFrame(view, WMX_SHOWTOOLPANEL, ui::WPARAM(kPanelTemplate),
                  reinterpret_cast<ui::LPARAM>(caption.c_str()));
  master = view != nullptr ? view->context.master : 0;
  draggedHandle = kNoHandle;
  changeStarted = 0;
  if (view != nullptr && view->glyph != nullptr) storedBox = view->glyph->imageBox;
  draggedBox = storedBox;
  DrawFrame(nullptr);
  changeKind = kUndoKind;
}

BITMAPTOOL::~BITMAPTOOL() {
  SendToViewFrame(view, WMX_HIDETOOLPANEL, 0, 0);
  if (ui::Window* main = ui::MainWindow()) main->Post(WMX_REFRESHPANELS, 0, 0);
  // The repaint takes the frame away and shows the layers of the tool below.
  if (view != nullptr) view->Invalidate();
}

const ui::Cursor* BITMAPTOOL::LoadCursor() {
  return ui::LoadCursor(kCursor);
}

int32_t BITMAPTOOL::GetPromptId() {
  return kPrompt;
}

bool BITMAPTOOL::HasBox() const {
  // The glyph's empty box is the whole 16-bit range turned inside out;
  // as corners it would span everything and catch every press.
  return !(storedBox == SRECT().MakeEmpty()) && !(draggedBox == SRECT().MakeEmpty());
}

double BITMAPTOOL::ScaleX() const {
  const int32_t w = view != nullptr && view->glyph != nullptr ? view->glyph->image.width : 0;
  if (w == 0) return 1.0;
  return (double(draggedBox.xMax) - draggedBox.xMin) / w;
}

double BITMAPTOOL::ScaleY() const {
  const int32_t h = view != nullptr && view->glyph != nullptr ? view->glyph->image.height : 0;
  if (h == 0) return 1.0;
  return (double(draggedBox.yMax) - draggedBox.yMin) / h;
}

// ---------------------------------------------------------------------------
// The frame

void BITMAPTOOL::DrawFrame(CANVAS* canvas) {
  if (view == nullptr || view->mapping() == nullptr || !HasBox()) return;
  const FEEDBACKCANVAS target(canvas, view);
  CANVAS* c = target.get();
  if (c == nullptr) return;
  IPOINT a, b;
  view->context.ToScreen(&a, draggedBox.xMin, draggedBox.yMin);
  view->context.ToScreen(&b, draggedBox.xMax, draggedBox.yMax);
  const IRECT r = RectFromPoints(a, b);
  c->SaveDC();
  c->SetROP2(gfx::Mix::kXor);
  c->SelectBrush(gfx::DrawContext::StockNullBrush());
  if (g_DrawResources != nullptr) c->SelectPen(g_DrawResources->Pen(btd::kFramePen));
  c->Rectangle(IRECT{r.xmin, r.ymin, r.xmax + 1, r.ymax + 1});
  c->DrawCornerMarkers(r);
  c->DrawCenterMarker(r);
  c->RestoreDC();
}

void BITMAPTOOL::Draw(CANVAS* canvas) {
  if (busy) DrawFrame(canvas);
}

int BITMAPTOOL::HitTest(int32_t x, int32_t y) {
  if (view == nullptr || view->mapping() == nullptr || !HasBox()) return kNoHandle;
  const int64_t d = ui::GetSystemMetric(ui::sm::kCxFrame);
  const SRECT& box = draggedBox;
  IPOINT lt, rb, lb, rt;
  view->context.ToScreen(&lt, box.xMin, box.yMin);
  view->context.ToScreen(&rb, box.xMax, box.yMax);
  view->context.ToScreen(&lb, box.xMin, box.yMax);
  view->context.ToScreen(&rt, box.xMax, box.yMin);
  const auto near = [&](const IPOINT& c) {
    return std::llabs(int64_t(x) - c.x) <= d && std::llabs(int64_t(y) - c.y) <= d;
  };
  if (near(lt)) return 0;
  if (near(rb)) return 3;
  if (near(lb)) return 1;
  if (near(rt)) return 2;
  const IRECT r = RectFromPoints(lt, rb);
  if (x < r.xmin || x > r.xmax || y < r.ymin || y > r.ymax) return kNoHandle;
  int32_t cx = x, cy = y;
  ClampPoint(&cx, &cy);
  const VIEWTRANSFORM& m = *view->mapping();
  const int32_t fx = std::clamp(m.ToFontX(cx), -kClampLimit, kClampLimit);
  const int32_t fy = std::clamp(m.ToFontY(cy), -kClampLimit, kClampLimit);
  grabOffset =
      SPOINT::Clamped(fx - btd::Middle(box.xMin, box.xMax), fy - btd::Middle(box.yMin, box.yMax));
  return kMoveHandle;
}

// ---------------------------------------------------------------------------
// The drag

void BITMAPTOOL::DragHandle(int handle, uint32_t flags, int32_t x, int32_t y) {
  if (view == nullptr || !view->HasGlyph() || view->mapping() == nullptr) return;
  if (handle < 0 || handle > kMoveHandle) return;
  GLYPH* glyph = view->glyph;
  ClampPoint(&x, &y);
  const VIEWTRANSFORM& m = *view->mapping();
  SPOINT p = SPOINT::Clamped(std::clamp(m.ToFontX(x), -kClampLimit, kClampLimit),
                             std::clamp(m.ToFontY(y), -kClampLimit, kClampLimit));
  const int16_t distance = TOOL::HitDistance();
  glyph->SnapPoint(view->context, distance, uint32_t(view->context.snap), &p,
                   view->font->guides.get(), view->font->mask.get(), nullptr);
  // The same centre the grab was measured from, so a move without motion
  // leaves the box where it was.
  const int32_t cx = btd::Middle(draggedBox.xMin, draggedBox.xMax);
  const int32_t cy = btd::Middle(draggedBox.yMin, draggedBox.yMax);
  const int32_t w = glyph->image.width;
  const int32_t h = glyph->image.height;

  DrawFrame(nullptr);  // the frame goes from its old place

  SRECT& box = draggedBox;
  if (handle == kMoveHandle) {
    const int64_t dx = btd::LimitOffset(int64_t(p.x) - cx - grabOffset.x, box.xMin, box.xMax);
    const int64_t dy = btd::LimitOffset(int64_t(p.y) - cy - grabOffset.y, box.yMin, box.yMax);
    box.xMin = TOOL::ClampFontUnit(box.xMin + dx);
    box.xMax = TOOL::ClampFontUnit(box.xMax + dx);
    box.yMin = TOOL::ClampFontUnit(box.yMin + dy);
    box.yMax = TOOL::ClampFontUnit(box.yMax + dy);
    DrawFrame(nullptr);
    return;
  }

  // The dragged corner's two coordinates and the fixed corner's.
  const bool leftSide = handle == 0 || handle == 1;
  const bool topSide = handle == 0 || handle == 2;
  int16_t& cornerX = leftSide ? box.xMin : box.xMax;
  int16_t& cornerY = topSide ? box.yMin : box.yMax;
  int16_t& fixedX = leftSide ? box.xMax : box.xMin;
  int16_t& fixedY = topSide ? box.yMax : box.yMin;

  int64_t newX = p.x, newY = p.y;
  if (flags & ui::mk::kShift) {
    // Factors measured from the fixed corner toward the dragged one: the
    // box keeps the image's own aspect and cannot turn over.
    const double towardX = leftSide ? double(fixedX) - p.x : double(p.x) - fixedX;
    const double towardY = topSide ? double(fixedY) - p.y : double(p.y) - fixedY;
    double fx = w == 0 ? 1.0 : towardX / w;
    double fy = h == 0 ? 1.0 : towardY / h;
    if (fx < 0) fx = 0;
    if (fy < 0) fy = 0;
    const double s = std::max(fx, fy);
    const int64_t ex = btd::RoundHalfDown(w * s), ey = btd::RoundHalfDown(h * s);
    newX = leftSide ? fixedX - ex : fixedX + ex;
    newY = topSide ? fixedY - ey : fixedY + ey;
  }
  cornerX = TOOL::ClampFontUnit(newX);
  cornerY = TOOL::ClampFontUnit(newY);
  if (flags & ui::mk::kControl) {
    fixedX = TOOL::ClampFontUnit(2 * int64_t(cx) - cornerX);
    fixedY = TOOL::ClampFontUnit(2 * int64_t(cy) - cornerY);
  }
  DrawFrame(nullptr);
}

void BITMAPTOOL::OnLButtonDown(uint32_t, int32_t x, int32_t y) {
  if (draggedHandle != kNoHandle) return;
  draggedHandle = HitTest(x, y);
  if (draggedHandle != kNoHandle && view != nullptr) view->SetCapture();
}

void BITMAPTOOL::OnMouseMove(uint32_t flags, int32_t x, int32_t y) {
  if (draggedHandle != kNoHandle) DragHandle(draggedHandle, flags, x, y);
}

void BITMAPTOOL::OnLButtonUp(uint32_t, int32_t, int32_t) {
  ui::Window::ReleaseCapture();
  if (draggedHandle == kNoHandle) return;
  draggedHandle = kNoHandle;
  if (view == nullptr || !view->HasGlyph()) return;
  // A click on a handle without motion is a change too: the undo point and
  // the notice come all the same.
  StartChange();
  storedBox = draggedBox;
  view->glyph->imageBox = storedBox;
  draggedBox = storedBox;
  view->Invalidate();
  view->Update();
  ui::SendToMainWindow(WMX_GLYPHCHANGED, ui::WPARAM(view->glyphIndex),
                       reinterpret_cast<ui::LPARAM>(view));
}

void BITMAPTOOL::OnLButtonDblClk(uint32_t, int32_t, int32_t) {
  Apply();
}

void BITMAPTOOL::StartChange() {
  if (changeStarted || view == nullptr) return;
  view->BeforeGlyphChange(view->glyphIndex, changeKind);
  changeStarted = 1;
}

void BITMAPTOOL::StoreBox(const SRECT& box) {
  if (view == nullptr || !view->HasGlyph()) return;
  // The same box again changes nothing and makes no undo point.
  if (box == storedBox && box == draggedBox && box == view->glyph->imageBox) return;
  StartChange();
  storedBox = box;
  view->glyph->imageBox = storedBox;
  draggedBox = storedBox;
  view->Invalidate();
  view->Update();
  ui::SendToMainWindow(WMX_GLYPHCHANGED, ui::WPARAM(view->glyphIndex),
                       reinterpret_cast<ui::LPARAM>(view));
}

SRECT BITMAPTOOL::ProportionalBox() const {
  const int32_t w = view != nullptr && view->glyph != nullptr ? view->glyph->image.width : 0;
  const int32_t h = view != nullptr && view->glyph != nullptr ? view->glyph->image.height : 0;
  // The larger scale's magnitude for both axes; a mirrored axis stays
  // mirrored.
  const double fx = ScaleX(), fy = ScaleY();
  const double s = std::max(std::fabs(fx), std::fabs(fy));
  const int64_t ex = btd::RoundHalfDown(w * std::copysign(s, fx));
  const int64_t ey = btd::RoundHalfDown(h * std::copysign(s, fy));
  const SRECT& d = draggedBox;
  return SRECT{d.xMin, d.yMin, TOOL::ClampFontUnit(d.xMin + ex), TOOL::ClampFontUnit(d.yMin + ey)};
}

// ---------------------------------------------------------------------------
// Right button, menu and panel

void BITMAPTOOL::OnRButtonDown(uint32_t, int32_t x, int32_t y) {
  ShowContextMenu(x, y);
}

int BITMAPTOOL::WantsRightButton(uint32_t, int32_t, int32_t) {
  return 1;
}

void BITMAPTOOL::ShowContextMenu(int32_t x, int32_t y) {
  if (draggedHandle != kNoHandle) return;
  CONTEXT_MENU_RECORD record;
  record.x = x;
  record.y = y;
  record.position = 0;
  record.menuId = kMenu;
  // The menu's command may end the tool inside the send: nothing after it.
  SendToViewFrame(view, WMX_CONTEXTMENU, btd::kToolMenu, reinterpret_cast<ui::LPARAM>(&record));
}

void BITMAPTOOL::OnUpdatePopupCommand(uint32_t id, int* enable, int* check) {
  int on = 1;
  switch (id) {
    case kSetScale100:
      on = HasBox() && (ScaleX() != 1.0 || ScaleY() != 1.0);
      break;
    case kScaleProportionally:
      // Off when it would give the same box: a mirrored box of the image's
      // aspect, or scales that differ by less than the rounding.
      on = HasBox() && std::fabs(ScaleX()) != std::fabs(ScaleY()) &&
           !(ProportionalBox() == draggedBox);
      break;
    default:
      break;
  }
  if (enable != nullptr) *enable = on;
  if (check != nullptr) *check = 0;
}

void BITMAPTOOL::OnUpdateToolCommand(uint32_t, int* enable, int* check) {
  if (enable != nullptr) *enable = 1;
  if (check != nullptr) *check = 0;
}

void BITMAPTOOL::OnToolCommand(uint32_t id, uint32_t) {
  if (view == nullptr || !view->HasGlyph()) return;
  GLYPH* glyph = view->glyph;
  const int32_t w = glyph->image.width;
  const int32_t h = glyph->image.height;
  const SRECT& d = draggedBox;
  switch (id) {
    case kSetScale100:
      if (!HasBox()) return;
      StoreBox(
          SRECT{d.xMin, d.yMin, TOOL::ClampFontUnit(int64_t(d.xMin) + w), TOOL::ClampFontUnit(int64_t(d.yMin) + h)});
      return;
    case kScaleProportionally:
      if (!HasBox()) return;
      StoreBox(ProportionalBox());
      return;
    case kDeleteImage:
      StartChange();
      glyph->ClearImage();
      storedBox = glyph->imageBox;
      draggedBox = storedBox;
      // The change's closing notice, so that the main frame and the other
      // windows see the background gone.
      ui::SendToMainWindow(WMX_GLYPHCHANGED, ui::WPARAM(view->glyphIndex),
                           reinterpret_cast<ui::LPARAM>(view));
      Apply();
      return;
    default:
      // Cancel (the menu just closes) and the rest.
      return;
  }
}

// ---------------------------------------------------------------------------
// End

void BITMAPTOOL::OnMasterChanged() {
  if (view == nullptr) return;
  master = view->context.master;
  view->Invalidate();
}

void BITMAPTOOL::Nudge(int32_t, int32_t, uint32_t) {}

void BITMAPTOOL::Pop() {
  if (ui::Window* main = ui::MainWindow()) main->Post(WMX_REFRESHPANELS, 0, 0);
  SendToViewFrame(view, WMX_HIDETOOLPANEL, 0, 0);
  TOOL::Pop();
}

void BITMAPTOOL::Apply() {
  busy = 0;
  Pop();
}

void BITMAPTOOL::Cancel() {
  if (!changeStarted) {
    Apply();
    return;
  }
  // The main frame's undo replaces the glyph and so ends this tool inside
  // the send (BeforeGlyphReplace applies): nothing of it may be touched
  // afterwards.
  ui::SendToMainWindow(WMX_UNDO, 0, 0);
}

void RegisterBitmapTool() {
  RegisterToolPanel();
  RegisterToolMaker(tool_class::kBitmap, btd::MakeBitmap);
}
