// VectorPaint's lasso and text: the lasso's gesture and its inverted edges,
// the cut into selected pieces (a question before flattening masters, an
// engine failure that leaves the glyph alone), the text's characters set in
// an installed face (their direction against the face's own, their height,
// the pen's advance over a space), the 515-character limit, and the Enter
// Text dialog with the font dialog behind its Font button.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "geometry/overlap.h"
#include "model/simple_iterator.h"
#include "platform/controls_basic.h"
#include "platform/font_dialog.h"
#include "support/dialog_host.h"
#include "tools/paint_select_text_subtools.h"
#include "tools/paint_support.h"
#include "tools/paint_text_dialog.h"
#include "tools/pixel_support.h"
#include "views/canvas.h"

namespace paint_select_text_test {

using dialog_host::Script;
using painttest::kRing;
using painttest::kSquare;

constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// An "o" of curves: the outer circle counter-clockwise, the counter
// clockwise, both about (200, 200).
constexpr const char* kCurvedRing =
    "M 200,0; C 400,200 310,0 400,90; C 200,400 400,310 310,400; C 0,200 90,400 0,310; "
    "C 200,0 0,90 90,0; "
    "M 200,100; C 100,200 145,100 100,145; C 200,300 100,255 145,300; C 300,200 255,300 300,255; "
    "C 200,100 300,145 255,100";

// One contour of an outline: its nodes, whether all or none are selected,
// its box over every point and its signed area over every point (positive
// counter-clockwise).
struct ContourInfo {
  int32_t first = 0, count = 0;
  int selected = 0;  // nodes selected
  int32_t xMin = INT32_MAX, xMax = INT32_MIN, yMin = INT32_MAX, yMax = INT32_MIN;
  double area = 0;
};

std::vector<ContourInfo> Contours(const CONTOUR& c, int m = 0) {
  std::vector<ContourInfo> out;
  std::vector<std::pair<double, double>> points;
  auto finish = [&] {
    if (out.empty()) return;
    double a = 0;
    for (size_t i = 0; i < points.size(); ++i) {
      const auto& p = points[i];
      const auto& q = points[(i + 1) % points.size()];
      a += p.first * q.second - q.first * p.second;
    }
    out.back().area = a / 2;
    points.clear();
  };
  for (int32_t i = 0; i < c.NodeCount(); ++i) {
    const NODE* n = c.GetNode(i);
    if (n->Kind() == nMOVE) {
      finish();
      out.push_back(ContourInfo{});
      out.back().first = i;
    }
    ContourInfo& k = out.back();
    ++k.count;
    if (n->header & nSELECTED) ++k.selected;
    // Control points first, the node's own point last, in path order.
    for (int j = n->PointCount() - 1; j >= 0; --j) {
      const int pick = j == 0 ? 0 : 3 - j;  // 1, 2, then 0
      const SPOINT p = n->Point(n->PointCount() == 3 ? pick : 0, m, c.Masters());
      k.xMin = std::min<int32_t>(k.xMin, p.x), k.xMax = std::max<int32_t>(k.xMax, p.x);
      k.yMin = std::min<int32_t>(k.yMin, p.y), k.yMax = std::max<int32_t>(k.yMax, p.y);
      points.emplace_back(p.x, p.y);
    }
  }
  finish();
  return out;
}

// Every node's header and points on every master, for comparing glyphs byte
// for byte where it matters.
std::string Exact(const CONTOUR& c) {
  std::string out = fixtures::DescribeAll(c);
  for (int32_t i = 0; i < c.NodeCount(); ++i)
    out += " " + std::to_string(c.GetNode(i)->header);
  return out;
}

class PaintSelectText : public painttest::PaintTest {
 protected:
  void SetUp() override {
    PaintTest::SetUp();
    current_ = this;
    savedDialog_ = SetPaintTextDialog([](CEditWnd*, int32_t height, PAINTTEXTCHOICE* out) {
      current_->dialogHeights_.push_back(height);
      if (!current_->textAnswer_) return false;
      *out = *current_->textAnswer_;
      return true;
    });
  }
  void TearDown() override {
    SetPaintTextDialog(savedDialog_);
    ui::testing::SetFontDialogAnswerer(nullptr);
    ui::testing::ResetInput();
    current_ = nullptr;
    PaintTest::TearDown();
  }

  // A glyph of `masters` masters drawn from text, shown in the view.
  GLYPH* UseMasters(const std::string& outline, int masters) {
    auto glyph = std::make_unique<GLYPH>(masters);
    glyph->SetName("masters");
    fixtures::BuildOutline(*glyph, outline);
    GLYPH* g = glyph.release();
    font_->glyphs.Append(&g, 1);
    Attach(font_->glyphs.Count() - 1);
    MakeTool();
    return g;
  }

