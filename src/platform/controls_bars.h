// Bars: the tab control, the tooltip and the toolbar control. Each is a window
// of a registered class (control_class::kTabControl, kToolTip, kToolBar) whose
// operations are messages with the numbers the program's code uses, plus a
// C++ method of the same meaning that sends the message, so that a derived
// class intercepting the message sees every call.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "resources/resources.h"

namespace ui {

class ToolTip;

// ---------------------------------------------------------------------------
// The tab control.

namespace tcs {
constexpr uint32_t kBottom = 0x0002;  // tabs below the page
constexpr uint32_t kHotTrack = 0x0040;
constexpr uint32_t kTabs = 0x0000;
constexpr uint32_t kButtons = 0x0100;  // tabs look like push buttons, no page frame
constexpr uint32_t kSingleLine = 0x0000;
constexpr uint32_t kFixedWidth = 0x0400;  // every tab as wide as the set item size
constexpr uint32_t kFocusOnButtonDown = 0x1000;
constexpr uint32_t kToolTips = 0x4000;  // own tooltip, texts asked of the parent
constexpr uint32_t kFocusNever = 0x8000;
}  // namespace tcs

// Which fields of a TabItem a call sets or reads.
namespace tcif {
constexpr uint32_t kText = 0x1;
constexpr uint32_t kImage = 0x2;
constexpr uint32_t kParam = 0x8;
}  // namespace tcif

struct TabItem {
  uint32_t mask = 0;
  std::string text;
  int32_t image = -1;  // index in the control's image list, -1: none
  LPARAM param = 0;
};

namespace tcht {
constexpr uint32_t kNowhere = 0x1;
constexpr uint32_t kOnItemIcon = 0x2;
constexpr uint32_t kOnItemLabel = 0x4;
constexpr uint32_t kOnItem = kOnItemIcon | kOnItemLabel;
}  // namespace tcht

struct TabHitTestInfo {
  Point point;  // client coordinates
  uint32_t flags = 0;
};

namespace tcm {
constexpr uint32_t kGetImageList = 0x1302;
constexpr uint32_t kSetImageList = 0x1303;  // lParam: ImageList* (not owned); returns the old
constexpr uint32_t kGetItemCount = 0x1304;
constexpr uint32_t kGetItem = 0x1305;  // wParam: index; lParam: TabItem*
constexpr uint32_t kSetItem = 0x1306;  // wParam: index; lParam: const TabItem*
constexpr uint32_t kInsertItem =
    0x1307;  // wParam: index; lParam: const TabItem*; returns the index
constexpr uint32_t kDeleteItem = 0x1308;
constexpr uint32_t kDeleteAllItems = 0x1309;
constexpr uint32_t kGetItemRect = 0x130A;  // wParam: index; lParam: Rect*
constexpr uint32_t kGetCurSel = 0x130B;
constexpr uint32_t kSetCurSel = 0x130C;    // returns the previous selection; sends nothing
constexpr uint32_t kHitTest = 0x130D;      // lParam: TabHitTestInfo*; returns the index or -1
constexpr uint32_t kAdjustRect = 0x1328;   // wParam: larger; lParam: Rect* (in and out)
constexpr uint32_t kSetItemSize = 0x1329;  // lParam: width, height; returns the old ones
constexpr uint32_t kSetPadding = 0x132B;   // lParam: horizontal, vertical padding
constexpr uint32_t kGetRowCount = 0x132C;
constexpr uint32_t kGetToolTips = 0x132D;
constexpr uint32_t kSetToolTips = 0x132E;  // wParam: ToolTip*
constexpr uint32_t kGetCurFocus = 0x132F;
constexpr uint32_t kSetCurFocus = 0x1330;
}  // namespace tcm

// The key notice (tcn::kKeyDown), sent before the control acts on the key.
struct TabKeyDownInfo {
  NotifyHeader header;
  uint32_t key = 0;
  uint32_t flags = 0;
};

namespace tcn {
constexpr int32_t kKeyDown = -550;
constexpr int32_t kSelChange = -551;
constexpr int32_t kSelChanging = -552;  // a non-zero answer keeps the selection
}  // namespace tcn

class TabCtrl : public Window {
 public:
  TabCtrl();
  ~TabCtrl() override;

  bool Create(uint32_t style, const Rect& rect, Window* parent, int id);

