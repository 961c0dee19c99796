// Knotwork's Type 1 reader over every Type 1 font of fonts-urw-base35, in the
// raw binary form of the .t1 files and in its hexadecimal form (t1ascii):
// the Private DICT values decoded from our bytes must equal FreeType's reading
// of the same file, and the glyph names, Encoding and Subrs count those of
// t1disasm's listing.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TYPE1_TABLES_H
#include <gtest/gtest.h>

#include <dirent.h>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "granary/knotwork.h"
#include "granary/kw_t1_parser.h"
#include "support/cff_dict_decode.h"
#include "support/knotwork_host.h"

namespace {

using kwtest::kUrwFolder;
using kwtest::ReadFile;
using kwtest::UrwFonts;

// What t1disasm's listing says of a font.
struct Listing {
  bool standard_encoding = false;
  std::map<int, std::string> encoding;
  int subr_count = -1;
  std::vector<std::string> glyphs;  // sorted
};

// The listing's lines are matched by hand: std::regex over some 30 000
// lines per font costs more than the rest of the test together.
//
// The word after `prefix` at the start of `line` (up to a blank or the end),
// and where it ends; npos when the line does not start so.
size_t WordAfter(const std::string& line, const std::string& prefix, std::string* word) {
  if (line.compare(0, prefix.size(), prefix) != 0) return std::string::npos;
  size_t end = prefix.size();
  while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end])))
    ++end;
  *word = line.substr(prefix.size(), end - prefix.size());
  return end;
}

bool IsNumber(const std::string& word) {
  return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
    return std::isdigit(static_cast<unsigned char>(c));
  });
}

Listing ReadListing(const std::string& text) {
  Listing l;
  std::istringstream in(text);
  std::string line;
  bool in_charstrings = false;
  std::string code, name;
  while (std::getline(in, line)) {
    if (line.find("/Encoding StandardEncoding") != std::string::npos) l.standard_encoding = true;
    // "dup <digits> /<name> put"
    if (!in_charstrings) {
      const size_t at = WordAfter(line, "dup ", &code);
      if (at != std::string::npos && IsNumber(code) && line.compare(at, 2, " /") == 0) {
        const size_t end = WordAfter(line.substr(at + 2), "", &name);
        if (!name.empty() && line.compare(at + 2 + end, 4, " put") == 0)
          l.encoding[std::stoi(code)] = name;
      }
    }
    // "/Subrs <digits> array"
    const size_t subrs = WordAfter(line, "/Subrs ", &code);
    if (subrs != std::string::npos && IsNumber(code) && line.compare(subrs, 6, " array") == 0)
      l.subr_count = std::stoi(code);
    // "/<name> {" within the CharStrings
    if (line.find("/CharStrings") != std::string::npos) {
      in_charstrings = true;
    } else if (in_charstrings) {
      const size_t end = WordAfter(line, "/", &name);
      if (end != std::string::npos && !name.empty() && line.compare(end, 2, " {") == 0)
        l.glyphs.push_back(name);
    }
  }
  std::sort(l.glyphs.begin(), l.glyphs.end());
  return l;
}

// What our reader made of the same font.
struct Parsed {
  std::vector<uint8_t> top, priv;
  std::string font_name;
  bool standard_encoding = false;
  std::map<int, std::string> encoding;
  int subr_count = -1;
  int subr_records = 0;
  std::vector<std::string> glyphs;  // sorted
};

Parsed Collect(kwtest::Host& host) {
  Parsed p;
  KW_CONTEXT* kw = host.kw;
  KW_FONT* font = kwCurrentFont(kw);
  const T1_PARSER* parser = kw->parser;
  p.top = kwtest::Bytes(font->top_dict);
  p.priv = kwtest::Bytes(font->private_dict);
  p.font_name = font->font_name ? font->font_name : "";
  p.standard_encoding = parser->standard_encoding;
  const char* names = static_cast<const char*>(parser->encoding_names.data);
  for (int code = 0; code < 256; ++code) {
    const KW_TEXT_RANGE& e = parser->encoding[code];
    if (e.offset >= 0) p.encoding[code] = std::string(names + e.offset, size_t(e.length));
  }
  p.subr_count = parser->subr_count;
  p.subr_records = parser->subrs.count;
  for (int32_t i = 0; i < parser->glyphs.count; ++i)
    p.glyphs.push_back(StringGetText(kw, otcArrayAt<KW_GLYPH>(&parser->glyphs, i).id));
  std::sort(p.glyphs.begin(), p.glyphs.end());
  return p;
}

// The Private DICT as FreeType keeps it: deltas undone, defaults filled in.
struct PrivateValues {
  std::vector<double> blue_values, other_blues, family_blues, family_other_blues;
  std::vector<double> std_hw, std_vw, snap_h, snap_v;
  double blue_scale = 0.039625, blue_shift = 7, blue_fuzz = 1, expansion = 0.06;
  bool force_bold = false;
  long language_group = 0;
};

