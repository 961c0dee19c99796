// The morph tool over the edit tool's view: links made, restarted, spread
// over a selection and removed; the preview and the one undo point of
// Apply; Cancel; the Set Node dialog at a Ctrl release; the tool's end with
// its glyph deleted; the panel, menu and layers it shows.
#include "tools/morph_tool.h"

#include <cstdint>
#include <memory>
#include <functional>
#include <string>
#include <vector>

#include "resources/resources.h"
#include "support/dialog_host.h"
#include "tools/edit_tool_support.h"
#include "tools/set_dialog.h"

namespace morph_tool_test {

constexpr uint32_t kCtrl = ui::mk::kControl;

// Two closed contours: a five-node one (its node 1 halfway up the left
// side) and a square on the right.
constexpr const char* kTwoContours =
    "M 100,0; L 100,200; L 100,400; L 300,400; L 300,0; "
    "M 500,0; L 500,200; L 700,200; L 700,0";
constexpr const char* kTwoContoursText =
    "move 100,0 | line 100,200 | line 100,400 | line 300,400 | line 300,0 | "
    "move 500,0 | line 500,200 | line 700,200 | line 700,0";

// What the fake dialog run saw and answers.
struct DialogRun {
  int calls = 0;
  std::string caption;
  int32_t baseX = 0, baseY = 0, targetX = 0, targetY = 0;
  int answer = 2;
  int32_t newX = 0, newY = 0;
  // Run inside the dialog's loop, as a message the loop handles.
  std::function<void()> during;
};
DialogRun g_Run;

int FakeDialog(CSetDlg& dialog) {
  ++g_Run.calls;
  if (g_Run.during) g_Run.during();
  g_Run.caption = dialog.caption;
  g_Run.baseX = dialog.baseX;
  g_Run.baseY = dialog.baseY;
  g_Run.targetX = dialog.targetX;
  g_Run.targetY = dialog.targetY;
  if (g_Run.answer == 1) {
    dialog.targetX = g_Run.newX;
    dialog.targetY = g_Run.newY;
  }
  return g_Run.answer;
}

class MorphToolTest : public edittooltest::EditToolTest {
 protected:
  void SetUp() override {
    EditToolTest::SetUp();
    RegisterMorphTool();
    g_Run = DialogRun();
    savedDialog_ = SetMorphLinkDialog(FakeDialog);
  }
  void TearDown() override {
    SetMorphLinkDialog(savedDialog_);
    EditToolTest::TearDown();
  }

  MORPHTOOL* Start(const std::string& outline) {
    UseGlyph(outline);
    return StartOnView();
  }
  MORPHTOOL* StartOnView() {
    view_->context.snap = 0;
    morph_ = static_cast<MORPHTOOL*>(PushTool(view_, tool_class::kMorph));
    main_.Clear();
    frame_.Clear();
    return morph_;
  }

  // A link's drag as the view hands it on: the pointer reaches the node,
  // presses, moves and lets go.
  void Link(ui::Point from, ui::Point to, uint32_t releaseFlags = 0) {
    morph_->OnMouseMove(0, from.x, from.y);
    morph_->OnLButtonDown(ui::mk::kLButton, from.x, from.y);
    morph_->OnMouseMove(ui::mk::kLButton, to.x, to.y);
    morph_->OnLButtonUp(releaseFlags, to.x, to.y);
  }
  std::string PreviewOutline() const { return fixtures::Describe(*morph_->preview); }
  std::vector<std::string> Links() const {
    std::vector<std::string> out;
    for (const MORPHLINK& l : morph_->links)
      out.push_back(std::to_string(l.node) + ">" + std::to_string(l.destination.x) + "," +
                    std::to_string(l.destination.y));
    return out;
  }

