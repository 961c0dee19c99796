// A window's place stored as five integers of a settings section: what a
// restore does with each combination of stored values and parts asked for,
// and what a save writes.
#include "app/window_placement.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/application.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "settings/settings_store.h"

namespace {

using ui::Rect;
namespace testing_ui = ui::testing;

// Every case keeps its values under this one section and tells them apart by prefix, so removing
// the section clears them all.
constexpr const char* kSection = "PlacementTest";
// Given as left, top, right, bottom, so the window starts 400 wide and 300 high. A restore that
// moves without sizing keeps these: at 30, 40 the far corner becomes 430, 340.
constexpr Rect kStart{100, 100, 500, 400};

// An empty optional means the value is never written, which differs from a stored 0.
struct Stored {
  std::optional<int32_t> x, y, width, height, state;
};

bool SameRect(const Rect& a, const Rect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
std::string Text(const Rect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " - " + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}

// A framed top-level window at kStart, with an application object; the test
// section is removed after each case.
class Placement : public ::testing::Test {
 protected:
  // The class has to be registered before MakeWindow, which creates its window by that class name.
  void SetUp() override {
    testing_ui::ResetPlatform();
    ui::WindowClass cls;
    cls.name = "SxPlacementTest";
    cls.backgroundColor = ui::color::kWindow + 1;
    ui::RegisterWindowClass(cls);
    window_ = MakeWindow();
  }
  // The flush after the removal carries it through to the settings file, which the saving case
  // reads directly.
  void TearDown() override {
    AppProfile().RemoveSectionTree(kSection);
    AppProfile().Flush();
    testing_ui::ResetPlatform();
  }
  std::unique_ptr<ui::Window> MakeWindow() {
    auto window = std::make_unique<ui::Window>();
    EXPECT_TRUE(window->Create("SxPlacementTest", "Placed",
                               ui::ws::kOverlappedWindow | ui::ws::kVisible, 0, kStart, nullptr,
                               0));
    return window;
  }
  // Clears the whole section first, so a value left empty in s is really absent and nothing from
  // an earlier row remains. This also drops values stored under other prefixes.
  static void Store(const char* prefix, const Stored& s) {
    AppProfile().RemoveSectionTree(kSection);
    const std::string p = prefix;
    auto put = [&](const char* name, const std::optional<int32_t>& v) {
      if (v) AppProfile().WriteInt(kSection, p + name, *v);
    };
    put("X", s.x);
    put("Y", s.y);
    put("Width", s.width);
    put("Height", s.height);
    put("State", s.state);
  }

  // Declared before window_, so it is constructed first and destroyed last. Restore and save do
  // nothing without a current application.
  ui::Application app_;
  std::unique_ptr<ui::Window> window_;
};

TEST_F(Placement, RestoreEdgeCases) {
  const Rect work = ui::GetWorkArea();
  // The parts are bits: 1 the position, 2 the size, 4 the state, so 5 is position and state. The
  // expected corner is position plus size: X -1 with width 600 ends at 599. A size of -600 by -500
  // at 700, 600 reaches back to 100, 100, and the edges are swapped so that left and top stay the
  // smaller.
  const struct {
    const char* meaning;
    Stored stored;
    int parts;
    Rect normal;  // the window's normal rectangle afterwards
    bool maximized;
  } cases[] = {
      {"everything stored and asked for", {30, 40, 600, 500, 0}, 7, {30, 40, 630, 540}, false},
      {"no X and Y stored: only sized", {{}, {}, 600, 500, 0}, 7, {100, 100, 700, 600}, false},
      {"X and Y of -1 count as none", {-1, -1, 600, 500, 0}, 3, {100, 100, 700, 600}, false},
      {"only X of -1 is a position", {-1, 40, 600, 500, 0}, 3, {-1, 40, 599, 540}, false},
      {"0 x 0 changes nothing, not even the state", {30, 40, 0, 0, 1}, 7, kStart, false},
      {"an empty width changes nothing", {30, 40, 0, 500, 1}, 7, kStart, false},
      {"State 1 maximises", {30, 40, 600, 500, 1}, 7, {30, 40, 630, 540}, true},
      {"the position alone", {30, 40, 600, 500, 1}, 1, {30, 40, 430, 340}, false},
      {"the size alone", {30, 40, 600, 500, 1}, 2, {100, 100, 700, 600}, false},
      {"position and state without the size", {30, 40, 0, 0, 1}, 5, {30, 40, 430, 340}, true},
      {"the state alone", {30, 40, 600, 500, 1}, 4, kStart, true},
      {"a negative size turns round", {700, 600, -600, -500, 0}, 3, {100, 100, 700, 600}, false},
      {"no part asked for", {30, 40, 600, 500, 1}, 0, kStart, false},
      {"nothing stored", {}, 7, kStart, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meaning);
    // A fresh window at kStart for each row, since the row before may have moved or maximised the
    // last one.
    window_ = MakeWindow();
    Store("Pt", c.stored);
    RestoreWindowPlacement(window_.get(), kSection, "Pt", c.parts);
    // The normal rectangle is compared because a maximised window's own rectangle is the work
    // area, which would hide the restored place.
    const Rect normal = window_->GetPlacement().normalPosition;
    EXPECT_TRUE(SameRect(normal, c.normal)) << Text(normal);
    EXPECT_EQ(window_->IsMaximized(), c.maximized);
    if (c.maximized) {
      EXPECT_TRUE(SameRect(window_->GetWindowRect(), work));
    }
  }
}

TEST_F(Placement, NothingHappensWithoutWhatItNeeds) {
  // State 1 is stored, but parts 3 leaves it out, so the window's own rectangle can be checked
  // directly below.
  Store("", {30, 40, 600, 500, 1});
  // A null prefix is the empty one.
  RestoreWindowPlacement(window_.get(), kSection, nullptr, 3);
  EXPECT_TRUE(SameRect(window_->GetWindowRect(), Rect{30, 40, 630, 540}));

  // Replaces the window just moved, so that staying at kStart shows the calls below changed
  // nothing.
  window_ = MakeWindow();
  RestoreWindowPlacement(nullptr, kSection, "", 7);
  RestoreWindowPlacement(window_.get(), nullptr, "", 7);
  SaveWindowPlacement(nullptr, kSection, "Other", 7);
  EXPECT_TRUE(SameRect(window_->GetWindowRect(), kStart));
  EXPECT_FALSE(AppProfile().Has(kSection, "OtherX"));
}

// A plain TEST, because the fixture's app_ would make an application current.
TEST(PlacementWithoutApplication, DoesNothing) {
  ASSERT_EQ(ui::Application::Current(), nullptr);
  testing_ui::ResetPlatform();
  ui::WindowClass cls;
  cls.name = "SxPlacementTestAlone";
  ui::RegisterWindowClass(cls);
  ui::Window window;
  ASSERT_TRUE(window.Create("SxPlacementTestAlone", "Placed", ui::ws::kPopup | ui::ws::kVisible, 0,
                            kStart, nullptr, 0));
  // Gives the restore a position it could apply, so an unmoved window is not just the result of an
  // empty section.
  AppProfile().WriteInt(kSection, "AloneX", 30);
  AppProfile().WriteInt(kSection, "AloneY", 40);
  RestoreWindowPlacement(&window, kSection, "Alone", 7);
  EXPECT_TRUE(SameRect(window.GetWindowRect(), kStart));
  // The window stands at 100, 100, so a save that ran would replace the stored 30 and add
  // AloneWidth.
  SaveWindowPlacement(&window, kSection, "Alone", 7);
  EXPECT_EQ(AppProfile().GetInt(kSection, "AloneX", 0), 30);
  EXPECT_FALSE(AppProfile().Has(kSection, "AloneWidth"));
  AppProfile().RemoveSectionTree(kSection);
  testing_ui::ResetPlatform();
}

TEST_F(Placement, SaveWritesTheNormalRectangleAndTheStateToTheFile) {
  // Placed before maximising, so the normal rectangle to be saved differs from the one on screen.
  window_->SetWindowPos(nullptr, 30, 40, 600, 500, ui::swp::kNoZOrder);
  window_->Show(ui::sw::kShowMaximized);
  ASSERT_TRUE(window_->IsMaximized());
  SaveWindowPlacement(window_.get(), kSection, "MainWnd", 7);
  // Flushed: the settings file holds the five values.
  SettingsStore file(AppProfile().Path());
  const struct {
    const char* name;
    int32_t value;
  } expected[] = {{"MainWndX", 30},
                  {"MainWndY", 40},
                  {"MainWndWidth", 600},
                  {"MainWndHeight", 500},
                  {"MainWndState", 1}};
  for (const auto& e : expected) {
    SCOPED_TRACE(e.name);
    // A start value that no entry expects, so a read that leaves it untouched fails the
    // comparison.
    int32_t value = -7;
    EXPECT_TRUE(file.ReadInt(kSection, e.name, &value));
    EXPECT_EQ(value, e.value);
  }

  // Only the parts asked for; a window that is not maximised stores 0.
  AppProfile().RemoveSectionTree(kSection);
  window_->Show(ui::sw::kRestore);
  SaveWindowPlacement(window_.get(), kSection, "Half", 5);
  EXPECT_EQ(AppProfile().GetInt(kSection, "HalfX", -7), 30);
  // The default of -7 tells a stored 0 from a value that was never written.
  EXPECT_EQ(AppProfile().GetInt(kSection, "HalfState", -7), 0);
  EXPECT_FALSE(AppProfile().Has(kSection, "HalfWidth"));
  EXPECT_FALSE(AppProfile().Has(kSection, "HalfHeight"));

  // What is saved restores the same place on another window.
  window_->Show(ui::sw::kShowMaximized);
  SaveWindowPlacement(window_.get(), kSection, "Round", 7);
  // Starts at kStart and not maximised, so the place and state checked below can only come from
  // the stored values.
  auto other = MakeWindow();
  RestoreWindowPlacement(other.get(), kSection, "Round", 7);
  EXPECT_TRUE(other->IsMaximized());
  EXPECT_TRUE(SameRect(other->GetPlacement().normalPosition, Rect{30, 40, 630, 540}));
}

}  // namespace
