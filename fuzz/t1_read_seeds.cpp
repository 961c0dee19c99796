// Writes the seed corpus of the t1_read fuzz target: the writer's test fonts
// (one master with a seac composite, three equal stems and hint replacement;
// two masters on a weight axis, as an instance and with all masters) as PFA,
// as PFB and as a plain program with binary eexec (the PFB's segments joined
// without their headers); and a program written out here with unencrypted
// charstrings (lenIV -1), Subrs out of order, flex, hint replacement, div and
// seac by standard codes or, with /ParaTypeSeac, by glyph index. The
// installed URW fonts are further seeds, read where they lie. Each seed is
// read back before it is written.
//   build/test/fuzz/serivox_fuzz_seeds t1_read fuzz/corpus/t1_read
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "formats/t1_reader.h"
#include "formats/t1_writer.h"
#include "support/t1_decode.h"
#include "support/t1_fixtures.h"

namespace {

// The segments of a PFB joined without their headers; empty when the
// framing does not read.
std::string JoinSegments(const std::string& pfb) {
  std::string out;
  size_t at = 0;
  while (at + 2 <= pfb.size() && uint8_t(pfb[at]) == 0x80 && uint8_t(pfb[at + 1]) != 3) {
    if (at + 6 > pfb.size()) return {};
    size_t length = 0;
    for (int i = 0; i < 4; ++i)
      length |= size_t(uint8_t(pfb[at + 2 + i])) << (8 * i);
    at += 6;
    if (length > pfb.size() - at) return {};
    out += pfb.substr(at, length);
    at += length;
  }
  return out;
}

// A PFA whose charstrings are plain (lenIV -1). With paraType, seac names its
// components by glyph index.
std::string PlainCharstringFont(bool paraType) {
  std::string clear =
      "%!PS-AdobeFont-1.0: SerivoxSeed 001.000\n"
      "12 dict begin\n"
      "/FontInfo 4 dict dup begin\n"
      "/FullName (Serivox \\(Seed\\)) readonly def\n"
      "/isFixedPitch false def\n"
      "/ItalicAngle -9.5 def\n"
      "end readonly def\n"
      "/FontName /SerivoxSeed def\n"
      "/PaintType 0 def\n"
      "/FontType 1 def\n";
  if (paraType) clear += "/ParaTypeSeac true def\n";
  clear +=
      "/FontMatrix [0.001 0 0 0.001 0 0] readonly def\n"
      "/Encoding 256 array\n"
      "0 1 255 {1 index exch /.notdef put} for\n"
      "dup 65 /A put\n"
      "dup 97 /a put\n"
      "dup 193 /Aacute put\n"
      "readonly def\n"
      "/FontBBox {0 0 600 700} readonly def\n"
      "currentfile eexec\n";
  auto entry = [](const std::string& head, const std::string& text, const char* end) {
    const std::vector<uint8_t> bytes = t1test::Assemble(text);
    return head + " " + std::to_string(bytes.size()) + " RD " +
           std::string(bytes.begin(), bytes.end()) + " " + end + "\n";
  };
  std::string priv =
      "dup /Private 10 dict dup begin\n"
      "/RD {string currentfile exch readstring pop} executeonly def\n"
      "/ND {noaccess def} executeonly def\n"
      "/NP {noaccess put} executeonly def\n"
      "/lenIV -1 def\n"
      "/BlueValues [-10 0 700 710] def\n"
      "/StdHW [50] def\n"
      "/StdVW [80] def\n"
      "/Subrs 6 array\n";
  priv += entry("dup 5", "250 50 hstem 100 80 vstem return", "NP");
  priv += entry("dup 0", "3 0 callothersubr pop pop setcurrentpoint return", "NP");
  priv += entry("dup 1", "0 1 callothersubr return", "NP");
  priv += entry("dup 2", "0 2 callothersubr return", "NP");
  priv += entry("dup 3", "return", "NP");
  priv += entry("dup 4", "3 1 3 callothersubr pop callsubr return", "NP");
  priv += "ND\n2 index /CharStrings 5 dict dup begin\n";
  priv += entry("/.notdef", "0 500 hsbw endchar", "ND");
  // A box whose top is a shallow flex from (550, 600) to (50, 600).
  priv += entry("/A",
                "50 1200 2 div hsbw 0 50 hstem 0 vmoveto 500 hlineto 600 vlineto 1 callsubr "
                "-250 0 rmoveto 2 callsubr 150 0 rmoveto 2 callsubr -50 -10 rmoveto 2 callsubr "
                "-100 0 rmoveto 2 callsubr -100 0 rmoveto 2 callsubr -50 10 rmoveto 2 callsubr "
                "-100 0 rmoveto 2 callsubr 50 50 600 0 callsubr closepath endchar",
                "ND");
  priv += entry("/a",
                "30 500 hsbw 0 50 hstem 100 80 vstem 30 0 rmoveto 400 hlineto 300 vlineto "
                "5 1 3 callothersubr pop callsubr -400 hlineto closepath "
                "0 -100 rmoveto 50 -50 50 50 0 100 rrcurveto closepath endchar",
                "ND");
  priv += entry("/acute",
                "100 300 hsbw 0 550 rmoveto 100 0 rlineto 50 100 rlineto closepath endchar", "ND");
  priv += entry("/Aacute",
                paraType ? "50 600 hsbw 100 50 200 1 3 seac" : "50 600 hsbw 100 50 200 65 194 seac",
                "ND");
  priv +=
      "end\nend\nreadonly put\nnoaccess put\n"
      "dup /FontName get exch definefont pop\nmark currentfile closefile\n";
  std::string encrypted = "seed" + priv;
  uint16_t key = 55665;
  T1ESTREAM::Encrypt(reinterpret_cast<uint8_t*>(encrypted.data()), encrypted.size(), key);
  std::string hex;
  static const char kDigits[] = "0123456789abcdef";
  for (size_t i = 0; i < encrypted.size(); ++i) {
    hex += kDigits[uint8_t(encrypted[i]) >> 4];
    hex += kDigits[uint8_t(encrypted[i]) & 15];
    if (i % 32 == 31) hex += '\n';
  }
  std::string zeros;
  for (int line = 0; line < 8; ++line)
    zeros += std::string(64, '0') + "\n";
  return clear + hex + "\n" + zeros + "cleartomark\n";
}

bool Reads(const std::string& bytes) {
  T1ISTREAM in(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  FONT* font = nullptr;
  const int result = in.ReadFont(&font, {}, 0);
  const bool glyphs = font && font->GlyphCount() > 0;
  delete font;
  return result == 1 && glyphs;
}

int failures = 0;

void Put(const std::string& folder, const std::string& name, const std::string& bytes) {
  if (bytes.empty() || !Reads(bytes)) {
    std::fprintf(stderr, "%s: does not read back\n", name.c_str());
    ++failures;
    return;
  }
  if (!t1test::WriteFileBytes(folder + "/" + name, bytes)) {
    std::fprintf(stderr, "%s: cannot write\n", name.c_str());
    ++failures;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  fixtures::T1ProgramFolderScope scope;
  if (!scope.Loaded()) {
    std::fprintf(stderr, "the encoding files are missing\n");
    return 1;
  }
  std::unique_ptr<FONT> one = fixtures::MakeT1Font();
  std::unique_ptr<FONT> mm = fixtures::MakeT1MMFont();
  Put(folder, "one.pfa", fixtures::WriteT1(*one, 1));
  Put(folder, "one.pfb", fixtures::WriteT1(*one, 0));
  Put(folder, "one.t1", JoinSegments(fixtures::WriteT1(*one, 0)));
  Put(folder, "instance.pfa", fixtures::WriteT1(*mm, 1));
  Put(folder, "masters.pfa", fixtures::WriteT1(*mm, 1, 0, 1));
  Put(folder, "masters.pfb", fixtures::WriteT1(*mm, 0, 0, 1));
  Put(folder, "masters.t1", JoinSegments(fixtures::WriteT1(*mm, 0, 0, 1)));
  Put(folder, "plain_charstrings.pfa", PlainCharstringFont(false));
  Put(folder, "paratype_seac.pfa", PlainCharstringFont(true));
  return failures ? 1 : 0;
}
