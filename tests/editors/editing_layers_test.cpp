// The Editing Layers panel driven headless in its frame, with a stand-in
// main frame that records the masks it is sent: the masks handed in and
// what the columns show, the "All layers" cycle and its remembered mixed
// combination, row clicks, a press dragged off a box, the boxes' pictures,
// the keys, and the frame's place, size and closing.
#include "editors/editing_layers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "appkit/appkit_test_support.h"
#include "appkit/wmx_messages.h"
#include "platform/application.h"
#include "platform/window_testing.h"
#include "views/draw_resources.h"

namespace {

namespace editing_layers_test {

namespace el = edit_layers;
namespace uitest = ui::testing;

using Commands = std::vector<std::pair<int, uint32_t>>;

// The main frame: records the WMX_UICOMMAND codes and masks it is sent.
class MainFrame : public ui::Window {
 public:
  Commands commands;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == WMX_UICOMMAND) {
      commands.emplace_back(int(wParam), uint32_t(lParam));
      return 0;
    }
    return DefaultProc(message, wParam, lParam);
  }
};

class EditingLayersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    uitest::ResetPlatform();
    uitest::UseManualClock();
    uitest::SetDialogBaseUnits({6, 13});
    resources_ = DRAWRESOURCES::Build();
    g_DrawResources = resources_.get();
    apptest::RegisterTestClass();
    ASSERT_TRUE(main_.Create("SxAppTestWindow", "Main",
                             ui::ws::kOverlappedWindow | ui::ws::kVisible, 0,
                             ui::Rect{20, 20, 420, 320}, nullptr, 0));
    ui::SetMainWindow(&main_);
    ASSERT_TRUE(frame_.CreateFrame(&main_, 500, 100));
    ASSERT_NE(frame_.panel(), nullptr);
    frame_.Show(ui::sw::kShow);
    uitest::RunUntilIdle();
  }
  void TearDown() override {
    if (frame_.created()) frame_.Destroy();
    ui::SetMainWindow(nullptr);
    if (main_.created()) main_.Destroy();
    uitest::ResetPlatform();
    g_DrawResources = nullptr;
  }

  EditLayers& panel() { return *current_->panel(); }
  ui::Window* AllBox(int column) { return panel().GetDlgItem(el::kAllIds[column]); }

  // The mask the column's boxes show on screen.
  uint32_t ShownMask(int column) {
    uint32_t mask = 0;
    for (int row = 0; row < el::kRowCount; ++row)
      if (panel().box(column, row).Send(ui::bm::kGetCheck) != 0)
        mask |= el::kRows[row].bits[column];
    return mask;
  }

  // The colour shown at a client point of a window inside the frame.
  gfx::Color Shown(ui::Window* w, ui::Point p) {
    const std::unique_ptr<gfx::Bitmap> image = uitest::PresentedImage(current_);
    if (!image) return gfx::Color(1);
    const ui::Point s = w->ClientToScreen(p);
    const ui::Rect r = current_->GetWindowRect();
    return image->GetPixel(s.x - r.left, s.y - r.top);
  }

  std::unique_ptr<DRAWRESOURCES> resources_;
  MainFrame main_;
  CEditLayersFrame frame_;
  // The frame the helpers look at.
  CEditLayersFrame* current_ = &frame_;
};

enum Action { kSet, kClickAll, kClickRow, kDragOffRow };

// One step on one column, and what the column shows after it: the boxes'
// mask, the "All layers" state, the remembered mixed combination and the
// masks sent to the main frame during the step.
struct Step {
  Action action;
  int column;
  uint32_t value;  // kSet: the mask handed in; row actions: the row
  uint32_t shown;
  int all;
  uint32_t mixed;
  Commands commands;
};

struct Case {
  const char* name;
  std::vector<Step> steps;
};

