// The metrics window in a stand-in main frame (an MDI frame that answers the
// registry's fonts, keeps the undo points as the program's does and records
// what the window tells it): its toolbar and bars, the controls each mode
// shows, Prev and Next, the fonts it follows (closing, renumbering,
// attaching again, another master count), the master box of a one-master
// font, the bar's edits of widths, sidebearings, kerning and the underline,
// Undo and Redo, the size box and the text a drop of glyphs writes.
#include "editors/metrics_frame.h"
#include "editors/metrics_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "appkit/document_windows.h"
#include "appkit/wmx_messages.h"
#include "editors/editors_test_support.h"
#include "editors/metrics_frame_host.h"
#include "model/contour.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/mmspace.h"
#include "model/program_options.h"
#include "model/strings.h"
#include "platform/application.h"
#include "platform/command.h"
#include "platform/controls_bars.h"
#include "platform/controls_lists.h"
#include "platform/docking.h"
#include "platform/sound.h"
#include "platform/window_testing.h"
#include "registry/font_registry.h"
#include "support/outline_fixtures.h"
#include "views/draw_resources.h"

namespace metrics_frame_test {

using metricsframetest::AddBox;
using metricsframetest::MetricsHost;
using metricsframetest::SpacingFont;
using namespace metricsframetest::glyphs;

using Sent = editorstest::SentMessage;

// Drives a metrics window through the messages, commands and control notices that its frame,
// panels and bar would send, then compares three sides of the result: the view's state, the text
// and placement of the bar's controls, and the messages recorded in host_. A test puts generated
// fonts into g_FontRegistry before it opens a window on one of them by index. A mode command has
// to come before SetCurrent, because changing the mode drops the current position. Where messages
// are counted, host_.sent is cleared just before the step being measured. The registry, g_Options
// and g_PreviewPointSize are globals, so the window and the test see each other's changes to them
// at once.
class MetricsFrame : public metricsframetest::MetricsFrameFixture {};

// ---------------------------------------------------------------------------
// The window

TEST_F(MetricsFrame, TheToolbarCarriesTheMacroBarAndTheDialogBarSitsAboveTheView) {
  const int32_t index = AddFont(SpacingFont("Spacing Sans", 1));
  FPREVIEW* window = Open(index, "AV");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Send(WMX_GETWINDOWKIND), kMetricsWindowKind);
  EXPECT_EQ(window->GetText(), "Preview/Metrics - Spacing Sans");
  EXPECT_NE(window->Send(ui::msg::kGetIcon, ui::icon::kSmall), 0);
  EXPECT_EQ(window->view().id(), WPREVIEW::kViewId);
  EXPECT_EQ(window->view().font(), g_FontRegistry.GetFont(index));
  EXPECT_EQ(ViewText(window), u"AV");
  EXPECT_EQ(BoxText(window, DPREVIEW::kTextBox), "AV");
  EXPECT_EQ(BoxText(window, DPREVIEW::kSizeBox), "96");
  EXPECT_EQ(window->view().mode(), metrics_mode::kPreview);
  // Opening the window leaves the keyboard focus on the view, not on the text or size box of the
  // bar.
  EXPECT_EQ(ui::Window::GetFocus(), &window->view());
  // The main frame hears that a font is attached.
  EXPECT_EQ(host_.Received(WMX_UICOMMAND).back(), (Sent{WMX_UICOMMAND, 2, 1}));

  ui::ToolBar* bar = window->toolBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->id(), FPREVIEW::kToolBarId);
  EXPECT_EQ(bar->GetText(), "Preview Window");
  ui::ToolBarCtrl* buttons = bar->GetToolBarCtrl();
  EXPECT_EQ(buttons->GetButtonCount(), 18);
  // The macro bar has no button of its own. It is a child window laid over a reserved toolbar
  // item, so the slot is found by its command id and its rectangle is compared with the bar's:
  // same left edge, and a slot exactly as wide as the bar.
  const int slot = buttons->CommandToIndex(int(FPREVIEW::kMacroBarSlot));
  ASSERT_GE(slot, 0);
  ui::Rect place;
  ASSERT_TRUE(buttons->GetItemRect(slot, &place));
  DPREVIEWMACRO& macro = window->macroBar();
  EXPECT_EQ(macro.GetParent(), buttons);
  EXPECT_EQ(macro.owner, window);
  EXPECT_EQ(macro.GetRectInParent().left, place.left);
  EXPECT_EQ(place.Width(), macro.GetWindowRect().Width());
  ASSERT_NE(macro.macroList(), nullptr);
  EXPECT_EQ(macro.macroList()->GetCurSel(), 0);

  // The dialog bar spans the window under the toolbar; the view takes the
  // rest.
  const ui::Rect client = window->GetClientRect();
  const ui::Rect dialog = window->bar().GetRectInParent();
  const ui::Rect view = window->view().GetRectInParent();
  // The dialog bar starts where the top dock bar ends, so this holds for whatever height the
  // toolbar takes.
  EXPECT_EQ(dialog.top, ui::GetDockBar(window, ui::idw::kDockBarTop)->GetRectInParent().bottom);
  EXPECT_EQ(dialog.right, client.right);
  EXPECT_EQ(view.top, dialog.bottom);
  EXPECT_EQ(view.right, client.right);
  EXPECT_EQ(view.bottom, client.bottom);
  // The "..." button keeps its distance from the right edge; the text box
  // stretches up to it.
  const ui::Rect button = window->bar().GetDlgItem(DPREVIEW::kOptionsButton)->GetRectInParent();
  // The button's top offset serves as the margin on all these sides: the gap to the right edge
  // equals button.top, and the text box ends one more button.top to the left of the button.
  EXPECT_EQ(dialog.Width() - button.right, button.top);
  EXPECT_EQ(window->bar().GetDlgItem(DPREVIEW::kTextBox)->GetRectInParent().right,
            button.left - button.top);
}

