#include "views/system_glyphs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/draw_target.h"
#include "model/contour.h"
#include "model/simple_iterator.h"
#include "views/canvas.h"

namespace {

using gfx::Color;
using gfx::Rgb;

constexpr Color kPaper = Rgb(255, 255, 255);
constexpr int32_t kPixelSize = 40;
constexpr int32_t kSideWidth = 48;
constexpr int32_t kSideHeight = 50;

using drawtest::Area;

double ToPixels(int32_t fixed) {
  return fixed / 65536.0;
}

// The ink of a glyph that is one rectangle (the stem of "l"), in pixels from
// the baseline origin, y upwards; read from the platform's outline.
struct StemBox {
  double left = 1e9, right = -1e9, bottom = 1e9, top = -1e9;

  // Coverage (0..255) of the stretch [x0, x1] x [y0, y1].
  double Coverage(double x0, double x1, double y0, double y1) const {
    const double w = std::max(0.0, std::min(x1, right) - std::max(x0, left));
    const double h = std::max(0.0, std::min(y1, top) - std::max(y0, bottom));
    return 255.0 * w * h / ((x1 - x0) * (y1 - y0));
  }
};

class SystemGlyphsTest : public ::testing::Test {
 protected:
  void SetUp() override { canvas.Init(); }
  void TearDown() override {
    canvas.EndBuffer();
    canvas.Free();
  }

