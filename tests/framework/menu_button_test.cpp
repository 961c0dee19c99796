// The menu button: its sub-items built from menus and turned back into
// menus, its archive body and the workspace versions that carry the
// tear-off id, copies and comparisons of whole sub-item trees, and how the
// bar it joins decides its arrow and its look.
#include "framework/kiv_menu_bar.h"
#include "framework/kiv_menu_button.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/kiv_commands_usage.h"
#include "framework/kiv_framework.h"
#include "framework/kiv_global_data.h"
#include "framework/kiv_keyboard.h"
#include "framework/kiv_popup_menu.h"
#include "framework/kiv_popup_menu_bar.h"
#include "framework/kiv_toolbar.h"
#include "framework/kiv_workspace.h"
#include "platform/archive.h"
#include "platform/menu.h"
#include "platform/runtime_class.h"
#include "platform/window_testing.h"
#include "resources/accelerators.h"
#include "settings/settings_store.h"
#include "toolbar_fixture.h"

// A named namespace: the test files are compiled in batches.
namespace menu_button_test {

constexpr const char* kVersionSection = "MenuButtonTest";

class MenuButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::testing::ResetPlatform();
    KIVGlobal().UpdateSysColors();
    KIVGlobal().UpdateFonts();
  }
  void TearDown() override {
    CKIVToolBar::SetLargeIcons(false);
    ui::testing::ResetPlatform();
    AppProfile().RemoveSectionTree(kVersionSection);
    AppProfile().Flush();
  }
};

// One item of a menu as the tests compare them: kind, id, text, column
// break, default mark and the items below a sub-menu.
struct ItemShape {
  std::string kind;  // "item", "separator", "popup"
  uint32_t id = 0;
  std::string text;
  bool columnBreak = false;
  bool isDefault = false;
  std::vector<ItemShape> below;
};

std::vector<ItemShape> ShapeOf(const ui::Menu& menu) {
  std::vector<ItemShape> shape;
  const uint32_t defaultId = menu.GetDefaultItem(false);
  for (int i = 0; i < menu.GetItemCount(); ++i) {
    const uint32_t state = menu.GetState(uint32_t(i), ui::mf::kByPosition);
    ItemShape item;
    item.text = menu.GetString(uint32_t(i), ui::mf::kByPosition);
    item.columnBreak = (state & ui::mf::kMenuBreak) != 0;
    if (state & ui::mf::kPopup) {
      item.kind = "popup";
      item.below = ShapeOf(*menu.GetSubMenu(i));
    } else if (state & ui::mf::kSeparator) {
      item.kind = "separator";
    } else {
      item.kind = "item";
      item.id = menu.GetItemId(i);
      item.isDefault = item.id == defaultId;
    }
    shape.push_back(std::move(item));
  }
  return shape;
}

void ExpectSameShape(const std::vector<ItemShape>& a, const std::vector<ItemShape>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    SCOPED_TRACE("item " + std::to_string(i) + " " + a[i].text);
    EXPECT_EQ(a[i].kind, b[i].kind);
    EXPECT_EQ(a[i].id, b[i].id);
    EXPECT_EQ(a[i].text, b[i].text);
    EXPECT_EQ(a[i].columnBreak, b[i].columnBreak);
    EXPECT_EQ(a[i].isDefault, b[i].isDefault);
    ExpectSameShape(a[i].below, b[i].below);
  }
}

// A File menu with the forms a menu resource holds: key texts, a
// separator, a nested sub-menu with an empty sub-menu inside, a second
// column, and a default item that is disabled.
std::unique_ptr<ui::Menu> SampleMenu() {
  auto menu = ui::Menu::CreatePopup();
  menu->Append(ui::mf::kString, 57600, "&New\tCtrl+N");
  menu->Append(ui::mf::kString | ui::mf::kGrayed, 57601, "&Open...");
  menu->AppendSeparator();
  auto recent = ui::Menu::CreatePopup();
  recent->Append(ui::mf::kString, 57616, "Recent File");
  recent->AppendSubMenu(ui::mf::kPopup, ui::Menu::CreatePopup(), "&Nothing");
  menu->AppendSubMenu(ui::mf::kPopup, std::move(recent), "Recent &Files");
  menu->Append(ui::mf::kString | ui::mf::kMenuBreak, 57665, "E&xit");
  menu->SetDefaultItem(57601, false);
  return menu;
}

CKIVToolbarMenuButton* SubItem(const CKIVToolbarMenuButton& button, size_t index) {
  auto it = button.m_subItems.begin();
  std::advance(it, index);
  return dynamic_cast<CKIVToolbarMenuButton*>(*it);
}

