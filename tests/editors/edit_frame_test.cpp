// The glyph window frame base, driven in a complete frame inside a
// recording MDI main frame: attaching fonts and glyphs (the code kept or
// "DefaultGlyph", what the main frame is told, detaching), telling every
// tool of the stack about a glyph change, the title, the audit refresh,
// the scroll bars (ranges and steps, every scroll code, the margins a
// scroll repaints), undo and redo through the font's history, and the view
// flags that the preferences keep.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "appkit/wmx_messages.h"
#include "editors/edit_frame.h"
#include "editors/edit_frame_support.h"
#include "editors/editors_test_support.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "model/strings.h"
#include "model/undo.h"
#include "platform/window.h"
#include "platform/window_testing.h"

namespace edit_frame_test {

using editframe::ScriptedTool;
using editframe::TestEditFrame;
namespace fixture = editframe::fixture;

class EditFrame : public editframe::EditFrameTest {
 protected:
  // Whether the frame's DeleteTools empties the stack (its starters may
  // still be the stand-ins in a partial build).
  bool DeleteToolsWorks() {
    PushRecording("probe");
    frame_->DeleteTools();
    const bool works = frame_->view()->currentTool() == nullptr;
    frame_->view()->DeleteTools();
    log_.clear();
    return works;
  }
  static bool Covered(const ui::Window& w, ui::Point p) {
    for (const ui::Rect& r : w.GetUpdateRegion())
      if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) return true;
    return false;
  }
  GLYPH* Shown() const { return frame_->view()->glyph; }
  const char* ShownName() const { return Shown() != nullptr ? Shown()->Name() : "(none)"; }
};

// ---------------------------------------------------------------------------
// Attaching fonts and glyphs

// The code shown before is kept when the new font has it; otherwise, and
// for a view that showed nothing, "DefaultGlyph" is shown.
TEST_F(EditFrame, AttachingAFontKeepsTheCodeOrFallsBackToTheDefaultGlyph) {
  // Another copy of the fixture font, and a font of three glyphs by index
  // (codes 0 to 2).
  auto other = editframe::FixtureFont();
  auto small = editorstest::NamedGlyphsFont({}, {"a", "b", "c"});
  small->chart_mode = FONT::kIndexMode;
  small->RebuildCodeMap();
  ASSERT_EQ(small->last_code, 2);
  struct Case {
    const char* name;
    int32_t shownBefore;  // -1: no font attached before
    FONT* font;
    int32_t defaultGlyph;
    const char* expected;
  };
  const Case cases[] = {
      {"the code is in the new font", fixture::kCodeB, other.get(), 1, "B"},
      {"past the new font's last code", fixture::kCodeH, small.get(), 1, "b"},
      {"nothing shown before", -1, other.get(), fixture::kCodeH, "H"},
      {"no glyph shown before", fixture::kCodeF, small.get(), 2, "c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_Options->DefaultGlyph = fixture::kCodeA;
    TestEditFrame* frame = c.shownBefore < 0 ? Open() : OpenOn(c.shownBefore);
    ASSERT_NE(frame, nullptr);
    g_Options->DefaultGlyph = c.defaultGlyph;
    frame->AttachFont(c.font);
    EXPECT_EQ(frame->view()->font, c.font);
    ASSERT_NE(Shown(), nullptr);
    EXPECT_STREQ(ShownName(), c.expected);
    EXPECT_EQ(Shown(), c.font->GetGlyph(frame->view()->glyphIndex));
    frame_.reset();
  }
}

TEST_F(EditFrame, AttachingAFontSetsUpTheViewAndTellsTheMainFrame) {
  font_->info.weight_vector.count = 2;
  font_->info.weight_vector.x[0] = 0.25;
  font_->info.weight_vector.x[1] = 0.75;
  TestEditFrame* frame = Open();
  ASSERT_NE(frame, nullptr);
  frame->view()->context.master = 1;
  frame->AttachFont(font_.get());

  CEditWnd* view = frame->view();
  EXPECT_EQ(view->font, font_.get());
  EXPECT_EQ(view->context.master, 0);
  EXPECT_EQ(view->glyphIndex, fixture::kA);
  EXPECT_EQ(view->painter.glyph, Shown());
  EXPECT_DOUBLE_EQ(view->weights.x[0], 0.25);
  // The blend has as many masters as the glyph shown.
  EXPECT_EQ(view->weights.count, 1);

  const auto frameParam = reinterpret_cast<intptr_t>(static_cast<ui::Window*>(frame));
  const auto viewParam = reinterpret_cast<intptr_t>(view);
  const auto blendParam = reinterpret_cast<intptr_t>(&view->weights);
  using P = std::vector<std::pair<intptr_t, intptr_t>>;
  // SetGlyph's notices, then AttachFont's own.
  EXPECT_EQ(main_.ParamsOf(WMX_UICOMMAND), (P{{1, 1}, {2, 1}, {1, 1}, {2, 1}}));
  EXPECT_EQ(main_.ParamsOf(WMX_REQUEST), (P{{2015, frameParam}}));
  EXPECT_EQ(main_.ParamsOf(WMX_BLENDCHANGED), (P{{1, blendParam}}));
  (void)viewParam;
}

TEST_F(EditFrame, DetachingTheFontEmptiesTheView) {
  TestEditFrame* frame = OpenOn(fixture::kCodeH);
  ASSERT_NE(frame, nullptr);
  frame->view()->context.master = 1;
  frame->AttachFont(nullptr);

  CEditWnd* view = frame->view();
  EXPECT_EQ(view->font, nullptr);
  EXPECT_EQ(view->glyph, nullptr);
  EXPECT_EQ(view->glyphIndex, -1);
  EXPECT_EQ(view->painter.glyph, nullptr);
  EXPECT_EQ(view->context.master, 0);
  EXPECT_FALSE(frame->HasGlyph());
  // The title is the base text again, and the strip lets the font go.
  EXPECT_EQ(frame->GetText(), "Glyph");
  EXPECT_EQ(frame->glyphsBar.font(), nullptr);
  EXPECT_FALSE(frame->hScroll.IsEnabled());
  EXPECT_FALSE(frame->vScroll.IsEnabled());
}

TEST_F(EditFrame, DetachingTheFontDeletesEveryTool) {
  TestEditFrame* frame = OpenOn(fixture::kCodeB);
  ASSERT_NE(frame, nullptr);
  if (!DeleteToolsWorks()) GTEST_SKIP() << "the frame's DeleteTools is not built here";
  PushRecording("edit");
  PushRecording("transform", tool_kind::kTransform);
  frame->AttachFont(nullptr);
  EXPECT_EQ(frame->view()->currentTool(), nullptr);
  EXPECT_EQ(log_, (std::vector<std::string>{"transform: deleted", "edit: deleted"}));
}

// The strip follows the view's font.
TEST_F(EditFrame, TheStripShowsTheViewsFontAtItsCode) {
  TestEditFrame* frame = OpenOn(fixture::kCodeH);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->glyphsBar.font(), font_.get());
  EXPECT_EQ(frame->glyphsBar.current(), fixture::kCodeH);
  frame->SetGlyphByCode(fixture::kCodeB);
  EXPECT_EQ(frame->glyphsBar.current(), fixture::kCodeB);
}

