// The font printout: every code of the font window in a chart of 16 cells a
// row (a caption, the glyph and its index in each), or, when the user holds
// Ctrl while choosing Print, only the glyphs selected in the font window in
// two columns of detailed cells (name, Unicode values, outline statistics,
// note, bounding box and side bearings).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "appkit/print_chart.h"

class FONT;

class CFontPrint : public CPrintChart {
 public:
  // The main frame's WMX_QUERY codes the detailed printout asks: the number
  // of cells selected in the active font window, and that window's selection
  // bit set (one bit per code) as a `const uint32_t*`.
  static constexpr int kQuerySelectedCount = 16;
  static constexpr int kQuerySelectionBits = 18;

  // Starts as a detailed printout from code 0 with captions of glyph names;
  // the printing command sets the caption mode and the kind before
  // PrepareItems.
  explicit CFontPrint(FONT* font);

  // The items: the chart from the first code with a glyph rounded down to a
  // multiple of 16 to the font's last code; the detailed printout over the
  // active font window's selection (nothing without a main window).
  void PrepareItems();

  void SetupLayout() override;
  void DrawPageHeader(const gfx::Rect& header, int page) override;
  void DrawItem(const gfx::Rect& cell, int column, int row, int item, int page) override;
  std::string GetTitle() override;

  // A chart cell's caption for a code in the caption mode ("***" when the
  // value does not exist).
  std::string CaptionAt(int32_t code) const;

  // One text line of a detailed cell: its text and colour; `small` lines use
  // the 6-point font, the others (the name) the 7-point one.
  struct DetailLine {
    std::string text;
    gfx::Color color = 0;
    bool small = true;
  };
  // The text column of the detailed cell for a code, top to bottom; empty
  // when there is no glyph at the code.
  std::vector<DetailLine> DetailLines(int32_t code) const;

  FONT* font;
  int32_t firstCode = 0;
  // 0 name, 1 Unicode, 2 glyph index, 3 width, 4 decimal code, 5 hexadecimal
  // code, 6 octal code, 7 character.
  int captionMode = 0;
  int detailed = 1;

 private:
  // The glyph filled black into `box` (printer pixels) with the font's
  // geometry, and the three metric rules when `rules` is set.
  void DrawGlyph(int32_t glyphIndex, const gfx::Rect& box, bool rules);
  void DrawDetailCell(const gfx::Rect& cell, int32_t code);
  void DrawChartCell(const gfx::Rect& cell, int column, int row, int32_t code);
};
