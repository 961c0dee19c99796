// Generating TrueType and OpenType fonts through SaveFontAs: the questions
// and warnings only while interactive, the flags the answers give (observed
// in the written file through FreeType), the code-page glyph list, Multiple
// Master instances, failures that keep the target and leave no scratch
// file, and a URW font judged by outside tools.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/codepage.h"
#include "model/export_params.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/nametable.h"
#include "model/ot_data.h"
#include "model/program_options.h"
#include "model/strings.h"
#include "registry/font_registry.h"
#include "registry/registry_internal.h"
#include "support/font_fixtures.h"
#include "support/pfb_font.h"
#include "support/registry_files.h"
#include "support/registry_frame_fake.h"
#include "support/scratch_folder.h"
#include "support/t1_decode.h"
#include "support/t1_fixtures.h"

namespace {

namespace fs = std::filesystem;
using fixtures::ReadBytes;
using fixtures::WriteBytes;

// What FreeType reads of a font file: glyph names in order, advances and
// outline points by name, the glyph of each character code 0..255 in its
// selected character map, and post's underline as the file holds it.
struct FaceDump {
  bool opened = false;
  int post_underline[2] = {};  // position (the top), thickness
  std::vector<std::string> names;
  std::map<std::string, long> advances;
  std::map<std::string, std::vector<std::pair<long, long>>> points;
  std::vector<unsigned> charmap;
};

FaceDump ReadFace(const fs::path& path) {
  FaceDump dump;
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return dump;
  FT_Face face = nullptr;
  if (FT_New_Face(library, path.c_str(), 0, &face) == 0) {
    dump.opened = true;
    for (FT_Long g = 0; g < face->num_glyphs; ++g) {
      char name[128] = {};
      FT_Get_Glyph_Name(face, FT_UInt(g), name, sizeof name);
      dump.names.push_back(name);
      if (FT_Load_Glyph(face, FT_UInt(g), FT_LOAD_NO_SCALE) != 0) continue;
      dump.advances[name] = face->glyph->metrics.horiAdvance;
      const FT_Outline& outline = face->glyph->outline;
      for (int p = 0; p < outline.n_points; ++p)
        dump.points[name].emplace_back(outline.points[p].x, outline.points[p].y);
    }
    for (FT_ULong c = 0; c < 256; ++c)
      dump.charmap.push_back(FT_Get_Char_Index(face, c));
    if (const auto* post =
            static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST))) {
      dump.post_underline[0] = post->underlinePosition;
      dump.post_underline[1] = post->underlineThickness;
    }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return dump;
}

std::vector<std::string> FilesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The font's own TrueType parameters, from the preferences and edited.
void OwnParams(FONT& font, const std::function<void(EXPORT_PARAMS&)>& edit) {
  font.export_params = std::make_unique<EXPORT_PARAMS>();
  font.export_params->FromOptions(*g_Options);
  edit(*font.export_params);
  font.export_flags |= registry_detail::kTrueTypeParams;
}

// A program folder, the standard name table, a fake frame (strict unless a
// test lets the registry be interactive) and a registry of its own.
class GenerateTest : public fixtures::ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    ASSERT_EQ(names_.LoadPath(SERIVOX_DATA_DIR "mapping/STANDARD.NAM"), 1);
    frame_.strict = true;
    registry_.interactive = 0;
    FONTREGISTRY::upm_warning_off = false;
  }
  void TearDown() override {
    FONTREGISTRY::upm_warning_off = false;
    ScratchFolderTest::TearDown();
  }

  // A fresh font of the Type 1 fixture's glyphs, its TrueType parameters
  // not in Unicode mode unless edited.
  int32_t AddT1Font(const std::function<void(EXPORT_PARAMS&)>& edit = {}) {
    std::unique_ptr<FONT> font = fixtures::MakeT1Font();
    OwnParams(*font, [&](EXPORT_PARAMS& p) {
      p.TTEExportUnicode = 0;
      if (edit) edit(p);
    });
    return registry_.AddFont(std::move(font), nullptr);
  }

  // Interactive with the fake frame answering.
  void Interactive() {
    frame_.strict = false;
    registry_.interactive = 1;
  }

  fixtures::T1ProgramFolderScope program_folder_;
  NAMETABLE names_;
  fixtures::NameTableScope name_scope_{&names_};
  fixtures::FakeFrame frame_;
  FONTREGISTRY registry_{8};
};

