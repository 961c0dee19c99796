// What tests that judge Knotwork's CFF output with outside readers share:
// a temporary folder for the files a Python process reads, outlines and
// advances as FreeType reads them, in font units, compared segment by
// segment, and every URW font built whole as OpenType (its CFF
// subroutinized) and compiled without subroutines, made once for the suite
// of the tests that read those fonts.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/knotwork_host.h"
#include "support/otc_cff_font.h"
#include "support/scratch_folder.h"

namespace kwtest {

// A folder of its own under the temporary folder, removed with the object.
struct TempFolder {
  std::filesystem::path path;
  TempFolder() {
    char pattern[] = "/tmp/kw-cff-XXXXXX";
    if (mkdtemp(pattern)) path = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
  std::string Write(const std::string& name, const void* bytes, size_t length) const {
    const std::filesystem::path file = path / name;
    std::ofstream out(file, std::ios::binary);
    out.write(static_cast<const char*>(bytes), std::streamsize(length));
    return file.string();
  }
};

// ---------------------------------------------------------------------------
// FreeType

struct FtLibrary {
  FT_Library library = nullptr;
  FtLibrary() {
    if (FT_Init_FreeType(&library)) library = nullptr;
  }
  ~FtLibrary() {
    if (library) FT_Done_FreeType(library);
  }
};
struct FtFace {
  FT_Face face = nullptr;
  ~FtFace() {
    if (face) FT_Done_Face(face);
  }
};

// The points of a segment, three at most, held in place: the tests decompose
// some hundred thousand outlines, and a vector of points per segment would be
// a block of the heap per segment.
class SegmentPoints {
 public:
  using Point = std::pair<long, long>;
  SegmentPoints() = default;
  SegmentPoints(std::initializer_list<Point> points) {
    for (const Point& p : points)
      push_back(p);
  }
  void push_back(const Point& p) {
    if (count_ == 3) std::abort();  // no segment has more
    points_[count_++] = p;
  }
  void emplace_back(long x, long y) { push_back({x, y}); }
  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  const Point& operator[](size_t i) const { return points_[i]; }
  const Point& back() const { return points_[count_ - 1]; }
  const Point* begin() const { return points_; }
  const Point* end() const { return points_ + count_; }
  bool operator==(const SegmentPoints& other) const {
    return std::equal(begin(), end(), other.begin(), other.end());
  }