// All rows run on one window, so each starts from the mode and underline state the row before it
// left. That makes the order matter: the last row shows that the pair controls of the row above it
// go away again.
TEST_F(MetricsFrame, EachModeShowsItsControlsAndThoseOfTheCurrentPosition) {
  const int32_t index = AddFont(SpacingFont("Two Masters", 2));
  FPREVIEW* window = Open(index, "AVAV");
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->view().positionCount(), 4);
  const std::set<int> master = {1201, 1213};
  const std::set<int> metrics = {1215, 1224, 1174, 1217, 1225, 1175, 1218, 1230, 1176};
  const std::set<int> pair = {1210, 1226, 1173};
  const std::set<int> pairs = {1211, 1234};
  const std::set<int> underline = {1214, 1228, 1171, 1216, 1229, 1172};
  // Builds the union of id sets. The comparison further down is for equality, so a control shown
  // by mistake fails a row just as a missing one does.
  auto join = [](std::initializer_list<std::set<int>> parts) {
    std::set<int> all;
    for (const auto& p : parts)
      all.insert(p.begin(), p.end());
    return all;
  };
  struct Case {
    const char* name;
    uint32_t command;
    int32_t current;
    bool underlineOn;
    std::set<int> shown;
  };
  // A current value of -1 means that no position is made current. Metrics adds the glyph's
  // controls only with a current glyph, and Kerning adds the pair's only with a current pair,
  // while the master controls are shown in both modes either way.
  const Case cases[] = {
      {"Preview", 32950, -1, false, {1227}},
      {"Preview with the underline", 32950, -1, true, join({{1227}, underline})},
      {"Metrics", 32948, -1, false, master},
      {"Metrics with a glyph", 32948, 1, false, join({master, metrics})},
      {"Kerning", 32949, -1, false, join({master, pairs})},
      {"Kerning with a pair", 32949, 0, false, join({master, pairs, pair})},
      {"Metrics again, from a pair", 32948, -1, false, master},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(ui::RouteCommand(window, c.command));
    // Every mode change clears the current position.
    EXPECT_EQ(window->view().current(), -1);
    if (c.current >= 0) window->view().SetCurrent(c.current);
    // The box is clicked only when the wanted state differs from the view's. In these rows that
    // happens twice: on for the second row, and off again for the third.
    if (c.underlineOn != (window->view().showUnderline() != 0)) {
      // The check mark is set first and the click notice is sent by hand after it, so the bar
      // finds the new state when it handles the click.
      window->bar().CheckDlgButton(DPREVIEW::kUnderlineCheck, c.underlineOn ? 1 : 0);
      window->bar().Send(
          ui::msg::kCommand, ui::MakeWParam(uint16_t(DPREVIEW::kUnderlineCheck), ui::bn::kClicked),
          reinterpret_cast<ui::LPARAM>(window->bar().GetDlgItem(DPREVIEW::kUnderlineCheck)));
    }
    EXPECT_EQ(ShownModeControls(window), c.shown);
    // The rows of the mode list stand in the order of the mode values, so the selection can be
    // compared with the mode directly. Reordering either one breaks this.
    EXPECT_EQ(window->bar().modeList()->GetCurSel(), int(window->view().mode()));
  }
  // The mode list chooses as the commands do.
  window->bar().modeList()->SetCurSel(2);
  window->bar().Send(ui::msg::kCommand,
                     ui::MakeWParam(uint16_t(DPREVIEW::kModeList), ui::cbn::kSelChange),
                     reinterpret_cast<ui::LPARAM>(window->bar().modeList()));
  EXPECT_EQ(window->view().mode(), metrics_mode::kKerning);
  EXPECT_EQ(ShownModeControls(window), join({master, pairs}));
}

TEST_F(MetricsFrame, PrevAndNextStayWithinTheGlyphsOrPairsOfTheLine) {
  const int32_t index = AddFont(SpacingFont("Spacing Sans", 1));
  FPREVIEW* window = Open(index, "AVAV");
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->view().positionCount(), 4);
  struct Case {
    uint32_t mode;
    int32_t current;
    bool prev, next;
  };
  // With four positions, Metrics mode can step through 0 to 3, so Next goes off at 3. A pair is
  // named by its left glyph, so Kerning has only pairs 0 to 2 and Next already goes off at 2.
  // Position 3 starts no pair, yet Prev still leads back from it. With no current position both
  // are off.
  const Case cases[] = {
      {32950, -1, false, false}, {32948, -1, false, false}, {32948, 0, false, true},
      {32948, 2, true, true},    {32948, 3, true, false},   {32949, 0, false, true},
      {32949, 1, true, true},    {32949, 2, true, false},   {32949, 3, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode command " << c.mode << ", position " << c.current);
    // The command is routed even when the mode is the same as in the row before, which leaves rows
    // with -1 without a current position.
    ui::RouteCommand(window, c.mode);
    if (c.current >= 0) window->view().SetCurrent(c.current);
    EXPECT_EQ(Enabled(window, 32863), c.prev);
    EXPECT_EQ(Enabled(window, 32864), c.next);
  }
  // Next and Prev move the current position; so does the view's Ctrl+wheel.
  ui::RouteCommand(window, 32948);
  window->view().SetCurrent(1);
  ui::RouteCommand(window, 32864);
  EXPECT_EQ(window->view().current(), 2);
  ui::RouteCommand(window, 32863);
  EXPECT_EQ(window->view().current(), 1);
  // These two ids arrive as plain command messages to the window: 32952 steps forward from 1 to 2
  // and 32951 steps back to 1, the same moves as Next and Prev.
  window->Send(ui::msg::kCommand, 32952, 0);
  EXPECT_EQ(window->view().current(), 2);
  window->Send(ui::msg::kCommand, 32951, 0);
  EXPECT_EQ(window->view().current(), 1);
  // Metrics mode offers Auto Metrics, not yet a Quick Open, and neither
  // Reset Kerning nor the expansion of class kerning.
  EXPECT_TRUE(Enabled(window, 33105));
  for (uint32_t id : {33104u, 33106u, 33553u})
    EXPECT_FALSE(Enabled(window, id)) << id;
}