TEST_F(MenuButtonTest, ImportReadsEveryKindOfItem) {
  auto menu = SampleMenu();
  CKIVToolbarMenuButton button(0, menu.get(), -1, "&File");
  EXPECT_EQ(button.m_strText, "&File");
  ASSERT_EQ(button.m_subItems.size(), 5u);
  struct Expect {
    uint32_t command;
    const char* text;
    bool isDefault;
    bool columnBreak;
    size_t below;
  };
  const Expect expected[] = {
      {57600, "&New\tCtrl+N", false, false, 0},
      {57601, "&Open...", true, false, 0},
      {0, "", false, false, 0},
      {kKIVSubMenuCommand, "Recent &Files", false, false, 2},
      {57665, "E&xit", false, true, 0},
  };
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    const CKIVToolbarMenuButton* item = SubItem(button, i);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->m_nCommand, expected[i].command);
    EXPECT_EQ(item->m_strText, expected[i].text);
    EXPECT_EQ(item->m_isDefault, expected[i].isDefault);
    EXPECT_EQ((item->m_nStyle & kKIVMenuColumnBreak) != 0, expected[i].columnBreak);
    EXPECT_EQ(item->m_subItems.size(), expected[i].below);
  }
  // A null menu, or one that is gone, leaves no items.
  button.CreateFromMenu(nullptr);
  EXPECT_TRUE(button.m_subItems.empty());
  auto dead = ui::Menu::CreatePopup();
  dead->Append(ui::mf::kString, 57600, "New");
  const ui::Menu* gone = dead.get();
  dead.reset();
  button.CreateFromMenu(gone);
  EXPECT_TRUE(button.m_subItems.empty());
}

TEST_F(MenuButtonTest, ImportThenExportGivesTheSameMenu) {
  auto menu = SampleMenu();
  CKIVToolbarMenuButton button(0, menu.get(), -1, "&File");
  std::unique_ptr<ui::Menu> exported = button.CreateMenu();
  ASSERT_NE(exported, nullptr);
  EXPECT_TRUE(exported->isPopup());
  ExpectSameShape(ShapeOf(*exported), ShapeOf(*menu));
  // And once more through a second button, as a bar read back would.
  CKIVToolbarMenuButton again(0, exported.get(), -1, "&File");
  EXPECT_TRUE(again.IsSameCommand(button));
}

// A sub-menu with nothing in it is still a sub-menu; a command button
// without items has no menu at all, a title or sub-menu item an empty one.
TEST_F(MenuButtonTest, ExportOfEmptyMenus) {
  CKIVToolbarMenuButton holder;
  auto* empty = new CKIVToolbarMenuButton;
  empty->m_nCommand = kKIVSubMenuCommand;
  empty->m_strText = "Empty";
  holder.m_subItems.push_back(empty);
  std::unique_ptr<ui::Menu> menu = holder.CreateMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->GetItemCount(), 1);
  EXPECT_NE(menu->GetState(0, ui::mf::kByPosition) & ui::mf::kPopup, 0u);
  ASSERT_NE(menu->GetSubMenu(0), nullptr);
  EXPECT_EQ(menu->GetSubMenu(0)->GetItemCount(), 0);
  EXPECT_EQ(menu->GetString(0, ui::mf::kByPosition), "Empty");

  struct Case {
    uint32_t command;
    bool menu;
  };
  for (const Case& c : {Case{0, true}, Case{kKIVSubMenuCommand, true}, Case{57600, false}}) {
    SCOPED_TRACE(c.command);
    CKIVToolbarMenuButton button;
    button.m_nCommand = c.command;
    std::unique_ptr<ui::Menu> made = button.CreateMenu();
    EXPECT_EQ(made != nullptr, c.menu);
    if (made) {
      EXPECT_EQ(made->GetItemCount(), 0);
    }
  }
}

