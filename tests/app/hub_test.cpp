// The main frame as the hub of the private messages, on the recording
// fakes of the document windows, the panels and the dialogs; and the drag
// runner of the drag sources.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/hub_fakes.h"
#include "appkit/system_macros.h"
#include "appkit/window_drag.h"
#include "model/binstream.h"
#include "model/glyph.h"
#include "model/mmspace.h"
#include "model/program_options.h"
#include "model/undo.h"
#include "platform/command.h"
#include "platform/sound.h"
#include "platform/window_testing.h"
#include "resources/resources.h"

namespace {

using hubtest::FakeDocument;
using hubtest::HubCase;

// The hub's cases, apart from the other slices' cases on the same fixture.
class HubMessages : public HubCase {
 protected:
  // An empty font of `glyphs` glyphs whose design space holds two masters
  // (one axis), now current.
  static int32_t AddTwoMasterFont(const char* name, int glyphs = 3) {
    // The index is what GetFont, OpenDocument and the hub's messages take to name a font, so tests
    // keep it rather than the FONT pointer.
    const int32_t index = AddFont(name, glyphs);
    FONT* font = g_FontRegistry.GetFont(index);
    // A space the font already has is kept and a missing one is made here, so AddAxis is not
    // called through a null pointer.
    if (!font->mm_space) font->mm_space = std::make_unique<MMSPACE>();
    font->mm_space->AddAxis("Weight");
    return index;
  }
  // The wanted-flags of Axis, Masters, Primitives and Editing Layers, as
  // the panels' own frames set them.
  void Want(bool axis, bool masters, bool primitives, bool layers) {
    // Each code stores a wish, which the frame keeps as panelPlace(panel).wanted. A wish alone
    // does not show a panel: the active window's kind and the number of masters of its font decide
    // as well.
    Send(WMX_UICOMMAND, 11, axis);
    Send(WMX_UICOMMAND, 12, masters);
    Send(WMX_UICOMMAND, 13, primitives);
    Send(WMX_UICOMMAND, 19, layers);
  }
  // Hides the frames directly and leaves the wanted flags as they are, so a panel seen on screen
  // later was shown by the hub. A panel without a frame is skipped.
  void HideAllPanels() {
    for (int panel = 0; panel < kPanelCount; ++panel)
      if (ui::Window* f = panels_.PanelFrame(panel)) f->Show(ui::sw::kHide);
  }
  // Returns the ids in the order of the panes. The tests compare the whole vector, so a pane too
  // many, a missing one or a changed order makes them fail.
  std::vector<uint32_t> Panes() {
    std::vector<uint32_t> ids;
    for (int i = 0; i < frame().statusBar().GetCount(); ++i)
      ids.push_back(frame().statusBar().GetItemID(i));
    return ids;
  }
  // Reads the toolbar's own style bit, so the answer does not depend on whether the frame around
  // it is on screen.
  bool ToolsShown() { return (frame().toolsBar().style() & ui::ws::kVisible) != 0; }
  // Two glyphs are equal here when Write stores the same bytes for both, which covers what is
  // saved and nothing beyond it. The stream must be growable because the size is not known
  // beforehand, and the bytes are copied out before the stream goes.
  static std::vector<uint8_t> GlyphBytes(const GLYPH& glyph) {
    BINSTREAM stream;
    stream.growable = true;
    glyph.Write(stream);
    return std::vector<uint8_t>(stream.Buffer(), stream.Buffer() + stream.GetSize());
  }
  // The result is preset to -1, so a search that leaves it alone reads as no such glyph. The font
  // index must be a valid one, as the pointer from GetFont is used at once.
  static int32_t GlyphNamed(int32_t font, const char* name) {
    int32_t index = -1;
    g_FontRegistry.GetFont(font)->FindGlyphByName(name, &index, 1);
    return index;
  }

  // Both lists begin with pane 0 and end with 22024 and 22025. Only the second and third ids tell
  // a glyph window's status bar from that of the other kinds.
  const std::vector<uint32_t> kGlyphPanes{0, 35002, 35003, 22024, 22025};
  const std::vector<uint32_t> kOtherPanes{0, 22023, 22022, 22024, 22025};
};

// ---------------------------------------------------------------------------
// The queries for fonts and glyphs.

TEST_F(HubMessages, FontAndGlyphQueriesAnswerNullOrMinusOneAtTheEdges) {
  struct Case {
    const char* name;
    uint32_t message;
    ui::WPARAM wParam;
    ui::LRESULT expected;
  };
  // These rows must run before the first AddFont, while the registry is empty. Pointer queries
  // answer 0 for nothing, index queries -1, because 0 would be a real index.
  const Case empty[] = {
      {"no font: no current font", WMX_GETCURRENTFONT, 0, 0},
      {"no font: no current index", WMX_GETCURRENTFONTINDEX, 0, -1},
      {"no font: index 0 is beyond the count", WMX_GETFONTBYINDEX, 0, 0},
      {"no child: no current glyph", WMX_GETCURRENTGLYPH, 0, -1},
  };
  for (const Case& c : empty) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Send(c.message, c.wParam), c.expected);
  }

  AddFont("First");
  AddFont("Second");
  // The message carries the font's address as its result, so the expected value is that same
  // pointer cast to LRESULT. It can be taken only once both fonts are in the registry.
  const auto font = [](int32_t i) { return reinterpret_cast<ui::LRESULT>(g_FontRegistry.GetFont(i)); };
  // With two fonts the valid indices are 0 and 1, so 2 is the first one past the end. The font
  // added last is the current one, which is why index 1 is expected.
  const Case two[] = {
      {"-1 is no index", WMX_GETFONTBYINDEX, ui::WPARAM(-1), 0},
      {"the count is beyond the last", WMX_GETFONTBYINDEX, 2, 0},
      {"the last", WMX_GETFONTBYINDEX, 1, font(1)},
      {"the current index", WMX_GETCURRENTFONTINDEX, 0, 1},
      {"the current font", WMX_GETCURRENTFONT, 0, font(1)},
      {"still no child", WMX_GETCURRENTGLYPH, 0, -1},
  };
  for (const Case& c : two) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Send(c.message, c.wParam), c.expected);
  }

  // Opened on font 0 while font 1 is current, so the activation has a visible effect on the
  // current index. The 7 is the glyph that the query has to hand back.
  FakeDocument* child = OpenDocument(kGlyphWindowKind, 0, 7);
  EXPECT_EQ(Send(WMX_GETCURRENTGLYPH), 7);
  EXPECT_EQ(Send(WMX_GETCURRENTFONTINDEX), 0);  // its activation made font 0 current
  // A hidden child counts as none.
  child->Show(ui::sw::kHide);
  EXPECT_EQ(Send(WMX_GETCURRENTGLYPH), -1);
}

// ---------------------------------------------------------------------------
// Drags between windows.

