// The reader of menu resources: items in reading order, each level closed by
// an item carrying the end flag.
#include "resources/resources.h"

namespace res {

namespace {

class MenuReader {
 public:
  explicit MenuReader(std::span<const MENU_ITEM> items) : items_(items) {}

  // Reads one level up to and including its end item.
  bool ReadLevel(int depth, std::vector<MENU_NODE>* out) {
    if (depth > kMaxMenuDepth) return false;
    for (;;) {
      if (next_ >= items_.size()) return false;  // the level has no end item
      const MENU_ITEM& item = items_[next_++];
      if ((item.flags & ~menu_item::kKnown) != 0) return false;
      const bool separator = (item.flags & menu_item::kSeparator) != 0;
      const bool popup = (item.flags & menu_item::kPopup) != 0;
      if (separator && popup) return false;
      if (!separator && item.text == nullptr) return false;
      MENU_NODE node;
      node.flags = uint16_t(item.flags & ~menu_item::kEnd);
      node.id = separator || popup ? 0 : item.id;
      if (item.text != nullptr && !separator) node.text = item.text;
      if (popup && !ReadLevel(depth + 1, &node.items)) return false;
      out->push_back(std::move(node));
      if (item.flags & menu_item::kEnd) return true;
    }
  }

  bool AtEnd() const { return next_ == items_.size(); }

 private:
  std::span<const MENU_ITEM> items_;
  size_t next_ = 0;
};

}  // namespace

bool ReadMenuResource(std::span<const MENU_ITEM> items, MENU_TREE* out) {
  out->items.clear();
  // An empty bar is a menu too.
  if (items.empty()) return true;
  MenuReader reader(items);
  if (!reader.ReadLevel(0, &out->items) || !reader.AtEnd()) {
    out->items.clear();
    return false;
  }
  return true;
}

bool LoadMenuResource(int32_t id, MENU_TREE* out, ModuleId module) {
  out->items.clear();
  const MENU_RESOURCE* menu = FindMenuResource(id, module);
  return menu != nullptr && ReadMenuResource(menu->items, out);
}

}  // namespace res