// The tear-off id travels in the sub-menu's text while the tear-off
// manager exists; without it the text is left alone both ways.
TEST_F(MenuButtonTest, TearOffIdTravelsInTheItemText) {
  EXPECT_EQ(KIVTearOffItemText("&Tools", 0), "&Tools");
  EXPECT_EQ(KIVTearOffItemText("&Tools", 4321), "\0014321\001&Tools");
  std::string text = KIVTearOffItemText("&Tools", 4321);
  EXPECT_EQ(CKIVTearOffManager::ParseItemText(&text), 4321u);
  EXPECT_EQ(text, "&Tools");

  auto makeHolder = [] {
    auto holder = std::make_unique<CKIVToolbarMenuButton>();
    auto* tools = new CKIVToolbarMenuButton;
    tools->m_nCommand = kKIVSubMenuCommand;
    tools->m_strText = "&Tools";
    tools->SetTearOffId(4321);
    holder->m_subItems.push_back(tools);
    return holder;
  };
  {
    CKIVTearOffManager manager;
    auto holder = makeHolder();
    std::unique_ptr<ui::Menu> menu = holder->CreateMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetString(0, ui::mf::kByPosition), "\0014321\001&Tools");
    CKIVToolbarMenuButton back(0, menu.get(), -1);
    ASSERT_EQ(back.m_subItems.size(), 1u);
    EXPECT_EQ(SubItem(back, 0)->m_tearOffId, 4321u);
    EXPECT_TRUE(SubItem(back, 0)->IsTearOffMenu());
    EXPECT_EQ(SubItem(back, 0)->m_strText, "&Tools");
  }
  auto holder = makeHolder();
  std::unique_ptr<ui::Menu> menu = holder->CreateMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->GetString(0, ui::mf::kByPosition), "&Tools");
}

// Sub-item trees: n items, each "id" or "id(children)".
std::unique_ptr<CKIVToolbarMenuButton> Tree(
    uint32_t command,
    const std::vector<std::function<void(CKIVToolbarMenuButton&)>>& children = {}) {
  auto button = std::make_unique<CKIVToolbarMenuButton>();
  button->m_nCommand = command;
  for (const auto& add : children)
    add(*button);
  return button;
}
std::function<void(CKIVToolbarMenuButton&)> Leaf(uint32_t command) {
  return [command](CKIVToolbarMenuButton& parent) {
    auto* item = new CKIVToolbarMenuButton;
    item->m_nCommand = command;
    parent.m_subItems.push_back(item);
  };
}
std::function<void(CKIVToolbarMenuButton&)> Node(
    uint32_t command, std::vector<std::function<void(CKIVToolbarMenuButton&)>> children) {
  return [command, children](CKIVToolbarMenuButton& parent) {
    parent.m_subItems.push_back(Tree(command, children).release());
  };
}

