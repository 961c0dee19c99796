/*
 * Builds the shared tables of drawing objects by appending in a fixed order, so an object's number
 * is simply its position in its vector. Lookups check the number and lend out a plain pointer,
 * while the tables keep ownership. A system colour change swaps new brushes and pens into the same
 * slots, which keeps the numbers but ends the life of pointers fetched earlier. After Free the
 * tables are empty and a lookup gives null until another set is built.
 */
#include "views/draw_resources.h"

#include <iterator>
#include <utility>

#include "platform/window.h"
#include "views/shared_drawing.h"

// Build does not store its result here; whoever owns the set assigns this pointer.
DRAWRESOURCES* g_DrawResources = nullptr;

namespace {

using gfx::Rgb;
using PenStyle = gfx::Pen::Style;

// The platform's numbers of the system colours the resources follow.
constexpr int kPlatformColor[kSystemColorCount] = {
    ui::color::k3DDarkShadow,
    ui::color::kButtonFace,
    ui::color::kButtonShadow,
    ui::color::kButtonHighlight,
};

struct PenDef {
  PenStyle style;
  gfx::Color color;
};

// Pens 0 to 21 and 26; 22 to 25 come from the system colours. All are one
// pixel wide at any scale.
constexpr PenDef kFixedPens[] = {
    {PenStyle::kSolid, Rgb(0, 0, 0)},        // 0
    {PenStyle::kSolid, Rgb(192, 192, 192)},  // 1
    {PenStyle::kSolid, Rgb(255, 0, 0)},      // 2
    {PenStyle::kDot, Rgb(0, 128, 0)},        // 3
    {PenStyle::kDot, Rgb(192, 192, 192)},    // 4
    {PenStyle::kDash, Rgb(128, 128, 128)},   // 5
    {PenStyle::kSolid, Rgb(192, 192, 192)},  // 6
    {PenStyle::kSolid, Rgb(128, 128, 128)},  // 7
    {PenStyle::kSolid, Rgb(255, 255, 255)},  // 8
    {PenStyle::kDot, Rgb(255, 255, 0)},      // 9
    {PenStyle::kDash, Rgb(0, 255, 0)},       // 10
    {PenStyle::kDot, Rgb(0, 255, 255)},      // 11
    {PenStyle::kDot, Rgb(128, 128, 128)},    // 12
    {PenStyle::kSolid, Rgb(255, 128, 128)},  // 13
    {PenStyle::kSolid, Rgb(128, 128, 255)},  // 14
    {PenStyle::kSolid, Rgb(0, 255, 0)},      // 15
    {PenStyle::kSolid, Rgb(0, 255, 255)},    // 16
    {PenStyle::kDot, Rgb(0, 128, 128)},      // 17
    {PenStyle::kDot, Rgb(0, 255, 255)},      // 18
    {PenStyle::kDot, Rgb(0, 128, 128)},      // 19
    {PenStyle::kSolid, Rgb(0, 128, 128)},    // 20
    {PenStyle::kSolid, Rgb(0, 192, 192)},    // 21
};
// Must equal the length of kFixedPens (22 entries, numbers 0 to 21). Adding a fixed pen without
// changing this would make OnSysColorChange replace the wrong slots.
constexpr int kFirstSystemPen = 22;
// Entry i becomes pen 22 + i, so kColorButtonShadow is pen 24. These are SystemColorIndex values,
// which SystemColor turns into platform numbers.
constexpr int kSystemPens[] = {kColor3DDarkShadow, kColorButtonFace, kColorButtonShadow,
                               kColorButtonHighlight};
constexpr PenDef kLastPen = {PenStyle::kDot, Rgb(0, 0, 0)};  // 26

std::unique_ptr<gfx::Pen> MakePen(PenDef def) {
  return std::make_unique<gfx::Pen>(def.style, 0, def.color);
}

std::unique_ptr<gfx::Pen> MakeSystemPen(int which) {
  return MakePen({PenStyle::kSolid, SystemColor(which)});
}

// The 50% checkerboard of brush 4: word-aligned rows 0xAAAA and 0x5555.
std::unique_ptr<gfx::Bitmap> MakeCheckerPattern() {
  // Each row takes two bytes because of the word alignment, though 8 pixels fill only the first:
  // row 3 sets bytes 6 and 7 to 0x55.
  uint8_t rows[16];
  for (int y = 0; y < 8; ++y)
    rows[2 * y] = rows[2 * y + 1] = (y % 2 == 0) ? 0xAA : 0x55;
  return gfx::Bitmap::FromMonochromeRows(8, 8, rows);
}

template <typename T>
T* At(const std::vector<std::unique_ptr<T>>& table, int n) {
  // Null can also come from a valid number, as with brush 4 when its pattern could not be made.
  if (n < 0 || size_t(n) >= table.size()) return nullptr;
  return table[size_t(n)].get();
}

}  // namespace

gfx::Color SystemColor(int which) {
  if (which < 0 || which >= kSystemColorCount) return Rgb(0, 0, 0);
  return ui::GetSysColor(kPlatformColor[which]);
}

