// What the metrics view draws: the band of advances and kerning bars, the
// lines of glyphs, the handles of the current glyph or pair, the drag image.
#include "editors/metrics_view.h"

void WPREVIEW::OnPaint() {}
void WPREVIEW::DrawMetricsBand(CANVAS&) {}
void WPREVIEW::DrawSidebearingHandles(CANVAS&, int) {}
void WPREVIEW::DrawKerningHandle(CANVAS&, int) {}
void WPREVIEW::MakeDragImage(int32_t) {}
void WPREVIEW::FreeDragImage() {
  dragImage_.reset();
}
void WPREVIEW::DrawDragImage(CANVAS&, int32_t) {}
