// The workspace: the order of the steps that load and save the interface
// state (recorded through fakes of the docking framework's bars, a recording
// frame and recording managers), the docking layout of a real frame, the
// own-frame rule, the version pair, the save switch, a failed file write,
// the main window's placement, double-click commands and the managers the
// workspace creates and deletes.
#include "framework/kiv_workspace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "framework/kiv_framework.h"
#include "framework/kiv_keyboard.h"
#include "framework/kiv_mouse.h"
#include "framework/kiv_registry.h"
#include "framework/kiv_user_tools.h"
#include "model/textfiles.h"
#include "platform/application.h"
#include "platform/bar_state.h"
#include "platform/control_bar.h"
#include "platform/docking.h"
#include "platform/runtime_class.h"
#include "settings/settings_store.h"
#include "settings/settings_store_testing.h"
#include "platform/sound.h"
#include "platform/window_testing.h"
#include "support/control_host.h"
#include "support/dock_frame.h"

namespace {

using ui::LPARAM;
using ui::LRESULT;
using ui::Point;
using ui::Rect;
using ui::Size;
using ui::Window;
using ui::WPARAM;
namespace cbrs = ui::cbrs;
namespace idw = ui::idw;
namespace msg = ui::msg;
namespace ws = ui::ws;
namespace sw = ui::sw;
namespace testing_ = ui::testing;

constexpr const char* kSection = "Settings";

// Every recorder writes into this one log, so that the order across the
// bars, the frame and the managers shows.
std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}
void Note(std::string entry) {
  Log().push_back(std::move(entry));
}

// A frame whose bars dock on every side.
class TestFrame : public dock_test::TestFrame {
 public:
  // `owner`: the frame owning this one, as a program's second frame window
  // may be owned by its main frame.
  bool Make(const Rect& rect, const std::string& title = "Frame", Window* owner = nullptr) {
    return dock_test::TestFrame::Make(rect, title, owner, /*docking=*/true);
  }
};
using dock_test::TestBar;

class FakeToolbar : public KIVToolbarState {
 public:
  FakeToolbar(std::string name, Window* window, bool locked = false)
      : name_(std::move(name)), window_(window), locked_(locked) {}
  Window* BarWindow() override { return window_; }
  bool IsLocked() const override { return locked_; }
  bool LoadState(const std::string& path) override {
    Note("toolbar " + name_ + " load " + path);
    seenMajor = GetWorkspace()->StoredMajor();
    seenMinor = GetWorkspace()->StoredMinor();
    return true;
  }
  bool SaveState(const std::string& path) override {
    Note("toolbar " + name_ + " save " + path);
    return true;
  }
  bool ResourceHasChanged() const override { return resourceChanged; }
  void RefreshButtonImages() override { Note("toolbar " + name_ + " refresh"); }
  bool RemoveCommandButtons(uint32_t) override { return false; }

  bool resourceChanged = false;
  int32_t seenMajor = 0;
  int32_t seenMinor = 0;

 private:
  std::string name_;
  Window* window_;
  bool locked_;
};

class FakeSizingBar : public KIVSizingBarState {
 public:
  FakeSizingBar(std::string name, Window* window) : name_(std::move(name)), window_(window) {}
  Window* BarWindow() override { return window_; }
  void LoadSizes(const std::string& section) override {
    Note("sizing " + name_ + " load " + section);
  }
  void SaveSizes(const std::string& section) override {
    Note("sizing " + name_ + " save " + section);
  }

 private:
  std::string name_;
  Window* window_;
};

class FakeBars : public KIVBarServices {
 public:
  bool LoadParameters(const std::string& path) override {
    Note("parameters load " + path);
    return true;
  }
  bool SaveParameters(const std::string& path) override {
    Note("parameters save " + path);
    return true;
  }
  void SetImageRegistration(bool on) override { Note(on ? "images on" : "images off"); }
  std::vector<KIVToolbarState*> Toolbars() override {
    std::vector<KIVToolbarState*> list;
    for (auto& t : toolbars)
      list.push_back(t.get());
    return list;
  }
  std::vector<KIVSizingBarState*> SizingBars() override {
    std::vector<KIVSizingBarState*> list;
    for (auto& b : sizingBars)
      list.push_back(b.get());
    return list;
  }
  void LoadRebarStates(const std::string& path, Window* frame) override {
    Note("rebars load " + path + " " + (frame ? frame->GetText() : "none"));
  }
  void SaveRebarStates(const std::string& path, Window* frame) override {
    Note("rebars save " + path + " " + (frame ? frame->GetText() : "none"));
  }
  void SaveUserImages() override { Note("user images save"); }
  void RecalcLayout(Window* frame) override { Note("recalc " + frame->GetText()); }

  FakeToolbar* AddToolbar(std::string name, Window* window, bool locked = false) {
    toolbars.push_back(std::make_unique<FakeToolbar>(std::move(name), window, locked));
    return toolbars.back().get();
  }
  std::vector<std::unique_ptr<FakeToolbar>> toolbars;
  std::vector<std::unique_ptr<FakeSizingBar>> sizingBars;
};

