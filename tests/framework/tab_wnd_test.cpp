// The tab window: the row's layout when the labels do not fit, the tooltips
// of shortened tabs, which tab is active as tabs come and go, clicks and
// Ctrl+Page Up/Down, what it tells its parent, and how a tab is drawn.
#include "framework/kiv_tab_wnd.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/kiv_global_data.h"
#include "platform/controls.h"
#include "platform/controls_bars.h"
#include "platform/graphics.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "support/dock_frame.h"
#include "toolbar_fixture.h"

// Named, so that nothing here meets the helpers of the test files built
// with this one.
namespace tabwnd_test {

// The tab window's parent: records the change messages (their active index)
// and the presses handed on to it.
class TabParent : public ui::Window {
 public:
  // The window class has to be registered first, since Create looks it up by name.
  bool Make() {
    dock_test::RegisterFrameClass();
    return Create(dock_test::kFrameClass, "Tabs", ui::ws::kOverlappedWindow | ui::ws::kVisible,
                  0, ui::Rect{100, 100, 740, 500}, nullptr, 0);
  }
  // Only listens: what it records still goes on to the default handling.
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    // The message number comes from a function call, so it cannot be a case label in a switch.
    if (message == KIVTabChangeMessage()) changes.push_back(int(wParam));
    if (message == ui::msg::kLButtonDown || message == ui::msg::kLButtonDblClk)
      presses.push_back({message, ui::LParamToPoint(lParam)});
    return DefaultProc(message, wParam, lParam);
  }
  struct Press {
    uint32_t message;
    ui::Point point;
  };
  // One entry for each message, in order of arrival. Tests therefore see unwanted repeats as well
  // as wrong indexes, and clear the list before the step they check.
  std::vector<int> changes;
  std::vector<Press> presses;
};

// Gives each test a fresh parent with an empty tab window in it, on a platform with a hand-driven
// clock. Windows for the tabs are made on request and kept by the fixture.
class TabWndTest : public ::testing::Test {
 protected:
  // Colours and fonts are loaded again after the reset and before any window exists, because the
  // height of the tab row comes from the text height.
  void SetUp() override {
    ui::testing::ResetPlatform();
    KIVGlobal().UpdateSysColors();
    KIVGlobal().UpdateFonts();
    ui::testing::UseManualClock();
    ASSERT_TRUE(parent_.Make());
    // 600 x 300 pixels, placed at (10, 10) in the parent; the numbers in the layout and mouse
    // tests come from this rectangle.
    ASSERT_TRUE(tab_.Create(CKIVTabWnd::kStyle3D, {10, 10, 610, 310}, &parent_, 1));
  }
  // The child goes before its parent, and the platform is reset only when no window of the two is
  // left.
  void TearDown() override {
    tab_.Destroy();
    parent_.Destroy();
    ui::testing::ResetPlatform();
  }

