// A popup taller than its room: the arrow buttons above and below its
// items, scrolling while the pointer rests on one, the keys that keep the
// highlighted item in view, and how the buttons look.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/kiv_global_data.h"
#include "framework/kiv_menu_button.h"
#include "framework/kiv_popup_menu.h"
#include "framework/kiv_popup_menu_bar.h"
#include "framework/kiv_toolbar.h"
#include "platform/menu.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "toolbar_fixture.h"

// Named, so that nothing here meets the helpers of the test files built
// with this one.
namespace popup_scroll_test {

// A screen whose work area is short, so that a menu of some twenty items
// does not fit.
const ui::ScreenArea kScreen{{0, 0, 800, 600}, {0, 0, 800, 240}, true};
constexpr uint32_t kFirstCommand = 40000;
constexpr uint32_t kSubMenuCommand = 41000;
constexpr int32_t kButtonHeight = 13;  // the 9 x 9 arrows and 4 around them

// The popup with its painting of the buttons in reach.
class ScrollPopup : public CKIVPopupMenu {
 public:
  using CKIVPopupMenu::PaintScrollButtons;
};

// A menu of plain items; with a sub-menu item in place of the item at
// subMenuAt (-1: none).
std::unique_ptr<ui::Menu> MakeItems(int count, int subMenuAt = -1) {
  auto menu = ui::Menu::CreatePopup();
  for (int i = 0; i < count; ++i) {
    const std::string text = "Item " + std::to_string(i + 1);
    if (i == subMenuAt) {
      auto sub = ui::Menu::CreatePopup();
      sub->Append(ui::mf::kString, kSubMenuCommand, "&Inner");
      menu->AppendSubMenu(ui::mf::kPopup, std::move(sub), text);
    } else {
      menu->Append(ui::mf::kString, kFirstCommand + uint32_t(i), text);
    }
  }
  return menu;
}

bool SameRect(const gfx::Rect& a, const gfx::Rect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Show(const gfx::Rect& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
         std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
}

gfx::Point Middle(const gfx::Rect& r) {
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The items bar's rectangle in the popup's client coordinates.
gfx::Rect BarRect(CKIVPopupMenu* popup) {
  const gfx::Rect screen = popup->GetMenuBar()->GetWindowRect();
  const gfx::Point topLeft = popup->ScreenToClient(gfx::Point{screen.left, screen.top});
  return {topLeft.x, topLeft.y, topLeft.x + screen.Width(), topLeft.y + screen.Height()};
}

// Where the last item ends in the bar, and whether all of it lies inside.
int32_t LastBottom(CKIVPopupMenu* popup) {
  CKIVPopupMenuBar* bar = popup->GetMenuBar();
  return bar->GetButton(bar->GetCount() - 1)->m_rect.bottom;
}
bool LastItemShows(CKIVPopupMenu* popup) {
  return LastBottom(popup) <= popup->GetMenuBar()->GetClientRect().bottom;
}

class PopupScrollTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::testing::ResetPlatform();
    KIVGlobal().UpdateSysColors();
    KIVGlobal().UpdateFonts();
    ui::testing::UseManualClock();
    ui::testing::SetScreens({kScreen});
    CKIVToolbarMenuButton::Class();
    // The items show at once: no animation holds them back.
    savedAnimation_ = CKIVToolBar::s_nMenuAnimation;
    CKIVToolBar::s_nMenuAnimation = 0;
    ASSERT_TRUE(frame_.Make({100, 20, 700, 220}));
  }
  void TearDown() override {
    for (ui::Window* w : ui::Window::TopLevelWindows())
      if (auto* popup = dynamic_cast<CKIVPopupMenu*>(w); popup != nullptr && ui::IsWindow(popup))
        popup->Destroy();
    CKIVToolBar::s_nMenuAnimation = savedAnimation_;
    ui::testing::ResetInput();
    ui::testing::ResetPlatform();
  }

  // A context menu of the items at a point of the short work area.
  ScrollPopup* Open(int count, int subMenuAt = -1, gfx::Point at = {300, 30}) {
    auto* popup = new ScrollPopup;
    if (!popup->Create(&frame_, at.x, at.y, MakeItems(count, subMenuAt))) return nullptr;
    ui::testing::RunUntilIdle();
    return popup;
  }

  // Moves the clock on by ms and runs what became due.
  static void Wait(uint32_t ms) {
    ui::testing::AdvanceClock(ms);
    ui::testing::RunUntilIdle();
  }

  static void Hover(CKIVPopupMenu* popup, const gfx::Rect& client) {
    ui::testing::MouseMove(popup->ClientToScreen(Middle(client)));
    ui::testing::RunUntilIdle();
  }

  toolbar_test::HookFrame frame_;
  int savedAnimation_ = 0;
};

// The room of the items and the buttons: the client area less the shadow,
// 2 pixels of border all round, less the tear-off strip. A tall menu gets
// only the down button at first; the bar ends 2 pixels above it.
TEST_F(PopupScrollTest, ATallMenuShowsTheDownButtonBelowItsItemsAndAShortOneNone) {
  struct Case {
    const char* name;
    int items;
    int32_t shadow;   // -1: the popup's own
    bool tearOffStrip;
    bool scrolls;
  };
  const Case cases[] = {
      {"tall", 30, -1, false, true},
      {"tall, with a shadow", 30, 4, false, true},
      {"tall, with a tear-off strip", 30, -1, true, true},
      {"short", 3, -1, false, false},
      {"short, with a shadow and a tear-off strip", 3, 5, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScrollPopup* popup = Open(c.items);
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->IsScrollable(), c.scrolls);
    if (c.shadow >= 0 || c.tearOffStrip) {
      // Placement has given these; the size handling must honour them.
      if (c.shadow >= 0) popup->m_iShadowSize = c.shadow;
      const gfx::Rect client = popup->GetClientRect();
      if (c.tearOffStrip) popup->m_rectTearOffCaption = {2, 2, client.right - 2, 12};
      popup->Send(ui::msg::kSize, ui::sizekind::kRestored,
                  ui::MakeLParam(uint16_t(client.Width()), uint16_t(client.Height())));
    }
    const int32_t shadow = popup->GetShadowSize();
    const gfx::Rect client = popup->GetClientRect();
    const int32_t top = 2 + (c.tearOffStrip ? 10 : 0);
    const int32_t right = client.right - shadow - 2;
    const int32_t bottom = client.bottom - shadow - 2;

    EXPECT_TRUE(popup->m_rectScrollUp.IsEmpty()) << Show(popup->m_rectScrollUp);
    EXPECT_FALSE(popup->CanScrollUp());
    const gfx::Rect bar = BarRect(popup);
    if (c.scrolls) {
      EXPECT_EQ(popup->m_iScrollBtnHeight, kButtonHeight);
      const gfx::Rect down{2, bottom - kButtonHeight, right, bottom};
      EXPECT_TRUE(SameRect(popup->m_rectScrollDn, down)) << Show(popup->m_rectScrollDn);
      EXPECT_TRUE(popup->CanScrollDown());
      EXPECT_TRUE(SameRect(bar, {2, top, right, down.top - 2})) << Show(bar);
      EXPECT_FALSE(LastItemShows(popup));
    } else {
      EXPECT_TRUE(popup->m_rectScrollDn.IsEmpty()) << Show(popup->m_rectScrollDn);
      EXPECT_TRUE(SameRect(bar, {2, top, right, bottom})) << Show(bar);
    }
    EXPECT_EQ(popup->m_iMenuBarHeight, bar.Height());

    // Only a shown button starts scrolling; without one the items lie
    // there and take the pointer.
    Hover(popup, {2, bottom - kButtonHeight, right, bottom});
    EXPECT_EQ(popup->m_iScrollMode, c.scrolls ? 1 : 0);
    popup->CloseMenu();
  }
}

// Hovering the down button scrolls a row every 80 ms; the up button comes
// with the first row, the down button goes once the last item shows, and
// the next tick stops. Hovering the up button scrolls back to the top.
TEST_F(PopupScrollTest, HoveringAButtonScrollsARowEvery80msUntilTheEnd) {
  ScrollPopup* popup = Open(30);
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(popup->IsScrollable());
  CKIVPopupMenuBar* bar = popup->GetMenuBar();
  const int32_t row = bar->GetButtonRowHeight();
  const gfx::Rect down = popup->m_rectScrollDn;
  Hover(popup, down);
  EXPECT_EQ(popup->m_iScrollMode, 1);

  Wait(79);
  EXPECT_EQ(bar->m_iOffset, 0) << "not before 80 ms";
  Wait(1);
  EXPECT_EQ(bar->m_iOffset, 1);
  EXPECT_EQ(bar->GetButton(0)->m_rect.top, 1 - row);
  // The up button takes the top, the bar starts below it.
  const gfx::Rect up = popup->m_rectScrollUp;
  EXPECT_TRUE(SameRect(up, {2, 4, down.right, 4 + kButtonHeight})) << Show(up);
  EXPECT_EQ(BarRect(popup).top, up.bottom);
  EXPECT_EQ(BarRect(popup).bottom, down.top - 2);
  EXPECT_TRUE(SameRect(popup->m_rectScrollDn, down));

  // One row a period, the pointer resting where the down button was.
  int ticks = 1;
  while (!popup->m_rectScrollDn.IsEmpty() && ticks < 40) {
    EXPECT_FALSE(LastItemShows(popup)) << "row " << bar->m_iOffset;
    Wait(80);
    ++ticks;
    ASSERT_EQ(bar->m_iOffset, ticks);
  }
  ASSERT_TRUE(popup->m_rectScrollDn.IsEmpty());
  EXPECT_TRUE(LastItemShows(popup)) << LastBottom(popup) << " in " << Show(BarRect(popup));
  EXPECT_FALSE(popup->CanScrollDown());
  EXPECT_EQ(BarRect(popup).bottom, down.bottom) << "the bar takes the button's room";
  EXPECT_EQ(popup->m_iScrollMode, 1);
  Wait(80);
  EXPECT_EQ(popup->m_iScrollMode, 0) << "the button went from under the pointer";
  Wait(800);
  EXPECT_EQ(bar->m_iOffset, ticks) << "the timer is gone";

  // Back up: the up button scrolls to the first row and goes.
  Hover(popup, popup->m_rectScrollUp);
  EXPECT_EQ(popup->m_iScrollMode, -1);
  for (int i = 0; i < 60 && !popup->m_rectScrollUp.IsEmpty(); ++i) Wait(80);
  EXPECT_EQ(bar->m_iOffset, 0);
  EXPECT_TRUE(popup->m_rectScrollUp.IsEmpty());
  EXPECT_TRUE(SameRect(popup->m_rectScrollDn, down));
  EXPECT_EQ(bar->GetButton(0)->m_rect.top, 1);
  Wait(80);
  EXPECT_EQ(popup->m_iScrollMode, 0);
  popup->CloseMenu();
}

// Rows do not divide every room: whatever the height of the work area, the
// down button stays until the whole last item shows, and goes then.
TEST_F(PopupScrollTest, TheDownButtonGoesExactlyWhenTheWholeLastItemShows) {
  ScrollPopup* probe = Open(30);
  ASSERT_NE(probe, nullptr);
  const int32_t row = probe->GetMenuBar()->GetButtonRowHeight();
  probe->CloseMenu();
  ASSERT_GT(row, kButtonHeight + 2) << "a row taller than the button's room is the hard case";
  // One height for each way the rows can fall in the room.
  for (int32_t height = 230; height < 230 + row; ++height) {
    SCOPED_TRACE("work area " + std::to_string(height) + " high");
    ui::testing::SetScreens({{{0, 0, 800, 600}, {0, 0, 800, height}, true}});
    ScrollPopup* popup = Open(height / row + 2);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->IsScrollable());
    Hover(popup, popup->m_rectScrollDn);
    int ticks = 0;
    while (!popup->m_rectScrollDn.IsEmpty() && ticks < 10) {
      EXPECT_FALSE(LastItemShows(popup)) << "row " << popup->GetMenuBar()->m_iOffset;
      EXPECT_TRUE(popup->CanScrollDown());
      Wait(80);
      ++ticks;
    }
    EXPECT_TRUE(popup->m_rectScrollDn.IsEmpty());
    EXPECT_TRUE(LastItemShows(popup)) << LastBottom(popup) << " in " << Show(BarRect(popup));
    EXPECT_FALSE(popup->CanScrollDown());
    popup->CloseMenu();
  }
}

