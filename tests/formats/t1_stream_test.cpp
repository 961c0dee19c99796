// The Type 1 output stream: the cipher, PFA and PFB framing, the token
// writers, fixed text, the export terminal and the stream's errors. A small
// but complete font program written by hand through the stream is read back by
// t1utils, FreeType and Ghostscript.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/ps_keywords.h"
#include "formats/t1_writer.h"
#include "model/encoding.h"
#include "support/scratch_folder.h"
#include "support/t1_decode.h"

namespace {

// Runs the writer on an in-memory stream, checks that it ended without an error, and hands back
// the finished bytes. The checks are EXPECTs because gtest's fatal ASSERTs work only in functions
// returning void, so the bytes come back even after a failed check.
std::string Written(int pfa, const std::function<void(T1ESTREAM&)>& write) {
  T1ESTREAM s(pfa);
  write(s);
  EXPECT_EQ(s.error, 0);
  EXPECT_TRUE(s.good());
  return s.Bytes();
}

// What the token writers put out, in the clear.
std::string Tokens(const std::function<void(T1ESTREAM&)>& write) {
  // The PFA form is chosen because it puts no segment header before the text, so the bytes compare
  // directly with the expected tokens.
  return Written(1, write);
}

// Reads the length field of a PFB segment header; the caller makes sure that four bytes follow
// `at`. The cast to uint8_t keeps bytes from 0x80 up from being sign-extended into the higher
// bits. For example 34 12 00 00 (hex) gives 0x1234, or 4660.
uint32_t LittleEndian32(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i)
    v |= uint32_t(uint8_t(bytes[at + i])) << (8 * i);
  return v;
}

// ---------------------------------------------------------------------------
// A font program written by hand: three glyphs (.notdef, a square "a" and a
// "b" that calls a subroutine), four Subrs and the fixed OtherSubrs.

std::vector<uint8_t> Charstring(std::vector<uint8_t> commands) {
  // Puts four lead bytes before the commands to match the font's /lenIV 4; interpreters drop that
  // many after decryption. In the arrays below, one byte from 32 to 246 stands for itself less
  // 139, so 189 is 50. The pair 248, 136 is (248-247)*256+136+108 = 500, and 252, 136 is
  // -(252-251)*256-136-108 = -500.
  std::vector<uint8_t> bytes = {'1', '2', '3', '4'};
  bytes.insert(bytes.end(), commands.begin(), commands.end());
  return bytes;
}

// 0 500 hsbw endchar
const std::vector<uint8_t> kNotdef = Charstring({139, 248, 136, 13, 14});
// 50 600 hsbw 0 0 rmoveto 500 hlineto 500 vlineto -500 hlineto closepath endchar
const std::vector<uint8_t> kSquare =
    Charstring({189, 248, 236, 13, 139, 139, 21, 248, 136, 6, 248, 136, 7, 252, 136, 6, 9, 14});
// 0 300 hsbw 3 callsubr endchar
const std::vector<uint8_t> kCallsSubr = Charstring({139, 247, 192, 13, 142, 10, 14});
// The usual flex and hint-replacement subroutines.
const std::vector<uint8_t> kSubrs[] = {
    Charstring({142, 139, 12, 16, 12, 17, 12, 17, 12, 33, 11}),
    Charstring({139, 140, 12, 16, 11}),
    Charstring({139, 141, 12, 16, 11}),
    Charstring({11}),
};

// Writes one Subrs element (key null, number its index) or one CharStrings entry (a key, number
// -1). The length it states includes the four lead bytes: .notdef has five command bytes, so its
// entry begins "/.notdef 9 RD ".
void WriteEncrypted(T1ESTREAM& s, const char* key, int number, const std::vector<uint8_t>& plain,
                    const char* end) {
  // EncryptCharstring works in place, so a copy is encrypted and the shared constant stays plain
  // for the fonts written later.
  std::vector<uint8_t> cipher = plain;
  s.EncryptCharstring(cipher.data(), cipher.size());
  if (key) s.WriteName(key, 0);
  if (number >= 0) s.WriteInt(number, 0);
  s.WriteInt(int32_t(cipher.size()), 0);
  // The separator must be exactly one blank. The scanner takes one after RD, and readstring then
  // counts bytes from there, so a second blank would be read as cipher.
  s.WriteToken("RD", 0);
  // Passed with a length because cipher bytes may be zero, which would end a C string early.
  s.WriteBytes(cipher.data(), cipher.size());
  // Separates the binary bytes from the ND or NP that follows; RD has read exactly the stated
  // length and stops before this blank.
  s.WriteString(" ");
  s.WriteToken(end, 1);
}

