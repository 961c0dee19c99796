// The collection panel and the docking bar it shares with the classes panel.
//
// The collection is a per-font list of glyph indexes (FONT::collection) that
// the designer gathers by dragging cells from a font window, to select, mark,
// open or rename the glyphs together. The panel shows it in a glyph list;
// the bar holds a tab control with the tabs "Collection" and "Classes" and
// shows one pane at a time. Neither owns a font: the main frame hands the
// current one over and forwards glyph changes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "appkit/panel_dialog.h"
#include "editors/glyph_list.h"
#include "framework/kiv_sizing_bar.h"
#include "platform/controls_bars.h"
#include "platform/window.h"

class FONT;
class CClassDlg;

// What the collection panel asks the user before it renames a glyph: the
// question at the row's label (screen coordinates), the old name and the
// new one, which the user may still change. True for Yes.
using CollectionRenameQuestion =
    std::function<bool(const ui::Rect& label, const std::string& oldName, std::string* newName)>;

// Appends the glyph to the font's collection unless it is there already;
// true when appended.
bool CollectionAdd(FONT& font, int32_t glyph);
// Removes the first entry of the glyph; true when there was one. An emptied
// collection gives its storage back.
bool CollectionRemove(FONT& font, int32_t glyph);

class CCollectDlg : public CPanelDlg {
 public:
  static constexpr int32_t kTemplateId = 27303;
  static constexpr int32_t kToolbarId = 393;
  static constexpr int kListId = 1808;
  // The toolbar's commands.
  static constexpr uint32_t kResetCollection = 33270;
  static constexpr uint32_t kSelectGlyphs = 33275;
  static constexpr uint32_t kMarkGlyphs = 33276;
  static constexpr uint32_t kRemoveGlyph = 33487;
  // The view mode button and its menu's three styles.
  static constexpr uint32_t kViewMode = glyph_list_view::kViewModeButton;
  static constexpr int32_t kViewMenuId = glyph_list_view::kMenu;
  static constexpr uint32_t kLargeIcons = glyph_list_view::kLargeIcons;
  static constexpr uint32_t kListStyle = glyph_list_view::kList;
  static constexpr uint32_t kDetails = glyph_list_view::kDetails;
  // What Select glyphs and Mark glyphs send (WMX_UICOMMAND code 15 with a
  // glyph index, or with kClearSelection first under Ctrl) and the mark
  // they set.
  static constexpr ui::WPARAM kSelectGlyphCode = 15;
  static constexpr ui::LPARAM kClearSelection = 0x1FFFF;
  static constexpr uint16_t kMark = 1;

  explicit CCollectDlg(ui::Window* parent = nullptr);
  ~CCollectDlg() override;

  // A hidden child of the parent from the panel's template; false when it
  // cannot be made.
  bool Create(ui::Window* parent);

  // The current font (null: none). Nothing when it is the same font and not
  // forced; hidden, the panel only notes that it is out of date; shown, the
  // list is refilled with the font's collection.
  void SetFont(FONT* font, bool force);
  // A glyph of a font changed (-1: every glyph): its rows are refreshed
  // when the font is the panel's.
  void OnGlyphChanged(FONT* font, int32_t glyph);
  // A glyph dropped on the list: appended to the collection and listed,
  // unless it is there already.
  void AddGlyph(int32_t glyph);
  // The selected rows leave the list and the collection.
  void RemoveGlyphs();
  // Empties the list and, with a font, the collection.
  void ResetCollection();
  // The font window selects the selected rows' glyphs (Ctrl: only them).
  void SelectGlyphs();
  // The selected rows' glyphs get mark 1 (Ctrl: every other mark goes).
  void MarkGlyphs();
  // The end of a row's label editing with the new text (null: cancelled).
  // After the user's Yes the glyph takes the name (a glyph that had it is
  // renamed, not deleted) and the main frame is told; false otherwise. The
  // list's own edit is refused either way.
  bool RenameGlyph(int row, const char* newName);
  // The list view style (ui::lvs::kIcon, kList or kReport).
  uint32_t ViewStyle();

  FONT* font() const { return font_; }
  bool dirty() const { return dirty_; }

  CCollectListCtrl list;
  // Where the panel's messages go (null: the program's main window).
  ui::Window* mainFrame = nullptr;
  // The rename question (the default asks with CRenameQuestion).
  CollectionRenameQuestion askRename;

  bool OnInitDialog() override;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 private:
  void RegisterHandlers();
  void Refill();
  void Layout();
  void OnListNotify(const ui::NotifyHeader* header);
  ui::LRESULT ToMain(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam);
  bool HasSelectedRows();

  FONT* font_ = nullptr;
  bool dirty_ = false;
};

// The docking bar "Collection/Classes": a tab control over the collection
// pane (tab 0) and the classes pane (tab 1); the Classes tab is current at
// first. The main frame makes it with FMAIN::CreateDockingBar.
class CCollectFrame : public CKIVSizingControlBar {
 public:
  // The bar's window id.
  static constexpr int kBarId = 197;
  static constexpr int kTabId = 111;
  static constexpr int kCollectionTab = 0;
  static constexpr int kClassesTab = 1;
  // What the bar's Close tells the main frame (WMX_UICOMMAND).
  static constexpr ui::WPARAM kClosedCode = 20;

  CCollectFrame();
  ~CCollectFrame() override;

  CCollectDlg* collection() const { return collection_.get(); }
  CClassDlg* classes() const { return classes_.get(); }
  ui::TabCtrl& tabs() { return tabs_; }
  // The tab shown.
  int CurrentTab();
  // Shows the tab's pane and hides the other; an out-of-date pane is
  // refilled first.
  void ShowTab(int tab);

  // A glyph of a font changed (-1: every glyph): both panes hear it.
  void OnGlyphChanged(FONT* font, int32_t glyph);
  // Shows the class on the Classes tab when the font is that pane's.
  void ShowClass(FONT* font, int classIndex);

  // Where the Close goes (null: the program's main window); set before the
  // bar is made so that the collection pane sends there too.
  ui::Window* mainFrame = nullptr;

  // The idle update reaches the panes' toolbars through the control bar
  // base, which passes it to the windows inside.
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 private:
  ui::LRESULT OnCreate();
  void Layout();
  void OnClose();
  // Refills the pane of the tab when it is out of date and can be seen.
  void RefreshTab(int tab);

  ui::TabCtrl tabs_;
  std::unique_ptr<CCollectDlg> collection_;
  std::unique_ptr<CClassDlg> classes_;
};
