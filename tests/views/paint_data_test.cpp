// The paint context of the cell lists: each object made on its first request
// and kept whatever later requests ask, the brushes chosen by the two cell
// states, the system colours of a pass fixed when its brushes are made, the
// font records and picture sizes, and the cell marks picture.
#include "views/paint_data.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/window.h"
#include "views/draw_resources.h"

namespace {

using gfx::Color;
using gfx::Rgb;

constexpr Color kBlack = Rgb(0, 0, 0);
constexpr Color kWhite = Rgb(255, 255, 255);

// The system colours live outside the CPaintData objects, so a colour set in one test would still
// be in force in the next. TearDown resets them after each test of this fixture, even one that
// stopped at a failed ASSERT.
class PaintDataTest : public ::testing::Test {
 protected:
  void TearDown() override { ui::ResetSysColors(); }
  // SetSysColors takes two parallel arrays and their length; the addresses of the two parameters
  // serve as arrays of one element.
  static void SetColor(int index, Color color) { ui::SetSysColors(&index, &color, 1); }
};

TEST_F(PaintDataTest, TheGlyphBitmapIsMadeOnceAtTheFirstSizeWhileTheByteCountFollowsEachCall) {
  CPaintData data;
  gfx::Bitmap* first = data.GetGlyphBitmap(32, 32);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->bitsPerPixel(), 1);
  // At one bit a pixel a row is rounded up to whole 16-bit words: 32 pixels take 2 words of 2
  // bytes, and 32 rows of those make 128 bytes.
  EXPECT_EQ(data.glyphBitmapBytes(), 32 * 2 * 2);
  // A mark in the bits shows that the second call hands back the same
  // bitmap rather than a fresh one in its place.
  first->bits()[0] = 0x5A;
  gfx::Bitmap* again = data.GetGlyphBitmap(32, 32);
  EXPECT_EQ(again, first);
  EXPECT_EQ(again->bits()[0], 0x5A);

  struct Case {
    const char* name;
    int32_t width, height;
    int32_t bytes;
  };
  // Worked the same way: 17 pixels need 2 words, so 16 rows take 16 * 2 * 2 = 64 bytes, and a
  // single pixel still takes a full word of 2 bytes. A width of zero or less gives 0, not a
  // negative count.
  const Case cases[] = {
      {"rows of one word", 16, 16, 32},
      {"one column more takes a second word", 17, 16, 64},
      {"the 24-pixel picture", 24, 24, 96},
      {"one pixel", 1, 1, 2},
      {"no width", 0, 5, 0},
      {"a negative size", -8, 4, 0},
  };
  for (const Case& c : cases) {
    // All the cases ask the one object, so the bitmap stays 32 by 32 while the count describes the
    // latest request. After the 24-pixel case the count is 96, although the bitmap's own rows come
    // to 128 bytes by the same sum.
    EXPECT_EQ(data.GetGlyphBitmap(c.width, c.height), first) << c.name;
    EXPECT_EQ(data.glyphBitmapBytes(), c.bytes) << c.name;
    EXPECT_EQ(first->width(), 32) << c.name;
    EXPECT_EQ(first->height(), 32) << c.name;
  }
}

TEST_F(PaintDataTest, ABitmapSizeNoBitmapCanHaveStillGivesOne) {
  CPaintData data;
  // An empty size on the very first request must still produce a bitmap, and that one then answers
  // the later 32 by 32 request too. Its actual dimensions are left unchecked.
  gfx::Bitmap* bitmap = data.GetGlyphBitmap(0, 0);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(data.glyphBitmapBytes(), 0);
  EXPECT_EQ(data.GetGlyphBitmap(32, 32), bitmap);
}

TEST_F(PaintDataTest, EachFontKeepsTheFirstRecordItWasAskedFor) {
  CPaintData data;
  // The two records differ in face, size and character set, so any field taken from the wrong one
  // shows up below.
  const FONTRECORD small = FontRecordOfTenths("DejaVu Sans", 60, gfx::charset::kAnsi);
  const FONTRECORD large = FontRecordOfTenths("DejaVu Serif", 180, gfx::charset::kSymbol);

  const gfx::Font* label = data.GetLabelFont(small);
  ASSERT_NE(label, nullptr);
  // The face and height are read after this second request, so they would also reveal a font
  // changed in place behind the same pointer.
  EXPECT_EQ(data.GetLabelFont(large), label);
  EXPECT_EQ(label->face(), "DejaVu Sans");
  EXPECT_EQ(label->height(), -8);

  // The character font is a font of its own, made from its own first record.
  const gfx::Font* character = data.GetCharFont(large);
  ASSERT_NE(character, nullptr);
  EXPECT_NE(character, label);
  // The records are asked for in the opposite order to the label font's, large first, so a first
  // record shared by both fonts would fail here.
  EXPECT_EQ(data.GetCharFont(small), character);
  EXPECT_EQ(character->face(), "DejaVu Serif");
  EXPECT_EQ(character->height(), -24);
  EXPECT_EQ(character->charSet(), gfx::charset::kSymbol);
}

