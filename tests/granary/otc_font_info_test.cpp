// The whole-font build from a Type 1 program: the font values and glyph list
// read back from Knotwork's CFF (judged against FreeType's reading of the
// Type 1 program itself), the conversion options, the CFF data access over
// the host's pieces, the CFF glyph index, the per-master rows of a Multiple
// Master font, and the build's order, failure and reuse.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TYPE1_TABLES_H
#include FT_BBOX_H
#include FT_TRUETYPE_TABLES_H
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "granary/kw_cff_build.h"
#include "granary/kw_cff_reader.h"
#include "granary/kw_cff_two_masters.h"
#include "granary/kw_fixtures.h"
#include "granary/otc_builders.h"
#include "granary/otc_context.h"
#include "support/catch_fatal.h"
#include "support/cff_reader_host.h"
#include "support/knotwork_host.h"
#include "support/otc_cff_font.h"
#include "support/otc_host.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::string UrwProgram(const std::string& file) {
  return kwtest::ReadFile(std::string(kwtest::kUrwFolder) + file);
}

std::string SidText(OTC_CONTEXT* context, uint16_t sid) {
  return otctest::CffFontHost::Text(context, sid);
}

double ProgramNumber(const std::string& program, const std::string& key) {
  const size_t at = program.find("/" + key + " ");
  return at == std::string::npos ? 0 : std::strtod(program.c_str() + at + key.size() + 2, nullptr);
}

struct FreeTypeFace {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  explicit FreeTypeFace(const std::string& path) {
    if (FT_Init_FreeType(&library) != 0) return;
    if (FT_New_Face(library, path.c_str(), 0, &face) != 0) face = nullptr;
  }
  FreeTypeFace(const Bytes& font) {
    if (FT_Init_FreeType(&library) != 0) return;
    if (FT_New_Memory_Face(library, font.data(), FT_Long(font.size()), 0, &face) != 0)
      face = nullptr;
  }
  ~FreeTypeFace() {
    if (face != nullptr) FT_Done_Face(face);
    if (library != nullptr) FT_Done_FreeType(library);
  }
};

// --- Font values ---