// comment: an extra line of the private part (none when empty).
void WriteTestFont(T1ESTREAM& s, const char* notice, const char* comment = "") {
  // Text sent to the public and private destinations is collected until FlushParts, which writes
  // both parts out. The function returns void so that the ASSERT further down can leave it.
  s.destination = T1ESTREAM::kToPublic;
  s.WriteToken("%!PS-AdobeFont-1.0: SerivoxTest 001.000", 1);
  s.WriteToken("11 dict begin", 1);
  s.WriteToken("/FontInfo 3 dict dup begin", 1);
  s.WriteKeyword(ps::kVersion, 0);
  s.WriteStringDef("001.000");
  s.WriteKeyword(ps::kNotice, 0);
  s.WriteStringDef(notice);
  s.WriteToken("end readonly def", 1);
  s.WriteKeyword(ps::kFontName, 0);
  s.WriteName("SerivoxTest", 0);
  s.WriteKeyword(ps::kDef, 1);
  s.WriteToken("/PaintType 0 def", 1);
  s.WriteToken("/FontType 1 def", 1);
  s.WriteKeyword(ps::kFontMatrix, 0);
  s.WriteToken("[", 0);
  // Integral values are written without decimals, so the matrix reads "[ 0.001 0 0 0.001 0 0 ]".
  for (double v : {0.001, 0.0, 0.0, 0.001, 0.0, 0.0})
    s.WriteReal(v, 3, 0);
  s.WriteToken("] readonly def", 1);
  s.WriteToken("/Encoding StandardEncoding def", 1);
  s.WriteKeyword(ps::kFontBBox, 0);
  s.WriteToken("{0 0 550 500} readonly def", 1);
  // Leaves the font dictionary on the operand stack after closing it; the private part adds
  // Private and CharStrings to it from there.
  s.WriteToken("currentdict end", 1);
  // Has to be the last public text: a reader starts decrypting right after this line, so anything
  // added behind it would be taken for cipher.
  s.WriteToken("currentfile eexec", 1);

  s.destination = T1ESTREAM::kToPrivate;
  // Nine is the number of entries defined below: RD, ND, NP, BlueValues, MinFeature, password,
  // lenIV, OtherSubrs and Subrs. A further entry needs a larger count for interpreters whose
  // dictionaries do not grow.
  s.WriteToken("dup /Private 9 dict dup begin", 1);
  s.WriteToken("/RD {string currentfile exch readstring pop} executeonly def", 1);
  s.WriteToken("/ND {noaccess def} executeonly def", 1);
  s.WriteToken("/NP {noaccess put} executeonly def", 1);
  s.WriteKeyword(ps::kBlueValues, 0);
  s.WriteToken("[ -10 0 500 510 ] def", 1);
  s.WriteToken("/MinFeature {16 16} def", 1);
  s.WriteToken("/password 5839 def", 1);
  // Must agree with the number of lead bytes that Charstring puts in front, or readers would drop
  // command bytes or run lead bytes as commands.
  s.WriteToken("/lenIV 4 def", 1);
  // The text given here starts with a percent sign, so the line end is needed to close the
  // PostScript comment before the next definition.
  if (*comment) s.WriteToken(comment, 1);
  s.WriteLines(kT1OtherSubrsComments, 0, -1, 1);
  s.WriteLines(kT1OtherSubrs, 0, 14, 1);
  s.WriteLines(kT1OtherSubrs, 15, 15, 1);
  // Writes the collected texts before the first charstring; what follows goes straight into the
  // encrypted part. A nonzero result means that the export was cancelled, and the rest of the font
  // is then left out.
  ASSERT_EQ(s.FlushParts(), 0);

  s.WriteToken("/Subrs 4 array", 1);
  for (int i = 0; i < 4; ++i) {
    s.WriteToken("dup", 0);
    WriteEncrypted(s, nullptr, i, kSubrs[i], "NP");
  }
  s.WriteToken("ND", 1);
  // The stack holds the font, the font again, /Private and its dictionary, so "2 index" fetches
  // the font for the CharStrings put. The closing lines undo this in order: two "end"s, "readonly
  // put" for CharStrings, "put" for Private, then definefont.
  s.WriteToken("2 index /CharStrings 3 dict dup begin", 1);
  WriteEncrypted(s, ".notdef", -1, kNotdef, "ND");
  WriteEncrypted(s, "a", -1, kSquare, "ND");
  WriteEncrypted(s, "b", -1, kCallsSubr, "ND");
  // Writes the closing PostScript lines into the private part, then the clear trailer of zeros and
  // cleartomark, so nothing may be written after it.
  s.WriteTrailer();
}

std::string TestFont(int pfa, const char* notice = "Test font", const char* comment = "") {
  return Written(pfa, [=](T1ESTREAM& s) { WriteTestFont(s, notice, comment); });
}

// ---------------------------------------------------------------------------

TEST(T1StreamCipher, EncryptionIsUndoneByTheDecryption) {
  // Because 37 is odd, the first 256 bytes take all 256 values once, and the remaining 44 start
  // the pattern again.
  std::vector<uint8_t> plain(300);
  for (size_t i = 0; i < plain.size(); ++i)
    plain[i] = uint8_t(i * 37 + 11);
  // 55665 is the start key used for the private part and 4330 the one for charstrings; 0 and 65535
  // are the ends of the 16-bit range.
  for (uint16_t start : {uint16_t(55665), uint16_t(4330), uint16_t(0), uint16_t(65535)}) {
    std::vector<uint8_t> bytes = plain;
    // Encrypt moves the key on as it goes, so it works on a copy; the decryption below needs the
    // untouched start value.
    uint16_t key = start;
    T1ESTREAM::Encrypt(bytes.data(), 100, key);
    // The key carries over: two calls make one run.
    T1ESTREAM::Encrypt(bytes.data() + 100, bytes.size() - 100, key);
    EXPECT_NE(bytes, plain) << start;
    EXPECT_EQ(t1test::Decrypt(bytes, start), plain) << start;
  }
}

// Equal input gives equal cipher, which shows that nothing carries over between charstrings.
// Readers decrypt each charstring by itself starting from 4330, so a key carried on from the
// previous one would make the second unreadable.
TEST(T1StreamCipher, EveryCharstringStartsWithAFreshKey) {
  T1ESTREAM s(1);
  std::vector<uint8_t> first = kSquare;
  std::vector<uint8_t> second = kSquare;
  s.EncryptCharstring(first.data(), first.size());
  s.EncryptCharstring(second.data(), second.size());
  EXPECT_EQ(first, second);
  EXPECT_EQ(t1test::Decrypt(first, 4330), kSquare);

  // With the switch off the same call leaves the bytes as they are, so callers need no branch of
  // their own.
  s.charstringEncryptionOn = 0;
  std::vector<uint8_t> clear = kSquare;
  s.EncryptCharstring(clear.data(), clear.size());
  EXPECT_EQ(clear, kSquare);
}

