// Tests of the Type 2 recorder: the recording calls are driven the way the
// Type 1 walk drives them, from a small text of Type 1 operators, and the
// emitted bytes are read back as Type 2 text.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "granary/kw_recoder.h"
#include "support/knotwork_host.h"

namespace {

// Converts to 16.16, the form the operand stack holds: 3.5 becomes 229376. The nearest step is
// taken, with halves going away from zero. The argument must lie from -32768 to just under 32768,
// or the result no longer fits int32_t.
int32_t Fx(double v) {
  return int32_t(std::lround(v * 65536.0));
}

// Type 2 bytes as text; mask operators are followed by their bytes in binary,
// `mask_bytes` of them (after the length byte when `length_byte`).
std::string Decode(const std::vector<uint8_t>& b, int mask_bytes, bool length_byte = false) {
  std::ostringstream text;
  // A two-byte operator arrives here as 0x0C00 with its second byte in the low half, so 12 34 is
  // looked up as 0x0C22. An operator without a name prints as "op" and its decimal code: 12 10
  // gives op3082, the same spelling Run accepts as input.
  auto name = [](int op) -> std::string {
    switch (op) {
      case 1:
        return "hstem";
      case 3:
        return "vstem";
      case 4:
        return "vmoveto";
      case 5:
        return "rlineto";
      case 6:
        return "hlineto";
      case 7:
        return "vlineto";
      case 8:
        return "rrcurveto";
      case 9:
        return "separator";
      case 14:
        return "endchar";
      case 18:
        return "hstemhm";
      case 19:
        return "hintmask";
      case 20:
        return "cntrmask";
      case 21:
        return "rmoveto";
      case 22:
        return "hmoveto";
      case 23:
        return "vstemhm";
      case 24:
        return "rcurveline";
      case 25:
        return "rlinecurve";
      case 26:
        return "vvcurveto";
      case 27:
        return "hhcurveto";
      case 29:
        return "callgsubr";
      case 30:
        return "vhcurveto";
      case 31:
        return "hvcurveto";
      case 0x0C00:
        return "dotsection";
      case 0x0C22:
        return "hflex";
      case 0x0C23:
        return "flex";
      case 0x0C24:
        return "hflex1";
      case 0x0C25:
        return "flex1";
      default:
        return "op" + std::to_string(op);
    }
  };
  size_t i = 0;
  // Puts a blank before a token unless nothing has been written yet, so the text has no blank at
  // either end and can be compared with a literal.
  auto sep = [&] {
    if (text.tellp() > 0) text << ' ';
  };
  while (i < b.size()) {
    const int v = b[i];
    sep();
    // One-byte numbers cover -107 to 107. Each multi-byte form below also checks that its
    // remaining bytes are present; a number cut off at the end falls through to the last branch
    // and shows up as an "op" word instead of reading past the vector.
    if (v >= 32 && v <= 246) {
      text << v - 139;
      i += 1;
    } else if (v >= 247 && v <= 250 && i + 1 < b.size()) {
      // Covers 108 to 1131. The usual width 500 is stored as 248 136: (248 - 247) * 256 + 136 +
      // 108 = 500.
      text << (v - 247) * 256 + b[i + 1] + 108;
      i += 2;
    } else if (v >= 251 && v <= 254 && i + 1 < b.size()) {
      // The mirror range, -108 to -1131: 251 0 gives -108 and 254 255 gives -768 - 255 - 108 =
      // -1131.
      text << -(v - 251) * 256 - b[i + 1] - 108;
      i += 2;
    } else if (v == 28 && i + 2 < b.size()) {
      // The cast to int16_t brings back the sign: FF FF prints as -1, not 65535.
      text << int16_t((b[i + 1] << 8) | b[i + 2]);
      i += 3;
    } else if (v == 255 && i + 4 < b.size()) {
      const auto bits =
          uint32_t(b[i + 1]) << 24 | uint32_t(b[i + 2]) << 16 | uint32_t(b[i + 3]) << 8 | b[i + 4];
      char number[32];
      // Five significant digits are enough for the fractions used here, such as 500.5 and 0.25. A
      // value needing more digits would print rounded, so an expected text could not tell it from
      // its neighbours.
      std::snprintf(number, sizeof number, "%.5g", int32_t(bits) / 65536.0);
      text << number;
      i += 5;
    } else if (v == 12 && i + 1 < b.size()) {
      text << name(0x0C00 | b[i + 1]);
      i += 2;
    } else if (v == 9 && i + 3 < b.size()) {
      // The three bytes after a 9 are data and have to be consumed here, or they would be decoded
      // as numbers and operators. The plain name "separator" appears only when fewer than three
      // bytes follow.
      text << "separator(" << int(b[i + 1]) << ',' << int(b[i + 2]) << ',' << int(b[i + 3]) << ')';
      i += 4;
    } else if (v == 19 || v == 20) {
      // Nothing in the mask operator itself tells how many mask bytes follow; that depends on the
      // number of stems. The caller therefore gives the size, and a wrong mask_bytes would make
      // the rest of the charstring decode out of step.
      text << name(v);
      i += 1;
      if (length_byte && i < b.size()) text << "(" << int(b[i++]) << ")";
      text << '[';
      for (int k = 0; k < mask_bytes && i < b.size(); ++k, ++i) {
        // The high bit comes first, so the leftmost digit belongs to the first stem in written
        // order and the unused low bits print as trailing zeros.
        for (int bit = 7; bit >= 0; --bit)
          text << ((b[i] >> bit) & 1);
      }
      text << ']';
    } else {
      text << name(v);
      i += 1;
    }
  }
  return text.str();
}

// Drives the recorder as the Type 1 walk would, one operator at a time.
struct Recorder {
  kwtest::Host host;
  KW_CONTEXT* kw = nullptr;
  RECODER* rc = nullptr;

  Recorder() {
    // kw and rc are set once and used by all the helpers below. The fields are filled in before
    // T2BeginGlyph, so a test that changes one of them afterwards, such as stack_limit, has to do
    // it before Run.
    kw = host.Open();
    rc = kw->recoder;
    rc->designation_kind = kKwGlyphNamed;
    rc->designation = 0;
    rc->master_count = 1;
    // With this off, the width appears as its own number at the front of the text, which the
    // expected strings rely on.
    rc->optimise_widths = false;
    rc->stack_limit = kKwStackLimit;
    rc->seac_state = kKwSeacNone;
    T2BeginGlyph(kw);
  }
  // The output buffer belongs to the recoder's front half; free it here too
  // (freeing twice is harmless) so these tests stand on the recorder alone.
  ~Recorder() { otcArrayFree(&rc->output); }
  // A copy would hold the same rc, and the destructor of one would free the output the other still
  // reads.
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // Turns a position counted from the top into the index from the bottom that the recording calls
  // take. With operands 7 8 on the stack, Top(1) is 1 (the 8) and Top(2) is 0 (the 7).
  int Top(int from_top) { return StackDepth(kw) - from_top; }

