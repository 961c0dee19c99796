// The memory of the user interface between runs: the workspace loads and
// saves the state of every toolbar, menu, docking bar, shortcut, mouse
// setting and user tool in one section of the settings tree ("Settings" in
// the program), owns the framework's managers, and keeps the main window's
// placement.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/graphics.h"

namespace ui {
struct RuntimeClass;
class Window;
}  // namespace ui
class CKIVContextMenuManager;
class CKIVKeyboardManager;
class CKIVTearOffManager;
class CKIVUserToolsManager;
class KIVToolbarState;

// The format version of everything in the tree.
constexpr int32_t kKIVStateMajor = 5;
constexpr int32_t kKIVStateMinor = 51;

// The framework's side of the main frame as the workspace calls it: its
// window, its user-defined toolbars, its tear-off bars and its docking
// layout. The docking framework derives from it for the user-defined and
// tear-off bars; the docking layout is the platform's saved bar layout.
class CKIVFrameImpl {
 public:
  explicit CKIVFrameImpl(ui::Window* frame = nullptr);
  virtual ~CKIVFrameImpl();

  ui::Window* FrameWindow() const { return frame_; }
  void SetFrameWindow(ui::Window* frame) { frame_ = frame; }

  // The main frame was loaded: the workspace loads the interface state.
  void OnFrameLoaded();
  // The main frame closes: hidden tear-off bars go, the interface state is
  // saved, then the placement (the normal rectangle in screen coordinates,
  // as the platform's placement gives it; maximised kept, anything else
  // normal; no flags).
  void OnFrameClosing();
  // Before the frame's window is made: the stored placement, when there is
  // one, decides the show command (*showCommand: 3 kept, anything else 1,
  // unless the program was started with 2, 3, 6 or 7) and, clipped to the
  // work area, the creation rectangle when the two overlap.
  void RestorePlacement(gfx::Rect* createRect, int* showCommand);

  // User-defined toolbars: bars whose ids lie in the frame's range.
  virtual bool IsUserToolbar(int barId) const;
  virtual void LoadUserToolbars(const std::string& sectionPath);
  virtual void SaveUserToolbars(const std::string& sectionPath, bool ownFrameOnly);
  // Tear-off bars: "ControlBars-TearOff" keys numbered from 0.
  virtual void LoadTearOffBars(const std::string& sectionPath);
  virtual void SaveTearOffBars(const std::string& sectionPath, bool ownFrameOnly);
  virtual void DeleteHiddenTearOffBars();

  // The docking layout under "<profile section>\ControlBars-...": read and
  // applied when `force` is set or the frame has every bar it names
  // (floating frames are not looked up); false when it was not applied.
  virtual bool LoadDockState(const std::string& profileSection, bool force);
  virtual bool SaveDockState(const std::string& profileSection);

 private:
  ui::Window* frame_;
};

class CKIVWorkspace {
 public:
  // A manager this workspace made, with its serial: the address alone
  // cannot tell it from a replacement made where it lay.
  template <class Manager>
  struct Made {
    Manager* manager = nullptr;
    uint64_t serial = 0;
    Made& operator=(Manager* made) {
      manager = made;
      serial = made->Serial();
      return *this;
    }
  };

  // `resourceUpdate`: toolbars also keep the buttons their resource defines,
  // so that a changed resource is noticed at load (the program passes true).
  explicit CKIVWorkspace(bool resourceUpdate = false);
  virtual ~CKIVWorkspace();

