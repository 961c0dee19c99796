// The toolbar's layout: rows, the sizes it answers the docking layout, each
// button's place, the overflow behind the customise button, and its
// painting through one off-screen buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/kiv_customize_button.h"
#include "framework/kiv_global_data.h"
#include "framework/kiv_toolbar.h"
#include "framework/kiv_toolbar_button.h"
#include "platform/control_bar.h"
#include "platform/docking.h"
#include "platform/graphics.h"
#include "platform/menu.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "resources/accelerators.h"
#include "resources/resources.h"
#include "support/screen_capture.h"
#include "toolbar_fixture.h"

namespace {

using toolbar_test::HookFrame;

// A button of a fixed size (a separator 8 across the bar's length) that
// paints its rectangle in one colour.
class BlockButton : public CKIVToolbarButton {
 public:
  explicit BlockButton(uint32_t command, gfx::Size size = {23, 22}) : size_(size) {
    m_nCommand = command;
  }
  static BlockButton* Separator() {
    auto* s = new BlockButton(0);
    s->m_nStyle = tbbs::kSeparator;
    return s;
  }
  gfx::Size MeasureSize(gfx::DrawContext&, gfx::Size sizeDefault, bool horizontal) override {
    if (IsSeparator()) return horizontal ? gfx::Size{8, sizeDefault.cy} : gfx::Size{sizeDefault.cx, 8};
    return size_;
  }
  void Draw(gfx::DrawContext& dc, const gfx::Rect& rect, CKIVImageList*, bool, bool, bool, bool,
            bool) override {
    if (onDraw) onDraw();
    auto brush = gfx::Brush::Solid(color);
    dc.FillRect(rect, brush.get());
  }
  gfx::Color color = gfx::Rgb(200, 0, 0);
  std::function<void()> onDraw;

 private:
  gfx::Size size_;
};

// The painting entry of the bar, for painting into a bitmap of the test's.
class PaintBar : public CKIVToolBar {
 public:
  using CKIVToolBar::DoPaint;
};

std::string Rect(const gfx::Rect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}

class ToolbarLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::testing::ResetPlatform();
    KIVGlobal().UpdateSysColors();
    KIVGlobal().UpdateFonts();
  }
  void TearDown() override {
    CKIVToolBar::SetLargeIcons(false);
    CKIVToolBar::SetSizes({23, 22}, {16, 15});
    CKIVToolBar::s_bCustomizeMode = false;
    KIVGlobal().UpdateFonts();
    ui::testing::ResetPlatform();
  }

  static void AddButtons(CKIVToolBar& bar, int count, gfx::Size size = {23, 22}) {
    for (int i = 0; i < count; ++i) ASSERT_GE(bar.InsertButton(new BlockButton(100 + i, size)), 0);
  }

  // A bar window of exactly the client size, without borders or gripper,
  // hidden so that the frame's layout leaves it alone.
  static void MakeBar(CKIVToolBar& bar, ui::Window* parent, uint32_t barStyle, gfx::Size client,
                      uint32_t controlStyle = kiv_tbstyle::kFlat) {
    ASSERT_TRUE(bar.CreateEx(parent, controlStyle, ui::ws::kChild, {1, 1, 1, 1}, 1000));
    bar.SetBarStyle(barStyle);
    bar.SetBorders(0, 0, 0, 0);
    bar.SetWindowPos(nullptr, 0, 0, client.cx, client.cy,
                     ui::swp::kNoZOrder | ui::swp::kNoActivate | ui::swp::kFrameChanged);
    ASSERT_EQ(bar.GetClientRect().Width(), client.cx);
    ASSERT_EQ(bar.GetClientRect().Height(), client.cy);
  }
};

