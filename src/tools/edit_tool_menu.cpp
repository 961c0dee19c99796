// The edit tool's answers to everything but the left press: the right button
// (element menus, the position tool, new anchors, deleting the node being
// dragged), the double click, the element menus' opening and closing, and
// the cursor that tells what lies under the pointer. The elements are looked
// for in the left press's order and under the same locks, so that what the
// cursor promises is what a press or a right press then takes.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>

#include "appkit/wmx_messages.h"
#include "editors/edit_wnd.h"
#include "model/contour.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/guides.h"
#include "model/hints.h"
#include "model/node_drag.h"
#include "model/otglyphinfo.h"
#include "model/program_options.h"
#include "model/viewtransform.h"
#include "platform/window.h"
#include "tools/edit_tool.h"

namespace edit_tool_menu_detail {

// The menu resource of the element menus and its sub-menus.
constexpr int32_t kElementMenu = 153;
constexpr int32_t kNodeMenu = 0;
constexpr int32_t kSelectionMenu = 2;
constexpr int32_t kGuideMenu = 3;
constexpr int32_t kHintMenu = 4;
constexpr int32_t kMetricsMenu = 5;
constexpr int32_t kLinkMenu = 6;
constexpr int32_t kFontGuideMenu = 7;
constexpr int32_t kAnchorMenu = 8;

// WMX_CONTEXTMENU kinds: a tool's menu, the master menu of a master.
constexpr ui::WPARAM kToolMenu = 2;
constexpr ui::WPARAM kMasterMenu = 3;
// WMX_REQUEST codes: the background bitmap tool (to the frame), the layers
// panel and the anchors' list (to the main frame).
constexpr ui::WPARAM kRequestBackgroundTool = 2003;
constexpr ui::WPARAM kRequestLayersChanged = 2013;
constexpr ui::WPARAM kRequestAnchorsChanged = 2015;

// The undo kind of a node's connection toggled by a double click.
constexpr int16_t kConnectionChange = 4;
// The visible-layers bit of the background image.
constexpr uint32_t kShowBackground = 0x80;

// Nodes and segments, selected or not.
constexpr int kHitAll = CONTOUR::kHitNodes | CONTOUR::kHitSegments;
// Hit test directions of hints, links and guides.
constexpr int kHorizontal = 1;
constexpr int kVertical = 2;
// The metrics lines' hit bits: the vertical lines, then the horizontal ones.
constexpr int kVerticalMetricsLines = 1 | 2;

// In a node-adding mode the pointer well inside a segment inserts a node.
constexpr double kInsertFrom = 0.1;
constexpr double kInsertTo = 0.9;

// The anchors a Shift+Alt right click names, in the order they are usually
// wanted; later ones are numbered.
constexpr const char* kAnchorNames[] = {"bottom", "top", "left", "right"};
constexpr const char* kMarkAnchorNames[] = {"_bottom", "_top"};

// Font positions a tool keeps stay inside this range.
constexpr int32_t kFontLimit = 10000;

// A client point as the hit tests take it: held at the edge of the 16-bit
// range rather than wrapped to the other side of the view.
SPOINT ScreenPoint(int32_t x, int32_t y) {
  return SPOINT::Clamped(x, y);
}

// What the element walk found besides the outline: an element kind, or a
// line of the font (no element kind, no menu).
constexpr int kFontLine = -2;
struct ElementHit {
  int kind = element_kind::kNone;
  int32_t index = -1;
};

// The elements of the left press's table after the outline, in its order
// and under its locks: components, anchors, hints, links, the glyph's and
// the font's guides, the metrics lines; with fontLines also the alignment
// zones, the vertical metrics and the measurement line. Carets have no
// menu and no cursor of their own: they are not looked for.
ElementHit HitElement(const EDITTOOL& tool, SPOINT p, bool shift, bool fontLines) {
  const CEditWnd* view = tool.view;
  const GLYPH* glyph = view->glyph;
  const FONT* font = view->font;
  const GEOMCONTEXT& context = view->context;
  const int16_t distance = TOOL::HitDistance();

  if (glyph->components && glyph->components->Count() > 0 && !tool.Locked(lock_bit::kComponents)) {
    const int32_t c = glyph->HitComponent(context, distance, p, &font->glyphs);
    if (c >= 0) return {element_kind::kComponent, c};
  }
  if (!tool.Locked(lock_bit::kAnchors)) {
    const int32_t a = glyph->HitAnchor(context, distance, p);
    if (a >= 0) return {element_kind::kAnchor, a};
  }
  if (glyph->hints && !tool.Locked(lock_bit::kHints)) {
    const HINTSET* hints = glyph->hints.get();
    struct HintRow {
      int direction;
      int kind;
      bool link;
    };
    static constexpr HintRow kRows[] = {
        {kHorizontal, element_kind::kHHint, false},
        {kVertical, element_kind::kVHint, false},
        {kHorizontal, element_kind::kHLink, true},
        {kVertical, element_kind::kVLink, true},
    };
    for (const HintRow& row : kRows) {
      int32_t edge = 0;
      const int32_t i = row.link ? hints->HitLink(context, glyph, distance, p, row.direction, &edge)
                                 : hints->HitHint(context, distance, p, row.direction, &edge);
      if (i >= 0) return {row.kind, i};
    }
  }
  // The font's guides are locked with the template as well.
  struct GuideSource {
    const GUIDESET* guides;
    bool locked;
    int kinds[2];
  };
  const GuideSource sources[] = {
      {glyph->guides.get(), tool.Locked(lock_bit::kGuides),
       {element_kind::kGlyphHGuide, element_kind::kGlyphVGuide}},
      {font->guides.get(), tool.Locked(lock_bit::kGuides) || tool.Locked(lock_bit::kTemplate),
       {element_kind::kFontHGuide, element_kind::kFontVGuide}},
  };
  for (const GuideSource& source : sources) {
    if (source.guides == nullptr || source.locked) continue;
    for (int direction : {kHorizontal, kVertical}) {
      const int32_t i =
          source.guides->HitGuide(context, EDITTOOL::kLineHitDistance, p, direction);
      if (i >= 0) return {source.kinds[direction - 1], i};
    }
  }
  if (!tool.Locked(lock_bit::kMetrics)) {
    const int f = glyph->HitMetricsLines(context, distance, p, shift ? 1 : 0);
    // The origin and advance lines share one menu, as do the baseline and
    // the advance height line; the metrics lines have no index of their own.
    if (f & kVerticalMetricsLines) return {element_kind::kOriginLine, 0};
    if (f != 0) return {element_kind::kBaseline, 0};
  }
  if (!fontLines) return {};
  if (!tool.Locked(lock_bit::kZones) && font->HitTestBlueZones(&context, distance, p) >= 0)
    return {kFontLine, -1};
  if ((context.flags & edit_layer::kVerticalMetrics) != 0) {
    if (!tool.Locked(lock_bit::kVerticalMetrics) &&
        font->HitTestMetricLines(&context, EDITTOOL::kLineHitDistance, p) >= 0)
      return {kFontLine, -1};
    // The measurement line is the font's working height, not a metric:
    // the metrics' lock leaves it free.
    if (context.IsNearScreen(font->measurement_line, p, kHorizontal, EDITTOOL::kLineHitDistance))
      return {kFontLine, -1};
  }
  return {};
}

// The sub-menu of menu 153 an element kind opens; -1 for none.
int32_t SubMenuOf(int kind) {
  switch (kind) {
    case element_kind::kNode: return kNodeMenu;
    case element_kind::kGlyphHGuide:
    case element_kind::kGlyphVGuide: return kGuideMenu;
    case element_kind::kHHint:
    case element_kind::kVHint: return kHintMenu;
    case element_kind::kOriginLine:
    case element_kind::kAdvanceLine:
    case element_kind::kBaseline:
    case element_kind::kAdvanceHeightLine: return kMetricsMenu;
    case element_kind::kSelection: return kSelectionMenu;
    case element_kind::kHLink:
    case element_kind::kVLink: return kLinkMenu;
    case element_kind::kFontHGuide:
    case element_kind::kFontVGuide: return kFontGuideMenu;
    case element_kind::kAnchor: return kAnchorMenu;
    default: return -1;
  }
}

// The feedback cursor over an element found by HitElement; -1 for the
// tool's own cursor.
int CursorOfElement(int kind) {
  switch (kind) {
    case element_kind::kComponent: return EDITTOOL::kComponentCursor;
    case element_kind::kHHint:
    case element_kind::kHLink:
    case element_kind::kGlyphHGuide:
    case element_kind::kFontHGuide:
    case element_kind::kBaseline:
    case kFontLine: return EDITTOOL::kHLineCursor;
    case element_kind::kVHint:
    case element_kind::kVLink:
    case element_kind::kGlyphVGuide:
    case element_kind::kFontVGuide:
    case element_kind::kOriginLine: return EDITTOOL::kVLineCursor;
    default: return -1;
  }
}

bool KeyHeld(uint32_t key) {
  return ui::GetKeyState(key) < 0;
}

// The name of the glyph's n-th anchor made by a right click.
std::string NewAnchorName(int32_t n, bool mark) {
  if (mark && n >= 0 && n < int32_t(std::size(kMarkAnchorNames))) return kMarkAnchorNames[n];
  if (n >= 0 && n < int32_t(std::size(kAnchorNames))) return kAnchorNames[n];
  char name[32];
  std::snprintf(name, sizeof name, "anchor%d", int(n));
  return name;
}

}  // namespace edit_tool_menu_detail