TEST_F(HubMessages, ADragReachesOnlyATargetThatAccepted) {
  AddFont("Font");
  FakeDocument* source = OpenDocument(kFontWindowKind, 0);
  FakeDocument* refusing = OpenDocument(kGlyphWindowKind, 0);
  FakeDocument* accepting = OpenDocument(kMetricsWindowKind, 0);
  // The fakes answer a message from this map. 12344 is not kAccepted, so MoveTo has to take it as
  // a refusal and return false.
  refusing->answers[WMX_DRAGQUERY] = 12344;
  accepting->answers[WMX_DRAGQUERY] = WINDOW_DRAG::kAccepted;
  // Keeps the drag messages in the order they came and drops the rest. The range test relies on
  // the drag messages being numbered without strangers between WMX_DRAGQUERY and WMX_DROPSOURCE.
  const auto dragMessages = [](const FakeDocument* w) {
    std::vector<std::pair<uint32_t, ui::WPARAM>> seen;
    for (const FakeDocument::Message& m : w->messages)
      if (m.message >= WMX_DRAGQUERY && m.message <= WMX_DROPSOURCE)
        seen.push_back({m.message, m.wParam});
    return seen;
  };
  // Forget drops the recorded messages but not the prepared answers: the drags further down still
  // meet the same refusal and the same acceptance.
  refusing->Forget();
  accepting->Forget();

  // A refusal: the target is asked once and hears nothing more, whatever
  // the source does.
  {
    // The number given to the drag travels as the wParam of the query, enter and drop messages,
    // and the source as lParam. Each block uses its own scope so that the drag's destruction is
    // part of what is recorded.
    WINDOW_DRAG drag(source, 2);
    EXPECT_FALSE(drag.MoveTo(refusing, {10, 10}));
    // Still over the same window, so the refusal is remembered and no second query goes out,
    // although the point has changed.
    EXPECT_FALSE(drag.MoveTo(refusing, {12, 14}));
    drag.Hover();
    EXPECT_FALSE(drag.Drop());
    drag.Leave({0, 0});
  }
  EXPECT_EQ(dragMessages(refusing),
            (std::vector<std::pair<uint32_t, ui::WPARAM>>{{WMX_DRAGQUERY, 2}}));
  EXPECT_EQ(refusing->Received(WMX_DRAGQUERY)[0].lParam, reinterpret_cast<ui::LPARAM>(source));

  // An acceptance: enter, over, hover, then the source and the drop.
  {
    // The first MoveTo gives query, enter and over, the second only another over. Hover and Drop
    // add the hover, the source and the drop, which makes seven messages.
    WINDOW_DRAG drag(source, 3);
    EXPECT_TRUE(drag.MoveTo(accepting, {5, 6}));
    EXPECT_TRUE(drag.MoveTo(accepting, {7, 8}));
    drag.Hover();
    EXPECT_TRUE(drag.Drop());
    // The drop ends the tie to the target, so the destruction of the drag has nobody left to tell.
    // The list below therefore ends with WMX_DROP and holds no WMX_DRAGLEAVE.
    EXPECT_EQ(drag.target(), nullptr);
  }
  EXPECT_EQ(dragMessages(accepting), (std::vector<std::pair<uint32_t, ui::WPARAM>>{
                                         {WMX_DRAGQUERY, 3},
                                         {WMX_DRAGENTER, 3},
                                         {WMX_DRAGOVER, 0},
                                         {WMX_DRAGOVER, 0},
                                         {WMX_DRAGHOVER, 0},
                                         {WMX_DROPSOURCE, 0},
                                         {WMX_DROP, 3},
                                     }));
  // The source travels twice, in the message that announces it and in the drop itself, so a target
  // may take it from either.
  EXPECT_EQ(accepting->Received(WMX_DROPSOURCE)[0].lParam, reinterpret_cast<ui::LPARAM>(source));
  EXPECT_EQ(accepting->Received(WMX_DROP)[0].lParam, reinterpret_cast<ui::LPARAM>(source));

  // Moving on from an accepting target leaves it; a drag given up leaves.
  accepting->Forget();
  refusing->Forget();
  {
    // The accepting window is visited twice. Each visit is a query, an enter and an over; the
    // first ends with the leave caused by moving to the refusing window, the second with the leave
    // sent when the drag goes out of scope. That makes eight messages.
    WINDOW_DRAG drag(source, 2);
    drag.MoveTo(accepting, {1, 1});
    drag.MoveTo(refusing, {2, 2});
    drag.MoveTo(accepting, {3, 3});
  }
  // The second WMX_DRAGQUERY shows that an earlier acceptance is not kept once the drag has left:
  // the window is asked again when the drag returns.
  EXPECT_EQ(dragMessages(accepting), (std::vector<std::pair<uint32_t, ui::WPARAM>>{
                                         {WMX_DRAGQUERY, 2},
                                         {WMX_DRAGENTER, 2},
                                         {WMX_DRAGOVER, 0},
                                         {WMX_DRAGLEAVE, 0},
                                         {WMX_DRAGQUERY, 2},
                                         {WMX_DRAGENTER, 2},
                                         {WMX_DRAGOVER, 0},
                                         {WMX_DRAGLEAVE, 0},
                                     }));
  EXPECT_EQ(dragMessages(refusing),
            (std::vector<std::pair<uint32_t, ui::WPARAM>>{{WMX_DRAGQUERY, 2}}));
}

// ---------------------------------------------------------------------------
// Closing a font.

TEST_F(HubMessages, ClosingAFontMovesTheWindowsOfLaterFontsDown) {
  // At this point windows[i] shows font i. The positions in the vector stay fixed while the fonts'
  // indices move, so the vector still identifies each window after the closing.
  std::vector<FakeDocument*> windows;
  for (const char* name : {"F0", "F1", "F2", "F3", "F4"}) {
    const int32_t index = AddFont(name);
    windows.push_back(OpenDocument(kFontWindowKind, index));
  }
  // A glyph window of font 3 follows its font too.
  FakeDocument* glyphWindow = OpenDocument(kGlyphWindowKind, 3, 0);

  // Font 2 lies in the middle on purpose: fonts 0 and 1 must keep their indices while 3 and 4 move
  // down by one.
  EXPECT_EQ(Send(WMX_CLOSEFONT, 2, 1), 1);
  // Lets the queued work finish before the windows are looked at, since a window may still exist
  // right after the message returns.
  ui::testing::RunUntilIdle();

  EXPECT_EQ(g_FontRegistry.Count(), 4);
  // The pointer is only used to ask whether the window still exists. The loop below leaves out
  // entry 2, so the closed window is not read through.
  EXPECT_FALSE(ui::IsWindow(windows[2]));
  // The new index for each old one: 3 becomes 2 and 4 becomes 3. The -1 merely fills the place of
  // the closed font and is not read.
  const int32_t expected[] = {0, 1, -1, 2, 3};
  for (int i : {0, 1, 3, 4}) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(ui::IsWindow(windows[size_t(i)]));
    EXPECT_EQ(windows[size_t(i)]->index, expected[i]);
    // The frame's own lookup must agree with the index in the window, otherwise a message for font
    // 2 would reach the wrong window after the shift.
    EXPECT_EQ(frame().FindFontWindow(expected[i]), windows[size_t(i)]);
  }
  ASSERT_TRUE(ui::IsWindow(glyphWindow));
  EXPECT_EQ(glyphWindow->index, 2);
  // One notice and no more: a window that lowers its index each time it hears of the closing would
  // end at 1 instead of 2 if it were told twice.
  EXPECT_EQ(glyphWindow->Received(WMX_CLOSEFONT).size(), 1u);
}

// ---------------------------------------------------------------------------
// The active window: panels, bars and panes.

