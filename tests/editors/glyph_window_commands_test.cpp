// The glyph window's command table, driven through its bound ids (the
// command route and the update route) in a glyph window made by class name,
// with recording tools from the maker table and a main frame that records
// what it is sent and takes undo points in the font's history; and the
// window's accelerator table, key by key.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "appkit/wmx_messages.h"
#include "editors/edit_frame_support.h"
#include "editors/glyph_window.h"
#include "model/binstream.h"
#include "model/contour.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/undo.h"
#include "model/viewtransform.h"
#include "platform/clipboard.h"
#include "platform/command.h"
#include "platform/graphics.h"
#include "platform/window.h"
#include "resources/accelerators.h"
#include "resources/resources.h"
#include "support/outline_fixtures.h"

namespace glyph_window_commands_test_detail {

using editframe::fixture::kA;
using editframe::fixture::kCodeA;
using editframe::fixture::kCodeExtra;
using editframe::fixture::kCodeH;
using editframe::fixture::kExtra;
using editframe::fixture::kH;

// The tool kinds the recording makers give.
constexpr int kZoomKind = 1;

using CommandsMainFrame = editframe::RegistryMainFrame;

// A recording tool that also notes the keys that reach it and its prompt.
class KeyTool : public editview::RecordingTool {
 public:
  using RecordingTool::RecordingTool;
  int32_t prompt = 0;
  void Nudge(int32_t dx, int32_t dy, uint32_t) override {
    log_->push_back(name() + ": Nudge " + std::to_string(dx) + " " + std::to_string(dy));
  }
  void ShowContextMenuAtCursor() override { log_->push_back(name() + ": ContextMenu"); }
  int32_t GetPromptId() override { return prompt; }
  std::vector<std::string>* log_ = nullptr;
};

// The clipboard block of a one- or two-master outline.
std::vector<uint8_t> SelectionBlock(int32_t masters, const std::string& text) {
  CONTOUR outline(masters);
  fixtures::BuildOutline(outline, text);
  BINSTREAM stream(4096);
  outline.Write(stream);
  return {stream.Buffer(), stream.Buffer() + stream.GetSize()};
}

void PutOnClipboard(const char* format, const std::vector<uint8_t>& block) {
  ASSERT_TRUE(ui::ClipboardOpen(nullptr));
  ui::ClipboardEmpty();
  ui::ClipboardPut(ui::ClipboardFormatByName(format), block);
  ui::ClipboardClose();
}

class GlyphWindowCommands : public editorstest::HeadlessWindowTest {
 protected:
  static constexpr int32_t kWidth = 640;
  static constexpr int32_t kHeight = 520;

  void SetUp() override {
    HeadlessWindowTest::SetUp();
    saved_ = *g_Options;
    g_Options->DefaultGlyph = kCodeA;
    font_ = editframe::FixtureFont();
    font_->undo = std::make_unique<UNDOHISTORY>();
    main_.font = font_.get();
    main_.currentFont = font_.get();
    ASSERT_TRUE(main_.CreateFrame("Main", ui::ws::kOverlappedWindow | ui::ws::kVisible,
                                  ui::Rect{0, 0, 1200, 800}));
    ui::SetMainWindow(&main_);
    const std::vector<std::pair<int, std::string>> makers = {
        {tool_class::kEdit, "edit"},        {tool_class::kErase, "erase"},
        {tool_class::kPaint, "paint"},      {tool_class::kMeter, "meter"},
        {tool_class::kMacro, "macro"},      {tool_class::kSketch, "sketch"},
        {tool_class::kReverse, "reverse"},  {tool_class::kStartPoint, "startpoint"},
        {tool_class::kTransform, "transform"}, {tool_class::kMorph, "morph"},
        {tool_class::kBitmap, "bitmap"},    {tool_class::kEnvelope, "envelope"},
        {tool_class::kCurve, "curve"},      {tool_class::kSet, "set"},
        {tool_class::kType1Hinting, "t1"},  {tool_class::kTrueTypeHinting, "tt"},
        {tool_class::kHLink, "hlink"},      {tool_class::kVLink, "vlink"},
    };
    const std::vector<std::pair<int, int>> kinds = {
        {tool_class::kReverse, tool_kind::kReverse},
        {tool_class::kStartPoint, tool_kind::kStartPoint},
        {tool_class::kTransform, tool_kind::kTransform},
        {tool_class::kMorph, tool_kind::kMorph},
        {tool_class::kBitmap, tool_kind::kBitmap},
        {tool_class::kEnvelope, tool_kind::kEnvelope},
        {tool_class::kCurve, tool_kind::kCurve},
        {tool_class::kSet, tool_kind::kSet},
        {tool_class::kType1Hinting, tool_kind::kType1Hinting},
        {tool_class::kTrueTypeHinting, tool_kind::kTrueTypeHinting},
        {tool_class::kHLink, tool_kind::kLink},
        {tool_class::kVLink, tool_kind::kLink},
    };
    for (const auto& [c, name] : makers) {
      int kind = 0;
      for (const auto& [kc, k] : kinds)
        if (kc == c) kind = k;
      editframe::RegisterRecordingMaker(c, kind, name, &log_);
    }
    editframe::RegisterRecordingMaker(tool_class::kZoom, kZoomKind, "zoom", &log_);
    editframe::RegisterRecordingMaker(tool_class::kPrimitive, tool_kind::kPrimitive, "primitive",
                                      &log_);
  }
  void TearDown() override {
    ui::testing::ResetInput();
    window_.reset();
    editframe::UnregisterRecordingMakers();
    ui::SetMainWindow(nullptr);
    if (ui::IsWindow(&main_)) main_.Destroy();
    font_.reset();
    *g_Options = saved_;
    HeadlessWindowTest::TearDown();
  }

