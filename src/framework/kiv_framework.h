// What the persistence and the managers need of the docking, toolbar and menu
// framework: its bars as they load and save themselves, its process-wide
// data (customise mode, basic and forbidden commands), the context menu and
// tear-off managers, the document templates with their accelerator tables,
// and the clean-up at exit. The bars install their services here
// (SetKIVBarServices); until they do, the defaults stand in: no bars, no
// parameters, nothing forbidden.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "resources/accelerators.h"

namespace gfx {
class Icon;
}  // namespace gfx
namespace ui {
class Window;
class Menu;
}  // namespace ui

// A toolbar of the framework (menu bars and popup items bars included) as the
// workspace sees it.
class KIVToolbarState {
 public:
  virtual ~KIVToolbarState() = default;
  // The bar's window; null while it does not exist.
  virtual ui::Window* BarWindow() = 0;
  // Locked bars (the drop-down and colour bars the framework makes for
  // itself) take no part in customisation or persistence.
  virtual bool IsLocked() const = 0;
  // Reads or writes the bar's key below the section path ("%sKIVToolBar-%d").
  virtual bool LoadState(const std::string& sectionPath) = 0;
  virtual bool SaveState(const std::string& sectionPath) = 0;
  // Whether the last load found the bar's resource buttons changed.
  virtual bool ResourceHasChanged() const = 0;
  virtual void RefreshButtonImages() = 0;
  // Removes every button of the command; true when one was removed (the bar
  // then lays itself out again).
  virtual bool RemoveCommandButtons(uint32_t command) = 0;
};

// A resizable docking bar.
class KIVSizingBarState {
 public:
  virtual ~KIVSizingBarState() = default;
  virtual ui::Window* BarWindow() = 0;
  // Profile section: the workspace's section name plus "\SizingBars".
  virtual void LoadSizes(const std::string& profileSection) = 0;
  virtual void SaveSizes(const std::string& profileSection) = 0;
};

// The framework's process-wide services.
class KIVBarServices {
 public:
  virtual ~KIVBarServices() = default;
  // The toolbar class's parameters ("KIVToolbarParameters" below the path,
  // with "CommandsUsage").
  virtual bool LoadParameters(const std::string& sectionPath);
  virtual bool SaveParameters(const std::string& sectionPath);
  // Whether loaded buttons register their images for their commands.
  virtual void SetImageRegistration(bool on);
  // Every toolbar of the framework, in the framework's order.
  virtual std::vector<KIVToolbarState*> Toolbars();
  virtual std::vector<KIVSizingBarState*> SizingBars();
  // The bands of the band bars among the frame's descendants
  // ("KIVRebar-%ld"). These need no bar of the framework to exist, so the
  // defaults load and save them (kiv_rebar_state.cpp).
  virtual void LoadRebarStates(const std::string& sectionPath, ui::Window* frame);
  virtual void SaveRebarStates(const std::string& sectionPath, ui::Window* frame);
  // Writes the user button images back to their file when they changed.
  virtual void SaveUserImages();
  // Whether the toolbars are in customise mode.
  virtual bool IsCustomizeMode();
  // The commands menus always show.
  virtual bool IsBasicCommand(uint32_t command);
  // The commands that may not be customised (never on bars, menus or keys).
  virtual bool IsForbiddenCommand(uint32_t command);
  // Refreshes the frame's layout after its bars changed.
  virtual void RecalcLayout(ui::Window* frame);
};

// The services in use; never null (defaults when none installed).
KIVBarServices& KIVBars();
// Installs services (null: the defaults); returns the ones before.
KIVBarServices* SetKIVBarServices(KIVBarServices* services);

// A document template: the program has none yet, but the keyboard manager
// handles their tables and the menu bar shows and stores their menus.
class KIVDocTemplate {
 public:
  virtual ~KIVDocTemplate() = default;
  // The resource id of the template's menu, icon and accelerator table.
  virtual int32_t ResourceId() const = 0;
  virtual ui::AccelTable AccelTable() const = 0;
  virtual void SetAccelTable(ui::AccelTable table) = 0;
  // The frame windows of the template's open documents.
  virtual std::vector<ui::Window*> DocumentFrames() = 0;
  // The menu its documents' frames share (null: none, so the menu bar has
  // nothing to show or store for it); the template owns it. Setting one
  // replaces (and destroys) the one before.
  virtual ui::Menu* SharedMenu() const { return nullptr; }
  virtual void SetSharedMenu(std::unique_ptr<ui::Menu>) {}
  // The template's texts by index: kFileNewName names a new document of its
  // kind, kRegFileTypeName its file type; empty when it has none.
  enum DocStringIndex { kFileNewName = 2, kRegFileTypeName = 6 };
  virtual std::string DocString(int index) const {
    (void)index;
    return {};
  }
  // The icon of the template's resource id, or null when it has none.
  virtual const gfx::Icon* ResourceIcon() const { return nullptr; }
};
// The application's templates, in registration order.
std::vector<KIVDocTemplate*>& KIVDocTemplates();

// The manager of named context menus: menu resources registered once under
// a name, kept loaded (owned) and shown as framework popup menus; the popup
// of a registered menu is its first sub-menu. The customised items of that
// sub-menu live in the menu store and are saved with the interface state,
// one toolbar state per menu ("%sKIVToolBar-0%x" with the resource id).
class CKIVPopupMenu;
class CKIVContextMenuManager {
 public:
  // Records itself as g_pContextMenuManager.
  CKIVContextMenuManager();
  // Destroys every registered menu; clears g_pContextMenuManager.
  virtual ~CKIVContextMenuManager();
  CKIVContextMenuManager(const CKIVContextMenuManager&) = delete;
  CKIVContextMenuManager& operator=(const CKIVContextMenuManager&) = delete;

