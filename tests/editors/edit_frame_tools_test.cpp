// The frame's tool starters with a recording maker for every class they
// make: what each starter leaves on the view's stack (over the edit tool,
// over a running operation tool, over its own kind, without a maker), which
// tools it ended, what it told the main frame's panels, the link starter's
// undo point and layers, nothing without a glyph, and the starters' command
// state.
#include <cstdint>
#include <string>
#include <vector>

#include "editors/edit_frame_support.h"
#include "model/undo.h"

namespace edit_frame_tools_test {

using editframe::EditFrameTest;
using editframe::RecordingMakerSlots;
using editframe::UnregisterRecordingMakers;
using editorstest::SentMessage;

// The start steps log here while a test runs; the TrueType tool's step ends
// the tool when the test says the glyph cannot be hinted.
std::vector<std::string>* g_EditFrameToolsStepLog = nullptr;
bool g_EditFrameToolsTrueTypeFails = false;

void EditFrameToolsType1Step(TOOL*) {
  if (g_EditFrameToolsStepLog != nullptr) g_EditFrameToolsStepLog->push_back("type1: start step");
}
void EditFrameToolsTrueTypeStep(TOOL* tool) {
  if (g_EditFrameToolsStepLog != nullptr)
    g_EditFrameToolsStepLog->push_back("truetype: start step");
  // Its last step: nothing of the tool is used after this.
  if (g_EditFrameToolsTrueTypeFails) tool->Pop();
}

// A starter as the glyph window's commands call it; main tools answer 1.
using Starter = int (*)(CEditFrame*);

struct EditFrameToolsClass {
  int toolClass;
  int kind;
  const char* name;
};
// Every class the starters make, with the kind its recording tools carry.
constexpr EditFrameToolsClass kEditFrameToolsClasses[] = {
    {tool_class::kEdit, 0, "edit"},
    {tool_class::kErase, 0, "erase"},
    {tool_class::kPaint, 0, "paint"},
    {tool_class::kMeter, 0, "meter"},
    {tool_class::kMacro, 0, "macro"},
    {tool_class::kReverse, tool_kind::kReverse, "reverse"},
    {tool_class::kStartPoint, tool_kind::kStartPoint, "startpoint"},
    {tool_class::kType1Hinting, tool_kind::kType1Hinting, "type1"},
    {tool_class::kTransform, tool_kind::kTransform, "transform"},
    {tool_class::kTrueTypeHinting, tool_kind::kTrueTypeHinting, "truetype"},
    {tool_class::kHLink, tool_kind::kLink, "hlink"},
    {tool_class::kVLink, tool_kind::kLink, "vlink"},
    {tool_class::kMorph, tool_kind::kMorph, "morph"},
    {tool_class::kBitmap, tool_kind::kBitmap, "bitmap"},
    {tool_class::kEnvelope, tool_kind::kEnvelope, "envelope"},
    {tool_class::kCurve, tool_kind::kCurve, "curve"},
    {tool_class::kSet, tool_kind::kSet, "set"},
};

namespace starter {
int Edit(CEditFrame* f) {
  f->StartEditTool();
  return 1;
}
int Erase(CEditFrame* f) {
  f->StartEraseTool();
  return 1;
}
int Paint(CEditFrame* f) {
  f->StartPaintTool();
  return 1;
}
int Meter(CEditFrame* f) {
  f->StartMeterTool();
  return 1;
}
int Macro(CEditFrame* f) {
  f->StartMacroTool();
  return 1;
}
int Reverse(CEditFrame* f) {
  return f->StartReverseTool();
}
int StartPoint(CEditFrame* f) {
  return f->StartStartPointTool();
}
int Type1(CEditFrame* f) {
  return f->StartType1HintingTool();
}
int Transform(CEditFrame* f) {
  return f->StartTransformTool();
}
int TrueType(CEditFrame* f) {
  return f->StartTrueTypeHintingTool();
}
int Morph(CEditFrame* f) {
  return f->StartMorphTool();
}
int Bitmap(CEditFrame* f) {
  return f->StartBitmapTool();
}
int Envelope(CEditFrame* f) {
  return f->StartEnvelopeTool();
}
int Curve(CEditFrame* f) {
  return f->StartCurveTool();
}
int Set(CEditFrame* f) {
  return f->StartSetTool();
}
int HLink(CEditFrame* f) {
  return f->AddLink(1);
}
int VLink(CEditFrame* f) {
  return f->AddLink(2);
}
int OtherLink(CEditFrame* f) {
  return f->AddLink(3);
}
int NoLink(CEditFrame* f) {
  return f->AddLink(0);
}
}  // namespace starter

class EditFrameTools : public EditFrameTest {
 protected:
  void SetUp() override {
    EditFrameTest::SetUp();
    for (const EditFrameToolsClass& c : kEditFrameToolsClasses)
      RegisterMaker(c.toolClass, c.kind, c.name);
    type1StepBefore_ = RegisterToolStartStep(tool_class::kType1Hinting, &EditFrameToolsType1Step);
    trueTypeStepBefore_ =
        RegisterToolStartStep(tool_class::kTrueTypeHinting, &EditFrameToolsTrueTypeStep);
    g_EditFrameToolsStepLog = &log_;
    g_EditFrameToolsTrueTypeFails = false;
  }
  void TearDown() override {
    // The frame goes first: its view deletes the tools that remain.
    EditFrameTest::TearDown();
    RegisterToolStartStep(tool_class::kType1Hinting, type1StepBefore_);
    RegisterToolStartStep(tool_class::kTrueTypeHinting, trueTypeStepBefore_);
    g_EditFrameToolsStepLog = nullptr;
    g_EditFrameToolsTrueTypeFails = false;
  }