// ---------------------------------------------------------------------------
// The element menus

void EDITTOOL::OpenElementMenu() {
  namespace d = edit_tool_menu_detail;
  if (view == nullptr || !view->HasGlyph()) return;
  const int kind = menuElementKind();
  if (kind == element_kind::kNone || kind == element_kind::kPoint ||
      kind == element_kind::kSegment)
    return;
  view->SetCurrentElement(kind, draggedNode(), 0);
  const int32_t subMenu = d::SubMenuOf(kind);
  if (subMenu < 0) return;
  CONTEXT_MENU_RECORD record;
  record.x = menuPointX;
  record.y = menuPointY;
  record.position = subMenu;
  record.menuId = d::kElementMenu;
  record.popup = nullptr;
  // The frame tracks the menu here and hands the chosen command back; the
  // caller touches nothing of the tool afterwards.
  SendToViewFrame(view, WMX_CONTEXTMENU, d::kToolMenu, reinterpret_cast<ui::LPARAM>(&record));
}

void EDITTOOL::OnExitMenuLoop() {
  // The commands arrive after the loop ended: they read the saved kind.
  currentElementKind = menuElementKind();
  menuElementKind() = menuElementKind() == element_kind::kNode ? element_kind::kPoint
                                                               : element_kind::kNone;
  if (view == nullptr || !view->HasGlyph()) return;
  view->SetCurrentElement(menuElementKind(), draggedNode(), 0);
}

