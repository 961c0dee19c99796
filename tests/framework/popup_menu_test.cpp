// The popup menu window: where it opens, what it shows of recent files and
// user tools, its keys, how the chain closes, the frame's hooks and the
// input a frame hands to an open popup.
#include "framework/kiv_popup_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/kiv_commands_usage.h"
#include "framework/kiv_global_data.h"
#include "framework/kiv_menu_button.h"
#include "framework/kiv_popup_menu_bar.h"
#include "framework/kiv_toolbar.h"
#include "framework/kiv_user_tools.h"
#include "platform/application.h"
#include "platform/control_bar.h"
#include "platform/menu.h"
#include "platform/sound.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "support/screen_capture.h"
#include "toolbar_fixture.h"

// Named, so that nothing here meets the helpers of the test files built
// with this one.
namespace popup_window_test {

using Item = toolbar_test::MenuItem;
using toolbar_test::OpenPopups;

// The expected item texts below spell these ids out in decimal, as in "57600:&New", so a changed
// value here needs the matching strings changed too.
constexpr uint32_t kNew = 57600;
constexpr uint32_t kOpen = 57601;
constexpr uint32_t kExit = 57665;
// Both the recent-files placeholder and the first file listed carry this id. The second file gets
// 57617, so a menu with recent files must not use the ids just above for anything else.
constexpr uint32_t kRecent = 57616;
constexpr uint32_t kCut = 57635;
constexpr uint32_t kCopy = 57634;
// Kept outside the span from kFirstTool to kLastTool, so that the placeholder can be told from a
// real tool by its id alone.
constexpr uint32_t kToolsPlaceholder = 32900;
constexpr uint32_t kFirstTool = 32901;
constexpr uint32_t kLastTool = 32910;

// The screen of every case: 1024 x 768 with a panel along the bottom.
const ui::ScreenArea kScreen{{0, 0, 1024, 768}, {0, 0, 1024, 740}, true};

// A frame that counts the popup hooks and may refuse popups.
class PopupFrame : public toolbar_test::HookFrame {
 public:
  // The popup is recorded before the answer is given, so a refused popup is in the list too. A
  // null popup is recorded as well and is answered with true even while refuse is set.
  bool OnShowPopupMenu(CKIVPopupMenu* popup) override {
    shown.push_back(popup);
    return !refuse || popup == nullptr;
  }
  // The tests look at these pointers after the popups have closed, so they may be compared but not
  // dereferenced.
  void OnClosePopupMenu(CKIVPopupMenu* popup) override { closed.push_back(popup); }
  std::vector<CKIVPopupMenu*> shown;
  std::vector<CKIVPopupMenu*> closed;
  bool refuse = false;
};

// Waits until the sound thread has taken the last request, so that each
// popup's request is recorded on its own.
void SettleSounds() {
  // Ten seconds is a limit and not a delay: the loop ends as soon as the request word drops to 0.
  // If it never does, the wait still ends and the caller's count decides the test. The real clock
  // is used because a real thread is awaited, whatever the fixture does to the platform's clock.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (menu_sound_testing::RequestWord() > 0 && std::chrono::steady_clock::now() < until)
    std::this_thread::yield();
}

// Counts the popup sounds asked for since the requests were last cleared, not since the last call.
// A test that opens two popups without clearing therefore reads 1 and then 2.
int PopupSounds() {
  SettleSounds();
  const std::vector<std::string> requests = ui::testing::EventSoundRequests();
  return int(std::count(requests.begin(), requests.end(), "MenuPopup"));
}

class PopupMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::testing::ResetPlatform();
    KIVGlobal().UpdateSysColors();
    KIVGlobal().UpdateFonts();
    ui::testing::UseManualClock();
    // The placement cases rely on these exact bounds: 1024 is the right edge and 740 the bottom of
    // the work area.
    ui::testing::SetScreens({kScreen});
    ui::testing::ClearEventSoundRequests();
    // The bars know menu buttons by their class's name, which exists once
    // the class was first asked for.
    CKIVToolbarMenuButton::Class();
    // The corners give a frame of 600 x 300. The point (200, 200) used by many cases lies inside
    // it. A failure here ends SetUp and the test body is not run.
    ASSERT_TRUE(frame_.Make({100, 100, 700, 400}));
  }
  void TearDown() override {
    // Destroying one popup can take others of its chain with it, while the list was taken before
    // the loop. Each entry is therefore checked to be still a window before it is touched.
    for (CKIVPopupMenu* popup : OpenPopups())
      if (ui::IsWindow(popup)) popup->Destroy();
    CKIVToolBar::InstallMouseHook(false);
    // The sounds are stopped before the requests are cleared, so that a late request does not end
    // up in the next test's count.
    StopMenuSounds();
    ui::testing::ClearEventSoundRequests();
    // The usage counts outlive a test. Without this, a test that expects a count of 1 would depend
    // on which tests ran before it.
    KIVCommandsUsage().ClearCounts();
    ui::testing::ResetPlatform();
  }

  // A bar of menu titles docked at the top of the frame, each title with
  // its sub-menu; a plain toolbar stands in for the menu bar.
  void MakeTitles(CKIVToolBar& bar, ui::Window& frame,
                  const std::vector<std::pair<std::string, std::vector<Item>>>& titles) {
    // The helper returns void because the ASSERT macros need that. They leave only this function
    // on failure, not the test that called it.
    ASSERT_TRUE(bar.Create(&frame, ui::ws::kChild | ui::ws::kVisible | ui::cbrs::kTop));
    bar.EnableDocking(ui::cbrs::kAlignAny);
    for (const auto& [title, items] : titles) {
      // This menu is gone at the end of the loop's pass, while the tests open the title's popup
      // later. Nothing here may count on the menu still being there at that time.
      std::unique_ptr<ui::Menu> menu = toolbar_test::BuildMenu(items);
      // A title carries command 0 and image -1: it opens a menu and sends no command of its own,
      // so text is switched on and the image off.
      auto* button = new CKIVToolbarMenuButton(0, menu.get(), -1, title.c_str());
      button->m_bShowText = true;
      button->m_bShowImage = false;
      // InsertButton gives the new button's index, and a negative value means failure. The tests
      // keep plain pointers to the buttons and do not delete them.
      ASSERT_GE(bar.InsertButton(button), 0);
    }
    ASSERT_TRUE(ui::DockControlBar(&frame, &bar, ui::idw::kDockBarTop));
    // The layout is redone after docking, so that the m_rect of a title, which the placement and
    // click tests turn into screen points, fits the docked bar.
    bar.RecalcBarLayout();
  }

  // Opens a context popup of the items at a screen point.
  CKIVPopupMenu* OpenAt(gfx::Point at, const std::vector<Item>& items,
                        ui::Window* owner = nullptr) {
    auto* popup = new CKIVPopupMenu;
    // This form of Create is handed the menu itself, as BuildMenu's result is a temporary that
    // nobody else holds. Without an owner given, the fixture's frame is used.
    if (!popup->Create(owner != nullptr ? owner : &frame_, at.x, at.y, toolbar_test::BuildMenu(items)))
      return nullptr;
    return popup;
  }

  // As a member it is destroyed after TearDown has run, so the popups it owns are gone before it
  // is.
  PopupFrame frame_;
};

