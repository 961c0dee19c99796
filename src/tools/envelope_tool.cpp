#include "tools/envelope_tool.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "appkit/envelope_panel.h"
#include "appkit/wmx_messages.h"
#include "editors/edit_wnd.h"
#include "geometry/actions_effects.h"
#include "geometry/envelope_warp.h"
#include "model/audit_findings.h"
#include "model/contour.h"
#include "model/font.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/hints.h"
#include "model/program_options.h"
#include "model/simple_iterator.h"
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
//   left press       grab the handle within 3 pixels (none: nothing)
//   mouse move       move the handle (a corner takes its control points
//                    along unless Alt is held) and warp
//   right press      the popup menu 321 (not during a drag)
//   40170            a predefined envelope
//   master change    start again from the copy on the new master
//   Enter, OK,       keep the result (busy cleared, pop)
//   right dbl-click
//   Esc, Cancel      take the tool's undo point back through the main frame
//
// The tool is busy for its whole life, so it swallows the wheel.

namespace envelope_tool_detail {

constexpr ui::WPARAM kToolMenu = 2;
constexpr int kHandleMarker = 2;
constexpr int kControlMarker = 4;
constexpr int kHandlePen = 1;
constexpr int kSegmentPen = 14;
// Pixels added around the changed screen box before it is repainted.
constexpr int32_t kRepaintMargin = 20;

ENVELOPE_CHOICE RunChooser() {
  CTR_Warp chooser(ui::MainWindow(), CTR_Warp::kModalTemplate);
  chooser.SetInt(CTR_Warp::kForce, 100);
  ENVELOPE_CHOICE choice;
  choice.ok = chooser.DoModal() == ui::dlgid::kOk;
  choice.shape = chooser.shape();
  choice.force = chooser.force();
  choice.randomize = chooser.randomize();
  return choice;
}

int LibraryRandom() {
  return std::rand();
}

ENVELOPE_CHOOSER g_chooser = nullptr;
const double (*g_table)[48] = nullptr;
int32_t g_tableCount = 0;
ENVELOPE_RANDOM g_random = nullptr;

TOOL* MakeEnvelope(CEditWnd* view, TOOL* previous, const TOOL_ARGS&) {
  return new ENVELOPETOOL(view, previous);
}

int32_t Nearest(double v) {
  const double r = std::ceil(v - 0.5);
  return int32_t(std::clamp(r, double(INT16_MIN), double(INT16_MAX)));
}

int32_t ClampCoordinate(int64_t v) {
  return int32_t(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX));
}

// The grown box of master m's own outline (components do not count).
SRECT SourceBox(const GLYPH& glyph, int32_t m) {
  SRECT box;
  box.MakeEmpty();
  glyph.GetBoundingRect(m, &box, nullptr, 0.0);
  if (box.IsEmpty()) {
    box.MakeEmpty();
    return box;
  }
  const int32_t g = ENVELOPETOOL::kMargin;
  box.xMin = int16_t(ClampCoordinate(int64_t(box.xMin) - g));
  box.yMin = int16_t(ClampCoordinate(int64_t(box.yMin) - g));
  box.xMax = int16_t(ClampCoordinate(int64_t(box.xMax) + g));
  box.yMax = int16_t(ClampCoordinate(int64_t(box.yMax) + g));
  return box;
}

void DefaultEnvelope(const SRECT& box, IPOINT points[24]) {
  InitEnvelopePoints(box.xMin, box.yMin, box.xMax, box.yMax, points);
}

bool SameStructure(const CONTOUR& a, const CONTOUR& b) {
  if (a.NodeCount() != b.NodeCount()) return false;
  for (int32_t i = 0; i < a.NodeCount(); ++i) {
    if (a.GetNode(i)->Kind() != b.GetNode(i)->Kind()) return false;
  }
  return true;
}

SPOINT Between(SPOINT a, SPOINT b, int32_t thirds) {
  return SPOINT::Clamped(a.x + (int64_t(b.x) - a.x) * thirds / 3,
                         a.y + (int64_t(b.y) - a.y) * thirds / 3);
}