TEST_F(HubMessages, TheActiveWindowsKindDecidesPanelsToolbarAndPanes) {
  // With this option set the tools toolbar comes and goes with the kind of the active window,
  // which the tools column of the table depends on.
  g_Options->HideToolbars = 1;
  const int32_t single = AddFont("Single", 3);
  const int32_t duo = AddTwoMasterFont("Duo");
  // One row gives the kind and font of the window to open, the wishes set beforehand, and what
  // must be visible afterwards. The arrays wanted and shown use the same order of panels.
  struct Case {
    const char* name;
    intptr_t kind;
    int32_t font;
    bool wanted[4];  // Axis, Masters, Primitives, Editing Layers
    bool shown[4];
    bool tools;
    bool glyphPanes;
  };
  // A panel shows when it is wanted and the window suits it. Axis and Masters need a glyph or
  // metrics window on a font of two masters; Primitives and Editing Layers need a glyph window,
  // whatever the number of masters.
  const Case cases[] = {
      {"a font window hides the four even when wanted", kFontWindowKind, duo,
       {true, true, true, true}, {false, false, false, false}, false, false},
      {"a glyph window of two masters shows the wanted ones", kGlyphWindowKind, duo,
       {true, true, true, true}, {true, true, true, true}, true, true},
      {"Masters only with its own flag", kGlyphWindowKind, duo,
       {true, false, true, true}, {true, false, true, true}, true, true},
      {"nothing unwanted", kGlyphWindowKind, duo,
       {false, false, false, false}, {false, false, false, false}, true, true},
      {"one master: no Axis, no Masters", kGlyphWindowKind, single,
       {true, true, true, true}, {false, false, true, true}, true, true},
      {"a metrics window: Axis and Masters, no tool panels", kMetricsWindowKind, duo,
       {true, true, true, true}, {true, true, false, false}, false, false},
  };
  // Translates a position in wanted and shown to the number of the panel. It has to follow the
  // order of the arguments of Want.
  const int order[4] = {kPanelAxis, kPanelMasters, kPanelPrimitives, kPanelEditingLayers};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The order matters: hide everything, set the wishes, drop the recorded calls, and only then
    // open the window. What is seen afterwards is then the work of this activation and not left
    // over from the row before.
    HideAllPanels();
    Want(c.wanted[0], c.wanted[1], c.wanted[2], c.wanted[3]);
    panels_.Forget();
    FakeDocument* child = OpenDocument(c.kind, c.font, 1);
    ASSERT_NE(child, nullptr);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(panels_.Visible(order[i]), c.shown[i]) << "panel " << order[i];
    EXPECT_EQ(ToolsShown(), c.tools);
    EXPECT_EQ(Panes(), c.glyphPanes ? kGlyphPanes : kOtherPanes);
    // Activating a window also makes its font the current one, so queries that work on the current
    // font follow the window in front.
    EXPECT_EQ(g_FontRegistry.current, c.font);
    EXPECT_TRUE(panels_.Has("FontsSelect " + std::to_string(c.font)));
    // Every window hears which font's windows show now.
    const auto requests = child->Received(WMX_REQUEST);
    // Only the first request is looked at, as others may follow it. Stopping at an empty list
    // keeps requests[0] from reading past the end.
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0].wParam, 2008u);
    EXPECT_EQ(requests[0].lParam, c.font);
    // The fakes record fonts by name while the table holds indices, so the name is worked out here
    // for the strings compared below.
    const std::string tag = c.font == duo ? "Duo" : "Single";
    EXPECT_TRUE(panels_.Has("CollectionSetFont " + tag));
    EXPECT_TRUE(panels_.Has("FontMapSetFont " + tag));
    // A font window has no single glyph to preview and passes -1. The other kinds pass glyph 1,
    // the one the window was opened with.
    EXPECT_TRUE(panels_.Has(c.kind == kFontWindowKind ? "PreviewSetFont " + tag + " -1 forced"
                                                      : "PreviewSetFont " + tag + " 1 forced"));
  }

  // A window that names no kind only gets the focus.
  panels_.Forget();
  // Taken just before the window without a kind opens. The panes must stay those of the last row's
  // window, whatever kind that was.
  const std::vector<uint32_t> before = Panes();
  FakeDocument* plain = OpenDocument(0, single);
  EXPECT_EQ(Panes(), before);
  EXPECT_EQ(ui::Window::GetFocus(), plain);
  EXPECT_EQ(panels_.Count("Masters"), 0);
  EXPECT_EQ(panels_.Count("Anchors"), 0);
}

TEST_F(HubMessages, AGlyphWindowHandsItsViewSwitchesToThePreferencesAndPanels) {
  const int32_t duo = AddTwoMasterFont("Duo");
  Want(true, true, true, true);
  // Has two weights, one for each master of the font, and outlives the calls that use its address
  // through the window below.
  WEIGHTVECTOR blend(2);
  FakeDocument* child = OpenDocument(kGlyphWindowKind, duo, 2);
  // The value is 0x01000A05. Bits 9, 11 and 24 are not to reach the preferences, so PaintStyleEx
  // must come out as plain 0x5.
  child->viewLayerFlags = (1u << 9) | (1u << 11) | (1u << 24) | 0x5;
  child->viewSnapFlags = 0x33;
  child->blend = &blend;
  child->master = 1;
  child->layerMask = 0x70;
  child->query3 = 0;
  // Takes the activation away from the glyph window, which was prepared only after it had opened.
  // The MDIActivate below is then a real change and reads the values set above.
  OpenDocument(kFontWindowKind, duo);
  panels_.Forget();
  child->MDIActivate();

  EXPECT_EQ(g_Options->PaintStyleEx, 0x5);
  EXPECT_EQ(g_Options->SnapStyleEx, 0x33);
  // The numbers come from the window's fields: master 1 gives MastersSelect 1, and the mask 0x70
  // is written in decimal as 112. The calls are looked up one by one, so their order does not
  // matter here.
  for (const char* call : {"AnchorsSetGlyph Duo 2 forced", "PreviewSetBlend blend 2",
                           "PreviewSetFont Duo 2 forced", "MastersSetSpace masters 2",
                           "MastersSelect 1", "MastersSetLayerMask 112", "MastersEnableColumn 0 off",
                           "MastersEnableColumn 1 on", "AxisSetSpace masters 2",
                           "AxisSetBlend blend 2"})
    EXPECT_TRUE(panels_.Has(call)) << call;
  // The first two numbers are the 0x5 and 0x33 just stored, in decimal 5 and 51. The third is
  // whatever LockStyleEx holds, as the test gives the window no lock switches of its own.
  EXPECT_TRUE(panels_.Has("LayersSetStyles 5 51 " + std::to_string(g_Options->LockStyleEx)));
}