// Every value the compiler keeps of a URW font, against FreeType's reading
// of the same Type 1 program: names, version, box, units, angle, underline,
// pitch, glyph count, and each glyph's advance and outline box by name.
TEST(OtcReadFontInfo, UrwFontValuesAsFreeTypeReadsTheProgram) {
  int checked = 0;
  for (const char* file : {"NimbusSans-Regular.t1", "NimbusRoman-Italic.t1",
                           "NimbusMonoPS-Regular.t1", "StandardSymbolsPS.t1"}) {
    SCOPED_TRACE(file);
    const std::string program = UrwProgram(file);
    if (program.empty()) continue;
    FreeTypeFace source(std::string(kwtest::kUrwFolder) + file);
    ASSERT_NE(source.face, nullptr);
    PS_FontInfoRec ps;
    ASSERT_EQ(FT_Get_PS_Font_Info(source.face, &ps), 0);

    otctest::CffFontHost host;
    ASSERT_EQ(host.ReadInfo(program), 0) << host.LastError();
    OTC_CONTEXT* c = host.context;
    EXPECT_STREQ(static_cast<const char*>(c->font_name.data), FT_Get_Postscript_Name(source.face));
    EXPECT_EQ(std::string(c->version_string), std::string(ps.version).substr(0, 31));
    EXPECT_EQ(SidText(c, c->notice_sid), ps.notice);
    EXPECT_EQ(SidText(c, c->full_name_sid), ps.full_name);
    EXPECT_EQ(SidText(c, c->family_name_sid), ps.family_name);
    EXPECT_EQ(SidText(c, c->weight_sid), ps.weight);
    {
      cfftest::ReaderHost reader(host.cff);
      const int32_t copyright = otc::CffFontInfo(reader.Open())->copyright_sid;
      EXPECT_EQ(c->copyright_sid, copyright < 0 ? 0xFFFF : copyright);
    }
    EXPECT_EQ(c->font_bbox[0], source.face->bbox.xMin);
    EXPECT_EQ(c->font_bbox[1], source.face->bbox.yMin);
    EXPECT_EQ(c->font_bbox[2], source.face->bbox.xMax);
    EXPECT_EQ(c->font_bbox[3], source.face->bbox.yMax);
    EXPECT_EQ(c->units_per_em, source.face->units_per_EM);
    EXPECT_EQ(c->italic_angle, int32_t(std::lround(ProgramNumber(program, "ItalicAngle") * 65536)));
    EXPECT_EQ(c->underline_position, ps.underline_position);
    EXPECT_EQ(c->underline_thickness, ps.underline_thickness);
    EXPECT_EQ((c->style & kOtcFixedPitch) != 0, ps.is_fixed_pitch != 0);
    EXPECT_EQ(c->style & ~kOtcFixedPitch, 0);
    EXPECT_STREQ(c->vendor, "URW ");
    EXPECT_EQ(c->master_count, 1);
    // Standard encoding in the text fonts, its own in the symbol font.
    const bool symbols = std::string(file).rfind("StandardSymbols", 0) == 0;
    EXPECT_EQ(host.read_flags, symbols ? 0 : 0x10);
    EXPECT_EQ(c->encoding_selector, symbols ? 2 : 0);
    ASSERT_EQ(c->glyphs.count, source.face->num_glyphs);

    otcIndexCffGlyphs(c);
    int differing = 0;
    for (int32_t g = 0; g < c->glyphs.count; ++g) {
      const OTC_GLYPH& glyph = otcArrayAt<OTC_GLYPH>(&c->glyphs, g);
      const FT_UInt s = FT_Get_Name_Index(source.face, glyph.name);
      if (s == 0 && std::string(glyph.name) != ".notdef") {
        ADD_FAILURE() << glyph.name << " is not in the source";
        continue;
      }
      ASSERT_EQ(FT_Load_Glyph(source.face, s, FT_LOAD_NO_SCALE), 0);
      FT_BBox box = {0, 0, 0, 0};
      if (source.face->glyph->outline.n_points > 0)
        FT_Outline_Get_BBox(&source.face->glyph->outline, &box);
      // FreeType bounds the outline at whole units; the reader rounds the
      // exact curve extremes outward, so it may be one unit wider.
      auto outward = [](long ours, long theirs, int direction) {
        return (ours - theirs) * direction >= 0 && std::abs(ours - theirs) <= 1;
      };
      const bool same =
          glyph.width == source.face->glyph->advance.x && outward(glyph.bbox[0], box.xMin, -1) &&
          outward(glyph.bbox[1], box.yMin, -1) && outward(glyph.bbox[2], box.xMax, 1) &&
          outward(glyph.bbox[3], box.yMax, 1) && glyph.vwidth == kOtcUnset &&
          glyph.vorigin == kOtcUnset;
      if (!same && ++differing <= 5) {
        ADD_FAILURE() << glyph.name << ": " << glyph.width << " [" << glyph.bbox[0] << " "
                      << glyph.bbox[1] << " " << glyph.bbox[2] << " " << glyph.bbox[3]
                      << "], FreeType " << source.face->glyph->advance.x << " [" << box.xMin << " "
                      << box.yMin << " " << box.xMax << " " << box.yMax << "]";
      }
    }
    EXPECT_EQ(differing, 0);
    ++checked;
  }
  if (checked == 0) GTEST_SKIP() << "fonts-urw-base35 missing";
}

// The version string of a font's program, as the compiler keeps it.
TEST(OtcReadFontInfo, VersionStringIsCutTo31OrUnavailable) {
  struct Case {
    const char* meaning;
    const char* version_line;  // of FontInfo; "" none
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"a short version as it stands", "/version (001.000) readonly def\n", "001.000"},
      {"40 characters cut to 31", "/version (0123456789012345678901234567890123456789) def\n",
       "0123456789012345678901234567890"},
      {"31 characters kept whole", "/version (0123456789012345678901234567890) def\n",
       "0123456789012345678901234567890"},
      {"no version", "", "(version unavailable)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    kwtest::FixtureText fixture;
    fixture.font_info.replace(0, fixture.font_info.find('\n') + 1, c.version_line);
    const std::string program = fixture.Program();
    if (program.empty()) GTEST_SKIP() << "t1asm (t1utils) missing";
    otctest::CffFontHost host;
    ASSERT_EQ(host.ReadInfo(program), 0) << host.LastError();
    EXPECT_STREQ(host.context->version_string, c.expected);
    // The fixture's Notice names no foundry.
    EXPECT_STREQ(host.context->vendor, "UKWN");
    EXPECT_EQ(std::string(static_cast<const char*>(host.context->font_name.data)),
              "Fixture-Regular");
  }
}

