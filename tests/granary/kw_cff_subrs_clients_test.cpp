// Subroutinized CFF judged by outside readers. Every Type 1 font of
// fonts-urw-base35, and a CID-keyed font whose font dicts share some outline
// pieces and keep others to themselves, is compiled with and without the
// subroutinize option: the subroutinized CFF must be smaller, FreeType must
// draw every glyph of it point for point as it draws the plain one, fontTools
// must run every charstring with its calls no more than 10 deep and draw it
// as from the plain CFF, and the compiler's own CFF reader must give every
// glyph the information it gives from the plain CFF.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "granary/knotwork.h"
#include "granary/kw_cff_oracles.h"
#include "granary/kw_cff_reader.h"
#include "granary/kw_fixtures.h"
#include "support/cff_reader_host.h"
#include "support/knotwork_host.h"

namespace {

using kwtest::Compiled;
using kwtest::CompileProgram;
using kwtest::Difference;
using kwtest::FtFace;
using kwtest::FtLibrary;
using kwtest::GlyphName;
using kwtest::kUrwFolder;
using kwtest::LoadShape;
using kwtest::ReadFile;
using kwtest::Shape;
using kwtest::TempFolder;
using kwtest::UrwFonts;

const char kPython[] = "/usr/bin/python3";

using Pair = kwtest::CompiledPair;
using kwtest::CompileBoth;
using kwtest::UrwCffClients;

// Every URW font, compiled both ways once for all the tests that read them.
const std::vector<Pair>& UrwPairs() {
  return kwtest::UrwCompiledPairs();
}

// A CID-keyed font of three font dicts, the middle one unused: every glyph
// draws a piece that glyphs of both used dicts share, and a piece of its
// own dict, so that subroutines become global and local; each glyph ends
// with a line of its own.
std::vector<kwtest::CidGlyphText> SharingGlyphs() {
  const std::string shared =
      " 120 130 rlineto 140 -150 rlineto 160 170 rlineto -180 -190 rlineto"
      " 210 220 230 240 250 -260 rrcurveto";
  const std::string own[3] = {
      " 300 310 320 330 340 -350 rrcurveto 360 -370 rlineto 380 390 rlineto", "",
      " 400 -410 rlineto 420 430 440 450 460 -470 rrcurveto 480 490 rlineto"};
  std::vector<kwtest::CidGlyphText> glyphs = {{0, "0 500 hsbw endchar"}};
  for (int i = 1; i <= 12; ++i) {
    const int fd = i % 2 == 0 ? 0 : 2;
    std::string text = "20 " + std::to_string(500 + 100 * (fd / 2)) + " hsbw 0 0 rmoveto";
    text += i % 3 == 0 ? own[fd] + shared : shared + own[fd];
    text += " " + std::to_string(110 + i) + " 0 rlineto closepath endchar";
    glyphs.push_back({fd, text});
  }
  return glyphs;
}

const Pair& CidPair() {
  static const Pair pair = CompileBoth("cid.ps", kwtest::ThreeDictFont(SharingGlyphs()).Program());
  return pair;
}

#define SKIP_WITHOUT_URW_FONTS()                                               \
  if (UrwFonts().empty()) GTEST_SKIP() << "fonts-urw-base35 is not installed"; \
  static_assert(true)

bool Compiles(const Pair& pair) {
  EXPECT_EQ(pair.plain.code, 0) << pair.name << ": " << pair.plain.error;
  EXPECT_EQ(pair.subroutinized.code, 0)
      << pair.name << " subroutinized: " << pair.subroutinized.error;
  return pair.plain.code == 0 && pair.subroutinized.code == 0;
}

// The subroutinized CFF of every font is smaller; the ratios go to the test
// output.
TEST_F(UrwCffClients, SubroutinizedUrwFontsAreSmaller) {
  SKIP_WITHOUT_URW_FONTS();
  size_t plain_total = 0, subroutinized_total = 0;
  for (const Pair& pair : UrwPairs()) {
    if (!Compiles(pair)) continue;
    const size_t plain = pair.plain.cff.size(), subroutinized = pair.subroutinized.cff.size();
    EXPECT_LT(subroutinized, plain) << pair.name;
    std::printf("  %-32s %8zu -> %8zu bytes, ratio %.3f\n", pair.name.c_str(), plain, subroutinized,
                double(subroutinized) / double(plain));
    plain_total += plain;
    subroutinized_total += subroutinized;
  }
  std::printf("  %-32s %8zu -> %8zu bytes, ratio %.3f\n", "all", plain_total, subroutinized_total,
              double(subroutinized_total) / double(plain_total));
}

// FreeType draws every glyph of the subroutinized CFF as it draws the glyph
// of the plain one: the same name, the same points, the same advance. At
// most five differences are shown per font; the count says the rest.
int CompareGlyphs(FT_Library library, const Pair& pair) {
  FtFace plain, subroutinized;
  const std::vector<uint8_t>& a = pair.plain.cff;
  const std::vector<uint8_t>& b = pair.subroutinized.cff;
  EXPECT_EQ(FT_New_Memory_Face(library, a.data(), FT_Long(a.size()), 0, &plain.face), 0);
  EXPECT_EQ(FT_New_Memory_Face(library, b.data(), FT_Long(b.size()), 0, &subroutinized.face), 0)
      << "FreeType does not open the subroutinized CFF";
  if (plain.face == nullptr || subroutinized.face == nullptr) return -1;
  EXPECT_EQ(subroutinized.face->num_glyphs, plain.face->num_glyphs);
  int differences = 0, drawn = 0;
  for (FT_Long g = 0; g < plain.face->num_glyphs && g < subroutinized.face->num_glyphs; ++g) {
    Shape want, got;
    std::string difference;
    const FT_Error plain_error = LoadShape(plain.face, FT_UInt(g), &want);
    const FT_Error error = LoadShape(subroutinized.face, FT_UInt(g), &got);
    // A CID without a glyph is refused alike from both.
    if (plain_error != 0 || error != 0) {
      if (error != plain_error)
        difference = "FreeType error " + std::to_string(error) + ", from the plain CFF " +
                     std::to_string(plain_error);
    } else if (GlyphName(plain.face, FT_UInt(g)) != GlyphName(subroutinized.face, FT_UInt(g))) {
      difference = "name " + GlyphName(subroutinized.face, FT_UInt(g));
    } else {
      difference = Difference(want, got);
    }
    if (!want.segments.empty()) ++drawn;
    if (!difference.empty() && ++differences <= 5)
      ADD_FAILURE() << "glyph " << g << " " << GlyphName(plain.face, FT_UInt(g)) << ": "
                    << difference;
  }
  // Not a comparison of empty outlines.
  EXPECT_GT(drawn, plain.face->num_glyphs / 2);
  return differences;
}

TEST_F(UrwCffClients, FreeTypeDrawsTheSameGlyphs) {
  SKIP_WITHOUT_URW_FONTS();
  FtLibrary ft;
  ASSERT_NE(ft.library, nullptr);
  for (const Pair& pair : UrwPairs()) {
    SCOPED_TRACE(pair.name);
    if (Compiles(pair)) EXPECT_EQ(CompareGlyphs(ft.library, pair), 0) << "glyphs that differ";
  }
}

// ---------------------------------------------------------------------------
// fontTools: one process runs every charstring of every file given and says
// per file how many glyphs it ran, how many global and local subroutines
// the file has (the local ones per Private DICT), the deepest nesting of
// calls it met (1: a glyph calls a subroutine that calls none) and a digest
// of every glyph's width and outline as its pen records them.

const char kCallDepthScript[] = R"PY(
import hashlib, sys
from fontTools.cffLib import CFFFontSet
from fontTools.misc.psCharStrings import T2CharString, T2OutlineExtractor
from fontTools.pens.recordingPen import RecordingPen

# The interpreter that draws a glyph also measures its calls, so that each
# charstring runs once.
class Depth(T2OutlineExtractor):
    deepest = 0
    def execute(self, charString):
        # The calling stack holds the glyph and the subroutines that led here.
        Depth.deepest = max(Depth.deepest, len(self.callingStack))
        super().execute(charString)

T2CharString.outlineExtractor = Depth

for path in sys.argv[1:]:
    try:
        cff = CFFFontSet()
        cff.decompile(open(path, 'rb'), None)
        top = cff[cff.fontNames[0]]
        if 'ROS' in top.rawDict:
            privates = [fd.Private for fd in top.FDArray]
        else:
            top.rawDict.setdefault('charset', 0)
            privates = [top.Private]
        local = [len(p.Subrs) if 'Subrs' in p.rawDict else 0 for p in privates]
        deepest = 0
        glyphs = 0
        digest = hashlib.sha1()
        for name in top.getGlyphOrder():
            cs = top.CharStrings[name]
            pen = RecordingPen()
            Depth.deepest = 0
            cs.draw(pen)
            deepest = max(deepest, Depth.deepest)
            glyphs += 1
            digest.update(repr((name, cs.width, pen.value)).encode())
        print('FILE', path, glyphs, len(cff.GlobalSubrs), ','.join(map(str, local)), deepest,
              digest.hexdigest())
    except Exception as e:
        print('ERROR', path, type(e).__name__, str(e).replace('\n', ' '))
)PY";

