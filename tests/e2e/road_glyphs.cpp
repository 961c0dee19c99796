// Step 4: the advance width of "a" typed in the Transformation dialog's
// "Set width" field, "a" copied to "b" through the clipboard, a glyph
// renamed with the Rename Glyph dialog, and a glyph's outline deleted and
// brought back with undo.
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "e2e/road.h"
#include "editors/edit_wnd.h"
#include "editors/font_chart_frame.h"
#include "editors/glyph_window.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/points.h"

namespace road {

namespace road_glyphs_detail {

// A point on a child window's caption: clicking it activates the window
// (and gives it the keys) without touching what it shows.
ui::Point CaptionPoint(const ui::Window* window, int fromRight = -1) {
  const ui::Rect frame = window->GetWindowRect();
  const int32_t x = fromRight < 0 ? frame.left + frame.Width() / 2 : frame.right - fromRight;
  return {x, frame.top + 8};
}

bool ClickCaption(const ui::Window* window, int fromRight = -1) {
  const ui::Point p = CaptionPoint(window, fromRight);
  return Xdo({"mousemove", X(p), Y(p), "click", "1"});
}

// Gives the glyph window the keys with a click on its caption; a maximised
// window shows no caption of its own, and is the active one already.
bool ActivateByCaption(Road& road, FGEDIT* window) {
  bool maximized = false;
  road.frame->MDIGetActive(&maximized);
  if (maximized && road.frame->MDIGetActive() == window) return true;
  return ClickCaption(window);
}

// The glyph window of the glyph, made active as a person does it: the font
// window brought to the front by its caption, then a double click on the
// glyph's cell.
FGEDIT* OpenFromTheFontWindow(Road& road, const char* name) {
  FCHART* chart = FontWindow(road);
  if (!chart) return nullptr;
  // The right end of the caption: glyph windows open over its left part.
  ClickCaption(chart, 40);
  return OpenGlyphWindow(road, name);
}

// The keys that type the text, added to an xdotool "key" command (whose
// arguments end where the next command starts, unlike "type", which takes
// every argument after it as text).
void AddKeys(std::vector<std::string>* input, const std::string& text) {
  for (char c : text)
    input->push_back(c == '.' ? std::string("period") : std::string(1, c));
}

}  // namespace road_glyphs_detail

namespace rgd = road_glyphs_detail;

void MetricsClipboardAndNames(Road& road) {
  FONT* font = CurrentFont();
  ASSERT_NE(font, nullptr);
  const int32_t indexA = GlyphIndex(font, "a");
  const int32_t indexB = GlyphIndex(font, "b");
  ASSERT_GE(indexA, 0);
  ASSERT_GE(indexB, 0);
  FGEDIT* window = ActiveGlyphWindow(road);
  if (!window || !window->view() || window->view()->glyphIndex != indexA)
    window = rgd::OpenFromTheFontWindow(road, "a");
  ASSERT_NE(window, nullptr);

  // --- The advance width: Glyph > Transform (Ctrl+T), the Metrics group's
  // "Set width" chosen with the arrow keys, the width typed into its field,
  // then Enter in the action tree for OK. The action centres the outline in
  // the new width.
  {
    const GLYPH before(*font->GetGlyph(indexA));
    SRECT box;
    before.GetBoundingRect(0, &box, &font->glyphs, 0);
    const int32_t width = before.Width() + 37;
    const int32_t shift = (width - (box.xMax - box.xMin)) / 2 - box.xMin;
    ASSERT_TRUE(rgd::ActivateByCaption(road, window));
    std::vector<std::string> input = {
        "key", "ctrl+t", "sleep", "0.5",
        // The tree: the third group (Metrics), open, its first action.
        "key", "Home", "Down", "Down", "Right", "Down", "sleep", "0.2",
        // Past OK and Cancel and the alignment list to the width.
        "key", "Tab", "Tab", "Tab", "Tab", "ctrl+a"};
    rgd::AddKeys(&input, std::to_string(width));
    // Back round to the tree, where Enter is OK.
    for (const char* key : {"Tab", "Tab", "Return"})
      input.push_back(key);
    ASSERT_TRUE(Xdo(input));
    WaitFor([&] { return font->GetGlyph(indexA)->Width() == width; }, 3);
    const GLYPH* a = font->GetGlyph(indexA);
    EXPECT_EQ(a->Width(), width);
    EXPECT_NE(font->modified, 0);
    GLYPH expected(before);
    expected.CONTOUR::Shift(-1, SPOINT::Wrap(shift, 0), 0, -1);
    expected.SetWidth(0, int16_t(width));
    EXPECT_EQ(Outline(a), Outline(&expected));
    // The change is one step of the glyph's undo: Ctrl+Z, typed straight
    // after the dialog has gone, gives the glyph as it was, Ctrl+Y the new
    // width again.
    ASSERT_TRUE(Xdo({"key", "ctrl+z"}));
    EXPECT_EQ(Outline(font->GetGlyph(indexA)), Outline(&before));
    ASSERT_TRUE(Xdo({"key", "ctrl+y"}));
    EXPECT_EQ(Outline(font->GetGlyph(indexA)), Outline(&expected));
    a = font->GetGlyph(indexA);
    road.advanceOfA = a->Width();
    Shot(road, "a_new_width");
  }

  // --- "a" to "b" through the clipboard: Edit > Copy Glyph in the window of
  // "a", "b" opened from the font window, Edit > Paste Glyph there.
  const std::string outlineA = Outline(font->GetGlyph(indexA));
  const std::string outlineB = Outline(font->GetGlyph(indexB));
  ASSERT_NE(outlineA, outlineB);
  ASSERT_TRUE(rgd::ActivateByCaption(road, window));
  ASSERT_TRUE(Xdo({"key", "alt+e", "sleep", "0.3", "key", "g"}));
  FGEDIT* windowB = rgd::OpenFromTheFontWindow(road, "b");
  ASSERT_NE(windowB, nullptr);
  ASSERT_TRUE(Xdo({"key", "alt+e", "sleep", "0.3", "key", "y"}));
  WaitFor([&] { return Outline(font->GetGlyph(indexB)) == outlineA; }, 3);
  EXPECT_EQ(Outline(font->GetGlyph(indexB)), outlineA);
  EXPECT_EQ(Outline(font->GetGlyph(indexA)), outlineA);
  EXPECT_STREQ(font->GetGlyph(indexB)->Name(), "b");
  ASSERT_EQ(font->GetGlyph(indexB)->UnicodeCount(), 1);
  EXPECT_EQ(font->GetGlyph(indexB)->GetUnicode(0), 0x62);
  EXPECT_EQ(GlyphIndex(font, "b"), indexB);
  Shot(road, "a_pasted_into_b");

  // --- The outline of "b" deleted (Ctrl+A, Delete) and brought back with
  // Ctrl+Z; one more undo takes the paste back, redo puts it again.
  ASSERT_TRUE(Xdo({"key", "ctrl+a", "Delete"}));
  WaitFor([&] { return font->GetGlyph(indexB)->NodeCount() == 0; }, 3);
  EXPECT_EQ(font->GetGlyph(indexB)->NodeCount(), 0);
  Shot(road, "b_outline_deleted");
  ASSERT_TRUE(Xdo({"key", "ctrl+z"}));
  EXPECT_EQ(Outline(font->GetGlyph(indexB)), outlineA);
  ASSERT_TRUE(Xdo({"key", "ctrl+z"}));
  EXPECT_EQ(Outline(font->GetGlyph(indexB)), outlineB);
  ASSERT_TRUE(Xdo({"key", "ctrl+y"}));
  EXPECT_EQ(Outline(font->GetGlyph(indexB)), outlineA);
  Shot(road, "b_after_undo_and_redo");

  // --- Rename: "z" chosen with a click in the font window, Glyph > Rename
  // Glyph, the new name typed in its field (two Tabs past the current
  // values), Enter. Its outline and Unicode value stay.
  {
    const int32_t indexZ = GlyphIndex(font, "z");
    ASSERT_GE(indexZ, 0);
    const std::string outlineZ = Outline(font->GetGlyph(indexZ));
    FCHART* chart = FontWindow(road);
    ASSERT_NE(chart, nullptr);
    ASSERT_TRUE(rgd::ClickCaption(chart, 40));
    const ui::Point cell = GlyphCellPoint(road, "z");
    ASSERT_GE(cell.x, 0);
    ASSERT_TRUE(Xdo({"mousemove", X(cell), Y(cell), "click", "1"}));
    std::vector<std::string> input = {"key", "alt+g", "sleep", "0.3", "key", "r", "sleep", "0.5",
                                      "key", "Tab", "Tab"};
    rgd::AddKeys(&input, "z.alt");
    input.push_back("Return");
    ASSERT_TRUE(Xdo(input));
    EXPECT_EQ(GlyphIndex(font, "z"), -1);
    EXPECT_EQ(GlyphIndex(font, "z.alt"), indexZ);
    const GLYPH* renamed = font->GetGlyph(indexZ);
    EXPECT_STREQ(renamed->Name(), "z.alt");
    ASSERT_EQ(renamed->UnicodeCount(), 1);
    EXPECT_EQ(renamed->GetUnicode(0), 0x7A);
    EXPECT_EQ(Outline(renamed), outlineZ);
    Shot(road, "z_renamed");
  }
}

}  // namespace road