TEST_F(MetricsFrame, WhatTheWindowAnswersForItsFontGlyphAndMaster) {
  const int32_t index = AddFont(SpacingFont("Two Masters", 2));
  FPREVIEW* window = Open(index, "AV");
  ASSERT_NE(window, nullptr);
  // The first argument picks the form of the answer: 0 gives the registry index, 1 gives the font
  // pointer.
  EXPECT_EQ(window->Send(WMX_GETFONT, 0), index);
  EXPECT_EQ(window->Send(WMX_GETFONT, 1),
            reinterpret_cast<ui::LRESULT>(g_FontRegistry.GetFont(index)));
  // The answer is the address of the view's own blend, so a caller reads the live values and must
  // not keep the pointer beyond the window's life.
  EXPECT_EQ(window->Send(WMX_GETBLEND), reinterpret_cast<ui::LRESULT>(&window->view().blend()));
  EXPECT_EQ(window->Send(WMX_QUERY, 4), 1);
  // A current glyph counts outside Preview mode only.
  ui::RouteCommand(window, 32948);
  window->view().SetCurrent(1);
  EXPECT_EQ(window->Send(WMX_GETGLYPH), kV);
  ui::RouteCommand(window, 32950);
  // Entering Preview has cleared the position, so the index is put back by hand. The answer is
  // still -1, which shows that the mode decides and not just a missing index.
  window->view().setCurrentIndex(1);
  EXPECT_EQ(window->Send(WMX_GETGLYPH), -1);

  // The master from the Masters panel: the box follows, the panel hears.
  host_.sent.clear();
  EXPECT_EQ(window->Send(WMX_SETCURRENTMASTER, 0, 1), 0);
  EXPECT_EQ(window->view().master(), 1);
  EXPECT_EQ(window->Send(WMX_GETVIEWSTATE), 1);
  EXPECT_EQ(window->bar().masterList()->GetCurSel(), 1);
  // Comparing the whole list proves that the main frame is told exactly once. A second notice
  // would fail here even if it carried the same values.
  EXPECT_EQ(host_.Received(WMX_SETCURRENTMASTER),
            (std::vector<Sent>{{WMX_SETCURRENTMASTER, 1, 1}}));
  // A blend from the Axis panel is the view's own copy.
  WEIGHTVECTOR blend(2);
  blend.SetMaster(1);
  EXPECT_EQ(window->Send(WMX_BLENDCHANGED, 0, reinterpret_cast<ui::LPARAM>(&blend)), 0);
  EXPECT_EQ(window->view().blend().x[1], blend.x[1]);
  // With 1 as the first argument the same blend is turned down with -1, where 0 accepted it.
  EXPECT_EQ(window->Send(WMX_BLENDCHANGED, 1, reinterpret_cast<ui::LPARAM>(&blend)), -1);
}

// ---------------------------------------------------------------------------
// Fonts coming and going

TEST_F(MetricsFrame, ClosingAFontRenumbersLaterWindowsAndClosesItsOwn) {
  // The fonts get indexes 0, 1 and 2, so removing font 1 leaves one font before the gap and one
  // after it.
  for (const char* name : {"Zero", "One", "Two"})
    AddFont(SpacingFont(name, 1));
  FPREVIEW* one = Open(1, "A");
  FPREVIEW* two = Open(2, "V");
  ASSERT_NE(one, nullptr);
  ASSERT_NE(two, nullptr);
  // The pointer is fetched before the removal, because afterwards the same font is found at index
  // 1 and no longer at 2.
  FONT* third = g_FontRegistry.GetFont(2);

  // The registry frees the font before the windows hear of it.
  g_FontRegistry.RemoveFont(1);
  // The argument is the index the font had before it was removed. A window on a later font answers
  // 0, stays open and lowers its index from 2 to 1, still holding the same font.
  EXPECT_EQ(two->Send(WMX_CLOSEFONT, 1), 0);
  EXPECT_EQ(two->fontIndex(), 1);
  EXPECT_EQ(two->font(), third);
  // A window on the closed font answers 1 and lets go of it at once: the index becomes -1 and the
  // pointer null. The window itself can still be asked things here, since it goes away only when
  // the queue runs.
  EXPECT_EQ(one->Send(WMX_CLOSEFONT, 1), 1);
  EXPECT_EQ(one->fontIndex(), -1);
  EXPECT_EQ(one->font(), nullptr);
  EXPECT_EQ(one->Send(WMX_QUERY, 4), 0);
  ui::testing::RunUntilIdle();
  const std::vector<ui::MDIChildWindow*> left = host_.client()->MDIChildren();
  // From here on the variable is used only as an address to search for. The window behind it is
  // gone and must not be called.
  EXPECT_EQ(std::count(left.begin(), left.end(), one), 0);
  EXPECT_EQ(std::count(left.begin(), left.end(), two), 1);

  // All fonts closed.
  EXPECT_EQ(two->Send(WMX_CLOSEFONT, ui::WPARAM(-1)), 1);
  ui::testing::RunUntilIdle();
  EXPECT_TRUE(host_.client()->MDIChildren().empty());
}

