// The sizing bar's sizes, expanded and roll-up state in the profile.
#include <algorithm>
#include <cstdio>

#include "framework/kiv_registry.h"
#include "framework/kiv_sizing_bar.h"
#include "settings/settings_store.h"

namespace {
namespace scbstate {

constexpr const char* kSizeKeys[6] = {"sizeHorzCX", "sizeHorzCY",  "sizeVertCX",
                                      "sizeVertCY", "sizeFloatCX", "sizeFloatCY"};

// A stored size, not below the minimum. The settings file is outside input:
// a size past kLargestStoredSize is taken as missing, so that a row adding
// its bars' sizes up cannot overflow.
int LoadSize(const SettingsStore& store, const std::string& section, const char* key, int current,
             int minimum) {
  if (!store.Has(section, key)) return current;
  const int stored = store.GetInt(section, key, current);
  if (stored > CKIVSizingControlBar::kLargestStoredSize) return current;
  return std::max(stored, minimum);
}

bool IsRollMode(int mode) {
  return mode >= kiv_roll::kNone && mode <= kiv_roll::kAutoNarrowPaused;
}

}  // namespace scbstate
}  // namespace

std::string CKIVSizingControlBar::StateSection(const std::string& profile) const {
  const std::string path = MakeKIVRegistryPath("KIVSizingControlBar", profile);
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, "-SCBar-%d", id());
  return path + suffix;
}

void CKIVSizingControlBar::LoadState(const std::string& profile) {
  const SettingsStore& store = AppProfile();
  const std::string section = StateSection(profile);
  gfx::Size* sizes[3] = {&m_szHorz, &m_szVert, &m_szFloat};
  for (int i = 0; i < 3; ++i) {
    sizes[i]->cx =
        scbstate::LoadSize(store, section, scbstate::kSizeKeys[2 * i], sizes[i]->cx, m_szMin.cx);
    sizes[i]->cy = scbstate::LoadSize(store, section, scbstate::kSizeKeys[2 * i + 1], sizes[i]->cy,
                                      m_szMin.cy);
  }

  if (store.GetInt(section, "Expanded", 0) != 0 && !m_bExpanded) {
    ToggleExpand(true);
    if (!m_bExpanded) {
      // Not docked in a row it could take yet: the row's layout gives it
      // the row once it is, and the size it has now is the one to return to.
      m_bExpanded = true;
      m_szOld = IsHorzDocked() ? m_szHorz : m_szVert;
    }
  }

  m_bRolled = store.GetInt(section, "RolledFloat", m_bRolled ? 1 : 0) != 0;
  const int mode = store.GetInt(section, "RolledFloatDynamicState", m_nRollMode);
  if (scbstate::IsRollMode(mode)) m_nRollMode = mode;
  if (m_nRollMode == kiv_roll::kAuto || m_nRollMode == kiv_roll::kAutoNarrow) m_bRolled = true;

  if (m_nRollMode != kiv_roll::kNone) {
    if (auto* mini = dynamic_cast<CKIVMiniDockFrameWnd*>(ui::FloatingFrameOf(this))) {
      mini->m_nRollMode = m_nRollMode;
      mini->m_bRolled = m_bRolled;
      // Twice: a frame unrolled from its caption measures its borders
      // short on the first pass.
      mini->RecalcLayout();
      mini->RecalcLayout();
      mini->TakeRollState();
    }
  }
}

void CKIVSizingControlBar::SaveState(const std::string& profile) {
  SettingsStore& store = AppProfile();
  const std::string section = StateSection(profile);
  KIVWriteBatch batch;
  gfx::Size horz = m_szHorz, vert = m_szVert;
  // An expanded bar's length is its row's; the size to come back to is the
  // one it had before.
  if (m_bExpanded) {
    if (IsHorzDocked())
      horz = m_szOld;
    else
      vert = m_szOld;
  }
  const gfx::Size sizes[3] = {horz, vert, m_szFloat};
  for (int i = 0; i < 3; ++i) {
    store.WriteInt(section, scbstate::kSizeKeys[2 * i], sizes[i].cx);
    store.WriteInt(section, scbstate::kSizeKeys[2 * i + 1], sizes[i].cy);
  }
  store.WriteInt(section, "Expanded", m_bExpanded ? 1 : 0);
  if (m_nRollMode != kiv_roll::kNone) {
    store.WriteInt(section, "RolledFloat", m_bRolled ? 1 : 0);
    store.WriteInt(section, "RolledFloatDynamicState", m_nRollMode);
  }
  batch.Commit();
}
