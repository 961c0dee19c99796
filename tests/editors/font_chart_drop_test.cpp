// Glyph cells dropped from one font window onto another (or onto its own
// chart), with the messages sent as the dragging chart sends them and the
// keys held as a user holds them: what is taken, copied, moved, asked and
// told.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "appkit/replace_warnings.h"
#include "editors/font_window_host.h"
#include "model/mmspace.h"
#include "support/dialog_host.h"
#include "support/outline_fixtures.h"

namespace {

using fontwindowtest::AddGlyph;
using fontwindowtest::LetterFont;

// A chart's answer to WMX_DRAGQUERY when it takes the drag. A refusal is 0, and Drag goes by this
// value to decide whether to send the enter, over and leave messages.
constexpr ui::LRESULT kAccepted = 12345;

// A font in Index mode of `count` glyphs g0, g1, ...
std::unique_ptr<FONT> IndexFont(const char* name, int count) {
  // Cells in Index mode follow the order of the glyphs, so every glyph is added with code 0 and
  // cell i shows g<i>. The map is built last, once all glyphs are in the font and the mode is set.
  auto font = std::make_unique<FONT>(0);
  SetString(&font->info.full_name, name);
  font->encoding = std::make_unique<ENCODING>();
  font->encoding->FillEmptySlots();
  for (int i = 0; i < count; ++i)
    AddGlyph(*font, ("g" + std::to_string(i)).c_str(), 0);
  font->chart_mode = FONT::kIndexMode;
  font->BuildIndexCodeMap();
  return font;
}

// A key held or let go as the user does it: the key state follows once the
// key's message is taken from the queue.
void Hold(uint32_t key) {
  ui::testing::KeyDown(key);
  ui::testing::RunUntilIdle();
}
void Release(uint32_t key) {
  ui::testing::KeyUp(key);
  ui::testing::RunUntilIdle();
}

// A missing or unnamed glyph gives an empty string instead of being skipped, so a position in the
// result is also a glyph index. Comparing two results therefore checks order as well as content.
std::vector<std::string> Names(const FONT& font) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < font.GlyphCount(); ++i) {
    const GLYPH* g = font.GetGlyph(i);
    names.push_back(g && g->Name() ? g->Name() : "");
  }
  return names;
}

class FontChartDrop : public fontwindowtest::FontWindowFixture {
 protected:
  // The key state and the KeepReplaced choice outlive a fixture, so both go back to their resting
  // values here. The keys are let go whether or not the test held them, which also covers a test
  // that ended early on a failed ASSERT with Ctrl or Shift down.
  void TearDown() override {
    for (uint32_t key : {ui::vk::kControl, ui::vk::kMenu, ui::vk::kShift})
      Release(key);
    ui::SetIdleHook(nullptr);
    CSymbolsInFontDlg::KeepReplaced() = 1;
    FontWindowFixture::TearDown();
  }
  // Asks the target as the dragging chart asks the window under the cursor.
  static ui::LRESULT Query(FCHART* from, FCHART* to) {
    // The source travels as a pointer to its view, not to its FCHART window. The reply comes back
    // from Send itself, and the target's copyFlag can be read straight afterwards.
    return to->view().Send(WMX_DRAGQUERY, drag_kind::kFontGlyphs,
                           reinterpret_cast<ui::LPARAM>(&from->view()));
  }
  // The drag of `from`'s selected cells: asked, entered with the band moved
  // to `cell`, left and dropped. The query's answer; no drop when refused
  // unless `dropAnyway`.
  static ui::LRESULT Drag(FCHART* from, FCHART* to, int32_t cell, bool dropAnyway = false) {
    CFontChart& target = to->view();
    const ui::LRESULT answer = Query(from, to);
    const auto source = reinterpret_cast<ui::LPARAM>(&from->view());
    if (answer == kAccepted) {
      // The cell is scrolled into view before its rectangle is asked for, because the point sent
      // with WMX_DRAGOVER has to lie in the part of the chart that is showing.
      target.EnsureVisible(cell);
      target.Send(WMX_DRAGENTER, 0, source);
      ui::Rect r;
      target.GetCellRect(cell, &r);
      ui::Point at{r.left + r.Width() / 2, r.top + r.Height() / 2};
      target.Send(WMX_DRAGOVER, 0, reinterpret_cast<ui::LPARAM>(&at));
      // The band starts at the cell under the mouse even when the dragged block would run past the
      // last cell; the drop itself settles where the block ends up.
      EXPECT_EQ(target.feedbackFirst(), cell);
      target.Send(WMX_DRAGLEAVE, 0, reinterpret_cast<ui::LPARAM>(&at));
    } else if (!dropAnyway) {
      return answer;
    }
    // WMX_DROP carries only the kind of the drag, so the source has to be named by WMX_DROPSOURCE
    // first.
    target.Send(WMX_DROPSOURCE, 0, source);
    // A drop over used cells runs its warning inside this call, and the target may be closed by
    // the time it returns. Nothing may touch `to` or `target` after it, which is why the answer
    // was stored beforehand.
    target.Send(WMX_DROP, drag_kind::kFontGlyphs, 0);
    return answer;
  }
  // The warning's step: the names it lists kept, then the answer.
  std::function<void()> AnswerWarning(int answer, int keep) {
    // The step runs later, while the warning is up inside Drag, so the answer and the keep choice
    // are captured by value. What it sees is left in the fixture's fields for the test to check
    // after the drop.
    return [this, answer, keep] {
      auto* d = dynamic_cast<CSymbolsInFontDlg*>(ui::Window::GetActive());
      ASSERT_NE(d, nullptr);
      ++warnings_;
      listed_ = d->names ? *d->names : std::vector<std::string>{};
      message_ = d->message;
      // The choice is a static of the dialog class, set before EndDialog so that it is in place
      // when the drop goes on with the answer.
      CSymbolsInFontDlg::KeepReplaced() = keep;
      d->EndDialog(answer);
    };
  }
  // Counted up by each warning step and not reset by Drag, so a test with several drops either
  // sets it to 0 itself or expects the running total.
  int warnings_ = 0;
  std::vector<std::string> listed_;
  std::string message_;
};

