// The Customize sheet's Menu page: the application menus it shows on the
// menu bar and resets, the context menus it opens as floating popups for
// editing, and what it hands back to the menu bar and the menu store.
#include "framework/kiv_menu_page.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/kiv_framework.h"
#include "framework/kiv_global_data.h"
#include "framework/kiv_menu_bar.h"
#include "framework/kiv_menu_button.h"
#include "framework/kiv_menu_store.h"
#include "framework/kiv_popup_menu.h"
#include "framework/kiv_toolbar.h"
#include "platform/controls_lists.h"
#include "platform/docking.h"
#include "platform/menu.h"
#include "platform/message_box.h"
#include "platform/property_sheet.h"
#include "platform/sound.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "resources/resources.h"
#include "toolbar_fixture.h"

namespace menu_page_test {

using namespace res::menu_item;
namespace kmp = kiv_menu_page;
using toolbar_test::OpenPopups;

// Each template id doubles as a menu resource id: MenuPageTemplate hands the same number to
// ui::Menu::Load() and returns it from ResourceId(). kMenus therefore needs an entry for every id
// a test template uses.
constexpr int32_t kGlyphTemplate = 129;
constexpr int32_t kMetricsTemplate = 130;
constexpr uint32_t kGlyphContext = 300;
constexpr uint32_t kPointContext = 301;

// kPopup opens a nested level and kEnd marks the last item of its level. "&Open..." ends the File
// menu, "&Glyph" is the last title on the top level, and "&Glyphs" ends the Glyph menu, which
// gives the bar the titles &File and &Glyph.
constexpr res::MENU_ITEM kGlyphTemplateItems[] = {
    {kPopup, 0, "&File"},
    {kEnd, 57601, "&Open..."},
    {kPopup | kEnd, 0, "&Glyph"},
    {kEnd, 33001, "&Glyphs"},
};
// Shares the &File title with the glyph menu and differs in the second one, so a check of the
// bar's titles tells which of the two is shown.
constexpr res::MENU_ITEM kMetricsTemplateItems[] = {
    {kPopup, 0, "&File"},
    {kEnd, 57601, "&Open..."},
    {kPopup | kEnd, 0, "&Metrics"},
    {kEnd, 33002, "&Kerning"},
};
// A context menu is wrapped in one outer popup whose text is the name. The commands sit a level
// down, which is why the tests reach them with GetSubMenu(0).
constexpr res::MENU_ITEM kGlyphContextItems[] = {
    {kPopup | kEnd, 0, "Glyph"},
    {0, 101, "Cu&t"},
    {kEnd, 102, "&Copy"},
};
constexpr res::MENU_ITEM kPointContextItems[] = {
    {kPopup | kEnd, 0, "Point"},
    {0, 111, "&Corner"},
    {kEnd, 112, "&Smooth"},
};
constexpr res::MENU_RESOURCE kMenus[] = {
    {kGlyphTemplate, kGlyphTemplateItems},
    {kMetricsTemplate, kMetricsTemplateItems},
    {int32_t(kGlyphContext), kGlyphContextItems},
    {int32_t(kPointContext), kPointContextItems},
};
const res::MODULE_RESOURCES kModule = {"menu page tests", {}, {}, {}, {}, {}, {}, kMenus};

// The places the tests move popups to, (240, 180) and (300, 200), lie well inside both rectangles.
const ui::ScreenArea kScreen{{0, 0, 1024, 768}, {0, 0, 1024, 740}, true};

// A document template whose menu, names and resource id the test gives.
class MenuPageTemplate : public KIVDocTemplate {
 public:
  // The menu is loaded here from whatever module s_nResourceModule names, so a template may be
  // made only after SetUp() has set that module.
  MenuPageTemplate(int32_t id, std::string name, std::string type)
      : id_(id),
        name_(std::move(name)),
        type_(std::move(type)),
        menu_(ui::Menu::Load(id, CKIVToolBar::s_nResourceModule)) {}
  int32_t ResourceId() const override { return id_; }
  ui::AccelTable AccelTable() const override { return {}; }
  void SetAccelTable(ui::AccelTable) override {}
  // No document is ever open in these tests, so code that walks the frames finds none.
  std::vector<ui::Window*> DocumentFrames() override { return {}; }
  ui::Menu* SharedMenu() const override { return menu_.get(); }
  // Takes ownership and destroys the menu held before, so a pointer got earlier from SharedMenu()
  // may afterwards be compared but not followed.
  void SetSharedMenu(std::unique_ptr<ui::Menu> menu) override { menu_ = std::move(menu); }
  std::string DocString(int index) const override {
    // The name becomes the entry in the page's menu list and the type its description, such as
    // "Glyph" and "Glyph file". Any other index gives an empty string.
    return index == kFileNewName ? name_ : index == kRegFileTypeName ? type_ : std::string();
  }

