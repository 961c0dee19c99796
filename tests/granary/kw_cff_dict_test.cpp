/*
 * Pins down, byte for byte, how numbers and operators are written into a CFF DICT, and then how
 * strings receive their SIDs. The number tests call the encoders directly or fill a short-lived
 * array whose bytes are copied out before it is freed. The string tests open one context per test,
 * and custom SIDs are handed out in order from 391, so an expected SID depends on every call made
 * before it in the same test. Fatal errors arrive as a thrown int, which the tests catch and
 * compare along with the host's error text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "formats/cff_strings.h"
#include "granary/knotwork.h"
#include "support/knotwork_host.h"
#include "support/numeric_locale.h"

namespace {

using kwtest::Host;
using Bytes = std::vector<uint8_t>;

// Five bytes hold the longest form, a marker byte and a 32-bit value; the returned count cuts the
// buffer to what was written.
Bytes Encoded(int32_t value) {
  uint8_t out[5];
  const int n = EncodeInteger(value, out);
  return Bytes(out, out + n);
}

Bytes Fixed(int32_t value) {
  uint8_t out[5];
  const int n = EncodeFixed(value, out);
  return Bytes(out, out + n);
}

TEST(KwDictNumbersTest, EncodeIntegerUsesTheShortestForm) {
  // The cases sit on both sides of each change of form. One byte holds value + 139, so 107 gives
  // 0xF6. Two bytes hold the distance from 108 in steps of 256: 1131 - 108 = 1023 = 3 * 256 + 255
  // gives 0xF7 + 3 = 0xFA, then 0xFF; negative values do the same from 0xFB. Beyond that, 0x1C
  // leads a 16-bit and 0x1D a 32-bit value, high byte first.
  const struct {
    int32_t value;
    Bytes want;
  } cases[] = {
      {0, {0x8B}},
      {107, {0xF6}},
      {-107, {0x20}},
      {108, {0xF7, 0x00}},
      {1131, {0xFA, 0xFF}},
      {-108, {0xFB, 0x00}},
      {-1131, {0xFE, 0xFF}},
      {1132, {0x1C, 0x04, 0x6C}},
      {-1132, {0x1C, 0xFB, 0x94}},
      {32767, {0x1C, 0x7F, 0xFF}},
      {-32768, {0x1C, 0x80, 0x00}},
      {32768, {0x1D, 0x00, 0x00, 0x80, 0x00}},
      {-32769, {0x1D, 0xFF, 0xFF, 0x7F, 0xFF}},
      {std::numeric_limits<int32_t>::max(), {0x1D, 0x7F, 0xFF, 0xFF, 0xFF}},
      {std::numeric_limits<int32_t>::min(), {0x1D, 0x80, 0x00, 0x00, 0x00}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(Encoded(c.value), c.want);
  }
}

TEST(KwDictNumbersTest, EncodeFixedWritesFractionsAsSixteenDotSixteen) {
  // A value whose low 16 bits are zero is written as the plain integer: 1000 << 16 becomes 1000,
  // and 1000 - 108 = 892 = 3 * 256 + 124 gives 0xFA, 0x7C. Other values take 0xFF and the raw 32
  // bits.
  const struct {
    int32_t value;
    Bytes want;
  } cases[] = {
      {1 << 16, {0x8C}},
      {-(1 << 16), {0x8A}},
      {1000 << 16, {0xFA, 0x7C}},
      {-2000 * 65536, {0x1C, 0xF8, 0x30}},
      {0x00018000, {0xFF, 0x00, 0x01, 0x80, 0x00}},  // 1.5
      {-0x8000, {0xFF, 0xFF, 0xFF, 0x80, 0x00}},     // -0.5
      {1, {0xFF, 0x00, 0x00, 0x00, 0x01}},           // the smallest fraction
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(Fixed(c.value), c.want);
  }
}

class KwDictTest : public ::testing::Test {
 protected:
  void SetUp() override { host_.Open(); }  // sets the arrays' allocator
  Bytes Put(void (*put)(OTC_ARRAY*)) {
    OTC_ARRAY dict;
    otcArrayInit(&dict, 4, 4);
    put(&dict);
    Bytes bytes = kwtest::Bytes(dict);
    otcArrayFree(&dict);
    return bytes;
  }
  // Repeats the steps of Put because a plain function pointer cannot carry the captured value.
  Bytes Real(double value) {
    OTC_ARRAY dict;
    otcArrayInit(&dict, 4, 4);
    DictPutReal(&dict, value);
    Bytes bytes = kwtest::Bytes(dict);
    otcArrayFree(&dict);
    return bytes;
  }
  Host host_;
};

struct RealCase {
  const char* name;
  double value;
  Bytes want;
};
// After 0x1E the text is packed two nibbles a byte: digits as themselves, A for the point, B for a
// positive and C for a negative exponent, E for minus, F for the end, doubled when a nibble is
// left over. So 0.039625 is ".039625", nibbles A 0 3 9 6 2 5 F. Integral values that fit 32 bits
// skip this and use the integer forms.
const RealCase kRealCases[] = {
    {"BlueScale, leading zero dropped", 0.039625, {0x1E, 0xA0, 0x39, 0x62, 0x5F}},
    {"negative keeps its zero", -0.5, {0x1E, 0xE0, 0xA5, 0xFF}},
    {"half", 0.5, {0x1E, 0xA5, 0xFF}},
    {"FontMatrix scale", 0.001, {0x1E, 0xA0, 0x01, 0xFF}},
    {"smallest fixed form", 0.0001, {0x1E, 0xA0, 0x00, 0x1F}},
    {"negative exponent", 1e-05, {0x1E, 0x1C, 0x05, 0xFF}},
    {"mantissa and negative exponent", 1.234e-05, {0x1E, 0x1A, 0x23, 0x4C, 0x05, 0xFF}},
    {"negative value, negative exponent", -1.5e-07, {0x1E, 0xE1, 0xA5, 0xC0, 0x7F}},
    {"positive exponent drops its sign", 1234567.5, {0x1E, 0x1A, 0x23, 0x45, 0x7B, 0x06, 0xFF}},
    {"integral beyond 32 bits", 1e10, {0x1E, 0x1B, 0x10, 0xFF}},
    {"six digits round to a whole text", 123456.7, {0x1E, 0x12, 0x34, 0x57, 0xFF}},
    {"ExpansionFactor", 0.06, {0x1E, 0xA0, 0x6F}},
    {"ItalicAngle", -12.5, {0x1E, 0xE1, 0x2A, 0x5F}},
    {"integral value as an integer", 3.0, {0x8E}},
    {"integral negative", -1131.0, {0xFE, 0xFF}},
    {"integral past 16 bits", 2500000.0, {0x1D, 0x00, 0x26, 0x25, 0xA0}},
    {"not a number stands as zero", std::nan(""), {0x8B}},
};

TEST_F(KwDictTest, DictPutRealWritesTheCLocaleText) {
  for (const RealCase& c : kRealCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Real(c.value), c.want);
  }
}

// The same bytes under a decimal comma: the text never follows the process
// locale.
TEST_F(KwDictTest, DictPutRealIgnoresTheProcessLocale) {
  testsupport::DecimalCommaLocale locale;
  if (!locale.active()) GTEST_SKIP() << "no decimal-comma locale could be set";
  // Encode everything while the comma locale is active and compare only after Restore, so the
  // checks themselves do not run under it.
  std::vector<Bytes> got;
  for (const RealCase& c : kRealCases)
    got.push_back(Real(c.value));
  locale.Restore();
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(kRealCases[i].name);
    EXPECT_EQ(got[i], kRealCases[i].want);
  }
}

// Read the nibbles back as text: the "%g" text of the C locale, one leading
// zero dropped and the exponent's plus sign gone.
std::string NibbleText(const Bytes& bytes) {
  std::string text;
  // Starts past the 0x1E marker and takes the high nibble first: 1E 1A 23 4C 05 FF reads as
  // "1.234e-05". The plus is put back for B because printf prints it.
  for (size_t i = 1; i < bytes.size(); ++i) {
    for (const int nibble : {bytes[i] >> 4, bytes[i] & 0xF}) {
      if (nibble <= 9) text += char('0' + nibble);
      if (nibble == 0xA) text += '.';
      if (nibble == 0xB) text += "e+";
      if (nibble == 0xC) text += "e-";
      if (nibble == 0xE) text += '-';
      if (nibble == 0xF) return text;
    }
  }
  return text + "?";  // no end nibble
}

TEST_F(KwDictTest, DictPutRealAgreesWithPrintfAcrossMagnitudes) {
  std::mt19937_64 random(35);
  std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
  std::uniform_int_distribution<int> exponent(-9, 9);
  int reals = 0;
  for (int i = 0; i < 5000; ++i) {
    const double value = mantissa(random) * std::pow(10.0, exponent(random));
    // Integral values are written as integers, without the 0x1E that the next check expects.
    if (value == std::trunc(value)) continue;
    const Bytes bytes = Real(value);
    ASSERT_EQ(bytes[0], 30);
    // snprintf follows the process locale, so this comparison needs one with a decimal point.
    char want[64];
    std::snprintf(want, sizeof want, "%g", value);
    // Only a text that begins with '0' loses it: "0.5" becomes ".5", while "-0.5" begins with the
    // sign and keeps its zero.
    std::string expected = want[0] == '0' ? want + 1 : want;
    ASSERT_EQ(NibbleText(bytes), expected) << value;
    ++reals;
  }
  // Guards against the skip above leaving too few values compared.
  EXPECT_GT(reals, 4000);
}

TEST_F(KwDictTest, IntegersAndOperators) {
  // Operands come before their operator. An escaped operator takes two bytes, 0x0C and its number,
  // while 13 is written as the single byte 0x0D.
  EXPECT_EQ(Put([](OTC_ARRAY* d) {
              DictPutInteger(d, -100);
              DictPutInteger(d, 50);
              DictPutOp(d, KwEscape(4));
              DictPutInteger(d, 5000);
              DictPutOp(d, 13);
              DictPutOp(d, KwEscape(30));
            }),
            (Bytes{0x27, 0xBD, 0x0C, 0x04, 0x1C, 0x13, 0x88, 0x0D, 0x0C, 0x1E}));
}

// --- String index ---

class KwStringIndexTest : public ::testing::Test {
 protected:
  void SetUp() override { kw_ = host_.Open(); }
  uint16_t Sid(const std::string& text) { return StringGetSID(kw_, text.data(), text.size()); }
  // Looks up without adding; 0xFFFF means the string is not there.
  uint16_t Find(const std::string& text) { return StringFindSID(kw_, text.data(), text.size()); }
  // Returns the SID when the name gets its mark now, and 0xFFFF when it was already marked.
  uint16_t Glyph(const std::string& text) { return GlyphNameAdd(kw_, text.data(), text.size()); }
  Host host_;
  KW_CONTEXT* kw_ = nullptr;
};

TEST_F(KwStringIndexTest, EveryStandardStringHasItsOwnSid) {
  for (int sid = 0; sid < kCffStandardStringCount; ++sid) {
    const std::string text = kCffStandardStrings[sid];
    // A text listed twice in the standard table would fail here, as one look-up cannot return both
    // SIDs.
    ASSERT_EQ(Sid(text), sid) << text;
    ASSERT_EQ(Find(text), sid) << text;
    ASSERT_STREQ(StringGetText(kw_, uint16_t(sid)), text.c_str());
  }
  EXPECT_EQ(kw_->strings->entries.count, 0);  // none became custom
  // Only the counted bytes are looked up.
  EXPECT_EQ(StringGetSID(kw_, "spaceship", 5), 1);
}

TEST_F(KwStringIndexTest, CustomSidsFollowFirstUse) {
  EXPECT_EQ(Find("uni20AC"), 0xFFFF);  // a look-up without adding takes no SID
  EXPECT_EQ(Sid("uni20AC"), 391);
  EXPECT_EQ(Sid("Fixture Regular"), 392);
  EXPECT_EQ(Sid("a1"), 393);
  EXPECT_EQ(Sid("uni20AC"), 391);
  EXPECT_EQ(Find("Fixture Regular"), 392);
  // The empty string is a string like any other and takes the next SID.
  EXPECT_EQ(Sid(""), 394);
  EXPECT_EQ(Find(""), 394);
  EXPECT_STREQ(StringGetText(kw_, 391), "uni20AC");
  EXPECT_STREQ(StringGetText(kw_, 392), "Fixture Regular");
  EXPECT_STREQ(StringGetText(kw_, 394), "");
}

// Many strings inserted in scrambled order: the sorted table still finds
// each of them, and their SIDs keep the order of first use.
TEST_F(KwStringIndexTest, ManyStringsStaySearchable) {
  std::vector<std::string> names;
  std::mt19937 random(7);
  for (int i = 0; i < 3000; ++i) {
    std::string name = "g";
    const int length = 1 + int(random() % 12);
    for (int k = 0; k < length; ++k)
      name += char('a' + random() % 26);
    // The letters hold no digits, so the index at the end makes each name unique and each Sid call
    // below a new string.
    names.push_back(name + std::to_string(i));
  }
  for (size_t i = 0; i < names.size(); ++i)
    ASSERT_EQ(Sid(names[i]), 391 + i);
  // Checked only after all insertions, so an entry must keep its SID whatever was sorted in around
  // it later.
  for (size_t i = 0; i < names.size(); ++i) {
    ASSERT_EQ(Find(names[i]), 391 + i);
    ASSERT_EQ(StringGetText(kw_, uint16_t(391 + i)), names[i]);
  }
  const auto* entries = otcArrayItems<KW_SINDEX_ENTRY>(&kw_->strings->entries);
  // The table is ordered by length first, not by SID; the order among equal lengths is not checked
  // here.
  for (int32_t i = 1; i < kw_->strings->entries.count; ++i) {
    ASSERT_LE(entries[i - 1].length, entries[i].length);
  }
}

TEST_F(KwStringIndexTest, TextsAreCutAndStayValidTogether) {
  const std::string long_text(150, 'x');
  const std::string other = std::string(99, 'y') + "zz";  // 101 characters
  const uint16_t first = Sid(long_text);
  const uint16_t second = Sid(other);
  // Both pointers are taken before either text is read, so a second call that overwrote the first
  // text would show. Each text is cut to 100 characters.
  const char* a = StringGetText(kw_, first);
  const char* b = StringGetText(kw_, second);
  EXPECT_EQ(std::string(a), std::string(100, 'x'));
  EXPECT_EQ(std::string(b), std::string(99, 'y') + "z");
  // Two texts in one message both print.
  char message[512];
  // The two arguments may be evaluated in either order, so "left" and "right" may swap SIDs; the
  // message is the same.
  std::snprintf(message, sizeof message, "%s|%s", StringGetText(kw_, Sid("left")),
                StringGetText(kw_, Sid("right")));
  EXPECT_STREQ(message, "left|right");
}

TEST_F(KwStringIndexTest, UnknownSidIsFatal) {
  Sid("only");  // 391
  for (const uint16_t sid : {uint16_t(392), uint16_t(0xFFFF)}) {
    // Stays 0 if nothing is thrown, which fails the comparison below. The second round uses the
    // same context after the first throw.
    int code = 0;
    try {
      StringGetText(kw_, sid);
    } catch (int thrown) {
      code = thrown;
    }
    EXPECT_EQ(code, kwtest::kFatalCode);
    EXPECT_EQ(host_.Error(), "can't get string for id [" + std::to_string(sid) + "] [?]");
  }
}

// SIDs end at 64999; one string more is refused rather than wrapped onto
// SID 0xFFFF (the "no string" answer) or onto the standard strings.
TEST_F(KwStringIndexTest, SidsEndAtTheFormatsLimit) {
  char name[16];
  // Fills every custom SID, 64609 strings; the fixed width keeps the names distinct and equally
  // long.
  for (int sid = 391; sid <= 64999; ++sid) {
    const int n = std::snprintf(name, sizeof name, "s%05d", sid);
    ASSERT_EQ(StringGetSID(kw_, name, size_t(n)), sid);
  }
  EXPECT_EQ(Find("s64999"), 64999);
  int code = 0;
  try {
    Sid("one more");
  } catch (int thrown) {
    code = thrown;
  }
  EXPECT_EQ(code, kwtest::kFatalCode);
  EXPECT_EQ(host_.Error(), "too many strings");
  // The refused string must not have been left in the table.
  EXPECT_EQ(Find("one more"), 0xFFFF);
}

TEST_F(KwStringIndexTest, GlyphNamesAreMarkedOnce) {
  EXPECT_EQ(Glyph("A"), 34);
  EXPECT_EQ(Glyph("uni0410"), 391);
  EXPECT_EQ(Glyph("A"), 0xFFFF);
  EXPECT_EQ(Glyph("uni0410"), 0xFFFF);
  EXPECT_TRUE(GlyphNameExists(kw_, 34));
  EXPECT_TRUE(GlyphNameExists(kw_, 391));
  EXPECT_FALSE(GlyphNameExists(kw_, 35));
  EXPECT_FALSE(GlyphNameExists(kw_, 60000));  // beyond the marks
  // Sid and Glyph share one numbering, but only Glyph sets a mark, so the later Glyph call returns
  // the same 392 instead of 0xFFFF.
  EXPECT_EQ(Sid("Notice text"), 392);         // a string, not a glyph name
  EXPECT_FALSE(GlyphNameExists(kw_, 392));
  EXPECT_EQ(Glyph("Notice text"), 392);
  GlyphNamesReset(kw_);
  EXPECT_FALSE(GlyphNameExists(kw_, 34));
  EXPECT_FALSE(GlyphNameExists(kw_, 391));
  EXPECT_EQ(Glyph("uni0410"), 391);  // the string stays, the mark is new
  EXPECT_EQ(Glyph("A"), 34);
}

TEST_F(KwStringIndexTest, ResetForgetsCustomStringsAndMarks) {
  EXPECT_EQ(Glyph("first"), 391);
  EXPECT_EQ(Sid("second"), 392);
  StringIndexReset(kw_);
  EXPECT_EQ(Find("first"), 0xFFFF);
  EXPECT_FALSE(GlyphNameExists(kw_, 391));
  // Numbering starts again, so "second" moves from 392 to 391; a SID kept from before the reset no
  // longer names the same string.
  EXPECT_EQ(Sid("second"), 391);
  // SID 391 was marked for "first" before the reset; a mark left over would give 0xFFFF here.
  EXPECT_EQ(Glyph("second"), 391);
  EXPECT_STREQ(StringGetText(kw_, 391), "second");
  host_.Close();
  // Counted only after Close, since an open context still holds blocks of its own.
  EXPECT_EQ(host_.live_blocks, 0);
}

}  // namespace
