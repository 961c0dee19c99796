// List views and their headers. A list view shows rows of items, each with
// a text, sub-item texts in further columns, an image from a small image list
// and a state (selected, focused, cut, drop target, check box). Its columns
// are the items of a header child, whose buttons report clicks and whose
// dividers size the columns. Texts are UTF-8; records that travel with the
// messages hold std::string fields (in-process only).
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls.h"

namespace ui {

// ---------------------------------------------------------------------------
// The header.

namespace hds {
constexpr uint32_t kHorizontal = 0x0000;
constexpr uint32_t kButtons = 0x0002;  // items look pressed while clicked and report clicks
constexpr uint32_t kHotTrack = 0x0004;
constexpr uint32_t kHidden = 0x0008;  // the layout gives it no height
constexpr uint32_t kDragDrop = 0x0040;
constexpr uint32_t kFullDrag = 0x0080;
}  // namespace hds

// Which fields of a HeaderItem a call sets or reads.
namespace hdi {
constexpr uint32_t kWidth = 0x0001;
constexpr uint32_t kText = 0x0002;
constexpr uint32_t kFormat = 0x0004;
constexpr uint32_t kParam = 0x0008;
constexpr uint32_t kImage = 0x0020;
constexpr uint32_t kOrder = 0x0080;
constexpr uint32_t kAll = kWidth | kText | kFormat | kParam | kImage | kOrder;
}  // namespace hdi

// Widths are kept within 0..kMaxWidth and a header holds at most kMaxItems
// items, so that the sum of all widths fits an int32_t.
namespace hd {
constexpr int32_t kMaxWidth = 1 << 20;
constexpr int kMaxItems = 1024;
// A width brought within 0..kMaxWidth.
inline int32_t ClampWidth(int64_t width) {
  return int32_t(std::clamp<int64_t>(width, 0, kMaxWidth));
}
}  // namespace hd

namespace hdf {
constexpr int32_t kLeft = 0x0000;
constexpr int32_t kRight = 0x0001;
constexpr int32_t kCenter = 0x0002;
constexpr int32_t kJustifyMask = 0x0003;
constexpr int32_t kSortDown = 0x0200;
constexpr int32_t kSortUp = 0x0400;
constexpr int32_t kImage = 0x0800;  // draw the item's image from the image list
constexpr int32_t kString = 0x4000;
}  // namespace hdf

namespace hdm {
constexpr uint32_t kGetItemCount = 0x1200;
constexpr uint32_t kInsertItem =
    0x1201;  // wParam: index; lParam: const HeaderItem*; returns the index or -1
constexpr uint32_t kDeleteItem = 0x1202;    // wParam: index
constexpr uint32_t kGetItem = 0x1203;       // wParam: index; lParam: HeaderItem* (mask in)
constexpr uint32_t kSetItem = 0x1204;       // wParam: index; lParam: const HeaderItem*
constexpr uint32_t kLayout = 0x1205;        // lParam: HeaderLayout*
constexpr uint32_t kHitTest = 0x1206;       // lParam: HeaderHitTestInfo*; returns the item or -1
constexpr uint32_t kGetItemRect = 0x1207;   // wParam: index; lParam: Rect*
constexpr uint32_t kSetImageList = 0x1208;  // lParam: const ImageList*; returns the previous one
constexpr uint32_t kGetImageList = 0x1209;
}  // namespace hdm

// Notifications (the notify message with a HeaderNotify record).
namespace hdn {
constexpr int32_t kItemChanging = -300;  // a non-zero answer refuses the change
constexpr int32_t kItemChanged = -301;
constexpr int32_t kItemClick = -302;
constexpr int32_t kItemDblClick = -303;
constexpr int32_t kDividerDblClick = -305;
constexpr int32_t kBeginTrack = -306;  // a non-zero answer refuses the sizing
constexpr int32_t kEndTrack = -307;
constexpr int32_t kTrack = -308;
}  // namespace hdn

// Hit-test flags.
namespace hht {
constexpr uint32_t kNowhere = 0x0001;
constexpr uint32_t kOnHeader = 0x0002;
constexpr uint32_t kOnDivider = 0x0004;
constexpr uint32_t kAbove = 0x0100;
constexpr uint32_t kBelow = 0x0200;
constexpr uint32_t kToRight = 0x0400;
constexpr uint32_t kToLeft = 0x0800;
}  // namespace hht

struct HeaderItem {
  uint32_t mask = 0;  // hdi::
  int32_t width = 0;
  std::string text;
  int32_t format = hdf::kLeft;
  LPARAM lParam = 0;
  int32_t image = -1;
  int32_t order = 0;
};

// The record of every header notification: the item, the mouse button of a
// click (0 left, 1 right, 2 middle) and, for item changes and tracking, the
// item's new values (mask hdi::kWidth with the new width).
struct HeaderNotify {
  NotifyHeader header;
  int32_t item = -1;
  int32_t button = 0;
  HeaderItem* itemInfo = nullptr;
};

// Layout: the header takes its height from the top of the rectangle, says
// where it goes, and shrinks the rectangle by that much.
struct HeaderLayout {
  Rect* rect = nullptr;
  WindowPos* pos = nullptr;
};

struct HeaderHitTestInfo {
  Point point;  // client coordinates
  uint32_t flags = 0;
  int32_t item = -1;
};

class Header : public Window {
 public:
  Header();
  ~Header() override;

  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

