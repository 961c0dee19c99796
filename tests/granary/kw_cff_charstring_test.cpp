// The CFF reader's Type 2 interpreter, run on code in memory and on small
// INDEXes of glyphs and subroutines in the host's data.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_BBOX_H

#include "granary/kw_cff_build.h"
#include "granary/kw_cff_reader_internal.h"
#include "support/cff_reader_host.h"

namespace {

using cfftest::Bytes;
using cfftest::T2;

// Turns a 16.16 fixed value into the text the expected strings use: 98304 / 65536.0 prints as
// "1.5". With %g whole numbers carry no decimals and other values are cut to six significant
// digits, so a difference smaller than that does not show in an event.
std::string Num(int32_t fixed) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", fixed / 65536.0);
  return text;
}

// Records the outline callbacks as text: "M x y", "L x y", "C ..." ("F ..."
// for flex), "Z", "B" (begin), "S h|v low high", "K m|c count hex", "E".
struct Recorder {
  std::vector<std::string> events;
  otc::CFF_OUTLINE_CALLBACKS cb;
  static Recorder& Of(void* user) { return *static_cast<Recorder*>(user); }
  // The callbacks capture nothing and find their recorder through cb.user, which holds this
  // object's own address. A copied Recorder would still send its events to the one it was copied
  // from, so build each one in place.
  Recorder() {
    cb.user = this;
    cb.begin_path = [](void* u) { Of(u).events.push_back("B"); };
    cb.move_to = [](void* u, int32_t x, int32_t y) {
      Of(u).events.push_back("M " + Num(x) + " " + Num(y));
    };
    cb.line_to = [](void* u, int32_t x, int32_t y) {
      Of(u).events.push_back("L " + Num(x) + " " + Num(y));
    };
    cb.curve_to = [](void* u, bool flex, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3,
                     int32_t y3) {
      Of(u).events.push_back(std::string(flex ? "F " : "C ") + Num(x1) + " " + Num(y1) + " " +
                             Num(x2) + " " + Num(y2) + " " + Num(x3) + " " + Num(y3));
    };
    cb.close_path = [](void* u) { Of(u).events.push_back("Z"); };
    cb.stem = [](void* u, bool vertical, int32_t low, int32_t high) {
      Of(u).events.push_back(std::string("S ") + (vertical ? "v " : "h ") + Num(low) + " " +
                             Num(high));
    };
    // count is a number of bytes here, not of stems: each byte adds two hex digits, so one byte
    // 0xA0 is recorded as "K m 1 A0".
    cb.mask = [](void* u, bool counter, int count, const uint8_t* bytes) {
      std::string text = std::string("K ") + (counter ? "c " : "m ") + std::to_string(count) + " ";
      for (int i = 0; i < count; ++i) {
        // Room for two digits and the terminating zero.
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X", bytes[i]);
        text += hex;
      }
      Of(u).events.push_back(text);
    };
    cb.end = [](void* u) { Of(u).events.push_back("E"); };
  }
  // The drawing only (no begin, stems, masks or end), as " | "-joined text.
  std::string Path() const {
    // Expected paths are compared through this text, so the stems, masks, B and E that a case
    // happens to cause do not matter there.
    std::string out;
    for (const std::string& e : events) {
      if (e == "B" || e == "E" || e[0] == 'S' || e[0] == 'K') continue;
      if (!out.empty()) out += " | ";
      // A flex half is shown as a plain curve, "F 15 15 ..." becoming "C 15 15 ...", so that path
      // cases compare points alone. All() keeps the F for the tests that care about it.
      out += e[0] == 'F' ? "C" + e.substr(1) : e;
    }
    return out;
  }
  std::string All() const {
    std::string out;
    for (const std::string& e : events) {
      if (!out.empty()) out += " | ";
      out += e;
    }
    return out;
  }
};

// A reader record without the opening: glyphs, global and local subroutines
// as INDEXes in the host's data, a Private DICT's widths set directly.
struct Rig {
  // The reader is given the host's callbacks in the constructor and rec hands out its own address,
  // so a Rig is made where it is used and not copied or moved.
  cfftest::ReaderHost host;
  otc::CFF_READER r{};
  Recorder rec;
  int32_t transient[8] = {};

  Rig() {
    r.cb = host.Callbacks();
    // -1 stands for a code without a glyph. The zeros left by the initialiser would instead map
    // every code to glyph 0, and a composite naming an unencoded accent would no longer be
    // refused.
    for (int32_t& g : r.standard_glyph)
      g = -1;
    // With one master, blend has no deltas to take; tests of several masters raise this and set
    // the weights themselves.
    r.info.master_count = 1;
    // The two widths differ so that a test can tell which was used: no width operand gives 500, an
    // operand of 7 gives 600 + 7 = 607.
    r.private_values.default_width = 500 * otc::kCffFixedOne;
    r.private_values.nominal_width = 600 * otc::kCffFixedOne;
  }
  // Lays out the INDEXes: charstrings, then global, then local subroutines.
  void SetData(const std::vector<Bytes>& glyphs, const std::vector<Bytes>& gsubrs = {},
               const std::vector<Bytes>& lsubrs = {}) {
    // The three INDEXes lie back to back, so the global one starts at a.size() and the local one
    // at a.size() + b.size(). Empty lists are laid out and read as well, which keeps these offsets
    // right in every combination.
    const Bytes a = cfftest::Index(glyphs), b = cfftest::Index(gsubrs), c = cfftest::Index(lsubrs);
    // Assigning replaces whatever an earlier call laid out, so a test may call SetData again on
    // the same Rig.
    host.data = a;
    host.data.insert(host.data.end(), b.begin(), b.end());
    host.data.insert(host.data.end(), c.begin(), c.end());
    EXPECT_EQ(host.Run([&] {
      otc::CffReadIndex(&r, 0, &r.charstrings);
      otc::CffReadIndex(&r, int64_t(a.size()), &r.gsubrs);
      otc::CffReadIndex(&r, int64_t(a.size() + b.size()), &r.private_values.subrs);
    }),
              0);
    r.private_values.has_subrs = !lsubrs.empty();
  }
  void UseTransient() {
    // Eight entries make 7 the last valid index and 8 the first refused one; the bounds cases of
    // the faults test count on that size.
    r.transient = transient;
    r.transient_length = 8;
  }
  // Runs code from memory; 0 or the fatal code.
  int RunCode(const Bytes& code, int mode = otc::kCffRunGlyph, bool outline = true) {
    // Nothing else of the run state is reset here. Snippet tests rely on this to put operands on
    // the stack before a run, and a test that runs several snippets on one Rig clears the stack
    // itself or accepts what is left over.
    r.run.outline = outline ? &rec.cb : nullptr;
    return host.Run([&] {
      otc::CffSeekMemory(&r, code.data(), int64_t(code.size()));
      otc::RunCharstring(&r, otc::kCffContinue, mode);
    });
  }
  int RunText(const std::string& text, int mode = otc::kCffRunGlyph) {
    const Bytes code = T2(text);
    return RunCode(code, mode);
  }
  // Unlike RunCode, this goes through the charstrings INDEX, so SetData must come first. The font
  // dict, the limits of the glyph's bytes and the width_only stop are exercised on this way.
  int RunGlyph(int32_t glyph, bool width_only = false) {
    return host.Run([&] { otc::CffRunGlyph(&r, glyph, &rec.cb, width_only); });
  }
  // The stack as text, bottom first.
  std::string Stack() {
    // Reads the values without popping them, index 0 being the bottom. Six significant digits are
    // enough to tell neighbouring results apart in the cases here: 21845 / 65536 shows as
    // 0.333328.
    std::string out;
    for (int i = 0; i < r.run.depth; ++i) {
      if (!out.empty()) out += " ";
      char text[32];
      std::snprintf(text, sizeof text, "%.6g", otc::CffFetchReal(&r, i));
      out += text;
    }
    return out;
  }
};

