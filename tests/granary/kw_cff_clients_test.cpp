// Knotwork's CFF output judged by outside readers. Every Type 1 font of
// fonts-urw-base35 is compiled whole; FreeType must read each bare CFF with
// the outlines and advances it reads from the source .t1, and fontTools'
// cffLib must draw every charstring and find every glyph under its source
// name and code. A CID-keyed font with three font dicts (two used) is checked
// the same way, down to its per-dict Private DICTs and FDSelect, and so is a
// small font of the forms the URW fonts lack (accented composites, div).
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TYPE1_TABLES_H
#include FT_CID_H
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "granary/knotwork.h"
#include "granary/kw_cff_oracles.h"
#include "granary/kw_fixtures.h"
#include "support/knotwork_host.h"

namespace {

const char kPython[] = "/usr/bin/python3";

using kwtest::Compiled;
using kwtest::CompileProgram;
using kwtest::Difference;
using kwtest::FtFace;
using kwtest::FtLibrary;
using kwtest::GlyphName;
using kwtest::kUrwFolder;
using kwtest::LoadShape;
using kwtest::ReadFile;
using kwtest::Segment;
using kwtest::SegmentText;
using kwtest::Shape;
using kwtest::TempFolder;
using kwtest::UrwFonts;
using kwtest::Words;

bool HaveCffLib() {
  const std::string command =
      std::string(kPython) + " -c 'import fontTools.cffLib, fontTools.pens.boundsPen' 2>/dev/null";
  return std::system(command.c_str()) == 0;
}

// Every URW font compiled once, without subroutines, for all the tests that
// read the compiles (they share the compiles, and so a suite, with the tests
// of the subroutinized ones).
struct UrwFont {
  std::string file;  // name in kUrwFolder
  const Compiled& compiled;
};
using kwtest::UrwCffClients;
const std::vector<UrwFont>& CompiledUrwFonts() {
  static std::vector<UrwFont> fonts;
  static bool made = false;
  if (!made) {
    made = true;
    for (const kwtest::CompiledPair& pair : kwtest::UrwCompiledPairs())
      fonts.push_back({pair.name, pair.plain});
    UrwCffClients::AtSuiteEnd([] {
      fonts.clear();
      made = false;
    });
  }
  return fonts;
}

// ---------------------------------------------------------------------------
// FreeType

// FreeType draws the accent of a CFF composite (endchar with four operands)
// before its base, and of a Type 1 one after: the contours compared in an
// order of their own.
void SortContours(Shape* shape) {
  std::vector<std::vector<Segment>> contours;
  for (const Segment& s : shape->segments) {
    if (s.op == 'M' || contours.empty()) contours.emplace_back();
    contours.back().push_back(s);
  }
  auto text = [](const std::vector<Segment>& contour) {
    std::string t;
    for (const Segment& s : contour)
      t += SegmentText(s) + ";";
    return t;
  };
  std::sort(contours.begin(), contours.end(),
            [&](const auto& a, const auto& b) { return text(a) < text(b); });
  shape->segments.clear();
  for (const auto& contour : contours)
    shape->segments.insert(shape->segments.end(), contour.begin(), contour.end());
}

// Every glyph of `source` against the glyph of the same name in `ours`, each
// difference a failure (five at most per font); returns the count of glyphs
// that differ and counts in `drawn` those with an outline.
int CompareByName(FT_Face source, FT_Face ours, int* drawn, bool any_contour_order = false) {
  EXPECT_EQ(ours->num_glyphs, source->num_glyphs);
  std::map<std::string, FT_UInt> ours_by_name;
  for (FT_Long g = 0; g < ours->num_glyphs; ++g)
    ours_by_name[GlyphName(ours, FT_UInt(g))] = FT_UInt(g);
  int mismatches = 0;
  for (FT_Long g = 0; g < source->num_glyphs; ++g) {
    const std::string name = GlyphName(source, FT_UInt(g));
    const auto found = ours_by_name.find(name);
    Shape want, got;
    std::string difference;
    if (found == ours_by_name.end()) {
      difference = "missing";
    } else if (const FT_Error error = LoadShape(source, FT_UInt(g), &want)) {
      difference = "FreeType error " + std::to_string(error) + " in the source";
    } else if (const FT_Error error = LoadShape(ours, found->second, &got)) {
      difference = "FreeType error " + std::to_string(error);
    } else {
      if (any_contour_order) {
        SortContours(&want);
        SortContours(&got);
      }
      difference = Difference(want, got);
    }
    // A font whose glyphs all differ the same way says it in a few lines.
    if (!difference.empty() && ++mismatches <= 5)
      ADD_FAILURE() << "glyph " << name << ": " << difference;
    if (!want.segments.empty()) ++*drawn;
  }
  return mismatches;
}

// The source's encoding as FreeType reads it: code -> glyph name, the codes
// whose name is a glyph of the font only. Empty with `standard` set for a
// font that uses StandardEncoding.
std::map<int, std::string> SourceEncoding(FT_Face face, const std::set<std::string>& glyphs,
                                          bool* standard) {
  std::map<int, std::string> codes;
  T1_EncodingType type = T1_ENCODING_TYPE_NONE;
  FT_Get_PS_Font_Value(face, PS_DICT_ENCODING_TYPE, 0, &type, sizeof type);
  *standard = type == T1_ENCODING_TYPE_STANDARD;
  if (type != T1_ENCODING_TYPE_ARRAY) return codes;
  for (int code = 0; code < 256; ++code) {
    char name[256] = {};
    if (FT_Get_PS_Font_Value(face, PS_DICT_ENCODING_ENTRY, FT_UInt(code), name, sizeof name) <= 0)
      continue;
    if (std::string(name) != ".notdef" && glyphs.count(name)) codes[code] = name;
  }
  return codes;
}

// ---------------------------------------------------------------------------
// fontTools' cffLib, one process over many CFF files. For each file it prints
// what it read; a failure is a line "ERROR ..." and the next file goes on.

const char kCffLibScript[] = R"PY(
import io, sys, traceback
from fontTools.cffLib import CFFFontSet
from fontTools.pens.boundsPen import BoundsPen
from fontTools.encodings.StandardEncoding import StandardEncoding

def card(data, at, n):
    return int.from_bytes(data[at:at + n], "big")

# cffLib reads no encoding supplements: such an encoding is read here.
def read_encoding(data, offset, charset, strings):
    fmt = data[offset]
    at = offset + 1
    codes = {}
    if fmt & 0x7F == 0:
        n = data[at]; at += 1
        for glyph in range(1, n + 1):
            codes[data[at]] = charset[glyph]; at += 1
    elif fmt & 0x7F == 1:
        ranges = data[at]; at += 1
        glyph = 1
        for _ in range(ranges):
            first, left = data[at], data[at + 1]; at += 2
            for code in range(first, first + left + 1):
                codes[code] = charset[glyph]; glyph += 1
    else:
        raise ValueError("encoding format %d" % fmt)
    if fmt & 0x80:
        n = data[at]; at += 1
        for _ in range(n):
            code, sid = data[at], card(data, at + 1, 2); at += 3
            codes[code] = strings[sid]
    return codes

for code, name in enumerate(StandardEncoding):
    if name != ".notdef":
        print("STANDARD", code, name)

for path in sys.argv[1:]:
    print("FONT", path)
    try:
        data = open(path, "rb").read()
        cff = CFFFontSet()
        cff.decompile(io.BytesIO(data), None)
        top = cff[cff.fontNames[0]]
        print("NAME", cff.fontNames[0])
        charset = top.charset
        if hasattr(top, "ROS"):
            print("ROS", *top.ROS)
        if hasattr(top, "FDArray"):
            for i, fd in enumerate(top.FDArray):
                p = fd.Private
                print("FD", i, p.rawDict.get("defaultWidthX", "-"),
                      p.rawDict.get("nominalWidthX", "-"), p.rawDict.get("StdVW", "-"))
            print("FDSELECT", *top.FDSelect.gidArray)
        else:
            p = top.Private
            print("PRIVATE", p.rawDict.get("defaultWidthX", "-"), p.rawDict.get("nominalWidthX", "-"))
            offset = top.rawDict.get("Encoding", 0)
            if offset == 0:
                print("ENCODING StandardEncoding")
                codes = {c: n for c, n in enumerate(StandardEncoding) if n in top.CharStrings}
            elif offset == 1:
                print("ENCODING ExpertEncoding")
                codes = {}
            else:
                print("ENCODING custom")
                codes = read_encoding(data, offset, charset, top.strings)
            for code in sorted(codes):
                if codes[code] != ".notdef":
                    print("CODE", code, codes[code])
        strings = top.CharStrings
        for name in charset:
            try:
                cs = strings[name]
                # The glyph set draws the components of an endchar composite.
                cs.draw(BoundsPen(strings))
                print("GLYPH", name, repr(cs.width))
            except Exception as e:
                print("ERROR glyph", name, type(e).__name__, str(e).replace("\n", " "))
    except Exception as e:
        print("ERROR font", type(e).__name__, str(e).replace("\n", " "))
)PY";

