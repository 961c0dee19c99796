// The primitive tool over the edit tool's view, with a test shape of its
// own: the build into every master as the only selection, the refusal of
// nodes the program does not know, handle drags (only on handles, the
// snapped point and the flags reaching the shape), the properties dialog's
// repaint, the undo that builds first, and the panel's life.
#include "tools/primitive_tool.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/sound.h"
#include "resources/resources.h"
#include "tools/edit_tool_support.h"
#include "views/canvas.h"
#include "views/prim_base.h"
#include "views/primitive_table.h"

namespace primitive_tool_test {

// A rectangle between handle 0 (the anchor, lower left) and handle 1 (upper
// right), built as a move and three lines, plus whatever nodes a case adds
// after them. It records what the tool asks of it.
class TestShape : public PRIM_BASE {
 public:
  struct MOVE {
    int32_t handle;
    IPOINT point;
    uint32_t keys;
  };

  TestShape() : PRIM_BASE(res::kNoModule) {}

  void GetName(char* buffer, int32_t size) override { std::strncpy(buffer, "Test", size_t(size - 1)); }
  void Place(IPOINT p) override {
    IPOINT grow;
    GetHandle(&grow, 1);
    handles.data()[0] = p;
    handles.data()[1] = IPOINT{p.x + size.x, p.y + size.y};
  }
  void BuildContour() override {
    const IPOINT a = handles.data()[0];
    const IPOINT b = handles.data()[1];
    StartContour(a.x, a.y);
    AddLineNode(a.x, b.y);
    AddLineNode(b.x, b.y);
    AddLineNode(b.x, a.y);
    for (const NODE_BUFFER& extra : extraNodes) contour.AppendNode(&extra.node);
  }
  void MoveHandle(int32_t i, IPOINT p, uint32_t keys) override {
    moves.push_back({i, p, keys});
    if (i >= 0 && i < handles.Count()) handles.data()[i] = p;
  }
  void SetMapping(const VIEWTRANSFORM* m) override {
    PRIM_BASE::SetMapping(m);
    calls.push_back("map " + std::to_string(mapping.xScale));
  }
  int32_t CreateResources() override {
    calls.push_back("create");
    return 0;
  }
  void ReleaseResources() override { calls.push_back("release"); }
  void DrawShape(gfx::DrawContext* dc) override { calls.push_back(dc ? "shape" : "shape null"); }
  void DrawHandles(gfx::DrawContext* dc) override { calls.push_back(dc ? "handles" : "handles null"); }
  void GetBounds(gfx::Rect* r) override {
    for (int32_t i = 0; i < handles.Count(); ++i) {
      const gfx::Point p = ToScreen(handles.data()[i].x, handles.data()[i].y);
      r->left = std::min(r->left, p.x);
      r->top = std::min(r->top, p.y);
      r->right = std::max(r->right, p.x);
      r->bottom = std::max(r->bottom, p.y);
    }
  }
  // OK doubles the rectangle about handle 0.
  int32_t EditProperties(ui::Window*) override {
    ++dialogs;
    if (dialogAnswer != 0) {
      const IPOINT a = handles.data()[0];
      IPOINT& b = handles.data()[1];
      b = IPOINT{a.x + 2 * (b.x - a.x), a.y + 2 * (b.y - a.y)};
    }
    return dialogAnswer;
  }
  int32_t HasProperties() override { return hasProperties; }

  // A node of any header (its points at (7, 7)) to follow the rectangle.
  void AddExtraNode(uint16_t header) {
    NODE_BUFFER b{};
    b.node.header = header;
    for (int k = 0; k < (header & 0x0F); ++k) b.points[k] = SPOINT::Wrap(7, 7);
    extraNodes.push_back(b);
  }

