// The menu bar on an MDI frame: the menus it shows and keeps per document
// type, the maximised child's icon and caption buttons, the keyboard, the
// rest on an open title and the double click that show a whole menu, and
// the child's buttons themselves.
#include "framework/kiv_menu_bar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/kiv_commands_usage.h"
#include "framework/kiv_framework.h"
#include "framework/kiv_global_data.h"
#include "framework/kiv_menu_bar_buttons.h"
#include "framework/kiv_menu_button.h"
#include "framework/kiv_menu_store.h"
#include "framework/kiv_popup_menu.h"
#include "framework/kiv_popup_menu_bar.h"
#include "framework/kiv_registry.h"
#include "framework/kiv_show_all_button.h"
#include "framework/kiv_toolbar.h"
#include "platform/child_process_testing.h"
#include "platform/command.h"
#include "platform/docking.h"
#include "platform/graphics.h"
#include "platform/mdi.h"
#include "platform/menu.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "settings/settings_store.h"
#include "support/screen_capture.h"
#include "toolbar_fixture.h"

// Named, so that nothing here meets the helpers of the test files built
// with this one.
namespace menubar_test {

using Entry = toolbar_test::MenuItem;
using toolbar_test::BuildMenu;

// The helpers below print command ids as decimal text, so these must be non-zero and distinct. A
// top-level button with command 0 is described by its title instead, and two equal ids could not
// be told apart in an expected list.
constexpr uint32_t kNew = 57600;
constexpr uint32_t kOpen = 57601;
constexpr uint32_t kExit = 57665;
constexpr uint32_t kCut = 57635;
constexpr uint32_t kCopy = 57634;
constexpr uint32_t kAbout = 57664;
constexpr uint32_t kGlyphs = 33001;
constexpr uint32_t kMetrics = 33002;
constexpr uint32_t kKerning = 33003;
// A command with a tip in the program's texts.
constexpr uint32_t kMacroFolders = 437;

// The settings section of the states these cases save.
constexpr const char* kSection = "MenuBarTest";

// An entry holds a command id, a text and its sub-entries: id 0 with sub-entries makes a title,
// and an empty entry makes a separator. File therefore has four items, the separator counted, and
// the test of the bar's shape relies on that number. It is a vector so that a test can copy it and
// append its own titles.
const std::vector<Entry> kFileMenu = {
    {0, "&File", {{kNew, "&New", {}}, {kOpen, "&Open...", {}}, {}, {kExit, "E&xit", {}}}},
};
const Entry kEditMenu{0, "&Edit", {{kCut, "Cu&t", {}}, {kCopy, "&Copy", {}}}};
const Entry kHelpMenu{0, "&Help", {{kAbout, "&About", {}}}};
const Entry kGlyphMenu{0, "&Glyph", {{kGlyphs, "&Glyphs", {}}, {kMetrics, "&Metrics", {}}}};

// The default menu: File, Edit, Help.
std::unique_ptr<ui::Menu> DefaultMenu() {
  // This is a copy, so the shared constant stays as it is for the tests that build other menus
  // from it.
  std::vector<Entry> entries = kFileMenu;
  entries.push_back(kEditMenu);
  entries.push_back(kHelpMenu);
  // The flag is true for the menus these tests give the bar, and false for the context menu in the
  // shortened-menu tests.
  return BuildMenu(entries, true);
}

// A document template of the program, as the bar sees it.
class MenuBarTemplate : public KIVDocTemplate {
 public:
  // The template takes ownership of the menu. The id and the menu are the parts of a document type
  // these tests give the bar; the accelerator and frame methods below are empty answers that
  // satisfy the interface.
  MenuBarTemplate(int32_t id, std::unique_ptr<ui::Menu> menu) : id_(id), menu_(std::move(menu)) {}
  int32_t ResourceId() const override { return id_; }
  ui::AccelTable AccelTable() const override { return {}; }
  void SetAccelTable(ui::AccelTable) override {}
  std::vector<ui::Window*> DocumentFrames() override { return {}; }
  // The caller gets a borrowed pointer. It stays valid until the template is deleted or
  // SetSharedMenu replaces the menu, which destroys the old one.
  ui::Menu* SharedMenu() const override { return menu_.get(); }
  void SetSharedMenu(std::unique_ptr<ui::Menu> menu) override { menu_ = std::move(menu); }

 private:
  int32_t id_;
  std::unique_ptr<ui::Menu> menu_;
};

// A document frame that writes down the system commands it gets.
class MenuBarChild : public ui::MDIChildWindow {
 public:
  // The low four bits of a system command's wParam are reserved for the system's own use, so they
  // are masked off before comparing: 0xF063 becomes 0xF060. The command is written down before the
  // base class acts on it, so a close is recorded even though handling it destroys the window.
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == ui::msg::kSysCommand) commands.push_back(uint32_t(wParam & 0xFFF0));
    return ui::MDIChildWindow::WindowProc(message, wParam, lParam);
  }
  // Commands are kept in order of arrival and stay readable after the window is gone, as long as
  // the C++ object lives.
  std::vector<uint32_t> commands;
};

// The bar's buttons as words: a title's text, "icon" for the child's
// system-menu button, "min", "restore" and "close" for its caption buttons
// ("close-off" when disabled), "|" for a separator, "#id" for a command.
std::vector<std::string> Describe(const CKIVToolBar& bar) {
  std::vector<std::string> out;
  for (const CKIVToolbarButton* b : bar.GetAllButtons()) {
    // The child's buttons are recognised by their class before the tests on command and text. A
    // caption button has command 0, so without this order it would fall through to the last branch
    // and be listed by its text like a title.
    if (dynamic_cast<const CKIVToolbarSystemMenuButton*>(b) != nullptr) {
      out.push_back("icon");
    } else if (const auto* c = dynamic_cast<const CKIVToolbarMenuButtonsButton*>(b)) {
      std::string word = c->m_systemCommand == ui::sc::kMinimize  ? "min"
                         : c->m_systemCommand == ui::sc::kRestore ? "restore"
                         : c->m_systemCommand == ui::sc::kClose   ? "close"
                                                                  : "?";
      // The suffix goes on whichever caption button is disabled, so a disabled minimise button
      // would read "min-off".
      if (b->IsDisabled()) word += "-off";
      out.push_back(word);
    } else if (b->IsSeparator()) {
      out.push_back("|");
    } else if (b->m_nCommand != 0) {
      // A command on the bar is listed by its id, so a change of its text does not show here;
      // tests that care about the text read m_strText themselves.
      out.push_back("#" + std::to_string(b->m_nCommand));
    } else {
      out.push_back(b->m_strText);
    }
  }
  return out;
}

using Words = std::vector<std::string>;

// The items of a popup as "id" strings, "-" for separators, "show all" for
// the show-all item of a shortened menu, with states "(off)" after disabled
// ones.
Words PopupItems(CKIVPopupMenu* popup, bool states = false) {
  Words out;
  for (const CKIVToolbarButton* b : popup->GetMenuBar()->GetAllButtons()) {
    // The show-all item is tested for first, so that it gets a word of its own instead of being
    // listed as a separator or by its command number.
    if (dynamic_cast<const CKIVShowAllButton*>(b) != nullptr) {
      out.push_back("show all");
      continue;
    }
    if (b->IsSeparator()) {
      out.push_back("-");
      continue;
    }
    // States are left out unless asked for, so that lists of ids can be compared without regard to
    // what the frame enables at the moment.
    out.push_back(std::to_string(b->m_nCommand) + (states && b->IsDisabled() ? "(off)" : ""));
  }
  return out;
}