// The frame's side, recording its operations; the docking layout is the
// real one.
class RecordingFrameImpl : public CKIVFrameImpl {
 public:
  using CKIVFrameImpl::CKIVFrameImpl;
  bool IsUserToolbar(int barId) const override { return barId >= 300 && barId <= 310; }
  void LoadUserToolbars(const std::string& path) override { Note("user toolbars load " + path); }
  void SaveUserToolbars(const std::string& path, bool own) override {
    Note("user toolbars save " + path + (own ? " own" : " all"));
  }
  void LoadTearOffBars(const std::string& path) override { Note("tear-offs load " + path); }
  void SaveTearOffBars(const std::string& path, bool own) override {
    Note("tear-offs save " + path + (own ? " own" : " all"));
  }
  void DeleteHiddenTearOffBars() override { Note("hidden tear-offs delete"); }
  bool LoadDockState(const std::string& section, bool force) override {
    const bool applied = CKIVFrameImpl::LoadDockState(section, force);
    Note("dock load " + section + (force ? " forced" : "") + (applied ? " applied" : ""));
    return applied;
  }
  bool SaveDockState(const std::string& section) override {
    Note("dock save " + section);
    return CKIVFrameImpl::SaveDockState(section);
  }
};

class RecordingMouse : public CKIVMouseManager {
 public:
  bool LoadState(const std::string& path) override {
    Note("mouse load " + path);
    return true;
  }
  bool SaveState(const std::string& path) override {
    Note("mouse save " + path);
    return true;
  }
};

class RecordingKeyboard : public CKIVKeyboardManager {
 public:
  bool LoadState(const std::string& path, Window* frame) override {
    Note("keyboard load " + path + " " + (frame ? frame->GetText() : "none"));
    return true;
  }
  bool SaveState(const std::string& path, Window* frame) override {
    Note("keyboard save " + path + " " + (frame ? frame->GetText() : "none"));
    return true;
  }
};

class RecordingContextMenus : public CKIVContextMenuManager {
 public:
  bool LoadState(const std::string& path) override {
    Note("context menus load " + path);
    return true;
  }
  bool SaveState(const std::string& path) override {
    Note("context menus save " + path);
    return true;
  }
  bool ShowPopupMenu(uint32_t menuId, int32_t x, int32_t y, Window* owner, bool) override {
    Note("popup " + std::to_string(menuId) + " at " + std::to_string(x) + "," + std::to_string(y) +
         " for " + (owner ? owner->GetText() : "none"));
    return true;
  }
};

class RecordingTools : public CKIVUserToolsManager {
 public:
  explicit RecordingTools(const ui::RuntimeClass* toolClass = CKIVUserTool::Class())
      : CKIVUserToolsManager(33345, 5000, 5007, toolClass) {}
  bool LoadState(const std::string& path) override {
    Note("tools load " + path);
    return true;
  }
  bool SaveState(const std::string& path) override {
    Note("tools save " + path);
    return true;
  }
};

class RecordingWorkspace : public CKIVWorkspace {
 public:
  using CKIVWorkspace::CKIVWorkspace;
  void PreLoadState() override { Note("pre-load"); }
  void AfterLoadState() override { Note("after load"); }
  void BeforeSaveState() override { Note("before save"); }
  void AfterSaveState() override { Note("after save"); }
};

std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class WorkspaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_::ResetPlatform();
    testing_::UseManualClock();
    ClearSettings();
    Log().clear();
    testing_::ClearEventSoundRequests();
    previousBars_ = SetKIVBarServices(&bars);
    ASSERT_TRUE(frame.Make(Rect{100, 100, 700, 500}));
    for (int i = 0; i < 4; ++i)
      ASSERT_TRUE(barWindows[i].Make(&frame, 201 + i));
    ASSERT_TRUE(userBar.Make(&frame, 300));
    ASSERT_TRUE(ui::DockControlBar(&frame, &barWindows[0], idw::kDockBarTop));
    ASSERT_TRUE(ui::DockControlBar(&frame, &barWindows[1], idw::kDockBarLeft));
    ASSERT_TRUE(ui::DockControlBar(&frame, &barWindows[2], idw::kDockBarTop));
    ASSERT_TRUE(ui::FloatControlBar(&frame, &barWindows[3], Point{400, 300}));
    ASSERT_TRUE(ui::DockControlBar(&frame, &userBar, idw::kDockBarBottom));
    testing_::RunUntilIdle();
  }
  void TearDown() override {
    settings_testing::FailFileWrites(false);
    SetKIVBarServices(previousBars_);
    testing_::ResetPlatform();
    ClearSettings();
  }
  static void ClearSettings() {
    AppProfile().RemoveSectionTree(kSection);
    AppProfile().Flush();
  }

  // The toolbars of a frame as the framework lists them: two plain ones, a
  // locked one, a user-defined one and one without a window.
  void AddFrameToolbars() {
    bars.AddToolbar("A", &barWindows[0]);
    bars.AddToolbar("Locked", &barWindows[1], true);
    bars.AddToolbar("User", &userBar);
    bars.AddToolbar("Gone", nullptr);
    bars.AddToolbar("B", &barWindows[2]);
    bars.sizingBars.push_back(std::make_unique<FakeSizingBar>("S", &barWindows[3]));
    bars.sizingBars.push_back(std::make_unique<FakeSizingBar>("Gone", nullptr));
  }

  FakeBars bars;
  TestFrame frame;
  TestBar barWindows[4];
  TestBar userBar;
  RecordingFrameImpl impl{&frame};

 private:
  KIVBarServices* previousBars_ = nullptr;
};

