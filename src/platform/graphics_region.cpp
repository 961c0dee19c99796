// Regions: sets of pixels kept as bands of rows with the same spans, built
// from rectangles or polygons and combined span by span. Drawing them goes
// through the context's own rectangle fills, so its clip and mix hold.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "platform/graphics.h"
#include "platform/graphics_internal.h"

namespace gfx {
namespace {

using Spans = std::vector<std::pair<int64_t, int64_t>>;

// Polygon regions keep to these rows: beyond any screen, near enough that a
// polygon with hostile coordinates costs bounded time and memory.
constexpr int64_t kRowLimit = int64_t(1) << 16;

// Bands hold 64-bit coordinates, which Offset can carry beyond the 32-bit range. Values are pinned
// to the nearest limit on the way out as a Rect; a plain cast would wrap a far-right edge round to
// the left.
int32_t Clamp32(int64_t v) {
  return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                     std::numeric_limits<int32_t>::max()));
}

// Sorted, non-empty spans with touching ones joined.
void NormaliseSpans(Spans* spans) {
  // Ordering by start means a span can only meet the last one written, so a single pass joins
  // them: {5,9}, {0,3}, {3,5} becomes {0,9}.
  std::sort(spans->begin(), spans->end());
  Spans out;
  for (const auto& s : *spans) {
    if (s.first >= s.second) continue;
    // The maximum matters for a span lying inside the previous one: after {0,10}, {2,4} must not
    // pull the end back to 4.
    if (!out.empty() && s.first <= out.back().second)
      out.back().second = std::max(out.back().second, s.second);
    else
      out.push_back(s);
  }
  *spans = std::move(out);
}

// The operands are not interchangeable for kDiff, which keeps what is in a and not in b. Every
// case gives false when both inputs are false, so nothing outside the two operands ever needs
// testing.
bool Apply(RegionOp op, bool a, bool b) {
  switch (op) {
    case RegionOp::kAnd:
      return a && b;
    case RegionOp::kOr:
      return a || b;
    case RegionOp::kXor:
      return a != b;
    case RegionOp::kDiff:
      return a && !b;
  }
  return false;
}

// Needs sorted, disjoint spans: then only the last span starting at or before x can hold it. Ends
// are exclusive, so {2,5} holds 2 and 4 but not 5.
bool InSpans(const Spans& spans, int64_t x) {
  auto it =
      std::upper_bound(spans.begin(), spans.end(), x,
                       [](int64_t v, const std::pair<int64_t, int64_t>& s) { return v < s.first; });
  if (it == spans.begin()) return false;
  --it;
  return x < it->second;
}

// Membership in a or b changes only at a span end, so testing the left end of each interval
// between neighbouring edges decides all of it. With a = {0,10}, b = {4,6} and kDiff, the edges 0,
// 4, 6, 10 give {0,4} and {6,10}.
Spans CombineSpans(const Spans& a, const Spans& b, RegionOp op) {
  std::vector<int64_t> edges;
  edges.reserve(2 * (a.size() + b.size()));
  for (const auto& s : a) {
    edges.push_back(s.first);
    edges.push_back(s.second);
  }
  for (const auto& s : b) {
    edges.push_back(s.first);
    edges.push_back(s.second);
  }
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  Spans out;
  for (size_t i = 0; i + 1 < edges.size(); ++i) {
    if (!Apply(op, InSpans(a, edges[i]), InSpans(b, edges[i]))) continue;
    // Neighbouring kept intervals are joined so that equal pixel sets get equal span lists, which
    // the band comparisons depend on.
    if (!out.empty() && out.back().second == edges[i])
      out.back().second = edges[i + 1];
    else
      out.push_back({edges[i], edges[i + 1]});
  }
  return out;
}

}  // namespace

// Brings bands to the one form the other methods rely on: no empty band, and no two touching bands
// with the same spans. The input must already run from top to bottom without overlap, with
// normalised spans; nothing is sorted here.
Region Region::FromBands(std::vector<Band> bands) {
  Region region;
  for (Band& band : bands) {
    if (band.spans.empty() || band.top >= band.bottom) continue;
    if (!region.bands_.empty() && region.bands_.back().bottom == band.top &&
        region.bands_.back().spans == band.spans) {
      region.bands_.back().bottom = band.bottom;
      continue;
    }
    region.bands_.push_back(std::move(band));
  }
  return region;
}

// Corners may come in either order; a rectangle without width or height gives the empty region.
Region Region::FromRect(const Rect& r) {
  const int64_t left = std::min(r.left, r.right), right = std::max(r.left, r.right);
  const int64_t top = std::min(r.top, r.bottom), bottom = std::max(r.top, r.bottom);
  if (left == right || top == bottom) return Region();
  std::vector<Band> bands(1);
  bands[0] = Band{top, bottom, {{left, right}}};
  return FromBands(std::move(bands));
}

Region Region::FromPolygon(const Point* points, int count, FillRule rule) {
  return FromPolyPolygon(points, &count, 1, rule);
}

