// The MDI child base and the client area of the framework's MDI frame: one
// tab per visible child that follows its title, icon and activation; the
// tab window around the client in the frame's layout; the menu bar taking
// the children's menus so that the frame never shows a platform menu; the
// frame's hooks reached from the client. And a photograph of the whole MDI
// frame on a real display.
#include "framework/kiv_mdi_child.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/kiv_frame_core.h"
#include "framework/kiv_global_data.h"
#include "framework/kiv_menu_bar.h"
#include "framework/kiv_tab_wnd.h"
#include "framework/kiv_toolbar.h"
#include "framework/kiv_windows_dialog.h"
#include "platform/child_process_testing.h"
#include "platform/controls.h"
#include "platform/docking.h"
#include "platform/graphics.h"
#include "platform/mdi.h"
#include "platform/menu.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "support/screen_capture.h"

// Named, so that nothing here meets the helpers of the test files built
// with this one.
namespace mdichild_test {

// Command ids carried by the test menus, and kNew also by the first toolbar button. The tests
// compare menus by pointer and never send these commands.
constexpr uint32_t kNew = 57600;
constexpr uint32_t kGlyphs = 33001;

// A document window of the program as the framework sees it.
class DocFrame : public CKIVMDIChildWnd {};

// A main frame whose client background is painted in one colour when asked.
class MainFrame : public CKIVMDIFrameWnd {
 public:
  // Returning false declines, so the client falls back to its usual background; returning true
  // says the background is done. The rectangle is the MDI client's own client area, since the
  // drawing happens in that window and not in the frame's.
  bool OnEraseMDIClientBackground(gfx::DrawContext& dc) override {
    if (paper == gfx::kInvalidColor) return false;
    const auto brush = gfx::Brush::Solid(paper);
    dc.FillRect(client()->GetClientRect(), brush.get());
    return true;
  }
  // While this holds kInvalidColor the hook above declines. A test that sets it must also
  // invalidate the client, since the assignment repaints nothing.
  gfx::Color paper = gfx::kInvalidColor;
};

// Builds an icon of one solid colour, so that a single sampled pixel tells which icon an image
// came from. The second image handed to Create is left empty.
std::unique_ptr<gfx::Icon> PlainIcon(gfx::Color color) {
  gfx::IconImage image;
  image.color = gfx::Bitmap::Create(gfx::Icon::kSmallSize, gfx::Icon::kSmallSize, 32);
  image.mask = gfx::Bitmap::Create(gfx::Icon::kSmallSize, gfx::Icon::kSmallSize, 1);
  for (int32_t y = 0; y < gfx::Icon::kSmallSize; ++y) {
    for (int32_t x = 0; x < gfx::Icon::kSmallSize; ++x) {
      image.color->SetPixel(x, y, color);
      // A zero mask bit means the colour pixel is shown, so the whole square is opaque.
      image.mask->SetPixel(x, y, 0x000000);
    }
  }
  return gfx::Icon::Create(std::move(image), gfx::IconImage{});
}

// A menu bar of titled pop-ups, each holding one command.
std::unique_ptr<ui::Menu> TitlesMenu(const std::vector<std::pair<std::string, uint32_t>>& titles) {
  auto bar = ui::Menu::CreateBar();
  for (const auto& [title, command] : titles) {
    auto popup = ui::Menu::CreatePopup();
    popup->Append(ui::mf::kString, command, "&Item");
    // The bar takes ownership of the pop-up here. A pointer got later from GetSubMenu is therefore
    // good for as long as the bar menu itself lives.
    bar->AppendSubMenu(ui::mf::kPopup, std::move(popup), title);
  }
  return bar;
}

// The tabs as words in their order, the active one marked with '*'.
std::string TabWords(CKIVTabWnd& tabs) {
  // Labels are joined by single spaces and not quoted, so a title with a space reads like two
  // words: "Alpha *Beta 2" is two tabs, Alpha and the active "Beta 2". Without tabs the result is
  // empty.
  std::string out;
  for (int i = 0; i < tabs.GetTabsNum(); ++i) {
    std::string label;
    tabs.GetTabLabel(i, &label);
    if (!out.empty()) out += ' ';
    out += (i == tabs.GetActiveTab() ? "*" : "") + label;
  }
  return out;
}

bool SameRect(const gfx::Rect& a, const gfx::Rect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Comparing rectangles as text makes a failed check print the four edges, for instance
// "40,30,640,450" for the frame's requested place.
std::string RectText(const gfx::Rect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}

class MDIChildTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset comes before the colours and fonts are refreshed, so that no case works with
    // values taken before it. TearDown resets again, which keeps a case that stopped early from
    // leaving windows to the next one.
    ui::testing::ResetPlatform();
    KIVGlobal().UpdateSysColors();
    KIVGlobal().UpdateFonts();
  }
  void TearDown() override { ui::testing::ResetPlatform(); }

