// Printing the metrics window's line (File > Print in a metrics window): the
// glyphs at the window's point size, broken into rows over as many pages as
// they need, each page under a header naming the font, the mode and the
// text; in Metrics mode every glyph is labelled with its width and
// sidebearings, in Kerning mode with its kerning.
#pragma once

#include <cstdint>
#include <string>

#include "appkit/print_chart.h"
#include "model/geomcontext.h"
#include "model/viewtransform.h"

class WPREVIEW;

class CPreviewPrint : public CPrintChart {
 public:
  explicit CPreviewPrint(WPREVIEW* view);
  ~CPreviewPrint() override;

  void CalcLayout() override;
  void DrawPageHeader(const gfx::Rect& header, int page) override;
  void DrawPageBody(const gfx::Rect& body) override;
  std::string GetTitle() override;
  void SetupLayout() override;

  GEOMCONTEXT& context() { return context_; }
  int32_t nextPosition() const { return next_; }

 private:
  VIEWTRANSFORM mapping_{};
  GEOMCONTEXT context_{};
  [[maybe_unused]] WPREVIEW* view_ = nullptr;
  [[maybe_unused]] int32_t upm_ = 1000;
  [[maybe_unused]] int32_t rowHeight_ = 1333;
  int32_t next_ = 0;
  [[maybe_unused]] int32_t gap_ = 0;
  [[maybe_unused]] double xScale_ = 0;
  [[maybe_unused]] double yScale_ = 0;
};

// Prints the view's line: the print dialog, then the pages. False when
// nothing was printed (no font, cancelled, or the printer failed).
bool PrintMetricsWindow(WPREVIEW* view);
