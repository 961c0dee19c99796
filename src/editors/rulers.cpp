#include "editors/rulers.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>

#include "appkit/context_menu.h"
#include "views/canvas.h"
#include "views/draw_resources.h"

// ---------------------------------------------------------------------------
// What the rulers answer (all three elements)
//
//   paint               the ruler's graduation (or the corner's picture),
//                       inverted while pressed
//   left button down    with the frame's glyph: pressed, repainted at once,
//                       then the frame's handler of this element
//   right button down   unless pressed: menu 421 at the point, its commands
//                       to the frame

namespace rulers_detail {

// The pens and font of the shared drawing resources the rulers use.
constexpr int kBlackPen = 0;
constexpr int kGreyPen = 7;
constexpr int kDarkShadowPen = 22;
constexpr int kFigureFont = 0;
// The corner's picture: the top-left cell of shared bitmap 13.
constexpr int kCornerBitmap = 13;
constexpr int32_t kCornerCell = 12;

// Pixels of 100 font units above which a ruler ticks every 10 units, and
// the least distance between two figures at the widest steps.
constexpr int64_t kFineSpacing = 30;
constexpr int64_t kFigureDistance = 30;
// The widest figure step: ten of them still fit a 32-bit font coordinate.
constexpr int64_t kMostFigureStep = 100000000;
// A ruler never draws more ticks than this, whatever its mapping (a
// degenerate one puts every index at one pixel).
constexpr int64_t kMostTicks = 20000;

const gfx::Pen* SharedPen(int n) {
  return g_DrawResources != nullptr ? g_DrawResources->Pen(n) : nullptr;
}
const gfx::Font* SharedFont(int n) {
  return g_DrawResources != nullptr ? g_DrawResources->Font(n) : nullptr;
}

int32_t Clamp32(int64_t v) {
  return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                     std::numeric_limits<int32_t>::max()));
}

// The spacing along one axis, from the font-to-screen mapping T and the
// screen-to-font mapping F of that axis and the ruler's reference width r.
template <class ToScreen, class ToFont>
RULER_SPACING SpacingOf(ToScreen T, ToFont F, int32_t r) {
  const int64_t f = std::llabs(int64_t(T(100)) - T(0));
  if (f > kFineSpacing) return {1, 10};
  if (f > r) return {2, 10};
  const int64_t d = std::llabs(int64_t(F(r)) - F(0));
  const int64_t l = (d + 99) / 10;
  const int64_t g = std::min((l + 9) - ((l + 9) % 10), kMostFigureStep);
  const int64_t m = std::llabs(int64_t(T(Clamp32(10 * g))) - T(0));
  return {int32_t(m >= kFigureDistance ? g / 10 : g / 5), int32_t(g)};
}

// The tick of index i: a figure, half-way between figures, or plain.
enum class TickKind { kFigure, kHalfWay, kPlain };
TickKind KindOf(int64_t i, int64_t g) {
  if (i % g == 0) return TickKind::kFigure;
  // The absolute index keeps the half-way ticks symmetric around 0.
  if (std::llabs(i) % g == g / 2) return TickKind::kHalfWay;
  return TickKind::kPlain;
}

// The last index a walk from `first` by `step` may reach, at most
// kMostTicks steps away in the walk's direction.
int64_t BoundedLast(int64_t first, int64_t last, int64_t step) {
  const int64_t reach = kMostTicks * step;
  return step > 0 ? std::min(last, first + reach) : std::max(last, first + reach);
}

IRECT Normalised(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  IRECT r;
  r.Set(x1, y1, x2, y2);
  return r;
}

IRECT ClientOf(const ui::Window& w) {
  const ui::Rect c = w.GetClientRect();
  return Normalised(c.left, c.top, c.right, c.bottom);
}

// The view whose mapping a ruler follows, when the frame has a glyph and
// the view a mapping; null otherwise.
CEditWnd* GraduatedView(RULER_OWNER* owner) {
  if (owner == nullptr || !owner->HasGlyph()) return nullptr;
  CEditWnd* view = owner->OwnedView();
  return view != nullptr && view->mapping() != nullptr ? view : nullptr;
}

void Line(CANVAS& canvas, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  canvas.MoveTo(x1, y1);
  canvas.LineTo(x2, y2);
}