void EDITTOOL::ShowContextMenuAtCursor() {
  if (view == nullptr || !view->HasGlyph() || !view->glyph->IsNodeSelection()) {
    TOOL::ShowContextMenuAtCursor();
    return;
  }
  GLYPH* glyph = view->glyph;
  const int32_t i = glyph->selectedElement;
  if (i >= glyph->NodeCount()) {
    TOOL::ShowContextMenuAtCursor();
    return;
  }
  // The menu opens at the current point itself (a segment's middle), not
  // wherever the mouse happens to be.
  const bool segment = glyph->selectedKind == element_kind::kSegment;
  const int32_t part = std::clamp<int32_t>(glyph->selectedPart, point_kind::kOwn, point_kind::kSegment);
  const IPOINT q = glyph->GetSegment(view->context, i, part, segment ? 0.5 : 1.0);
  SPOINT screen;
  view->context.ToScreenPacked(&screen, SPOINT::Clamped(q.x, q.y));
  menuElementKind() = element_kind::kNode;
  menuPointX = screen.x;
  menuPointY = screen.y;
  draggedNode() = i;
  OpenElementMenu();
}

// ---------------------------------------------------------------------------
// The right button

int EDITTOOL::WantsRightButton(uint32_t flags, int32_t x, int32_t y) {
  namespace d = edit_tool_menu_detail;
  if (view == nullptr || !view->HasGlyph()) return 0;
  const bool ctrl = (flags & ui::mk::kControl) != 0;
  const bool shift = (flags & ui::mk::kShift) != 0;
  const bool alt = AltHeld();
  // OnRButtonDown adds an anchor.
  if (shift && alt) return 1;

  GLYPH* glyph = view->glyph;
  const SPOINT p = d::ScreenPoint(x, y);
  int32_t part = point_kind::kOwn;
  double t = 1.0;
  int32_t h = glyph->HitSegment(view->context, HitDistance(), p, d::kHitAll, &part, &t, -1);
  if (h >= glyph->NodeCount()) h = -1;
  const bool selected = h >= 0 && glyph->IsSegmentSelected(h, part, t) != 0;
  menuPointX = x;
  menuPointY = y;
  menuElementKind() = element_kind::kNone;

  if (ctrl || (h >= 0 && t != 1.0 && !selected)) {
    const SPOINT start = d::ScreenPoint(x, y);
    TOOL_ARGS args;
    args.pressed = int(flags);
    args.start = &start;
    // Without a maker the edit tool simply stays.
    PushTool(view, tool_class::kPosition, args);
    return 1;
  }

  draggedNode() = h;
  const bool outlineLocked = Locked(lock_bit::kOutline);
  if (h >= 0 && !outlineLocked) {
    menuElementKind() = selected ? element_kind::kSelection : element_kind::kNode;
    OpenElementMenu();
    return 1;
  }
  if (glyph->IsAnySelected() && alt && !outlineLocked) {
    menuElementKind() = element_kind::kSelection;
    OpenElementMenu();
    return 1;
  }

  const d::ElementHit hit = d::HitElement(*this, p, shift, false);
  if (hit.kind == element_kind::kNone) return 0;
  draggedNode() = hit.index;
  // A component has no menu, but the press is still the tool's: the view
  // shows no general menu over it.
  if (hit.kind == element_kind::kComponent) return 1;
  menuElementKind() = hit.kind;
  OpenElementMenu();
  return 1;
}

