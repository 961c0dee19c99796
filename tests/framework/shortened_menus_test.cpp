// Shortened menus on a framework frame: what a shortened menu shows, the
// mnemonics of the items it hides, every way of showing the whole menu and
// the visit of the menu bar during which whole menus stay whole, the shading
// of the formerly hidden items, and the show-all item itself (size, look,
// tip, never stored). And a photograph of a shortened menu and of the same
// menu expanded.
#include "framework/kiv_show_all_button.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "framework/kiv_commands_usage.h"
#include "framework/kiv_frame_core.h"
#include "framework/kiv_global_data.h"
#include "framework/kiv_menu_bar.h"
#include "framework/kiv_menu_button.h"
#include "framework/kiv_menu_store.h"
#include "framework/kiv_popup_menu.h"
#include "framework/kiv_popup_menu_bar.h"
#include "framework/kiv_toolbar.h"
#include "platform/archive.h"
#include "platform/child_process_testing.h"
#include "platform/controls_bars.h"
#include "platform/docking.h"
#include "platform/graphics.h"
#include "platform/menu.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "support/screen_capture.h"
#include "toolbar_fixture.h"

// Named, so that nothing here meets the helpers of the test files built
// with this one.
namespace shortened_menus_test {

using Item = toolbar_test::MenuItem;

constexpr uint32_t kNew = 33101;
constexpr uint32_t kOpen = 33102;
constexpr uint32_t kGlyphs = 33103;
constexpr uint32_t kMetrics = 33104;
constexpr uint32_t kSave = 33105;
constexpr uint32_t kSaveAs = 33106;
constexpr uint32_t kQuickSave = 33107;
constexpr uint32_t kQuit = 33108;
constexpr uint32_t kUndo = 33111;
constexpr uint32_t kCut = 33112;
constexpr uint32_t kCopy = 33113;
constexpr uint32_t kPaste = 33114;

// The show delay these cases set on the desktop.
constexpr uint32_t kShowDelay = 400;

const ui::ScreenArea kScreen{{0, 0, 1024, 768}, {0, 0, 1024, 740}, true};

// The show-all item among the words of a menu.
constexpr const char* kMore = "show all";

using Words = std::vector<std::string>;

const Item kFile{0,
                 "&File",
                 {{kNew, "&New", {}},
                  {kOpen, "&Open...", {}},
                  {0, "&Export", {{kGlyphs, "&Glyphs", {}}, {kMetrics, "&Metrics", {}}}},
                  {},
                  {kSave, "&Save", {}},
                  {kSaveAs, "Save &As...", {}},
                  {kQuickSave, "&Quick Save", {}},
                  {},
                  {kQuit, "&Quit", {}}}};
const Item kEdit{
    0,
    "&Edit",
    {{kUndo, "&Undo", {}}, {}, {kCut, "Cu&t", {}}, {kCopy, "&Copy", {}}, {kPaste, "&Paste", {}}}};

const Words kWholeFile = {"New",        "Open...",    "Export", "-",   "Save",
                          "Save As...", "Quick Save", "-",      "Quit"};
const Words kWholeEdit = {"Undo", "-", "Cut", "Copy", "Paste"};

// The items of a popup: their texts without mnemonics, "-" for separators,
// kMore for the show-all item.
Words WordsOf(CKIVPopupMenu* popup) {
  Words out;
  if (popup == nullptr) return {"(no menu)"};
  for (const CKIVToolbarButton* b : popup->GetMenuBar()->GetAllButtons()) {
    if (dynamic_cast<const CKIVShowAllButton*>(b) != nullptr)
      out.push_back(kMore);
    else if (b->IsSeparator())
      out.push_back("-");
    else
      out.push_back(b->TextWithoutMnemonic());
  }
  return out;
}

gfx::Point CentreOf(const gfx::Rect& r) {
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The program's frame as far as menus go: it handles every command of the
// menus (an item without a handler is greyed) and writes down those it ran.
class MenuFrame : public CKIVMDIFrameWnd {
 public:
  MenuFrame() {
    OnCommandRange(kNew, kPaste, [this](uint32_t command) { ran.push_back(command); });
  }
  std::vector<uint32_t> ran;
};

// A frame with a menu bar of File and Edit. Only the commands a case makes
// basic (or counts) are shown by the shortened menus.
class ShortenedMenusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::testing::ResetPlatform();
    KIVGlobal().UpdateSysColors();
    KIVGlobal().UpdateFonts();
    ui::testing::UseManualClock();
    ui::testing::SetScreens({kScreen});
    ui::testing::SetSubmenuShowDelay(std::to_string(kShowDelay));
    CKIVPopupMenuBar::ResetShowDelay();
    CKIVToolbarMenuButton::Class();
    CKIVMenuBar::Class();
    ASSERT_TRUE(frame_.CreateFrame("Shortened menus", ui::ws::kOverlappedWindow | ui::ws::kVisible,
                                   ui::Rect{60, 40, 60 + 520, 40 + 380}));
    ASSERT_TRUE(frame_.EnableDocking(ui::cbrs::kAlignAny));
    ASSERT_TRUE(bar_.Create(&frame_));
    bar_.EnableDocking(ui::cbrs::kAlignAny);
    ASSERT_TRUE(ui::DockControlBar(&frame_, &bar_, ui::idw::kDockBarTop));
    ui::SetMenu(&frame_, toolbar_test::BuildMenu({kFile, kEdit}, true));
    frame_.core().AttachMenuBar(&bar_);
    frame_.RecalcLayout();
    ui::testing::RunUntilIdle();
    ASSERT_EQ(bar_.GetCount(), 2);
  }
  void TearDown() override {
    for (CKIVPopupMenu* popup : toolbar_test::OpenPopups())
      popup->Destroy();
    CKIVToolBar::InstallMouseHook(false);
    CKIVToolBar::s_bCustomizeMode = false;
    CKIVToolBar::s_BasicCommands.clear();
    CKIVToolBar::s_bRecentlyUsedMenus = true;
    CKIVToolBar::s_bShowAllMenusAfterDelay = true;
    CKIVMenuBar::SetShowAllCommands(false);
    KIVCommandsUsage().ClearCounts();
    StopMenuSounds();
    bar_.Destroy();
    frame_.Destroy();
    KIVMenuStore().CleanUp();
    CKIVPopupMenuBar::ResetShowDelay();
    ui::testing::ResetInput();
    ui::testing::ResetPlatform();
  }

