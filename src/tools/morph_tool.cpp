#include "tools/morph_tool.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "appkit/wmx_messages.h"
#include "editors/edit_wnd.h"
#include "model/contour.h"
#include "model/font.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "model/viewtransform.h"
#include "platform/application.h"
#include "platform/dialog.h"
#include "platform/graphics.h"
#include "platform/window.h"
#include "resources/resources.h"
#include "tools/feedback_canvas.h"
#include "tools/navigation_tools.h"
#include "tools/set_dialog.h"
#include "tools/tool_panel.h"
#include "views/canvas.h"
#include "views/draw_resources.h"
#include "views/glyph_painter.h"
#include "views/shared_drawing.h"

// What the tool answers, besides the TOOL defaults:
//
//   press on a node        a link's drag starts (a new link, or the node's
//                          link restarted from the node's own point)
//   press elsewhere        a marquee selection (SELECTTOOL over this tool)
//   release                the link is set; with Ctrl the Set Node dialog
//                          places it; a selected node links every selected one
//   right press on a link  removes it; elsewhere the tool's menu
//   Enter, OK / Esc        apply / drop the links
//
// The links and the hover mark are XOR drawings: drawn on the window while
// the pointer moves, and drawn again from Draw by every repaint, after the
// preview outline.

namespace morph_tool_detail {

// WMX_CONTEXTMENU kind of a tool's menu.
constexpr ui::WPARAM kToolMenu = 2;
// Constrained drags go in steps of 15 degrees.
constexpr double kConstrainStep = TOOL::kStep15Degrees;

int RunModal(CSetDlg& dialog) {
  return int(dialog.DoModal());
}

MORPH_LINK_DIALOG g_RunLinkDialog = RunModal;

TOOL* MakeMorph(CEditWnd* view, TOOL* previous, const TOOL_ARGS&) {
  return new MORPHTOOL(view, previous);
}

bool PaintAutoView() {
  return g_Options != nullptr && g_Options->PaintAutoView != 0;
}

const gfx::Pen* SharedPen(int n) {
  return g_DrawResources != nullptr ? g_DrawResources->Pen(n) : nullptr;
}

// A typed coordinate as a tool position: within the clamp range.
int16_t ClampUnit(int32_t v) {
  if (v > TOOL::kClampLimit) return int16_t(TOOL::kClampLimit);
  if (v < -TOOL::kClampLimit) return int16_t(-TOOL::kClampLimit);
  return int16_t(v);
}

void BlitCell(CANVAS* c, int32_t x, int32_t y, int32_t cellX) {
  gfx::Bitmap* bitmap = SharedBitmap(MORPHTOOL::kMarkBitmap);
  if (bitmap == nullptr) return;
  constexpr int32_t cell = MORPHTOOL::kMarkCell;
  c->BlitBitmap(bitmap, x - cell / 2, y - cell / 2, cell, cell, cellX, 0, gfx::rop::kSrcInvert);
}

}  // namespace morph_tool_detail

namespace mtd = morph_tool_detail;

MORPH_LINK_DIALOG SetMorphLinkDialog(MORPH_LINK_DIALOG run) {
  MORPH_LINK_DIALOG before = mtd::g_RunLinkDialog;
  mtd::g_RunLinkDialog = run != nullptr ? run : mtd::RunModal;
  return before;
}

// ---------------------------------------------------------------------------
// Life

MORPHTOOL::MORPHTOOL(CEditWnd* v, TOOL* p) : TOOL(v, p) {
  toolKind = kToolKind;
  glyph = view != nullptr ? view->glyph : nullptr;
  preview = std::make_unique<GLYPH>(1);
  master = view != nullptr ? view->context.master : 0;
  const std::string caption = res::LoadTextOr(kPanelCaption, "Interpolate");
  SendToViewFrame(view, WMX_SHOWTOOLPANEL, ui::WPARAM(kPanelTemplate),
                  reinterpret_cast<ui::LPARAM>(caption.c_str()));
  cursor = ui::LoadCursor(kCursor);
  if (view != nullptr) {
    savedViewFlags = view->context.flags;
    if (mtd::PaintAutoView()) {
      view->context.flags |= viewflags::kNodes;
      view->Invalidate();
    }
    forcedViewFlags = view->context.flags;
  }
  RefreshCursor();
}

