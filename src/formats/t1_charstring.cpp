/*
 * Encodes outlines and stem hints as Type 1 charstring bytes for one or several masters at once.
 * Coordinates become per-master differences, the shortest fitting command is chosen, and values
 * that vary between masters go out through a blend subroutine call; everything ends in AddNumber
 * and AddByte, which append to buffer_ until Detach hands the bytes over. Stems met on the way may
 * also be recorded as triplets, which IsHStem3 and IsVStem3 test and sort before AddHStem3 or
 * AddVStem3 writes them. The triplets and replacementCount live apart from the buffer, so emptying
 * it leaves them as they are.
 */
#include "formats/t1_charstring.h"

#include <cstdlib>
#include <utility>

#include "formats/t1_writer.h"
#include "model/glyph.h"

namespace {

// Every Values array on the stack has this size and is indexed up to masterCount, so the
// constructor's clamp to 1..16 is what keeps those loops in bounds.
constexpr int kMostMasters = 16;

// Per-master values of one quantity, wide enough for differences of 16-bit
// coordinates.
using Values = int32_t[kMostMasters];

// 1 when every master holds master 0's value.
bool SameOnAllMasters(const int32_t* v, int32_t n) {
  for (int32_t m = 1; m < n; ++m)
    if (v[m] != v[0]) return false;
  return true;
}

bool AllZero(const int32_t* v, int32_t n) {
  for (int32_t m = 0; m < n; ++m)
    if (v[m] != 0) return false;
  return true;
}

// The kind of a move by per-master differences: 1 when no y changes, 2 when
// some y changes but no x, else 0.
int ClassifyDeltas(const int32_t* dx, const int32_t* dy, int32_t n) {
  // The y test comes first, so a point that does not move on any master counts as horizontal and
  // is written with a single 0.
  if (AllZero(dy, n)) return 1;
  if (AllZero(dx, n)) return 2;
  return 0;
}

// The blend subroutine that takes k values.
int32_t BlendSubrFor(int k) {
  switch (k) {
    case 1:
      return t1cs::kBlendSubr1;
    case 2:
      return t1cs::kBlendSubr1 + 1;
    case 3:
      return t1cs::kBlendSubr1 + 2;
    case 4:
      return t1cs::kBlendSubr1 + 3;
    // The callers here pass 1, 2, 3, 4 or 6 values; a group of five has no entry of its own and
    // would get the six-value subroutine.
    default:
      return t1cs::kBlendSubr1 + 4;  // six values
  }
}

}  // namespace

T1ECHARSTRING::T1ECHARSTRING(int32_t n)
    : masterCount(n < 1 ? 1 : (n > kMostMasters ? kMostMasters : n)) {
  // Reserved up front so that encoding an ordinary glyph never allocates; a
  // longer charstring grows the buffer rather than running past it.
  buffer_.reserve(kReserved);
  ClearTriplets();
}

// Clearing keeps the vector's capacity, so the room reserved in the constructor serves the next
// charstring too.
void T1ECHARSTRING::Reset() {
  buffer_.clear();
}

void T1ECHARSTRING::AddByte(uint8_t byte) {
  buffer_.push_back(byte);
}

void T1ECHARSTRING::AddEscape(uint8_t second) {
  AddByte(t1cs::kEscape);
  AddByte(second);
}

void T1ECHARSTRING::AddLenIV(int32_t n) {
  static const char kLead[] = "123456789";
  for (int32_t i = 0; i < n && i < 9; ++i)
    AddByte(uint8_t(kLead[i]));
}