  int GetItemCount() { return int(Send(hdm::kGetItemCount)); }
  int InsertItem(int index, const HeaderItem& item) {
    return int(Send(hdm::kInsertItem, WPARAM(index), reinterpret_cast<LPARAM>(&item)));
  }
  bool DeleteItem(int index) { return Send(hdm::kDeleteItem, WPARAM(index)) != 0; }
  bool GetItem(int index, HeaderItem* item) {
    return Send(hdm::kGetItem, WPARAM(index), reinterpret_cast<LPARAM>(item)) != 0;
  }
  bool SetItem(int index, const HeaderItem& item) {
    return Send(hdm::kSetItem, WPARAM(index), reinterpret_cast<LPARAM>(&item)) != 0;
  }
  bool Layout(HeaderLayout* layout) {
    return Send(hdm::kLayout, 0, reinterpret_cast<LPARAM>(layout)) != 0;
  }
  int HitTest(HeaderHitTestInfo* info) {
    return int(Send(hdm::kHitTest, 0, reinterpret_cast<LPARAM>(info)));
  }
  bool GetItemRect(int index, Rect* rect) {
    return Send(hdm::kGetItemRect, WPARAM(index), reinterpret_cast<LPARAM>(rect)) != 0;
  }
  const ImageList* SetImageList(const ImageList* list) {
    return reinterpret_cast<const ImageList*>(
        Send(hdm::kSetImageList, 0, reinterpret_cast<LPARAM>(list)));
  }

  // The height the header wants for the control's font.
  int32_t PreferredHeight() const;

 private:
  struct Column {
    int32_t width = 0;
    std::string text;
    int32_t format = hdf::kLeft;
    LPARAM lParam = 0;
    int32_t image = -1;
  };
  Rect ItemRect(int index) const;
  int DividerAt(Point p) const;  // the item whose right edge is near p, -1 when none
  int ItemAt(Point p) const;
  LRESULT Notify(int32_t code, int item, int button, HeaderItem* info = nullptr);
  // Asks the parent to allow a new width, then sets it and reports the change;
  // false when refused.
  bool ChangeWidth(int index, int32_t width);
  void Paint();
  void OnButtonDown(Point p, int button, bool doubleClick);

