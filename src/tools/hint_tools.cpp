/*
 * Drags one stem hint of a glyph and commits or deletes it; one template holds the logic for both
 * axes. A maker checks the hint index and creates the tool, whose constructor marks the hint in
 * the view's painter, records both old edges and draws the feedback. ApplyDrag then writes through
 * Value(), which yields either the master's slot in the hint array or the private blend value.
 * FinishDrag and RemoveItem end the drag, and both release the painter mark before they repaint.
 * The old edges kept from the start let TrackNodes pull outline nodes along at the commit.
 */
#include "tools/hint_tools.h"

#include <algorithm>
#include <cstdio>

#include "appkit/wmx_messages.h"
#include "editors/edit_wnd.h"
#include "model/exarray.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/hints.h"
#include "model/program_options.h"
#include "platform/graphics.h"
#include "platform/window.h"
#include "tools/feedback_canvas.h"
#include "views/canvas.h"
#include "views/shared_drawing.h"

// The hint is drawn by the tool alone while it lives (the painter leaves the
// marked hint out): two XOR lines with the width and the position as small
// numbers. The tool's master is the view's at creation; on the blend there
// is no slot to write, so the drag only moves the drawing and nothing is
// stored, removed or sent.

namespace hint_tools_detail {

// The change kind of the undo point before nodes follow a hint's edges.
constexpr int16_t kTrackingChange = 19;
constexpr int32_t kRepaintHRuler = 101;
constexpr int32_t kRepaintVRuler = 102;
constexpr uint32_t kRightAligned = 1;
constexpr int kHintPen = 3;
constexpr gfx::Color kLabelText = gfx::Rgb(255, 255, 255);
constexpr gfx::Color kLabelPaper = gfx::Rgb(0, 128, 0);
// The labels reach this far beyond the edge lines; the invalidated band
// covers them whatever the hint's width.
constexpr int32_t kLabelReachAcross = 35;
constexpr int32_t kLabelReachAlong = 9;

// Callers add or subtract in wider integers first and clamp afterwards, so a far edge at 30000 +
// 5000 becomes 32767 instead of wrapping to a negative value.
int16_t ClampWidth(int64_t v) { return int16_t(std::clamp<int64_t>(v, -32768, 32767)); }

// GetKeyState sets the top bit of its 16-bit result while the key is down, hence the test for a
// negative value.
bool ShiftHeld() { return ui::GetKeyState(ui::vk::kShift) < 0; }
bool ControlHeld() { return ui::GetKeyState(ui::vk::kControl) < 0; }

}  // namespace hint_tools_detail

namespace htd = hint_tools_detail;

template <class AxisBase>
HINTTOOLBASE<AxisBase>::HINTTOOLBASE(CEditWnd* v, TOOL* p, int32_t i, HINTSET* hints, int e,
                                     int all)
    : AxisBase(v, p, i) {
  hintSet = hints;
  // Any value other than kFarEdge counts as the position edge, so the rest of the class needs to
  // test for kFarEdge alone.
  edge = e == kFarEdge ? kFarEdge : kPositionEdge;
  allMasters = all ? 1 : 0;
  // A master the set does not have has no slot either.
  if (hintSet != nullptr && this->master >= hintSet->masters) this->master = -1;
  this->toolKind = p != nullptr ? p->toolKind : 0;
  this->cursor = this->LoadCursor();
  this->RefreshCursor();
  // The drag state is set up here, so index, hintSet, edge and master must be final by now.
  // Virtual calls made during construction stop at this class: an override of BeginDrag in a
  // derived tool would not run.
  if (this->view != nullptr && HasHint()) BeginDrag();
}

template <class AxisBase>
HINTTOOLBASE<AxisBase>::~HINTTOOLBASE() {
  // After a normal end of the drag the painter usually no longer holds this set, and nothing is
  // repainted here. The work is left for a tool destroyed while its mark is still in place.
  if (this->view == nullptr || hintSet == nullptr || this->view->painter.editedHintSet != hintSet)
    return;
  MarkCurrent(false);
  this->view->Invalidate();
}

