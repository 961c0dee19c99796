#include "tools/edit_tool.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "appkit/wmx_messages.h"
#include "editors/edit_wnd.h"
#include "model/contour.h"
#include "model/font.h"
#include "model/fontinfo.h"
#include "model/glyph.h"
#include "model/node_drag.h"
#include "model/program_options.h"
#include "model/viewtransform.h"
#include "platform/application.h"
#include "platform/window.h"
#include "tools/bitmap_tool.h"
#include "tools/component_tool.h"
#include "tools/curve_tool.h"
#include "tools/envelope_tool.h"
#include "tools/erase_tool.h"
#include "tools/guide_tools.h"
#include "tools/hint_replace_tool.h"
#include "tools/hint_tools.h"
#include "tools/link_tools.h"
#include "tools/meter_tool.h"
#include "tools/metric_line_tools.h"
#include "tools/morph_tool.h"
#include "tools/navigation_tools.h"
#include "tools/one_click_tools.h"
#include "tools/paint_tool.h"
#include "tools/primitive_tool.h"
#include "tools/set_point_tool.h"
#include "tools/sketch_tool.h"
#include "tools/transform_tool.h"

int g_EditMode = edit_mode::kEdit;

namespace edit_tool_detail {

// The line ids the horizontal line tool reports for the font's lines
// (alignment zones report their index, 0 and up).
constexpr int32_t kMeasurementLine = -1;
constexpr int32_t kAscenderLine = -2;
constexpr int32_t kDescenderLine = -3;
constexpr int32_t kXHeightLine = -4;
constexpr int32_t kCapHeightLine = -5;

// ceil(v - 0.5): halves round up, as every tool rounds.
int32_t RoundHalfUp(double v) {
  return int32_t(std::ceil(v - 0.5));
}

TOOL* MakeEdit(CEditWnd* view, TOOL* previous, const TOOL_ARGS&) {
  return new EDITTOOL(view, previous);
}

TOOL* MakeErase(CEditWnd* view, TOOL* previous, const TOOL_ARGS&) {
  return new ERASETOOL(view, previous);
}

}  // namespace edit_tool_detail

int EditModeOfCommand(uint32_t id) {
  for (int mode = 0; mode < edit_mode::kCount; ++mode)
    if (kEditModeCommands[mode] == id) return mode;
  return -1;
}

void RegisterEditingTools() {
  RegisterToolMaker(tool_class::kEdit, edit_tool_detail::MakeEdit);
  RegisterToolMaker(tool_class::kErase, edit_tool_detail::MakeErase);
  RegisterTransformTool();
  RegisterGuideTools();
  RegisterHintTools();
  RegisterLinkTools();
  RegisterMetricLineTools();
  RegisterMeterTool();
  RegisterOneClickTools();
  RegisterCurveTool();
  RegisterSetPointTool();
  RegisterMorphTool();
  RegisterBitmapTool();
  RegisterEnvelopeTool();
  RegisterPrimitiveTool();
  RegisterComponentTool();
  RegisterHintReplaceTool();
  RegisterPaintTool();
  RegisterSketchTool();
}

// ---------------------------------------------------------------------------
// Life

EDITTOOL::EDITTOOL(CEditWnd* v, TOOL* p) : TOOL(v, p) {
  // Kind 0, as every main tool: the frame enables its outline commands only
  // while no operation tool is current, which it reads from the kind.
  toolKind = 0;
  currentElementIndex = -1;
  currentElementKind = 0;
  nodeSnapshot.width = GLYPH::kNodePointSlot;
  nodeSnapshot.Init(true);
  LoadCursor();
  RefreshCursor();
  savedOutline = std::make_unique<CONTOUR>();
  savedOutline->Init(1);
  // Every master: the transform modes put back the masters they change
  // from this copy.
  if (view != nullptr && view->HasGlyph()) savedOutline->Copy(*view->glyph);
  SendToViewFrame(view, WMX_SHOWEDITBAR, 1, 0);
}

EDITTOOL::~EDITTOOL() {
  // The frame may switch tools from the keyboard while a drag is under way:
  // what the drag set on the view and the glyph must not outlive it, or the
  // links stay hidden and the echo stays drawn.
  AbandonDrag();
  SendToViewFrame(view, WMX_SHOWEDITBAR, 0, 0);
}

void EDITTOOL::AbandonDrag() {
  if (!busy || view == nullptr) return;
  busy = 0;
  StopAutoScroll();
  view->context.flags &= ~edit_layer::kDragging;
  if (view->glyph != nullptr) {
    view->glyph->EndNodeDrag();
    if (view->glyph->viewOutline) view->glyph->FreeViewOutline();
  }
  if (ui::Window::GetCapture() == view) ui::Window::ReleaseCapture();
  if (ui::IsWindow(view)) view->Invalidate();
}