// Each path operator's points, as fontTools' drawing of the same
// charstring gives them.
TEST(CffCharstringPaths, PointsOfEveryPathOperator) {
  struct Case {
    const char* code;
    const char* path;
  };
  // An odd operand count changes the curve operators. In "5 1 2 3 4 6 7 8 9 hhcurveto" the leading
  // 5 is the first curve's dy, so from (10, 20) its first point is (11, 25). In the nine-operand
  // hvcurveto the trailing 9 is the last curve's dy, ending it at (27, 48) instead of (27, 39).
  const Case cases[] = {
      {"10 20 rmoveto 30 40 -5 6 rlineto endchar", "M 10 20 | L 40 60 | L 35 66 | Z"},
      {"10 hmoveto 30 40 50 hlineto 20 vmoveto 30 40 50 vlineto endchar",
       "M 10 0 | L 40 0 | L 40 40 | L 90 40 | Z | M 90 60 | L 90 90 | L 130 90 | L 130 140 | Z"},
      {"10 20 rmoveto 1 2 3 4 5 6 7 8 9 10 11 12 rrcurveto endchar",
       "M 10 20 | C 11 22 14 26 19 32 | C 26 40 35 50 46 62 | Z"},
      {"10 20 rmoveto 5 1 2 3 4 6 7 8 9 hhcurveto 5 1 2 3 4 6 7 8 9 vvcurveto endchar",
       "M 10 20 | C 11 25 13 28 17 28 | C 23 28 30 36 39 36 | C 44 37 46 40 46 44 | "
       "C 46 50 53 58 53 67 | Z"},
      {"10 20 rmoveto 1 2 3 4 5 6 7 8 9 hvcurveto 1 2 3 4 5 6 7 8 vhcurveto endchar",
       "M 10 20 | C 11 20 13 23 13 27 | C 13 32 19 39 27 48 | C 27 49 29 52 33 52 | "
       "C 38 52 44 59 44 67 | Z"},
      {"10 20 rmoveto 1 2 3 4 5 6 7 8 vhcurveto 1 2 3 4 hvcurveto endchar",
       "M 10 20 | C 10 21 12 24 16 24 | C 21 24 27 31 27 39 | C 28 39 30 42 30 46 | Z"},
      {"10 20 rmoveto 1 2 3 4 5 6 7 8 9 10 11 12 13 14 rcurveline 1 2 3 4 5 6 7 8 9 10 "
       "rlinecurve endchar",
       "M 10 20 | C 11 22 14 26 19 32 | C 26 40 35 50 46 62 | L 59 76 | L 60 78 | L 63 82 | "
       "C 68 88 75 96 84 106 | Z"},
      {"0 0 rmoveto 10 20 30 40 50 60 70 80 90 100 110 120 50 flex endchar",
       "M 0 0 | C 10 20 40 60 90 120 | C 160 200 250 300 360 420 | Z"},
      {"0 0 rmoveto 10 20 30 40 50 60 70 hflex endchar",
       "M 0 0 | C 10 0 30 30 70 30 | C 120 30 180 0 250 0 | Z"},
      {"0 0 rmoveto 10 20 30 40 50 60 70 80 90 hflex1 endchar",
       "M 0 0 | C 10 20 40 60 90 60 | C 150 60 220 140 310 0 | Z"},
      // flex1 ends along x when the x travel is the larger, else along y.
      {"0 0 rmoveto 10 20 30 40 50 60 70 80 90 100 110 flex1 endchar",
       "M 0 0 | C 10 20 40 60 90 120 | C 160 200 250 300 0 410 | Z"},
      {"0 0 rmoveto 10 -20 30 -40 5 -6 7 -80 9 -100 11 flex1 endchar",
       "M 0 0 | C 10 -20 40 -60 45 -66 | C 52 -146 61 -246 0 -235 | Z"},
      {"10 20 rmoveto 5 5 rlineto 100 hmoveto 5 vlineto endchar",
       "M 10 20 | L 15 25 | Z | M 115 25 | L 115 30 | Z"},
  };
  // A fresh Rig for each case starts with an empty stack, the current point at the origin and no
  // width taken.
  for (const Case& c : cases) {
    Rig rig;
    // Asserted, not expected: after a refused run the recorded path is partial and comparing it
    // would only hide the real message.
    ASSERT_EQ(rig.RunText(c.code), 0) << c.code << ": " << rig.host.LastError();
    EXPECT_EQ(rig.rec.Path(), c.path) << c.code;
  }
}

// Follows one glyph through all callbacks, in order. The stems and the first mask come before any
// B, each contour has its own B and Z, and the flex arrives as two curves marked F. The contour
// left open by the flex is closed by the next move, which goes from (45, 15) to (75, 45).
TEST(CffCharstringPaths, CallbackSequenceWithStemsMasksAndFlex) {
  Rig rig;
  ASSERT_EQ(rig.RunText("7 10 20 30 5 hstemhm 1 2 vstemhm 100 10 hintmask <A0> 5 5 rmoveto "
                        "10 10 rlineto 0 0 10 0 0 0 10 0 0 0 10 0 5 flex 20 cntrmask <40> "
                        "30 30 rmoveto 5 hlineto endchar"),
            0)
      << rig.host.LastError();
  // Operands before the first mask are vertical stems; 4 stems then need one
  // mask byte, 5 still one. Each stem operator's first edge starts from the
  // origin again, as FreeType reads them: the mask's stem is at 100, not 103.
  EXPECT_EQ(rig.rec.All(),
            "S h 10 30 | S h 60 65 | S v 1 3 | S v 100 110 | K m 1 A0 | B | M 5 5 | L 15 15 | "
            "F 15 15 25 15 25 15 | F 35 15 35 15 45 15 | K c 1 40 | Z | B | M 75 45 | "
            "L 80 45 | Z | E");
  // The leading 7 of the first stem operator is the width, 600 + 7. It makes that operator's
  // operand count odd: 7, then the pairs 10 20 and 30 5, which give stems 10 to 30 and 60 to 65.
  EXPECT_DOUBLE_EQ(rig.r.run.advance_width, 607);
  // The lone 20 before cntrmask forms no pair, so it adds no stem and the count stays at 4. It
  // does not replace the width either, since that was settled at the first stem operator.
  EXPECT_EQ(rig.r.run.hint_count, 4);
}

// The counts lie on both sides of each byte border: 8 stems need one mask byte and 9 need two, 16
// need two and 17 three. The largest, 24, puts 48 operands on the stack at once, which still fits;
// the faults test shows 49 refused.
TEST(CffCharstringPaths, MaskBytesFollowTheHintCount) {
  for (int stems : {1, 8, 9, 16, 17, 24}) {
    Rig rig;
    std::string code;
    for (int i = 0; i < stems; ++i)
      code += "10 5 ";
    code += "hstem hintmask";
    // Rounds up to whole bytes: (9 + 7) / 8 is 2. If the interpreter took too few, a left-over FF
    // would be read as the start of a number; if too many, endchar would be swallowed as mask
    // data. Either way the run would not end in E.
    const int bytes = (stems + 7) / 8;
    for (int i = 0; i < bytes; ++i)
      code += " <FF>";
    code += " endchar";
    ASSERT_EQ(rig.RunText(code), 0) << stems << ": " << rig.host.LastError();
    // Each stem is one event, so the mask is the event right after them, at index stems.
    EXPECT_EQ(rig.rec.events[size_t(stems)],
              "K m " + std::to_string(bytes) + " " + std::string(size_t(bytes) * 2, 'F'));
    EXPECT_EQ(rig.rec.events.back(), "E");
  }
}