TEST_F(WorkspaceTest, LoadAndSaveWalkEveryPartInOrder) {
  AddFrameToolbars();
  RecordingMouse mouse;
  RecordingContextMenus menus;
  RecordingKeyboard keyboard;
  RecordingTools tools;
  RecordingWorkspace workspace(true);

  workspace.LoadState(kSection, &impl);
  const std::string p = workspace.GetRegSectionPath();
  const std::string sizing = std::string(kSection) + "\\SizingBars";
  // Locked bars, the frame's user-defined bars and bars without a window
  // take no part; the sizing bars use the profile section.
  EXPECT_EQ(Log(), (std::vector<std::string>{
                       "pre-load",
                       "parameters load " + p,
                       "images off",
                       "rebars load " + p + " Frame",
                       "toolbar A load " + p,
                       "toolbar B load " + p,
                       "sizing S load " + sizing,
                       "user toolbars load " + p,
                       "tear-offs load " + p,
                       "dock load Settings",
                       "mouse load " + p,
                       "context menus load " + p,
                       "keyboard load " + p + " Frame",
                       "tools load " + p,
                       "images on",
                       "after load",
                   }));

  Log().clear();
  workspace.SaveState(nullptr, &impl);
  EXPECT_EQ(Log(), (std::vector<std::string>{
                       "before save",
                       "parameters save " + p,
                       "dock save Settings",
                       "toolbar A save " + p,
                       "toolbar B save " + p,
                       "sizing S save " + sizing,
                       "user toolbars save " + p + " all",
                       "tear-offs save " + p + " all",
                       "rebars save " + p + " Frame",
                       "user images save",
                       "mouse save " + p,
                       "context menus save " + p,
                       "keyboard save " + p + " Frame",
                       "tools save " + p,
                       "after save",
                   }));
}

// Without a frame only the toolbar parameters and the managers take part;
// without a mouse manager its steps are skipped and double-clicks do
// nothing.
TEST_F(WorkspaceTest, WithoutFrameOrMouseManagerTheirStepsAreSkipped) {
  AddFrameToolbars();
  RecordingContextMenus menus;
  RecordingKeyboard keyboard;
  RecordingTools tools;
  RecordingWorkspace workspace(false);
  workspace.SetSectionName(kSection);
  const std::string p = workspace.GetRegSectionPath();

  workspace.LoadState();
  workspace.SaveState();
  EXPECT_EQ(Log(), (std::vector<std::string>{
                       "pre-load",
                       "parameters load " + p,
                       "context menus load " + p,
                       "keyboard load " + p + " none",
                       "tools load " + p,
                       "after load",
                       "before save",
                       "parameters save " + p,
                       "user images save",
                       "context menus save " + p,
                       "keyboard save " + p + " none",
                       "tools save " + p,
                       "after save",
                   }));
  EXPECT_FALSE(workspace.OnViewDoubleClick(&frame.view, 1));
  EXPECT_TRUE(testing_::EventSoundRequests().empty());
  EXPECT_TRUE(frame.commands.empty());
}

// A toolbar whose resource changed since its state was stored makes every
// toolbar with a window refresh its images and the frame lay itself out
// again, but only while toolbars keep their resource buttons; the force
// flag does it always.
TEST_F(WorkspaceTest, ChangedResourceRefreshesEveryToolbar) {
  struct Case {
    bool resourceUpdate;
    bool forceReset;
    bool changed;
    bool refresh;
  };
  const Case cases[] = {
      {true, false, true, true},
      {true, false, false, false},
      {false, false, true, false},
      {false, true, false, true},
  };
  AddFrameToolbars();
  RecordingMouse mouse;
  RecordingContextMenus menus;
  RecordingKeyboard keyboard;
  RecordingTools tools;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "update " << c.resourceUpdate << " force " << c.forceReset
                                    << " changed " << c.changed);
    bars.toolbars[4]->resourceChanged = c.changed;  // "B"
    RecordingWorkspace workspace(c.resourceUpdate);
    workspace.forceReset = c.forceReset;
    Log().clear();
    workspace.LoadState(kSection, &impl);
    std::vector<std::string> refreshed;
    for (const std::string& entry : Log())
      if (entry.ends_with(" refresh") || entry.starts_with("recalc")) refreshed.push_back(entry);
    if (c.refresh) {
      EXPECT_EQ(refreshed, (std::vector<std::string>{
                               "toolbar A refresh",
                               "toolbar Locked refresh",
                               "toolbar User refresh",
                               "toolbar B refresh",
                               "recalc Frame",
                           }));
    } else {
      EXPECT_TRUE(refreshed.empty());
    }
    // The tail of the load: the managers, image registration back on (only
    // when it was switched off), the refresh, then the hook.
    const std::string p = workspace.GetRegSectionPath();
    std::vector<std::string> tail = {
        "mouse load " + p,
        "context menus load " + p,
        "keyboard load " + p + " Frame",
        "tools load " + p,
    };
    if (c.resourceUpdate) tail.push_back("images on");
    tail.insert(tail.end(), refreshed.begin(), refreshed.end());
    tail.push_back("after load");
    ASSERT_GE(Log().size(), tail.size());
    EXPECT_EQ(std::vector<std::string>(Log().end() - std::ptrdiff_t(tail.size()), Log().end()),
              tail);
  }
}

