/*
 * Drives a Type 1 charstring encoder and compares what it wrote, as raw bytes for number coding
 * and the buffer, and as disassembled text for the rest. An encoder is made for a number of
 * masters and takes one value or point per master. Where masters differ, the expected text has
 * master 0's values, then the differences of the other masters from it, value by value, then a
 * subroutine number and callsubr. Stems come from hint tables in a T1ESTREAM; adding them also
 * collects the data from which a triplet command is written later. Detach hands over the bytes and
 * empties the encoder.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "formats/t1_charstring.h"
#include "formats/t1_writer.h"
#include "model/glyph.h"
#include "model/hints.h"
#include "support/t1_decode.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Values = std::vector<int32_t>;
using Points = std::vector<std::pair<int, int>>;

// Detaching empties the encoder, so each call shows only what was written since the one before.
// The hint replacement test relies on this to look at one step at a time.
std::string Text(T1ECHARSTRING& e) {
  return t1test::Disassemble(e.Detach(), 0);
}

// One point per master, in master order; the encoder reads them through a bare pointer, so the
// count must match its number of masters.
std::vector<SPOINT> ToPoints(const Points& p) {
  std::vector<SPOINT> out;
  for (auto [x, y] : p)
    out.push_back(SPOINT::Wrap(x, y));
  return out;
}

// ---- number coding ----

TEST(T1CharstringNumbers, CodesEachMagnitudeRange) {
  struct Case {
    const char* meaning;
    int32_t value;
    Bytes bytes;
  };
  // One byte holds the value plus 139. Two bytes hold a magnitude less 108: 1131 - 108 = 1023 = 3
  // * 256 + 255, so 247 + 3 and 255. From 1132 on, the byte 255 leads a 32-bit big-endian number,
  // here 4 * 256 + 108.
  const Case cases[] = {
      {"zero in one byte", 0, {139}},
      {"smallest one-byte value", -107, {32}},
      {"largest one-byte value", 107, {246}},
      {"smallest positive two-byte value", 108, {247, 0}},
      {"smallest negative two-byte value", -108, {251, 0}},
      {"largest positive two-byte value", 1131, {250, 255}},
      {"largest negative two-byte value", -1131, {254, 255}},
      {"positive beyond two bytes takes five", 1132, {255, 0, 0, 4, 108}},
      {"negative beyond two bytes takes five", -1132, {255, 255, 255, 251, 148}},
      {"the most negative integer", INT32_MIN, {255, 0x80, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    T1ECHARSTRING e(1);
    e.AddNumber(c.value);
    EXPECT_EQ(e.Detach(), c.bytes) << c.meaning;
  }
}

TEST(T1CharstringBuffer, LeadBytesCommandsAndDetach) {
  T1ECHARSTRING e(1);
  // The lead bytes are the digits from '1' on, as many as asked for.
  e.AddLenIV(4);
  e.AddNumber(0);
  e.AddNumber(500);
  e.AddByte(t1cs::kHsbw);
  e.AddByte(t1cs::kEndChar);
  // 500 - 108 = 392 = 1 * 256 + 136, hence 248 and 136. The commands 13 and 14 follow as single
  // bytes.
  EXPECT_EQ(e.Detach(), (Bytes{'1', '2', '3', '4', 139, 248, 136, 13, 14}));
  // Detaching leaves the encoder empty; an empty encoder gives nothing.
  EXPECT_EQ(e.Size(), 0u);
  EXPECT_TRUE(e.Detach().empty());
  // The same encoder is filled again to show that it can be used after Detach. An escaped command
  // takes two bytes, 12 and its own code.
  e.AddLenIV(9);
  e.AddEscape(t1cs::kSeac);
  EXPECT_EQ(e.Detach(), (Bytes{'1', '2', '3', '4', '5', '6', '7', '8', '9', 12, 6}));
}

TEST(T1CharstringBuffer, GrowsBeyondTheReservedRoomWithoutLosingBytes) {
  T1ECHARSTRING e(1);
  const size_t numbers = T1ECHARSTRING::kReserved;  // two bytes each: twice the room
  // The values run from 108 to 1107, inside the two-byte range, so the expected size is exact and
  // the buffer has to grow.
  for (size_t i = 0; i < numbers; ++i)
    e.AddNumber(int32_t(108 + i % 1000));
  e.AddByte(t1cs::kEndChar);
  const Bytes bytes = e.Detach();
  ASSERT_EQ(bytes.size(), 2 * numbers + 1);
  // The last number lies well past the reserved room. Its two bytes are worked out from the value
  // less 108, which is the index modulo 1000.
  EXPECT_EQ(bytes[2 * (numbers - 1)], 247 + ((numbers - 1) % 1000) / 256);
  EXPECT_EQ(bytes[2 * (numbers - 1) + 1], ((numbers - 1) % 1000) % 256);
  EXPECT_EQ(bytes.back(), t1cs::kEndChar);
}

// ---- blended values ----

TEST(T1CharstringBlend, OneAndTwoValueForms) {
  struct Case {
    const char* meaning;
    int masters;
    // The column b changes its role with the form: previous values for a difference, the second
    // value of the pair otherwise.
    int form;  // 1 AddBlend1(a); 2 AddDelta1(b, a), b empty for none; 3 AddBlend2(a, b)
    Values a;
    Values b;
    const char* text;
  };
  // For 10, 12, 7 the text is 10, then 12 - 10 and 7 - 10, then subroutine 5. With previous values
  // the subtraction comes first: 150 - 100 = 50 and 150 - 110 = 40, so 50 and -10. The wide case
  // gives 64000 and 63000, which would wrap in 16-bit arithmetic. Subroutine 6 takes a pair: both
  // values of master 0, then all differences of the first, then all of the second.
  const Case cases[] = {
      {"one master writes its value", 1, 1, {7}, {}, "7"},
      {"equal masters write master 0", 2, 1, {7, 7}, {}, "7"},
      {"differing masters call subroutine 5", 3, 1, {10, 12, 7}, {}, "10 2 -3 5 callsubr"},
      {"difference from the previous values", 2, 2, {150, 150}, {100, 110}, "50 -10 5 callsubr"},
      {"no previous values: the values", 2, 2, {3, 3}, {}, "3"},
      {"differences beyond 16 bits",
       2,
       2,
       {32000, 32000},
       {-32000, -31000},
       "64000 -1000 5 callsubr"},
      {"pair equal on all masters", 2, 3, {1, 1}, {2, 2}, "1 2"},
      {"pair whose second varies", 2, 3, {1, 1}, {2, 5}, "1 2 3 5 callsubr"},
      {"pair whose first varies", 2, 3, {1, 4}, {2, 2}, "1 3 5 callsubr 2"},
      {"pair both varying: subroutine 6",
       3,
       3,
       {1, 2, 3},
       {10, 20, 30},
       "1 10 1 2 10 20 6 callsubr"},
      {"nine masters blend each value alone",
       9,
       3,
       {0, 1, 0, 0, 0, 0, 0, 0, 0},
       {0, 0, 0, 0, 0, 0, 0, 0, 1},
       "0 1 0 0 0 0 0 0 0 5 callsubr 0 0 0 0 0 0 0 0 1 5 callsubr"},
  };
  for (const Case& c : cases) {
    // A fresh encoder per case, because the number of masters is fixed when it is made.
    T1ECHARSTRING e(c.masters);
    if (c.form == 1)
      e.AddBlend1(c.a.data());
    else if (c.form == 2)
      e.AddDelta1(c.b.empty() ? nullptr : c.b.data(), c.a.data());
    else
      e.AddBlend2(nullptr, c.a.data(), nullptr, c.b.data());
    EXPECT_EQ(Text(e), c.text) << c.meaning;
  }
}

// The kind is 0 for diagonal, 1 for horizontal and 2 for vertical. One command serves all masters,
// so a short form is allowed only if the movement keeps to that axis on every one of them.
TEST(T1CharstringBlend, LinesAndMovesByDirection) {
  struct Case {
    const char* meaning;
    int line;
    Points previous;
    Points current;
    int kind;
    const char* text;
  };
  // A point that does not move counts as horizontal and is still written, with a 0. In the last
  // case x grows by 30 on both masters and stays plain, while y grows by 0 and 5: "0 5" is the
  // value and its difference, and the next 5 is the subroutine number.
  const Case cases[] = {
      {"move that changes nothing", 0, {{10, 10}}, {{10, 10}}, 1, "0 hmoveto"},
      {"line that changes nothing", 1, {{10, 10}}, {{10, 10}}, 1, "0 hlineto"},
      {"vertical line", 1, {{10, 10}}, {{10, 50}}, 2, "40 vlineto"},
      {"diagonal move", 0, {{10, 10}}, {{0, 0}}, 0, "-10 -10 rmoveto"},
      {"horizontal line across the whole coordinate range",
       1,
       {{-32000, 0}},
       {{32000, 0}},
       1,
       "64000 hlineto"},
      {"two masters, horizontal, lengths differ",
       0,
       {{0, 0}, {0, 0}},
       {{30, 0}, {40, 0}},
       1,
       "30 10 5 callsubr hmoveto"},
      {"two masters, only one master moves up",
       1,
       {{0, 0}, {0, 0}},
       {{0, 0}, {0, 7}},
       2,
       "0 7 5 callsubr vlineto"},
      {"two masters, diagonal, x differs",
       1,
       {{0, 0}, {0, 0}},
       {{30, 5}, {40, 5}},
       0,
       "30 10 5 callsubr 5 rlineto"},
      {"two masters, one master diagonal",
       1,
       {{0, 0}, {0, 0}},
       {{30, 0}, {30, 5}},
       0,
       "30 0 5 5 callsubr rlineto"},
  };
  for (const Case& c : cases) {
    T1ECHARSTRING e(int32_t(c.current.size()));
    const auto previous = ToPoints(c.previous);
    const auto current = ToPoints(c.current);
    // Classify writes nothing into the encoder; otherwise the text compared below would hold more
    // than the one command.
    EXPECT_EQ(e.Classify(previous.data(), current.data()), c.kind) << c.meaning;
    e.AddLineOrMove(previous.data(), current.data(), c.line);
    EXPECT_EQ(Text(e), c.text) << c.meaning;
  }
}

// ---- curves ----

TEST(T1CharstringCurve, FormsByShapeAndMasterCount) {
  struct Case {
    const char* meaning;
    Points previous;
    Points control1;
    Points control2;
    Points end;
    const char* text;
  };
  // The same point on every master, for the parts of a curve that do not vary.
  const auto same = [](int masters, std::pair<int, int> p) { return Points(size_t(masters), p); };
  // Numbers are steps from point to point, so moving only the first control point changes two of
  // them: 10 becomes 12 and the next step 20 becomes 18, giving the differences 2 and -2. Two
  // masters blend six values with subroutine 9 or four with 8, three masters use groups of three
  // with 7, and five masters use pairs with 6. A group of three is blended even if all its
  // differences are 0, whereas an equal pair is written plainly. A start of no length does not
  // become vhcurveto.
  const Case cases[] = {
      {"one master, general curve",
       {{0, 0}},
       {{10, 20}},
       {{30, 50}},
       {{60, 40}},
       "10 20 20 30 30 -10 rrcurveto"},
      {"one master, starts horizontal and ends vertical",
       {{0, 0}},
       {{10, 0}},
       {{30, 50}},
       {{30, 80}},
       "10 20 50 30 hvcurveto"},
      {"one master, starts vertical and ends horizontal",
       {{0, 0}},
       {{0, 10}},
       {{30, 50}},
       {{60, 50}},
       "10 30 40 30 vhcurveto"},
      {"one master, first control on the start and a flat end",
       {{5, 5}},
       {{5, 5}},
       {{30, 50}},
       {{60, 50}},
       "0 0 25 45 30 0 rrcurveto"},
      {"two masters, control points differ",
       same(2, {0, 0}),
       {{10, 20}, {12, 20}},
       same(2, {30, 50}),
       same(2, {60, 40}),
       "10 20 20 30 30 -10 2 0 -2 0 0 0 9 callsubr rrcurveto"},
      {"two masters, same on both", same(2, {100, 100}), same(2, {110, 120}), same(2, {130, 150}),
       same(2, {160, 140}), "10 20 20 30 30 -10 rrcurveto"},
      {"two masters, horizontal start and vertical end on both",
       same(2, {0, 0}),
       {{10, 0}, {20, 0}},
       {{30, 50}, {40, 50}},
       {{30, 80}, {40, 90}},
       "10 20 50 30 10 0 0 10 8 callsubr hvcurveto"},
      {"two masters, vertical end on one master only",
       same(2, {0, 0}),
       {{10, 0}, {20, 0}},
       {{30, 50}, {40, 50}},
       {{30, 80}, {45, 90}},
       "10 0 20 50 0 30 10 0 0 0 5 10 9 callsubr rrcurveto"},
      {"two masters, vertical start and horizontal end",
       same(2, {0, 0}),
       {{0, 10}, {0, 20}},
       same(2, {30, 50}),
       same(2, {60, 50}),
       "10 30 40 30 10 0 -10 0 8 callsubr vhcurveto"},
      {"three masters, two groups of three",
       same(3, {0, 0}),
       {{10, 20}, {11, 20}, {12, 20}},
       same(3, {30, 50}),
       same(3, {60, 40}),
       "10 20 20 1 2 0 0 -1 -2 7 callsubr 30 30 -10 0 0 0 0 0 0 7 callsubr rrcurveto"},
      {"five masters, pairs",
       same(5, {0, 0}),
       {{10, 20}, {11, 20}, {10, 20}, {10, 20}, {10, 20}},
       same(5, {30, 50}),
       same(5, {60, 40}),
       "10 1 0 0 0 5 callsubr 20 20 -1 0 0 0 5 callsubr 30 30 -10 rrcurveto"},
      {"five masters, horizontal start and vertical end",
       same(5, {0, 0}),
       {{10, 0}, {11, 0}, {10, 0}, {10, 0}, {10, 0}},
       same(5, {30, 50}),
       same(5, {30, 80}),
       "10 20 1 0 0 0 -1 0 0 0 6 callsubr 50 30 hvcurveto"},
  };
  for (const Case& c : cases) {
    T1ECHARSTRING e(int32_t(c.end.size()));
    const auto previous = ToPoints(c.previous);
    const auto end = ToPoints(c.end);
    const auto control1 = ToPoints(c.control1);
    const auto control2 = ToPoints(c.control2);
    // The end point is passed before the two control points, unlike the order of the table's
    // columns.
    e.AddCurve(previous.data(), end.data(), control1.data(), control2.data());
    EXPECT_EQ(Text(e), c.text) << c.meaning;
  }
}

// ---- stems ----

// A stream whose hint tables hold the given rows: for hint i, master m the
// pair rows[i][m].
void SetHints(T1ESTREAM& s, int direction, const std::vector<Points>& rows) {
  // Direction 1 means horizontal and any other value vertical, here and for the count set at the
  // end. Table and count must be changed together.
  std::vector<HINTROW>& table = direction == 1 ? s.hHints : s.vHints;
  // Earlier rows are replaced, not added to.
  table.assign(rows.size(), HINTROW());
  for (size_t i = 0; i < rows.size(); ++i)
    for (size_t m = 0; m < rows[i].size(); ++m)
      table[i][m] = SHINT(int16_t(rows[i][m].first), int16_t(rows[i][m].second));
  (direction == 1 ? s.hHintCount : s.vHintCount) = int32_t(rows.size());
}

TEST(T1CharstringStem, SingleStems) {
  struct Case {
    const char* meaning;
    int direction;
    std::vector<Points> rows;
    // One side bearing per master, used only by vertical stems, whose positions are written
    // relative to it.
    Values sideBearings;
    // When set, only master 0 is written and no blending takes place, even though the encoder was
    // made for more masters.
    int instance;
    const char* text;
  };
  // Each master subtracts its own side bearing before the comparison. With 120 - 20 = 100 and 140
  // - 30 = 110 the text is "100 10 5 callsubr", but with 140 - 40 = 100 both agree and a single
  // value is enough.
  const Case cases[] = {
      {"horizontal, one master", 1, {{{100, 50}}}, {0}, 0, "100 50 hstem"},
      {"horizontal, width differs",
       1,
       {{{100, 50}, {100, 70}}},
       {0, 0},
       0,
       "100 50 20 5 callsubr hstem"},
      {"horizontal, instance writes master 0", 1, {{{100, 50}, {100, 70}}}, {0}, 1, "100 50 hstem"},
      {"horizontal, both differ",
       1,
       {{{100, 50}, {110, 70}}},
       {0, 0},
       0,
       "100 50 10 20 6 callsubr hstem"},
      {"vertical, relative to the side bearing", 2, {{{120, 40}}}, {20}, 0, "100 40 vstem"},
      {"vertical, relative positions differ",
       2,
       {{{120, 40}, {140, 40}}},
       {20, 30},
       0,
       "100 10 5 callsubr 40 vstem"},
      {"vertical, same relative to each side bearing",
       2,
       {{{120, 40}, {140, 40}}},
       {20, 40},
       0,
       "100 40 vstem"},
      {"vertical, instance: master 0 and its side bearing",
       2,
       {{{120, 40}, {500, 90}}},
       {20},
       1,
       "100 40 vstem"},
  };
  for (const Case& c : cases) {
    T1ESTREAM s(1);
    SetHints(s, c.direction, c.rows);
    T1ECHARSTRING e(int32_t(c.rows[0].size()));
    if (c.direction == 1)
      e.AddHStem(0, 1, c.instance, s);
    else
      e.AddVStem(0, 1, c.sideBearings.data(), c.instance, s);
    EXPECT_EQ(Text(e), c.text) << c.meaning;
    // The glyph was announced with one hint, so no stem may be collected for a triplet.
    EXPECT_EQ(e.hTripletCount + e.vTripletCount, 0) << c.meaning;
  }
}

TEST(T1CharstringStem, HintsOutsideTheTablesWriteNothing) {
  T1ESTREAM s(1);
  SetHints(s, 1, {{{100, 50}}});
  SetHints(s, 2, {{{100, 50}}});
  T1ECHARSTRING e(1);
  const int32_t sb[1] = {0};
  // Just below the table, just past its single row, and far outside. The glyph is announced with
  // three hints, so a row wrongly accepted would also show up in the triplet counts.
  for (int32_t hint : {-1, 1, 5000}) {
    e.AddHStem(hint, 3, 0, s);
    e.AddVStem(hint, 3, sb, 0, s);
  }
  EXPECT_EQ(e.Size(), 0u);
  EXPECT_EQ(e.hTripletCount + e.vTripletCount, 0);
}

// Collects the rows as stems of a glyph with `glyphHints` hints of the
// direction and answers the triplet test.
int CollectTriplet(T1ECHARSTRING& e, const T1ESTREAM& s, int direction, int32_t count,
                   int32_t glyphHints, const int32_t* sideBearings) {
  // Adding a stem both writes its own command and collects it, so the encoder is not empty after
  // this function.
  for (int32_t i = 0; i < count; ++i) {
    if (direction == 1)
      e.AddHStem(i, glyphHints, 0, s);
    else
      e.AddVStem(i, glyphHints, sideBearings, 0, s);
  }
  return direction == 1 ? e.IsHStem3() : e.IsVStem3();
}

TEST(T1CharstringStem, TripletTest) {
  struct Case {
    const char* meaning;
    int direction;
    std::vector<Points> rows;
    int glyphHints;
    int triplet;
  };
  // The test compares centres, not edges: 0 + 25, 95 + 30 and 200 + 25 give 25, 125 and 225, two
  // gaps of 100. Moving master 1's last stem to 210 makes its centre 235 and breaks the triplet
  // for all masters. A last stem of 250 and -50 also has its centre at 225; its width equals 50
  // only without the sign, which is accepted for horizontal stems and refused for vertical ones.
  const Case cases[] = {
      {"equal outer stems, equally spaced centres, out of order",
       1,
       {{{0, 50}}, {{200, 50}}, {{95, 60}}},
       3,
       1},
      {"equal stems with unequal gaps", 1, {{{0, 50}}, {{100, 50}}, {{300, 50}}}, 3, 0},
      {"outer widths differ", 1, {{{0, 50}}, {{95, 60}}, {{200, 52}}}, 3, 0},
      {"horizontal outer widths equal in magnitude only",
       1,
       {{{0, 50}}, {{95, 60}}, {{250, -50}}},
       3,
       1},
      {"vertical outer widths equal in magnitude only",
       2,
       {{{0, 50}}, {{95, 60}}, {{250, -50}}},
       3,
       0},
      {"vertical triplet", 2, {{{0, 50}}, {{200, 50}}, {{95, 60}}}, 3, 1},
      {"the glyph has four hints", 1, {{{0, 50}}, {{200, 50}}, {{95, 60}}}, 4, 0},
      {"two masters, spacing breaks on master 1",
       1,
       {{{0, 50}, {0, 50}}, {{95, 60}, {95, 60}}, {{200, 50}, {210, 50}}},
       3,
       0},
      {"two masters, a triplet on both",
       1,
       {{{0, 50}, {0, 40}}, {{95, 60}, {100, 60}}, {{200, 50}, {220, 40}}},
       3,
       1},
  };
  for (const Case& c : cases) {
    T1ESTREAM s(1);
    SetHints(s, c.direction, c.rows);
    T1ECHARSTRING e(int32_t(c.rows[0].size()));
    // A side bearing shifts all stems of its master alike, so it cannot change the spacing.
    const int32_t sb[2] = {7, 9};
    EXPECT_EQ(CollectTriplet(e, s, c.direction, 3, c.glyphHints, sb), c.triplet) << c.meaning;
  }
  // Fewer than three collected stems are no triplet.
  T1ESTREAM s(1);
  SetHints(s, 1, {{{0, 50}}, {{95, 60}}, {{200, 50}}});
  T1ECHARSTRING e(1);
  // No side bearings are needed here, as the horizontal branch does not use them.
  EXPECT_EQ(CollectTriplet(e, s, 1, 2, 3, nullptr), 0);
  // Clearing must drop the two stems collected just before, or they would count toward the next
  // glyph's triplet.
  e.ClearTriplets();
  EXPECT_EQ(e.hTripletCount, 0);
  EXPECT_EQ(e.IsHStem3(), 0);
}

TEST(T1CharstringStem, TripletCommandsByMasterCount) {
  struct Case {
    const char* meaning;
    int direction;
    std::vector<Points> rows;
    Values sideBearings;
    int instance;
    const char* text;
  };
  // Stems are sorted by position first, then written as position and width. For two masters the
  // differences follow stem by stem: 0 and 40 against 0 and 50 give 0 -10, 100 and 60 against 95
  // and 60 give 5 0, 220 and 40 against 200 and 50 give 20 -10. Groups of three cut across the
  // stems: the first ends with the second stem's position and the next starts with its width.
  const Case cases[] = {
      {"one master, sorted by position",
       1,
       {{{200, 50}}, {{0, 50}}, {{95, 60}}},
       {0},
       0,
       "0 50 95 60 200 50 hstem3"},
      {"two masters, same on both",
       1,
       {{{0, 50}, {0, 50}}, {{95, 60}, {95, 60}}, {{200, 50}, {200, 50}}},
       {0, 0},
       0,
       "0 50 95 60 200 50 hstem3"},
      {"two masters, six differences and subroutine 9",
       1,
       {{{0, 50}, {0, 40}}, {{95, 60}, {100, 60}}, {{200, 50}, {220, 40}}},
       {0, 0},
       0,
       "0 50 95 60 200 50 0 -10 5 0 20 -10 9 callsubr hstem3"},
      {"two masters as an instance",
       1,
       {{{0, 50}, {0, 40}}, {{95, 60}, {100, 60}}, {{200, 50}, {220, 40}}},
       {0, 0},
       1,
       "0 50 95 60 200 50 hstem3"},
      {"three masters, two groups of three",
       1,
       {{{0, 50}, {0, 40}, {0, 50}},
        {{95, 60}, {100, 60}, {95, 60}},
        {{200, 50}, {220, 40}, {200, 50}}},
       {0, 0, 0},
       0,
       "0 50 95 0 0 -10 0 5 0 7 callsubr 60 200 50 0 0 20 0 -10 0 7 callsubr hstem3"},
      {"five masters, pairs",
       1,
       {{{0, 50}, {0, 50}, {0, 50}, {0, 50}, {0, 50}},
        {{95, 60}, {95, 60}, {95, 60}, {95, 60}, {97, 56}},
        {{200, 50}, {200, 50}, {200, 50}, {200, 50}, {200, 50}}},
       {0, 0, 0, 0, 0},
       0,
       "0 50 95 60 0 0 0 2 0 0 0 -4 6 callsubr 200 50 hstem3"},
      {"vertical, relative to the side bearing",
       2,
       {{{220, 50}}, {{20, 50}}, {{115, 60}}},
       {20},
       0,
       "0 50 95 60 200 50 vstem3"},
      {"vertical, two masters, each master's own side bearing",
       2,
       {{{20, 50}, {30, 40}}, {{115, 60}, {125, 60}}, {{220, 50}, {240, 40}}},
       {20, 30},
       0,
       "0 50 95 60 200 50 0 -10 0 0 10 -10 9 callsubr vstem3"},
  };
  for (const Case& c : cases) {
    T1ESTREAM s(1);
    SetHints(s, c.direction, c.rows);
    T1ECHARSTRING e(int32_t(c.rows[0].size()));
    // Without a collected triplet the command below would have no meaning, so the test stops here.
    ASSERT_EQ(CollectTriplet(e, s, c.direction, 3, 3, c.sideBearings.data()), 1) << c.meaning;
    // Drops the single stem commands written while collecting but keeps the collected stems, which
    // the triplet command still needs.
    e.Reset();
    if (c.direction == 1)
      e.AddHStem3(c.instance);
    else
      e.AddVStem3(c.sideBearings.data(), c.instance);
    EXPECT_EQ(Text(e), c.text) << c.meaning;
  }
}

// ---- hint replacement ----

std::unique_ptr<GLYPH> GlyphWithTable(std::initializer_list<REPLACERECORD> table) {
  auto g = std::make_unique<GLYPH>(1);
  // A new glyph has no hint set of its own, so one is made before the table can be filled. The
  // case without a hint set below uses a bare glyph for that reason.
  g->hints = std::make_unique<HINTSET>(1);
  for (const REPLACERECORD& r : table)
    g->hints->replaceTable.Append(&r, 1);
  return g;
}

TEST(T1CharstringReplace, CallsTheListsSubroutinesAtReplacePoints) {
  // A record starting with 255 is a replace point and its second number is the key; the other
  // records name hints. The keys here are 3 and -5.
  auto g = GlyphWithTable({{1, 0}, {255, 3}, {1, 1}, {255, -5}, {1, 0}});
  T1ESTREAM s(1);
  // One list with a subroutine number for each replace point, in order. The 0 passed to
  // ReplaceHints picks this list.
  s.hintSubrLists = {{12, 13}};
  T1ECHARSTRING e(1);
  // Key 0 matches only a hint record, and 5 differs from -5 by its sign, so neither writes
  // anything. Key 3 takes the first number of the list and -5 the second, each followed by a call
  // of subroutine 4.
  const std::pair<int32_t, const char*> steps[] = {
      {0, ""}, {3, "12 4 callsubr"}, {4, ""}, {5, ""}, {-5, "13 4 callsubr"}};
  for (auto [key, text] : steps) {
    e.ReplaceHints(*g, key, 0, s);
    EXPECT_EQ(Text(e), text) << "key " << key;
  }
  // Only calls that were written are counted, and the count also tells how far the list is used.
  EXPECT_EQ(e.replacementCount, 2);
}

TEST(T1CharstringReplace, NothingWithoutATableOrList) {
  T1ESTREAM s(1);
  s.hintSubrLists = {{12}};
  struct Case {
    const char* meaning;
    std::unique_ptr<GLYPH> glyph;
    int32_t list;
  };
  // Each case lacks just one thing that a replacement needs: the hint set, its records, a valid
  // list, or a replace point with key 3. In the last one the 3 belongs to a hint record and must
  // not be taken for a key.
  Case cases[] = {
      {"no hint set", std::make_unique<GLYPH>(1), 0},
      {"empty table", GlyphWithTable({}), 0},
      {"no list", GlyphWithTable({{1, 0}, {255, 3}, {1, 1}}), -1},
      {"list beyond the stream's lists", GlyphWithTable({{1, 0}, {255, 3}, {1, 1}}), 1},
      {"no replace point at the key", GlyphWithTable({{1, 0}, {255, 4}, {1, 1}}), 0},
      {"a hint record with the key's index", GlyphWithTable({{1, 3}, {255, 4}, {1, 1}}), 0},
  };
  for (Case& c : cases) {
    T1ECHARSTRING e(1);
    e.ReplaceHints(*c.glyph, 3, c.list, s);
    EXPECT_EQ(e.Size(), 0u) << c.meaning;
    EXPECT_EQ(e.replacementCount, 0) << c.meaning;
  }
}

TEST(T1CharstringReplace, StopsCallingWhenTheListIsSpent) {
  auto g = GlyphWithTable({{1, 0}, {255, 3}, {1, 1}, {255, 6}, {1, 0}, {255, 9}, {1, 1}});
  T1ESTREAM s(1);
  // Exactly one number: reading a second would run past the list.
  s.hintSubrLists.emplace_back(1, 21);
  T1ECHARSTRING e(1);
  // All three keys are replace points in the table, so only the spent list can keep the second and
  // third from writing a call.
  for (int32_t key : {3, 6, 9})
    e.ReplaceHints(*g, key, 0, s);
  EXPECT_EQ(Text(e), "21 4 callsubr");
  EXPECT_EQ(e.replacementCount, 1);
}

}  // namespace
