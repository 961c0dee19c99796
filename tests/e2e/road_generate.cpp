// Step 6: OpenType (CFF) and TrueType fonts generated from the menu, the
// type chosen and the name typed in the Generate Font dialog. Each file must
// pass the OpenType sanitizer, load in FreeType glyph by glyph, and shape
// "Hamburgefonstiv" with the width the road gave "a".
#include "e2e/road.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <regex>
#include <string>
#include <vector>

#include "model/font.h"
#include "platform/child_process_testing.h"
#include "registry/font_registry.h"
#include "support/screen_capture.h"

namespace road {

namespace road_generate_detail {

// Loads every glyph of the file without scaling; the indices FreeType
// refused, or a reason the file was not opened at all.
std::string FreeTypeFailures(const std::string& path, long* glyphCount) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return "FreeType does not start";
  std::string failures;
  FT_Face face = nullptr;
  if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
    failures = "FreeType does not open " + path;
  } else {
    *glyphCount = face->num_glyphs;
    for (FT_Long i = 0; i < face->num_glyphs; ++i)
      if (FT_Load_Glyph(face, FT_UInt(i), FT_LOAD_NO_SCALE) != 0)
        failures += " " + std::to_string(i);
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return failures;
}

// The advance hb-shape gives the first "a" of the text (font units: the
// scale defaults to the units per em); -1 when its output has none.
int32_t ShapedAdvanceOfA(const std::string& path, std::string* output) {
  const std::string text = "Hamburgefonstiv";
  if (screencap::RunProgram({"hb-shape", "--no-glyph-names", "--output-format=json", path, text},
                            output) != 0)
    return -1;
  // One record per glyph, clusters in text order; "a" is the second letter.
  const std::regex record(R"re(\{"g":\d+,"cl":(\d+),"dx":-?\d+,"dy":-?\d+,"ax":(-?\d+))re");
  for (std::sregex_iterator it(output->begin(), output->end(), record), end; it != end; ++it)
    if (std::stoi((*it)[1]) == 1) return std::stoi((*it)[2]);
  return -1;
}

// File > Generate Font..., the type chosen in the "Files of type" list by
// its place under the first entry, then back to the name field (Shift+Tab
// over the Save button: Alt+N is also the font-name field's key) and the
// whole path typed over the offered name, Return.
// `answers`, when not empty, are the keys for a question the writer asks.
void Generate(Road& road, int typeSteps, const std::filesystem::path& path,
              const std::vector<std::string>& answers) {
  std::vector<std::string> keys = {"key", "alt+f", "sleep", "0.6", "key", "g",
                                   "sleep", "1",   "key", "alt+t", "key", "Home"};
  for (int i = 0; i < typeSteps; ++i) {
    keys.push_back("key");
    keys.push_back("Down");
  }
  for (const std::string& k : {"key", "shift+Tab", "key", "shift+Tab", "key", "ctrl+a", "type",
                               "--delay", "20"})
    keys.push_back(k);
  keys.push_back(path.string());
  std::vector<std::vector<std::string>> runs = {keys, {"key", "Return"}};
  if (!answers.empty()) runs.push_back(answers);
  MenuKeys(road, runs);
}

}  // namespace road_generate_detail

void GenerateFonts(Road& road) {
  using namespace road_generate_detail;
  ASSERT_GE(road.advanceOfA, 0) << "the steps before gave \"a\" no width to look for";
  ASSERT_NE(CurrentFont(), nullptr);
  const int32_t glyphs = CurrentFont()->GlyphCount();

  // The name is typed without an extension, as a designer types it after
  // choosing the type: the file gets the type's extension.
  struct Case {
    const char* type;  // as the dialog lists it
    int typeSteps;     // below "All Font Files"
    const char* file;
    std::vector<std::string> answers;
  };
  const Case cases[] = {
      {"OpenType-CFF (*.otf)", 2, "RoadSans.otf", {}},
      // The font window shows names, the TrueType options export Unicode:
      // asked whether to export names instead, the designer says No (the
      // shaping below needs the Unicode character map).
      {"TrueType (*.ttf)", 1, "RoadSans.ttf", {"sleep", "1.5", "key", "n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const std::filesystem::path path = road.dir / c.file;
    Generate(road, c.typeSteps, road.dir / "RoadSans", c.answers);
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(path); }, 10)) << path;

    std::string sanitizer;
    EXPECT_EQ(screencap::RunProgram({"ots-sanitize", path.string()}, &sanitizer), 0) << sanitizer;
    long loaded = 0;
    EXPECT_EQ(FreeTypeFailures(path.string(), &loaded), "");
    // Every glyph of the font, and the .notdef the writer puts first when
    // the font has none.
    EXPECT_GE(loaded, glyphs);
    std::string shaped;
    EXPECT_EQ(ShapedAdvanceOfA(path.string(), &shaped), road.advanceOfA) << shaped;
    Shot(road, std::string("generated_") + path.extension().string().substr(1));
  }
}

}  // namespace road