// With the own-frame rule, bars of another frame are left alone; a bar
// floating in its own frame's floating frame still counts as the frame's,
// and so does a bar of a frame window the frame owns. A frame that is owned
// by another keeps its own bars.
TEST_F(WorkspaceTest, OwnFrameOnlyLeavesOtherFramesBars) {
  TestFrame other;
  ASSERT_TRUE(other.Make(Rect{50, 50, 400, 300}, "Other"));
  TestBar otherBar;
  ASSERT_TRUE(otherBar.Make(&other, 401));
  ASSERT_TRUE(ui::DockControlBar(&other, &otherBar, idw::kDockBarTop));
  TestFrame owned;
  ASSERT_TRUE(owned.Make(Rect{80, 80, 420, 320}, "Owned", &frame));
  ASSERT_EQ(owned.GetOwner(), &frame);
  TestBar ownedBar;
  ASSERT_TRUE(ownedBar.Make(&owned, 402));
  ASSERT_TRUE(ui::DockControlBar(&owned, &ownedBar, idw::kDockBarTop));
  testing_::RunUntilIdle();
  RecordingFrameImpl ownedImpl{&owned};
  bars.AddToolbar("Docked", &barWindows[0]);
  bars.AddToolbar("Floating", &barWindows[3]);
  bars.AddToolbar("Elsewhere", &otherBar);
  bars.AddToolbar("Owned", &ownedBar);
  bars.sizingBars.push_back(std::make_unique<FakeSizingBar>("Here", &barWindows[1]));
  bars.sizingBars.push_back(std::make_unique<FakeSizingBar>("There", &other.view));
  bars.sizingBars.push_back(std::make_unique<FakeSizingBar>("InOwned", &owned.view));

  struct Case {
    CKIVFrameImpl* frameImpl;
    bool own;
    std::vector<std::string> bars;  // chosen, in list order, for each step
  };
  const Case cases[] = {
      {&impl,
       false,
       {"toolbar Docked", "toolbar Floating", "toolbar Elsewhere", "toolbar Owned", "sizing Here",
        "sizing There", "sizing InOwned"}},
      {&impl,
       true,
       {"toolbar Docked", "toolbar Floating", "toolbar Owned", "sizing Here", "sizing InOwned"}},
      {&ownedImpl, true, {"toolbar Owned", "sizing InOwned"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frameImpl->FrameWindow()->GetText() << " own " << c.own);
    RecordingWorkspace workspace;
    workspace.ownFrameOnly = c.own;
    Log().clear();
    workspace.LoadState(kSection, c.frameImpl);
    workspace.SaveState(kSection, c.frameImpl);
    // "toolbar Docked load <path>" gives "toolbar Docked"; the frame's
    // user-defined and tear-off saves give their own-frame argument.
    std::vector<std::string> barSteps;
    for (const std::string& entry : Log()) {
      const size_t second = entry.find(' ', entry.find(' ') + 1);
      if (entry.starts_with("toolbar") || entry.starts_with("sizing"))
        barSteps.push_back(entry.substr(0, second));
      else if (entry.starts_with("user toolbars save") || entry.starts_with("tear-offs save"))
        barSteps.push_back(entry.substr(0, entry.find(' ')) + entry.substr(entry.rfind(' ')));
    }
    std::vector<std::string> want;
    for (const char* step : {"load", "save"}) {
      want.insert(want.end(), c.bars.begin(), c.bars.end());
      if (std::string(step) == "save") {
        want.push_back(c.own ? "user own" : "user all");
        want.push_back(c.own ? "tear-offs own" : "tear-offs all");
      }
    }
    EXPECT_EQ(barSteps, want);
  }
}

// The frame's docking layout is saved with the interface state and applied
// at load; a layout naming a bar the frame does not have is ignored unless
// forced, and then the bars the frame has go where it says.
TEST_F(WorkspaceTest, DockingLayoutComesBackUnlessItNamesMissingBars) {
  RecordingWorkspace workspace;
  workspace.SaveState(kSection, &impl);
  EXPECT_EQ(AppProfile().GetInt("Settings\\ControlBars-Summary", "Bars", -1), 5);
  const ui::SavedBarLayout saved = ui::GetBarLayout(&frame);

  // Everything moves.
  ASSERT_TRUE(ui::DockControlBar(&frame, &barWindows[0], idw::kDockBarBottom));
  ASSERT_TRUE(ui::FloatControlBar(&frame, &barWindows[1], Point{200, 200}));
  ASSERT_TRUE(ui::DockControlBar(&frame, &barWindows[3], idw::kDockBarRight));
  testing_::RunUntilIdle();

  workspace.LoadState(kSection, &impl);
  testing_::RunUntilIdle();
  EXPECT_EQ(Log()[Log().size() - 2], "dock load Settings applied");
  const ui::SavedBarLayout restored = ui::GetBarLayout(&frame);
  for (const ui::BarPlacement& want : saved.bars) {
    SCOPED_TRACE(want.id);
    const ui::BarPlacement* got = restored.Find(want.id);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->floating, want.floating);
    EXPECT_EQ(got->dockBarId, want.dockBarId);
  }

  // A stored layout with a bar this program no longer makes.
  ui::SavedBarLayout withGhost = saved;
  ui::BarPlacement ghost;
  ghost.id = 777;
  ghost.dockBarId = idw::kDockBarTop;
  withGhost.bars.push_back(ghost);
  ASSERT_TRUE(ui::SaveBarLayout(withGhost, kSection, AppProfile()));
  ASSERT_TRUE(ui::DockControlBar(&frame, &barWindows[0], idw::kDockBarBottom));
  testing_::RunUntilIdle();
  Log().clear();
  workspace.LoadState(kSection, &impl);
  testing_::RunUntilIdle();
  EXPECT_EQ(Log()[Log().size() - 2], "dock load Settings");  // before "after load"
  EXPECT_EQ(ui::GetBarLayout(&frame).Find(201)->dockBarId, idw::kDockBarBottom);

  workspace.forceDockState = true;
  Log().clear();
  workspace.LoadState(kSection, &impl);
  testing_::RunUntilIdle();
  EXPECT_EQ(Log()[Log().size() - 2], "dock load Settings forced applied");
  EXPECT_EQ(ui::GetBarLayout(&frame).Find(201)->dockBarId, idw::kDockBarTop);
}