const ui::Cursor* EDITTOOL::LoadCursor() {
  cursor = ui::LoadCursor(kToolCursor);
  for (int i = 0; i < kCursorCount; ++i)
    cursors[i] = ui::LoadCursor(kCursorIds[i]);
  return cursor;
}

int32_t EDITTOOL::GetPromptId() {
  return kPrompt;
}

// ---------------------------------------------------------------------------
// Helpers

void EDITTOOL::Before(int16_t kind) {
  if (view != nullptr) view->BeforeGlyphChange(view->glyphIndex, kind);
}

void EDITTOOL::Changed() {
  if (view == nullptr) return;
  ui::SendToMainWindow(WMX_GLYPHCHANGED, ui::WPARAM(view->glyphIndex),
                       reinterpret_cast<ui::LPARAM>(view));
}

void EDITTOOL::Props(int page, int32_t element) {
  SendToViewFrame(view, WMX_UPDATEPROPERTIES, ui::WPARAM(page), ui::LPARAM(element));
}

void EDITTOOL::Props0() {
  SendToViewFrame(view, WMX_UPDATEPROPERTIES, 0, reinterpret_cast<ui::LPARAM>(view));
}

bool EDITTOOL::Locked(uint16_t bit) const {
  return view != nullptr && (view->lockFlags & bit) != 0;
}

bool EDITTOOL::AltHeld() {
  return ui::GetKeyState(ui::vk::kMenu) < 0;
}

SPOINT EDITTOOL::FontPointOf(int32_t x, int32_t y) const {
  if (view == nullptr || view->mapping() == nullptr) return SPOINT::Wrap(x, y);
  SPOINT p;
  view->mapping()->ToFontPacked(&p, SPOINT::Wrap(x, y));
  return p;
}

SPOINT EDITTOOL::ClampedFontPoint(int32_t x, int32_t y) const {
  const VIEWTRANSFORM* m = view != nullptr ? view->mapping() : nullptr;
  int64_t fx = x, fy = y;
  if (m != nullptr) {
    fx = m->ToFontX(x);
    fy = m->ToFontY(y);
  }
  return SPOINT(int16_t(std::clamp<int64_t>(fx, -kClampLimit, kClampLimit)),
                int16_t(std::clamp<int64_t>(fy, -kClampLimit, kClampLimit)));
}

bool EDITTOOL::LeaveEchoOn() {
  return g_Options != nullptr && g_Options->EditLeaveEcho != 0;
}

void EDITTOOL::DropAuditFindings() {
  if (view != nullptr && view->glyph != nullptr && view->glyph->auditFindings)
    view->glyph->auditFindings->DeleteAll();
}

// ---------------------------------------------------------------------------
// The mouse after the press: which drag is under way

void EDITTOOL::OnMouseMove(uint32_t flags, int32_t x, int32_t y) {
  if (!busy || view == nullptr || !view->HasGlyph()) return;
  if (g_EditMode == edit_mode::kErase) {
    EraseMove(flags, x, y);
    return;
  }
  if (g_EditMode >= edit_mode::kScale) {
    TransformMove(flags, x, y);
    return;
  }
  if (g_EditMode <= edit_mode::kAddTangent) DragMove(flags, x, y);
}

void EDITTOOL::OnLButtonUp(uint32_t flags, int32_t x, int32_t y) {
  if (!busy || view == nullptr) return;
  // An undo during the drag took the glyph away: the drag has nothing to
  // finish, but the mouse and the timer must not stay held.
  if (!view->HasGlyph()) {
    AbandonDrag();
    return;
  }
  if (g_EditMode == edit_mode::kErase) {
    EraseRelease();
    return;
  }
  if (g_EditMode >= edit_mode::kScale) {
    TransformRelease();
    return;
  }
  if (g_EditMode <= edit_mode::kAddTangent) DragRelease(flags, x, y);
}

int EDITTOOL::OnMouseWheel(ui::WPARAM, uint32_t, int32_t, int32_t) {
  return busy ? 1 : 0;
}

void EDITTOOL::Broadcast(int code) {
  if (previous != nullptr) previous->Broadcast(code);
}

