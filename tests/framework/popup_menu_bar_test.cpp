// The items bar of the popup menus: menus read in (shortened menus drop
// their rarely used items and the separators around them) and written out,
// the column layout, the delayed closing of sub-menus on the manual clock,
// the menu keys, the first release after a press on a title and the chosen
// command.
#include "framework/kiv_popup_menu_bar.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/kiv_commands_usage.h"
#include "framework/kiv_global_data.h"
#include "framework/kiv_menu_button.h"
#include "framework/kiv_popup_menu.h"
#include "framework/kiv_user_tools.h"
#include "platform/command.h"
#include "platform/control_bar.h"
#include "platform/docking.h"
#include "platform/menu.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "toolbar_fixture.h"

namespace {

// Commands: the often used ones and the rarely used ones once the fixture
// counted the former.
constexpr uint32_t kOften1 = 40201;
constexpr uint32_t kOften2 = 40202;
constexpr uint32_t kOften3 = 40203;
constexpr uint32_t kRare1 = 40211;
constexpr uint32_t kRare2 = 40212;
constexpr uint32_t kRare3 = 40213;

// A frame that keeps the commands and the menus it was asked to prepare.
class MenuFrame : public toolbar_test::HookFrame {
 public:
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == ui::msg::kCommand) commands.push_back(uint32_t(wParam));
    if (message == ui::msg::kInitMenuPopup) {
      auto* menu = reinterpret_cast<ui::Menu*>(wParam);
      prepared.push_back(menu);
      if (checkOnPrepare != 0)
        menu->CheckItem(checkOnPrepare, ui::mf::kByCommand | ui::mf::kChecked);
    }
    return HookFrame::WindowProc(message, wParam, lParam);
  }
  std::vector<uint32_t> commands;
  std::vector<ui::Menu*> prepared;
  uint32_t checkOnPrepare = 0;
};

// A menu item of a fixed size whose sub-menu the test opens and closes.
class TestItem : public CKIVToolbarMenuButton {
 public:
  TestItem(uint32_t command, const char* text, gfx::Size size = {100, 20}) : size_(size) {
    m_nCommand = command;
    m_strText = text;
    m_bShowText = true;
  }
  gfx::Size MeasureSize(gfx::DrawContext&, gfx::Size, bool) override { return size_; }
  bool IsPopupOpen() const override { return open; }
  void OnCancel() override {
    if (open) ++closes;
    open = false;
  }
  bool OnClick(ui::Window*, bool) override {
    ++clicks;
    return false;
  }
  bool OpenPopupMenu(ui::Window*) override { return false; }
  bool open = false;
  int closes = 0;
  int clicks = 0;

 private:
  gfx::Size size_;
};

TestItem* Separator() {
  auto* s = new TestItem(0, "", {8, 8});
  s->m_nStyle = tbbs::kSeparator;
  return s;
}

// One item of a menu the tests build: a command (0: separator), a text and
// mf:: flags.
struct Entry {
  uint32_t command;
  const char* text;
  uint32_t flags = 0;
};

std::unique_ptr<ui::Menu> MenuOf(const std::vector<Entry>& entries) {
  auto menu = ui::Menu::CreatePopup();
  for (const Entry& e : entries) {
    if (e.command == 0)
      menu->AppendSeparator();
    else
      menu->Append(ui::mf::kString | e.flags, e.command, e.text);
  }
  return menu;
}

// The bar's items as commands, 0 for separators.
std::vector<uint32_t> ItemsOf(const CKIVToolBar& bar) {
  std::vector<uint32_t> items;
  for (const CKIVToolbarButton* b : bar.GetAllButtons())
    items.push_back(b->IsSeparator() ? 0 : b->m_nCommand);
  return items;
}

