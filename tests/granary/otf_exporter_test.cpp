// The OpenType export driver on a small font written as PFB by our Type 1
// writer: the font's revision, names, weight and OS/2 values as they land in
// the .otf file, the PFB segment reader, the bounded CFF buffer, the include
// search, and what a failed generation leaves behind (no file, no memory).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "granary/otc_context.h"
#include "granary/otf_exporter.h"
#include "model/export_params.h"
#include "model/font.h"
#include "model/glyph.h"
#include "support/otc_name_table.h"
#include "support/scratch_folder.h"
#include "support/sfnt_bytes.h"
#include "support/t1_fixtures.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#define SERIVOX_LEAK_CHECK 1
#endif
#endif

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// The messages of the generation running now (level, text).
std::vector<std::pair<int, std::string>>* g_messages = nullptr;

int Collect(void*, int level, const char* text) {
  if (g_messages != nullptr) g_messages->emplace_back(level, text);
  return 0;
}

struct Outcome {
  int thrown = 0;  // 0, or the integer the generation threw
  std::vector<std::pair<int, std::string>> messages;

  bool Said(const std::string& part) const {
    for (const auto& [level, text] : messages)
      if (text.find(part) != std::string::npos) return true;
    return false;
  }
  std::string All() const {
    std::string all;
    for (const auto& [level, text] : messages)
      all += std::to_string(level) + ": " + text + "\n";
    return all;
  }
};

Bytes ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// One PFB segment of the given type around `body`.
std::string Segment(int type, const std::string& body) {
  std::string s = {char(0x80), char(type)};
  const uint32_t n = uint32_t(body.size());
  for (int k = 0; k < 4; ++k)
    s += char((n >> (8 * k)) & 0xFF);
  return s + body;
}

// The segments of a PFB file (type, body), end marker not included.
std::vector<std::pair<int, std::string>> Segments(const std::string& pfb) {
  std::vector<std::pair<int, std::string>> out;
  size_t at = 0;
  while (at + 2 <= pfb.size() && uint8_t(pfb[at]) == 0x80 && pfb[at + 1] != 3) {
    const int type = pfb[at + 1];
    uint32_t n = 0;
    for (int k = 0; k < 4; ++k)
      n |= uint32_t(uint8_t(pfb[at + 2 + size_t(k)])) << (8 * k);
    out.emplace_back(type, pfb.substr(at + 6, n));
    at += 6 + n;
  }
  return out;
}

uint32_t U32(const Bytes& b, size_t at) {
  return sfnttest::Get32(b, at);
}
uint16_t U16(const Bytes& b, size_t at) {
  return uint16_t(sfnttest::Get16(b, at));
}
int16_t S16(const Bytes& b, size_t at) {
  return int16_t(sfnttest::Get16(b, at));
}

// The Type 1 writer's small font with the ".notdef" a generated font needs.
std::unique_ptr<FONT> MakeFont() {
  std::unique_ptr<FONT> font = fixtures::MakeT1Font();
  fixtures::AddT1Glyph(*font, ".notdef", 500);
  return font;
}

class OtfExporterTest : public fixtures::ScratchFolderTest {
 protected:
  void SetUp() override {
    fixtures::ScratchFolderTest::SetUp();
    font_ = MakeFont();
    include_ = (dir_ / "include").string() + "/";
    fs::create_directories(include_);
  }

  // The font written as PFB beside the scratch folder's other files.
  std::string WritePfb(FONT& font, const std::string& name = "font.pfb") {
    const std::string bytes = fixtures::WriteT1(font, 0);
    const fs::path path = dir_ / name;
    WriteAll(path, bytes);
    return path.string();
  }

  // Generates the .otf at `output` (null: beside the PFB).
  Outcome Generate(const std::string& pfb, const char* output, const char* features = nullptr,
                   FONT* font = nullptr, int options = 0) {
    Outcome outcome;
    g_messages = &outcome.messages;
    OTFEXPORTER* host = OTFExporterNew(include_.c_str());
    try {
      OTFExporterGenerate(host, options, Collect, font != nullptr ? font : font_.get(), pfb.c_str(),
                          output, features);
    } catch (int code) {
      outcome.thrown = code;
    }
    OTFExporterFree(host);
    g_messages = nullptr;
    return outcome;
  }

