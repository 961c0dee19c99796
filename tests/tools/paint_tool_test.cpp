/*
 * Drives the painting tool through its command, mouse, key and draw handlers, then checks the
 * tool, its current sub-tool, the program options and the view. Entering makes the tool from the
 * options; a command changes a setting and passes it on or swaps the sub-tool; leaving deletes the
 * tool, which writes the settings back. That order matters, since the options and the remembered
 * view layers are program-wide and carry over from one entry to the next. A recording sub-tool
 * shows how events are forwarded, and scripts operate the options dialog while its command is
 * still running.
 */
#include "tools/paint_tool.h"

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/command.h"
#include "platform/data_exchange.h"
#include "platform/message_box.h"
#include "platform/window_testing.h"
#include "support/dialog_host.h"
#include "tools/paint_contour_subtools.h"
#include "tools/paint_options_dialog.h"
#include "tools/paint_polygon_subtool.h"
#include "tools/paint_shape_subtools.h"
#include "tools/paint_support.h"

namespace {

using dialog_host::Script;

// Every test starts from default options and with no remembered view layers. The fixture removes
// the tool itself, because deleting it still writes to that shared state.
class PaintToolTest : public painttest::PaintTest {
 protected:
  void SetUp() override {
    // The base comes first because it sets up the view and windows that the tests use. Marking the
    // flags as unset makes the first entry of each test behave like the first since start-up.
    PaintTest::SetUp();
    savedViewFlags_ = g_PaintViewFlags;
    g_PaintViewFlags = kPaintViewFlagsUnset;
    *g_Options = PROGRAM_OPTIONS();
  }
  void TearDown() override {
    // The tool goes first: its deletion can write the remembered layers, so restoring them earlier
    // would let this test's value leak out. It must also precede the base's TearDown, which takes
    // down what the tool works on.
    view_->DeleteTools();
    g_PaintViewFlags = savedViewFlags_;
    PaintTest::TearDown();
  }

  // The painting tool as the view's only tool, as the glyph window makes it.
  PAINTTOOL* Enter() {
    // Removing an earlier tool first makes it write its settings back, so the new one reads them
    // from the options.
    view_->DeleteTools();
    // The view keeps the tool; paint_ only points to it and is null if the cast fails.
    paint_ = dynamic_cast<PAINTTOOL*>(PushTool(view_, tool_class::kPaint));
    return paint_;
  }
  void Leave() {
    view_->DeleteTools();
    // Cleared so that no test reaches the deleted tool through the old pointer.
    paint_ = nullptr;
  }
  void Command(uint32_t id) { paint_->OnCommand(id, 0); }
  // The enable and check state of a bar command, "enable/check".
  std::string State(uint32_t id) {
    // Starting from -1 makes a handler that leaves a value alone visible as "-1", which differs
    // from a real "0".
    int enable = -1, check = -1;
    paint_->OnUpdateToolCommand(id, &enable, &check);
    return std::to_string(enable) + "/" + std::to_string(check);
  }
  std::string PopupState(uint32_t id) {
    int enable = -1, check = -1;
    paint_->OnUpdatePopupCommand(id, &enable, &check);
    return std::to_string(enable) + "/" + std::to_string(check);
  }

  // The dialog is found as the active window, so this works only while it is open. With another
  // kind of window active the result is null, which callers have to check.
  static CPaintOptions* OpenDialog() {
    return dynamic_cast<CPaintOptions*>(ui::Window::GetActive());
  }