// What cffLib read from one file.
struct CffLibFont {
  std::string text;  // the lines read, for failure messages
  std::string name;
  std::vector<std::string> errors;
  std::vector<std::string> ros;
  std::vector<std::vector<std::string>> fds;  // defaultWidthX, nominalWidthX, StdVW ("-": absent)
  std::vector<int> fdselect;
  std::vector<std::string> private_widths;  // name-keyed
  std::string encoding;                     // StandardEncoding, ExpertEncoding or custom
  std::map<int, std::string> codes;
  std::vector<std::pair<std::string, double>> glyphs;  // charset order, with widths
};
struct CffLibReading {
  bool ran = false;
  std::string output;                       // for a failure message
  std::vector<std::string> standard;        // 256 names of the Standard encoding
  std::map<std::string, CffLibFont> fonts;  // by path
};

CffLibReading RunCffLib(const TempFolder& folder, const std::vector<std::string>& paths) {
  CffLibReading r;
  r.standard.assign(256, ".notdef");
  const std::string script = folder.Write("read_cff.py", kCffLibScript, sizeof kCffLibScript - 1);
  std::string command = std::string(kPython) + " " + script;
  for (const std::string& p : paths)
    command += " " + p;
  command += " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return r;
  char buffer[65536];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    r.output.append(buffer, n);
  const int status = pclose(pipe);
  r.ran = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  std::istringstream in(r.output);
  CffLibFont* font = nullptr;
  for (std::string line; std::getline(in, line);) {
    const std::vector<std::string> w = Words(line);
    if (w.empty()) continue;
    const std::string& key = w[0];
    if (key == "STANDARD" && w.size() == 3) {
      r.standard[size_t(std::stoi(w[1]) & 0xFF)] = w[2];
    } else if (key == "FONT" && w.size() == 2) {
      font = &r.fonts[w[1]];
    } else if (!font) {
      continue;
    }
    if (font) font->text += line + "\n";
    if (key == "ERROR") {
      font->errors.push_back(line);
    } else if (key == "NAME" && w.size() == 2) {
      font->name = w[1];
    } else if (key == "ROS") {
      font->ros.assign(w.begin() + 1, w.end());
    } else if (key == "FD") {
      font->fds.emplace_back(w.begin() + 2, w.end());
    } else if (key == "FDSELECT") {
      for (size_t i = 1; i < w.size(); ++i)
        font->fdselect.push_back(std::stoi(w[i]));
    } else if (key == "PRIVATE") {
      font->private_widths.assign(w.begin() + 1, w.end());
    } else if (key == "ENCODING" && w.size() == 2) {
      font->encoding = w[1];
    } else if (key == "CODE" && w.size() == 3) {
      font->codes[std::stoi(w[1])] = w[2];
    } else if (key == "GLYPH" && w.size() == 3) {
      font->glyphs.emplace_back(w[1], std::stod(w[2]));
    }
  }
  return r;
}