// Integer division rounds down for the non-negative coordinates used with it: a span from 4 to 30
// gives 17, and one from 3 to 4 gives 3, which still lies inside the rectangle.
gfx::Point CentreOf(const gfx::Rect& r) {
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// A child's small icon: an opaque square of the colour.
std::unique_ptr<gfx::Icon> SquareIcon(gfx::Color color) {
  // The colour image is filled completely and the mask is zero at each pixel, so the whole square
  // is drawn. That lets the paint test compare a count of coloured pixels with the square's area,
  // for example 20 * 20 = 400.
  gfx::IconImage image;
  image.color = gfx::Bitmap::Create(gfx::Icon::kSmallSize, gfx::Icon::kSmallSize, 32);
  image.mask = gfx::Bitmap::Create(gfx::Icon::kSmallSize, gfx::Icon::kSmallSize, 1);
  for (int32_t y = 0; y < gfx::Icon::kSmallSize; ++y) {
    for (int32_t x = 0; x < gfx::Icon::kSmallSize; ++x) {
      image.color->SetPixel(x, y, color);
      image.mask->SetPixel(x, y, 0x000000);
    }
  }
  // Just the small image is filled; the other size is handed over empty.
  return gfx::Icon::Create(std::move(image), gfx::IconImage{});
}

// The fixture sets up one frame with one bar docked at its top and showing the default menu, and
// each test starts from that state. Tests drive the bar by direct calls or simulated input, then
// run the message queue until it is idle before they look at the result. The bar refers to
// default_ without owning it, so that menu has to outlive the bar's use of it.
class MenuBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::testing::ResetPlatform();
    KIVGlobal().UpdateSysColors();
    KIVGlobal().UpdateFonts();
    // With a manual clock, time moves when a test advances it. Delays can be tested exactly and
    // without waiting, and two presses in a row happen at the same moment.
    ui::testing::UseManualClock();
    // The bars know these classes by their names, which exist once the
    // classes were first asked for.
    CKIVToolbarMenuButton::Class();
    CKIVToolbarSystemMenuButton::Class();
    CKIVToolbarMenuButtonsButton::Class();
    CKIVMenuBar::Class();
    ASSERT_TRUE(frame_.CreateFrame("Frame", ui::ws::kOverlappedWindow | ui::ws::kVisible,
                                   ui::Rect{50, 50, 850, 650}));
    ASSERT_TRUE(ui::EnableDocking(&frame_, ui::cbrs::kAlignAny));
    // The states of the child's system commands are the child's: the frame
    // leaves them as the menu has them, as the program's frame will.
    frame_.OnUpdateUIRange(ui::sc::kSize, ui::sc::kRestore, [](ui::CommandUI&) {});
    // The bar needs its window before it can be docked, and both the frame and the bar must have
    // docking enabled before DockControlBar is called.
    ASSERT_TRUE(bar_.Create(&frame_));
    bar_.EnableDocking(ui::cbrs::kAlignAny);
    ASSERT_TRUE(ui::DockControlBar(&frame_, &bar_, ui::idw::kDockBarTop));
    default_ = DefaultMenu();
    // The second argument makes this the default menu. Menus shown later without it change the
    // current menu and leave GetDefaultMenu as it is.
    bar_.CreateFromMenu(default_.get(), true);
    frame_.RecalcLayout();
    // Messages from creation and layout are worked off here, so that a test does not take their
    // effects for its own.
    ui::testing::RunUntilIdle();
  }
  void TearDown() override {
    // Destroying one popup may take another in the list with it, so each is checked to be still a
    // window before it is destroyed.
    for (CKIVPopupMenu* popup : toolbar_test::OpenPopups())
      if (ui::IsWindow(popup)) popup->Destroy();
    // The drag hook, the show-all state, the basic commands, the usage counts and the menu store
    // are shared by the whole process. Each is put back here, or one test's settings would change
    // which items the next test's menus show.
    CKIVMenuBar::InstallDragHook(false);
    CKIVMenuBar::SetShowAllCommands(false);
    CKIVToolBar::s_BasicCommands.clear();
    CKIVToolBar::s_bRecentlyUsedMenus = true;
    KIVCommandsUsage().ClearCounts();
    // The list holds plain pointers, so clearing it frees nothing; the test that adds templates
    // deletes them itself. It is emptied before the bar is destroyed, so that nothing can reach a
    // deleted template through it.
    KIVDocTemplates().clear();
    KIVMenuStore().CleanUp();
    // The bar's window goes while its frame and the default menu still exist, and before the
    // platform is reset.
    bar_.Destroy();
    ui::testing::ResetPlatform();
    // The saved states are removed from the settings and the removal is written out, so that a
    // later test cannot load them.
    AppProfile().RemoveSectionTree(kSection);
    AppProfile().Flush();
  }

  // A child document window, maximised or not, with its style bits removed.
  void MakeChild(MenuBarChild& child, const std::string& title, uint32_t removeStyle = 0) {
    ASSERT_TRUE(child.CreateChild(&frame_, title));
    // The second argument is the style to add, here none. The bar works out the caption buttons
    // from the child's style, so the boxes must be taken away before the child is maximised and
    // shown on the bar.
    if (removeStyle != 0) child.ModifyStyle(removeStyle, 0);
  }
  // Maximises the child and tells the bar, as the frame does when it moves.
  void Maximize(MenuBarChild& child) {
    // The frame is asked for its active child and whether it is maximised, and that answer goes to
    // the bar. The bar is thus told what is true of the frame, even if the child passed in did not
    // end up active.
    frame_.MDIMaximize(&child);
    bool maximized = false;
    ui::MDIChildWindow* active = frame_.MDIGetActive(&maximized);
    bar_.SetMaximizeMode(active != nullptr && maximized, active);
    ui::testing::RunUntilIdle();
  }

  // Members are destroyed in reverse order, so the frame, declared first, outlasts the bar that
  // sits on it.
  ui::MDIFrameWindow frame_;
  CKIVMenuBar bar_;
  std::unique_ptr<ui::Menu> default_;
};

// This is what the bar shows without a maximised child; tests compare with it to prove that the
// child's buttons are completely gone.
const Words kDefaultTitles = {"&File", "&Edit", "&Help"};

// ---------------------------------------------------------------------------
// Creation and the menus shown.

TEST_F(MenuBarTest, CreationNamesTheBarAndRemembersTheFrame) {
  // Checks what Create sets up by itself: the window text, the hide-in-place style, the remembered
  // frame and the default id.
  EXPECT_EQ(bar_.GetText(), "Menu Bar");
  EXPECT_NE(bar_.GetBarStyle() & ui::cbrs::kHideInPlace, 0u);
  EXPECT_EQ(bar_.GetFrame(), &frame_);
  EXPECT_EQ(bar_.id(), CKIVMenuBar::kMenuBarId);
  // The main frame's way: CreateEx with its own borders.
  CKIVMenuBar other;
  // The second bar takes the next id because the fixture's bar already uses kMenuBarId on the same
  // frame. CreateEx must leave the same text and frame behind as Create does.
  ASSERT_TRUE(other.CreateEx(&frame_, kiv_tbstyle::kFlat,
                             ui::ws::kChild | ui::ws::kVisible | ui::cbrs::kTop, {2, 2, 2, 2},
                             CKIVMenuBar::kMenuBarId + 1));
  EXPECT_EQ(other.GetFrame(), &frame_);
  EXPECT_EQ(other.GetText(), "Menu Bar");
}

// One menu with each kind of top-level entry checks how the bar turns entries into buttons: a
// sub-menu becomes a title, an empty entry a separator, and an entry with a command a plain
// button.
TEST_F(MenuBarTest, AMenuBecomesTitlesCommandsAndSeparators) {
  std::vector<Entry> entries = kFileMenu;
  entries.push_back({});
  entries.push_back({kKerning, "&Kerning!", {}});
  entries.push_back(kHelpMenu);
  std::unique_ptr<ui::Menu> menu = BuildMenu(entries, true);
  bar_.CreateFromMenu(menu.get());
  EXPECT_EQ(Describe(bar_), (Words{"&File", "|", "#" + std::to_string(kKerning), "&Help"}));
  EXPECT_EQ(bar_.GetCurrentMenu(), menu.get());
  EXPECT_EQ(bar_.GetDefaultMenu(), default_.get()) << "not shown as the default";
  auto* file = dynamic_cast<CKIVToolbarMenuButton*>(bar_.GetButton(0));
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->m_nCommand, 0u);
  // The four are New, Open, the separator and Exit.
  EXPECT_EQ(file->GetCommands().size(), 4u) << "the sub-menu's items";
  for (const CKIVToolbarButton* b : bar_.GetAllButtons()) {
    if (b->IsSeparator()) continue;
    EXPECT_TRUE(b->m_bShowText) << b->m_strText;
    EXPECT_FALSE(b->m_bShowImage) << b->m_strText;
  }
  // File is at 0 and the separator at 1, so the command stands at 2. Its text keeps the ampersand,
  // from which the mnemonic 'K' is taken.
  EXPECT_EQ(bar_.GetButton(2)->m_strText, "&Kerning!");
  // Mnemonics of the new titles work at once.
  EXPECT_EQ(bar_.m_MnemonicMap.count('K'), 1u);

  // A menu that is gone leaves the bar as it is.
  const Words before = Describe(bar_);
  std::unique_ptr<ui::Menu> gone = DefaultMenu();
  // The address is kept while the menu itself is freed, so the bar has to find out that the menu
  // no longer exists before it reads from it. A null menu must be turned away in the same way,
  // with the buttons and the current menu unchanged.
  ui::Menu* dead = gone.get();
  gone.reset();
  bar_.CreateFromMenu(dead);
  bar_.CreateFromMenu(nullptr);
  EXPECT_EQ(Describe(bar_), before);
  EXPECT_EQ(bar_.GetCurrentMenu(), menu.get());
}

