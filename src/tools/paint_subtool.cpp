/*
 * Merges painted shapes into the view's glyph and holds the behaviour the sub-tools share.
 * BeforeGlyphChange comes first in a gesture, then MergeShape or MergeContour, then
 * AfterGlyphChange; both merges go through RunMerge, which may ask about the masters and then
 * calls MergePaintedShape or MergePaintedContour. Those either append the shape as nodes of its
 * own or send outline and shape through the overlap engine. mergeRefused_ carries a declined or
 * failed merge on to AfterGlyphChange. The engine call and the question go through replaceable
 * function pointers that are shared by the whole program and never null.
 */
#include "tools/paint_subtool.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "appkit/wmx_messages.h"
#include "editors/edit_wnd.h"
#include "editors/tool.h"
#include "geometry/brushes.h"
#include "geometry/overlap.h"
#include "model/contour.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "model/simple_iterator.h"
#include "platform/application.h"
#include "platform/dialog.h"
#include "platform/graphics.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "resources/resources.h"

namespace paint {
namespace {

// Both branches leave their result in a.unionResult, a difference too, which is where
// MergeThroughEngine reads it.
int EngineOperation(OVERLAP& a, OVERLAP& b, bool subtract) {
  return subtract ? a.Subtract(b, OVERLAP::kNormalise) : a.Combine(b, OVERLAP::kNormalise);
}

OVERLAP_OPERATION g_overlapOperation = EngineOperation;

// Holds m to the outline's masters: with two masters, 5 becomes 1 and -1 becomes 0. The inner max
// keeps the upper bound at 0 for an outline without masters, since std::clamp needs a lower bound
// no greater than the upper.
int32_t HeldMaster(const CONTOUR& outline, int32_t m) {
  return std::clamp<int32_t>(m, 0, std::max<int32_t>(outline.Masters() - 1, 0));
}

// The shape written into a work outline of the glyph's masters, selected,
// and appended; the glyph's own nodes lose their selection first.
void AppendSeparate(GLYPH& glyph, CONTOUR& work) {
  glyph.UnselectAll();
  // An empty shape adds nothing, but by now the glyph's selection is gone and the caller still
  // reports kMerged.
  if (work.NodeCount() == 0) return;
  work.SelectAll();
  glyph.AppendNodes(work, 0, work.NodeCount());
  glyph.NodesRenumbered();
}

// Modes 1 and 2: the engine's union result replaces the outline. The glyph
// is only read until the engine has succeeded, so a failure changes nothing.
int MergeThroughEngine(GLYPH& glyph, int32_t m, bool subtract, const SHAPE_EMITTER& emit) {
  OVERLAP shape;
  shape.Begin();
  emit(shape);
  shape.End();
  OVERLAP outline;
  glyph.Iterate(outline, HeldMaster(glyph, m), 0);
  const int code = RunOverlapOperation(outline, shape, subtract);
  if (code != 0) return code;
  CONTOUR result(glyph.Masters());
  {
    SIMPLE_ITERATOR sink(&result);
    outline.unionResult.Output(sink);
  }
  // The last way out before the glyph is touched: a result with an error is dropped whole.
  if (result.Error() != 0) return kNoMemory;
  // Links are held as hints while the nodes they name are rebuilt, and put
  // back on the nodes found at their positions.
  glyph.BeginStructureChange();
  glyph.Adopt(result);
  glyph.UnselectAll();
  glyph.CheckConnections(nullptr);
  glyph.NodesRenumbered();
  glyph.EndStructureChange();
  return kMerged;
}

}  // namespace

OVERLAP_OPERATION SetOverlapOperation(OVERLAP_OPERATION operation) {
  OVERLAP_OPERATION before = g_overlapOperation;
  g_overlapOperation = operation != nullptr ? operation : EngineOperation;
  return before;
}

int RunOverlapOperation(OVERLAP& a, OVERLAP& b, bool subtract) {
  return g_overlapOperation(a, b, subtract);
}

// Halves go toward minus infinity: 2.5 gives 2, 2.6 gives 3 and -2.5 gives -3. The value has to
// fit an int32_t, as the cast does not check.
int32_t RoundHalfDown(double v) {
  return int32_t(std::ceil(v - 0.5));
}

const gfx::Brush* FeedbackFill(bool lightGrey) {
  static const std::unique_ptr<gfx::Brush> light = gfx::Brush::Solid(gfx::Rgb(192, 192, 192));
  static const std::unique_ptr<gfx::Brush> grey = gfx::Brush::Solid(gfx::Rgb(128, 128, 128));
  return lightGrey ? light.get() : grey.get();
}

bool MergeFlattensMasters(const GLYPH& glyph, int mode) {
  return mode != kSeparate && glyph.Masters() > 1;
}

int MergePaintedShape(GLYPH& glyph, int32_t m, int mode, const SHAPE_EMITTER& emit) {
  if (mode == kSeparate) {
    CONTOUR work(glyph.Masters());
    {
      SIMPLE_ITERATOR sink(&work);
      sink.Begin();
      emit(sink);
      sink.End();
    }
    // Tested before AppendSeparate, so that a failed work outline leaves even the glyph's
    // selection alone.
    if (work.Error() != 0) return kNoMemory;
    AppendSeparate(glyph, work);
    return kMerged;
  }
  // Only kSubtract takes the difference; any other mode that gets here, kAutomatic included, is
  // combined.
  return MergeThroughEngine(glyph, m, mode == kSubtract, emit);
}

int MergePaintedContour(GLYPH& glyph, int32_t m, int mode, const CONTOUR& shape) {
  if (mode == kSeparate) {
    if (shape.Masters() == glyph.Masters()) {
      CONTOUR work(glyph.Masters());
      if (shape.NodeCount() > 0) work.AppendNodes(shape, 0, shape.NodeCount());
      if (work.Error() != 0) return kNoMemory;
      AppendSeparate(glyph, work);
      return kMerged;
    }
    // Another master count: master 0's points go into every master.
    return MergePaintedShape(glyph, m, mode,
                             [&shape](CONTOUR_ITERATOR& into) { shape.Iterate(into, 0, 0); });
  }
  return MergeThroughEngine(glyph, m, mode == kSubtract,
                            [&shape](CONTOUR_ITERATOR& into) { shape.Iterate(into, 0, 0); });
}

SPOINT ConstrainPaintAngle(SPOINT start, SPOINT end) {
  if (start.x == end.x && start.y == end.y) return end;
  const double dx = double(end.x) - start.x;
  const double dy = double(end.y) - start.y;
  const double length = std::sqrt(dx * dx + dy * dy);
  // The direction is measured from the y axis (atan2(dx, dy)), so sine
  // gives x and cosine y.
  const double a = std::atan2(dx, dy);
  // k counts steps of 15 degrees, rounded to the nearest. A drag from (0, 0) to (100, 20) is
  // 101.98 long at 78.69 degrees from the y axis, or 5.25 steps; k is 5, the angle 75 degrees and
  // the end point (99, 26).
  const double k = std::ceil(a * 12.0 / M_PI - 0.5);
  const double snapped = k * M_PI / 12.0;
  const double x = start.x + std::ceil(length * std::sin(snapped) - 0.5);
  const double y = start.y + std::ceil(length * std::cos(snapped) - 0.5);
  return SPOINT::Clamped(int32_t(x), int32_t(y));
}

}  // namespace paint