TEST(T1StreamCipher, ConstantTextIsEncryptedFromACopy) {
  // The caller's bytes stay as they were while the file gets the cipher.
  T1ESTREAM s(0);
  // Moves the stream on to its private part, so that the bytes written next go through the cipher.
  s.WriteParts("", 0, "", 0);
  const std::string text = "constant";
  s.WriteBytes(text.data(), text.size());
  EXPECT_EQ(text, "constant");
  s.WriteTrailer();
  const t1test::Program p = t1test::Split(s.Bytes());
  ASSERT_TRUE(p.ok);
  // The stream puts the four lead bytes "1234" at the start of the private part itself; eight
  // letters follow them, 12 bytes in all.
  EXPECT_EQ(p.priv.substr(0, 12), "1234constant");
}

TEST(T1StreamFraming, PfaHasHexLinesOf72DigitsAndTheZeroTrailer) {
  // Private parts one byte apart: at most one of them fills its last line
  // exactly.
  int shortLastLines = 0;
  // A line of 72 digits holds 36 bytes. The two private parts differ in length by one byte, so
  // they cannot both be multiples of 36, and at least one font must end in a partly filled line.
  for (const char* comment : {"%", "%%"}) {
    const std::string file = TestFont(1, "Test font", comment);
    EXPECT_EQ(file.find('\n'), std::string::npos);
    const std::string marker = "currentfile eexec\r";
    const size_t m = file.find(marker);
    ASSERT_NE(m, std::string::npos);
    EXPECT_EQ(file.compare(0, 11, "%!PS-AdobeF"), 0);

    const std::string zeros(64, '0');
    std::string trailer;
    for (int i = 0; i < 8; ++i)
      trailer += zeros + "\r";
    trailer += "cleartomark\r";
    // Guards the subtraction in the next line, which would wrap round for a file shorter than the
    // trailer of 8 * 65 + 12 = 532 bytes.
    ASSERT_GT(file.size(), trailer.size());
    EXPECT_EQ(file.substr(file.size() - trailer.size()), trailer);

    // Between them: full lines of lowercase digits, the last one shorter,
    // then the carriage return that ends it.
    const std::string hex =
        file.substr(m + marker.size(), file.size() - trailer.size() - m - marker.size());
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < hex.size()) {
      const size_t end = hex.find('\r', at);
      // Has to stop the test: with npos the step to end + 1 would wrap to 0 and the loop would
      // start over without end.
      ASSERT_NE(end, std::string::npos);
      lines.push_back(hex.substr(at, end - at));
      at = end + 1;
    }
    // Makes sure that the width check below covers at least two full lines.
    ASSERT_GE(lines.size(), 3u);
    for (size_t i = 0; i + 1 < lines.size(); ++i)
      EXPECT_EQ(lines[i].size(), 72u) << i;
    // When the digits fill the last full line exactly, a lone carriage return still follows, so
    // the last entry may be empty but may not have 72 digits.
    EXPECT_LT(lines.back().size(), 72u);
    if (!lines.back().empty()) ++shortLastLines;
    for (const std::string& line : lines)
      EXPECT_EQ(line.find_first_not_of("0123456789abcdef"), std::string::npos) << line;

    const t1test::Program p = t1test::Split(file);
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.priv.substr(0, 4), "1234");
    EXPECT_NE(p.priv.find("dup /Private 9 dict dup begin\r"), std::string::npos);
    EXPECT_NE(p.priv.find("mark currentfile closefile\r"), std::string::npos);
  }
  EXPECT_GE(shortLastLines, 1);
}

// Walks the segments by their headers: 0x80, the kind (1 text, 2 binary) and a four-byte length,
// six bytes before each body. The stated lengths must lead exactly to the end mark.
TEST(T1StreamFraming, PfbSegmentsAddUpToTheFile) {
  const std::string file = TestFont(0);
  ASSERT_GT(file.size(), 20u);
  size_t at = 0;
  const int kinds[] = {1, 2, 1};
  std::vector<std::string> bodies;
  for (int kind : kinds) {
    // The header must lie inside the file before its bytes are read; the body is checked the same
    // way before it is copied.
    ASSERT_LE(at + 6, file.size());
    EXPECT_EQ(uint8_t(file[at]), 0x80);
    EXPECT_EQ(uint8_t(file[at + 1]), kind);
    const uint32_t length = LittleEndian32(file, at + 2);
    ASSERT_LE(at + 6 + length, file.size());
    bodies.push_back(file.substr(at + 6, length));
    at += 6 + length;
  }
  // Two bytes are left for the end mark 0x80 0x03, which carries no length.
  ASSERT_EQ(at + 2, file.size());
  EXPECT_EQ(uint8_t(file[at]), 0x80);
  EXPECT_EQ(uint8_t(file[at + 1]), 0x03);

  // The first segment ends with the 18 bytes of the eexec line, so the cipher begins with the
  // first byte of the binary segment.
  EXPECT_EQ(bodies[0].substr(bodies[0].size() - 18), "currentfile eexec\r");
  std::string trailer;
  for (int i = 0; i < 8; ++i)
    trailer += std::string(64, '0') + "\r";
  EXPECT_EQ(bodies[2], trailer + "cleartomark\r");
  const std::vector<uint8_t> priv =
      t1test::Decrypt(reinterpret_cast<const uint8_t*>(bodies[1].data()), bodies[1].size(), 55665);
  EXPECT_EQ(std::string(priv.begin(), priv.begin() + 4), "1234");

  // The same program as in the PFA form.
  const t1test::Program pfa = t1test::Split(TestFont(1));
  const t1test::Program pfb = t1test::Split(file);
  ASSERT_TRUE(pfa.ok);
  ASSERT_TRUE(pfb.ok);
  // PFA and PFB differ only in framing, so once both are taken apart the clear and the decrypted
  // texts must agree byte for byte.
  EXPECT_EQ(pfa.clear, pfb.clear);
  EXPECT_EQ(pfa.priv, pfb.priv);
}