// Both rulers graduate only beside a view with a glyph and a mapping; the
// walk along the axis, walk(mapping, context), draws with the figure font
// selected, and the canvas's state is put back after it.
template <class Walk>
void Graduate(CANVAS& canvas, RULER_OWNER* owner, Walk walk) {
  CEditWnd* view = GraduatedView(owner);
  if (view == nullptr) return;
  canvas.SaveDC();
  canvas.SelectFont(SharedFont(kFigureFont));
  walk(*view->mapping(), view->context);
  canvas.RestoreDC();
}

}  // namespace rulers_detail

// ---------------------------------------------------------------------------
// The three elements' shared handling

void RULER_BASE::RegisterClasses() {
  const struct {
    const char* name;
    int32_t cursor;
  } classes[] = {
      {kHClassName, kHCursor}, {kVClassName, kVCursor}, {kCornerClassName, kCornerCursor}};
  for (const auto& c : classes) {
    if (ui::FindWindowClass(c.name) != nullptr) continue;
    ui::WindowClass wc;
    wc.name = c.name;
    wc.cursor = ui::LoadCursor(c.cursor);
    ui::RegisterWindowClass(wc);
  }
}

ui::LRESULT RULER_BASE::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  switch (message) {
    case ui::msg::kPaint:
      OnPaint();
      return 0;
    case ui::msg::kLButtonDown: {
      RULER_OWNER* owner = Owner();
      if (owner == nullptr || !owner->HasGlyph()) return 0;
      pressed = 1;
      Invalidate(nullptr, true);
      Update();
      NotifyOwner(owner, uint32_t(wParam));
      return 0;
    }
    case ui::msg::kRButtonDown: {
      if (pressed) return 0;
      const ui::Point screen = ClientToScreen(ui::LParamToPoint(lParam));
      ShowAppContextMenu(kMenu, 0, screen.x, screen.y, -1, GetParent());
      return 0;
    }
    default:
      return DefaultProc(message, wParam, lParam);
  }
}

RULER_OWNER* RULER_BASE::Owner() const {
  return dynamic_cast<RULER_OWNER*>(GetParent());
}

// ---------------------------------------------------------------------------
// The horizontal ruler

RULER_SPACING HRULER::Spacing(const GEOMCONTEXT& context, const VIEWTRANSFORM& mapping) {
  return rulers_detail::SpacingOf([&](int32_t v) { return context.ToScreenX(v); },
                                  [&](int32_t p) { return mapping.ToFontX(p); }, kReferenceWidth);
}

void HRULER::OnPaint() {
  using namespace rulers_detail;
  WINDOW_PAINT paint(this, WINDOW_PAINT::kBuffered);
  if (!paint) return;
  CANVAS& canvas = paint.canvas();
  IRECT R = ClientOf(*this);
  canvas.SelectPen(SharedPen(kGreyPen));
  Line(canvas, R.xmin, R.ymin, R.xmax + 1, R.ymin);
  canvas.SelectPen(SharedPen(kBlackPen));
  Line(canvas, R.xmin, R.ymax - 1, R.xmax + 1, R.ymax - 1);
  R.ymin += 1;

  Graduate(canvas, Owner(), [&](const VIEWTRANSFORM& mapping, const GEOMCONTEXT& context) {
    IPOINT leftEnd, rightEnd;
    mapping.ToFont(&leftEnd, R.xmin, R.ymin);
    mapping.ToFont(&rightEnd, R.xmax, R.ymax);
    canvas.SetBkMode(gfx::BkMode::kTransparent);
    const RULER_SPACING spacing = Spacing(context, mapping);
    const int64_t s = spacing.tickStep, g = spacing.figureStep;
    int64_t i0 = int64_t(leftEnd.x) / 10 - 1;
    i0 -= i0 % s;
    const int64_t i1 = BoundedLast(i0, int64_t(rightEnd.x) / 10 + 1, s);
    const auto Tx = [&](int64_t i) { return context.ToScreenX(Clamp32(10 * i)); };
    for (int64_t i = i0; i <= i1; i += s) {
      const int32_t t = Tx(i);
      switch (KindOf(i, g)) {
        case TickKind::kFigure:
          canvas.DrawText(Normalised(t + 2, R.ymin, Tx(i + g) - 1, R.ymax - 7),
                          std::to_string(10 * i), gfx::text::kSingleLine, false, 0);
          Line(canvas, t, R.ymin + 4, t, R.ymax);
          break;
        case TickKind::kHalfWay:
          Line(canvas, t, R.ymax - 8, t, R.ymax);
          break;
        case TickKind::kPlain:
          Line(canvas, t, R.ymax - 6, t, R.ymax);
          break;
      }
    }
  });

  if (pressed) canvas.InvertRect(R);
}

