// The controls the Customize pages put into their dialogs: the command list
// that draws toolbar buttons and lets one be dragged out, a check list whose
// single checks can be locked, the field that captures a key combination,
// and the small "Toolbar Name" dialog. None knows the sheet: each talks to its
// owner through ordinary notifications.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/controls_basic.h"
#include "platform/controls_lists.h"
#include "platform/dialog.h"
#include "resources/accelerators.h"

class CKIVToolbarButton;

namespace kiv_customize {
// "Toolbar Name": dialog 16130 with its name field.
constexpr int32_t kToolbarNameDialog = 16130;
constexpr int kToolbarNameEdit = 16516;
// The cursor of a command dragged out of the list.
constexpr int32_t kDragCursor = 16133;
// The check list's check-change notification.
constexpr uint32_t kCheckChange = 40;
}  // namespace kiv_customize

// An owner-drawn list of commands: item data is a toolbar button (not
// owned), drawn through the visual manager as a customise-list entry; a
// press on the selected item drags a copy of its button.
class CKIVButtonsListBox : public ui::ListBox {
 public:
  CKIVButtonsListBox();
  ~CKIVButtonsListBox() override;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;
  // The button of an item, or null.
  CKIVToolbarButton* ButtonAt(int index);
  // The item height: the toolbars' image height plus 6, taken when bound.
  int32_t ItemHeight() const { return itemHeight_; }

 protected:
  int32_t MeasureOwnerItem(int index, uintptr_t data) override;
  // The bar background through the visual manager, the button as a command
  // list entry under the item's text, a frame for the focus.
  void DrawOwnerItem(gfx::DrawContext& dc, int index, const ui::Rect& rect, uint32_t action,
                     uint32_t state) override;
  // After a press on the selected item: drags a copy of its button.
  void DragSelected(ui::Point client);

  int32_t itemHeight_ = 0;
};

// A check list whose checks can be locked one by one: a locked check beeps
// on a click, Space or a double-click and does not change.
class CKIVCheckListBox : public ui::CheckListBox {
 public:
  CKIVCheckListBox();
  ~CKIVCheckListBox() override;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;
  void SetCheckEnabled(int index, bool enabled);
  bool IsCheckEnabled(int index) const;

 protected:
  bool SpacePressed(int index) override;
  // Parallel to the items; a new item's flag is on.
  std::vector<bool> checkEnabled_;
};

// A field that shows the key combination typed into it ("Ctrl+Sh+K"). Every
// key message is taken before the edit sees it; the owner listens to the
// change notification.
class CKIVKeyEdit : public ui::Edit {
 public:
  CKIVKeyEdit();
  ~CKIVKeyEdit() override;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;
  bool PreTranslateMessage(ui::Message& message) override;

  // Clears the combination, the defined flag and the text.
  void ClearKey();
  // The combination so far (command id 0); complete once IsKeyDefined().
  const ui::ACCEL_ENTRY& Key() const { return key_; }
  bool IsKeyDefined() const { return defined_; }

 protected:
  // Runs one message (a KIVKeyFieldInput) through KIVKeyFieldStep; true
  // when it goes no further.
  bool Step(int input, uint32_t key, bool repeat);
  // The field's text: the combination's shortcut text, or the modifiers
  // held so far while none is defined.
  void ShowKeyText();

  ui::ACCEL_ENTRY key_{};
  bool defined_ = false;
  bool ready_ = false;
};

// "Toolbar Name": OK is enabled only while the name is not empty (blanks
// count as text).
class CKIVToolbarNameDlg : public ui::Dialog {
 public:
  explicit CKIVToolbarNameDlg(ui::Window* parent);
  ~CKIVToolbarNameDlg() override;

  std::string m_strToolbarName;

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange* dx) override;
  bool OnCommand(int commandId, int code, ui::Window* control) override;
  // Reads the name and enables OK for a name that is not empty.
  void UpdateOk();
};

// Registers the "Toolbar Name" template once (its constructor does it).
void KIVRegisterToolbarNameDialog();
