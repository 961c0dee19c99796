// Stand-in until the font window's bar is built.
#include "editors/font_chart_frame.h"

CFontChartLocalDlg::CFontChartLocalDlg() = default;
CFontChartLocalDlg::~CFontChartLocalDlg() = default;
void CFontChartLocalDlg::FillEncodingCombo() {}
void CFontChartLocalDlg::ShowLeadByteCombo(bool) {}
void CFontChartLocalDlg::SelectCodepage(int) {}
void CFontChartLocalDlg::OnCaptionChosen() {}
void CFontChartLocalDlg::OnEncodingChosen() {}
void CFontChartLocalDlg::OnLeadByteChosen() {}
ui::ComboBox* CFontChartLocalDlg::captionCombo() const { return nullptr; }
ui::ComboBox* CFontChartLocalDlg::encodingCombo() const { return nullptr; }
ui::ComboBox* CFontChartLocalDlg::leadByteCombo() const { return nullptr; }
bool CFontChartLocalDlg::OnInitDialog() { return ui::Dialog::OnInitDialog(); }
ui::LRESULT CFontChartLocalDlg::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  return ui::Dialog::WindowProc(message, wParam, lParam);
}
