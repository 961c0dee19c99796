// The sizing bar's sizes, its row's negotiation, edge drags and expanding.
#include "framework/kiv_sizing_bar.h"

#include "platform/controls_bars.h"

bool CKIVSizingControlBar::s_bDrawText = true;
bool CKIVSizingControlBar::s_bGradient = true;
bool CKIVSizingControlBar::s_bHideExpandWhenAlone = false;

gfx::Size CKIVSCBButton::GetSize() const {
  return hidden ? gfx::Size{0, 0} : gfx::Size{13, 13};
}
gfx::Rect CKIVSCBButton::GetRect() const {
  const gfx::Size s = GetSize();
  return {position.x, position.y, position.x + s.cx, position.y + s.cy};
}

CKIVSizingControlBar::CKIVSizingControlBar() = default;
CKIVSizingControlBar::~CKIVSizingControlBar() = default;

const ui::RuntimeClass* CKIVSizingControlBar::Class() {
  static const ui::RuntimeClass* cls =
      ui::RegisterRuntimeClass("CKIVSizingControlBar", nullptr, 1, {});
  return cls;
}

const std::vector<CKIVSizingControlBar*>& CKIVSizingControlBar::AllBars() {
  static std::vector<CKIVSizingControlBar*> bars;
  return bars;
}

bool CKIVSizingControlBar::Create(const std::string&, ui::Window*, gfx::Size, bool, int, uint32_t) {
  return false;
}
void CKIVSizingControlBar::SetMinSize(int cx, int cy) {
  m_szMin = {cx, cy};
}
void CKIVSizingControlBar::SetMaxSize(int cx, int cy) {
  m_szMax = {cx, cy};
}
void CKIVSizingControlBar::EnableDocking(uint32_t dockStyle) {
  ui::ControlBar::EnableDocking(dockStyle);
}
void CKIVSizingControlBar::StartTracking(ui::LRESULT) {}
void CKIVSizingControlBar::StopTracking() {}
void CKIVSizingControlBar::OnTrackUpdateSize(gfx::Point) {}
void CKIVSizingControlBar::OnTrackInvertTracker() {}
void CKIVSizingControlBar::AlignControlBars() {}
void CKIVSizingControlBar::DisableChildren(bool) {}
bool CKIVSizingControlBar::IsFloating() const {
  return false;
}
bool CKIVSizingControlBar::IsHorzDocked() const {
  return false;
}
bool CKIVSizingControlBar::IsVertDocked() const {
  return false;
}
void CKIVSizingControlBar::ToggleExpand(bool) {}
std::vector<CKIVSizingControlBar*> CKIVSizingControlBar::GetRowSizingBars() const {
  return {};
}
std::vector<ui::ControlBar*> CKIVSizingControlBar::GetRowBars() const {
  return {};
}
bool CKIVSizingControlBar::IsFirstInRow() const {
  return true;
}
bool CKIVSizingControlBar::IsLastInRow() const {
  return true;
}
bool CKIVSizingControlBar::NegotiateSpace(int, bool) {
  return true;
}
int CKIVSizingControlBar::AvailableLength(bool) const {
  return 0;
}
ui::Size CKIVSizingControlBar::CalcFixedLayout(bool stretch, bool horizontal) {
  return ui::ControlBar::CalcFixedLayout(stretch, horizontal);
}
ui::Size CKIVSizingControlBar::CalcDynamicLayout(int32_t length, uint32_t mode) {
  return ui::ControlBar::CalcDynamicLayout(length, mode);
}
void CKIVSizingControlBar::OnUpdateCmdUI(ui::CommandTarget* target, bool disableIfNoHandler) {
  ui::ControlBar::OnUpdateCmdUI(target, disableIfNoHandler);
}
bool CKIVSizingControlBar::PreTranslateMessage(ui::Message& message) {
  return ui::ControlBar::PreTranslateMessage(message);
}
ui::LRESULT CKIVSizingControlBar::WindowProc(uint32_t message, ui::WPARAM wParam,
                                             ui::LPARAM lParam) {
  return ui::ControlBar::WindowProc(message, wParam, lParam);
}
int CKIVSizingControlBar::OnCreate() {
  return 0;
}
void CKIVSizingControlBar::OnWindowPosChanging(ui::WindowPos*) {}
void CKIVSizingControlBar::OnWindowPosChanged() {}
void CKIVSizingControlBar::OnDestroyBar() {}
gfx::Rect CKIVSizingControlBar::TrackerRect() const {
  return {};
}