  // The frame with its client watched; tabs on when asked.
  static void MakeFrame(MainFrame& frame, bool tabs) {
    // ASSERT_ macros return from the function they stand in, so this helper and MakeChild have to
    // return void. The rectangle is given by its edges: 40 + 600 and 30 + 420 make a frame 600
    // wide and 420 high.
    ASSERT_TRUE(frame.CreateFrame("Serivox", ui::ws::kOverlappedWindow | ui::ws::kVisible,
                                  ui::Rect{40, 30, 40 + 600, 30 + 420}));
    // Attach needs the client window, so it follows CreateFrame. Tabs are switched on after it,
    // and the layout is computed last so that it already accounts for the tab window.
    ASSERT_TRUE(frame.clientArea().Attach(frame.client()));
    if (tabs) frame.EnableMDITabs(true);
    frame.RecalcLayout();
  }
  static void MakeChild(MainFrame& frame, ui::MDIChildWindow& child, const std::string& title) {
    ASSERT_TRUE(child.CreateChild(&frame, title));
    // Lets pending messages run, so that the child's tab and activation are settled before the
    // next child is made or anything is checked.
    ui::testing::RunUntilIdle();
  }
};

TEST_F(MDIChildTest, TabsFollowTheChildrenMadeActivatedRenamedHiddenShownAndClosed) {
  // The frame is declared before the children, here and in the other cases, so at the end of the
  // scope the children are destructed first, while their frame still exists.
  MainFrame frame;
  MakeFrame(frame, true);
  CKIVTabWnd& tabs = frame.clientArea().GetTabWnd();
  DocFrame a, b, c;
  struct Step {
    const char* name;
    std::function<void()> act;
    const char* tabs;
    ui::MDIChildWindow* active;  // the MDI active child afterwards
  };
  // The steps share one frame and cannot be reordered, as each expected row starts from the state
  // the one before left. Hiding Beta 2 loses its middle place, for example, so after it is shown
  // again the row is Alpha, Gamma, Beta 2, and closing Gamma then leaves Alpha, Beta 2.
  const Step steps[] = {
      {"three children made, the newest active",
       [&] {
         MakeChild(frame, a, "Alpha");
         MakeChild(frame, b, "Beta");
         MakeChild(frame, c, "Gamma");
       },
       "Alpha Beta *Gamma", &c},
      {"activating a child activates its tab", [&] { frame.MDIActivate(&a); }, "*Alpha Beta Gamma",
       &a},
      {"renaming a child renames its tab", [&] { b.SetText("Beta 2"); }, "*Alpha Beta 2 Gamma", &a},
      {"hiding a child removes its tab", [&] { b.Show(ui::sw::kHide); }, "*Alpha Gamma", &a},
      {"showing it again adds its tab at the end, active", [&] { b.Show(ui::sw::kShowNA); },
       "Alpha Gamma *Beta 2", &b},
      {"a child gone takes its tab", [&] { c.Destroy(); }, "Alpha *Beta 2", &b},
      {"the active child gone, the one before is active", [&] { b.Destroy(); }, "*Alpha", &a},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    s.act();
    ui::testing::RunUntilIdle();
    EXPECT_EQ(TabWords(tabs), s.tabs);
    EXPECT_EQ(frame.MDIGetActive(), s.active);
  }
}

