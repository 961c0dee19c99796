#include "editors/glyphs_bar.h"

void CGlyphsBar::EndPaint(CANVAS&, CPaintData*) {}

CPaintData* CGlyphsBar::BeginPaint(CANVAS&) {
  return nullptr;
}

void CGlyphsBar::DrawCell(CANVAS&, const ui::Rect&, int32_t, bool, CPaintData*) {}

std::string CGlyphsBar::CaptionText(int32_t) const {
  return "***";
}

int32_t CGlyphsBar::ShownGlyph() const {
  return -1;
}