 private:
  int32_t id_;
  std::string name_;
  std::string type_;
  std::unique_ptr<ui::Menu> menu_;
};

// A frame that may refuse the popups made for it.
class MenuPageFrame : public toolbar_test::HookFrame {
 public:
  // Returning false makes the opening of a popup fail, which is how a test reaches the page's
  // error message.
  bool OnShowPopupMenu(CKIVPopupMenu*) override { return allowPopups; }
  bool allowPopups = true;
};

// The bar's titles in order.
std::vector<std::string> MenuPageTitles(const CKIVToolBar& bar) {
  std::vector<std::string> out;
  for (const CKIVToolbarButton* b : bar.GetAllButtons())
    out.push_back(b->m_strText);
  return out;
}

// The popup's items are the buttons of the menu bar inside it, so an untouched Glyph popup gives
// {101, 102}.
std::vector<uint32_t> MenuPagePopupCommands(CKIVPopupMenu* popup) {
  std::vector<uint32_t> out;
  for (const CKIVToolbarButton* b : popup->GetMenuBar()->GetAllButtons())
    out.push_back(b->m_nCommand);
  return out;
}

// Gives each test a frame with a docked menu bar that already shows a default menu. A test adds
// templates or a context menu manager first, then opens the page in its sheet, drives it through
// the Choose helpers and the page's handlers, and reads the result from the bar, the store and the
// frame's recorded messages. Much of the state is process-wide, so TearDown() has to put it back.
class MenuPageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { module_ = res::RegisterModule(&kModule); }
  static void TearDownTestSuite() { res::UnregisterModule(module_); }

  void SetUp() override {
    ui::testing::ResetPlatform();
    KIVGlobal().UpdateSysColors();
    KIVGlobal().UpdateFonts();
    ui::testing::UseManualClock();
    ui::testing::SetScreens({kScreen});
    CKIVToolbarMenuButton::Class();
    CKIVMenuBar::Class();
    ASSERT_NE(module_, res::kNoModule);
    CKIVToolBar::s_nResourceModule = module_;
    // The edit position is static and follows the last popup a test moved. Without this the next
    // test's first popup would not open at (100, 100).
    CKIVMenuPage::SetEditPosition({100, 100});
    ASSERT_TRUE(frame_.Make({50, 50, 850, 650}));
    ASSERT_TRUE(bar_.Create(&frame_));
    bar_.EnableDocking(ui::cbrs::kAlignAny);
    ASSERT_TRUE(ui::DockControlBar(&frame_, &bar_, ui::idw::kDockBarTop));
    // Built in code rather than loaded, so it has no resource to be reset from. The fixture owns
    // it, and it must outlive the bar's use of it.
    default_ = toolbar_test::BuildMenu(
        {{0, "&File", {{57601, "&Open...", {}}}}, {0, "&Help", {{57664, "&About", {}}}}}, true);
    // The bar shows this menu before any page opens, so the page finds it there and lists it as
    // "Default Menu".
    bar_.CreateFromMenu(default_.get(), true);
    ui::testing::RunUntilIdle();
  }
  void TearDown() override {
    // The sheet goes first, while page, bar and frame still exist: closing the page puts the first
    // menu back on the bar and writes the animation and shadow settings. Those settings are
    // restored further down for the same reason, since an earlier restore would be overwritten.
    if (ui::IsWindow(&sheet_)) sheet_.Destroy();
    page_.reset();
    for (CKIVPopupMenu* popup : OpenPopups())
      if (ui::IsWindow(popup)) popup->Destroy();
    manager_.reset();
    // AddTemplates() puts plain new objects into the process-wide list, so they are deleted here
    // before the list is cleared.
    for (KIVDocTemplate* t : KIVDocTemplates())
      delete t;
    KIVDocTemplates().clear();
    // The store is shared by the whole process, so edits saved by one test would otherwise still
    // be there for the next.
    KIVMenuStore().CleanUp();
    CKIVToolBar::s_nMenuAnimation = 0;
    CKIVToolBar::s_bMenuShadows = true;
    bar_.Destroy();
    CKIVToolBar::s_nResourceModule = res::kProgramModule;
    ui::testing::ResetPlatform();
  }