  // The lParams of the panels' notices (WMX_UICOMMAND code 3) since the
  // last clear.
  std::vector<intptr_t> Panels() const {
    std::vector<intptr_t> out;
    for (const auto& [code, value] : main_.ParamsOf(WMX_UICOMMAND))
      if (code == 3) out.push_back(value);
    return out;
  }
  // The tools ended and the start steps run since the last clear.
  std::vector<std::string> Ended() const {
    std::vector<std::string> out;
    for (const std::string& line : log_)
      if (line.ends_with(": deleted") || line.ends_with(": start step")) out.push_back(line);
    return out;
  }
  // How many tools the maker of a class has made since SetUp.
  static int Made(int toolClass) { return RecordingMakerSlots()[size_t(toolClass)].made; }

  TOOL_START_STEP type1StepBefore_ = nullptr;
  TOOL_START_STEP trueTypeStepBefore_ = nullptr;
};

// ---------------------------------------------------------------------------
// The stack each starter leaves

struct StarterCase {
  const char* name;
  std::vector<Starter> before;  // run after a first StartEditTool
  Starter starter;
  int missingClass;  // a class whose maker is taken away first (0: none)
  bool trueTypeFails;
  std::vector<std::string> stack;  // from the current tool down
  std::vector<std::string> ended;  // tools ended and start steps, in order
  std::vector<intptr_t> panels;    // WMX_UICOMMAND code 3's lParams
  int mainTool;
  int editsMade;  // edit tools made by the starter itself
};

// Columns: before, starter, class without a maker, the TrueType tool cannot
// hint; then the stack, the tools ended, the panels' notices, the main tool
// and the edit tools made.
// clang-format off
const StarterCase kStarterCases[] = {
    {"an operation tool goes over the edit tool",
     {}, starter::Reverse, 0, false,
     {"reverse", "edit"}, {}, {0}, 1, 0},
    {"its own command again ends it on a fresh edit tool",
     {starter::Transform}, starter::Transform, 0, false,
     {"edit"}, {"transform: deleted", "edit: deleted"}, {1}, 1, 1},
    {"another operation tool pops it and goes over the tool below",
     {starter::Envelope}, starter::Curve, 0, false,
     {"curve", "edit"}, {"envelope: deleted"}, {0}, 1, 0},
    {"Type 1 hinting over the edit tool starts on a fresh one",
     {}, starter::Type1, 0, false,
     {"type1", "edit"}, {"edit: deleted", "type1: start step"}, {1, 0}, 1, 1},
    {"Type 1 hinting again pops back to the edit tool below",
     {starter::Type1}, starter::Type1, 0, false,
     {"edit"}, {"type1: deleted"}, {}, 1, 0},
    {"Type 1 hinting over the transform tool",
     {starter::Transform}, starter::Type1, 0, false,
     {"type1", "edit"}, {"transform: deleted", "edit: deleted", "type1: start step"}, {1, 0}, 1, 1},
    {"TrueType hinting over Type 1 hinting",
     {starter::Type1}, starter::TrueType, 0, false,
     {"truetype", "edit"}, {"type1: deleted", "edit: deleted", "truetype: start step"}, {1, 0}, 1, 1},
    {"TrueType hinting that cannot hint leaves the fresh edit tool",
     {starter::Transform}, starter::TrueType, 0, true,
     {"edit"}, {"transform: deleted", "edit: deleted", "truetype: start step", "truetype: deleted"},
     {1, 1}, 1, 1},
    {"a horizontal link goes over whatever runs",
     {starter::Transform}, starter::HLink, 0, false,
     {"hlink", "transform", "edit"}, {}, {0}, 1, 0},
    {"a link goes over a link",
     {starter::HLink}, starter::VLink, 0, false,
     {"vlink", "hlink", "edit"}, {}, {0}, 1, 0},
    {"a link in no direction makes no tool",
     {}, starter::OtherLink, 0, false,
     {"edit"}, {}, {1}, 1, 0},
    {"a link in direction 0 makes no tool",
     {starter::Envelope}, starter::NoLink, 0, false,
     {"envelope", "edit"}, {}, {0}, 1, 0},
    {"the edit tool again is a fresh one",
     {}, starter::Edit, 0, false,
     {"edit"}, {"edit: deleted"}, {1}, 1, 1},
    {"erase replaces the whole stack",
     {starter::Transform, starter::HLink}, starter::Erase, 0, false,
     {"erase"}, {"hlink: deleted", "transform: deleted", "edit: deleted"}, {1}, 2, 0},
    {"VectorPaint",
     {}, starter::Paint, 0, false,
     {"paint"}, {"edit: deleted"}, {1}, 3, 0},
    {"meter",
     {starter::Curve}, starter::Meter, 0, false,
     {"meter"}, {"curve: deleted", "edit: deleted"}, {1}, 4, 0},
    {"macro tool",
     {}, starter::Macro, 0, false,
     {"macro"}, {"edit: deleted"}, {1}, 7, 0},
    // Classes that cannot be created.
    {"an operation tool without a maker leaves the current tool",
     {}, starter::Transform, tool_class::kTransform, false,
     {"edit"}, {}, {1}, 1, 0},
    {"one without a maker over another still pops that one",
     {starter::Envelope}, starter::Curve, tool_class::kCurve, false,
     {"edit"}, {"envelope: deleted"}, {1}, 1, 0},
    {"a hinting tool without a maker leaves the fresh edit tool",
     {starter::Transform}, starter::Type1, tool_class::kType1Hinting, false,
     {"edit"}, {"transform: deleted", "edit: deleted"}, {1, 1}, 1, 1},
    {"a link without a maker leaves the current tool",
     {}, starter::VLink, tool_class::kVLink, false,
     {"edit"}, {}, {1}, 1, 0},
    {"a main tool without a maker leaves no tool",
     {starter::Set}, starter::Erase, tool_class::kErase, false,
     {}, {"set: deleted", "edit: deleted"}, {1}, 2, 0},
};
// clang-format on

TEST_F(EditFrameTools, EachStarterLeavesTheStackItsRuleGives) {
  CEditFrame* frame = OpenOn();
  ASSERT_NE(frame, nullptr);
  for (const StarterCase& c : kStarterCases) {
    SCOPED_TRACE(c.name);
    // A main tool starts every case on a stack of its own.
    frame->StartEditTool();
    for (Starter s : c.before)
      s(frame);
    if (c.missingClass != 0) RegisterToolMaker(c.missingClass, nullptr);
    g_EditFrameToolsTrueTypeFails = c.trueTypeFails;
    ClearRecords();
    const int editsBefore = Made(tool_class::kEdit);

    EXPECT_EQ(c.starter(frame), 1);
    EXPECT_EQ(Stack(), c.stack);
    EXPECT_EQ(Ended(), c.ended);
    EXPECT_EQ(Panels(), c.panels);
    EXPECT_EQ(frame->mainTool, c.mainTool);
    EXPECT_EQ(Made(tool_class::kEdit) - editsBefore, c.editsMade);

    g_EditFrameToolsTrueTypeFails = false;
    for (const EditFrameToolsClass& k : kEditFrameToolsClasses)
      if (k.toolClass == c.missingClass) RegisterMaker(k.toolClass, k.kind, k.name);
  }
}

// Each operation starter makes its own class (the kind the frame then
// reports is that class's), and its command chosen again ends it.
TEST_F(EditFrameTools, EachOperationStarterMakesItsClassAndTogglesIt) {
  const struct {
    Starter starter;
    const char* name;
    int kind;
  } kCases[] = {
      {starter::Reverse, "reverse", tool_kind::kReverse},
      {starter::StartPoint, "startpoint", tool_kind::kStartPoint},
      {starter::Type1, "type1", tool_kind::kType1Hinting},
      {starter::Transform, "transform", tool_kind::kTransform},
      {starter::TrueType, "truetype", tool_kind::kTrueTypeHinting},
      {starter::Morph, "morph", tool_kind::kMorph},
      {starter::Bitmap, "bitmap", tool_kind::kBitmap},
      {starter::Envelope, "envelope", tool_kind::kEnvelope},
      {starter::Curve, "curve", tool_kind::kCurve},
      {starter::Set, "set", tool_kind::kSet},
  };
  CEditFrame* frame = OpenOn();
  ASSERT_NE(frame, nullptr);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    frame->StartEditTool();
    EXPECT_EQ(frame->GetToolKind(), 0);
    EXPECT_EQ(c.starter(frame), 1);
    EXPECT_EQ(Stack(), (std::vector<std::string>{c.name, "edit"}));
    EXPECT_EQ(frame->GetToolKind(), c.kind);
    EXPECT_EQ(c.starter(frame), 1);
    EXPECT_EQ(Stack(), std::vector<std::string>{"edit"});
    EXPECT_EQ(frame->GetToolKind(), 0);
  }
}