// ---------------------------------------------------------------------------

#define SKIP_WITHOUT_URW_FONTS()                                               \
  if (UrwFonts().empty()) GTEST_SKIP() << "fonts-urw-base35 is not installed"; \
  static_assert(true)

TEST_F(UrwCffClients, UrwFontsCompile) {
  SKIP_WITHOUT_URW_FONTS();
  for (const UrwFont& font : CompiledUrwFonts()) {
    EXPECT_EQ(font.compiled.code, 0) << font.file << ": " << font.compiled.error;
    EXPECT_FALSE(font.compiled.cff.empty()) << font.file;
  }
}

// The compiler's context compiles font after font: nothing one compile leaves
// (strings, charsets, encodings, width tables, FDSelects) may reach the next.
// One context compiling a CID-keyed font, then every URW font, writes what a
// fresh context writes for each.
TEST_F(UrwCffClients, OneContextCompilesFontAfterFontAsAFreshOne) {
  SKIP_WITHOUT_URW_FONTS();
  kwtest::CidFont cid = kwtest::ThreeDictFont();
  const std::string cid_program = cid.Program();
  const Compiled cid_alone = CompileProgram(cid_program, "cid.ps");
  ASSERT_EQ(cid_alone.code, 0) << cid_alone.error;

  kwtest::OutputHost h;
  h.OpenWithOutput();
  ASSERT_EQ(h.Compile(cid_program), 0) << h.Error();
  EXPECT_TRUE(h.output == cid_alone.cff) << "the CID-keyed font";
  for (const UrwFont& font : CompiledUrwFonts()) {
    h.output.clear();
    h.source = font.file;
    ASSERT_EQ(h.Compile(ReadFile(kUrwFolder + font.file)), 0) << font.file << ": " << h.Error();
    EXPECT_TRUE(h.output == font.compiled.cff) << font.file;
  }
  h.output.clear();
  ASSERT_EQ(h.Compile(cid_program), 0) << h.Error();
  EXPECT_TRUE(h.output == cid_alone.cff) << "the CID-keyed font after the others";
  h.Close();
  EXPECT_EQ(h.live_blocks, 0);
}