  // The order counts: Glyph is index 0 and Metrics index 1, both in KIVDocTemplates() and in the
  // page's menu list, and the tests use these numbers.
  void AddTemplates() {
    KIVDocTemplates().push_back(new MenuPageTemplate(kGlyphTemplate, "Glyph", "Glyph file"));
    KIVDocTemplates().push_back(new MenuPageTemplate(kMetricsTemplate, "Metrics", "Metrics file"));
  }
  // An empty list still makes a manager, which is a different case from having none. A failed
  // ASSERT in here leaves only this helper, and the calling test goes on.
  void MakeManager(std::vector<std::pair<std::string, uint32_t>> menus) {
    manager_ = std::make_unique<CKIVContextMenuManager>();
    for (const auto& [name, id] : menus)
      ASSERT_TRUE(manager_->AddMenu(name, id));
  }
  // The sheet gets a plain pointer while page_ keeps ownership, so the sheet must be destroyed
  // before page_ is reset.
  void OpenPage() {
    page_ = std::make_unique<CKIVMenuPage>(&frame_, true);
    sheet_.AddPage(page_.get());
    ASSERT_TRUE(sheet_.Create(&frame_));
    ASSERT_TRUE(ui::IsWindow(page_.get()));
  }
  // Gives null when the control is not a combo box, and the callers use the result unchecked.
  ui::ComboBox* Combo(int id) const { return dynamic_cast<ui::ComboBox*>(page_->GetDlgItem(id)); }
  bool Enabled(int id) const { return page_->GetDlgItem(id)->IsEnabled(); }
  // An empty name picks entry 0, the dash line. The selection is set first because the handler,
  // called directly here, reads it from the list.
  void ChooseContext(const std::string& name) {
    ui::ComboBox* list = Combo(kmp::kContextList);
    list->SetCurSel(name.empty() ? 0 : list->FindStringExact(-1, name));
    page_->OnSelectContextMenu();
  }
  void ChooseMenu(const std::string& name) {
    ui::ComboBox* list = Combo(kmp::kMenuList);
    list->SetCurSel(list->FindStringExact(-1, name));
    page_->OnSelectMenu();
  }
  std::vector<std::string> MenuEntries() const {
    std::vector<std::string> out;
    ui::ComboBox* list = Combo(kmp::kMenuList);
    for (int i = 0; i < list->GetCount(); ++i)
      out.push_back(list->GetLBText(i));
    return out;
  }
  // Answers every question with the answer and writes the questions down.
  void Answer(int answer) {
    // A later call changes the answer but keeps the questions already written down, so questions_
    // grows over the whole test.
    ui::testing::SetMessageBoxAnswerer(
        [this, answer](const std::string& text, const std::string&, uint32_t) {
          questions_.push_back(text);
          return answer;
        });
  }
  // Counts from the start of the test, so an expected 1 after several steps also shows that the
  // earlier steps sent nothing.
  int RegisteredCount(uint32_t message) const {
    int n = 0;
    for (const toolbar_test::SentMessage& m : frame_.registered)
      n += m.message == message;
    return n;
  }

  static res::ModuleId module_;
  MenuPageFrame frame_;
  CKIVMenuBar bar_;
  std::unique_ptr<ui::Menu> default_;
  std::unique_ptr<CKIVContextMenuManager> manager_;
  ui::PropertySheet sheet_{"Customize"};
  std::unique_ptr<CKIVMenuPage> page_;
  std::vector<std::string> questions_;
};
res::ModuleId MenuPageTest::module_ = res::kNoModule;