// --- Conversion options ---

// The counts of the global Subrs INDEX and of the font's local Subrs INDEX
// (-1 when the Private DICT names none) of a one-font CFF.
struct SubrCounts {
  int global = -1;
  int local = -1;
};

struct CffWalk {
  const Bytes& b;
  size_t Number(size_t at, int size) const {
    size_t value = 0;
    for (int i = 0; i < size; ++i)
      value = value << 8 | (at + size_t(i) < b.size() ? b[at + size_t(i)] : 0);
    return value;
  }
  // An INDEX at `at`: its count, where its first entry starts and its end.
  size_t Index(size_t at, int* count, size_t* first_data, size_t* first_end) const {
    *count = int(Number(at, 2));
    if (*count == 0) return at + 2;
    const int off_size = int(Number(at + 2, 1));
    const size_t offsets = at + 3;
    const size_t data = offsets + size_t(*count + 1) * size_t(off_size) - 1;
    *first_data = data + Number(offsets, off_size);
    *first_end = data + Number(offsets + size_t(off_size), off_size);
    return data + Number(offsets + size_t(*count) * size_t(off_size), off_size);
  }
  // The integer operands before operator `op` in the DICT [from, to).
  std::vector<long> Operands(size_t from, size_t to, int op) const {
    std::vector<long> stack;
    for (size_t at = from; at < to && at < b.size();) {
      const int b0 = b[at];
      if (b0 >= 32 && b0 <= 246) {
        stack.push_back(b0 - 139);
        at += 1;
      } else if (b0 >= 247 && b0 <= 250) {
        stack.push_back((b0 - 247) * 256 + b[at + 1] + 108);
        at += 2;
      } else if (b0 >= 251 && b0 <= 254) {
        stack.push_back(-(b0 - 251) * 256 - b[at + 1] - 108);
        at += 2;
      } else if (b0 == 28) {
        stack.push_back(int16_t(Number(at + 1, 2)));
        at += 3;
      } else if (b0 == 29) {
        stack.push_back(int32_t(Number(at + 1, 4)));
        at += 5;
      } else if (b0 == 30) {
        while (at < to && (b[at] & 0x0F) != 0x0F && (b[at] >> 4) != 0x0F)
          ++at;
        ++at;
        stack.push_back(0);
      } else {
        const int key = b0 == 12 ? 1200 + b[at + 1] : b0;
        at += b0 == 12 ? 2 : 1;
        if (key == op) return stack;
        stack.clear();
      }
    }
    return {};
  }
  SubrCounts Subrs() const {
    SubrCounts counts;
    int n = 0;
    size_t data = 0, end = 0, top_data = 0, top_end = 0;
    size_t at = Index(Number(2, 1), &n, &data, &end);  // Name INDEX
    at = Index(at, &n, &top_data, &top_end);           // Top DICT INDEX
    at = Index(at, &n, &data, &end);                   // String INDEX
    Index(at, &counts.global, &data, &end);
    const std::vector<long> priv = Operands(top_data, top_end, 18);
    if (priv.size() != 2) return counts;
    const size_t private_at = size_t(priv[1]);
    const std::vector<long> subrs = Operands(private_at, private_at + size_t(priv[0]), 19);
    if (subrs.size() == 1) Index(private_at + size_t(subrs[0]), &counts.local, &data, &end);
    return counts;
  }
};

TEST(OtcReadFontInfo, OptionByteChoosesKnotworksConversion) {
  const std::string program = UrwProgram("NimbusSans-Regular.t1");
  if (program.empty()) GTEST_SKIP() << "fonts-urw-base35 missing";
  auto cff_of = [&](int options) {
    otctest::CffFontHost host;
    host.options = options;
    EXPECT_EQ(host.ReadInfo(program), 0) << host.LastError();
    EXPECT_EQ(host.cff_cursor, host.cff.size()) << "the announced size was not filled";
    return host.cff;
  };
  const Bytes plain = cff_of(0);
  const Bytes subroutinized = cff_of(0x20);
  ASSERT_FALSE(plain.empty());
  const SubrCounts none = CffWalk{plain}.Subrs();
  EXPECT_EQ(none.global, 0);
  EXPECT_LE(none.local, 0);
  const SubrCounts some = CffWalk{subroutinized}.Subrs();
  EXPECT_GT(some.global + std::max(some.local, 0), 0);
  EXPECT_LT(subroutinized.size(), plain.size());
  // 0x10 asks Knotwork for nothing it does.
  EXPECT_EQ(cff_of(0x10) == plain, true);
  EXPECT_EQ(cff_of(0x30) == subroutinized, true);
}

