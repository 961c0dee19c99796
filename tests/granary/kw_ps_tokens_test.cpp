// The token stream of the Type 1 reader: token types and texts, numbers,
// the string errors, eexec in both forms, raw RD bytes, and input served in
// pieces of any size.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "granary/knotwork.h"
#include "granary/kw_fixtures.h"
#include "granary/kw_t1_parser.h"
#include "support/knotwork_host.h"
#include "support/numeric_locale.h"
#include "support/t1_decode.h"

namespace {

using namespace std::string_literals;
using kwtest::Host;

// A token as the test sees it.
struct Tok {
  int type;
  std::string text;
  bool operator==(const Tok&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Tok& t) {
  return os << "{" << t.type << ", \"" << t.text << "\"}";
}

// A token stream on `input`, served in pieces of `block` bytes.
struct Stream {
  Host host;
  KW_CONTEXT* kw = nullptr;

  T1_PARSER* own_parser = nullptr;

  explicit Stream(const std::string& input, size_t block = 512) {
    host.input.assign(input.begin(), input.end());
    host.block_size = block;
    kw = host.Open();
    if (!kw->parser) {
      // The stream needs only the parser's buffer; give it one where the
      // context came without a parser.
      own_parser = static_cast<T1_PARSER*>(kwAllocate(kw, sizeof(T1_PARSER)));
      std::memset(static_cast<void*>(own_parser), 0, sizeof(T1_PARSER));
      otcArrayInit(&own_parser->buffer, 35000, 50000);
      kw->parser = own_parser;
    }
    TokensBegin(kw);
  }
  ~Stream() {
    if (!own_parser) return;
    otcArrayFree(&own_parser->buffer);
    kwRelease(kw, own_parser);
    kw->parser = nullptr;
  }
  Tok Text(const PS_TOKEN& t) {
    return Tok{t.type, std::string(TokenText(kw, t), size_t(t.length))};
  }
  Tok Next() { return Text(NextToken(kw)); }
  // Every token up to the end of input (not included).
  std::vector<Tok> All() {
    std::vector<Tok> out;
    for (Tok t = Next(); t.type != kTokEnd; t = Next())
      out.push_back(t);
    return out;
  }
  // What the error texts end with.
  std::string Where() { return std::string(" [") + kwSourceName(kw) + "]"; }
  // Runs `step` and returns the fatal error's text, or "" when none.
  template <class F>
  std::string Fatal(F step) {
    try {
      step();
    } catch (int code) {
      EXPECT_EQ(code, kwtest::kFatalCode);
      return host.Error();
    }
    return "";
  }
};

// Reads a program the way the parser drives the stream: eexec begins after
// "eexec" and ends after "closefile", and the integer before RD or -| is the
// count of raw bytes that follow it. The raw bytes are listed as a token of
// type -1. With `stop_at_closefile` the scan ends when eexec does.
std::vector<Tok> ScanProgram(Stream& s, bool stop_at_closefile = false) {
  std::vector<Tok> out;
  int32_t last_integer = 0;
  for (;;) {
    const PS_TOKEN t = NextToken(s.kw);
    if (t.type == kTokEnd) break;
    const Tok tok = s.Text(t);
    out.push_back(tok);
    if (t.type == kTokInteger) last_integer = TokenInteger(s.kw, t);
    if (tok == Tok{kTokExecutable, "eexec"}) BeginEexec(s.kw);
    if (tok == Tok{kTokExecutable, "closefile"}) {
      EndEexec(s.kw);
      if (stop_at_closefile) break;
    }
    if (tok == Tok{kTokExecutable, "RD"} || tok == Tok{kTokExecutable, "-|"}) {
      const int64_t at = ReadRaw(s.kw, last_integer);
      const auto* bytes = static_cast<const char*>(s.kw->parser->buffer.data);
      out.push_back(Tok{-1, std::string(bytes + at, size_t(last_integer))});
    }
  }
  return out;
}

// Compares two long token lists, naming the first difference.
void ExpectSameTokens(const std::vector<Tok>& got, const std::vector<Tok>& expected,
                      const std::string& label) {
  EXPECT_EQ(got.size(), expected.size()) << label;
  for (size_t i = 0; i < got.size() && i < expected.size(); ++i) {
    if (got[i] == expected[i]) continue;
    ADD_FAILURE() << label << ", token " << i << ": " << got[i] << " instead of " << expected[i];
    return;
  }
}

// The eexec cipher, the inverse of t1test::Decrypt.
std::string Encrypt(const std::string& plain, uint16_t key = 55665) {
  std::string out;
  for (const char ch : plain) {
    const uint8_t c = uint8_t(uint8_t(ch) ^ (key >> 8));
    key = uint16_t((c + key) * 52845u + 22719u);
    out.push_back(char(c));
  }
  return out;
}

std::string HexLines(const std::string& bytes, size_t per_line) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i && per_line && i % per_line == 0) out += '\n';
    out += kDigits[uint8_t(bytes[i]) >> 4];
    out += kDigits[uint8_t(bytes[i]) & 15];
  }
  return out;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(KwTokensTest, TokenTypesAndTexts) {
  struct Case {
    const char* name;
    std::string input;
    std::vector<Tok> tokens;
  };
  const Case cases[] = {
      {"header comment only at the very start",
       "%!PS-AdobeFont-1.0: F 001\n%!second line\n/a",
       {{kTokHeader, "%!PS-AdobeFont-1.0: F 001"}, {kTokLiteral, "/a"}}},
      {"header at the end of input", "%!PS", {{kTokHeader, "%!PS"}}},
      {"a later %! is a comment", "\n%!PS-AdobeFont-1.0\n1", {{kTokInteger, "1"}}},
      {"a first comment without ! is skipped", "%PS\n2", {{kTokInteger, "2"}}},
      {"comments and white space",
       "% c (\n\t1 %x\r\f2\0003 % at end"s,
       {{kTokInteger, "1"}, {kTokInteger, "2"}, {kTokInteger, "3"}}},
      {"names",
       "/a//b /c/d/ e",
       {{kTokLiteral, "/a"},
        {kTokImmediate, "//b"},
        {kTokLiteral, "/c"},
        {kTokLiteral, "/d"},
        {kTokLiteral, "/"},
        {kTokExecutable, "e"}}},
      {"names end at delimiters",
       "/a(x)b[c]d{e}",
       {{kTokLiteral, "/a"},
        {kTokString, "(x)"},
        {kTokExecutable, "b"},
        {kTokArray, "[c]"},
        {kTokExecutable, "d"},
        {kTokProcedure, "{e}"}}},
      {"nested and escaped parentheses",
       "(a(b)c\\)d\\\\)(\\(())",
       {{kTokString, "(a(b)c\\)d\\\\)"}, {kTokString, "(\\(())"}}},
      {"hexadecimal strings", "<48 65\n6c6C>\t<>", {{kTokHex, "<48 65\n6c6C>"}, {kTokHex, "<>"}}},
      {"ASCII85 strings",
       "<~87cURD]i,\"Ebo80~><~z~>",
       {{kTokAscii85, "<~87cURD]i,\"Ebo80~>"}, {kTokAscii85, "<~z~>"}}},
      {"dictionary skips strings, comments and hex strings",
       "<< /a (>>) % >>\n /b <3e3e> /c << /d 1 >> >>x",
       {{kTokDict, "<< /a (>>) % >>\n /b <3e3e> /c << /d 1 >> >>"}, {kTokExecutable, "x"}}},
      {"arrays and procedures nest and skip strings and comments",
       "[1 [2] (]) % ]\n 3]{a {b} (}) %}\n}",
       {{kTokArray, "[1 [2] (]) % ]\n 3]"}, {kTokProcedure, "{a {b} (}) %}\n}"}}},
      {"operators",
       "currentfile eexec -| |- RD",
       {{kTokExecutable, "currentfile"},
        {kTokExecutable, "eexec"},
        {kTokExecutable, "-|"},
        {kTokExecutable, "|-"},
        {kTokExecutable, "RD"}}},
      {"unmatched closers are one-byte operators",
       ")}]>x",
       {{kTokExecutable, ")"},
        {kTokExecutable, "}"},
        {kTokExecutable, "]"},
        {kTokExecutable, ">"},
        {kTokExecutable, "x"}}},
      {"a name at the end of input ends there", "/FontName", {{kTokLiteral, "/FontName"}}},
  };
  for (const Case& c : cases) {
    for (const size_t block : {size_t(1), size_t(512)}) {
      Stream s(c.input, block);
      std::vector<Tok> tokens;
      EXPECT_EQ(s.Fatal([&] { tokens = s.All(); }), "") << c.name;
      EXPECT_EQ(tokens, c.tokens) << c.name << ", pieces of " << block;
      EXPECT_EQ(NextToken(s.kw).type, kTokEnd) << c.name;
    }
  }
}