  PAINTTOOL* paint_ = nullptr;
  uint32_t savedViewFlags_ = 0;
};

// ---------------------------------------------------------------------------
// Commands and their states

TEST_F(PaintToolTest, CommandsSetTheSettingsAndTheBarShowsThem) {
  // The numbers are those expected after the last command, so a row also pins down the settings
  // that its commands must not disturb.
  struct Case {
    const char* name;
    std::vector<uint32_t> commands;  // from a fresh tool (pen, mode 3, width 40, round)
    uint32_t queried;                // its state afterwards must be "1/1"
    int kind, mode, width, shape;
    int32_t prompt;
  };
  // Rows that return to a default first move away from it, as "width 40" does by choosing 120. In
  // "preset from the flat brush", 40098 sets shape 1, 40084 then picks kind 2, and the preset
  // turns that into kind 1 while the shape stays 1. Button 40084 is the one checked for both brush
  // kinds.
  const Case cases[] = {
      {"auto colour", {40080}, 40080, 3, 4, 40, 2, 4001},
      {"separate", {40097, 40083}, 40083, 3, 3, 40, 2, 4001},
      {"subtract", {40096}, 40096, 3, 2, 40, 2, 4001},
      {"add", {40097}, 40097, 3, 1, 40, 2, 4001},
      {"text", {40081}, 40081, 10, 3, 40, 2, 4005},
      {"lasso", {40082}, 40082, 9, 3, 40, 2, 4008},
      {"polygon", {40086}, 40086, 8, 3, 40, 2, 4002},
      {"rectangle", {40087}, 40087, 7, 3, 40, 2, 4006},
      {"ellipse", {40088}, 40088, 6, 3, 40, 2, 4007},
      {"pen", {40087, 40089}, 40089, 3, 3, 40, 2, 4001},
      {"round brush", {40084}, 40084, 1, 3, 40, 2, 4004},
      {"flat brush", {40098, 40084}, 40084, 2, 3, 40, 1, 4004},
      {"round line", {40085}, 40085, 5, 3, 40, 2, 4003},
      {"flat line", {40098, 40085}, 40085, 4, 3, 40, 1, 4003},
      {"flat shape", {40098}, 40098, 3, 3, 40, 1, 4001},
      {"round shape", {40098, 40099}, 40099, 3, 3, 40, 2, 4001},
      {"width 120", {40091}, 40091, 3, 3, 120, 2, 4001},
      {"width 80", {40093}, 40093, 3, 3, 80, 2, 4001},
      {"width 40", {40091, 40094}, 40094, 3, 3, 40, 2, 4001},
      {"width 20", {40095}, 40095, 3, 3, 20, 2, 4001},
      {"preset from the flat brush", {40098, 40084, 40131}, 40084, 1, 3, 40, 1, 4004},
      {"preset from the pen", {40136}, 40084, 1, 3, 40, 2, 4004},
  };
  // The bar's checkable commands: four modes, eight kinds, four widths and two shapes. A new
  // checkable button belongs here too, or the count below will miss it.
  const uint32_t others[] = {40080, 40081, 40082, 40083, 40084, 40085, 40086, 40087, 40088,
                             40089, 40091, 40093, 40094, 40095, 40096, 40097, 40098, 40099};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Leaving writes the settings back: the next case starts from the
    // defaults.
    Leave();
    *g_Options = PROGRAM_OPTIONS();
    Enter();
    for (uint32_t id : c.commands)
      Command(id);
    EXPECT_EQ(State(c.queried), "1/1");
    EXPECT_EQ(paint_->kind, c.kind);
    ASSERT_NE(paint_->subTool, nullptr);
    // Tool and sub-tool hold separate copies of the mode. They agree here because nothing has been
    // pressed; under automatic colour a press may change the sub-tool's copy alone.
    EXPECT_EQ(paint_->subTool->mode, c.mode);
    EXPECT_EQ(paint_->mode, c.mode);
    EXPECT_EQ(paint_->width, c.width);
    EXPECT_EQ(paint_->brushShape, c.shape);
    EXPECT_EQ(paint_->GetPromptId(), c.prompt);
    // One check mark per group: no other mode, kind or width is checked.
    int checked = 0;
    for (uint32_t id : others)
      checked += State(id) == "1/1" ? 1 : 0;
    // A fresh tool, for example, checks 40083, 40089, 40094 and 40099.
    EXPECT_EQ(checked, 4) << "mode, kind, width and shape";
    // The buttons that only open something are on and never checked.
    for (uint32_t id : {40014u, 40090u, 40092u})
      EXPECT_EQ(State(id), "1/0") << id;
    // Ids the bar does not handle must be answered with zeros, not left at -1.
    for (uint32_t id : {40000u, 40050u, 40100u})
      EXPECT_EQ(State(id), "0/0") << id;
    for (uint32_t id = 40131; id <= 40137; ++id)
      EXPECT_EQ(PopupState(id), "1/0") << id;
    // 40130 and 40138 lie just outside the preset range 40131 to 40137, and 40092 belongs to the
    // bar rather than to the popup.
    for (uint32_t id : {40092u, 40130u, 40138u})
      EXPECT_EQ(PopupState(id), "0/0") << id;
  }
}

