// Controls: the tree.
//
// Items live in a map from handle to node; inside the control they are
// linked as parent, first and last child, next and previous sibling, under a
// hidden root. Whenever the parent is told something it may change the tree
// or destroy the control, so no node pointer is kept across a notice: items
// are found again by handle afterwards, and a handle whose item went finds
// nothing.
#include "platform/controls_tree.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "platform/controls_internal.h"

namespace ui {

namespace {

constexpr int32_t kTreeLabelPad = 2;  // between the label's edge and its text
// Odd, so that the one-pixel strokes of the plus have a true middle: 9 / 2 leaves 4 pixels on each
// side. RowHeight keeps 4 more than this, so the box fits in a row whatever the font.
constexpr int32_t kTreeButtonBox = 9;
constexpr int32_t kTreeMinIndent = 4;
constexpr int32_t kTreeMaxIndent = 256;
// How deep notices may nest before the tree refuses to move its selection or
// expand on a handler's request: a handler that asks for the change it is
// being told about would otherwise recurse without end.
constexpr int kTreeMaxNoticeDepth = 16;

// Orders by bytes with only A to Z folded, so "Tree" and "tREE" give 0. When one text begins the
// other, the shorter comes first: "ab" before "abc". Insertion, sorting and type-ahead all rely on
// this one order.
int CompareTreeTexts(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // Plain char may be signed; without the cast a byte from 0x80 up would count as negative and
    // sort before the letters.
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Uses a drawing context of its own, so labels can be measured outside a paint, as hit testing
// does.
int32_t TreeTextWidth(const gfx::Font& font, const std::string& text) {
  if (text.empty()) return 0;
  gfx::DrawContext dc;
  dc.SelectFont(&font);
  return dc.GetTextExtent(text).cx;
}

// Half the 32-bit range is kept free so that callers can still add a row height or an indent
// without overflow: 2000000000 becomes 1073741823.
int32_t ClampTreeCoordinate(int64_t v) {
  return int32_t(std::clamp<int64_t>(v, INT32_MIN / 2, INT32_MAX / 2));
}

}  // namespace

// The links own nothing. Each item is owned by its entry in nodes_, the hidden root by root_, so
// unlinking a node does not free it and erasing the entry does.
struct TreeView::Node {
  TreeItem id = 0;
  Node* parent = nullptr;
  Node* first = nullptr;
  Node* last = nullptr;
  Node* next = nullptr;
  Node* prev = nullptr;
  std::string text;
  LPARAM lParam = 0;
  uint32_t state = 0;  // tvis::kBold, kExpanded, kExpandedOnce
  // Set by the caller to claim children before there are any: the item gets a button and can be
  // expanded, which gives the parent its chance to insert them.
  bool childrenMark = false;
  bool deleting = false;   // its subtree is being deleted
  bool noticed = false;    // its delete notice has been sent
  bool expanding = false;  // its expanding notice is out
};

// The root is not in nodes_, so Find does not return it and it is not counted. Its null parent
// ends every walk upwards.
TreeView::TreeView() : root_(std::make_unique<Node>()) {
  root_->id = tvi::kRoot;
  root_->state = tvis::kExpanded;
}

TreeView::~TreeView() {
  // Destroyed here, while this object still handles its messages.
  if (created()) Destroy();
}

// ---------------------------------------------------------------------------
// C++ helpers that send messages.

TreeItem TreeView::InsertItem(const std::string& text, TreeItem parent, LPARAM data,
                              bool hasChildren) {
  TreeInsert insert;
  insert.parent = parent;
  insert.item.mask = tvif::kText | tvif::kParam | tvif::kChildren;
  insert.item.text = text;
  insert.item.lParam = data;
  insert.item.children = hasChildren ? 1 : 0;
  return InsertItem(insert);
}

// An empty result means either an item without text or no such item.
std::string TreeView::GetItemText(TreeItem item) {
  TreeViewItem record;
  record.mask = tvif::kText;
  record.item = item;
  return GetItem(&record) ? record.text : std::string();
}

bool TreeView::SetItemText(TreeItem item, const std::string& text) {
  TreeViewItem record;
  record.mask = tvif::kText;
  record.item = item;
  record.text = text;
  return SetItem(record);
}

LPARAM TreeView::GetItemData(TreeItem item) {
  TreeViewItem record;
  record.mask = tvif::kParam;
  record.item = item;
  return GetItem(&record) ? record.lParam : 0;
}

bool TreeView::SetItemData(TreeItem item, LPARAM data) {
  TreeViewItem record;
  record.mask = tvif::kParam;
  record.item = item;
  record.lParam = data;
  return SetItem(record);
}

// Of the bits in the mask, only bold and expanded have an effect. Expanding this way sends neither
// the expanding nor the expanded notice; DoExpand does.
bool TreeView::SetItemState(TreeItem item, uint32_t state, uint32_t mask) {
  TreeViewItem record;
  record.mask = tvif::kState;
  record.item = item;
  record.state = state;
  record.stateMask = mask;
  return SetItem(record);
}

bool TreeView::ItemHasChildren(TreeItem item) {
  TreeViewItem record;
  record.mask = tvif::kChildren;
  record.item = item;
  return GetItem(&record) && record.children != 0;
}

bool TreeView::GetItemRect(TreeItem item, Rect* rect, bool labelOnly) {
  if (!rect) return false;
  // The message reads left as a flag before it writes the rectangle. If the item has no row, the
  // call fails and the flag is still there.
  rect->left = labelOnly ? 1 : 0;
  return Send(tvm::kGetItemRect, WPARAM(item), reinterpret_cast<LPARAM>(rect)) != 0;
}

// ---------------------------------------------------------------------------
// Items.

TreeView::Node* TreeView::Find(TreeItem item) const {
  // Zero and the root are refused here, so operations meant for real items cannot touch the hidden
  // root by accident.
  if (item == 0 || item == tvi::kRoot) return nullptr;
  auto it = nodes_.find(item);
  return it == nodes_.end() ? nullptr : it->second.get();
}

// For the operations where "no item" sensibly means the top level: inserting, sorting and asking
// for the first child.
TreeView::Node* TreeView::FindOrRoot(TreeItem item) {
  if (item == 0 || item == tvi::kRoot) return root_.get();
  return Find(item);
}

bool TreeView::HasChildrenOrMark(const Node* node) {
  return node->first != nullptr || node->childrenMark;
}

// The walk starts at the item itself, so an item counts as under itself. DoDelete needs that to
// notice that the doomed item is the selected one.
bool TreeView::IsUnder(TreeItem item, TreeItem ancestor) const {
  for (const Node* n = Find(item); n && n != root_.get(); n = n->parent)
    if (n->id == ancestor) return true;
  return false;
}

// The selected bit is not stored in the node but derived from selected_, so two items can never
// claim it at once.
uint32_t TreeView::StateOf(const Node* node) const {
  return node->state | (node->id == selected_ ? tvis::kSelected : 0);
}

// Takes copies rather than pointers, so the record stays readable even if the handler deletes the
// item. For 0 or an item that went, the record is returned as it was constructed.
TreeViewItem TreeView::NoticeItem(TreeItem item) const {
  TreeViewItem record;
  const Node* n = Find(item);
  if (!n) return record;
  record.mask = tvif::kHandle | tvif::kState | tvif::kParam | tvif::kText | tvif::kChildren;
  record.item = n->id;
  record.state = StateOf(n);
  record.stateMask = ~0u;
  record.text = n->text;
  record.children = HasChildrenOrMark(n) ? 1 : 0;
  record.lParam = n->lParam;
  return record;
}

// A null "after" puts the node first. "after" must already be a child of "parent", and the node
// must not be linked elsewhere. With an empty parent both ends are set to the node. The row list
// is left to the caller.
void TreeView::LinkAfter(Node* parent, Node* after, Node* node) {
  node->parent = parent;
  node->prev = after;
  node->next = after ? after->next : parent->first;
  if (node->next) {
    node->next->prev = node;
  } else {
    parent->last = node;
  }
  if (after) {
    after->next = node;
  } else {
    parent->first = node;
  }
}

// The node keeps its own children, so a whole subtree comes off in one step. It must have a
// parent, which rules out the root.
void TreeView::Unlink(Node* node) {
  Node* parent = node->parent;
  if (node->prev) {
    node->prev->next = node->next;
  } else {
    parent->first = node->next;
  }
  if (node->next) {
    node->next->prev = node->prev;
  } else {
    parent->last = node->prev;
  }
  node->parent = node->next = node->prev = nullptr;
}

TreeItem TreeView::DoInsert(const TreeInsert& insert) {
  Node* parent = FindOrRoot(insert.parent);
  // Nothing goes under an item that is being deleted: it would go with it
  // unannounced.
  if (!parent || parent->deleting) return 0;
  auto node = std::make_unique<Node>();
  // The counter only moves on and freed handles are not handed out again. That is what lets a
  // stale handle find nothing instead of some newer item.
  node->id = nextId_++;
  const TreeViewItem& in = insert.item;
  if (in.mask & tvif::kText) node->text = in.text;
  if (in.mask & tvif::kParam) node->lParam = in.lParam;
  if (in.mask & tvif::kChildren) node->childrenMark = in.children != 0;
  if (in.mask & tvif::kState) {
    // The other state bits are dropped: selection belongs to selected_, and the expanded-once bit
    // is worked out on the next line.
    const uint32_t settable = in.stateMask & (tvis::kBold | tvis::kExpanded);
    node->state = in.state & settable;
    if (node->state & tvis::kExpanded) node->state |= tvis::kExpandedOnce;
  }
  // The end is also the fallback when insertAfter names an item that is gone or that has another
  // parent.
  Node* after = parent->last;
  if (insert.insertAfter == tvi::kFirst) {
    after = nullptr;
  } else if (insert.insertAfter == tvi::kSort) {
    after = nullptr;
    // Stops at the first larger text, so equal texts keep their order of insertion: a second "b"
    // put into a, b, c lands after the first. This gives a sorted result only if the siblings were
    // sorted before.
    for (Node* c = parent->first; c && CompareTreeTexts(c->text, node->text) <= 0; c = c->next)
      after = c;
  } else if (insert.insertAfter != tvi::kLast) {
    Node* sibling = Find(insert.insertAfter);
    if (sibling && sibling->parent == parent) after = sibling;
  }
  // Taken before the move into the map, after which "node" is empty.
  Node* raw = node.get();
  LinkAfter(parent, after, raw);
  const TreeItem id = raw->id;
  nodes_.emplace(id, std::move(node));
  // Under a collapsed parent the new item has no row, so the cached rows and the scroll range
  // still hold and one row to repaint is enough.
  if (parent != root_.get() && !(parent->state & tvis::kExpanded)) {
    // The rows stay; the parent may have gained its button.
    InvalidateItem(parent->id);
  } else {
    RowsChanged();
  }
  return id;
}

// Prefers the next sibling, then the previous one, then the parent. With a, b, c, removing b gives
// c and removing c gives b. The last top-level item leaves 0, no selection.
TreeItem TreeView::SelectionAfterRemoving(TreeItem doomed) const {
  const Node* n = Find(doomed);
  if (!n) return 0;
  if (n->next) return n->next->id;
  if (n->prev) return n->prev->id;
  return n->parent != root_.get() ? n->parent->id : 0;
}

// The node must be unlinked first, or its parent and siblings would point at freed memory. The
// caller must then call RowsChanged, as the cached rows may still name these nodes.
void TreeView::FreeSubtree(Node* node) {
  // Gathered first, freed after: no freed node is walked. No recursion, so
  // that a deep chain of items costs no stack.
  std::vector<TreeItem> ids;
  std::vector<Node*> stack{node};
  while (!stack.empty()) {
    Node* n = stack.back();
    stack.pop_back();
    ids.push_back(n->id);
    for (Node* c = n->first; c; c = c->next)
      stack.push_back(c);
  }
  for (TreeItem id : ids)
    nodes_.erase(id);
}

// Works in four steps: move the selection out, mark what goes, announce each item, then unlink and
// free. Nothing is freed by this call before all its notices are out, so handlers can still query
// the doomed items. False means there was nothing to delete or the control was destroyed in a
// notice.
bool TreeView::DoDelete(TreeItem item) {
  // Only the root stands for every item: a 0 that meant "no item" (nothing
  // selected, say) must not empty the tree.
  if (item == 0) return false;
  const bool all = item == tvi::kRoot;
  if (!all) {
    const Node* n = Find(item);
    if (!n || n->deleting) return false;
  }
  // The selection leaves first, while the item is still there to be named;
  // a refusal does not hold, since nothing may stay selected that is gone.
  if (selected_ != 0 && (all || IsUnder(selected_, item))) {
    // When notices are already nested too deep this changes nothing, and the check after the
    // freeing clears the selection instead.
    ChangeSelection(all ? 0 : SelectionAfterRemoving(item), tvc::kUnknown, true);
    if (!IsWindow(this)) return false;
    if (!all && !Find(item)) return true;  // the parent deleted it meanwhile
  }
  // What goes: the item and everything below it as they are now. A notice
  // may delete some of them itself (each gets one notice) or insert items
  // elsewhere, which stay.
  std::vector<TreeItem> doomed;
  {
    std::vector<Node*> stack;
    if (all) {
      // Pushed from last to first so that they pop from first to last. An item A with children B
      // and C is announced as A, B, C.
      for (Node* c = root_->last; c; c = c->prev)
        stack.push_back(c);
    } else {
      stack.push_back(Find(item));
    }
    while (!stack.empty()) {
      Node* n = stack.back();
      stack.pop_back();
      // From here on inserts below this item and further requests to delete it are refused. Node
      // pointers may be held in this loop because it sends no notice.
      n->deleting = true;
      doomed.push_back(n->id);
      for (Node* c = n->last; c; c = c->prev)
        stack.push_back(c);
    }
  }
  for (TreeItem id : doomed) {
    Node* n = Find(id);
    // A handler may empty the whole tree while this loop runs. What it freed is not found, and
    // what it announced is not announced twice.
    if (!n || n->noticed) continue;
    // Set before the notice goes out, so that a nested deletion started by the handler already
    // sees it.
    n->noticed = true;
    Notify(tvn::kDeleteItem, 0, id, 0);
    if (!IsWindow(this)) return false;
  }
  std::vector<TreeItem> tops;
  if (all) {
    // Only marked items go: a top-level item that a handler inserted during the notices is
    // unmarked and stays.
    for (Node* c = root_->first; c; c = c->next)
      if (c->deleting) tops.push_back(c->id);
  } else {
    tops.push_back(item);
  }
  for (TreeItem id : tops) {
    // Looked up once more, since a nested deletion may have freed it already.
    if (Node* n = Find(id)) {
      Unlink(n);
      FreeSubtree(n);
    }
  }
  // A notice may have selected one of the doomed items again.
  if (!Find(selected_)) selected_ = 0;
  // Until this rebuild the cached rows may hold pointers to freed nodes, so nothing may read them
  // between the freeing and this line.
  RowsChanged();
  return true;
}

// Sends no notices, so node pointers can be kept throughout. Levels wait on a list instead of
// recursing, and only the links change: handles, selection and expansion stay as they were.
void TreeView::DoSort(Node* parent, bool recurse) {
  std::vector<Node*> pending{parent};
  std::vector<Node*> children;
  while (!pending.empty()) {
    Node* p = pending.back();
    pending.pop_back();
    children.clear();
    for (Node* c = p->first; c; c = c->next)
      children.push_back(c);
    // Stable, so items whose texts differ only in case keep their present order.
    std::stable_sort(children.begin(), children.end(), [](const Node* a, const Node* b) {
      return CompareTreeTexts(a->text, b->text) < 0;
    });
    p->first = p->last = nullptr;
    for (Node* c : children) {
      c->next = c->prev = nullptr;
      // p->last is the child linked just before, so each one is appended and the sorted order
      // becomes the sibling order.
      LinkAfter(p, p->last, c);
      if (recurse && c->first) pending.push_back(c);
    }
  }
  RowsChanged();
}

// Applies the plain fields first and the expansion last, because collapsing can move the selection
// and so send notices, after which the node pointer is no longer good.
bool TreeView::DoSetItem(const TreeViewItem& in) {
  Node* n = Find(in.item);
  if (!n) return false;
  if (in.mask & tvif::kText) n->text = in.text;
  if (in.mask & tvif::kParam) n->lParam = in.lParam;
  if (in.mask & tvif::kChildren) n->childrenMark = in.children != 0;
  bool expandTo = false;
  bool setExpanded = false;
  if (in.mask & tvif::kState) {
    if (in.stateMask & tvis::kBold) n->state = (n->state & ~tvis::kBold) | (in.state & tvis::kBold);
    if (in.stateMask & tvis::kExpanded) {
      expandTo = (in.state & tvis::kExpanded) != 0;
      // Only a real change goes further; setting the state an item already has does not rebuild
      // the rows.
      setExpanded = expandTo != ((n->state & tvis::kExpanded) != 0);
    }
  }
  // Repaints the full row rather than the label, so that a shorter new text leaves nothing of the
  // old one behind.
  InvalidateItem(in.item);
  if (setExpanded) SetExpandedState(in.item, expandTo);
  return IsWindow(this);
}

// ---------------------------------------------------------------------------
// Notices, selection and expansion.

LRESULT TreeView::Notify(int32_t code, uint32_t action, TreeItem oldItem, TreeItem newItem,
                         Point point) {
  TreeViewNotify record;
  record.header.code = code;
  record.action = action;
  record.itemOld = NoticeItem(oldItem);
  record.itemNew = NoticeItem(newItem);
  record.point = point;
  // Handlers may send messages that lead back here, so this counts the notices now in progress.
  // ChangeSelection and DoExpand refuse once it reaches the limit.
  ++noticeDepth_;
  const LRESULT answer = NotifyParent(&record.header);
  // If the handler destroyed the control, its members must not be touched any more.
  if (IsWindow(this)) --noticeDepth_;
  return answer;
}

// Asks the parent first, where a nonzero answer refuses unless forced, then makes the change and
// reports it. Choosing the present selection succeeds without a notice. False covers a missing
// item, a refusal, nesting too deep and a control destroyed on the way.
bool TreeView::ChangeSelection(TreeItem to, uint32_t action, bool forced) {
  if (to != 0 && !Find(to)) return false;
  if (to == selected_) return true;
  if (noticeDepth_ >= kTreeMaxNoticeDepth) return false;
  const LRESULT refused = Notify(tvn::kSelChanging, action, selected_, to);
  if (!IsWindow(this)) return false;
  if (refused != 0 && !forced) return false;
  // The parent may have deleted the item it was told about.
  if (to != 0 && !Find(to)) return false;
  // Read again after the question, since the handler may have moved the selection itself. If A was
  // selected, B was asked for and the handler chose C, the change is reported as from C to B.
  const TreeItem old = selected_;
  if (old == to) return true;
  // Set before the second notice, so a handler that queries the selection sees the new one, and
  // one that asks for the same item again returns at once.
  selected_ = to;
  InvalidateItem(old);
  InvalidateItem(to);
  Notify(tvn::kSelChanged, action, old, to);
  return IsWindow(this);
}

// Changes the state without asking or telling the parent about the expansion. Collapsing keeps the
// expanded-once bit.
void TreeView::SetExpandedState(TreeItem item, bool expanded) {
  Node* n = Find(item);
  if (!n) return;
  if (expanded) {
    n->state |= tvis::kExpanded | tvis::kExpandedOnce;
  } else {
    n->state &= ~tvis::kExpanded;
  }
  // Comes before the selection moves, so that a handler told of the move already sees the new
  // rows.
  RowsChanged();
  // A collapsed item takes over the selection it hides.
  if (!expanded && selected_ != item && IsUnder(selected_, item))
    ChangeSelection(item, tvc::kUnknown);
}

// Success means the item is in the wanted state, so a request that changes nothing succeeds
// silently. Otherwise the parent is asked, the state is set and the parent is told. Callers must
// check IsWindow before they go on.
bool TreeView::DoExpand(TreeItem item, uint32_t code) {
  Node* n = Find(item);
  if (!n) return false;
  const bool expanded = (n->state & tvis::kExpanded) != 0;
  bool want = false;
  // Bits outside the toggle mask are ignored.
  switch (code & tve::kToggle) {
    case tve::kCollapse:
      want = false;
      break;
    case tve::kExpand:
      want = true;
      break;
    case tve::kToggle:
      want = !expanded;
      break;
    default:
      return false;
  }
  if (want == expanded) return true;
  // A mark without real children is enough, because the parent may fill the item in while it
  // handles the expanding notice. Collapsing has no such condition.
  if (want && !HasChildrenOrMark(n)) return false;
  // Asked again while the parent is being asked: the first request decides.
  if (n->expanding || noticeDepth_ >= kTreeMaxNoticeDepth) return false;
  const uint32_t action = want ? tve::kExpand : tve::kCollapse;
  n->expanding = true;
  const LRESULT refused = Notify(tvn::kItemExpanding, action, 0, item);
  if (!IsWindow(this)) return false;
  n = Find(item);
  if (n) n->expanding = false;
  if (refused != 0 || !n || n->deleting) return false;
  // The handler can have done this only by setting the item's state, as DoExpand refuses while
  // "expanding" is set. No expanded notice follows in that case.
  if (((n->state & tvis::kExpanded) != 0) == want) return true;  // the parent did it
  SetExpandedState(item, want);
  // Collapsing may have moved the selection, and those notices can delete the item or destroy the
  // control.
  if (!IsWindow(this) || !Find(item)) return false;
  Notify(tvn::kItemExpanded, action, 0, item);
  return IsWindow(this);
}

// Collects handles before it opens anything, since each expansion sends notices. For c inside b
// inside a, both closed, it opens a and then b. A refusal stops it, and ancestors opened so far
// stay open.
bool TreeView::ExpandAncestors(TreeItem item) {
  std::vector<TreeItem> chain;
  const Node* n = Find(item);
  if (!n) return false;
  for (const Node* a = n->parent; a && a != root_.get(); a = a->parent)
    if (!(a->state & tvis::kExpanded)) chain.push_back(a->id);
  // Outermost first, as a user would open them.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!DoExpand(*it, tve::kExpand)) return false;
    if (!IsWindow(this)) return false;
  }
  // A handler may have deleted the item or closed an ancestor again, so only an actual row counts
  // as success.
  return Find(item) != nullptr && RowOf(item) >= 0;
}

bool TreeView::DoEnsureVisible(TreeItem item) {
  if (!ExpandAncestors(item) || !IsWindow(this)) return false;
  const int row = RowOf(item);
  if (row < 0) return false;
  // At least one row is assumed even when the control is lower than a row.
  const int perPage = std::max(1, CountPerPage());
  // Scrolls as little as possible. With 5 rows to a page and row 0 on top, row 7 asks for top 3
  // and becomes the last whole row; a row above the view becomes the first.
  if (row < top_) {
    SetTop(row);
  } else if (row >= top_ + perPage) {
    SetTop(row - perPage + 1);
  }
  return true;
}

// ---------------------------------------------------------------------------
// Rows and geometry.

const std::vector<TreeView::Row>& TreeView::Rows() const {
  // The list is built only when someone asks after a change. It holds node pointers, so every
  // change to links or expansion must end in RowsChanged before the list is read again, and
  // callers must not use the reference across a notice.
  if (!rowsDirty_) return rows_;
  rowsDirty_ = false;
  rows_.clear();
  const Node* root = root_.get();
  Node* n = root->first;
  int32_t depth = 0;
  while (n) {
    rows_.push_back(Row{n, depth});
    // Children get rows only below an expanded item, one level deeper than their parent.
    if ((n->state & tvis::kExpanded) && n->first) {
      n = n->first;
      ++depth;
      continue;
    }
    // At the end of a sibling list, climbs to the nearest ancestor that has a next sibling. With A
    // open over B, followed by C, the rows are A at 0, B at 1 and C at 0. Reaching the root ends
    // the walk.
    while (n != root && !n->next) {
      n = n->parent;
      --depth;
    }
    if (n == root) break;
    n = n->next;
  }
  return rows_;
}

void TreeView::RowsChanged() {
  rowsDirty_ = true;
  // The last top that still fills the view: 10 rows with 4 to a page give 6. Shrinking the list
  // can leave top_ beyond that, so it is pulled back here.
  const int maxTop = std::max(0, int(Rows().size()) - std::max(1, CountPerPage()));
  top_ = std::clamp(top_, 0, maxTop);
  UpdateScrollBar();
  Invalidate();
}

// Searches the rows in order. An item below a collapsed ancestor gives -1 just like one that does
// not exist, so -1 does not prove that the item went.
int TreeView::RowOf(TreeItem item) const {
  if (item == 0) return -1;
  const std::vector<Row>& rows = Rows();
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].node->id == item) return int(i);
  return -1;
}

