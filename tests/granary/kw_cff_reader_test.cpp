/*
 * Builds small CFF fonts in memory, opens them through ReaderHost, and checks what the reader
 * reports or the error text it refuses them with. Well-formed fonts come from FontSpec and
 * BuildCff, while RawCff assembles the bytes by hand for shapes that need direct control of an
 * INDEX or DICT. A test opens the host first, then makes its reader calls inside Run, which yields
 * 0 on success and kFatalCode when the reader gives up. Refusal wraps that sequence for the
 * failure tables and also checks that closing the host leaves no live block.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "formats/cff_strings.h"
#include "granary/kw_cff_build.h"
#include "granary/kw_cff_reader.h"
#include "granary/kw_cff_reader_internal.h"
#include "support/cff_reader_host.h"
#include "support/numeric_locale.h"

namespace {

using cfftest::BuildCff;
using cfftest::Bytes;
using cfftest::Dict;
using cfftest::Esc;
using cfftest::FontSpec;
using cfftest::Index;
using cfftest::ReaderHost;
using cfftest::T2;

// One in 16.16 fixed point, the form of the angles, underline values, weights and private widths
// checked below: -12.5 is -12 * kOne - kOne / 2, or -819200.
constexpr int32_t kOne = 0x10000;

Bytes Text(const std::string& s) {
  return Bytes(s.begin(), s.end());
}

// A name-keyed font of three glyphs (.notdef, A, B) with every name string
// and metric of the Top DICT set.
FontSpec BasicFont() {
  // The tests rely on these exact values: the six strings take SIDs 391 to 396, so a string a test
  // appends becomes SID 397, and the charset lists exactly two glyphs after .notdef.
  FontSpec f;
  f.top.Int(391).Op(0).Int(392).Op(1).Int(393).Op(2).Int(394).Op(3).Int(395).Op(4);
  f.top.Int(396).Op(Esc(0)).Int(1).Op(Esc(1)).Real("-12.5").Op(Esc(2));
  f.top.Int(-120).Op(Esc(3)).Int(60).Op(Esc(4));
  // The left and right edges carry fractions so that outward rounding to integers can be seen;
  // bottom and top are whole and must come through unchanged.
  f.top.Real("-10.5").Int(-200).Real("900.25").Int(800).Op(5);
  f.strings = {"1.000", "Notice", "Full Name", "Family", "Bold", "Copyright"};
  f.charstrings = {T2("endchar"), T2("endchar"), T2("endchar")};
  f.charset = {0, 0, 34, 0, 35};  // format 0: A, B
  // defaultWidthX 500 is the advance of a glyph that states no width; a stated width is added to
  // nominalWidthX 300, so a charstring giving 200 advances by 500.
  f.private_dict.Int(500).Op(20).Int(300).Op(21);
  return f;
}

// A CFF whose Top DICT is made by `top` from the offset at which `tail`
// will start (offsets in the DICT use the 5-byte form, so its length does
// not depend on them).
Bytes RawCff(const std::function<Dict(int32_t)>& top, const Bytes& tail = {},
             const Bytes& string_index = Index({})) {
  // The name and the global subroutines stay fixed, so a refusal of a raw font comes from the Top
  // DICT, the String INDEX or the tail.
  const Bytes names = Index({Text("Raw")});
  const Bytes gsubrs = Index({});
  // A first pass with offset 0 only measures the Top DICT. The second pass below puts in the real
  // offset, which is right only if both passes give the same length, so `top` must write its
  // offsets with Int5.
  const size_t measured = Index({top(0).bytes}).size();
  const int32_t tail_at =
      int32_t(4 + names.size() + measured + string_index.size() + gsubrs.size());
  // Major version 1, minor 0, a header of 4 bytes, and offset size 4. The 4 in the sum for tail_at
  // is this header's length and must change with it.
  Bytes out = {1, 0, 4, 4};
  // CFF fixes this order for the parts after the header, and tail_at is the sum of the sizes of
  // all that precede the tail.
  for (const Bytes& part : {names, Index({top(tail_at).bytes}), string_index, gsubrs, tail})
    out.insert(out.end(), part.begin(), part.end());
  return out;
}

// For DICTs that need no offset: the argument is ignored and nothing follows the global
// subroutines.
Bytes RawCff(const Dict& top) {
  return RawCff([top](int32_t) { return top; });
}

// Opens the font and builds its glyph table.
void ReadAll(otc::CFF_READER* r) {
  // Refusal uses this pair as its default action, so an error in either the DICT values or the
  // charset, encoding and FDSelect data comes out without the test naming a call.
  otc::CffFontInfo(r);
  otc::CffBuildGlyphTable(r);
}

// The error text the reader refuses `data` with (empty when it does not);
// the reader must leave no memory behind once freed.
std::string Refusal(const Bytes& data,
                    const std::function<void(otc::CFF_READER*)>& action = ReadAll) {
  // Open runs outside Run, so this helper suits data whose faults show up only in `action`. A test
  // that expects Open itself to fail has to call it inside Run.
  ReaderHost host(data);
  host.Open();
  const int code = host.Run([&] { action(host.reader); });
  // The host is closed on the failing path too, because the block count is checked whether or not
  // the reader refused the data. The error text is still read from the host afterwards.
  host.Close();
  EXPECT_EQ(host.live_blocks, 0);
  if (code != cfftest::kFatalCode) return std::string();
  return host.LastError();
}

// Builds the string from the reported length rather than looking for a terminator. A bad SID
// raises the reader's fatal error, so call this inside Run.
std::string String(otc::CFF_READER* r, int32_t sid) {
  int32_t length = 0;
  const char* text = otc::CffGetString(r, sid, &length);
  return std::string(text, size_t(length));
}

TEST(CffReaderFont, TopDictValuesAndStrings) {
  const Bytes data = BuildCff(BasicFont());
  ReaderHost host(data);
  host.Open();
  const otc::CFF_FONT_INFO* info = nullptr;
  ASSERT_EQ(host.Run([&] { info = otc::CffFontInfo(host.reader); }), 0) << host.LastError();
  // The font name is given as an offset into the font data, not as a pointer, so the test looks it
  // up in its own copy of the bytes.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.data()) + info->font_name_offset,
                        size_t(info->font_name_length)),
            "TestFont");
  EXPECT_EQ(info->version_sid, 391);
  EXPECT_EQ(info->notice_sid, 392);
  EXPECT_EQ(info->full_name_sid, 393);
  EXPECT_EQ(info->family_name_sid, 394);
  EXPECT_EQ(info->weight_sid, 395);
  EXPECT_EQ(info->copyright_sid, 396);
  EXPECT_EQ(info->is_fixed_pitch, 1);
  EXPECT_EQ(info->italic_angle, -12 * kOne - kOne / 2);
  EXPECT_EQ(info->underline_position, -120 * kOne);
  EXPECT_EQ(info->underline_thickness, 60 * kOne);
  // Left and bottom down, right and top up.
  EXPECT_EQ(info->bbox_left, -11);
  // A negative whole value must not be pushed down a further unit by the rounding.
  EXPECT_EQ(info->bbox_bottom, -200);
  EXPECT_EQ(info->bbox_right, 901);
  EXPECT_EQ(info->bbox_top, 800);
  EXPECT_EQ(info->units_per_em, 1000);
  EXPECT_EQ(info->encoding_kind, 0);
  // BasicFont carries its own charset, reported as 3; a font that names none reports 0, as the
  // next test shows.
  EXPECT_EQ(info->charset_kind, 3);
  EXPECT_EQ(info->glyph_count, 3);
  EXPECT_EQ(info->master_count, 1);
  EXPECT_EQ(info->axis_count, 0);
  // A name-keyed font has no registry, ordering or supplement, and -1 marks each as absent. Zero
  // could not serve, since it is a valid SID and a valid supplement.
  EXPECT_EQ(info->registry_sid, -1);
  EXPECT_EQ(info->ordering_sid, -1);
  EXPECT_EQ(info->supplement, -1);

  std::vector<std::string> strings;
  ASSERT_EQ(host.Run([&] {
    // The SIDs straddle the boundary between the standard strings, 0 to 390, and the font's own,
    // where SID 391 is entry 0 of the String INDEX.
    for (int32_t sid : {0, 34, 390, 391, 395, 396})
      strings.push_back(String(host.reader, sid));
  }),
            0);
  EXPECT_EQ(strings,
            (std::vector<std::string>{".notdef", "A", "Semibold", "1.000", "Bold", "Copyright"}));
  // With six strings the last valid SID is 391 + 6 - 1 = 396, so 397 is the first one out of
  // range.
  EXPECT_EQ(host.Run([&] { String(host.reader, 397); }), cfftest::kFatalCode);
  EXPECT_EQ(host.LastError(), "INDEX bounds");
}

TEST(CffReaderFont, AbsentValuesTakeTheirDefaults) {
  FontSpec f;
  f.charstrings = {T2("endchar")};  // and an empty Private DICT
  ReaderHost host(BuildCff(f));
  host.Open();
  const otc::CFF_FONT_INFO* info = nullptr;
  const otc::CFF_GLYPH_INFO* glyph = nullptr;
  ASSERT_EQ(host.Run([&] {
    info = otc::CffFontInfo(host.reader);
    glyph = otc::CffGlyphInfo(host.reader, 0, nullptr);
  }),
            0)
      << host.LastError();
  // Neither the charstring nor the empty Private DICT gives a width, so the advance falls back to
  // a default width of 0.
  EXPECT_EQ(glyph->advance_width, 0);
  EXPECT_EQ(glyph->code, -1);
  for (int32_t sid : {info->version_sid, info->notice_sid, info->copyright_sid,
                      info->family_name_sid, info->full_name_sid, info->weight_sid})
    EXPECT_EQ(sid, -1);
  EXPECT_EQ(info->underline_position, -100 * kOne);
  EXPECT_EQ(info->underline_thickness, 50 * kOne);
  EXPECT_EQ(info->units_per_em, 1000);
  EXPECT_EQ(info->is_fixed_pitch, 0);
  EXPECT_EQ(info->charset_kind, 0);
  EXPECT_EQ(info->glyph_count, 1);
}

TEST(CffReaderFont, UnitsPerEmFromFontMatrix) {
  struct Case {
    const char* name;
    std::vector<std::string> matrix;
    int32_t units;
  };
  // Units per em is the reciprocal of the largest matrix term by magnitude, rounded: 1 /
  // 0.000488281 is about 2048.001 and gives 2048. In the third case the 0.001 off the diagonal
  // outweighs 0.0005, so the answer is 1000 and not 2000.
  const Case cases[] = {
      {"thousand", {"0.001", "0", "0", "0.001", "0", "0"}, 1000},
      {"two thousand", {"0.0005", "0", "0", "0.0005", "0", "0"}, 2000},
      {"largest term decides", {"0.0005", "0.001", "0", "0.0005", "0", "0"}, 1000},
      {"negative term", {"-0.000488281", "0", "0", "0.000488281", "0", "0"}, 2048},
      {"one", {"1", "0", "0", "1", "0", "0"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FontSpec f = BasicFont();
    // The six terms are pushed first and the operator follows them, since a DICT operator consumes
    // the operands written before it.
    for (const std::string& term : c.matrix)
      f.top.Real(term);
    f.top.Op(Esc(7));
    ReaderHost host(BuildCff(f));
    host.Open();
    const otc::CFF_FONT_INFO* info = nullptr;
    ASSERT_EQ(host.Run([&] { info = otc::CffFontInfo(host.reader); }), 0) << host.LastError();
    EXPECT_EQ(info->units_per_em, c.units);
  }
}

// Under a decimal-comma locale a BCD real still reads in the C form.
TEST(CffReaderFont, RealsIgnoreTheProcessLocale) {
  // The locale object has to outlive the reads below. The test means nothing if the locale could
  // not be set, hence the skip when it is not active.
  testsupport::DecimalCommaLocale locale;
  if (!locale.active()) GTEST_SKIP() << "no decimal-comma locale";
  FontSpec f = BasicFont();
  f.top.Real("0.0005").Int(0).Int(0).Real("0.0005").Int(0).Int(0).Op(Esc(7));
  ReaderHost host(BuildCff(f));
  host.Open();
  const otc::CFF_FONT_INFO* info = nullptr;
  ASSERT_EQ(host.Run([&] { info = otc::CffFontInfo(host.reader); }), 0) << host.LastError();
  // Each of these values needs its fraction: reading "-12.5" only up to the point would give -12,
  // and "900.25" would give 900 instead of 901.
  EXPECT_EQ(info->italic_angle, -12 * kOne - kOne / 2);
  EXPECT_EQ(info->units_per_em, 2000);
  EXPECT_EQ(info->bbox_right, 901);
}

TEST(CffReaderFont, BcdForms) {
  struct Case {
    std::string text;
    int32_t fixed;  // the ItalicAngle read
  };
  // The forms cover a negative exponent, a positive exponent and a missing leading digit: "25E-1"
  // is 2.5, so 163840 in fixed point, and "0.0125E2" is 1.25, so 81920.
  const Case cases[] = {
      {"1.5", 3 * kOne / 2},      {"-2.25", -9 * kOne / 4}, {"25E-1", 5 * kOne / 2},
      {"0.0125E2", 5 * kOne / 4}, {"-.5", -kOne / 2},       {"3", 3 * kOne},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    FontSpec f = BasicFont();
    // BasicFont already holds an ItalicAngle of -12.5. This second entry comes later in the DICT
    // and replaces it, so the check cannot pass on the earlier value.
    f.top.Real(c.text).Op(Esc(2));
    ReaderHost host(BuildCff(f));
    host.Open();
    const otc::CFF_FONT_INFO* info = nullptr;
    ASSERT_EQ(host.Run([&] { info = otc::CffFontInfo(host.reader); }), 0) << host.LastError();
    EXPECT_EQ(info->italic_angle, c.fixed);
  }
}

// The bias of a local Subrs INDEX changes at 1240 and 33 900 entries.
TEST(CffReaderFont, SubroutineBias) {
  struct Case {
    int32_t count;
    int32_t bias;
  };
  // Each threshold is tested on both sides: 1239 entries still use 107 and 1240 use 1131; 33899
  // still use 1131 and 33900 use 32768.
  for (const Case c :
       {Case{0, 107}, Case{1239, 107}, Case{1240, 1131}, Case{33899, 1131}, Case{33900, 32768}}) {
    SCOPED_TRACE(c.count);
    FontSpec f = BasicFont();
    f.local_subrs.assign(size_t(c.count), T2("return"));
    // Both subroutine sets get the same count, so one font checks the local and the global bias
    // together.
    f.global_subrs = f.local_subrs;
    ReaderHost host(BuildCff(f));
    host.Open();
    ASSERT_EQ(host.Run([&] { otc::CffFontInfo(host.reader); }), 0) << host.LastError();
    // With no local subroutines the flag is false and the local bias is not checked. The global
    // bias is checked at every count and is 107 even for an empty INDEX.
    EXPECT_EQ(host.reader->private_values.has_subrs, c.count > 0);
    EXPECT_EQ(host.reader->private_values.subrs.count, c.count);
    if (c.count > 0) EXPECT_EQ(host.reader->private_values.subrs.bias, c.bias);
    EXPECT_EQ(host.reader->gsubrs.bias, c.bias);
    EXPECT_EQ(host.reader->private_values.default_width, 500 * kOne);
    EXPECT_EQ(host.reader->private_values.nominal_width, 300 * kOne);
  }
}

// A blend in a DICT adds its values above the operands read before it.
TEST(CffReaderFont, DictSnippetKeepsTheOperandsBelow) {
  FontSpec f = BasicFont();
  // Byte 31 starts a charstring snippet inside the DICT. -10 and -200 are already on the stack,
  // the snippet puts 900 and 800 above them, and operator 5 must then find all four in order. This
  // later FontBBox replaces BasicFont's.
  f.top.Int(-10).Int(-200).Raw({31}).Raw(T2("900 800 endchar")).Op(5);
  ReaderHost host(BuildCff(f));
  host.Open();
  const otc::CFF_FONT_INFO* info = nullptr;
  int count = 0;
  // Room for 48 values, the full depth of the operand stack; the refusal table below shows that a
  // 49th operand overflows it.
  int32_t values[48] = {};
  const Bytes snippet = T2("5 7 3 esc:10 endchar");  // 5 and 7 + 3
  ASSERT_EQ(host.Run([&] {
    info = otc::CffFontInfo(host.reader);
    count = otc::CffRunSnippet(host.reader, snippet.data(), int32_t(snippet.size()), values);
  }),
            0)
      << host.LastError();
  EXPECT_EQ(
      std::vector<int32_t>({info->bbox_left, info->bbox_bottom, info->bbox_right, info->bbox_top}),
      std::vector<int32_t>({-10, -200, 900, 800}));
  ASSERT_EQ(count, 2);
  EXPECT_EQ(values[0], 5 * kOne);
  EXPECT_EQ(values[1], 10 * kOne);
}

// What one glyph stores, in the transient array or the registers, is gone
// when the next runs: results do not depend on the order of the questions.
TEST(CffReaderFont, GlyphsLeaveNothingBehind) {
  FontSpec f = BasicFont();
  const Bytes end = T2("endchar");
  f.strings.push_back(std::string(end.begin(), end.end()));  // SID 397: do nothing
  // Two masters, one design coordinate 0, a transient array of 2 entries, then SID 397 as both NDV
  // and CDV. That string is a bare endchar, so running it leaves the weights alone.
  f.top.Int(2).Int(0).Int(2).Int(397).Int(397).Op(Esc(24));
  // BasicFont's charset names only two glyphs after .notdef and this font has three, so the
  // predefined charset is used instead.
  f.charset.clear();
  // Widths above nominalWidthX 300.
  f.charstrings = {T2("endchar"), T2("100 200 1 blend endchar"),
                   T2("0 get 7 0 put endchar"),                     // its width is what it finds
                   T2("1 0 put 0 1 put 0 0 0 2 store 0 endchar")};  // weights 1 0
  ReaderHost host(BuildCff(f));
  host.Open();
  std::vector<int32_t> widths;
  const int32_t halves[2] = {kOne / 2, kOne / 2};
  ASSERT_EQ(host.Run([&] {
    // The weights are set once, before any glyph runs. Each glyph has to start from them, even
    // after another glyph has stored different ones.
    otc::CffSetWeightVector(host.reader, 2, halves);
    // Glyph 2 runs twice in a row because it reads slot 0 before writing 7 there: a leftover would
    // turn its width from 300 into 307. Glyph 1 comes back after glyph 3 to expose changed
    // weights.
    for (int32_t g : {1, 2, 2, 3, 1}) {
      widths.push_back(otc::CffGlyphInfo(host.reader, g, nullptr)->advance_width);
      int32_t width = 0, height = 0;
      // The same glyph is asked for through the second entry point, so both must agree; that is
      // why each advance appears twice in the expected list.
      otc::CffGlyphAdvance(host.reader, g, &width, &height);
      widths.push_back(width);
    }
  }),
            0)
      << host.LastError();
  EXPECT_EQ(widths, (std::vector<int32_t>{500, 500, 300, 300, 300, 300, 300, 300, 500, 500}));
}

// Each refusal of the structures, with the text it gives.
TEST(CffReaderRefusal, Texts) {
  // The extra entries are appended to a Top DICT that is otherwise accepted, so the refusal can be
  // pinned on what was added.
  auto with_top = [](const std::function<void(Dict&)>& add) {
    FontSpec f = BasicFont();
    add(f.top);
    return BuildCff(f);
  };
  auto with_private = [](const std::function<void(Dict&)>& add) {
    FontSpec f = BasicFont();
    add(f.private_dict);
    return BuildCff(f);
  };
  struct Case {
    const char* name;
    Bytes data;
    const char* text;
  };
  Bytes wrong_version = BuildCff(BasicFont());
  wrong_version[0] = 2;
  FontSpec two_fonts = BasicFont();
  two_fonts.extra_names = {"Second"};
  Bytes truncated = BuildCff(BasicFont());
  truncated.resize(truncated.size() - 3);
  // "0." and 61 zeros make 63 characters, the first length refused. The next font has 62 and must
  // be accepted, which fixes the limit from both sides.
  const Bytes big_bcd = with_top([](Dict& d) { d.Real("0." + std::string(61, '0')).Op(Esc(2)); });
  const Bytes fine_bcd = with_top([](Dict& d) { d.Real("0." + std::string(60, '0')).Op(Esc(2)); });
  // The expected text is compared exactly, so changing a message in the reader means changing it
  // here. Several causes share one text, such as "stack check" for a missing operand and for a
  // count out of range; the case name tells them apart.
  std::vector<Case> cases = {
      {"version 2", wrong_version, "unknown CFF version"},
      {"two fonts", BuildCff(two_fonts), "multiple-font FontSet"},
      {"truncated", truncated, "premature end of data"},
      {"empty Top DICT", RawCff(Dict()), "empty DICT"},
      {"no CharStrings", RawCff(Dict().Int(391).Op(0)), "no CharStrings!"},
      {"reserved escaped op 25", with_top([](Dict& d) { d.Int(0).Op(Esc(25)); }),
       "reserved DICT op"},
      {"reserved escaped op 40", with_top([](Dict& d) { d.Op(Esc(40)); }), "reserved DICT op"},
      {"byte 255", with_top([](Dict& d) { d.Raw({255}); }), "reserved charstring op"},
      {"SyntheticBase", with_top([](Dict& d) { d.Int(1).Op(Esc(20)); }), "unsupported font type"},
      {"Chameleon", with_top([](Dict& d) { d.Op(Esc(39)); }), "unsupported font type"},
      {"CharstringType 1", with_top([](Dict& d) { d.Int(1).Op(Esc(6)); }),
       "unsupported charstring type"},
      {"CharstringType 1 in Private", with_private([](Dict& d) { d.Int(1).Op(Esc(6)); }),
       "unsupported charstring type"},
      {"FontMatrix of five",
       with_top([](Dict& d) { d.Int(1).Int(0).Int(0).Int(1).Int(0).Op(Esc(7)); }), "stack check"},
      {"zero FontMatrix",
       with_top([](Dict& d) { d.Int(0).Int(0).Int(0).Int(0).Int(0).Int(0).Op(Esc(7)); }),
       "bad FontMatrix"},
      {"tiny FontMatrix", with_top([](Dict& d) {
         // The reciprocal of 1E-9 is a thousand million units per em, far above the accepted
         // range.
         d.Real("1E-9").Int(0).Int(0).Real("1E-9").Int(0).Int(0).Op(Esc(7));
       }),
       "bad FontMatrix"},
      {"FontMatrix above 65535 units", with_top([](Dict& d) {
         // 1 / 0.000015 is about 66667, just over the limit of 65535, so this tests the bound more
         // closely than the case before it.
         d.Real("0.000015").Int(0).Int(0).Real("0.000015").Int(0).Int(0).Op(Esc(7));
       }),
       "bad FontMatrix"},
      {"BCD of 63 characters", big_bcd, "BCD buffer overflow"},
      {"BCD nibble D", with_top([](Dict& d) {
         // Byte 30 opens a BCD number. Its nibbles are the digit 1 and then D, which stands for
         // nothing; the closing 0xFF is never reached as a terminator.
         d.Raw({30, 0x1D, 0xFF}).Op(Esc(2));
       }),
       "reserved nibble code (BCD op)"},
      {"operand missing", with_top([](Dict& d) { d.Op(0); }), "stack check"},
      {"49 operands", with_top([](Dict& d) {
         // The values themselves do not matter: 48 operands fit, and the push of the 49th must
         // fail before the operator is reached.
         for (int i = 0; i < 49; ++i)
           d.Int(i);
         d.Op(Esc(26));
       }),
       "stack overflow"},
      {"16 axes", with_top([](Dict& d) {
         // Two masters, then 16 design coordinates where 15 is the most allowed, then the array
         // length and two SIDs. The total stays below 48 operands, so the axis count is what is
         // refused.
         d.Int(2);
         for (int i = 0; i < 16; ++i)
           d.Int(0);
         d.Int(0).Int(391).Int(392).Op(Esc(24));
       }),
       "stack check"},
      {"17 masters",
       with_top([](Dict& d) { d.Int(17).Int(0).Int(0).Int(391).Int(392).Op(Esc(24)); }),
       "stack check"},
      {"no axes", with_top([](Dict& d) { d.Int(2).Int(0).Int(391).Int(392).Op(Esc(24)); }),
       "stack check"},
      {"lenBuildCharArray 65536",
       with_top([](Dict& d) { d.Int(2).Int(0).Int(65536).Int(391).Int(392).Op(Esc(24)); }),
       "stack check"},
      {"NDV a standard string",
       with_top([](Dict& d) { d.Int(2).Int(0).Int(4).Int(100).Int(392).Op(Esc(24)); }),
       "bad NDV/CDV proc"},
      {"NDV past the strings",
       with_top([](Dict& d) { d.Int(2).Int(0).Int(4).Int(500).Int(392).Op(Esc(24)); }),
       "INDEX bounds"},
      {"ROS without FDArray", RawCff(Dict().Int(391).Int(392).Int(0).Op(Esc(30)).Int(0).Op(17)),
       "missing FDArray operator"},
  };
  // Procedures that run: the NDV is fine, the CDV names a standard string.
  FontSpec standard_cdv = BasicFont();
  const Bytes end = T2("endchar");
  standard_cdv.strings.push_back(std::string(end.begin(), end.end()));  // SID 397
  standard_cdv.top.Int(2).Int(0).Int(4).Int(397).Int(100).Op(Esc(24));
  cases.push_back({"CDV a standard string", BuildCff(standard_cdv), "bad NDV/CDV proc"});
  // The largest counts the registers and the transient array hold.
  FontSpec largest = BasicFont();
  largest.strings.push_back(std::string(end.begin(), end.end()));  // SID 397
  // Sixteen masters and 15 axes are each one below a refused case above, and 65535 is one below
  // the refused array length of 65536. Coordinate i has the value i, so the last one, 14, shows
  // that none was dropped or shifted.
  largest.top.Int(16);
  for (int i = 0; i < 15; ++i)
    largest.top.Int(i);
  largest.top.Int(65535).Int(397).Int(397).Op(Esc(24));
  {
    ReaderHost host(BuildCff(largest));
    host.Open();
    const otc::CFF_FONT_INFO* info = nullptr;
    ASSERT_EQ(host.Run([&] { info = otc::CffFontInfo(host.reader); }), 0) << host.LastError();
    EXPECT_EQ(info->axis_count, 15);
    EXPECT_EQ(info->master_count, 16);
    EXPECT_EQ(info->len_build_char_array, 65535);
    EXPECT_EQ(info->user_design_vector[14], 14 * kOne);
    EXPECT_EQ(host.reader->transient_length, 65535);
  }
  // These build actions for Refusal that ask for one glyph straight after opening, without ReadAll
  // first.
  auto glyph = [](int32_t g) {
    return [g](otc::CFF_READER* r) { otc::CffGlyphInfo(r, g, nullptr); };
  };
  auto advance = [](int32_t g) {
    return [g](otc::CFF_READER* r) {
      int32_t w = 0, h = 0;
      otc::CffGlyphAdvance(r, g, &w, &h);
    };
  };
  const Bytes basic = BuildCff(BasicFont());
  // The font has glyphs 0 to 2: 3 is the first index past the end, -1 is below the start, and 2
  // must still be accepted.
  EXPECT_EQ(Refusal(basic, glyph(3)), "INDEX bounds");
  EXPECT_EQ(Refusal(basic, glyph(-1)), "INDEX bounds");
  EXPECT_EQ(Refusal(basic, advance(3)), "INDEX bounds");
  EXPECT_EQ(Refusal(basic, glyph(2)), "");
  EXPECT_EQ(Refusal(fine_bcd), "");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Refusal(c.data), c.text);
  }
}

// The charset, the encoding and FDSelect refuse what they cannot hold.
TEST(CffReaderRefusal, GlyphTable) {
  struct Case {
    const char* name;
    Bytes charset;
    Bytes encoding;
    const char* text;
  };
  // A range is judged by its end, not just by the glyphs it reaches: SIDs from 0xFFF0 with 0x20
  // more end at 65552 and are refused, though the two glyphs needed would take 65520 and 65521. In
  // the encodings, codes go to glyphs from 1 on, so three codes for two glyphs are one too many.
  // The last case has a supplement mapping code 97 to SID 36, which no glyph carries.
  const Case cases[] = {
      {"charset format 3", {3, 0, 34, 0}, {}, "reserved charset format"},
      {"charset range past SID 65535", {1, 0xFF, 0xFF, 1}, {}, "INDEX bounds"},
      {"charset of format 2 past SID 65535", {2, 0xFF, 0xF0, 0, 0x20}, {}, "INDEX bounds"},
      {"encoding format 2", {0, 0, 34, 0, 35}, {2, 1, 65}, "reserved Encoding format"},
      {"encoding format 0 past the glyphs", {0, 0, 34, 0, 35}, {0, 3, 65, 66, 67}, "INDEX bounds"},
      {"encoding range past the glyphs", {0, 0, 34, 0, 35}, {1, 1, 65, 2}, "INDEX bounds"},
      {"encoding range past code 255", {0, 0, 34, 0, 35}, {1, 1, 255, 1}, "INDEX bounds"},
      {"supplement of an absent SID",
       {0, 0, 34, 0, 35},
       {0x80, 0, 1, 97, 0, 36},
       "supplement SID not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FontSpec f = BasicFont();
    f.charset = c.charset;
    f.encoding = c.encoding;
    EXPECT_EQ(Refusal(BuildCff(f)), c.text);
  }
}

// A CID-keyed font of four glyphs over two font dicts of different widths.
FontSpec CidFont(const Bytes& fdselect) {
  FontSpec f;
  f.cid = true;
  f.top.Int(391).Int(392).Int(3).Op(Esc(30));
  // An identity matrix at the top leaves the scale to the font dicts: 1 * 0.001 gives 1000 units
  // per em.
  f.top.Int(1).Int(0).Int(0).Int(1).Int(0).Int(0).Op(Esc(7));
  f.strings = {"Adobe", "Identity"};
  f.charstrings = {T2("endchar"), T2("100 endchar"), T2("200 endchar"), T2("endchar")};
  // Format 2 with one range: first CID 1 and 2 more after it. Glyph 0 is not listed and keeps id
  // 0.
  f.charset = {2, 0, 1, 0, 2};  // CIDs 1, 2, 3
  cfftest::FdSpec a, b;
  a.top.Real("0.001").Int(0).Int(0).Real("0.001").Int(0).Int(0).Op(Esc(7));
  a.private_dict.Int(500).Op(20).Int(400).Op(21);
  // Twice the first dict's scale, so metrics of glyphs in this dict must come out doubled.
  b.top.Real("0.002").Int(0).Int(0).Real("0.002").Int(0).Int(0).Op(Esc(7));
  b.private_dict.Int(250).Op(20).Int(100).Op(21);
  f.fds = {a, b};
  f.fdselect = fdselect;
  return f;
}

TEST(CffReaderCid, FontDictsAndFdSelect) {
  struct Case {
    const char* name;
    Bytes fdselect;
  };
  // Both forms say the same thing, glyphs 0 and 2 in dict 0 and glyphs 1 and 3 in dict 1, so one
  // set of expectations serves both. Format 3 does it with four ranges of one glyph and a closing
  // sentinel of 4.
  const Case cases[] = {
      {"format 0", {0, 0, 1, 0, 1}},
      {"format 3", {3, 0, 4, 0, 0, 0, 0, 1, 1, 0, 2, 0, 0, 3, 1, 0, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReaderHost host(BuildCff(CidFont(c.fdselect)));
    host.Open();
    const otc::CFF_FONT_INFO* info = nullptr;
    ASSERT_EQ(host.Run([&] {
      info = otc::CffFontInfo(host.reader);
      otc::CffBuildGlyphTable(host.reader);
    }),
              0)
        << host.LastError();
    EXPECT_EQ(info->registry_sid, 391);
    EXPECT_EQ(info->ordering_sid, 392);
    EXPECT_EQ(info->supplement, 3);
    EXPECT_EQ(info->units_per_em, 1000);
    EXPECT_EQ(info->glyph_count, 4);
    const otc::CFF_READER* r = host.reader;
    ASSERT_EQ(r->fd_count, 2);
    EXPECT_EQ(r->fds[0].default_width, 500 * kOne);
    EXPECT_EQ(r->fds[1].nominal_width, 100 * kOne);
    // The first font dict maps to the units per em; the second doubles.
    EXPECT_DOUBLE_EQ(r->fds[0].matrix[0], 1.0);
    EXPECT_DOUBLE_EQ(r->fds[1].matrix[3], 2.0);
    std::vector<int32_t> ids, fds;
    for (int32_t g = 0; g < 4; ++g) {
      ids.push_back(r->glyphs[g].id);
      fds.push_back(r->glyphs[g].fd);
    }
    EXPECT_EQ(ids, (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(fds, (std::vector<int32_t>{0, 1, 0, 1}));
    // Widths from each glyph's own font dict, the second's scaled by 2.
    std::vector<int32_t> widths, heights;
    ASSERT_EQ(host.Run([&] {
      for (int32_t g = 0; g < 4; ++g) {
        const otc::CFF_GLYPH_INFO* glyph = otc::CffGlyphInfo(host.reader, g, nullptr);
        EXPECT_EQ(glyph->id, g);
        widths.push_back(glyph->advance_width);
        heights.push_back(glyph->advance_height);
      }
    }),
              0)
        << host.LastError();
    // Glyph 1 states 100, plus nominal 100, times 2, which is 400. Glyph 2 states 200, plus
    // nominal 400, which is 600. Glyph 0 takes its dict's default of 500, and glyph 3 takes 250
    // times 2.
    EXPECT_EQ(widths, (std::vector<int32_t>{500, 400, 600, 500}));
    // The vertical advance is minus one em, scaled like the widths, so it is doubled for glyphs 1
    // and 3.
    EXPECT_EQ(heights, (std::vector<int32_t>{-1000, -2000, -1000, -2000}));
  }
}

TEST(CffReaderRefusal, FdSelect) {
  struct Case {
    const char* name;
    Bytes fdselect;
    const char* text;
  };
  // Format 3 ranges must start at glyph 0, rise strictly and end with a sentinel equal to the
  // glyph count, here 4. The cases break one of these rules at a time: a start of 1, a sentinel of
  // 1 or 2 after a range starting at 2, and sentinels of 5 and 3.
  const Case cases[] = {
      {"format 1", {1, 0, 0, 0, 0}, "reserved FDSelect format"},
      {"format 0 font dict 2 of 2", {0, 0, 1, 2, 1}, "INDEX bounds"},
      {"format 3 font dict 2 of 2", {3, 0, 1, 0, 0, 2, 0, 4}, "INDEX bounds"},
      {"format 3 not from glyph 0", {3, 0, 1, 0, 1, 0, 0, 4}, "INDEX bounds"},
      {"format 3 going back", {3, 0, 2, 0, 0, 0, 0, 2, 1, 0, 1}, "INDEX bounds"},
      {"format 3 standing still", {3, 0, 2, 0, 0, 0, 0, 2, 1, 0, 2}, "INDEX bounds"},
      {"format 3 past the glyphs", {3, 0, 1, 0, 0, 0, 0, 5}, "INDEX bounds"},
      {"format 3 short of the glyphs", {3, 0, 1, 0, 0, 0, 0, 3}, "INDEX bounds"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Refusal(BuildCff(CidFont(c.fdselect))), c.text);
  }
  FontSpec no_font_dicts = CidFont({0, 0, 0, 0, 0});
  // FDSelect still sends every glyph to dict 0, but the font now has no dicts at all.
  no_font_dicts.fds.clear();
  EXPECT_EQ(Refusal(BuildCff(no_font_dicts)), "INDEX bounds");
  // A font dict 100 000 times the units per em of the first: a glyph's
  // advance that no longer fits is refused, not wrapped.
  FontSpec scaled = CidFont({0, 0, 1, 0, 1});
  // The reciprocal of 0.00002 sets 50000 units per em. The second dict's matrix term of 2 then
  // becomes a scale of 2 * 50000 = 100000.
  scaled.fds[0].top = Dict().Real("0.00002").Int(0).Int(0).Real("0.00002").Int(0).Int(0);
  scaled.fds[0].top.Op(Esc(7));
  scaled.fds[1].top = Dict().Int(2).Int(0).Int(0).Int(2).Int(0).Int(0).Op(Esc(7));
  scaled.fds[1].private_dict = Dict().Int(30000).Op(20);
  auto glyph = [](int32_t g) {
    return [g](otc::CFF_READER* r) { otc::CffGlyphInfo(r, g, nullptr); };
  };
  // Glyph 0 uses the first dict, whose scale is 1, so the same font still gives its metrics. Glyph
  // 3 takes the default width 30000 times 100000, or 3000000000, which exceeds a signed 32-bit
  // integer.
  EXPECT_EQ(Refusal(BuildCff(scaled), glyph(0)), "");
  EXPECT_EQ(Refusal(BuildCff(scaled), glyph(3)), "range check\n");
  // The FDSelect entry turned into a key the reader skips.
  Bytes no_fdselect = BuildCff(CidFont({0, 0, 1, 0, 1}));
  // The pattern is a five-byte integer (prefix 29) followed by the two-byte operator 12 37.
  // Changing only the last byte keeps the DICT's length, so every offset in the font still holds.
  for (size_t i = 0; i + 6 < no_fdselect.size(); ++i)
    if (no_fdselect[i] == 29 && no_fdselect[i + 5] == 12 && no_fdselect[i + 6] == 37) {
      no_fdselect[i + 6] = 38;
      break;
    }
  EXPECT_EQ(Refusal(no_fdselect), "missing FDSelect operator");
  // The first font dict's Private entry (two 5-byte operands) likewise.
  Bytes no_private = BuildCff(CidFont({0, 0, 1, 0, 1}));
  // Prefix 29 twice, five bytes apart, and then operator 18: a size and an offset for Private. The
  // search stops at the first match, and again one byte is swapped so that nothing moves.
  for (size_t i = 0; i + 10 < no_private.size(); ++i)
    if (no_private[i] == 29 && no_private[i + 5] == 29 && no_private[i + 10] == 18) {
      no_private[i + 10] = 13;
      break;
    }
  EXPECT_EQ(Refusal(no_private), "FD missing Private operator");
}

// The charset and encoding forms, and the Standard-code map.
TEST(CffReaderGlyphTable, CharsetsAndEncodings) {
  struct Case {
    const char* name;
    // -1 means no predefined choice. If the byte list is empty as well, the font falls back to
    // ISOAdobe for the charset or Standard for the encoding.
    int charset_predefined;
    Bytes charset;
    int encoding_predefined;
    Bytes encoding;
    std::vector<int32_t> ids;
    std::vector<int32_t> codes;
    std::vector<int32_t> further;  // of glyph 1
  };
  // Codes of -1 mark glyphs the encoding does not reach: .notdef, SIDs 231 and 232 under Standard,
  // or glyphs past the end of a custom list. In "format 2 cut" the range is SID 34 and 256 more,
  // of which three glyphs take 34, 35 and 36.
  const Case cases[] = {
      {"ISOAdobe, Standard", -1, {}, -1, {}, {0, 1, 2, 3}, {-1, 32, 33, 34}, {}},
      {"Expert, Expert", 1, {}, 1, {}, {0, 1, 229, 230}, {-1, 32, 33, 34}, {}},
      {"ExpertSubset", 2, {}, -1, {}, {0, 1, 231, 232}, {-1, 32, -1, -1}, {}},
      {"format 0", -1, {0, 0, 34, 0, 35, 1, 0x86}, -1, {}, {0, 34, 35, 390}, {-1, 65, 66, -1}, {}},
      {"format 1", -1, {1, 0, 34, 1, 0, 100, 0}, -1, {}, {0, 34, 35, 100}, {-1, 65, 66, 165}, {}},
      // A range longer than the font stops at the glyph count.
      {"format 2 cut", -1, {2, 0, 34, 1, 0}, -1, {}, {0, 34, 35, 36}, {-1, 65, 66, 67}, {}},
      {"custom format 0", -1, {}, -1, {0, 2, 97, 65}, {0, 1, 2, 3}, {-1, 97, 65, -1}, {}},
      {"custom format 1", -1, {}, -1, {1, 2, 65, 0, 200, 1}, {0, 1, 2, 3}, {-1, 65, 200, 201}, {}},
      // Codes 65 and 97 on one glyph: the first is its code, the other further.
      {"supplements",
       -1,
       {0, 0, 34, 0, 35, 0, 36},
       -1,
       {0x80, 1, 65, 2, 97, 0, 34, 98, 0, 34},
       {0, 34, 35, 36},
       {-1, 65, -1, -1},
       {97, 98}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FontSpec f = BasicFont();
    f.charset = c.charset;
    f.charset_predefined = c.charset_predefined;
    f.encoding = c.encoding;
    f.encoding_predefined = c.encoding_predefined;
    // Four glyphs instead of BasicFont's three; all the expected lists depend on this count.
    f.charstrings.assign(4, T2("endchar"));
    ReaderHost host(BuildCff(f));
    host.Open();
    // The glyph table has to be built before the direct look at standard_glyph below.
    ASSERT_EQ(host.Run([&] { ReadAll(host.reader); }), 0) << host.LastError();
    const otc::CFF_READER* r = host.reader;
    std::vector<int32_t> ids, codes, further;
    ASSERT_EQ(host.Run([&] {
      for (int32_t g = 0; g < 4; ++g) {
        const otc::CFF_GLYPH_INFO* glyph = otc::CffGlyphInfo(host.reader, g, nullptr);
        ids.push_back(glyph->id);
        codes.push_back(glyph->code);
        // Further codes are collected for glyph 1 alone, in list order, so the expected 97, 98
        // also fixes the order of the supplements.
        if (g != 1) continue;
        for (const otc::CFF_CODE* code = glyph->further_codes; code; code = code->next)
          further.push_back(code->code);
      }
    }),
              0)
        << host.LastError();
    EXPECT_EQ(ids, c.ids);
    EXPECT_EQ(codes, c.codes);
    EXPECT_EQ(further, c.further);
    // The Standard-code map follows the SIDs, whatever the font's encoding.
    for (int32_t g = 1; g < 4; ++g) {
      const int32_t sid = r->glyphs[g].id;
      // The search below has no bound of its own. SIDs 1 to 149 all occur in the Standard
      // encoding, so this test guarantees that it ends; SID 229, for instance, has no code there.
      if (sid < 150 && sid != 0) {
        int code = 0;
        while (kCffStandardEncoding[code] != sid)
          ++code;
        // In "custom format 0" the font gives glyph 1 the code 97, yet its SID 1 is the Standard
        // code 32, so the map must hold glyph 1 at 32.
        EXPECT_EQ(r->standard_glyph[code], g) << "SID " << sid;
      }
    }
  }
}

// What the reader takes from a font, as text, for comparing reads.
std::string Digest(otc::CFF_READER* r) {
  // Numbers end in a space and strings in a bar, so neighbouring values cannot run together and
  // make two different reads look alike.
  std::string out;
  auto add = [&out](int64_t v) { out += std::to_string(v) + " "; };
  const otc::CFF_FONT_INFO* info = otc::CffFontInfo(r);
  for (int64_t v :
       {int64_t(info->font_name_length), info->font_name_offset, int64_t(info->version_sid),
        int64_t(info->weight_sid), int64_t(info->bbox_left), int64_t(info->bbox_top),
        int64_t(info->units_per_em), int64_t(info->italic_angle), int64_t(info->glyph_count),
        int64_t(info->registry_sid), int64_t(info->supplement)})
    add(v);
  for (int32_t g = 0; g < info->glyph_count; ++g) {
    const otc::CFF_GLYPH_INFO* glyph = otc::CffGlyphInfo(r, g, nullptr);
    for (int32_t v : {glyph->id, glyph->code, glyph->advance_width, glyph->advance_height,
                      glyph->bbox_left, glyph->bbox_bottom, glyph->bbox_right, glyph->bbox_top})
      add(v);
    for (const otc::CFF_CODE* code = glyph->further_codes; code; code = code->next)
      add(code->code);
    int32_t width = 0, height = 0;
    otc::CffGlyphAdvance(r, g, &width, &height);
    add(width);
    add(height);
  }
  // Only the font's own strings are covered; they start at SID 391, right after the standard ones.
  for (int32_t sid = 391; sid < 391 + r->string_index.count; ++sid) {
    int32_t length = 0;
    const char* text = otc::CffGetString(r, sid, &length);
    out.append(text, size_t(length)) += "|";
  }
  return out;
}

TEST(CffReaderBlocks, AnyBlockSizeReadsTheSame) {
  FontSpec named = BasicFont();
  // Format 0 with the supplement bit set: glyph 1 has code 65 and, through SID 34, the further
  // code 97. This brings the list of further codes into the digest.
  named.encoding = {0x80, 1, 65, 1, 97, 0, 34};
  named.local_subrs = {T2("0 0 rmoveto 100 50 rlineto return"), T2("-20 vstem return")};
  named.global_subrs = {T2("30 200 -30 300 rrcurveto return")};
  // With fewer than 1240 subroutines the bias is 107, so operand -107 calls subroutine 0 and -106
  // calls subroutine 1. The calls make the reader move between distant parts of the data.
  named.charstrings = {T2("endchar"), T2("120 10 20 -107 callsubr -107 callgsubr endchar"),
                       T2("-106 callsubr 5 5 rmoveto 10 0 rlineto endchar")};
  const Bytes fonts[] = {BuildCff(named), BuildCff(CidFont({0, 0, 1, 0, 1}))};
  for (const Bytes& data : fonts) {
    std::string whole;
    // The first size exceeds the whole font, so that read becomes the reference. Blocks of 1 byte
    // split every value of several bytes, and blocks of 7 make the splits fall at shifting places.
    for (int64_t block : {int64_t(1) << 40, int64_t(1), int64_t(7)}) {
      SCOPED_TRACE(block);
      ReaderHost host(data);
      // The size is set before Open so that it applies from the very first read.
      host.block_size = block;
      host.Open();
      std::string digest;
      ASSERT_EQ(host.Run([&] { digest = Digest(host.reader); }), 0) << host.LastError();
      if (whole.empty()) whole = digest;
      EXPECT_EQ(digest, whole);
    }
  }
}

// INDEX offsets are checked against each other and against the data.
TEST(CffReaderRefusal, IndexOffsets) {
  auto with_strings = [](const Bytes& string_index) {
    // The tail is a CharStrings INDEX of one glyph, reached by operator 17, so the String INDEX is
    // the only part that varies.
    return RawCff([](int32_t at) { return Dict().Int5(at).Op(17); }, Index({T2("endchar")}),
                  string_index);
  };
  auto string_of = [](int32_t sid) {
    return [sid](otc::CFF_READER* r) {
      int32_t length = 0;
      otc::CffGetString(r, sid, &length);
    };
  };
  // Two strings whose middle offset passes the last, then comes back.
  const Bytes crossed = with_strings({0, 2, 1, 1, 9, 3, 'a', 'b'});
  EXPECT_EQ(Refusal(crossed, string_of(391)), "INDEX bounds");
  EXPECT_EQ(Refusal(crossed, string_of(392)), "INDEX bounds");
  struct Case {
    const char* name;
    Bytes strings;
  };
  // No string is asked for here: reading the font is enough to refuse these. Offsets count from 1,
  // so a first offset of 0 is invalid, and in the first case the end is 0x1000 with a single byte
  // of data present.
  const Case cases[] = {
      {"last offset past the data", {0, 1, 2, 0, 1, 0x10, 0, 'a'}},
      {"offSize 5", {0, 1, 5, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2, 'a'}},
      {"offSize 0", {0, 1, 0, 1, 2, 'a'}},
      {"first offset 0", {0, 1, 1, 0, 1}},
      {"last offset below the first", {0, 1, 1, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Refusal(with_strings(c.strings)), "INDEX bounds");
  }
}

TEST(CffReaderMemory, OutOfMemoryAndBoundedRequests) {
  {
    ReaderHost host(BuildCff(BasicFont()));
    host.allocation_limit = 0;
    // Open is called inside Run here because it is the call expected to fail. A failed Open must
    // leave no reader and no block, so there is nothing to close.
    EXPECT_EQ(host.Run([&] { host.Open(); }), cfftest::kFatalCode);
    EXPECT_EQ(host.LastError(), "out of memory");
    EXPECT_EQ(host.reader, nullptr);
    EXPECT_EQ(host.live_blocks, 0);
  }
  {
    // The record is there; the glyph table is not.
    ReaderHost host(BuildCff(BasicFont()));
    host.Open();
    // The limit drops only after Open has its memory, so the failure comes later and Close still
    // has a reader to free.
    host.allocation_limit = 16;
    EXPECT_EQ(host.Run([&] { ReadAll(host.reader); }), cfftest::kFatalCode);
    EXPECT_EQ(host.LastError(), "out of memory");
    host.Close();
    EXPECT_EQ(host.live_blocks, 0);
  }
  // Counts of 65 535 with nothing behind them are refused before anything
  // in proportion to them is taken.
  const Bytes no_offsets = {0xFF, 0xFF, 4, 0, 0, 0, 1};
  const Bytes charstrings = RawCff([](int32_t at) { return Dict().Int5(at).Op(17); }, no_offsets);
  const Bytes fdarray = RawCff(
      [](int32_t at) {
        // The same broken INDEX serves as FDArray and as CharStrings, so the count is refused
        // whichever of the two is read first.
        return Dict().Int(391).Int(392).Int(0).Op(Esc(30)).Int5(at).Op(Esc(36)).Int5(at).Op(17);
      },
      no_offsets);
  for (const Bytes& data : {charstrings, fdarray}) {
    ReaderHost host(data);
    host.Open();
    EXPECT_EQ(host.Run([&] { ReadAll(host.reader); }), cfftest::kFatalCode);
    EXPECT_EQ(host.LastError(), "premature end of data");
    // The reader record is the largest block allowed: a table sized from the claimed 65535 entries
    // would show up here as a bigger request.
    EXPECT_LE(host.largest_request, sizeof(otc::CFF_READER));
    host.Close();
    EXPECT_EQ(host.live_blocks, 0);
  }
}

}  // namespace