  IPOINT size{200, 100};
  std::vector<NODE_BUFFER> extraNodes;
  std::vector<MOVE> moves;
  std::vector<std::string> calls;
  int32_t dialogAnswer = 1;
  int32_t dialogs = 0;
  int32_t hasProperties = 1;
};

// The square of the fixture on four masters, each master 10 units further
// right, its first node selected.
void AddFourMasterSquare(FONT& font) {
  auto glyph = std::make_unique<GLYPH>(4);
  glyph->SetName("four");
  const int xs[] = {100, 100, 500, 500};
  const int ys[] = {0, 400, 400, 0};
  for (int i = 0; i < 4; ++i) {
    NODE* n = fixtures::AddNode(*glyph, i == 0 ? uint16_t(nMOVE | nSELECTED) : nLINE,
                                [&](int, int m) { return SPOINT::Wrap(xs[i] + 10 * m, ys[i]); });
    ASSERT_NE(n, nullptr);
  }
  for (int m = 0; m < 4; ++m) glyph->SetWidth(m, 600);
  GLYPH* g = glyph.release();
  font.glyphs.Append(&g, 1);
}

class PrimitiveToolTest : public edittooltest::EditToolTest {
 protected:
  void SetUp() override {
    EditToolTest::SetUp();
    RegisterPrimitiveTool();
    ui::testing::ClearEventSoundRequests();
    shape_ = std::make_unique<TestShape>();
    g_Primitives.push_back({shape_.get(), "Test", "test"});
    shapeIndex_ = int32_t(g_Primitives.size()) - 1;
  }
  void TearDown() override {
    ui::SetMainWindow(&main_);
    std::erase_if(g_Primitives, [this](const PRIMITIVE_ENTRY& e) { return e.shape == shape_.get(); });
    view_->DeleteTools();
    EditToolTest::TearDown();
    ui::testing::ClearEventSoundRequests();
  }

  // The tool over the edit tool on the view's glyph, the shape placed at
  // the font point.
  PRIMITIVETOOL* Start(SPOINT at = SPOINT::Wrap(200, 100)) {
    view_->context.snap = 0;
    TOOL_ARGS args;
    args.value = shapeIndex_;
    args.start = &at;
    tool_prim_ = static_cast<PRIMITIVETOOL*>(PushTool(view_, tool_class::kPrimitive, args));
    return tool_prim_;
  }
  bool ToolLives() const { return view_->currentTool() == tool_prim_ && tool_prim_ != nullptr; }
  std::vector<std::string> Beeps() const { return ui::testing::EventSoundRequests(); }