void HRULER::NotifyOwner(RULER_OWNER* owner, uint32_t flags) {
  owner->OnHRulerButtonDown(flags);
}

// ---------------------------------------------------------------------------
// The vertical ruler

RULER_SPACING VRULER::Spacing(const GEOMCONTEXT& context, const VIEWTRANSFORM& mapping) {
  return rulers_detail::SpacingOf([&](int32_t v) { return context.ToScreenY(v); },
                                  [&](int32_t p) { return mapping.ToFontY(p); }, kReferenceWidth);
}

void VRULER::OnPaint() {
  using namespace rulers_detail;
  WINDOW_PAINT paint(this, WINDOW_PAINT::kBuffered);
  if (!paint) return;
  CANVAS& canvas = paint.canvas();
  const IRECT R = ClientOf(*this);
  canvas.SelectPen(SharedPen(kBlackPen));
  Line(canvas, R.xmax - 1, R.ymin, R.xmax - 1, R.ymax);

  Graduate(canvas, Owner(), [&](const VIEWTRANSFORM& mapping, const GEOMCONTEXT& context) {
    const int32_t yTop = mapping.ToFontY(R.ymin), yBottom = mapping.ToFontY(R.ymax);
    const int64_t yl = std::min(yTop, yBottom), yh = std::max(yTop, yBottom);
    // Figures stand on white over the ticks they cross.
    canvas.SetBkMode(gfx::BkMode::kOpaque);
    canvas.SetBkColor(gfx::Rgb(255, 255, 255));
    const RULER_SPACING spacing = Spacing(context, mapping);
    const int64_t s = spacing.tickStep, g = spacing.figureStep;
    int64_t i0 = yh / 10 + 1;
    i0 = i0 + s - i0 % s;
    int64_t i1 = yl / 10;
    i1 -= i1 % s;
    i1 = BoundedLast(i0, i1, -s);
    const auto Ty = [&](int64_t i) { return context.ToScreenY(Clamp32(10 * i)); };
    bool shadowPen = false;
    for (int64_t i = i0; i >= i1; i -= s) {
      const int32_t t = Ty(i);
      switch (KindOf(i, g)) {
        case TickKind::kFigure:
          canvas.DrawText(
              Normalised(R.xmin, t - 1, R.xmax - 2, Ty(i + g) + 1), std::to_string(10 * i),
              gfx::text::kSingleLine | gfx::text::kBottom | gfx::text::kRight, false, 0);
          Line(canvas, R.xmin + 4, t, R.xmax, t);
          break;
        case TickKind::kHalfWay:
          Line(canvas, R.xmax - 9, t, R.xmax, t);
          break;
        case TickKind::kPlain:
          // Once chosen for the short ticks, the shadow pen draws every tick
          // that follows.
          if (!shadowPen) {
            canvas.SelectPen(SharedPen(kDarkShadowPen));
            shadowPen = true;
          }
          Line(canvas, R.xmax - 7, t, R.xmax, t);
          break;
      }
    }
  });

  if (pressed) canvas.InvertRect(R);
}

void VRULER::NotifyOwner(RULER_OWNER* owner, uint32_t flags) {
  owner->OnVRulerButtonDown(flags);
}

// ---------------------------------------------------------------------------
// The corner box

void LEFTTOP::OnPaint() {
  using namespace rulers_detail;
  WINDOW_PAINT paint(this, WINDOW_PAINT::kDirect);
  if (!paint) return;
  CANVAS& canvas = paint.canvas();
  const IRECT R = ClientOf(*this);
  canvas.FillWhite(R);
  gfx::Bitmap* picture =
      g_DrawResources != nullptr ? g_DrawResources->Bitmap(kCornerBitmap) : nullptr;
  canvas.BlitBitmap(picture, R.xmin, R.ymin, kCornerCell, kCornerCell, 0, 0, gfx::rop::kSrcCopy);
  canvas.SelectPen(SharedPen(kBlackPen));
  canvas.MoveTo(R.xmin, R.ymax - 1);
  canvas.LineTo(R.xmax - 1, R.ymax - 1);
  canvas.LineTo(R.xmax - 1, R.ymin);
  canvas.LineTo(R.xmin - 1, R.ymin);
  if (pressed) {
    const IRECT inner{R.xmin + 1, R.ymin + 1, R.xmax - 1, R.ymax - 1};
    if (inner.xmin < inner.xmax && inner.ymin < inner.ymax) canvas.InvertRect(inner);
  }
}

void LEFTTOP::NotifyOwner(RULER_OWNER* owner, uint32_t) {
  owner->OnCornerButtonDown();
}
