#include "tools/primitive_tool.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <string>

#include "appkit/wmx_messages.h"
#include "editors/edit_wnd.h"
#include "model/contour.h"
#include "model/font.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/viewtransform.h"
#include "platform/application.h"
#include "platform/dialog.h"
#include "platform/window.h"
#include "resources/resources.h"
#include "views/canvas.h"
#include "views/prim_base.h"
#include "views/primitive_table.h"

// What the tool answers, besides the TOOL defaults:
//
//   press on a handle      the handle's drag starts (elsewhere: nothing; the
//                          shape's body is not dragged)
//   move while dragging    the snapped font point goes to the shape
//   release                the drag ends
//   40030 (Properties)     the shape's own dialog
//   Enter, right double    builds the shape into the glyph and ends
//   click, OK, undo/redo
//   Esc, Cancel            ends with the glyph unchanged
//
// Every call into the shape goes through the shape list's guard: a plug-in
// that throws loses its library's shapes, and the tool carries on without
// the call's result.

namespace primitive_tool_detail {

constexpr int32_t kPropertiesButton = int32_t(PRIMITIVETOOL::kProperties);
constexpr int kOkButton = 40001;
constexpr int kCancelButton = 40002;

ui::DialogTemplate PanelTemplate() {
  ui::DialogTemplate t;
  t.style = ui::ws::kChild | ui::ds::kSetFont;
  t.units = {0, 0, 110, 16};
  t.items = {
      ui::dlgitem::PushButton("Properties", kPropertiesButton, {2, 2, 45, 12}),
      ui::dlgitem::DefPushButton("OK", kOkButton, {49, 2, 28, 12}),
      ui::dlgitem::PushButton("Cancel", kCancelButton, {79, 2, 28, 12}),
  };
  return t;
}

TOOL* MakePrimitive(CEditWnd* view, TOOL* previous, const TOOL_ARGS& args) {
  // The panel's index may be stale: a library that failed since has left
  // the list.
  if (args.value < 0 || size_t(args.value) >= g_Primitives.size()) return nullptr;
  PRIM_BASE* shape = g_Primitives[size_t(args.value)].shape;
  if (shape == nullptr) return nullptr;
  IPOINT anchor{};
  if (args.start != nullptr) anchor = IPOINT{args.start->x, args.start->y};
  return new PRIMITIVETOOL(view, previous, shape, &anchor);
}

bool Guarded(PRIM_BASE* shape, const std::function<void(PRIM_BASE*)>& call) {
  return shape != nullptr && CallPrimitive(shape, call);
}

// The node kinds a shape may hand over, with the points each holds.
bool KnownShapeNode(uint16_t header) {
  switch (header & 0xFF) {
    case nMOVE:
    case nLINE:
    case nOFF:
    case nCURVE:
      return true;
    default:
      return false;
  }
}

}  // namespace primitive_tool_detail

namespace ptd = primitive_tool_detail;