  std::unique_ptr<TestShape> shape_;
  int32_t shapeIndex_ = -1;
  PRIMITIVETOOL* tool_prim_ = nullptr;
};

// Four masters: the rectangle lands after the glyph's nodes with the same
// points in every master, its nodes the only selected ones, the glyph's own
// nodes untouched; one undo point of kind 3 and one change notice; the tool
// gives way to the edit tool and hides its panel.
TEST_F(PrimitiveToolTest, BuildsTheSameShapeIntoEveryMasterAsTheOnlySelection) {
  AddFourMasterSquare(*font_);
  Attach(font_->glyphs.Count() - 1);
  MakeTool();
  const std::string before = fixtures::DescribeAll(*view_->glyph);
  // A cubic with its connection flags and a quadratic run after the
  // rectangle: their headers and three points travel too.
  shape_->AddExtraNode(nCURVE | nFIXED);
  shape_->AddExtraNode(nOFF | nSMOOTH);
  ASSERT_NE(Start(SPOINT::Wrap(-50, 30)), nullptr);
  main_.Clear();
  frame_.Clear();

  tool_prim_->OnCommand(40001, 0);

  EXPECT_NE(view_->currentTool(), static_cast<TOOL*>(tool_prim_));
  EXPECT_EQ(view_->currentTool(), static_cast<TOOL*>(tool_));
  EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{3});
  ASSERT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u);
  EXPECT_EQ(main_.Of(WMX_GLYPHCHANGED)[0].lParam, reinterpret_cast<ui::LPARAM>(view_));
  EXPECT_GE(Count(frame_, WMX_HIDETOOLPANEL), 1u);

  const GLYPH& g = *view_->glyph;
  ASSERT_EQ(g.Masters(), 4);
  ASSERT_EQ(g.NodeCount(), 10);
  const std::string shape = "move -50,30 | line -50,130 | line 150,130 | line 150,30 | curve 7,7 (7,7 7,7) | off 7,7";
  for (int m = 0; m < 4; ++m) {
    const std::string all = fixtures::Describe(g, m);
    EXPECT_EQ(all.substr(all.size() - shape.size()), shape) << "master " << m;
    // The glyph's own nodes keep each master's points.
    const std::string x = std::to_string(100 + 10 * m);
    const std::string own = "move " + x + ",0 | line " + x + ",400 | ";
    EXPECT_EQ(all.substr(0, own.size()), own) << "master " << m;
  }
  EXPECT_EQ(Selected(), (std::vector<int32_t>{4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(g.GetNode(8)->header & ~nSELECTED, nCURVE | nFIXED);
  EXPECT_EQ(g.GetNode(9)->header & nCONNECTION_MASK, nSMOOTH);
  // Taking the new nodes away gives back the glyph as it was, unselected.
  GLYPH copy(4);
  copy.Assign(g);
  copy.DeleteNodes(4, 6);
  EXPECT_NE(fixtures::DescribeAll(copy), "");
  EXPECT_EQ(fixtures::DescribeAll(copy), before);
  EXPECT_TRUE(Beeps().empty());
}

// Only moves, lines and off-curve points of one point and cubics of three
// reach the glyph: any other node refuses the whole build with a beep, no
// undo point and no change, and the tool stays for Cancel.
TEST_F(PrimitiveToolTest, ANodeOfAnUnknownKindRefusesTheBuild) {
  struct CASE {
    const char* name;
    std::vector<uint16_t> extra;
    bool built;
  };
  const CASE cases[] = {
      {"fifteen points", {0x0F}, false},
      {"a cubic's kind with two points", {0x22}, false},
      {"a line's points under another kind", {0x31}, false},
      {"a good node, then a bad one", {nLINE, 0x05}, false},
      {"every known kind", {nLINE, nOFF, nCURVE, nMOVE, nLINE}, true},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    UseGlyph("M 100,0; L* 100,400; L 500,400; L 500,0");
    shape_->extraNodes.clear();
    for (uint16_t h : c.extra) shape_->AddExtraNode(h);
    ui::testing::ClearEventSoundRequests();
    ASSERT_NE(Start(), nullptr);
    main_.Clear();
    const std::string before = Outline();

    tool_prim_->OnCommand(40001, 0);

    if (c.built) {
      EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{3});
      EXPECT_FALSE(ToolLives());
      EXPECT_TRUE(Beeps().empty());
    } else {
      EXPECT_TRUE(UndoKinds().empty());
      EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 0u);
      EXPECT_EQ(Outline(), before);
      EXPECT_EQ(Selected(), std::vector<int32_t>{1});
      EXPECT_EQ(Beeps(), std::vector<std::string>{"beep"});
      ASSERT_TRUE(ToolLives());
      tool_prim_->OnCommand(40002, 0);
      EXPECT_FALSE(ToolLives());
      EXPECT_TRUE(UndoKinds().empty());
      EXPECT_EQ(Outline(), before);
    }
  }
}

TEST_F(PrimitiveToolTest, AnEmptyShapeStillMakesItsUndoPoint) {
  UseGlyph("M 100,0; L 100,400; L 500,400; L 500,0");
  // A shape that builds nothing at all.
  struct EmptyShape : TestShape {
    void BuildContour() override { contour.Clear(); }
  } empty;
  g_Primitives.push_back({&empty, "Empty", "test"});
  TOOL_ARGS args;
  args.value = int32_t(g_Primitives.size()) - 1;
  TOOL* t = PushTool(view_, tool_class::kPrimitive, args);
  ASSERT_NE(t, nullptr);
  main_.Clear();
  const std::string before = Outline();
  t->OnCommand(40001, 0);
  g_Primitives.pop_back();
  EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{3});
  EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u);
  EXPECT_EQ(Outline(), before);
  EXPECT_EQ(view_->currentTool(), static_cast<TOOL*>(tool_));
}

