/*
 * Tests the numbered pens, brushes, bitmaps and fonts that DRAWRESOURCES::Build makes, and two
 * bitmaps made by free functions. The earlier tests cover table limits, kinds, colours and what a
 * system colour change replaces; the later ones read cells pixel by pixel through PixelAt, on
 * which CellKey and CountNot rest. What a cell must hold follows from how it is drawn: masked,
 * inverting or plainly copied. Tests build their own objects, so the state they share is the
 * system colour table, which SystemColorsGuard puts back.
 */
#include "views/draw_resources.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using gfx::Rgb;

constexpr gfx::Color kBlack = Rgb(0, 0, 0);
constexpr gfx::Color kWhite = Rgb(255, 255, 255);

// Reads the pixel straight from the bits so the checks depend only on the two
// storage formats: 32-bit blue, green, red, 0 and 1-bit MSB-first, 1 = white.
gfx::Color PixelAt(const gfx::Bitmap& b, int32_t x, int32_t y) {
  // Rows are bytesPerRow apart, which may include padding, so the offset can't be worked out from
  // the width. There is no bounds check; callers must keep x and y inside the bitmap.
  const uint8_t* row = b.bits() + size_t(y) * size_t(b.bytesPerRow());
  // For x = 10 this takes byte 1 and shifts it right by 7 - 2 = 5, because the leftmost pixel sits
  // in the highest bit.
  if (b.bitsPerPixel() == 1) return (row[x / 8] >> (7 - x % 8)) & 1 ? kWhite : kBlack;
  return Rgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
}

// A cell as a string of pixel values, for comparing cells.
std::string CellKey(const gfx::Bitmap& b, int32_t left, int32_t top, int32_t w, int32_t h) {
  // The comma after each value keeps different cells from giving the same text, as 1 then 12 and
  // 11 then 2 would without it.
  std::string key;
  for (int32_t y = top; y < top + h; ++y)
    for (int32_t x = left; x < left + w; ++x)
      key += std::to_string(PixelAt(b, x, y)) + ",";
  return key;
}

// Counts the pixels that differ from the given colour. A result of 0 means the cell is uniformly
// that colour, and w * h means the colour does not occur in it.
int CountNot(const gfx::Bitmap& b, int32_t left, int32_t top, int32_t w, int32_t h,
             gfx::Color color) {
  int n = 0;
  for (int32_t y = top; y < top + h; ++y)
    for (int32_t x = left; x < left + w; ++x)
      n += PixelAt(b, x, y) != color;
  return n;
}

// Tests assert this before they dereference Bitmap(n), so a bitmap that failed to build ends the
// test with a failure instead of a null dereference.
bool AllBitmapsBuilt(const DRAWRESOURCES& set) {
  for (int n = 0; n < DRAWRESOURCES::kBitmapCount; ++n)
    if (!set.Bitmap(n)) return false;
  return true;
}

// Restores the system colours a test changes.
class SystemColorsGuard {
 public:
  SystemColorsGuard() {
    for (int i = 0; i < kSystemColorCount; ++i)
      saved_[i] = SystemColor(i);
  }
  // Runs on every way out of the test, including the early return of a failed ASSERT, so later
  // tests see the colours they expect.
  ~SystemColorsGuard() {
    for (int i = 0; i < kSystemColorCount; ++i)
      SetSystemColor(i, saved_[i]);
  }

 private:
  gfx::Color saved_[kSystemColorCount];
};