  // A lasso gesture of straight edges through the corners (font units):
  // a click on each, the rubber band carried to the next, then the right
  // press. Ctrl keeps the points off the snapping.
  void LassoThrough(const std::vector<SPOINT>& corners) {
    for (size_t i = 0; i < corners.size(); ++i) {
      const ui::Point p = At(corners[i].x, corners[i].y);
      if (i > 0) SubHover(p, paint::kCtrlFlag);
      SubPress(p, paint::kCtrlFlag);
      SubRelease(p, paint::kCtrlFlag);
    }
    SubRightPress(At(corners.back().x, corners.back().y));
  }

  static PAINTTEXTCHOICE Choice(const std::string& text, int32_t height = 300) {
    PAINTTEXTCHOICE c;
    c.text = text;
    c.font.face = "DejaVu Sans";
    c.height = height;
    return c;
  }

  std::optional<PAINTTEXTCHOICE> textAnswer_;
  std::vector<int32_t> dialogHeights_;

 private:
  static inline PaintSelectText* current_ = nullptr;
  PAINT_TEXT_DIALOG savedDialog_;
};

// A quarter-width box round the left half of the 400-unit rings.
const std::vector<SPOINT> kLeftHalf = {{-50, -50}, {200, -50}, {200, 450}, {-50, 450}};

// ---------------------------------------------------------------------------
// The lasso

TEST_F(PaintSelectText, PressesAndReleasesAlternateFreehandRunsAndRubberBandEdges) {
  UseGlyph(kSquare);
  auto* lasso = Sub<SELECTSUBTOOL>();
  const uint32_t ctrl = paint::kCtrlFlag;
  // Freehand while held: every new point is kept, a repeated one is not.
  SubPress(At(0, 0), ctrl);
  EXPECT_EQ(lasso->busy, 1);
  EXPECT_EQ(lasso->held, 1);
  EXPECT_EQ(UndoKinds(), (std::vector<ui::LPARAM>{paint::kPaintChange}));
  SubMove(At(100, 0), ctrl);
  SubMove(At(100, 0), ctrl);
  SubMove(At(100, 100), ctrl);
  SubRelease(At(100, 100), ctrl);
  EXPECT_EQ(lasso->held, 0);
  // Released: the last point follows the mouse.
  SubHover(At(0, 200), ctrl);
  SubHover(At(-100, 200), ctrl);
  // A press fixes it and starts a new run from there.
  SubPress(At(-100, 200), ctrl);
  SubMove(At(-100, 300), ctrl);
  // A second press while held is ignored.
  SubPress(At(0, 400), ctrl);
  SubRelease(At(-100, 300), ctrl);
  // The freehand run's last point (100, 100) was the rubber band's end.
  const std::vector<SPOINT> expected = {{0, 0},      {0, 0},      {100, 0},
                                        {-100, 200}, {-100, 200}, {-100, 300}};
  EXPECT_EQ(lasso->lasso, expected);
  EXPECT_EQ(UndoKinds().size(), 1u);
}

TEST_F(PaintSelectText, TheLassoIsInvertedOnTheWindowAndTheRubberBandLeavesNoTrace) {
  UseGlyph("");
  auto* lasso = Sub<SELECTSUBTOOL>();
  const uint32_t ctrl = paint::kCtrlFlag;
  view_->Update();
  const std::unique_ptr<gfx::Bitmap> before = toolpixels::CopyOf(*view_->image());
  SubPress(At(0, 0), ctrl);
  // Nothing yet: the first edge has both ends on one pixel.
  EXPECT_TRUE(toolpixels::ChangedPixels(*before, *view_->image()).empty());
  SubMove(At(200, 0), ctrl);
  SubMove(At(200, 200), ctrl);
  SubRelease(At(200, 200), ctrl);
  for (const SPOINT p : {SPOINT{0, 300}, SPOINT{100, 260}, SPOINT{-40, 200}})
    SubHover(At(p.x, p.y), ctrl);
  const auto onWindow = toolpixels::ChangedPixels(*before, *view_->image());
  EXPECT_FALSE(onWindow.empty());
  // Inverted, and exactly where a repaint draws the lasso.
  for (const auto& [x, y] : onWindow)
    EXPECT_EQ(view_->image()->GetPixel(x, y), before->GetPixel(x, y) ^ 0xFFFFFFu);
  std::unique_ptr<gfx::Bitmap> paper = gfx::Bitmap::Create(before->width(), before->height(), 32);
  for (int32_t y = 0; y < paper->height(); ++y)
    for (int32_t x = 0; x < paper->width(); ++x)
      paper->SetPixel(x, y, gfx::Rgb(255, 255, 255));
  const std::unique_ptr<gfx::Bitmap> blank = toolpixels::CopyOf(*paper);
  gfx::DrawContext dc;
  dc.SelectBitmap(paper.get());
  CANVAS canvas;
  canvas.AttachWindowDC(&dc);
  lasso->Draw(&canvas);
  canvas.ReleaseWindowDC();
  EXPECT_EQ(toolpixels::ChangedPixels(*blank, *paper), onWindow);
  // The repaint draws only the lasso as it now is, the rubber band at its
  // last place: its earlier places left nothing on the window.
  const std::vector<SPOINT> now = {{0, 0}, {0, 0}, {200, 0}, {-40, 200}};
  EXPECT_EQ(lasso->lasso, now);
}

TEST_F(PaintSelectText, ALassoRoundHalfAnOCutsItIntoASelectedPieceAndTheRest) {
  struct Case {
    const char* name;
    const char* outline;
  } cases[] = {{"lines", kRing}, {"curves", kCurvedRing}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseGlyph(c.outline);
    view_->glyph->SelectAll();
    Sub<SELECTSUBTOOL>(paint::kSeparate);
    LassoThrough(kLeftHalf);
    const auto contours = Contours(*view_->glyph);
    ASSERT_EQ(contours.size(), 2u) << Outline();
    // The rest first, unselected, right of the cut; then the enclosed half,
    // selected whole, left of it, closed along the lasso.
    EXPECT_EQ(contours[0].selected, 0);
    EXPECT_GE(contours[0].xMin, 200);
    EXPECT_EQ(contours[1].selected, contours[1].count);
    EXPECT_LE(contours[1].xMax, 200);
    EXPECT_EQ(contours[1].xMin, 0);
    EXPECT_EQ(contours[1].yMin, 0);
    EXPECT_EQ(contours[1].yMax, 400);
    // Both filled the way the glyph's own contours are.
    EXPECT_GT(contours[0].area, 0);
    EXPECT_GT(contours[1].area, 0);
    EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u);
    EXPECT_EQ(UndoKinds(), (std::vector<ui::LPARAM>{paint::kPaintChange}));
    EXPECT_EQ(sub_->busy, 0);
  }
}