template <class AxisBase>
EXARRAY<SHINT>* HINTTOOLBASE<AxisBase>::Hints() const {
  if (hintSet == nullptr) return nullptr;
  return &hintSet->Hints(this->axis);
}

template <class AxisBase>
bool HINTTOOLBASE<AxisBase>::HasHint() const {
  const EXARRAY<SHINT>* hints = Hints();
  return hints != nullptr && this->index >= 0 && this->index < hints->Count();
}

template <class AxisBase>
SHINT& HINTTOOLBASE<AxisBase>::Value() {
  // The array holds one run of master values per hint, so with 3 masters hint 2 on master 1 is
  // element 2 * 3 + 1 = 7. The reference points into that array and must not be kept across a
  // removal.
  if (this->EditsMaster() && HasHint() && this->master < hintSet->masters)
    return Hints()->data()[int64_t(this->index) * hintSet->masters + this->master];
  return shown;
}

template <class AxisBase>
void HINTTOOLBASE<AxisBase>::MarkCurrent(bool on) {
  if (this->view == nullptr) return;
  GLYPHPAINTER& painter = this->view->painter;
  // The painter keeps one marked index per direction but a single set pointer for both. Unmarking
  // therefore clears just this direction's slot, and drops the set pointer once neither direction
  // has a mark.
  const int slot = Horizontal() ? 0 : 1;
  if (on) {
    painter.editedHintSet = hintSet;
    painter.editedHint[slot] = this->index;
  } else if (painter.editedHintSet == hintSet) {
    painter.editedHint[slot] = -1;
    if (painter.editedHint[0] < 0 && painter.editedHint[1] < 0) painter.editedHintSet = nullptr;
  }
}

template <class AxisBase>
void HINTTOOLBASE<AxisBase>::RepaintRuler() {
  if (this->previous != nullptr)
    this->previous->OnViewCommand(Horizontal() ? htd::kRepaintHRuler : htd::kRepaintVRuler,
                                  nullptr);
}

template <class AxisBase>
void HINTTOOLBASE<AxisBase>::BeginDrag() {
  if (!this->EditsMaster()) {
    // The blend has no slot: the drawing starts from the value the view
    // shows.
    const int32_t masters = hintSet->masters;
    // The first master's value is the starting content that PickValue receives along with the
    // hint's whole run of master values.
    shown = Hints()->data()[int64_t(this->index) * masters];
    this->view->context.PickValue(&shown, Hints()->data() + int64_t(this->index) * masters,
                                  masters);
  }
  // The order matters: the mark makes the painter leave the hint out, the update then repaints its
  // band without it, and only after that are the XOR lines drawn onto the clean background.
  // Drawing before the update would let the repaint wipe the lines.
  MarkCurrent(true);
  InvalidateFeedback();
  this->view->Update();
  LoadDragPoint();
  DrawFeedback(nullptr);
}

template <class AxisBase>
void HINTTOOLBASE<AxisBase>::LoadDragPoint() {
  const SHINT value = Value();
  // Both edges are stored as lines of width 0, whichever edge was grabbed. TrackNodes later uses
  // them as the old positions, and ShowCoordinates measures the movement from startValue. A hint
  // at 100 with width 50 gives 100 and 150, and dragPoint is 150 when the far edge was grabbed.
  this->startValue = SHINT(value.position, 0);
  this->secondValue = SHINT(htd::ClampWidth(int32_t(value.position) + value.width), 0);
  const int16_t grabbed =
      TOOL::ClampFontUnit(int64_t(value.position) + (edge == kFarEdge ? value.width : 0));
  if (Horizontal())
    this->dragPoint = SPOINT(0, grabbed);
  else
    this->dragPoint = SPOINT(grabbed, 0);
}