TEST(DrawResourcesTest, EveryNumberIsValidAfterBuildAndNoneBeyond) {
  auto set = DRAWRESOURCES::Build();
  ASSERT_TRUE(set);
  // The counts are written out as numbers, so adding or removing an object fails here until the
  // test is updated too.
  EXPECT_EQ(set->penCount(), 27);
  EXPECT_EQ(set->brushCount(), 11);
  EXPECT_EQ(set->bitmapCount(), 15);
  EXPECT_EQ(set->fontCount(), 4);
  for (int n = 0; n < 27; ++n)
    EXPECT_NE(set->Pen(n), nullptr) << "pen " << n;
  for (int n = 0; n < 11; ++n)
    EXPECT_NE(set->Brush(n), nullptr) << "brush " << n;
  for (int n = 0; n < 15; ++n)
    EXPECT_NE(set->Bitmap(n), nullptr) << "bitmap " << n;
  for (int n = 0; n < 4; ++n)
    EXPECT_NE(set->Font(n), nullptr) << "font " << n;
  // The first number past each table and a negative number must both give null, so callers can
  // test the pointer instead of the range.
  EXPECT_EQ(set->Pen(27), nullptr);
  EXPECT_EQ(set->Brush(11), nullptr);
  EXPECT_EQ(set->Bitmap(15), nullptr);
  EXPECT_EQ(set->Font(4), nullptr);
  EXPECT_EQ(set->Pen(-1), nullptr);
  EXPECT_EQ(set->Bitmap(-1), nullptr);
  EXPECT_EQ(MakeDrawBitmap(15), nullptr);
  EXPECT_EQ(MakeDrawBitmap(-1), nullptr);
}

TEST(DrawResourcesTest, FreeEmptiesEveryTable) {
  auto set = DRAWRESOURCES::Build();
  set->Free();
  EXPECT_EQ(set->penCount() + set->brushCount() + set->bitmapCount() + set->fontCount(), 0);
  EXPECT_EQ(set->Pen(0), nullptr);
  EXPECT_EQ(set->Brush(9), nullptr);
  EXPECT_EQ(set->Bitmap(0), nullptr);
  EXPECT_EQ(set->Font(0), nullptr);
  set->OnSysColorChange();  // nothing to replace
  // Brush 9 and pen 22 follow the system colours, so these checks show that the refresh does not
  // create objects again in a set that was freed.
  EXPECT_EQ(set->Brush(9), nullptr);
  EXPECT_EQ(set->Pen(22), nullptr);
}

TEST(DrawResourcesTest, BitmapSizesAndDepths) {
  struct Case {
    int n;
    int32_t width, height;
    int bitsPerPixel;
  };
  // The sizes are whole multiples of the cells used further down: bitmap 0 is 14 x 6 cells of 7
  // pixels, bitmap 3 is 11 digits of 6 x 8, and bitmap 7 is a 16 x 13 image above its mask. A
  // changed size shifts the cell offsets in those tests.
  const Case cases[] = {
      {0, 98, 42, 32},  {1, 20, 6, 32},  {2, 89, 16, 32},  {3, 66, 8, 32},  {4, 44, 5, 1},
      {5, 14, 14, 32},  {6, 33, 11, 32}, {7, 16, 26, 32},  {8, 42, 7, 32},  {9, 48, 14, 32},
      {10, 55, 22, 32}, {11, 9, 36, 32}, {12, 30, 20, 32}, {13, 36, 24, 1}, {14, 33, 11, 1},
  };
  auto set = DRAWRESOURCES::Build();
  for (const Case& c : cases) {
    const gfx::Bitmap* b = set->Bitmap(c.n);
    ASSERT_NE(b, nullptr) << "bitmap " << c.n;
    EXPECT_EQ(b->width(), c.width) << "bitmap " << c.n;
    EXPECT_EQ(b->height(), c.height) << "bitmap " << c.n;
    EXPECT_EQ(b->bitsPerPixel(), c.bitsPerPixel) << "bitmap " << c.n;
  }
}