// Customising here means changing the bar's buttons directly, not the menus. When another menu is
// shown, the bar's items are put in the store under the menu they came from, and they come back
// from there instead of being built from the menu again.
TEST_F(MenuBarTest, SwitchingDocumentTypesKeepsEachTypesCustomisedMenu) {
  std::vector<Entry> glyphEntries = kFileMenu;
  glyphEntries.push_back(kGlyphMenu);
  glyphEntries.push_back(kHelpMenu);
  std::vector<Entry> metricsEntries = kFileMenu;
  metricsEntries.push_back(kEditMenu);
  // The order matters: index 0 is the glyph type and index 1 the metrics type when their menus are
  // fetched below.
  KIVDocTemplates().push_back(new MenuBarTemplate(129, BuildMenu(glyphEntries, true)));
  KIVDocTemplates().push_back(new MenuBarTemplate(130, BuildMenu(metricsEntries, true)));
  struct Owned {
    // The destructor deletes the templates, and their menus with them, when the test body ends,
    // also when a failed ASSERT leaves it early.
    ~Owned() {
      for (KIVDocTemplate* t : KIVDocTemplates())
        delete t;
    }
  } owned;
  ui::Menu* glyphs = KIVDocTemplates()[0]->SharedMenu();
  ui::Menu* metrics = KIVDocTemplates()[1]->SharedMenu();

  // Each type is customised while it shows: the glyph type loses Help, the
  // metrics type's File is renamed.
  bar_.CreateFromMenu(glyphs);
  ASSERT_EQ(Describe(bar_), (Words{"&File", "&Glyph", "&Help"}));
  // The titles are File 0, Glyph 1 and Help 2, so this removes Help from the bar and leaves the
  // menu itself whole.
  ASSERT_TRUE(bar_.RemoveButton(2));
  bar_.CreateFromMenu(metrics);
  ASSERT_EQ(Describe(bar_), (Words{"&File", "&Edit"}));
  bar_.GetButton(0)->m_strText = "&Document";

  struct Step {
    ui::Menu* menu;
    Words expected;
  };
  // The steps visit both types and the default menu more than once, and show the glyph menu twice
  // running. That covers a switch to a stored menu, a return after the default, and a repeated
  // call with the menu already on display.
  const Step steps[] = {
      {glyphs, {"&File", "&Glyph"}},    {metrics, {"&Document", "&Edit"}},
      {default_.get(), kDefaultTitles}, {glyphs, {"&File", "&Glyph"}},
      {glyphs, {"&File", "&Glyph"}},    {metrics, {"&Document", "&Edit"}},
      {default_.get(), kDefaultTitles},
  };
  for (const Step& step : steps) {
    bar_.CreateFromMenu(step.menu);
    EXPECT_EQ(Describe(bar_), step.expected);
    EXPECT_EQ(bar_.GetCurrentMenu(), step.menu);
  }
  // The items travelled through the store, one entry per menu shown.
  EXPECT_TRUE(KIVMenuStore().HasEntry(glyphs));
  EXPECT_TRUE(KIVMenuStore().HasEntry(metrics));
}

// The changed title shows what happened: had either call built the bar from the menu again, it
// would read "&Edit". The first call keeps the buttons; the second has the force flag, its third
// argument, and rebuilds from the stored items.
TEST_F(MenuBarTest, TheSameMenuIsRebuiltOnlyWhenForcedOrCustomising) {
  bar_.GetButton(1)->m_strText = "&Changed";
  bar_.CreateFromMenu(default_.get());
  EXPECT_EQ(Describe(bar_), (Words{"&File", "&Changed", "&Help"})) << "kept as it is";
  // Forced, the bar's own items go through the store and come back.
  bar_.CreateFromMenu(default_.get(), true, true);
  EXPECT_EQ(Describe(bar_), (Words{"&File", "&Changed", "&Help"}));
}

// ---------------------------------------------------------------------------
// The maximised child's buttons.