  // The font generated into "out.otf"; empty when the generation failed.
  Bytes GenerateFont(FONT* font = nullptr, const char* features = nullptr,
                     Outcome* outcome = nullptr) {
    const std::string pfb = WritePfb(font != nullptr ? *font : *font_);
    const std::string out = (dir_ / "out.otf").string();
    fs::remove(out);
    const Outcome o = Generate(pfb, out.c_str(), features, font);
    if (outcome != nullptr) *outcome = o;
    EXPECT_EQ(o.thrown, 0) << o.All();
    return o.thrown == 0 ? ReadAll(out) : Bytes{};
  }

  fixtures::T1ProgramFolderScope folder_;
  std::unique_ptr<FONT> font_;
  std::string include_;
};

TEST(OtfExporterNames, Win1252GlyphNamesAreTheStandardNamesOfTheCodePage) {
  const std::set<int> notdef = {127, 129, 141, 143, 144, 157, 160, 173};
  for (int code = 0; code < 256; ++code) {
    ASSERT_NE(g_Win1252GlyphNames[code], nullptr) << code;
    const bool unencoded = code < 32 || notdef.count(code) != 0;
    EXPECT_EQ(std::strcmp(g_Win1252GlyphNames[code], ".notdef") == 0, unencoded) << code;
  }
  const std::pair<int, const char*> named[] = {
      {32, "space"},        {39, "quotesingle"}, {45, "hyphen"},      {65, "A"},
      {96, "grave"},        {126, "asciitilde"}, {128, "Euro"},       {130, "quotesinglbase"},
      {138, "Scaron"},      {159, "Ydieresis"},  {161, "exclamdown"}, {174, "registered"},
      {178, "twosuperior"}, {181, "mu"},         {233, "eacute"},     {255, "ydieresis"},
  };
  for (const auto& [code, name] : named)
    EXPECT_STREQ(g_Win1252GlyphNames[code], name) << code;
}

TEST_F(OtfExporterTest, FontRevisionIsTheExactFixedOfTheThousandths) {
  const struct {
    uint16_t minor;
    uint32_t revision;
  } cases[] = {
      {5, 0x18000},   {50, 0x18000},   {500, 0x18000},
      {123, 0x11F7D}, {1000, 0x1FFBE},  // counts as 999
      {0, 0x10000},
  };
  for (const auto& c : cases) {
    font_->info.version_major = 1;
    font_->info.version_minor = c.minor;
    const Bytes otf = GenerateFont();
    const Bytes head = sfnttest::TableBytes(otf, "head");
    ASSERT_GE(head.size(), 8u) << c.minor;
    EXPECT_EQ(U32(head, 4), c.revision) << "minor " << c.minor;
  }
}

TEST_F(OtfExporterTest, WeightClassFollowsTheWeightTextAndTheBoldBit) {
  const struct {
    const char* weight;
    bool bold;
    uint16_t weight_class;
  } cases[] = {
      {"Light", false, 400},    {"Regular", true, 700},  {"Black", true, 900},
      {"Nonsense", false, 400}, {"Nonsense", true, 700}, {"Medium", false, 500},
      {"Bold", false, 400},  // the style bits decide, not the text
  };
  for (const auto& c : cases) {
    SetString(&font_->info.weight, c.weight);
    font_->info.font_style = c.bold ? FONTINFO::kBold : FONTINFO::kRegular;
    const Bytes os2 = sfnttest::TableBytes(GenerateFont(), "OS/2");
    ASSERT_GE(os2.size(), 8u) << c.weight;
    EXPECT_EQ(U16(os2, 4), c.weight_class) << c.weight << (c.bold ? " bold" : "");
  }
}