void T1ECHARSTRING::AddNumber(int32_t value) {
  // Widened to 64 bits first, because the magnitude of the lowest int32 does not fit 32 bits.
  const int64_t magnitude = std::llabs(int64_t(value));
  if (magnitude <= 107) {
    AddByte(uint8_t(value + 139));
  } else if (magnitude <= 1131) {
    // Two bytes cover magnitudes 108 to 1131, the sign being carried by the lead byte. For 1000
    // the rest is 892 = 3 * 256 + 124, giving 250 124; -1000 gives 254 124.
    const int64_t rest = magnitude - 108;
    AddByte(uint8_t((rest >> 8) + (value > 0 ? 247 : 251)));
    AddByte(uint8_t(rest & 0xFF));
  } else {
    const uint32_t u = uint32_t(value);
    AddByte(255);
    AddByte(uint8_t(u >> 24));
    AddByte(uint8_t(u >> 16));
    AddByte(uint8_t(u >> 8));
    AddByte(uint8_t(u));
  }
}

std::vector<uint8_t> T1ECHARSTRING::Detach() {
  // A copy, so that the encoder keeps its reserved room for the next one.
  std::vector<uint8_t> out(buffer_.begin(), buffer_.end());
  buffer_.clear();
  return out;
}

// Writes the k master-0 values first, then for each value its differences from master 0. With two
// masters, the values {100, 120} and {50, 55} become 100 50 20 5, the subroutine number and
// callsubr. The subroutine depends on this order, and k * masterCount numbers are on the stack at
// the call, which is why callers split large groups.
void T1ECHARSTRING::AddBlended(const int32_t* const* values, int k) {
  for (int i = 0; i < k; ++i)
    AddNumber(values[i][0]);
  for (int i = 0; i < k; ++i)
    for (int32_t m = 1; m < masterCount; ++m)
      AddNumber(values[i][m] - values[i][0]);
  AddNumber(BlendSubrFor(k));
  AddByte(t1cs::kCallSubr);
}

void T1ECHARSTRING::AddBlend1(const int32_t* values) {
  // A value equal on all masters needs no blending and costs one number. This also covers a single
  // master, for which there are no differences to write.
  if (SameOnAllMasters(values, masterCount)) {
    AddNumber(values[0]);
    return;
  }
  AddBlended(&values, 1);
}

// The difference is taken per master before blending, so what gets blended is the movement and not
// the absolute position. A null previous counts as the origin.
void T1ECHARSTRING::AddDelta1(const int32_t* previous, const int32_t* current) {
  Values d;
  for (int32_t m = 0; m < masterCount; ++m)
    d[m] = current[m] - (previous ? previous[m] : 0);
  AddBlend1(d);
}

void T1ECHARSTRING::AddBlend2(const int32_t* previousA, const int32_t* currentA,
                              const int32_t* previousB, const int32_t* currentB) {
  Values a;
  Values b;
  for (int32_t m = 0; m < masterCount; ++m) {
    a[m] = currentA[m] - (previousA ? previousA[m] : 0);
    b[m] = currentB[m] - (previousB ? previousB[m] : 0);
  }
  // Two blended values with many masters would overflow the operand stack;
  // one varying value alone goes through the one-value subroutine.
  if (masterCount < 9 && !SameOnAllMasters(a, masterCount) && !SameOnAllMasters(b, masterCount)) {
    const int32_t* both[2] = {a, b};
    AddBlended(both, 2);
    return;
  }
  // Each call leaves one result on the stack, so a must go out before b to keep the operand order
  // the following command expects.
  AddBlend1(a);
  AddBlend1(b);
}

int T1ECHARSTRING::Classify(const SPOINT* previous, const SPOINT* current) const {
  Values dx;
  Values dy;
  for (int32_t m = 0; m < masterCount; ++m) {
    dx[m] = int32_t(current[m].x) - (previous ? previous[m].x : 0);
    dy[m] = int32_t(current[m].y) - (previous ? previous[m].y : 0);
  }
  return ClassifyDeltas(dx, dy, masterCount);
}