// Two ciphers lie over a charstring: Split removes the one over the private part, and decrypting
// with 4330 removes the charstring's own. The 9 in the key is four lead bytes plus five command
// bytes, and the same count is cut out after it.
TEST(T1StreamFraming, CharstringsDecryptToWhatWasEncoded) {
  const t1test::Program p = t1test::Split(TestFont(1));
  ASSERT_TRUE(p.ok);
  const std::string key = "/.notdef 9 RD ";
  const size_t at = p.priv.find(key);
  ASSERT_NE(at, std::string::npos);
  const std::string cipher = p.priv.substr(at + key.size(), 9);
  const std::vector<uint8_t> plain =
      t1test::Decrypt(reinterpret_cast<const uint8_t*>(cipher.data()), cipher.size(), 4330);
  EXPECT_EQ(std::string(plain.begin(), plain.begin() + 4), "1234");
  EXPECT_EQ(t1test::Disassemble(plain), "0 500 hsbw endchar");
}

// ---------------------------------------------------------------------------

TEST(T1StreamTokens, NumbersBooleansAndSeparators) {
  struct Case {
    const char* name;
    std::function<void(T1ESTREAM&)> write;
    const char* text;
  };
  // The last argument picks the separator, 0 for a blank and 1 for a carriage return. Reals
  // without a fraction are written as integers whatever the number of decimals, even beyond 32
  // bits, and minus zero loses its sign. A nonzero value such as 2 counts as true.
  const Case cases[] = {
      {"integer then blank", [](T1ESTREAM& s) { s.WriteInt(-42, 0); }, "-42 "},
      {"integer then line end", [](T1ESTREAM& s) { s.WriteInt(7, 1); }, "7\r"},
      {"integral real as integer", [](T1ESTREAM& s) { s.WriteReal(0.0, 2, 0); }, "0 "},
      {"negative zero as integer", [](T1ESTREAM& s) { s.WriteReal(-0.0, 2, 0); }, "0 "},
      {"negative integral real", [](T1ESTREAM& s) { s.WriteReal(-3.0, 1, 0); }, "-3 "},
      {"real with two decimals", [](T1ESTREAM& s) { s.WriteReal(12.5, 2, 0); }, "12.50 "},
      {"real with seven decimals", [](T1ESTREAM& s) { s.WriteReal(0.0395, 7, 1); }, "0.0395000\r"},
      {"integral real beyond 32 bits", [](T1ESTREAM& s) { s.WriteReal(1e12, 2, 0); },
       "1000000000000 "},
      {"clamped to the maximum", [](T1ESTREAM& s) { s.WriteClampedInt(2500, -2000, 2000, 0); },
       "2000 "},
      {"clamped to the minimum", [](T1ESTREAM& s) { s.WriteClampedInt(-2500, -2000, 2000, 0); },
       "-2000 "},
      {"inside the bounds", [](T1ESTREAM& s) { s.WriteClampedInt(5, -2000, 2000, 0); }, "5 "},
      {"true", [](T1ESTREAM& s) { s.WriteBool(2, 0); }, "true "},
      {"false", [](T1ESTREAM& s) { s.WriteBool(0, 1); }, "false\r"},
      {"keyword", [](T1ESTREAM& s) { s.WriteKeyword(ps::kUnderlinePosition, 0); },
       "/UnderlinePosition "},
      {"null token is its separator only", [](T1ESTREAM& s) { s.WriteToken(nullptr, 1); }, "\r"},
      {"null string", [](T1ESTREAM& s) { s.WriteString(nullptr); }, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Tokens(c.write), c.text) << c.name;
}

TEST(T1StreamTokens, UnknownKeywordStopsAllOutput) {
  // Zero, a negative number and one past kKeywordCount are all refused.
  for (int keyword : {0, -3, ps::kKeywordCount + 1}) {
    T1ESTREAM s(1);
    s.WriteInt(1, 0);
    s.WriteKeyword(keyword, 0);
    EXPECT_EQ(s.error, T1ESTREAM::kUnknownKeyword) << keyword;
    s.WriteInt(2, 0);
    s.WriteKeyword(ps::kDef, 1);
    // What was written before the error stays; the integer and the valid keyword after it are
    // dropped.
    EXPECT_EQ(s.Bytes(), "1 ") << keyword;
  }
  // An earlier error is kept.
  T1ESTREAM s(1);
  // The unknown keyword below would set an error of its own; keeping the earlier one preserves the
  // first cause.
  s.error = T1ESTREAM::kCancelled;
  s.WriteKeyword(0, 0);
  EXPECT_EQ(s.error, T1ESTREAM::kCancelled);
}

TEST(T1StreamTokens, StringDefinitionsEscapeWhatWouldBreakTheString) {
  struct Case {
    const char* name;
    const char* text;
    const char* written;
  };
  // Matched parentheses stay bare, since PostScript strings may nest them; backslashes and
  // unmatched parentheses get a backslash. In "a\b(c)d)e(" the pair around c is kept, while the
  // one after d and the last one are escaped. In "((a)" the inner opening takes the closing one,
  // so it is the outer that is escaped.
  const Case cases[] = {
      {"plain", "Quill Serif", "(Quill Serif) readonly def\r"},
      {"null", nullptr, "() readonly def\r"},
      {"backslash", "a\\b", "(a\\\\b) readonly def\r"},
      {"balanced parentheses", "(c) 2026 (x(y))", "((c) 2026 (x(y))) readonly def\r"},
      {"closing without opening", "a)b", "(a\\)b) readonly def\r"},
      {"opening never closed", "a(b", "(a\\(b) readonly def\r"},
      {"closing before opening", ")(", "(\\)\\() readonly def\r"},
      {"mixed", "a\\b(c)d)e(", "(a\\\\b(c)d\\)e\\() readonly def\r"},
      {"inner pair of an unclosed one", "((a)", "(\\((a)) readonly def\r"},
      {"high bytes raw", "\xa9 caf\xc3\xa9", "(\xa9 caf\xc3\xa9) readonly def\r"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Tokens([&c](T1ESTREAM& s) { s.WriteStringDef(c.text); }), c.written) << c.name;
}

TEST(T1StreamTokens, NamesAreCutAtDelimiters) {
  struct Case {
    const char* name;
    const char* text;
    const char* cut;
  };
  // Leading delimiters are skipped and the name ends at the next one. In " \t[{<a>}]" five
  // characters are passed over, "a" is kept and ">" stops it. Bytes above 127 are not delimiters.
  const Case cases[] = {
      {"whole", "a.sc", "a.sc"},
      {"underscores and digits", "uni00E9_1", "uni00E9_1"},
      {"blank ends it", "a b", "a"},
      {"leading slash skipped", "/slash", "slash"},
      {"parenthesis ends it", "a(b", "a"},
      {"closing parenthesis ends it", "a)b", "a"},
      {"leading percent skipped", "%x", "x"},
      {"percent ends it", "a%b", "a"},
      {"leading blanks and brackets skipped", " \t[{<a>}]", "a"},
      {"comma", "Weight,Width", "Weight"},
      {"high bytes kept", "caf\xc3\xa9", "caf\xc3\xa9"},
      {"empty", "", ""},
      {"delimiters only", "///", ""},
      {"null", nullptr, ""},
  };
  const std::string delimiters = " \t\n\r,;![]{}'\"<>?/`()%";
  for (const Case& c : cases) {
    EXPECT_EQ(T1ESTREAM::PSName(c.text), c.cut) << c.name;
    // WriteName returns 1 when it wrote a name. For an empty result it returns 0 and writes
    // nothing, neither the slash nor the separator, so callers can tell that the name is missing.
    const std::string written =
        Tokens([&c](T1ESTREAM& s) { EXPECT_EQ(s.WriteName(c.text, 1), *c.cut ? 1 : 0) << c.name; });
    EXPECT_EQ(written, *c.cut ? "/" + std::string(c.cut) + "\r" : "") << c.name;
  }
  // Puts each delimiter in the middle of a name, where it must cut rather than be skipped.
  for (char d : delimiters) {
    const std::string text = std::string("x") + d + "y";
    EXPECT_EQ(T1ESTREAM::PSName(text.c_str()), "x") << int(d);
  }
}

TEST(T1StreamTokens, LongTextsAreWrittenWhole) {
  // Texts once went through a fixed 2048-byte buffer.
  std::string notice(5000, 'n');
  // Marks the far end of the text; the same 5000 bytes go through both the plain token writer and
  // the string writer.
  notice[4999] = 'Z';
  const std::string written = Tokens([&](T1ESTREAM& s) {
    s.WriteToken(notice.c_str(), 0);
    s.WriteStringDef(notice.c_str());
  });
  EXPECT_EQ(written, notice + " (" + notice + ") readonly def\r");
}

// ---------------------------------------------------------------------------

TEST(T1StreamFixedText, BlocksHoldTheirLines) {
  struct Case {
    const char* name;
    int block;
    int count;
    const char* first;
    const char* last;
  };
  // The table keeps pointers into this string, so it has to outlive the cases.
  const std::string zeros(64, '0');
  const Case cases[] = {
      {"closing", kT1Closing, 6, "end", "mark currentfile closefile"},
      {"zeros", kT1Zeros, 1, zeros.c_str(), zeros.c_str()},
      {"cleartomark", kT1Cleartomark, 1, "cleartomark", "cleartomark"},
      {"OtherSubrs", kT1OtherSubrs, 16, "/OtherSubrs", "] noaccess def"},
      {"empty OtherSubrs", kT1EmptyOtherSubrs, 1, "{ } { } { } { } { } { } { } { } { } { }",
       "{ } { } { } { } { } { } { } { } { } { }"},
      {"OtherSubrs comments", kT1OtherSubrsComments, 3,
       "% Copyright (c) 1987-1990 Adobe Systems Incorporated.",
       "% This code to be used for hint replacement only"},
  };
  for (const Case& c : cases) {
    // Stops on a wrong count, because the checks below use count - 1 as an index. Indices on
    // either side of the block give null rather than a neighbouring block's line.
    ASSERT_EQ(T1FixedLineCount(c.block), c.count) << c.name;
    EXPECT_STREQ(T1FixedLine(c.block, 0), c.first) << c.name;
    EXPECT_STREQ(T1FixedLine(c.block, c.count - 1), c.last) << c.name;
    EXPECT_EQ(T1FixedLine(c.block, c.count), nullptr) << c.name;
    EXPECT_EQ(T1FixedLine(c.block, -1), nullptr) << c.name;
  }
  // The block count is itself no valid block: it has no lines, and asking for one gives null.
  EXPECT_EQ(T1FixedLineCount(kT1FixedBlockCount), 0);
  EXPECT_EQ(T1FixedLine(kT1FixedBlockCount, 0), nullptr);
  EXPECT_STREQ(T1FixedLine(kT1OtherSubrs, 4), "{pop 3}");
  EXPECT_STREQ(T1FixedLine(kT1OtherSubrs, 5), "{1183615869 systemdict /internaldict get exec");
}

TEST(T1StreamFixedText, WriteLinesTakesARangeOfABlock) {
  struct Case {
    const char* name;
    int first;
    int last;
    int newline;
    const char* text;
  };
  const Case cases[] = {
      {"whole block", 0, -1, 1,
       "end\rend\rreadonly put\rput\rdup /FontName get exch definefont pop\r"
       "mark currentfile closefile\r"},
      {"one line", 2, 2, 1, "readonly put\r"},
      {"range on one line", 0, 1, 0, "end end "},
      {"last beyond the block", 4, 99, 1,
       "dup /FontName get exch definefont pop\rmark currentfile closefile\r"},
      {"empty range", 3, 2, 1, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Tokens([&c](T1ESTREAM& s) { s.WriteLines(kT1Closing, c.first, c.last, c.newline); }),
              c.text)
        << c.name;
  // The two halves of OtherSubrs make the whole.
  EXPECT_EQ(Tokens([](T1ESTREAM& s) {
              s.WriteLines(kT1OtherSubrs, 0, 14, 1);
              s.WriteLines(kT1OtherSubrs, 15, 15, 1);
            }),
            Tokens([](T1ESTREAM& s) { s.WriteLines(kT1OtherSubrs, 0, -1, 1); }));
}

// ---------------------------------------------------------------------------

TEST(T1StreamParts, TerminalChoosesWhatIsWritten) {
  struct Case {
    const char* name;
    int answer;  // 99: no terminal
    int cancelled;
    const char* publicText;
    const char* privateText;
  };
  // The terminal's answer decides: -1 cancels, 0 takes the edited texts and 1 the collected ones.
  // The null texts of the cancelled case are not read, as the loop moves on before comparing them.
  const Case cases[] = {
      {"no terminal", 99, 0, "public\rcurrentfile eexec\r", "1234private\r"},
      {"cancel", -1, 1, nullptr, nullptr},
      {"edited texts", 0, 0, "edited\rcurrentfile eexec\r", "1234edited private\r"},
      {"collected texts", 1, 0, "public\rcurrentfile eexec\r", "1234private\r"},
  };
  for (int pfa : {1, 0}) {
    for (const Case& c : cases) {
      T1ESTREAM s(pfa);
      std::string seenPublic, seenPrivate;
      if (c.answer != 99) {
        // Runs inside FlushParts, while the variables it captures by reference are still alive. It
        // fills in the edited texts for each answer, so the case with answer 1 also shows that
        // they are ignored there.
        s.terminal = [&](T1EXPORTTEXTS& texts) {
          seenPublic = texts.publicText;
          seenPrivate = texts.privateText;
          texts.editedPublic = "edited\rcurrentfile eexec\r";
          texts.editedPrivate = "edited private\r";
          return c.answer;
        };
      }
      s.destination = T1ESTREAM::kToPublic;
      s.WriteToken("public", 1);
      s.WriteToken("currentfile eexec", 1);
      s.destination = T1ESTREAM::kToPrivate;
      s.WriteToken("private", 1);
      EXPECT_EQ(s.FlushParts(), c.cancelled) << c.name;
      // A cancel is reported by FlushParts' result alone; the stream's error stays 0.
      EXPECT_EQ(s.error, 0) << c.name;
      if (c.answer != 99) {
        EXPECT_EQ(seenPublic, "public\rcurrentfile eexec\r") << c.name;
        // The terminal sees the private text without the lead bytes "1234", which are added on
        // output.
        EXPECT_EQ(seenPrivate, "private\r") << c.name;
      }
      const std::string bytes = s.Bytes();
      if (c.cancelled) {
        // Nothing at all, not even the PFB form's first header: the output
        // starts with the first bytes bound for it.
        EXPECT_TRUE(bytes.empty()) << c.name;
        continue;
      }
      s.WriteTrailer();
      const t1test::Program p = t1test::Split(s.Bytes());
      ASSERT_TRUE(p.ok) << c.name;
      EXPECT_EQ(p.clear, c.publicText) << c.name << pfa;
      // Compares the beginning only, since the closing lines follow the private text.
      EXPECT_EQ(p.priv.substr(0, std::strlen(c.privateText)), c.privateText) << c.name << pfa;
    }
  }
}

TEST(T1StreamParts, CollectedTextsGrowBeyond16K) {
  // The collected texts once lived in fixed 16 384-byte buffers that refused
  // what did not fit.
  std::string publicLine(20000, 'p');
  // Both lengths exceed 16 384. The private text read back is 4 lead bytes, 40 000 letters and a
  // carriage return.
  std::string privateLine(40000, 'q');
  T1ESTREAM s(1);
  s.destination = T1ESTREAM::kToPublic;
  s.WriteToken(publicLine.c_str(), 1);
  s.WriteToken("currentfile eexec", 1);
  s.destination = T1ESTREAM::kToPrivate;
  s.WriteToken(privateLine.c_str(), 1);
  ASSERT_EQ(s.FlushParts(), 0);
  s.WriteTrailer();
  EXPECT_EQ(s.error, 0);
  const t1test::Program p = t1test::Split(s.Bytes());
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(p.clear, publicLine + "\rcurrentfile eexec\r");
  EXPECT_EQ(p.priv.substr(0, 4 + privateLine.size() + 1), "1234" + privateLine + "\r");
}

TEST(T1StreamParts, HintsOfAGlyphWithoutEntryAreNone) {
  T1ESTREAM s(1);
  // Serves as a map key. There is no GLYPH at this address, so the pointer must not be followed.
  const GLYPH* known = reinterpret_cast<const GLYPH*>(&s);
  s.glyphHints[known] = {3, 5};
  EXPECT_EQ(s.HintsOf(known).block, 3);
  EXPECT_EQ(s.HintsOf(known).list, 5);
  EXPECT_EQ(s.HintsOf(nullptr).block, -1);
  EXPECT_EQ(s.HintsOf(nullptr).list, -1);
}

// ---------------------------------------------------------------------------

class T1StreamFile : public fixtures::ScratchFolderTest {};

TEST_F(T1StreamFile, FileFormsEqualTheMemoryForms) {
  for (int pfa : {1, 0}) {
    const std::string path = (dir_ / (pfa ? "t.pfa" : "t.pfb")).string();
    {
      // The stream is closed, and its scope left, before the file is read back, so no buffered
      // bytes are missing from the comparison.
      T1ESTREAM s(path.c_str(), pfa);
      ASSERT_TRUE(s.good());
      WriteTestFont(s, "Test font");
      EXPECT_EQ(s.error, 0);
      EXPECT_EQ(s.Close(), 1);
    }
    EXPECT_EQ(t1test::ReadFileBytes(path), TestFont(pfa)) << pfa;
  }
}

TEST_F(T1StreamFile, AFileThatCannotBeWrittenStopsTheStream) {
  const std::string missing = (dir_ / "no such folder" / "t.pfa").string();
  T1ESTREAM s(missing.c_str(), 1);
  // The file is opened by the first bytes bound for it.
  s.WriteToken("x", 1);
  EXPECT_FALSE(s.good());
  EXPECT_EQ(s.error, T1ESTREAM::kStreamFailed);
  EXPECT_EQ(s.Close(), 0);

  // Skipping returns from the test, but the checks on the missing folder above have already run.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  // Writes that fail part way set the error and stop the rest.
  T1ESTREAM full("/dev/full", 0);
  const std::string block(1 << 16, 'x');
  // Buffering may hide the first failures, so up to 64 blocks of 64 KiB, 4 MiB in all, are
  // offered; the loop ends at the first error.
  for (int i = 0; i < 64 && full.error == 0; ++i)
    full.WriteString(block.c_str());
  EXPECT_EQ(full.error, T1ESTREAM::kStreamFailed);
  EXPECT_EQ(full.Close(), 0);
}

TEST_F(T1StreamFile, StandardEncodingIsTheListedEncodingTwo) {
  // The encoding list is global. Restoring it in a destructor also covers an ASSERT that leaves
  // the test early, so later tests find it unchanged.
  struct KeepEncodingList {
    ENCODINGLIST saved = g_EncodingList;
    ~KeepEncodingList() { g_EncodingList = saved; }
  } keep;
  g_EncodingList.Clear();
  {
    // Without it, names made of the codes.
    T1ESTREAM s(1);
    ASSERT_NE(s.standardEncoding, nullptr);
    EXPECT_STREQ(s.standardEncoding->GetName(65), "_0065");
  }
  const std::string other = (dir_ / "other.enc").string();
  const std::string composites = (dir_ / "composites.enc").string();
  // Both files name code 65, but differently, so the name found below tells which of the two the
  // stream took.
  ASSERT_TRUE(t1test::WriteFileBytes(other, "%%SERIVOX ENCODING: 1; Other\nB 65\n"));
  ASSERT_TRUE(t1test::WriteFileBytes(composites, "%%SERIVOX ENCODING: 2; Composites\nA 65\n"));
  ASSERT_EQ(g_EncodingList.AddFile(other.c_str()), 1);
  ASSERT_EQ(g_EncodingList.AddFile(composites.c_str()), 1);
  {
    T1ESTREAM s(0);
    EXPECT_STREQ(s.standardEncoding->GetName(65), "A");
    // Starts at a value that is no code, so that a FindCode which reports success without setting
    // it is noticed.
    int code = -1;
    EXPECT_EQ(s.standardEncoding->FindCode("A", &code), 1);
    EXPECT_EQ(code, 65);
  }
}

// ---------------------------------------------------------------------------
// Outside readers.

class T1StreamOracle : public fixtures::ScratchFolderTest {
 protected:
  std::string Save(const std::string& name, const std::string& bytes) {
    const std::string path = (dir_ / name).string();
    EXPECT_TRUE(t1test::WriteFileBytes(path, bytes));
    return path;
  }
  // Single quotes keep the shell from splitting a path at blanks or expanding characters in it.
  static std::string Quoted(const std::string& path) { return "'" + path + "'"; }
  std::string Disassembled(const std::string& path) {
    // The tool's messages are thrown away, so the output holds the disassembly alone and can be
    // compared between files.
    const t1test::ToolRun run = t1test::RunTool("t1disasm " + Quoted(path) + " 2>/dev/null");
    EXPECT_EQ(run.status, 0) << path;
    return run.output;
  }
};

TEST_F(T1StreamOracle, T1disasmReadsBothFormsAlike) {
  for (const char* tool : {"t1disasm", "t1ascii", "t1binary"})
    if (!t1test::HaveTool(tool)) GTEST_SKIP() << tool << " missing";
  const std::string pfa = Save("t.pfa", TestFont(1));
  const std::string pfb = Save("t.pfb", TestFont(0));
  const std::string fromPfa = Disassembled(pfa);
  // The content is checked before the comparison, because two empty outputs would also be equal.
  EXPECT_NE(fromPfa.find("0 500 hsbw"), std::string::npos);
  EXPECT_NE(fromPfa.find("500 hlineto"), std::string::npos);
  EXPECT_NE(fromPfa.find("3 callsubr"), std::string::npos);
  EXPECT_NE(fromPfa.find("callothersubr"), std::string::npos);
  EXPECT_NE(fromPfa.find("/internaldict"), std::string::npos);
  EXPECT_NE(fromPfa.find("cleartomark"), std::string::npos);
  EXPECT_EQ(Disassembled(pfb), fromPfa);

  const std::string converted = (dir_ / "converted").string();
  // Converts crosswise, PFB to PFA and PFA to PFB; the disassembly must survive both directions.
  ASSERT_EQ(t1test::RunTool("t1ascii " + Quoted(pfb) + " " + Quoted(converted + ".pfa")).status, 0);
  ASSERT_EQ(t1test::RunTool("t1binary " + Quoted(pfa) + " " + Quoted(converted + ".pfb")).status,
            0);
  EXPECT_EQ(Disassembled(converted + ".pfa"), fromPfa);
  EXPECT_EQ(Disassembled(converted + ".pfb"), fromPfa);
}

TEST(T1StreamFreeType, OpensBothForms) {
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  for (int pfa : {1, 0}) {
    const std::string bytes = TestFont(pfa);
    FT_Face face = nullptr;
    // FreeType reads from the caller's memory without copying it, so `bytes` must live until
    // FT_Done_Face.
    ASSERT_EQ(FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()),
                                 FT_Long(bytes.size()), 0, &face),
              0)
        << pfa;
    EXPECT_EQ(face->num_glyphs, 3) << pfa;
    // FontInfo defines no family name in this font, so the FontName appears here.
    EXPECT_STREQ(face->family_name, "SerivoxTest");
    const FT_UInt a = FT_Get_Char_Index(face, 'a');
    ASSERT_NE(a, 0u);
    // Without scaling, the metrics and points stay in font units and compare directly with the
    // charstring's numbers.
    ASSERT_EQ(FT_Load_Glyph(face, a, FT_LOAD_NO_SCALE), 0);
    EXPECT_EQ(face->glyph->metrics.horiAdvance, 600);
    EXPECT_EQ(face->glyph->outline.n_contours, 1);
    // The path starts at the side bearing, (50, 0), and runs through (550, 0), (550, 500) and (50,
    // 500); closepath adds no fifth point.
    EXPECT_EQ(face->glyph->outline.n_points, 4);
    FT_BBox box;
    FT_Outline_Get_CBox(&face->glyph->outline, &box);
    EXPECT_EQ(box.xMin, 50);
    EXPECT_EQ(box.yMin, 0);
    EXPECT_EQ(box.xMax, 550);
    EXPECT_EQ(box.yMax, 500);
    const FT_UInt b = FT_Get_Char_Index(face, 'b');
    ASSERT_NE(b, 0u);
    // Loading "b" runs subroutine 3, which holds nothing but a return, so success shows that Subrs
    // were read and decrypted.
    ASSERT_EQ(FT_Load_Glyph(face, b, FT_LOAD_NO_SCALE), 0);
    EXPECT_EQ(face->glyph->metrics.horiAdvance, 300);
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
}

TEST_F(T1StreamOracle, GhostscriptPrintsStringsBackExactly) {
  if (!t1test::HaveTool("gs")) GTEST_SKIP() << "gs missing";
  const char* const texts[] = {
      "a\\b(c)d)e(",
      "(c) 2026 Quill \\ Co.",
      ")(",
      "\xa9 Caf\xc3\xa9",
  };
  for (const char* text : texts) {
    // Builds a small program that defines the string as /s and prints it; the definition must
    // bring back the original text when Ghostscript parses it.
    const std::string program = Tokens([text](T1ESTREAM& s) {
      s.WriteName("s", 0);
      s.WriteStringDef(text);
      s.WriteToken("s print", 1);
    });
    const std::string path = Save("print.ps", program);
    // Error messages are joined to the output and print adds no line end, so any message at all
    // breaks the exact comparison.
    const t1test::ToolRun run =
        t1test::RunTool("gs -q -dNODISPLAY -dBATCH -dNOPAUSE " + Quoted(path) + " 2>&1");
    EXPECT_EQ(run.status, 0) << text;
    EXPECT_EQ(run.output, text);
  }
}

TEST_F(T1StreamOracle, GhostscriptShowsTheFontsGlyphs) {
  if (!t1test::HaveTool("gs")) GTEST_SKIP() << "gs missing";
  const std::string notice = "Notice with \\ and ( and ) inside";
  for (int pfa : {1, 0}) {
    // Ghostscript finds the font by its name in a folder of its own.
    const std::filesystem::path fonts = dir_ / (pfa ? "pfa" : "pfb");
    // Each form gets its own folder, so that the second run cannot pick up the font file of the
    // first; Save needs the folder to exist.
    std::filesystem::create_directories(fonts);
    Save((pfa ? "pfa/t.pfa" : "pfb/t.pfb"), TestFont(pfa, notice.c_str()));
    // Prints the Notice through the font's own dictionary, then shows both glyphs, which makes
    // Ghostscript run the charstrings and the subroutine call.
    const std::string page = Save("page.ps",
                                  "/SerivoxTest findfont dup /FontInfo get /Notice get print\r"
                                  "100 scalefont setfont 10 10 moveto (ab) show showpage\r");
    // The nullpage device draws nowhere, so the output should be the Notice alone; errors raised
    // while showing the glyphs would appear in it too.
    const t1test::ToolRun run = t1test::RunTool(
        "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=nullpage -sFONTPATH=" + Quoted(fonts.string()) +
        " " + Quoted(page) + " 2>&1");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, notice) << pfa;
  }
}

}  // namespace
