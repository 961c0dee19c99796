#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "../support/outline_fixtures.h"
#include "hinting/tth_interpreter.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/image.h"

namespace {

// A font of upm 1000 owning one glyph: the square (100, 0)-(600, 500),
// advance 700.
struct SquareFont {
  std::unique_ptr<FONT> font = std::make_unique<FONT>(0);
  GLYPH* glyph = nullptr;

  SquareFont() {
    font->info.upm = 1000;
    auto g = std::make_unique<GLYPH>(1);
    fixtures::AddNode(*g, nMOVE, {{100, 0}});
    fixtures::AddNode(*g, nLINE, {{600, 0}});
    fixtures::AddNode(*g, nLINE, {{600, 500}});
    fixtures::AddNode(*g, nLINE, {{100, 500}});
    g->SetWidth(0, 700);
    glyph = g.release();
    font->glyphs.Append(&glyph, 1);
  }
};

// The image as rows of '#' (ink) and '.', top row first.
std::string Picture(const IMAGE& image) {
  std::string s;
  for (int32_t y = 0; y < image.height; ++y) {
    for (int32_t x = 0; x < image.width; ++x)
      s += image.GetPixel(x, y) ? '#' : '.';
    s += '\n';
  }
  return s;
}

TTH_POINT At(int32_t x, int32_t y, int16_t mode = TTH_POINT::kOnCurve) {
  TTH_POINT p;
  p.x = x;
  p.y = y;
  p.mode = mode;
  return p;
}

TEST(TthRenderBitmap, SquareAt12PixelsIsOneBlockOfSixBySix) {
  SquareFont f;
  TTH_INTERPRETER in(f.glyph, f.font.get());
  in.SetPPM(12);
  // At 12 ppm in 26.6: x 100 -> 76.8 -> 77, 600 -> 460.8 -> 461; y 0 -> 0,
  // 500 -> 384; the advance 700 -> 537.6 -> 538.
  ASSERT_EQ(in.outline[0].x, 77);
  ASSERT_EQ(in.outline[2].x, 461);
  ASSERT_EQ(in.outline[2].y, 384);

  IMAGE image;
  IRECT box;
  int16_t advance[2] = {-1, -1};
  in.RenderBitmap(&image, &box, advance);

  // Left 77 down to 64, bottom 0; right 461 + 64, top 384 + 64.
  EXPECT_EQ(box.xmin, 64);
  EXPECT_EQ(box.ymin, 0);
  EXPECT_EQ(box.xmax, 525);
  EXPECT_EQ(box.ymax, 448);
  // The origin at 0 pixels, the advance point at 538 / 64 = 8.4 -> 8.
  EXPECT_EQ(advance[0], 0);
  EXPECT_EQ(advance[1], 8);
  // w = round(461 / 64 = 7.2) = 7, h = round(448 / 64) = 7: 8 x 8 pixels,
  // rows of 2 bytes.
  ASSERT_EQ(image.width, 8);
  ASSERT_EQ(image.height, 8);
  EXPECT_EQ(image.rowBytes, 2);
  EXPECT_EQ(Picture(image),
            "........\n"
            "........\n"
            "######..\n"
            "######..\n"
            "######..\n"
            "######..\n"
            "######..\n"
            "######..\n");
  // Ink is a set bit: the first byte of the bottom row is 11111100.
  EXPECT_EQ(image.bits[7 * image.rowBytes], 0xFC);
}

TEST(TthRenderBitmap, HintedPointsMoveTheInk) {
  SquareFont f;
  TTH_INTERPRETER in(f.glyph, f.font.get());
  in.SetPPM(12);
  // The right edge moved half a pixel further: 461 + 32 = 493 is 7.7 pixels
  // from the left, and the shape's last pixel is column 6.
  in.outline[1].x += 32;
  in.outline[2].x += 32;
  IMAGE image;
  IRECT box;
  int16_t advance[2];
  in.RenderBitmap(&image, &box, advance);
  EXPECT_EQ(box.xmax, 557);
  ASSERT_EQ(image.width, 9);
  EXPECT_EQ(Picture(image),
            ".........\n"
            ".........\n"
            "#######..\n"
            "#######..\n"
            "#######..\n"
            "#######..\n"
            "#######..\n"
            "#######..\n");
}

TEST(TthRenderBitmap, BoxesFollowTheRoundingOfTheirEdges) {
  struct Case {
    const char* name;
    std::vector<TTH_POINT> shape;  // the two extra points are added
    IRECT box;
    int32_t width, height;
  };
  const Case cases[] = {
      {"at the origin", {At(0, 0), At(128, 0), At(128, 128)}, {0, 0, 192, 192}, 4, 4},
      {"left truncated down", {At(70, 10), At(200, 10), At(200, 100)}, {64, 0, 264, 164}, 4, 4},
      {"negative edges go one pixel further down",
       {At(-100, -64), At(10, -64), At(10, 20)},
       {-128, -128, 74, 84},
       4,
       4},
      {"a negative multiple of 64 goes down too",
       {At(-128, 0), At(0, 0), At(0, 64)},
       {-192, 0, 64, 128},
       5,
       3},
      {"one point", {At(40, 40)}, {0, 0, 104, 104}, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTH_INTERPRETER in;
    in.outline = c.shape;
    in.outline.push_back(At(0, -20, TTH_POINT::kContourStart | TTH_POINT::kOnCurve));
    in.outline.push_back(At(640, -20));
    IMAGE image;
    IRECT box;
    int16_t advance[2];
    in.RenderBitmap(&image, &box, advance);
    EXPECT_EQ(box.xmin, c.box.xmin);
    EXPECT_EQ(box.ymin, c.box.ymin);
    EXPECT_EQ(box.xmax, c.box.xmax);
    EXPECT_EQ(box.ymax, c.box.ymax);
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, c.height);
    EXPECT_NE(image.bits, nullptr);
    EXPECT_EQ(advance[0], 0);
    EXPECT_EQ(advance[1], 10);
  }
}

TEST(TthRenderBitmap, ContoursAndCurvesReachTheScanConverter) {
  // Two squares side by side, the second wound the other way: each contour
  // is filled on its own.
  TTH_INTERPRETER in;
  const int16_t start = TTH_POINT::kContourStart | TTH_POINT::kOnCurve;
  in.outline = {At(32, 32, start),  At(160, 32),  At(160, 160), At(32, 160),
                At(288, 32, start), At(288, 160), At(416, 160), At(416, 32)};
  in.outline.push_back(At(0, 0, start));
  in.outline.push_back(At(0, 0));
  IMAGE image;
  IRECT box;
  int16_t advance[2];
  in.RenderBitmap(&image, &box, advance);
  // Each square spans 0.5 to 2.5 pixels from its left and bottom edges: its
  // edges snap to whole pixels 0 and 2, and it inks pixels 1 and 2.
  EXPECT_EQ(Picture(image),
            "........\n"
            ".##..##.\n"
            ".##..##.\n"
            "........\n");

  // A quadratic curve from (640, 64) through the control point (320, 576) to
  // (0, 64) closes a flat box: it peaks near y = 317 in the middle and is
  // near 113 over the first column.
  in.outline = {At(0, 0, start), At(640, 0), At(640, 64), At(320, 576, TTH_POINT::kOffCurve),
                At(0, 64)};
  in.outline.push_back(At(0, 0, start));
  in.outline.push_back(At(0, 0));
  in.RenderBitmap(&image, &box, advance);
  ASSERT_EQ(image.width, 12);
  ASSERT_EQ(image.height, 11);
  const int32_t bottom = image.height - 1;
  const std::string picture = Picture(image);
  EXPECT_EQ(picture.substr(picture.size() - 13), "##########..\n");
  EXPECT_EQ(image.GetPixel(5, bottom - 4), 1);
  EXPECT_EQ(image.GetPixel(5, bottom - 5), 0);
  EXPECT_EQ(image.GetPixel(0, bottom - 1), 1);
  EXPECT_EQ(image.GetPixel(0, bottom - 2), 0);
}

TEST(TthRenderBitmap, ImagesPastTheLimitsStayEmpty) {
  SquareFont f;
  TTH_INTERPRETER in(f.glyph, f.font.get());
  // 500 units at 70000 ppm are 35000 pixels: wider than an image can be.
  in.SetPPM(70000);
  IMAGE image;
  image.Create(4, 4);
  IRECT box;
  int16_t advance[2];
  in.RenderBitmap(&image, &box, advance);
  EXPECT_EQ(image.bits, nullptr);
  EXPECT_EQ(image.width, 0);
  // The box and advance are still told; the advance saturates at 16 bits.
  EXPECT_EQ(box.ymin, 0);
  EXPECT_EQ(box.ymax, 500 * 64 * 70 + 64);
  EXPECT_EQ(advance[0], 0);
  EXPECT_EQ(advance[1], INT16_MAX);

  // Just inside: a bar 32765 pixels long makes an image of the largest width.
  {
    TTH_INTERPRETER t;
    t.outline = {At(0, 0), At(32765 * 64, 0), At(32765 * 64, 64), At(0, 64), At(0, 0), At(0, 0)};
    t.RenderBitmap(&image, &box, advance);
    EXPECT_EQ(image.width, IMAGE::kMaxSide);
    EXPECT_EQ(image.height, 3);
    EXPECT_EQ(image.GetPixel(0, 2), 1);
    EXPECT_EQ(image.GetPixel(32764, 2), 1);
    EXPECT_EQ(image.GetPixel(32765, 2), 0);
  }

  struct Case {
    const char* name;
    std::vector<TTH_POINT> points;
  };
  // A box of `count` points, most of them along its bottom edge.
  auto manyPoints = [](int32_t count) {
    std::vector<TTH_POINT> points;
    for (int32_t i = 0; i < count - 2; ++i)
      points.push_back(At(i * 8, 0));
    points.push_back(At((count - 3) * 8, 640));
    points.push_back(At(0, 640));
    return points;
  };
  const std::vector<TTH_POINT> many = manyPoints(32768);
  const Case cases[] = {
      {"tall", {At(0, 0), At(64, 0), At(64, 32767 * 64)}},
      {"wide", {At(0, 0), At(32767 * 64, 0), At(0, 64)}},
      {"the whole 32-bit range",
       {At(INT32_MIN, INT32_MIN), At(INT32_MAX, INT32_MIN), At(INT32_MAX, INT32_MAX)}},
      {"more points than the scan converter takes", many},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTH_INTERPRETER t;
    t.outline = c.points;
    t.outline.push_back(At(INT32_MIN, 0));
    t.outline.push_back(At(INT32_MAX, 0));
    image.Create(4, 4);
    t.RenderBitmap(&image, &box, advance);
    EXPECT_EQ(image.bits, nullptr);
    EXPECT_EQ(image.height, 0);
  }

  // One point fewer is drawn.
  TTH_INTERPRETER t;
  t.outline = manyPoints(32767);
  t.outline.push_back(At(0, 0));
  t.outline.push_back(At(0, 0));
  t.RenderBitmap(&image, &box, advance);
  ASSERT_NE(image.bits, nullptr);
  EXPECT_EQ(image.GetPixel(0, image.height - 1), 1);
}

TEST(TthRenderBitmap, WithoutOutlinePointsNothingIsDrawn) {
  TTH_INTERPRETER in;
  IMAGE image;
  image.Create(4, 4);
  IRECT box;
  int16_t advance[2] = {-1, -1};
  in.RenderBitmap(&image, &box, advance);
  EXPECT_EQ(image.bits, nullptr);
  EXPECT_EQ(advance[0], 0);
  EXPECT_EQ(advance[1], 0);
  EXPECT_GT(box.xmin, box.xmax);

  // Only the origin and advance points: the advance is still told.
  in.outline = {At(64, -20), At(700, -20)};
  in.RenderBitmap(&image, &box, advance);
  EXPECT_EQ(image.bits, nullptr);
  EXPECT_EQ(advance[0], 1);
  EXPECT_EQ(advance[1], 10);
  EXPECT_GT(box.xmin, box.xmax);
}

}  // namespace