TEST_F(MenuPageTest, ContextListIsLiveOnlyWithRegisteredMenus) {
  const std::string dashes(91, '-');
  struct Case {
    const char* what;
    bool manager;
    std::vector<std::pair<std::string, uint32_t>> menus;
    bool enabled;  // the list and its label
    bool shown;    // the context part at all
  };
  const Case cases[] = {
      {"no manager", false, {}, false, false},
      {"no menu", true, {}, false, true},
      {"one menu", true, {{"Glyph", kGlyphContext}}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.manager) MakeManager(c.menus);
    OpenPage();
    ui::ComboBox* list = Combo(kmp::kContextList);
    // One more than the registered menus, for the dash line: 1 entry without menus, 2 with one.
    EXPECT_EQ(list->GetCount(), int(c.menus.size()) + 1);
    EXPECT_EQ(list->GetLBText(0), dashes);
    EXPECT_EQ(list->GetCurSel(), 0);
    EXPECT_EQ(list->IsVisible(), c.shown);
    EXPECT_EQ(page_->GetDlgItem(kmp::kContextHint)->IsVisible(), c.shown);
    if (c.shown) {
      EXPECT_EQ(list->IsEnabled(), c.enabled);
      EXPECT_EQ(Enabled(kmp::kContextLabel), c.enabled);
    }
    EXPECT_FALSE(Enabled(kmp::kResetContext));
    // The next case adds a new page to the same sheet, so the old one is taken out of it before
    // being freed. Otherwise the sheet would keep a pointer to a deleted page.
    sheet_.Destroy();
    sheet_.RemovePage(0);
    page_.reset();
    manager_.reset();
  }
}

TEST_F(MenuPageTest, EditingPopupsAreStoredAndTheNextOpensWhereTheLastStood) {
  MakeManager({{"Glyph", kGlyphContext}, {"Point", kPointContext}});
  OpenPage();

  ChooseContext("Glyph");
  CKIVPopupMenu* first = page_->EditedPopup();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetWindowRect().left, 100);
  EXPECT_EQ(first->GetWindowRect().top, 100);
  EXPECT_EQ(first->GetText(), "Glyph");
  EXPECT_EQ(page_->EditedMenuId(), kGlyphContext);
  EXPECT_TRUE(Enabled(kmp::kResetContext));
  // The store knows the edited menu by this inner popup, not by the loaded menu around it.
  ui::Menu* glyphMenu = manager_->GetMenuById(kGlyphContext)->GetSubMenu(0);

  // The user edits the popup and moves it.
  ASSERT_TRUE(first->GetMenuBar()->RemoveButton(0));
  // Right and bottom are computed from the current size, so the popup moves without being resized.
  first->MoveWindow(
      {240, 180, 240 + first->GetWindowRect().Width(), 180 + first->GetWindowRect().Height()});

  // The dash line stores and closes it, opening nothing.
  ChooseContext("");
  ui::testing::RunUntilIdle();
  EXPECT_TRUE(OpenPopups().empty());
  EXPECT_EQ(page_->EditedPopup(), nullptr);
  EXPECT_EQ(page_->EditedMenuId(), 0u);
  EXPECT_FALSE(Enabled(kmp::kResetContext));
  EXPECT_TRUE(KIVMenuStore().HasEntry(glyphMenu));
  EXPECT_EQ(CKIVMenuPage::EditPosition().x, 240);
  EXPECT_EQ(CKIVMenuPage::EditPosition().y, 180);

  // The next opens there, and the first comes back edited.
  ChooseContext("Point");
  ASSERT_NE(page_->EditedPopup(), nullptr);
  EXPECT_EQ(page_->EditedPopup()->GetWindowRect().left, 240);
  EXPECT_EQ(page_->EditedPopup()->GetWindowRect().top, 180);
  ChooseContext("Glyph");
  ASSERT_NE(page_->EditedPopup(), nullptr);
  // Command 101 was removed before the popup closed, so {102} shows that the items came from the
  // store and not from the resource.
  EXPECT_EQ(MenuPagePopupCommands(page_->EditedPopup()), (std::vector<uint32_t>{102}));

  // A popup the user closes tells the page, which goes back to the dash line.
  page_->EditedPopup()->Destroy();
  // The test calls no page handler here; the page learns of the closing from the popup itself.
  EXPECT_EQ(page_->EditedPopup(), nullptr);
  EXPECT_EQ(Combo(kmp::kContextList)->GetCurSel(), 0);
  EXPECT_FALSE(Enabled(kmp::kResetContext));
}