TEST_F(WorkspaceTest, SavingDisabledWritesNothing) {
  AddFrameToolbars();
  RecordingKeyboard keyboard;
  RecordingWorkspace workspace;
  workspace.saveEnabled = false;
  EXPECT_FALSE(workspace.SaveState(kSection, &impl));
  EXPECT_TRUE(Log().empty());
  EXPECT_FALSE(AppProfile().Has("Settings\\ControlBars-Summary", "Bars"));
  EXPECT_FALSE(AppProfile().Has("Settings\\KIVControlBarVersion", "Major"));
}

// The stored version is what toolbars see while they load (-1 when none was
// stored); after every load it is the current one.
TEST_F(WorkspaceTest, StoredVersionIsSeenDuringLoadAndCurrentAfter) {
  FakeToolbar* toolbar = bars.AddToolbar("A", &barWindows[0]);
  struct Case {
    bool stored;
    int32_t major;
    int32_t minor;
  };
  for (const Case& c : {Case{false, -1, -1}, Case{true, 4, 90}, Case{true, 6, 2}}) {
    SCOPED_TRACE(c.major);
    ClearSettings();
    if (c.stored) {
      AppProfile().WriteInt("Settings\\KIVControlBarVersion", "Major", c.major);
      AppProfile().WriteInt("Settings\\KIVControlBarVersion", "Minor", c.minor);
    }
    RecordingWorkspace workspace;
    EXPECT_EQ(workspace.StoredMajor(), -1);
    EXPECT_TRUE(workspace.LoadState(kSection, &impl));
    EXPECT_EQ(toolbar->seenMajor, c.major);
    EXPECT_EQ(toolbar->seenMinor, c.minor);
    EXPECT_EQ(workspace.StoredMajor(), kKIVStateMajor);
    EXPECT_EQ(workspace.StoredMinor(), kKIVStateMinor);
  }
}

// A first run finds nothing and leaves everything as built; the save at
// the end writes the whole tree, version 5.51 included, into the file.
TEST_F(WorkspaceTest, FirstRunLoadsNothingAndSavesTheWholeTree) {
  AddFrameToolbars();
  const std::string root = "SOFTWARE\\Serivox\\" + ExecutableProfileName() + "\\";
  RecordingWorkspace workspace(true);
  workspace.SetSectionName(kSection);
  EXPECT_EQ(workspace.GetRegSectionPath(), root + "Settings\\");
  EXPECT_EQ(workspace.GetRegSectionPath("WindowPlacement"), root + "Settings\\WindowPlacement\\");

  const ui::SavedBarLayout built = ui::GetBarLayout(&frame);
  workspace.LoadState(nullptr, &impl);
  EXPECT_EQ(bars.toolbars[0]->seenMajor, -1);
  // Nothing stored: no layout applied.
  EXPECT_NE(std::find(Log().begin(), Log().end(), "dock load Settings"), Log().end());
  EXPECT_EQ(ui::GetBarLayout(&frame).BarIds(), built.BarIds());

  ASSERT_TRUE(workspace.SaveState(nullptr, &impl));
  SettingsStore file(AppProfile().Path());
  int32_t major = 0, minor = 0;
  EXPECT_TRUE(file.ReadInt("Settings\\KIVControlBarVersion", "Major", &major));
  EXPECT_TRUE(file.ReadInt("Settings\\KIVControlBarVersion", "Minor", &minor));
  EXPECT_EQ(major, 5);
  EXPECT_EQ(minor, 51);
  ui::SavedBarLayout layout;
  EXPECT_EQ(ui::LoadBarLayout(kSection, file, &layout), ui::BarLayoutResult::kOk);
  EXPECT_EQ(layout.BarIds(), built.BarIds());

  // The whole tree goes with DeleteState; a second delete finds nothing.
  EXPECT_TRUE(workspace.DeleteState());
  EXPECT_FALSE(SettingsStore(AppProfile().Path()).HasSection(kSection));
  EXPECT_FALSE(workspace.DeleteState());
}

// A file that cannot be written makes the save fail as a whole and leaves
// the file as it was.
TEST_F(WorkspaceTest, FailedFileWriteFailsTheSaveAndKeepsTheFile) {
  RecordingWorkspace workspace;
  ASSERT_TRUE(workspace.SaveState(kSection, &impl));
  const std::string before = FileBytes(AppProfile().Path());
  ASSERT_FALSE(before.empty());

  ASSERT_TRUE(ui::DockControlBar(&frame, &barWindows[0], idw::kDockBarBottom));
  testing_::RunUntilIdle();
  settings_testing::FailFileWrites(true);
  EXPECT_FALSE(workspace.SaveState(kSection, &impl));
  EXPECT_FALSE(workspace.WriteMainWindowPlacement(Rect{1, 2, 3, 4}, 0, 1));
  settings_testing::FailFileWrites(false);
  EXPECT_EQ(FileBytes(AppProfile().Path()), before);
}

