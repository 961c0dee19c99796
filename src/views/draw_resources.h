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