gfx::Point CentreOf(const CKIVToolBar& bar, int index) {
  gfx::Rect r;
  bar.GetItemRect(index, &r);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

class PopupMenuBar : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::testing::ResetPlatform();
    KIVGlobal().UpdateSysColors();
    KIVGlobal().UpdateFonts();
    ui::testing::UseManualClock();
    menu_sound_testing::SetPlayer([](const std::string&) {});
    CKIVPopupMenuBar::ResetShowDelay();
    // Shortened menus: the basic commands are always shown, the others once
    // they are used often enough.
    CKIVToolBar::s_BasicCommands = {kOften1, kOften2, kOften3};
    for (int i = 0; i < 20; ++i)
      KIVCommandsUsage().CountCommand(kOften1);
    ASSERT_TRUE(frame_.Make({100, 100, 700, 500}));
  }
  void TearDown() override {
    bar_.reset();
    StopMenuSounds();
    menu_sound_testing::SetPlayer(nullptr);
    KIVCommandsUsage().ClearCounts();
    CKIVToolBar::s_BasicCommands.clear();
    CKIVToolBar::s_ForbiddenCommands.clear();
    CKIVToolBar::s_bRecentlyUsedMenus = true;
    CKIVPopupMenuBar::ResetShowDelay();
    ui::testing::ResetPlatform();
  }

  // The bar as a window in the frame, at (10, 10) and sized to its items.
  CKIVPopupMenuBar& MakeBar() {
    bar_ = std::make_unique<CKIVPopupMenuBar>();
    EXPECT_TRUE(bar_->Create(&frame_, ui::ws::kChild | ui::ws::kVisible, 1));
    return *bar_;
  }
  void Place() {
    const gfx::Size size = bar_->MeasureButtons(true);
    bar_->MoveWindow({10, 10, 10 + size.cx, 10 + size.cy});
    bar_->PlaceButtons();
    bar_->RebuildMnemonicMap();
  }

  MenuFrame frame_;
  std::unique_ptr<CKIVPopupMenuBar> bar_;
};

// ---------------------------------------------------------------------------
// The show delay.

TEST_F(PopupMenuBar, ShowDelayFromTheDesktop) {
  struct Case {
    std::optional<std::string> text;
    int32_t delay;
  };
  const Case cases[] = {
      {std::nullopt, 500}, {"9999", 5000}, {"-1", 5000},
      {"5000", 5000},      {"5001", 5000}, {"0", 0},
      {"250", 250},        {"soon", 0},    {"99999999999999999999", 5000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.value_or("(none)"));
    ui::testing::SetSubmenuShowDelay(c.text);
    CKIVPopupMenuBar::ResetShowDelay();
    EXPECT_EQ(CKIVPopupMenuBar::GetShowDelay(), c.delay);
  }
  // Read once: a later change of the desktop's value is not seen.
  ui::testing::SetSubmenuShowDelay("100");
  CKIVPopupMenuBar::ResetShowDelay();
  MakeBar();
  ui::testing::SetSubmenuShowDelay("300");
  EXPECT_EQ(CKIVPopupMenuBar::GetShowDelay(), 100);
}

// ---------------------------------------------------------------------------
// Import and export.

TEST_F(PopupMenuBar, ShortenedMenusDropSeparatorsAroundHiddenItems) {
  struct Case {
    const char* name;
    std::vector<Entry> menu;
    bool showAll;
    std::vector<uint32_t> items;
    bool allShown;
  };
  const Case cases[] = {
      {"leading and trailing", {{0, ""}, {kOften1, "A"}, {0, ""}}, false, {kOften1}, true},
      {"doubled",
       {{kOften1, "A"}, {0, ""}, {0, ""}, {kOften2, "B"}},
       false,
       {kOften1, 0, kOften2},
       true},
      {"doubled around a hidden item",
       {{kOften1, "A"}, {0, ""}, {kRare1, "R"}, {0, ""}, {kOften2, "B"}},
       false,
       {kOften1, 0, kOften2},
       false},
      {"trailing after a hidden item",
       {{kOften1, "A"}, {0, ""}, {kRare1, "R"}},
       false,
       {kOften1},
       false},
      {"leading before a hidden item",
       {{kRare1, "R"}, {0, ""}, {kOften1, "A"}},
       false,
       {kOften1},
       false},
      {"hidden runs",
       {{kOften1, "A"},
        {0, ""},
        {kRare1, "R"},
        {kRare2, "S"},
        {0, ""},
        {kRare3, "T"},
        {0, ""},
        {kOften2, "B"},
        {0, ""}},
       false,
       {kOften1, 0, kOften2},
       false},
      {"show all",
       {{kOften1, "A"}, {0, ""}, {kRare1, "R"}, {0, ""}, {kOften2, "B"}},
       true,
       {kOften1, 0, kRare1, 0, kOften2},
       true},
  };
  CKIVPopupMenuBar& bar = MakeBar();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto menu = MenuOf(c.menu);
    ASSERT_TRUE(bar.ImportFromMenu(menu.get(), c.showAll));
    EXPECT_EQ(ItemsOf(bar), c.items);
    EXPECT_EQ(bar.AreAllCommandsShown(), c.allShown);
  }
  // With the recently used menus off nothing is hidden.
  CKIVToolBar::s_bRecentlyUsedMenus = false;
  auto menu = MenuOf({{kOften1, "A"}, {0, ""}, {kRare1, "R"}});
  ASSERT_TRUE(bar.ImportFromMenu(menu.get()));
  EXPECT_EQ(ItemsOf(bar), (std::vector<uint32_t>{kOften1, 0, kRare1}));
}

