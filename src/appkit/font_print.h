// The font printout: every code of the font window in a chart of 16 cells a
// row (a caption, the glyph and its index in each), or, when the user holds
// Ctrl while choosing Print, only the glyphs selected in the font window in
// two columns of detailed cells (name, Unicode values, outline statistics,
// note, bounding box and side bearings).
#pragma once

#include <cstdint>
#include <string>

#include "appkit/print_chart.h"

class FONT;

class CFontPrint : public CPrintChart {
 public:
  explicit CFontPrint(FONT* font);

  // The items: the chart from the first code with a glyph rounded down to a
  // multiple of 16 to the font's last code; the detailed printout over the
  // active font window's selection (the main frame's WMX_QUERY 16 and 18).
  void PrepareItems();

  void SetupLayout() override;
  void DrawPageHeader(const gfx::Rect& header, int page) override;
  void DrawItem(const gfx::Rect& cell, int column, int row, int item, int page) override;
  std::string GetTitle() override;

  // A chart cell's caption for a code in a caption mode ("***" when the
  // value does not exist).
  std::string CaptionAt(int32_t code) const;

  FONT* font;
  int32_t firstCode = 0;
  // 0 name, 1 Unicode, 2 glyph index, 3 width, 4 decimal code, 5 hexadecimal
  // code, 6 octal code, 7 character.
  int captionMode = 0;
  int detailed = 1;
};
