// The Primitives panel driven headless in its floating frame beside a
// recording main frame: one row per shape of the table, the row's number
// sent with WMX_REQUEST 2001 by "Place" and by a double click, "Place"
// disabled without shapes whatever the main frame says, a table that lost a
// library listed again, Enter and Esc leaving the panel alone, and the
// frame's place, size and close box. One case lists the shapes of fixture
// plug-ins loaded as the program loads them.
#include "editors/primitives_panel.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "appkit/appkit_test_support.h"
#include "appkit/wmx_messages.h"
#include "editors/editors_test_support.h"
#include "platform/application.h"
#include "platform/controls_lists.h"
#include "platform/module_trust_testing.h"
#include "platform/window_testing.h"
#include "views/primitive_table.h"

namespace {

namespace primitives_panel_test {

namespace uitest = ui::testing;
namespace fs = std::filesystem;

using Names = std::vector<std::string>;

// A shape that only has a name.
class NamedShape : public PRIM_BASE {
 public:
  explicit NamedShape(std::string name) : PRIM_BASE(res::kNoModule), name_(std::move(name)) {}
  void GetName(char* buffer, int32_t size) override {
    std::strncpy(buffer, name_.c_str(), size_t(size - 1));
  }
  void Place(IPOINT) override {}
  void BuildContour() override {}
  void MoveHandle(int32_t, IPOINT, uint32_t) override {}

 private:
  std::string name_;
};

// The main frame: what the panel and its frame send it.
class RecordingMainFrame : public ui::Window {
 public:
  std::vector<std::pair<ui::WPARAM, ui::LPARAM>> requests;
  std::vector<std::pair<ui::WPARAM, ui::LPARAM>> uiCommands;

  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == WMX_REQUEST) requests.emplace_back(wParam, lParam);
    if (message == WMX_UICOMMAND) uiCommands.emplace_back(wParam, lParam);
    return DefaultProc(message, wParam, lParam);
  }
};

class PrimitivesPanelTest : public editorstest::HeadlessWindowTest {
 protected:
  void SetUp() override {
    HeadlessWindowTest::SetUp();
    apptest::RegisterTestClass();
    uitest::SetDialogBaseUnits({4, 8});
    saved_ = std::exchange(g_Primitives, {});
    ASSERT_TRUE(main_.Create("SxAppTestWindow", "Main",
                             ui::ws::kOverlappedWindow | ui::ws::kVisible, 0,
                             ui::Rect{300, 300, 700, 600}, nullptr, 0));
    ui::SetMainWindow(&main_);
  }
  void TearDown() override {
    frame_.reset();
    ui::SetMainWindow(nullptr);
    if (ui::IsWindow(&main_)) main_.Destroy();
    g_Primitives = saved_;
    HeadlessWindowTest::TearDown();
  }

  // Shapes of two libraries as the table lists them: "a" first.
  void UseShapes(const Names& names, const char* library = "a") {
    for (const std::string& name : names) {
      shapes_.push_back(std::make_unique<NamedShape>(name));
      g_Primitives.push_back({shapes_.back().get(), name, library});
    }
  }

  // The frame made at (100, 100) and shown; its panel.
  CPrimWindow* Open() {
    frame_ = std::make_unique<CPrimitivesFrame>();
    EXPECT_TRUE(frame_->Create(&main_, 100, 100));
    frame_->Show(ui::sw::kShowNA);
    uitest::RunUntilIdle();
    return frame_->panel();
  }

  ui::ListBox* List() {
    return dynamic_cast<ui::ListBox*>(frame_->panel()->GetDlgItem(CPrimWindow::kShapeList));
  }
  Names Rows() {
    Names rows;
    ui::ListBox* list = List();
    for (int i = 0; list && i < list->GetCount(); ++i)
      rows.push_back(list->GetItemText(i));
    return rows;
  }
  ui::Point RowPoint(int row) {
    ui::Rect r;
    EXPECT_TRUE(List()->GetItemRect(row, &r));
    return {r.left + 4, (r.top + r.bottom) / 2};
  }
  // Presses far apart in time, so that no two make a double click.
  void Press(ui::Window* window, ui::Point at) {
    uitest::MouseDown(window, uitest::Button::kLeft, at);
    uitest::MouseUp(window, uitest::Button::kLeft, at);
    uitest::RunUntilIdle();
    uitest::AdvanceClock(2000);
  }
  void ClickRow(int row) { Press(List(), RowPoint(row)); }
  void DoubleClickRow(int row) { DoubleClickAt(RowPoint(row)); }
  void DoubleClickAt(ui::Point at) {
    uitest::MouseDown(List(), uitest::Button::kLeft, at);
    uitest::MouseUp(List(), uitest::Button::kLeft, at);
    uitest::MouseDown(List(), uitest::Button::kLeft, at);
    uitest::MouseUp(List(), uitest::Button::kLeft, at);
    uitest::RunUntilIdle();
    uitest::AdvanceClock(2000);
  }
  void ClickPlace() {
    Press(frame_->panel()->GetDlgItem(CPrimWindow::kPlaceButton), ui::Point{5, 5});
  }
  bool PlaceEnabled() {
    return frame_->panel()->GetDlgItem(CPrimWindow::kPlaceButton)->IsEnabled();
  }
  // The table indexes placed since the last call.
  std::vector<ui::LPARAM> TakePlaced() {
    std::vector<ui::LPARAM> placed;
    for (const auto& [code, index] : main_.requests)
      if (code == ui::WPARAM(CPrimWindow::kPlaceRequest)) placed.push_back(index);
    main_.requests.clear();
    return placed;
  }

