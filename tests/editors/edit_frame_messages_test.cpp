// The glyph window frames' messages and command routing, driven in a
// complete frame inside a recording MDI main frame: the program's glyph and
// font notices (changes elsewhere, deletions, remaps, moves, renames,
// replaced fonts), the previous and next glyph commands, the presses on the
// rulers and the corner box, the blend, the commands and command states
// handed to the current tool, the context menus with their macros, the
// tool panel, the coordinate panes and the rulers' updates.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "appkit/context_menu.h"
#include "appkit/system_macros.h"
#include "appkit/wmx_messages.h"
#include "editors/edit_frame.h"
#include "editors/edit_frame_support.h"
#include "editors/editors_test_support.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/guides.h"
#include "model/hints.h"
#include "model/program_options.h"
#include "model/weightvector.h"
#include "platform/command.h"
#include "platform/control_bar.h"
#include "platform/dialog.h"
#include "platform/dialog_bar.h"
#include "platform/docking.h"
#include "platform/menu.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "support/drawn_glyphs.h"
#include "views/draw_resources.h"

namespace edit_frame_messages_test {

using editframe::RecordingMakerSlots;
using editframe::RecordingTool;
using editframe::TestEditFrame;
namespace fixture = editframe::fixture;

// A recording tool that also notes the slots the frame's routing and
// messages call, answers them as the test says, and may end itself in its
// command handlers.
class RoutingTool : public RecordingTool {
 public:
  RoutingTool(CEditWnd* view, TOOL* previous, std::string name, std::vector<std::string>* log)
      : RecordingTool(view, previous, name, log), log_(log) {}

  int frameAnswer = 0;
  bool popInCommand = false;
  int updateEnable = 1;
  int updateCheck = 1;
  int frameUpdateAnswer = 0;
  int coordinateFlags = 0;
  int32_t x = 0;
  int32_t y = 0;
  std::string xText;
  std::string yText;

  void OnCommand(uint32_t id, uint32_t argument) override {
    Note("Command " + std::to_string(id) + " " + std::to_string(argument));
    // Its last step: the frame must not touch it afterwards.
    if (popInCommand) Pop();
  }
  int OnFrameCommand(ui::WPARAM wParam, uint32_t code, ui::LPARAM) override {
    Note("FrameCommand " + std::to_string(ui::LowWord(wParam)) + " " + std::to_string(code));
    if (popInCommand) {
      Pop();
      return 1;
    }
    return frameAnswer;
  }
  void OnUpdateToolCommand(uint32_t id, int* enable, int* check) override {
    Note("UpdateTool " + std::to_string(id));
    *enable = updateEnable;
    *check = updateCheck;
  }
  void OnUpdatePopupCommand(uint32_t id, int* enable, int* check) override {
    Note("UpdatePopup " + std::to_string(id));
    *enable = updateEnable;
    *check = updateCheck;
  }
  int OnUpdateFrameCommand(uint32_t id, int* enable, int* check) override {
    Note("UpdateFrame " + std::to_string(id));
    *enable = updateEnable;
    *check = updateCheck;
    return frameUpdateAnswer;
  }
  void OnBlendChanged() override { Note("BlendChanged"); }
  void OnExitMenuLoop() override { Note("ExitMenuLoop"); }
  int ShowCoordinates(int32_t* px, int32_t* py, std::string* pxText, std::string* pyText) override {
    *px = x;
    *py = y;
    *pxText = xText;
    *pyText = yText;
    return coordinateFlags;
  }

 private:
  void Note(const std::string& what) { log_->push_back(name() + ": " + what); }
  std::vector<std::string>* log_;
};

class EditFrameMessages : public editframe::EditFrameTest {
 protected:
  RoutingTool* PushRouting(const std::string& name) {
    return PushTool<RoutingTool>(frame_->view(), name, &log_);
  }
  bool Logged(const std::string& line) const {
    for (const std::string& l : log_)
      if (l == line) return true;
    return false;
  }
  bool Called(const std::string& line) const {
    for (const std::string& l : calls_)
      if (l == line) return true;
    return false;
  }
  ui::LRESULT Command(ui::Window* to, uint32_t id, ui::LPARAM lParam = 0) {
    return to->Send(ui::msg::kCommand, ui::MakeWParam(uint16_t(id), 0), lParam);
  }
  // Another glyph window of a font, showing the glyph at a code.
  std::unique_ptr<TestEditFrame> OtherWindow(FONT* font, int32_t code) {
    auto other = std::make_unique<TestEditFrame>();
    const ui::Rect place{300, 0, 300 + kFrameWidth, kFrameHeight};
    if (!other->CreateChild(&main_, "Other", ui::ws::kOverlappedWindow | ui::ws::kVisible, &place))
      return nullptr;
    other->AttachFont(font);
    other->SetGlyphByCode(code);
    return other;
  }
};

// ---------------------------------------------------------------------------
// Glyph and font notices

// A change made in some window reloads this window's glyph (telling its
// tools) when it is the glyph shown or one of its components, in the same
// font; the window's own view only refreshes the audit findings, and only
// while their layer shows. The glyph window always hears of the data
// change, and a font-wide notice also sets the title again.
TEST_F(EditFrameMessages, AGlyphChangeReloadsTheGlyphOnlyWhenItConcernsIt) {
  enum Sender { kOwnView, kOtherView, kOtherFontView, kNoView };
  struct Case {
    const char* name;
    uint32_t message;
    Sender sender;
    bool audit;
    int32_t glyph;
    bool reload;
    bool auditRefreshed;
  };
  const Case cases[] = {
      {"own view, audit hidden", WMX_GLYPHCHANGED, kOwnView, false, fixture::kA, false, false},
      {"own view, audit shown", WMX_GLYPHCHANGED, kOwnView, true, fixture::kA, false, true},
      {"other view, the glyph", WMX_GLYPHCHANGED, kOtherView, false, fixture::kA, true, false},
      {"other view, a component", WMX_GLYPHCHANGED, kOtherView, false, fixture::kB, true, false},
      {"other view, another glyph", WMX_GLYPHCHANGED, kOtherView, false, fixture::kH, false, false},
      {"other font's view", WMX_GLYPHCHANGED, kOtherFontView, false, fixture::kA, false, false},
      {"no view", WMX_GLYPHCHANGED, kNoView, false, fixture::kA, false, false},
      {"font: the whole font", WMX_FONTGLYPHCHANGED, kOwnView, false, -1, true, false},
      {"font: the glyph", WMX_FONTGLYPHCHANGED, kOwnView, false, fixture::kA, true, false},
      {"font: a component", WMX_FONTGLYPHCHANGED, kOwnView, false, fixture::kB, true, false},
      {"font: another glyph", WMX_FONTGLYPHCHANGED, kOwnView, false, fixture::kH, false, false},
      {"font: another font", WMX_FONTGLYPHCHANGED, kOtherFontView, false, -1, false, false},
  };
  std::unique_ptr<FONT> otherFont = editframe::FixtureFont();
  // "A" is a composite that uses "B".
  GLYPH* shown = font_->GetGlyph(fixture::kA);
  shown->components = std::make_unique<EXARRAY<SEACDATA>>();
  SEACDATA component;
  component.index = fixture::kB;
  shown->components->Append(&component, 1);

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shown->SetName("A");
    TestEditFrame* frame = OpenOn(fixture::kCodeA);
    ASSERT_NE(frame, nullptr);
    std::unique_ptr<TestEditFrame> other =
        c.sender == kOtherView       ? OtherWindow(font_.get(), fixture::kCodeA)
        : c.sender == kOtherFontView ? OtherWindow(otherFont.get(), fixture::kCodeA)
                                     : nullptr;
    frame->SetLayerFlag(c.audit ? 1 : 0, GEOMCONTEXT::kShowAuditMarks);
    shown->auditFindings.reset();
    PushRecording("t");
    ClearRecords();
    // A rename the title takes up only when it is set again.
    shown->SetName("Alpha");

    ui::LPARAM lParam = 0;
    if (c.message == WMX_FONTGLYPHCHANGED)
      lParam =
          reinterpret_cast<ui::LPARAM>(c.sender == kOtherFontView ? otherFont.get() : font_.get());
    else if (c.sender == kOwnView)
      lParam = reinterpret_cast<ui::LPARAM>(static_cast<ui::Window*>(frame->view()));
    else if (other != nullptr)
      lParam = reinterpret_cast<ui::LPARAM>(static_cast<ui::Window*>(other->view()));
    EXPECT_EQ(frame->Send(c.message, ui::WPARAM(intptr_t(c.glyph)), lParam), 0);

    EXPECT_EQ(Logged("t: BeforeReplace 0") && Logged("t: AfterReplace"), c.reload);
    EXPECT_EQ(frame->view()->glyph, shown);
    EXPECT_EQ(shown->auditFindings != nullptr, c.auditRefreshed);
    EXPECT_EQ(Called("GlyphDataChanged " + std::to_string(c.glyph)), c.sender != kNoView);
    if (c.message == WMX_FONTGLYPHCHANGED)
      EXPECT_EQ(frame->GetText() == "Glyph - [65] Alpha from Fixture Sans", c.reload);
    other.reset();
    frame_.reset();
  }
  shown->SetName("A");
}