// Without a glyph (a code with a name but no glyph, or no font at all) the
// operation starters do nothing at all and answer 0; the main tools still
// run.
TEST_F(EditFrameTools, WithoutAGlyphOnlyTheMainToolsStart) {
  const Starter kOperations[] = {starter::Reverse,   starter::StartPoint, starter::Type1,
                                 starter::Transform, starter::TrueType,   starter::Morph,
                                 starter::Bitmap,    starter::Envelope,   starter::Curve,
                                 starter::Set,       starter::HLink,      starter::VLink};
  const struct {
    Starter starter;
    const char* name;
    int mainTool;
  } kMains[] = {{starter::Edit, "edit", main_tool::kEdit},
                {starter::Erase, "erase", main_tool::kErase},
                {starter::Paint, "paint", main_tool::kPaint},
                {starter::Meter, "meter", main_tool::kMeter},
                {starter::Macro, "macro", main_tool::kMacro}};
  for (const bool withFont : {true, false}) {
    SCOPED_TRACE(withFont ? "a code without a glyph" : "no font");
    CEditFrame* frame = withFont ? OpenOn(editframe::fixture::kCodeF) : Open();
    ASSERT_NE(frame, nullptr);
    ASSERT_FALSE(frame->HasGlyph());
    frame->StartEditTool();
    const uint32_t layers = frame->view()->context.flags & ~0x10001u;
    frame->view()->context.flags = layers;
    ClearRecords();
    for (Starter s : kOperations) {
      EXPECT_EQ(s(frame), 0);
      EXPECT_EQ(Stack(), std::vector<std::string>{"edit"});
    }
    EXPECT_TRUE(main_.sent.empty());
    EXPECT_TRUE(log_.empty());
    EXPECT_EQ(frame->view()->context.flags, layers);

    for (const auto& m : kMains) {
      m.starter(frame);
      EXPECT_EQ(Stack(), std::vector<std::string>{m.name});
      EXPECT_EQ(frame->mainTool, m.mainTool);
    }
    EXPECT_EQ(Panels(), (std::vector<intptr_t>{1, 1, 1, 1, 1}));
    frame_.reset();
  }
}