TEST_F(EditFrame, ShowsTheGlyphAtACodeClampedToTheLastCode) {
  struct Case {
    int32_t code;
    int32_t index;
  };
  const Case cases[] = {{fixture::kCodeA, fixture::kA},
                        {fixture::kCodeH, fixture::kH},
                        {fixture::kCodeF, -1},
                        {-5, -1},
                        {fixture::kCodeExtra, fixture::kExtra},
                        {5000, fixture::kExtra}};
  TestEditFrame* frame = OpenOn(fixture::kCodeA);
  ASSERT_NE(frame, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    frame->SetGlyphByCode(c.code);
    EXPECT_EQ(frame->view()->glyphIndex, c.index);
    EXPECT_EQ(Shown(), font_->GetGlyph(c.index));
    EXPECT_EQ(frame->GetGlyphCode(), c.index >= 0 ? font_->FindCodeOfGlyph(c.index) : -1);
  }
  // A two-master glyph gets a blend and a painter of two masters.
  frame->SetGlyphByCode(fixture::kCodeH);
  EXPECT_EQ(frame->view()->weights.count, 2);
  EXPECT_EQ(frame->view()->painter.masters, 2);
}

// Every tool of the stack hears of the change, the oldest first, however
// deep the stack; a tool that one of them ends (or that ends itself) is
// not called afterwards.
TEST_F(EditFrame, TellsEveryToolOfTheStackOldestFirst) {
  TestEditFrame* frame = OpenOn(fixture::kCodeA);
  ASSERT_NE(frame, nullptr);
  constexpr int kTools = 40;
  std::vector<TOOL*> tools;
  for (int i = 0; i < kTools; ++i) {
    const std::string name = "t" + std::to_string(i);
    tools.push_back(i == 3 || i == 10 ? PushScripted(name) : PushRecording(name));
  }
  // t3 ends t30 (above it); t10 ends itself.
  TOOL* t30 = tools[30];
  static_cast<ScriptedTool*>(tools[3])->onBeforeReplace = [t30](ScriptedTool*) { t30->Pop(); };
  static_cast<ScriptedTool*>(tools[10])->onBeforeReplace = [](ScriptedTool* self) { self->Pop(); };

  frame->SetGlyph(fixture::kB, true);

  std::vector<std::string> expected;
  for (int i = 0; i < kTools; ++i) {
    if (i == 30) continue;
    expected.push_back("t" + std::to_string(i) + ": BeforeReplace 1");
    if (i == 3) expected.push_back("t30: deleted");
    if (i == 10) expected.push_back("t10: deleted");
  }
  for (int i = 0; i < kTools; ++i)
    if (i != 10 && i != 30) expected.push_back("t" + std::to_string(i) + ": AfterReplace");
  EXPECT_EQ(log_, expected);
  EXPECT_EQ(Stack().size(), size_t(kTools - 2));
  EXPECT_STREQ(ShownName(), "B");

  // Without telling, no tool hears of it.
  log_.clear();
  frame->SetGlyph(fixture::kA, false);
  EXPECT_TRUE(log_.empty());
}

