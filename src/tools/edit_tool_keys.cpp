// The edit tool's keys: the arrows nudge the selection (or the current
// point, segment or contour), Tab walks around the current node's points,
// the page keys step through the glyph's nodes. A series of strokes without
// a release in between is one undo step.
#include <algorithm>
#include <cstdint>

#include "appkit/wmx_messages.h"
#include "editors/edit_wnd.h"
#include "model/contour.h"
#include "model/glyph.h"
#include "platform/application.h"
#include "platform/window.h"
#include "tools/edit_tool.h"

namespace edit_tool_keys_detail {

// The frame's command that moves the focus to the glyph strip bar: Tab
// leaves the view when there is no node to walk around.
constexpr uint16_t kFocusStripCommand = 33527;

bool KeyHeld(uint32_t key) {
  return ui::GetKeyState(key) < 0;
}

bool IsModifierKey(uint32_t key) {
  switch (key) {
    case ui::vk::kShift:
    case ui::vk::kControl:
    case ui::vk::kMenu:
    case ui::vk::kLShift:
    case ui::vk::kRShift:
    case ui::vk::kLControl:
    case ui::vk::kRControl:
    case ui::vk::kLMenu:
    case ui::vk::kRMenu:
      return true;
    default:
      return false;
  }
}

// A repeated key's offset may be any size the keyboard reports; a nudge
// never goes further than a tool position may lie from the origin.
int32_t ClampOffset(int64_t v) {
  return int32_t(std::clamp<int64_t>(v, -TOOL::kClampLimit, TOOL::kClampLimit));
}

// The glyph's current element when it names one of its nodes (an index left
// over from a longer outline names none).
bool HasNodeElement(const GLYPH& glyph) {
  return glyph.IsNodeSelection() != 0 && glyph.selectedElement < glyph.NodeCount();
}

bool IsCurve(const GLYPH& glyph, int32_t i) {
  return i >= 0 && i < glyph.NodeCount() && glyph.GetNode(i)->Kind() == nCURVE;
}

// The node after i along its contour: the contour's first node after its last.
int32_t NextInContour(const GLYPH& glyph, int32_t i) {
  if (i + 1 < glyph.NodeCount() && glyph.GetNode(i + 1)->Kind() != nMOVE) return i + 1;
  return glyph.ContourStart(i);
}

// The node before i along its contour: the contour's last node before its
// first.
int32_t PreviousInContour(const GLYPH& glyph, int32_t i) {
  if (glyph.GetNode(i)->Kind() == nMOVE || i == 0) return glyph.ContourEnd(i);
  return i - 1;
}

// Tab: the next point of the current node (own point, incoming control
// point, outgoing control point), skipping those that do not exist. Without
// a node element the focus goes on to the glyph strip bar.
void WalkAroundNode(CEditWnd* view) {
  const GLYPH& glyph = *view->glyph;
  if (!HasNodeElement(glyph)) {
    if (glyph.IsNodeSelection() == 0)
      ui::PostMessage(view->GetParent(), ui::msg::kCommand, ui::MakeWParam(kFocusStripCommand, 0),
                      0);
    return;
  }
  const int32_t i = glyph.selectedElement;
  if (glyph.selectedKind != element_kind::kPoint) {
    view->SetCurrentElement(element_kind::kPoint, i, point_kind::kOwn);
    return;
  }
  const int32_t n = NextInContour(glyph, i);
  switch (glyph.selectedPart) {
    case point_kind::kOwn:
      if (IsCurve(glyph, i))
        view->SetCurrentElement(element_kind::kPoint, i, point_kind::kSecondControl);
      else if (IsCurve(glyph, n))
        view->SetCurrentElement(element_kind::kPoint, n, point_kind::kFirstControl);
      break;
    case point_kind::kFirstControl:
      // The first control point lies next to the node the curve leaves.
      if (IsCurve(glyph, i) && i > 0)
        view->SetCurrentElement(element_kind::kPoint, i - 1, point_kind::kOwn);
      else
        view->SetCurrentElement(element_kind::kPoint, i, point_kind::kOwn);
      break;
    case point_kind::kSecondControl:
      if (IsCurve(glyph, n))
        view->SetCurrentElement(element_kind::kPoint, n, point_kind::kFirstControl);
      else
        view->SetCurrentElement(element_kind::kPoint, i, point_kind::kOwn);
      break;
    default:
      break;
  }
}

}  // namespace edit_tool_keys_detail

