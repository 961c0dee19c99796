// The operations over a font window's selection, headless: the loop with a
// recording host (undo points, notices, progress, cancel, the glyphs the
// test call refuses), then the operations whose rules are the font
// window's own (mirror centres, the optimiser's levels, autoreplacing,
// glyphs of several masters left to the overlap operations, Mask to Master's
// two modes).
#include "editors/selection_operations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/font.h"
#include "model/glyph.h"
#include "model/guides.h"
#include "model/hints.h"
#include "model/program_options.h"
#include "model/undo.h"
#include "support/outline_fixtures.h"

namespace selection_operations_test {

namespace so = selection_operations;

// The node order matters as much as the shape: the reverse case expects this list read backwards,
// and the mask cases depend on the outline starting at (0, 0).
constexpr const char* kSquare = "M 0,0; L 0,100; L 100,100; L 100,0";

// n glyphs with a square each, shown at their indexes.
std::unique_ptr<FONT> SquaresFont(int n, int masters = 1) {
  // Called with 0 it gives an empty font, which some tests use as a mere argument and others fill
  // themselves.
  auto font = std::make_unique<FONT>(0);
  for (int i = 0; i < n; ++i) {
    auto* glyph = new GLYPH(masters);
    glyph->SetName(("g" + std::to_string(i)).c_str());
    fixtures::BuildOutline(*glyph, kSquare);
    // The list takes the pointer itself. Nothing in these tests deletes a glyph appended this way,
    // so the font holds it from here on.
    font->glyphs.Append(&glyph, 1);
  }
  font->chart_mode = FONT::kIndexMode;
  // Built after the glyphs are in, so that in index mode cell i shows glyph i. A cell past the
  // end, such as 40 in a font of three, shows nothing.
  font->BuildIndexCodeMap();
  return font;
}

// Cells 0 to n-1. In a font from SquaresFont these are also the glyph indexes, so recorded undo
// points and notices can be compared with cell numbers directly.
std::vector<int32_t> FirstCells(int n) {
  std::vector<int32_t> cells;
  for (int i = 0; i < n; ++i)
    cells.push_back(i);
  return cells;
}

// The window as the loop sees it; undo points taken as the main frame
// takes them; everything recorded.
class RecordingHost : public so::SELECTION_RUN_HOST {
 public:
  // Borrowed from the test, and replaced by ProgressStep when fontGoesAt is reached. The loop can
  // see such a change only by asking Font() again.
  FONT* font = nullptr;
  std::vector<int32_t> cells;
  // The answer to the confirmation: 0 refuses the run, 1 runs without progress, 2 runs with
  // progress steps and a closing EndProgress.
  int confirmation = 1;
  // The step at which the user has cancelled (-1 never).
  int32_t cancelAt = -1;
  // The step during which the window's font gives way to this one (-1 never).
  int32_t fontGoesAt = -1;
  // Null stands for a window whose font was closed outright.
  FONT* nextFont = nullptr;

  std::vector<int32_t> undoPoints;
  // Glyph indexes in the order reported, or -1 for one refresh of the whole font.
  std::vector<int32_t> notices;
  // Positions of the steps that were let through; a cancelled step is not entered.
  std::vector<int32_t> steps;
  int ended = 0;