  CKIVToolbarMenuButton* Title(int index) {
    return dynamic_cast<CKIVToolbarMenuButton*>(bar_.GetButton(index));
  }
  gfx::Point TitlePoint(int index) {
    return bar_.ClientToScreen(CentreOf(bar_.GetButton(index)->m_rect));
  }
  CKIVPopupMenu* OpenMenu() {
    auto* open = dynamic_cast<CKIVToolbarMenuButton*>(bar_.GetDroppedDownMenu());
    return open != nullptr ? open->m_popupMenu : nullptr;
  }
  // The centre of a popup's item on the screen.
  static gfx::Point ItemPoint(CKIVPopupMenu* popup, int index) {
    CKIVPopupMenuBar* items = popup->GetMenuBar();
    return items->ClientToScreen(CentreOf(items->GetButton(index)->m_rect));
  }
  // A user's click on a title: the pointer goes there, presses and lets go.
  void ClickTitle(int index) {
    const gfx::Point at = TitlePoint(index);
    ui::testing::MouseMove(at);
    ui::testing::RunUntilIdle();
    ui::testing::MouseDown(ui::testing::Button::kLeft, at);
    ui::testing::MouseUp(ui::testing::Button::kLeft, at);
    ui::testing::RunUntilIdle();
  }
  // Opens a title's menu as the keyboard does.
  CKIVPopupMenu* DropDown(int index) {
    EXPECT_TRUE(bar_.DropDownMenu(bar_.GetButton(index)));
    ui::testing::RunUntilIdle();
    return Title(index)->m_popupMenu;
  }
  // Ends whatever a case left open: no menu, no visit, no timer to come.
  void CloseEverything() {
    for (CKIVPopupMenu* popup : toolbar_test::OpenPopups())
      popup->Destroy();
    ui::testing::RunUntilIdle();
    CKIVMenuBar::SetShowAllCommands(false);
    ui::testing::MouseMove(frame_.ClientToScreen(gfx::Point{300, 300}));
    ui::testing::AdvanceClock(CKIVMenuBar::kShowAllDelay);
    ui::testing::RunUntilIdle();
    frame_.ran.clear();
  }
  static void Count(const std::vector<uint32_t>& commands) {
    for (uint32_t command : commands)
      KIVCommandsUsage().CountCommand(command);
  }

