// The toolbar's archive form, its keys in the settings tree, the merge with a
// changed toolbar resource, and the class-wide toolbar parameters; the
// framework's bar services for the workspace.
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "framework/kiv_commands_usage.h"
#include "framework/kiv_global_data.h"
#include "framework/kiv_registry.h"
#include "framework/kiv_sizing_bar.h"
#include "framework/kiv_toolbar.h"
#include "framework/kiv_workspace.h"

int CKIVToolBar::s_nMenuAnimation = 0;
bool CKIVToolBar::s_bRecentlyUsedMenus = true;
bool CKIVToolBar::s_bMenuShadows = true;
bool CKIVToolBar::s_bShowAllMenusAfterDelay = true;

// File-local helpers under a name of their own: the library builds its files
// in unity batches, where a plain anonymous namespace is shared.
namespace {
namespace tbstate {

using StoredButtons = std::vector<std::unique_ptr<CKIVToolbarButton>>;

// The key of one bar below the section path; an extra id (a bar stored once
// per menu, say) adds itself in hexadecimal.
std::string StateKeyName(const std::string& sectionPath, int barId, int extraId) {
  char name[64];
  if (extraId == -1)
    std::snprintf(name, sizeof name, "KIVToolBar-%d", barId);
  else
    std::snprintf(name, sizeof name, "KIVToolBar-%d%x", barId, unsigned(extraId));
  return sectionPath + name;
}

bool KeepsResourceButtonsNow() {
  const CKIVWorkspace* workspace = GetWorkspace();
  return workspace != nullptr && workspace->KeepsResourceButtons();
}

// A list of buttons out of an archive. The archive makes only classes
// derived from the button class and bounds every count by the bytes left;
// the cast is checked all the same, since a bar must never hold anything
// else.
bool ReadButtonList(ui::Archive& archive, StoredButtons* buttons) {
  buttons->clear();
  std::vector<std::unique_ptr<ui::ArchiveObject>> objects;
  if (!archive.ReadObjectList(CKIVToolbarButton::Class(), &objects)) return false;
  buttons->reserve(objects.size());
  for (std::unique_ptr<ui::ArchiveObject>& object : objects) {
    auto* button = dynamic_cast<CKIVToolbarButton*>(object.get());
    if (button == nullptr) {
      buttons->clear();
      archive.Fail();
      return false;
    }
    object.release();
    buttons->emplace_back(button);
  }
  return true;
}

enum class StoredList { kMissing, kDamaged, kRead };

// A stored button list value of an open key: missing, present but not a
// list of buttons, or read.
StoredList ReadStoredButtons(CKIVRegistryKey& key, const char* name, StoredButtons* buttons) {
  buttons->clear();
  std::vector<uint8_t> bytes;
  if (!key.Read(name, &bytes)) return StoredList::kMissing;
  ui::Archive archive(bytes);
  if (!ReadButtonList(archive, buttons)) return StoredList::kDamaged;
  return StoredList::kRead;
}

std::vector<ui::ArchiveObject*> ArchiveList(const std::list<CKIVToolbarButton*>& buttons,
                                            bool storableOnly) {
  std::vector<ui::ArchiveObject*> list;
  for (CKIVToolbarButton* button : buttons)
    if (!storableOnly || button->IsStorable()) list.push_back(button);
  return list;
}

// The commands usage record stored as one object value beside the toolbar
// parameters.
class StoredCommandsUsage : public ui::ArchiveObject {
 public:
  void Serialize(ui::Archive& archive) override { KIVCommandsUsage().Serialize(archive); }
};

// What the workspace asks of the framework's bars. Answers not given here
// keep the defaults until the bars that give them exist.
class ToolbarBarServices : public KIVBarServices {
 public:
  bool LoadParameters(const std::string& sectionPath) override {
    return CKIVToolBar::LoadParameters(sectionPath);
  }
  bool SaveParameters(const std::string& sectionPath) override {
    return CKIVToolBar::SaveParameters(sectionPath);
  }
  void SetImageRegistration(bool on) override { CKIVToolbarButton::s_bUpdateImages = on; }
  bool IsCustomizeMode() override { return CKIVToolBar::IsCustomizeMode(); }
  std::vector<KIVToolbarState*> Toolbars() override {
    const std::vector<CKIVToolBar*>& bars = CKIVToolBar::GetAllToolbars();
    return std::vector<KIVToolbarState*>(bars.begin(), bars.end());
  }
  std::vector<KIVSizingBarState*> SizingBars() override {
    const std::vector<CKIVSizingControlBar*>& bars = CKIVSizingControlBar::AllBars();
    return std::vector<KIVSizingBarState*>(bars.begin(), bars.end());
  }
  // The frame places its bars again.
  void RecalcLayout(ui::Window* frame) override {
    auto* site = dynamic_cast<ui::ControlBarSite*>(frame);
    if (site != nullptr && ui::IsWindow(frame)) site->RecalcLayout();
  }
};

// Takes the customise button out of the bar's list, so that emptying the
// bar keeps it; PutCustomizeBack makes it the last button again.
CKIVToolbarButton* TakeCustomizeButton(CKIVToolBar* bar) {
  CKIVToolbarButton* customize = bar->m_pCustomizeButton;
  if (customize != nullptr) {
    bar->m_Buttons.remove(customize);
    bar->m_pCustomizeButton = nullptr;
  }
  return customize;
}
void PutCustomizeBack(CKIVToolBar* bar, CKIVToolbarButton* customize) {
  if (customize == nullptr) return;
  bar->m_Buttons.push_back(customize);
  bar->m_pCustomizeButton = customize;
}

// A stored state that cannot be read: what was read of it goes, and the bar
// shows its resource's buttons again (or none, without a resource).
void FallBackToResource(CKIVToolBar* bar) {
  CKIVToolbarButton* customize = TakeCustomizeButton(bar);
  bar->DeleteAllButtons();
  PutCustomizeBack(bar, customize);
  if (bar->HasResource()) bar->ResetToResource();
  bar->PlaceButtons();
}

}  // namespace tbstate
}  // namespace

