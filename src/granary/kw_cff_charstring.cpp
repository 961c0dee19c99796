// The CFF reader's Type 2 charstring interpreter: runs glyphs for their
// width, box and outline, and the snippets of DICTs and Multiple Master
// procedures.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "granary/kw_cff_reader_internal.h"

namespace otc {

namespace {

// Bytes one run may read, subroutines included. Real glyphs read a few
// thousand; a subroutine that calls itself at every level of the nesting
// limit could otherwise read its bytes to the tenth power.
constexpr int64_t kRunBudget = int64_t(1) << 22;
// Halvings of a curve while bounding it: each one brings the control points
// four times closer to the chord, so 12 reach half a unit from anywhere in
// the 16.16 range.
constexpr int kCurveDepth = 12;
constexpr uint32_t kRandomModulus = 0x7FFFFFFF;  // 2^31 - 1

CffRunState& Run(CFF_READER* r) {
  return r->run;
}

uint8_t ReadCodeByte(CFF_READER* r) {
  CffRunState& run = Run(r);
  if (!r->at.in_memory && r->at.pos >= run.limit) CffError(r, "premature end of data");
  if (--run.budget < 0) CffError(r, "charstring too long");
  return CffReadByte(r);
}

int64_t CheckedPoint(CFF_READER* r, int64_t v) {
  if (v < kCffFixedLowest || v > kCffFixedHighest) CffError(r, "range check\n");
  return v;
}

// --- The box ---

void ExtendBox(CffRunState& run, double x, double y) {
  if (!run.has_box) {
    run.has_box = true;
    run.box_left = run.box_right = x;
    run.box_bottom = run.box_top = y;
    return;
  }
  run.box_left = std::min(run.box_left, x);
  run.box_right = std::max(run.box_right, x);
  run.box_bottom = std::min(run.box_bottom, y);
  run.box_top = std::max(run.box_top, y);
}

struct Point {
  double x, y;
};

bool InBox(const CffRunState& run, const Point& p) {
  return p.x >= run.box_left && p.x <= run.box_right && p.y >= run.box_bottom && p.y <= run.box_top;
}

bool NearChordBox(const Point& a, const Point& b, const Point& p) {
  constexpr double kSlack = 0.5;
  return p.x >= std::min(a.x, b.x) - kSlack && p.x <= std::max(a.x, b.x) + kSlack &&
         p.y >= std::min(a.y, b.y) - kSlack && p.y <= std::max(a.y, b.y) + kSlack;
}

Point Mid(const Point& a, const Point& b) {
  return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

// The curve's start is in the box already. Its end extends the box; while
// a control point lies outside, the curve is halved until its control
// points come within half a unit of the chord's box, so the box misses the
// true extreme by at most that much.
void BoundCurve(CffRunState& run, Point p0, Point p1, Point p2, Point p3, int depth) {
  ExtendBox(run, p3.x, p3.y);
  if (InBox(run, p1) && InBox(run, p2)) return;
  if (depth >= kCurveDepth || (NearChordBox(p0, p3, p1) && NearChordBox(p0, p3, p2))) return;
  const Point a = Mid(p0, p1), b = Mid(p1, p2), c = Mid(p2, p3);
  const Point ab = Mid(a, b), bc = Mid(b, c);
  const Point m = Mid(ab, bc);
  BoundCurve(run, p0, a, ab, m, depth + 1);
  BoundCurve(run, m, bc, c, p3, depth + 1);
}

double Units(int64_t fixed) {
  return double(fixed) / 65536.0;
}

// --- Operands ---

// Operands of the operator at hand start at `first` (1 when the width was
// the first entry).
int32_t Arg(CFF_READER* r, int first, int i) {
  return CffFetchFixed(r, first + i);
}

// Operators of the stack and arithmetic need their operands there.
void Need(CFF_READER* r, int n) {
  if (r->run.depth < n) CffError(r, "stack underflow");
}

// --- Outline ---

void ClosePath(CFF_READER* r) {
  CffRunState& run = Run(r);
  if (!run.path_open) return;
  run.path_open = false;
  if (run.outline && run.outline->close_path) run.outline->close_path(run.outline->user);
}

void MoveTo(CFF_READER* r, int64_t dx, int64_t dy) {
  CffRunState& run = Run(r);
  const int64_t x = CheckedPoint(r, run.x + dx);
  const int64_t y = CheckedPoint(r, run.y + dy);
  ClosePath(r);
  run.x = x;
  run.y = y;
  run.path_open = true;
  run.move_pending = true;
  if (run.outline) {
    if (run.outline->begin_path) run.outline->begin_path(run.outline->user);
    if (run.outline->move_to) run.outline->move_to(run.outline->user, int32_t(x), int32_t(y));
  }
}

// A drawing operator before any move draws from the current point, as if a
// move to it had come first, so the callbacks always see a path begun. The
// path's start enters the box with its first segment.
void EnsurePath(CFF_READER* r) {
  CffRunState& run = Run(r);
  if (!run.path_open) MoveTo(r, 0, 0);
  if (run.move_pending) {
    run.move_pending = false;
    ExtendBox(run, Units(run.x), Units(run.y));
  }
}

void LineTo(CFF_READER* r, int64_t dx, int64_t dy) {
  EnsurePath(r);
  CffRunState& run = Run(r);
  run.x = CheckedPoint(r, run.x + dx);
  run.y = CheckedPoint(r, run.y + dy);
  ExtendBox(run, Units(run.x), Units(run.y));
  if (run.outline && run.outline->line_to)
    run.outline->line_to(run.outline->user, int32_t(run.x), int32_t(run.y));
}

void CurveTo(CFF_READER* r, bool flex, int64_t dx1, int64_t dy1, int64_t dx2, int64_t dy2,
             int64_t dx3, int64_t dy3) {
  EnsurePath(r);
  CffRunState& run = Run(r);
  const int64_t x1 = CheckedPoint(r, run.x + dx1), y1 = CheckedPoint(r, run.y + dy1);
  const int64_t x2 = CheckedPoint(r, x1 + dx2), y2 = CheckedPoint(r, y1 + dy2);
  const int64_t x3 = CheckedPoint(r, x2 + dx3), y3 = CheckedPoint(r, y2 + dy3);
  BoundCurve(run, {Units(run.x), Units(run.y)}, {Units(x1), Units(y1)}, {Units(x2), Units(y2)},
             {Units(x3), Units(y3)}, 0);
  run.x = x3;
  run.y = y3;
  if (run.outline && run.outline->curve_to)
    run.outline->curve_to(run.outline->user, flex, int32_t(x1), int32_t(y1), int32_t(x2),
                          int32_t(y2), int32_t(x3), int32_t(y3));
}

// --- Width and stems ---

// The Private DICT values of the glyph being run.
const CffFontDict& GlyphDict(CFF_READER* r) {
  const int32_t fd = r->run.fd;
  if (!r->is_cid) return r->private_values;
  if (fd < 0 || fd >= r->fd_count) CffError(r, "INDEX bounds");
  return r->fds[fd];
}

// At the first stack-clearing operator: whether an extra first operand is
// the width, given the count the operator itself takes (its parity for the
// operators of any even count). Returns the index of the operator's first
// operand. In width-only mode the run ends here.
int TakeWidth(CFF_READER* r, bool has_width) {
  CffRunState& run = Run(r);
  if (!run.width_pending) return 0;
  run.width_pending = false;
  if (run.mode == kCffRunSnippet) return 0;
  int first = 0;
  // A composite's base and accent carry widths of their own, which the
  // composite's advance does not take.
  if (run.seac_side == 0) {
    const CffFontDict& dict = GlyphDict(r);
    int64_t width = dict.default_width;
    if (has_width) width = int64_t(Arg(r, 0, 0)) + dict.nominal_width;
    run.width = int32_t(std::clamp(width, kCffFixedLowest, kCffFixedHighest));
    run.advance_width = Units(width);
    run.advance_height = -1000;
    if (dict.has_matrix) {
      run.advance_width *= dict.matrix[0];
      run.advance_height *= dict.matrix[3];
    }
    if (run.width_only) run.ended = true;
  }
  if (has_width) first = 1;
  return first;
}

// Stem pairs from `first`. The first edge of each stem operator (and of the
// stems a mask operator declares) is relative to the glyph's origin, the
// others to the end of the pair before: a writer that cuts a long run of
// stems into several operators starts each one afresh, and the renderers
// read them so.
void Stems(CFF_READER* r, int first, bool vertical) {
  CffRunState& run = Run(r);
  int64_t edge = vertical ? run.vstem_origin : run.hstem_origin;
  int pairs = 0;
  for (int i = first; i + 1 < run.depth; i += 2, ++pairs) {
    const int64_t low = CheckedPoint(r, edge + CffFetchFixed(r, i));
    const int64_t high = CheckedPoint(r, low + CffFetchFixed(r, i + 1));
    edge = high;
    if (run.outline && run.outline->stem)
      run.outline->stem(run.outline->user, vertical, int32_t(low), int32_t(high));
  }
  run.hint_count += pairs;
}

void Mask(CFF_READER* r, bool counter) {
  CffRunState& run = Run(r);
  const int64_t bytes = (int64_t(run.hint_count) + 7) / 8;
  const bool wanted = run.outline && run.outline->mask;
  std::vector<uint8_t> mask;
  for (int64_t i = 0; i < bytes; ++i) {
    const uint8_t b = ReadCodeByte(r);
    if (wanted) mask.push_back(b);
  }
  if (wanted) run.outline->mask(run.outline->user, counter, int(bytes), mask.data());
}

// --- Arithmetic ---

int32_t FixedOfBool(bool v) {
  return v ? kCffFixedOne : 0;
}

// Integer square root of a 64-bit value, rounded to the nearest.
uint64_t RoundedSquareRoot(uint64_t n) {
  uint64_t s = uint64_t(std::sqrt(double(n)));
  while (s > 0 && s * s > n)
    --s;
  while ((s + 1) * (s + 1) <= n)
    ++s;
  if (n - s * s > s) ++s;  // n >= (s + 0.5)^2 for integers
  return s;
}

// The registers of `store` and `load`: 0 the weight vector, 1 the
// normalised design vector, 2 the user design vector.
int32_t* Register(CFF_READER* r, int reg, int* size) {
  switch (reg) {
    case 0:
      *size = kCffMaxMasters;
      return r->weight_vector;
    case 1:
      *size = kCffMaxAxes;
      return r->ndv;
    case 2:
      *size = kCffMaxAxes;
      return r->udv;
    default:
      break;
  }
  CffError(r, "unknown registry item\n");
}

// A span of `count` entries from `at` must lie within `size`.
bool SpanFits(int64_t at, int64_t count, int64_t size) {
  return at >= 0 && count >= 0 && at + count <= size;
}

bool Interpret(CFF_READER* r);

// --- Subroutines ---

// Returns true when the subroutine ended the glyph.
bool CallSubroutine(CFF_READER* r, bool global) {
  CffRunState& run = Run(r);
  Need(r, 1);
  const int64_t number = CffFetchInteger(r, run.depth - 1);
  CffPop(r);
  const CffIndex* index = nullptr;
  if (global) {
    index = &r->gsubrs;
  } else {
    const CffFontDict& dict = GlyphDict(r);
    if (!dict.has_subrs) CffError(r, "INDEX bounds");
    index = &dict.subrs;
  }
  const int64_t i = number + index->bias;
  if (i < 0 || i >= index->count) CffError(r, "INDEX bounds");
  if (run.nesting >= kCffMaxNesting) CffError(r, "subr depth exceeded");
  const CffCursor back = CffTell(r);
  const int64_t back_limit = run.limit;
  int64_t length = 0;
  const int64_t at = CffIndexElement(r, *index, int32_t(i), &length);
  CffSeek(r, at);
  run.limit = at + length;
  ++run.nesting;
  const bool ended = Interpret(r);
  --run.nesting;
  // A snippet's caller (a DICT) reads on from where the snippet was, also
  // when the snippet ended inside a subroutine.
  if (ended && run.mode != kCffRunSnippet) return true;
  CffRestore(r, back);
  run.limit = back_limit;
  return ended;
}

// --- Composites ---

// Runs glyph `glyph` as the base (side 1) or accent (side 2) of a
// composite, drawing from (dx, dy) with its own hints.
void RunComponent(CFF_READER* r, int32_t glyph, int side, int64_t dx, int64_t dy) {
  CffRunState& run = Run(r);
  CffClearStack(r);
  run.hint_count = 0;
  run.x = dx;
  run.y = dy;
  run.vstem_origin = dx;
  run.hstem_origin = dy;
  run.path_open = false;
  run.move_pending = false;
  run.width_pending = true;
  run.ended = false;
  run.seac_side = side;
  const int saved_nesting = run.nesting;
  run.nesting = 0;
  int64_t length = 0;
  const int64_t at = CffIndexElement(r, r->charstrings, glyph, &length);
  CffSeek(r, at);
  run.limit = at + length;
  Interpret(r);
  ClosePath(r);
  run.nesting = saved_nesting;
}

int32_t StandardGlyph(CFF_READER* r, int32_t code) {
  if (code < 0 || code > 255) CffError(r, "bad seac\n");
  const int32_t glyph = r->standard_glyph[code];
  if (glyph < 0 || glyph >= r->charstrings.count) CffError(r, "bad seac\n");
  return glyph;
}

// endchar: ends the path (and a composite's base or accent); with four
// operands an accented composite whose parts are run in turn.
void EndChar(CFF_READER* r) {
  CffRunState& run = Run(r);
  if (run.mode == kCffRunSnippet) {
    run.ended = true;
    return;
  }
  const int first = TakeWidth(r, run.depth == 1 || run.depth == 5);
  if (run.ended) return;  // width-only
  const bool composite = run.depth - first >= 4;
  ClosePath(r);
  if (composite) {
    if (run.seac_side != 0) CffError(r, "bad seac\n");
    const int64_t adx = CffFetchFixed(r, first);
    const int64_t ady = CffFetchFixed(r, first + 1);
    const int32_t base = StandardGlyph(r, CffFetchInteger(r, first + 2));
    const int32_t accent = StandardGlyph(r, CffFetchInteger(r, first + 3));
    RunComponent(r, base, 1, 0, 0);
    RunComponent(r, accent, 2, adx, ady);
    run.seac_side = 0;
  }
  CffClearStack(r);
  run.ended = true;
  if (run.seac_side == 0 && run.outline && run.outline->end) run.outline->end(run.outline->user);
}

// --- Path operators ---

void Lines(CFF_READER* r, int first, bool horizontal) {
  CffRunState& run = Run(r);
  for (int i = first; i < run.depth; ++i, horizontal = !horizontal) {
    const int64_t d = CffFetchFixed(r, i);
    if (horizontal) {
      LineTo(r, d, 0);
    } else {
      LineTo(r, 0, d);
    }
  }
}

// hvcurveto and vhcurveto: curves alternating between starting horizontal
// and starting vertical; the last may take a fifth, final coordinate.
void AlternatingCurves(CFF_READER* r, bool horizontal) {
  CffRunState& run = Run(r);
  for (int i = 0; run.depth - i >= 4; i += 4, horizontal = !horizontal) {
    const bool last_extra = run.depth - i == 5;
    const int64_t a = CffFetchFixed(r, i), b = CffFetchFixed(r, i + 1), c = CffFetchFixed(r, i + 2),
                  d = CffFetchFixed(r, i + 3);
    const int64_t e = last_extra ? CffFetchFixed(r, i + 4) : 0;
    if (horizontal) {
      CurveTo(r, false, a, 0, b, c, e, d);
    } else {
      CurveTo(r, false, 0, a, b, c, d, e);
    }
    if (last_extra) break;
  }
}

// hhcurveto and vvcurveto: an optional leading coordinate across the
// direction, then groups of four.
void StraightCurves(CFF_READER* r, bool horizontal) {
  CffRunState& run = Run(r);
  int i = 0;
  int64_t across = 0;
  if (run.depth % 2 == 1) across = CffFetchFixed(r, i++);
  for (; run.depth - i >= 4; i += 4) {
    const int64_t a = CffFetchFixed(r, i), b = CffFetchFixed(r, i + 1), c = CffFetchFixed(r, i + 2),
                  d = CffFetchFixed(r, i + 3);
    if (horizontal) {
      CurveTo(r, false, a, across, b, c, d, 0);
    } else {
      CurveTo(r, false, across, a, b, c, 0, d);
    }
    across = 0;
  }
}

void Curves6(CFF_READER* r, int from, int to) {
  for (int i = from; i + 6 <= to; i += 6)
    CurveTo(r, false, CffFetchFixed(r, i), CffFetchFixed(r, i + 1), CffFetchFixed(r, i + 2),
            CffFetchFixed(r, i + 3), CffFetchFixed(r, i + 4), CffFetchFixed(r, i + 5));
}

void Flex(CFF_READER* r, int op) {
  int64_t d[12] = {};
  auto f = [r](int i) { return int64_t(CffFetchFixed(r, i)); };
  switch (op) {
    case 35:  // flex: two full curves and a depth
      for (int i = 0; i < 12; ++i)
        d[i] = f(i);
      f(12);
      break;
    case 34:  // hflex: dx1 dx2 dy2 dx3 dx4 dx5 dx6
      d[0] = f(0);
      d[2] = f(1);
      d[3] = f(2);
      d[4] = f(3);
      d[6] = f(4);
      d[8] = f(5);
      d[9] = -d[3];
      d[10] = f(6);
      break;
    case 36:  // hflex1: dx1 dy1 dx2 dy2 dx3 dx4 dx5 dy5 dx6
      d[0] = f(0);
      d[1] = f(1);
      d[2] = f(2);
      d[3] = f(3);
      d[4] = f(4);
      d[6] = f(5);
      d[8] = f(6);
      d[9] = f(7);
      d[10] = f(8);
      d[11] = -(d[1] + d[3] + d[9]);
      break;
    default: {  // flex1: five points, then one coordinate along the larger sum
      int64_t sx = 0, sy = 0;
      for (int i = 0; i < 10; i += 2) {
        d[i] = f(i);
        d[i + 1] = f(i + 1);
        sx += d[i];
        sy += d[i + 1];
      }
      const int64_t last = f(10);
      if (std::llabs(sx) > std::llabs(sy)) {
        d[10] = last;
        d[11] = -sy;
      } else {
        d[10] = -sx;
        d[11] = last;
      }
      break;
    }
  }
  CurveTo(r, true, d[0], d[1], d[2], d[3], d[4], d[5]);
  CurveTo(r, true, d[6], d[7], d[8], d[9], d[10], d[11]);
}

// --- Arithmetic and storage operators ---

void PushResult(CFF_READER* r, double value) {
  CffPushFixed(r, CffFixedOf(r, value));
}

void Escaped(CFF_READER* r, int op) {
  CffRunState& run = Run(r);
  auto top = [r](int k) { return r->run.depth - 1 - k; };
  switch (op) {
    case 0:  // dotsection: nothing to do
      return;
    case 3: {  // and
      Need(r, 2);
      const double b = CffFetchReal(r, top(0)), a = CffFetchReal(r, top(1));
      run.depth -= 2;
      CffPushFixed(r, FixedOfBool(a != 0 && b != 0));
      return;
    }
    case 4: {  // or
      Need(r, 2);
      const double b = CffFetchReal(r, top(0)), a = CffFetchReal(r, top(1));
      run.depth -= 2;
      CffPushFixed(r, FixedOfBool(a != 0 || b != 0));
      return;
    }
    case 5: {  // not
      Need(r, 1);
      const double a = CffFetchReal(r, top(0));
      run.depth -= 1;
      CffPushFixed(r, FixedOfBool(a == 0));
      return;
    }
    case 9: {  // abs
      Need(r, 1);
      const double a = CffFetchReal(r, top(0));
      run.depth -= 1;
      PushResult(r, std::fabs(a));
      return;
    }
    case 10:    // add
    case 11:    // sub
    case 12:    // div
    case 24: {  // mul
      Need(r, 2);
      const double b = CffFetchReal(r, top(0)), a = CffFetchReal(r, top(1));
      const CffValue va = run.stack[top(1)], vb = run.stack[top(0)];
      run.depth -= 2;
      if (op == 10) {
        PushResult(r, a + b);
      } else if (op == 11) {
        PushResult(r, a - b);
      } else if (op == 12) {
        if (b == 0) CffError(r, "divide by zero (div)");
        PushResult(r, a / b);
      } else if (va.kind == kCffFixed && vb.kind == kCffFixed) {
        // Exactly, so that the rounding of the product is the 16.16 one.
        const int64_t p = int64_t(va.value) * vb.value;
        const int64_t rounded = p >= 0 ? (p + 0x8000) >> 16 : -((-p + 0x8000) >> 16);
        CffPushFixed(r, int32_t(CheckedPoint(r, rounded)));
      } else {
        PushResult(r, a * b);
      }
      return;
    }
    case 14: {  // neg
      Need(r, 1);
      const double a = CffFetchReal(r, top(0));
      run.depth -= 1;
      PushResult(r, -a);
      return;
    }
    case 15: {  // eq
      Need(r, 2);
      const double b = CffFetchReal(r, top(0)), a = CffFetchReal(r, top(1));
      run.depth -= 2;
      CffPushFixed(r, FixedOfBool(a == b));
      return;
    }
    case 18:  // drop
      CffPop(r);
      return;
    case 20: {  // put: value index
      Need(r, 2);
      const int32_t i = CffFetchInteger(r, top(0));
      const int32_t value = CffFetchFixed(r, top(1));
      run.depth -= 2;
      if (i < 0 || i >= r->transient_length || r->transient == nullptr)
        CffError(r, "bounds check (put)\n");
      r->transient[i] = value;
      return;
    }
    case 21: {  // get: index
      Need(r, 1);
      const int32_t i = CffFetchInteger(r, top(0));
      run.depth -= 1;
      if (i < 0 || i >= r->transient_length || r->transient == nullptr)
        CffError(r, "bounds check (get)\n");
      CffPushFixed(r, r->transient[i]);
      return;
    }
    case 22: {  // ifelse: a b c d -> a when c <= d, else b
      Need(r, 4);
      const double d = CffFetchReal(r, top(0)), c = CffFetchReal(r, top(1));
      const CffValue b = run.stack[top(2)];
      const CffValue a = run.stack[top(3)];
      run.depth -= 4;
      CffPush(r, c <= d ? a : b);
      return;
    }
    case 23: {  // random, in (0, 1]
      uint32_t seed = run.random_seed % kRandomModulus;
      if (seed == 0) seed = 1;
      seed = uint32_t(uint64_t(seed) * 48271 % kRandomModulus);
      run.random_seed = seed;
      // seed is 1 .. 2^31 - 2: 1 .. 65536 sixty-five-thousandths.
      CffPushFixed(r, int32_t(uint64_t(seed) * 65536 / kRandomModulus) + 1);
      return;
    }
    case 26: {  // sqrt
      Need(r, 1);
      const int32_t a = CffFetchFixed(r, top(0));
      run.depth -= 1;
      if (a < 0) CffError(r, "range check\n");
      CffPushFixed(r, int32_t(RoundedSquareRoot(uint64_t(a) << 16)));
      return;
    }
    case 27:  // dup
      Need(r, 1);
      CffPush(r, run.stack[top(0)]);
      return;
    case 28:  // exch
      Need(r, 2);
      std::swap(run.stack[top(0)], run.stack[top(1)]);
      return;
    case 29: {  // index
      Need(r, 1);
      int32_t i = CffFetchInteger(r, top(0));
      run.depth -= 1;
      if (i < 0) i = 0;
      if (i >= run.depth) CffError(r, "limit check (index)");
      CffPush(r, run.stack[top(i)]);
      return;
    }
    case 30: {  // roll: n j
      Need(r, 2);
      const int32_t j = CffFetchInteger(r, top(0));
      const int32_t n = CffFetchInteger(r, top(1));
      run.depth -= 2;
      if (n < 0 || n > run.depth) CffError(r, "limit check (roll)");
      if (n == 0) return;
      const int shift = int(((int64_t(j) % n) + n) % n);
      CffValue* from = run.stack + run.depth - n;
      std::rotate(from, from + (n - shift), run.stack + run.depth);
      return;
    }
    case 8: {  // store: reg idx j count -> register[reg][idx..] = transient[j..]
      Need(r, 4);
      const int32_t count = CffFetchInteger(r, top(0));
      const int32_t j = CffFetchInteger(r, top(1));
      const int32_t idx = CffFetchInteger(r, top(2));
      const int32_t reg = CffFetchInteger(r, top(3));
      run.depth -= 4;
      int size = 0;
      int32_t* values = Register(r, reg, &size);
      if (!SpanFits(idx, count, size) || !SpanFits(j, count, r->transient_length))
        CffError(r, "bounds check (store)\n");
      if (count == 0) return;
      std::copy_n(r->transient + j, count, values + idx);
      int& assigned = reg == 0 ? r->weight_count : reg == 1 ? r->ndv_count : r->udv_count;
      assigned = std::max(assigned, idx + count);
      return;
    }
    case 13: {  // load: reg idx count -> transient[idx..] = register[reg][0..]
      Need(r, 3);
      const int32_t count = CffFetchInteger(r, top(0));
      const int32_t idx = CffFetchInteger(r, top(1));
      const int32_t reg = CffFetchInteger(r, top(2));
      run.depth -= 3;
      int size = 0;
      const int32_t* values = Register(r, reg, &size);
      if (!SpanFits(0, count, size) || !SpanFits(idx, count, r->transient_length))
        CffError(r, "bounds check (load)\n");
      if (count == 0) return;
      std::copy_n(values, count, r->transient + idx);
      return;
    }
    case 34:
    case 35:
    case 36:
    case 37:
      Flex(r, op);
      CffClearStack(r);
      return;
    default:
      break;
  }
  CffError(r, "reserved charstring op");
}

// blend: n base values, then n x (masters - 1) deltas, then n.
void Blend(CFF_READER* r) {
  CffRunState& run = Run(r);
  Need(r, 1);
  const int32_t n = CffFetchInteger(r, run.depth - 1);
  const int masters = std::clamp(r->info.master_count, 1, kCffMaxMasters);
  const int64_t needed = int64_t(n) * masters;
  if (n < 0 || needed > run.depth - 1) CffError(r, "bounds check (blend)\n");
  const int base = run.depth - 1 - int(needed);
  double results[kCffStackSize];
  for (int i = 0; i < n; ++i) {
    double v = CffFetchReal(r, base + i);
    for (int m = 1; m < masters; ++m)
      v += CffFetchReal(r, base + n + i * (masters - 1) + (m - 1)) * Units(r->weight_vector[m]);
    results[i] = v;
  }
  run.depth = base;
  for (int i = 0; i < n; ++i)
    PushResult(r, results[i]);
}

// Runs operators from the cursor until endchar (true), return (false) or,
// in width-only mode, the width (true).
bool Interpret(CFF_READER* r) {
  CffRunState& run = Run(r);
  for (;;) {
    const uint8_t b0 = ReadCodeByte(r);
    if (b0 == 255) {  // a 16.16 value
      uint32_t u = 0;
      for (int i = 0; i < 4; ++i)
        u = (u << 8) | ReadCodeByte(r);
      CffPushFixed(r, int32_t(u));
      continue;
    }
    if (b0 == 28 || b0 >= 32) {
      CffPushFixed(r, CffShortNumber(r, b0, ReadCodeByte) * kCffFixedOne);
      continue;
    }
    const bool glyph = run.mode == kCffRunGlyph;
    int first = 0;
    switch (b0) {
      case 1:   // hstem
      case 3:   // vstem
      case 18:  // hstemhm
      case 23:  // vstemhm
        if (glyph) first = TakeWidth(r, run.depth % 2 == 1);
        if (run.ended) return true;
        Stems(r, first, b0 == 3 || b0 == 23);
        CffClearStack(r);
        break;
      case 19:  // hintmask
      case 20:  // cntrmask
        // Operands before the first mask are vertical stems without their
        // operator.
        if (run.depth > 0) {
          if (glyph) first = TakeWidth(r, run.depth % 2 == 1);
          if (run.ended) return true;
          Stems(r, first, true);
        }
        Mask(r, b0 == 20);
        CffClearStack(r);
        break;
      case 21:  // rmoveto
        if (glyph) first = TakeWidth(r, run.depth > 2);
        if (run.ended) return true;
        MoveTo(r, Arg(r, first, 0), Arg(r, first, 1));
        CffClearStack(r);
        break;
      case 22:  // hmoveto
        if (glyph) first = TakeWidth(r, run.depth > 1);
        if (run.ended) return true;
        MoveTo(r, Arg(r, first, 0), 0);
        CffClearStack(r);
        break;
      case 4:  // vmoveto
        if (glyph) first = TakeWidth(r, run.depth > 1);
        if (run.ended) return true;
        MoveTo(r, 0, Arg(r, first, 0));
        CffClearStack(r);
        break;
      case 5:  // rlineto
        for (int i = 0; i + 1 < run.depth; i += 2)
          LineTo(r, CffFetchFixed(r, i), CffFetchFixed(r, i + 1));
        CffClearStack(r);
        break;
      case 6:  // hlineto
      case 7:  // vlineto
        Lines(r, 0, b0 == 6);
        CffClearStack(r);
        break;
      case 8:  // rrcurveto
        Curves6(r, 0, run.depth);
        CffClearStack(r);
        break;
      case 24: {  // rcurveline: curves, then a line
        const int curves_end = run.depth - 2;
        Curves6(r, 0, curves_end);
        LineTo(r, CffFetchFixed(r, curves_end), CffFetchFixed(r, curves_end + 1));
        CffClearStack(r);
        break;
      }
      case 25: {  // rlinecurve: lines, then a curve
        const int lines_end = run.depth - 6;
        for (int i = 0; i + 1 < lines_end; i += 2)
          LineTo(r, CffFetchFixed(r, i), CffFetchFixed(r, i + 1));
        Curves6(r, lines_end, run.depth);
        if (lines_end < 0) CffError(r, "stack check");
        CffClearStack(r);
        break;
      }
      case 26:  // vvcurveto
      case 27:  // hhcurveto
        StraightCurves(r, b0 == 27);
        CffClearStack(r);
        break;
      case 30:  // vhcurveto
      case 31:  // hvcurveto
        AlternatingCurves(r, b0 == 31);
        CffClearStack(r);
        break;
      case 10:  // callsubr
      case 29:  // callgsubr
        if (CallSubroutine(r, b0 == 29)) return true;
        break;
      case 11:  // return
        return false;
      case 14:  // endchar
        EndChar(r);
        return true;
      case 16:  // blend
        Blend(r);
        break;
      case 12:
        Escaped(r, ReadCodeByte(r));
        if (run.ended) return true;
        break;
      default:
        CffError(r, "reserved charstring op");
    }
  }
}

// The state a run starts from: a glyph's afresh (its font dict's default
// width until a width operand says otherwise), a snippet's without width
// or outline; a subroutine's as its caller left it.
void StartRun(CFF_READER* r, int mode) {
  CffRunState& run = Run(r);
  if (mode != kCffRunGlyph && mode != kCffRunSnippet) return;
  run.mode = mode;
  run.nesting = 0;
  run.budget = kRunBudget;
  run.ended = false;
  run.limit = INT64_MAX;
  if (mode == kCffRunSnippet) {
    run.width_pending = false;
    run.outline = nullptr;
    run.hint_count = 0;  // a mask in a snippet has no stems of a glyph to follow
    return;
  }
  CffClearStack(r);
  run.width_pending = true;
  run.path_open = false;
  run.move_pending = false;
  run.seac_side = 0;
  run.hint_count = 0;
  run.x = run.y = 0;
  run.hstem_origin = run.vstem_origin = 0;
  run.has_box = false;
  run.box_left = run.box_bottom = run.box_right = run.box_top = 0;
  const CffFontDict& dict = GlyphDict(r);
  run.width = dict.default_width;
  run.advance_width = Units(dict.default_width);
  run.advance_height = -1000;
  if (dict.has_matrix) {
    run.advance_width *= dict.matrix[0];
    run.advance_height *= dict.matrix[3];
  }
}

// The box through the font dict's matrix, as the advance is.
void TransformBox(CFF_READER* r) {
  CffRunState& run = Run(r);
  const CffFontDict& dict = GlyphDict(r);
  if (!run.has_box || !dict.has_matrix) return;
  const double* m = dict.matrix;
  const double xs[2] = {run.box_left, run.box_right}, ys[2] = {run.box_bottom, run.box_top};
  run.has_box = false;
  for (double x : xs) {
    for (double y : ys)
      ExtendBox(run, m[0] * x + m[2] * y + m[4], m[1] * x + m[3] * y + m[5]);
  }
}

}  // namespace

bool RunCharstring(CFF_READER* r, int64_t offset, int mode, int64_t end) {
  StartRun(r, mode);
  if (mode == kCffRunSnippet) Run(r).limit = end;
  if (offset != kCffContinue) CffSeek(r, offset);
  return Interpret(r);
}

void CffRunGlyph(CFF_READER* r, int32_t glyph, const CFF_OUTLINE_CALLBACKS* outline,
                 bool width_only) {
  CffRunState& run = Run(r);
  int32_t fd = 0;
  if (r->glyphs != nullptr && glyph >= 0 && glyph < r->charstrings.count) fd = r->glyphs[glyph].fd;
  if (r->is_cid && (fd < 0 || fd >= r->fd_count)) CffError(r, "INDEX bounds");
  run.fd = fd;
  run.outline = width_only ? nullptr : outline;
  run.width_only = width_only;
  StartRun(r, kCffRunGlyph);
  int64_t length = 0;
  const int64_t at = CffIndexElement(r, r->charstrings, glyph, &length);
  CffSeek(r, at);
  run.limit = at + length;
  if (!Interpret(r)) {
    // A return outside any subroutine ends the glyph as endchar would.
    TakeWidth(r, false);
    ClosePath(r);
    if (!run.width_only && run.outline && run.outline->end) run.outline->end(run.outline->user);
  }
  run.ended = true;
  run.width_only = false;
  TransformBox(r);
}

}  // namespace otc