TEST(DrawResourcesTest, PensAreThinAndBrushesHaveTheirKinds) {
  auto set = DRAWRESOURCES::Build();
  for (int n = 0; n < 27; ++n)
    EXPECT_EQ(set->Pen(n)->width(), 0) << "pen " << n;
  // Pens in neither list get no style check here; 22 to 25 are checked as solid after a colour
  // change.
  const int dotted[] = {3, 4, 9, 11, 12, 17, 18, 19, 26};
  const int dashed[] = {5, 10};
  for (int n : dotted)
    EXPECT_EQ(set->Pen(n)->style(), gfx::Pen::Style::kDot) << "pen " << n;
  for (int n : dashed)
    EXPECT_EQ(set->Pen(n)->style(), gfx::Pen::Style::kDash) << "pen " << n;
  EXPECT_EQ(set->Pen(6)->color(), Rgb(192, 192, 192));
  EXPECT_EQ(set->Pen(26)->color(), kBlack);

  for (int n = 0; n < 11; ++n) {
    // Brush 4 is the one pattern and brush 8 the one hatch; the other nine must be solid.
    gfx::Brush::Kind expected = n == 4   ? gfx::Brush::Kind::kPattern
                                : n == 8 ? gfx::Brush::Kind::kHatch
                                         : gfx::Brush::Kind::kSolid;
    EXPECT_EQ(set->Brush(n)->kind(), expected) << "brush " << n;
  }
  EXPECT_EQ(set->Brush(0)->color(), Rgb(255, 255, 224));
  EXPECT_EQ(set->Brush(7)->color(), Rgb(63, 63, 63));
  EXPECT_EQ(set->Brush(8)->hatch(), gfx::Brush::Hatch::kForwardDiagonal);
  EXPECT_EQ(set->Brush(9)->color(), SystemColor(kColorButtonFace));
  EXPECT_EQ(set->Brush(10)->color(), SystemColor(kColorButtonShadow));
  EXPECT_EQ(set->Pen(22)->color(), SystemColor(kColor3DDarkShadow));
  EXPECT_EQ(set->Pen(25)->color(), SystemColor(kColorButtonHighlight));
}

TEST(DrawResourcesTest, PatternBrushIsAFiftyPercentCheckerboard) {
  auto set = DRAWRESOURCES::Build();
  const gfx::Brush* brush = set->Brush(4);
  // 0xAA is 10101010 and 0x55 is 01010101, so each row sets four of its eight pixels and
  // neighbouring rows are shifted by one.
  for (int y = 0; y < 8; ++y)
    EXPECT_EQ(brush->patternRow(y), y % 2 ? 0x55 : 0xAA) << "row " << y;
}

TEST(DrawResourcesTest, GreyFollowsTheColourDisplay) {
  struct Case {
    const char* name;
    bool colorDisplay;
    uint8_t level;
  };
  // 0x3F is 63, the same level as the fixed colour of brush 7, so only the palette case, at 128,
  // can show that brush 7 stays put while brush 8 follows the display.
  const Case cases[] = {{"true colour", true, 0x3F}, {"palette display", false, 0x80}};
  for (const Case& c : cases) {
    auto set = DRAWRESOURCES::Build(c.colorDisplay);
    const gfx::Color grey = Rgb(c.level, c.level, c.level);
    EXPECT_EQ(set->colorDisplay, c.colorDisplay ? 1 : 0) << c.name;
    EXPECT_EQ(set->greyLevel, c.level) << c.name;
    EXPECT_EQ(set->greyColor, grey) << c.name;
    EXPECT_EQ(set->Brush(8)->color(), grey) << c.name;
    // Brush 7 and the light grey do not depend on the display.
    EXPECT_EQ(set->Brush(7)->color(), Rgb(63, 63, 63)) << c.name;
    EXPECT_EQ(set->lightGrey, Rgb(192, 192, 192)) << c.name;
  }
}