template <class AxisBase>
void HINTTOOLBASE<AxisBase>::ApplyDrag() {
  if (this->view == nullptr || !HasHint()) return;
  const int64_t at = this->DragCoordinate();
  // Shift is read on every call, so the user can switch between moving and resizing during the
  // drag.
  const bool shift = htd::ShiftHeld();
  auto move = [&](SHINT& h) {
    if (shift) {
      // Only the grabbed edge moves; the other stays where it is.
      if (edge == kFarEdge) {
        h.width = htd::ClampWidth(at - h.position);
      } else {
        // The width must be computed before the position is overwritten, because the far edge is
        // derived from the old position. Position 100, width 50 dragged to 120 gives width 50 +
        // 100 - 120 = 30, and the far edge stays at 150. Dragging past the other edge makes the
        // width negative.
        h.width = htd::ClampWidth(int64_t(h.width) + h.position - at);
        h.position = TOOL::ClampFontUnit(at);
      }
    } else {
      // With the far edge grabbed and dragged to 180, a hint of width 50 gets position 130, so the
      // edge under the pointer is the one that lands there.
      h.position = TOOL::ClampFontUnit(at - (edge == kFarEdge ? h.width : 0));
    }
  };
  if (allMasters && this->EditsMaster()) {
    // Each master moves by the same drag but keeps its own width.
    SHINT* slot = Hints()->data() + int64_t(this->index) * hintSet->masters;
    // The drag coordinate is absolute, so the grabbed edge lands on the same value in each master.
    // With the far edge at 180, masters of width 50 and 70 get positions 130 and 110.
    for (int32_t m = 0; m < hintSet->masters; ++m)
      move(slot[m]);
  } else {
    move(Value());
  }
}

template <class AxisBase>
void HINTTOOLBASE<AxisBase>::TrackNodes() {
  // Holding Ctrl at the release leaves the nodes where they are, even when tracking is switched
  // on.
  if (g_Options == nullptr || !(g_Options->TrackingMode & 0x1) || htd::ControlHeld()) return;
  CEditWnd* view = this->view;
  GLYPH* g = view->glyph;
  if (view->font == nullptr || g == nullptr) return;
  // TrackingDistance is in thousandths of the em: with 2048 units per em a setting of 5 gives 2048
  // * 5 / 1000 = 10 units, rounded down. The product is taken in 64 bits and clamped so that it
  // fits an int.
  const int tolerance = int(std::clamp<int64_t>(
      int64_t(view->font->info.upm) * g_Options->TrackingDistance / 1000, 0, 0x7FFFFFFF));
  const SHINT now = Value();
  const SHINT first(now.position, 0);
  const SHINT second(htd::ClampWidth(int32_t(now.position) + now.width), 0);
  GEOMCONTEXT* context = &view->context;
  const int axis = this->axis;
  // These two calls pass 0 as the last argument and serve as a query; the calls that follow the
  // undo point pass 1. That way no undo point is made when neither edge has nodes to take along.
  const bool firstMoves = g->AlignNodesToLine(context, this->startValue, first, axis, tolerance, 0);
  const bool secondMoves =
      g->AlignNodesToLine(context, this->secondValue, second, axis, tolerance, 0);
  if (!firstMoves && !secondMoves) return;
  view->BeforeGlyphChange(view->glyphIndex, htd::kTrackingChange);
  // Nodes taken from one edge onto the line where the other edge was would
  // be taken along again by the other edge's run; that edge goes first then.
  if (std::abs(int32_t(first.position) - int32_t(this->secondValue.position)) <= 1) {
    g->AlignNodesToLine(context, this->secondValue, second, axis, tolerance, 1);
    g->AlignNodesToLine(context, this->startValue, first, axis, tolerance, 1);
  } else {
    g->AlignNodesToLine(context, this->startValue, first, axis, tolerance, 1);
    g->AlignNodesToLine(context, this->secondValue, second, axis, tolerance, 1);
  }
  view->Invalidate();
}

template <class AxisBase>
void HINTTOOLBASE<AxisBase>::FinishDrag() {
  CEditWnd* view = this->view;
  if (view == nullptr) return;
  MarkCurrent(false);
  RepaintRuler();
  if (this->EditsMaster() && HasHint()) {
    // Nodes are moved before the hint flags are updated and the change is sent, so listeners are
    // told once about the finished state. On the blend this block is skipped and only the repaint
    // remains.
    TrackNodes();
    if (view->glyph != nullptr) view->glyph->UpdateHintFlags();
    this->SendGlyphChanged();
  }
  InvalidateFeedback();
}