MORPHTOOL::~MORPHTOOL() {
  // A drag's mouse capture is released by the root's destructor, which
  // checks that the view holds it.
  if (!done) {
    // The frame tears the view down with a glyph pointer that may already
    // be freed when the glyph was deleted or its font closed: the links
    // then go with the tool.
    if (view != nullptr && view->GlyphStillInFont() && view->glyph == glyph)
      Commit();
    else
      links.clear();
  }
  if (ui::Window* main = ui::MainWindow()) main->Post(WMX_REFRESHPANELS, 0, 0);
  SendToViewFrame(view, WMX_HIDETOOLPANEL, 0, 0);
  preview.reset();
  // The flags go back when this tool changed them and nobody changed them
  // since (the preference may have been turned off meanwhile).
  if (view != nullptr && forcedViewFlags != savedViewFlags &&
      view->context.flags == forcedViewFlags) {
    view->context.flags = savedViewFlags;
    view->Invalidate();
  }
}

void MORPHTOOL::Pop() {
  if (ui::Window* main = ui::MainWindow()) main->Post(WMX_REFRESHPANELS, 0, 0);
  SendToViewFrame(view, WMX_HIDETOOLPANEL, 0, 0);
  TOOL::Pop();
}

int32_t MORPHTOOL::GetPromptId() {
  return kPrompt;
}

int MORPHTOOL::WantsRightButton(uint32_t, int32_t, int32_t) {
  return 1;
}

void MORPHTOOL::OnUpdatePopupCommand(uint32_t, int* enable, int* check) {
  if (enable != nullptr) *enable = 1;
  if (check != nullptr) *check = 0;
}

void MORPHTOOL::OnUpdateToolCommand(uint32_t, int* enable, int* check) {
  if (enable != nullptr) *enable = 1;
  if (check != nullptr) *check = 0;
}

void MORPHTOOL::OnMasterChanged() {
  if (view == nullptr) return;
  master = view->context.master;
  UpdatePreview();
}

void MORPHTOOL::OnViewCommand(int32_t code, const void* data) {
  TOOL::OnViewCommand(code, data);
  if (view == nullptr || view->context.master == master) return;
  OnMasterChanged();
}

// ---------------------------------------------------------------------------
// Links

bool MORPHTOOL::NodePoint(int32_t node, SPOINT* out) const {
  // The glyph is the view's only while the view still shows it.
  if (view == nullptr || glyph == nullptr || view->glyph != glyph) return false;
  if (node < 0 || node >= glyph->NodeCount()) return false;
  if (master < 0 || master >= glyph->Masters()) return false;
  const NODE* n = glyph->GetNode(node);
  if (n == nullptr || n->PointCount() == 0) return false;
  *out = n->Point(0, master, glyph->Masters());
  return true;
}

int32_t MORPHTOOL::HitNode(int32_t x, int32_t y) const {
  if (view == nullptr || !view->HasGlyph() || view->glyph != glyph) return -1;
  // Links are made on a master; on the blend there is nothing to link.
  if (master < 0 || master >= glyph->Masters()) return -1;
  int32_t part = 0;
  double t = 1.0;
  const int32_t hit = glyph->HitSegment(view->context, TOOL::HitDistance(), SPOINT::Clamped(x, y),
                                        CONTOUR::kHitNodes, &part, &t, -1);
  if (hit < 0 || hit >= glyph->NodeCount() || part != 0 || t != 1.0) return -1;
  return hit;
}

namespace morph_tool_detail {

std::vector<uint16_t> ShapeOf(const GLYPH* glyph) {
  std::vector<uint16_t> kinds;
  if (glyph == nullptr) return kinds;
  kinds.reserve(size_t(std::max<int32_t>(glyph->NodeCount(), 0)));
  for (int32_t i = 0; i < glyph->NodeCount(); ++i) {
    const NODE* n = glyph->GetNode(i);
    kinds.push_back(n != nullptr ? uint16_t(n->Kind()) : uint16_t(0xFFFF));
  }
  return kinds;
}

}  // namespace morph_tool_detail

