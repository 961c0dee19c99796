// Reading whole Type 1 programs into fonts: the keys of the font and Private
// dictionaries, the Multiple Master keys, the eexec forms, the steps that
// complete a font, the abandoned reads and the font-name peek. The programs
// are PostScript text built here (encrypted here when the test needs it) or
// fonts written by our own writer and read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "formats/t1_reader.h"
#include "formats/t1_writer.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/hints.h"
#include "model/mmspace.h"
#include "model/ttinfo.h"
#include "support/outline_fixtures.h"
#include "support/t1_decode.h"
#include "support/t1_fixtures.h"

namespace {

// The start key of the eexec layer. Charstrings are encrypted with T1ISTREAM::charstringKey
// instead, so the two keys must not be swapped between Charstring and Program.
constexpr uint16_t kEexecKey = 55665;

// Works on a copy and keeps the length, one cipher byte for one plain byte. It adds no lead bytes:
// each caller puts four in front itself, because a Type 1 reader drops the first four bytes after
// decryption.
std::string Encrypt(const std::string& plain, uint16_t key) {
  std::string out = plain;
  T1ESTREAM::Encrypt(reinterpret_cast<uint8_t*>(out.data()), out.size(), key);
  return out;
}

// A charstring from text ("0 500 hsbw endchar"), encrypted with its four lead bytes.
std::string Charstring(const std::string& text) {
  const std::vector<uint8_t> plain = t1test::Assemble(text);
  // The values of the four lead bytes do not matter, as they are dropped after decryption. In the
  // eexec forms these bytes are encrypted a second time together with the Private part around
  // them; in the plain form this is their only encryption.
  return Encrypt("1234" + std::string(plain.begin(), plain.end()), T1ISTREAM::charstringKey);
}

// hsbw sets the side bearing 50 and the width 600, so the path starts at 50,0 and runs through
// 550,0 and 550,700 to 50,700. closepath supplies the last edge, which is why FileForms expects
// three lines only.
constexpr const char* kRectangle =
    "50 600 hsbw 0 0 rmoveto 500 0 rlineto 0 700 rlineto -500 0 rlineto closepath endchar";

// The parts of a test program; the defaults make a font of two glyphs.
struct T1TEXT {
  std::string info;  // FontInfo entries
  std::string top;   // font dictionary entries after the FontInfo
  std::string priv;  // Private entries before the Subrs and CharStrings
  // The order gives the glyph indices: .notdef is 0 and A is 1, which the tests rely on when they
  // call GetGlyph(1).
  std::vector<std::pair<std::string, std::string>> glyphs = {{".notdef", "0 500 hsbw endchar"},
                                                             {"A", kRectangle}};
  // When false, PrivatePart leaves out the lines that finish the font as well, so the program goes
  // from the Private entries straight to closefile.
  bool charStrings = true;
};

// The info entries land inside the open FontInfo dictionary. The top entries come after the
// standard ones, so a case can define a key again, such as Encoding, and the later definition is
// the one that counts. The closing "currentdict end" leaves the font dictionary on the operand
// stack for the Private part.
std::string ClearPart(const T1TEXT& t) {
  return "%!PS-AdobeFont-1.0: SerivoxRead 001.000\r%%Title: SerivoxRead\r"
         "12 dict begin\r/FontInfo 10 dict dup begin\r" +
         t.info +
         "end readonly def\r/FontName /SerivoxRead def\r/PaintType 0 def\r"
         "/FontBBox {0 0 600 700} readonly def\r/Encoding StandardEncoding def\r" +
         t.top + "currentdict end\r";
}

// The end closes the Private dictionary, the first put stores CharStrings in the font and the
// second stores Private. It is a constant of its own because AbandonedReads needs its length to
// find where to cut.
constexpr const char* kAfterCharStrings =
    "end\rreadonly put\rnoaccess put\rdup/FontName get exch definefont pop\r";

// The extra entries follow the definitions of RD, ND and NP, so they may use these names. "2
// index" reaches the font dictionary beneath the Private dictionary and its key.
std::string PrivatePart(const T1TEXT& t) {
  std::string p =
      "dup /Private 16 dict dup begin\r/RD{string currentfile exch readstring pop}executeonly def\r"
      "/ND{noaccess def}executeonly def\r/NP{noaccess put}executeonly def\r" +
      t.priv;
  if (t.charStrings) {
    p += "2 index /CharStrings " + std::to_string(t.glyphs.size()) + " dict dup begin\r";
    for (const auto& [name, text] : t.glyphs) {
      const std::string bytes = Charstring(text);
      // The length counts the encrypted bytes with their four lead bytes. Exactly one space may
      // follow RD: a second one would be taken as the first byte of the charstring and shift the
      // rest.
      p += "/" + name + " " + std::to_string(bytes.size()) + " RD " + bytes + " ND\r";
    }
    p += "end\r" + std::string(kAfterCharStrings);
  }
  // closefile marks where the encrypted part ends; what Program appends after it is clear text
  // again.
  return p + "mark currentfile closefile\r";
}

// Eight lines of 64 zeros and a cleartomark, the usual tail of a Type 1 program. With the leading
// carriage return this makes 1 + 8 * 65 + 12 = 533 bytes, which AbandonedReads subtracts through
// size().
std::string Trailer() {
  std::string zeros;
  for (int i = 0; i < 8; ++i)
    zeros += std::string(64, '0') + "\r";
  return "\r" + zeros + "cleartomark\r";
}

// kBinary and kPfb carry the same encrypted bytes, bare or wrapped in segments, while kHex spells
// them as digits.
enum class Form { kBinary, kHex, kPfb, kPlain };

// A PFB segment: the byte 0x80, the type (1 for text, 2 for binary) and the body length in four
// bytes, lowest first. A body of 300 bytes gets the length bytes 2C 01 00 00.
std::string Segment(int type, const std::string& body) {
  std::string header = {char(0x80), char(type)};
  for (int i = 0; i < 4; ++i)
    header += char((body.size() >> (8 * i)) & 0xFF);
  return header + body;
}

// The program in one of its file forms; kPlain leaves the Private part
// unencrypted and without eexec.
std::string Program(const T1TEXT& t, Form form = Form::kBinary) {
  const std::string clear = ClearPart(t);
  const std::string priv = PrivatePart(t);
  // Leaves before the encryption, so the switch below never meets kPlain.
  if (form == Form::kPlain) return clear + priv + "cleartomark\r";
  // A reader tells binary from hexadecimal by the first encrypted bytes. The lead byte 0x11
  // becomes 0x11 ^ 0xD9 = 0xC8, with 0xD9 the high byte of the key; that is no hexadecimal digit,
  // so the data is taken as binary. Other lead bytes would have to keep this property.
  const std::string encrypted = Encrypt("\x11\x22\x33\x44" + priv, kEexecKey);
  const std::string eexec = "currentfile eexec\r";
  switch (form) {
    case Form::kHex: {
      std::string hex;
      static const char kDigits[] = "0123456789abcdef";
      for (size_t i = 0; i < encrypted.size(); ++i) {
        // The cast to unsigned comes first because char may be signed: shifting a negative value
        // would give a negative index into the digits.
        hex += kDigits[uint8_t(encrypted[i]) >> 4];
        hex += kDigits[uint8_t(encrypted[i]) & 15];
        // Breaks the line after 32 bytes, that is 64 digits, so the reader also has to pass over
        // line ends between the digits.
        if (i % 32 == 31) hex += "\r\n";
      }
      return clear + eexec + hex + Trailer();
    }
    case Form::kPfb:
      // Only the encrypted bytes go into a binary segment; the clear text before and after them
      // gets text segments. The end marker of type 3 has no length field, so it is written by hand
      // and not through Segment.
      return Segment(1, clear + eexec) + Segment(2, encrypted) + Segment(1, Trailer()) +
             std::string{char(0x80), char(3)};
    default:
      return clear + eexec + encrypted + Trailer();
  }
}

// The error is not only for failures: a complete font comes with result 1 and kCharStringsRead. A
// result of 0 does not mean that there is no font either, so the tests check the three fields
// separately.
struct READ {
  int result = 0;
  uint16_t error = 0;
  std::unique_ptr<FONT> font;
};

// Starts with a null font pointer, so the reader makes the font. The stream ends with this
// function; a test that needs its warnings has to build the stream itself.
READ ReadBytes(const std::string& bytes, int flags = 0) {
  T1ISTREAM s(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  FONT* font = nullptr;
  READ r;
  r.result = s.ReadFont(&font, {}, flags);
  r.error = s.error;
  // Takes ownership whatever the result is, since a read that stops with an error can still hand
  // over a font.
  r.font.reset(font);
  return r;
}

std::vector<int32_t> Values(const int32_t* values, int32_t count) {
  // A negative count gives an empty list and not a reversed range, so a wrong count shows up as a
  // failed comparison.
  return std::vector<int32_t>(values, values + std::max(count, 0));
}

// Keeps the order of the table, so the comparisons check the sorting too.
std::vector<std::string> StemNames(const EXARRAY<TTINFO_STEMRECORD>& table) {
  std::vector<std::string> names;
  for (const TTINFO_STEMRECORD& r : table)
    names.emplace_back(r.name);
  return names;
}

// A string that was never set and an empty one both give "", so a comparison through this helper
// can't tell them apart.
std::string Text(const OWNED_STRING& s) { return s.Get() ? s.Get() : ""; }

using Check = std::function<void(const FONT&)>;

// Each case adds entries to the FontInfo or the font dictionary of the same small font. The loop
// at the end checks that the whole program was still read before it runs the check of the case, so
// an entry that throws the reader off track fails there.
TEST(T1ReaderTest, FontDictionaryValues) {
  const struct {
    const char* name;
    std::string info;
    std::string top;
    Check check;
  } cases[] = {
      {"a matrix of 1000 units", "", "/FontMatrix [0.001 0 0 0.001 0 0] readonly def\r",
       [](const FONT& f) {
         // The units are the inverse of the vertical scale: 1 / 0.001 = 1000. The head table field
         // has to follow the same number.
         EXPECT_EQ(f.info.upm, 1000);
         EXPECT_EQ(f.ttinfo.head_units_per_em, 1000);
         EXPECT_EQ(f.info.slant_angle, 0.0);
         EXPECT_EQ(f.masters.masters[0].font_matrix[3], 0.001);
       }},
      {"a matrix of 500 units", "", "/FontMatrix [0.002 0 0 0.002 0 0] readonly def\r",
       [](const FONT& f) { EXPECT_EQ(f.info.upm, 500); }},
      {"a slanted matrix", "", "/FontMatrix [0.001 0 0.0002 0.001 0 0] readonly def\r",
       [](const FONT& f) {
         // The slant is atan(0.0002 / 0.001) = atan(0.2), about 11.3099 degrees.
         EXPECT_NEAR(f.info.slant_angle, 11.3099, 1e-4);
         EXPECT_EQ(f.masters.masters[0].font_matrix[2], 0.0002);
       }},
      {"version 001.002", "/version (001.002) readonly def\r", "",
       [](const FONT& f) {
         EXPECT_EQ(Text(f.info.version), "001.002");
         EXPECT_EQ(f.info.version_major, 1);
         // The digits after the point are read as a decimal number, so 002 gives 2 and, further
         // below, 25 gives 25.
         EXPECT_EQ(f.info.version_minor, 2);
       }},
      {"a version scanned from its first digit", "/version (Version 3.25) readonly def\r", "",
       [](const FONT& f) {
         EXPECT_EQ(f.info.version_major, 3);
         EXPECT_EQ(f.info.version_minor, 25);
       }},
      {"a version without digits leaves the numbers", "/version (beta) readonly def\r", "",
       [](const FONT& f) {
         // These are the numbers a new font has, not something read from the string.
         EXPECT_EQ(f.info.version_major, 1);
         EXPECT_EQ(f.info.version_minor, 0);
       }},
      {"names and strings",
       "/FullName (Serivox Read Bold) def\r/FamilyName (Serivox Read) def\r"
       "/Notice (Copyright 1999 Serivox Foundry) def\r/Copyright (Short notice) def\r",
       "",
       [](const FONT& f) {
         EXPECT_EQ(Text(f.info.font_name), "SerivoxRead");
         EXPECT_EQ(Text(f.info.full_name), "Serivox Read Bold");
         EXPECT_EQ(Text(f.info.family_name), "Serivox Read");
         // The program has no entry for a menu name; it is taken from the family name.
         EXPECT_EQ(Text(f.info.menu_name), "Serivox Read");
         EXPECT_EQ(Text(f.info.copyright), "Copyright 1999 Serivox Foundry");
         EXPECT_EQ(f.info.year, 1999);
         EXPECT_EQ(Text(f.info.notice), "Short notice");
       }},
      {"a weight name gives its code and the style bits", "/Weight (Bold) readonly def\r", "",
       [](const FONT& f) {
         EXPECT_EQ(Text(f.info.weight), "Bold");
         EXPECT_EQ(f.info.weight_code, kBoldWeightCode);
         // Compares the whole style word, so the weight may set no bit besides kBold; the italic
         // case below tests its one bit only.
         EXPECT_EQ(f.info.font_style, FONTINFO::kBold);
       }},
      {"an unknown weight name", "/Weight (Wobbly) readonly def\r", "",
       [](const FONT& f) { EXPECT_EQ(f.info.weight_code, -1); }},
      {"an italic angle makes the style italic", "/ItalicAngle -12.5 def\r", "",
       [](const FONT& f) {
         EXPECT_EQ(f.info.italic_angle, -12.5);
         EXPECT_TRUE(f.info.font_style & FONTINFO::kItalic);
       }},
      {"fixed pitch sets the PANOSE proportion", "/isFixedPitch true def\r", "",
       [](const FONT& f) {
         EXPECT_EQ(f.info.is_fixed_pitch, 1);
         // In PANOSE a first digit of 2 means a Latin text face, and a proportion of 9 means
         // monospaced. The first digit has to be set as well, since it decides how the other
         // digits are read.
         EXPECT_EQ(f.info.panose[0], 2);
         EXPECT_EQ(f.info.panose[3], 9);
       }},
      {"proportional pitch", "/isFixedPitch false def\r", "",
       [](const FONT& f) {
         EXPECT_EQ(f.info.is_fixed_pitch, 0);
         EXPECT_EQ(f.info.panose[3], 0);
       }},
      {"underline and identifiers",
       "/UnderlinePosition -120 def\r/UnderlineThickness 60 def\r", "/UniqueID 4711 def\r",
       [](const FONT& f) {
         EXPECT_EQ(f.info.underline_position, -120);
         EXPECT_EQ(f.info.underline_thickness, 60);
         EXPECT_EQ(f.info.unique_id, 4711);
       }},
      {"an XUID", "", "/XUID [1 11 4711] def\r",
       [](const FONT& f) {
         EXPECT_EQ(f.info.xuid_num, 3);
         EXPECT_EQ(Values(f.info.xuid, 3), (std::vector<int32_t>{1, 11, 4711}));
       }},
      {"an XUID beyond 20 values stops at 20", "/version (002.003) def\r",
       "/XUID [1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25] def\r",
       [](const FONT& f) {
         // 25 values go in and 20 stay. The version stands in the FontInfo, which comes before the
         // XUID, so a write past the list would change numbers that are already set.
         EXPECT_EQ(f.info.xuid_num, 20);
         EXPECT_EQ(f.info.xuid[19], 20);
         // The fields after the list are not overwritten.
         EXPECT_EQ(f.info.version_major, 2);
         EXPECT_EQ(f.info.version_minor, 3);
       }},
      {"the standard encoding by name", "", "",
       [](const FONT& f) { EXPECT_EQ(f.encoding_id, 1); }},
      {"an encoding array", "",
       "/Encoding 256 array\r0 1 255 {1 index exch /.notdef put} for\r"
       "dup 65 /A put\rdup 97 /A put\rreadonly def\r",
       [](const FONT& f) {
         // An array in the program makes a custom encoding with id 0, while StandardEncoding by
         // name gives id 1.
         EXPECT_EQ(f.encoding_id, 0);
         ASSERT_TRUE(f.custom_encoding);
         // A name keeps its first code; the empty codes get names of their own.
         EXPECT_STREQ(f.encoding->GetName(65), "A");
         EXPECT_STREQ(f.encoding->GetName(97), "_0097");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    T1TEXT t;
    t.info = c.info;
    t.top = c.top;
    READ r = ReadBytes(Program(t));
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.error, T1ISTREAM::kCharStringsRead);
    // A failed ASSERT leaves the whole test, so the later cases don't run. It is used where going
    // on would dereference null; the other checks are EXPECTs.
    ASSERT_TRUE(r.font);
    EXPECT_EQ(r.font->GlyphCount(), 2);
    c.check(*r.font);
  }
}

// The units per em come from the vertical scale, |1/d| rounded; a scale that
// gives none a font can hold (0, wrapped beyond 16 bits) keeps 1000 and warns.
// The slant is the shear against the same scale.
TEST(T1ReaderTest, FontMatrixUnitsAndSlant) {
  // Rounding makes 1 / 0.00049 = 2040.8 into 2041. A test for zero after narrowing is not enough
  // to catch bad scales: 1 / 1e-8 = 100000000 would wrap to 57600 in 16 bits, and 1 / 0.0000152 =
  // 65789 to 253. Both have to fall back to 1000.
  const struct {
    const char* meaning;
    const char* matrix;
    uint16_t upm;
    // In degrees. In a mirrored matrix shear and scale are both negative, so their quotient and
    // the slant stay positive. Without a vertical scale the shear is set against 0.001, the scale
    // that belongs to the 1000 units kept.
    double slant;
    bool warned;
  } cases[] = {
      {"1000 units", "[0.001 0 0 0.001 0 0]", 1000, 0.0, false},
      {"2048 units slanted 12 degrees", "[0.00048828125 0 0.0001037873836 0.00048828125 0 0]", 2048,
       12.0, false},
      {"a scale cut to five decimals", "[0.00049 0 0 0.00049 0 0]", 2041, 0.0, false},
      {"the most units", "[0.0000152590218967 0 0 0.0000152590218967 0 0]", 65535, 0.0, false},
      {"a mirrored matrix", "[-0.001 0 0 -0.001 0 0]", 1000, 0.0, false},
      {"a mirrored slanted matrix", "[-0.001 0 -0.0002125565617 -0.001 0 0]", 1000, 12.0, false},
      {"half a unit per em", "[2 0 0 2 0 0]", 1000, 0.0, true},
      {"beyond 16 bits", "[1e-8 0 0 1e-8 0 0]", 1000, 0.0, true},
      {"far beyond 16 bits", "[1e-300 0 0 1e-300 0 0]", 1000, 0.0, true},
      {"just beyond 16 bits", "[0.0000152 0 0 0.0000152 0 0]", 1000, 0.0, true},
      {"no vertical scale", "[0.001 0 0 0 0 0]", 1000, 0.0, true},
      {"no vertical scale, slanted as at 1000 units", "[0.001 0 0.0002 0 0 0]", 1000, 11.3099,
       true},
      {"too short to have one", "[0.001 0 0]", 1000, 0.0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meaning);
    T1TEXT t;
    t.top = std::string("/FontMatrix ") + c.matrix + " readonly def\r";
    const std::string bytes = Program(t);
    // Built here and not through ReadBytes because the warnings live in the stream and are checked
    // after the read.
    T1ISTREAM s(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    FONT* read = nullptr;
    // A matrix that can't be used is no failure: the read still returns 1 and only leaves a
    // warning.
    EXPECT_EQ(s.ReadFont(&read, {}, 0), 1);
    std::unique_ptr<FONT> font(read);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->info.upm, c.upm);
    EXPECT_EQ(font->ttinfo.head_units_per_em, c.upm);
    EXPECT_NEAR(font->info.slant_angle, c.slant, 1e-4);
    // Asks for exactly one warning, so a second message about the same matrix fails as well. The
    // ASSERT protects the index in the next line.
    ASSERT_EQ(s.warnings.size(), c.warned ? 1u : 0u);
    if (c.warned) EXPECT_NE(s.warnings[0].find("FontMatrix"), std::string::npos) << s.warnings[0];
  }
}

// Same plan as FontDictionaryValues, with the entries in the encrypted Private part. The values
// are kept per master, but their counts stand once in the font info, so most checks combine the
// two.
TEST(T1ReaderTest, PrivateValues) {
  const struct {
    const char* name;
    std::string priv;
    Check check;
  } cases[] = {
      {"zones read unsorted come out sorted",
       "/BlueValues [700 715 -15 0] def\r/OtherBlues [-200 -190] def\r"
       "/FamilyBlues [710 720 -10 0] def\r/FamilyOtherBlues [-180 -170] def\r",
       [](const FONT& f) {
         const MASTERINFO& m = f.masters.masters[0];
         EXPECT_EQ(Values(m.blue_values, f.info.blue_values_num),
                   (std::vector<int32_t>{-15, 0, 700, 715}));
         EXPECT_EQ(Values(m.other_blues, f.info.other_blues_num),
                   (std::vector<int32_t>{-200, -190}));
         EXPECT_EQ(Values(m.family_blues, f.info.family_blues_num),
                   (std::vector<int32_t>{-10, 0, 710, 720}));
         EXPECT_EQ(Values(m.family_other_blues, f.info.family_other_blues_num),
                   (std::vector<int32_t>{-180, -170}));
       }},
      {"more than 14 blue values stop at 14 and leave the other blues",
       "/OtherBlues [-250 -240] def\r"
       "/BlueValues [0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15] def\r",
       [](const FONT& f) {
         EXPECT_EQ(f.info.blue_values_num, 14);
         // OtherBlues is given first on purpose: a 15th blue value written past its array could
         // then damage values already stored.
         EXPECT_EQ(Values(f.masters.masters[0].other_blues, 2), (std::vector<int32_t>{-250, -240}));
       }},
      {"an array longer than the reader keeps",
       "/OtherBlues [-250 -240] def\r/BlueValues [" + [] {
         // 500 numbers go beyond the reader's own buffer for an array, not only beyond the 14
         // places in the font.
         std::string values;
         for (int i = 0; i < 500; ++i)
           values += std::to_string(i) + " ";
         return values;
       }() + "] def\r",
       [](const FONT& f) {
         EXPECT_EQ(f.info.blue_values_num, 14);
         EXPECT_EQ(f.masters.masters[0].blue_values[13], 13);
         EXPECT_EQ(Values(f.masters.masters[0].other_blues, 2), (std::vector<int32_t>{-250, -240}));
       }},
      {"an array nested deeper than the dimension counters",
       "/BlueValues " + std::string(20, '[') + "-15 0" + std::string(20, ']') + " def\r",
       [](const FONT& f) {
         // With this nesting the count comes out as 1 while both numbers are stored. The next line
         // therefore takes two values by a fixed number and not by the count.
         EXPECT_EQ(f.info.blue_values_num, 1);
         EXPECT_EQ(Values(f.masters.masters[0].blue_values, 2), (std::vector<int32_t>{-15, 0}));
       }},
      {"more than 12 stem snaps stop at 12 and leave the other list",
       "/StdVW [90] def\r/StemSnapV [90] def\r/StdHW [10] def\r"
       "/StemSnapH [10 20 30 40 50 60 70 80 90 100 110 120 130 140] def\r",
       [](const FONT& f) {
         EXPECT_EQ(f.info.stem_snap_h_num, 12);
         // The twelfth of the 14 values is 120; 130 and 140 are dropped. StdHW is in the list
         // already, so nothing needs to be inserted.
         EXPECT_EQ(f.masters.masters[0].stem_snap_h[11], 120);
         EXPECT_EQ(Values(f.masters.masters[0].stem_snap_v, f.info.stem_snap_v_num),
                   (std::vector<int32_t>{90}));
       }},
      {"a standard stem missing from its list is inserted, then sorted",
       "/StdHW [100] def\r/StemSnapH [88 120] def\r",
       [](const FONT& f) {
         // 100 is not in {88, 120}, so it is added, and the sort puts it between the two.
         EXPECT_EQ(Values(f.masters.masters[0].stem_snap_h, f.info.stem_snap_h_num),
                   (std::vector<int32_t>{88, 100, 120}));
         // The stem records follow the finished list: the inserted stem has a record too, and the
         // order is the sorted one.
         EXPECT_EQ(StemNames(f.ttinfo.hstem_data),
                   (std::vector<std::string>{"Y: 88", "Y: 100", "Y: 120"}));
         // Each record is the stem at 1000 units per em, named after its width.
         TTINFO_STEMRECORD expected(100, 1000);
         std::strcpy(expected.name, "Y: 100");
         // Index 1 is the inserted 100, the middle one of the three sorted stems.
         EXPECT_EQ(f.ttinfo.hstem_data.data()[1], expected);
       }},
      {"a standard stem already in its list is not repeated",
       "/StdHW [88] def\r/StemSnapH [120 88] def\r",
       [](const FONT& f) {
         EXPECT_EQ(Values(f.masters.masters[0].stem_snap_h, f.info.stem_snap_h_num),
                   (std::vector<int32_t>{88, 120}));
       }},
      {"a standard stem alone makes the list", "/StdVW [94] def\r",
       [](const FONT& f) {
         EXPECT_EQ(Values(f.masters.masters[0].stem_snap_v, f.info.stem_snap_v_num),
                   (std::vector<int32_t>{94}));
         // The vertical standard stem is kept in stem_width; the horizontal one has the field
         // std_hw, which BlendPrivate checks.
         EXPECT_EQ(f.masters.masters[0].stem_width, 94);
         EXPECT_EQ(StemNames(f.ttinfo.vstem_data), (std::vector<std::string>{"X: 94"}));
       }},
      {"a full list keeps its 12 values and the next list stays",
       "/StdVW [77] def\r/StemSnapV [77] def\r/StdHW [7] def\r"
       "/StemSnapH [10 20 30 40 50 60 70 80 90 100 110 120] def\r",
       [](const FONT& f) {
         EXPECT_EQ(f.info.stem_snap_h_num, 12);
         // StdHW 7 is missing from the list, but there is no thirteenth place, so it is left out.
         // Inserting it in front would either push out 120 or run on into the next list, which the
         // 77 would show.
         EXPECT_EQ(Values(f.masters.masters[0].stem_snap_h, 12),
                   (std::vector<int32_t>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120}));
         EXPECT_EQ(Values(f.masters.masters[0].stem_snap_v, f.info.stem_snap_v_num),
                   (std::vector<int32_t>{77}));
         EXPECT_EQ(f.ttinfo.hstem_data.Count(), 12);
       }},
      {"scalars",
       "/BlueScale 0.05 def\r/BlueShift 9 def\r/BlueFuzz 0 def\r/ForceBold true def\r"
       "/ForceBoldThreshold 0.6 def\r/LanguageGroup 1 def\r/MinFeature {16 16} def\r"
       "/password 5839 def\r",
       [](const FONT& f) {
         EXPECT_EQ(f.masters.masters[0].blue_scale, 0.05);
         // A plain value reaches a master far beyond the one this font has, not just the first, so
         // masters added later start from the same blue scale.
         EXPECT_EQ(f.masters.masters[5].blue_scale, 0.05);
         EXPECT_EQ(f.masters.masters[0].blue_shift, 9);
         EXPECT_EQ(f.masters.masters[0].blue_fuzz, 0);
         EXPECT_EQ(f.masters.masters[0].force_bold, 1);
         // The threshold is kept once for the font, not per master. LanguageGroup, MinFeature and
         // password have no check of their own here; reading past them must not disturb the
         // entries around them.
         EXPECT_EQ(f.masters.force_bold_threshold, 0.6);
       }},
      {"entries ended by another procedure name",
       "/|- {noaccess def} executeonly def\r/BlueValues [-10 0] |-\r/BlueShift 3 |-\r",
       [](const FONT& f) {
         // The entries end in |- where the other cases use def, so the reader must not depend on
         // the word that ends an entry.
         EXPECT_EQ(Values(f.masters.masters[0].blue_values, f.info.blue_values_num),
                   (std::vector<int32_t>{-10, 0}));
         EXPECT_EQ(f.masters.masters[0].blue_shift, 3);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    T1TEXT t;
    t.priv = c.priv;
    READ r = ReadBytes(Program(t));
    EXPECT_EQ(r.result, 1);
    ASSERT_TRUE(r.font);
    EXPECT_EQ(r.font->GlyphCount(), 2);
    c.check(*r.font);
  }
}

// The design-space keys of a font with two masters on one "Weight" axis.
constexpr const char* kTwoMasters =
    "/BlendDesignPositions [[0][1]] def\r/BlendDesignMap [[[200 0][900 1]]] def\r"
    "/BlendAxisTypes [/Weight] def\r";

// Covers the keys that stand in the FontInfo. The cases with result 0 stop the read at the bad key
// with an error of their own, yet they still return the font with what was read before;
// AbandonedReads has the errors that return no font.
TEST(T1ReaderTest, MultipleMasterKeys) {
  const struct {
    const char* name;
    std::string info;
    int result;
    uint16_t error;
    Check check;
  } cases[] = {
      {"two masters on one axis", "/BlendDesignPositions [[0][1000]] def\r", 1,
       T1ISTREAM::kCharStringsRead,
       [](const FONT& f) {
         const MMSPACE& mm = *f.mm_space;
         EXPECT_EQ(mm.master_count, 2);
         EXPECT_EQ(mm.axis_count, 1);
         EXPECT_EQ(mm.masters[0].position[0], 0.0);
         // The far corner of an axis may be written as 1000 as well as 1, and it is stored as
         // given.
         EXPECT_EQ(mm.masters[1].position[0], 1000.0);
         // Master numbers count from 1, one above the index.
         EXPECT_EQ(mm.masters[1].number, 2);
         EXPECT_EQ(f.info.weight_vector.count, 2);
         // The glyphs must have as many masters as the font, which works because the positions are
         // read long before the CharStrings.
         EXPECT_EQ(f.GetGlyph(1)->Masters(), 2);
       }},
      {"axis types name the axes and the weight and width", std::string(kTwoMasters) +
       "/BlendAxisTypes [/Weight /Width] def\r", 1, T1ISTREAM::kCharStringsRead,
       [](const FONT& f) {
         const MMSPACE& mm = *f.mm_space;
         // kTwoMasters already names one axis; the second BlendAxisTypes entry replaces that and
         // raises the axis count from 1 to 2.
         ASSERT_EQ(mm.axis_count, 2);
         EXPECT_STREQ(mm.axes[0]->name, "Weight");
         EXPECT_STREQ(mm.axes[1]->name, "Width");
         EXPECT_STREQ(mm.axes[1]->short_name, "Wd");
         // A font with a weight or width axis has no single weight or width, so the name becomes
         // "all".
         EXPECT_EQ(Text(f.info.weight), "all");
         EXPECT_EQ(Text(f.info.width), "all");
       }},
      {"the design map, the weights and the master names",
       std::string(kTwoMasters) + "/WeightVector [0.25 0.75] def\r", 1,
       T1ISTREAM::kCharStringsRead,
       [](const FONT& f) {
         const MMSPACE& mm = *f.mm_space;
         EXPECT_EQ(mm.design_map_count[0], 2);
         EXPECT_EQ(mm.design_map[0][0].design, 200.0);
         EXPECT_EQ(mm.design_map[0][1].design, 900.0);
         EXPECT_EQ(mm.design_map[0][1].normalized, 1.0);
         // The name is made of the short name of the axis, the position on it and a space, so the
         // position 0 on Weight gives "Wt0 ".
         EXPECT_STREQ(mm.masters[0].name, "Wt0 ");
         EXPECT_STREQ(mm.masters[1].name, "Wt1 ");
         EXPECT_EQ(f.info.weight_vector.x[1], 0.75);
         // The weight vector goes to both the x and the y weights, and also to the preview weights
         // checked next.
         EXPECT_EQ(f.info.weight_vector.y[1], 0.75);
         EXPECT_EQ(f.preview_weights.x[0], 0.25);
         EXPECT_EQ(f.preview_weights.count, 2);
       }},
      {"a design map beyond 10 points keeps 10",
       "/BlendDesignPositions [[0][1]] def\r/BlendDesignMap [[[0 0][1 0.1][2 0.2][3 0.3]"
       "[4 0.4][5 0.5][6 0.6][7 0.7][8 0.8][9 0.9][10 0.95][11 1]]] def\r",
       1, T1ISTREAM::kCharStringsRead,
       [](const FONT& f) {
         const MMSPACE& mm = *f.mm_space;
         EXPECT_EQ(mm.design_map_count[0], 10);
         // Twelve points are given. The tenth, with design value 9, is the last one kept.
         EXPECT_EQ(mm.design_map[0][9].design, 9.0);
         // The row of the next axis follows directly, so an eleventh point written past the first
         // row would land here.
         EXPECT_EQ(mm.design_map[1][0].design, 0.0);
         EXPECT_EQ(mm.design_map[1][0].normalized, 0.0);
       }},
      {"axis names beyond 4 are dropped",
       "/BlendDesignPositions [[0][1]] def\r/BlendAxisTypes [/A /B /C /D /E /F] def\r", 1,
       T1ISTREAM::kCharStringsRead,
       [](const FONT& f) {
         // Six names are given for one axis; the count rises to the limit of 4 and the fourth name
         // is D.
         EXPECT_EQ(f.mm_space->axis_count, 4);
         EXPECT_STREQ(f.mm_space->axes[3]->name, "D");
       }},
      {"a design map without an axis", "/BlendDesignMap [[[200 0][900 1]]] def\r", 0,
       T1ISTREAM::kDesignMapWithoutAxis, nullptr},
      {"a design map without its bracket",
       "/BlendDesignPositions [[0][1]] def\r/BlendDesignMap 5 def\r", 0,
       T1ISTREAM::kBracketExpected, nullptr},
      {"axis types without their bracket", "/BlendAxisTypes /Weight def\r", 0,
       T1ISTREAM::kBracketExpected, nullptr},
      {"a design map of triples", "/BlendDesignPositions [[0][1]] def\r"
       "/BlendDesignMap [[[200 0 1][900 1 1]]] def\r", 0, T1ISTREAM::kDesignMapNotPairs, nullptr},
      {"a design map of one point", "/BlendDesignPositions [[0][1]] def\r"
       "/BlendDesignMap [[[200 0]]] def\r", 0, T1ISTREAM::kDesignMapNotPairs,
       [](const FONT& f) { EXPECT_EQ(f.mm_space->design_map_count[0], 0); }},
      {"a design map whose design values go back", "/BlendDesignPositions [[0][1]] def\r"
       "/BlendDesignMap [[[900 0][200 1]]] def\r", 0, T1ISTREAM::kDesignMapNotPairs,
       [](const FONT& f) { EXPECT_EQ(f.mm_space->design_map_count[0], 0); }},
      {"a design map short of an axis", "/BlendDesignPositions [[0 0][1 0][0 1][1 1]] def\r"
       "/BlendDesignMap [[[200 0][900 1]]] def\r", 0, T1ISTREAM::kDesignMapNotPairs, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    T1TEXT t;
    t.info = c.info;
    READ r = ReadBytes(Program(t));
    EXPECT_EQ(r.result, c.result);
    EXPECT_EQ(r.error, c.error);
    // Also holds for the cases that end with an error, which lets their checks look at what the
    // font kept.
    ASSERT_TRUE(r.font);
    if (c.check) c.check(*r.font);
  }
}

TEST(T1ReaderTest, RefusedMultipleMaster) {
  // Each key has to trigger the refusal by itself, since a program may bring them in any order or
  // leave some out.
  for (const char* key : {"/BlendDesignPositions [[0][1]] def\r", "/BlendDesignMap [] def\r",
                          "/BlendAxisTypes [/Weight] def\r", "/Blend 3 dict dup begin end def\r"}) {
    SCOPED_TRACE(key);
    T1TEXT t;
    t.info = key;
    READ r = ReadBytes(Program(t), T1ISTREAM::kRefuseMultipleMaster);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.error, T1ISTREAM::kMultipleMasterRefused);
    ASSERT_TRUE(r.font);
    // The font still has one master, so the refusal comes before the key changes the design space.
    // No glyphs are there because the CharStrings come later in the program.
    EXPECT_EQ(r.font->mm_space->master_count, 1);
    EXPECT_EQ(r.font->GlyphCount(), 0);
  }
  // The flag must not affect a program without those keys.
  T1TEXT plain;
  EXPECT_EQ(ReadBytes(Program(plain), T1ISTREAM::kRefuseMultipleMaster).result, 1);
}

// In a Blend dictionary an array holds one group for each value, and a group holds one number for
// each master. The first case has four groups of two, so the count is 4 and each master takes its
// own column.
TEST(T1ReaderTest, BlendPrivate) {
  const struct {
    const char* name;
    std::string blend;
    uint16_t error;
    Check check;
  } cases[] = {
      {"zones and stem snaps per master",
       "/BlueValues [[-15 -20][0 0][700 720][715 735]] def\r"
       "/StemSnapH [[80 90][100 120]] def\r/StdHW [80 90] def\r",
       T1ISTREAM::kCharStringsRead,
       [](const FONT& f) {
         EXPECT_EQ(f.info.blue_values_num, 4);
         // Master 0 takes the first number of each group and master 1 below takes the second.
         EXPECT_EQ(Values(f.masters.masters[0].blue_values, 4),
                   (std::vector<int32_t>{-15, 0, 700, 715}));
         EXPECT_EQ(Values(f.masters.masters[1].blue_values, 4),
                   (std::vector<int32_t>{-20, 0, 720, 735}));
         EXPECT_EQ(Values(f.masters.masters[1].stem_snap_h, f.info.stem_snap_h_num),
                   (std::vector<int32_t>{90, 120}));
         EXPECT_EQ(f.masters.masters[1].std_hw, 90);
       }},
      {"scalars per master",
       "/BlueScale [0.04 0.05] def\r/BlueShift [7 8] def\r/BlueFuzz [1 2] def\r"
       "/ForceBold [false true] def\r/StdVW [90 130] def\r",
       T1ISTREAM::kCharStringsRead,
       [](const FONT& f) {
         EXPECT_EQ(f.masters.masters[1].blue_scale, 0.05);
         EXPECT_EQ(f.masters.masters[0].blue_scale, 0.04);
         EXPECT_EQ(f.masters.masters[1].blue_shift, 8);
         EXPECT_EQ(f.masters.masters[1].blue_fuzz, 2);
         EXPECT_EQ(f.masters.masters[0].force_bold, 0);
         EXPECT_EQ(f.masters.masters[1].force_bold, 1);
         EXPECT_EQ(f.masters.masters[1].stem_width, 130);
         // A standard stem without a snap list makes a list of one on each master, as it does in a
         // font with one master.
         EXPECT_EQ(Values(f.masters.masters[1].stem_snap_v, f.info.stem_snap_v_num),
                   (std::vector<int32_t>{130}));
       }},
      {"groups of another count than the masters", "/BlueValues [[-15 -20 -25][0 0 0]] def\r",
       T1ISTREAM::kBlendCount, nullptr},
      {"a group short of a master leaves the zones read before",
       "/BlueValues [[-15 -20][0]] def\r", T1ISTREAM::kBlendCount,
       [](const FONT& f) {
         // The plain BlueValues from before the Blend are still complete, so the groups are
         // counted before the first number is stored.
         EXPECT_EQ(Values(f.masters.masters[0].blue_values, f.info.blue_values_num),
                   (std::vector<int32_t>{-5, 0}));
       }},
      {"a standard stem short of a master", "/StdHW [80] def\r", T1ISTREAM::kBlendCount,
       nullptr},
      {"a blue scale short of a master", "/BlueScale [0.04] def\r", T1ISTREAM::kBlendCount,
       nullptr},
      {"a blue shift of nested groups", "/BlueShift [[7 8][9 10]] def\r", T1ISTREAM::kCharStringsRead,
       [](const FONT& f) { EXPECT_EQ(f.masters.masters[1].blue_shift, 8); }},
      {"a blue fuzz of a third dimension", "/BlueFuzz [[[1 2]][[3 4]]] def\r",
       T1ISTREAM::kBlendCount, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    T1TEXT t;
    t.info = kTwoMasters;
    // The plain BlueValues are read first so that a rejected array has something to leave
    // untouched. "3 index" reaches the font dictionary from inside the Private dictionary. No end
    // closes the Blend dictionary, so the CharStrings follow while it is open.
    t.priv = "/BlueValues [-5 0] def\r3 index /Blend get /Private get begin\r" + c.blend;
    READ r = ReadBytes(Program(t));
    EXPECT_EQ(r.error, c.error);
    // A wrong count ends the read with result 0, but the font is still handed over.
    EXPECT_EQ(r.result, c.error == T1ISTREAM::kCharStringsRead ? 1 : 0);
    ASSERT_TRUE(r.font);
    if (c.check) c.check(*r.font);
  }
}

TEST(T1ReaderTest, PrivateOutsideDecryption) {
  // Only the Private dictionary of the encrypted part opens a Blend
  // dictionary; a Blend anywhere else is passed over.
  T1TEXT t;
  t.info = kTwoMasters;
  t.priv = "/Blend 3 dict dup begin\r/BlueScale [0.04 0.05] def\rend def\r";
  for (Form form : {Form::kBinary, Form::kPlain}) {
    SCOPED_TRACE(form == Form::kPlain ? "plain" : "encrypted");
    READ r = ReadBytes(Program(t, form));
    EXPECT_EQ(r.result, 1);
    ASSERT_TRUE(r.font);
    EXPECT_EQ(r.font->GlyphCount(), 2);
    // 0.039625 is the default BlueScale of the Type 1 format, still there because the Blend was
    // passed over. In the encrypted form master 1 takes the second number, 0.05.
    EXPECT_EQ(r.font->masters.masters[1].blue_scale, form == Form::kPlain ? 0.039625 : 0.05);
  }
}

TEST(T1ReaderTest, FileForms) {
  T1TEXT t;
  // One entry that only the Private part can supply, so its count shows that the part was decoded
  // in each form.
  t.priv = "/BlueValues [-15 0 700 715] def\r";
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"binary after clear text", Program(t, Form::kBinary)},
      {"hexadecimal", Program(t, Form::kHex)},
      {"segments", Program(t, Form::kPfb)},
      {"plain text", Program(t, Form::kPlain)},
      {"hexadecimal after a line feed too",
       [&] {
         std::string p = Program(t, Form::kHex);
         const std::string eexec = "currentfile eexec\r";
         // The carriage return after eexec is part of the searched text, so the extra line ends go
         // between it and the first digit. The reader has to skip them before it decides whether
         // the data is hexadecimal or binary.
         p.insert(p.find(eexec) + eexec.size(), "\n\r\n");
         return p;
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    READ r = ReadBytes(c.bytes);
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.error, T1ISTREAM::kCharStringsRead);
    ASSERT_TRUE(r.font);
    EXPECT_EQ(Text(r.font->info.font_name), "SerivoxRead");
    ASSERT_EQ(r.font->GlyphCount(), 2);
    EXPECT_STREQ(r.font->GetGlyph(1)->Name(), "A");
    EXPECT_EQ(r.font->GetGlyph(1)->Width(), 600);
    // The side bearing 50 is added to the starting point 0,0. The same text in each form shows
    // that both layers of encryption were undone.
    EXPECT_EQ(fixtures::Describe(*r.font->GetGlyph(1)),
              "move 50,0 | line 550,0 | line 550,700 | line 50,700");
    EXPECT_EQ(r.font->info.blue_values_num, 4);
  }
}

TEST(T1ReaderTest, EndOfThePrivatePart) {
  // Without CharStrings the program ends at cleartomark; closefile switches
  // the decryption off so that the trailer is read as clear text.
  T1TEXT t;
  t.charStrings = false;
  t.priv = "/BlueValues [-15 0] def\r";
  for (Form form : {Form::kBinary, Form::kHex}) {
    SCOPED_TRACE(form == Form::kHex ? "hexadecimal" : "binary");
    READ r = ReadBytes(Program(t, form));
    EXPECT_EQ(r.result, 1);
    // Result 1 goes with error 0 here: kCharStringsRead is set only when there were CharStrings to
    // read.
    EXPECT_EQ(r.error, 0);
    ASSERT_TRUE(r.font);
    EXPECT_EQ(r.font->GlyphCount(), 0);
    EXPECT_EQ(r.font->info.blue_values_num, 2);
  }
  // A clear-text marker after eexec: the rest is read without decryption.
  T1TEXT clear;
  // The four bytes are encrypted so that decrypting them gives the marker. The words after it are
  // notes that have to be passed over before the unencrypted Private part begins.
  const std::string marker = Encrypt("adbe", kEexecKey) + " some notes\r";
  READ r = ReadBytes(ClearPart(clear) + "currentfile eexec\r" + marker + PrivatePart(clear) +
                     "cleartomark\r");
  EXPECT_EQ(r.result, 1);
  ASSERT_TRUE(r.font);
  EXPECT_EQ(r.font->GlyphCount(), 2);
}

// These reads end so early, or with such unusable master positions, that no font is returned. Each
// case runs twice: once with a font the reader makes and once with one the caller owns.
TEST(T1ReaderTest, AbandonedReads) {
  T1TEXT t;
  // The binary form encrypts byte for byte, so the lengths of the plain tail can be subtracted
  // from the end of the file. The 6 further bytes in the first case are " ND\r", which is 4, and
  // the last 2 of the charstring of A; its stated length then runs past the end.
  const std::string whole = Program(t);
  T1TEXT fractional;
  // Only the corners of the design space are accepted for masters, and 500.5 is between them.
  fractional.info = "/BlendDesignPositions [[0][500.5]] def\r";
  T1TEXT tooMany;
  tooMany.info = "/BlendDesignPositions [[0][1][0][1][0][1][0][1][0][1][0][1][0][1][0][1][0]] def\r";
  T1TEXT tooManyAxes;
  tooManyAxes.info = "/BlendDesignPositions [[0 0 0 0 0][1 1 1 1 1]] def\r";
  T1TEXT noMaster;
  noMaster.info = "/BlendDesignPositions [] def\r";
  T1TEXT shortMaster;
  shortMaster.info = "/BlendDesignPositions [[0 0][1]] def\r";
  const struct {
    const char* name;
    std::string bytes;
    uint16_t error;
  } cases[] = {
      {"cut inside the last CharStrings entry",
       whole.substr(0, whole.size() - Trailer().size() - std::strlen(kAfterCharStrings) -
                           std::strlen("mark currentfile closefile\r") - std::strlen("end\r") - 6),
       0},
      {"cut inside the font information", whole.substr(0, 120), 0},
      {"no program at all", "", 0},
      {"a master between the corners", Program(fractional), T1ISTREAM::kFractionalPosition},
      {"17 masters", Program(tooMany), T1ISTREAM::kFractionalPosition},
      {"5 axes", Program(tooManyAxes), T1ISTREAM::kFractionalPosition},
      {"no master", Program(noMaster), T1ISTREAM::kFractionalPosition},
      {"a master short of a coordinate", Program(shortMaster), T1ISTREAM::kFractionalPosition},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int live = g_FontCount;
    READ r = ReadBytes(c.bytes);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.error, c.error);
    EXPECT_FALSE(r.font);
    // The result object is still alive, so a font in it would be counted. An equal count shows
    // that the half-built font was destroyed and not just dropped from the result.
    EXPECT_EQ(g_FontCount, live);

    // A font of the caller's stays with the caller.
    T1ISTREAM s(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size());
    auto own = std::make_unique<FONT>();
    FONT* font = own.get();
    EXPECT_EQ(s.ReadFont(&font, {}, 0), 0);
    EXPECT_EQ(font, own.get());
    // Positions that were refused must not reach the caller's font, which keeps its single master.
    // The font is destroyed by its unique_ptr after this, so the reader may not delete it on
    // failure.
    EXPECT_EQ(own->mm_space->master_count, 1);
  }

  // A stream that failed before the read gives no font either.
  T1ISTREAM missing("/nonexistent/folder/font.pfb");
  FONT* font = nullptr;
  EXPECT_EQ(missing.ReadFont(&font, {}, 0), 0);
  EXPECT_FALSE(font);
}

TEST(T1ReaderTest, ProgressAndCancel) {
  T1TEXT t;
  // Enough glyphs to cross a few positions the stream reports.
  for (int i = 0; i < 40; ++i)
    t.glyphs.emplace_back("g" + std::to_string(i), kRectangle);
  const std::string bytes = Program(t);
  std::vector<std::pair<int, intptr_t>> calls;
  // Starts at -1, which no range of a file has, so values left unset can't pass for a reported
  // range.
  int32_t range[2] = {-1, -1};
  auto record = [&](int what, intptr_t data) {
    // For kRange the data is the address of two 32-bit numbers, start and end. They are copied
    // during the call, because the pointer need not stay valid after it.
    if (what == progress::kRange) std::memcpy(range, reinterpret_cast<const int32_t*>(data), 8);
    calls.emplace_back(what, data);
    // Zero lets the read go on; the cancelling callback below returns 1.
    return 0;
  };
  {
    T1ISTREAM s(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    FONT* font = nullptr;
    EXPECT_EQ(s.ReadFont(&font, record, 0), 1);
    std::unique_ptr<FONT> owned(font);
    ASSERT_FALSE(calls.empty());
    // The range must come before the first position, or a progress display would have no scale for
    // it.
    EXPECT_EQ(calls[0].first, progress::kRange);
    EXPECT_EQ(range[0], 0);
    EXPECT_EQ(range[1], int32_t(bytes.size()));
  }
  // A cancel keeps what was read and ends with result 0.
  T1ISTREAM s(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  FONT* font = nullptr;
  // Cancels at the first reported position of 1024 or more. The font name stands well before that,
  // so it must be in the font afterwards.
  EXPECT_EQ(s.ReadFont(&font, [](int what, intptr_t data) {
              return what == progress::kPosition && data >= 1024 ? 1 : 0;
            }, 0), 0);
  std::unique_ptr<FONT> owned(font);
  EXPECT_EQ(s.error, T1ISTREAM::kCancelled);
  // Unlike the abandoned reads, a cancelled read hands its partial font to the caller, who has to
  // free it.
  ASSERT_TRUE(owned);
  EXPECT_EQ(Text(owned->info.font_name), "SerivoxRead");
}

TEST(T1ReaderFontNameTest, Names) {
  const std::string font = Program(T1TEXT{});
  // The peek stops at the Private dictionary and passes over procedures and comments, so a
  // FontName there is not found. The header is compared without regard to case, and a CIDFontName
  // counts as a name too.
  const struct {
    const char* name;
    std::string bytes;
    // Includes the terminator: a capacity of 8 holds the 7 letters of "Serivox" and the zero.
    size_t capacity;
    int result;
    const char* expected;
  } cases[] = {
      {"the name of a font", font, 64, 1, "SerivoxRead"},
      {"the name of a segmented font", Program(T1TEXT{}, Form::kPfb), 64, 1, "SerivoxRead"},
      {"cut to the capacity with its terminator", font, 8, 1, "Serivox"},
      {"a capacity of one holds the terminator only", font, 1, 1, ""},
      {"no capacity", font, 0, 0, nullptr},
      {"not a PostScript font", "%!PS-Script\r/FontName /X def\r", 64, 0, nullptr},
      {"the header in other case", "%!ps-adobe-3.0 Resource-CIDFont\r/CIDFontName /Cid def\r",
       64, 1, "Cid"},
      {"a name after the Private dictionary", "%!PS-AdobeFont-1.0\r/Private 8 dict\r"
       "/FontName /Late def\r", 64, 0, nullptr},
      {"a name inside a procedure or a comment",
       "%!PS-AdobeFont-1.0\r{ /FontName /Inner def }\r% /FontName /Comment def\r"
       "/FontInfo 2 dict dup begin\r/FullName (Full) def\rend def\r/FontName/Outer def\r",
       64, 1, "Outer"},
      {"no name at all", "%!PS-AdobeFont-1.0\r/FullName (Full) def\r", 64, 0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    T1ISTREAM s(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size());
    // One byte more than the reader is told about, filled with a mark. With capacity 0 that byte
    // is the whole buffer, so the mark also shows that nothing was written.
    std::vector<char> buffer(c.capacity + 1, '#');
    EXPECT_EQ(s.ReadFontName(buffer.data(), c.capacity), c.result);
    EXPECT_EQ(buffer[c.capacity], '#');  // nothing written past the capacity
    if (c.expected) EXPECT_STREQ(buffer.data(), c.expected);
  }
}

// ---- round trips through our writer ----

// The read font's glyph of that name, null when there is none.
const GLYPH* FindGlyph(const FONT& font, const char* name) {
  for (int32_t i = 0; i < font.GlyphCount(); ++i) {
    const GLYPH* g = font.GetGlyph(i);
    if (g && g->Name() && std::strcmp(g->Name(), name) == 0) return g;
  }
  return nullptr;
}

// The stems as sorted (bottom edge, width) pairs: a stem given with a
// negative width is the same stem as its edges swapped, and the stem
// triplets come back in their own order.
std::vector<std::pair<int, int>> StemsOf(const EXARRAY<SHINT>& hints) {
  std::vector<std::pair<int, int>> stems;
  for (const SHINT& h : hints) {
    // The two ghost widths are markers and not sizes, so swapping the edges would destroy their
    // meaning. They are compared as they stand.
    const bool ghost = h.width == SHINT::kBottomGhost || h.width == SHINT::kTopGhost;
    // A stem at 700 with width -50 covers 650 to 700 and becomes the pair (650, 50).
    if (h.width < 0 && !ghost)
      stems.emplace_back(h.position + h.width, -h.width);
    else
      stems.emplace_back(h.position, h.width);
  }
  std::sort(stems.begin(), stems.end());
  return stems;
}

// Every glyph of the source comes back with its outline, widths and stems
// on every master.
void ExpectSameGlyphs(const FONT& source, const FONT& read) {
  for (int32_t i = 0; i < source.GlyphCount(); ++i) {
    const GLYPH& g = *source.GetGlyph(i);
    SCOPED_TRACE(g.Name());
    const GLYPH* back = FindGlyph(read, g.Name());
    ASSERT_TRUE(back);
    ASSERT_EQ(back->Masters(), g.Masters());
    for (int m = 0; m < g.Masters(); ++m)
      EXPECT_EQ(back->Width(m), g.Width(m)) << "master " << m;
    if (g.components) continue;  // composites: below
    EXPECT_EQ(fixtures::DescribeAll(*back), fixtures::DescribeAll(g));
    // Without hints in the source there is nothing to compare, and hints that the read glyph may
    // have are not looked at.
    if (!g.hints) continue;
    ASSERT_TRUE(back->hints);
    EXPECT_EQ(StemsOf(back->hints->hhints), StemsOf(g.hints->hhints));
    EXPECT_EQ(StemsOf(back->hints->vhints), StemsOf(g.hints->vhints));
  }
}

TEST(T1ReaderRoundTripTest, OneMasterFont) {
  fixtures::T1ProgramFolderScope scope;
  auto source = fixtures::MakeT1Font();
  // Backslashes and unbalanced parentheses are special in a PostScript string. Written without
  // escapes, the ) before the ( would end the string early.
  SetString(&source->info.copyright, "Copyright (c) 2026 \\Serivox\\ (test) )( fonts");
  for (int pfa : {1, 0}) {
    SCOPED_TRACE(pfa ? "PFA" : "PFB");
    // The same font goes through the hexadecimal or segmented form of the writer, chosen by the
    // second argument.
    READ r = ReadBytes(fixtures::WriteT1(*source, pfa));
    EXPECT_EQ(r.result, 1);
    ASSERT_TRUE(r.font);
    const FONT& f = *r.font;
    EXPECT_EQ(Text(f.info.font_name), "SerivoxTest");
    EXPECT_EQ(Text(f.info.full_name), "Serivox Test");
    EXPECT_EQ(Text(f.info.copyright), Text(source->info.copyright));
    EXPECT_EQ(Values(f.masters.masters[0].blue_values, f.info.blue_values_num),
              (std::vector<int32_t>{-15, 0, 700, 715}));
    // The writer sorts and compacts the snaps; the standard stem is among them.
    EXPECT_EQ(Values(f.masters.masters[0].stem_snap_h, f.info.stem_snap_h_num),
              (std::vector<int32_t>{60, 80}));
    EXPECT_EQ(Values(f.masters.masters[0].stem_snap_v, f.info.stem_snap_v_num),
              (std::vector<int32_t>{90}));
    ExpectSameGlyphs(*source, f);

    // The composite comes back as its two parts.
    const GLYPH* aacute = FindGlyph(f, "Aacute");
    ASSERT_TRUE(aacute);
    ASSERT_TRUE(aacute->components);
    ASSERT_EQ(aacute->components->Count(), 2);
    const SEACDATA* parts = aacute->components->data();
    // The indices of the parts belong to the read font and may differ from those in the source, so
    // they are turned into names first.
    EXPECT_STREQ(f.GetGlyph(parts[0].index)->Name(), "A");
    EXPECT_STREQ(f.GetGlyph(parts[1].index)->Name(), "acute");
    // The accent is moved by 150,200 on master 0, the only master of this font.
    EXPECT_EQ(parts[1].delta[0].x, 150);
    EXPECT_EQ(parts[1].delta[0].y, 200);
  }
}

// A font of 2048 units slanted 12 degrees keeps both through its own program,
// of one master and of all masters.
TEST(T1ReaderRoundTripTest, UnitsPerEmAndSlant) {
  fixtures::T1ProgramFolderScope scope;
  for (int allMasters : {0, 1}) {
    auto source = allMasters ? fixtures::MakeT1MMFont() : fixtures::MakeT1Font();
    source->info.upm = 2048;
    source->info.slant_angle = 12.0;
    for (int pfa : {1, 0}) {
      SCOPED_TRACE(std::string(allMasters ? "all masters, " : "one master, ") +
                   (pfa ? "PFA" : "PFB"));
      READ r = ReadBytes(fixtures::WriteT1(*source, pfa, 0, allMasters));
      EXPECT_EQ(r.result, 1);
      ASSERT_TRUE(r.font);
      EXPECT_EQ(r.font->info.upm, 2048);
      // 1/2048 is a power of two and exact in binary, so full equality can be asked for. It
      // demands all digits from the writer: cut to five decimals, 0.00049 would come back as 2041
      // units.
      EXPECT_EQ(r.font->masters.masters[0].font_matrix[0], 1.0 / 2048);
      EXPECT_EQ(r.font->masters.masters[0].font_matrix[3], 1.0 / 2048);
      // The angle goes through a tangent and back, so it is compared with a small tolerance.
      EXPECT_NEAR(r.font->info.slant_angle, 12.0, 1e-6);
    }
  }
}

TEST(T1ReaderRoundTripTest, TwoMasterFont) {
  fixtures::T1ProgramFolderScope scope;
  auto source = fixtures::MakeT1MMFont();
  // Values with a half show that the design map is written and read as real numbers; rounding to
  // whole ones on either side would fail below.
  source->mm_space->design_map[0][0] = {200.5, 0.0};
  source->mm_space->design_map[0][1] = {899.5, 1.0};
  // The last argument asks for a program of all masters, as in the test above.
  READ r = ReadBytes(fixtures::WriteT1(*source, 1, 0, 1));
  EXPECT_EQ(r.result, 1);
  ASSERT_TRUE(r.font);
  const FONT& f = *r.font;
  const MMSPACE& mm = *f.mm_space;
  EXPECT_EQ(mm.master_count, 2);
  ASSERT_EQ(mm.axis_count, 1);
  EXPECT_STREQ(mm.axes[0]->name, "Weight");
  EXPECT_EQ(mm.masters[0].position[0], 0.0);
  EXPECT_EQ(mm.masters[1].position[0], 1.0);
  EXPECT_EQ(mm.design_map_count[0], 2);
  EXPECT_EQ(mm.design_map[0][0].design, 200.5);
  EXPECT_EQ(mm.design_map[0][1].design, 899.5);
  EXPECT_EQ(f.info.weight_vector.x[0], 0.5);
  EXPECT_EQ(f.info.weight_vector.x[1], 0.5);
  for (int m = 0; m < 2; ++m) {
    SCOPED_TRACE(m);
    EXPECT_EQ(Values(f.masters.masters[m].blue_values, f.info.blue_values_num),
              (std::vector<int32_t>{-15, 0, 700, 715}));
    // The source has the same zones on both masters but different stems, 90 and 130. Mixed-up
    // masters would therefore show here and not in the blue values.
    EXPECT_EQ(Values(f.masters.masters[m].stem_snap_v, f.info.stem_snap_v_num),
              (std::vector<int32_t>{90 + 40 * m}));
  }
  ExpectSameGlyphs(*source, f);
}

TEST(T1ReaderRoundTripTest, HintsWithoutLinksAndNegativeWidths) {
  fixtures::T1ProgramFolderScope scope;
  auto source = fixtures::MakeT1Font();
  GLYPH* o = fixtures::AddT1Glyph(*source, "O", 640);
  fixtures::BuildOutline(*o, "M 320,0; C 600,350 470,0 600,160; C 320,700 600,540 470,700; "
                             "C 40,350 170,700 40,540; C 320,0 40,160 170,0");
  o->hints = std::make_unique<HINTSET>(1);
  // Stems 0 to 30 and 650 to 700. StemsOf brings the negative widths into the same form on both
  // sides, so the test does not depend on which edge the program names first.
  const SHINT h[] = {{0, 30}, {700, -50}};  // the top stem measured downwards
  // Stems 40 to 100 and 540 to 600, the second again given from its far edge.
  const SHINT v[] = {{40, 60}, {600, -60}};
  o->hints->hhints.Append(h, 2);
  o->hints->vhints.Append(v, 2);
  source->BuildNamesCodeMap();
  READ r = ReadBytes(fixtures::WriteT1(*source, 1));
  EXPECT_EQ(r.result, 1);
  ASSERT_TRUE(r.font);
  ExpectSameGlyphs(*source, *r.font);
}

}  // namespace