  FONT* Font() override { return font; }
  std::vector<int32_t> SelectedCells() override { return cells; }
  int ConfirmAndStartProgress() override { return confirmation; }
  void EndProgress() override { ++ended; }
  // Returns true to stop the run. The font is swapped before the cancel is looked at, and a font
  // that goes away does not count as a cancel: the step still returns false, so the loop has to
  // notice the change by itself.
  bool ProgressStep(int32_t position) override {
    if (fontGoesAt >= 0 && position >= fontGoesAt) font = nextFont;
    if (cancelAt >= 0 && position >= cancelAt) return true;
    steps.push_back(position);
    return false;
  }
  // Besides recording the call, this takes a real undo state in the font, so a test can look into
  // font->undo for what the run kept or dropped.
  void BeforeGlyphChange(int32_t glyph) override {
    undoPoints.push_back(glyph);
    font->BeforeGlyphChange(glyph, 0);
  }
  void GlyphChanged(int32_t glyph, FONT* f) override {
    EXPECT_EQ(f, font);
    notices.push_back(glyph);
  }
};

// Counts the calls and renames the glyphs it changes.
struct CountingOperation {
  std::vector<std::string> calls;
  // One function serves both passes: with test non-zero it only answers whether the glyph
  // qualifies, with zero it makes the change. Each call is logged before the answer, so refused
  // glyphs show up in the log too.
  int operator()(int32_t master, GLYPH* glyph, FONT*, int test, void*) {
    calls.push_back(std::string(test ? "test " : "change ") + glyph->Name() + " m" +
                    std::to_string(master));
    // Glyph g1 is the one that refuses. It is therefore never renamed, and keeps refusing if it is
    // asked again.
    if (test) return std::string(glyph->Name()) != "g1";
    // The star makes a change visible in the name, and a second change of the same glyph would
    // show as two stars.
    glyph->SetName((std::string(glyph->Name()) + "*").c_str());
    return 1;
  }
};

// Two limits lie next to each other. Undo points are taken up to and including 64 cells, while
// notices for single glyphs stop at 63: a run over 64 cells takes 63 undo points but sends a
// single -1. At 65 cells there are no undo points either.
TEST(ApplyOperationToCells, UndoPointsAndNoticesFollowTheSelectionSize) {
  struct Case {
    int cells;
    size_t undoPoints;
    size_t glyphNotices;
    bool fontWide;
  };
  // Glyph g1 refuses the test: no undo point, no notice, no change.
  const Case cases[] = {{4, 3, 3, false}, {63, 62, 62, false}, {64, 63, 0, true}, {65, 0, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cells);
    // Seventy glyphs are more than the largest selection, so each selected cell shows a glyph and
    // the counts depend on g1's refusal alone.
    auto font = SquaresFont(70);
    // An older state of g0 that a run above the limit must drop.
    font->BeforeGlyphChange(0, 0);
    // Cleared after the undo state above is taken, so that the 1 checked at the end comes from the
    // run.
    font->modified = 0;
    RecordingHost host;
    host.font = font.get();
    host.cells = FirstCells(c.cells);
    CountingOperation op;
    // The result counts changed glyphs, not visited cells: of 4 cells g0, g2 and g3 change, which
    // gives 3.
    EXPECT_EQ(so::ApplyOperationToCells(host, std::ref(op), nullptr), c.cells - 1);
    EXPECT_EQ(host.undoPoints.size(), c.undoPoints);
    const size_t notices = c.glyphNotices + (c.fontWide ? 1 : 0);
    // Stops the test on a mismatch, because back() below must not be called on an empty vector.
    ASSERT_EQ(host.notices.size(), notices);
    if (c.fontWide) EXPECT_EQ(host.notices.back(), -1);
    // The older state of g0 survives up to the limit. Beyond it the run takes no new states, and
    // keeping an old one would let an undo bring back a glyph from before a change that was never
    // recorded.
    EXPECT_EQ(font->undo->FindLast(0) >= 0, c.cells <= so::kUndoLimit);
    EXPECT_EQ(std::string(font->GetGlyph(0)->Name()), "g0*");
    EXPECT_EQ(std::string(font->GetGlyph(1)->Name()), "g1");
    EXPECT_EQ(font->modified, 1);
    // With confirmation 1 neither a step nor an EndProgress may reach the host, since no progress
    // was started.
    EXPECT_TRUE(host.steps.empty()) << "no progress was shown";
    EXPECT_EQ(host.ended, 0);
  }
}

// The font has two masters, yet the operation is called with master 0 alone. Each glyph is tested
// and changed before the next one is tested; the loop does not test the whole selection first.
TEST(ApplyOperationToCells, TestsThenChangesOnMasterZeroSkippingEmptyCells) {
  auto font = SquaresFont(3, 2);
  RecordingHost host;
  host.font = font.get();
  host.cells = {0, 1, 2, 40};  // 40 shows no glyph
  CountingOperation op;
  // std::ref keeps the log in this op; a copy taken by the callee would collect the calls and
  // leave op.calls empty here.
  EXPECT_EQ(so::ApplyOperationToCells(host, std::ref(op), nullptr), 2);
  EXPECT_EQ(op.calls, (std::vector<std::string>{"test g0 m0", "change g0 m0", "test g1 m0",
                                                "test g2 m0", "change g2 m0"}));
  // The undo points name the glyphs that passed the test, so g1 and the empty cell leave no trace.
  EXPECT_EQ(host.undoPoints, (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(host.notices, (std::vector<int32_t>{0, 2}));
}

TEST(ApplyOperationToCells, NoChangesWhenTheUserSaysNo) {
  auto font = SquaresFont(3);
  RecordingHost host;
  host.font = font.get();
  host.cells = FirstCells(3);
  host.confirmation = 0;
  CountingOperation op;
  // A refusal gives -1, which sets it apart from a run that was allowed but changed 0 glyphs.
  EXPECT_EQ(so::ApplyOperationToCells(host, std::ref(op), nullptr), -1);
  // Not even the test pass may run before the user has agreed.
  EXPECT_TRUE(op.calls.empty());
  EXPECT_TRUE(host.notices.empty());
  EXPECT_EQ(font->modified, 0);
}

TEST(ApplyOperationToCells, ProgressStepsAndACancelKeepWhatWasDone) {
  // One size below the limit and one at it, because the two differ in how the changes made before
  // the cancel are reported.
  for (const int cells : {10, 64}) {
    SCOPED_TRACE(cells);
    auto font = SquaresFont(cells);
    RecordingHost host;
    host.font = font.get();
    host.cells = FirstCells(cells);
    // Steps are asked for only with this answer; with 1 the cancel below would never be reached.
    host.confirmation = 2;
    host.cancelAt = 3;
    CountingOperation op;
    // g0 and g2 changed (g1 refuses), then the cancel before cell 3.
    EXPECT_EQ(so::ApplyOperationToCells(host, std::ref(op), nullptr), 2);
    // The step comes before the work on its cell, so a cancel at 3 leaves g3 untouched, and
    // position 3 is not recorded.
    EXPECT_EQ(host.steps, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(std::string(font->GetGlyph(2)->Name()), "g2*");
    EXPECT_EQ(std::string(font->GetGlyph(3)->Name()), "g3");
    // The progress display is closed exactly once, also when the run is cut short.
    EXPECT_EQ(host.ended, 1);
    // At 64 cells no glyph was reported singly, so the changes to g0 and g2 reach the window only
    // through the closing -1. With 10 cells both were reported as they happened.
    if (cells >= so::kUndoLimit)
      EXPECT_EQ(host.notices, (std::vector<int32_t>{-1})) << "the closing refresh";
    else
      EXPECT_EQ(host.notices, (std::vector<int32_t>{0, 2}));
  }
}

TEST(ApplyOperationToCells, AFontClosedDuringAStepIsLeftAlone) {
  auto other = SquaresFont(3);
  // Closed outright, or another font in the window's place.
  for (FONT* next : {static_cast<FONT*>(nullptr), other.get()}) {
    SCOPED_TRACE(next ? "another font" : "no font");
    // The test still owns this font after the window has dropped it, so its glyphs can be read
    // below. With 65 cells, above the limit, a normal run would end in a font-wide refresh, which
    // is the notice that must stay away here.
    auto font = SquaresFont(65);
    RecordingHost host;
    host.font = font.get();
    host.cells = FirstCells(65);
    host.confirmation = 2;
    host.fontGoesAt = 3;
    host.nextFont = next;
    CountingOperation op;
    // The work done before the font went is still counted: g0 and g2, as g1 refuses.
    EXPECT_EQ(so::ApplyOperationToCells(host, std::ref(op), nullptr), 2);
    EXPECT_EQ(std::string(font->GetGlyph(3)->Name()), "g3");
    // The loop must not carry on with the same cells in the font that took the window over.
    EXPECT_EQ(std::string(other->GetGlyph(0)->Name()), "g0");
    EXPECT_TRUE(host.notices.empty()) << "no closing refresh for a font that went";
    EXPECT_EQ(host.ended, 1);
  }
}

// ---- the operations ----

TEST(MirrorCentre, EdgesAreAddedWithoutWrapping) {
  // The edges are 16-bit, but a sum such as -30000 + -20000 = -50000 is not, so the addition needs
  // a wider type. An odd sum is settled downwards: 10 + 511 = 521 gives 260, and -3 + 0 gives -2.
  const struct {
    SRECT box;
    int16_t x, y;
  } cases[] = {
      {SRECT{10, 10, 511, 511}, 260, 260},
      {SRECT{-30000, 20000, -20000, 30000}, -25000, 25000},
      {SRECT{-1, -3, 0, 0}, -1, -2},  // -0.5 - 0.5 and -1.5 - 0.5 round up
      {SRECT{-32767, -32767, 32767, 32767}, 0, 0},
  };
  for (const auto& c : cases) {
    const SPOINT centre = so::MirrorCentre(c.box);
    EXPECT_EQ(centre.x, c.x) << c.box.xMin << ".." << c.box.xMax;
    EXPECT_EQ(centre.y, c.y) << c.box.yMin << ".." << c.box.yMax;
  }
}

TEST(Mirrors, TurnTheGlyphInItsOwnBoxFarFromTheOrigin) {
  auto font = SquaresFont(0);
  auto* glyph = new GLYPH(1);
  // The box runs from -30000 to -20000 in x and from 20000 to 30000 in y, so its centre is
  // (-25000, 25000) and twice the centre no longer fits in 16 bits.
  fixtures::BuildOutline(*glyph, "M -30000,20000; L -30000,30000; L -20000,20000");
  font->glyphs.Append(&glyph, 1);
  ASSERT_EQ(so::HorizontalMirror(0, glyph, font.get(), 1, nullptr), 1);
  so::HorizontalMirror(0, glyph, font.get(), 0, nullptr);
  // Each x becomes -50000 - x, so -30000 turns into -20000 and back, while y and the node order
  // stay.
  EXPECT_EQ(fixtures::Describe(*glyph),
            "move -20000,20000 | line -20000,30000 | line -30000,20000");
  so::VerticalMirror(0, glyph, font.get(), 0, nullptr);
  // This starts from the result of the first mirror: each y becomes 50000 - y, so 20000 turns into
  // 30000 and the reverse.
  EXPECT_EQ(fixtures::Describe(*glyph),
            "move -20000,30000 | line -20000,20000 | line -30000,30000");
  // Without nodes there is no box to turn in, and the test call refuses the glyph.
  GLYPH empty(1);
  EXPECT_EQ(so::VerticalMirror(0, &empty, font.get(), 1, nullptr), 0);
}

TEST(OptimizerOptionsFromPreferences, LevelsSetTheThreeTolerances) {
  // The rows follow 0.02 + 0.02 * align for the first tolerance (level 5 gives 0.12) and 5 *
  // reduce for the second (level 5 gives 25). The count is reduce + 1, except that level 0 gives 0
  // and not 1.
  const struct {
    int32_t align, reduce;
    double first, second;
    int32_t lastCount;
  } cases[] = {
      {5, 5, 0.12, 25.0, 6},
      {1, 0, 0.04, 0.0, 0},  // no reduction: nothing is refitted
      {10, 2, 0.22, 10.0, 3},
  };
  for (const auto& c : cases) {
    PROGRAM_OPTIONS options;
    options.OptimizeAlign = c.align;
    options.OptimizeReduce = c.reduce;
    const OPTIMIZER_OPTIONS made = so::OptimizerOptionsFromPreferences(options);
    EXPECT_DOUBLE_EQ(made.slopeLimit, c.first) << c.align;
    EXPECT_DOUBLE_EQ(made.mergeTolerance, c.second) << c.reduce;
    EXPECT_EQ(made.hitTolerance, c.lastCount) << c.reduce;
    // The others stay the defaults.
    EXPECT_EQ(made.samples, OPTIMIZER_OPTIONS().samples);
    EXPECT_EQ(made.flags, OPTIMIZER_OPTIONS().flags);
  }
}

// Two contours on two touching hints whose stale program still separates
// them (no need of a new one), or on two overlapping hints that the program
// keeps in force together (a need).
std::unique_ptr<GLYPH> HintedGlyph(bool overlapping) {
  // The heights of the two contours match the two hints: 0 to 50 and 50 to 100 when touching, 0 to
  // 80 and 50 to 130 when overlapping.
  auto glyph = std::make_unique<GLYPH>(1);
  glyph->hints = std::make_unique<HINTSET>(1);
  fixtures::BuildOutline(*glyph, overlapping ? "M 0,0; L 100,0; L 100,80; L 0,80; "
                                               "M 200,50; L 300,50; L 300,130; L 200,130"
                                             : "M 0,0; L 100,0; L 100,50; L 0,50; "
                                               "M 200,50; L 300,50; L 300,100; L 200,100");
  // A hint is a position and a width, so (50, 80) covers 50 to 130 and shares 50 to 80 with the
  // first hint.
  const SHINT first(0, overlapping ? 80 : 50), second(50, overlapping ? 80 : 50);
  glyph->hints->Hints(1).Append(&first, 1);
  glyph->hints->Hints(1).Append(&second, 1);
  // The separating program puts hint 0 in force, then at node 4 switches to hint 1. Nodes 0 to 3
  // are the first contour, so node 4 starts the second. The record indexes point into Hints(1), so
  // the order of the two appends above matters.
  REPLACERECORD records[3];
  records[0].type = REPLACERECORD::kHorizontal;
  records[0].index = 0;
  records[1].type = REPLACERECORD::kPoint;
  records[1].index = 4;
  records[2].type = REPLACERECORD::kHorizontal;
  records[2].index = 1;
  // Overwriting the point record removes the switch between the hints. The table still holds three
  // records, the last one repeating hint 1.
  if (overlapping) records[1] = records[2];  // both in force at once
  glyph->hints->replaceTable.Append(records, 3);
  return glyph;
}

TEST(AutoReplace, EveryGlyphWithCtrlOnlyThoseInNeedWithout) {
  for (const bool all : {false, true}) {
    SCOPED_TRACE(all ? "Ctrl held" : "no Ctrl");
    so::AUTOREPLACE_RUN run;
    run.all = all;
    auto fine = HintedGlyph(false);
    auto needy = HintedGlyph(true);
    // Checks the fixtures first: if the two glyphs did not differ in need, the comparison of the
    // two modes would prove nothing.
    ASSERT_EQ(fine->NeedsHintReplacement(), 0);
    ASSERT_EQ(needy->NeedsHintReplacement(), 1);
    for (GLYPH* g : {fine.get(), needy.get()}) {
      // The test call accepts both glyphs in either mode. Whether a glyph that is not in need is
      // left out is decided in the change call, from run.all.
      EXPECT_EQ(so::AutoReplace(0, g, nullptr, 1, &run), 1);
      so::AutoReplace(0, g, nullptr, 0, &run);
    }
    // Touching hints need no program: a rebuild drops the old one.
    EXPECT_EQ(fine->hints->replaceTable.count, all ? 0 : 3);
    // The glyph in need gets a working program in both modes; run.all matters only for the other
    // one.
    EXPECT_EQ(needy->NeedsHintReplacement(), 0);
    EXPECT_EQ(needy->flags & GLYPH::kReplacementNeeded, 0u);
  }
}

TEST(OverlapOperations, GlyphsOfSeveralMastersAreCountedAndLeftAlone) {
  // The three operations share one signature and one rule, so they go through the same steps.
  const struct {
    const char* name;
    int (*operation)(int32_t, GLYPH*, FONT*, int, void*);
  } operations[] = {{"merge", &so::MergeContours},
                    {"intersection", &so::GetIntersection},
                    {"delete intersection", &so::DeleteIntersection}};
  // The squares share the area from (50, 50) to (100, 100), so merging, intersecting and cutting
  // out each have something to change.
  constexpr const char* kTwoSquares =
      "M 0,0; L 0,100; L 100,100; L 100,0; M 50,50; L 50,150; L 150,150; L 150,50";
  for (const auto& o : operations) {
    SCOPED_TRACE(o.name);
    auto font = SquaresFont(0);
    GLYPH one(1), two(2), none(2);
    fixtures::BuildOutline(one, kTwoSquares);
    fixtures::BuildOutline(two, kTwoSquares);
    // Shared by the calls through the void pointer. The count of skipped glyphs is raised in the
    // test call, as no change call follows a refusal.
    so::OVERLAP_RUN run;
    EXPECT_EQ(o.operation(0, &two, font.get(), 1, &run), 0);
    EXPECT_EQ(o.operation(0, &none, font.get(), 1, &run), 0) << "no nodes: not counted";
    EXPECT_EQ(run.skipped, 1);
    ASSERT_EQ(o.operation(0, &one, font.get(), 1, &run), 1);
    o.operation(0, &one, font.get(), 0, &run);
    // Both glyphs began with the same outline and the two-master one never got a change call, so
    // it serves as the picture of the outline before.
    EXPECT_NE(fixtures::Describe(one), fixtures::Describe(two)) << "the one-master glyph changed";
    // Neither the test nor the change of the one-master glyph may add to the count.
    EXPECT_EQ(run.skipped, 1);
  }
}

TEST(MaskToMaster, TheFirstModeChangesOnlyGlyphsWhoseStartsLieNearTheMask) {
  // Same structure as the square; the near mask starts at its corner, the
  // far one at the opposite corner.
  const char* nearMask = "M 10,10; L 10,110; L 110,110; L 110,10";
  // The same corners as the near mask, but starting at (110, 110), which lies far from the glyph's
  // start at (0, 0).
  const char* farMask = "M 110,110; L 110,10; L 10,10; L 10,110";
  for (const int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    auto font = SquaresFont(0);
    so::MASK_MASTER_CHOICE choice;
    choice.mode = mode;
    // The last glyph has two masters and later gets a mask of three nodes against its four, so the
    // structures cannot be matched.
    GLYPH nearGlyph(1), farGlyph(1), bare(1), otherShape(2);
    for (GLYPH* g : {&nearGlyph, &farGlyph, &bare, &otherShape})
      fixtures::BuildOutline(*g, kSquare);
    nearGlyph.mask = std::make_unique<CONTOUR>(1);
    fixtures::BuildOutline(*nearGlyph.mask, nearMask);
    farGlyph.mask = std::make_unique<CONTOUR>(1);
    fixtures::BuildOutline(*farGlyph.mask, farMask);
    otherShape.mask = std::make_unique<CONTOUR>(1);
    fixtures::BuildOutline(*otherShape.mask, "M 0,0; L 0,100; L 100,100");

    EXPECT_EQ(so::MaskToMaster(0, &bare, font.get(), 1, &choice), 0) << "no mask";
    EXPECT_EQ(so::MaskToMaster(0, &otherShape, font.get(), 1, &choice), 0)
        << "two masters, another structure";
    // The test call accepts the far glyph in both modes; the first mode holds it back only in the
    // change call.
    for (GLYPH* g : {&nearGlyph, &farGlyph}) {
      ASSERT_EQ(so::MaskToMaster(0, g, font.get(), 1, &choice), 1);
      so::MaskToMaster(0, g, font.get(), 0, &choice);
    }
    // Starts at (0, 0) and (10, 10) are near enough for both modes, so the glyph ends up with the
    // mask's coordinates.
    EXPECT_EQ(fixtures::Describe(nearGlyph), fixtures::Describe(*nearGlyph.mask));
    // Compares two truth values: with mode 0 the far glyph must differ from its mask, with mode 1
    // it must equal it.
    EXPECT_EQ(fixtures::Describe(farGlyph) == fixtures::Describe(*farGlyph.mask), mode == 1);
  }
}

// Each operation's test and change on a glyph that has what it works on, and
// its test on one that lacks it.
TEST(Operations, TestAndChangeWhatTheyName) {
  using Setup = std::function<void(GLYPH&, FONT&)>;
  using Check = std::function<bool(const GLYPH&)>;
  const Setup nothing = [](GLYPH&, FONT&) {};
  const Setup withMask = [](GLYPH& g, FONT&) {
    g.mask = std::make_unique<CONTOUR>(1);
    fixtures::BuildOutline(*g.mask, kSquare);
  };
  const Setup withGuides = [](GLYPH& g, FONT&) {
    g.guides = std::make_unique<GUIDESET>(1);
    const SHINT guide(300, 0);
    g.guides->hguides.Append(&guide, 1);
  };
  // The stem covers 0 to 100, the extent of the square. It is a hint and not a link, which is why
  // the same setup serves as the refused case of the conversion from links.
  const Setup withHints = [](GLYPH& g, FONT&) {
    g.hints = std::make_unique<HINTSET>(1);
    const SHINT stem(0, 100);
    g.hints->Hints(2).Append(&stem, 1);
  };
  // The background is made by the operation under test, so a failure in creating it shows up in
  // the removal case too.
  const Setup withBackground = [](GLYPH& g, FONT& f) {
    so::CreateBackground(0, &g, &f, 0, nullptr);
  };
  // Clears and sets up the outline through the base class by name, then places glyph 0 as a
  // component. The decomposed result must therefore have the four nodes of that square and no
  // others.
  const Setup withComponent = [](GLYPH& g, FONT& f) {
    g.CONTOUR::Clear();
    g.CONTOUR::Init(1);
    ASSERT_EQ(g.AddComponentAtPoint(0, &f.glyphs, nullptr, SPOINT(500, 500)), 0);
  };
  // The plain square has lines only and is refused by both conversions, so this outline replaces
  // it with one that has a curve to convert.
  const Setup cubic = [](GLYPH& g, FONT&) {
    g.CONTOUR::Clear();
    g.CONTOUR::Init(1);
    fixtures::BuildOutline(g, "M 0,0; C 100,100 0,50 50,100; L 100,0");
  };
  const struct {
    const char* name;
    so::GLYPH_OPERATION operation;
    Setup setup;
    bool qualifies;
    // Null in the rows that do not qualify; the loop leaves those before it would call it.
    Check changed;
  } cases[] = {
      {"clear mask", &so::ClearMask, withMask, true, [](const GLYPH& g) { return !g.mask; }},
      {"clear mask, none", &so::ClearMask, nothing, false, nullptr},
      {"remove guides", &so::RemoveGuides, withGuides, true,
       [](const GLYPH& g) { return !g.guides; }},
      {"remove guides, none", &so::RemoveGuides, nothing, false, nullptr},
      {"remove hints", &so::RemoveHints, withHints, true, [](const GLYPH& g) { return !g.hints; }},
      {"hints to links", &so::HintsToLinks, withHints, true,
       [](const GLYPH& g) { return g.HasContent(0x300) && !g.HasContent(0x6); }},
      {"links to hints, none", &so::LinksToHints, withHints, false, nullptr},
      {"create background", &so::CreateBackground, nothing, true,
       // 100 units at 200 pixels to the em of 1000: 20 pixels, both edges
       // inked.
       [](const GLYPH& g) { return g.HasContent(0x40) && g.image.width == 21; }},
      {"remove background", &so::RemoveBackground, withBackground, true,
       [](const GLYPH& g) { return !g.HasContent(0x40); }},
      {"decompose", &so::Decompose, withComponent, true,
       [](const GLYPH& g) { return !g.HasContent(0x20) && g.NodeCount() == 4; }},
      {"reverse", &so::ReverseAll, nothing, true,
       [](const GLYPH& g) {
         return fixtures::Describe(g) == "move 100,0 | line 100,100 | line 0,100 | line 0,0";
       }},
      {"to quadratic", &so::ToQuadratic, cubic, true,
       [](const GLYPH& g) { return !g.HasCubicNodes() && g.HasQuadraticNodes(); }},
      {"to quadratic, only lines", &so::ToQuadratic, nothing, false, nullptr},
      {"to cubic, only lines", &so::ToCubic, nothing, false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh font for each row, since the setups and changes alter the glyph. The glyph under
    // test is number 1, which leaves glyph 0 free to be its component.
    auto font = SquaresFont(2);
    GLYPH& glyph = *font->GetGlyph(1);
    c.setup(glyph, *font);
    // Any non-zero answer counts as a yes here, while the change call below must return exactly 1.
    EXPECT_EQ(c.operation(0, &glyph, font.get(), 1, nullptr) != 0, c.qualifies);
    if (!c.qualifies) continue;
    EXPECT_EQ(c.operation(0, &glyph, font.get(), 0, nullptr), 1);
    EXPECT_TRUE(c.changed(glyph)) << fixtures::Describe(glyph);
  }
}

TEST(Autohint, LargeOutlinesGetAnIndexOnlyForTheRun) {
  auto font = SquaresFont(0);
  GLYPH glyph(1);
  fixtures::BuildOutline(glyph,
                         "M 0,0; L 0,700; L 100,700; L 100,0; "
                         "M 300,0; L 300,700; L 400,700; L 400,0; "
                         "M 600,0; L 600,700; L 700,700; L 700,0");
  // Three stems of four nodes make 12, enough for the run to build an index.
  ASSERT_GT(glyph.NodeCount(), 10);
  // Without an index beforehand, finding none afterwards means that the run took away the one it
  // made for itself.
  ASSERT_FALSE(glyph.IndexValid());
  ASSERT_EQ(so::Autohint(0, &glyph, font.get(), 1, nullptr), 1);
  so::Autohint(0, &glyph, font.get(), 0, nullptr);
  EXPECT_FALSE(glyph.IndexValid());
  ASSERT_NE(glyph.hints, nullptr);
  int32_t h = 0, v = 0;
  glyph.hints->CountHints(&h, &v);
  EXPECT_GT(v, 0) << "the stems were hinted";
  // An outline without nodes has no stems, so the test call refuses it.
  GLYPH empty(1);
  EXPECT_EQ(so::Autohint(0, &empty, font.get(), 1, nullptr), 0);
}

}  // namespace selection_operations_test