  std::vector<Column> columns_;
  const ImageList* images_ = nullptr;
  int pressed_ = -1;        // the item held down (buttons style)
  bool pressedIn_ = false;  // the cursor is still over it
  int pressButton_ = 0;
  int tracking_ = -1;  // the item whose divider is being dragged
  int32_t trackOffset_ = 0;
};

// ---------------------------------------------------------------------------
// The list view.

namespace lvs {
constexpr uint32_t kIcon = 0x0000;
constexpr uint32_t kReport = 0x0001;
constexpr uint32_t kSmallIcon = 0x0002;
constexpr uint32_t kList = 0x0003;
constexpr uint32_t kTypeMask = 0x0003;
constexpr uint32_t kSingleSel = 0x0004;
constexpr uint32_t kShowSelAlways = 0x0008;
constexpr uint32_t kSortAscending = 0x0010;  // inserted items keep their texts in order
constexpr uint32_t kSortDescending = 0x0020;
constexpr uint32_t kShareImageLists = 0x0040;
constexpr uint32_t kNoLabelWrap = 0x0080;
constexpr uint32_t kAutoArrange = 0x0100;
constexpr uint32_t kEditLabels = 0x0200;
constexpr uint32_t kNoScroll = 0x2000;
constexpr uint32_t kNoColumnHeader = 0x4000;
constexpr uint32_t kNoSortHeader = 0x8000;  // header items do not look pressed
}  // namespace lvs

// Extended styles (lvm::kSetExtendedStyle).
namespace lvsx {
constexpr uint32_t kGridLines = 0x0001;
constexpr uint32_t kCheckBoxes = 0x0004;
constexpr uint32_t kFullRowSelect = 0x0020;
}  // namespace lvsx

namespace lvm {
constexpr uint32_t kGetBkColor = 0x1000;
constexpr uint32_t kSetBkColor = 0x1001;
constexpr uint32_t kGetImageList = 0x1002;  // wParam: lvsil::
constexpr uint32_t kSetImageList =
    0x1003;  // wParam: lvsil::; lParam: const ImageList*; returns the previous
constexpr uint32_t kGetItemCount = 0x1004;
constexpr uint32_t kGetItem = 0x1005;     // lParam: ListViewItem* (mask, item, subItem in)
constexpr uint32_t kSetItem = 0x1006;     // lParam: const ListViewItem*
constexpr uint32_t kInsertItem = 0x1007;  // lParam: const ListViewItem*; returns the index or -1
constexpr uint32_t kDeleteItem = 0x1008;  // wParam: index
constexpr uint32_t kDeleteAllItems = 0x1009;
constexpr uint32_t kGetNextItem = 0x100C;  // wParam: start (-1: from the top); lParam: lvni:: flags
constexpr uint32_t kFindItem =
    0x100D;  // wParam: start (-1: from the top); lParam: const ListViewFindInfo*
constexpr uint32_t kGetItemRect =
    0x100E;  // wParam: index; lParam: Rect* whose left holds an lvir:: code
constexpr uint32_t kGetStringWidth = 0x1011;  // lParam: const char*
constexpr uint32_t kHitTest = 0x1012;        // lParam: ListViewHitTestInfo*; returns the item or -1
constexpr uint32_t kEnsureVisible = 0x1013;  // wParam: index; lParam: partial ok
constexpr uint32_t kScroll = 0x1014;         // wParam: dx pixels; lParam: dy pixels
constexpr uint32_t kRedrawItems = 0x1015;    // wParam: first; lParam: last
constexpr uint32_t kEditLabel = 0x1017;      // wParam: index (-1 ends editing); returns the edit
constexpr uint32_t kGetEditControl = 0x1018;
constexpr uint32_t kGetColumn = 0x1019;  // wParam: index; lParam: ListViewColumn* (mask in)
constexpr uint32_t kSetColumn = 0x101A;  // wParam: index; lParam: const ListViewColumn*
constexpr uint32_t kInsertColumn =
    0x101B;  // wParam: index; lParam: const ListViewColumn*; returns the index or -1
constexpr uint32_t kDeleteColumn = 0x101C;  // wParam: index
constexpr uint32_t kGetColumnWidth = 0x101D;
constexpr uint32_t kSetColumnWidth = 0x101E;  // wParam: index; lParam: width
constexpr uint32_t kGetHeader = 0x101F;
// wParam: index; lParam: Point* (or null) that gets the picture's top-left in
// client coordinates; returns a new DragImage* the caller deletes (0 for a bad
// index).
constexpr uint32_t kCreateDragImage = 0x1021;
constexpr uint32_t kGetTextColor = 0x1023;
constexpr uint32_t kSetTextColor = 0x1024;
constexpr uint32_t kGetTextBkColor = 0x1025;
constexpr uint32_t kSetTextBkColor = 0x1026;
constexpr uint32_t kGetTopIndex = 0x1027;
constexpr uint32_t kGetCountPerPage = 0x1028;
constexpr uint32_t kSetItemState =
    0x102B;  // wParam: index (-1: every item); lParam: const ListViewItem* (state, stateMask)
constexpr uint32_t kGetItemState = 0x102C;  // wParam: index; lParam: mask
constexpr uint32_t kGetItemText =
    0x102D;  // wParam: index; lParam: ListViewItem* (subItem in, text out); returns the length
constexpr uint32_t kSetItemText =
    0x102E;  // wParam: index; lParam: const ListViewItem* (subItem, text)
constexpr uint32_t kSortItems = 0x1030;  // wParam: sort data; lParam: ListViewCompare
constexpr uint32_t kGetSelectedCount = 0x1032;
constexpr uint32_t kSetExtendedStyle =
    0x1036;  // wParam: mask (0: all); lParam: styles; returns the previous
constexpr uint32_t kGetExtendedStyle = 0x1037;
constexpr uint32_t kGetSubItemRect =
    0x1038;  // wParam: index; lParam: Rect* (top: sub-item, left: lvir::)
constexpr uint32_t kSubItemHitTest = 0x1039;  // lParam: ListViewHitTestInfo*
constexpr uint32_t kGetSelectionMark = 0x1042;
constexpr uint32_t kSetSelectionMark = 0x1043;
}  // namespace lvm

// Notifications (the notify message); the common nm:: codes too.
namespace lvn {
constexpr int32_t kItemChanging = -100;  // ListViewNotify; a non-zero answer refuses
constexpr int32_t kItemChanged = -101;
constexpr int32_t kInsertItem = -102;
constexpr int32_t kDeleteItem = -103;
constexpr int32_t kDeleteAllItems = -104;  // a non-zero answer: no delete-item notices follow
constexpr int32_t kBeginLabelEdit = -105;  // ListViewDispInfo; a non-zero answer refuses
constexpr int32_t kEndLabelEdit = -106;    // ListViewDispInfo; a non-zero answer keeps the text
constexpr int32_t kColumnClick = -108;     // ListViewNotify with the column in subItem
constexpr int32_t kBeginDrag = -109;
constexpr int32_t kBeginRDrag = -111;
constexpr int32_t kKeyDown = -155;  // ListViewKeyDown
}  // namespace lvn

// Which fields of a ListViewItem a call sets or reads.
namespace lvif {
constexpr uint32_t kText = 0x0001;
constexpr uint32_t kImage = 0x0002;
constexpr uint32_t kParam = 0x0004;
constexpr uint32_t kState = 0x0008;
constexpr uint32_t kIndent = 0x0010;
}  // namespace lvif

namespace lvis {
constexpr uint32_t kFocused = 0x0001;
constexpr uint32_t kSelected = 0x0002;
constexpr uint32_t kCut = 0x0004;
constexpr uint32_t kDropHilited = 0x0008;
constexpr uint32_t kOverlayMask = 0x0F00;
constexpr uint32_t kStateImageMask = 0xF000;  // check boxes: 1 unchecked, 2 checked
constexpr uint32_t StateImage(uint32_t index) {
  return (index & 0xF) << 12;
}
}  // namespace lvis

// Flags of GetNextItem: the next item after the start with all the states
// asked for, in the direction asked for (down the list by default).
namespace lvni {
constexpr uint32_t kAll = 0x0000;
constexpr uint32_t kFocused = 0x0001;
constexpr uint32_t kSelected = 0x0002;
constexpr uint32_t kCut = 0x0004;
constexpr uint32_t kDropHilited = 0x0008;
constexpr uint32_t kAbove = 0x0100;
constexpr uint32_t kBelow = 0x0200;
}  // namespace lvni

// Parts of an item's rectangle.
namespace lvir {
constexpr int32_t kBounds = 0;
constexpr int32_t kIcon = 1;
constexpr int32_t kLabel = 2;
constexpr int32_t kSelectBounds = 3;
}  // namespace lvir

// Hit-test flags. kAbove shares its value with kOnItemStateIcon, as the
// program's numbers have it: test the item (-1 above the list) first.
namespace lvht {
constexpr uint32_t kNowhere = 0x0001;
constexpr uint32_t kOnItemIcon = 0x0002;
constexpr uint32_t kOnItemLabel = 0x0004;
constexpr uint32_t kOnItemStateIcon = 0x0008;
constexpr uint32_t kOnItem = kOnItemIcon | kOnItemLabel | kOnItemStateIcon;
constexpr uint32_t kAbove = 0x0008;
constexpr uint32_t kBelow = 0x0010;
constexpr uint32_t kToRight = 0x0020;
constexpr uint32_t kToLeft = 0x0040;
}  // namespace lvht

namespace lvfi {
constexpr uint32_t kParam = 0x0001;
constexpr uint32_t kString = 0x0002;
constexpr uint32_t kPartial = 0x0008;  // the item's text starts with the string
constexpr uint32_t kWrap = 0x0020;     // go on from the top after the last item
}  // namespace lvfi

// Which fields of a ListViewColumn a call sets or reads.
namespace lvcf {
constexpr uint32_t kFormat = 0x0001;
constexpr uint32_t kWidth = 0x0002;
constexpr uint32_t kText = 0x0004;
constexpr uint32_t kSubItem = 0x0008;
}  // namespace lvcf

namespace lvcfmt {
constexpr int32_t kLeft = 0x0000;
constexpr int32_t kRight = 0x0001;
constexpr int32_t kCenter = 0x0002;
constexpr int32_t kJustifyMask = 0x0003;
}  // namespace lvcfmt

// Image lists of a list view.
namespace lvsil {
constexpr int kNormal = 0;
constexpr int kSmall = 1;
constexpr int kState = 2;
}  // namespace lvsil

// The colour that stands for "none" (background colour of a list view).
constexpr gfx::Color kNoColor = 0xFFFFFFFF;

struct ListViewItem {
  uint32_t mask = 0;  // lvif::
  int32_t item = 0;
  int32_t subItem = 0;
  uint32_t state = 0;
  uint32_t stateMask = 0;
  std::string text;
  int32_t image = -1;
  LPARAM lParam = 0;
  int32_t indent = 0;
};

struct ListViewColumn {
  uint32_t mask = 0;  // lvcf::
  int32_t format = lvcfmt::kLeft;
  int32_t width = 0;
  std::string text;
  int32_t subItem = 0;
};

// Item notices (changing, changed, insert, delete, column click, drags) and
// the common clicks: the item (-1 for none), sub-item or column, the states
// of a change, the point of a click or drag (client coordinates), the
// item's lParam and, for clicks, the mk:: key flags.
struct ListViewNotify {
  NotifyHeader header;
  int32_t item = -1;
  int32_t subItem = 0;
  uint32_t newState = 0;
  uint32_t oldState = 0;
  uint32_t changed = 0;  // lvif:: fields that change
  Point point;
  LPARAM lParam = 0;
  uint32_t keyFlags = 0;
};

// Label editing. At the end the item record holds the edited text with
// lvif::kText in its mask; a cancelled edit leaves kText out of the mask.
struct ListViewDispInfo {
  NotifyHeader header;
  ListViewItem item;
  bool HasText() const { return (item.mask & lvif::kText) != 0; }
};

struct ListViewKeyDown {
  NotifyHeader header;
  uint32_t key = 0;
  uint32_t flags = 0;
};

struct ListViewHitTestInfo {
  Point point;  // client coordinates
  uint32_t flags = 0;
  int32_t item = -1;
  int32_t subItem = 0;
};

struct ListViewFindInfo {
  uint32_t flags = 0;  // lvfi::
  std::string text;
  LPARAM lParam = 0;
};

// Custom draw of a list view: the common record, the colours the item or
// sub-item is about to be drawn with (a painter may change them) and the
// sub-item of a sub-item stage.
struct ListViewCustomDraw {
  CustomDrawInfo info;
  gfx::Color textColor = 0;
  gfx::Color textBkColor = 0;
  int32_t subItem = 0;
};

// ---------------------------------------------------------------------------
// A drag image: a picture that follows the pointer during a drag, shown by a
// top-level window of its own that never activates and that the mouse looks
// through (wsx::kTransparent), so that the window under the pointer is still
// the one beneath the picture. It runs off-screen as on a display.
class DragImage {
 public:
  // The picture is copied (as 32-bit pixels).
  explicit DragImage(const gfx::Bitmap& picture);
  // Ends a drag under way.
  ~DragImage();
  DragImage(const DragImage&) = delete;
  DragImage& operator=(const DragImage&) = delete;