void EDITTOOL::OnRButtonDown(uint32_t flags, int32_t x, int32_t y) {
  namespace d = edit_tool_menu_detail;
  if (view == nullptr || !view->HasGlyph()) return;
  GLYPH* glyph = view->glyph;
  GEOMCONTEXT& context = view->context;
  const int mode = g_EditMode;
  const bool transformMode = mode >= edit_mode::kScale;
  // A Scale, Rotate or Slant drag goes on as if nothing was pressed: its
  // echo stays too.
  if (busy && transformMode) return;
  if (glyph->viewOutline) glyph->FreeViewOutline();

  if (busy) {
    // A right press while a node is dragged throws the node away; the
    // Erase mode's brush is no node drag and goes on.
    const NODEDRAG* state = glyph->dragState.get();
    if (mode == edit_mode::kErase || state == nullptr) return;
    // Read before the drag ends: ending it drops the state.
    const int32_t node = state->node;
    const int32_t pointKind = state->pointKind;
    const bool alreadyChanged = changed != 0;
    AbandonDrag();
    keySeries() = 0;
    draggedNode() = -1;
    changed = 0;
    if (!alreadyChanged) Before(edit_change::kOutline);
    glyph->DeleteNode(&context, node, pointKind);
    DropAuditFindings();
    glyph->ResetSelection();
    view->Invalidate();
    Changed();
    return;
  }

  const bool shift = (flags & ui::mk::kShift) != 0;
  if (!shift || !AltHeld()) return;

  // A new anchor at the pointer. The anchor drag's undo kind: without the
  // point the anchor could not be undone and the font would not count as
  // modified.
  Before(edit_change::kMetrics);
  int32_t fx = x, fy = y;
  if (const VIEWTRANSFORM* mapping = view->mapping()) {
    fx = mapping->ToFontX(x);
    fy = mapping->ToFontY(y);
  }
  fx = std::clamp(fx, -d::kFontLimit, d::kFontLimit);
  fy = std::clamp(fy, -d::kFontLimit, d::kFontLimit);
  if (!glyph->otData) {
    glyph->otData = std::make_unique<OTGLYPHINFO>();
    glyph->otData->ResetType();
  }
  if ((context.flags & GEOMCONTEXT::kShowAnchors) == 0) {
    // A new anchor nobody can see would look like a right click that did
    // nothing: the anchors layer comes on, and stays on.
    context.flags |= GEOMCONTEXT::kShowAnchors;
    if (g_Options != nullptr) g_Options->PaintStyleEx |= int32_t(GEOMCONTEXT::kShowAnchors);
    ui::SendToMainWindow(WMX_REQUEST, d::kRequestLayersChanged, 0);
    view->Invalidate();
  }
  const int32_t n = glyph->otData->anchors.Count();
  OTANCHOR anchor;
  anchor.SetName(d::NewAnchorName(n, (flags & ui::mk::kControl) != 0).c_str());
  anchor.x.value = int16_t(fx);
  anchor.y.value = int16_t(fy);
  glyph->otData->anchors.Append(&anchor, 1);

  context.ResetBounds();
  context.IncludeAnchor(glyph, n);
  view->InvalidateTrackedBox();
  Changed();
  ui::SendToMainWindow(WMX_REQUEST, d::kRequestAnchorsChanged,
                       reinterpret_cast<ui::LPARAM>(view->GetParent()));
  Props0();
}