// The edges of all polygons go into one list, so the fill rule works across them: under kAlternate
// a polygon inside another cuts a hole. One count below 2 makes the whole result empty.
Region Region::FromPolyPolygon(const Point* points, const int* counts, int polygons,
                               FillRule rule) {
  if (points == nullptr || counts == nullptr || polygons < 1) return Region();
  std::vector<Edge> edges;
  const Point* p = points;
  for (int i = 0; i < polygons; ++i) {
    const int n = counts[i];
    if (n < 2) return Region();
    for (int k = 0; k < n; ++k) {
      const Point& a = p[k];
      const Point& b = p[(k + 1) % n];
      // A horizontal edge crosses no row centre, and its zero height would become a divisor below.
      if (a.y == b.y) continue;
      if (a.y < b.y)
        edges.push_back({a.x, a.y, b.x, b.y, 1});
      else
        edges.push_back({b.x, b.y, a.x, a.y, -1});
    }
    p += n;
  }
  if (edges.empty()) return Region();
  // With edges in order of their tops, the index next only moves forward as the rows advance.
  std::sort(edges.begin(), edges.end(),
            [](const Edge& a, const Edge& b) { return a.yTop < b.yTop; });
  int64_t maxY = std::numeric_limits<int64_t>::min();
  for (const Edge& e : edges)
    maxY = std::max(maxY, e.yBottom);
  const int64_t yStart = std::max(edges.front().yTop, -kRowLimit);
  const int64_t yEnd = std::min(maxY, kRowLimit);

  // Row by row, the pixels whose centres lie inside (the rule Polygon fills
  // by), over the edges that cross the row.
  std::vector<Band> bands;
  std::vector<const Edge*> active;
  std::vector<std::pair<int64_t, int>> crossings;
  Spans spans;
  size_t next = 0;
  while (next < edges.size() && edges[next].yBottom <= yStart)
    ++next;
  for (int64_t y = yStart; y < yEnd; ++y) {
    for (; next < edges.size() && edges[next].yTop <= y; ++next) {
      if (edges[next].yBottom > y) active.push_back(&edges[next]);
    }
    // An edge covers the rows from yTop up to but excluding yBottom, so where two edges meet at a
    // vertex on the way down, a row counts one of them and not both.
    active.erase(std::remove_if(active.begin(), active.end(),
                                [y](const Edge* e) { return e->yBottom <= y; }),
                 active.end());
    crossings.clear();
    for (const Edge* e : active) {
      const int64_t h = e->yBottom - e->yTop;
      // The edge's x at the row centre y + 1/2, less half a pixel, over the common denominator 2h;
      // rounded up, it is the first pixel whose centre is on or right of the edge. For (0,0) to
      // (4,2) in row 0 this is (0 + 4 - 2) / 4, rounded up to 1.
      const Wide numerator =
          Wide(e->xTop) * (2 * h) + Wide(2 * (y - e->yTop) + 1) * (e->xBottom - e->xTop) - h;
      crossings.push_back({CeilDiv(numerator, Wide(2) * h), e->direction});
    }
    std::sort(crossings.begin(), crossings.end());
    spans.clear();
    int winding = 0;
    int parity = 0;
    for (size_t i = 0; i + 1 < crossings.size(); ++i) {
      winding += crossings[i].second;
      parity ^= 1;
      // Two nested squares running the same way have winding 2 in the middle, which fills, but
      // parity 0, which leaves a hole under kAlternate.
      const bool inside = rule == FillRule::kAlternate ? parity != 0 : winding != 0;
      if (inside) spans.push_back({crossings[i].first, crossings[i + 1].first});
    }
    NormaliseSpans(&spans);
    // Rows repeating the spans above lengthen that band, so an upright rectangle costs one band
    // however tall it is.
    if (!bands.empty() && bands.back().bottom == y && bands.back().spans == spans) {
      ++bands.back().bottom;
      continue;
    }
    bands.push_back(Band{y, y + 1, spans});
  }
  return FromBands(std::move(bands));
}

// Cuts the plane at every band edge of either operand; within one strip both have fixed spans, so
// one CombineSpans call settles it. Strips left empty or alike are tidied by FromBands.
Region Region::Combine(const Region& a, const Region& b, RegionOp op) {
  std::vector<int64_t> rows;
  for (const Band& band : a.bands_) {
    rows.push_back(band.top);
    rows.push_back(band.bottom);
  }
  for (const Band& band : b.bands_) {
    rows.push_back(band.top);
    rows.push_back(band.bottom);
  }
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  static const Spans kNone;
  // The index is kept between calls and never goes back, which works because rows are asked for in
  // ascending order. A row in a gap between bands gets the empty list.
  auto spansAt = [](const std::vector<Band>& bands, size_t* index, int64_t y) -> const Spans& {
    while (*index < bands.size() && bands[*index].bottom <= y)
      ++*index;
    if (*index < bands.size() && bands[*index].top <= y) return bands[*index].spans;
    return kNone;
  };
  std::vector<Band> bands;
  size_t ia = 0, ib = 0;
  for (size_t i = 0; i + 1 < rows.size(); ++i) {
    const Spans& sa = spansAt(a.bands_, &ia, rows[i]);
    const Spans& sb = spansAt(b.bands_, &ib, rows[i]);
    bands.push_back(Band{rows[i], rows[i + 1], CombineSpans(sa, sb, op)});
  }
  return FromBands(std::move(bands));
}