// The width is the extra first operand of the first stack-clearing
// operator; without one the glyph has defaultWidthX (500 here; nominal 600).
TEST(CffCharstringWidth, TakenAtTheFirstStackClearingOperator) {
  struct Case {
    const char* code;
    double advance;
  };
  // Whether a width is there follows from the operand count of the operator: more than two for
  // rmoveto, more than one for hmoveto and vmoveto, an odd count for stems and masks, one for
  // endchar. The operand is a difference from the nominal width, so -150 gives 600 - 150 = 450,
  // and fractions are kept.
  const Case cases[] = {
      {"endchar", 500},
      {"-150 endchar", 450},
      {"10 20 rmoveto endchar", 500},
      {"7 10 20 rmoveto endchar", 607},
      {"10 hmoveto endchar", 500},
      {"7 10 hmoveto endchar", 607},
      {"-7 10 vmoveto endchar", 593},
      {"1 2 hstem endchar", 500},
      {"9 1 2 hstem endchar", 609},
      {"9 1 2 3 4 vstemhm endchar", 609},
      {"9 1 2 hintmask <80> endchar", 609},
      {"1 2 cntrmask <80> endchar", 500},
      {"0.5 1 2 hstem endchar", 600.5},
  };
  for (const Case& c : cases) {
    Rig rig;
    ASSERT_EQ(rig.RunText(c.code), 0) << c.code << ": " << rig.host.LastError();
    EXPECT_DOUBLE_EQ(rig.r.run.advance_width, c.advance) << c.code;
    // The height is the same whatever the charstring holds; no operand changes it.
    EXPECT_DOUBLE_EQ(rig.r.run.advance_height, -1000) << c.code;
  }
}

// Nothing is moved to or drawn, so no contour begins and E is the single event. has_box must be
// false here: a box of zeros could not be told from a point drawn at the origin.
TEST(CffCharstringWidth, OnlyEndcharHasDefaultWidthAndNoBox) {
  Rig rig;
  rig.SetData({T2("endchar")});
  ASSERT_EQ(rig.RunGlyph(0), 0) << rig.host.LastError();
  EXPECT_DOUBLE_EQ(rig.r.run.advance_width, 500);
  EXPECT_FALSE(rig.r.run.has_box);
  EXPECT_EQ(rig.rec.All(), "E");
}

// Three glyphs take the width at different operators: a move with one (608), a stem without one
// (the default 500) and endchar itself (603). The reserved op:0 behind the first two turns any
// further running into a failure.
TEST(CffCharstringWidth, WidthOnlyStopsAtTheWidth) {
  Rig rig;
  // What follows the width would be refused if it were run.
  rig.SetData({T2("8 10 20 rmoveto op:0"), T2("1 2 hstem op:0"), T2("3 endchar")});
  for (int32_t glyph : {0, 1, 2}) {
    ASSERT_EQ(rig.RunGlyph(glyph, true), 0) << glyph << ": " << rig.host.LastError();
  }
  // The recorder was passed to every one of these runs, so the empty list shows that a width-only
  // run calls nothing, not even the end callback after endchar.
  EXPECT_TRUE(rig.rec.events.empty());
  // The value left is that of glyph 2, the last one run: 600 + 3.
  EXPECT_DOUBLE_EQ(rig.r.run.advance_width, 603);
  // Running glyph 1 again after a glyph of width 603 shows that the default is set anew for each
  // glyph and the previous advance does not stay.
  ASSERT_EQ(rig.RunGlyph(1, true), 0);
  EXPECT_DOUBLE_EQ(rig.r.run.advance_width, 500);
}

// The font dict's own widths and matrix take effect together. The advance is (400 + 100) * 2 =
// 1000, where the Rig's nominal width of 600 would have given 1400. The drawn points (10, 20) and
// (40, 60) become (20, 10) and (80, 30).
TEST(CffCharstringWidth, FontDictMatrixScalesAdvanceAndBox) {
  Rig rig;
  rig.SetData({T2("100 10 20 rmoveto 30 40 rlineto endchar")});
  otc::CffFontDict fd;
  // Both widths differ from those the Rig set in private_values, so a mix-up of the two sources
  // changes the result.
  fd.default_width = 0;
  fd.nominal_width = 400 * otc::kCffFixedOne;
  fd.has_matrix = true;
  const double matrix[6] = {2, 0, 0, 0.5, 0, 0};
  std::copy(matrix, matrix + 6, fd.matrix);
  otc::CffGlyphEntry entry{0, -1, 0, nullptr};
  // The reader only gets pointers to fd and entry, which are locals of this test, so both must
  // stay in scope until the last RunGlyph.
  rig.r.is_cid = true;
  rig.r.fds = &fd;
  rig.r.fd_count = 1;
  rig.r.glyphs = &entry;
  ASSERT_EQ(rig.RunGlyph(0), 0) << rig.host.LastError();
  EXPECT_DOUBLE_EQ(rig.r.run.advance_width, 1000);
  // The height follows the matrix's vertical scale: -1000 * 0.5.
  EXPECT_DOUBLE_EQ(rig.r.run.advance_height, -500);
  EXPECT_DOUBLE_EQ(rig.r.run.box_left, 20);
  EXPECT_DOUBLE_EQ(rig.r.run.box_right, 80);
  EXPECT_DOUBLE_EQ(rig.r.run.box_bottom, 10);
  EXPECT_DOUBLE_EQ(rig.r.run.box_top, 30);
  // A font dict index past the font dicts is refused.
  entry.fd = 1;
  // The reader sees the new index because it holds a pointer to entry. With fd_count at 1, index 1
  // is the first one out of range.
  EXPECT_EQ(rig.RunGlyph(0), cfftest::kFatalCode);
  EXPECT_EQ(rig.host.LastError(), "INDEX bounds");
}

// A curve's box reaches its true extremes within half a unit, never beyond.
TEST(CffCharstringBox, CurvesWidenTheBoxToTheirExtremes) {
  struct Case {
    const char* code;
  };
  // The control points reach further than the curve in these cases. In the first they stand at y =
  // 0, 100, 100, 0 while the curve peaks at t = 0.5 with 3/8 * 100 + 3/8 * 100 = 75, so a box of
  // control points would be 25 too high.
  const Case cases[] = {
      {"0 0 rmoveto 0 100 100 0 0 -100 rrcurveto endchar"},
      {"0 0 rmoveto 300 900 -500 -40 700 -700 rrcurveto endchar"},
      {"50 50 rmoveto -1000 3000 2000 -6000 -1000 3000 rrcurveto endchar"},
      {"0 0 rmoveto 10 0 0 0 0 0 rrcurveto endchar"},
      {"0 0 rmoveto 0.3 8000 0.1 -16000 0.2 8000 rrcurveto endchar"},
  };
  for (const Case& c : cases) {
    Rig rig;
    ASSERT_EQ(rig.RunText(c.code), 0) << c.code << ": " << rig.host.LastError();
    // The true box, from the curve sampled finely.
    double p[4][2] = {};
    // events[0] is the B of the contour, so the move is at 1 and the curve at 2. Parsing the
    // recorded points gives the absolute coordinates the interpreter really passed on, without
    // adding up the deltas again here.
    std::sscanf(rig.rec.events[1].c_str(), "M %lf %lf", &p[0][0], &p[0][1]);
    std::sscanf(rig.rec.events[2].c_str(), "C %lf %lf %lf %lf %lf %lf", &p[1][0], &p[1][1],
                &p[2][0], &p[2][1], &p[3][0], &p[3][1]);
    // Start values far outside the coordinates used, so that the first sample replaces them on
    // both axes.
    double lo[2] = {1e9, 1e9}, hi[2] = {-1e9, -1e9};
    // k runs from 0 to 100000 inclusive, so t is exactly 0 and 1 at the ends and both end points
    // take part.
    for (int k = 0; k <= 100000; ++k) {
      const double t = k / 100000.0, u = 1 - t;
      for (int a = 0; a < 2; ++a) {
        const double v = u * u * u * p[0][a] + 3 * u * u * t * p[1][a] + 3 * u * t * t * p[2][a] +
                         t * t * t * p[3][a];
        lo[a] = std::min(lo[a], v);
        hi[a] = std::max(hi[a], v);
      }
    }
    const otc::CffRunState& run = rig.r.run;
    ASSERT_TRUE(run.has_box);
    // The four NEAR checks allow the box to fall short by up to half a unit. The four one-sided
    // checks after them forbid it to go past the sampled extremes, with 1e-6 of slack for sampling
    // and rounding.
    EXPECT_NEAR(run.box_left, lo[0], 0.5) << c.code;
    EXPECT_NEAR(run.box_bottom, lo[1], 0.5) << c.code;
    EXPECT_NEAR(run.box_right, hi[0], 0.5) << c.code;
    EXPECT_NEAR(run.box_top, hi[1], 0.5) << c.code;
    EXPECT_GE(run.box_left, lo[0] - 1e-6) << c.code;
    EXPECT_LE(run.box_right, hi[0] + 1e-6) << c.code;
    EXPECT_GE(run.box_bottom, lo[1] - 1e-6) << c.code;
    EXPECT_LE(run.box_top, hi[1] + 1e-6) << c.code;
  }
}