TEST(KwTokensTest, NumbersAreClassified) {
  struct Case {
    const char* text;
    int type;
  };
  const Case cases[] = {
      {"0", kTokInteger},         {"-12", kTokInteger},
      {"+7", kTokInteger},        {"16#FF", kTokInteger},
      {"36#ZZ", kTokInteger},     {"2#101", kTokInteger},
      {"8#777", kTokInteger},     {"1.5e3", kTokReal},
      {"-.5", kTokReal},          {"1.", kTokReal},
      {"2.25", kTokReal},         {".5E-2", kTokReal},
      {"1.e5", kTokReal},         {"+0.039625", kTokReal},
      {"-1.5e+3", kTokReal},      {"1e5", kTokExecutable},
      {"1.5.3", kTokExecutable},  {".", kTokExecutable},
      {"-", kTokExecutable},      {"+", kTokExecutable},
      {"-.", kTokExecutable},     {"1.5e", kTokExecutable},
      {"1.5e+", kTokExecutable},  {".notdef", kTokExecutable},
      {"37#1", kTokExecutable},   {"2#102", kTokExecutable},
      {"1#0", kTokExecutable},    {"0#0", kTokExecutable},
      {"16#", kTokExecutable},    {"-16#F", kTokExecutable},
      {"16#F.0", kTokExecutable}, {"99999999999#1", kTokExecutable},
      {"12abc", kTokExecutable},
  };
  for (const Case& c : cases) {
    Stream s(std::string(c.text) + " ");
    EXPECT_EQ(s.Next(), (Tok{c.type, c.text})) << c.text;
  }
}