// Made with the panel and the shape placed, mapped and given its drawing
// objects; Esc leaves the glyph as it was, frees them and hides the panel.
// A stale index of the panel makes no tool.
TEST_F(PrimitiveToolTest, LifeWithoutABuild) {
  UseGlyph("M 100,0; L 100,400; L 500,400; L 500,0");
  ASSERT_NE(Start(SPOINT::Wrap(20, -40)), nullptr);
  EXPECT_EQ(tool_prim_->toolKind, 18);
  ASSERT_EQ(Count(frame_, WMX_SHOWTOOLPANEL), 1u);
  EXPECT_EQ(frame_.Of(WMX_SHOWTOOLPANEL)[0].wParam, 538u);
  EXPECT_STREQ(res::LoadText(PRIMITIVETOOL::kPanelCaption), "Primitive");
  EXPECT_EQ(shape_->calls, (std::vector<std::string>{"map 0.500000", "create"}));
  IPOINT h;
  shape_->GetHandle(&h, 0);
  EXPECT_EQ(h.x, 20);
  EXPECT_EQ(h.y, -40);
  // The shape's area (with the margin) waits to be painted.
  EXPECT_TRUE(view_->HasUpdate());
  main_.Clear();
  frame_.Clear();
  const std::string before = Outline();

  tool_prim_->OnCommand(40002, 0);
  ui::testing::RunUntilIdle();

  EXPECT_EQ(view_->currentTool(), static_cast<TOOL*>(tool_));
  EXPECT_EQ(Outline(), before);
  EXPECT_TRUE(UndoKinds().empty());
  EXPECT_EQ(shape_->calls.back(), "release");
  EXPECT_GE(Count(frame_, WMX_HIDETOOLPANEL), 1u);
  EXPECT_GE(Count(main_, WMX_REFRESHPANELS), 1u);

  for (int32_t stale : {-1, int32_t(g_Primitives.size()), 100000}) {
    TOOL_ARGS args;
    args.value = stale;
    EXPECT_EQ(PushTool(view_, tool_class::kPrimitive, args), nullptr) << stale;
    EXPECT_EQ(view_->currentTool(), static_cast<TOOL*>(tool_));
  }
}

// Only a handle starts a drag: a press on the shape's edge or inside it
// leaves the shape and the glyph alone, and moves afterwards reach nothing.
TEST_F(PrimitiveToolTest, APressOffTheHandlesDoesNothing) {
  UseGlyph("M 100,0; L* 100,400; L 500,400; L 500,0");
  ASSERT_NE(Start(SPOINT::Wrap(200, 100)), nullptr);
  // Handles at font (200, 100) and (400, 200).
  for (ui::Point p : {At(300, 100), At(300, 150), At(200, 150), At(210, 100)}) {
    tool_prim_->OnLButtonDown(ui::mk::kLButton, p.x, p.y);
    EXPECT_EQ(tool_prim_->busy, 0);
    EXPECT_EQ(ui::Window::GetCapture(), nullptr);
    tool_prim_->OnMouseMove(ui::mk::kLButton, p.x + 20, p.y + 20);
    tool_prim_->OnLButtonUp(0, p.x + 20, p.y + 20);
  }
  EXPECT_TRUE(shape_->moves.empty());
  EXPECT_EQ(Selected(), std::vector<int32_t>{1});
  EXPECT_TRUE(ToolLives());
}

// A handle dragged with Shift: the shape receives the snapped font point
// (a font guide 4 units off pulls it in) with the Shift flag; the view has
// the capture during the drag only, and the area before and after the move
// is repainted.
TEST_F(PrimitiveToolTest, TheSnappedPointReachesTheShapeWithTheFlags) {
  UseGlyph("M 100,0; L 100,400; L 500,400; L 500,0");
  AddFontGuide(2, 304);
  ASSERT_NE(Start(SPOINT::Wrap(200, 100)), nullptr);
  view_->context.snap = int32_t(GLYPH::kSnapGuides);
  const ui::Point handle = At(400, 200);
  tool_prim_->OnLButtonDown(ui::mk::kLButton | ui::mk::kShift, handle.x + 1, handle.y - 1);
  ASSERT_EQ(tool_prim_->busy, 1);
  EXPECT_EQ(ui::Window::GetCapture(), static_cast<ui::Window*>(view_));
  view_->Validate();

  const ui::Point near = At(300, 260);
  tool_prim_->OnMouseMove(ui::mk::kLButton | ui::mk::kShift, near.x, near.y);

  ASSERT_EQ(shape_->moves.size(), 1u);
  EXPECT_EQ(shape_->moves[0].handle, 1);
  EXPECT_EQ(shape_->moves[0].point.x, 304);
  EXPECT_EQ(shape_->moves[0].point.y, 260);
  EXPECT_NE(shape_->moves[0].keys & kPrimKeyShift, 0u);
  // Old corner (250, 150) and new corner (202, 120) are both inside the
  // repainted area.
  const std::vector<ui::Rect> region = view_->GetUpdateRegion();
  const auto covered = [&](ui::Point p) {
    for (const ui::Rect& r : region)
      if (r.Contains(p)) return true;
    return false;
  };
  EXPECT_TRUE(covered(At(400, 200)));
  EXPECT_TRUE(covered(At(304, 260)));

  tool_prim_->OnLButtonUp(0, near.x, near.y);
  EXPECT_EQ(tool_prim_->busy, 0);
  EXPECT_EQ(ui::Window::GetCapture(), nullptr);
  // Hovering after the drag moves nothing.
  tool_prim_->OnMouseMove(0, near.x + 30, near.y);
  EXPECT_EQ(shape_->moves.size(), 1u);
}

