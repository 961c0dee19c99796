// Torn-off menus: the ids the tear-off manager hands out and takes back,
// the menu texts that carry them, the menus and buttons that hold them, and
// the torn-off bars a frame keeps in the settings tree from one run to the
// next, whatever the settings file holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "docking_fixture.h"
#include "framework/kiv_frame_core.h"
#include "framework/kiv_framework.h"
#include "framework/kiv_global_data.h"
#include "framework/kiv_menu_bar.h"
#include "framework/kiv_menu_button.h"
#include "framework/kiv_menu_store.h"
#include "framework/kiv_popup_menu_bar.h"
#include "framework/kiv_registry.h"
#include "framework/kiv_toolbar.h"
#include "framework/kiv_toolbar_button.h"
#include "framework/kiv_workspace.h"
#include "platform/archive.h"
#include "platform/docking.h"
#include "platform/menu.h"
#include "platform/mini_frame.h"
#include "platform/window_testing.h"
#include "resources/resources.h"
#include "settings/settings_store.h"

// Named, so that nothing here meets the helpers of the test files built
// with this one.
namespace tear_off_test {

// The program's range of tear-off ids.
constexpr uint32_t kFirst = 32782;
constexpr uint32_t kLast = 32791;

// A text with '|' standing for the character 1.
std::string Marked(std::string text) {
  std::replace(text.begin(), text.end(), '|', '\1');
  return text;
}
std::string Readable(std::string text) {
  std::replace(text.begin(), text.end(), '\1', '|');
  return text;
}

// A pop-up with one command.
std::unique_ptr<ui::Menu> Leaf(uint32_t command) {
  auto menu = ui::Menu::CreatePopup();
  menu->Append(ui::mf::kString, command, "Command");
  return menu;
}

// Appends a sub-menu item; tear-off menus carry the menu-bar break.
ui::Menu* AppendSub(ui::Menu* menu, const std::string& text, std::unique_ptr<ui::Menu> sub,
                    bool tearOff) {
  ui::Menu* kept = sub.get();
  EXPECT_TRUE(menu->AppendSubMenu(ui::mf::kPopup | (tearOff ? ui::mf::kMenuBarBreak : 0),
                                  std::move(sub), text));
  return kept;
}

// Every item text of the menu and its sub-menus, depth first, with "/" for
// each level down.
void CollectTexts(const ui::Menu* menu, const std::string& indent, std::vector<std::string>* out) {
  for (int i = 0; i < menu->GetItemCount(); ++i) {
    out->push_back(indent + Readable(menu->GetString(uint32_t(i), ui::mf::kByPosition)));
    if (const ui::Menu* sub = menu->GetSubMenu(i)) CollectTexts(sub, indent + "/", out);
  }
}
std::vector<std::string> Texts(const ui::Menu* menu) {
  std::vector<std::string> out;
  CollectTexts(menu, "", &out);
  return out;
}

// The use counts of kFirst..kLast.
std::vector<uint32_t> Counts(const CKIVTearOffManager& manager) {
  std::vector<uint32_t> out;
  for (uint32_t id = kFirst; id <= kLast; ++id)
    out.push_back(manager.UseCount(id));
  return out;
}

// ---------------------------------------------------------------------------
// The texts.

TEST(TearOffTextTest, DecodeTakesTheIdBetweenTheMarksAndKeepsTheRest) {
  struct Case {
    const char* text;
    uint32_t id;
    const char* rest;
  };
  const Case cases[] = {
      {"|12|Format", 12, "Format"},
      // Without the mark that closes the number there is no id.
      {"|12", 0, "12"},
      {"|12Format", 0, "12Format"},
      {"Format", 0, "Format"},
      {"", 0, ""},
      {"|", 0, ""},
      {"|32782|&Tools|x", 32782, "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string text = Marked(c.text);
    EXPECT_EQ(CKIVTearOffManager::DecodeText(&text), c.id);
    EXPECT_EQ(Readable(text), c.rest);
  }
  std::string text = "F&ormat";
  CKIVTearOffManager::EncodeText(32790, &text);
  EXPECT_EQ(Readable(text), "|32790|F&ormat");
  EXPECT_EQ(CKIVTearOffManager::DecodeText(&text), 32790u);
  EXPECT_EQ(text, "F&ormat");
}

// ---------------------------------------------------------------------------
// The manager's ids.

class TearOffIdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::testing::ResetPlatform();
    ASSERT_TRUE(manager_.Setup("", kFirst, kLast));
  }
  void TearDown() override { ui::testing::ResetPlatform(); }