void CKIVToolBar::Serialize(ui::Archive& archive) {
  if (archive.IsStoring()) {
    const std::vector<ui::ArchiveObject*> list = tbstate::ArchiveList(m_Buttons, true);
    archive.WriteObjectList(list);
    archive.WriteI32(m_bTextLabels ? 1 : 0);
    archive.WriteString(BarWindow() != nullptr ? GetText() : std::string());
    return;
  }

  // Everything is read before the bar changes, so that a value cut short or
  // naming a foreign class leaves no half-loaded bar behind.
  tbstate::StoredButtons read;
  int32_t textLabels = 0;
  std::string name;
  const bool ok = tbstate::ReadButtonList(archive, &read) && archive.ReadI32(&textLabels) &&
                  archive.ReadString(&name);

  if (!ok) {
    archive.Fail();
    tbstate::FallBackToResource(this);
    return;
  }

  // The customise button is the bar's own, not the user's: it survives the
  // load and stays last.
  CKIVToolbarButton* customize = tbstate::TakeCustomizeButton(this);
  DeleteAllButtons();

  for (std::unique_ptr<CKIVToolbarButton>& button : read) {
    // Check and press states belong to the run that saved them; the idle
    // command update sets the check again.
    button->m_nStyle &= ~(tbbs::kChecked | tbbs::kPressed);
    button->AttachToBar(this);
    m_Buttons.push_back(button.release());
  }
  if (SupportsTextLabels()) m_bTextLabels = textLabels != 0;
  tbstate::PutCustomizeBack(this, customize);
  PlaceButtons();
  if (BarWindow() != nullptr) SetText(name);

  // A command forbidden since the save must not come back through it.
  for (int index = GetCount() - 1; index >= 0; --index) {
    CKIVToolbarButton* button = GetButton(index);
    if (button != nullptr && button != m_pCustomizeButton && button->m_nCommand != 0 &&
        !IsCommandPermitted(button->m_nCommand)) {
      RemoveButton(index);
    }
  }
}