TEST_F(OtfExporterTest, MetricsAreScaledFromTrueTypeUnitsWithHalvesGoingDown) {
  TTINFO& tt = font_->ttinfo;
  font_->info.upm = 1000;
  tt.head_units_per_em = 2000;
  tt.os2_s_typo_ascender = 1501;     // 750.5 -> 750
  tt.os2_s_typo_descender = -401;    // -200.5 -> -201
  tt.os2_s_typo_line_gap = 180;      // 90
  tt.os2_us_win_ascent = 1803;       // 901.5 -> 901
  tt.os2_us_win_descent = 60001;     // unsigned: 30000.5 -> 30000
  tt.os2_y_strikeout_size = 101;     // 50.5 -> 50
  tt.os2_y_subscript_x_size = 1300;  // 650
  tt.os2_fs_type = 8;
  std::memcpy(font_->info.vendor, "ABCD", 4);
  font_->masters.masters[0].x_height = 456;  // taken unscaled
  font_->masters.masters[0].cap_height = 678;
  font_->info.italic_angle = -12.5;
  // The font holds the underline's centre; post takes its top, half the
  // thickness (truncated) above it.
  font_->info.underline_position = -100;
  font_->info.underline_thickness = 51;
  font_->info.font_style = FONTINFO::kItalic;
  SetString(&font_->info.style_name, "Expanded Italic");

  const Bytes otf = GenerateFont();
  const Bytes os2 = sfnttest::TableBytes(otf, "OS/2");
  ASSERT_GE(os2.size(), 96u);
  EXPECT_EQ(U16(os2, 6), 7);     // width class of "expanded"
  EXPECT_EQ(U16(os2, 8), 8);     // fsType
  EXPECT_EQ(S16(os2, 10), 650);  // subscript x size
  EXPECT_EQ(S16(os2, 26), 50);   // strikeout size
  EXPECT_EQ(std::string(os2.begin() + 58, os2.begin() + 62), "ABCD");
  EXPECT_EQ(U16(os2, 62) & 0x01, 1);  // italic
  EXPECT_EQ(S16(os2, 68), 750);
  EXPECT_EQ(S16(os2, 70), -201);
  EXPECT_EQ(S16(os2, 72), 90);
  EXPECT_EQ(U16(os2, 74), 901);
  EXPECT_EQ(U16(os2, 76), 30000);
  EXPECT_EQ(S16(os2, 86), 456);
  EXPECT_EQ(S16(os2, 88), 678);
  const Bytes post = sfnttest::TableBytes(otf, "post");
  ASSERT_GE(post.size(), 12u);
  EXPECT_EQ(U32(post, 4), 0xFFF38000u);  // -12.5 in 16.16
  EXPECT_EQ(S16(post, 8), -75);
  EXPECT_EQ(S16(post, 10), 51);
}

// The font's own Unicode and code-page ranges stand over the computed ones,
// and the Windows ascent and descent keep their unsigned range.
TEST_F(OtfExporterTest, OwnRangesAndLargeWindowsMetricsReachOs2) {
  TTINFO& tt = font_->ttinfo;
  font_->info.upm = 1000;
  tt.head_units_per_em = 1000;
  tt.unicode_ranges[0] = 0x80000000u;
  tt.unicode_ranges[1] = 1;
  tt.unicode_ranges[2] = 2;
  tt.unicode_ranges[3] = 4;
  tt.os2_ul_code_page_range1 = 0x20000000u;
  tt.os2_ul_code_page_range2 = 8;
  tt.os2_us_win_ascent = 40000;
  tt.os2_us_win_descent = 33000;
  const Bytes os2 = sfnttest::TableBytes(GenerateFont(), "OS/2");
  ASSERT_GE(os2.size(), 86u);
  EXPECT_EQ(U32(os2, 42), 0x80000000u);
  EXPECT_EQ(U32(os2, 46), 1u);
  EXPECT_EQ(U32(os2, 50), 2u);
  EXPECT_EQ(U32(os2, 54), 4u);
  EXPECT_EQ(U16(os2, 74), 40000);
  EXPECT_EQ(U16(os2, 76), 33000);
  EXPECT_EQ(U32(os2, 78), 0x20000000u);
  EXPECT_EQ(U32(os2, 82), 8u);
}