// Covers the way from a preset command to the tool's body and cap, and on to the five-value
// profile that the brush derives from the body.
TEST_F(PaintToolTest, PresetsSetBodyAndCapAndTheBrushTakesTheProfile) {
  struct Case {
    uint32_t id;
    int body;
    int32_t cap;
    std::vector<double> profile;
  };
  // 40132 and 40133 share body 0 and differ only in the cap. Bodies 4 and 2 have mirrored
  // profiles, as have bodies 5 and 3.
  const Case cases[] = {
      {40131, 4, 2, {0.5, 0.72, 0.75, 0.87, 1}},
      {40132, 0, 3, {1, 1, 1, 1, 1}},
      {40133, 0, 0, {1, 1, 1, 1, 1}},
      {40134, 1, 3, {1, 0.7, 0.5, 0.7, 1}},
      {40135, 5, 2, {0, 0.3, 0.5, 0.7, 1}},
      {40136, 2, 1, {1, 0.87, 0.75, 0.72, 0.5}},
      {40137, 3, 1, {1, 0.7, 0.5, 0.3, 0}},
  };
  Enter();
  // With the default round shape this gives the round brush, so no preset below has a reason to
  // replace the sub-tool.
  Command(40084);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    SUBTOOL* before = paint_->subTool;
    Command(c.id);
    // Already the round brush: the same sub-tool takes the new settings.
    EXPECT_EQ(paint_->subTool, before);
    EXPECT_EQ(paint_->body, c.body);
    EXPECT_EQ(paint_->cap, c.cap);
    auto* brush = dynamic_cast<ROUNDBRUSHSUBTOOL*>(paint_->subTool);
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(brush->bodyProfile, c.profile);
    EXPECT_EQ(brush->cap, c.cap);
    EXPECT_EQ(brush->width, 40);
    EXPECT_DOUBLE_EQ(brush->roundness, 1.0);
    // No preset touches the nib, so it still has the value that the tool took from the options on
    // entry.
    EXPECT_DOUBLE_EQ(brush->nibSin, g_Options->PaintNibSin);
  }
}

// Settings have to arrive in two ways: in a sub-tool made after the change, and in one that is
// already current.
TEST_F(PaintToolTest, SettingsReachEachKindOfSubTool) {
  Enter();
  Command(40091);  // width 120
  Command(40097);  // add
  Command(40085);  // the round line
  // The cast doubles as the check that the round shape made the round line and not the flat one.
  auto* line = dynamic_cast<ROUNDLINESUBTOOL*>(paint_->subTool);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->width, 120);
  EXPECT_EQ(line->cap, 3);
  EXPECT_DOUBLE_EQ(line->nibCos, g_Options->PaintNibCos);
  EXPECT_EQ(line->mode, 1);

  // Set on the tool directly, before the command, so that the new polygon has to pick it up when
  // it is made.
  paint_->polygonTrace = 1;
  Command(40086);
  auto* polygon = dynamic_cast<POLYGONSUBTOOL*>(paint_->subTool);
  ASSERT_NE(polygon, nullptr);
  EXPECT_EQ(polygon->trace, 1);
  EXPECT_EQ(polygon->brushShape, 2);
  EXPECT_EQ(polygon->width, 120);
  // The flat shape reaches the polygon that stays current.
  Command(40098);
  // The polygon holds the shape as a setting of its own, so a change of shape updates the same
  // object. Brushes and lines have a separate kind for each shape instead.
  EXPECT_EQ(paint_->subTool, polygon);
  EXPECT_EQ(polygon->brushShape, 1);
}

// Choosing the sub-tool that is already current must not make a new one, or a gesture under way
// would be lost.
TEST_F(PaintToolTest, TheCurrentSubToolsCommandKeepsItsUnfinishedState) {
  Enter();
  Command(40087);
  auto* rect = dynamic_cast<RECTSUBTOOL*>(paint_->subTool);
  ASSERT_NE(rect, nullptr);
  // A marker value: a freshly made rectangle would not carry it, even if it happened to get the
  // same address.
  rect->x1 = 77;
  rect->busy = 1;
  Command(40087);
  EXPECT_EQ(paint_->subTool, rect);
  EXPECT_EQ(rect->x1, 77);
  EXPECT_EQ(rect->busy, 1);
  // The flag was set by hand with no gesture behind it, so it is cleared before the tool is
  // deleted.
  rect->busy = 0;
}

// The shape command changes the kind where a flat and a round version exist, here from flat line
// to round line. The pen has one kind, so only the stored shape changes and the sub-tool object
// stays.
TEST_F(PaintToolTest, RoundBrushSwitchesTheLineButOnlyTheShapeOfThePen) {
  Enter();
  Command(40098);
  Command(40085);
  ASSERT_EQ(paint_->kind, paint::kFlatLine);
  Command(40099);
  EXPECT_EQ(paint_->kind, paint::kRoundLine);
  EXPECT_NE(dynamic_cast<ROUNDLINESUBTOOL*>(paint_->subTool), nullptr);

  Command(40098);
  Command(40089);
  SUBTOOL* pen = paint_->subTool;
  Command(40099);
  EXPECT_EQ(paint_->kind, paint::kPen);
  EXPECT_EQ(paint_->subTool, pen);
  EXPECT_EQ(paint_->brushShape, 2);
}

// ---------------------------------------------------------------------------
// Automatic colour