// The empty third entry is a separator. It shows as "-" in the item texts and counts as a button,
// which is why a bar made from these items has 4.
const std::vector<Item> kFileItems = {
    {kNew, "&New", {}}, {kOpen, "&Open...", {}}, {}, {kExit, "E&xit", {}}};

TEST_F(PopupMenuTest, OpensAtThePointOrBesideTheOwnersClientOrigin) {
  struct Case {
    const char* name;
    gfx::Point asked;
    bool fromView;  // the owner is the frame's view, a child window
    gfx::Point expected;
  };
  const gfx::Point frameOrigin = frame_.ClientToScreen(gfx::Point{0, 0});
  // The view is moved off the frame's client origin before its own origin is read. With both at
  // the same point, the case for a child owner could not tell which of the two was used.
  frame_.view.MoveWindow({30, 40, 300, 200});
  const gfx::Point viewOrigin = frame_.view.ClientToScreen(gfx::Point{0, 0});
  // Only the pair (-1, -1) stands for "beside the owner", which is 5 pixels right of and below its
  // client origin. In (-1, 7) the -1 is an ordinary coordinate: x is clamped to the screen's 0 and
  // y stays 7.
  const Case cases[] = {
      {"at a point", {300, 200}, false, {300, 200}},
      {"(-1, -1) from the frame", {-1, -1}, false, {frameOrigin.x + 5, frameOrigin.y + 5}},
      {"(-1, -1) from a child", {-1, -1}, true, {viewOrigin.x + 5, viewOrigin.y + 5}},
      {"(-1, 7) is a point", {-1, 7}, false, {0, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The sounds and the shown list are emptied on each pass, so that exactly one of each can be
    // expected. The closed list keeps growing, so only its last entry is compared below.
    ui::testing::ClearEventSoundRequests();
    frame_.shown.clear();
    CKIVPopupMenu* popup =
        OpenAt(c.asked, kFileItems, c.fromView ? &frame_.view : static_cast<ui::Window*>(&frame_));
    ASSERT_NE(popup, nullptr);
    const gfx::Rect rect = popup->GetWindowRect();
    EXPECT_EQ(rect.left, c.expected.x);
    EXPECT_EQ(rect.top, c.expected.y);
    EXPECT_EQ(popup->GetLocation().x, c.expected.x);
    EXPECT_EQ(popup->GetLocation().y, c.expected.y);
    // Four pixels of border around the items bar; the window also holds
    // the shadow the popup casts inside the frame.
    const gfx::Size items = popup->GetMenuBar()->MeasureButtons(true);
    EXPECT_EQ(rect.Width(), items.cx + 4 + popup->GetShadowSize());
    EXPECT_EQ(rect.Height(), items.cy + 4 + popup->GetShadowSize());
    EXPECT_TRUE(popup->IsVisible());
    EXPECT_NE(popup->exStyle() & ui::wsx::kTopMost, 0u);
    // The owner is the frame even when the view was passed to Create.
    EXPECT_EQ(popup->GetOwner(), &frame_);
    EXPECT_EQ(ui::Window::GetActive(), &frame_) << "the popup takes no activation";
    // The answer to a mouse press keeps the frame active when the popup is clicked, as opening it
    // did.
    EXPECT_EQ(popup->Send(ui::msg::kMouseActivate), ui::ma::kNoActivate);
    EXPECT_EQ(CKIVPopupMenu::GetActiveMenu(), popup);
    EXPECT_EQ(frame_.shown, std::vector<CKIVPopupMenu*>{popup});
    EXPECT_EQ(toolbar_test::PopupItemTexts(popup), (std::vector<std::string>{"57600:&New", "57601:&Open...", "-",
                                                          "57665:E&xit"}));
    EXPECT_EQ(PopupSounds(), 1);
    popup->CloseMenu();
    EXPECT_TRUE(OpenPopups().empty());
    EXPECT_EQ(CKIVPopupMenu::GetActiveMenu(), nullptr);
    EXPECT_EQ(frame_.closed.back(), popup);
  }
}

TEST_F(PopupMenuTest, TheSecondFormLeavesTheMenuToItsCallerAndChecksItIsAlive) {
  std::unique_ptr<ui::Menu> menu = toolbar_test::BuildMenu(kFileItems);
  auto* popup = new CKIVPopupMenu;
  ASSERT_TRUE(popup->Create(&frame_, 200, 200, menu.get()));
  // The popup refers to the caller's own menu here, not to a copy.
  EXPECT_EQ(popup->GetMenu(), menu.get());
  EXPECT_EQ(popup->GetMenuBar()->GetCount(), 4);
  popup->CloseMenu();
  EXPECT_TRUE(ui::Menu::IsMenu(menu.get())) << "the caller's menu outlives the popup";

  // A menu gone before the popup opens gives a popup without items.
  const ui::Menu* gone = menu.get();
  // From here on, gone is only an address. It can be handed over and checked against the live
  // menus, but must not be dereferenced.
  menu.reset();
  auto* late = new CKIVPopupMenu;
  // Opening still succeeds: a dead menu is treated as no menu and not as an error. The const_cast
  // is there only because Create takes a non-const pointer.
  ASSERT_TRUE(late->Create(&frame_, 200, 200, const_cast<ui::Menu*>(gone)));
  EXPECT_EQ(late->GetMenu(), nullptr);
  EXPECT_EQ(late->GetMenuBar()->GetCount(), 0);
  late->CloseMenu();
}

TEST_F(PopupMenuTest, AFrameThatRefusesThePopupLeavesNothingOpen) {
  frame_.refuse = true;
  auto* popup = new CKIVPopupMenu;
  EXPECT_FALSE(popup->Create(&frame_, 200, 200, toolbar_test::BuildMenu(kFileItems)));
  EXPECT_TRUE(OpenPopups().empty());
  EXPECT_EQ(CKIVPopupMenu::GetActiveMenu(), nullptr);
  // The frame is told of the closing even though it refused the popup, so a frame that pairs the
  // two hooks sees both calls.
  ASSERT_EQ(frame_.closed.size(), 1u);
}

TEST_F(PopupMenuTest, RecentFilesTakeThePlaceholdersPlace) {
  struct Case {
    const char* name;
    std::vector<std::string> files;
    std::vector<Item> items;
    std::vector<std::string> expected;
  };
  // The id and this text together make the placeholder. The last case uses the same id with the
  // text "Other", and that item is left alone even though there is a recent file.
  const Item recent{kRecent, "Recent File", {}};
  const Item exit{kExit, "E&xit", {}};
  const Item open{kOpen, "&Open...", {}};
  const Case cases[] = {
      {"no files: the placeholder goes with one of its separators",
       {},
       {open, {}, recent, {}, exit},
       {"57601:&Open...", "-", "57665:E&xit"}},
      {"no files, no separator before: the one after stays",
       {},
       {open, recent, {}, exit},
       {"57601:&Open...", "-", "57665:E&xit"}},
      {"two files, numbered from 1, names only, & doubled",
       {"/tmp/fonts/Serif.sfd", "/home/u/Ink & Paper.sfd"},
       {open, {}, recent, {}, exit},
       {"57601:&Open...", "-", "57616:&1 Serif.sfd", "57617:&2 Ink && Paper.sfd", "-",
        "57665:E&xit"}},
      {"another item of the command is left",
       {"/tmp/a.sfd"},
       {{kRecent, "Other", {}}, exit},
       {"57616:Other", "57665:E&xit"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new application for each case starts with an empty recent list, so files from the case
    // before do not show up.
    ui::Application app;
    // The file added last comes first in the list, so the files are added from the back. In the
    // third case "Ink & Paper.sfd" goes in first and "Serif.sfd" second, which makes Serif number
    // 1, as written in the case.
    for (auto it = c.files.rbegin(); it != c.files.rend(); ++it)
      ASSERT_TRUE(app.recentFiles().Add(*it));
    CKIVPopupMenu* popup = OpenAt({200, 200}, c.items);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(toolbar_test::PopupItemTexts(popup), c.expected);
    popup->CloseMenu();
  }
}

TEST_F(PopupMenuTest, UserToolsTakeTheToolsPlaceholderBetweenSeparators) {
  // The popups are not given this manager. Constructing it is enough for them to find it, so it
  // has to live as long as the popups of this test.
  CKIVUserToolsManager tools(kToolsPlaceholder, kFirstTool, kLastTool, CKIVUserTool::Class());
  const Item placeholder{kToolsPlaceholder, "Tools", {}};
  const Item exit{kExit, "E&xit", {}};
  const Item open{kOpen, "&Open...", {}};
  {
    SCOPED_TRACE("no tools: the placeholder goes, doubled separators too");
    // This part must run before the first AddTool. Taking the placeholder out leaves two
    // separators side by side, and one of them goes.
    CKIVPopupMenu* popup = OpenAt({200, 200}, {open, {}, placeholder, {}, exit});
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(toolbar_test::PopupItemTexts(popup), (std::vector<std::string>{"57601:&Open...", "-", "57665:E&xit"}));
    popup->CloseMenu();
  }
  CKIVUserTool* first = tools.AddTool();
  first->label = "&Hinter";
  CKIVUserTool* second = tools.AddTool();
  second->label = "&Validator";
  // The id is read back from the tool, so the expected text does not assume which number the
  // manager hands out.
  const std::string one = std::to_string(first->commandId) + ":&Hinter";
  const std::string two = std::to_string(second->commandId) + ":&Validator";
  {
    SCOPED_TRACE("tools between the items, separators added");
    // The source menu has no separators here. The two expected around the tools are added because
    // there are items on both sides of them.
    CKIVPopupMenu* popup = OpenAt({200, 200}, {open, placeholder, exit});
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(toolbar_test::PopupItemTexts(popup),
              (std::vector<std::string>{"57601:&Open...", "-", one, two, "-", "57665:E&xit"}));
    popup->CloseMenu();
  }
  {
    SCOPED_TRACE("a second placeholder only goes");
    CKIVPopupMenu* popup = OpenAt({200, 200}, {placeholder, {}, placeholder});
    ASSERT_NE(popup, nullptr);
    // The first placeholder becomes the two tools, with no separator before them because they
    // start the menu. The separator already after them is not doubled. The second placeholder is
    // taken out without listing the tools again, so the menu ends in that separator.
    EXPECT_EQ(toolbar_test::PopupItemTexts(popup), (std::vector<std::string>{one, two, "-"}));
    popup->CloseMenu();
  }
}

TEST_F(PopupMenuTest, ContextMenusKeepToTheWorkArea) {
  struct Case {
    const char* name;
    gfx::Point asked;
    int items;  // the number of items
    // Expected: left, top, whether it scrolls, its height (-1: the bar's).
    int32_t left;
    // In the cases a left of -1 and a top of -2 are markers and not coordinates: "against the
    // right edge" and "upward from the asked point". Both real values depend on the measured size
    // and are worked out in the loop.
    int32_t top;
    bool scrolls;
    int32_t height;
  };
  const Case cases[] = {
      {"inside", {100, 100}, 3, 100, 100, false, -1},
      {"past the right edge: pushed in", {1010, 100}, 3, -1, 100, false, -1},
      {"past the bottom: opens upward", {100, 730}, 3, 100, -2, false, -1},
      {"taller than the work area: from the top, scrolling", {100, 300}, 60, 100, 0, true, 740},
      {"left of the screen: clamped", {-50, 20}, 3, 0, 20, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Item> items;
    // Ids from 40000 on stay clear of the recent-file and tools placeholders, so no item is
    // replaced and the number of items is exactly the one asked for.
    for (int i = 0; i < c.items; ++i) items.push_back({uint32_t(40000 + i), "Item", {}});
    CKIVPopupMenu* popup = OpenAt(c.asked, items);
    ASSERT_NE(popup, nullptr);
    const gfx::Size bar = popup->GetMenuBar()->MeasureButtons(true);
    const gfx::Rect rect = popup->GetWindowRect();
    const int32_t width = bar.cx + 4;
    const int32_t height = c.height == -1 ? bar.cy + 4 : c.height;
    // A popup pushed in keeps one pixel free at the right edge: with a width of 100 its left is
    // 1024 - 100 - 1 = 923. The width counts the border but not the shadow.
    EXPECT_EQ(rect.left, c.left == -1 ? 1024 - width - 1 : c.left);
    // Opening upward puts the popup's bottom, without the shadow, on the asked point. Asked at 730
    // with a height of 70, the top is 660.
    EXPECT_EQ(rect.top, c.top == -2 ? c.asked.y - height : c.top);
    // The window also holds the shadow of a popup inside the frame.
    EXPECT_EQ(rect.Width(), width + popup->GetShadowSize());
    EXPECT_EQ(rect.Height(), height + popup->GetShadowSize());
    EXPECT_EQ(popup->IsScrollable(), c.scrolls);
    popup->CloseMenu();
  }
}

TEST_F(PopupMenuTest, NearTheRightEdgeASubMenuOpensLeftOfItsParent) {
  const std::vector<Item> items = {{kNew, "&New", {}},
                                   {0, "&Edit", {{kCut, "Cu&t", {}}, {kCopy, "&Copy", {}}}}};
  struct Case {
    const char* name;
    int32_t x;
    bool left;
  };
  // At 960 only 64 pixels are left on the right. The parent itself is pushed in there, and no room
  // remains beside it for the sub-menu.
  for (const Case& c : {Case{"room on the right", 300, false}, Case{"at the edge", 960, true}}) {
    SCOPED_TRACE(c.name);
    CKIVPopupMenu* parent = OpenAt({c.x, 200}, items);
    ASSERT_NE(parent, nullptr);
    auto* edit = dynamic_cast<CKIVToolbarMenuButton*>(parent->GetMenuBar()->GetButton(1));
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(edit->OpenPopupMenu(parent->GetMenuBar()));
    CKIVPopupMenu* sub = edit->m_popupMenu;
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->GetParentPopup(), parent);
    EXPECT_EQ(sub->GetParentToolBar(), parent->GetMenuBar());
    EXPECT_EQ(CKIVPopupMenu::GetActiveMenu(), sub);
    // The list runs from the topmost window down, so the popup opened last comes first.
    EXPECT_EQ(OpenPopups(), (std::vector<CKIVPopupMenu*>{sub, parent})) << "the sub-menu on top";
    const gfx::Rect p = parent->GetWindowRect();
    const gfx::Rect s = sub->GetWindowRect();
    if (c.left) {
      EXPECT_EQ(s.right, p.left);
      EXPECT_EQ(sub->GetDropDirection(), CKIVPopupMenu::kDropLeft);
    } else {
      // Only the side is checked here, not the exact distance. On the left the two windows must
      // meet exactly.
      EXPECT_GT(s.left, p.left);
      EXPECT_EQ(sub->GetDropDirection(), CKIVPopupMenu::kDropRight);
    }
    // Closing the parent takes the open sub-menu with it, so the sub-menu needs no call of its
    // own.
    parent->CloseMenu();
    EXPECT_TRUE(OpenPopups().empty());
  }
}

TEST_F(PopupMenuTest, NearTheBottomAMenuFromABarOpensAboveItsTitleOrScrolls) {
  struct Case {
    const char* name;
    int32_t frameTop;
    int items;
    bool above;   // the popup's bottom meets the title's top
    bool scrolls;
  };
  // The frame is 120 high. With its top at 640, four items do not fit between the title and the
  // work area's bottom at 740, but do fit above. With the top at 300, sixty items fit on neither
  // side. There is more room below, roughly 400 pixels against 300, so the popup scrolls there.
  const Case cases[] = {
      {"room below", 100, 4, false, false},
      {"near the bottom: above the title", 640, 4, true, false},
      {"no room either side: scrolls on the larger side", 300, 60, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case makes its own frame at its own height. The fixture's frame stays where it is and
    // plays no part.
    PopupFrame frame;
    ASSERT_TRUE(frame.Make({100, c.frameTop, 700, c.frameTop + 120}));
    std::vector<Item> items;
    for (int i = 0; i < c.items; ++i) items.push_back({uint32_t(40000 + i), "Item", {}});
    CKIVToolBar bar;
    MakeTitles(bar, frame, {{"&File", items}});
    auto* title = dynamic_cast<CKIVToolbarMenuButton*>(bar.GetButton(0));
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(title->OpenPopupMenu(&bar));
    CKIVPopupMenu* popup = title->m_popupMenu;
    ASSERT_NE(popup, nullptr);
    const gfx::Rect t = bar.ClientToScreen(title->m_rect);
    const gfx::Rect r = popup->GetWindowRect();
    EXPECT_EQ(popup->IsScrollable(), c.scrolls);
    if (c.above) {
      EXPECT_EQ(r.bottom, t.top);
      EXPECT_EQ(popup->GetDropDirection(), CKIVPopupMenu::kDropUp);
    } else {
      EXPECT_GE(r.top, t.top);
    }
    if (c.scrolls) {
      EXPECT_EQ(r.bottom, kScreen.workArea.bottom);
      // A popup that scrolls is lower than its items need. Without this check one that merely
      // ended at the work area's bottom would pass.
      EXPECT_LT(r.Height(), popup->GetMenuBar()->MeasureButtons(true).cy);
    }
    EXPECT_LE(r.bottom, kScreen.workArea.bottom);
    popup->CloseMenu();
    // The bar's window is destroyed while the frame it is docked to still exists.
    bar.Destroy();
  }
}

TEST_F(PopupMenuTest, EscapeClosesOneLevel) {
  CKIVToolBar bar;
  MakeTitles(bar, frame_,
             {{"&File", {{kNew, "&New", {}}, {0, "&More", {{kCut, "Cu&t", {}}}}}}});
  auto* title = dynamic_cast<CKIVToolbarMenuButton*>(bar.GetButton(0));
  ASSERT_TRUE(title->OpenPopupMenu(&bar));
  CKIVPopupMenu* top = title->m_popupMenu;
  auto* more = dynamic_cast<CKIVToolbarMenuButton*>(top->GetMenuBar()->GetButton(1));
  ASSERT_NE(more, nullptr);
  ASSERT_TRUE(more->OpenPopupMenu(top->GetMenuBar()));
  CKIVPopupMenu* sub = more->m_popupMenu;
  ASSERT_EQ(OpenPopups().size(), 2u);

  // The frame hands the key to the active popup: the sub-menu.
  EXPECT_TRUE(KIVPopupMenuProcessKey(ui::vk::kEscape));
  ASSERT_EQ(OpenPopups(), std::vector<CKIVPopupMenu*>{top});
  EXPECT_EQ(CKIVPopupMenu::GetActiveMenu(), top);
  // The button must forget its popup when that closes, or it would keep a pointer to a popup that
  // is gone.
  EXPECT_EQ(more->m_popupMenu, nullptr);
  // The comparison is with the whole list, so it also shows that the first Escape did not close
  // the upper menu.
  EXPECT_EQ(frame_.closed, std::vector<CKIVPopupMenu*>{sub});

  EXPECT_TRUE(KIVPopupMenuProcessKey(ui::vk::kEscape));
  EXPECT_TRUE(OpenPopups().empty());
  EXPECT_EQ(CKIVPopupMenu::GetActiveMenu(), nullptr);
  EXPECT_EQ(title->m_popupMenu, nullptr);
  EXPECT_EQ(ui::Window::GetFocus(), &bar) << "the bar that opened the menu takes the focus";
  EXPECT_FALSE(KIVPopupMenuProcessKey(ui::vk::kEscape)) << "no popup takes keys any more";
  bar.Destroy();
}

TEST_F(PopupMenuTest, RightOnAPlainItemMovesToTheNextTitlesFirstItem) {
  CKIVToolBar bar;
  MakeTitles(bar, frame_,
             {{"&File", {{kNew, "&New", {}}, {kOpen, "&Open", {}}}},
              {"&Edit", {{kCut, "Cu&t", {}}, {kCopy, "&Copy", {}}}}});
  auto* file = dynamic_cast<CKIVToolbarMenuButton*>(bar.GetButton(0));
  auto* edit = dynamic_cast<CKIVToolbarMenuButton*>(bar.GetButton(1));
  ASSERT_TRUE(bar.DropDownMenu(file));
  ASSERT_NE(file->m_popupMenu, nullptr);
  // Down stays within the plain items of "File". Right then has no sub-menu to enter and moves on
  // to the next title instead.
  EXPECT_TRUE(KIVPopupMenuProcessKey(ui::vk::kDown));
  EXPECT_TRUE(KIVPopupMenuProcessKey(ui::vk::kRight));
  EXPECT_EQ(file->m_popupMenu, nullptr);
  ASSERT_NE(edit->m_popupMenu, nullptr);
  // The menu of "File" is closed and not left open beside that of "Edit": moving between titles
  // replaces the popup.
  EXPECT_EQ(OpenPopups().size(), 1u);
  EXPECT_EQ(CKIVPopupMenu::GetActiveMenu(), edit->m_popupMenu);
  EXPECT_EQ(edit->m_popupMenu->GetMenuBar()->GetHighlightedButton(), 0);

  // Left goes back, around the bar's ends too.
  EXPECT_TRUE(KIVPopupMenuProcessKey(ui::vk::kLeft));
  ASSERT_NE(file->m_popupMenu, nullptr);
  EXPECT_EQ(edit->m_popupMenu, nullptr);
  // "File" is the first title, so Left from it wraps around to the last one, "Edit".
  EXPECT_TRUE(KIVPopupMenuProcessKey(ui::vk::kLeft));
  EXPECT_NE(edit->m_popupMenu, nullptr);
  edit->m_popupMenu->CloseMenu();
  bar.Destroy();
}

TEST_F(PopupMenuTest, RightOnASubMenuItemOpensItWithItsFirstItem) {
  CKIVPopupMenu* popup =
      OpenAt({200, 200}, {{kNew, "&New", {}}, {0, "&More", {{kCut, "Cu&t", {}}}}});
  ASSERT_NE(popup, nullptr);
  CKIVPopupMenuBar* items = popup->GetMenuBar();
  // The highlight is set directly, so the test depends on Right alone and not on how other keys
  // move through the items.
  items->m_iHighlighted = 1;
  EXPECT_TRUE(KIVPopupMenuProcessKey(ui::vk::kRight));
  auto* more = dynamic_cast<CKIVToolbarMenuButton*>(items->GetButton(1));
  ASSERT_NE(more->m_popupMenu, nullptr);
  EXPECT_EQ(CKIVPopupMenu::GetActiveMenu(), more->m_popupMenu);
  EXPECT_EQ(more->m_popupMenu->GetMenuBar()->GetHighlightedButton(), 0);
  popup->CloseMenu();
  EXPECT_TRUE(OpenPopups().empty());
}

TEST_F(PopupMenuTest, DeactivatingTheApplicationClosesAMenuUnlessItsCommandRuns) {
  for (bool inCommand : {false, true}) {
    SCOPED_TRACE(inCommand ? "a command runs" : "idle");
    CKIVPopupMenu* parent =
        OpenAt({200, 200}, {{kNew, "&New", {}}, {0, "&More", {{kCut, "Cu&t", {}}}}});
    ASSERT_NE(parent, nullptr);
    auto* more = dynamic_cast<CKIVToolbarMenuButton*>(parent->GetMenuBar()->GetButton(1));
    ASSERT_TRUE(more->OpenPopupMenu(parent->GetMenuBar()));
    CKIVPopupMenu* sub = more->m_popupMenu;
    // The flag is set on the bar of the popup that receives the message, not on its parent's, and
    // still keeps both popups open.
    sub->GetMenuBar()->SetInCommand(inCommand);
    // The first parameter tells whether the application becomes active (1) or inactive (0).
    sub->Send(ui::msg::kActivateApp, 1, 0);
    EXPECT_EQ(OpenPopups().size(), 2u) << "activation closes nothing";
    sub->Send(ui::msg::kActivateApp, 0, 0);
    if (inCommand) {
      EXPECT_EQ(OpenPopups().size(), 2u);
      // The flag is put back before the chain is closed by hand, so that closing starts from the
      // idle state.
      sub->GetMenuBar()->SetInCommand(false);
      parent->CloseMenu();
    } else {
      EXPECT_TRUE(OpenPopups().empty()) << "the whole chain closes";
      EXPECT_EQ(CKIVPopupMenu::GetActiveMenu(), nullptr);
    }
  }
}

TEST_F(PopupMenuTest, EachPopupAsksForThePopupSoundOnce) {
  CKIVPopupMenu* parent =
      OpenAt({200, 200}, {{kNew, "&New", {}}, {0, "&More", {{kCut, "Cu&t", {}}}}});
  ASSERT_NE(parent, nullptr);
  EXPECT_EQ(PopupSounds(), 1);
  auto* more = dynamic_cast<CKIVToolbarMenuButton*>(parent->GetMenuBar()->GetButton(1));
  ASSERT_TRUE(more->OpenPopupMenu(parent->GetMenuBar()));
  // The count goes on from the first popup: 1 for the parent and 1 for the sub-menu.
  EXPECT_EQ(PopupSounds(), 2);
  parent->CloseMenu();
  EXPECT_EQ(PopupSounds(), 2) << "closing asks for none";
}

TEST_F(PopupMenuTest, ClicksTheFrameHandsOn) {
  CKIVToolBar bar;
  MakeTitles(bar, frame_, {{"&File", kFileItems}});
  auto* title = dynamic_cast<CKIVToolbarMenuButton*>(bar.GetButton(0));
  const gfx::Rect t = bar.ClientToScreen(title->m_rect);
  // The middle of the title keeps the point off its edges, where it could fall to a neighbour.
  const gfx::Point onTitle{(t.left + t.right) / 2, (t.top + t.bottom) / 2};
  const gfx::Point elsewhere = frame_.ClientToScreen(gfx::Point{400, 200});

  EXPECT_FALSE(KIVPopupMenuProcessClick(ui::msg::kLButtonDown, elsewhere, &frame_))
      << "no popup: the click is not taken";

  ASSERT_TRUE(title->OpenPopupMenu(&bar));
  CKIVPopupMenu* popup = title->m_popupMenu;
  const gfx::Rect r = popup->GetWindowRect();
  // The result tells whether the click was taken, not whether a popup closed. False here lets the
  // click go on to the popup, which has to handle it.
  EXPECT_FALSE(KIVPopupMenuProcessClick(ui::msg::kLButtonDown, {r.left + 5, r.top + 5}, popup))
      << "the popup's own click";
  EXPECT_EQ(OpenPopups().size(), 1u);

  // A click on the title that opened it closes the popup and is taken.
  EXPECT_TRUE(KIVPopupMenuProcessClick(ui::msg::kLButtonDown, onTitle, &bar));
  EXPECT_TRUE(OpenPopups().empty());

  // Elsewhere the popup closes, unless its command runs, and the click goes on.
  ASSERT_TRUE(title->OpenPopupMenu(&bar));
  title->m_popupMenu->GetMenuBar()->SetInCommand(true);
  EXPECT_FALSE(KIVPopupMenuProcessClick(ui::msg::kLButtonDown, elsewhere, &frame_));
  EXPECT_EQ(OpenPopups().size(), 1u);
  title->m_popupMenu->GetMenuBar()->SetInCommand(false);
  // The same click as before now closes the popup, so the flag alone made the difference. It is
  // again not taken, and the window under it still gets it.
  EXPECT_FALSE(KIVPopupMenuProcessClick(ui::msg::kLButtonDown, elsewhere, &frame_));
  EXPECT_TRUE(OpenPopups().empty());
  bar.Destroy();
}

TEST_F(PopupMenuTest, TheChosenCommandReachesTheFrameAndIsCounted) {
  CKIVToolBar bar;
  MakeTitles(bar, frame_, {{"&File", kFileItems}});
  auto* title = dynamic_cast<CKIVToolbarMenuButton*>(bar.GetButton(0));
  ASSERT_TRUE(bar.DropDownMenu(title));
  ASSERT_NE(title->m_popupMenu, nullptr);
  // Anything the frame received while the menu was opening is dropped, so that the list below
  // holds just the chosen command.
  frame_.commands.clear();
  // Down to "Open", then Return.
  EXPECT_TRUE(KIVPopupMenuProcessKey(ui::vk::kDown));
  EXPECT_TRUE(KIVPopupMenuProcessKey(ui::vk::kReturn));
  // Pending messages are run before the results are read, so a command that was posted and not
  // sent has arrived by then.
  ui::testing::RunUntilIdle();
  EXPECT_TRUE(OpenPopups().empty());
  EXPECT_EQ(frame_.commands, std::vector<int>{int(kOpen)});
  EXPECT_EQ(KIVCommandsUsage().GetUseCount(kOpen), 1);
  bar.Destroy();
}

// An open menu with a sub-menu open beside it: the items' mnemonics are
// underlined and the sub-menu's item has its arrow. Each popup's own image
// must reach the screen as it is.
TEST(PopupScreen, OpenPopupWithSubMenu) {
  // This test compares with a real screen, so it does not use the fixture with its set screen and
  // manual clock. Where screenshots cannot be taken it is skipped with the reason, not failed.
  if (const std::string why = screencap::MissingForScreenshots(); !why.empty())
    GTEST_SKIP() << why;
  ui::testing::ResetPlatform();
  KIVGlobal().UpdateSysColors();
  KIVGlobal().UpdateFonts();
  CKIVToolbarMenuButton::Class();
  {
    PopupFrame frame;
    ASSERT_TRUE(frame.Make({60, 40, 60 + 420, 40 + 300}, "Popup menus"));
    CKIVToolBar bar;
    ASSERT_TRUE(bar.Create(&frame, ui::ws::kChild | ui::ws::kVisible | ui::cbrs::kTop));
    bar.EnableDocking(ui::cbrs::kAlignAny);
    const std::vector<Item> items = {
        {kNew, "&New\tCtrl+N", {}},
        {kOpen, "&Open...", {}},
        {0, "&Export", {{kCut, "&Glyphs", {}}, {kCopy, "&Metrics", {}}}},
        {},
        {kExit, "E&xit", {}}};
    std::unique_ptr<ui::Menu> menu = toolbar_test::BuildMenu(items);
    auto* title = new CKIVToolbarMenuButton(0, menu.get(), -1, "&File");
    title->m_bShowText = true;
    title->m_bShowImage = false;
    ASSERT_GE(bar.InsertButton(title), 0);
    ASSERT_TRUE(ui::DockControlBar(&frame, &bar, ui::idw::kDockBarTop));
    bar.RecalcBarLayout();
    // The frame is shown once the bar is docked and laid out, so the title is in place when its
    // menu opens.
    ASSERT_TRUE(screencap::ShowFrame(&frame));

    ASSERT_TRUE(title->OpenPopupMenu(&bar));
    CKIVPopupMenu* popup = title->m_popupMenu;
    ASSERT_NE(popup, nullptr);
    auto* exportItem = dynamic_cast<CKIVToolbarMenuButton*>(popup->GetMenuBar()->GetButton(2));
    ASSERT_NE(exportItem, nullptr);
    // The menu is photographed before its sub-menu opens over its border.
    popup->GetMenuBar()->m_iHighlighted = 2;
    // The comparison gives its result as text, and "0" is the result for a window that matches the
    // screen.
    EXPECT_EQ(screencap::CompareWindowWithScreen(popup, "popup_screen_menu"), "0");
    ASSERT_TRUE(exportItem->OpenPopupMenu(popup->GetMenuBar()));
    CKIVPopupMenu* sub = exportItem->m_popupMenu;
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(screencap::CompareWindowWithScreen(sub, "popup_screen_submenu"), "0");
    // The whole scene, for the eye.
    const gfx::Rect f = frame.GetWindowRect();
    const gfx::Rect s = sub->GetWindowRect();
    // The picture starts at the frame's corner and is widened to the sub-menu's right and bottom
    // edges, since the sub-menu may reach beyond the frame.
    EXPECT_TRUE(screencap::Screenshot(
        {f.left, f.top, std::max(f.right, s.right), std::max(f.bottom, s.bottom)},
        "popup_screen_scene_shot.png"));
    popup->CloseMenu();
    bar.Destroy();
  }
  // The images shared by the toolbars are released after the block has ended, when the bar and the
  // frame are already gone, and before the platform is reset.
  CKIVToolBar::CleanUpImages();
  ui::testing::ResetPlatform();
}

}  // namespace popup_window_test