// Leaving the button stops at the next tick; a later hover starts again.
// An open sub-menu closes before the items move under it.
TEST_F(PopupScrollTest, LeavingTheButtonStopsAndAnOpenSubMenuCloses) {
  ScrollPopup* popup = Open(30, /*subMenuAt=*/1);
  ASSERT_NE(popup, nullptr);
  CKIVPopupMenuBar* bar = popup->GetMenuBar();
  auto* sub = dynamic_cast<CKIVToolbarMenuButton*>(bar->GetButton(1));
  ASSERT_NE(sub, nullptr);
  bar->m_iHighlighted = 1;
  ASSERT_TRUE(sub->OpenPopupMenu(bar));
  ASSERT_NE(sub->m_popupMenu, nullptr);

  Hover(popup, popup->m_rectScrollDn);
  Wait(80);
  EXPECT_EQ(sub->m_popupMenu, nullptr) << "the sub-menu closed";
  EXPECT_TRUE(ui::IsWindow(popup));
  EXPECT_EQ(bar->m_iOffset, 1);

  // Onto the items: the next tick stops, and no later one scrolls.
  ui::testing::MouseMove(bar, Middle(bar->GetButton(5)->m_rect));
  ui::testing::RunUntilIdle();
  Wait(80);
  EXPECT_EQ(popup->m_iScrollMode, 0);
  EXPECT_EQ(bar->m_iOffset, 1);
  Wait(400);
  EXPECT_EQ(bar->m_iOffset, 1);

  Hover(popup, popup->m_rectScrollDn);
  EXPECT_EQ(popup->m_iScrollMode, 1);
  Wait(80);
  Wait(80);
  EXPECT_EQ(bar->m_iOffset, 3);
  popup->CloseMenu();
}

