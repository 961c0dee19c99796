// The colour picker control: the honeycomb's and the grey strip's layout and
// colours, the selected cell's frames, picks by mouse and keys with what the
// parent hears, the marker's repaint, the painting of each type (also on a
// palette screen), and controls too small to pick on.
#include "framework/kiv_color_selector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "framework/kiv_global_data.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/graphics.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "support/control_host.h"
#include "views/color_model.h"

namespace color_selector_test {

namespace t = ui::testing;
using gfx::Rgb;

constexpr const char* kHostClass = "ColorSelectorTestHost";
// Two tests make a second selector on the same host and add 1 or 2 to this id, so its
// notifications cannot be mistaken for those of the main control.
constexpr int kSelectorId = 1201;

// A notification the parent heard.
struct Heard {
  uint16_t id;
  uint16_t code;
  // Lets the tests compare whole vectors, which checks the number and order of notifications along
  // with their contents.
  bool operator==(const Heard&) const = default;
};

// The parent: records the commands its controls send.
class Host : public ui::Window {
 public:
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    // A command message packs the control's id in the low word of wParam and the notification code
    // in the high word. It is recorded first and then handled as usual.
    if (message == ui::msg::kCommand) heard.push_back({ui::LowWord(wParam), ui::HighWord(wParam)});
    return ui::Window::WindowProc(message, wParam, lParam);
  }
  std::vector<Heard> heard;
};

// The selector as a test sees its protected parts.
class Selector : public CKIVColorSelectorCtrl {
 public:
  using CKIVColorSelectorCtrl::LuminanceFromY;
};

struct Hls {
  double hue;
  double luminance;
  double saturation;
};

// Collects the three output parameters in one value; the members start at 0.
Hls HlsOf(const CKIVColorSelectorCtrl& selector) {
  Hls hls{};
  selector.GetHLS(&hls.hue, &hls.luminance, &hls.saturation);
  return hls;
}

// Pixels as a set of points, to compare areas made of rectangles.
std::set<std::pair<int, int>> PixelsOf(const std::vector<ui::Rect>& rects) {
  // Right and bottom edges are exclusive, so a 2 by 2 rectangle gives four points. As a set,
  // overlapping rectangles count once, and two lists that cut the same area differently compare
  // equal.
  std::set<std::pair<int, int>> pixels;
  for (const ui::Rect& r : rects)
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) pixels.insert({x, y});
  return pixels;
}

class ColorSelectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    control_host::StartPlatform(kHostClass);
    // The global data keeps its own copy of the system colours, so it is refreshed once the
    // platform has started, before a control paints with them.
    KIVGlobal().UpdateSysColors();
    ASSERT_TRUE(control_host::OpenHost(host, kHostClass, ui::Rect{0, 0, 400, 300}));
  }
  void TearDown() override {
    t::ResetInput();
    t::ResetPlatform();
    // Runs after the reset, so that colours taken under one test's screen settings, such as the
    // palette screen, do not reach the next test.
    KIVGlobal().UpdateSysColors();
  }

  // A new selector of the type as a shown child of the host (the one made
  // before goes), set up by `before` and painted once.
  Selector& Make(int type, const ui::Rect& rect, uint32_t extraStyle = 0,
                 const std::function<void(Selector&)>& before = {}) {
    // The new object is made before the old one is destroyed by the assignment. References taken
    // from sel() or GetCells() before this call are invalid after it.
    control = std::make_unique<Selector>();
    // The type and the settings from `before` are in place before the window exists, so the first
    // paint already uses them; the palette test depends on this for its cells.
    control->SetType(type);
    if (before) before(*control);
    // An EXPECT, because ASSERT returns from the function without a value and this one must return
    // a reference.
    EXPECT_TRUE(control->Create(ui::control_class::kButton, "",
                                ui::ws::kChild | ui::ws::kVisible | extraStyle, 0, rect, &host,
                                kSelectorId));
    // Runs the first paint, so that the cells and the image exist when the caller reads them.
    t::RunUntilIdle();
    return *control;
  }
  Selector& sel() { return *control; }
  // Drops the top byte, so that the result compares equal to a plain RGB value.
  gfx::Color Pixel(int x, int y) { return control->image()->GetPixel(x, y) & 0xFFFFFF; }
  // Presses (and releases) with the left button at a client point.
  void ClickAt(ui::Point p) {
    t::Click(control.get(), p);
    t::RunUntilIdle();
  }
  // The key goes to the window that has the focus, so a test must give the control the focus
  // first.
  void Key(uint32_t key) {
    t::KeyPress(key);
    t::RunUntilIdle();
  }

  Host host;
  std::unique_ptr<Selector> control;
};

// ---------------------------------------------------------------------------
// Layout of the cells.