  const gfx::Bitmap& picture() const { return *picture_; }

  // Starts a drag: the picture shows at once, above our other windows, with
  // its hot spot (a point of the picture, from its top-left corner) at the
  // screen point. False when a drag is under way or the window cannot be made.
  bool Begin(Point hotSpot, Point screen);
  // Moves the picture so that its hot spot lies at the screen point; a hidden
  // picture moves too and stays hidden.
  void Move(Point screen);
  // Hides the picture (while what lies beneath it changes, say) or shows it
  // again where the last move put it.
  void Show(bool show);
  // Removes the picture; Begin may start another drag.
  void End();
  bool dragging() const;
  // The window that shows the picture; null outside a drag.
  Window* window() const;

 private:
  class PictureWindow;
  std::unique_ptr<gfx::Bitmap> picture_;
  std::unique_ptr<PictureWindow> window_;
  Point hotSpot_;
};

// Orders two items by their lParams: negative, 0 or positive as the first
// sorts before, with or after the second.
using ListViewCompare = int (*)(LPARAM lParam1, LPARAM lParam2, LPARAM sortData);

class ListView : public Window {
 public:
  ListView();
  ~ListView() override;

  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  bool PreTranslateMessage(Message& message) override;

  // Columns.
  int InsertColumn(int index, const ListViewColumn& column) {
    return int(Send(lvm::kInsertColumn, WPARAM(index), reinterpret_cast<LPARAM>(&column)));
  }
  int InsertColumn(int index, const std::string& text, int32_t format = lvcfmt::kLeft,
                   int32_t width = 80, int32_t subItem = -1);
  bool DeleteColumn(int index) { return Send(lvm::kDeleteColumn, WPARAM(index)) != 0; }
  bool GetColumn(int index, ListViewColumn* column) {
    return Send(lvm::kGetColumn, WPARAM(index), reinterpret_cast<LPARAM>(column)) != 0;
  }
  bool SetColumn(int index, const ListViewColumn& column) {
    return Send(lvm::kSetColumn, WPARAM(index), reinterpret_cast<LPARAM>(&column)) != 0;
  }
  int32_t GetColumnWidth(int index) { return int32_t(Send(lvm::kGetColumnWidth, WPARAM(index))); }
  bool SetColumnWidth(int index, int32_t width) {
    return Send(lvm::kSetColumnWidth, WPARAM(index), LPARAM(width)) != 0;
  }
  Header* GetHeader() { return reinterpret_cast<Header*>(Send(lvm::kGetHeader)); }