TEST_F(OtfExporterTest, VendorOfTheFontReplacesTheNoticesAlsoWhenEmpty) {
  SetString(&font_->info.notice, "Copyright URW Type Foundry");  // would give "URW "
  std::memset(font_->info.vendor, 0, 4);
  Bytes os2 = sfnttest::TableBytes(GenerateFont(), "OS/2");
  ASSERT_GE(os2.size(), 62u);
  EXPECT_EQ(std::string(os2.begin() + 58, os2.begin() + 62), "    ");
  std::memcpy(font_->info.vendor, "SRVX", 4);
  os2 = sfnttest::TableBytes(GenerateFont(), "OS/2");
  ASSERT_GE(os2.size(), 62u);
  EXPECT_EQ(std::string(os2.begin() + 58, os2.begin() + 62), "SRVX");
}

// The name module writes its own unique identifier, version and PostScript
// name over what a host gives (IDs 3, 5 and 6), the subfamily from the style
// bits and the Macintosh full name from family and subfamily: the driver's
// part is the rest.
TEST_F(OtfExporterTest, DefaultNamesWithTheirMacintoshCopiesAndOwnRecordsInPlace) {
  FONTINFO& info = font_->info;
  info.full_name.Reset();                        // full name: family and style without a blank
  SetString(&info.family_name, "Caf\xE9 Sans");  // Windows 1252 e acute
  SetString(&info.style_name, "Bold");
  info.font_style = FONTINFO::kBold;
  SetString(&info.designer, "A \\ B \x80");  // a backslash and the euro sign
  SetString(&info.trademark, "Mark");
  // Own records: one replaces the default family in place, one is appended.
  font_->ttinfo.SetNameRecord(3, 1, 0x409, 1, "Own Family");
  font_->ttinfo.SetNameRecord(3, 1, 0x407, 1, "Eigene Familie");

  const otctest::NameTable names =
      otctest::ReadNameTable(sfnttest::TableBytes(GenerateFont(), "name"));
  ASSERT_TRUE(names.ok);
  EXPECT_EQ(names.WindowsText(1), "Own Family");
  EXPECT_EQ(names.MacText(1), "Caf\x8E Sans");  // Mac OS Roman e acute
  EXPECT_EQ(names.WindowsText(2), "Bold");
  EXPECT_EQ(names.WindowsText(4), "Caf\xC3\xA9 SansBold");
  EXPECT_EQ(names.WindowsText(7), "Mark");
  EXPECT_EQ(names.MacText(7), "Mark");
  EXPECT_EQ(names.WindowsText(9), "A \\ B \xE2\x82\xAC");
  EXPECT_EQ(names.MacText(9).substr(0, 6), "A \\ B ");
  EXPECT_EQ(names.WindowsText(16), "Caf\xC3\xA9 Sans");
  EXPECT_EQ(names.MacText(16), "Caf\x8E Sans");
  EXPECT_EQ(names.MacText(17), "Bold");
  EXPECT_EQ(names.Text(3, 1, 0x407, 1), "Eigene Familie");
  EXPECT_EQ(names.WindowsText(0), "Copyright 2026 the Serivox test");
  EXPECT_EQ(names.MacText(0), "Copyright 2026 the Serivox test");
}