TEST_F(MenuButtonTest, ButtonsAreTheSameOnlyWithTheSameWholeTree) {
  const auto base = Tree(0, {Leaf(1), Node(kKIVSubMenuCommand, {Leaf(2), Leaf(3)}), Leaf(4)});
  struct Case {
    const char* name;
    std::unique_ptr<CKIVToolbarMenuButton> other;
    bool same;
  };
  Case cases[] = {
      {"equal", Tree(0, {Leaf(1), Node(kKIVSubMenuCommand, {Leaf(2), Leaf(3)}), Leaf(4)}), true},
      {"other command", Tree(5, {Leaf(1), Node(kKIVSubMenuCommand, {Leaf(2), Leaf(3)}), Leaf(4)}),
       false},
      {"top order", Tree(0, {Leaf(4), Node(kKIVSubMenuCommand, {Leaf(2), Leaf(3)}), Leaf(1)}),
       false},
      {"nested order", Tree(0, {Leaf(1), Node(kKIVSubMenuCommand, {Leaf(3), Leaf(2)}), Leaf(4)}),
       false},
      {"nested item less", Tree(0, {Leaf(1), Node(kKIVSubMenuCommand, {Leaf(2)}), Leaf(4)}), false},
      {"nested item more",
       Tree(0, {Leaf(1), Node(kKIVSubMenuCommand, {Leaf(2), Leaf(3), Leaf(9)}), Leaf(4)}), false},
      {"item less", Tree(0, {Leaf(1), Node(kKIVSubMenuCommand, {Leaf(2), Leaf(3)})}), false},
      {"no items", Tree(0), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(base->IsSameCommand(*c.other), c.same);
    EXPECT_EQ(c.other->IsSameCommand(*base), c.same);
  }
  // A plain button is a menu button without items.
  CKIVToolbarButton plain(7, -1);
  EXPECT_TRUE(Tree(7)->IsSameCommand(plain));
  EXPECT_FALSE(Tree(7, {Leaf(1)})->IsSameCommand(plain));
}

// A button class of the test's own, to see that copies keep each item's
// class.
class MarkedButton : public CKIVToolbarButton {
 public:
  static const ui::RuntimeClass* Class() {
    static const ui::RuntimeClass* cls =
        ui::RegisterRuntimeClass("MenuButtonTestMarkedButton", CKIVToolbarButton::Class(), 1,
                                 [] { return static_cast<ui::RuntimeObject*>(new MarkedButton); });
    return cls;
  }
  const ui::RuntimeClass* GetRuntimeClass() const override { return Class(); }
  void CopyFrom(const CKIVToolbarButton& source) override {
    CKIVToolbarButton::CopyFrom(source);
    if (const auto* marked = dynamic_cast<const MarkedButton*>(&source)) mark = marked->mark;
  }
  int mark = 0;
};

TEST_F(MenuButtonTest, CopyIsDeepAndKeepsEachItemsClass) {
  auto source = Tree(0, {Leaf(1), Node(kKIVSubMenuCommand, {Leaf(2)})});
  source->m_isDefault = true;
  source->m_isRadio = true;
  source->SetTearOffId(77);
  auto* marked = new MarkedButton;
  marked->m_nCommand = 3;
  marked->mark = 42;
  source->m_subItems.push_back(marked);

  CKIVToolbarMenuButton copy;
  copy.m_subItems.push_back(new CKIVToolbarMenuButton);  // replaced, not kept
  copy.CopyFrom(*source);
  EXPECT_TRUE(copy.IsSameCommand(*source));
  EXPECT_TRUE(copy.m_isDefault);
  EXPECT_TRUE(copy.m_isRadio);
  EXPECT_EQ(copy.m_tearOffId, 77u);
  ASSERT_EQ(copy.m_subItems.size(), 3u);
  auto it = copy.m_subItems.begin();
  for (const CKIVToolbarButton* original : source->m_subItems) {
    EXPECT_NE(*it, original);
    EXPECT_EQ((*it)->GetRuntimeClass(), original->GetRuntimeClass());
    ++it;
  }
  const auto* markedCopy = dynamic_cast<const MarkedButton*>(copy.m_subItems.back());
  ASSERT_NE(markedCopy, nullptr);
  EXPECT_EQ(markedCopy->mark, 42);
  // The copy's nested items are its own.
  SubItem(copy, 1)->m_subItems.front()->m_nCommand = 99;
  EXPECT_EQ(SubItem(*source, 1)->m_subItems.front()->m_nCommand, 2u);
}

// A workspace that runs a step while the stored version it read is in
// force (before its load ends and makes the version the current one).
class VersionWorkspace : public CKIVWorkspace {
 public:
  void AfterLoadState() override {
    if (during) during();
  }
  std::function<void()> during;
};

std::vector<uint8_t> Stored(CKIVToolbarMenuButton& button) {
  ui::Archive out;
  button.Serialize(out);
  EXPECT_FALSE(out.Failed());
  return out.Bytes();
}

// The tear-off id is in the data only for a workspace whose stored data is
// current or newer than 4.70; older data neither writes nor reads it, and
// reading such data resets the id.
TEST_F(MenuButtonTest, TearOffIdFollowsTheStoredVersion) {
  auto button = Tree(0, {Leaf(1), Node(kKIVSubMenuCommand, {Leaf(2)})});
  button->m_strText = "&Edit";
  button->SetTearOffId(1234);

  std::vector<uint8_t> withoutId;
  {
    ASSERT_EQ(GetWorkspace(), nullptr);
    withoutId = Stored(*button);
  }
  struct Case {
    bool stored;
    int32_t major;
    int32_t minor;
    bool carriesId;
  };
  const Case cases[] = {
      {false, -1, -1, true},  // nothing stored yet: the current form
      {true, 4, 70, false},  {true, 4, 71, true}, {true, 3, 99, false},
      {true, 5, 0, true},    {true, 5, 51, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor));
    AppProfile().RemoveSectionTree(kVersionSection);
    if (c.stored) {
      const std::string key = std::string(kVersionSection) + "\\KIVControlBarVersion";
      AppProfile().WriteInt(key, "Major", c.major);
      AppProfile().WriteInt(key, "Minor", c.minor);
    }
    AppProfile().Flush();
    VersionWorkspace workspace;
    bool ran = false;
    workspace.during = [&] {
      ran = true;
      ASSERT_EQ(workspace.StoredMajor(), c.major);
      const std::vector<uint8_t> bytes = Stored(*button);
      // Each of the four menu buttons of the tree carries it.
      EXPECT_EQ(bytes.size(), withoutId.size() + (c.carriesId ? 4 * 4 : 0));
      // Reading its own form back.
      CKIVToolbarMenuButton read;
      read.SetTearOffId(55);
      ui::Archive in(bytes);
      read.Serialize(in);
      EXPECT_FALSE(in.Failed());
      EXPECT_EQ(in.BytesLeft(), 0u);
      EXPECT_EQ(read.m_tearOffId, c.carriesId ? 1234u : 0u);
      EXPECT_TRUE(read.IsSameCommand(*button));
      EXPECT_EQ(read.m_strText, "&Edit");
    };
    workspace.LoadState(kVersionSection);
    EXPECT_TRUE(ran);
  }
}