  // Items.
  int GetItemCount() { return int(Send(lvm::kGetItemCount)); }
  int InsertItem(const ListViewItem& item) {
    return int(Send(lvm::kInsertItem, 0, reinterpret_cast<LPARAM>(&item)));
  }
  int InsertItem(int index, const std::string& text, int32_t image = -1);
  bool DeleteItem(int index) { return Send(lvm::kDeleteItem, WPARAM(index)) != 0; }
  bool DeleteAllItems() { return Send(lvm::kDeleteAllItems) != 0; }
  bool GetItem(ListViewItem* item) {
    return Send(lvm::kGetItem, 0, reinterpret_cast<LPARAM>(item)) != 0;
  }
  bool SetItem(const ListViewItem& item) {
    return Send(lvm::kSetItem, 0, reinterpret_cast<LPARAM>(&item)) != 0;
  }
  std::string GetItemText(int index, int subItem);
  bool SetItemText(int index, int subItem, const std::string& text);
  uint32_t GetItemState(int index, uint32_t mask) {
    return uint32_t(Send(lvm::kGetItemState, WPARAM(index), LPARAM(mask)));
  }
  bool SetItemState(int index, uint32_t state, uint32_t mask);
  LPARAM GetItemData(int index);
  bool SetItemData(int index, LPARAM data);
  int GetNextItem(int start, uint32_t flags) {
    return int(Send(lvm::kGetNextItem, WPARAM(intptr_t(start)), LPARAM(flags)));
  }
  int GetSelectedCount() { return int(Send(lvm::kGetSelectedCount)); }
  int FindItem(const ListViewFindInfo& find, int start = -1) {
    return int(Send(lvm::kFindItem, WPARAM(intptr_t(start)), reinterpret_cast<LPARAM>(&find)));
  }
  bool GetItemRect(int index, Rect* rect, int32_t code);
  bool GetSubItemRect(int index, int subItem, int32_t code, Rect* rect);
  int HitTest(ListViewHitTestInfo* info) {
    return int(Send(lvm::kHitTest, 0, reinterpret_cast<LPARAM>(info)));
  }
  int SubItemHitTest(ListViewHitTestInfo* info) {
    return int(Send(lvm::kSubItemHitTest, 0, reinterpret_cast<LPARAM>(info)));
  }
  bool EnsureVisible(int index, bool partialOk) {
    return Send(lvm::kEnsureVisible, WPARAM(index), partialOk) != 0;
  }
  bool Scroll(int32_t dx, int32_t dy) { return Send(lvm::kScroll, WPARAM(dx), LPARAM(dy)) != 0; }
  bool RedrawItems(int first, int last) {
    return Send(lvm::kRedrawItems, WPARAM(first), LPARAM(last)) != 0;
  }
  int GetTopIndex() { return int(Send(lvm::kGetTopIndex)); }
  int GetCountPerPage() { return int(Send(lvm::kGetCountPerPage)); }
  bool SortItems(ListViewCompare compare, LPARAM sortData) {
    return Send(lvm::kSortItems, WPARAM(sortData), reinterpret_cast<LPARAM>(compare)) != 0;
  }
  Window* EditLabel(int index) {
    return reinterpret_cast<Window*>(Send(lvm::kEditLabel, WPARAM(index)));
  }
  Window* GetEditControl() { return reinterpret_cast<Window*>(Send(lvm::kGetEditControl)); }
  // A drag image of an item: its image and its label as the list shows them
  // unselected; upperLeft (when given) gets where the picture's top-left lies
  // in client coordinates. Null for a bad index.
  std::unique_ptr<DragImage> CreateDragImage(int index, Point* upperLeft = nullptr) {
    return std::unique_ptr<DragImage>(reinterpret_cast<DragImage*>(
        Send(lvm::kCreateDragImage, WPARAM(index), reinterpret_cast<LPARAM>(upperLeft))));
  }
  uint32_t SetExtendedStyle(uint32_t mask, uint32_t styles) {
    return uint32_t(Send(lvm::kSetExtendedStyle, WPARAM(mask), LPARAM(styles)));
  }
  uint32_t GetExtendedStyle() { return uint32_t(Send(lvm::kGetExtendedStyle)); }
  const ImageList* SetImageList(const ImageList* list, int which) {
    return reinterpret_cast<const ImageList*>(
        Send(lvm::kSetImageList, WPARAM(which), reinterpret_cast<LPARAM>(list)));
  }
  const ImageList* GetImageList(int which) {
    return reinterpret_cast<const ImageList*>(Send(lvm::kGetImageList, WPARAM(which)));
  }
  gfx::Color SetTextColor(gfx::Color c) {
    return gfx::Color(Send(lvm::kSetTextColor, 0, LPARAM(c)));
  }
  gfx::Color SetTextBkColor(gfx::Color c) {
    return gfx::Color(Send(lvm::kSetTextBkColor, 0, LPARAM(c)));
  }
  gfx::Color SetBkColor(gfx::Color c) { return gfx::Color(Send(lvm::kSetBkColor, 0, LPARAM(c))); }