// Deleting a glyph before the shown one moves the window's index down;
// deleting the shown one (or all) closes the window, as does a remap that
// drops it or whose table is too short to name it. The strip reads the font
// again first.
TEST_F(EditFrameMessages, DeletedAndRemappedGlyphsMoveOrCloseTheWindow) {
  // Nine glyphs: the fixture's four and "g4" to "g8" after code 256.
  for (int g = 4; g <= 8; ++g)
    fixtures::AddDrawnGlyph(*font_, ("g" + std::to_string(g)).c_str(),
                            {{{0, 0}, {0, 100}, {100, 100}, {100, 0}}}, 200);
  font_->RebuildCodeMap();
  const int32_t code8 = font_->FindCodeOfGlyph(8);
  ASSERT_GT(code8, fixture::kCodeExtra);
  std::unique_ptr<FONT> otherFont = editframe::FixtureFont();

  const std::vector<int32_t> moved = {0, 1, 2, 3, 4, 5, 6, 7, 3};
  const std::vector<int32_t> dropped = {0, 1, 2, 3, 4, 5, 6, 7, -1};
  const std::vector<int32_t> shortTable = {0, 1, 2, 3, 4};
  enum Record { kNone, kMoved, kDropped, kShort };
  struct Case {
    const char* name;
    uint32_t message;
    int32_t glyph;  // WMX_GLYPHDELETED's index
    Record record;  // WMX_GLYPHSREMAPPED's table
    bool ours;
    bool open;
    int32_t index;
  };
  const Case cases[] = {
      {"delete 5 of 8", WMX_GLYPHDELETED, 5, kNone, true, true, 7},
      {"delete the shown glyph", WMX_GLYPHDELETED, 8, kNone, true, false, -1},
      {"delete every glyph", WMX_GLYPHDELETED, -1, kNone, true, false, -1},
      {"delete a later glyph", WMX_GLYPHDELETED, 9, kNone, true, true, 8},
      {"delete in another font", WMX_GLYPHDELETED, 5, kNone, false, true, 8},
      {"remap the shown glyph", WMX_GLYPHSREMAPPED, 0, kMoved, true, true, 3},
      {"remap dropping it", WMX_GLYPHSREMAPPED, 0, kDropped, true, false, -1},
      {"remap table too short", WMX_GLYPHSREMAPPED, 0, kShort, true, false, -1},
      {"remap without a table", WMX_GLYPHSREMAPPED, 0, kNone, true, false, -1},
      {"remap in another font", WMX_GLYPHSREMAPPED, 0, kDropped, false, true, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestEditFrame* frame = OpenOn(code8);
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->view()->glyphIndex, 8);
    // The font's codes changed meanwhile: the strip must read them again.
    const int32_t lastCode = font_->last_code;
    font_->last_code = lastCode + 3;

    const std::vector<int32_t>* table = c.record == kMoved     ? &moved
                                        : c.record == kDropped ? &dropped
                                        : c.record == kShort   ? &shortTable
                                                               : nullptr;
    GLYPH_REMAP remap;
    if (table != nullptr) remap = GLYPH_REMAP{table->data(), int32_t(table->size())};
    const ui::WPARAM wParam =
        c.message == WMX_GLYPHDELETED
            ? ui::WPARAM(intptr_t(c.glyph))
            : reinterpret_cast<ui::WPARAM>(table != nullptr ? &remap : nullptr);
    const ui::LPARAM font = reinterpret_cast<ui::LPARAM>(c.ours ? font_.get() : otherFont.get());
    EXPECT_EQ(frame->Send(c.message, wParam, font), 0);

    EXPECT_EQ(ui::IsWindow(frame), c.open);
    if (c.open) {
      EXPECT_EQ(frame->view()->glyphIndex, c.index);
      EXPECT_EQ(frame->glyphsBar.count(), font_->last_code + 1);
    }
    font_->last_code = lastCode;
    frame_.reset();
  }
}

// A tool torn down with its view asks whether it may still write into the
// glyph: not when the view goes because its glyph was deleted or its font
// is closing, where the glyph may already be freed.
TEST_F(EditFrameMessages, AViewTornDownForItsDeletedGlyphTellsItsToolsTheGlyphIsGone) {
  struct Probe : TOOL {
    Probe(CEditWnd* v, TOOL* p, int* out) : TOOL(v, p), seen(out) {}
    ~Probe() override { *seen = view->GlyphStillInFont() ? 1 : 0; }
    int* seen;
  };
  struct Case {
    const char* name;
    uint32_t message;
    int32_t glyph;
    int expected;
  } cases[] = {
      {"the shown glyph deleted", WMX_GLYPHDELETED, fixture::kH, 0},
      {"every glyph deleted", WMX_GLYPHDELETED, -1, 0},
      {"the window closed", 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestEditFrame* frame = OpenOn(fixture::kCodeH);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->view()->GlyphStillInFont());
    int seen = -1;
    PushTool<Probe>(frame->view(), &seen);
    if (c.message == WMX_GLYPHDELETED)
      frame->Send(c.message, ui::WPARAM(intptr_t(c.glyph)), reinterpret_cast<ui::LPARAM>(font_.get()));
    else
      frame->Destroy();
    EXPECT_EQ(seen, c.expected);
    frame_.reset();
  }
}

// A glyph that took another index keeps the window on it.
TEST_F(EditFrameMessages, AMovedGlyphKeepsTheWindowOnIt) {
  std::unique_ptr<FONT> otherFont = editframe::FixtureFont();
  struct Case {
    const char* name;
    bool pair;
    int32_t from;
    bool ours;
    int32_t index;
  };
  const Case cases[] = {
      {"the shown glyph", true, fixture::kH, true, 7},
      {"another glyph", true, fixture::kB, true, fixture::kH},
      {"in another font", true, fixture::kH, false, fixture::kH},
      {"no pair", false, fixture::kH, true, fixture::kH},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestEditFrame* frame = OpenOn(fixture::kCodeH);
    ASSERT_NE(frame, nullptr);
    const int32_t pair[2] = {c.from, 7};
    frame->Send(WMX_GLYPHMOVED, c.pair ? reinterpret_cast<ui::WPARAM>(pair) : 0,
                reinterpret_cast<ui::LPARAM>(c.ours ? font_.get() : otherFont.get()));
    EXPECT_EQ(frame->view()->glyphIndex, c.index);
    frame_.reset();
  }
}

