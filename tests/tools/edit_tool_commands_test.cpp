// The node and selection commands of the edit tool's element menus: what
// each does to the glyph, the undo point it asks for, and its entry's state;
// and the menu resource the element menus come from.
#include <cstring>
#include <string>
#include <vector>

#include "model/components.h"
#include "resources/resources.h"
#include "tools/edit_tool_support.h"

namespace edit_tool_commands_test {

using edittooltest::EditToolTest;

// Two closed contours: the first with a cubic ending at node 2, the second
// (nodes 4 to 6) of lines only.
constexpr const char* kTwoContours =
    "M 100,0; L 100,400; C 500,400 200,500 400,500; L 500,0; M 200,100; L 300,100; L 300,200";
constexpr const char* kSecondContourSelected =
    "M 100,0; L 100,400; C 500,400 200,500 400,500; L 500,0; M* 200,100; L* 300,100; L* 300,200";
constexpr const char* kFirstContour =
    "move 100,0 | line 100,400 | curve 500,400 (200,500 400,500) | line 500,0";
constexpr const char* kSecondContour = "move 200,100 | line 300,100 | line 300,200";

class EditToolCommandsTest : public EditToolTest {
 protected:
  // The menu opened on element `kind`, index `node`: the states as the open
  // menu shows them.
  void OpenMenu(int32_t kind, int32_t node) {
    tool_->menuElementKind() = kind;
    tool_->draggedNode() = node;
  }
  void State(uint32_t id, int* enable, int* check) {
    *enable = -1;
    *check = -1;
    tool_->OnUpdatePopupCommand(id, enable, check);
  }
  // The menu closed and the command chosen.
  void Run(uint32_t id, int32_t kind, int32_t node) {
    tool_->currentElementKind = kind;
    tool_->draggedNode() = node;
    tool_->OnToolCommand(id, 0);
  }
  uint16_t Connection(int32_t i) const {
    return view_->glyph->GetNode(i)->header & nCONNECTION_MASK;
  }
};

// Every command of a node or selection menu: its effect, its undo point
// (kind 3 or none) and its entry's state on the menu it was opened from.
TEST_F(EditToolCommandsTest, CommandsTable) {
  struct Case {
    const char* name;
    const char* outline;
    int32_t kind;
    int32_t node;
    uint32_t id;
    std::string after;  // empty: unchanged; "*": not looked at
    bool undo;
    int enable;
    int check;
    int connection;  // the node's connection bits afterwards; -1 not looked at
  };
  const Case cases[] = {
      {"make node first", kTwoContours, 1, 1, 40158,
       "move 100,400 | curve 500,400 (200,500 400,500) | line 500,0 | line 100,0 | move 200,100 | "
       "line 300,100 | line 300,200",
       true, 1, 0, -1},
      {"make node first on a move is disabled", kTwoContours, 1, 4, 40158, "", true, 0, 0, -1},
      {"make contour first", kTwoContours, 1, 5, 40160,
       "move 200,100 | line 300,100 | line 300,200 | move 100,0 | line 100,400 | curve 500,400 "
       "(200,500 400,500) | line 500,0",
       true, 1, 0, -1},
      {"make contour first on the first is disabled", kTwoContours, 1, 1, 40160, "", true, 0, 0,
       -1},
      {"delete contour", kTwoContours, 1, 5, 40161, kFirstContour, true, 1, 0, -1},
      {"reverse contour", kTwoContours, 1, 5, 40162,
       "move 100,0 | line 100,400 | curve 500,400 (200,500 400,500) | line 500,0 | move 300,200 | "
       "line 300,100 | line 200,100",
       true, 1, 0, -1},
      {"break contour", kTwoContours, 1, 1, 40156,
       "move 100,0 | line 100,400 | move 100,400 | curve 500,400 (200,500 400,500) | line 500,0 | "
       "move 200,100 | line 300,100 | line 300,200",
       true, 1, 0, -1},
      {"break contour at its first node is disabled", kTwoContours, 1, 4, 40156, "", true, 0, 0,
       -1},
      {"convert a line to a curve", kTwoContours, 1, 5, 40153,
       std::string(kFirstContour)
           .append(" | move 200,100 | curve 300,100 (233,100 267,100) | line 300,200"),
       true, 1, 0, -1},
      {"delete node", kTwoContours, 1, 5, 40150,
       std::string(kFirstContour).append(" | move 200,100 | line 300,200"), true, 1, 0, -1},
      {"delete on a point deletes its node", kTwoContours, 17, 5, 40150,
       std::string(kFirstContour).append(" | move 200,100 | line 300,200"), true, 1, 0, -1},
      {"delete on a selection only marks the change", kSecondContourSelected, 11, 5, 40150, "",
       true, 1, 0, -1},
      {"duplicate node", kTwoContours, 1, 5, 40190,
       std::string(kFirstContour)
           .append(" | move 200,100 | line 300,100 | line 300,100 | line 300,200"),
       true, 1, 0, -1},
      {"make corner", kTwoContours, 1, 2, 40191,
       "move 100,0 | line 100,400 | curve 500,400 (200,500 359,400) | line 500,0 | move 200,100 | "
       "line 300,100 | line 300,200",
       true, 1, 0, 0},
      {"make corner between lines is disabled and changes nothing", kTwoContours, 1, 5, 40191, "",
       true, 0, 0, -1},
      {"smooth a curve node", kTwoContours, 1, 2, 40141, "*", true, 1, 0, nSMOOTH},
      {"smooth a smooth node", "M 100,0; L 100,400; Cs 500,400 200,500 400,500; L 500,0", 1, 2,
       40141, "", true, 1, 1, 0},
      {"smooth between lines is disabled", kTwoContours, 1, 5, 40141, "", true, 0, 0, -1},
      {"smooth before a curve", kTwoContours, 1, 1, 40141, "*", true, 1, 0, -1},
      {"sharp on a sharp node", kTwoContours, 1, 2, 40140, "", true, 1, 1, 0},
      {"sharp on a smooth node changes nothing",
       "M 100,0; L 100,400; Cs 500,400 200,500 400,500; L 500,0", 1, 2, 40140, "", true, 1, 0,
       nSMOOTH},
      {"fixed", kTwoContours, 1, 2, 40142, "", true, 1, 0, 0x2000},
      {"fixed on a fixed node", "M 100,0; L 100,400; Cf 500,400 200,500 400,500; L 500,0", 1, 2,
       40142, "", true, 1, 1, nSMOOTH},
      {"fixed between lines is disabled", kTwoContours, 1, 5, 40142, "", true, 0, 0, -1},
      {"select contour", kTwoContours, 1, 5, 40148, "", false, 1, 0, -1},
      {"select contour on a selected one", kSecondContourSelected, 1, 5, 40148, "", false, 1, 1,
       -1},
      {"select node", kTwoContours, 1, 5, 40149, "", false, 1, 0, -1},
      {"properties", kTwoContours, 1, 5, 40151, "", false, 1, 0, -1},
      {"convert to component needs a selection", kTwoContours, 11, 5, 40167, "", false, 0, 0, -1},
      {"to curves", kSecondContourSelected, 11, 5, 40168,
       std::string(kFirstContour)
           .append(
               " | move 200,100 | curve 300,100 (233,100 267,100) | curve 300,200 (300,133 300,167)"
               " | curve 200,100 (267,167 233,133)"),
       true, 1, 0, -1},
      {"to lines", "M 100,0; L 100,400; C* 500,400 200,500 400,500; L* 500,0", 11, 2, 40171, "",
       true, 1, 0, -1},
      {"to lines of a curve between selected nodes",
       "M 100,0; L* 100,400; C* 500,400 200,500 400,500; L 500,0", 11, 2, 40171,
       "move 100,0 | line 100,400 | line 500,400 | line 500,0", true, 1, 0, -1},
      {"to off-curve points", kSecondContourSelected, 11, 5, 40173,
       std::string(kFirstContour).append(" | move 200,100 | off 300,100 | off 300,200"), true, 1, 0,
       -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseGlyph(c.outline);
    const std::string before = Outline();
    OpenMenu(c.kind, c.node);
    int enable, check;
    State(c.id, &enable, &check);
    EXPECT_EQ(enable, c.enable);
    EXPECT_EQ(check, c.check);
    main_.Clear();
    Run(c.id, c.kind, c.node);
    if (c.after != "*") EXPECT_EQ(Outline(), c.after.empty() ? before : c.after);
    EXPECT_EQ(UndoKinds(), c.undo ? std::vector<ui::LPARAM>{edit_change::kStructure}
                                  : std::vector<ui::LPARAM>{});
    // Every command but Cancel tells the main frame and the panel.
    const bool told = c.id != 40151 && c.id != 40167;
    EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), told ? 1u : 0u);
    if (c.connection >= 0) EXPECT_EQ(Connection(c.node), c.connection);
  }
}

