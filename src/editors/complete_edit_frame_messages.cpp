#include "editors/edit_frame.h"

void CCompleteEditFrame::OnPopupMenu(int, ui::LPARAM) {}
void CCompleteEditFrame::UpdateXPane(ui::CommandUI&) {}
void CCompleteEditFrame::UpdateYPane(ui::CommandUI&) {}
void CCompleteEditFrame::ShowContextMenuById(int32_t, int32_t, int, int32_t) {}
void CCompleteEditFrame::ShowContextMenu(int32_t, int32_t, ui::Menu*, int, int32_t) {}
int CCompleteEditFrame::MacroBaseOf(int32_t, int) {
  return -1;
}
void CCompleteEditFrame::OnMacroCommand(uint32_t) {}
void CCompleteEditFrame::RegisterRoutingCommands() {}
bool CCompleteEditFrame::OnCompleteMessage(uint32_t, ui::WPARAM, ui::LPARAM, ui::LRESULT*) {
  return false;
}
ui::LRESULT CCompleteEditFrame::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  switch (message) {
    case ui::msg::kCreate:
      return OnCreate();
    case ui::msg::kSize: {
      const ui::LRESULT result = CKIVMDIChildWnd::WindowProc(message, wParam, lParam);
      LayoutChildren(int(wParam), ui::LowWord(lParam), ui::HighWord(lParam));
      return result;
    }
    case ui::msg::kPaint:
      OnPaint();
      return 0;
    case ui::msg::kDestroy:
      OnDestroyFrame();
      break;
    default:
      break;
  }
  return CEditFrame::WindowProc(message, wParam, lParam);
}
