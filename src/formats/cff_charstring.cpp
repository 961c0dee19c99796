// The Type 2 charstring interpreter: the operand stack, arithmetic, blend,
// subroutines, and the outline, hints, hint replacement, width and accent
// components of a glyph.
//
// Every operator checks the stack before it reads, subroutines nest at most
// kMaxNesting levels, and the bytes a glyph may run inside subroutines are
// limited, so that a hostile table can neither read outside the stack, the
// charstring or a subroutine nor keep the interpreter busy beyond its size.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <random>

#include "formats/cff_reader.h"
#include "model/components.h"
#include "model/contour.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/hints.h"
#include "model/points.h"

namespace {

// Operators (escaped ones as 1000 + the second byte).
enum : int32_t {
  kHstem = 1,
  kVstem = 3,
  kVmoveto = 4,
  kRlineto = 5,
  kHlineto = 6,
  kVlineto = 7,
  kRrcurveto = 8,
  kCallsubr = 10,
  kReturn = 11,
  // Run joins this prefix and the byte after it into one code: 12 followed by 34 becomes 1034,
  // kHflex.
  kEscape = 12,
  kEndchar = 14,
  kBlend = 16,
  kHstemhm = 18,
  kHintmask = 19,
  kCntrmask = 20,
  kRmoveto = 21,
  kHmoveto = 22,
  kVstemhm = 23,
  kRcurveline = 24,
  kRlinecurve = 25,
  kVvcurveto = 26,
  kHhcurveto = 27,
  // Run reads this as the prefix of a two-byte integer, so it does not get as far as Operator.
  kShortInt = 28,
  kCallgsubr = 29,
  kVhcurveto = 30,
  kHvcurveto = 31,
  kAnd = 1003,
  kOr = 1004,
  kNot = 1005,
  kStore = 1008,
  kAbs = 1009,
  kAdd = 1010,
  kSub = 1011,
  kDiv = 1012,
  kLoad = 1013,
  kNeg = 1014,
  kEq = 1015,
  kDrop = 1018,
  kPut = 1020,
  kGet = 1021,
  kIfelse = 1022,
  kRandom = 1023,
  kMul = 1024,
  kSqrt = 1026,
  kDup = 1027,
  kExch = 1028,
  kIndex = 1029,
  kRoll = 1030,
  kHflex = 1034,
  kFlex = 1035,
  kHflex1 = 1036,
  kFlex1 = 1037,
};

// Bytes one glyph may run inside subroutines, all levels together: twice the
// longest charstring, which is what subroutines were cut from. Ten levels of
// subroutines that each call the next thousands of times would otherwise run
// for years on a table of a few kilobytes.
constexpr int64_t kSubroutineBudget = 2 * (int64_t(CFF_READER::kMaxCharstring) + 1);

// A double as an integer slot: truncated toward zero, saturating, NaN 0.
int32_t TruncateSaturating(double v) {
  // NaN fails both comparisons below and would reach the cast, which is undefined for it.
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return int32_t(v);
}

// A NaN would spread into matrices and blue values; it reads as 0.
double CleanReal(double v) {
  return std::isnan(v) ? 0.0 : v;
}

int32_t ClampMasters(int32_t m) {
  // The result bounds loops over arrays of kMaxMasters entries, and at least 1 keeps slot 0 in
  // use.
  return std::clamp(m, 1, CFF_READER::kMaxMasters);
}

// One run of charstring code (a glyph, its subroutines, or DICT code) with
// the subroutine budget shared by all its levels.
class INTERPRETER {
 public:
  // The stack, the read position, the current point and the endchar flag live in the reader and
  // outlast this object. The subroutine budget and the random sequence belong to the object and
  // start afresh with it.
  INTERPRETER(CFF_READER& reader, GLYPH* glyph) : r_(reader), glyph_(glyph) {
    masters_ = glyph ? ClampMasters(glyph->Masters()) : ClampMasters(reader.masters);
  }

  // Returns a negative code on failure, the number of stack entries after endchar, and 0 when a
  // return ends the level.
  int32_t Run();

 private:
  int32_t Count() const { return r_.stack_count; }
  CFF_READER::OPERAND& At(int32_t i) { return r_.stack[i]; }
  void Clear() { r_.stack_count = 0; }
  // Sets the master slots of an entry to its integer value: arithmetic and
  // stack operators make plain entries.
  static void Flatten(CFF_READER::OPERAND& e) {
    std::fill(std::begin(e.master), std::end(e.master), e.value);
  }

  int32_t Operator(int32_t op);
  int32_t Escape(int32_t op);
  int32_t CallSubroutine(bool global);

  // Outline.
  void AppendNode(uint16_t kind, const SPOINT* points);
  void StartContour();
  int32_t MoveTo(int32_t op);
  void LineBy(int32_t dxIndex, int32_t dyIndex);  // -1: no offset on that axis
  void LineByValue(int32_t i, bool horizontal);
  // One curve from six entries of the stack (-1 for a zero offset).
  void CurveBy(const int32_t (&index)[6]);
  // The rows of d are dx1 dy1 dx2 dy2 dx3 dy3, with one column per master.
  void CurveByValues(const int32_t (&d)[6][CFF_READER::kMaxMasters]);
  int32_t Lines(int32_t op);
  int32_t Curves(int32_t op);
  int32_t FlexOperator(int32_t op);

  // Hints and width.
  void Stems(int direction);
  int32_t HintMask(bool record);
  int32_t EndChar();
  void AddComponent(int32_t code, const int32_t* dx, const int32_t* dy);