// What the selection commands leave selected, and the property request.
TEST_F(EditToolCommandsTest, SelectionAndPropertiesCommands) {
  UseGlyph(kTwoContours);
  Run(40148, element_kind::kNode, 5);
  EXPECT_EQ(Selected(), (std::vector<int32_t>{4, 5, 6}));
  Run(40148, element_kind::kNode, 5);
  EXPECT_EQ(Selected(), (std::vector<int32_t>{}));
  Run(40149, element_kind::kNode, 1);
  EXPECT_EQ(Selected(), (std::vector<int32_t>{1}));
  OpenMenu(element_kind::kNode, 1);
  int enable, check;
  State(40149, &enable, &check);
  EXPECT_EQ(check, 1);

  frame_.Clear();
  Run(40151, element_kind::kHHint, 3);
  const auto props = frame_.Of(WMX_UPDATEPROPERTIES);
  ASSERT_EQ(props.size(), 1u);
  EXPECT_EQ(props[0].wParam, ui::WPARAM(element_kind::kHHint));
  EXPECT_EQ(props[0].lParam, 3);
}

// Cancel puts the node's own point back as the current element: the menu
// may have been opened on one of its handles.
TEST_F(EditToolCommandsTest, CancelOnANodeMenuLeavesItsOwnPointCurrent) {
  for (const int32_t kind : {element_kind::kNode, element_kind::kPoint}) {
    SCOPED_TRACE(kind);
    GLYPH* glyph = UseGlyph(kTwoContours);
    view_->SetCurrentElement(element_kind::kPoint, 2, point_kind::kSecondControl);
    Run(40500, kind, 2);
    EXPECT_EQ(glyph->selectedKind, element_kind::kPoint);
    EXPECT_EQ(glyph->selectedElement, 2);
    EXPECT_EQ(glyph->selectedPart, point_kind::kOwn);
    EXPECT_EQ(glyph->currentNode, 2);
    EXPECT_EQ(glyph->currentPoint, point_kind::kOwn);
    EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{});
  }
  // On another element Cancel changes nothing.
  GLYPH* glyph = UseGlyph(kTwoContours);
  AddHHint(100, 50);
  view_->SetCurrentElement(element_kind::kHHint, 0, 0);
  Run(40500, element_kind::kHHint, 0);
  EXPECT_EQ(glyph->selectedKind, element_kind::kHHint);
  EXPECT_EQ(glyph->selectedElement, 0);
  EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 0u);
}