TEST(DrawResourcesTest, SystemColourChangeReplacesOnlyTheObjectsThatFollowIt) {
  // Declared before the set, so it is destroyed after it and the colours come back once the set is
  // gone.
  SystemColorsGuard guard;
  auto set = DRAWRESOURCES::Build();
  // These pointers serve as identities: after the change they are only compared, never
  // dereferenced, since a replaced object may be gone. The inequality checks count on the new
  // object being made while the old one still exists; otherwise the allocator could hand out the
  // same address again.
  std::vector<const gfx::Pen*> pens;
  std::vector<const gfx::Brush*> brushes;
  for (int n = 0; n < 27; ++n)
    pens.push_back(set->Pen(n));
  for (int n = 0; n < 11; ++n)
    brushes.push_back(set->Brush(n));
  const gfx::Bitmap* bitmap = set->Bitmap(0);
  const gfx::Font* font = set->Font(3);

  // Four different colours, so an object that takes the wrong system colour shows up. Face is
  // shared by pen 23 and brush 9, shadow by pen 24 and brush 10.
  const gfx::Color dark = Rgb(1, 2, 3), face = Rgb(10, 20, 30), shadow = Rgb(40, 50, 60),
                   light = Rgb(70, 80, 90);
  SetSystemColor(kColor3DDarkShadow, dark);
  SetSystemColor(kColorButtonFace, face);
  SetSystemColor(kColorButtonShadow, shadow);
  SetSystemColor(kColorButtonHighlight, light);
  set->OnSysColorChange();

  const std::set<int> replacedPens = {22, 23, 24, 25};
  for (int n = 0; n < 27; ++n) {
    if (replacedPens.count(n))
      EXPECT_NE(set->Pen(n), pens[n]) << "pen " << n;
    else
      EXPECT_EQ(set->Pen(n), pens[n]) << "pen " << n;
  }
  for (int n = 0; n < 11; ++n) {
    if (n == 9 || n == 10)
      EXPECT_NE(set->Brush(n), brushes[n]) << "brush " << n;
    else
      EXPECT_EQ(set->Brush(n), brushes[n]) << "brush " << n;
  }
  EXPECT_EQ(set->Pen(22)->color(), dark);
  EXPECT_EQ(set->Pen(23)->color(), face);
  EXPECT_EQ(set->Pen(24)->color(), shadow);
  EXPECT_EQ(set->Pen(25)->color(), light);
  // A replacement has to keep the style and width as well as take the new colour.
  for (int n = 22; n <= 25; ++n) {
    EXPECT_EQ(set->Pen(n)->style(), gfx::Pen::Style::kSolid);
    EXPECT_EQ(set->Pen(n)->width(), 0);
  }
  EXPECT_EQ(set->Brush(9)->color(), face);
  EXPECT_EQ(set->Brush(10)->color(), shadow);
  EXPECT_EQ(set->Brush(9)->kind(), gfx::Brush::Kind::kSolid);
  EXPECT_EQ(set->Bitmap(0), bitmap);
  EXPECT_EQ(set->Font(3), font);
  EXPECT_EQ(set->greyColor, Rgb(63, 63, 63));
}

// Every digit strip: cells of distinct pictures, none blank, ink only inside
// the cell so that neighbouring digits never touch.
TEST(DrawResourcesTest, DigitCellsAreDistinctAndInked) {
  struct Case {
    const char* name;
    int n;
    int32_t cellWidth, cellHeight;
    gfx::Color paper;  // background of a cell
  };
  // The big digits are drawn with kSrcInvert, so their paper is black; the
  // small ones are monochrome, black digits on white.
  const Case cases[] = {{"big digits", 3, 6, 8, kBlack}, {"small digits", 4, 4, 5, kWhite}};
  auto set = DRAWRESOURCES::Build();
  ASSERT_TRUE(AllBitmapsBuilt(*set));
  for (const Case& c : cases) {
    const gfx::Bitmap& b = *set->Bitmap(c.n);
    std::set<std::string> seen;
    for (int cell = 0; cell < 11; ++cell) {
      const int32_t left = cell * c.cellWidth;
      EXPECT_GT(CountNot(b, left, 0, c.cellWidth, c.cellHeight, c.paper), 0)
          << c.name << " cell " << cell;
      // insert returns false in second when the same picture is already in the set, so a repeated
      // digit is reported at its second cell.
      EXPECT_TRUE(seen.insert(CellKey(b, left, 0, c.cellWidth, c.cellHeight)).second)
          << c.name << " cell " << cell << " repeats another";
    }
  }
  // The 6 x 8 cells keep their last column and row free: advance and leading.
  const gfx::Bitmap& big = *set->Bitmap(3);
  for (int cell = 0; cell < 11; ++cell) {
    // Column 5 and row 7 are the last of a 6 x 8 cell. Ink there would touch the next digit or the
    // line below.
    EXPECT_EQ(CountNot(big, cell * 6 + 5, 0, 1, 8, kBlack), 0) << "cell " << cell;
    EXPECT_EQ(CountNot(big, cell * 6, 7, 6, 1, kBlack), 0) << "cell " << cell;
  }
}