TEST_F(PopupMenuBar, ImportReadsStatesAfterTheFramePreparedTheMenu) {
  CKIVUserToolsManager tools(41000, 41001, 41009, CKIVUserTool::Class());
  CKIVToolBar::s_ForbiddenCommands = {kOften3, kRare3};
  CKIVToolBar::AddBasicCommand(41002);
  auto menu = ui::Menu::CreatePopup();
  menu->Append(ui::mf::kString | ui::mf::kGrayed, kOften1, "&Open\tCtrl+O");
  menu->Append(ui::mf::kString | ui::mf::kDisabled, 41002, "Tool");
  menu->Append(ui::mf::kString | ui::mf::kMenuBreak, kOften2, "&Next column");
  menu->Append(ui::mf::kString, kOften3, "Forbidden");
  menu->Append(ui::mf::kString, kRare3, "&Forbidden and rare");
  menu->Append(ui::mf::kString, kRare1, "&Rare");
  menu->Append(ui::mf::kString, kRare2, "R&are");
  auto sub = ui::Menu::CreatePopup();
  sub->Append(ui::mf::kString, kOften1, "Inner");
  // A tear-off id travels in the text: "\1", the id, "\1", the text.
  menu->AppendSubMenu(ui::mf::kPopup, std::move(sub), "\00133000\001&Sub");
  menu->SetDefaultItem(kOften2, false);
  frame_.checkOnPrepare = kOften2;

  CKIVPopupMenuBar& bar = MakeBar();
  ASSERT_TRUE(bar.ImportFromMenu(menu.get()));
  ASSERT_EQ(frame_.prepared.size(), 1u);
  EXPECT_EQ(frame_.prepared[0], menu.get());

  // The user tool stays enabled; the forbidden command is refused shown and
  // dropped hidden.
  EXPECT_EQ(ItemsOf(bar), (std::vector<uint32_t>{kOften1, 41002, kOften2, kKIVSubMenuCommand}));
  EXPECT_TRUE(bar.GetButton(0)->IsDisabled());
  EXPECT_FALSE(bar.GetButton(1)->IsDisabled());
  EXPECT_TRUE(bar.GetButton(2)->IsChecked()) << "the frame's check before the read";
  EXPECT_TRUE(bar.GetButtonStyle(2) & kKIVMenuColumnBreak);
  EXPECT_EQ(bar.GetDefaultCommand(), kOften2);
  auto* subItem = dynamic_cast<CKIVToolbarMenuButton*>(bar.GetButton(3));
  ASSERT_NE(subItem, nullptr);
  EXPECT_EQ(subItem->m_strText, "&Sub");
  EXPECT_EQ(subItem->m_tearOffId, 33000u);
  EXPECT_TRUE(subItem->m_bShowText);
  // The hidden items' mnemonics; a later one with the same letter wins.
  EXPECT_FALSE(bar.AreAllCommandsShown());
  EXPECT_EQ(bar.HiddenMnemonicCommand('R'), kRare1);
  EXPECT_EQ(bar.HiddenMnemonicCommand('A'), kRare2);
  EXPECT_EQ(bar.HiddenMnemonicCommand('F'), 0u);

  // A menu that is gone, or none, leaves the bar empty.
  const ui::Menu* gone = menu.get();
  menu.reset();
  EXPECT_FALSE(bar.ImportFromMenu(gone));
  EXPECT_EQ(bar.GetCount(), 0);
  EXPECT_FALSE(bar.ImportFromMenu(nullptr));
  EXPECT_EQ(bar.GetCount(), 0);
}