TEST_F(MDIChildTest, TurningTabsOnOverOpenWindowsKeepsTheActiveOne) {
  MainFrame frame;
  MakeFrame(frame, false);
  DocFrame a, b, c;
  MakeChild(frame, a, "Alpha");
  MakeChild(frame, b, "Beta");
  MakeChild(frame, c, "Gamma");
  // Beta is neither the first child nor the newest, so a tab window that simply activated its
  // first or last tab would fail the checks below.
  frame.MDIActivate(&b);
  CKIVTabWnd& tabs = frame.clientArea().GetTabWnd();
  EXPECT_EQ(tabs.GetTabsNum(), 0) << "no tabs while they are off";
  // The tab window exists before this call but is empty; switching tabs on has to add one tab for
  // every child already open, three here.
  frame.EnableMDITabs(true);
  ui::testing::RunUntilIdle();
  EXPECT_EQ(frame.MDIGetActive(), &b);
  EXPECT_EQ(tabs.GetActiveWnd(), &b);
  EXPECT_EQ(tabs.GetTabsNum(), 3);
}

TEST_F(MDIChildTest, ChoosingATabActivatesItsChild) {
  MainFrame frame;
  MakeFrame(frame, true);
  CKIVTabWnd& tabs = frame.clientArea().GetTabWnd();
  DocFrame a, b;
  MakeChild(frame, a, "Alpha");
  MakeChild(frame, b, "Beta");
  // Alpha must start out inactive, otherwise the click below would prove nothing.
  ASSERT_EQ(TabWords(tabs), "Alpha *Beta");
  gfx::Rect first;
  ASSERT_TRUE(tabs.GetTabRect(0, &first));
  // GetTabRect answers in the tab window's own coordinates, which is what Click is given; the
  // middle of the tab keeps the point away from its edges.
  ui::testing::Click(&tabs, {(first.left + first.right) / 2, (first.top + first.bottom) / 2});
  ui::testing::RunUntilIdle();
  EXPECT_EQ(TabWords(tabs), "*Alpha Beta");
  EXPECT_EQ(frame.MDIGetActive(), &a);
}