// The font-level values FreeType reads from a face, as text: the names and
// metrics of the Top DICT. (FreeType gives a CFF's italic angle in 16.16, a
// Type 1 font's cut to whole degrees: compared cut.)
std::string FaceValues(FT_Face face, bool cff) {
  std::ostringstream out;
  out << "upem " << face->units_per_EM << " bbox " << face->bbox.xMin << " " << face->bbox.yMin
      << " " << face->bbox.xMax << " " << face->bbox.yMax << " underline "
      << face->underline_position << " " << face->underline_thickness << "\n";
  PS_FontInfoRec info;
  if (FT_Get_PS_Font_Info(face, &info) == 0) {
    auto text = [](const FT_String* s) { return s ? std::string(s) : std::string("-"); };
    out << "info " << text(info.version) << "|" << text(info.notice) << "|" << text(info.full_name)
        << "|" << text(info.family_name) << "|" << text(info.weight) << "|"
        << (cff ? long(double(info.italic_angle) / 65536) : long(info.italic_angle)) << "|"
        << int(info.is_fixed_pitch) << "\n";
  }
  return out.str();
}

// FreeType reads every glyph of our CFF as it reads the glyph of the source:
// the same name, the same outline point for point, the same advance; and the
// font's names and metrics as from the source.
TEST_F(UrwCffClients, UrwFontsReadByFreeTypeAsTheirSources) {
  SKIP_WITHOUT_URW_FONTS();
  FtLibrary ft;
  ASSERT_NE(ft.library, nullptr);
  for (const UrwFont& font : CompiledUrwFonts()) {
    SCOPED_TRACE(font.file);
    if (font.compiled.code != 0 || font.compiled.cff.empty()) continue;  // UrwFontsCompile says
    FtFace source, ours;
    ASSERT_EQ(FT_New_Face(ft.library, (kUrwFolder + font.file).c_str(), 0, &source.face), 0);
    const std::vector<uint8_t>& cff = font.compiled.cff;
    ASSERT_EQ(FT_New_Memory_Face(ft.library, cff.data(), FT_Long(cff.size()), 0, &ours.face), 0)
        << "FreeType does not open the CFF";
    EXPECT_EQ(FaceValues(ours.face, true), FaceValues(source.face, false));
    int drawn = 0;
    EXPECT_EQ(CompareByName(source.face, ours.face, &drawn), 0) << "glyphs that differ";
    // Not a comparison of empty outlines: most glyphs draw something.
    EXPECT_GT(drawn, source.face->num_glyphs / 2);
  }
}