  int GetItemCount();
  bool GetItem(int index, TabItem* item);
  bool SetItem(int index, const TabItem& item);
  int InsertItem(int index, const TabItem& item);
  int InsertItem(int index, const std::string& text, int image = -1);
  bool DeleteItem(int index);
  bool DeleteAllItems();
  bool GetItemRect(int index, Rect* rect);
  int GetCurSel();
  int SetCurSel(int index);
  int GetCurFocus();
  void SetCurFocus(int index);
  int HitTest(TabHitTestInfo* info);
  void AdjustRect(bool larger, Rect* rect);
  Size SetItemSize(Size size);
  void SetPadding(Size padding);
  ImageList* GetImageList();
  ImageList* SetImageList(ImageList* list);
  ToolTip* GetToolTips();
  void SetToolTips(ToolTip* tip);

  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

 private:
  struct Tab;
  struct State;
  void Layout();
  void Paint();
  int TabAt(Point p, uint32_t* flags) const;
  Rect ArrowArea() const;
  void ChooseByUser(int index);
  void MakeVisible(int index);
  void SyncTools();
  std::unique_ptr<State> s_;
};

// ---------------------------------------------------------------------------
// The tooltip: a small top-level pop-up owned by the window it serves. Tools
// are windows (the tool covers the whole window) or rectangles of a window;
// the mouse messages over them reach the tooltip relayed by the owner (or
// seen directly for tools added with ttf::kSubclass). The tip shows when the
// mouse rests over a tool for the initial delay and hides after the auto-pop
// delay, on a button press or when the mouse leaves the tool.

namespace tts {
// Tips show whichever window is active, so this is taken and changes nothing.
constexpr uint32_t kAlwaysTip = 0x01;
constexpr uint32_t kNoPrefix = 0x02;
}  // namespace tts

namespace ttf {
constexpr uint32_t kIdIsWindow = 0x0001;  // the id is the tool's Window*; the tool is that window
constexpr uint32_t kCenterTip = 0x0002;
constexpr uint32_t kSubclass = 0x0010;  // the tooltip watches the tool's mouse messages itself
}  // namespace ttf

// Delay kinds of ttm::kSetDelayTime.
namespace ttdt {
constexpr WPARAM kAutomatic = 0;  // sets all three from the initial delay
constexpr WPARAM kReshow = 1;
constexpr WPARAM kAutoPop = 2;
constexpr WPARAM kInitial = 3;
}  // namespace ttdt

// A tool. `window` holds the tool (and gets the tooltip's notifications);
// `id` is an id of the caller's, or the tool's own window with kIdIsWindow.
// With askOwner the text is asked of `window` each time the tip shows.
struct ToolInfo {
  uint32_t flags = 0;
  Window* window = nullptr;
  uintptr_t id = 0;
  Rect rect;  // in window's client coordinates; unused with kIdIsWindow
  std::string text;
  bool askOwner = false;
  LPARAM param = 0;
};

namespace ttm {
constexpr uint32_t kActivate = msg::kUser + 1;      // wParam: active
constexpr uint32_t kSetDelayTime = msg::kUser + 3;  // wParam: ttdt kind; lParam: ms (-1: default)
constexpr uint32_t kAddTool = msg::kUser + 4;       // lParam: const ToolInfo*; returns 1 or 0
constexpr uint32_t kDelTool = msg::kUser + 5;       // lParam: const ToolInfo* (window and id)
constexpr uint32_t kNewToolRect = msg::kUser + 6;   // lParam: const ToolInfo* (window, id, rect)
constexpr uint32_t kRelayEvent = msg::kUser + 7;    // lParam: const Message*
constexpr uint32_t kGetToolInfo = msg::kUser + 8;   // lParam: ToolInfo* (window and id in)
constexpr uint32_t kSetToolInfo = msg::kUser + 9;   // lParam: const ToolInfo*
constexpr uint32_t kGetText = msg::kUser + 11;  // lParam: ToolInfo* (window and id in, text out)
constexpr uint32_t kUpdateTipText = msg::kUser + 12;  // lParam: const ToolInfo* (window, id, text)
constexpr uint32_t kGetToolCount = msg::kUser + 13;
constexpr uint32_t kGetCurrentTool =
    msg::kUser + 15;  // lParam: ToolInfo* or null; returns 1 when shown
constexpr uint32_t kWindowFromPoint = msg::kUser + 16;  // lParam: const Point* (screen)
constexpr uint32_t kGetDelayTime = msg::kUser + 21;     // wParam: ttdt kind
constexpr uint32_t kSetMaxTipWidth = msg::kUser + 24;   // lParam: width (-1: none); returns the old
constexpr uint32_t kGetMaxTipWidth = msg::kUser + 25;
constexpr uint32_t kPop = msg::kUser + 28;
}  // namespace ttm

namespace ttn {
constexpr int32_t kGetDispInfo = -520;  // ToolTipTextInfo: the owner fills the text
constexpr int32_t kShow = -521;
constexpr int32_t kPop = -522;
}  // namespace ttn

// The text request (ttn::kGetDispInfo), sent to the tool's window: idFrom is
// the tool's id (its Window* with ttf::kIdIsWindow in flags).
struct ToolTipTextInfo {
  NotifyHeader header;
  std::string text;
  uint32_t flags = 0;
  LPARAM param = 0;
};

class ToolTip : public Window {
 public:
  ToolTip();
  ~ToolTip() override;

