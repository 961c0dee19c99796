/*
 * Runs text charstrings through the Type 1 interpreter and compares what comes out, written as
 * short strings, with the expected text. The operand stack is tested by itself first. The later
 * cases assemble a charstring, hand it to one stream, and read the glyph it returns together with
 * the error code, hint program and composite records left in the stream. That stream lives for a
 * whole test, so subroutines and composite records carry over from one decode to the next, and
 * tests that reuse a subroutine number clear the list first. The last tests encode whole fonts
 * with the writer, decrypt the result, decode it and compare it with the original glyphs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "formats/t1_reader.h"
#include "formats/t1_writer.h"
#include "model/contour.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/hints.h"
#include "support/outline_fixtures.h"
#include "support/t1_decode.h"
#include "support/t1_fixtures.h"

namespace {

using fixtures::Describe;
using fixtures::DescribeAll;

// Charstrings are written as text, with "#n" for a raw byte.
using t1test::Assemble;

// A space follows each copy, the last included, so the result can be joined straight to the next
// token. A count of zero or less gives an empty string.
std::string Repeat(const std::string& text, int n) {
  std::string out;
  for (int i = 0; i < n; ++i)
    out += text + " ";
  return out;
}

// The hints of one direction as "position/width" per master, in index order.
std::string Stems(const GLYPH& g, int direction) {
  // A glyph without a hint object reads the same as one with no stems, so a case can compare with
  // "" for both.
  if (!g.hints) return "";
  const EXARRAY<SHINT>& hints = g.hints->Hints(direction);
  std::string out;
  for (int32_t i = 0; i < hints.Count(); ++i) {
    if (i) out += " ";
    for (int32_t m = 0; m < g.Masters(); ++m) {
      // The array is flat, with the entries of all masters of one hint side by side, while Count()
      // gives hints and not entries. With two masters, hint 1 of master 1 is entry 1 * 2 + 1 = 3.
      // The index is widened first so that the product is not formed in 32 bits.
      const SHINT& h = hints.data()[int64_t(i) * g.Masters() + m];
      // Masters are joined by commas and hints by spaces, so one hint never contains a space.
      // SortedStems relies on that to split the text again.
      out += (m ? "," : "") + std::to_string(h.position) + "/" + std::to_string(h.width);
    }
  }
  return out;
}

// Writes each record as "type:index", in order. In the expected strings type 1 is an hstem and 2 a
// vstem, with the stem's index, and 255 is a replacement point, with a node count as its index.
std::string Program(const EXARRAY<REPLACERECORD>& records) {
  std::string out;
  for (const REPLACERECORD& r : records)
    out += (out.empty() ? "" : " ") + std::to_string(r.type) + ":" + std::to_string(r.index);
  return out;
}

// A stream over no file, its charstrings without lead bytes unless a case
// says otherwise.
class Interpreter : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so a test that changes lenIV does not affect
  // the others.
  void SetUp() override { stream_.lenIV = 0; }

  // Appends without looking for an earlier subroutine of the same number. The place in the list is
  // the order of the calls and need not match the number.
  void AddSubr(int32_t number, const std::string& text) {
    T1ISTREAM::SUBR subr;
    subr.number = number;
    subr.bytes = Assemble(text);
    stream_.subrs.push_back(std::move(subr));
  }
  std::unique_ptr<GLYPH> Decode(const std::string& text, int32_t masters = 1, int32_t ordinal = 0) {
    return DecodeBytes(Assemble(text), masters, ordinal);
  }
  // Also checks that the result is 1 exactly when a glyph came back and 0 when none did, so
  // callers need to test just the pointer.
  std::unique_ptr<GLYPH> DecodeBytes(const std::vector<uint8_t>& bytes, int32_t masters = 1,
                                     int32_t ordinal = 0) {
    std::unique_ptr<GLYPH> g;
    const int result =
        stream_.DecodeGlyph(bytes.data(), uint32_t(bytes.size()), ordinal, masters, &g);
    EXPECT_EQ(result, g ? 1 : 0);
    return g;
  }
  // The code stays on the operand stack after decoding returns, so it can be read when the glyph
  // was dropped. Read it before the next decode.
  uint16_t Error() const { return stream_.operandStack.error; }

  // Declared before stream_ because members are initialized in declaration order, and the stream
  // is built over this byte.
  const uint8_t dummy_ = 0;
  T1ISTREAM stream_{&dummy_, 1};
};

// ---- operand stack ----

TEST(CharstringStack, PushPopAndDepthErrors) {
  // Works through three fresh stacks, since an error recorded on one would hide whether the next
  // step set its own.
  CSSTACK s;
  for (int i = 0; i < CSSTACK::kDepth; ++i)
    s.Push(i);
  EXPECT_EQ(s.error, 0);
  // The stack is full here. The extra push has to record the error and leave the count and the
  // values alone, as the peeks below confirm.
  s.Push(99);
  EXPECT_EQ(s.error, CSSTACK::kOverflow);
  EXPECT_EQ(s.count, CSSTACK::kDepth);
  // Depth 0 is the top. The values pushed were 0 to 23, so the top holds 23 and depth 23 holds the
  // first, 0.
  EXPECT_EQ(s.Peek(0), 23);
  EXPECT_EQ(s.Peek(23), 0);
  EXPECT_EQ(s.Peek(24), 0) << "below the stack";
  EXPECT_EQ(s.Peek(-1), 0);

  s = CSSTACK();
  s.Push(1);
  s.Push(2);
  s.Drop(3);
  EXPECT_EQ(s.count, 2) << "dropping more than there is drops nothing";
  // CheckDepth returns true for a shortage, not for success: two operands meet a need of two but
  // fall short of three, and that second call leaves the underflow error.
  EXPECT_FALSE(s.CheckDepth(2));
  EXPECT_TRUE(s.CheckDepth(3));
  EXPECT_EQ(s.error, CSSTACK::kUnderflow);

  s = CSSTACK();
  // Popping an empty stack yields 0 along with the error, so a caller gets a defined value even
  // when it looks at the error later.
  EXPECT_EQ(s.Pop(), 0);
  EXPECT_EQ(s.error, CSSTACK::kUnderflow);
  EXPECT_EQ(s.GetMasterOperand(0, 0), 0) << "nothing on the stack";
}

// Masters 0 and 1 of two blended values: the deltas follow value by value.
TEST(CharstringStack, BlendKeepsEveryMastersValue) {
  CSSTACK s;
  // Must be set before Blend, which checks the argument count against values times masters, here 2
  // * 3 = 6.
  s.masters = 3;
  // a = 10 (+1, +2), b = 20 (+3, +4), then a plain 7 above them.
  for (int32_t v : {10, 20, 1, 2, 3, 4, 6})
    s.Push(v);
  // Takes the count 6 and the four deltas off the stack and leaves 10 and 20, each with a record
  // of its value in the other masters.
  s.Blend(2);
  ASSERT_EQ(s.error, 0);
  ASSERT_EQ(s.count, 2);
  EXPECT_EQ(s.blendCount, 2);
  s.Push(7);
  // Rows are masters and columns are in push order. Depth counts from the top, so depth d is
  // column 2 - d. For b, master 1 gives 20 + 3 = 23 and master 2 gives 20 + 4 = 24; the plain 7 is
  // the same in all three.
  const int32_t expected[3][3] = {{10, 20, 7}, {11, 23, 7}, {12, 24, 7}};
  for (int m = 0; m < 3; ++m)
    for (int d = 0; d < 3; ++d)
      EXPECT_EQ(s.GetMasterOperand(m, d), expected[m][2 - d]) << "master " << m << " depth " << d;
  EXPECT_EQ(s.GetMasterOperand(16, 1), 20) << "a master the glyph lacks reads the operand";
  // Removes the 7 and b. What remains is a, whose value in master 2 is 10 + 2 = 12.
  s.PopOperands(2);
  EXPECT_EQ(s.count, 1);
  EXPECT_EQ(s.blendCount, 1) << "the record of b left with it";
  EXPECT_EQ(s.GetMasterOperand(2, 0), 12);
}

TEST(CharstringStack, BlendErrors) {
  // The last pushed number is the argument count. In the first case it is 3 where 1 * 2 is needed.
  // In the second it is right, but one operand lies below it instead of two. Seventeen and zero
  // masters come with a count that does match, so the range of the master count has to be checked
  // by itself, and before the depth.
  const struct {
    const char* meaning;
    uint16_t masters;
    std::vector<int32_t> pushes;
    int32_t n;
    uint16_t error;
  } cases[] = {
      {"argument count not values times masters", 2, {1, 2, 3}, 1, CSSTACK::kBadBlend},
      {"fewer operands than the count says", 2, {1, 2}, 1, CSSTACK::kUnderflow},
      {"no argument count", 2, {}, 1, CSSTACK::kUnderflow},
      {"seventeen masters", 17, {1, 17}, 1, CSSTACK::kBadBlend},
      {"no masters", 0, {1, 0}, 1, CSSTACK::kBadBlend},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meaning);
    CSSTACK s;
    s.masters = c.masters;
    for (int32_t v : c.pushes)
      s.Push(v);
    s.Blend(c.n);
    EXPECT_EQ(s.error, c.error);
    // A blend that fails must leave no record behind, or a later operand in that slot would be
    // read as blended.
    EXPECT_EQ(s.blendCount, 0);
  }
}

// Records are dropped with their operands whatever removes them, so a flood
// of blends never writes past the 24 records.
TEST(CharstringStack, BlendFloodStaysWithinTheRecords) {
  // Each round leaves two blended values and then removes them. If their records stayed, 200
  // rounds would pile up 400 of them.
  CSSTACK s;
  s.masters = 2;
  for (int i = 0; i < 200; ++i) {
    for (int32_t v : {5, 1, 6, 2, 4})
      s.Push(v);
    s.Blend(2);
    ASSERT_EQ(s.error, 0);
    // Odd rounds remove the values one by one and even rounds both at once, so each way of
    // removing has to take the records along.
    if (i % 2) {
      s.Pop();
      s.Pop();
    } else {
      s.Drop(2);
    }
    // The invariant: there are never more records than operands, which also keeps the records
    // within the stack's depth.
    ASSERT_LE(s.blendCount, s.count);
  }
  // This operand lands in the slot where 5 + 6 = 11 stood for master 1. A leftover record would
  // show up as a value other than 40.
  s.Push(40);
  EXPECT_EQ(s.GetMasterOperand(1, 0), 40) << "a fresh operand where a blend was is no blend";
}

// ---- numbers ----

TEST_F(Interpreter, NumberForms) {
  // The cases sit at the edges of each form. One byte v means v - 139. Two bytes give (v - 247) *
  // 256 + w + 108, so 250, 255 is 768 + 255 + 108 = 1131, and from 251 on the same with the sign
  // turned. After 255 come four bytes of a signed number, high byte first.
  const struct {
    const char* meaning;
    std::vector<uint8_t> bytes;
    int32_t value;
  } cases[] = {
      {"one byte, zero", {139}, 0},
      {"one byte, lowest", {32}, -107},
      {"one byte, highest", {246}, 107},
      {"two bytes, lowest positive", {247, 0}, 108},
      {"two bytes, highest positive", {250, 255}, 1131},
      {"two bytes, lowest negative", {251, 0}, -108},
      {"two bytes, highest negative", {254, 255}, -1131},
      {"five bytes", {255, 0, 0, 1, 0}, 256},
      {"five bytes, negative", {255, 255, 255, 255, 255}, -1},
      {"five bytes, largest", {255, 127, 255, 255, 255}, INT32_MAX},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meaning);
    // RunCharstring is called without DecodeGlyph around it, so the test empties the stack itself
    // and finds exactly one number on it afterwards.
    stream_.operandStack = CSSTACK();
    stream_.RunCharstring(c.bytes.data(), uint32_t(c.bytes.size()), -1, 0);
    EXPECT_EQ(Error(), 0);
    ASSERT_EQ(stream_.operandStack.count, 1);
    EXPECT_EQ(stream_.operandStack.stack[0], c.value);
  }
}

// A number (or an escape) cut by the end of the charstring ends it with an
// error; the bytes sit at the very end of their own block, so ASan sees any
// read past them.
TEST_F(Interpreter, NumbersCutByTheEndDropTheGlyph) {
  const struct {
    const char* meaning;
    std::vector<uint8_t> tail;
  } cases[] = {
      {"two-byte positive", {247}},
      {"two-byte negative", {254}},
      {"five-byte, no value bytes", {255}},
      {"five-byte, three value bytes", {255, 0, 0, 1}},
      {"escape without its second byte", {12}},
  };
  // A valid start, so a glyph with a width and a node already exists when the cut is met. It must
  // still be dropped.
  const std::vector<uint8_t> head = Assemble("0 500 hsbw 10 20 rmoveto");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meaning);
    const size_t n = head.size() + c.tail.size();
    // Allocated at exactly the needed size. A vector might hold spare capacity behind the last
    // byte, where an overread could go unnoticed.
    auto bytes = std::make_unique<uint8_t[]>(n);
    std::copy(head.begin(), head.end(), bytes.get());
    std::copy(c.tail.begin(), c.tail.end(), bytes.get() + head.size());
    std::unique_ptr<GLYPH> g;
    EXPECT_EQ(stream_.DecodeGlyph(bytes.get(), uint32_t(n), 0, 1, &g), 0);
    EXPECT_EQ(g, nullptr);
    EXPECT_EQ(Error(), CSSTACK::kTruncatedNumber);
  }
  // The same cut inside a subroutine.
  AddSubr(0, "");
  // The byte 139 pushes a zero, then 255 announces four value bytes of which one is there. The
  // subroutine's own end has to stop the read, and its error has to reach the calling glyph.
  stream_.subrs[0].bytes = {139, 255, 0};
  EXPECT_EQ(Decode("0 500 hsbw 0 callsubr endchar"), nullptr);
  EXPECT_EQ(Error(), CSSTACK::kTruncatedNumber);
}

// ---- outlines ----

TEST_F(Interpreter, OutlineCommands) {
  // Outlines list absolute points, a curve with its end first and its two control points in
  // brackets. For rrcurveto from 0,0 the steps 10,20 then 30,40 then 50,60 give 10,20, 40,60 and
  // the end 90,120. closepath adds no node. Coordinates keep 16 bits: 32000 + 1000 = 33000 becomes
  // 33000 - 65536 = -32536, and 2147483647 counts as -1.
  const struct {
    const char* meaning;
    const char* charstring;
    const char* outline;
  } cases[] = {
      {"a line without a move starts with a move to its end", "100 500 hsbw 50 20 rlineto endchar",
       "move 150,20"},
      {"moves and lines from the side bearing",
       "20 500 hsbw 0 vmoveto 10 hmoveto 100 hlineto 50 vlineto -100 -50 rlineto closepath endchar",
       "move 20,0 | move 30,0 | line 130,0 | line 130,50 | line 30,0"},
      {"vmoveto and rmoveto", "0 500 hsbw 5 vmoveto 7 8 rmoveto endchar", "move 0,5 | move 7,13"},
      {"rrcurveto", "0 500 hsbw 0 vmoveto 10 20 30 40 50 60 rrcurveto endchar",
       "move 0,0 | curve 90,120 (10,20 40,60)"},
      {"vhcurveto starts upright and ends level",
       "0 500 hsbw 0 vmoveto 10 20 30 40 vhcurveto endchar", "move 0,0 | curve 60,40 (0,10 20,40)"},
      {"hvcurveto starts level and ends upright",
       "0 500 hsbw 0 vmoveto 10 20 30 40 hvcurveto endchar", "move 0,0 | curve 30,70 (10,0 30,30)"},
      {"a curve without a move starts with a move to its end",
       "0 500 hsbw 10 20 30 40 50 60 rrcurveto endchar", "move 90,120"},
      {"sbw places the start in both directions", "30 40 500 0 sbw 10 10 rlineto endchar",
       "move 40,50"},
      {"coordinates wrap at 16 bits", "0 500 hsbw 32000 0 rmoveto 1000 0 rlineto endchar",
       "move 32000,0 | line -32536,0"},
      {"32-bit operands wrap too",
       "0 500 hsbw 2147483647 -2147483648 rmoveto 10 10 rlineto 2147483647 1 1 1 1 1 rrcurveto "
       "endchar",
       "move -1,0 | line 9,10 | curve 10,13 (8,11 9,12)"},
      {"operators after endchar are not run", "0 500 hsbw 1 1 rmoveto endchar 5 5 rlineto",
       "move 1,1"},
      {"another OtherSubrs removes its arguments",
       "0 500 hsbw 7 1 2 2 19 callothersubr hmoveto endchar", "move 7,0"},
      {"dotsection and pop take nothing", "0 500 hsbw 3 dotsection pop hmoveto endchar",
       "move 3,0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meaning);
    std::unique_ptr<GLYPH> g = Decode(c.charstring);
    ASSERT_NE(g, nullptr) << Error();
    EXPECT_EQ(Describe(*g), c.outline);
  }
}

TEST_F(Interpreter, AdvanceWidths) {
  std::unique_ptr<GLYPH> g = Decode("10 456 hsbw endchar");
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->Width(0), 456);
  g = Decode("10 20 300 -40 sbw endchar");
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->Width(0), 300);
  EXPECT_EQ(g->Height(0), -40);
  // There is no hsbw or sbw here, so nothing sets a width. The same stream has just decoded a
  // width of 300, which must not leak in.
  g = Decode("10 10 rmoveto endchar");
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->Width(0), 0) << "no advance from the glyph before";
}

// A flex (OtherSubrs 1, seven flex points, OtherSubrs 0) inside a contour
// stays two curves, with no move nodes.
TEST_F(Interpreter, FlexGivesTwoCurves) {
  // Each piece of the flex below ends in "0 ", the argument count, so that this text completes a
  // call of OtherSubrs 2 after each move.
  const std::string point = "2 callothersubr ";
  const std::string flex =
      "0 1 callothersubr "
      "100 0 rmoveto 0 " +
      point +                        // the reference point
      "10 0 rmoveto 0 " + point +    // control
      "20 10 rmoveto 0 " + point +   // control
      "20 0 rmoveto 0 " + point +    // end of the first curve
      "20 0 rmoveto 0 " + point +    // control
      "20 -10 rmoveto 0 " + point +  // control
      "10 0 rmoveto 0 " + point +    // end of the second curve
      "50 200 0 3 0 callothersubr pop pop setcurrentpoint ";
  std::unique_ptr<GLYPH> g =
      Decode("0 500 hsbw 0 0 rmoveto 100 0 rlineto " + flex + "0 100 rlineto closepath endchar");
  ASSERT_NE(g, nullptr) << Error();
  // From 100,0 the reference point is 200,0, and it leaves no node. The other six points follow by
  // adding the moves: 210,0, 230,10, 250,10, 270,10, 290,0 and 300,0. The last line starts at
  // 300,0, so the position comes from those moves and not from the 200 0 passed to OtherSubrs 0.
  EXPECT_EQ(Describe(*g),
            "move 0,0 | line 100,0 | curve 250,10 (210,0 230,10) | "
            "curve 300,0 (270,10 290,0) | line 300,100");
  // OtherSubrs 0 takes three arguments, and the two pops and setcurrentpoint have to leave nothing
  // over for the next operator.
  EXPECT_EQ(stream_.operandStack.count, 0);

  // Through the subroutines a font carries for it: 1 starts, 2 marks a point,
  // 0 ends.
  AddSubr(0, "3 0 callothersubr pop pop setcurrentpoint return");
  AddSubr(1, "0 1 callothersubr return");
  AddSubr(2, "0 2 callothersubr return");
  // The seven moves reach 0,0, 10,0, 20,10, 30,10, 40,10, 50,0 and 60,0. With no node before the
  // flex, the first curve shrinks to a move to 30,10 and the second is kept whole.
  g = Decode(
      "0 500 hsbw 1 callsubr 0 0 rmoveto 2 callsubr 10 0 rmoveto 2 callsubr "
      "10 10 rmoveto 2 callsubr 10 0 rmoveto 2 callsubr 10 0 rmoveto 2 callsubr "
      "10 -10 rmoveto 2 callsubr 10 0 rmoveto 2 callsubr 50 50 0 0 callsubr endchar");
  ASSERT_NE(g, nullptr) << Error();
  EXPECT_EQ(Describe(*g), "move 30,10 | curve 60,0 (40,10 50,0)")
      << "an outline that starts with a flex starts with a move to the first curve's end";
}

// ---- stems and hint replacement ----

TEST_F(Interpreter, Stems) {
  // Positions are stored with the side bearing added, so vstem 10 after a side bearing of 40 is
  // 50. The stem 150 -50 spans 100 to 150 and is stored as 100/50. The program gets a record for
  // each stem operator, also when the stem was stored before, hence "2:0 2:0". Since hstem3 adds
  // its last pair first, 200/30 gets index 0.
  const struct {
    const char* meaning;
    const char* charstring;
    const char* hstems;
    const char* vstems;
    const char* program;
  } cases[] = {
      {"the same vstem twice is stored once", "40 500 hsbw 10 30 vstem 10 30 vstem endchar", "",
       "50/30", "2:0 2:0"},
      {"an equal stem with its edges swapped is the same",
       "0 500 hsbw 100 50 hstem 150 -50 hstem endchar", "100/50", "", "1:0 1:0"},
      {"vstem from the side bearing x, hstem from y",
       "30 40 500 0 sbw 0 20 hstem 0 20 vstem endchar", "40/20", "30/20", "1:0 2:0"},
      {"hstem3 adds the last pair first", "0 500 hsbw 0 10 100 20 200 30 hstem3 endchar",
       "200/30 100/20 0/10", "", "1:0 1:1 1:2"},
      {"vstem3 adds the last pair first", "5 500 hsbw 0 10 100 20 200 30 vstem3 endchar", "",
       "205/30 105/20 5/10", "2:0 2:1 2:2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meaning);
    std::unique_ptr<GLYPH> g = Decode(c.charstring);
    ASSERT_NE(g, nullptr) << Error();
    EXPECT_EQ(Stems(*g, 1), c.hstems);
    EXPECT_EQ(Stems(*g, 2), c.vstems);
    EXPECT_EQ(Program(stream_.hintProgram), c.program);
    EXPECT_EQ(g->hints->replaceTable.Count(), 0) << "no replacement, no table";
  }
  // Still set from the last case, whose vstem3 added three stems with indices 0 to 2.
  EXPECT_EQ(stream_.lastVHint, 2);
}

// Hint replacement in the published form: subroutine number, argument count
// 1, OtherSubrs 3, callothersubr, pop, callsubr. The replace point names the
// nodes so far; at a contour's end it is negated by closepath.
TEST_F(Interpreter, HintReplacement) {
  // The caller leaves the number of the hint subroutine below this one's. In "6 4 callsubr" the 6
  // is the one argument of OtherSubrs 3, stays there through pop, and is then called.
  AddSubr(4, "1 3 callothersubr pop callsubr return");
  AddSubr(5, "0 50 hstem 10 20 vstem return");
  AddSubr(6, "300 40 hstem 10 20 vstem return");
  // In the first table the hstem 0 is followed by a replacement after two nodes, the move and the
  // line, and then by the stems of subroutine 6. Its vstem equals that of subroutine 5, so in the
  // second case both replacements name vstem 0. A replacement before the first node is 255:0.
  const struct {
    const char* meaning;
    const char* charstring;
    const char* table;
  } cases[] = {
      {"inline",
       "0 500 hsbw 0 50 hstem 0 0 rmoveto 100 0 rlineto 6 1 3 callothersubr pop callsubr "
       "0 100 rlineto closepath endchar",
       "1:0 255:2 1:1 2:0"},
      {"through the font's subroutine",
       "0 500 hsbw 5 4 callsubr 0 0 rmoveto 100 0 rlineto 6 4 callsubr 0 100 rlineto endchar",
       "255:0 1:0 2:0 255:2 1:1 2:0"},
      {"at the end of a contour",
       "0 500 hsbw 0 50 hstem 0 0 rmoveto 100 0 rlineto 6 4 callsubr closepath "
       "0 100 rmoveto 50 0 rlineto endchar",
       "1:0 255:-2 1:1 2:0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meaning);
    std::unique_ptr<GLYPH> g = Decode(c.charstring);
    ASSERT_NE(g, nullptr) << Error();
    EXPECT_EQ(Program(g->hints->replaceTable), c.table);
    // Equal stems share an entry, so the three ways of writing the replacement end with the same
    // two hstems.
    EXPECT_EQ(Stems(*g, 1), "0/50 300/40");
    EXPECT_EQ(stream_.operandStack.count, 0);
  }
}

// ---- blends ----

// Two masters: x0, d, argument count 2, OtherSubrs 14 and callothersubr blend
// one value; master 1 moves by x0 + d.
TEST_F(Interpreter, Blends) {
  // In the curve case master 1 uses 11, 22, 33, 44, 55 and 66. There is no move before it, so what
  // remains is a move to the sums 99,132. In the subroutine case master 1 has side bearing 0 + 10
  // and a step of 5 + 1, together 16. The repeated blend gives 6 and not 66, because each one
  // starts again from the 5 of master 0.
  const struct {
    const char* meaning;
    int32_t masters;
    std::string charstring;
    const char* outline;
  } cases[] = {
      {"one value, two masters", 2, "0 500 hsbw 100 30 2 14 callothersubr 0 rmoveto endchar",
       "2 masters\nmove 100,0\nmove 130,0"},
      {"two values, two masters", 2, "0 500 hsbw 100 200 30 -40 4 15 callothersubr rmoveto endchar",
       "2 masters\nmove 100,200\nmove 130,160"},
      {"one value, three masters", 3, "0 500 hsbw 7 100 1 2 3 14 callothersubr rmoveto endchar",
       "3 masters\nmove 7,100\nmove 7,101\nmove 7,102"},
      {"six values of a curve, two masters", 2,
       "0 500 hsbw 1 2 3 4 5 6 10 20 30 40 50 60 12 18 callothersubr rrcurveto endchar",
       "2 masters\nmove 9,12\nmove 99,132"},
      {"through the blend subroutine, widths and side bearings too", 2,
       "0 500 10 100 6 callsubr hsbw 5 1 5 callsubr hmoveto endchar",
       "2 masters\nmove 5,0\nmove 16,0"},
      {"no blend: every master the same", 2, "0 500 hsbw 40 50 rmoveto endchar",
       "2 masters\nmove 40,50\nmove 40,50"},
      // The blended operand was dropped by OtherSubrs 0: a fresh one in its
      // place is not blended.
      {"a stale blend", 2,
       "0 500 hsbw 100 30 2 14 callothersubr 7 0 callothersubr 50 0 rmoveto endchar",
       "2 masters\nmove 50,0\nmove 50,0"},
      // Each blend takes master 0's value as it stands on the stack.
      {"a blended value blended again, many times", 2,
       "0 500 hsbw 5 1 2 14 callothersubr " + Repeat("1 2 14 callothersubr", 60) +
           "0 rmoveto endchar",
       "2 masters\nmove 5,0\nmove 6,0"},
  };
  // Expects a value and its delta on the stack. The number below, 6, is the form for two values
  // followed by their two deltas. The pops take nothing off, so the blended values stay for the
  // caller.
  AddSubr(5, "2 14 callothersubr pop return");
  AddSubr(6, "4 15 callothersubr pop pop return");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meaning);
    std::unique_ptr<GLYPH> g = Decode(c.charstring, c.masters);
    ASSERT_NE(g, nullptr) << Error();
    EXPECT_EQ(DescribeAll(*g), c.outline);
  }
  std::unique_ptr<GLYPH> g = Decode("0 500 10 100 6 callsubr hsbw endchar", 2);
  ASSERT_NE(g, nullptr);
  // The delta 100 belongs to the second value, the width, so master 1 is 500 + 100 wide. The first
  // delta, 10, went to the side bearing.
  EXPECT_EQ(g->Width(0), 500);
  EXPECT_EQ(g->Width(1), 600);
}

// Many blends whose operands leave through operators that pop plainly: the
// records stay with the stack (ASan watches the record arrays).
TEST_F(Interpreter, BlendFloodDecodes) {
  // Each charstring makes at least 60 blended values, far more than 24. They decode without
  // overflow because each round takes its own operands off again.
  const struct {
    const char* meaning;
    std::string charstring;
  } cases[] = {
      {"dropped by OtherSubrs 0", Repeat("1 2 3 4 4 15 callothersubr 0 callothersubr", 60)},
      {"divided",
       Repeat("8 1 2 14 callothersubr 2 div 1 2 2 14 callothersubr div 9 0 callothersubr", 60)},
      {"removed by setcurrentpoint",
       Repeat("1 2 2 14 callothersubr 3 4 2 14 callothersubr setcurrentpoint", 60)},
      {"seac",
       Repeat("1 2 2 14 callothersubr 3 4 2 14 callothersubr 5 6 2 14 callothersubr 65 194 seac",
              60)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meaning);
    std::unique_ptr<GLYPH> g = Decode("0 500 hsbw " + c.charstring + " 10 20 rmoveto endchar", 2);
    ASSERT_NE(g, nullptr) << Error();
    // Both numbers are plain, so any difference between the masters would come from a record left
    // by an earlier round.
    EXPECT_EQ(DescribeAll(*g), "2 masters\nmove 10,20\nmove 10,20");
    EXPECT_LE(stream_.operandStack.blendCount, CSSTACK::kDepth);
  }
}

// ---- errors ----

TEST_F(Interpreter, ErrorsDropTheGlyph) {
  // A subroutine that fails on its first byte, used by the case where the error has to end the
  // caller too.
  AddSubr(0, "#2 return");
  // hsbw empties the stack, so 25 pushes are one more than it holds. In the last case six values
  // of four masters fill all 24 places, and pushing the argument count 24 overflows before the
  // blend is reached.
  const struct {
    const char* meaning;
    std::string charstring;
    int32_t masters;
    uint16_t error;
  } cases[] = {
      {"25 pushes", "0 500 hsbw " + Repeat("1", 25) + " endchar", 1, CSSTACK::kOverflow},
      {"too few operands", "0 500 hsbw 10 rlineto endchar", 1, CSSTACK::kUnderflow},
      {"too few operands for a curve", "0 500 hsbw 1 2 3 4 5 rrcurveto endchar", 1,
       CSSTACK::kUnderflow},
      {"too few operands, several masters", "0 500 hsbw 10 rlineto endchar", 2,
       CSSTACK::kUnderflow},
      {"too few for vstem3", "0 500 hsbw 1 2 3 4 5 vstem3 endchar", 1, CSSTACK::kUnderflow},
      {"too few for seac", "0 500 hsbw 1 2 65 194 seac", 1, CSSTACK::kUnderflow},
      {"no such subroutine", "0 500 hsbw 9 callsubr endchar", 1, CSSTACK::kNoSubr},
      {"division by zero", "0 500 hsbw 5 0 div pop endchar", 1, CSSTACK::kDivideByZero},
      {"op 2", "0 500 hsbw #2 endchar", 1, CSSTACK::kBadOperator},
      {"op 0", "#0 endchar", 1, CSSTACK::kBadOperator},
      {"op 15", "#15", 1, CSSTACK::kBadOperator},
      {"op 20", "#20", 1, CSSTACK::kBadOperator},
      {"op 29", "#29", 1, CSSTACK::kBadOperator},
      {"an error in a subroutine ends its caller", "0 500 hsbw 0 callsubr 1 1 rmoveto endchar", 1,
       CSSTACK::kBadOperator},
      {"blend count not values times masters", "0 500 hsbw 1 2 3 14 callothersubr endchar", 2,
       CSSTACK::kBadBlend},
      {"six values of four masters are more than the stack holds",
       "0 500 hsbw " + Repeat("1", 24) + " 24 18 callothersubr endchar", 4, CSSTACK::kOverflow},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meaning);
    EXPECT_EQ(Decode(c.charstring, c.masters), nullptr);
    EXPECT_EQ(Error(), c.error);
  }
  // The work glyph is empty again for the next charstring.
  Decode("0 500 hsbw 10 20 hstem 5 5 rmoveto 1 1 rlineto 9 callsubr");
  // The charstring that just failed had already stored one hstem, a move and a line. None of them
  // may appear in this glyph.
  std::unique_ptr<GLYPH> g = Decode("0 300 hsbw 1 1 rmoveto endchar");
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(Describe(*g), "move 1,1");
  EXPECT_EQ(Stems(*g, 1), "");
}

// One to sixteen masters are accepted. Outside that range no glyph is returned, even though the
// charstring itself is fine.
TEST_F(Interpreter, MasterCountsOutsideTheRange) {
  for (int32_t masters : {0, -1, 17, 1000}) {
    SCOPED_TRACE(masters);
    EXPECT_EQ(Decode("0 500 hsbw 1 1 rmoveto endchar", masters), nullptr);
  }
  EXPECT_NE(Decode("0 500 hsbw 1 1 rmoveto endchar", 16), nullptr);
}

TEST_F(Interpreter, Division) {
  // The quotient is cut toward zero, so -7 / 2 is -3 and not -4. INT32_MIN / -1 would be
  // 2147483648, which is undefined for a plain int division in C++, so the interpreter has to
  // handle it apart.
  const struct {
    const char* meaning;
    int32_t a;
    int32_t b;
    int32_t quotient;
  } cases[] = {
      {"exact", 12, 4, 3},
      {"truncated", 7, 2, 3},
      {"toward zero, negative dividend", -7, 2, -3},
      {"toward zero, negative divisor", 7, -2, -3},
      {"the one quotient beyond 32 bits wraps", INT32_MIN, -1, INT32_MIN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meaning);
    // No endchar follows, so the quotient stays on the stack, where it can be read after decoding.
    std::unique_ptr<GLYPH> g =
        Decode("0 500 hsbw " + std::to_string(c.a) + " " + std::to_string(c.b) + " div");
    ASSERT_NE(g, nullptr) << Error();
    ASSERT_EQ(stream_.operandStack.count, 1);
    EXPECT_EQ(stream_.operandStack.stack[0], c.quotient);
  }
}

// ---- lead bytes ----

TEST_F(Interpreter, LeadBytes) {
  // The lead bytes are there to be noticed: byte 2 is a bad operator, so running them instead of
  // skipping them would drop the glyph.
  const struct {
    const char* meaning;
    int32_t lenIV;
    std::string lead;
    const char* outline;
  } cases[] = {
      {"four lead bytes in glyph and subroutine", 4, "#1 #2 #3 #4 ", "move 10,0 | line 10,20"},
      {"none", 0, "", "move 10,0 | line 10,20"},
      {"unencrypted (-1): everything is interpreted", -1, "", "move 10,0 | line 10,20"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meaning);
    stream_.lenIV = c.lenIV;
    // Without this the next AddSubr would add a second subroutine 0 behind the one made for the
    // previous lenIV.
    stream_.subrs.clear();
    // Gets the same lead as the glyph, since lenIV holds for subroutines too. Skipping in one of
    // the two places alone would break the decoding.
    AddSubr(0, c.lead + "0 20 rlineto return");
    std::unique_ptr<GLYPH> g = Decode(c.lead + "0 500 hsbw 10 0 rmoveto 0 callsubr endchar");
    ASSERT_NE(g, nullptr) << Error();
    EXPECT_EQ(Describe(*g), c.outline);
  }
  // Lead bytes that take the whole charstring leave nothing to interpret.
  stream_.lenIV = 4;
  // Zero takes one byte, 500 two and hsbw one, four in all, the same as lenIV. The glyph is kept,
  // but hsbw never runs and the width stays 0.
  std::unique_ptr<GLYPH> g = Decode("0 500 hsbw");
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->NodeCount(), 0);
  EXPECT_EQ(g->Width(0), 0);
}

// A charstring longer than 16 bits can count is read to its end.
TEST_F(Interpreter, LongCharstringsAreReadToTheirEnd) {
  // An escaped operator takes two bytes, so 40000 of them make 80000, above the 65535 a 16-bit
  // length can hold. dotsection takes no operands, so the stack does not grow. The move behind
  // them shows that the end was reached.
  std::unique_ptr<GLYPH> g =
      Decode("0 500 hsbw " + Repeat("dotsection", 40000) + "5 7 rmoveto endchar");
  ASSERT_NE(g, nullptr) << Error();
  EXPECT_EQ(Describe(*g), "move 5,7");
}

// ---- subroutines ----

TEST_F(Interpreter, SubroutinesAreFoundByNumber) {
  // Added in falling order so that numbers and places differ: FindSubr returns the place in the
  // list, and subroutine 3 is at 1.
  AddSubr(5, "0 5 rlineto return");
  AddSubr(3, "0 3 rlineto return");
  AddSubr(1, "0 1 rlineto return");
  EXPECT_EQ(stream_.FindSubr(3), 1u);
  EXPECT_EQ(stream_.FindSubr(1), 2u);
  // 65535 means not found, for an unused number as well as for a negative one.
  EXPECT_EQ(stream_.FindSubr(2), 65535u);
  EXPECT_EQ(stream_.FindSubr(-1), 65535u);
  std::unique_ptr<GLYPH> g =
      Decode("0 500 hsbw 0 0 rmoveto 3 callsubr 5 callsubr 1 callsubr endchar");
  ASSERT_NE(g, nullptr) << Error();
  // The steps 3, 5 and 1 add up to 3, 8 and 9. Calling by place instead of by number would give
  // other heights.
  EXPECT_EQ(Describe(*g), "move 0,0 | line 0,3 | line 0,8 | line 0,9");
}

// Subroutine k calls subroutine k + 1; the glyph calls subroutine 0, so n
// subroutines nest n levels deep.
TEST_F(Interpreter, SubroutineNesting) {
  const struct {
    const char* meaning;
    int levels;
    bool kept;
  } cases[] = {
      {"ten levels are kept", 10, true},
      {"eleven levels drop the glyph", 11, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meaning);
    stream_.subrs.clear();
    // All but the last just pass the call on. For ten levels, 0 to 8 call the next one and 9 draws
    // the line, so the line appears only if the deepest level was reached.
    for (int k = 0; k < c.levels - 1; ++k)
      AddSubr(k, std::to_string(k + 1) + " callsubr return");
    AddSubr(c.levels - 1, "0 7 rlineto return");
    std::unique_ptr<GLYPH> g = Decode("0 500 hsbw 0 0 rmoveto 0 callsubr endchar");
    EXPECT_EQ(g != nullptr, c.kept);
    if (g)
      EXPECT_EQ(Describe(*g), "move 0,0 | line 0,7");
    else
      EXPECT_EQ(Error(), CSSTACK::kTooDeep);
  }
}

// A subroutine that calls itself, or a few that call each other many times
// over, end quickly and drop the glyph.
TEST_F(Interpreter, RunawaySubroutinesEnd) {
  // Subroutine 0 calls itself, and 1 and 2 call each other. Both chains go deeper without end, so
  // the depth limit stops them.
  AddSubr(0, "0 callsubr return");
  AddSubr(1, "2 callsubr return");
  AddSubr(2, "1 callsubr return");
  // Subroutines 4 to 11 each call the next one 60 times. The chain from 4 to 12 is nine levels
  // deep, which the depth limit allows, but it would run subroutine 12 about 60 to the power of 8
  // times. A limit on the total work has to end it.
  for (int k = 4; k < 12; ++k)
    AddSubr(k, Repeat(std::to_string(k + 1) + " callsubr", 60) + "return");
  AddSubr(12, "0 1 rlineto return");
  const struct {
    const char* meaning;
    const char* charstring;
    uint16_t error;
  } cases[] = {
      {"calls itself", "0 500 hsbw 0 callsubr endchar", CSSTACK::kTooDeep},
      {"two call each other", "0 500 hsbw 1 callsubr endchar", CSSTACK::kTooDeep},
      {"a fan-out within ten levels", "0 500 hsbw 0 0 rmoveto 4 callsubr endchar",
       CSSTACK::kRunaway},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meaning);
    EXPECT_EQ(Decode(c.charstring), nullptr);
    EXPECT_EQ(Error(), c.error);
  }
}

// ---- composite records ----

TEST_F(Interpreter, SeacRecords) {
  // The operands of seac are asb, adx, ady, bchar and achar. Ordinal 3 is the fourth record, so
  // three empty ones are made before it.
  std::unique_ptr<GLYPH> g = Decode("20 600 hsbw 50 180 200 65 194 seac", 1, 3);
  ASSERT_NE(g, nullptr) << Error();
  ASSERT_EQ(stream_.compositeRecords.size(), 4u) << "grown with zero records";
  EXPECT_EQ(stream_.compositeRecords[0].hasSeac, 0);
  const COMPOSITERECORD& r = stream_.compositeRecords[3];
  EXPECT_EQ(r.hasSeac, 1);
  EXPECT_EQ(r.bchar, 65);
  EXPECT_EQ(r.achar, 194);
  EXPECT_EQ(r.sbx[0], 20);
  EXPECT_EQ(r.asb[0], 50);
  EXPECT_EQ(r.offsets[0], SPOINT(180, 200));
  EXPECT_EQ(stream_.operandStack.count, 0);

  // Two masters: blended side bearing, asb and adx.
  AddSubr(5, "2 14 callothersubr pop return");
  // Master 1 gets 20 + 10 = 30 for the side bearing, 50 + 10 = 60 for asb and 180 + 20 = 200 for
  // adx. The 200 for ady is not blended and is the same in both.
  g = Decode("20 10 5 callsubr 500 hsbw 50 10 5 callsubr 180 20 5 callsubr 200 65 194 seac", 2, 1);
  ASSERT_NE(g, nullptr) << Error();
  const COMPOSITERECORD& two = stream_.compositeRecords[1];
  EXPECT_EQ(two.hasSeac, 1);
  EXPECT_EQ(two.sbx[0], 20);
  EXPECT_EQ(two.sbx[1], 30);
  EXPECT_EQ(two.asb[1], 60);
  EXPECT_EQ(two.offsets[0], SPOINT(180, 200));
  EXPECT_EQ(two.offsets[1], SPOINT(200, 200));

  // hsbw after seac clears it; so does a charstring that failed at the ordinal.
  Decode("20 600 hsbw 50 180 200 65 194 seac 30 600 hsbw endchar", 1, 3);
  EXPECT_EQ(stream_.compositeRecords[3].hasSeac, 0);
  EXPECT_EQ(stream_.compositeRecords[3].sbx[0], 30);
  // The seac has run before the bad operator drops the glyph. The next charstring has no hsbw or
  // sbw that could reset the record, so decoding itself must start from a clean one.
  EXPECT_EQ(Decode("20 600 hsbw 50 180 200 65 194 seac #2", 1, 2), nullptr);
  Decode("10 10 rmoveto endchar", 1, 2);
  EXPECT_EQ(stream_.compositeRecords[2].hasSeac, 0) << "not the dropped glyph's seac";
}

TEST_F(Interpreter, SeacRecordsOnlyForGlyphsTheFontKeeps) {
  // The records grow to ordinal + 1 entries, so an ordinal out of range must be turned away before
  // that. INT32_MAX would ask for two billion records, and adding 1 to it overflows.
  const struct {
    const char* meaning;
    int32_t ordinal;
  } cases[] = {
      {"no ordinal", -1},
      {"beyond the glyph limit", T1ISTREAM::kGlyphLimit},
      {"far beyond", INT32_MAX},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meaning);
    std::unique_ptr<GLYPH> g = Decode("20 600 hsbw 50 180 200 65 194 seac", 1, c.ordinal);
    // The glyph itself is still returned; it is just the record that is left out.
    EXPECT_NE(g, nullptr);
    EXPECT_TRUE(stream_.compositeRecords.empty());
  }
  // The highest ordinal allowed, so the list grows to exactly the limit. A plain hsbw is enough to
  // create the record.
  Decode("20 600 hsbw endchar", 1, T1ISTREAM::kGlyphLimit - 1);
  EXPECT_EQ(stream_.compositeRecords.size(), size_t(T1ISTREAM::kGlyphLimit));
}

// ---- round trips through the writer ----

// Each glyph of the test fonts written by our writer (lead bytes, encrypted)
// decodes to its own outline, widths, stems and replacement program.
class InterpreterRoundTrip : public ::testing::Test {
 protected:
  // Puts the stems in text order so that glyphs compare equal when the same stems were stored in
  // another order. The order is not numeric, "100/20" comes before "20/5", but it is the same for
  // both sides.
  static std::string SortedStems(const GLYPH& g, int direction) {
    std::string text = Stems(g, direction);
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string s; in >> s;)
      parts.push_back(s);
    std::sort(parts.begin(), parts.end());
    std::string out;
    for (const std::string& p : parts)
      out += p + " ";
    return out;
  }

  void Check(FONT& font, int32_t masters) {
    T1ESTREAM writer(1);
    writer.masterCount = masters;
    // seac names its two parts by their standard codes, so the writer needs the names of the test
    // glyphs under those codes before it meets the composite.
    writer.standardEncoding = std::make_unique<ENCODING>();
    for (int i = 0; i < fixtures::kT1GlyphCount; ++i)
      writer.standardEncoding->SetName(fixtures::kT1GlyphCodes[i], fixtures::kT1GlyphNames[i]);
    // The reader copies writer.subrs once, after these three calls. A subroutine added later would
    // not reach it.
    writer.BuildFixedSubrs();
    writer.BuildBlendSubrs();
    writer.BuildHintSubrs(font, 0);

    const uint8_t none = 0;
    T1ISTREAM reader(&none, 1);
    // Decrypting removes the cipher but leaves the four lead bytes in place, so the reader has to
    // skip them in glyphs and subroutines alike.
    reader.lenIV = 4;
    for (const T1ESTREAM::SUBR& s : writer.subrs)
      reader.subrs.push_back({s.number, t1test::Decrypt(s.bytes, T1ESTREAM::kCharstringKey)});

    for (int32_t i = 0; i < font.glyphs.Count(); ++i) {
      const GLYPH& original = *font.glyphs.data()[i];
      SCOPED_TRACE(original.Name());
      // One master and several masters go through different encoders. The reader is told the same
      // master count, because the blends written for a font fit that count alone.
      const std::vector<uint8_t> plain = t1test::Decrypt(
          masters == 1 ? writer.EncodeGlyph(font, original) : writer.EncodeGlyphMM(font, original),
          T1ESTREAM::kCharstringKey);
      std::unique_ptr<GLYPH> g;
      // The index i is passed as the ordinal, which is what lets the composite records be looked
      // up by glyph index below.
      ASSERT_EQ(reader.DecodeGlyph(plain.data(), uint32_t(plain.size()), i, masters, &g), 1)
          << reader.operandStack.error;
      for (int32_t m = 0; m < masters; ++m)
        EXPECT_EQ(g->Width(m), original.Width(m));
      if (original.components) {
        // Written as seac: A at its place, acute shifted by (150, 200).
        EXPECT_EQ(g->NodeCount(), 0);
        const COMPOSITERECORD& r = reader.compositeRecords[size_t(i)];
        EXPECT_EQ(r.hasSeac, 1);
        EXPECT_EQ(r.bchar, 65);
        EXPECT_EQ(r.achar, 194);
        // Filled by the side bearing operator when A was decoded, so A has to come before the
        // composite in the font's glyph order.
        const COMPOSITERECORD& base = reader.compositeRecords[fixtures::kT1A];
        for (int32_t m = 0; m < masters; ++m) {
          // The shift of the accent is the base's side bearing minus asb plus adx. With a side
          // bearing of 20, an asb of 50 and an adx of 180 this is 20 - 50 + 180 = 150.
          EXPECT_EQ(base.sbx[m] - r.asb[m] + r.offsets[m].x, 150);
          EXPECT_EQ(r.offsets[m].y, 200);
        }
        // The decoded glyph has no nodes of its own, so the comparisons below do not apply to a
        // composite.
        continue;
      }
      EXPECT_EQ(DescribeAll(*g), DescribeAll(original));
      EXPECT_EQ(SortedStems(*g, 1), original.hints ? SortedStems(original, 1) : "");
      EXPECT_EQ(SortedStems(*g, 2), original.hints ? SortedStems(original, 2) : "");
      // Without replacement in the original, the decoded table must stay empty, even though the
      // stems of the glyph were recorded while it was read.
      const int32_t records = original.hints ? original.hints->replaceTable.Count() : 0;
      if (records)
        EXPECT_EQ(Program(g->hints->replaceTable), Program(original.hints->replaceTable));
      else
        EXPECT_EQ(g->hints->replaceTable.Count(), 0);
    }
  }
};

TEST_F(InterpreterRoundTrip, OneMaster) {
  std::unique_ptr<FONT> font = fixtures::MakeT1Font();
  Check(*font, 1);
}

// Takes the multiple master path of Check, where widths, outlines and stems are compared for both
// masters.
TEST_F(InterpreterRoundTrip, TwoMasters) {
  std::unique_ptr<FONT> font = fixtures::MakeT1MMFont();
  Check(*font, 2);
}

}  // namespace
