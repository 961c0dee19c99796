// Push-button frames and caption-button glyphs, checked pixel by pixel on
// small bitmaps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics.h"
#include "support/draw_target.h"

namespace {

using drawtest::Target;
using gfx::ButtonColors;
using gfx::CaptionGlyph;
using gfx::Color;
using gfx::Rect;
using gfx::Rgb;
namespace caption_state = gfx::caption_state;

// Draws button frames and caption buttons into small bitmaps filled with a paper colour, then
// reads the pixels back. Since each role has its own colour and none equals the paper, a glyph can
// be lifted out of a drawing as the set of pixels in its ink colour. The tests compare these sets
// by bounding box, by probe points or after a shift. First come the frame and its limits, then the
// four glyph shapes, then the pushed and inactive looks measured against the normal one.
constexpr Color kPaper = Rgb(255, 0, 255);

// Every role in a colour of its own, so each pixel tells what drew it.
ButtonColors DistinctColors() {
  ButtonColors c;
  c.face = Rgb(200, 200, 200);
  c.highlight = Rgb(255, 255, 255);
  c.light = Rgb(230, 230, 230);
  c.shadow = Rgb(128, 128, 128);
  c.darkShadow = Rgb(64, 64, 64);
  c.text = Rgb(0, 0, 0);
  c.grayText = Rgb(100, 100, 100);
  return c;
}

using Pixels = std::set<std::pair<int32_t, int32_t>>;

Pixels PixelsOf(const gfx::Bitmap& b, Color color) {
  Pixels out;
  for (int32_t y = 0; y < b.height(); ++y)
    for (int32_t x = 0; x < b.width(); ++x)
      if (b.GetPixel(x, y) == color) out.insert({x, y});
  return out;
}

// Points are not cut to any bitmap, so a target must leave room for the shift or the comparison
// with drawn pixels fails.
Pixels Shifted(const Pixels& p, int32_t dx, int32_t dy) {
  Pixels out;
  for (const auto& [x, y] : p)
    out.insert({x + dx, y + dy});
  return out;
}

// Right and bottom are exclusive: the single pixel (3, 5) gives {3, 5, 4, 6}. The box starts
// inverted so that the first pixel sets all four sides; an empty set returns a default Rect
// instead of those extremes.
Rect BoxOf(const Pixels& p) {
  Rect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (const auto& [x, y] : p) {
    box.left = std::min(box.left, x);
    box.top = std::min(box.top, y);
    box.right = std::max(box.right, x + 1);
    box.bottom = std::max(box.bottom, y + 1);
  }
  return p.empty() ? Rect{} : box;
}

TEST(GraphicsCaption, ButtonFramesAreRaisedOrPushedAroundTheirFace) {
  const ButtonColors c = DistinctColors();
  // One pixel of paper stays free on every side, which the probes at (0, 0) and (19, 19) check.
  // The frame is two pixels thick, so the face runs from 1 + 2 to 19 - 2.
  const Rect button{1, 1, 19, 19};
  const Rect face = gfx::ButtonFaceRect(button);
  EXPECT_EQ(face.left, 3);
  EXPECT_EQ(face.top, 3);
  EXPECT_EQ(face.right, 17);
  EXPECT_EQ(face.bottom, 17);
  // Two pixels off each side of a 3-pixel button would put left at 2 and right at 1, which must
  // count as empty.
  EXPECT_TRUE(gfx::ButtonFaceRect(Rect{0, 0, 3, 3}).IsEmpty());

  // The outer ring lies at 1 and 18, the inner one at 2 and 17. The corners (18, 1) and (1, 18)
  // belong to two sides, and there the bottom-right colour must win.
  const struct {
    int32_t x, y;
    Color raised, pushed;
  } probes[] = {
      {1, 1, c.light, c.darkShadow},
      {1, 10, c.light, c.darkShadow},
      {2, 2, c.highlight, c.shadow},
      {10, 2, c.highlight, c.shadow},
      {18, 18, c.darkShadow, c.highlight},
      {18, 10, c.darkShadow, c.highlight},
      {17, 17, c.shadow, c.light},
      {10, 17, c.shadow, c.light},
      {18, 1, c.darkShadow, c.highlight},
      {1, 18, c.darkShadow, c.highlight},
      {10, 10, c.face, c.face},
      {3, 3, c.face, c.face},
      {0, 0, kPaper, kPaper},
      {19, 19, kPaper, kPaper},
  };
  Target raised(20, 20, kPaper), pushed(20, 20, kPaper);
  gfx::DrawButtonFrame(raised.dc, button, gfx::ButtonLook::kRaised, c);
  gfx::DrawButtonFrame(pushed.dc, button, gfx::ButtonLook::kPushed, c);
  for (const auto& p : probes) {
    EXPECT_EQ(raised.bitmap->GetPixel(p.x, p.y), p.raised) << p.x << "," << p.y;
    EXPECT_EQ(pushed.bitmap->GetPixel(p.x, p.y), p.pushed) << p.x << "," << p.y;
  }

  // The context's clip holds.
  Target clipped(20, 20, kPaper);
  clipped.dc.IntersectClipRect(Rect{0, 0, 10, 20});
  gfx::DrawCaptionButton(clipped.dc, button, CaptionGlyph::kClose, caption_state::kNormal, c);
  // An exclusive right edge of 10 means that drawing reached column 9, the last one inside the
  // clip, and went no further.
  EXPECT_EQ(drawtest::InkBox(*clipped.bitmap, kPaper).right, 10);

  // An outsized button costs no more than a glyph of bounded size.
  Target huge(8, 8, kPaper);
  gfx::DrawCaptionButton(huge.dc, Rect{-1000000000, -1000000000, 1000000000, 1000000000},
                         CaptionGlyph::kRestore, caption_state::kInactive, c);
  EXPECT_EQ(huge.bitmap->GetPixel(4, 4), c.face);
}

TEST(GraphicsCaption, EachGlyphHasItsShapeCentredOnTheFace) {
  const ButtonColors c = DistinctColors();
  const Rect button{0, 0, 18, 18};  // a 14-pixel face, a 9-pixel glyph
  struct Case {
    CaptionGlyph glyph;
    const char* name;
    int32_t width, height;
    // Pixels of the glyph's box (its own coordinates) that must be ink, and
    // ones that must not.
    std::vector<std::pair<int32_t, int32_t>> ink, empty;
  };
  // The order matters: the mirror check below takes the close glyph as shapes[3]. The restore
  // points outline two overlapping 7-pixel squares, one over columns 2 to 8 and rows 0 to 6, the
  // other over columns 0 to 6 and rows 2 to 8, which leaves the corners (0, 0) and (8, 8) blank.
  const Case cases[] = {
      {CaptionGlyph::kMinimize, "minimise", 6, 2, {{0, 0}, {5, 1}}, {}},
      {CaptionGlyph::kMaximize,
       "maximise",
       9,
       9,
       {{0, 0}, {8, 1}, {0, 8}, {8, 8}, {4, 1}, {0, 4}, {8, 4}},
       {{4, 4}, {1, 2}, {7, 7}}},
      {CaptionGlyph::kRestore,
       "restore",
       9,
       9,
       {{8, 0}, {0, 8}, {2, 0}, {6, 8}, {0, 2}, {8, 6}},
       {{0, 0}, {8, 8}, {3, 5}, {7, 2}}},
      {CaptionGlyph::kClose,
       "close",
       9,
       8,
       {{0, 0}, {1, 0}, {8, 0}, {7, 0}, {4, 3}, {4, 4}, {0, 7}, {8, 7}},
       {{4, 0}, {0, 4}, {8, 4}, {4, 7}}},
  };
  std::vector<Pixels> shapes;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Target t(18, 18, kPaper);
    gfx::DrawCaptionButton(t.dc, button, k.glyph, caption_state::kNormal, c);
    const Pixels ink = PixelsOf(*t.bitmap, c.text);
    const Rect box = BoxOf(ink);
    EXPECT_EQ(box.Width(), k.width);
    EXPECT_EQ(box.Height(), k.height);
    // Within the face, a pixel off its centre at most.
    const Rect face = gfx::ButtonFaceRect(button);
    EXPECT_GE(box.left, face.left);
    EXPECT_LE(box.right, face.right);
    // The bar sits at the left of the glyph's square; the others fill it.
    if (k.glyph != CaptionGlyph::kMinimize) {
      // A 9-pixel glyph in a 14-pixel face leaves 5 columns, which can only split as 2 and 3,
      // hence the tolerance of 1.
      EXPECT_LE(std::abs((box.left - face.left) - (face.right - box.right)), 1);
    }
    for (const auto& [x, y] : k.ink)
      EXPECT_TRUE(ink.count({box.left + x, box.top + y})) << "ink at " << x << "," << y;
    for (const auto& [x, y] : k.empty)
      EXPECT_FALSE(ink.count({box.left + x, box.top + y})) << "no ink at " << x << "," << y;
    shapes.push_back(ink);
  }
  // The close cross is its own mirror image.
  const Pixels& cross = shapes[3];
  const Rect box = BoxOf(cross);
  // The -1 is there because right is exclusive: with a box from 5 to 14, column 5 maps to 13.
  // Checking one direction is enough, as the mirror maps distinct pixels to distinct pixels.
  for (const auto& [x, y] : cross)
    EXPECT_TRUE(cross.count({box.left + box.right - 1 - x, y}));
  for (size_t i = 0; i < shapes.size(); ++i)
    for (size_t j = i + 1; j < shapes.size(); ++j)
      EXPECT_NE(shapes[i], shapes[j]) << i << " and " << j;
}

