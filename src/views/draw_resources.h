// The one set of pens, brushes, bitmaps and fonts that every view, tool,
// ruler, preview and print path shares, addressed by fixed numbers. The main
// frame builds it before any window exists and frees it after the last one is
// gone; owners select the objects and never delete them. Brushes 9 and 10 and
// pens 22 to 25 follow the system colours and are replaced when those change,
// so owners look them up each time they draw.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/graphics.h"

// The system colours the drawing resources follow.
enum SystemColorIndex {
  kColor3DDarkShadow,
  kColorButtonFace,
  kColorButtonShadow,
  kColorButtonHighlight,
  kSystemColorCount
};

// The current value of a system colour (black for an unknown index), from the
// platform's table of system colours.
gfx::Color SystemColor(int which);
// Changes a system colour, as the desktop would: every window gets the
// colour-change message, and the window that owns the drawing resources then
// calls DRAWRESOURCES::OnSysColorChange.
void SetSystemColor(int which, gfx::Color color);

class DRAWRESOURCES {
 public:
  static constexpr int kPenCount = 27;
  static constexpr int kBrushCount = 11;
  static constexpr int kBitmapCount = 15;
  static constexpr int kFontCount = 4;

  // Builds the whole set. Our targets are 32-bit images, so the display is a
  // colour display; false builds the set as for a palette display (brush 8
  // and the grey colour then use a lighter grey).
  static std::unique_ptr<DRAWRESOURCES> Build(bool colorDisplay = true);
  // Deletes every object and empties the tables.
  void Free();
  // Replaces brushes 9 and 10 and pens 22 to 25 with objects in the current
  // system colours, keeping their numbers.
  void OnSysColorChange();

  // The object with that number; null for a number outside the table.
  const gfx::Pen* Pen(int n) const;
  const gfx::Brush* Brush(int n) const;
  gfx::Bitmap* Bitmap(int n) const;
  const gfx::Font* Font(int n) const;

  int32_t penCount() const { return int32_t(pens_.size()); }
  int32_t brushCount() const { return int32_t(brushes_.size()); }
  int32_t bitmapCount() const { return int32_t(bitmaps_.size()); }
  int32_t fontCount() const { return int32_t(fonts_.size()); }

  int32_t colorDisplay = 1;
  uint8_t greyLevel = 0x3F;
  gfx::Color greyColor = gfx::Rgb(0x3F, 0x3F, 0x3F);
  gfx::Color lightGrey = gfx::Rgb(192, 192, 192);

 private:
  std::vector<std::unique_ptr<gfx::Pen>> pens_;
  std::vector<std::unique_ptr<gfx::Bitmap>> bitmaps_;
  std::vector<std::unique_ptr<gfx::Brush>> brushes_;
  std::vector<std::unique_ptr<gfx::Font>> fonts_;
};

// The shared set; set by the main frame (and by tests).
extern DRAWRESOURCES* g_DrawResources;

// Bitmap n of the shared set (0 to 14) made from the program's own pictures;
// null for another number.
std::unique_ptr<gfx::Bitmap> MakeDrawBitmap(int n);

// The glyph view's mark triangle (bitmap 506 of the program): 10 x 10,
// monochrome, its upper-left triangle white and its lower-right triangle
// black, so that a copy with the mark colour as text colour shows the
// triangle in that colour on white.
std::unique_ptr<gfx::Bitmap> MakeMarkTriangleBitmap();
// The glyph window's status icons (bitmap 341 of the program): a grid of
// 11 x 11 cells, 66 x 33 pixels; columns 0, 11 and 22 hold the masks of the
// three icons (TrueType, hints, mask) and columns 33, 44 and 55 their
// images; rows 0, 11 and 22 are the icon states (row 0 shows nothing).
std::unique_ptr<gfx::Bitmap> MakeStatusMarksBitmap();

// The marks the cell lists draw in the corners of a glyph's picture (bitmap
// 330 of the program), 32-bit: one column of 5 pixels per mark, the marks
// in rows 0 to 4 and the masks of the transparent ones in rows 5 to 9 (black
// where the mark is opaque; its image is black where it is transparent).
namespace cellmarks {
constexpr int32_t kWidth = 44;
constexpr int32_t kHeight = 10;
constexpr int32_t kMaskRow = 5;
constexpr int32_t kMarkSide = 5;
constexpr int32_t kTrueTypeInstructions = 0;  // transparent, with its mask
constexpr int32_t kVisualTrueType = 5;        // transparent, with its mask
constexpr int32_t kSeveralUnicodes = 10;      // 5 x 4
constexpr int32_t kReplacementNeeded = 15;
constexpr int32_t kReplacementPresent = 20;
constexpr int32_t kMask = 25;
constexpr int32_t kMaskWithin25 = 30;
constexpr int32_t kDefaultGlyph = 35;  // 9 x 4, darkens what it covers
constexpr int32_t kDefaultGlyphWidth = 9;
}  // namespace cellmarks
std::unique_ptr<gfx::Bitmap> MakeCellMarksBitmap();