TEST_F(OtfExporterTest, NameModesOneAndTwo) {
  SetString(&font_->info.designer, "Designer");
  font_->ttinfo.SetNameRecord(3, 1, 0x409, 1, "Own Family");
  font_->export_params = std::make_unique<EXPORT_PARAMS>();
  font_->export_flags = 1;

  font_->export_params->TTEFontNames = 1;  // default records only
  otctest::NameTable names = otctest::ReadNameTable(sfnttest::TableBytes(GenerateFont(), "name"));
  ASSERT_TRUE(names.ok);
  EXPECT_EQ(names.WindowsText(1), "Serivox");
  EXPECT_EQ(names.WindowsText(9), "Designer");

  font_->export_params->TTEFontNames = 2;  // own records only
  names = otctest::ReadNameTable(sfnttest::TableBytes(GenerateFont(), "name"));
  ASSERT_TRUE(names.ok);
  EXPECT_EQ(names.WindowsText(1), "Own Family");
  EXPECT_EQ(names.Windows(9), nullptr);
  EXPECT_EQ(names.Mac(9), nullptr);

  // Without own records nothing is handed over: none of the font's texts.
  for (int32_t i = 0; i < font_->ttinfo.name_records.count; ++i)
    delete font_->ttinfo.name_records.data()[i];
  font_->ttinfo.name_records.count = 0;
  names = otctest::ReadNameTable(sfnttest::TableBytes(GenerateFont(), "name"));
  ASSERT_TRUE(names.ok);
  for (uint16_t id : {1, 9, 16, 17}) {
    EXPECT_EQ(names.Windows(id), nullptr) << id;
    EXPECT_EQ(names.Mac(id), nullptr) << id;
  }
}

TEST_F(OtfExporterTest, RefusedNameRecordIsReportedAndTheRestKept) {
  // A lone surrogate is no character: the compiler refuses the record.
  const int32_t at = font_->ttinfo.SetNameRecord(3, 1, 0x409, 13, "License");
  ASSERT_GE(at, 0);
  font_->ttinfo.name_records.data()[at]->text = {0x4C, 0xD800, 0x4D};
  Outcome outcome;
  const Bytes otf = GenerateFont(nullptr, nullptr, &outcome);
  ASSERT_FALSE(otf.empty());
  EXPECT_TRUE(outcome.Said("platform 3, encoding 1, language 1033, name ID 13")) << outcome.All();
  const otctest::NameTable names = otctest::ReadNameTable(sfnttest::TableBytes(otf, "name"));
  EXPECT_EQ(names.Windows(13), nullptr);
  EXPECT_EQ(names.WindowsText(1), "Serivox");
}

TEST_F(OtfExporterTest, VersionStringOfTheProgramIsCutTo31Characters) {
  const std::string forty = "Version 1.000 of a rather long font name";  // 40 characters
  ASSERT_EQ(forty.size(), 40u);
  SetString(&font_->info.version, forty.c_str());
  // The name module writes its version record with the version string it
  // read from the CFF data.
  const otctest::NameTable names =
      otctest::ReadNameTable(sfnttest::TableBytes(GenerateFont(), "name"));
  ASSERT_TRUE(names.ok);
  const std::string version = names.WindowsText(5);
  EXPECT_NE(version.find("PS " + forty.substr(0, 31) + ";"), std::string::npos) << version;
}

TEST_F(OtfExporterTest, UnicodeValuesOfEveryNamedGlyphReachTheCmap) {
  font_->glyphs.data()[fixtures::kT1A]->AddUnicode(0x0391);  // A is Alpha too
  const Bytes cmap = sfnttest::TableBytes(GenerateFont(), "cmap");
  ASSERT_FALSE(cmap.empty());
  // The (3, 1) subtable in format 4: both values map to one glyph.
  const uint16_t tables = U16(cmap, 2);
  size_t sub = 0;
  for (uint16_t i = 0; i < tables; ++i)
    if (U16(cmap, 4 + 8 * i) == 3 && U16(cmap, 6 + 8 * i) == 1) sub = U32(cmap, 8 + 8 * i);
  ASSERT_NE(sub, 0u);
  ASSERT_EQ(U16(cmap, sub), 4);
  auto glyph_of = [&](uint16_t c) -> int {
    const size_t segs = U16(cmap, sub + 6) / 2;
    const size_t ends = sub + 14, starts = ends + 2 * segs + 2, deltas = starts + 2 * segs,
                 offsets = deltas + 2 * segs;
    for (size_t s = 0; s < segs; ++s) {
      if (c > U16(cmap, ends + 2 * s) || c < U16(cmap, starts + 2 * s)) continue;
      const uint16_t ro = U16(cmap, offsets + 2 * s);
      if (ro == 0) return uint16_t(c + U16(cmap, deltas + 2 * s));
      const size_t at = offsets + 2 * s + ro + 2 * (c - U16(cmap, starts + 2 * s));
      return U16(cmap, at);
    }
    return 0;
  };
  EXPECT_NE(glyph_of(0x41), 0);
  EXPECT_EQ(glyph_of(0x391), glyph_of(0x41));
}