bool CKIVToolBar::LoadState(const std::string& sectionPath, int barId, int extraId) {
  const std::string path = SectionPathFor(sectionPath);
  if (barId == -1) barId = id();
  CKIVRegistryKey key(false, true);
  std::vector<uint8_t> bytes;
  if (!key.Open(tbstate::StateKeyName(path, barId, extraId)) || !key.Read("Buttons", &bytes))
    return false;

  ui::Archive archive(bytes);
  Serialize(archive);
  bool loaded = !archive.Failed();
  if (loaded && tbstate::KeepsResourceButtonsNow()) {
    // The resource buttons are as much outside input as the bar's own: a
    // damaged value falls back to the resource the same way.
    tbstate::StoredButtons previous;
    if (tbstate::ReadStoredButtons(key, "OriginalItems", &previous) ==
        tbstate::StoredList::kDamaged) {
      tbstate::FallBackToResource(this);
      loaded = false;
    } else {
      LoadResourceButtons(key);
    }
  }
  RecalcBarLayout();
  return loaded;
}

bool CKIVToolBar::SaveState(const std::string& sectionPath, int barId, int extraId) {
  const std::string path = SectionPathFor(sectionPath);
  if (barId == -1) barId = id();
  ui::Archive archive;
  Serialize(archive);
  if (archive.Failed()) return false;

  KIVWriteBatch batch;
  CKIVRegistryKey key(false, false);
  if (!key.CreateKey(tbstate::StateKeyName(path, barId, extraId))) return false;
  if (BarWindow() != nullptr) key.Write("Name", GetText());
  if (!key.Write("Buttons", std::span<const uint8_t>(archive.Bytes()))) return false;
  if (tbstate::KeepsResourceButtonsNow()) SaveResourceButtons(key);
  return batch.Commit();
}

bool CKIVToolBar::DeleteSavedState(const std::string& sectionPath, int barId, int extraId) {
  const std::string path = SectionPathFor(sectionPath);
  if (barId == -1) barId = id();
  KIVWriteBatch batch;
  CKIVRegistryKey key(false, false);
  const bool deleted = key.DeleteKey(tbstate::StateKeyName(path, barId, extraId), false);
  batch.Commit();
  return deleted;
}

bool CKIVToolBar::SaveResourceButtons(CKIVRegistryKey& key) {
  if (m_OrigButtons.empty()) return false;
  const std::vector<ui::ArchiveObject*> list = tbstate::ArchiveList(m_OrigButtons, false);
  return key.Write("OriginalItems", std::span<ui::ArchiveObject* const>(list));
}

bool CKIVToolBar::LoadResourceButtons(CKIVRegistryKey& key) {
  tbstate::StoredButtons previous;
  if (tbstate::ReadStoredButtons(key, "OriginalItems", &previous) != tbstate::StoredList::kRead)
    return false;
  return MergeResourceChanges(previous);
}

bool CKIVToolBar::MergeResourceChanges(std::vector<std::unique_ptr<CKIVToolbarButton>>& previous) {
  m_bResourceChanged = false;
  auto hasCommandOf = [](const auto& list, const CKIVToolbarButton& button) {
    return std::any_of(list.begin(), list.end(),
                       [&button](const auto& entry) { return entry->IsSameCommand(button); });
  };

  // Commands the resource lost: the user's first button of each goes,
  // wherever the user moved it.
  for (const std::unique_ptr<CKIVToolbarButton>& old : previous) {
    if (hasCommandOf(m_OrigButtons, *old)) continue;
    for (int index = 0; index < GetCount(); ++index) {
      CKIVToolbarButton* button = GetButton(index);
      if (button != m_pCustomizeButton && button->IsSameCommand(*old)) {
        RemoveButton(index);
        break;
      }
    }
    m_bResourceChanged = true;
  }

  // Commands the resource gained go where the resource has them, or at the
  // end of a bar that has become shorter.
  int position = 0;
  for (CKIVToolbarButton* original : m_OrigButtons) {
    const int at = position++;
    if (hasCommandOf(previous, *original)) continue;
    const int count = GetCount() - (m_pCustomizeButton != nullptr ? 1 : 0);
    const int index = std::min(at, count);
    const uint32_t command = original->m_nCommand;
    if (command == 0) {
      InsertSeparator(index);
    } else {
      auto* button =
          new CKIVToolbarButton(command, GetDefaultImage(command), nullptr, false, m_bLocked);
      if (InsertButton(button, index) < 0) delete button;
    }
    m_bResourceChanged = true;
  }

  // A resource whose commands only moved is a change too.
  const bool same = previous.size() == m_OrigButtons.size() &&
                    std::equal(previous.begin(), previous.end(), m_OrigButtons.begin(),
                               [](const auto& old, const CKIVToolbarButton* now) {
                                 return now->IsSameCommand(*old);
                               });
  if (!same) m_bResourceChanged = true;
  return m_bResourceChanged;
}