// One window is attached in turn to the same font, to one with an equal master count, to one with
// a different count, and to none. Master 1 and the quick-save mark are set beforehand so that
// keeping them can be told from falling back to 0.
TEST_F(MetricsFrame, AttachingAgainKeepsWhatBelongsToTheSameFont) {
  const int32_t twoA = AddFont(SpacingFont("Two A", 2));
  const int32_t twoB = AddFont(SpacingFont("Two B", 2));
  const int32_t one = AddFont(SpacingFont("One", 1));
  FPREVIEW* window = Open(twoA, "AV");
  ASSERT_NE(window, nullptr);
  window->Send(WMX_SETCURRENTMASTER, 0, 1);
  window->setQuickSaved(1);

  // The same font again: the quick save still counts, the master stays.
  g_FontRegistry.current = twoA;
  window->Send(WMX_SETFONT, ui::WPARAM(twoA));
  EXPECT_EQ(window->quickSaved(), 1);
  EXPECT_EQ(window->view().master(), 1);
  // Another font of as many masters: the quick save is not its own.
  g_FontRegistry.current = twoB;
  window->Send(WMX_SETFONT, ui::WPARAM(twoB));
  EXPECT_EQ(window->fontIndex(), twoB);
  EXPECT_EQ(window->quickSaved(), 0);
  // Master 1 survives the change of font because both fonts have two masters, so the index is
  // still in range.
  EXPECT_EQ(window->view().master(), 1);
  EXPECT_EQ(window->GetText(), "Preview/Metrics - Two B");
  // Another master count: back at master 0.
  g_FontRegistry.current = one;
  window->Send(WMX_SETFONT, ui::WPARAM(one));
  EXPECT_EQ(window->view().master(), 0);
  // The whole list is read back, so entries left over from the two-master font would show up next
  // to the single one expected.
  std::vector<std::string> items;
  for (int i = 0; i < window->bar().masterList()->GetCount(); ++i)
    items.push_back(window->bar().masterList()->GetLBText(i));
  EXPECT_EQ(items, std::vector<std::string>{"Single master"});
  // No font: only the title's first words.
  window->Send(WMX_SETFONT, ui::WPARAM(-1));
  EXPECT_EQ(window->fontIndex(), -1);
  EXPECT_EQ(window->GetText(), "Preview/Metrics");
  // The notice carries 0 as its last value when the font is detached, against 1 when one is
  // attached.
  EXPECT_EQ(host_.Received(WMX_UICOMMAND).back(), (Sent{WMX_UICOMMAND, 2, 0}));
}

// The window opens on the two-master font so that the recorded positions are the unshifted ones.
// Metrics mode is chosen because Preview hides the master box whatever the font.
TEST_F(MetricsFrame, AOneMasterFontHidesTheMasterBoxAndTheValuesMoveIntoItsPlace) {
  const int32_t two = AddFont(SpacingFont("Two", 2));
  const int32_t one = AddFont(SpacingFont("One", 1));
  FPREVIEW* window = Open(two, "AV");
  ASSERT_NE(window, nullptr);
  ui::RouteCommand(window, 32948);
  DPREVIEW& bar = window->bar();
  // A distance of 0 would let the position checks below pass without anything having moved.
  ASSERT_GT(bar.shiftDistance(), 0);
  // The shift equals the right edge of the master list, so controls that stood to the right of it
  // slide left by the whole strip up to that edge.
  EXPECT_EQ(bar.shiftDistance(), bar.GetDlgItem(DPREVIEW::kMasterList)->GetRectInParent().right);
  const int moved[] = {1215, 1217, 1218, 1210, 1224, 1225, 1230,
                       1174, 1175, 1176, 1173, 1211, 1234, 1226};
  std::vector<int32_t> before;
  for (int id : moved)
    before.push_back(bar.GetDlgItem(id)->GetRectInParent().left);
  const int32_t stay = bar.GetDlgItem(DPREVIEW::kPositionBox)->GetRectInParent().left;

  g_FontRegistry.current = one;
  window->Send(WMX_SETFONT, ui::WPARAM(one));
  EXPECT_EQ(bar.masterSelectorHidden(), 1);
  EXPECT_FALSE(Shown(window, 1201));
  EXPECT_FALSE(Shown(window, 1213));
  for (size_t i = 0; i < std::size(moved); ++i)
    EXPECT_EQ(bar.GetDlgItem(moved[i])->GetRectInParent().left, before[i] - bar.shiftDistance())
        << moved[i];
  EXPECT_EQ(bar.GetDlgItem(DPREVIEW::kPositionBox)->GetRectInParent().left, stay);
  // Metrics mode again on the one-master font: still no master box.
  ui::RouteCommand(window, 32949);
  ui::RouteCommand(window, 32948);
  EXPECT_FALSE(Shown(window, 1201));

  g_FontRegistry.current = two;
  window->Send(WMX_SETFONT, ui::WPARAM(two));
  EXPECT_EQ(bar.masterSelectorHidden(), 0);
  EXPECT_TRUE(Shown(window, 1201));
  EXPECT_TRUE(Shown(window, 1213));
  EXPECT_TRUE(bar.GetDlgItem(1201)->IsEnabled());
  // Going back puts every listed control on its exact old position, so the shift is undone in full
  // and does not add up over repeated changes of font.
  for (size_t i = 0; i < std::size(moved); ++i)
    EXPECT_EQ(bar.GetDlgItem(moved[i])->GetRectInParent().left, before[i]) << moved[i];
}

// ---------------------------------------------------------------------------
// The bar's edits