// The first band ending below y is the only candidate, but y may still fall in the gap above it.
bool Region::Contains(int32_t x, int32_t y) const {
  auto it = std::upper_bound(bands_.begin(), bands_.end(), int64_t(y),
                             [](int64_t v, const Band& band) { return v < band.bottom; });
  if (it == bands_.end() || it->top > y) return false;
  return InSpans(it->spans, x);
}

// Taking front and back of the spans relies on FromBands having dropped bands without any.
Rect Region::Bounds() const {
  if (bands_.empty()) return Rect{};
  int64_t left = std::numeric_limits<int64_t>::max();
  int64_t right = std::numeric_limits<int64_t>::min();
  for (const Band& band : bands_) {
    left = std::min(left, band.spans.front().first);
    right = std::max(right, band.spans.back().second);
  }
  return Rect{Clamp32(left), Clamp32(bands_.front().top), Clamp32(right),
              Clamp32(bands_.back().bottom)};
}

std::vector<Rect> Region::Rects() const {
  std::vector<Rect> rects;
  for (const Band& band : bands_) {
    for (const auto& s : band.spans)
      rects.push_back(
          Rect{Clamp32(s.first), Clamp32(band.top), Clamp32(s.second), Clamp32(band.bottom)});
  }
  return rects;
}

void Region::Offset(int32_t dx, int32_t dy) {
  for (Band& band : bands_) {
    band.top += dy;
    band.bottom += dy;
    for (auto& s : band.spans) {
      s.first += dx;
      s.second += dx;
    }
  }
}

// Comparing band by band is enough because equal pixel sets are stored as equal bands.
bool Region::operator==(const Region& other) const {
  if (bands_.size() != other.bands_.size()) return false;
  for (size_t i = 0; i < bands_.size(); ++i) {
    const Band& a = bands_[i];
    const Band& b = other.bands_[i];
    if (a.top != b.top || a.bottom != b.bottom || a.spans != b.spans) return false;
  }
  return true;
}

bool FillRegion(DrawContext& dc, const Region& region, const Brush* brush) {
  if (brush == nullptr) return false;
  for (const Rect& r : region.Rects())
    dc.FillRect(r, brush);
  return true;
}

bool FrameRegion(DrawContext& dc, const Region& region, const Brush* brush, int32_t width,
                 int32_t height) {
  if (brush == nullptr || width < 1 || height < 1) return false;
  // The interior keeps the pixels whose neighbours up to width columns and
  // height rows away on every side are all in the region; a reach beyond the
  // region's own size leaves no interior.
  const Rect bounds = region.Bounds();
  const int32_t reachX = int32_t(std::min<int64_t>(width, int64_t(bounds.right) - bounds.left));
  const int32_t reachY = int32_t(std::min<int64_t>(height, int64_t(bounds.bottom) - bounds.top));
  Region interior = region;
  // Each distance is tried, not just the full width, so that a gap narrower than the width is not
  // stepped over. A span {0,10} with width 2 shrinks to {2,8}, leaving {0,2} and {8,10} as frame.
  for (int32_t k = 1; k <= reachX && !interior.IsEmpty(); ++k) {
    for (const int32_t d : {k, -k}) {
      Region moved = region;
      moved.Offset(d, 0);
      interior = Region::Combine(interior, moved, RegionOp::kAnd);
    }
  }
  for (int32_t k = 1; k <= reachY && !interior.IsEmpty(); ++k) {
    for (const int32_t d : {k, -k}) {
      // The original region is moved, not the shrunken interior, which would wear away further
      // with every step.
      Region moved = region;
      moved.Offset(0, d);
      interior = Region::Combine(interior, moved, RegionOp::kAnd);
    }
  }
  if (width > reachX || height > reachY) interior = Region();
  const Region frame = Region::Combine(region, interior, RegionOp::kDiff);
  // The brush through the mix, as the raster code of each mix mode.
  uint32_t rop = rop::kPatCopy;
  switch (dc.mix()) {
    case Mix::kCopy:
      rop = rop::kPatCopy;
      break;
    case Mix::kNotCopy:
      rop = rop::kNotPatCopy;
      break;
    case Mix::kXor:
      rop = rop::kPatInvert;
      break;
    case Mix::kNotXor:
      rop = 0x00A50065;  // not (P xor D)
      break;
    case Mix::kNot:
      rop = rop::kDstInvert;
      break;
  }
  // PatBlt paints with the selected brush, so the caller's brush is swapped out and put back after
  // the loop.
  const Brush* previous = dc.SelectBrush(brush);
  for (const Rect& r : frame.Rects())
    dc.PatBlt(r.left, r.top, r.Width(), r.Height(), rop);
  dc.SelectBrush(previous);
  return true;
}

}  // namespace gfx