TEST_F(MenuBarTest, MaximisingPutsTheIconFirstAndTheChildsCaptionButtonsLast) {
  // Each case makes a new child whose style or system menu decides which caption buttons the bar
  // shows. The expected words give both the order and, through their number, how many caption
  // buttons there are.
  struct Case {
    const char* name;
    uint32_t removeStyle;
    bool greyClose;
    Words expected;
  };
  const Case cases[] = {
      {"every box", 0, false, {"icon", "&File", "&Edit", "&Help", "min", "restore", "close"}},
      {"no minimise box",
       ui::ws::kMinimizeBox,
       false,
       {"icon", "&File", "&Edit", "&Help", "restore", "close"}},
      {"no maximise box",
       ui::ws::kMaximizeBox,
       false,
       {"icon", "&File", "&Edit", "&Help", "min", "close"}},
      {"Close greyed", 0, true, {"icon", "&File", "&Edit", "&Help", "min", "restore", "close-off"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MenuBarChild child;
    MakeChild(child, "Glyphs", c.removeStyle);
    if (c.greyClose)
      ui::GetSystemMenu(&child, false)
          ->EnableItem(ui::sc::kClose, ui::mf::kByCommand | ui::mf::kGrayed);
    // The style and the greyed Close are in place by now, because the buttons and their states are
    // compared right after this call.
    Maximize(child);
    EXPECT_TRUE(bar_.IsMaximizeMode());
    EXPECT_EQ(Describe(bar_), c.expected);
    // The icon and the three titles make four, and the rest are caption buttons: 7 - 4 = 3 with
    // each box, 6 - 4 = 2 with one box missing.
    EXPECT_EQ(bar_.GetCaptionButtonCount(), int(c.expected.size()) - 4);

    // The icon at the left end, the caption buttons at the far right, close
    // last, each one a pixel apart from the next.
    const gfx::Rect client = bar_.GetClientRect();
    const int count = bar_.GetCount();
    EXPECT_LT(bar_.GetButton(0)->m_rect.left, bar_.GetButton(1)->m_rect.left);
    const gfx::Rect close = bar_.GetButton(count - 1)->m_rect;
    EXPECT_EQ(close.right, client.right);
    // With seven buttons and three caption buttons this visits 4 and 5 and compares each with its
    // right neighbour. It stops before the last one, which has no neighbour and was compared with
    // the client edge above.
    for (int i = count - bar_.GetCaptionButtonCount(); i < count - 1; ++i)
      EXPECT_EQ(bar_.GetButton(i)->m_rect.right + 1, bar_.GetButton(i + 1)->m_rect.left) << i;
    // Help is at 3 behind the icon, and the first caption button at 4 in each of the cases, so
    // this shows a gap between the titles and the caption group.
    EXPECT_GT(bar_.GetButton(4)->m_rect.left, bar_.GetButton(3)->m_rect.right);

    // Restoring takes exactly the child's buttons away.
    frame_.MDIRestore(&child);
    // The bar is told of the restore by a separate call, as the fixture's Maximize tells it of the
    // other change.
    bar_.SetMaximizeMode(false);
    EXPECT_FALSE(bar_.IsMaximizeMode());
    EXPECT_EQ(Describe(bar_), kDefaultTitles);
    EXPECT_EQ(bar_.GetCaptionButtonCount(), 0);
    // The child goes before the next case, which has to find its own child active.
    child.Destroy();
  }
}

// Two calls that must do nothing: turning the mode on with no child to take buttons from, and
// turning it on again for the child whose buttons are already shown.
TEST_F(MenuBarTest, NothingChangesWithoutAChildOrWhenAlreadyShown) {
  bar_.SetMaximizeMode(true, nullptr);
  EXPECT_FALSE(bar_.IsMaximizeMode());
  EXPECT_EQ(Describe(bar_), kDefaultTitles);
  MenuBarChild child;
  MakeChild(child, "Glyphs");
  Maximize(child);
  const Words shown = Describe(bar_);
  bar_.SetMaximizeMode(true, &child);
  EXPECT_EQ(Describe(bar_), shown) << "no second set of buttons";
}

// A child without a minimise box: the buttons a state operation puts back
// are the child's own two, so that taking them away later leaves every
// title.
TEST_F(MenuBarTest, RestoringAfterAStateOperationPutsBackTheChildsOwnButtons) {
  MenuBarChild child;
  MakeChild(child, "Glyphs", ui::ws::kMinimizeBox);
  Maximize(child);
  ASSERT_EQ(Describe(bar_), (Words{"icon", "&File", "&Edit", "&Help", "restore", "close"}));

  // The buttons are taken off for the length of an operation and the result says whether there
  // were any. The second call returns false, so a caller can tell whether it has something to put
  // back.
  ASSERT_TRUE(bar_.RemoveMaximizeButtons());
  EXPECT_EQ(Describe(bar_), kDefaultTitles);
  EXPECT_FALSE(bar_.RemoveMaximizeButtons()) << "nothing shown any more";
  bar_.RestoreMaximizeMode();
  EXPECT_TRUE(bar_.IsMaximizeMode());
  EXPECT_EQ(Describe(bar_), (Words{"icon", "&File", "&Edit", "&Help", "restore", "close"}));
  EXPECT_EQ(bar_.GetCaptionButtonCount(), 2);

  // Saving and loading the state go through the same removal and return.
  const std::string path = MakeKIVRegistryPath(kSection);
  // Both calls are made with the child's buttons on the bar, and these must be neither saved as
  // titles nor lost afterwards. A count of two afterwards matters too, since turning the mode off
  // relies on the number of caption buttons.
  ASSERT_TRUE(bar_.SaveState(path, -1));
  ASSERT_TRUE(bar_.LoadState(path, -1));
  EXPECT_EQ(Describe(bar_), (Words{"icon", "&File", "&Edit", "&Help", "restore", "close"}));
  EXPECT_EQ(bar_.GetCaptionButtonCount(), 2);

  frame_.MDIRestore(&child);
  bar_.SetMaximizeMode(false);
  EXPECT_EQ(Describe(bar_), kDefaultTitles);
}

// Showing the menu on display again takes the child's buttons away and
// puts them back for the child maximised now, not at the frame's next move.
TEST_F(MenuBarTest, ShowingTheMenuAgainKeepsTheActiveChildsButtons) {
  MenuBarChild first;
  MenuBarChild second;
  MakeChild(first, "Glyphs");
  Maximize(first);
  bar_.CreateFromMenu(default_.get());
  EXPECT_EQ(Describe(bar_), (Words{"icon", "&File", "&Edit", "&Help", "min", "restore", "close"}));

  // A second child, maximised like the first, has no minimise box; showing
  // the menu again gives the bar its buttons.
  MakeChild(second, "Metrics", ui::ws::kMinimizeBox);
  // A child created while the active one is maximised becomes active and is maximised in its
  // place. The bar has not been told, so it still shows the first child's three caption buttons
  // until CreateFromMenu asks the frame.
  ASSERT_EQ(frame_.MDIGetActive(), &second);
  bar_.CreateFromMenu(default_.get());
  EXPECT_EQ(Describe(bar_), (Words{"icon", "&File", "&Edit", "&Help", "restore", "close"}));
  EXPECT_EQ(bar_.GetCaptionButtonCount(), 2);

  // Another menu: its titles with the active child's buttons, and the
  // child's buttons never reach the store.
  std::vector<Entry> glyphEntries = kFileMenu;
  glyphEntries.push_back(kGlyphMenu);
  std::unique_ptr<ui::Menu> glyphs = BuildMenu(glyphEntries, true);
  // The child's buttons leave the bar before its items are stored and return after the new titles
  // are in place. If they were stored too, the return to the default menu below would show them
  // twice.
  bar_.CreateFromMenu(glyphs.get());
  EXPECT_EQ(Describe(bar_), (Words{"icon", "&File", "&Glyph", "restore", "close"}));
  bar_.CreateFromMenu(default_.get());
  EXPECT_EQ(Describe(bar_), (Words{"icon", "&File", "&Edit", "&Help", "restore", "close"}));

  // With no maximised child left, the buttons go.
  frame_.MDIRestore(&second);
  // SetMaximizeMode is not called here: CreateFromMenu itself finds that the frame has no
  // maximised child and leaves the buttons off.
  bar_.CreateFromMenu(default_.get());
  EXPECT_EQ(Describe(bar_), kDefaultTitles);
  EXPECT_FALSE(bar_.IsMaximizeMode());
}

// ---------------------------------------------------------------------------
// The keyboard.

TEST_F(MenuBarTest, TheFocusLightsTheFirstTitleAndArrowsWrapPastTheCaptionButtons) {
  // The cases give the lit button before a key and after it. With a child there are seven buttons:
  // Left from the icon at 0 would wrap to 6, but passes over 6, 5 and 4 and stops at Help, 3.
  // Right from 3 passes over the same three and reaches 0.
  struct Case {
    const char* name;
    bool maximised;
    int start;  // -1: the one the focus lit
    uint32_t key;
    int expected;
  };
  // Without a child: File 0, Edit 1, Help 2. With one: icon 0, File 1,
  // Edit 2, Help 3, then min, restore and close.
  const Case cases[] = {
      {"focus lights File", false, -1, 0, 0},
      {"focus lights File after the icon", true, -1, 0, 1},
      {"Left from the first title", false, 0, ui::vk::kLeft, 2},
      {"Right from the last title", false, 2, ui::vk::kRight, 0},
      {"Right to the next title", false, 0, ui::vk::kRight, 1},
      {"Left from the first title to the icon", true, 1, ui::vk::kLeft, 0},
      {"Left from the icon skips the caption buttons", true, 0, ui::vk::kLeft, 3},
      {"Right from the last title skips them too", true, 3, ui::vk::kRight, 0},
  };
  MenuBarChild child;
  MakeChild(child, "Glyphs");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The mode is switched just when the case needs the other one; the same child serves the whole
    // table.
    if (c.maximised != bar_.IsMaximizeMode()) {
      if (c.maximised)
        Maximize(child);
      else
        bar_.SetMaximizeMode(false);
    }
    // Focus goes to the frame first, so that giving it to the bar is a real change of focus. The
    // highlight is cleared as well, because the bar must light a title by itself in the cases that
    // start with -1.
    frame_.SetFocus();
    bar_.m_iHighlighted = -1;
    bar_.SetFocus();
    ui::testing::RunUntilIdle();
    ASSERT_EQ(ui::Window::GetFocus(), &bar_);
    if (c.start >= 0) bar_.m_iHighlighted = c.start;
    if (c.key != 0) {
      ui::testing::KeyPress(c.key);
      ui::testing::RunUntilIdle();
    }
    EXPECT_EQ(bar_.GetHighlightedButton(), c.expected);
    EXPECT_EQ(CKIVPopupMenu::GetActiveMenu(), nullptr);
  }
}

// Edit is lit before each key. Down and Return act on the lit title, whereas the mnemonic 'H'
// opens Help although another title is lit.
TEST_F(MenuBarTest, DownReturnAndMnemonicsOpenMenusAndEscapeEndsTheVisit) {
  struct Case {
    const char* name;
    uint32_t key;
    const char* opened;  // the title whose menu opens, null: none
  };
  const Case cases[] = {
      {"Down opens the lit title", ui::vk::kDown, "&Edit"},
      {"Return opens the lit title", ui::vk::kReturn, "&Edit"},
      {"a mnemonic opens its title", 'H', "&Help"},
      {"Escape opens nothing", ui::vk::kEscape, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The show-all state is set by hand so that Escape has something to end; the Escape case then
    // checks that it was cleared along with the highlight.
    CKIVMenuBar::SetShowAllCommands(true);
    frame_.SetFocus();
    bar_.SetFocus();
    bar_.m_iHighlighted = 1;
    ui::testing::KeyPress(c.key);
    ui::testing::RunUntilIdle();
    int index = -1;
    CKIVToolbarButton* open = bar_.GetDroppedDownMenu(&index);
    if (c.opened == nullptr) {
      EXPECT_EQ(open, nullptr);
      EXPECT_FALSE(CKIVMenuBar::IsShowAllCommands()) << "the visit is over";
      EXPECT_EQ(bar_.GetHighlightedButton(), -1);
    } else {
      ASSERT_NE(open, nullptr);
      EXPECT_EQ(open->m_strText, c.opened);
      // The open menu is closed before the next case, which would otherwise find it still dropped
      // down.
      open->OnCancel();
    }
    ui::testing::RunUntilIdle();
  }
}

TEST_F(MenuBarTest, APressBesideTheTitlesLeavesAnOpenMenuOpen) {
  ASSERT_TRUE(bar_.DropDownMenu(bar_.GetButton(0)));
  ASSERT_NE(bar_.GetDroppedDownMenu(), nullptr);
  const gfx::Rect client = bar_.GetClientRect();
  // The point is level with the titles but near the right end of the bar, where no button stands;
  // the HitTest below confirms that before the click relies on it.
  const gfx::Point beside{client.right - 20, CentreOf(bar_.GetButton(0)->m_rect).y};
  ASSERT_LT(bar_.HitTest(beside), 0);
  ui::testing::Click(&bar_, beside);
  ui::testing::RunUntilIdle();
  EXPECT_NE(bar_.GetDroppedDownMenu(), nullptr);
  // On a title it is the toolbar's press: the menu closes.
  ui::testing::Click(&bar_, CentreOf(bar_.GetButton(0)->m_rect));
  ui::testing::RunUntilIdle();
  EXPECT_EQ(bar_.GetDroppedDownMenu(), nullptr);
}

// ---------------------------------------------------------------------------
// Shortened menus: the rest on an open title, the double click.

class MenuBarShortenedTest : public MenuBarTest {
 protected:
  // The base fixture is set up first and the basic commands after it; its TearDown clears both
  // settings again. With no usage counted, a command is left out of a shortened menu unless it is
  // in this list.
  void SetUp() override {
    MenuBarTest::SetUp();
    // Only New and Cut are basic: every other command is rarely used while
    // nothing has been counted.
    CKIVToolBar::s_BasicCommands = {kNew, kCut};
    CKIVToolBar::s_bRecentlyUsedMenus = true;
  }
  // The simulated mouse takes screen points, whereas Click takes points of the window it is given,
  // so the centre is converted here.
  gfx::Point TitlePoint(int index) {
    return bar_.ClientToScreen(CentreOf(bar_.GetButton(index)->m_rect));
  }
  // Gives null when nothing is open or when the open button is not a menu button, so tests check
  // the result before they list its items.
  CKIVPopupMenu* OpenPopup() {
    auto* open = dynamic_cast<CKIVToolbarMenuButton*>(bar_.GetDroppedDownMenu());
    return open != nullptr ? open->m_popupMenu : nullptr;
  }
};

// A shortened menu ends with the item that shows the rest.
const Words kShortFile = {std::to_string(kNew), "show all"};
// The separator counts as an item in the full list. In the short list it is gone together with
// Open and Exit.
const Words kFullFile = {std::to_string(kNew), std::to_string(kOpen), "-", std::to_string(kExit)};
const Words kShortEdit = {std::to_string(kCut), "show all"};
const Words kFullEdit = {std::to_string(kCut), std::to_string(kCopy)};

TEST_F(MenuBarShortenedTest, RestingOnTheOpenTitleFiveSecondsShowsTheWholeMenu) {
  struct Case {
    const char* name;
    bool onTitle;  // the pointer rests on the title, else on the menu
    uint32_t rest;
    Words expected;
  };
  // The first two cases stand one clock unit apart, on either side of the delay. The third waits
  // as long but on the menu, so the time alone must not lengthen it.
  const Case cases[] = {
      {"just short of the time", true, CKIVMenuBar::kShowAllDelay - 1, kShortFile},
      {"resting on the title", true, CKIVMenuBar::kShowAllDelay, kFullFile},
      {"resting on the menu instead", false, CKIVMenuBar::kShowAllDelay, kShortFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::testing::MouseDown(ui::testing::Button::kLeft, TitlePoint(0));
    ui::testing::MouseUp(ui::testing::Button::kLeft, TitlePoint(0));
    ui::testing::RunUntilIdle();
    CKIVPopupMenu* popup = OpenPopup();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(PopupItems(popup), kShortFile);
    const gfx::Point rest =
        c.onTitle ? TitlePoint(0) : CentreOf(popup->GetMenuBar()->GetWindowRect());
    ui::testing::MouseMove(rest);
    ui::testing::RunUntilIdle();
    // The queue is idle before the clock moves, so the pointer's move has already been handled and
    // the whole rest counts from there.
    ui::testing::AdvanceClock(c.rest);
    ui::testing::RunUntilIdle();
    // The same popup pointer is read again, so the open menu is filled out in place and not
    // replaced by another one.
    EXPECT_EQ(PopupItems(popup), c.expected);
    if (c.expected == kFullFile) {
      EXPECT_TRUE(CKIVMenuBar::IsShowAllCommands());
      // The rest of the visit shows whole menus: Edit too.
      ui::testing::MouseMove(TitlePoint(1));
      ui::testing::RunUntilIdle();
      ASSERT_NE(OpenPopup(), nullptr);
      EXPECT_EQ(PopupItems(OpenPopup()), kFullEdit);
    }
    // Every menu closed, the visit ends.
    bar_.GetDroppedDownMenu()->OnCancel();
    // Closing the menu is not enough to end the visit here; no title may be hot either.
    bar_.OnHotButtonChanged(-1);
    ui::testing::RunUntilIdle();
    EXPECT_FALSE(CKIVMenuBar::IsShowAllCommands());
    // The pointer leaves the bar and the clock runs a full delay, so that a wait begun in this
    // case cannot lengthen the menu of the next one.
    ui::testing::MouseMove(frame_.ClientToScreen(gfx::Point{400, 400}));
    ui::testing::AdvanceClock(CKIVMenuBar::kShowAllDelay);
    ui::testing::RunUntilIdle();
  }
}

// Since the manual clock stands still between the presses, two at the same point make a double
// click. The first press opens the short menu; the second replaces it with the whole one, which is
// why the number of open popups is checked.
TEST_F(MenuBarShortenedTest, ADoubleClickOnATitleOpensItsWholeMenu) {
  const gfx::Point file = TitlePoint(0);
  ui::testing::MouseDown(ui::testing::Button::kLeft, file);
  ui::testing::MouseUp(ui::testing::Button::kLeft, file);
  ui::testing::RunUntilIdle();
  ASSERT_NE(OpenPopup(), nullptr);
  EXPECT_EQ(PopupItems(OpenPopup()), kShortFile);
  ui::testing::MouseDown(ui::testing::Button::kLeft, file);
  ui::testing::MouseUp(ui::testing::Button::kLeft, file);
  ui::testing::RunUntilIdle();
  ASSERT_NE(OpenPopup(), nullptr);
  EXPECT_EQ(PopupItems(OpenPopup()), kFullFile);
  EXPECT_TRUE(CKIVMenuBar::IsShowAllCommands());
  EXPECT_EQ(bar_.GetHighlightedButton(), 0) << "the title stays lit";
  EXPECT_EQ(toolbar_test::OpenPopups().size(), 1u) << "the short menu went";

  // Closing every menu ends the visit: Edit opens short again.
  bar_.GetDroppedDownMenu()->OnCancel();
  bar_.OnHotButtonChanged(-1);
  EXPECT_FALSE(CKIVMenuBar::IsShowAllCommands());
  // Edit is opened by a call, and the ids show that the show-all state did not outlast the visit.
  ASSERT_TRUE(bar_.DropDownMenu(bar_.GetButton(1)));
  ASSERT_NE(OpenPopup(), nullptr);
  EXPECT_EQ(PopupItems(OpenPopup()), kShortEdit);
}

// Two ways in which a menu closes are set against each other: a title's menu making way for its
// neighbour keeps the show-all state, while the end of a context menu that belongs to no title
// clears it.
TEST_F(MenuBarShortenedTest, AContextMenuClosingEndsTheVisitButAMenusSubMenuDoesNot) {
  CKIVMenuBar::SetShowAllCommands(true);
  ASSERT_TRUE(bar_.DropDownMenu(bar_.GetButton(0)));
  ASSERT_NE(OpenPopup(), nullptr);
  EXPECT_EQ(PopupItems(OpenPopup()), kFullFile);
  // A title's menu making way for the next title's keeps it.
  bar_.OnHotButtonChanged(1);
  ui::testing::RunUntilIdle();
  ASSERT_NE(OpenPopup(), nullptr);
  EXPECT_EQ(PopupItems(OpenPopup()), kFullEdit);
  EXPECT_TRUE(CKIVMenuBar::IsShowAllCommands()) << "a title's menu making way keeps it";

  auto* context = new CKIVPopupMenu;
  std::unique_ptr<ui::Menu> items = BuildMenu({{kOpen, "&Open", {}}}, false);
  ASSERT_TRUE(context->Create(&frame_, 200, 200, items.get()));
  context->CloseMenu();
  ui::testing::RunUntilIdle();
  EXPECT_FALSE(CKIVMenuBar::IsShowAllCommands());
}

// ---------------------------------------------------------------------------
// The child's buttons at work.

TEST_F(MenuBarTest, CaptionButtonsSendTheirCommandsToTheActiveChild) {
  struct Case {
    const char* name;
    bool greyClose;
    int fromEnd;  // 1: close, 2: restore, 3: minimise
    std::vector<uint32_t> expected;
  };
  const Case cases[] = {
      {"close", false, 1, {ui::sc::kClose}},
      {"restore", false, 2, {ui::sc::kRestore}},
      {"minimise", false, 3, {ui::sc::kMinimize}},
      {"a disabled close does nothing", true, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The child is created on the heap and deleted at the end of the case, so its list of commands
    // can still be read after Close has destroyed its window.
    auto* child = new MenuBarChild;
    MakeChild(*child, "Glyphs");
    if (c.greyClose)
      ui::GetSystemMenu(child, false)
          ->EnableItem(ui::sc::kClose, ui::mf::kByCommand | ui::mf::kGrayed);
    Maximize(*child);
    // Whatever arrived during creation and maximising is dropped, so that the comparison below
    // covers the click alone.
    child->commands.clear();
    // Counting from the end does not depend on the number of titles: with seven buttons, 1, 2 and
    // 3 give the indexes 6, 5 and 4, which are close, restore and minimise.
    CKIVToolbarButton* button = bar_.GetButton(bar_.GetCount() - c.fromEnd);
    ASSERT_NE(dynamic_cast<CKIVToolbarMenuButtonsButton*>(button), nullptr);
    ui::testing::Click(&bar_, CentreOf(button->m_rect));
    ui::testing::RunUntilIdle();
    EXPECT_EQ(child->commands, c.expected);
    EXPECT_EQ(CKIVPopupMenu::GetActiveMenu(), nullptr);
    // The bar gives up the child's buttons before the child goes. The window is then destroyed
    // just where Close has not done so already.
    bar_.SetMaximizeMode(false);
    if (ui::IsWindow(child)) child->Destroy();
    delete child;
  }
}

// Greyed and disabled are separate menu states, and either one must keep the child open. In both
// cases the second press still closes the menu that the first one opened.
TEST_F(MenuBarTest, ADoubleClickOnTheIconClosesTheChildUnlessItsCloseIsOff) {
  struct Case {
    const char* name;
    uint32_t closeState;
    bool closes;
  };
  const Case cases[] = {
      {"Close on", ui::mf::kEnabled, true},
      {"Close greyed", ui::mf::kGrayed, false},
      {"Close disabled", ui::mf::kDisabled, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto child = std::make_unique<MenuBarChild>();
    MakeChild(*child, "Glyphs");
    Maximize(*child);
    // The state is changed after the bar took its buttons, so the double click has to look at the
    // system menu as it is at that moment.
    ui::GetSystemMenu(child.get(), false)
        ->EnableItem(ui::sc::kClose, ui::mf::kByCommand | c.closeState);
    const gfx::Point icon = bar_.ClientToScreen(CentreOf(bar_.GetButton(0)->m_rect));
    // The clock does not move between the two rounds, so the second press makes a double click
    // with the first.
    for (int press = 0; press < 2; ++press) {
      ui::testing::MouseDown(ui::testing::Button::kLeft, icon);
      ui::testing::MouseUp(ui::testing::Button::kLeft, icon);
    }
    ui::testing::RunUntilIdle();
    EXPECT_EQ(ui::IsWindow(child.get()), !c.closes);
    EXPECT_TRUE(toolbar_test::OpenPopups().empty()) << "the icon's menu closed";
    if (ui::IsWindow(child.get())) {
      EXPECT_TRUE(child->commands.empty());
      child->Destroy();
    }
    bar_.SetMaximizeMode(false);
  }
}

TEST_F(MenuBarTest, TheIconsMenuShowsTheChildsStatesAsTheyAreNow) {
  MenuBarChild child;
  MakeChild(child, "Glyphs");
  Maximize(child);
  // Changed after the button was made: the menu follows the child.
  ui::Menu* sysMenu = ui::GetSystemMenu(&child, false);
  sysMenu->EnableItem(ui::sc::kMove, ui::mf::kByCommand | ui::mf::kGrayed);
  sysMenu->EnableItem(ui::sc::kSize, ui::mf::kByCommand | ui::mf::kDisabled);
  sysMenu->CheckItem(ui::sc::kMaximize, ui::mf::kByCommand | ui::mf::kChecked);

  auto* icon = dynamic_cast<CKIVToolbarSystemMenuButton*>(bar_.GetButton(0));
  ASSERT_NE(icon, nullptr);
  // CreateMenu returns a new menu that the caller owns, with the states copied from the child's
  // system menu at the time of the call. Restore was not touched, so it must come out enabled and
  // unchecked.
  std::unique_ptr<ui::Menu> made = icon->CreateMenu();
  ASSERT_NE(made, nullptr);
  EXPECT_NE(made->GetState(ui::sc::kMove, ui::mf::kByCommand) & ui::mf::kGrayed, 0u);
  EXPECT_NE(made->GetState(ui::sc::kSize, ui::mf::kByCommand) & ui::mf::kDisabled, 0u);
  EXPECT_NE(made->GetState(ui::sc::kMaximize, ui::mf::kByCommand) & ui::mf::kChecked, 0u);
  EXPECT_EQ(made->GetState(ui::sc::kRestore, ui::mf::kByCommand) &
                (ui::mf::kGrayed | ui::mf::kDisabled | ui::mf::kChecked),
            0u);

  ui::testing::Click(&bar_, CentreOf(icon->m_rect));
  ui::testing::RunUntilIdle();
  ASSERT_NE(icon->m_popupMenu, nullptr);
  // The same states are checked once more in the popup that a click opens, since that is where the
  // frame's command updates could have changed them.
  const Words items = PopupItems(icon->m_popupMenu, true);
  const auto has = [&](const std::string& word) {
    return std::find(items.begin(), items.end(), word) != items.end();
  };
  EXPECT_TRUE(has(std::to_string(ui::sc::kMove) + "(off)"));
  EXPECT_TRUE(has(std::to_string(ui::sc::kSize) + "(off)"));
  EXPECT_TRUE(has(std::to_string(ui::sc::kRestore)));
  // Below the icon.
  EXPECT_GE(icon->m_popupMenu->GetWindowRect().top, bar_.ClientToScreen(icon->m_rect).bottom - 1);
  // Cancelling has to clear both the pointer to the popup and the mark for closing, so that the
  // button can open its menu again.
  icon->OnCancel();
  EXPECT_EQ(icon->m_popupMenu, nullptr);
  EXPECT_FALSE(icon->m_toBeClosed);
}

TEST_F(MenuBarTest, TheChildsButtonsAreNeverStoredAndCopyWhatTheyStandFor) {
  MenuBarChild child;
  MakeChild(child, "Glyphs");
  Maximize(child);
  auto* icon = dynamic_cast<CKIVToolbarSystemMenuButton*>(bar_.GetButton(0));
  auto* close = dynamic_cast<CKIVToolbarMenuButtonsButton*>(bar_.GetButton(bar_.GetCount() - 1));
  ASSERT_NE(icon, nullptr);
  ASSERT_NE(close, nullptr);
  EXPECT_FALSE(icon->IsStorable());
  EXPECT_FALSE(close->IsStorable());
  EXPECT_FALSE(close->HasHotBorder());
  // The toolbar command is 0 and the system command is kept in a field of its own, so code that
  // looks buttons up by command id does not find this one.
  EXPECT_EQ(close->m_nCommand, 0u);

  // KIVCopyButton returns a button that the caller must delete. The copies point to the same
  // system menu and the same icon as the originals; neither is duplicated.
  std::unique_ptr<CKIVToolbarButton> iconCopy(KIVCopyButton(*icon));
  std::unique_ptr<CKIVToolbarButton> closeCopy(KIVCopyButton(*close));
  auto* ic = dynamic_cast<CKIVToolbarSystemMenuButton*>(iconCopy.get());
  auto* cc = dynamic_cast<CKIVToolbarMenuButtonsButton*>(closeCopy.get());
  ASSERT_NE(ic, nullptr);
  ASSERT_NE(cc, nullptr);
  EXPECT_EQ(ic->m_sysMenu, ui::GetSystemMenu(&child, false));
  EXPECT_EQ(ic->m_icon, icon->m_icon);
  EXPECT_EQ(cc->m_systemCommand, ui::sc::kClose);

  // A bar's archive holds the titles only.
  std::unique_ptr<ui::Menu> menu = DefaultMenu();
  // The bar is stored with the child's buttons still on it. They are left out because IsStorable
  // is false for them, and reading the entry into a plain toolbar shows just the three titles.
  KIVMenuStore().SaveMenuBar(menu.get(), bar_);
  CKIVToolBar read;
  ASSERT_TRUE(KIVMenuStore().LoadMenuBar(menu.get(), read));
  EXPECT_EQ(Describe(read), kDefaultTitles);

  // Sizes: the icon as wide as a small icon, a caption button the desktop's
  // menu-button size.
  toolbar_test::Canvas canvas(40, 40, 0xFFFFFF);
  // The default size passed in is 23 by 22. The icon replaces the width with the small-icon metric
  // and keeps the height of 22, whereas the caption button ignores both numbers.
  EXPECT_EQ(icon->MeasureSize(canvas.dc, {23, 22}, true).cx,
            ui::GetSystemMetric(ui::sm::kCxSmIcon));
  EXPECT_EQ(icon->MeasureSize(canvas.dc, {23, 22}, true).cy, 22);
  const gfx::Size caption = close->MeasureSize(canvas.dc, {23, 22}, true);
  EXPECT_EQ(caption.cx, ui::GetSystemMetric(ui::sm::kCxMenuSize));
  EXPECT_EQ(caption.cy, ui::GetSystemMetric(ui::sm::kCyMenuSize));
}

// ---------------------------------------------------------------------------
// The other slots.

TEST_F(MenuBarTest, MenuItemTextsTipsAndMenuMode) {
  std::vector<Entry> entries = kFileMenu;
  // Kerning lies two levels down, under Tools and then Spacing, so a search that looked just at
  // the first level of sub-menus would miss it.
  entries.push_back({0, "&Tools", {{0, "&Spacing", {{kKerning, "&Kerning\tCtrl+K", {}}}}}});
  entries.push_back({kMacroFolders, "&Macros", {}});
  std::unique_ptr<ui::Menu> menu = BuildMenu(entries, true);
  struct Case {
    const char* name;
    const ui::Menu* menu;
    uint32_t command;
    bool found;
    const char* text;
  };
  // Command 0 must not be found although the titles and the separator in this menu carry it;
  // otherwise a lookup for "no command" would return the text of some title.
  const Case cases[] = {
      {"in a sub-menu", menu.get(), kOpen, true, "&Open..."},
      {"two levels down", menu.get(), kKerning, true, "&Kerning\tCtrl+K"},
      {"on the top level", menu.get(), kMacroFolders, true, "&Macros"},
      {"missing", menu.get(), kCopy, false, ""},
      {"command 0", menu.get(), 0, false, ""},
      {"command -1", menu.get(), uint32_t(-1), false, ""},
      {"no menu", nullptr, kOpen, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The text starts empty for each case, so the cases that find nothing also show that no other
    // item's text is left in it.
    std::string text;
    EXPECT_EQ(CKIVMenuBar::GetMenuItemText(c.menu, c.command, &text), c.found);
    EXPECT_EQ(text, c.text);
  }

  bar_.CreateFromMenu(menu.get());
  CKIVToolbarButton plain(kKerning, -1);
  // The button knows just its command, and the text comes from the menu on display, including the
  // shortcut after the tab.
  EXPECT_TRUE(bar_.LoadButtonTextFromResource(&plain));
  EXPECT_EQ(plain.m_strText, "&Kerning\tCtrl+K");

  // Titles have no tips; a command on the bar keeps the toolbar's.
  CKIVToolBar::SetShowTooltips(true);
  EXPECT_EQ(bar_.OnToolHitTest(CentreOf(bar_.GetButton(0)->m_rect), nullptr), -1);
  // File is at 0, Tools at 1 and Macros at 2. Macros carries a command, so its hit is that
  // command's id, while a title answers -1.
  EXPECT_EQ(bar_.OnToolHitTest(CentreOf(bar_.GetButton(2)->m_rect), nullptr), int(kMacroFolders));

  EXPECT_TRUE(bar_.IsMenuModeBar(bar_.GetButton(0)));
  EXPECT_FALSE(bar_.IsMenuModeBar(bar_.GetButton(2)));
}

TEST_F(MenuBarTest, TheDragHookGoesOnTheReleaseAWindowMoveOrTheBarsEnd) {
  // Each case starts a drag with the hook installed and ends it in its own way; the hook has to be
  // gone afterwards, since it is shared by the whole process and holds on to this bar.
  struct Case {
    const char* name;
    std::function<void(CKIVMenuBar&)> end;
  };
  const Case cases[] = {
      {"button released",
       [](CKIVMenuBar&) {
         ui::testing::MouseUp(ui::testing::Button::kLeft, gfx::Point{300, 300});
       }},
      {"bar moved", [](CKIVMenuBar& bar) { bar.SetWindowPos(nullptr, 0, 2, 700, 24, 0); }},
      {"bar destroyed", [](CKIVMenuBar& bar) { bar.Destroy(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CKIVMenuBar bar;
    ASSERT_TRUE(bar.Create(&frame_, ui::ws::kChild | ui::ws::kVisible | ui::cbrs::kTop,
                           CKIVMenuBar::kMenuBarId + 1));
    // The button goes down before the hook is installed, so that the release can be what ends it.
    // A pointer move in between checks that other mouse input leaves the hook in place.
    ui::testing::MouseDown(ui::testing::Button::kLeft, gfx::Point{300, 300});
    CKIVMenuBar::InstallDragHook(true, &bar);
    ASSERT_TRUE(CKIVMenuBar::IsDragHookInstalled());
    ui::testing::MouseMove(gfx::Point{310, 310});
    ui::testing::RunUntilIdle();
    EXPECT_TRUE(CKIVMenuBar::IsDragHookInstalled()) << "a move is no release";
    c.end(bar);
    ui::testing::RunUntilIdle();
    EXPECT_FALSE(CKIVMenuBar::IsDragHookInstalled());
    // When the bar was moved or destroyed the left button is still down, so the input state is
    // cleared before the next case presses it.
    ui::testing::ResetInput();
  }
}

TEST_F(MenuBarTest, ANewMenuFontLaysEveryBarOutAgain) {
  const int before = bar_.GetButton(0)->m_rect.Width();
  // Three times the present height makes the titles clearly wider. The width is read directly
  // after SetMenuFont, without running the queue, so the new layout must be complete when the call
  // returns.
  const gfx::Font big(KIVGlobal().fontRegular->face(), 3 * KIVGlobal().fontRegular->height());
  ASSERT_TRUE(CKIVMenuBar::SetMenuFont(big, true));
  EXPECT_EQ(KIVGlobal().fontRegular->height(), big.height());
  EXPECT_GT(bar_.GetButton(0)->m_rect.Width(), before);
  // The fonts are shared by the process; this takes the enlarged one away again.
  KIVGlobal().UpdateFonts();
}

TEST_F(MenuBarTest, ADesktopChangeMeasuresTheCaptionButtonsAgain) {
  MenuBarChild child;
  MakeChild(child, "Glyphs");
  Maximize(child);
  const gfx::Size before = bar_.m_captionButtonSize;
  // The button's size is the metric less a fixed frame, so 6 more in the metric gives 6 more in
  // the width: a metric of 20 gives 16, and 26 gives 22. The test calls nothing on the bar itself;
  // the metric's change has to reach it through the queue.
  ui::SetSystemMetric(ui::sm::kCxMenuSize, ui::GetSystemMetric(ui::sm::kCxMenuSize) + 6);
  ui::testing::RunUntilIdle();
  EXPECT_EQ(bar_.m_captionButtonSize.cx, before.cx + 6);
  EXPECT_FALSE(bar_.HasUpdate()) << "repainted";
}

TEST_F(MenuBarTest, TheIconAndTheCaptionButtonsPaintThemselves) {
  constexpr gfx::Color kIconBlue = 0xC04010;
  std::unique_ptr<gfx::Icon> icon = SquareIcon(kIconBlue);
  ASSERT_NE(icon, nullptr);
  struct Case {
    const char* name;
    int smallIcon;     // the small-icon metric, both sides
    int smallCaption;  // the small caption's height
    int drawn;         // the side of the square drawn
  };
  // In the second case the small icon's 20 is more than the caption's 12, and the icon is drawn at
  // 16 instead. In the first the caption is as tall as the icon, so the icon keeps its size.
  const Case cases[] = {
      {"at the small-icon size", 20, 20, 20},
      {"16 x 16 under a lower small caption", 20, 12, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::SetSystemMetric(ui::sm::kCxSmIcon, c.smallIcon);
    ui::SetSystemMetric(ui::sm::kCySmIcon, c.smallIcon);
    ui::SetSystemMetric(ui::sm::kCySmSize, c.smallCaption);
    CKIVToolbarSystemMenuButton button(nullptr, icon.get());
    toolbar_test::Canvas canvas(60, 40, 0xFFFFFF);
    // The rectangle runs from 2 to 38, so its middle is at 20: a 20-pixel square covers rows 10 to
    // 30 and a 16-pixel one rows 12 to 28, both starting at x = 4. Finding the same count on the
    // whole canvas and inside that box shows that nothing was painted outside it.
    button.Draw(canvas.dc, {4, 2, 30, 38}, nullptr);
    EXPECT_EQ(canvas.Count(kIconBlue, {0, 0, 60, 40}), c.drawn * c.drawn);
    // At the left edge, centred from top to bottom.
    EXPECT_EQ(canvas.Count(kIconBlue, {4, 20 - c.drawn / 2, 4 + c.drawn, 20 + c.drawn / 2}),
              c.drawn * c.drawn);
  }
  CKIVToolbarSystemMenuButton none;
  toolbar_test::Canvas blank(40, 40, 0xFFFFFF);
  none.Draw(blank.dc, {0, 0, 40, 40}, nullptr);
  EXPECT_EQ(blank.Ink({0, 0, 40, 40}), 0) << "no icon, nothing drawn";

  // A caption button draws its glyph; a disabled one draws it otherwise.
  CKIVToolbarMenuButtonsButton close(ui::sc::kClose);
  toolbar_test::Canvas on(20, 20, 0xFFFFFF);
  close.Draw(on.dc, {0, 0, 18, 18}, nullptr);
  EXPECT_GT(on.Ink({0, 0, 20, 20}), 0);
  close.m_nStyle |= tbbs::kDisabled;
  toolbar_test::Canvas off(20, 20, 0xFFFFFF);
  close.Draw(off.dc, {0, 0, 18, 18}, nullptr);
  const gfx::Color glyph = ui::GetSysColor(ui::color::kButtonText);
  // The two drawings are compared by the number of pixels in the button-text colour, so the test
  // does not depend on the exact shape of the glyph.
  EXPECT_GT(on.Count(glyph, {0, 0, 20, 20}), off.Count(glyph, {0, 0, 20, 20}));
}

// ---------------------------------------------------------------------------
// On a real display.

TEST(MenuBarScreen, MaximisedChildsIconAndCaptionButtons) {
  // Without what a screenshot needs, the test is skipped with the reason given, and does not fail.
  if (const std::string why = screencap::MissingForScreenshots(); !why.empty())
    GTEST_SKIP() << why;
  ui::testing::ResetPlatform();
  KIVGlobal().UpdateSysColors();
  KIVGlobal().UpdateFonts();
  CKIVToolbarMenuButton::Class();
  CKIVToolbarSystemMenuButton::Class();
  CKIVToolbarMenuButtonsButton::Class();
  // The icon is made outside the block below because the child receives a bare pointer to it,
  // which must stay valid until the windows are gone.
  std::unique_ptr<gfx::Icon> icon = SquareIcon(0xC04010);
  ASSERT_NE(icon, nullptr);
  {
    // The inner block ends the life of the frame, the bar and the child before the platform is
    // reset after it.
    ui::MDIFrameWindow frame;
    ASSERT_TRUE(frame.CreateFrame("Menu bar", ui::ws::kOverlappedWindow | ui::ws::kVisible,
                                  ui::Rect{60, 40, 60 + 520, 40 + 300}));
    ASSERT_TRUE(ui::EnableDocking(&frame, ui::cbrs::kAlignAny));
    CKIVMenuBar bar;
    ASSERT_TRUE(bar.Create(&frame));
    bar.EnableDocking(ui::cbrs::kAlignAny);
    ASSERT_TRUE(ui::DockControlBar(&frame, &bar, ui::idw::kDockBarTop));
    std::unique_ptr<ui::Menu> menu = DefaultMenu();
    bar.CreateFromMenu(menu.get(), true);

    MenuBarChild child;
    ASSERT_TRUE(child.CreateChild(&frame, "Glyphs"));
    // The icon is set before the child is maximised, so that the bar finds it when it builds the
    // icon button.
    child.Send(ui::msg::kSetIcon, ui::icon::kSmall, reinterpret_cast<ui::LPARAM>(icon.get()));
    frame.MDIMaximize(&child);
    bar.SetMaximizeMode(true, &child);
    frame.RecalcLayout();
    ASSERT_EQ(Describe(bar), (Words{"icon", "&File", "&Edit", "&Help", "min", "restore", "close"}));

    EXPECT_EQ(screencap::CompareWindowWithScreen(&frame, "menubar_screen"), "0");
    // Kept for the eye when asked for.
    if (const char* dir = std::getenv("SERIVOX_SCREENSHOT_DIR"); dir != nullptr && *dir != 0) {
      EXPECT_TRUE(
          screencap::Screenshot(frame.GetWindowRect(), std::string(dir) + "/menubar-screen.png"));
    }
    // The bar goes first, while the child whose buttons it shows and the frame it is docked on
    // still exist.
    bar.Destroy();
    child.Destroy();
  }
  ui::testing::ResetPlatform();
}

}  // namespace menubar_test
