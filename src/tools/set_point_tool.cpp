#include "tools/set_point_tool.h"

#include <algorithm>
#include <cstdint>

#include "appkit/wmx_messages.h"
#include "editors/edit_wnd.h"
#include "model/contour.h"
#include "model/font.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "model/viewtransform.h"
#include "platform/application.h"
#include "platform/graphics.h"
#include "platform/window.h"
#include "resources/resources.h"
#include "tools/curve_tool.h"
#include "tools/feedback_canvas.h"
#include "tools/set_dialog.h"
#include "tools/tool_panel.h"
#include "views/canvas.h"
#include "views/draw_resources.h"

// What the tool answers, besides the TOOL defaults:
//
//   press            the base point, then the point to set (the dialog)
//   Enter, OK        end the tool, keeping what was set
//   Esc, Cancel      undo all the tool set (or just end when nothing was)
//
// The markers are XOR drawings on the window, drawn again from Draw by
// every repaint while they are shown.

namespace set_point_tool_detail {

// The marker strip: 11 x 11 pixel cells side by side.
constexpr int kBaseCell = kCircleMarkerCell;
constexpr int kTargetCell = kSquareMarkerCell;

TOOL* MakeSetTool(CEditWnd* view, TOOL* previous, const TOOL_ARGS&) {
  return new SETTOOL(view, previous);
}

bool AutoView() {
  return g_Options != nullptr && g_Options->PaintAutoView != 0;
}

bool MouseIsOverView(const CEditWnd* view) {
  return view != nullptr && ui::Window::FromPoint(ui::GetCursorPos()) == view;
}

}  // namespace set_point_tool_detail

namespace sptd = set_point_tool_detail;

void RegisterSetPointTool() {
  RegisterSetDialog();
  RegisterToolMaker(tool_class::kSet, sptd::MakeSetTool);
}

// ---------------------------------------------------------------------------
// Life

SETTOOL::SETTOOL(CEditWnd* v, TOOL* p) : TOOL(v, p) {
  RegisterSetDialog();
  basePoint = SPOINT(0, 0);
  targetPoint = SPOINT(0, 0);
  toolKind = kToolKind;
  busy = 1;
  cursor = ui::LoadCursor(kCursor);
  RefreshCursor();
  if (view != nullptr) {
    savedDisplayFlags = int32_t(view->context.flags);
    if (sptd::AutoView()) {
      view->context.flags |= kNodeLayer;
      view->Invalidate();
    }
    ownDisplayFlags = int32_t(view->context.flags);
    master = view->context.master;
  }
  const std::string caption = res::LoadTextOr(kPanelCaption, "Set");
  SendToViewFrame(view, WMX_SHOWTOOLPANEL, ui::WPARAM(kPanelTemplate),
                  reinterpret_cast<ui::LPARAM>(caption.c_str()));
  targetShown = baseSet = changeSaved = 0;
  changeKind = kUndoKind;
}

SETTOOL::~SETTOOL() {
  SendToViewFrame(view, WMX_HIDETOOLPANEL, 0, 0);
  if (ui::Window* main = ui::MainWindow()) main->Post(WMX_REFRESHPANELS, 0, 0);
  // A display change the user made meanwhile stays.
  if (view != nullptr && sptd::AutoView() && int32_t(view->context.flags) == ownDisplayFlags) {
    view->context.flags = uint32_t(savedDisplayFlags);
    view->Invalidate();
  }
}

const ui::Cursor* SETTOOL::LoadCursor() {
  return ui::LoadCursor(kCursor);
}

int32_t SETTOOL::GetPromptId() {
  return baseSet ? kTargetPrompt : kBasePrompt;
}

void SETTOOL::OnUpdateToolCommand(uint32_t, int* enable, int* check) {
  if (enable != nullptr) *enable = 1;
  if (check != nullptr) *check = 0;
}

void SETTOOL::Pop() {
  if (ui::Window* main = ui::MainWindow()) main->Post(WMX_REFRESHPANELS, 0, 0);
  SendToViewFrame(view, WMX_HIDETOOLPANEL, 0, 0);
  TOOL::Pop();
}

void SETTOOL::Apply() {
  busy = 0;
  if (view != nullptr) view->Invalidate();
  TOOL::Pop();
}

void SETTOOL::Cancel() {
  if (!changeSaved) {
    SETTOOL::Apply();
    return;
  }
  // The main frame's undo replaces the glyph, and the replacement ends this
  // tool inside the send: nothing of it may be touched afterwards.
  ui::SendToMainWindow(WMX_UNDO, 0, 0);
}

// ---------------------------------------------------------------------------
// Clicks

void SETTOOL::OnLButtonDown(uint32_t, int32_t x, int32_t y) {
  if (view == nullptr || !view->HasGlyph() || view->mapping() == nullptr) return;
  if (!baseSet) {
    BaseClick(x, y);
  } else if (!TargetClick(x, y)) {
    return;  // the tool ended inside the dialog's loop
  }
  UpdatePrompt();
}

