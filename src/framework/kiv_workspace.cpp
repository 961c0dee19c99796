#include "framework/kiv_workspace.h"

#include <algorithm>
#include <vector>

#include "framework/kiv_framework.h"
#include "framework/kiv_keyboard.h"
#include "framework/kiv_mouse.h"
#include "framework/kiv_registry.h"
#include "framework/kiv_user_tools.h"
#include "platform/application.h"
#include "platform/bar_state.h"
#include "platform/docking.h"
#include "settings/settings_store.h"
#include "platform/window.h"

namespace {

CKIVWorkspace* g_workspace = nullptr;

constexpr const char* kVersionKey = "KIVControlBarVersion";
constexpr const char* kPlacementKey = "WindowPlacement";

// Whether a bar belongs to the frame: its top-level window is the frame, or
// is owned by it (a floating bar's floating frame, a frame window the frame
// owns), directly or through owners of owners. A frame that is itself owned
// by another still has its bars: the walk stops at the first window that is
// the frame.
bool BelongsToFrame(ui::Window* window, ui::Window* frame) {
  ui::Window* top = window->GetTopLevel();
  // Owner chains are short; the bound only guards against a cycle.
  for (int depth = 0; top != nullptr && depth < 16; ++depth) {
    if (top == frame) return true;
    ui::Window* owner = top->GetOwner();
    if (owner == nullptr) return false;
    top = owner->GetTopLevel();
  }
  return false;
}

gfx::Rect Clip(const gfx::Rect& a, const gfx::Rect& b) {
  return gfx::Rect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                   std::min(a.bottom, b.bottom)};
}

// A key path without its trailing backslash. The key ignores one itself;
// stripping it here as well lets a section name that ends in a backslash
// still name the section without it.
std::string KeyPath(std::string path) {
  if (!path.empty() && path.back() == '\\') path.pop_back();
  return path;
}

}  // namespace

CKIVWorkspace* GetWorkspace() {
  return g_workspace;
}

// ---- The frame's side ----

CKIVFrameImpl::CKIVFrameImpl(ui::Window* frame) : frame_(frame) {}
CKIVFrameImpl::~CKIVFrameImpl() = default;

void CKIVFrameImpl::OnFrameLoaded() {
  if (CKIVWorkspace* workspace = GetWorkspace()) workspace->LoadState(nullptr, this);
}

void CKIVFrameImpl::OnFrameClosing() {
  DeleteHiddenTearOffBars();
  CKIVWorkspace* workspace = GetWorkspace();
  if (workspace == nullptr) return;
  // The state and the placement reach the file in one flush.
  KIVWriteBatch batch;
  workspace->OnClosingMainFrame(this);
  if (frame_ == nullptr) return;
  const ui::WindowPlacement placement = frame_->GetPlacement();
  const int32_t show =
      placement.showCmd == ui::sw::kShowMaximized ? ui::sw::kShowMaximized : ui::sw::kShowNormal;
  // The platform's placement is in screen coordinates already, which is what
  // RestorePlacement compares with the work area: the rectangle is stored as
  // it is. (Shifting it by the work area's corner here would move the window
  // by the desktop's panels at every start.)
  workspace->WriteMainWindowPlacement(placement.normalPosition, 0, show);
  batch.Commit();
}

void CKIVFrameImpl::RestorePlacement(gfx::Rect* createRect, int* showCommand) {
  CKIVWorkspace* workspace = GetWorkspace();
  if (workspace == nullptr) return;
  gfx::Rect stored;
  int32_t flags = 0;
  int32_t storedShow = 0;
  if (!workspace->ReadMainWindowPlacement(&stored, &flags, &storedShow)) return;
  // Started minimised, maximised or without activation: the start's wish
  // wins over the stored one.
  if (showCommand != nullptr) {
    const int start = *showCommand;
    if (start != ui::sw::kShowMinimized && start != ui::sw::kShowMaximized &&
        start != ui::sw::kMinimize && start != ui::sw::kShowMinNoActive)
      *showCommand =
          storedShow == ui::sw::kShowMaximized ? ui::sw::kShowMaximized : ui::sw::kShowNormal;
  }
  const gfx::Rect work = ui::GetWorkArea();
  // The settings file is outside input: a rectangle no window can have, or
  // one bigger than the work area, is not a place to make the window at.
  const int64_t width = int64_t(stored.right) - stored.left;
  const int64_t height = int64_t(stored.bottom) - stored.top;
  if (width <= 0 || height <= 0 || width > int64_t(work.right) - work.left ||
      height > int64_t(work.bottom) - work.top)
    return;
  const gfx::Rect clipped = Clip(stored, work);
  if (createRect != nullptr && !clipped.IsEmpty()) *createRect = clipped;
}

