// The tree control: items in a hierarchy, each with a text, a pointer-sized
// datum and a state (expanded, bold, selected), shown as indented rows with
// optional +/- buttons and connecting lines. One item at most is selected;
// the control tells its parent before and after the selection moves, before
// and after an item expands or collapses (so that an owner may fill an
// item's children only when they are first shown), and on clicks, double
// clicks and Enter.
//
// Items are named by handles (TreeItem) that are serial numbers never given
// twice: a handle that outlived its item names nothing, and every call with
// it fails harmlessly. Handles are plain integers, so owners may keep them in
// arrays that move their records as bytes. Texts are UTF-8.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/controls.h"

namespace ui {

namespace control_class {
constexpr const char* kTreeView = "TreeView";
}  // namespace control_class

// An item's handle; 0 names no item.
using TreeItem = uintptr_t;

// Handles that stand for places rather than items: the invisible root whose
// children are the top-level items, and where an insertion goes among the
// parent's children.
namespace tvi {
constexpr TreeItem kRoot = TreeItem(intptr_t(-0x10000));
constexpr TreeItem kFirst = TreeItem(intptr_t(-0xFFFF));
constexpr TreeItem kLast = TreeItem(intptr_t(-0xFFFE));
constexpr TreeItem kSort = TreeItem(intptr_t(-0xFFFD));  // by text among the siblings
}  // namespace tvi

namespace tvs {
constexpr uint32_t kHasButtons = 0x0001;   // +/- boxes before items with children
constexpr uint32_t kHasLines = 0x0002;     // dotted lines from parents to children
constexpr uint32_t kLinesAtRoot = 0x0004;  // top-level items get lines and buttons too
constexpr uint32_t kDisableDragDrop = 0x0010;
constexpr uint32_t kShowSelAlways = 0x0020;  // the selection is drawn without the focus
}  // namespace tvs

namespace tvm {
constexpr uint32_t kInsertItem = 0x1100;  // lParam: const TreeInsert*; returns the item or 0
constexpr uint32_t kDeleteItem = 0x1101;  // lParam: item (tvi::kRoot: every item)
constexpr uint32_t kExpand = 0x1102;      // wParam: tve:: code; lParam: item
constexpr uint32_t kGetItemRect =
    0x1104;  // wParam: item; lParam: Rect* whose left holds 1 for the label only
constexpr uint32_t kGetCount = 0x1105;
constexpr uint32_t kGetIndent = 0x1106;
constexpr uint32_t kSetIndent = 0x1107;    // wParam: pixels per level
constexpr uint32_t kGetNextItem = 0x110A;  // wParam: tvgn:: code; lParam: item
constexpr uint32_t kSelectItem = 0x110B;   // wParam: tvgn::kCaret or kFirstVisible; lParam: item
constexpr uint32_t kGetItem = 0x110C;      // lParam: TreeViewItem* (mask and item in)
constexpr uint32_t kSetItem = 0x110D;      // lParam: const TreeViewItem*
constexpr uint32_t kGetVisibleCount = 0x1110;  // whole rows the client area holds
constexpr uint32_t kHitTest = 0x1111;          // lParam: TreeHitTestInfo*; returns the item
constexpr uint32_t kSortChildren = 0x1113;     // wParam: also below them; lParam: item
constexpr uint32_t kEnsureVisible = 0x1114;    // lParam: item
constexpr uint32_t kGetItemState = 0x1127;     // wParam: item; lParam: tvis:: mask
}  // namespace tvm

// Expand codes.
namespace tve {
constexpr uint32_t kCollapse = 0x1;
constexpr uint32_t kExpand = 0x2;
constexpr uint32_t kToggle = 0x3;
}  // namespace tve

// Relations asked of GetNextItem.
namespace tvgn {
constexpr uint32_t kRoot = 0x0;  // the first top-level item
constexpr uint32_t kNext = 0x1;
constexpr uint32_t kPrevious = 0x2;
constexpr uint32_t kParent = 0x3;  // 0 for a top-level item
constexpr uint32_t kChild = 0x4;
constexpr uint32_t kFirstVisible = 0x5;  // the row at the top of the client area
constexpr uint32_t kNextVisible = 0x6;   // rows are items whose ancestors are all expanded
constexpr uint32_t kPreviousVisible = 0x7;
constexpr uint32_t kCaret = 0x9;  // the selected item
constexpr uint32_t kLastVisible = 0xA;
}  // namespace tvgn

// Which fields of a TreeViewItem a call sets or reads.
namespace tvif {
constexpr uint32_t kText = 0x0001;
constexpr uint32_t kParam = 0x0004;
constexpr uint32_t kState = 0x0008;
constexpr uint32_t kHandle = 0x0010;
constexpr uint32_t kChildren = 0x0040;
}  // namespace tvif

// Item states. Only kBold and kExpanded are set through kSetItem (expanding
// that way sends no notices); the selection moves through kSelectItem.
namespace tvis {
constexpr uint32_t kSelected = 0x0002;
constexpr uint32_t kBold = 0x0010;
constexpr uint32_t kExpanded = 0x0020;
constexpr uint32_t kExpandedOnce = 0x0040;  // has been expanded at least once
}  // namespace tvis

// How a selection change came about.
namespace tvc {
constexpr uint32_t kUnknown = 0x0;  // by code, or the item selected was deleted or hidden
constexpr uint32_t kByMouse = 0x1;
constexpr uint32_t kByKeyboard = 0x2;
}  // namespace tvc

// Hit-test flags.
namespace tvht {
constexpr uint32_t kNowhere = 0x0001;  // below the last row
constexpr uint32_t kOnItemLabel = 0x0004;
constexpr uint32_t kOnItemIndent = 0x0008;  // left of the label, not on a button
constexpr uint32_t kOnItemButton = 0x0010;
constexpr uint32_t kOnItemRight = 0x0020;  // right of the label
constexpr uint32_t kOnItem = kOnItemLabel;
constexpr uint32_t kAbove = 0x0100;
constexpr uint32_t kBelow = 0x0200;
constexpr uint32_t kToRight = 0x0400;
constexpr uint32_t kToLeft = 0x0800;
}  // namespace tvht

// Notifications (the notify message with a TreeViewNotify record, or
// TreeKeyDown for kKeyDown). The common nm:: codes kClick, kDblClk, kReturn,
// kRClick, kSetFocus and kKillFocus come with a TreeViewNotify too, whose
// itemNew names the item concerned (the one under the mouse; the selection
// for kReturn) and whose point is the mouse's (client coordinates).
namespace tvn {
// A non-zero answer keeps the selection where it is, except when the
// selected item is deleted: the selection moves all the same.
constexpr int32_t kSelChanging = -401;
constexpr int32_t kSelChanged = -402;
// itemNew is the item, action the tve:: code (kExpand or kCollapse); a
// non-zero answer refuses. Sent before any change, so that the owner may
// insert the children of an item it marked as having some.
constexpr int32_t kItemExpanding = -405;
constexpr int32_t kItemExpanded = -406;
constexpr int32_t kDeleteItem = -409;  // itemOld is the item, still in the tree
constexpr int32_t kKeyDown = -412;
}  // namespace tvn

struct TreeViewItem {
  uint32_t mask = 0;  // tvif::
  TreeItem item = 0;
  uint32_t state = 0;
  uint32_t stateMask = 0;
  std::string text;
  // The has-children mark: 1 gives the item a button before it has
  // children (an owner fills them when it expands), 0 only when it has any.
  int32_t children = 0;
  LPARAM lParam = 0;
};

// Where kInsertItem puts an item: at the end of the parent's children by
// default. The parent is tvi::kRoot (or 0) for a top-level item; insertAfter
// is tvi::kFirst, kLast, kSort or one of the parent's children.
struct TreeInsert {
  TreeItem parent = tvi::kRoot;
  TreeItem insertAfter = tvi::kLast;
  TreeViewItem item;  // mask: tvif::kText, kParam, kState (kBold, kExpanded), kChildren
};

// The record of every tree notice: the action (tvc:: for selection
// changes, tve:: for expansion), the items before and after (handle, state
// and datum) and the mouse point of clicks.
struct TreeViewNotify {
  NotifyHeader header;
  uint32_t action = 0;
  TreeViewItem itemOld;
  TreeViewItem itemNew;
  Point point;
};

struct TreeKeyDown {
  NotifyHeader header;
  uint32_t key = 0;
  uint32_t flags = 0;
};

struct TreeHitTestInfo {
  Point point;  // client coordinates
  uint32_t flags = 0;
  TreeItem item = 0;
};

class TreeView : public Window {
 public:
  TreeView();
  ~TreeView() override;

  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