TEST_F(PaintToolTest, AutomaticColourAddsInsideTheFilledAreaAndSubtractsOutside) {
  struct Case {
    const char* name;
    const char* outline;
    int32_t fx, fy;
    int mode;
  };
  // The ring is filled between the squares 0 to 400 and 100 to 300. So (50, 200) is in the filled
  // part, (200, 200) in the counter and (600, 200) beyond the outer edge. An empty glyph is the
  // exception: nothing is filled at the point, yet the mode is add.
  const Case cases[] = {
      {"empty glyph", "", 200, 200, paint::kAdd},
      {"inside the ring", painttest::kRing, 50, 200, paint::kAdd},
      {"inside the counter", painttest::kRing, 200, 200, paint::kSubtract},
      {"beside the ring", painttest::kRing, 600, 200, paint::kSubtract},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseGlyph(c.outline);
    Enter();
    Command(40080);
    Command(40087);
    ui::Point p = At(c.fx, c.fy);
    paint_->OnLButtonDown(ui::mk::kLButton, p.x, p.y);
    ASSERT_NE(paint_->subTool, nullptr);
    // The press settles the mode for the sub-tool only. The tool's own setting stays automatic, so
    // the choice is not lost to the first gesture.
    EXPECT_EQ(paint_->subTool->mode, c.mode);
    EXPECT_EQ(paint_->mode, paint::kAutomatic);
    // Ends the gesture before the next case replaces the glyph and the tool.
    paint_->OnLButtonUp(0, p.x, p.y);
  }
}

// A sub-tool that only records what reaches it: busy from the left press to
// the left release, as a gesture.
class RecordingSubTool : public SUBTOOL {
 public:
  explicit RecordingSubTool(CEditWnd* view) : SUBTOOL(view) {}
  void OnLButtonDown(uint32_t, int32_t x, int32_t y) override {
    Note("down", x, y);
    // The recorder has to set this itself, since the tool takes its own busy state from the
    // sub-tool.
    busy = 1;
  }
  void OnLButtonUp(uint32_t, int32_t x, int32_t y) override {
    Note("up", x, y);
    busy = 0;
  }
  void OnLButtonDblClk(uint32_t, int32_t x, int32_t y) override { Note("dbl", x, y); }
  void OnMouseMove(uint32_t, int32_t x, int32_t y) override { Note("move", x, y); }
  void OnRButtonDown(uint32_t, int32_t x, int32_t y) override { Note("rdown", x, y); }
  void OnRButtonUp(uint32_t, int32_t x, int32_t y) override { Note("rup", x, y); }
  void OnRButtonDblClk(uint32_t, int32_t x, int32_t y) override { Note("rdbl", x, y); }
  // The key code takes the place of x, so 'Q' is recorded as "key 81,0".
  void OnKeyDown(uint32_t key, uint32_t, uint32_t) override { Note("key", int32_t(key), 0); }
  void Draw(CANVAS*) override { Note("draw", 0, 0); }
  void Note(const char* what, int32_t x, int32_t y) {
    events.push_back(std::string(what) + " " + std::to_string(x) + "," + std::to_string(y));
  }
  std::vector<std::string> events;
};

TEST_F(PaintToolTest, EventsGoToTheSubToolAndBusyRunsTheAutoScrollTimer) {
  Enter();
  // The tool holds its sub-tool by plain pointer. The old one is deleted here before it is
  // replaced, and the recorder is then left to the tool.
  delete paint_->subTool;
  auto* sub = new RecordingSubTool(view_);
  paint_->subTool = sub;
  struct Step {
    std::function<void()> event;
    std::string seen;  // the first event the sub-tool saw ("": none)
    int busy;
  };
  // The steps build on one another: the press makes the sub-tool busy until the release. For the
  // far move, client x 90000 is font x (90000 - 50) * 2 = 179900, which is held to 10000 and goes
  // back to client 50 + 10000 / 2 = 5050. Client y 71 is font y 358, well in range, and stays as
  // it is.
  const Step steps[] = {
      {[&] { paint_->OnMouseMove(0, 60, 70); }, "move 60,70", 0},
      {[&] { paint_->Draw(nullptr); }, "", 0},  // idle: nothing drawn
      {[&] { paint_->OnLButtonDown(ui::mk::kLButton, 61, 71); }, "down 61,71", 1},
      {[&] { paint_->Draw(nullptr); }, "draw 0,0", 1},
      // Far outside the font range: held to +-10000 units before it is handed on.
      {[&] { paint_->OnMouseMove(ui::mk::kLButton, 90000, 71); }, "move 5050,71", 1},
      {[&] { paint_->OnRButtonDown(ui::mk::kRButton, 62, 72); }, "rdown 62,72", 1},
      {[&] { paint_->OnRButtonUp(0, 63, 73); }, "rup 63,73", 1},
      {[&] { paint_->OnRButtonDblClk(0, 64, 74); }, "rdbl 64,74", 1},
      {[&] { paint_->OnKeyDown('Q', 1, 0); }, "key 81,0", 1},
      {[&] { paint_->OnLButtonUp(0, 65, 75); }, "up 65,75", 0},
      {[&] { paint_->OnLButtonDblClk(ui::mk::kLButton, 66, 76); }, "dbl 66,76", 0},
  };
  int n = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(n++);
    // Only the first new event is compared, so later draws caused by the same step do not matter.
    const size_t before = sub->events.size();
    step.event();
    // A scroll repaints the view, which draws the gesture after the move.
    EXPECT_EQ(sub->events.size() > before ? sub->events[before] : "", step.seen);
    EXPECT_EQ(paint_->busy, step.busy);
    // The timer has to follow the busy state in both directions, starting with the press and
    // stopping with the release.
    EXPECT_EQ(paint_->timerRunning, step.busy);
  }
  EXPECT_EQ(paint_->WantsRightButton(0, 60, 70), 0);
}

