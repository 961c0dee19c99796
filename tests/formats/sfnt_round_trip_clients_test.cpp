// Whole FreeFont fonts through the import and the export, judged by
// independent readers. FreeSerif and FreeMono (TrueType) imported and
// exported again keep every glyph's outline within one unit of FreeType's
// unhinted reading of the original file, and its advance. FreeSans and
// FreeSerif (CFF) imported keep as many glyphs as a font holds, each with the
// name and advance fontTools reads. Each font is read (and written) once per
// program, for all the cases that look at it.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "formats/otf_reader.h"
#include "formats/tt_reader.h"
#include "formats/tt_streams.h"
#include "formats/tt_writer.h"
#include "model/font.h"
#include "model/glyph.h"
#include "support/sfnt_bytes.h"
#include "support/t1_decode.h"
#include "support/t1_fixtures.h"

namespace {

constexpr const char* kFreeSerifTtf = "/usr/share/fonts/truetype/freefont/FreeSerif.ttf";
constexpr const char* kFreeMonoTtf = "/usr/share/fonts/truetype/freefont/FreeMono.ttf";
constexpr const char* kFreeSansOtf = "/usr/share/fonts/opentype/freefont/FreeSans.otf";
constexpr const char* kFreeSerifOtf = "/usr/share/fonts/opentype/freefont/FreeSerif.otf";
constexpr const char* kPython = "/usr/bin/python3";

// ---- outlines as FreeType draws them ----

// One piece of a contour as FreeType's decomposition gives it: a line, or a
// quadratic with its control point, to `to`.
struct PIECE {
  bool conic = false;
  FT_Vector control{};
  FT_Vector to{};
};

// A closed contour: its start and its pieces, with the pieces that draw
// nothing left out (a line of no length, a quadratic whose control point
// lies on one of its ends, which is a line). A contour of one point has no
// pieces.
struct CONTOUR_PIECES {
  FT_Vector start{};
  std::vector<PIECE> pieces;
};

struct DRAWING {
  std::vector<CONTOUR_PIECES> contours;
  FT_Vector at{};
};

bool Same(const FT_Vector& a, const FT_Vector& b) {
  return a.x == b.x && a.y == b.y;
}

bool Near(const FT_Vector& a, const FT_Vector& b) {
  return std::labs(a.x - b.x) <= 1 && std::labs(a.y - b.y) <= 1;
}

void AddPiece(DRAWING* d, PIECE piece) {
  if (piece.conic && (Same(piece.control, d->at) || Same(piece.control, piece.to)))
    piece.conic = false;
  if (!piece.conic && Same(piece.to, d->at)) return;
  d->contours.back().pieces.push_back(piece);
  d->at = piece.to;
}

int MoveTo(const FT_Vector* to, void* user) {
  auto* d = static_cast<DRAWING*>(user);
  d->contours.push_back({*to, {}});
  d->at = *to;
  return 0;
}

int LineTo(const FT_Vector* to, void* user) {
  AddPiece(static_cast<DRAWING*>(user), {false, {}, *to});
  return 0;
}

int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
  AddPiece(static_cast<DRAWING*>(user), {true, *control, *to});
  return 0;
}

int CubicTo(const FT_Vector*, const FT_Vector*, const FT_Vector*, void*) {
  return 1;  // a TrueType outline has none
}

// The glyph's outline in font units, unhinted; false when it does not load.
bool Draw(FT_Face face, FT_UInt index, DRAWING* drawing, long* advance) {
  if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0) return false;
  *advance = face->glyph->metrics.horiAdvance;
  static const FT_Outline_Funcs kFuncs = {MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
  return FT_Outline_Decompose(&face->glyph->outline, &kFuncs, drawing) == 0;
}

// The two contours draw the same closed path within one unit, from any
// start: the import may start a contour elsewhere (on its first on-curve
// point, or at a midpoint it adds) and drop points that draw nothing.
bool SameContour(const CONTOUR_PIECES& a, const CONTOUR_PIECES& b) {
  const size_t n = a.pieces.size();
  if (n != b.pieces.size()) return false;
  if (n == 0) return Near(a.start, b.start);
  for (size_t shift = 0; shift < n; ++shift) {
    bool same = true;
    for (size_t i = 0; i < n && same; ++i) {
      const PIECE& p = a.pieces[i];
      const PIECE& q = b.pieces[(i + shift) % n];
      same = p.conic == q.conic && Near(p.to, q.to) && (!p.conic || Near(p.control, q.control));
    }
    if (same) return true;
  }
  return false;
}