void T1ECHARSTRING::AddLineOrMove(const SPOINT* previous, const SPOINT* current, int line) {
  Values px;
  Values py;
  Values cx;
  Values cy;
  for (int32_t m = 0; m < masterCount; ++m) {
    px[m] = previous ? previous[m].x : 0;
    py[m] = previous ? previous[m].y : 0;
    cx[m] = current[m].x;
    cy[m] = current[m].y;
  }
  // One command serves all masters, so the short horizontal or vertical form is used only when the
  // other coordinate stands still on each of them; a single master that moves both ways forces the
  // general form.
  switch (Classify(previous, current)) {
    case 1:
      AddDelta1(px, cx);
      AddByte(line ? t1cs::kHLineTo : t1cs::kHMoveTo);
      break;
    case 2:
      AddDelta1(py, cy);
      AddByte(line ? t1cs::kVLineTo : t1cs::kVMoveTo);
      break;
    default:
      AddBlend2(px, cx, py, cy);
      AddByte(line ? t1cs::kRLineTo : t1cs::kRMoveTo);
      break;
  }
}

void T1ECHARSTRING::AddCurve(const SPOINT* previous, const SPOINT* end, const SPOINT* control1,
                             const SPOINT* control2) {
  const int32_t n = masterCount;
  Values dx1, dy1, dx2, dy2, dx3, dy3;
  for (int32_t m = 0; m < n; ++m) {
    dx1[m] = int32_t(control1[m].x) - (previous ? previous[m].x : 0);
    dy1[m] = int32_t(control1[m].y) - (previous ? previous[m].y : 0);
    dx2[m] = int32_t(control2[m].x) - control1[m].x;
    dy2[m] = int32_t(control2[m].y) - control1[m].y;
    dx3[m] = int32_t(end[m].x) - control2[m].x;
    dy3[m] = int32_t(end[m].y) - control2[m].y;
  }
  // Taken over all six differences, although the short forms write four: the two they drop are
  // zero on every master and cannot change the answer.
  const bool same = SameOnAllMasters(dx1, n) && SameOnAllMasters(dy1, n) &&
                    SameOnAllMasters(dx2, n) && SameOnAllMasters(dy2, n) &&
                    SameOnAllMasters(dx3, n) && SameOnAllMasters(dy3, n);

  // The two shortened forms: four values, blended as one group of four up to
  // four masters, as two pairs beyond.
  auto addFour = [&](const int32_t* v1, const int32_t* v2, const int32_t* v3, const int32_t* v4,
                     uint8_t command) {
    if (same) {
      AddNumber(v1[0]);
      AddNumber(v2[0]);
      AddNumber(v3[0]);
      AddNumber(v4[0]);
    } else if (n <= 4) {
      const int32_t* group[4] = {v1, v2, v3, v4};
      AddBlended(group, 4);
    } else {
      AddBlend2(nullptr, v1, nullptr, v2);
      AddBlend2(nullptr, v3, nullptr, v4);
    }
    AddByte(command);
  };

  // Starts horizontal and ends vertical. From (0,0) with controls (50,0) and (100,50) to (100,100)
  // this writes 50 50 50 50 hvcurveto. An end that does not move from its second control is class
  // 1, not 2, and so does not take this form.
  if (AllZero(dy1, n) && ClassifyDeltas(dx3, dy3, n) == 2) {
    addFour(dx1, dx2, dy2, dy3, t1cs::kHVCurveTo);
    return;
  }
  if (AllZero(dx1, n) && !AllZero(dy1, n) && AllZero(dy3, n)) {
    addFour(dy1, dx2, dy2, dx3, t1cs::kVHCurveTo);
    return;
  }
  const int32_t* six[6] = {dx1, dy1, dx2, dy2, dx3, dy3};
  AddSixValues(six, same);
  AddByte(t1cs::kRRCurveTo);
}

