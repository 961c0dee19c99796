// Printing the metrics window's line (File > Print in a metrics window): the
// glyphs at the window's point size, broken into rows over as many pages as
// they need, each page under a header naming the font, the mode and the
// text; in Metrics mode every glyph is labelled with its width and
// sidebearings, in Kerning mode with its kerning.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "appkit/print_chart.h"
#include "model/geomcontext.h"
#include "model/viewtransform.h"
#include "views/glyph_strings.h"

class FONT;
class WPREVIEW;

// How the printout breaks the line into rows on a page (printer pixels):
// the body's left and right edges, the first row's baseline, the lowest
// baseline a row may have, the step from row to row, the x scale and the
// mode (which decides the advance: Metrics leaves the kerning out).
struct PREVIEWPRINTROWS {
  int32_t left = 0;
  int32_t right = 0;
  int32_t firstBaseline = 0;
  int32_t bottom = 0;
  int32_t rowStep = 0;
  double xScale = 0;
  int mode = 0;
};

// Where one glyph of the line lands on a page: its position in the line,
// its origin's x, its baseline and its width, in printer pixels.
struct PREVIEWPRINTSPOT {
  int32_t position = 0;
  int64_t x = 0;
  int64_t baseline = 0;
  int32_t width = 0;
};

// Places the glyphs of one page from position `first` on and returns the
// first position the page does not take (count when the line is done).
// Positions whose glyph the font lacks are passed over. A glyph that would
// pass the right edge starts a new row, unless nothing stands in its row
// yet: a glyph wider than the body is printed at the row's start. A row
// whose baseline would lie below `bottom` ends the page, except the first:
// every page takes at least one position, so the walk over the pages ends.
// `spots` (may be null) receives the glyphs placed.
int32_t PlacePreviewPage(const PREVIEWPRINTROWS& rows, const GLYPHLAYOUT* positions, int32_t count,
                         int32_t first, const FONT* font, std::vector<PREVIEWPRINTSPOT>* spots);

// The pages the line takes from its start: the walk of PlacePreviewPage
// page after page, at least 1.
int32_t CountPreviewPages(const PREVIEWPRINTROWS& rows, const GLYPHLAYOUT* positions, int32_t count,
                          const FONT* font);

class CPreviewPrint : public CPrintChart {
 public:
  // The view to print (not owned; null prints nothing). The geometry
  // context takes the view's master, or its blend in Preview mode.
  explicit CPreviewPrint(WPREVIEW* view);
  ~CPreviewPrint() override;

  void CalcLayout() override;
  void DrawPageHeader(const gfx::Rect& header, int page) override;
  void DrawPageBody(const gfx::Rect& body) override;
  std::string GetTitle() override;
  void SetupLayout() override;

  // The row rule of a body rectangle (the walk of CalcLayout and of the
  // bodies use the same one).
  PREVIEWPRINTROWS RowsOf(const gfx::Rect& body) const;
  // The header's lines with their values filled in.
  std::string FontLine() const;
  std::string ModeLine() const;
  std::string PageLine(int page) const;

  GEOMCONTEXT& context() { return context_; }
  int32_t nextPosition() const { return next_; }
  int32_t unitsPerEm() const { return upm_; }
  double xScale() const { return xScale_; }
  double yScale() const { return yScale_; }
  // The glyphs the last body placed.
  const std::vector<PREVIEWPRINTSPOT>& lastPage() const { return lastPage_; }

 private:
  // Text at a top-left point, also put into the page's text layer.

  VIEWTRANSFORM mapping_{};
  GEOMCONTEXT context_{};
  WPREVIEW* view_ = nullptr;
  int32_t upm_ = 1000;
  int32_t rowHeight_ = 1333;
  int32_t next_ = 0;
  int32_t gap_ = 0;
  double xScale_ = 0;
  double yScale_ = 0;
  std::vector<PREVIEWPRINTSPOT> lastPage_;
};

// Prints the view's line: the print dialog, then the pages. False when
// nothing was printed (no font, cancelled, or the printer failed).
bool PrintMetricsWindow(WPREVIEW* view);