void EDITTOOL::Draw(CANVAS* canvas) {
  if (!busy || canvas == nullptr || view == nullptr || !view->HasGlyph()) return;
  // Only a drag hides the view's own links (the Erase mode's brush leaves
  // them), and drawing them a second time would wipe them out.
  if (!(view->context.flags & edit_layer::kDragging)) return;
  IRECT client;
  const ui::Rect r = view->GetClientRect();
  client.Set(r.left, r.top, r.right, r.bottom);
  // Until the first move of this drag takes its snapshot, the one there is
  // may be an older drag's: the nodes have not moved yet, so their own
  // places serve.
  EXARRAY<SPOINT> live;
  const EXARRAY<SPOINT>* source = &nodeSnapshot;
  if (!changed) {
    view->glyph->CollectNodePoints(view->context, &live);
    source = &live;
  }
  // The links take one point per node: each node's own point.
  const int32_t stride = source->width > 0 ? source->width : 1;
  std::vector<SPOINT> points(size_t(view->glyph->NodeCount()));
  for (int32_t i = 0; i < source->Count() && size_t(i) < points.size(); ++i)
    points[size_t(i)] = source->data()[int64_t(i) * stride];
  if (!points.empty()) {
    // The dragging bit also hides the links from this drawing; here they are
    // wanted, at the places the drag started from.
    GEOMCONTEXT shown = view->context;
    shown.flags &= ~edit_layer::kDragging;
    view->painter.DrawLinksAt(shown, *canvas, points.data(), client);
  }
  if (changed) {
    if (view->glyph->dragState && view->glyph->dragState->grabKind >= 0)
      DrawDragMarker(canvas);
    else
      DrawCross(canvas);
  }
  DrawTransformFeedback(canvas, 1);
}

// ---------------------------------------------------------------------------
// Modes and the Edit bar

void EDITTOOL::OnToolCommand(uint32_t id, uint32_t) {
  // A mode key pressed during a drag would hand the drag's moves and release
  // to another mode's code; the mode waits until the button is up.
  if (busy) return;
  const int mode = EditModeOfCommand(id);
  if (mode >= 0) {
    g_EditMode = mode;
    return;
  }
  if (view == nullptr || !view->HasGlyph()) return;
  // The commands' redraw boxes and element boxes are kept to the view.
  const ui::Rect r = view->GetClientRect();
  view->context.window.Set(r.left, r.top, r.right, r.bottom);
  if (!RunNodeCommand(id)) RunElementCommand(id);
}

void EDITTOOL::OnUpdatePopupCommand(uint32_t id, int* enable, int* check) {
  int enabled = 1, checked = 0;
  if (view != nullptr && view->HasGlyph() && !UpdateNodeCommand(id, &enabled, &checked))
    UpdateElementCommand(id, &enabled, &checked);
  if (enable != nullptr) *enable = enabled;
  if (check != nullptr) *check = checked;
}

void EDITTOOL::OnUpdateToolCommand(uint32_t id, int* enable, int* check) {
  if (enable != nullptr) *enable = 0;
  if (check != nullptr) *check = 0;
  const bool outlineLocked = Locked(lock_bit::kOutline);
  if (outlineLocked && !busy && g_EditMode != edit_mode::kEdit &&
      g_EditMode != edit_mode::kMagicWand) {
    g_EditMode = edit_mode::kEdit;
    OnSetCursor();
  }
  const int mode = EditModeOfCommand(id);
  if (mode < 0) return;
  const bool always = mode == edit_mode::kEdit || mode == edit_mode::kMagicWand;
  if (enable != nullptr) *enable = always || !outlineLocked ? 1 : 0;
  if (check != nullptr) *check = g_EditMode == mode ? 1 : 0;
}

void EDITTOOL::Cancel() {
  SendToViewFrame(view, WMX_UPDATEPROPERTIES, 0, reinterpret_cast<ui::LPARAM>(view));
  if (view == nullptr || !view->HasGlyph()) return;
  view->glyph->ResetSelection();
  view->Invalidate();
}

// ---------------------------------------------------------------------------
// Results of the tools the edit tool pushed