// A font built with the generate command's option byte (0) reads back in
// FreeType with every glyph at the program's advance.
TEST(OtcBuildFont, UnsubroutinizedFontLoadsInFreeType) {
  const std::string path = std::string(kwtest::kUrwFolder) + "NimbusSans-Regular.t1";
  const std::string program = kwtest::ReadFile(path);
  if (program.empty()) GTEST_SKIP() << "fonts-urw-base35 missing";
  const otctest::CffFontResult result = otctest::BuildCffFont(program, "", 0);
  ASSERT_EQ(result.code, 0) << result.error;
  EXPECT_EQ(result.live_blocks, 0);
  FreeTypeFace ours(result.font);
  FreeTypeFace source(path);
  ASSERT_NE(ours.face, nullptr);
  ASSERT_NE(source.face, nullptr);
  ASSERT_EQ(ours.face->num_glyphs, source.face->num_glyphs);
  int differing = 0;
  for (FT_Long g = 0; g < ours.face->num_glyphs; ++g) {
    char name[64] = {};
    FT_Get_Glyph_Name(ours.face, FT_UInt(g), name, sizeof name);
    const FT_UInt s = FT_Get_Name_Index(source.face, name);
    if (FT_Load_Glyph(ours.face, FT_UInt(g), FT_LOAD_NO_SCALE) != 0) {
      ++differing;
      continue;
    }
    const FT_Pos advance = ours.face->glyph->advance.x;
    if (FT_Load_Glyph(source.face, s, FT_LOAD_NO_SCALE) != 0 ||
        source.face->glyph->advance.x != advance)
      ++differing;
  }
  EXPECT_EQ(differing, 0);
}

// --- CFF data access ---