void SetSystemColor(int which, gfx::Color color) {
  if (which < 0 || which >= kSystemColorCount) return;
  // The call takes parallel arrays of numbers and colours; one element of each is passed as an
  // array of length 1.
  ui::SetSysColors(&kPlatformColor[which], &color, 1);
}

std::unique_ptr<DRAWRESOURCES> DRAWRESOURCES::Build(bool colorDisplay) {
  auto set = std::make_unique<DRAWRESOURCES>();
  std::unique_ptr<gfx::Bitmap> pattern = MakeCheckerPattern();
  set->colorDisplay = colorDisplay ? 1 : 0;

  for (int n = 0; n < kBitmapCount; ++n)
    set->bitmaps_.push_back(MakeDrawBitmap(n));

  auto& brushes = set->brushes_;
  brushes.push_back(gfx::Brush::Solid(Rgb(255, 255, 224)));
  brushes.push_back(gfx::Brush::Solid(Rgb(0, 255, 255)));
  brushes.push_back(gfx::Brush::Solid(Rgb(255, 255, 128)));
  brushes.push_back(gfx::Brush::Solid(Rgb(192, 192, 0)));
  // A null still takes slot 4, so the brushes after it keep their numbers.
  brushes.push_back(pattern ? gfx::Brush::Pattern(*pattern) : nullptr);
  brushes.push_back(gfx::Brush::Solid(Rgb(255, 0, 0)));
  brushes.push_back(gfx::Brush::Solid(Rgb(0, 255, 255)));
  brushes.push_back(gfx::Brush::Solid(Rgb(63, 63, 63)));
  // The grey has to be settled before the hatched brush below, which is drawn in it.
  set->greyLevel = colorDisplay ? 0x3F : 0x80;
  set->greyColor = Rgb(set->greyLevel, set->greyLevel, set->greyLevel);
  set->lightGrey = Rgb(192, 192, 192);
  brushes.push_back(gfx::Brush::Hatched(gfx::Brush::Hatch::kForwardDiagonal, set->greyColor));
  brushes.push_back(gfx::Brush::Solid(SystemColor(kColorButtonFace)));
  brushes.push_back(gfx::Brush::Solid(SystemColor(kColorButtonShadow)));

  // 22 fixed pens, 4 system pens and the last one give 27, matching kPenCount and putting kLastPen
  // at 26.
  for (const PenDef& def : kFixedPens)
    set->pens_.push_back(MakePen(def));
  for (int which : kSystemPens)
    set->pens_.push_back(MakeSystemPen(which));
  set->pens_.push_back(MakePen(kLastPen));

  set->fonts_.push_back(std::make_unique<gfx::Font>("Small Fonts", 8));
  set->fonts_.push_back(std::make_unique<gfx::Font>("Small Fonts", 12));
  set->fonts_.push_back(std::make_unique<gfx::Font>("MS Sans Serif", -8));
  set->fonts_.push_back(std::make_unique<gfx::Font>("Small Fonts", 10));
  return set;
}

void DRAWRESOURCES::Free() {
  for (auto& pen : pens_)
    pen.reset();
  for (auto& brush : brushes_)
    brush.reset();
  for (auto& bitmap : bitmaps_)
    bitmap.reset();
  for (auto& font : fonts_)
    font.reset();
  // Dropping the emptied slots brings the counts to 0, and a repeated call finds nothing to do.
  pens_.clear();
  brushes_.clear();
  bitmaps_.clear();
  fonts_.clear();
}

void DRAWRESOURCES::OnSysColorChange() {
  // The replacements are made before the old objects go, so a replaced
  // object never comes back at the address of the one it replaces.
  if (brushes_.size() > size_t(kButtonShadowBrush)) {
    std::unique_ptr<gfx::Brush> face = gfx::Brush::Solid(SystemColor(kColorButtonFace));
    std::unique_ptr<gfx::Brush> shadow = gfx::Brush::Solid(SystemColor(kColorButtonShadow));
    // After the swaps the locals hold the old brushes, which are deleted at the end of this block.
    std::swap(brushes_[kButtonFaceBrush], face);
    std::swap(brushes_[kButtonShadowBrush], shadow);
  }
  // Slots 22 to 25 are written, so at least 26 pens are needed; a freed set is skipped.
  if (pens_.size() >= size_t(kFirstSystemPen + std::size(kSystemPens))) {
    // Holds all the old pens until the loop is done. Deleting pen 22 inside the loop could let the
    // new pen 23 take its address.
    std::unique_ptr<gfx::Pen> replaced[std::size(kSystemPens)];
    for (size_t i = 0; i < std::size(kSystemPens); ++i) {
      replaced[i] = MakeSystemPen(kSystemPens[i]);
      std::swap(pens_[kFirstSystemPen + i], replaced[i]);
    }
  }
}

const gfx::Pen* DRAWRESOURCES::Pen(int n) const {
  return At(pens_, n);
}
const gfx::Brush* DRAWRESOURCES::Brush(int n) const {
  return At(brushes_, n);
}
gfx::Bitmap* DRAWRESOURCES::Bitmap(int n) const {
  return At(bitmaps_, n);
}
const gfx::Font* DRAWRESOURCES::Font(int n) const {
  return At(fonts_, n);
}