TEST_F(GenerateTest, CompilerMessagesGetTheirPrefixAndGoWhole) {
  const std::string longText(700, 'x');
  const struct {
    int kind;
    const char* text;
    std::string line;
  } cases[] = {
      {0, "note", "[NOTE] note\n"}, {1, "careful", "[WARNING] careful\n"},
      {2, "bad", "[ERROR] bad\n"},  {3, "fatal", "[FATAL] fatal\n"},
      {7, "other", "\n"},           {2, longText.c_str(), "[ERROR] " + longText + "\n"},
  };
  for (const auto& c : cases) {
    frame_.output.clear();
    EXPECT_EQ(registry_detail::OnFeatureCompilerMessage(nullptr, c.kind, c.text), 1);
    EXPECT_EQ(frame_.output, c.line) << c.kind;
  }
}

// Headless: the slant question, the Unicode questions, the UPM warning and
// the OpenType units-per-em dialog are never shown; the warnings' texts go
// to the output panel.
TEST_F(GenerateTest, HeadlessGenerationAsksNothing) {
  const int32_t index = AddT1Font([](EXPORT_PARAMS& p) {
    p.TTEExportUnicode = 1;  // names mode: interactive would ask
    p.TTEHint = 1;
    p.TTEAutohint = 1;
    p.TTEKeep = 1;
  });
  FONT* font = registry_.GetFont(index);
  font->info.slant_angle = -12.0;
  font->ttinfo.head_units_per_em = 2048;
  GLYPH* glyph = font->GetGlyphByName("A");
  glyph->ttData = std::make_unique<TTGLYPHDATA>();
  glyph->ttData->Init();
  glyph->ttData->instructions = {0xB0, 0x01};  // PUSHB[0] 1

  const fs::path ttf = dir_ / "Headless.ttf";
  EXPECT_EQ(registry_.SaveFontAs(index, ttf.c_str(), 0), kSaveDone);
  EXPECT_TRUE(ReadFace(ttf).opened);
  EXPECT_NE(frame_.output.find("UPM Warning"), std::string::npos) << frame_.output;
  EXPECT_FALSE(FONTREGISTRY::upm_warning_off);

  font->info.upm = 2048;
  frame_.output.clear();
  const fs::path otf = dir_ / "Headless.otf";
  EXPECT_EQ(registry_.SaveFontAs(index, otf.c_str(), 0), kSaveDone);
  EXPECT_FALSE(fs::exists(otf));
  EXPECT_NE(frame_.output.find("UPM is not 1000, please rescale font using Dimensions page of the "
                               "Font Info dialog box."),
            std::string::npos);
  EXPECT_EQ(frame_.font_info_requests, 0);
  EXPECT_EQ(FilesIn(dir_), std::vector<std::string>{"Headless.ttf"});
}

TEST_F(GenerateTest, SlantAnswersDecideWhetherTheOutlinesAreSlanted) {
  Interactive();
  const struct {
    const char* name;
    int button;
    bool ticked;
    bool written;
  } cases[] = {
      {"yes-ticked.ttf", 0, true, true},
      {"yes.ttf", 0, false, true},
      {"no.ttf", 1, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t index = AddT1Font();
    registry_.GetFont(index)->info.slant_angle = -12.0;
    frame_.messages.clear();
    frame_.message_answers = {{c.button, c.ticked}};
    EXPECT_EQ(registry_.SaveFontAs(index, (dir_ / c.name).c_str(), 0), kSaveDone);
    ASSERT_EQ(frame_.messages.size(), 1u);
    EXPECT_EQ(frame_.messages[0].dialog_id, 27298);
    EXPECT_EQ(frame_.messages[0].check_box, "Automatically slant the font");
    EXPECT_EQ(fs::exists(dir_ / c.name), c.written);
  }
  // "I" is an upright box: slanted, its top points move sideways and the
  // points on the baseline stay.
  const FaceDump slanted = ReadFace(dir_ / "yes-ticked.ttf");
  const FaceDump upright = ReadFace(dir_ / "yes.ttf");
  const auto& s = slanted.points.at("I");
  const auto& u = upright.points.at("I");
  ASSERT_EQ(s.size(), u.size());
  ASSERT_FALSE(s.empty());
  int moved = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    EXPECT_EQ(s[i].second, u[i].second);
    // Sideways by the height times the slant's tangent, give or take the
    // rounding of the conversion to quadratic outlines.
    const double expected = u[i].second * std::tan(-12.0 * M_PI / 180.0);
    EXPECT_NEAR(double(s[i].first - u[i].first), expected,
                std::max(2.0, 0.03 * std::fabs(expected)))
        << "point " << i;
    moved += s[i].first != u[i].first;
  }
  EXPECT_GT(moved, 0);
}