TEST(OtcCffData, GathersPiecesAndRefusesWhatTheDataDoesNotHold) {
  Bytes data(100);
  for (size_t i = 0; i < data.size(); ++i)
    data[i] = uint8_t(i * 7 + 3);
  struct Case {
    const char* meaning;
    size_t piece;  // what slots 11 and 12 hand over at a time
    int64_t offset;
    int32_t length;
    bool host_pointer;  // slot 11 covers it: the host's own bytes come back
    const char* error;  // "" none
  };
  const std::vector<Case> cases = {
      {"slot 11 covers the length", SIZE_MAX, 10, 20, true, ""},
      {"slot 11 covers it exactly", 30, 10, 30, true, ""},
      {"slot 12 in pieces of 1", 1, 10, 20, false, ""},
      {"slot 12 in pieces of 7", 7, 3, 50, false, ""},
      {"pieces of 7 up to the data's end", 7, 50, 50, false, ""},
      {"nothing asked", 7, 0, 0, false, ""},
      {"the data ends first", 7, 90, 20, false, "invalid CFF data offset"},
      {"an offset past the data", SIZE_MAX, 100, 1, false, "invalid CFF data offset"},
      {"a negative offset", SIZE_MAX, -1, 1, false, "invalid CFF data offset"},
      {"a negative length", SIZE_MAX, 0, -5, false, "invalid CFF data offset"},
      {"a huge length", 7, 0, INT32_MAX, false, "invalid CFF data offset"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    otctest::Host host;
    OTC_CONTEXT* context = host.Open();
    host.cff = data;
    host.cff_piece = c.piece;
    host.ServeCff();
    host.largest_request = 0;
    const uint8_t* bytes = nullptr;
    const int code = testsupport::Catch([&] { bytes = otcCffData(context, c.offset, c.length); });
    if (c.error[0] != '\0') {
      EXPECT_EQ(code, otctest::kFatalCode);
      EXPECT_EQ(host.LastError(), c.error);
      // Whatever is asked, the spill buffer holds no more than the data.
      EXPECT_LE(host.largest_request, 1024u);
      continue;
    }
    ASSERT_EQ(code, 0) << host.LastError();
    ASSERT_NE(bytes, nullptr);
    if (c.host_pointer) {
      EXPECT_EQ(bytes, host.cff.data() + c.offset);
    }
    EXPECT_EQ(Bytes(bytes, bytes + c.length),
              Bytes(data.begin() + c.offset, data.begin() + c.offset + c.length));
  }
}

// --- The CFF glyph index ---

TEST(OtcIndexCffGlyphs, NamesCodesAndLookups) {
  kwtest::FixtureText fixture;
  // A twice: at 65 and at 193 (an encoding supplement in the CFF).
  fixture.encoding =
      "/Encoding 256 array\n"
      "0 1 255 {1 index exch /.notdef put} for\n"
      "dup 32 /space put\n"
      "dup 65 /A put\n"
      "dup 193 /A put\n"
      "dup 66 /Bogus put\n"
      "readonly def\n";
  fixture.charstrings +=
      "/Bogus {\n\t0 600 hsbw\n\t0 0 rmoveto\n\t100 0 rlineto\n\t0 100 rlineto\n"
      "\tclosepath\n\tendchar\n\t} ND\n";
  fixture.charstring_count = 4;
  const std::string program = fixture.Program();
  if (program.empty()) GTEST_SKIP() << "t1asm (t1utils) missing";

  otctest::CffFontHost host;
  ASSERT_EQ(host.ReadInfo(program), 0) << host.LastError();
  OTC_CONTEXT* c = host.context;
  EXPECT_EQ(host.read_flags, 0);  // its own encoding
  ASSERT_EQ(c->glyphs.count, 4);
  // A record an earlier indexing or the host left is cleared.
  otcArrayAt<OTC_GLYPH>(&c->glyphs, 1).unicode = 0x0041;
  otcArrayAt<OTC_GLYPH>(&c->glyphs, 1).flags = 2;
  otcIndexCffGlyphs(c);

  std::vector<std::string> names;
  for (int32_t g = 0; g < c->glyphs.count; ++g) {
    const OTC_GLYPH& glyph = otcArrayAt<OTC_GLYPH>(&c->glyphs, g);
    names.emplace_back(glyph.name);
    EXPECT_EQ(glyph.unicode, 0xFFFF);
    EXPECT_EQ(glyph.flags, 0);
    EXPECT_EQ(glyph.unicodes, nullptr);
    EXPECT_EQ(otcGlyphIndexByName(c, glyph.name), g) << glyph.name;
  }
  // "Bogus" is no standard string: its name comes from the font's String INDEX.
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()),
            (std::set<std::string>{".notdef", "space", "A", "Bogus"}));
  EXPECT_EQ(otcGlyphIndexByName(c, "B"), 0xFFFF);
  const uint16_t a = otcGlyphIndexByName(c, "A");
  EXPECT_EQ(otcGlyphIndexByCode(c, 65), a);
  EXPECT_EQ(otcGlyphIndexByCode(c, 193), a);
  EXPECT_EQ(otcGlyphIndexByCode(c, 66), otcGlyphIndexByName(c, "Bogus"));
  EXPECT_EQ(otcGlyphIndexByCode(c, 32), otcGlyphIndexByName(c, "space"));
  EXPECT_EQ(otcGlyphIndexByCode(c, 67), 0xFFFF);
  EXPECT_EQ(otcGlyphIndexByUnicode(c, 0x0041), 0xFFFF);
}

// --- Per-master rows ---

// The two-master CFF (kw_cff_two_masters.h) read through the compiler's
// reader: .notdef advances 500 and 700, A 400 and 600 with a box 600 high
// from y 0; A stands for every glyph the rows look up.
struct TwoMasterRows {
  otctest::Host host;
  cfftest::ReaderHost reader{cfftest::TwoMasterCff()};
  OTC_CONTEXT* context = nullptr;
  TwoMasterRows() {
    context = host.Open({".notdef", "A"});
    context->cff_reader = reader.Open();
    context->master_count = 2;
    context->units_per_em = 1000;
    otcArrayGrow(&context->axes, sizeof(OTC_AXIS), 0);
    context->axes.count = 1;
    context->design_values[0] = 100 * 65536;  // the light master's weight
    for (uint16_t value : {0x0064, 0x0070, 0x0078, 0x0048})
      otcAddUnicode(context, 1, value);
  }
  ~TwoMasterRows() { context->cff_reader = nullptr; }  // the reader is the test's

