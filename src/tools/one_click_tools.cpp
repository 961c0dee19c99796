#include "tools/one_click_tools.h"
#include "tools/tool_panel.h"

#include <string>

#include "appkit/wmx_messages.h"
#include "editors/edit_wnd.h"
#include "model/contour.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "platform/application.h"
#include "platform/graphics.h"
#include "platform/window.h"
#include "resources/resources.h"
#include "views/canvas.h"
#include "views/glyph_painter.h"
#include "views/shared_drawing.h"

// What the tools answer, besides the TOOL defaults:
//
//   left click on the outline    reverse the contour / set its start point
//   right click on the outline   the start-point tool's contour-order menu
//                                (the reverse tool only makes the undo point)
//   Enter, OK                    keep the changes; Esc, Cancel undo them
//
// The undo point is taken at the first click that hits the outline and
// covers every change of the tool's life.

namespace one_click_tools_detail {

// WMX_CONTEXTMENU's kind of a tool's own menu.
constexpr ui::WPARAM kToolMenuKind = 2;
// The highlighted contour's pen: solid, 3 pixels, pure red.
constexpr int32_t kHighlightWidth = 3;
// DrawContourNumbers' switch that numbers every node too.
constexpr uint32_t kNumberNodes = 1;

TOOL* MakeReverse(CEditWnd* view, TOOL* previous, const TOOL_ARGS&) {
  return new INVERTTOOL(view, previous);
}

TOOL* MakeStartPoint(CEditWnd* view, TOOL* previous, const TOOL_ARGS&) {
  return new STARTPOINTTOOL(view, previous);
}

}  // namespace one_click_tools_detail

namespace ocd = one_click_tools_detail;

// ---------------------------------------------------------------------------
// What both tools share

ONECLICKTOOL::ONECLICKTOOL(CEditWnd* v, TOOL* p) : TOOL(v, p) {}

void ONECLICKTOOL::ShowPanel(int32_t captionId, const char* fallback) {
  const std::string caption = res::LoadTextOr(captionId, fallback);
  SendToViewFrame(view, WMX_SHOWTOOLPANEL, ui::WPARAM(kPanelTemplate),
                  reinterpret_cast<ui::LPARAM>(caption.c_str()));
}

void ONECLICKTOOL::HidePanel() {
  SendToViewFrame(view, WMX_HIDETOOLPANEL, 0, 0);
  if (ui::Window* main = ui::MainWindow()) main->Post(WMX_REFRESHPANELS, 0, 0);
}

void ONECLICKTOOL::OnLButtonDown(uint32_t, int32_t x, int32_t y) {
  HandleClick(false, x, y);
}

void ONECLICKTOOL::OnRButtonDown(uint32_t, int32_t x, int32_t y) {
  HandleClick(true, x, y);
}

void ONECLICKTOOL::HandleClick(bool right, int32_t x, int32_t y) {
  if (view == nullptr || !view->HasGlyph()) return;
  CEditWnd* const v = view;
  GLYPH* const glyph = v->glyph;
  int32_t part = 0;
  double t = 0;
  const int32_t node =
      glyph->HitSegment(v->context, TOOL::HitDistance(), SPOINT::Clamped(x, y),
                        CONTOUR::kHitNodes | CONTOUR::kHitSegments, &part, &t, -1);
  if (node < 0 || node >= glyph->NodeCount()) return;
  if (!changeStarted) {
    v->BeforeGlyphChange(v->glyphIndex, int16_t(changeKind));
    glyph->FreeTrueTypeData();
    changeStarted = 1;
  }
  const int changed = right ? OnRightClick(node, part, t, x, y) : OnClick(node, part, t, x, y);
  if (!changed) return;
  // A right click's menu may have ended the tool, or a window behind it
  // may have taken the view's glyph away: only the view is read from here.
  if (!IsToolOnStack(v, this) || !v->HasGlyph()) return;
  if (!right) v->glyph->CompareWithMask();
  if (v->glyph->auditFindings) v->glyph->auditFindings->DeleteAll();
  v->Invalidate();
  ui::SendToMainWindow(WMX_GLYPHCHANGED, ui::WPARAM(v->glyphIndex), reinterpret_cast<ui::LPARAM>(v));
}

int ONECLICKTOOL::OnClick(int32_t, int32_t, double, int32_t, int32_t) {
  return 0;
}