  RecordingMainFrame main_;
  std::unique_ptr<CPrimitivesFrame> frame_;
  std::vector<std::unique_ptr<NamedShape>> shapes_;
  std::vector<PRIMITIVE_ENTRY> saved_;
};

}  // namespace primitives_panel_test

using namespace primitives_panel_test;

// Two libraries of three and two shapes: five rows in table order, row 0
// chosen; each row, by "Place" or by a double click, sends its own number.
TEST_F(PrimitivesPanelTest, EachRowPlacesTheShapeOfItsTableIndex) {
  UseShapes({"Three 0", "Three 1", "Three 2"}, "a_three");
  UseShapes({"Two 0", "Two 1"}, "b_two");
  CPrimWindow* panel = Open();
  EXPECT_EQ(Rows(), (Names{"Three 0", "Three 1", "Three 2", "Two 0", "Two 1"}));
  EXPECT_EQ(panel->selection(), 0);
  EXPECT_EQ(List()->GetCurSel(), 0);
  EXPECT_TRUE(PlaceEnabled());
  ClickPlace();
  EXPECT_EQ(TakePlaced(), (std::vector<ui::LPARAM>{0}));
  for (int row : {3, 1, 4, 2}) {
    SCOPED_TRACE(row);
    ClickRow(row);
    EXPECT_TRUE(TakePlaced().empty());
    ClickPlace();
    EXPECT_EQ(TakePlaced(), (std::vector<ui::LPARAM>{row}));
    EXPECT_EQ(panel->selection(), row);
    DoubleClickRow(4 - row);
    EXPECT_EQ(TakePlaced(), (std::vector<ui::LPARAM>{4 - row}));
  }
}

