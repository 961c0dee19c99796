// List boxes, check list boxes and combo boxes: the list controls whose
// items are texts (or owner-drawn records) with a pointer-sized datum each.
// Every operation is a message with the number the program's code expects;
// the C++ methods send those messages so that a derived control sees them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/controls_tab_stops.h"

namespace ui {

namespace control_class {
constexpr const char* kCheckListBox = "CheckListBox";
}  // namespace control_class

// ---------------------------------------------------------------------------
// List box.

namespace lbs {
constexpr uint32_t kNotify = 0x0001;
constexpr uint32_t kSort = 0x0002;
constexpr uint32_t kNoRedraw = 0x0004;
constexpr uint32_t kMultipleSel = 0x0008;  // a click toggles an item
constexpr uint32_t kOwnerDrawFixed = 0x0010;
constexpr uint32_t kOwnerDrawVariable = 0x0020;
constexpr uint32_t kHasStrings = 0x0040;
constexpr uint32_t kUseTabStops = 0x0080;
constexpr uint32_t kNoIntegralHeight = 0x0100;
constexpr uint32_t kMultiColumn = 0x0200;
constexpr uint32_t kWantKeyboardInput = 0x0400;
constexpr uint32_t kExtendedSel = 0x0800;  // Shift and Ctrl extend the selection
constexpr uint32_t kDisableNoScroll = 0x1000;
constexpr uint32_t kNoSel = 0x4000;
constexpr uint32_t kStandard = kNotify | kSort | ws::kVScroll | ws::kBorder;
}  // namespace lbs

// Answers.
namespace lb {
constexpr LRESULT kOkay = 0;
constexpr LRESULT kErr = -1;
constexpr LRESULT kErrSpace = -2;

// Messages. Texts go in as const char* (UTF-8, nul-terminated) and come out
// into a std::string*; list boxes without strings take and give the item
// data instead.
constexpr uint32_t kAddString = 0x0180;     // lParam: text; returns the index
constexpr uint32_t kInsertString = 0x0181;  // wParam: index (-1: the end); lParam: text
constexpr uint32_t kDeleteString = 0x0182;  // wParam: index; returns the count left
constexpr uint32_t kSelItemRangeEx =
    0x0183;  // wParam: first; lParam: last (last < first: deselect)
constexpr uint32_t kResetContent = 0x0184;
constexpr uint32_t kSetSel = 0x0185;     // wParam: select; lParam: index (-1: all)
constexpr uint32_t kSetCurSel = 0x0186;  // wParam: index (-1: none)
constexpr uint32_t kGetSel = 0x0187;     // wParam: index; returns > 0 when selected
constexpr uint32_t kGetCurSel = 0x0188;
constexpr uint32_t kGetText = 0x0189;     // wParam: index; lParam: std::string*; returns length
constexpr uint32_t kGetTextLen = 0x018A;  // wParam: index
constexpr uint32_t kGetCount = 0x018B;
constexpr uint32_t kSelectString = 0x018C;  // wParam: start (-1: from the top); lParam: prefix
constexpr uint32_t kGetTopIndex = 0x018E;
constexpr uint32_t kFindString = 0x018F;  // wParam: start (-1: from the top); lParam: prefix
constexpr uint32_t kGetSelCount = 0x0190;
constexpr uint32_t kGetSelItems = 0x0191;  // wParam: room; lParam: int32_t*
constexpr uint32_t kSetTabStops = 0x0192;  // wParam: count; lParam: const int32_t* (dialog units)
constexpr uint32_t kGetHorizontalExtent = 0x0193;
constexpr uint32_t kSetHorizontalExtent = 0x0194;  // wParam: pixels
constexpr uint32_t kSetColumnWidth = 0x0195;       // wParam: pixels
constexpr uint32_t kSetTopIndex = 0x0197;          // wParam: index
constexpr uint32_t kGetItemRect = 0x0198;          // wParam: index; lParam: Rect*
constexpr uint32_t kGetItemData = 0x0199;          // wParam: index
constexpr uint32_t kSetItemData = 0x019A;          // wParam: index (-1: all); lParam: data
constexpr uint32_t kSelItemRange = 0x019B;         // wParam: select; lParam: first low, last high
constexpr uint32_t kSetAnchorIndex = 0x019C;
constexpr uint32_t kGetAnchorIndex = 0x019D;
constexpr uint32_t kSetCaretIndex = 0x019E;  // wParam: index; lParam: only scroll partly
constexpr uint32_t kGetCaretIndex = 0x019F;
constexpr uint32_t kSetItemHeight = 0x01A0;    // wParam: index (variable) ; lParam: height (1..255)
constexpr uint32_t kGetItemHeight = 0x01A1;    // wParam: index (variable)
constexpr uint32_t kFindStringExact = 0x01A2;  // as kFindString, whole texts
constexpr uint32_t kItemFromPoint = 0x01A9;    // lParam: client point; index low, outside high
}  // namespace lb

// Notification codes (the command message's high word).
namespace lbn {
constexpr uint16_t kErrSpace = uint16_t(-2);
constexpr uint16_t kSelChange = 1;
constexpr uint16_t kDblClk = 2;
constexpr uint16_t kSelCancel = 3;
constexpr uint16_t kSetFocus = 4;
constexpr uint16_t kKillFocus = 5;
}  // namespace lbn

// Answers of the parent to kVKeyToItem and kCharToItem.
namespace keytoitem {
constexpr LRESULT kDefault = -1;  // the list box handles the key
constexpr LRESULT kHandled = -2;  // nothing more to do
}  // namespace keytoitem

class ListBox : public Window {
 public:
  ListBox();
  ~ListBox() override;

  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