// On a selected node the connection commands are the selection's: Smooth
// smooths every selected node, the others leave every selected node sharp;
// the nodes outside the selection keep their flags.
TEST_F(EditToolCommandsTest, ConnectionCommandsOnASelectedNodeActOnTheSelection) {
  constexpr const char* kCurves =
      "M 0,0; C* 200,0 50,50 150,-50; C* 400,0 250,-50 350,-50; Cs 600,0 450,-50 550,-50; L "
      "600,-300";
  const struct {
    uint32_t id;
    uint16_t selected;
  } cases[] = {{40141, nSMOOTH}, {40140, 0}, {40142, 0}, {40190, 0}, {40191, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    UseGlyph(kCurves);
    // The selection's smooth flags set beforehand for the commands that clear them.
    if (c.selected == 0)
      for (int32_t i : {1, 2})
        view_->glyph->GetNode(i)->header |= nSMOOTH;
    OpenMenu(element_kind::kNode, 1);
    int enable, check;
    State(c.id, &enable, &check);
    if (c.id == 40141 || c.id == 40140) {
      EXPECT_EQ(enable, 1);
      EXPECT_EQ(check, 0);
    }
    Run(c.id, element_kind::kNode, 1);
    EXPECT_EQ(Connection(1), c.selected);
    EXPECT_EQ(Connection(2), c.selected);
    EXPECT_EQ(Connection(3), nSMOOTH);
    EXPECT_EQ(view_->glyph->NodeCount(), 5);  // nothing duplicated
    EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{edit_change::kStructure});
  }
  // Smoothing realigns the handles of each selected node onto one line
  // through its point.
  UseGlyph(kCurves);
  Run(40141, element_kind::kNode, 2);
  for (int32_t i : {1, 2}) {
    const NODE* in = view_->glyph->GetNode(i);
    const NODE* out = view_->glyph->GetNode(i + 1);
    const SPOINT p = in->Point(0, 0, 1), a = in->Point(2, 0, 1), b = out->Point(1, 0, 1);
    const int64_t cross = int64_t(a.x - p.x) * (b.y - p.y) - int64_t(a.y - p.y) * (b.x - p.x);
    EXPECT_LE(std::abs(cross), 200) << "node " << i;
  }
}