int32_t TreeView::RowHeight() const {
  const gfx::Font* font = &ControlFont(this);
  // Measured once per font and recognised by its address; a negative height forces a new
  // measurement.
  if (font != heightFont_ || textHeight_ < 0) {
    heightFont_ = font;
    gfx::DrawContext dc;
    dc.SelectFont(font);
    textHeight_ = dc.GetTextExtent("Ag").cy;
  }
  // Never below 13, the button box plus 4. A text height of 16 gives 18.
  return std::max(textHeight_ + 2, kTreeButtonBox + 4);
}

int TreeView::CountPerPage() const {
  // Counts whole rows only: a height of 100 with rows of 18 gives 5. It can be 0 in a very low
  // control, so callers that need a page raise it to 1.
  return std::max(0, GetClientRect().Height() / std::max(1, RowHeight()));
}

int32_t TreeView::LevelLeft(int32_t depth) const {
  // Lines at the root take one extra column on the left. At depth 2 with an indent of 19, the
  // label starts at 57 with that style and at 38 without. The product is formed in 64 bits to
  // survive deep trees.
  const int64_t levels = int64_t(depth) + ((style() & tvs::kLinesAtRoot) ? 1 : 0);
  return ClampTreeCoordinate(levels * indent_);
}

bool TreeView::HasButton(const Row& row) const {
  // Without lines at the root a top-level label starts at the left edge, so there is no column for
  // its button.
  return (style() & tvs::kHasButtons) && (row.depth > 0 || (style() & tvs::kLinesAtRoot)) &&
         HasChildrenOrMark(row.node);
}

