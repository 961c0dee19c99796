// Hinted TrueType fonts for judging our instruction streams with independent
// readers: a font assembled by fontTools from outline glyphs with their
// instruction bytes, control values, font program, pre-program and 'maxp'
// values (fontTools only puts the given bytes in place), then loaded by
// FreeType's bytecode interpreter at every size, disassembled by ttx and
// checked by OTS.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_DRIVER_H
#include FT_MODULE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "support/sfnt_bytes.h"
#include "support/t1_decode.h"
#include "support/tt_font_builder.h"

namespace hintedfont {

struct POINT {
  int32_t x = 0;
  int32_t y = 0;
  bool on = true;
};

struct GLYPH_SPEC {
  std::vector<std::vector<POINT>> contours;
  int32_t advance = 500;
  std::vector<uint8_t> program;  // the glyph's instructions
};

// The 'maxp' values the instructions need; maxSizeOfInstructions is taken
// from the longest glyph program.
struct MAXP_SPEC {
  uint16_t max_zones = 1;
  uint16_t max_twilight_points = 0;
  uint16_t max_storage = 0;
  uint16_t max_function_defs = 0;
  uint16_t max_instruction_defs = 0;
  uint16_t max_stack_elements = 0;
};

struct FONT_SPEC {
  uint16_t upm = 1000;
  std::vector<GLYPH_SPEC> glyphs;  // glyph 0 is an empty .notdef before them
  std::vector<int16_t> cvt;
  std::vector<uint8_t> fpgm;
  std::vector<uint8_t> prep;
  MAXP_SPEC maxp;
};

inline std::string HexOf(const std::vector<uint8_t>& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  for (uint8_t b : bytes) {
    s += digits[b >> 4];
    s += digits[b & 15];
  }
  return s;
}

inline uint16_t LongestProgram(const FONT_SPEC& spec) {
  size_t longest = 0;
  for (const GLYPH_SPEC& g : spec.glyphs)
    longest = std::max(longest, g.program.size());
  return uint16_t(std::min<size_t>(longest, 65535));
}

// The fixture script that assembles the font (see tt_font_builder.h).
inline std::string FixtureScript(const FONT_SPEC& spec) {
  std::string py = "order = ['.notdef']\nglyphs = {}\nwidths = {'.notdef': 500}\ncmap = {}\n";
  for (size_t i = 0; i < spec.glyphs.size(); ++i) {
    const GLYPH_SPEC& g = spec.glyphs[i];
    const std::string name = "'g" + std::to_string(i) + "'";
    std::string contours = "[";
    for (const auto& contour : g.contours) {
      contours += "[";
      for (const POINT& p : contour)
        contours +=
            "(" + std::to_string(p.x) + "," + std::to_string(p.y) + "," + (p.on ? "1" : "0") + "),";
      contours += "],";
    }
    contours += "]";
    py += "order.append(" + name + ")\n";
    py += "glyphs[" + name + "] = simple(" + contours + ", program=bytes.fromhex('" +
          HexOf(g.program) + "'))\n";
    py += "widths[" + name + "] = " + std::to_string(g.advance) + "\n";
    py += "cmap[" + std::to_string(0x41 + i) + "] = " + name + "\n";
  }
  std::vector<uint8_t> cvt;
  for (int16_t v : spec.cvt) {
    cvt.push_back(uint8_t(uint16_t(v) >> 8));
    cvt.push_back(uint8_t(v));
  }
  py += "fb = build(order, glyphs=glyphs, widths=widths, upm=" + std::to_string(spec.upm) +
        ", cmap=cmap)\n";
  py += "font = fb.font\n";
  if (!spec.fpgm.empty()) py += "raw(font, 'fpgm', bytes.fromhex('" + HexOf(spec.fpgm) + "'))\n";
  if (!spec.prep.empty()) py += "raw(font, 'prep', bytes.fromhex('" + HexOf(spec.prep) + "'))\n";
  if (!cvt.empty()) py += "raw(font, 'cvt ', bytes.fromhex('" + HexOf(cvt) + "'))\n";
  const MAXP_SPEC& m = spec.maxp;
  py += "m = font['maxp']\n";
  py += "m.maxZones = " + std::to_string(m.max_zones) + "\n";
  py += "m.maxTwilightPoints = " + std::to_string(m.max_twilight_points) + "\n";
  py += "m.maxStorage = " + std::to_string(m.max_storage) + "\n";
  py += "m.maxFunctionDefs = " + std::to_string(m.max_function_defs) + "\n";
  py += "m.maxInstructionDefs = " + std::to_string(m.max_instruction_defs) + "\n";
  py += "m.maxStackElements = " + std::to_string(m.max_stack_elements) + "\n";
  py += "m.maxSizeOfInstructions = " + std::to_string(LongestProgram(spec)) + "\n";
  py += "save(fb)\n";
  return py;
}

// The hinting values of a font file's 'maxp' table, for checking that the
// assembler kept what it was given; all 0 for a table too short to hold them.
inline MAXP_SPEC MaxpOf(const std::vector<uint8_t>& file) {
  const std::vector<uint8_t> m = sfnttest::TableBytes(file, "maxp");
  MAXP_SPEC spec;
  if (m.size() < 26) return spec;
  spec.max_zones = uint16_t(sfnttest::Get16(m, 14));
  spec.max_twilight_points = uint16_t(sfnttest::Get16(m, 16));
  spec.max_storage = uint16_t(sfnttest::Get16(m, 18));
  spec.max_function_defs = uint16_t(sfnttest::Get16(m, 20));
  spec.max_instruction_defs = uint16_t(sfnttest::Get16(m, 22));
  spec.max_stack_elements = uint16_t(sfnttest::Get16(m, 24));
  return spec;
}

inline bool SameMaxp(const MAXP_SPEC& a, const MAXP_SPEC& b) {
  return a.max_zones == b.max_zones && a.max_twilight_points == b.max_twilight_points &&
         a.max_storage == b.max_storage && a.max_function_defs == b.max_function_defs &&
         a.max_instruction_defs == b.max_instruction_defs &&
         a.max_stack_elements == b.max_stack_elements;
}

// The assembled font; empty (and a failed test) when it could not be made.
inline std::vector<uint8_t> BuildFont(const FONT_SPEC& spec) {
  const std::string script = FixtureScript(spec);
  ttfixtures::FontSet set(std::vector<ttfixtures::Fixture>{{"hinted", script.c_str()}});
  return set.Bytes("hinted");
}

// A font written to a file of its own, removed with it.
class FontFile {
 public:
  explicit FontFile(const std::vector<uint8_t>& bytes) {
    folder_ = std::filesystem::temp_directory_path() /
              ("serivox-hinted-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder_);
    path_ = (folder_ / "font.ttf").string();
    written_ = t1test::WriteFileBytes(path_, std::string(bytes.begin(), bytes.end()));
  }
  ~FontFile() {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  FontFile(const FontFile&) = delete;
  FontFile& operator=(const FontFile&) = delete;

  bool Written() const { return written_; }
  const std::string& Path() const { return path_; }
  std::string Folder() const { return folder_.string(); }

 private:
  std::filesystem::path folder_;
  std::string path_;
  bool written_ = false;
};

// A font loaded by FreeType with its bytecode interpreter of one version.
class FreeTypeFace {
 public:
  FreeTypeFace(const std::string& path, unsigned version) {
    if ((error_ = FT_Init_FreeType(&library_))) return;
    FT_UInt v = version;
    if ((error_ = FT_Property_Set(library_, "truetype", "interpreter-version", &v))) return;
    error_ = FT_New_Face(library_, path.c_str(), 0, &face_);
  }
  ~FreeTypeFace() {
    if (face_) FT_Done_Face(face_);
    if (library_) FT_Done_FreeType(library_);
  }
  FreeTypeFace(const FreeTypeFace&) = delete;
  FreeTypeFace& operator=(const FreeTypeFace&) = delete;

  // The error of making the face, 0 when it loaded.
  FT_Error Error() const { return error_; }
  long GlyphCount() const { return face_ ? face_->num_glyphs : 0; }
  FT_Error SetSize(int ppm) { return face_ ? FT_Set_Pixel_Sizes(face_, 0, FT_UInt(ppm)) : error_; }
  // Loads the glyph at the size set, pedantically, so that a bytecode error
  // in the font program, the pre-program or the glyph's program is an error.
  FT_Error Load(long glyph) {
    return face_ ? FT_Load_Glyph(face_, FT_UInt(glyph), FT_LOAD_PEDANTIC | FT_LOAD_NO_BITMAP)
                 : error_;
  }
  // The points of the glyph last loaded, in 26.6 pixels after its
  // instructions ran.
  std::vector<FT_Vector> Points() const {
    if (!face_) return {};
    const FT_Outline& o = face_->glyph->outline;
    return std::vector<FT_Vector>(o.points, o.points + o.n_points);
  }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
  FT_Error error_ = 0;
};

// Every glyph at every size from first to last ppm under both bytecode
// interpreter versions. Each failure is "glyph g ppm p version v error e"
// (glyph -1 for a failure of the face or the size).
inline std::vector<std::string> FreeTypeFailures(const std::string& path, int first = 8,
                                                 int last = 72) {
  std::vector<std::string> failures;
  auto fail = [&](long glyph, int ppm, unsigned version, FT_Error error) {
    failures.push_back("glyph " + std::to_string(glyph) + " ppm " + std::to_string(ppm) +
                       " version " + std::to_string(version) + " error " + std::to_string(error));
  };
  for (unsigned version : {35u, 40u}) {
    FreeTypeFace face(path, version);
    if (face.Error()) {
      fail(-1, 0, version, face.Error());
      continue;
    }
    for (int ppm = first; ppm <= last; ++ppm) {
      if (FT_Error e = face.SetSize(ppm)) {
        fail(-1, ppm, version, e);
        continue;
      }
      for (long g = 0; g < face.GlyphCount(); ++g)
        if (FT_Error e = face.Load(g)) fail(g, ppm, version, e);
    }
  }
  return failures;
}

inline std::string Joined(const std::vector<std::string>& lines, size_t most = 20) {
  std::string s;
  for (size_t i = 0; i < lines.size() && i < most; ++i)
    s += lines[i] + "\n";
  if (lines.size() > most) s += "... " + std::to_string(lines.size() - most) + " more\n";
  return s;
}

// What is wrong with ttx's disassembly of the font program and the
// pre-program; empty when it ran, and both tables (when the font has them)
// came out as instructions, not as undecodable bytes.
inline std::string DisassemblyProblems(const FontFile& font, bool hasFpgm, bool hasPrep) {
  const t1test::ToolRun run =
      t1test::RunTool("ttx -q -t fpgm -t prep -o - '" + font.Path() + "' 2>&1");
  std::string problems;
  if (run.status != 0) problems += "ttx exited with " + std::to_string(run.status) + "\n";
  const std::string& out = run.output;
  auto has = [&](const char* text) { return out.find(text) != std::string::npos; };
  if (hasFpgm && !(has("<fpgm>") && has("FDEF[ ]"))) problems += "no font program listing\n";
  if (hasPrep && !has("<prep>")) problems += "no pre-program listing\n";
  if (has("<bytecode>")) problems += "undecodable bytes\n";
  return problems.empty() ? problems : problems + out.substr(0, 4000);
}

// OTS's verdict: empty when it accepts the font, else what it said.
inline std::string SanitizerProblems(const FontFile& font) {
  const t1test::ToolRun run =
      t1test::RunTool("ots-sanitize '" + font.Path() + "' '" + font.Folder() + "/clean.ttf' 2>&1");
  return run.status == 0
             ? std::string()
             : "ots-sanitize exited with " + std::to_string(run.status) + "\n" + run.output;
}

inline bool HaveTools() {
  return ttfixtures::FontSet::HavePython() && t1test::HaveTool("ttx") &&
         t1test::HaveTool("ots-sanitize");
}

}  // namespace hintedfont
