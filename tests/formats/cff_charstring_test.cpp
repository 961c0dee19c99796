/*
 * Checks how CFF_READER runs Type 2 charstrings, by assembling code in the test, running it and
 * comparing what comes out. CS builds the bytes and Context supplies a prepared reader. From there
 * Run goes through ReadGlyph into a GLYPH, while RunCode calls RunCharstring without a glyph and
 * leaves its results on the operand stack. Outline, Records and Collect turn nodes, hint records
 * and stack entries into values that compare in one step. The reader keeps its stack, endchar flag
 * and subroutine tables between runs, so both run helpers empty the stack first, and a test with
 * subroutines must set each INDEX and its bias before running.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "formats/cff_reader.h"
#include "model/components.h"
#include "model/contour.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/hints.h"
#include "support/t1_fixtures.h"

namespace {

// Type 2 code written in the test: numbers in their shortest encoding,
// operators by value (escaped ones as 1000 + x) and raw bytes.
struct CS {
  std::vector<uint8_t> bytes;

  // Picks the encoding by range, and the ranges must meet without gaps: one byte for -107..107,
  // two bytes up to 1131 either way, otherwise the marker 28 and 16 bits. A value outside
  // -32768..32767 would lose its upper bits in that last form, so larger numbers have to be
  // computed by the charstring itself, as MinInt does.
  CS& n(int32_t v) {
    if (v >= -107 && v <= 107) {
      // Gives the bytes 32..246, so 0 is written as 139 and -107 as 32.
      bytes.push_back(uint8_t(v + 139));
    } else if (v >= 108 && v <= 1131) {
      // After the subtraction v is 0..1023, so the first byte stays within 247..250. For 500 it
      // leaves 392, written as 248 and 136, which reads back as 1 * 256 + 136 + 108.
      v -= 108;
      bytes.push_back(uint8_t(247 + v / 256));
      bytes.push_back(uint8_t(v % 256));
    } else if (v <= -108 && v >= -1131) {
      // Mirrors the positive form with the first byte in 251..254. Here -108 becomes 0 and is
      // written as 251, 0, while -1131 becomes 1023 and is written as 254, 255.
      v = -v - 108;
      bytes.push_back(uint8_t(251 + v / 256));
      bytes.push_back(uint8_t(v % 256));
    } else {
      bytes.push_back(28);
      bytes.push_back(uint8_t((v >> 8) & 0xFF));
      bytes.push_back(uint8_t(v & 0xFF));
    }
    return *this;
  }
  CS& ns(std::initializer_list<int32_t> values) {
    for (int32_t v : values)
      n(v);
    return *this;
  }
  // A 16.16 operand.
  CS& fixed(int32_t raw) {
    bytes.push_back(255);
    // The four bytes go out with the highest first. The cast to unsigned keeps the shift well
    // defined for negative values. The low 16 bits are the fraction, so 0x18000 stands for 1.5 and
    // 0x8000 for 0.5.
    for (int shift = 24; shift >= 0; shift -= 8)
      bytes.push_back(uint8_t(uint32_t(raw) >> shift));
    return *this;
  }
  // Escaped operators take two bytes: add is 1010 and is written as 12, 10. The offset of 1000
  // keeps them apart from one-byte operators with the same number, such as callsubr, which is
  // plain 10.
  CS& op(int32_t o) {
    if (o >= 1000) {
      bytes.push_back(12);
      bytes.push_back(uint8_t(o - 1000));
    } else {
      bytes.push_back(uint8_t(o));
    }
    return *this;
  }
  // Adds a byte with no encoding at all, for the mask bytes that follow hintmask and cntrmask and
  // for numbers or escapes that are cut short on purpose.
  CS& raw(uint8_t b) {
    bytes.push_back(b);
    return *this;
  }
  CS& append(const CS& other) {
    bytes.insert(bytes.end(), other.bytes.begin(), other.bytes.end());
    return *this;
  }
};

// The enum is unscoped so that its names convert to the int32_t that op takes. The trailing
// underscore is needed in and_, or_ and not_, which are operator tokens in C++ without it, and ret
// stands in for the keyword return.
enum : int32_t {
  hstem = 1,
  vstem = 3,
  vmoveto = 4,
  rlineto = 5,
  hlineto = 6,
  vlineto = 7,
  rrcurveto = 8,
  callsubr = 10,
  ret = 11,
  endchar = 14,
  blend = 16,
  hstemhm = 18,
  hintmask = 19,
  cntrmask = 20,
  rmoveto = 21,
  hmoveto = 22,
  vstemhm = 23,
  rcurveline = 24,
  rlinecurve = 25,
  vvcurveto = 26,
  hhcurveto = 27,
  callgsubr = 29,
  vhcurveto = 30,
  hvcurveto = 31,
  and_ = 1003,
  or_ = 1004,
  not_ = 1005,
  store = 1008,
  abs_ = 1009,
  add = 1010,
  sub = 1011,
  div = 1012,
  load = 1013,
  neg = 1014,
  eq = 1015,
  drop = 1018,
  put = 1020,
  get = 1021,
  ifelse = 1022,
  random = 1023,
  mul = 1024,
  sqrt_ = 1026,
  dup = 1027,
  exch = 1028,
  index = 1029,
  roll = 1030,
  hflex = 1034,
  flex = 1035,
  hflex1 = 1036,
  flex1 = 1037,
};

// An INDEX as the reader leaves it: offsets from 0 and the data with one
// spare byte.
std::unique_ptr<CFF_INDEX> MakeIndex(const std::vector<CS>& items) {
  auto index = std::make_unique<CFF_INDEX>();
  index->count = uint16_t(items.size());
  // There is one more offset than there are items, so item i lies between offsets i and i + 1.
  // Items of 3 and 1 bytes give the offsets 0, 3, 4.
  index->offsets.push_back(0);
  for (const CS& item : items) {
    index->data.insert(index->data.end(), item.bytes.begin(), item.bytes.end());
    index->offsets.push_back(int32_t(index->data.size()));
  }
  // The spare byte is added after the last offset is taken, so it belongs to no item and a
  // subroutine still ends exactly at its last byte.
  index->data.push_back(0);
  return index;
}

// The outline of master m as text: M x,y / L x,y / C end/c1/c2.
std::string Outline(const GLYPH& g, int m = 0) {
  std::ostringstream out;
  const int masters = g.Masters();
  for (int32_t i = 0; i < g.NodeCount(); ++i) {
    const NODE* node = g.GetNode(i);
    if (i) out << ' ';
    // Whatever is neither a move nor a line is printed as a curve.
    const char* kind = node->Kind() == nMOVE ? "M" : node->Kind() == nLINE ? "L" : "C";
    out << kind;
    for (int k = 0; k < node->PointCount(); ++k) {
      const SPOINT& p = node->Point(k, m, masters);
      out << (k ? "/" : "") << p.x << ',' << p.y;
    }
  }
  return out.str();
}

// A reader set up by hand: one Font DICT with defaultWidthX 250 and
// nominalWidthX 20 on every master.
struct Context {
  // The reader holds a pointer to this member. A Context therefore has to stay where it was built,
  // and font is declared first so that it outlives the reader.
  FONT font;
  CFF_READER reader;

  explicit Context(int32_t masters = 1) {
    reader.font = &font;
    reader.masters = masters;
    // The outer index is the Font DICT and the inner one the master. The two values differ so that
    // a test can tell which was used: 250 stands alone, while 20 is added to a width found in the
    // charstring.
    reader.default_widths.assign(1, std::vector<int32_t>(size_t(masters), 250));
    reader.nominal_widths.assign(1, std::vector<int32_t>(size_t(masters), 20));
  }
  // Returns the reader's result, where the tests take 0 or more as success and compare failures
  // with a kCff code. Operands left by an earlier run must go first, or the next glyph could take
  // one of them for its width.
  int32_t Run(GLYPH* g, const CS& cs) {
    reader.stack_count = 0;
    return reader.ReadGlyph(g, cs.bytes.data(), int32_t(cs.bytes.size()));
  }
  // DICT code: no glyph, the stack left as the code leaves it.
  int32_t RunCode(const CS& cs) {
    reader.stack_count = 0;
    // RunCharstring refuses to run once endchar has been met, so the flag has to be cleared here
    // before the reader is used again. On success the result is the number of entries left on the
    // stack.
    reader.endchar = 0;
    reader.SetSource(cs.bytes.data(), 0, int32_t(cs.bytes.size()));
    return reader.RunCharstring(nullptr);
  }
  // Lists the integer slots from the bottom of the stack to the top. The real and per-master slots
  // are left out, so tests that need those read the stack directly.
  std::vector<int32_t> Collect() const {
    std::vector<int32_t> v;
    for (int32_t i = 0; i < reader.stack_count; ++i)
      v.push_back(reader.stack[i].value);
    return v;
  }
};

// The code carries no width operand, and the expected outline is in the format that Outline
// prints.
struct PathCase {
  const char* name;
  CS code;
  const char* outline;
};

// Operands are relative to the current point while the outlines are absolute. For rrcurveto with 1
// 2 3 4 5 6 from 0,0 the control points are 1,2 and 4,6 and the end is 9,12, printed as
// C9,12/1,2/4,6. In flex1 the last operand belongs to the axis with the larger sum, and the other
// axis returns to its start: sums of 50 across and 5 up with a last value of 5 end at 55,0, and a
// tie counts as vertical.
TEST(CffCharstringTest, PathOperatorsBuildTheirNodes) {
  const PathCase cases[] = {
      {"hmoveto", CS().ns({100}).op(hmoveto).op(endchar), "M100,0"},
      {"vmoveto", CS().ns({-40}).op(vmoveto).op(endchar), "M0,-40"},
      {"rlineto pairs", CS().ns({10, 20}).op(rmoveto).ns({30, 40, 50, 60}).op(rlineto).op(endchar),
       "M10,20 L40,60 L90,120"},
      {"hlineto alternates", CS().ns({0, 0}).op(rmoveto).ns({10, 20, 30}).op(hlineto).op(endchar),
       "M0,0 L10,0 L10,20 L40,20"},
      {"vlineto alternates", CS().ns({0, 0}).op(rmoveto).ns({10, 20, 30}).op(vlineto).op(endchar),
       "M0,0 L0,10 L20,10 L20,40"},
      {"rrcurveto two",
       CS().ns({0}).op(hmoveto).ns({1, 2, 3, 4, 5, 6, 1, 1, 1, 1, 1, 1}).op(rrcurveto).op(endchar),
       "M0,0 C9,12/1,2/4,6 C12,15/10,13/11,14"},
      {"rcurveline",
       CS().ns({0}).op(hmoveto).ns({1, 2, 3, 4, 5, 6, 7, 8}).op(rcurveline).op(endchar),
       "M0,0 C9,12/1,2/4,6 L16,20"},
      {"rlinecurve",
       CS().ns({0}).op(hmoveto).ns({1, 2, 3, 4, 5, 6, 7, 8}).op(rlinecurve).op(endchar),
       "M0,0 L1,2 C16,20/4,6/9,12"},
      {"vvcurveto even", CS().ns({0}).op(hmoveto).ns({1, 2, 3, 4}).op(vvcurveto).op(endchar),
       "M0,0 C2,8/0,1/2,4"},
      {"vvcurveto odd leads with dx",
       CS().ns({0}).op(hmoveto).ns({9, 1, 2, 3, 4, 1, 1, 1, 1}).op(vvcurveto).op(endchar),
       "M0,0 C11,8/9,1/11,4 C12,11/11,9/12,10"},
      {"hhcurveto even", CS().ns({0}).op(hmoveto).ns({1, 2, 3, 4}).op(hhcurveto).op(endchar),
       "M0,0 C7,3/1,0/3,3"},
      {"hhcurveto odd leads with dy",
       CS().ns({0}).op(hmoveto).ns({9, 1, 2, 3, 4}).op(hhcurveto).op(endchar),
       "M0,0 C7,12/1,9/3,12"},
      {"vhcurveto one", CS().ns({0}).op(hmoveto).ns({1, 2, 3, 4}).op(vhcurveto).op(endchar),
       "M0,0 C6,4/0,1/2,4"},
      {"vhcurveto last value",
       CS().ns({0}).op(hmoveto).ns({1, 2, 3, 4, 5}).op(vhcurveto).op(endchar), "M0,0 C6,9/0,1/2,4"},
      {"vhcurveto alternates",
       CS().ns({0}).op(hmoveto).ns({1, 2, 3, 4, 5, 6, 7, 8}).op(vhcurveto).op(endchar),
       "M0,0 C6,4/0,1/2,4 C17,19/11,4/17,11"},
      {"vhcurveto alternates, last value",
       CS().ns({0}).op(hmoveto).ns({1, 2, 3, 4, 5, 6, 7, 8, 9}).op(vhcurveto).op(endchar),
       "M0,0 C6,4/0,1/2,4 C26,19/11,4/17,11"},
      {"hvcurveto one", CS().ns({0}).op(hmoveto).ns({1, 2, 3, 4}).op(hvcurveto).op(endchar),
       "M0,0 C3,7/1,0/3,3"},
      {"hvcurveto last value",
       CS().ns({0}).op(hmoveto).ns({1, 2, 3, 4, 5}).op(hvcurveto).op(endchar), "M0,0 C8,7/1,0/3,3"},
      {"hvcurveto alternates, last value",
       CS().ns({0}).op(hmoveto).ns({1, 2, 3, 4, 5, 6, 7, 8, 9}).op(hvcurveto).op(endchar),
       "M0,0 C3,7/1,0/3,3 C17,28/3,12/9,19"},
      {"flex ignores its depth",
       CS().ns({0})
           .op(hmoveto)
           .ns({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 50})
           .op(flex)
           .op(endchar),
       "M0,0 C9,12/1,2/4,6 C36,42/16,20/25,30"},
      {"hflex returns to the height",
       CS().ns({0}).op(hmoveto).ns({1, 2, 3, 4, 5, 6, 7}).op(hflex).op(endchar),
       "M0,0 C7,3/1,0/3,3 C25,0/12,3/18,0"},
      {"hflex1 returns to the height",
       CS().ns({0}).op(hmoveto).ns({1, 2, 3, 4, 5, 6, 7, 8, 9}).op(hflex1).op(endchar),
       "M0,0 C9,6/1,2/4,6 C31,0/15,6/22,14"},
      {"flex1 wider than high: d6 is dx",
       CS().ns({0}).op(hmoveto).ns({10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 5}).op(flex1).op(endchar),
       "M0,0 C30,3/10,1/20,2 C55,0/40,4/50,5"},
      {"flex1 higher than wide: d6 is dy",
       CS().ns({0}).op(hmoveto).ns({1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 5}).op(flex1).op(endchar),
       "M0,0 C3,30/1,10/2,20 C0,55/4,40/5,50"},
      {"flex1 equal sums: d6 is dy",
       CS().ns({0}).op(hmoveto).ns({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 7}).op(flex1).op(endchar),
       "M0,0 C3,3/1,1/2,2 C0,12/4,4/5,5"},
      // Moves make a node each; the closing segment adds none.
      {"two contours",
       CS().ns({10}).op(hmoveto).ns({5}).op(hlineto).ns({-5, 5}).op(rmoveto).ns({5}).op(vlineto).op(
           endchar),
       "M10,0 L15,0 M10,5 L10,10"},
      // Drawing before any moveto starts at the current point.
      {"line before a moveto", CS().ns({10, 20}).op(rlineto).op(endchar), "M0,0 L10,20"},
      {"fixed operand rounds half down", CS().fixed(0x18000).fixed(0x28000).op(rmoveto).op(endchar),
       "M1,2"},
  };
  for (const PathCase& c : cases) {
    // A new Context for each case keeps the current point, stem counts and stack of one case from
    // reaching the next.
    Context ctx;
    GLYPH g(1);
    EXPECT_GE(ctx.Run(&g, c.code), 0) << c.name;
    EXPECT_EQ(Outline(g), c.outline) << c.name;
    // No case has an operand to spare before its first stack-clearing operator, so a width other
    // than the default would mean that a path operand was taken for one.
    EXPECT_EQ(g.Width(), 250) << c.name;
  }
}

// The expected width is nominalWidthX plus the extra operand, or defaultWidthX if there is none:
// 500 gives 520 and -20 gives 0.
struct WidthCase {
  const char* name;
  CS code;
  int16_t width;
  const char* outline;
};

// The operator's own operand count decides whether a width is present. One value is spare when
// hmoveto has two, rmoveto three, or a stem operator an odd number. The outline is compared as
// well, because a width that stayed among the operands would shift the move: 500 100 hmoveto must
// still land on 100,0.
TEST(CffCharstringTest, WidthComesFromTheFirstStackClearingOperator) {
  const WidthCase cases[] = {
      {"hmoveto without width", CS().ns({100}).op(hmoveto).op(endchar), 250, "M100,0"},
      {"hmoveto with width", CS().ns({500, 100}).op(hmoveto).op(endchar), 520, "M100,0"},
      {"vmoveto with width", CS().ns({500, 100}).op(vmoveto).op(endchar), 520, "M0,100"},
      {"rmoveto with width", CS().ns({-20, 7, 8}).op(rmoveto).op(endchar), 0, "M7,8"},
      {"hstem with width", CS().ns({30, 10, 20}).op(hstem).op(endchar), 50, ""},
      {"hstem without width", CS().ns({10, 20}).op(hstem).op(endchar), 250, ""},
      {"endchar alone", CS().op(endchar), 250, ""},
      {"endchar with width", CS().ns({480}).op(endchar), 500, ""},
      {"hintmask with width", CS().ns({480, 1, 2}).op(hintmask).raw(0x80).op(endchar), 500, ""},
  };
  for (const WidthCase& c : cases) {
    Context ctx;
    GLYPH g(1);
    EXPECT_GE(ctx.Run(&g, c.code), 0) << c.name;
    EXPECT_EQ(g.Width(), c.width) << c.name;
    EXPECT_EQ(Outline(g), c.outline) << c.name;
  }
}

// Each pair is the distance from the previous stem's far edge and a thickness. After 10 20 the
// edge is at 30, so 40 5 becomes the stem at 70 with thickness 5. The vertical stems count from 0
// again, which is why 100 50 stays as it is.
TEST(CffCharstringTest, StemsAreRelativeToThePreviousEdge) {
  Context ctx;
  GLYPH g(1);
  // Five arguments: the width, then two stems.
  ASSERT_GE(ctx.Run(&g, CS().ns({30, 10, 20, 40, 5}).op(hstem).ns({100, 50}).op(vstem).op(endchar)),
            0);
  EXPECT_EQ(g.Width(), 50);
  // The hints are reached through a pointer, so the test has to stop here if none were made.
  ASSERT_TRUE(g.hints);
  ASSERT_EQ(g.hints->hhints.Count(), 2);
  EXPECT_EQ(g.hints->hhints.data()[0], SHINT(10, 20));
  EXPECT_EQ(g.hints->hhints.data()[1], SHINT(70, 5));
  ASSERT_EQ(g.hints->vhints.Count(), 1);
  EXPECT_EQ(g.hints->vhints.data()[0], SHINT(100, 50));
  EXPECT_EQ(ctx.reader.hstem_count, 2);
  EXPECT_EQ(ctx.reader.vstem_count, 1);
}

std::vector<REPLACERECORD> Records(const GLYPH& g) {
  // A glyph without hints gives an empty list, so callers can compare without testing the pointer
  // themselves.
  if (!g.hints) return {};
  return std::vector<REPLACERECORD>(g.hints->replaceTable.begin(), g.hints->replaceTable.end());
}

// Mask bits run from the highest bit down, first over the horizontal stems and then over the
// vertical ones. With two horizontal stems, bits 0, 2 and 4 of 0xA8 are horizontal 0, vertical 0
// and vertical 2, and 0x40 sets only bit 1, horizontal 1. The kPoint record that opens a group
// holds the number of nodes made so far, 0 for the first mask and 2 for the second.
TEST(CffCharstringTest, HintmaskRecordsItsMarkerAndHints) {
  Context ctx;
  GLYPH g(1);
  // Two horizontal stems; three vertical ones implied by the hintmask; mask
  // 0xA8 sets bits 0, 2 and 4. A second mask after two nodes starts a new group.
  const CS code = CS().ns({10, 20, 30, 40})
                      .op(hstemhm)
                      .ns({1, 2, 3, 4, 5, 6})
                      .op(hintmask)
                      .raw(0xA8)
                      .ns({0, 0})
                      .op(rmoveto)
                      .ns({10})
                      .op(hlineto)
                      .op(hintmask)
                      .raw(0x40)
                      .ns({10})
                      .op(vlineto)
                      .op(endchar);
  ASSERT_GE(ctx.Run(&g, code), 0);
  ASSERT_TRUE(g.hints);
  // The six operands waiting at the first hintmask form three stem pairs although no vstemhm was
  // written. Missing them would also spoil the mask, whose length depends on the stem count.
  EXPECT_EQ(g.hints->vhints.Count(), 3);
  const std::vector<REPLACERECORD> expected = {
      {REPLACERECORD::kPoint, 0},    {REPLACERECORD::kHorizontal, 0},
      {REPLACERECORD::kVertical, 0}, {REPLACERECORD::kVertical, 2},
      {REPLACERECORD::kPoint, 2},    {REPLACERECORD::kHorizontal, 1},
  };
  EXPECT_EQ(Records(g), expected);
  EXPECT_EQ(Outline(g), "M0,0 L10,0 L10,10");
}

TEST(CffCharstringTest, MasksAreReadWhole) {
  {
    // cntrmask skips its bytes and records nothing.
    Context ctx;
    GLYPH g(1);
    // One stem means one mask byte. If it were not skipped, 0x80 would be read as the number -11
    // and become an operand of the hmoveto that follows.
    ASSERT_GE(ctx.Run(&g, CS().ns({1, 2}).op(hstem).op(cntrmask).raw(0x80).ns({5}).op(hmoveto).op(
                              endchar)),
              0);
    EXPECT_TRUE(Records(g).empty());
    EXPECT_EQ(Outline(g), "M5,0");
  }
  {
    // Nine stems need two mask bytes; the charstring ends after one.
    Context ctx;
    GLYPH g(1);
    CS code;
    // Each pair is one stem, and a mask holds eight stems per byte, so the ninth is what calls for
    // a second byte.
    for (int i = 0; i < 9; ++i)
      code.ns({10, 5});
    code.op(hstem).op(hintmask).raw(0xFF);
    EXPECT_EQ(ctx.Run(&g, code), kCffEndOfData);
  }
}

// Holds the exact result code expected, for the operand failures as well as the subroutine ones.
struct ResultCase {
  const char* name;
  CS code;
  int32_t result;
};

// Apart from the two endchar cases the codes end without endchar, so an operator that wrongly
// accepted its operands would run on to kCffEndOfData and still fail the comparison. Counts are
// checked after the operator's own arguments are popped: 1 2 3 1 roll asks for three entries with
// only two left, and 5 1 index asks for the second of one. For endchar, two or three operands fit
// neither a plain ending nor an accented character.
TEST(CffCharstringTest, OperatorsRefuseMissingOperands) {
  const ResultCase cases[] = {
      {"rmoveto one", CS().ns({1}).op(rmoveto), kCffTooFewOperands},
      {"hmoveto none", CS().op(hmoveto), kCffTooFewOperands},
      {"vmoveto none", CS().op(vmoveto), kCffTooFewOperands},
      {"rlineto one", CS().ns({1}).op(rlineto), kCffTooFewOperands},
      {"hlineto none", CS().op(hlineto), kCffTooFewOperands},
      {"vlineto none", CS().op(vlineto), kCffTooFewOperands},
      {"rrcurveto five", CS().ns({1, 2, 3, 4, 5}).op(rrcurveto), kCffTooFewOperands},
      {"rcurveline seven", CS().ns({1, 2, 3, 4, 5, 6, 7}).op(rcurveline), kCffTooFewOperands},
      {"rlinecurve seven", CS().ns({1, 2, 3, 4, 5, 6, 7}).op(rlinecurve), kCffTooFewOperands},
      {"vvcurveto three", CS().ns({1, 2, 3}).op(vvcurveto), kCffTooFewOperands},
      {"hhcurveto three", CS().ns({1, 2, 3}).op(hhcurveto), kCffTooFewOperands},
      {"vhcurveto three", CS().ns({1, 2, 3}).op(vhcurveto), kCffTooFewOperands},
      {"hvcurveto three", CS().ns({1, 2, 3}).op(hvcurveto), kCffTooFewOperands},
      {"flex twelve", CS().ns({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}).op(flex),
       kCffTooFewOperands},
      {"hflex six", CS().ns({1, 2, 3, 4, 5, 6}).op(hflex), kCffTooFewOperands},
      {"hflex1 eight", CS().ns({1, 2, 3, 4, 5, 6, 7, 8}).op(hflex1), kCffTooFewOperands},
      {"flex1 ten", CS().ns({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}).op(flex1), kCffTooFewOperands},
      {"endchar two", CS().ns({1, 2}).op(endchar), kCffTooFewOperands},
      {"endchar three", CS().ns({1, 2, 3}).op(endchar), kCffTooFewOperands},
      {"index past the count", CS().ns({5, 1}).op(index), kCffTooFewOperands},
      {"index of an empty stack", CS().ns({0}).op(index), kCffTooFewOperands},
      {"roll past the count", CS().ns({1, 2, 3, 1}).op(roll), kCffTooFewOperands},
      {"drop empty", CS().op(drop), kCffTooFewOperands},
      {"store three", CS().ns({1, 2, 3}).op(store), kCffTooFewOperands},
      {"load two", CS().ns({1, 2}).op(load), kCffTooFewOperands},
      {"add one", CS().ns({1}).op(add), kCffTooFewOperands},
      {"exch one", CS().ns({1}).op(exch), kCffTooFewOperands},
      {"neg empty", CS().op(neg), kCffTooFewOperands},
      {"ifelse three", CS().ns({1, 2, 3}).op(ifelse), kCffTooFewOperands},
      {"blend past the stack", CS().ns({1, 2}).op(blend), kCffTooFewOperands},
      {"blend count missing", CS().op(blend), kCffTooFewOperands},
      {"callsubr number missing", CS().op(callsubr), kCffTooFewOperands},
      // The other failures of the interpreter.
      {"div by zero", CS().ns({1, 0}).op(div), kCffDivideByZero},
      {"sqrt negative", CS().ns({-4}).op(sqrt_), kCffSqrtNegative},
      {"roll negative count", CS().ns({1, -1, 1}).op(roll), kCffRollNegative},
      {"blend negative count", CS().ns({-1}).op(blend), kCffBlendNegative},
      {"no endchar", CS().ns({1}).op(hmoveto), kCffEndOfData},
      {"number cut off", CS().raw(28).raw(1), kCffEndOfData},
      {"escape cut off", CS().raw(12), kCffEndOfData},
      {"fixed cut off", CS().raw(255).raw(0).raw(1), kCffEndOfData},
  };
  for (const ResultCase& c : cases) {
    Context ctx;
    GLYPH g(1);
    EXPECT_EQ(ctx.Run(&g, c.code), c.result) << c.name;
  }
}

// The limit is tested from both sides: 48 entries pass, and the 49th fails whether it comes from a
// number or from dup.
TEST(CffCharstringTest, StackHoldsFortyEightEntries) {
  Context ctx;
  CS code;
  for (int i = 0; i < 48; ++i)
    code.n(i);
  // The code is copied before each addition, so the 48 numbers can serve all three runs.
  EXPECT_EQ(ctx.RunCode(CS(code).op(endchar)), 48);
  EXPECT_EQ(ctx.RunCode(CS(code).n(1).op(endchar)), kCffTooManyOperands);
  EXPECT_EQ(ctx.RunCode(CS(code).op(dup)), kCffTooManyOperands);

  CFF_READER r;
  int32_t v = 7;
  double d = 7;
  EXPECT_EQ(r.Pop(&v, &d), kCffTooFewOperands);
  // The integer and the real value are stored side by side as given, and neither is derived from
  // the other. The result is the new stack count.
  EXPECT_EQ(r.Push(3, 3.5), 1);
  EXPECT_EQ(r.Pop(&v, &d), 0);
  EXPECT_EQ(v, 3);
  EXPECT_EQ(d, 3.5);
  // The transient array has the indices 0..47. Called directly, Put and Get report an index
  // outside it, whereas the put and get operators let the charstring go on, as the arithmetic
  // cases show.
  EXPECT_EQ(r.Put(48, 1, 1.0), kCffTransientIndex);
  EXPECT_EQ(r.Put(-1, 1, 1.0), kCffTransientIndex);
  EXPECT_EQ(r.Get(48, &v, &d), kCffTransientIndex);
  EXPECT_EQ(r.Put(47, 9, 9.25), 0);
  EXPECT_EQ(r.Get(47, &v, &d), 0);
  EXPECT_EQ(v, 9);
  EXPECT_EQ(d, 9.25);
}

// The values are the whole stack from bottom to top, so entries below the operands are checked for
// being left alone. The codes leave out endchar because the loop adds it.
struct ArithmeticCase {
  const char* name;
  CS code;
  std::vector<int32_t> values;
};

// -2^31, built from numbers a charstring can hold.
CS MinInt() {
  // A plain operand has only 16 bits, so the number is reached in steps: -32768 * 256 is -2^23,
  // and another 256 makes it -2^31 without overflow.
  return CS().ns({-32768, 256}).op(mul).n(256).op(mul);
}

// Roll takes the entry count n and then the shift j, and j counts modulo n: 7 on three entries is
// 1, and so is -2^31, since it leaves -2 and thus 1. In the and case 1 2 gives 1, exch swaps it
// with the 0 below, and the second and gives 0 above the untouched 1. The quotient of -2^31 and -1
// has its own case because it does not fit in 32 bits.
TEST(CffCharstringTest, ArithmeticAndStackOperators) {
  const ArithmeticCase cases[] = {
      {"add", CS().ns({5, 7}).op(add), {12}},
      {"sub", CS().ns({5, 7}).op(sub), {-2}},
      {"mul", CS().ns({-6, 7}).op(mul), {-42}},
      {"div truncates", CS().ns({7, 2}).op(div), {3}},
      {"div negative", CS().ns({-7, 2}).op(div), {-3}},
      {"neg", CS().ns({5}).op(neg), {-5}},
      {"abs", CS().ns({-5}).op(abs_), {5}},
      {"and", CS().ns({1, 0, 1, 2}).op(and_).op(exch).op(and_), {1, 0}},
      {"or", CS().ns({0, 0}).op(or_).ns({0, 3}).op(or_), {0, 1}},
      {"not", CS().ns({0, 5}).op(not_), {0, 0}},
      {"not zero", CS().ns({0}).op(not_), {1}},
      {"eq", CS().ns({4, 4, 4, 5}).op(eq), {4, 4, 0}},
      {"eq true", CS().ns({4, 4}).op(eq), {1}},
      {"ifelse takes s1 when v1 <= v2", CS().ns({10, 20, 1, 2}).op(ifelse), {10}},
      {"ifelse takes s2 when v1 > v2", CS().ns({10, 20, 3, 2}).op(ifelse), {20}},
      {"dup", CS().ns({1, 2}).op(dup), {1, 2, 2}},
      {"exch", CS().ns({1, 2}).op(exch), {2, 1}},
      {"index", CS().ns({10, 20, 30, 2}).op(index), {10, 20, 30, 10}},
      {"index negative is the top", CS().ns({10, 20, -3}).op(index), {10, 20, 20}},
      {"roll up", CS().ns({9, 1, 2, 3, 3, 1}).op(roll), {9, 3, 1, 2}},
      {"roll down", CS().ns({9, 1, 2, 3, 3, -1}).op(roll), {9, 2, 3, 1}},
      {"roll by j 0 changes nothing", CS().ns({1, 2, 3, 3, 0}).op(roll), {1, 2, 3}},
      {"roll a full turn and one", CS().ns({1, 2, 3, 3, 7}).op(roll), {3, 1, 2}},
      {"roll a huge count",
       CS().ns({1, 2, 3, 3}).append(CS().ns({-32768, 256}).op(mul).n(256).op(mul)).op(roll),
       {3, 1, 2}},
      {"drop", CS().ns({1, 2}).op(drop), {1}},
      {"put and get", CS().ns({1, 42, 3}).op(put).ns({3}).op(get), {1, 42}},
      {"get outside the array pushes 0", CS().ns({1, 60}).op(get), {1, 0}},
      {"put outside the array stores nothing", CS().ns({7, 60}).op(put).n(5), {5}},
      {"sqrt", CS().ns({16}).op(sqrt_), {4}},
      {"store and load drop operands",
       CS().ns({9, 1, 2, 3, 4}).op(store).ns({1, 2, 3}).op(load),
       {9}},
      {"unknown operator keeps operands", CS().ns({1, 2}).raw(2).op(1000 + 38), {1, 2}},
      // 32-bit integer slots wrap; -2^31 has no negation nor a quotient by -1.
      {"mul chain wraps", CS().ns({30000, 30000}).op(mul).n(30000).op(mul), {int32_t(0x6D68B000)}},
      {"add wraps", CS().append(MinInt()).n(-1).op(add), {INT32_MAX}},
      {"sub wraps", CS().append(MinInt()).n(1).op(sub), {INT32_MAX}},
      {"neg of -2^31", CS().append(MinInt()).op(neg), {INT32_MIN}},
      {"abs of -2^31", CS().append(MinInt()).op(abs_), {INT32_MIN}},
      {"div of -2^31 by -1", CS().append(MinInt()).n(-1).op(div), {INT32_MIN}},
      {"div chain", CS().append(MinInt()).n(7).op(div).n(-3).op(div), {102261126}},
      // DICT code draws nothing: path and subroutine operators only clear.
      {"path operators clear", CS().ns({1, 2}).op(rlineto).n(7), {7}},
      {"callsubr clears", CS().ns({1, 0}).op(callsubr).n(7), {7}},
      {"return clears and goes on", CS().ns({1}).op(ret).n(7), {7}},
  };
  for (const ArithmeticCase& c : cases) {
    Context ctx;
    // The case is const, so endchar goes onto a copy.
    CS code = c.code;
    code.op(endchar);
    EXPECT_EQ(ctx.RunCode(code), int32_t(c.values.size())) << c.name;
    EXPECT_EQ(ctx.Collect(), c.values) << c.name;
    // Shows that the code reached its endchar, which matters for ret: without a caller it must not
    // stop the run.
    EXPECT_EQ(ctx.reader.endchar, 1) << c.name;
  }
}

TEST(CffCharstringTest, RealSlotsKeepTheExactValue) {
  Context ctx;
  // 0.5 rounds to 0 in the integer slot and stays 0.5 in the real one; 1.5
  // rounds to 1; 1/3 divided keeps its fraction.
  ASSERT_EQ(ctx.RunCode(CS().fixed(0x8000).fixed(0x18000).ns({1, 3}).op(div).op(endchar)), 3);
  EXPECT_EQ(ctx.Collect(), (std::vector<int32_t>{0, 1, 0}));
  EXPECT_EQ(ctx.reader.stack[0].real, 0.5);
  EXPECT_EQ(ctx.reader.stack[1].real, 1.5);
  EXPECT_DOUBLE_EQ(ctx.reader.stack[2].real, 1.0 / 3.0);

  // The mul chain passes 32 bits in the integer slot, not in the real one.
  ASSERT_EQ(ctx.RunCode(CS().ns({30000, 30000}).op(mul).n(30000).op(mul).op(endchar)), 1);
  // The product 30000^3 is below 2^53, so a double holds it exactly and plain equality is right.
  EXPECT_EQ(ctx.reader.stack[0].real, 27e12);

  // Halves round down, toward negative infinity: 2.5 gives 2 and -2.5 gives -3. Values beyond 32
  // bits stop at the nearest limit instead of wrapping as the integer operators do, and NaN
  // becomes 0.
  struct {
    double x;
    int32_t value;
  } const reals[] = {
      {0.001, 0},        {2.5, 2},           {-2.5, -3},        {2.500001, 3},
      {1e20, INT32_MAX}, {-1e20, INT32_MIN}, {std::nan(""), 0},
  };
  for (const auto& c : reals) {
    CFF_READER r;
    ASSERT_EQ(r.PushReal(c.x), 1);
    EXPECT_EQ(r.stack[0].value, c.value) << c.x;
    // The rounded value has to reach the master slots too, even though this reader was never told
    // how many masters there are.
    EXPECT_EQ(r.stack[0].master[3], c.value) << c.x;
    // NaN is unequal even to itself, so this comparison would fail for it.
    if (!std::isnan(c.x)) EXPECT_EQ(r.stack[0].real, c.x);
  }
}

// The interval is open at 0 and closed at 1. The integer slot is the rounded value, so it can only
// be 0 or 1. The draws are random, so the loop samples the range and does not prove it.
TEST(CffCharstringTest, RandomLiesInZeroToOne) {
  Context ctx;
  for (int i = 0; i < 2000; ++i) {
    ASSERT_EQ(ctx.RunCode(CS().op(random).op(endchar)), 1);
    const double v = ctx.reader.stack[0].real;
    ASSERT_GT(v, 0.0);
    ASSERT_LE(v, 1.0);
    ASSERT_TRUE(ctx.reader.stack[0].value == 0 || ctx.reader.stack[0].value == 1);
  }
}

// Blend takes n base values, then for each of them one delta per further master, then n. With two
// masters 10 20 1 is one base of 10 and a delta of 20, giving 10 and 30. With 5 10 20 30 2 the
// deltas 20 and 30 belong to 5 and 10, giving 25 and 40 for the second master.
TEST(CffCharstringTest, BlendGivesEachMasterItsValue) {
  {
    // Two masters without a font: the base stays in every other slot.
    Context ctx(2);
    ctx.reader.font = nullptr;
    ASSERT_EQ(ctx.RunCode(CS().ns({10, 20, 1}).op(blend).op(endchar)), 1);
    EXPECT_EQ(ctx.reader.stack[0].master[0], 10);
    EXPECT_EQ(ctx.reader.stack[0].master[1], 30);
    EXPECT_EQ(ctx.reader.stack[0].value, 10);
  }
  {
    // With the font's weights the slots blend; the integer slot truncates.
    Context ctx(2);
    ctx.font.info.weight_vector.count = 2;
    ctx.font.info.weight_vector.x[0] = 0.25;
    ctx.font.info.weight_vector.x[1] = 0.745;
    ASSERT_EQ(ctx.RunCode(CS().ns({5, 10, 20, 30, 2}).op(blend).op(endchar)), 2);
    EXPECT_EQ(ctx.reader.stack[0].master[1], 25);
    EXPECT_EQ(ctx.reader.stack[1].master[1], 40);
    EXPECT_DOUBLE_EQ(ctx.reader.stack[0].real, 5 * 0.25 + 25 * 0.745);
    // The blend is 1.25 + 18.625 = 19.875. Rounding would give 20, so 19 shows that the fraction
    // is cut off. The second entry is 2.5 + 29.8 = 32.3 and gives 32.
    EXPECT_EQ(ctx.reader.stack[0].value, 19);
    EXPECT_EQ(ctx.reader.stack[1].value, 32);
  }
  {
    // A blended entry gives each master its own outline.
    Context ctx(2);
    ctx.reader.font = nullptr;
    GLYPH g(2);
    // The 5 is a plain number and therefore the same for both masters, so only x differs between
    // the two outlines.
    ASSERT_GE(ctx.Run(&g, CS().ns({10, 20, 1}).op(blend).n(5).op(rmoveto).op(endchar)), 0);
    EXPECT_EQ(Outline(g, 0), "M10,5");
    EXPECT_EQ(Outline(g, 1), "M30,5");
  }
  {
    // Rolling an entry around flattens it to its integer value.
    Context ctx(2);
    ctx.reader.font = nullptr;
    // Blend leaves one entry with 10 and 30, and 7 goes on top of it. Rolling two entries by one
    // puts 7 at the bottom and the blended entry on top, where its second slot is still expected
    // to hold 30.
    ASSERT_EQ(ctx.RunCode(CS().ns({10, 20, 1}).op(blend).n(7).ns({2, 1}).op(roll).op(endchar)), 2);
    EXPECT_EQ(ctx.reader.stack[0].master[1], 7);
    EXPECT_EQ(ctx.reader.stack[1].master[1], 30);
  }
}

// The width operand can itself be blended. Here it is 10 for the first master and 15 for the
// second, and each is added to its own nominal width: 100 + 10 and 200 + 15.
TEST(CffCharstringTest, WidthsPerMaster) {
  Context ctx(2);
  ctx.reader.nominal_widths[0] = {100, 200};
  ctx.reader.default_widths[0] = {300, 400};
  GLYPH plain(2);
  ASSERT_GE(ctx.Run(&plain, CS().op(endchar)), 0);
  EXPECT_EQ(plain.Width(0), 300);
  EXPECT_EQ(plain.Width(1), 400);
  GLYPH wide(2);
  ASSERT_GE(ctx.Run(&wide, CS().ns({10, 5, 1}).op(blend).op(endchar)), 0);
  EXPECT_EQ(wide.Width(0), 110);
  EXPECT_EQ(wide.Width(1), 215);
  // Without width tables the widths are plain values.
  CFF_READER bare;
  GLYPH g(1);
  const CS code = CS().ns({70}).op(endchar);
  ASSERT_GE(bare.ReadGlyph(&g, code.bytes.data(), int32_t(code.bytes.size())), 0);
  EXPECT_EQ(g.Width(), 70);
}

// The position is kept in 32 bits and wraps. One step is 1073676289, so two steps still fit and
// the third passes the limit and ends at -1073938429.
TEST(CffCharstringTest, CurrentPointsWrap) {
  Context ctx;
  GLYPH g(1);
  CS code;
  // Three moves of 32767^2 pass 2^31.
  for (int i = 0; i < 3; ++i)
    code.ns({32767, 32767}).op(mul).n(0).op(rmoveto);
  ASSERT_GE(ctx.Run(&g, code.op(endchar)), 0);
  const int32_t step = 32767 * 32767;
  // WrapAdd is used because the plain sum would be a signed overflow, which C++ leaves undefined.
  const int32_t expected = WrapAdd(WrapAdd(step, step), step);
  EXPECT_EQ(ctx.reader.current_x[0], expected);
  ASSERT_EQ(g.NodeCount(), 3);
  // A node keeps only the low 16 bits of the position, which are 3 here.
  EXPECT_EQ(g.GetNode(2)->Point(0, 0, 1).x, int16_t(expected));
}

// A font with glyphs "A" and "acute" for the accented-character tests.
struct AccentContext : Context {
  // As a member it is set up before the constructor body runs, so it is already in place when the
  // encoding is loaded there.
  fixtures::T1ProgramFolderScope folder;
  AccentContext() {
    reader.work_encoding = std::make_unique<ENCODING>();
    g_EncodingList.LoadEncoding(reader.work_encoding.get(), 2, 1);
    // The order fixes the glyph indices the tests expect: space 0, A 1 and acute 2.
    for (const char* name : {"space", "A", "acute"}) {
      GLYPH* g = new GLYPH(1);
      g->SetName(name);
      font.glyphs.Append(&g, 1);
    }
  }
};

// With four operands endchar takes the accent's x and y offset, the base code and the accent code,
// and a fifth in front is the width. Codes 65 and 194 are A and acute in the standard encoding, so
// the components name glyphs 1 and 2, with the base at 0,0 and only the accent moved.
TEST(CffCharstringTest, EndcharMakesAnAccentedCharacter) {
  AccentContext ctx;
  // Without the loaded folder the codes could not be turned into glyph names, and the checks below
  // would fail for a reason that has nothing to do with endchar.
  ASSERT_TRUE(ctx.folder.Loaded());
  {
    GLYPH g(1);
    ASSERT_GE(ctx.Run(&g, CS().ns({110, 200, 65, 194}).op(endchar)), 0);
    ASSERT_TRUE(g.components);
    ASSERT_EQ(g.components->Count(), 2);
    EXPECT_EQ(g.components->data()[0].index, 1);
    EXPECT_EQ(g.components->data()[0].delta[0], SPOINT(0, 0));
    EXPECT_EQ(g.components->data()[1].index, 2);
    EXPECT_EQ(g.components->data()[1].delta[0], SPOINT(110, 200));
    EXPECT_EQ(g.Width(), 250);
  }
  {
    GLYPH g(1);
    ASSERT_GE(ctx.Run(&g, CS().ns({480, 110, 200, 65, 194}).op(endchar)), 0);
    ASSERT_TRUE(g.components);
    EXPECT_EQ(g.components->Count(), 2);
    EXPECT_EQ(g.Width(), 500);
  }
  {
    // A code the font has no glyph for gives a component naming none.
    GLYPH g(1);
    ASSERT_GE(ctx.Run(&g, CS().ns({0, 0, 66, 194}).op(endchar)), 0);
    ASSERT_TRUE(g.components);
    ASSERT_EQ(g.components->Count(), 2);
    // The component is kept with index -1, so code that follows component indices has to allow for
    // it.
    EXPECT_EQ(g.components->data()[0].index, -1);
  }
  {
    // Codes outside 0..255 name no character: no component for them.
    GLYPH g(1);
    ASSERT_GE(ctx.Run(&g, CS().ns({0, 0, 65, 300}).op(endchar)), 0);
    ASSERT_TRUE(g.components);
    ASSERT_EQ(g.components->Count(), 1);
    EXPECT_EQ(g.components->data()[0].index, 1);
    GLYPH h(1);
    ASSERT_GE(ctx.Run(&h, CS().ns({0, 0, -1, 256}).op(endchar)), 0);
    // With both codes out of range the list may be absent or empty, and either is accepted.
    EXPECT_TRUE(!h.components || h.components->Count() == 0);
  }
}

// The operand plus the bias is the subroutine's index. These small tables have a bias of 107, so
// -107 calls number 0, -106 number 1 and -105 number 2. The first glyph therefore moves by 5,
// draws the local line by 10,20 and then the global vertical line by 7.
TEST(CffCharstringTest, Subroutines) {
  Context ctx;
  // Local subroutine 0 draws a line; the last one moves.
  std::vector<CS> locals(3, CS().op(ret));
  locals[0] = CS().ns({10, 20}).op(rlineto).op(ret);
  locals[2] = CS().ns({5}).op(hmoveto).op(ret);
  ctx.reader.local_subrs.push_back(MakeIndex(locals));
  // Biases run parallel to local_subrs, one for each Font DICT, and depend on the number of
  // subroutines, so both lists must grow together.
  ctx.reader.local_biases.push_back(CFF_READER::SubrBias(3));
  ctx.reader.global_subrs = *MakeIndex({CS().ns({7}).op(vlineto).op(ret), CS().op(endchar)});
  ctx.reader.global_bias = CFF_READER::SubrBias(2);
  {
    GLYPH g(1);
    ASSERT_GE(ctx.Run(&g, CS().n(-105).op(callsubr).n(-107).op(callsubr).n(-107).op(callgsubr).op(
                              endchar)),
              0);
    EXPECT_EQ(Outline(g), "M5,0 L15,20 L15,27");
  }
  {
    // endchar inside a subroutine ends the glyph; what follows is not run.
    GLYPH g(1);
    ASSERT_GE(ctx.Run(&g, CS().n(5).op(hmoveto).n(-106).op(callgsubr).n(5).op(hlineto)), 0);
    EXPECT_EQ(Outline(g), "M5,0");
    EXPECT_EQ(ctx.reader.endchar, 1);
    // A second run on a finished glyph is refused. The failure cases below still reach their own
    // errors on this same reader, because they go through ReadGlyph and not straight to
    // RunCharstring.
    EXPECT_EQ(ctx.reader.RunCharstring(&g), kCffAfterEndchar);
  }
  // These numbers sit just outside the valid range after the bias is added: 3 of three local
  // subroutines, -1, and 2 of two global ones.
  const ResultCase failures[] = {
      {"local number at the count", CS().n(3 - 107).op(callsubr).op(endchar), kCffBadSubrNumber},
      {"local number below 0", CS().n(-108).op(callsubr).op(endchar), kCffBadSubrNumber},
      {"global number at the count", CS().n(2 - 107).op(callgsubr).op(endchar), kCffBadSubrNumber},
  };
  for (const ResultCase& c : failures) {
    GLYPH g(1);
    EXPECT_EQ(ctx.Run(&g, c.code), c.result) << c.name;
  }
}

TEST(CffCharstringTest, SubroutineFaults) {
  {
    // A Font DICT without local subroutines: callsubr has nothing to call.
    Context ctx;
    ctx.reader.current_font_dict = 0;
    GLYPH g(1);
    EXPECT_EQ(ctx.Run(&g, CS().n(0).op(callsubr).op(endchar)), kCffBadSubrNumber);
    // A null entry stands for a Font DICT that has no local subroutines. It must give the same
    // error as a list with no entry at all, and so must a call to a global subroutine when none
    // are set.
    ctx.reader.local_subrs.push_back(nullptr);
    ctx.reader.local_biases.push_back(107);
    EXPECT_EQ(ctx.Run(&g, CS().n(-107).op(callsubr).op(endchar)), kCffBadSubrNumber);
    EXPECT_EQ(ctx.Run(&g, CS().n(-107).op(callgsubr).op(endchar)), kCffBadSubrNumber);
  }
  {
    // A subroutine without return or endchar runs off its end.
    Context ctx;
    ctx.reader.local_subrs.push_back(MakeIndex({CS().ns({1, 2}).op(rlineto)}));
    ctx.reader.local_biases.push_back(107);
    GLYPH g(1);
    // The endchar after the call does not help, because the end of a subroutine's bytes is not
    // taken as a return.
    EXPECT_EQ(ctx.Run(&g, CS().n(-107).op(callsubr).op(endchar)), kCffEndOfData);
  }
}

// Subroutine i calls subroutine i + 1; the last one returns.
int32_t RunNested(int32_t levels) {
  Context ctx;
  std::vector<CS> subrs;
  // The loop stops one short of levels, since the last subroutine draws and returns instead of
  // calling. With levels at 10 the main code enters number 0 and the chain ends in number 9, ten
  // calls deep.
  for (int32_t i = 0; i + 1 < levels; ++i)
    subrs.push_back(CS().n(i + 1 - 107).op(callsubr).op(ret));
  subrs.push_back(CS().ns({1, 1}).op(rlineto).op(ret));
  ctx.reader.local_subrs.push_back(MakeIndex(subrs));
  ctx.reader.local_biases.push_back(107);
  GLYPH g(1);
  return ctx.Run(&g, CS().n(-107).op(callsubr).op(endchar));
}

// Ten nested calls are allowed and the eleventh fails. The same limit ends a subroutine that calls
// itself, which would otherwise never stop.
TEST(CffCharstringTest, SubroutinesNestTenLevels) {
  EXPECT_GE(RunNested(10), 0);
  EXPECT_EQ(RunNested(11), kCffNestingTooDeep);
  // A subroutine that calls itself.
  Context ctx;
  ctx.reader.local_subrs.push_back(MakeIndex({CS().n(-107).op(callsubr).op(ret)}));
  ctx.reader.local_biases.push_back(107);
  GLYPH g(1);
  EXPECT_EQ(ctx.Run(&g, CS().n(-107).op(callsubr).op(endchar)), kCffNestingTooDeep);
}

TEST(CffCharstringTest, SubroutineCallsCannotMultiplyWithoutEnd) {
  // Ten levels that each call the next a thousand times would run 10^30
  // subroutines; the glyph fails instead.
  Context ctx;
  std::vector<CS> subrs;
  for (int32_t i = 0; i < 10; ++i) {
    CS s;
    // The condition on i leaves the last subroutine without calls, so the nesting is exactly ten
    // deep, a depth RunNested shows to be accepted. The failure must therefore come from the
    // number of calls, although it is reported with the same code.
    for (int k = 0; k < 1000 && i < 9; ++k)
      s.n(i + 1 - 107).op(callsubr);
    subrs.push_back(s.op(ret));
  }
  ctx.reader.local_subrs.push_back(MakeIndex(subrs));
  ctx.reader.local_biases.push_back(107);
  GLYPH g(1);
  EXPECT_EQ(ctx.Run(&g, CS().n(-107).op(callsubr).op(endchar)), kCffNestingTooDeep);
}

TEST(CffCharstringTest, DictCodeLeavesItsOperands) {
  Context ctx;
  // As embedded in a DICT: the values left at endchar become operands.
  ASSERT_EQ(ctx.RunCode(CS().ns({1, 2}).op(add).fixed(0x8000).op(endchar)), 2);
  // 1 and 2 are added to 3, and 0.5 rounds to 0 in the integer slot, so a reader of DICT operands
  // has to use the real slot to get the fraction.
  EXPECT_EQ(ctx.Collect(), (std::vector<int32_t>{3, 0}));
  EXPECT_EQ(ctx.reader.stack[1].real, 0.5);
  // Without endchar the code runs off its end.
  EXPECT_EQ(ctx.RunCode(CS().ns({1, 2})), kCffEndOfData);
}

}  // namespace