// A copy of the outline in which every straight segment, the closing ones
// included, is the cubic that draws it, so that bending its control points
// bends the segment.
void LinesToCurves(const CONTOUR& source, CONTOUR* out) {
  const int32_t masters = source.Masters();
  std::vector<SPOINT> start(static_cast<size_t>(masters));
  std::vector<SPOINT> previous(static_cast<size_t>(masters));
  int lastKind = 0;
  auto curveTo = [&](auto endOf) {
    NODE_BUFFER b;
    b.node.header = nCURVE;
    for (int32_t m = 0; m < masters; ++m) {
      const SPOINT p0 = previous[size_t(m)];
      const SPOINT p1 = endOf(m);
      b.node.Point(0, m, masters) = p1;
      b.node.Point(1, m, masters) = Between(p0, p1, 1);
      b.node.Point(2, m, masters) = Between(p0, p1, 2);
    }
    out->AppendNode(b.get());
  };
  auto close = [&] {
    if (lastKind == 0 || lastKind == nOFF) return;
    bool open = false;
    for (int32_t m = 0; m < masters; ++m) open = open || !(previous[size_t(m)] == start[size_t(m)]);
    if (open) curveTo([&](int32_t m) { return start[size_t(m)]; });
  };
  for (int32_t i = 0; i < source.NodeCount(); ++i) {
    const NODE* node = source.GetNode(i);
    const int kind = node->Kind();
    if (kind == nMOVE) close();
    if (kind == nLINE && lastKind != nOFF && lastKind != 0) {
      curveTo([&](int32_t m) { return node->Point(0, m, masters); });
    } else {
      out->AppendNode(node);
    }
    for (int32_t m = 0; m < masters; ++m) {
      previous[size_t(m)] = node->Point(0, m, masters);
      if (kind == nMOVE) start[size_t(m)] = previous[size_t(m)];
    }
    lastKind = kind;
  }
  close();
}

// Every master of the source warped from its own outline into one result
// of the source's masters. The warp fits its curves to each master's
// points, so two masters may come out with different nodes; the masters
// must stay compatible, and then every point of the source's nodes (its
// straight segments made cubics) is carried through the envelope instead.
bool WarpMasters(const GLYPH& source, const IRECT& rect, const CURVE* curves, int32_t shown,
                 CONTOUR* result) {
  const int32_t masters = source.Masters();
  std::vector<std::unique_ptr<CONTOUR>> each;
  bool compatible = true;
  for (int32_t m = 0; m < masters; ++m) {
    auto warped = std::make_unique<CONTOUR>(masters);
    SIMPLE_ITERATOR sink(warped.get());
    WARP_ENVELOPE warp(&sink, rect, curves);
    WarpOutline(source, m, warp);
    if (warped->Error()) return false;
    if (!each.empty() && !SameStructure(*each.front(), *warped)) compatible = false;
    each.push_back(std::move(warped));
  }
  if (masters == 1 || compatible) {
    result->Copy(*each[size_t(std::clamp(shown, 0, masters - 1))]);
    if (result->Error()) return false;
    for (int32_t m = 0; m < masters; ++m) {
      for (int32_t i = 0; i < result->NodeCount(); ++i) {
        NODE* to = result->GetNode(i);
        const NODE* from = each[size_t(m)]->GetNode(i);
        for (int k = 0; k < to->PointCount(); ++k) {
          to->Point(k, m, masters) = from->Point(k, m, masters);
        }
      }
    }
    return true;
  }
  LinesToCurves(source, result);
  if (result->Error()) return false;
  SIMPLE_ITERATOR unused;
  WARP_ENVELOPE map(&unused, rect, curves);
  for (int32_t i = 0; i < result->NodeCount(); ++i) {
    NODE* node = result->GetNode(i);
    for (int k = 0; k < node->PointCount(); ++k) {
      for (int32_t m = 0; m < masters; ++m) {
        SPOINT& p = node->Point(k, m, masters);
        const DPOINT d = map.MapPoint(IPOINT{p.x, p.y});
        p = SPOINT::Clamped(Nearest(d.x), Nearest(d.y));
      }
    }
  }
  result->UnselectAll();
  return true;
}

}  // namespace envelope_tool_detail

