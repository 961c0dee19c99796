// The button grid: its layout and scrolling rules without windows, then the
// control in a window that records the selection notices it gets: drawing
// with no buttons, button sizes, mouse and keys, scrolling by the scroll
// bar and by selection, and letting the buttons go.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/kiv_buttons_grid.h"
#include "framework/kiv_global_data.h"
#include "framework/kiv_image_list.h"
#include "framework/kiv_toolbar_button.h"
#include "platform/controls_basic.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "resources/resources.h"

namespace buttons_grid_test {

namespace t = ui::testing;
namespace g = kiv_grid;

// Sizes are compared as text, so a mismatch shows both numbers at once, such as "22x22" against
// "38x38".
std::string SizeText(gfx::Size s) {
  return std::to_string(s.cx) + "x" + std::to_string(s.cy);
}

// ---------------------------------------------------------------------------
// The rules.

TEST(ButtonsGridRules, ButtonsMeasureTheImageAndItsRoom) {
  // The room around an image is 6 pixels across and 7 down: 16 + 6 and 15 + 7 both give 22, 32 + 6
  // and 31 + 7 both give 38.
  EXPECT_EQ(SizeText(g::ButtonSizeFor({16, 15})), "22x22");
  EXPECT_EQ(SizeText(g::ButtonSizeFor({32, 31})), "38x38");
  // A row takes its button's height and 5 pixels more, 22 + 5 = 27.
  EXPECT_EQ(g::RowPitch(22), 27);
}

// A client of 200 x 100 with a scroll bar of 16 leaves the area
// (4, 5)-(179, 95): six 22-pixel buttons a row (4, 30, ... 134), three rows
// of 27 pixels.
TEST(ButtonsGridRules, LayoutFillsRowsNarrowsWideButtonsAndCountsHiddenRows) {
  // The right edge 179 is 200 - 16 - 1 - 4. Buttons step by 26, their width and a gap of 4, so the
  // sixth spans 134 to 156. A seventh would span 160 to 182, past 179, and has to start the next
  // row at 5 + 27 = 32.
  const gfx::Rect client{0, 0, 200, 100};
  const gfx::Size button{22, 22};
  const gfx::Size plain{22, 22};
  struct Case {
    const char* name;
    // The size of each button in list order. It may be wider than the common button size passed
    // beside it, which is what the 300 and 120 pixel cases use.
    std::vector<gfx::Size> measured;
    std::vector<gfx::Rect> expectedFirst;  // the first rectangles
    gfx::Rect last;
    // Whole rows that fit between the margins of 5 at the top and bottom: (100 - 10) / 27 = 3.
    int32_t visibleRows;
    // The furthest scroll offset in pixels, not in rows: two hidden rows of 27 give 54.
    int32_t maximum;
  };
  const std::vector<gfx::Size> seven(7, plain);
  const std::vector<gfx::Size> many(25, plain);
  const Case cases[] = {
      {"no buttons: nothing laid out", {}, {}, {}, 0, 0},
      {"a row", {plain, plain, plain},
       {{4, 5, 26, 27}, {30, 5, 52, 27}, {56, 5, 78, 27}}, {56, 5, 78, 27}, 3, 0},
      {"the seventh button starts the second row", seven, {{4, 5, 26, 27}}, {4, 32, 26, 54}, 3, 0},
      {"a button wider than the area starting a row is narrowed to it", {{300, 22}, plain},
       {{4, 5, 179, 27}}, {4, 32, 26, 54}, 3, 0},
      {"one wider than the area after another goes down a row, narrowed", {plain, {300, 22}},
       {{4, 5, 26, 27}}, {4, 32, 179, 54}, 3, 0},
      {"a wide one that fits the rest of the row stays", {plain, {120, 22}, plain},
       {{4, 5, 26, 27}, {30, 5, 150, 27}}, {154, 5, 176, 27}, 3, 0},
      // 25 buttons: five rows, the last bottom 5 + 4 * 27 + 22 = 135, so
      // 135 / 27 - 3 = 2 rows hidden.
      {"rows below the client scroll", many, {{4, 5, 26, 27}}, {4, 113, 26, 135}, 3, 54},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const g::GridLayout layout = g::LayOut(client, 16, button, c.measured);
    // An assertion that ends the test, because the lines below index the rectangles by the
    // positions of the measured sizes.
    ASSERT_EQ(layout.rects.size(), c.measured.size());
    for (size_t i = 0; i < c.expectedFirst.size(); ++i)
      EXPECT_EQ(layout.rects[i], c.expectedFirst[i]) << i;
    // The empty case has no last rectangle, and back() on an empty vector is undefined.
    if (!c.measured.empty()) EXPECT_EQ(layout.rects.back(), c.last);
    EXPECT_EQ(layout.visibleRows, c.visibleRows);
    EXPECT_EQ(layout.scrollMaximum, c.maximum);
    // The scroll bar is wanted exactly when there is a distance to scroll, so no case states it on
    // its own.
    EXPECT_EQ(layout.NeedsScrollBar(), c.maximum > 0);
  }
}

// Line requests move by one pitch and page requests by the visible rows, then the result is held
// between 0 and the maximum. Page down from 0 aims at 3 * 27 = 81 and ends at 54. A released thumb
// goes to the nearest row: 40 is closer to 27, 41 is closer to 54.
TEST(ButtonsGridRules, ScrollRequestsMoveByRowsAndStayInRange) {
  // Pitch 27, three visible rows, two rows to scroll.
  struct Case {
    const char* name;
    int32_t offset;
    uint16_t code;
    // The bar's position in pixels. It counts for the thumb's release; the tracking case passes 40
    // as well and must leave the offset as it was.
    int32_t thumb;
    int32_t expected;
  };
  const Case cases[] = {
      {"line down", 0, ui::sb::kLineDown, 0, 27},
      {"line up at the top stays", 0, ui::sb::kLineUp, 0, 0},
      {"line up", 54, ui::sb::kLineUp, 0, 27},
      {"page down stops at the maximum", 0, ui::sb::kPageDown, 0, 54},
      {"page up stops at the top", 54, ui::sb::kPageUp, 0, 0},
      {"tracking the thumb does not scroll", 0, ui::sb::kThumbTrack, 40, 0},
      {"the thumb's release rounds down to a row", 0, ui::sb::kThumbPosition, 40, 27},
      {"the thumb's release rounds up to a row", 0, ui::sb::kThumbPosition, 41, 54},
      {"the thumb near the top goes to the top", 27, ui::sb::kThumbPosition, 13, 0},
      {"the thumb past the end stops at the maximum", 0, ui::sb::kThumbPosition, 500, 54},
      {"top", 54, ui::sb::kTop, 0, 0},
      {"bottom", 0, ui::sb::kBottom, 0, 54},
      {"the end of a scroll changes nothing", 27, ui::sb::kEndScroll, 0, 27},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(g::ScrollTarget(c.offset, c.code, c.thumb, 27, 3, 54), c.expected);
  }
  // Nothing to scroll: every request stays at 0.
  EXPECT_EQ(g::ScrollTarget(0, ui::sb::kPageDown, 0, 27, 3, 0), 0);
}

// The new offset is the rectangle's bottom less the client's height, whatever the offset was: 135
// - 100 = 35 from 0 and from 10 alike. It is then limited to the range, so 27 - 100 becomes 0 and
// 212 - 100 = 112 becomes 54.
TEST(ButtonsGridRules, ASelectionOutOfViewScrollsItsBottomToTheClientsBottom) {
  // A client 100 high, at most 54 scrolled.
  struct Case {
    const char* name;
    // In unscrolled coordinates. The button is drawn higher by the offset, so {4, 113, 26, 135} at
    // offset 10 starts at 103, still below a client of 100.
    gfx::Rect rect;
    int32_t offset;
    int32_t expected;
  };
  const Case cases[] = {
      {"below the client", {4, 113, 26, 135}, 0, 35},
      {"below the client, already scrolled", {4, 113, 26, 135}, 10, 35},
      {"just below: its top at the client's bottom", {4, 100, 26, 122}, 0, 22},
      {"partly shown: no scroll", {4, 86, 26, 108}, 0, 0},
      {"above the client: back towards the top", {4, 5, 26, 27}, 54, 0},
      {"limited to the maximum", {4, 190, 26, 212}, 0, 54},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(g::OffsetToReveal(c.rect, c.offset, 100, 54), c.expected);
  }
}

// The expected value is an index in list order, or -1 when the key leads nowhere. Rows play no
// part, so up and down act as left and right do.
TEST(ButtonsGridRules, KeysMoveThroughTheListOrder) {
  struct Case {
    const char* name;
    // -1 stands for no selection; a key that moves by one then lands on the first button,
    // whichever direction it has.
    int selected;
    int count;
    uint32_t key;
    int expected;
  };
  const Case cases[] = {
      {"home", 3, 5, ui::vk::kHome, 0},
      {"end", 1, 5, ui::vk::kEnd, 4},
      {"left", 3, 5, ui::vk::kLeft, 2},
      {"up is the previous button, not the row above", 3, 5, ui::vk::kUp, 2},
      {"right", 3, 5, ui::vk::kRight, 4},
      {"down is the next button", 3, 5, ui::vk::kDown, 4},
      {"down on the last goes nowhere", 4, 5, ui::vk::kDown, -1},
      {"up on the first goes nowhere", 0, 5, ui::vk::kUp, -1},
      {"no selection: down selects the first", -1, 5, ui::vk::kDown, 0},
      {"no selection: left selects the first", -1, 5, ui::vk::kLeft, 0},
      {"no buttons", -1, 0, ui::vk::kHome, -1},
      {"another key", 1, 5, ui::vk::kPrior, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(g::KeyTarget(c.selected, c.count, c.key), c.expected);
  }
}

// ---------------------------------------------------------------------------
// The control.

constexpr int32_t kGridStripId = 811;
// The images are lettered from 'A' on, so 25 of them end at 'Y' and stay within the capital
// letters.
constexpr int kGridImages = 25;
// The control id the grid is created with, expected back in the low word of its notices.
constexpr int kGridId = 508;

// 25 images of 16 x 15, each a square of its own ink on grey.
const res::MODULE_RESOURCES& GridModule() {
  // The resource is given pointers into these vectors, so they are static and last as long as the
  // module that refers to them.
  static std::vector<std::string> rows;
  static std::vector<const char*> pointers;
  static std::vector<res::INK> inks;
  // Filled on the first call. A later call must not append again, which could move the storage the
  // resource points to.
  if (rows.empty()) {
    inks.push_back({'.', 0xC0C0C0});
    // Inks must differ for a pixel to tell the images apart. The first term repeats after eight
    // images, but the second keeps growing and stays below 0x100000: image 1 gets 0x102010 and
    // image 9 gets 0x112010.
    for (int i = 0; i < kGridImages; ++i)
      inks.push_back({char('A' + i), uint32_t(0x100000 * (i % 8) + 0x2000 * i + 0x10)});
    // One string holds a pixel row across the whole strip, 25 * 16 = 400 characters. The ink
    // covers x 3 to 12 and y 3 to 11 of an image, so its middle at (8, 7) is ink.
    for (int y = 0; y < 15; ++y) {
      std::string row;
      for (int i = 0; i < kGridImages; ++i)
        for (int x = 0; x < 16; ++x)
          row += (x >= 3 && x < 13 && y >= 3 && y < 12) ? char('A' + i) : '.';
      rows.push_back(row);
    }
    // The pointers are taken after the last row is in, since growing the vector moves its strings
    // and can leave earlier pointers stale.
    for (const std::string& row : rows)
      pointers.push_back(row.c_str());
  }
  // Initialised when control first gets here, after the block above has filled the pointers and
  // inks it refers to.
  static const res::BITMAP_RESOURCE bitmaps[] = {
      {kGridStripId, res::PIXEL_ART{16 * kGridImages, 15, pointers.data(), inks}}};
  static const res::MODULE_RESOURCES module = {"buttons grid tests", {}, {}, {}, bitmaps, {}, {},
                                               {}};
  return module;
}

// The grid's parent: records the commands it is sent.
class GridHost : public ui::Window {
 public:
  struct Notice {
    int id;
    int code;
    ui::Window* control;
  };
  // A command carries the control's id in the low word of wParam, the notice code in the high word
  // and the sender in lParam. Recording it does not consume it: the default handling still
  // follows.
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == ui::msg::kCommand)
      notices.push_back({ui::LowWord(wParam), ui::HighWord(wParam),
                         reinterpret_cast<ui::Window*>(lParam)});
    return DefaultProc(message, wParam, lParam);
  }
  std::vector<Notice> notices;
};