PrivateValues Decode(const std::vector<uint8_t>& bytes) {
  PrivateValues v;
  const cfftest::DecodedDict dict = cfftest::DecodeDict(bytes);
  EXPECT_TRUE(dict.ok) << "the Private DICT does not decode";
  auto deltas = [&](int op) {
    std::vector<double> out;
    double sum = 0;
    if (auto it = dict.entries.find(op); it != dict.entries.end())
      for (double d : it->second)
        out.push_back(sum += d);
    return out;
  };
  auto single = [&](int op, double fallback) {
    auto it = dict.entries.find(op);
    return it != dict.entries.end() && it->second.size() == 1 ? it->second[0] : fallback;
  };
  v.blue_values = deltas(6);
  v.other_blues = deltas(7);
  v.family_blues = deltas(8);
  v.family_other_blues = deltas(9);
  v.std_hw = deltas(10);
  v.std_vw = deltas(11);
  v.snap_h = deltas(cfftest::Escaped(12));
  v.snap_v = deltas(cfftest::Escaped(13));
  v.blue_scale = single(cfftest::Escaped(9), v.blue_scale);
  v.blue_shift = single(cfftest::Escaped(10), v.blue_shift);
  v.blue_fuzz = single(cfftest::Escaped(11), v.blue_fuzz);
  v.force_bold = single(cfftest::Escaped(14), 0) != 0;
  v.language_group = long(single(cfftest::Escaped(17), 0));
  v.expansion = single(cfftest::Escaped(18), v.expansion);
  return v;
}

template <class T>
std::vector<double> Values(const T* values, int count) {
  return std::vector<double>(values, values + count);
}

void ExpectPrivateMatchesFreeType(const PrivateValues& ours, const PS_PrivateRec& ft,
                                  const std::string& font) {
  SCOPED_TRACE(font);
  EXPECT_EQ(ours.blue_values, Values(ft.blue_values, ft.num_blue_values));
  EXPECT_EQ(ours.other_blues, Values(ft.other_blues, ft.num_other_blues));
  EXPECT_EQ(ours.family_blues, Values(ft.family_blues, ft.num_family_blues));
  EXPECT_EQ(ours.family_other_blues, Values(ft.family_other_blues, ft.num_family_other_blues));
  // FreeType keeps the horizontal stem width as standard_width and the
  // vertical one as standard_height, each the first entry only.
  ASSERT_LE(ours.std_hw.size(), 1u);
  ASSERT_LE(ours.std_vw.size(), 1u);
  EXPECT_EQ(ours.std_hw.empty() ? 0 : ours.std_hw[0], ft.standard_width[0]);
  EXPECT_EQ(ours.std_vw.empty() ? 0 : ours.std_vw[0], ft.standard_height[0]);
  EXPECT_EQ(ours.snap_h, Values(ft.snap_widths, ft.num_snap_widths));
  EXPECT_EQ(ours.snap_v, Values(ft.snap_heights, ft.num_snap_heights));
  // FreeType holds BlueScale times 1000 and ExpansionFactor in 16.16.
  EXPECT_NEAR(ours.blue_scale * 1000 * 65536, double(ft.blue_scale), 1.0);
  EXPECT_NEAR(ours.expansion * 65536, double(ft.expansion_factor), 1.0);
  EXPECT_EQ(ours.blue_shift, ft.blue_shift);
  EXPECT_EQ(ours.blue_fuzz, ft.blue_fuzz);
  EXPECT_EQ(ours.force_bold, bool(ft.force_bold));
  EXPECT_EQ(ours.language_group, ft.language_group);
}

class UrwType1 : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    fonts_ = UrwFonts();
    bool ok = false;
    kwtest::RunFilter("t1disasm --version", "", &ok);
    tools_ = ok;
  }
  static std::vector<std::string> fonts_;
  static bool tools_;
};
std::vector<std::string> UrwType1::fonts_;
bool UrwType1::tools_ = false;