  MORPHTOOL* morph_ = nullptr;
  MORPH_LINK_DIALOG savedDialog_ = nullptr;
};

// The preview shows what Apply writes: one link moves the whole outline of
// the master; two links in one contour interpolate the nodes between and
// leave the contour without links alone. Apply makes one undo point of kind
// 3, announces the change and ends the tool.
TEST_F(MorphToolTest, LinksMoveAndInterpolateTheOutlineAndApplyWritesThePreview) {
  struct Case {
    const char* name;
    std::vector<std::pair<ui::Point, ui::Point>> drags;
    const char* result;
  };
  const Case cases[] = {
      {"one link moves everything",
       {{At(100, 400), At(140, 420)}},
       "move 140,20 | line 140,220 | line 140,420 | line 340,420 | line 340,20 | "
       "move 540,20 | line 540,220 | line 740,220 | line 740,20"},
      {"two links interpolate their contour",
       {{At(100, 0), At(100, 0)}, {At(100, 400), At(100, 600)}},
       "move 100,0 | line 100,300 | line 100,600 | line 300,600 | line 300,0 | "
       "move 500,0 | line 500,200 | line 700,200 | line 700,0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(kTwoContours);
    for (const auto& [from, to] : c.drags) Link(from, to);
    EXPECT_EQ(morph_->links.size(), c.drags.size());
    EXPECT_EQ(Outline(), kTwoContoursText) << "the glyph waits for Apply";
    EXPECT_EQ(PreviewOutline(), c.result);
    EXPECT_TRUE(UndoKinds().empty());

    morph_->OnCommand(40001, 0);
    EXPECT_EQ(Outline(), c.result);
    EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{MORPHTOOL::kUndoKind});
    ASSERT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u);
    EXPECT_EQ(main_.Of(WMX_GLYPHCHANGED)[0].wParam, ui::WPARAM(view_->glyphIndex));
    EXPECT_EQ(view_->currentTool(), tool_);
    EXPECT_GE(Count(frame_, WMX_HIDETOOLPANEL), 1u);
  }
}

// Only the tool's master moves; on the blend no node is linked.
TEST_F(MorphToolTest, ALinkMovesTheViewsMasterOnlyAndTheBlendLinksNothing) {
  auto made = std::make_unique<GLYPH>(2);
  made->SetName("two");
  made->SetWidth(0, 600);
  const int pts[4][2] = {{100, 0}, {100, 200}, {300, 200}, {300, 0}};
  for (int i = 0; i < 4; ++i)
    fixtures::AddNode(*made, i == 0 ? nMOVE : nLINE, [&](int, int m) {
      return m == 0 ? SPOINT(pts[i][0], pts[i][1]) : SPOINT(pts[i][0] + 40, pts[i][1] * 2);
    });
  GLYPH* g = made.release();
  font_->glyphs.Append(&g, 1);
  Attach(font_->glyphs.Count() - 1);
  MakeTool();

  view_->context.master = 1;
  StartOnView();
  EXPECT_EQ(morph_->master, 1);
  Link(At(140, 400), At(240, 500));
  morph_->Apply();
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(g->GetNode(i)->Point(0, 0, 2), SPOINT(pts[i][0], pts[i][1]));
    EXPECT_EQ(g->GetNode(i)->Point(0, 1, 2), SPOINT(pts[i][0] + 140, pts[i][1] * 2 + 100));
  }

  view_->context.master = -1;
  StartOnView();
  morph_->OnMouseMove(0, At(100, 0).x, At(100, 0).y);
  EXPECT_EQ(morph_->hoverNode, -1);
  Link(At(100, 0), At(200, 0));
  EXPECT_TRUE(morph_->links.empty());
  view_->DeleteTools();
}