struct CallCounts {
  int glyphs = 0;
  int global = 0;
  std::vector<int> local;  // per Private DICT
  int deepest = -1;
  std::string outlines;  // digest of the glyphs' widths and outlines
  std::string error;
};

// The counts by path; empty when fontTools does not run.
std::map<std::string, CallCounts> RunCallDepth(const TempFolder& folder,
                                               const std::vector<std::string>& paths,
                                               std::string* output) {
  std::map<std::string, CallCounts> counts;
  const std::string script =
      folder.Write("call_depth.py", kCallDepthScript, sizeof kCallDepthScript - 1);
  std::string command = std::string(kPython) + " " + script;
  for (const std::string& p : paths)
    command += " " + p;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return counts;
  char buffer[65536];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    output->append(buffer, n);
  const int status = pclose(pipe);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return counts;
  std::istringstream in(*output);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string key, path;
    words >> key >> path;
    CallCounts& c = counts[path];
    if (key == "ERROR") {
      c.error = line;
      continue;
    }
    std::string local;
    words >> c.glyphs >> c.global >> local >> c.deepest >> c.outlines;
    std::istringstream each(local);
    for (std::string n; std::getline(each, n, ',');)
      c.local.push_back(std::stoi(n));
  }
  return counts;
}

bool HaveFontTools() {
  return std::system(
             (std::string(kPython) + " -c 'import fontTools.cffLib' 2>/dev/null").c_str()) == 0;
}