TEST_F(PaintSelectText, ALassoRoundNothingSelectsNothingAndKeepsTheShape) {
  UseGlyph(kSquare);
  view_->glyph->SelectAll();
  const auto before = Contours(*view_->glyph);
  Sub<SELECTSUBTOOL>();
  LassoThrough({{500, 0}, {700, 0}, {700, 200}});
  const auto after = Contours(*view_->glyph);
  ASSERT_EQ(after.size(), 1u) << Outline();
  EXPECT_EQ(after[0].selected, 0);
  EXPECT_EQ(std::tie(after[0].xMin, after[0].yMin, after[0].xMax, after[0].yMax),
            std::tie(before[0].xMin, before[0].yMin, before[0].xMax, before[0].yMax));
  EXPECT_EQ(after[0].area, before[0].area);
  EXPECT_TRUE(Selected().empty());
  EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u);
}

TEST_F(PaintSelectText, OnTwoMastersTheLassoAsksAndCancelChangesNothing) {
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "yes" : "cancel");
    GLYPH* glyph = UseMasters(kRing, 2);
    // The second master drawn apart, so that flattening shows.
    glyph->Shift(1, SPOINT(40, 0), 0, glyph->NodeCount() - 1);
    const std::string before = Exact(*glyph);
    answer_ = yes;
    questions_ = 0;
    // Whatever the merge mode, the cut flattens.
    Sub<SELECTSUBTOOL>(paint::kSeparate);
    view_->Update();
    const std::unique_ptr<gfx::Bitmap> shown = toolpixels::CopyOf(*view_->image());
    LassoThrough(kLeftHalf);
    EXPECT_EQ(questions_, 1);
    EXPECT_EQ(askedMasters_, 2);
    EXPECT_EQ(askedText_, paint::kCutMastersQuestionText);
    EXPECT_EQ(sub_->busy, 0);
    if (!yes) {
      EXPECT_EQ(Exact(*glyph), before);
      EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 0u);
      // The lasso went off the window with the gesture.
      EXPECT_EQ(toolpixels::Differences(*shown, *view_->image()), 0);
    } else {
      EXPECT_EQ(fixtures::Describe(*glyph, 0), fixtures::Describe(*glyph, 1));
      EXPECT_EQ(Contours(*glyph).size(), 2u);
      EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u);
    }
  }
}

