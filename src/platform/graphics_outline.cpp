// Character outlines of installed fonts in the record form of lines and
// quadratic splines. Qt hands a glyph's outline over as a path of lines and
// cubic curves; a TrueType font's quadratics come back as cubics raised from
// them, which are lowered again exactly, and true cubics (CFF fonts) are split
// into quadratics until the two lie within 1/256 pixel of each other.
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtGui/QPainterPath>
#include <QtGui/QRawFont>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/graphics.h"
#include "platform/graphics_faces.h"

namespace gfx {
namespace {

constexpr double kTolerance = 1.0 / 256;  // pixels
constexpr int kMaxSplits = 10;
constexpr uint32_t kContourType = 24;
constexpr size_t kMaxCurvePoints = 0xFFFF;

struct Vec {
  double x = 0;
  double y = 0;
};
Vec operator+(Vec a, Vec b) {
  return {a.x + b.x, a.y + b.y};
}
Vec operator-(Vec a, Vec b) {
  return {a.x - b.x, a.y - b.y};
}
Vec operator*(double k, Vec a) {
  return {k * a.x, k * a.y};
}
double Length(Vec a) {
  return std::hypot(a.x, a.y);
}

// One segment of a contour: a line to end, or a quadratic through control.
struct Segment {
  bool quadratic = false;
  Vec control;
  Vec end;
};

// Appends the cubic from p0 through c1, c2 to p3 as quadratics.
void AddCubic(Vec p0, Vec c1, Vec c2, Vec p3, int depth, std::vector<Segment>* out) {
  const Vec q1 = 0.5 * (3.0 * c1 - p0);
  const Vec q2 = 0.5 * (3.0 * c2 - p3);
  // The quadratic's distance from the cubic is at most sqrt(3) / 36 times the
  // length of p3 - 3 c2 + 3 c1 - p0, which is |q2 - q1| times sqrt(3) / 18.
  if (depth >= kMaxSplits || Length(q2 - q1) * std::sqrt(3.0) / 18 <= kTolerance) {
    out->push_back({true, 0.5 * (q1 + q2), p3});
    return;
  }
  const Vec a = 0.5 * (p0 + c1), b = 0.5 * (c1 + c2), c = 0.5 * (c2 + p3);
  const Vec d = 0.5 * (a + b), e = 0.5 * (b + c);
  const Vec m = 0.5 * (d + e);
  AddCubic(p0, a, d, m, depth + 1, out);
  AddCubic(m, e, c, p3, depth + 1, out);
}

FixedPoint ToFixed(Vec v) {
  // Pixels with y downwards to 16.16 with y upwards.
  auto fixed = [](double d) {
    return int32_t(std::clamp<int64_t>(std::llround(d * 65536.0), INT32_MIN, INT32_MAX));
  };
  return FixedPoint{fixed(v.x), fixed(-v.y)};
}

bool Near(Vec a, Vec b) {
  return Length(a - b) <= 1.0 / 1024;
}

OutlineContour MakeContour(Vec start, std::vector<Segment> segments) {
  // The contour closes by itself: a last line back to the start is implied.
  while (!segments.empty() && !segments.back().quadratic && Near(segments.back().end, start))
    segments.pop_back();
  OutlineContour contour;
  contour.start = ToFixed(start);
  Vec from = start;
  for (size_t i = 0; i < segments.size(); ++i) {
    const Segment& s = segments[i];
    OutlineCurve* curve = contour.curves.empty() ? nullptr : &contour.curves.back();
    const OutlineCurve::Kind kind =
        s.quadratic ? OutlineCurve::Kind::kQSpline : OutlineCurve::Kind::kLine;
    bool extend =
        curve != nullptr && curve->kind == kind && curve->points.size() + 2 <= kMaxCurvePoints;
    if (extend && s.quadratic) {
      // A spline goes on through this control when the on-curve point before
      // it is the midpoint of the two controls, as stored outlines imply it.
      const Segment& before = segments[i - 1];
      extend = before.quadratic && Near(from, 0.5 * (before.control + s.control));
    }
    if (!extend) {
      contour.curves.push_back(OutlineCurve{kind, {}});
      curve = &contour.curves.back();
    } else if (s.quadratic) {
      curve->points.pop_back();  // the implied on-curve point
    }
    if (s.quadratic) curve->points.push_back(ToFixed(s.control));
    curve->points.push_back(ToFixed(s.end));
    from = s.end;
  }
  return contour;
}

void PutU16(std::vector<uint8_t>* out, uint32_t v) {
  out->push_back(uint8_t(v));
  out->push_back(uint8_t(v >> 8));
}
void PutU32(std::vector<uint8_t>* out, uint32_t v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}

size_t ContourBytes(const OutlineContour& contour) {
  size_t bytes = 16;
  for (const OutlineCurve& curve : contour.curves)
    bytes += 4 + 8 * curve.points.size();
  return bytes;
}

}  // namespace

size_t GlyphOutline::RecordBytes() const {
  size_t bytes = 0;
  for (const OutlineContour& contour : contours)
    bytes += ContourBytes(contour);
  return bytes;
}

std::vector<uint8_t> GlyphOutline::Records() const {
  std::vector<uint8_t> out;
  out.reserve(RecordBytes());
  for (const OutlineContour& contour : contours) {
    PutU32(&out, uint32_t(ContourBytes(contour)));
    PutU32(&out, kContourType);
    PutU32(&out, uint32_t(contour.start.x));
    PutU32(&out, uint32_t(contour.start.y));
    for (const OutlineCurve& curve : contour.curves) {
      PutU16(&out, uint32_t(curve.kind));
      PutU16(&out, uint32_t(curve.points.size()));
      for (const FixedPoint& p : curve.points) {
        PutU32(&out, uint32_t(p.x));
        PutU32(&out, uint32_t(p.y));
      }
    }
  }
  return out;
}

bool GetGlyphOutline(const Font& font, uint32_t code, GlyphOutline* outline) {
  if (outline == nullptr) return false;
  *outline = GlyphOutline{};
  if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
  EnsureGraphics();
  QFont request = FaceFor(&font).font;
  request.setHintingPreference(QFont::PreferNoHinting);
  const QRawFont raw = QRawFont::fromFont(request);
  if (!raw.isValid()) return false;
  const char32_t character = char32_t(code);
  const QList<quint32> glyphs = raw.glyphIndexesForString(QString::fromUcs4(&character, 1));
  if (glyphs.isEmpty()) return false;
  const quint32 glyph = glyphs.front();

  const QList<QPointF> advances = raw.advancesForGlyphIndexes(QList<quint32>{glyph});
  if (!advances.isEmpty()) {
    outline->metrics.cellIncX = int32_t(std::lround(advances.front().x()));
    outline->metrics.cellIncY = int32_t(std::lround(-advances.front().y()));
  }
  const QPainterPath path = raw.pathForGlyph(glyph);
  if (path.isEmpty()) return true;

  const QRectF box = path.boundingRect();
  const double left = std::floor(box.left()), right = std::ceil(box.right());
  const double top = std::floor(box.top()), bottom = std::ceil(box.bottom());
  outline->metrics.blackBoxX = int32_t(right - left);
  outline->metrics.blackBoxY = int32_t(bottom - top);
  outline->metrics.origin = Point{int32_t(left), int32_t(-top)};

  Vec start, current;
  std::vector<Segment> segments;
  bool open = false;
  const int count = path.elementCount();
  for (int i = 0; i < count; ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    const Vec p{e.x, e.y};
    if (e.type == QPainterPath::MoveToElement) {
      if (open) outline->contours.push_back(MakeContour(start, std::move(segments)));
      segments.clear();
      start = current = p;
      open = true;
    } else if (e.type == QPainterPath::LineToElement) {
      if (!Near(p, current)) segments.push_back({false, {}, p});
      current = p;
    } else if (e.type == QPainterPath::CurveToElement && i + 2 < count) {
      const QPainterPath::Element c2 = path.elementAt(i + 1);
      const QPainterPath::Element end = path.elementAt(i + 2);
      const Vec to{end.x, end.y};
      AddCubic(current, p, Vec{c2.x, c2.y}, to, 0, &segments);
      current = to;
      i += 2;
    }
  }
  if (open) outline->contours.push_back(MakeContour(start, std::move(segments)));
  // Contours of no extent (a lone move) hold nothing to draw.
  outline->contours.erase(std::remove_if(outline->contours.begin(), outline->contours.end(),
                                         [](const OutlineContour& c) { return c.curves.empty(); }),
                          outline->contours.end());
  return true;
}

}  // namespace gfx