  // The messages above, by name.
  int AddString(const std::string& text);
  int InsertString(int index, const std::string& text);
  // For list boxes without strings: the item is its datum.
  int AddItem(uintptr_t data);
  int DeleteString(int index);
  void ResetContent();
  int GetCount();
  int GetCurSel();
  int SetCurSel(int index);
  int SelectString(int start, const std::string& prefix);
  int FindString(int start, const std::string& prefix);
  int FindStringExact(int start, const std::string& text);
  std::string GetItemText(int index);
  int GetTextLen(int index);
  uintptr_t GetItemData(int index);
  int SetItemData(int index, uintptr_t data);
  int GetItemHeight(int index);
  int SetItemHeight(int index, int height);
  bool GetItemRect(int index, Rect* rect);
  // The item nearest the point; *outside is set when the point lies outside
  // the client area or below the last item.
  int ItemFromPoint(Point client, bool* outside);
  int GetTopIndex();
  int SetTopIndex(int index);
  int GetSel(int index);
  int SetSel(int index, bool select);
  int GetSelCount();
  std::vector<int> GetSelItems();
  int SelItemRange(bool select, int first, int last);
  int GetCaretIndex();
  int SetCaretIndex(int index, bool partlyVisibleIsEnough = false);
  int GetAnchorIndex();
  void SetColumnWidth(int width);
  int GetHorizontalExtent();
  void SetHorizontalExtent(int extent);
  bool SetTabStops(const std::vector<int32_t>& dialogUnits);

 protected:
  struct Item {
    std::string text;
    uintptr_t data = 0;
    int32_t height = 0;  // variable-height owner-draw lists
    bool selected = false;
    // Check list boxes.
    uint8_t check = 0;
    bool enabled = true;
  };

  // Where owner-draw requests, deletions, comparisons and the colour request
  // go and who they name: the parent and this list box, unless the list box
  // serves another control (a combo box's list).
  virtual Window* OwnerWindow();
  virtual Window* OwnerControl();
  virtual uint32_t OwnerDrawType();
  // Tells the parent a notification code (focus codes always, the others
  // only with lbs::kNotify).
  virtual void Notify(uint16_t code);
  // Draws one item that is not drawn by the owner.
  virtual void DrawPlainItem(gfx::DrawContext& dc, int index, const Rect& rect, bool selected,
                             bool focus);
  // Draws one owner-drawn item: sends the draw request.
  virtual void DrawOwnerItem(gfx::DrawContext& dc, int index, const Rect& rect, uint32_t action,
                             uint32_t state);
  // The height asked of the owner for a new item (or for the list when
  // fixed); index -1 for the whole list.
  virtual int32_t MeasureOwnerItem(int index, uintptr_t data);
  // The smallest item height the list allows (check boxes need room).
  virtual int32_t MinimumItemHeight() const { return 1; }
  // Handles a left press on an item; false lets the list box select it.
  virtual bool ItemPressed(int index, Point client, bool doubleClick);
  // Space on the caret item; false lets the list box handle it.
  virtual bool SpacePressed(int index);

