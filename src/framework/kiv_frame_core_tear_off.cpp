// The frame core's torn-off menus: the list that owns them and their keys
// in the settings tree ("ControlBars-TearOff-0", "-1", ... with "ID", "Name"
// and "State", the bar archived with its class).
#include <cstdio>
#include <memory>
#include <string>

#include "framework/kiv_frame_core.h"
#include "framework/kiv_framework.h"
#include "framework/kiv_menu_bar.h"
#include "framework/kiv_popup_menu_bar.h"
#include "framework/kiv_registry.h"
#include "framework/kiv_toolbar.h"
#include "platform/control_bar.h"
#include "platform/docking.h"

// File-local helpers under a name of their own: the library builds its files
// in unity batches, where a plain anonymous namespace is shared.
namespace {
namespace core_tear_off {

// The style a torn-off bar is made with when it comes back, and what it
// adds once it exists: tips, prompts and a shape that follows its floating
// frame.
constexpr uint32_t kTearOffBarStyle = ui::ws::kChild | ui::ws::kVisible | ui::cbrs::kTop |
                                      ui::cbrs::kGripper | ui::cbrs::kHideInPlace;
constexpr uint32_t kTearOffBarExtras =
    ui::cbrs::kToolTips | ui::cbrs::kFlyBy | ui::cbrs::kSizeDynamic;

// The key of the bar numbered n: the manager's path when it has one, else
// the section path.
std::string TearOffKeyName(const std::string& sectionPath, int number) {
  const std::string& base =
      g_pTearOffManager != nullptr && !g_pTearOffManager->RegistryPath().empty()
          ? g_pTearOffManager->RegistryPath()
          : sectionPath;
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, "-%d", number);
  return base + "ControlBars-TearOff" + suffix;
}

// A stored bar is a toolbar as a menu becomes one. The menu bar and the
// popup items bar are toolbars too, but with roles of their own in the
// frame (a menu bar made as the frame's child takes over the frame's menu):
// the settings file must not make one.
bool IsTearOffBarClass(const ui::RuntimeClass* cls) {
  return cls != nullptr && cls->DerivesFrom(CKIVToolBar::Class()) &&
         !cls->DerivesFrom(CKIVMenuBar::Class()) && !cls->DerivesFrom(CKIVPopupMenuBar::Class());
}

}  // namespace core_tear_off
}  // namespace

void CKIVFrameCore::AddTearOffBar(ui::ControlBar* bar) {
  if (bar == nullptr) return;
  m_listTearOffToolbars.push_back(bar);
  // A listed bar holds its id, so that no menu shown later is given the id
  // of a bar that exists (tearing that menu off would float this bar).
  if (g_pTearOffManager != nullptr) g_pTearOffManager->SetInUse(uint32_t(bar->id()), true);
}

void CKIVFrameCore::RemoveTearOffBar(ui::ControlBar* bar) {
  for (auto it = m_listTearOffToolbars.begin(); it != m_listTearOffToolbars.end(); ++it) {
    if (*it != bar) continue;
    m_listTearOffToolbars.erase(it);
    ReleaseTearOffId(bar);
    return;
  }
}

void CKIVFrameCore::ReleaseTearOffId(ui::ControlBar* bar) {
  if (g_pTearOffManager != nullptr) g_pTearOffManager->SetInUse(uint32_t(bar->id()), false);
}

bool CKIVFrameCore::IsTearOffIdFree(int32_t id) const {
  if (g_pTearOffManager == nullptr || id <= 0 || !g_pTearOffManager->InRange(uint32_t(id)))
    return false;
  for (const ui::ControlBar* bar : m_listTearOffToolbars)
    if (bar->id() == id) return false;
  return m_pFrame->GetControlBar(id) == nullptr;
}

void CKIVFrameCore::LoadTearOffBars(const std::string& sectionPath) {
  if (m_pFrame == nullptr) return;
  // Every key holds a different id of the manager's bounded range, so the
  // walk ends within that many keys whatever the file holds.
  for (int number = 0;; ++number) {
    CKIVRegistryKey key(false, true);
    if (!key.Open(core_tear_off::TearOffKeyName(sectionPath, number))) return;
    int32_t id = 0;
    std::string name;
    if (!key.Read("ID", &id) || !key.Read("Name", &name)) return;
    // The settings file is outside input: an id the manager did not hand
    // out, or one a bar of the frame has already, would give two bars one
    // command.
    if (!IsTearOffIdFree(id)) return;
    std::unique_ptr<ui::ArchiveObject> object = key.ReadWithClass("State", CKIVToolBar::Class());
    if (object == nullptr || !core_tear_off::IsTearOffBarClass(object->GetRuntimeClass())) return;
    auto* bar = dynamic_cast<CKIVToolBar*>(object.get());
    if (bar == nullptr) return;
    object.release();
    if (!bar->Create(m_pFrame, core_tear_off::kTearOffBarStyle, id)) {
      delete bar;
      return;
    }
    bar->SetText(name);
    bar->SetBarStyle(bar->GetBarStyle() | core_tear_off::kTearOffBarExtras);
    bar->EnableDocking(ui::cbrs::kAlignAny);
    ui::DockControlBar(m_pFrame, bar);
    AddTearOffBar(bar);
  }
}

void CKIVFrameCore::SaveTearOffBars(const std::string& sectionPath, bool ownFrameOnly) {
  KIVWriteBatch batch;
  {
    CKIVRegistryKey remover(false, false);
    int stale = 0;
    while (remover.DeleteKey(core_tear_off::TearOffKeyName(sectionPath, stale), false))
      ++stale;
  }
  int number = 0;
  for (ui::ControlBar* bar : m_listTearOffToolbars) {
    // A bar whose window is gone, or that cannot be archived, takes no
    // number: a key without its bar would end the next loading there.
    auto* object = dynamic_cast<ui::ArchiveObject*>(bar);
    if (object == nullptr || !ui::IsWindow(bar)) continue;
    if (ownFrameOnly && KIVServedFrame(bar) != m_pFrame) continue;
    const std::string keyName = core_tear_off::TearOffKeyName(sectionPath, number);
    CKIVRegistryKey key(false, false);
    if (!key.CreateKey(keyName)) continue;
    if (!key.Write("ID", int32_t(bar->id())) || !key.Write("Name", bar->GetText()) ||
        !key.WriteWithClass("State", object)) {
      key.DeleteKey(keyName, false);
      continue;
    }
    ++number;
  }
  batch.Commit();
}

void CKIVFrameCore::DeleteHiddenTearOffBars() {
  for (auto it = m_listTearOffToolbars.begin(); it != m_listTearOffToolbars.end();) {
    ui::ControlBar* bar = *it;
    if (ui::IsWindow(bar) && bar->IsVisible()) {
      ++it;
      continue;
    }
    it = m_listTearOffToolbars.erase(it);
    ReleaseTearOffId(bar);
    delete bar;
  }
}

void CKIVFrameCore::DeleteTearOffBars() {
  for (ui::ControlBar* bar : m_listTearOffToolbars) {
    ReleaseTearOffId(bar);
    delete bar;
  }
  m_listTearOffToolbars.clear();
}