TEST_F(OtfExporterTest, NoOutputPathWritesBesideTheType1File) {
  const std::string pfb = WritePfb(*font_, "Beside.pfb");
  const Outcome outcome = Generate(pfb, nullptr);
  ASSERT_EQ(outcome.thrown, 0) << outcome.All();
  const Bytes otf = ReadAll(dir_ / "Beside.otf");
  ASSERT_GE(otf.size(), 12u);
  EXPECT_EQ(U32(otf, 0), 0x4F54544Fu);  // 'OTTO'
}

TEST_F(OtfExporterTest, FailedGenerationsLeaveNoFile) {
  const std::string out = (dir_ / "out.otf").string();
  struct Case {
    const char* what;
    void (*spoil)(FONT&);
    const char* said;
  };
  const Case cases[] = {
      {"no family name", [](FONT& f) { f.info.family_name.Reset(); }, "Family name is not defined"},
      {"units per em 0", [](FONT& f) { f.ttinfo.head_units_per_em = 0; },
       "units per em of the TrueType values is 0"},
  };
  for (const Case& c : cases) {
    std::unique_ptr<FONT> font = MakeFont();
    c.spoil(*font);
    const std::string pfb = WritePfb(*font);
    fs::remove(out);
    const Outcome outcome = Generate(pfb, out.c_str(), nullptr, font.get());
    EXPECT_EQ(outcome.thrown, 1) << c.what;
    EXPECT_TRUE(outcome.Said(c.said)) << c.what << "\n" << outcome.All();
    EXPECT_FALSE(fs::exists(out)) << c.what;
  }
}

TEST_F(OtfExporterTest, TwoMasterType1EndsTheGenerationWithoutAFile) {
  std::unique_ptr<FONT> mm = fixtures::MakeT1MMFont();
  fixtures::AddT1Glyph(*mm, ".notdef", 500, 2);
  const std::string bytes = fixtures::WriteT1(*mm, 0, 0, 1);
  ASSERT_FALSE(bytes.empty());
  WriteAll(dir_ / "mm.pfb", bytes);
  const std::string out = (dir_ / "mm.otf").string();
  const Outcome outcome = Generate((dir_ / "mm.pfb").string(), out.c_str(), nullptr, mm.get());
  EXPECT_EQ(outcome.thrown, 1);
  EXPECT_FALSE(fs::exists(out));
  EXPECT_TRUE(outcome.Said("multiple master Type 1 not supported")) << outcome.All();
}

TEST_F(OtfExporterTest, FailedGenerationAfterTheCffWasReadLeaksNothing) {
  const fs::path features = dir_ / "broken.fea";
  WriteAll(features, "feature liga { sub f i by ; } liga;\n");  // a syntax error
  const std::string pfb = WritePfb(*font_);
  const std::string out = (dir_ / "out.otf").string();
  const Outcome outcome = Generate(pfb, out.c_str(), features.string().c_str());
  EXPECT_EQ(outcome.thrown, 1);
  // The compiler's texts reach the caller.
  EXPECT_FALSE(outcome.messages.empty());
  EXPECT_FALSE(fs::exists(out));
#ifdef SERIVOX_LEAK_CHECK
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
}