// A second drag of a linked node starts its link again from the node's own
// point; a drag of a selected node links every selected node, in node
// order after it, to the same destination.
TEST_F(MorphToolTest, RestartingALinkAndSpreadingItOverTheSelection) {
  Start(kTwoContours);
  Link(At(100, 400), At(160, 480));
  morph_->OnMouseMove(0, At(100, 400).x, At(100, 400).y);
  morph_->OnLButtonDown(ui::mk::kLButton, At(100, 400).x, At(100, 400).y);
  EXPECT_EQ(Links(), std::vector<std::string>{"2>100,400"});
  morph_->OnMouseMove(ui::mk::kLButton, At(120, 420).x, At(120, 420).y);
  morph_->OnLButtonUp(0, At(120, 420).x, At(120, 420).y);
  EXPECT_EQ(Links(), std::vector<std::string>{"2>120,420"});
  // A drag far outside the view stops at the edge of the tool range.
  Link(At(100, 400), ui::Point{1 << 30, -(1 << 30)});
  EXPECT_EQ(Links(), std::vector<std::string>{"2>10000,10000"});

  Start("M 100,0; L* 100,200; L 100,400; L* 300,400; L 300,0; M* 500,0; L 500,200");
  Link(At(500, 200), At(550, 250));  // an unselected node's link stays its own
  Link(At(500, 0), At(600, 100));
  EXPECT_EQ(Links(), (std::vector<std::string>{"6>550,250", "5>600,100", "1>600,100", "3>600,100"}));
  Link(At(300, 400), At(400, 300));
  EXPECT_EQ(Links(), (std::vector<std::string>{"6>550,250", "5>400,300", "1>400,300", "3>400,300"}));
  EXPECT_EQ(morph_->nodeSelected, 0);
  EXPECT_EQ(morph_->hoverNode, -1);
  view_->DeleteTools();
}

// The list has no bound: one drag links 600 selected nodes, and Apply
// moves every one of them.
TEST_F(MorphToolTest, SixHundredLinksFromOneDragAreAllApplied) {
  std::string outline;
  for (int i = 0; i < 600; ++i) {
    const int x = (i % 30) * 20, y = (i / 30) * 20;
    outline += (i == 0 ? "M* " : "; L* ") + std::to_string(x) + "," + std::to_string(y);
  }
  Start(outline);
  Link(At(0, 0), At(40, 30));
  ASSERT_EQ(morph_->links.size(), 600u);
  EXPECT_EQ(morph_->links[0].node, 0);
  EXPECT_EQ(morph_->links[599].node, 599);
  morph_->Apply();
  for (int32_t i = 0; i < view_->glyph->NodeCount(); ++i)
    ASSERT_EQ(view_->glyph->GetNode(i)->Point(0, 0, 1), SPOINT(40, 30)) << i;
}

