// The sketch tool's "Sketch" bar in a whole glyph window made by class name
// (headless, in a main frame that plays the registry with the fixture font,
// "A" shown): the window's Sketch command makes the tool and its bar, the
// bar's place comes from the "Drawing_Bar*" profile values, held to the
// screen, and goes back there when the tool ends; and the bar's, the menu's
// and the cursors' resources.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "appkit/wmx_messages.h"
#include "editors/edit_frame_support.h"
#include "editors/glyph_window.h"
#include "framework/kiv_toolbar.h"
#include "model/program_options.h"
#include "platform/docking.h"
#include "platform/frame.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "resources/resources.h"
#include "settings/settings_store.h"
#include "tools/edit_tool.h"
#include "tools/navigation_tools.h"
#include "tools/sketch_tool.h"

namespace sketch_bar_test {

constexpr const char* kGeneral = "General";
constexpr const char* kPosX = "Drawing_BarPosX";
constexpr const char* kPosY = "Drawing_BarPosY";
constexpr const char* kFloat = "Drawing_BarFloat";
constexpr const char* kDock = "Drawing_BarDock";
constexpr const char* kKeys[] = {kPosX, kPosY, kFloat, kDock};
constexpr int32_t kLeftDock = 59420;
constexpr uint32_t kSketchCommand = 33291;
constexpr uint32_t kEditCommand = 32847;
constexpr ui::Rect kPlace{0, 0, 640, 520};

class SketchBarTest : public editorstest::HeadlessWindowTest {
 protected:
  void SetUp() override {
    HeadlessWindowTest::SetUp();
    saved_ = *g_Options;
    g_Options->EditRulers = 1;
    g_Options->DefaultGlyph = editframe::fixture::kCodeA;
    // The profile values start absent (the defaults) and come back after.
    for (const char* key : kKeys) {
      int32_t value = 0;
      savedProfile_.emplace_back(key, AppProfile().ReadInt(kGeneral, key, &value)
                                          ? std::optional<int32_t>(value)
                                          : std::nullopt);
      AppProfile().Remove(kGeneral, key);
    }
    RegisterNavigationTools();
    RegisterEditingTools();
    font_ = editframe::FixtureFont();
    ASSERT_TRUE(main_.CreateFrame("Main", ui::ws::kOverlappedWindow | ui::ws::kVisible,
                                  ui::Rect{0, 0, 1200, 800}));
    ui::SetMainWindow(&main_);
    main_.font = font_.get();
    main_.currentFont = font_.get();
  }
  void TearDown() override {
    ui::testing::ResetInput();
    window_.reset();
    ui::SetMainWindow(nullptr);
    if (ui::IsWindow(&main_)) main_.Destroy();
    font_.reset();
    for (const auto& [key, value] : savedProfile_) {
      if (value)
        AppProfile().WriteInt(kGeneral, key, *value);
      else
        AppProfile().Remove(kGeneral, key);
    }
    *g_Options = saved_;
    HeadlessWindowTest::TearDown();
  }

  // The glyph window on the fixture font, and the sketch tool started by
  // its command; null when either could not be made.
  ICTOOL* OpenWithSketch() {
    if (!window_) {
      window_ = editframe::OpenGlyphWindowByName(main_, kPlace);
      if (!window_) return nullptr;
      window_->Send(WMX_SETFONT, 0);
      ui::testing::RunUntilIdle();
    }
    window_->Send(ui::msg::kCommand, ui::MakeWParam(uint16_t(kSketchCommand), 0), 0);
    ui::testing::RunUntilIdle();
    return dynamic_cast<ICTOOL*>(window_->view()->currentTool());
  }
  // Another main tool ends the sketch tool.
  void EndSketch() {
    window_->Send(ui::msg::kCommand, ui::MakeWParam(uint16_t(kEditCommand), 0), 0);
    ui::testing::RunUntilIdle();
    ASSERT_EQ(dynamic_cast<ICTOOL*>(window_->view()->currentTool()), nullptr);
  }
  // The program's idle pass: the frames apply the bars' delayed showing.
  static void Idle() {
    ui::testing::RunUntilIdle();
    ui::IdleUpdateFrames();
    ui::testing::RunUntilIdle();
  }
  static int32_t Stored(const char* key) { return AppProfile().GetInt(kGeneral, key, -12345); }