  // A window for a tab, a child of the tab window (or of `owner`).
  ui::Window* MakeWindow(ui::Window* owner = nullptr) {
    // EXPECT and not ASSERT, since a function that returns a value cannot be left by a fatal
    // check.
    auto window = std::make_unique<ui::Window>();
    EXPECT_TRUE(window->Create(dock_test::kFrameClass, "", ui::ws::kChild | ui::ws::kVisible, 0,
                               ui::Rect{0, 0, 50, 50}, owner ? owner : &tab_, 0));
    // The fixture keeps the object and hands out a plain pointer. Windows stay in the order they
    // were made, which lets tests find the window of tab i as windows_[i].
    windows_.push_back(std::move(window));
    return windows_.back().get();
  }
  void AddTabs(const std::vector<std::string>& labels) {
    for (const std::string& label : labels) tab_.AddTab(MakeWindow(), label);
  }
  ui::Point CentreOf(int index) const {
    gfx::Rect r;
    // The tab's rectangle is in the tab window's own coordinates, as the mouse helpers that take a
    // window expect.
    EXPECT_TRUE(tab_.GetTabRect(index, &r));
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  // Measures with the same regular font the tabs use, so expected widths follow whatever font is
  // loaded.
  static int32_t TextWidth(const std::string& text) {
    gfx::DrawContext dc;
    dc.SelectFont(KIVGlobal().fontRegular.get());
    const int32_t width = dc.GetTextExtent(text).cx;
    // The font belongs to the global data, so it is taken out of the context before the context
    // ends.
    dc.SelectFont(nullptr);
    return width;
  }

  // Members are destroyed in reverse order, so the tab window and the parent go first and the
  // tabs' window objects are still there while they do.
  std::vector<std::unique_ptr<ui::Window>> windows_;
  TabParent parent_;
  CKIVTabWnd tab_;
};

// ---------------------------------------------------------------------------
// Layout.

TEST_F(TabWndTest, TheRowAndTheWindowAreaFollowTheBorderAndTheTabsHeight) {
  // The text height plus 2, and at least 8 for very small fonts.
  const int32_t height = std::max(KIVGlobal().nTextHeightHorz + 2, 8);
  EXPECT_EQ(tab_.GetTabsHeight(), height);
  AddTabs({"Glyphs", "Metrics"});
  // Client 600 x 300, border 3.
  const gfx::Rect& tabs = tab_.GetTabsArea();
  // The row starts one border in, at 3, and ends three borders before the right side: 600 - 9 =
  // 591. It reaches down to the lower edge of the client area.
  EXPECT_EQ(tabs.left, 3);
  EXPECT_EQ(tabs.right, 591);
  EXPECT_EQ(tabs.bottom, 300);
  EXPECT_EQ(tabs.top, 300 - height);
  const gfx::Rect& area = tab_.GetWndArea();
  // One pixel inside the border on the left, top and right: 4, 4 and 600 - 4 = 596. Below, it
  // stops 5 pixels above the tabs.
  EXPECT_EQ(area.left, 4);
  EXPECT_EQ(area.top, 4);
  EXPECT_EQ(area.right, 596);
  EXPECT_EQ(area.bottom, tabs.top - 5);
  // Every window is sized to the area, one pixel narrower.
  const gfx::Rect placed = tab_.GetTabWnd(0)->GetRectInParent();
  EXPECT_EQ(placed.left, 4);
  EXPECT_EQ(placed.top, 4);
  // The area is 592 wide, so the window gets 591.
  EXPECT_EQ(placed.Width(), area.Width() - 1);
  EXPECT_EQ(placed.Height(), area.Height());

  // Tabs that fit take what their labels need, a pixel apart, without tips.
  gfx::Rect first, second;
  ASSERT_TRUE(tab_.GetTabRect(0, &first));
  ASSERT_TRUE(tab_.GetTabRect(1, &second));
  EXPECT_EQ(first.left, 3);
  // A tab is 12 pixels wider than its text.
  EXPECT_EQ(first.Width(), TextWidth("Glyphs") + 12);
  EXPECT_EQ(second.left, first.right + 1);
  EXPECT_EQ(second.Width(), TextWidth("Metrics") + 12);
  EXPECT_EQ(first.top, tabs.top);
  // The tab ends 2 pixels above the bottom of the row.
  EXPECT_EQ(first.bottom, tabs.bottom - 2);
  EXPECT_EQ(tab_.GetTabTooltip(0), "");
  EXPECT_EQ(tab_.GetTabTooltip(1), "");
}

TEST_F(TabWndTest, TenLongTabsShareTheRowAndShortenedOnesShowTheirLabelAsATip) {
  // Four short labels among six that cannot all fit.
  std::vector<std::string> labels;
  // The tabs 0, 3, 6 and 9 get one letter each; the other six get a long text with their own
  // number, so a tip taken from the wrong tab would be noticed.
  for (int i = 0; i < 10; ++i) {
    if (i % 3 == 0)
      labels.push_back(std::string(1, char('A' + i)));
    else
      labels.push_back("Glyph window of a rather long font family name " + std::to_string(i));
  }
  AddTabs(labels);
  ASSERT_EQ(tab_.GetVisibleTabsNum(), 10);

  const gfx::Rect& tabs = tab_.GetTabsArea();
  // Works out the expected width in two steps. The row of 588 gives ten tabs 58 each. Short tabs
  // take less, and the six long ones divide what is left over: with short tabs 20 wide, 4 x 38 =
  // 152 is spare, so each long one gets 58 + 25 = 83.
  int32_t share = tabs.Width() / 10;
  int32_t spare = 0;
  for (int i = 0; i < 10; i += 3) spare += share - (TextWidth(labels[size_t(i)]) + 12);
  share += spare / 6;

  int32_t x = tabs.left;
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(labels[size_t(i)]);
    gfx::Rect r;
    ASSERT_TRUE(tab_.GetTabRect(i, &r));
    // Each tab starts one pixel after the last one ended, with no gap or overlap caused by the
    // uneven widths.
    EXPECT_EQ(r.left, x);
    const bool shortLabel = i % 3 == 0;
    if (shortLabel) {
      // Narrower than the average: its own width, no tip.
      EXPECT_EQ(r.Width(), TextWidth(labels[size_t(i)]) + 12);
      EXPECT_EQ(tab_.GetTabTooltip(i), "");
    } else {
      EXPECT_EQ(r.Width(), share);
      // A shortened tab offers its full label as the tip, because the drawn text no longer shows
      // it.
      EXPECT_EQ(tab_.GetTabTooltip(i), labels[size_t(i)]);
    }
    x = r.right + 1;
  }
  // The row ends within the space kept on the right of the tabs area.
  EXPECT_LE(x - 1, tabs.right + 2 * tab_.m_nBorder);

