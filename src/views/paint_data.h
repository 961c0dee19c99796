// What the lists of glyph cells (the glyph window's strip, the font window's
// chart) share while they paint: the pens, brushes, fonts, bitmaps and memory
// context of one paint pass, each made on its first request only, so that a
// pass makes what its cells need and no more, and freed with the context at
// the end of the pass.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/graphics.h"

// A font as the cell lists describe it: what gfx::Font is made of, kept as a
// record so that a list can store it, change one field and make the font
// when it paints.
struct FONTRECORD {
  std::string face;
  int32_t height = 0;  // pixels: negative the character height, positive the cell height
  int32_t weight = 400;
  bool italic = false;
  uint8_t charSet = gfx::charset::kAnsi;
  int32_t escapement = 0;  // tenths of a degree

  std::unique_ptr<gfx::Font> Create() const;
  bool operator==(const FONTRECORD&) const = default;
};

// The record of a face at a size in tenths of a point (96 pixels per inch,
// the character height), in the character set given.
FONTRECORD FontRecordOfTenths(const std::string& face, int32_t tenths, uint8_t charSet);

// The picture size of a cell list's sample size index ("ChartSampleSize"):
// 16, 24, 32, 48 or 64 pixels; 32 for any other index.
int32_t CellSizeFromIndex(int index);

// The paint context of one pass. "first" and "second" are the two cell
// states a list passes: the glyph strip passes whether the cell holds the
// glyph of its window and whether it is the strip's current cell. Every
// request returns the same object from its first call on, whatever the
// later calls' arguments, and never null.
class CPaintData {
 public:
  CPaintData();
  virtual ~CPaintData();
  CPaintData(const CPaintData&) = delete;
  CPaintData& operator=(const CPaintData&) = delete;

  // Solid, 1 pixel: flagged RGB(128, 128, 0), plain RGB(255, 255, 120).
  const gfx::Pen* GetFramePen(bool flagged);
  // Both: RGB(0, 0, 128); first: RGB(0, 128, 128); second: black; neither:
  // RGB(215, 215, 220).
  const gfx::Brush* GetCellBrush(bool first, bool second);
  // As the cell brush, but white for neither.
  const gfx::Brush* GetImageBrush(bool first, bool second);
  // Both: RGB(128, 128, 0); first: the button shadow colour; second:
  // RGB(255, 255, 128); neither: the button face colour. The system colours
  // are read when the brush is made, so a pass keeps the colours it began
  // with.
  const gfx::Brush* GetHeaderBrush(bool first, bool second);
  // The fonts of the first record passed.
  const gfx::Font* GetLabelFont(const FONTRECORD& record);
  const gfx::Font* GetCharFont(const FONTRECORD& record);
  // A context for the bitmaps a list blits from.
  gfx::DrawContext* GetMemoryDC();
  // Solid, 1 pixel: flagged black, plain RGB(80, 80, 80).
  const gfx::Pen* GetLinePen(bool flagged);
  // Monochrome, 24 x 24: one template picture.
  gfx::Bitmap* GetTemplateBitmap();
  // Monochrome, of the size of the first call; every call sets
  // glyphBitmapBytes() from its own size, so a pass asks for one size.
  gfx::Bitmap* GetGlyphBitmap(int32_t width, int32_t height);
  // The cell marks (bitmap 330 of the shared pictures).
  gfx::Bitmap* GetMarksBitmap();

  // height * ((width + 15) / 16) * 2 of the last glyph bitmap request: the
  // bytes of one plane of a cell picture of that size.
  int32_t glyphBitmapBytes() const { return glyphBitmapBytes_; }
  // Whether text can be drawn as Unicode: always here.
  bool wideText() const { return wideText_; }

 private:
  std::unique_ptr<gfx::DrawContext> memoryDC_;
  std::unique_ptr<gfx::Font> labelFont_;
  std::unique_ptr<gfx::Font> charFont_;
  std::unique_ptr<gfx::Pen> framePen_[2];
  std::unique_ptr<gfx::Brush> cellBrush_[4];
  std::unique_ptr<gfx::Brush> headerBrush_[4];
  std::unique_ptr<gfx::Pen> linePen_[2];
  std::unique_ptr<gfx::Bitmap> glyphBitmap_;
  std::unique_ptr<gfx::Bitmap> templateBitmap_;
  std::unique_ptr<gfx::Bitmap> marksBitmap_;
  std::unique_ptr<gfx::Brush> imageBrush_[4];
  int32_t glyphBitmapBytes_ = 0;
  bool wideText_ = true;
};