const gfx::Font& TreeView::FontOf(const Node* node) const {
  const gfx::Font& base = ControlFont(this);
  if (!(node->state & tvis::kBold)) return base;
  // The bold font is derived from the control's font on first use and rebuilt when that font is a
  // different object.
  if (!boldFont_ || boldOf_ != &base) {
    boldFont_ = std::make_unique<gfx::Font>(base.face(), base.height(), 700, base.italic(),
                                            base.escapement());
    boldOf_ = &base;
  }
  return *boldFont_;
}

Rect TreeView::RowRect(int row) const {
  const int32_t h = RowHeight();
  // Measured from the top row: with rows of 18, row 7 under top 5 starts at 36, and row 3 starts
  // at -36, above the view.
  const int32_t top = ClampTreeCoordinate(int64_t(row - top_) * h);
  return Rect{0, top, GetClientRect().right, top + h};
}

// The row must be a valid index into Rows(). The width is measured in the item's own font, since
// bold text is wider, and the padding is added on both sides.
Rect TreeView::LabelRect(int row) const {
  const Row& r = Rows()[size_t(row)];
  const Rect whole = RowRect(row);
  const int32_t left = LevelLeft(r.depth);
  const int32_t width = TreeTextWidth(FontOf(r.node), r.node->text) + 2 * kTreeLabelPad;
  return Rect{left, whole.top, ClampTreeCoordinate(int64_t(left) + width), whole.bottom};
}