void EDITTOOL::OnKeyDown(uint32_t key, uint32_t repeat, uint32_t) {
  namespace d = edit_tool_keys_detail;
  if (busy || view == nullptr || !view->HasGlyph()) return;
  if (d::IsModifierKey(key)) {
    OnSetCursor();
    return;
  }
  const int32_t step = d::KeyHeld(ui::vk::kShift) ? 10 : 1;
  // Only the key that repeats counts its repeats; a second arrow held with
  // it adds one step on the other axis.
  const int32_t moved = d::ClampOffset(int64_t(step) * std::max<uint32_t>(repeat, 1));
  const int32_t heldVertical = d::KeyHeld(ui::vk::kDown) ? -step
                               : d::KeyHeld(ui::vk::kUp) ? step
                                                         : 0;
  const int32_t heldHorizontal = d::KeyHeld(ui::vk::kLeft)    ? -step
                                 : d::KeyHeld(ui::vk::kRight) ? step
                                                              : 0;
  int32_t dx = 0;
  int32_t dy = 0;
  switch (key) {
    case ui::vk::kUp:
      dx = heldHorizontal;
      dy = moved;
      break;
    case ui::vk::kDown:
      dx = heldHorizontal;
      dy = -moved;
      break;
    case ui::vk::kRight:
      dx = moved;
      dy = heldVertical;
      break;
    case ui::vk::kLeft:
      dx = -moved;
      dy = heldVertical;
      break;
    case ui::vk::kTab:
      d::WalkAroundNode(view);
      keySeries() = 1;
      return;
    case ui::vk::kNext:
    case ui::vk::kPrior: {
      GLYPH& glyph = *view->glyph;
      const bool down = key == ui::vk::kNext;
      if (glyph.HasContent(0x1)) {
        const bool nodeElement = d::HasNodeElement(glyph);
        const int kind = nodeElement && glyph.selectedKind != element_kind::kNode
                             ? glyph.selectedKind
                             : element_kind::kPoint;
        const int32_t last = glyph.NodeCount() - 1;
        int32_t index = 0;
        if (nodeElement) {
          const int32_t i = glyph.selectedElement;
          index = down ? (i < last ? i + 1 : 0) : (i > 0 ? i - 1 : last);
        }
        view->SetCurrentElement(kind, index, 0);
      } else if (glyph.HasContent(0x20) && !Locked(lock_bit::kComponents)) {
        TOOL_ARGS args;
        args.elementIndex = down ? 0 : glyph.components->count - 1;
        // The component tool takes the keys from here on; no series for it.
        if (PushTool(view, tool_class::kComponent, args) != nullptr) return;
      }
      keySeries() = 1;
      return;
    }
    default:
      return;
  }
  if (view->glyph->IsAnySelected() || d::HasNodeElement(*view->glyph))
    NudgeSelection(dx, dy, d::KeyHeld(ui::vk::kControl) ? 2 : 0);
  keySeries() = 1;
}

void EDITTOOL::OnKeyUp(uint32_t, uint32_t, uint32_t) {
  OnSetCursor();
  keySeries() = 0;
  seriesUndoMade = 0;
}

void EDITTOOL::NudgeSelection(int32_t dx, int32_t dy, uint32_t flags) {
  namespace d = edit_tool_keys_detail;
  if (view == nullptr || !view->HasGlyph() || Locked(lock_bit::kOutline)) return;
  GLYPH& glyph = *view->glyph;
  GEOMCONTEXT& context = view->context;
  const bool anySelected = glyph.IsAnySelected() != 0;
  if (!anySelected && !d::HasNodeElement(glyph)) return;
  // One undo point for the whole series, taken before its first move: not
  // before a Tab or page key that merely started the series.
  if (!seriesUndoMade) {
    Before(edit_change::kNudge);
    seriesUndoMade = 1;
  }
  const SPOINT offset = SPOINT::Wrap(d::ClampOffset(dx), d::ClampOffset(dy));
  if (anySelected) {
    glyph.MoveSelection(&context, &offset, int(flags));
  } else {
    const int kind = glyph.selectedKind;
    const int32_t i = glyph.selectedElement;
    const int32_t j = glyph.selectedPart;
    if (flags != 0) {
      // Ctrl: the whole contour of the current element.
      glyph.UnselectAll();
      glyph.ToggleContourSelection(context, i);
      glyph.MoveSelection(&context, &offset, 0);
      glyph.UnselectAll();
    } else if (kind == element_kind::kSegment) {
      // The segment moves with both its end nodes.
      glyph.UnselectAll();
      glyph.GetNode(i)->header |= nSELECTED;
      glyph.GetNode(d::PreviousInContour(glyph, i))->header |= nSELECTED;
      glyph.MoveSelection(&context, &offset, 0);
      glyph.UnselectAll();
    } else {
      // The point moves as a mouse drag would move it, taking along the
      // control points that depend on it.
      glyph.StartNodeDrag(&context, i, j, 1.0, 0);
      const IPOINT p = glyph.GetSegment(context, i, j, 1.0);
      const SPOINT target = SPOINT::Wrap(d::ClampOffset(int64_t(p.x) + offset.x),
                                         d::ClampOffset(int64_t(p.y) + offset.y));
      SPOINT reached;
      glyph.DragNodeTo(&reached, &context, &target);
      glyph.EndNodeDrag();
    }
    ui::SendToMainWindow(WMX_UPDATEPROPERTIES, 17, ui::LPARAM(i));
    view->ScrollToNode(i, j, kind == element_kind::kSegment ? 1 : 0);
  }
  glyph.FreeTrueTypeData();
  view->InvalidateTrackedBox();
  Changed();
}
