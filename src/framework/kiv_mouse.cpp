/*
 * Keeps three maps: view name to id, view id to command, and view id to icon. AddView fills the
 * first and the third; the assignments live in the second, the only one that is stored. Serialize
 * carries them in both directions, and LoadState and SaveState wrap it in a registry key. The
 * newest instance publishes itself through g_pMouseManager, which is null while there is none.
 */
#include "framework/kiv_mouse.h"

#include "framework/kiv_registry.h"

CKIVMouseManager* g_pMouseManager = nullptr;

CKIVMouseManager::CKIVMouseManager() {
  g_pMouseManager = this;
}
CKIVMouseManager::~CKIVMouseManager() {
  // A later instance may have taken over the pointer, so it is cleared only while it still names
  // this one.
  if (g_pMouseManager == this) g_pMouseManager = nullptr;
}
const ui::RuntimeClass* CKIVMouseManager::Class() {
  static const ui::RuntimeClass* cls = ui::RegisterRuntimeClass(
      "CKIVMouseManager", ui::RuntimeObject::RootClass(), 1,
      [] { return static_cast<ui::RuntimeObject*>(new CKIVMouseManager); });
  return cls;
}
const ui::RuntimeClass* CKIVMouseManager::GetRuntimeClass() const {
  return Class();
}
bool CKIVMouseManager::AddView(int viewId, const std::string& name, uint32_t iconId) {
  if (name.empty() || viewNames_.contains(name)) return false;
  // Ids must be unique as well as names, since commands and icons are keyed by the id alone.
  for (const auto& [registered, id] : viewNames_) {
    if (id == viewId) return false;
  }
  viewNames_[name] = viewId;
  if (iconId != 0) viewIcons_[viewId] = iconId;
  return true;
}

uint32_t CKIVMouseManager::GetViewCommand(int viewId) const {
  const auto it = viewCommands_.find(viewId);
  return it == viewCommands_.end() ? 0 : it->second;
}

void CKIVMouseManager::SetViewCommand(int viewId, uint32_t command) {
  if (command == 0)
    viewCommands_.erase(viewId);
  else
    viewCommands_[viewId] = command;
}

void CKIVMouseManager::ListViewNames(std::vector<std::string>* names) const {
  names->clear();
  for (const auto& [name, id] : viewNames_)
    names->push_back(name);
}

int CKIVMouseManager::FindViewId(const std::string& name) const {
  const auto it = viewNames_.find(name);
  return it == viewNames_.end() ? -1 : it->second;
}

uint32_t CKIVMouseManager::GetViewIcon(int viewId) const {
  const auto it = viewIcons_.find(viewId);
  return it == viewIcons_.end() ? 0 : it->second;
}

bool CKIVMouseManager::LoadState(const std::string& path) {
  viewCommands_.clear();
  CKIVRegistryKey key(false, true);
  if (!key.Open(MakeKIVRegistryPath("KIVMouseManager", path))) return false;
  return key.Read("Mouse", *this);
}

bool CKIVMouseManager::SaveState(const std::string& path) {
  KIVWriteBatch batch;
  CKIVRegistryKey key(false, false);
  if (!key.CreateKey(MakeKIVRegistryPath("KIVMouseManager", path))) return false;
  // Commit is reached only once the key exists and the value was written, and its result becomes
  // the method's.
  if (!key.Write("Mouse", *this)) return false;
  return batch.Commit();
}

// The stored layout, little-endian:
//
//   bytes   value
//   -----   ------------------------------------------
//   4       n, the number of assignments
//   8 * n   per assignment: 4 bytes view id, 4 bytes command id,
//           in ascending view id (equal state, equal bytes)
void CKIVMouseManager::Serialize(ui::Archive& archive) {
  if (archive.IsStoring()) {
    archive.WriteU32(uint32_t(viewCommands_.size()));
    for (const auto& [view, command] : viewCommands_) {
      archive.WriteI32(view);
      archive.WriteU32(command);
    }
    return;
  }
  viewCommands_.clear();
  uint32_t count = 0;
  if (!archive.ReadU32(&count)) return;
  // The count is checked against the bytes there before anything is read.
  if (!archive.CountFits(count, 8)) return;
  // Two assignments take 4 + 2 * 8 = 20 bytes. A view id that occurs twice keeps its last pair.
  for (uint32_t i = 0; i < count; ++i) {
    int32_t view = 0;
    uint32_t command = 0;
    // A failed read drops the pairs already taken in, so a broken value never leaves half a list.
    if (!archive.ReadI32(&view) || !archive.ReadU32(&command)) {
      viewCommands_.clear();
      return;
    }
    // A stored command 0 is no assignment, as SetViewCommand has it.
    SetViewCommand(view, command);
  }
}