// The user-defined and tear-off bars belong to the docking framework, which
// overrides these; the plain frame has none.
bool CKIVFrameImpl::IsUserToolbar(int) const {
  return false;
}
void CKIVFrameImpl::LoadUserToolbars(const std::string&) {}
void CKIVFrameImpl::SaveUserToolbars(const std::string&, bool) {}
void CKIVFrameImpl::LoadTearOffBars(const std::string&) {}
void CKIVFrameImpl::SaveTearOffBars(const std::string&, bool) {}
void CKIVFrameImpl::DeleteHiddenTearOffBars() {}

bool CKIVFrameImpl::LoadDockState(const std::string& profileSection, bool force) {
  if (frame_ == nullptr) return false;
  std::vector<int> missing;
  if (ui::LoadBarState(frame_, profileSection, AppProfile(), nullptr, &missing)) return true;
  // Refused for want of bars; forced, the bars the frame can place go where
  // the layout says and the entries it cannot place are left out, as the
  // platform applies a layout only when it can place every entry.
  if (!force || missing.empty()) return false;
  ui::SavedBarLayout layout;
  if (ui::LoadBarLayout(profileSection, AppProfile(), &layout) != ui::BarLayoutResult::kOk)
    return false;
  std::erase_if(layout.bars, [&](const ui::BarPlacement& bar) {
    return std::find(missing.begin(), missing.end(), bar.id) != missing.end();
  });
  return ui::ApplyBarLayout(frame_, layout);
}

bool CKIVFrameImpl::SaveDockState(const std::string& profileSection) {
  if (frame_ == nullptr) return false;
  return ui::SaveBarState(frame_, profileSection, AppProfile());
}

// ---- The workspace ----

CKIVWorkspace::CKIVWorkspace(bool resourceUpdate)
    : resourceUpdate_(resourceUpdate), previous_(g_workspace) {
  g_workspace = this;
}

namespace {

template <class Manager>
void DeleteIfStillOurs(Manager* current, const CKIVWorkspace::Made<Manager>& made) {
  if (made.manager != nullptr && current == made.manager && current->Serial() == made.serial)
    delete current;
}

}  // namespace

CKIVWorkspace::~CKIVWorkspace() {
  // Only a manager this workspace made and that is still the one in use is
  // deleted: one deleted and replaced by someone else is not ours any more.
  // Each manager's destructor clears its global pointer.
  // A replacement can be made at the very address of the deleted one, so
  // the serial, not the address, tells them apart.
  DeleteIfStillOurs(g_pKeyboardManager, createdKeyboard_);
  DeleteIfStillOurs(g_pContextMenuManager, createdContextMenus_);
  DeleteIfStillOurs(g_pUserToolsManager, createdUserTools_);
  DeleteIfStillOurs(g_pTearOffManager, createdTearOff_);
  // Workspaces come and go in nested order (the program's lives as long as
  // the program; a test's may live inside it), so the one before comes back.
  if (g_workspace == this) g_workspace = previous_;
}

bool CKIVWorkspace::BarIsChosen(ui::Window* barWindow, CKIVFrameImpl* frame) const {
  if (barWindow == nullptr) return false;
  if (!ownFrameOnly) return true;
  return frame->FrameWindow() != nullptr && BelongsToFrame(barWindow, frame->FrameWindow());
}

bool CKIVWorkspace::ToolbarIsChosen(KIVToolbarState* toolbar, CKIVFrameImpl* frame) const {
  ui::Window* window = toolbar->BarWindow();
  return BarIsChosen(window, frame) && !toolbar->IsLocked() && !frame->IsUserToolbar(window->id());
}