namespace etd = envelope_tool_detail;

void SetEnvelopeChooser(ENVELOPE_CHOOSER chooser) {
  etd::g_chooser = chooser;
}

void SetEnvelopeTable(const double (*table)[48], int32_t count) {
  etd::g_table = table;
  etd::g_tableCount = table != nullptr ? std::max(count, 0) : 0;
}

void SetEnvelopeRandom(ENVELOPE_RANDOM random) {
  etd::g_random = random;
}

// ---------------------------------------------------------------------------
// Life

ENVELOPETOOL::ENVELOPETOOL(CEditWnd* v, TOOL* p) : TOOL(v, p) {
  sourceBox.MakeEmpty();
  toolKind = kToolKind;
  if (view != nullptr && view->HasGlyph()) {
    glyph = view->glyph;
    sourceCopy = std::make_unique<GLYPH>(*glyph);
  }
  const std::string caption = res::LoadTextOr(kPanelCaption, "Envelope");
  SendToViewFrame(view, WMX_SHOWTOOLPANEL, ui::WPARAM(kPanelTemplate),
                  reinterpret_cast<ui::LPARAM>(caption.c_str()));
  dragged = -1;
  busy = 1;
  changeSaved = 0;
  master = view != nullptr ? std::max(view->context.master, 0) : 0;
  ResetEnvelope();
  EnvelopeFromPoints(segments, points);
  DrawEnvelope(nullptr, -1);
  LoadCursor();
  RefreshCursor();
}

ENVELOPETOOL::~ENVELOPETOOL() {
  SendToViewFrame(view, WMX_HIDETOOLPANEL, 0, 0);
  if (ui::Window* main = ui::MainWindow()) main->Post(WMX_REFRESHPANELS, 0, 0);
  sourceCopy.reset();
  if (view != nullptr && ui::IsWindow(view)) view->Invalidate(nullptr, true);
}

void ENVELOPETOOL::ResetEnvelope() {
  if (sourceCopy != nullptr) {
    sourceBox = etd::SourceBox(*sourceCopy, master);
  } else {
    sourceBox.MakeEmpty();
  }
  etd::DefaultEnvelope(sourceBox, points);
}

const ui::Cursor* ENVELOPETOOL::LoadCursor() {
  cursor = ui::LoadCursor(kCursor);
  return cursor;
}

int32_t ENVELOPETOOL::GetPromptId() {
  return kPrompt;
}

int ENVELOPETOOL::WantsRightButton(uint32_t, int32_t, int32_t) {
  return 1;
}

void ENVELOPETOOL::OnUpdatePopupCommand(uint32_t, int* enable, int* check) {
  if (enable != nullptr) *enable = 1;
  if (check != nullptr) *check = 0;
}

void ENVELOPETOOL::OnUpdateToolCommand(uint32_t, int* enable, int* check) {
  if (enable != nullptr) *enable = 1;
  if (check != nullptr) *check = 0;
}

void ENVELOPETOOL::Apply() {
  // Applied in the middle of a drag (Enter, OK): the drag ends as a release
  // ends it, so the links turned into hints for the warp come back and the
  // view lets the mouse go.
  if (dragged >= 0) OnLButtonUp(0, 0, 0);
  busy = 0;
  Pop();
}

void ENVELOPETOOL::Cancel() {
  if (!changeSaved) {
    Apply();
    return;
  }
  // The main frame's undo replaces the glyph, and the replacement applies
  // and so deletes this tool inside the send: nothing of it may be touched
  // afterwards.
  ui::SendToMainWindow(WMX_UNDO, 0, 0);
}

// ---------------------------------------------------------------------------
// Drawing