 private:
  struct Item {
    std::string text;
    std::vector<std::string> subTexts;  // sub-items 1.. (index - 1)
    int32_t image = -1;
    uint32_t state = 0;
    LPARAM lParam = 0;
    int32_t indent = 0;
    uint64_t id = 0;  // names the item across notices that may move it
  };
  struct Column {
    int32_t format = lvcfmt::kLeft;
    int32_t width = 0;
    std::string text;
    int32_t subItem = 0;
  };

  LRESULT OnMessage(uint32_t message, WPARAM wParam, LPARAM lParam, bool* handled);
  bool ValidItem(int index) const { return index >= 0 && size_t(index) < items_.size(); }
  int IndexOfId(uint64_t id) const;  // -1 when the item is gone
  uint32_t ViewType() const;
  bool ReportView() const { return ViewType() == lvs::kReport; }
  bool HeaderShown() const;
  int32_t ItemHeight() const;
  int32_t HeaderHeight() const;
  int32_t TotalWidth() const;
  int32_t ListWidth() const;  // the width of a row
  int32_t StateImageWidth() const;
  const ImageList* RowImages() const;  // the image list rows draw from
  int32_t SmallImageWidth() const;     // the width of a row's image
  Rect RowRect(int index) const;       // whole row, client coordinates
  Rect ItemPartRect(int index, int32_t code) const;
  Rect SubItemRect(int index, int column, int32_t code) const;
  int32_t ColumnLeft(int column) const;  // in row coordinates (before horizontal scrolling)
  int ColumnOfSubItem(int subItem) const;
  int CountPerPage() const;
  int ItemAtY(int32_t y) const;
  int DoHitTest(ListViewHitTestInfo* info, bool subItems) const;
  std::string SubText(const Item& item, int subItem) const;

