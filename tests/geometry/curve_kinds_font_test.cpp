// Curve-kind conversions judged on real glyphs: FreeType's rasteriser must
// fill the converted outline where it fills the original, and a round trip
// through quadratic runs must stay close to the original outline.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/contour_iterator.h"
#include "model/glyph.h"
#include "support/font_outlines.h"
#include "support/outline_fixtures.h"
#include "support/outline_raster.h"

namespace {

using fixtures::BuildOutline;
using fixtures::Describe;

constexpr const char* kType1Font = "/usr/share/fonts/type1/urw-base35/NimbusRoman-Regular.t1";
constexpr const char* kTrueTypeFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

int CountKind(const CONTOUR& c, int kind) {
  int n = 0;
  for (int32_t i = 0; i < c.NodeCount(); ++i)
    n += c.GetNode(i)->Kind() == kind;
  return n;
}

TEST(CurveKindsRasterTest, ConvertedGlyphsFillWhatTheOriginalsFill) {
  struct Case {
    const char* name;
    const char* font;  // null: the outline below
    const char* outline;
    void (GLYPH::*convert)();
    int fromKind;  // no node of this kind may be left
  };
  const Case cases[] = {
      {"a ring of cubics to quadratic", nullptr,
       "M 0,350; C 350,700 0,543 157,700; C 700,350 543,700 700,543; C 350,0 700,157 543,0;"
       " C 0,350 157,0 0,157; M 100,350; C 350,100 100,212 212,100; C 600,350 488,100 600,212;"
       " C 350,600 600,488 488,600; C 100,350 212,600 100,488",
       &GLYPH::ConvertToQuadratic, nCURVE},
      {"a quadratic shape with a wrapping run to cubic", nullptr,
       "M 0,0; L 400,0; O 600,0; O 600,300; L 400,500; O 200,700; O -100,400; O -200,100",
       &GLYPH::ConvertToCubic, nOFF},
      {"Type 1 O to quadratic", kType1Font, "O", &GLYPH::ConvertToQuadratic, nCURVE},
      {"Type 1 S to quadratic", kType1Font, "S", &GLYPH::ConvertToQuadratic, nCURVE},
      {"Type 1 ampersand to quadratic", kType1Font, "&", &GLYPH::ConvertToQuadratic, nCURVE},
      {"Type 1 g to quadratic", kType1Font, "g", &GLYPH::ConvertToQuadratic, nCURVE},
      {"TrueType O to cubic", kTrueTypeFont, "O", &GLYPH::ConvertToCubic, nOFF},
      {"TrueType S to cubic", kTrueTypeFont, "S", &GLYPH::ConvertToCubic, nOFF},
      {"TrueType ampersand to cubic", kTrueTypeFont, "&", &GLYPH::ConvertToCubic, nOFF},
      {"TrueType g to cubic", kTrueTypeFont, "g", &GLYPH::ConvertToCubic, nOFF},
  };
  FT_Library library;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<GLYPH> g;
    std::unique_ptr<fixtures::FontFace> face;
    if (c.font) {
      face = std::make_unique<fixtures::FontFace>(c.font);
      ASSERT_NE(face->get(), nullptr);
      g = fixtures::LoadFontGlyph(face->get(), c.outline[0]);
    } else {
      g = std::make_unique<GLYPH>();
      BuildOutline(*g, c.outline);
    }
    ASSERT_NE(g, nullptr);
    ASSERT_GT(CountKind(*g, c.fromKind), 0);
    // Four units to a pixel: the conversions may move an edge by two or three.
    const auto frame = fixtures::RasterFrame::Around(*g, 2);
    const fixtures::MonoRaster before = fixtures::RenderOutline(library, *g, frame);
    ASSERT_GT(before.Count(), 1000);
    (g.get()->*c.convert)();
    EXPECT_EQ(CountKind(*g, c.fromKind), 0) << Describe(*g);
    const fixtures::MonoRaster after = fixtures::RenderOutline(library, *g, frame);
    EXPECT_EQ(fixtures::PixelsBeyondEdgeOf(before, after), 0) << Describe(*g);
    EXPECT_EQ(fixtures::PixelsBeyondEdgeOf(after, before), 0) << Describe(*g);
  }
  FT_Done_FreeType(library);
}

// An outline as the segments of its flattening, in font units, with a grid
// that finds the segments near a point.
class Flattening : public CONTOUR_ITERATOR {
 public:
  static constexpr int kSteps = 32;
  static constexpr double kCell = 8.0;

  std::vector<std::pair<DPOINT, DPOINT>> segments;
  std::vector<DPOINT> vertices;

  void Begin() override {}
  void MoveTo(const IPOINT& p) override {
    current = start = D(p);
    vertices.push_back(current);
  }
  void QuadTo(const SHORTSPLINE& s, int) override {
    for (int i = 1; i <= kSteps; ++i) {
      const DPOINT q = s.PointAt(double(i) / kSteps);
      To({q.x / 2, q.y / 2});
    }
  }
  void CurveTo(const CURVE& c) override {
    for (int i = 1; i <= kSteps; ++i)
      To(c.PointAt(double(i) / kSteps));
  }
  void LineSegment(const VECTOR& v) override { LineTo(v.p1); }
  void LineTo(const IPOINT& p) override { To(D(p)); }
  void ClosePath() override {
    if (!vertices.empty()) To(start);
  }
  void End() override {}

