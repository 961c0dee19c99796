// Our Type 1 programs as independent readers see them: t1utils' disassembler
// and converters, FreeType and Ghostscript, run on files in a scratch folder.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BBOX_H
#include FT_OUTLINE_H
#include FT_TYPE1_TABLES_H

#include <cstdint>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "formats/t1_writer.h"
#include "model/font.h"
#include "model/glyph.h"
#include "support/scratch_folder.h"
#include "support/t1_decode.h"
#include "support/t1_fixtures.h"

namespace {

using fixtures::MakeT1Font;

class T1ClientsTest : public fixtures::ScratchFolderTest {
 protected:
  // Runs a command line; its exit status, with what it wrote to both streams.
  static int Run(const std::string& command, std::string* output = nullptr) {
    const t1test::ToolRun run = t1test::RunTool(command + " 2>&1");
    if (output) *output = run.output;
    return run.status;
  }

  // The program of the font in both forms, beside each other in the folder.
  void WriteBoth(FONT& font, uint16_t flags = 0) {
    int result = 0;
    t1test::WriteFileBytes(Pfa().string(), fixtures::WriteT1(font, 1, flags, 0, &result));
    ASSERT_EQ(result, 1);
    t1test::WriteFileBytes(Pfb().string(), fixtures::WriteT1(font, 0, flags, 0, &result));
    ASSERT_EQ(result, 1);
  }

  std::filesystem::path Pfa() const { return dir_ / "font.pfa"; }
  std::filesystem::path Pfb() const { return dir_ / "font.pfb"; }

  // PostScript that runs a font file of either form.
  static std::string LoadFont(const std::filesystem::path& file) {
    if (file.extension() == ".pfa") return "(" + file.string() + ") run\n";
    return "(" + file.string() + ") (r) file true /PFBDecode filter cvx exec\n";
  }

  std::string Disassemble(const std::filesystem::path& file) {
    std::string out;
    const std::filesystem::path text = file.string() + ".txt";
    EXPECT_EQ(Run("t1disasm '" + file.string() + "' '" + text.string() + "'", &out), 0) << out;
    return t1test::ReadFileBytes(text.string());
  }

