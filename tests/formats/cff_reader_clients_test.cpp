// Every glyph of real OpenType fonts with CFF outlines, as our reader and
// interpreter build it, against FreeType's own reading of the same file: the
// points of every contour and the advance width, both in font units.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "formats/cff_reader.h"
#include "formats/tt_registry.h"
#include "model/components.h"
#include "model/contour.h"
#include "model/font.h"
#include "model/glyph.h"
#include "support/sfnt_bytes.h"
#include "support/t1_decode.h"
#include "support/t1_fixtures.h"

namespace {

// One segment of an outline: a move, a line or a cubic curve, ending at (x, y).
struct SEGMENT {
  char kind = 'M';  // M, L, C
  int32_t c1x = 0, c1y = 0, c2x = 0, c2y = 0;
  int32_t x = 0, y = 0;
};
using OUTLINE = std::vector<SEGMENT>;

bool Near(int32_t a, int32_t b, int32_t slack) {
  return std::abs(a - b) <= slack;
}

bool SameSegment(const SEGMENT& a, const SEGMENT& b, int32_t slack) {
  if (a.kind != b.kind) return false;
  bool same = Near(a.x, b.x, slack) && Near(a.y, b.y, slack);
  if (a.kind == 'C')
    same = same && Near(a.c1x, b.c1x, slack) && Near(a.c1y, b.c1y, slack) &&
           Near(a.c2x, b.c2x, slack) && Near(a.c2y, b.c2y, slack);
  return same;
}

// FreeType's outline. Each contour ends with the segment back to its start,
// whose point FreeType does not store when the outline returns there itself.
OUTLINE FreeTypeOutline(FT_Outline* outline) {
  OUTLINE out;
  FT_Outline_Funcs funcs = {};
  funcs.move_to = [](const FT_Vector* to, void* user) {
    static_cast<OUTLINE*>(user)->push_back({'M', 0, 0, 0, 0, int32_t(to->x), int32_t(to->y)});
    return 0;
  };
  funcs.line_to = [](const FT_Vector* to, void* user) {
    static_cast<OUTLINE*>(user)->push_back({'L', 0, 0, 0, 0, int32_t(to->x), int32_t(to->y)});
    return 0;
  };
  funcs.conic_to = [](const FT_Vector*, const FT_Vector*, void*) { return 1; };
  funcs.cubic_to = [](const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    static_cast<OUTLINE*>(user)->push_back({'C', int32_t(c1->x), int32_t(c1->y), int32_t(c2->x),
                                            int32_t(c2->y), int32_t(to->x), int32_t(to->y)});
    return 0;
  };
  EXPECT_EQ(FT_Outline_Decompose(outline, &funcs, &out), 0);
  return out;
}

// Our glyph's own outline, shifted, in the same form: every contour closed
// back to its start, where the outline does not end there itself.
void AppendOutline(const GLYPH& g, int32_t dx, int32_t dy, OUTLINE* out) {
  const int32_t masters = g.Masters();
  size_t contourStart = out->size();
  auto close = [&] {
    if (out->size() <= contourStart) return;
    const SEGMENT& first = (*out)[contourStart];
    const SEGMENT& last = out->back();
    if (last.x != first.x || last.y != first.y) out->push_back({'L', 0, 0, 0, 0, first.x, first.y});
  };
  for (int32_t i = 0; i < g.NodeCount(); ++i) {
    const NODE* node = g.GetNode(i);
    auto at = [&](int k) {
      const SPOINT p = node->Point(k, 0, masters);
      return std::pair<int32_t, int32_t>{p.x + dx, p.y + dy};
    };
    const auto [x, y] = at(0);
    switch (node->Kind()) {
      case nMOVE:
        close();
        contourStart = out->size();
        out->push_back({'M', 0, 0, 0, 0, x, y});
        break;
      case nCURVE: {
        const auto [c1x, c1y] = at(1);
        const auto [c2x, c2y] = at(2);
        out->push_back({'C', c1x, c1y, c2x, c2y, x, y});
        break;
      }
      default:
        out->push_back({'L', 0, 0, 0, 0, x, y});
        break;
    }
  }
  close();
}

// The glyph with its components placed (an accented character is its base
// glyph and its accent, shifted).
OUTLINE OurOutline(const FONT& font, const GLYPH& g) {
  OUTLINE out;
  AppendOutline(g, 0, 0, &out);
  if (g.components) {
    for (int32_t i = 0; i < g.components->Count(); ++i) {
      const SEACDATA& c = g.components->data()[i];
      if (c.index < 0 || c.index >= font.GlyphCount()) continue;
      AppendOutline(*font.glyphs.data()[c.index], c.delta[0].x, c.delta[0].y, &out);
    }
  }
  return out;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& line : lines)
    s += "  " + line + "\n";
  return s;
}

// Lines of no length left out: FreeType drops a line to the point the path
// is at, while the model keeps every node the charstring draws.
OUTLINE WithoutEmptyLines(const OUTLINE& in) {
  OUTLINE out;
  for (const SEGMENT& s : in) {
    if (s.kind == 'L' && !out.empty() && out.back().x == s.x && out.back().y == s.y) continue;
    out.push_back(s);
  }
  return out;
}

