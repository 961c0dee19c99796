// The Editing Layers panel: a small floating grid of check boxes that says
// which layers of a glyph the glyph window shows, which ones the editing
// tools snap to and which ones are locked. Each column is one bit mask of the
// preferences ("PaintStyleEx", "SnapStyleEx", "LockStyleEx"); the panel only
// maps boxes to bits and hands the masks to the main frame (WMX_UICOMMAND
// codes 16, 17, 18), which owns the preferences and the view.
//
// The mask rules are plain functions (namespace edit_layers) so that they
// are testable without windows; the panel (EditLayers) and its frame
// (CEditLayersFrame) only read and show controls around them.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/controls_basic.h"
#include "platform/dialog.h"
#include "platform/graphics.h"
#include "platform/mini_frame.h"

namespace edit_layers {

enum Column : int { kShow, kSnap, kLock, kColumnCount };
constexpr int kRowCount = 11;

// States of an "All layers" box (and of the three-state check messages).
constexpr int kUnchecked = 0;
constexpr int kChecked = 1;
constexpr int kIndeterminate = 2;

// One row of the grid: its label, and per column the box's control id and
// the bit of the column's mask (0: the box is disabled and carries no bit).
struct LAYER_ROW {
  const char* label;
  int ids[kColumnCount];
  uint32_t bits[kColumnCount];
};
extern const LAYER_ROW kRows[kRowCount];

// Per column: the "All layers" box, every bit the column owns, the code of
// WMX_UICOMMAND that hands the mask to the main frame, and the header
// picture (bitmap resource).
constexpr int kAllIds[kColumnCount] = {1753, 1800, 1801};
constexpr uint32_t kFullMasks[kColumnCount] = {0xBD3000, 0x3FF, 0x7F7};
constexpr int kCommandCodes[kColumnCount] = {16, 17, 18};
constexpr int32_t kHeadBitmaps[kColumnCount] = {389, 390, 391};

// What a column shows: one check per row (0 for disabled boxes) and the
// state of its "All layers" box.
struct COLUMN_STATE {
  int checks[kRowCount] = {};
  int all = kUnchecked;
};

// The "All layers" state a mask gives: unchecked when the whole word is 0,
// checked when every bit of the column is set, indeterminate otherwise (bits
// outside the column count: a word of only foreign bits is indeterminate).
int AllStateOf(int column, uint32_t mask);

// The column shown for a mask handed in by the main frame. When the result
// is indeterminate, *mixed (when given) remembers the column's part of the
// mask, so that "All layers" can bring it back later.
COLUMN_STATE ColumnFromMask(int column, uint32_t mask, uint32_t* mixed);

// The column's mask composed from its boxes: the bits of the checked,
// enabled boxes.
uint32_t MaskFromChecks(int column, const int checks[kRowCount]);

// The mask a click on "All layers" asks for, the box having advanced to
// `allState`: none when unchecked, all when checked; when indeterminate, the
// remembered mixed combination, or, when that is nothing mixed (0 or the
// full set), all when no box of the column is checked now and none
// otherwise.
uint32_t AllClickMask(int column, int allState, uint32_t mixed, bool anyChecked);

}  // namespace edit_layers

// The owner-drawn box of a layer: a 12 x 12 cell of the shared drawing
// bitmap 13, unchecked, checked, or empty when disabled. It keeps its own
// check (the check-state messages) and clicks only when the button is
// released over it; dragging off before the release changes nothing.
class CMyCheckBox : public ui::Button {
 public:
  // The shared bitmap and its cells.
  static constexpr int kBitmap = 13;
  static constexpr int32_t kCell = 12;

  CMyCheckBox();
  ~CMyCheckBox() override;

  int checkState = 0;  // 0 or 1
  int pressed = 0;     // the left button went down on the box and is held

  // The cell the box draws: x = 12 unchecked, 24 checked; y = 12 (the empty
  // row) when disabled.
  static ui::Point CellOf(int checkState, bool enabled);

  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;
  bool OnChildNotify(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam,
                     ui::LRESULT* result) override;

 private:
  void DrawItem(const ui::DrawItemInfo& item);
  // Flips the check and tells the parent (a click, code 0).
  void Toggle();
};

// The panel dialog (template 387): the three columns of row boxes, each
// with its "All layers" three-state box, and the column heads.
class EditLayers : public ui::Dialog {
 public:
  static constexpr int32_t kTemplateId = 387;

  EditLayers();
  ~EditLayers() override;

  // Makes the panel's window as a child of its frame.
  bool CreatePanel(ui::Window* frame);

  // Sets the columns from the preference masks; a null pointer leaves that
  // column as it is. Works before the window exists (the values show when
  // it is made).
  void SetLayerStates(const uint32_t* show, const uint32_t* snap, const uint32_t* lock);

  // What the panel holds now (its members, as last exchanged).
  int check(int column, int row) const { return checks_[column][row]; }
  int allState(int column) const { return all_[column]; }
  uint32_t mixed(int column) const { return mixed_[column]; }
  CMyCheckBox& box(int column, int row) { return boxes_[column][row]; }

  bool OnInitDialog() override;
  // Enter and Esc leave the panel as it is: a hidden panel would leave its
  // frame empty.
  void OnOK() override;
  void OnCancel() override;
  bool OnCommand(int commandId, int code, ui::Window* control) override;

 private:
  // Members from the controls of a column, and the other way for all.
  void ReadColumn(int column);
  void ShowValues();
  void SetColumn(int column, uint32_t mask);
  void RowClicked(int column);
  void AllClicked(int column);

  CMyCheckBox boxes_[edit_layers::kColumnCount][edit_layers::kRowCount];
  int checks_[edit_layers::kColumnCount][edit_layers::kRowCount] = {};
  int all_[edit_layers::kColumnCount] = {};
  uint32_t mixed_[edit_layers::kColumnCount] = {};
  std::unique_ptr<gfx::Bitmap> heads_[edit_layers::kColumnCount];
};

// The panel's template, registered under EditLayers::kTemplateId.
const ui::DialogTemplate& EditLayersTemplate();

// The floating frame of the panel, captioned "Editing Layers". It is made
// hidden; closing it only hides it and tells the main frame that the user no
// longer wants it (WMX_UICOMMAND 19, lParam 0).
class CEditLayersFrame : public ui::MiniFrameWindow {
 public:
  static constexpr int kWantedCode = 19;

  CEditLayersFrame();
  ~CEditLayersFrame() override;

  // Makes the frame hidden with its top-left corner at (x, y) on the screen,
  // owned by the main frame, with the panel inside and sized to it.
  bool CreateFrame(ui::Window* mainFrame, int32_t x, int32_t y);

  EditLayers* panel() { return panel_.get(); }
  // The three preference masks, handed to the panel.
  void SetLayerStates(uint32_t paint, uint32_t snap, uint32_t lock);

  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 private:
  void FitToPanel();

  std::unique_ptr<EditLayers> panel_;
};