TEST_F(PaintSelectText, ALinkOnThePartLeftInPlaceStaysALink) {
  GLYPH* glyph = UseGlyph(kRing);
  // The right stem: from the outer corner (400, 0) to the counter's (300, 100).
  glyph->hints = std::make_unique<HINTSET>(1);
  glyph->hints->vlinks = std::make_unique<EXARRAY<HLINK>>();
  const HLINK link(1, 7);
  glyph->hints->vlinks->Append(&link, 1);
  Sub<SELECTSUBTOOL>();
  LassoThrough(kLeftHalf);
  ASSERT_EQ(Contours(*glyph).size(), 2u) << Outline();
  const HINTSET& hints = *glyph->hints;
  EXPECT_EQ(hints.vhints.Count(), 0);
  ASSERT_TRUE(hints.vlinks);
  ASSERT_EQ(hints.vlinks->Count(), 1);
  const HLINK kept = hints.vlinks->data()[0];
  ASSERT_GE(kept.node1, 0);
  ASSERT_GE(kept.node2, 0);
  std::vector<int> xs = {glyph->GetNode(kept.node1)->Point(0, 0, 1).x,
                         glyph->GetNode(kept.node2)->Point(0, 0, 1).x};
  std::sort(xs.begin(), xs.end());
  EXPECT_EQ(xs, (std::vector<int>{300, 400}));
}

int g_operations = 0;
int g_failAt = 0;

TEST_F(PaintSelectText, AnEngineFailureInEitherStepKeepsTheOutlineAndReports) {
  for (const int failAt : {1, 2}) {
    SCOPED_TRACE(failAt);
    GLYPH* glyph = UseGlyph(kRing);
    glyph->GetNode(2)->header |= nSELECTED;
    const std::string before = Exact(*glyph);
    g_operations = 0;
    g_failAt = failAt;
    paint::SetOverlapOperation([](OVERLAP& a, OVERLAP& b, bool subtract) {
      if (++g_operations == g_failAt) return -7;
      return subtract ? a.Subtract(b, OVERLAP::kNormalise) : a.Combine(b, OVERLAP::kNormalise);
    });
    Sub<SELECTSUBTOOL>();
    LassoThrough(kLeftHalf);
    paint::SetOverlapOperation(nullptr);
    EXPECT_EQ(g_operations, failAt);
    EXPECT_EQ(Exact(*glyph), before);
    const auto prompts = main_.Of(WMX_SETPROMPT);
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].wParam, 0u);
    ASSERT_EQ(main_.promptTexts.size(), 1u);
    EXPECT_NE(main_.promptTexts[0].find("(error -7)"), std::string::npos) << main_.promptTexts[0];
    EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 0u);
    EXPECT_EQ(sub_->busy, 0);
  }
}

TEST_F(PaintSelectText, TheCutAsAPlainFunctionGivesEveryMasterTheSameOutline) {
  GLYPH glyph(2);
  fixtures::BuildOutline(glyph, kRing);
  glyph.Shift(1, SPOINT(40, 0), 0, glyph.NodeCount() - 1);
  // On master 1 the ring spans 40..440: the lasso takes its left 160 units.
  ASSERT_EQ(paint::CutWithLasso(glyph, 1, kLeftHalf), 0);
  EXPECT_EQ(fixtures::Describe(glyph, 0), fixtures::Describe(glyph, 1));
  const auto contours = Contours(glyph, 1);
  ASSERT_EQ(contours.size(), 2u);
  EXPECT_EQ(contours[1].xMin, 40);
  EXPECT_EQ(contours[1].xMax, 200);
  EXPECT_EQ(contours[0].xMax, 440);
}

// ---------------------------------------------------------------------------
// The text's characters

