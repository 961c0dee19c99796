// Real TrueType fonts read into the sfnt model and written back, checked by
// clients that know nothing of our code: ttx dumps of the outlines and
// metrics, fontTools' glyph order and recalculated header values, FreeType
// and the OpenType sanitiser.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "formats/tt_glyf.h"
#include "formats/tt_header_tables.h"
#include "formats/tt_model.h"
#include "support/scratch_folder.h"
#include "support/t1_decode.h"

namespace {

constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kFreeSerif = "/usr/share/fonts/truetype/freefont/FreeSerif.ttf";
constexpr const char* kPython = "/usr/bin/python3";

uint32_t Get32(const std::string& b, size_t at) {
  return (uint32_t(uint8_t(b[at])) << 24) | (uint32_t(uint8_t(b[at + 1])) << 16) |
         (uint32_t(uint8_t(b[at + 2])) << 8) | uint32_t(uint8_t(b[at + 3]));
}

uint32_t Get16(const std::string& b, size_t at) {
  return (uint32_t(uint8_t(b[at])) << 8) | uint8_t(b[at + 1]);
}

struct TableSpan {
  uint32_t offset = 0;
  uint32_t length = 0;
};

// The directory of an sfnt file, by tag text.
std::map<std::string, TableSpan> Directory(const std::string& file) {
  std::map<std::string, TableSpan> tables;
  const uint32_t count = Get16(file, 4);
  for (uint32_t i = 0; i < count && 12 + 16 * (i + 1) <= file.size(); ++i) {
    const size_t at = 12 + 16 * i;
    tables[file.substr(at, 4)] = {Get32(file, at + 8), Get32(file, at + 12)};
  }
  return tables;
}

// Reads path into the model with every table loaded and writes it back.
std::string RoundTrip(const std::string& source, TTF* font) {
  TTF_FILE_RAM in(static_cast<int32_t>(source.size()));
  in.Write(source.data(), static_cast<int32_t>(source.size()));
  in.Seek(0, kTtfSeekSet);
  font->ReadFrom(&in);
  EXPECT_EQ(font->error, kTtErrorNone) << TTErrorMessage(font->error);
  TTF_FILE_RAM out(1 << 20);
  font->WriteTo(&out);
  EXPECT_EQ(font->error, kTtErrorNone) << TTErrorMessage(font->error);
  return std::string(reinterpret_cast<const char*>(out.Buffer()), size_t(out.Length()));
}

struct DumpLine {
  std::string glyph;  // the glyph the line belongs to
  std::string text;
};

// The lines of a ttx dump after its first two (the XML prolog and the
// version stamp), each with the name of the glyph it belongs to.
std::vector<DumpLine> DumpLines(const std::string& dump) {
  std::vector<DumpLine> lines;
  std::istringstream stream(dump);
  std::string line, glyph;
  for (int skip = 0; skip < 2 && std::getline(stream, line); ++skip) {
  }
  while (std::getline(stream, line)) {
    const size_t at = line.find("<TTGlyph name=\"");
    if (at != std::string::npos) glyph = line.substr(at + 15, line.find('"', at + 15) - at - 15);
    lines.push_back({glyph, line});
  }
  return lines;
}

// The line without its box attributes.
std::string WithoutBox(const std::string& line) {
  return line.substr(0, line.find(" xMin="));
}

class TtClients : public fixtures::ScratchFolderTest {
 protected:
  std::string Path(const char* name) const { return (dir_ / name).string(); }
};

TEST_F(TtClients, DejaVuSansSurvivesReadAndWrite) {
  if (!std::filesystem::exists(kDejaVuSans)) GTEST_SKIP() << "DejaVu Sans is not installed";
  const std::string source = t1test::ReadFileBytes(kDejaVuSans);
  TTF font;
  const std::string ours = RoundTrip(source, &font);
  ASSERT_GT(ours.size(), 12u);
  const std::string ours_path = Path("ours.ttf");
  ASSERT_TRUE(t1test::WriteFileBytes(ours_path, ours));

  // The whole-file checksum.
  ASSERT_EQ(ours.size() % 4, 0u);
  uint32_t sum = 0;
  for (size_t i = 0; i < ours.size(); i += 4)
    sum += Get32(ours, i);
  EXPECT_EQ(sum, 0xB1B0AFBAu);

  const auto directory = Directory(ours);
  ASSERT_TRUE(directory.count("head") && directory.count("loca") && directory.count("glyf") &&
              directory.count("maxp"));

  // loca straight from the bytes: ascending offsets, even lengths, the form
  // chosen by where the glyph data end.
  {
    const TableSpan head = directory.at("head"), loca = directory.at("loca");
    const TableSpan glyf = directory.at("glyf"), maxp = directory.at("maxp");
    const uint32_t glyphs = Get16(ours, maxp.offset + 4);
    const bool long_form = Get16(ours, head.offset + 50) != 0;
    ASSERT_EQ(loca.length, (glyphs + 1) * (long_form ? 4u : 2u));
    std::vector<uint32_t> offsets;
    for (uint32_t i = 0; i <= glyphs; ++i) {
      offsets.push_back(long_form ? Get32(ours, loca.offset + 4 * i)
                                  : 2 * Get16(ours, loca.offset + 2 * i));
    }
    EXPECT_EQ(offsets.front(), 0u);
    int bad = 0;
    for (uint32_t i = 0; i < glyphs; ++i) {
      if (offsets[i + 1] < offsets[i] || (offsets[i + 1] - offsets[i]) % 2 != 0) ++bad;
    }
    EXPECT_EQ(bad, 0);
    EXPECT_LE(offsets.back(), glyf.length);
    EXPECT_EQ(long_form, offsets.back() > 0x1FFFF);
    // maxZones as the source has it.
    EXPECT_EQ(Get16(ours, maxp.offset + 14), 2u);
  }

  // Outlines, instructions and metrics as ttx sees them. Composite boxes are
  // recomputed from the resolved outline and may differ where a component is
  // scaled; they are listed, every other line must be equal.
  if (t1test::HaveTool("ttx")) {
    const std::string source_dump = Path("source.ttx");
    const std::string ours_dump = Path("ours.ttx");
    ASSERT_EQ(
        t1test::RunTool("ttx -q -t glyf -t hmtx -o " + source_dump + " " + kDejaVuSans).status, 0);
    ASSERT_EQ(t1test::RunTool("ttx -q -t glyf -t hmtx -o " + ours_dump + " " + ours_path).status,
              0);
    const auto expected = DumpLines(t1test::ReadFileBytes(source_dump));
    const auto actual = DumpLines(t1test::ReadFileBytes(ours_dump));
    ASSERT_EQ(actual.size(), expected.size());
    // Boxes are recomputed when written: from the points for simple glyphs
    // (a stored box that is not the points' box changes), from the resolved
    // outline for composites (the 2.14 scaling may move an edge by a unit).
    std::vector<std::string> composite_boxes, simple_boxes;
    int differences = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
      if (actual[i].text == expected[i].text) continue;
      const bool box_only = actual[i].text.find("<TTGlyph") != std::string::npos &&
                            WithoutBox(actual[i].text) == WithoutBox(expected[i].text);
      const bool composite =
          i + 1 < expected.size() && expected[i + 1].text.find("<component") != std::string::npos;
      if (box_only) {
        (composite ? composite_boxes : simple_boxes).push_back(expected[i].glyph);
        continue;
      }
      if (++differences <= 5) {
        ADD_FAILURE() << "ttx line " << i << "\n  source: " << expected[i].text
                      << "\n  ours:   " << actual[i].text;
      }
    }
    EXPECT_EQ(differences, 0);
    for (const auto* list : {&composite_boxes, &simple_boxes}) {
      std::string listed;
      for (const std::string& name : *list)
        listed += " " + name;
      std::printf("%s boxes recomputed differently (%zu):%s\n",
                  list == &composite_boxes ? "composite" : "simple", list->size(), listed.c_str());
    }
    // A few glyphs of thousands; many would mean a wrong box computation.
    EXPECT_LT(composite_boxes.size() + simple_boxes.size(), 60u);
  }