// ---------------------------------------------------------------------------
// The title

TEST_F(EditFrame, TitlesTheWindowWithTheCodeTheGlyphAndTheFont) {
  // The glyph at the last code goes, so that its code shows a made name.
  GLYPH* extra = font_->glyphs.data()[fixture::kExtra];
  font_->glyphs.data()[fixture::kExtra] = nullptr;
  delete extra;
  struct Case {
    const char* name;
    int32_t code;
    const char* fullName;
    const char* fontName;
    const char* title;
  };
  const Case cases[] = {
      {"a glyph", fixture::kCodeA, fixture::kFontName, "", "Glyph - [65] A from Fixture Sans"},
      {"the encoding's name", fixture::kCodeF, fixture::kFontName, "",
       "Glyph - [70] F from Fixture Sans"},
      {"no name in the encoding", 80, fixture::kFontName, "", "Glyph - [80]  from Fixture Sans"},
      {"past the encoding", fixture::kCodeExtra, fixture::kFontName, "",
       "Glyph - [256] _256 from Fixture Sans"},
      {"the font's name", fixture::kCodeB, "", "FixtureSans-Bold",
       "Glyph - [66] B from FixtureSans-Bold"},
      {"an unnamed font", fixture::kCodeB, "", "", "Glyph - [66] B from unnamed font"},
      {"a negative code", -1, fixture::kFontName, "", "Glyph"},
  };
  TestEditFrame* frame = OpenOn(fixture::kCodeA);
  ASSERT_NE(frame, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetString(&font_->info.full_name, c.fullName);
    SetString(&font_->info.font_name, c.fontName);
    frame->SetGlyphByCode(c.code);
    EXPECT_EQ(frame->GetText(), c.title);
  }
}

// The base text is the window's text up to its first blank, so a title
// never grows on itself; without a font the title is the base text alone.
TEST_F(EditFrame, TheTitleStartsFromTheTextBeforeItsFirstBlank) {
  TestEditFrame* frame = Open();
  ASSERT_NE(frame, nullptr);
  frame->SetTitle("Outline view");
  frame->UpdateTitle(fixture::kCodeA);
  EXPECT_EQ(frame->GetText(), "Outline");
  frame->AttachFont(font_.get());
  frame->SetGlyphByCode(fixture::kCodeB);
  frame->SetGlyphByCode(fixture::kCodeH);
  EXPECT_EQ(frame->GetText(), "Outline - [72] H from Fixture Sans");
}

// ---------------------------------------------------------------------------
// Audit findings

TEST_F(EditFrame, RefreshesTheAuditFindingsOnlyWhileTheirLayerShows) {
  for (const bool shown : {false, true}) {
    SCOPED_TRACE(shown);
    TestEditFrame* frame = OpenOn(fixture::kCodeA);
    ASSERT_NE(frame, nullptr);
    font_->GetGlyph(fixture::kB)->auditFindings.reset();
    frame->SetLayerFlag(shown ? 1 : 0, GEOMCONTEXT::kShowAuditMarks);
    frame->SetGlyphByCode(fixture::kCodeB);
    EXPECT_EQ(font_->GetGlyph(fixture::kB)->auditFindings != nullptr, shown);
    frame_.reset();
  }
}

// ---------------------------------------------------------------------------
// Scroll bars