 private:
  Point points_[3] = {};
  size_t count_ = 0;
};

// One segment of a decomposed outline: 'M'ove, 'L'ine, 'Q' conic, 'C'ubic,
// with its points in font units.
struct Segment {
  char op;
  SegmentPoints points;
  bool operator==(const Segment&) const = default;
};
inline std::string SegmentText(const Segment& s) {
  std::string text(1, s.op);
  for (const auto& [x, y] : s.points)
    text += " " + std::to_string(x) + "," + std::to_string(y);
  return text;
}

struct Shape {
  std::vector<Segment> segments;
  long advance = 0;         // font units
  long linear_advance = 0;  // font units, unrounded as far as the reader keeps them
};

inline int Add(Shape* shape, char op, std::initializer_list<const FT_Vector*> points) {
  Segment s{op, {}};
  for (const FT_Vector* p : points)
    s.points.emplace_back(p->x, p->y);
  shape->segments.push_back(std::move(s));
  return 0;
}

// A contour closed by a line back to its start leaves a zero-length line
// before the closing one that the decomposition adds, or not, depending on
// whether the reader dropped the repeated point; such lines at the end of a
// contour are set aside on both sides.
inline void DropClosingRepeats(std::vector<Segment>* segments) {
  std::vector<Segment> kept;
  kept.reserve(segments->size());
  auto trim = [&kept] {
    while (kept.size() >= 2 && kept.back().op == 'L' && kept[kept.size() - 2].op != 'M' &&
           kept.back().points[0] == kept[kept.size() - 2].points.back())
      kept.pop_back();
  };
  for (const Segment& s : *segments) {
    if (s.op == 'M') trim();
    kept.push_back(s);
  }
  trim();
  *segments = std::move(kept);
}

inline FT_Error LoadShape(FT_Face face, FT_UInt index, Shape* shape) {
  *shape = Shape();
  if (FT_Error error =
          FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_LINEAR_DESIGN))
    return error;
  FT_GlyphSlot slot = face->glyph;
  shape->advance = slot->advance.x;
  shape->linear_advance = slot->linearHoriAdvance;
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return FT_Err_Invalid_Glyph_Format;
  // A move per contour, then at most a segment per point and a closing line.
  shape->segments.reserve(size_t(slot->outline.n_points) + 2 * size_t(slot->outline.n_contours));
  FT_Outline_Funcs funcs = {};
  funcs.move_to = [](const FT_Vector* to, void* user) {
    return Add(static_cast<Shape*>(user), 'M', {to});
  };
  funcs.line_to = [](const FT_Vector* to, void* user) {
    return Add(static_cast<Shape*>(user), 'L', {to});
  };
  funcs.conic_to = [](const FT_Vector* control, const FT_Vector* to, void* user) {
    return Add(static_cast<Shape*>(user), 'Q', {control, to});
  };
  funcs.cubic_to = [](const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    return Add(static_cast<Shape*>(user), 'C', {c1, c2, to});
  };
  if (FT_Error error = FT_Outline_Decompose(&slot->outline, &funcs, shape)) return error;
  DropClosingRepeats(&shape->segments);
  return 0;
}

inline std::string GlyphName(FT_Face face, FT_UInt index) {
  char name[256] = {};
  if (FT_Get_Glyph_Name(face, index, name, sizeof name)) return {};
  return name;
}

// How two shapes differ, or "" when they do not.
inline std::string Difference(const Shape& want, const Shape& got) {
  if (want.advance != got.advance || want.linear_advance != got.linear_advance) {
    return "advance " + std::to_string(got.advance) + " (" + std::to_string(got.linear_advance) +
           "), source " + std::to_string(want.advance) + " (" +
           std::to_string(want.linear_advance) + ")";
  }
  const size_t n = std::min(want.segments.size(), got.segments.size());
  for (size_t i = 0; i < n; ++i) {
    if (!(want.segments[i] == got.segments[i])) {
      return "segment " + std::to_string(i) + ": " + SegmentText(got.segments[i]) + ", source " +
             SegmentText(want.segments[i]);
    }
  }
  if (want.segments.size() != got.segments.size()) {
    return std::to_string(got.segments.size()) + " segments, source " +
           std::to_string(want.segments.size());
  }
  return {};
}

// One compile in a context of its own, which must leave no block behind
// once freed (the subroutinizer's pools included).
struct Compiled {
  int code = -1;
  std::string error;
  std::vector<uint8_t> cff;
};
inline Compiled CompileProgram(const std::string& program, const std::string& source,
                               uint32_t options = 0) {
  OutputHost h;
  h.source = source;
  h.OpenWithOutput();
  Compiled c;
  c.code = h.Compile(program, options);
  c.error = h.Error();
  c.cff = std::move(h.output);
  h.Close();
  if (c.code == 0 && h.live_blocks != 0) {
    c.code = -2;
    c.error = std::to_string(h.live_blocks) + " blocks left after kwFree";
  }
  return c;
}

// The blank-separated words of a line of a Python process's output.
inline std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;)
    words.push_back(w);
  return words;
}

// The suite of every test that reads UrwCompiledPairs() or UrwOpenTypeFonts(),
// whatever it judges them with: the test programs run whole suites per
// process, so one suite makes the fonts once. What the suite's tests make once is dropped when
// the suite ends, since some later tests of the process ask for a leak check,
// which scans every block still alive.
class UrwCffClients : public fixtures::ScratchFolderTest {
 public:
  // Runs `release` when the suite ends: a cache of its tests registers it
  // when it fills, and fills again when asked after.
  static void AtSuiteEnd(std::function<void()> release) {
    Releases().push_back(std::move(release));
  }

