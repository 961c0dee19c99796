// Stand-in until the chart's drag side is built.
#include "editors/cell_chart.h"

void CCellChart::ShowSourceFeedback(int32_t, int32_t) {}
void CCellChart::HideSourceFeedback(int32_t, int32_t) {}
void CCellChart::FrameRun(gfx::DrawContext&, int32_t, int32_t) {}
void CCellChart::UpdateDropFeedback(int32_t, int32_t, int32_t, int32_t) {}
void CCellChart::DrawDropFeedback(int32_t, int32_t, gfx::DrawContext*) {}
void CCellChart::DrawSourceFeedback() {}
void CCellChart::MoveDropFeedback(int32_t, int32_t) {}
ui::LRESULT CCellChart::OnDragEnter(ui::Window*) { return 0; }
ui::LRESULT CCellChart::OnDragOver(const ui::Point*) { return 0; }
ui::LRESULT CCellChart::OnDragHover() { return 0; }
ui::LRESULT CCellChart::OnDragLeave() { return 0; }
ui::LRESULT CCellChart::OnDragSourceInfo(ui::WPARAM, ui::LPARAM) { return 0; }