  CKIVTearOffManager manager_;
};

TEST_F(TearOffIdTest, SetupTakesABoundedRangeAndThePathItIsGiven) {
  struct Case {
    uint32_t first;
    uint32_t last;
    bool ok;
  };
  const Case cases[] = {
      {kFirst, kLast, true},
      {7, 7, true},
      {0, 5, false},
      {5, 0, false},
      {9, 3, false},
      // At most kMaxIds ids: a huge range takes no memory for its counts.
      {1, CKIVTearOffManager::kMaxIds, true},
      {1, CKIVTearOffManager::kMaxIds + 1, false},
      {1, 0xFFFFFFFFu, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << ".." << c.last);
    CKIVTearOffManager manager;
    ASSERT_TRUE(manager.Setup("Before\\", 100, 101));
    manager.SetInUse(100, true);
    EXPECT_EQ(manager.Setup("After\\", c.first, c.last), c.ok);
    if (c.ok) {
      EXPECT_EQ(manager.FirstId(), c.first);
      EXPECT_EQ(manager.LastId(), c.last);
      EXPECT_EQ(manager.RegistryPath(), "After\\");
      EXPECT_EQ(manager.GetFreeId(), c.first) << "every id starts free";
    } else {
      // A refused range changes nothing.
      EXPECT_EQ(manager.FirstId(), 100u);
      EXPECT_EQ(manager.RegistryPath(), "Before\\");
      EXPECT_EQ(manager.UseCount(100), 1u);
    }
  }
}

TEST_F(TearOffIdTest, WithoutAPathTheWorkspacesSectionPathIsKept) {
  ASSERT_EQ(GetWorkspace(), nullptr);
  EXPECT_EQ(manager_.RegistryPath(), "");
  {
    CKIVWorkspace workspace;
    workspace.SetSectionName("TearOffTest");
    ASSERT_TRUE(manager_.Setup("", kFirst, kLast));
    EXPECT_EQ(manager_.RegistryPath(), workspace.GetRegSectionPath());
    EXPECT_NE(manager_.RegistryPath(), "");
  }
  // Set up again, the manager is the global one again.
  CKIVTearOffManager other;
  EXPECT_EQ(g_pTearOffManager, &other);
  ASSERT_TRUE(manager_.Setup("", kFirst, kLast));
  EXPECT_EQ(g_pTearOffManager, &manager_);
}

TEST_F(TearOffIdTest, FreeIdsAreHandedOutLowestFirstUntilNoneIsLeft) {
  for (uint32_t id = kFirst; id <= kLast; ++id)
    EXPECT_EQ(manager_.GetFreeId(), id);
  EXPECT_EQ(manager_.GetFreeId(), 0u) << "32782-32791 all in use";
  EXPECT_EQ(Counts(manager_), std::vector<uint32_t>(10, 1));
  manager_.SetInUse(32786, false);
  EXPECT_EQ(manager_.GetFreeId(), 32786u);
  EXPECT_EQ(manager_.GetFreeId(), 0u);

  CKIVTearOffManager notSetUp;
  EXPECT_EQ(notSetUp.GetFreeId(), 0u);
  EXPECT_FALSE(notSetUp.InRange(0));
}

TEST_F(TearOffIdTest, UseCountsNeverGoBelowZeroAndIgnoreIdsOutsideTheRange) {
  manager_.SetInUse(32783, true);
  manager_.SetInUse(32783, true);
  EXPECT_EQ(manager_.UseCount(32783), 2u);
  for (int i = 0; i < 3; ++i)
    manager_.SetInUse(32783, false);
  EXPECT_EQ(manager_.UseCount(32783), 0u);
  manager_.SetInUse(32782, false);
  EXPECT_EQ(manager_.UseCount(32782), 0u);

  for (uint32_t outside : {0u, kFirst - 1, kLast + 1, 0xFFFFFFFFu}) {
    manager_.SetInUse(outside, true);
    EXPECT_EQ(manager_.UseCount(outside), 0u);
  }
  EXPECT_EQ(Counts(manager_), std::vector<uint32_t>(10, 0));
  EXPECT_EQ(manager_.GetFreeId(), kFirst);
}