// cffLib decompiles and draws every charstring, and the charset and encoding
// give every glyph its source name and code; its widths are the source's.
TEST_F(UrwCffClients, UrwFontsReadByCffLib) {
  SKIP_WITHOUT_URW_FONTS();
  if (!HaveCffLib()) GTEST_SKIP() << "no fontTools for " << kPython;
  TempFolder folder;
  ASSERT_FALSE(folder.path.empty());
  std::vector<std::string> paths;
  std::map<std::string, const UrwFont*> by_path;
  for (const UrwFont& font : CompiledUrwFonts()) {
    if (font.compiled.code != 0 || font.compiled.cff.empty()) continue;
    const std::string path =
        folder.Write(font.file + ".cff", font.compiled.cff.data(), font.compiled.cff.size());
    paths.push_back(path);
    by_path[path] = &font;
  }
  const CffLibReading reading = RunCffLib(folder, paths);
  ASSERT_TRUE(reading.ran) << reading.output.substr(0, 2000);

  FtLibrary ft;
  ASSERT_NE(ft.library, nullptr);
  for (const auto& [path, font] : by_path) {
    SCOPED_TRACE(font->file);
    const auto read = reading.fonts.find(path);
    ASSERT_NE(read, reading.fonts.end());
    const CffLibFont& got = read->second;
    for (size_t i = 0; i < got.errors.size() && i < 5; ++i)
      ADD_FAILURE() << got.errors[i];
    EXPECT_TRUE(got.errors.empty()) << got.errors.size() << " errors";

    FtFace source;
    ASSERT_EQ(FT_New_Face(ft.library, (kUrwFolder + font->file).c_str(), 0, &source.face), 0);
    EXPECT_EQ(got.name, FT_Get_Postscript_Name(source.face));
    std::map<std::string, double> source_widths;
    for (FT_Long g = 0; g < source.face->num_glyphs; ++g) {
      Shape shape;
      ASSERT_EQ(LoadShape(source.face, FT_UInt(g), &shape), 0);
      source_widths[GlyphName(source.face, FT_UInt(g))] = double(shape.linear_advance);
    }

    // Names and widths: the charset holds every source glyph once, .notdef first.
    ASSERT_FALSE(got.glyphs.empty());
    EXPECT_EQ(got.glyphs[0].first, ".notdef");
    std::map<std::string, double> got_widths(got.glyphs.begin(), got.glyphs.end());
    EXPECT_EQ(got_widths.size(), got.glyphs.size()) << "a name twice in the charset";
    std::vector<std::string> want_names, got_names;
    for (const auto& [name, width] : source_widths)
      want_names.push_back(name);
    for (const auto& [name, width] : got_widths)
      got_names.push_back(name);
    EXPECT_EQ(got_names, want_names);
    int width_mismatches = 0;
    for (const auto& [name, width] : got_widths) {
      const auto want = source_widths.find(name);
      if (want != source_widths.end() && want->second != width && ++width_mismatches <= 5)
        ADD_FAILURE() << "glyph " << name << " width " << width << ", source " << want->second;
    }
    EXPECT_EQ(width_mismatches, 0);

    // Codes: those of the source /Encoding (of StandardEncoding: the Standard
    // code of each glyph that has one).
    std::set<std::string> names(want_names.begin(), want_names.end());
    bool standard = false;
    std::map<int, std::string> want_codes = SourceEncoding(source.face, names, &standard);
    if (standard) {
      for (int code = 0; code < 256; ++code)
        if (reading.standard[size_t(code)] != ".notdef" &&
            names.count(reading.standard[size_t(code)]))
          want_codes[code] = reading.standard[size_t(code)];
      EXPECT_EQ(got.encoding, "StandardEncoding") << "a Standard-encoded font writes no Encoding";
    }
    EXPECT_EQ(got.codes, want_codes);
  }
}

// The glyphs and first-dict subroutines of the CID-keyed fixture in a
// name-keyed font assembled by t1asm: CID n is the glyph "cid<n>", CID 0
// .notdef.
std::string SameGlyphsNameKeyed(const std::vector<kwtest::CidGlyphText>& glyphs) {
  kwtest::FixtureText t;
  const std::vector<std::string> subrs = kwtest::ThreeDictFirstSubrTexts();
  t.subrs = "/Subrs " + std::to_string(subrs.size()) + " array\n";
  for (size_t i = 0; i < subrs.size(); ++i)
    t.subrs += "dup " + std::to_string(i) + " {\n\t" + subrs[i] + "\n\t} NP\n";
  t.subrs += "ND\n";
  t.charstrings.clear();
  t.charstring_count = 0;
  for (size_t cid = 0; cid < glyphs.size(); ++cid) {
    if (glyphs[cid].text.empty()) continue;
    const std::string name = cid ? "cid" + std::to_string(cid) : ".notdef";
    t.charstrings += "/" + name + " {\n\t" + glyphs[cid].text + "\n\t} ND\n";
    ++t.charstring_count;
  }
  return t.Program();
}