// A button that counts the moves and bar changes it is told of.
class CountingButton : public CKIVToolbarButton {
 public:
  explicit CountingButton(int image) : CKIVToolbarButton(0u, image) {}
  // Counts without calling the base class, unlike AttachToBar below, which records the bar and
  // then passes it on.
  void OnMoved() override { ++moves; }
  void AttachToBar(ui::Window* bar) override {
    attachedTo = bar;
    CKIVToolbarButton::AttachToBar(bar);
  }
  int moves = 0;
  // The last bar given, or null. Null after a grid held the button shows that the grid let it go.
  ui::Window* attachedTo = nullptr;
};

// Holds what the grid refers to but does not own: the image list, the buttons and the parent
// window. Each test makes its grid with MakeGrid, acts on it, and reads the selection back by
// index and the notices from the host.
class ButtonsGridControl : public ::testing::Test {
 protected:
  // The module is registered once for the suite and its id kept in a static, while the image list
  // is loaded from it afresh for each test.
  static void SetUpTestSuite() { module_ = res::RegisterModule(&GridModule()); }
  static void TearDownTestSuite() { res::UnregisterModule(module_); }

  // The platform is reset first, so that the clock, colours, fonts and windows set up after it
  // belong to this test.
  void SetUp() override {
    t::ResetPlatform();
    t::UseManualClock();
    KIVGlobal().UpdateSysColors();
    KIVGlobal().UpdateFonts();
    ASSERT_NE(module_, res::kNoModule);
    ASSERT_TRUE(images_.Load(kGridStripId, module_));
    ASSERT_EQ(images_.GetCount(), kGridImages);
    // A static initialiser registers the class once per process. Later tests create their host
    // from that same registration, although the platform is reset in between.
    static const bool registered = [] {
      ui::WindowClass cls;
      cls.name = "SxButtonsGridHost";
      cls.backgroundColor = ui::color::kButtonFace + 1;
      return ui::RegisterWindowClass(cls);
    }();
    ASSERT_TRUE(registered);
    ASSERT_TRUE(host_.Create("SxButtonsGridHost", "Grid",
                             ui::ws::kOverlappedWindow | ui::ws::kVisible, 0,
                             ui::Rect{50, 50, 450, 350}, nullptr, 0));
    host_.SetActive();
  }
  void TearDown() override {
    // The grid goes first because it holds plain pointers to the buttons, and the host last
    // because it is the grid's parent. After a SetUp that failed early the grid is still null, and
    // reset() accepts that.
    grid_.reset();
    buttons_.clear();
    host_.Destroy();
    t::ResetPlatform();
  }