  // Held by reference: nested calls of Run all work on the same stack and source position.
  CFF_READER& r_;
  GLYPH* glyph_;
  int32_t masters_ = 1;
  // Lowered by the length of each subroutine called and not given back on return.
  int64_t budget_ = kSubroutineBudget;
  // random: the same sequence for every run, so that a glyph reads the same
  // way every time.
  std::minstd_rand random_;
};

void INTERPRETER::StartContour() {
  // Once the glyph has any node this does nothing, so the drawing methods can call it before every
  // segment.
  if (glyph_->NodeCount() != 0) return;
  // Drawing before any moveto starts the contour at the current point, so
  // that the segment itself is kept.
  SPOINT points[CFF_READER::kMaxMasters];
  for (int32_t m = 0; m < masters_; ++m)
    points[m] = SPOINT::Wrap(r_.current_x[m], r_.current_y[m]);
  AppendNode(nMOVE, points);
}

// The low four bits of kind give the number of points per master. The points are grouped by point,
// not by master: first the first point in all masters, then the second in all masters.
void INTERPRETER::AppendNode(uint16_t kind, const SPOINT* points) {
  GLYPH& g = *glyph_;
  NODE_BUFFER buffer;
  buffer.node.header = kind;
  std::copy(points, points + (kind & 0x0F) * masters_, buffer.points);
  // The outline grows by its own size rather than by small steps.
  const int32_t size = NODE::Size(kind, masters_);
  if (g.CapacityBytes() - g.UsedBytes() < size) g.Reserve(std::max({size, g.UsedBytes(), 512}));
  g.AppendNode(&buffer.node);
}

// Operands are taken from the top, so an extra entry below them is left over as the width. With
// 100 10 20 on the stack, rmoveto moves by (10, 20) and leaves 100 at the bottom for SetWidth.
int32_t INTERPRETER::MoveTo(int32_t op) {
  const int32_t n = op == kRmoveto ? 2 : 1;
  if (Count() < n) return kCffTooFewOperands;
  const int32_t top = Count() - 1;
  SPOINT points[CFF_READER::kMaxMasters];
  for (int32_t m = 0; m < masters_; ++m) {
    const int32_t dx = op == kRmoveto   ? At(top - 1).master[m]
                       : op == kHmoveto ? At(top).master[m]
                                        : 0;
    const int32_t dy = op == kRmoveto || op == kVmoveto ? At(top).master[m] : 0;
    r_.current_x[m] = WrapAdd(r_.current_x[m], dx);
    r_.current_y[m] = WrapAdd(r_.current_y[m], dy);
    points[m] = SPOINT::Wrap(r_.current_x[m], r_.current_y[m]);
  }
  AppendNode(nMOVE, points);
  r_.stack_count -= n;
  // With nothing left over this returns at once and the width set earlier stands.
  r_.SetWidth(glyph_);
  return 0;
}

void INTERPRETER::LineBy(int32_t dxIndex, int32_t dyIndex) {
  // Must come before the current point changes, because a missing moveto is placed at the point
  // where the line starts.
  StartContour();
  SPOINT points[CFF_READER::kMaxMasters];
  for (int32_t m = 0; m < masters_; ++m) {
    if (dxIndex >= 0) r_.current_x[m] = WrapAdd(r_.current_x[m], At(dxIndex).master[m]);
    if (dyIndex >= 0) r_.current_y[m] = WrapAdd(r_.current_y[m], At(dyIndex).master[m]);
    points[m] = SPOINT::Wrap(r_.current_x[m], r_.current_y[m]);
  }
  AppendNode(nLINE, points);
}

void INTERPRETER::LineByValue(int32_t i, bool horizontal) {
  if (horizontal)
    LineBy(i, -1);
  else
    LineBy(-1, i);
}

// Each offset pair is relative to the point before it. From (0, 0) the offsets 10 0 5 5 0 10 give
// the control points (10, 0) and (15, 5) and the end point (15, 15), which becomes the current
// point for the next segment.
void INTERPRETER::CurveByValues(const int32_t (&d)[6][CFF_READER::kMaxMasters]) {
  StartContour();
  // A curve node holds its end point first, then the two control points.
  SPOINT points[3 * CFF_READER::kMaxMasters];
  for (int32_t m = 0; m < masters_; ++m) {
    const int32_t x1 = WrapAdd(r_.current_x[m], d[0][m]);
    const int32_t y1 = WrapAdd(r_.current_y[m], d[1][m]);
    const int32_t x2 = WrapAdd(x1, d[2][m]);
    const int32_t y2 = WrapAdd(y1, d[3][m]);
    r_.current_x[m] = WrapAdd(x2, d[4][m]);
    r_.current_y[m] = WrapAdd(y2, d[5][m]);
    points[m] = SPOINT::Wrap(r_.current_x[m], r_.current_y[m]);
    points[masters_ + m] = SPOINT::Wrap(x1, y1);
    points[2 * masters_ + m] = SPOINT::Wrap(x2, y2);
  }
  AppendNode(nCURVE, points);
}

// Copies the offsets out of the stack for each master, so the operators can describe a curve by
// stack positions alone.
void INTERPRETER::CurveBy(const int32_t (&index)[6]) {
  int32_t d[6][CFF_READER::kMaxMasters];
  for (int k = 0; k < 6; ++k)
    for (int32_t m = 0; m < masters_; ++m)
      d[k][m] = index[k] >= 0 ? At(index[k]).master[m] : 0;
  CurveByValues(d);
}

// Operands are read from the bottom up and stay on the stack until all lines are drawn. For
// rlineto an unpaired last operand is dropped: five operands draw two lines.
int32_t INTERPRETER::Lines(int32_t op) {
  const int32_t count = Count();
  if (op == kRlineto) {
    if (count < 2) return kCffTooFewOperands;
    for (int32_t i = 0; i + 1 < count; i += 2)
      LineBy(i, i + 1);
  } else {
    if (count < 1) return kCffTooFewOperands;
    // The operator fixes the direction of the first line and each further operand turns it: three
    // operands of hlineto draw horizontal, vertical, horizontal.
    bool horizontal = op == kHlineto;
    for (int32_t i = 0; i < count; ++i) {
      LineByValue(i, horizontal);
      horizontal = !horizontal;
    }
  }
  Clear();
  return 0;
}

// Operands are indexed from the bottom of the stack, so it is cleared only after the last curve.
// Operands that do not fill a whole curve are dropped with it.
int32_t INTERPRETER::Curves(int32_t op) {
  const int32_t count = Count();
  switch (op) {
    case kRrcurveto:
      if (count < 6) return kCffTooFewOperands;
      for (int32_t i = 0; i + 5 < count; i += 6)
        CurveBy({i, i + 1, i + 2, i + 3, i + 4, i + 5});
      break;
    case kRcurveline: {
      if (count < 8) return kCffTooFewOperands;
      // The last two operands are kept for the line: 14 operands make (14 - 2) / 6 = 2 curves, and
      // the line uses entries 12 and 13.
      const int32_t curves = (count - 2) / 6;
      for (int32_t c = 0; c < curves; ++c) {
        const int32_t i = c * 6;
        CurveBy({i, i + 1, i + 2, i + 3, i + 4, i + 5});
      }
      LineBy(count - 2, count - 1);
      break;
    }
    case kRlinecurve: {
      if (count < 8) return kCffTooFewOperands;
      // The last six operands are kept for the curve: 10 operands make (10 - 6) / 2 = 2 lines, and
      // the curve starts at entry 4.
      const int32_t lines = (count - 6) / 2;
      for (int32_t l = 0; l < lines; ++l)
        LineBy(2 * l, 2 * l + 1);
      const int32_t i = count - 6;
      CurveBy({i, i + 1, i + 2, i + 3, i + 4, i + 5});
      break;
    }
    case kVvcurveto:
    case kHhcurveto: {
      // An odd count leads with the offset across the curves' direction.
      const int32_t lead = count & 1;
      if (count - lead < 4) return kCffTooFewOperands;
      const bool vertical = op == kVvcurveto;
      for (int32_t i = lead; i + 3 < count; i += 4) {
        // The leading offset sits at index 0 and belongs to the first curve alone. With five
        // operands vvcurveto reads dx1 from entry 0, dy1 from 1, dx2 and dy2 from 2 and 3, and dy3
        // from 4; dx3 is zero.
        const int32_t across = i == lead && lead ? 0 : -1;
        if (vertical)
          CurveBy({across, i, i + 1, i + 2, -1, i + 3});
        else
          CurveBy({i, across, i + 1, i + 2, i + 3, -1});
      }
      break;
    }
    case kVhcurveto:
    case kHvcurveto: {
      if (count < 4) return kCffTooFewOperands;
      // A count of 4n + 1 ends with the last curve's free coordinate.
      const int32_t groups = count / 4;
      // Nine operands make two curves, and entry 8 is the extra one. With any other remainder the
      // last curve ends exactly along its axis.
      const int32_t extra = count % 4 == 1 ? count - 1 : -1;
      bool vertical = op == kVhcurveto;
      for (int32_t g = 0; g < groups; ++g) {
        const int32_t i = g * 4;
        // Only the last curve may end off its axis; the earlier ones pass -1, a zero offset.
        const int32_t last = g == groups - 1 ? extra : -1;
        if (vertical)
          CurveBy({-1, i, i + 1, i + 2, i + 3, last});
        else
          CurveBy({i, -1, i + 1, i + 2, last, i + 3});
        // A curve that leaves vertically arrives horizontally and the other way round, so the next
        // one starts along the axis this one ended on.
        vertical = !vertical;
      }
      break;
    }
    default:
      break;
  }
  Clear();
  return 0;
}

int32_t INTERPRETER::FlexOperator(int32_t op) {
  const int32_t count = Count();
  // Rows 0 to 5 are the first curve and 6 to 11 the second, each as dx dy pairs. They start at
  // zero, so the shorter operators fill in only the offsets they carry: hflex leaves dy1, dy3, dy4
  // and dy6 alone.
  int32_t d[12][CFF_READER::kMaxMasters] = {};
  switch (op) {
    case kFlex: {
      // Twelve offsets below the flex depth, which an outline does not use.
      if (count < 13) return kCffTooFewOperands;
      // Counts back from the top of the stack, while the other three flex operators read from the
      // bottom.
      const int32_t base = count - 13;
      for (int k = 0; k < 12; ++k)
        for (int32_t m = 0; m < masters_; ++m)
          d[k][m] = At(base + k).master[m];
      break;
    }
    case kHflex:
      // dx1 dx2 dy2 dx3 dx4 dx5 dx6: back on the starting height.
      if (count < 7) return kCffTooFewOperands;
      for (int32_t m = 0; m < masters_; ++m) {
        d[0][m] = At(0).master[m];
        d[2][m] = At(1).master[m];
        d[3][m] = At(2).master[m];
        d[4][m] = At(3).master[m];
        d[6][m] = At(4).master[m];
        d[8][m] = At(5).master[m];
        // The second vertical offset undoes dy2, the only other one, so the flex ends at the
        // height it began.
        d[9][m] = WrapSub(0, At(2).master[m]);
        d[10][m] = At(6).master[m];
      }
      break;
    case kHflex1:
      // dx1 dy1 dx2 dy2 dx3 dx4 dx5 dy5 dx6: back on the starting height.
      if (count < 9) return kCffTooFewOperands;
      for (int32_t m = 0; m < masters_; ++m) {
        d[0][m] = At(0).master[m];
        d[1][m] = At(1).master[m];
        d[2][m] = At(2).master[m];
        d[3][m] = At(3).master[m];
        d[4][m] = At(4).master[m];
        d[6][m] = At(5).master[m];
        d[8][m] = At(6).master[m];
        d[9][m] = At(7).master[m];
        d[10][m] = At(8).master[m];
        // The last offset cancels the sum of the others: dy1 = 2, dy2 = 8 and dy5 = -7 add up to
        // 3, so dy6 is -3.
        d[11][m] = WrapSub(0, WrapAdd(WrapAdd(d[1][m], d[3][m]), d[9][m]));
      }
      break;
    case kFlex1:
      // Five offset pairs and d6, which runs along the axis the flex moved
      // further on (y when both are equal); the other axis returns to the start.
      if (count < 11) return kCffTooFewOperands;
      for (int32_t m = 0; m < masters_; ++m) {
        // Summed in 64 bits, so that the comparison of the two distances below sees the true
        // totals and not wrapped ones.
        int64_t sx = 0;
        int64_t sy = 0;
        for (int k = 0; k < 10; k += 2) {
          d[k][m] = At(k).master[m];
          d[k + 1][m] = At(k + 1).master[m];
          sx += d[k][m];
          sy += d[k + 1][m];
        }
        const int32_t d6 = At(10).master[m];
        // Keeps the low 32 bits of the sum, which matches the wrapping additions that move the
        // current point.
        const int32_t backX = WrapSub(0, int32_t(uint32_t(uint64_t(sx))));
        const int32_t backY = WrapSub(0, int32_t(uint32_t(uint64_t(sy))));
        // With sx = 50, sy = 3 and d6 = 10 the last offset is (10, -3): the flex ends 60 units
        // along and back at its starting height. The choice is made for each master on its own.
        if (std::llabs(sx) > std::llabs(sy)) {
          d[10][m] = d6;
          d[11][m] = backY;
        } else {
          d[10][m] = backX;
          d[11][m] = d6;
        }
      }
      break;
    default:
      return 0;
  }
  int32_t first[6][CFF_READER::kMaxMasters];
  int32_t second[6][CFF_READER::kMaxMasters];
  for (int k = 0; k < 6; ++k)
    for (int32_t m = 0; m < masters_; ++m) {
      first[k][m] = d[k][m];
      second[k][m] = d[k + 6][m];
    }
  // The first curve moves the current point to the joint, from which the second one starts.
  CurveByValues(first);
  CurveByValues(second);
  Clear();
  return 0;
}

// Direction 1 adds horizontal stems and 2 vertical ones. With 50 10 20 30 5 on the stack the width
// entry is 50; the first stem lies at 10 with width 20 and ends at 30, so the second lies at 30 +
// 30 = 60 with width 5.
void INTERPRETER::Stems(int direction) {
  const int32_t count = Count();
  const int32_t first = count & 1;  // an odd count leads with the width
  if (count >= 2) {
    if (!glyph_->hints) glyph_->hints = std::make_unique<HINTSET>(masters_);
    HINTSET& hints = *glyph_->hints;
    // A hint set already on the glyph brings its own master count, which can differ from masters_.
    const int32_t hintMasters = ClampMasters(hints.masters);
    EXARRAY<SHINT>& array = hints.Hints(direction);
    // Each stem's edge is relative to the previous stem's far edge.
    int32_t edge[CFF_READER::kMaxMasters] = {};
    SHINT values[CFF_READER::kMaxMasters];
    for (int32_t i = first; i + 1 < count; i += 2) {
      for (int32_t m = 0; m < hintMasters; ++m) {
        const int32_t position = WrapAdd(edge[m], At(i).master[m]);
        const int32_t width = At(i + 1).master[m];
        edge[m] = WrapAdd(position, width);
        // Only the stored values are narrowed to 16 bits; the running edge stays in 32 bits.
        values[m] = SHINT(int16_t(position), int16_t(width));
      }
      array.Append(values, 1);
      // HintMask works out the length of a mask and the meaning of its bits from these counts, so
      // each stem appended must be counted here.
      if (direction == 1)
        ++r_.hstem_count;
      else
        ++r_.vstem_count;
    }
  }
  // Leaves just the width entry, if there is one, for SetWidth; with an even count the stack is
  // empty and the width is untouched.
  r_.stack_count = first;
  r_.SetWidth(glyph_);
}

// The mask bytes follow the operator in the code. They are skipped even when record is false,
// since Run would otherwise execute them as operators.
int32_t INTERPRETER::HintMask(bool record) {
  // Stem pairs left before the mask are vertical stems.
  Stems(2);
  // One bit per stem, rounded up to whole bytes: 7 horizontal and 4 vertical stems need (11 + 7) /
  // 8 = 2 bytes. Stems left on the stack count too, so they have to be added first.
  const int64_t bytes = (int64_t(r_.hstem_count) + r_.vstem_count + 7) / 8;
  if (r_.source_end - r_.source_position < bytes) return kCffEndOfData;
  const uint8_t* mask = r_.source + r_.source_position;
  r_.source_position += int32_t(bytes);
  if (!record) return 0;
  if (!glyph_->hints) glyph_->hints = std::make_unique<HINTSET>(masters_);
  EXARRAY<REPLACERECORD>& table = glyph_->hints->replaceTable;
  // Opens a group in the table: the marker carries the number of nodes so far, and the records
  // after it name the hints the mask turns on at that place.
  const REPLACERECORD marker{REPLACERECORD::kPoint, glyph_->NodeCount()};
  table.Append(&marker, 1);
  const int32_t hints = r_.hstem_count + r_.vstem_count;
  for (int32_t k = 0; k < hints; ++k) {
    // Bits run from the high end of each byte: stem 0 is 0x80 of the first byte, stem 9 is 0x40 of
    // the second.
    if (!(mask[k / 8] & (0x80 >> (k % 8)))) continue;
    // Horizontal stems come first in the mask. With three of them, bit 5 is the vertical stem 5 -
    // 3 = 2.
    const REPLACERECORD hint = k < r_.hstem_count
                                   ? REPLACERECORD{REPLACERECORD::kHorizontal, k}
                                   : REPLACERECORD{REPLACERECORD::kVertical, k - r_.hstem_count};
    table.Append(&hint, 1);
  }
  return 0;
}

// A null dx or dy means no offset in any master.
void INTERPRETER::AddComponent(int32_t code, const int32_t* dx, const int32_t* dy) {
  // Codes name characters of the standard encoding; one outside it names none.
  if (code < 0 || code > 255) return;
  SEACDATA component;
  component.index = r_.font ? r_.font->FindGlyphForEncodingCode(code, r_.work_encoding.get()) : -1;
  for (int32_t m = 0; m < masters_; ++m)
    component.delta[m] = SPOINT::Wrap(dx ? dx[m] : 0, dy ? dy[m] : 0);
  if (!glyph_->components) glyph_->components = std::make_unique<EXARRAY<SEACDATA>>();
  glyph_->components->Append(&component, 1);
  // The component stays in the list with its negative index. Its position and code are noted, and
  // the position is count - 1 because the entry has just been appended.
  if (component.index < 0)
    r_.unresolved_components.push_back({glyph_->components->count - 1, code});
}

// The number of entries tells what they mean: up to one is a width, four are an accented
// character, and five are a width followed by an accented character. Two or three fit none of
// these.
int32_t INTERPRETER::EndChar() {
  const int32_t count = Count();
  if (count == 2 || count == 3) return kCffTooFewOperands;
  if (count <= 1) {
    r_.SetWidth(glyph_);
  } else if (count == 4 || count == 5) {
    // With 600 120 200 65 193 on the stack base is 1: the glyph for code 65 goes to the origin,
    // the one for code 193 is shifted by (120, 200), and 600 remains as the width.
    const int32_t base = count - 4;
    int32_t adx[CFF_READER::kMaxMasters];
    int32_t ady[CFF_READER::kMaxMasters];
    for (int32_t m = 0; m < masters_; ++m) {
      adx[m] = At(base).master[m];
      ady[m] = At(base + 1).master[m];
    }
    AddComponent(At(base + 2).value, nullptr, nullptr);
    AddComponent(At(base + 3).value, adx, ady);
    r_.stack_count = base;
    r_.SetWidth(glyph_);
  }
  // More than five entries: nothing here is an accented character or a width.
  return 0;
}

// The subroutine works on the caller's stack, so operands pass in and results come back without
// copying. Only the place in the code is saved and restored.
int32_t INTERPRETER::CallSubroutine(bool global) {
  int32_t number = 0;
  if (const int32_t popped = r_.PopInt(&number); popped < 0) return popped;
  const CFF_INDEX* index = nullptr;
  int64_t bias = 0;
  if (global) {
    index = &r_.global_subrs;
    bias = r_.global_bias;
  } else {
    // A Font DICT whose Private DICT named no Subrs has no INDEX to call into.
    const size_t fd = size_t(std::max(r_.current_font_dict, 0));
    if (fd < r_.local_subrs.size()) index = r_.local_subrs[fd].get();
    if (fd < r_.local_biases.size()) bias = r_.local_biases[fd];
  }
  if (!index) return kCffBadSubrNumber;
  // Subroutine numbers are stored shifted by the bias: with a bias of 107, the operand -100 calls
  // subroutine 7. The sum is made in 64 bits, so an extreme operand cannot overflow it.
  const int64_t i = int64_t(number) + bias;
  // A subroutine ends where the next offset begins, so the entry after i must exist as well.
  if (i < 0 || i >= index->count || size_t(i) + 1 >= index->offsets.size())
    return kCffBadSubrNumber;
  const int32_t start = index->offsets[size_t(i)];
  const int32_t end = index->offsets[size_t(i) + 1];
  if (start < 0 || end < start || size_t(end) > index->data.size()) return kCffBadSubrNumber;
  if (r_.nesting >= CFF_READER::kMaxNesting) return kCffNestingTooDeep;
  // The whole length is charged before the subroutine runs, however little of it is executed.
  // Running out reports the same error as nesting too deeply.
  budget_ -= end - start;
  if (budget_ < 0) return kCffNestingTooDeep;

  const uint8_t* savedSource = r_.source;
  const int32_t savedPosition = r_.source_position;
  const int32_t savedEnd = r_.source_end;
  r_.SetSource(index->data.data(), start, end - start);
  ++r_.nesting;
  const int32_t result = Run();
  --r_.nesting;
  if (result < 0) {
    // With the flag set, Run refuses to go on with this glyph until ReadGlyph clears it.
    r_.endchar = 1;
    return result;
  }
  // An endchar inside a subroutine ends the whole glyph, so the caller's place is not restored;
  // Run sees the flag at each outer level and stops there too.
  if (r_.endchar) return r_.stack_count;
  r_.source = savedSource;
  r_.source_position = savedPosition;
  r_.source_end = savedEnd;
  return 0;
}

// Reads one number or operator per turn. Numbers go on the stack, and operators go to Operator or
// Escape, which return a negative code to abort.
int32_t INTERPRETER::Run() {
  if (r_.endchar) return kCffAfterEndchar;
  for (;;) {
    // In a glyph's code a level has to finish with return or endchar; merely reaching its last
    // byte is an error.
    if (r_.source_position >= r_.source_end) return kCffEndOfData;
    const uint8_t* s = r_.source;
    const int32_t b = s[r_.source_position++];
    // Counts the bytes after the one just read, which the longer number forms check before they
    // read on.
    const int32_t left = r_.source_end - r_.source_position;
    int32_t pushed = 0;
    if (b >= 32 && b <= 246) {
      // One byte covers -107 to 107: byte 32 is -107, 139 is 0 and 246 is 107.
      pushed = r_.PushInt(b - 139);
    } else if (b >= 247 && b <= 254) {
      if (left < 1) return kCffEndOfData;
      const int32_t w = s[r_.source_position++];
      // Two bytes continue where the single byte stops: 247 0 is 108 and 250 255 is 1131, while
      // 251 0 is -108 and 254 255 is -1131.
      pushed = r_.PushInt(b <= 250 ? (b - 247) * 256 + w + 108 : -(b - 251) * 256 - w - 108);
    } else if (b == kShortInt) {
      if (left < 2) return kCffEndOfData;
      // The cast to a signed 16-bit value restores the sign: the bytes FF 38 read as -200.
      const int16_t v = int16_t(uint16_t(s[r_.source_position] << 8 | s[r_.source_position + 1]));
      r_.source_position += 2;
      pushed = r_.PushInt(v);
    } else if (b == 255) {
      if (left < 4) return kCffEndOfData;
      const uint32_t u =
          uint32_t(s[r_.source_position]) << 24 | uint32_t(s[r_.source_position + 1]) << 16 |
          uint32_t(s[r_.source_position + 2]) << 8 | uint32_t(s[r_.source_position + 3]);
      r_.source_position += 4;
      // A signed number with 16 fraction bits: the bytes 00 01 80 00 read as 1.5.
      pushed = r_.PushReal(double(int32_t(u)) / 65536.0);
    } else {
      int32_t op = b;
      if (b == kEscape) {
        if (left < 1) return kCffEndOfData;
        op = 1000 + s[r_.source_position++];
      }
      const int32_t result = op >= 1000 ? Escape(op) : Operator(op);
      if (result < 0) return result;
      // Tests the flag as well as the operator, because the endchar may have run inside a
      // subroutine called here.
      if (op == kEndchar || r_.endchar) return r_.stack_count;
      if (op == kReturn && result == 1) return 0;
      continue;
    }
    if (pushed < 0) return pushed;
  }
}

// Single-byte operators. 1 from return asks the caller to leave the level.
int32_t INTERPRETER::Operator(int32_t op) {
  // The first switch deals with code that has no glyph, where drawing operators just empty the
  // stack. Past it glyph_ is known to be set, which the outline and hint methods rely on without
  // checking.
  const bool paths = glyph_ != nullptr;
  switch (op) {
    case kHstem:
    case kHstemhm:
    case kVstem:
    case kVstemhm:
    case kCntrmask:
    case kHintmask:
    case kRmoveto:
    case kHmoveto:
    case kVmoveto:
    case kRlineto:
    case kHlineto:
    case kVlineto:
    case kRrcurveto:
    case kRcurveline:
    case kRlinecurve:
    case kVvcurveto:
    case kHhcurveto:
    case kVhcurveto:
    case kHvcurveto:
      if (!paths) {
        // DICT code draws nothing; only its stack matters.
        Clear();
        return 0;
      }
      break;
    case kCallsubr:
    case kCallgsubr:
      if (!paths) {
        Clear();
        return 0;
      }
      return CallSubroutine(op == kCallgsubr);
    case kReturn:
      if (!paths) {
        Clear();
        return 0;
      }
      return 1;
    case kEndchar: {
      if (paths) {
        // An error leaves before the endchar flag is set.
        if (const int32_t result = EndChar(); result < 0) return result;
      }
      r_.endchar = 1;
      return 0;
    }
    case kBlend: {
      int32_t n = 0;
      if (const int32_t popped = r_.PopInt(&n); popped < 0) return popped;
      if (n < 0) return kCffBlendNegative;
      // Blend returns the number of results, which becomes 0 here so that Run does not mistake it
      // for a special result.
      return r_.Blend(n) < 0 ? kCffTooFewOperands : 0;
    }
    default:
      // Unknown operators leave their operands where they are.
      return 0;
  }
  switch (op) {
    case kHstem:
    case kHstemhm:
      Stems(1);
      return 0;
    case kVstem:
    case kVstemhm:
      Stems(2);
      return 0;
    case kHintmask:
    case kCntrmask: {
      const int32_t result = HintMask(op == kHintmask);
      Clear();
      return result;
    }
    case kRmoveto:
    case kHmoveto:
    case kVmoveto:
      return MoveTo(op);
    case kRlineto:
    case kHlineto:
    case kVlineto:
      return Lines(op);
    default:
      return Curves(op);
  }
}

// Operands come off in reverse order, so b and y hold the top entry. Arithmetic is done twice, on
// the integer and on the real slot. Push returns the new entry count, and std::min(..., 0) turns
// that into 0 while it lets a negative error code through.
int32_t INTERPRETER::Escape(int32_t op) {
  int32_t a = 0;
  int32_t b = 0;
  double x = 0;
  double y = 0;
  switch (op) {
    case kAnd:
    case kOr: {
      if (r_.PopInt(&b) < 0 || r_.PopInt(&a) < 0) return kCffTooFewOperands;
      const bool v = op == kAnd ? (a != 0 && b != 0) : (a != 0 || b != 0);
      return std::min(r_.PushInt(v ? 1 : 0), 0);
    }
    case kNot:
      if (r_.PopInt(&a) < 0) return kCffTooFewOperands;
      return std::min(r_.PushInt(a == 0 ? 1 : 0), 0);
    case kAbs:
    case kNeg: {
      if (Count() < 1) return kCffTooFewOperands;
      CFF_READER::OPERAND& e = At(Count() - 1);
      // -2^31 has no positive counterpart in 32 bits and stays itself.
      if (op == kNeg || e.value < 0) e.value = WrapSub(0, e.value);
      e.real = op == kNeg ? -e.real : std::fabs(e.real);
      Flatten(e);
      return 0;
    }
    case kAdd:
    case kSub:
    case kMul:
    case kDiv: {
      if (r_.Pop(&b, &y) < 0 || r_.Pop(&a, &x) < 0) return kCffTooFewOperands;
      if (op == kAdd) return std::min(r_.Push(WrapAdd(a, b), CleanReal(x + y)), 0);
      if (op == kSub) return std::min(r_.Push(WrapSub(a, b), CleanReal(x - y)), 0);
      if (op == kMul) return std::min(r_.Push(WrapMul(a, b), CleanReal(x * y)), 0);
      // Tests the real divisor. One such as 0.25 has 0 in its integer slot and still divides the
      // real values; the integer result is then a unchanged.
      if (y == 0.0) return kCffDivideByZero;
      // -2^31 / -1 does not fit and stays -2^31.
      const int32_t q = b == 0 ? a : (b == -1 ? WrapSub(0, a) : a / b);
      return std::min(r_.Push(q, CleanReal(x / y)), 0);
    }
    case kEq:
      // Compares the real slots, because different fractions can share one integer.
      if (r_.PopReal(&y) < 0 || r_.PopReal(&x) < 0) return kCffTooFewOperands;
      return std::min(r_.PushInt(x == y ? 1 : 0), 0);
    case kDrop:
      if (Count() < 1) return kCffTooFewOperands;
      --r_.stack_count;
      return 0;
    case kPut:
      if (r_.PopInt(&b) < 0 || r_.Pop(&a, &x) < 0) return kCffTooFewOperands;
      // An index outside the transient array stores nothing; the code goes on.
      r_.Put(b, a, x);
      return 0;
    case kGet:
      if (r_.PopInt(&b) < 0) return kCffTooFewOperands;
      // Outside the transient array there is nothing to fetch: 0 stands in.
      if (r_.Get(b, &a, &x) < 0) {
        a = 0;
        x = 0;
      }
      return std::min(r_.Push(a, x), 0);
    case kIfelse: {
      double v2 = 0;
      double v1 = 0;
      int32_t s2 = 0;
      int32_t s1 = 0;
      double s2r = 0;
      double s1r = 0;
      if (r_.PopReal(&v2) < 0 || r_.PopReal(&v1) < 0 || r_.Pop(&s2, &s2r) < 0 ||
          r_.Pop(&s1, &s1r) < 0)
        return kCffTooFewOperands;
      // The entries are s1 s2 v1 v2 from the bottom up, and s1 wins when v1 is not greater than
      // v2: 10 20 3 5 leaves 10.
      return std::min(v1 > v2 ? r_.Push(s2, s2r) : r_.Push(s1, s1r), 0);
    }
    case kRandom: {
      // A value in (0, 1]: never 0, so that code may divide by it.
      const double span = double(std::minstd_rand::max() - std::minstd_rand::min()) + 1.0;
      const double v = (double(random_() - std::minstd_rand::min()) + 1.0) / span;
      return std::min(r_.PushReal(v), 0);
    }
    case kSqrt:
      if (r_.PopReal(&x) < 0) return kCffTooFewOperands;
      if (x < 0) return kCffSqrtNegative;
      return std::min(r_.PushReal(std::sqrt(x)), 0);
    case kDup:
      if (r_.Pop(&a, &x) < 0) return kCffTooFewOperands;
      // This refills the slot just popped and cannot fail; only the second push can find the stack
      // full.
      r_.Push(a, x);
      return std::min(r_.Push(a, x), 0);
    case kExch:
      if (Count() < 2) return kCffTooFewOperands;
      // Swaps whole entries, so blended master values move with them, whereas dup goes through Pop
      // and Push and makes plain entries.
      std::swap(At(Count() - 1), At(Count() - 2));
      return 0;
    case kIndex: {
      if (r_.PopInt(&a) < 0) return kCffTooFewOperands;
      // A negative index copies the top entry, as 0 does.
      if (a < 0) a = 0;
      if (a >= Count()) return kCffTooFewOperands;
      const CFF_READER::OPERAND copy = At(Count() - 1 - a);
      if (Count() >= CFF_READER::kStackSize) return kCffTooManyOperands;
      At(r_.stack_count++) = copy;
      return 0;
    }
    case kRoll: {
      // The top entry is the number of steps and the one below it the size of the group. With the
      // entries 1 2 3, a group of 3 and one step up give 3 1 2.
      if (r_.PopInt(&b) < 0 || r_.PopInt(&a) < 0) return kCffTooFewOperands;
      const int32_t n = a;
      if (n < 0) return kCffRollNegative;
      if (n > Count()) return kCffTooFewOperands;
      if (n == 0 || b == 0) return 0;
      // Every n steps bring the group back to where it was, each of its
      // entries having wrapped once; only the remainder needs moving.
      const int64_t steps = b < 0 ? -int64_t(b) : int64_t(b);
      // Seven steps on a group of 3 come to one move, so a huge step count costs no more than n -
      // 1 moves.
      const int32_t moves = int32_t(steps % n);
      for (int32_t k = 0; k < moves; ++k) {
        if (b > 0)
          r_.RollUp(n);
        else
          r_.RollDown(n);
      }
      // RollUp and RollDown flatten an entry as it wraps. The full turns left out would have done
      // so to the whole group, so it is done here.
      if (steps >= n)
        for (int32_t i = Count() - n; i < Count(); ++i)
          Flatten(At(i));
      return 0;
    }
    case kStore:
    case kLoad: {
      const int32_t n = op == kStore ? 4 : 3;
      if (Count() < n) return kCffTooFewOperands;
      r_.stack_count -= n;
      return 0;
    }
    case kHflex:
    case kFlex:
    case kHflex1:
    case kFlex1:
      if (!glyph_) {
        Clear();
        return 0;
      }
      return FlexOperator(op);
    default:
      // Unknown operators leave their operands where they are.
      return 0;
  }
}

}  // namespace

