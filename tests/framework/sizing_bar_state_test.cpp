// A sizing bar's sizes, expanded and roll-up state in the real settings
// store: the load rules (minimum, oversized values, roll modes), what a save
// writes, and panels docked on two sides brought back through the workspace
// as a restarted program would.
#include "framework/kiv_sizing_bar.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The fixture names the menu bar's buttons without including them.
#include "framework/kiv_menu_button.h"

#include "docking_fixture.h"
#include "framework/kiv_registry.h"
#include "framework/kiv_workspace.h"
#include "settings/settings_store.h"

namespace sizing_bar_state_test {

using docking_fixture::DockingTest;
using docking_fixture::MakePanel;
namespace idw = ui::idw;

constexpr const char* kSection = "SizingStateTest";
constexpr const char* kProfile = "SizingStateTest\\SizingBars";
constexpr int kPanelId = 0xE850;

std::vector<int> Edges(const gfx::Rect& r) {
  return {r.left, r.top, r.right, r.bottom};
}
std::vector<int> Extent(const gfx::Size& s) {
  return {s.cx, s.cy};
}

class SizingBarStateTest : public DockingTest {
 protected:
  void SetUp() override {
    AppProfile().RemoveSectionTree(kSection);
    DockingTest::SetUp();
  }
  void TearDown() override {
    DockingTest::TearDown();
    AppProfile().RemoveSectionTree(kSection);
    AppProfile().Flush();
  }
  static std::string Section(int id) {
    return std::string(kProfile) + "-SCBar-" + std::to_string(id);
  }
  static void Store(int id, const char* key, int value) {
    AppProfile().WriteInt(Section(id), key, value);
  }
  static bool Stored(int id, const char* key) { return AppProfile().Has(Section(id), key); }
  static int StoredInt(int id, const char* key) {
    return AppProfile().GetInt(Section(id), key, -1);
  }

  // The frame and its panels gone, and a new frame made as the program
  // makes it at the next start.
  void Restart() {
    bars_.clear();
    frame_.reset();
    ui::testing::RunUntilIdle();
    frame_ = std::make_unique<docking_fixture::DockFrame>();
    frame_->m_rectDefault = docking_fixture::kFrameRect;
    ASSERT_TRUE(frame_->LoadFrame(docking_fixture::kFrameResource,
                                  ui::ws::kOverlappedWindow | ui::ws::kVisible));
    const gfx::Rect& r = docking_fixture::kFrameRect;
    frame_->SetWindowPos(nullptr, r.left, r.top, r.Width(), r.Height(),
                         ui::swp::kNoZOrder | ui::swp::kNoActivate);
    ui::testing::RunUntilIdle();
  }
};

TEST_F(SizingBarStateTest, SectionIsTheProfileAndTheBarsId) {
  CKIVSizingControlBar* bar = Panel(kPanelId, idw::kDockBarLeft);
  EXPECT_EQ(bar->StateSection(kProfile), Section(kPanelId));
  // Without a profile the bar's values lie in the framework's own key.
  EXPECT_EQ(bar->StateSection(""),
            MakeKIVRegistryPath("KIVSizingControlBar") + "-SCBar-" + std::to_string(kPanelId));
}

// Stored sizes are bounded below by the minimum (80 x 100) and, coming from
// a file anyone can edit, a size too big for a row's sums counts as missing.
TEST_F(SizingBarStateTest, StoredSizesAreBoundedBeforeTheyAreTaken) {
  struct Case {
    int stored;
    int width;   // sizeVertCX read back
    int height;  // sizeVertCY read back
  } const cases[] = {
      {10, 80, 100},                             // below the minimum
      {-7, 80, 100},                             // nonsense below it too
      {250, 250, 250},                           // taken as stored
      {32767, 32767, 32767}, {40000, 300, 200},  // oversized: the current size stays
  };
  CKIVSizingControlBar* bar = Panel(kPanelId, idw::kDockBarLeft);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    bar->m_szVert = {300, 200};
    Store(kPanelId, "sizeVertCX", c.stored);
    Store(kPanelId, "sizeVertCY", c.stored);
    bar->LoadState(kProfile);
    EXPECT_EQ(bar->m_szVert.cx, c.width);
    EXPECT_EQ(bar->m_szVert.cy, c.height);
  }
}

TEST_F(SizingBarStateTest, MissingValuesLeaveTheBarAsItIs) {
  CKIVSizingControlBar* bar = Panel(kPanelId, idw::kDockBarBottom);
  bar->m_szHorz = {410, 170};
  bar->m_szFloat = {220, 130};
  Store(kPanelId, "sizeVertCX", 150);
  bar->LoadState(kProfile);
  EXPECT_EQ(Extent(bar->m_szHorz), (std::vector<int>{410, 170}));
  EXPECT_EQ(Extent(bar->m_szFloat), (std::vector<int>{220, 130}));
  EXPECT_EQ(bar->m_szVert.cx, 150);
  EXPECT_FALSE(bar->IsExpanded());
  EXPECT_EQ(bar->m_nRollMode, kiv_roll::kNone);
}

