// The Anchors page of the property panel: the OpenType anchors of the glyph
// in the active glyph window, listed with their positions. Picking one
// selects it in the glyph view; its name is renamed in place in the list
// (F2) and its position typed in the two edits below. What the page shows
// goes into the anchor on Enter, on the main frame's store request, when
// another anchor is picked and when a rename ends.
//
// Every write is one undo point and one change notice, and only when the
// anchor really changes, so that a store of an untouched page leaves the
// glyph (and the font's modified state) alone.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "editors/property_panel.h"
#include "platform/controls_listview.h"
#include "platform/graphics.h"

class CEditWnd;
class GLYPH;

// The page's list: Enter does nothing in it (it neither applies nor closes
// anything), F2 renames the focused anchor; other keys as in any list.
class CAnchorListCtrl : public ui::ListView {
 public:
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;
};

class CPropAnchors : public CParentProperty {
 public:
  static constexpr int32_t kTemplateId = 27311;
  static constexpr int kAnchorLabel = 1890;
  static constexpr int kAnchorList = 1891;
  static constexpr int kXEdit = 1141;
  static constexpr int kYEdit = 1142;
  static constexpr int kXSpin = 1164;
  static constexpr int kYSpin = 1165;
  // The spins' range.
  static constexpr int32_t kMinPosition = -10000;
  static constexpr int32_t kMaxPosition = 10000;
  // The list's name column, and what the position column leaves of the
  // list's client width.
  static constexpr int32_t kNameColumnWidth = 90;
  static constexpr int32_t kPositionColumnMargin = 92;
  // The undo kind of a value typed in a property page.
  static constexpr int16_t kUndoKind = 1;
  // The selection kind of an anchor (GLYPH::selectedKind).
  static constexpr int kAnchorSelection = 19;
  // The view's lock bit of anchors (and carets).
  static constexpr uint16_t kAnchorLock = 0x100;

  CPropAnchors();
  ~CPropAnchors() override;

  // Writes the selected anchor when the page has its window, the glyph
  // window is the one loaded and its anchors are not locked.
  void Store(ui::MDIChildWindow* glyphWindow, int subKind) override;
  // Fills the list from the glyph window's glyph and shows the glyph's
  // selected anchor.
  void Load(ui::MDIChildWindow* glyphWindow, intptr_t index, int subKind) override;
  // Enter in the page writes the selected anchor (the keyboard stays).
  void OnEnter() override;

  bool OnInitDialog() override;
  bool OnCommand(int commandId, int code, ui::Window* control) override;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  // Makes anchor `index` (-1: none) the page's: the anchor shown so far is
  // written first when it differs, then the view selects the new one and its
  // position is shown. The edits are enabled for an anchor only.
  void SelectAnchor(int32_t index);
  // Writes the list item's name (at most 63 characters) and the typed
  // position into the glyph's selected anchor. A text that is no number
  // keeps that coordinate; positions are held to the font-unit range. True
  // when the anchor changed (then with an undo point before and a change
  // notice after).
  bool WriteAnchor();

  CAnchorListCtrl* list() { return &list_; }
  // The list item that carries anchor `index`; -1 when none.
  int ItemOfAnchor(int32_t index);
  // The loaded view while it still shows the loaded glyph; else null.
  CEditWnd* LiveView() const;
  bool loading() const { return loading_; }

 private:
  // The glyph's selected anchor: its index while an anchor is the
  // selection, -1 otherwise.
  int32_t SelectedAnchor() const;
  // A coordinate typed in an edit, or `fallback` when its text is no number.
  int32_t TypedCoordinate(int editId, int32_t fallback) const;
  // The position column's text.
  static std::string PositionText(int32_t x, int32_t y);
  void ShowPosition(int32_t x, int32_t y);
  void EnablePosition(bool on);
  void OnListNotify(const ui::NotifyHeader* header, ui::LRESULT* answer);
  void OnPositionTyped();

  CAnchorListCtrl list_;
  std::unique_ptr<gfx::Font> listFont_;
  ui::MDIChildWindow* glyphWindow_ = nullptr;
  CEditWnd* view_ = nullptr;
  GLYPH* glyph_ = nullptr;
  // Set from construction until the first Load ends, and during each Load:
  // the list changes Load makes write nothing.
  bool loading_ = true;
  // Set while the page puts values into its own edits.
  bool showing_ = false;
  int32_t x_ = 0;
  int32_t y_ = 0;
};

// The page's template (27311).
const ui::DialogTemplate& AnchorsPageTemplate();

// Puts the page into the property panel's page table (kAnchorsPage) and
// registers its template. Called at start-up; calling it again does no harm.
void RegisterAnchorsPage();