TEST(KwTokensTest, IntegerValuesSaturate) {
  struct Case {
    const char* text;
    int32_t value;
  };
  const Case cases[] = {
      {"2147483647", INT32_MAX},
      {"2147483648", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"-2147483649", INT32_MIN},
      {"99999999999999999999", INT32_MAX},
      {"-99999999999999999999", INT32_MIN},
      {"+5", 5},
      {"007", 7},
      {"-0", 0},
      {"16#FF", 255},
      {"16#ff", 255},
      {"36#ZZ", 1295},
      {"2#101", 5},
      {"8#777", 511},
      {"16#7FFFFFFF", INT32_MAX},
      {"16#80000000", INT32_MAX},  // unsigned in the file, never wrapped to negative
      {"16#FFFFFFFFF", INT32_MAX},
      {"36#ZZZZZZZZZZZZZZZZZZZZ", INT32_MAX},
  };
  for (const Case& c : cases) {
    Stream s(c.text);
    const PS_TOKEN t = NextToken(s.kw);
    ASSERT_EQ(t.type, kTokInteger) << c.text;
    EXPECT_EQ(TokenInteger(s.kw, t), c.value) << c.text;
  }
}

void ExpectRealValues(const char* label) {
  struct Case {
    const char* text;
    double value;
  };
  const Case cases[] = {
      {"-.5", -0.5},
      {"1.", 1.0},
      {"2.25", 2.25},
      {"1.5e3", 1500.0},
      {"0.039625", 0.039625},
      {"+0.039625", 0.039625},
      {".5E-2", 0.005},
      {"-1.5e+3", -1500.0},
      {"-7", -7.0},
      {"+3", 3.0},
      {"16#FF", 255.0},
      {"99999999999999999999", 1e20},
      {"1.0e999", DBL_MAX},
      {"-1.0e999", -DBL_MAX},
      {"1.0e-999", 0.0},
      {"0.0000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "000000000000000000000000000000000000000000000000000000000000000000000000000000000001",
       0.0},
  };
  for (const Case& c : cases) {
    Stream s(c.text);
    const PS_TOKEN t = NextToken(s.kw);
    EXPECT_NE(t.type, kTokExecutable) << c.text;
    EXPECT_EQ(TokenReal(s.kw, t), c.value) << c.text << " " << label;
  }
}