TEST(GraphicsCaption, PushedAndInactiveStatesMoveAndEmbossTheGlyph) {
  const ButtonColors c = DistinctColors();
  for (const CaptionGlyph glyph : {CaptionGlyph::kMinimize, CaptionGlyph::kMaximize,
                                   CaptionGlyph::kRestore, CaptionGlyph::kClose}) {
    // The second button is smaller, not square and away from the origin. Both end early enough for
    // the shifted glyph to stay inside the 20-pixel target.
    for (const Rect button : {Rect{0, 0, 18, 18}, Rect{2, 1, 14, 15}}) {
      SCOPED_TRACE(int(glyph));
      SCOPED_TRACE(button.Width());
      Target normal(20, 20, kPaper), pushed(20, 20, kPaper), inactive(20, 20, kPaper);
      gfx::DrawCaptionButton(normal.dc, button, glyph, caption_state::kNormal, c);
      gfx::DrawCaptionButton(pushed.dc, button, glyph, caption_state::kPushed, c);
      gfx::DrawCaptionButton(inactive.dc, button, glyph, caption_state::kInactive, c);
      const Pixels ink = PixelsOf(*normal.bitmap, c.text);
      // This has to stop the test: an empty set equals its own shifted copy, so the comparisons
      // below would pass without any glyph.
      ASSERT_GE(BoxOf(ink).Width(), 3);
      EXPECT_TRUE(gfx::ButtonFaceRect(button).left < BoxOf(ink).left);

      // Pushed: the same glyph a pixel down and right, in a pushed frame.
      EXPECT_EQ(PixelsOf(*pushed.bitmap, c.text), Shifted(ink, 1, 1));
      EXPECT_EQ(pushed.bitmap->GetPixel(button.left, button.top), c.darkShadow);
      EXPECT_EQ(normal.bitmap->GetPixel(button.left, button.top), c.light);

      // Inactive: no text colour; the glyph in grey text over a highlight
      // copy of it a pixel down and right.
      EXPECT_TRUE(PixelsOf(*inactive.bitmap, c.text).empty());
      // Equality with the full ink set also means that the highlight copy covers none of the grey
      // glyph.
      EXPECT_EQ(PixelsOf(*inactive.bitmap, c.grayText), ink);
      for (const auto& [x, y] : Shifted(ink, 1, 1)) {
        // Where glyph and copy overlap, grey wins. For the 6 by 2 minimise bar the copy covers
        // columns 1 to 6 of rows 1 and 2, but in row 1 only column 6 shows highlight.
        if (ink.count({x, y})) continue;
        EXPECT_EQ(inactive.bitmap->GetPixel(x, y), c.highlight) << x << "," << y;
      }
    }
  }
}

}  // namespace