TEST_F(PaintDataTest, HeaderBrushesKeepTheSystemColoursOfTheirPassAndANewPassTakesNewOnes) {
  SetColor(ui::color::kButtonFace, Rgb(10, 20, 30));
  SetColor(ui::color::kButtonShadow, Rgb(40, 50, 60));
  CPaintData pass;
  // These two requests make the brushes before the colours change. A brush first requested after a
  // change is not covered by this test.
  EXPECT_EQ(pass.GetHeaderBrush(false, false)->color(), Rgb(10, 20, 30));
  EXPECT_EQ(pass.GetHeaderBrush(true, false)->color(), Rgb(40, 50, 60));

  SetColor(ui::color::kButtonFace, Rgb(200, 100, 50));
  SetColor(ui::color::kButtonShadow, Rgb(90, 80, 70));
  EXPECT_EQ(pass.GetHeaderBrush(false, false)->color(), Rgb(10, 20, 30));
  EXPECT_EQ(pass.GetHeaderBrush(true, false)->color(), Rgb(40, 50, 60));

  // The earlier object is still alive here, so its brushes must not be shared with the new one.
  CPaintData next;
  EXPECT_EQ(next.GetHeaderBrush(false, false)->color(), Rgb(200, 100, 50));
  EXPECT_EQ(next.GetHeaderBrush(true, false)->color(), Rgb(90, 80, 70));
}

TEST_F(PaintDataTest, BrushesArePickedByTheTwoCellStatesAndMadeOncePerState) {
  SetColor(ui::color::kButtonFace, Rgb(1, 2, 3));
  SetColor(ui::color::kButtonShadow, Rgb(4, 5, 6));
  struct Case {
    const char* name;
    bool first, second;
    Color cell, image, header;
  };
  // The image brush departs from the cell brush only in the first row, white against light grey.
  // The header follows the button face or shadow while the second state is off, and has fixed
  // colours once it is on.
  const Case cases[] = {
      {"neither", false, false, Rgb(215, 215, 220), kWhite, Rgb(1, 2, 3)},
      {"first only", true, false, Rgb(0, 128, 128), Rgb(0, 128, 128), Rgb(4, 5, 6)},
      {"second only", false, true, kBlack, kBlack, Rgb(255, 255, 128)},
      {"both", true, true, Rgb(0, 0, 128), Rgb(0, 0, 128), Rgb(128, 128, 0)},
  };
  CPaintData data;
  // The set compares pointers, not colours: several cell and image brushes have equal colours and
  // must still be separate objects.
  std::set<const gfx::Brush*> seen;
  for (const Case& c : cases) {
    const gfx::Brush* cell = data.GetCellBrush(c.first, c.second);
    const gfx::Brush* image = data.GetImageBrush(c.first, c.second);
    const gfx::Brush* header = data.GetHeaderBrush(c.first, c.second);
    ASSERT_NE(cell, nullptr) << c.name;
    ASSERT_NE(image, nullptr) << c.name;
    ASSERT_NE(header, nullptr) << c.name;
    EXPECT_EQ(cell->kind(), gfx::Brush::Kind::kSolid) << c.name;
    EXPECT_EQ(cell->color(), c.cell) << c.name;
    EXPECT_EQ(image->color(), c.image) << c.name;
    EXPECT_EQ(header->color(), c.header) << c.name;
    EXPECT_EQ(data.GetCellBrush(c.first, c.second), cell) << c.name;
    EXPECT_EQ(data.GetImageBrush(c.first, c.second), image) << c.name;
    EXPECT_EQ(data.GetHeaderBrush(c.first, c.second), header) << c.name;
    seen.insert({cell, image, header});
  }
  // Four states times three kinds of brush give 12 distinct objects; a brush reused for another
  // state or kind would lower the count.
  EXPECT_EQ(seen.size(), 12u);
}