TEST_F(UrwCffClients, FontToolsRunsEveryCharstringWithinTenCalls) {
  SKIP_WITHOUT_URW_FONTS();
  if (!HaveFontTools()) GTEST_SKIP() << "no fontTools for " << kPython;
  TempFolder folder;
  ASSERT_FALSE(folder.path.empty());
  std::vector<std::string> paths;
  for (const Pair& pair : UrwPairs()) {
    if (!Compiles(pair)) continue;
    for (const Compiled* c : {&pair.plain, &pair.subroutinized})
      paths.push_back(folder.Write(pair.name + (c == &pair.plain ? ".plain" : ".subrs"),
                                   c->cff.data(), c->cff.size()));
  }
  std::string output;
  const std::map<std::string, CallCounts> counts = RunCallDepth(folder, paths, &output);
  ASSERT_FALSE(counts.empty()) << output.substr(0, 2000);
  for (size_t i = 0; i + 1 < paths.size(); i += 2) {
    SCOPED_TRACE(paths[i + 1]);
    ASSERT_TRUE(counts.count(paths[i]) && counts.count(paths[i + 1]));
    const CallCounts& plain = counts.at(paths[i]);
    const CallCounts& subroutinized = counts.at(paths[i + 1]);
    EXPECT_EQ(plain.error, "");
    EXPECT_EQ(subroutinized.error, "");
    EXPECT_EQ(subroutinized.glyphs, plain.glyphs);
    EXPECT_FALSE(plain.outlines.empty());
    EXPECT_EQ(subroutinized.outlines, plain.outlines) << "fontTools draws other glyphs";
    EXPECT_EQ(plain.deepest, 0);
    EXPECT_EQ(plain.global, 0);
    EXPECT_EQ(plain.local, std::vector<int>{0});
    // A single name-keyed font keeps a few subroutines local and splits many
    // between the two sets, alternately.
    ASSERT_EQ(subroutinized.local.size(), 1u);
    std::printf("  %-32s %5d global %5d local subroutines, calls %d deep\n",
                paths[i + 1].substr(folder.path.string().size() + 1).c_str(), subroutinized.global,
                subroutinized.local[0], subroutinized.deepest);
    const int local = subroutinized.local[0], global = subroutinized.global;
    EXPECT_GT(local, 0);
    if (global == 0) {
      EXPECT_LT(local, 430);
    } else {
      EXPECT_GE(global + local, 215);
      EXPECT_TRUE(global == local || global == local + 1) << global << " " << local;
    }
    EXPECT_GE(subroutinized.deepest, 1);
    EXPECT_LE(subroutinized.deepest, 10);
  }
}