// Fills the master slots with the same value, so the outline methods can read any entry per master
// whether it was blended or not. Returns the new entry count, which is positive, or a negative
// code.
int32_t CFF_READER::Push(int32_t value, double real) {
  if (stack_count < 0) stack_count = 0;
  if (stack_count >= kStackSize) return kCffTooManyOperands;
  OPERAND& e = stack[stack_count];
  std::fill(std::begin(e.master), std::end(e.master), value);
  e.value = value;
  e.real = CleanReal(real);
  return ++stack_count;
}

// Either output may be null. The master slots are not handed out, so an entry popped and pushed
// again loses its blend.
int32_t CFF_READER::Pop(int32_t* value, double* real) {
  if (stack_count <= 0) return kCffTooFewOperands;
  const OPERAND& e = stack[--stack_count];
  if (value) *value = e.value;
  if (real) *real = e.real;
  return stack_count;
}

int32_t CFF_READER::PushReal(double x) {
  return Push(RoundHalfDown(x), x);
}

int32_t CFF_READER::PopInt(int32_t* value) {
  return Pop(value, nullptr);
}

int32_t CFF_READER::PopReal(double* real) {
  return Pop(nullptr, real);
}

// Keeps the integer and real slots but no master values, so what Get returns is pushed as a plain
// entry.
int32_t CFF_READER::Put(int32_t i, int32_t value, double real) {
  if (i < 0 || i >= kTransientSize) return kCffTransientIndex;
  transient[i].value = value;
  transient[i].real = real;
  return 0;
}