// Splits the six values so that fewer numbers wait on the stack at each call: two masters push 12
// at once, four masters push 12 per group of three, and more masters go in pairs. Results of
// earlier groups stay below, in order.
void T1ECHARSTRING::AddSixValues(const int32_t* const* six, bool same) {
  if (same || masterCount == 1) {
    for (int i = 0; i < 6; ++i)
      AddNumber(six[i][0]);
  } else if (masterCount == 2) {
    AddBlended(six, 6);
  } else if (masterCount <= 4) {
    AddBlended(six, 3);
    AddBlended(six + 3, 3);
  } else {
    for (int i = 0; i < 6; i += 2)
      AddBlend2(nullptr, six[i], nullptr, six[i + 1]);
  }
}

void T1ECHARSTRING::AddHStem(int32_t hint, int32_t glyphHints, int instance,
                             const T1ESTREAM& stream) {
  if (hint < 0 || hint >= stream.hHintCount || size_t(hint) >= stream.hHints.size()) return;
  const HINTROW& row = stream.hHints[size_t(hint)];
  // The row is recorded in addition to being encoded, and only for glyphs with exactly three hints
  // in this direction, the one case where a triplet command could replace them.
  if (glyphHints == 3 && hTripletCount < 3) hTriplet[hTripletCount++] = row;
  Values positions{};
  Values widths{};
  for (int32_t m = 0; m < masterCount; ++m) {
    positions[m] = row[size_t(m)].position;
    widths[m] = row[size_t(m)].width;
  }
  if (instance ||
      (SameOnAllMasters(positions, masterCount) && SameOnAllMasters(widths, masterCount))) {
    AddNumber(positions[0]);
    AddNumber(widths[0]);
  } else {
    AddBlend2(nullptr, positions, nullptr, widths);
  }
  AddByte(t1cs::kHStem);
}

void T1ECHARSTRING::AddVStem(int32_t hint, int32_t glyphHints, const int32_t* sideBearings,
                             int instance, const T1ESTREAM& stream) {
  if (hint < 0 || hint >= stream.vHintCount || size_t(hint) >= stream.vHints.size()) return;
  const HINTROW& row = stream.vHints[size_t(hint)];
  if (glyphHints == 3 && vTripletCount < 3) vTriplet[vTripletCount++] = row;
  // With the instance flag only master 0 has a side bearing.
  const int32_t n = instance ? 1 : masterCount;
  Values positions{};
  Values widths{};
  for (int32_t m = 0; m < n; ++m) {
    // Vertical stems are written relative to the side bearing of their master. The row recorded
    // above keeps its absolute positions, and AddStem3 subtracts the side bearings later.
    positions[m] = row[size_t(m)].position - (sideBearings ? sideBearings[m] : 0);
    widths[m] = row[size_t(m)].width;
  }
  if (instance || (SameOnAllMasters(positions, n) && SameOnAllMasters(widths, n))) {
    AddNumber(positions[0]);
    AddNumber(widths[0]);
  } else {
    AddBlend2(nullptr, positions, nullptr, widths);
  }
  AddByte(t1cs::kVStem);
}

namespace {

// Orders three hints by their master-0 positions.
void SortTriplet(HINTROW* t) {
  // Three compare-and-swap steps sort three rows: 500, 20, 250 becomes 20, 500, 250 and then 20,
  // 250, 500. Whole rows move, so the values of all masters stay together.
  if (t[0][0].position > t[1][0].position) std::swap(t[0], t[1]);
  if (t[1][0].position > t[2][0].position) std::swap(t[1], t[2]);
  if (t[0][0].position > t[1][0].position) std::swap(t[0], t[1]);
}

// Equal outer widths (as magnitudes, or signed) and equally spaced centres on
// every master.
bool IsTriplet(HINTROW* t, int32_t n, bool signedWidths) {
  SortTriplet(t);
  for (int32_t m = 0; m < n; ++m) {
    const SHINT& a = t[0][size_t(m)];
    const SHINT& b = t[1][size_t(m)];
    const SHINT& c = t[2][size_t(m)];
    if (signedWidths ? a.width != c.width
                     : std::abs(int32_t(a.width)) != std::abs(int32_t(c.width)))
      return false;
    // Twice the centre is compared, so odd widths need no halves. Stems at 0, 100 and 210 with
    // widths 20, 30 and 20 give 20, 230 and 440, evenly 210 apart, and pass.
    const int32_t centreA = 2 * int32_t(a.position) + a.width;
    const int32_t centreB = 2 * int32_t(b.position) + b.width;
    const int32_t centreC = 2 * int32_t(c.position) + c.width;
    if (centreB - centreA != centreC - centreB) return false;
  }
  return true;
}

}  // namespace