// Sub-item lists from outside: a cut body, a count past the bytes, a class
// that is no button and an unknown class all refuse; the button keeps no
// half-read items.
TEST_F(MenuButtonTest, DamagedOrForeignSubItemsRefuse) {
  auto button = Tree(0, {Leaf(1), Node(kKIVSubMenuCommand, {Leaf(2)})});
  const std::vector<uint8_t> good = Stored(*button);
  // The sub-item list starts after the base body (no workspace: no id).
  CKIVToolbarMenuButton bare;
  const size_t listAt = Stored(bare).size() - 2;

  auto withList = [&](std::vector<uint8_t> list) {
    std::vector<uint8_t> bytes(good.begin(), good.begin() + long(listAt));
    bytes.insert(bytes.end(), list.begin(), list.end());
    return bytes;
  };
  auto record = [](const std::string& cls) {
    std::vector<uint8_t> bytes{uint8_t(cls.size())};
    bytes.insert(bytes.end(), cls.begin(), cls.end());
    bytes.push_back(1);
    bytes.push_back(0);
    return bytes;
  };
  std::vector<uint8_t> foreign{1, 0};
  const std::vector<uint8_t> toolbar = record("CKIVToolBar");
  foreign.insert(foreign.end(), toolbar.begin(), toolbar.end());
  std::vector<uint8_t> unknown{1, 0};
  const std::vector<uint8_t> nobody = record("NoSuchButtonClass");
  unknown.insert(unknown.end(), nobody.begin(), nobody.end());

  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"cut in the list", std::vector<uint8_t>(good.begin(), good.end() - 3)},
      {"cut before the list", std::vector<uint8_t>(good.begin(), good.begin() + long(listAt))},
      {"count past the bytes", withList({0xFF, 0x7F})},
      {"not a button", withList(foreign)},
      {"unknown class", withList(unknown)},
  };
  ASSERT_NE(CKIVToolBar::Class(), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CKIVToolbarMenuButton read;
    read.m_subItems.push_back(new CKIVToolbarMenuButton);
    ui::Archive in(c.bytes);
    read.Serialize(in);
    EXPECT_TRUE(in.Failed());
    EXPECT_TRUE(read.m_subItems.empty());
  }
  // The untouched bytes read.
  CKIVToolbarMenuButton read;
  ui::Archive in(good);
  read.Serialize(in);
  EXPECT_FALSE(in.Failed());
  EXPECT_TRUE(read.IsSameCommand(*button));
}

TEST_F(MenuButtonTest, TheBarDecidesArrowAndLook) {
  toolbar_test::HookFrame frame;
  ASSERT_TRUE(frame.Make({100, 100, 700, 400}));
  CKIVMenuBar menuBar;
  CKIVPopupMenuBar items;
  CKIVToolBar toolbar;
  ASSERT_TRUE(menuBar.Create(&frame));
  ASSERT_TRUE(toolbar.Create(&frame, ui::ws::kChild | ui::ws::kVisible | ui::cbrs::kTop, 0xE801));

  enum Bar { kMenuBar, kItems, kToolbar, kNone };
  struct Case {
    Bar bar;
    uint32_t command;
    bool subItems;
    bool arrow;
    bool menuMode;
    bool textOnly;
  };
  const Case cases[] = {
      // A title on the menu bar has no arrow; a command with a menu there
      // is split.
      {kMenuBar, 0, true, false, false, true},
      {kMenuBar, 57600, true, true, false, true},
      {kMenuBar, 57600, false, false, false, true},
      // A menu's items: titles and sub-menus show the arrow.
      {kItems, 0, false, true, true, true},
      {kItems, kKIVSubMenuCommand, true, true, true, true},
      {kItems, 57600, false, false, true, true},
      // A toolbar's drop-down button.
      {kToolbar, 0, false, true, false, false},
      {kToolbar, 57600, true, true, false, false},
      {kToolbar, 57600, false, false, false, false},
      {kNone, 57600, true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(int(c.bar)) + " " + std::to_string(c.command));
    auto button =
        Tree(c.command, c.subItems ? std::vector{Leaf(1)}
                                   : std::vector<std::function<void(CKIVToolbarMenuButton&)>>{});
    button->SetImage(3);
    button->m_bShowImage = true;
    button->m_bShowText = false;
    button->m_menuMode = true;  // left from an earlier bar
    ui::Window* bar = c.bar == kMenuBar   ? static_cast<ui::Window*>(&menuBar)
                      : c.bar == kItems   ? static_cast<ui::Window*>(&items)
                      : c.bar == kToolbar ? static_cast<ui::Window*>(&toolbar)
                                          : nullptr;
    button->AttachToBar(bar);
    EXPECT_EQ(button->m_drawDownArrow, c.arrow);
    EXPECT_EQ(button->m_menuMode, c.menuMode);
    EXPECT_EQ(button->m_bShowText && !button->m_bShowImage, c.textOnly);
    EXPECT_EQ(button->m_parentWnd, bar);
  }
}