  // States: asks the parent (item changing), sets and reports (item
  // changed); false when refused or nothing changed.
  bool ChangeState(int index, uint32_t state, uint32_t mask);
  void SelectOnly(int index);  // every other item deselected
  void SelectRange(int from, int to, bool keepOthers);
  void SetFocusItem(int index);
  int FocusedItem() const;
  int GetSelectedCountNow() const;
  void InvalidateSelection();
  void ClickItem(int index, uint32_t keyFlags, bool rightButton);
  // Moves the focus (and the selection, which Shift extends and Ctrl leaves
  // alone unless `plain`) to `target`.
  void MoveFocusByKey(int target, bool plain = false);

  int DoInsertItem(const ListViewItem& item);
  bool DoDeleteItem(int index);
  bool DoDeleteAll();
  bool DoSetItem(const ListViewItem& item);
  void ItemsMoved();
  void SortBy(ListViewCompare compare, LPARAM data);
  int SortedPosition(const std::string& text) const;

  void SetScrollTop(int index);
  void SetScrollX(int32_t x);
  void UpdateScrollBars();
  void LayoutHeader();
  // Gives the header the column's fields named by an lvcf:: mask (all of
  // them for a new column).
  void SyncHeaderColumn(int index, uint32_t mask, bool insert);
  // After a change of column widths: the scroll bars, the header and the
  // horizontal position follow. False when a notice destroyed the list.
  bool ColumnsResized();
  void InvalidateItem(int index);
  bool DoEnsureVisible(int index, bool partialOk);

