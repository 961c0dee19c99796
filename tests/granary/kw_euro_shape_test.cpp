// Tests of the parametric Euro sign: its extent and advance, stems that sit on
// the outline's flat edges and extremes, one overlap-free counterclockwise
// contour judged by FreeType's rasteriser, and the clamps of weight and width.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "granary/kw_euro.h"
#include "support/freetype_raster.h"

namespace {

KW_EURO_OUTLINE Draw(int design, double weight, double width) {
  KW_EURO_OUTLINE out;
  kwDrawEuro(design, weight, width, &out);
  return out;
}

// One piece of the outline from its start point: a line (c1, c2 unused) or a
// cubic curve; the closing line of each contour is made explicit.
struct Segment {
  bool curve;
  KW_EURO_POINT p0, c1, c2, p1;
};

std::vector<std::vector<Segment>> Contours(const KW_EURO_OUTLINE& o) {
  std::vector<std::vector<Segment>> contours;
  KW_EURO_POINT start{}, at{};
  auto close = [&] {
    if (!contours.empty() && (at.x != start.x || at.y != start.y))
      contours.back().push_back({false, at, at, start, start});
  };
  for (int i = 0; i < o.op_count; ++i) {
    const KW_EURO_OP& op = o.ops[i];
    if (op.kind == kEuroMove) {
      close();
      contours.emplace_back();
      start = at = op.p[0];
    } else if (op.kind == kEuroLine) {
      contours.back().push_back({false, at, at, op.p[0], op.p[0]});
      at = op.p[0];
    } else {
      contours.back().push_back({true, at, op.p[0], op.p[1], op.p[2]});
      at = op.p[2];
    }
  }
  close();
  return contours;
}

struct Box {
  double x_min = 1e300, x_max = -1e300, y_min = 1e300, y_max = -1e300;
};

// Every point, control points included: the curves lie inside their hulls.
Box Bounds(const KW_EURO_OUTLINE& o) {
  Box b;
  for (int i = 0; i < o.op_count; ++i)
    for (const KW_EURO_POINT& p : o.ops[i].p) {
      b.x_min = std::min(b.x_min, p.x);
      b.x_max = std::max(b.x_max, p.x);
      b.y_min = std::min(b.y_min, p.y);
      b.y_max = std::max(b.y_max, p.y);
    }
  return b;
}

// Whether the outline runs exactly horizontally (or, with `vertical`,
// vertically) through a point whose y (x) is `edge`: a flat line there, or a
// curve that starts or ends there with a flat tangent.
bool RunsFlatAt(const KW_EURO_OUTLINE& o, double edge, bool vertical) {
  auto c = [&](const KW_EURO_POINT& p) { return vertical ? p.x : p.y; };
  auto other = [&](const KW_EURO_POINT& p) { return vertical ? p.y : p.x; };
  for (const auto& contour : Contours(o))
    for (const Segment& s : contour) {
      if (!s.curve && c(s.p0) == edge && c(s.p1) == edge && other(s.p0) != other(s.p1)) return true;
      if (s.curve && c(s.p0) == edge && c(s.c1) == edge && other(s.c1) != other(s.p0)) return true;
      if (s.curve && c(s.p1) == edge && c(s.c2) == edge && other(s.c2) != other(s.p1)) return true;
    }
  return false;
}

KW_EURO_POINT Bezier(const Segment& s, double t) {
  const double u = 1 - t;
  const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
  return {a * s.p0.x + b * s.c1.x + c * s.c2.x + d * s.p1.x,
          a * s.p0.y + b * s.c1.y + c * s.c2.y + d * s.p1.y};
}

// The contour as a closed polygon, its curves flattened finely enough that
// the chords stay within a fraction of a unit of the curves.
std::vector<KW_EURO_POINT> Polygon(const std::vector<Segment>& contour) {
  std::vector<KW_EURO_POINT> polygon;
  for (const Segment& s : contour) {
    const int steps = s.curve ? 24 : 1;
    for (int i = 0; i < steps; ++i)
      polygon.push_back(s.curve ? Bezier(s, double(i) / steps) : s.p0);
  }
  return polygon;
}

// The signed area enclosed (positive counterclockwise).
double SignedArea(const std::vector<KW_EURO_POINT>& polygon) {
  double twice = 0;
  for (size_t i = 0; i < polygon.size(); ++i) {
    const KW_EURO_POINT& a = polygon[i];
    const KW_EURO_POINT& b = polygon[(i + 1) % polygon.size()];
    twice += a.x * b.y - b.x * a.y;
  }
  return twice / 2;
}

int Side(const KW_EURO_POINT& a, const KW_EURO_POINT& b, const KW_EURO_POINT& c) {
  const double cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  return (cross > 0) - (cross < 0);
}

bool Within(const KW_EURO_POINT& a, const KW_EURO_POINT& b, const KW_EURO_POINT& p) {
  return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
         p.y <= std::max(a.y, b.y);
}

// Whether closed segments ab and cd share a point.
bool Meet(const KW_EURO_POINT& a, const KW_EURO_POINT& b, const KW_EURO_POINT& c,
          const KW_EURO_POINT& d) {
  const int d1 = Side(a, b, c), d2 = Side(a, b, d), d3 = Side(c, d, a), d4 = Side(c, d, b);
  if (d1 * d2 < 0 && d3 * d4 < 0) return true;
  return (d1 == 0 && Within(a, b, c)) || (d2 == 0 && Within(a, b, d)) ||
         (d3 == 0 && Within(c, d, a)) || (d4 == 0 && Within(c, d, b));
}

// The first pair of edges of the polygon that touch or cross other than at
// the point two neighbours share; -1 when the polygon is simple.
int FirstCrossing(const std::vector<KW_EURO_POINT>& polygon) {
  const size_t n = polygon.size();
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;
      if (Meet(polygon[i], polygon[(i + 1) % n], polygon[j], polygon[(j + 1) % n])) return int(i);
    }
  return -1;
}