  // Every glyph name, as an independent reader sees the post table.
  if (access(kPython, X_OK) == 0) {
    const std::string order = std::string(kPython) +
                              " -c 'import sys; from fontTools.ttLib import TTFont; "
                              "print(\"\\n\".join(TTFont(sys.argv[1]).getGlyphOrder()))' ";
    const auto expected = t1test::RunTool(order + kDejaVuSans);
    const auto actual = t1test::RunTool(order + ours_path);
    if (expected.status == 0) {
      ASSERT_EQ(actual.status, 0);
      EXPECT_EQ(actual.output, expected.output);
      EXPECT_GT(std::count(actual.output.begin(), actual.output.end(), '\n'), 5000);
    }
  }

  // Our own reader gives back the same names and metrics.
  {
    TTF again;
    const std::string twice = RoundTrip(ours, &again);
    auto* first = dynamic_cast<glyfTABLE*>(font.GetTable(kTableGlyf));
    auto* second = dynamic_cast<glyfTABLE*>(again.GetTable(kTableGlyf));
    ASSERT_TRUE(first && second);
    ASSERT_EQ(first->GlyphCount(), second->GlyphCount());
    int mismatches = 0;
    for (int32_t i = 0; i < first->GlyphCount(); ++i) {
      const TTGLYPH* a = first->Glyph(i);
      const TTGLYPH* b = second->Glyph(i);
      if (std::string(a->NameText()) != b->NameText() || a->advance_width != b->advance_width ||
          a->left_side_bearing != b->left_side_bearing || a->kind != b->kind) {
        ++mismatches;
      }
    }
    EXPECT_EQ(mismatches, 0);
  }

