#include "editors/preview_print.h"

#include "editors/metrics_view.h"

CPreviewPrint::CPreviewPrint(WPREVIEW* view) : view_(view) {
  context_.view = &mapping_;
}
CPreviewPrint::~CPreviewPrint() = default;
void CPreviewPrint::CalcLayout() {}
void CPreviewPrint::DrawPageHeader(const gfx::Rect&, int) {}
void CPreviewPrint::DrawPageBody(const gfx::Rect&) {}
std::string CPreviewPrint::GetTitle() {
  return CPrintChart::GetTitle();
}
void CPreviewPrint::SetupLayout() {}

bool PrintMetricsWindow(WPREVIEW*) {
  return false;
}