bool CKIVWorkspace::LoadState(const char* sectionName, CKIVFrameImpl* frame) {
  if (sectionName != nullptr) section_ = sectionName;
  const std::string path = GetRegSectionPath();
  KIVRegisterStoredClasses();

  PreLoadState();

  major_ = -1;
  minor_ = -1;
  {
    CKIVRegistryKey version(false, true);
    if (version.Open(GetRegSectionPath(kVersionKey))) {
      version.Read("Major", &major_);
      version.Read("Minor", &minor_);
    }
  }

  KIVBarServices& bars = KIVBars();
  bars.LoadParameters(path);

  // Archived buttons must not overwrite the images the resources gave the
  // commands.
  if (resourceUpdate_) bars.SetImageRegistration(false);

  bool resourceChanged = false;
  if (frame != nullptr) {
    ui::Window* frameWindow = frame->FrameWindow();
    bars.LoadRebarStates(path, frameWindow);
    for (KIVToolbarState* toolbar : bars.Toolbars()) {
      if (!ToolbarIsChosen(toolbar, frame)) continue;
      toolbar->LoadState(path);
      if (toolbar->ResourceHasChanged()) resourceChanged = true;
    }
    const std::string sizingSection = section_ + "\\SizingBars";
    for (KIVSizingBarState* bar : bars.SizingBars())
      if (BarIsChosen(bar->BarWindow(), frame)) bar->LoadSizes(sizingSection);
    frame->LoadUserToolbars(path);
    frame->LoadTearOffBars(path);
    frame->LoadDockState(section_, forceDockState);
  }

  if (g_pMouseManager != nullptr) g_pMouseManager->LoadState(path);
  if (g_pContextMenuManager != nullptr) g_pContextMenuManager->LoadState(path);
  if (g_pKeyboardManager != nullptr)
    g_pKeyboardManager->LoadState(path, frame != nullptr ? frame->FrameWindow() : nullptr);
  if (g_pUserToolsManager != nullptr) g_pUserToolsManager->LoadState(path);

  if (resourceUpdate_) bars.SetImageRegistration(true);

  if (forceReset || (resourceUpdate_ && resourceChanged)) {
    for (KIVToolbarState* toolbar : bars.Toolbars())
      if (toolbar->BarWindow() != nullptr) toolbar->RefreshButtonImages();
    if (frame != nullptr && frame->FrameWindow() != nullptr)
      bars.RecalcLayout(frame->FrameWindow());
  }

  AfterLoadState();
  major_ = kKIVStateMajor;
  minor_ = kKIVStateMinor;
  return true;
}

bool CKIVWorkspace::DeleteState(const char* sectionName) {
  if (sectionName != nullptr) section_ = sectionName;
  KIVWriteBatch batch;
  CKIVRegistryKey key(false, false);
  const bool deleted = key.DeleteKey(KeyPath(GetRegSectionPath()), false);
  const bool written = batch.Commit();
  return deleted && written;
}

bool CKIVWorkspace::SaveState(const char* sectionName, CKIVFrameImpl* frame) {
  if (!saveEnabled) return false;
  if (sectionName != nullptr) section_ = sectionName;
  const std::string path = GetRegSectionPath();

  // One flush for the whole save: single values that fail are skipped, but
  // a file that cannot be written loses everything, and that is reported.
  KIVWriteBatch batch;

  BeforeSaveState();

  {
    CKIVRegistryKey version(false, false);
    if (version.CreateKey(GetRegSectionPath(kVersionKey))) {
      version.Write("Major", kKIVStateMajor);
      version.Write("Minor", kKIVStateMinor);
    }
  }

  KIVBarServices& bars = KIVBars();
  bars.SaveParameters(path);

  if (frame != nullptr) {
    ui::Window* frameWindow = frame->FrameWindow();
    frame->SaveDockState(section_);
    for (KIVToolbarState* toolbar : bars.Toolbars())
      if (ToolbarIsChosen(toolbar, frame)) toolbar->SaveState(path);
    const std::string sizingSection = section_ + "\\SizingBars";
    for (KIVSizingBarState* bar : bars.SizingBars())
      if (BarIsChosen(bar->BarWindow(), frame)) bar->SaveSizes(sizingSection);
    frame->SaveUserToolbars(path, ownFrameOnly);
    frame->SaveTearOffBars(path, ownFrameOnly);
    bars.SaveRebarStates(path, frameWindow);
  }

  bars.SaveUserImages();

  if (g_pMouseManager != nullptr) g_pMouseManager->SaveState(path);
  if (g_pContextMenuManager != nullptr) g_pContextMenuManager->SaveState(path);
  if (g_pKeyboardManager != nullptr)
    g_pKeyboardManager->SaveState(path, frame != nullptr ? frame->FrameWindow() : nullptr);
  if (g_pUserToolsManager != nullptr) g_pUserToolsManager->SaveState(path);

  AfterSaveState();
  return batch.Commit();
}