  // FreeType loads every glyph.
  {
    FT_Library library;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face;
    ASSERT_EQ(FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(ours.data()),
                                 FT_Long(ours.size()), 0, &face),
              0);
    EXPECT_GT(face->num_glyphs, 5000);
    // Hinted loads run the glyph programs as well.
    ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, 16), 0);
    int failures = 0;
    for (FT_Long glyph = 0; glyph < face->num_glyphs; ++glyph) {
      if (FT_Load_Glyph(face, FT_UInt(glyph), FT_LOAD_NO_SCALE) != 0) ++failures;
      if (FT_Load_Glyph(face, FT_UInt(glyph), FT_LOAD_DEFAULT) != 0) ++failures;
    }
    EXPECT_EQ(failures, 0);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
  }

  // Every code of every character map gives the same glyph as before; the
  // (0,4) map has no registry row and is dropped by design.
  {
    FT_Library library;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face source_face, our_face;
    ASSERT_EQ(FT_New_Face(library, kDejaVuSans, 0, &source_face), 0);
    ASSERT_EQ(FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(ours.data()),
                                 FT_Long(ours.size()), 0, &our_face),
              0);
    EXPECT_EQ(our_face->charmap->platform_id, source_face->charmap->platform_id);
    EXPECT_EQ(our_face->charmap->encoding_id, source_face->charmap->encoding_id);
    int maps_compared = 0;
    for (FT_Int m = 0; m < source_face->num_charmaps; ++m) {
      FT_CharMap theirs = source_face->charmaps[m];
      if (theirs->platform_id == 0 && theirs->encoding_id == 4) continue;
      FT_CharMap mine = nullptr;
      for (FT_Int k = 0; k < our_face->num_charmaps; ++k) {
        FT_CharMap candidate = our_face->charmaps[k];
        if (candidate->platform_id == theirs->platform_id &&
            candidate->encoding_id == theirs->encoding_id) {
          mine = candidate;
        }
      }
      ASSERT_NE(mine, nullptr) << theirs->platform_id << "," << theirs->encoding_id;
      ASSERT_EQ(FT_Set_Charmap(source_face, theirs), 0);
      ASSERT_EQ(FT_Set_Charmap(our_face, mine), 0);
      int codes = 0, mismatches = 0;
      FT_UInt glyph = 0;
      for (FT_ULong code = FT_Get_First_Char(source_face, &glyph); glyph != 0;
           code = FT_Get_Next_Char(source_face, code, &glyph)) {
        ++codes;
        if (FT_Get_Char_Index(our_face, code) != glyph) ++mismatches;
      }
      // Nothing mapped in ours that the source does not map.
      for (FT_ULong code = FT_Get_First_Char(our_face, &glyph); glyph != 0;
           code = FT_Get_Next_Char(our_face, code, &glyph)) {
        if (FT_Get_Char_Index(source_face, code) != glyph) ++mismatches;
      }
      EXPECT_GT(codes, 0);
      EXPECT_EQ(mismatches, 0) << theirs->platform_id << "," << theirs->encoding_id;
      ++maps_compared;
    }
    EXPECT_GE(maps_compared, 3);
    FT_Done_Face(our_face);
    FT_Done_Face(source_face);
    FT_Done_FreeType(library);
  }

  // The sanitiser accepts it.
  if (t1test::HaveTool("ots-sanitize")) {
    const auto run =
        t1test::RunTool("ots-sanitize " + ours_path + " " + Path("sanitised.ttf") + " 2>&1");
    EXPECT_EQ(run.status, 0) << run.output;
  }
}