TEST_F(MDIChildTest, ChildrenWithOneIconShareItsImage) {
  MainFrame frame;
  MakeFrame(frame, true);
  CKIVTabWnd& tabs = frame.clientArea().GetTabWnd();
  // The children are sent plain pointers to these icons. Declared before the children, the icons
  // are destructed after them.
  const std::unique_ptr<gfx::Icon> red = PlainIcon(0x0000FF);
  const std::unique_ptr<gfx::Icon> green = PlainIcon(0x00FF00);
  DocFrame a, b, none;
  ui::MDIChildWindow plain;  // not one of the framework's: asked through its window
  struct Case {
    const char* name;
    ui::MDIChildWindow* child;
    const gfx::Icon* icon;
    int image;   // of its tab
    int images;  // in the tab image list afterwards
  };
  // The image list grows over the cases, so their order matters. Its count goes 1, 1, 2, 2: the
  // second red child reuses image 0, green is added as image 1, and the child without an icon adds
  // nothing and gets -1.
  const Case cases[] = {
      {"the first icon takes image 0", &a, red.get(), 0, 1},
      {"the same icon again shares it", &b, red.get(), 0, 1},
      {"another icon, on a platform child, is added", &plain, green.get(), 1, 2},
      {"a child without an icon has no image", &none, nullptr, -1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Given before its tab is made: a platform child's later changes are
    // not watched.
    ASSERT_TRUE(c.child->CreateChild(&frame, c.name));
    if (c.icon != nullptr)
      c.child->Send(ui::msg::kSetIcon, ui::icon::kSmall, reinterpret_cast<ui::LPARAM>(c.icon));
    ui::testing::RunUntilIdle();
    const int tab = tabs.GetTabFromWindow(c.child);
    ASSERT_GE(tab, 0);
    EXPECT_EQ(tabs.GetTabIcon(tab), c.image);
    ASSERT_NE(tabs.GetImageList(), nullptr);
    EXPECT_EQ(tabs.GetImageList()->Count(), c.images);
  }
  // The list's images are the icons', at the small-icon size.
  const ui::ImageList* images = tabs.GetImageList();
  EXPECT_EQ(images->imageSize().cx, ui::GetSystemMetric(ui::sm::kCxSmIcon));
  EXPECT_EQ(images->image(0)->GetPixel(8, 8), gfx::Color(0x0000FF));
  EXPECT_EQ(images->image(1)->GetPixel(8, 8), gfx::Color(0x00FF00));
}

TEST_F(MDIChildTest, TabWindowTakesTheClientsPlaceAndTheClientItsWindowArea) {
  MainFrame frame;
  MakeFrame(frame, false);
  CKIVTabWnd& tabs = frame.clientArea().GetTabWnd();
  ui::MDIClient* client = frame.client();
  // The client's place in the frame before there are tabs, which the tab window must take over
  // exactly.
  const gfx::Rect whole = client->GetRectInParent();
  EXPECT_FALSE(tabs.style() & ui::ws::kVisible);

  frame.EnableMDITabs(true);
  ASSERT_TRUE(tabs.style() & ui::ws::kVisible);
  EXPECT_EQ(RectText(tabs.GetRectInParent()), RectText(whole));
  const gfx::Rect area = tabs.GetWndArea();
  ASSERT_FALSE(area.IsEmpty());
  // The window area is in the tab window's coordinates, while the client's rectangle is in the
  // frame's. Mapping the top left corner is enough, because width and height do not change between
  // the two.
  const gfx::Point corner = tabs.MapPointTo(&frame, {area.left, area.top});
  EXPECT_EQ(RectText(client->GetRectInParent()),
            RectText({corner.x, corner.y, corner.x + area.Width(), corner.y + area.Height()}));
  // The row of tabs lies below the client, inside the old place.
  EXPECT_LE(client->GetRectInParent().bottom + tabs.GetTabsHeight(), whole.bottom);
  // The client lies over the tab window, which paints around it.
  const std::vector<ui::Window*> order = frame.Children();
  const auto at = [&](ui::Window* w) { return std::find(order.begin(), order.end(), w); };
  // Children are listed from the top of the stacking order down, so the smaller position belongs
  // to the window in front.
  EXPECT_LT(at(client), at(&tabs));

  // A resized frame keeps the arrangement.
  frame.SetWindowPos(nullptr, 0, 0, 700, 500, ui::swp::kNoMove | ui::swp::kNoZOrder);
  frame.RecalcLayout();
  EXPECT_GT(tabs.GetRectInParent().Width(), whole.Width());
  EXPECT_TRUE(tabs.GetRectInParent().left <= client->GetRectInParent().left &&
              client->GetRectInParent().bottom < tabs.GetRectInParent().bottom);

  frame.EnableMDITabs(false);
  EXPECT_FALSE(tabs.style() & ui::ws::kVisible);
  // The hidden tab window still has a rectangle, and the client must fill it again with no strip
  // left free for the tabs.
  EXPECT_TRUE(SameRect(client->GetRectInParent(), tabs.GetRectInParent()));
}

TEST_F(MDIChildTest, WithTheMenuBarAMaximisedChildNeverPutsAPlatformMenuOnTheFrame) {
  MainFrame frame;
  MakeFrame(frame, true);
  ui::Menu* defaultMenu = ui::GetMenu(&frame);
  // A frame that has no menu yet is given one, so that there is a platform menu for AttachMenuBar
  // to take off the frame.
  if (defaultMenu == nullptr) {
    ui::SetMenu(&frame, TitlesMenu({{"&File", kNew}}));
    defaultMenu = ui::GetMenu(&frame);
  }
  ASSERT_TRUE(ui::EnableDocking(&frame, ui::cbrs::kAlignAny));
  CKIVMenuBar bar;
  ASSERT_TRUE(bar.Create(&frame));
  bar.EnableDocking(ui::cbrs::kAlignAny);
  ASSERT_TRUE(ui::DockControlBar(&frame, &bar, ui::idw::kDockBarTop));
  frame.core().AttachMenuBar(&bar);
  ASSERT_EQ(ui::GetMenu(&frame), nullptr);

  DocFrame glyphs, plain;
  MakeChild(frame, glyphs, "Glyphs");
  glyphs.SetChildMenu(TitlesMenu({{"&File", kNew}, {"&Glyph", kGlyphs}}));
  MakeChild(frame, plain, "Plain");
  struct Case {
    const char* name;
    DocFrame* child;
    ui::Menu* shown;  // by the bar
  };
  // The expected menus are fixed as pointers when this table is built, so the children's menus
  // must not be replaced during the loop. The third case returns to the first child to check the
  // change from the default menu back to a child's own.
  const Case cases[] = {
      {"a maximised child with its own menu", &glyphs, glyphs.childMenu()},
      {"a maximised child without one", &plain, frame.core().GetDefaultMenu()},
      {"the first again", &glyphs, glyphs.childMenu()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    frame.MDIActivate(c.child);
    frame.MDIMaximize(c.child);
    ui::testing::RunUntilIdle();
    bool maximized = false;
    ASSERT_EQ(frame.MDIGetActive(&maximized), c.child);
    ASSERT_TRUE(maximized);
    EXPECT_EQ(ui::GetMenu(&frame), nullptr);
    EXPECT_EQ(frame.BarMenu(), nullptr);
    EXPECT_EQ(frame.MenuBarButtonsTarget(), nullptr);
    EXPECT_EQ(bar.GetCurrentMenu(), c.shown);
  }
  // The frame's non-client area has no menu row: the client area starts
  // right below the caption.
  const gfx::Rect window = frame.GetWindowRect();
  const gfx::Point top = frame.ClientToScreen(gfx::Point{0, 0});
  // The distance from the window's top to its client area is border plus caption. Taking 20 for
  // the caption, 20 for a menu row and 4 for the border, it is 24, below the limit of 40; with a
  // menu row it would be 44.
  EXPECT_LT(top.y - window.top,
            ui::GetSystemMetric(ui::sm::kCyCaption) + ui::GetSystemMetric(ui::sm::kCyMenu));
  bar.Destroy();
}

TEST_F(MDIChildTest, TheClientAsksTheFrameForItsBackgroundAndWindowMenu) {
  MainFrame frame;
  MakeFrame(frame, true);
  ui::MDIClient* client = frame.client();

  frame.paper = gfx::Rgb(0x20, 0x60, 0xA0);
  // The second argument asks for the background to be erased, which is what leads to the frame's
  // hook. Update then paints at once, without waiting for the message loop.
  client->Invalidate(nullptr, true);
  client->Update();
  const gfx::Rect inside = client->GetClientRect();
  // No child is open yet, so nothing covers the middle of the client.
  EXPECT_EQ(client->image()->GetPixel(inside.Width() / 2, inside.Height() / 2), frame.paper)
      << "the frame painted the client's background";

  ASSERT_TRUE(ui::EnableDocking(&frame, ui::cbrs::kAlignAny));
  CKIVMenuBar bar;
  ASSERT_TRUE(bar.Create(&frame));
  bar.EnableDocking(ui::cbrs::kAlignAny);
  ASSERT_TRUE(ui::DockControlBar(&frame, &bar, ui::idw::kDockBarTop));
  frame.core().AttachMenuBar(&bar);
  DocFrame doc;
  MakeChild(frame, doc, "Doc");
  auto menu = TitlesMenu({{"&File", kNew}, {"&Window", ui::mdicmd::kWindowCascade}});
  // Taken before the menu is moved into the child. The move passes on ownership and leaves the
  // menu objects where they are, so the pointer stays good.
  ui::Menu* window = menu->GetSubMenu(1);
  doc.SetChildMenu(std::move(menu));
  ui::testing::RunUntilIdle();
  ASSERT_EQ(bar.GetCurrentMenu(), doc.childMenu());
  // Cleared first, so that the value checked below can only have been set by the refresh message.
  frame.m_hmenuWindow = nullptr;
  client->Send(ui::msg::kMDIRefreshMenu);
  EXPECT_EQ(frame.m_hmenuWindow, window) << "the bar's window menu found again";
  bar.Destroy();
}

// ---------------------------------------------------------------------------
// On a real display.

TEST(MDIScreen, FrameWithMenuBarToolbarTabsAndTheWindowsDialog) {
  if (const std::string why = screencap::MissingForScreenshots(); !why.empty())
    GTEST_SKIP() << why;
  ui::testing::ResetPlatform();
  KIVGlobal().UpdateSysColors();
  KIVGlobal().UpdateFonts();
  KIVRegisterWindowsDialog();
  // Declared outside the block below, so the icons outlive the windows that are given them.
  const std::unique_ptr<gfx::Icon> icons[] = {PlainIcon(gfx::Rgb(0xC0, 0x40, 0x10)),
                                              PlainIcon(gfx::Rgb(0x10, 0x80, 0x40))};
  {
    MainFrame frame;
    ASSERT_TRUE(frame.CreateFrame("Serivox", ui::ws::kOverlappedWindow | ui::ws::kVisible,
                                  ui::Rect{40, 30, 40 + 560, 30 + 380}));
    ASSERT_TRUE(frame.clientArea().Attach(frame.client()));
    ASSERT_TRUE(ui::EnableDocking(&frame, ui::cbrs::kAlignAny));
    ui::SetMenu(&frame, TitlesMenu({{"&File", kNew}, {"&Edit", 57635}, {"&Help", 57664}}));
    CKIVMenuBar bar;
    ASSERT_TRUE(bar.Create(&frame));
    bar.EnableDocking(ui::cbrs::kAlignAny);
    ASSERT_TRUE(ui::DockControlBar(&frame, &bar, ui::idw::kDockBarTop));
    frame.core().AttachMenuBar(&bar);
    CKIVToolBar tools;
    ASSERT_TRUE(tools.Create(&frame));
    tools.EnableDocking(ui::cbrs::kAlignAny);
    // Captions only: no image strip is needed for the photograph.
    const std::pair<uint32_t, const char*> buttons[] = {
        {kNew, "New"}, {57601, "Open"}, {57603, "Save"}};
    for (const auto& [command, text] : buttons) {
      auto* button = new CKIVToolbarButton;
      button->m_nCommand = command;
      button->m_strText = text;
      button->m_bShowText = true;
      button->m_bShowImage = false;
      ASSERT_GE(tools.InsertButton(button), 0);
    }
    ASSERT_TRUE(ui::DockControlBar(&frame, &tools, ui::idw::kDockBarTop));
    frame.EnableMDITabs(true);

    DocFrame docs[3];
    const char* titles[] = {"Serif Regular", "Sans Bold",
                            "A font window whose title is far too long for its tab in the row"};
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(docs[i].CreateChild(&frame, titles[i]));
      // The index i % 2 gives 0, 1, 0, so the first and third documents share an icon.
      docs[i].Send(ui::msg::kSetIcon, ui::icon::kSmall,
                   reinterpret_cast<ui::LPARAM>(icons[i % 2].get()));
      ui::testing::RunUntilIdle();
    }
    frame.MDIActivate(&docs[0]);
    frame.RecalcLayout();
    ui::testing::RunUntilIdle();
    CKIVTabWnd& tabs = frame.clientArea().GetTabWnd();
    ASSERT_EQ(tabs.GetTabsNum(), 3);
    // The tooltip has to hold the full title when the label does not fit its tab.
    EXPECT_EQ(tabs.GetTabTooltip(2), titles[2]) << "the long label is cut";
    // The result is text, and "0" means that no pixel differs between the window's image and the
    // screen.
    EXPECT_EQ(screencap::CompareWindowWithScreen(&frame, "mdi_screen"), "0");

    // The Windows dialog beside the frame, so that both are seen whole.
    CKIVWindowsDialog dialog(&frame, false);
    ASSERT_TRUE(dialog.Create(&frame));
    const gfx::Rect shown = frame.GetWindowRect();
    // The two zeros stand where a size would go and are ignored because of kNoSize. The dialog
    // goes 8 pixels to the right of the frame, with their tops level.
    dialog.SetWindowPos(nullptr, shown.right + 8, shown.top, 0, 0,
                        ui::swp::kNoSize | ui::swp::kNoZOrder | ui::swp::kNoActivate);
    dialog.Show(ui::sw::kShow);
    EXPECT_EQ(screencap::CompareWindowWithScreen(&dialog, "mdi_screen_dialog"), "0");
    // An extra picture of both windows is saved when this variable names a folder; unset or empty,
    // the step is skipped and the test can still pass.
    if (const char* dir = std::getenv("SERIVOX_SCREENSHOT_DIR"); dir != nullptr && *dir != 0) {
      const gfx::Rect d = dialog.GetWindowRect();
      // The smallest rectangle around both windows. The left edge is the frame's, because the
      // dialog was placed to its right.
      const gfx::Rect both{shown.left, std::min(shown.top, d.top), std::max(shown.right, d.right),
                           std::max(shown.bottom, d.bottom)};
      EXPECT_TRUE(screencap::Screenshot(both, std::string(dir) + "/mdi-screen.png"));
    }
    // The windows are destroyed explicitly while the frame still exists, and the block ends before
    // the platform is reset.
    dialog.Destroy();
    tools.Destroy();
    bar.Destroy();
    for (DocFrame& d : docs)
      d.Destroy();
  }
  ui::testing::ResetPlatform();
}

}  // namespace mdichild_test