  // Runs `program`: numbers are pushed as 16.16, words are Type 1 operators
  // (and a few test words: subst, counter12, counter13, flex, seac, accent,
  // op<code>). Throws the fatal code on a bad charstring.
  void Run(const std::string& program) {
    std::istringstream in(program);
    std::string word;
    while (in >> word) {
      char* end = nullptr;
      const double number = std::strtod(word.c_str(), &end);
      // A word is a number only when strtod consumed all of it; otherwise it is compared with the
      // operator names below.
      if (end && *end == '\0') {
        PushOperand(kw, Fx(number));
        continue;
      }
      if (word == "hsbw") {
        // The operands were pushed as side bearing, then width, so the width comes off first.
        // Setting has_width matters too: a named glyph that reaches its end without it is refused.
        rc->width = PopOperand(kw);
        rc->sbx = PopOperand(kw);
        rc->sby = 0;
        rc->has_width = true;
        ClearStack(kw);
      } else if (word == "hstem" || word == "vstem") {
        // The two flags are vertical and stem3. The whole stack is handed over, so one operator in
        // a test program may carry several edge and width pairs.
        RecordStems(kw, word == "vstem", false);
      } else if (word == "hstem3" || word == "vstem3") {
        RecordStems(kw, word == "vstem3", true);
      } else if (word == "rmoveto") {
        RecordMove(kw, Top(2), Top(1));
      } else if (word == "hmoveto") {
        // An index of -1 stands for a coordinate the operator does not carry and which counts as
        // zero; the line and curve calls use the same mark.
        RecordMove(kw, Top(1), -1);
      } else if (word == "vmoveto") {
        RecordMove(kw, -1, Top(1));
      } else if (word == "rlineto") {
        RecordLine(kw, Top(2), Top(1));
      } else if (word == "hlineto") {
        RecordLine(kw, Top(1), -1);
      } else if (word == "vlineto") {
        RecordLine(kw, -1, Top(1));
      } else if (word == "rrcurveto") {
        const int d = Top(6);
        // Stack indices of the six deltas dx1 dy1 dx2 dy2 dx3 dy3, not their values.
        const int p[6] = {d, d + 1, d + 2, d + 3, d + 4, d + 5};
        RecordCurve(kw, p);
      } else if (word == "vhcurveto") {
        const int d = Top(4);
        // The curve starts vertically and ends horizontally, so dx1 and dy3 have no operand and
        // the four that exist fill the places between them.
        const int p[6] = {-1, d, d + 1, d + 2, d + 3, -1};
        RecordCurve(kw, p);
      } else if (word == "hvcurveto") {
        const int d = Top(4);
        // Starts horizontally and ends vertically: dy1 and dx3 are absent, and the last operand is
        // dy3.
        const int p[6] = {d, -1, d + 1, d + 2, -1, d + 3};
        RecordCurve(kw, p);
      } else if (word == "closepath") {
        RecordClosePath(kw);
      } else if (word == "dotsection") {
        RecordDotSection(kw);
      } else if (word == "setcurrentpoint") {
        RecordSetCurrentPoint(kw);
      } else if (word == "subst") {
        RecordHintSubstitution(kw);
      } else if (word == "counter12" || word == "counter13") {
        // The count passed has to equal the stack depth, so everything pushed since the stack was
        // last emptied belongs to this call.
        RecordCounterArgs(kw, word == "counter12" ? 12 : 13, StackDepth(kw));
      } else if (word == "flex") {
        RecordFlex(kw);
      } else if (word == "div") {
        DivideOperands(kw);
      } else if (word == "add") {
        AddOperands(kw);
      } else if (word == "sub") {
        SubtractOperands(kw);
      } else if (word == "endchar") {
        // The last argument is how many operands the closing operator takes with it: none for a
        // plain endchar, four for the composite form below.
        RecordClosing(kw, 14, 0);
      } else if (word == "seac") {
        RecordClosing(kw, 14, 4);
      } else if (word == "accent") {
        // Pushed as adx ady, so ady is on top. No new glyph is begun: stems and segments after
        // this word are added to the same charstring, displaced by these offsets.
        rc->ady = PopOperand(kw);
        rc->adx = PopOperand(kw);
        rc->seac_state = kKwSeacAccent;
      } else if (word.rfind("op", 0) == 0) {
        // The digits after "op" are the decimal code, with two-byte operators as 12 * 256 plus the
        // second byte: op3090 is 12 18.
        RecordOperator(kw, std::stoi(word.substr(2)));
      } else {
        // Reports the misspelt word and carries on with the next, so the text comparison that
        // follows will probably fail as well.
        ADD_FAILURE() << "unknown word " << word;
      }
    }
  }

  std::vector<uint8_t> Emit() {
    // The output buffer is appended to, not restarted, when the same recorder emits a second
    // glyph. Remembering the count before the call lets this return just the new bytes. The data
    // pointer is fetched after the call because a growing buffer may move.
    const int32_t before = rc->output.count;
    const int32_t n = EmitCharstring(kw);
    const auto* p = static_cast<const uint8_t*>(rc->output.data);
    EXPECT_EQ(rc->output.count - before, n);
    return std::vector<uint8_t>(p + before, p + before + n);
  }

