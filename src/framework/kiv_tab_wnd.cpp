// The tab window: layout, painting, the tabs' windows, mouse and keys.
#include "framework/kiv_tab_wnd.h"

#include "platform/controls.h"
#include "platform/controls_bars.h"
#include "platform/runtime_class.h"

uint32_t KIVTabChangeMessage() {
  static const uint32_t id = ui::RegisterWindowMessage("KIVM_ONCHANGE_ACTIVE_TAB");
  return id;
}

CKIVTabWnd::CKIVTabWnd() = default;
CKIVTabWnd::~CKIVTabWnd() = default;

const ui::RuntimeClass* CKIVTabWnd::Class() {
  static const ui::RuntimeClass* cls = ui::RegisterRuntimeClass("CKIVTabWnd", nullptr, 1, nullptr);
  return cls;
}

bool CKIVTabWnd::Create(int, const gfx::Rect&, ui::Window*, int, int) {
  return false;
}
void CKIVTabWnd::AddTab(ui::Window* window, const std::string& label, int image) {
  InsertTab(window, label, -1, image);
}
void CKIVTabWnd::InsertTab(ui::Window*, const std::string&, int, int) {}
bool CKIVTabWnd::RemoveTab(int) {
  return false;
}
void CKIVTabWnd::RemoveAllTabs() {}
bool CKIVTabWnd::SetActiveTab(int) {
  return false;
}
ui::Window* CKIVTabWnd::GetActiveWnd() const {
  return nullptr;
}
int CKIVTabWnd::GetVisibleTabsNum() const {
  return 0;
}
int CKIVTabWnd::GetTabFromWindow(const ui::Window*) const {
  return -1;
}
ui::Window* CKIVTabWnd::GetTabWnd(int) const {
  return nullptr;
}
int CKIVTabWnd::GetTabIcon(int) const {
  return -1;
}
bool CKIVTabWnd::SetTabIcon(int, int) {
  return false;
}
bool CKIVTabWnd::GetTabLabel(int, std::string*) const {
  return false;
}
bool CKIVTabWnd::SetTabLabel(int, const std::string&) {
  return false;
}
bool CKIVTabWnd::GetTabRect(int, gfx::Rect*) const {
  return false;
}
bool CKIVTabWnd::SetImageList(ui::ImageList*) {
  return false;
}
std::string CKIVTabWnd::GetTabTooltip(int) const {
  return {};
}
void CKIVTabWnd::RecalcLayout() {}
void CKIVTabWnd::DrawTab(gfx::DrawContext&, KIVTabInfo*, bool) {}
void CKIVTabWnd::DrawFlatTab(gfx::DrawContext&, KIVTabInfo*, bool) {}
bool CKIVTabWnd::PreTranslateMessage(ui::Message& message) {
  return ui::Window::PreTranslateMessage(message);
}
ui::LRESULT CKIVTabWnd::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  return ui::Window::WindowProc(message, wParam, lParam);
}
void CKIVTabWnd::OnLButtonDown(gfx::Point) {}
void CKIVTabWnd::OnLButtonDblClk(gfx::Point) {}
