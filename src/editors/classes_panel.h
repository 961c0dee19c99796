// The Classes panel: the glyph classes of the current font, one of the two
// panes of the Collection/Classes bar. A class is one text in the font's
// class list: its name, a colon and a blank, then the member glyph names
// separated by blanks, the key glyph with a trailing apostrophe; a name that
// begins with "_" makes it a kerning class. The panel shows the class names
// in a sorted combo (each row's item data is the class's index in the font),
// the members of the current class in a glyph list, the text in an edit
// field and a status line. Glyphs dropped from a font chart onto the list
// join the class; the class handle beside the combo drags the current class
// to windows that take one (the feature text of the OpenType panel).
//
// The panel never owns the font: the main frame hands it over. The text
// rules are plain functions (classes_panel_text.h) so that they can be
// tested without windows.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "appkit/panel_dialog.h"
#include "editors/classes_panel_text.h"
#include "editors/drag_wnd.h"
#include "editors/glyph_list.h"
#include "editors/splitter_bar.h"
#include "platform/controls_basic.h"
#include "platform/controls_lists.h"
#include "platform/window.h"

class FONT;

// The class handle: the picture beside the combo from which the current
// class is dragged (kind 5). Asked for the dragged class it answers the
// class index the panel points it to; asked for its font it answers the
// main frame's current font index, the font whose classes the panel shows.
class CClassHandle : public CDragClass {
 public:
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;
};

class CClassDlg : public CPanelDlg {
 public:
  static constexpr int32_t kTemplateId = 391;
  static constexpr int32_t kToolbarId = 415;
  static constexpr int32_t kHandleBitmap = 425;
  static constexpr int32_t kViewMenu = glyph_list_view::kMenu;
  // Controls.
  static constexpr int kHandle = 1888;
  static constexpr int kCombo = 1205;
  static constexpr int kList = 1879;
  static constexpr int kText = 1880;
  static constexpr int kStatus = 1911;
  // Commands.
  static constexpr uint32_t kAddClass = 33328;
  static constexpr uint32_t kRemoveClass = 33329;
  static constexpr uint32_t kAcceptChanges = 33333;
  static constexpr uint32_t kSelectClass = 33536;
  static constexpr uint32_t kMarkClass = 33537;
  static constexpr uint32_t kRemoveGlyph = 33487;
  static constexpr uint32_t kViewMode = glyph_list_view::kViewModeButton;
  static constexpr uint32_t kLargeIcons = glyph_list_view::kLargeIcons;
  static constexpr uint32_t kListView = glyph_list_view::kList;
  static constexpr uint32_t kDetails = glyph_list_view::kDetails;

  explicit CClassDlg(ui::Window* parent = nullptr);
  ~CClassDlg() override;

  // Makes the panel as a child of the parent (the tab bar's pane).
  bool Create(ui::Window* parent);

  // A font handed over (null: none). The same font again changes nothing
  // unless forced; a hidden panel only notes that it is out of date and is
  // refilled when it is handed the font again, shown.
  void SetFont(FONT* font, bool force);
  // A glyph of a font changed (-1: every glyph): the member rows that show
  // it are refreshed when the font is the panel's.
  void OnGlyphChanged(FONT* font, int32_t glyph);
  // Shows the class of that index when the font is the panel's.
  void SelectClass(FONT* font, int classIndex);

  FONT* font() const { return font_; }
  bool dirty() const { return dirty_; }
  // The class index of the current row, -1 when none: what the main frame
  // answers when asked for the current class, and what the handle drags.
  int CurrentValue();

  // ---- what the commands do (public for the frame's shortcuts and tests) ----
  void AddClass();
  void RemoveClass();
  // The text typed replaces the current class's stored text; reselect puts
  // the new name into the combo and refills the list from the text.
  void StoreText(bool reselect);
  // The text made again from the member list (not stored).
  void RebuildText();
  void RemoveGlyphs();
  void SelectClassGlyphs();
  void MarkClassGlyphs();
  // Enter in the panel: stores the text (from the list's rows when the list
  // has the focus).
  void OnEnter();

  // What the panel shows.
  int currentRow() const { return currentRow_; }
  const std::string& currentName() const { return currentName_; }
  const std::string& text() const { return text_; }
  const std::string& statusText() const { return statusText_; }

  ui::ComboBox combo;
  CCollectListCtrl list;
  ui::Edit textEdit;
  CClassHandle handle;
  CSplitterBar splitter;

  using ui::CommandTarget::OnCommand;
  bool OnInitDialog() override;
  // Enter anywhere in the panel (the list sends it as a notice).
  void OnOK() override;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 protected:
  bool OnCommand(int commandId, int code, ui::Window* control) override;

 private:
  void RegisterHandlers();
  // The row on show (-1: none) and the class index it stands for.
  void SetCurrent(int row);
  // The stored text of a class; empty for an index out of range.
  std::string ClassText(int classIndex) const;
  void OnClassSelected();
  void FillList();
  void RefreshStatus();
  // The fields from the members and the other way.
  void ShowFields();
  void ReadFields();
  // The rows of the member list as the class text names them.
  std::vector<class_panel::MEMBER> Members();
  void EmptyList();
  void Layout();
  // The answer to the list's notice.
  ui::LRESULT OnListNotify(int code, ui::LPARAM lParam);
  void OnRequest(ui::WPARAM code, ui::LPARAM lParam);

  FONT* font_ = nullptr;
  int currentRow_ = -1;
  // The class index of the current row, what the handle answers.
  int32_t currentValue_ = -1;
  std::string currentName_;
  std::string text_;
  std::string statusText_;
  bool dirty_ = false;
  std::unique_ptr<gfx::Bitmap> handlePicture_;
};