TEST_F(MetricsFrame, ATypedWidthKeepsTheLeftSidebearingAndMovesTheRight) {
  const int32_t index = AddFont(SpacingFont("Two Masters", 2));
  FPREVIEW* window = Open(index, "AV");
  ASSERT_NE(window, nullptr);
  ui::RouteCommand(window, 32948);
  window->Send(WMX_SETCURRENTMASTER, 0, 1);
  window->view().SetCurrent(0);
  // Master 1 of "A": box 60..460 in an advance of 500.
  EXPECT_EQ(BoxText(window, DPREVIEW::kLeftBox), "60");
  EXPECT_EQ(BoxText(window, DPREVIEW::kRightBox), "40");
  EXPECT_EQ(BoxText(window, DPREVIEW::kWidthBox), "500");
  host_.sent.clear();

  // The outline stays at 60..460 and only the advance changes, so the right sidebearing becomes
  // 560 - 460 = 100.
  Type(window, DPREVIEW::kWidthBox, "560");
  GLYPH* a = Glyph(index, kA);
  EXPECT_EQ(a->Width(1), 560);
  EXPECT_EQ(a->Width(0), 500);  // the other master stays
  EXPECT_EQ(FirstX(a, 1), 60);
  EXPECT_EQ(BoxText(window, DPREVIEW::kRightBox), "100");
  EXPECT_EQ(BoxText(window, DPREVIEW::kLeftBox), "60");
  // One edit asks for one undo point, naming the glyph, and is followed by one change notice. Two
  // undo points would make the user press Undo twice for a single edit.
  EXPECT_EQ(host_.Received(WMX_BEFOREGLYPHCHANGE),
            (std::vector<Sent>{{WMX_BEFOREGLYPHCHANGE, kA, 0}}));
  EXPECT_EQ(host_.Received(WMX_FONTGLYPHCHANGED).size(), 1u);

  // An empty left box counts as 0: the outline moves left, the width with it.
  host_.sent.clear();
  // The left sidebearing goes from 60 to 0, so the outline moves by -60 to 0..400 and the advance
  // becomes 560 - 60 = 500. The right sidebearing stays at 100.
  Type(window, DPREVIEW::kLeftBox, "");
  EXPECT_EQ(FirstX(a, 1), 0);
  EXPECT_EQ(a->Width(1), 500);
  EXPECT_EQ(BoxText(window, DPREVIEW::kWidthBox), "500");
  EXPECT_EQ(host_.Received(WMX_BEFOREGLYPHCHANGE).size(), 1u);

  // A right sidebearing widens the advance only.
  Type(window, DPREVIEW::kRightBox, "150");
  EXPECT_EQ(a->Width(1), 550);
  EXPECT_EQ(FirstX(a, 1), 0);
  // Text that is not one number counts as 0.
  Type(window, DPREVIEW::kRightBox, "12 13");
  EXPECT_EQ(a->Width(1), 400);
}

// The space at position 1 has no outline to measure sidebearings from, so both of those boxes are
// disabled. The width can still be set, and doing so adds no nodes.
TEST_F(MetricsFrame, AnEmptyGlyphTakesOnlyAWidth) {
  const int32_t index = AddFont(SpacingFont("Spacing Sans", 1));
  FPREVIEW* window = Open(index, "A ");
  ASSERT_NE(window, nullptr);
  ui::RouteCommand(window, 32948);
  window->view().SetCurrent(1);
  EXPECT_FALSE(window->bar().GetDlgItem(DPREVIEW::kLeftBox)->IsEnabled());
  EXPECT_FALSE(window->bar().GetDlgItem(DPREVIEW::kRightBox)->IsEnabled());
  Type(window, DPREVIEW::kWidthBox, "300");
  EXPECT_EQ(Glyph(index, kSpace)->Width(0), 300);
  EXPECT_EQ(Glyph(index, kSpace)->NodeCount(), 0);
}

// The pair is stored with its left glyph, one value per master: -80 in master 0 and -60 in master
// 1. A new window shows master 0, so the edit and the later clearing must leave the -60 alone.
TEST_F(MetricsFrame, ATypedKerningSetsThePairOfTheShownMaster) {
  const int32_t index = AddFont(SpacingFont("Two Masters", 2));
  FPREVIEW* window = Open(index, "AV");
  ASSERT_NE(window, nullptr);
  ui::RouteCommand(window, 32949);
  window->view().SetCurrent(0);
  EXPECT_EQ(BoxText(window, DPREVIEW::kKerningBox), "-80");
  EXPECT_EQ(BoxText(window, DPREVIEW::kPairsBox), "1");
  FONT* font = g_FontRegistry.GetFont(index);
  // The mark is reset so that the 1 found after typing can only come from the edit.
  font->modified = 0;
  host_.sent.clear();
  Type(window, DPREVIEW::kKerningBox, "-100");
  GLYPH* a = Glyph(index, kA);
  EXPECT_EQ(KerningOf(a, kV, 0), -100);
  EXPECT_EQ(KerningOf(a, kV, 1), -60);
  EXPECT_EQ(font->modified, 1);
  EXPECT_EQ(host_.Received(WMX_BEFOREGLYPHCHANGE),
            (std::vector<Sent>{{WMX_BEFOREGLYPHCHANGE, kA, 0}}));
  // The view abandoning a kerning drag clears the pair.
  window->Send(WMX_CLEARPAIRKERNING);
  EXPECT_EQ(KerningOf(a, kV, 0), 0);
  EXPECT_EQ(KerningOf(a, kV, 1), -60);
  EXPECT_EQ(BoxText(window, DPREVIEW::kKerningBox), "0");
}