// The selection's menu opened away from the outline (with Alt) names no
// node: Smooth and Sharp act on the selection.
TEST_F(EditToolCommandsTest, SelectionMenuWithoutANodeSmoothsTheSelection) {
  UseGlyph("M 0,0; C* 200,0 50,50 150,-50; C* 400,0 250,-50 350,-50; L 600,-300");
  OpenMenu(element_kind::kSelection, -1);
  int enable, check;
  State(40141, &enable, &check);
  EXPECT_EQ(enable, 1);
  EXPECT_EQ(check, 0);
  Run(40141, element_kind::kSelection, -1);
  EXPECT_EQ(Connection(1), nSMOOTH);
  EXPECT_EQ(Connection(2), nSMOOTH);
  Run(40140, element_kind::kSelection, -1);
  EXPECT_EQ(Connection(1), 0);
  EXPECT_EQ(Connection(2), 0);
  EXPECT_EQ(UndoKinds(),
            (std::vector<ui::LPARAM>{edit_change::kStructure, edit_change::kStructure}));
}

// A cubic becomes a quadratic run when the glyph has one master; with Ctrl,
// or with several masters (whose runs could come out different), a line.
TEST_F(EditToolCommandsTest, ConvertACurveNode) {
  constexpr const char* kCurve = "M 0,0; C 300,0 0,200 300,200; L 300,-200";
  UseGlyph(kCurve);
  Run(40153, element_kind::kNode, 1);
  int offs = 0;
  for (int32_t i = 0; i < view_->glyph->NodeCount(); ++i)
    offs += view_->glyph->GetNode(i)->Kind() == nOFF;
  EXPECT_GT(offs, 0) << Outline();
  EXPECT_EQ(view_->glyph->GetNode(0)->Kind(), nMOVE);
  EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{edit_change::kStructure});

  UseGlyph(kCurve);
  frame_.SetFocus();
  ui::testing::KeyDown(ui::vk::kControl);
  ui::testing::RunUntilIdle();
  Run(40153, element_kind::kNode, 1);
  ui::testing::KeyUp(ui::vk::kControl);
  ui::testing::RunUntilIdle();
  EXPECT_EQ(Outline(), "move 0,0 | line 300,0 | line 300,-200");

  auto made = std::make_unique<GLYPH>(2);
  made->SetName("two");
  fixtures::BuildOutline(*made, kCurve);
  GLYPH* g = made.release();
  font_->glyphs.Append(&g, 1);
  Attach(font_->glyphs.Count() - 1);
  MakeTool();
  Run(40153, element_kind::kNode, 1);
  EXPECT_EQ(fixtures::Describe(*g, 0), "move 0,0 | line 300,0 | line 300,-200");
  EXPECT_EQ(fixtures::Describe(*g, 1), "move 0,0 | line 300,0 | line 300,-200");
}