  // Runs and emits; "bad" when the charstring was refused.
  std::string Text(const std::string& program, int mask_bytes = 0) {
    // Both recording and emitting can refuse a charstring, so both are inside the try. A refusal
    // arrives as a thrown int; any other exception passes through and fails the test instead of
    // reading as "bad".
    try {
      Run(program);
      // The mask length byte is expected exactly when subroutinizing is on, so a test has to set
      // that option before calling Text.
      return Decode(Emit(), mask_bytes, (kw->options & kKwSubroutinize) != 0);
    } catch (int code) {
      EXPECT_EQ(code, kwtest::kFatalCode);
      return "bad";
    }
  }
  int Warnings(int number) const { return rc->warnings[number]; }
};

struct Case {
  const char* name;
  const char* program;
  const char* expected;
};

void RunCases(const std::vector<Case>& cases, int mask_bytes = 0) {
  for (const Case& c : cases) {
    // A fresh recorder for each case, so stems, warnings and the current point cannot leak from
    // one to the next.
    Recorder r;
    EXPECT_EQ(r.Text(c.program, mask_bytes), c.expected) << c.name;
  }
}

// --- The operand stack ---

TEST(T2CharstringStack, HoldsFortyEightOperands) {
  Recorder r;
  for (int i = 0; i < kKwStackLimit; ++i)
    PushOperand(r.kw, Fx(i));
  // The literal 48 pins the value of kKwStackLimit; the loop alone would pass with any limit.
  EXPECT_EQ(StackDepth(r.kw), 48);
  EXPECT_EQ(StackAt(r.kw, 47), Fx(47));
  SetStackAt(r.kw, 0, Fx(9));
  EXPECT_EQ(StackAt(r.kw, 0), Fx(9));
  // The stack is full, so the 49th push must be refused. After the clear, popping and reading
  // index 0 must be refused in the same way.
  EXPECT_THROW(PushOperand(r.kw, 0), int);
  ClearStack(r.kw);
  EXPECT_THROW(PopOperand(r.kw), int);
  EXPECT_THROW(StackAt(r.kw, 0), int);
}

// Plain integer division would give 43690 for 2 / 3 and 0 for half a step, and a rounding shift
// would treat the two signs differently; the pairs of positive and negative cases tell these
// apart. The lowest value is there because its magnitude, 32768.0, does not fit in 32 signed bits.
TEST(T2CharstringStack, DividesRoundingHalfAwayFromZero) {
  struct Division {
    int32_t a, b, quotient;  // raw 16.16
  } cases[] = {
      {Fx(7), Fx(2), Fx(3.5)},          // exact
      {Fx(-7), Fx(2), Fx(-3.5)},        // exact, negative
      {Fx(2), Fx(3), 43691},            // 43690.67 up
      {Fx(-2), Fx(3), -43691},          // -43690.67 down
      {Fx(1), Fx(3), 21845},            // 21845.33 down
      {1, Fx(2), 1},                    // half of 1/65536 away from zero
      {-1, Fx(2), -1},                  // the same, negative
      {1, Fx(-2), -1},                  // the same, negative divisor
      {Fx(-32768), Fx(1), Fx(-32768)},  // the lowest value
  };
  for (const Division& d : cases) {
    Recorder r;
    PushOperand(r.kw, d.a);
    // Pushed last, so b is the divisor.
    PushOperand(r.kw, d.b);
    DivideOperands(r.kw);
    ASSERT_EQ(StackDepth(r.kw), 1);
    EXPECT_EQ(StackAt(r.kw, 0), d.quotient) << d.a << " / " << d.b;
  }
}

// The range is lopsided: -32768 is a valid operand while 32768 is not, which is why negating the
// lowest value by dividing by -1 has to fail. The programs go through Run, not Text, so the thrown
// code itself is seen.
TEST(T2CharstringStack, RefusesDivisionAndSumsOutsideTheRange) {
  const char* programs[] = {
      "5 0 div",          // zero divisor
      "30000 0.5 div",    // 60000 does not fit 16.16
      "-32768 -1 div",    // 32768 neither
      "1 div",            // one operand
      "30000 30000 add",  // the sum overflows
      "-30000 30000 sub",
  };
  for (const char* program : programs) {
    Recorder r;
    EXPECT_THROW(r.Run(program), int) << program;
  }
}

// --- Stems ---

TEST(T2CharstringStems, SortsMergesAndWritesRelativeEdges) {
  // Each edge is written relative to the far edge of the stem before it, starting again from 0 for
  // the vertical stems. In the second case 100..110 is followed by 100..120, written as -10 20,
  // then by 200..230, written as 80 30. With a side bearing of 40, vertical edges 10 and 50 become
  // 50 and 90, hence 50 20 20 20. A width of -20 or -21 is kept as it is, so the stem after 0 -21
  // is measured from -21: 700 + 21 = 721.
  RunCases({
      {"two identical hstem pairs are one stem",
       "0 500 hsbw 100 50 hstem 100 50 hstem 0 0 rmoveto 10 hlineto endchar",
       "500 100 50 hstem 0 vmoveto 10 hlineto endchar"},
      {"horizontal before vertical, then by edge, then by width",
       "0 500 hsbw 300 20 vstem 200 30 hstem 100 40 vstem 100 20 hstem 100 10 hstem endchar",
       "500 100 10 -10 20 80 30 hstem 100 40 160 20 vstem endchar"},
      {"vertical edges are taken from the side-bearing point",
       "40 500 hsbw 10 20 vstem 50 20 vstem endchar", "500 50 20 20 20 vstem endchar"},
      {"a negative width is turned around", "0 500 hsbw 150 -50 hstem endchar",
       "500 100 50 hstem endchar"},
      {"edge stems keep -20 and -21", "0 500 hsbw 700 -20 hstem 0 -21 hstem endchar",
       "500 0 -21 721 -20 hstem endchar"},
      {"odd operand count", "0 500 hsbw 100 50 30 hstem endchar", "bad"},
  });
}

// The -50 width is the one counted as fixed; -20 is a legal edge stem and leaves the count at 1.
// The conflict comes from giving the stem 10 20 both by vstem3 and by vstem.
TEST(T2CharstringStems, CountsNegativeWidthAndStem3Conflict) {
  Recorder r;
  r.Text("0 500 hsbw 150 -50 hstem 10 20 vstem3 10 20 vstem 700 -20 hstem endchar");
  EXPECT_EQ(r.Warnings(kWarnNegativeStemFixed), 1);
  EXPECT_EQ(r.Warnings(kWarnStemConflict), 1);
}

int NumberCount(const std::string& text) {
  std::istringstream in(text);
  std::string word;
  int n = 0;
  // Counts words made up of digits, signs and points alone. Operators and mask words contain
  // letters and are left out, whatever digits stand in their brackets.
  while (in >> word)
    n += word.find_first_not_of("-0123456789.") == std::string::npos;
  return n;
}

TEST(T2CharstringStems, KeepsTheFirstNinetySixOf97) {
  Recorder r;
  std::string program = "0 500 hsbw ";
  for (int i = 0; i < 97; ++i) {
    program += std::to_string(i * 10) + " 5 ";
    // Flushes after every 20 pairs, since 40 operands stay below the stack limit of 48; the last
    // flush, at i = 96, carries the remaining 17.
    if (i % 20 == 19 || i == 96) program += "hstem ";
  }
  const std::string text = r.Text(program + "endchar");
  // The width and 96 pairs; the runs hold 23 pairs beside the width, then
  // 24, so the last run is the 96th stem alone, its edge from 0.
  EXPECT_EQ(NumberCount(text), 1 + 2 * 96) << text;
  // The first four runs hold 23 + 24 + 24 + 24 = 95 stems. The one left is number 95 counting from
  // 0, with its edge at 950. Measured from the stem before it, which ends at 945, it would have
  // been 5. The 97th stem, at 960, must not appear.
  EXPECT_TRUE(text.ends_with(" hstem 950 5 hstem endchar")) << text;
}

// --- Path ---

TEST(T2CharstringPath, ChoosesOperatorsAndRuns) {
  // Zero coordinates choose the form, and neighbouring segments join while the form allows it;
  // closepath writes nothing. A vh or hv run can carry one extra coordinate, but just at its end:
  // 0 9 1 2 3 4 adds 9 1 2 3 4 to the run, and the next vh curve needs a new operator. For hv the
  // extra comes after dy3, so 1 0 2 3 4 5 is written 1 2 3 5 4. For vv and hh it leads, so 1 2 3 4
  // 5 0 is written 2 1 3 4 5.
  RunCases({
      {"moves by their zero coordinates",
       "0 500 hsbw 0 10 rmoveto 5 0 rlineto closepath 10 0 rmoveto 0 5 rlineto closepath "
       "10 10 rmoveto 5 5 rlineto endchar",
       "500 10 vmoveto 5 hlineto 10 hmoveto 5 vlineto 10 10 rmoveto 5 5 rlineto endchar"},
      {"the side bearing starts the path", "30 500 hsbw 0 0 rmoveto 100 0 rlineto endchar",
       "500 30 hmoveto 100 hlineto endchar"},
      {"a rectangle is one alternating run",
       "0 500 hsbw 10 10 rmoveto 100 hlineto 200 vlineto -100 hlineto closepath endchar",
       "500 10 10 rmoveto 100 200 -100 hlineto endchar"},
      {"a rectangle starting vertically",
       "0 500 hsbw 10 10 rmoveto 200 vlineto 100 hlineto -200 vlineto -100 hlineto endchar",
       "500 10 10 rmoveto 200 100 -200 -100 vlineto endchar"},
      {"two horizontal lines are not alternating",
       "0 500 hsbw 0 0 rmoveto 100 hlineto 100 hlineto endchar",
       "500 0 vmoveto 100 hlineto 100 hlineto endchar"},
      {"rlineto runs and then a curve closes as rlinecurve",
       "0 500 hsbw 0 0 rmoveto 10 20 rlineto 30 40 rlineto 1 2 3 4 5 6 rrcurveto "
       "7 8 rlineto endchar",
       "500 0 vmoveto 10 20 30 40 1 2 3 4 5 6 rlinecurve 7 8 rlineto endchar"},
      {"rrcurveto runs and then a line closes as rcurveline",
       "0 500 hsbw 0 0 rmoveto 1 2 3 4 5 6 rrcurveto 1 2 3 4 5 6 rrcurveto 0 8 rlineto "
       "0 9 rlineto endchar",
       "500 0 vmoveto 1 2 3 4 5 6 1 2 3 4 5 6 0 8 rcurveline 9 vlineto endchar"},
      {"curve forms",
       "0 500 hsbw 0 0 rmoveto 0 1 2 3 4 0 rrcurveto 0 1 2 3 0 4 rrcurveto "
       "0 1 2 3 4 5 rrcurveto 1 0 2 3 0 4 rrcurveto 1 0 2 3 4 0 rrcurveto "
       "1 0 2 3 4 5 rrcurveto 1 2 3 4 0 5 rrcurveto 1 2 3 4 5 0 rrcurveto endchar",
       "500 0 vmoveto 1 2 3 4 vhcurveto 1 2 3 4 vvcurveto 1 2 3 4 5 vhcurveto "
       "1 2 3 4 hvcurveto 1 2 3 4 hhcurveto 1 2 3 5 4 hvcurveto 1 2 3 4 5 vvcurveto "
       "2 1 3 4 5 hhcurveto endchar"},
      {"vh and hv alternate, an extra coordinate closes the run",
       "0 500 hsbw 0 0 rmoveto 0 1 2 3 4 0 rrcurveto 5 0 6 7 0 8 rrcurveto "
       "0 9 1 2 3 4 rrcurveto 0 1 2 3 4 0 rrcurveto endchar",
       "500 0 vmoveto 1 2 3 4 5 6 7 8 9 1 2 3 4 vhcurveto 1 2 3 4 vhcurveto endchar"},
      {"vv and hh continue without a leading coordinate",
       "0 500 hsbw 0 0 rmoveto 1 2 3 4 0 5 rrcurveto 0 1 2 3 0 4 rrcurveto "
       "0 1 2 3 4 5 rrcurveto 1 2 3 4 0 5 rrcurveto endchar",
       "500 0 vmoveto 1 2 3 4 5 1 2 3 4 vvcurveto 1 2 3 4 5 vhcurveto 1 2 3 4 5 vvcurveto "
       "endchar"},
  });
}

TEST(T2CharstringPath, MovesAndClosepath) {
  // Type 2 needs a move at the start of each subpath, so one of zero length is supplied where the
  // program has none; at the very start it still carries the side bearing, giving 20 hmoveto.
  // Successive moves are summed: 10 10 and 20 20 become 30 30. For setcurrentpoint the path stands
  // at (15, 10), so reaching (100, 200) takes 85 190.
  struct MoveCase {
    const char* name;
    const char* program;
    const char* expected;
    int warning;
  } cases[] = {
      {"first segment a line gets a zero move", "20 500 hsbw 100 hlineto endchar",
       "500 20 hmoveto 100 hlineto endchar", kWarnNoMoveAfterClose},
      {"a line after closepath gets a zero move",
       "0 500 hsbw 0 0 rmoveto 100 hlineto closepath 50 vlineto endchar",
       "500 0 vmoveto 100 hlineto 0 vmoveto 50 vlineto endchar", kWarnNoMoveAfterClose},
      {"a move followed by a move is merged",
       "0 500 hsbw 10 10 rmoveto 20 20 rmoveto 5 hlineto endchar",
       "500 30 30 rmoveto 5 hlineto endchar", kWarnMoveSequence},
      {"a final move is dropped",
       "0 500 hsbw 10 10 rmoveto 5 hlineto closepath 3 3 rmoveto endchar",
       "500 10 10 rmoveto 5 hlineto endchar", kWarnMoveBeforeClose},
      {"setcurrentpoint becomes a move to the point",
       "0 500 hsbw 10 10 rmoveto 5 hlineto 100 200 setcurrentpoint 5 vlineto endchar",
       "500 10 10 rmoveto 5 hlineto 85 190 rmoveto 5 vlineto endchar", -1},
  };
  for (const MoveCase& c : cases) {
    Recorder r;
    EXPECT_EQ(r.Text(c.program), c.expected) << c.name;
    // A warning of -1 marks a case whose warnings are not checked; it must not be used as an
    // index.
    if (c.warning >= 0) EXPECT_EQ(r.Warnings(c.warning), 1) << c.name;
  }
}

TEST(T2CharstringPath, SplitsLongCurveRunsAtTheStackLimit) {
  // Nine general curves make 54 operands, more than one rrcurveto can hold. A curve is not
  // divided: a limit of 48 takes eight curves and leaves 6 operands, and 47 takes seven and leaves
  // 12.
  std::string program = "0 500 hsbw 0 0 rmoveto ";
  for (int i = 0; i < 9; ++i)
    program += "1 2 3 4 5 6 rrcurveto ";
  program += "endchar";
  // Gives the number of operands in front of each rrcurveto. Other operators reset the count, so
  // the width and the operand of the opening move are not mistaken for curve operands.
  auto counts = [](const std::string& text) {
    std::vector<int> operands;
    int n = 0;
    std::istringstream in(text);
    std::string word;
    while (in >> word) {
      if (word == "rrcurveto") {
        operands.push_back(n);
        n = 0;
      } else if (word.find_first_not_of("-0123456789.") == std::string::npos) {
        ++n;
      } else {
        n = 0;
      }
    }
    return operands;
  };
  {
    Recorder r;
    EXPECT_EQ(counts(r.Text(program)), (std::vector<int>{48, 6}));
  }
  {
    Recorder r;
    r.rc->stack_limit = 47;
    EXPECT_EQ(counts(r.Text(program)), (std::vector<int>{42, 12}));
  }
}

// --- Faults ---

TEST(T2CharstringFaults, RefusesWhatTypeTwoCannotHold) {
  // In the third case each point is within range, but the path stands at x = -20000 and the merged
  // moves end at 30000, so the written delta would be 50000. The flex has 14 + 2 = 16 entries
  // where 17 are needed. In the last case the stack is empty, so rmoveto passes the indices -2 and
  // -1.
  RunCases({
      {"an absolute point beyond 32767", "30000 500 hsbw 30000 0 rmoveto endchar", "bad"},
      {"a point below -32768", "-30000 500 hsbw -3000 0 rmoveto endchar", "bad"},
      {"a difference of two points beyond the range",
       "0 500 hsbw -20000 0 rmoveto 0 5 rlineto closepath 30000 0 rmoveto 20000 0 rmoveto "
       "5 hlineto endchar",
       "bad"},
      {"a width missing", "0 0 rmoveto endchar", "bad"},
      {"a flex with 16 operands",
       "0 500 hsbw 0 0 rmoveto 1 2 3 4 5 6 7 8 9 10 11 12 13 14 50 0 flex endchar", "bad"},
      {"an operator with 14 arguments", "0 500 hsbw 1 2 3 4 5 6 7 8 9 10 11 12 13 14 op3083",
       "bad"},
      {"a move operand not on the stack", "0 500 hsbw rmoveto", "bad"},
  });
}

// --- Hint masks and counter masks ---

TEST(T2CharstringMasks, HintSubstitution) {
  // Mask bits follow the sorted stems, horizontal ones first, not the order of declaration. In the
  // first case that order is h100 h200 h300 v50: the opening set lacks h200, giving 1011, and the
  // substitution keeps h200 and v50, giving 0101. The opening mask also stands in for the vertical
  // stem operator, so 50 30 has none. When the opening set contains all the stems, no first mask
  // is written and the operator stays.
  struct MaskCase {
    const char* name;
    const char* program;
    const char* expected;
    int warning;
  } cases[] = {
      {"masks in sorted stem order, the vertical operator left to the mask",
       "0 500 hsbw 300 20 hstem 100 20 hstem 50 30 vstem 0 0 rmoveto 10 hlineto "
       "subst 200 20 hstem 50 30 vstem 10 vlineto endchar",
       "500 100 20 80 20 80 20 hstemhm 50 30 hintmask[10110000] 0 vmoveto 10 hlineto "
       "hintmask[01010000] 10 vlineto endchar",
       -1},
      {"a substitution repeating the set in force is dropped",
       "0 500 hsbw 100 20 hstem 0 0 rmoveto subst 100 20 hstem 10 hlineto endchar",
       "500 100 20 hstemhm 0 vmoveto 10 hlineto endchar", kWarnRepeatSubstitution},
      {"two substitutions without a segment between: the second counts",
       "0 500 hsbw 0 0 rmoveto 10 hlineto subst 100 20 hstem subst 200 20 hstem 10 vlineto "
       "endchar",
       "500 100 20 80 20 hstemhm hintmask[00000000] 0 vmoveto 10 hlineto hintmask[01000000] "
       "10 vlineto endchar",
       kWarnConsecutiveSubstitutions},
      {"stems after two segments add to those in force",
       "0 500 hsbw 100 20 hstem 0 0 rmoveto 10 hlineto 20 vlineto 300 20 hstem 5 hlineto endchar",
       "500 100 20 180 20 hstemhm hintmask[10000000] 0 vmoveto 10 20 hlineto "
       "hintmask[11000000] 5 hlineto endchar",
       -1},
      {"a substitution before the path replaces the first stems",
       "0 500 hsbw 100 20 hstem subst 200 20 hstem 0 0 rmoveto 10 hlineto endchar",
       "500 100 20 80 20 hstemhm hintmask[01000000] 0 vmoveto 10 hlineto endchar", -1},
      {"a full first set writes hstemhm and vstemhm, no first mask",
       "0 500 hsbw 100 20 hstem 50 10 vstem 0 0 rmoveto 10 hlineto subst 100 20 hstem "
       "10 vlineto endchar",
       "500 100 20 hstemhm 50 10 vstemhm 0 vmoveto 10 hlineto hintmask[10000000] 10 vlineto "
       "endchar",
       -1},
      {"stems declared at the start need no mask",
       "0 500 hsbw 100 20 hstem 0 0 rmoveto 50 10 vstem 10 hlineto endchar",
       "500 100 20 hstem 50 10 vstem 0 vmoveto 10 hlineto endchar", -1},
  };
  for (const MaskCase& c : cases) {
    Recorder r;
    // One mask byte is enough because no case has more than eight stems.
    EXPECT_EQ(r.Text(c.program, 1), c.expected) << c.name;
    if (c.warning >= 0) EXPECT_EQ(r.Warnings(c.warning), 1) << c.name;
  }
}

TEST(T2CharstringMasks, CounterMasks) {
  // Four stems, so the mask digits read, from the left, h0, h100, h200, v50.
  const std::string stems = "0 500 hsbw 0 20 hstem 100 20 hstem 200 20 hstem 50 10 vstem ";
  const std::string path = " 0 0 rmoveto 10 hlineto endchar";
  // Ends in the bare operands 50 10: the counter mask that follows implies the vertical stem
  // operator. The cases that expect no mask spell out vstem instead.
  const std::string head = "500 0 20 80 20 80 20 hstem 50 10 ";
  // Arguments are read from the top of the stack down. For -10 50 1 -20 80 20 0 1 that is one
  // horizontal group, 0 20, then 80 -20, where the edge is 20 + 80 = 100 and the negative width
  // ends the group; then one vertical group, 50 -10. The mask is 1101. With 75 in place of 80 the
  // edge is 95, and the stem at 100 is nearest. With two horizontal groups and one vertical, the
  // first mask gets the vertical stem and the second has none.
  struct CounterCase {
    const char* name;
    std::string program;
    std::string expected;
    int warnings;  // of 13
  } cases[] = {
      {"stem3 stems make one counter mask",
       "0 500 hsbw 0 20 100 20 200 20 hstem3 50 10 vstem" + path,
       head + "cntrmask[11100000] 0 vmoveto 10 hlineto endchar", 0},
      // Pushed in reverse: 1 group (0 20)(80 -20), then 1 group (50 -10).
      {"a horizontal and a vertical group share a mask",
       stems + "-10 50 1 -20 80 20 0 1 counter13" + path,
       head + "cntrmask[11010000] 0 vmoveto 10 hlineto endchar", 0},
      {"a pair without its stem takes the nearest",
       stems + "-10 52 1 -20 75 20 0 1 counter13" + path,
       head + "cntrmask[11010000] 0 vmoveto 10 hlineto endchar", 0},
      {"two horizontal groups, one vertical", stems + "-10 50 1 -20 200 -20 0 2 counter13" + path,
       head + "cntrmask[10010000] cntrmask[00100000] 0 vmoveto 10 hlineto endchar", 0},
      {"othersubr 12 and 13 arguments join",
       stems + "20 0 1 counter12 -10 50 1 -20 80 counter13" + path,
       head + "cntrmask[11010000] 0 vmoveto 10 hlineto endchar", 1},
      {"a group without its end gives no counter mask", stems + "20 0 1 counter13" + path,
       "500 0 20 80 20 80 20 hstem 50 10 vstem 0 vmoveto 10 hlineto endchar", 1},
      {"fewer groups than declared give no counter mask",
       stems + "-10 50 1 -20 0 3 counter13" + path,
       "500 0 20 80 20 80 20 hstem 50 10 vstem 0 vmoveto 10 hlineto endchar", 1},
      {"no vertical count", stems + "-20 0 1 counter13" + path,
       "500 0 20 80 20 80 20 hstem 50 10 vstem 0 vmoveto 10 hlineto endchar", 1},
  };
  for (const CounterCase& c : cases) {
    Recorder r;
    EXPECT_EQ(r.Text(c.program, 1), c.expected) << c.name;
    EXPECT_EQ(r.Warnings(kWarnCounterArgCount), c.warnings) << c.name;
  }
}

TEST(T2CharstringMasks, CounterArgumentsCountMatchesTheStack) {
  Recorder r;
  PushOperand(r.kw, Fx(1));
  EXPECT_THROW(RecordCounterArgs(r.kw, 13, 1), int);  // fewer than 2
  PushOperand(r.kw, Fx(2));
  EXPECT_THROW(RecordCounterArgs(r.kw, 13, 3), int);  // not the stack depth
}

TEST(T2CharstringMasks, OverlapsAndUnhinted) {
  {
    // An edge stem's negative width does not keep it out of the overlap check, as the pair at 0
    // shows.
    Recorder r;
    r.Text(
        "0 500 hsbw 100 20 hstem 120 20 hstem 0 -21 hstem 0 -20 hstem 0 0 rmoveto "
        "10 hlineto endchar");
    EXPECT_EQ(r.Warnings(kWarnHintOverlap), 2);  // 100..120 meets 120; two edges at 0
  }
  {
    Recorder r;
    // One unit of space between 120 and 121 is enough to count as apart, while touching edges, as
    // in the block above, are an overlap.
    r.Text("0 500 hsbw 100 20 hstem 121 20 hstem 0 0 rmoveto 10 hlineto endchar");
    EXPECT_EQ(r.Warnings(kWarnHintOverlap), 0);
    EXPECT_EQ(r.Warnings(kWarnUnhinted), 0);
  }
  {
    Recorder r;
    r.Text("0 500 hsbw 0 0 rmoveto 10 hlineto endchar");
    EXPECT_EQ(r.Warnings(kWarnUnhinted), 1);
  }
}

TEST(T2CharstringMasks, SubroutinizingAddsLengthBytesAndSeparators) {
  Recorder r;
  // Set before Text because it changes both what is emitted and how Decode reads a mask. The
  // printed length 3 equals the operator, the length byte and the single mask byte together.
  r.kw->options |= kKwSubroutinize;
  EXPECT_EQ(r.Text("0 500 hsbw 100 20 hstem 0 0 rmoveto 10 hlineto subst 200 20 hstem "
                   "10 vlineto endchar",
                   1),
            "500 100 20 80 20 hstemhm hintmask(3)[10000000] 0 vmoveto 10 hlineto "
            "hintmask(3)[01000000] 10 vlineto endchar separator(0,0,0)");
  // Begins a second glyph on the same recorder, which is what makes the last separator byte go
  // from 0 to 1, although the test leaves designation at 0. Emit returns just this glyph's bytes,
  // so the first separator does not show up again.
  T2BeginGlyph(r.kw);
  EXPECT_EQ(r.Text("0 500 hsbw endchar"), "500 endchar separator(0,0,1)");
}

// --- Flex ---

// Start (0, 0); the 17 entries: the reference point, six deltas, the depth
// and the final point.
std::string FlexProgram(const std::string& deltas, int depth, const std::string& final_point) {
  // 2 + 12 + 3 = 17 entries. With the reference point at 0 0 the deltas pass through unchanged.
  // The hlineto after the flex shows where the recorder believes the point is.
  return "0 500 hsbw 0 0 rmoveto 0 0 " + deltas + " " + std::to_string(depth) + " " + final_point +
         " flex 5 hlineto endchar";
}

TEST(T2CharstringFlex, ChoosesTheShortestForm) {
  // A short form must imply exactly the coordinates it leaves out, and the three short forms imply
  // a depth of 50. Flex1 takes its last operand along the larger total movement of the first five
  // deltas and returns to the start on the other axis. In the sixth case those deltas sum to (5,
  // 20), so flex1 would treat the end as vertical, but the end is level; the full flex is needed.
  // In the last case the curves end at 60 but the stated point is 61, so the line to 66 is written
  // as 6.
  struct FlexCase {
    const char* name;
    std::string program;
    const char* expected;
    int warning;
  } cases[] = {
      {"level, flat control points: hflex",
       FlexProgram("10 0 10 5 10 0 10 0 10 -5 10 0", 50, "60 0"),
       "500 0 vmoveto 10 10 5 10 10 10 10 hflex 5 hlineto endchar", -1},
      {"level, flat middle: hflex1", FlexProgram("10 2 10 3 10 0 10 0 10 -7 10 2", 50, "60 0"),
       "500 0 vmoveto 10 2 10 3 10 10 10 -7 10 hflex1 5 hlineto endchar", -1},
      {"level, sloped middle: flex1 with dx6",
       FlexProgram("10 0 10 5 10 1 10 -1 10 -5 10 0", 50, "60 0"),
       "500 0 vmoveto 10 0 10 5 10 1 10 -1 10 -5 10 flex1 5 hlineto endchar", -1},
      {"aligned: flex1 with dy6", FlexProgram("0 10 5 10 1 10 -1 10 -5 10 0 10", 50, "0 60"),
       "500 0 vmoveto 0 10 5 10 1 10 -1 10 -5 10 10 flex1 5 hlineto endchar", -1},
      {"aligned ends with flat dy3 and dy4 are no hflex1",
       FlexProgram("1 10 -1 10 0 0 0 0 1 10 -1 10", 50, "0 40"),
       "500 0 vmoveto 1 10 -1 10 0 0 0 0 1 10 10 flex1 5 hlineto endchar", -1},
      {"level ends, larger vertical movement: flex",
       FlexProgram("1 10 1 10 1 5 1 -5 1 0 1 -20", 50, "6 0"),
       "500 0 vmoveto 1 10 1 10 1 5 1 -5 1 0 1 -20 50 flex 5 hlineto endchar", kWarnSuspectFlex},
      {"ends neither level nor aligned: flex",
       FlexProgram("10 1 10 1 10 1 10 1 10 1 10 1", 50, "60 6"),
       "500 0 vmoveto 10 1 10 1 10 1 10 1 10 1 10 1 50 flex 5 hlineto endchar",
       kWarnNonPerpendicularFlex},
      {"another depth: flex", FlexProgram("10 0 10 5 10 0 10 0 10 -5 10 0", 30, "60 0"),
       "500 0 vmoveto 10 0 10 5 10 0 10 0 10 -5 10 0 30 flex 5 hlineto endchar", -1},
      {"a final point off the curve moves the point",
       FlexProgram("10 0 10 5 10 0 10 0 10 -5 10 0", 50, "61 0"),
       "500 0 vmoveto 10 10 5 10 10 10 10 hflex 6 hlineto endchar", kWarnInconsistentFlex},
  };
  for (const FlexCase& c : cases) {
    Recorder r;
    EXPECT_EQ(r.Text(c.program), c.expected) << c.name;
    if (c.warning >= 0) EXPECT_EQ(r.Warnings(c.warning), 1) << c.name;
  }
}

TEST(T2CharstringFlex, ReferencePointAndTopOfStack) {
  // The reference point shifts the first control point only.
  Recorder r;
  // The first two pairs sum to the first control delta: 30 - 20 = 10 and 5 - 5 = 0. The other five
  // are used as they stand, which leaves the same hflex as with a reference point of 0 0.
  EXPECT_EQ(r.Text("0 500 hsbw 0 0 rmoveto 30 5 -20 -5 10 5 10 0 10 0 10 -5 10 0 50 60 0 flex "
                   "endchar"),
            "500 0 vmoveto 10 10 5 10 10 10 10 hflex endchar");
}

// --- Other events ---

TEST(T2CharstringEvents, ClosingDotSectionAndOperators) {
  // Codes from op3072 up are 12 followed by a second byte: op3082 adds, op3092 puts, op3090 drops,
  // op3101 is index and op3102 is roll. Results have to be used up before the next path or closing
  // operator, so 3 4 op3082 passes when 5 op3092 takes the sum and is refused when a line follows.
  // Nor may an operator reach under its own operands: in 3 op3082 the second addend would be the
  // width. Index 1 over 7 8 leaves three values, hence three drops.
  RunCases({
      {"endchar of an accented composite keeps four arguments", "0 500 hsbw -10 20 65 194 seac",
       "500 -10 20 65 194 endchar"},
      {"dotsection before the closing operator is dropped",
       "0 500 hsbw 0 0 rmoveto 10 hlineto dotsection 10 vlineto dotsection endchar",
       "500 0 vmoveto 10 hlineto dotsection 10 vlineto endchar"},
      {"other operators keep their arguments",
       "0 500 hsbw 0 0 rmoveto 10 hlineto 3 4 op3082 5 op3092 10 vlineto endchar",
       "500 0 vmoveto 10 hlineto 3 4 op3082 5 op3092 10 vlineto endchar"},
      {"roll and drop use up what they are given",
       "0 500 hsbw 0 0 rmoveto 1 2 2 1 op3102 op3090 op3090 10 hlineto endchar",
       "500 0 vmoveto 1 2 2 1 op3102 op3090 op3090 10 hlineto endchar"},
      {"index copies within what it is given",
       "0 500 hsbw 7 8 1 op3101 op3090 op3090 op3090 "
       "0 0 rmoveto 10 hlineto endchar",
       "500 7 8 1 op3101 op3090 op3090 op3090 0 vmoveto 10 hlineto endchar"},
      // A result left for nothing would become an operand of whatever comes
      // next: a line's length, a mask's size, the width.
      {"a result left before a path operator",
       "0 500 hsbw 0 0 rmoveto 10 hlineto 3 4 op3082 10 vlineto endchar", "bad"},
      {"a result left before endchar", "0 500 hsbw 0 0 rmoveto 10 hlineto 3 4 op3082 endchar",
       "bad"},
      {"an operator taking more than it was given (the width)",
       "0 500 hsbw 3 op3082 5 op3092 0 0 rmoveto 10 hlineto endchar", "bad"},
      {"index reaching below what it was given",
       "0 500 hsbw 7 3 op3101 op3090 op3090 0 0 rmoveto 10 hlineto endchar", "bad"},
      {"fractional values take the 16.16 form", "0 500.5 hsbw 0.25 0 rmoveto 10 hlineto endchar",
       "500.5 0.25 hmoveto 10 hlineto endchar"},
  });
  Recorder r;
  // With this option the dotsection disappears altogether, so the lines on either side of it join
  // into one alternating run.
  r.kw->options |= kKwExpandSeac;
  EXPECT_EQ(r.Text("0 500 hsbw 0 0 rmoveto 10 hlineto dotsection 10 vlineto endchar"),
            "500 0 vmoveto 10 10 hlineto endchar");
}

TEST(T2CharstringEvents, AccentOfAnExpandedComposite) {
  Recorder r;
  // The accent's stems move with it: edge 0 becomes 50 and edge 5 becomes 205, written as 205 - 20
  // = 185. In sorted order h50 h100 v10 v205 the base uses 0110 and the accent 1001. The accent's
  // opening move goes from (100, 0), the end of the base, to (200, 50), so it is 100 50.
  EXPECT_EQ(r.Text("0 500 hsbw 100 20 hstem 10 10 vstem 0 0 rmoveto 100 hlineto closepath "
                   "200 50 accent 0 20 hstem 5 10 vstem 0 0 rmoveto 20 vlineto closepath endchar",
                   1),
            "500 50 20 30 20 hstemhm 10 10 185 10 hintmask[01100000] 0 vmoveto 100 hlineto "
            "hintmask[10010000] 100 50 rmoveto 20 vlineto endchar");
}

// The side bearing and the accent offset add up to 40 + 200 = 240 for the opening move. The curves
// then end at (300, 50), while the stated end is (100, 0); taking the latter would turn the short
// line after the flex into a long one, and the expected text keeps it at 5.
TEST(T2CharstringEvents, FlexInAnAccentEndsAtItsCurves) {
  // The final point is given in the accent's own frame, which the expanded
  // composite does not share: the curves' end stands, without a warning.
  Recorder r;
  EXPECT_EQ(r.Text("40 500 hsbw 200 50 accent 0 0 rmoveto 0 0 10 0 10 5 10 0 10 0 10 -5 10 0 "
                   "50 100 0 flex 5 hlineto endchar"),
            "500 240 50 rmoveto 10 10 5 10 10 10 10 hflex 5 hlineto endchar");
  EXPECT_EQ(r.Warnings(kWarnInconsistentFlex), 0);
}

TEST(T2CharstringEvents, Widths) {
  {
    Recorder r;
    r.rc->optimise_widths = true;
    r.Run("0 612 hsbw 0 0 rmoveto 10 hlineto endchar");
    const std::vector<uint8_t> bytes = r.Emit();
    ASSERT_GE(bytes.size(), 3u);
    // Compared as raw bytes: the charstring opens with 32767 in the three-byte form and not with
    // the width 612 itself.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 3),
              (std::vector<uint8_t>{28, 0x7F, 0xFF}));
  }
  {
    Recorder r;
    // A subroutine has no width and needs no closing operator, so a program without hsbw, refused
    // for a named glyph, is accepted here.
    r.rc->designation_kind = kKwGlyphSubr;
    EXPECT_EQ(r.Text("0 0 rmoveto 10 hlineto"), "0 vmoveto 10 hlineto");
  }
}