// End and Home scroll the highlighted item into view and the buttons follow;
// Down past the last visible item scrolls a little.
TEST_F(PopupScrollTest, EndAndHomeScrollAndTheButtonsFollow) {
  ScrollPopup* popup = Open(30);
  ASSERT_NE(popup, nullptr);
  CKIVPopupMenuBar* bar = popup->GetMenuBar();
  const gfx::Rect down = popup->m_rectScrollDn;

  popup->Send(ui::msg::kKeyDown, ui::vk::kEnd, 0);
  EXPECT_EQ(bar->GetHighlightedButton(), 29);
  EXPECT_GT(bar->m_iOffset, 0);
  EXPECT_TRUE(LastItemShows(popup)) << LastBottom(popup) << " in " << Show(BarRect(popup));
  EXPECT_FALSE(popup->m_rectScrollUp.IsEmpty());
  EXPECT_TRUE(popup->m_rectScrollDn.IsEmpty());
  EXPECT_EQ(BarRect(popup).top, popup->m_rectScrollUp.bottom);
  EXPECT_EQ(BarRect(popup).bottom, down.bottom);

  popup->Send(ui::msg::kKeyDown, ui::vk::kHome, 0);
  EXPECT_EQ(bar->GetHighlightedButton(), 0);
  EXPECT_EQ(bar->m_iOffset, 0);
  EXPECT_TRUE(popup->m_rectScrollUp.IsEmpty());
  EXPECT_TRUE(SameRect(popup->m_rectScrollDn, down));
  EXPECT_EQ(BarRect(popup).top, 2);

  // Down to the first item below the visible ones.
  const int32_t visible = bar->GetClientRect().bottom;
  int below = 0;
  while (bar->GetButton(below)->m_rect.bottom <= visible) ++below;
  for (int i = 0; i < below; ++i) popup->Send(ui::msg::kKeyDown, ui::vk::kDown, 0);
  EXPECT_EQ(bar->GetHighlightedButton(), below);
  EXPECT_GT(bar->m_iOffset, 0);
  EXPECT_FALSE(popup->m_rectScrollUp.IsEmpty());
  const CKIVToolbarButton* hot = bar->GetButton(below);
  EXPECT_GE(hot->m_rect.top, 0);
  EXPECT_LE(hot->m_rect.bottom, bar->GetClientRect().bottom);
  popup->CloseMenu();
}