  // A grid of 182 x 133 (the appearance dialog's at 6 x 13 base units)
  // with `count` buttons of images 0, 1, ...; the short one shows two rows.
  static constexpr gfx::Rect kShort{10, 10, 192, 90};
  // The order matters: the window is created, then the images are set, then the buttons are added,
  // because SetImages empties the grid. Notices from this phase are dropped, so tests count from
  // zero.
  CKIVButtonsGrid& MakeGrid(int count, gfx::Rect rect = {10, 10, 192, 143}) {
    grid_ = std::make_unique<CKIVButtonsGrid>();
    EXPECT_TRUE(grid_->Create(ui::control_class::kButton, "Images",
                              ui::ws::kChild | ui::ws::kVisible | ui::ws::kTabStop |
                                  ui::bs::kOwnerDraw,
                              0, rect, &host_, kGridId));
    grid_->SetImages(&images_);
    for (int i = 0; i < count; ++i) {
      // Button i shows image i, so a position in buttons_ also names the image expected there.
      buttons_.push_back(std::make_unique<CountingButton>(i));
      grid_->AddButton(buttons_.back().get());
    }
    t::RunUntilIdle();
    host_.notices.clear();
    return *grid_;
  }

  // A click as the user gives it, delivered.
  static void Press(CKIVButtonsGrid& grid, gfx::Point at) {
    t::Click(&grid, at);
    t::RunUntilIdle();
  }