// The glyph's width as fontTools runs its charstring; -1 when it cannot
// tell.
int32_t CharstringWidth(const std::string& path, const std::string& glyph) {
  if (glyph.find_first_of("'\\") != std::string::npos) return -1;
  const t1test::ToolRun run = t1test::RunTool(
      "/usr/bin/python3 -c \"import sys\n"
      "from fontTools.ttLib import TTFont\n"
      "from fontTools.pens.basePen import NullPen\n"
      "c = TTFont(sys.argv[1])['CFF '].cff.topDictIndex[0].CharStrings[sys.argv[2]]\n"
      "c.draw(NullPen())\n"
      "print(int(c.width))\" '" +
      path + "' '" + glyph + "' 2>&1");
  if (run.status != 0) return -1;
  return std::atoi(run.output.c_str());
}

struct RESULT {
  int glyphs = 0;
  int exact = 0;
  std::vector<std::string> offByOne;  // glyphs within one unit only
  std::vector<std::string> different;
};

RESULT CompareFont(FT_Library library, const std::string& path) {
  RESULT r;
  const std::vector<uint8_t> file = sfnttest::ReadFile(path.c_str());
  const sfnttest::TableEntry cff = sfnttest::FindTable(file, "CFF ");
  EXPECT_TRUE(cff.found) << path;
  if (!cff.found) return r;

  auto stream = sfnttest::RamOf(file);
  auto font = std::make_unique<FONT>();
  CFF_READER reader;
  reader.table_length = cff.length;
  const int32_t result = reader.ReadCFF(stream.get(), int32_t(cff.offset), font.get(), {}, 0);
  EXPECT_EQ(result, 0) << path;
  if (result != 0) return r;

  FT_Face face = nullptr;
  EXPECT_EQ(FT_New_Face(library, path.c_str(), 0, &face), 0) << path;
  if (!face) return r;
  std::unique_ptr<FT_FaceRec_, decltype(&FT_Done_Face)> owner(face, &FT_Done_Face);
  const int32_t count = std::min<int32_t>(int32_t(face->num_glyphs), CFF_READER::kMaxGlyphs);
  EXPECT_EQ(font->GlyphCount(), count) << path;
  for (int32_t g = 0; g < count && g < font->GlyphCount(); ++g) {
    const GLYPH& ours = *font->glyphs.data()[g];
    std::string name = std::string(path.substr(path.rfind('/') + 1)) + " " + ours.Name();
    if (FT_Load_Glyph(face, FT_UInt(g), FT_LOAD_NO_SCALE) != 0) {
      r.different.push_back(name + " (FreeType could not load it)");
      continue;
    }
    ++r.glyphs;
    const OUTLINE theirs = WithoutEmptyLines(FreeTypeOutline(&face->glyph->outline));
    const OUTLINE mine = WithoutEmptyLines(OurOutline(*font, ours));
    // FreeType takes the advance from hmtx; where the font's hmtx and its
    // charstring widths disagree, the charstring's width is checked below.
    bool sameAdvance = face->glyph->metrics.horiAdvance == ours.Width(0);
    if (!sameAdvance && CharstringWidth(path, ours.Name()) == ours.Width(0)) sameAdvance = true;
    auto same = [&](int32_t slack) {
      if (theirs.size() != mine.size()) return false;
      for (size_t i = 0; i < mine.size(); ++i)
        if (!SameSegment(mine[i], theirs[i], slack)) return false;
      return true;
    };
    if (sameAdvance && same(0))
      ++r.exact;
    else if (sameAdvance && same(1))
      r.offByOne.push_back(name);
    else
      r.different.push_back(
          name + (sameAdvance ? ""
                              : " (advance " + std::to_string(ours.Width(0)) + " against " +
                                    std::to_string(face->glyph->metrics.horiAdvance) + ")"));
  }
  return r;
}

class CffReaderClients : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(FT_Init_FreeType(&library_), 0);
    ASSERT_TRUE(folder_.Loaded()) << "the encoding list of data/ did not load";
  }
  void TearDown() override {
    if (library_) FT_Done_FreeType(library_);
  }

  // Every glyph compared; within one unit only where FreeType and we round a
  // fractional operand differently (listed); none different.
  void Check(const std::vector<std::string>& paths) {
    int glyphs = 0, exact = 0;
    std::vector<std::string> offByOne;
    for (const std::string& path : paths) {
      SCOPED_TRACE(path);
      RESULT r = CompareFont(library_, path);
      glyphs += r.glyphs;
      exact += r.exact;
      offByOne.insert(offByOne.end(), r.offByOne.begin(), r.offByOne.end());
      EXPECT_TRUE(r.different.empty()) << r.different.size() << " glyphs differ:\n"
                                       << Joined(r.different);
    }
    std::string list;
    for (const std::string& n : offByOne)
      list += "  " + n + "\n";
    std::printf("%d glyphs: %d exact, %zu within one unit%s%s", glyphs, exact, offByOne.size(),
                offByOne.empty() ? "\n" : ":\n", list.c_str());
    EXPECT_GT(glyphs, 0);
  }

  FT_Library library_ = nullptr;
  fixtures::T1ProgramFolderScope folder_;
};

TEST_F(CffReaderClients, EveryGlyphOfTheUrwOpenTypeFonts) {
  const std::filesystem::path folder = "/usr/share/fonts/opentype/urw-base35";
  if (!std::filesystem::exists(folder)) GTEST_SKIP() << "fonts-urw-base35 is not installed";
  std::vector<std::string> paths;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".otf") paths.push_back(entry.path().string());
  std::sort(paths.begin(), paths.end());
  EXPECT_EQ(paths.size(), 35u);
  Check(paths);
}

TEST_F(CffReaderClients, EveryGlyphOfFreeSerifBold) {
  const char* path = "/usr/share/fonts/opentype/freefont/FreeSerifBold.otf";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "fonts-freefont-otf is not installed";
  Check({path});
}

}  // namespace
