#include "editors/rulers.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "editors/edit_view_support.h"
#include "editors/glyph_marks_wnd.h"
#include "model/hints.h"
#include "platform/menu.h"
#include "support/outline_fixtures.h"
#include "support/screen_capture.h"

namespace {

namespace rulers_test {

constexpr gfx::Color kWhite = gfx::Rgb(255, 255, 255);
constexpr gfx::Color kBlack = gfx::Rgb(0, 0, 0);

// The tick a ruler draws for an index, as the tests name them.
enum Tick { kNone, kPlain, kHalfWay, kFigure };

}  // namespace rulers_test

// The spacing from the zoom, worked out by hand from the rule: a tick every
// 10 units above 30 pixels per 100 units, every 20 above the reference
// width, else figures far enough apart to hold a figure.
TEST(RulerSpacingTest, StepsFollowTheZoom) {
  struct Case {
    const char* name;
    bool horizontal;
    double scale;
    int32_t tickStep, figureStep;
  };
  const Case cases[] = {
      {"50 pixels per 100 units", true, 0.5, 1, 10},
      {"31 pixels", true, 0.31, 1, 10},
      {"30 pixels", true, 0.30, 2, 10},
      {"24 pixels, above the reference width", true, 0.24, 2, 10},
      {"23 pixels, 100 units on 23", true, 0.23, 2, 20},
      {"10 pixels: figures every 400, ticks every 40", true, 0.1, 4, 40},
      {"5 pixels: 60 units between figures take 30 pixels", true, 0.05, 6, 60},
      {"4 pixels: 700 units take 28 pixels, ticks every 140", true, 0.04, 14, 70},
      {"vertical, 50 pixels", false, -0.5, 1, 10},
      {"vertical, 17 pixels, above its reference width", false, -0.17, 2, 10},
      {"vertical, 10 pixels", false, -0.1, 3, 30},
  };
  for (const Case& c : cases) {
    VIEWTRANSFORM mapping;
    mapping.xScale = c.horizontal ? c.scale : 1.0;
    mapping.yScale = c.horizontal ? -1.0 : c.scale;
    GEOMCONTEXT context;
    context.view = &mapping;
    const RULER_SPACING s =
        c.horizontal ? HRULER::Spacing(context, mapping) : VRULER::Spacing(context, mapping);
    EXPECT_EQ(s.tickStep, c.tickStep) << c.name;
    EXPECT_EQ(s.figureStep, c.figureStep) << c.name;
  }
}

// Mappings no view should have still give steps a ruler can walk.
TEST(RulerSpacingTest, DegenerateMappingsGiveUsableSteps) {
  for (double scale : {0.0, 1e-9, -1e-9, 1e9}) {
    for (int32_t offset : {0, 2000000000, -2000000000}) {
      VIEWTRANSFORM mapping;
      mapping.xScale = scale;
      mapping.yScale = scale;
      mapping.xOffset = offset;
      mapping.yOffset = offset;
      GEOMCONTEXT context;
      context.view = &mapping;
      for (const RULER_SPACING s :
           {HRULER::Spacing(context, mapping), VRULER::Spacing(context, mapping)}) {
        EXPECT_GE(s.tickStep, 1) << scale << " " << offset;
        EXPECT_GE(s.figureStep, 10) << scale << " " << offset;
        EXPECT_EQ(s.figureStep % 10, 0) << scale << " " << offset;
      }
    }
  }
}

// A glyph window laid out as the frame lays it out: the corner box, the
// horizontal ruler over the view and the vertical ruler left of it, the
// rulers' coordinates those of the view along their length.
class RulersTest : public editview::EditViewTest {
 protected:
  static constexpr int32_t kSide = 30;  // the vertical ruler's width
  static constexpr int32_t kTop = 20;   // the horizontal ruler's height