// Ctrl at the release opens the Set Node dialog with the node as its base,
// the dragged point as its target and its own caption: Cancel keeps the
// dragged destination, OK takes the typed one, held to the tool range.
TEST_F(MorphToolTest, CtrlAtTheReleaseSetsTheDestinationThroughTheDialog) {
  struct Case {
    int answer;
    int32_t typedX, typedY;
    const char* link;
  };
  const Case cases[] = {
      {2, 0, 0, "2>160,480"},
      {1, 250, -30, "2>250,-30"},
      {1, 40000, -40000, "2>10000,-10000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    Start(kTwoContours);
    g_Run = DialogRun();
    g_Run.answer = c.answer;
    g_Run.newX = c.typedX;
    g_Run.newY = c.typedY;
    Link(At(100, 400), At(160, 480), kCtrl);
    EXPECT_EQ(g_Run.calls, 1);
    EXPECT_EQ(g_Run.caption, "Set Link Destination");
    EXPECT_EQ(g_Run.baseX, 100);
    EXPECT_EQ(g_Run.baseY, 400);
    EXPECT_EQ(g_Run.targetX, 160);
    EXPECT_EQ(g_Run.targetY, 480);
    EXPECT_EQ(Links(), std::vector<std::string>{c.link});
    EXPECT_FALSE(morph_->Dragging());
  }
  Link(At(300, 400), At(300, 500));
  EXPECT_EQ(g_Run.calls, 1) << "no dialog without Ctrl";
  view_->DeleteTools();

  // The program's own modal run, its dialog closed without OK.
  SetMorphLinkDialog(nullptr);
  Start(kTwoContours);
  {
    dialog_host::Script script({});
    Link(At(100, 400), At(160, 480), kCtrl);
  }
  EXPECT_EQ(Links(), std::vector<std::string>{"2>160,480"});
  EXPECT_EQ(view_->currentTool(), morph_);
  view_->DeleteTools();
}

// An undo handled inside the dialog's loop replaces the glyph, which ends
// the tool (its links applied first, as any switch away does): the release
// that opened the dialog touches nothing of it afterwards.
TEST_F(MorphToolTest, AnUndoWhileTheLinkDialogIsOpenEndsTheToolCleanly) {
  Start(kTwoContours);
  g_Run = DialogRun();
  g_Run.answer = 1;
  g_Run.during = [this] { UndoUnderTool(); };
  Link(At(100, 400), At(160, 480), kCtrl);
  EXPECT_EQ(g_Run.calls, 1);
  EXPECT_EQ(view_->currentTool(), tool_);
}

// Right press on a linked node removes that link (order kept); elsewhere it
// opens menu 320, whose "Remove all links" empties the list and gives the
// preview back its unchanged outline.
TEST_F(MorphToolTest, RightPressRemovesALinkOrOpensTheMenu) {
  Start(kTwoContours);
  Link(At(100, 0), At(100, 0));
  Link(At(100, 400), At(100, 600));
  Link(At(500, 200), At(520, 220));
  EXPECT_EQ(morph_->WantsRightButton(ui::mk::kRButton, 0, 0), 1);
  morph_->OnRButtonDown(ui::mk::kRButton, At(100, 400).x, At(100, 400).y);
  EXPECT_EQ(Links(), (std::vector<std::string>{"0>100,0", "6>520,220"}));
  EXPECT_TRUE(frame_.menus.empty());

  morph_->OnRButtonDown(ui::mk::kRButton, 30, 40);
  ASSERT_EQ(frame_.menus.size(), 1u);
  EXPECT_EQ(frame_.menus[0], (editview::RecordingWindow::MenuRecord{30, 40, 0, 320, 0}));
  EXPECT_EQ(Links().size(), 2u);

  const std::string moved = PreviewOutline();
  EXPECT_NE(moved, kTwoContoursText);
  morph_->OnCommand(MORPHTOOL::kRemoveAllLinks, 0);
  EXPECT_TRUE(morph_->links.empty());
  EXPECT_EQ(PreviewOutline(), kTwoContoursText);
  int enable = 0, check = 1;
  morph_->OnUpdatePopupCommand(MORPHTOOL::kRemoveAllLinks, &enable, &check);
  EXPECT_EQ(enable, 1);
  EXPECT_EQ(check, 0);
  view_->DeleteTools();
}

// Esc drops the links (no undo point); switching to another tool, as the
// frame does by popping this one, applies them; an undo applies first.
TEST_F(MorphToolTest, EscAndUndoDropWhileSwitchingToolsOrGlyphsApplies) {
  struct Case {
    const char* name;
    void (*end)(MORPHTOOL*);
    bool applied;
  };
  const Case cases[] = {
      {"Esc", [](MORPHTOOL* t) { t->Cancel(); }, false},
      {"panel Cancel", [](MORPHTOOL* t) { t->OnCommand(40002, 0); }, false},
      {"Enter", [](MORPHTOOL* t) { t->Apply(); }, true},
      {"another tool", [](MORPHTOOL* t) { t->Pop(); }, true},
  };
  const char* moved =
      "move 140,20 | line 140,220 | line 140,420 | line 340,420 | line 340,20 | "
      "move 540,20 | line 540,220 | line 740,220 | line 740,20";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(kTwoContours);
    Link(At(100, 400), At(140, 420));
    c.end(morph_);
    EXPECT_EQ(view_->currentTool(), tool_);
    EXPECT_EQ(Outline(), c.applied ? moved : kTwoContoursText);
    EXPECT_EQ(UndoKinds().size(), c.applied ? 1u : 0u);
    EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), c.applied ? 1u : 0u);
  }

  // An undo replacing this glyph drops the links: written then, they would
  // make an undo point in the middle of the undo and lose the redo steps.
  // Another glyph shown applies them, as another tool does.
  Start(kTwoContours);
  Link(At(100, 400), At(140, 420));
  UndoUnderTool();
  EXPECT_EQ(view_->currentTool(), tool_);
  EXPECT_TRUE(UndoKinds().empty());
  EXPECT_EQ(Outline(), kTwoContoursText);
  Start(kTwoContours);
  Link(At(100, 400), At(140, 420));
  morph_->BeforeGlyphReplace(view_->glyphIndex + 1);
  EXPECT_EQ(view_->currentTool(), tool_);
  EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{MORPHTOOL::kUndoKind});
  EXPECT_EQ(Outline(), moved);

  // With no links Apply still makes its undo point and changes nothing.
  Start(kTwoContours);
  morph_->Apply();
  EXPECT_EQ(Outline(), kTwoContoursText);
  EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{MORPHTOOL::kUndoKind});
}