int32_t CFF_READER::Get(int32_t i, int32_t* value, double* real) {
  if (i < 0 || i >= kTransientSize) return kCffTransientIndex;
  if (value) *value = transient[i].value;
  if (real) *real = transient[i].real;
  return 0;
}

// The stack holds n base values and then k - 1 deltas for each of them. With k = 2 and n = 2, the
// entries 100 200 10 -5 become two: one with the masters 100 and 110, the other with 200 and 195.
int32_t CFF_READER::Blend(int32_t n) {
  const int32_t k = ClampMasters(masters);
  // The product is made in 64 bits, so a huge n fails this test and cannot wrap around it.
  if (n < 0 || int64_t(n) * k > stack_count) return kCffTooFewOperands;
  const int32_t c = stack_count - n * k;
  // The deltas lie above the base values, so writing results into the base entries does not
  // disturb those still to be read.
  const OPERAND* deltas = stack + c + n;
  for (int32_t i = 0; i < n; ++i) {
    OPERAND& e = stack[c + i];
    const int32_t base = e.master[0];
    for (int32_t j = 1; j < k; ++j)
      e.master[j] = WrapAdd(base, deltas[i * (k - 1) + (j - 1)].value);
    // With a font the entry's own value becomes the weighted sum of its masters: 100 and 110
    // weighted 0.25 and 0.75 give 107.5, and 107 in the integer slot. Without a font it stays the
    // base value.
    if (font) {
      const WEIGHTVECTOR& w = font->info.weight_vector;
      double sum = 0;
      for (int32_t j = 0; j < k; ++j) {
        // Masters beyond the font's weight vector count for nothing.
        const double weight = j < std::clamp(w.count, 0, WEIGHTVECTOR::kMaxMasters) ? w.x[j] : 0.0;
        sum += double(e.master[j]) * weight;
      }
      e.real = CleanReal(sum);
      e.value = TruncateSaturating(e.real);
    }
  }
  // Drops the deltas and leaves the n results on top; with a single master there are no deltas to
  // drop.
  stack_count -= n * (k - 1);
  return n;
}