  // A window made by class name, attached to the font (unless code < 0)
  // and showing `code`; the records cleared.
  FGEDIT* OpenOn(int32_t code) {
    window_.reset();
    window_ = editframe::OpenGlyphWindowByName(main_, ui::Rect{0, 0, kWidth, kHeight});
    FGEDIT* window = window_.get();
    if (window == nullptr) return nullptr;
    if (code >= 0) {
      window->Send(WMX_SETFONT, 0);
      if (code != kCodeA) window->SetGlyphByCode(code);
    }
    ui::testing::RunUntilIdle();
    main_.Clear();
    log_.clear();
    font_->modified = 0;
    return window;
  }

  void Run(uint32_t id) { ASSERT_TRUE(window_->OnCmdMsg(id, 0)) << id; }
  // The item's state as a menu gets it: commands with a handler and no
  // update rule stay enabled.
  ui::CommandUI State(uint32_t id) {
    ui::CommandUI state;
    state.id = id;
    ui::UpdateCommandUIItem(window_.get(), &state, true);
    return state;
  }
  bool Enabled(uint32_t id) {
    const ui::CommandUI s = State(id);
    return s.enabled.value_or(true);
  }

  // The names of the view's stack, from the current tool down.
  std::vector<std::string> Stack() const {
    std::vector<std::string> out;
    for (const TOOL* t = CurrentToolOf(window_->view()); t != nullptr; t = t->previous) {
      const auto* recording = dynamic_cast<const editview::RecordingTool*>(t);
      out.push_back(recording != nullptr ? recording->name() : "?");
    }
    return out;
  }

  GLYPH& Glyph(int32_t index) { return *font_->GetGlyph(index); }
  ui::LPARAM View() const { return reinterpret_cast<ui::LPARAM>(window_->view()); }
  using Params = std::vector<std::pair<intptr_t, intptr_t>>;
  Params Before() const { return main_.ParamsOf(WMX_BEFOREGLYPHCHANGE); }
  Params Changed() const { return main_.ParamsOf(WMX_GLYPHCHANGED); }