TEST(PaintTextCharacters, AreReadAsCharactersAndCutAfterTheLimit) {
  struct Case {
    const char* name;
    std::string text;
    size_t limit;
    std::u32string characters;
    std::string kept;
  } cases[] = {
      {"ascii", "Hamburg", 3, U"Hamburg", "Ham"},
      {"two-byte", "\xC3\xA9t\xC3\xA9", 2, U"\u00E9t\u00E9", "\xC3\xA9t"},
      {"four-byte", "a\xF0\x9F\x98\x80z", 2, U"a\U0001F600z", "a\xF0\x9F\x98\x80"},
      {"a stray byte", "a\xE9z", 2, U"a\u00E9z", "a\xE9"},
      {"a cut sequence", "ab\xE2\x82", 10, U"ab\u00E2\u0082", "ab\xE2\x82"},
      {"shorter than the limit", "ab", 515, U"ab", "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(paint::TextCharacters(c.text), c.characters);
    EXPECT_EQ(paint::LimitTextCharacters(c.text, c.limit), c.kept);
  }
}

// The face file's measures as FreeType reads them.
struct FaceFile {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  FaceFile() {
    if (FT_Init_FreeType(&library) == 0) FT_New_Face(library, kDejaVuSans, 0, &face);
  }
  ~FaceFile() {
    if (face != nullptr) FT_Done_Face(face);
    if (library != nullptr) FT_Done_FreeType(library);
  }
  // Signed areas of the character's contours over every point, in order.
  std::vector<double> Areas(char32_t c) const {
    std::vector<double> out;
    if (FT_Load_Char(face, c, FT_LOAD_NO_SCALE) != 0) return out;
    const FT_Outline& o = face->glyph->outline;
    int start = 0;
    for (int k = 0; k < o.n_contours; ++k) {
      double a = 0;
      for (int i = start; i <= o.contours[k]; ++i) {
        const FT_Vector& p = o.points[i];
        const FT_Vector& q = o.points[i == o.contours[k] ? start : i + 1];
        a += double(p.x) * q.y - double(q.x) * p.y;
      }
      out.push_back(a / 2);
      start = o.contours[k] + 1;
    }
    return out;
  }
};

std::unique_ptr<CONTOUR> TextOutline(const std::string& text, int32_t height,
                                     SPOINT origin = {0, 0}, int32_t* penEnd = nullptr,
                                     int weight = 400, bool italic = false) {
  auto c = std::make_unique<CONTOUR>(1);
  SIMPLE_ITERATOR sink(c.get());
  ui::FontDescription font;
  font.face = "DejaVu Sans";
  font.weight = weight;
  font.italic = italic;
  const int32_t end = paint::EmitTextOutlines(sink, font, height, text, origin);
  if (penEnd != nullptr) *penEnd = end;
  return c;
}

TEST_F(PaintSelectText, TextContoursRunAgainstTheFacesOwnDirection) {
  FaceFile file;
  ASSERT_NE(file.face, nullptr) << "fonts-dejavu-core is not installed";
  for (const char32_t c : std::u32string(U"Hamburg")) {
    SCOPED_TRACE(char(c));
    // A contour of the face without area (DejaVu's "u" has one) draws
    // nothing and is not kept.
    std::vector<double> theirs = file.Areas(c);
    std::erase(theirs, 0.0);
    ASSERT_EQ(FT_Outline_Get_Orientation(&file.face->glyph->outline), FT_ORIENTATION_TRUETYPE);
    const auto ours = Contours(*TextOutline(std::string(1, char(c)), 300));
    ASSERT_EQ(ours.size(), theirs.size());
    // The last of the face's contours comes first.
    for (size_t k = 0; k < ours.size(); ++k) {
      EXPECT_NE(ours[k].area, 0);
      EXPECT_LT(ours[k].area * theirs[theirs.size() - 1 - k], 0) << k;
    }
  }
}

TEST_F(PaintSelectText, TheHeightIsTheLinesHeightAndSetsTheCapHeight) {
  FaceFile file;
  ASSERT_NE(file.face, nullptr) << "fonts-dejavu-core is not installed";
  // The face's capital height: the top of its "H" (the face's table of
  // measures is too old to give it).
  ASSERT_EQ(FT_Load_Char(file.face, 'H', FT_LOAD_NO_SCALE), 0);
  FT_BBox box;
  FT_Outline_Get_CBox(&file.face->glyph->outline, &box);
  const double em = file.face->units_per_EM;
  const double capRatio = double(box.yMax) / em;
  const double lineRatio = double(file.face->ascender - file.face->descender) / em;
  int32_t pen = 0;
  const auto contours = Contours(*TextOutline("Hamburg", 300, SPOINT(20, 50), &pen));
  ASSERT_FALSE(contours.empty());
  // The "H" is the first contour: on the baseline, as tall as the face's
  // capitals at the size whose ascent and descent make up the 300 units.
  const ContourInfo& h = contours[0];
  EXPECT_EQ(h.yMin, 50);
  const double wanted = 300 / lineRatio * capRatio;
  EXPECT_NEAR(h.yMax - h.yMin, wanted, wanted * 0.02);
  EXPECT_GE(h.xMin, 20);
  EXPECT_GT(pen, 20 + 300);
}

TEST_F(PaintSelectText, TheWeightAndStyleChooseTheFacesOutlines) {
  auto width = [](int weight, bool italic) {
    const auto contours = Contours(*TextOutline("I", 300, SPOINT(0, 0), nullptr, weight, italic));
    return contours.empty() ? 0 : contours[0].xMax - contours[0].xMin;
  };
  const int32_t regular = width(400, false);
  EXPECT_GT(regular, 0);
  // The bold stem is wider; the slanted one spans more across.
  EXPECT_GT(width(700, false), regular);
  EXPECT_GT(width(400, true), regular);
}

TEST_F(PaintSelectText, ASpaceAdvancesThePenWithoutContours) {
  int32_t spaceEnd = 0;
  EXPECT_EQ(TextOutline(" ", 300, SPOINT(0, 0), &spaceEnd)->NodeCount(), 0);
  EXPECT_GT(spaceEnd, 0);
  const auto together = Contours(*TextOutline("II", 300));
  const auto apart = Contours(*TextOutline("I I", 300));
  ASSERT_EQ(together.size(), 2u);
  ASSERT_EQ(apart.size(), 2u);
  EXPECT_EQ(apart[0].xMin, together[0].xMin);
  EXPECT_EQ(apart[1].xMin - together[1].xMin, spaceEnd);
}

// ---------------------------------------------------------------------------
// The text sub-tool

TEST_F(PaintSelectText, AClickAndTheDialogsOkPlaceTheTextAtThePoint) {
  UseGlyph("");
  g_Options->PaintTextHeight = 200;
  auto* tool = Sub<TEXTSUBTOOL>(paint::kAdd);
  const uint32_t ctrl = paint::kCtrlFlag;
  textAnswer_ = Choice("H", 300);
  SubPress(At(100, 100), ctrl);
  EXPECT_EQ(tool->busy, 1);
  SubMove(At(120, 60), ctrl);
  EXPECT_EQ(tool->insertion, SPOINT(120, 60));
  SubRelease(At(120, 60), ctrl);
  EXPECT_EQ(dialogHeights_, (std::vector<int32_t>{200}));
  EXPECT_EQ(tool->busy, 0);
  EXPECT_EQ(g_Options->PaintTextHeight, 300);
  EXPECT_EQ(tool->text, "H");
  EXPECT_EQ(UndoKinds(), (std::vector<ui::LPARAM>{paint::kPaintChange}));
  EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u);
  // The same contour as the characters' own at the point.
  const auto placed = Contours(*view_->glyph);
  const auto own = Contours(*TextOutline("H", 300, SPOINT(120, 60)));
  ASSERT_EQ(placed.size(), own.size());
  EXPECT_EQ(std::tie(placed[0].xMin, placed[0].yMin, placed[0].xMax, placed[0].yMax),
            std::tie(own[0].xMin, own[0].yMin, own[0].xMax, own[0].yMax));
}