Rect TreeView::ButtonRect(int row) const {
  const Rect whole = RowRect(row);
  const int32_t left = LevelLeft(Rows()[size_t(row)].depth);
  // The whole indent column beside the label at full row height, so the area that takes the click
  // is larger than the box drawn in it.
  return Rect{left - indent_, whole.top, left, whole.bottom};
}

TreeItem TreeView::DoHitTest(TreeHitTestInfo* info) const {
  const Rect client = GetClientRect();
  const Point p = info->point;
  info->flags = 0;
  info->item = 0;
  // Outside the client area several flags can be set together, such as above and to the left, and
  // no item is named.
  if (p.y < 0) info->flags |= tvht::kAbove;
  if (p.y >= client.bottom) info->flags |= tvht::kBelow;
  if (p.x < 0) info->flags |= tvht::kToLeft;
  if (p.x >= client.right) info->flags |= tvht::kToRight;
  if (info->flags) return 0;
  // With rows of 18 and row 5 on top, a point at y 40 is 2 rows down, so it hits row 7.
  const int64_t row = int64_t(top_) + p.y / std::max(1, RowHeight());
  const std::vector<Row>& rows = Rows();
  if (row >= int64_t(rows.size())) {
    info->flags = tvht::kNowhere;
    return 0;
  }
  const Rect label = LabelRect(int(row));
  const Rect button = ButtonRect(int(row));
  // The label is tested before the button, and the button counts only if the item shows one. All
  // four results name the item, so callers must look at the flags to know whether the label itself
  // was hit.
  if (p.x >= label.left && p.x < label.right) {
    info->flags = tvht::kOnItemLabel;
  } else if (p.x >= label.right) {
    info->flags = tvht::kOnItemRight;
  } else if (HasButton(rows[size_t(row)]) && p.x >= button.left && p.x < button.right) {
    info->flags = tvht::kOnItemButton;
  } else {
    info->flags = tvht::kOnItemIndent;
  }
  info->item = rows[size_t(row)].node->id;
  return info->item;
}