TEST_F(TearOffIdTest, ReleasingFreesEveryIdTheMenuCarriesAtAnyDepth) {
  for (uint32_t id = kFirst; id <= kLast; ++id)
    manager_.SetInUse(id, true);
  manager_.SetInUse(32783, true);

  auto menu = ui::Menu::CreatePopup();
  menu->Append(ui::mf::kString, 1, Marked("|32782|Command with an id"));
  ui::Menu* format = AppendSub(menu.get(), Marked("|32783|Format"), Leaf(2), true);
  AppendSub(format, Marked("|32785|Deep"), Leaf(3), true);
  // Outside the range, or no id: nothing to free.
  AppendSub(menu.get(), Marked("|40000|Far"), Leaf(4), true);
  AppendSub(menu.get(), "Plain", Leaf(5), true);

  manager_.ReleaseIds(menu.get());
  EXPECT_EQ(Counts(manager_), (std::vector<uint32_t>{0, 0, 1, 0, 1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(manager_.UseCount(40000), 0u);
  EXPECT_EQ(Texts(menu.get()).front(), "|32782|Command with an id") << "texts stay";

  manager_.ReleaseIds(nullptr);
  EXPECT_EQ(Counts(manager_), std::vector<uint32_t>(10, 0));
}

TEST_F(TearOffIdTest, TearOffMenusWithoutIdsGetThemDepthFirst) {
  auto menu = ui::Menu::CreatePopup();
  menu->Append(ui::mf::kString | ui::mf::kMenuBarBreak, 1, "Not a sub-menu");
  ui::Menu* edit = AppendSub(menu.get(), "&Edit", Leaf(2), true);
  AppendSub(edit, "&Deep", Leaf(3), true);
  AppendSub(edit, "&Plain", Leaf(4), false);
  AppendSub(menu.get(), Marked("|32790|&Kept"), Leaf(5), true);
  AppendSub(menu.get(), "&View", Leaf(6), true);

  manager_.SetupTearOffMenus(menu.get());
  EXPECT_EQ(Texts(menu.get()),
            (std::vector<std::string>{"Not a sub-menu", "|32782|&Edit", "/Command", "/|32783|&Deep",
                                      "//Command", "/&Plain", "//Command", "|32790|&Kept",
                                      "/Command", "|32784|&View", "/Command"}));
  // The items stay tear-off sub-menus; only the new ids are counted.
  EXPECT_EQ(menu->GetSubMenu(1), edit);
  EXPECT_NE(menu->GetState(1, ui::mf::kByPosition) & ui::mf::kMenuBarBreak, 0u);
  EXPECT_EQ(Counts(manager_), (std::vector<uint32_t>{1, 1, 1, 0, 0, 0, 0, 0, 0, 0}));

  // A second pass finds every tear-off menu with its id.
  manager_.SetupTearOffMenus(menu.get());
  EXPECT_EQ(Counts(manager_), (std::vector<uint32_t>{1, 1, 1, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(TearOffIdTest, SettingUpStopsWhenTheIdsRunOut) {
  CKIVTearOffManager small;
  ASSERT_TRUE(small.Setup("", 100, 101));
  auto menu = ui::Menu::CreatePopup();
  ui::Menu* first = AppendSub(menu.get(), "A", Leaf(1), true);
  AppendSub(first, "B", Leaf(2), true);
  ui::Menu* third = AppendSub(menu.get(), "C", Leaf(3), true);
  AppendSub(third, "D", Leaf(4), true);

  small.SetupTearOffMenus(menu.get());
  EXPECT_EQ(Texts(menu.get()),
            (std::vector<std::string>{"|100|A", "/Command", "/|101|B", "//Command", "C", "/Command",
                                      "/D", "//Command"}));
  // An id given back goes to the next tear-off menu without one.
  small.SetInUse(100, false);
  small.SetupTearOffMenus(menu.get());
  EXPECT_EQ(Texts(menu.get())[4], "|100|C");
  EXPECT_EQ(Texts(menu.get())[6], "/D");
}

// ---------------------------------------------------------------------------
// Who holds the ids.

TEST_F(TearOffIdTest, AMenuButtonHoldsItsIdUntilItChangesOrGoes) {
  CKIVToolbarMenuButton::Class();
  {
    CKIVToolbarMenuButton button;
    button.SetTearOffId(32784);
    EXPECT_EQ(manager_.UseCount(32784), 1u);
    button.SetTearOffId(32785);
    EXPECT_EQ(manager_.UseCount(32784), 0u);
    EXPECT_EQ(manager_.UseCount(32785), 1u);

    CKIVToolbarMenuButton copy;
    copy.CopyFrom(button);
    EXPECT_EQ(copy.m_tearOffId, 32785u);
    EXPECT_EQ(manager_.UseCount(32785), 2u);

    // Sub-menus read from a menu take the ids their texts carry.
    auto menu = ui::Menu::CreatePopup();
    AppendSub(menu.get(), Marked("|32788|Tools"), Leaf(1), true);
    CKIVToolbarMenuButton title(0, menu.get(), -1, "Title", false);
    EXPECT_EQ(manager_.UseCount(32788), 1u);
  }
  EXPECT_EQ(Counts(manager_), std::vector<uint32_t>(10, 0));
}

TEST_F(TearOffIdTest, TheMenuBarGivesIdsToANewMenuAndFreesThoseOfTheMenuItLeaves) {
  CKIVToolbarMenuButton::Class();
  CKIVMenuBar::Class();
  auto first = ui::Menu::CreateBar();
  AppendSub(first.get(), "&Format", Leaf(1), true);
  AppendSub(first.get(), "&Tools", Leaf(2), true);
  auto second = ui::Menu::CreateBar();
  AppendSub(second.get(), "&Window", Leaf(3), true);
  {
    CKIVMenuBar bar;
    bar.CreateFromMenu(first.get(), true);
    EXPECT_EQ(Texts(first.get())[0], "|32782|&Format");
    ASSERT_EQ(bar.GetCount(), 2);
    auto* format = dynamic_cast<CKIVToolbarMenuButton*>(bar.GetButton(0));
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->m_tearOffId, 32782u);
    EXPECT_EQ(format->m_strText, "&Format");
    EXPECT_GE(manager_.UseCount(32782), 1u);
    EXPECT_GE(manager_.UseCount(32783), 1u);

    // The next menu shown: the first one's ids are free, whoever held them,
    // and the new menu's tear-off menu takes the lowest.
    bar.CreateFromMenu(second.get(), false);
    EXPECT_EQ(Texts(second.get())[0], "|32782|&Window");
    EXPECT_GE(manager_.UseCount(32782), 1u);
    EXPECT_EQ(manager_.UseCount(32783), 0u);
  }
  KIVMenuStore().CleanUp();
}

// A registered context menu's tear-off menus have their ids from the start.
TEST_F(TearOffIdTest, ARegisteredContextMenuGetsItsIdsOnce) {
  using namespace res::menu_item;
  static constexpr res::MENU_ITEM kItems[] = {
      {kPopup | kEnd, 0, "Glyph"}, {kPopup | kMenuBarBreak, 0, "&Transform"},
      {kEnd, 101, "&Rotate"},      {kPopup | kMenuBarBreak | kEnd, 0, "&Hints"},
      {kEnd, 102, "&Clear"},
  };
  static constexpr res::MENU_RESOURCE kMenus[] = {{300, kItems}};
  static const res::MODULE_RESOURCES kModule = {"tear-off tests", {}, {}, {}, {}, {}, {}, kMenus};
  const res::ModuleId module = res::RegisterModule(&kModule);
  ASSERT_NE(module, res::kNoModule);
  CKIVToolBar::s_nResourceModule = module;
  {
    CKIVContextMenuManager menus;
    ASSERT_TRUE(menus.AddMenu("Glyph", 300));
    EXPECT_EQ(Texts(menus.GetMenuById(300)),
              (std::vector<std::string>{"Glyph", "/|32782|&Transform", "//&Rotate",
                                        "/|32783|&Hints", "//&Clear"}));
    EXPECT_EQ(Counts(manager_), (std::vector<uint32_t>{1, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
  }
  CKIVToolBar::s_nResourceModule = res::kProgramModule;
  res::UnregisterModule(module);
}

// ---------------------------------------------------------------------------
// The torn-off bars in the settings tree.

constexpr const char* kSection = "TearOffTest";
// The style a torn-off menu's bar has.
constexpr uint32_t kBarStyle = ui::ws::kChild | ui::ws::kVisible | ui::cbrs::kTop |
                               ui::cbrs::kGripper | ui::cbrs::kHideInPlace;

using docking_fixture::DockFrame;

class TearOffBarsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::testing::ResetPlatform();
    KIVGlobal().UpdateSysColors();
    KIVGlobal().UpdateFonts();
    ui::testing::UseManualClock();
    ui::testing::SetScreens({docking_fixture::kDockScreen});
    CKIVToolbarMenuButton::Class();
    CKIVMenuBar::Class();
    CKIVPopupMenuBar::Class();
    workspace_.SetSectionName(kSection);
    workspace_.DeleteState();
    ASSERT_TRUE(manager_.Setup("", kFirst, kLast));
    frame_ = MakeFrame();
  }
  void TearDown() override {
    frame_.reset();
    KIVMenuStore().CleanUp();
    ui::testing::ResetPlatform();
    workspace_.DeleteState();
  }

  // A frame with the framework's docking, loaded as the program loads its
  // own (which loads the interface state).
  static std::unique_ptr<DockFrame> MakeFrame() {
    auto frame = std::make_unique<DockFrame>();
    frame->m_rectDefault = docking_fixture::kFrameRect;
    EXPECT_TRUE(frame->LoadFrame(docking_fixture::kFrameResource,
                                 ui::ws::kOverlappedWindow | ui::ws::kVisible));
    ui::testing::RunUntilIdle();
    return frame;
  }

  // A torn-off menu's bar, as the tear-off makes one: its commands as
  // buttons, docked on the side (0: its default place), in the list.
  CKIVToolBar* TearOff(DockFrame& frame, int id, const std::string& name,
                       std::vector<uint32_t> commands, int dockBarId = 0) {
    auto* bar = new CKIVToolBar;
    EXPECT_TRUE(bar->Create(&frame, kBarStyle, id));
    for (uint32_t command : commands)
      bar->InsertButton(new CKIVToolbarButton(command, -1, "Item", false, false));
    bar->SetText(name);
    bar->SetBarStyle(bar->GetBarStyle() | ui::cbrs::kToolTips | ui::cbrs::kFlyBy |
                     ui::cbrs::kSizeDynamic);
    bar->EnableDocking(ui::cbrs::kAlignAny);
    EXPECT_TRUE(ui::DockControlBar(&frame, bar, dockBarId));
    frame.core().AddTearOffBar(bar);
    return bar;
  }

  std::string KeyName(int number) const {
    return workspace_.GetRegSectionPath() + "ControlBars-TearOff-" + std::to_string(number);
  }
  bool HasKey(int number) const {
    CKIVRegistryKey key(false, true);
    return key.Open(KeyName(number));
  }
  // Writes the values of the key (a missing "State" when state is null).
  void WriteKey(int number, int32_t id, const std::string& name,
                const std::vector<uint8_t>* state) {
    CKIVRegistryKey key(false, false);
    ASSERT_TRUE(key.CreateKey(KeyName(number)));
    ASSERT_TRUE(key.Write("ID", id));
    ASSERT_TRUE(key.Write("Name", name));
    if (state != nullptr) {
      ASSERT_TRUE(key.Write("State", std::span<const uint8_t>(*state)));
    }
  }
  std::vector<uint8_t> StoredState(int number) const {
    CKIVRegistryKey key(false, true);
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(key.Open(KeyName(number)));
    EXPECT_TRUE(key.Read("State", &bytes));
    return bytes;
  }
  // An object archived with its class record.
  static std::vector<uint8_t> Archived(ui::ArchiveObject& object) {
    ui::Archive archive;
    archive.WriteObject(&object);
    EXPECT_FALSE(archive.Failed());
    return archive.Bytes();
  }
  // A toolbar of two commands, archived as a torn-off bar is stored.
  static std::vector<uint8_t> GoodState() {
    CKIVToolBar bar;
    for (uint32_t command : {57600u, 57601u})
      bar.m_Buttons.push_back(new CKIVToolbarButton(command, -1, "Item", false, false));
    return Archived(bar);
  }

  // "id name [commands]" of each listed bar.
  std::vector<std::string> Listed(DockFrame& frame) const {
    std::vector<std::string> out;
    for (ui::ControlBar* bar : frame.core().TearOffBars()) {
      std::string line = std::to_string(bar->id()) + " " + bar->GetText();
      if (auto* toolbar = dynamic_cast<CKIVToolBar*>(bar))
        for (const CKIVToolbarButton* button : toolbar->GetAllButtons())
          line += " " + std::to_string(button->m_nCommand);
      out.push_back(line);
    }
    return out;
  }

  CKIVWorkspace workspace_;
  CKIVTearOffManager manager_;
  std::unique_ptr<DockFrame> frame_;
};

TEST_F(TearOffBarsTest, SavingRenumbersFromZeroAfterDeletingTheOldKeysUpToTheFirstMissing) {
  // Keys 0, 1, 2 and 4 from an earlier, longer list; 3 is missing.
  const std::vector<uint8_t> good = GoodState();
  for (int number : {0, 1, 2, 4})
    WriteKey(number, int32_t(kLast - number), "Old", &good);
  TearOff(*frame_, 32785, "Format", {101, 102});

  frame_->core().SaveTearOffBars(workspace_.GetRegSectionPath(), false);
  EXPECT_TRUE(HasKey(0));
  EXPECT_FALSE(HasKey(1));
  EXPECT_FALSE(HasKey(2));
  // Beyond the gap the deletion never looked: the stale key stays, and
  // loading never reaches it either.
  EXPECT_TRUE(HasKey(4));
  CKIVRegistryKey key(false, true);
  ASSERT_TRUE(key.Open(KeyName(0)));
  int32_t id = 0;
  std::string name;
  ASSERT_TRUE(key.Read("ID", &id));
  ASSERT_TRUE(key.Read("Name", &name));
  EXPECT_EQ(id, 32785);
  EXPECT_EQ(name, "Format");
  EXPECT_NE(key.ReadWithClass("State", CKIVToolBar::Class()), nullptr);

  // The next frame loads the interface state as it is made.
  auto next = MakeFrame();
  EXPECT_EQ(Listed(*next), (std::vector<std::string>{"32785 Format 101 102"}));
}

TEST_F(TearOffBarsTest, BarsWithoutAWindowOrOfAnotherFrameTakeNoNumber) {
  TearOff(*frame_, 32782, "First", {101});
  auto other = MakeFrame();
  CKIVToolBar* foreign = TearOff(*other, 32783, "Foreign", {102});
  // Listed here, but its window lies in the other frame.
  other->core().RemoveTearOffBar(foreign);
  frame_->core().AddTearOffBar(foreign);
  auto* gone = new CKIVToolBar;
  frame_->core().AddTearOffBar(gone);
  TearOff(*frame_, 32784, "Last", {103});

  const std::string path = workspace_.GetRegSectionPath();
  frame_->core().SaveTearOffBars(path, true);
  auto next = MakeFrame();
  EXPECT_EQ(Listed(*next), (std::vector<std::string>{"32782 First 101", "32784 Last 103"}));
  next.reset();

  frame_->core().SaveTearOffBars(path, false);
  next = MakeFrame();
  EXPECT_EQ(Listed(*next),
            (std::vector<std::string>{"32782 First 101", "32783 Foreign 102", "32784 Last 103"}));
  next.reset();
  frame_->core().RemoveTearOffBar(foreign);
  delete foreign;
}

TEST_F(TearOffBarsTest, LoadingStopsAtTheFirstMissingNumber) {
  const std::vector<uint8_t> good = GoodState();
  WriteKey(0, 32782, "Zero", &good);
  WriteKey(1, 32783, "One", &good);
  WriteKey(3, 32785, "Three", &good);
  frame_->core().LoadTearOffBars(workspace_.GetRegSectionPath());
  EXPECT_EQ(Listed(*frame_),
            (std::vector<std::string>{"32782 Zero 57600 57601", "32783 One 57600 57601"}));
  EXPECT_EQ(frame_->GetControlBar(32785), nullptr);
  // Each comes back as the tear-off makes it: visible, with tips, prompts
  // and a dynamic shape, docking anywhere, docked.
  for (ui::ControlBar* bar : frame_->core().TearOffBars()) {
    EXPECT_TRUE(bar->IsVisible());
    EXPECT_EQ(bar->GetBarStyle() & (ui::cbrs::kToolTips | ui::cbrs::kFlyBy |
                                    ui::cbrs::kSizeDynamic | ui::cbrs::kGripper),
              ui::cbrs::kToolTips | ui::cbrs::kFlyBy | ui::cbrs::kSizeDynamic | ui::cbrs::kGripper);
    EXPECT_EQ(bar->dockStyle(), ui::cbrs::kAlignAny);
    EXPECT_NE(bar->dockBar(), nullptr);
    EXPECT_EQ(ui::FloatingFrameOf(bar), nullptr);
  }
  EXPECT_EQ(Counts(manager_), (std::vector<uint32_t>{1, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// The settings file is outside input: a damaged key ends the loading there,
// the bars before it stay, and nothing after it is read.
TEST_F(TearOffBarsTest, ADamagedKeyEndsTheLoadingWithTheBarsBeforeKept) {
  const std::vector<uint8_t> good = GoodState();
  std::vector<uint8_t> cut = good;
  cut.resize(good.size() - 3);
  std::vector<uint8_t> classOnly(good.begin(), good.begin() + 14);
  CKIVToolbarMenuButton button;
  const std::vector<uint8_t> aButton = Archived(button);
  CKIVMenuBar menuBar;
  const std::vector<uint8_t> aMenuBar = Archived(menuBar);
  CKIVPopupMenuBar itemsBar;
  const std::vector<uint8_t> anItemsBar = Archived(itemsBar);
  ui::Archive popup;
  popup.WriteString("CKIVPopupMenu");
  popup.WriteU16(1);
  const std::vector<uint8_t> aPopup = popup.Bytes();
  ui::Archive unknown;
  unknown.WriteString("CKIVNoSuchBar");
  unknown.WriteU16(1);
  const std::vector<uint8_t> anUnknown = unknown.Bytes();
  const std::vector<uint8_t> empty;

  struct Case {
    const char* what;
    int32_t id;
    const std::vector<uint8_t>* state;
  };
  const Case cases[] = {
      {"a button class", 32784, &aButton},
      {"a menu bar", 32784, &aMenuBar},
      {"a popup items bar", 32784, &anItemsBar},
      {"a popup menu", 32784, &aPopup},
      {"an unknown class", 32784, &anUnknown},
      {"a cut state", 32784, &cut},
      {"a class record only", 32784, &classOnly},
      {"an empty state", 32784, &empty},
      {"no state", 32784, nullptr},
      {"an id below the range", int32_t(kFirst - 1), &good},
      {"an id above the range", int32_t(kLast + 1), &good},
      {"id 0", 0, &good},
      {"a negative id", -32784, &good},
      {"the frame's first toolbar id", ui::idw::kToolBar, &good},
      {"the id of the bar before", 32782, &good},
      {"the id of a bar of the frame", 32790, &good},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    workspace_.DeleteState();
    auto frame = MakeFrame();
    // A plain bar of the frame, not torn off, that has an id of the range.
    CKIVToolBar plain;
    ASSERT_TRUE(plain.Create(frame.get(), kBarStyle, 32790));
    WriteKey(0, 32782, "Kept", &good);
    WriteKey(1, c.id, "Damaged", c.state);
    WriteKey(2, 32786, "After", &good);
    frame->core().LoadTearOffBars(workspace_.GetRegSectionPath());
    EXPECT_EQ(Listed(*frame), (std::vector<std::string>{"32782 Kept 57600 57601"}));
    EXPECT_EQ(frame->GetControlBar(32784), nullptr);
    EXPECT_EQ(frame->GetControlBar(32786), nullptr);
    EXPECT_EQ(frame->GetMenuBar(), nullptr) << "no menu bar came from the file";
    frame.reset();
    EXPECT_EQ(Counts(manager_), std::vector<uint32_t>(10, 0)) << "the bars gave their ids back";
  }
}

// A listed bar holds its id with the manager until it leaves the list,
// whichever way it leaves.
TEST_F(TearOffBarsTest, ABarGivesItsIdBackWhenItLeavesTheList) {
  CKIVToolBar* hidden = TearOff(*frame_, 32782, "Hidden", {101});
  CKIVToolBar* removed = TearOff(*frame_, 32783, "Removed", {102});
  TearOff(*frame_, 32784, "Kept", {103});
  EXPECT_EQ(Counts(manager_), (std::vector<uint32_t>{1, 1, 1, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(manager_.GetFreeId(), 32785u) << "no menu is given a bar's id";
  manager_.SetInUse(32785, false);

  frame_->ShowControlBar(hidden, false, false);
  frame_->core().DeleteHiddenTearOffBars();
  EXPECT_EQ(Counts(manager_), (std::vector<uint32_t>{0, 1, 1, 0, 0, 0, 0, 0, 0, 0}));
  frame_->core().RemoveTearOffBar(removed);
  frame_->core().RemoveTearOffBar(removed);
  delete removed;
  EXPECT_EQ(Counts(manager_), (std::vector<uint32_t>{0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Listed(*frame_), (std::vector<std::string>{"32784 Kept 103"}));
  frame_.reset();
  EXPECT_EQ(Counts(manager_), std::vector<uint32_t>(10, 0));
}

// Closing the frame saves its torn-off bars; the next start's frame makes
// them again, docked or floating where they were (the docking layout, read
// after them, finds them by their ids).
TEST_F(TearOffBarsTest, TornOffBarsComeBackAtTheNextStartWhereTheyWere) {
  CKIVToolBar* docked = TearOff(*frame_, 32782, "Format", {101, 102}, ui::idw::kDockBarLeft);
  CKIVToolBar* floating = TearOff(*frame_, 32783, "Tools", {103, 0, 104});
  ASSERT_TRUE(ui::FloatControlBar(frame_.get(), floating, {600, 300}, ui::cbrs::kAlignTop));
  CKIVToolBar* closed = TearOff(*frame_, 32784, "Closed", {105});
  frame_->ShowControlBar(closed, false, false);
  frame_->RecalcLayout();
  ui::testing::RunUntilIdle();
  const gfx::Rect floatRect = ui::FloatingFrameOf(floating)->GetWindowRect();
  const gfx::Rect dockedRect = docked->GetWindowRect();
  ASSERT_EQ(ui::LastDockBarId(docked), ui::idw::kDockBarLeft);

  frame_->Send(ui::msg::kClose);
  frame_.reset();
  EXPECT_EQ(Counts(manager_), std::vector<uint32_t>(10, 0));

  frame_ = MakeFrame();
  ASSERT_EQ(Listed(*frame_),
            (std::vector<std::string>{"32782 Format 101 102", "32783 Tools 103 0 104"}));
  auto* format = dynamic_cast<CKIVToolBar*>(frame_->GetControlBar(32782));
  auto* tools = dynamic_cast<CKIVToolBar*>(frame_->GetControlBar(32783));
  ASSERT_NE(format, nullptr);
  ASSERT_NE(tools, nullptr);
  EXPECT_EQ(ui::FloatingFrameOf(format), nullptr);
  EXPECT_EQ(ui::LastDockBarId(format), ui::idw::kDockBarLeft);
  const gfx::Rect formatRect = format->GetWindowRect();
  EXPECT_EQ(formatRect.left, dockedRect.left);
  EXPECT_EQ(formatRect.top, dockedRect.top);
  EXPECT_EQ(formatRect.Width(), dockedRect.Width());
  ui::MiniDockFrameWindow* mini = ui::FloatingFrameOf(tools);
  ASSERT_NE(mini, nullptr);
  EXPECT_EQ(mini->GetWindowRect().left, floatRect.left);
  EXPECT_EQ(mini->GetWindowRect().top, floatRect.top);
  EXPECT_TRUE(tools->IsVisible());
  EXPECT_EQ(frame_->GetControlBar(32784), nullptr) << "a closed bar is not kept";
  EXPECT_EQ(Counts(manager_), (std::vector<uint32_t>{1, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
}

}  // namespace tear_off_test