TEST_F(PaintSelectText, CancelErasesTheMarkerAndChangesNothing) {
  UseGlyph(kSquare);
  const std::string before = Exact(*view_->glyph);
  auto* tool = Sub<TEXTSUBTOOL>();
  view_->Update();
  const std::unique_ptr<gfx::Bitmap> blank = toolpixels::CopyOf(*view_->image());
  std::vector<std::pair<int32_t, int32_t>> marker;
  SetPaintTextDialog([&](CEditWnd*, int32_t, PAINTTEXTCHOICE*) {
    marker = toolpixels::ChangedPixels(*blank, *view_->image());
    return false;
  });
  SubPress(At(100, 100), paint::kCtrlFlag);
  SubMove(At(140, 100), paint::kCtrlFlag);
  SubRelease(At(140, 100), paint::kCtrlFlag);
  // The marker was up while the dialog was: its bands reach the window's
  // right edge and its top, and its box starts 4 pixels right of the point.
  EXPECT_FALSE(marker.empty());
  const ui::Point at = At(140, 100);
  const ui::Rect client = view_->GetClientRect();
  EXPECT_TRUE(std::any_of(marker.begin(), marker.end(),
                          [&](const auto& p) { return p.first >= client.right - 2; }));
  EXPECT_TRUE(std::any_of(marker.begin(), marker.end(),
                          [&](const auto& p) { return p.second <= client.top + 3; }));
  EXPECT_TRUE(std::any_of(marker.begin(), marker.end(), [&](const auto& p) {
    return p.first == ((at.x + 4) & ~1) && p.second < at.y - 4;
  }));
  EXPECT_EQ(toolpixels::Differences(*blank, *view_->image()), 0);
  EXPECT_EQ(tool->busy, 0);
  EXPECT_EQ(Exact(*view_->glyph), before);
  EXPECT_EQ(UndoKinds(), (std::vector<ui::LPARAM>{paint::kPaintChange}));
  EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 0u);
}