// FreeSerif read and written once for the cases below. It places hundreds of
// components rotated or mirrored by a 2x2 matrix, names glyph 4707 "null" in
// its post table, and has an OS/2 table of version 4.
class TtFreeSerif : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!std::filesystem::exists(kFreeSerif)) return;
    state_ = new State;
    state_->folder = std::filesystem::temp_directory_path() /
                     ("serivox-TtFreeSerif-" + std::to_string(getpid()));
    std::filesystem::create_directories(state_->folder);
    state_->ours = RoundTrip(t1test::ReadFileBytes(kFreeSerif), &state_->font);
    state_->ours_path = (state_->folder / "ours.ttf").string();
    t1test::WriteFileBytes(state_->ours_path, state_->ours);
    if (access(kPython, X_OK) != 0) return;
    // fontTools' view: the source's head box and hhea extremes as it
    // recalculates them (the stored values spoilt first, so that they must
    // be), and the glyph order of our file and of the source.
    const std::string script = (state_->folder / "view.py").string();
    t1test::WriteFileBytes(script, R"(import io, sys
from fontTools.ttLib import TTFont
source = TTFont(sys.argv[1])
for tag in ('head', 'hhea', 'hmtx', 'glyf', 'maxp'):
    source[tag]
source['head'].xMin = source['head'].yMax = 0
source['hhea'].minRightSideBearing = source['hhea'].xMaxExtent = 0
data = io.BytesIO()
source.save(data)
again = TTFont(io.BytesIO(data.getvalue()))
h, hh = again['head'], again['hhea']
print('%d %d %d %d %d %d %d %d' % (h.xMin, h.yMin, h.xMax, h.yMax, hh.advanceWidthMax,
      hh.minLeftSideBearing, hh.minRightSideBearing, hh.xMaxExtent))
print(' '.join(TTFont(sys.argv[2]).getGlyphOrder()))
print(' '.join(TTFont(sys.argv[1]).getGlyphOrder()))
)");
    const auto run = t1test::RunTool(std::string(kPython) + " " + script + " " + kFreeSerif + " " +
                                     state_->ours_path);
    if (run.status == 0) state_->fonttools = run.output;
  }
  static void TearDownTestSuite() {
    if (!state_) return;
    std::error_code ec;
    std::filesystem::remove_all(state_->folder, ec);
    delete state_;
    state_ = nullptr;
  }
  void SetUp() override {
    if (!state_) GTEST_SKIP() << "FreeSerif is not installed (fonts-freefont-ttf)";
    ASSERT_GT(state_->ours.size(), 12u);
  }
  // fontTools' output, line by line; skipped without fontTools.
  std::vector<std::string> FontToolsLines() {
    std::vector<std::string> lines;
    std::istringstream stream(state_->fonttools);
    for (std::string line; std::getline(stream, line);)
      lines.push_back(line);
    return lines;
  }

  struct State {
    std::filesystem::path folder;
    TTF font;
    std::string ours, ours_path, fonttools;
  };
  static State* state_;
};