TEST_F(EditingLayersTest, ColumnsFollowMasksAllBoxesAndClicks) {
  constexpr int kHints = 2, kOutline = 0;
  const Case cases[] = {
      {"show 0x1000 checks only Vertical metrics",
       {{kSet, el::kShow, 0x1000, 0x1000, el::kIndeterminate, 0x1000, {}}}},
      {"show bits only outside the column: clear, yet indeterminate, 0 remembered",
       {{kSet, el::kShow, 0x400, 0, el::kIndeterminate, 0, {}}}},
      // The box advances unchecked -> checked -> indeterminate -> unchecked:
      // from the indeterminate 0x00C the clicks give none, all, 0x00C back,
      // none again.
      {"snap All cycles from 0x00C",
       {{kSet, el::kSnap, 0x00C, 0x00C, el::kIndeterminate, 0x00C, {}},
        {kClickAll, el::kSnap, 0, 0, el::kUnchecked, 0x00C, {{17, 0}}},
        {kClickAll, el::kSnap, 0, 0x3FF, el::kChecked, 0x00C, {{17, 0x3FF}}},
        {kClickAll, el::kSnap, 0, 0x00C, el::kIndeterminate, 0x00C, {{17, 0x00C}}},
        {kClickAll, el::kSnap, 0, 0, el::kUnchecked, 0x00C, {{17, 0}}}}},
      {"lock All from checked with nothing remembered empties the column",
       {{kSet, el::kLock, 0x7F7, 0x7F7, el::kChecked, 0, {}},
        {kClickAll, el::kLock, 0, 0, el::kUnchecked, 0, {{18, 0}}},
        {kClickAll, el::kLock, 0, 0x7F7, el::kChecked, 0, {{18, 0x7F7}}}}},
      {"a row click sends the column's mask and All brings it back",
       {{kSet, el::kShow, 0xBD3000, 0xBD3000, el::kChecked, 0, {}},
        {kClickRow, el::kShow, kHints, 0xBC3000, el::kIndeterminate, 0xBC3000, {{16, 0xBC3000}}},
        {kClickAll, el::kShow, 0, 0, el::kUnchecked, 0xBC3000, {{16, 0}}},
        {kClickAll, el::kShow, 0, 0xBD3000, el::kChecked, 0xBC3000, {{16, 0xBD3000}}},
        {kClickAll, el::kShow, 0, 0xBC3000, el::kIndeterminate, 0xBC3000, {{16, 0xBC3000}}}}},
      {"a row click that completes the column leaves nothing mixed to restore",
       {{kSet, el::kLock, 0x7F6, 0x7F6, el::kIndeterminate, 0x7F6, {}},
        {kClickRow, el::kLock, kHints, 0x7F7, el::kChecked, 0x7F7, {{18, 0x7F7}}},
        {kClickAll, el::kLock, 0, 0, el::kUnchecked, 0x7F7, {{18, 0}}}}},
      {"press, drag off and release change nothing",
       {{kSet, el::kSnap, 0x3FF, 0x3FF, el::kChecked, 0, {}},
        {kDragOffRow, el::kSnap, kOutline, 0x3FF, el::kChecked, 0, {}}}},
      {"a disabled box takes no click",
       {{kSet, el::kShow, 0, 0, el::kUnchecked, 0, {}},
        {kClickRow, el::kShow, kOutline, 0, el::kUnchecked, 0, {}}}},
  };
  frame_.Show(ui::sw::kHide);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case on a panel of its own: nothing remembered from another.
    CEditLayersFrame fresh;
    ASSERT_TRUE(fresh.CreateFrame(&main_, 500, 100));
    fresh.Show(ui::sw::kShow);
    current_ = &fresh;
    for (size_t i = 0; i < c.steps.size(); ++i) {
      SCOPED_TRACE("step " + std::to_string(i));
      const Step& s = c.steps[i];
      main_.commands.clear();
      switch (s.action) {
        case kSet: {
          const uint32_t mask = s.value;
          panel().SetLayerStates(s.column == el::kShow ? &mask : nullptr,
                                 s.column == el::kSnap ? &mask : nullptr,
                                 s.column == el::kLock ? &mask : nullptr);
          break;
        }
        case kClickAll:
          uitest::Click(AllBox(s.column), {3, 3});
          break;
        case kClickRow:
          uitest::Click(&panel().box(s.column, int(s.value)), {3, 3});
          break;
        case kDragOffRow: {
          CMyCheckBox* box = &panel().box(s.column, int(s.value));
          uitest::MouseDown(box, uitest::Button::kLeft, {3, 3});
          uitest::MouseMove(box, {-40, 3});
          uitest::MouseUp(box, uitest::Button::kLeft, {-40, 3});
          break;
        }
      }
      uitest::RunUntilIdle();
      EXPECT_EQ(ShownMask(s.column), s.shown);
      EXPECT_EQ(AllBox(s.column)->Send(ui::bm::kGetCheck), s.all);
      EXPECT_EQ(panel().allState(s.column), s.all);
      EXPECT_EQ(panel().mixed(s.column), s.mixed);
      EXPECT_EQ(main_.commands, s.commands);
    }
    current_ = &frame_;
  }
}