  void SetUp() override {
    EditViewTest::SetUp();
    RULER_BASE::RegisterClasses();
    frame_.MoveWindow(ui::Rect{100, 100, 100 + kSide + kViewWidth, 100 + kTop + kViewHeight});
    view_->MoveWindow(ui::Rect{kSide, kTop, kSide + kViewWidth, kTop + kViewHeight});
    const uint32_t style = ui::ws::kChild | ui::ws::kVisible;
    ASSERT_TRUE(corner_.Create(RULER_BASE::kCornerClassName, "", style, 0,
                               ui::Rect{0, 0, kSide, kTop}, &frame_, RULER_BASE::kCornerId));
    ASSERT_TRUE(horizontal_.Create(RULER_BASE::kHClassName, "", style, 0,
                                   ui::Rect{kSide, 0, kSide + kViewWidth, kTop}, &frame_,
                                   RULER_BASE::kHRulerId));
    ASSERT_TRUE(vertical_.Create(RULER_BASE::kVClassName, "", style, 0,
                                 ui::Rect{0, kTop, kSide, kTop + kViewHeight}, &frame_,
                                 RULER_BASE::kVRulerId));
    ui::testing::RunUntilIdle();
  }
  void TearDown() override {
    ui::testing::ResetInput();
    corner_.Destroy();
    horizontal_.Destroy();
    vertical_.Destroy();
    EditViewTest::TearDown();
  }

  // Repaints every element and gives the element's image.
  const gfx::Bitmap& Painted(RULER_BASE& ruler) {
    ruler.Invalidate();
    ui::testing::RunUntilIdle();
    return *ruler.image();
  }

  static bool Dark(const gfx::Bitmap& b, int32_t x, int32_t y) {
    return b.GetPixel(x, y) != rulers_test::kWhite;
  }

  // The tick found in a column of the horizontal ruler, from the height of
  // the ink that stands on the bottom line.
  static rulers_test::Tick HorizontalTickAt(const gfx::Bitmap& b, int32_t x) {
    int32_t y = kTop - 2;
    while (y > 0 && Dark(b, x, y))
      --y;
    switch (kTop - 2 - y) {
      case 0:
        return rulers_test::kNone;
      case 5:
        return rulers_test::kPlain;
      case 7:
        return rulers_test::kHalfWay;
      case 14:
        return rulers_test::kFigure;
      default:
        ADD_FAILURE() << "a tick " << kTop - 2 - y << " pixels high at x " << x;
        return rulers_test::kNone;
    }
  }

  // Figures as the ruler should draw them, one rectangle each, in an image
  // of the ruler's size (white elsewhere).
  struct Figure {
    std::string text;
    ui::Rect rect;
    uint32_t format;
  };
  static std::unique_ptr<gfx::Bitmap> Figures(int32_t w, int32_t h,
                                              const std::vector<Figure>& figures, bool opaque) {
    auto image = gfx::Bitmap::Create(w, h, 32);
    gfx::DrawContext dc;
    dc.SelectBitmap(image.get());
    dc.PatBlt(0, 0, w, h, gfx::rop::kWhiteness);
    dc.SelectFont(g_DrawResources->Font(0));
    dc.SetBkMode(opaque ? gfx::BkMode::kOpaque : gfx::BkMode::kTransparent);
    dc.SetBkColor(rulers_test::kWhite);
    for (const Figure& f : figures)
      dc.DrawText(f.text, f.rect, f.format);
    return image;
  }

  rulers_test::Tick ExpectedKind(int64_t i, int64_t s, int64_t g) const {
    if (i % s != 0) return rulers_test::kNone;
    if (i % g == 0) return rulers_test::kFigure;
    if (std::llabs(i) % g == g / 2) return rulers_test::kHalfWay;
    return rulers_test::kPlain;
  }