// The outline renumbered under the links (a paste, an insert): the links
// would move other nodes, so they go; moved points alone keep them.
TEST_F(MorphToolTest, LinksGoWhenTheirNodesAreRenumbered) {
  Start(kTwoContours);
  Link(At(100, 0), At(100, 0));
  Link(At(100, 400), At(100, 600));
  view_->glyph->GetNode(3)->Point(0, 0, 1).x = 320;
  morph_->OnGlyphChanged();
  EXPECT_EQ(Links().size(), 2u);
  view_->glyph->DeleteNode(1);
  morph_->OnGlyphChanged();
  EXPECT_TRUE(Links().empty());
  morph_->Apply();
  EXPECT_EQ(Outline(), "move 100,0 | line 100,400 | line 320,400 | line 300,0 | "
                       "move 500,0 | line 500,200 | line 700,200 | line 700,0");
}

// A glyph deleted from the font while the tool holds links: the frame marks
// the view and deletes its tools, and the tool drops its links without
// touching the freed glyph (the sanitizer watches).
TEST_F(MorphToolTest, ALiveToolWhoseGlyphIsDeletedDropsItsLinks) {
  Start(kTwoContours);
  Link(At(100, 400), At(140, 420));
  Link(At(500, 0), At(520, 0));
  const int32_t index = view_->glyphIndex;
  ASSERT_EQ(font_->RemoveGlyphs(index, index), 1);
  view_->MarkGlyphGone();
  view_->DeleteTools();
  view_->glyph = nullptr;
  view_->painter.glyph = nullptr;
  EXPECT_EQ(view_->currentTool(), nullptr);
  EXPECT_TRUE(UndoKinds().empty());
  EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 0u);

  // Torn down with its glyph still in the font (the window closing), the
  // tool applies its links.
  UseGlyph(kTwoContours);
  view_->ClearGlyphGone();
  StartOnView();
  Link(At(100, 400), At(140, 420));
  view_->DeleteTools();
  EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{MORPHTOOL::kUndoKind});
  EXPECT_EQ(Outline(),
            "move 140,20 | line 140,220 | line 140,420 | line 340,420 | line 340,20 | "
            "move 540,20 | line 540,220 | line 740,220 | line 740,20");
}