TEST_F(WorkspaceTest, PlacementRoundTripNeedsAllThreeValues) {
  RecordingWorkspace workspace;
  workspace.SetSectionName(kSection);
  Rect rect{1, 2, 3, 4};
  int32_t flags = 7, show = 7;
  EXPECT_FALSE(workspace.ReadMainWindowPlacement(&rect, &flags, &show));

  ASSERT_TRUE(workspace.WriteMainWindowPlacement(Rect{-10, 20, 630, 470}, 2, 3));
  ASSERT_TRUE(workspace.ReadMainWindowPlacement(&rect, &flags, &show));
  EXPECT_EQ(rect.left, -10);
  EXPECT_EQ(rect.top, 20);
  EXPECT_EQ(rect.right, 630);
  EXPECT_EQ(rect.bottom, 470);
  EXPECT_EQ(flags, 2);
  EXPECT_EQ(show, 3);
  // The values reached the file.
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(SettingsStore(AppProfile().Path())
                  .ReadBytes("Settings\\WindowPlacement", "MainWindowRect", &bytes));
  EXPECT_EQ(bytes.size(), 16u);

  AppProfile().Remove("Settings\\WindowPlacement", "Flags");
  EXPECT_FALSE(workspace.ReadMainWindowPlacement(&rect, &flags, &show));
}

// Closing the frame: hidden tear-off bars go first, then the interface
// state is saved, then the placement: the normal rectangle, maximised kept
// and anything else stored as normal.
TEST_F(WorkspaceTest, ClosingFrameSavesStateThenPlacement) {
  RecordingWorkspace workspace;
  workspace.SetSectionName(kSection);
  struct Case {
    int show;
    int32_t stored;
  };
  for (const Case& c :
       {Case{sw::kShowNormal, 1}, Case{sw::kShowMaximized, 3}, Case{sw::kShowMinimized, 1}}) {
    SCOPED_TRACE(c.show);
    frame.Show(sw::kRestore);
    frame.MoveWindow(Rect{120, 90, 720, 490});
    frame.Show(c.show);
    testing_::RunUntilIdle();
    Log().clear();
    impl.OnFrameClosing();
    ASSERT_GE(Log().size(), 3u);
    EXPECT_EQ(Log()[0], "hidden tear-offs delete");
    EXPECT_EQ(Log()[1], "before save");
    EXPECT_EQ(Log().back(), "after save");
    Rect rect;
    int32_t flags = -1, show = -1;
    ASSERT_TRUE(workspace.ReadMainWindowPlacement(&rect, &flags, &show));
    EXPECT_EQ(show, c.stored);
    EXPECT_EQ(rect.left, 120);
    EXPECT_EQ(rect.top, 90);
    EXPECT_EQ(rect.right, 720);
    EXPECT_EQ(rect.bottom, 490);
  }
  // Loading the frame loads the state for it.
  Log().clear();
  impl.OnFrameLoaded();
  EXPECT_EQ(Log().front(), "pre-load");
  EXPECT_NE(
      std::find(Log().begin(), Log().end(), "tear-offs load " + workspace.GetRegSectionPath()),
      Log().end());
}

// The stored show command (maximised kept, anything else normal) replaces
// the start's unless the program was started minimised, maximised or not
// activated; the stored rectangle, clipped to the work area, becomes the
// creation rectangle when the two overlap.
TEST_F(WorkspaceTest, RestorePlacementFollowsTheStartsShowCommand) {
  RecordingWorkspace workspace;
  workspace.SetSectionName(kSection);
  Rect create{5, 6, 7, 8};
  int show = sw::kShowNormal;
  impl.RestorePlacement(&create, &show);  // nothing stored: nothing changes
  EXPECT_EQ(create.left, 5);
  EXPECT_EQ(show, sw::kShowNormal);

  const Rect work = ui::GetWorkArea();
  for (int32_t stored : {sw::kShowMaximized, sw::kShowNormal, sw::kShowMinimized}) {
    ASSERT_TRUE(workspace.WriteMainWindowPlacement(Rect{10, 20, 300, 200}, 0, stored));
    const int fromStore = stored == sw::kShowMaximized ? sw::kShowMaximized : sw::kShowNormal;
    const struct {
      int start;
      int want;
    } cases[] = {
        {sw::kHide, fromStore},    {sw::kShowNormal, fromStore},     {sw::kShowMinimized, 2},
        {sw::kShowMaximized, 3},   {sw::kShowNoActivate, fromStore}, {sw::kShow, fromStore},
        {sw::kMinimize, 6},        {sw::kShowMinNoActive, 7},        {sw::kShowNA, fromStore},
        {sw::kRestore, fromStore},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << "stored " << stored << " start " << c.start);
      show = c.start;
      impl.RestorePlacement(&create, &show);
      EXPECT_EQ(show, c.want);
    }
  }

  struct RectCase {
    Rect stored;
    Rect want;
  };
  const RectCase rects[] = {
      {Rect{10, 20, 300, 200}, Rect{10, 20, 300, 200}},
      {Rect{-50, -40, 300, 200}, Rect{work.left, work.top, 300, 200}},
      {Rect{work.right - 100, 20, work.right + 500, 200},
       Rect{work.right - 100, 20, work.right, 200}},
      // Wholly outside: the creation rectangle stays.
      {Rect{work.right + 10, 20, work.right + 300, 200}, Rect{5, 6, 7, 8}},
  };
  for (const RectCase& c : rects) {
    SCOPED_TRACE(testing::Message() << c.stored.left << "," << c.stored.top);
    ASSERT_TRUE(workspace.WriteMainWindowPlacement(c.stored, 0, 1));
    create = Rect{5, 6, 7, 8};
    show = sw::kShowNormal;
    impl.RestorePlacement(&create, &show);
    EXPECT_EQ(create.left, c.want.left);
    EXPECT_EQ(create.top, c.want.top);
    EXPECT_EQ(create.right, c.want.right);
    EXPECT_EQ(create.bottom, c.want.bottom);
  }
}

