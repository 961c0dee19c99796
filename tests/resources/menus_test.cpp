// The reader of menu resources: the tree it makes, and the forms it refuses
// (alone and inside a module, which is then refused whole).
#include <gtest/gtest.h>

#include <span>
#include <vector>

#include "resources/resources.h"

namespace {

namespace mi = res::menu_item;

// A well-formed menu, so that where it is used below only the order of the ids can be the cause of
// a refusal.
constexpr res::MENU_ITEM kFlat[] = {{0, 5, "One"}, {mi::kEnd | mi::kDisabled, 6, "Two"}};

TEST(MenuResourceReader, TreeKeepsOrderFlagsAndNesting) {
  // The list is flat: a popup's items follow it directly, and kEnd marks the last item of a level.
  // "Recent" is the last item of "&File" and opens a level of its own, which "A" closes. Since
  // "Recent" had already ended "&File", the next item, "E&xit", belongs to the top level again and
  // ends it.
  const res::MENU_ITEM items[] = {
      {mi::kPopup, 0, "&File"},           {0, 1, "&Open\tCtrl+O"},
      {mi::kSeparator, 7, nullptr},       {mi::kPopup | mi::kEnd, 9, "Recent"},
      {mi::kChecked | mi::kEnd, 11, "A"}, {mi::kRadio | mi::kEnd, 3, "E&xit"},
  };
  res::MENU_TREE tree;
  ASSERT_TRUE(res::ReadMenuResource(items, &tree));
  ASSERT_EQ(tree.items.size(), 2u);
  const res::MENU_NODE& file = tree.items[0];
  EXPECT_EQ(file.text, "&File");
  EXPECT_EQ(file.flags, mi::kPopup);
  ASSERT_EQ(file.items.size(), 3u);
  EXPECT_EQ(file.items[0].text, "&Open\tCtrl+O");
  EXPECT_EQ(file.items[0].id, 1);
  EXPECT_EQ(file.items[1].flags, mi::kSeparator);
  // The list gives 7 for the separator and 9 for the sub-menu, so the zeros show that the reader
  // drops these ids and does not merely copy what it finds.
  EXPECT_EQ(file.items[1].id, 0) << "a separator has no id";
  EXPECT_EQ(file.items[2].id, 0) << "nor has a sub-menu item";
  EXPECT_EQ(file.items[2].flags, mi::kPopup) << "the end flag is dropped";
  ASSERT_EQ(file.items[2].items.size(), 1u);
  EXPECT_EQ(file.items[2].items[0].flags, mi::kChecked);
  EXPECT_EQ(tree.items[1].flags, mi::kRadio);
  EXPECT_EQ(tree.items[1].id, 3);
}

TEST(MenuResourceReader, MalformedFormsAreRefused) {
  // A chain of sub-menus one level deeper than allowed.
  std::vector<res::MENU_ITEM> tooDeep;
  // The loop runs one time more than the limit. Each popup also carries kEnd because it is the
  // only item of its level, so the depth is the only thing wrong with the list.
  for (int i = 0; i <= res::kMaxMenuDepth; ++i)
    tooDeep.push_back({uint16_t(mi::kPopup | mi::kEnd), 0, "p"});
  tooDeep.push_back({mi::kEnd, 1, "leaf"});
  // Without the first popup exactly kMaxMenuDepth are left above the leaf, the deepest form that
  // must still be read.
  std::vector<res::MENU_ITEM> deepest(tooDeep.begin() + 1, tooDeep.end());

  const res::MENU_ITEM noEnd[] = {{0, 1, "a"}, {0, 2, "b"}};
  const res::MENU_ITEM subWithoutEnd[] = {{mi::kPopup | mi::kEnd, 0, "p"}, {0, 1, "a"}};
  const res::MENU_ITEM trailing[] = {{mi::kEnd, 1, "a"}, {mi::kEnd, 2, "b"}};
  const res::MENU_ITEM unknownFlag[] = {{mi::kEnd | 0x4000, 1, "a"}};
  // The item after it would make a complete sub-menu, so the refusal can only come from the two
  // flags standing together.
  const res::MENU_ITEM separatorPopup[] = {{mi::kSeparator | mi::kPopup | mi::kEnd, 0, nullptr},
                                           {mi::kEnd, 1, "a"}};
  const res::MENU_ITEM nullText[] = {{mi::kEnd, 1, nullptr}};
  const res::MENU_ITEM popupAtEnd[] = {{mi::kPopup | mi::kEnd, 0, "p"}};
  // A separator may go without text, unlike the ordinary item in nullText.
  const res::MENU_ITEM separatorOk[] = {{mi::kSeparator | mi::kEnd, 0, nullptr}};
  struct Case {
    const char* meaning;
    std::span<const res::MENU_ITEM> items;
    bool ok;
  } cases[] = {
      {"empty bar", {}, true},
      {"a lone separator", separatorOk, true},
      {"nesting at the limit", deepest, true},
      {"nesting past the limit", tooDeep, false},
      {"top level without an end", noEnd, false},
      {"sub-menu running off the list", subWithoutEnd, false},
      {"items after the end", trailing, false},
      {"unknown flag", unknownFlag, false},
      {"separator that is a sub-menu", separatorPopup, false},
      {"item without text", nullText, false},
      {"sub-menu without items", popupAtEnd, false},
  };
  for (const Case& c : cases) {
    res::MENU_TREE tree;
    tree.items.resize(3);  // left over from before: must not survive
    // The refused lists include some that go wrong only after valid items, such as the one with
    // items after the end. The tree must be empty then too, not filled up to the fault.
    EXPECT_EQ(res::ReadMenuResource(c.items, &tree), c.ok) << c.meaning;
    if (!c.ok) {
      EXPECT_TRUE(tree.items.empty()) << c.meaning;
    }
    // A module holding the menu is refused as a whole.
    const res::MENU_RESOURCE menus[] = {{1, c.items}};
    // The module check has to agree with the reader in both directions: a menu the reader accepts
    // must not make the module malformed either.
    res::MODULE_RESOURCES tables;
    tables.menus = menus;
    EXPECT_EQ(res::ModuleIsWellFormed(tables), c.ok) << c.meaning;
  }
  // Both menus are readable on their own; only their ids, 2 before 1, break the ascending order.
  const res::MENU_RESOURCE unsorted[] = {{2, kFlat}, {1, kFlat}};
  res::MODULE_RESOURCES tables;
  tables.menus = unsorted;
  EXPECT_EQ(res::RegisterModule(&tables), res::kNoModule);
}

}  // namespace