// The width goes from 500 to 640 by typing, back to 500 by command 32853 and to 640 again by
// 32854. The modified mark is cleared before each of the two commands, since both have to set it
// by themselves.
TEST_F(MetricsFrame, UndoAndRedoOfTheCurrentGlyphMarkTheFontChanged) {
  const int32_t index = AddFont(SpacingFont("Spacing Sans", 1));
  FPREVIEW* window = Open(index, "AV");
  ASSERT_NE(window, nullptr);
  ui::RouteCommand(window, 32948);
  window->view().SetCurrent(1);
  EXPECT_FALSE(Enabled(window, 32853));
  Type(window, DPREVIEW::kWidthBox, "640");
  GLYPH* v = Glyph(index, kV);
  ASSERT_EQ(v->Width(0), 640);
  EXPECT_TRUE(Enabled(window, 32853));
  FONT* font = g_FontRegistry.GetFont(index);
  // As after a save.
  font->modified = 0;
  host_.sent.clear();
  ASSERT_TRUE(ui::RouteCommand(window, 32853));
  // The glyph is looked up again instead of being read through the earlier pointer, so the check
  // does not depend on undo keeping the same object in the font.
  EXPECT_EQ(Glyph(index, kV)->Width(0), 500);
  EXPECT_EQ(font->modified, 1);
  // Undo must not ask for a new undo point. If it did, it would record its own step as another
  // edit.
  EXPECT_TRUE(host_.Received(WMX_BEFOREGLYPHCHANGE).empty());
  EXPECT_EQ(host_.Received(WMX_FONTGLYPHCHANGED),
            (std::vector<Sent>{{WMX_FONTGLYPHCHANGED, kV, reinterpret_cast<ui::LPARAM>(font)}}));
  font->modified = 0;
  EXPECT_TRUE(Enabled(window, 32854));
  ASSERT_TRUE(ui::RouteCommand(window, 32854));
  EXPECT_EQ(Glyph(index, kV)->Width(0), 640);
  EXPECT_EQ(font->modified, 1);
  // Without a current glyph there is nothing to undo.
  window->view().SetCurrent(-1);
  EXPECT_FALSE(Enabled(window, 32853));
}

TEST_F(MetricsFrame, TheUnderlineBoxesChangeTheFontAndMarkItChanged) {
  const int32_t index = AddFont(SpacingFont("Spacing Sans", 1));
  FPREVIEW* window = Open(index, "AV");
  ASSERT_NE(window, nullptr);
  FONT* font = g_FontRegistry.GetFont(index);
  font->modified = 0;
  EXPECT_EQ(BoxText(window, DPREVIEW::kPositionBox), std::to_string(font->info.underline_position));
  // While the underline is not shown the boxes change nothing.
  Type(window, DPREVIEW::kPositionBox, "-150");
  // This check relies on the generated font not starting with a position of -150. The value typed
  // later is -160, so the two attempts cannot be confused.
  EXPECT_NE(font->info.underline_position, -150);
  window->bar().CheckDlgButton(DPREVIEW::kUnderlineCheck, 1);
  window->bar().Send(
      ui::msg::kCommand, ui::MakeWParam(uint16_t(DPREVIEW::kUnderlineCheck), ui::bn::kClicked),
      reinterpret_cast<ui::LPARAM>(window->bar().GetDlgItem(DPREVIEW::kUnderlineCheck)));
  EXPECT_EQ(window->view().showUnderline(), 1);
  Type(window, DPREVIEW::kPositionBox, "-160");
  Type(window, DPREVIEW::kThicknessBox, "70");
  EXPECT_EQ(font->info.underline_position, -160);
  EXPECT_EQ(font->info.underline_thickness, 70);
  EXPECT_EQ(font->modified, 1);
  // A box being typed into changes nothing until it holds a number.
  Type(window, DPREVIEW::kThicknessBox, "-");
  EXPECT_EQ(font->info.underline_thickness, 70);
}

TEST_F(MetricsFrame, OnlyAPositiveSizeRescalesTheWindow) {
  const int32_t index = AddFont(SpacingFont("Spacing Sans", 1));
  FPREVIEW* window = Open(index, "AV");
  ASSERT_NE(window, nullptr);
  ui::ComboBox* sizes = window->bar().sizeBox();
  ASSERT_NE(sizes, nullptr);
  ASSERT_NE(sizes->edit(), nullptr);
  // Setting the edit's text is enough to make the bar react, with no notice sent by hand. Zero, a
  // word and a negative number all leave the size at 96.
  for (const char* typed : {"0", "big", "-12"}) {
    sizes->edit()->SetText(typed);
    EXPECT_EQ(g_PreviewPointSize, 96) << typed;
  }
  sizes->SetCurSel(5);
  window->bar().Send(ui::msg::kCommand,
                     ui::MakeWParam(uint16_t(DPREVIEW::kSizeBox), ui::cbn::kSelChange),
                     reinterpret_cast<ui::LPARAM>(sizes));
  // A size chosen from the list is read after the queue has run, while the typed one below is read
  // straight away.
  ui::testing::RunUntilIdle();
  EXPECT_EQ(g_PreviewPointSize, 128);
  EXPECT_EQ(window->view().handleLength(), 30);
  sizes->edit()->SetText("256");
  EXPECT_EQ(g_PreviewPointSize, 256);
  // The handles grow with the size: 30 at 128 points, and 60 when the size doubles to 256.
  EXPECT_EQ(window->view().handleLength(), 60);
}

