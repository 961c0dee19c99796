// The framework's pixel effects (highlight, gradient, drop shadow), their two
// colour functions, and the registry of command images.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/kiv_command_images.h"
#include "framework/kiv_framework.h"
#include "framework/kiv_global_data.h"
#include "framework/kiv_shading.h"
#include "platform/graphics.h"
#include "platform/window.h"
#include "platform/window_testing.h"

namespace {

using gfx::Color;
using gfx::Rgb;

// A canvas of one colour with a context drawing on it.
struct Canvas {
  // The bitmap is selected into the context for the whole life of the canvas, so what is drawn can
  // be read straight from the bitmap.
  Canvas(int32_t w, int32_t h, Color fill) : bitmap(gfx::Bitmap::Create(w, h, 32)) {
    dc.SelectBitmap(bitmap.get());
    Fill(fill);
  }
  void Fill(Color c) {
    const auto brush = gfx::Brush::Solid(c);
    dc.FillRect({0, 0, bitmap->width(), bitmap->height()}, brush.get());
  }
  Color At(int32_t x, int32_t y) const { return bitmap->GetPixel(x, y); }
  // Row by row from the top, pixel (x, y) at index y * width + x, for comparing whole canvases in
  // one check.
  std::vector<Color> Pixels() const {
    std::vector<Color> all;
    for (int32_t y = 0; y < bitmap->height(); ++y)
      for (int32_t x = 0; x < bitmap->width(); ++x) all.push_back(At(x, y));
    return all;
  }
  // Declared before the context and therefore destroyed after it, so the context does not outlive
  // the bitmap selected into it.
  std::unique_ptr<gfx::Bitmap> bitmap;
  gfx::DrawContext dc;
};

class ShadingTest : public ::testing::Test {
 protected:
  void SetUp() override { gfx::EnsureGraphics(); }
  void TearDown() override {
    // The platform is reset first, because the update that follows reads its colours and screen
    // depth. In the other order the framework would keep brushes made for the test's settings.
    ui::testing::ResetPlatform();
    KIVGlobal().UpdateSysColors();  // the light brush follows the screen's depth
  }
};

// Scaling multiplies each channel by the percentage and divides by 100, dropping the fraction: 255
// at 65 is 165.75 and gives 165. Above 255 it clamps. Blending weights the first colour by the
// percentage and the second by the rest: at 25, green is 0 x 0.25 + 200 x 0.75 = 150.
TEST(ShadingColorTest, ScaleAndBlendByChannel) {
  struct Case {
    const char* name;
    Color got;
    Color want;
  } const cases[] = {
      {"scale 110", ScaleColor(Rgb(200, 100, 50), 110), Rgb(220, 110, 55)},
      {"scale 200 clamps red", ScaleColor(Rgb(200, 100, 50), 200), Rgb(255, 200, 100)},
      {"scale 65 truncates", ScaleColor(Rgb(255, 255, 255), 65), Rgb(165, 165, 165)},
      {"scale 0 is black", ScaleColor(Rgb(12, 34, 56), 0), Rgb(0, 0, 0)},
      {"blend 100 gives a", BlendColors(Rgb(10, 200, 30), Rgb(250, 0, 99), 100), Rgb(10, 200, 30)},
      {"blend 0 gives b", BlendColors(Rgb(10, 200, 30), Rgb(250, 0, 99), 0), Rgb(250, 0, 99)},
      {"blend 25 per channel", BlendColors(Rgb(200, 0, 100), Rgb(0, 200, 0), 25), Rgb(50, 150, 25)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

TEST_F(ShadingTest, HighlightRectChangesAllButTheTransparentColour) {
  const Color kTransparent = Rgb(255, 0, 255);
  const Color kPixel = Rgb(100, 60, 200);
  const Color kHighlight = Rgb(0, 0, 128);
  const int index = ui::color::kHighlight;
  // A known highlight colour gives the -1 case a fixed result: blue is (200 + 128) / 2 = 164, and
  // red and green are halved towards 0.
  ui::SetSysColors(&index, &kHighlight, 1);
  struct Case {
    const char* name;
    int percentage;
    Color want;  // for a pixel that is not transparent, inside the rectangle
  } const cases[] = {
      {"100 changes nothing", 100, kPixel},
      {"50 halves the brightness", 50, Rgb(50, 30, 100)},
      {"150 brightens, clamped", 150, Rgb(150, 90, 255)},
      {"-1 goes halfway to the highlight", -1, Rgb(50, 30, 164)},
  };
  for (const Case& c : cases) {
    // A new canvas for each percentage, so that one effect is not applied on top of another.
    Canvas canvas(8, 6, kPixel);
    canvas.dc.SetPixel(3, 2, kTransparent);
    canvas.dc.SetPixel(4, 3, kTransparent);
    CKIVShading shading(canvas.dc);
    EXPECT_TRUE(shading.HighlightRect({1, 1, 7, 5}, c.percentage, kTransparent)) << c.name;
    EXPECT_EQ(canvas.At(3, 2), kTransparent) << c.name;
    EXPECT_EQ(canvas.At(4, 3), kTransparent) << c.name;
    EXPECT_EQ(canvas.At(1, 1), c.want) << c.name;
    // Right and bottom are exclusive: for {1, 1, 7, 5} the pixel (6, 4) is the last one inside and
    // (7, 5) the first one beyond it.
    EXPECT_EQ(canvas.At(6, 4), c.want) << c.name;
    EXPECT_EQ(canvas.At(0, 0), kPixel) << c.name << ": outside the rectangle";
    EXPECT_EQ(canvas.At(7, 5), kPixel) << c.name << ": outside the rectangle";
  }
}

TEST_F(ShadingTest, HighlightRectAtLowColourFillsTheCheckerboard) {
  gfx::DisplayCaps caps;
  caps.bitsPerPixel = 8;
  ui::testing::SetScreenCaps(caps);
  // Has to follow the change of caps: the brush for the pattern is rebuilt here for the new depth.
  KIVGlobal().UpdateSysColors();  // as after a change of display depth
  const Color face = ui::GetSysColor(ui::color::kButtonFace);
  const Color light = ui::GetSysColor(ui::color::kButtonHighlight);
  // If the two colours were equal, the checkerboard could not be told from a plain fill.
  ASSERT_NE(face, light);
  // Rows start with 0xAA: its leftmost bit is set and picks the highlight.
  Canvas canvas(8, 8, Rgb(1, 2, 3));
  CKIVShading shading(canvas.dc);
  // The whole canvas has the colour passed as transparent, and still it is covered completely: at
  // this depth neither that colour nor the percentage has a say.
  EXPECT_TRUE(shading.HighlightRect({0, 0, 8, 8}, 50, Rgb(1, 2, 3)));
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x)
      EXPECT_EQ(canvas.At(x, y), ((x + y) % 2 == 0) ? light : face) << x << "," << y;
}

TEST_F(ShadingTest, FillGradientGivesOnePixelBands) {
  const Color start = Rgb(10, 200, 0);
  const Color end = Rgb(250, 8, 64);
  // The colour of band i out of 64, multiplied before it is divided to keep the precision. Band 1
  // has red (640 + 240) / 64 = 13 and green (12800 - 192) / 64 = 197. The last band, 63, has red
  // 246, so the end colour itself, with 250, is not reached.
  const auto band = [&](int i) {
    const auto ch = [i](int s, int e) { return uint8_t((s * 64 + i * (e - s)) / 64); };
    return Rgb(ch(gfx::Red(start), gfx::Red(end)), ch(gfx::Green(start), gfx::Green(end)),
               ch(gfx::Blue(start), gfx::Blue(end)));
  };
  struct Case {
    const char* name;
    bool vertical;
    int32_t length;  // of the rectangle along the bands' direction
  } const cases[] = {
      {"vertical, 32 tall: every other band is empty", true, 32},
      {"horizontal, 64 wide: one band a column", false, 64},
      {"vertical, 128 tall: two rows a band", true, 128},
  };
  for (const Case& c : cases) {
    const Color kBack = Rgb(7, 7, 7);
    // Four pixels more than the gradient's length leave two free at either end, where the checks
    // for painting outside the rectangle look.
    Canvas canvas(c.vertical ? 5 : c.length + 4, c.vertical ? c.length + 4 : 5, kBack);
    CKIVShading shading(canvas.dc);
    if (c.vertical)
      shading.FillGradient(1, 2, 4, 2 + c.length, start, end, true);
    else
      shading.FillGradient(2, 1, 2 + c.length, 4, start, end, false);
    // With 32 pixels, band 0 spans 0 to 0 and is empty, so pixel 0 falls in band 1 and pixel k in
    // band 2k + 1. With 128 pixels, two neighbours share a band: pixels 0 and 1 are in band 0.
    for (int32_t k = 0; k < c.length; ++k) {
      // Pixel k from the start edge (the bottom when vertical) lies in the
      // band i with length x i / 64 <= k < length x (i + 1) / 64.
      int bandIndex = 0;
      while (int64_t(c.length) * (bandIndex + 1) / 64 <= k) ++bandIndex;
      // A vertical gradient starts at the bottom, so k counts upwards from the last row inside the
      // rectangle.
      const Color got = c.vertical ? canvas.At(2, 2 + c.length - 1 - k) : canvas.At(2 + k, 2);
      EXPECT_EQ(got, band(bandIndex)) << c.name << " pixel " << k;
    }
    // Nothing outside the rectangle.
    if (c.vertical) {
      EXPECT_EQ(canvas.At(2, 1), kBack) << c.name;
      EXPECT_EQ(canvas.At(2, 2 + c.length), kBack) << c.name;
      EXPECT_EQ(canvas.At(0, 5), kBack) << c.name;
    } else {
      EXPECT_EQ(canvas.At(1, 2), kBack) << c.name;
      EXPECT_EQ(canvas.At(2 + c.length, 2), kBack) << c.name;
    }
  }
}

// The popup menu's shadow: depth 6, 100 at the far edge, 65 next to the menu.
class ShadowTest : public ShadingTest {
 protected:
  // All channels are multiples of 20, so steps of 5 percent give whole numbers and rounding plays
  // no part in the expected colours.
  static constexpr Color kBack = Rgb(200, 180, 160);
  // With a depth of 6 the shadow reaches x = 29 and y = 39, well inside the canvas of 40 by 50.
  static constexpr gfx::Rect kMenu{4, 4, 24, 34};
  static constexpr int kDepth = 6;
};

TEST_F(ShadowTest, DarkestNextToTheRectangleAndFadingOutwards) {
  Canvas canvas(40, 50, kBack);
  // Both start out null. DrawShadow fills them with the finished strips, and the caller keeps them
  // for later repaints.
  std::unique_ptr<gfx::Bitmap> bottom, right;
  CKIVShading shading(canvas.dc);
  ASSERT_TRUE(shading.DrawShadow(kMenu, kDepth, 100, 65, bottom, right));
  ASSERT_TRUE(bottom && right);

  // Far enough along both bands to be past the fade at their starts, which ends 12 pixels from the
  // rectangle's corner.
  const int32_t midY = 20;
  const int32_t midX = 20;
  // Next to the rectangle: the inner value; each pixel further out a step
  // of (65 - 100) / 6 = -5 nearer the outer one; past the depth nothing.
  for (int j = 0; j < kDepth; ++j) {
    // From 65 percent beside the rectangle to 90 percent at j = 5. As the step is cut from 5.83 to
    // 5, the outermost pixel does not get to 95.
    const Color want = ScaleColor(kBack, 65 + 5 * j);
    EXPECT_EQ(canvas.At(kMenu.right + j, midY), want) << "right band, column " << j;
    EXPECT_EQ(canvas.At(midX, kMenu.bottom + j), want) << "bottom band, row " << j;
  }
  EXPECT_EQ(canvas.At(kMenu.right + kDepth, midY), kBack);
  EXPECT_EQ(canvas.At(midX, kMenu.bottom + kDepth), kBack);
  // The rectangle itself, and the bands' starts beside its corners, stay.
  EXPECT_EQ(canvas.At(midX, midY), kBack);
  EXPECT_EQ(canvas.At(kMenu.right, kMenu.top), kBack);
  // The band begins one depth below the rectangle's top, so the six rows beside the corner keep
  // the background.
  EXPECT_EQ(canvas.At(kMenu.right, kMenu.top + kDepth - 1), kBack);
  EXPECT_EQ(canvas.At(kMenu.left, kMenu.bottom), kBack);
  EXPECT_EQ(canvas.At(kMenu.left + kDepth - 1, kMenu.bottom), kBack);
  // The ends fade in: the first shadowed pixel is the outer value (no
  // change at 100), the ones after it darker and darker.
  EXPECT_EQ(canvas.At(kMenu.right, kMenu.top + kDepth), kBack);
  EXPECT_EQ(canvas.At(kMenu.right, kMenu.top + kDepth + 1), ScaleColor(kBack, 95));
  EXPECT_EQ(canvas.At(kMenu.left + kDepth + 2, kMenu.bottom), ScaleColor(kBack, 90));
  // Six pixels into the band the fade is over and the inner value itself applies, where going on
  // in steps of 5 would have given 70.
  EXPECT_EQ(canvas.At(kMenu.right, kMenu.top + 2 * kDepth), ScaleColor(kBack, 65));
  // Every pixel of the area is at most as dark as the inner value allows.
  for (int32_t y = 0; y < 50; ++y)
    for (int32_t x = 0; x < 40; ++x)
      EXPECT_GE(gfx::Red(canvas.At(x, y)), gfx::Red(ScaleColor(kBack, 65))) << x << "," << y;
}

// Having nothing to draw counts as success: the call returns true, leaves the canvas alone and
// creates no strips that a later call could take for saved ones.
TEST_F(ShadowTest, NothingAtDepthZeroOrForAnEmptyRectangle) {
  struct Case {
    const char* name;
    gfx::Rect rect;
    int depth;
  } const cases[] = {
      {"depth 0", kMenu, 0},
      {"empty rectangle", {10, 10, 10, 30}, kDepth},
  };
  for (const Case& c : cases) {
    Canvas canvas(40, 50, kBack);
    std::unique_ptr<gfx::Bitmap> bottom, right;
    CKIVShading shading(canvas.dc);
    EXPECT_TRUE(shading.DrawShadow(c.rect, c.depth, 100, 65, bottom, right)) << c.name;
    EXPECT_EQ(canvas.Pixels(), std::vector<Color>(40 * 50, kBack)) << c.name;
    EXPECT_FALSE(bottom || right) << c.name;
  }
}

TEST_F(ShadowTest, RepaintsFromTheSavedStripsUnchanged) {
  Canvas first(40, 50, kBack);
  std::unique_ptr<gfx::Bitmap> bottom, right;
  // The shading object is gone after this statement. What carries over to the next call is the
  // pair of strips held here.
  CKIVShading(first.dc).DrawShadow(kMenu, kDepth, 100, 65, bottom, right);
  const std::vector<Color> shadowed = first.Pixels();

  // Over the shadow already drawn: not darkened a second time.
  CKIVShading(first.dc).DrawShadow(kMenu, kDepth, 100, 65, bottom, right);
  // Were the effect computed anew over its own result, the pixel beside the rectangle would drop
  // from red 130 to 84.
  EXPECT_EQ(first.Pixels(), shadowed);

  // On a fresh canvas the strips are drawn back as they were saved, with
  // no pixel work.
  Canvas second(40, 50, kBack);
  // The canvas has the same background as the first one, because the strips hold finished pixels
  // and not a degree of darkening.
  CKIVShading(second.dc).DrawShadow(kMenu, kDepth, 100, 65, bottom, right);
  EXPECT_EQ(second.Pixels(), shadowed);
}

// One step applied to the registry. Clearing uses the command alone and a reset uses none of the
// fields, hence the defaults.
struct ImageOp {
  enum Kind { kSet, kClearUser, kResetAll } kind;
  uint32_t command = 0;
  int image = 0;
  bool user = false;
};
struct ImageLookup {
  uint32_t command;
  bool user;
  // The image expected from the lookup, or -1 where the command has none of that kind.
  int want;
};

// A command has either a default image or a user one. Whichever was set first blocks the other
// kind, while another image of the same kind replaces it: after user 7, default 3 is refused and
// user 9 is taken.
TEST(CommandImagesTest, OneKindOfImageACommand) {
  constexpr uint32_t kCmd = 0x8010;
  struct Case {
    const char* name;
    std::vector<ImageOp> ops;
    std::vector<ImageLookup> lookups;
    bool userMap;  // whether the user map holds storage at the end
  } const cases[] = {
      {"a default image blocks a user one until a reset",
       {{ImageOp::kSet, kCmd, 3, false}, {ImageOp::kSet, kCmd, 7, true}},
       {{kCmd, false, 3}, {kCmd, true, -1}},
       false},
      {"after a reset the user image is taken",
       {{ImageOp::kSet, kCmd, 3, false}, {ImageOp::kResetAll}, {ImageOp::kSet, kCmd, 7, true}},
       {{kCmd, false, -1}, {kCmd, true, 7}},
       true},
      {"a default image leaves a user image in force",
       {{ImageOp::kSet, kCmd, 7, true}, {ImageOp::kSet, kCmd, 3, false}, {ImageOp::kSet, kCmd, 9, true}},
       {{kCmd, true, 9}, {kCmd, false, -1}},
       true},
      {"ids 0 and -1 are never stored",
       {{ImageOp::kSet, 0, 3, false}, {ImageOp::kSet, 0xFFFFFFFF, 4, true}, {ImageOp::kSet, 0, 5, true}},
       {{0, false, -1}, {0, true, -1}, {0xFFFFFFFF, true, -1}, {0xFFFFFFFF, false, -1}},
       false},
      {"the last user image removed releases the map; a new one rebuilds it",
       {{ImageOp::kSet, kCmd, 7, true},
        {ImageOp::kSet, kCmd + 1, 8, true},
        {ImageOp::kClearUser, kCmd},
        {ImageOp::kClearUser, kCmd + 1},
        {ImageOp::kSet, kCmd + 2, 2, true}},
       {{kCmd, true, -1}, {kCmd + 1, true, -1}, {kCmd + 2, true, 2}},
       true},
      {"removing the last user image leaves no map",
       {{ImageOp::kSet, kCmd, 7, true}, {ImageOp::kClearUser, kCmd}},
       {{kCmd, true, -1}},
       false},
  };
  for (const Case& c : cases) {
    // Each row gets a registry of its own, and its steps run in the order listed, since the
    // outcome depends on which kind came first.
    KIVCommandImages images;
    for (const ImageOp& op : c.ops) {
      if (op.kind == ImageOp::kSet) images.SetCmdImage(op.command, op.image, op.user);
      if (op.kind == ImageOp::kClearUser) images.ClearUserCmdImage(op.command);
      if (op.kind == ImageOp::kResetAll) images.ResetAll();
    }
    for (const ImageLookup& l : c.lookups)
      EXPECT_EQ(images.GetCmdImage(l.command, l.user), l.want)
          << c.name << ": command " << l.command << (l.user ? " user" : " default");
    // Checked after the lookups, so that asking for a user image that does not exist must not
    // create the map either.
    EXPECT_EQ(images.HasUserMap(), c.userMap) << c.name;
  }
}

TEST(CommandImagesTest, TheProcessRegistryIsEmptiedByTheCleanUp) {
  KIVCommandImages& global = KIVCommandImages::Instance();
  // Two different commands, because one command could not hold both kinds at once.
  global.SetCmdImage(0x9001, 4, false);
  global.SetCmdImage(0x9002, 5, true);
  EXPECT_EQ(GetCmdImageOf(0x9001, false), 4);
  EXPECT_EQ(GetCmdImageOf(0x9002, true), 5);
  // Empties the registry but leaves the object in place: the reference taken above is still used
  // afterwards.
  KIVCleanUp();
  EXPECT_EQ(GetCmdImageOf(0x9001, false), -1);
  EXPECT_EQ(GetCmdImageOf(0x9002, true), -1);
  EXPECT_FALSE(global.HasUserMap());
}

}  // namespace