// Cells drawn transparently (mask with kSrcAnd, then image with kSrcPaint):
// the mask is black exactly where the image is not, and white elsewhere.
TEST(DrawResourcesTest, MasksMatchTheirImages) {
  struct Case {
    const char* name;
    int n;
    int32_t cellWidth, cellHeight;
    std::vector<int> columns;
    int32_t imageY, maskY;
  };
  // Columns 5 and 6 are left out because their top cells are the connection markers, which are
  // drawn by inverting and have no mask.
  const std::vector<int> nodeColumns = {0, 1, 2, 3, 4, 8, 9, 10, 11, 12, 13};
  // In bitmap 0 two images share one mask: rows 0 and 14 use the mask at 7, rows 21 and 35 the one
  // at 28. A coincident marker must therefore have exactly the outline of the plain one, and
  // changing either shape means changing all three cells.
  const Case cases[] = {
      {"node markers", 0, 7, 7, nodeColumns, 0, 7},
      {"coincident node markers", 0, 7, 7, nodeColumns, 14, 7},
      {"second node markers", 0, 7, 7, nodeColumns, 21, 28},
      {"second coincident node markers", 0, 7, 7, nodeColumns, 35, 28},
      {"metric line markers", 5, 7, 7, {0, 1}, 0, 7},
      {"hint replacement mark", 7, 16, 13, {0}, 0, 13},
      {"painting marks", 9, 7, 7, {0, 1, 2, 3, 4}, 0, 7},
      {"audit and target marks", 10, 11, 11, {0, 1}, 0, 11},
      {"note icons", 12, 10, 10, {0, 1, 2}, 0, 10},
  };
  auto set = DRAWRESOURCES::Build();
  ASSERT_TRUE(AllBitmapsBuilt(*set));
  for (const Case& c : cases) {
    const gfx::Bitmap& b = *set->Bitmap(c.n);
    for (int column : c.columns) {
      const int32_t left = column * c.cellWidth;
      int opaque = 0;
      for (int32_t y = 0; y < c.cellHeight; ++y) {
        for (int32_t x = left; x < left + c.cellWidth; ++x) {
          // Black stands for transparent in these images, so a marker can't contain an opaque
          // black pixel; a nearly black one would count as ink.
          const bool inked = PixelAt(b, x, c.imageY + y) != kBlack;
          const gfx::Color mask = PixelAt(b, x, c.maskY + y);
          EXPECT_EQ(mask, inked ? kBlack : kWhite)
              << c.name << " column " << column << " at (" << x - left << ", " << y << ")";
          // An all-black image with an all-white mask would pass each pixel check, so the count
          // makes sure something is drawn.
          opaque += inked;
        }
      }
      EXPECT_GT(opaque, 0) << c.name << " column " << column;
    }
  }
}

