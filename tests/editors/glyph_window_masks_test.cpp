// The glyph window's mask and template commands, driven through their bound
// ids (the command route and the update route) in a glyph window made by
// class name, in a main frame that plays the open-font registry and takes
// undo points in the font's history as the program's main frame does.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "appkit/wmx_messages.h"
#include "editors/edit_frame_support.h"
#include "editors/glyph_window.h"
#include "model/contour.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/undo.h"
#include "platform/command.h"
#include "platform/runtime_class.h"
#include "support/outline_fixtures.h"

namespace glyph_window_masks_test_detail {

using editframe::fixture::kA;
using editframe::fixture::kB;
using editframe::fixture::kCodeA;
using editframe::fixture::kCodeB;
using editframe::fixture::kCodeF;
using editframe::fixture::kCodeH;
using editframe::fixture::kH;

// The commands' ids.
constexpr uint32_t kPasteMask = 32906;
constexpr uint32_t kMaskToMaster = 33146;
constexpr uint32_t kExchangeMask = 33181;
constexpr uint32_t kMaskWidth = 33158;
constexpr uint32_t kCopyToTemplate = 33182;
constexpr uint32_t kCopyMaskToTemplate = 33187;
constexpr uint32_t kPasteTemplateToMask = 33188;
constexpr uint32_t kClearTemplate = 33186;
constexpr uint32_t kUndo = 32853;

// The lock flags.
constexpr uint16_t kLockMask = 4;
constexpr uint16_t kLockOutline = 16;
constexpr uint16_t kLockMetrics = 32;
constexpr uint16_t kLockTemplate = 64;

// An operation tool's kind (any kind but 0).
constexpr int kOperationKind = 13;

// WMX_GLYPHCHANGED's glyph for every glyph of the font.
constexpr intptr_t kEveryGlyph = -1;

using MasksMainFrame = editframe::RegistryMainFrame;

// An outline from the text form of fixtures::BuildOutline.
std::unique_ptr<CONTOUR> Outline(int32_t masters, const std::string& text) {
  auto out = std::make_unique<CONTOUR>(masters);
  fixtures::BuildOutline(*out, text);
  return out;
}

// A one-master triangle, and a box of the fixture's box structure (a move
// and three lines) at other places.
constexpr const char* kTriangle = "M 10,10; L 20,40; L 30,10";
constexpr const char* kBox = "M 0,0; L 0,300; L 200,300; L 200,0";

// The selection flags of an outline's nodes, in order ("-" off, "*" on).
std::string Selection(const CONTOUR& c) {
  std::string out;
  for (int32_t i = 0; i < c.NodeCount(); ++i) out += c.GetNode(i)->IsSelected() ? '*' : '-';
  return out;
}

// Glyph windows on the fixture font (registry index 0), which has an undo
// history; the edit tool is a recording tool.
class GlyphWindowMasks : public editorstest::HeadlessWindowTest {
 protected:
  static constexpr int32_t kWidth = 640;
  static constexpr int32_t kHeight = 520;