  // Creates the pop-up owned by `owner`.
  bool Create(Window* owner, uint32_t style = 0);

  bool Activate(bool active);
  bool AddTool(const ToolInfo& tool);
  // A tool over a whole window, text given or asked of the window's parent.
  bool AddTool(Window* tool, const std::string& text, bool askOwner = false);
  void DelTool(Window* window, uintptr_t id);
  int GetToolCount();
  bool GetToolInfo(ToolInfo* tool);
  bool SetToolInfo(const ToolInfo& tool);
  void NewToolRect(Window* window, uintptr_t id, const Rect& rect);
  std::string GetText(Window* window, uintptr_t id);
  void UpdateTipText(Window* window, uintptr_t id, const std::string& text);
  void RelayEvent(const Message& message);
  void SetDelayTime(WPARAM kind, int32_t ms);
  int32_t GetDelayTime(WPARAM kind);
  int32_t SetMaxTipWidth(int32_t width);
  void Pop();
  bool GetCurrentTool(ToolInfo* tool);
  Window* WindowFromPoint(Point screen);
  // Expires when this object is deleted, so that a control using a tooltip
  // it does not own can tell it from a new window at the same address.
  std::weak_ptr<const void> Lifetime() const;

  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

 private:
  struct State;
  void WatchSubclassed(Message& message);
  int FindTool(Window* window, uintptr_t id) const;
  int ToolAt(Window* window, Point client) const;
  void OnRelay(const Message& m);
  void CheckCursor();
  void StartTimer(uint32_t ms);
  void ShowTip();
  // Hiding and the pop notice are apart: a handler changes its state first
  // and sends the notice last, since the owner may delete tools or destroy
  // the tooltip while it handles the notice.
  struct Popped {
    Window* window = nullptr;  // the owner to tell; null when nothing was shown
    uintptr_t id = 0;
  };
  Popped HideTip();
  void SendPop(const Popped& popped);
  std::unique_ptr<State> s_;
};

// ---------------------------------------------------------------------------
// The toolbar control.

// Button states.
namespace tbstate {
constexpr uint8_t kChecked = 0x01;
constexpr uint8_t kPressed = 0x02;
constexpr uint8_t kEnabled = 0x04;
constexpr uint8_t kHidden = 0x08;
constexpr uint8_t kIndeterminate = 0x10;
}  // namespace tbstate

// Button styles.
namespace btns {
constexpr uint8_t kButton = 0x00;
constexpr uint8_t kSep = 0x01;  // a gap; its width in the image field (0: the default 8)
constexpr uint8_t kCheck = 0x02;
constexpr uint8_t kGroup = 0x04;
constexpr uint8_t kCheckGroup = kCheck | kGroup;  // one of a run of them checked
constexpr uint8_t kDropDown = 0x08;
constexpr uint8_t kAutoSize = 0x10;  // as wide as its image and text
constexpr uint8_t kShowText = 0x40;
constexpr uint8_t kWholeDropDown = 0x80;
}  // namespace btns

// Window styles of the toolbar (with the common ccs:: bits).
namespace tbstyle {
constexpr uint32_t kToolTips = 0x0100;
constexpr uint32_t kWrapable = 0x0200;
constexpr uint32_t kFlat = 0x0800;  // flat buttons raised under the mouse
constexpr uint32_t kList = 0x1000;  // text beside the images
constexpr uint32_t kTransparent = 0x8000;
}  // namespace tbstyle
namespace tbstyle_ex {
constexpr uint32_t kDrawDropDownArrows =
    0x0001;  // drop-down buttons get an arrow part of their own
}  // namespace tbstyle_ex

// Common control styles the toolbar honours.
namespace ccs {
constexpr uint32_t kTop = 0x0001;
constexpr uint32_t kNoMoveY = 0x0002;
constexpr uint32_t kBottom = 0x0003;
constexpr uint32_t kNoResize = 0x0004;  // auto size leaves the window as it is
constexpr uint32_t kNoParentAlign = 0x0008;
constexpr uint32_t kNoDivider = 0x0040;  // no 2-pixel line above the buttons
}  // namespace ccs

struct ToolBarButton {
  int32_t image = 0;  // image index; a separator's width
  int32_t command = 0;
  uint8_t state = tbstate::kEnabled;
  uint8_t style = btns::kButton;
  uintptr_t data = 0;
  std::string text;
};

// Fields of ToolBarButtonInfo a call sets or reads.
namespace tbif {
constexpr uint32_t kImage = 0x01;
constexpr uint32_t kText = 0x02;
constexpr uint32_t kState = 0x04;
constexpr uint32_t kStyle = 0x08;
constexpr uint32_t kParam = 0x10;
constexpr uint32_t kCommand = 0x20;
constexpr uint32_t kSize = 0x40;
constexpr uint32_t kByIndex = 0x80000000;  // wParam is an index, not a command
}  // namespace tbif

struct ToolBarButtonInfo {
  uint32_t mask = 0;
  int32_t command = 0;
  int32_t image = 0;
  uint8_t state = 0;
  uint8_t style = 0;
  uint16_t width = 0;
  uintptr_t data = 0;
  std::string text;
};

namespace tb {
constexpr uint32_t kEnableButton = msg::kUser + 1;  // wParam: command; lParam: on
constexpr uint32_t kCheckButton = msg::kUser + 2;
constexpr uint32_t kPressButton = msg::kUser + 3;
constexpr uint32_t kHideButton = msg::kUser + 4;
constexpr uint32_t kIndeterminate = msg::kUser + 5;
constexpr uint32_t kIsButtonEnabled = msg::kUser + 9;  // wParam: command
constexpr uint32_t kIsButtonChecked = msg::kUser + 10;
constexpr uint32_t kIsButtonPressed = msg::kUser + 11;
constexpr uint32_t kIsButtonHidden = msg::kUser + 12;
constexpr uint32_t kSetState = msg::kUser + 17;   // wParam: command; lParam: tbstate bits
constexpr uint32_t kGetState = msg::kUser + 18;   // -1 for an unknown command
constexpr uint32_t kAddBitmap = msg::kUser + 19;  // wParam: image count; lParam: const gfx::Bitmap*
constexpr uint32_t kAddButtons = msg::kUser + 20;    // wParam: count; lParam: const ToolBarButton*
constexpr uint32_t kInsertButton = msg::kUser + 21;  // wParam: index; lParam: const ToolBarButton*
constexpr uint32_t kDeleteButton = msg::kUser + 22;  // wParam: index
constexpr uint32_t kGetButton = msg::kUser + 23;     // wParam: index; lParam: ToolBarButton*
constexpr uint32_t kButtonCount = msg::kUser + 24;
constexpr uint32_t kCommandToIndex = msg::kUser + 25;
constexpr uint32_t kGetItemRect = msg::kUser + 29;    // wParam: index; lParam: Rect*
constexpr uint32_t kSetButtonSize = msg::kUser + 31;  // lParam: width, height
constexpr uint32_t kSetBitmapSize = msg::kUser + 32;  // lParam: width, height
constexpr uint32_t kAutoSize = msg::kUser + 33;
constexpr uint32_t kGetToolTips = msg::kUser + 35;
constexpr uint32_t kSetToolTips = msg::kUser + 36;    // wParam: ToolTip*
constexpr uint32_t kSetParent = msg::kUser + 37;      // wParam: Window*; returns the old target
constexpr uint32_t kGetButtonText = msg::kUser + 45;  // wParam: command; lParam: std::string*
constexpr uint32_t kSetImageList = msg::kUser + 48;   // lParam: ImageList* (not owned)
constexpr uint32_t kGetImageList = msg::kUser + 49;
constexpr uint32_t kGetRect = msg::kUser + 51;  // wParam: command; lParam: Rect*
constexpr uint32_t kSetHotImageList = msg::kUser + 52;
constexpr uint32_t kGetHotImageList = msg::kUser + 53;
constexpr uint32_t kSetDisabledImageList = msg::kUser + 54;
constexpr uint32_t kGetDisabledImageList = msg::kUser + 55;
constexpr uint32_t kSetStyle = msg::kUser + 56;
constexpr uint32_t kGetStyle = msg::kUser + 57;
constexpr uint32_t kGetButtonSize = msg::kUser + 58;
constexpr uint32_t kGetButtonInfo =
    msg::kUser + 65;  // wParam: command or index; lParam: ToolBarButtonInfo*
constexpr uint32_t kSetButtonInfo = msg::kUser + 66;
constexpr uint32_t kHitTest = msg::kUser + 69;  // lParam: const Point* (client)
constexpr uint32_t kGetHotItem = msg::kUser + 71;
constexpr uint32_t kSetHotItem = msg::kUser + 72;
constexpr uint32_t kSetExtendedStyle = msg::kUser + 84;  // lParam: tbstyle_ex bits; returns the old
constexpr uint32_t kGetExtendedStyle = msg::kUser + 85;
// wParam: toolbar resource id; lParam: the res::ModuleId holding it and its
// bitmap; returns 1 or 0.
constexpr uint32_t kLoadToolbar = msg::kUser + 200;
}  // namespace tb

namespace tbn {
constexpr int32_t kDropDown = -710;
constexpr int32_t kHotItemChange = -713;
}  // namespace tbn

// Answers to the drop-down notice.
namespace tbddret {
constexpr LRESULT kDefault = 0;
constexpr LRESULT kNoDefault = 1;
constexpr LRESULT kTreatPressed = 2;
}  // namespace tbddret

// The drop-down notice: the button (its command in `item`) and its rectangle
// in the toolbar's client coordinates.
struct ToolBarNotify {
  NotifyHeader header;
  int32_t item = 0;
  ToolBarButton button;
  Rect rect;
};

class ToolBarCtrl : public Window {
 public:
  // The width of a separator whose image field is 0.
  static constexpr int32_t kDefaultSeparatorWidth = 8;