  // The named metrics as the MMFX programs give them back, one line per id
  // that was stored: "mmSetOs2Row <id>" and its value at each master.
  std::vector<std::string> StoredRows() {
    std::vector<std::string> lines;
    for (uint16_t id = 0; id < 8; ++id) {
      std::string line = "mmSetOs2Row " + std::to_string(id);
      for (int master = 0; master < 2; ++master) {
        const int32_t weights[2] = {master == 0 ? 65536 : 0, master == 1 ? 65536 : 0};
        otc::CffSetWeightVector(reader.reader, 2, weights);
        int32_t value = 0;
        if (testsupport::Catch([&] { value = mmMetricValue(context, id); }) != 0) {
          EXPECT_EQ(host.LastError(), "Metric id <" + std::to_string(id) + "> not found");
          line.clear();
          break;
        }
        line += " " + std::to_string(value / 65536);
      }
      if (!line.empty()) lines.push_back(line);
    }
    return lines;
  }
};

TEST(OtcComputeMasterMetrics, RowsPerMasterUnderTheMask) {
  // Every row reaches the tables, since each named metric must be there
  // once; a masked x-height or cap height is the host's own value on every
  // master when it has set one.
  struct Case {
    const char* meaning;
    uint16_t mask;
    int16_t x_height, cap_height;
    std::vector<std::string> rows;
  };
  const std::vector<std::string> all = {"mmSetOs2Row 0 0 0",     "mmSetOs2Row 1 600 600",
                                        "mmSetOs2Row 2 0 0",     "mmSetOs2Row 3 83 83",
                                        "mmSetOs2Row 4 500 700", "mmSetOs2Row 5 450 650",
                                        "mmSetOs2Row 6 600 600", "mmSetOs2Row 7 600 600"};
  std::vector<std::string> kept(all.begin(), all.begin() + 6);
  kept.push_back("mmSetOs2Row 6 480 480");
  kept.push_back("mmSetOs2Row 7 650 650");
  const std::vector<Case> cases = {
      {"every row", 0x00, 480, 650, all},
      {"x-height and cap height kept by the host", 0xC0, 480, 650, kept},
      {"kept but never set: measured", 0xC0, kOtcUnset, kOtcUnset, all},
      {"other rows masked are still measured", 0x15, 480, 650, all},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    TwoMasterRows font;
    font.context->os2_mask = c.mask;
    font.context->x_height = c.x_height;
    font.context->cap_height = c.cap_height;
    ASSERT_EQ(testsupport::Catch([&] { otcComputeMasterMetrics(font.context); }), 0)
        << font.host.LastError();
    // The font reads at its own instance again: A at the light master.
    int32_t width = 0, height = 0;
    otc::CffGlyphAdvance(font.reader.reader, 1, &width, &height);
    EXPECT_EQ(width, 400);
    EXPECT_EQ(font.StoredRows(), c.rows);
    EXPECT_TRUE(font.reader.errors.empty());
  }
}

TEST(OtcComputeMasterMetrics, MissingGlyphsLeaveZero) {
  TwoMasterRows font;
  otcArrayAt<OTC_GLYPH>(&font.context->glyphs, 1).unicode = 0xFFFF;
  otcIndexGlyphs(font.context);  // forgets A's Unicode values
  otcComputeMasterMetrics(font.context);
  const std::vector<std::string> expected = {
      "mmSetOs2Row 0 0 0",     "mmSetOs2Row 1 0 0",     "mmSetOs2Row 2 0 0", "mmSetOs2Row 3 83 83",
      "mmSetOs2Row 4 500 700", "mmSetOs2Row 5 450 650", "mmSetOs2Row 6 0 0", "mmSetOs2Row 7 0 0"};
  EXPECT_EQ(font.StoredRows(), expected);
}

// --- The whole build ---

const char kFeatures[] = "feature liga { sub f i by fi; } liga;\n";
const char kBadFeatures[] = "feature liga { sub f i by ; } liga;\n";