bool CKIVWorkspace::OnViewDoubleClick(ui::Window* window, int viewId) {
  if (g_pMouseManager == nullptr) return false;
  const uint32_t command = g_pMouseManager->GetViewCommand(viewId);
  if (command == 0 || command == 0xFFFFFFFFu) {
    ui::MessageBeep(0);
    return false;
  }
  if (g_pUserToolsManager != nullptr && g_pUserToolsManager->FindTool(command) != nullptr) {
    g_pUserToolsManager->InvokeTool(command);
    return true;
  }
  ui::Window* target = window != nullptr ? window->GetTopLevel() : ui::MainWindow();
  if (target != nullptr) target->Send(ui::msg::kCommand, command, 0);
  return true;
}

bool CKIVWorkspace::ShowPopupMenu(uint32_t menuId, gfx::Point screen, ui::Window* owner) {
  if (g_pContextMenuManager == nullptr) return false;
  return g_pContextMenuManager->ShowPopupMenu(menuId, screen.x, screen.y, owner);
}

// The program ships no help file and the platform has no help viewer to
// open one in, so context help asks for nothing.
void CKIVWorkspace::ShowContextHelp(ui::Window*, const uint32_t*) {}

bool CKIVWorkspace::OnClosingMainFrame(CKIVFrameImpl* frame) {
  return SaveState(nullptr, frame);
}

bool CKIVWorkspace::ReadMainWindowPlacement(gfx::Rect* rect, int32_t* flags, int32_t* showCmd) {
  CKIVRegistryKey key(false, true);
  if (!key.Open(GetRegSectionPath(kPlacementKey))) return false;
  return key.Read("MainWindowRect", rect) && key.Read("Flags", flags) &&
         key.Read("ShowCmd", showCmd);
}

bool CKIVWorkspace::WriteMainWindowPlacement(const gfx::Rect& rect, int32_t flags,
                                             int32_t showCmd) {
  KIVWriteBatch batch;
  CKIVRegistryKey key(false, false);
  bool written = key.CreateKey(GetRegSectionPath(kPlacementKey));
  if (written) {
    // Each value is tried even when one before it failed.
    const bool wroteRect = key.Write("MainWindowRect", rect);
    const bool wroteFlags = key.Write("Flags", flags);
    const bool wroteShow = key.Write("ShowCmd", showCmd);
    written = wroteRect && wroteFlags && wroteShow;
  }
  const bool flushed = batch.Commit();
  return written && flushed;
}

std::string CKIVWorkspace::GetRegSectionPath(std::string_view subSection) const {
  std::string path = MakeKIVRegistryPath(section_);
  if (!subSection.empty()) {
    path += subSection;
    path += '\\';
  }
  return path;
}

bool CKIVWorkspace::CreateContextMenuManager() {
  if (g_pContextMenuManager != nullptr) return false;
  createdContextMenus_ = new CKIVContextMenuManager();  // sets g_pContextMenuManager
  return true;
}

bool CKIVWorkspace::CreateKeyboardManager() {
  if (g_pKeyboardManager != nullptr) return false;
  createdKeyboard_ = new CKIVKeyboardManager();  // sets g_pKeyboardManager
  return true;
}

bool CKIVWorkspace::CreateUserToolsManager(uint32_t placeholderCommand, uint32_t firstCommand,
                                           uint32_t lastCommand,
                                           const ui::RuntimeClass* toolClass) {
  if (g_pUserToolsManager != nullptr) return false;
  // Sets g_pUserToolsManager.
  createdUserTools_ =
      new CKIVUserToolsManager(placeholderCommand, firstCommand, lastCommand, toolClass);
  return true;
}

bool CKIVWorkspace::CreateTearOffManager(const char* registryEntry, uint32_t firstId,
                                         uint32_t lastId) {
  if (g_pTearOffManager != nullptr) return false;
  createdTearOff_ = new CKIVTearOffManager();  // sets g_pTearOffManager
  // An unusable id range leaves the manager without ids; it is made all the
  // same, and that is what the answer says.
  g_pTearOffManager->Setup(registryEntry != nullptr ? registryEntry : "", firstId, lastId);
  return true;
}

CKIVContextMenuManager* CKIVWorkspace::GetContextMenuManager() {
  if (g_pContextMenuManager == nullptr) CreateContextMenuManager();
  return g_pContextMenuManager;
}