TEST_F(SizingBarStateTest, ExpandedBarSavesItsUnexpandedSizeAndLoadsExpanded) {
  CKIVSizingControlBar* first = Panel(kPanelId, idw::kDockBarLeft, "First");
  bars_.push_back(MakePanel(frame_.get(), kPanelId + 1, "Second"));
  CKIVSizingControlBar* second = bars_.back().get();
  DockAfter(second, first);
  // Just shown, the second bar starts at its minimum length.
  const gfx::Size before = second->m_szVert;

  second->ToggleExpand(true);
  Layout();
  ASSERT_TRUE(second->IsExpanded());
  ASSERT_GT(second->m_szVert.cy, before.cy);
  second->SaveState(kProfile);
  EXPECT_EQ(StoredInt(kPanelId + 1, "sizeVertCX"), before.cx);
  EXPECT_EQ(StoredInt(kPanelId + 1, "sizeVertCY"), before.cy);
  EXPECT_EQ(StoredInt(kPanelId + 1, "Expanded"), 1);

  second->ToggleExpand(true);
  Layout();
  ASSERT_FALSE(second->IsExpanded());
  second->LoadState(kProfile);
  EXPECT_TRUE(second->IsExpanded());
  Layout();
  EXPECT_EQ(first->m_szVert.cy, first->m_szMin.cy);
}

TEST_F(SizingBarStateTest, RollValuesAreWrittenOnlyWithARollMode) {
  CKIVSizingControlBar* bar = Panel(kPanelId, idw::kDockBarLeft);
  bar->SaveState(kProfile);
  EXPECT_TRUE(Stored(kPanelId, "sizeFloatCX"));
  EXPECT_EQ(StoredInt(kPanelId, "Expanded"), 0);
  EXPECT_FALSE(Stored(kPanelId, "RolledFloat"));
  EXPECT_FALSE(Stored(kPanelId, "RolledFloatDynamicState"));

  bar->m_nRollMode = kiv_roll::kManual;
  bar->m_bRolled = true;
  bar->SaveState(kProfile);
  EXPECT_EQ(StoredInt(kPanelId, "RolledFloat"), 1);
  EXPECT_EQ(StoredInt(kPanelId, "RolledFloatDynamicState"), kiv_roll::kManual);
}

// The automatic modes start rolled whatever "RolledFloat" says; the floating
// frame takes the bar's state with it.
TEST_F(SizingBarStateTest, RollModeLoadsAndReachesTheFloatingFrame) {
  struct Case {
    int mode;
    int rolledStored;
    bool rolled;
  } const cases[] = {
      {kiv_roll::kAutoNarrow, 0, true},  {kiv_roll::kAuto, 0, true},
      {kiv_roll::kManual, 0, false},     {kiv_roll::kManual, 1, true},
      {kiv_roll::kAutoPaused, 0, false},
  };
  CKIVSizingControlBar* bar = Panel(kPanelId, idw::kDockBarLeft, "Rolled panel");
  ASSERT_TRUE(ui::FloatControlBar(frame_.get(), bar, {1100, 300}));
  Layout();
  auto* mini = dynamic_cast<CKIVMiniDockFrameWnd*>(ui::FloatingFrameOf(bar));
  ASSERT_NE(mini, nullptr);
  const int rolledHeight =
      ui::GetSystemMetric(ui::sm::kCySmCaption) + 2 * ui::GetSystemMetric(ui::sm::kCyFrame) - 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode * 10 + c.rolledStored);
    bar->m_nRollMode = kiv_roll::kNone;
    bar->m_bRolled = false;
    Store(kPanelId, "RolledFloatDynamicState", c.mode);
    Store(kPanelId, "RolledFloat", c.rolledStored);
    bar->LoadState(kProfile);
    EXPECT_EQ(bar->m_nRollMode, c.mode);
    EXPECT_EQ(bar->m_bRolled, c.rolled);
    EXPECT_EQ(mini->m_nRollMode, c.mode);
    EXPECT_EQ(mini->m_bRolled, c.rolled);
    EXPECT_EQ(mini->GetWindowRect().Height() == rolledHeight, c.rolled);
  }
}

// Docked left and at the bottom, saved by the workspace, and after a restart
// loaded by the workspace into new panels: the same places and sizes.
TEST_F(SizingBarStateTest, PanelsComeBackThroughTheWorkspace) {
  CKIVSizingControlBar* left = Panel(kPanelId, idw::kDockBarLeft, "Left");
  CKIVSizingControlBar* bottom = Panel(kPanelId + 1, idw::kDockBarBottom, "Bottom");
  left->m_szVert.cx = 240;
  bottom->m_szHorz.cy = 150;
  Layout();
  const gfx::Rect leftRect = left->GetWindowRect();
  const gfx::Rect bottomRect = bottom->GetWindowRect();
  ASSERT_EQ(leftRect.Width(), 240);
  ASSERT_EQ(bottomRect.Height(), 150);
  {
    CKIVWorkspace workspace;
    ASSERT_TRUE(workspace.SaveState(kSection, &frame_->core()));
  }

  Restart();
  bars_.push_back(MakePanel(frame_.get(), kPanelId, "Left"));
  bars_.push_back(MakePanel(frame_.get(), kPanelId + 1, "Bottom"));
  {
    CKIVWorkspace workspace;
    ASSERT_TRUE(workspace.LoadState(kSection, &frame_->core()));
  }
  Layout();
  EXPECT_EQ(ui::LastDockBarId(bars_[0].get()), idw::kDockBarLeft);
  EXPECT_EQ(ui::LastDockBarId(bars_[1].get()), idw::kDockBarBottom);
  EXPECT_EQ(Edges(bars_[0]->GetWindowRect()), Edges(leftRect));
  EXPECT_EQ(Edges(bars_[1]->GetWindowRect()), Edges(bottomRect));
}

}  // namespace sizing_bar_state_test