// ---------------------------------------------------------------------------
// Drawing.

constexpr gfx::Color kPaper = 0x00C0FFEE;

// A context over a fresh bitmap filled with this file's paper.
struct Canvas : toolbar_test::Canvas {
  Canvas(int32_t width, int32_t height) : toolbar_test::Canvas(width, height, kPaper) {}
};

// A title on the menu bar is text alone; the same title on a toolbar, and
// a split button on the menu bar, show the drop-down arrow at their end.
TEST_F(MenuButtonTest, MenuBarTitleDrawsNoArrow) {
  toolbar_test::HookFrame frame;
  ASSERT_TRUE(frame.Make({100, 100, 700, 400}));
  CKIVMenuBar menuBar;
  CKIVToolBar toolbar;
  ASSERT_TRUE(menuBar.Create(&frame));
  ASSERT_TRUE(toolbar.Create(&frame, ui::ws::kChild | ui::ws::kVisible | ui::cbrs::kTop, 0xE801));
  struct Case {
    const char* name;
    CKIVToolBar* bar;
    uint32_t command;
    bool arrow;
  };
  const Case cases[] = {
      {"menu bar title", &menuBar, 0, false},
      {"menu bar split button", &menuBar, 57600, true},
      {"toolbar title", &toolbar, 0, true},
      {"toolbar split button", &toolbar, 57600, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto button = Tree(c.command, {Leaf(1)});
    button->m_strText = "F";
    button->m_bShowText = true;
    button->AttachToBar(c.bar);
    Canvas canvas(60, 22);
    const gfx::Rect rect{0, 0, 60, 22};
    button->Draw(canvas.dc, rect, nullptr);
    const gfx::Size arrow = CKIVMenuImages::ImageSize();
    EXPECT_EQ(canvas.Ink({rect.right - arrow.cx - 2, 0, rect.right, rect.bottom}) > 0, c.arrow);
    EXPECT_GT(canvas.Ink({0, 0, 20, 22}), 0);  // the text
  }
}

// As a menu item: the sub-menu arrow right-aligned, the key text before
// it, the check mark in the image column of an item without an image.
TEST_F(MenuButtonTest, MenuItemDrawsArrowKeyTextAndCheckMark) {
  CKIVPopupMenuBar items;
  struct Case {
    const char* name;
    uint32_t command;
    const char* text;
    bool checked;
    bool arrow;
    bool key;
  };
  const Case cases[] = {
      {"sub-menu", kKIVSubMenuCommand, "More", false, true, false},
      {"key text", 57601, "Open\tCtrl+O", false, false, true},
      {"checked", 57602, "Grid", true, false, false},
  };
  const gfx::Size strip = CKIVMenuImages::ImageSize();
  const gfx::Rect rect{0, 0, 200, 20};
  const int32_t column = 2 + CKIVToolBar::GetMenuImageSize().cx + 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CKIVToolbarMenuButton button;
    button.m_nCommand = c.command;
    button.m_strText = c.text;
    if (c.checked) button.m_nStyle |= tbbs::kChecked;
    button.AttachToBar(&items);
    ASSERT_TRUE(button.m_menuMode);
    Canvas canvas(rect.right, rect.bottom);
    button.Draw(canvas.dc, rect, nullptr);
    EXPECT_EQ(canvas.Ink({rect.right - strip.cx, 0, rect.right, rect.bottom}) > 0, c.arrow);
    EXPECT_EQ(
        canvas.Ink({rect.right - strip.cx - 3 - 12, 0, rect.right - strip.cx - 3, rect.bottom}) > 0,
        c.key);
    EXPECT_EQ(canvas.Ink({3, 3, column, rect.bottom - 3}) > 0, c.checked);
    EXPECT_GT(canvas.Ink({column + 6, 0, column + 30, rect.bottom}), 0);  // the label
  }
}

