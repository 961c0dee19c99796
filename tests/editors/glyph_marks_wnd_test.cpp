/*
 * Checks the three state icons of a CMarksWnd in two stages. The first tests call the static
 * IconRow directly on glyphs built in memory, covering the row for TrueType data, hints and mask,
 * with the model's flags set by hand or by CompareWithMask. The window tests then create the real
 * child window beside the fixture's view, let the message loop paint it, and compare its pixels
 * with a composition computed from the window's own bitmap. Both stages share the row constants,
 * which serve as expected results and as pixel offsets into that bitmap.
 */
#include "editors/glyph_marks_wnd.h"

#include <functional>
#include <memory>
#include <string>

#include "editors/edit_view_support.h"
#include "model/hints.h"
#include "support/outline_fixtures.h"

namespace {

namespace marks_test {

// Rows are pixel offsets, not ordinals: Expected adds them to the y inside an icon, so with icons
// 11 pixels high state 0 starts at y 0, state 1 at 11 and state 2 at 22.
constexpr int32_t kBlank = 0;
constexpr int32_t kFirst = 11;
constexpr int32_t kSecond = 22;

// A glyph of the given masters with a four-node square outline.
std::unique_ptr<GLYPH> SquareGlyph(int32_t masters) {
  auto glyph = std::make_unique<GLYPH>(masters);
  fixtures::BuildOutline(*glyph, "M 100,0; L 100,400; L 500,400; L 500,0");
  return glyph;
}

// Replaces whatever hints the glyph had and appends one record per master, so a glyph of two
// masters ends up with two records.
void AddHint(GLYPH& glyph) {
  glyph.hints = std::make_unique<HINTSET>(glyph.Masters());
  const SHINT hint{100, 50};
  for (int m = 0; m < glyph.Masters(); ++m)
    glyph.hints->hhints.Append(&hint, 1);
}

// Leaves the hint lists empty, so the link alone must make the glyph count as hinted. The link
// array is a separate allocation that has to exist before the append.
void AddVerticalLink(GLYPH& glyph) {
  glyph.hints = std::make_unique<HINTSET>(glyph.Masters());
  glyph.hints->vlinks = std::make_unique<EXARRAY<HLINK>>();
  const HLINK link{0, 1};
  glyph.hints->vlinks->Append(&link, 1);
}

// The flags the icons read, none set.
constexpr uint32_t kIconFlags = GLYPH::kReplacementNeeded | GLYPH::kReplacementDone |
                                GLYPH::kMaskSameStructure | GLYPH::kMaskSameStarts;

// setUp runs on a fresh glyph whose icon flags are already cleared. The last three fields are the
// rows expected for icons 0, 1 and 2, in that order.
struct IconCase {
  const char* name;
  int32_t masters;
  std::function<void(GLYPH&)> setUp;
  int32_t trueType, hints, mask;
};

}  // namespace marks_test

// Each icon's state row from what the glyph holds and the flags the model
// keeps: a table of glyphs, one line per situation that decides a row.
TEST(GlyphMarksIconRowTest, StateRowsFollowTheGlyph) {
  using namespace marks_test;
  const IconCase cases[] = {
      {"nothing", 1, [](GLYPH&) {}, kBlank, kBlank, kBlank},
      {"TrueType data", 1, [](GLYPH& g) { g.ttData = std::make_unique<TTGLYPHDATA>(); }, kFirst,
       kBlank, kBlank},
      {"TrueType data wins over a visual program", 1,
       [](GLYPH& g) {
         g.ttData = std::make_unique<TTGLYPHDATA>();
         g.hintingProgram = {1, 2, 3};
       },
       kFirst, kBlank, kBlank},
      {"visual program alone", 1,
       [](GLYPH& g) {
         g.hintingProgram = {1, 2, 3};
       },
       kSecond, kBlank, kBlank},
      {"hints without either hint flag", 1, [](GLYPH& g) { AddHint(g); }, kBlank, kBlank, kBlank},
      {"hints needing replacement", 1,
       [](GLYPH& g) {
         AddHint(g);
         g.flags |= GLYPH::kReplacementNeeded;
       },
       kBlank, kFirst, kBlank},
      {"hints with a replacement table", 1,
       [](GLYPH& g) {
         AddHint(g);
         g.flags |= GLYPH::kReplacementDone;
       },
       kBlank, kSecond, kBlank},
      {"needing replacement wins over the table", 1,
       [](GLYPH& g) {
         AddHint(g);
         g.flags |= GLYPH::kReplacementNeeded | GLYPH::kReplacementDone;
       },
       kBlank, kFirst, kBlank},
      {"a link counts as hints", 1,
       [](GLYPH& g) {
         AddVerticalLink(g);
         g.flags |= GLYPH::kReplacementDone;
       },
       kBlank, kSecond, kBlank},
      {"hint flags without hints", 1, [](GLYPH& g) { g.flags |= GLYPH::kReplacementNeeded; },
       kBlank, kBlank, kBlank},
      {"one master, mask away from the outline", 1,
       [](GLYPH& g) { g.mask = std::make_unique<CONTOUR>(1); }, kBlank, kBlank, kFirst},
      {"one master, mask near the outline", 1,
       [](GLYPH& g) {
         g.mask = std::make_unique<CONTOUR>(1);
         // For one master this flag alone picks the second row. The same flag on two masters gives
         // a blank further down, because there the structure flag decides first whether the icon
         // shows.
         g.flags |= GLYPH::kMaskSameStarts;
       },
       kBlank, kBlank, kSecond},
      {"two masters, mask of the same structure", 2,
       [](GLYPH& g) {
         g.mask = std::make_unique<CONTOUR>(1);
         g.flags |= GLYPH::kMaskSameStructure;
       },
       kBlank, kBlank, kFirst},
      {"two masters, mask of another structure", 2,
       [](GLYPH& g) {
         g.mask = std::make_unique<CONTOUR>(1);
         g.flags |= GLYPH::kMaskSameStarts;
       },
       kBlank, kBlank, kBlank},
      {"mask flags without a mask", 1,
       [](GLYPH& g) { g.flags |= GLYPH::kMaskSameStructure | GLYPH::kMaskSameStarts; }, kBlank,
       kBlank, kBlank},
  };
  for (const IconCase& c : cases) {
    auto glyph = SquareGlyph(c.masters);
    // Whatever flags building the outline may have left are removed, so the rows depend on setUp
    // alone. Clearing after setUp would wipe the case itself.
    glyph->flags &= ~kIconFlags;
    c.setUp(*glyph);
    EXPECT_EQ(CMarksWnd::IconRow(glyph.get(), 0), c.trueType) << c.name;
    EXPECT_EQ(CMarksWnd::IconRow(glyph.get(), 1), c.hints) << c.name;
    EXPECT_EQ(CMarksWnd::IconRow(glyph.get(), 2), c.mask) << c.name;
  }
}

TEST(GlyphMarksIconRowTest, NoGlyphAndIconsOutsideTheThreeAreBlank) {
  auto glyph = marks_test::SquareGlyph(1);
  // With this data icon 0 would give row 11, so an index wrongly clamped from -1 to 0 would show
  // up as a failure.
  glyph->ttData = std::make_unique<TTGLYPHDATA>();
  for (int icon : {-1, 3, 1000})
    EXPECT_EQ(CMarksWnd::IconRow(glyph.get(), icon), 0) << icon;
  for (int icon : {0, 1, 2})
    EXPECT_EQ(CMarksWnd::IconRow(nullptr, icon), 0) << icon;
}

// The mask icon through the model's own comparison: a glyph of two masters
// shows it only when its outline and its mask have the same structure.
TEST(GlyphMarksIconRowTest, TwoMastersShowTheMaskIconOnlyForTheSameStructure) {
  struct Case {
    const char* name;
    int32_t masters;
    const char* mask;
    int32_t row;
  };
  // The second mask is the same square entered at its third node, so the structure agrees but the
  // starts do not: row 11 instead of 22. The triangle has three nodes against four, which blanks
  // the icon for two masters but still gives row 11 for one.
  const Case cases[] = {
      {"two masters, the same square", 2, "M 100,0; L 100,400; L 500,400; L 500,0",
       marks_test::kSecond},
      {"two masters, the square started elsewhere", 2, "M 500,400; L 500,0; L 100,0; L 100,400",
       marks_test::kFirst},
      {"two masters, a triangle", 2, "M 100,0; L 300,400; L 500,0", marks_test::kBlank},
      {"one master, a triangle", 1, "M 100,0; L 300,400; L 500,0", marks_test::kFirst},
  };
  for (const Case& c : cases) {
    auto glyph = marks_test::SquareGlyph(c.masters);
    glyph->mask = std::make_unique<CONTOUR>(1);
    fixtures::BuildOutline(*glyph->mask, c.mask);
    // Sets the mask flags that IconRow reads, so it has to come after both the outline and the
    // mask are complete.
    glyph->CompareWithMask();
    EXPECT_EQ(CMarksWnd::IconRow(glyph.get(), 2), c.row) << c.name;
  }
}

// The window in the recording frame, beside the view of the fixture: what
// it paints is checked pixel by pixel against the bitmap's cells composed
// over the button face (mask ANDed, then the image ORed).
class GlyphMarksWndTest : public editview::EditViewTest {
 protected:
  // The class has to be registered before Show can create a window of it. The bitmap is checked
  // here because Expected dereferences it, and it is there before any window exists.
  void SetUp() override {
    EditViewTest::SetUp();
    CMarksWnd::RegisterClass();
    marks_ = std::make_unique<CMarksWnd>();
    ASSERT_TRUE(marks_->bitmap != nullptr);
  }
  // The window is a child of the fixture's frame_, so it goes before the base class takes its own
  // objects down.
  void TearDown() override {
    marks_.reset();
    EditViewTest::TearDown();
  }