// ---------------------------------------------------------------------------
// The compiler's CFF reader: one line per glyph with all it gives (the
// outline and hints through the callbacks, the advance both ways), and a
// line of font values, or the error that stopped it.

struct ReaderDump {
  std::string error;
  std::string font;
  std::vector<std::string> glyphs;
};

struct OutlineText {
  std::ostringstream out;
  static OutlineText& Of(void* user) { return *static_cast<OutlineText*>(user); }
  otc::CFF_OUTLINE_CALLBACKS Callbacks() {
    otc::CFF_OUTLINE_CALLBACKS cb;
    cb.user = this;
    cb.begin_path = [](void* u) { Of(u).out << " B"; };
    cb.move_to = [](void* u, int32_t x, int32_t y) { Of(u).out << " M" << x << "," << y; };
    cb.line_to = [](void* u, int32_t x, int32_t y) { Of(u).out << " L" << x << "," << y; };
    cb.curve_to = [](void* u, bool flex, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3,
                     int32_t y3) {
      Of(u).out << (flex ? " F" : " C") << x1 << "," << y1 << "," << x2 << "," << y2 << "," << x3
                << "," << y3;
    };
    cb.close_path = [](void* u) { Of(u).out << " Z"; };
    cb.stem = [](void* u, bool vertical, int32_t edge, int32_t edge_plus_width) {
      Of(u).out << (vertical ? " V" : " H") << edge << "," << edge_plus_width;
    };
    cb.mask = [](void* u, bool counter, int byte_count, const uint8_t* bytes) {
      Of(u).out << (counter ? " K" : " N");
      for (int i = 0; i < byte_count; ++i)
        Of(u).out << "." << int(bytes[i]);
    };
    cb.end = [](void* u) { Of(u).out << " E"; };
    return cb;
  }
};