TEST_F(PaintSelectText, ALongTextKeepsItsFirst515Characters) {
  UseGlyph("");
  auto* tool = Sub<TEXTSUBTOOL>(paint::kSeparate);
  std::string typed;
  for (int i = 0; i < 600; ++i)
    typed += i % 2 ? "\xC3\xA9" : " ";
  textAnswer_ = Choice(typed);
  SubPress(At(0, 0), paint::kCtrlFlag);
  SubRelease(At(0, 0), paint::kCtrlFlag);
  EXPECT_EQ(paint::TextCharacters(tool->text).size(), 515u);
  EXPECT_EQ(tool->text, typed.substr(0, 257 * 3 + 1));
}

// ---------------------------------------------------------------------------
// The Enter Text dialog

TEST(PaintTextDescription, NamesTheFaceItsStyleAndTheHeight) {
  struct Case {
    int32_t weight;
    bool italic;
    int32_t height;
    const char* text;
  } cases[] = {
      {400, false, 300, "DejaVu Sans at 300 units"},
      {700, true, 300, "DejaVu Sans Bold Italic at 300 units"},
      {300, false, 120, "DejaVu Sans Light at 120 units"},
      {0, true, 50, "DejaVu Sans Italic at 50 units"},
      {600, false, 300, "DejaVu Sans at 300 units"},
      {900, false, 300, "DejaVu Sans Bold at 300 units"},
  };
  for (const Case& c : cases) {
    ui::FontDescription font;
    font.face = "DejaVu Sans";
    font.weight = c.weight;
    font.italic = c.italic;
    EXPECT_EQ(PaintTextDescription(font, c.height), c.text);
  }
}

class PaintTextDialog : public painttest::PaintTest {
 protected:
  void TearDown() override {
    ui::testing::SetFontDialogAnswerer(nullptr);
    ui::testing::ResetInput();
    PaintTest::TearDown();
  }
  static std::function<void()> Click(ui::Dialog& dialog, int id) {
    return [&dialog, id] { ui::testing::Click(dialog.GetDlgItem(id), {4, 4}); };
  }
};

TEST_F(PaintTextDialog, RunsModallyAndHandsBackTheTypedText) {
  for (const int button : {ui::dlgid::kOk, ui::dlgid::kCancel}) {
    SCOPED_TRACE(button);
    g_Options->PaintTextHeight = 250;
    CPaintText dialog(view_);
    EXPECT_EQ(dialog.height, 250);
    std::string caption, label, editFace;
    int32_t editHeight = 0;
    Script script({[&] {
                     caption = dialog.GetText();
                     label = dialog.GetDlgItemText(CPaintText::kDescriptionLabel);
                     const gfx::Font* f = dialog.editFont();
                     if (f != nullptr) editFace = f->face(), editHeight = f->height();
                     dialog.SetDlgItemText(CPaintText::kTextEdit, "Hamburg \xC3\xA9");
                   },
                   Click(dialog, button)});
    EXPECT_EQ(dialog.DoModal(), button);
    EXPECT_TRUE(script.done());
    EXPECT_EQ(caption, "Enter Text");
    EXPECT_EQ(label, "DejaVu Sans at 250 units");
    EXPECT_EQ(editFace, "DejaVu Sans");
    EXPECT_EQ(editHeight, CPaintText::kEditFontHeight);
    if (button == ui::dlgid::kOk) EXPECT_EQ(dialog.text, "Hamburg \xC3\xA9");
  }
}