  // The messages above, by name.
  TreeItem InsertItem(const TreeInsert& insert) {
    return TreeItem(Send(tvm::kInsertItem, 0, reinterpret_cast<LPARAM>(&insert)));
  }
  // An item at the end of the parent's children.
  TreeItem InsertItem(const std::string& text, TreeItem parent = tvi::kRoot, LPARAM data = 0,
                      bool hasChildren = false);
  bool DeleteItem(TreeItem item) { return Send(tvm::kDeleteItem, 0, LPARAM(item)) != 0; }
  bool DeleteAllItems() { return DeleteItem(tvi::kRoot); }
  bool Expand(TreeItem item, uint32_t code) {
    return Send(tvm::kExpand, WPARAM(code), LPARAM(item)) != 0;
  }
  int GetCount() { return int(Send(tvm::kGetCount)); }
  int GetVisibleCount() { return int(Send(tvm::kGetVisibleCount)); }
  int32_t GetIndent() { return int32_t(Send(tvm::kGetIndent)); }
  void SetIndent(int32_t pixels) { Send(tvm::kSetIndent, WPARAM(pixels)); }
  TreeItem GetNextItem(TreeItem item, uint32_t code) {
    return TreeItem(Send(tvm::kGetNextItem, WPARAM(code), LPARAM(item)));
  }
  TreeItem GetRootItem() { return GetNextItem(0, tvgn::kRoot); }
  TreeItem GetParentItem(TreeItem item) { return GetNextItem(item, tvgn::kParent); }
  TreeItem GetChildItem(TreeItem item) { return GetNextItem(item, tvgn::kChild); }
  TreeItem GetNextSiblingItem(TreeItem item) { return GetNextItem(item, tvgn::kNext); }
  TreeItem GetPrevSiblingItem(TreeItem item) { return GetNextItem(item, tvgn::kPrevious); }
  TreeItem GetSelectedItem() { return GetNextItem(0, tvgn::kCaret); }
  TreeItem GetFirstVisibleItem() { return GetNextItem(0, tvgn::kFirstVisible); }
  TreeItem GetNextVisibleItem(TreeItem item) { return GetNextItem(item, tvgn::kNextVisible); }
  // Selects the item (0: none), expanding its ancestors and scrolling it
  // into view; false when refused or the item is unknown.
  bool SelectItem(TreeItem item) {
    return Send(tvm::kSelectItem, WPARAM(tvgn::kCaret), LPARAM(item)) != 0;
  }
  bool GetItem(TreeViewItem* item) {
    return Send(tvm::kGetItem, 0, reinterpret_cast<LPARAM>(item)) != 0;
  }
  bool SetItem(const TreeViewItem& item) {
    return Send(tvm::kSetItem, 0, reinterpret_cast<LPARAM>(&item)) != 0;
  }
  std::string GetItemText(TreeItem item);
  bool SetItemText(TreeItem item, const std::string& text);
  LPARAM GetItemData(TreeItem item);
  bool SetItemData(TreeItem item, LPARAM data);
  uint32_t GetItemState(TreeItem item, uint32_t mask) {
    return uint32_t(Send(tvm::kGetItemState, WPARAM(item), LPARAM(mask)));
  }
  bool SetItemState(TreeItem item, uint32_t state, uint32_t mask);
  bool GetItemBold(TreeItem item) { return GetItemState(item, tvis::kBold) != 0; }
  bool SetItemBold(TreeItem item, bool bold) {
    return SetItemState(item, bold ? tvis::kBold : 0, tvis::kBold);
  }
  bool IsExpanded(TreeItem item) { return GetItemState(item, tvis::kExpanded) != 0; }
  // Whether the item has children or the has-children mark.
  bool ItemHasChildren(TreeItem item);
  // The row's rectangle (client coordinates, possibly outside the client
  // area), or only the label's; false when an ancestor is collapsed.
  bool GetItemRect(TreeItem item, Rect* rect, bool labelOnly);
  TreeItem HitTest(TreeHitTestInfo* info) {
    return TreeItem(Send(tvm::kHitTest, 0, reinterpret_cast<LPARAM>(info)));
  }
  // Expands the item's ancestors and scrolls its row into view.
  bool EnsureVisible(TreeItem item) { return Send(tvm::kEnsureVisible, 0, LPARAM(item)) != 0; }
  // Orders the item's children (tvi::kRoot: the top-level items) by text,
  // ignoring ASCII case; equal texts keep their order.
  bool SortChildren(TreeItem item, bool recurse = false) {
    return Send(tvm::kSortChildren, WPARAM(recurse), LPARAM(item)) != 0;
  }