// The contour as a polyline in doubles: its quadratic pieces cut at about
// every unit of their length, so that a point's distance to the polyline is
// its distance to the contour, closer than a tenth of a unit.
struct XY {
  double x, y;
};

std::vector<XY> Flattened(const CONTOUR_PIECES& c) {
  auto xy = [](const FT_Vector& v) { return XY{double(v.x), double(v.y)}; };
  std::vector<XY> out{xy(c.start)};
  XY at = xy(c.start);
  for (const PIECE& p : c.pieces) {
    const XY to = xy(p.to);
    if (p.conic) {
      const XY k = xy(p.control);
      const double length = std::hypot(k.x - at.x, k.y - at.y) + std::hypot(to.x - k.x, to.y - k.y);
      const int steps = std::clamp(int(std::ceil(length)), 1, 4000);
      for (int i = 1; i < steps; ++i) {
        const double t = double(i) / steps, u = 1 - t;
        out.push_back({u * u * at.x + 2 * u * t * k.x + t * t * to.x,
                       u * u * at.y + 2 * u * t * k.y + t * t * to.y});
      }
    }
    out.push_back(to);
    at = to;
  }
  out.push_back(xy(c.start));  // closed
  return out;
}

double DistanceToPolyline(const XY& p, const std::vector<XY>& line) {
  double best = std::hypot(p.x - line[0].x, p.y - line[0].y);
  for (size_t i = 1; i < line.size(); ++i) {
    const XY& a = line[i - 1];
    const XY& b = line[i];
    const double dx = b.x - a.x, dy = b.y - a.y, squared = dx * dx + dy * dy;
    double t = squared > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / squared : 0;
    t = std::clamp(t, 0.0, 1.0);
    best = std::min(best, std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy)));
  }
  return best;
}

// Each contour lies within the tolerance of the other: the pieces may be cut
// otherwise (the import drops a point that draws nothing, a repeated control
// point, whose implied midpoint then goes with it) while the outline stays.
bool CloseContours(const CONTOUR_PIECES& a, const CONTOUR_PIECES& b, double tolerance) {
  const std::vector<XY> pa = Flattened(a), pb = Flattened(b);
  for (const XY& p : pa)
    if (DistanceToPolyline(p, pb) > tolerance) return false;
  for (const XY& p : pb)
    if (DistanceToPolyline(p, pa) > tolerance) return false;
  return true;
}

std::string Describe(const DRAWING& d) {
  std::ostringstream out;
  for (const CONTOUR_PIECES& c : d.contours) {
    out << "\n  (" << c.start.x << "," << c.start.y << ")";
    for (const PIECE& p : c.pieces) {
      if (p.conic) out << " q" << p.control.x << "," << p.control.y;
      out << " " << p.to.x << "," << p.to.y;
    }
  }
  return out.str();
}

// ---- the fonts, each read once ----

// A TrueType font imported as opening does (quadratic outlines, components
// kept where the font can hold them) and exported plainly into memory.
struct ROUND_TRIP {
  int32_t imported = -1;
  int32_t written = -1;
  std::unique_ptr<FONT> font;
  std::vector<uint8_t> bytes;
  std::vector<int32_t> inverse;  // font glyph index -> exported index
  std::string message;
};

ROUND_TRIP MakeRoundTrip(const char* path) {
  ROUND_TRIP r;
  const std::vector<uint8_t> original = sfnttest::ReadFile(path);
  auto in = sfnttest::RamOf(original);
  r.font = std::make_unique<FONT>(1);
  OTF_READER reader;
  reader.layout = nullptr;
  r.imported = reader.ImportFont(in.get(), r.font.get(), {}, 0, 0);
  if (r.imported != 0) return r;
  // The export takes fewer glyphs than a font may hold: a font cut to the
  // limit gives up its last glyph, as a user would remove it (composites
  // that use it take its outline).
  if (r.font->GlyphCount() >= TT_WRITER::kMaxGlyphs)
    r.font->RemoveGlyphs(r.font->GlyphCount() - 1, r.font->GlyphCount() - 1);
  TTF_FILE_RAM out(1 << 20);
  TT_WRITER writer(&out);
  r.written = writer.WriteFont(r.font.get(), {}, TT_WRITER::kUnicode, nullptr, nullptr);
  r.message = writer.message;
  r.inverse = writer.inverse;
  r.bytes.assign(out.Buffer(), out.Buffer() + out.Length());
  return r;
}