// Drawn the way the outline painter draws them, the node markers cover the
// screen exactly where they are opaque and leave it alone elsewhere.
TEST(DrawResourcesTest, NodeMarkersComposeOverAnyBackground) {
  auto set = DRAWRESOURCES::Build();
  ASSERT_TRUE(AllBitmapsBuilt(*set));
  gfx::Bitmap* strip = set->Bitmap(0);
  gfx::DrawContext source;
  source.SelectBitmap(strip);
  // No channel is 0 or 255, so a wrong mask shows. A red (255, 0, 0) painted where the mask failed
  // to clear the screen would come out as (255, 200, 30).
  const gfx::Color background = Rgb(10, 200, 30);
  for (int column : {0, 1, 2, 3, 4, 8, 9, 10, 11, 12, 13}) {
    for (int32_t imageY : {0, 14, 21, 35}) {
      const int32_t maskY = imageY < 21 ? 7 : 28;
      // A fresh screen for each marker keeps earlier drawing out of the result. It is declared
      // before the context that selects it, so it outlives that context.
      auto screen = gfx::Bitmap::Create(7, 7, 32);
      gfx::DrawContext dc;
      dc.SelectBitmap(screen.get());
      for (int32_t y = 0; y < 7; ++y)
        for (int32_t x = 0; x < 7; ++x)
          dc.SetPixel(x, y, background);
      // The mask must go first: AND with black clears the pixels the marker will cover, and AND
      // with white keeps the rest. The OR then adds the image to the cleared pixels, while its
      // black leaves the others alone. In the opposite order the mask would wipe out the marker
      // just drawn.
      dc.BitBlt(0, 0, 7, 7, source, 7 * column, maskY, gfx::rop::kSrcAnd);
      dc.BitBlt(0, 0, 7, 7, source, 7 * column, imageY, gfx::rop::kSrcPaint);
      for (int32_t y = 0; y < 7; ++y) {
        for (int32_t x = 0; x < 7; ++x) {
          const gfx::Color image = PixelAt(*strip, 7 * column + x, imageY + y);
          EXPECT_EQ(PixelAt(*screen, x, y), image == kBlack ? background : image)
              << "column " << column << " row " << imageY << " at (" << x << ", " << y << ")";
        }
      }
    }
  }
}

// Cells combined with the screen by kDSxn: black inverts, white leaves the
// screen alone, so they hold nothing else.
TEST(DrawResourcesTest, InvertingMarkersAreBlackOnWhite) {
  // kDSxn computes NOT (screen XOR cell). A black cell pixel turns a screen colour of (10, 200,
  // 30) into (245, 55, 225), and a white one gives it back unchanged. Any other colour would
  // invert only some of the bits.
  struct Case {
    const char* name;
    int n;
    int32_t left, top, size;
  };
  // The cell of bitmap 8 at x = 21 is not in this table; its shape is checked separately below.
  const Case cases[] = {
      {"marker 0", 8, 0, 0, 7},           {"marker 1", 8, 7, 0, 7},
      {"corner marker", 8, 14, 0, 7},     {"marker 4", 8, 28, 0, 7},
      {"marker 5", 8, 35, 0, 7},          {"smooth connection", 0, 35, 0, 7},
      {"corner connection", 0, 42, 0, 7}, {"anchor tool target", 10, 22, 0, 11},
  };
  auto set = DRAWRESOURCES::Build();
  ASSERT_TRUE(AllBitmapsBuilt(*set));
  for (const Case& c : cases) {
    const gfx::Bitmap& b = *set->Bitmap(c.n);
    int ink = 0;
    for (int32_t y = c.top; y < c.top + c.size; ++y) {
      for (int32_t x = c.left; x < c.left + c.size; ++x) {
        const gfx::Color p = PixelAt(b, x, y);
        EXPECT_TRUE(p == kBlack || p == kWhite) << c.name << " at (" << x << ", " << y << ")";
        ink += p == kBlack;
      }
    }
    EXPECT_GT(ink, 0) << c.name;
  }
  // The centre marker is a cross through the middle of its cell.
  const gfx::Bitmap& markers = *set->Bitmap(8);
  // The cell starts at 21 = 3 x 7, so these are its centre, the top of the upright and the left
  // end of the bar.
  EXPECT_EQ(PixelAt(markers, 21 + 3, 3), kBlack);
  EXPECT_EQ(PixelAt(markers, 21 + 3, 0), kBlack);
  EXPECT_EQ(PixelAt(markers, 21 + 0, 3), kBlack);
}