// With three recorded stems this also sorts hTriplet in place, so it has to run before AddHStem3
// for the stems to be written in ascending order.
int T1ECHARSTRING::IsHStem3() {
  if (hTripletCount != 3) return 0;
  return IsTriplet(hTriplet, masterCount, false) ? 1 : 0;
}

int T1ECHARSTRING::IsVStem3() {
  if (vTripletCount != 3) return 0;
  return IsTriplet(vTriplet, masterCount, true) ? 1 : 0;
}

void T1ECHARSTRING::AddStem3(const HINTROW* t, const int32_t* sideBearings, int instance) {
  const int32_t n = instance ? 1 : masterCount;
  Values v[6];
  for (int i = 0; i < 3; ++i)
    for (int32_t m = 0; m < n; ++m) {
      v[2 * i][m] = t[i][size_t(m)].position - (sideBearings ? sideBearings[m] : 0);
      v[2 * i + 1][m] = t[i][size_t(m)].width;
    }
  const int32_t* six[6] = {v[0], v[1], v[2], v[3], v[4], v[5]};
  bool same = true;
  for (int i = 0; i < 6; ++i)
    same = same && SameOnAllMasters(six[i], n);
  // With the instance flag only master 0 was filled in above; passing true makes AddSixValues read
  // just that entry of each value.
  AddSixValues(six, instance || same);
}

void T1ECHARSTRING::AddHStem3(int instance) {
  AddStem3(hTriplet, nullptr, instance);
  AddEscape(t1cs::kHStem3);
}

void T1ECHARSTRING::AddVStem3(const int32_t* sideBearings, int instance) {
  AddStem3(vTriplet, sideBearings, instance);
  AddEscape(t1cs::kVStem3);
}

void T1ECHARSTRING::ClearTriplets() {
  for (int i = 0; i < 3; ++i) {
    hTriplet[i].fill(SHINT());
    vTriplet[i].fill(SHINT());
  }
  hTripletCount = 0;
  vTripletCount = 0;
}

// Writes a call to the next hint subroutine of the glyph's list when its replace table has a point
// record for key. Nothing is written if the glyph has no such record or the list number is out of
// range.
void T1ECHARSTRING::ReplaceHints(const GLYPH& glyph, int32_t key, int32_t list,
                                 const T1ESTREAM& stream) {
  if (!glyph.hints || glyph.hints->replaceTable.Count() == 0) return;
  if (list < 0 || size_t(list) >= stream.hintSubrLists.size()) return;
  bool found = false;
  for (const REPLACERECORD& r : glyph.hints->replaceTable)
    if (r.type == REPLACERECORD::kPoint && r.index == key) {
      found = true;
      break;
    }
  if (!found) return;
  const std::vector<int32_t>& numbers = stream.hintSubrLists[size_t(list)];
  // Both come from the same table and normally agree; a glyph whose outline
  // names more replace points than its list has subroutines keeps the hints
  // in force rather than calling past the list.
  if (replacementCount < 0 || size_t(replacementCount) >= numbers.size()) return;
  AddNumber(numbers[size_t(replacementCount)]);
  AddNumber(t1cs::kHintReplacementSubr);
  AddByte(t1cs::kCallSubr);
  // Advances only when a call was written, so successive replace points take successive entries of
  // the list and points without a record use none up.
  ++replacementCount;
}