TEST_F(HubMessages, NoDocumentWindowLeftLeavesOnePaneAndEveryPanelEmpty) {
  // Without this option the toolbar would not have to vanish with the last window, and the
  // ToolsShown checks below would not hold.
  g_Options->HideToolbars = 1;
  const int32_t duo = AddTwoMasterFont("Duo");
  // All four stay wanted for the whole test. When they vanish later it is for lack of a window and
  // not because a flag was cleared.
  Want(true, true, true, true);
  FakeDocument* child = OpenDocument(kGlyphWindowKind, duo, 0);
  ASSERT_EQ(Panes(), kGlyphPanes);
  ASSERT_TRUE(panels_.Visible(kPanelMasters));

  // What each panel must be told when there is nothing to show: a null font, and glyph -1 where a
  // glyph belongs to the call. Emptying matters even for hidden panels, which would otherwise keep
  // a pointer to a font that may go away.
  const std::vector<std::string> emptied = {
      "OpenTypeSetFont null forced", "CollectionSetFont null forced",
      "ClassesSetFont null forced",  "AnchorsSetGlyph null -1 forced",
      "PreviewSetFont null -1 forced", "FontMapSetFont null"};
  struct Case {
    const char* name;
    std::function<void()> act;
  };
  // The row that destroys the child must stay last, because every pass starts by sending a message
  // that carries the child's address.
  const Case cases[] = {
      {"told directly", [&] { Send(WMX_CHILDACTIVATED, 1, 0); }},
      {"the last window closed", [&] { child->Destroy(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The glyph window's panels and panes first.
    Send(WMX_CHILDACTIVATED, 0, reinterpret_cast<ui::LPARAM>(child));
    // Proves that the starting state is really there, as the checks after act would also pass on a
    // frame that had shown nothing to begin with.
    ASSERT_EQ(Panes(), kGlyphPanes);
    ASSERT_TRUE(panels_.Visible(kPanelMasters));
    ASSERT_TRUE(ToolsShown());
    panels_.Forget();
    c.act();
    EXPECT_EQ(Panes(), std::vector<uint32_t>{0});
    for (int panel : {kPanelAxis, kPanelMasters, kPanelPrimitives, kPanelEditingLayers})
      EXPECT_FALSE(panels_.Visible(panel)) << panel;
    EXPECT_FALSE(ToolsShown());
    for (const std::string& call : emptied)
      EXPECT_TRUE(panels_.Has(call)) << call;
  }
}

// ---------------------------------------------------------------------------
// The coded queries, requests and interface commands.

TEST_F(HubMessages, EveryCodeHasItsEffect) {
  const int32_t nimbus = AddUrwFont("NimbusSans-Regular");
  // The table below counts on two fonts, this one at 0 and the other at 1. The count of 2 and the
  // index 9 that lies beyond the fonts only make sense then.
  ASSERT_EQ(nimbus, 0);
  const int32_t duo = AddTwoMasterFont("Duo");
  const int32_t letterA = GlyphNamed(nimbus, "A");
  ASSERT_GE(letterA, 0);
  FONT* font0 = g_FontRegistry.GetFont(nimbus);
  // A font made and gone: its serial is never given again.
  const ui::LPARAM closedSerial = std::make_unique<FONT>(0)->serial;
  // Font windows select cells by code, not by glyph index, so the hub has to translate. Command 15
  // carries the glyph in the low word and the wish to deselect in bit 16, with 0xFFFF in the low
  // word for every cell; the fake then records the code found here.
  const int32_t cellA = font0->FindCodeOfGlyph(letterA);
  ASSERT_GE(cellA, 0);
  // Axis and Masters start wanted, the other two not. Commands 11 and 12 later switch the first
  // pair off and 13 and 19 the second pair on, so each of them changes something. The queries for
  // shown panels must therefore come before those commands.
  Want(true, true, false, false);

  WEIGHTVECTOR blend(2);
  // Uneven weights that add up to 1, so the design position lies strictly between the masters and
  // differs from the position of either.
  blend.x[0] = 0.25;
  blend.x[1] = 0.75;
  // Only the address of this variable matters: query 18 must hand back the very pointer that the
  // font window holds.
  int chart = 0;
  FakeDocument* fontWindow = OpenDocument(kFontWindowKind, nimbus);
  // The values given to the windows and panels here differ from the answers for nothing, 0 and -1,
  // so a handler that merely returned a default would be noticed in the rows that expect them.
  fontWindow->selectionSummary = 42;
  fontWindow->chartState = &chart;
  fontWindow->selectedCells = {cellA};
  fontWindow->encodingSlot = 9;
  FakeDocument* glyphWindow = OpenDocument(kGlyphWindowKind, nimbus, letterA);
  glyphWindow->toolKind = 4;
  glyphWindow->toolMode = 2;
  FakeDocument* mmWindow = OpenDocument(kGlyphWindowKind, duo, 1);
  mmWindow->blend = &blend;
  panels_.mastersCurrent = 1;
  panels_.axisValue = 7;
  panels_.fontsSelected = 1;
  panels_.classesCurrentValue = 5;
  // Preset to -1 while the expected array starts at 0, so an entry that the handler leaves
  // unwritten shows up in the comparison.
  double position[4] = {-1, -1, -1, -1};
  // Set and clear bits alternate in this pattern, both inside and outside the panel's switches. A
  // command that touches a bit too many or too few therefore changes the result.
  const uint32_t paintBefore = 0x55AA55AAu;
  const uint32_t panelBits = 0xBD3000u;  // 12, 13, 16, 18 to 21, 23

  // The names are used as indices into the windows array after the table, so both must keep the
  // same order.
  enum Active { kFontWin, kGlyphWin, kMMWin };
  // The function check receives the answer of the message and runs straight after it, while the
  // recorded calls are still those of this row alone.
  struct Case {
    const char* name;
    uint32_t message;
    int code;
    Active active;
    ui::LPARAM argument;
    std::function<void(ui::LRESULT)> check;
  };
  // Three makers of checks, for rows that need no code of their own. They capture by value,
  // because their arguments are gone by the time the check runs.
  const auto answers = [](ui::LRESULT expected) {
    return [expected](ui::LRESULT got) { EXPECT_EQ(got, expected); };
  };
  const auto panelCall = [this](std::string call) {
    return [this, call](ui::LRESULT) { EXPECT_TRUE(panels_.Has(call)) << call; };
  };
  // Stricter than panelCall: the window must have been called exactly once, whereas a panel only
  // needs the call to be among those recorded.
  const auto docCall = [](FakeDocument* w, std::string call) {
    return [w, call](ui::LRESULT) {
      EXPECT_EQ(w->CountCalls(call), 1) << call;
    };
  };
  const auto ptr = [](const void* p) { return reinterpret_cast<ui::LRESULT>(p); };
  // The whole table is built before the first message is sent, so plain values in it, such as
  // serials and frame pointers, are those of that moment. The code inside the checks reads its
  // values later, when it runs.
  const Case cases[] = {
      // ---- WMX_QUERY ----
      {"1 Masters shown", WMX_QUERY, 1, kMMWin, 0, answers(1)},
      {"1 Masters hidden over one master", WMX_QUERY, 1, kGlyphWin, 0, answers(0)},
      {"2 Axis shown", WMX_QUERY, 2, kMMWin, 0, answers(1)},
      {"2 Axis hidden over a font window", WMX_QUERY, 2, kFontWin, 0, answers(0)},
      {"5 current master of two", WMX_QUERY, 5, kMMWin, 0, answers(1)},
      {"5 one master", WMX_QUERY, 5, kGlyphWin, 0, answers(-1)},
      {"6 Axis value", WMX_QUERY, 6, kMMWin, 0, answers(7)},
      {"7 open fonts", WMX_QUERY, 7, kGlyphWin, 0, answers(2)},
      {"9 design position of the blend", WMX_QUERY, 9, kMMWin, ptr(position),
       [&](ui::LRESULT got) {
         // The answer only says that a position was found. The numbers themselves come back
         // through the array whose address was the argument, and must match what the design space
         // computes for the same blend.
         EXPECT_EQ(got, 1);
         double expected[4] = {};
         g_FontRegistry.GetFont(duo)->mm_space->GetDesignPosition(blend, expected);
         for (int i = 0; i < 4; ++i)
           EXPECT_DOUBLE_EQ(position[i], expected[i]);
         // Rules out a match of two arrays full of zeros, which would say nothing about the blend.
         EXPECT_GT(position[0], 0.0);
       }},
      {"9 no blend in the windows of the font", WMX_QUERY, 9, kGlyphWin, ptr(position),
       answers(0)},
      {"10 an open font by its serial", WMX_QUERY, 10, kGlyphWin, font0->serial, answers(1)},
      {"10 the font's address is no serial", WMX_QUERY, 10, kGlyphWin, ptr(font0), answers(0)},
      {"10 the serial of a font no longer open", WMX_QUERY, 10, kGlyphWin, closedSerial,
       answers(0)},
      {"11 no interpreter", WMX_QUERY, 11, kGlyphWin, 0, answers(0)},
      {"12 the active child", WMX_QUERY, 12, kGlyphWin, 0, answers(ptr(glyphWindow))},
      {"13 no tool macro", WMX_QUERY, 13, kGlyphWin, 0, answers(0)},
      {"14 the font window", WMX_QUERY, 14, kGlyphWin, nimbus, answers(ptr(fontWindow))},
      {"14 none for the other font", WMX_QUERY, 14, kGlyphWin, duo, answers(0)},
      {"15 the Fonts panel's choice", WMX_QUERY, 15, kGlyphWin, 0, answers(1)},
      {"16 a glyph window", WMX_QUERY, 16, kGlyphWin, 0, answers(1)},
      {"16 the font window's selection", WMX_QUERY, 16, kFontWin, 0, answers(42)},
      {"17 the Classes panel hidden", WMX_QUERY, 17, kGlyphWin, 0, answers(-1)},
      {"18 the chart's state", WMX_QUERY, 18, kFontWin, 0, answers(ptr(&chart))},
      {"18 not a font window", WMX_QUERY, 18, kGlyphWin, 0, answers(0)},
      {"1003 the font window's slot", WMX_QUERY, 1003, kGlyphWin, nimbus, answers(9)},
      {"1003 no window", WMX_QUERY, 1003, kGlyphWin, duo, answers(-1)},
      {"1004 a glyph by name", WMX_QUERY, 1004, kGlyphWin, ptr("A"), answers(letterA)},
      {"1004 no such glyph", WMX_QUERY, 1004, kGlyphWin, ptr("no-such-glyph"), answers(-1)},
      {"1005 tool kind", WMX_QUERY, 1005, kGlyphWin, 0, answers(4)},
      {"1006 tool mode", WMX_QUERY, 1006, kGlyphWin, 0, answers(2)},
      {"1005 no glyph window", WMX_QUERY, 1005, kFontWin, 0, answers(-1)},
      {"1007 a selected cell", WMX_QUERY, 1007, kFontWin, letterA, answers(1)},
      {"1007 a glyph out of range", WMX_QUERY, 1007, kFontWin, 1 << 30, answers(0)},
      {"1008 five panels", WMX_QUERY, 1008, kGlyphWin, 0, answers(5)},
      {"1009 a panel", WMX_QUERY, 1009, kGlyphWin, 1, answers(ptr(panels_.PanelFrame(1)))},
      {"1009 beyond the list", WMX_QUERY, 1009, kGlyphWin, 7, answers(0)},
      {"1009 far beyond the list", WMX_QUERY, 1009, kGlyphWin, ui::LPARAM(1) << 40, answers(0)},
      {"1009 negative", WMX_QUERY, 1009, kGlyphWin, -1, answers(0)},
      {"1008 still five", WMX_QUERY, 1008, kGlyphWin, 0, answers(5)},
      {"unknown query", WMX_QUERY, 99, kGlyphWin, 0, answers(0)},
      // ---- WMX_REQUEST ----
      {"2001 no such primitive", WMX_REQUEST, 2001, kGlyphWin, 3,
       docCall(glyphWindow, "StartPrimitiveTool -1")},
      {"2006 focus back", WMX_REQUEST, 2006, kGlyphWin, 0,
       [&](ui::LRESULT) {
         const auto got = glyphWindow->Received(WMX_REQUEST);
         ASSERT_EQ(got.size(), 1u);
         EXPECT_EQ(got[0].wParam, 2006u);
       }},
      {"2010 the kerning dialog", WMX_REQUEST, 2010, kGlyphWin, 5,
       [&](ui::LRESULT) {
         // The dialog gets the current font, the glyph of the active window and the request's
         // argument, here 5, unchanged.
         EXPECT_EQ(dialogs_.calls,
                   std::vector<std::string>{"Kerning Nimbus Sans " +
                                            std::to_string(letterA) + " 5"});
       }},
      {"2013 the layer styles", WMX_REQUEST, 2013, kGlyphWin, 0,
       panelCall("LayersSetStyles 1437226410 29013 1536")},
      {"2014 font 1 to the collection", WMX_REQUEST, 2014, kGlyphWin, duo,
       [&](ui::LRESULT) {
         // Compares the complete list, so the order counts and a call to any further panel would
         // fail the row. The font is duo although the active window shows the other one.
         EXPECT_EQ(panels_.calls, (std::vector<std::string>{"CollectionSetFont Duo forced",
                                                            "ClassesSetFont Duo forced",
                                                            "FontMapSetFont Duo"}));
       }},
      {"2014 the current font for -1", WMX_REQUEST, 2014, kGlyphWin, -1,
       panelCall("CollectionSetFont Nimbus Sans forced")},
      {"2014 an index beyond the fonts", WMX_REQUEST, 2014, kGlyphWin, 9,
       [&](ui::LRESULT) { EXPECT_TRUE(panels_.calls.empty()); }},
      {"2015 the active glyph window", WMX_REQUEST, 2015, kGlyphWin, ptr(glyphWindow),
       [&](ui::LRESULT) {
         EXPECT_TRUE(panels_.Has("AnchorsSetGlyph Nimbus Sans " +
                                 std::to_string(letterA) + " forced"));
         EXPECT_TRUE(panels_.Has("PreviewSetFont Nimbus Sans " +
                                 std::to_string(letterA) + " forced"));
       }},
      {"2015 another window", WMX_REQUEST, 2015, kGlyphWin, ptr(fontWindow),
       [&](ui::LRESULT) { EXPECT_TRUE(panels_.calls.empty()); }},
      {"2002 Font Info for a font", WMX_REQUEST, 2002, kGlyphWin, duo,
       [&](ui::LRESULT) { EXPECT_EQ(dialogs_.calls, std::vector<std::string>{"FontInfo Duo"}); }},
      {"2004 Options at the page shown last", WMX_REQUEST, 2004, kGlyphWin, 0,
       [&](ui::LRESULT) {
         // The -1 stands for no particular page, and the recorded word glyph shows that a glyph
         // window was active when the dialog was asked for.
         EXPECT_EQ(dialogs_.calls, std::vector<std::string>{"Options -1 glyph"});
       }},
      {"2005 Rename Glyph", WMX_REQUEST, 2005, kGlyphWin, 0,
       [&](ui::LRESULT) {
         EXPECT_EQ(dialogs_.calls, std::vector<std::string>{"RenameGlyph Nimbus Sans " +
                                                            std::to_string(letterA)});
       }},
      {"2009 the glyph in its font window", WMX_REQUEST, 2009, kGlyphWin, 0,
       [&](ui::LRESULT) {
         // The request names no glyph. The hub takes it from the active glyph window and passes it
         // to the font window of the same font as another message.
         const auto got = fontWindow->Received(WMX_GOTOGLYPH);
         ASSERT_EQ(got.size(), 1u);
         EXPECT_EQ(int32_t(got[0].wParam), letterA);
       }},
      {"2011 Transform Range", WMX_REQUEST, 2011, kGlyphWin, 0,
       [&](ui::LRESULT) {
         EXPECT_EQ(dialogs_.calls, std::vector<std::string>{"TransformRange Nimbus Sans"});
       }},
      {"2012 waits for the interpreter's restart", WMX_REQUEST, 2012, kGlyphWin, 0,
       [&](ui::LRESULT) {
         EXPECT_TRUE(panels_.calls.empty());
         EXPECT_TRUE(dialogs_.calls.empty());
       }},
      {"2003 is the glyph window's own", WMX_REQUEST, 2003, kGlyphWin, 0,
       [&](ui::LRESULT) {
         // The hub must not act on this code by itself, so no panel and no dialog may have been
         // called.
         EXPECT_TRUE(panels_.calls.empty());
         EXPECT_TRUE(dialogs_.calls.empty());
       }},
      // ---- WMX_UICOMMAND ----
      {"1 first Masters column", WMX_UICOMMAND, 1, kGlyphWin, 1,
       panelCall("MastersEnableColumn 0 on")},
      {"2 second Masters column", WMX_UICOMMAND, 2, kGlyphWin, 0,
       panelCall("MastersEnableColumn 1 off")},
      {"3 no primitives loaded", WMX_UICOMMAND, 3, kGlyphWin, 1, panelCall("PrimitivesEnable off")},
      {"11 Axis wanted", WMX_UICOMMAND, 11, kGlyphWin, 0,
       [&](ui::LRESULT) { EXPECT_EQ(frame().panelPlace(kPanelAxis).wanted, 0); }},
      {"12 Masters wanted", WMX_UICOMMAND, 12, kGlyphWin, 0,
       [&](ui::LRESULT) { EXPECT_EQ(frame().panelPlace(kPanelMasters).wanted, 0); }},
      {"13 Primitives wanted", WMX_UICOMMAND, 13, kGlyphWin, 1,
       [&](ui::LRESULT) { EXPECT_EQ(frame().panelPlace(kPanelPrimitives).wanted, 1); }},
      {"19 Editing Layers wanted", WMX_UICOMMAND, 19, kGlyphWin, 1,
       [&](ui::LRESULT) { EXPECT_EQ(frame().panelPlace(kPanelEditingLayers).wanted, 1); }},
      {"23 Font Map wanted", WMX_UICOMMAND, 23, kGlyphWin, 1,
       [&](ui::LRESULT) { EXPECT_EQ(frame().panelPlace(kPanelFontMap).wanted, 1); }},
      {"14 Collection bar state", WMX_UICOMMAND, 14, kGlyphWin, 3,
       [&](ui::LRESULT) { EXPECT_EQ(frame().barState(0), 3); }},
      {"20 Fonts bar state", WMX_UICOMMAND, 20, kGlyphWin, 4,
       [&](ui::LRESULT) { EXPECT_EQ(frame().barState(1), 4); }},
      {"21 third bar state", WMX_UICOMMAND, 21, kGlyphWin, 5,
       [&](ui::LRESULT) { EXPECT_EQ(frame().barState(2), 5); }},
      {"15 deselect a glyph's cell", WMX_UICOMMAND, 15, kFontWin, (1 << 16) | letterA,
       docCall(fontWindow, "SelectCell " + std::to_string(cellA) + " off")},
      {"15 select it again", WMX_UICOMMAND, 15, kFontWin, letterA,
       docCall(fontWindow, "SelectCell " + std::to_string(cellA) + " on")},
      {"15 deselect every cell", WMX_UICOMMAND, 15, kFontWin, (1 << 16) | 0xFFFF,
       docCall(fontWindow, "DeselectAll")},
      {"15 not over a font window", WMX_UICOMMAND, 15, kGlyphWin, 0xFFFF | (1 << 16),
       [&](ui::LRESULT) { EXPECT_EQ(fontWindow->CountCalls("DeselectAll"), 0); }},
      {"16 the panel's paint switches", WMX_UICOMMAND, 16, kGlyphWin, 0,
       [&](ui::LRESULT) {
         // Only the eight switches of the panel are cleared: 0x55AA55AA becomes 0x550245AA. The
         // active window must get the complete new value, not just the part that changed.
         EXPECT_EQ(uint32_t(g_Options->PaintStyleEx), paintBefore & ~panelBits);
         EXPECT_EQ(glyphWindow->paintStyle, paintBefore & ~panelBits);
       }},
      {"16 sets only the panel's switches", WMX_UICOMMAND, 16, kGlyphWin, ui::LPARAM(0xFFFFFFFF),
       [&](ui::LRESULT) {
         // The counterpart with every bit set in the argument: 0x55AA55AA becomes 0x55BF75AA, and
         // the bits outside the panel's switches stay as they were although the argument had them
         // set.
         EXPECT_EQ(uint32_t(g_Options->PaintStyleEx), paintBefore | panelBits);
       }},
      {"17 the low ten snap switches", WMX_UICOMMAND, 17, kGlyphWin, 0x2AA,
       [&](ui::LRESULT) {
         // The start value 0x7155 keeps its upper part, 0x7000, and its low ten bits 0x155 are
         // replaced by 0x2AA. Those two patterns are opposites, so each of the ten bits has to
         // change.
         EXPECT_EQ(g_Options->SnapStyleEx, 0x7000 | 0x2AA);
         EXPECT_EQ(glyphWindow->snapStyle, 0x72AAu);
       }},
      {"18 the lock switches", WMX_UICOMMAND, 18, kGlyphWin, 0x41,
       [&](ui::LRESULT) {
         // Unlike the paint and snap switches this value is replaced as a whole, so nothing of the
         // earlier 0x600 is left.
         EXPECT_EQ(g_Options->LockStyleEx, 0x41);
         EXPECT_EQ(glyphWindow->lockStyle, 0x41u);
       }},
      {"16 not over a glyph window", WMX_UICOMMAND, 16, kFontWin, 0,
       [&](ui::LRESULT) { EXPECT_EQ(uint32_t(g_Options->PaintStyleEx), paintBefore); }},
      {"22 a Collection page", WMX_UICOMMAND, 22, kGlyphWin, 3,
       panelCall("CollectionShowPage 3 Nimbus Sans")},
      {"24 to the font window", WMX_UICOMMAND, 24, kGlyphWin, nimbus,
       [&](ui::LRESULT) {
         // The argument is the font's index, by which the hub finds the window. The glyph window
         // is active here, so passing the command to the active window would miss it.
         const auto got = fontWindow->Received(WMX_UICOMMAND);
         ASSERT_EQ(got.size(), 1u);
         EXPECT_EQ(got[0].wParam, 24u);
         EXPECT_EQ(got[0].lParam, nimbus);
       }},
  };
  // Indexed by Active, in the order of that enum.
  FakeDocument* const windows[] = {fontWindow, glyphWindow, mmWindow};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.message == WMX_QUERY     ? "query "
                             : c.message == WMX_REQUEST ? "request "
                                                        : "ui command ") +
                 c.name);
    FakeDocument* active = windows[c.active];
    // Activation comes before the resets below, since it writes to the preferences and calls the
    // panels itself. Done later it would spoil both the starting values and the recorded calls.
    if (frame().ActiveDocument() != active) active->MDIActivate();
    ASSERT_EQ(frame().ActiveDocument(), active);
    // Activating a glyph window takes its view's switches: each case
    // starts from the same preferences.
    g_Options->PaintStyleEx = int32_t(paintBefore);
    // The request for the layer styles expects these three values in decimal: 1437226410, 29013
    // and 1536. A change here has to be carried over to that row and to the rows for the paint,
    // snap and lock commands.
    g_Options->SnapStyleEx = 0x7155;
    g_Options->LockStyleEx = 0x600;
    panels_.Forget();
    dialogs_.Forget();
    for (FakeDocument* w : windows)
      w->Forget();
    // Wanted flags, bar states and the selection are not reset between rows, so a row may find
    // what an earlier one left behind.
    c.check(Send(c.message, ui::WPARAM(c.code), c.argument));
  }
}