TEST(KwTokensTest, RealValues) {
  ExpectRealValues("in the C locale");
}

TEST(KwTokensTest, RealValuesUnderADecimalCommaLocale) {
  testsupport::DecimalCommaLocale locale;
  if (!locale.active()) GTEST_SKIP() << "no decimal-comma locale could be set";
  ExpectRealValues("under de_DE.UTF-8");
}

TEST(KwTokensTest, StringErrorsEndTheCompile) {
  struct Case {
    std::string input;
    const char* error;
  };
  const Case cases[] = {
      {"(abc", "premature end of input"},
      {"(a\\", "premature end of input"},
      {"(a(b)", "premature end of input"},
      {"<12 3g>", "bad hex string"},
      {"<12~>", "bad hex string"},
      {"<12 34", "premature end of input"},
      {"<~ab cd~>", "bad ASCII85 character"},
      {"<~ab\ncd~>", "bad ASCII85 character"},
      {"<~abv~>", "bad ASCII85 character"},
      {"<~abc~x", "bad ASCII85 termination"},
      {"<~abc~ >", "bad ASCII85 termination"},
      {"<~abc~", "premature end of input"},
      {"<~abc", "premature end of input"},
      {"<< /a 1", "premature end of input"},
      {"<< /a (>>", "premature end of input"},
      {"<< /a <3e3e", "premature end of input"},
      {"<< /a >", "premature end of input"},
      {"[1 [2]", "premature end of input"},
      {"[1 (])", "premature end of input"},
      {"{a % }", "premature end of input"},
  };
  for (const Case& c : cases) {
    for (const size_t block : {size_t(1), size_t(512)}) {
      Stream s("/ok " + c.input);
      s.host.block_size = block;
      EXPECT_EQ(s.Next(), (Tok{kTokLiteral, "/ok"}));
      EXPECT_EQ(s.Fatal([&] { s.Next(); }), std::string(c.error) + s.Where())
          << c.input << ", pieces of " << block;
    }
  }
}

TEST(KwTokensTest, DeepNestingIsCountedNotRecursed) {
  const int depth = 200000;
  const std::string arrays = std::string(depth, '[') + std::string(depth, ']');
  const std::string strings = std::string(depth, '(') + std::string(depth, ')');
  const std::string dicts = [&] {
    std::string d;
    for (int i = 0; i < depth; ++i)
      d += "<<";
    for (int i = 0; i < depth; ++i)
      d += ">>";
    return d;
  }();
  Stream s(arrays + strings + dicts + " end");
  const std::vector<Tok> tokens = s.All();
  ASSERT_EQ(tokens.size(), 4u);
  EXPECT_EQ(tokens[0], (Tok{kTokArray, arrays}));
  EXPECT_EQ(tokens[1], (Tok{kTokString, strings}));
  EXPECT_EQ(tokens[2], (Tok{kTokDict, dicts}));
  EXPECT_EQ(tokens[3], (Tok{kTokExecutable, "end"}));
}

