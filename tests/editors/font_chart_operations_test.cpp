// The font window's operations over its selection, driven through the
// window's command route: the confirmation and its count, progress from five
// cells on, undo points and refreshes at the limit of 64, a cancel in the
// progress, the report of glyphs of several masters the overlap commands
// leave alone, Autoreplacing with and without Ctrl, Mask to Master through
// its chooser, and the rules that enable the commands.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "appkit/message_dialog.h"
#include "appkit/progress.h"
#include "editors/font_window_host.h"
#include "editors/selection_operations.h"
#include "model/hints.h"
#include "platform/command.h"
#include "platform/window_testing.h"
#include "support/dialog_host.h"
#include "support/outline_fixtures.h"

namespace font_chart_operations_test {

using fontwindowtest::FontWindowFixture;
namespace so = selection_operations;

constexpr uint32_t kHorizontalMirror = 32908;
constexpr uint32_t kMergeContours = 32846;
constexpr uint32_t kToCubic = 32892;
constexpr uint32_t kClearMask = 32907;
constexpr uint32_t kAutoReplace = 33079;
constexpr uint32_t kMaskToMaster = 33146;
constexpr uint32_t kOptimize = 32911;
constexpr uint32_t kDecompose = 32925;

// A box that a horizontal mirror visibly turns.
constexpr const char* kWedge = "M 100,0; L 100,700; L 500,0";
// The mirror maps x to 600 - x, so 100 becomes 500 and 500 becomes 100. The order of the nodes is
// kept, which is why the outline now starts at 500,0.
constexpr const char* kWedgeMirrored = "move 500,0 | line 500,700 | line 100,0";

// n glyphs with a wedge each, shown at their indexes.
std::unique_ptr<FONT> WedgeFont(int n, int masters = 1) {
  auto font = std::make_unique<FONT>(0);
  for (int i = 0; i < n; ++i) {
    auto* glyph = new GLYPH(masters);
    glyph->SetName(("g" + std::to_string(i)).c_str());
    glyph->SetWidth(0, 600);
    fixtures::BuildOutline(*glyph, kWedge);
    font->glyphs.Append(&glyph, 1);
  }
  // In the index mode a cell's number is its glyph's index, so the tests can select cells and
  // check glyphs by the same numbers. The map is built after the glyphs are added because it has
  // to cover them.
  font->chart_mode = FONT::kIndexMode;
  font->BuildIndexCodeMap();
  return font;
}

class FontChartOperations : public FontWindowFixture {
 protected:
  // What a test may leave behind is global: the chooser, the progress and the state of the Ctrl
  // key. It is undone here so that a test that stops at a failed assertion does not affect the
  // next, and before the base class takes down its own part.
  void TearDown() override {
    so::SetMaskMasterChooser(nullptr);
    host_.onProgressStart = nullptr;
    if (g_StatusDlg) ProgressDestroy();
    ui::testing::KeyUp(ui::vk::kControl);
    FontWindowFixture::TearDown();
  }

  // Selects the first cells of the font, as many as asked. The record is cleared last, so the
  // messages of opening and selecting do not count as results of the command. A null return means
  // that the window did not open.
  FCHART* OpenOn(std::unique_ptr<FONT> font, int32_t selected) {
    FCHART* window = Open(AddFont(std::move(font)), false, 0);
    if (!window) return nullptr;
    window->view().ResetSelection();
    // The range includes both ends, hence the minus one, and a count of zero must not reach it as
    // the range 0 to -1.
    if (selected > 0) window->view().AddRange(0, selected - 1);
    host_.sent.clear();
    return window;
  }

  // Runs the command, answering the confirmation (Yes unless told) and
  // keeping its text; empty when none was shown.
  std::string Run(FCHART* window, uint32_t id, bool yes = true) {
    // The question runs inside RouteCommand, so the script has to be in place before the command
    // is sent, and the text is filled in by the time the command returns. The script refers to
    // this local text and must not outlive the function.
    std::string text;
    dialog_host::Script script({[&text, yes] {
      auto* question = dynamic_cast<CMsgDlg*>(ui::Window::GetActive());
      ASSERT_NE(question, nullptr);
      text = question->messageText;
      question->EndDialog(yes ? ui::dlgid::kOk : ui::dlgid::kCancel);
    }});
    EXPECT_TRUE(ui::RouteCommand(window, id));
    return text;
  }