  // Uses the rectangle as scrolled at the moment of the call, so the point has to be worked out
  // again after the offset changes.
  gfx::Point CentreOf(const CKIVButtonsGrid& grid, int index) const {
    const gfx::Rect r = grid.ScrolledRect(*buttons_[size_t(index)]);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }

  // Marks the whole client for redrawing and lets the paint run before the image is taken;
  // otherwise the picture could show an earlier state. Callers check the result for null before
  // reading pixels.
  std::unique_ptr<gfx::Bitmap> Picture(CKIVButtonsGrid& grid) {
    grid.Invalidate(nullptr, true);
    t::RunUntilIdle();
    return grid.ComposeImage();
  }

  // Looks the selection up by address. The result is -1 when nothing is selected.
  int SelectedIndex() const {
    for (size_t i = 0; i < buttons_.size(); ++i)
      if (grid_->m_pSelButton == buttons_[i].get()) return int(i);
    return -1;
  }

  static inline res::ModuleId module_ = res::kNoModule;
  // Declared before the grid, and members are destroyed in reverse order, so the images and the
  // buttons outlive the grid that points to them.
  CKIVImageList images_;
  GridHost host_;
  std::vector<std::unique_ptr<CountingButton>> buttons_;
  std::unique_ptr<CKIVButtonsGrid> grid_;
};