// --- An independent reader ---

// fontTools decompiles and draws each charstring; one line of pen calls per
// charstring, or "" when it could not run.
std::vector<std::string> DrawWithFontTools(const std::vector<std::vector<uint8_t>>& charstrings) {
  // The private dictionary is a stub with both widths zero, as the reader asks for them when it
  // meets a width. Each argument is one charstring in hex, and each prints one line, which is how
  // the caller matches results to cases.
  static const char* const kScript =
      "import sys\n"
      "from fontTools.misc.psCharStrings import T2CharString\n"
      "from fontTools.pens.recordingPen import RecordingPen\n"
      "class P: nominalWidthX = 0; defaultWidthX = 0\n"
      "for h in sys.argv[1:]:\n"
      "    cs = T2CharString(bytes.fromhex(h), private=P())\n"
      "    pen = RecordingPen()\n"
      "    cs.draw(pen)\n"
      "    print('; '.join(op + ''.join(' %g,%g' % p for p in pts) for op, pts in pen.value))\n";
  const std::string script_path = ::testing::TempDir() + "t2_draw.py";
  if (FILE* f = std::fopen(script_path.c_str(), "w")) {
    std::fputs(kScript, f);
    std::fclose(f);
  } else {
    return {};
  }
  std::string command = "/usr/bin/python3 " + script_path;
  for (const auto& bytes : charstrings) {
    // A blank starts a new argument, and the hex digits after it need no quoting for the shell.
    command += ' ';
    for (uint8_t b : bytes) {
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02x", b);
      command += hex;
    }
  }
  // Sends error output into the same pipe, so that when the script fails, the last line of its
  // traceback can be shown in the failure message.
  command += " 2>&1";
  std::vector<std::string> lines;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {};
  std::string line;
  // Kept as int so that EOF stays distinct from a byte of 0xFF.
  int c;
  while ((c = std::fgetc(pipe)) != EOF) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += char(c);
    }
  }
  // A non-zero exit, for instance when fontTools is not installed, fails the test and gives an
  // empty result. The message uses the last full line, or the unfinished one when no newline was
  // read.
  if (pclose(pipe) != 0) {
    ADD_FAILURE() << "fontTools failed: " << (lines.empty() ? line : lines.back());
    return {};
  }
  return lines;
}

