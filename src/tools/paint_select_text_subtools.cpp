#include "tools/paint_select_text_subtools.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "editors/edit_wnd.h"
#include "editors/metrics_text.h"
#include "geometry/overlap.h"
#include "model/contour.h"
#include "model/glyph.h"
#include "model/mempool.h"
#include "model/program_options.h"
#include "model/simple_iterator.h"
#include "model/viewtransform.h"
#include "platform/graphics.h"
#include "platform/window.h"
#include "tools/feedback_canvas.h"
#include "tools/paint_text_dialog.h"
#include "views/canvas.h"
#include "views/system_glyphs.h"

namespace paint {
namespace {

void SendLasso(OVERLAP& into, const std::vector<SPOINT>& lasso) {
  into.Begin();
  if (!lasso.empty()) {
    into.MoveTo(IPOINT{lasso[0].x, lasso[0].y});
    for (size_t i = 1; i < lasso.size(); ++i)
      into.LineTo(IPOINT{lasso[i].x, lasso[i].y});
    into.ClosePath();
  }
  into.End();
}

}  // namespace

int CutWithLasso(GLYPH& glyph, int32_t m, const std::vector<SPOINT>& lasso) {
  const int32_t master = std::clamp<int32_t>(m, 0, std::max<int32_t>(glyph.Masters() - 1, 0));
  // The glyph is only read until both engine runs have succeeded, so that a
  // failure in either leaves it as it was.
  // One engine run over the outline and the lasso, its intersection or
  // union result written into `to`.
  auto run = [&](bool subtract, CONTOUR& to) {
    OVERLAP shape;
    SendLasso(shape, lasso);
    OVERLAP outline;
    glyph.Iterate(outline, master, 0);
    const int code = RunOverlapOperation(outline, shape, subtract);
    if (code != 0) return code;
    SIMPLE_ITERATOR sink(&to);
    (subtract ? outline.unionResult : outline.intersectionResult).Output(sink);
    return 0;
  };
  CONTOUR inside(glyph.Masters());
  if (const int code = run(false, inside); code != 0) return code;
  inside.SelectAll();
  CONTOUR rest(glyph.Masters());
  if (const int code = run(true, rest); code != 0) return code;
  if (inside.Error() != 0 || rest.Error() != 0) return kNoMemory;
  glyph.BeginStructureChange();
  glyph.Adopt(rest);
  glyph.UnselectAll();
  if (inside.NodeCount() > 0) glyph.AppendNodes(inside, 0, inside.NodeCount());
  glyph.CheckConnections(nullptr);
  glyph.NodesRenumbered();
  glyph.EndStructureChange();
  return kMerged;
}

std::u32string TextCharacters(const std::string& text) {
  return metrics_text::Utf8Characters(text);
}

std::string LimitTextCharacters(const std::string& text, size_t limit) {
  return text.substr(0, metrics_text::Utf8PrefixBytes(text, limit));
}

int32_t EmitTextOutlines(SIMPLE_ITERATOR& sink, const ui::FontDescription& font, int32_t height,
                         const std::string& text, SPOINT origin) {
  // A positive height asks for the cell height, so that the text's line
  // (ascent and descent) is as tall as the height in font units.
  const gfx::Font face(font.face, height, font.weight, font.italic);
  int64_t pen = origin.x;
  for (char32_t c : TextCharacters(text)) {
    // The outline service reads characters of the basic plane only.
    if (c > 0xFFFF) continue;
    const int32_t step = FitSystemGlyph(&sink, face, uint16_t(c), int32_t(pen), origin.y);
    pen = std::clamp<int64_t>(pen + step, INT32_MIN, INT32_MAX);
  }
  return int32_t(pen);
}

}  // namespace paint

// ---------------------------------------------------------------------------
// SELECTSUBTOOL

SELECTSUBTOOL::SELECTSUBTOOL(CEditWnd* v) : SUBTOOL(v) {
  lasso.reserve(1000);
}

void SELECTSUBTOOL::LoadCursor() {
  cursor = ui::LoadCursor(kCursor);
}