TtFreeSerif::State* TtFreeSerif::state_ = nullptr;

TEST_F(TtFreeSerif, HeadBoxAndHheaExtremesAreThoseFontToolsRecalculates) {
  const auto lines = FontToolsLines();
  if (lines.empty()) GTEST_SKIP() << "fontTools could not read the fonts";
  const std::string& ours = state_->ours;
  const auto directory = Directory(ours);
  ASSERT_TRUE(directory.count("head") && directory.count("hhea"));
  const uint32_t head = directory.at("head").offset, hhea = directory.at("hhea").offset;
  auto s16 = [&](uint32_t at) { return std::to_string(int16_t(Get16(ours, at))); };
  const std::string actual = s16(head + 36) + " " + s16(head + 38) + " " + s16(head + 40) + " " +
                             s16(head + 42) + " " + std::to_string(Get16(ours, hhea + 10)) + " " +
                             s16(hhea + 12) + " " + s16(hhea + 14) + " " + s16(hhea + 16);
  EXPECT_EQ(actual, lines[0]) << "head xMin yMin xMax yMax, hhea advanceWidthMax "
                                 "minLeftSideBearing minRightSideBearing xMaxExtent";
}

TEST_F(TtFreeSerif, EveryGlyphNameIsKeptNullIncluded) {
  auto* glyf = dynamic_cast<glyfTABLE*>(state_->font.GetTable(kTableGlyf));
  ASSERT_NE(glyf, nullptr);
  ASSERT_GT(glyf->GlyphCount(), 4707);
  EXPECT_STREQ(glyf->Glyph(4707)->NameText(), "null");
  const auto lines = FontToolsLines();
  if (lines.size() < 3) GTEST_SKIP() << "fontTools could not read the fonts";
  EXPECT_EQ(lines[1], lines[2]) << "the glyph order as fontTools reads it";
  std::istringstream order(lines[1]);
  std::vector<std::string> names{std::istream_iterator<std::string>(order), {}};
  ASSERT_GT(names.size(), 4707u);
  EXPECT_EQ(names[4707], "null");
}

TEST_F(TtFreeSerif, Os2AverageWidthIsTheMeanOfTheAdvancesThatAreNotZero) {
  const std::string& ours = state_->ours;
  const auto directory = Directory(ours);
  ASSERT_TRUE(directory.count("OS/2") && directory.count("hmtx") && directory.count("hhea"));
  const uint32_t os2 = directory.at("OS/2").offset;
  EXPECT_EQ(Get16(ours, os2), 4u);
  // The character range as the font has it: its (3,10) map reaches past the
  // BMP.
  EXPECT_EQ(Get16(ours, os2 + 64), 0x000Du);
  EXPECT_EQ(Get16(ours, os2 + 66), 0xFFFFu);
  // The advances as written: hmtx's long metrics, the last repeated.
  const uint32_t long_metrics = Get16(ours, directory.at("hhea").offset + 34);
  auto* glyf = dynamic_cast<glyfTABLE*>(state_->font.GetTable(kTableGlyf));
  ASSERT_NE(glyf, nullptr);
  int64_t sum = 0, count = 0;
  for (int32_t i = 0; i < glyf->GlyphCount(); ++i) {
    const uint32_t k = std::min<uint32_t>(uint32_t(i), long_metrics - 1);
    const uint32_t advance = Get16(ours, directory.at("hmtx").offset + 4 * k);
    if (advance != 0) sum += advance, ++count;
  }
  ASSERT_GT(count, 0);
  EXPECT_EQ(int64_t(Get16(ours, os2 + 2)), (sum + count / 2) / count);
  EXPECT_EQ(Get16(ours, os2 + 2), 651u) << "650.72 for the font of this writing";
}

}  // namespace