// A slash starts a glyph name, so "VA/Zed" has six characters but only three positions: V, A and
// the glyph named Zed.
TEST_F(MetricsFrame, TheTextBoxSetsTheLineAndAChosenSampleReplacesIt) {
  const int32_t index = AddFont(SpacingFont("Spacing Sans", 1));
  FPREVIEW* window = Open(index, "AV");
  ASSERT_NE(window, nullptr);
  ui::ComboBox* box = window->bar().textBox();
  ASSERT_NE(box->edit(), nullptr);
  box->edit()->SetText("VA/Zed");
  EXPECT_EQ(ViewText(window), u"VA/Zed");
  EXPECT_EQ(window->view().positionCount(), 3);
  // A character above 255 is kept only under the Unicode-strings
  // preference; the text the main frame reads writes it escaped.
  g_Options->UnicodeStrings = 1;
  // The two bytes are the UTF-8 form of U+0416, so the view holds one character for them. The text
  // handed to the main frame writes it as a backslash and four hex digits.
  box->edit()->SetText("A\xD0\x96");
  EXPECT_EQ(ViewText(window), u"A\u0416");
  EXPECT_EQ(window->Text(), "A\\0416");
  g_Options->UnicodeStrings = 0;
  // U+00E9 is 233, within the limit of 255, so it is kept with the preference off.
  box->edit()->SetText("A\xC3\xA9");
  EXPECT_EQ(ViewText(window), u"A\u00E9");
  // A glyph made current selects its characters in the box.
  box->edit()->SetText("A/Zed V");
  ui::RouteCommand(window, 32948);
  window->view().SetCurrent(1);
  // The low half holds the start and the high half the end. In "A/Zed V" the glyph at position 1
  // covers characters 1 to 5, including the space that ends its name, so the selection runs from 1
  // up to 6.
  const uint32_t selection = box->GetEditSel();
  EXPECT_EQ(selection & 0xFFFF, 1u);
  EXPECT_EQ(selection >> 16, 6u);
  box->AddString("VV");
  box->SetCurSel(box->GetCount() - 1);
  window->bar().Send(ui::msg::kCommand,
                     ui::MakeWParam(uint16_t(DPREVIEW::kTextBox), ui::cbn::kSelChange),
                     reinterpret_cast<ui::LPARAM>(box));
  EXPECT_EQ(ViewText(window), u"VV");
}

TEST_F(MetricsFrame, AGlyphChangedElsewhereIsLaidOutAgainAndItsValuesShown) {
  const int32_t index = AddFont(SpacingFont("Spacing Sans", 1));
  FPREVIEW* window = Open(index, "VA");
  ASSERT_NE(window, nullptr);
  ui::RouteCommand(window, 32948);
  window->view().SetCurrent(1);
  FONT* font = g_FontRegistry.GetFont(index);
  // Another window widens "A".
  Glyph(index, kA)->SetWidth(0, 700);
  window->Send(WMX_FONTGLYPHCHANGED, kA, reinterpret_cast<ui::LPARAM>(font));
  EXPECT_EQ(window->view().positions()[1].advance, 700);
  EXPECT_EQ(BoxText(window, DPREVIEW::kWidthBox), "700");
  // The outline of "A" ends at 450 in this font, so an advance of 700 leaves 700 - 450 = 250.
  EXPECT_EQ(BoxText(window, DPREVIEW::kRightBox), "250");
  // A glyph of another font changes nothing here.
  auto other = SpacingFont("Other", 1);
  // The width really is changed to 800 here, so the 700 still held by the view proves that the
  // message was ignored because of its font pointer.
  Glyph(index, kA)->SetWidth(0, 800);
  window->Send(WMX_FONTGLYPHCHANGED, kA, reinterpret_cast<ui::LPARAM>(other.get()));
  EXPECT_EQ(window->view().positions()[1].advance, 700);
  // The whole font: the line again, and a current glyph that is gone is no
  // longer current.
  window->Send(WMX_FONTGLYPHCHANGED, ui::WPARAM(-1), reinterpret_cast<ui::LPARAM>(font));
  EXPECT_EQ(window->view().positions()[1].advance, 800);
  EXPECT_EQ(window->view().current(), 1);
  // The slot is emptied right after the glyph is deleted, so the new layout meets a missing glyph
  // and not a freed one. The index was valid before, and the window has to drop it on its own.
  delete font->glyphs.data()[kA];
  font->glyphs.data()[kA] = nullptr;
  window->Send(WMX_FONTGLYPHCHANGED, ui::WPARAM(-1), reinterpret_cast<ui::LPARAM>(font));
  EXPECT_EQ(window->view().current(), -1);
}

// ---------------------------------------------------------------------------
// Drops