// "Place" follows the main frame's word only while there are shapes; a
// double click while it is disabled sends nothing.
TEST_F(PrimitivesPanelTest, PlaceIsEnabledOnlyWithShapesAndWhenAskedFor) {
  struct Case {
    const char* what;
    Names shapes;
    bool asked;  // WMX_UICOMMAND 3's flag
    bool enabled;
  };
  const Case cases[] = {
      {"no shapes, asked", {}, true, false},
      {"no shapes, not asked", {}, false, false},
      {"shapes, asked", {"Star", "Polygon"}, true, true},
      {"shapes, not asked", {"Star", "Polygon"}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_Primitives.clear();
    UseShapes(c.shapes);
    CPrimWindow* panel = Open();
    // Made as the main frame makes it: enabled when there is anything to place.
    EXPECT_EQ(PlaceEnabled(), !c.shapes.empty());
    EXPECT_EQ(Rows(), c.shapes);
    EXPECT_EQ(panel->selection(), c.shapes.empty() ? -1 : 0);
    frame_->EnablePlace(c.asked);
    EXPECT_EQ(PlaceEnabled(), c.enabled);
    if (!c.shapes.empty()) {
      DoubleClickRow(1);
      EXPECT_EQ(TakePlaced(), c.enabled ? std::vector<ui::LPARAM>{1} : std::vector<ui::LPARAM>{});
    } else {
      // An empty list: a double click on it, and a disabled button's click.
      DoubleClickAt(ui::Point{10, 5});
      ClickPlace();
      EXPECT_TRUE(TakePlaced().empty());
    }
    // Asked again later, "Place" comes back only with shapes.
    frame_->EnablePlace(true);
    EXPECT_EQ(PlaceEnabled(), !c.shapes.empty());
    frame_.reset();
  }
}

// A library whose shape threw leaves the table: the rows follow before the
// next placing, so a row never names another shape's index, and a row whose
// shape has gone places nothing.
TEST_F(PrimitivesPanelTest, ATableThatLostALibraryIsListedAgain) {
  struct Case {
    const char* what;
    int row;  // chosen before the library goes
    std::vector<ui::LPARAM> placed;
  };
  const Case cases[] = {
      {"a shape that stays goes by its new index", 3, {0}},
      {"a shape that has gone is not placed", 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_Primitives.clear();
    UseShapes({"Three 0", "Three 1", "Three 2"}, "a_three");
    UseShapes({"Two 0", "Two 1"}, "b_two");
    Open();
    ClickRow(c.row);
    EXPECT_FALSE(CallPrimitive(g_Primitives[0].shape, [](PRIM_BASE*) { throw 1; }));
    ASSERT_EQ(g_Primitives.size(), 2u);
    ClickPlace();
    EXPECT_EQ(TakePlaced(), c.placed);
    EXPECT_EQ(Rows(), (Names{"Two 0", "Two 1"}));
    frame_.reset();
  }
  // The main frame's word alone lists the table again; a table that lost
  // every shape leaves "Place" disabled.
  Open();
  EXPECT_EQ(Rows(), (Names{"Two 0", "Two 1"}));
  EXPECT_FALSE(CallPrimitive(g_Primitives[1].shape, [](PRIM_BASE*) { throw 1; }));
  frame_->EnablePlace(true);
  EXPECT_TRUE(Rows().empty());
  EXPECT_FALSE(PlaceEnabled());
  ClickPlace();
  EXPECT_TRUE(TakePlaced().empty());
}

// The frame: hidden when made, at its place, titled, its client area the
// panel's size; Enter and Esc in the list leave the panel shown; the close
// box hides the frame and tells the main frame the panel is not wanted.
TEST_F(PrimitivesPanelTest, TheFrameHoldsThePanelAndItsCloseBoxOnlyHidesIt) {
  UseShapes({"Star"});
  frame_ = std::make_unique<CPrimitivesFrame>();
  ASSERT_TRUE(frame_->Create(&main_, 120, 140));
  CPrimWindow* panel = frame_->panel();
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(frame_->IsVisible());
  EXPECT_EQ(frame_->GetText(), "Primitives");
  EXPECT_EQ(frame_->GetWindowRect().left, 120);
  EXPECT_EQ(frame_->GetWindowRect().top, 140);
  // 110 x 100 dialog units at 4 x 8 base units.
  EXPECT_EQ(frame_->GetClientRect().Width(), 110);
  EXPECT_EQ(frame_->GetClientRect().Height(), 100);
  EXPECT_EQ(panel->GetWindowRect(), frame_->ClientToScreen(frame_->GetClientRect()));

  frame_->Show(ui::sw::kShow);
  List()->SetFocus();
  uitest::KeyPress(ui::vk::kReturn);
  uitest::KeyPress(ui::vk::kEscape);
  uitest::RunUntilIdle();
  EXPECT_TRUE(panel->IsVisible());
  EXPECT_TRUE(TakePlaced().empty());

  frame_->Send(ui::msg::kClose);
  EXPECT_TRUE(ui::IsWindow(frame_.get()));
  EXPECT_FALSE(frame_->IsVisible());
  EXPECT_EQ(main_.uiCommands, (std::vector<std::pair<ui::WPARAM, ui::LPARAM>>{{13, 0}}));
}

// Fixture plug-ins of three and two shapes, loaded as the program loads
// its plug-ins: the panel lists their shapes in load order, and the row
// numbers are the indexes placed.
TEST_F(PrimitivesPanelTest, ListsTheShapesOfLoadedPlugins) {
#ifndef SERIVOX_PRIMITIVE_FIXTURES
  GTEST_SKIP() << "the fixture plug-ins are not built";
#else
  const fs::path root = SERIVOX_PRIMITIVE_CASES;
  fs::create_directories(root);
  if (!ui::testing::ModuleFolderTrusted(root.string()))
    GTEST_SKIP() << root << " lies in a folder other users may change";
  // New copies: the loader takes a file it has seen once only.
  const fs::path dir =
      root / (std::to_string(getpid()) + "-" + std::to_string(std::random_device{}()));
  fs::create_directories(dir);
  fs::permissions(dir, fs::perms(0755));
  fs::copy_file(fs::path(SERIVOX_PRIMITIVE_FIXTURES) / "two_shapes.so", dir / "b_two.so");
  fs::copy_file(fs::path(SERIVOX_PRIMITIVE_FIXTURES) / "three_shapes.so", dir / "a_three.so");
  EXPECT_EQ(primitives_testing::LoadPrimitivesFrom(dir.string(), &g_Primitives), 0);
  Open();
  EXPECT_EQ(Rows(), (Names{"Three 0", "Three 1", "Three 2", "Two 0", "Two 1"}));
  for (int row = 0; row < 5; ++row) {
    DoubleClickRow(row);
    EXPECT_EQ(TakePlaced(), (std::vector<ui::LPARAM>{row}));
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
#endif
}

}  // namespace