bool MORPHTOOL::LinksStillFit() const {
  return links.empty() || (glyph != nullptr && mtd::ShapeOf(glyph) == linkedShape);
}

void MORPHTOOL::BeforeGlyphReplace(int32_t glyphIndex) {
  if (view != nullptr && glyphIndex == view->glyphIndex)
    Cancel();
  else
    Apply();
}

void MORPHTOOL::OnGlyphChanged() {
  if (view == nullptr || glyph == nullptr || view->glyph != glyph) return;
  if (!LinksStillFit()) {
    links.clear();
    currentLink = -1;
    hoverNode = -1;
  }
  UpdatePreview();
}

int MORPHTOOL::FindLink(int32_t node) const {
  for (size_t i = 0; i < links.size(); ++i)
    if (links[i].node == node) return int(i);
  return -1;
}

void MORPHTOOL::UpdatePreview() {
  if (view == nullptr) return;
  if (glyph != nullptr && view->glyph == glyph) {
    preview->Assign(*glyph);
    if (!links.empty()) {
      std::vector<CONTOUR::MORPHRECORD> records;
      records.reserve(links.size());
      for (const MORPHLINK& l : links) records.push_back({l.node, l.destination.x, l.destination.y});
      preview->MorphNodes(records.data(), int32_t(records.size()), master, glyph);
    }
  }
  view->Invalidate();
}

void MORPHTOOL::Commit() {
  if (view == nullptr || glyph == nullptr || view->glyph != glyph) {
    links.clear();
    done = 1;
    return;
  }
  // Links made on nodes the glyph no longer has as they were would move
  // other nodes.
  if (!LinksStillFit()) links.clear();
  view->BeforeGlyphChange(view->glyphIndex, kUndoKind);
  // The copy is the source of the nodes' unmoved positions.
  preview->Assign(*glyph);
  glyph->FreeTrueTypeData();
  if (!links.empty()) {
    std::vector<CONTOUR::MORPHRECORD> records;
    records.reserve(links.size());
    for (const MORPHLINK& l : links) records.push_back({l.node, l.destination.x, l.destination.y});
    glyph->MorphNodes(records.data(), int32_t(records.size()), master, preview.get());
  }
  glyph->UpdateHintFlags();
  done = 1;
  if (glyph->auditFindings) glyph->auditFindings->DeleteAll();
  ui::SendToMainWindow(WMX_GLYPHCHANGED, ui::WPARAM(view->glyphIndex),
                       reinterpret_cast<ui::LPARAM>(view));
  links.clear();
  view->Invalidate();
}

void MORPHTOOL::Apply() {
  Commit();
  Pop();
}

void MORPHTOOL::Cancel() {
  links.clear();
  done = 1;
  if (view != nullptr) view->Invalidate();
  Pop();
}

void MORPHTOOL::OnToolCommand(uint32_t id, uint32_t) {
  if (id != kRemoveAllLinks) return;
  links.clear();
  UpdatePreview();
}

// ---------------------------------------------------------------------------
// Drawing

void MORPHTOOL::DrawLink(CANVAS* canvas, const MORPHLINK& link) {
  SPOINT from;
  if (!NodePoint(link.node, &from)) return;
  const FEEDBACKCANVAS target(canvas, view);
  CANVAS* c = target.get();
  if (c == nullptr) return;
  const int32_t x1 = view->context.ToScreenX(from.x);
  const int32_t y1 = view->context.ToScreenY(from.y);
  const int32_t x2 = view->context.ToScreenX(link.destination.x);
  const int32_t y2 = view->context.ToScreenY(link.destination.y);
  c->SaveDC();
  c->SetROP2(gfx::Mix::kNotXor);
  if (const gfx::Pen* pen = mtd::SharedPen(kLinkPen)) c->SelectPen(pen);
  mtd::BlitCell(c, x1, y1, kNodeCellX);
  c->MoveTo(x1, y1);
  c->LineToWithArrow(x2, y2, kArrowLength);
  mtd::BlitCell(c, x2, y2, kDestinationCellX);
  c->RestoreDC();
}