bool SpreadShapeOutline(const CONTOUR& shapeOutline, int32_t masters, CONTOUR* out) {
  if (out == nullptr) return false;
  const bool mastersFit = masters >= 1 && masters <= kMaxMasters;
  out->Init(mastersFit ? masters : 1);
  if (!mastersFit || shapeOutline.Masters() != 1) return false;
  // Check every node before copying any, so that a refused shape leaves
  // nothing behind.
  for (int32_t i = 0; i < shapeOutline.NodeCount(); ++i) {
    const NODE* n = shapeOutline.GetNode(i);
    if (n == nullptr || !ptd::KnownShapeNode(n->header)) return false;
  }
  for (int32_t i = 0; i < shapeOutline.NodeCount(); ++i) {
    const NODE* n = shapeOutline.GetNode(i);
    NODE_BUFFER buffer{};
    buffer.node.header = n->header;
    for (int k = 0; k < n->PointCount(); ++k)
      SetNodePoint(buffer.get(), masters, k, n->Points()[k]);
    out->AppendNode(buffer.get());
  }
  if (out->Error() != 0) {
    out->Init(masters);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Life

PRIMITIVETOOL::PRIMITIVETOOL(CEditWnd* v, TOOL* p, PRIM_BASE* s, const IPOINT* anchor)
    : TOOL(v, p), shape(s) {
  toolKind = kToolKind;
  const std::string caption = res::LoadTextOr(kPanelCaption, "Primitive");
  SendToViewFrame(view, WMX_SHOWTOOLPANEL, ui::WPARAM(kPanelTemplate),
                  reinterpret_cast<ui::LPARAM>(caption.c_str()));
  cursor = LoadCursor();
  RefreshCursor();
  const IPOINT at = anchor != nullptr ? *anchor : IPOINT{};
  const VIEWTRANSFORM* mapping = view != nullptr ? view->mapping() : nullptr;
  ptd::Guarded(shape, [&](PRIM_BASE* s) {
    s->SetMapping(mapping);
    s->Place(at);
    s->CreateResources();
  });
  const gfx::Rect area = ShapeArea();
  InvalidateAreas(area, area);
}

PRIMITIVETOOL::~PRIMITIVETOOL() {
  SendToViewFrame(view, WMX_HIDETOOLPANEL, 0, 0);
  if (ui::Window* main = ui::MainWindow()) main->Post(WMX_REFRESHPANELS, 0, 0);
  ptd::Guarded(shape, [](PRIM_BASE* s) { s->ReleaseResources(); });
  if (view != nullptr && ui::IsWindow(view)) view->Invalidate(nullptr, true);
}

void PRIMITIVETOOL::Pop() {
  if (ui::Window* main = ui::MainWindow()) main->Post(WMX_REFRESHPANELS, 0, 0);
  SendToViewFrame(view, WMX_HIDETOOLPANEL, 0, 0);
  TOOL::Pop();
}

void PRIMITIVETOOL::OnUpdateToolCommand(uint32_t id, int* enable, int* check) {
  int on = 1;
  if (id == kProperties) {
    int32_t has = 0;
    ptd::Guarded(shape, [&](PRIM_BASE* s) { has = s->HasProperties(); });
    on = has != 0 ? 1 : 0;
  }
  if (enable != nullptr) *enable = on;
  if (check != nullptr) *check = 0;
}

// ---------------------------------------------------------------------------
// The shape's area

gfx::Rect PRIMITIVETOOL::ShapeArea() {
  gfx::Rect r{kPrimEmptyLow, kPrimEmptyLow, kPrimEmptyHigh, kPrimEmptyHigh};
  ptd::Guarded(shape, [&](PRIM_BASE* s) { s->GetBounds(&r); });
  return r;
}

void PRIMITIVETOOL::InvalidateAreas(const gfx::Rect& before, const gfx::Rect& after) {
  if (view == nullptr) return;
  // Widened in 64 bits: a shape far outside the view reports edges near
  // the 32-bit limits.
  const auto widen = [](int64_t v) {
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
  };
  const int64_t left = int64_t(std::min(before.left, after.left)) - kAreaMargin;
  const int64_t top = int64_t(std::min(before.top, after.top)) - kAreaMargin;
  const int64_t right = int64_t(std::max(before.right, after.right)) + kAreaMargin;
  const int64_t bottom = int64_t(std::max(before.bottom, after.bottom)) + kAreaMargin;
  if (right < left || bottom < top) return;
  const ui::Rect area{widen(left), widen(top), widen(right), widen(bottom)};
  view->Invalidate(&area, true);
}

// ---------------------------------------------------------------------------
// The mouse

void PRIMITIVETOOL::OnLButtonDown(uint32_t, int32_t x, int32_t y) {
  if (busy || view == nullptr) return;
  int32_t hit = -1;
  int32_t count = 0;
  ptd::Guarded(shape, [&](PRIM_BASE* s) {
    hit = s->HitHandle(IPOINT{x, y});
    count = s->GetHandleCount();
  });
  // Only a handle the shape has starts a drag; its body stays where it is.
  if (hit < 0 || hit >= count) return;
  draggedHandle = hit;
  busy = 1;
  view->SetCapture();
  StartAutoScroll();
}

void PRIMITIVETOOL::OnLButtonUp(uint32_t, int32_t, int32_t) {
  if (view != nullptr && ui::Window::GetCapture() == view) ui::Window::ReleaseCapture();
  StopAutoScroll();
  busy = 0;
}

void PRIMITIVETOOL::OnMouseMove(uint32_t flags, int32_t x, int32_t y) {
  if (!busy || view == nullptr || view->mapping() == nullptr) return;
  ClampPoint(&x, &y);
  SPOINT f;
  view->mapping()->ToFontPacked(&f, SPOINT::Wrap(x, y));
  if (view->HasGlyph())
    view->glyph->SnapPoint(view->context, kSnapDistance, uint32_t(view->context.snap), &f,
                           view->font->guides.get(), view->font->mask.get(), nullptr);
  const gfx::Rect before = ShapeArea();
  const int32_t handle = draggedHandle;
  ptd::Guarded(shape, [&](PRIM_BASE* s) { s->MoveHandle(handle, IPOINT{f.x, f.y}, flags); });
  const gfx::Rect after = ShapeArea();
  InvalidateAreas(before, after);
  AutoScroll(x, y, 0, 1);
}

// ---------------------------------------------------------------------------
// Drawing

void PRIMITIVETOOL::Draw(CANVAS* canvas) {
  if (canvas == nullptr || view == nullptr) return;
  gfx::DrawContext* dc = canvas->target();
  if (dc == nullptr) return;
  // Handed again before every draw, so the shape follows zoom and scroll.
  const VIEWTRANSFORM* mapping = view->mapping();
  ptd::Guarded(shape, [&](PRIM_BASE* s) {
    s->SetMapping(mapping);
    s->DrawShape(dc);
    s->DrawHandles(dc);
  });
}

// ---------------------------------------------------------------------------
// Commands

void PRIMITIVETOOL::OnToolCommand(uint32_t id, uint32_t) {
  if (id != kProperties || view == nullptr) return;
  const gfx::Rect before = ShapeArea();
  CEditWnd* shownIn = view;
  PRIMITIVETOOL* self = this;
  int32_t r = 0;
  ptd::Guarded(shape, [&](PRIM_BASE* s) { r = s->EditProperties(shownIn); });
  // The dialog's loop may have closed the window or ended this tool.
  if (!ui::IsWindow(shownIn) || !IsToolOnStack(shownIn, self)) return;
  if (r == 0) return;
  InvalidateAreas(before, ShapeArea());
}

void PRIMITIVETOOL::Apply() {
  if (view == nullptr || !view->HasGlyph()) {
    Pop();
    return;
  }
  GLYPH* glyph = view->glyph;
  CONTOUR shapeOutline(1);
  CONTOUR spread(1);
  // The shape's outline is taken and checked before the undo point, so a
  // refused shape leaves no trace in the history.
  const bool built =
      ptd::Guarded(shape, [&](PRIM_BASE* s) { s->GetContour(&shapeOutline); }) &&
      SpreadShapeOutline(shapeOutline, glyph->Masters(), &spread);
  if (!built) {
    ui::MessageBeep(0);
    return;
  }
  view->BeforeGlyphChange(view->glyphIndex, kUndoKind);
  spread.SelectAll();
  glyph->UnselectAll();
  glyph->AppendNodes(spread, 0, spread.NodeCount());
  ui::SendToMainWindow(WMX_GLYPHCHANGED, ui::WPARAM(view->glyphIndex),
                       reinterpret_cast<ui::LPARAM>(view));
  view->Invalidate(nullptr, true);
  Pop();
}

void PRIMITIVETOOL::Cancel() {
  Pop();
}

void RegisterPrimitiveTool() {
  static const bool done = [] {
    static const ui::DialogTemplate panel = ptd::PanelTemplate();
    ui::RegisterDialogTemplate(res::kProgramModule, PRIMITIVETOOL::kPanelTemplate, &panel);
    return true;
  }();
  (void)done;
  RegisterToolMaker(tool_class::kPrimitive, ptd::MakePrimitive);
}