// Moves that draw nothing leave no point in the box (FreeType's outline has
// none there either); a glyph of moves only has no box.
TEST(CffCharstringBox, OnlyDrawnPointsCount) {
  Rig rig;
  // The current point goes to (-300, 20), then to (100, 120), draws to (105, 120) and moves on to
  // (605, 620). The start of a drawn line counts as drawn, so the box is 100 to 105 across and has
  // no height, yet it is there.
  ASSERT_EQ(rig.RunText("-300 20 rmoveto 400 100 rmoveto 5 0 rlineto 500 500 rmoveto endchar"), 0);
  const otc::CffRunState& run = rig.r.run;
  ASSERT_TRUE(run.has_box);
  EXPECT_EQ(std::vector<double>({run.box_left, run.box_bottom, run.box_right, run.box_top}),
            std::vector<double>({100, 120, 105, 120}));
  Rig moves;
  ASSERT_EQ(moves.RunText("10 20 rmoveto 30 vmoveto endchar"), 0);
  EXPECT_FALSE(moves.r.run.has_box);
  // The callbacks still report both empty contours, each with its Z; only the box ignores them.
  EXPECT_EQ(moves.rec.Path(), "M 10 20 | Z | M 10 50 | Z");
}

// Arithmetic and storage, run as snippets that leave their results.
TEST(CffCharstringOperators, ArithmeticAndStackOperators) {
  struct Case {
    const char* code;
    const char* stack;
  };
  // The stack column lists what is left, bottom first. ifelse keeps its first value when the
  // compared ones are equal, as "10 20 2 2 ifelse" shows. roll takes its count modulo the number
  // of elements: 4 places among 3 act like 1. The last case reaches both whole-number ends of
  // 16.16 without being refused.
  const Case cases[] = {
      {"1 2 add", "3"},
      {"1 2 sub", "-1"},
      {"1.5 -2 mul", "-3"},
      {"7 2 div", "3.5"},
      {"1 3 div", "0.333328"},  // rounded to 16.16: 21845 / 65536
      {"-2 3 div", "-0.666672"},
      {"5 neg -5 abs 0 abs", "-5 5 0"},
      {"4 sqrt 2 sqrt 0 sqrt", "2 1.41422 0"},  // 92682 / 65536
      {"3 3 eq 3 4 eq", "1 0"},
      {"1 2 and 1 0 and 0 0 or 0 3 or 0 not 2 not", "1 0 0 1 1 0"},
      {"10 20 1 2 ifelse 10 20 2 2 ifelse 10 20 3 2 ifelse", "10 10 20"},
      {"1 2 3 drop", "1 2"},
      {"1 2 dup exch", "1 2 2"},
      {"1 2 3 4 exch", "1 2 4 3"},
      {"1 2 3 0 index 2 index", "1 2 3 3 2"},
      {"1 2 3 -5 index", "1 2 3 3"},  // a negative index takes the top
      {"1 2 3 3 1 roll", "3 1 2"},
      {"1 2 3 3 -1 roll", "2 3 1"},
      {"1 2 3 3 4 roll", "3 1 2"},
      {"1 2 3 2 1 roll", "1 3 2"},
      {"1 2 3 0 5 roll", "1 2 3"},  // no elements
      {"1 2 3 3 0 roll", "1 2 3"},  // by no places
      {"1 2 3 3 3 roll", "1 2 3"},
      {"2.5 0 put 7 1 put 1 get 0 get", "7 2.5"},
      {"1 2 dotsection 3", "1 2 3"},
      {"30000 2767 add -32768 0 sub", "32767 -32768"},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.UseTransient();
    // endchar is added because a snippet has to end itself; running off its bytes is a refusal,
    // not an end.
    ASSERT_EQ(rig.RunText(std::string(c.code) + " endchar", otc::kCffRunSnippet), 0)
        << c.code << ": " << rig.host.LastError();
    EXPECT_EQ(rig.Stack(), c.stack) << c.code;
  }
}

// The operands of load are register, first register entry and count, here register 2, entry 2 and
// count 2, so 3 and 0.5 land in transient entries 2 and 3. store takes register, register entry,
// transient entry and count: 0 1 2 2 copies them to entries 1 and 2 of register 0.
TEST(CffCharstringOperators, StoreAndLoadMoveValuesThroughTheRegisters) {
  Rig rig;
  rig.UseTransient();
  rig.r.udv[0] = 3 * otc::kCffFixedOne;
  rig.r.udv[1] = otc::kCffFixedOne / 2;
  rig.r.udv_count = 2;
  // The user design vector into transient 2 and 3, then transient 2..3 into
  // the weight vector from entry 1.
  ASSERT_EQ(rig.RunText("2 2 2 load 2 get 3 get 0 1 2 2 store endchar", otc::kCffRunSnippet), 0)
      << rig.host.LastError();
  EXPECT_EQ(rig.Stack(), "3 0.5");
  EXPECT_EQ(rig.r.weight_vector[1], 3 * otc::kCffFixedOne);
  EXPECT_EQ(rig.r.weight_vector[2], otc::kCffFixedOne / 2);
  // The count reaches to the end of the entries written: from entry 1, two values, makes 3.
  EXPECT_EQ(rig.r.weight_count, 3);
}

// The range is open at zero and closed at one, so results run from 1 to 65536 in fixed units. A
// zero would make the value unusable as a divisor.
TEST(CffCharstringOperators, RandomIsInZeroToOneAndMovesOn) {
  Rig rig;
  std::vector<int32_t> seen;
  for (int i = 0; i < 200; ++i) {
    // A snippet adds to the stack it finds. Without clearing, index 0 would show the first random
    // value in every round, and the stack would fill up before the 200 rounds are over.
    otc::CffClearStack(&rig.r);
    ASSERT_EQ(rig.RunText("random endchar", otc::kCffRunSnippet), 0);
    const int32_t v = otc::CffFetchFixed(&rig.r, 0);
    EXPECT_GT(v, 0);
    EXPECT_LE(v, otc::kCffFixedOne);
    seen.push_back(v);
  }
  std::sort(seen.begin(), seen.end());
  // A few repeats among 200 draws are allowed, as the values come from a limited set; a generator
  // that stands still or has a short cycle leaves far fewer than 190 distinct ones.
  EXPECT_GT(std::unique(seen.begin(), seen.end()) - seen.begin(), 190);
}

// The operands are all base values first, then the deltas grouped by value, then the number of
// values: 100 10, 20 40, -4 8, 2. For n values and m masters that is n * m operands below the
// count, six here, and the 7 underneath must stay untouched.
TEST(CffCharstringOperators, BlendWeighsDeltasOfTheFurtherMasters) {
  Rig rig;
  rig.r.info.master_count = 3;
  // The first master's weight has no part in the sum, since its values are the bases themselves.
  rig.r.weight_vector[0] = otc::kCffFixedOne / 4;
  rig.r.weight_vector[1] = otc::kCffFixedOne / 2;
  rig.r.weight_vector[2] = otc::kCffFixedOne / 4;
  // Two values: 100 + 20 * 0.5 + 40 * 0.25 and 10 + -4 * 0.5 + 8 * 0.25.
  ASSERT_EQ(rig.RunText("7 100 10 20 40 -4 8 2 blend endchar", otc::kCffRunSnippet), 0)
      << rig.host.LastError();
  EXPECT_EQ(rig.Stack(), "7 120 10");
  // One master: the base values as they are.
  Rig single;
  ASSERT_EQ(single.RunText("5 6 2 blend endchar", otc::kCffRunSnippet), 0);
  EXPECT_EQ(single.Stack(), "5 6");
}