// A one-bit rendering at half a pixel per unit, its lower left corner at
// (kLeft, kBottom), a margin of 64 units round the drawing.
struct Raster {
  int width = 0, height = 0;
  std::vector<uint8_t> bits;  // one byte per pixel, row 0 at the top
  FT_Orientation orientation = FT_ORIENTATION_NONE;

  int64_t Count() const {
    int64_t n = 0;
    for (uint8_t b : bits)
      n += b;
    return n;
  }
  bool At(int x, int y) const { return bits[size_t(y) * width + x] != 0; }
};

constexpr double kPixelsPerUnit = 0.5;
constexpr double kLeft = -64, kBottom = -76;

class EuroShape : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(FT_Init_FreeType(&library_), 0); }
  void TearDown() override { FT_Done_FreeType(library_); }

  Raster Render(const KW_EURO_OUTLINE& o, bool even_odd) const {
    std::vector<FT_Vector> points;
    std::vector<char> tags;
    std::vector<short> ends;
    auto add = [&](const KW_EURO_POINT& p, char tag) {
      points.push_back({FT_Pos(std::lround((p.x - kLeft) * kPixelsPerUnit * 64)),
                        FT_Pos(std::lround((p.y - kBottom) * kPixelsPerUnit * 64))});
      tags.push_back(tag);
    };
    for (int i = 0; i < o.op_count; ++i) {
      const KW_EURO_OP& op = o.ops[i];
      if (op.kind == kEuroMove && i > 0) ends.push_back(short(points.size() - 1));
      if (op.kind == kEuroCurve) {
        add(op.p[0], FT_CURVE_TAG_CUBIC);
        add(op.p[1], FT_CURVE_TAG_CUBIC);
        add(op.p[2], FT_CURVE_TAG_ON);
      } else {
        add(op.p[0], FT_CURVE_TAG_ON);
      }
    }
    if (!points.empty()) ends.push_back(short(points.size() - 1));

    Raster r;
    r.width = int((std::max(o.advance, 400.0) - 2 * kLeft) * kPixelsPerUnit);
    r.height = int((kEuroTop - 2 * kBottom) * kPixelsPerUnit);
    const int pitch = (r.width + 7) / 8;
    std::vector<uint8_t> mono(size_t(pitch) * r.height, 0);
    FT_Bitmap target{};
    target.rows = unsigned(r.height);
    target.width = unsigned(r.width);
    target.pitch = pitch;
    target.buffer = mono.data();
    target.pixel_mode = FT_PIXEL_MODE_MONO;
    target.num_grays = 2;
    EXPECT_EQ(fixtures::DrawFreeTypeOutline(library_, points, tags, ends, even_odd, target), 0);
    r.bits.resize(size_t(r.width) * r.height);
    for (int y = 0; y < r.height; ++y)
      for (int x = 0; x < r.width; ++x)
        r.bits[size_t(y) * r.width + x] = (mono[size_t(y) * pitch + x / 8] >> (7 - x % 8)) & 1;
    FT_Outline ft{};
    ft.n_points = short(points.size());
    ft.n_contours = short(ends.size());
    ft.points = points.data();
    ft.tags = tags.data();
    ft.contours = ends.data();
    r.orientation = FT_Outline_Get_Orientation(&ft);
    return r;
  }

  // One closed, counterclockwise contour whose parts neither overlap nor
  // cross: no two of its edges meet, and FreeType fills it alike under both
  // rules.
  void ExpectSoundOutline(const KW_EURO_OUTLINE& o) const {
    const auto contours = Contours(o);
    ASSERT_EQ(contours.size(), 1u) << "one contour";
    ASSERT_EQ(o.ops[0].kind, kEuroMove);
    const Raster non_zero = Render(o, false), even_odd = Render(o, true);
    EXPECT_GT(non_zero.Count(), 0);
    EXPECT_TRUE(non_zero.bits == even_odd.bits) << "an overlap fills differently by the rules";
    EXPECT_EQ(non_zero.orientation, FT_ORIENTATION_POSTSCRIPT) << "outer contour counterclockwise";
    const std::vector<KW_EURO_POINT> polygon = Polygon(contours[0]);
    EXPECT_GT(SignedArea(polygon), 0);
    EXPECT_EQ(FirstCrossing(polygon), -1);
  }

  FT_Library library_ = nullptr;
};