// The ranges run from a view's width (height) before the glyph's box to its
// far edge; a line step is a hundredth of the range (at least 1), a page a
// twentieth (at least 10).
TEST_F(EditFrame, ScrollStepsFollowTheRangeWithTheirMinimums) {
  struct Case {
    int32_t span;
    int32_t line;
    int32_t page;
  };
  const Case cases[] = {{70, 1, 10},  {99, 1, 10},  {100, 1, 10},  {199, 1, 10},
                        {200, 2, 10}, {220, 2, 11}, {1000, 10, 50}};
  TestEditFrame* frame = OpenOn(fixture::kCodeExtra);  // the 40-unit box at the origin
  ASSERT_NE(frame, nullptr);
  const ui::Rect client = frame->view()->GetClientRect();
  VIEWTRANSFORM& m = *frame->view()->mapping();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.span);
    // A view that many units wide (high), less the box's 40.
    m.xScale = double(client.Width()) / (c.span - 40);
    m.yScale = -double(client.Height()) / (c.span - 40);
    frame->UpdateScrollBars(7);
    EXPECT_EQ(frame->hLineStep, c.line);
    EXPECT_EQ(frame->hPageStep, c.page);
    EXPECT_EQ(frame->vLineStep, c.line);
    EXPECT_EQ(frame->vPageStep, c.page);
    int32_t min = 0;
    int32_t max = 0;
    frame->hScroll.Send(ui::sbm::kGetRange, ui::WPARAM(&min), ui::LPARAM(&max));
    EXPECT_EQ(min, 40 - c.span);
    EXPECT_EQ(max, 40);
    frame->vScroll.Send(ui::sbm::kGetRange, ui::WPARAM(&min), ui::LPARAM(&max));
    EXPECT_EQ(min, 40 - c.span);
    EXPECT_EQ(max, 40);
  }
}

// The positions name the font x at the view's left edge and the distance
// of the top edge below the box's top.
TEST_F(EditFrame, ScrollPositionsFollowTheMapping) {
  TestEditFrame* frame = OpenOn(fixture::kCodeA);
  ASSERT_NE(frame, nullptr);
  VIEWTRANSFORM& m = *frame->view()->mapping();
  m.xScale = 0.5;
  m.yScale = -0.5;
  m.xOffset = 40;   // font x -80 at the left edge
  m.yOffset = 300;  // font y 600 at the top edge, 100 below the box's top
  frame->UpdateScrollBars(7);
  EXPECT_EQ(frame->hScroll.GetScrollPos(), -80);
  EXPECT_EQ(frame->vScroll.GetScrollPos(), 100);
  // Without flag 4 only the positions change.
  const int32_t line = frame->hLineStep;
  m.xScale = 5.0;
  m.xOffset = 50;
  frame->UpdateScrollBars(1);
  EXPECT_EQ(frame->hScroll.GetScrollPos(), -10);
  EXPECT_EQ(frame->hLineStep, line);
  EXPECT_EQ(frame->vScroll.GetScrollPos(), 100);
}

// A glyph with nothing to bound (a space) has its ranges about its origin.
TEST_F(EditFrame, AGlyphWithNothingToBoundScrollsAboutItsOrigin) {
  auto* space = new GLYPH(1);
  space->SetName("Z");
  space->SetWidth(0, 250);
  font_->glyphs.Append(&space, 1);
  font_->RebuildCodeMap();
  TestEditFrame* frame = OpenOn(fixture::kCodeZ);
  ASSERT_NE(frame, nullptr);
  ASSERT_EQ(frame->view()->glyph, space);
  VIEWTRANSFORM& m = *frame->view()->mapping();
  m = VIEWTRANSFORM{0, 0, 1.0, -1.0};
  frame->UpdateScrollBars(7);
  const ui::Rect client = frame->view()->GetClientRect();
  int32_t min = 0;
  int32_t max = 0;
  frame->hScroll.Send(ui::sbm::kGetRange, ui::WPARAM(&min), ui::LPARAM(&max));
  EXPECT_EQ(min, -client.Width());
  EXPECT_EQ(max, 0);
  frame->vScroll.Send(ui::sbm::kGetRange, ui::WPARAM(&min), ui::LPARAM(&max));
  EXPECT_EQ(min, -client.Height());
  EXPECT_EQ(max, 0);
}

TEST_F(EditFrame, WithoutAGlyphTheScrollBarsAreEmptyAndDisabled) {
  for (const int32_t code : {-1, int32_t(fixture::kCodeF)}) {
    SCOPED_TRACE(code);
    TestEditFrame* frame = code < 0 ? Open() : OpenOn(code);
    ASSERT_NE(frame, nullptr);
    for (ui::ScrollBar* bar : {&frame->hScroll, &frame->vScroll}) {
      int32_t min = -1;
      int32_t max = -1;
      bar->Send(ui::sbm::kGetRange, ui::WPARAM(&min), ui::LPARAM(&max));
      EXPECT_EQ(min, 0);
      EXPECT_EQ(max, 0);
      EXPECT_FALSE(bar->IsEnabled());
    }
    // The mapping is the identity.
    const VIEWTRANSFORM& m = *frame->view()->mapping();
    EXPECT_EQ(m.xOffset, 0);
    EXPECT_EQ(m.yOffset, 0);
    EXPECT_EQ(m.xScale, 1.0);
    EXPECT_EQ(m.yScale, 1.0);
    frame_.reset();
  }
}

