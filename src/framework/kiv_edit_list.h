// A list with a caption bar of New, Delete, Move Up and Move Down buttons and
// in-place renaming, built over a dialog's static control (whose text
// becomes the caption). It manages texts and item data only; the owner
// overrides the notifications.
//
// Bind it to a dialog's static (ui::Dialog::BindControl) or create it as a
// Static: either way the list is made when the window is created. The caption
// buttons answer keys pressed in the list (Insert, Delete, Alt+Up, Alt+Down
// for the standard ones); Space, F2, a double-click or a held click on the
// selected label rename the selected entry.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls_basic.h"
#include "platform/controls_listview.h"

class CKIVButton;

namespace kiv_edit_list {
// The standard buttons (AddStandardButtons flags).
constexpr uint32_t kNew = 1;
constexpr uint32_t kDelete = 2;
constexpr uint32_t kMoveUp = 4;
constexpr uint32_t kMoveDown = 8;
constexpr uint32_t kAllButtons = kNew | kDelete | kMoveUp | kMoveDown;
// Their ids.
constexpr int kNewId = -11;
constexpr int kDeleteId = -12;
constexpr int kMoveUpId = -13;
constexpr int kMoveDownId = -14;
// Their pictures.
constexpr int32_t kNewBitmap = 16929;
constexpr int32_t kDeleteBitmap = 16930;
constexpr int32_t kMoveUpBitmap = 16931;
constexpr int32_t kMoveDownBitmap = 16932;
// The list's child id.
constexpr int kListId = 1;
// Modifier flags of the buttons' keys (as the shortcut tables have them).
constexpr uint32_t kShift = 4;
constexpr uint32_t kCtrl = 8;
constexpr uint32_t kAlt = 16;
}  // namespace kiv_edit_list

class CKIVEditList : public ui::Static {
 public:
  CKIVEditList();
  ~CKIVEditList() override;

  // The standard buttons named by the flags (kiv_edit_list::), in the order
  // New, Delete, Move Up, Move Down. False when one could not be made.
  bool AddStandardButtons(uint32_t flags = kiv_edit_list::kAllButtons);
  // A caption button: its picture, its tip and the key that clicks it while
  // the list has the focus (0: none); a nonzero id tells the standard
  // buttons apart. False when the window does not exist or the button
  // cannot be made.
  bool AddCaptionButton(int32_t bitmapId, const std::string& tooltip, uint32_t key = 0,
                        uint32_t modifiers = 0, int buttonId = 0);

  // ---- the overridable operations ----
  // Index < 0 adds at the end; returns the new index, -1 without a list.
  virtual int InsertEntry(const std::string& text, uintptr_t data = 0, int index = -1);
  virtual bool DeleteEntry(int index);
  virtual int EntryCount() const;
  virtual int SelectedEntry() const;
  virtual void SelectEntry(int index);
  virtual std::string EntryText(int index) const;
  virtual void SetEntryText(int index, const std::string& text);
  virtual uintptr_t EntryData(int index) const;
  virtual void SetEntryData(int index, uintptr_t data);
  virtual void RenameEntry(int index);
  virtual void ButtonClicked(int position);
  virtual void KeyPressed(uint32_t key, uint32_t modifiers);
  // The edited text; null when the edit was cancelled.
  virtual void LabelEdited(const std::string* text);
  virtual int EntryImage(int index) const;
  // Notifications to the owner: empty by default, CanDeleteEntry allows.
  virtual void SelectionChanged() {}
  virtual bool CanDeleteEntry(int /*index*/) { return true; }
  virtual void EntryAdded(int /*index*/) {}
  virtual void EntryRenamed(int /*index*/) {}
  virtual void EntryMovedUp(int /*newIndex*/) {}
  virtual void EntryMovedDown(int /*newIndex*/) {}
  // An empty entry at the end, being named.
  virtual void StartNewEntry();
  virtual ui::ListView* ListWindow() const;
  virtual bool MakeList();
  virtual void FitListColumn();

  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  // For tests and owners.
  int ButtonCount() const { return int(m_Buttons.size()); }
  CKIVButton* Button(int position) const;
  const ui::Rect& CaptionRect() const { return m_rectCaption; }
  bool IsNamingNewEntry() const { return m_bNewItem; }
  uint32_t StandardButtons() const { return m_uiStandardButtons; }

 protected:
  // The list as this control makes it: it hands the keys, the double-click
  // and the held click on the selected label to its owner first.
  class ListCtrl : public ui::ListView {
   public:
    explicit ListCtrl(CKIVEditList* owner) : m_pOwner(owner) {}
    ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

   private:
    // A press on the selected, focused label waits for its release.
    bool HoldClick(ui::Point point);
    CKIVEditList* m_pOwner;
    bool m_bHolding = false;
    ui::Point m_ptHeld;
  };

  void Layout();
  void PaintCaption(gfx::DrawContext& dc);
  // The keys pressed in the list: the caption buttons' keys first; true when
  // one was taken.
  bool OnListKey(uint32_t key);
  void OnListDoubleClick();
  void EnableButtons(bool enable);
  const gfx::Font* CaptionFont() const;
  // A notice of the list; true when handled with the answer in result.
  bool OnListNotify(ui::NotifyHeader* header, ui::LRESULT* result);
  void MoveSelected(bool up);

  struct CaptionKey {
    uint32_t key = 0;
    uint32_t modifiers = 0;
  };
  ui::Rect m_rectCaption;
  const gfx::Font* m_pFont = nullptr;
  std::vector<std::unique_ptr<CKIVButton>> m_Buttons;
  std::vector<CaptionKey> m_Keys;
  std::map<int, int> m_ButtonIds;  // position to id
  uint32_t m_uiStandardButtons = 0;
  gfx::Size m_sizeButton;
  std::unique_ptr<ListCtrl> m_pWndList;
  bool m_bNewItem = false;
  bool m_bEditing = false;
};