void ENVELOPETOOL::DrawEnvelope(CANVAS* canvas, int which) {
  if (view == nullptr || view->mapping() == nullptr) return;
  if (which < -1 || which >= kPoints) return;
  const FEEDBACKCANVAS target(canvas, view);
  CANVAS* c = target.get();
  if (c == nullptr) return;
  const VIEWTRANSFORM& mapping = *view->mapping();
  IPOINT s[kPoints + 1];
  for (int i = 0; i < kPoints; ++i) mapping.ToScreen(&s[i], points[i].x, points[i].y);
  s[kPoints] = s[0];

  const gfx::Mix oldMix = c->SetROP2(gfx::Mix::kNotXor);
  const gfx::Pen* oldPen = c->SelectPen(SharedPen(etd::kHandlePen));
  // The line from an on-curve handle to its control point leaves the first
  // third of its length out, next to the handle's marker.
  auto handleLine = [&](const IPOINT& from, const IPOINT& to) {
    const int32_t gx = etd::Nearest((double(to.x) - from.x) * 0.3333);
    const int32_t gy = etd::Nearest((double(to.y) - from.y) * 0.3333);
    c->MoveTo(from.x + gx, from.y + gy);
    c->LineTo(to.x, to.y);
  };
  auto segment = [&](int k) {
    const int i = 3 * k;
    c->MoveTo(s[i].x, s[i].y);
    c->CurveTo(s[i + 1].x, s[i + 1].y, s[i + 2].x, s[i + 2].y, s[i + 3].x, s[i + 3].y);
  };

  if (which == -1) {
    for (int i = 0; i < kPoints; i += 3) c->DrawMarker(s[i].x, s[i].y, etd::kHandleMarker);
    for (int k = 0; k < 8; ++k) {
      c->DrawMarker(s[3 * k + 1].x, s[3 * k + 1].y, etd::kControlMarker);
      c->DrawMarker(s[3 * k + 2].x, s[3 * k + 2].y, etd::kControlMarker);
      handleLine(s[3 * k], s[3 * k + 1]);
      handleLine(s[3 * k + 3], s[3 * k + 2]);
    }
    c->SelectPen(SharedPen(etd::kSegmentPen));
    for (int k = 0; k < 8; ++k) segment(k);
  } else if (which % 3 != 0) {
    c->DrawMarker(s[which].x, s[which].y, etd::kControlMarker);
    if (which % 3 == 1) {
      handleLine(s[which - 1], s[which]);
    } else {
      handleLine(s[which + 1], s[which]);
    }
    c->SelectPen(SharedPen(etd::kSegmentPen));
    segment(which / 3);
  } else {
    const int before = which == 0 ? kPoints - 1 : which - 1;
    c->DrawMarker(s[which].x, s[which].y, etd::kHandleMarker);
    c->DrawMarker(s[which + 1].x, s[which + 1].y, etd::kControlMarker);
    c->DrawMarker(s[before].x, s[before].y, etd::kControlMarker);
    handleLine(s[which], s[which + 1]);
    handleLine(s[which == 0 ? kPoints : which], s[before]);
    c->SelectPen(SharedPen(etd::kSegmentPen));
    segment(which == 0 ? 7 : which / 3 - 1);
    segment(which / 3);
  }
  c->SelectPen(oldPen);
  c->SetROP2(oldMix);
}

void ENVELOPETOOL::Draw(CANVAS* canvas) {
  DrawEnvelope(canvas, -1);
}

// ---------------------------------------------------------------------------
// The warp

void ENVELOPETOOL::Warp() {
  if (view == nullptr || glyph == nullptr || sourceCopy == nullptr || !view->HasGlyph()) return;
  // The source copy was taken from this glyph; a glyph of another master
  // count (replaced from elsewhere) cannot take its warp.
  if (sourceCopy->Masters() != glyph->Masters()) return;
  EnvelopeFromPoints(segments, points);
  IRECT rect;
  rect.SetFromSRECT(sourceBox);
  CONTOUR result(glyph->Masters());
  if (!etd::WarpMasters(*sourceCopy, rect, segments, master, &result)) return;

  if (!changeSaved) {
    view->BeforeGlyphChange(view->glyphIndex, kUndoKind);
    changeSaved = 1;
  }
  SRECT before;
  before.MakeEmpty();
  glyph->GetBoundsWithComponents(view->context, &before, nullptr, 0, 0);
  glyph->OutlineChanged();
  glyph->Adopt(result);
  SRECT after;
  after.MakeEmpty();
  glyph->GetBoundsWithComponents(view->context, &after, nullptr, 0, 0);
  before.Union(after);
  if (before.IsEmpty()) return;
  const ui::Rect client = view->GetClientRect();
  ui::Rect r{std::max<int32_t>(before.xMin - etd::kRepaintMargin, client.left),
             std::max<int32_t>(before.yMin - etd::kRepaintMargin, client.top),
             std::min<int32_t>(before.xMax + etd::kRepaintMargin, client.right),
             std::min<int32_t>(before.yMax + etd::kRepaintMargin, client.bottom)};
  if (r.left < r.right && r.top < r.bottom) view->Invalidate(&r, true);
}