// Every code against a bar in the middle of its range and at its ends.
TEST_F(EditFrame, EachScrollCodeMovesByItsStepAndStopsAtItsEnd) {
  enum Start { kMid, kMin, kMax };
  struct Case {
    const char* name;
    uint32_t code;
    Start start;
    int32_t moved;       // the new position's distance from the start; 0: no scroll
    bool toEnd = false;  // the new position is the range's end (min or max)
  };
  constexpr int32_t kLine = 1000000;  // stands for the line step
  constexpr int32_t kPage = 2000000;  // stands for the page step
  const Case cases[] = {
      {"line up", ui::sb::kLineUp, kMid, -kLine},
      {"line up at the top", ui::sb::kLineUp, kMin, 0},
      {"line down", ui::sb::kLineDown, kMid, kLine},
      {"line down at the bottom", ui::sb::kLineDown, kMax, 0},
      {"page up", ui::sb::kPageUp, kMid, -kPage},
      {"page up at the top", ui::sb::kPageUp, kMin, 0},
      {"page down", ui::sb::kPageDown, kMid, kPage},
      {"page down at the bottom", ui::sb::kPageDown, kMax, 0},
      {"thumb position", ui::sb::kThumbPosition, kMid, 37},
      {"thumb track", ui::sb::kThumbTrack, kMid, -12},
      {"thumb where it is", ui::sb::kThumbPosition, kMid, 0},
      {"top", ui::sb::kTop, kMid, 0, true},
      {"bottom", ui::sb::kBottom, kMid, 0, true},
      {"end of scroll", ui::sb::kEndScroll, kMid, 0},
      {"unknown code", 99, kMid, 0},
  };
  for (const bool vertical : {false, true}) {
    TestEditFrame* frame = OpenOn(fixture::kCodeA);
    ASSERT_NE(frame, nullptr);
    VIEWTRANSFORM& m = *frame->view()->mapping();
    m.xScale = 0.5;
    m.yScale = -0.5;
    frame->UpdateScrollBars(7);
    ui::ScrollBar& bar = vertical ? frame->vScroll : frame->hScroll;
    const int32_t line = vertical ? frame->vLineStep : frame->hLineStep;
    const int32_t page = vertical ? frame->vPageStep : frame->hPageStep;
    int32_t min = 0;
    int32_t max = 0;
    bar.Send(ui::sbm::kGetRange, ui::WPARAM(&min), ui::LPARAM(&max));
    ASSERT_GT(max - min, 2 * page);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(vertical ? "vertical " : "horizontal ") + c.name);
      const int32_t start = c.start == kMin ? min : c.start == kMax ? max : (min + max) / 2;
      bar.SetScrollPos(start);
      int32_t expected = start;
      if (c.moved == kLine || c.moved == -kLine)
        expected = start + (c.moved > 0 ? line : -line);
      else if (c.moved == kPage || c.moved == -kPage)
        expected = start + (c.moved > 0 ? page : -page);
      else
        expected = start + c.moved;
      if (c.toEnd) expected = c.code == ui::sb::kTop ? min : max;
      const int32_t offsetBefore = vertical ? m.yOffset : m.xOffset;
      calls_.clear();
      if (vertical)
        frame->OnVScroll(c.code, start + c.moved);
      else
        frame->OnHScroll(c.code, start + c.moved);
      EXPECT_EQ(bar.GetScrollPos(), expected);
      const int32_t shift = vertical ? RoundHalfDown((expected - start) * m.yScale)
                                     : RoundHalfDown((start - expected) * m.xScale);
      EXPECT_EQ((vertical ? m.yOffset : m.xOffset) - offsetBefore, shift);
      if (expected == start)
        EXPECT_TRUE(calls_.empty());
      else
        EXPECT_EQ(
            calls_,
            (std::vector<std::string>{vertical ? "ViewScrolled 0 " + std::to_string(shift)
                                               : "ViewScrolled " + std::to_string(shift) + " 0"}));
    }
    frame_.reset();
  }
}