// The selection becomes a component: of the glyph that already has its
// shape, placed where the selection was, or of a new glyph that takes it.
TEST_F(EditToolCommandsTest, ConvertToComponent) {
  // The fixture font's glyph 0 is the square 100,0 .. 500,400.
  GLYPH* glyph = UseGlyph("M 0,0; L 10,0; L 10,10; M* 150,20; L* 150,420; L* 550,420; L* 550,20");
  const int32_t fontGlyphs = font_->GlyphCount();
  OpenMenu(element_kind::kSelection, 4);
  int enable, check;
  State(40167, &enable, &check);
  EXPECT_EQ(enable, 1);
  Run(40167, element_kind::kSelection, 4);
  EXPECT_EQ(Outline(), "move 0,0 | line 10,0 | line 10,10");
  ASSERT_NE(glyph->components, nullptr);
  ASSERT_EQ(glyph->components->Count(), 1);
  EXPECT_EQ(glyph->components->data()[0].index, 0);
  EXPECT_EQ(glyph->components->data()[0].delta[0], SPOINT(50, 20));
  EXPECT_EQ(font_->GlyphCount(), fontGlyphs);
  EXPECT_EQ(Count(main_, WMX_UPDATEFONT), 0u);
  EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{edit_change::kStructure});

  // A shape the font does not have yet.
  glyph = UseGlyph("M 0,0; L 10,0; L 10,10; M* 150,20; L* 150,420; L* 350,20", 700, "host");
  const int32_t host = view_->glyphIndex;
  Run(40167, element_kind::kSelection, 4);
  ASSERT_EQ(font_->GlyphCount(), host + 2);
  const GLYPH* made = font_->GetGlyph(host + 1);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(fixtures::Describe(*made), "move 150,20 | line 150,420 | line 350,20");
  EXPECT_EQ(made->Width(0), 700);
  ASSERT_NE(made->Name(), nullptr);
  for (int32_t i = 0; i <= host; ++i)
    EXPECT_STRNE(made->Name(), font_->GetGlyph(i)->Name()) << i;
  ASSERT_NE(glyph->components, nullptr);
  ASSERT_EQ(glyph->components->Count(), 1);
  EXPECT_EQ(glyph->components->data()[0].index, host + 1);
  EXPECT_EQ(glyph->components->data()[0].delta[0], SPOINT(0, 0));
  EXPECT_EQ(Outline(), "move 0,0 | line 10,0 | line 10,10");
  const auto updates = main_.Of(WMX_UPDATEFONT);
  ASSERT_EQ(updates.size(), 1u);
  EXPECT_EQ(updates[0].wParam, ui::WPARAM(-1));
  EXPECT_EQ(updates[0].lParam, 2);

  // Nothing selected: nothing happens.
  glyph = UseGlyph(kTwoContours);
  Run(40167, element_kind::kSelection, 1);
  EXPECT_EQ(glyph->components, nullptr);
  EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{});
}

// Node indexes from a stale menu never reach the outline: every command
// and every state query on a missing node leaves the glyph as it was.
TEST_F(EditToolCommandsTest, MissingNodesAreHarmless) {
  const uint32_t ids[] = {40500, 40158, 40160, 40161, 40162, 40163, 40156, 40153, 40150,
                          40190, 40191, 40141, 40140, 40142, 40148, 40149, 40151};
  for (const int32_t node : {-1, 7, 100000}) {
    for (const uint32_t id : ids) {
      SCOPED_TRACE(std::to_string(id) + " on node " + std::to_string(node));
      UseGlyph(kTwoContours);
      OpenMenu(element_kind::kNode, node);
      int enable, check;
      State(id, &enable, &check);
      if (id != 40500 && id != 40151 && id != 40150) EXPECT_EQ(enable, 0);
      Run(id, element_kind::kNode, node);
      EXPECT_EQ(Outline(), std::string(kFirstContour) + " | " + kSecondContour);
    }
  }
}

