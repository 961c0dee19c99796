#include "views/paint_data.h"

#include <algorithm>

#include "platform/dialog.h"
#include "platform/window.h"
#include "views/draw_resources.h"

namespace {

using gfx::Rgb;

// The four states of a cell, as the slot of a member array: plain, first
// only, second only, both.
int PaintDataSlot(bool first, bool second) {
  return (first ? 1 : 0) | (second ? 2 : 0);
}

// The largest size in tenths of a point a record is made for (1638 points):
// a preference read from outside cannot ask for a font of absurd height.
constexpr int32_t kPaintDataMostTenths = 16380;

// The cell lists' fonts are sized for the screen at its usual resolution.
constexpr int32_t kPaintDataPixelsPerInch = 96;

const gfx::Brush* PaintDataSolid(std::unique_ptr<gfx::Brush>& slot, gfx::Color color) {
  if (!slot) slot = gfx::Brush::Solid(color);
  return slot.get();
}

const gfx::Pen* PaintDataPen(std::unique_ptr<gfx::Pen>& slot, gfx::Color color) {
  if (!slot) slot = std::make_unique<gfx::Pen>(gfx::Pen::Style::kSolid, 1, color);
  return slot.get();
}

}  // namespace

std::unique_ptr<gfx::Font> FONTRECORD::Create() const {
  return std::make_unique<gfx::Font>(face, height, weight, italic, escapement, charSet);
}

FONTRECORD FontRecordOfTenths(const std::string& face, int32_t tenths, uint8_t charSet) {
  FONTRECORD record;
  record.face = face;
  record.height = -ui::MultiplyDivide(std::clamp(tenths, 0, kPaintDataMostTenths),
                                      kPaintDataPixelsPerInch, 720);
  record.charSet = charSet;
  return record;
}

int32_t CellSizeFromIndex(int index) {
  static constexpr int32_t kSizes[] = {16, 24, 32, 48, 64};
  return index >= 0 && index < int(std::size(kSizes)) ? kSizes[index] : 32;
}

CPaintData::CPaintData() = default;

// The members go in reverse order of declaration, so the memory context,
// declared first, goes last: nothing it may still hold outlives it.
CPaintData::~CPaintData() = default;

const gfx::Pen* CPaintData::GetFramePen(bool flagged) {
  return flagged ? PaintDataPen(framePen_[1], Rgb(128, 128, 0))
                 : PaintDataPen(framePen_[0], Rgb(255, 255, 120));
}

const gfx::Brush* CPaintData::GetCellBrush(bool first, bool second) {
  static constexpr gfx::Color kColors[4] = {Rgb(215, 215, 220), Rgb(0, 128, 128), Rgb(0, 0, 0),
                                            Rgb(0, 0, 128)};
  const int slot = PaintDataSlot(first, second);
  return PaintDataSolid(cellBrush_[slot], kColors[slot]);
}

const gfx::Brush* CPaintData::GetImageBrush(bool first, bool second) {
  static constexpr gfx::Color kColors[4] = {Rgb(255, 255, 255), Rgb(0, 128, 128), Rgb(0, 0, 0),
                                            Rgb(0, 0, 128)};
  const int slot = PaintDataSlot(first, second);
  return PaintDataSolid(imageBrush_[slot], kColors[slot]);
}

const gfx::Brush* CPaintData::GetHeaderBrush(bool first, bool second) {
  const int slot = PaintDataSlot(first, second);
  if (headerBrush_[slot]) return headerBrush_[slot].get();
  gfx::Color color = 0;
  switch (slot) {
    case 0:
      color = ui::GetSysColor(ui::color::kButtonFace);
      break;
    case 1:
      color = ui::GetSysColor(ui::color::kButtonShadow);
      break;
    case 2:
      color = Rgb(255, 255, 128);
      break;
    default:
      color = Rgb(128, 128, 0);
      break;
  }
  return PaintDataSolid(headerBrush_[slot], color);
}

const gfx::Font* CPaintData::GetLabelFont(const FONTRECORD& record) {
  if (!labelFont_) labelFont_ = record.Create();
  return labelFont_.get();
}

const gfx::Font* CPaintData::GetCharFont(const FONTRECORD& record) {
  if (!charFont_) charFont_ = record.Create();
  return charFont_.get();
}

gfx::DrawContext* CPaintData::GetMemoryDC() {
  if (!memoryDC_) memoryDC_ = std::make_unique<gfx::DrawContext>();
  return memoryDC_.get();
}

const gfx::Pen* CPaintData::GetLinePen(bool flagged) {
  return flagged ? PaintDataPen(linePen_[1], Rgb(0, 0, 0))
                 : PaintDataPen(linePen_[0], Rgb(80, 80, 80));
}

gfx::Bitmap* CPaintData::GetTemplateBitmap() {
  if (!templateBitmap_) templateBitmap_ = gfx::Bitmap::Create(24, 24, 1);
  return templateBitmap_.get();
}

gfx::Bitmap* CPaintData::GetGlyphBitmap(int32_t width, int32_t height) {
  const int64_t w = std::max(width, 0), h = std::max(height, 0);
  glyphBitmapBytes_ = int32_t(std::min<int64_t>(h * ((w + 15) / 16) * 2, INT32_MAX));
  if (!glyphBitmap_) glyphBitmap_ = gfx::Bitmap::Create(width, height, 1);
  // A size no bitmap can have still gets one, so that no caller meets null;
  // the callers' blits then stay within its single pixel.
  if (!glyphBitmap_) glyphBitmap_ = gfx::Bitmap::Create(1, 1, 1);
  return glyphBitmap_.get();
}

gfx::Bitmap* CPaintData::GetMarksBitmap() {
  if (!marksBitmap_) marksBitmap_ = MakeCellMarksBitmap();
  return marksBitmap_.get();
}