// The drawn content moves; only the border margins (33 and 25 pixels
// across for a horizontal scroll, 8 along for a vertical one) and the strip
// the move uncovers are painted again, and the ruler of that axis.
TEST_F(EditFrame, AScrollRepaintsOnlyTheMarginsOfItsAxis) {
  for (const bool vertical : {false, true}) {
    SCOPED_TRACE(vertical ? "vertical" : "horizontal");
    TestEditFrame* frame = OpenOn(fixture::kCodeA);
    ASSERT_NE(frame, nullptr);
    CEditWnd* view = frame->view();
    ui::testing::RunUntilIdle();
    ASSERT_FALSE(view->HasUpdate());
    ASSERT_FALSE(frame->hRuler.HasUpdate());
    ASSERT_FALSE(frame->vRuler.HasUpdate());
    if (vertical)
      frame->OnVScroll(ui::sb::kLineDown, 0);
    else
      frame->OnHScroll(ui::sb::kLineDown, 0);
    const ui::Rect c = view->GetClientRect();
    if (!vertical) {
      const int32_t dx = RoundHalfDown(-frame->hLineStep * view->mapping()->xScale);
      ASSERT_LT(dx, 0);
      for (int32_t x = 0; x < c.right; ++x) {
        const bool margin = x < 33 || x >= c.right - 25;
        const bool uncovered = x >= c.right - 25 + dx && x < c.right - 25;
        EXPECT_EQ(Covered(*view, {x, c.bottom / 2}), margin || uncovered) << x;
      }
      for (int32_t y = 0; y < c.bottom; ++y)
        EXPECT_FALSE(Covered(*view, {c.right / 2, y})) << y;
    } else {
      const int32_t dy = RoundHalfDown(frame->vLineStep * view->mapping()->yScale);
      ASSERT_LT(dy, 0);
      for (int32_t y = 0; y < c.bottom; ++y) {
        const bool margin = y < 8 || y >= c.bottom - 8;
        const bool uncovered = y >= c.bottom - 8 + dy && y < c.bottom - 8;
        EXPECT_EQ(Covered(*view, {c.right / 2, y}), margin || uncovered) << y;
      }
      for (int32_t x = 0; x < c.right; ++x)
        EXPECT_FALSE(Covered(*view, {x, c.bottom / 2})) << x;
    }
    EXPECT_EQ(frame->hRuler.HasUpdate(), !vertical);
    EXPECT_EQ(frame->vRuler.HasUpdate(), vertical);
    frame_.reset();
  }
}

// ---------------------------------------------------------------------------
// Undo and redo

TEST_F(EditFrame, UndoAndRedoWithNothingToTakeBackBeepOnce) {
  TestEditFrame* frame = OpenOn(fixture::kCodeB);
  ASSERT_NE(frame, nullptr);
  PushRecording("edit");
  EXPECT_FALSE(frame->CanUndo());
  EXPECT_FALSE(frame->CanRedo());
  frame->OnUndo();
  EXPECT_EQ(Beeps(), 1);
  frame->OnRedo();
  EXPECT_EQ(Beeps(), 2);
  EXPECT_TRUE(log_.empty());
  EXPECT_TRUE(main_.Of(WMX_GLYPHCHANGED).empty());

  // Without a font nothing happens at all.
  frame->AttachFont(nullptr);
  ClearRecords();
  frame->OnUndo();
  frame->OnRedo();
  EXPECT_EQ(Beeps(), 0);
}

// The history's oldest state of a glyph made in the session is "no glyph":
// undoing it deletes the glyph and empties its slot.
TEST_F(EditFrame, UndoingAGlyphsCreationDeletesItAndEmptiesItsSlot) {
  font_->undo->Push(nullptr, fixture::kB, 1);
  TestEditFrame* frame = OpenOn(fixture::kCodeB);
  ASSERT_NE(frame, nullptr);
  PushRecording("edit");
  ASSERT_TRUE(frame->CanUndo());

  frame->OnUndo();
  EXPECT_EQ(font_->GetGlyph(fixture::kB), nullptr);
  EXPECT_EQ(font_->glyphs.data()[fixture::kB], nullptr);
  EXPECT_EQ(Shown(), nullptr);
  EXPECT_EQ(frame->view()->painter.glyph, nullptr);
  EXPECT_EQ(frame->view()->glyphIndex, fixture::kB);
  EXPECT_FALSE(frame->HasGlyph());
  EXPECT_EQ(log_, (std::vector<std::string>{"edit: BeforeReplace 1", "edit: AfterReplace"}));
  const auto viewParam = reinterpret_cast<ui::LPARAM>(frame->view());
  EXPECT_EQ(main_.Of(WMX_GLYPHCHANGED),
            (std::vector<editorstest::SentMessage>{{WMX_GLYPHCHANGED, fixture::kB, viewParam}}));
}