int ONECLICKTOOL::OnRightClick(int32_t, int32_t, double, int32_t, int32_t) {
  return 0;
}

void ONECLICKTOOL::RestoreView() {}

void ONECLICKTOOL::Pop() {
  SendToViewFrame(view, WMX_HIDETOOLPANEL, 0, 0);
  TOOL::Pop();
}

void ONECLICKTOOL::Apply() {
  if (ui::Window* main = ui::MainWindow()) main->Post(WMX_REFRESHPANELS, 0, 0);
  Pop();
}

void ONECLICKTOOL::Cancel() {
  if (!changeStarted) {
    Apply();
    return;
  }
  // The main frame's undo replaces the glyph, and the replacement applies
  // and so deletes this tool inside the send: nothing of it may be touched
  // afterwards.
  ui::SendToMainWindow(WMX_UNDO, 0, 0);
}

// ---------------------------------------------------------------------------
// The reverse tool

INVERTTOOL::INVERTTOOL(CEditWnd* v, TOOL* p) : ONECLICKTOOL(v, p) {
  ShowPanel(kCaption, "Reverse");
  cursor = ui::LoadCursor(kCursor);
  RefreshCursor();
  changeKind = kChangeKind;
  busy = 1;
  toolKind = kToolKind;
  if (view == nullptr) return;
  // The tool draws the directions itself, on every segment.
  view->context.flags &= ~kDirectionMarks;
  if (view->glyph != nullptr) view->glyph->ResetSelection();
  view->Invalidate();
}

INVERTTOOL::~INVERTTOOL() {
  HidePanel();
  INVERTTOOL::RestoreView();
}

void INVERTTOOL::RestoreView() {
  busy = 0;
  if (view == nullptr) return;
  // Whoever reversed contours wants to go on seeing the directions.
  view->context.flags |= kDirectionMarks;
  view->Invalidate();
}

int INVERTTOOL::WantsRightButton(uint32_t, int32_t, int32_t) {
  return 1;
}

void INVERTTOOL::Draw(CANVAS* canvas) {
  if (!busy || canvas == nullptr || view == nullptr || !view->HasGlyph()) return;
  view->painter.DrawDirections(view->context, *canvas, SharedPen(kArrowPen));
}

void INVERTTOOL::OnUpdateToolCommand(uint32_t, int* enable, int* check) {
  if (enable != nullptr) *enable = 1;
  if (check != nullptr) *check = 0;
}

int32_t INVERTTOOL::GetPromptId() {
  return kPrompt;
}

int INVERTTOOL::OnClick(int32_t node, int32_t, double, int32_t, int32_t) {
  GLYPH* glyph = view->glyph;
  glyph->ReverseContour(node);
  glyph->UpdateHintFlags();
  glyph->CompareWithMask();
  return 1;
}

// ---------------------------------------------------------------------------
// The start-point tool

STARTPOINTTOOL::STARTPOINTTOOL(CEditWnd* v, TOOL* p) : ONECLICKTOOL(v, p) {
  ShowPanel(kCaption, "Set Startpoint");
  cursor = ui::LoadCursor(kCursor);
  RefreshCursor();
  changeKind = kChangeKind;
  if (view != nullptr) {
    savedViewFlags = view->context.flags;
    view->context.flags = (view->context.flags & ~kLayersOff) | kLayersOn;
    setViewFlags = view->context.flags;
  }
  busy = 1;
  highlightFirst = -1;
  highlightLast = -1;
  toolKind = kToolKind;
  if (view == nullptr) return;
  if (view->glyph != nullptr) view->glyph->ResetSelection();
  view->Invalidate();
}

STARTPOINTTOOL::~STARTPOINTTOOL() {
  HidePanel();
  STARTPOINTTOOL::RestoreView();
}

void STARTPOINTTOOL::RestoreView() {
  busy = 0;
  if (view == nullptr) return;
  // A layer the user switched meanwhile is the user's choice and stays.
  if (view->context.flags == setViewFlags) view->context.flags = savedViewFlags;
  view->Invalidate();
}

int STARTPOINTTOOL::WantsRightButton(uint32_t, int32_t, int32_t) {
  return 1;
}