template <class AxisBase>
void HINTTOOLBASE<AxisBase>::RemoveItem() {
  CEditWnd* view = this->view;
  if (view == nullptr) return;
  // The mark has to go before the removal, since afterwards the same index may name the next hint
  // or none.
  MarkCurrent(false);
  if (HasHint()) {
    // Replacement records refer to hints by index. Removing hint 2 turns hint 3 into hint 2, so
    // the old records would point at the wrong hints; the table is emptied instead.
    hintSet->ClearReplaceTable();
    Hints()->RemoveAt(this->index, 1, false);
  }
  if (view->glyph != nullptr) view->glyph->UpdateHintFlags();
  RepaintRuler();
  this->SendGlyphChanged();
  // The hint no longer exists: its band is repainted from the layers.
  view->Invalidate();
}

template <class AxisBase>
void HINTTOOLBASE<AxisBase>::ScreenEdges(int32_t* low, int32_t* high, int32_t* first,
                                         int32_t* second) {
  int32_t e1 = 0, e2 = 0;
  // The two edges can come back in either order, depending on the axis direction on screen and the
  // sign of the width. Label placement and the invalidated band rely on the sorted pair.
  this->view->context.HintToScreen(Value(), &e1, &e2, this->axis);
  *first = e1;
  *second = e2;
  *low = std::min(e1, e2);
  *high = std::max(e1, e2);
}

template <class AxisBase>
void HINTTOOLBASE<AxisBase>::DrawFeedback(CANVAS* canvas) {
  if (this->view == nullptr || hintSet == nullptr || !HasHint()) return;
  // BeginDrag passes a null canvas, in which case the target has to come from the view; if there
  // is none, nothing is drawn.
  const FEEDBACKCANVAS target(canvas, this->view);
  CANVAS* c = target.get();
  if (c == nullptr) return;
  const ui::Rect client = this->view->GetClientRect();
  int32_t low = 0, high = 0, e1 = 0, e2 = 0;
  ScreenEdges(&low, &high, &e1, &e2);
  const SHINT value = Value();
  c->SaveDC();
  if (const gfx::Pen* pen = SharedPen(htd::kHintPen)) c->SelectPen(pen);
  // In this mode drawing the same lines a second time restores the pixels beneath. The hint's
  // value must therefore be the same for the drawing and for the pass that erases it.
  c->SetROP2(gfx::Mix::kNotXor);
  c->SetTextColors(htd::kLabelText, htd::kLabelPaper);
  if (Horizontal()) {
    for (int32_t y : {e1, e2}) {
      c->MoveTo(client.left, y);
      c->LineTo(client.right + 1, y);
    }
    // The width label sits at one end of the band and the position label at the other, so they
    // stay apart even when the hint is only a few pixels thick.
    c->DrawSmallNumber(client.right - 1, low + 2, value.width, htd::kRightAligned,
                       gfx::rop::kSrcInvert);
    c->DrawSmallNumber(client.left + 2, high - 7, value.position, 0, gfx::rop::kSrcInvert);
  } else {
    for (int32_t x : {e1, e2}) {
      c->MoveTo(x, client.top);
      c->LineTo(x, client.bottom + 1);
    }
    c->DrawSmallNumber(low + 2, client.bottom - 6, value.width, 0, gfx::rop::kSrcInvert);
    c->DrawSmallNumber(high - 2, client.top + 2, value.position, htd::kRightAligned,
                       gfx::rop::kSrcInvert);
  }
  c->RestoreDC();
}

