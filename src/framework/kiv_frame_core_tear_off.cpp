// The frame core's torn-off menus: the list that owns them and their keys
// in the settings tree.
#include "framework/kiv_frame_core.h"
#include "framework/kiv_toolbar.h"
#include "platform/control_bar.h"

void CKIVFrameCore::AddTearOffBar(ui::ControlBar* bar) {
  if (bar != nullptr) m_listTearOffToolbars.push_back(bar);
}

void CKIVFrameCore::RemoveTearOffBar(ui::ControlBar* bar) {
  m_listTearOffToolbars.remove(bar);
}

void CKIVFrameCore::LoadTearOffBars(const std::string&) {}

void CKIVFrameCore::SaveTearOffBars(const std::string&, bool) {}

void CKIVFrameCore::DeleteHiddenTearOffBars() {
  for (auto it = m_listTearOffToolbars.begin(); it != m_listTearOffToolbars.end();) {
    ui::ControlBar* bar = *it;
    if (ui::IsWindow(bar) && bar->IsVisible()) {
      ++it;
      continue;
    }
    it = m_listTearOffToolbars.erase(it);
    delete bar;
  }
}