  virtual void OnIdleHook(intptr_t) {}
  // Loads the state (a section name replaces the workspace's). Always true.
  virtual bool LoadState(const char* sectionName = nullptr, CKIVFrameImpl* frame = nullptr);
  // Deletes the section's whole tree; its result.
  virtual bool DeleteState(const char* sectionName = nullptr);
  // Saves the state; false when saving is disabled or the settings file
  // could not be written (then nothing of it reached the file).
  virtual bool SaveState(const char* sectionName = nullptr, CKIVFrameImpl* frame = nullptr);
  // The double-click command of a view: a user tool runs, another command
  // goes to the window's top-level frame (or the main window).
  virtual bool OnViewDoubleClick(ui::Window* window, int viewId);
  virtual bool ShowPopupMenu(uint32_t menuId, gfx::Point screen, ui::Window* owner);
  // Context help: there is no help viewer; nothing happens.
  virtual void ShowContextHelp(ui::Window* window, const uint32_t* helpIds);
  virtual bool OnClosingMainFrame(CKIVFrameImpl* frame);
  virtual void PreLoadState() {}
  virtual void AfterLoadState() {}
  virtual void BeforeSaveState() {}
  virtual void AfterSaveState() {}
  // "WindowPlacement": "MainWindowRect", "Flags", "ShowCmd". Read is true
  // only when all three were read (outputs may change in part otherwise);
  // Write only when all three were written and reached the file.
  virtual bool ReadMainWindowPlacement(gfx::Rect* rect, int32_t* flags, int32_t* showCmd);
  virtual bool WriteMainWindowPlacement(const gfx::Rect& rect, int32_t flags, int32_t showCmd);

  void SetSectionName(std::string_view name) { section_ = name; }
  const std::string& SectionName() const { return section_; }
  // MakeKIVRegistryPath of the section name, then the sub-section and "\"
  // when one is given.
  std::string GetRegSectionPath(std::string_view subSection = {}) const;

  // Each does nothing and answers false when its manager exists already,
  // and true once it made the manager (an unusable tear-off id range leaves
  // that manager without ids).
  bool CreateContextMenuManager();
  bool CreateKeyboardManager();
  bool CreateUserToolsManager(uint32_t placeholderCommand, uint32_t firstCommand,
                              uint32_t lastCommand, const ui::RuntimeClass* toolClass);
  bool CreateTearOffManager(const char* registryEntry, uint32_t firstId, uint32_t lastId);
  // Created on first use.
  CKIVContextMenuManager* GetContextMenuManager();

  // Whether toolbars keep the buttons their resource defines ("OriginalItems")
  // and merge a changed resource at load.
  bool KeepsResourceButtons() const { return resourceUpdate_; }

  // The stored version read by the last load (-1 until one was read; 5 and
  // 51 after every load).
  int32_t StoredMajor() const { return major_; }
  int32_t StoredMinor() const { return minor_; }

  // Apply the stored docking layout even when it names missing bars.
  bool forceDockState = false;
  // Load and save only the bars of the frame being loaded or saved (bars in
  // windows the frame owns, such as its floating frames, count as its own).
  bool ownFrameOnly = false;
  bool saveEnabled = true;
  // After loading, refresh every toolbar as if its resource had changed.
  bool forceReset = false;

 private:
  // Whether a bar takes part in loading and saving for the frame: its
  // window exists and, with ownFrameOnly, belongs to the frame's window.
  bool BarIsChosen(ui::Window* barWindow, CKIVFrameImpl* frame) const;
  // A toolbar takes part when its bar is chosen, it is not locked and it is
  // not one of the frame's user-defined toolbars.
  bool ToolbarIsChosen(KIVToolbarState* toolbar, CKIVFrameImpl* frame) const;

  bool resourceUpdate_;
  std::string section_ = "KIVWorkspace";
  int32_t major_ = -1;
  int32_t minor_ = -1;
  // The workspace that was current when this one was made.
  CKIVWorkspace* previous_;
  // The managers this workspace made (null: not made here). The mouse
  // manager is made by the program, never here.
  Made<CKIVKeyboardManager> createdKeyboard_;
  Made<CKIVContextMenuManager> createdContextMenus_;
  Made<CKIVUserToolsManager> createdUserTools_;
  Made<CKIVTearOffManager> createdTearOff_;
};

// The one workspace, or null.
CKIVWorkspace* GetWorkspace();