void MORPHTOOL::DrawLinks(CANVAS* canvas) {
  if (canvas == nullptr) return;
  for (const MORPHLINK& link : links) DrawLink(canvas, link);
}

void MORPHTOOL::DrawHoverMark(CANVAS* canvas) {
  SPOINT p;
  if (hoverNode < 0 || !NodePoint(hoverNode, &p)) return;
  const FEEDBACKCANVAS target(canvas, view);
  CANVAS* c = target.get();
  if (c == nullptr) return;
  mtd::BlitCell(c, view->context.ToScreenX(p.x), view->context.ToScreenY(p.y), kDestinationCellX);
}

void MORPHTOOL::Draw(CANVAS* canvas) {
  if (canvas == nullptr || view == nullptr) return;
  if (!links.empty() && preview != nullptr && preview->NodeCount() > 0) {
    GEOMCONTEXT context;
    context.master = view->context.master;
    context.weights = view->context.weights;
    context.view = view->context.view;
    context.flags = 0;
    context.gridX = 100;
    context.gridY = 100;
    GLYPHPAINTER painter;
    painter.glyph = preview.get();
    painter.masters = preview->Masters();
    painter.DrawOutline(context, *canvas, mtd::SharedPen(kPreviewPen),
                        view->font != nullptr ? &view->font->glyphs : nullptr, false, 0);
  }
  DrawLinks(canvas);
  DrawHoverMark(canvas);
}

// ---------------------------------------------------------------------------
// The mouse

void MORPHTOOL::OnMouseMove(uint32_t flags, int32_t x, int32_t y) {
  if (view == nullptr || !view->HasGlyph() || view->mapping() == nullptr) return;
  if (Dragging()) {
    if (currentLink >= int(links.size())) return;
    ClampPoint(&x, &y);
    const VIEWTRANSFORM& m = *view->mapping();
    SPOINT f = SPOINT::Clamped(m.ToFontX(x), m.ToFontY(y));
    view->glyph->SnapPoint(view->context, TOOL::HitDistance(), uint32_t(view->context.snap), &f,
                           view->font->guides.get(), view->font->mask.get(), nullptr);
    if (flags & ui::mk::kShift) ConstrainAngle(&f, startPoint, f, mtd::kConstrainStep);
    MORPHLINK& link = links[size_t(currentLink)];
    if (f == link.destination) return;
    DrawLink(nullptr, link);
    link.destination = f;
    DrawLink(nullptr, link);
    return;
  }
  const int32_t hit = HitNode(x, y);
  if (hit == hoverNode) return;
  DrawHoverMark(nullptr);
  hoverNode = hit;
  DrawHoverMark(nullptr);
}

void MORPHTOOL::OnLButtonDown(uint32_t, int32_t x, int32_t y) {
  if (Dragging() || view == nullptr || !view->HasGlyph()) return;
  // The press itself may land where no move went before it.
  const int32_t hit = HitNode(x, y);
  if (hit != hoverNode) {
    DrawHoverMark(nullptr);
    hoverNode = hit;
    DrawHoverMark(nullptr);
  }
  if (hoverNode < 0) {
    SendToViewFrame(view, WMX_UPDATEPROPERTIES, 0, reinterpret_cast<ui::LPARAM>(view));
    PushPressedMarquee(this, tool_class::kSelect, x, y);
    return;
  }
  SPOINT own;
  if (!NodePoint(hoverNode, &own)) return;
  nodeSelected = glyph->GetNode(hoverNode)->IsSelected() ? 1 : 0;
  startPoint = own;
  int index = FindLink(hoverNode);
  if (index < 0) {
    // The first link fixes the outline the links name.
    if (links.empty()) linkedShape = mtd::ShapeOf(glyph);
    links.push_back(MORPHLINK{hoverNode, own});
    index = int(links.size()) - 1;
    DrawLink(nullptr, links.back());
  } else {
    DrawLink(nullptr, links[size_t(index)]);
    links[size_t(index)].destination = own;
    DrawLink(nullptr, links[size_t(index)]);
  }
  currentLink = index;
  busy = 1;
  view->SetCapture();
}

