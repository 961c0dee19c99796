// The glyph printout: one page with the glyph of a glyph window. A header
// with a black title band, the date, the glyph's number, font and name, and
// under it the part of the glyph plane the window shows, scaled to the paper:
// the glyph filled or outlined, its metric lines, hints and nodes as the
// window's layer flags ask. The glyph window's Print command makes one,
// copies the view's master, blend, layer flags, shown masters and grid steps
// into `context`, prints it once and destroys it.
#pragma once

#include <cstdint>
#include <string>

#include "appkit/print_chart.h"
#include "model/geomcontext.h"
#include "model/points.h"
#include "model/viewtransform.h"

class FONT;
class GLYPH;

class CGlyphPrint : public CPrintChart {
 public:
  // The glyph (may be null: the page then says so), its font (may be null),
  // its index in the font and the part of the glyph plane to print, in font
  // units (copied; null prints an empty rectangle).
  CGlyphPrint(GLYPH* glyph, FONT* font, int32_t glyphIndex, const IRECT* fontRect);

  void SetupLayout() override;
  void DrawPageHeader(const gfx::Rect& header, int page) override;
  void DrawPageBody(const gfx::Rect& body) override;
  std::string GetTitle() override;

  // The number printed after "Glyph #": the first font-window code that
  // shows the glyph (-1 when none does), or the index itself without a font.
  virtual int32_t GetGlyphNumber(int32_t index);

  // The header's glyph line, and the name line (only with a glyph).
  std::string GlyphLine();
  std::string NameLine() const;

  // Where the last body put the printed part of the plane (printer pixels,
  // normalised); empty before a body with a glyph was drawn.
  const gfx::Rect& printedArea() const { return printedArea_; }

  // Maps font units to printer pixels; fitted anew by each body.
  VIEWTRANSFORM paperMapping;
  // What the glyph is drawn through; the caller fills in the view's settings.
  GEOMCONTEXT context;
  GLYPH* glyph;
  FONT* font;
  int32_t glyphIndex;
  IRECT fontRect;

 private:
  // Text at a cell's top-left, also put into the page's text layer.
  gfx::Rect printedArea_{};
};