// ---------------------------------------------------------------------------
// Adding a link

// The undo point comes first, before the tool exists; the hints and nodes
// layers are switched on together when either is off, stored and
// announced; the new link's tool gets the arguments of a new link. A link
// the user then cancels leaves the undo point and the layers as they are.
TEST_F(EditFrameTools, AddingALinkTakesTheUndoPointAndShowsHintsAndNodes) {
  constexpr uint32_t kHints = 0x10000;
  constexpr uint32_t kNodes = 0x1;
  constexpr uint32_t kOther = 0x80 | 0x200 | 0x01000000;  // one stored, two not
  const struct {
    const char* name;
    uint32_t flags;
    bool switched;
  } kCases[] = {
      {"both off", kOther, true},
      {"hints off", kOther | kNodes, true},
      {"nodes off", kOther | kHints, true},
      {"both on", kOther | kHints | kNodes, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    CEditFrame* frame = OpenOn(editframe::fixture::kCodeB);
    ASSERT_NE(frame, nullptr);
    frame->StartEditTool();
    CEditWnd* view = frame->view();
    view->context.flags = c.flags;
    g_Options->PaintStyleEx = 0x5;
    ui::testing::RunUntilIdle();
    ClearRecords();

    EXPECT_EQ(frame->AddLink(1), 1);
    ASSERT_EQ(Stack(), (std::vector<std::string>{"hlink", "edit"}));
    ASSERT_FALSE(main_.sent.empty());
    EXPECT_EQ(main_.sent.front(),
              (SentMessage{WMX_BEFOREGLYPHCHANGE, ui::WPARAM(editframe::fixture::kB), 7}));
    EXPECT_EQ(main_.Of(WMX_BEFOREGLYPHCHANGE).size(), 1u);
    const uint32_t after = c.flags | kHints | kNodes;
    EXPECT_EQ(view->context.flags, after);
    if (c.switched) {
      EXPECT_EQ(uint32_t(g_Options->PaintStyleEx), after & 0xFEFFF5FFu);
      EXPECT_EQ(main_.ParamsOf(WMX_REQUEST),
                (std::vector<std::pair<intptr_t, intptr_t>>{{2013, 0}}));
      EXPECT_FALSE(view->GetUpdateRegion().empty());
    } else {
      EXPECT_EQ(g_Options->PaintStyleEx, 0x5);
      EXPECT_TRUE(main_.Of(WMX_REQUEST).empty());
      EXPECT_TRUE(view->GetUpdateRegion().empty());
    }
    EXPECT_EQ(Panels(), std::vector<intptr_t>{0});
    const TOOL_ARGS& args = RecordingMakerSlots()[tool_class::kHLink].lastArgs;
    EXPECT_EQ(args.elementIndex, -1);
    EXPECT_EQ(args.elementSet, nullptr);
    EXPECT_EQ(args.option1, 0);
    EXPECT_EQ(args.option2, 1);

    // The user cancels: the link tool ends, nothing is taken back.
    view->currentTool()->Pop();
    EXPECT_EQ(Stack(), std::vector<std::string>{"edit"});
    EXPECT_EQ(view->context.flags, after);
    EXPECT_EQ(main_.Of(WMX_BEFOREGLYPHCHANGE).size(), 1u);
    frame_.reset();
  }
}

// While another font's window is current in the main frame, the undo point
// goes into the view's own font instead.
TEST_F(EditFrameTools, ALinkWhileAnotherFontIsCurrentTakesTheUndoPointInItsOwnFont) {
  CEditFrame* frame = OpenOn(editframe::fixture::kCodeB);
  ASSERT_NE(frame, nullptr);
  frame->StartEditTool();
  const auto other = editframe::FixtureFont();
  main_.currentFont = other.get();
  ClearRecords();

  EXPECT_EQ(frame->AddLink(2), 1);
  EXPECT_TRUE(main_.Of(WMX_BEFOREGLYPHCHANGE).empty());
  ASSERT_NE(font_->undo, nullptr);
  EXPECT_TRUE(font_->undo->CanUndo(editframe::fixture::kB));
  EXPECT_EQ(Stack(), (std::vector<std::string>{"vlink", "edit"}));
  main_.currentFont = font_.get();
}

// ---------------------------------------------------------------------------
// Command state

// What the glyph shown looks like for a rule.
enum class EditFrameToolsGlyph {
  kTriangle,      // "A": three nodes, one master
  kNoNodes,       // an empty glyph
  kOneNode,       // a single node
  kTwoMasters,    // "H"
  kBitmap,        // "A" with a background bitmap
  kBitmapNoBits,  // "A" with a bitmap size but no bits
  kMaskSwapped,   // "A" with its mask swapped in
};

struct UpdateCase {
  const char* name;
  int kind;
  EditFrameToolsGlyph glyph;
  uint16_t locks;
  int running;  // kind of a tool pushed over the edit tool (-1: none)
  int enable;
  int check;
};

using G = EditFrameToolsGlyph;
const UpdateCase kUpdateCases[] = {
    // Reverse, start points, transform, interpolate: nodes and the outline free.
    {"reverse with nodes", tool_kind::kReverse, G::kTriangle, 0, -1, 1, 0},
    {"reverse while it runs", tool_kind::kReverse, G::kTriangle, 0, tool_kind::kReverse, 1, 1},
    {"start points, one node", tool_kind::kStartPoint, G::kOneNode, 0, -1, 1, 0},
    {"transform without nodes", tool_kind::kTransform, G::kNoNodes, 0, -1, 0, 0},
    {"transform with the outline locked", tool_kind::kTransform, G::kTriangle, 16, -1, 0, 0},
    {"transform with the hints locked", tool_kind::kTransform, G::kTriangle, 1, -1, 1, 0},
    {"interpolate while it runs, locked", tool_kind::kMorph, G::kTriangle, 16, tool_kind::kMorph, 0,
     1},
    // Envelope, curve, set point: more than one node.
    {"envelope with three nodes", tool_kind::kEnvelope, G::kTriangle, 0, -1, 1, 0},
    {"envelope with one node", tool_kind::kEnvelope, G::kOneNode, 0, -1, 0, 0},
    {"curve with the outline locked", tool_kind::kCurve, G::kTriangle, 16, -1, 0, 0},
    {"curve while it runs", tool_kind::kCurve, G::kTriangle, 0, tool_kind::kCurve, 1, 1},
    {"set point without nodes", tool_kind::kSet, G::kNoNodes, 0, -1, 0, 0},
    {"set point with two masters", tool_kind::kSet, G::kTwoMasters, 0, -1, 1, 0},
    // The background bitmap: a size and bits; locks do not matter.
    {"bitmap without a bitmap", tool_kind::kBitmap, G::kTriangle, 0, -1, 0, 0},
    {"bitmap with one, locked", tool_kind::kBitmap, G::kBitmap, 0xFFFF, -1, 1, 0},
    {"bitmap with a size but no bits", tool_kind::kBitmap, G::kBitmapNoBits, 0, -1, 0, 0},
    {"bitmap while it runs", tool_kind::kBitmap, G::kBitmap, 0, tool_kind::kBitmap, 1, 1},
    // Type 1 hinting: the mask not swapped in.
    {"Type 1 hinting", tool_kind::kType1Hinting, G::kNoNodes, 0xFFFF, -1, 1, 0},
    {"Type 1 hinting, mask swapped", tool_kind::kType1Hinting, G::kMaskSwapped, 0, -1, 0, 0},
    {"Type 1 hinting while it runs", tool_kind::kType1Hinting, G::kTriangle, 0,
     tool_kind::kType1Hinting, 1, 1},
    // TrueType hinting: one master, the mask not swapped in.
    {"TrueType hinting", tool_kind::kTrueTypeHinting, G::kTriangle, 0, -1, 1, 0},
    {"TrueType hinting, two masters", tool_kind::kTrueTypeHinting, G::kTwoMasters, 0, -1, 0, 0},
    {"TrueType hinting, mask swapped", tool_kind::kTrueTypeHinting, G::kMaskSwapped, 0, -1, 0, 0},
    {"TrueType hinting while it runs", tool_kind::kTrueTypeHinting, G::kTriangle, 0,
     tool_kind::kTrueTypeHinting, 1, 1},
    // Links: hints free, no tool or Type 1 hinting, nodes; never checked.
    {"link over the edit tool", tool_kind::kLink, G::kTriangle, 16, -1, 1, 0},
    {"link over Type 1 hinting", tool_kind::kLink, G::kTriangle, 0, tool_kind::kType1Hinting, 1, 0},
    {"link over the transform tool", tool_kind::kLink, G::kTriangle, 0, tool_kind::kTransform, 0,
     0},
    {"link while a link runs", tool_kind::kLink, G::kTriangle, 0, tool_kind::kLink, 0, 0},
    {"link with the hints locked", tool_kind::kLink, G::kTriangle, 1, -1, 0, 0},
    {"link without nodes", tool_kind::kLink, G::kNoNodes, 0, -1, 0, 0},
    // Not a starter's kind.
    {"kind 0", 0, G::kTriangle, 0, -1, 0, 0},
    {"kind 14", 14, G::kTriangle, 0, 14, 0, 0},
    {"a negative kind", -1, G::kTriangle, 0, -1, 0, 0},
};

TEST_F(EditFrameTools, UpdateRulesEnableAndCheckByKind) {
  // The glyphs the rules look at beside the fixture's.
  const int32_t empty = font_->glyphs.count;
  fixtures::AddDrawnGlyph(*font_, "empty", {}, 500);
  const int32_t single = font_->glyphs.count;
  fixtures::AddDrawnGlyph(*font_, "single", {{{10, 10}}}, 500);
  CEditFrame* frame = OpenOn();
  ASSERT_NE(frame, nullptr);
  GLYPH* a = font_->glyphs.data()[editframe::fixture::kA];
  for (const UpdateCase& c : kUpdateCases) {
    SCOPED_TRACE(c.name);
    frame->SetGlyph(editframe::fixture::kA, false);
    switch (c.glyph) {
      case G::kTriangle:
        break;
      case G::kNoNodes:
        frame->SetGlyph(empty, false);
        break;
      case G::kOneNode:
        frame->SetGlyph(single, false);
        break;
      case G::kTwoMasters:
        frame->SetGlyph(editframe::fixture::kH, false);
        break;
      case G::kBitmap:
        a->image.Create(16, 8);
        break;
      case G::kBitmapNoBits:
        a->image.SetSize(16, 8);
        break;
      case G::kMaskSwapped:
        a->maskSwapped = 1;
        break;
    }
    ASSERT_TRUE(frame->HasGlyph());
    frame->StartEditTool();
    if (c.running >= 0) PushRecording("running", c.running);
    frame->view()->lockFlags = c.locks;

    int enable = -1;
    int check = -1;
    frame->UpdateToolCommand(c.kind, &enable, &check);
    EXPECT_EQ(enable, c.enable);
    EXPECT_EQ(check, c.check);

    a->image.Free();
    a->maskSwapped = 0;
  }
}

// Without a glyph nothing is enabled, whatever runs; a check mark still
// follows the running tool's kind.
TEST_F(EditFrameTools, UpdateRulesWithoutAGlyphEnableNothing) {
  CEditFrame* frame = OpenOn(editframe::fixture::kCodeF);
  ASSERT_NE(frame, nullptr);
  ASSERT_FALSE(frame->HasGlyph());
  frame->StartEditTool();
  PushRecording("running", tool_kind::kCurve);
  for (const int kind :
       {tool_kind::kReverse, tool_kind::kStartPoint, tool_kind::kType1Hinting,
        tool_kind::kTransform, tool_kind::kTrueTypeHinting, tool_kind::kLink, tool_kind::kMorph,
        tool_kind::kBitmap, tool_kind::kEnvelope, tool_kind::kCurve, tool_kind::kSet}) {
    SCOPED_TRACE(kind);
    int enable = -1;
    int check = -1;
    frame->UpdateToolCommand(kind, &enable, &check);
    EXPECT_EQ(enable, 0);
    EXPECT_EQ(check, kind == tool_kind::kCurve ? 1 : 0);
  }
}

}  // namespace edit_frame_tools_test