  HRULER horizontal_;
  VRULER vertical_;
  LEFTTOP corner_;
};

// The horizontal ruler at several zooms: every column holds exactly the
// tick the spacing gives its font coordinate (figures tallest, half-way
// ticks taller than the rest, symmetric around 0), and every figure's text
// ("%i" of its coordinate, with the minus sign) stands right of its tick.
TEST_F(RulersTest, HorizontalRulerGraduatesTheViewsXAxis) {
  struct Case {
    const char* name;
    double scale;
    int32_t offset;
    int64_t s, g;
  };
  const Case cases[] = {
      {"50 pixels per 100 units, 0 at 50", 0.5, 50, 1, 10},
      {"10 pixels per 100 units, 0 at 200", 0.1, 200, 4, 40},
      {"25 pixels per 100 units: ticks every 20, no half-way ones", 0.25, 0, 2, 10},
      {"a pixel per unit, 0 at 123", 1.0, 123, 1, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view_->mapping()->xScale = c.scale;
    view_->mapping()->xOffset = c.offset;
    const gfx::Bitmap& ruler = Painted(horizontal_);
    const VIEWTRANSFORM& m = *view_->mapping();
    const auto Tx = [&](int64_t i) { return m.ToScreenX(int32_t(10 * i)); };
    std::map<int32_t, rulers_test::Tick> expected;
    std::vector<Figure> figures;
    for (int64_t i = -1000; i <= 1000; ++i) {
      const rulers_test::Tick kind = ExpectedKind(i, c.s, c.g);
      if (kind == rulers_test::kNone) continue;
      expected[Tx(i)] = kind;
      if (kind == rulers_test::kFigure)
        figures.push_back({std::to_string(10 * i),
                           ui::Rect{Tx(i) + 2, 1, Tx(i + c.g) - 1, kTop - 7},
                           gfx::text::kSingleLine});
    }
    int wrong = 0;
    for (int32_t x = 0; x < kViewWidth; ++x) {
      const auto it = expected.find(x);
      const rulers_test::Tick want = it == expected.end() ? rulers_test::kNone : it->second;
      if (HorizontalTickAt(ruler, x) != want && ++wrong <= 5) ADD_FAILURE() << "tick at x " << x;
    }
    // Above the ticks only the figures' ink (the figure ticks' own columns
    // aside).
    const auto text = Figures(kViewWidth, kTop, figures, false);
    for (int32_t y = 1; y <= 11; ++y)
      for (int32_t x = 0; x < kViewWidth; ++x)
        if (expected.count(x) == 0 || expected[x] != rulers_test::kFigure)
          if (Dark(ruler, x, y) != Dark(*text, x, y) && ++wrong <= 5)
            ADD_FAILURE() << "figure ink at (" << x << ", " << y << ")";
    EXPECT_EQ(wrong, 0);
  }
}

// The vertical ruler, walked from the top down: its ticks stand on the
// right edge, figures right-aligned on white just above their ticks.
TEST_F(RulersTest, VerticalRulerGraduatesTheViewsYAxis) {
  const VIEWTRANSFORM& m = *view_->mapping();  // -0.5, 0 at y 250
  const auto Ty = [&](int64_t i) { return m.ToScreenY(int32_t(10 * i)); };
  const gfx::Bitmap& ruler = Painted(vertical_);
  gfx::DrawContext measure;
  measure.SelectFont(g_DrawResources->Font(0));
  const int32_t textHeight = measure.GetTextExtent("0").cy;
  // The rows under the figures' white ground, whose short ticks it hides.
  std::vector<bool> underText(kViewHeight, false);
  std::vector<Figure> figures;
  for (int64_t i = -30; i <= 60; i += 10) {
    for (int32_t y = Ty(i) - 1 - textHeight; y < Ty(i) - 1; ++y)
      if (y >= 0 && y < kViewHeight) underText[size_t(y)] = true;
    figures.push_back({std::to_string(10 * i), ui::Rect{0, Ty(i + 10) + 1, kSide - 2, Ty(i) - 1},
                       gfx::text::kSingleLine | gfx::text::kBottom | gfx::text::kRight});
  }
  int checked = 0;
  for (int64_t i = -30; i <= 60; ++i) {
    const int32_t t = Ty(i);
    if (t < 0 || t >= kViewHeight || underText[size_t(t)]) continue;
    int32_t x = kSide - 2;
    while (x >= 0 && Dark(ruler, x, t))
      --x;
    const int32_t length = kSide - 2 - x;
    const int32_t want = i % 10 == 0 ? kSide - 5 : std::llabs(i) % 10 == 5 ? 8 : 6;
    EXPECT_EQ(length, want) << "tick of index " << i << " at y " << t;
    ++checked;
  }
  EXPECT_GT(checked, 30);
  // Every pixel of the figures' ink is ink on the ruler too ("-100" with
  // its minus sign at y 300 is cut off; "-50" is not).
  const auto text = Figures(kSide, kViewHeight, figures, true);
  int missing = 0;
  for (int32_t y = 0; y < kViewHeight; ++y)
    for (int32_t x = 0; x < kSide - 2; ++x)
      if (Dark(*text, x, y) && !Dark(ruler, x, y)) ++missing;
  EXPECT_EQ(missing, 0);
  // The right edge is a black line, which the ticks cross.
  for (int32_t y = 0; y < kViewHeight; ++y)
    if ((y - Ty(0)) % 5 != 0) ASSERT_EQ(ruler.GetPixel(kSide - 1, y), rulers_test::kBlack) << y;
}

// Without a glyph (or a frame without a view) a ruler shows its border
// lines only.
TEST_F(RulersTest, WithoutAGlyphOnlyTheBordersShow) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    SCOPED_TRACE(attempt == 0 ? "no glyph" : "no view");
    if (attempt == 0) Attach(-1);
    if (attempt == 1) {
      Attach(0);
      frame_.view = nullptr;
    }
    const gfx::Bitmap& h = Painted(horizontal_);
    for (int32_t x = 0; x < kViewWidth; ++x) {
      ASSERT_EQ(h.GetPixel(x, 0), gfx::Rgb(128, 128, 128)) << x;
      ASSERT_EQ(h.GetPixel(x, kTop - 1), rulers_test::kBlack) << x;
      for (int32_t y = 1; y < kTop - 1; ++y)
        ASSERT_EQ(h.GetPixel(x, y), rulers_test::kWhite) << x << ", " << y;
    }
    const gfx::Bitmap& v = Painted(vertical_);
    for (int32_t y = 0; y < kViewHeight; ++y)
      for (int32_t x = 0; x < kSide; ++x)
        ASSERT_EQ(v.GetPixel(x, y), x == kSide - 1 ? rulers_test::kBlack : rulers_test::kWhite)
            << x << ", " << y;
  }
}