TEST(T2CharstringClients, FontToolsDrawsTheRecordedPoints) {
  // Skips before anything is recorded, so a machine without the interpreter reports a skip and not
  // a failure.
  if (access("/usr/bin/python3", X_OK) != 0) GTEST_SKIP() << "no /usr/bin/python3";
  // The drawn points are absolute, so a wrong delta shows in every later point as well. The side
  // bearing of 20 appears as moveTo 20,0. The reader closes each outline by itself, so closePath
  // is expected even where the program has no closepath.
  struct DrawCase {
    const char* name;
    std::string program;
    const char* drawn;
  } cases[] = {
      {"hint substitution",
       "20 500 hsbw 300 20 hstem 100 20 hstem 50 30 vstem 0 0 rmoveto 10 hlineto "
       "subst 200 20 hstem 50 30 vstem 10 vlineto closepath endchar",
       "moveTo 20,0; lineTo 30,0; lineTo 30,10; closePath"},
      {"counter masks",
       "0 500 hsbw 0 20 hstem 100 20 hstem 200 20 hstem 50 10 vstem "
       "-10 50 1 -20 200 -20 0 2 counter13 0 0 rmoveto 10 hlineto endchar",
       "moveTo 0,0; lineTo 10,0; closePath"},
      {"curve forms",
       "0 500 hsbw 0 0 rmoveto 0 1 2 3 4 0 rrcurveto 0 1 2 3 0 4 rrcurveto "
       "0 1 2 3 4 5 rrcurveto 1 0 2 3 0 4 rrcurveto 1 0 2 3 4 0 rrcurveto "
       "1 0 2 3 4 5 rrcurveto 1 2 3 4 0 5 rrcurveto 1 2 3 4 5 0 rrcurveto endchar",
       "moveTo 0,0; curveTo 0,1 2,4 6,4; curveTo 6,5 8,8 8,12; curveTo 8,13 10,16 14,21; curveTo "
       "15,21 17,24 17,28; curveTo 18,28 20,31 24,31; curveTo 25,31 27,34 31,39; curveTo 32,41 "
       "35,45 35,50; curveTo 36,52 39,56 44,56; closePath"},
      {"line and curve runs",
       "0 500 hsbw 0 0 rmoveto 10 20 rlineto 30 40 rlineto 1 2 3 4 5 6 rrcurveto "
       "1 2 3 4 5 6 rrcurveto 0 8 rlineto endchar",
       "moveTo 0,0; lineTo 10,20; lineTo 40,60; curveTo 41,62 44,66 49,72; curveTo 50,74 53,78 "
       "58,84; lineTo 58,92; closePath"},
      {"hflex", FlexProgram("10 0 10 5 10 0 10 0 10 -5 10 0", 50, "60 0"),
       "moveTo 0,0; curveTo 10,0 20,5 30,5; curveTo 40,5 50,0 60,0; lineTo 65,0; closePath"},
      {"hflex1", FlexProgram("10 2 10 3 10 0 10 0 10 -7 10 2", 50, "60 0"),
       "moveTo 0,0; curveTo 10,2 20,5 30,5; curveTo 40,5 50,-2 60,0; lineTo 65,0; closePath"},
      {"flex1", FlexProgram("0 10 5 10 1 10 -1 10 -5 10 0 10", 50, "0 60"),
       "moveTo 0,0; curveTo 0,10 5,20 6,30; curveTo 5,40 0,50 0,60; lineTo 5,60; closePath"},
      {"flex", FlexProgram("10 1 10 1 10 1 10 1 10 1 10 1", 50, "60 6"),
       "moveTo 0,0; curveTo 10,1 20,2 30,3; curveTo 40,4 50,5 60,6; lineTo 65,6; closePath"},
      {"accent",
       "0 500 hsbw 100 20 hstem 10 10 vstem 0 0 rmoveto 100 hlineto closepath "
       "200 50 accent 0 20 hstem 5 10 vstem 0 0 rmoveto 20 vlineto closepath endchar",
       "moveTo 0,0; lineTo 100,0; closePath; moveTo 200,50; lineTo 200,70; closePath"},
  };
  // All the charstrings are collected first and drawn by a single run of the interpreter.
  std::vector<std::vector<uint8_t>> charstrings;
  for (const DrawCase& c : cases) {
    Recorder r;
    r.Run(c.program);
    charstrings.push_back(r.Emit());
  }
  const std::vector<std::string> drawn = DrawWithFontTools(charstrings);
  // Must stop the test on a mismatch, because the loop below indexes cases by the number of drawn
  // lines; an empty result from a failed run ends here too.
  ASSERT_EQ(drawn.size(), std::size(cases));
  for (size_t i = 0; i < drawn.size(); ++i)
    EXPECT_EQ(drawn[i], cases[i].drawn) << cases[i].name;
}
}  // namespace

