// The Classes panel's text rules without windows: the name of a class text,
// the member list written as text, the text made again after the list
// changed, and the status line.
#include "editors/classes_panel_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace classes_panel_text_test {

using class_panel::MEMBER;

TEST(ClassesPanelText, SplitClassNameTakesThePartBeforeTheFirstColon) {
  const struct {
    const char* text;
    const char* name;
  } cases[] = {
      {"caps: A B C", "caps"},
      {"_A: A' Agrave", "_A"},
      {"a:b: c", "a"},  // the first colon ends the name
      {": A B", ""},    // an empty name before the colon
      {"A B C", ""},    // no colon at all
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(class_panel::SplitClassName(c.text), c.name) << c.text;
}

TEST(ClassesPanelText, ListToTextWritesRowsInOrderWithTheKeyMarked) {
  EXPECT_EQ(class_panel::ListToText({}), "");
  EXPECT_EQ(class_panel::ListToText({{"A", false}}), "A");
  EXPECT_EQ(class_panel::ListToText({{"Agrave", false}, {"A", true}, {"Aacute", false}}),
            "Agrave A' Aacute");
  EXPECT_EQ(class_panel::ListToText({{"T", true}}), "T'");
}

TEST(ClassesPanelText, RebuildTextKeepsTheNameOrNumbersANewOne) {
  const struct {
    const char* text;
    int classCount;
    int currentRow;
    const char* name;
    const char* rebuilt;
  } cases[] = {
      {"caps: X", 3, 1, "caps", "caps: A B"},
      // Accepted without a colon: the rebuild names it by the current row.
      {"A B", 3, 1, "class2", "class2: A B"},
      {"", 5, 0, "class1", "class1: A B"},
      // A font without classes: the first class, whatever the row says.
      {"", 0, -1, "class1", "class1: A B"},
      {"no colon", 0, 4, "class1", "class1: A B"},
  };
  for (const auto& c : cases) {
    const class_panel::REBUILT r =
        class_panel::RebuildText(c.text, "A B", c.classCount, c.currentRow);
    EXPECT_EQ(r.name, c.name) << c.text;
    EXPECT_EQ(r.text, c.rebuilt) << c.text;
  }
  EXPECT_EQ(class_panel::RebuildText("caps: A", "", 1, 0).text, "caps: ");
}

TEST(ClassesPanelText, UpdateStatusCountsGlyphsAndNamesKerningClasses) {
  const struct {
    const char* shown;
    int members;
    const char* status;
  } cases[] = {
      {"caps", 0, "This class doesn't have any glyphs"},
      {"caps", 1, "This class contains one glyph"},
      {"caps", 7, "This class contains 7 glyphs"},
      {"_A", 0, "This kerning class doesn't have any glyphs"},
      {"_A", 1, "This kerning class contains one glyph"},
      {"_A", 12, "This kerning class contains 12 glyphs"},
      {"", 0, "This class doesn't have any glyphs"},  // no class left
      {"a_b", 2, "This class contains 2 glyphs"},     // "_" only counts first
  };
  for (const auto& c : cases)
    EXPECT_EQ(class_panel::UpdateStatus(c.shown, c.members), c.status) << c.shown << c.members;
}

}  // namespace classes_panel_text_test

}  // namespace
