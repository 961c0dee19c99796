// The framework's dock bar: the framework's bars packed edge to edge, the
// menu bar alone on its row across the whole side, nothing past the side's
// end, other bars with the platform's border overlap, and the frame's layout
// getting the thickness the rows need.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "docking_fixture.h"
#include "framework/kiv_dock_bar.h"
#include "framework/kiv_global_data.h"
#include "framework/kiv_menu_bar.h"
#include "framework/kiv_popup_menu.h"
#include "framework/kiv_toolbar.h"
#include "framework/kiv_toolbar_button.h"
#include "platform/control_bar.h"
#include "platform/docking.h"
#include "platform/graphics.h"
#include "platform/menu.h"
#include "platform/window.h"
#include "platform/window_testing.h"

namespace dock_bar_test {

using docking_fixture::DockingTest;

// The platform's border overlap of bars that are not the framework's.
int BorderX() {
  return 2 * ui::GetSystemMetric(ui::sm::kCxBorder);
}
int BorderY() {
  return 2 * ui::GetSystemMetric(ui::sm::kCyBorder);
}

std::string Str(const gfx::Rect& r) {
  return "{" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
         std::to_string(r.right) + "," + std::to_string(r.bottom) + "}";
}

// A visual manager that notes the bar backgrounds it is asked to fill.
class NotingLook : public CKIVVisualManager {
 public:
  void OnFillBarBackground(gfx::DrawContext& dc, const gfx::Rect& rect, const gfx::Rect& clip,
                           bool nonClient) override {
    fills.push_back({rect, nonClient});
    CKIVVisualManager::OnFillBarBackground(dc, rect, clip, nonClient);
  }
  struct Fill {
    gfx::Rect rect;
    bool nonClient;
  };
  std::vector<Fill> fills;
};

class DockBarTest : public DockingTest {
 protected:
  void TearDown() override {
    for (ui::Window* w : ui::Window::TopLevelWindows())
      if (auto* popup = dynamic_cast<CKIVPopupMenu*>(w); popup != nullptr && ui::IsWindow(popup))
        popup->Destroy();
    CKIVToolBar::InstallMouseHook(false);
    CKIVMenuBar::InstallDragHook(false);
    toolbars_.clear();
    platformBars_.clear();
    menuBar_.reset();
    menu_.reset();
    DockingTest::TearDown();
  }