void TreeView::InvalidateItem(TreeItem item) {
  // An item without a row has nothing on screen, so 0, deleted and hidden items can be passed
  // freely.
  const int row = RowOf(item);
  if (row < 0) return;
  const Rect r = RowRect(row);
  Invalidate(&r);
}

// ---------------------------------------------------------------------------
// Scrolling.

void TreeView::SetTop(int row) {
  const int maxTop = std::max(0, int(Rows().size()) - std::max(1, CountPerPage()));
  // Callers may pass any row, such as a wheel step past either end, and leave the limits to this
  // line.
  row = std::clamp(row, 0, maxTop);
  if (row == top_) return;
  top_ = row;
  UpdateScrollBar();
  Invalidate();
}

void TreeView::UpdateScrollBar() {
  // If showing or hiding the bar resizes the client area, the size message calls this method
  // again; the flag stops that second round.
  if (inScrollUpdate_ || !created()) return;
  inScrollUpdate_ = true;
  const int count = int(Rows().size());
  const int perPage = CountPerPage();
  ScrollInfo v;
  v.mask = ScrollInfo::kRange | ScrollInfo::kPage | ScrollInfo::kPos;
  v.min = 0;
  // The range ends at the last row index. For 10 rows and a page of 4 that is 0 to 9, and the
  // furthest position that keeps a full page is 6, the same limit SetTop uses.
  v.max = std::max(0, count - 1);
  v.page = uint32_t(std::max(1, perPage));
  v.pos = top_;
  SetScrollInfo(sb::kVert, v);
  const bool want = count > perPage;
  // Called only when the answer changes, since this runs after every change to the rows.
  if (want != shownV_) {
    shownV_ = want;
    ShowScrollBar(sb::kVert, want);
  }
  inScrollUpdate_ = false;
}

// ---------------------------------------------------------------------------
// Input.

void TreeView::OnButtonDown(Point p, bool doubleClick) {
  if (GetFocus() != this) {
    SetFocus();
    // The parent hears of the focus and may destroy the tree there.
    if (!IsWindow(this)) return;
  }
  // Tested after the focus change, because the parent may have altered the tree while it heard of
  // the focus.
  TreeHitTestInfo hit;
  hit.point = p;
  const TreeItem item = DoHitTest(&hit);
  if (hit.flags & tvht::kOnItemButton) {
    // A quick second press on a button toggles again, as the first did.
    DoExpand(item, tve::kToggle);
    if (!IsWindow(this)) return;
    Notify(nm::kClick, 0, 0, item, p);
    return;
  }
  // Only a press on the label selects. One to the right of it or in the indent is still reported
  // with the item.
  if (hit.flags & tvht::kOnItemLabel) {
    ChangeSelection(item, tvc::kByMouse);
    if (!IsWindow(this)) return;
  }
  if (!doubleClick) {
    Notify(nm::kClick, 0, 0, item, p);
    return;
  }
  // A nonzero answer means that the parent dealt with the double click, and the item is then not
  // toggled.
  const LRESULT handled = Notify(nm::kDblClk, 0, 0, item, p);
  if (!IsWindow(this) || handled != 0 || !(hit.flags & tvht::kOnItemLabel)) return;
  // The handler may have deleted the item.
  const Node* n = Find(item);
  if (n && HasChildrenOrMark(n)) DoExpand(item, tve::kToggle);
}

