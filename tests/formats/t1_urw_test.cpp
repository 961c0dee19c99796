// The Type 1 reader judged by FreeType: Debian's URW fonts in their three
// framings (PFB, raw binary eexec, PFA made here with t1ascii) must come back
// with the glyphs, advances and boxes FreeType reports for the same file; and
// an accented composite our writer emits as seac must come back as two
// components that draw what FreeType draws.
#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_BBOX_H
#include FT_TYPE1_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "formats/t1_reader.h"
#include "model/components.h"
#include "model/font.h"
#include "model/glyph.h"
#include "support/font_outlines.h"
#include "support/outline_raster.h"
#include "support/scratch_folder.h"
#include "support/t1_decode.h"
#include "support/t1_fixtures.h"

namespace {

// The installed files of the URW package whose names end in suffix, sorted.
std::vector<std::string> UrwFiles(const std::string& suffix) {
  std::vector<std::string> files;
  if (!t1test::HaveTool("dpkg")) return files;
  const t1test::ToolRun run = t1test::RunTool("dpkg -L fonts-urw-base35 2>/dev/null");
  if (run.status != 0) return files;
  std::istringstream lines(run.output);
  for (std::string line; std::getline(lines, line);) {
    if (line.size() > suffix.size() &&
        line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0 &&
        std::filesystem::is_regular_file(line))
      files.push_back(line);
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Reads the font at path with our reader; null when the read fails.
std::unique_ptr<FONT> ReadOurs(const std::string& path) {
  T1ISTREAM stream(path.c_str());
  FONT* font = nullptr;
  if (!stream.good() || stream.ReadFont(&font, {}, 0) != 1) {
    delete font;
    return nullptr;
  }
  return std::unique_ptr<FONT>(font);
}

std::string BoxText(long xmin, long ymin, long xmax, long ymax) {
  std::ostringstream out;
  out << "(" << xmin << "," << ymin << ")-(" << xmax << "," << ymax << ")";
  return out.str();
}

// Where the font's dictionaries as we read them differ from FreeType's
// reading: names, metrics of the FontInfo dictionary, and the Private
// dictionary's zones and standard stems (zones compared as sorted lists, as we
// keep them sorted). Empty when they agree.
std::string CompareInfo(FT_Face face, const FONT& font) {
  PS_FontInfoRec fontInfo;
  PS_PrivateRec priv;
  if (FT_Get_PS_Font_Info(face, &fontInfo) != 0 || FT_Get_PS_Font_Private(face, &priv) != 0)
    return "FreeType has no Type 1 dictionaries";
  const FONTINFO& info = font.info;
  const MASTERINFO& master = font.masters.masters[0];
  std::ostringstream out;
  auto text = [](const char* a) { return std::string(a ? a : ""); };
  auto compare = [&out](const char* what, const std::string& ours, const std::string& theirs) {
    if (ours != theirs) out << what << " " << ours << " against " << theirs << "; ";
  };
  auto list = [](const int32_t* values, int n) {
    std::vector<long> v(values, values + n);
    std::sort(v.begin(), v.end());
    std::ostringstream o;
    for (long x : v)
      o << x << " ";
    return o.str();
  };
  auto theirList = [](const FT_Short* values, int n) {
    std::vector<long> v(values, values + n);
    std::sort(v.begin(), v.end());
    std::ostringstream o;
    for (long x : v)
      o << x << " ";
    return o.str();
  };
  compare("FullName", text(info.full_name.Get()), text(fontInfo.full_name));
  compare("FamilyName", text(info.family_name.Get()), text(fontInfo.family_name));
  compare("Weight", text(info.weight.Get()), text(fontInfo.weight));
  compare("isFixedPitch", std::to_string(info.is_fixed_pitch != 0),
          std::to_string(fontInfo.is_fixed_pitch != 0));
  compare("UnderlinePosition", std::to_string(info.underline_position),
          std::to_string(fontInfo.underline_position));
  compare("UnderlineThickness", std::to_string(info.underline_thickness),
          std::to_string(fontInfo.underline_thickness));
  // FreeType keeps the angle in whole degrees.
  if (std::abs(info.italic_angle - double(fontInfo.italic_angle)) >= 1.0)
    compare("ItalicAngle", std::to_string(info.italic_angle),
            std::to_string(fontInfo.italic_angle));
  compare("BlueValues", list(master.blue_values, info.blue_values_num),
          theirList(priv.blue_values, priv.num_blue_values));
  compare("OtherBlues", list(master.other_blues, info.other_blues_num),
          theirList(priv.other_blues, priv.num_other_blues));
  compare("BlueShift", std::to_string(master.blue_shift), std::to_string(priv.blue_shift));
  compare("BlueFuzz", std::to_string(master.blue_fuzz), std::to_string(priv.blue_fuzz));
  compare("StdHW", std::to_string(master.std_hw), std::to_string(priv.standard_width[0]));
  compare("StdVW", std::to_string(master.stem_width), std::to_string(priv.standard_height[0]));
  return out.str();
}

// Where our reading of the file differs from FreeType's: one line per
// difference, the first few only; empty when they agree. Glyphs are matched
// by name; an outline's box is its exact curve box on both sides, and may
// differ by a unit where FreeType rounds its fixed-point coordinates.
std::string CompareWithFreeType(const std::string& path) {
  fixtures::FontFace face(path.c_str());
  if (!face.get()) return "FreeType does not open the file\n";
  std::unique_ptr<FONT> font = ReadOurs(path);
  if (!font) return "our reader does not read the file\n";

  std::ostringstream out;
  int differences = 0;
  auto differ = [&](const std::string& what) {
    if (++differences <= 8) out << what << "\n";
  };

  char ourName[64] = {};
  T1ISTREAM nameStream(path.c_str());
  const char* theirName = FT_Get_Postscript_Name(face.get());
  if (nameStream.ReadFontName(ourName, sizeof ourName) != 1 || !theirName ||
      std::string(ourName) != theirName)
    differ(std::string("font name ") + ourName + " against " + (theirName ? theirName : "none"));

  const std::string infoDifference = CompareInfo(face.get(), *font);
  if (!infoDifference.empty()) differ(infoDifference);

  std::map<std::string, const GLYPH*> byName;
  int32_t ourCount = 0;
  for (int32_t i = 0; i < font->GlyphCount(); ++i) {
    const GLYPH* g = font->glyphs[i];
    if (!g) continue;
    ++ourCount;
    if (g->Name()) byName[g->Name()] = g;
  }
  if (ourCount != face.get()->num_glyphs)
    differ("glyph count " + std::to_string(ourCount) + " against " +
           std::to_string(face.get()->num_glyphs));

  for (FT_Long index = 0; index < face.get()->num_glyphs; ++index) {
    char name[128] = {};
    if (FT_Get_Glyph_Name(face.get(), FT_UInt(index), name, sizeof name) != 0) {
      differ("FreeType has no name for glyph " + std::to_string(index));
      continue;
    }
    const auto found = byName.find(name);
    if (found == byName.end()) {
      differ(std::string("no glyph ") + name);
      continue;
    }
    const GLYPH& ours = *found->second;
    if (FT_Load_Glyph(face.get(), FT_UInt(index), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0) {
      differ(std::string("FreeType does not load ") + name);
      continue;
    }
    const FT_GlyphSlot slot = face.get()->glyph;
    if (ours.Width(0) != slot->metrics.horiAdvance)
      differ(std::string(name) + " advance " + std::to_string(ours.Width(0)) + " against " +
             std::to_string(slot->metrics.horiAdvance));

    SRECT box;
    ours.GetBoundingRect(0, &box, &font->glyphs, 0.0);
    if (slot->outline.n_points == 0) {
      if (!box.IsEmpty())
        differ(std::string(name) + " has an outline FreeType does not draw: " +
               BoxText(box.xMin, box.yMin, box.xMax, box.yMax));
      continue;
    }
    FT_BBox theirs;
    FT_Outline_Get_BBox(&slot->outline, &theirs);
    auto near = [](long a, long b) { return a - b <= 1 && b - a <= 1; };
    if (box.IsEmpty() || !near(box.xMin, theirs.xMin) || !near(box.yMin, theirs.yMin) ||
        !near(box.xMax, theirs.xMax) || !near(box.yMax, theirs.yMax))
      differ(
          std::string(name) + " box " +
          (box.IsEmpty() ? std::string("empty") : BoxText(box.xMin, box.yMin, box.xMax, box.yMax)) +
          " against " + BoxText(theirs.xMin, theirs.yMin, theirs.xMax, theirs.yMax));
  }
  if (differences > 8) out << (differences - 8) << " more\n";
  return out.str();
}

class T1UrwFonts : public fixtures::ScratchFolderTest {
 protected:
  void CheckAll(const std::vector<std::string>& files) {
    for (const std::string& file : files)
      EXPECT_EQ(CompareWithFreeType(file), "") << file;
  }

  // Standard encodings are resolved through the program's encoding files.
  fixtures::T1ProgramFolderScope folder_;
};

TEST_F(T1UrwFonts, EveryPfbReadsAsFreeTypeReadsIt) {
  const std::vector<std::string> files = UrwFiles(".pfb");
  if (files.empty()) GTEST_SKIP() << "fonts-urw-base35 is not installed";
  EXPECT_EQ(files.size(), 35u);
  CheckAll(files);
}

// Clear text followed straight by the binary eexec part, no segment headers.
TEST_F(T1UrwFonts, EveryRawBinaryProgramReadsAsFreeTypeReadsIt) {
  const std::vector<std::string> files = UrwFiles(".t1");
  if (files.empty()) GTEST_SKIP() << "fonts-urw-base35 is not installed";
  EXPECT_EQ(files.size(), 35u);
  CheckAll(files);
}

TEST_F(T1UrwFonts, EveryPfaMadeByT1asciiReadsAsFreeTypeReadsIt) {
  const std::vector<std::string> files = UrwFiles(".pfb");
  if (files.empty()) GTEST_SKIP() << "fonts-urw-base35 is not installed";
  if (!t1test::HaveTool("t1ascii")) GTEST_SKIP() << "t1ascii is not installed";
  std::vector<std::string> pfas;
  for (const std::string& file : files) {
    const std::string pfa = (dir_ / std::filesystem::path(file).stem()).string() + ".pfa";
    ASSERT_EQ(t1test::RunTool("t1ascii '" + file + "' '" + pfa + "'").status, 0) << file;
    pfas.push_back(pfa);
  }
  CheckAll(pfas);
}

// The same bytes read from memory give the same font as read from the file.
TEST_F(T1UrwFonts, MemoryBlockReadsLikeTheFile) {
  const std::vector<std::string> files = UrwFiles(".pfb");
  if (files.empty()) GTEST_SKIP() << "fonts-urw-base35 is not installed";
  const std::string bytes = t1test::ReadFileBytes(files[0]);
  T1ISTREAM memory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  FONT* raw = nullptr;
  ASSERT_EQ(memory.ReadFont(&raw, {}, 0), 1);
  std::unique_ptr<FONT> fromMemory(raw);
  std::unique_ptr<FONT> fromFile = ReadOurs(files[0]);
  ASSERT_TRUE(fromFile);
  ASSERT_EQ(fromMemory->GlyphCount(), fromFile->GlyphCount());
  for (int32_t i = 0; i < fromFile->GlyphCount(); ++i) {
    const GLYPH* a = fromMemory->glyphs[i];
    const GLYPH* b = fromFile->glyphs[i];
    ASSERT_EQ(a != nullptr, b != nullptr) << i;
    if (!a) continue;
    EXPECT_STREQ(a->Name(), b->Name());
    EXPECT_EQ(fixtures::Describe(*a), fixtures::Describe(*b)) << a->Name();
  }
}

// ---- seac ----

// FreeType's drawing of a glyph of a program held in memory, as an outline;
// null when FreeType does not load it.
std::unique_ptr<GLYPH> FreeTypeGlyph(const std::string& program, const char* name) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return nullptr;
  std::unique_ptr<GLYPH> glyph;
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(program.data()),
                         FT_Long(program.size()), 0, &face) == 0) {
    const FT_UInt index = FT_Get_Name_Index(face, name);
    if (index != 0 && FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0)
      glyph = fixtures::GlyphFromSlot(face->glyph, nullptr, nullptr, nullptr);
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return glyph;
}

int32_t IndexOf(const FONT& font, const char* name) {
  for (int32_t i = 0; i < font.GlyphCount(); ++i) {
    const GLYPH* g = font.glyphs.data()[i];
    if (g && g->Name() && std::string(g->Name()) == name) return i;
  }
  return -1;
}

// The writer's test font has Aacute as A unshifted and acute at (150, 200);
// the writer emits it as seac, and it comes back as the same two components,
// in either framing.
TEST_F(T1UrwFonts, SeacComesBackAsTwoComponentsDrawnAsFreeTypeDrawsThem) {
  ASSERT_TRUE(folder_.Loaded());
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  const std::unique_ptr<FT_LibraryRec_, FT_Error (*)(FT_Library)> release(library,
                                                                          FT_Done_FreeType);
  for (const int pfa : {1, 0}) {
    SCOPED_TRACE(pfa ? "PFA" : "PFB");
    std::unique_ptr<FONT> source = fixtures::MakeT1Font();
    const std::string program = fixtures::WriteT1(*source, pfa);
    // The fixture is only worth something when the composite really is seac.
    const t1test::Program split = t1test::Split(program);
    ASSERT_TRUE(split.ok);
    bool seacWritten = false;
    for (const auto& [name, plain] : fixtures::T1CharStrings(split.priv))
      if (name == "Aacute")
        seacWritten = t1test::Disassemble(plain).find("seac") != std::string::npos;
    ASSERT_TRUE(seacWritten);

    T1ISTREAM stream(reinterpret_cast<const uint8_t*>(program.data()), program.size());
    FONT* raw = nullptr;
    ASSERT_EQ(stream.ReadFont(&raw, {}, 0), 1);
    std::unique_ptr<FONT> font(raw);
    const int32_t a = IndexOf(*font, "A");
    const int32_t acute = IndexOf(*font, "acute");
    const int32_t aacute = IndexOf(*font, "Aacute");
    ASSERT_GE(a, 0);
    ASSERT_GE(acute, 0);
    ASSERT_GE(aacute, 0);
    GLYPH& composite = *font->glyphs[aacute];
    ASSERT_TRUE(composite.components);
    ASSERT_EQ(composite.components->count, 2);
    const SEACDATA& base = composite.components->data()[0];
    const SEACDATA& accent = composite.components->data()[1];
    EXPECT_EQ(base.index, a);
    EXPECT_EQ(base.delta[0].x, 0);
    EXPECT_EQ(base.delta[0].y, 0);
    EXPECT_EQ(accent.index, acute);
    EXPECT_EQ(accent.delta[0].x, 150);
    EXPECT_EQ(accent.delta[0].y, 200);
    EXPECT_EQ(base.scale[0].x, 1.0);
    EXPECT_EQ(accent.scale[0].y, 1.0);
    EXPECT_EQ(composite.Width(0), 600);

    std::unique_ptr<GLYPH> theirs = FreeTypeGlyph(program, "Aacute");
    ASSERT_TRUE(theirs);
    EXPECT_EQ(theirs->Width(0), composite.Width(0));
    composite.Decompose(&font->glyphs);
    ASSERT_GT(composite.NodeCount(), 0);
    SRECT ourBox, theirBox;
    composite.GetBoundingBox(&ourBox, 0);
    theirs->GetBoundingBox(&theirBox, 0);
    EXPECT_EQ(BoxText(ourBox.xMin, ourBox.yMin, ourBox.xMax, ourBox.yMax),
              BoxText(theirBox.xMin, theirBox.yMin, theirBox.xMax, theirBox.yMax));
    const fixtures::RasterFrame frame = fixtures::RasterFrame::Around(*theirs, 0);
    const fixtures::MonoRaster ourPixels = fixtures::RenderOutline(library, composite, frame);
    const fixtures::MonoRaster theirPixels = fixtures::RenderOutline(library, *theirs, frame);
    EXPECT_GT(theirPixels.Count(), 0);
    EXPECT_EQ(ourPixels.pixels, theirPixels.pixels);
  }
}

// With all masters written, seac's operands are blends: every master of the
// composite gets the accent's own shift back.
TEST_F(T1UrwFonts, SeacOfAMultipleMasterFontShiftsTheAccentOnEveryMaster) {
  ASSERT_TRUE(folder_.Loaded());
  std::unique_ptr<FONT> source = fixtures::MakeT1MMFont();
  const std::string program = fixtures::WriteT1(*source, 1, 0, 1);
  const t1test::Program split = t1test::Split(program);
  ASSERT_TRUE(split.ok);
  bool seacWritten = false;
  for (const auto& [name, plain] : fixtures::T1CharStrings(split.priv))
    if (name == "Aacute")
      seacWritten = t1test::Disassemble(plain).find("seac") != std::string::npos;
  ASSERT_TRUE(seacWritten);

  T1ISTREAM stream(reinterpret_cast<const uint8_t*>(program.data()), program.size());
  FONT* raw = nullptr;
  ASSERT_EQ(stream.ReadFont(&raw, {}, 0), 1);
  std::unique_ptr<FONT> font(raw);
  const int32_t aacute = IndexOf(*font, "Aacute");
  ASSERT_GE(aacute, 0);
  const GLYPH& composite = *font->glyphs.data()[aacute];
  ASSERT_EQ(composite.Masters(), 2);
  ASSERT_TRUE(composite.components);
  ASSERT_EQ(composite.components->count, 2);
  const SEACDATA& base = composite.components->data()[0];
  const SEACDATA& accent = composite.components->data()[1];
  EXPECT_EQ(base.index, IndexOf(*font, "A"));
  EXPECT_EQ(accent.index, IndexOf(*font, "acute"));
  for (int m = 0; m < 2; ++m) {
    SCOPED_TRACE(m);
    EXPECT_EQ(base.delta[m].x, 0);
    EXPECT_EQ(base.delta[m].y, 0);
    EXPECT_EQ(accent.delta[m].x, 150);
    EXPECT_EQ(accent.delta[m].y, 200);
    EXPECT_EQ(composite.Width(m), source->glyphs.data()[fixtures::kT1Aacute]->Width(m));
  }
}

}  // namespace