TEST_F(PaintTextDialog, TheFontButtonTakesFaceStyleAndSizeAsTheHeight) {
  struct Case {
    const char* name;
    std::optional<ui::testing::FontChoice> answer;
    const char* label;
    int32_t height;
    int32_t weight;
    bool italic;
  } cases[] = {
      {"bold italic at 30 points",
       ui::testing::FontChoice{ui::FontDescription{0, 700, true, "DejaVu Sans"}, 300},
       "DejaVu Sans Bold Italic at 300 units", 300, 700, true},
      {"cancelled", std::nullopt, "DejaVu Sans at 180 units", 180, 400, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::pair<ui::FontDescription, uint32_t>> asked;
    ui::testing::SetFontDialogAnswerer([&](const ui::FontDescription& initial, uint32_t flags) {
      asked.emplace_back(initial, flags);
      return c.answer;
    });
    g_Options->PaintTextHeight = 180;
    CPaintText dialog(view_);
    std::string label;
    const gfx::Font* editFont = nullptr;
    Script script({[&] { dialog.SetDlgItemText(CPaintText::kTextEdit, "kept"); },
                   Click(dialog, CPaintText::kFontButton),
                   [&] {
                     label = dialog.GetDlgItemText(CPaintText::kDescriptionLabel);
                     editFont = dialog.editFont();
                   },
                   Click(dialog, ui::dlgid::kOk)});
    EXPECT_EQ(dialog.DoModal(), ui::dlgid::kOk);
    ASSERT_EQ(asked.size(), 1u);
    // Asked from the description, outline faces only, the height read as
    // tenths of a point.
    EXPECT_EQ(asked[0].first.face, "DejaVu Sans");
    EXPECT_EQ(asked[0].first.height, ui::FontHeightOfTenths(180));
    EXPECT_EQ(asked[0].second & (ui::cf::kInitFromDescription | ui::cf::kTrueTypeOnly),
              ui::cf::kInitFromDescription | ui::cf::kTrueTypeOnly);
    EXPECT_EQ(label, c.label);
    EXPECT_EQ(dialog.height, c.height);
    EXPECT_EQ(dialog.font.weight, c.weight);
    EXPECT_EQ(dialog.font.italic, c.italic);
    EXPECT_EQ(dialog.text, "kept");
    ASSERT_NE(editFont, nullptr);
    EXPECT_EQ(editFont->height(), CPaintText::kEditFontHeight);
    EXPECT_EQ(editFont->weight(), c.weight);
  }
}

}  // namespace paint_select_text_test

namespace paint_select_text_screen_test {

// The lasso and the text marker on a real display: the fixture view with an
// "o" of curves, its nodes shown. paint_lasso.png: the lasso round the left
// half in progress, a freehand run down the left and rubber-band edges
// across, inverted over the grid and the outline; paint_lasso_cut.png: after
// the right press, the left half cut off, its nodes selected;
// paint_text_marker.png: the text's insertion marker, dotted bands to the
// window's right edge and top and a dotted box as tall as the text height.
// Needs a display and imagemagick; skipped otherwise.
class PaintSelectTextScreen : public edittooltest::EditToolScreenTest {
 protected:
  void TearDown() override {
    sub_.reset();
    EditToolScreenTest::TearDown();
  }
  // Shows the frame and saves the view's part of it; the shown pixels must
  // be the window's own.
  void Photograph(const std::string& path) {
    const std::unique_ptr<gfx::Bitmap> shown = ViewShown();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(gfx::SavePng(*shown, path));
    EXPECT_EQ(toolpixels::Differences(*shown, *view_->image()), 0);
  }
  std::unique_ptr<SUBTOOL> sub_;
};

TEST_F(PaintSelectTextScreen, TheLassoAndTheTextMarker) {
  UseGlyph(paint_select_text_test::kCurvedRing);
  view_->context.flags |= GEOMCONTEXT::kShowNodes;
  view_->Invalidate();
  view_->Update();
  const uint32_t ctrl = paint::kCtrlFlag;
  sub_ = std::make_unique<SELECTSUBTOOL>(view_);
  auto at = [](int x, int y) { return At(x, y); };
  sub_->OnLButtonDown(ui::mk::kLButton | ctrl, at(-50, 450).x, at(-50, 450).y);
  for (int y = 430; y >= -50; y -= 40)
    sub_->OnMouseMove(ui::mk::kLButton | ctrl, at(-50 + (y % 80 == 0 ? 10 : 0), y).x, at(-50, y).y);
  sub_->OnLButtonUp(ctrl, at(-50, -50).x, at(-50, -50).y);
  sub_->OnMouseMove(ctrl, at(200, -50).x, at(200, -50).y);
  sub_->OnLButtonDown(ui::mk::kLButton | ctrl, at(200, -50).x, at(200, -50).y);
  sub_->OnLButtonUp(ctrl, at(200, -50).x, at(200, -50).y);
  sub_->OnMouseMove(ctrl, at(200, 450).x, at(200, 450).y);
  Photograph("paint_lasso.png");
  sub_->OnRButtonDown(ui::mk::kRButton, at(200, 450).x, at(200, 450).y);
  view_->Update();
  Photograph("paint_lasso_cut.png");
  EXPECT_FALSE(Selected().empty());

  g_Options->PaintTextHeight = 300;
  sub_ = std::make_unique<TEXTSUBTOOL>(view_);
  sub_->OnLButtonDown(ui::mk::kLButton | ctrl, at(60, 40).x, at(60, 40).y);
  Photograph("paint_text_marker.png");
  ui::Window::ReleaseCapture();
}

}  // namespace paint_select_text_screen_test