  std::vector<int32_t> Refreshes() const {
    std::vector<int32_t> glyphs;
    // The index comes back through a signed type, so the value -1, sent as an unsigned parameter,
    // is -1 again in the list.
    for (const auto& s : Received(WMX_FONTGLYPHCHANGED))
      glyphs.push_back(int32_t(intptr_t(s.wParam)));
    return glyphs;
  }
  // Each undo point is announced by one message before its glyph changes, so counting the messages
  // counts the points.
  size_t UndoPoints() const { return Received(WMX_BEFOREGLYPHCHANGE).size(); }
};

TEST_F(FontChartOperations, ConfirmationCountsTheCellsAndProgressStartsAtFive) {
  // Four and five cells stand on either side of the threshold for the progress. With nothing
  // selected the question still says 1, yet the loop below expects no glyph to change.
  const struct {
    int32_t selected;
    const char* count;
    int progressRuns;
  } cases[] = {{0, "1", 0}, {4, "4", 0}, {5, "5", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selected);
    FCHART* window = OpenOn(WedgeFont(8), c.selected);
    ASSERT_NE(window, nullptr);
    // The progress window is created beforehand, as the main frame would have it, and the run
    // merely starts and ends it. The depth must be back at 0 afterwards, or the next run would be
    // nested in this one.
    ProgressCreate(&host_);
    int progressRuns = 0;
    host_.onProgressStart = [&progressRuns] { ++progressRuns; };
    const std::string text = Run(window, kHorizontalMirror);
    EXPECT_EQ(text, std::string("You will apply selected action to the ") + c.count +
                        " characters. This operation is not undoable.");
    EXPECT_EQ(progressRuns, c.progressRuns);
    EXPECT_EQ(ProgressDepth(), 0) << "the progress was ended";
    ProgressDestroy();
    // All eight glyphs are checked, so a glyph changed outside the selection is noticed as well as
    // one left out.
    for (int32_t g = 0; g < 8; ++g)
      EXPECT_EQ(fixtures::Describe(*window->font()->GetGlyph(g)) == kWedgeMirrored, g < c.selected)
          << g;
    window->Destroy();
  }
}

TEST_F(FontChartOperations, SixtyFourCellsGetUndoPointsAndOneRefreshSixtyFiveNoUndoPoints) {
  // At 64 cells each glyph gets its undo point, at 65 none does. In both cases one refresh with -1
  // replaces a separate refresh for each glyph.
  const struct {
    int32_t selected;
    size_t undoPoints;
    std::vector<int32_t> refreshes;
  } cases[] = {{64, 64, {-1}}, {65, 0, {-1}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selected);
    FCHART* window = OpenOn(WedgeFont(70), c.selected);
    ASSERT_NE(window, nullptr);
    Run(window, kHorizontalMirror);
    EXPECT_EQ(UndoPoints(), c.undoPoints);
    EXPECT_EQ(Refreshes(), c.refreshes);
    EXPECT_EQ(window->font()->modified, 1);
    // The last selected glyph and the one right after it are compared, which shows that a run over
    // the limit still covers exactly the selection.
    EXPECT_EQ(fixtures::Describe(*window->font()->GetGlyph(c.selected - 1)), kWedgeMirrored);
    EXPECT_NE(fixtures::Describe(*window->font()->GetGlyph(c.selected)), kWedgeMirrored);
    window->Destroy();
  }
}

TEST_F(FontChartOperations, NoInTheConfirmationChangesNothing) {
  FCHART* window = OpenOn(WedgeFont(3), 3);
  ASSERT_NE(window, nullptr);
  Run(window, kHorizontalMirror, false);
  EXPECT_EQ(UndoPoints(), 0u);
  EXPECT_TRUE(Refreshes().empty());
  EXPECT_EQ(fixtures::Describe(*window->font()->GetGlyph(0)),
            "move 100,0 | line 100,700 | line 500,0");
  // The font must not count as modified either, or closing it would ask to save a change that was
  // never made.
  EXPECT_EQ(window->font()->modified, 0);
}

// The program goes on while the question is up; a window closed meanwhile
// changes nothing even when the user then says yes.
TEST_F(FontChartOperations, AWindowClosedDuringTheConfirmationChangesNothing) {
  // Six cells are enough for the progress to start, so the depth of 0 at the end has meaning.
  FCHART* window = OpenOn(WedgeFont(6), 6);
  ASSERT_NE(window, nullptr);
  // The pointer is fetched while the window exists, because the window can no longer be asked for
  // it after the command.
  FONT* font = window->font();
  dialog_host::Script script({[window] {
    auto* question = dynamic_cast<CMsgDlg*>(ui::Window::GetActive());
    ASSERT_NE(question, nullptr);
    // The window goes before the question is answered, so the command must check that it still
    // exists when the question returns, before it touches the selection or the font.
    window->Destroy();
    question->EndDialog(ui::dlgid::kOk);
  }});
  EXPECT_TRUE(ui::RouteCommand(window, kHorizontalMirror));
  EXPECT_EQ(UndoPoints(), 0u);
  EXPECT_NE(fixtures::Describe(*font->GetGlyph(0)), kWedgeMirrored);
  EXPECT_EQ(ProgressDepth(), 0);
}

// The Cancel waits in the queue as the progress opens; the pump before the
// first glyph's position delivers it, so the run stops after that glyph.
TEST_F(FontChartOperations, CancelKeepsTheGlyphsChangedAndSendsTheClosingRefresh) {
  // With 64 cells the run is still within the limit for undo points, so their number tells how
  // many glyphs were reached before the stop.
  FCHART* window = OpenOn(WedgeFont(70), 64);
  ASSERT_NE(window, nullptr);
  ProgressCreate(&host_);
  host_.onProgressStart = [] {
    // The message is posted and not sent, so it waits until the run itself lets the queue through.
    // Sending it would cancel before the first glyph was due.
    if (g_StatusDlg) ui::PostMessage(g_StatusDlg, ui::msg::kCommand, 1207, 0);
  };
  Run(window, kHorizontalMirror);
  FONT* font = window->font();
  EXPECT_EQ(fixtures::Describe(*font->GetGlyph(0)), kWedgeMirrored);
  EXPECT_NE(fixtures::Describe(*font->GetGlyph(1)), kWedgeMirrored);
  EXPECT_EQ(UndoPoints(), 1u);
  // The first glyph did change, so the display has to be refreshed although the run was cut short.
  EXPECT_EQ(Refreshes(), (std::vector<int32_t>{-1}));
  EXPECT_EQ(ProgressDepth(), 0);
}

TEST_F(FontChartOperations, OverlapCommandsReportGlyphsOfSeveralMasters) {
  for (const int masters : {1, 2}) {
    SCOPED_TRACE(masters);
    std::vector<std::string> messages;
    // This has to be in place before the command runs, as it answers the report and keeps its
    // text.
    dialog_host::AnswerMessagesOk(messages);
    FCHART* window = OpenOn(WedgeFont(4, masters), 3);
    ASSERT_NE(window, nullptr);
    const std::string before = fixtures::DescribeAll(*window->font()->GetGlyph(0));
    Run(window, kMergeContours);
    if (masters == 1) {
      EXPECT_TRUE(messages.empty());
      EXPECT_EQ(UndoPoints(), 3u);
    } else {
      // Three of the four glyphs are selected, so the 3 in the report counts the selection and not
      // the font. The glyphs are passed over before an undo point is made, which leaves none for
      // glyphs that did not change.
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(messages[0],
                "3 glyphs have more than one master and were left unchanged: this operation "
                "works on glyphs of one master only.");
      EXPECT_EQ(UndoPoints(), 0u);
      EXPECT_EQ(fixtures::DescribeAll(*window->font()->GetGlyph(0)), before);
    }
    window->Destroy();
  }
}

TEST_F(FontChartOperations, AutoreplacingRebuildsEveryProgramOnlyWithCtrl) {
  for (const bool ctrl : {false, true}) {
    SCOPED_TRACE(ctrl ? "Ctrl" : "no Ctrl");
    auto font = WedgeFont(0);
    auto* glyph = new GLYPH(1);
    font->glyphs.Append(&glyph, 1);
    // The glyph was added after the font was made, so the map built then was empty and has to be
    // built again for the cell to exist.
    font->BuildIndexCodeMap();
    // Two contours on hints that touch, with a program that separates them:
    // the glyph needs no new one, and a new one would be empty.
    fixtures::BuildOutline(*glyph,
                           "M 0,0; L 100,0; L 100,50; L 0,50; "
                           "M 200,50; L 300,50; L 300,100; L 200,100");
    glyph->hints = std::make_unique<HINTSET>(1);
    // The hints cover 0 to 50 and 50 to 100 and meet at 50, one for each contour.
    const SHINT low(0, 50), high(50, 50);
    glyph->hints->Hints(1).Append(&low, 1);
    glyph->hints->Hints(1).Append(&high, 1);
    // The program sets the first hint, then changes to hint 1 at node 4. The first contour has
    // nodes 0 to 3, so node 4 is where the second one starts.
    REPLACERECORD records[3];
    records[0].type = REPLACERECORD::kHorizontal;
    records[1].type = REPLACERECORD::kPoint;
    records[1].index = 4;
    records[2].type = REPLACERECORD::kHorizontal;
    records[2].index = 1;
    glyph->hints->replaceTable.Append(records, 3);
    ASSERT_EQ(glyph->NeedsHintReplacement(), 0);
    FCHART* window = OpenOn(std::move(font), 1);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(Enabled(window, kAutoReplace));
    // The key state follows the key as the queue hands it out.
    if (ctrl) ui::testing::KeyDown(ui::vk::kControl);
    ui::testing::RunUntilIdle();
    Run(window, kAutoReplace);
    ui::testing::KeyUp(ui::vk::kControl);
    ui::testing::RunUntilIdle();
    // Without Ctrl the glyph is left as it is, with its three records. With Ctrl the program is
    // built anew and comes out empty, as the check above found that none is needed. The undo point
    // is made either way.
    EXPECT_EQ(window->font()->GetGlyph(0)->hints->replaceTable.count, ctrl ? 0 : 3);
    EXPECT_EQ(UndoPoints(), 1u);
    window->Destroy();
  }
}

TEST_F(FontChartOperations, MaskToMasterRunsOnTheChoiceAndNotAfterCancel) {
  auto font = WedgeFont(2);
  // Glyph 0 starts at 100,0 and its mask at 110,0, ten units away, while the mask of glyph 1
  // starts at 500,0, which is 400 units away.
  for (int32_t g = 0; g < 2; ++g) {
    GLYPH* glyph = font->GetGlyph(g);
    glyph->mask = std::make_unique<CONTOUR>(1);
    // Glyph 0's mask starts near its own start, glyph 1's far from it.
    fixtures::BuildOutline(*glyph->mask,
                           g == 0 ? "M 110,0; L 110,600; L 450,0" : "M 500,0; L 100,700; L 100,0");
  }
  FCHART* window = OpenOn(std::move(font), 2);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(Enabled(window, kMaskToMaster));

  int asked = 0;
  // Returning false stands for Cancel. The command then ends without asking for confirmation,
  // which is why it is routed directly here and not through Run.
  so::SetMaskMasterChooser([&asked](FONT*, so::MASK_MASTER_CHOICE*) {
    ++asked;
    return false;
  });
  EXPECT_TRUE(ui::RouteCommand(window, kMaskToMaster));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(UndoPoints(), 0u);

  so::SetMaskMasterChooser([](FONT* chosenFor, so::MASK_MASTER_CHOICE* choice) {
    EXPECT_NE(chosenFor, nullptr);
    choice->master = 0;
    choice->mode = 0;
    return true;
  });
  // After a choice the usual confirmation follows, and Run answers it with yes. The glyph whose
  // mask starts near takes over the mask's outline, and the other keeps its own.
  Run(window, kMaskToMaster);
  FONT* f = window->font();
  EXPECT_EQ(fixtures::Describe(*f->GetGlyph(0)), fixtures::Describe(*f->GetGlyph(0)->mask));
  EXPECT_EQ(fixtures::Describe(*f->GetGlyph(1)), "move 100,0 | line 100,700 | line 500,0");
}

TEST_F(FontChartOperations, CommandsAreEnabledByWhatTheSelectedGlyphsHold) {
  auto font = WedgeFont(3);
  // One glyph of the three has a mask, so the cases can tell a selection that includes it from one
  // that does not.
  font->GetGlyph(2)->mask = std::make_unique<CONTOUR>(1);
  fixtures::BuildOutline(*font->GetGlyph(2)->mask, kWedge);
  FCHART* window = OpenOn(std::move(font), 0);
  ASSERT_NE(window, nullptr);
  // One suitable glyph in the selection is enough: cells 1 and 2 allow clearing the mask although
  // glyph 1 has none, while cells 0 and 1 do not. The wedges have straight lines and no hints,
  // which accounts for the last rows.
  const struct {
    int32_t first, last;
    uint32_t id;
    bool enabled;
  } cases[] = {
      {-1, -1, kHorizontalMirror, false},  // nothing selected
      {0, 0, kHorizontalMirror, true},
      {0, 0, kOptimize, true},
      {0, 1, kClearMask, false},
      {1, 2, kClearMask, true},
      {0, 1, kMaskToMaster, false},
      {2, 2, kMaskToMaster, true},
      {0, 2, kToCubic, false},  // no quadratic nodes anywhere
      {0, 2, kDecompose, false},
      {0, 2, kAutoReplace, false},
  };
  for (const auto& c : cases) {
    // The selection is emptied for each case because AddRange adds to what is already selected. A
    // first cell of -1 leaves it empty.
    window->view().ResetSelection();
    if (c.first >= 0) window->view().AddRange(c.first, c.last);
    EXPECT_EQ(Enabled(window, c.id), c.enabled) << c.id << " on " << c.first << ".." << c.last;
  }
}

}  // namespace font_chart_operations_test