TEST(KwTokensTest, SkipToTokenAndBodies) {
  Stream s("/a (x) /Private (a\\)b) //imm /CCRun CCRun (CCRun) /CCRunX");
  const PS_TOKEN priv = SkipToToken(s.kw, kTokLiteral, "/Private");
  EXPECT_EQ(s.Text(priv), (Tok{kTokLiteral, "/Private"}));
  size_t length = 0;
  const char* body = TokenNameBody(s.kw, priv, &length);
  EXPECT_EQ(std::string(body, length), "Private");

  const PS_TOKEN str = NextToken(s.kw);
  body = TokenStringBody(s.kw, str, &length);
  EXPECT_EQ(std::string(body, length), "a\\)b");
  EXPECT_TRUE(TokenEquals(s.kw, str, kTokString, "(a\\)b)"));
  EXPECT_FALSE(TokenEquals(s.kw, str, kTokExecutable, "(a\\)b)"));

  const PS_TOKEN imm = NextToken(s.kw);
  body = TokenNameBody(s.kw, imm, &length);
  EXPECT_EQ(std::string(body, length), "imm");

  // Only the literal name /CCRun is the run-interpreter marker.
  EXPECT_FALSE(kwNotCCRun(s.kw, NextToken(s.kw)));
  EXPECT_TRUE(kwNotCCRun(s.kw, NextToken(s.kw)));
  EXPECT_TRUE(kwNotCCRun(s.kw, NextToken(s.kw)));
  EXPECT_TRUE(kwNotCCRun(s.kw, NextToken(s.kw)));

  EXPECT_EQ(s.Fatal([&] { SkipToToken(s.kw, kTokExecutable, "eexec"); }),
            "premature EOF" + s.Where());
}

// The clear text, an eexec section and the trailer of a small program; the
// section holds RD bytes that contain blanks, parentheses and line ends.
struct EexecProgram {
  std::string lead = "\x12\x34\x56\x78";
  std::string raw = std::string("( ) \n\r\x00\xff{", 9);
  std::string clear = "%!PS-AdobeFont-1.0: T\n/FontName /T def\ncurrentfile eexec\r\n";
  std::string Private() const {
    return "dup /Private 8 dict dup begin\n/BlueScale 0.039625 def\n"
           "dup 0 9 RD " +
           raw + " NP\n/Subrs (a\\)b) def\nmark currentfile closefile\n";
  }
  std::string trailer = "\n0000000000\ncleartomark\n";
  std::string Binary() const { return clear + Encrypt(lead + Private()) + trailer; }
  std::string Hex(size_t per_line) const {
    return clear + HexLines(Encrypt(lead + Private()), per_line) + trailer;
  }
};

std::vector<Tok> ExpectedEexecTokens(const EexecProgram& p) {
  return {{kTokHeader, "%!PS-AdobeFont-1.0: T"},
          {kTokLiteral, "/FontName"},
          {kTokLiteral, "/T"},
          {kTokExecutable, "def"},
          {kTokExecutable, "currentfile"},
          {kTokExecutable, "eexec"},
          {kTokExecutable, "dup"},
          {kTokLiteral, "/Private"},
          {kTokInteger, "8"},
          {kTokExecutable, "dict"},
          {kTokExecutable, "dup"},
          {kTokExecutable, "begin"},
          {kTokLiteral, "/BlueScale"},
          {kTokReal, "0.039625"},
          {kTokExecutable, "def"},
          {kTokExecutable, "dup"},
          {kTokInteger, "0"},
          {kTokInteger, "9"},
          {kTokExecutable, "RD"},
          {-1, p.raw},
          {kTokExecutable, "NP"},
          {kTokLiteral, "/Subrs"},
          {kTokString, "(a\\)b)"},
          {kTokExecutable, "def"},
          {kTokExecutable, "mark"},
          {kTokExecutable, "currentfile"},
          {kTokExecutable, "closefile"},
          {kTokInteger, "0000000000"},
          {kTokExecutable, "cleartomark"}};
}