// ---------------------------------------------------------------------------
// Life: the view's layers, the preferences, the Paint bar

TEST_F(PaintToolTest, ViewLayersAreRememberedAcrossEntries) {
  // The flag values are arbitrary but distinct, so each check shows whose layers are in force: the
  // view's own or the remembered ones.
  const uint32_t before = 0x13;
  view_->context.flags = before;
  // First entry since start-up: the view keeps its layers.
  Enter();
  EXPECT_EQ(view_->context.flags, before);
  EXPECT_EQ(g_PaintViewFlags, before);
  // Left unchanged: the layers of before come back.
  Leave();
  EXPECT_EQ(view_->context.flags, before);

  // Changed while painting: kept on leaving and taken at the next entry.
  Enter();
  view_->context.flags = 0x25;
  Leave();
  EXPECT_EQ(view_->context.flags, 0x25u);
  EXPECT_EQ(g_PaintViewFlags, 0x25u);
  // Set while no tool is there, this stands for layers chosen outside painting. The entry has to
  // put them aside in savedViewFlags and bring in the remembered 0x25.
  view_->context.flags = 0x7;
  Enter();
  EXPECT_EQ(view_->context.flags, 0x25u);
  EXPECT_EQ(paint_->savedViewFlags, 0x7u);
  Leave();
  EXPECT_EQ(view_->context.flags, 0x7u);

  // Without automatic layers nothing is touched.
  g_Options->PaintAutoView = 0;
  Enter();
  EXPECT_EQ(view_->context.flags, 0x7u);
  view_->context.flags = 0x9;
  Leave();
  EXPECT_EQ(view_->context.flags, 0x9u);
  // Layers changed with the switch off are not remembered; 0x25 is still the value from the
  // earlier visit.
  EXPECT_EQ(g_PaintViewFlags, 0x25u);

  // The switch turned while painting: leaving undoes what the entry did,
  // whichever way it was turned.
  g_Options->PaintAutoView = 1;
  view_->context.flags = 0x3;
  Enter();
  EXPECT_EQ(view_->context.flags, 0x25u);
  // The entry has already replaced 0x3, so leaving must bring it back even though the switch is
  // now off.
  g_Options->PaintAutoView = 0;
  Leave();
  EXPECT_EQ(view_->context.flags, 0x3u);
  Enter();
  EXPECT_EQ(view_->context.flags, 0x3u);
  // Here the entry replaced nothing, so there is nothing to undo: 0x11 stays in the view and is
  // not remembered either.
  g_Options->PaintAutoView = 1;
  view_->context.flags = 0x11;
  Leave();
  EXPECT_EQ(view_->context.flags, 0x11u);
  EXPECT_EQ(g_PaintViewFlags, 0x25u);
}