ReaderDump ReadWithCompilerReader(const std::vector<uint8_t>& cff) {
  ReaderDump dump;
  cfftest::ReaderHost host(cff);
  const int code = host.Run([&] {
    otc::CFF_READER* reader = host.Open();
    const otc::CFF_FONT_INFO info = *otc::CffFontInfo(reader);
    std::ostringstream font;
    font << "glyphs " << info.glyph_count << " box " << info.bbox_left << " " << info.bbox_bottom
         << " " << info.bbox_right << " " << info.bbox_top << " upem " << info.units_per_em
         << " encoding " << info.encoding_kind << " charset " << info.charset_kind << " registry "
         << info.registry_sid;
    dump.font = font.str();
    for (int32_t g = 0; g < info.glyph_count; ++g) {
      int32_t width = 0, height = 0;
      otc::CffGlyphAdvance(reader, g, &width, &height);
      OutlineText outline;
      const otc::CFF_OUTLINE_CALLBACKS callbacks = outline.Callbacks();
      const otc::CFF_GLYPH_INFO& glyph = *otc::CffGlyphInfo(reader, g, &callbacks);
      std::ostringstream line;
      line << "id " << glyph.id << " code " << glyph.code << " further";
      for (const otc::CFF_CODE* c = glyph.further_codes; c != nullptr; c = c->next)
        line << " " << c->code;
      line << " advance " << glyph.advance_width << " " << glyph.advance_height << " quick "
           << width << " " << height << " box " << glyph.bbox_left << " " << glyph.bbox_bottom
           << " " << glyph.bbox_right << " " << glyph.bbox_top << outline.out.str();
      dump.glyphs.push_back(line.str());
    }
  });
  if (code != 0) dump.error = "code " + std::to_string(code) + ": " + host.LastError();
  host.Close();
  if (host.live_blocks != 0) dump.error += " blocks left: " + std::to_string(host.live_blocks);
  return dump;
}

// The differing glyphs of the two readings (five shown); -1 when a reading
// failed.
int CompareReadings(const Pair& pair) {
  const ReaderDump plain = ReadWithCompilerReader(pair.plain.cff);
  const ReaderDump subroutinized = ReadWithCompilerReader(pair.subroutinized.cff);
  EXPECT_EQ(plain.error, "");
  EXPECT_EQ(subroutinized.error, "");
  if (!plain.error.empty() || !subroutinized.error.empty()) return -1;
  EXPECT_EQ(subroutinized.font, plain.font);
  EXPECT_EQ(subroutinized.glyphs.size(), plain.glyphs.size());
  int differences = 0;
  for (size_t g = 0; g < plain.glyphs.size() && g < subroutinized.glyphs.size(); ++g) {
    if (plain.glyphs[g] != subroutinized.glyphs[g] && ++differences <= 5)
      ADD_FAILURE() << "glyph " << g << ":\n  " << subroutinized.glyphs[g] << "\nplain:\n  "
                    << plain.glyphs[g];
  }
  return differences;
}

TEST_F(UrwCffClients, CompilerReaderGivesTheSameGlyphInformation) {
  SKIP_WITHOUT_URW_FONTS();
  for (const Pair& pair : UrwPairs()) {
    SCOPED_TRACE(pair.name);
    if (Compiles(pair)) EXPECT_EQ(CompareReadings(pair), 0);
  }
}

// The CID-keyed font: both used dicts get local subroutines of their own
// beside the global ones; FreeType, fontTools and the compiler's reader
// read every CID as from the plain CFF, and fontTools runs every charstring
// within ten calls.
TEST(KwSubrsClients, CidFontWithGlobalAndLocalSubroutines) {
  FtLibrary ft;
  ASSERT_NE(ft.library, nullptr);
  {
    // The CID-keyed fixture of the compile tests, too small to share anything
    // worth a subroutine, comes out drawn and read the same too.
    const Pair small = CompileBoth("cid-small.ps", kwtest::ThreeDictFont().Program());
    ASSERT_TRUE(Compiles(small));
    EXPECT_EQ(CompareGlyphs(ft.library, small), 0);
    EXPECT_EQ(CompareReadings(small), 0);
  }
  const Pair& pair = CidPair();
  ASSERT_TRUE(Compiles(pair));
  EXPECT_LT(pair.subroutinized.cff.size(), pair.plain.cff.size());
  EXPECT_EQ(CompareGlyphs(ft.library, pair), 0);
  EXPECT_EQ(CompareReadings(pair), 0);

  if (!HaveFontTools()) GTEST_SKIP() << "no fontTools for " << kPython;
  TempFolder folder;
  ASSERT_FALSE(folder.path.empty());
  const std::string plain_path =
      folder.Write("cid.plain", pair.plain.cff.data(), pair.plain.cff.size());
  const std::string path =
      folder.Write("cid.subrs", pair.subroutinized.cff.data(), pair.subroutinized.cff.size());
  std::string output;
  const std::map<std::string, CallCounts> counts =
      RunCallDepth(folder, {plain_path, path}, &output);
  ASSERT_TRUE(counts.count(path) && counts.count(plain_path)) << output;
  const CallCounts& c = counts.at(path);
  EXPECT_EQ(c.error, "");
  EXPECT_EQ(c.glyphs, counts.at(plain_path).glyphs);
  EXPECT_FALSE(c.outlines.empty());
  EXPECT_EQ(c.outlines, counts.at(plain_path).outlines) << "fontTools draws other glyphs";
  EXPECT_GT(c.global, 0) << output;
  ASSERT_EQ(c.local.size(), 2u) << output;
  EXPECT_GT(c.local[0], 0) << output;
  EXPECT_GT(c.local[1], 0) << output;
  EXPECT_GE(c.deepest, 1);
  EXPECT_LE(c.deepest, 10);
}