// A shown button: its rectangle and the 2 pixels above it in the face
// colour, its arrow in the middle, and a raised frame while it scrolls.
TEST_F(PopupScrollTest, TheButtonsPaintTheirArrowAndARaisedFrameWhileScrolling) {
  ScrollPopup* popup = Open(30);
  ASSERT_NE(popup, nullptr);
  const KIVGlobalData& g = KIVGlobal();
  const gfx::Rect client = popup->GetClientRect();
  const gfx::Size arrow = CKIVMenuImages::ImageSize();

  // Each arrow as the strip draws it on the face colour.
  auto arrowOf = [&](int image) {
    auto canvas = std::make_unique<toolbar_test::Canvas>(arrow.cx, arrow.cy, g.clrBtnFace);
    CKIVMenuImages::Draw(canvas->dc, image, {0, 0});
    return canvas;
  };
  const auto downArrow = arrowOf(0);
  const auto upArrow = arrowOf(16);
  ASSERT_GT(downArrow->Ink({0, 0, arrow.cx, arrow.cy}), 0);

  // Painting the buttons: one state of the popup per case.
  struct Case {
    const char* name;
    int offset;      // rows scrolled
    int scrollMode;  // -1 up, 1 down
  };
  const Case cases[] = {
      {"at the top, still", 0, 0},
      {"at the top, scrolling down", 0, 1},
      {"in the middle, scrolling up", 3, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    popup->GetMenuBar()->m_iOffset = c.offset;
    popup->GetMenuBar()->PlaceButtons();
    popup->UpdateScrollButtons(true);
    popup->m_iScrollMode = c.scrollMode;
    toolbar_test::Canvas canvas(client.Width(), client.Height(), 0x123456);
    popup->PaintScrollButtons(canvas.dc);

    struct Shown {
      const gfx::Rect& rect;
      bool expected;
      const toolbar_test::Canvas* arrow;
      int direction;
    };
    const Shown buttons[] = {{popup->m_rectScrollUp, c.offset > 0, upArrow.get(), -1},
                             {popup->m_rectScrollDn, true, downArrow.get(), 1}};
    int painted = 0;
    for (const Shown& b : buttons) {
      ASSERT_EQ(!b.rect.IsEmpty(), b.expected);
      if (!b.expected) continue;
      const gfx::Rect r = b.rect;
      painted += r.Width() * (r.Height() + 2);
      const gfx::Rect withGap{r.left, r.top - 2, r.right, r.bottom};
      EXPECT_EQ(canvas.Ink(withGap), withGap.Width() * withGap.Height());
      // The arrow, pixel for pixel, in the middle of the button.
      const gfx::Point at{r.left + (r.Width() - arrow.cx) / 2, r.top + (r.Height() - arrow.cy) / 2};
      int differ = 0;
      for (int32_t y = 0; y < arrow.cy; ++y)
        for (int32_t x = 0; x < arrow.cx; ++x)
          differ += canvas.bitmap->GetPixel(at.x + x, at.y + y) != b.arrow->bitmap->GetPixel(x, y);
      EXPECT_EQ(differ, 0);
      // The gap above and the corners: face, or the raised frame.
      const bool raised = c.scrollMode == b.direction;
      EXPECT_EQ(canvas.bitmap->GetPixel(r.left + 3, r.top - 1), g.clrBtnFace);
      EXPECT_EQ(canvas.bitmap->GetPixel(r.left, r.top + 1), raised ? g.clrBtnHilite : g.clrBtnFace);
      EXPECT_EQ(canvas.bitmap->GetPixel(r.left + 3, r.top), raised ? g.clrBtnHilite : g.clrBtnFace);
      EXPECT_EQ(canvas.bitmap->GetPixel(r.right - 1, r.bottom - 2),
                raised ? g.clrBtnShadow : g.clrBtnFace);
      EXPECT_EQ(canvas.bitmap->GetPixel(r.left + 3, r.bottom - 1),
                raised ? g.clrBtnShadow : g.clrBtnFace);
    }
    // Nothing outside the buttons.
    EXPECT_EQ(canvas.Ink({0, 0, client.Width(), client.Height()}), painted);
  }
  popup->CloseMenu();
}

}  // namespace popup_scroll_test