// A snippet keeps what was on the stack before it and ends at endchar
// without width, seac or callbacks.
TEST(CffCharstringOperators, SnippetKeepsTheStackAndEndsQuietly) {
  Rig rig;
  // 70000 does not fit in 16.16, so the stack has to keep it as an integer through the run;
  // turning all entries into fixed values would lose it.
  otc::CffPushInteger(&rig.r, 70000);
  otc::CffPushReal(&rig.r, 0.25);
  // Five operands before endchar would be a width and a composite in a glyph run. In a snippet
  // they are simply results.
  ASSERT_EQ(rig.RunText("1 2 3 4 5 endchar 99", otc::kCffRunSnippet), 0);
  EXPECT_EQ(rig.Stack(), "70000 0.25 1 2 3 4 5");
  EXPECT_TRUE(rig.rec.events.empty());
  // The cursor stops after endchar: the DICT reading goes on from there.
  EXPECT_EQ(rig.r.at.pos, 6);
}

// Subroutine numbers are biased by the INDEX's count: 107 below 1240
// entries, 1131 below 33900, else 32768.
TEST(CffCharstringSubrs, BiasFollowsTheSubroutineCount) {
  // Each count is the last below or the first at a border of the bias, so a comparison that is off
  // by one picks the wrong bias and calls another subroutine.
  for (int32_t count : {1239, 1240, 33899, 33900}) {
    const int32_t bias = count < 1240 ? 107 : count < 33900 ? 1131 : 32768;
    std::vector<Bytes> subrs;
    // Each subroutine pushes its own index, which shows which one was called. The modulo keeps the
    // number within what a 16-bit operand holds; the last of 33900 pushes 33899 % 20000 = 13899.
    for (int32_t i = 0; i < count; ++i)
      subrs.push_back(T2(std::to_string(i % 20000) + " return"));
    for (bool global : {false, true}) {
      Rig rig;
      // The other INDEX stays empty, so a call that went to the wrong set could not find a
      // subroutine there.
      if (global) {
        rig.SetData({}, subrs);
      } else {
        rig.SetData({}, {}, subrs);
      }
      const std::string call = global ? " callgsubr" : " callsubr";
      // Calls the first and the last subroutine. With 33900 entries the operands are -32768 and
      // 33899 - 32768 = 1131.
      const std::string code =
          std::to_string(-bias) + call + " " + std::to_string(count - 1 - bias) + call + " endchar";
      ASSERT_EQ(rig.RunText(code, otc::kCffRunSnippet), 0) << count << ": " << rig.host.LastError();
      EXPECT_EQ(rig.Stack(), "0 " + std::to_string((count - 1) % 20000)) << count;
      // One below the first and one past the last. For 33900 entries the lower one, -32769, cannot
      // be written as an operand and is skipped; the upper one, 1132, names index 33900 and is
      // refused.
      for (int32_t outside : {-bias - 1, count - bias}) {
        if (outside < -32768 || outside > 32767) continue;  // no number reaches it
        EXPECT_EQ(rig.RunText(std::to_string(outside) + call + " endchar", otc::kCffRunSnippet),
                  cfftest::kFatalCode)
            << count << " " << outside;
        EXPECT_EQ(rig.host.LastError(), "INDEX bounds");
      }
    }
  }
}

// Operands pass from caller to subroutine: glyph 0 pushes 10 20 and the local subroutine holds
// just the rmoveto. Its global calls then nest two deep, the inner one ending the whole glyph, so
// the 5 5 rlineto after the call is not drawn.
TEST(CffCharstringSubrs, SubroutinesDrawInPlaceAndEndcharInsideEndsTheGlyph) {
  Rig rig;
  rig.SetData({T2("10 20 -107 callsubr -106 callgsubr 5 5 rlineto endchar"),
               T2("-107 callgsubr 99 99 rlineto endchar")},
              {T2("30 40 rlineto return"), T2("0 10 rlineto -105 callgsubr return"),
               T2("7 hlineto endchar")},
              {T2("rmoveto return")});
  ASSERT_EQ(rig.RunGlyph(0), 0) << rig.host.LastError();
  EXPECT_EQ(rig.rec.Path(), "M 10 20 | L 10 30 | L 17 30 | Z");
  // The recorder appends from run to run, so the first glyph's events must go before the second is
  // compared.
  rig.rec.events.clear();
  ASSERT_EQ(rig.RunGlyph(1), 0) << rig.host.LastError();
  // The line comes without a move before it, so the contour opens at the origin with an M of its
  // own. After the return the caller draws on from (30, 40).
  EXPECT_EQ(rig.rec.Path(), "M 0 0 | L 30 40 | L 129 139 | Z");
}

// The glyph itself does not count as a level. chain(10) has ten subroutines open at once and
// passes; chain(11) needs an eleventh level and is refused before its return can run.
TEST(CffCharstringSubrs, NestingStopsAtTen) {
  // Subroutine i calls i + 1; the last returns.
  auto chain = [](int length) {
    std::vector<Bytes> subrs;
    for (int i = 0; i < length - 1; ++i)
      subrs.push_back(T2(std::to_string(i + 1 - 107) + " callsubr return"));
    subrs.push_back(T2("return"));
    return subrs;
  };
  Rig ten;
  ten.SetData({T2("-107 callsubr endchar")}, {}, chain(10));
  EXPECT_EQ(ten.RunGlyph(0), 0) << ten.host.LastError();
  Rig eleven;
  eleven.SetData({T2("-107 callsubr endchar")}, {}, chain(11));
  EXPECT_EQ(eleven.RunGlyph(0), cfftest::kFatalCode);
  EXPECT_EQ(eleven.host.LastError(), "subr depth exceeded");
}

// Composites: the base from the origin, the accent from (adx, ady), each
// with its own hints; the composite's width and one end.
TEST(CffCharstringSeac, BaseThenAccentOffset) {
  Rig rig;
  // Glyph 3 holds the width 50, the accent offset (100, 300), then the base code 65 and the accent
  // code 66. Glyphs 4 to 8 are the broken variants, run further down.
  rig.SetData({T2("endchar"), T2("999 10 20 rmoveto 5 hlineto endchar"),
               T2("1 2 hstem 3 4 vstem 0 0 rmoveto 7 vlineto endchar"),
               T2("50 100 300 65 66 endchar"), T2("100 300 65 99 endchar"),
               T2("100 300 65 67 endchar"), T2("0 0 65 68 endchar"), T2("0 0 65 256 endchar"),
               T2("0 0 -1 66 endchar")});
  rig.r.standard_glyph[65] = 1;
  rig.r.standard_glyph[66] = 2;
  rig.r.standard_glyph[67] = 3;  // itself a composite
  rig.r.standard_glyph[68] = 9;  // past the glyphs
  ASSERT_EQ(rig.RunGlyph(3), 0) << rig.host.LastError();
  // The accent's stems move along with its points: the hstem 1 to 3 becomes 301 to 303 by ady, the
  // vstem 3 to 7 becomes 103 to 107 by adx.
  EXPECT_EQ(rig.rec.All(),
            "B | M 10 20 | L 15 20 | Z | S h 301 303 | S v 103 107 | B | M 100 300 | "
            "L 100 307 | Z | E");
  // 600 + 50. The base's own width operand, 999, is passed over and does not end up as the
  // advance.
  EXPECT_DOUBLE_EQ(rig.r.run.advance_width, 650);
  EXPECT_DOUBLE_EQ(rig.r.run.box_left, 10);
  EXPECT_DOUBLE_EQ(rig.r.run.box_top, 307);
  // An accent code not encoded, a composite part, codes past the map.
  for (int32_t glyph : {4, 5, 6, 7, 8}) {
    EXPECT_EQ(rig.RunGlyph(glyph), cfftest::kFatalCode) << glyph;
    EXPECT_EQ(rig.host.LastError(), "bad seac\n") << glyph;
  }
}

