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
#include <utility>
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

constexpr double kPixelsPerUnit = 0.5;
constexpr double kLeft = -64, kBottom = -76;

// A one-bit rendering at half a pixel per unit, its lower left corner at
// (kLeft, kBottom) or further left for ink left of 0, a margin of 64 units
// round the drawing.
struct Raster {
  double left = 0;  // the x of the first column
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
  int Column(double x) const { return int((x - left) * kPixelsPerUnit); }
  int Row(double y) const { return height - 1 - int((y - kBottom) * kPixelsPerUnit); }
  // The inked runs along a row or a column as [first, last] pixel pairs.
  std::vector<std::pair<int, int>> Runs(int fixed, bool column) const {
    std::vector<std::pair<int, int>> runs;
    const int n = column ? height : width;
    for (int i = 0; i < n; ++i) {
      if (!(column ? At(fixed, i) : At(i, fixed))) continue;
      if (!runs.empty() && runs.back().second == i - 1)
        runs.back().second = i;
      else
        runs.push_back({i, i});
    }
    return runs;
  }
};

class EuroShape : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(FT_Init_FreeType(&library_), 0); }
  void TearDown() override { FT_Done_FreeType(library_); }

  Raster Render(const KW_EURO_OUTLINE& o, bool even_odd) const {
    const Box box = Bounds(o);
    Raster r;
    r.left = std::min(kLeft, std::floor(box.x_min) - 64);
    std::vector<FT_Vector> points;
    std::vector<char> tags;
    std::vector<short> ends;
    auto add = [&](const KW_EURO_POINT& p, char tag) {
      points.push_back({FT_Pos(std::lround((p.x - r.left) * kPixelsPerUnit * 64)),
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

    r.width = int((std::max(400.0, box.x_max) - kLeft - r.left) * kPixelsPerUnit);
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

// The weight at which the drawing stops growing at a width: the ring's left
// stroke of a huge stem weight.
double UpperWeight(int design, double width) {
  const KW_EURO_OUTLINE o = Draw(design, 1e6, width);
  return o.vstems[0].high - o.vstems[0].low;
}

// The outline with every x moved by dx.
KW_EURO_OUTLINE Shifted(KW_EURO_OUTLINE o, double dx) {
  for (int i = 0; i < o.op_count; ++i)
    for (KW_EURO_POINT& p : o.ops[i].p)
      p.x += dx;
  return o;
}

bool SameOps(const KW_EURO_OUTLINE& a, const KW_EURO_OUTLINE& b, double tolerance = 0) {
  if (a.op_count != b.op_count) return false;
  for (int i = 0; i < a.op_count; ++i) {
    if (a.ops[i].kind != b.ops[i].kind) return false;
    for (int k = 0; k < 3; ++k)
      if (std::fabs(a.ops[i].p[k].x - b.ops[i].p[k].x) > tolerance ||
          std::fabs(a.ops[i].p[k].y - b.ops[i].p[k].y) > tolerance)
        return false;
  }
  return true;
}

// Both designs over the weights from 30 up to the limit at each width (the
// heavy ones are those of bold serif zeros) and the widths of common zeros.
TEST_F(EuroShape, ConstructionOverWeightsAndWidths) {
  for (int design : {kEuroSerif, kEuroSans})
    for (double width : {400.0, 480.0, 500.0, 560.0, 574.0, 660.0, 700.0}) {
      const double top = UpperWeight(design, width);
      ASSERT_GT(top, 130);
      for (double weight : {30.0, 55.0, 82.0, 111.0, 140.0, 150.0, 172.0, 187.0, 210.0, top}) {
        if (weight > top) continue;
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
      for (double weight = 30; weight <= UpperWeight(design, width); weight += 10) {
        const int64_t ink = Render(Draw(design, weight, width), false).Count();
        EXPECT_GT(ink, previous) << "weight " << weight;
        previous = ink;
      }
    }
}

// Weights and widths from fonts that have none usable, or absurd ones, still
// draw a closed, overlap-free Euro with the advance asked for, its ink inside
// the advance or, for an advance narrower than the drawing, centred on it.
TEST_F(EuroShape, ExtremeWeightsAndWidthsDrawSoundly) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double weight, width, advance;
  } cases[] = {
      {0, 560, 560},    {-40, 560, 560},       {nan, 560, 560},
      {2000, 560, 560}, {2000, 0, 0},          {2000, 2000, 2000},
      {0, 0, 0},        {0, 2000, 2000},       {80, 0, 0},
      {80, 2000, 2000}, {80, -300, 0},         {80, nan, 0},
      {80, 250, 250},   {2000, 250, 250},      {inf, 300, 300},
      {-inf, 700, 700}, {1e308, 1e308, 1e308}, {190, 400, 400},
      {190, inf, 0},    {nan, nan, 0},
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
      EXPECT_TRUE(std::isfinite(b.x_min) && std::isfinite(b.x_max));
      if (b.x_max - b.x_min <= c.advance) {
        EXPECT_GE(b.x_min, 0.0);
        EXPECT_LE(b.x_max, c.advance);
      } else {
        EXPECT_NEAR(b.x_min, c.advance - b.x_max, 1e-6) << "overhangs both sides alike";
      }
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
    EXPECT_TRUE(SameOps(Draw(design, 2000, 560),
                        Draw(design, std::numeric_limits<double>::infinity(), 560)));

    const KW_EURO_OUTLINE narrowest = Draw(design, 80, 0);
    EXPECT_TRUE(SameOps(narrowest, Shifted(Draw(design, 80, 200), -100), 1e-9))
        << "the same drawing, moved";
    EXPECT_EQ(Draw(design, 80, 200).advance, 200.0);
    EXPECT_FALSE(SameOps(narrowest, Draw(design, 80, 400))) << "400 lies above the minimum";

    const KW_EURO_OUTLINE wide = Draw(design, 80, 2000);
    const Box b = Bounds(wide);
    EXPECT_LE(b.x_max, 2000.0);
    EXPECT_NEAR(b.x_min, 2000.0 - b.x_max, 1e-6);
  }
}

// An advance narrower than the narrowest drawing keeps the drawing made for
// that minimum, moved so that its ink overhangs both sides of the advance
// alike; from the minimum up the ink lies inside the advance.
TEST_F(EuroShape, NarrowWidthsCentreTheInk) {
  for (int design : {kEuroSerif, kEuroSans}) {
    const Box minimum = Bounds(Draw(design, 80, 360));
    for (double width : {0.0, 1.0, 250.0, 300.0, 359.0, 360.0, 380.0}) {
      SCOPED_TRACE(testing::Message() << "design " << design << " width " << width);
      const KW_EURO_OUTLINE o = Draw(design, 80, width);
      const Box b = Bounds(o);
      EXPECT_EQ(o.advance, width);
      EXPECT_NEAR(b.x_min + b.x_max, width, 1e-6) << "ink centred on the advance";
      if (width < 360) {
        EXPECT_NEAR(b.x_max - b.x_min, minimum.x_max - minimum.x_min, 1e-9);
        EXPECT_TRUE(SameOps(o, Shifted(Draw(design, 80, 360), (width - 360) / 2), 1e-9));
      } else {
        EXPECT_GE(b.x_min, 0.0);
        EXPECT_LE(b.x_max, width);
      }
    }
  }
}

// The heaviest weight follows from the ring drawn at the width: a narrow
// ring's counter limits it across, the sans design's heavy bars limit it up
// and down. The bold serif zeros' weights (C059-Bold, NimbusRoman-Bold and
// URWBookman-Demi at their zeros' widths) lie inside it and reach the
// drawing unchanged.
TEST_F(EuroShape, WeightLimitFollowsTheWidth) {
  struct Case {
    int design;
    double width, least, most;
  } cases[] = {
      {kEuroSerif, 0, 139, 141},   {kEuroSerif, 360, 139, 141}, {kEuroSans, 360, 139, 141},
      {kEuroSans, 560, 139, 141},  {kEuroSans, 2000, 139, 141}, {kEuroSerif, 500, 190, 200},
      {kEuroSerif, 560, 210, 225}, {kEuroSerif, 700, 220, 240}, {kEuroSerif, 2000, 220, 240},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "design " << c.design << " width " << c.width);
    const double limit = UpperWeight(c.design, c.width);
    EXPECT_GE(limit, c.least);
    EXPECT_LE(limit, c.most);
    EXPECT_TRUE(SameOps(Draw(c.design, limit, c.width), Draw(c.design, 1e6, c.width), 1e-9));
  }
  struct Bold {
    double weight, width;
  } bold[] = {{172, 574}, {158, 500}, {187, 660}, {187, 500}};
  for (const Bold& c : bold) {
    const KW_EURO_OUTLINE o = Draw(kEuroSerif, c.weight, c.width);
    EXPECT_NEAR(o.vstems[0].high - o.vstems[0].low, c.weight, 1e-9) << "width " << c.width;
  }
}

// At the limit of the narrowest drawing and of a wide one, the counter stays
// open: a column through the ring's centre crosses the top stroke, the two
// bars and the bottom stroke at least 20 units apart, and rows through the
// counter above and below the bars find at least 10 units between the ring's
// left and right strokes.
TEST_F(EuroShape, CounterAndGapOpenAtTheLimit) {
  for (int design : {kEuroSerif, kEuroSans})
    for (double width : {0.0, 360.0, 700.0}) {
      SCOPED_TRACE(testing::Message() << "design " << design << " width " << width);
      const KW_EURO_OUTLINE o = Draw(design, 1e6, width);
      const Raster r = Render(o, false);
      // The top of the ring is a curve's end at y 684, right above the centre.
      double centre = 0;
      for (int i = 0; i < o.op_count; ++i)
        if (o.ops[i].kind == kEuroCurve && o.ops[i].p[2].y == kEuroTop) centre = o.ops[i].p[2].x;
      const auto down = r.Runs(r.Column(centre), true);
      ASSERT_EQ(down.size(), 4u) << "top stroke, two bars, bottom stroke";
      for (size_t i = 1; i < down.size(); ++i)
        EXPECT_GE(down[i].first - down[i - 1].second - 1, 20 * kPixelsPerUnit) << "opening " << i;
      for (double y :
           {(o.hstems[2].high + o.hstems[3].low) / 2, (o.hstems[0].high + o.hstems[1].low) / 2}) {
        const auto across = r.Runs(r.Row(y), false);
        ASSERT_EQ(across.size(), 2u) << "left and right strokes at y " << y;
        EXPECT_GE(across[1].first - across[0].second - 1, 10 * kPixelsPerUnit) << "y " << y;
      }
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
    for (double weight : {30.0, UpperWeight(design, 400)}) {
      SCOPED_TRACE(testing::Message() << "design " << design << " weight " << weight);
      const KW_EURO_OUTLINE o = Draw(design, weight, 400);
      const Raster r = Render(o, false);
      auto column = [&](double x) { return r.Column(x); };
      auto row = [&](double y) { return r.Row(y); };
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
    for (double width : {0.0, 400.0, 500.0, 574.0, 700.0})
      for (double weight : {30.0, 158.0, 187.0, UpperWeight(design, width)})
        for (double scale : {0.6, 1.02, 1.05}) {
          if (weight > UpperWeight(design, width)) continue;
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