TEST_F(ColorSelectorTest, HoneycombRingsWalkSixStepsAroundTheCentre) {
  Make(CKIVColorSelectorCtrl::kHexagons, {10, 10, 140, 140});
  const auto& cells = sel().GetCells();
  // One centre and rings of 6, 12, 18, 24, 30 and 36 cells: 1 + 6 * 21 = 127.
  ASSERT_EQ(cells.size(), 127u);
  // Client coordinates: the control is 130 by 130, so its middle is 65 whatever its place on the
  // host.
  const int cx = 65, cy = 65;
  EXPECT_EQ(cells[0]->m_nX, cx);
  EXPECT_EQ(cells[0]->m_nY, cy);
  EXPECT_EQ(cells[0]->m_Color, Rgb(255, 255, 255));
  for (const auto& cell : cells) ASSERT_EQ(cell->m_nSize, 11);

  // The steps from one cell to the next, one for each side of a ring. They start at the east
  // corner and go down and to the left first, as y grows downwards.
  const ui::Point steps[6] = {{-5, 9}, {-11, 0}, {-5, -9}, {5, -9}, {11, 0}, {5, 9}};
  // Index of the ring's first cell. It takes the values 1, 7, 19, 37, 61 and 91, which is why
  // cells 1 and 91 below are the first ones of the innermost and outermost rings.
  size_t first = 1;
  for (int k = 1; k <= 6; ++k) {
    SCOPED_TRACE("ring " + std::to_string(k));
    const size_t count = size_t(6 * k);
    int west = cells[first]->m_nX;
    for (size_t i = 0; i < count; ++i) {
      const CKIVColorCell& cell = *cells[first + i];
      west = std::min(west, cell.m_nX);
      // The last cell has no successor in its ring; the cell after it belongs to the next ring, so
      // the step is not checked there.
      if (i + 1 < count) {
        const CKIVColorCell& next = *cells[first + i + 1];
        // Each side has k steps. In ring 2, cells 0 and 1 use step 0, cells 2 and 3 use step 1,
        // and so on.
        const ui::Point step = steps[i / size_t(k)];
        ASSERT_EQ(next.m_nX - cell.m_nX, step.x) << "cell " << i;
        ASSERT_EQ(next.m_nY - cell.m_nY, step.y) << "cell " << i;
      }
    }
    // The ring starts at its eastmost cell.
    EXPECT_EQ(cells[first]->m_nX, cx + 11 * k);
    EXPECT_EQ(cells[first]->m_nY, cy);
    // Not 11 * k: the half steps are rounded down to 5. From 11k the walk goes back 5k, 11k and
    // 5k, which ends at -10k.
    EXPECT_EQ(west, cx - 10 * k);
    first += count;
  }
  // Light inside, dark outside: the rightmost cells of the innermost and the
  // outermost ring, snapped to the nearest of 0, 128, 192 and 255.
  EXPECT_EQ(cells[1]->m_Color, Rgb(255, 233, 233));
  EXPECT_EQ(cells[91]->m_Color, Rgb(128, 0, 0));
}

