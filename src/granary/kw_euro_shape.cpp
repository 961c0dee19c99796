// The parametric Euro sign: the euro sign's geometric construction, a ring
// cut open on the right whose left stroke two parallel horizontal bars cross,
// drawn for a stem weight and a width as one contour that runs
// counterclockwise. The bars are joined to the ring where their edges cross
// it, so no part of the outline covers another: the ring's opening joins the
// counter to the outside, and the union of ring and bars has no hole.
#include <algorithm>
#include <cmath>

#include "granary/kw_internal.h"

#include "granary/kw_euro.h"

namespace {

// Below this weight the thin strokes of the serif design would fall under a
// couple of units at a small zero. The upper limit is not fixed: it follows
// from the ring drawn at the width asked for (kwDrawEuro).
constexpr double kMinWeight = 24.0;
// The narrowest ring drawn; its counter still takes a weight of 140. A
// narrower advance centres this ring on itself, its ink overhanging both
// sides alike.
constexpr double kMinWidth = 360.0;
// Wider advances centre a ring no wider than it is tall; the clamp only
// keeps the arithmetic finite for absurd widths.
constexpr double kMaxWidth = 32000.0;
constexpr double kMaxRingHalfWidth = 330.0;
// What the heaviest weight leaves of the counter: across, this share of the
// ring's outer half width inside its left and right strokes; up and down,
// this many units between a bar and the ring's top or bottom stroke, at the
// ring's centre.
constexpr double kMinCounterShare = 0.115;
constexpr double kMinCounterHeight = 38.0;

// Horizontal strokes and bars as a share of the vertical stroke: a visible
// contrast in the serif design, nearly monoline in the sans design.
constexpr double kSerifContrast = 0.55;
constexpr double kSansContrast = 0.9;

// The ring's opening: the terminals sit at this angle above and below the
// horizontal through the centre (the parameter angle of the ellipses).
constexpr double kOpening = 42.0 * kPi / 180.0;
// How far the bars reach out on the left, as a share of the ring's half width.
constexpr double kBarOverhang = 0.26;
// Side bearings as a share of the width.
constexpr double kSideBearing = 0.06;
// The gap between the bars: a fixed part and a part growing with the bars.
constexpr double kBarGap = 96.0;
constexpr double kBarGapPerWeight = 0.15;
// The vertical serif at each terminal of the serif design, as a share of the
// stem weight.
constexpr double kSerifSpur = 0.35;

struct Ellipse {
  double cx, cy, a, b;
};

// Cosine and sine with the round-off at the quarter turns removed, so the
// extremes are exact and their tangents exactly horizontal or vertical.
double Trig(double v) {
  return std::fabs(v) < 1e-12 ? 0.0 : v;
}

KW_EURO_POINT PointAt(const Ellipse& e, double t) {
  return {e.cx + e.a * Trig(std::cos(t)), e.cy + e.b * Trig(std::sin(t))};
}

// The parameter angle where the left half of the ellipse has height y.
double LeftAngle(const Ellipse& e, double y) {
  return kPi - std::asin(std::clamp((y - e.cy) / e.b, -1.0, 1.0));
}

// The point of the left half at height y, with y kept exactly.
KW_EURO_POINT LeftAtHeight(const Ellipse& e, double y) {
  const double u = (y - e.cy) / e.b;
  return {e.cx - e.a * std::sqrt(std::max(0.0, 1.0 - u * u)), y};
}

class Pen {
 public:
  explicit Pen(KW_EURO_OUTLINE* out) : out_(out) {}

  void Move(KW_EURO_POINT p) { Add(kEuroMove, p, p, p); }
  void Line(double x, double y) { Add(kEuroLine, {x, y}, {x, y}, {x, y}); }
  void Line(KW_EURO_POINT p) { Line(p.x, p.y); }