TEST(KwTokensTest, EexecBinaryAndHexReadAlike) {
  const EexecProgram p;
  const std::vector<Tok> expected = ExpectedEexecTokens(p);
  struct Form {
    const char* name;
    std::string program;
    int reader;
  };
  const Form forms[] = {
      {"binary", p.Binary(), kReadEexecBinary},
      {"hex in one line", p.Hex(0), kReadEexecHex},
      {"hex in lines of 32", p.Hex(32), kReadEexecHex},
      // Line breaks between the first cipher bytes themselves.
      {"hex in lines of 1", p.Hex(1), kReadEexecHex},
      {"hex with CR LF",
       [&] {
         std::string h = p.Hex(3);
         std::string out;
         for (char c : h)
           out += c == '\n' ? std::string("\r\n") : std::string(1, c);
         return out;
       }(),
       kReadEexecHex},
  };
  for (const Form& f : forms) {
    for (const size_t block : {size_t(1), size_t(2), size_t(3), size_t(7), size_t(4096)}) {
      Stream s(f.program, block);
      std::vector<Tok> got;
      int reader = -1;
      // ScanProgram, noting the reader chosen after "eexec".
      int32_t last_integer = 0;
      for (;;) {
        const PS_TOKEN t = NextToken(s.kw);
        if (t.type == kTokEnd) break;
        const Tok tok = s.Text(t);
        got.push_back(tok);
        if (t.type == kTokInteger) last_integer = TokenInteger(s.kw, t);
        if (tok.text == "eexec") {
          BeginEexec(s.kw);
          reader = s.kw->parser->tokens.reader;
        }
        if (tok.text == "closefile") EndEexec(s.kw);
        if (tok.text == "RD") {
          const int64_t at = ReadRaw(s.kw, last_integer);
          const auto* bytes = static_cast<const char*>(s.kw->parser->buffer.data);
          got.push_back(Tok{-1, std::string(bytes + at, size_t(last_integer))});
        }
      }
      EXPECT_EQ(reader, f.reader) << f.name;
      EXPECT_EQ(got, expected) << f.name << ", pieces of " << block;
    }
  }
}

TEST(KwTokensTest, EexecLeadBytesAreNotKept) {
  // The buffer holds the program: the clear text and the plaintext after the
  // four lead bytes, in both forms.
  const EexecProgram p;
  for (const std::string& program : {p.Binary(), p.Hex(64)}) {
    Stream s(program);
    ScanProgram(s);
    const OTC_ARRAY& buffer = s.kw->parser->buffer;
    const std::string kept(static_cast<const char*>(buffer.data), size_t(buffer.count));
    EXPECT_EQ(kept.find(p.lead), std::string::npos);
    EXPECT_NE(kept.find("currentfile eexec\r" + p.Private()), std::string::npos);
  }
}

TEST(KwTokensTest, BinaryEexecMayBeginWithANulOrFormFeed) {
  // Only blank, tab, CR and LF are kept out of the first cipher byte; a NUL
  // or a form feed there is the cipher's first byte (0xD9 and 0xD5 encrypt
  // to them with the eexec key).
  for (const char first : {'\xD9', '\xD5'}) {
    EexecProgram p;
    p.lead[0] = first;
    const std::string program = p.Binary();
    ASSERT_TRUE(program[p.clear.size()] == '\0' || program[p.clear.size()] == '\f');
    Stream s(program);
    ScanProgram(s);
    const OTC_ARRAY& buffer = s.kw->parser->buffer;
    const std::string kept(static_cast<const char*>(buffer.data), size_t(buffer.count));
    EXPECT_NE(kept.find("currentfile eexec\r" + p.Private()), std::string::npos)
        << int(uint8_t(first));
  }
}

TEST(KwTokensTest, Ascii85InsideADictionaryEndsAtItsTilde) {
  // ">" is an ASCII85 character: the string inside the dictionary runs to "~>".
  Stream s("<< /A <~a>(~> >> /B");
  EXPECT_EQ(NextToken(s.kw).type, kTokDict);
  const PS_TOKEN next = NextToken(s.kw);
  EXPECT_EQ(next.type, kTokLiteral);
  EXPECT_EQ(std::string(TokenText(s.kw, next), size_t(next.length)), "/B");
}

TEST(KwTokensTest, BinaryEexecWithHexLookingLeadIsReadAsHex) {
  // Four cipher bytes that are hexadecimal digits or white space decide for
  // hexadecimal, whatever follows: the lead is completed from the next
  // digits, and the first byte that is no digit ends the section.
  const std::string binary = "\x80\x81\x82\x83"s;
  for (const std::string& lead : {"9A3f"s, "0 b\n"s, "1\t2c"s}) {
    {
      Stream s("currentfile eexec\n" + lead + "5e6f7a8b" + binary);
      EXPECT_EQ(s.Fatal([&] { ScanProgram(s); }), "") << lead;
      EXPECT_EQ(s.kw->parser->tokens.reader, kReadEexecHex) << lead;
    }
    // With too few digits to make the four lead bytes it is a broken hex
    // section.
    Stream s("currentfile eexec\n" + lead + binary);
    EXPECT_EQ(s.Fatal([&] { ScanProgram(s); }), "bad hex string" + s.Where()) << lead;
  }
  Stream s("currentfile eexec\n9A3g" + binary);
  EXPECT_EQ(s.Fatal([&] { ScanProgram(s); }), "");
  EXPECT_EQ(s.kw->parser->tokens.reader, kReadEexecBinary);
}