// ---------------------------------------------------------------------------
// The drag

void ENVELOPETOOL::OnLButtonDown(uint32_t, int32_t x, int32_t y) {
  if (dragged >= 0 || view == nullptr || glyph == nullptr || view->mapping() == nullptr) return;
  const VIEWTRANSFORM& mapping = *view->mapping();
  int hit = -1;
  for (int i = 0; i < kPoints && hit < 0; ++i) {
    IPOINT s;
    mapping.ToScreen(&s, points[i].x, points[i].y);
    if (std::llabs(int64_t(s.x) - x) <= kHandleReach && std::llabs(int64_t(s.y) - y) <= kHandleReach) {
      hit = i;
    }
  }
  if (hit < 0) return;
  dragged = hit;
  view->SetCapture();
  if (glyph->hints) glyph->hints->ExpandLinks(glyph);
  if (glyph->auditFindings) glyph->auditFindings->DeleteAll();
}

void ENVELOPETOOL::OnMouseMove(uint32_t, int32_t x, int32_t y) {
  if (dragged < 0 || dragged >= kPoints || view == nullptr || glyph == nullptr) return;
  ClampPoint(&x, &y);
  const bool alt = ui::GetKeyState(ui::vk::kMenu) < 0;
  SPOINT f;
  view->mapping()->ToFontPacked(&f, SPOINT::Wrap(x, y));
  glyph->SnapPoint(view->context, TOOL::HitDistance(), uint32_t(view->context.snap), &f,
                   view->font->guides.get(), view->font->mask.get(), nullptr);
  IPOINT& handle = points[dragged];
  if (f.x != handle.x || f.y != handle.y) {
    const FEEDBACKCANVAS target(nullptr, view);
    CANVAS* c = target.get();
    DrawEnvelope(c, dragged);
    const int32_t dx = f.x - handle.x;
    const int32_t dy = f.y - handle.y;
    if (dragged % 3 == 0 && !alt) {
      for (const int i : {dragged == 0 ? kPoints - 1 : dragged - 1, dragged + 1}) {
        points[i].x = std::clamp(points[i].x + dx, -kClampLimit, kClampLimit);
        points[i].y = std::clamp(points[i].y + dy, -kClampLimit, kClampLimit);
      }
    }
    handle = IPOINT{f.x, f.y};
    DrawEnvelope(c, dragged);
  }
  Warp();
}

void ENVELOPETOOL::OnLButtonUp(uint32_t, int32_t, int32_t) {
  ui::Window::ReleaseCapture();
  if (dragged < 0) return;
  dragged = -1;
  if (view == nullptr || glyph == nullptr) return;
  if (glyph->hints) {
    glyph->hints->RestoreLinks(glyph);
    view->Invalidate(nullptr, true);
  }
  ui::SendToMainWindow(WMX_GLYPHCHANGED, ui::WPARAM(view->glyphIndex),
                       reinterpret_cast<ui::LPARAM>(view));
}

// ---------------------------------------------------------------------------
// Master change, menu, predefined envelopes