TEST(OtcBuildFont, WritesTheWholeFontAndLeavesTheContextEmpty) {
  const std::string program = UrwProgram("NimbusSans-Regular.t1");
  if (program.empty()) GTEST_SKIP() << "fonts-urw-base35 missing";
  otctest::CffFontHost host;
  host.feature_text = kFeatures;
  ASSERT_EQ(host.Build(program), 0) << host.LastError();
  EXPECT_EQ(host.context->cff_reader, nullptr);
  EXPECT_EQ(host.context->glyphs.count, 0);
  EXPECT_EQ(host.opened, std::vector<std::string>{"<main>"});
  FreeTypeFace ours(host.file);
  ASSERT_NE(ours.face, nullptr);
  EXPECT_EQ(ours.face->num_glyphs, host.glyph_count);
  EXPECT_STREQ(FT_Get_Postscript_Name(ours.face), "NimbusSans-Regular");
  // The feature file was parsed: the font has a GSUB.
  FT_ULong length = 0;
  EXPECT_EQ(FT_Load_Sfnt_Table(ours.face, FT_MAKE_TAG('G', 'S', 'U', 'B'), 0, nullptr, &length), 0);
  EXPECT_GT(length, 0u);

  // Without a main feature file nothing is parsed and no GSUB is written.
  host.feature_text.clear();
  host.opened.clear();
  ASSERT_EQ(host.Build(program), 0) << host.LastError();
  EXPECT_EQ(host.opened, std::vector<std::string>{"<main>"});
  FreeTypeFace plain(host.file);
  ASSERT_NE(plain.face, nullptr);
  EXPECT_NE(FT_Load_Sfnt_Table(plain.face, FT_MAKE_TAG('G', 'S', 'U', 'B'), 0, nullptr, &length),
            0);
  host.Free();
  EXPECT_EQ(host.live_blocks, 0);
}

// A compile that fails part-way (a bad feature file) leaks nothing, and the
// context then builds the next font as a fresh one does, byte for byte.
TEST(OtcBuildFont, FailedBuildLeaksNothingAndTheContextBuildsTheNextFontAfresh) {
  const std::string program = UrwProgram("NimbusRoman-Italic.t1");
  if (program.empty()) GTEST_SKIP() << "fonts-urw-base35 missing";

  otctest::CffFontHost fresh;
  fresh.feature_text = kFeatures;
  ASSERT_EQ(fresh.Build(program), 0) << fresh.LastError();

  for (bool reuse : {true, false}) {
    SCOPED_TRACE(reuse ? "otcReuse after the failure" : "the next font straight away");
    otctest::CffFontHost host;
    host.feature_text = kBadFeatures;
    EXPECT_EQ(host.Build(program), otctest::kFatalCode);
    EXPECT_NE(host.LastError(), "");
    EXPECT_NE(host.context->cff_reader, nullptr);  // left for otcReuse or otcFree
    if (reuse) {
      otcReuse(host.context);
      EXPECT_EQ(host.context->cff_reader, nullptr);
    }
    host.feature_text = kFeatures;
    host.context->created = fresh.context->created;  // the head's dates
    ASSERT_EQ(host.Build(program), 0) << host.LastError();
    EXPECT_EQ(host.file == fresh.file, true) << "the font differs from a fresh context's";
    host.Free();
    EXPECT_EQ(host.live_blocks, 0);
  }

  // Freed straight after the failure.
  otctest::CffFontHost failed;
  failed.feature_text = kBadFeatures;
  EXPECT_EQ(failed.Build(program), otctest::kFatalCode);
  failed.Free();
  EXPECT_EQ(failed.live_blocks, 0);
}

// Knotwork's refusal ends the build before the reader opens, with the
// thrown code, and nothing stays: not for a program that is none, and not
// for a Multiple Master program, which Knotwork does not convert.
TEST(OtcReadFontInfo, RefusedProgramLeaksNothing) {
  kwtest::FixtureText two_masters;
  two_masters.top += "/WeightVector [0.5 0.5] def\n";
  const std::string multiple_master = two_masters.Program();
  if (multiple_master.empty()) GTEST_SKIP() << "t1asm (t1utils) missing";
  for (const std::string& program :
       {std::string("%!PS-AdobeFont-1.0: nothing here\n"), multiple_master}) {
    otctest::CffFontHost host;
    EXPECT_EQ(host.Build(program), otctest::kFatalCode);
    EXPECT_EQ(host.context->cff_reader, nullptr);
    EXPECT_NE(host.LastError(), "");
    EXPECT_TRUE(host.file.empty());
    host.Free();
    EXPECT_EQ(host.live_blocks, 0);
  }
}

}  // namespace
