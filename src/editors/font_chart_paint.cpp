// Stand-in until the font chart's cells are painted.
#include "editors/font_chart.h"

std::string CFontChart::CaptionText(int32_t) { return "***"; }
void CFontChart::DrawCell(CANVAS&, const ui::Rect&, int32_t, bool, bool, CPaintData*) {}
CPaintData* CFontChart::CreatePaintData(CANVAS&) { return nullptr; }
void CFontChart::DeletePaintData(CANVAS&, CPaintData*) {}