// A font of the Type 1 forms the URW fonts do not use: an accented composite,
// div with a fractional width and point, and beside them flex and hint
// substitution through the usual subroutines.
std::string FormsFixture() {
  kwtest::FixtureText t;
  // A custom encoding, A at two codes (the second written as a supplement),
  // the composite's components at codes other than their Standard ones.
  t.encoding =
      "/Encoding 256 array\n0 1 255 {1 index exch /.notdef put} for\n"
      "dup 65 /A put\ndup 97 /A put\ndup 66 /B put\ndup 70 /F put\ndup 72 /H put\n"
      "dup 200 /Aacute put\ndup 201 /acute put\nreadonly def\n";
  t.subrs =
      "/Subrs 5 array\n"
      "dup 0 {\n\t3 0 callothersubr\n\tpop\n\tpop\n\tsetcurrentpoint\n\treturn\n\t} NP\n"
      "dup 1 {\n\t0 1 callothersubr\n\treturn\n\t} NP\n"
      "dup 2 {\n\t0 2 callothersubr\n\treturn\n\t} NP\n"
      "dup 3 {\n\treturn\n\t} NP\n"
      "dup 4 {\n\t0 40 hstem\n\t460 40 hstem\n\treturn\n\t} NP\n"
      "ND\n";
  const char* glyphs[][2] = {
      {".notdef", "0 500 hsbw endchar"},
      {"A", "0 600 hsbw 0 80 vstem 0 0 rmoveto 300 700 rlineto 300 -700 rlineto closepath endchar"},
      {"acute",
       "100 300 hsbw 0 0 rmoveto 100 0 rlineto 100 150 rlineto -100 0 rlineto "
       "closepath endchar"},
      {"Aacute", "0 600 hsbw 100 150 700 65 194 seac"},
      {"B", "0 1001 2 div hsbw 0 0 rmoveto 1000 3 div 0 rlineto 0 700 rlineto closepath endchar"},
      {"F",
       "0 600 hsbw 0 0 rmoveto 100 0 rlineto 1 callsubr 200 0 rmoveto 2 callsubr "
       "-150 10 rmoveto 2 callsubr 100 10 rmoveto 2 callsubr 50 0 rmoveto 2 callsubr "
       "50 0 rmoveto 2 callsubr 100 -10 rmoveto 2 callsubr 50 -10 rmoveto 2 callsubr "
       "50 500 0 0 callsubr 0 500 rlineto -500 0 rlineto closepath endchar"},
      {"H",
       "0 600 hsbw 0 40 hstem 0 0 rmoveto 500 0 rlineto 4 1 3 callothersubr pop callsubr "
       "0 500 rlineto -500 0 rlineto closepath endchar"},
  };
  t.charstrings.clear();
  t.charstring_count = 0;
  for (const auto& [name, text] : glyphs) {
    t.charstrings += std::string("/") + name + " {\n\t" + text + "\n\t} ND\n";
    ++t.charstring_count;
  }
  return t.Program();
}

// The fixture compiled with its composites kept (endchar with four operands)
// and expanded: FreeType reads from both CFFs the outlines and advances it
// reads from the source, and the codes of its custom encoding; cffLib draws
// every charstring, composites with their components, reads the fractional
// width and the codes, the supplement's among them.
TEST(KwCffClients, CompositesDivAndFlexReadAsTheirSource) {
  const std::string program = FormsFixture();
  ASSERT_FALSE(program.empty()) << "t1asm failed";
  FtLibrary ft;
  ASSERT_NE(ft.library, nullptr);
  FtFace source;
  ASSERT_EQ(FT_New_Memory_Face(ft.library, reinterpret_cast<const FT_Byte*>(program.data()),
                               FT_Long(program.size()), 0, &source.face),
            0);
  TempFolder folder;
  ASSERT_FALSE(folder.path.empty());
  std::vector<std::string> paths;
  for (const uint32_t options : {0u, kKwExpandSeac}) {
    SCOPED_TRACE(options ? "composites expanded" : "composites kept");
    const Compiled compiled = CompileProgram(program, "forms.t1", options);
    ASSERT_EQ(compiled.code, 0) << compiled.error;
    FtFace ours;
    ASSERT_EQ(FT_New_Memory_Face(ft.library, compiled.cff.data(), FT_Long(compiled.cff.size()), 0,
                                 &ours.face),
              0);
    int drawn = 0;
    EXPECT_EQ(CompareByName(source.face, ours.face, &drawn, true), 0);
    EXPECT_EQ(drawn, source.face->num_glyphs - 1);  // all but .notdef
    // FreeType maps each code of the encoding, the supplement's too.
    ASSERT_EQ(FT_Select_Charmap(ours.face, FT_ENCODING_ADOBE_CUSTOM), 0);
    for (const auto& [code, name] : std::map<int, std::string>{
             {65, "A"}, {97, "A"}, {66, "B"}, {200, "Aacute"}, {201, "acute"}, {32, ""}})
      EXPECT_EQ(GlyphName(ours.face, FT_Get_Char_Index(ours.face, FT_ULong(code))),
                name.empty() ? ".notdef" : name)
          << code;
    paths.push_back(folder.Write(options ? "expanded.cff" : "kept.cff", compiled.cff.data(),
                                 compiled.cff.size()));
  }
  if (!HaveCffLib()) GTEST_SKIP() << "no fontTools for " << kPython;
  const CffLibReading reading = RunCffLib(folder, paths);
  ASSERT_TRUE(reading.ran);
  for (const std::string& path : paths) {
    const CffLibFont& got = reading.fonts.at(path);
    EXPECT_TRUE(got.errors.empty()) << got.text;
    const std::map<std::string, double> widths(got.glyphs.begin(), got.glyphs.end());
    EXPECT_EQ(widths.size(), 7u) << got.text;
    EXPECT_EQ(widths.count("B") ? widths.at("B") : 0, 500.5) << got.text;
    EXPECT_EQ(widths.count("Aacute") ? widths.at("Aacute") : 0, 600) << got.text;
    EXPECT_EQ(got.encoding, "custom");
    std::set<std::string> names;
    for (const auto& [name, width] : widths)
      names.insert(name);
    bool standard = true;
    EXPECT_EQ(got.codes, SourceEncoding(source.face, names, &standard)) << got.text;
    EXPECT_FALSE(standard);
  }
}

