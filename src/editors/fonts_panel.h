// The Fonts panel: every open font of the registry as a tree grouped by
// family, docked in a resizable bar. From it the designer brings a font's
// window to the front, opens its Font Info, closes a font or a whole family,
// appends all glyphs of a font to the current one, runs the system macros of
// the panel and opens or saves a project (a workspace file). The panel never
// owns a font: it asks the main frame for fonts by registry index and sends
// it every action as a message, so a stand-in main frame can drive it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "appkit/panel_dialog.h"
#include "appkit/system_macros.h"
#include "framework/kiv_sizing_bar.h"
#include "platform/controls_tree.h"

class FONT;
class SettingsStore;
namespace ui {
class Menu;
}

// ---------------------------------------------------------------------------
// The tree's rules, kept apart from the windows.

// A family root's text: the family name, else the font name.
std::string FontsTreeFamilyText(const FONT& font);
// A font item's text: the full name (else the font name, else the family
// name), then " [" + the file's name and extension + "]" when the font has a
// file.
std::string FontsTreeFontText(const FONT& font);

struct FONTS_TREE_FONT {
  int32_t index = -1;  // in the open-font registry
  std::string text;
  bool operator==(const FONTS_TREE_FONT&) const = default;
};
struct FONTS_TREE_FAMILY {
  std::string title;
  std::vector<FONTS_TREE_FONT> fonts;
  bool operator==(const FONTS_TREE_FAMILY&) const = default;
};
using FONTS_TREE = std::vector<FONTS_TREE_FAMILY>;

// Adds the font at `index` at the end of the root whose title equals its
// family text exactly (a new root at the end when there is none); nothing
// when the index is listed already. Answers the family it went to, -1 when
// nothing was added.
int AddFontToTree(FONTS_TREE& tree, int32_t index, const FONT& font);
// Orders each family's fonts by text as the tree control sorts (ASCII case
// ignored, equal texts keep their order); the roots keep their order.
void SortFontsTree(FONTS_TREE& tree);
// The whole tree of the registry's first `count` fonts (an index without a
// font is skipped), sorted.
FONTS_TREE BuildFontsTree(int32_t count, const std::function<const FONT*(int32_t)>& fontAt);

// Closes a family's fonts, given by their registry indexes in tree order,
// one by one through close(index), which answers whether the font went (the
// user may decline a save prompt). A font that goes shifts the later
// indexes above it down by one; one that stays shifts nothing. Answers the
// registry index the current font `current` has afterwards.
int32_t CloseFontFamily(std::vector<int32_t> indexes, int32_t current,
                        const std::function<bool(int32_t)>& close);

// ---------------------------------------------------------------------------
// The windows.

class CFontsDlg;

// The tree: it takes every key inside the dialog, Enter activates the
// selected font and Ctrl+F opens its Font Info.
class CEnterTreeCtrl : public ui::TreeView {
 public:
  CFontsDlg* panel = nullptr;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;
};

class CFontsDlg : public CPanelDlg {
 public:
  static constexpr int32_t kTemplateId = 255;
  static constexpr int32_t kToolbarId = 407;
  static constexpr int kToolbarControlId = 59392;
  static constexpr int kTreeId = 1169;
  static constexpr uint32_t kActivate = 33301;
  static constexpr uint32_t kClose = 33302;
  static constexpr uint32_t kFontInfo = 33303;
  static constexpr uint32_t kOpenProject = 33304;
  static constexpr uint32_t kSaveProject = 33305;
  static constexpr uint32_t kMacrosMenu = 33309;
  static constexpr uint32_t kAppendGlyphs = 33362;
  // The system macros of the panel, and the menu ids they get (11600 + the
  // macro's ordinal among them).
  static constexpr int32_t kMacroEvent = kMacroEventFontsList;
  static constexpr uint32_t kFirstMacroCommand = uint32_t(kMacroCommandBase + kMacroEventFontsList);
  // The file dialogs' filter and the remembered folders.
  static constexpr int32_t kWorkspaceFilter = 59326;
  static constexpr const char* kOpenFolderKind = "Features";
  static constexpr const char* kSaveFolderKind = "Projects";
  // The questions the main frame answers.
  static constexpr intptr_t kQueryFontCount = 7;
  static constexpr intptr_t kQueryMacroRunning = 19;
  static constexpr intptr_t kRequestFontInfo = 2002;

  explicit CFontsDlg(ui::Window* parent);
  ~CFontsDlg() override;

  // ---- What the main frame calls (registry indexes) ----
  // A font was opened.
  void AddFont(int32_t index);
  // A window became active.
  void SelectFont(int32_t index);
  // WMX_UPDATEFONT: refills and selects the current font (nothing for a
  // negative index).
  void OnFontsChanged(int32_t index);
  // A font was closed and left the registry (whose current index already
  // follows): refills and selects the current font.
  void OnFontClosed(int32_t index);
  // The selected font, -1 when nothing or a family root is selected.
  int32_t GetSelectedFont();

  // Refills the tree from the registry, sorted.
  void Refill();

  // The main frame the panel talks to (null: the program's main window).
  ui::Window* mainFrame = nullptr;
  // The settings the saved workspaces are recorded in (null: the program's).
  SettingsStore* settings = nullptr;

  CEnterTreeCtrl fontTree;
  bool bulkClose() const { return bulkClose_; }

  bool OnInitDialog() override;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 private:
  ui::LRESULT ToMain(uint32_t message, ui::WPARAM wParam = 0, ui::LPARAM lParam = 0);
  int32_t FontCount();
  int32_t CurrentIndex();
  FONT* FontAt(int32_t index);
  ui::TreeItem FindItem(int32_t index);
  void RefillQuietly(int32_t select);
  void RegisterHandlers();
  void ApplyLayout();
  bool AppendAllowed();
  void OnActivate();
  void OnFontInfo();
  void OnCloseItem();
  void OnAppendGlyphs();
  void ShowMacrosMenu();
  void OnOpenProject();
  void OnSaveProject();
  SettingsStore& Settings();

  bool bulkClose_ = false;
  // The macros' menu last shown (the popup shows a copy of it).
  std::unique_ptr<ui::Menu> macrosMenu_;
};

// The docking bar ("Fonts", id 32979) holding the panel over its client
// area below a margin of 4 pixels. Hiding it by its caption tells the main
// frame (WMX_UICOMMAND 20 with 0) so that the frame remembers it hidden.
class CFontsFrame : public CKIVSizingControlBar {
 public:
  static constexpr int kBarId = 32979;
  static constexpr int32_t kCaptionId = 59325;
  static constexpr int32_t kTopMargin = 4;
  static constexpr intptr_t kBarHiddenCommand = 20;

  CFontsFrame();
  ~CFontsFrame() override;

  // Makes the bar, then the panel in it; false (no bar left) when the panel
  // cannot be made.
  bool Create(const std::string& title, ui::Window* parent, gfx::Size defaultSize, bool hasCaption,
              int id, uint32_t style) override;
  bool CanHide() override;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  CFontsDlg* panel() { return fontsPanel_.get(); }
  // Where the panel's messages and the hidden notice go (null: the
  // program's main window); set before Create.
  ui::Window* mainFrame = nullptr;

 private:
  std::unique_ptr<CFontsDlg> fontsPanel_;
};