TEST_F(ButtonsGridControl, WithoutButtonsOnlyTheFrameShows) {
  CKIVButtonsGrid& grid = MakeGrid(0);
  const std::unique_ptr<gfx::Bitmap> image = Picture(grid);
  ASSERT_NE(image, nullptr);
  EXPECT_FALSE(grid.IsLaidOut());
  EXPECT_EQ(grid.ScrollBarCtrl(), nullptr);
  const KIVGlobalData& global = KIVGlobal();
  const int32_t w = image->width(), h = image->height();
  // The size is the rectangle's, 192 - 10 by 143 - 10. The test stops here on a mismatch, since
  // the pixel positions below are worked out from it.
  ASSERT_EQ(w, 182);
  ASSERT_EQ(h, 133);
  // A sunken frame: shadow at the top and left, highlight at the bottom and
  // right, and the face everywhere inside.
  EXPECT_EQ(image->GetPixel(5, 0) & 0xFFFFFF, global.clrBtnShadow & 0xFFFFFF);
  // The mask drops the top byte, so the three colour channels alone decide.
  EXPECT_EQ(image->GetPixel(0, 5) & 0xFFFFFF, global.clrBtnShadow & 0xFFFFFF);
  EXPECT_EQ(image->GetPixel(5, h - 1) & 0xFFFFFF, global.clrBtnHilite & 0xFFFFFF);
  EXPECT_EQ(image->GetPixel(w - 1, 5) & 0xFFFFFF, global.clrBtnHilite & 0xFFFFFF);
  // Wrong pixels are counted and checked once, so a bad fill gives one failure rather than one for
  // each of 180 * 131 pixels.
  int other = 0;
  for (int32_t y = 1; y < h - 1; ++y)
    for (int32_t x = 1; x < w - 1; ++x)
      other += (image->GetPixel(x, y) & 0xFFFFFF) != (global.clrBtnFace & 0xFFFFFF);
  EXPECT_EQ(other, 0);
}