// The properties dialog: OK repaints the old and the new extent together,
// Cancel repaints nothing; the button follows the shape's HasProperties.
TEST_F(PrimitiveToolTest, PropertiesRepaintBothExtentsOnlyAfterOk) {
  UseGlyph("M 100,0; L 100,400; L 500,400; L 500,0");
  ASSERT_NE(Start(SPOINT::Wrap(0, 0)), nullptr);
  for (int32_t has : {0, 1}) {
    shape_->hasProperties = has;
    int enable = -1;
    int check = -1;
    tool_prim_->OnUpdateToolCommand(PRIMITIVETOOL::kProperties, &enable, &check);
    EXPECT_EQ(enable, has);
    EXPECT_EQ(check, 0);
    tool_prim_->OnUpdateToolCommand(40001, &enable, &check);
    EXPECT_EQ(enable, 1);
  }

  view_->Validate();
  shape_->dialogAnswer = 0;
  tool_prim_->OnCommand(PRIMITIVETOOL::kProperties, 0);
  EXPECT_EQ(shape_->dialogs, 1);
  EXPECT_FALSE(view_->HasUpdate());

  shape_->dialogAnswer = 1;
  tool_prim_->OnCommand(PRIMITIVETOOL::kProperties, 0);
  EXPECT_EQ(shape_->dialogs, 2);
  // Old extent: font (0, 0)-(200, 100); new: (0, 0)-(400, 200). The join,
  // widened by 5 pixels, is what waits to be painted.
  const ui::Point a = At(0, 0);
  const ui::Point b = At(400, 200);
  const std::vector<ui::Rect> region = view_->GetUpdateRegion();
  ASSERT_EQ(region.size(), 1u);
  EXPECT_EQ(region[0], (ui::Rect{a.x - 5, b.y - 5, b.x + 5, a.y + 5}));
  EXPECT_TRUE(ToolLives());
}

// An undo while the tool lives builds the shape first (kind 3) and then
// takes the glyph back: the shape is gone again and the tool with it.
TEST_F(PrimitiveToolTest, AnUndoBuildsTheShapeFirst) {
  UseGlyph("M 100,0; L* 100,400; L 500,400; L 500,0");
  const std::string before = Outline();
  ASSERT_NE(Start(), nullptr);
  main_.Clear();

  UndoUnderTool();

  EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{3});
  EXPECT_EQ(Count(main_, WMX_GLYPHCHANGED), 1u);
  EXPECT_EQ(view_->currentTool(), static_cast<TOOL*>(tool_));
  EXPECT_EQ(Outline(), before);
}

// Every paint hands the shape the view's current mapping before it draws,
// so a zoom redraws it at the new scale; the handles are drawn last.
TEST_F(PrimitiveToolTest, EveryPaintMapsTheShapeAndDrawsItsHandlesOnTop) {
  UseGlyph("M 100,0; L 100,400; L 500,400; L 500,0");
  ASSERT_NE(Start(), nullptr);
  view_->mapping()->xScale = 2.0;
  view_->mapping()->yScale = -2.0;
  shape_->calls.clear();
  view_->Invalidate(nullptr, true);
  view_->Update();
  EXPECT_EQ(shape_->calls, (std::vector<std::string>{"map 2.000000", "shape", "handles"}));
}

}  // namespace primitive_tool_test