bool CKIVToolBar::SaveParameters(const std::string& sectionPath) {
  KIVWriteBatch batch;
  CKIVRegistryKey key(false, false);
  if (!key.CreateKey(SectionPathFor(sectionPath) + "KIVToolbarParameters")) return false;
  const CKIVVisualManager* look = CKIVVisualManager::GetInstance();
  tbstate::StoredCommandsUsage usage;
  const bool written = key.Write("Tooltips", int32_t(s_bShowTooltips)) &&
                       key.Write("ShortcutKeys", int32_t(s_bShowShortcutKeys)) &&
                       key.Write("LargeIcons", int32_t(s_bLargeIcons)) &&
                       key.Write("MenuAnimation", int32_t(s_nMenuAnimation)) &&
                       key.Write("RecentlyUsedMenus", int32_t(s_bRecentlyUsedMenus)) &&
                       key.Write("MenuShadows", int32_t(s_bMenuShadows)) &&
                       key.Write("ShowAllMenusAfterDelay", int32_t(s_bShowAllMenusAfterDelay)) &&
                       key.Write("Look2000", int32_t(look->m_bLook2000)) &&
                       key.Write("CommandsUsage", usage);
  return batch.Commit() && written;
}

bool CKIVToolBar::LoadParameters(const std::string& sectionPath) {
  CKIVRegistryKey key(false, true);
  if (!key.Open(SectionPathFor(sectionPath) + "KIVToolbarParameters")) return false;

  // Each value on its own: one that is missing (a key written by an older
  // version, or edited) keeps its setting and costs none of the others.
  bool all = true;
  auto readFlag = [&key, &all](const char* name, bool* setting) {
    int32_t value = 0;
    if (key.Read(name, &value))
      *setting = value != 0;
    else
      all = false;
  };
  readFlag("Tooltips", &s_bShowTooltips);
  readFlag("ShortcutKeys", &s_bShowShortcutKeys);
  readFlag("LargeIcons", &s_bLargeIcons);
  int32_t animation = 0;
  if (!key.Read("MenuAnimation", &animation)) all = false;
  readFlag("RecentlyUsedMenus", &s_bRecentlyUsedMenus);
  readFlag("MenuShadows", &s_bMenuShadows);
  readFlag("ShowAllMenusAfterDelay", &s_bShowAllMenusAfterDelay);
  bool look2000 = false;
  readFlag("Look2000", &look2000);
  tbstate::StoredCommandsUsage usage;
  if (!key.Read("CommandsUsage", usage)) all = false;

  s_nMenuAnimation = animation;
  SetLargeIcons(s_bLargeIcons);
  CKIVVisualManager::GetInstance()->SetLook2000(look2000);
  return all;
}

std::string CKIVToolBar::SectionPathFor(const std::string& sectionPath) {
  return MakeKIVRegistryPath(s_strRegistryBase, sectionPath);
}

void CKIVToolBar::InstallBarServices() {
  static tbstate::ToolbarBarServices services;
  // Services someone else installed (a test's fakes, say) stay in place.
  KIVBarServices* before = SetKIVBarServices(&services);
  if (before != nullptr && before != &services) SetKIVBarServices(before);
}

ui::Window* CKIVToolBar::BarWindow() {
  return ui::IsWindow(this) ? this : nullptr;
}

bool CKIVToolBar::RemoveCommandButtons(uint32_t command) {
  bool removed = false;
  for (int index = GetCount() - 1; index >= 0; --index) {
    CKIVToolbarButton* button = GetButton(index);
    if (button != nullptr && button->m_nCommand == command && RemoveButton(index)) removed = true;
  }
  if (removed) RecalcBarLayout();
  return removed;
}