// The third state with nothing mixed remembered turns the column over:
// all when no box is checked, none otherwise.
TEST_F(EditingLayersTest, AllWithNothingMixedTurnsTheColumnOver) {
  struct Row {
    uint32_t mixed;
    bool anyChecked;
    uint32_t mask;
  };
  const Row rows[] = {
      {0, false, 0x3FF}, {0, true, 0},         {0x3FF, false, 0x3FF},
      {0x3FF, true, 0},  {0x00C, true, 0x00C},
  };
  for (const Row& r : rows)
    EXPECT_EQ(el::AllClickMask(el::kSnap, el::kIndeterminate, r.mixed, r.anyChecked), r.mask)
        << std::hex << r.mixed << " " << r.anyChecked;
}

// The frame hands the three preference masks over; a null mask leaves its
// column alone.
TEST_F(EditingLayersTest, TheFrameHandsOverTheThreeMasks) {
  frame_.SetLayerStates(0x953051, 0xF, 0x600);
  EXPECT_EQ(ShownMask(el::kShow), 0x953000u);
  EXPECT_EQ(ShownMask(el::kSnap), 0xFu);
  EXPECT_EQ(ShownMask(el::kLock), 0x600u);
  for (int column = 0; column < el::kColumnCount; ++column)
    EXPECT_EQ(panel().allState(column), el::kIndeterminate) << column;
  const uint32_t snap = 0x3FF;
  panel().SetLayerStates(nullptr, &snap, nullptr);
  EXPECT_EQ(ShownMask(el::kShow), 0x953000u);
  EXPECT_EQ(ShownMask(el::kSnap), 0x3FFu);
  EXPECT_EQ(ShownMask(el::kLock), 0x600u);
  EXPECT_EQ(panel().mixed(el::kSnap), 0xFu);
}