// A tool whose runs are counted, so that a double-click on a tool's command
// shows it ran rather than being sent as a command.
int g_toolRuns = 0;
class CountingTool : public CKIVUserTool {
 public:
  static const ui::RuntimeClass* Class() {
    static const ui::RuntimeClass* cls =
        ui::RegisterRuntimeClass("WorkspaceTestCountingTool", CKIVUserTool::Class(), 1,
                                 [] { return static_cast<ui::RuntimeObject*>(new CountingTool); });
    return cls;
  }
  const ui::RuntimeClass* GetRuntimeClass() const override { return Class(); }
  bool Run() override {
    ++g_toolRuns;
    return true;
  }
};

TEST_F(WorkspaceTest, DoubleClickCommandsBeepRunToolsOrGoToTheFrame) {
  RecordingWorkspace workspace;
  RecordingMouse mouse;
  mouse.AddView(1, "Glyph");
  mouse.SetViewCommand(1, 40001);
  ASSERT_EQ(mouse.GetViewCommand(1), 40001u);
  mouse.AddView(2, "Font");
  mouse.SetViewCommand(2, 0xFFFFFFFFu);
  mouse.AddView(3, "Metrics");  // no command

  TestFrame mainFrame;
  ASSERT_TRUE(mainFrame.Make(Rect{0, 0, 300, 200}, "Main"));
  // Put back even when an assertion below ends the case early.
  struct MainWindowRestorer {
    Window* previous;
    ~MainWindowRestorer() { ui::SetMainWindow(previous); }
  } restoreMain{ui::SetMainWindow(&mainFrame)};

  struct Case {
    Window* window;
    int view;
    bool result;
    bool beep;
    std::vector<int> frameCommands;
    std::vector<int> mainCommands;
  };
  const Case cases[] = {
      {&frame.view, 1, true, false, {40001}, {}},
      {nullptr, 1, true, false, {}, {40001}},
      {&frame.view, 2, false, true, {}, {}},
      {&frame.view, 3, false, true, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "view " << c.view << (c.window ? " in frame" : ""));
    frame.commands.clear();
    mainFrame.commands.clear();
    testing_::ClearEventSoundRequests();
    EXPECT_EQ(workspace.OnViewDoubleClick(c.window, c.view), c.result);
    EXPECT_EQ(testing_::EventSoundRequests(),
              c.beep ? std::vector<std::string>{"beep"} : std::vector<std::string>{});
    EXPECT_EQ(frame.commands, c.frameCommands);
    EXPECT_EQ(mainFrame.commands, c.mainCommands);
  }

  // A command of a user tool runs the tool.
  RecordingTools tools(CountingTool::Class());
  CKIVUserTool* tool = tools.AddTool();
  ASSERT_NE(tool, nullptr);
  ASSERT_NE(tool->commandId, 0u);
  mouse.SetViewCommand(1, tool->commandId);
  frame.commands.clear();
  testing_::ClearEventSoundRequests();
  g_toolRuns = 0;
  EXPECT_TRUE(workspace.OnViewDoubleClick(&frame.view, 1));
  EXPECT_EQ(g_toolRuns, 1);
  EXPECT_TRUE(frame.commands.empty());
  EXPECT_TRUE(testing_::EventSoundRequests().empty());
}

TEST_F(WorkspaceTest, PopupMenusGoThroughTheContextMenuManager) {
  RecordingWorkspace workspace;
  EXPECT_FALSE(workspace.ShowPopupMenu(417, Point{30, 40}, &frame));
  RecordingContextMenus menus;
  EXPECT_TRUE(workspace.ShowPopupMenu(417, Point{30, 40}, &frame));
  EXPECT_EQ(Log(), std::vector<std::string>{"popup 417 at 30,40 for Frame"});
}