  // A framework toolbar of `buttons` plain buttons, docked on the side on
  // a row of its own.
  CKIVToolBar* Toolbar(int id, int buttons, int dockBarId) {
    auto bar = std::make_unique<CKIVToolBar>();
    const uint32_t align = ui::AlignOfDockBarId(dockBarId);
    EXPECT_TRUE(bar->Create(frame_.get(), ui::ws::kChild | ui::ws::kVisible | align, id));
    for (int i = 0; i < buttons; ++i)
      EXPECT_GE(bar->InsertButton(new CKIVToolbarButton(uint32_t(40000 + i), 0, nullptr, false,
                                                        /*fixedImage=*/true)),
                0);
    bar->EnableDocking(ui::cbrs::kAlignAny);
    EXPECT_TRUE(ui::DockControlBar(frame_.get(), bar.get(), dockBarId));
    toolbars_.push_back(std::move(bar));
    return toolbars_.back().get();
  }
  // A platform toolbar (not the framework's), docked the same way.
  ui::ToolBar* PlatformBar(int id, int dockBarId) {
    auto bar = std::make_unique<ui::ToolBar>();
    EXPECT_TRUE(bar->Create(frame_.get(), ui::ws::kVisible, ui::AlignOfDockBarId(dockBarId), id));
    bar->EnableDocking(ui::cbrs::kAlignAny);
    EXPECT_TRUE(ui::DockControlBar(frame_.get(), bar.get(), dockBarId));
    platformBars_.push_back(std::move(bar));
    return platformBars_.back().get();
  }
  // The program's menu bar with three titles, docked at the top.
  CKIVMenuBar* MenuBar() {
    menuBar_ = std::make_unique<CKIVMenuBar>();
    EXPECT_TRUE(menuBar_->Create(frame_.get()));
    menuBar_->EnableDocking(ui::cbrs::kAlignAny);
    menu_ = ui::Menu::CreateBar();
    for (const char* title : {"&File", "&Edit", "&Help"}) {
      auto popup = ui::Menu::CreatePopup();
      popup->Append(ui::mf::kString, 41000, "&Item");
      menu_->AppendSubMenu(ui::mf::kPopup, std::move(popup), title);
    }
    menuBar_->CreateFromMenu(menu_.get(), true);
    EXPECT_TRUE(ui::DockControlBar(frame_.get(), menuBar_.get(), ui::idw::kDockBarTop));
    return menuBar_.get();
  }
  // Puts the bar into the row of `neighbour` at the offset.
  void IntoRowOf(ui::ControlBar* bar, ui::ControlBar* neighbour, int offset) {
    auto* dock = dynamic_cast<ui::DockBar*>(neighbour->GetParent());
    ASSERT_NE(dock, nullptr);
    int row = 0;
    ASSERT_TRUE(dock->Find(neighbour, &row, nullptr));
    dock->InsertAt(bar, row, offset);
  }
  // The frame's client size.
  gfx::Size Client() const {
    const gfx::Rect r = frame_->GetClientRect();
    return {r.Width(), r.Height()};
  }
  // The row and place of the bar among its dock bar's rows ({-1, -1}: none).
  static std::pair<int, int> RowOf(const ui::ControlBar* bar) {
    auto* dock = dynamic_cast<ui::DockBar*>(bar->GetParent());
    int row = -1, index = -1;
    if (dock == nullptr || !dock->FindInRows(bar, &row, &index)) return {-1, -1};
    return {row, index};
  }
  // The frame's layout leaves the view exactly what the dock bar does not
  // take: the MDI client starts where the dock bar ends.
  void ExpectClientMeetsDockBar(int dockBarId) {
    CKIVToolDockBar* dock = DockBarOf(dockBarId);
    ASSERT_NE(dock, nullptr);
    const gfx::Rect d = dock->GetWindowRect();
    const gfx::Rect c = frame_->client()->GetWindowRect();
    switch (dockBarId) {
      case ui::idw::kDockBarTop:
        EXPECT_EQ(c.top, d.bottom) << "dock " << Str(d) << " client " << Str(c);
        break;
      case ui::idw::kDockBarBottom:
        EXPECT_EQ(c.bottom, d.top) << "dock " << Str(d) << " client " << Str(c);
        break;
      case ui::idw::kDockBarLeft:
        EXPECT_EQ(c.left, d.right) << "dock " << Str(d) << " client " << Str(c);
        break;
      default:
        EXPECT_EQ(c.right, d.left) << "dock " << Str(d) << " client " << Str(c);
    }
  }