  // The arc of e from angle t0 (the current point) to t1, ending exactly on
  // `end`, in cubic pieces of at most a quarter turn.
  void Arc(const Ellipse& e, double t0, double t1, KW_EURO_POINT end) {
    // A full turn at most; the comparison also keeps a span that is not a
    // number away from the conversion.
    const double quarters = std::fabs(t1 - t0) / (kPi / 2);
    const int pieces = quarters <= 4 ? std::max(1, int(std::ceil(quarters - 1e-9))) : 4;
    const double step = (t1 - t0) / pieces;
    const double k = 4.0 / 3.0 * std::tan(step / 4);
    for (int i = 0; i < pieces; ++i) {
      const double a0 = t0 + step * i, a1 = i + 1 == pieces ? t1 : a0 + step;
      const KW_EURO_POINT p0 = Current();
      const KW_EURO_POINT p3 = i + 1 == pieces ? end : PointAt(e, a1);
      const KW_EURO_POINT c1 = {p0.x - k * e.a * Trig(std::sin(a0)),
                                p0.y + k * e.b * Trig(std::cos(a0))};
      const KW_EURO_POINT c2 = {p3.x + k * e.a * Trig(std::sin(a1)),
                                p3.y - k * e.b * Trig(std::cos(a1))};
      Add(kEuroCurve, c1, c2, p3);
    }
  }

 private:
  KW_EURO_POINT Current() const {
    const KW_EURO_OP& op = out_->ops[out_->op_count - 1];
    return op.kind == kEuroCurve ? op.p[2] : op.p[0];
  }
  void Add(uint8_t kind, KW_EURO_POINT a, KW_EURO_POINT b, KW_EURO_POINT c) {
    if (out_->op_count >= KW_EURO_OUTLINE::kMaxOps) return;  // the drawing needs far fewer
    KW_EURO_OP& op = out_->ops[out_->op_count++];
    op.kind = kind;
    op.p[0] = a;
    op.p[1] = b;
    op.p[2] = c;
  }

  KW_EURO_OUTLINE* out_;
};

}  // namespace