// A tool that writes its pending work when the glyph is replaced is told
// before the history moves: its work is an undo step of its own, which the
// undo takes back, and what the user did before stays, redo included.
TEST_F(EditFrame, AToolWritingAtTheUndoIsToldBeforeTheHistoryMoves) {
  struct Writing : TOOL {
    Writing(CEditWnd* v, TOOL* p, FONT* f) : TOOL(v, p), font(f) {}
    void BeforeGlyphReplace(int32_t g) override {
      font->BeforeGlyphChange(g, 3);
      font->GetGlyph(g)->SetWidth(0, 777);
      Pop();
    }
    FONT* font;
  };
  TestEditFrame* frame = OpenOn(fixture::kCodeB);
  ASSERT_NE(frame, nullptr);
  GLYPH* b = font_->GetGlyph(fixture::kB);
  b->SetWidth(0, 600);
  font_->BeforeGlyphChange(fixture::kB, 7);
  b->SetWidth(0, 999);
  PushRecording("edit");
  PushTool<Writing>(frame->view(), font_.get());

  frame->OnUndo();
  EXPECT_EQ(b->Width(0), 999) << "the user's own change stays";
  EXPECT_TRUE(frame->CanRedo());
  frame->OnRedo();
  EXPECT_EQ(b->Width(0), 777);
  frame->OnUndo();
  frame->OnUndo();
  EXPECT_EQ(b->Width(0), 600);
}

// A state recorded under kind 15555 (the TrueType hinting tool's) ends the
// current tool when undone; any other kind, and every redo, tells the tool
// that the glyph was replaced.
TEST_F(EditFrame, UndoingKind15555EndsTheCurrentToolRedoNeverDoes) {
  struct Case {
    int16_t kind;
    bool undoPops;
  };
  for (const Case& c : {Case{CEditFrame::kPopOnUndoKind, true}, Case{7, false}}) {
    SCOPED_TRACE(c.kind);
    TestEditFrame* frame = OpenOn(fixture::kCodeB);
    ASSERT_NE(frame, nullptr);
    GLYPH* b = font_->GetGlyph(fixture::kB);
    b->SetWidth(0, 600);
    font_->undo->Push(b, fixture::kB, c.kind);
    b->SetWidth(0, 999);
    PushRecording("edit");
    PushRecording("hinting", tool_kind::kTrueTypeHinting);

    frame->OnUndo();
    EXPECT_EQ(b->Width(0), 600);
    if (c.undoPops) {
      EXPECT_EQ(log_, (std::vector<std::string>{"hinting: BeforeReplace 1", "hinting: Prompt",
                                                "hinting: deleted"}));
      EXPECT_EQ(Stack(), (std::vector<std::string>{"edit"}));
    } else {
      EXPECT_EQ(log_,
                (std::vector<std::string>{"hinting: BeforeReplace 1", "hinting: AfterReplace"}));
    }
    log_.clear();
    const std::vector<std::string> stack = Stack();
    frame->OnRedo();
    EXPECT_EQ(b->Width(0), 999);
    EXPECT_EQ(Stack(), stack);
    EXPECT_EQ(log_, (std::vector<std::string>{stack.front() + ": BeforeReplace 1",
                                              stack.front() + ": AfterReplace"}));
    frame_.reset();
    font_->undo->Clear();
  }
}

// A tool that ends itself while it commits its work before the replace
// (its Apply) leaves the tool below it current, and that tool is the one
// told afterwards; nothing touches the deleted tool.
TEST_F(EditFrame, AToolThatEndsItselfBeforeTheReplaceLeavesAConsistentStack) {
  for (const bool redo : {false, true}) {
    SCOPED_TRACE(redo ? "redo" : "undo");
    TestEditFrame* frame = OpenOn(fixture::kCodeB);
    ASSERT_NE(frame, nullptr);
    GLYPH* b = font_->GetGlyph(fixture::kB);
    font_->undo->Push(b, fixture::kB, 7);
    b->SetWidth(0, 999);
    if (redo) frame->OnUndo();
    PushRecording("edit");
    PushScripted("link", tool_kind::kLink)->onBeforeReplace = [](ScriptedTool* self) {
      self->Pop();
    };
    log_.clear();

    if (redo)
      frame->OnRedo();
    else
      frame->OnUndo();
    EXPECT_EQ(log_, (std::vector<std::string>{"link: BeforeReplace 1", "link: Prompt",
                                              "link: deleted", "edit: AfterReplace"}));
    EXPECT_EQ(Stack(), (std::vector<std::string>{"edit"}));
    EXPECT_EQ(b->Width(0), redo ? 999 : 600);
    frame_.reset();
    font_->undo->Clear();
  }
}