TEST_F(HubMessages, TheKerningDialogsCancelPutsTheGlyphBackByteForByte) {
  const int32_t nimbus = AddUrwFont("NimbusSans-Regular");
  ASSERT_GE(nimbus, 0);
  const int32_t letterA = GlyphNamed(nimbus, "A");
  FONT* font = g_FontRegistry.GetFont(nimbus);
  FakeDocument* fontWindow = OpenDocument(kFontWindowKind, nimbus);
  OpenDocument(kGlyphWindowKind, nimbus, letterA);
  // Taken once, before either answer is tried. Cancel must therefore come first: OK leaves the
  // edit in the glyph, and a later comparison with these bytes could no longer succeed.
  const std::vector<uint8_t> before = GlyphBytes(*font->GetGlyph(letterA));

  struct Case {
    const char* name;
    // What the dialog returns: 2 for Cancel and 1 for OK.
    int answer;
    bool restored;
  };
  for (const Case& c : {Case{"Cancel", 2, true}, Case{"OK", 1, false}}) {
    SCOPED_TRACE(c.name);
    fontWindow->Forget();
    // Stands in for the user. It edits the live glyph while the dialog is open, so on Cancel the
    // hub can only restore it from a copy made before the dialog was called.
    dialogs_.onKerning = [&](FONT* f, int32_t glyph, intptr_t) {
      GLYPH* g = f->GetGlyph(glyph);
      // A changed width and a changed name touch different parts of the glyph, so putting back
      // only the metrics would not be enough.
      g->SetWidth(0, int16_t(g->Width(0) + 100));
      g->SetName("Edited");
      return c.answer;
    };
    Send(WMX_REQUEST, 2010, 0);
    // The glyph is fetched again after the message, because putting it back may replace the object
    // that the font held before.
    const std::vector<uint8_t> after = GlyphBytes(*font->GetGlyph(letterA));
    EXPECT_EQ(after == before, c.restored);
    // The windows hear of the glyph put back.
    EXPECT_EQ(fontWindow->Count(WMX_FONTGLYPHCHANGED), c.restored ? 1 : 0);
  }
}