TEST_F(FontChartDrop, AnotherNumberOfMastersIsRefusedAndItsDropDoesNothing) {
  FCHART* target = Open(AddFont(LetterFont("Target")));
  auto two = LetterFont("Two masters");
  // One axis gives this font two masters against the target's one, the mismatch that the query has
  // to refuse.
  two->mm_space = std::make_unique<MMSPACE>();
  two->mm_space->AddAxis("Weight");
  FCHART* source = Open(AddFont(std::move(two)));
  ASSERT_TRUE(target && source);
  source->view().SelectRange('A', 'B');
  const std::vector<std::string> before = Names(*target->font());
  // The drop is sent in spite of the refusal, to check that the target also holds out against a
  // WMX_DROP it never agreed to.
  EXPECT_EQ(Drag(source, target, 'D', true), 0);
  EXPECT_FALSE(target->view().copyFlag());
  EXPECT_EQ(Names(*target->font()), before);
  EXPECT_TRUE(Received(WMX_UPDATEFONT).empty());
}

TEST_F(FontChartDrop, CtrlWithoutAltCopiesWithinAFontExceptInIndexMode) {
  FCHART* names = Open(AddFont(LetterFont("Names")));
  FCHART* index = Open(AddFont(IndexFont("Index", 6)));
  ASSERT_TRUE(names && index);
  struct Case {
    FCHART* window;
    bool ctrl, alt;
    bool copies;
  };
  // In the Names font a drop without keys moves, and Ctrl copies whether or not Alt is held with
  // it. In the Index font Ctrl does not copy, since a drop within that chart only reorders glyphs.
  for (const Case& c : {Case{names, false, false, false}, Case{names, true, false, true},
                        Case{names, true, true, true}, Case{index, true, false, false}}) {
    SCOPED_TRACE(std::string(c.window->font()->info.full_name.Get()) + (c.ctrl ? " Ctrl" : "") +
                 (c.alt ? " Alt" : ""));
    if (c.ctrl) Hold(ui::vk::kControl);
    if (c.alt) Hold(ui::vk::kMenu);
    EXPECT_EQ(Query(c.window, c.window), kAccepted);
    EXPECT_EQ(c.window->view().copyFlag(), c.copies);
    // The dragging chart shows the copy cursor over itself when it copies.
    CFontChart& chart = c.window->view();
    // Cells of the Names font are character codes, so 'A' is cell 65. Cells of the Index font are
    // glyph indices, so its first glyph is in cell 0.
    const int32_t cell = c.window == names ? 'A' : 0;
    chart.SelectRange(cell, cell);
    chart.EnsureVisible(cell);
    ui::Rect r;
    chart.GetCellRect(cell, &r);
    chart.StartDrag(r.left + 4, r.top + 4);
    ASSERT_TRUE(chart.dragging());
    // A missing cursor would load as null and could equal a null current cursor, making the
    // comparison below pass for nothing.
    ASSERT_NE(ui::LoadCursor(CFontChart::kCopyCursor), nullptr);
    EXPECT_EQ(ui::GetCursor() == ui::LoadCursor(CFontChart::kCopyCursor), c.copies);
    chart.CancelDrag();
    // Both keys are let go after every case, held or not, so that the next row starts from a clean
    // keyboard.
    Release(ui::vk::kMenu);
    Release(ui::vk::kControl);
  }

  // The drops themselves: a copy adds a glyph, an Index-mode Ctrl drop
  // reorders.
  Hold(ui::vk::kControl);
  // Ctrl stays down for both drops. The first adds a copy of A at Z, taking the font from 5 glyphs
  // to 6 with the original still at index 0. The second lifts g0 out and puts it back at index 3,
  // behind g1, g2 and g3.
  names->view().SelectRange('A', 'A');
  Drag(names, names, 'Z');
  EXPECT_EQ(names->font()->GlyphCount(), 6);
  EXPECT_EQ(names->font()->GlyphIndexAtCode('A'), 0) << "the original stays";
  index->view().SelectRange(0, 0);
  Drag(index, index, 3);
  EXPECT_EQ(Names(*index->font()), (std::vector<std::string>{"g1", "g2", "g3", "g0", "g4", "g5"}));
}