  LRESULT SendCustomDraw(ListViewCustomDraw* record, uint32_t stage, gfx::DrawContext* dc,
                         const Rect& rect, int item, int subItem);
  void Paint();
  void PaintItem(gfx::DrawContext& dc, int index, LRESULT prePaintAnswer);
  void PaintCell(gfx::DrawContext& dc, int index, int column, const Rect& cell, gfx::Color text,
                 gfx::Color back, bool fillBack);

  LRESULT NotifyItem(int32_t code, int item, int subItem = 0, Point point = {},
                     uint32_t keyFlags = 0);
  LRESULT OnHeaderNotify(HeaderNotify* record);

  // The picture of an item a drag image shows, and its top-left (client
  // coordinates).
  std::unique_ptr<gfx::Bitmap> DragPicture(int index, Point* upperLeft);

  Window* BeginEdit(int index);
  void EndEdit(bool cancel);

  std::vector<Item> items_;
  uint64_t nextId_ = 1;
  std::vector<Column> columns_;
  Header* header_ = nullptr;
  Window* edit_ = nullptr;
  int editItem_ = -1;
  bool ending_ = false;
  const ImageList* smallImages_ = nullptr;
  const ImageList* normalImages_ = nullptr;
  const ImageList* stateImages_ = nullptr;
  uint32_t exStyle_ = 0;
  gfx::Color bkColor_ = kNoColor;      // kNoColor: the window colour
  gfx::Color textColor_ = kNoColor;    // kNoColor: the window text colour
  gfx::Color textBkColor_ = kNoColor;  // kNoColor: the background
  int top_ = 0;
  int32_t scrollX_ = 0;
  int anchor_ = -1;  // where Shift ranges start
  mutable const gfx::Font* heightFont_ = nullptr;
  mutable int32_t textHeight_ = -1;
  bool inScrollUpdate_ = false;
  bool shownV_ = false;
  bool shownH_ = false;
  // The press that may become a click or a drag.
  bool pressed_ = false;
  bool pressRight_ = false;
  int pressItem_ = -1;
  Point pressPoint_;
  bool pressDeselect_ = false;  // a plain click on a selected item selects it alone on release
  bool pressMayEdit_ = false;   // a plain press on the focused, selected item's label
  int editPending_ = -1;        // the item a slow second click edits
};

}  // namespace ui