TEST_F(ToolbarLayoutTest, TenButtonsWrapIntoOneRowOrRowsOfFourFourAndTwo) {
  struct Case {
    int32_t width;
    int rows;
    std::vector<int> rowEnds;
  };
  const Case cases[] = {{32767, 1, {}}, {100, 3, {3, 7}}, {23, 10, {0, 1, 2, 3, 4, 5, 6, 7, 8}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    CKIVToolBar bar;
    bar.SetBarStyle(ui::cbrs::kAlignTop);
    AddButtons(bar, 10);
    EXPECT_EQ(bar.WrapButtons(c.width), c.rows);
    std::vector<int> ends;
    for (int i = 0; i < bar.GetCount(); ++i)
      if (bar.GetButton(i)->m_bNewRow) ends.push_back(i);
    EXPECT_EQ(ends, c.rowEnds);
  }

  // Placed: 5 pixels between the rows, each row from the left again.
  HookFrame frame;
  ASSERT_TRUE(frame.Make({0, 0, 400, 300}));
  CKIVToolBar bar;
  MakeBar(bar, &frame, ui::cbrs::kAlignTop, {100, 80});
  AddButtons(bar, 10);
  ASSERT_EQ(bar.WrapButtons(100), 3);
  bar.PlaceButtons();
  const char* expected[] = {"1,0,24,22",  "24,0,47,22",  "47,0,70,22",  "70,0,93,22",
                            "1,27,24,49", "24,27,47,49", "47,27,70,49", "70,27,93,49",
                            "1,54,24,76", "24,54,47,76"};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(Rect(bar.GetButton(i)->m_rect), expected[i]) << i;
  // The bar's size for those rows: one pixel in front, 22 + 5 + 22 + 5 + 22.
  EXPECT_EQ(bar.MeasureButtons(false).cx, 93);
  EXPECT_EQ(bar.MeasureButtons(false).cy, 76);
}

TEST_F(ToolbarLayoutTest, SeparatorsStartingARowOrFollowingAnotherAreHidden) {
  HookFrame frame;
  ASSERT_TRUE(frame.Make({0, 0, 400, 300}));
  CKIVToolBar bar;
  MakeBar(bar, &frame, ui::cbrs::kAlignTop, {200, 60});
  for (CKIVToolbarButton* b : std::vector<CKIVToolbarButton*>{
           new BlockButton(1), new BlockButton(2), BlockButton::Separator(), new BlockButton(3),
           BlockButton::Separator(), BlockButton::Separator(), new BlockButton(4)})
    ASSERT_GE(bar.InsertButton(b), 0);
  bar.GetButton(1)->m_bNewRow = true;  // the separator after it starts row 2
  bar.PlaceButtons();
  struct Expect {
    bool hidden;
    const char* rect;
  };
  const Expect expected[] = {{false, "1,0,24,22"},   {false, "24,0,47,22"}, {true, "0,0,0,0"},
                             {false, "1,27,24,49"},  {false, "24,27,32,49"}, {true, "0,0,0,0"},
                             {false, "32,27,55,49"}};
  for (int i = 0; i < bar.GetCount(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(bar.GetButton(i)->IsHidden(), expected[i].hidden);
    EXPECT_EQ(Rect(bar.GetButton(i)->m_rect), expected[i].rect);
  }
  // Measuring gives the separator starting row 2 no room either; the widest
  // row is the second.
  EXPECT_EQ(bar.MeasureButtons(false).cx, 1 + 23 + 8 + 8 + 23);
}

TEST_F(ToolbarLayoutTest, TextLabelRowsAreCentredOnAFloatingBarAndStartLeftWhenDocked) {
  struct Case {
    uint32_t style;
    std::vector<int> lefts;
  };
  // Row one: three buttons (69 wide), row two: one button, in 200 pixels.
  const Case cases[] = {
      {ui::cbrs::kAlignTop | ui::cbrs::kFloating, {1 + 65, 24 + 65, 47 + 65, 1 + 88}},
      {ui::cbrs::kAlignTop, {1, 24, 47, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    HookFrame frame;
    ASSERT_TRUE(frame.Make({0, 0, 400, 300}));
    CKIVToolBar bar;
    MakeBar(bar, &frame, c.style, {200, 80});
    AddButtons(bar, 4);
    bar.m_bTextLabels = true;
    bar.GetButton(2)->m_bNewRow = true;
    bar.PlaceButtons();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(bar.GetButton(i)->m_rect.left, c.lefts[size_t(i)]) << i;
  }
}

TEST_F(ToolbarLayoutTest, ButtonsThatOverflowHideBehindTheCustomizeButton) {
  struct Case {
    int buttons;
    uint32_t command;
    std::vector<int> hidden;
    bool shown;
  };
  const Case cases[] = {
      {6, 0, {3, 4, 5}, true},  // no command, but it hides buttons
      {4, 0, {}, false},        // the last button fits where it would stand
      {2, 57600, {}, true},     // a command of its own
      {5, 57600, {3, 4}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.buttons);
    HookFrame frame;
    ASSERT_TRUE(frame.Make({0, 0, 400, 300}));
    CKIVToolBar bar;
    MakeBar(bar, &frame, ui::cbrs::kAlignTop, {100, 22});
    AddButtons(bar, c.buttons);
    bar.EnableCustomizeButton(true, c.command, "Customize");
    bar.PlaceButtons();
    std::vector<int> hidden;
    for (int i = 0; i < c.buttons; ++i)
      if (bar.GetButton(i)->IsHidden()) hidden.push_back(i);
    EXPECT_EQ(hidden, c.hidden);
    CKIVToolbarButton* customize = bar.m_pCustomizeButton;
    EXPECT_EQ(!customize->IsHidden(), c.shown);
    if (c.shown) {
      EXPECT_EQ(Rect(customize->m_rect), "82,0,99,22");  // a menu image and 9 wide
    }
    // Listed in the customise button.
    const auto* end = dynamic_cast<const CCustomizeButton*>(customize);
    ASSERT_NE(end, nullptr);
    std::vector<int> listed;
    for (CKIVToolbarButton* b : end->m_HiddenButtons) listed.push_back(bar.ButtonToIndex(b));
    EXPECT_EQ(listed, c.hidden);
  }
}

TEST_F(ToolbarLayoutTest, RowHeightFollowsALargeSystemFont) {
  CKIVToolBar bar;
  bar.SetBarStyle(ui::cbrs::kAlignTop);
  CKIVToolBar::SetSizes({22, 21}, {16, 15});
  const int normal = bar.GetButtonRowHeight();
  EXPECT_EQ(normal, std::max(21, KIVGlobal().nTextHeightHorz));

  KIVGlobal().UpdateFontsFrom(gfx::Font("DejaVu Sans", -40));
  const int text = KIVGlobal().nTextHeightHorz;
  ASSERT_GT(text, 21);
  EXPECT_EQ(bar.GetButtonRowHeight(), text);  // the font height + 2, not 22
  EXPECT_EQ(bar.GetButtonColumnWidth(), 22);
  bar.SetBarStyle(ui::cbrs::kAlignLeft);
  EXPECT_EQ(bar.GetButtonRowHeight(), KIVGlobal().nTextHeightVert);
}

TEST_F(ToolbarLayoutTest, TextLabelsTallerThanTheButtonsSetTheRowHeight) {
  struct Case {
    uint32_t style;
    int32_t buttonHeight;
    bool drawn;
    int height;
  };
  const Case cases[] = {
      {ui::cbrs::kAlignTop, 40, true, 40},
      {ui::cbrs::kAlignTop, 22, false, 22},
      {ui::cbrs::kAlignLeft, 40, false, 0},  // vertical bars show no labels
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.buttonHeight);
    CKIVToolBar bar;
    bar.SetBarStyle(c.style);
    AddButtons(bar, 2, {30, c.buttonHeight});
    bar.m_bTextLabels = true;
    bar.RecalcBarLayout();  // no window: only the buttons learn the labels
    EXPECT_EQ(bar.GetButton(0)->m_bTextUnderImage, (c.style & ui::cbrs::kAlignTop) != 0);
    EXPECT_EQ(bar.MeasureLabelHeight(), c.height);
    EXPECT_EQ(bar.IsDrawTextLabels(), c.drawn);
    if (c.drawn) {
      bar.m_nMaxButtonHeight = c.height;
      EXPECT_EQ(bar.GetButtonRowHeight(), c.height);
    }
  }
}

TEST_F(ToolbarLayoutTest, LayoutSizesIncludeTheMarginsAndFollowTheMode) {
  struct Case {
    const char* what;
    uint32_t style;
    int32_t length;
    uint32_t mode;
    int32_t cx, cy;
  };
  using namespace ui;
  const uint32_t floating = cbrs::kAlignTop | cbrs::kFloating | cbrs::kSizeDynamic;
  const Case cases[] = {
      // One row: 1 + 10 x 23, with gripper 8, borders 1 and the line below.
      {"docked top", cbrs::kTop | cbrs::kGripper, -1, lm::kHorz | lm::kHorzDock, 241, 25},
      {"stretched", cbrs::kTop | cbrs::kGripper, -1, lm::kStretch | lm::kHorz | lm::kHorzDock,
       32767, 25},
      // One column: the gripper on top, the line at the right.
      {"docked left", cbrs::kLeft | cbrs::kGripper, -1, lm::kVertDock, 26, 231},
      // Rows of four in 100 less the borders.
      {"floating width", floating, 100, lm::kHorz, 95, 78},
      // The narrowest rows that fit 60 pixels high: two of five.
      {"floating height", floating, 60, lm::kHorz | lm::kLengthY, 118, 51},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CKIVToolBar bar;
    bar.SetBarStyle(c.style);
    bar.SetBorders(1, 1, 1, 1);
    AddButtons(bar, 10);
    const gfx::Size size = bar.CalcDynamicLayout(c.length, c.mode);
    EXPECT_EQ(size.cx, c.cx);
    EXPECT_EQ(size.cy, c.cy);
  }

  // A committed floating width is the one the bar comes back to.
  CKIVToolBar bar;
  bar.SetBarStyle(floating);
  bar.SetBorders(1, 1, 1, 1);
  AddButtons(bar, 10);
  bar.CalcDynamicLayout(100, lm::kHorz | lm::kCommit);
  EXPECT_EQ(bar.m_nMRUWidth, 93);
  const gfx::Size again = bar.CalcDynamicLayout(-1, lm::kHorz | lm::kMRUWidth);
  EXPECT_EQ(again.cx, 95);
  EXPECT_EQ(again.cy, 78);
  // A fixed-size bar keeps one row whatever it is offered.
  bar.SetBarStyle(cbrs::kAlignTop | cbrs::kSizeFixed);
  bar.WrapButtons(32767);
  EXPECT_EQ(bar.CalcDynamicLayout(50, lm::kHorz).cx, 233);
}

TEST_F(ToolbarLayoutTest, DockedAndFloatingBarsPlaceTheirButtonsInTheirClient) {
  HookFrame frame;
  ASSERT_TRUE(frame.Make({0, 0, 600, 400}));
  CKIVToolBar bar;
  ASSERT_TRUE(bar.Create(&frame));
  bar.EnableDocking(ui::cbrs::kAlignAny);
  AddButtons(bar, 3);
  ASSERT_TRUE(ui::DockControlBar(&frame, &bar, ui::idw::kDockBarTop));
  frame.RecalcLayout(true);

  // The client is the inside: gripper and borders lie outside it.
  const gfx::Rect window = bar.GetWindowRect();
  const gfx::Size expected = bar.CalcDynamicLayout(-1, ui::lm::kHorz | ui::lm::kHorzDock);
  EXPECT_EQ(window.Width(), expected.cx);
  EXPECT_EQ(window.Height(), expected.cy);
  EXPECT_EQ(bar.GetClientRect().Width(), 1 + 3 * 23);
  EXPECT_EQ(bar.GetClientRect().Height(), 22);
  EXPECT_EQ(bar.ClientToScreen(gfx::Point{0, 0}).x - window.left, 1 + 8);
  EXPECT_EQ(Rect(bar.GetButton(2)->m_rect), "47,0,70,22");
  EXPECT_EQ(bar.Send(ui::msg::kNcHitTest, 0, 0), ui::ht::kClient);

  // Floating on the left: one column, no gripper.
  ASSERT_TRUE(ui::FloatControlBar(&frame, &bar, {200, 200}, ui::cbrs::kAlignLeft));
  EXPECT_TRUE(bar.IsFloating());
  EXPECT_FALSE(bar.IsHorizontalBar());
  EXPECT_EQ(bar.GetClientRect().Width(), 23);
  EXPECT_EQ(Rect(bar.GetButton(0)->m_rect), "0,1,23,23");
  EXPECT_EQ(Rect(bar.GetButton(2)->m_rect), "0,45,23,67");
}

// The floating frame of a bar offers neither minimise, maximise nor restore;
// Close stays for a bar that may close and is greyed for one that may not.
TEST_F(ToolbarLayoutTest, AFloatingBarsFrameOffersOnlyMoveAndClose) {
  struct StayingBar : CKIVToolBar {
    bool IsClosable() const override { return false; }
  };
  HookFrame frame;
  ASSERT_TRUE(frame.Make({0, 0, 600, 400}));
  CKIVToolBar closable;
  StayingBar staying;
  for (CKIVToolBar* bar : {&closable, static_cast<CKIVToolBar*>(&staying)}) {
    SCOPED_TRACE(bar == &closable ? "closable" : "staying");
    ASSERT_TRUE(bar->Create(&frame));
    bar->EnableDocking(ui::cbrs::kAlignAny);
    AddButtons(*bar, 3);
    ASSERT_TRUE(ui::FloatControlBar(&frame, bar, {200, 200}));
    ui::Window* mini = ui::FloatingFrameOf(bar);
    ASSERT_NE(mini, nullptr);
    ui::Menu* menu = ui::GetSystemMenu(mini, false);
    ASSERT_NE(menu, nullptr);
    for (uint32_t command : {ui::sc::kRestore, ui::sc::kMinimize, ui::sc::kMaximize})
      EXPECT_EQ(menu->GetState(command, ui::mf::kByCommand), 0xFFFFFFFFu) << command;
    const uint32_t close = menu->GetState(ui::sc::kClose, ui::mf::kByCommand);
    ASSERT_NE(close, 0xFFFFFFFFu);
    EXPECT_EQ((close & ui::mf::kGrayed) != 0, bar == &staying);
  }
}

TEST_F(ToolbarLayoutTest, ATransparentBarShowsItsParentsBackgroundBetweenButtons) {
  struct Case {
    uint32_t controlStyle;
    gfx::Color between;
  };
  const Case cases[] = {
      {kiv_tbstyle::kFlat | kiv_tbstyle::kTransparent, ui::GetSysColor(ui::color::kWindow)},
      {kiv_tbstyle::kFlat, KIVGlobal().clrBtnFace},
  };
  ASSERT_NE(ui::GetSysColor(ui::color::kWindow), KIVGlobal().clrBtnFace);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.controlStyle);
    HookFrame frame;
    ASSERT_TRUE(frame.Make({0, 0, 400, 300}));
    PaintBar bar;
    MakeBar(bar, &frame, ui::cbrs::kAlignTop, {120, 40}, c.controlStyle);
    bar.SetWindowPos(nullptr, 30, 20, 120, 40, ui::swp::kNoZOrder | ui::swp::kNoSize);
    AddButtons(bar, 3);
    bar.PlaceButtons();
    auto bitmap = gfx::Bitmap::Create(120, 40, 32);
    gfx::DrawContext dc;
    dc.SelectBitmap(bitmap.get());
    bar.DoPaint(&dc);
    EXPECT_EQ(bitmap->GetPixel(10, 10), gfx::Rgb(200, 0, 0));  // a button
    EXPECT_EQ(bitmap->GetPixel(0, 5), c.between);              // in front of the first
    EXPECT_EQ(bitmap->GetPixel(100, 30), c.between);           // beside and under them
  }
}

TEST_F(ToolbarLayoutTest, APaintDuringALayoutChangeShowsNoHalfDrawnBar) {
  HookFrame frame;
  ASSERT_TRUE(frame.Make({0, 0, 400, 300}));
  CKIVToolBar bar;
  ASSERT_TRUE(bar.Create(&frame));
  std::vector<BlockButton*> buttons;
  for (int i = 0; i < 3; ++i) {
    buttons.push_back(new BlockButton(100 + i));
    ASSERT_GE(bar.InsertButton(buttons.back()), 0);
  }
  frame.RecalcLayout(true);
  bar.Invalidate();
  bar.Update();
  gfx::Bitmap* image = bar.image();
  ASSERT_NE(image, nullptr);
  auto pixels = [image] {
    return std::vector<uint8_t>(image->bits(), image->bits() + image->byteCount());
  };
  const std::vector<uint8_t> before = pixels();

  // The buttons change colour and the last one moves away; while the new
  // look is being painted, the window still holds the old one whole.
  std::vector<uint8_t> during;
  for (BlockButton* b : buttons) b->color = gfx::Rgb(0, 0, 200);
  buttons[1]->onDraw = [&] { during = pixels(); };
  ASSERT_TRUE(bar.RemoveButton(2));
  bar.PlaceButtons();
  bar.Invalidate();
  bar.Update();
  ASSERT_FALSE(during.empty());
  EXPECT_TRUE(during == before) << "a paint in progress reached the window";
  const std::vector<uint8_t> after = pixels();
  EXPECT_FALSE(after == before);
  // And the finished paint is the one a paint of its own gives.
  bar.Invalidate();
  bar.Update();
  EXPECT_TRUE(pixels() == after);
}

// ---------------------------------------------------------------------------
// On a real display: the bars as the user sees them. Needs a display and
// imagemagick (import, convert, compare); off-screen it is skipped. The
// pictures are left in the working folder: toolbar_screen_docked_*.png and
// toolbar_screen_floating_*.png, the window's own image and the screenshot.

// Four 16 x 15 images: a page, a disk, a circle and a cross.
std::vector<std::string> IconRows() {
  std::vector<std::string> rows(15);
  for (int y = 0; y < 15; ++y) {
    for (int x = 0; x < 16; ++x) {  // a page with a folded corner and lines
      const bool inside = x >= 3 && x <= 12 && y >= 1 && y <= 13 && !(x > 9 && y < 4 && x - 9 > y - 1);
      const bool edge = inside && (x == 3 || x == 12 || y == 1 || y == 13 || (x - 9 == y - 1 && x > 9));
      rows[size_t(y)] += edge ? 'k' : inside ? ((y % 3 == 0 && x > 4 && x < 11) ? 'b' : 'w') : 'g';
    }
    for (int x = 0; x < 16; ++x) {  // a disk with its label and shutter
      const bool body = x >= 1 && x <= 14 && y >= 1 && y <= 13;
      const bool label = x >= 4 && x <= 11 && y >= 2 && y <= 6;
      const bool shutter = x >= 5 && x <= 10 && y >= 9 && y <= 13;
      rows[size_t(y)] += !body ? 'g' : label ? 'w' : shutter ? 's' : 'b';
    }
    for (int x = 0; x < 16; ++x) {  // a red circle
      const int dx = 2 * x - 15, dy = 2 * y - 14;
      rows[size_t(y)] += dx * dx + dy * dy <= 13 * 13 ? 'r' : 'g';
    }
    for (int x = 0; x < 16; ++x)  // a green cross
      rows[size_t(y)] += (std::abs(x - y) <= 1 || std::abs(x + y - 14) <= 1) ? 'n' : 'g';
  }
  return rows;
}
const char* const* IconPointers() {
  static const std::vector<std::string> rows = IconRows();
  static const std::vector<const char*> pointers = [] {
    std::vector<const char*> p;
    for (const std::string& row : rows) p.push_back(row.c_str());
    return p;
  }();
  return pointers.data();
}
// The grey is the standard face colour, mapped to the system's.
constexpr res::INK kIconInks[] = {{'g', 0xC0C0C0}, {'k', 0x000000}, {'w', 0xFFFFFF},
                                  {'b', 0x800000}, {'s', 0x808080}, {'r', 0x0000E0},
                                  {'n', 0x00A000}};
constexpr int32_t kIconsId = 700;
constexpr uint16_t kIconWords[] = {1, 16, 15, 5, 40101, 40102, 0, 40103, 40104};
const res::TOOLBAR_RESOURCE kIconToolbars[] = {{kIconsId, kIconWords}};
const res::TEXT_ENTRY kIconTexts[] = {
    {40101, "Makes a new font\nNew"},
    {40102, "Saves the font\nSave"},
    {40103, "Stops the run\nStop"},
    {40104, "Closes the window\nClose"},
};
const res::MODULE_RESOURCES& IconModule() {
  static const res::BITMAP_RESOURCE bitmaps[] = {
      {kIconsId, res::PIXEL_ART{64, 15, IconPointers(), kIconInks}}};
  static const res::MODULE_RESOURCES module = {
      "toolbar screen tests", kIconTexts, {}, {}, bitmaps, kIconToolbars, {}, {}};
  return module;
}

TEST(ToolbarScreen, DockedBarWithTextLabelsAndLargeIconsAndAFloatingVerticalBar) {
  if (const std::string why = screencap::MissingForScreenshots(); !why.empty())
    GTEST_SKIP() << why;
  ui::testing::ResetPlatform();
  KIVGlobal().UpdateSysColors();
  KIVGlobal().UpdateFonts();
  const res::ModuleId module = res::RegisterModule(&IconModule());
  ASSERT_NE(module, res::kNoModule);
  CKIVToolBar::s_nResourceModule = module;
  {
    HookFrame frame;
    ASSERT_TRUE(frame.Make({60, 40, 60 + 420, 40 + 200}, "Docked toolbar"));
    CKIVToolBar docked;
    ASSERT_TRUE(docked.Create(&frame));
    docked.EnableDocking(ui::cbrs::kAlignAny);
    ASSERT_TRUE(docked.LoadFromResource(kIconsId));
    ASSERT_TRUE(ui::DockControlBar(&frame, &docked, ui::idw::kDockBarTop));
    CKIVToolBar::SetLargeIcons(true);
    docked.EnableTextLabels(true);
    EXPECT_EQ(docked.GetButton(0)->m_strText, "New");
    EXPECT_EQ(screencap::CompareWindowWithScreen(&frame, "toolbar_screen_docked"), "0");

    // A second bar of captions only, floating on its own at the left side.
    CKIVToolBar floating;
    ASSERT_TRUE(floating.Create(&frame, ui::ws::kChild | ui::ws::kVisible | ui::cbrs::kLeft,
                                0xE801));
    floating.EnableDocking(ui::cbrs::kAlignAny);
    ASSERT_TRUE(floating.LoadFromResource(kIconsId));
    for (CKIVToolbarButton* b : floating.GetAllButtons()) {
      floating.LoadButtonTextFromResource(b);
      b->m_bShowText = true;
      b->m_bShowImage = false;
    }
    ASSERT_TRUE(ui::FloatControlBar(&frame, &floating, {520, 60}, ui::cbrs::kAlignLeft));
    ASSERT_FALSE(floating.IsHorizontalBar());
    floating.RecalcBarLayout();
    ui::Window* mini = floating.GetTopLevel();
    ASSERT_NE(mini, &frame);
    EXPECT_EQ(screencap::CompareWindowWithScreen(mini, "toolbar_screen_floating"), "0");

    CKIVToolBar::SetLargeIcons(false);
    floating.Destroy();
    docked.Destroy();
  }
  CKIVToolBar::CleanUpImages();
  CKIVToolBar::SetSizes({23, 22}, {16, 15});
  CKIVToolBar::s_nResourceModule = res::kProgramModule;
  res::UnregisterModule(module);
  ui::testing::ResetPlatform();
}

// The hot button under the pointer and its tooltip with the command's key:
// the frame is compared with its own image, and the tooltip, a window of
// its own below the pointer, is photographed with it.
TEST(ToolbarScreen, HotButtonAndItsTooltipWithTheKey) {
  if (!ui::HasDisplay()) GTEST_SKIP() << "needs a display (runs under Xvfb)";
  for (const char* program : {"import", "convert", "compare", "xdotool"})
    if (!ui::testing::ProgramAvailable(program))
      GTEST_SKIP() << "needs " << program;
  ui::testing::ResetPlatform();
  ui::testing::UseManualClock();
  KIVGlobal().UpdateSysColors();
  KIVGlobal().UpdateFonts();
  const res::ModuleId module = res::RegisterModule(&IconModule());
  ASSERT_NE(module, res::kNoModule);
  CKIVToolBar::s_nResourceModule = module;
  {
    HookFrame frame;
    ASSERT_TRUE(frame.Make({60, 40, 60 + 300, 40 + 160}, "Hot button"));
    const ui::ACCEL_ENTRY keys[] = {{ui::kAccelVirtualKey | ui::kAccelControl, 'S', 40102}};
    frame.SetAccelerators(ui::CreateAccelTable(keys));
    CKIVToolBar bar;
    ASSERT_TRUE(bar.Create(&frame, ui::ws::kChild | ui::ws::kVisible | ui::cbrs::kTop |
                                       ui::cbrs::kToolTips | ui::cbrs::kFlyBy));
    bar.EnableDocking(ui::cbrs::kAlignAny);
    ASSERT_TRUE(bar.LoadFromResource(kIconsId));
    ASSERT_TRUE(ui::DockControlBar(&frame, &bar, ui::idw::kDockBarTop));
    ASSERT_TRUE(screencap::ShowFrame(&frame));

    gfx::Rect save;
    bar.GetItemRect(1, &save);
    const gfx::Point centre{(save.left + save.right) / 2, (save.top + save.bottom) / 2};
    // The display's own pointer goes there too, or its next move would
    // take the tip away.
    const gfx::Point onScreen = bar.ClientToScreen(centre);
    screencap::RunProgram(
        {"xdotool", "mousemove", std::to_string(onScreen.x), std::to_string(onScreen.y)});
    ui::testing::SyncWithDisplay();
    ui::testing::RunUntilIdle();
    ui::testing::MouseMove(&bar, centre);
    ui::testing::RunUntilIdle();
    EXPECT_EQ(bar.GetHighlightedButton(), 1);
    // The hot look first, before the tip covers part of the frame.
    EXPECT_EQ(screencap::CompareWindowWithScreen(&frame, "toolbar_screen_hot"), "0");

    ui::testing::AdvanceClock(600);
    ui::testing::RunUntilIdle();
    ui::ToolInfo tool;
    ASSERT_TRUE(bar.m_pToolTip && bar.m_pToolTip->GetCurrentTool(&tool));
    EXPECT_EQ(tool.text, "Save (Ctrl+S)");
    ASSERT_TRUE(screencap::ShowFrame(bar.m_pToolTip.get()));
    const gfx::Rect tip = bar.m_pToolTip->GetWindowRect();
    const gfx::Rect top = frame.GetWindowRect();
    EXPECT_TRUE(screencap::Screenshot({top.left, top.top, std::max(top.right, tip.right),
                                       std::max(top.bottom, tip.bottom)},
                                      "toolbar_screen_hot_with_tip_shot.png"));
    bar.Destroy();
  }
  CKIVToolBar::CleanUpImages();
  CKIVToolBar::SetSizes({23, 22}, {16, 15});
  CKIVToolBar::s_nResourceModule = res::kProgramModule;
  res::UnregisterModule(module);
  ui::testing::ResetPlatform();
}

}  // namespace