void STARTPOINTTOOL::Draw(CANVAS* canvas) {
  if (canvas == nullptr || view == nullptr || !view->HasGlyph()) return;
  const int32_t count = view->glyph->NodeCount();
  if (HighlightShown() && highlightFirst <= highlightLast && highlightLast < count) {
    const gfx::Pen pen(gfx::Pen::Style::kSolid, ocd::kHighlightWidth, gfx::Rgb(255, 0, 0));
    view->painter.DrawNodeRange(view->context, *canvas, highlightFirst, highlightLast, 0, 0, &pen);
  }
  view->painter.DrawContourNumbers(view->context, *canvas,
                                   (savedViewFlags & kNodePositions) ? ocd::kNumberNodes : 0);
}

int STARTPOINTTOOL::OnClick(int32_t node, int32_t part, double t, int32_t, int32_t) {
  // Only a node's own point says where the contour is to start.
  if (part != 0 || t != 1.0) return 0;
  // An off-curve node or the current start leaves the contour as it was.
  view->glyph->SetStartPoint(node);
  return 1;
}

int STARTPOINTTOOL::OnRightClick(int32_t node, int32_t, double, int32_t x, int32_t y) {
  const GLYPH* glyph = view->glyph;
  menuNode = node;
  lastContour = glyph->GetContourIndex(glyph->NodeCount() - 1);
  menuContour = glyph->GetContourIndex(node);
  highlightFirst = glyph->ContourStart(node);
  highlightLast = glyph->ContourEnd(node);
  view->Invalidate();
  CONTEXT_MENU_RECORD record;
  record.x = x;
  record.y = y;
  record.position = 0;
  record.menuId = kMenu;
  SendToViewFrame(view, WMX_CONTEXTMENU, ocd::kToolMenuKind, reinterpret_cast<ui::LPARAM>(&record));
  return 1;
}

void STARTPOINTTOOL::OnUpdatePopupCommand(uint32_t id, int* enable, int* check) {
  int on = 0;
  switch (id) {
    case kUp:
    case kFirst:
      on = menuContour > 0;
      break;
    case kDown:
    case kLast:
      on = menuContour >= 0 && menuContour < lastContour;
      break;
    default:
      TOOL::OnUpdatePopupCommand(id, enable, check);
      return;
  }
  if (enable != nullptr) *enable = on;
  if (check != nullptr) *check = 0;
}

void STARTPOINTTOOL::OnToolCommand(uint32_t id, uint32_t) {
  int32_t to = 0;
  switch (id) {
    case kUp:
      to = menuContour - 1;
      break;
    case kDown:
      to = menuContour + 1;
      break;
    case kFirst:
      to = 0;
      break;
    case kLast:
      to = -1;
      break;
    default:
      highlightFirst = highlightLast = -1;
      return;
  }
  highlightFirst = highlightLast = -1;
  if (view == nullptr || !view->HasGlyph()) return;
  GLYPH* glyph = view->glyph;
  // The glyph may have changed since the menu opened (an undo from another
  // window): the node must still be there and its contour the same one.
  if (menuNode < 0 || menuNode >= glyph->NodeCount() ||
      glyph->GetContourIndex(menuNode) != menuContour)
    return;
  if (id == kUp || id == kFirst ? menuContour <= 0 : menuContour >= lastContour) return;
  if (!glyph->MoveContour(menuNode, to)) {
    view->Invalidate();
    return;
  }
  glyph->UpdateHintFlags();
  glyph->CompareWithMask();
  if (glyph->auditFindings) glyph->auditFindings->DeleteAll();
  view->Invalidate();
  // The right click already reported the glyph before the menu's command
  // came: without a second notice the other windows keep the old order.
  ui::SendToMainWindow(WMX_GLYPHCHANGED, ui::WPARAM(view->glyphIndex),
                       reinterpret_cast<ui::LPARAM>(view));
}

void STARTPOINTTOOL::OnExitMenuLoop() {
  if (!HighlightShown()) return;
  highlightFirst = highlightLast = -1;
  if (view != nullptr) view->Invalidate();
}

void STARTPOINTTOOL::OnUpdateToolCommand(uint32_t, int* enable, int* check) {
  if (enable != nullptr) *enable = 1;
  if (check != nullptr) *check = 0;
}

int32_t STARTPOINTTOOL::GetPromptId() {
  return kPrompt;
}

void RegisterOneClickTools() {
  RegisterToolMaker(tool_class::kReverse, ocd::MakeReverse);
  RegisterToolMaker(tool_class::kStartPoint, ocd::MakeStartPoint);
}