void MORPHTOOL::OnLButtonUp(uint32_t flags, int32_t, int32_t) {
  if (!Dragging()) return;
  ui::Window::ReleaseCapture();
  if (view == nullptr || currentLink >= int(links.size())) {
    currentLink = -1;
    busy = 0;
    return;
  }
  const int32_t node = links[size_t(currentLink)].node;
  SPOINT destination = links[size_t(currentLink)].destination;
  if (flags & ui::mk::kControl) {
    CSetDlg dialog(view);
    dialog.caption = res::LoadTextOr(kLinkDialogCaption, "Set Link Destination");
    dialog.baseX = startPoint.x;
    dialog.baseY = startPoint.y;
    dialog.targetX = destination.x;
    dialog.targetY = destination.y;
    // The dialog's loop may end this tool (an undo, another glyph, the
    // window closing): nothing of it is touched then.
    CEditWnd* const shownIn = view;
    const TOOL* const self = this;
    const int answer = mtd::g_RunLinkDialog(dialog);
    if (!ui::IsWindow(shownIn) || !IsToolOnStack(shownIn, self)) return;
    view->SetFocus();
    if (answer == 1) destination = SPOINT(mtd::ClampUnit(dialog.targetX), mtd::ClampUnit(dialog.targetY));
  }
  const int index = currentLink;
  currentLink = -1;
  busy = 0;
  DrawHoverMark(nullptr);
  if (index < int(links.size())) links[size_t(index)].destination = destination;

  if (nodeSelected && glyph != nullptr && view->glyph == glyph) {
    // The links by node, looked up once: a whole outline may be selected.
    std::unordered_map<int32_t, size_t> linkOf;
    for (size_t k = links.size(); k-- > 0;) linkOf[links[k].node] = k;
    const int32_t count = glyph->NodeCount();
    for (int32_t i = 0; i < count; ++i) {
      if (i == node || !glyph->GetNode(i)->IsSelected()) continue;
      const auto found = linkOf.find(i);
      if (found != linkOf.end())
        links[found->second].destination = destination;
      else
        links.push_back(MORPHLINK{i, destination});
    }
  }
  hoverNode = -1;
  nodeSelected = 0;
  UpdatePreview();
}

void MORPHTOOL::OnRButtonDown(uint32_t, int32_t x, int32_t y) {
  if (Dragging() || view == nullptr) return;
  const int32_t hit = HitNode(x, y);
  const int index = hit >= 0 ? FindLink(hit) : -1;
  if (index < 0) {
    ShowContextMenu(x, y);
    return;
  }
  DrawLink(nullptr, links[size_t(index)]);
  links.erase(links.begin() + index);
  UpdatePreview();
}

void MORPHTOOL::ShowContextMenu(int32_t x, int32_t y) {
  CONTEXT_MENU_RECORD record;
  record.x = x;
  record.y = y;
  record.position = 0;
  record.menuId = kMenu;
  SendToViewFrame(view, WMX_CONTEXTMENU, mtd::kToolMenu, reinterpret_cast<ui::LPARAM>(&record));
}

int MORPHTOOL::ShowCoordinates(int32_t* x, int32_t* y, std::string* xText, std::string* yText) {
  const int result = TOOL::ShowCoordinates(x, y, xText, yText);
  if (!Dragging() || currentLink >= int(links.size())) return result;
  METERRECORD record(startPoint, links[size_t(currentLink)].destination);
  SendToViewFrame(view, WMX_SHOWCOORDINATES, 1, reinterpret_cast<ui::LPARAM>(&record));
  return 3;
}

void RegisterMorphTool() {
  RegisterToolPanel();
  RegisterToolMaker(tool_class::kMorph, mtd::MakeMorph);
}