// The answer to each Unicode-mode question has the effect of the matching
// export option given headless.
TEST_F(GenerateTest, UnicodeModeQuestionsSetAndClearUnicodeMode) {
  auto makeFont = [&](int mode, int unicodeOption) {
    const int32_t index =
        AddT1Font([&](EXPORT_PARAMS& p) { p.TTEExportUnicode = uint16_t(unicodeOption); });
    FONT* font = registry_.GetFont(index);
    if (mode == FONT::kUnicodeRangeMode) font->BuildUnicodeCodeMap(0x20, 0xFF, nullptr);
    return index;
  };
  auto signature = [](const FaceDump& d) {
    std::string text;
    for (const std::string& n : d.names)
      text += n + " ";
    for (unsigned g : d.charmap)
      text += std::to_string(g) + ",";
    return text;
  };
  // The references: each chart mode headless, Unicode off and on.
  std::map<std::pair<int, int>, std::string> reference;
  for (int mode : {int(FONT::kNamesMode), int(FONT::kUnicodeRangeMode)}) {
    for (int u : {0, 1}) {
      const fs::path path = dir_ / ("ref-" + std::to_string(mode) + std::to_string(u) + ".ttf");
      EXPECT_EQ(registry_.SaveFontAs(makeFont(mode, u), path.c_str(), 0), kSaveDone);
      reference[{mode, u}] = signature(ReadFace(path));
    }
    ASSERT_NE((reference[{mode, 0}]), (reference[{mode, 1}])) << mode;
  }

  Interactive();
  const struct {
    const char* name;
    int mode;
    int option;
    int button;
    const char* question;
    int unicode;  // the mode the answer should give
  } cases[] = {
      {"range-yes.ttf", FONT::kUnicodeRangeMode, 0, 0,
       "Do you want to export this font in Unicode mode?", 1},
      {"range-no.ttf", FONT::kUnicodeRangeMode, 0, 1,
       "Do you want to export this font in Unicode mode?", 0},
      {"names-yes.ttf", FONT::kNamesMode, 1, 0, "Do you want to export this font in Names mode?",
       0},
      {"names-no.ttf", FONT::kNamesMode, 1, 1, "Do you want to export this font in Names mode?", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t index = makeFont(c.mode, c.option);
    frame_.messages.clear();
    frame_.message_answers = {{c.button, false}};
    EXPECT_EQ(registry_.SaveFontAs(index, (dir_ / c.name).c_str(), 0), kSaveDone);
    ASSERT_EQ(frame_.messages.size(), 1u);
    EXPECT_EQ(frame_.messages[0].second, c.question);
    EXPECT_EQ(signature(ReadFace(dir_ / c.name)), (reference[{c.mode, c.unicode}]));
  }
}

TEST_F(GenerateTest, UpmWarningAnswersDropInstructionsAndSwitchItselfOff) {
  Interactive();
  // The preferences as they were come back at the end.
  struct Restore {
    int32_t keep = g_Options->TTEKeep, hint = g_Options->TTEHint, autohint = g_Options->TTEAutohint;
    ~Restore() {
      g_Options->TTEKeep = keep;
      g_Options->TTEHint = hint;
      g_Options->TTEAutohint = autohint;
    }
  } restore;
  g_Options->TTEKeep = 1;
  g_Options->TTEHint = 1;
  g_Options->TTEAutohint = 1;
  auto makeFont = [&] {
    std::unique_ptr<FONT> font = fixtures::MakeT1Font();
    font->ttinfo.head_units_per_em = 2048;
    GLYPH* glyph = font->GetGlyphByName("A");
    glyph->ttData = std::make_unique<TTGLYPHDATA>();
    glyph->ttData->Init();
    glyph->ttData->instructions = {0xB0, 0x01};
    return registry_.AddFont(std::move(font), nullptr);
  };
  frame_.default_button = 1;  // "No" to the Unicode question (names mode, option on)
  frame_.upm_answer = {true, true};
  EXPECT_EQ(registry_.SaveFontAs(makeFont(), (dir_ / "a.ttf").c_str(), 0), kSaveDone);
  EXPECT_EQ(frame_.upm_shown, 1);
  // No parameters of its own: the preferences lose "TTEKeep" too.
  EXPECT_EQ(g_Options->TTEKeep, 0);
  EXPECT_TRUE(FONTREGISTRY::upm_warning_off);

  g_Options->TTEKeep = 1;
  EXPECT_EQ(registry_.SaveFontAs(makeFont(), (dir_ / "b.ttf").c_str(), 0), kSaveDone);
  EXPECT_EQ(frame_.upm_shown, 1);  // switched off for the rest of the run
  EXPECT_TRUE(fs::exists(dir_ / "a.ttf"));
  EXPECT_TRUE(fs::exists(dir_ / "b.ttf"));
}

TEST_F(GenerateTest, OpenTypeRefusesOtherUnitsPerEmAndOffersFontInfo) {
  Interactive();
  for (int button : {0, 1}) {
    SCOPED_TRACE(button);
    const int32_t index = AddT1Font();
    registry_.GetFont(index)->info.upm = 2048;
    frame_.messages.clear();
    frame_.font_info_requests = 0;
    frame_.message_answers = {{button, false}};
    EXPECT_EQ(registry_.SaveFontAs(index, (dir_ / "big.otf").c_str(), 0), kSaveDone);
    ASSERT_EQ(frame_.messages.size(), 1u);
    EXPECT_EQ(frame_.messages[0].buttons[0], "Font Info...");
    EXPECT_EQ(frame_.messages[0].buttons[1], "Cancel");
    EXPECT_EQ(frame_.font_info_requests, button == 0 ? 1 : 0);
    EXPECT_TRUE(FilesIn(dir_).empty());
  }
}

TEST_F(GenerateTest, MultipleMasterFontGoesOutAsItsCurrentInstance) {
  std::unique_ptr<FONT> font = fixtures::MakeT1MMFont();
  FONT* made = nullptr;
  ASSERT_EQ(font->MakeInstance(&made, nullptr, 1), 1);
  std::unique_ptr<FONT> instance(made);
  OwnParams(*font, [](EXPORT_PARAMS& p) { p.TTEExportUnicode = 0; });
  const int32_t index = registry_.AddFont(std::move(font), nullptr);
  const fs::path ttf = dir_ / "mm.ttf";
  EXPECT_EQ(registry_.SaveFontAs(index, ttf.c_str(), 0), kSaveDone);
  const FaceDump dump = ReadFace(ttf);
  ASSERT_TRUE(dump.opened);
  FONT* source = registry_.GetFont(index);
  int compared = 0;
  for (int32_t i = 0; i < instance->GlyphCount(); ++i) {
    const GLYPH* glyph = instance->GetGlyph(i);
    const auto it = dump.advances.find(glyph->Name());
    ASSERT_NE(it, dump.advances.end()) << glyph->Name();
    EXPECT_EQ(it->second, glyph->Width(0)) << glyph->Name();
    // Halfway between the masters, not master 0.
    const GLYPH* master = source->GetGlyphByName(glyph->Name());
    ASSERT_NE(master, nullptr);
    EXPECT_NE(it->second, master->Width(0)) << glyph->Name();
    ++compared;
  }
  EXPECT_GT(compared, 0);
  EXPECT_EQ(FontMasters(*registry_.GetFont(index)), 2);
}

// Unicode export, a code page chosen and the code-page limit on, in the code
// pages mode: the font holds ".notdef" and then the glyphs of the page's
// codes in code order, each once although "A" answers two codes.
TEST_F(GenerateTest, CodePageGlyphListHoldsEachMappedGlyphOnce) {
  ASSERT_EQ(LoadCodepages(), 1);
  struct Free {
    ~Free() { FreeCodepages(); }
  } free;
  const int page = 0;  // Windows 1252 leads the list
  ASSERT_NE(std::string(GetCodepageName(page)).find("1252"), std::string::npos);
  const int32_t index = AddT1Font(
      [&](EXPORT_PARAMS& p) { p.TTEExportUnicode = uint16_t(1 | 2 | (page << 2) | 0x8000); });
  FONT* font = registry_.GetFont(index);
  font->GetGlyphByName("A")->AddUnicode(0x61);
  fixtures::AddT1Glyph(*font, "unlisted", 400, 1, 0x0416);
  font->BuildUnicodeCodeMap(0, 255, CodeTableValues(GetCodepageTable(page, 0)));
  ASSERT_EQ(font->chart_mode, FONT::kCodepageMode);

  const fs::path ttf = dir_ / "cp.ttf";
  EXPECT_EQ(registry_.SaveFontAs(index, ttf.c_str(), 0), kSaveDone);
  const FaceDump dump = ReadFace(ttf);
  ASSERT_TRUE(dump.opened);
  EXPECT_EQ(dump.names,
            (std::vector<std::string>{".notdef", "space", "A", "E", "I", "acute", "Aacute"}));
}

// Failures and cancels on both branches: the target and a feature file of
// the user's stay byte-identical, no scratch file is left, and the result
// tells a failure (kSaveFailed) from a cancel (0).
TEST_F(GenerateTest, FailuresAndCancelsKeepTheTargetAndLeaveNoScratchFile) {
  // kFileLimit: files may not grow past a few kilobytes while the save runs,
  // so the writers' streams fail part way.
  enum Setup { kRefused, kCancelled, kBadFeatures, kFileLimit };
  const struct {
    const char* target;
    Setup setup;
    int result;
    bool buildErrorText;
  } cases[] = {
      {"refused.ttf", kRefused, kSaveFailed, false},
      {"refused.otf", kRefused, kSaveFailed, false},
      {"cancelled.ttf", kCancelled, kSaveDone, false},
      {"cancelled.otf", kCancelled, kSaveDone, false},
      {"features.otf", kBadFeatures, kSaveFailed, true},
      {"limited.ttf", kFileLimit, kSaveFailed, false},
      {"limited.otf", kFileLimit, kSaveFailed, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    const fs::path folder = dir_ / (std::string(c.target) + "-dir");
    fs::create_directories(folder);
    const fs::path target = folder / c.target;
    const fs::path userFea = fs::path(target).replace_extension(".fea");
    WriteBytes(target, "the user's old font");
    WriteBytes(userFea, "# the user's own features\n");

    const int32_t index = AddT1Font([](EXPORT_PARAMS& p) {
      p.TTEExportOT = 1;
      p.TTEWriteKernFeature = 1;
    });
    FONT* font = registry_.GetFont(index);
    frame_.strict = c.setup != kCancelled;
    registry_.interactive = c.setup == kCancelled ? 1 : 0;
    frame_.cancel_at_poll = c.setup == kCancelled ? 1 : 0;
    frame_.progress_polls = 0;
    frame_.output.clear();
    if (c.setup == kRefused) {
      // 4 999 glyphs: the preparation's ".notdef" brings the writers' limit.
      for (int32_t i = font->GlyphCount(); i < 4999; ++i)
        fixtures::AddT1Glyph(*font, ("g" + std::to_string(i)).c_str(), 300);
    }
    if (c.setup == kBadFeatures) {
      font->ot_data = std::make_unique<OT_DATA>();
      SetString(&font->ot_data->sourceText, "feature liga { sub A by ; } liga;\n");
    }

    int result = 0;
    if (c.setup == kFileLimit) {
      fixtures::FileSizeLimit limit(2048);
      result = registry_.SaveFontAs(index, target.c_str(), 0);
    } else {
      result = registry_.SaveFontAs(index, target.c_str(), 0);
    }
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(ReadBytes(target), "the user's old font");
    EXPECT_EQ(ReadBytes(userFea), "# the user's own features\n");
    EXPECT_EQ(FilesIn(folder),
              (std::vector<std::string>{userFea.filename().string(), target.filename().string()}));
    if (c.setup == kCancelled) {
      EXPECT_GT(frame_.progress_polls, 0);
      EXPECT_EQ(frame_.progress_depth, 0);
      EXPECT_EQ(frame_.wait_depth, 0);
    }
    EXPECT_EQ(frame_.output.find("ERROR: There was a problem while compiling OpenType font. Final "
                                 ".otf font is not saved. Please, check OpenType features "
                                 "definition for errors\n") != std::string::npos,
              c.buildErrorText)
        << frame_.output;
    if (c.setup == kBadFeatures) {
      // The compiler's own account of the error came first, with its prefix.
      const size_t error = frame_.output.find("[ERROR] ");
      ASSERT_NE(error, std::string::npos) << frame_.output;
      EXPECT_NE(frame_.output.find("syntax error", error), std::string::npos) << frame_.output;
    }
    registry_.RemoveFont(index);
  }
}

// NimbusSans read from its PFB with its AFM's kerning, generated headless as
// TrueType and OpenType: the sanitizer accepts both, ttx dumps them, FreeType
// finds the source's glyphs at their advances, post places the underline's
// top where the Type 1 font's centre -151 and thickness 50 put it, and
// HarfBuzz applies the AFM's kerning of "A" and "V" in the OpenType font. A
// feature file of the user's named after the target survives byte-identical.
TEST_F(GenerateTest, NimbusSansGeneratedForOutsideReaders) {
  const std::string folder = "/usr/share/fonts/type1/urw-base35/";
  const std::string pfb = folder + "NimbusSans-Regular.t1";
  const std::string afm = folder + "NimbusSans-Regular.afm";
  if (!fs::exists(pfb) || !fs::exists(afm)) GTEST_SKIP() << "fonts-urw-base35 missing";
  for (const char* tool : {"ots-sanitize", "ttx", "hb-shape"})
    if (!t1test::HaveTool(tool)) GTEST_SKIP() << tool << " missing";

  std::unique_ptr<FONT> read = fixtures::ReadPfbWithAfmKerning(pfb, afm);
  ASSERT_NE(read, nullptr);
  const int32_t index = registry_.AddFont(std::move(read), pfb.c_str());
  // Files of the user's named after the target, as the scratch files of
  // the generation might have been named: each must survive untouched.
  const std::vector<std::string> userFiles = {"NimbusSans-Regular.fea", "NimbusSans-Regular.~t1",
                                              "NimbusSans-Regular.~tt"};
  for (const std::string& name : userFiles)
    WriteBytes(dir_ / name, "the user's " + name + "\n");

  const fs::path ttf = dir_ / "NimbusSans-Regular.ttf";
  const fs::path otf = dir_ / "NimbusSans-Regular.otf";
  EXPECT_EQ(registry_.SaveFontAs(index, ttf.c_str(), 0), kSaveDone);
  EXPECT_EQ(registry_.SaveFontAs(index, otf.c_str(), 0), kSaveDone);
  for (const std::string& name : userFiles)
    EXPECT_EQ(ReadBytes(dir_ / name), "the user's " + name + "\n");
  EXPECT_EQ(FilesIn(dir_),
            (std::vector<std::string>{"NimbusSans-Regular.fea", "NimbusSans-Regular.otf",
                                      "NimbusSans-Regular.ttf", "NimbusSans-Regular.~t1",
                                      "NimbusSans-Regular.~tt"}));
  EXPECT_EQ(frame_.output.find("ERROR"), std::string::npos) << frame_.output;

  FONT* font = registry_.GetFont(index);
  for (const fs::path& path : {ttf, otf}) {
    SCOPED_TRACE(path.filename().string());
    const t1test::ToolRun ots =
        t1test::RunTool("ots-sanitize '" + path.string() + "' /dev/null 2>&1");
    EXPECT_EQ(ots.status, 0) << ots.output;
    const t1test::ToolRun ttx =
        t1test::RunTool("ttx -q -o - '" + path.string() + "' > /dev/null 2>&1 && echo ok");
    EXPECT_EQ(ttx.output, "ok\n");
    const FaceDump dump = ReadFace(path);
    ASSERT_TRUE(dump.opened);
    int found = 0;
    for (int32_t i = 0; i < font->GlyphCount(); ++i) {
      const GLYPH* glyph = font->GetGlyph(i);
      const auto it = dump.advances.find(glyph->Name());
      if (it == dump.advances.end()) continue;
      ++found;
      EXPECT_EQ(it->second, glyph->Width(0)) << glyph->Name();
    }
    EXPECT_EQ(found, font->GlyphCount());
    EXPECT_EQ(dump.names.size(), size_t(font->GlyphCount()));
    EXPECT_EQ(dump.post_underline[0], -126);
    EXPECT_EQ(dump.post_underline[1], 50);
  }
  EXPECT_EQ(font->info.underline_position, -151);

  // The pair "A V" of the metrics file, applied by HarfBuzz as an advance
  // adjustment of "A".
  std::ifstream metrics(afm);
  int pair = 0;
  for (std::string line; std::getline(metrics, line);)
    if (line.rfind("KPX A V ", 0) == 0) pair = std::stoi(line.substr(8));
  ASSERT_LT(pair, 0);
  const t1test::ToolRun shaped =
      t1test::RunTool("hb-shape --no-glyph-names --no-clusters --no-positions '" + otf.string() +
                      "' AV; hb-shape --no-glyph-names --no-clusters '" + otf.string() + "' AV");
  const long a = font->GetGlyphByName("A")->Width(0);
  EXPECT_NE(shaped.output.find("+" + std::to_string(a + pair) + "|"), std::string::npos)
      << shaped.output << " expected advance " << a + pair;
}

}  // namespace