TEST_F(ButtonsGridControl, ButtonsAreLaidOutInRowsAndDrawTheirImages) {
  CKIVButtonsGrid& grid = MakeGrid(8);
  EXPECT_EQ(SizeText(grid.ButtonSize()), "22x22");
  EXPECT_TRUE(grid.IsLaidOut());
  EXPECT_EQ(grid.ScrollBarCtrl(), nullptr) << "two rows fit";
  // The area leaves the scroll bar's strip free whether it shows or not.
  const int32_t right = 182 - ui::GetSystemMetric(ui::sm::kCxVScroll) - 1 - 4;
  // The last button of a row needs no gap after it, so 4 is added back before dividing by 26. With
  // a scroll bar of 16, right is 161 and 161 / 26 gives 6 buttons.
  const int perRow = (right - 4 + 4) / 26;
  for (size_t i = 0; i < buttons_.size(); ++i) {
    SCOPED_TRACE(i);
    const int column = int(i) % perRow, row = int(i) / perRow;
    EXPECT_EQ(buttons_[i]->m_rect,
              (gfx::Rect{4 + 26 * column, 5 + 27 * row, 26 + 26 * column, 27 + 27 * row}));
    EXPECT_EQ(buttons_[i]->attachedTo, &grid);
    // At least one, because the layout may run more than once while the grid is filled.
    EXPECT_GE(buttons_[i]->moves, 1);
  }
  // Each button shows its own image: the middle of the fifth is its ink.
  const std::unique_ptr<gfx::Bitmap> image = Picture(grid);
  ASSERT_NE(image, nullptr);
  // The first, a middle and the last button. The ink square is 10 x 9 pixels, so a button's middle
  // falls inside it even if rounding shifts the image by a pixel.
  for (int i : {0, 4, 7}) {
    const gfx::Rect r = buttons_[size_t(i)]->m_rect;
    const gfx::Color centre = image->GetPixel((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    EXPECT_EQ(centre & 0xFFFFFF, images_.GetStrip()->GetPixel(16 * i + 8, 7) & 0xFFFFFF) << i;
  }
}

TEST_F(ButtonsGridControl, MouseAndKeysSelectAndNotifyOnlyOnChange) {
  CKIVButtonsGrid& grid = MakeGrid(5);
  Press(grid, CentreOf(grid, 2));
  EXPECT_EQ(SelectedIndex(), 2);
  EXPECT_EQ(ui::Window::GetFocus(), &grid);
  // Exactly one notice, although the click also brings the focus, which by itself selects the
  // first button when nothing is selected.
  ASSERT_EQ(host_.notices.size(), 1u);
  EXPECT_EQ(host_.notices[0].id, kGridId);
  EXPECT_EQ(host_.notices[0].code, ui::bn::kClicked);
  EXPECT_EQ(host_.notices[0].control, &grid);

  // The same button again: no notice. Between buttons: nothing selected.
  Press(grid, CentreOf(grid, 2));
  EXPECT_EQ(host_.notices.size(), 1u);
  // The point (2, 2) lies above and left of the first button, which starts at (4, 5). Losing the
  // selection is a change too, so it sends the second notice.
  Press(grid, {2, 2});
  EXPECT_EQ(SelectedIndex(), -1);
  EXPECT_EQ(host_.notices.size(), 2u);

  struct Step {
    uint32_t key;
    int selected;
    // The running total since the grid was made, starting from the two notices above; a step that
    // repeats the number before it sent nothing.
    size_t notices;
  };
  const Step steps[] = {
      {ui::vk::kDown, 0, 3},   // nothing selected: the first
      {ui::vk::kEnd, 4, 4},    {ui::vk::kDown, 4, 4},  // the last: nothing sent
      {ui::vk::kRight, 4, 4},  {ui::vk::kLeft, 3, 5},  {ui::vk::kHome, 0, 6},
      {ui::vk::kUp, 0, 6},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.key);
    // Keys go to the window with the focus, which the clicks above gave to the grid.
    t::KeyDown(s.key);
    t::KeyUp(s.key);
    t::RunUntilIdle();
    EXPECT_EQ(SelectedIndex(), s.selected);
    EXPECT_EQ(host_.notices.size(), s.notices);
  }
  // The grid asks a dialog for the arrows.
  EXPECT_NE(grid.Send(ui::msg::kGetDlgCode) & ui::dlgc::kWantArrows, 0);
}

TEST_F(ButtonsGridControl, SelectImageFindsTheButtonOfAnImage) {
  CKIVButtonsGrid& grid = MakeGrid(5);
  buttons_[3]->m_bUseUserImage = true;
  buttons_[3]->m_iUserImage = 9;
  EXPECT_TRUE(grid.SelectImage(9));
  EXPECT_EQ(SelectedIndex(), 3) << "the current image, the user one here";
  // A search that finds nothing leaves the selection alone and sends no notice, so the count below
  // is still 1.
  EXPECT_FALSE(grid.SelectImage(3)) << "no button shows image 3 now";
  EXPECT_EQ(SelectedIndex(), 3);
  EXPECT_EQ(host_.notices.size(), 1u);
  // -1 asks for no selection; it succeeds and notifies, because a button was selected.
  EXPECT_TRUE(grid.SelectImage(-1));
  EXPECT_EQ(SelectedIndex(), -1);
  EXPECT_EQ(host_.notices.size(), 2u);
}

TEST_F(ButtonsGridControl, FocusSelectsTheFirstButtonAndFramesTheSelection) {
  CKIVButtonsGrid& grid = MakeGrid(5);
  grid.SetFocus();
  t::RunUntilIdle();
  EXPECT_TRUE(grid.HasFocusMark());
  EXPECT_EQ(SelectedIndex(), 0);
  EXPECT_EQ(host_.notices.size(), 1u);
  // Five buttons need no scrolling, so the layout rectangle is also where the button is drawn.
  const gfx::Rect r = buttons_[0]->m_rect;
  const KIVGlobalData& global = KIVGlobal();
  std::unique_ptr<gfx::Bitmap> image = Picture(grid);
  ASSERT_NE(image, nullptr);
  // Focused: a sunken frame around the selected button.
  EXPECT_EQ(image->GetPixel(r.left + 5, r.top) & 0xFFFFFF, global.clrBtnShadow & 0xFFFFFF);
  EXPECT_EQ(image->GetPixel(r.left + 5, r.bottom - 1) & 0xFFFFFF,
            global.clrBtnHilite & 0xFFFFFF);

  // Without the focus: dotted focus rectangles instead, which differ from
  // both the frame and the face along the edge.
  host_.SetFocus();
  t::RunUntilIdle();
  EXPECT_FALSE(grid.HasFocusMark());
  image = Picture(grid);
  ASSERT_NE(image, nullptr);
  // A solid frame would put the shadow colour on all of the top edge. Fewer such pixels than the
  // width show that the frame is gone.
  int shadowOnTop = 0;
  for (int32_t x = r.left; x < r.right; ++x)
    shadowOnTop += (image->GetPixel(x, r.top) & 0xFFFFFF) == (global.clrBtnShadow & 0xFFFFFF);
  EXPECT_LT(shadowOnTop, r.Width());

  // A disabled grid shows no selection at all.
  grid.Enable(false);
  image = Picture(grid);
  const gfx::Color face = global.clrBtnFace & 0xFFFFFF;
  // Any pixel along that edge that is not the face colour would be a rest of the selection's frame
  // or focus rectangle.
  int unlike = 0;
  for (int32_t x = r.left; x < r.right; ++x)
    unlike += (image->GetPixel(x, r.top) & 0xFFFFFF) != face;
  EXPECT_EQ(unlike, 0);
}

TEST_F(ButtonsGridControl, TheScrollBarScrollsByWholeRows) {
  CKIVButtonsGrid& grid = MakeGrid(kGridImages, kShort);
  ui::ScrollBar* bar = grid.ScrollBarCtrl();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->IsVisible());
  EXPECT_EQ(bar->id(), CKIVButtonsGrid::kScrollBarId);
  const int32_t pitch = 27;
  // The client is 80 high with margins of 5 at the top and bottom: 70 / 27 gives 2 whole rows.
  EXPECT_EQ(grid.VisibleRows(), (80 - 10) / pitch);
  EXPECT_GT(grid.ScrollMaximum(), 0);
  // Checked as a multiple of the pitch and not as a fixed number, since the buttons per row depend
  // on the system's scroll bar width.
  EXPECT_EQ(grid.ScrollMaximum() % pitch, 0);
  // Starts at values the range cannot have, so a request that went unanswered fails the checks
  // below.
  int32_t low = -1, high = -1;
  bar->Send(ui::sbm::kGetRange, ui::WPARAM(&low), ui::LPARAM(&high));
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, grid.ScrollMaximum());

  // The position travels in the high word, so it has 16 bits. The bar is cast to ui::Window*
  // before it becomes an integer, because that is the type a receiver can turn it back into.
  const auto scroll = [&](uint16_t code, int32_t position) {
    grid.Send(ui::msg::kVScroll, ui::MakeWParam(code, uint16_t(position)),
              reinterpret_cast<ui::LPARAM>(static_cast<ui::Window*>(bar)));
  };
  scroll(ui::sb::kLineDown, 0);
  EXPECT_EQ(grid.ScrollOffset(), pitch);
  EXPECT_EQ(bar->GetScrollPos(), pitch);
  // Position 0 differs from the current offset, so a grid that followed the tracking would be seen
  // to move.
  scroll(ui::sb::kThumbTrack, 0);
  EXPECT_EQ(grid.ScrollOffset(), pitch) << "tracking does not scroll";
  scroll(ui::sb::kThumbPosition, 14);
  EXPECT_EQ(grid.ScrollOffset(), pitch) << "14 rounds to a whole row";
  scroll(ui::sb::kThumbPosition, 12);
  EXPECT_EQ(grid.ScrollOffset(), 0);
  scroll(ui::sb::kBottom, 0);
  EXPECT_EQ(grid.ScrollOffset(), grid.ScrollMaximum());

  // A click lands on the button drawn there now, not where it lies unscrolled.
  const int last = kGridImages - 1;
  Press(grid, CentreOf(grid, last));
  EXPECT_EQ(SelectedIndex(), last);
}