void SELECTSUBTOOL::DrawEdge(CANVAS* canvas, size_t i) {
  if (view == nullptr || i == 0 || i >= lasso.size()) return;
  IPOINT a;
  IPOINT b;
  view->context.ToScreen(&a, lasso[i - 1].x, lasso[i - 1].y);
  view->context.ToScreen(&b, lasso[i].x, lasso[i].y);
  // An edge within one pixel would invert that pixel on its own, out of
  // step with the edges around it.
  if (a == b) return;
  const FEEDBACKCANVAS target(canvas, view);
  CANVAS* c = target.get();
  if (c == nullptr) return;
  c->SaveDC();
  c->SelectPen(gfx::DrawContext::StockBlackPen());
  c->SetROP2(gfx::Mix::kNotXor);
  c->MoveTo(a.x, a.y);
  c->LineTo(b.x, b.y);
  c->RestoreDC();
}

void SELECTSUBTOOL::DrawLasso(CANVAS* canvas) {
  for (size_t i = 1; i < lasso.size(); ++i)
    DrawEdge(canvas, i);
}

void SELECTSUBTOOL::OnLButtonDown(uint32_t flags, int32_t x, int32_t y) {
  if (busy && held) return;
  const SPOINT p = ToFontPoint(flags, x, y);
  if (!busy) {
    busy = 1;
    BeforeGlyphChange();
    if (view != nullptr) view->SetCapture();
    lasso.assign(1, p);
  }
  lasso.push_back(p);
  DrawEdge(nullptr, lasso.size() - 1);
  held = 1;
}

void SELECTSUBTOOL::OnMouseMove(uint32_t flags, int32_t x, int32_t y) {
  if (!busy || lasso.empty()) return;
  const SPOINT p = ToFontPoint(flags, x, y);
  if (held) {
    if (p == lasso.back()) return;
    lasso.push_back(p);
    DrawEdge(nullptr, lasso.size() - 1);
    return;
  }
  DrawEdge(nullptr, lasso.size() - 1);
  lasso.back() = p;
  DrawEdge(nullptr, lasso.size() - 1);
}

void SELECTSUBTOOL::OnLButtonUp(uint32_t, int32_t, int32_t) {
  if (busy && held) held = 0;
}

void SELECTSUBTOOL::OnRButtonDown(uint32_t, int32_t, int32_t) {
  if (!busy) return;
  // The lasso goes off the screen first: a declined question or a failed
  // cut repaints nothing.
  DrawLasso(nullptr);
  busy = 0;
  held = 0;
  if (view != nullptr && ui::Window::GetCapture() == view) ui::Window::ReleaseCapture();
  const std::vector<SPOINT> cut = std::move(lasso);
  lasso.clear();
  // The cut gives every master the current one's outline whatever the merge
  // mode, so it asks as a flattening merge does.
  const int savedMode = mode;
  mode = paint::kAdd;
  const int changed =
      RunMerge([&cut](GLYPH& glyph, int32_t m) { return paint::CutWithLasso(glyph, m, cut); },
               paint::kCutMastersQuestionText);
  mode = savedMode;
  if (changed) AfterGlyphChange();
}

void SELECTSUBTOOL::Draw(CANVAS* canvas) {
  if (busy && canvas != nullptr && lasso.size() >= 2) DrawLasso(canvas);
}

// ---------------------------------------------------------------------------
// TEXTSUBTOOL

namespace {

bool RunEnterText(CEditWnd* view, int32_t height, PAINTTEXTCHOICE* out) {
  CPaintText dialog(view);
  dialog.height = height;
  if (dialog.DoModal() != ui::dlgid::kOk) return false;
  out->text = dialog.text;
  out->font = dialog.font;
  out->height = dialog.height;
  return true;
}

PAINT_TEXT_DIALOG g_textDialog = RunEnterText;

int32_t TextHeight() {
  return g_Options != nullptr ? g_Options->PaintTextHeight : 300;
}

}  // namespace

PAINT_TEXT_DIALOG SetPaintTextDialog(PAINT_TEXT_DIALOG dialog) {
  PAINT_TEXT_DIALOG before = std::move(g_textDialog);
  g_textDialog = dialog ? std::move(dialog) : PAINT_TEXT_DIALOG(RunEnterText);
  return before;
}

TEXTSUBTOOL::TEXTSUBTOOL(CEditWnd* v) : SUBTOOL(v) {
  font.face = paint::kDefaultPaintTextFace;
  font.height = ui::FontHeightOfTenths(240);
}

void TEXTSUBTOOL::LoadCursor() {
  cursor = ui::LoadCursor(kCursor);
}