TEST(KwTokensTest, EexecErrors) {
  struct Case {
    const char* name;
    std::string input;
    const char* error;  // "" when the program simply ends
  };
  const Case cases[] = {
      {"fewer than four lead bytes", "currentfile eexec\n\x80\x81", "premature end of input"},
      {"nothing after eexec", "currentfile eexec\r\n", "premature end of input"},
      {"hex lead cut short", "currentfile eexec\n12345", "premature end of input"},
      {"hex lead broken", "currentfile eexec\n1234 56x8", "bad hex string"},
      // A non-hex byte after the lead ends the section like the end of input.
      {"hex section ends at a foreign byte", "currentfile eexec\n12345678 9abc\x80rest", ""},
  };
  for (const Case& c : cases) {
    Stream s(c.input);
    EXPECT_EQ(s.Fatal([&] { ScanProgram(s); }),
              *c.error ? std::string(c.error) + s.Where() : std::string())
        << c.name;
  }
}

TEST(KwTokensTest, RawBytesAcrossPieces) {
  const std::string raw = std::string("\x01 (\n\x00\xff) {\r", 10);
  for (size_t block = 1; block <= 12; ++block) {
    Stream s("dup 3 10 RD " + raw + " NP\n4 -| ab)c |-", block);
    const std::vector<Tok> tokens = ScanProgram(s);
    const std::vector<Tok> expected = {{kTokExecutable, "dup"},
                                       {kTokInteger, "3"},
                                       {kTokInteger, "10"},
                                       {kTokExecutable, "RD"},
                                       {-1, raw},
                                       {kTokExecutable, "NP"},
                                       {kTokInteger, "4"},
                                       {kTokExecutable, "-|"},
                                       {-1, "ab)c"},
                                       {kTokExecutable, "|-"}};
    EXPECT_EQ(tokens, expected) << "pieces of " << block;
  }
}

TEST(KwTokensTest, RawBytesThatDoNotArrive) {
  // A huge count with a few bytes behind it fails when the input ends; the
  // buffer grows only with the bytes that arrived.
  for (const int64_t count : {int64_t(5), int64_t(1) << 40, int64_t(INT64_MAX)}) {
    Stream s("RD abc", 2);
    NextToken(s.kw);
    EXPECT_EQ(s.Fatal([&] { ReadRaw(s.kw, count); }), "premature end of input" + s.Where())
        << count;
    EXPECT_LT(s.host.largest_request, size_t(1) << 20) << count;
  }
  // Nothing to read (a negative count is refused by the caller; here it
  // reads nothing): no byte is taken, and the next token follows.
  for (const int64_t count : {int64_t(0), int64_t(-5)}) {
    Stream s("RD \n/x");
    NextToken(s.kw);
    EXPECT_EQ(ReadRaw(s.kw, count), 3) << count;
    EXPECT_EQ(s.Next(), (Tok{kTokLiteral, "/x"})) << count;
  }
}

TEST(KwTokensTest, EarlierTokensStayReadableAsTheBufferGrows) {
  // Tokens are positions in the buffer, so a value read early can be read
  // again after the buffer has grown and moved many times.
  std::string program = "/First (kept) ";
  for (int i = 0; i < 20000; ++i)
    program += "/k" + std::to_string(i) + " " + std::to_string(i) + " ";
  Stream s(program, 7);
  const PS_TOKEN first = NextToken(s.kw);
  const PS_TOKEN kept = NextToken(s.kw);
  PS_TOKEN last{};
  for (PS_TOKEN t = NextToken(s.kw); t.type != kTokEnd; t = NextToken(s.kw))
    last = t;
  EXPECT_GT(s.kw->parser->buffer.count, 200000);
  EXPECT_EQ(s.Text(first), (Tok{kTokLiteral, "/First"}));
  EXPECT_EQ(s.Text(kept), (Tok{kTokString, "(kept)"}));
  EXPECT_EQ(TokenInteger(s.kw, last), 19999);
}