// ---------------------------------------------------------------------------
// The double click

void EDITTOOL::OnLButtonDblClk(uint32_t flags, int32_t x, int32_t y) {
  namespace d = edit_tool_menu_detail;
  if (view == nullptr || !view->HasGlyph() || view->glyphIndex < 0 || busy) return;
  GLYPH* glyph = view->glyph;
  GEOMCONTEXT& context = view->context;
  const SPOINT p = d::ScreenPoint(x, y);
  const int16_t distance = HitDistance();
  const bool outlineLocked = Locked(lock_bit::kOutline);

  // A locked outline is never hit, as in the left press; Ctrl skips the
  // outline too.
  int32_t part = point_kind::kOwn;
  double t = 1.0;
  int32_t h = -1;
  if ((flags & ui::mk::kControl) == 0 && !outlineLocked) {
    h = glyph->HitSegment(context, distance, p, d::kHitAll, &part, &t, -1);
    if (h >= glyph->NodeCount()) h = -1;
  }

  if (h >= 0) {
    if (glyph->IsSegmentSelected(h, part, t)) {
      // The transform tool starts on the selection: the current point would
      // stand in for the selection there.
      Props0();
      if (glyph->currentNode >= 0 || glyph->IsNodeSelection()) {
        glyph->ResetSelection();
        view->Invalidate();
      }
      SendToViewFrame(view, WMX_PAINTCHANGED, 0, 0);
      return;
    }
    if (t == 1.0 && part == point_kind::kOwn) {
      Before(d::kConnectionChange);
      glyph->ToggleSmooth(&context, h, AltHeld() ? 1 : 0);
      glyph->SmoothNode(&context, h);
      view->InvalidateTrackedBox();
      Changed();
      return;
    }
    Props0();
    if ((flags & ui::mk::kShift) == 0) glyph->UnselectAll();
    glyph->ToggleContourSelection(context, h);
    if (glyph->currentNode >= 0 || glyph->IsNodeSelection()) {
      glyph->ResetSelection();
      view->Invalidate();
    } else {
      view->InvalidateTrackedBox();
    }
    Changed();
    return;
  }

  if (glyph->Masters() >= 2) {
    const int32_t m = glyph->HitMaster(context, distance, p);
    if (m >= 0) {
      SendToViewFrame(view, WMX_CONTEXTMENU, d::kMasterMenu, ui::LPARAM(m));
      return;
    }
  }

  if (glyph->image.bits == nullptr || (context.flags & d::kShowBackground) == 0 ||
      glyph->imageBox.IsEmpty() || view->mapping() == nullptr)
    return;
  SPOINT f;
  view->mapping()->ToFontPacked(&f, p);
  const SRECT& box = glyph->imageBox;
  if (f.x >= box.xMin && f.x <= box.xMax && f.y >= box.yMin && f.y <= box.yMax)
    SendToViewFrame(view, WMX_REQUEST, d::kRequestBackgroundTool, 0);
}