void TreeView::SelectByKey(TreeItem item) {
  if (item == 0) return;
  ChangeSelection(item, tvc::kByKeyboard);
  // The parent may refuse or choose another item, and the view should not scroll to an item that
  // was not selected.
  if (IsWindow(this) && selected_ == item) DoEnsureVisible(item);
}

void TreeView::OnKeyDown(uint32_t key) {
  TreeKeyDown record;
  record.header.code = tvn::kKeyDown;
  record.key = key;
  // The parent hears of the key before the tree acts, and its answer is not used. The rows are
  // read afterwards because it may have changed the tree.
  NotifyParent(&record.header);
  if (!IsWindow(this)) return;
  const std::vector<Row>& rows = Rows();
  if (rows.empty()) {
    if (key == vk::kReturn) Notify(nm::kReturn, 0, 0, 0);
    return;
  }
  const int last = int(rows.size()) - 1;
  // This is -1 when nothing is selected, or when the selected item has no row; the up, down and
  // page keys then start at the first row.
  const int current = RowOf(selected_);
  // One row less than a page, so a row of the old view stays in sight: with 5 rows visible it
  // moves 4.
  const int page = std::max(1, CountPerPage() - 1);
  // Clamped, so moving past either end stays on the first or last row. The handle is read before
  // SelectByKey sends notices that could make the list stale.
  auto rowItem = [&rows, last](int row) { return rows[size_t(std::clamp(row, 0, last))].node->id; };
  const Node* sel = Find(selected_);
  switch (key) {
    case vk::kUp:
      SelectByKey(rowItem(current < 0 ? 0 : current - 1));
      break;
    case vk::kDown:
      SelectByKey(rowItem(current < 0 ? 0 : current + 1));
      break;
    case vk::kHome:
      SelectByKey(rowItem(0));
      break;
    case vk::kEnd:
      SelectByKey(rowItem(last));
      break;
    case vk::kPrior:
      SelectByKey(rowItem(current < 0 ? 0 : current - page));
      break;
    case vk::kNext:
      SelectByKey(rowItem(current < 0 ? 0 : current + page));
      break;
    case vk::kRight:
      if (!sel) break;
      // The first press opens the item and the next one steps to its first child. The left key
      // mirrors this: close first, then go to the parent.
      if (!(sel->state & tvis::kExpanded) && HasChildrenOrMark(sel)) {
        DoExpand(sel->id, tve::kExpand);
      } else if ((sel->state & tvis::kExpanded) && sel->first) {
        SelectByKey(sel->first->id);
      }
      break;
    case vk::kLeft:
      if (!sel) break;
      if ((sel->state & tvis::kExpanded) && HasChildrenOrMark(sel)) {
        DoExpand(sel->id, tve::kCollapse);
      } else if (sel->parent != root_.get()) {
        SelectByKey(sel->parent->id);
      }
      break;
    case vk::kBack:
      // Goes to the parent without closing anything, unlike the left key.
      if (sel && sel->parent != root_.get()) SelectByKey(sel->parent->id);
      break;
    case vk::kAdd:
    case vk::kOemPlus:
      if (sel) DoExpand(sel->id, tve::kExpand);
      break;
    case vk::kSubtract:
    case vk::kOemMinus:
      if (sel) DoExpand(sel->id, tve::kCollapse);
      break;
    case vk::kReturn:
      Notify(nm::kReturn, 0, 0, selected_);
      break;
    default:
      break;
  }
}

void TreeView::OnChar(uint32_t ch) {
  // Type-ahead: the next row whose text starts with the character.
  if (ch < 0x21 || ch > 0x7E) return;
  const std::vector<Row>& rows = Rows();
  const int n = int(rows.size());
  if (n == 0) return;
  const int start = RowOf(selected_);
  const std::string prefix(1, char(ch));
  // Starts after the selection and tests the selection itself last, so pressing a letter again
  // moves to the next match. With 4 rows and row 2 selected, the order is 3, 0, 1, 2. Without a
  // selection start is -1 and the search begins at row 0.
  for (int k = 1; k <= n; ++k) {
    const Node* node = rows[size_t((start + k + n) % n)].node;
    // Case does not matter. An item without text yields an empty string, which matches no
    // character.
    if (CompareTreeTexts(node->text.substr(0, 1), prefix) == 0) {
      SelectByKey(node->id);
      return;
    }
  }
}

// ---------------------------------------------------------------------------
// Painting.

void TreeView::PaintButton(gfx::DrawContext& dc, const Rect& cell, bool expanded) {
  // A cell from 0 to 19 has its middle at 9, and the box runs from 5 to 14.
  const int32_t cx = (cell.left + cell.right) / 2;
  const int32_t cy = (cell.top + cell.bottom) / 2;
  const Rect box{cx - kTreeButtonBox / 2, cy - kTreeButtonBox / 2,
                 cx - kTreeButtonBox / 2 + kTreeButtonBox,
                 cy - kTreeButtonBox / 2 + kTreeButtonBox};
  dc.FillRect(box, GetSysColorBrush(color::kWindow));
  dc.FrameRect(box, GetSysColorBrush(color::kButtonShadow));
  const gfx::Brush* ink = GetSysColorBrush(color::kWindowText);
  dc.FillRect(Rect{box.left + 2, cy, box.right - 2, cy + 1}, ink);
  // The bar drawn above is the minus of an open item; this upright stroke turns it into the plus
  // of a closed one.
  if (!expanded) dc.FillRect(Rect{cx, box.top + 2, cx + 1, box.bottom - 2}, ink);
}

