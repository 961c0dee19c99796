// The menu bar's shape and its menus in the settings tree: the whole side it
// docks on, the maximised child's caption buttons at its far end, the key of
// each menu's state, customised menus across a save and the next start, a
// changed menu resource, the child's buttons kept out of the saved state,
// and the reset to the menu resources.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/kiv_framework.h"
#include "framework/kiv_global_data.h"
#include "framework/kiv_menu_bar.h"
#include "framework/kiv_menu_bar_buttons.h"
#include "framework/kiv_menu_button.h"
#include "framework/kiv_menu_store.h"
#include "framework/kiv_registry.h"
#include "framework/kiv_toolbar.h"
#include "framework/kiv_workspace.h"
#include "platform/docking.h"
#include "platform/graphics.h"
#include "platform/mdi.h"
#include "platform/menu.h"
#include "platform/window_testing.h"
#include "resources/resources.h"
#include "settings/settings_store.h"

namespace menu_bar_state {

namespace mi = res::menu_item;
using Titles = std::vector<std::string>;

constexpr const char* kSection = "MenuBarStateTest";
constexpr int32_t kDefaultMenu = 128;
constexpr int32_t kDocumentMenu = 129;

// The frame's own menu: "&File" (100, 101), "&Help" (110).
constexpr res::MENU_ITEM kDefaultItems[] = {
    {mi::kPopup, 0, "&File"},
    {0, 100, "&New"},
    {mi::kEnd, 101, "&Open"},
    {mi::kPopup | mi::kEnd, 0, "&Help"},
    {mi::kEnd, 110, "&About"},
};
// A document's menu: "&File" (100, 102), "&Edit" (120, a separator, 121),
// "&Window" (the cascade command).
constexpr res::MENU_ITEM kDocumentItems[] = {
    {mi::kPopup, 0, "&File"},
    {0, 100, "&New"},
    {mi::kEnd, 102, "&Close"},
    {mi::kPopup, 0, "&Edit"},
    {0, 120, "&Undo"},
    {mi::kSeparator, 0, nullptr},
    {mi::kEnd, 121, "&Copy"},
    {mi::kPopup | mi::kEnd, 0, "&Window"},
    {mi::kEnd, ui::mdicmd::kWindowCascade, "&Cascade"},
};
// The document's menu of a later version of the program: Edit gained Paste.
constexpr res::MENU_ITEM kChangedDocumentItems[] = {
    {mi::kPopup, 0, "&File"},
    {0, 100, "&New"},
    {mi::kEnd, 102, "&Close"},
    {mi::kPopup, 0, "&Edit"},
    {0, 120, "&Undo"},
    {mi::kSeparator, 0, nullptr},
    {0, 121, "&Copy"},
    {mi::kEnd, 122, "&Paste"},
    {mi::kPopup | mi::kEnd, 0, "&Window"},
    {mi::kEnd, ui::mdicmd::kWindowCascade, "&Cascade"},
};
constexpr res::MENU_RESOURCE kMenus[] = {{kDefaultMenu, kDefaultItems},
                                         {kDocumentMenu, kDocumentItems}};
constexpr res::MENU_RESOURCE kChangedMenus[] = {{kDefaultMenu, kDefaultItems},
                                                {kDocumentMenu, kChangedDocumentItems}};
const res::MODULE_RESOURCES kMenuModule = [] {
  res::MODULE_RESOURCES module;
  module.name = "menu bar state tests";
  module.menus = kMenus;
  return module;
}();
const res::MODULE_RESOURCES kChangedMenuModule = [] {
  res::MODULE_RESOURCES module;
  module.name = "menu bar state tests, changed";
  module.menus = kChangedMenus;
  return module;
}();

// A document type: its menu resource, its shared menu and its documents'
// frames.
class StateTemplate : public KIVDocTemplate {
 public:
  StateTemplate(int32_t id, res::ModuleId module) : id_(id), menu_(ui::Menu::Load(id, module)) {}
  int32_t ResourceId() const override { return id_; }
  ui::AccelTable AccelTable() const override { return {}; }
  void SetAccelTable(ui::AccelTable) override {}
  std::vector<ui::Window*> DocumentFrames() override { return frames; }
  ui::Menu* SharedMenu() const override { return menu_.get(); }
  void SetSharedMenu(std::unique_ptr<ui::Menu> menu) override { menu_ = std::move(menu); }