// Every refusal of the interpreter, by its message.
TEST(CffCharstringFaults, RefusedWithTheirMessages) {
  struct Case {
    const char* code;
    const char* message;
  };
  // Each code breaks one limit by itself. 30000 / 0.5 and 200 * 200 leave the 16.16 range;
  // f:80000000 is -32768, which has no positive counterpart. "0 0 7 2 store" would read transient
  // entries 7 and 8 of eight, and "1 2 3 blend" lacks operands, since three values of two masters
  // need six.
  const Case cases[] = {
      {"1 0 div", "divide by zero (div)"},
      {"30000 0.5 div", "range check\n"},
      {"-1 sqrt", "range check\n"},
      {"30000 30000 add", "range check\n"},
      {"-30000 30000 sub", "range check\n"},
      {"200 200 mul", "range check\n"},
      {"f:80000000 neg", "range check\n"},
      {"f:80000000 abs", "range check\n"},
      {"add", "stack underflow"},
      {"1 exch", "stack underflow"},
      {"1 2 2 index", "limit check (index)"},
      {"1 2 -1 roll", "limit check (roll)"},
      {"1 2 3 1 roll", "limit check (roll)"},
      {"1 8 put", "bounds check (put)\n"},
      {"1 -1 put", "bounds check (put)\n"},
      {"8 get", "bounds check (get)\n"},
      {"0 0 0 17 store", "bounds check (store)\n"},
      {"1 15 0 1 store", "bounds check (store)\n"},
      {"0 0 7 2 store", "bounds check (store)\n"},
      {"0 0 16 load", "bounds check (load)\n"},
      {"0 7 2 load", "bounds check (load)\n"},
      {"3 0 1 load", "unknown registry item\n"},
      {"-1 0 0 1 store", "unknown registry item\n"},
      {"1 2 3 blend", "bounds check (blend)\n"},
      {"1 -1 blend", "bounds check (blend)\n"},
      {"30000 30000 1 blend", "range check\n"},
      {"30000 0 rmoveto 30000 0 rlineto", "range check\n"},
      {"0 0 rmoveto 0 -30000 0 -30000 0 0 rrcurveto", "range check\n"},
      {"30000 30000 hstem", "range check\n"},
      {"0 callsubr", "INDEX bounds"},
      {"op:0", "reserved charstring op"},
      {"op:2", "reserved charstring op"},
      {"op:9", "reserved charstring op"},
      {"op:13", "reserved charstring op"},
      {"op:15", "reserved charstring op"},
      {"op:17", "reserved charstring op"},
      {"esc:1", "reserved charstring op"},
      {"esc:2", "reserved charstring op"},
      {"esc:19", "reserved charstring op"},
      {"esc:38", "reserved charstring op"},
      {"esc:255", "reserved charstring op"},
      {"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 32 "
       "33 34 35 36 37 38 39 40 41 42 43 44 45 46 47 48 49",
       "stack overflow"},
      {"10 20 rmoveto", "premature end of data"},
      {"10 <FF 00>", "premature end of data"},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.UseTransient();
    // Two masters, the second with a weight of one, let the delta count in full: "30000 30000 1
    // blend" gives 60000, which is out of range.
    rig.r.info.master_count = 2;
    rig.r.weight_vector[1] = otc::kCffFixedOne;
    EXPECT_EQ(rig.RunText(c.code), cfftest::kFatalCode) << c.code;
    // The whole message is compared, including the line break some of them end with.
    EXPECT_EQ(rig.host.LastError(), c.message) << c.code;
    // A refusal must stop the run at once; a second error would mean that code went on after the
    // first.
    EXPECT_EQ(rig.host.errors.size(), 1u) << c.code;
  }
}

// A glyph runs within its own bytes: running off them is premature, not the
// next glyph's code.
TEST(CffCharstringFaults, GlyphWithoutEndcharStopsAtItsEnd) {
  Rig rig;
  // The bytes of glyph 1, a good endchar, lie directly behind glyph 0. Reading past the end would
  // therefore succeed quietly.
  rig.SetData({T2("10 20 rmoveto"), T2("endchar")}, {}, {T2("5 hlineto")});
  EXPECT_EQ(rig.RunGlyph(0), cfftest::kFatalCode);
  EXPECT_EQ(rig.host.LastError(), "premature end of data");
  // The same inside a subroutine: the first one lacks its return, and the one behind it consists
  // of nothing else.
  rig.SetData({T2("-107 callsubr endchar")}, {}, {T2("5 hlineto"), T2("return")});
  EXPECT_EQ(rig.RunGlyph(0), cfftest::kFatalCode);
  EXPECT_EQ(rig.host.LastError(), "premature end of data");
}

// Subroutines that call the next one many times at every level: within the
// nesting limit, but too much to run.
TEST(CffCharstringFaults, RunawayCallsAreRefused) {
  std::vector<Bytes> subrs;
  for (int i = 0; i < 9; ++i) {
    std::string code;
    // Nine levels of 20 calls each come to 20^9, or 512 billion, calls of the last subroutine.
    // Depth alone stays at ten, which the nesting limit allows, so the run has to be stopped by
    // its length.
    for (int k = 0; k < 20; ++k)
      code += std::to_string(i + 1 - 107) + " callsubr ";
    subrs.push_back(T2(code + "return"));
  }
  subrs.push_back(T2("return"));
  Rig rig;
  rig.SetData({T2("-107 callsubr endchar")}, {}, subrs);
  EXPECT_EQ(rig.RunGlyph(0), cfftest::kFatalCode);
  EXPECT_EQ(rig.host.LastError(), "charstring too long");
}

// The host's blocks of any size give the same run.
TEST(CffCharstringPaths, SameRunInBlocksOfOneByte) {
  const std::vector<Bytes> glyphs = {
      T2("5 1 2 hstem 10 20 rmoveto -107 callsubr 1 2 3 4 5 6 rrcurveto endchar")};
  const std::vector<Bytes> subrs = {T2("30 hlineto -107 callgsubr return")};
  const std::vector<Bytes> gsubrs = {T2("40 vlineto return")};
  std::string expected;
  // One byte splits every number and INDEX offset across blocks, seven puts the borders at uneven
  // places, and the last size is larger than all the data.
  for (int64_t block : {int64_t(1), int64_t(7), int64_t(1) << 40}) {
    Rig rig;
    // Set before SetData, because that already reads the INDEX headers through the host.
    rig.host.block_size = block;
    rig.SetData(glyphs, gsubrs, subrs);
    ASSERT_EQ(rig.RunGlyph(0), 0) << rig.host.LastError();
    // The one-byte run comes first and becomes the reference. The fixed text after the loop then
    // makes sure that the runs are right and not merely equal.
    if (expected.empty()) expected = rig.rec.All();
    EXPECT_EQ(rig.rec.All(), expected) << block;
  }
  EXPECT_EQ(expected, "S h 1 3 | B | M 10 20 | L 40 20 | L 40 60 | C 41 62 44 66 49 72 | Z | E");
}

// ---------------------------------------------------------------------------
// Through the reader, on whole fonts built here, with FreeType's reading of
// the same bytes beside.

struct FreeTypeGlyph {
  long advance = 0;
  FT_BBox box = {0, 0, 0, 0};
};