  void SetUp() override {
    HeadlessWindowTest::SetUp();
    saved_ = *g_Options;
    g_Options->DefaultGlyph = kCodeA;
    NewFont();
    ASSERT_TRUE(main_.CreateFrame("Main", ui::ws::kOverlappedWindow | ui::ws::kVisible,
                                  ui::Rect{0, 0, 1200, 800}));
    ui::SetMainWindow(&main_);
    editframe::RegisterRecordingMaker(tool_class::kEdit, 0, "edit", &log_);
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

  // A fresh fixture font with an undo history, the registry's and the
  // current font; a window on the old one goes first.
  void NewFont() {
    window_.reset();
    font_ = editframe::FixtureFont();
    font_->undo = std::make_unique<UNDOHISTORY>();
    main_.font = font_.get();
    main_.currentFont = font_.get();
  }

  // A new window made by class name, attached to the font and showing
  // `code`; the records cleared. The previous one, if any, goes first.
  FGEDIT* OpenOn(int32_t code) {
    window_.reset();
    window_ = editframe::OpenGlyphWindowByName(main_, ui::Rect{0, 0, kWidth, kHeight});
    FGEDIT* window = window_.get();
    if (window == nullptr) return nullptr;
    window->Send(WMX_SETFONT, 0);
    if (code != kCodeA) window->SetGlyphByCode(code);
    ui::testing::RunUntilIdle();
    main_.Clear();
    font_->modified = 0;
    return window;
  }

  // The command as a menu sends it.
  void Run(uint32_t id) { ASSERT_TRUE(window_->OnCmdMsg(id, 0)) << id; }
  // The command's state as the update route gives it.
  ui::CommandUI State(uint32_t id) {
    ui::CommandUI state;
    state.id = id;
    ui::RouteCommandUI(window_.get(), &state);
    return state;
  }

  GLYPH& Glyph(int32_t index) { return *font_->GetGlyph(index); }
  ui::LPARAM View() const { return reinterpret_cast<ui::LPARAM>(window_->view()); }

  using Params = std::vector<std::pair<intptr_t, intptr_t>>;
  Params Before() const { return main_.ParamsOf(WMX_BEFOREGLYPHCHANGE); }
  Params Changed() const { return main_.ParamsOf(WMX_GLYPHCHANGED); }

  PROGRAM_OPTIONS saved_;
  MasksMainFrame main_;
  std::unique_ptr<FONT> font_;
  std::vector<std::string> log_;
  std::unique_ptr<FGEDIT> window_;
};

// Every rule of the menu, through the update route: what enables each
// command and what disables it.
TEST_F(GlyphWindowMasks, RulesEnableTheCommands) {
  using Setup = std::function<void(FGEDIT&, GLYPH*, FONT&)>;
  const auto mask = [](const char* text) {
    return [text](FGEDIT&, GLYPH* g, FONT&) { g->mask = Outline(1, text); };
  };
  const auto maskAnd = [](const char* text, const Setup& more) {
    return [text, more](FGEDIT& w, GLYPH* g, FONT& f) {
      g->mask = Outline(1, text);
      more(w, g, f);
    };
  };
  const auto lock = [](uint16_t flags) {
    return [flags](FGEDIT& w, GLYPH*, FONT&) { w.view()->lockFlags = flags; };
  };
  const auto operationTool = [this](FGEDIT& w, GLYPH*, FONT&) {
    PushTool<editview::RecordingTool>(w.view(), "operation", &log_)->toolKind = kOperationKind;
  };
  const auto swapped = [](FGEDIT&, GLYPH* g, FONT&) { g->SwapMask(); };
  const auto templated = [](FGEDIT&, GLYPH*, FONT& f) { f.mask = Outline(1, kTriangle); };
  const auto none = [](FGEDIT&, GLYPH*, FONT&) {};
  struct Case {
    const char* name;
    int32_t code;
    uint32_t id;
    Setup setup;
    bool enabled;
    std::optional<int> check = std::nullopt;
  };
  const Case cases[] = {
      {"paste mask with a mask", kCodeA, kPasteMask, mask(kTriangle), true},
      {"paste mask without a mask", kCodeA, kPasteMask, none, false},
      {"paste mask, outline locked", kCodeA, kPasteMask, maskAnd(kTriangle, lock(kLockOutline)),
       false},
      {"mask to master, one master without a mask", kCodeA, kMaskToMaster, none, true},
      {"mask to master, two masters, same structure", kCodeH, kMaskToMaster, mask(kBox), true},
      {"mask to master, two masters, other structure", kCodeH, kMaskToMaster, mask(kTriangle),
       false},
      {"mask to master, two masters, no mask", kCodeH, kMaskToMaster, none, false},
      {"mask to master, outline locked", kCodeA, kMaskToMaster, lock(kLockOutline), false},
      {"exchange, one master", kCodeA, kExchangeMask, none, true, 0},
      {"exchange, swapped in: ticked", kCodeA, kExchangeMask, maskAnd(kTriangle, swapped), true, 1},
      {"exchange, two masters", kCodeH, kExchangeMask, mask(kBox), false, 0},
      {"exchange, operation tool", kCodeA, kExchangeMask, operationTool, false, 0},
      {"exchange, mask locked", kCodeA, kExchangeMask, lock(kLockMask), false, 0},
      {"exchange, outline locked", kCodeA, kExchangeMask, lock(kLockOutline), false, 0},
      {"mask width with a mask", kCodeA, kMaskWidth, mask(kTriangle), true},
      {"mask width without a mask", kCodeA, kMaskWidth, none, false},
      {"mask width, metrics locked", kCodeA, kMaskWidth, maskAnd(kTriangle, lock(kLockMetrics)),
       false},
      {"copy to template", kCodeA, kCopyToTemplate, none, true},
      {"copy to template, mask locked", kCodeA, kCopyToTemplate, lock(kLockMask), false},
      {"copy to template, template locked only", kCodeA, kCopyToTemplate, lock(kLockTemplate),
       true},
      {"copy to template, operation tool", kCodeA, kCopyToTemplate, operationTool, false},
      {"copy to template, swapped in", kCodeA, kCopyToTemplate, maskAnd(kTriangle, swapped),
       false},
      {"copy to template, no nodes", kCodeA, kCopyToTemplate,
       [](FGEDIT&, GLYPH* g, FONT&) { g->DeleteNodes(0, g->NodeCount()); }, false},
      {"copy mask to template", kCodeA, kCopyMaskToTemplate, mask(kTriangle), true},
      {"copy mask to template without a mask", kCodeA, kCopyMaskToTemplate, none, false},
      {"copy mask to template, template locked", kCodeA, kCopyMaskToTemplate,
       maskAnd(kTriangle, lock(kLockTemplate)), false},
      {"paste template with a template", kCodeA, kPasteTemplateToMask, templated, true},
      {"paste template without one", kCodeA, kPasteTemplateToMask, none, false},
      {"paste template, no glyph shown", kCodeF, kPasteTemplateToMask, templated, true},
      {"paste template, template locked", kCodeA, kPasteTemplateToMask,
       [](FGEDIT& w, GLYPH*, FONT& f) {
         f.mask = Outline(1, kTriangle);
         w.view()->lockFlags = kLockTemplate;
       },
       false},
      {"clear template with a template", kCodeA, kClearTemplate, templated, true},
      {"clear template, no glyph shown", kCodeF, kClearTemplate, templated, true},
      {"clear template without one", kCodeA, kClearTemplate, none, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewFont();
    FGEDIT* window = OpenOn(c.code);
    ASSERT_NE(window, nullptr);
    c.setup(*window, window->view()->glyph, *font_);
    const ui::CommandUI state = State(c.id);
    EXPECT_EQ(state.enabled, std::optional<bool>(c.enabled));
    if (c.check) EXPECT_EQ(state.check, c.check);
  }
}

// Paste Mask into a glyph of two masters: the mask's contours come after
// the existing ones, the same on both masters, selected, the old contours
// deselected; the mask stays; one undo step of kind 3.
TEST_F(GlyphWindowMasks, PasteMaskAppendsTheMaskSelectedOnEveryMaster) {
  FGEDIT* window = OpenOn(kCodeH);
  ASSERT_NE(window, nullptr);
  GLYPH& h = Glyph(kH);
  h.mask = Outline(1, "M 10,10; C 40,10 20,0 30,5; L 20,40");
  h.GetNode(1)->header |= nSELECTED;

  Run(kPasteMask);

  EXPECT_EQ(h.NodeCount(), 7);
  EXPECT_EQ(Selection(h), "----***");
  const std::string pasted = "move 10,10 | curve 40,10 (20,0 30,5) | line 20,40";
  EXPECT_EQ(fixtures::Describe(h, 0), "move 100,0 | line 100,700 | line 500,700 | line 500,0 | " + pasted);
  EXPECT_EQ(fixtures::Describe(h, 1), "move 80,0 | line 80,720 | line 560,720 | line 560,0 | " + pasted);
  ASSERT_NE(h.mask, nullptr);
  EXPECT_EQ(h.mask->NodeCount(), 3);
  EXPECT_EQ(Before(), (Params{{kH, 3}}));
  EXPECT_EQ(Changed(), (Params{{kH, View()}}));

  // Undo takes the whole paste back.
  Run(kUndo);
  EXPECT_EQ(Glyph(kH).NodeCount(), 4);
}

// Exchange with Mask swaps a one-master glyph's outline and mask (one undo
// step); for two or more masters it does nothing even when sent past the
// rule, through the route or called directly.
TEST_F(GlyphWindowMasks, ExchangeWithMaskRefusesSeveralMasters) {
  struct Case {
    const char* name;
    int32_t code;
    int32_t index;
    bool direct;
    bool exchanged;
  };
  const Case cases[] = {
      {"one master, through the route", kCodeA, kA, false, true},
      {"two masters, through the route", kCodeH, kH, false, false},
      {"two masters, called directly", kCodeH, kH, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewFont();
    FGEDIT* window = OpenOn(c.code);
    ASSERT_NE(window, nullptr);
    GLYPH& g = Glyph(c.index);
    g.mask = Outline(1, kTriangle);
    const std::string outline = fixtures::DescribeAll(g);

    if (c.direct)
      window->OnExchangeMask();
    else
      Run(kExchangeMask);

    if (c.exchanged) {
      EXPECT_EQ(g.maskSwapped, 1);
      EXPECT_EQ(fixtures::Describe(g), "move 10,10 | line 20,40 | line 30,10");
      EXPECT_EQ(fixtures::DescribeAll(*g.mask), outline);
      EXPECT_EQ(Before(), (Params{{c.index, 3}}));
      EXPECT_EQ(Changed(), (Params{{c.index, View()}}));
    } else {
      EXPECT_EQ(g.maskSwapped, 0);
      EXPECT_EQ(fixtures::DescribeAll(g), outline);
      EXPECT_EQ(fixtures::DescribeAll(*g.mask), "1 masters\nmove 10,10 | line 20,40 | line 30,10");
      EXPECT_TRUE(main_.sent.empty());
    }
  }
}

// A mask of several masters (files may hold one) would hand its master
// count to a one-master glyph of a one-master font: the exchange refuses it
// and leaves glyph, mask and history alone.
TEST_F(GlyphWindowMasks, ExchangeWithMaskRefusesAMaskOfSeveralMasters) {
  FGEDIT* window = OpenOn(kCodeA);
  ASSERT_NE(window, nullptr);
  GLYPH& g = Glyph(kA);
  g.mask = Outline(2, kTriangle);
  const std::string outline = fixtures::DescribeAll(g);

  EXPECT_EQ(State(kExchangeMask).enabled, std::optional<bool>(false));
  window->OnExchangeMask();

  EXPECT_EQ(g.Masters(), 1);
  EXPECT_EQ(g.maskSwapped, 0);
  EXPECT_EQ(fixtures::DescribeAll(g), outline);
  EXPECT_EQ(g.mask->Masters(), 2);
  EXPECT_TRUE(main_.sent.empty());
}

// The commands that read the view's master act on it alone: on master 1 of
// a two-master glyph, Mask width changes only master 1's advance, and Mask
// to Master only master 1's points and advance.
TEST_F(GlyphWindowMasks, MasterCommandsChangeOnlyTheViewsMaster) {
  struct Case {
    const char* name;
    uint32_t id;
    std::string master0;
    std::string master1;
    int16_t width1;
  };
  const Case cases[] = {
      {"mask width", kMaskWidth, "move 100,0 | line 100,700 | line 500,700 | line 500,0",
       "move 80,0 | line 80,720 | line 560,720 | line 560,0", 333},
      {"mask to master", kMaskToMaster, "move 100,0 | line 100,700 | line 500,700 | line 500,0",
       "move 0,0 | line 0,300 | line 200,300 | line 200,0", 333},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewFont();
    FGEDIT* window = OpenOn(kCodeH);
    ASSERT_NE(window, nullptr);
    window->view()->context.master = 1;
    GLYPH& h = Glyph(kH);
    h.mask = Outline(1, kBox);
    h.maskWidth = 333;
    ASSERT_EQ(State(c.id).enabled, std::optional<bool>(true));

    Run(c.id);

    EXPECT_EQ(fixtures::Describe(h, 0), c.master0);
    EXPECT_EQ(fixtures::Describe(h, 1), c.master1);
    EXPECT_EQ(h.Width(0), 600);
    EXPECT_EQ(h.Width(1), c.width1);
    EXPECT_EQ(Before(), (Params{{kH, 3}}));
    EXPECT_EQ(Changed(), (Params{{kH, View()}}));
  }
}

// Copy to Template: the selected part (the whole outline without a
// selection) at the view's master replaces the template; the glyph's mask,
// its width and whether it has one at all are as before; the font is marked
// modified and every window told, with no undo step. A glyph without nodes
// leaves the old template alone.
TEST_F(GlyphWindowMasks, CopyToTemplateCopiesTheOutlineAndKeepsTheMask) {
  struct Case {
    const char* name;
    int32_t code;
    int32_t index;
    int32_t master;
    std::vector<int32_t> selected;
    bool hasMask;
    bool emptyGlyph;
    std::string expectedTemplate;
  };
  const std::string kOldTemplate = "move 1,1 | line 2,2 | line 3,1";
  const Case cases[] = {
      {"whole outline, glyph with a mask", kCodeB, kB, 0, {}, true, false,
       "move 100,0 | line 100,700 | line 500,700 | line 500,0"},
      {"whole outline, glyph without a mask", kCodeB, kB, 0, {}, false, false,
       "move 100,0 | line 100,700 | line 500,700 | line 500,0"},
      {"selected part", kCodeB, kB, 0, {1, 2}, true, false, "move 100,700 | line 500,700"},
      {"second master", kCodeH, kH, 1, {}, true, false,
       "move 80,0 | line 80,720 | line 560,720 | line 560,0"},
      {"no nodes: the old template stays", kCodeB, kB, 0, {}, true, true, kOldTemplate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewFont();
    font_->mask = Outline(1, "M 1,1; L 2,2; L 3,1");
    FGEDIT* window = OpenOn(c.code);
    ASSERT_NE(window, nullptr);
    window->view()->context.master = c.master;
    GLYPH& g = Glyph(c.index);
    if (c.hasMask) {
      g.mask = Outline(1, kTriangle);
      g.maskWidth = 444;
    }
    if (c.emptyGlyph) g.DeleteNodes(0, g.NodeCount());
    for (const int32_t i : c.selected) g.GetNode(i)->header |= nSELECTED;
    const std::string outline = fixtures::DescribeAll(g);

    if (c.emptyGlyph)
      window->OnCopyToTemplate();  // its rule keeps it off the menu
    else
      Run(kCopyToTemplate);

    ASSERT_NE(font_->mask, nullptr);
    EXPECT_EQ(fixtures::DescribeAll(*font_->mask), "1 masters\n" + c.expectedTemplate);
    EXPECT_EQ(fixtures::DescribeAll(g), outline);
    if (c.hasMask) {
      ASSERT_NE(g.mask, nullptr);
      EXPECT_EQ(fixtures::DescribeAll(*g.mask), "1 masters\nmove 10,10 | line 20,40 | line 30,10");
      EXPECT_EQ(g.maskWidth, 444);
    } else {
      EXPECT_EQ(g.mask, nullptr);
    }
    EXPECT_TRUE(Before().empty());
    EXPECT_EQ(font_->modified, c.emptyGlyph ? 0 : 1);
    EXPECT_EQ(Changed(), c.emptyGlyph ? Params{} : (Params{{kEveryGlyph, View()}}));
    EXPECT_FALSE(font_->undo->CanUndo(c.index));
  }
}

// The template commands: Paste Template to Mask changes the glyph and is
// one undo step (Undo brings the old mask back); the commands that change
// the font's template mark the font modified, tell every window and take
// no step in the glyph history.
TEST_F(GlyphWindowMasks, TemplateCommandsAreUndoneOrMarkTheFont) {
  struct Case {
    const char* name;
    uint32_t id;
    bool glyphMask;
    bool fontTemplate;
    std::string expectedTemplate;  // "" none
    std::string expectedMask;      // "" none
    bool undoable;
  };
  const std::string kTemplate = "move 5,5 | line 6,9 | line 7,5";
  const std::string kMask = "move 10,10 | line 20,40 | line 30,10";
  const Case cases[] = {
      {"paste template to mask, replacing a mask", kPasteTemplateToMask, true, true, kTemplate,
       kTemplate, true},
      {"paste template to mask, a new mask", kPasteTemplateToMask, false, true, kTemplate,
       kTemplate, true},
      {"clear template", kClearTemplate, true, true, "", kMask, false},
      {"copy mask to template, replacing it", kCopyMaskToTemplate, true, true, kMask, kMask, false},
      {"copy mask to template, a new one", kCopyMaskToTemplate, true, false, kMask, kMask, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewFont();
    if (c.fontTemplate) font_->mask = Outline(1, "M 5,5; L 6,9; L 7,5");
    FGEDIT* window = OpenOn(kCodeA);
    ASSERT_NE(window, nullptr);
    GLYPH& a = Glyph(kA);
    if (c.glyphMask) a.mask = Outline(1, kTriangle);

    Run(c.id);

    if (c.expectedTemplate.empty()) {
      EXPECT_EQ(font_->mask, nullptr);
    } else {
      ASSERT_NE(font_->mask, nullptr);
      EXPECT_EQ(fixtures::Describe(*font_->mask), c.expectedTemplate);
    }
    ASSERT_NE(Glyph(kA).mask, nullptr);
    EXPECT_EQ(fixtures::DescribeAll(*Glyph(kA).mask), "1 masters\n" + c.expectedMask);
    EXPECT_EQ(font_->modified, 1);
    if (c.undoable) {
      EXPECT_EQ(Before(), (Params{{kA, 3}}));
      EXPECT_EQ(Changed(), (Params{{kA, View()}}));
      Run(kUndo);
      if (c.glyphMask) {
        ASSERT_NE(Glyph(kA).mask, nullptr);
        EXPECT_EQ(fixtures::Describe(*Glyph(kA).mask), kMask);
      } else {
        EXPECT_EQ(Glyph(kA).mask, nullptr);
      }
    } else {
      EXPECT_TRUE(Before().empty());
      EXPECT_EQ(Changed(), (Params{{kEveryGlyph, View()}}));
      EXPECT_FALSE(font_->undo->CanUndo(kA));
    }
  }
}

}  // namespace glyph_window_masks_test_detail