// The workspace creates each manager once, deletes only those it created,
// and stops being the workspace when it goes.
TEST_F(WorkspaceTest, ManagersAreCreatedOnceAndDeletedWithTheirWorkspace) {
  {
    RecordingWorkspace workspace;
    EXPECT_EQ(GetWorkspace(), &workspace);
    EXPECT_TRUE(workspace.CreateKeyboardManager());
    EXPECT_FALSE(workspace.CreateKeyboardManager());
    EXPECT_TRUE(workspace.CreateUserToolsManager(33345, 5000, 5007, CKIVUserTool::Class()));
    EXPECT_FALSE(workspace.CreateUserToolsManager(1, 2, 3, CKIVUserTool::Class()));
    ASSERT_NE(g_pUserToolsManager, nullptr);
    EXPECT_EQ(g_pUserToolsManager->PlaceholderCommand(), 33345u);
    EXPECT_EQ(g_pUserToolsManager->FirstCommand(), 5000u);
    EXPECT_EQ(g_pUserToolsManager->LastCommand(), 5007u);
    EXPECT_EQ(g_pUserToolsManager->ToolClass(), CKIVUserTool::Class());
    EXPECT_TRUE(workspace.CreateTearOffManager(nullptr, 32782, 32791));
    EXPECT_FALSE(workspace.CreateTearOffManager("Other", 1, 2));
    ASSERT_NE(g_pTearOffManager, nullptr);
    // Without a path of its own the manager keeps the workspace's.
    EXPECT_EQ(g_pTearOffManager->RegistryPath(), workspace.GetRegSectionPath());
    EXPECT_EQ(g_pTearOffManager->FirstId(), 32782u);
    EXPECT_EQ(g_pTearOffManager->LastId(), 32791u);
    // The context menu manager comes on first use.
    EXPECT_EQ(g_pContextMenuManager, nullptr);
    CKIVContextMenuManager* menus = workspace.GetContextMenuManager();
    EXPECT_NE(menus, nullptr);
    EXPECT_EQ(workspace.GetContextMenuManager(), menus);
    EXPECT_FALSE(workspace.CreateContextMenuManager());
  }
  EXPECT_EQ(GetWorkspace(), nullptr);
  EXPECT_EQ(g_pKeyboardManager, nullptr);
  EXPECT_EQ(g_pUserToolsManager, nullptr);
  EXPECT_EQ(g_pTearOffManager, nullptr);
  EXPECT_EQ(g_pContextMenuManager, nullptr);

  // Managers made elsewhere stay when the workspace goes.
  RecordingKeyboard keyboard;
  RecordingMouse mouse;
  {
    RecordingWorkspace workspace;
    EXPECT_FALSE(workspace.CreateKeyboardManager());
  }
  EXPECT_EQ(g_pKeyboardManager, &keyboard);
  EXPECT_EQ(g_pMouseManager, &mouse);
}

// A manager the workspace created but someone else deleted and replaced is
// not the workspace's to delete.
TEST_F(WorkspaceTest, WorkspaceDeletesOnlyTheManagerItCreated) {
  std::unique_ptr<RecordingKeyboard> replacement;
  std::unique_ptr<RecordingContextMenus> replacementMenus;
  {
    RecordingWorkspace workspace;
    ASSERT_TRUE(workspace.CreateKeyboardManager());
    ASSERT_NE(workspace.GetContextMenuManager(), nullptr);
    delete g_pKeyboardManager;
    delete g_pContextMenuManager;
    replacement = std::make_unique<RecordingKeyboard>();
    replacementMenus = std::make_unique<RecordingContextMenus>();
  }
  EXPECT_EQ(g_pKeyboardManager, replacement.get());
  EXPECT_EQ(g_pContextMenuManager, replacementMenus.get());
  replacement.reset();
  replacementMenus.reset();

  // The allocator may well put the replacement where the deleted one lay;
  // this makes it so.
  CKIVKeyboardManager* sameAddress = nullptr;
  {
    RecordingWorkspace workspace;
    ASSERT_TRUE(workspace.CreateKeyboardManager());
    sameAddress = g_pKeyboardManager;
    sameAddress->~CKIVKeyboardManager();
    new (sameAddress) CKIVKeyboardManager();
  }
  ASSERT_EQ(g_pKeyboardManager, sameAddress);
  delete sameAddress;
}

// The tear-off manager is made whatever the id range; an unusable range
// only leaves it without ids.
TEST_F(WorkspaceTest, CreateTearOffManagerAnswersWhetherItMadeOne) {
  struct Case {
    uint32_t first;
    uint32_t last;
  };
  for (const Case& c : {Case{32782, 32791}, Case{0, 5}, Case{9, 3}}) {
    SCOPED_TRACE(testing::Message() << c.first << ".." << c.last);
    RecordingWorkspace workspace;
    EXPECT_TRUE(workspace.CreateTearOffManager("TearOff", c.first, c.last));
    EXPECT_NE(g_pTearOffManager, nullptr);
    EXPECT_FALSE(workspace.CreateTearOffManager("TearOff", 1, 2));
  }
  EXPECT_EQ(g_pTearOffManager, nullptr);
}

// The program has one workspace; a second one made for a while (a test's,
// say) hands the place back when it goes.
TEST_F(WorkspaceTest, SecondWorkspaceGivesThePlaceBack) {
  {
    RecordingWorkspace first;
    {
      RecordingWorkspace second;
      EXPECT_EQ(GetWorkspace(), &second);
    }
    EXPECT_EQ(GetWorkspace(), &first);
  }
  EXPECT_EQ(GetWorkspace(), nullptr);
}

// A tear-off menu text: the character 1, the id, and the name after the
// last character 1. Ids too large for 32 bits stay at the largest.
TEST(TearOffManagerTest, ParseItemTextReadsTheIdAndKeepsTheName) {
  struct Case {
    const char* text;  // '|' stands for the character 1
    uint32_t id;
    const char* rest;
  };
  const Case cases[] = {
      {"Plain", 0, "Plain"},
      {"", 0, ""},
      {"|32782|Tools", 32782, "Tools"},
      {"|7|a|b", 7, "b"},
      {"||Name", 0, "Name"},
      {"|4294967289|x", 4294967289u, "x"},
      {"|4294967290|x", 4294967290u, "x"},
      {"|4294967294|x", 4294967294u, "x"},
      {"|4294967295|x", 0xFFFFFFFFu, "x"},
      {"|4294967296|x", 0xFFFFFFFFu, "x"},
      {"|99999999999999999999999999|x", 0xFFFFFFFFu, "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string text = c.text;
    std::replace(text.begin(), text.end(), '|', '\1');
    EXPECT_EQ(CKIVTearOffManager::ParseItemText(&text), c.id);
    EXPECT_EQ(text, c.rest);
  }
}

}  // namespace