// The Euro option adds nothing to a font that needs no Euro or cannot have
// one drawn: a CID-keyed font, a font without a zero (the forms fixture) and
// a URW font with its own Euro are written as without the option.
TEST(KwCffClients, EuroOptionLeavesFontsThatNeedNoEuro) {
  kwtest::CidFont cid = kwtest::ThreeDictFont();
  std::vector<std::pair<std::string, std::string>> programs = {{"forms", FormsFixture()},
                                                               {"CID-keyed", cid.Program()}};
  const std::vector<std::string> urw = UrwFonts();
  if (!urw.empty()) programs.emplace_back(urw.front(), ReadFile(kUrwFolder + urw.front()));
  for (const auto& [name, program] : programs) {
    const Compiled plain = CompileProgram(program, name);
    ASSERT_EQ(plain.code, 0) << name << ": " << plain.error;
    const Compiled with = CompileProgram(program, name, kKwAddEuro);
    EXPECT_EQ(with.code, 0) << name;
    EXPECT_TRUE(with.cff == plain.cff) << name;
  }
}

// The CID-keyed fixture compiled whole: its ROS, the two used font dicts as
// an FDArray of FD DICTs with a Private DICT each (its own widths and stems),
// the FDSelect, every charstring drawn with its dict's widths; FreeType reads
// the outlines and advances of the same charstrings in a Type 1 font.
TEST(KwCffClients, CidFontReadByCffLibAndFreeType) {
  // The fixture with more glyphs in each used dict, of other widths, so that
  // each dict's widths are worth a default and a nominal width of its own.
  std::vector<kwtest::CidGlyphText> glyphs = kwtest::ThreeDictGlyphTexts();
  for (const char* width : {"300", "250", "300", "300"}) {
    glyphs.push_back({0, std::string("10 ") + width +
                             " hsbw 0 0 rmoveto 200 0 rlineto 0 300 rlineto closepath endchar"});
  }
  for (const char* width : {"700", "650", "700", "700"}) {
    glyphs.push_back(
        {2, std::string("0 ") + width +
                " hsbw 0 10 rmoveto 0 300 rlineto 500 -300 rlineto closepath endchar"});
  }
  kwtest::CidFont f = kwtest::ThreeDictFont(glyphs);
  const std::string program = f.Program();
  const Compiled compiled = CompileProgram(program, "cid.ps");
  ASSERT_EQ(compiled.code, 0) << compiled.error;
  ASSERT_FALSE(compiled.cff.empty());

  // The CIDs with a glyph, in CID order, their source widths (the second
  // number of each text) and their font dicts once the unused second one is
  // dropped.
  std::vector<int> cids, fd_of_glyph;
  std::vector<double> widths;
  for (size_t cid = 0; cid < glyphs.size(); ++cid) {
    if (glyphs[cid].text.empty()) continue;
    cids.push_back(int(cid));
    fd_of_glyph.push_back(glyphs[cid].fd == 0 ? 0 : 1);
    std::istringstream text(glyphs[cid].text);
    double sbx = 0, width = 0;
    text >> sbx >> width;
    widths.push_back(width);
  }

  FtLibrary ft;
  ASSERT_NE(ft.library, nullptr);
  FtFace ours, source;
  ASSERT_EQ(FT_New_Memory_Face(ft.library, compiled.cff.data(), FT_Long(compiled.cff.size()), 0,
                               &ours.face),
            0)
      << "FreeType does not open the CFF";
  // FreeType takes a CID-keyed CFF's glyph indexes as CIDs: the CIDs up to
  // the last one, with no glyph at CID 2.
  ASSERT_EQ(ours.face->num_glyphs, FT_Long(cids.back() + 1));
  FT_Bool is_cid = 0;
  EXPECT_EQ(FT_Get_CID_Is_Internally_CID_Keyed(ours.face, &is_cid), 0);
  EXPECT_TRUE(is_cid);
  // FreeType reads no CIDFont program here, so the same glyphs and
  // subroutines are assembled into a name-keyed font ("cid<n>") as the source.
  const std::string source_program = SameGlyphsNameKeyed(glyphs);
  ASSERT_FALSE(source_program.empty()) << "t1asm failed";
  ASSERT_EQ(FT_New_Memory_Face(ft.library, reinterpret_cast<const FT_Byte*>(source_program.data()),
                               FT_Long(source_program.size()), 0, &source.face),
            0);
  std::map<std::string, FT_UInt> source_by_name;
  for (FT_Long g = 0; g < source.face->num_glyphs; ++g)
    source_by_name[GlyphName(source.face, FT_UInt(g))] = FT_UInt(g);
  for (size_t g = 0; g < cids.size(); ++g) {
    const std::string name = cids[g] ? "cid" + std::to_string(cids[g]) : ".notdef";
    ASSERT_TRUE(source_by_name.count(name)) << name;
    Shape want, got;
    ASSERT_EQ(LoadShape(source.face, source_by_name[name], &want), 0) << name;
    ASSERT_EQ(LoadShape(ours.face, FT_UInt(cids[g]), &got), 0) << name;
    EXPECT_EQ(want.linear_advance, long(widths[g])) << name;
    if (g > 0) EXPECT_FALSE(want.segments.empty()) << name;
    EXPECT_EQ(Difference(want, got), "") << name;
  }

  if (!HaveCffLib()) GTEST_SKIP() << "no fontTools for " << kPython;
  TempFolder folder;
  ASSERT_FALSE(folder.path.empty());
  const std::string path = folder.Write("cid.cff", compiled.cff.data(), compiled.cff.size());
  const CffLibReading reading = RunCffLib(folder, {path});
  ASSERT_TRUE(reading.ran) << reading.output;
  const CffLibFont& got = reading.fonts.at(path);
  EXPECT_TRUE(got.errors.empty()) << got.text;
  EXPECT_EQ(got.name, "Test-CID");
  EXPECT_EQ(got.ros, (std::vector<std::string>{"Adobe", "Identity", "0"}));
  // Each used dict with its own Private DICT: a default and a nominal width
  // of its own (the glyph widths below show they are the right ones), and
  // its own StdVW (80 + its index in the source).
  ASSERT_EQ(got.fds.size(), 2u) << got.text;
  for (const std::vector<std::string>& fd : got.fds) {
    EXPECT_NE(fd[0], "-") << "no defaultWidthX\n" << got.text;
    EXPECT_NE(fd[1], "-") << "no nominalWidthX\n" << got.text;
  }
  EXPECT_NE(got.fds[0][0], got.fds[1][0]);
  EXPECT_EQ(got.fds[0].back(), "80");
  EXPECT_EQ(got.fds[1].back(), "82");
  EXPECT_EQ(got.fdselect, fd_of_glyph);
  ASSERT_EQ(got.glyphs.size(), cids.size()) << got.text;
  for (size_t g = 0; g < cids.size(); ++g) {
    // cffLib names glyph 0 .notdef and the others by their CIDs.
    char name[16] = ".notdef";
    if (cids[g]) std::snprintf(name, sizeof name, "cid%05d", cids[g]);
    EXPECT_EQ(got.glyphs[g].first, name);
    EXPECT_EQ(got.glyphs[g].second, widths[g]) << name;
  }
}

}  // namespace