// The corner box: white, the top-left cell of shared bitmap 13, and black
// lines along its bottom, right and top edges.
TEST_F(RulersTest, CornerShowsItsPictureInsideABlackFrame) {
  const gfx::Bitmap& corner = Painted(corner_);
  const gfx::Bitmap& picture = *g_DrawResources->Bitmap(13);
  int wrong = 0;
  for (int32_t y = 0; y < kTop; ++y) {
    for (int32_t x = 0; x < kSide; ++x) {
      gfx::Color want = rulers_test::kWhite;
      if (x < 12 && y < 12) want = picture.GetPixel(x, y);
      if (y == 0 || y == kTop - 1 || x == kSide - 1) want = rulers_test::kBlack;
      if (corner.GetPixel(x, y) != want && ++wrong <= 5)
        ADD_FAILURE() << "(" << x << ", " << y << ")";
    }
  }
  EXPECT_EQ(wrong, 0);
}

// A pressed element shows inverted: the horizontal ruler below its grey top
// line, the vertical ruler whole, the corner box inside its frame.
TEST_F(RulersTest, PressedElementsAreInverted) {
  struct Case {
    const char* name;
    RULER_BASE* ruler;
    ui::Rect inverted;
  };
  const Case cases[] = {
      {"horizontal", &horizontal_, ui::Rect{0, 1, kViewWidth, kTop}},
      {"vertical", &vertical_, ui::Rect{0, 0, kSide, kViewHeight}},
      {"corner", &corner_, ui::Rect{1, 1, kSide - 1, kTop - 1}},
  };
  for (const Case& c : cases) {
    const gfx::Bitmap& painted = Painted(*c.ruler);
    auto released = gfx::Bitmap::Create(painted.width(), painted.height(), 32);
    for (int32_t y = 0; y < painted.height(); ++y)
      for (int32_t x = 0; x < painted.width(); ++x)
        released->SetPixel(x, y, painted.GetPixel(x, y));
    c.ruler->pressed = 1;
    const gfx::Bitmap& pressed = Painted(*c.ruler);
    int wrong = 0;
    for (int32_t y = 0; y < pressed.height(); ++y) {
      for (int32_t x = 0; x < pressed.width(); ++x) {
        const gfx::Color before = released->GetPixel(x, y);
        const gfx::Color want =
            c.inverted.Contains(ui::Point{x, y}) ? (~before & 0xFFFFFF) : before;
        if (pressed.GetPixel(x, y) != want && ++wrong <= 3)
          ADD_FAILURE() << c.name << " (" << x << ", " << y << ")";
      }
    }
    EXPECT_EQ(wrong, 0) << c.name;
    c.ruler->pressed = 0;
  }
}