  std::vector<ui::Window*> frames;

 private:
  int32_t id_;
  std::unique_ptr<ui::Menu> menu_;
};

// An MDI frame that records the menu resets the bar tells it of.
class StateFrame : public ui::MDIFrameWindow {
 public:
  bool Make() {
    if (!CreateFrame("Frame", ui::ws::kOverlappedWindow | ui::ws::kVisible,
                     ui::Rect{50, 50, 850, 450}))
      return false;
    return ui::EnableDocking(this, ui::cbrs::kAlignAny);
  }
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == KIVToolbarMessageIds().resetMenu) menuResets.push_back(int32_t(wParam));
    return ui::MDIFrameWindow::WindowProc(message, wParam, lParam);
  }
  std::vector<int32_t> menuResets;
};

// The titles on the bar, the child's buttons left out.
Titles TitlesOf(const CKIVMenuBar& bar) {
  Titles titles;
  for (const CKIVToolbarButton* button : bar.GetAllButtons()) {
    if (dynamic_cast<const CKIVToolbarSystemMenuButton*>(button) != nullptr ||
        dynamic_cast<const CKIVToolbarMenuButtonsButton*>(button) != nullptr)
      continue;
    titles.push_back(button->IsSeparator() ? "|" : button->m_strText);
  }
  return titles;
}

// The commands of a title's menu, in order.
std::vector<uint32_t> ItemsOf(const CKIVMenuBar& bar, const std::string& title) {
  std::vector<uint32_t> commands;
  for (const CKIVToolbarButton* button : bar.GetAllButtons()) {
    const auto* menu = dynamic_cast<const CKIVToolbarMenuButton*>(button);
    if (menu == nullptr || button->m_strText != title) continue;
    for (const CKIVToolbarButton* item : menu->GetCommands()) commands.push_back(item->m_nCommand);
  }
  return commands;
}

int CaptionButtons(const CKIVMenuBar& bar) {
  return int(std::count_if(bar.GetAllButtons().begin(), bar.GetAllButtons().end(),
                           [](const CKIVToolbarButton* b) {
                             return dynamic_cast<const CKIVToolbarMenuButtonsButton*>(b) != nullptr;
                           }));
}

// What the bar's border lines, borders and gripper take, across and along.
gfx::Rect InsetsOf(const CKIVMenuBar& bar, bool horizontal) {
  gfx::Rect inside{0, 0, 0, 0};
  bar.CalcInsideRect(&inside, horizontal);
  return {inside.left, inside.top, -inside.right, -inside.bottom};
}

std::vector<uint8_t> StoredButtons(const std::string& key) {
  std::vector<uint8_t> bytes;
  SettingsStore(AppProfile().Path()).ReadBytes(std::string(kSection) + "\\" + key, "Buttons", &bytes);
  return bytes;
}

bool Contains(const std::vector<uint8_t>& bytes, const std::string& text) {
  return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

}  // namespace menu_bar_state

namespace mbs = menu_bar_state;

class MenuBarStateTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    module_ = res::RegisterModule(&mbs::kMenuModule);
    changedModule_ = res::RegisterModule(&mbs::kChangedMenuModule);
  }
  static void TearDownTestSuite() {
    res::UnregisterModule(module_);
    res::UnregisterModule(changedModule_);
  }

  void SetUp() override {
    ui::testing::ResetPlatform();
    KIVGlobal().UpdateSysColors();
    KIVGlobal().UpdateFonts();
    ASSERT_NE(module_, res::kNoModule);
    ASSERT_NE(changedModule_, res::kNoModule);
    ASSERT_FALSE(AppProfile().Path().empty()) << "set SERIVOX_CONFIG_DIR";
    CKIVToolBar::s_nResourceModule = module_;
    ClearSettings();
    ASSERT_TRUE(frame.Make());
    defaultMenu = ui::Menu::Load(mbs::kDefaultMenu, module_);
    ASSERT_NE(defaultMenu, nullptr);
  }
  void TearDown() override {
    for (auto& docs : templates) std::erase(KIVDocTemplates(), docs.get());
    CKIVMenuBar::InstallDragHook(false);
    CKIVMenuBar::SetShowAllCommands(false);
    CKIVToolBar::s_nResourceModule = res::kProgramModule;
    KIVMenuStore().CleanUp();
    ui::testing::ResetPlatform();
    ClearSettings();
  }
  static void ClearSettings() {
    AppProfile().RemoveSectionTree(mbs::kSection);
    ASSERT_TRUE(AppProfile().Flush());
  }
  static std::string SectionPath() { return MakeKIVRegistryPath(mbs::kSection); }

  mbs::StateTemplate* AddTemplate(int32_t id, res::ModuleId module) {
    templates.push_back(std::make_unique<mbs::StateTemplate>(id, module));
    KIVDocTemplates().push_back(templates.back().get());
    return templates.back().get();
  }
  // The menu bar of a frame, showing the frame's default menu, docked at the
  // top as the main frame docks it.
  void MakeBar(CKIVMenuBar& bar, mbs::StateFrame& on, ui::Menu* menu) {
    ASSERT_TRUE(bar.Create(&on));
    bar.EnableDocking(ui::cbrs::kAlignAny);
    ASSERT_TRUE(ui::DockControlBar(&on, &bar, ui::idw::kDockBarTop));
    bar.SetDefaultMenuId(mbs::kDefaultMenu);
    bar.CreateFromMenu(menu, true);
    on.RecalcLayout();
  }
  // A child of the frame, maximised, and the bar told so as the frame's
  // move would tell it.
  ui::MDIChildWindow* MaximizedChild(CKIVMenuBar& bar, uint32_t style) {
    auto child = std::make_unique<ui::MDIChildWindow>();
    if (!child->CreateChild(&frame, "Child", style)) return nullptr;
    child->MDIMaximize();
    bar.SetMaximizeMode(true, child.get());
    children.push_back(std::move(child));
    return children.back().get();
  }

  static inline res::ModuleId module_ = res::kNoModule;
  static inline res::ModuleId changedModule_ = res::kNoModule;
  // Toolbars keep their resource buttons, as in the program.
  CKIVWorkspace workspace{true};
  mbs::StateFrame frame;
  std::unique_ptr<ui::Menu> defaultMenu;
  std::vector<std::unique_ptr<mbs::StateTemplate>> templates;
  std::vector<std::unique_ptr<ui::MDIChildWindow>> children;
};

// Docked at the top the bar is as wide as the frame's layout gave its dock
// bar plus half its insets along, however many titles it holds (more only
// wrap into rows); docked at the left it is that tall.
TEST_F(MenuBarStateTest, DockedBarSpansItsWholeSideWhateverItsTitles) {
  struct Case {
    int titles;
    int dockBar;
  };
  const Case cases[] = {
      {1, ui::idw::kDockBarTop},  {5, ui::idw::kDockBarTop},  {40, ui::idw::kDockBarTop},
      {1, ui::idw::kDockBarLeft}, {5, ui::idw::kDockBarLeft}, {40, ui::idw::kDockBarLeft},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.titles << " titles on dock bar " << c.dockBar);
    CKIVMenuBar bar;
    ASSERT_TRUE(bar.Create(&frame));
    bar.EnableDocking(ui::cbrs::kAlignAny);
    ASSERT_TRUE(ui::DockControlBar(&frame, &bar, c.dockBar));
    auto sub = ui::Menu::CreatePopup();
    ASSERT_TRUE(sub->Append(0, 1000, "Item"));
    for (int i = 0; i < c.titles; ++i) {
      const std::string title = "&Title " + std::to_string(i);
      auto* button = new CKIVToolbarMenuButton(0, sub.get(), -1, title.c_str());
      if (bar.InsertButton(button) < 0) delete button;
    }
    ASSERT_EQ(bar.GetCount(), c.titles);
    frame.RecalcLayout();

    auto* dock = dynamic_cast<ui::DockBar*>(bar.dockBar());
    ASSERT_NE(dock, nullptr);
    const gfx::Rect side = dock->layoutRect();
    ASSERT_FALSE(side.IsEmpty());
    const bool top = c.dockBar == ui::idw::kDockBarTop;
    const gfx::Rect insets = mbs::InsetsOf(bar, top);
    const gfx::Size size = bar.CalcDynamicLayout(
        -1, top ? ui::lm::kHorz | ui::lm::kHorzDock : ui::lm::kVertDock);
    if (top)
      EXPECT_EQ(size.cx, side.Width() + (insets.left + insets.right) / 2);
    else
      EXPECT_EQ(size.cy, side.Height() + (insets.top + insets.bottom) / 2);
    // The bar really is laid out across the side, titles wrapping in it.
    const gfx::Rect window = bar.GetRectInParent();
    if (top)
      EXPECT_GE(window.Width(), side.Width());
    else
      EXPECT_GE(window.Height(), side.Height());
  }
}