void TreeView::PaintLines(gfx::DrawContext& dc, int row) {
  const Row& r = Rows()[size_t(row)];
  const bool atRoot = (style() & tvs::kLinesAtRoot) != 0;
  const Rect whole = RowRect(row);
  const int32_t cy = (whole.top + whole.bottom) / 2;
  const int32_t right = whole.right;
  const gfx::Color c = GetSysColor(color::kButtonShadow);
  // Dots on the pixels whose coordinates add up to an even number, so that
  // the lines of neighbouring rows join in one pattern.
  auto dotsDown = [&](int32_t x, int32_t y0, int32_t y1) {
    if (x < 0 || x >= right) return;
    // Moves the start down by one when the coordinates add up to an odd number: at x 9 from y 18
    // the first dot falls on y 19.
    for (int32_t y = y0 + ((x + y0) & 1); y < y1; y += 2)
      dc.SetPixel(x, y, c);
  };
  auto dotsAcross = [&](int32_t x0, int32_t x1, int32_t y) {
    for (int32_t x = std::max(0, x0 + ((x0 + y) & 1)); x < std::min(x1, right); x += 2)
      dc.SetPixel(x, y, c);
  };
  const int64_t levels = int64_t(r.depth) + (atRoot ? 1 : 0);
  // A top-level item without lines at the root has no column to draw in.
  if (levels == 0) return;
  const int32_t labelLeft = LevelLeft(r.depth);
  // The middle of the column left of the label, where the button is centred too: a label at 38
  // with an indent of 19 gives 28.
  const int32_t cx = labelLeft - indent_ + indent_ / 2;
  const Node* n = r.node;
  dotsAcross(cx, labelLeft, cy);
  // Up to the item above (its parent or previous sibling), down to the next
  // sibling.
  if (n->prev || n->parent != root_.get()) dotsDown(cx, whole.top, cy);
  if (n->next) dotsDown(cx, cy, whole.bottom);
  // Through the row for every ancestor that has a later sibling.
  int32_t x = cx;
  // Each step up the tree moves one column left. Without lines at the root the top-level ancestor
  // has no column: x turns negative and the walk ends.
  for (const Node* a = n->parent; a && a != root_.get() && x >= 0; a = a->parent) {
    x -= indent_;
    if (x < 0) break;
    if (a->next) dotsDown(x, whole.top, whole.bottom);
  }
}

void TreeView::Paint() {
  PaintInfo info;
  gfx::DrawContext* dc = BeginPaint(&info);
  if (!dc) return;
  const Rect client = GetClientRect();
  // Needed because the erase message reports itself done without drawing anything.
  dc->FillRect(client, GetSysColorBrush(color::kWindow));
  const std::vector<Row>& rows = Rows();
  const bool focused = GetFocus() == this;
  const bool showSelection = focused || (style() & tvs::kShowSelAlways);
  const int perPage = CountPerPage();
  dc->SetBkMode(gfx::BkMode::kTransparent);
  // Runs one row beyond the whole ones, so that a row cut off by the lower edge is painted as
  // well.
  for (int i = top_; i <= top_ + perPage && size_t(i) < rows.size(); ++i) {
    const Row& r = rows[size_t(i)];
    if (style() & tvs::kHasLines) PaintLines(*dc, i);
    // Drawn after the lines, so that the filled box covers the dots that pass through it.
    if (HasButton(r)) PaintButton(*dc, ButtonRect(i), (r.node->state & tvis::kExpanded) != 0);
    const Rect label = LabelRect(i);
    const bool selected = r.node->id == selected_;
    gfx::Color text = IsEnabled() ? GetSysColor(color::kWindowText) : GetSysColor(color::kGrayText);
    if (selected && showSelection) {
      // Without the focus the selection keeps a quieter look.
      dc->FillRect(label, GetSysColorBrush(focused ? color::kHighlight : color::kButtonFace));
      text = GetSysColor(focused ? color::kHighlightText : color::kButtonText);
    }
    dc->SelectFont(&FontOf(r.node));
    dc->SetTextColor(text);
    dc->DrawText(r.node->text,
                 Rect{label.left + kTreeLabelPad, label.top, label.right, label.bottom},
                 gfx::text::kLeft | gfx::text::kSingleLine | gfx::text::kVCenter);
    if (selected && focused) dc->DrawFocusRect(label);
  }
  EndPaint(&info);
}

// ---------------------------------------------------------------------------
// The handler.

LRESULT TreeView::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  // OnMessage clears this for messages that should go on to the default handling, even if it has
  // acted on them itself.
  bool handled = true;
  const LRESULT result = OnMessage(message, wParam, lParam, &handled);
  // A parent may have destroyed the tree in a notice.
  if (handled || !IsWindow(this)) return result;
  return DefaultProc(message, wParam, lParam);
}