TEST_F(HubMessages, TheKerningDialogWithoutAGlyphOrFontChangesNothing) {
  // No font is open yet, so there is nothing for a dialog to work on and none may appear.
  Send(WMX_REQUEST, 2010, 0);
  EXPECT_TRUE(dialogs_.calls.empty());
  AddFont("Empty", 2);
  // No child: no current glyph; the dialog still opens on the font.
  dialogs_.onKerning = [](FONT*, int32_t glyph, intptr_t) {
    EXPECT_EQ(glyph, -1);
    // Cancel is answered although there was no glyph to copy beforehand, so the hub must get
    // through its restoring step with glyph -1.
    return 2;
  };
  Send(WMX_REQUEST, 2010, 0);
  EXPECT_EQ(dialogs_.Count("Kerning Empty -1"), 1);
}

// ---------------------------------------------------------------------------
// The notices and their forwarding.

TEST_F(HubMessages, NoticesReachEveryWindowAndThePanelsConcerned) {
  const int32_t duo = AddTwoMasterFont("Duo", 4);
  FONT* font = g_FontRegistry.GetFont(duo);
  // The order of opening matters: the glyph window comes second and is the active child for the
  // whole table, while the font window only hears what goes to every window.
  FakeDocument* other = OpenDocument(kFontWindowKind, duo);
  FakeDocument* child = OpenDocument(kGlyphWindowKind, duo, 2);
  // The value 31 must come back as the result of a message whose answer the hub takes from the
  // child, which tells a passed-on message from one the hub answers itself with 0.
  child->forwardAnswer = 31;
  WEIGHTVECTOR blend(2);
  const ui::LPARAM fontArg = reinterpret_cast<ui::LPARAM>(font);
  const ui::LPARAM blendArg = reinterpret_cast<ui::LPARAM>(&blend);

  // The result, the panel calls and the two flags for forwarding are checked in every row, so an
  // empty list or a false states that nothing may happen there.
  struct Case {
    const char* name;
    uint32_t message;
    ui::WPARAM wParam;
    ui::LPARAM lParam;
    ui::LRESULT result;
    std::vector<std::string> panelCalls;  // in order
    bool forwardedToAll;                  // both windows get it as it was sent
    bool toActiveOnly;                    // only the active child gets it
  };
  // Some messages go one of two ways. For the current master and the blend, wParam 1 means the
  // panels and 0 the active child; for the layer mask it is lParam, with 1 for the child and 0 for
  // the panel. A blend for the child reaches the preview as well.
  const Case cases[] = {
      {"glyph edited", WMX_GLYPHEDITED, 2, 0, 0, {}, true, false},
      {"font replaced", WMX_FONTREPLACED, 0, fontArg, 0, {}, true, false},
      {"glyph info", WMX_GLYPHINFOCHANGED, 1, fontArg, 0, {}, true, false},
      {"glyph deleted", WMX_GLYPHDELETED, 3, fontArg, 0, {}, true, false},
      {"glyph moved", WMX_GLYPHMOVED, 0, fontArg, 0, {}, true, false},
      {"glyphs remapped", WMX_GLYPHSREMAPPED, 0, fontArg, 0, {}, true, false},
      {"options", WMX_OPTIONSCHANGED, 0, 0, 0, {}, true, false},
      {"font glyphs", WMX_FONTGLYPHCHANGED, 3, fontArg, 0,
       {"CollectionGlyphChanged Duo 3", "PreviewGlyphChanged Duo 3"}, true, false},
      {"a glyph changed in a view", WMX_GLYPHCHANGED, 1, reinterpret_cast<ui::LPARAM>(child), 0,
       {"CollectionGlyphChanged Duo 1", "PreviewGlyphChanged Duo 1"}, true, false},
      {"every mark", WMX_GLYPHMARKCHANGED, ui::WPARAM(-1), fontArg, 0,
       {"CollectionGlyphChanged Duo -1"}, true, false},
      {"a master for the panel", WMX_SETCURRENTMASTER, 1, 1, 0, {"MastersSelect 1"}, false, false},
      {"a master for the child", WMX_SETCURRENTMASTER, 0, 1, 31, {}, false, true},
      {"a blend for the panels", WMX_BLENDCHANGED, 1, blendArg, 0,
       {"PreviewSetBlend blend 2", "AxisSetBlend blend 2"}, false, false},
      {"a blend for the child", WMX_BLENDCHANGED, 0, blendArg, 31, {"PreviewSetBlend blend 2"},
       false, true},
      {"layers for the glyph window", WMX_SETLAYERMASK, 6, 1, 77, {}, false, true},
      {"layers for the panel", WMX_SETLAYERMASK, 6, 0, 0, {"MastersSetLayerMask 6"}, false,
       false},
      {"go to a glyph", WMX_GOTOGLYPH, 3, 0, 0, {}, false, true},
      {"refresh the panels", WMX_REFRESHPANELS, 0, 0, 0, {"PrimitivesEnable off"}, false, true},
      {"progress", WMX_PROGRESSSTATE, 1, 0, 0, {}, false, false},
      {"input done", WMX_INPUTDONE, 0, 0, 0, {}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    panels_.Forget();
    other->Forget();
    child->Forget();
    EXPECT_EQ(Send(c.message, c.wParam, c.lParam), c.result);
    // Compares the complete list in order, so a panel called once too often fails the row just
    // like one left out.
    EXPECT_EQ(panels_.calls, c.panelCalls);
    for (FakeDocument* w : {other, child}) {
      // The font window hears only what goes to all windows. The child hears that too, and in
      // addition what is meant for the active window.
      const bool expected = c.forwardedToAll || (c.toActiveOnly && w == child);
      const auto got = w->Received(c.message);
      ASSERT_EQ(got.size(), expected ? 1u : 0u) << (w == child ? "child" : "other");
      // The arguments of the jump to a glyph are not compared. Its effect is checked after the
      // loop, by the glyph that the child shows then.
      if (expected && c.message != WMX_GOTOGLYPH) {
        EXPECT_EQ(got[0].wParam, c.wParam);
        EXPECT_EQ(got[0].lParam, c.lParam);
      }
    }
  }
  // The rows share one child, so these are the traces of the whole table: glyph 3 from the jump,
  // mask 6 and master 1 from the two messages handed to the child.
  EXPECT_EQ(child->glyph, 3);
  EXPECT_EQ(child->layerMask, 6u);
  EXPECT_EQ(child->master, 1);
}

TEST_F(HubMessages, UndoAndRedoGoToTheActiveGlyphWindowOrBeep) {
  AddFont("Font", 2);
  FakeDocument* fontWindow = OpenDocument(kFontWindowKind, 0);
  FakeDocument* glyphWindow = OpenDocument(kGlyphWindowKind, 0, 1);
  // The answer is what the fake window reports back, true when it had something to undo or redo.
  // It means nothing in the row without a glyph window, where the window must not be asked at all.
  struct Case {
    const char* name;
    FakeDocument* active;
    uint32_t message;
    bool answer;
    const char* call;  // on the glyph window, null when none
    bool beep;
  };
  const Case cases[] = {
      {"undo done", glyphWindow, WMX_UNDO, true, "Undo", false},
      {"nothing to undo", glyphWindow, WMX_UNDO, false, "Undo", true},
      {"redo done", glyphWindow, WMX_REDO, true, "Redo", false},
      {"nothing to redo", glyphWindow, WMX_REDO, false, "Redo", true},
      {"no glyph window", fontWindow, WMX_UNDO, true, nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.active->MDIActivate();
    // Clearing follows the activation, so that only the message itself can leave calls or sounds
    // behind.
    glyphWindow->Forget();
    glyphWindow->undoAnswer = glyphWindow->redoAnswer = c.answer;
    ui::testing::ClearEventSoundRequests();
    Send(c.message);
    // Counts both commands together, so a redo sent in place of an undo, or along with it, is
    // noticed as well.
    EXPECT_EQ(glyphWindow->CountCalls("Undo") + glyphWindow->CountCalls("Redo"), c.call ? 1 : 0);
    if (c.call) {
      EXPECT_EQ(glyphWindow->CountCalls(c.call), 1);
    }
    const auto sounds = ui::testing::EventSoundRequests();
    // The beep covers two cases, a glyph window that had nothing to do and no glyph window in
    // front. A command that succeeded must stay silent.
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "beep"), c.beep ? 1 : 0);
  }
}