// ---------------------------------------------------------------------------
// Opening and closing the popup for real.

// A frame that records the commands it is sent.
class CommandFrame : public toolbar_test::HookFrame {
 public:
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == ui::msg::kCommand) commands.push_back(uint32_t(wParam & 0xFFFF));
    return HookFrame::WindowProc(message, wParam, lParam);
  }
  std::vector<uint32_t> commands;
};

class MenuButtonPopupTest : public MenuButtonTest {
 protected:
  void SetUp() override {
    MenuButtonTest::SetUp();
    ui::testing::UseManualClock();
    menu_sound_testing::SetPlayer([](const std::string&) {});
    ASSERT_TRUE(frame_.Make({100, 100, 700, 400}));
  }
  void TearDown() override {
    // Popups a test left open close before the platform goes.
    for (int guard = 0; guard < 8 && CKIVPopupMenu::GetActiveMenu() != nullptr; ++guard)
      CKIVPopupMenu::GetActiveMenu()->CloseMenu(false);
    StopMenuSounds();
    menu_sound_testing::SetPlayer(nullptr);
    KIVCommandsUsage().ClearCounts();
    MenuButtonTest::TearDown();
  }
  // A bar in the frame holding the button, laid out.
  void MakeBar(CKIVToolBar& bar, CKIVToolbarMenuButton* button) {
    ASSERT_TRUE(bar.Create(&frame_));
    ASSERT_GE(bar.InsertButton(button), 0);
    if (auto* site = dynamic_cast<ui::ControlBarSite*>(bar.GetParent())) site->RecalcLayout();
    ui::testing::RunUntilIdle();
    bar.PlaceButtons();
    ASSERT_GT(button->m_rect.Width(), 0);
  }
  // A menu button with a menu of "Open" and a "More" sub-menu.
  static CKIVToolbarMenuButton* MenuButton(uint32_t command) {
    auto menu = ui::Menu::CreatePopup();
    menu->Append(ui::mf::kString, 57601, "&Open");
    auto more = ui::Menu::CreatePopup();
    more->Append(ui::mf::kString, 57603, "&Save");
    menu->AppendSubMenu(ui::mf::kPopup, std::move(more), "&More");
    return new CKIVToolbarMenuButton(command, menu.get(), -1, "Go");
  }

  CommandFrame frame_;
};