// A renamed glyph retitles the window that shows it.
TEST_F(EditFrameMessages, ARenameRetitlesTheWindowShowingTheGlyph) {
  std::unique_ptr<FONT> otherFont = editframe::FixtureFont();
  struct Case {
    const char* name;
    int32_t glyph;
    bool ours;
    bool retitled;
  };
  const Case cases[] = {
      {"any glyph", -1, true, true},
      {"the shown glyph", fixture::kH, true, true},
      {"another glyph", fixture::kB, true, false},
      {"in another font", -1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestEditFrame* frame = OpenOn(fixture::kCodeH);
    ASSERT_NE(frame, nullptr);
    font_->GetGlyph(fixture::kH)->SetName("Eta");
    frame->Send(WMX_GLYPHINFOCHANGED, ui::WPARAM(intptr_t(c.glyph)),
                reinterpret_cast<ui::LPARAM>(c.ours ? font_.get() : otherFont.get()));
    EXPECT_EQ(frame->GetText(), c.retitled ? "Glyph - [72] Eta from Fixture Sans"
                                           : "Glyph - [72] H from Fixture Sans");
    font_->GetGlyph(fixture::kH)->SetName("H");
    frame_.reset();
  }
}

// A font that gave way to another is replaced in the window that showed it
// (or that showed none); other windows keep theirs.
TEST_F(EditFrameMessages, AReplacedFontIsAttachedWhereItWasShown) {
  std::unique_ptr<FONT> replacement = editframe::FixtureFont();
  std::unique_ptr<FONT> unrelated = editframe::FixtureFont();
  struct Case {
    const char* name;
    bool attached;
    FONT* old;
    bool replaced;
  };
  const Case cases[] = {
      {"the window's font", true, font_.get(), true},
      {"no old font named", true, nullptr, true},
      {"another font", true, unrelated.get(), false},
      {"a window without a font", false, unrelated.get(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestEditFrame* frame = c.attached ? OpenOn(fixture::kCodeB) : Open();
    ASSERT_NE(frame, nullptr);
    FONT* before = frame->view()->font;
    frame->Send(WMX_FONTREPLACED, reinterpret_cast<ui::WPARAM>(c.old),
                reinterpret_cast<ui::LPARAM>(replacement.get()));
    EXPECT_EQ(frame->view()->font, c.replaced ? replacement.get() : before);
    if (c.replaced && c.attached) {
      EXPECT_EQ(frame->view()->glyph, replacement->GetGlyph(fixture::kB));
    }
    frame_.reset();
  }
}

// ---------------------------------------------------------------------------
// Previous and next glyph

// The commands step from the strip's current code through the codes that
// have glyphs (65, 66, 72 and 256 in the fixture), wrapping at either end;
// their state follows the font-window order without wrapping.
TEST_F(EditFrameMessages, PreviousAndNextStepThroughTheCodesWithGlyphsWrapping) {
  struct Case {
    const char* name;
    int32_t shown;
    int32_t stripCode;
    uint32_t command;
    int32_t result;
    bool enabled;
  };
  constexpr uint32_t kPrev = CCompleteEditFrame::kPreviousGlyphCommand;
  constexpr uint32_t kNext = CCompleteEditFrame::kNextGlyphCommand;
  const Case cases[] = {
      {"previous from the first code wraps", 65, 65, kPrev, 256, false},
      {"next from the last code wraps", 256, 256, kNext, 65, false},
      {"previous", 66, 66, kPrev, 65, true},
      {"next skips the codes without glyphs", 66, 66, kNext, 72, true},
      {"next from a code past the named ones", 72, 72, kNext, 256, true},
      {"from the strip's code, not the shown one", 65, 72, kNext, 256, true},
      {"from an empty code of the strip", 65, 70, kPrev, 66, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestEditFrame* frame = OpenOn(c.shown);
    ASSERT_NE(frame, nullptr);
    frame->glyphsBar.SetCurrent(c.stripCode);
    ui::CommandUI state;
    state.id = c.command;
    ASSERT_TRUE(ui::RouteCommandUI(frame, &state));
    EXPECT_EQ(state.enabled, c.enabled);

    Command(frame, c.command);
    EXPECT_EQ(frame->GetGlyphCode(), c.result);
    EXPECT_EQ(frame->glyphsBar.current(), c.result);
    frame_.reset();
  }
}

TEST_F(EditFrameMessages, AFontOfOneGlyphStaysOnIt) {
  font_ = editorstest::NamedGlyphsFont({{65, "A"}}, {"A"});
  main_.currentFont = font_.get();
  TestEditFrame* frame = OpenOn(65);
  ASSERT_NE(frame, nullptr);
  for (const uint32_t command :
       {CCompleteEditFrame::kPreviousGlyphCommand, CCompleteEditFrame::kNextGlyphCommand}) {
    ClearRecords();
    Command(frame, command);
    EXPECT_EQ(frame->GetGlyphCode(), 65);
    // Nothing was shown anew.
    EXPECT_FALSE(Called("RedrawMarks"));
  }
}

// ---------------------------------------------------------------------------
// The rulers and the corner box

// A 1000-unit view whose top edge is at font y 900 and left edge at font x
// 100 (half a pixel per unit).
void PlaceView(CEditWnd* view) {
  VIEWTRANSFORM* mapping = view->mapping();
  mapping->xScale = 0.5;
  mapping->yScale = -0.5;
  mapping->xOffset = -50;
  mapping->yOffset = 450;
}

// Ctrl+press on a ruler: a hint at the view's edge (21 units inside it at
// the top), 21 wide, on every master of the glyph, the hints layer on, and
// the hint tool pushed to drag it. Links of the hint's direction make the
// replacement table go.
TEST_F(EditFrameMessages, ACtrlPressOnARulerMakesAHintOnEveryMasterForTheHintTool) {
  struct Case {
    const char* name;
    bool horizontal;
    bool hLinks;
    bool vLinks;
    SHINT value;
    bool tableKept;
  };
  const Case cases[] = {
      {"horizontal ruler", true, false, false, SHINT(879, 21), true},
      {"vertical ruler", false, false, false, SHINT(100, 21), true},
      {"horizontal with horizontal links", true, true, false, SHINT(879, 21), false},
      {"horizontal with vertical links", true, false, true, SHINT(879, 21), true},
      {"vertical with vertical links", false, false, true, SHINT(100, 21), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RegisterMaker(tool_class::kHHint, 0, "hhint");
    RegisterMaker(tool_class::kVHint, 0, "vhint");
    TestEditFrame* frame = OpenOn(fixture::kCodeH);
    ASSERT_NE(frame, nullptr);
    PlaceView(frame->view());
    frame->view()->context.flags &= ~GEOMCONTEXT::kShowHints;
    GLYPH* glyph = frame->view()->glyph;
    ASSERT_EQ(glyph->Masters(), 2);
    glyph->hints.reset();
    if (c.hLinks || c.vLinks) {
      glyph->hints = std::make_unique<HINTSET>(2);
      const HLINK link(0, 1);
      if (c.hLinks) glyph->hints->hlinks = std::make_unique<EXARRAY<HLINK>>();
      if (c.hLinks) glyph->hints->hlinks->Append(&link, 1);
      if (c.vLinks) glyph->hints->vlinks = std::make_unique<EXARRAY<HLINK>>();
      if (c.vLinks) glyph->hints->vlinks->Append(&link, 1);
      const REPLACERECORD record{REPLACERECORD::kPoint, 0};
      glyph->hints->replaceTable.Append(&record, 1);
    }

    {
      editorstest::HeldKeys ctrl({ui::vk::kControl});
      ui::Window* ruler = c.horizontal ? static_cast<ui::Window*>(&frame->hRuler)
                                       : static_cast<ui::Window*>(&frame->vRuler);
      ui::testing::MouseDown(ruler, ui::testing::Button::kLeft, ui::Point{8, 8});
      ui::testing::MouseUp(ruler, ui::testing::Button::kLeft, ui::Point{8, 8});
      ui::testing::RunUntilIdle();
    }

    ASSERT_NE(glyph->hints, nullptr);
    const EXARRAY<SHINT>& made = c.horizontal ? glyph->hints->hhints : glyph->hints->vhints;
    ASSERT_EQ(made.Count(), 1);
    EXPECT_EQ(made.data()[0], c.value);
    EXPECT_EQ(made.data()[1], c.value);
    EXPECT_EQ((c.horizontal ? glyph->hints->vhints : glyph->hints->hhints).Count(), 0);
    EXPECT_EQ(glyph->hints->replaceTable.Count(), c.tableKept && (c.hLinks || c.vLinks) ? 1 : 0);
    EXPECT_TRUE(frame->IsLayerShown(GEOMCONTEXT::kShowHints));

    const editframe::RecordingMakerSlot& slot =
        RecordingMakerSlots()[c.horizontal ? tool_class::kHHint : tool_class::kVHint];
    ASSERT_EQ(slot.made, 1);
    EXPECT_EQ(frame->view()->currentTool(), slot.last);
    EXPECT_EQ(slot.lastArgs.elementIndex, 0);
    EXPECT_EQ(slot.lastArgs.elementSet, glyph->hints.get());
    EXPECT_EQ(slot.lastArgs.option1, c.horizontal ? 1 : 0);
    EXPECT_EQ(slot.lastArgs.option2, 1);
    frame_.reset();
    editframe::UnregisterRecordingMakers();
  }
}

// While the tool a press would start cannot be made, the press makes
// nothing: no hint or guide is left where no tool placed it (and none took
// its undo point), and the ruler or corner lets go at once.
TEST_F(EditFrameMessages, APressWhoseToolCannotBeMadeMakesNothingAndLetsGo) {
  struct Case {
    const char* name;
    int element;  // 0 horizontal ruler, 1 vertical ruler, 2 corner
    bool ctrl;
    bool shift;
  };
  const Case cases[] = {
      {"hint from the horizontal ruler", 0, true, false},
      {"hint from the vertical ruler", 1, true, false},
      {"guide from the horizontal ruler", 0, false, false},
      {"font guide from the vertical ruler", 1, false, true},
      {"two guides from the corner", 2, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestEditFrame* frame = OpenOn(fixture::kCodeH);
    ASSERT_NE(frame, nullptr);
    PlaceView(frame->view());
    const uint32_t layersBefore = frame->view()->context.flags | GEOMCONTEXT::kShowGuides;
    frame->view()->context.flags = layersBefore;
    GLYPH* glyph = frame->view()->glyph;
    glyph->hints.reset();
    glyph->guides.reset();
    frame->view()->font->guides.reset();
    RULER_BASE* element = c.element == 0   ? static_cast<RULER_BASE*>(&frame->hRuler)
                          : c.element == 1 ? static_cast<RULER_BASE*>(&frame->vRuler)
                                           : static_cast<RULER_BASE*>(&frame->corner);
    {
      std::vector<uint32_t> keys;
      if (c.ctrl) keys.push_back(ui::vk::kControl);
      if (c.shift) keys.push_back(ui::vk::kShift);
      editorstest::HeldKeys held(keys);
      ui::testing::MouseDown(element, ui::testing::Button::kLeft, ui::Point{8, 8});
      ui::testing::RunUntilIdle();
    }
    EXPECT_EQ(element->pressed, 0);
    EXPECT_EQ(glyph->hints, nullptr);
    EXPECT_EQ(glyph->guides, nullptr);
    EXPECT_EQ(frame->view()->font->guides, nullptr);
    EXPECT_EQ(frame->view()->context.flags, layersBefore);
    ui::testing::MouseUp(element, ui::testing::Button::kLeft, ui::Point{8, 8});
    frame_.reset();
  }
}

// A press without Ctrl: a guide at the view's edge with the slant the last
// guide drag left; a slanted one is moved so that it crosses the edge under
// the cursor. Shift makes it a guide of the font.
TEST_F(EditFrameMessages, ANewGuideFromARulerFollowsTheLastSlant) {
  struct Case {
    const char* name;
    bool horizontal;
    int32_t slant;
    bool shift;
    ui::Point press;  // in the ruler, which lines up with the view
    SHINT value;
  };
  const Case cases[] = {
      // Straight: at the edge.
      {"horizontal", true, 0, false, {100, 8}, SHINT(900, 0)},
      // The cursor at font x (100 + 50) / 0.5 = 300, where the guide rises
      // 300 x 0.1 = 30 units: it starts 30 lower.
      {"horizontal slanted", true, 1000, false, {100, 8}, SHINT(870, 1000)},
      {"horizontal of the font", true, 0, true, {100, 8}, SHINT(900, 0)},
      {"vertical", false, 0, false, {8, 60}, SHINT(100, 0)},
      // The cursor at font y (450 - 60) / 0.5 = 780, where the guide leans
      // 780 x -0.05 = -39 units: it starts 39 further right.
      {"vertical slanted", false, -500, false, {8, 60}, SHINT(139, -500)},
      // 780 x 0.03 = 23.4: 23 to the left.
      {"vertical of the font", false, 300, true, {8, 60}, SHINT(77, 300)},
  };
  const int32_t hBefore = g_LastHGuideSlant;
  const int32_t vBefore = g_LastVGuideSlant;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RegisterMaker(tool_class::kHGuideLine, 0, "hguide");
    RegisterMaker(tool_class::kVGuideLine, 0, "vguide");
    TestEditFrame* frame = OpenOn(fixture::kCodeH);
    ASSERT_NE(frame, nullptr);
    PlaceView(frame->view());
    frame->view()->context.flags &= ~GEOMCONTEXT::kShowGuides;
    GLYPH* glyph = frame->view()->glyph;
    glyph->guides.reset();
    font_->guides.reset();
    (c.horizontal ? g_LastHGuideSlant : g_LastVGuideSlant) = c.slant;

    {
      std::unique_ptr<editorstest::HeldKeys> shift;
      if (c.shift)
        shift = std::make_unique<editorstest::HeldKeys>(std::vector<uint32_t>{ui::vk::kShift});
      ui::Window* ruler = c.horizontal ? static_cast<ui::Window*>(&frame->hRuler)
                                       : static_cast<ui::Window*>(&frame->vRuler);
      ui::testing::MouseDown(ruler, ui::testing::Button::kLeft, c.press);
      ui::testing::MouseUp(ruler, ui::testing::Button::kLeft, c.press);
      ui::testing::RunUntilIdle();
    }

    GUIDESET* guides = c.shift ? font_->guides.get() : glyph->guides.get();
    ASSERT_NE(guides, nullptr);
    EXPECT_EQ(c.shift ? glyph->guides.get() : font_->guides.get(), nullptr);
    // A glyph guide has the glyph's two masters, a font guide the font's one.
    EXPECT_EQ(guides->masters, c.shift ? 1 : 2);
    const EXARRAY<SHINT>& made = c.horizontal ? guides->hguides : guides->vguides;
    ASSERT_EQ(made.Count(), 1);
    for (int32_t m = 0; m < guides->masters; ++m)
      EXPECT_EQ(made.data()[m], c.value) << "master " << m;
    EXPECT_TRUE(frame->IsLayerShown(GEOMCONTEXT::kShowGuides));

    const editframe::RecordingMakerSlot& slot =
        RecordingMakerSlots()[c.horizontal ? tool_class::kHGuideLine : tool_class::kVGuideLine];
    ASSERT_EQ(slot.made, 1);
    EXPECT_EQ(frame->view()->currentTool(), slot.last);
    EXPECT_EQ(slot.lastArgs.elementIndex, 0);
    EXPECT_EQ(slot.lastArgs.elementSet, guides);
    EXPECT_EQ(slot.lastArgs.option1, 1);
    g_LastHGuideSlant = hBefore;
    g_LastVGuideSlant = vBefore;
    font_->guides.reset();
    frame_.reset();
    editframe::UnregisterRecordingMakers();
  }
}

// The corner box starts the two-guide tool on the glyph's guides while
// guides show; with them hidden it beeps and lets go of its press.
TEST_F(EditFrameMessages, TheCornerBoxStartsTheTwoGuideToolOnlyWhileGuidesShow) {
  for (const bool guidesShown : {true, false}) {
    SCOPED_TRACE(guidesShown);
    RegisterMaker(tool_class::kTwoGuide, 0, "two");
    TestEditFrame* frame = OpenOn(fixture::kCodeB);
    ASSERT_NE(frame, nullptr);
    frame->SetLayerFlag(guidesShown ? 1 : 0, GEOMCONTEXT::kShowGuides);
    GLYPH* glyph = frame->view()->glyph;
    glyph->guides = std::make_unique<GUIDESET>(1);
    ClearRecords();

    ui::testing::MouseDown(&frame->corner, ui::testing::Button::kLeft, ui::Point{4, 4});
    ui::testing::MouseUp(&frame->corner, ui::testing::Button::kLeft, ui::Point{4, 4});
    ui::testing::RunUntilIdle();

    const editframe::RecordingMakerSlot& slot = RecordingMakerSlots()[tool_class::kTwoGuide];
    EXPECT_EQ(slot.made, guidesShown ? 1 : 0);
    if (guidesShown) EXPECT_EQ(slot.lastArgs.elementSet, glyph->guides.get());
    EXPECT_EQ(Beeps(), guidesShown ? 0 : 1);
    // The press stays shown while the tool runs; otherwise it is let go.
    EXPECT_EQ(frame->corner.pressed, guidesShown ? 1 : 0);
    frame_.reset();
    editframe::UnregisterRecordingMakers();
  }
}

// ---------------------------------------------------------------------------
// The blend

// Only a blend meant for the window (wParam 0) reaches the view and its
// tool; wParam non-zero is for the main frame's panels.
TEST_F(EditFrameMessages, ABlendChangeReachesTheViewOnlyWithWParamZero) {
  WEIGHTVECTOR blend(2);
  blend.x[0] = 0.25;
  blend.x[1] = 0.75;
  blend.y[0] = 0.25;
  blend.y[1] = 0.75;
  struct Case {
    const char* name;
    ui::WPARAM wParam;
    const WEIGHTVECTOR* weights;
    bool taken;
  };
  const Case cases[] = {
      {"for the window", 0, &blend, true},
      {"for the panels", 1, &blend, false},
      {"without weights", 0, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestEditFrame* frame = OpenOn(fixture::kCodeH);
    ASSERT_NE(frame, nullptr);
    PushRouting("t");
    ClearRecords();
    const WEIGHTVECTOR before = frame->view()->weights;
    frame->Send(WMX_BLENDCHANGED, c.wParam, reinterpret_cast<ui::LPARAM>(c.weights));
    const WEIGHTVECTOR& now = frame->view()->weights;
    const WEIGHTVECTOR& expected = c.taken ? blend : before;
    EXPECT_EQ(now.count, expected.count);
    EXPECT_EQ(now.x[1], expected.x[1]);
    EXPECT_EQ(now.y[1], expected.y[1]);
    EXPECT_EQ(Logged("t: BlendChanged"), c.taken);
    frame_.reset();
  }
}

// ---------------------------------------------------------------------------
// Commands handed to the current tool

// Commands 40000 to 40999 go to the tool alone (the high word of lParam as
// their argument) and are taken whether or not there is a tool: the frame's
// own handler for one never runs.
TEST_F(EditFrameMessages, ToolCommandsGoToTheToolAloneAndAreSwallowedWithoutOne) {
  struct Case {
    const char* name;
    bool tool;
    uint32_t id;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"first tool command", true, 40000, {"t: Command 40000 7"}},
      {"last tool command", true, 40999, {"t: Command 40999 7"}},
      {"without a tool", false, 40000, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestEditFrame* frame = OpenOn();
    ASSERT_NE(frame, nullptr);
    int ownHandler = 0;
    frame->OnCommand(c.id, [&ownHandler] { ++ownHandler; });
    if (c.tool) PushRouting("t");
    ClearRecords();
    EXPECT_EQ(Command(frame, c.id, ui::MakeLParam(0, 7)), 1);
    EXPECT_EQ(log_, c.log);
    EXPECT_EQ(ownHandler, 0);
    frame_.reset();
  }
}

// Every other command is offered to the tool's frame-command handler first,
// once, whether it was sent to the window or came through the main frame's
// route; the frame's own handler runs only when the tool did not take it.
TEST_F(EditFrameMessages, OtherCommandsAskTheToolFirstAndOnce) {
  constexpr uint32_t kId = 33400;
  struct Case {
    const char* name;
    bool tool;
    int answer;
    bool throughMain;
    int ownHandler;
  };
  const Case cases[] = {
      {"the tool takes it", true, 1, false, 0},
      {"the tool leaves it", true, 0, false, 1},
      {"no tool", false, 0, false, 1},
      {"through the main frame, taken", true, 1, true, 0},
      {"through the main frame, left", true, 0, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestEditFrame* frame = OpenOn();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(main_.MDIGetActive(), frame);
    int ownHandler = 0;
    frame->OnCommand(kId, [&ownHandler] { ++ownHandler; });
    if (c.tool) PushRouting("t")->frameAnswer = c.answer;
    ClearRecords();
    Command(c.throughMain ? static_cast<ui::Window*>(&main_) : frame, kId);
    EXPECT_EQ(log_, c.tool ? std::vector<std::string>{"t: FrameCommand 33400 0"}
                           : std::vector<std::string>{});
    EXPECT_EQ(ownHandler, c.ownHandler);
    frame_.reset();
  }
}

// A tool that ends itself while handling its command leaves the tool below
// it current; nothing touches the deleted tool (the sanitiser watches).
TEST_F(EditFrameMessages, AToolEndingItselfInItsCommandIsNotTouchedAfterwards) {
  struct Case {
    const char* name;
    uint32_t id;
    bool throughMain;
    std::string handled;
  };
  const Case cases[] = {
      {"tool command", 40002, false, "top: Command 40002 0"},
      {"tool command through the main frame", 40002, true, "top: Command 40002 0"},
      {"frame command", 33400, false, "top: FrameCommand 33400 0"},
      {"frame command through the main frame", 33400, true, "top: FrameCommand 33400 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestEditFrame* frame = OpenOn();
    ASSERT_NE(frame, nullptr);
    int ownHandler = 0;
    frame->OnCommand(c.id, [&ownHandler] { ++ownHandler; });
    RecordingTool* below = PushRecording("below");
    PushRouting("top")->popInCommand = true;
    ClearRecords();
    Command(c.throughMain ? static_cast<ui::Window*>(&main_) : frame, c.id);
    EXPECT_EQ(log_, (std::vector<std::string>{c.handled, "top: Prompt", "top: deleted"}));
    EXPECT_EQ(frame->view()->currentTool(), below);
    EXPECT_EQ(ownHandler, 0);
    frame_.reset();
  }
}

// The states of ids 40000 to 40100 come from the tool's tool-command
// handler, those above up to 41000 from its popup-command handler; without
// a tool they are disabled; ids past 41000 are the route's.
TEST_F(EditFrameMessages, CommandStatesOfToolIdsComeFromTheTool) {
  struct Case {
    const char* name;
    bool tool;
    uint32_t id;
    std::string asked;
    std::optional<bool> enabled;
    std::optional<int> check;
  };
  const Case cases[] = {
      {"first tool id", true, 40000, "t: UpdateTool 40000", true, 1},
      {"last id of the tool's range", true, 40100, "t: UpdateTool 40100", true, 1},
      {"first popup id", true, 40101, "t: UpdatePopup 40101", true, 1},
      {"last popup id", true, 41000, "t: UpdatePopup 41000", true, 1},
      {"without a tool", false, 40500, "", false, std::nullopt},
      {"past the popup ids", true, 41001, "", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestEditFrame* frame = OpenOn();
    ASSERT_NE(frame, nullptr);
    if (c.tool) PushRouting("t");
    ClearRecords();
    ui::CommandUI state;
    state.id = c.id;
    ui::RouteCommandUI(frame, &state);
    EXPECT_EQ(log_,
              c.asked.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.asked});
    EXPECT_EQ(state.enabled, c.enabled);
    EXPECT_EQ(state.check, c.check);
    frame_.reset();
  }
}

// The glyph window's own update handlers ask the tool first: its answer
// counts only when it gives one.
TEST_F(EditFrameMessages, UpdateCommandFromToolAppliesOnlyAnAnswer) {
  struct Case {
    const char* name;
    bool tool;
    int answer;
    bool applied;
  };
  const Case cases[] = {
      {"the tool answers", true, 1, true},
      {"the tool has no answer", true, 0, false},
      {"no tool", false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestEditFrame* frame = OpenOn();
    ASSERT_NE(frame, nullptr);
    if (c.tool) {
      RoutingTool* tool = PushRouting("t");
      tool->frameUpdateAnswer = c.answer;
      tool->updateEnable = 0;
      tool->updateCheck = 1;
    }
    ui::CommandUI state;
    state.id = 0x20000 + 33400;
    EXPECT_EQ(frame->UpdateCommandFromTool(state), c.applied);
    EXPECT_EQ(Logged("t: UpdateFrame 33400"), c.tool);
    EXPECT_EQ(state.enabled, c.applied ? std::optional<bool>(false) : std::nullopt);
    EXPECT_EQ(state.check, c.applied ? std::optional<int>(1) : std::nullopt);
    frame_.reset();
  }
}

// The coordinate panes show the tool's values ("X: %i"), else its texts;
// without a tool or without either they are disabled.
TEST_F(EditFrameMessages, TheCoordinatePanesShowTheToolsValuesOrTexts) {
  struct Pane {
    std::optional<bool> enabled;
    std::optional<std::string> text;
  };
  struct Case {
    const char* name;
    bool tool;
    int flags;
    Pane x;
    Pane y;
  };
  const Case cases[] = {
      {"no tool", false, 0, {false, {}}, {false, {}}},
      {"values", true, 1 | 2, {true, "X: 12"}, {true, "Y: -7"}},
      {"texts", true, 4 | 8, {true, "12 mm"}, {true, "up"}},
      {"a value wins over a text", true, 1 | 4 | 8, {true, "X: 12"}, {true, "up"}},
      {"x only", true, 1, {true, "X: 12"}, {false, {}}},
      {"y text only", true, 8, {false, {}}, {true, "up"}},
      {"nothing to show", true, 0, {false, {}}, {false, {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestEditFrame* frame = OpenOn();
    ASSERT_NE(frame, nullptr);
    if (c.tool) {
      RoutingTool* tool = PushRouting("t");
      tool->coordinateFlags = c.flags;
      tool->x = 12;
      tool->y = -7;
      tool->xText = "12 mm";
      tool->yText = "up";
    }
    for (const bool xPane : {true, false}) {
      ui::CommandUI pane;
      pane.id = xPane ? 35002 : 35003;
      ASSERT_TRUE(ui::RouteCommandUI(frame, &pane));
      const Pane& expected = xPane ? c.x : c.y;
      EXPECT_EQ(pane.enabled, expected.enabled) << (xPane ? "x" : "y");
      EXPECT_EQ(pane.text, expected.text) << (xPane ? "x" : "y");
    }
    frame_.reset();
  }
}

// Messages the complete frame hands to the current tool: a closed popup
// menu, and a change of one of the frame's bars (which ends the tool's
// work).
TEST_F(EditFrameMessages, TheToolHearsOfClosedPopupsAndChangedBars) {
  struct Case {
    const char* name;
    uint32_t message;
    ui::WPARAM wParam;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"a popup menu closed", ui::msg::kExitMenuLoop, 1, {"t: ExitMenuLoop"}},
      {"the menu bar's loop ended", ui::msg::kExitMenuLoop, 0, {}},
      {"a bar of the frame", WMX_TOOLBARCHANGED, ui::WPARAM(ui::idw::kDockBarTop), {"t: Cancel"}},
      {"a bar elsewhere", WMX_TOOLBARCHANGED, 12345, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestEditFrame* frame = OpenOn();
    ASSERT_NE(frame, nullptr);
    PushRouting("t");
    ClearRecords();
    frame->Send(c.message, c.wParam, 0);
    EXPECT_EQ(log_, c.log);
    frame_.reset();
  }
}

// ---------------------------------------------------------------------------
// Context menus

// The system macros as the menus see them: those of g_SystemMacros.
class ListedMacros : public SYSTEM_MACRO_SOURCE {
 public:
  ListedMacros() { before_ = SetSystemMacroSource(this); }
  ~ListedMacros() override { SetSystemMacroSource(before_); }
  ListedMacros(const ListedMacros&) = delete;
  ListedMacros& operator=(const ListedMacros&) = delete;
  bool RuntimeAvailable() override { return true; }
  int CountForEvent(int event) override { return g_SystemMacros.CountForEvent(event); }
  int FindNext(int event) override { return g_SystemMacros.FindNext(event, false); }
  int OrdinalOf(int macro) override {
    const SYSTEM_MACRO* m = g_SystemMacros.At(macro);
    return m != nullptr ? g_SystemMacros.OrdinalOf(m->event, macro) : 0;
  }
  std::string Title(int macro) override {
    const SYSTEM_MACRO* m = g_SystemMacros.At(macro);
    return m != nullptr ? m->title : std::string();
  }

 private:
  SYSTEM_MACRO_SOURCE* before_ = nullptr;
};

// The framework's menus: 417 with one submenu, 153 with five; the popups
// shown.
class GlyphWindowPopups : public editorstest::RecordingPopups {
 public:
  GlyphWindowPopups() {
    for (const auto& [id, subs] : std::map<int32_t, int>{{417, 1}, {153, 5}}) {
      std::unique_ptr<ui::Menu> menu = ui::Menu::CreatePopup();
      for (int k = 0; k < subs; ++k) {
        std::unique_ptr<ui::Menu> sub = ui::Menu::CreatePopup();
        sub->Append(ui::mf::kString, uint32_t(33000 + id + k), "Item");
        menu->AppendSubMenu(ui::mf::kPopup, std::move(sub), "Sub");
      }
      menus[id] = std::move(menu);
    }
  }
  // Only the menus made here: any other id is one the manager does not
  // know.
  ui::Menu* GetMenuById(int32_t id) override {
    auto it = menus.find(id);
    return it != menus.end() ? it->second.get() : nullptr;
  }
};

// The commands of a menu's "Macro" submenu (empty without one).
std::vector<uint32_t> MacroCommands(const ui::Menu* menu) {
  std::vector<uint32_t> ids;
  const int count = menu->GetItemCount();
  if (count == 0 || menu->GetString(uint32_t(count - 1), ui::mf::kByPosition) != "Macro")
    return ids;
  const ui::Menu* macros = menu->GetSubMenu(count - 1);
  for (int k = 0; macros != nullptr && k < macros->GetItemCount(); ++k)
    ids.push_back(macros->GetItemId(k));
  return ids;
}

// A context menu opens at the view's point on the screen with the macros of
// its event appended; its commands go to the main frame, which hands a
// chosen macro command back to the window, and the window asks the main
// frame to run that macro.
TEST_F(EditFrameMessages, ContextMenusListTheMacrosOfTheirEventAndRunThemThroughTheMainFrame) {
  // Macros 0 of the glyph window, 1 and 2 of nodes, 3 of the bitmap tool.
  std::vector<std::unique_ptr<SYSTEM_MACRO>> saved;
  saved.swap(g_SystemMacros.macros);
  for (const auto& [event, title] :
       std::vector<std::pair<int32_t, const char*>>{{kMacroEventGlyph, "glyph"},
                                                    {kMacroEventNode, "node one"},
                                                    {kMacroEventNode, "node two"},
                                                    {kMacroEventBitmap, "bitmap"}}) {
    auto macro = std::make_unique<SYSTEM_MACRO>();
    macro->event = event;
    macro->title = title;
    g_SystemMacros.macros.push_back(std::move(macro));
  }
  ListedMacros listed;
  GlyphWindowPopups popups;
  std::unique_ptr<ui::Menu> ownPopup = ui::Menu::CreatePopup();
  ownPopup->Append(ui::mf::kString, 33999, "Own");

  struct Case {
    const char* name;
    int32_t frameMenu;  // the frame's context menu id (position 0)
    CONTEXT_MENU_RECORD record;
    ui::Menu* shown;  // null: nothing shown
    std::vector<uint32_t> macros;
    uint32_t chosen;  // 0: none
    intptr_t runs;
  };
  const Case cases[] = {
      {"the window's own menu",
       417,
       {10, 20, -1, -1, nullptr},
       popups.menus[417]->GetSubMenu(0),
       {11100},
       11100,
       0},
      {"the edit tool's node menu",
       -1,
       {30, 5, 0, 153, nullptr},
       popups.menus[153]->GetSubMenu(0),
       {11400, 11401},
       11401,
       2},
      {"a submenu without an event",
       -1,
       {30, 5, 1, 153, nullptr},
       popups.menus[153]->GetSubMenu(1),
       {},
       0,
       0},
      {"a popup of the tool's own",
       -1,
       {0, 0, 0, 272, ownPopup.get()},
       ownPopup.get(),
       {11300},
       11300,
       3},
      {"a menu the manager lacks", -1, {30, 5, 0, 999, nullptr}, nullptr, {}, 0, 0},
      {"no menu at all", -1, {30, 5, -1, -1, nullptr}, nullptr, {}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestEditFrame* frame = OpenOn();
    ASSERT_NE(frame, nullptr);
    frame->contextMenuId = c.frameMenu;
    frame->contextMenuPosition = 0;
    popups.tracked.clear();
    frame->Send(WMX_CONTEXTMENU, 2, reinterpret_cast<ui::LPARAM>(&c.record));

    if (c.shown == nullptr) {
      EXPECT_TRUE(popups.tracked.empty());
    } else {
      ASSERT_EQ(popups.tracked.size(), 1u);
      const GlyphWindowPopups::Call& call = popups.tracked[0];
      EXPECT_EQ(call.menu, c.shown);
      EXPECT_EQ(call.owner, &main_);
      const ui::Point screen = frame->view()->ClientToScreen(ui::Point{c.record.x, c.record.y});
      EXPECT_EQ(call.x, screen.x);
      EXPECT_EQ(call.y, screen.y);
      EXPECT_EQ(MacroCommands(c.shown), c.macros);
    }
    if (c.chosen != 0) {
      ClearRecords();
      Command(&main_, c.chosen);
      EXPECT_EQ(main_.ParamsOf(WMX_RUNMACRO),
                (std::vector<std::pair<intptr_t, intptr_t>>{{c.runs, 0}}));
    }
    frame_.reset();
  }
  g_SystemMacros.macros.swap(saved);
}

// ---------------------------------------------------------------------------
// The tool panel

class ToolPanelTest : public EditFrameMessages {
 protected:
  static constexpr int32_t kTemplate = 30999;
  static constexpr int kButton = 40001;

  void SetUp() override {
    EditFrameMessages::SetUp();
    ASSERT_EQ(ui::FindDialogTemplate(kTemplate), nullptr);
    template_.caption = "Ignored";
    template_.units = ui::DialogUnits{0, 0, 120, 30};
    template_.items = {ui::dlgitem::PushButton("OK", kButton, ui::DialogUnits{5, 5, 50, 14})};
    ui::RegisterDialogTemplate(res::kProgramModule, kTemplate, &template_);
  }
  void TearDown() override {
    frame_.reset();
    ui::RegisterDialogTemplate(res::kProgramModule, kTemplate, nullptr);
    EditFrameMessages::TearDown();
  }
  // The window the panel floats in (null when it does not float).
  ui::Window* Floating() const {
    return frame_->toolPanel != nullptr ? ui::FloatingFrameOf(frame_->toolPanel.get()) : nullptr;
  }
  ui::Point ViewOrigin() const {
    const ui::Rect r = frame_->view()->GetWindowRect();
    return ui::Point{r.left, r.top};
  }

  ui::DialogTemplate template_;
};

// The panel floats at the view's top-left corner, titled "Tool" unless the
// tool names it, every control in shared font 2, never docking; its buttons
// speak to the tool; hiding it remembers where its floating frame stood, and
// the next panel opens there.
TEST_F(ToolPanelTest, TheToolPanelFloatsWhereTheLastOneWasLeft) {
  TestEditFrame* frame = OpenOn();
  ASSERT_NE(frame, nullptr);
  PushRouting("t");

  EXPECT_EQ(frame->Send(WMX_SHOWTOOLPANEL, kTemplate, 0), 0);
  ASSERT_NE(frame->toolPanel, nullptr);
  ui::DialogBar* panel = frame->toolPanel.get();
  ui::Window* floating = Floating();
  ASSERT_NE(floating, nullptr);
  EXPECT_EQ(panel->GetText(), "Tool");
  EXPECT_EQ(panel->dockStyle(), 0u);
  EXPECT_EQ(panel->id(), CEditFrame::kToolPanelId);
  const ui::Point origin = ViewOrigin();
  EXPECT_EQ(floating->GetWindowRect().left, origin.x);
  EXPECT_EQ(floating->GetWindowRect().top, origin.y);
  ui::Window* button = panel->GetDlgItem(kButton);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->Send(ui::msg::kGetFont),
            reinterpret_cast<ui::LRESULT>(g_DrawResources->Font(2)));
  EXPECT_EQ(frame->Send(WMX_QUERY, 8),
            reinterpret_cast<ui::LRESULT>(static_cast<ui::Window*>(panel)));
  EXPECT_EQ(ui::Window::GetFocus(), frame->view());

  ClearRecords();
  ui::testing::Click(button, ui::Point{3, 3});
  ui::testing::RunUntilIdle();
  // The argument is the high word of the message's lParam (here the
  // button's address), which no tool reads.
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_EQ(log_[0].rfind("t: Command 40001 ", 0), 0u);

  floating->SetWindowPos(nullptr, origin.x + 30, origin.y + 40, 0, 0,
                         ui::swp::kNoSize | ui::swp::kNoZOrder | ui::swp::kNoActivate);
  EXPECT_EQ(frame->Send(WMX_HIDETOOLPANEL), 0);
  EXPECT_EQ(frame->toolPanel, nullptr);
  EXPECT_EQ(frame->Send(WMX_QUERY, 8), 0);
  EXPECT_EQ(frame->panelOffsetX, 30);
  EXPECT_EQ(frame->panelOffsetY, 40);
  ui::testing::RunUntilIdle();
  EXPECT_FALSE(ui::IsWindow(floating));

  frame->Send(WMX_SHOWTOOLPANEL, kTemplate, reinterpret_cast<ui::LPARAM>("Morph"));
  ASSERT_NE(Floating(), nullptr);
  EXPECT_EQ(frame->toolPanel->GetText(), "Morph");
  EXPECT_EQ(Floating()->GetWindowRect().left, origin.x + 30);
  EXPECT_EQ(Floating()->GetWindowRect().top, origin.y + 40);
}

// The remembered place is kept on the screen: not before its top-left
// corner, and with the whole panel within the full-screen area.
TEST_F(ToolPanelTest, TheToolPanelStaysOnTheScreen) {
  struct Case {
    const char* name;
    int32_t offset;
    bool farEdge;
  };
  const Case cases[] = {
      {"far before the screen", -100000, false},
      {"far past the screen", 100000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestEditFrame* frame = OpenOn();
    ASSERT_NE(frame, nullptr);
    frame->panelOffsetX = c.offset;
    frame->panelOffsetY = c.offset;
    frame->Send(WMX_SHOWTOOLPANEL, kTemplate, 0);
    ASSERT_NE(Floating(), nullptr);
    const ui::Size size = frame->toolPanel->CalcFixedLayout(false, true);
    const ui::Rect placed = Floating()->GetWindowRect();
    EXPECT_EQ(placed.left, c.farEdge ? ui::GetSystemMetric(ui::sm::kCxFullScreen) - size.cx : 0);
    EXPECT_EQ(placed.top, c.farEdge ? ui::GetSystemMetric(ui::sm::kCyFullScreen) - size.cy : 0);
    frame_.reset();
  }
}

// The panel hides and shows on request; a template that cannot be made
// leaves no panel (the one before is gone all the same); a closing window
// takes its floating panel along.
TEST_F(ToolPanelTest, TheToolPanelShowsHidesAndGoesWithTheWindow) {
  TestEditFrame* frame = OpenOn();
  ASSERT_NE(frame, nullptr);
  frame->Send(WMX_SHOWTOOLPANEL, kTemplate, 0);
  ASSERT_NE(frame->toolPanel, nullptr);
  ui::DialogBar* panel = frame->toolPanel.get();

  frame->Send(WMX_SETTOOLPANELVISIBLE, 0);
  EXPECT_FALSE(panel->IsVisible());
  frame->Send(WMX_SHOWTOOLPANELBAR, 1);
  EXPECT_TRUE(panel->IsVisible());

  EXPECT_EQ(frame->Send(WMX_SHOWTOOLPANEL, kTemplate + 1, 0), 0);
  EXPECT_EQ(frame->toolPanel, nullptr);
  EXPECT_FALSE(ui::IsWindow(panel));

  frame->Send(WMX_SHOWTOOLPANEL, kTemplate, 0);
  ui::Window* floating = Floating();
  ASSERT_NE(floating, nullptr);
  frame->Destroy();
  ui::testing::RunUntilIdle();
  EXPECT_FALSE(ui::IsWindow(floating));
}

// ---------------------------------------------------------------------------
// The rulers and scroll bars following the view

// A ruler's or the corner's press is let go on its code; a scroll of the
// view repaints the rulers and, with "EditFollowScroll", moves the scroll
// bars of the axes it moved; a changed view moves both always.
TEST_F(EditFrameMessages, RulersLetGoAndScrollBarsFollowAsTheUserWants) {
  struct Case {
    const char* name;
    uint32_t message;
    ui::WPARAM code;
    bool follow;
    std::array<int32_t, 3> pressed;  // horizontal, vertical, corner after
    bool hMoved;
    bool vMoved;
  };
  const Case cases[] = {
      {"horizontal ruler let go", WMX_RULERUPDATE, 1, true, {0, 1, 1}, false, false},
      {"vertical ruler let go", WMX_RULERUPDATE, 2, true, {1, 0, 1}, false, false},
      {"corner let go", WMX_RULERUPDATE, 3, true, {1, 1, 0}, false, false},
      {"both axes, following", WMX_RULERUPDATE, 4, true, {1, 1, 1}, true, true},
      {"x only, following", WMX_RULERUPDATE, 5, true, {1, 1, 1}, true, false},
      {"y only, following", WMX_RULERUPDATE, 6, true, {1, 1, 1}, false, true},
      {"both axes, not following", WMX_RULERUPDATE, 4, false, {1, 1, 1}, false, false},
      {"an unknown code", WMX_RULERUPDATE, 7, true, {1, 1, 1}, false, false},
      {"the view changed", WMX_VIEWCHANGED, 0, false, {1, 1, 1}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_Options->EditFollowScroll = c.follow ? 1 : 0;
    TestEditFrame* frame = OpenOn(fixture::kCodeH);
    ASSERT_NE(frame, nullptr);
    frame->hRuler.pressed = frame->vRuler.pressed = frame->corner.pressed = 1;
    const int32_t h = frame->hScroll.GetScrollPos();
    const int32_t v = frame->vScroll.GetScrollPos();
    // The view scrolled by itself (a tool's auto-scroll).
    frame->view()->mapping()->xOffset += 40;
    frame->view()->mapping()->yOffset += 40;
    frame->Send(c.message, c.code);
    EXPECT_EQ(frame->hRuler.pressed, c.pressed[0]);
    EXPECT_EQ(frame->vRuler.pressed, c.pressed[1]);
    EXPECT_EQ(frame->corner.pressed, c.pressed[2]);
    EXPECT_EQ(frame->hScroll.GetScrollPos() != h, c.hMoved);
    EXPECT_EQ(frame->vScroll.GetScrollPos() != v, c.vMoved);
    frame_.reset();
  }
}

// A glyph's colour mark changed: the view repaints the corner box where
// the mark shows when it is the shown glyph's (or every glyph's).
TEST_F(EditFrameMessages, AChangedMarkRepaintsTheViewsMarkCornerForItsGlyph) {
  std::unique_ptr<FONT> otherFont = editframe::FixtureFont();
  struct Case {
    const char* name;
    int32_t code;
    bool ours;
    bool repainted;
  };
  const Case cases[] = {
      {"the shown glyph's code", fixture::kCodeB, true, true},
      {"every code", -1, true, true},
      {"another glyph's code", fixture::kCodeH, true, false},
      {"in another font", fixture::kCodeB, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestEditFrame* frame = OpenOn(fixture::kCodeB);
    ASSERT_NE(frame, nullptr);
    CEditWnd* view = frame->view();
    ui::testing::RunUntilIdle();
    ASSERT_TRUE(view->GetUpdateRegion().empty());
    frame->Send(WMX_GLYPHMARKCHANGED, ui::WPARAM(intptr_t(c.code)),
                reinterpret_cast<ui::LPARAM>(c.ours ? font_.get() : otherFont.get()));
    const ui::Rect client = view->GetClientRect();
    bool corner = false;
    bool beyond = false;
    for (const ui::Rect& r : view->GetUpdateRegion()) {
      corner = corner || (r.left <= client.right - 11 && r.top <= client.bottom - 11 &&
                          r.right >= client.right && r.bottom >= client.bottom);
      beyond = beyond || r.left < client.right - 11 || r.top < client.bottom - 11;
    }
    EXPECT_EQ(corner, c.repainted);
    EXPECT_FALSE(beyond);
    frame_.reset();
  }
}

}  // namespace edit_frame_messages_test