  PROGRAM_OPTIONS saved_;
  std::vector<std::pair<std::string, std::optional<int32_t>>> savedProfile_;
  editframe::RegistryMainFrame main_;
  std::unique_ptr<FONT> font_;
  std::unique_ptr<FGEDIT> window_;
};

// With no profile values the bar floats at the view's top-left corner on
// the screen; the window's broadcasts hide and show it, and the tool's end
// writes the floating frame's place.
TEST_F(SketchBarTest, TheCommandMakesAFloatingBarThatFollowsTheWindowAndStoresItsPlace) {
  ICTOOL* tool = OpenWithSketch();
  ASSERT_NE(tool, nullptr);
  CKIVToolBar* bar = tool->sketchBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->GetText(), "Sketch");
  EXPECT_EQ(bar->id(), ICTOOL::kBarId);
  const std::vector<uint32_t> expected = {40039, 40034, 0, 40040, 40041, 0, 40044, 40043};
  std::vector<uint32_t> items;
  for (int i = 0; i < bar->GetCount(); ++i)
    items.push_back(bar->GetItemID(i));
  EXPECT_EQ(items, expected);

  const ui::Point origin = window_->view()->ClientToScreen(ui::Point{0, 0});
  EXPECT_TRUE(bar->IsFloating());
  EXPECT_EQ(tool->barPos[0], origin.x);
  EXPECT_EQ(tool->barPos[1], origin.y);
  ui::MiniDockFrameWindow* mini = ui::FloatingFrameOf(bar);
  ASSERT_NE(mini, nullptr);
  EXPECT_TRUE(bar->IsVisible());

  for (const int code : {0, 1, 0, 1}) {
    tool->Broadcast(code);
    Idle();
    EXPECT_EQ(bar->IsVisible(), code != 0) << code;
  }

  const ui::Rect place = mini->GetWindowRect();
  EndSketch();
  EXPECT_EQ(Stored(kFloat), 1);
  EXPECT_EQ(Stored(kPosX), place.left);
  EXPECT_EQ(Stored(kPosY), place.top);
}

// A stored floating place beyond the screen's right or bottom edge, or a
// negative one (read unsigned, so beyond the edge too), reopens at the edge.
TEST_F(SketchBarTest, AFloatingPlaceBeyondTheScreenReopensAtItsEdge) {
  const ui::Size screen = ui::GetScreenSize();
  struct Case {
    int32_t x, y;
    int32_t expectedX, expectedY;
  };
  const Case cases[] = {
      {screen.cx + 500, 40, screen.cx, 40},         {-30, 40, screen.cx, 40},
      {60, screen.cy + 1, 60, screen.cy},           {60, -1, 60, screen.cy},
      {screen.cx, screen.cy, screen.cx, screen.cy},
  };
  for (const Case& c : cases) {
    AppProfile().WriteInt(kGeneral, kFloat, 1);
    AppProfile().WriteInt(kGeneral, kPosX, c.x);
    AppProfile().WriteInt(kGeneral, kPosY, c.y);
    ICTOOL* tool = OpenWithSketch();
    ASSERT_NE(tool, nullptr);
    ASSERT_NE(tool->sketchBar(), nullptr);
    EXPECT_TRUE(tool->sketchBar()->IsFloating()) << c.x << ", " << c.y;
    EXPECT_EQ(tool->barPos[0], c.expectedX) << c.x << ", " << c.y;
    EXPECT_EQ(tool->barPos[1], c.expectedY) << c.x << ", " << c.y;
    EndSketch();
  }
}