void kwDrawEuro(int design, double stem_weight, double width, KW_EURO_OUTLINE* out) {
  *out = {};
  const bool sans = design == kEuroSans;
  out->advance = std::isfinite(width) && width > 0 ? width : 0.0;

  const double contrast = sans ? kSansContrast : kSerifContrast;
  const double w = std::clamp(out->advance, kMinWidth, kMaxWidth);

  // Horizontally: the bars' left ends, the ring, and its terminals at the
  // right fill the width between the side bearings; a wide advance centres
  // a ring no wider than it is tall, a narrow one the narrowest ring.
  const double span = w * (1 - 2 * kSideBearing);
  const double cos_open = std::cos(kOpening);
  const double a_outer = std::min(span / (1 + cos_open + kBarOverhang), kMaxRingHalfWidth);
  const double ink = a_outer * (1 + cos_open + kBarOverhang);
  // Below the minimum width the ring keeps its size and moves left by half
  // the shortfall, centred on the advance given.
  const double shift = out->advance < kMinWidth ? (out->advance - kMinWidth) / 2 : 0.0;
  const double bar_left = (w - ink) / 2 + shift;
  const double cx = bar_left + a_outer * (1 + kBarOverhang);

  // Vertically: the ring fills -12..684, the bars sit about its centre.
  const double cy = (kEuroBottom + kEuroTop) / 2;
  const double b_outer = (kEuroTop - kEuroBottom) / 2;

  // The heaviest weight this ring takes. Across, the left and right strokes
  // leave a counter between them. Up and down, the counter above the upper
  // bar (and below the lower one) keeps its height at the ring's centre:
  // there the top stroke's inner edge lies at b_outer - h above the centre,
  // the bar's upper edge at kBarGap / 2 + kBarGapPerWeight * h / 2 + h, so
  // the stroke and the bars stay apart inside the counter and the gap
  // between the bars stays open. The sans design, whose bars are about as
  // heavy as its stem, meets the second bound first.
  const double across = (1 - kMinCounterShare) * a_outer;
  const double upright =
      (b_outer - kBarGap / 2 - kMinCounterHeight) / (2 + kBarGapPerWeight / 2) / contrast;
  const double max_weight = std::min(across, upright);
  // NaN takes the lower bound.
  const double v = stem_weight >= kMinWeight ? std::min(stem_weight, max_weight) : kMinWeight;
  const double h = v * contrast;
  const double gap = kBarGap + kBarGapPerWeight * h;
  const double bar1_low = cy - gap / 2 - h, bar1_high = cy - gap / 2;
  const double bar2_low = cy + gap / 2, bar2_high = cy + gap / 2 + h;

  const Ellipse outer{cx, cy, a_outer, b_outer};
  const Ellipse inner{cx, cy, a_outer - v, b_outer - h};

  // The bars end inside the counter, short of the ring's upper and lower
  // arcs, which come closest at the bars' outer edges.
  const double reach = std::sqrt(1 - std::pow((bar2_high - cy) / inner.b, 2)) * inner.a;
  const double bar_right = cx + std::min(0.15 * a_outer, 0.5 * reach);

  const double t_top = kPi / 2, t_left = kPi, t_bottom = 3 * kPi / 2;
  const KW_EURO_POINT top_terminal = PointAt(outer, kOpening);
  const KW_EURO_POINT bottom_terminal = PointAt(outer, 2 * kPi - kOpening);
  const KW_EURO_POINT inner_top_terminal = PointAt(inner, kOpening);
  const KW_EURO_POINT inner_bottom_terminal = PointAt(inner, 2 * kPi - kOpening);
  const double spur = kSerifSpur * v;

  Pen pen(out);
  // The outer edge, counterclockwise from the upper terminal, taking in the
  // bars' left parts.
  pen.Move(top_terminal);
  pen.Arc(outer, kOpening, t_top, PointAt(outer, t_top));
  pen.Arc(outer, t_top, LeftAngle(outer, bar2_high), LeftAtHeight(outer, bar2_high));
  pen.Line(bar_left, bar2_high);
  pen.Line(bar_left, bar2_low);
  pen.Line(LeftAtHeight(outer, bar2_low));
  pen.Arc(outer, LeftAngle(outer, bar2_low), t_left, PointAt(outer, t_left));
  pen.Arc(outer, t_left, LeftAngle(outer, bar1_high), LeftAtHeight(outer, bar1_high));
  pen.Line(bar_left, bar1_high);
  pen.Line(bar_left, bar1_low);
  pen.Line(LeftAtHeight(outer, bar1_low));
  pen.Arc(outer, LeftAngle(outer, bar1_low), t_bottom, PointAt(outer, t_bottom));
  pen.Arc(outer, t_bottom, 2 * kPi - kOpening, bottom_terminal);
  // The lower terminal: cut across the stroke in the sans design; in the
  // serif design cut upright with a short vertical serif.
  if (!sans) pen.Line(bottom_terminal.x, inner_bottom_terminal.y + spur);
  pen.Line(inner_bottom_terminal);
  // The counter's edge, clockwise, taking in the bars' right parts.
  pen.Arc(inner, 2 * kPi - kOpening, t_bottom, PointAt(inner, t_bottom));
  pen.Arc(inner, t_bottom, LeftAngle(inner, bar1_low), LeftAtHeight(inner, bar1_low));
  pen.Line(bar_right, bar1_low);
  pen.Line(bar_right, bar1_high);
  pen.Line(LeftAtHeight(inner, bar1_high));
  pen.Arc(inner, LeftAngle(inner, bar1_high), t_left, PointAt(inner, t_left));
  pen.Arc(inner, t_left, LeftAngle(inner, bar2_low), LeftAtHeight(inner, bar2_low));
  pen.Line(bar_right, bar2_low);
  pen.Line(bar_right, bar2_high);
  pen.Line(LeftAtHeight(inner, bar2_high));
  pen.Arc(inner, LeftAngle(inner, bar2_high), t_top, PointAt(inner, t_top));
  pen.Arc(inner, t_top, kOpening, inner_top_terminal);
  // The upper terminal; the contour's closing line runs up its cut.
  if (!sans) pen.Line(top_terminal.x, inner_top_terminal.y - spur);

  // Stem edges are the very coordinates of the outline's flat edges and
  // extremes.
  out->hstems[out->hstem_count++] = {PointAt(outer, t_bottom).y, PointAt(inner, t_bottom).y};
  out->hstems[out->hstem_count++] = {bar1_low, bar1_high};
  out->hstems[out->hstem_count++] = {bar2_low, bar2_high};
  out->hstems[out->hstem_count++] = {PointAt(inner, t_top).y, PointAt(outer, t_top).y};
  out->vstems[out->vstem_count++] = {PointAt(outer, t_left).x, PointAt(inner, t_left).x};
}