  ToolBarCtrl();
  ~ToolBarCtrl() override;

  bool Create(uint32_t style, const Rect& rect, Window* parent, int id);

  bool EnableButton(int command, bool enable = true);
  bool CheckButton(int command, bool check = true);
  bool PressButton(int command, bool press = true);
  bool HideButton(int command, bool hide = true);
  bool Indeterminate(int command, bool on = true);
  bool IsButtonEnabled(int command);
  bool IsButtonChecked(int command);
  bool IsButtonPressed(int command);
  bool IsButtonHidden(int command);
  bool SetState(int command, uint8_t state);
  int GetState(int command);
  int AddBitmap(int count, const gfx::Bitmap& strip);
  bool AddButtons(int count, const ToolBarButton* buttons);
  bool InsertButton(int index, const ToolBarButton& button);
  bool DeleteButton(int index);
  bool GetButton(int index, ToolBarButton* button);
  int GetButtonCount();
  int CommandToIndex(int command);
  bool GetItemRect(int index, Rect* rect);
  bool GetRect(int command, Rect* rect);
  int HitTest(Point client);
  bool SetButtonSize(Size size);
  Size GetButtonSize();
  bool SetBitmapSize(Size size);
  void AutoSize();
  Window* SetOwner(Window* target);
  uint32_t SetExtendedStyle(uint32_t exStyle);
  uint32_t GetExtendedStyle();
  ImageList* SetImageList(ImageList* list);
  ImageList* SetDisabledImageList(ImageList* list);
  ImageList* SetHotImageList(ImageList* list);
  ImageList* GetImageList();
  bool GetButtonInfo(int command, ToolBarButtonInfo* info);
  bool SetButtonInfo(int command, const ToolBarButtonInfo& info);
  ToolTip* GetToolTips();
  void SetToolTips(ToolTip* tip);
  int GetHotItem();
  // Fills the control from a toolbar resource and the bitmap of the same
  // number: bitmap size from the resource, buttons 7 pixels larger, one
  // enabled button per command (images in order), separators for the zeros
  // (6 pixels wide on a flat toolbar, 8 otherwise), all from the module's
  // resources (a plug-in's panel loads its own). False, the buttons left as
  // they were, when the resource is missing, claims more items than it holds
  // or has an image width or height of 0.
  bool LoadToolBar(int32_t resourceId, res::ModuleId module = res::kProgramModule);

  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

 private:
  struct Button;
  struct State;
  Button* ByCommand(int command);
  bool SetStateBits(int command, uint8_t bits, bool on);
  void Layout();
  void Paint();
  int ButtonAt(Point p, bool* onArrow) const;
  void Click(int index);
  Window* Target() const;
  void SyncTools();
  std::unique_ptr<State> s_;
};

}  // namespace ui