void EDITTOOL::OnViewCommand(int32_t code, const void* data) {
  if (view == nullptr || !view->HasGlyph() || data == nullptr ||
      (code != view_command::kLine && code != view_command::kEraseRect &&
       code != view_command::kHLine)) {
    TOOL::OnViewCommand(code, data);
    return;
  }
  GLYPH* glyph = view->glyph;
  FONT* font = view->font;
  if (code == view_command::kLine) {
    const auto* line = static_cast<const int32_t*>(data);
    Before(edit_change::kOutline);
    glyph->CutWithLine(line[0], line[1], line[2], line[3], view->context.master,
                       AltHeld() ? 0 : 1);
    view->Invalidate();
  } else if (code == view_command::kEraseRect) {
    Before(edit_change::kOutline);
    ERASETOOL::EraseInRect(view, *static_cast<const SRECT*>(data));
  } else {
    const auto* record = static_cast<const int32_t*>(data);
    const int32_t id = record[0];
    const int32_t value = record[1];
    const int32_t m = view->context.master;
    // The measurement line is the font's own; the other values belong to a
    // master, which a view on the blend of the masters does not name.
    if (id == edit_tool_detail::kMeasurementLine) {
      // A font value the glyph's history cannot hold: the font is marked
      // modified so that the change is saved or asked about at close.
      font->measurement_line = value;
      font->modified = 1;
    } else if (m >= 0 && m < FontMasters(*font)) {
      MASTERINFO& master = font->masters.masters[m];
      // Counts read from a font file may claim more values than there are.
      const int32_t blues = std::clamp(font->info.blue_values_num, 0,
                                       int32_t(std::size(master.blue_values)));
      const int32_t others = std::clamp(font->info.other_blues_num, 0,
                                        int32_t(std::size(master.other_blues)));
      if (id >= 0 && id < blues + others) {
        Before(edit_change::kOutline);
        if (id < blues)
          master.blue_values[id] = value;
        else
          master.other_blues[id - blues] = value;
      } else if (id < 0 && id >= edit_tool_detail::kCapHeightLine) {
        // Font values too, marked as the measurement line is.
        switch (id) {
          case edit_tool_detail::kAscenderLine: master.ascender = value; break;
          case edit_tool_detail::kDescenderLine: master.descender = value; break;
          case edit_tool_detail::kXHeightLine: master.x_height = value; break;
          default: master.cap_height = value; break;
        }
        font->modified = 1;
      }
    }
    view->Invalidate();
  }
  Changed();
}

// ---------------------------------------------------------------------------
// Coordinates

int EDITTOOL::ShowCoordinates(int32_t* x, int32_t* y, std::string* xText, std::string* yText) {
  if (view == nullptr || !view->HasGlyph()) return TOOL::ShowCoordinates(x, y, xText, yText);
  GLYPH* glyph = view->glyph;
  if (!busy) {
    const int32_t node = glyph->currentNode;
    const int32_t part = glyph->currentPoint;
    if (node < 0 || node >= glyph->NodeCount() || part == point_kind::kSegment)
      return TOOL::ShowCoordinates(x, y, xText, yText);
    // The glyph names a first control point by the node before its curve.
    const int32_t i = part == point_kind::kFirstControl ? node + 1 : node;
    if (i >= glyph->NodeCount()) return TOOL::ShowCoordinates(x, y, xText, yText);
    const IPOINT q = glyph->GetSegment(view->context, i, part, 1.0);
    if (x != nullptr) *x = q.x;
    if (y != nullptr) *y = q.y;
    const SPOINT p = SPOINT::Wrap(q.x, q.y);
    METERRECORD record(p, p);
    record.shown = METERRECORD::kShowX | METERRECORD::kShowY;
    SendToViewFrame(view, WMX_SHOWCOORDINATES, 1, reinterpret_cast<ui::LPARAM>(&record));
    return 3;
  }
  METERRECORD record(anchorPoint, currentPoint);
  const int16_t four = METERRECORD::kShowX | METERRECORD::kShowY | METERRECORD::kShowDx |
                       METERRECORD::kShowDy;
  if (g_EditMode == edit_mode::kSlant) {
    const int32_t q = SlantDivisor();
    record.dx = edit_tool_detail::RoundHalfUp(100.0 * record.dx / q);
    record.dy = edit_tool_detail::RoundHalfUp(100.0 * record.dy / q);
    record.shown = four;
  } else if (g_EditMode == edit_mode::kScale) {
    record.dx = edit_tool_detail::RoundHalfUp(100.0 * (1 + 0.004 * record.dx));
    record.dy = edit_tool_detail::RoundHalfUp(100.0 * (1 + 0.004 * record.dy));
    record.shown = four;
  }
  SendToViewFrame(view, WMX_SHOWCOORDINATES, 1, reinterpret_cast<ui::LPARAM>(&record));
  if (selectionDrag) {
    if (xText != nullptr) *xText = "DX: " + std::to_string(currentPoint.x - anchorPoint.x);
    if (yText != nullptr) *yText = "DY: " + std::to_string(currentPoint.y - anchorPoint.y);
    return 12;
  }
  if (x != nullptr) *x = currentPoint.x;
  if (y != nullptr) *y = currentPoint.y;
  return 3;
}