TEST_F(MenuPageTest, ResettingAContextMenuReopensItsResourceItemsInPlace) {
  MakeManager({{"Glyph", kGlyphContext}});
  OpenPage();
  ChooseContext("Glyph");
  CKIVPopupMenu* edited = page_->EditedPopup();
  ASSERT_NE(edited, nullptr);
  ASSERT_TRUE(edited->GetMenuBar()->RemoveButton(0));
  edited->MoveWindow(
      {300, 200, 300 + edited->GetWindowRect().Width(), 200 + edited->GetWindowRect().Height()});

  Answer(ui::dlgid::kNo);
  page_->OnResetContextMenu();
  // After No the very same popup stays open with its edit.
  EXPECT_EQ(page_->EditedPopup(), edited);
  EXPECT_EQ(MenuPagePopupCommands(edited), (std::vector<uint32_t>{102}));

  Answer(ui::dlgid::kYes);
  page_->OnResetContextMenu();
  EXPECT_EQ(questions_.back(),
            "All your changes will be lost! Do you really want to reset the menu 'Glyph'?");
  const uint32_t resetContext = KIVToolbarMessageIds().resetContextMenu;
  // Exactly one, although the reset was asked for twice: the refused one told the frame nothing.
  ASSERT_EQ(RegisteredCount(resetContext), 1);
  EXPECT_EQ(frame_.registered.back().wParam, ui::WPARAM(kGlyphContext));
  // The pointer is only compared as a number, since the reset replaces the popup it belonged to.
  EXPECT_EQ(frame_.registered.back().lParam, reinterpret_cast<ui::LPARAM>(edited));
  ui::testing::RunUntilIdle();
  CKIVPopupMenu* reopened = page_->EditedPopup();
  ASSERT_NE(reopened, nullptr);
  // Command 101 is back, so the stored edit was dropped, while the position below is still the one
  // the user had moved the popup to.
  EXPECT_EQ(MenuPagePopupCommands(reopened), (std::vector<uint32_t>{101, 102}));
  EXPECT_EQ(reopened->GetWindowRect().left, 300);
  EXPECT_EQ(reopened->GetWindowRect().top, 200);
  EXPECT_EQ(Combo(kmp::kContextList)->GetLBText(Combo(kmp::kContextList)->GetCurSel()), "Glyph");
  EXPECT_TRUE(Enabled(kmp::kResetContext));
  EXPECT_EQ(OpenPopups().size(), 1u);
}

TEST_F(MenuPageTest, APopupThatCannotBeMadeIsReported) {
  MakeManager({{"Glyph", kGlyphContext}});
  OpenPage();
  frame_.allowPopups = false;
  Answer(ui::dlgid::kOk);
  ChooseContext("Glyph");
  EXPECT_EQ(questions_, (std::vector<std::string>{"Can't create context menu!"}));
  EXPECT_EQ(page_->EditedPopup(), nullptr);
  EXPECT_FALSE(Enabled(kmp::kResetContext));
  EXPECT_TRUE(OpenPopups().empty());
}

TEST_F(MenuPageTest, LeavingThePageShowsTheFirstMenuAgainAndKeepsTheEdits) {
  AddTemplates();
  OpenPage();
  EXPECT_EQ(bar_.m_menuPage, page_.get());
  EXPECT_EQ(MenuEntries(), (std::vector<std::string>{"Glyph", "Metrics", "Default Menu"}));
  EXPECT_EQ(Combo(kmp::kMenuList)->GetCurSel(), 2) << "the menu shown at opening";
  EXPECT_EQ(page_->GetDlgItemText(kmp::kDescription),
            "Default application menu. Appears when no documents are open.");

  ChooseMenu("Glyph");
  ui::Menu* glyph = KIVDocTemplates()[0]->SharedMenu();
  EXPECT_EQ(bar_.GetCurrentMenu(), glyph);
  EXPECT_EQ(page_->GetDlgItemText(kmp::kDescription), "Glyph file");
  EXPECT_EQ(MenuPageTitles(bar_), (std::vector<std::string>{"&File", "&Glyph"}));
  // Takes &File away, leaving only &Glyph, the edit looked for at the end.
  ASSERT_TRUE(bar_.RemoveButton(0));
  // The hidden animation list and shadows box are written back on leaving.
  EXPECT_FALSE(page_->GetDlgItem(kmp::kAnimationList)->IsVisible());
  Combo(kmp::kAnimationList)->SetCurSel(2);
  // Setting the selection from code does not count as a choice by the user, so the notification is
  // sent by hand: control id in the low word, notification code in the high word.
  page_->Send(ui::msg::kCommand,
              ui::WPARAM(kmp::kAnimationList) | (ui::WPARAM(ui::cbn::kSelChange) << 16), 0);
  page_->CheckDlgButton(kmp::kShadows, 0);

  sheet_.Destroy();
  EXPECT_EQ(CKIVToolBar::s_nMenuAnimation, 2);
  EXPECT_FALSE(CKIVToolBar::s_bMenuShadows);
  EXPECT_EQ(bar_.m_menuPage, nullptr);
  EXPECT_EQ(bar_.GetCurrentMenu(), default_.get());
  EXPECT_EQ(MenuPageTitles(bar_), (std::vector<std::string>{"&File", "&Help"}));
  // Building the bar from the same menu again gives the stored, edited buttons instead of both
  // titles.
  bar_.CreateFromMenu(glyph);
  EXPECT_EQ(MenuPageTitles(bar_), (std::vector<std::string>{"&Glyph"})) << "the edit kept";
}