TEST_F(FontChartDrop, CursorFollowsCtrlPressedAndReleasedDuringTheDrag) {
  FCHART* window = Open(AddFont(LetterFont("Names")));
  ASSERT_NE(window, nullptr);
  CFontChart& chart = window->view();
  chart.SelectRange('A', 'A');
  // Key messages go to the window with the focus, so without this the chart would not hear of Ctrl
  // during the drag.
  chart.SetFocus();
  ui::Rect r;
  chart.GetCellRect('A', &r);
  chart.StartDrag(r.left + 4, r.top + 4);
  ASSERT_TRUE(chart.dragging());
  const ui::Cursor* copy = ui::LoadCursor(CFontChart::kCopyCursor);
  EXPECT_NE(ui::GetCursor(), copy) << "a move";
  Hold(ui::vk::kControl);
  EXPECT_EQ(ui::GetCursor(), copy) << "Ctrl pressed: a copy, before the mouse moves";
  Release(ui::vk::kControl);
  EXPECT_NE(ui::GetCursor(), copy);
  chart.CancelDrag();
}

TEST_F(FontChartDrop, SixtyThreeDroppedCellsAreToldOneByOneSixtyFourAtOnce) {
  // The limit lies between these two counts: 63 glyphs give 63 messages of their own, 64 give
  // none. Either way a single WMX_UPDATEFONT follows for the whole font.
  for (int count : {63, 64}) {
    SCOPED_TRACE(count);
    host_.sent.clear();
    FCHART* source = Open(AddFont(IndexFont("Many", count)));
    FCHART* target = Open(AddFont(LetterFont("Target")));
    ASSERT_TRUE(source && target);
    // Dropped from cell 100 on, the block lies clear of the target's letters A to E at 65 to 69,
    // so no warning comes up. With 63 glyphs it ends at cell 162, with 64 at 163.
    source->view().SelectRange(0, count - 1);
    ASSERT_EQ(Drag(source, target, 100), kAccepted);
    EXPECT_EQ(target->font()->GlyphCount(), 5 + count);
    // A dropped glyph may be told by either of two messages, so the two are added up instead of
    // relying on one.
    const size_t perGlyph =
        Received(WMX_FONTGLYPHCHANGED).size() + Received(WMX_GLYPHINFOCHANGED).size();
    EXPECT_EQ(perGlyph, count < 64 ? size_t(count) : 0u);
    const auto updates = Received(WMX_UPDATEFONT);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].wParam, ui::WPARAM(target->fontIndex()));
    EXPECT_EQ(updates[0].lParam, 4);
    EXPECT_EQ(target->view().FirstSelected(), 100);
    EXPECT_EQ(target->view().LastSelected(), 99 + count);
    EXPECT_TRUE(target->font()->modified);
  }
}