 protected:
  static void TearDownTestSuite() {
    std::vector<std::function<void()>> releases;
    releases.swap(Releases());
    for (auto it = releases.rbegin(); it != releases.rend(); ++it)
      (*it)();
  }

 private:
  static std::vector<std::function<void()>>& Releases() {
    static std::vector<std::function<void()>> releases;
    return releases;
  }
};

// A small feature file for the Latin fonts (the symbol fonts lack these
// glyphs): a ligature, a kerning pair and baselines, so that GSUB, GPOS and
// BASE take part.
inline constexpr char kLatinFeatures[] = R"(
feature liga { sub f i by fi; } liga;
feature kern { pos A V -80; } kern;
table BASE {
  HorizAxis.BaseTagList ideo romn;
  HorizAxis.BaseScriptList cyrl romn -120 0, latn romn -120 0;
} BASE;
)";

inline bool IsUrwSymbolFont(const std::string& name) {
  return name.rfind("D050000L", 0) == 0 || name.rfind("StandardSymbols", 0) == 0;
}

// A URW font (its .t1 name) built whole as the OpenType export builds it:
// the compiler's CFF with subroutines, every table module, and for a Latin
// font kLatinFeatures.
struct UrwOpenTypeFont {
  std::string name;
  bool symbols = false;
  otctest::CffFontResult built;
};

// Every URW font (in the order of UrwFonts()) built once for the suite. Its
// subroutinized CFF is the one the CFF tests judge as well: subroutinizing
// the 35 fonts is the heaviest work of these tests, and the build's CFF is
// the compiler's, written with the same option.
inline const std::vector<UrwOpenTypeFont>& UrwOpenTypeFonts() {
  static std::vector<UrwOpenTypeFont> fonts;
  static bool made = false;
  if (!made) {
    made = true;
    for (const std::string& file : UrwFonts()) {
      const bool symbols = IsUrwSymbolFont(file);
      fonts.push_back({file, symbols,
                       otctest::BuildCffFont(ReadFile(kUrwFolder + file),
                                             symbols ? "" : kLatinFeatures)});
    }
    UrwCffClients::AtSuiteEnd([] {
      std::vector<UrwOpenTypeFont>().swap(fonts);
      made = false;
    });
  }
  return fonts;
}

// A program compiled both ways.
struct CompiledPair {
  std::string name;
  Compiled plain, subroutinized;
};

inline CompiledPair CompileBoth(const std::string& name, const std::string& program) {
  return {name, CompileProgram(program, name, 0), CompileProgram(program, name, kKwSubroutinize)};
}

// The CFF of an OpenType build as a compile: like CompileProgram, a build
// that leaves blocks behind once its context is freed counts as failed.
inline Compiled CffOfBuild(const otctest::CffFontResult& built) {
  Compiled c;
  c.code = built.code;
  c.error = built.error;
  c.cff = built.cff;
  if (c.code == 0 && built.live_blocks != 0) {
    c.code = -2;
    c.error = std::to_string(built.live_blocks) + " blocks left after the build";
  }
  return c;
}

// Every URW font (in the order of UrwFonts()) compiled both ways, once for
// the suite: without subroutines here, with them by UrwOpenTypeFonts().
inline const std::vector<CompiledPair>& UrwCompiledPairs() {
  static std::vector<CompiledPair> pairs;
  static bool made = false;
  if (!made) {
    made = true;
    for (const UrwOpenTypeFont& font : UrwOpenTypeFonts())
      pairs.push_back({font.name, CompileProgram(ReadFile(kUrwFolder + font.name), font.name, 0),
                       CffOfBuild(font.built)});
    UrwCffClients::AtSuiteEnd([] {
      std::vector<CompiledPair>().swap(pairs);
      made = false;
    });
  }
  return pairs;
}

}  // namespace kwtest