TEST_F(HubMessages, ABeforeChangeNoticeMarksTheFontAndKeepsASnapshot) {
  // Without a font nothing happens.
  EXPECT_EQ(Send(WMX_BEFOREGLYPHCHANGE, 0, 1), 0);

  const int32_t nimbus = AddUrwFont("NimbusSans-Regular");
  ASSERT_GE(nimbus, 0);
  FONT* font = g_FontRegistry.GetFont(nimbus);
  const int32_t letterA = GlyphNamed(nimbus, "A");
  // Cleared so that the 1 found later can come only from the notice and not from loading the font.
  font->modified = 0;
  ASSERT_FALSE(font->undo->CanUndo(letterA));

  // Kept as a plain number, since the glyph itself is about to be changed.
  const int16_t width = font->GetGlyph(letterA)->Width(0);
  Send(WMX_BEFOREGLYPHCHANGE, ui::WPARAM(letterA), 1);
  EXPECT_EQ(font->modified, 1);
  EXPECT_TRUE(font->undo->CanUndo(letterA));
  // The snapshot is the glyph as it was before the change.
  font->GetGlyph(letterA)->SetWidth(0, int16_t(width + 50));
  // Undo takes the present glyph and hands back the stored one, which the caller then owns. It
  // does not change the font's glyph here, so the width is read from the returned object.
  std::unique_ptr<GLYPH> back = font->undo->Undo(font->GetGlyph(letterA), letterA);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Width(0), width);

  // An index beyond the glyphs marks the font and keeps nothing.
  font->modified = 0;
  // The mark is set before, or independently of, the check of the index: an index past the last
  // glyph still counts as a change of the font but must not create an undo entry.
  Send(WMX_BEFOREGLYPHCHANGE, ui::WPARAM(font->GlyphCount() + 5), 1);
  EXPECT_EQ(font->modified, 1);
  EXPECT_FALSE(font->undo->CanUndo(font->GlyphCount() + 5));
}

