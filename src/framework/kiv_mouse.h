// The double-click command of each kind of view that registered itself by
// name. Nothing in the program registers a view or makes this manager, so it
// is dormant; the workspace and the customisation check for its absence.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/archive.h"

class CKIVMouseManager : public ui::ArchiveObject {
 public:
  CKIVMouseManager();
  ~CKIVMouseManager() override;
  static const ui::RuntimeClass* Class();
  const ui::RuntimeClass* GetRuntimeClass() const override;

  // Registers a view kind: its name, id and icon resource.
  bool AddView(int viewId, const std::string& name, uint32_t iconId = 0);
  uint32_t GetViewCommand(int viewId) const;
  // Command 0 removes the view's assignment.
  void SetViewCommand(int viewId, uint32_t command);
  void ListViewNames(std::vector<std::string>* names) const;
  int FindViewId(const std::string& name) const;
  uint32_t GetViewIcon(int viewId) const;

  // "Mouse" in MakeKIVRegistryPath("KIVMouseManager", path): a 32-bit count,
  // then 32-bit view id and command id pairs. Loading empties the
  // assignments first; false for a missing key or value or a bad value.
  virtual bool LoadState(const std::string& path = {});
  virtual bool SaveState(const std::string& path = {});

  // The view commands in the stored layout.
  void Serialize(ui::Archive& archive) override;

 private:
  std::map<std::string, int> viewNames_;
  std::map<int, uint32_t> viewCommands_;
  std::map<int, uint32_t> viewIcons_;
};
extern CKIVMouseManager* g_pMouseManager;