template <class AxisBase>
void HINTTOOLBASE<AxisBase>::InvalidateFeedback() {
  if (this->view == nullptr || hintSet == nullptr || !HasHint()) return;
  const ui::Rect client = this->view->GetClientRect();
  int32_t low = 0, high = 0, e1 = 0, e2 = 0;
  ScreenEdges(&low, &high, &e1, &e2);
  ui::Rect band;
  if (Horizontal())
    band = ui::Rect{client.left, low - htd::kLabelReachAlong, client.right + 1,
                    high + htd::kLabelReachAlong};
  else
    band = ui::Rect{low - htd::kLabelReachAcross, client.top, high + htd::kLabelReachAcross,
                    client.bottom + 1};
  // The band is computed from the current value, so a caller that changes the hint has to
  // invalidate before the change to cover the old place and again after it for the new one.
  this->view->Invalidate(&band);
}

template <class AxisBase>
int HINTTOOLBASE<AxisBase>::ShowCoordinates(int32_t* x, int32_t* y, std::string* xText,
                                            std::string* yText) {
  // Outside a drag the base reports the plain pointer coordinates.
  if (!this->busy || this->view == nullptr) return TOOL::ShowCoordinates(x, y, xText, yText);
  const SHINT value = Value();
  const bool horizontal = Horizontal();
  char text[32];
  std::snprintf(text, sizeof text, horizontal ? "Y: %i" : "X: %i", int(value.position));
  if (xText != nullptr) *xText = text;
  std::snprintf(text, sizeof text, horizontal ? "H: %i" : "W: %i", int(value.width));
  if (yText != nullptr) *yText = text;
  METERRECORD meter;
  meter.distance = value.width;
  // This follows the position edge, not the grabbed one: resizing by the far edge with Shift
  // reports a movement of 0 while the distance changes.
  const int32_t moved = int32_t(value.position) - this->startValue.position;
  if (horizontal) {
    if (y != nullptr) *y = value.position;
    meter.y = value.position;
    meter.dy = moved;
    meter.shown = METERRECORD::kShowY | METERRECORD::kShowDy | METERRECORD::kShowDistance;
  } else {
    if (x != nullptr) *x = value.position;
    meter.x = value.position;
    meter.dx = moved;
    meter.shown = METERRECORD::kShowX | METERRECORD::kShowDx | METERRECORD::kShowDistance;
  }
  // The message carries the address of a local record, which is valid only until this function
  // returns.
  SendToViewFrame(this->view, WMX_SHOWCOORDINATES, 1, reinterpret_cast<ui::LPARAM>(&meter));
  return 12;
}

// The header declares both instantiations extern and the member bodies exist only here, so a
// further axis base needs its own line or its users will not link.
template class HINTTOOLBASE<HGUIDETOOL>;
template class HINTTOOLBASE<VGUIDETOOL>;

// ---------------------------------------------------------------------------
// Makers

namespace hint_tools_detail {

// A hint the set does not have makes no tool: the press does nothing.
bool ValidHint(const TOOL_ARGS& args, int direction) {
  // The element set arrives untyped, so the cast relies on the caller having stored a HINTSET
  // there. The index is checked against the array of the maker's own direction.
  const auto* hints = static_cast<const HINTSET*>(args.elementSet);
  return hints != nullptr && args.elementIndex >= 0 &&
         args.elementIndex < hints->Hints(direction).Count();
}

TOOL* MakeHHint(CEditWnd* view, TOOL* previous, const TOOL_ARGS& args) {
  if (view == nullptr || !ValidHint(args, HGUIDETOOL::kHorizontal)) return nullptr;
  return new HHINTTOOL(view, previous, args.elementIndex, static_cast<HINTSET*>(args.elementSet),
                       args.option1, args.option2);
}

TOOL* MakeVHint(CEditWnd* view, TOOL* previous, const TOOL_ARGS& args) {
  if (view == nullptr || !ValidHint(args, HGUIDETOOL::kVertical)) return nullptr;
  return new VHINTTOOL(view, previous, args.elementIndex, static_cast<HINTSET*>(args.elementSet),
                       args.option1, args.option2);
}

}  // namespace hint_tools_detail

void RegisterHintTools() {
  RegisterToolMaker(tool_class::kHHint, htd::MakeHHint);
  RegisterToolMaker(tool_class::kVHint, htd::MakeVHint);
}