  // A label made short enough for all to fit loses its tip.
  ASSERT_TRUE(tab_.SetTabLabel(1, "B"));
  EXPECT_EQ(tab_.GetTabTooltip(1), "");
  // An empty label is refused and the old one stays, as the reading below shows.
  EXPECT_FALSE(tab_.SetTabLabel(1, ""));
  std::string label;
  ASSERT_TRUE(tab_.GetTabLabel(1, &label));
  EXPECT_EQ(label, "B");
}

TEST_F(TabWndTest, TheTipOfAShortenedTabShowsWhenThePointerRestsOnIt) {
  // Too wide for the row even once, so the tabs have to be shortened. The digits at the end tell
  // the tips apart.
  const std::string longLabel(120, 'W');
  AddTabs({longLabel, longLabel + "2", longLabel + "3", "Short"});
  // Gives the text of the tip now on screen, or an empty string when there is no tooltip window or
  // it shows nothing.
  auto shown = [this]() -> std::string {
    ui::ToolInfo tool;
    if (!tab_.m_pToolTip || !tab_.m_pToolTip->GetCurrentTool(&tool)) return "";
    return tool.text;
  };
  ui::testing::MouseMove(&tab_, CentreOf(1));
  // The move has to be handled before the clock goes on, because resting starts with it. The
  // second run after the clock's jump lets the tip come up.
  ui::testing::RunUntilIdle();
  ui::testing::AdvanceClock(1000);
  ui::testing::RunUntilIdle();
  EXPECT_EQ(shown(), longLabel + "2");
}