void SETTOOL::BaseClick(int32_t x, int32_t y) {
  // A point far outside the view is held to its edge rather than wrapped,
  // and the font point to the positions every tool keeps.
  SPOINT f;
  view->mapping()->ToFontPacked(&f, SPOINT::Clamped(x, y));
  f = SPOINT(int16_t(std::clamp<int32_t>(f.x, -kClampLimit, kClampLimit)),
             int16_t(std::clamp<int32_t>(f.y, -kClampLimit, kClampLimit)));
  view->glyph->SnapPoint(view->context, TOOL::HitDistance(), uint32_t(view->context.snap), &f,
                         view->font->guides.get(), view->font->mask.get(), nullptr);
  baseSet = 1;
  basePoint = f;
  DrawMarker(nullptr, basePoint, sptd::kBaseCell);
}

void SETTOOL::StartOver() {
  if (baseSet) DrawMarker(nullptr, basePoint, sptd::kBaseCell);
  if (targetShown) DrawMarker(nullptr, targetPoint, sptd::kTargetCell);
  baseSet = targetShown = 0;
}

bool SETTOOL::TargetClick(int32_t x, int32_t y) {
  GLYPH* glyph = view->glyph;
  const int32_t masters = glyph->Masters();
  // A blend of masters (or a master the glyph no longer has) has no point
  // of its own to write: the click changes nothing.
  if (master < 0 || master >= masters) {
    StartOver();
    return true;
  }
  int32_t part = 0;
  double t = 0;
  const int32_t hit = glyph->HitSegment(view->context, TOOL::HitDistance(), SPOINT::Clamped(x, y),
                                        CONTOUR::kHitNodes, &part, &t, -1);
  NODE* node = hit >= 0 && hit < glyph->NodeCount() ? glyph->GetNode(hit) : nullptr;
  if (node == nullptr || t != 1.0 || part < 0 || part >= node->PointCount()) {
    StartOver();
    return true;
  }
  targetShown = 1;
  targetPoint = node->Point(part, master, masters);
  CSetDlg dialog(view);
  dialog.baseX = basePoint.x;
  dialog.baseY = basePoint.y;
  dialog.targetX = targetPoint.x;
  dialog.targetY = targetPoint.y;
  DrawMarker(nullptr, targetPoint, sptd::kTargetCell);
  // The dialog runs a loop of its own, in which an undo, another glyph or
  // the window closing may end this tool or replace its glyph: everything
  // the check needs is read before, and nothing of the tool is touched
  // when it is gone.
  CEditWnd* const shownIn = view;
  const TOOL* const self = this;
  const GLYPH* const shownGlyph = glyph;
  const int32_t shownIndex = view->glyphIndex;
  const intptr_t result = dialog.DoModal();
  if (!ui::IsWindow(shownIn) || !IsToolOnStack(shownIn, self)) return false;
  view->SetFocus();
  if (view->glyph != shownGlyph || view->glyphIndex != shownIndex) {
    StartOver();
    return true;
  }
  if (result != ui::dlgid::kOk) {
    StartOver();
    return true;
  }
  if (!changeSaved) {
    view->BeforeGlyphChange(view->glyphIndex, kUndoKind);
    changeSaved = 1;
  }
  targetShown = baseSet = 0;
  // The dialog ran a loop: the glyph's nodes may have moved in memory, and
  // the node is looked up again.
  glyph = view->glyph;
  if (glyph != nullptr && hit < glyph->NodeCount() && glyph->Masters() == masters) {
    node = glyph->GetNode(hit);
    if (node != nullptr && part < node->PointCount()) {
      // Held to the positions every tool keeps: no coordinate wraps.
      node->Point(part, master, masters) = SPOINT::Clamped(
          std::clamp<int64_t>(dialog.targetX, -kClampLimit, kClampLimit),
          std::clamp<int64_t>(dialog.targetY, -kClampLimit, kClampLimit));
    }
    if (glyph->auditFindings) glyph->auditFindings->DeleteAll();
  }
  view->Invalidate(nullptr, true);
  view->Update();
  ui::SendToMainWindow(WMX_GLYPHCHANGED, ui::WPARAM(view->glyphIndex), reinterpret_cast<ui::LPARAM>(view));
  return true;
}

// ---------------------------------------------------------------------------
// Drawing and the Meter bar

// The curve tool's point markers: drawing one twice takes it away.
void SETTOOL::DrawMarker(CANVAS* canvas, SPOINT at, int cell) {
  DrawPointMarker(canvas, view, at, cell);
}

void SETTOOL::Draw(CANVAS* canvas) {
  if (baseSet) DrawMarker(canvas, basePoint, sptd::kBaseCell);
  if (targetShown) DrawMarker(canvas, targetPoint, sptd::kTargetCell);
}

int SETTOOL::ShowCoordinates(int32_t* x, int32_t* y, std::string* xText, std::string* yText) {
  if (!baseSet) return TOOL::ShowCoordinates(x, y, xText, yText);
  if (!sptd::MouseIsOverView(view) || view->mapping() == nullptr) return 0;
  const ui::Point c = view->ScreenToClient(ui::GetCursorPos());
  SPOINT font;
  view->mapping()->ToFontPacked(&font, SPOINT::Wrap(c.x, c.y));
  if (x != nullptr) *x = font.x;
  if (y != nullptr) *y = font.y;
  const METERRECORD record(basePoint, font);
  SendToViewFrame(view, WMX_SHOWCOORDINATES, 1, reinterpret_cast<ui::LPARAM>(&record));
  return 3;
}
