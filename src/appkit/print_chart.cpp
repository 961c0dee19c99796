#include "appkit/print_chart.h"

CPrintChart::CPrintChart() = default;
CPrintChart::~CPrintChart() = default;
void CPrintChart::CalcLayout() {}
void CPrintChart::CreateFonts() {}
std::string CPrintChart::GetTitle() {
  return {};
}
bool CPrintChart::PrintChart(ui::Window*) {
  return false;
}
bool CPrintChart::PrintSinglePage(ui::Window*) {
  return false;
}
bool CPrintChart::PrintPages(ui::Window*) {
  return false;
}
void CPrintChart::GetPageArea() {}

namespace print_chart_testing {
void InjectResult(PRINT_STEP, int) {}
void ClearInjectedResults() {}
}  // namespace print_chart_testing