// A warp rebuilds the nodes: outside a drag, as during one, the links are
// turned into hints first and made again from them after, and the glyph's
// current node and selected element are held to the nodes there are.
void ENVELOPETOOL::WarpOutsideADrag() {
  if (glyph == nullptr) return;
  if (glyph->hints) glyph->hints->ExpandLinks(glyph);
  Warp();
  if (glyph->hints) glyph->hints->RestoreLinks(glyph);
  if (glyph->currentNode >= glyph->NodeCount()) glyph->currentNode = -1;
  if (glyph->IsNodeSelection() && glyph->selectedElement >= glyph->NodeCount()) {
    glyph->selectedElement = -1;
    glyph->selectedKind = 0;
  }
}

void ENVELOPETOOL::OnMasterChanged() {
  if (view == nullptr || glyph == nullptr || sourceCopy == nullptr) return;
  master = std::max(view->context.master, 0);
  if (master >= sourceCopy->Masters()) master = 0;
  // Every master as it was when the tool started.
  glyph->Assign(*sourceCopy);
  ResetEnvelope();
  WarpOutsideADrag();
  view->Invalidate(nullptr, true);
  ui::SendToMainWindow(WMX_GLYPHCHANGED, ui::WPARAM(view->glyphIndex),
                       reinterpret_cast<ui::LPARAM>(view));
}

void ENVELOPETOOL::OnRButtonDown(uint32_t, int32_t x, int32_t y) {
  ShowContextMenu(x, y);
}

void ENVELOPETOOL::ShowContextMenu(int32_t x, int32_t y) {
  if (dragged >= 0) return;
  CONTEXT_MENU_RECORD record;
  record.x = x;
  record.y = y;
  record.position = 0;
  record.menuId = kMenu;
  SendToViewFrame(view, WMX_CONTEXTMENU, etd::kToolMenu, reinterpret_cast<ui::LPARAM>(&record));
}

void ENVELOPETOOL::OnToolCommand(uint32_t id, uint32_t) {
  if (id == kPredefinedCommand) ApplyPredefined();
}

void ENVELOPETOOL::ApplyPredefined() {
  if (view == nullptr || glyph == nullptr) return;
  CEditWnd* v = view;
  const ENVELOPE_CHOICE choice =
      etd::g_chooser != nullptr ? etd::g_chooser() : etd::RunChooser();
  // The dialog's loop may have ended the tool or closed the window.
  if (!ui::IsWindow(v) || !IsToolOnStack(v, this)) return;
  view->SetFocus();
  if (!choice.ok) return;
  const double (*table)[48] = etd::g_table != nullptr ? etd::g_table : ENVELOPE_SHAPES;
  const int32_t count = etd::g_table != nullptr ? etd::g_tableCount : kEnvelopeShapes;
  if (choice.shape < 0 || choice.shape >= count) return;
  const double* xs = table[choice.shape];
  const double* ys = xs + 24;

  const double k = choice.force * 0.01;
  const double hw = etd::Nearest((double(sourceBox.xMax) - sourceBox.xMin) * 0.5);
  const double hh = etd::Nearest((double(sourceBox.yMax) - sourceBox.yMin) * 0.5);
  IPOINT d[kPoints];
  etd::DefaultEnvelope(sourceBox, d);
  const ENVELOPE_RANDOM random = etd::g_random != nullptr ? etd::g_random : etd::LibraryRandom;

  DrawEnvelope(nullptr, -1);
  for (int i = 0; i < kPoints; ++i) {
    const double f = choice.randomize ? random() * k / 32767.0 : k;
    points[i].x = etd::ClampCoordinate(int64_t(d[i].x) + etd::Nearest(f * hw * xs[i]));
    points[i].y = etd::ClampCoordinate(int64_t(d[i].y) + etd::Nearest(f * hh * ys[i]));
  }
  WarpOutsideADrag();
  DrawEnvelope(nullptr, -1);
  ui::SendToMainWindow(WMX_GLYPHCHANGED, ui::WPARAM(view->glyphIndex),
                       reinterpret_cast<ui::LPARAM>(view));
}

// ---------------------------------------------------------------------------

void RegisterEnvelopeTool() {
  RegisterToolPanel();
  RegisterToolMaker(tool_class::kEnvelope, etd::MakeEnvelope);
}