// Gives an empty list if the library or the face cannot be opened, so callers must check the size
// before indexing. The face reads straight from cff's memory, which has to live until
// FT_Done_Face.
std::vector<FreeTypeGlyph> FreeTypeRead(const Bytes& cff) {
  std::vector<FreeTypeGlyph> out;
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return out;
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(library, cff.data(), FT_Long(cff.size()), 0, &face) == 0) {
    for (FT_Long g = 0; g < face->num_glyphs; ++g) {
      FreeTypeGlyph glyph;
      // Without scaling, the metrics and points stay in font units and can be compared with the
      // reader's whole numbers directly.
      if (FT_Load_Glyph(face, FT_UInt(g), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0) {
        glyph.advance = face->glyph->metrics.horiAdvance;
        if (face->glyph->outline.n_points > 0)
          FT_Outline_Get_BBox(&face->glyph->outline, &glyph.box);
      }
      // Added even when loading failed, so that positions in the list remain glyph indices.
      out.push_back(glyph);
    }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return out;
}

// The order is left, bottom, right, top, the same as xMin, yMin, xMax, yMax in the FreeType texts
// it is compared with.
std::string BoxText(const otc::CFF_GLYPH_INFO& g) {
  return std::to_string(g.bbox_left) + " " + std::to_string(g.bbox_bottom) + " " +
         std::to_string(g.bbox_right) + " " + std::to_string(g.bbox_top);
}

// .notdef, A, acute (Standard code 194), Aacute as a composite of the two,
// and B drawn partly by a global subroutine that ends the glyph.
cfftest::FontSpec AccentFont(const std::string& composite) {
  cfftest::FontSpec f;
  // Operators 20 and 21 set the default width, 500, and the nominal width, 600.
  f.private_dict.Int(500).Op(20).Int(600).Op(21);
  // Format 0, then a two-byte string number for each glyph but .notdef: 34 is A, 125 acute, 171
  // Aacute and 35 B. Composites find their parts through these names, so the order must match that
  // of the charstrings.
  f.charset = {0, 0, 34, 0, 125, 0, 171, 0, 35};
  // The first operands are widths relative to 600: 0 gives A 600, -300 gives the acute 300 and 50
  // gives B 650. The composite under test is glyph 3.
  f.charstrings = {T2("endchar"), T2("0 10 20 rmoveto 100 hlineto 50 vlineto endchar"),
                   T2("-300 0 400 rmoveto -107 callsubr endchar"), T2(composite),
                   T2("50 0 0 rmoveto 40 40 rlineto -107 callgsubr")};
  f.local_subrs = {T2("30 30 rlineto return")};
  f.global_subrs = {T2("0 -40 rlineto endchar")};
  return f;
}

// Compares three readings of each glyph: the full run, the advance alone and FreeType's. The fixed
// boxes and advances stand beside them so that an error shared by both readers would still show.
TEST(CffCharstringFont, GlyphsAsFreeTypeReadsThem) {
  const Bytes cff = cfftest::BuildCff(AccentFont("50 150 200 65 194 endchar"));
  cfftest::ReaderHost host(cff);
  std::vector<otc::CFF_GLYPH_INFO> glyphs;
  std::vector<int32_t> quick;
  Recorder composite;
  ASSERT_EQ(host.Run([&] {
    otc::CFF_READER* r = host.Open();
    const int32_t count = otc::CffFontInfo(r)->glyph_count;
    for (int32_t g = 0; g < count; ++g) {
      // Just the composite is recorded. The info is copied out through the pointer, so the list
      // does not depend on the reader's storage after later calls.
      glyphs.push_back(*otc::CffGlyphInfo(r, g, g == 3 ? &composite.cb : nullptr));
      int32_t width = 0, height = 0;
      otc::CffGlyphAdvance(r, g, &width, &height);
      quick.push_back(width);
    }
  }),
            0)
      << host.LastError();
  const std::vector<FreeTypeGlyph> ft = FreeTypeRead(cff);
  // Guards the loop below, which indexes both lists by the same glyph number.
  ASSERT_EQ(ft.size(), glyphs.size());
  // The composite's box joins A, 10 20 110 70, with the acute moved by (150, 200) from 0 400 30
  // 430 to 150 600 180 630, giving 10 20 180 630.
  const char* boxes[] = {"0 0 0 0", "10 20 110 70", "0 400 30 430", "10 20 180 630", "0 0 40 40"};
  const int32_t advances[] = {500, 600, 300, 650, 650};
  for (size_t g = 0; g < glyphs.size(); ++g) {
    EXPECT_EQ(glyphs[g].advance_width, advances[g]) << g;
    EXPECT_EQ(glyphs[g].advance_width, ft[g].advance) << g;
    EXPECT_EQ(quick[g], glyphs[g].advance_width) << g;
    EXPECT_EQ(glyphs[g].advance_height, -1000) << g;
    EXPECT_EQ(BoxText(glyphs[g]), boxes[g]) << g;
    EXPECT_EQ(BoxText(glyphs[g]),
              std::to_string(ft[g].box.xMin) + " " + std::to_string(ft[g].box.yMin) + " " +
                  std::to_string(ft[g].box.xMax) + " " + std::to_string(ft[g].box.yMax))
        << g;
  }
  EXPECT_EQ(composite.All(),
            "B | M 10 20 | L 110 20 | L 110 70 | Z | B | M 150 600 | L 180 630 | Z | E");
  host.Close();
  // Closing the reader must give back every block it took from the host.
  EXPECT_EQ(host.live_blocks, 0);
}

// The same two refusals as on the Rig, but with the map from Standard codes to glyphs built by the
// reader from the font's charset.
TEST(CffCharstringFont, CompositeOfAnUnencodedAccentOrOfACompositeIsRefused) {
  struct Case {
    const char* label;
    bool composite_base;  // A itself a composite
    const char* code;
  };
  const Case cases[] = {{"grave (193) is not in the font", false, "0 0 65 193 endchar"},
                        {"the base is a composite", true, "0 0 65 194 endchar"}};
  for (const Case& c : cases) {
    cfftest::FontSpec f = AccentFont(c.code);
    // Glyph 1 is the A that code 65 leads to, so the base of glyph 3 is now a composite itself.
    if (c.composite_base) f.charstrings[1] = T2("0 0 65 194 endchar");
    cfftest::ReaderHost host(cfftest::BuildCff(f));
    EXPECT_EQ(host.Run([&] {
      otc::CFF_READER* r = host.Open();
      otc::CffGlyphInfo(r, 3, nullptr);
    }),
              cfftest::kFatalCode)
        << c.label;
    EXPECT_EQ(host.LastError(), "bad seac\n") << c.label;
    host.Close();
    // A refusal leaves the call in the middle of a run, so this also checks that nothing allocated
    // up to then is lost.
    EXPECT_EQ(host.live_blocks, 0);
  }
}

// A CID-keyed glyph of a font dict whose matrix doubles the Top DICT's has
// its advance and box doubled.
TEST(CffCharstringFont, FontDictMatrixAsFreeTypeReadsIt) {
  cfftest::FontSpec f;
  f.cid = true;
  // The first two operands are string numbers. The standard strings take 0 to 390, so 391 and 392
  // are the two strings given on the next line.
  f.top.Int(391).Int(392).Int(0).Op(cfftest::Esc(30));
  f.strings = {"Adobe", "Identity"};
  f.charstrings = {T2("endchar"), T2("100 10 20 rmoveto 30 40 rlineto endchar"),
                   T2("100 10 20 rmoveto 30 40 rlineto endchar")};
  // Format 0 again, but the two-byte values are CIDs here: 1 and 2 for the glyphs after .notdef.
  f.charset = {0, 0, 1, 0, 2};
  cfftest::FdSpec plain, doubled;
  // The nominal width is 0, so the operand 100 in both glyphs is the advance itself.
  plain.private_dict.Int(500).Op(20).Int(0).Op(21);
  // 0.002 is twice the usual 0.001 per unit, so this font dict's glyphs come out at double size.
  doubled.top.Real("0.002").Int(0).Int(0).Real("0.002").Int(0).Int(0).Op(cfftest::Esc(7));
  doubled.private_dict.Int(500).Op(20).Int(0).Op(21);
  f.fds = {plain, doubled};
  // Format 0, then one font dict index per glyph: .notdef and glyph 1 use the plain dict, glyph 2
  // the doubled one. The two glyphs have the same code, so any difference comes from the dict.
  f.fdselect = {0, 0, 0, 1};
  const Bytes cff = cfftest::BuildCff(f);
  cfftest::ReaderHost host(cff);
  std::vector<otc::CFF_GLYPH_INFO> glyphs;
  ASSERT_EQ(host.Run([&] {
    otc::CFF_READER* r = host.Open();
    for (int32_t g = 0; g < 3; ++g)
      glyphs.push_back(*otc::CffGlyphInfo(r, g, nullptr));
  }),
            0)
      << host.LastError();
  EXPECT_EQ(glyphs[1].advance_width, 100);
  EXPECT_EQ(BoxText(glyphs[1]), "10 20 40 60");
  EXPECT_EQ(glyphs[2].advance_width, 200);
  EXPECT_EQ(glyphs[2].advance_height, -2000);
  EXPECT_EQ(BoxText(glyphs[2]), "20 40 80 120");
  const std::vector<FreeTypeGlyph> ft = FreeTypeRead(cff);
  ASSERT_EQ(ft.size(), 3u);
  for (size_t g = 1; g < 3; ++g) {
    EXPECT_EQ(glyphs[g].advance_width, ft[g].advance) << g;
    EXPECT_EQ(BoxText(glyphs[g]),
              std::to_string(ft[g].box.xMin) + " " + std::to_string(ft[g].box.yMin) + " " +
                  std::to_string(ft[g].box.xMax) + " " + std::to_string(ft[g].box.yMax))
        << g;
  }
}

}  // namespace