  // Loads the menu resource from the application's module and registers
  // it under the name and the id; false when it cannot be loaded or the id
  // is registered already.
  bool AddMenu(const std::string& name, uint32_t resourceId);
  ui::Menu* GetMenuById(uint32_t resourceId) const;
  // The menu of the name; resourceId (when given) receives the id of a
  // registered menu with that handle, 0 when none.
  ui::Menu* GetMenuByName(const std::string& name, uint32_t* resourceId = nullptr) const;
  // Replaces the list's content with every registered name.
  void GetMenuNames(std::vector<std::string>* names) const;

  // Path: MakeKIVRegistryPath("KIVContextMenuManager", path).
  virtual bool LoadState(const std::string& path = {});
  virtual bool SaveState(const std::string& path = {});
  // Shows the first sub-menu of a registered menu at a screen point for the
  // owner ((-1, -1) with an owner: 5 pixels right of and below its client
  // origin); false when the id is not registered, the menu has no first
  // sub-menu or no popup could be shown.
  virtual bool ShowPopupMenu(uint32_t menuId, int32_t x, int32_t y, ui::Window* owner,
                             bool ownMessage = false);
  // Shows a menu as a framework popup for the owner: refused (null) for a
  // framework dialog unless ownMessage; without ownMessage the owner's
  // first ancestor that is not a child window gets the commands. The menu
  // stays its caller's whatever keepMenu says: a popup never takes over a
  // menu whose owner may still destroy it. Closes an open dialog popup
  // first. The popup, or null when none was made.
  virtual CKIVPopupMenu* TrackPopupMenu(ui::Menu* menu, int32_t x, int32_t y, ui::Window* owner,
                                        bool ownMessage = false, bool keepMenu = true);

  // Tells this manager from a deleted one that had the same address.
  uint64_t Serial() const { return serial_; }

 private:
  inline static uint64_t made_ = 0;
  uint64_t serial_ = ++made_;
  // Registration order is the id map's order (ascending ids).
  std::map<uint32_t, std::unique_ptr<ui::Menu>> byId_;
  std::map<std::string, ui::Menu*> byName_;
};
extern CKIVContextMenuManager* g_pContextMenuManager;

// The manager of torn-off menus: the ids given to them, and the menu texts
// that carry a tear-off id. One per program (g_pTearOffManager), made by the
// workspace.
class CKIVTearOffManager {
 public:
  // The most ids a range may hold: one count is kept per id.
  static constexpr uint32_t kMaxIds = 0x10000;

  // Records itself as g_pTearOffManager.
  CKIVTearOffManager();
  // Clears g_pTearOffManager when it is this one.
  ~CKIVTearOffManager();
  CKIVTearOffManager(const CKIVTearOffManager&) = delete;
  CKIVTearOffManager& operator=(const CKIVTearOffManager&) = delete;

  // Takes the ids first..last, every one free, and becomes g_pTearOffManager.
  // The registry path is the one given, else the workspace's section path
  // (as it is now), else empty. False, and nothing changed, when either id
  // is 0, first > last or the range holds more than kMaxIds ids.
  bool Setup(std::string_view registryEntry, uint32_t firstId, uint32_t lastId);
  // A menu text beginning with the character 1: the number after it is the
  // tear-off id, and only what follows the last character 1 stays as text;
  // without a second character 1 the id is 0 (the text still loses the
  // first). Otherwise 0 and the text unchanged.
  static uint32_t ParseItemText(std::string* text);
  // The same under its other name.
  static uint32_t DecodeText(std::string* text) { return ParseItemText(text); }
  // The text in the form ParseItemText reads ("\1<id>\1<text>").
  static void EncodeText(uint32_t id, std::string* text);

  // The lowest id not in use, now in use; 0 when not set up or all are.
  uint32_t GetFreeId();
  // Counts a use of the id up or down (never below 0); ids outside the
  // range are ignored.
  void SetInUse(uint32_t id, bool inUse);
  // Null: every id is free again. Otherwise every id in the range that an
  // item of the menu (or of its sub-menus) carries in its text is free.
  void ReleaseIds(ui::Menu* menu);
  // Every sub-menu item marked as a tear-off menu (menu-bar break) whose
  // text carries no id gets a free one written into its text, depth first;
  // the walk stops when no id is free.
  void SetupTearOffMenus(ui::Menu* menu);
  // How often the id is in use (0 outside the range).
  uint32_t UseCount(uint32_t id) const;
  // Whether the id lies in the range (never, before a Setup).
  bool InRange(uint32_t id) const;

  const std::string& RegistryPath() const { return path_; }
  uint32_t FirstId() const { return first_; }
  uint32_t LastId() const { return last_; }
  // Tells this manager from a deleted one that had the same address.
  uint64_t Serial() const { return serial_; }

 private:
  void ReleaseIdsOf(ui::Menu* menu, int depth);
  // False once no id was free.
  bool SetupTearOffMenusOf(ui::Menu* menu, int depth);

  inline static uint64_t made_ = 0;
  uint64_t serial_ = ++made_;
  std::string path_;
  uint32_t first_ = 0;
  uint32_t last_ = 0;
  std::vector<uint32_t> counts_;
};
extern CKIVTearOffManager* g_pTearOffManager;

// Registers every framework class a stored interface state may name (bars,
// buttons of every kind, pages, frames), so that states saved with them load
// whatever the program itself has made; the workspace calls it before it
// loads. Safe to call more than once.
void KIVRegisterStoredClasses();

// The framework's clean-up at exit: stops the menu-sound thread (and waits
// for it), frees the shared drawing data's brush and fonts, empties the menu
// image strip, frees the keyboard manager's shortcut caches and deletes the
// visual manager when the framework made it (kiv_global_data.h).
void KIVCleanUp();