// A drop-down button with a command is split: the arrow opens the menu,
// the main part sends the command. Without a command the whole button
// opens the menu. A second press on an open menu closes it.
TEST_F(MenuButtonPopupTest, SplitButtonOpensOnTheArrowAndSendsOnTheMainPart) {
  struct Case {
    const char* name;
    uint32_t command;
    bool onArrow;
    bool opens;
  };
  const Case cases[] = {
      {"main part", 57600, false, false},
      {"arrow", 57600, true, true},
      {"title, main part", 0, false, true},
      {"title, arrow", 0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    frame_.commands.clear();
    CKIVToolBar bar;
    CKIVToolbarMenuButton* button = MenuButton(c.command);
    MakeBar(bar, button);
    ASSERT_TRUE(button->m_drawDownArrow);
    const gfx::Rect r = button->m_rect;
    const gfx::Point at{c.onArrow ? r.right - 3 : r.left + 3, (r.top + r.bottom) / 2};
    ui::testing::Click(&bar, at);
    ui::testing::RunUntilIdle();
    EXPECT_EQ(button->IsPopupOpen(), c.opens);
    EXPECT_EQ(frame_.commands, c.opens ? std::vector<uint32_t>{} : std::vector<uint32_t>{57600});
    if (c.opens) {
      // A title opens from anywhere: its press counts as one on the arrow.
      EXPECT_TRUE(button->m_clickedOnArrow);
      CKIVPopupMenu* popup = button->m_popupMenu;
      ASSERT_NE(popup, nullptr);
      EXPECT_EQ(popup->GetParentButton(), button);
      // Below the item, dropping down.
      const gfx::Rect screen = bar.ClientToScreen(r);
      EXPECT_EQ(popup->m_ptLocationInitial.x, screen.left);
      EXPECT_EQ(popup->m_ptLocationInitial.y, screen.bottom - 1);
      EXPECT_EQ(popup->GetDropDirection(), CKIVPopupMenu::kDropDown);
      EXPECT_EQ(popup->GetMenuBar()->GetCount(), 2);
      // The same press again closes it.
      EXPECT_TRUE(button->OnClick(&bar, false));
      ui::testing::RunUntilIdle();
      EXPECT_FALSE(button->IsPopupOpen());
      EXPECT_TRUE(frame_.commands.empty());
    }
  }
}

// A sub-menu opens right of its menu, its top two pixels above the item's;
// cancelling the outer button closes the whole chain, innermost first.
TEST_F(MenuButtonPopupTest, SubMenuOpensBesideItsMenuAndCancelClosesTheChain) {
  CKIVToolBar bar;
  CKIVToolbarMenuButton* button = MenuButton(0);
  MakeBar(bar, button);
  ASSERT_TRUE(button->OpenPopupMenu(&bar));
  EXPECT_FALSE(button->OpenPopupMenu(&bar));  // one popup at a time
  CKIVPopupMenu* popup = button->m_popupMenu;
  ASSERT_NE(popup, nullptr);
  ui::testing::RunUntilIdle();
  CKIVPopupMenuBar* items = popup->GetMenuBar();
  auto* more = dynamic_cast<CKIVToolbarMenuButton*>(items->GetButton(1));
  ASSERT_NE(more, nullptr);
  EXPECT_TRUE(more->m_menuMode);
  ASSERT_TRUE(more->OpenPopupMenu());
  CKIVPopupMenu* sub = more->m_popupMenu;
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->GetDropDirection(), CKIVPopupMenu::kDropRight);
  EXPECT_EQ(sub->m_ptLocationInitial.x, items->GetWindowRect().right + 1);
  EXPECT_EQ(sub->m_ptLocationInitial.y, items->ClientToScreen(more->m_rect).top - 2);
  EXPECT_EQ(sub->GetParentPopup(), popup);

  button->OnCancel();
  ui::testing::RunUntilIdle();
  EXPECT_FALSE(button->IsPopupOpen());
  EXPECT_EQ(CKIVPopupMenu::GetActiveMenu(), nullptr);
}

// While the popup runs a command it stays open through a cancel.
TEST_F(MenuButtonPopupTest, CancelWaitsForARunningCommand) {
  CKIVToolBar bar;
  CKIVToolbarMenuButton* button = MenuButton(0);
  MakeBar(bar, button);
  ASSERT_TRUE(button->OpenPopupMenu(&bar));
  CKIVPopupMenu* popup = button->m_popupMenu;
  popup->GetMenuBar()->SetInCommand(true);
  button->OnCancel();
  EXPECT_EQ(button->m_popupMenu, popup);
  popup->GetMenuBar()->SetInCommand(false);
  button->OnCancel();
  ui::testing::RunUntilIdle();
  EXPECT_FALSE(button->IsPopupOpen());
}

// A menu item's key text is the frame's shortcut in force when the menu
// is laid out, not the one its menu was written with; system commands keep
// theirs.
TEST_F(MenuButtonPopupTest, KeyTextFollowsTheFramesShortcuts) {
  CKIVKeyboardManager keyboard;
  const ui::ACCEL_ENTRY keys[] = {{ui::kAccelVirtualKey | ui::kAccelControl, 'S', 57603}};
  frame_.SetAccelerators(ui::CreateAccelTable(keys));
  auto menu = ui::Menu::CreatePopup();
  menu->Append(ui::mf::kString, 57603, "&Save\tCtrl+Q");
  menu->Append(ui::mf::kString, 57601, "&Open\tF9");
  menu->Append(ui::mf::kString, ui::sc::kClose, "&Close\tAlt+F4");
  CKIVToolBar bar;
  auto* button = new CKIVToolbarMenuButton(0, menu.get(), -1, "File");
  MakeBar(bar, button);
  ASSERT_TRUE(button->OpenPopupMenu(&bar));
  ui::testing::RunUntilIdle();
  CKIVPopupMenuBar* items = button->m_popupMenu->GetMenuBar();
  ASSERT_EQ(items->GetCount(), 3);
  const char* expected[] = {"&Save\tCtrl+S", "&Open", "&Close\tAlt+F4"};
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(items->GetButton(i)->m_strText, expected[i]);
  // Each item is a row of the bar, as tall as its rows.
  EXPECT_EQ(items->GetButton(0)->m_rect.Height(), items->GetButtonRowHeight());
  button->OnCancel();
}

}  // namespace menu_button_test