 private:
  struct Node;
  struct Row {
    Node* node;
    int32_t depth;
  };

  LRESULT OnMessage(uint32_t message, WPARAM wParam, LPARAM lParam, bool* handled);
  Node* Find(TreeItem item) const;  // null for 0, kRoot and unknown handles
  Node* FindOrRoot(TreeItem item);  // the hidden root for 0 and kRoot
  static bool HasChildrenOrMark(const Node* node);
  bool IsUnder(TreeItem item, TreeItem ancestor) const;  // item is ancestor or below it
  uint32_t StateOf(const Node* node) const;
  TreeViewItem NoticeItem(TreeItem item) const;

  // Structure.
  TreeItem DoInsert(const TreeInsert& insert);
  bool DoDelete(TreeItem item);
  void Unlink(Node* node);
  void LinkAfter(Node* parent, Node* after, Node* node);  // after null: first
  void FreeSubtree(Node* node);
  void DoSort(Node* parent, bool recurse);
  bool DoSetItem(const TreeViewItem& item);
  // The item the selection goes to when `doomed` (which holds it) goes.
  TreeItem SelectionAfterRemoving(TreeItem doomed) const;

  // Selection and expansion; each notifies the parent and answers false
  // when refused or when a notice destroyed the control.
  bool ChangeSelection(TreeItem to, uint32_t action, bool forced = false);
  bool DoExpand(TreeItem item, uint32_t code);
  // Sets the expanded state without notices; a selection hidden under the
  // item moves to it.
  void SetExpandedState(TreeItem item, bool expanded);
  bool ExpandAncestors(TreeItem item);
  bool DoEnsureVisible(TreeItem item);
  LRESULT Notify(int32_t code, uint32_t action, TreeItem oldItem, TreeItem newItem,
                 Point point = {});