// With the child's buttons shown, the caption buttons take the caption
// button size from the far end backwards, one pixel apart; on a bar docked
// at a side they stand at the bottom, clear of the bar's insets.
TEST_F(MenuBarStateTest, CaptionButtonsStandAtTheFarEnd) {
  ui::SetSystemMetric(ui::sm::kCxMenuSize, 20);
  ui::SetSystemMetric(ui::sm::kCyMenuSize, 26);
  for (const int dockBar : {ui::idw::kDockBarTop, ui::idw::kDockBarLeft}) {
    SCOPED_TRACE(dockBar);
    CKIVMenuBar bar;
    ASSERT_TRUE(bar.Create(&frame));
    bar.EnableDocking(ui::cbrs::kAlignAny);
    ASSERT_TRUE(ui::DockControlBar(&frame, &bar, dockBar));
    bar.CreateFromMenu(defaultMenu.get(), true);
    bar.UpdateCaptionButtonSize();
    // The square of the menu-button width less the button's frame, whatever
    // the menu-button height.
    EXPECT_EQ(bar.m_captionButtonSize.cx, 16);
    EXPECT_EQ(bar.m_captionButtonSize.cy, 16);

    // Three caption buttons at the end, as a maximised child lends them.
    for (const uint32_t command : {ui::sc::kMinimize, ui::sc::kRestore, ui::sc::kClose})
      ASSERT_GE(bar.InsertButton(new CKIVToolbarMenuButtonsButton(command)), 0);
    bar.m_maximizedChild = true;
    bar.m_captionButtonCount = 3;
    frame.RecalcLayout();
    bar.PlaceButtons();

    const gfx::Rect client = bar.GetClientRect();
    const bool top = dockBar == ui::idw::kDockBarTop;
    const gfx::Rect insets = mbs::InsetsOf(bar, false);
    const int32_t bottom = top ? client.bottom : client.bottom - (insets.top + insets.bottom);
    const int n = bar.GetCount();
    for (int k = 0; k < 3; ++k) {
      const gfx::Rect r = bar.GetButton(n - 1 - k)->m_rect;
      const int32_t right = top ? client.right - k * 17 : client.right;
      const int32_t low = top ? bottom : bottom - k * 17;
      EXPECT_EQ(r.right, right) << "button " << k << " from the end";
      EXPECT_EQ(r.bottom, low) << "button " << k << " from the end";
      EXPECT_EQ(r.Width(), 16);
      EXPECT_EQ(r.Height(), 16);
    }
    // The titles keep the toolbar's places, from the start.
    EXPECT_LT(bar.GetButton(0)->m_rect.left, bar.GetButton(n - 3)->m_rect.left + 1);
    bar.m_maximizedChild = false;
    bar.m_captionButtonCount = 0;
  }
}

// A document type's menu (resource 129) is stored with the bar id and the
// id in hexadecimal, the default menu with the bar id and 0.
TEST_F(MenuBarStateTest, EachMenuHasAKeyOfItsOwn) {
  mbs::StateTemplate* document = AddTemplate(mbs::kDocumentMenu, module_);
  CKIVMenuBar bar;
  MakeBar(bar, frame, defaultMenu.get());
  bar.CreateFromMenu(document->SharedMenu());
  bar.CreateFromMenu(defaultMenu.get());

  ASSERT_TRUE(bar.SaveState(SectionPath(), -1));
  SettingsStore stored(AppProfile().Path());
  EXPECT_EQ(stored.SubSectionNames(mbs::kSection),
            (std::vector<std::string>{"KIVToolBar-593980", "KIVToolBar-5939881"}));
  EXPECT_TRUE(mbs::Contains(mbs::StoredButtons("KIVToolBar-5939881"), "&Window"));
  EXPECT_FALSE(mbs::Contains(mbs::StoredButtons("KIVToolBar-593980"), "&Window"));
}