// Moves the top entry below the other n - 1. The entry that wraps loses its master values, while
// those that shift by one place keep theirs.
void CFF_READER::RollUp(int32_t n) {
  if (n <= 0 || n > stack_count) return;
  const int32_t first = stack_count - n;
  OPERAND top = stack[stack_count - 1];
  std::fill(std::begin(top.master), std::end(top.master), top.value);
  for (int32_t i = stack_count - 1; i > first; --i)
    stack[i] = stack[i - 1];
  stack[first] = top;
}

// The reverse step: the lowest of the n entries goes to the top and loses its master values.
void CFF_READER::RollDown(int32_t n) {
  if (n <= 0 || n > stack_count) return;
  const int32_t first = stack_count - n;
  OPERAND bottom = stack[first];
  std::fill(std::begin(bottom.master), std::end(bottom.master), bottom.value);
  for (int32_t i = first; i < stack_count - 1; ++i)
    stack[i] = stack[i + 1];
  stack[stack_count - 1] = bottom;
}

// Takes the bottom entry as the difference from the nominal width: with a nominal width of 500, an
// operand of 100 sets 600. On an empty stack nothing changes, so the default from ReadGlyph stays.
void CFF_READER::SetWidth(GLYPH* glyph) {
  if (stack_count <= 0) return;
  if (glyph) {
    const int32_t n = ClampMasters(glyph->Masters());
    const std::vector<int32_t>* nominal = nullptr;
    if (current_font_dict >= 0 && size_t(current_font_dict) < nominal_widths.size())
      nominal = &nominal_widths[size_t(current_font_dict)];
    for (int32_t m = 0; m < n; ++m) {
      // Without a nominal width for this dictionary or master, the operand is the width itself.
      const int32_t base = nominal && size_t(m) < nominal->size() ? (*nominal)[size_t(m)] : 0;
      glyph->SetWidth(m, int16_t(WrapAdd(base, stack[0].master[m])));
    }
  }
  // Empties the whole stack, also when there is no glyph, so the next operator starts with none of
  // these operands.
  stack_count = 0;
}