// Results of arithmetic operators count against the same stack limit as any
// run of operands: with subroutines one entry stays free for a call number.
TEST(T2CharstringStack, ResultsLeftKeepRoomForASubroutineNumber) {
  // Pushes a 1 and duplicates it with op3099, giving dups + 1 entries, then uses them all up so
  // that leftover results cannot be the reason for a refusal. For dups = 46 there are 47 entries:
  // one drop, then 23 puts of two each.
  auto program = [](int dups) {
    std::string text = "0 500 hsbw 1";
    for (int i = 0; i < dups; ++i)
      text += " op3099";
    if ((dups + 1) % 2 != 0) text += " op3090";  // drop, so that puts take the rest in pairs
    for (int i = 0; i < (dups + 1) / 2; ++i)
      text += " op3092";
    return text + " 0 0 rmoveto 10 hlineto endchar";
  };
  struct Case {
    int limit;
    int dups;  // entries on the stack: dups + 1, and the width under them
    bool bad;
  };
  // The width counts as an entry too. With a limit of 48, 46 copies make 47 + 1 = 48 and pass, and
  // one more makes 49 and is refused. A limit of 47 moves the boundary down by one: 46 + 1 = 47
  // passes and 48 does not.
  for (const Case& c :
       {Case{48, 46, false}, Case{48, 47, true}, Case{47, 45, false}, Case{47, 46, true}}) {
    Recorder r;
    r.rc->stack_limit = c.limit;
    EXPECT_EQ(r.Text(program(c.dups)) == "bad", c.bad) << c.limit << " " << c.dups;
  }
}