// The weight at which the drawing stops growing: the ring's left stroke of a
// huge stem weight.
double UpperWeight(int design) {
  const KW_EURO_OUTLINE o = Draw(design, 1e6, 560);
  return o.vstems[0].high - o.vstems[0].low;
}

bool SameOps(const KW_EURO_OUTLINE& a, const KW_EURO_OUTLINE& b) {
  if (a.op_count != b.op_count) return false;
  for (int i = 0; i < a.op_count; ++i) {
    if (a.ops[i].kind != b.ops[i].kind) return false;
    for (int k = 0; k < 3; ++k)
      if (a.ops[i].p[k].x != b.ops[i].p[k].x || a.ops[i].p[k].y != b.ops[i].p[k].y) return false;
  }
  return true;
}

// Both designs over the weights from 30 up to the clamp and the widths of
// common zeros.
TEST_F(EuroShape, ConstructionOverWeightsAndWidths) {
  for (int design : {kEuroSerif, kEuroSans}) {
    const double top = UpperWeight(design);
    ASSERT_GT(top, 100);
    for (double weight : {30.0, 55.0, 82.0, 111.0, top})
      for (double width : {400.0, 480.0, 560.0, 700.0}) {
        SCOPED_TRACE(testing::Message()
                     << "design " << design << " weight " << weight << " width " << width);
        const KW_EURO_OUTLINE o = Draw(design, weight, width);
        EXPECT_EQ(o.advance, width);
        const Box b = Bounds(o);
        EXPECT_EQ(b.y_min, -12.0);
        EXPECT_EQ(b.y_max, 684.0);
        EXPECT_GE(b.x_min, 0.0);
        EXPECT_LE(b.x_max, width);

        ASSERT_EQ(o.hstem_count, 4);  // the ring's bottom, the two bars, the ring's top
        ASSERT_EQ(o.vstem_count, 1);  // the ring's left stroke
        EXPECT_EQ(o.hstems[0].low, -12.0);
        EXPECT_EQ(o.hstems[3].high, 684.0);
        EXPECT_NEAR(o.vstems[0].high - o.vstems[0].low, weight, 1e-9);
        for (int i = 0; i < o.hstem_count; ++i) {
          EXPECT_LT(o.hstems[i].low, o.hstems[i].high);
          if (i > 0) EXPECT_LT(o.hstems[i - 1].high, o.hstems[i].low) << "stems apart, gaps open";
          EXPECT_TRUE(RunsFlatAt(o, o.hstems[i].low, false)) << "hstem " << i << " low";
          EXPECT_TRUE(RunsFlatAt(o, o.hstems[i].high, false)) << "hstem " << i << " high";
        }
        EXPECT_TRUE(RunsFlatAt(o, o.vstems[0].low, true));
        EXPECT_TRUE(RunsFlatAt(o, o.vstems[0].high, true));
        // The bars reach out past the ring's left stroke.
        EXPECT_LT(b.x_min, o.vstems[0].low);
        ExpectSoundOutline(o);
      }
  }
}