// Docked on the left at the frame's client point (0, 0): the tool's end
// writes the dock bar and the bar's place in the frame, and the next tool
// docks its bar at that same place.
TEST_F(SketchBarTest, ADockedPlaceComesBackAfterTheToolsEnd) {
  AppProfile().WriteInt(kGeneral, kFloat, 0);
  AppProfile().WriteInt(kGeneral, kDock, kLeftDock);
  AppProfile().WriteInt(kGeneral, kPosX, 0);
  AppProfile().WriteInt(kGeneral, kPosY, 0);
  ICTOOL* tool = OpenWithSketch();
  ASSERT_NE(tool, nullptr);
  CKIVToolBar* bar = tool->sketchBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(bar->IsFloating());
  EXPECT_EQ(ui::LastDockBarId(bar), kLeftDock);
  EXPECT_TRUE(bar->IsVisible());
  ui::Window* frame = window_->view()->GetParent();
  ASSERT_NE(frame, nullptr);
  const ui::Rect place = frame->ScreenToClient(bar->GetWindowRect());
  // A docked bar follows the window's broadcasts too.
  tool->Broadcast(0);
  Idle();
  EXPECT_FALSE(bar->IsVisible());
  tool->Broadcast(1);
  Idle();
  EXPECT_TRUE(bar->IsVisible());

  EndSketch();
  EXPECT_EQ(Stored(kFloat), 0);
  EXPECT_EQ(Stored(kDock), kLeftDock);
  EXPECT_EQ(Stored(kPosX), place.left);
  EXPECT_EQ(Stored(kPosY), place.top);

  tool = OpenWithSketch();
  ASSERT_NE(tool, nullptr);
  ASSERT_NE(tool->sketchBar(), nullptr);
  EXPECT_FALSE(tool->sketchBar()->IsFloating());
  EXPECT_EQ(ui::LastDockBarId(tool->sketchBar()), kLeftDock);
  const ui::Rect again = frame->ScreenToClient(tool->sketchBar()->GetWindowRect());
  EXPECT_EQ(again.left, place.left);
  EXPECT_EQ(again.top, place.top);
  EndSketch();
}

// The bar's buttons with their prompts and tips, and the tool's menu.
TEST(SketchBarResources, TheBarAndTheMenuLoad) {
  res::TOOLBAR_LAYOUT bar;
  ASSERT_TRUE(res::LoadToolbarLayout(ICTOOL::kBarResource, &bar));
  EXPECT_EQ(bar.imageWidth, 16);
  EXPECT_EQ(bar.imageHeight, 15);
  EXPECT_EQ(bar.commands, (std::vector<uint16_t>{40039, 40034, 0, 40040, 40041, 0, 40044, 40043}));
  const std::pair<uint32_t, const char*> texts[] = {
      {40034, "Show point direction marks\nShow Marks"},
      {40039, "Shows glyph's outline in the Sketch mode\nShow Outline"},
      {40040, "Initializes the sketch\nNew sketch"},
      {40041, "Replaces current sketch with the glyph's outline\nImport Sketch"},
      {40043, "Adds sketch to the outline\nAdd to outline"},
      {40044, "Replaces outline with the sketch\nReplace outline"},
  };
  for (const auto& [id, text] : texts)
    EXPECT_STREQ(res::LoadText(int32_t(id)), text) << id;

  res::MENU_TREE menu;
  ASSERT_TRUE(res::LoadMenuResource(ICTOOL::kMenuId, &menu));
  ASSERT_EQ(menu.items.size(), 1u);
  EXPECT_EQ(menu.items[0].text, "Drawing Tool");
  std::vector<std::pair<uint16_t, std::string>> items;
  for (const res::MENU_NODE& item : menu.items[0].items)
    items.emplace_back(item.id, item.text);
  const std::vector<std::pair<uint16_t, std::string>> expected = {{40500, "Cancel"},
                                                                  {40040, "New drawing"},
                                                                  {40041, "Import from outline"},
                                                                  {40044, "Copy to outline"},
                                                                  {40043, "Add to outline"}};
  EXPECT_EQ(items, expected);
}

// The tool's own cursors: each loads with its hot spot at the pencil's tip,
// on the drawing, and each is a drawing of its own.
TEST(SketchBarResources, TheToolsCursorsLoadWithTheHotSpotOnThePencil) {
  const int32_t ids[] = {20036, 20037, 20038, 20039};
  std::vector<std::vector<uint8_t>> drawings;
  for (const int32_t id : ids) {
    res::CURSOR_IMAGE image;
    ASSERT_TRUE(res::LoadCursorImage(id, &image)) << id;
    EXPECT_EQ(image.hotX, 1) << id;
    EXPECT_EQ(image.hotY, 1) << id;
    const int byte = image.hotY * res::CURSOR_IMAGE::kRowBytes + image.hotX / 8;
    EXPECT_EQ((image.andMask[byte] >> (7 - image.hotX % 8)) & 1, 0) << id;
    std::vector<uint8_t> drawing(std::begin(image.andMask), std::end(image.andMask));
    drawing.insert(drawing.end(), std::begin(image.xorMask), std::end(image.xorMask));
    for (const std::vector<uint8_t>& other : drawings)
      EXPECT_NE(drawing, other) << id;
    drawings.push_back(std::move(drawing));
  }
}

}  // namespace sketch_bar_test