  bool ownerDraw() const;
  bool hasStrings() const;
  bool multiSelect() const;
  std::vector<Item>& items() { return items_; }
  int caret() const { return caret_; }
  bool focused() const { return focused_; }
  // Repaints one item.
  void InvalidateItem(int index);
  // The rectangle of an item in client coordinates (empty when scrolled out).
  Rect ItemRect(int index) const;
  // Sets the selection as the user did: the caret and, by the style, the
  // selected items; notifies the selection change when it changed.
  void UserSelect(int index, bool shift, bool control, bool toggle);
  void EnsureVisible(int index);
  int32_t DefaultItemHeight() const;
  // The column width of a multi-column list not given one.
  int32_t DefaultColumnWidth() const;

  bool takeFocusOnClick_ = true;

 private:
  LRESULT Insert(int index, const char* text, uintptr_t data, bool sorted);
  int SortedPosition(const char* text, uintptr_t data);
  LRESULT Delete(int index);
  void Reset();
  LRESULT Find(int start, const char* text, bool exact) const;
  bool Valid(int index) const { return index >= 0 && index < int(items_.size()); }
  int RowsPerColumn() const;
  int VisibleCount() const;  // items that fit from the top index
  void UpdateScrollBars();
  // Shrinks the window to whole items unless the style says otherwise.
  void FitHeight();
  void Paint();
  void DrawTabbedText(gfx::DrawContext& dc, const std::string& text, Rect r);
  void OnKey(uint32_t key);
  void OnChar(uint32_t ch);
  void OnMouse(uint32_t message, WPARAM wParam, Point p);
  void Scroll(int bar, uint16_t code, int32_t thumb);
  void ClearSelection();
  bool SelectRange(int first, int last, bool select);

  std::vector<Item> items_;
  int32_t itemHeight_ = 0;   // fixed heights
  int32_t columnWidth_ = 0;  // multi-column lists
  bool columnWidthSet_ = false;
  int32_t extent_ = 0;   // horizontal extent of single-column lists
  int32_t hOffset_ = 0;  // horizontal scroll of single-column lists
  int top_ = 0;
  int caret_ = 0;
  int anchor_ = 0;
  int curSel_ = -1;  // single-selection lists
  // Counts changes of the items, so that an insertion can tell whether the
  // owner changed the list while it was asked about the new item.
  uint32_t changes_ = 0;
  bool focused_ = false;
  bool tracking_ = false;
  bool barShown_ = true;
  bool updatingBars_ = false;
  TabStops tabStops_;
  std::string typed_;  // the type-ahead prefix
  uint32_t typedTick_ = 0;
};

// ---------------------------------------------------------------------------
// Check list box: a list box with a check box before each item. It draws the
// check box itself and then the text (lists with strings) or asks its owner
// to draw the rest of the item (the rectangle starts after the check box).

// The kinds of check box (the button control's style numbers).
namespace clbs {
constexpr uint32_t kCheckBox = 2;      // two states, the owner changes them
constexpr uint32_t kAutoCheckBox = 3;  // two states, toggled by the user
constexpr uint32_t k3State = 5;
constexpr uint32_t kAuto3State = 6;
}  // namespace clbs

namespace clb {
// The check-change notification.
constexpr uint16_t kCheckChange = 40;
// Messages of the check list box.
constexpr uint32_t kSetCheckStyle = 0x01C0;  // wParam: a clbs:: kind
constexpr uint32_t kGetCheckStyle = 0x01C1;
constexpr uint32_t kSetCheck = 0x01C2;       // wParam: index; lParam: 0, 1 or 2
constexpr uint32_t kGetCheck = 0x01C3;       // wParam: index
constexpr uint32_t kEnableItem = 0x01C4;     // wParam: index; lParam: enabled
constexpr uint32_t kIsItemEnabled = 0x01C5;  // wParam: index
}  // namespace clb

class CheckListBox : public ListBox {
 public:
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