TEST_F(EuroShape, HeavierWeightGivesMoreInk) {
  for (int design : {kEuroSerif, kEuroSans})
    for (double width : {400.0, 600.0}) {
      SCOPED_TRACE(testing::Message() << "design " << design << " width " << width);
      int64_t previous = 0;
      for (double weight = 30; weight <= UpperWeight(design); weight += 10) {
        const int64_t ink = Render(Draw(design, weight, width), false).Count();
        EXPECT_GT(ink, previous) << "weight " << weight;
        previous = ink;
      }
    }
}

// Weights and widths from fonts that have none usable, or absurd ones, still
// draw a closed, overlap-free Euro with the advance asked for.
TEST_F(EuroShape, ExtremeWeightsAndWidthsDrawSoundly) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double weight, width, advance;
  } cases[] = {
      {0, 560, 560},      {-40, 560, 560}, {nan, 560, 560}, {2000, 560, 560}, {2000, 0, 0},
      {2000, 2000, 2000}, {0, 0, 0},       {0, 2000, 2000}, {80, 0, 0},       {80, 2000, 2000},
      {80, -300, 0},      {80, nan, 0},    {80, 250, 250},
  };
  for (int design : {kEuroSerif, kEuroSans})
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message()
                   << "design " << design << " weight " << c.weight << " width " << c.width);
      const KW_EURO_OUTLINE o = Draw(design, c.weight, c.width);
      EXPECT_EQ(o.advance, c.advance);
      const Box b = Bounds(o);
      EXPECT_EQ(b.y_min, -12.0);
      EXPECT_EQ(b.y_max, 684.0);
      EXPECT_GE(b.x_min, 0.0);
      ExpectSoundOutline(o);
    }
}

// The weight is held to a range with a lower bound, below 30, whose thin
// strokes still ink; a width below the construction's minimum draws at that
// minimum and keeps the advance; a wide advance centres the ink.
TEST_F(EuroShape, ClampsOfWeightAndWidth) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (int design : {kEuroSerif, kEuroSans}) {
    SCOPED_TRACE(testing::Message() << "design " << design);
    const KW_EURO_OUTLINE lightest = Draw(design, 0, 560);
    EXPECT_TRUE(SameOps(lightest, Draw(design, -40, 560)));
    EXPECT_TRUE(SameOps(lightest, Draw(design, nan, 560)));
    EXPECT_FALSE(SameOps(lightest, Draw(design, 30, 560))) << "30 lies inside the range";
    EXPECT_GE(lightest.hstems[3].high - lightest.hstems[3].low, 10.0) << "thin strokes ink";
    EXPECT_TRUE(SameOps(Draw(design, 2000, 560), Draw(design, 1e9, 560)));

    const KW_EURO_OUTLINE narrowest = Draw(design, 80, 0);
    EXPECT_TRUE(SameOps(narrowest, Draw(design, 80, 200)));
    EXPECT_EQ(Draw(design, 80, 200).advance, 200.0);
    EXPECT_FALSE(SameOps(narrowest, Draw(design, 80, 400))) << "400 lies above the minimum";

    const KW_EURO_OUTLINE wide = Draw(design, 80, 2000);
    const Box b = Bounds(wide);
    EXPECT_LE(b.x_max, 2000.0);
    EXPECT_NEAR(b.x_min, 2000.0 - b.x_max, 1e-6);
  }
}