TEST_F(PopupMenuBar, ExportGivesTheItemsBack) {
  auto menu = ui::Menu::CreatePopup();
  menu->Append(ui::mf::kString, kOften1, "&Open\tCtrl+O");
  menu->AppendSeparator();
  menu->Append(ui::mf::kString | ui::mf::kMenuBreak, kOften2, "&Close");
  auto sub = ui::Menu::CreatePopup();
  sub->Append(ui::mf::kString, kOften3, "Inner");
  menu->AppendSubMenu(ui::mf::kPopup, std::move(sub), KIVTearOffItemText("&Sub", 33001));
  menu->SetDefaultItem(kOften2, false);

  CKIVPopupMenuBar bar;  // no window is needed for either way
  ASSERT_TRUE(bar.ImportFromMenu(menu.get(), true));
  // Something that is not a menu item is left out.
  auto* plain = new CKIVToolbarButton;
  plain->m_nCommand = kOften3;
  ASSERT_GE(bar.InsertButton(plain), 0);

  std::unique_ptr<ui::Menu> out = bar.ExportToMenu();
  ASSERT_NE(out, nullptr);
  ASSERT_EQ(out->GetItemCount(), 4);
  EXPECT_EQ(out->GetItemId(0), kOften1);
  EXPECT_EQ(out->GetString(0, ui::mf::kByPosition), "&Open\tCtrl+O");
  EXPECT_TRUE(out->GetState(1, ui::mf::kByPosition) & ui::mf::kSeparator);
  EXPECT_EQ(out->GetItemId(2), kOften2);
  EXPECT_TRUE(out->GetState(2, ui::mf::kByPosition) & ui::mf::kMenuBreak);
  EXPECT_NE(out->GetSubMenu(3), nullptr);
  EXPECT_EQ(out->GetString(3, ui::mf::kByPosition), KIVTearOffItemText("&Sub", 33001));
  EXPECT_EQ(out->GetDefaultItem(false), kOften2);

  CKIVPopupMenuBar empty;
  EXPECT_EQ(empty.ExportToMenu(), nullptr);
}

// ---------------------------------------------------------------------------
// Layout.

TEST_F(PopupMenuBar, ColumnsAndPlaces) {
  CKIVPopupMenuBar& bar = MakeBar();
  EXPECT_EQ(bar.MeasureButtons(true).cx, 52);
  EXPECT_EQ(bar.MeasureButtons(true).cy, 22);

  auto* a = new TestItem(kOften1, "A", {100, 20});
  auto* b = new TestItem(kOften2, "B\tCtrl+B", {120, 20});  // shortcut text: 10 wider
  auto* c = new TestItem(kOften3, "C", {80, 24});
  c->m_nStyle = kKIVMenuColumnBreak;
  auto* d = new TestItem(kRare1, "\tD", {90, 20});  // a tab first is no shortcut text
  for (CKIVToolbarButton* item :
       {static_cast<CKIVToolbarButton*>(a), static_cast<CKIVToolbarButton*>(Separator()),
        static_cast<CKIVToolbarButton*>(b), static_cast<CKIVToolbarButton*>(c),
        static_cast<CKIVToolbarButton*>(d)})
    ASSERT_GE(bar.InsertButton(item), 0);

  // First column 130 wide (b with its tab) and 48 high; second 90 wide and
  // 44 high.
  const gfx::Size size = bar.MeasureButtons(true);
  EXPECT_EQ(size.cx, 131 + 90 + 2);
  EXPECT_EQ(size.cy, 48 + 2);
  EXPECT_EQ(bar.GetColumns(), (std::vector<int32_t>{131, 223}));

  Place();
  const int32_t indent = CKIVToolBar::GetMenuImageSize().cx + 6;
  struct Place {
    int index;
    gfx::Rect rect;
  };
  const Place places[] = {
      {0, {0, 1, 131, 21}},   {1, {indent, 21, 131 - 2, 29}}, {2, {0, 29, 131, 49}},
      {3, {132, 1, 223, 25}}, {4, {132, 25, 223, 45}},
  };
  for (const Place& p : places) {
    SCOPED_TRACE(p.index);
    gfx::Rect r;
    bar.GetItemRect(p.index, &r);
    EXPECT_EQ(r.left, p.rect.left);
    EXPECT_EQ(r.top, p.rect.top);
    EXPECT_EQ(r.right, p.rect.right);
    EXPECT_EQ(r.bottom, p.rect.bottom);
  }
}