  MenuFrame frame_;
  CKIVMenuBar bar_;
};

// ---------------------------------------------------------------------------
// What a shortened menu shows.

TEST_F(ShortenedMenusTest, AShortenedMenuShowsTheBasicAndFrequentCommandsThenTheShowAllItem) {
  struct Case {
    const char* name;
    int title;
    std::vector<uint32_t> basic;
    std::vector<uint32_t> often;  // counted as used
    bool recentlyUsed;
    bool customizing;
    Words expected;
  };
  const Case cases[] = {
      {"no basic commands: nothing is hidden, whatever the counts",
       0,
       {},
       {kQuit},
       true,
       false,
       kWholeFile},
      {"every item basic or frequent: no show-all item",
       0,
       {kNew, kOpen, kSave, kSaveAs},
       {kQuickSave, kQuit},
       true,
       false,
       kWholeFile},
      {"only the basic command and the sub-menu stay",
       0,
       {kNew},
       {},
       true,
       false,
       {"New", "Export", kMore}},
      {"a frequent command stays, with one separator before it",
       0,
       {kNew},
       {kQuit},
       true,
       false,
       {"New", "Export", "-", "Quit", kMore}},
      {"no separator trails or doubles around hidden items",
       0,
       {kSave},
       {},
       true,
       false,
       {"Export", "-", "Save", kMore}},
      {"no separator leads", 1, {kCut}, {}, true, false, {"Cut", kMore}},
      {"recently used menus off: nothing is hidden", 0, {kNew}, {}, false, false, kWholeFile},
      {"customise mode: nothing is hidden", 0, {kNew}, {}, true, true, kWholeFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CKIVToolBar::s_BasicCommands = c.basic;
    KIVCommandsUsage().ClearCounts();
    Count(c.often);
    CKIVToolBar::s_bRecentlyUsedMenus = c.recentlyUsed;
    CKIVToolBar::s_bCustomizeMode = c.customizing;
    CKIVPopupMenu* popup = DropDown(c.title);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(WordsOf(popup), c.expected);
    EXPECT_EQ(popup->GetMenuBar()->AreAllCommandsShown(), c.expected.back() != kMore);
    popup->CloseMenu();
    CKIVToolBar::s_bCustomizeMode = false;
    CloseEverything();
  }
}

TEST_F(ShortenedMenusTest, AHiddenItemRunsOnItsMnemonicUnlessAVisibleItemHasIt) {
  struct Case {
    const char* name;
    std::vector<uint32_t> basic;
    uint32_t key;
    std::vector<uint32_t> ran;
  };
  const Case cases[] = {
      {"the hidden Quit runs on Q", {kNew}, 'Q', {kQuit}},
      {"the visible Quick Save wins over the hidden Quit", {kNew, kQuickSave}, 'Q', {kQuickSave}},
      {"a letter no item has runs nothing", {kNew}, 'Z', {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CKIVToolBar::s_BasicCommands = c.basic;
    CKIVPopupMenu* popup = DropDown(0);
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(WordsOf(popup).back(), kMore);
    ui::testing::KeyPress(c.key);
    ui::testing::RunUntilIdle();
    EXPECT_EQ(frame_.ran, c.ran);
    EXPECT_EQ(toolbar_test::OpenPopups().size(), c.ran.empty() ? 1u : 0u) << "a command closes the menu";
    CloseEverything();
    KIVCommandsUsage().ClearCounts();
  }
}

// ---------------------------------------------------------------------------
// Expanding a menu, and the visit during which menus stay whole.

TEST_F(ShortenedMenusTest, EveryWayOfExpandingShowsTheWholeMenuAndTheNextMenuWhole) {
  enum class Way { kClick, kRest, kRestWithDelayOff, kCtrlDown, kReturn };
  struct Case {
    const char* name;
    Way way;
    bool expands;
  };
  const Case cases[] = {
      {"clicking the show-all item", Way::kClick, true},
      {"resting on it for the show delay", Way::kRest, true},
      {"resting on it with show-all-after-delay off", Way::kRestWithDelayOff, false},
      {"Ctrl+Down in the menu", Way::kCtrlDown, true},
      {"Return on the show-all item", Way::kReturn, true},
  };
  const Words shortFile = {"New", "Export", kMore};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CKIVToolBar::s_BasicCommands = {kNew, kCut};
    CKIVToolBar::s_bShowAllMenusAfterDelay = c.way != Way::kRestWithDelayOff;
    ClickTitle(0);
    CKIVPopupMenu* popup = OpenMenu();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(WordsOf(popup), shortFile);
    const gfx::Point more = ItemPoint(popup, 2);
    switch (c.way) {
      case Way::kClick:
        ui::testing::MouseMove(more);
        ui::testing::RunUntilIdle();
        ui::testing::MouseDown(ui::testing::Button::kLeft, more);
        ui::testing::RunUntilIdle();
        EXPECT_EQ(WordsOf(popup), kWholeFile) << "the press expands";
        ui::testing::MouseUp(ui::testing::Button::kLeft, more);
        break;
      case Way::kRest:
      case Way::kRestWithDelayOff:
        ui::testing::MouseMove(more);
        ui::testing::RunUntilIdle();
        ui::testing::AdvanceClock(kShowDelay - 1);
        ui::testing::RunUntilIdle();
        EXPECT_EQ(WordsOf(popup), shortFile) << "not before the show delay";
        ui::testing::AdvanceClock(1);
        break;
      case Way::kCtrlDown:
        ui::testing::KeyDown(ui::vk::kControl);
        ui::testing::KeyPress(ui::vk::kDown);
        ui::testing::KeyUp(ui::vk::kControl);
        break;
      case Way::kReturn:
        ui::testing::KeyPress(ui::vk::kEnd);
        ui::testing::RunUntilIdle();
        EXPECT_EQ(popup->GetMenuBar()->GetHighlightedButton(), 2);
        ui::testing::KeyPress(ui::vk::kReturn);
        break;
    }
    ui::testing::RunUntilIdle();
    ASSERT_EQ(OpenMenu(), popup) << "the same menu, expanded in place";
    EXPECT_EQ(WordsOf(popup), c.expands ? kWholeFile : shortFile);
    EXPECT_EQ(CKIVMenuBar::IsShowAllCommands(), c.expands);
    EXPECT_TRUE(popup->IsVisible());
    EXPECT_TRUE(frame_.ran.empty()) << "expanding runs no command";
    if (c.expands) {
      // The rest of the visit shows whole menus.
      ui::testing::MouseMove(TitlePoint(1));
      ui::testing::RunUntilIdle();
      EXPECT_EQ(WordsOf(OpenMenu()), kWholeEdit);
    }
    CloseEverything();
  }
}

TEST_F(ShortenedMenusTest, OnceEveryMenuClosedEditOpensShortenedAgain) {
  enum class Close { kEscapes, kClickOutside, kClickOnTitle, kCommand };
  struct Case {
    const char* name;
    Close close;
  };
  const Case cases[] = {
      {"Escape in the menu, then on the bar", Close::kEscapes},
      {"a click outside the menus", Close::kClickOutside},
      {"a click on the open title", Close::kClickOnTitle},
      {"a command chosen in the whole menu", Close::kCommand},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CKIVToolBar::s_BasicCommands = {kNew, kCut};
    ClickTitle(0);
    ASSERT_NE(OpenMenu(), nullptr);
    ui::testing::KeyDown(ui::vk::kControl);
    ui::testing::KeyPress(ui::vk::kDown);
    ui::testing::KeyUp(ui::vk::kControl);
    ui::testing::RunUntilIdle();
    ASSERT_EQ(WordsOf(OpenMenu()), kWholeFile);
    ui::testing::MouseMove(TitlePoint(1));
    ui::testing::RunUntilIdle();
    ASSERT_EQ(WordsOf(OpenMenu()), kWholeEdit);

    switch (c.close) {
      case Close::kEscapes:
        ui::testing::KeyPress(ui::vk::kEscape);
        ui::testing::RunUntilIdle();
        EXPECT_TRUE(toolbar_test::OpenPopups().empty());
        EXPECT_TRUE(CKIVMenuBar::IsShowAllCommands()) << "the bar has the keys: the visit goes on";
        ui::testing::KeyPress(ui::vk::kEscape);
        break;
      case Close::kClickOutside: {
        const gfx::Point outside = frame_.ClientToScreen(gfx::Point{400, 300});
        ui::testing::MouseMove(outside);
        ui::testing::RunUntilIdle();
        ui::testing::MouseDown(ui::testing::Button::kLeft, outside);
        ui::testing::MouseUp(ui::testing::Button::kLeft, outside);
        break;
      }
      case Close::kClickOnTitle:
        ui::testing::MouseDown(ui::testing::Button::kLeft, TitlePoint(1));
        ui::testing::MouseUp(ui::testing::Button::kLeft, TitlePoint(1));
        break;
      case Close::kCommand:
        ui::testing::KeyPress('C');
        break;
    }
    ui::testing::RunUntilIdle();
    EXPECT_TRUE(toolbar_test::OpenPopups().empty());
    EXPECT_EQ(frame_.ran,
              c.close == Close::kCommand ? std::vector<uint32_t>{kCopy} : std::vector<uint32_t>{});
    // The visit is over: Edit opens shortened, whether by the mouse or by a
    // key. Only a click on the open title leaves the bar lit with the keys,
    // as an Escape does; there the next press on a title starts afresh. (A
    // command chosen counts as used, and Copy was.)
    EXPECT_EQ(CKIVMenuBar::IsShowAllCommands(), c.close == Close::kClickOnTitle);
    // Long enough for the next press not to be a double click, which would
    // open the whole menu.
    ui::testing::AdvanceClock(1000);
    ui::testing::RunUntilIdle();
    ClickTitle(1);
    EXPECT_EQ(WordsOf(OpenMenu()),
              c.close == Close::kCommand ? (Words{"Cut", "Copy", kMore}) : (Words{"Cut", kMore}));
    CloseEverything();
  }
}

TEST_F(ShortenedMenusTest, ExpandingWhileASubMenuIsOpenClosesItAndLeavesNoTimerBehind) {
  CKIVToolBar::s_BasicCommands = {kNew, kCut};
  ClickTitle(0);
  CKIVPopupMenu* popup = OpenMenu();
  ASSERT_NE(popup, nullptr);
  ASSERT_EQ(WordsOf(popup), (Words{"New", "Export", kMore}));

  // Export opens after the show delay; going back onto its item and
  // leaving it again keeps a single show-all item at the end.
  ui::testing::MouseMove(ItemPoint(popup, 1));
  ui::testing::RunUntilIdle();
  ui::testing::AdvanceClock(kShowDelay);
  ui::testing::RunUntilIdle();
  auto* exportItem = dynamic_cast<CKIVToolbarMenuButton*>(popup->GetMenuBar()->GetButton(1));
  ASSERT_NE(exportItem, nullptr);
  CKIVPopupMenu* sub = exportItem->m_popupMenu;
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(WordsOf(sub), (Words{kMore})) << "a sub-menu is shortened as well";
  sub->CloseMenu();
  ui::testing::RunUntilIdle();
  EXPECT_EQ(WordsOf(popup), (Words{"New", "Export", kMore})) << "no second show-all item";
  ui::testing::MouseMove(ItemPoint(popup, 0));
  ui::testing::MouseMove(ItemPoint(popup, 1));
  ui::testing::RunUntilIdle();
  ui::testing::AdvanceClock(kShowDelay);
  ui::testing::RunUntilIdle();
  ASSERT_NE(exportItem->m_popupMenu, nullptr);

  // Onto the show-all item: the sub-menu is to close and the show delay
  // runs for the item; the press comes first.
  const gfx::Point more = ItemPoint(popup, 2);
  ui::testing::MouseMove(more);
  ui::testing::RunUntilIdle();
  ui::testing::MouseDown(ui::testing::Button::kLeft, more);
  ui::testing::MouseUp(ui::testing::Button::kLeft, more);
  ui::testing::RunUntilIdle();
  EXPECT_EQ(WordsOf(popup), kWholeFile);
  EXPECT_EQ(toolbar_test::OpenPopups(), std::vector<CKIVPopupMenu*>{popup}) << "the sub-menu went";

  // The timers the old items had asked for find nothing of them.
  ui::testing::AdvanceClock(2 * kShowDelay);
  ui::testing::RunUntilIdle();
  EXPECT_EQ(toolbar_test::OpenPopups(), std::vector<CKIVPopupMenu*>{popup});
  EXPECT_EQ(WordsOf(popup), kWholeFile);
  EXPECT_TRUE(frame_.ran.empty());
}

TEST_F(ShortenedMenusTest, AContextMenuIsNeverShortenedAndIgnoresAnExpansion) {
  CKIVToolBar::s_BasicCommands = {kNew};
  auto* context = new CKIVPopupMenu;
  ASSERT_TRUE(context->Create(&frame_, 200, 200, toolbar_test::BuildMenu(kFile.children, false)));
  ui::testing::RunUntilIdle();
  EXPECT_EQ(WordsOf(context), kWholeFile);
  context->ShowAllCommands();
  ui::testing::RunUntilIdle();
  EXPECT_EQ(WordsOf(context), kWholeFile);
  EXPECT_FALSE(CKIVMenuBar::IsShowAllCommands()) << "no visit starts";
}

// ---------------------------------------------------------------------------
// The formerly hidden items of an expanded menu.

// Paints the items bar's background over face-coloured paper and answers,
// per item, whether the middle of its row was shaded.
std::vector<bool> ShadedRows(CKIVPopupMenuBar* items, toolbar_test::Canvas* canvas) {
  items->OnPaintBackground(canvas->dc);
  std::vector<bool> out;
  for (const CKIVToolbarButton* b : items->GetAllButtons()) {
    const gfx::Point middle = CentreOf(b->m_rect);
    out.push_back(canvas->bitmap->GetPixel(middle.x, middle.y) != canvas->paper);
  }
  return out;
}

TEST_F(ShortenedMenusTest, AnExpandedMenuShadesEachRunOfFormerlyHiddenItems) {
  // New and Save are basic. Open is a run of its own, ended by the sub-menu
  // item; Save As, Quick Save, the separator before the rarely used Quit and
  // Quit are one run, down to Quit's foot.
  CKIVToolBar::s_BasicCommands = {kNew, kSave};
  CKIVPopupMenu* popup = DropDown(0);
  ASSERT_NE(popup, nullptr);
  popup->ShowAllCommands();
  ui::testing::RunUntilIdle();
  ASSERT_EQ(WordsOf(popup), kWholeFile);
  CKIVPopupMenuBar* items = popup->GetMenuBar();
  const gfx::Rect client = items->GetClientRect();
  const KIVGlobalData& g = KIVGlobal();

  {
    toolbar_test::Canvas canvas(client.Width(), client.Height(), g.clrBtnFace);
    EXPECT_EQ(ShadedRows(items, &canvas),
              (std::vector<bool>{false, true, false, false, false, true, true, true, true}));
    // Each run is one rectangle with a sunken frame, from its first item's
    // top to where it ends.
    const gfx::Rect& open = items->GetButton(1)->m_rect;
    const gfx::Rect& exportRow = items->GetButton(2)->m_rect;
    const gfx::Rect& saveAs = items->GetButton(5)->m_rect;
    const gfx::Rect& quit = items->GetButton(8)->m_rect;
    EXPECT_EQ(canvas.bitmap->GetPixel(open.left, open.top), g.clrBtnShadow);
    EXPECT_EQ(canvas.bitmap->GetPixel(open.right - 1, exportRow.top - 1), g.clrBtnHilite);
    EXPECT_EQ(canvas.bitmap->GetPixel(open.left + 3, exportRow.top), canvas.paper);
    EXPECT_EQ(canvas.bitmap->GetPixel(saveAs.left, saveAs.top), g.clrBtnShadow);
    EXPECT_EQ(canvas.bitmap->GetPixel(saveAs.left, saveAs.top - 1), canvas.paper);
    EXPECT_EQ(canvas.bitmap->GetPixel(quit.right - 1, quit.bottom - 1), g.clrBtnHilite);
    // The separator in the run is shaded from the items' left edge, not
    // from its own indented line.
    const gfx::Rect& separator = items->GetButton(7)->m_rect;
    EXPECT_NE(canvas.bitmap->GetPixel(saveAs.left + 2, separator.top + 1), canvas.paper);
  }

  // The menu on the screen carries the same shading behind its items.
  const gfx::Rect newRow = items->ClientToScreen(items->GetButton(0)->m_rect);
  const gfx::Rect openRow = items->ClientToScreen(items->GetButton(1)->m_rect);
  const std::unique_ptr<gfx::Bitmap> screen = ui::ReadScreen(items->ClientToScreen(client));
  ASSERT_NE(screen, nullptr);
  const gfx::Rect origin = items->ClientToScreen(client);
  const auto at = [&](const gfx::Rect& row) {
    return screen->GetPixel(row.right - 4 - origin.left, (row.top + row.bottom) / 2 - origin.top);
  };
  EXPECT_EQ(at(newRow), g.clrBtnFace);
  EXPECT_NE(at(openRow), g.clrBtnFace);

  // No shading: while customising, with recently used menus off, and in a
  // menu without a parent button.
  struct Case {
    const char* name;
    bool customizing;
    bool recentlyUsed;
  };
  const Case cases[] = {{"customising", true, true}, {"recently used menus off", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CKIVToolBar::s_bCustomizeMode = c.customizing;
    CKIVToolBar::s_bRecentlyUsedMenus = c.recentlyUsed;
    toolbar_test::Canvas canvas(client.Width(), client.Height(), g.clrBtnFace);
    EXPECT_EQ(ShadedRows(items, &canvas), std::vector<bool>(9, false));
    CKIVToolBar::s_bCustomizeMode = false;
    CKIVToolBar::s_bRecentlyUsedMenus = true;
  }
  popup->CloseMenu();
  CloseEverything();
  auto* context = new CKIVPopupMenu;
  ASSERT_TRUE(context->Create(&frame_, 200, 200, toolbar_test::BuildMenu(kFile.children, false)));
  ui::testing::RunUntilIdle();
  toolbar_test::Canvas canvas(client.Width(), client.Height(), g.clrBtnFace);
  EXPECT_EQ(ShadedRows(context->GetMenuBar(), &canvas), std::vector<bool>(9, false))
      << "a context menu";
}

// ---------------------------------------------------------------------------
// The show-all item itself.

TEST_F(ShortenedMenusTest, TheShowAllItemMeasuresDrawsItsStatesAndNamesItsKey) {
  const KIVGlobalData& g = KIVGlobal();
  CKIVShowAllButton item;
  {
    gfx::DrawContext dc;
    const gfx::Size size = item.MeasureSize(dc, {40, 40}, true);
    EXPECT_EQ(size.cx, 50);
    EXPECT_EQ(size.cy, CKIVMenuImages::ImageSize().cy + 6);
  }

  // The item's rectangle is R; the chevron and the border use R one pixel
  // shorter at the top and the bottom and 3 wider on the right.
  const gfx::Rect r{10, 5, 60, 20};
  const gfx::Rect area{10, 6, 63, 19};
  const gfx::Rect chevron{32, 8, 41, 17};
  struct Case {
    const char* name;
    bool highlight;
    uint32_t style;
    gfx::Color topLeft;      // of the border, or paper without one
    gfx::Color bottomRight;  // likewise
    bool filled;             // the interior takes the highlight
  };
  const gfx::Color paper = g.clrBtnFace;
  const Case cases[] = {
      {"plain: no border, no fill", false, 0, paper, paper, false},
      {"highlighted: raised, filled", true, 0, g.clrBtnHilite, g.clrBtnShadow, true},
      {"pressed: sunken", false, tbbs::kPressed, g.clrBtnShadow, g.clrBtnHilite, false},
      {"checked: sunken", false, tbbs::kChecked, g.clrBtnShadow, g.clrBtnHilite, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    item.m_nStyle = c.style;
    toolbar_test::Canvas canvas(80, 30, paper);
    item.Draw(canvas.dc, r, nullptr, true, false, c.highlight);
    EXPECT_EQ(canvas.bitmap->GetPixel(area.left, area.top), c.topLeft);
    EXPECT_EQ(canvas.bitmap->GetPixel(area.right - 1, area.bottom - 1), c.bottomRight);
    EXPECT_EQ(canvas.bitmap->GetPixel(r.left + 2, r.top + 4) != paper, c.filled);
    EXPECT_GT(canvas.Ink(chevron), 8) << "the double chevron";
    EXPECT_EQ(canvas.Ink({r.left + 1, area.top + 1, chevron.left - 1, area.bottom - 1}) > 0,
              c.filled)
        << "nothing beside the chevron but the fill";
  }

  // Its tip names the key that expands a menu too; it has no command.
  CKIVToolBar::s_BasicCommands = {kNew};
  CKIVPopupMenu* popup = DropDown(0);
  ASSERT_NE(popup, nullptr);
  CKIVPopupMenuBar* items = popup->GetMenuBar();
  const int last = items->GetCount() - 1;
  ASSERT_NE(dynamic_cast<CKIVShowAllButton*>(items->GetButton(last)), nullptr);
  EXPECT_EQ(items->GetButton(last)->m_rect.Height(), CKIVMenuImages::ImageSize().cy + 6);
  ui::ToolInfo info;
  EXPECT_EQ(items->OnToolHitTest(CentreOf(items->GetButton(last)->m_rect), &info), last);
  EXPECT_EQ(info.text, "Expand (Ctrl+Down)");
  EXPECT_EQ(info.id, 0u);

  // Only an items bar's item reacts to a click.
  EXPECT_FALSE(item.OnClick(&bar_, false));
  EXPECT_FALSE(item.OnClick(nullptr, true));
}

TEST_F(ShortenedMenusTest, TheShowAllItemIsNeverStoredNorExported) {
  CKIVToolBar::s_BasicCommands = {kNew};
  CKIVPopupMenu* popup = DropDown(0);
  ASSERT_NE(popup, nullptr);
  CKIVPopupMenuBar* items = popup->GetMenuBar();
  ASSERT_EQ(WordsOf(popup), (Words{"New", "Export", kMore}));

  const std::unique_ptr<ui::Menu> menu = items->ExportToMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->GetItemCount(), 2) << "New and Export";

  ui::Archive out;
  items->Serialize(out);
  ASSERT_FALSE(out.Failed());
  CKIVPopupMenuBar copy;
  ui::Archive in(out.Bytes());
  copy.Serialize(in);
  EXPECT_FALSE(in.Failed());
  ASSERT_EQ(copy.GetCount(), 2);
  for (const CKIVToolbarButton* b : copy.GetAllButtons())
    EXPECT_EQ(dynamic_cast<const CKIVShowAllButton*>(b), nullptr);
}

// ---------------------------------------------------------------------------
// A photograph of a shortened menu and of the same menu expanded.

TEST(PopupScreen, ShortenedMenuWithShowAllItem) {
  if (const std::string why = screencap::MissingForScreenshots(); !why.empty())
    GTEST_SKIP() << why;
  ui::testing::ResetPlatform();
  KIVGlobal().UpdateSysColors();
  KIVGlobal().UpdateFonts();
  CKIVToolbarMenuButton::Class();
  CKIVMenuBar::Class();
  CKIVToolBar::AddBasicCommand(kNew);
  CKIVToolBar::AddBasicCommand(kSave);
  {
    MenuFrame frame;
    ASSERT_TRUE(frame.CreateFrame("Shortened menus", ui::ws::kOverlappedWindow | ui::ws::kVisible,
                                  ui::Rect{60, 40, 60 + 420, 40 + 320}));
    ASSERT_TRUE(frame.EnableDocking(ui::cbrs::kAlignAny));
    CKIVMenuBar bar;
    ASSERT_TRUE(bar.Create(&frame));
    bar.EnableDocking(ui::cbrs::kAlignAny);
    ASSERT_TRUE(ui::DockControlBar(&frame, &bar, ui::idw::kDockBarTop));
    ui::SetMenu(&frame, toolbar_test::BuildMenu({kFile, kEdit}, true));
    frame.core().AttachMenuBar(&bar);
    frame.RecalcLayout();
    ASSERT_TRUE(screencap::ShowFrame(&frame));

    ASSERT_TRUE(bar.DropDownMenu(bar.GetButton(0)));
    auto* title = dynamic_cast<CKIVToolbarMenuButton*>(bar.GetButton(0));
    ASSERT_NE(title, nullptr);
    CKIVPopupMenu* popup = title->m_popupMenu;
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(WordsOf(popup), (Words{"New", "Export", "-", "Save", kMore}));
    // The show-all item lit, as under the pointer.
    CKIVPopupMenuBar* items = popup->GetMenuBar();
    items->m_iHighlighted = items->GetCount() - 1;
    items->Invalidate();
    EXPECT_EQ(screencap::CompareWindowWithScreen(popup, "shortened_menu"), "0");
    const gfx::Rect f = frame.GetWindowRect();
    EXPECT_TRUE(screencap::Screenshot(f, "shortened_menu_scene_shot.png"));

    popup->ShowAllCommands();
    ASSERT_EQ(WordsOf(popup), kWholeFile);
    EXPECT_EQ(screencap::CompareWindowWithScreen(popup, "shortened_menu_expanded"), "0");
    EXPECT_TRUE(screencap::Screenshot(f, "shortened_menu_expanded_scene_shot.png"));
    popup->CloseMenu();
    ui::testing::RunUntilIdle();
    bar.Destroy();
  }
  CKIVToolBar::s_BasicCommands.clear();
  CKIVMenuBar::SetShowAllCommands(false);
  StopMenuSounds();
  CKIVToolBar::CleanUpImages();
  ui::testing::ResetPlatform();
}

}  // namespace shortened_menus_test