// A host whose n-th request for memory (counted from `count_from`) is
// refused, as a host out of memory would: the compile ends through the
// fatal path wherever it is.
struct RefusingHost : kwtest::OutputHost {
  long requests = 0;
  long refuse_at = -1;  // -1: none

  static RefusingHost& Refusing(void* user) { return static_cast<RefusingHost&>(Of(user)); }
  static void* Allocate(void* user, size_t size) {
    RefusingHost& h = Refusing(user);
    if (++h.requests == h.refuse_at) return nullptr;
    return Host::Allocate(user, size);
  }
  static void* Resize(void* user, void* block, size_t size) {
    RefusingHost& h = Refusing(user);
    if (++h.requests == h.refuse_at) return nullptr;
    return Host::Resize(user, block, size);
  }
  KW_CONTEXT* OpenRefusing() {
    OpenWithOutput();
    kw->cb.allocate = Allocate;
    kw->cb.resize = Resize;
    return kw;
  }
};

// A subroutinizing compile abandoned at any request for memory after
// parsing (in the subroutinizer, whose pools a fresh context grows from
// nothing, between the global and the local INDEXes, or in the writer)
// leaves nothing that changes the next compile in the same context, with
// subroutines or without (a global INDEX left over would be written into a
// font that calls none), and kwFree releases all of it.
TEST(KwSubrsClients, CompileAbandonedAnywhereLeavesNothingForTheNext) {
  const std::string program = kwtest::ThreeDictFont(SharingGlyphs()).Program();
  const Pair& fresh = CidPair();
  ASSERT_TRUE(Compiles(fresh));
  long parse_requests = 0, requests = 0;
  {
    RefusingHost h;
    h.OpenRefusing();
    ASSERT_EQ(h.Parse(program, kKwSubroutinize), 0) << h.Error();
    parse_requests = h.requests;
    try {
      kwWriteSet(h.kw);
    } catch (int) {
      FAIL() << h.Error();
    }
    requests = h.requests;
    EXPECT_TRUE(h.output == fresh.subroutinized.cff);
  }
  ASSERT_GT(requests - parse_requests, 10);
  for (long refuse_at = parse_requests + 1; refuse_at <= requests; ++refuse_at) {
    SCOPED_TRACE(refuse_at);
    RefusingHost h;
    h.OpenRefusing();
    h.refuse_at = refuse_at;
    EXPECT_EQ(h.Compile(program, kKwSubroutinize), kwtest::kFatalCode);
    EXPECT_EQ(h.Error(), "out of memory");
    h.refuse_at = -1;
    for (const uint32_t options : {0u, kKwSubroutinize, 0u}) {
      h.output.clear();
      ASSERT_EQ(h.Compile(program, options), 0) << h.Error();
      EXPECT_TRUE(h.output == (options ? fresh.subroutinized.cff : fresh.plain.cff))
          << "options " << options;
    }
    h.Close();
    EXPECT_EQ(h.live_blocks, 0);
    if (HasFailure()) break;
  }
}

}  // namespace