// The .otf file is written beside its target: a generation that fails keeps
// an existing file byte for byte, one that succeeds replaces it, and neither
// leaves another file in the folder.
TEST_F(OtfExporterTest, ExistingFileSurvivesAFailedGenerationAndGoesInAGoodOne) {
  const fs::path folder = dir_ / "out";
  fs::create_directories(folder);
  const fs::path out = folder / "font.otf";
  const Bytes old = GenerateFont();
  ASSERT_FALSE(old.empty());
  WriteAll(out, std::string(old.begin(), old.end()));
  const std::string pfb = WritePfb(*font_);
  const fs::path broken = dir_ / "broken.fea";
  WriteAll(broken, "feature liga { sub A E by ; } liga;\n");  // a syntax error
  const auto files = [&folder] {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
      names.insert(entry.path().filename().string());
    return names;
  };

  font_->info.version_minor = 321;
  const Outcome failed = Generate(pfb, out.c_str(), broken.c_str());
  EXPECT_EQ(failed.thrown, 1);
  EXPECT_TRUE(failed.Said("syntax error")) << failed.All();
  EXPECT_TRUE(ReadAll(out) == old) << "the existing file changed";
  EXPECT_EQ(files(), std::set<std::string>{"font.otf"});

  const Outcome good = Generate(WritePfb(*font_), out.c_str());
  ASSERT_EQ(good.thrown, 0) << good.All();
  const Bytes replaced = ReadAll(out);
  EXPECT_FALSE(replaced == old);
  EXPECT_EQ(U32(sfnttest::TableBytes(replaced, "head"), 4), 0x1522Du);  // revision 1.321
  EXPECT_EQ(files(), std::set<std::string>{"font.otf"});
}

TEST_F(OtfExporterTest, FeatureFileWithIncludesFromTheIncludeFolder) {
  // The main file includes a file of the include folder, which includes one
  // beside it; the reader then reopens the outer include by its path.
  WriteAll(fs::path(include_) / "outer.fea",
           "include(inner.fea);\nfeature liga { sub A E by Aacute; } liga;\n");
  WriteAll(fs::path(include_) / "inner.fea", "languagesystem DFLT dflt;\n");
  const fs::path features = dir_ / "main.fea";
  WriteAll(features, "include(outer.fea);\n");
  const Bytes otf = GenerateFont(nullptr, features.string().c_str());
  EXPECT_FALSE(sfnttest::TableBytes(otf, "GSUB").empty());

  // A main feature file that is missing ends the generation.
  const std::string pfb = WritePfb(*font_);
  const std::string out = (dir_ / "missing.otf").string();
  const Outcome outcome = Generate(pfb, out.c_str(), (dir_ / "absent.fea").string().c_str());
  EXPECT_EQ(outcome.thrown, 1);
  EXPECT_TRUE(outcome.Said("absent.fea")) << outcome.All();
  EXPECT_FALSE(fs::exists(out));
}

TEST_F(OtfExporterTest, PfbSegmentsOfAnySizeDeliverTheSameProgram) {
  const std::string pfb = fixtures::WriteT1(*font_, 0);
  const auto segments = Segments(pfb);
  ASSERT_GE(segments.size(), 2u);
  // The same program cut differently: empty segments, binary text, pieces
  // longer and shorter than 512 bytes.
  std::string program;
  for (const auto& [type, body] : segments)
    program += body;
  std::string cut = Segment(1, "") + Segment(2, program.substr(0, 1)) +
                    Segment(1, program.substr(1, 1500)) + Segment(2, "") +
                    Segment(2, program.substr(1501, 512)) + Segment(1, program.substr(2013));
  cut += std::string{char(0x80), char(3)};
  WriteAll(dir_ / "plain.pfb", pfb);
  WriteAll(dir_ / "cut.pfb", cut);
  const std::string plain_out = (dir_ / "plain.otf").string();
  const std::string cut_out = (dir_ / "cut.otf").string();
  ASSERT_EQ(Generate((dir_ / "plain.pfb").string(), plain_out.c_str()).thrown, 0);
  ASSERT_EQ(Generate((dir_ / "cut.pfb").string(), cut_out.c_str()).thrown, 0);
  const Bytes plain_cff = sfnttest::TableBytes(ReadAll(plain_out), "CFF ");
  EXPECT_FALSE(plain_cff.empty());
  EXPECT_EQ(sfnttest::TableBytes(ReadAll(cut_out), "CFF "), plain_cff);
}