  bool SetCheckStyle(uint32_t style);
  uint32_t GetCheckStyle();
  bool SetCheck(int index, int check);
  int GetCheck(int index);
  bool Enable(int index, bool enabled);
  bool IsEnabled(int index);
  using Window::Enable;
  using Window::IsEnabled;

  // The side of the check box.
  static int32_t CheckSize();

 protected:
  void DrawPlainItem(gfx::DrawContext& dc, int index, const Rect& rect, bool selected,
                     bool focus) override;
  void DrawOwnerItem(gfx::DrawContext& dc, int index, const Rect& rect, uint32_t action,
                     uint32_t state) override;
  int32_t MinimumItemHeight() const override;
  bool ItemPressed(int index, Point client, bool doubleClick) override;
  bool SpacePressed(int index) override;
  // Toggles the check as the user did and notifies the parent.
  void UserToggle(int index);

 private:
  void DrawCheck(gfx::DrawContext& dc, int index, const Rect& rect);
  Rect CheckRect(const Rect& itemRect) const;
  uint32_t checkStyle_ = clbs::kAutoCheckBox;
};

// ---------------------------------------------------------------------------
// Combo box.

namespace cbs {
constexpr uint32_t kSimple = 0x0001;
constexpr uint32_t kDropDown = 0x0002;
constexpr uint32_t kDropDownList = 0x0003;
constexpr uint32_t kTypeMask = 0x0003;
constexpr uint32_t kOwnerDrawFixed = 0x0010;
constexpr uint32_t kOwnerDrawVariable = 0x0020;
constexpr uint32_t kAutoHScroll = 0x0040;
constexpr uint32_t kSort = 0x0100;
constexpr uint32_t kHasStrings = 0x0200;
constexpr uint32_t kNoIntegralHeight = 0x0400;
constexpr uint32_t kDisableNoScroll = 0x0800;
constexpr uint32_t kUpperCase = 0x2000;
constexpr uint32_t kLowerCase = 0x4000;
}  // namespace cbs

namespace cb {
constexpr LRESULT kOkay = 0;
constexpr LRESULT kErr = -1;
constexpr LRESULT kErrSpace = -2;

constexpr uint32_t kGetEditSel = 0x0140;  // wParam, lParam: uint32_t* start, end (or null)
constexpr uint32_t kLimitText = 0x0141;   // wParam: the most bytes (0: none)
constexpr uint32_t kSetEditSel = 0x0142;  // lParam: start low, end high (0xFFFF: -1)
constexpr uint32_t kAddString = 0x0143;
constexpr uint32_t kDeleteString = 0x0144;
constexpr uint32_t kGetCount = 0x0146;
constexpr uint32_t kGetCurSel = 0x0147;
constexpr uint32_t kGetLBText = 0x0148;     // wParam: index; lParam: std::string*
constexpr uint32_t kGetLBTextLen = 0x0149;  // wParam: index
constexpr uint32_t kInsertString = 0x014A;
constexpr uint32_t kResetContent = 0x014B;
constexpr uint32_t kFindString = 0x014C;
constexpr uint32_t kSelectString = 0x014D;
constexpr uint32_t kSetCurSel = 0x014E;
constexpr uint32_t kShowDropDown = 0x014F;  // wParam: show
constexpr uint32_t kGetItemData = 0x0150;
constexpr uint32_t kSetItemData = 0x0151;
constexpr uint32_t kGetDroppedControlRect = 0x0152;  // lParam: Rect* (screen)
constexpr uint32_t kSetItemHeight = 0x0153;  // wParam: -1 for the selection field, else an item
constexpr uint32_t kGetItemHeight = 0x0154;
constexpr uint32_t kSetExtendedUI = 0x0155;
constexpr uint32_t kGetExtendedUI = 0x0156;
constexpr uint32_t kGetDroppedState = 0x0157;
constexpr uint32_t kFindStringExact = 0x0158;
constexpr uint32_t kGetTopIndex = 0x015B;
constexpr uint32_t kSetTopIndex = 0x015C;
constexpr uint32_t kGetDroppedWidth = 0x015F;
constexpr uint32_t kSetDroppedWidth = 0x0160;  // wParam: pixels
}  // namespace cb

namespace cbn {
constexpr uint16_t kErrSpace = uint16_t(-1);
constexpr uint16_t kSelChange = 1;
constexpr uint16_t kDblClk = 2;
constexpr uint16_t kSetFocus = 3;
constexpr uint16_t kKillFocus = 4;
constexpr uint16_t kEditChange = 5;
constexpr uint16_t kEditUpdate = 6;
constexpr uint16_t kDropDown = 7;
constexpr uint16_t kCloseUp = 8;
constexpr uint16_t kSelEndOk = 9;
constexpr uint16_t kSelEndCancel = 10;
}  // namespace cbn

// The ids of a combo box's own children.
namespace combo_part {
constexpr int kEdit = 1001;
constexpr int kList = 1000;
}  // namespace combo_part

class ComboList;

class ComboBox : public Window {
 public:
  ComboBox();
  ~ComboBox() override;

  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  bool PreTranslateMessage(Message& message) override;