  // Rows and geometry.
  const std::vector<Row>& Rows() const;
  void RowsChanged();  // after a change of structure or expansion
  int RowOf(TreeItem item) const;
  int32_t RowHeight() const;
  int CountPerPage() const;
  int32_t LevelLeft(int32_t depth) const;  // the label's left edge at a depth
  bool HasButton(const Row& row) const;
  Rect LabelRect(int row) const;
  Rect RowRect(int row) const;
  Rect ButtonRect(int row) const;  // the indent cell the button sits in
  TreeItem DoHitTest(TreeHitTestInfo* info) const;
  const gfx::Font& FontOf(const Node* node) const;
  void InvalidateItem(TreeItem item);

  // Scrolling.
  void SetTop(int row);
  void UpdateScrollBar();

  // Input.
  void OnButtonDown(Point p, bool doubleClick);
  void OnKeyDown(uint32_t key);
  void SelectByKey(TreeItem item);
  void OnChar(uint32_t ch);

  void Paint();
  void PaintLines(gfx::DrawContext& dc, int row);
  void PaintButton(gfx::DrawContext& dc, const Rect& cell, bool expanded);

  std::unordered_map<TreeItem, std::unique_ptr<Node>> nodes_;
  std::unique_ptr<Node> root_;
  TreeItem nextId_ = 1;
  TreeItem selected_ = 0;
  int32_t indent_ = 19;
  int top_ = 0;
  mutable std::vector<Row> rows_;
  mutable bool rowsDirty_ = true;
  mutable const gfx::Font* heightFont_ = nullptr;
  mutable int32_t textHeight_ = -1;
  mutable std::unique_ptr<gfx::Font> boldFont_;
  mutable const gfx::Font* boldOf_ = nullptr;
  bool shownV_ = false;
  bool inScrollUpdate_ = false;
  bool eatContextMenu_ = false;
  int noticeDepth_ = 0;  // notices out at once
};

}  // namespace ui
