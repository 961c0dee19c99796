// Step 5: the font saved as a native file through Save As (its name typed
// into the file dialog), closed, and opened again from the recent-file list
// at the bottom of the File menu; every glyph comes back as it was saved.
#include "e2e/road.h"

#include <memory>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "formats/vfb.h"
#include "model/font.h"
#include "model/glyph.h"
#include "registry/font_registry.h"

namespace road {

namespace road_save_detail {

// Every glyph's name and outline, in the font's order.
std::vector<std::string> GlyphsOf(const FONT& font) {
  std::vector<std::string> glyphs;
  for (int32_t i = 0; i < font.GlyphCount(); ++i) {
    const GLYPH* glyph = font.GetGlyph(i);
    const char* name = glyph ? glyph->Name() : nullptr;
    glyphs.push_back(std::string(name ? name : "(unnamed)") + "\n" + Outline(glyph));
  }
  return glyphs;
}

// The names and outlines the first differing glyphs of two lists show, for
// a failure message (all of them would drown it).
std::string Differences(const std::vector<std::string>& want,
                        const std::vector<std::string>& got) {
  std::string text = "glyphs " + std::to_string(want.size()) + " vs " + std::to_string(got.size());
  int shown = 0;
  for (size_t i = 0; i < std::min(want.size(), got.size()) && shown < 3; ++i) {
    if (want[i] == got[i]) continue;
    text += "\n--- glyph " + std::to_string(i) + " saved:\n" + want[i] + "--- read:\n" + got[i];
    ++shown;
  }
  return text;
}

}  // namespace road_save_detail

void SaveCloseAndReopen(Road& road) {
  using namespace road_save_detail;
  FONT* font = CurrentFont();
  ASSERT_NE(font, nullptr);
  // The metrics step gave "a" its new width, still unsaved.
  ASSERT_GE(road.advanceOfA, 0);
  ASSERT_NE(font->modified, 0);

  // File > Save As..., the whole path typed over the offered name, Return.
  const std::filesystem::path vfb = road.dir / "RoadSans.vfb";
  MenuKeys(road, {{"key", "alt+f", "sleep", "0.6", "key", "a", "sleep", "1", "key", "ctrl+a",
                   "type", "--delay", "20", vfb.string()},
                  {"key", "Return"}});
  ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(vfb); }, 5)) << vfb;
  font = CurrentFont();
  ASSERT_NE(font, nullptr);
  road.vfbPath = vfb;
  EXPECT_EQ(font->modified, 0);
  EXPECT_EQ(g_FontRegistry.entries[size_t(g_FontRegistry.current)].fileName, vfb.string());
  const std::vector<std::string> saved = GlyphsOf(*font);
  {
    OPENSTREAM in(vfb.c_str(), 1);
    FONT* read = nullptr;
    FONT* second = nullptr;
    const int result = in.ReadFont(&read, &second, 0);
    std::unique_ptr<FONT> owned(read), secondOwned(second);
    ASSERT_EQ(result, 1);
    const std::vector<std::string> back = GlyphsOf(*read);
    EXPECT_TRUE(back == saved) << Differences(saved, back);
  }
  Shot(road, "saved_as_vfb");

  // File > Close: the font had just been saved, so nothing is asked.
  MenuKeys(road, {{"key", "alt+f", "sleep", "0.6", "key", "c"}});
  ASSERT_TRUE(WaitFor([] { return g_FontRegistry.Count() == 0; }, 5));
  EXPECT_EQ(FontWindow(road), nullptr);
  Shot(road, "closed");

  // The saved file is the first entry of the recent-file list: its number.
  MenuKeys(road, {{"key", "alt+f", "sleep", "0.6", "key", "1"}});
  ASSERT_TRUE(WaitFor([] { return g_FontRegistry.Count() == 1 && CurrentFont(); }, 10));
  font = CurrentFont();
  EXPECT_EQ(g_FontRegistry.entries[size_t(g_FontRegistry.current)].fileName, vfb.string());
  EXPECT_EQ(font->modified, 0);
  const std::vector<std::string> reopened = GlyphsOf(*font);
  EXPECT_TRUE(reopened == saved) << Differences(saved, reopened);
  WaitFor([&] { return FontWindow(road) != nullptr; }, 5);
  ASSERT_NE(FontWindow(road), nullptr);
  Shot(road, "reopened_from_recent");
}

}  // namespace road