  // Files every segment under the cells its box covers, as one array of
  // segment numbers grouped by cell (a count per cell, then the offsets):
  // a few allocations per outline whatever its size.
  void Index() {
    if (segments.empty()) return;
    x0 = y0 = INT64_MAX;
    int64_t x1 = INT64_MIN, y1 = INT64_MIN;
    for (const auto& [a, b] : segments) {
      x0 = std::min({x0, Cell(a.x), Cell(b.x)});
      y0 = std::min({y0, Cell(a.y), Cell(b.y)});
      x1 = std::max({x1, Cell(a.x), Cell(b.x)});
      y1 = std::max({y1, Cell(a.y), Cell(b.y)});
    }
    columns = x1 - x0 + 1;
    rows = y1 - y0 + 1;
    first.assign(size_t(columns * rows) + 1, 0);
    auto cover = [&](const std::pair<DPOINT, DPOINT>& s, auto&& visit) {
      const auto& [a, b] = s;
      for (int64_t x = Cell(std::min(a.x, b.x)); x <= Cell(std::max(a.x, b.x)); ++x)
        for (int64_t y = Cell(std::min(a.y, b.y)); y <= Cell(std::max(a.y, b.y)); ++y)
          visit(size_t((y - y0) * columns + (x - x0)));
    };
    for (const auto& s : segments)
      cover(s, [&](size_t cell) { ++first[cell + 1]; });
    for (size_t c = 1; c < first.size(); ++c)
      first[c] += first[c - 1];
    filed.assign(first.back(), 0);
    std::vector<size_t> next(first.begin(), first.end() - 1);
    for (size_t k = 0; k < segments.size(); ++k)
      cover(segments[k], [&](size_t cell) { filed[next[cell]++] = k; });
  }

  // Distance from p to the nearest segment: exact, through the grid when a
  // segment lies within a cell's width.
  double DistanceTo(const DPOINT& p) const {
    double best = INFINITY;
    const int64_t cx = Cell(p.x), cy = Cell(p.y);
    for (int64_t x = cx - 1; x <= cx + 1; ++x)
      for (int64_t y = cy - 1; y <= cy + 1; ++y) {
        if (x < x0 || x >= x0 + columns || y < y0 || y >= y0 + rows) continue;
        const size_t cell = size_t((y - y0) * columns + (x - x0));
        for (size_t i = first[cell]; i < first[cell + 1]; ++i)
          best = std::min(best, SegmentDistance(p, segments[filed[i]]));
      }
    if (best <= kCell) return best;
    for (const auto& s : segments)
      best = std::min(best, SegmentDistance(p, s));
    return best;
  }

 private:
  static DPOINT D(const IPOINT& p) { return {double(p.x), double(p.y)}; }
  static int64_t Cell(double v) { return int64_t(std::floor(v / kCell)); }
  static double SegmentDistance(const DPOINT& p, const std::pair<DPOINT, DPOINT>& s) {
    const double dx = s.second.x - s.first.x, dy = s.second.y - s.first.y;
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? ((p.x - s.first.x) * dx + (p.y - s.first.y) * dy) / length2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (s.first.x + t * dx), p.y - (s.first.y + t * dy));
  }
  void To(const DPOINT& p) {
    segments.emplace_back(current, p);
    vertices.push_back(p);
    current = p;
  }

  DPOINT current{0, 0}, start{0, 0};
  // The cells span columns x rows from cell (x0, y0); the segments of cell c
  // are filed[first[c]] up to filed[first[c + 1]].
  int64_t x0 = 0, y0 = 0, columns = 0, rows = 0;
  std::vector<size_t> first, filed;
};

// The larger of the distances from every flattened point of one outline to
// the other's flattening, both ways.
double Deviation(const CONTOUR& a, const CONTOUR& b) {
  Flattening fa, fb;
  a.Iterate(fa, 0, 0);
  b.Iterate(fb, 0, 0);
  fa.Index();
  fb.Index();
  double worst = 0;
  for (const DPOINT& p : fa.vertices)
    worst = std::max(worst, fb.DistanceTo(p));
  for (const DPOINT& p : fb.vertices)
    worst = std::max(worst, fa.DistanceTo(p));
  return worst;
}

TEST(CurveKindsRoundTripTest, EveryGlyphOfAType1FontComesBackCloseToItself) {
  fixtures::FontFace face(kType1Font);
  ASSERT_NE(face.get(), nullptr);
  std::vector<std::pair<double, std::string>> deviations;
  int converted = 0;
  for (FT_UInt index = 0; index < FT_UInt(face.get()->num_glyphs); ++index) {
    std::unique_ptr<GLYPH> original = fixtures::LoadFontGlyphByIndex(face.get(), index);
    if (!original || original->NodeCount() == 0) continue;
    GLYPH g(1);
    g.AssignOutline(original.get());
    g.ConvertToQuadratic();
    ASSERT_EQ(CountKind(g, nCURVE), 0);
    g.ConvertToCubic();
    ASSERT_EQ(CountKind(g, nOFF), 0);
    char name[64] = "";
    FT_Get_Glyph_Name(face.get(), index, name, sizeof name);
    deviations.emplace_back(Deviation(*original, g), name);
    ++converted;
  }
  ASSERT_GT(converted, 500);
  std::sort(deviations.rbegin(), deviations.rend());
  std::string worst;
  for (size_t i = 0; i < deviations.size() && i < 5; ++i) {
    char text[96];
    std::snprintf(text, sizeof text, " %s %.2f", deviations[i].second.c_str(), deviations[i].first);
    worst += text;
  }
  RecordProperty("worst", worst);
  std::printf("%d glyphs; largest deviations in font units:%s\n", converted, worst.c_str());
  EXPECT_LE(deviations.front().first, 5.0) << worst;
}

}  // namespace