// Subtracting the inner contour leaves it as a hole: two contours turning
// opposite ways.
TEST_F(EditToolCommandsTest, SubtractContourMakesAHole) {
  GLYPH* glyph =
      UseGlyph("M 0,0; L 0,400; L 400,400; L 400,0; M 100,100; L 100,300; L 300,300; L 300,100");
  Run(40163, element_kind::kNode, 5);
  EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{edit_change::kStructure});
  ASSERT_EQ(glyph->GetContourFirstNode(1) > 0, true) << Outline();
  EXPECT_NE(glyph->IsContourClockwise(0, 0),
            glyph->IsContourClockwise(glyph->GetContourFirstNode(1), 0))
      << Outline();
}

// The element menus' resource: nine sub-menus in the order the tool picks
// them by, each with Cancel first and its commands.
TEST(EditToolMenuResource, ReadsBackWithItsNineSubMenus) {
  const res::MENU_RESOURCE* menu = res::FindMenuResource(153);
  ASSERT_NE(menu, nullptr);
  res::MENU_TREE tree;
  ASSERT_TRUE(res::ReadMenuResource(menu->items, &tree));
  const char* const names[] = {"NODE",    "CURVE", "SELECTION",    "GUIDE", "HINT",
                               "METRICS", "LINK",  "GLOBAL GUIDE", "ANCHOR"};
  ASSERT_EQ(tree.items.size(), 9u);
  for (size_t k = 0; k < 9; ++k) {
    EXPECT_EQ(tree.items[k].text, names[k]);
    ASSERT_FALSE(tree.items[k].items.empty()) << names[k];
    EXPECT_EQ(tree.items[k].items[0].id, 40500) << names[k];
    EXPECT_EQ(tree.items[k].items[0].text, "Cancel") << names[k];
  }
  // The ids and texts of a sub-menu, entries of its sub-menus after a ">".
  auto entries = [](const res::MENU_NODE& node) {
    std::string out;
    for (const res::MENU_NODE& item : node.items) {
      if (item.flags & res::menu_item::kSeparator) continue;
      if (!item.items.empty()) {
        out += item.text + ">";
        for (const res::MENU_NODE& sub : item.items)
          out += std::to_string(sub.id) + " " + sub.text + ";";
        out += "<";
        continue;
      }
      out += std::to_string(item.id) + " " + item.text + ";";
    }
    return out;
  };
  EXPECT_EQ(
      entries(tree.items[0]),
      "40500 Cancel;40158 &Make node first;40153 Con&vert;40150 &Delete node;40190 Duplicate node;"
      "40156 Break contour;40191 Ma&ke corner;Conn&ection>40141 &Smooth;40142 &Fixed;<"
      "Contour>40160 Make &contour first;40161 De&lete contour;40162 &Reverse contour;"
      "40163 &Subtract contour;40148 Select c&ontour;<40151 &Properties;Macro>33366 ;<");
  EXPECT_EQ(entries(tree.items[2]),
            "40500 Cancel;32835 Cu&t;32836 &Copy;32812 &Delete;32830 Transform;40167 Convert to "
            "component;"
            "Convert>40168 To curves;40171 To lines;40173 To off-curve points;<"
            "Conn&ection>40141 &Smooth;40140 Sharp;<40151 &Properties;Macro>33366 ;<");
  EXPECT_EQ(entries(tree.items[5]), "40500 Cancel;40151 &Properties;");
  EXPECT_EQ(entries(tree.items[7]),
            "40500 Cancel;40169 &Align;40150 &Delete;Guideline is>40180 Ascender;40181 Descender;"
            "40182 Caps Height;40183 x Height;40184 Visual Ascender;40185 Visual Descender;<40151 "
            "&Properties;");
  EXPECT_EQ(
      entries(tree.items[8]),
      "40500 Cancel;40174 Rename;40150 &Delete;Mark>40601 Red;40603 Blue;40602 Green;40604 Magenta;"
      "40605 Cyan;<40151 &Properties;");
}

}  // namespace edit_tool_commands_test