  // Ghostscript on a PostScript text, with reading allowed in the folder. Its
  // own Type 1 interpreter runs the charstrings, not the FreeType bridge.
  int Ghostscript(const std::string& program, std::string* output, const char* device = "nullpage",
                  const std::filesystem::path& page = {}) {
    const std::filesystem::path script = dir_ / "run.ps";
    t1test::WriteFileBytes(script.string(), program);
    std::string command =
        "gs -q -dBATCH -dNOPAUSE -dSAFER -dDisableFAPI=true --permit-file-read='" + dir_.string() +
        "/' -sDEVICE=" + device;
    if (!page.empty()) command += " -r72 -g300x120 -sOutputFile='" + page.string() + "'";
    return Run(command + " '" + script.string() + "'", output);
  }
};

// The commands of one charstring in t1disasm's text: the lines between its
// opening line ("/name {" or "dup 5 {") and its closing brace, joined by blanks.
std::string Commands(const std::string& disassembly, const std::string& opening) {
  std::stringstream lines(disassembly);
  std::string line;
  std::string out;
  bool inside = false;
  while (std::getline(lines, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
      line.pop_back();
    const size_t start = line.find_first_not_of(" \t");
    const std::string text = start == std::string::npos ? "" : line.substr(start);
    if (!inside) {
      inside = text == opening;
      continue;
    }
    if (!text.empty() && text[0] == '}') break;
    if (!out.empty()) out += ' ';
    out += text;
  }
  return out;
}

TEST_F(T1ClientsTest, DisassemblerReadsBothForms) {
  for (const char* tool : {"t1disasm", "t1ascii", "t1binary"})
    if (!t1test::HaveTool(tool)) GTEST_SKIP() << tool << " is missing";
  fixtures::T1ProgramFolderScope folder;
  ASSERT_TRUE(folder.Loaded());
  auto font = MakeT1Font();
  WriteBoth(*font);

  const std::string fromPfa = Disassemble(Pfa());
  ASSERT_NE(fromPfa.find("/CharStrings"), std::string::npos) << fromPfa;
  EXPECT_EQ(Disassemble(Pfb()), fromPfa);

  // Their converters give other line lengths and ends; the program is the same.
  const std::filesystem::path ascii = dir_ / "converted.pfa";
  const std::filesystem::path binary = dir_ / "converted.pfb";
  std::string out;
  ASSERT_EQ(Run("t1ascii '" + Pfb().string() + "' '" + ascii.string() + "'", &out), 0) << out;
  ASSERT_EQ(Run("t1binary '" + Pfa().string() + "' '" + binary.string() + "'", &out), 0) << out;
  EXPECT_EQ(Disassemble(ascii), fromPfa);
  EXPECT_EQ(Disassemble(binary), fromPfa);

  const struct {
    const char* opening;
    std::vector<std::string> commands;  // in this order
  } cases[] = {
      {"/space {", {"0 500 hsbw", "endchar"}},
      {"/A {", {"50 600 hsbw", "500 hlineto", "rrcurveto", "closepath", "endchar"}},
      // Three equal stems with equal gaps; vertical stems count from the side bearing.
      {"/E {", {"60 500 hsbw", "0 80 310 80 620 80 hstem3", "0 90 vstem", "endchar"}},
      // A unshifted with acute at (150, 200), by the standard codes of both:
      // asb 100, adx 100 - 50 + 150, ady 200.
      {"/Aacute {", {"50 600 hsbw", "100 200 200 65 194 seac"}},
      // The first hint set opens the glyph; the second is subroutine 5, called
      // before node 2.
      {"/I {",
       {"100 300 hsbw", "0 50 hstem", "0 100 vstem", "100 hlineto", "5 4 callsubr", "700 vlineto",
        "endchar"}},
      {"dup 5 {", {"650 50 hstem", "0 100 vstem", "return"}},
      {"dup 4 {", {"1 3 callothersubr", "pop", "callsubr", "return"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.opening);
    const std::string commands = Commands(fromPfa, c.opening);
    EXPECT_FALSE(commands.empty());
    size_t at = 0;
    for (const std::string& command : c.commands) {
      const size_t found = commands.find(command, at);
      EXPECT_NE(found, std::string::npos) << command << " in: " << commands;
      if (found != std::string::npos) at = found + command.size();
    }
  }

  // The empty glyph's bytes: 0, 500 (248 136), hsbw, endchar after the lead bytes.
  const t1test::Program p = t1test::Split(t1test::ReadFileBytes(Pfb().string()));
  ASSERT_TRUE(p.ok);
  bool seen = false;
  for (const auto& [key, bytes] : fixtures::T1CharStrings(p.priv)) {
    if (key != "space") continue;
    seen = true;
    EXPECT_EQ(bytes, (std::vector<uint8_t>{'1', '2', '3', '4', 139, 248, 136, 13, 14}));
  }
  EXPECT_TRUE(seen);
}

// The fonts written as programs of one master; the instance lies halfway
// between the masters, every width 10 units more than master 0's.
const struct {
  const char* meaning;
  bool twoMasters;
  const char* psName;
} kOneMasterPrograms[] = {
    {"one master", false, "SerivoxTest"},
    {"an instance of two masters", true, "SerivoxMM_550_wt"},
};

TEST_F(T1ClientsTest, FreeTypeOpensTheFont) {
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  for (const auto& c : kOneMasterPrograms) {
    SCOPED_TRACE(c.meaning);
    auto font = c.twoMasters ? fixtures::MakeT1MMFont() : MakeT1Font();
    // As generation prepares a font: .notdef becomes glyph 0.
    font->PrepareForGeneration(FONT::kPrepareWidthStats | FONT::kPrepareFontBBox);
    ASSERT_STREQ(font->GetGlyph(0)->Name(), ".notdef");
    WriteBoth(*font);
    const WEIGHTVECTOR& weights = font->info.weight_vector;

    for (const std::filesystem::path& file : {Pfa(), Pfb()}) {
      SCOPED_TRACE(file.filename().string());
      FT_Face face = nullptr;
      ASSERT_EQ(FT_New_Face(library, file.c_str(), 0, &face), 0);
      EXPECT_EQ(face->num_glyphs, font->GlyphCount());
      EXPECT_STREQ(FT_Get_Postscript_Name(face), c.psName);
      EXPECT_EQ(face->units_per_EM, 1000);
      EXPECT_FALSE(FT_HAS_MULTIPLE_MASTERS(face));
      PS_FontInfoRec info;
      ASSERT_EQ(FT_Get_PS_Font_Info(face, &info), 0);
      // /Notice carries the copyright; FreeType does not keep /Copyright.
      EXPECT_STREQ(info.notice, font->info.copyright.Get());
      EXPECT_STREQ(info.family_name, "Serivox");

      for (int32_t i = 0; i < font->GlyphCount(); ++i) {
        const GLYPH* source = font->GetGlyph(i);
        SCOPED_TRACE(source->Name());
        const FT_UInt index = FT_Get_Name_Index(face, source->Name());
        ASSERT_TRUE(index != 0 || i == 0);
        ASSERT_EQ(FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING), 0);
        const GLYPH g(source, c.twoMasters ? -1 : 0, &weights);
        EXPECT_EQ(face->glyph->metrics.horiAdvance, g.Width(0));
        const FT_Outline& outline = face->glyph->outline;
        if (g.components && c.twoMasters) continue;  // measured on the font's masters
        SRECT box;
        g.GetBoundingRect(0, &box, &font->glyphs, 0.0);
        if (box.IsEmpty()) {
          EXPECT_EQ(outline.n_points, 0);
          continue;
        }
        // FreeType's box of a curve is exact and cut to whole units; ours
        // rounds, so a curve's extreme may differ by one unit.
        FT_BBox ftBox;
        ASSERT_EQ(FT_Outline_Get_BBox(const_cast<FT_Outline*>(&outline), &ftBox), 0);
        EXPECT_NEAR(ftBox.xMin, box.xMin, 1);
        EXPECT_NEAR(ftBox.yMin, box.yMin, 1);
        EXPECT_NEAR(ftBox.xMax, box.xMax, 1);
        EXPECT_NEAR(ftBox.yMax, box.yMax, 1);
        EXPECT_EQ(face->glyph->metrics.horiBearingX, box.xMin);
        int32_t contours = 0;
        for (int32_t n = 0; n < g.NodeCount(); ++n)
          if (g.GetNode(n)->Kind() == nMOVE) ++contours;
        if (!g.components) EXPECT_EQ(outline.n_contours, contours);
      }
      FT_Done_Face(face);
    }
  }
  FT_Done_FreeType(library);
}

// FreeType takes the units per em from the FontMatrix scale; a scale cut
// short would give it other units than the font's.
TEST_F(T1ClientsTest, FreeTypeFindsTheUnitsPerEm) {
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  for (uint16_t upm : {2048, 1000, 16384}) {
    SCOPED_TRACE(upm);
    auto font = MakeT1Font();
    font->info.upm = upm;
    font->info.slant_angle = 12.0;
    WriteBoth(*font);
    for (const std::filesystem::path& file : {Pfa(), Pfb()}) {
      SCOPED_TRACE(file.filename().string());
      FT_Face face = nullptr;
      ASSERT_EQ(FT_New_Face(library, file.c_str(), 0, &face), 0);
      EXPECT_EQ(face->units_per_EM, upm);
      FT_Done_Face(face);
    }
  }
  FT_Done_FreeType(library);
}

TEST_F(T1ClientsTest, GhostscriptShowsEveryGlyph) {
  if (!t1test::HaveTool("gs")) GTEST_SKIP() << "gs is missing";
  fixtures::T1ProgramFolderScope folder;
  for (const auto& c : kOneMasterPrograms) {
    SCOPED_TRACE(c.meaning);
    auto font = c.twoMasters ? fixtures::MakeT1MMFont() : MakeT1Font();
    font->PrepareForGeneration(FONT::kPrepareWidthStats | FONT::kPrepareFontBBox);
    WriteBoth(*font);

    const std::string name = c.psName;
    std::string show;
    std::string measure;
    std::string advances;
    for (int32_t i = 0; i < font->GlyphCount(); ++i) {
      const GLYPH* g = font->GetGlyph(i);
      show += std::string("/") + g->Name() + " glyphshow\n";
      measure +=
          std::string("0 0 moveto /") + g->Name() + " glyphshow currentpoint pop round cvi =\n";
      advances +=
          std::to_string(GLYPH(g, c.twoMasters ? -1 : 0, &font->info.weight_vector).Width(0)) +
          "\n";
    }
    for (const std::filesystem::path& file : {Pfa(), Pfb()}) {
      SCOPED_TRACE(file.filename().string());
      const std::filesystem::path page = dir_ / "page.pbm";
      std::filesystem::remove(page);
      // A line of every glyph on the page, then each advance at 1000 units to the em.
      const std::string program =
          LoadFont(file) + "FontDirectory /" + name + " known not { (missing) print quit } if\n/" +
          name + " findfont 50 scalefont setfont\n10 40 moveto\n" + show + "showpage\n/" + name +
          " findfont 1000 scalefont setfont\n" + measure;
      std::string output;
      EXPECT_EQ(Ghostscript(program, &output, "pbmraw", page), 0) << output;
      EXPECT_EQ(output, advances);
      // Something was drawn: a byte of the bitmap after its header is not white.
      const std::string pbm = t1test::ReadFileBytes(page.string());
      const size_t header = pbm.find("120\n");
      ASSERT_NE(header, std::string::npos);
      EXPECT_NE(pbm.find_first_not_of(std::string(1, '\0'), header + 4), std::string::npos);
    }
  }
}

// Backslashes and unbalanced parentheses are escaped; balanced ones and bytes
// from 128 on stand as they are. Ghostscript gives the text back unchanged.
TEST_F(T1ClientsTest, NoticeComesBackFromGhostscript) {
  if (!t1test::HaveTool("gs")) GTEST_SKIP() << "gs is missing";
  const char* const notices[] = {
      "Copyright (c) 2026 \\ Serivox",
      "unbalanced ) close and ( open",
      ")) ((( \\\\ end\\",
      "Caf\xE9 (balanced (nested)) text",
  };
  for (const char* notice : notices) {
    SCOPED_TRACE(notice);
    auto font = MakeT1Font();
    font->PrepareForGeneration(FONT::kPrepareWidthStats | FONT::kPrepareFontBBox);
    SetString(&font->info.copyright, notice);
    WriteBoth(*font);
    for (const std::filesystem::path& file : {Pfa(), Pfb()}) {
      SCOPED_TRACE(file.filename().string());
      std::string output;
      EXPECT_EQ(
          Ghostscript(LoadFont(file) + "/SerivoxTest findfont /FontInfo get /Notice get print\n",
                      &output),
          0)
          << output;
      EXPECT_EQ(output, notice);
    }
  }
}

}  // namespace