// ---------------------------------------------------------------------------
// Sub-menus closing after the delay.

class PopupMenuBarDelays : public PopupMenuBar {
 protected:
  // Items: a sub-menu (open), a command, a sub-menu, a separator, a command.
  void MakeItems(const std::optional<std::string>& delay) {
    ui::testing::SetSubmenuShowDelay(delay);
    CKIVPopupMenuBar::ResetShowDelay();
    CKIVPopupMenuBar& bar = MakeBar();
    sub_ = new TestItem(kKIVSubMenuCommand, "&Sub");
    other_ = new TestItem(kKIVSubMenuCommand, "&Other");
    for (CKIVToolbarButton* item :
         {static_cast<CKIVToolbarButton*>(sub_),
          static_cast<CKIVToolbarButton*>(new TestItem(kOften1, "&Go")),
          static_cast<CKIVToolbarButton*>(other_), static_cast<CKIVToolbarButton*>(Separator()),
          static_cast<CKIVToolbarButton*>(new TestItem(kOften2, "&Last"))})
      ASSERT_GE(bar.InsertButton(item), 0);
    Place();
    ui::testing::MouseMove(&bar, CentreOf(bar, 0));
    ui::testing::RunUntilIdle();
    sub_->open = true;
  }
  void Wait(uint32_t ms) {
    ui::testing::AdvanceClock(ms);
    ui::testing::RunUntilIdle();
  }

  TestItem* sub_ = nullptr;
  TestItem* other_ = nullptr;
};

TEST_F(PopupMenuBarDelays, LeftSubMenuClosesAfterTheDelayLessOne) {
  for (int32_t delay : {500, 40, 5000}) {
    SCOPED_TRACE(delay);
    MakeItems(std::to_string(delay));
    CKIVPopupMenuBar& bar = *bar_;
    ui::testing::MouseMove(&bar, CentreOf(bar, 1));
    ui::testing::RunUntilIdle();
    EXPECT_TRUE(sub_->m_toBeClosed);
    EXPECT_EQ(bar.m_pDelayedClosePopupMenuButton, sub_);
    Wait(uint32_t(delay) - 2);
    EXPECT_TRUE(sub_->open);
    Wait(1);
    EXPECT_FALSE(sub_->open);
    EXPECT_EQ(sub_->closes, 1);
    EXPECT_EQ(bar.m_pDelayedClosePopupMenuButton, nullptr);
  }
}

TEST_F(PopupMenuBarDelays, PointerComingBackKeepsTheSubMenu) {
  MakeItems(std::nullopt);
  CKIVPopupMenuBar& bar = *bar_;
  ui::testing::MouseMove(&bar, CentreOf(bar, 1));
  ui::testing::RunUntilIdle();
  Wait(300);
  ui::testing::MouseMove(&bar, CentreOf(bar, 0));
  ui::testing::RunUntilIdle();
  EXPECT_FALSE(sub_->m_toBeClosed);
  Wait(10000);
  EXPECT_TRUE(sub_->open);
  EXPECT_EQ(sub_->closes, 0);
  // Another sub-menu item asks to open its own after the delay.
  ui::testing::MouseMove(&bar, CentreOf(bar, 2));
  ui::testing::RunUntilIdle();
  EXPECT_EQ(other_->clicks, 1);
}

TEST_F(PopupMenuBarDelays, ArrowKeysCloseAtOnce) {
  for (uint32_t key : {ui::vk::kDown, ui::vk::kUp, ui::vk::kEnd}) {
    SCOPED_TRACE(key);
    MakeItems(std::nullopt);
    EXPECT_TRUE(bar_->OnMenuKey(key));
    EXPECT_FALSE(sub_->open);
    EXPECT_EQ(sub_->closes, 1);
    EXPECT_EQ(bar_->m_pDelayedClosePopupMenuButton, nullptr);
  }
}