TEST_F(PaintDataTest, PensAreOnePixelSolidInTheirColours) {
  CPaintData data;
  struct Case {
    const char* name;
    const gfx::Pen* pen;
    Color color;
  };
  const Case cases[] = {
      {"frame, plain", data.GetFramePen(false), Rgb(255, 255, 120)},
      {"frame, flagged", data.GetFramePen(true), Rgb(128, 128, 0)},
      {"line, plain", data.GetLinePen(false), Rgb(80, 80, 80)},
      {"line, flagged", data.GetLinePen(true), kBlack},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.pen, nullptr) << c.name;
    EXPECT_EQ(c.pen->style(), gfx::Pen::Style::kSolid) << c.name;
    EXPECT_EQ(c.pen->width(), 1) << c.name;
    EXPECT_EQ(c.pen->color(), c.color) << c.name;
  }
  // By now all four pens exist, so these repeats also show that making one pen did not replace
  // another. Index 1 is the flagged frame pen, index 2 the plain line pen.
  EXPECT_EQ(data.GetFramePen(true), cases[1].pen);
  EXPECT_EQ(data.GetLinePen(false), cases[2].pen);
}

TEST_F(PaintDataTest, TheMemoryContextAndTheTemplateBitmapAreMadeOnce) {
  CPaintData data;
  gfx::DrawContext* memory = data.GetMemoryDC();
  ASSERT_NE(memory, nullptr);
  EXPECT_EQ(data.GetMemoryDC(), memory);
  gfx::Bitmap* picture = data.GetTemplateBitmap();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(data.GetTemplateBitmap(), picture);
  EXPECT_EQ(picture->width(), 24);
  EXPECT_EQ(picture->height(), 24);
  EXPECT_EQ(picture->bitsPerPixel(), 1);
  // A row of 24 one-bit pixels is 3 bytes, padded to 4, and 24 rows give 96.
  EXPECT_EQ(picture->byteCount(), 96u);
  EXPECT_TRUE(data.wideText());
}

TEST(FontRecordTest, TenthsOfAPointBecomeTheNegativeCharacterHeightAt96PixelsPerInch) {
  struct Case {
    const char* name;
    int32_t tenths;
    int32_t height;
  };
  // Pixels are tenths * 96 / 720, rounded to the nearest: 80 gives 10.67, hence 11, and 100 gives
  // 13.33, hence 13. The upper limit is 1638 * 96 / 72 = 2184.
  const Case cases[] = {
      {"6 points", 60, -8},
      {"8 points round up from 10.67 pixels", 80, -11},
      {"10 points round down from 13.33 pixels", 100, -13},
      {"18 points", 180, -24},
      {"nothing", 0, 0},
      {"a negative size counts as nothing", -50, 0},
      {"beyond 1638 points is held there", 1000000, -2184},
  };
  for (const Case& c : cases) {
    const FONTRECORD record = FontRecordOfTenths("Face", c.tenths, gfx::charset::kOem);
    EXPECT_EQ(record.height, c.height) << c.name;
    EXPECT_EQ(record.face, "Face") << c.name;
    EXPECT_EQ(record.charSet, gfx::charset::kOem) << c.name;
    // The weight and the upright style are not arguments, so these are the values
    // FontRecordOfTenths fills in itself.
    EXPECT_EQ(record.weight, 400) << c.name;
    EXPECT_FALSE(record.italic) << c.name;
  }
}

TEST(FontRecordTest, TheFontIsMadeFromEveryFieldOfTheRecord) {
  FONTRECORD record;
  record.face = "DejaVu Sans Mono";
  record.height = -13;
  // Weight and italic differ from what FontRecordOfTenths fills in, so a Create that fell back on
  // those values would be caught.
  record.weight = 700;
  record.italic = true;
  record.charSet = gfx::charset::kSymbol;
  record.escapement = 900;
  const std::unique_ptr<gfx::Font> font = record.Create();
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->face(), "DejaVu Sans Mono");
  EXPECT_EQ(font->height(), -13);
  EXPECT_EQ(font->weight(), 700);
  EXPECT_TRUE(font->italic());
  EXPECT_EQ(font->charSet(), gfx::charset::kSymbol);
  EXPECT_EQ(font->escapement(), 900);
}

