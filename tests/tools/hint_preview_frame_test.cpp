/*
 * Checks how the preview frame turns profile entries into a screen position and a show choice.
 * Each test writes integers into the application profile and then calls a static reader of the
 * frame, so no window is created. The profile is state shared between tests, which is why the
 * fixture clears the three keys before and after each one.
 */
#include "tools/hint_preview_frame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "settings/settings_store.h"

namespace {

class HintPreviewFrameTest : public ::testing::Test {
 protected:
  void SetUp() override { Clear(); }
  void TearDown() override { Clear(); }
  static void Clear() {
    for (const char* key :
         {T1_PREVIEW_FRAME::kPosXKey, T1_PREVIEW_FRAME::kPosYKey, T1_PREVIEW_FRAME::kShowKey})
      AppProfile().Remove(T1_PREVIEW_FRAME::kSection, key);
  }
};

TEST_F(HintPreviewFrameTest, TheStoredPlaceStaysOnTheDesktop) {
  const ui::Rect view{200, 150, 600, 450};
  const ui::Size screen{1280, 1024};
  const struct {
    const char* meaning;
    std::optional<int32_t> x, y;
    ui::Point expected;
  } cases[] = {
      {"nothing stored: the view's left edge, 100 below its top", {}, {}, {200, 250}},
      {"inside the screen", 40, 700, {40, 700}},
      {"beyond the width and height", 5000, 3000, {1280, 1024}},
      // Compared unsigned, a negative place is beyond the far edge too.
      {"negative", -30, -1, {1280, 1024}},
      {"at the edges", 1280, 1024, {1280, 1024}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meaning);
    // Without this, a coordinate the case leaves unset would still hold the previous case's value.
    Clear();
    if (c.x) AppProfile().WriteInt(T1_PREVIEW_FRAME::kSection, T1_PREVIEW_FRAME::kPosXKey, *c.x);
    if (c.y) AppProfile().WriteInt(T1_PREVIEW_FRAME::kSection, T1_PREVIEW_FRAME::kPosYKey, *c.y);
    const ui::Point p = T1_PREVIEW_FRAME::StoredPlace(view, screen);
    EXPECT_EQ(p.x, c.expected.x);
    EXPECT_EQ(p.y, c.expected.y);
  }
}

TEST_F(HintPreviewFrameTest, TheShowChoiceIsReadUnderGeneral) {
  EXPECT_FALSE(T1_PREVIEW_FRAME::StoredShow());
  // Section and key are spelled out rather than taken from the constants, so changing a stored
  // name fails here.
  AppProfile().WriteInt("General", "ATM_PreviewShow", 1);
  EXPECT_TRUE(T1_PREVIEW_FRAME::StoredShow());
}

}  // namespace