// A left press with a glyph marks the element pressed, shows it inverted at
// once (before anything else is pumped: the frame's handler may run a drag
// of its own) and hands the key flags to the frame's handler of that
// element; without a glyph nothing happens.
TEST_F(RulersTest, LeftPressAsksTheFrameOnlyWithAGlyph) {
  struct Case {
    const char* name;
    RULER_BASE* ruler;
    ui::Point at;
    const char* press;
  };
  const Case cases[] = {
      {"horizontal", &horizontal_, ui::Point{100, 10}, "H 5"},
      {"vertical", &vertical_, ui::Point{10, 100}, "V 5"},
      {"corner", &corner_, ui::Point{20, 10}, "corner"},
  };
  const ui::WPARAM flags = ui::mk::kLButton | ui::mk::kShift;
  for (const Case& c : cases) {
    Attach(-1);
    frame_.rulerPresses.clear();
    c.ruler->Send(ui::msg::kLButtonDown, flags, ui::PointToLParam(c.at));
    EXPECT_EQ(c.ruler->pressed, 0) << c.name;
    EXPECT_TRUE(frame_.rulerPresses.empty()) << c.name;

    Attach(0);
    const gfx::Color before = Painted(*c.ruler).GetPixel(c.at.x, c.at.y);
    c.ruler->Send(ui::msg::kLButtonDown, flags, ui::PointToLParam(c.at));
    EXPECT_EQ(c.ruler->pressed, 1) << c.name;
    EXPECT_EQ(frame_.rulerPresses, std::vector<std::string>{c.press}) << c.name;
    EXPECT_FALSE(c.ruler->HasUpdate()) << c.name;
    EXPECT_EQ(c.ruler->image()->GetPixel(c.at.x, c.at.y), ~before & 0xFFFFFF) << c.name;
    c.ruler->pressed = 0;
  }
}