TEST_F(MetricsFrame, DroppedGlyphsAreWrittenAsCharactersOrNames) {
  const int32_t index = AddFont(SpacingFont("Spacing Sans", 1));
  const int32_t zed = g_FontRegistry.GetFont(index)->FindCodeOfGlyph(kZed);
  // The rows below need a code above 255, because such a cell is written by name while 65 and 86
  // are written as characters.
  ASSERT_GT(zed, 255);
  FPREVIEW* window = Open(index, "AV");
  ASSERT_NE(window, nullptr);
  apptest::RegisterTestClass();
  editorstest::DragSourceStub source;
  ASSERT_TRUE(source.Create("SxAppTestWindow", "source", ui::ws::kPopup, 0, ui::Rect{0, 0, 10, 10},
                            nullptr, 0));
  source.fontIndex = index;
  struct Case {
    const char* name;
    bool ctrl;
    const char* before;
    int kind;
    std::vector<int32_t> items;
    const char16_t* after;
  };
  // Kind 2 carries character codes and kind 3 glyph indexes. Ctrl replaces the line, otherwise the
  // drop is added at its end. Code 47 becomes "//", since a single slash would start a name, while
  // the slash dropped as a glyph becomes "/slash". After "V/Zed" a space is put before A, or the
  // name would read as ZedA. The items 300000 and 99 add nothing.
  const Case cases[] = {
      {"cells with Ctrl", true, "AV", 2, {47, 65, 86, zed}, u"//AV/Zed"},
      {"a character after a name", false, "V/Zed", 2, {65}, u"V/Zed A"},
      {"a name after a character", false, "V", 2, {zed, 300000}, u"V/Zed"},
      {"a glyph list", true, "AV", 3, {kV, kZed, 99}, u"/V/Zed"},
      {"a glyph list after the text", false, "A", 3, {kSlash}, u"A/slash"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Called through the hooks interface, SetText sets the line of glyphs, which gives each row
    // its own starting text.
    static_cast<METRICS_WINDOW_HOOKS*>(window)->SetText(c.before);
    source.kind = c.kind;
    source.items = c.items;
    // The source has to be announced before each drop, because a drop uses it up.
    window->Send(WMX_DROPSOURCE, 0, reinterpret_cast<ui::LPARAM>(&source));
    {
      // The key state follows once the key has been taken from the queue.
      std::unique_ptr<editorstest::HeldKeys> held;
      if (c.ctrl)
        held = std::make_unique<editorstest::HeldKeys>(std::vector<uint32_t>{ui::vk::kControl});
      ui::testing::RunUntilIdle();
      window->Send(WMX_DROP, ui::WPARAM(c.kind), reinterpret_cast<ui::LPARAM>(&source));
    }
    ui::testing::RunUntilIdle();
    EXPECT_EQ(ViewText(window), c.after);
    EXPECT_EQ(metrics_text::Utf8ToUtf16(BoxText(window, DPREVIEW::kTextBox)), c.after);
  }
  EXPECT_TRUE(ui::testing::EventSoundRequests().empty());
  // The drop source is used once.
  window->Send(WMX_DROP, 2, reinterpret_cast<ui::LPARAM>(&source));
  EXPECT_EQ(ViewText(window), u"A/slash");
  // The two kinds dropped above are accepted with the same answer, while kind 5 is answered with
  // 0.
  EXPECT_EQ(window->Send(WMX_DRAGQUERY, 2), 12345);
  EXPECT_EQ(window->Send(WMX_DRAGQUERY, 3), 12345);
  EXPECT_EQ(window->Send(WMX_DRAGQUERY, 5), 0);
  source.Destroy();
}

// The codes of one font need not mean the same glyphs in another, so the font index of the source
// is compared with the window's own before anything is written.
TEST_F(MetricsFrame, ADropFromAnotherFontsWindowBeepsAndChangesNothing) {
  const int32_t first = AddFont(SpacingFont("First", 1));
  const int32_t second = AddFont(SpacingFont("Second", 1));
  FPREVIEW* window = Open(first, "AV");
  ASSERT_NE(window, nullptr);
  apptest::RegisterTestClass();
  editorstest::DragSourceStub source;
  ASSERT_TRUE(source.Create("SxAppTestWindow", "source", ui::ws::kPopup, 0, ui::Rect{0, 0, 10, 10},
                            nullptr, 0));
  source.fontIndex = second;
  source.items = {65};
  window->Send(WMX_DROPSOURCE, 0, reinterpret_cast<ui::LPARAM>(&source));
  window->Send(WMX_DROP, 2, reinterpret_cast<ui::LPARAM>(&source));
  EXPECT_EQ(ViewText(window), u"AV");
  EXPECT_EQ(ui::testing::EventSoundRequests(), std::vector<std::string>{"beep"});
  // A source with nothing dragged: no beep, no change.
  source.fontIndex = first;
  source.items.clear();
  window->Send(WMX_DROPSOURCE, 0, reinterpret_cast<ui::LPARAM>(&source));
  window->Send(WMX_DROP, 2, reinterpret_cast<ui::LPARAM>(&source));
  EXPECT_EQ(ViewText(window), u"AV");
  // The requests add up over the test, so a count of 1 is the earlier beep and no new one.
  EXPECT_EQ(ui::testing::EventSoundRequests().size(), 1u);
  source.Destroy();
}

// Each keystroke in a value box is applied at once; the box being typed into
// keeps its text and caret while the bar is loaded again.
TEST_F(MetricsFrame, ABoxTypedIntoKeyByKeyEndsWithTheNumberTyped) {
  const int32_t index = AddFont(SpacingFont("Two Masters", 2));
  FPREVIEW* window = Open(index, "AV");
  ASSERT_NE(window, nullptr);
  ui::RouteCommand(window, 32949);
  window->view().SetCurrent(0);
  ui::Window* box = window->bar().GetDlgItem(DPREVIEW::kKerningBox);
  ASSERT_NE(box, nullptr);
  // Simulated key presses go to the window with the focus, so the box needs it before the first
  // key.
  box->SetFocus();
  box->SetText("");
  ui::testing::RunUntilIdle();
  // The keys are the minus sign, 1, 0 and 0. The text grows through "-", "-1" and "-10" to "-100"
  // and is applied at each step. If the bar wrote the 0 it reads from "-" back into the box, the
  // digits that follow would land in the wrong text.
  for (uint32_t key : {uint32_t(0xBD), uint32_t('1'), uint32_t('0'), uint32_t('0')}) {
    ui::testing::KeyPress(key);
    ui::testing::RunUntilIdle();
  }
  EXPECT_EQ(BoxText(window, DPREVIEW::kKerningBox), "-100");
  EXPECT_EQ(KerningOf(Glyph(index, kA), kV, 0), -100);
  // Leaving the box shows what was applied.
  box->SetText("-");
  EXPECT_EQ(KerningOf(Glyph(index, kA), kV, 0), 0);
  EXPECT_EQ(BoxText(window, DPREVIEW::kKerningBox), "-");
  window->view().SetFocus();
  ui::testing::RunUntilIdle();
  EXPECT_EQ(BoxText(window, DPREVIEW::kKerningBox), "0");
}

}  // namespace metrics_frame_test
