#include "model/to_bspline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

struct Emitted {
  IPOINT p;
  int onCurve;
};

class Recorder : public TO_BSPLINE {
 public:
  void Emit(const IPOINT& point, int onCurve) override { points.push_back({point, onCurve}); }

  // "on 0,0 | off 30,60 | on 60,0"
  std::string Describe() const {
    std::string s;
    for (const Emitted& e : points) {
      if (!s.empty()) s += " | ";
      s += (e.onCurve ? "on " : "off ") + std::to_string(e.p.x) + "," + std::to_string(e.p.y);
    }
    return s;
  }

  int OffCurveCount() const {
    return int(
        std::count_if(points.begin(), points.end(), [](const Emitted& e) { return !e.onCurve; }));
  }

  std::vector<Emitted> points;
};

CURVE Cubic(int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3) {
  return CURVE({x0, y0}, {x1, y1}, {x2, y2}, {x3, y3});
}

// Start at p0, then convert: the whole output for one curve.
std::string Convert(const CURVE& c) {
  Recorder r;
  r.Start(c);
  r.ConvertCurve(c);
  return r.Describe();
}

TEST(ToBSplineTest, ChoosesTheFewestControlPointsThatFollow) {
  struct Case {
    const char* name;
    CURVE curve;
    const char* expected;
  };
  const Case cases[] = {
      {"exact quadratic: one point where the tangents meet", Cubic(0, 0, 20, 40, 40, 40, 60, 0),
       "on 0,0 | off 30,60 | on 60,0"},
      {"quarter circle: one point too far, two along the handles",
       Cubic(0, 0, 55, 0, 100, 45, 100, 100), "on 0,0 | off 42,0 | off 100,58 | on 100,100"},
      {"parallel end tangents: the chain of 2 fails, the chain of 4 follows",
       Cubic(0, 0, 0, 100, 100, 100, 100, 0),
       "on 0,0 | off 0,37 | off 31,75 | off 69,75 | off 100,37 | on 100,0"},
      {"straight cubic: the end point only", Cubic(0, 0, 10, 0, 20, 0, 30, 0), "on 0,0 | on 30,0"},
      {"straight cubic doubling back: still the end point only", Cubic(0, 0, 90, 0, -40, 0, 30, 0),
       "on 0,0 | on 30,0"},
      {"all four points equal", Cubic(5, 5, 5, 5, 5, 5, 5, 5), "on 5,5 | on 5,5"},
      {"out of range: the end point only", Cubic(0, 0, 0x200000, 0, 100, 100, 100, 0),
       "on 0,0 | on 100,0"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Convert(c.curve), c.expected) << c.name;
}

TEST(ToBSplineTest, TheCurrentPointIsNotRepeated) {
  Recorder r;  // current starts at (0, 0)
  r.ConvertCurve(Cubic(0, 0, 20, 40, 40, 40, 60, 0));
  EXPECT_EQ(r.Describe(), "off 30,60 | on 60,0");
  EXPECT_EQ(r.current, (IPOINT{60, 0}));

  r.ConvertCurve(Cubic(60, 0, 70, 0, 80, 0, 90, 0));  // continues from the last end
  r.ConvertCurve(Cubic(0, 0, 10, 0, 20, 0, 30, 0));   // jumps away: its start is emitted
  EXPECT_EQ(r.Describe(), "off 30,60 | on 60,0 | on 90,0 | on 0,0 | on 30,0");

  r.points.clear();
  r.Start(Cubic(30, 0, 1, 1, 2, 2, 3, 3));  // Start emits even the current point
  r.MoveTo(Cubic(30, 0, 1, 1, 2, 2, 3, 3));
  EXPECT_EQ(r.Describe(), "on 30,0");

  // An out-of-range curve still moves the current point to its end.
  r.points.clear();
  r.ConvertCurve(Cubic(30, 0, 0, -0x7FFFFFFF - 1, 10, 10, 40, 0));
  r.ConvertCurve(Cubic(40, 0, 50, 0, 60, 0, 70, 0));
  EXPECT_EQ(r.Describe(), "on 40,0 | on 70,0");
}

TEST(ToBSplineTest, CandidateFormsEmitOnlyWhenTheyMatch) {
  struct Case {
    const char* name;
    CURVE curve;
    int (*attempt)(Recorder&, const CURVE&);
    const char* expected;  // empty when the form fails
  };
  auto one = [](Recorder& r, const CURVE& c) { return r.TryOneQuadratic(c); };
  auto two = [](Recorder& r, const CURVE& c) { return r.TryTwoQuadratics(c); };
  auto chain2 = [](Recorder& r, const CURVE& c) { return r.TrySplit(c, 2); };
  auto chain3 = [](Recorder& r, const CURVE& c) { return r.TrySplit(c, 3); };
  auto chain10 = [](Recorder& r, const CURVE& c) { return r.TrySplit(c, 10); };
  const CURVE quarter = Cubic(0, 0, 55, 0, 100, 45, 100, 100);
  const CURVE arch = Cubic(0, 0, 0, 100, 100, 100, 100, 0);
  const Case cases[] = {
      {"one point off the quarter circle", quarter, one, ""},
      {"one point: parallel end tangents", arch, one, ""},
      {"one point: missing start tangent", Cubic(0, 0, 0, 0, 100, 45, 100, 100), one, ""},
      {"one point: missing end tangent", Cubic(0, 0, 55, 0, 100, 100, 100, 100), one, ""},
      {"two points: parallel end tangents", arch, two, ""},
      {"chain of 2 on the arch", arch, chain2, ""},
      {"odd chain with both handles present", quarter, chain3, ""},
      {"odd chain with both handles present, loose fit", Cubic(0, 0, 3, 0, 10, 7, 10, 10), chain3,
       ""},
      // Untested: the chain runs 1.5 / n along the start handle, then mirrors
      // itself through the curve's points at t = i / 10.
      {"chain of 10 always succeeds", arch, chain10,
       "off 0,15 | off 6,39 | off 15,57 | off 28,69 | off 42,75 | off 58,75 | off 72,69 | "
       "off 85,57 | off 94,39 | off 100,15"},
      // With p1 = p0 the chain is p2 / 27, (11 p2 + 2 p3) / 27, (13 p2 + 14 p3) / 27.
      {"odd chain, start handle collapsed: 1 / 27 of the way to p2",
       Cubic(0, 0, 0, 0, 0, -54, 54, 0), chain3, "off 0,-2 | off 4,-22 | off 28,-26"},
      // With p2 = p3 it starts 13 / 27 along p1 and retraces the same chain backwards.
      {"odd chain, end handle collapsed", Cubic(54, 0, 0, -54, 0, 0, 0, 0), chain3,
       "off 28,-26 | off 4,-22 | off 0,-2"},
  };
  for (const Case& c : cases) {
    Recorder r;
    const int matched = c.attempt(r, c.curve);
    EXPECT_EQ(matched, *c.expected ? 1 : 0) << c.name;
    EXPECT_EQ(r.Describe(), c.expected) << c.name;
    EXPECT_EQ(r.current, (IPOINT{0, 0})) << c.name;  // only whole conversions move it
  }

  Recorder r;
  EXPECT_EQ(r.TrySplit(arch, 0), 0);
  EXPECT_EQ(r.TrySplit(arch, -3), 0);
  EXPECT_TRUE(r.points.empty());
}

TEST(ToBSplineTest, OddChainsOnlyForCollapsedHandles) {
  // A cusp with both handles present: the odd counts are in the running but
  // must all fail, so the chain is even.
  Recorder cusp;
  cusp.ConvertCurve(Cubic(0, 0, 1000, 1000, 0, 1000, 1000, 0));
  EXPECT_EQ(cusp.OffCurveCount() % 2, 0) << cusp.Describe();
  EXPECT_GE(cusp.OffCurveCount(), 2);

  // With the start handle collapsed the odd chain of 3 is the first to follow.
  Recorder collapsed;
  collapsed.ConvertCurve(Cubic(0, 0, 0, 0, 0, -54, 54, 0));
  EXPECT_EQ(collapsed.Describe(), "off 0,-2 | off 4,-22 | off 28,-26 | on 54,0");
}

// ---- Properties over random cubics ----

constexpr double kSpanTolerance = 2.0;  // squared, as the converter tests its pieces

CURVE RandomCurve(std::mt19937& rng, int kind) {
  auto coord = [&](int range) { return std::uniform_int_distribution<int>(-range, range)(rng); };
  auto point = [&](int range) { return IPOINT{coord(range), coord(range)}; };
  switch (kind) {
    case 0:
      return CURVE(point(100), point(100), point(100), point(100));
    case 1:
      return CURVE(point(30000), point(30000), point(30000), point(30000));
    case 2: {  // coincident points drawn from a pool of three
      const IPOINT pool[3] = {point(500), point(500), point(500)};
      auto pick = [&] { return pool[std::uniform_int_distribution<int>(0, 2)(rng)]; };
      return CURVE(pick(), pick(), pick(), pick());
    }
    case 3: {  // one or both handles collapsed
      CURVE c = RandomCurve(rng, 7);
      const int which = std::uniform_int_distribution<int>(0, 2)(rng);
      if (which != 1) c.p1 = c.p0;
      if (which != 0) c.p2 = c.p3;
      return c;
    }
    case 4:
    case 5: {  // integer affine images of a cusp and of a loop (exact, so the cusp stays one)
      const int s = std::uniform_int_distribution<int>(1, 3000)(rng);
      const IPOINT cusp[4] = {{0, 0}, {s, s}, {0, s}, {s, 0}};
      const IPOINT loop[4] = {{0, 0}, {3 * s, 2 * s}, {-2 * s, 2 * s}, {s, 0}};
      const IPOINT* shape = kind == 4 ? cusp : loop;
      const int a = coord(3), b = coord(3), c = coord(3), d = coord(3);
      const IPOINT t = point(10000);
      IPOINT q[4];
      for (int i = 0; i < 4; ++i)
        q[i] = {a * shape[i].x + b * shape[i].y + t.x, c * shape[i].x + d * shape[i].y + t.y};
      return CURVE(q[0], q[1], q[2], q[3]);
    }
    case 6: {  // a quadratic raised to a cubic, rounded and nudged
      const IPOINT a = point(20000), q = point(20000), b = point(20000);
      auto third = [&](const IPOINT& e) {
        return IPOINT{RoundHalfDown((e.x + 2.0 * q.x) / 3) + coord(2),
                      RoundHalfDown((e.y + 2.0 * q.y) / 3) + coord(2)};
      };
      return CURVE(a, third(a), third(b), b);
    }
    default: {  // drawn the way outlines are: handles shorter than the chord
      const int ranges[3] = {100, 1000, 30000};
      const int range = ranges[rng() % 3];
      const IPOINT a = point(range), b = point(range);
      auto handle = [&](const IPOINT& from, double sign) {
        const double f = sign * std::uniform_real_distribution<double>(0.0, 0.6)(rng);
        const double g = std::uniform_real_distribution<double>(-0.3, 0.3)(rng);
        const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
        return IPOINT{RoundHalfDown(from.x + f * dx - g * dy),
                      RoundHalfDown(from.y + f * dy + g * dx)};
      };
      return CURVE(a, handle(a, 1), handle(b, -1), b);
    }
  }
}

DPOINT QuadraticAt(const DPOINT& a, const DPOINT& q, const DPOINT& b, double u) {
  const double v = 1 - u;
  return {v * v * a.x + 2 * u * v * q.x + u * u * b.x, v * v * a.y + 2 * u * v * q.y + u * u * b.y};
}

// Largest distance between the spline of the emitted points and the cubic,
// comparing points at matching parameters: piece i of k spans [i / k, (i + 1) / k].
double LargestDeviation(const CURVE& c, const std::vector<Emitted>& points) {
  std::vector<DPOINT> off;
  for (const Emitted& e : points)
    if (!e.onCurve) off.push_back(RealPointFromPoint(e.p));
  const int k = int(off.size());
  double worst = 0;
  DPOINT a = RealPointFromPoint(c.p0);
  for (int i = 0; i < k; ++i) {
    const DPOINT b = i + 1 < k
                         ? DPOINT{(off[i].x + off[i + 1].x) * 0.5, (off[i].y + off[i + 1].y) * 0.5}
                         : RealPointFromPoint(c.p3);
    for (int j = 0; j <= 32; ++j) {
      const double u = j / 32.0;
      const DPOINT on = QuadraticAt(a, off[i], b, u);
      const DPOINT target = c.PointAt((i + u) / k);
      worst = std::max(worst, std::hypot(on.x - target.x, on.y - target.y));
    }
    a = b;
  }
  return worst;
}

TEST(ToBSplineTest, RandomCubicsAreFollowedWithinTheTolerance) {
  // The span test bounds the squared error of each piece's ends and of its
  // handle errors mixed as E1 = E0 / 4 + 3 D1 / 4, so a handle error D1 can
  // reach (4 E1 - E0) / 3. Over a piece the deviation is the Bernstein blend of
  // E0, D1, D2, E3, at most sqrt(2) (1 + 2/3 * 3/4) = 1.5 sqrt(2): the per-point
  // tolerance sqrt(2) plus a slack of sqrt(2) / 2. Rounding adds nothing more:
  // the pieces were tested with their rounded control points and exact implied
  // midpoints, which is just what the spline is rebuilt from here.
  const double bound = 1.5 * std::sqrt(kSpanTolerance) + 1e-6;
  std::mt19937 rng(20240611);
  int tested = 0, byCount[11] = {};
  for (int iteration = 0; iteration < 8000; ++iteration) {
    const CURVE c = RandomCurve(rng, iteration % 8);
    Recorder r;
    r.current = c.p1;  // usually not p0, so p0 is emitted first
    r.ConvertCurve(c);
    SCOPED_TRACE(testing::Message()
                 << "iteration " << iteration << ": " << c.p0.x << "," << c.p0.y << " " << c.p1.x
                 << "," << c.p1.y << " " << c.p2.x << "," << c.p2.y << " " << c.p3.x << ","
                 << c.p3.y << " -> " << r.Describe());

    ASSERT_FALSE(r.points.empty());
    EXPECT_EQ(r.points.back().p, c.p3);
    EXPECT_EQ(r.points.back().onCurve, 1);
    EXPECT_EQ(r.current, c.p3);
    const size_t first = c.p0 == c.p1 ? 0 : 1;
    if (first) EXPECT_EQ(r.points[0].p, c.p0);
    for (size_t i = first; i + 1 < r.points.size(); ++i)
      ASSERT_EQ(r.points[i].onCurve, 0);

    const int k = r.OffCurveCount();
    ASSERT_LE(k, 10);
    byCount[k]++;
    if (k % 2 == 1 && k > 1) EXPECT_TRUE(c.p1 == c.p0 || c.p2 == c.p3);
    double v[3];
    c.InflectionCoefficients(v);
    if (v[0] != 0 || v[1] != 0 || v[2] != 0) EXPECT_GE(k, 1);
    if (k >= 1 && k < 10) {
      ++tested;
      EXPECT_LE(LargestDeviation(c, r.points), bound);
    }
  }
  // The sample reaches every form, so the bound was checked on each.
  EXPECT_GT(tested, 2500);
  for (int k : {1, 2, 3, 4, 5, 6, 10})
    EXPECT_GT(byCount[k], 0) << k << " off-curve points";
}

TEST(ToBSplineTest, ExtremeCoordinatesRunClean) {
  // Under UBSan: no signed overflow or bad conversion anywhere, whatever the
  // entry point, near the edge of the model's range and far beyond it.
  std::mt19937 rng(77);
  const int32_t edge = 0x200000;
  auto coordinate = [&] {
    switch (std::uniform_int_distribution<int>(0, 4)(rng)) {
      case 0:
        return std::uniform_int_distribution<int32_t>(edge - 64, edge - 1)(rng);  // in range
      case 1:
        return std::uniform_int_distribution<int32_t>(-edge + 1, -edge + 64)(rng);
      case 2:
        return std::uniform_int_distribution<int32_t>(edge, edge + 64)(rng) * (rng() % 2 ? 1 : -1);
      case 3:
        return rng() % 2 ? INT32_MAX : INT32_MIN;
      default:
        return std::uniform_int_distribution<int32_t>(INT32_MIN, INT32_MAX)(rng);
    }
  };
  auto inRangeCoordinate = [&] {
    return std::uniform_int_distribution<int32_t>(-edge + 1, edge - 1)(rng);
  };
  for (int iteration = 0; iteration < 600; ++iteration) {
    const bool inRange = iteration % 3 == 0;
    IPOINT q[4];
    for (IPOINT& p : q) {
      p = inRange ? IPOINT{inRangeCoordinate(), inRangeCoordinate()}
                  : IPOINT{coordinate(), coordinate()};
    }
    if (iteration % 5 == 1) q[1] = q[0];
    if (iteration % 7 == 2) q[2] = q[3];
    const CURVE c(q[0], q[1], q[2], q[3]);
    SCOPED_TRACE(testing::Message() << "iteration " << iteration);

    Recorder r;
    r.ConvertCurve(c);
    ASSERT_FALSE(r.points.empty());
    EXPECT_EQ(r.points.back().p, c.p3);
    EXPECT_EQ(r.points.back().onCurve, 1);
    if (c.IsOutOfRange())
      EXPECT_EQ(r.OffCurveCount(), 0);
    else
      EXPECT_LE(r.OffCurveCount(), 10);

    Recorder direct;
    direct.TryOneQuadratic(c);
    direct.TryTwoQuadratics(c);
    for (int n = 1; n <= 11; ++n)
      direct.TrySplit(c, n);
  }
}

}  // namespace