// ---------------------------------------------------------------------------
// The question before flattening a Multiple Master glyph

namespace {

// Anything but OK counts as a no. Only the first %d is filled in, and a text without one is shown
// as it stands.
bool AskMasters(CEditWnd* view, int masters, int32_t textId) {
  std::string text = res::LoadText(textId);
  const std::string::size_type at = text.find("%d");
  if (at != std::string::npos) text.replace(at, 2, std::to_string(masters));
  return ui::MessageBox(view, text, std::string(), ui::mb::kOkCancel | ui::mb::kIconQuestion) ==
         ui::dlgid::kOk;
}

PAINT_MASTERS_QUESTION g_mastersQuestion = AskMasters;

}  // namespace

PAINT_MASTERS_QUESTION SetPaintMastersQuestion(PAINT_MASTERS_QUESTION question) {
  PAINT_MASTERS_QUESTION before = g_mastersQuestion;
  g_mastersQuestion = question != nullptr ? question : AskMasters;
  return before;
}

// ---------------------------------------------------------------------------
// SUBTOOL

SUBTOOL::SUBTOOL(CEditWnd* v) : view(v) {}

SUBTOOL::~SUBTOOL() = default;

void SUBTOOL::LoadCursor() {}
void SUBTOOL::OnLButtonDown(uint32_t, int32_t, int32_t) {}
void SUBTOOL::OnLButtonUp(uint32_t, int32_t, int32_t) {}
void SUBTOOL::OnLButtonDblClk(uint32_t, int32_t, int32_t) {}
void SUBTOOL::OnMouseMove(uint32_t, int32_t, int32_t) {}
void SUBTOOL::OnRButtonDown(uint32_t, int32_t, int32_t) {}
void SUBTOOL::OnRButtonUp(uint32_t, int32_t, int32_t) {}
void SUBTOOL::OnRButtonDblClk(uint32_t, int32_t, int32_t) {}
void SUBTOOL::Draw(CANVAS*) {}
void SUBTOOL::OnKeyDown(uint32_t, uint32_t, uint32_t) {}