// FreeType's reading of the glyph names, the Encoding and the Subrs count.
Listing FreeTypeListing(FT_Face face) {
  Listing l;
  auto text = [&](PS_Dict_Keys key, FT_UInt index) {
    const FT_Long size = FT_Get_PS_Font_Value(face, key, index, nullptr, 0);
    if (size <= 0) return std::string();
    std::string value(size_t(size), '\0');
    FT_Get_PS_Font_Value(face, key, index, value.data(), size);
    return std::string(value.c_str());
  };
  int count = 0;
  FT_Get_PS_Font_Value(face, PS_DICT_NUM_CHAR_STRINGS, 0, &count, sizeof count);
  for (int i = 0; i < count; ++i)
    l.glyphs.push_back(text(PS_DICT_CHAR_STRING_KEY, FT_UInt(i)));
  std::sort(l.glyphs.begin(), l.glyphs.end());
  T1_EncodingType type = T1_ENCODING_TYPE_NONE;
  FT_Get_PS_Font_Value(face, PS_DICT_ENCODING_TYPE, 0, &type, sizeof type);
  l.standard_encoding = type == T1_ENCODING_TYPE_STANDARD;
  if (type == T1_ENCODING_TYPE_ARRAY) {
    for (int code = 0; code < 256; ++code) {
      const std::string name = text(PS_DICT_ENCODING_ENTRY, FT_UInt(code));
      if (!name.empty() && name != ".notdef") l.encoding[code] = name;
    }
  }
  FT_Get_PS_Font_Value(face, PS_DICT_NUM_SUBRS, 0, &l.subr_count, sizeof l.subr_count);
  return l;
}

struct FreeTypeLibrary {
  FT_Library library = nullptr;
  FreeTypeLibrary() { FT_Init_FreeType(&library); }
  ~FreeTypeLibrary() { FT_Done_FreeType(library); }
};

struct FreeTypeFace {
  FT_Face face = nullptr;
  FreeTypeFace(FT_Library library, const std::string& path) {
    if (FT_New_Face(library, path.c_str(), 0, &face) != 0) face = nullptr;
  }
  ~FreeTypeFace() {
    if (face) FT_Done_Face(face);
  }
};

TEST_F(UrwType1, EveryFontReadsInBothFormsAndAgreesWithFreeTypeAndTheListing) {
  if (fonts_.empty()) GTEST_SKIP() << "fonts-urw-base35 is not installed";
  ASSERT_TRUE(tools_) << "t1utils is not installed";
  FreeTypeLibrary freetype;
  ASSERT_NE(freetype.library, nullptr);
  for (const std::string& name : fonts_) {
    SCOPED_TRACE(name);
    const std::string path = kUrwFolder + name;
    const std::string raw = ReadFile(path);
    ASSERT_FALSE(raw.empty());

    kwtest::Host host;
    host.source = name;
    ASSERT_EQ(host.Parse(raw), 0) << host.Error();
    const Parsed binary = Collect(host);
    // The arrays' allocator is process-wide: one context alive at a time.
    host.Close();

    FreeTypeFace face(freetype.library, path);
    ASSERT_NE(face.face, nullptr);
    PS_PrivateRec ft_private{};
    ASSERT_EQ(FT_Get_PS_Font_Private(face.face, &ft_private), 0);
    ExpectPrivateMatchesFreeType(Decode(binary.priv), ft_private, name);
    EXPECT_EQ(binary.font_name, FT_Get_Postscript_Name(face.face));
    const Listing ft = FreeTypeListing(face.face);
    EXPECT_EQ(binary.glyphs, ft.glyphs);
    EXPECT_EQ(binary.standard_encoding, ft.standard_encoding);
    if (!ft.standard_encoding) EXPECT_EQ(binary.encoding, ft.encoding);
    EXPECT_EQ(binary.subr_count, ft.subr_count);
    EXPECT_EQ(binary.subr_records, ft.subr_count);

    // t1disasm's listing, and the hexadecimal form by t1ascii. t1utils read
    // two of the raw .t1 programs only in part (C059-Italic, P052-Italic),
    // and all of them whole when framed as PFB segments.
    bool ok = false;
    const std::string framed = kwtest::FrameAsPfb(raw);
    const std::string listing_text = kwtest::RunFilter("t1disasm", framed, &ok);
    ASSERT_TRUE(ok);
    const Listing listing = ReadListing(listing_text);
    EXPECT_EQ(binary.glyphs, listing.glyphs);
    EXPECT_EQ(binary.standard_encoding, listing.standard_encoding);
    if (!listing.standard_encoding) EXPECT_EQ(binary.encoding, listing.encoding);
    EXPECT_EQ(binary.subr_count, listing.subr_count);
    const std::string hex = kwtest::HexForm(raw);
    ASSERT_FALSE(hex.empty());
    EXPECT_EQ(kwtest::RunFilter("t1disasm", hex, &ok), listing_text);

    // The same program with its eexec part in hexadecimal.
    kwtest::Host hex_host;
    hex_host.source = name;
    ASSERT_EQ(hex_host.Parse(hex), 0) << hex_host.Error();
    const Parsed ascii = Collect(hex_host);
    EXPECT_EQ(ascii.top, binary.top);
    EXPECT_EQ(ascii.priv, binary.priv);
    EXPECT_EQ(ascii.glyphs, binary.glyphs);
    EXPECT_EQ(ascii.encoding, binary.encoding);
    EXPECT_EQ(ascii.subr_count, binary.subr_count);
  }
}

}  // namespace