// A name-keyed font whose matrix is not a plain scale: half as wide and
// slanted. Its advances and boxes follow the matrix as FreeType's do.
TEST(CffCharstringFont, NameKeyedMatrixShapesAdvancesAndBoxes) {
  cfftest::FontSpec f;
  // Relative to 0.001 this makes x' = 0.5 x + 0.2 y and y' = y.
  f.top.Real("0.0005").Int(0).Real("0.0002").Real("0.001").Int(0).Int(0).Op(cfftest::Esc(7));
  f.charstrings = {T2("endchar"), T2("600 100 0 rmoveto 500 0 rlineto 0 500 rlineto endchar")};
  f.charset = {0, 0, 34};
  const Bytes cff = cfftest::BuildCff(f);
  cfftest::ReaderHost host(cff);
  otc::CFF_GLYPH_INFO glyph{};
  ASSERT_EQ(host.Run([&] { glyph = *otc::CffGlyphInfo(host.Open(), 1, nullptr); }), 0)
      << host.LastError();
  const std::vector<FreeTypeGlyph> ft = FreeTypeRead(cff);
  ASSERT_EQ(ft.size(), 2u);
  // No Private widths are set, so the nominal width is 0 and the operand 600 is the whole width;
  // halved by the matrix it is 300.
  EXPECT_EQ(glyph.advance_width, 300);
  EXPECT_EQ(glyph.advance_width, ft[1].advance);
  // The points (100, 0), (600, 0) and (600, 500) become (50, 0), (300, 0) and (400, 500). The
  // right edge shows the slant: 300 from the scale and 100 from the height.
  EXPECT_EQ(BoxText(glyph), "50 0 400 500");
  EXPECT_EQ(BoxText(glyph), std::to_string(ft[1].box.xMin) + " " + std::to_string(ft[1].box.yMin) +
                                " " + std::to_string(ft[1].box.xMax) + " " +
                                std::to_string(ft[1].box.yMax));
}

// Subroutines that call the next one four times, nine deep: each run reads
// about a million bytes, within what one glyph may read. Many such glyphs,
// or DICT blends, or procedures would still add up without end; the reader
// stops once it has read far more than the font could need.
TEST(CffCharstringLimits, RepeatedReadingIsBounded) {
  std::vector<Bytes> tree;
  for (int k = 0; k < 9; ++k) {
    // Subroutine k calls k + 1 four times, so the last one runs 4^9 = 262144 times for each call
    // of the first. Biased by 107, the operand for subroutine 1 is -106.
    const std::string call = std::to_string(-107 + k + 1) + " callgsubr ";
    tree.push_back(T2(call + call + call + call + "return"));
  }
  tree.push_back(T2("return"));
  struct Case {
    const char* label;
    std::function<void(cfftest::FontSpec*)> shape;
    bool every_glyph;
  };
  const Case cases[] = {
      {"glyphs that each call the tree",
       [](cfftest::FontSpec* f) { f->charstrings.assign(200, T2("-107 callgsubr endchar")); },
       true},
      {"DICT blends that each call the tree",
       [](cfftest::FontSpec* f) {
         // Operator 31 makes the DICT reader run the bytes behind it as a snippet up to endchar,
         // so the work is done while the DICT is read and no glyph is needed.
         for (int i = 0; i < 200; ++i)
           f->top.Raw({31}).Raw(T2("-107 callgsubr endchar"));
       },
       false},
  };
  for (const Case& c : cases) {
    cfftest::FontSpec f;
    f.global_subrs = tree;
    f.charstrings = {T2("endchar")};
    c.shape(&f);
    cfftest::ReaderHost host(cfftest::BuildCff(f));
    EXPECT_EQ(host.Run([&] {
      otc::CFF_READER* r = host.Open();
      const int32_t count = otc::CffFontInfo(r)->glyph_count;
      // For the DICT case the loop does not run: opening the font and asking for its info must
      // already be refused.
      for (int32_t g = 0; c.every_glyph && g < count; ++g)
        otc::CffGlyphInfo(r, g, nullptr);
    }),
              cfftest::kFatalCode)
        << c.label;
    EXPECT_EQ(host.LastError(), "read budget exceeded") << c.label;
    host.Close();
    EXPECT_EQ(host.live_blocks, 0) << c.label;
  }
}

// A procedure string without endchar ends where its bytes end instead of
// running on into the next string (here one that would end it well).
TEST(CffCharstringLimits, SnippetsStayWithinTheirBytes) {
  cfftest::FontSpec f;
  f.charstrings = {T2("endchar")};
  // Two masters, one axis at 500, no transient array, NDV and CDV strings.
  f.top.Int(2).Int(500).Int(0).Int(391).Int(392).Op(cfftest::Esc(24));
  // The two strings lie next to each other in the font's string INDEX, so the endchar of the
  // second directly follows the "1 2" of the first.
  const Bytes ndv = T2("1 2"), cdv = T2("endchar");
  f.strings = {std::string(ndv.begin(), ndv.end()), std::string(cdv.begin(), cdv.end())};
  cfftest::ReaderHost host(cfftest::BuildCff(f));
  EXPECT_EQ(host.Run([&] { otc::CffFontInfo(host.Open()); }), cfftest::kFatalCode);
  EXPECT_EQ(host.LastError(), "premature end of data");
}

// A DICT blend whose endchar comes inside a subroutine: the DICT reads on
// after the snippet, not from inside the subroutine.
TEST(CffCharstringLimits, DictReadsOnAfterASnippetEndedInASubroutine) {
  cfftest::FontSpec f;
  f.global_subrs = {T2("endchar")};
  // The snippet is nothing but the call, and the endchar that ends it is in global subroutine 0.
  // The DICT has to go on right behind the call, at 500 and operator 20, the default width.
  f.private_dict.Raw({31}).Raw(T2("-107 callgsubr")).Int(500).Op(20);
  f.charstrings = {T2("endchar"), T2("0 0 rmoveto 10 10 rlineto endchar")};
  f.charset = {0, 0, 34};
  cfftest::ReaderHost host(cfftest::BuildCff(f));
  otc::CFF_GLYPH_INFO glyph{};
  ASSERT_EQ(host.Run([&] { glyph = *otc::CffGlyphInfo(host.Open(), 1, nullptr); }), 0)
      << host.LastError();
  // Glyph 1 has no width operand, so 500 can come only from the DICT entry after the snippet. Had
  // that been missed, the default width would have stayed 0.
  EXPECT_EQ(glyph.advance_width, 500);
}