  PROGRAM_OPTIONS saved_;
  CommandsMainFrame main_;
  std::unique_ptr<FONT> font_;
  std::vector<std::string> log_;
  std::unique_ptr<FGEDIT> window_;
};

// Every command of the table: bound, disabled without a glyph unless it has
// no rule (or its rule is "always"), enabled or not on the fixture's glyph
// A as its rule says there.
TEST_F(GlyphWindowCommands, EveryCommandIsBoundWithItsRule) {
  struct Case {
    uint32_t id;
    bool onA;           // enabled on glyph A, fresh window, nothing selected
    bool withoutGlyph;  // enabled without a glyph
  };
  const std::vector<Case> cases = {
      // main tools and the tools list
      {32847, true, false}, {32848, true, false}, {32903, true, false}, {32850, true, false},
      {33235, true, false}, {33291, true, false}, {33357, true, false},
      // operation tools (A has nodes, no background)
      {32822, true, false}, {32831, true, false}, {32817, true, false}, {32818, true, false},
      {32830, true, false}, {32918, true, false}, {32987, false, false}, {32994, true, false},
      {33046, true, false}, {33048, true, false}, {32962, true, false}, {32963, true, false},
      {32851, true, false},
      // zoom
      {33064, true, false}, {33065, true, false}, {33066, true, false}, {33067, true, false},
      {33068, true, false}, {33069, true, false}, {33071, true, false}, {33072, true, false},
      {33062, true, false}, {33063, true, false}, {33074, true, false}, {33075, true, false},
      {32852, true, true},
      // navigation
      {33078, true, false},
      // editing (nothing selected, an empty clipboard)
      {32853, false, false}, {32854, false, false}, {32836, false, false}, {32835, false, false},
      {32812, false, false}, {32837, false, false}, {32839, true, false}, {32840, false, false},
      {33183, false, false}, {32873, true, false}, {32895, false, false}, {32875, true, false},
      {32872, false, false}, {57636, true, false}, {57607, true, false},
      // outline
      {32911, true, false}, {33428, true, false}, {33507, true, false},
      // background
      {32988, true, false}, {33040, true, false}, {33041, false, false}, {33045, false, false},
      {33042, false, false},
      // glyph
      {32884, true, false}, {33265, true, false}, {32978, true, false}, {32894, true, true},
      // marks: only Red has a rule
      {33508, true, true}, {33509, true, false}, {33510, true, true}, {33511, true, true},
      {33512, true, true}, {33513, true, true},
      // keys that reach the tool
      {33147, true, true}, {33148, true, true}, {33149, true, true}, {33150, true, true},
      {33151, true, true}, {33152, true, true}, {33153, true, true}, {33154, true, true},
      {33168, true, true},
  };
  std::vector<uint32_t> ids;
  for (const Case& c : cases) ids.push_back(c.id);
  for (const uint32_t id : {32855u, 32856u, 32857u, 32972u, 32858u, 32807u, 33398u, 33400u,
                            33401u, 32859u, 32860u, 32861u, 32862u, 32939u, 33402u, 33403u,
                            33404u, 33405u, 33409u, 33407u, 33408u, 33410u, 33411u, 33406u,
                            33414u, 33415u, 33416u, 33417u, 33413u, 33418u, 33419u, 33420u,
                            33551u, 33421u})
    ids.push_back(id);

  ASSERT_NE(OpenOn(-1), nullptr);
  for (const uint32_t id : ids)
    EXPECT_TRUE(ui::RouteHasCommandHandler(window_.get(), id) || id == 33357) << id;
  for (const Case& c : cases) EXPECT_EQ(Enabled(c.id), c.withoutGlyph) << c.id;

  ASSERT_NE(OpenOn(kCodeA), nullptr);
  ui::ClipboardOpen(nullptr);
  ui::ClipboardEmpty();
  ui::ClipboardClose();
  for (const Case& c : cases) EXPECT_EQ(Enabled(c.id), c.onA) << c.id;
  // The layer, lock and snap commands: enabled with the glyph.
  for (size_t i = cases.size(); i < ids.size(); ++i) EXPECT_TRUE(Enabled(ids[i])) << ids[i];
}

// The main tools: each replaces the whole stack and is the chosen radio
// item while it is the main tool and no operation tool runs over it.
// Paste Glyph puts the glyph on the clipboard into the window's slot: a
// window without a glyph offers it only once it has one.
TEST_F(GlyphWindowCommands, PasteGlyphWantsAGlyphToPasteInto) {
  ASSERT_NE(OpenOn(kCodeA), nullptr);
  Run(32839);  // Copy Glyph
  EXPECT_TRUE(Enabled(32840));
  ASSERT_NE(OpenOn(-1), nullptr);
  EXPECT_FALSE(Enabled(32840));
}

TEST_F(GlyphWindowCommands, MainToolsReplaceTheStackAndShowAsRadioItems) {
  const std::vector<std::pair<uint32_t, std::string>> tools = {
      {32848, "erase"}, {32903, "paint"}, {32850, "meter"},
      {33235, "macro"}, {33291, "sketch"}, {32847, "edit"}};
  ASSERT_NE(OpenOn(kCodeA), nullptr);
  for (const auto& [id, name] : tools) {
    Run(id);
    EXPECT_EQ(Stack(), std::vector<std::string>{name}) << id;
    for (const auto& [other, otherName] : tools)
      EXPECT_EQ(State(other).radio.value_or(false), other == id) << id << " " << other;
  }
  // An operation tool over the edit tool: no main tool is chosen.
  Run(32817);
  EXPECT_FALSE(State(32847).radio.value_or(true));
}

// The operation tools: choosing the current one returns to a fresh edit
// tool; another pops the first before pushing, so at most one operation
// tool lies over the base. Each is ticked while it runs.
TEST_F(GlyphWindowCommands, OperationToolsToggleAndNeverPileUp) {
  struct Case {
    uint32_t id;
    std::string name;
  };
  const std::vector<Case> cases = {
      {32817, "reverse"}, {32818, "startpoint"}, {32830, "transform"}, {32918, "morph"},
      {32994, "envelope"}, {33046, "curve"}, {33048, "set"}, {32822, "t1"}, {32831, "tt"}};
  ASSERT_NE(OpenOn(kCodeA), nullptr);
  for (const Case& c : cases) {
    Run(32847);
    Run(c.id);
    EXPECT_EQ(Stack(), (std::vector<std::string>{c.name, "edit"})) << c.id;
    EXPECT_EQ(State(c.id).check.value_or(0), 1) << c.id;
    // Another operation tool takes its place.
    const Case& other = c.id == 32817 ? cases[1] : cases[0];
    Run(other.id);
    EXPECT_EQ(Stack(), (std::vector<std::string>{other.name, "edit"})) << c.id;
    EXPECT_EQ(State(c.id).check.value_or(0), 0) << c.id;
    // Choosing the running one again ends it over a fresh edit tool.
    Run(other.id);
    EXPECT_EQ(Stack(), std::vector<std::string>{"edit"}) << c.id;
  }
  // The links go over the edit tool and are never ticked.
  Run(32962);
  EXPECT_EQ(Stack(), (std::vector<std::string>{"hlink", "edit"}));
  EXPECT_FALSE(State(32962).check.has_value());
}

// The zoom tool's button starts it once: while it is current the button
// does nothing (and is ticked).
TEST_F(GlyphWindowCommands, ZoomToolButtonIsIdleWhileTheZoomToolRuns) {
  ASSERT_NE(OpenOn(kCodeA), nullptr);
  Run(32851);
  EXPECT_EQ(Stack(), (std::vector<std::string>{"zoom", "edit"}));
  EXPECT_EQ(State(32851).check.value_or(0), 1);
  Run(32851);
  EXPECT_EQ(Stack(), (std::vector<std::string>{"zoom", "edit"}));
}

// The layer, lock and snap commands invert their exact flags and tick
// while the flag is set; "Node positions" stays disabled with Nodes off.
TEST_F(GlyphWindowCommands, LayerLockAndSnapCommandsInvertTheirFlags) {
  ASSERT_NE(OpenOn(kCodeA), nullptr);
  CEditWnd* view = window_->view();
  struct Case {
    uint32_t id;
    uint32_t flag;
    int word;  // 0 layers, 1 locks, 2 snaps
  };
  const std::vector<Case> cases = {
      {32855, 0x80000, 0},  {32856, 0x40000, 0},  {32857, 0x10000, 0},   {32972, 0x100000, 0},
      {32858, 0x80, 0},     {32807, 0x200000, 0}, {33398, 0x1000, 0},    {33400, 0x2000, 0},
      {33401, 0x800000, 0}, {32859, 0x1, 0},      {32860, 0x2, 0},       {32861, 0x4, 0},
      {32862, 0x100, 0},    {32939, 0x400000, 0}, {33402, 16, 1},        {33403, 2, 1},
      {33404, 1, 1},        {33405, 4, 1},        {33409, 1024, 1},      {33407, 64, 1},
      {33408, 32, 1},       {33410, 128, 1},      {33411, 256, 1},       {33406, 512, 1},
      {33414, 16, 2},       {33415, 2, 2},        {33416, 1, 2},         {33417, 4, 2},
      {33413, 8, 2},        {33418, 256, 2},      {33419, 64, 2},        {33420, 32, 2},
      {33551, 512, 2},      {33421, 128, 2},
  };
  const auto word = [view](int w) -> uint32_t {
    return w == 0 ? view->context.flags : w == 1 ? uint32_t(view->lockFlags) : view->context.snap;
  };
  for (const Case& c : cases) {
    const uint32_t before = word(c.word);
    const bool wasOn = (before & c.flag) != 0;
    EXPECT_EQ(State(c.id).check.value_or(-1), wasOn ? 1 : 0) << c.id;
    Run(c.id);
    EXPECT_EQ(word(c.word), before ^ c.flag) << c.id;
    EXPECT_EQ(State(c.id).check.value_or(-1), wasOn ? 0 : 1) << c.id;
    Run(c.id);
    EXPECT_EQ(word(c.word), before) << c.id;
  }

  // Node positions: its own flag set, but the nodes off.
  view->context.flags |= 0x4000000;
  view->context.flags &= ~0x1u;
  EXPECT_FALSE(Enabled(33343));
  EXPECT_EQ(State(33343).check.value_or(0), 1);
  view->context.flags |= 0x1;
  EXPECT_TRUE(Enabled(33343));
  Run(33343);
  EXPECT_EQ(view->context.flags & 0x4000000, 0u);
}

// The zoom modes, the two-times zoom about the cursor or the centre, and
// the reset of the zoom.
TEST_F(GlyphWindowCommands, ZoomCommands) {
  ASSERT_NE(OpenOn(kCodeA), nullptr);
  CEditWnd* view = window_->view();
  for (const auto& [id, mode] : std::vector<std::pair<uint32_t, int>>{
           {33065, 1}, {33066, 2}, {33067, 3}, {33068, 4}, {33069, 5}, {33071, 6}, {33072, 7}}) {
    Run(id);
    EXPECT_EQ(window_->zoomMode, mode) << id;
    EXPECT_EQ(State(id).check.value_or(0), 1) << id;
    EXPECT_EQ(State(33065).check.value_or(0), mode == 1 ? 1 : 0) << id;
  }

  const ui::Rect client = view->GetClientRect();
  const ui::Point centre{(client.left + client.right) / 2, (client.top + client.bottom) / 2};
  const ui::Point inside{client.left + 40, client.top + 30};
  // The font point under a client point, before and after.
  const auto fontAt = [view](ui::Point p) {
    IPOINT out{};
    view->mapping()->ToFont(&out, p.x, p.y);
    return out;
  };
  const auto screenOf = [view](IPOINT f) {
    IPOINT out{};
    view->mapping()->ToScreen(&out, f.x, f.y);
    return ui::Point{out.x, out.y};
  };
  struct Case {
    uint32_t id;
    bool cursorInside;
    ui::Point fixed;  // the client point that stays on the same font point
    bool in;
  };
  const std::vector<Case> cases = {
      {33062, true, inside, true},    {33062, false, centre, true},
      {33074, true, centre, true},    {33063, true, inside, false},
      {33063, false, centre, false},  {33075, true, centre, false},
  };
  for (const Case& c : cases) {
    Run(33069);
    window_->customZoom = 0;
    const ui::Point cursor = c.cursorInside ? inside : ui::Point{client.right + 50, centre.y};
    const ui::Point screen = view->ClientToScreen(cursor);
    ui::SetCursorPos(screen.x, screen.y);
    const IPOINT anchor = fontAt(c.fixed);
    const double scale = view->mapping()->xScale;
    Run(c.id);
    EXPECT_NEAR(view->mapping()->xScale, c.in ? scale * 2 : scale / 2, 1e-9) << c.id;
    const ui::Point after = screenOf(anchor);
    EXPECT_NEAR(after.x, c.fixed.x, 2) << c.id << " inside " << c.cursorInside;
    EXPECT_NEAR(after.y, c.fixed.y, 2) << c.id << " inside " << c.cursorInside;
    EXPECT_EQ(window_->customZoom, 1) << c.id;
  }

  // 32852 puts the zoom back to the fit of its mode.
  Run(33069);
  const double fitted = view->mapping()->xScale;
  Run(33062);
  Run(32852);
  EXPECT_NEAR(view->mapping()->xScale, fitted, 1e-9);
}

// Requests to the main frame and the note, transform and find commands'
// plain effects.
TEST_F(GlyphWindowCommands, RequestsGoToTheMainFrame) {
  ASSERT_NE(OpenOn(kCodeA), nullptr);
  Run(33078);
  Run(32894);
  EXPECT_EQ(main_.ParamsOf(WMX_REQUEST), (Params{{2009, 0}, {2004, 0}}));
}

// Paste prefers the outline formats; a locked outline leaves the bitmap.
TEST_F(GlyphWindowCommands, PastePrefersTheOutline) {
  ASSERT_NE(OpenOn(kCodeA), nullptr);
  const int32_t nodes = Glyph(kA).NodeCount();
  ASSERT_TRUE(ui::ClipboardOpen(nullptr));
  ui::ClipboardEmpty();
  ui::ClipboardPut(ui::ClipboardFormatByName(CEditFrame::kSelectionFormat),
                   SelectionBlock(1, "M 10,10; L 20,40; L 30,10"));
  const std::unique_ptr<gfx::Bitmap> bitmap = gfx::Bitmap::Create(8, 4, 1);
  ASSERT_NE(bitmap, nullptr);
  ui::ClipboardPutBitmap(*bitmap);
  ui::ClipboardClose();
  EXPECT_TRUE(Enabled(32837));

  Run(32837);
  EXPECT_EQ(Glyph(kA).NodeCount(), nodes + 3);
  EXPECT_EQ(Before(), (Params{{kA, 3}}));
  EXPECT_FALSE(window_->HasBackground());

  // Locked: the outline is left alone and the bitmap becomes the glyph's
  // background.
  main_.Clear();
  window_->view()->lockFlags = CEditFrame::kLockOutline;
  EXPECT_TRUE(Enabled(32837));
  Run(32837);
  EXPECT_EQ(Glyph(kA).NodeCount(), nodes + 3);
  EXPECT_TRUE(window_->HasBackground());
  EXPECT_FALSE(ui::ClipboardIsOpen());
}

// Insert replaces the selected run with the clipboard's outline, only with
// the glyph's master count; the clipboard is closed either way.
TEST_F(GlyphWindowCommands, InsertNeedsTheGlyphsMasterCount) {
  ASSERT_NE(OpenOn(kCodeA), nullptr);
  GLYPH& glyph = Glyph(kA);
  glyph.GetNode(0)->header |= nSELECTED;
  glyph.GetNode(1)->header |= nSELECTED;
  const int32_t nodes = glyph.NodeCount();

  PutOnClipboard(CEditFrame::kSelectionFormat, SelectionBlock(2, "M 0,0; L 10,10; L 20,0"));
  EXPECT_TRUE(Enabled(33183));
  Run(33183);
  EXPECT_EQ(glyph.NodeCount(), nodes);
  EXPECT_TRUE(Before().empty());
  EXPECT_FALSE(ui::ClipboardIsOpen());

  PutOnClipboard(CEditFrame::kSelectionFormat, SelectionBlock(1, "M 0,0; L 10,10; L 20,0"));
  Run(33183);
  EXPECT_EQ(glyph.NodeCount(), nodes + 1);
  EXPECT_EQ(Before(), (Params{{kA, 3}}));
  EXPECT_EQ(Changed(), (Params{{kA, View()}}));
  EXPECT_FALSE(ui::ClipboardIsOpen());

  // A block cut short pastes nothing.
  main_.Clear();
  std::vector<uint8_t> cut = SelectionBlock(1, "M 0,0; L 10,10; L 20,0");
  cut.resize(cut.size() / 2);
  glyph.GetNode(0)->header |= nSELECTED;
  glyph.GetNode(1)->header |= nSELECTED;
  PutOnClipboard(CEditFrame::kSelectionFormat, cut);
  Run(33183);
  EXPECT_TRUE(Before().empty());
  EXPECT_FALSE(ui::ClipboardIsOpen());
}

// The nudge keys and the context-menu key reach the current tool, and do
// nothing without one.
TEST_F(GlyphWindowCommands, KeysReachTheCurrentTool) {
  ASSERT_NE(OpenOn(kCodeA), nullptr);
  window_->DeleteTools();
  log_.clear();
  for (uint32_t id = 33147; id <= 33154; ++id) Run(id);
  Run(33168);
  EXPECT_TRUE(log_.empty());

  KeyTool* tool = PushTool<KeyTool>(window_->view(), "keys", &log_);
  tool->log_ = &log_;
  for (uint32_t id = 33147; id <= 33154; ++id) Run(id);
  Run(33168);
  EXPECT_EQ(log_, (std::vector<std::string>{
                      "keys: Nudge -1 0", "keys: Nudge 1 0", "keys: Nudge 0 1",
                      "keys: Nudge 0 -1", "keys: Nudge -10 0", "keys: Nudge 10 0",
                      "keys: Nudge 0 10", "keys: Nudge 0 -10", "keys: ContextMenu"}));

  // The prompt pane: the tool's prompt, or the window's own.
  tool->prompt = 22017;
  EXPECT_EQ(State(35001).text.value_or(""), res::LoadText(22017));
  tool->prompt = 0;
  EXPECT_EQ(State(35001).text.value_or(""), res::LoadText(FGEDIT::kDefaultPromptText));
}

// Reset is enabled on any shown glyph, the font's last one included.
TEST_F(GlyphWindowCommands, ResetIsEnabledOnTheLastGlyph) {
  ASSERT_NE(OpenOn(kCodeExtra), nullptr);
  ASSERT_EQ(window_->view()->glyphIndex, kExtra);
  EXPECT_TRUE(Enabled(32884));
  Run(32884);
  EXPECT_EQ(Glyph(kExtra).NodeCount(), 0);
}

// A new mark is bracketed as a change (undoable, the font modified); the
// mark the glyph already has sends nothing.
TEST_F(GlyphWindowCommands, MarksAreBracketedChanges) {
  ASSERT_NE(OpenOn(kCodeH), nullptr);
  const std::vector<std::pair<uint32_t, uint16_t>> marks = {
      {33509, 1}, {33510, 170}, {33511, 80}, {33512, 210}, {33513, 130}, {33508, 0}};
  for (const auto& [id, value] : marks) {
    main_.Clear();
    Run(id);
    EXPECT_EQ(Glyph(kH).mark, value) << id;
    EXPECT_EQ(Before(), (Params{{kH, 3}})) << id;
    EXPECT_EQ(Changed(), (Params{{kH, View()}})) << id;
    main_.Clear();
    Run(id);
    EXPECT_TRUE(main_.sent.empty()) << id;
  }
  EXPECT_NE(font_->modified, 0);
}

// Optimize and the intersections bracket their change with their kinds.
TEST_F(GlyphWindowCommands, OutlineOperationsBracketTheirChanges) {
  ASSERT_NE(OpenOn(kCodeA), nullptr);
  for (const auto& [id, kind] :
       std::vector<std::pair<uint32_t, intptr_t>>{{32911, 3}, {33428, 32}, {33507, 32}}) {
    main_.Clear();
    Run(id);
    EXPECT_EQ(Before(), (Params{{kA, kind}})) << id;
    EXPECT_EQ(Changed(), (Params{{kA, View()}})) << id;
  }
  // Optimize needs nodes.
  Glyph(kA).Clear();
  main_.Clear();
  EXPECT_FALSE(Enabled(32911));
  Run(32911);
  EXPECT_TRUE(main_.sent.empty());
}

// The primitive tool: centred in the view, over the current tool, and
// another operation tool (an earlier shape too) gives way first.
TEST_F(GlyphWindowCommands, PrimitiveToolReplacesAnotherOperationTool) {
  ASSERT_NE(OpenOn(kCodeA), nullptr);
  Run(32817);
  window_->StartPrimitiveTool(4);
  EXPECT_EQ(Stack(), (std::vector<std::string>{"primitive", "edit"}));
  window_->StartPrimitiveTool(5);
  EXPECT_EQ(Stack(), (std::vector<std::string>{"primitive", "edit"}));
  const editframe::RecordingMakerSlot& slot =
      editframe::RecordingMakerSlots()[size_t(tool_class::kPrimitive)];
  EXPECT_EQ(slot.made, 2);
  EXPECT_EQ(slot.lastArgs.value, 5);
  ASSERT_NE(slot.lastArgs.start, nullptr);

  // Without a glyph nothing starts.
  ASSERT_NE(OpenOn(-1), nullptr);
  EXPECT_EQ(window_->CEditFrame::StartPrimitiveTool(1), 0);
}

// The window's keys reach it through the message pump while the focus lies
// inside it, before the main frame's: Ctrl+A in the view selects every node.
TEST_F(GlyphWindowCommands, TheWindowsKeysWorkInItsView) {
  ASSERT_NE(OpenOn(kCodeA), nullptr);
  ASSERT_TRUE(window_->accelerators());
  GLYPH& glyph = Glyph(kA);
  glyph.UnselectAll();
  window_->view()->SetFocus();
  ui::testing::RunUntilIdle();
  ui::testing::KeyDown(ui::vk::kControl);
  ui::testing::KeyPress('A');
  ui::testing::KeyUp(ui::vk::kControl);
  ui::testing::RunUntilIdle();
  EXPECT_FALSE(glyph.HasUnselected());
}

// The layer keys are the main frame's (table 128): Ctrl+Shift with a letter
// toggles a layer of the active glyph window.
TEST(GlyphWindowAccelerators, TheMainFramesTableHoldsTheLayerKeys) {
  const ui::AccelTable table = ui::LoadAccelTable(128);
  ASSERT_TRUE(table);
  const uint8_t ctrlShift = ui::kAccelControl | ui::kAccelShift;
  const std::vector<std::pair<uint32_t, int32_t>> keys = {
      {'G', 32855}, {'L', 32856}, {'H', 32857}, {'B', 32858}, {'Z', 32807},
      {'N', 32859}, {'W', 32860}, {'C', 32861}, {'P', 32862}, {'F', 32939}};
  for (const auto& [key, command] : keys)
    EXPECT_EQ(ui::TranslateAccelKey(table, ui::KeyMessage::kKeyDown, key, ctrlShift), command)
        << char(key);
  // Ctrl+R still runs the macro.
  EXPECT_EQ(ui::TranslateAccelKey(table, ui::KeyMessage::kKeyDown, 'R', ui::kAccelControl), 33342);
  ui::DestroyAccelTable(table);
}

// Accelerator table 167: each key of the table turns into its command.
TEST(GlyphWindowAccelerators, EachKeyTranslatesToItsCommand) {
  constexpr uint8_t kS = ui::kAccelShift;
  constexpr uint8_t kC = ui::kAccelControl;
  constexpr uint8_t kA = ui::kAccelAlt;
  struct Case {
    uint8_t modifiers;
    uint32_t key;
    int32_t command;
  };
  const std::vector<Case> cases = {
      {kA, '1', 32847}, {kA, '2', 33291}, {kA, '3', 32903}, {kA, '4', 32850}, {kA, '5', 33291},
      {kC, ui::vk::kF1 + 6, 32822}, {kC | kS, ui::vk::kF1 + 6, 32831}, {kC | kA, 'I', 32817},
      {kC | kA, 'T', 32818}, {kC, '9', 32830}, {kC | kA, 'M', 32918}, {kC | kA, 'B', 32987},
      {kC | kA, 'E', 32994}, {kA, '6', 33046}, {kC | kA, 'C', 33046}, {kA, '0', 33048},
      {kC | kA, 'S', 33048}, {0, ui::vk::kOem4, 32962}, {kS, ui::vk::kOem4, 32962},
      {0, ui::vk::kOem6, 32963}, {kS, ui::vk::kOem6, 32963},
      {0, ui::vk::kOemPlus, 32851}, {kS, ui::vk::kOemPlus, 32851}, {0, ui::vk::kAdd, 32851},
      {kC, ui::vk::kSpace, 32851}, {0, 'Z', 33062}, {0, 'X', 33063}, {kC | kA, ui::vk::kSpace, 33063},
      {0, ui::vk::kOemMinus, 32852}, {0, ui::vk::kSubtract, 32852}, {kC, '0', 32852},
      {kS, ui::vk::kOem3, 32862},
      {0, ui::vk::kOemPeriod, 32864}, {0, ui::vk::kOemComma, 32863}, {kC, 'W', 33078},
      {kC, 'Z', 32853}, {kA, ui::vk::kBack, 32853}, {kC, 'Y', 32854}, {kA | kS, ui::vk::kBack, 32854},
      {kC, 'C', 32836}, {kC, ui::vk::kInsert, 32836}, {kC, 'X', 32835}, {kS, ui::vk::kDelete, 32835},
      {0, ui::vk::kDelete, 32812}, {kC, 'V', 32837}, {kS, ui::vk::kInsert, 32837},
      {kC | kS, 'V', 33183}, {kA | kS, ui::vk::kInsert, 33183}, {kC, 'A', 32873}, {kC, 'U', 32895},
      {kC, 'I', 32875}, {kC, 'D', 32872}, {0, ui::vk::kF1 + 2, 57636}, {kC, 'P', 57607},
      {kC, ui::vk::kF1 + 8, 32890}, {kC, 'E', 32911}, {kC, ui::vk::kF1 + 9, 32846},
      {kC | kS, '2', 32891}, {kC | kS, '3', 32892},
      {kS, ui::vk::kF1 + 6, 32815}, {0, ui::vk::kF1 + 6, 32816}, {kA, ui::vk::kF1 + 6, 33079},
      {kC, 'M', 32904}, {kC, 'K', 32907}, {kC, 'B', 32988}, {kC | kA, 'R', 32989},
      {kC | kA, 'Y', 33045},
      {kA, ui::vk::kInsert, 33033}, {kC | kS, 'J', 33158}, {kC, 'T', 32978}, {0, ui::vk::kF1 + 9, 32894},
      {0, '1', 40035}, {0, '2', 40025}, {0, '3', 40021}, {0, '4', 40013}, {0, '5', 40036},
      {0, '6', 40038}, {0, '7', 40037},
      {0, 'A', 40072}, {kA | kS, 'A', 40072}, {0, 'B', 33526}, {0, 'C', 40052},
      {kA | kS, 'C', 40052}, {0, 'D', 40074}, {kA | kS, 'D', 40074}, {0, 'F', 40065},
      {kA | kS, 'F', 40065}, {0, 'G', 40051}, {kA | kS, 'G', 40051}, {0, 'H', 40071},
      {kA | kS, 'H', 40071}, {0, 'I', 40075}, {kA | kS, 'I', 40075}, {0, 'M', 40064},
      {kA | kS, 'M', 40064}, {0, 'O', 40059}, {kA | kS, 'O', 40059}, {kA | kS, 'P', 40054},
      {0, 'Q', 40053}, {kA | kS, 'Q', 40053}, {0, 'S', 40073}, {kA | kS, 'S', 40073},
      {0, 'V', 40070}, {kA | kS, 'V', 40070}, {kC, ui::vk::kPrior, 40280}, {kC, ui::vk::kNext, 40281},
  };
  const ui::AccelTable table = ui::LoadAccelTable(167);
  ASSERT_TRUE(table);
  for (const Case& c : cases) {
    const auto message = (c.modifiers & kA) != 0 ? ui::KeyMessage::kSysKeyDown
                                                 : ui::KeyMessage::kKeyDown;
    EXPECT_EQ(ui::TranslateAccelKey(table, message, c.key, c.modifiers), c.command)
        << c.command << " key " << c.key << " modifiers " << int(c.modifiers);
  }
  // Every entry is one of the cases: nothing else is in the table.
  EXPECT_EQ(ui::AccelTableCount(table), int32_t(cases.size()));
  // P alone is not a key of the table.
  EXPECT_EQ(ui::TranslateAccelKey(table, ui::KeyMessage::kKeyDown, 'P', 0), ui::kNoAccelCommand);
  ui::DestroyAccelTable(table);
}

}  // namespace glyph_window_commands_test_detail