// A CFF font imported as opening does, without its layout.
struct CFF_IMPORT {
  int32_t result = -1;
  int32_t truncated = 0;
  std::unique_ptr<FONT> font;
};

CFF_IMPORT MakeCffImport(const char* path) {
  CFF_IMPORT r;
  // Accented glyphs find their base and accent through the encoding list.
  fixtures::T1ProgramFolderScope folder;
  const std::vector<uint8_t> bytes = sfnttest::ReadFile(path);
  auto in = sfnttest::RamOf(bytes);
  r.font = std::make_unique<FONT>(1);
  OTF_READER reader;
  reader.layout = nullptr;
  reader.truncated = 0;
  r.result = reader.ImportFont(in.get(), r.font.get(), {}, 0, 0);
  r.truncated = reader.truncated;
  return r;
}

// What fontTools reads of a font: per glyph in order, its name and advance.
struct FONTTOOLS_GLYPHS {
  std::vector<std::string> names;
  std::vector<long> advances;
};

FONTTOOLS_GLYPHS ReadWithFontTools(const char* path) {
  FONTTOOLS_GLYPHS g;
  const t1test::ToolRun run = t1test::RunTool(
      std::string(kPython) +
      " -c \"import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1])\n"
      "m = f['hmtx'].metrics\nfor n in f.getGlyphOrder(): print(n, m[n][0])\" '" +
      path + "' 2>/dev/null");
  if (run.status != 0) return g;
  std::istringstream lines(run.output);
  std::string name;
  long advance = 0;
  while (lines >> name >> advance) {
    g.names.push_back(name);
    g.advances.push_back(advance);
  }
  return g;
}

class FreeFontTest : public ::testing::Test {
 protected:
  static void TearDownTestSuite() {
    RoundTrips().clear();
    Imports().clear();
  }

  static std::map<std::string, ROUND_TRIP>& RoundTrips() {
    static std::map<std::string, ROUND_TRIP> made;
    return made;
  }
  static std::map<std::string, CFF_IMPORT>& Imports() {
    static std::map<std::string, CFF_IMPORT> made;
    return made;
  }

  static const ROUND_TRIP& RoundTrip(const char* path) {
    auto found = RoundTrips().find(path);
    if (found == RoundTrips().end()) found = RoundTrips().emplace(path, MakeRoundTrip(path)).first;
    return found->second;
  }

  static const CFF_IMPORT& CffImport(const char* path) {
    auto found = Imports().find(path);
    if (found == Imports().end()) found = Imports().emplace(path, MakeCffImport(path)).first;
    return found->second;
  }

