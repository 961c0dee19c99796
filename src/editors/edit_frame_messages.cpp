#include "editors/edit_frame.h"

bool CEditFrame::UpdateCommandFromTool(ui::CommandUI&) {
  return false;
}
void CEditFrame::OnGlyphChanged(int32_t, CEditWnd*) {}
void CEditFrame::OnFontGlyphChanged(int32_t, FONT*) {}
void CEditFrame::OnFontReplaced(FONT*, FONT*) {}
void CEditFrame::OnGlyphInfoChanged(int32_t, FONT*) {}
void CEditFrame::OnGlyphMoved(const int32_t*, FONT*) {}
void CEditFrame::OnGlyphsRemapped(const GLYPH_REMAP*, FONT*) {}
void CEditFrame::OnGlyphDeleted(int32_t, FONT*) {}
void CEditFrame::OnShowToolPanel(int32_t, const char*) {}
void CEditFrame::OnHideToolPanel() {}
void CEditFrame::OnShowToolPanelBar(bool) {}
void CEditFrame::ShowToolContextMenu() {}
void CEditFrame::Nudge(int32_t, int32_t) {}
void CEditFrame::OnHRulerButtonDown(uint32_t) {}
void CEditFrame::OnVRulerButtonDown(uint32_t) {}
void CEditFrame::OnCornerButtonDown() {}
void CEditFrame::PrevGlyph() {}
void CEditFrame::NextGlyph() {}
bool CEditFrame::CanStepGlyph(bool) const {
  return false;
}
bool CEditFrame::RouteToolCommand(ui::WPARAM, ui::LPARAM) {
  return false;
}
bool CEditFrame::OnUpdateCmdMsg(ui::CommandUI* ui) {
  return CKIVMDIChildWnd::OnUpdateCmdMsg(ui);
}
bool CEditFrame::OnFrameMessage(uint32_t, ui::WPARAM, ui::LPARAM, ui::LRESULT*) {
  return false;
}
ui::LRESULT CEditFrame::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  switch (message) {
    case ui::msg::kCreate:
      return OnCreateBase();
    case ui::msg::kGetMinMaxInfo:
      OnGetMinMaxInfo(lParam);
      return 0;
    case ui::msg::kHScroll:
      if (lParam == reinterpret_cast<ui::LPARAM>(&hScroll)) {
        OnHScroll(ui::LowWord(wParam), int16_t(ui::HighWord(wParam)));
        return 0;
      }
      break;
    case ui::msg::kVScroll:
      if (lParam == reinterpret_cast<ui::LPARAM>(&vScroll)) {
        OnVScroll(ui::LowWord(wParam), int16_t(ui::HighWord(wParam)));
        return 0;
      }
      break;
    default:
      break;
  }
  return CKIVMDIChildWnd::WindowProc(message, wParam, lParam);
}
