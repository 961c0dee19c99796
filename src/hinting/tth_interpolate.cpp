#include <algorithm>
#include <cmath>

#include "hinting/tth_interpreter.h"

namespace {

// v, a and b are base coordinates, A and B the references' current ones.
// With `inside`, a point beyond the references follows the one on its side
// instead of being extrapolated.
int32_t Interpolate(int32_t v, int32_t A, int32_t B, int32_t a, int32_t b, bool inside) {
  const bool between = (a <= v && v <= b) || (b <= v && v <= a);
  if (a == b || (inside && !between)) {
    // The shift of the reference on the point's side.
    const bool towardsA = a == b ? v < a : (a < b ? v < a : v > a);
    const int64_t shift = towardsA ? int64_t(A) - a : int64_t(B) - b;
    return SaturateToInt32(int64_t(v) + shift);
  }
  const double t = (double(v) - a) / (double(b) - a);
  return SaturateToInt32(std::ceil(t * (double(B) - A) + A - 0.5));
}

}  // namespace

void TTH_POINT::InterpolateX(const TTH_POINT& A, const TTH_POINT& B, int32_t a, int32_t b) {
  x = Interpolate(x, A.x, B.x, a, b, false);
}

void TTH_POINT::InterpolateY(const TTH_POINT& A, const TTH_POINT& B, int32_t a, int32_t b) {
  y = Interpolate(y, A.y, B.y, a, b, false);
}

void TTH_POINT::InterpolateInsideX(const TTH_POINT& A, const TTH_POINT& B, int32_t a, int32_t b) {
  x = Interpolate(x, A.x, B.x, a, b, true);
}

void TTH_POINT::InterpolateInsideY(const TTH_POINT& A, const TTH_POINT& B, int32_t a, int32_t b) {
  y = Interpolate(y, A.y, B.y, a, b, true);
}

// The point index is held to the outline, and a walk back that finds no
// contour start stops at point 0, so first and last always name points of the
// outline; an empty outline gives -1 for both.
void TTH_INTERPRETER::GetContourRange(int32_t point, int32_t* first, int32_t* last) const {
  int32_t f = -1;
  int32_t l = -1;
  const int32_t n = int32_t(std::min<size_t>(outline.size(), size_t(INT32_MAX)));
  if (n > 0) {
    const int32_t p = std::clamp(point, 0, n - 1);
    f = p;
    while (f > 0 && !(outline[size_t(f)].mode & TTH_POINT::kContourStart))
      --f;
    l = p;
    while (l < n - 1 && !(outline[size_t(l) + 1].mode & TTH_POINT::kContourStart))
      ++l;
  }
  if (first) *first = f;
  if (last) *last = l;
}

namespace {

// The references are copied first: one of them may lie inside the range.
template <typename Move>
void InterpolateRange(TTH_INTERPRETER& in, int32_t first, int32_t last, int32_t reference1,
                      int32_t reference2, Move move) {
  const TTH_POINT A = in.Point(reference1);
  const TTH_POINT B = in.Point(reference2);
  const TTH_POINT a = in.BasePoint(reference1);
  const TTH_POINT b = in.BasePoint(reference2);
  first = std::max(first, 0);
  for (int32_t i = first; i <= last && in.HasPoint(i); ++i)
    move(in.outline[size_t(i)], A, B, a, b);
}

bool TouchedX(const TTH_POINT& p) {
  return (p.state & TTH_POINT::kTouchedX) != 0;
}
bool TouchedY(const TTH_POINT& p) {
  return (p.state & TTH_POINT::kTouchedY) != 0;
}

// The pass over every contour, for one axis. The last two points (the origin
// and the advance width) are left out whatever their modes: the pass never
// moves them.
template <typename Touched, typename Range>
void InterpolateUntouched(TTH_INTERPRETER& in, Touched touched, Range range) {
  if (in.outline.size() <= 2) return;
  const int32_t limit = int32_t(std::min<size_t>(in.outline.size() - 2, size_t(INT32_MAX)));
  int32_t index = 0;
  while (index < limit) {
    int32_t first = 0;
    int32_t last = 0;
    in.GetContourRange(index, &first, &last);
    first = std::max(first, index);
    last = std::min(last, limit - 1);
    auto isTouched = [&](int32_t j) { return touched(in.outline[size_t(j)]); };
    int32_t i = first;
    while (i <= last && !isTouched(i))
      ++i;
    if (i <= last) {
      int32_t c = last;
      while (!isTouched(c))
        --c;
      // Around the contour's closing segment: before the first touched point
      // and after the last one, between those two.
      if (first < i) range(first, i - 1, c, i);
      if (c < last) range(c + 1, last, c, i);
      int32_t previous = i;
      for (int32_t j = i + 1; j <= c; ++j) {
        if (!isTouched(j)) continue;
        if (j > previous + 1) range(previous + 1, j - 1, previous, j);
        previous = j;
      }
    }
    index = last + 1;
  }
}

}  // namespace

void TTH_INTERPRETER::InterpolateRangeX(int32_t first, int32_t last, int32_t reference1,
                                        int32_t reference2) {
  InterpolateRange(*this, first, last, reference1, reference2,
                   [](TTH_POINT& p, const TTH_POINT& A, const TTH_POINT& B, const TTH_POINT& a,
                      const TTH_POINT& b) { p.InterpolateInsideX(A, B, a.x, b.x); });
}

void TTH_INTERPRETER::InterpolateRangeY(int32_t first, int32_t last, int32_t reference1,
                                        int32_t reference2) {
  InterpolateRange(*this, first, last, reference1, reference2,
                   [](TTH_POINT& p, const TTH_POINT& A, const TTH_POINT& B, const TTH_POINT& a,
                      const TTH_POINT& b) { p.InterpolateInsideY(A, B, a.y, b.y); });
}

void TTH_INTERPRETER::InterpolateUntouchedX() {
  InterpolateUntouched(*this, TouchedX, [this](int32_t f, int32_t l, int32_t r1, int32_t r2) {
    InterpolateRangeX(f, l, r1, r2);
  });
}

void TTH_INTERPRETER::InterpolateUntouchedY() {
  InterpolateUntouched(*this, TouchedY, [this](int32_t f, int32_t l, int32_t r1, int32_t r2) {
    InterpolateRangeY(f, l, r1, r2);
  });
}

IRECT TTH_INTERPRETER::GetOutlineBounds(const std::vector<TTH_POINT>& points) {
  IRECT r;
  r.xmin = IRECT::kEmptyMin;
  r.ymin = IRECT::kEmptyMin;
  r.xmax = IRECT::kEmptyMax;
  r.ymax = IRECT::kEmptyMax;
  if (points.size() <= 2) return r;
  for (size_t i = 0; i + 2 < points.size(); ++i) {
    r.xmin = std::min(r.xmin, points[i].x);
    r.ymin = std::min(r.ymin, points[i].y);
    r.xmax = std::max(r.xmax, points[i].x);
    r.ymax = std::max(r.ymax, points[i].y);
  }
  return r;
}