TEST_F(ColorSelectorTest, HoneycombIsCentredInTheSquareOfTheShorterSide) {
  // The centre is half of each side rounded down, so a side of 39 gives 19. The cell size depends
  // on the shorter side: 130 gives 11 in both orientations.
  struct Case {
    const char* name;
    ui::Point size;
    int cellSize;
    ui::Point centre;
  };
  const Case cases[] = {
      {"wide", {200, 130}, 11, {100, 65}},
      {"tall", {130, 200}, 11, {65, 100}},
      {"small", {39, 39}, 4, {19, 19}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A separate control without the visible style, so the cells cannot come from a first paint.
    Selector control;
    control.SetType(CKIVColorSelectorCtrl::kHexagons);
    ASSERT_TRUE(control.Create(ui::control_class::kButton, "", ui::ws::kChild, 0,
                               {0, 0, c.size.x, c.size.y}, &host, kSelectorId + 1));
    // Builds the cells directly, since nothing has painted this control.
    control.BuildCells();
    ASSERT_EQ(control.GetCells().size(), 127u);
    EXPECT_EQ(control.GetCells()[0]->m_nSize, c.cellSize);
    EXPECT_EQ(control.GetCells()[0]->m_nX, c.centre.x);
    EXPECT_EQ(control.GetCells()[0]->m_nY, c.centre.y);
  }
}

TEST_F(ColorSelectorTest, GreyStripRunsFromWhiteThroughFifteenGreysToBlack) {
  Make(CKIVColorSelectorCtrl::kGreys, {0, 0, 260, 40});
  const auto& cells = sel().GetCells();
  std::vector<gfx::Color> colours;
  for (const auto& cell : cells) colours.push_back(cell->m_Color);
  std::vector<gfx::Color> expected = {Rgb(255, 255, 255)};
  // 195 is offered as 192, the others as they are.
  for (int g : {240, 225, 210, 192, 180, 165, 150, 135, 120, 105, 90, 75, 60, 45, 30})
    expected.push_back(Rgb(uint8_t(g), uint8_t(g), uint8_t(g)));
  expected.push_back(Rgb(0, 0, 0));
  EXPECT_EQ(colours, expected);

  // Greys 18 pixels wide (the height limits them) zigzag between two rows
  // 15 apart; white and black are twice as wide on the middle row, and the
  // strip is centred.
  ASSERT_EQ(cells.size(), 17u);
  // With a width of 36 the white cell spans 13 to 49 and the black one 210 to 246. That leaves
  // margins of 13 and 14 in the 260 pixels, centred up to rounding.
  EXPECT_EQ(cells[0]->m_nX, 31);
  EXPECT_EQ(cells[0]->m_nY, 20);
  EXPECT_EQ(cells[0]->m_nSize, 36);
  // Odd cells lie on the upper row and even ones on the lower: cell 1 at (67, 13), cell 2 at (76,
  // 28), cell 15 at (193, 13). Half a cell's width separates neighbours, which lets the two rows
  // interlock.
  for (size_t i = 1; i <= 15; ++i) {
    EXPECT_EQ(cells[i]->m_nX, 67 + 9 * int(i - 1)) << i;
    EXPECT_EQ(cells[i]->m_nY, i % 2 == 1 ? 13 : 28) << i;
    EXPECT_EQ(cells[i]->m_nSize, 18) << i;
  }
  EXPECT_EQ(cells[16]->m_nX, 228);
  EXPECT_EQ(cells[16]->m_nY, 20);
  EXPECT_EQ(cells[16]->m_nSize, 36);
}

TEST_F(ColorSelectorTest, TheLastCellOfTheColourIsFramedAndNoOtherOne) {
  Make(CKIVColorSelectorCtrl::kHexagons, {0, 0, 130, 130});
  const auto& cells = sel().GetCells();
  // Snapping makes some cells of the honeycomb equal.
  int earlier = -1, later = -1;
  // Looks for the first cell whose colour already occurred. The break leaves the inner loop only;
  // the test on `later` ends the outer one.
  for (size_t j = 0; j < cells.size() && later < 0; ++j)
    for (size_t i = 0; i < j; ++i)
      if (cells[i]->m_Color == cells[j]->m_Color) {
        earlier = int(i);
        later = int(j);
        break;
      }
  ASSERT_GE(earlier, 0);

  // The top pixel of each frame: white above (2 x 2, one pixel higher),
  // black around the cell and black just inside it.
  auto topPixel = [](const CKIVColorCell& cell, int dy, int grow) {
    ui::Point corners[6];
    // Uses the control's own hexagon formula, so the probe follows its rounding. A positive grow
    // gives a frame outside the cell and a negative one a frame inside.
    CKIVColorCell::CalcHexagon(cell.m_nX, cell.m_nY + dy, cell.m_nSize + grow, corners);
    // The region lists its rectangles from the top down, so the first one holds the topmost row of
    // the hexagon.
    const ui::Rect top =
        gfx::Region::FromPolygon(corners, 6, gfx::FillRule::kAlternate).Rects().front();
    return ui::Point{top.left, top.top};
  };
  const gfx::Color white = Rgb(255, 255, 255), black = Rgb(0, 0, 0);
  struct Frame {
    int dy;
    int grow;
    gfx::Color colour;
  };
  // Each entry pairs a frame's offset and growth with its colour, in the order described above.
  const Frame frames[] = {{-1, 2, white}, {0, 2, black}, {0, -1, black}};

  // Selecting by colour cannot tell equal cells apart, so the control needs a rule, and the test
  // pins it down: the last match is the selected cell.
  sel().SetColor(cells[size_t(later)]->m_Color);
  t::RunUntilIdle();
  EXPECT_EQ(sel().GetSelectedCell(), later);
  for (const Frame& f : frames) {
    const ui::Point p = topPixel(*cells[size_t(later)], f.dy, f.grow);
    EXPECT_EQ(Pixel(p.x, p.y), f.colour) << "later cell, frame grown by " << f.grow;
    const ui::Point q = topPixel(*cells[size_t(earlier)], f.dy, f.grow);
    // The earlier cell has the very same colour, so a frame drawn for each match would be caught
    // here.
    EXPECT_NE(Pixel(q.x, q.y), f.colour) << "earlier cell, frame grown by " << f.grow;
  }

  // A colour no cell has: no frame anywhere (no cell of the honeycomb is
  // black).
  sel().SetColor(Rgb(1, 2, 3));
  t::RunUntilIdle();
  EXPECT_EQ(sel().GetSelectedCell(), -1);
  // Counts over the whole control rather than at a few probes, so a frame left behind at any cell
  // would be found. The comparison adds 1 for each black pixel.
  int blackPixels = 0;
  for (int y = 0; y < 130; ++y)
    for (int x = 0; x < 130; ++x) blackPixels += Pixel(x, y) == black;
  EXPECT_EQ(blackPixels, 0);
}

// ---------------------------------------------------------------------------
// State.

TEST_F(ColorSelectorTest, ComponentsFromCallersStayWithinRange) {
  struct Case {
    const char* name;
    Hls given;
    Hls kept;
  };
  // NaN compares false with everything, so a range check written as two plain comparisons would
  // let it through. The table expects 0 for it.
  const double nan = std::nan("");
  const Case cases[] = {
      {"above one", {1.5, 7, 2}, {1, 1, 1}},
      {"below zero", {-0.5, -3, -2}, {0, 0, 0}},
      {"not a number", {nan, nan, nan}, {0, 0, 0}},
      // -1 keeps what the control has.
      {"kept", {-1, -1, -1}, {0.25, 0.5, 0.75}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Make(CKIVColorSelectorCtrl::kPlane, {0, 0, 100, 60});
    // Gives known components first, so that the row with -1 has something to keep and the other
    // rows something to replace.
    sel().SetHLS(0.25, 0.5, 0.75, false);
    sel().SetHLS(c.given.hue, c.given.luminance, c.given.saturation, true);
    const Hls hls = HlsOf(sel());
    EXPECT_EQ(hls.hue, c.kept.hue);
    EXPECT_EQ(hls.luminance, c.kept.luminance);
    EXPECT_EQ(hls.saturation, c.kept.saturation);
    // The colour follows the components as kept, not as given: for 1.5, 7, 2 it is the colour of
    // 1, 1, 1.
    EXPECT_EQ(sel().m_Color, HLStoRGB(c.kept.hue, c.kept.luminance, c.kept.saturation));
    // The marker stays on the control.
    const ui::Point marker = sel().GetMarkerPos();
    EXPECT_GE(marker.x, 0);
    // The upper bounds are included: a hue of 1 may put the marker at x 100, one past the last
    // pixel column.
    EXPECT_LE(marker.x, 100);
    EXPECT_GE(marker.y, 0);
    EXPECT_LE(marker.y, 60);
  }

  // RGB takes the low byte of each number and leaves the components.
  sel().SetRGB(300, -1, 256 + 5);
  EXPECT_EQ(sel().m_Color, Rgb(44, 255, 5));
  // Still the 0.5 from SetHLS, although the new colour has another luminance: after SetRGB the
  // components and m_Color need not agree.
  EXPECT_EQ(HlsOf(sel()).luminance, 0.5);
}

// ---------------------------------------------------------------------------
// Picking.

TEST_F(ColorSelectorTest, AClickOnACellPicksItsColourAndOutsideEveryCellSendsNothing) {
  struct Case {
    const char* name;
    int type;
    ui::Rect rect;
    int cell;  // the cell clicked at its centre, -1 for the point below
    ui::Point point;
  };
  // Cell 109 is 18 steps on from cell 91, halfway round ring 6, and lies at (65 - 60, 65). In the
  // grey strip cell 0 is white, so cell 4 is the fourth grey, the one offered as 192.
  const Case cases[] = {
      // The outermost ring's westmost cell (its eastmost lies past the edge).
      {"honeycomb cell", CKIVColorSelectorCtrl::kHexagons, {0, 0, 130, 130}, 109, {}},
      {"honeycomb corner", CKIVColorSelectorCtrl::kHexagons, {0, 0, 130, 130}, -1, {2, 2}},
      {"grey 195", CKIVColorSelectorCtrl::kGreys, {0, 0, 260, 40}, 4, {}},
      {"grey strip's margin", CKIVColorSelectorCtrl::kGreys, {0, 0, 260, 40}, -1, {4, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.heard.clear();
    Make(c.type, c.rect);
    // A colour that no cell has, so the click starts without a selection and a pick cannot pass by
    // leaving things as they were.
    sel().SetColor(Rgb(1, 2, 3));
    t::RunUntilIdle();
    ui::Point p = c.point;
    if (c.cell >= 0) p = {sel().GetCells()[size_t(c.cell)]->m_nX,
                          sel().GetCells()[size_t(c.cell)]->m_nY};
    ClickAt(p);
    if (c.cell < 0) {
      EXPECT_TRUE(host.heard.empty());
      EXPECT_EQ(sel().m_Color, Rgb(1, 2, 3));
      continue;
    }
    const gfx::Color picked = sel().GetCells()[size_t(c.cell)]->m_Color;
    // The whole vector is compared, so a single click must send exactly one notification, with the
    // control's own id.
    EXPECT_EQ(host.heard, (std::vector<Heard>{{kSelectorId, ui::bn::kClicked}}));
    EXPECT_EQ(sel().m_Color, picked);
    EXPECT_EQ(sel().GetSelectedCell(), c.cell);
    Hls expected{};
    // The control takes its components from the picked colour. The exact comparisons below rely on
    // the same conversion function giving the same doubles.
    RGBtoHLS(picked, &expected.hue, &expected.luminance, &expected.saturation);
    const Hls hls = HlsOf(sel());
    EXPECT_EQ(hls.hue, expected.hue);
    EXPECT_EQ(hls.luminance, expected.luminance);
    EXPECT_EQ(hls.saturation, expected.saturation);
  }
}

TEST_F(ColorSelectorTest, ArrowKeysStepByOneTwentiethWithinRangeAndStillKeysSendNothing) {
  struct Case {
    const char* name;
    int type;
    Hls start;
    uint32_t key;
    Hls expected;
  };
  const uint32_t up = ui::vk::kUp, down = ui::vk::kDown, left = ui::vk::kLeft,
                 right = ui::vk::kRight;
  // A step is 0.05 and the result is held within 0 and 1: 0.97 + 0.05 stops at 1, and 0.02 - 0.05
  // stops at 0. Up and down change the luminance on the bar but the saturation on the plane.
  const Case cases[] = {
      {"bar up to the top", CKIVColorSelectorCtrl::kLuminanceBar, {0.5, 0.97, 0.5}, up,
       {0.5, 1, 0.5}},
      {"bar up at the top", CKIVColorSelectorCtrl::kLuminanceBar, {0.5, 1, 0.5}, up,
       {0.5, 1, 0.5}},
      {"bar down", CKIVColorSelectorCtrl::kLuminanceBar, {0.5, 0.5, 0.5}, down,
       {0.5, 0.45, 0.5}},
      {"bar ignores left", CKIVColorSelectorCtrl::kLuminanceBar, {0.5, 0.5, 0.5}, left,
       {0.5, 0.5, 0.5}},
      {"plane left to 0", CKIVColorSelectorCtrl::kPlane, {0.02, 0.5, 0.5}, left, {0, 0.5, 0.5}},
      {"plane right", CKIVColorSelectorCtrl::kPlane, {0.5, 0.5, 0.5}, right, {0.55, 0.5, 0.5}},
      {"plane up", CKIVColorSelectorCtrl::kPlane, {0.5, 0.5, 0.5}, up, {0.5, 0.5, 0.55}},
      {"plane down at 0", CKIVColorSelectorCtrl::kPlane, {0.5, 0.5, 0}, down, {0.5, 0.5, 0}},
      {"honeycomb", CKIVColorSelectorCtrl::kHexagons, {0.5, 0.5, 0.5}, up, {0.5, 0.5, 0.5}},
      {"swatch", CKIVColorSelectorCtrl::kSwatch, {0.5, 0.5, 0.5}, right, {0.5, 0.5, 0.5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.heard.clear();
    Make(c.type, {0, 0, 100, 100});
    sel().SetHLS(c.start.hue, c.start.luminance, c.start.saturation, false);
    const gfx::Color before = sel().m_Color;
    // Needed before Key, as a key press reaches the focused window.
    sel().SetFocus();
    Key(c.key);
    const Hls hls = HlsOf(sel());
    EXPECT_DOUBLE_EQ(hls.hue, c.expected.hue);
    EXPECT_DOUBLE_EQ(hls.luminance, c.expected.luminance);
    EXPECT_DOUBLE_EQ(hls.saturation, c.expected.saturation);
    // Worked out from the components just checked against the table, so it decides which of the
    // two outcomes applies: a notification and a new colour, or neither. A key that hits a limit
    // already reached counts as not moved.
    const bool moved = hls.hue != c.start.hue || hls.luminance != c.start.luminance ||
                       hls.saturation != c.start.saturation;
    if (moved) {
      EXPECT_EQ(host.heard, (std::vector<Heard>{{kSelectorId, ui::bn::kClicked}}));
      EXPECT_EQ(sel().m_Color, HLStoRGB(hls.hue, hls.luminance, hls.saturation));
    } else {
      EXPECT_TRUE(host.heard.empty());
      EXPECT_EQ(sel().m_Color, before);
    }
  }
}

TEST_F(ColorSelectorTest, DraggingOnThePlaneCtrlKeepsTheHueAndShiftTheSaturation) {
  // At 100 by 100 the position reads directly as hundredths: x 70 means hue 0.7, and y 30 means
  // saturation (100 - 30) / 100 = 0.7.
  Make(CKIVColorSelectorCtrl::kPlane, {0, 0, 100, 100});
  // A hue no pixel column gives back exactly.
  sel().SetHLS(1.0 / 3, 0.5, 0.25, false);

  // The key goes down before the press, so the press itself already keeps the hue.
  t::KeyDown(ui::vk::kControl);
  t::MouseDown(control.get(), t::Button::kLeft, {70, 30});
  t::RunUntilIdle();
  Hls hls = HlsOf(sel());
  // Compared exactly: the hue must be left alone, not worked out again from a pixel, which could
  // give no more than 0.33.
  EXPECT_EQ(hls.hue, 1.0 / 3);
  EXPECT_DOUBLE_EQ(hls.saturation, 0.7);

  t::MouseMove(control.get(), {10, 60});
  t::RunUntilIdle();
  hls = HlsOf(sel());
  EXPECT_EQ(hls.hue, 1.0 / 3);
  EXPECT_DOUBLE_EQ(hls.saturation, 0.4);
  // Released before Shift goes down, so that the two keys are never held together.
  t::KeyUp(ui::vk::kControl);

  t::KeyDown(ui::vk::kShift);
  // From here x sets the hue to 0.9, while y 5, which would mean a saturation of 0.95, is ignored.
  t::MouseMove(control.get(), {90, 5});
  t::RunUntilIdle();
  hls = HlsOf(sel());
  EXPECT_DOUBLE_EQ(hls.hue, 0.9);
  EXPECT_DOUBLE_EQ(hls.saturation, 0.4);
  t::KeyUp(ui::vk::kShift);

  // Plain dragging past the edge takes the edge: hue 1, saturation 0.
  t::MouseMove(control.get(), {150, 180});
  t::RunUntilIdle();
  hls = HlsOf(sel());
  EXPECT_EQ(hls.hue, 1);
  EXPECT_EQ(hls.saturation, 0);
  EXPECT_EQ(hls.luminance, 0.5);
  EXPECT_EQ(sel().m_Color, HLStoRGB(1, 0.5, 0));
  // One for the press and one for each of the three moves: a drag notifies the parent at each
  // change, not just on release.
  EXPECT_EQ(host.heard.size(), 4u);
  t::MouseUp(control.get(), t::Button::kLeft, {150, 180});
  t::RunUntilIdle();
  // The release must end the capture, or later moves anywhere would go on picking.
  EXPECT_EQ(ui::Window::GetCapture(), nullptr);
}

TEST_F(ColorSelectorTest, MovesWithoutTheCaptureChangeNothing) {
  struct Case {
    const char* name;
    int type;
  };
  for (const Case& c : {Case{"bar", CKIVColorSelectorCtrl::kLuminanceBar},
                        Case{"plane", CKIVColorSelectorCtrl::kPlane},
                        Case{"honeycomb", CKIVColorSelectorCtrl::kHexagons}}) {
    SCOPED_TRACE(c.name);
    host.heard.clear();
    Make(c.type, {0, 0, 130, 130});
    sel().SetHLS(0.25, 0.5, 0.75, false);
    const gfx::Color before = sel().m_Color;
    // Not pressed yet, then after the release.
    t::MouseMove(control.get(), {40, 40});
    t::RunUntilIdle();
    ClickAt({65, 40});
    // Also covers the move before the click: had it picked something, there would be two entries.
    ASSERT_EQ(host.heard.size(), 1u);
    const Hls picked = HlsOf(sel());
    t::MouseMove(control.get(), {100, 20});
    t::RunUntilIdle();
    EXPECT_EQ(host.heard.size(), 1u);
    const Hls after = HlsOf(sel());
    EXPECT_EQ(after.hue, picked.hue);
    EXPECT_EQ(after.luminance, picked.luminance);
    EXPECT_EQ(after.saturation, picked.saturation);
    // The click did change the colour, so the equal values above do not come from a control that
    // ignores the mouse altogether.
    EXPECT_NE(sel().m_Color, before);
  }
}

TEST_F(ColorSelectorTest, OnlyThePlaneAndTheCellsReportDoubleClicks) {
  struct Case {
    int type;
    bool doubleClicked;
  };
  const Case cases[] = {{CKIVColorSelectorCtrl::kSwatch, false},
                        {CKIVColorSelectorCtrl::kLuminanceBar, false},
                        {CKIVColorSelectorCtrl::kPlane, true},
                        {CKIVColorSelectorCtrl::kHexagons, true},
                        {CKIVColorSelectorCtrl::kGreys, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type));
    host.heard.clear();
    Make(c.type, {0, 0, 130, 130});
    // Two clicks at one point without a pause between them: the second press counts as a
    // double-click.
    ClickAt({65, 65});
    ClickAt({65, 65});
    // Counts the double-click codes alone, because how many plain clicks are sent besides is not
    // what this test fixes.
    int doubles = 0;
    for (const Heard& h : host.heard) doubles += h.code == ui::bn::kDoubleClicked;
    EXPECT_EQ(doubles, c.doubleClicked ? 1 : 0);
    // The first press always picked.
    ASSERT_FALSE(host.heard.empty());
    EXPECT_EQ(host.heard.front(), (Heard{kSelectorId, ui::bn::kClicked}));
  }
}

TEST_F(ColorSelectorTest, AMarkerMoveRepaintsTheOldMarkerGrownByOneAndTheNewOne) {
  struct Case {
    const char* name;
    int type;
    ui::Point press;
    // The point is used again for the release at the end of the round, also in the key cases.
    ui::Point move;  // {0, 0}: the Up key instead
  };
  const Case cases[] = {
      {"plane drag", CKIVColorSelectorCtrl::kPlane, {30, 30}, {70, 50}},
      {"plane key", CKIVColorSelectorCtrl::kPlane, {30, 30}, {}},
      {"bar drag", CKIVColorSelectorCtrl::kLuminanceBar, {10, 30}, {10, 90}},
      {"bar key", CKIVColorSelectorCtrl::kLuminanceBar, {10, 60}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Make(c.type, {0, 0, 120, 120});
    sel().SetLuminanceBarWidth(20);
    // Puts the marker at a known place and takes the capture for the drag. The key cases set no
    // focus themselves, so they count on the press for that as well.
    t::MouseDown(control.get(), t::Button::kLeft, c.press);
    t::RunUntilIdle();
    const ui::Rect old = sel().GetMarkerRect();
    ASSERT_FALSE(old.IsEmpty());
    // Repaints are kept back so that what was invalidated stays to be read.
    sel().SetRedraw(false);
    // Empties the update region, so that what is read below comes from the move alone.
    sel().Validate();
    if (c.move.x != 0 || c.move.y != 0) {
      t::MouseMove(control.get(), c.move);
    } else {
      t::KeyPress(ui::vk::kUp);
    }
    t::RunUntilIdle();
    const ui::Rect now = sel().GetMarkerRect();
    // Makes sure that the marker moved at all; otherwise the comparison of areas would prove
    // little.
    ASSERT_NE(now.top, old.top);
    // The old marker is widened by one pixel on each side, so that what was drawn at its rim is
    // erased too. The new marker is invalidated at its plain size.
    const ui::Rect grown{old.left - 1, old.top - 1, old.right + 1, old.bottom + 1};
    // Compared as pixels, because the region may cut the two areas into other rectangles, above
    // all where they overlap.
    EXPECT_EQ(PixelsOf(sel().GetUpdateRegion()), PixelsOf({grown, now}));
    sel().SetRedraw(true);
    t::MouseUp(control.get(), t::Button::kLeft, c.move);
    t::RunUntilIdle();
  }
}

// Bars of 10 pixels or less and planes without width or height have no
// area to map a pick to: nothing changes, nothing is sent and nothing is
// painted there.
TEST_F(ColorSelectorTest, ControlsWithoutAreaPickNothing) {
  struct Case {
    const char* name;
    int type;
    ui::Rect rect;
  };
  const Case cases[] = {
      {"bar 10 high", CKIVColorSelectorCtrl::kLuminanceBar, {0, 0, 40, 10}},
      {"bar 4 high", CKIVColorSelectorCtrl::kLuminanceBar, {0, 0, 40, 4}},
      {"bar 0 high", CKIVColorSelectorCtrl::kLuminanceBar, {0, 0, 40, 0}},
      {"plane 0 wide", CKIVColorSelectorCtrl::kPlane, {0, 0, 0, 40}},
      {"plane 0 high", CKIVColorSelectorCtrl::kPlane, {0, 0, 40, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.heard.clear();
    Make(c.type, c.rect);
    sel().SetHLS(0.25, 0.5, 0.75, false);
    sel().SetLuminanceBarWidth(20);
    const gfx::Color before = sel().m_Color;
    // Asked of the bars only, as the plane has no luminance scale. The false result tells the
    // caller that no luminance can be worked out from the position.
    EXPECT_FALSE(c.type == CKIVColorSelectorCtrl::kLuminanceBar &&
                 sel().LuminanceFromY(2, nullptr));
    // Straight to the control: a window without area takes no mouse input.
    sel().Send(ui::msg::kLButtonDown, 0, ui::PointToLParam({1, 1}));
    // The three messages make up a whole drag, so the press, the move under a possible capture and
    // the release are each tried.
    sel().Send(ui::msg::kMouseMove, 0, ui::PointToLParam({30, 30}));
    sel().Send(ui::msg::kLButtonUp, 0, ui::PointToLParam({30, 30}));
    for (uint32_t key : {ui::vk::kUp, ui::vk::kDown, ui::vk::kLeft, ui::vk::kRight})
      sel().Send(ui::msg::kKeyDown, key, 1);
    sel().Invalidate();
    t::RunUntilIdle();
    EXPECT_TRUE(host.heard.empty());
    const Hls hls = HlsOf(sel());
    EXPECT_EQ(hls.hue, 0.25);
    EXPECT_EQ(hls.luminance, 0.5);
    EXPECT_EQ(hls.saturation, 0.75);
    EXPECT_EQ(sel().m_Color, before);
    // The bar of height 0 has no row to read, and for the planes without area there is no pixel
    // either.
    if (c.type == CKIVColorSelectorCtrl::kLuminanceBar && c.rect.bottom > 0) {
      // The bar's columns show the face only.
      const gfx::Color face = ui::GetSysColor(ui::color::kButtonFace);
      // The 20 columns match the width given to SetLuminanceBarWidth above.
      for (int y = 0; y < c.rect.bottom; ++y)
        for (int x = 0; x < 20; ++x) ASSERT_EQ(Pixel(x, y), face) << x << "," << y;
    }
  }
}

// ---------------------------------------------------------------------------
// Painting.

TEST_F(ColorSelectorTest, EachTypePaintsItsColoursFrameAndMarker) {
  // Read from the platform rather than written as constants, so the probes follow whatever system
  // colours are in force.
  const gfx::Color dark = ui::GetSysColor(ui::color::k3DDarkShadow);
  const gfx::Color light = ui::GetSysColor(ui::color::kButtonHighlight);
  const gfx::Color face = ui::GetSysColor(ui::color::kButtonFace);
  const gfx::Color text = ui::GetSysColor(ui::color::kButtonText);
  const gfx::Color shadow = ui::GetSysColor(ui::color::kButtonShadow);
  const gfx::Color red = Rgb(200, 10, 20), blue = Rgb(5, 6, 250);

  struct Probe {
    ui::Point at;
    gfx::Color colour;
  };
  // On the plane the saturation counts rows from the bottom: y 49 in a height of 60 is 59 - 49 =
  // 10 rows up, so 10/60. On the bar row 5 has luminance 1, row 55 has 0, and row 30 is (55 - 30)
  // / 50 = 1/2.
  struct Case {
    const char* name;
    int type;
    bool focused;
    std::vector<Probe> probes;
  };
  // A 100 x 60 control; the bar is 20 wide over rows 5 to 55, its marker
  // a triangle from (22, 30) to (30, 26) and (30, 34) for luminance 1/2,
  // outlined in the text colour; the plane's marker centred at (25, 30) for
  // hue 1/4, saturation 1/2.
  const Case cases[] = {
      {"swatch",
       CKIVColorSelectorCtrl::kSwatch,
       false,
       {{{50, 10}, red}, {{50, 29}, red}, {{50, 30}, blue}, {{50, 58}, blue},
        {{0, 0}, dark}, {{99, 59}, dark}, {{50, 59}, dark}, {{99, 20}, dark}}},
      {"bar",
       CKIVColorSelectorCtrl::kLuminanceBar,
       false,
       {{{10, 5}, HLStoRGB(0.25, 1, 0.5)}, {{10, 30}, HLStoRGB(0.25, 0.5, 0.5)},
        {{10, 55}, HLStoRGB(0.25, 0, 0.5)}, {{10, 4}, face}, {{10, 56}, face},
        {{60, 30}, face}, {{28, 30}, shadow}, {{30, 30}, text}, {{22, 30}, text}}},
      {"bar focused", CKIVColorSelectorCtrl::kLuminanceBar, true, {{{28, 30}, text}}},
      {"plane",
       CKIVColorSelectorCtrl::kPlane,
       false,
       {{{60, 59 - 10}, HLStoRGB(0.6, 0.5, 10.0 / 60)}, {{80, 40}, HLStoRGB(0.8, 0.5, 19.0 / 60)},
        {{0, 0}, dark}, {{99, 0}, light}, {{50, 59}, light}, {{0, 40}, dark},
        {{25, 21}, Rgb(255, 255, 255)}, {{17, 30}, Rgb(255, 255, 255)},
        {{25, 30}, HLStoRGB(0.25, 0.5, 29.0 / 60)}}},
      {"plane focused", CKIVColorSelectorCtrl::kPlane, true,
       {{{25, 21}, Rgb(0, 0, 0)}, {{34, 31}, Rgb(0, 0, 0)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Make(c.type, {0, 0, 100, 60});
    // The swatch shows this colour in its lower half, from row 30 on. The other types are given it
    // too and must not show it.
    sel().m_SecondColor = blue;
    sel().SetLuminanceBarWidth(20);
    // The swatch is tested with a plain colour; the bar and plane need exact components, since
    // those place their markers.
    if (c.type == CKIVColorSelectorCtrl::kSwatch)
      sel().SetColor(red);
    else
      sel().SetHLS(0.25, 0.5, 0.5, false);
    if (c.focused) sel().SetFocus();
    // The second colour was written straight into its field, which cannot ask for a repaint, so
    // one is requested here.
    sel().Invalidate();
    t::RunUntilIdle();
    for (const Probe& p : c.probes)
      EXPECT_EQ(Pixel(p.at.x, p.at.y), p.colour) << p.at.x << "," << p.at.y;
  }
}

TEST_F(ColorSelectorTest, APaletteScreenPaintsCellsInPaletteEntriesAndThePlaneInBlocks) {
  gfx::DisplayCaps caps;
  caps.bitsPerPixel = 8;
  caps.usesPalette = true;
  caps.paletteSize = 256;
  // The screen must change before the system colours are refreshed, because the refresh takes what
  // the screen then reports. TearDown puts both back.
  t::SetScreenCaps(caps);
  KIVGlobal().UpdateSysColors();  // as after a change of display depth
  std::vector<gfx::Color> entries(256);
  ASSERT_EQ(gfx::SystemPaletteEntries(0, 256, entries.data()), 256);
  // Built from the system's own entries in the same order, so an index into this palette names the
  // same colour on the screen.
  const gfx::Palette palette(entries);

  // Cells: the entry nearest the colour before snapping (for the cell of
  // ring 4 at 27 degrees, snapped to (255, 128, 0), not the entry nearest
  // that).
  Make(CKIVColorSelectorCtrl::kHexagons, {0, 0, 130, 130}, 0,
       [&](Selector& s) { s.SetPalette(&palette); });
  const auto& cells = sel().GetCells();
  ASSERT_EQ(cells.size(), 127u);
  // The luminance falls with the ring: (7 - k) / 7 + 0.1 for ring k. Cell 1 is in ring 1 and has
  // 6/7, cell 39 is in ring 4 and has 3/7, cell 109 is in ring 6 and has 1/7.
  struct CellCase {
    size_t index;
    gfx::Color unsnapped;
  };
  const CellCase cellCases[] = {
      {0, Rgb(255, 255, 255)},
      {1, HLStoRGBDegrees(0, float(6.0 / 7 + 0.1), 1)},
      {39, HLStoRGBDegrees(27, float(3.0 / 7 + 0.1), 1)},
      {109, HLStoRGBDegrees(180, float(1.0 / 7 + 0.1), 1)},
  };
  for (const CellCase& c : cellCases) {
    const CKIVColorCell& cell = *cells[c.index];
    const size_t entry = palette.NearestIndex(c.unsnapped);
    // The drawing colour holds an index into the palette rather than an RGB value, so the pixel
    // below is compared with the entry's colour.
    EXPECT_EQ(cell.m_DrawColor, gfx::PaletteIndex(uint16_t(entry))) << c.index;
    EXPECT_EQ(Pixel(cell.m_nX, cell.m_nY), entries[entry] & 0xFFFFFF) << c.index;
  }
  // The palette affects drawing only: the colour offered for picking stays the snapped one.
  EXPECT_EQ(cells[39]->m_Color, Rgb(255, 128, 0));
  for (const auto& cell : cells) ASSERT_TRUE(gfx::IsPaletteIndex(cell->m_DrawColor));

  // Without a palette a cell keeps its own colour.
  Selector plain;
  plain.SetType(CKIVColorSelectorCtrl::kHexagons);
  ASSERT_TRUE(plain.Create(ui::control_class::kButton, "", ui::ws::kChild, 0, {140, 0, 270, 130},
                           &host, kSelectorId + 2));
  plain.BuildCells();
  EXPECT_EQ(plain.GetCells()[91]->m_DrawColor, Rgb(128, 0, 0));

  // The plane in blocks of 4 x 4 counted from its bottom row, each in the
  // colour of its bottom-left pixel. The marker sits in the bottom-left
  // corner (hue 0, saturation 0), clear of the blocks read.
  Make(CKIVColorSelectorCtrl::kPlane, {0, 0, 64, 48}, 0,
       [](Selector& s) { s.SetHLS(0, 0.5, 0, false); });
  const int width = 64, height = 48;
  // r counts rows from the bottom in fours. Starting at x 12 and stopping 12 rows below the top
  // edge keeps the blocks off the marker and the border.
  for (int r = 4; r + 4 <= height - 12; r += 4) {
    for (int x = 12; x + 4 <= width - 4; x += 4) {
      const gfx::Color expected = HLStoRGB(double(x) / width, 0.5, double(r) / height);
      for (int dy = 0; dy < 4; ++dy)
        for (int dx = 0; dx < 4; ++dx)
          ASSERT_EQ(Pixel(x + dx, height - r - 1 - dy), expected) << x << "," << r;
    }
  }
}

TEST_F(ColorSelectorTest, TheFullColourPlaneHasAColourForEveryPixel) {
  Make(CKIVColorSelectorCtrl::kPlane, {0, 0, 64, 48}, 0,
       [](Selector& s) { s.SetHLS(0, 0.5, 0, false); });
  // The first three points are neighbours across and down, for the comparisons at the end; the
  // others sample places further off.
  for (const ui::Point p : {ui::Point{20, 10}, ui::Point{21, 10}, ui::Point{20, 11},
                            ui::Point{50, 30}, ui::Point{63 - 1, 1}}) {
    // Turns a row from the top into one from the bottom, as the saturation grows upwards: y 10
    // gives 47 - 10 = 37.
    const int r = 48 - 1 - p.y;
    EXPECT_EQ(Pixel(p.x, p.y), HLStoRGB(double(p.x) / 64, 0.5, double(r) / 48))
        << p.x << "," << p.y;
  }
  // Columns 20 and 21 would fall into the same block of four, and so would rows 37 and 36 from the
  // bottom. Unequal pixels therefore show that this screen is not painted in blocks.
  EXPECT_NE(Pixel(20, 10), Pixel(21, 10));
  EXPECT_NE(Pixel(20, 10), Pixel(20, 11));
}

// ---------------------------------------------------------------------------
// Messages.

TEST_F(ColorSelectorTest, IsOwnerDrawnAndNeverTheDefaultButtonWhetherMadeOrBound) {
  // Asks for the default button style on purpose, to show that the control replaces it when it is
  // created.
  Make(CKIVColorSelectorCtrl::kSwatch, {0, 0, 40, 40}, ui::bs::kDefPushButton);
  EXPECT_EQ(sel().style() & ui::bs::kTypeMask, ui::bs::kOwnerDraw);

  // Fixed base units make the item's size in pixels independent of the font: 40 by 30 units become
  // about 60 by 49, so the pixel (10, 10) lies well inside.
  ui::testing::SetDialogBaseUnits({6, 13});
  ui::DialogTemplate dialogTemplate;
  dialogTemplate.style = ui::ws::kPopup | ui::ws::kVisible;
  dialogTemplate.units = {0, 0, 100, 60};
  // Made from the template as an ordinary default button; the control must change the style once
  // it is bound.
  dialogTemplate.items.push_back(ui::dlgitem::DefPushButton("", 100, {5, 5, 40, 30}));
  ui::Dialog dialog(dialogTemplate, &host);
  Selector bound;
  bound.SetType(CKIVColorSelectorCtrl::kSwatch);
  bound.SetColor(Rgb(10, 200, 30));
  // Bound before the dialog is created, so that the control is attached as its item comes into
  // being.
  dialog.BindControl(100, &bound);
  ASSERT_TRUE(dialog.Create(&host));
  t::RunUntilIdle();
  EXPECT_EQ(bound.style() & ui::bs::kTypeMask, ui::bs::kOwnerDraw);
  // The dialog hands the drawing back to the control.
  EXPECT_EQ(bound.image()->GetPixel(10, 10) & 0xFFFFFF, Rgb(10, 200, 30));
  // Destroyed while `bound` still exists; being declared later, that object ends before the dialog
  // object does.
  dialog.Destroy();
}

TEST_F(ColorSelectorTest, AnswersArrowsRepaintsOnFocusAndPaletteLetsGoOnCancelAndReplotsWhenSized) {
  Make(CKIVColorSelectorCtrl::kPlane, {0, 0, 60, 60});
  // Tells the dialog to leave the arrow keys to the control; otherwise they would move the focus
  // and the steps by key would never arrive.
  EXPECT_EQ(sel().Send(ui::msg::kGetDlgCode), ui::dlgc::kWantArrows);
  // A non-zero answer says that the background has been dealt with. The control covers its whole
  // area when it paints, so filling it first would only flicker.
  EXPECT_EQ(sel().Send(ui::msg::kEraseBackground), 1);

  struct Case {
    const char* name;
    uint32_t message;
    // For kPaletteChanged this is the window that caused the change. A control that answered its
    // own message could set off one change after another.
    ui::WPARAM wParam;
    bool repaints;
  };
  const Case cases[] = {
      {"palette to realise", ui::msg::kQueryNewPalette, 0, true},
      {"palette changed by another", ui::msg::kPaletteChanged, ui::WPARAM(&host), true},
      {"palette changed by itself", ui::msg::kPaletteChanged, ui::WPARAM(control.get()), false},
      {"focus gained", ui::msg::kSetFocus, 0, true},
      {"focus lost", ui::msg::kKillFocus, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts without a pending update, so what is read after the message was caused by
    // that message.
    sel().Validate();
    sel().Send(c.message, c.wParam);
    EXPECT_EQ(sel().HasUpdate(), c.repaints);
    if (c.repaints) {
      EXPECT_EQ(PixelsOf(sel().GetUpdateRegion()), PixelsOf({sel().GetClientRect()}));
    }
  }
  // Paints what the cases above left pending before the mouse is used.
  t::RunUntilIdle();

  // A cancelled press lets the capture go: later moves pick nothing.
  t::MouseDown(control.get(), t::Button::kLeft, {20, 20});
  t::RunUntilIdle();
  ASSERT_EQ(ui::Window::GetCapture(), control.get());
  const gfx::Color picked = sel().m_Color;
  // Sent while the button is still down, as when a dialog takes over in the middle of a drag.
  sel().Send(ui::msg::kCancelMode);
  EXPECT_EQ(ui::Window::GetCapture(), nullptr);
  t::MouseMove(control.get(), {50, 40});
  t::RunUntilIdle();
  EXPECT_EQ(sel().m_Color, picked);
  t::MouseUp(control.get(), t::Button::kLeft, {50, 40});

  // A new size paints the plane over the new width at once.
  sel().SetHLS(0, 0.5, 0, false);
  sel().MoveWindow({0, 0, 120, 60});
  // No messages are run in between, so the plane must have been repainted within MoveWindow.
  // Column 100 did not exist at the old width of 60, and row 10 is 59 - 10 = 49 rows up.
  EXPECT_EQ(Pixel(100, 10), HLStoRGB(100.0 / 120, 0.5, 49.0 / 60));
}

}  // namespace color_selector_test