void SUBTOOL::OnSetCursor() {
  if (cursor != nullptr) ui::SetCursor(cursor);
}

int SUBTOOL::ShowCoordinates(int32_t*, int32_t*) {
  return 0;
}

SPOINT SUBTOOL::ToFontPoint(uint32_t flags, int32_t x, int32_t y) {
  // Without a view or a mapping there is nothing to convert or snap with: the client point itself
  // comes back, held to SPOINT's range.
  if (view == nullptr || view->mapping() == nullptr) return SPOINT::Clamped(x, y);
  const VIEWTRANSFORM& m = *view->mapping();
  SPOINT p = SPOINT::Clamped(TOOL::ClampFontUnit(m.ToFontX(x)), TOOL::ClampFontUnit(m.ToFontY(y)));
  if ((flags & paint::kCtrlFlag) == 0 && view->glyph != nullptr && view->font != nullptr)
    view->glyph->SnapPoint(view->context, TOOL::HitDistance(), uint32_t(view->context.snap), &p,
                           view->font->guides.get(), view->font->mask.get(), nullptr);
  return p;
}

void SUBTOOL::EmitShape(BASE_BRUSH* source, CONTOUR_ITERATOR& into) {
  if (source != nullptr) source->BuildOutline(into);
}

// The lambdas keep the bare source pointer and this, which works only because RunMerge runs them
// before it returns. EmitShape is virtual, so a sub-tool can send another outline here without
// replacing the merge.
int SUBTOOL::MergeShape(uint32_t, BASE_BRUSH* source) {
  const int merge = mode;
  return RunMerge([this, source, merge](GLYPH& glyph, int32_t m) {
    return paint::MergePaintedShape(
        glyph, m, merge, [this, source](CONTOUR_ITERATOR& into) { EmitShape(source, into); });
  });
}

int SUBTOOL::MergeContour(uint32_t, const CONTOUR* contour) {
  // Returns ahead of RunMerge, so no question is asked and mergeRefused_ keeps its value.
  if (contour == nullptr) return 0;
  const int merge = mode;
  return RunMerge([contour, merge](GLYPH& glyph, int32_t m) {
    return paint::MergePaintedContour(glyph, m, merge, *contour);
  });
}

SPOINT SUBTOOL::ConstrainAngle(SPOINT start, SPOINT end) {
  return paint::ConstrainPaintAngle(start, end);
}

int32_t SUBTOOL::Master() const {
  return view != nullptr ? std::max<int32_t>(view->context.master, 0) : 0;
}

int SUBTOOL::RunMerge(const std::function<int(GLYPH& glyph, int32_t master)>& merge,
                      int32_t questionText) {
  if (view == nullptr || view->glyph == nullptr) return 0;
  GLYPH& glyph = *view->glyph;
  // Asked before the merge starts, so a no leaves the glyph as it was; the flag set here tells
  // AfterGlyphChange about it.
  if (paint::MergeFlattensMasters(glyph, mode) &&
      !g_mastersQuestion(view, glyph.Masters(), questionText)) {
    mergeRefused_ = true;
    return 0;
  }
  int code = 0;
  {
    ui::WaitCursorScope wait;
    code = merge(glyph, Master());
  }
  if (code != paint::kMerged) {
    mergeRefused_ = true;
    std::string text = res::LoadText(paint::kMergeFailedText);
    const std::string::size_type at = text.find("%d");
    if (at != std::string::npos) text.replace(at, 2, std::to_string(code));
    // Without a string id the status bar shows the text as given, with the
    // code filled in.
    ui::SendToMainWindow(WMX_SETPROMPT, 0, reinterpret_cast<ui::LPARAM>(text.c_str()));
  }
  view->Invalidate();
  return code == paint::kMerged ? 1 : 0;
}

void SUBTOOL::BeforeGlyphChange() {
  // Cleared once per gesture: if a gesture merges several times, one refusal holds until the next
  // call.
  mergeRefused_ = false;
  if (view != nullptr) view->BeforeGlyphChange(view->glyphIndex, paint::kPaintChange);
}

void SUBTOOL::AfterGlyphChange() {
  if (view == nullptr) return;
  // Sent after a refused merge as well, unlike the WMX_PAINTCHANGED below, which mergeRefused_
  // holds back.
  ui::SendToMainWindow(WMX_GLYPHCHANGED, ui::WPARAM(view->glyphIndex),
                       reinterpret_cast<ui::LPARAM>(view));
  if (g_Options != nullptr && g_Options->PaintAutoTransform != 0 && !mergeRefused_)
    SendToViewFrame(view, WMX_PAINTCHANGED, 0, 0);
}
