// The preview font checked by programs that only read it: t1disasm for the
// program's hints and replacement calls, FreeType for the font with its
// metrics, and the stand-in panel drawing the current glyph.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "appkit/type_manager.h"
#include "model/font.h"
#include "support/scratch_folder.h"
#include "support/t1_fixtures.h"
#include "tools/hint_preview.h"
#include "tools/hint_preview_panel.h"

namespace {

using fixtures::kT1A;
using fixtures::kT1E;
using fixtures::kT1I;

std::string RunCommand(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
    out.append(buffer, n);
  ::pclose(pipe);
  return out;
}

bool HaveT1disasm() {
  return std::system("command -v t1disasm >/dev/null 2>&1") == 0;
}

// The text of one glyph's charstring in a disassembly.
std::string CharString(const std::string& listing, const std::string& name) {
  const size_t at = listing.find("/" + name + " ");
  if (at == std::string::npos) return {};
  const size_t end = listing.find("} ND", at);
  return listing.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// The text of subroutine n in a disassembly.
std::string Subr(const std::string& listing, int n) {
  const size_t at = listing.find("dup " + std::to_string(n) + " {");
  if (at == std::string::npos) return {};
  const size_t end = listing.find("} NP", at);
  return listing.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

class HintPreviewRenderTest : public fixtures::ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    ASSERT_TRUE(programFolder_.Loaded());
    font_ = fixtures::MakeT1Font();
    HINT_PREVIEW::SOURCE source;
    source.font = [this] { return font_.get(); };
    source.glyph = [] { return int32_t(kT1I); };
    panel_.text = "AEA";
    preview_ = std::make_unique<HINT_PREVIEW>(source, &panel_);
    preview_->tempRoot = dir_.string();
  }
  void TearDown() override {
    preview_.reset();
    EXPECT_TRUE(std::filesystem::is_empty(dir_));
    ScratchFolderTest::TearDown();
  }

  // The panel's text with its sample; its other parts are the stand-in's.
  struct PANEL : T1_FACE_PANEL {
    std::string text;
    std::string SampleText() const override { return text; }
  };

  fixtures::T1ProgramFolderScope programFolder_;
  std::unique_ptr<FONT> font_;
  PANEL panel_;
  std::unique_ptr<HINT_PREVIEW> preview_;
};

TEST_F(HintPreviewRenderTest, TheProgramDecodesWithHintsAndReplacement) {
  if (!HaveT1disasm()) GTEST_SKIP() << "t1disasm is not installed";
  ASSERT_EQ(preview_->Write(true), 0);
  const std::string listing = RunCommand("t1disasm '" + preview_->pfb() + "' 2>/dev/null");
  ASSERT_NE(listing.find("/FontName /" + preview_->fontName()), std::string::npos) << listing;
  // The current glyph sits at code 63 of the standard encoding: "question".
  const std::string current = CharString(listing, "question");
  ASSERT_FALSE(current.empty()) << listing;
  // The hints in force at the start: the first set of the program.
  EXPECT_NE(current.find("0 50 hstem"), std::string::npos) << current;
  EXPECT_NE(current.find("0 100 vstem"), std::string::npos) << current;
  // The replacement before node 2: subroutine 4 switches to the hints of
  // the subroutine whose number it is given, which holds the second set.
  const size_t call = current.find(" 4 callsubr");
  ASSERT_NE(call, std::string::npos) << current;
  EXPECT_LT(current.find("hlineto"), call) << current;
  const size_t lineStart = current.rfind('\t', call);
  ASSERT_NE(lineStart, std::string::npos);
  const int subr = std::atoi(current.c_str() + lineStart + 1);
  EXPECT_NE(Subr(listing, 4).find("1 3 callothersubr"), std::string::npos) << listing;
  const std::string second = Subr(listing, subr);
  EXPECT_NE(second.find("650 50 hstem"), std::string::npos) << listing;
  EXPECT_NE(second.find("0 100 vstem"), std::string::npos) << listing;
  // .notdef and the text's two distinct glyphs besides.
  EXPECT_NE(listing.find("/.notdef "), std::string::npos);
  EXPECT_NE(listing.find("/at "), std::string::npos);
  EXPECT_NE(listing.find("/A "), std::string::npos);
}

TEST_F(HintPreviewRenderTest, FreeTypeOpensTheFontWithItsMetrics) {
  ASSERT_EQ(preview_->Write(true), 0);
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face = nullptr;
  ASSERT_EQ(FT_New_Face(library, preview_->pfb().c_str(), 0, &face), 0);
  EXPECT_EQ(FT_Attach_File(face, preview_->pfm().c_str()), 0);
  // {0, current, A, E}.
  EXPECT_EQ(face->num_glyphs, preview_->subset()[0]);
  EXPECT_EQ(face->num_glyphs, 4);
  EXPECT_STREQ(face->family_name, preview_->fontName().c_str());
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}

TEST_F(HintPreviewRenderTest, ThePanelDrawsTheCurrentGlyphAndTheText) {
  ASSERT_EQ(preview_->Write(true), 0);
  ASSERT_TRUE(panel_.face().IsOpen());
  EXPECT_EQ(panel_.face().GlyphCount(), 4);
  GREYMAP current;
  ASSERT_TRUE(panel_.DrawCurrent(48, current));
  EXPECT_GT(current.Inked(), 48);
  // The I is a 100 by 700 bar: taller than wide.
  EXPECT_GT(current.height, current.width);
  // Positions 0 and 2 show the same glyph.
  GREYMAP first, third;
  ASSERT_TRUE(panel_.DrawPosition(0, 48, first));
  ASSERT_TRUE(panel_.DrawPosition(2, 48, third));
  EXPECT_EQ(first.pixels, third.pixels);
  EXPECT_GT(first.Inked(), 0);
  const GREYMAP line = panel_.DrawLine(64);
  EXPECT_GT(line.width, current.width + first.width);
  EXPECT_GT(line.Inked(), current.Inked());
  // Once removed, the panel has nothing to draw.
  preview_->Remove();
  EXPECT_FALSE(panel_.face().IsOpen());
  EXPECT_FALSE(panel_.DrawCurrent(48, current));
  EXPECT_EQ(panel_.DrawLine(64).width, 0);
}

}  // namespace