// ---------------------------------------------------------------------------
// The cursor

void EDITTOOL::OnSetCursor() {
  namespace d = edit_tool_menu_detail;
  if (view == nullptr) return;
  const ui::Point cursorAt = view->ScreenToClient(ui::GetCursorPos());
  const ui::Rect client = view->GetClientRect();
  if (cursorAt.x < client.left || cursorAt.x >= client.right || cursorAt.y < client.top ||
      cursorAt.y >= client.bottom)
    return;

  auto show = [&](int i) { ui::SetCursor(i >= 0 && i < kCursorCount ? cursors[i] : cursor); };
  constexpr int kToolCursorIndex = -1;
  const int mode = g_EditMode;
  const bool shift = d::KeyHeld(ui::vk::kShift);
  const bool ctrl = d::KeyHeld(ui::vk::kControl);

  if (mode == edit_mode::kErase) return show(kEraseCursor);
  if (g_Options != nullptr && g_Options->EditChangeCursor == 0) {
    if (mode == edit_mode::kEdit) return show(kToolCursorIndex);
    return show(mode == edit_mode::kKnife ? kKnifeCursor : kAddCursor);
  }
  if (mode == edit_mode::kMagicWand) return show(shift ? kContourShiftCursor : kContourCursor);
  if (mode >= edit_mode::kScale) {
    if (ctrl) return show(shift ? kContourShiftCursor : kContourCursor);
    return show(shift ? kTransformShiftCursor : kTransformCursor);
  }
  if (!view->HasGlyph()) return show(mode == edit_mode::kEdit ? kToolCursorIndex : kAddCursor);

  GLYPH* glyph = view->glyph;
  const SPOINT p = d::ScreenPoint(cursorAt.x, cursorAt.y);
  if (!Locked(lock_bit::kOutline)) {
    int32_t part = point_kind::kOwn;
    double t = 1.0;
    int32_t h = glyph->HitSegment(view->context, HitDistance(), p, d::kHitAll, &part, &t, -1);
    if (h >= glyph->NodeCount()) h = -1;
    if (h >= 0) {
      if (mode == edit_mode::kKnife) return show(t != 1.0 ? kInsertCursor : kKnifeNodeCursor);
      const bool adding = mode == edit_mode::kAddCorner || mode == edit_mode::kAddCurve ||
                          mode == edit_mode::kAddTangent;
      if (adding && !AltHeld() && t > d::kInsertFrom && t < d::kInsertTo)
        return show(kInsertCursor);
      if (glyph->IsSegmentSelected(h, part, t)) return show(kSelectedCursor);
      return show(t == 1.0 ? kNodeCursor : kSegmentCursor);
    }
  }
  if (mode != edit_mode::kEdit) return show(mode == edit_mode::kKnife ? kKnifeCursor : kAddCursor);

  const d::ElementHit hit = d::HitElement(*this, p, shift, true);
  if (hit.kind != element_kind::kNone) return show(d::CursorOfElement(hit.kind));
  if (ctrl) return show(shift ? kContourShiftCursor : kContourCursor);
  show(kToolCursorIndex);
}