TEST_F(HubMessages, AFontUpdateReachesTheWindowsAndTheCurrentFontsPanels) {
  const int32_t first = AddFont("First", 2);
  const int32_t duo = AddTwoMasterFont("Duo", 2);
  // Its activation makes duo the current font and glyph 1 the current glyph, both of which appear
  // in the expected calls.
  FakeDocument* child = OpenDocument(kGlyphWindowKind, duo, 1);
  struct Case {
    const char* name;
    ui::WPARAM index;
    ui::LPARAM flags;
    int32_t forwardedIndex;  // -1: nothing forwarded
    std::vector<std::string> panelCalls;
  };
  // The calls for a current font of two masters, in the order in which the hub must make them.
  const std::vector<std::string> current = {
      "MastersSetSpace masters 2",     "AxisSetSpace masters 2",
      "OpenTypeSetFont Duo forced",    "CollectionSetFont Duo forced",
      "ClassesSetFont Duo forced",     "AnchorsSetGlyph Duo 1 forced",
      "PreviewSetFont Duo 1 forced",   "FontMapSetFont Duo"};
  // Flag 4 spares the panels at positions 2 to 4 of that list: OpenType, Collection and Classes.
  // Inserting a call further up in the list means moving this range too.
  std::vector<std::string> currentWithoutSides = current;
  currentWithoutSides.erase(currentWithoutSides.begin() + 2, currentWithoutSides.begin() + 5);
  // Adds the refresh of the Fonts panel, which comes last and is the one call that differs between
  // the rows for the current font.
  const auto with = [](std::vector<std::string> calls, const std::string& last) {
    calls.push_back(last);
    return calls;
  };
  // With -1 the windows are told the real index, here 1, while the Fonts panel gets the -1 as it
  // was sent. A font that is not current still reaches the windows, but of the panels only the
  // Fonts panel hears of it.
  const Case cases[] = {
      {"the current font by -1", ui::WPARAM(-1), 0, duo, with(current, "FontsRefresh -1")},
      {"the current font by index", ui::WPARAM(duo), 2, duo, with(current, "FontsRefresh 1")},
      {"side panels left alone", ui::WPARAM(duo), 4, duo,
       with(currentWithoutSides, "FontsRefresh 1")},
      {"another font", ui::WPARAM(first), 0, first, {"FontsRefresh 0"}},
      {"beyond the fonts", 7, 0, -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    panels_.Forget();
    child->Forget();
    EXPECT_EQ(Send(WMX_UPDATEFONT, c.index, c.flags), 0);
    const auto got = child->Received(WMX_UPDATEFONT);
    // The size is checked before got[0] is read, and it must be zero for the index beyond the
    // fonts, where the message may have no effect.
    ASSERT_EQ(got.size(), c.forwardedIndex < 0 ? 0u : 1u);
    if (c.forwardedIndex >= 0) {
      EXPECT_EQ(int32_t(got[0].wParam), c.forwardedIndex);
      EXPECT_EQ(got[0].lParam, c.flags);
    }
    EXPECT_EQ(panels_.calls, c.panelCalls);
  }
}

TEST_F(HubMessages, SetFontBringsTheFontsWindowBackAndFontAddedRunsTheOpenMacro) {
  // A frame that notes the events whose first system macro it runs.
  frame_.reset();
  // The plain pointer is kept because frame_ takes over the ownership in the next step. It stays
  // valid as long as frame_ holds this frame.
  auto counting = std::make_unique<apptest::CountingFrame>();
  apptest::CountingFrame* macros = counting.get();
  frame_ = std::move(counting);
  // The replacement has to be loaded like the first frame before windows can be opened in it.
  ASSERT_TRUE(frame_->LoadFrame());
  AddFont("First");
  AddFont("Second");
  FakeDocument* first = OpenDocument(kFontWindowKind, 0);
  FakeDocument* second = OpenDocument(kFontWindowKind, 1);
  // The first window starts minimized and inactive, so the message has to do both things, restore
  // it and bring it to the front.
  first->MDIMinimize();
  second->MDIActivate();
  ASSERT_TRUE(first->IsMinimized());

  Send(WMX_SETFONT, 0);
  EXPECT_EQ(frame().ActiveDocument(), first);
  EXPECT_FALSE(first->IsMinimized());
  EXPECT_EQ(g_FontRegistry.current, 0);
  // A font without a window, or no font at all: nothing moves.
  for (ui::WPARAM index : {ui::WPARAM(2), ui::WPARAM(-5)}) {
    // Index 2 is one past the two fonts and -5 is negative, which covers both ends of the range.
    SCOPED_TRACE(int(index));
    Send(WMX_SETFONT, index);
    EXPECT_EQ(frame().ActiveDocument(), first);
  }

  // Only a font added by opening its file runs the Open macro.
  macros->firstMacroEvents.clear();
  // The answer is -1 in both calls, so it does not tell whether the macro was run. Only the
  // recorded events do, and wParam 1 is what marks a font opened from its file.
  EXPECT_EQ(Send(WMX_FONTADDED, 0), -1);
  EXPECT_TRUE(macros->firstMacroEvents.empty());
  EXPECT_EQ(Send(WMX_FONTADDED, 1), -1);
  EXPECT_EQ(macros->firstMacroEvents, std::vector<int>{kMacroEventOpen});
}

// ---------------------------------------------------------------------------
// The status bar's prompt.

TEST_F(HubMessages, TheIdlePromptGivesWayToTheToolsPromptAndARepeatIsIgnored) {
  AddFont("Font", 2);
  // Reads pane 0, the one that stays even when no document window is left.
  const auto shown = [this] { return frame().statusBar().GetPaneText(0); };
  const std::string idle = ui::IdlePrompt();
  // The text that belongs to prompt id 32865. The id serves here only as one that has a known
  // text.
  const std::string toolPrompt = "Quit the program; asks to save changed fonts";

  FakeDocument* fontWindow = OpenDocument(kFontWindowKind, 0);
  FakeDocument* glyphWindow = OpenDocument(kGlyphWindowKind, 0, 1);
  glyphWindow->toolPromptId = 32865;
  // The idle message asks the glyph window for its tool's prompt each time, so changing
  // toolPromptId between two such messages is enough to change the text. An id of 0 means that the
  // tool has none.
  Send(ui::msg::kSetMessageString, ui::kIdleMessageId, 0);
  EXPECT_EQ(shown(), toolPrompt);
  glyphWindow->toolPromptId = 0;
  Send(ui::msg::kSetMessageString, ui::kIdleMessageId, 0);
  EXPECT_EQ(shown(), idle);
  // Only over a glyph window.
  fontWindow->MDIActivate();
  glyphWindow->toolPromptId = 32865;
  Send(ui::msg::kSetMessageString, ui::kIdleMessageId, 0);
  EXPECT_EQ(shown(), idle);

  // A prompt by id, then by text; the same id again is not shown again.
  Send(WMX_SETPROMPT, 32865, 0);
  EXPECT_EQ(shown(), toolPrompt);
  // Writes to the pane behind the hub's back. If the repeated id were shown again it would wipe
  // this text, so the text staying there proves that the repeat was skipped.
  frame().statusBar().SetPaneText(0, "typed over");
  Send(WMX_SETPROMPT, 32865, 0);
  EXPECT_EQ(shown(), "typed over");
  Send(WMX_SETPROMPT, 0, reinterpret_cast<ui::LPARAM>("a text of its own"));
  EXPECT_EQ(shown(), "a text of its own");
  // The same id as before, yet it is shown again: the free text in between made the hub forget the
  // last id. Otherwise the pane would keep the free text.
  Send(WMX_SETPROMPT, 32865, 0);
  EXPECT_EQ(shown(), toolPrompt);
}

}  // namespace