void TEXTSUBTOOL::DrawMarker(CANVAS* canvas) {
  if (view == nullptr || view->mapping() == nullptr) return;
  const FEEDBACKCANVAS target(canvas, view);
  CANVAS* c = target.get();
  if (c == nullptr) return;
  const ui::Rect client = view->GetClientRect();
  IPOINT s;
  view->context.ToScreen(&s, insertion.x, insertion.y);
  // Held just outside the window so that the packed point cannot wrap.
  const int32_t bx = std::clamp(s.x, client.left - 1, client.right);
  const int32_t by = std::clamp(s.y, client.top - 1, client.bottom);
  c->DrawFocusBands(IRectOf(client), SPOINT(int16_t(bx), int16_t(by)).Pack());
  const double tall = std::fabs(double(TextHeight()) * view->mapping()->yScale);
  const int32_t left = int32_t(int64_t(s.x) + 4) & ~1;
  const int32_t bottom = int32_t(int64_t(s.y) - 4) & ~1;
  const int32_t top = int32_t(std::clamp<double>(bottom - std::floor(tall), INT32_MIN, INT32_MAX));
  IRECT box;
  box.Set(left, top, client.right - 10, bottom);
  c->DrawFocusRect(box, false);
}

void TEXTSUBTOOL::OnLButtonDown(uint32_t flags, int32_t x, int32_t y) {
  if (busy) return;
  busy = 1;
  if (view != nullptr) view->SetCapture();
  insertion = ToFontPoint(flags, x, y);
  DrawMarker(nullptr);
}

void TEXTSUBTOOL::OnMouseMove(uint32_t flags, int32_t x, int32_t y) {
  if (!busy) return;
  const SPOINT p = ToFontPoint(flags, x, y);
  if (p == insertion) return;
  DrawMarker(nullptr);
  insertion = p;
  DrawMarker(nullptr);
}

void TEXTSUBTOOL::OnLButtonUp(uint32_t flags, int32_t, int32_t) {
  if (!busy) return;
  if (view != nullptr && ui::Window::GetCapture() == view) ui::Window::ReleaseCapture();
  BeforeGlyphChange();
  PAINTTEXTCHOICE choice;
  const bool ok = g_textDialog(view, TextHeight(), &choice);
  // The marker stays up while the dialog is; it goes before the merge so
  // that a declined question leaves no trace of it.
  DrawMarker(nullptr);
  busy = 0;
  if (!ok) return;
  if (g_Options != nullptr) g_Options->PaintTextHeight = choice.height;
  font = choice.font;
  text = paint::LimitTextCharacters(choice.text, paint::kMaxPaintTextCharacters);
  if (MergeShape(flags, nullptr)) AfterGlyphChange();
}

void TEXTSUBTOOL::Draw(CANVAS* canvas) {
  if (busy && canvas != nullptr) DrawMarker(canvas);
}

void TEXTSUBTOOL::EmitShape(BASE_BRUSH*, CONTOUR_ITERATOR& into) {
  // The characters are fitted into a work outline first: the fitter writes
  // through the outline sink, and the merge hands another kind of visitor.
  CONTOUR work(1);
  {
    SIMPLE_ITERATOR sink(&work);
    sink.Begin();
    paint::EmitTextOutlines(sink, font, TextHeight(), text, insertion);
    sink.End();
  }
  // The merge has begun the visitor and ends it itself: only the contours
  // are passed on.
  class CONTOURS_ONLY : public CONTOUR_ITERATOR {
   public:
    explicit CONTOURS_ONLY(CONTOUR_ITERATOR& to) : to_(to) {}
    void Begin() override {}
    void MoveTo(const IPOINT& p) override { to_.MoveTo(p); }
    void QuadTo(const SHORTSPLINE& piece, int last) override { to_.QuadTo(piece, last); }
    void CurveTo(const CURVE& curve) override { to_.CurveTo(curve); }
    void LineSegment(const VECTOR& segment) override { to_.LineSegment(segment); }
    void LineTo(const IPOINT& p) override { to_.LineTo(p); }
    void ClosePath() override { to_.ClosePath(); }
    void End() override {}

   private:
    CONTOUR_ITERATOR& to_;
  };
  if (work.NodeCount() == 0) return;
  CONTOURS_ONLY pass(into);
  work.Iterate(pass, 0, 0);
}