TEST_F(PopupMenuBarDelays, NoShowDelayClosesAtOnce) {
  MakeItems("0");
  // At once: while the move is handled, before any timer could run (a
  // close delay of 0 - 1 would wait for weeks, or wrap round to now).
  bar_->Send(ui::msg::kMouseMove, 0, ui::PointToLParam(CentreOf(*bar_, 1)));
  EXPECT_FALSE(sub_->open);
  EXPECT_FALSE(sub_->m_toBeClosed);
  EXPECT_EQ(sub_->closes, 1);
  EXPECT_EQ(bar_->m_pDelayedClosePopupMenuButton, nullptr);
}

// ---------------------------------------------------------------------------
// Keys.

TEST_F(PopupMenuBarDelays, ArrowsSkipSeparatorsAndEmptyItems) {
  MakeItems(std::nullopt);
  sub_->open = false;
  CKIVPopupMenuBar& bar = *bar_;
  // Item 2 is taken out of the way: it has no place.
  bar.GetButton(2)->m_rect = {};
  struct Case {
    int from;
    uint32_t key;
    int to;
  };
  const Case cases[] = {
      {0, ui::vk::kDown, 1},  {1, ui::vk::kDown, 4}, {4, ui::vk::kDown, 0},
      {0, ui::vk::kUp, 4},    {4, ui::vk::kUp, 1},   {-1, ui::vk::kUp, 4},
      {-1, ui::vk::kDown, 0}, {1, ui::vk::kHome, 0}, {1, ui::vk::kEnd, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " key " << c.key);
    bar.m_iHighlighted = c.from;
    EXPECT_TRUE(bar.OnMenuKey(c.key));
    EXPECT_EQ(bar.m_iHighlighted, c.to);
  }
  EXPECT_TRUE(frame_.prompts.size() > 0);
  EXPECT_EQ(frame_.prompts.back(), kOften2);
}

TEST_F(PopupMenuBar, HiddenItemMnemonicRunsItsCommand) {
  CKIVPopupMenuBar& bar = MakeBar();
  auto menu = MenuOf({{kOften1, "&Open"}, {0, ""}, {kRare1, "&Rare"}, {kRare2, "&Print"}});
  ASSERT_TRUE(bar.ImportFromMenu(menu.get()));
  Place();
  ASSERT_EQ(bar.GetCount(), 1);

  const int32_t before = KIVCommandsUsage().GetUseCount(kRare2);
  EXPECT_TRUE(bar.OnMenuKey('p'));
  ui::testing::RunUntilIdle();
  EXPECT_EQ(frame_.commands, std::vector<uint32_t>{kRare2});
  EXPECT_EQ(KIVCommandsUsage().GetUseCount(kRare2), before + 1);
  // The idle prompt is back in the status line.
  ASSERT_FALSE(frame_.prompts.empty());
  EXPECT_EQ(frame_.prompts.back(), uint32_t(ui::kIdleMessageId));

  // A visible item's mnemonic sends that item; an unknown one nothing.
  frame_.commands.clear();
  EXPECT_TRUE(bar.OnMenuKey('O'));
  EXPECT_FALSE(bar.OnMenuKey('Z'));
  ui::testing::RunUntilIdle();
  EXPECT_EQ(frame_.commands, std::vector<uint32_t>{kOften1});

  // Without the recently used menus the hidden mnemonics are not used.
  CKIVToolBar::s_bRecentlyUsedMenus = false;
  frame_.commands.clear();
  EXPECT_FALSE(bar.OnMenuKey('R'));
  ui::testing::RunUntilIdle();
  EXPECT_TRUE(frame_.commands.empty());
}

TEST_F(PopupMenuBar, DisabledMnemonicAndReturn) {
  CKIVPopupMenuBar& bar = MakeBar();
  auto menu = MenuOf({{kOften1, "&Open", ui::mf::kGrayed}, {kOften2, "&Save"}});
  ASSERT_TRUE(bar.ImportFromMenu(menu.get()));
  Place();
  // A disabled item's mnemonic closes the menu without a command.
  EXPECT_TRUE(bar.OnMenuKey('O'));
  bar.m_iHighlighted = 1;
  EXPECT_TRUE(bar.OnMenuKey(ui::vk::kReturn));
  ui::testing::RunUntilIdle();
  EXPECT_EQ(frame_.commands, std::vector<uint32_t>{kOften2});
}

// ---------------------------------------------------------------------------
// The mouse.