// Dots copied as they are must be opaque in every pixel.
TEST(DrawResourcesTest, CopiedDotsAreFullyInked) {
  struct Case {
    const char* name;
    int n;
    int32_t left, top, size;
  };
  const Case cases[] = {
      {"fixed node dot", 0, 35, 7, 3},
      {"selected node dot", 1, 12, 0, 3},
      {"selected point", 1, 15, 0, 5},
  };
  auto set = DRAWRESOURCES::Build();
  ASSERT_TRUE(AllBitmapsBuilt(*set));
  // Without a mask a black pixel would be copied onto the screen as a black spot, so the count of
  // pixels that are not black must equal the area: 9 for a 3 x 3 dot, 25 for the 5 x 5 one.
  for (const Case& c : cases)
    EXPECT_EQ(CountNot(*set->Bitmap(c.n), c.left, c.top, c.size, c.size, kBlack), c.size * c.size)
        << c.name;
}

// The glyph view's mark triangle: monochrome, black below the diagonal from
// the top-right to the bottom-left corner, white above it.
TEST(DrawResourcesTest, MarkTriangleIsBlackInItsLowerRightHalf) {
  const auto triangle = MakeMarkTriangleBitmap();
  ASSERT_TRUE(triangle != nullptr);
  ASSERT_EQ(triangle->width(), 10);
  ASSERT_EQ(triangle->height(), 10);
  EXPECT_EQ(triangle->bitsPerPixel(), 1);
  // The diagonal x + y = 9 itself is black. Row 0 has one black pixel, at x = 9, and row 9 is
  // black throughout, 55 pixels in total.
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 10; ++x)
      EXPECT_EQ(PixelAt(*triangle, x, y), x + y >= 9 ? kBlack : kWhite) << x << ", " << y;
}

// The status icons: a 66 x 33 grid of 11 x 11 cells, masks in the first
// three columns and images in the last three. Row 0 leaves the screen alone;
// in the other rows every icon is transparent exactly where its mask keeps
// the screen, has something opaque, and its two states differ.
TEST(DrawResourcesTest, StatusMarksAreMaskedIconsInThreeStates) {
  const auto marks = MakeStatusMarksBitmap();
  ASSERT_TRUE(marks != nullptr);
  ASSERT_EQ(marks->width(), 66);
  ASSERT_EQ(marks->height(), 33);
  constexpr int32_t kCell = 11;
  for (int icon = 0; icon < 3; ++icon) {
    // Icon 2 has its mask at x = 22 and its image at 33 + 22 = 55, which ends at the right edge,
    // 66.
    const int32_t maskX = kCell * icon, imageX = 33 + kCell * icon;
    // A white mask and a black image change nothing when combined by AND and then OR, which is
    // what makes row 0 the empty state.
    EXPECT_EQ(CountNot(*marks, maskX, 0, kCell, kCell, kWhite), 0) << "blank mask " << icon;
    EXPECT_EQ(CountNot(*marks, imageX, 0, kCell, kCell, kBlack), 0) << "blank image " << icon;
    for (int32_t row : {11, 22}) {
      int opaque = 0;
      for (int32_t y = row; y < row + kCell; ++y) {
        for (int32_t x = 0; x < kCell; ++x) {
          const gfx::Color mask = PixelAt(*marks, maskX + x, y);
          ASSERT_TRUE(mask == kBlack || mask == kWhite) << icon << " row " << row;
          // The check goes one way only. A black image pixel under a black mask is allowed and
          // draws opaque black, unlike in the cells of MasksMatchTheirImages. Under a white mask
          // any other colour would mix with the screen.
          if (mask == kWhite) {
            EXPECT_EQ(PixelAt(*marks, imageX + x, y), kBlack)
                << "icon " << icon << " row " << row << " at (" << x << ", " << y - row << ")";
          }
          opaque += mask == kBlack;
        }
      }
      EXPECT_GT(opaque, 0) << "icon " << icon << " row " << row;
    }
    // Compares the images alone, so two states may share a mask but must differ in what is
    // painted.
    EXPECT_NE(CellKey(*marks, imageX, 11, kCell, kCell), CellKey(*marks, imageX, 22, kCell, kCell))
        << "icon " << icon;
  }
}

}  // namespace