  // Creates the window and runs the loop until the paint is done, since Painted reads the finished
  // image. A failed ASSERT returns from this helper alone; the calling test goes on.
  void Show(int32_t height) {
    ASSERT_TRUE(marks_->Create(CMarksWnd::kClassName, "", ui::ws::kChild | ui::ws::kVisible, 0,
                               ui::Rect{0, 0, kWidth, height}, &frame_, CMarksWnd::kControlId));
    ui::testing::RunUntilIdle();
  }

  gfx::Color Painted(int32_t x, int32_t y) { return marks_->image()->GetPixel(x, y); }

  // What the icons at the given rows look like over the face at top y.
  gfx::Color Expected(int32_t x, int32_t y, int32_t top, const int32_t (&rows)[3]) const {
    const gfx::Color face = ui::GetSysColor(ui::color::kButtonFace);
    const int32_t dx = x - CMarksWnd::kFirstIconX, dy = y - top;
    // Pixels beside, above or below the three cells are plain face. Past this check dx is 0 to 32,
    // so with 11-pixel icons dx 13 means icon 1, column 2.
    if (dx < 0 || dx >= 3 * CMarksWnd::kIconSize || dy < 0 || dy >= CMarksWnd::kIconSize)
      return face;
    const int icon = dx / CMarksWnd::kIconSize;
    const int32_t cx = dx % CMarksWnd::kIconSize, cy = rows[icon] + dy;
    const gfx::Bitmap& b = *marks_->bitmap;
    // The bitmap holds the three masks in columns 0 to 32 and the three images from column 33 on.
    // A white mask pixel lets the face through, a black one clears it for the image.
    const gfx::Color mask = b.GetPixel(CMarksWnd::kIconSize * icon + cx, cy);
    const gfx::Color image = b.GetPixel(33 + CMarksWnd::kIconSize * icon + cx, cy);
    return (face & mask) | image;
  }