// Changes the settings, leaves and enters again. The options are checked in between, to tell a
// setting that was not written from one that was not read.
TEST_F(PaintToolTest, RoundnessAndBodyStartAfreshTheOtherSettingsAreKept) {
  Enter();
  EXPECT_EQ(paint_->kind, paint::kPen);
  EXPECT_EQ(paint_->width, 40);
  Command(40091);
  Command(40096);
  Command(40098);
  Command(40137);  // body 3, cap 1, the flat brush's kind becomes the round brush
  paint_->roundness = 0.4;
  paint_->join = 2;
  paint_->polygonTrace = 1;
  // Sine and cosine of one angle, so their squares must add up to 1: 0.36 + 0.64.
  paint_->nibSin = 0.6;
  paint_->nibCos = 0.8;
  Leave();
  EXPECT_EQ(g_Options->PaintWidth, 120);
  EXPECT_EQ(g_Options->PaintMode, 2);
  EXPECT_EQ(g_Options->PaintBrushShape, 1);
  EXPECT_EQ(g_Options->PaintSubTool, paint::kRoundBrush);
  EXPECT_EQ(g_Options->PaintCap, 1);
  EXPECT_EQ(g_Options->PaintJoin, 2);
  EXPECT_EQ(g_Options->PaintPolygonTrace, 1);
  EXPECT_DOUBLE_EQ(g_Options->PaintNibSin, 0.6);
  EXPECT_DOUBLE_EQ(g_Options->PaintNibCos, 0.8);

  Enter();
  // Shape 1 was stored along with this kind. The round brush still returns, so the kind is read
  // from its own option and not worked out from the shape.
  EXPECT_EQ(paint_->kind, paint::kRoundBrush);
  EXPECT_EQ(paint_->width, 120);
  EXPECT_EQ(paint_->mode, 2);
  EXPECT_EQ(paint_->cap, 1);
  EXPECT_DOUBLE_EQ(paint_->roundness, 1.0);
  // The cap of the preset survives but its body does not, so the brush comes back with cap 1 and
  // the even profile of body 0.
  EXPECT_EQ(paint_->body, 0);
  auto* brush = dynamic_cast<ROUNDBRUSHSUBTOOL*>(paint_->subTool);
  ASSERT_NE(brush, nullptr);
  EXPECT_EQ(brush->bodyProfile, (std::vector<double>{1, 1, 1, 1, 1}));
  EXPECT_DOUBLE_EQ(brush->roundness, 1.0);
}

// Entry and leaving each send the frame exactly one message, with wParam 1 to show the bar and 0
// to hide it.
TEST_F(PaintToolTest, ThePaintBarIsShownOnEntryAndHiddenOnLeaving) {
  UseGlyph(painttest::kSquare);
  // Gives the glyph a current node, so that the -1 below shows that entering clears it.
  view_->glyph->SetCurrentNode(view_->context, 1, 0, 1);
  frame_.Clear();
  Enter();
  auto shown = frame_.Of(WMX_SHOWPAINTBAR);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].wParam, 1u);
  EXPECT_EQ(shown[0].lParam, 0);
  EXPECT_EQ(view_->glyph->currentNode, -1);
  EXPECT_EQ(main_.Of(WMX_SETPROMPT).back().wParam, 4001u);
  frame_.Clear();
  Leave();
  shown = frame_.Of(WMX_SHOWPAINTBAR);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].wParam, 0u);
  EXPECT_EQ(shown[0].lParam, 0);
}

// ---------------------------------------------------------------------------
// Paint Options

TEST_F(PaintToolTest, PaintOptionsShowTheSettingsAndTakeThemOverOnOk) {
  Enter();
  Command(40084);
  paint_->roundness = 0.754;
  std::string shown;
  int bodyEntries = -1;
  int boldWeight = -1;
  {
    // The script runs while Command(40092) is still inside the open dialog. What it reads goes
    // into variables outside, because the dialog is closed by the time they are compared.
    Script script({[&] {
      CPaintOptions* d = OpenDialog();
      ASSERT_NE(d, nullptr);
      EXPECT_EQ(d->GetText(), "Paint Options");
      shown = d->GetDlgItemText(1001) + " " + d->GetDlgItemText(1002) + " " +
              d->GetDlgItemText(1004) + " cap" + std::to_string(int(d->IsDlgButtonChecked(1147))) +
              " join" + std::to_string(int(d->IsDlgButtonChecked(1148))) + " contour" +
              std::to_string(int(d->IsDlgButtonChecked(1139))) + " transform" +
              std::to_string(int(d->IsDlgButtonChecked(1015))) + " layers" +
              std::to_string(int(d->IsDlgButtonChecked(1016)));
      if (auto* list = dynamic_cast<ui::ListBox*>(d->GetDlgItem(1993))) {
        bodyEntries = list->GetCount();
        EXPECT_EQ(list->GetCurSel(), 0);
      }
      // The weight is copied now, since the font is reached through the dialog.
      if (d->groupFont() != nullptr) boldWeight = d->groupFont()->weight();
      d->SetDlgItemText(1001, "64");
      d->SetDlgItemText(1002, "30");
      d->SetDlgItemText(1004, "50");
      // Each choice takes two calls, one clearing the old button and one setting the new, so that
      // exactly one of the group is on when OK reads them.
      d->CheckDlgButton(1147, 0);
      d->CheckDlgButton(1145, 1);
      d->CheckDlgButton(1148, 0);
      d->CheckDlgButton(1150, 1);
      d->CheckDlgButton(1139, 0);
      d->CheckDlgButton(1140, 1);
      d->CheckDlgButton(1015, 1);
      d->CheckDlgButton(1016, 0);
      if (auto* list = dynamic_cast<ui::ListBox*>(d->GetDlgItem(1993))) list->SetCurSel(3);
      d->OnOK();
    }});
    // Returns only once the dialog has closed, so the new settings can be checked right after it.
    Command(40092);
    EXPECT_TRUE(script.done());
  }
  // The default nib shows as 56 degrees, the roundness as a truncated
  // percentage.
  EXPECT_EQ(shown, "40 56 75 cap1 join1 contour1 transform0 layers1");
  EXPECT_EQ(bodyEntries, 4);
  EXPECT_EQ(boldWeight, 700);
  EXPECT_EQ(paint_->width, 64);
  // 30 degrees gives a sine of 0.5 and a cosine of half the root of 3; both must be renewed
  // together.
  EXPECT_NEAR(paint_->nibSin, 0.5, 1e-12);
  EXPECT_NEAR(paint_->nibCos, std::sqrt(3.0) / 2, 1e-12);
  EXPECT_DOUBLE_EQ(paint_->roundness, 0.5);
  // Button 1147 showed cap 3 and button 1145 gives cap 1.
  EXPECT_EQ(paint_->cap, 1);
  EXPECT_EQ(paint_->join, 3);
  EXPECT_EQ(paint_->body, 3);
  EXPECT_EQ(paint_->polygonTrace, 1);
  EXPECT_EQ(g_Options->PaintAutoTransform, 1);
  EXPECT_EQ(g_Options->PaintAutoView, 0);
  // And the brush got them.
  auto* brush = dynamic_cast<ROUNDBRUSHSUBTOOL*>(paint_->subTool);
  // The dialog's values must reach the brush that is already current, not only the tool's own
  // fields.
  ASSERT_NE(brush, nullptr);
  EXPECT_EQ(brush->width, 64);
  EXPECT_DOUBLE_EQ(brush->roundness, 0.5);
  EXPECT_EQ(brush->bodyProfile, (std::vector<double>{1, 0.7, 0.5, 0.3, 0}));
}