TEST_F(TabWndTest, ATabPutInBeforeOthersBringsItsLabelToTheTips) {
  const std::string longLabel(120, 'W');
  AddTabs({longLabel + "1", longLabel + "2", longLabel + "3"});
  // Pushes the other tabs one place to the right, so their tips have to move along with them: the
  // label ending in 1 was at index 0 and must now be found at 1.
  tab_.InsertTab(MakeWindow(), longLabel + "0", 0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(tab_.GetTabTooltip(i), longLabel + std::to_string(i));
}

// ---------------------------------------------------------------------------
// The active tab.

TEST_F(TabWndTest, TheFirstTabBecomesActiveAndInsertingKeepsTheActiveWindowShown) {
  struct Case {
    const char* name;
    int insertAt;
    int wantActive;  // the tab active afterwards
    bool newShown;
  };
  // Tab 1 of two is active. Inserting at 0 moves it to index 2 with its window still shown.
  // Inserting at 1 keeps the index active, but the new tab now holds it, so the new window is
  // shown and the old one hidden.
  const Case cases[] = {
      {"appended", -1, 1, false},
      {"after the active tab", 2, 1, false},
      {"at the active tab", 1, 1, true},
      {"before the active tab", 0, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts again from two tabs, since the insertion before it left three.
    tab_.RemoveAllTabs();
    AddTabs({"One", "Two"});
    EXPECT_EQ(tab_.GetActiveTab(), 0);
    ASSERT_TRUE(tab_.SetActiveTab(1));
    ui::Window* active = tab_.GetTabWnd(1);
    ui::Window* added = MakeWindow();
    tab_.InsertTab(added, "New", c.insertAt);
    ASSERT_EQ(tab_.GetTabsNum(), 3);
    EXPECT_EQ(tab_.GetActiveTab(), c.wantActive);
    EXPECT_EQ(added->IsVisible(), c.newShown);
    EXPECT_EQ(active->IsVisible(), !c.newShown);
    EXPECT_EQ(tab_.GetActiveWnd(), c.newShown ? added : active);
  }
  // Neither SetActiveTab nor inserting tells the parent anything; a click, a key or a removal
  // does.
  EXPECT_TRUE(parent_.changes.empty());
}

TEST_F(TabWndTest, RemovingATabChoosesTheNextActiveAndTellsTheParent) {
  struct Case {
    const char* name;
    int count;
    int active;
    int remove;
    bool result;
    int wantActive;   // -1: none
    // Index and window are checked separately because a removal shifts the indexes. With tab 2 of
    // three active, removing tab 0 leaves index 1 active but still shows window 2.
    int wantWindow;   // the original index of the active tab's window, -1 none
    std::vector<int> changes;
  };
  // The parent hears of a removal even when the active tab stays what it was, as in the fourth
  // case. It hears nothing when no tab is left or the index is out of range.
  const Case cases[] = {
      {"the active last tab", 3, 2, 2, true, 1, 1, {1}},
      {"the active first tab", 3, 0, 0, true, 0, 1, {0}},
      {"a tab before the active one", 3, 2, 0, true, 1, 2, {1}},
      {"a tab after the active one", 3, 0, 2, true, 0, 0, {0}},
      {"the only tab", 1, 0, 0, true, -1, -1, {}},
      {"out of range", 2, 0, 2, false, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tab_.RemoveAllTabs();
    // Emptied only after the tabs are gone, so no tab is left pointing at a deleted window. The
    // new windows then start at index 0 again and match the tabs.
    windows_.clear();
    for (int i = 0; i < c.count; ++i) tab_.AddTab(MakeWindow(), "Tab " + std::to_string(i));
    ASSERT_TRUE(tab_.SetActiveTab(c.active));
    // Anything sent while the tabs were set up is thrown away, so only the removal is measured.
    parent_.changes.clear();
    EXPECT_EQ(tab_.RemoveTab(c.remove), c.result);
    EXPECT_EQ(tab_.GetActiveTab(), c.wantActive);
    EXPECT_EQ(tab_.GetActiveWnd(), c.wantWindow < 0 ? nullptr : windows_[size_t(c.wantWindow)].get());
    if (c.wantWindow >= 0) {
      EXPECT_TRUE(windows_[size_t(c.wantWindow)]->IsVisible());
    }
    EXPECT_EQ(parent_.changes, c.changes);
    // The removed tab's window goes with it.
    if (c.result) {
      EXPECT_FALSE(windows_[size_t(c.remove)]->created());
    }
  }
}

TEST_F(TabWndTest, TheTabsWindowsOutliveTheTabWindowOnlyWithoutAutoDestroy) {
  for (bool autoDestroy : {true, false}) {
    SCOPED_TRACE(autoDestroy);
    CKIVTabWnd tabs;
    ASSERT_TRUE(tabs.Create(CKIVTabWnd::kStyle3D, {0, 0, 300, 200}, &parent_, 2));
    // The flag decides what removing a tab does to its window, so it is set before the first tab
    // is added.
    tabs.m_bAutoDestroyWindows = autoDestroy;
    // Siblings of the tab window, as the MDI children are.
    ui::Window* first = MakeWindow(&parent_);
    // Children of the tab window would be destroyed together with it whatever the flag says, and
    // the test could not tell the difference.
    ui::Window* second = MakeWindow(&parent_);
    tabs.AddTab(first, "First");
    tabs.AddTab(second, "Second");
    tabs.RemoveAllTabs();
    EXPECT_EQ(first->created(), !autoDestroy);
    // With no tabs left there is no active one, whether or not the windows were destroyed.
    EXPECT_EQ(tabs.GetActiveTab(), -1);
    tabs.AddTab(second, "Second");
    tabs.Destroy();
    EXPECT_EQ(second->created(), !autoDestroy);
  }
}

// ---------------------------------------------------------------------------
// Mouse and keys.

TEST_F(TabWndTest, AClickActivatesAnInactiveTabAndAClickOnTheActiveOneDoesNothing) {
  AddTabs({"One", "Two", "Three"});
  ui::testing::Click(&tab_, CentreOf(2));
  ui::testing::RunUntilIdle();
  EXPECT_EQ(tab_.GetActiveTab(), 2);
  // Exactly one message, carrying the new active index.
  EXPECT_EQ(parent_.changes, std::vector<int>{2});
  EXPECT_FALSE(tab_.GetTabWnd(0)->IsVisible());
  EXPECT_TRUE(tab_.GetTabWnd(2)->IsVisible());

  ui::testing::Click(&tab_, CentreOf(2));
  ui::testing::RunUntilIdle();
  EXPECT_EQ(tab_.GetActiveTab(), 2);
  // Still the one entry from the first click: a press on the active tab sends no second message.
  EXPECT_EQ(parent_.changes, std::vector<int>{2});
  EXPECT_TRUE(parent_.presses.empty());
}

TEST_F(TabWndTest, PressesOnNoTabNearTheTopGoToTheParent) {
  AddTabs({"One"});
  struct Case {
    const char* name;
    uint32_t message;
    ui::Point point;
    bool passed;
  };
  const int32_t height = tab_.GetTabsHeight();
  // The strip that passes presses on reaches down to the height of the tabs, that row included;
  // one pixel lower the press stays with the tab window. A press on a tab is not passed on either,
  // since the tab uses it.
  const Case cases[] = {
      {"a press in the top border", ui::msg::kLButtonDown, {1, 1}, true},
      {"a double click at the tabs height", ui::msg::kLButtonDblClk, {300, height}, true},
      {"a press lower down", ui::msg::kLButtonDown, {300, height + 1}, false},
      {"a double click on a tab", ui::msg::kLButtonDblClk, CentreOf(0), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    parent_.presses.clear();
    tab_.Send(c.message, ui::mk::kLButton, ui::PointToLParam(c.point));
    // Fatal on a mismatch, because the first entry is read just below.
    ASSERT_EQ(parent_.presses.size(), c.passed ? 1u : 0u);
    if (!c.passed) continue;
    EXPECT_EQ(parent_.presses[0].message, c.message);
    // The parent must get the point in its own coordinates: (1, 1) in the tab window, which sits
    // at (10, 10), becomes (11, 11).
    const ui::Point inParent = tab_.MapPointTo(&parent_, c.point);
    EXPECT_EQ(parent_.presses[0].point.x, inParent.x);
    EXPECT_EQ(parent_.presses[0].point.y, inParent.y);
  }
  EXPECT_TRUE(parent_.changes.empty());
}

TEST_F(TabWndTest, CtrlPageUpAndDownStepThroughTheTabsAndWrap) {
  struct Case {
    const char* name;
    int from;
    uint32_t key;
    int want;
  };
  const Case cases[] = {
      {"down from the last wraps to the first", 2, ui::vk::kNext, 0},
      {"up from the first wraps to the last", 0, ui::vk::kPrior, 2},
      {"down from the middle", 1, ui::vk::kNext, 2},
      {"up from the middle", 1, ui::vk::kPrior, 0},
  };
  AddTabs({"One", "Two", "Three"});
  parent_.SetActive();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(tab_.SetActiveTab(c.from));
    // The focus is in the tab's window, not in the tab window itself, so the key has to be caught
    // on its way to the child.
    tab_.GetTabWnd(c.from)->SetFocus();
    parent_.changes.clear();
    // Ctrl goes down first and up last, so it is held during both halves of the other key.
    ui::testing::KeyDown(ui::vk::kControl);
    ui::testing::KeyDown(c.key);
    ui::testing::KeyUp(c.key);
    ui::testing::KeyUp(ui::vk::kControl);
    ui::testing::RunUntilIdle();
    EXPECT_EQ(tab_.GetActiveTab(), c.want);
    // The focus moves to the newly shown window; left behind, it would sit in a hidden one.
    EXPECT_EQ(ui::Window::GetFocus(), tab_.GetTabWnd(c.want));
    EXPECT_EQ(parent_.changes, std::vector<int>{c.want});
  }

  // Without Ctrl the key changes nothing.
  parent_.changes.clear();
  ui::testing::KeyPress(ui::vk::kNext);
  ui::testing::RunUntilIdle();
  // The last case stepped up from tab 1 to tab 0, and there it stays.
  EXPECT_EQ(tab_.GetActiveTab(), 0);
  EXPECT_TRUE(parent_.changes.empty());
}

// ---------------------------------------------------------------------------
// Painting.

// The lowest row of a column that holds black.
int32_t LowestBlack(const gfx::Bitmap& image, int32_t x) {
  // Searches upwards from the bottom, so it meets the tab's outline before the label. The result
  // is -1 for a column without black.
  for (int32_t y = image.height() - 1; y >= 0; --y)
    if (image.GetPixel(x, y) == 0x000000) return y;
  return -1;
}

TEST_F(TabWndTest, AnInactiveTabIsTwoPixelsShorterThanTheActiveOne) {
  AddTabs({"Active", "Inactive"});
  // Forces a paint right away, so that the picture read below shows the two tabs.
  tab_.Invalidate();
  tab_.Update();
  gfx::Bitmap* image = tab_.image();
  ASSERT_NE(image, nullptr);
  gfx::Rect active, inactive;
  ASSERT_TRUE(tab_.GetTabRect(0, &active));
  ASSERT_TRUE(tab_.GetTabRect(1, &inactive));
  // The middle of a tab is well away from its sides, where the outline would confuse the search.
  const int32_t middleActive = (active.left + active.right) / 2;
  const int32_t middleInactive = (inactive.left + inactive.right) / 2;
  // The active tab's outline reaches its rectangle's bottom, and the inactive one stops 2 pixels
  // earlier.
  EXPECT_EQ(LowestBlack(*image, middleActive), active.bottom);
  EXPECT_EQ(LowestBlack(*image, middleInactive), inactive.bottom - 2);
  // The active tab's top joins the window area: the face colour runs over
  // the area's lower edge there, and not over the inactive tab.
  const gfx::Color face = KIVGlobal().clrBtnFace;
  for (int32_t y = active.top - 3; y < active.top; ++y)
    EXPECT_EQ(image->GetPixel(middleActive, y), face) << y;
  bool edgeShown = false;
  // One differing pixel among the three rows is enough to show that the area's edge runs on above
  // the inactive tab.
  for (int32_t y = inactive.top - 3; y < inactive.top; ++y)
    edgeShown |= image->GetPixel(middleInactive, y) != face;
  EXPECT_TRUE(edgeShown);
}

TEST_F(TabWndTest, AShortenedLabelIsDrawnWithAnEllipsis) {
  // 200 letters cannot fit into a tab 100 pixels wide, so the label has to be cut.
  const std::string label(200, 'W');
  const gfx::Rect rect{10, 10, 110, 30};
  toolbar_test::Canvas drawn(200, 40, 0xFFFFFF);
  toolbar_test::Canvas expected(200, 40, 0xFFFFFF);
  AddTabs({label});
  drawn.dc.SetBkMode(gfx::BkMode::kTransparent);
  // With a tab window given, both outline and label are drawn. Given none, as below, only the
  // outline comes out, and the expected label can be drawn over it by hand.
  CKIVVisualManager::GetInstance()->OnDrawTab(drawn.dc, rect, 0, true, &tab_);
  // The same outline, and the label as an ellipsis cuts it.
  CKIVVisualManager::GetInstance()->OnDrawTab(expected.dc, rect, 0, true, nullptr);
  expected.dc.SetBkMode(gfx::BkMode::kTransparent);
  // The label starts 8 pixels into the tab, at 18, and may run to its right side.
  const gfx::Rect text{rect.left + 8, rect.top, rect.right, rect.bottom};
  expected.dc.DrawText(label, text,
                       gfx::text::kSingleLine | gfx::text::kVCenter | gfx::text::kEndEllipsis);
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 200; ++x)
      ASSERT_EQ(drawn.bitmap->GetPixel(x, y), expected.bitmap->GetPixel(x, y)) << x << "," << y;
  // And the ellipsis is not the plain cut: the two differ.
  toolbar_test::Canvas cut(200, 40, 0xFFFFFF);
  CKIVVisualManager::GetInstance()->OnDrawTab(cut.dc, rect, 0, true, nullptr);
  cut.dc.SetBkMode(gfx::BkMode::kTransparent);
  cut.dc.DrawText(label, text, gfx::text::kSingleLine | gfx::text::kVCenter);
  EXPECT_NE(drawn.Ink(text), cut.Ink(text));
}

TEST_F(TabWndTest, TheBackgroundIsErasedOnlyWithoutTabsAndWhenAllowed) {
  struct Case {
    const char* name;
    bool withTab;
    bool noErase;
    bool filled;
  };
  const Case cases[] = {
      {"no tabs", false, false, true},
      {"no tabs, erasing off", false, true, false},
      {"a tab", true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tab_.RemoveAllTabs();
    if (c.withTab) AddTabs({"One"});
    // Set in each case, because the tab window is the same one throughout and would keep the last
    // value.
    tab_.m_bNoBackgroundErase = c.noErase;
    toolbar_test::Canvas canvas(20, 20, 0x123456);
    // The answer is nonzero even when nothing is painted: the message counts as handled, so no
    // default erasing follows.
    EXPECT_NE(tab_.Send(ui::msg::kEraseBackground, ui::WPARAM(&canvas.dc), 0), 0);
    // 400 is the full 20 x 20 canvas. It starts in another colour, so a partly painted background
    // does not count as filled.
    EXPECT_EQ(canvas.Count(KIVGlobal().clrBtnFace, {0, 0, 20, 20}) == 400, c.filled);
  }
}

// ---------------------------------------------------------------------------
// Getters and setters.

TEST_F(TabWndTest, IndexesOutOfRangeChangeNothing) {
  AddTabs({"One"});
  std::string label = "kept";
  gfx::Rect rect;
  // The nearest wrong indexes on both sides of the single valid one, 0.
  for (int index : {-1, 1}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(tab_.GetTabIcon(index), -1);
    EXPECT_FALSE(tab_.SetTabIcon(index, 3));
    EXPECT_FALSE(tab_.GetTabLabel(index, &label));
    EXPECT_FALSE(tab_.SetTabLabel(index, "x"));
    EXPECT_FALSE(tab_.GetTabRect(index, &rect));
    EXPECT_FALSE(tab_.SetActiveTab(index));
    EXPECT_EQ(tab_.GetTabWnd(index), nullptr);
  }
  // A failed read must leave the caller's string alone.
  EXPECT_EQ(label, "kept");
  EXPECT_TRUE(tab_.SetTabIcon(0, 3));
  EXPECT_EQ(tab_.GetTabIcon(0), 3);
  EXPECT_EQ(tab_.GetTabFromWindow(windows_[0].get()), 0);
  EXPECT_EQ(tab_.GetTabFromWindow(&parent_), -1);
  // A tab without a window cannot become active.
  tab_.AddTab(nullptr, "Empty");
  EXPECT_FALSE(tab_.SetActiveTab(1));
}

TEST_F(TabWndTest, AnImageListMakesTheRowTallerAndTheTabsWider) {
  auto images = ui::ImageList::Create(16, 24, true);
  ASSERT_NE(images, nullptr);
  AddTabs({"One"});
  // The same label as the first tab, so the two widths can differ only by the image.
  tab_.AddTab(MakeWindow(), "One", 0);
  ASSERT_TRUE(tab_.SetImageList(images.get()));
  // An image 24 high makes the row 32, that is 8 more, unless the text needs even more than this.
  EXPECT_EQ(tab_.GetTabsHeight(), std::max(KIVGlobal().nTextHeightHorz + 2, 32));
  // The tab rectangles are read right afterwards, so they are worked out again first with the
  // images taken into account.
  tab_.RecalcLayout();
  gfx::Rect plain, withImage;
  ASSERT_TRUE(tab_.GetTabRect(0, &plain));
  ASSERT_TRUE(tab_.GetTabRect(1, &withImage));
  EXPECT_EQ(withImage.Width(), plain.Width() + 16);
  // The list is a local of this test and goes before the tab window does, so the tab window has to
  // let go of it here.
  tab_.SetImageList(nullptr);
}

}  // namespace tabwnd_test