// Clears what the previous glyph left in the reader and sets the default widths before any code
// runs, so that a width operand in the code can replace them.
int32_t CFF_READER::ReadGlyph(GLYPH* glyph, const uint8_t* data, int32_t length) {
  std::fill(std::begin(current_x), std::end(current_x), 0);
  std::fill(std::begin(current_y), std::end(current_y), 0);
  hstem_count = 0;
  vstem_count = 0;
  // Run refuses to start while this is set, so it has to be cleared for each glyph.
  endchar = 0;
  nesting = 0;
  unresolved_components.clear();
  if (glyph) {
    const std::vector<int32_t>* defaults = nullptr;
    if (current_font_dict >= 0 && size_t(current_font_dict) < default_widths.size())
      defaults = &default_widths[size_t(current_font_dict)];
    const int32_t n = ClampMasters(glyph->Masters());
    for (int32_t m = 0; m < n; ++m)
      glyph->SetWidth(
          m, int16_t(defaults && size_t(m) < defaults->size() ? (*defaults)[size_t(m)] : 0));
  }
  // Null data or a negative length becomes an empty source, for which Run reports the end of the
  // data.
  SetSource(data, 0, data ? std::max(length, 0) : 0);
  return RunCharstring(glyph);
}

// Runs the source already set in the reader. A null glyph means DICT code, where only the stack
// counts.
int32_t CFF_READER::RunCharstring(GLYPH* glyph) {
  // The interpreter indexes the stack by this count without further range checks, so a count out
  // of range starts over at 0.
  if (stack_count < 0 || stack_count > kStackSize) stack_count = 0;
  INTERPRETER interpreter(*this, glyph);
  return interpreter.Run();
}