  int AddString(const std::string& text);
  int InsertString(int index, const std::string& text);
  int DeleteString(int index);
  void ResetContent();
  int GetCount();
  int GetCurSel();
  int SetCurSel(int index);
  int SelectString(int start, const std::string& prefix);
  int FindString(int start, const std::string& prefix);
  int FindStringExact(int start, const std::string& text);
  std::string GetLBText(int index);
  int GetLBTextLen(int index);
  uintptr_t GetItemData(int index);
  int SetItemData(int index, uintptr_t data);
  void ShowDropDown(bool show);
  bool GetDroppedState();
  int SetDroppedWidth(int width);
  int GetDroppedWidth();
  int SetItemHeight(int index, int height);
  int GetItemHeight(int index);
  bool SetEditSel(int start, int end);
  uint32_t GetEditSel();
  void LimitText(int most);
  void SetExtendedUI(bool on);
  bool GetExtendedUI();

  // The edit child (simple and drop-down combo boxes) and the list.
  Window* edit() const { return edit_; }
  ListBox* list() const;

 private:
  friend class ComboList;
  uint32_t type() const { return style() & cbs::kTypeMask; }
  bool hasEdit() const { return type() != cbs::kDropDownList; }
  int32_t FieldHeight() const;  // the selection field, borders included
  Rect ButtonRect() const;
  void Layout();
  void Paint();
  void OpenList(bool byMouse);
  void CloseList(bool accept);
  // Shows the selection in the field (the edit's text, the window text).
  void ShowSelection();
  // A selection change by the user: field, notification.
  void UserSelect(int index, bool endOk);
  bool HandleKey(uint32_t message, uint32_t key);
  void OnCapturedMouse(uint32_t message, WPARAM wParam, Point client);
  void ListClicked(int index, bool doubleClick);
  LRESULT ForwardToList(uint32_t message, WPARAM wParam, LPARAM lParam);

  std::unique_ptr<ComboList> list_;
  Window* edit_ = nullptr;
  int32_t listHeight_ = 100;
  int32_t droppedWidth_ = 0;
  int32_t fieldItemHeight_ = 0;
  int openSel_ = -1;      // the selection when the list opened (Esc returns to it)
  int notifiedSel_ = -1;  // the selection the parent last heard of
  bool dropped_ = false;
  bool trackingOpen_ = false;  // the press that opened the list is still down
  bool closing_ = false;
  bool focused_ = false;
  bool extendedUI_ = false;
  bool settingText_ = false;
};

}  // namespace ui