LRESULT TreeView::OnMessage(uint32_t message, WPARAM wParam, LPARAM lParam, bool* handled) {
  switch (message) {
    case msg::kCreate: {
      // The default handling comes first; if it reports failure with a negative result, that is
      // passed on and nothing is set up.
      const LRESULT r = DefaultProc(message, wParam, lParam);
      if (r < 0) return r;
      UpdateScrollBar();
      return 0;
    }
    case msg::kSize:
      // A taller control lowers the furthest top, so the present one is clamped again. SetTop
      // returns early when the row stays, so the scroll bar needs its own call to learn the new
      // page size.
      SetTop(top_);
      UpdateScrollBar();
      Invalidate();
      return 0;
    case msg::kSetFont:
      DefaultProc(message, wParam, lParam);
      // The caches recognise a font by its address, which a new font could share with the old one,
      // so they are dropped outright.
      textHeight_ = -1;
      boldFont_.reset();
      boldOf_ = nullptr;
      RowsChanged();
      return 0;
    case msg::kGetDlgCode:
      return dlgc::kWantArrows | dlgc::kWantChars;
    case msg::kEraseBackground:
      return 1;  // the paint covers the whole client area
    case msg::kPaint:
      Paint();
      return 0;
    case msg::kSysColorChange:
      Invalidate();
      *handled = false;
      return 0;
    case msg::kSetFocus:
      InvalidateItem(selected_);
      Notify(nm::kSetFocus, 0, 0, selected_);
      return 0;
    case msg::kKillFocus:
      InvalidateItem(selected_);
      Notify(nm::kKillFocus, 0, 0, selected_);
      return 0;
    case msg::kVScroll: {
      const int perPage = std::max(1, CountPerPage());
      const std::optional<int32_t> to =
          ScrollTarget(LowWord(wParam), top_, 1, perPage,
                       ThumbPosition(this, sb::kVert, wParam, lParam), int(Rows().size()));
      if (to) SetTop(*to);
      return 0;
    }
    case msg::kMouseWheel:
      // The signed cast keeps the direction: a value of 120 moves 3 rows up and -120 moves 3 rows
      // down.
      SetTop(top_ - int16_t(HighWord(wParam)) / 40);
      return 0;
    case msg::kLButtonDown:
    case msg::kLButtonDblClk:
      OnButtonDown(LParamToPoint(lParam), message == msg::kLButtonDblClk);
      return 0;
    case msg::kRButtonDown:
      return 0;
    case msg::kRButtonUp: {
      TreeHitTestInfo hit;
      hit.point = LParamToPoint(lParam);
      // The item is only reported; a right click does not select it.
      const TreeItem item = DoHitTest(&hit);
      // A parent that handles the right click has no context menu asked of it.
      eatContextMenu_ = Notify(nm::kRClick, 0, 0, item, hit.point) != 0;
      return 0;
    }
    case msg::kContextMenu:
      // Reads and clears the flag in one step, so one handled right click suppresses one context
      // menu and later requests pass through.
      if (std::exchange(eatContextMenu_, false)) return 0;
      *handled = false;
      return 0;
    case msg::kKeyDown:
      OnKeyDown(uint32_t(wParam));
      return 0;
    case msg::kChar:
      OnChar(uint32_t(wParam));
      return 0;

    case tvm::kInsertItem: {
      const auto* insert = reinterpret_cast<const TreeInsert*>(lParam);
      return insert ? LRESULT(DoInsert(*insert)) : 0;
    }
    case tvm::kDeleteItem:
      return DoDelete(TreeItem(lParam)) ? 1 : 0;
    case tvm::kExpand:
      return DoExpand(TreeItem(lParam), uint32_t(wParam)) ? 1 : 0;
    case tvm::kGetItemRect: {
      auto* r = reinterpret_cast<Rect*>(lParam);
      if (!r) return 0;
      const int row = RowOf(TreeItem(wParam));
      if (row < 0) return 0;
      *r = r->left != 0 ? LabelRect(row) : RowRect(row);
      return 1;
    }
    case tvm::kGetCount:
      // The hidden root is not in the map, so only real items are counted.
      return LRESULT(nodes_.size());
    case tvm::kGetIndent:
      return indent_;
    case tvm::kSetIndent:
      // An indent of 0 becomes 4 and one of 1000 becomes 256. The indent shifts rows only
      // sideways, so a repaint is enough and the row list stays.
      indent_ = int32_t(std::clamp<intptr_t>(intptr_t(wParam), kTreeMinIndent, kTreeMaxIndent));
      Invalidate();
      return 1;
    case tvm::kGetNextItem: {
      const TreeItem item = TreeItem(lParam);
      const std::vector<Row>& rows = Rows();
      auto idOf = [](const Node* n) { return n ? LRESULT(n->id) : 0; };
      // These requests either need no item or accept the root, so they are answered before the
      // lookup that refuses both.
      switch (uint32_t(wParam)) {
        case tvgn::kRoot:
          return idOf(root_->first);
        case tvgn::kCaret:
          return LRESULT(selected_);
        case tvgn::kFirstVisible:
          return size_t(top_) < rows.size() ? LRESULT(rows[size_t(top_)].node->id) : 0;
        case tvgn::kLastVisible:
          // The last row of the whole list, even if it is scrolled out of view.
          return rows.empty() ? 0 : LRESULT(rows.back().node->id);
        case tvgn::kChild: {
          const Node* n = FindOrRoot(item);
          return n ? idOf(n->first) : 0;
        }
        default:
          break;
      }
      const Node* n = Find(item);
      if (!n) return 0;
      switch (uint32_t(wParam)) {
        case tvgn::kNext:
          return idOf(n->next);
        case tvgn::kPrevious:
          return idOf(n->prev);
        case tvgn::kParent:
          // The hidden root is not handed out; a top-level item reports no parent.
          return n->parent == root_.get() ? 0 : idOf(n->parent);
        case tvgn::kNextVisible:
        case tvgn::kPreviousVisible: {
          const int row = RowOf(item);
          if (row < 0) return 0;
          // Neighbours in row order, not siblings: the step may lead into a child or back out to
          // another level, and the row may lie outside the view.
          const int to = row + (wParam == tvgn::kNextVisible ? 1 : -1);
          return to >= 0 && size_t(to) < rows.size() ? LRESULT(rows[size_t(to)].node->id) : 0;
        }
        default:
          return 0;
      }
    }
    case tvm::kSelectItem: {
      const TreeItem item = TreeItem(lParam);
      // Zero passes, because for the caret it means to clear the selection.
      if (item != 0 && !Find(item)) return 0;
      if (wParam == tvgn::kFirstVisible) {
        if (!ExpandAncestors(item) || !IsWindow(this)) return 0;
        // SetTop limits the row, so an item near the end comes into view without reaching the top.
        SetTop(RowOf(item));
        return 1;
      }
      if (wParam != tvgn::kCaret) return 0;
      if (item != 0) {
        // Shown before it is announced, so that the parent sees it where
        // the user will.
        ExpandAncestors(item);
        if (!IsWindow(this) || !Find(item)) return 0;
      }
      if (!ChangeSelection(item, tvc::kUnknown)) return 0;
      // A handler of the change may have selected something else, and the view should then not
      // jump back to this item.
      if (item != 0 && selected_ == item) DoEnsureVisible(item);
      return IsWindow(this) ? 1 : 0;
    }
    case tvm::kGetItem: {
      auto* record = reinterpret_cast<TreeViewItem*>(lParam);
      const Node* n = record ? Find(record->item) : nullptr;
      if (!n) return 0;
      // Only the fields named in the mask are written; the rest of the caller's record stays as it
      // was.
      if (record->mask & tvif::kText) record->text = n->text;
      if (record->mask & tvif::kParam) record->lParam = n->lParam;
      // An empty state mask asks for all the bits.
      if (record->mask & tvif::kState)
        record->state = StateOf(n) & (record->stateMask ? record->stateMask : ~0u);
      if (record->mask & tvif::kChildren) record->children = HasChildrenOrMark(n) ? 1 : 0;
      return 1;
    }
    case tvm::kSetItem: {
      const auto* record = reinterpret_cast<const TreeViewItem*>(lParam);
      return record && DoSetItem(*record) ? 1 : 0;
    }
    case tvm::kGetItemState: {
      const Node* n = Find(TreeItem(wParam));
      return n ? LRESULT(StateOf(n) & uint32_t(lParam)) : 0;
    }
    case tvm::kGetVisibleCount:
      return CountPerPage();
    case tvm::kHitTest: {
      auto* info = reinterpret_cast<TreeHitTestInfo*>(lParam);
      return info ? LRESULT(DoHitTest(info)) : 0;
    }
    case tvm::kSortChildren: {
      // A handle of 0 sorts the top level.
      Node* n = FindOrRoot(TreeItem(lParam));
      if (!n) return 0;
      DoSort(n, wParam != 0);
      return 1;
    }
    case tvm::kEnsureVisible:
      return DoEnsureVisible(TreeItem(lParam)) ? 1 : 0;
    default:
      *handled = false;
      return 0;
  }
}

// ---------------------------------------------------------------------------

void RegisterTreeControlClass() {
  WindowClass tree;
  tree.name = control_class::kTreeView;
  // The tree handles double clicks as a message of their own, so its class asks for them.
  tree.style = cs::kDoubleClicks;
  tree.backgroundColor = color::kWindow + 1;
  tree.factory = [] { return new TreeView(); };
  RegisterWindowClass(tree);
}

}  // namespace ui