// A right press opens the rulers' menu at the screen point for the frame;
// not while the element is pressed.
TEST_F(RulersTest, RightPressOpensTheRulersMenuUnlessPressed) {
  editorstest::RecordingPopups popups;
  for (RULER_BASE* ruler : std::vector<RULER_BASE*>{&horizontal_, &vertical_, &corner_}) {
    popups.tracked.clear();
    const ui::Point at{7, 9};
    ui::testing::MouseDown(ruler, ui::testing::Button::kRight, at);
    ui::testing::MouseUp(ruler, ui::testing::Button::kRight, at);
    ui::testing::RunUntilIdle();
    ASSERT_EQ(popups.tracked.size(), 1u);
    const editorstest::RecordingPopups::Call call = popups.tracked[0];
    const ui::Point screen = ruler->ClientToScreen(at);
    EXPECT_EQ(call.x, screen.x);
    EXPECT_EQ(call.y, screen.y);
    EXPECT_EQ(call.owner, &frame_);
    ASSERT_NE(call.menu, nullptr);
    EXPECT_EQ(call.menu, popups.GetMenuById(RULER_BASE::kMenu)->GetSubMenu(0));

    popups.tracked.clear();
    ruler->pressed = 1;
    ui::testing::MouseDown(ruler, ui::testing::Button::kRight, at);
    ui::testing::MouseUp(ruler, ui::testing::Button::kRight, at);
    ui::testing::RunUntilIdle();
    EXPECT_TRUE(popups.tracked.empty());
    ruler->pressed = 0;
  }
}

// Menu 421 as the frame's commands expect it.
TEST(RulersMenuTest, TheRulersMenuHoldsItsCommands) {
  const auto bar = ui::Menu::Load(RULER_BASE::kMenu);
  ASSERT_TRUE(bar != nullptr);
  const ui::Menu* menu = bar->GetSubMenu(0);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(bar->GetString(0, ui::mf::kByPosition), "Rulers");
  ASSERT_EQ(menu->GetItemCount(), 7);
  EXPECT_EQ(menu->GetItemId(0), 33335u);
  EXPECT_EQ(menu->GetString(0, ui::mf::kByPosition), "Rulers");
  EXPECT_EQ(menu->GetString(2, ui::mf::kByPosition), "Remove &Hints");
  EXPECT_EQ(menu->GetString(3, ui::mf::kByPosition), "Remove &Guidelines");
  EXPECT_EQ(menu->GetItemId(5), 32962u);
  EXPECT_EQ(menu->GetString(5, ui::mf::kByPosition), "Add New Hori&zontal Link");
  EXPECT_EQ(menu->GetItemId(6), 32963u);
  EXPECT_EQ(menu->GetString(6, ui::mf::kByPosition), "Add New &Vertical Link");
  for (int position : {1, 4})
    EXPECT_TRUE(menu->GetState(uint32_t(position), ui::mf::kByPosition) & ui::mf::kSeparator);
  struct Sub {
    int position;
    uint32_t both, horizontal, vertical;
  };
  for (const Sub s : {Sub{2, 32815, 32896, 32897}, Sub{3, 32898, 32899, 32900}}) {
    const ui::Menu* sub = menu->GetSubMenu(s.position);
    ASSERT_NE(sub, nullptr);
    ASSERT_EQ(sub->GetItemCount(), 3);
    EXPECT_EQ(sub->GetItemId(0), s.both);
    EXPECT_EQ(sub->GetItemId(1), s.horizontal);
    EXPECT_EQ(sub->GetItemId(2), s.vertical);
    EXPECT_EQ(sub->GetString(0, ui::mf::kByPosition), "&Both");
    EXPECT_EQ(sub->GetString(1, ui::mf::kByPosition), "&Horizontal");
    EXPECT_EQ(sub->GetString(2, ui::mf::kByPosition), "&Vertical");
  }
}

// The cursors the frame gives the three elements exist.
TEST(RulersMenuTest, TheThreeCursorsExist) {
  for (int32_t id : {RULER_BASE::kHCursor, RULER_BASE::kVCursor, RULER_BASE::kCornerCursor})
    EXPECT_NE(ui::LoadCursor(id), nullptr) << id;
}

// Mappings no view should have paint in bounded time and without fault.
TEST_F(RulersTest, DegenerateMappingsPaintWithoutFault) {
  for (double scale : {0.0, 1e-9, 1e9, -0.5}) {
    for (int32_t offset : {0, 2000000000, -2000000000}) {
      VIEWTRANSFORM& m = *view_->mapping();
      m.xScale = scale;
      m.yScale = -scale;
      m.xOffset = offset;
      m.yOffset = offset;
      Painted(horizontal_);
      Painted(vertical_);
    }
  }
}

