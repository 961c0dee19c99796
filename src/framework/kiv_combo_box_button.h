// A combo box standing on a toolbar in place of a button. The button keeps
// the combo's items (texts and item data), its selection and text, its width
// and the height of its open list, so that it can be stored with its bar,
// copied between bars and rebuilt whenever the bar that hosts it changes.
// Every combo box button of one command, on whatever bar, stays in step:
// choosing an item or typing in one is copied to the others. On a vertical
// bar the control hides and the button shows as an ordinary button.
//
// The stored lists are the truth while there is no control; the control is
// the truth while it exists (storing and attaching copy it back).
//
// Archive body, after the toolbar button's (little-endian):
//
//   item             form
//   --------------   --------------------------------------------------
//   width            32 bits, signed
//   combo style      32 bits
//   selection        32 bits, signed (-1 none)
//   text             string
//   list height      32 bits, signed; always written, read only from a
//                    saved state of version 4.72 or later
//   item texts       count, then each string
//   item data        32 bits per item text, in order
//
// Reading checks every count and length against the bytes left and refuses
// widths and heights no bar can lay out; a selection outside the items
// selects nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/kiv_toolbar_button.h"
#include "platform/controls_lists.h"

class CKIVToolbarComboBoxButton : public CKIVToolbarButton {
 public:
  // The control's style unless the program gives one: a drop-down list with
  // a scroll bar and the list height it is given.
  static constexpr uint32_t kDefaultComboStyle = ui::ws::kChild | ui::ws::kVisible |
                                                 ui::ws::kVScroll | ui::cbs::kNoIntegralHeight |
                                                 ui::cbs::kDropDownList;
  static constexpr int32_t kDefaultWidth = 150;
  static constexpr int32_t kDefaultDropDownHeight = 150;
  // The first saved-state version that stores the list height.
  static constexpr int32_t kHeightMajor = 4;
  static constexpr int32_t kHeightMinor = 72;

  CKIVToolbarComboBoxButton();
  // The style gets child, visible and vertical scroll bar added; a width of
  // 0 is the default width.
  CKIVToolbarComboBoxButton(uint32_t command, int image, uint32_t comboStyle = ui::cbs::kDropDownList,
                            int32_t width = 0);
  ~CKIVToolbarComboBoxButton() override;

  static const ui::RuntimeClass* Class();
  const ui::RuntimeClass* GetRuntimeClass() const override;
  void Serialize(ui::Archive& archive) override;

  // ---- the toolbar button's slots ----
  void CopyFrom(const CKIVToolbarButton& source) override;
  void Draw(gfx::DrawContext& dc, const gfx::Rect& rect, CKIVImageList* images,
            bool horizontal = true, bool customizeMode = false, bool highlight = false,
            bool drawBorder = true, bool grayDisabled = true) override;
  gfx::Size MeasureSize(gfx::DrawContext& dc, gfx::Size sizeDefault, bool horizontal) override;
  // A click on a shown control belongs to the control.
  bool OnClick(ui::Window* bar, bool delay = true) override;
  void AttachToBar(ui::Window* bar) override;
  bool FillMenuItemText(CKIVToolbarButton* menuButton) override;
  void OnMoved() override;
  void SetWidth(int32_t width) override;
  ui::Window* GetControlWindow() override { return m_pWndCombo.get(); }
  bool IsResizable() const override { return true; }
  bool OnControlNotify(uint32_t code) override;
  void OnAddToCommandList() override;
  const gfx::Brush* GetControlBrush(gfx::DrawContext& dc, uint32_t controlType) override;
  int32_t DrawInCommandList(gfx::DrawContext& dc, const gfx::Rect& rect, bool selected) override;
  void OnShow(bool visible) override;
  void SetStyle(uint32_t style) override;
  void EnableControl(bool enable = true) override;
  bool IsControlVisible() override;
  bool OwnsWindow(const ui::Window* window) override;

  // ---- the combo box button's own slots ----
  // The control for the bar (child, the command as its id); null when it
  // could not be made.
  virtual std::unique_ptr<ui::ComboBox> CreateCombo(ui::Window* parent, const gfx::Rect& rect);
  // After items were copied or loaded; before the stored items are cleared.
  virtual void OnItemsLoaded() {}
  virtual void OnItemsCleared() {}
  // The list is open, or the focus is in the control.
  virtual bool HasFocus();

  // ---- items ----
  // Stores a text not stored yet; with a control, the text is also added
  // when missing there, selected, and given the data. The stored count - 1.
  int AddItem(const std::string& text, uint32_t data = 0);
  // The stored text of an item, -1 for the selection; null when there is
  // none. Valid until the items change.
  const char* GetItem(int index) const;
  // The item data (from the control when there is one), -1 for the
  // selection; 0 when there is none.
  uint32_t GetItemData(int index) const;
  void RemoveAllItems();
  int GetCount() const { return int(m_lstItems.size()); }
  // False for an index outside the stored items. With notify, the other
  // combos of the command follow.
  bool SelectItem(int index, bool notify = true);
  // The first stored item of exactly this text (case counts).
  bool SelectItem(const std::string& text);
  void SetDropDownHeight(int32_t height);
  int32_t GetDropDownHeight() const { return m_nDropDownHeight; }
  int32_t GetWidth() const { return m_iWidth; }
  int GetCurSel() const { return m_iSelIndex; }
  const std::string& GetText() const { return m_strEdit; }
  ui::ComboBox* GetComboBox() const { return m_pWndCombo.get(); }

  // The first combo box button of the command on any toolbar, in the
  // toolbars' order; with focusedOnly, the first that has the focus.
  static CKIVToolbarComboBoxButton* GetByCmd(uint32_t command, bool focusedOnly = false);

  // ---- fields ----
  uint32_t m_dwComboStyle = kDefaultComboStyle;
  std::unique_ptr<ui::ComboBox> m_pWndCombo;
  std::vector<std::string> m_lstItems;
  std::vector<uint32_t> m_lstItemData;
  int32_t m_iWidth = kDefaultWidth;
  int m_iSelIndex = -1;
  // The control shows (the bar is horizontal).
  bool m_bShown = true;
  std::string m_strEdit;
  // The control's rectangle in the bar's client coordinates.
  gfx::Rect m_rectCombo{};
  int32_t m_nDropDownHeight = kDefaultDropDownHeight;

 private:
  // Moves the control into the button's rectangle (the combo rectangle
  // follows), or empties the combo rectangle.
  void RepositionCombo();
  // The stored lists (and selection and text) from the control.
  void TakeItemsFromCombo();
};