  const gfx::Font font{"DejaVu Sans", -kPixelSize};
  CANVAS canvas;
};

TEST_F(SystemGlyphsTest, DrawsThreeSamplesPerPixelAndAdvances) {
  gfx::GlyphOutline stem;
  ASSERT_TRUE(gfx::GetGlyphOutline(font, 'l', &stem));
  ASSERT_EQ(stem.contours.size(), 1u);
  StemBox box;
  auto include = [&box](gfx::FixedPoint p) {
    box.left = std::min(box.left, ToPixels(p.x));
    box.right = std::max(box.right, ToPixels(p.x));
    box.bottom = std::min(box.bottom, ToPixels(p.y));
    box.top = std::max(box.top, ToPixels(p.y));
  };
  include(stem.contours[0].start);
  for (const gfx::OutlineCurve& curve : stem.contours[0].curves) {
    ASSERT_EQ(curve.kind, gfx::OutlineCurve::Kind::kLine);
    for (gfx::FixedPoint p : curve.points)
      include(p);
  }
  // Edges inside pixels, so that edge pixels are partly covered.
  ASSERT_NE(box.left, std::floor(box.left));
  ASSERT_NE(box.right, std::floor(box.right));
  const int32_t advance = stem.metrics.cellIncX;
  ASSERT_GT(advance, 0);
  const int32_t ox = stem.metrics.origin.x, oy = stem.metrics.origin.y;
  const int32_t w = stem.metrics.blackBoxX, h = stem.metrics.blackBoxY;

  enum Mode { kDirect, kBuffered };
  struct Case {
    const char* name;
    uint16_t code;
    Mode mode;
    int32_t fringe;
    IPOINT start;
    IRECT area;  // the paint rectangle (buffered) or the clip (direct)
    bool drawn;
  };
  const IRECT whole = Area(0, 0, kSideWidth - 1, kSideHeight - 1);
  const IPOINT at{10, 40};
  // The ink box is taken with a pixel of room on either side: columns
  // x + ox - 1 to x + ox + w, rows y - oy to y - oy + h.
  const int32_t edge = 20;
  const Case cases[] = {
      {"grey smoothing", 'l', kBuffered, 0, at, whole, true},
      {"full colour fringes", 'l', kBuffered, 100, at, whole, true},
      {"half fringes", 'l', kBuffered, 50, at, whole, true},
      {"buffer starting inside the stem", 'l', kBuffered, 100, at,
       Area(12, 20, kSideWidth - 1, kSideHeight - 1), true},
      {"buffer ending inside the stem", 'l', kBuffered, 100, at, Area(0, 0, 13, 30), true},
      {"direct: black by the mean coverage", 'l', kDirect, 100, at, whole, true},
      {"space", ' ', kBuffered, 0, at, whole, false},
      {"space, direct", ' ', kDirect, 0, at, whole, false},
      {"box right of the clip", 'l', kDirect, 0, IPOINT{edge + 2 - ox, 40},
       Area(0, 0, edge, kSideHeight), false},
      {"box touching the clip's right edge", 'l', kDirect, 0, IPOINT{edge + 1 - ox, 40},
       Area(0, 0, edge, kSideHeight), true},
      {"box left of the clip", 'l', kDirect, 0, IPOINT{edge - 2 - ox - w, 40},
       Area(edge, 0, kSideWidth, kSideHeight), false},
      {"box touching the clip's left edge", 'l', kDirect, 0, IPOINT{edge - 1 - ox - w, 40},
       Area(edge, 0, kSideWidth, kSideHeight), true},
      {"box above the clip", 'l', kDirect, 0, IPOINT{10, edge - 1 - h + oy},
       Area(0, edge, kSideWidth, kSideHeight), false},
      {"box touching the clip's top", 'l', kDirect, 0, IPOINT{10, edge - h + oy},
       Area(0, edge, kSideWidth, kSideHeight), true},
      {"box below the clip", 'l', kDirect, 0, IPOINT{10, edge + 1 + oy},
       Area(0, 0, kSideWidth, edge), false},
      {"box touching the clip's bottom", 'l', kDirect, 0, IPOINT{10, edge + oy},
       Area(0, 0, kSideWidth, edge), true},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto image = gfx::Bitmap::Create(kSideWidth, kSideHeight, 32);
    gfx::DrawContext dc;
    dc.SelectBitmap(image.get());
    dc.PatBlt(0, 0, kSideWidth, kSideHeight, gfx::rop::kWhiteness);
    canvas.Init();
    IPOINT position = c.start;
    // Pixel (x, y) of the window as drawn.
    std::function<Color(int32_t, int32_t)> pixel;
    std::function<bool(int32_t, int32_t)> inside;
    if (c.mode == kBuffered) {
      canvas.AttachPaintDC(PAINTINFO{&dc, c.area});
      canvas.BeginBuffer();
      canvas.SelectFont(&font);
      DrawSubpixelGlyph(canvas, &position, c.code, c.fringe);
      const IRECT buffer = canvas.BufferRect();
      inside = [buffer](int32_t x, int32_t y) {
        return x >= buffer.xmin && x < buffer.xmax && y >= buffer.ymin && y < buffer.ymax;
      };
      const uint8_t* bits = canvas.bufferBits();
      const int32_t stride = canvas.bufferWidth();
      pixel = [bits, buffer, stride](int32_t x, int32_t y) {
        if (!bits) return kPaper;
        const uint8_t* p = bits + (size_t(y - buffer.ymin) * stride + size_t(x - buffer.xmin)) * 4;
        return Rgb(p[2], p[1], p[0]);
      };
    } else {
      dc.IntersectClipRect(gfx::Rect{c.area.xmin, c.area.ymin, c.area.xmax, c.area.ymax});
      canvas.AttachWindowDC(&dc);
      canvas.SelectFont(&font);
      DrawSubpixelGlyph(canvas, &position, c.code, c.fringe);
      const IRECT clip = c.area;
      inside = [clip](int32_t x, int32_t y) {
        return x >= clip.xmin && x < clip.xmax && y >= clip.ymin && y < clip.ymax;
      };
      pixel = [&image](int32_t x, int32_t y) { return image->GetPixel(x, y); };
    }

    EXPECT_EQ(position.x, c.drawn ? c.start.x + advance : c.start.x);
    EXPECT_EQ(position.y, c.start.y);

    int32_t fringed = 0;
    for (int32_t y = 0; y < kSideHeight; ++y) {
      for (int32_t x = 0; x < kSideWidth; ++x) {
        if (!inside(x, y)) continue;
        const Color got = pixel(x, y);
        if (!c.drawn) {
          ASSERT_EQ(got, kPaper) << x << "," << y;
          continue;
        }
        // The three samples of the pixel, left to right, and window row y
        // spanning the glyph's heights from start.y - y - 1 to start.y - y.
        double samples[3];
        for (int k = 0; k < 3; ++k) {
          const double x0 = x - c.start.x + k / 3.0;
          samples[k] = box.Coverage(x0, x0 + 1 / 3.0, c.start.y - y - 1.0, double(c.start.y - y));
        }
        const uint8_t channels[3] = {gfx::Red(got), gfx::Green(got), gfx::Blue(got)};
        if (c.mode == kDirect) {
          const double mean = (samples[0] + samples[1] + samples[2]) / 3;
          for (int k = 0; k < 3; ++k)
            ASSERT_NEAR(channels[k], 255 - mean, 8) << x << "," << y << " channel " << k;
          ASSERT_TRUE(channels[0] == channels[1] && channels[1] == channels[2]) << x << "," << y;
          continue;
        }
        const double whites[3] = {255 - samples[0], 255 - samples[1], 255 - samples[2]};
        const double m = (whites[0] + whites[1] + whites[2]) / 3;
        for (int k = 0; k < 3; ++k) {
          ASSERT_NEAR(channels[k], m + c.fringe * (whites[k] - m) / 100, 8)
              << x << "," << y << " channel " << k;
        }
        // Grey smoothing darkens the channels exactly alike.
        if (c.fringe == 0) {
          ASSERT_TRUE(channels[0] == channels[1] && channels[1] == channels[2]) << x << "," << y;
        }
        if (std::abs(channels[0] - channels[2]) > 60) ++fringed;
      }
    }
    // Colour fringes show at the stem's edges only with full fringes.
    if (c.drawn && c.mode == kBuffered && c.fringe == 0) {
      EXPECT_EQ(fringed, 0);
    }
    if (c.drawn && c.mode == kBuffered && c.fringe == 100) {
      EXPECT_GT(fringed, 0);
    }
    canvas.EndBuffer();
    canvas.ReleaseWindowDC();
    canvas.Free();
  }
}

// Records the runs the fitter writes, keeping the outline as the sink builds it.
class SystemGlyphsRunRecorder : public SIMPLE_ITERATOR {
 public:
  using SIMPLE_ITERATOR::SIMPLE_ITERATOR;
  void MoveTo(const IPOINT& p) override {
    calls += 'M';
    SIMPLE_ITERATOR::MoveTo(p);
  }
  void ClosePath() override {
    calls += 'Z';
    SIMPLE_ITERATOR::ClosePath();
  }
  std::string calls;
};

// The on-curve points of each contour of the sink's outline, from its start.
std::vector<std::vector<IPOINT>> SinkContours(const CONTOUR& outline) {
  std::vector<std::vector<IPOINT>> contours;
  for (int32_t i = 0; i < outline.NodeCount(); ++i) {
    const NODE* node = outline.GetNode(i);
    const SPOINT p = node->Point(0, 0, outline.Masters());
    if (node->Kind() == nMOVE) contours.emplace_back();
    if (node->Kind() != nOFF && !contours.empty()) contours.back().push_back(IPOINT{p.x, p.y});
  }
  return contours;
}

// Twice the signed area of a closed polygon.
double SystemGlyphsArea(const std::vector<IPOINT>& polygon) {
  double area = 0;
  for (size_t i = 0; i < polygon.size(); ++i) {
    const IPOINT a = polygon[i], b = polygon[(i + 1) % polygon.size()];
    area += double(a.x) * b.y - double(b.x) * a.y;
  }
  return area;
}

TEST_F(SystemGlyphsTest, FitsContoursInReverseOrder) {
  gfx::GlyphOutline o;
  ASSERT_TRUE(gfx::GetGlyphOutline(font, 'O', &o));
  ASSERT_EQ(o.contours.size(), 2u);
  constexpr int32_t dx = 300, dy = -20;
  // The platform's on-curve points of each contour, whole pixels, moved.
  std::vector<std::vector<IPOINT>> platform;
  for (const gfx::OutlineContour& contour : o.contours) {
    std::vector<IPOINT> points;
    auto add = [&](gfx::FixedPoint p) {
      const IPOINT q{(p.x >> 16) + dx, (p.y >> 16) + dy};
      if (points.empty() || !(points.back() == q)) points.push_back(q);
    };
    add(contour.start);
    for (const gfx::OutlineCurve& curve : contour.curves) {
      if (curve.kind == gfx::OutlineCurve::Kind::kLine)
        for (gfx::FixedPoint p : curve.points)
          add(p);
      else
        add(curve.points.back());
    }
    platform.push_back(points);
  }

  CONTOUR outline(1);
  SystemGlyphsRunRecorder sink(&outline);
  EXPECT_EQ(FitSystemGlyph(&sink, font, 'O', dx, dy), o.metrics.cellIncX);
  EXPECT_EQ(sink.calls, "MZMZ");
  const std::vector<std::vector<IPOINT>> runs = SinkContours(outline);
  ASSERT_EQ(runs.size(), 2u);
  for (size_t r = 0; r < 2; ++r) {
    SCOPED_TRACE(r);
    // Everything is fed backwards, so the last contour comes first. Its run
    // starts at the contour's last point and meets every on-curve point of it
    // backwards (the fitter may add points between them).
    const std::vector<IPOINT>& contour = platform[1 - r];
    std::vector<IPOINT> expected(contour.rbegin(), contour.rend());
    if (expected.size() > 1 && expected.back() == expected.front()) expected.pop_back();
    ASSERT_FALSE(runs[r].empty());
    EXPECT_EQ(runs[r].front(), expected.front());
    size_t found = 0;
    for (const IPOINT& p : runs[r])
      if (found < expected.size() && p == expected[found]) ++found;
    EXPECT_EQ(found, expected.size());
    // Hence it winds the other way round.
    EXPECT_LT(SystemGlyphsArea(runs[r]) * SystemGlyphsArea(contour), 0);
  }

  // A space: no run, its advance.
  gfx::GlyphOutline space;
  ASSERT_TRUE(gfx::GetGlyphOutline(font, ' ', &space));
  ASSERT_GT(space.metrics.cellIncX, 0);
  CONTOUR blank(1);
  SystemGlyphsRunRecorder spaceSink(&blank);
  EXPECT_EQ(FitSystemGlyph(&spaceSink, font, ' ', dx, dy), space.metrics.cellIncX);
  EXPECT_EQ(spaceSink.calls, "");
  EXPECT_EQ(blank.NodeCount(), 0);
}

}  // namespace