TEST(CellSizeTest, EachSampleSizeIndexHasItsPictureSizeAndAnyOtherIndexThe32PixelOne) {
  // Index 2 really means 32, the same as the fallback; 5, -1 and 1000 are the cases that test the
  // fallback, on both sides of the range.
  const std::pair<int, int32_t> cases[] = {{0, 16}, {1, 24}, {2, 32},  {3, 48},
                                           {4, 64}, {5, 32}, {-1, 32}, {1000, 32}};
  for (const auto& [index, size] : cases)
    EXPECT_EQ(CellSizeFromIndex(index), size) << "index " << index;
}

// The marks picture as its users read it: each transparent mark is black in
// its image exactly where its mask is white, and every mark is a picture of
// its own, drawn within its size.
TEST(CellMarksTest, TheMarksSitInTheirColumnsAndTheTransparentOnesMatchTheirMasks) {
  CPaintData data;
  gfx::Bitmap* marks = data.GetMarksBitmap();
  ASSERT_NE(marks, nullptr);
  EXPECT_EQ(data.GetMarksBitmap(), marks);
  ASSERT_EQ(marks->width(), cellmarks::kWidth);
  ASSERT_EQ(marks->height(), cellmarks::kHeight);
  ASSERT_EQ(marks->bitsPerPixel(), 32);

  for (int32_t column : {cellmarks::kTrueTypeInstructions, cellmarks::kVisualTrueType}) {
    int opaque = 0;
    for (int32_t y = 0; y < cellmarks::kMarkSide; ++y) {
      for (int32_t x = column; x < column + cellmarks::kMarkSide; ++x) {
        // The mask of a mark lies in the same columns, kMaskRow rows further down.
        const Color mask = marks->GetPixel(x, y + cellmarks::kMaskRow);
        ASSERT_TRUE(mask == kBlack || mask == kWhite) << "column " << column;
        // White in the mask marks a transparent pixel. Black in the image there suits the usual
        // masked drawing, where the mask is ANDed and the image ORed, leaving the background as it
        // was.
        if (mask == kWhite) {
          EXPECT_EQ(marks->GetPixel(x, y), kBlack)
              << "column " << column << " at " << x << "," << y;
        }
        opaque += mask == kBlack;
      }
    }
    // The table below gives both marks 5 by 5 pixels, so these bounds rule out a nearly empty mask
    // and a completely filled one.
    EXPECT_GT(opaque, 5) << "column " << column;
    EXPECT_LT(opaque, 25) << "column " << column;
  }

  struct Mark {
    const char* name;
    int32_t column, width, height;
  };
  const Mark kMarks[] = {
      {"TrueType instructions", cellmarks::kTrueTypeInstructions, 5, 5},
      {"visual TrueType program", cellmarks::kVisualTrueType, 5, 5},
      {"several Unicode values", cellmarks::kSeveralUnicodes, 5, 4},
      {"hint replacement needed", cellmarks::kReplacementNeeded, 5, 5},
      {"replacement table present", cellmarks::kReplacementPresent, 5, 5},
      {"mask", cellmarks::kMask, 5, 5},
      {"mask within 25 percent", cellmarks::kMaskWithin25, 5, 5},
      {"default glyph", cellmarks::kDefaultGlyph, cellmarks::kDefaultGlyphWidth, 4},
  };
  std::set<std::string> pictures;
  for (const Mark& m : kMarks) {
    std::string picture;
    int coloured = 0;
    // The rows run on to kMaskRow instead of stopping at the mark's height, so stray pixels
    // beneath a shorter mark are found, while the mask rows stay out of the picture.
    for (int32_t y = 0; y < cellmarks::kMaskRow; ++y) {
      for (int32_t x = m.column; x < m.column + m.width; ++x) {
        const Color c = marks->GetPixel(x, y);
        // The comma keeps neighbouring values apart; without it 1 then 23 would read the same as
        // 12 then 3.
        picture += std::to_string(c) + ",";
        const bool inside = y < m.height;
        if (!inside) {
          EXPECT_EQ(c, kWhite) << m.name << " below its rows at " << x << "," << y;
        }
        // Black is left out as well as white, because in the transparent marks it is only the
        // surroundings.
        coloured += inside && c != kWhite && c != kBlack;
      }
    }
    EXPECT_GT(coloured, 3) << m.name;
    // Inserting into the set fails when an earlier mark gave the same pixel string, so the message
    // names the later of the two.
    EXPECT_TRUE(pictures.insert(picture).second) << m.name << " looks like another mark";
  }
}

}  // namespace