TEST(KwTokensTest, CharstringDecryptionMatchesTheCipher) {
  std::vector<uint8_t> bytes;
  for (int i = 0; i < 300; ++i)
    bytes.push_back(uint8_t(i * 37 + 11));
  std::vector<uint8_t> in_place = bytes;
  DecryptCharstring(in_place.data(), in_place.size());
  EXPECT_EQ(in_place, t1test::Decrypt(bytes, 4330));
  const std::string round = Encrypt("\x01\x02\x03\x04 0 500 hsbw", 4330);
  std::vector<uint8_t> back(round.begin(), round.end());
  DecryptCharstring(back.data(), back.size());
  EXPECT_EQ(std::string(back.begin(), back.end()), "\x01\x02\x03\x04 0 500 hsbw");
}

TEST(KwTokensTest, FixtureReadsTheSameInEveryPieceSizeAndForm) {
  const kwtest::FixtureText fixture;
  const std::string binary = fixture.Program(kwtest::Eexec::kBinary);
  const std::string hex = fixture.Program(kwtest::Eexec::kHex);
  if (binary.empty() || hex.empty()) GTEST_SKIP() << "t1asm is not available";
  // One stream at a time: the arrays' allocator belongs to the latest context.
  std::vector<Tok> expected;
  {
    Stream whole(binary, 1 << 20);
    expected = ScanProgram(whole);
  }
  ASSERT_GT(expected.size(), 100u);
  EXPECT_EQ(expected.front().type, kTokHeader);
  for (const size_t block : {size_t(1), size_t(5), size_t(512)}) {
    {
      Stream s(binary, block);
      ExpectSameTokens(ScanProgram(s), expected, "binary, pieces of " + std::to_string(block));
    }
    Stream h(hex, block);
    ExpectSameTokens(ScanProgram(h), expected, "hex, pieces of " + std::to_string(block));
  }
}

// The hexadecimal form of a raw .t1 file: the binary section between
// "currentfile eexec" and the trailer's lines of zeros written as hex digits,
// 64 bytes a line. "" when the file does not have that layout.
std::string HexForm(const std::string& t1) {
  const size_t eexec = t1.find("currentfile eexec");
  const size_t cleartomark = t1.rfind("cleartomark");
  if (eexec == std::string::npos || cleartomark == std::string::npos) return "";
  size_t begin = eexec + 17;
  while (begin < t1.size() && (t1[begin] == '\r' || t1[begin] == '\n'))
    ++begin;
  // Back over exactly 512 zeros and their line ends: a cipher byte before
  // them may itself be a zero.
  size_t end = cleartomark;
  for (int zeros = 0; zeros < 512 && end > begin; --end) {
    if (t1[end - 1] == '0') {
      ++zeros;
    } else if (t1[end - 1] != '\r' && t1[end - 1] != '\n') {
      return "";
    }
  }
  return t1.substr(0, begin) + HexLines(t1.substr(begin, end - begin), 64) + "\n" + t1.substr(end);
}

TEST(KwTokensTest, UrwFontsReadAlikeInBothEexecForms) {
  const std::filesystem::path folder = "/usr/share/fonts/type1/urw-base35";
  if (!std::filesystem::exists(folder)) GTEST_SKIP() << "fonts-urw-base35 is not installed";
  int fonts = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".t1") continue;
    const std::string binary = ReadFile(entry.path());
    const std::string hex = HexForm(binary);
    ASSERT_FALSE(hex.empty()) << entry.path();
    std::vector<Tok> from_binary;
    {
      Stream b(binary, 4096);
      from_binary = ScanProgram(b, true);
    }
    // The whole program up to the end of eexec, RD bytes included.
    ASSERT_GT(from_binary.size(), 1000u) << entry.path();
    EXPECT_EQ(from_binary.back(), (Tok{kTokExecutable, "closefile"})) << entry.path();
    Stream h(hex, 1000);
    ExpectSameTokens(ScanProgram(h, true), from_binary, entry.path());
    ++fonts;
  }
  EXPECT_EQ(fonts, 35);
}

}  // namespace