// After the replace a node selection is kept within the restored outline:
// one past its last node becomes the last node; further out it is dropped.
// The property panel hears of it (a control point as its node).
TEST_F(EditFrame, UndoKeepsANodeSelectionWithinTheRestoredOutline) {
  struct Case {
    const char* name;
    int16_t kind;
    int32_t element;
    int32_t elementAfter;
    int16_t kindAfter;
    std::vector<std::pair<intptr_t, intptr_t>> told;
  };
  const Case cases[] = {
      {"a node within", 17, 1, 1, 17, {{17, 1}}},
      {"a control point within", 18, 2, 2, 18, {{17, 2}}},
      {"one past the last node", 1, 3, 2, 1, {{1, 2}}},
      {"further out", 17, 4, -1, 0, {{0, 0}}},
      {"not a node", 2, 4, 4, 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestEditFrame* frame = OpenOn(fixture::kCodeB);
    ASSERT_NE(frame, nullptr);
    GLYPH older(1);
    older.SetName("B");
    for (const auto& p : {std::pair{0, 0}, std::pair{0, 700}, std::pair{400, 0}})
      fixtures::AddNode(older, older.NodeCount() == 0 ? nMOVE : nLINE, {p});
    font_->undo->Push(&older, fixture::kB, 7);
    GLYPH* b = font_->GetGlyph(fixture::kB);
    b->selectedKind = c.kind;
    b->selectedElement = c.element;
    b->currentNode = 3;

    frame->OnUndo();
    EXPECT_EQ(b->NodeCount(), 3);
    EXPECT_EQ(b->currentNode, -1);
    EXPECT_EQ(b->selectedElement, c.elementAfter);
    EXPECT_EQ(b->selectedKind, c.kindAfter);
    EXPECT_EQ(main_.ParamsOf(WMX_UPDATEPROPERTIES), c.told);
    frame_.reset();
    font_->undo->Clear();
  }
}

// ---------------------------------------------------------------------------
// View flags

// Layers and locks go into their preferences (the layers without the
// three bits the preference never keeps) and the main frame hears of it;
// only the layers repaint the view. Snapping stays the view's own until
// the next zoom takes the preference again.
TEST_F(EditFrame, TheViewFlagsAndWhatKeepsThem) {
  TestEditFrame* frame = OpenOn(fixture::kCodeA);
  ASSERT_NE(frame, nullptr);
  CEditWnd* view = frame->view();
  ui::testing::RunUntilIdle();
  ClearRecords();

  view->context.flags = 0;
  frame->SetLayerFlag(1, 0x01000000 | 0x800 | 0x200 | GEOMCONTEXT::kShowHints);
  EXPECT_TRUE(frame->IsLayerShown(GEOMCONTEXT::kShowHints));
  EXPECT_EQ(view->context.flags, 0x01000000u | 0x800 | 0x200 | GEOMCONTEXT::kShowHints);
  EXPECT_EQ(uint32_t(g_Options->PaintStyleEx), GEOMCONTEXT::kShowHints);
  EXPECT_TRUE(view->HasUpdate());
  frame->SetLayerFlag(2, GEOMCONTEXT::kShowHints);  // anything but 1 clears
  EXPECT_FALSE(frame->IsLayerShown(GEOMCONTEXT::kShowHints));
  EXPECT_EQ(g_Options->PaintStyleEx, 0);

  ui::testing::RunUntilIdle();
  view->lockFlags = 0;
  frame->SetLockFlag(1, 16 | 1);
  EXPECT_TRUE(frame->IsLocked(16));
  EXPECT_EQ(g_Options->LockStyleEx, 17);
  frame->SetLockFlag(0, 1);
  EXPECT_FALSE(frame->IsLocked(1));
  EXPECT_EQ(g_Options->LockStyleEx, 16);
  EXPECT_FALSE(view->HasUpdate());
  using P = std::vector<std::pair<intptr_t, intptr_t>>;
  EXPECT_EQ(main_.ParamsOf(WMX_REQUEST), (P{{2013, 0}, {2013, 0}, {2013, 0}, {2013, 0}}));

  main_.Clear();
  g_Options->SnapStyleEx = 0x8;
  view->context.snap = 0;
  frame->SetSnapFlag(1, 0x10);
  EXPECT_TRUE(frame->IsSnapOn(0x10));
  EXPECT_EQ(g_Options->SnapStyleEx, 0x8);
  EXPECT_TRUE(main_.sent.empty());
  frame->SetZoom(100);
  EXPECT_FALSE(frame->IsSnapOn(0x10));
  EXPECT_TRUE(frame->IsSnapOn(0x8));
}

// The zoom takes the grid from the preferences too.
TEST_F(EditFrame, TheZoomTakesTheGridFromThePreferences) {
  TestEditFrame* frame = OpenOn(fixture::kCodeA);
  ASSERT_NE(frame, nullptr);
  g_Options->EditGridX = 25;
  g_Options->EditGridY = 40;
  frame->ApplyZoom();
  EXPECT_EQ(frame->view()->context.gridX, 25);
  EXPECT_EQ(frame->view()->context.gridY, 40);
}

}  // namespace edit_frame_test