  std::vector<std::unique_ptr<CKIVToolBar>> toolbars_;
  std::vector<std::unique_ptr<ui::ToolBar>> platformBars_;
  std::unique_ptr<CKIVMenuBar> menuBar_;
  std::unique_ptr<ui::Menu> menu_;
};

TEST_F(DockBarTest, TheFrameworkFramesDockBarsAreOfTheFrameworksClass) {
  const ui::RuntimeClass* cls = CKIVToolDockBar::Class();
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(cls->name, "CKIVToolDockBar");
  EXPECT_TRUE(cls->DerivesFrom(ui::RuntimeObject::RootClass()));
  EXPECT_EQ(ui::FindRuntimeClass("CKIVToolDockBar"), cls);
  for (int id : {ui::idw::kDockBarTop, ui::idw::kDockBarLeft, ui::idw::kDockBarRight,
                 ui::idw::kDockBarBottom})
    EXPECT_NE(DockBarOf(id), nullptr) << id;
}

TEST_F(DockBarTest, AMenuBarSharingItsRowGetsARowOfItsOwnAcrossTheWholeSide) {
  struct Case {
    const char* name;
    bool toolbarFirst;  // the toolbar before the menu bar in their row
  };
  for (const Case& c :
       {Case{"toolbar after the menu bar", false}, Case{"toolbar before the menu bar", true}}) {
    SCOPED_TRACE(c.name);
    CKIVMenuBar* menu = MenuBar();
    CKIVToolBar* tools = Toolbar(300, 4, ui::idw::kDockBarTop);
    if (c.toolbarFirst) {
      IntoRowOf(tools, menu, 0);
      IntoRowOf(menu, tools, 300);
    } else {
      IntoRowOf(tools, menu, 300);
    }
    Layout();

    const int width = Client().cx;
    const gfx::Rect m = menu->GetRectInParent();
    const gfx::Rect t = tools->GetRectInParent();
    EXPECT_EQ(m.left, 0) << Str(m);
    EXPECT_EQ(m.right, width) << Str(m);
    // Each alone on its row, the row broken off starting at the side's start.
    const auto menuAt = RowOf(menu), toolsAt = RowOf(tools);
    EXPECT_EQ(menuAt.second, 0);
    EXPECT_EQ(toolsAt.second, 0);
    EXPECT_NE(menuAt.first, toolsAt.first);
    EXPECT_EQ(DockBarOf(ui::idw::kDockBarTop)->Rows().size(), 2u);
    EXPECT_EQ(t.left, 0) << Str(t);
    // The rows stack without gap or overlap, and the dock bar is as thick as
    // both.
    const gfx::Rect& upper = menuAt.first < toolsAt.first ? m : t;
    const gfx::Rect& lower = menuAt.first < toolsAt.first ? t : m;
    EXPECT_EQ(upper.top, 0);
    EXPECT_EQ(lower.top, upper.bottom);
    EXPECT_EQ(DockBarOf(ui::idw::kDockBarTop)->GetClientRect().Height(), m.Height() + t.Height());
    ExpectClientMeetsDockBar(ui::idw::kDockBarTop);

    toolbars_.clear();
    menuBar_.reset();
    Layout();
  }
}

TEST_F(DockBarTest, ABarNeverReachesPastTheSidesEnd) {
  struct Case {
    const char* name;
    int dockBarId;
    int buttons;
    int offset;  // where it was docked along the row
    bool cut;    // longer than the side: cut at its end
  };
  const Case cases[] = {
      {"wider than the frame", ui::idw::kDockBarTop, 60, 0, true},
      {"docked near the right end", ui::idw::kDockBarTop, 6, 700, false},
      {"wider than the frame, at the bottom", ui::idw::kDockBarBottom, 60, 40, true},
      {"taller than the side", ui::idw::kDockBarLeft, 40, 0, true},
      {"docked near the lower end", ui::idw::kDockBarLeft, 6, 500, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CKIVToolBar* bar = Toolbar(300, c.buttons, c.dockBarId);
    auto* dock = DockBarOf(c.dockBarId);
    ASSERT_NE(dock, nullptr);
    dock->InsertAt(bar, 0, c.offset);
    Layout();
    const bool horz = c.dockBarId == ui::idw::kDockBarTop || c.dockBarId == ui::idw::kDockBarBottom;
    const ui::Size own =
        bar->CalcDynamicLayout(-1, horz ? (ui::lm::kHorz | ui::lm::kHorzDock) : ui::lm::kVertDock);
    const int ownLength = horz ? own.cx : own.cy;
    const int side = horz ? dock->GetClientRect().Width() : dock->GetClientRect().Height();
    ASSERT_GT(side, 0);
    ASSERT_EQ(ownLength > side, c.cut) << ownLength << " along a side of " << side;

    const gfx::Rect r = bar->GetRectInParent();
    const int start = horz ? r.left : r.top, end = horz ? r.right : r.bottom;
    EXPECT_EQ(end, side) << Str(r);
    EXPECT_EQ(start, c.cut ? 0 : side - ownLength) << Str(r);
    ExpectClientMeetsDockBar(c.dockBarId);

    toolbars_.clear();
    Layout();
  }
}

TEST_F(DockBarTest, FrameworkBarsShareARowEdgeToEdge) {
  for (int dockBarId : {ui::idw::kDockBarTop, ui::idw::kDockBarBottom, ui::idw::kDockBarLeft,
                        ui::idw::kDockBarRight}) {
    SCOPED_TRACE(dockBarId);
    CKIVToolBar* first = Toolbar(300, 4, dockBarId);
    CKIVToolBar* second = Toolbar(301, 5, dockBarId);
    IntoRowOf(second, first, 0);
    Layout();

    const bool horz = dockBarId == ui::idw::kDockBarTop || dockBarId == ui::idw::kDockBarBottom;
    const gfx::Rect a = first->GetRectInParent(), b = second->GetRectInParent();
    const gfx::Rect inside = DockBarOf(dockBarId)->GetClientRect();
    if (horz) {
      EXPECT_EQ(a.left, 0);
      EXPECT_EQ(b.left, a.right) << Str(a) << " " << Str(b);
      EXPECT_EQ(a.top, 0);
      EXPECT_EQ(b.top, 0);
      EXPECT_EQ(inside.Height(), std::max(a.Height(), b.Height()));
    } else {
      EXPECT_EQ(a.top, 0);
      EXPECT_EQ(b.top, a.bottom) << Str(a) << " " << Str(b);
      EXPECT_EQ(a.left, 0);
      EXPECT_EQ(b.left, 0);
      EXPECT_EQ(inside.Width(), std::max(a.Width(), b.Width()));
    }
    ExpectClientMeetsDockBar(dockBarId);

    toolbars_.clear();
    Layout();
  }
}

TEST_F(DockBarTest, RowsOfFarSidesStartAtTheFramesEdge) {
  // Two rows at the bottom: the first docked lies along the frame's edge,
  // the second above it, touching.
  CKIVToolBar* outer = Toolbar(300, 4, ui::idw::kDockBarBottom);
  CKIVToolBar* inner = Toolbar(301, 4, ui::idw::kDockBarBottom);
  Layout();
  ASSERT_EQ(RowOf(outer).first, 0);
  ASSERT_EQ(RowOf(inner).first, 1);
  const gfx::Rect o = outer->GetRectInParent(), i = inner->GetRectInParent();
  const int height = DockBarOf(ui::idw::kDockBarBottom)->GetClientRect().Height();
  EXPECT_EQ(o.bottom, height) << Str(o);
  EXPECT_EQ(i.bottom, o.top) << Str(i);
  EXPECT_EQ(i.top, 0) << Str(i);
  ExpectClientMeetsDockBar(ui::idw::kDockBarBottom);
}

TEST_F(DockBarTest, OtherBarsKeepThePlatformsBorderOverlap) {
  for (int dockBarId : {ui::idw::kDockBarTop, ui::idw::kDockBarLeft}) {
    SCOPED_TRACE(dockBarId);
    ui::ToolBar* first = PlatformBar(300, dockBarId);
    ui::ToolBar* second = PlatformBar(301, dockBarId);
    IntoRowOf(second, first, 0);
    Layout();

    const bool horz = dockBarId == ui::idw::kDockBarTop;
    const gfx::Rect a = first->GetRectInParent(), b = second->GetRectInParent();
    const gfx::Rect inside = DockBarOf(dockBarId)->GetClientRect();
    if (horz) {
      EXPECT_EQ(a.left, -BorderX()) << Str(a);
      EXPECT_EQ(b.left, a.right - BorderX()) << Str(a) << " " << Str(b);
      EXPECT_EQ(a.top, -BorderY()) << Str(a);
      // Their borders tuck under the dock bar's edges on both sides.
      EXPECT_EQ(inside.Height(), a.Height() - 2 * BorderY());
    } else {
      EXPECT_EQ(a.top, -BorderY()) << Str(a);
      EXPECT_EQ(b.top, a.bottom - BorderY()) << Str(a) << " " << Str(b);
      EXPECT_EQ(a.left, -BorderX()) << Str(a);
      EXPECT_EQ(inside.Width(), a.Width() - 2 * BorderX());
    }
    ExpectClientMeetsDockBar(dockBarId);

    platformBars_.clear();
    Layout();
  }
}

TEST_F(DockBarTest, TheLayoutShowsABarWhoseShowWasDelayed) {
  CKIVToolBar* bar = Toolbar(300, 4, ui::idw::kDockBarTop);
  Layout();
  frame_->ShowControlBar(bar, false, false);
  ASSERT_FALSE(bar->IsVisible());
  frame_->ShowControlBar(bar, true, true);
  // A layout before the idle pass already gives the bar its room, and so
  // shows it.
  frame_->RecalcLayout();
  EXPECT_TRUE(bar->IsVisible());
  EXPECT_EQ(bar->GetRectInParent().top, 0);
  ExpectClientMeetsDockBar(ui::idw::kDockBarTop);
}

TEST_F(DockBarTest, TheVisualManagerPaintsTheBackground) {
  // The framework's own manager goes for the while; the frame's windows
  // keep the pointer they never took.
  CKIVVisualManager* current = CKIVVisualManager::Current();
  if (current != nullptr && current->m_bAutoDestroy) delete current;
  ASSERT_EQ(CKIVVisualManager::Current(), nullptr);
  {
    NotingLook look;
    Toolbar(300, 4, ui::idw::kDockBarTop);
    Layout();
    CKIVToolDockBar* dock = DockBarOf(ui::idw::kDockBarTop);
    dock->Invalidate();
    ui::testing::RunUntilIdle();
    const gfx::Rect client = dock->GetClientRect();
    ASSERT_FALSE(client.IsEmpty());
    bool filled = false;
    for (const NotingLook::Fill& f : look.fills)
      if (f.rect.left == client.left && f.rect.top == client.top && f.rect.right == client.right &&
          f.rect.bottom == client.bottom && !f.nonClient)
        filled = true;
    EXPECT_TRUE(filled) << "the dock bar's client rectangle " << Str(client);
    toolbars_.clear();
  }
}

TEST_F(DockBarTest, PanelsShareARowEdgeToEdgeAndKeepTheirPlaces) {
  for (int dockBarId : {ui::idw::kDockBarLeft, ui::idw::kDockBarBottom}) {
    SCOPED_TRACE(dockBarId);
    CKIVSizingControlBar* a = Panel(0xE8F0, dockBarId, "A");
    CKIVSizingControlBar* b = Panel(0xE8F1, dockBarId, "B");
    DockAfter(b, a);

    const bool horz = dockBarId == ui::idw::kDockBarBottom;
    const gfx::Rect ra = a->GetRectInParent(), rb = b->GetRectInParent();
    const gfx::Rect inside = DockBarOf(dockBarId)->GetClientRect();
    EXPECT_EQ(horz ? ra.left : ra.top, 0) << Str(ra);
    EXPECT_EQ(horz ? rb.left : rb.top, horz ? ra.right : ra.bottom) << Str(ra) << " " << Str(rb);
    EXPECT_LE(horz ? rb.right : rb.bottom, horz ? inside.Width() : inside.Height()) << Str(rb);
    EXPECT_EQ(horz ? inside.Height() : inside.Width(), horz ? ra.Height() : ra.Width());
    ExpectClientMeetsDockBar(dockBarId);
    // Laid out again, nothing moves.
    Layout();
    EXPECT_EQ(Str(a->GetRectInParent()), Str(ra));
    EXPECT_EQ(Str(b->GetRectInParent()), Str(rb));

    bars_.clear();
    Layout();
  }
}

TEST_F(DockBarTest, APanelLeavingItsCrowdedRowIsMeasuredInItsNewRow) {
  // Six panels of minimum height 100 do not fit one row on the left: the
  // first takes a row of its own while the dock bar is measured, and the
  // same layout (no idle pass after it) gives the dock bar both rows.
  std::vector<CKIVSizingControlBar*> panels;
  for (int k = 0; k < 6; ++k) {
    panels.push_back(Panel(0xE8F0 + k, ui::idw::kDockBarLeft, "P" + std::to_string(k)));
    if (k > 0 && k < 5) DockAfter(panels[size_t(k)], panels[size_t(k) - 1]);
  }
  CKIVToolDockBar* dock = DockBarOf(ui::idw::kDockBarLeft);
  ASSERT_EQ(dock->Rows().size(), 2u);
  dock->InsertAt(panels[5], 0, 500);
  frame_->RecalcLayout();

  const auto rows = dock->Rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1], std::vector<ui::ControlBar*>{panels[0]});
  const gfx::Rect first = panels[0]->GetRectInParent(), second = panels[1]->GetRectInParent();
  EXPECT_EQ(second.left, 0) << Str(second);
  EXPECT_EQ(first.left, second.right) << Str(first);
  EXPECT_EQ(dock->GetClientRect().Width(), first.Width() + second.Width());
  ExpectClientMeetsDockBar(ui::idw::kDockBarLeft);
}

}  // namespace dock_bar_test