// The panel and the layers: "Interpolate" with OK and Cancel while the tool
// lives; node marks on with PaintAutoView, and the view's layers back after
// unless the user changed them meanwhile.
TEST_F(MorphToolTest, ThePanelAndTheNodeLayerFollowTheToolsLife) {
  UseGlyph(kTwoContours);
  const uint32_t before = view_->context.flags & ~viewflags::kNodes;
  view_->context.flags = before;
  StartOnView();
  EXPECT_EQ(morph_->toolKind, MORPHTOOL::kToolKind);
  EXPECT_EQ(morph_->GetPromptId(), 22031);
  EXPECT_NE(view_->context.flags & viewflags::kNodes, 0u);
  morph_->Cancel();
  EXPECT_EQ(view_->context.flags, before);

  StartOnView();
  view_->context.flags |= viewflags::kGrid;
  morph_->Cancel();
  EXPECT_EQ(view_->context.flags, before | viewflags::kNodes | viewflags::kGrid);

  view_->context.flags = before;
  MakeTool();
  g_Options->PaintAutoView = 0;
  morph_ = static_cast<MORPHTOOL*>(PushTool(view_, tool_class::kMorph));
  EXPECT_EQ(view_->context.flags, before);
  const auto shown = frame_.Of(WMX_SHOWTOOLPANEL);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].wParam, ui::WPARAM(MORPHTOOL::kPanelTemplate));
  // The caption's text lives only during the send: its string is checked.
  EXPECT_STREQ(res::LoadText(MORPHTOOL::kPanelCaption), "Interpolate");
  morph_->Cancel();
}

// While a link is dragged the Meter bar shows the measure from the node to
// the destination; a press on empty space hands over to a marquee that
// selects and gives the tool back.
TEST_F(MorphToolTest, TheMeterShowsTheDragAndEmptySpaceStartsAMarquee) {
  Start(kTwoContours);
  morph_->OnMouseMove(0, At(100, 400).x, At(100, 400).y);
  morph_->OnLButtonDown(ui::mk::kLButton, At(100, 400).x, At(100, 400).y);
  morph_->OnMouseMove(ui::mk::kLButton, At(130, 440).x, At(130, 440).y);
  frame_.meters.clear();
  int32_t x = 0, y = 0;
  EXPECT_EQ(morph_->ShowCoordinates(&x, &y, nullptr, nullptr), 3);
  ASSERT_FALSE(frame_.meters.empty());
  const METERRECORD& m = frame_.meters.back();
  EXPECT_EQ(m.x, 130);
  EXPECT_EQ(m.y, 440);
  EXPECT_EQ(m.dx, 30);
  EXPECT_EQ(m.dy, 40);
  EXPECT_DOUBLE_EQ(m.distance, 50);
  EXPECT_EQ(m.shown, 255);
  morph_->OnLButtonUp(0, At(130, 440).x, At(130, 440).y);

  const ui::Point from = At(400, 500), to = At(800, -100);
  morph_->OnMouseMove(0, from.x, from.y);
  morph_->OnLButtonDown(ui::mk::kLButton, from.x, from.y);
  TOOL* marquee = view_->currentTool();
  ASSERT_NE(marquee, morph_);
  EXPECT_EQ(marquee->previous, morph_);
  marquee->OnMouseMove(ui::mk::kLButton, to.x, to.y);
  marquee->OnLButtonUp(0, to.x, to.y);
  EXPECT_EQ(view_->currentTool(), morph_);
  EXPECT_EQ(Selected(), (std::vector<int32_t>{5, 6, 7, 8}));
  EXPECT_EQ(morph_->links.size(), 1u);

  // The view goes to another master under a marquee, which only the
  // current tool hears: the tool takes it when the marquee hands back.
  morph_->OnLButtonDown(ui::mk::kLButton, from.x, from.y);
  marquee = view_->currentTool();
  ASSERT_NE(marquee, morph_);
  view_->context.master = 1;
  marquee->OnLButtonUp(0, from.x, from.y);
  EXPECT_EQ(view_->currentTool(), morph_);
  EXPECT_EQ(morph_->master, 1);
  view_->context.master = 0;
  view_->DeleteTools();
}

}  // namespace morph_tool_test