TEST_F(PopupMenuBar, ReleaseAfterAPressOnTheTitleChoosesTheItem) {
  struct Case {
    const char* name;
    int releaseOn;  // item index, -1 below the items
    std::vector<uint32_t> commands;
  };
  const Case cases[] = {
      {"release on an item", 1, {kOften2}},
      {"release on a separator", 2, {}},
      {"release on a disabled item", 3, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    frame_.commands.clear();
    CKIVPopupMenuBar& bar = MakeBar();
    ASSERT_GE(bar.InsertButton(new TestItem(kOften1, "&Open")), 0);
    ASSERT_GE(bar.InsertButton(new TestItem(kOften2, "&Save")), 0);
    ASSERT_GE(bar.InsertButton(Separator()), 0);
    auto* disabled = new TestItem(kOften3, "&Close");
    disabled->m_nStyle = tbbs::kDisabled;
    ASSERT_GE(bar.InsertButton(disabled), 0);
    Place();

    // The press lands on a title elsewhere in the frame (below the bar).
    const gfx::Point title = frame_.ClientToScreen(gfx::Point{400, 300});
    ui::testing::MouseDown(ui::testing::Button::kLeft, title);
    ui::testing::RunUntilIdle();
    // Dragged over the first item into the one it is let go on.
    ui::testing::MouseMove(&bar, CentreOf(bar, 0));
    ui::testing::MouseMove(&bar, CentreOf(bar, c.releaseOn));
    ui::testing::MouseUp(&bar, ui::testing::Button::kLeft, CentreOf(bar, c.releaseOn));
    ui::testing::RunUntilIdle();
    EXPECT_EQ(frame_.commands, c.commands);
  }
}

TEST_F(PopupMenuBar, PressOnATitleDragAndReleaseOnAnItemOfItsPopup) {
  ui::testing::SetScreens({{{0, 0, 1024, 768}, {0, 0, 1024, 740}, true}});
  CKIVToolbarMenuButton::Class();
  CKIVToolBar titles;
  ASSERT_TRUE(titles.Create(&frame_, ui::ws::kChild | ui::ws::kVisible | ui::cbrs::kTop));
  titles.EnableDocking(ui::cbrs::kAlignAny);
  auto menu = MenuOf({{kOften1, "&Open"}, {0, ""}, {kOften2, "&Save"}});
  auto* title = new CKIVToolbarMenuButton(0, menu.get(), -1, "&File");
  title->m_bShowText = true;
  title->m_bShowImage = false;
  ASSERT_GE(titles.InsertButton(title), 0);
  ASSERT_TRUE(ui::DockControlBar(&frame_, &titles, ui::idw::kDockBarTop));
  titles.RecalcBarLayout();
  ui::testing::RunUntilIdle();

  const gfx::Rect t = titles.ClientToScreen(title->m_rect);
  ui::testing::MouseDown(ui::testing::Button::kLeft,
                         {(t.left + t.right) / 2, (t.top + t.bottom) / 2});
  ui::testing::RunUntilIdle();
  CKIVPopupMenu* popup = title->m_popupMenu;
  ASSERT_NE(popup, nullptr) << "the press opened the title's menu";
  CKIVPopupMenuBar* items = popup->GetMenuBar();
  ASSERT_EQ(items->GetCount(), 3);

  ui::testing::MouseMove(items, CentreOf(*items, 0));
  ui::testing::MouseMove(items, CentreOf(*items, 2));
  ui::testing::MouseUp(items, ui::testing::Button::kLeft, CentreOf(*items, 2));
  ui::testing::RunUntilIdle();
  EXPECT_EQ(frame_.commands, std::vector<uint32_t>{kOften2});
  EXPECT_EQ(title->m_popupMenu, nullptr) << "the chain closed";
  titles.Destroy();
}

TEST_F(PopupMenuBar, ExecutedCommandGoesToTheFrame) {
  CKIVUserToolsManager tools(41000, 41001, 41009, CKIVUserTool::Class());
  CKIVPopupMenuBar& bar = MakeBar();
  bar.ExecuteCommand(kOften2);
  bar.ExecuteCommand(0);
  // A command with no tool behind it in the tools' range still goes to the
  // frame.
  bar.ExecuteCommand(41005);
  ui::testing::RunUntilIdle();
  EXPECT_EQ(frame_.commands, (std::vector<uint32_t>{kOften2, 41005}));
  EXPECT_FALSE(bar.IsInCommand());
}

}  // namespace