TEST_F(OtfExporterTest, MalformedPfbFilesStopTheGeneration) {
  const std::string pfb = fixtures::WriteT1(*font_, 0);
  const std::string pfa = fixtures::WriteT1(*font_, 1);
  const auto segments = Segments(pfb);
  ASSERT_GE(segments.size(), 2u);
  const std::string first = Segment(segments[0].first, segments[0].second);
  const struct {
    const char* what;
    std::string bytes;
    const char* said;
  } cases[] = {
      {"PFA", pfa, "unknown file type ["},
      {"empty", "", "unknown file type ["},
      {"segment type 5", first + std::string{char(0x80), char(5), 0, 0, 0, 0}, "invalid segment ["},
      {"no segment marker", first + "%!PS", "invalid segment ["},
      {"truncated segment", pfb.substr(0, pfb.size() / 2), "file error <"},
      {"no end marker", first, "file error <"},
  };
  for (const auto& c : cases) {
    const fs::path path = dir_ / "bad.pfb";
    WriteAll(path, c.bytes);
    const std::string out = (dir_ / "bad.otf").string();
    const Outcome outcome = Generate(path.string(), out.c_str());
    EXPECT_EQ(outcome.thrown, 1) << c.what;
    EXPECT_TRUE(outcome.Said(c.said)) << c.what << "\n" << outcome.All();
    EXPECT_TRUE(outcome.Said(path.string())) << c.what;
    EXPECT_FALSE(fs::exists(out)) << c.what;
  }
  // Knotwork stopped part-way through the program: nothing of it is left.
#ifdef SERIVOX_LEAK_CHECK
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
}

TEST(OtfExporterSlots, CffWritesStayWithinTheAnnouncedSize) {
  OTFEXPORTER* host = OTFExporterNew("");
  const OTC_CALLBACKS* cb = OTFExporterCallbacks(host);
  ASSERT_NE(cb, nullptr);
  auto throws = [](auto&& call) {
    try {
      call();
    } catch (int code) {
      return code == 1;
    }
    return false;
  };
  const uint8_t bytes[4] = {1, 2, 3, 4};
  EXPECT_TRUE(throws([&] { cb->write_cff_byte(cb->user, 7); }));  // nothing announced
  EXPECT_TRUE(throws([&] { cb->write_cff_bytes(cb->user, 1, bytes); }));
  cb->begin_cff(cb->user, 5, 0);
  cb->write_cff_byte(cb->user, 9);
  cb->write_cff_bytes(cb->user, 4, bytes);
  EXPECT_TRUE(throws([&] { cb->write_cff_byte(cb->user, 7); }));
  size_t count = 0;
  const uint8_t* at = cb->cff_data_at(cb->user, 1, &count);
  ASSERT_NE(at, nullptr);
  EXPECT_EQ(count, 4u);
  EXPECT_EQ(std::vector<uint8_t>(at, at + count), std::vector<uint8_t>(bytes, bytes + 4));
  EXPECT_EQ(cb->cff_data_at(cb->user, 5, &count), nullptr);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(cb->cff_data_at(cb->user, -1, &count), nullptr);

  cb->begin_cff(cb->user, 3, 0);  // a new announcement starts over
  EXPECT_TRUE(throws([&] { cb->write_cff_bytes(cb->user, 4, bytes); }));
  cb->write_cff_bytes(cb->user, 3, bytes);
  // The temporary-file slots are never called: Knotwork works in memory.
  for (void* slot : cb->temporary_file)
    EXPECT_EQ(slot, nullptr);
  OTFExporterFree(host);
}

}  // namespace