TEST_F(FontChartDrop, CopyIntoAFontOfOtherUnitsScalesAndDropsTrueTypeData) {
  auto from = LetterFont("Thousand");
  from->info.upm = 1000;
  GLYPH* a = from->GetGlyph(0);
  fixtures::AddNode(*a, nMOVE, {{100, 0}});
  fixtures::AddNode(*a, nLINE, {{400, 700}});
  a->ttData = std::make_unique<TTGLYPHDATA>();
  a->hintingProgram = {1, 2, 3};
  auto to = LetterFont("Big");
  to->info.upm = 2048;
  FCHART* target = Open(AddFont(std::move(to)));
  FCHART* source = Open(AddFont(std::move(from)));
  ASSERT_TRUE(source && target);
  // The source was opened last and is active, which makes the later check meaningful: only the
  // drag can have brought the target to the front.
  ASSERT_EQ(host_.MDIGetActive(), source);
  source->view().SelectRange('A', 'A');
  ASSERT_EQ(Drag(source, target, 'Z'), kAccepted);
  EXPECT_EQ(host_.MDIGetActive(), target) << "activated when the drag entered it";
  const GLYPH* copy = target->font()->GetGlyphByCode('Z');
  ASSERT_NE(copy, nullptr);
  // Coordinates grow by 2048 / 1000. The point (400, 700) becomes (819.2, 1433.6), rounded to
  // (819, 1434), and the width 500 becomes 1024.
  EXPECT_EQ(copy->GetNode(1)->Point(0, 0, 1), SPOINT(819, 1434));
  EXPECT_EQ(copy->Width(0), 1024);
  EXPECT_EQ(copy->ttData, nullptr);
  EXPECT_TRUE(copy->hintingProgram.empty());
  EXPECT_NE(source->font()->GetGlyph(0)->ttData, nullptr) << "the source keeps its own";
}

TEST_F(FontChartDrop, IndexModeBlockNearTheEndEndsAtTheLastCellAndIsSelected) {
  FCHART* window = Open(AddFont(IndexFont("Index", 10)), false, 0);
  ASSERT_NE(window, nullptr);
  window->view().SelectRange(0, 2);
  // Three cells dropped at cell 9 would need cells 9 to 11, but the chart ends at 9. The block is
  // moved back to cells 7 to 9, behind the seven glyphs that were not dragged.
  ASSERT_EQ(Drag(window, window, 9), kAccepted);
  EXPECT_EQ(Names(*window->font()),
            (std::vector<std::string>{"g3", "g4", "g5", "g6", "g7", "g8", "g9", "g0", "g1", "g2"}));
  EXPECT_EQ(window->view().FirstSelected(), 7);
  EXPECT_EQ(window->view().LastSelected(), 9);
  EXPECT_EQ(window->view().currentCell(), 9);
  EXPECT_EQ(warnings_, 0) << "a reordering asks nothing";
}

TEST_F(FontChartDrop, WarningCancelLeavesBothFontsAndReplaceKeepsOrRemoves) {
  struct Case {
    int answer;
    int keep;
    int glyphsAfter;
  };
  // Two glyphs land on two used cells of a font of five. Cancel leaves 5, replacing while keeping
  // the old ones gives 5 + 2 = 7, and replacing while removing them gives 5 - 2 + 2 = 5.
  for (const Case& c :
       {Case{ui::dlgid::kCancel, 1, 5}, Case{ui::dlgid::kOk, 1, 7}, Case{ui::dlgid::kOk, 0, 5}}) {
    SCOPED_TRACE(std::to_string(c.answer) + " keep " + std::to_string(c.keep));
    host_.sent.clear();
    FCHART* source = Open(AddFont(LetterFont("Source")));
    FCHART* target = Open(AddFont(LetterFont("Target")));
    ASSERT_TRUE(source && target);
    GLYPH* sourceA = source->font()->GetGlyph(0);
    // An odd width marks the source's A. Cell B of the target then tells which glyph it holds: 321
    // for the dropped one, 500 for its own.
    sourceA->SetWidth(0, 321);
    source->view().SelectRange('A', 'B');
    const std::vector<std::string> sourceNames = Names(*source->font());
    warnings_ = 0;
    {
      // The script has to be in place before the drop, because Drag does not return until the
      // warning is answered.
      dialog_host::Script script({AnswerWarning(c.answer, c.keep)});
      ASSERT_EQ(Drag(source, target, 'B'), kAccepted);
    }
    EXPECT_EQ(warnings_, 1);
    EXPECT_EQ(listed_, (std::vector<std::string>{"B", "C"}));
    EXPECT_EQ(message_,
              "You have dropped glyphs at the places used by the glyphs with names listed below");
    EXPECT_EQ(Names(*source->font()), sourceNames);
    EXPECT_EQ(target->font()->GlyphCount(), c.glyphsAfter);
    if (c.answer == ui::dlgid::kCancel) {
      EXPECT_EQ(target->font()->GetGlyphByCode('B')->Width(0), 500);
      EXPECT_TRUE(Received(WMX_UPDATEFONT).empty());
      EXPECT_FALSE(target->font()->modified);
    } else {
      EXPECT_EQ(target->font()->GetGlyphByCode('B')->Width(0), 321);
      // The two dropped glyphs are told by a different message depending on whether the replaced
      // glyphs stay in the font or go.
      EXPECT_EQ(Received(c.keep ? WMX_GLYPHINFOCHANGED : WMX_FONTGLYPHCHANGED).size(), 2u);
    }
  }
}