// The list has entries for bodies 0 to 3 only. With body 4 nothing is selected, and OK must take
// that as "no change" rather than store -1.
TEST_F(PaintToolTest, PaintOptionsCancelKeepsAndABodyWithoutAnEntryStays) {
  Enter();
  Command(40131);  // body 4: the list has no entry for it
  struct Case {
    const char* name;
    bool ok;
  };
  // Cancel has to come first: both cases use the same tool, and the width of 40 it expects is gone
  // once OK has stored 99.
  for (const Case c : {Case{"cancel", false}, Case{"ok without a body", true}}) {
    SCOPED_TRACE(c.name);
    // Neither a row nor the "none" value -1, so a script that never reached the list would show.
    int selection = 99;
    Script script({[&] {
      CPaintOptions* d = OpenDialog();
      ASSERT_NE(d, nullptr);
      if (auto* list = dynamic_cast<ui::ListBox*>(d->GetDlgItem(1993)))
        selection = list->GetCurSel();
      d->SetDlgItemText(1001, "99");
      if (c.ok)
        d->OnOK();
      else
        d->OnCancel();
    }});
    Command(40092);
    EXPECT_TRUE(script.done());
    EXPECT_EQ(selection, -1);
    EXPECT_EQ(paint_->body, 4);
    EXPECT_EQ(paint_->width, c.ok ? 99 : 40);
    // OK takes the nib from the whole degrees shown.
    const double nib = c.ok ? std::sin(56 * std::acos(-1.0) / 180) : g_Options->PaintNibSin;
    // Cancel leaves the exact sine alone. OK goes through the displayed 56 degrees, so the
    // fraction of the angle is dropped even though the field was not edited.
    EXPECT_DOUBLE_EQ(paint_->nibSin, nib);
  }
}

// An entry that cannot be read as a whole number brings up one message, keeps the dialog open and
// leaves the tool's nib unchanged.
TEST_F(PaintToolTest, AFieldThatIsNoNumberKeepsTheDialogOpen) {
  Enter();
  std::vector<std::string> prompts;
  // Answers the message box at once, as no one is there to press its button, and keeps the text
  // for the check below.
  ui::testing::SetMessageBoxAnswerer([&](const std::string& text, const std::string&, uint32_t) {
    prompts.push_back(text);
    return ui::dlgid::kOk;
  });
  bool stayed = false;
  // Two steps are needed: the first OK is refused, so the second has to cancel the dialog or the
  // command would not return.
  Script script({[&] {
                   CPaintOptions* d = OpenDialog();
                   ASSERT_NE(d, nullptr);
                   d->SetDlgItemText(1002, "steep");
                   d->OnOK();
                   stayed = !d->ended();
                 },
                 [&] {
                   if (CPaintOptions* d = OpenDialog()) d->OnCancel();
                 }});
  Command(40092);
  // The answerer refers to the local list of prompts and must not outlive this test.
  ui::testing::SetMessageBoxAnswerer(nullptr);
  EXPECT_TRUE(script.done());
  EXPECT_TRUE(stayed);
  EXPECT_EQ(prompts, (std::vector<std::string>{ui::dx_message::kInteger}));
  EXPECT_DOUBLE_EQ(paint_->nibSin, g_Options->PaintNibSin);
}