// The rulers on a real display: a glyph window's top-left corner laid out
// as the frame lays it out (the corner box, the horizontal ruler with the
// status marks at its right end, the vertical ruler, the view) at 50 pixels
// per 100 units with the glyph's origin at (50, 250) of the view. The
// screen shows exactly the window's own image (rulers_window.png and
// rulers_shot.png in the working folder). Needs a display and imagemagick;
// skipped otherwise.
class RulersScreen : public apptest::DrawingScreenTest {};

TEST_F(RulersScreen, TheRulersAndMarksShowTheirOwnImage) {
  constexpr int32_t kSide = 30, kTop = 20, kWidth = 400, kHeight = 300, kMarksWidth = 37;
  apptest::RegisterTestClass();
  CEditWnd::RegisterClass();
  RULER_BASE::RegisterClasses();
  CMarksWnd::RegisterClass();
  editview::RecordingFrame frame;
  ASSERT_TRUE(frame.Create("SxAppTestWindow", "Rulers", ui::ws::kPopup | ui::ws::kVisible, 0,
                           ui::Rect{40, 40, 40 + kSide + kWidth, 40 + kTop + kHeight}, nullptr, 0));
  FONT font(0);
  GLYPH* glyph =
      fixtures::AddDrawnGlyph(font, "square", {{{100, 0}, {100, 400}, {500, 400}, {500, 0}}}, 600);
  glyph->ttData = std::make_unique<TTGLYPHDATA>();
  glyph->hints = std::make_unique<HINTSET>(1);
  const SHINT hint{0, 400};
  glyph->hints->hhints.Append(&hint, 1);
  glyph->flags |= GLYPH::kReplacementNeeded;
  glyph->mask = std::make_unique<CONTOUR>(1);
  fixtures::BuildOutline(*glyph->mask, "M 100,0; L 100,400; L 500,400; L 500,0");
  glyph->CompareWithMask();

  WGEDIT view;
  view.SetDeleteOnDestroy(false);
  ASSERT_TRUE(view.Create(ui::Rect{kSide, kTop, kSide + kWidth, kTop + kHeight}, &frame, 1));
  view.font = &font;
  view.glyphIndex = 0;
  view.glyph = glyph;
  view.painter.glyph = glyph;
  view.mapping()->xScale = 0.5;
  view.mapping()->yScale = -0.5;
  view.mapping()->xOffset = 50;
  view.mapping()->yOffset = 250;
  frame.view = &view;

  const uint32_t style = ui::ws::kChild | ui::ws::kVisible;
  LEFTTOP corner;
  HRULER horizontal;
  VRULER vertical;
  CMarksWnd marks;
  ASSERT_TRUE(corner.Create(RULER_BASE::kCornerClassName, "", style, 0, ui::Rect{0, 0, kSide, kTop},
                            &frame, RULER_BASE::kCornerId));
  ASSERT_TRUE(horizontal.Create(RULER_BASE::kHClassName, "", style, 0,
                                ui::Rect{kSide, 0, kSide + kWidth - kMarksWidth, kTop}, &frame,
                                RULER_BASE::kHRulerId));
  ASSERT_TRUE(marks.Create(CMarksWnd::kClassName, "", style, 0,
                           ui::Rect{kSide + kWidth - kMarksWidth, 0, kSide + kWidth, kTop}, &frame,
                           CMarksWnd::kControlId));
  ASSERT_TRUE(vertical.Create(RULER_BASE::kVClassName, "", style, 0,
                              ui::Rect{0, kTop, kSide, kTop + kHeight}, &frame,
                              RULER_BASE::kVRulerId));
  frame.SetActive();

  EXPECT_EQ(screencap::CompareWindowWithScreen(&frame, "rulers"), "0");

  marks.Destroy();
  vertical.Destroy();
  horizontal.Destroy();
  corner.Destroy();
  view.Destroy();
  frame.Destroy();
}

}  // namespace