// A box draws one 12 x 12 cell of shared bitmap 13 darkening its ground:
// x = 12 unchecked, 24 checked, the empty bottom row when disabled.
TEST_F(EditingLayersTest, BoxesDrawTheirCell) {
  const gfx::Bitmap& cells = *g_DrawResources->Bitmap(CMyCheckBox::kBitmap);
  const gfx::Color face = ui::GetSysColor(ui::color::kButtonFace);
  struct Row {
    const char* name;
    int column, row;
    uint32_t mask;
    ui::Point cell;
  };
  const Row rows[] = {
      {"unchecked", el::kShow, 1, 0, {12, 0}},
      {"checked", el::kShow, 1, 0x40000, {24, 0}},
      {"disabled", el::kShow, 0, 0xBD3000, {12, 12}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    panel().SetLayerStates(&r.mask, nullptr, nullptr);
    CMyCheckBox& box = panel().box(r.column, r.row);
    const ui::Point cell = CMyCheckBox::CellOf(box.checkState, box.IsEnabled());
    EXPECT_EQ(cell.x, r.cell.x);
    EXPECT_EQ(cell.y, r.cell.y);
    box.Invalidate();
    uitest::RunUntilIdle();
    int wrong = 0, dark = 0;
    const ui::Rect client = box.GetClientRect();
    for (int32_t y = 0; y < client.Height(); ++y) {
      for (int32_t x = 0; x < client.Width(); ++x) {
        gfx::Color want = face;
        if (x < 12 && y < 12 && cells.GetPixel(r.cell.x + x, r.cell.y + y) == gfx::Rgb(0, 0, 0))
          want = gfx::Rgb(0, 0, 0);
        if (want != face) ++dark;
        if (Shown(&box, {x, y}) != want && ++wrong <= 5) ADD_FAILURE() << x << ", " << y;
      }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(dark > 0, r.row != 0);
  }
}

// Enter and Esc leave the panel and its frame up and change nothing; Space
// clicks the focused box.
TEST_F(EditingLayersTest, KeysInThePanel) {
  struct Row {
    uint32_t key;
    uint32_t shown;
    Commands commands;
  };
  const Row rows[] = {
      {ui::vk::kReturn, 0x3FF, {}},
      {ui::vk::kEscape, 0x3FF, {}},
      {ui::vk::kSpace, 0x3FE, {{17, 0x3FE}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.key);
    const uint32_t snap = 0x3FF;
    panel().SetLayerStates(nullptr, &snap, nullptr);
    frame_.SetActive();
    panel().box(el::kSnap, 2).SetFocus();
    ASSERT_EQ(ui::Window::GetFocus(), &panel().box(el::kSnap, 2));
    main_.commands.clear();
    uitest::KeyPress(r.key);
    uitest::RunUntilIdle();
    EXPECT_TRUE(frame_.IsVisible());
    EXPECT_TRUE(panel().IsVisible());
    EXPECT_EQ(ShownMask(el::kSnap), r.shown);
    EXPECT_EQ(main_.commands, r.commands);
  }
}

// Made hidden at its place around its panel; closing only hides it and
// tells the main frame the user no longer wants it.
TEST_F(EditingLayersTest, TheFrameIsPlacedSizedAndHidesOnClose) {
  CEditLayersFrame frame;
  ASSERT_TRUE(frame.CreateFrame(&main_, 300, 200));
  EXPECT_FALSE(frame.IsVisible());
  EXPECT_EQ(frame.GetText(), "Editing Layers");
  const ui::Rect r = frame.GetWindowRect();
  EXPECT_EQ(r.left, 300);
  EXPECT_EQ(r.top, 200);
  const ui::Rect panelRect = frame.panel()->GetWindowRect();
  EXPECT_EQ(frame.GetClientRect().Width(), panelRect.Width());
  EXPECT_EQ(frame.GetClientRect().Height(), panelRect.Height());
  const ui::Point origin = frame.ClientToScreen(ui::Point{0, 0});
  EXPECT_EQ(origin.x, panelRect.left);
  EXPECT_EQ(origin.y, panelRect.top);
  // Every box lies inside the panel.
  for (int column = 0; column < el::kColumnCount; ++column) {
    for (int row = 0; row < el::kRowCount; ++row) {
      const ui::Rect b = frame.panel()->box(column, row).GetWindowRect();
      EXPECT_TRUE(b.left >= panelRect.left && b.right <= panelRect.right &&
                  b.top >= panelRect.top && b.bottom <= panelRect.bottom)
          << column << " " << row;
    }
  }

  frame.Show(ui::sw::kShow);
  main_.commands.clear();
  frame.Send(ui::msg::kClose);
  uitest::RunUntilIdle();
  EXPECT_TRUE(frame.created());
  EXPECT_FALSE(frame.IsVisible());
  EXPECT_EQ(main_.commands, (Commands{{CEditLayersFrame::kWantedCode, 0}}));
}

}  // namespace editing_layers_test

}  // namespace