// A stored kind of 0 makes no sub-tool, so each handler has to cope with a null pointer, and
// prompt and cursor fall back to defaults.
TEST_F(PaintToolTest, WithoutASubToolEventsDoNothingAndThePenPromptShows) {
  // Has to be set before Enter, which reads the kind from the options.
  g_Options->PaintSubTool = 0;
  UseGlyph(painttest::kSquare);
  const std::string before = Outline();
  Enter();
  EXPECT_EQ(paint_->subTool, nullptr);
  EXPECT_EQ(paint_->GetPromptId(), 4001);
  EXPECT_EQ(paint_->cursor, ui::LoadStandardCursor(ui::cursor_id::kArrow));
  const ui::Point p = At(200, 200);
  paint_->OnLButtonDown(ui::mk::kLButton, p.x, p.y);
  paint_->OnMouseMove(ui::mk::kLButton, p.x + 20, p.y);
  paint_->OnLButtonUp(0, p.x + 20, p.y);
  paint_->OnKeyDown('A', 1, 0);
  paint_->Draw(nullptr);
  EXPECT_EQ(paint_->busy, 0);
  EXPECT_EQ(Outline(), before);
  // The commands that only change settings still work.
  Command(40091);
  EXPECT_EQ(paint_->width, 120);
  // Choosing a kind must also work when there is no earlier sub-tool to replace.
  Command(40086);
  EXPECT_EQ(paint_->kind, paint::kPolygon);
  EXPECT_EQ(paint_->GetPromptId(), 4002);
}

// A polygon of one node under way through the tool: busy, the view holding
// the mouse, the auto-scroll timer running.
TEST_F(PaintToolTest, AbandoningOrReplacingABusySubToolLeavesTheToolIdle) {
  struct Case {
    const char* name;
    std::function<void()> end;
  };
  // Two ways out of an unfinished polygon: the sub-tool gives up by itself, or the tool replaces
  // it in mid-gesture. Both must release the same things.
  const Case cases[] = {
      {"backspace on the only node",
       [this] { paint_->OnKeyDown(POLYGONSUBTOOL::kBackspaceKey, 1, 0); }},
      {"the rectangle command", [this] { Command(40087); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseGlyph(painttest::kSquare);
    Enter();
    Command(40086);
    const ui::Point p = At(500, 500);
    paint_->OnMouseMove(0, p.x, p.y);
    paint_->OnLButtonDown(ui::mk::kLButton, p.x, p.y);
    paint_->OnLButtonUp(0, p.x, p.y);
    // A polygon stays busy after the button is released, because it waits for more nodes. These
    // checks make sure there is something to clean up before the case ends it.
    ASSERT_EQ(paint_->subTool->busy, 1);
    ASSERT_EQ(paint_->busy, 1);
    ASSERT_EQ(paint_->timerRunning, 1);
    ASSERT_EQ(ui::Window::GetCapture(), view_);
    c.end();
    EXPECT_EQ(paint_->busy, 0);
    EXPECT_EQ(paint_->timerRunning, 0);
    // With the capture left behind, the view would go on receiving the mouse after the gesture was
    // over.
    EXPECT_NE(ui::Window::GetCapture(), view_);
    ASSERT_NE(paint_->subTool, nullptr);
    EXPECT_EQ(paint_->subTool->busy, 0);
    Leave();
  }
}

TEST_F(PaintToolTest, NibAngleIsShownInWholeDegrees) {
  struct Case {
    double degrees;
    int32_t shown;
  };
  for (const Case c :
       {Case{56.3099, 56}, Case{-30.4, -30}, Case{179.6, 180}, Case{0.5, 0}, Case{0.6, 1}}) {
    const double a = c.degrees * std::acos(-1.0) / 180.0;
    EXPECT_EQ(paint::NibAngleDegrees(std::sin(a), std::cos(a)), c.shown) << c.degrees;
  }
}

// A missing cursor resource shows up here by its id, rather than as a null cursor in some
// sub-tool.
TEST_F(PaintToolTest, EverySubToolCursorIsThere) {
  for (int32_t id : {146, 150, 151, 153, 170, 171, 225, 20003, 20007, 20026})
    EXPECT_NE(ui::LoadCursor(id), nullptr) << id;
}

}  // namespace