  // Every pixel of the window against the composition at top y.
  void ExpectIcons(int32_t height, int32_t top, const int32_t (&rows)[3], const char* what) {
    // Counts each differing pixel but reports just the first three, so a shifted icon does not
    // flood the log; the final check gives the total.
    int wrong = 0;
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < kWidth; ++x)
        if (Painted(x, y) != Expected(x, y, top, rows) && ++wrong <= 3)
          ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ")";
    EXPECT_EQ(wrong, 0) << what;
  }

  // Wider than the 33 pixels of three icons, so some face beside them is compared too.
  static constexpr int32_t kWidth = 40;
  std::unique_ptr<CMarksWnd> marks_;
};

TEST_F(GlyphMarksWndTest, NoFontPaintsThreeBlankCellsOnTheFace) {
  Attach(-1);
  Show(15);
  const gfx::Color face = ui::GetSysColor(ui::color::kButtonFace);
  // Compared with the bare face rather than with Expected, so the result does not lean on what the
  // bitmap holds.
  int other = 0;
  for (int32_t y = 0; y < 15; ++y)
    for (int32_t x = 0; x < kWidth; ++x)
      other += Painted(x, y) != face;
  EXPECT_EQ(other, 0);
}

TEST_F(GlyphMarksWndTest, IconsOfTheViewsGlyphAreCentredAndClippedInLowWindows) {
  GLYPH& glyph = *view_->glyph;
  glyph.ttData = std::make_unique<TTGLYPHDATA>();
  marks_test::AddHint(glyph);
  // Clearing the four icon flags first keeps the fixture's own state out of it. Hints with a
  // replacement table then give row 22, and a mask with no mask flag gives row 11.
  glyph.flags = (glyph.flags & ~marks_test::kIconFlags) | GLYPH::kReplacementDone;
  glyph.mask = std::make_unique<CONTOUR>(1);
  const int32_t rows[3] = {marks_test::kFirst, marks_test::kSecond, marks_test::kFirst};
  // y = (height - 11) / 2, truncated toward zero.
  struct Case {
    int32_t height, top;
  };
  for (const Case c : {Case{17, 3}, Case{11, 0}, Case{5, -3}, Case{4, -3}}) {
    SCOPED_TRACE(c.height);
    Show(c.height);
    ExpectIcons(c.height, c.top, rows, "icons");
    // The same object is created again at the next height, so its window has to be gone first.
    marks_->Destroy();
  }
}

TEST_F(GlyphMarksWndTest, RepaintFollowsTheGlyphWhenInvalidated) {
  Show(15);
  const int32_t blank[3] = {0, 0, 0};
  ExpectIcons(15, 2, blank, "before");
  // The glyph is changed directly, which tells the window nothing; the repaint comes from the
  // Invalidate below. At height 15 the icons stay at top (15 - 11) / 2 = 2.
  view_->glyph->hintingProgram = {1};
  marks_->Invalidate();
  ui::testing::RunUntilIdle();
  const int32_t program[3] = {marks_test::kSecond, 0, 0};
  ExpectIcons(15, 2, program, "after");
}

}  // namespace