  // Every glyph the font kept, exported, against the original: the exported
  // glyph is the one the writer put at the glyph's place, and bears its name.
  static void ExpectOutlinesWithinOneUnit(const char* path) {
    if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is not installed";
    const ROUND_TRIP& r = RoundTrip(path);
    ASSERT_EQ(r.imported, 0);
    ASSERT_EQ(r.written, TT_WRITER::kWritten) << r.message;
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face original = nullptr, exported = nullptr;
    ASSERT_EQ(FT_New_Face(library, path, 0, &original), 0);
    ASSERT_EQ(FT_New_Memory_Face(library, r.bytes.data(), FT_Long(r.bytes.size()), 0, &exported),
              0);
    int compared = 0, wrong = 0;
    for (int32_t i = 0; i < r.font->GlyphCount(); ++i) {
      ASSERT_LT(size_t(i), r.inverse.size());
      const int32_t at = r.inverse[size_t(i)];
      ASSERT_GE(at, 0) << "glyph " << i << " was not written";
      DRAWING before, after;
      long advanceBefore = 0, advanceAfter = 0;
      const GLYPH* glyph = r.font->GetGlyph(i);
      ASSERT_NE(glyph, nullptr) << i;
      const std::string name = glyph->Name() ? glyph->Name() : "";
      char written[256] = {};
      FT_Get_Glyph_Name(exported, FT_UInt(at), written, sizeof written);
      // Only names the writer spells otherwise: "_" and a digit, "null...".
      if (!(name.size() > 1 && name[0] == '_' && std::isdigit(uint8_t(name[1]))) &&
          name.rfind("null", 0) != 0)
        EXPECT_EQ(name, written) << "glyph " << i;
      ASSERT_TRUE(Draw(original, FT_UInt(i), &before, &advanceBefore)) << i;
      ASSERT_TRUE(Draw(exported, FT_UInt(at), &after, &advanceAfter)) << i;
      bool same = before.contours.size() == after.contours.size() && advanceBefore == advanceAfter;
      // Point by point first; where the pieces differ, by the distance between
      // the outlines: one unit on each axis is up to 1.42 units apart.
      for (size_t c = 0; same && c < before.contours.size(); ++c)
        same = SameContour(before.contours[c], after.contours[c]) ||
               CloseContours(before.contours[c], after.contours[c], 1.5);
      ++compared;
      if (!same && ++wrong <= 5) {
        ADD_FAILURE() << "glyph " << i << " (" << name << "), advance " << advanceBefore
                      << " in the file:" << Describe(before) << "\nadvance " << advanceAfter
                      << " exported:" << Describe(after);
      }
    }
    EXPECT_EQ(wrong, 0) << "of " << compared << " glyphs";
    EXPECT_EQ(compared,
              std::min<int32_t>(int32_t(original->num_glyphs), TT_WRITER::kMaxGlyphs - 1));
    FT_Done_Face(exported);
    FT_Done_Face(original);
    FT_Done_FreeType(library);
  }

  // As many glyphs as the font holds, each with fontTools' name and advance.
  static void ExpectNamesAndAdvancesOfFontTools(const char* path) {
    if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is not installed";
    if (access(kPython, X_OK) != 0) GTEST_SKIP() << "no python3";
    const FONTTOOLS_GLYPHS expected = ReadWithFontTools(path);
    if (expected.names.empty()) GTEST_SKIP() << "fontTools could not read " << path;
    const CFF_IMPORT& imported = CffImport(path);
    ASSERT_EQ(imported.result, 0);
    const FONT* font = imported.font.get();
    const int32_t kept = std::min<int32_t>(int32_t(expected.names.size()), TT_READER::kMaxGlyphs);
    EXPECT_EQ(imported.truncated, int32_t(expected.names.size()) > kept ? 1 : 0);
    ASSERT_EQ(font->GlyphCount(), kept);
    int wrong = 0;
    for (int32_t i = 0; i < kept; ++i) {
      const GLYPH* g = font->GetGlyph(i);
      ASSERT_NE(g, nullptr) << i;
      const std::string name = g->Name() ? g->Name() : "";
      if ((name != expected.names[size_t(i)] || g->Width(0) != expected.advances[size_t(i)]) &&
          ++wrong <= 5) {
        ADD_FAILURE() << "glyph " << i << " is " << name << " of advance " << g->Width(0)
                      << ", fontTools reads " << expected.names[size_t(i)] << " of advance "
                      << expected.advances[size_t(i)];
      }
    }
    EXPECT_EQ(wrong, 0);
  }
};

TEST_F(FreeFontTest, FreeSerifTrueTypeRoundTripKeepsEveryOutline) {
  ExpectOutlinesWithinOneUnit(kFreeSerifTtf);
}

TEST_F(FreeFontTest, FreeMonoTrueTypeRoundTripKeepsEveryOutline) {
  ExpectOutlinesWithinOneUnit(kFreeMonoTtf);
}

TEST_F(FreeFontTest, FreeSansCffImportKeepsFontToolsNamesAndAdvances) {
  ExpectNamesAndAdvancesOfFontTools(kFreeSansOtf);
}

// FreeSerif names its glyph 4705 "null" (U+2400): the name is the font's.
TEST_F(FreeFontTest, FreeSerifCffImportKeepsFontToolsNamesAndAdvances) {
  ExpectNamesAndAdvancesOfFontTools(kFreeSerifOtf);
  if (IsSkipped()) return;
  const FONT* font = CffImport(kFreeSerifOtf).font.get();
  ASSERT_GT(font->GlyphCount(), 4705);
  EXPECT_STREQ(font->GetGlyph(4705)->Name(), "null");
}

}  // namespace