TEST_F(FontChartDrop, TargetClosedWhileItsWarningIsUpDropsNothing) {
  FCHART* source = Open(AddFont(LetterFont("Source")));
  const int32_t targetIndex = AddFont(LetterFont("Target"));
  FCHART* target = Open(targetIndex);
  ASSERT_TRUE(source && target);
  // The font outlives its window here, so its pointer is taken while the window can still be
  // asked. After the close, `target` itself must not be used.
  FONT* targetFont = target->font();
  const std::vector<std::string> before = Names(*targetFont);
  source->view().SelectRange('A', 'B');
  host_.sent.clear();
  {
    dialog_host::Script script({[&] {
      auto* d = dynamic_cast<CSymbolsInFontDlg*>(ui::Window::GetActive());
      ASSERT_NE(d, nullptr);
      ++warnings_;
      // The user closes the target window behind the warning, then answers.
      host_.answer = 1;
      target->Send(ui::msg::kClose);
      ASSERT_FALSE(ui::IsWindow(target));
      // Closing the target may have taken the warning down with it, so the dialog is ended only if
      // it still exists.
      if (ui::IsWindow(d)) d->EndDialog(ui::dlgid::kOk);
    }});
    ASSERT_EQ(Drag(source, target, 'B'), kAccepted);
  }
  EXPECT_EQ(warnings_, 1);
  EXPECT_EQ(Names(*targetFont), before);
  EXPECT_EQ(targetFont->GetGlyphByCode('B')->Width(0), 500);
  EXPECT_FALSE(targetFont->modified);
  EXPECT_TRUE(Received(WMX_UPDATEFONT).empty());
  ASSERT_TRUE(ui::IsWindow(source));
}

TEST_F(FontChartDrop, CopyIntoAnIndexModeChartOverGlyphsNowWarns) {
  FCHART* source = Open(AddFont(LetterFont("Source")));
  FCHART* target = Open(AddFont(IndexFont("Index", 4)), false, 0);
  ASSERT_TRUE(source && target);
  source->view().SelectRange('A', 'B');
  {
    dialog_host::Script script({AnswerWarning(ui::dlgid::kCancel, 1)});
    // A and B fall on cells 2 and 3, the last two of the four glyphs, so g2 and g3 are listed.
    ASSERT_EQ(Drag(source, target, 2), kAccepted);
  }
  EXPECT_EQ(warnings_, 1);
  EXPECT_EQ(listed_, (std::vector<std::string>{"g2", "g3"}));
  EXPECT_EQ(Names(*target->font()), (std::vector<std::string>{"g0", "g1", "g2", "g3"}));

  // Replace, keeping them: the old glyphs stay, behind the new ones.
  {
    dialog_host::Script script({AnswerWarning(ui::dlgid::kOk, 1)});
    ASSERT_EQ(Drag(source, target, 2), kAccepted);
  }
  EXPECT_EQ(warnings_, 2);
  EXPECT_EQ(target->font()->GlyphCount(), 6);

  // Shift adds the glyphs as new ones: nothing to ask.
  Hold(ui::vk::kShift);
  // Cells 0 and 1 are in use, yet no script is set up, since no warning may appear. The font grows
  // from 6 glyphs to 8.
  ASSERT_EQ(Drag(source, target, 0), kAccepted);
  EXPECT_EQ(warnings_, 2);
  EXPECT_EQ(target->font()->GlyphCount(), 8);
}

}  // namespace