TEST_F(ButtonsGridControl, SelectingAButtonBelowScrollsItsBottomToTheClientsBottom) {
  CKIVButtonsGrid& grid = MakeGrid(kGridImages, kShort);
  const int32_t height = grid.GetClientRect().Height();
  struct Case {
    const char* name;
    int32_t startOffset;
    int select;
  };
  const Case cases[] = {
      {"from the top", 0, kGridImages - 1},
      {"already scrolled a row", 27, kGridImages - 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the selection first: the second case selects the same button as the first, and that
    // would otherwise be no change.
    grid.SelectButton(nullptr);
    // The thumb's release sets the start directly, whatever offset the case before left. Both
    // starts are whole rows, 0 and 27, so rounding keeps them.
    grid.Send(ui::msg::kVScroll, ui::MakeWParam(ui::sb::kThumbPosition, uint16_t(c.startOffset)));
    ASSERT_EQ(grid.ScrollOffset(), c.startOffset);
    ASSERT_GE(grid.ScrolledRect(*buttons_[size_t(c.select)]).top, height) << "out of view";
    grid.SelectButton(buttons_[size_t(c.select)].get());
    // The offset need not be a whole row here. With six buttons a row the last bottom is 135, and
    // a client of 80 gives 135 - 80 = 55.
    EXPECT_EQ(grid.ScrolledRect(*buttons_[size_t(c.select)]).bottom, height);
    EXPECT_EQ(grid.ScrollBarCtrl()->GetScrollPos(), grid.ScrollOffset());
  }
  // A button that shows in part does not scroll.
  const int32_t offset = grid.ScrollOffset();
  for (size_t i = 0; i < buttons_.size(); ++i) {
    const gfx::Rect r = grid.ScrolledRect(*buttons_[i]);
    if (r.top < height && r.bottom > height) {
      grid.SelectButton(buttons_[i].get());
      EXPECT_EQ(grid.ScrollOffset(), offset);
    }
  }
}

TEST_F(ButtonsGridControl, RemovingButtonsLetsThemGoAndResetsTheScrolling) {
  CKIVButtonsGrid& grid = MakeGrid(kGridImages, kShort);
  // Selecting the last button sets up both things that the removal must undo, a selection and an
  // offset.
  grid.SelectButton(buttons_.back().get());
  ASSERT_GT(grid.ScrollOffset(), 0);
  host_.notices.clear();
  grid.RemoveButtons();
  EXPECT_TRUE(grid.Buttons().empty());
  EXPECT_EQ(grid.m_pSelButton, nullptr);
  EXPECT_EQ(host_.notices.size(), 1u) << "the selection went";
  EXPECT_EQ(grid.ScrollOffset(), 0);
  EXPECT_EQ(grid.ScrollMaximum(), 0);
  EXPECT_EQ(grid.VisibleRows(), 0);
  // The bar window is kept and hidden, not destroyed.
  ASSERT_NE(grid.ScrollBarCtrl(), nullptr);
  EXPECT_FALSE(grid.ScrollBarCtrl()->IsVisible());
  for (const auto& b : buttons_)
    EXPECT_EQ(b->attachedTo, nullptr);
  // New images: the size follows them and the buttons go as well.
  grid.AddButton(buttons_[0].get());
  CKIVImageList large;
  // The list has a size but no pictures; the size alone is enough for the button size, 32 + 6 by
  // 31 + 7.
  large.SetImageSize({32, 31});
  grid.SetImages(&large);
  EXPECT_EQ(SizeText(grid.ButtonSize()), "38x38");
  EXPECT_TRUE(grid.Buttons().empty());
  // The local list ends with this test body, before TearDown destroys the grid, so the grid is
  // pointed back at the fixture's list.
  grid.SetImages(&images_);
}

}  // namespace buttons_grid_test