TEST_F(MenuPageTest, ResetRebuildsFromTheResourceOrOnlyRepaintsWithoutOne) {
  AddTemplates();
  OpenPage();
  const uint32_t resetMenu = KIVToolbarMessageIds().resetMenu;

  // The default menu has no resource id: nothing but a repaint.
  ASSERT_TRUE(bar_.RemoveButton(1));
  // The button pointers are kept, not their titles, so the comparison after the reset proves that
  // no button was rebuilt.
  const std::vector<CKIVToolbarButton*> before(bar_.GetAllButtons().begin(),
                                               bar_.GetAllButtons().end());
  Answer(ui::dlgid::kYes);
  page_->OnResetMenu();
  EXPECT_EQ(questions_, (std::vector<std::string>{"All your changes will be lost! Do you really "
                                                  "want to reset the menu 'Default Menu'?"}));
  EXPECT_EQ(RegisteredCount(resetMenu), 0);
  EXPECT_EQ(
      std::vector<CKIVToolbarButton*>(bar_.GetAllButtons().begin(), bar_.GetAllButtons().end()),
      before);
  EXPECT_EQ(bar_.GetCurrentMenu(), default_.get());

  // A template's menu comes back from its resource, the frame told.
  ChooseMenu("Metrics");
  ui::Menu* old = KIVDocTemplates()[1]->SharedMenu();
  ASSERT_TRUE(bar_.RemoveButton(0));
  Answer(ui::dlgid::kNo);
  page_->OnResetMenu();
  EXPECT_EQ(MenuPageTitles(bar_), (std::vector<std::string>{"&Metrics"})) << "No keeps it";
  Answer(ui::dlgid::kYes);
  page_->OnResetMenu();
  ui::Menu* fresh = KIVDocTemplates()[1]->SharedMenu();
  // The old menu is only compared, never followed, as its template has let go of it.
  EXPECT_NE(fresh, old);
  EXPECT_EQ(bar_.GetCurrentMenu(), fresh);
  EXPECT_EQ(MenuPageTitles(bar_), (std::vector<std::string>{"&File", "&Metrics"}));
  // The default menu's reset and the one answered with No sent nothing, so this is the first
  // message.
  ASSERT_EQ(RegisteredCount(resetMenu), 1);
  EXPECT_EQ(frame_.registered.back().wParam, ui::WPARAM(kMetricsTemplate));
  EXPECT_TRUE(KIVMenuStore().HasEntry(fresh));
}

TEST_F(MenuPageTest, TheBarsReloadShowsTheTemplatesThroughThePage) {
  AddTemplates();
  OpenPage();
  ChooseMenu("Glyph");
  ASSERT_TRUE(bar_.RemoveButton(0));

  ASSERT_TRUE(bar_.ResetToResource());
  // Read after the reload, because the reload gives the templates fresh menus and an earlier
  // pointer would be stale.
  ui::Menu* metrics = KIVDocTemplates()[1]->SharedMenu();
  // The reload ends on the last template, index 1, although Glyph was chosen before it.
  EXPECT_EQ(Combo(kmp::kMenuList)->GetCurSel(), 1);
  EXPECT_EQ(page_->MenuShownNow(), metrics);
  EXPECT_EQ(bar_.GetCurrentMenu(), metrics);
  EXPECT_EQ(MenuPageTitles(bar_), (std::vector<std::string>{"&File", "&Metrics"}));
  ChooseMenu("Glyph");
  EXPECT_EQ(MenuPageTitles(bar_), (std::vector<std::string>{"&File", "&Glyph"}))
      << "the fresh menu, not the edited one";

  // Has the same resource id as the listed Glyph template but is not in KIVDocTemplates(), so an
  // equal id alone is not enough for the page to show it. Being a local object, it must also stay
  // out of that list, whose members TearDown() deletes.
  MenuPageTemplate unlisted(kGlyphTemplate, "Other", "");
  EXPECT_FALSE(page_->ShowMenuOfTemplate(&unlisted, true));
}

}  // namespace menu_page_test