// The serif design's horizontal strokes and bars are thinner than its
// vertical stroke by one fixed ratio; the sans design's are about equal.
TEST_F(EuroShape, ContrastOfTheDesigns) {
  struct Case {
    int design;
    double least, most;
  } cases[] = {{kEuroSerif, 0.4, 0.7}, {kEuroSans, 0.85, 1.0}, {7, 0.4, 0.7}};
  for (const Case& c : cases) {
    double first_ratio = 0;
    for (double weight : {40.0, 90.0, 130.0}) {
      SCOPED_TRACE(testing::Message() << "design " << c.design << " weight " << weight);
      const KW_EURO_OUTLINE o = Draw(c.design, weight, 560);
      const double v = o.vstems[0].high - o.vstems[0].low;
      const double ratio = (o.hstems[3].high - o.hstems[3].low) / v;
      EXPECT_GE(ratio, c.least);
      EXPECT_LE(ratio, c.most);
      for (int i = 0; i < o.hstem_count; ++i)
        EXPECT_NEAR((o.hstems[i].high - o.hstems[i].low) / v, ratio, 1e-9);
      if (first_ratio == 0) first_ratio = ratio;
      EXPECT_NEAR(ratio, first_ratio, 1e-9);
    }
  }
  EXPECT_TRUE(SameOps(Draw(7, 90, 560), Draw(kEuroSerif, 90, 560))) << "unknown design: serif";
}

// The ring is open on the right: at the height of the gap between the bars
// nothing is inked from the counter to the right edge, while each bar's row
// is inked from its left end across the ring's left stroke into the counter.
TEST_F(EuroShape, RingOpenOnTheRightAndCrossedByTheBars) {
  for (int design : {kEuroSerif, kEuroSans})
    for (double weight : {30.0, UpperWeight(design)}) {
      SCOPED_TRACE(testing::Message() << "design " << design << " weight " << weight);
      const KW_EURO_OUTLINE o = Draw(design, weight, 400);
      const Raster r = Render(o, false);
      auto column = [&](double x) { return int((x - kLeft) * kPixelsPerUnit); };
      auto row = [&](double y) { return r.height - 1 - int((y - kBottom) * kPixelsPerUnit); };
      const int gap_row = row((o.hstems[1].high + o.hstems[2].low) / 2);
      for (int x = column(o.vstems[0].high) + 2; x < r.width; ++x)
        ASSERT_FALSE(r.At(x, gap_row)) << "column " << x;
      for (int bar : {1, 2}) {
        const int bar_row = row((o.hstems[bar].low + o.hstems[bar].high) / 2);
        for (int x = column(Bounds(o).x_min) + 1; x <= column(o.vstems[0].high) + 2; ++x)
          ASSERT_TRUE(r.At(x, bar_row)) << "bar " << bar << " column " << x;
      }
    }
}

// The addition scales y to the zero's height and rounds every point to whole
// units: the tightest places (the joins of bars and ring, the narrow counter
// of a heavy weight, the serif's spur) must stay apart.
TEST_F(EuroShape, StaysSimpleWhenScaledAndRounded) {
  for (int design : {kEuroSerif, kEuroSans})
    for (double weight : {30.0, UpperWeight(design)})
      for (double width : {0.0, 400.0, 700.0})
        for (double scale : {0.6, 1.05}) {
          SCOPED_TRACE(testing::Message() << "design " << design << " weight " << weight
                                          << " width " << width << " scale " << scale);
          KW_EURO_OUTLINE o = Draw(design, weight, width);
          for (int i = 0; i < o.op_count; ++i)
            for (KW_EURO_POINT& p : o.ops[i].p)
              p = {std::round(p.x), std::round(p.y * scale)};
          ExpectSoundOutline(o);
        }
}

}  // namespace
