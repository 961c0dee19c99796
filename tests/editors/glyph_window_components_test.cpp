// The glyph window's component and anchor commands, driven headless in a
// main frame that plays the open-font registry and records the messages it
// is sent: the component chooser's list, Add Component through the chooser
// run modally (answered by a script, as a user would), Add Anchor at the
// last right press with its rename, Edit Composite over the stacks it
// must leave alone, and the main frame's Properties command handed to the
// component tool. The screen case shows the chooser over a glyph window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "appkit/appkit_test_support.h"
#include "appkit/glyph_query.h"
#include "appkit/wmx_messages.h"
#include "editors/component_chooser.h"
#include "editors/edit_frame_support.h"
#include "editors/glyph_window.h"
#include "model/components.h"
#include "model/otglyphinfo.h"
#include "platform/command.h"
#include "platform/controls_lists.h"
#include "platform/controls_listview.h"
#include "platform/runtime_class.h"
#include "support/dialog_host.h"
#include "support/screen_capture.h"

namespace glyph_window_components_test_detail {

using editframe::fixture::kA;
using editframe::fixture::kB;
using editframe::fixture::kExtra;
using editframe::fixture::kH;
using D = CGetGlyphDlg;

// The glyphs added to the fixture font: a composite of "A" and an empty
// glyph, each with an advance width of its own.
constexpr int32_t kComposite = 4;
constexpr int32_t kEmpty = 5;
constexpr int16_t kEmptyWidth = 300;
constexpr int16_t kCompositeWidth = 650;
constexpr int16_t kExtraWidth = 100;
constexpr int16_t kOutlineWidth = 600;

// The registry main frame: fonts by index, the current index, the other
// private messages recorded.
class ComponentsMainFrame : public editframe::RecordingMainFrame {
 public:
  std::vector<FONT*> fonts;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == WMX_GETFONTBYINDEX) {
      const auto index = intptr_t(wParam);
      return index >= 0 && index < intptr_t(fonts.size())
                 ? reinterpret_cast<ui::LRESULT>(fonts[size_t(index)])
                 : 0;
    }
    if (message == WMX_GETCURRENTFONTINDEX) return 0;
    return RecordingMainFrame::WindowProc(message, wParam, lParam);
  }
};

// The fixture font with "composite" (one component, "A") and "empty" (no
// outline, no components) after its four glyphs.
std::unique_ptr<FONT> ComponentsFont() {
  auto font = editframe::FixtureFont();
  auto composite = std::make_unique<GLYPH>(1);
  composite->SetName("composite");
  composite->SetWidth(0, kCompositeWidth);
  SEACDATA part;
  part.index = kA;
  composite->components = std::make_unique<EXARRAY<SEACDATA>>();
  composite->components->Append(&part, 1);
  auto empty = std::make_unique<GLYPH>(1);
  empty->SetName("empty");
  empty->SetWidth(0, kEmptyWidth);
  for (GLYPH* raw : {composite.release(), empty.release()})
    font->glyphs.Append(&raw, 1);
  font->RebuildCodeMap();
  return font;
}

// The glyph indexes a chooser lists, in index order.
std::vector<int32_t> ListedGlyphs(const D& d) {
  std::vector<int32_t> out;
  ui::ListView* list = d.glyphList();
  for (int i = 0; list != nullptr && i < list->GetItemCount(); ++i)
    out.push_back(int32_t(list->GetItemData(i)));
  std::sort(out.begin(), out.end());
  return out;
}

// The chooser that runs modally now (null: none).
CGetGlyphDlgComposite* RunningChooser() {
  return dynamic_cast<CGetGlyphDlgComposite*>(ui::Window::GetActive());
}

// A user's click on the row of a glyph.
void ClickGlyphRow(D& d, int32_t glyph) {
  ui::ListView* list = d.glyphList();
  ASSERT_NE(list, nullptr);
  for (int row = 0; row < list->GetItemCount(); ++row) {
    if (int32_t(list->GetItemData(row)) != glyph) continue;
    ui::Rect r;
    ASSERT_TRUE(list->GetItemRect(row, &r, ui::lvir::kLabel));
    ui::testing::Click(list, {r.left + 3, (r.top + r.bottom) / 2});
    return;
  }
  FAIL() << "glyph " << glyph << " is not listed";
}

void ClickControl(ui::Dialog* dialog, int id) {
  ui::Window* control = dialog->GetDlgItem(id);
  ASSERT_NE(control, nullptr) << id;
  ui::testing::Click(control, apptest::Center(control));
}

// Glyph windows made by class name in the registry main frame over the
// components font; the edit tool is a recording tool named "edit" and the
// component tool a recording tool of kind 4. The chooser searches by width
// ("more than" 0), so every glyph of the font is a candidate.
class GlyphComponents : public editorstest::HeadlessWindowTest {
 protected:
  static constexpr int32_t kWidth = 640;
  static constexpr int32_t kHeight = 520;
  static constexpr int kComponentToolKind = 4;

  void SetUp() override {
    HeadlessWindowTest::SetUp();
    ui::testing::SetDialogBaseUnits({6, 13});
    saved_ = *g_Options;
    savedCreateFlag_ = D::createFlag;
    savedSearch_ = {D::searchType, D::condition};
    g_Options->EditRulers = 1;
    g_Options->GlyphsBarOpen = 1;
    g_Options->DefaultGlyph = editframe::fixture::kCodeA;
    g_Options->ChartAutoHide = 0;
    D::searchType = kQueryWidth;
    D::condition = 2;  // more than
    font_ = ComponentsFont();
    ASSERT_TRUE(main_.CreateFrame("Main", ui::ws::kOverlappedWindow | ui::ws::kVisible,
                                  ui::Rect{0, 0, 1200, 800}));
    ui::SetMainWindow(&main_);
    main_.fonts = {font_.get()};
    main_.currentFont = font_.get();
    editframe::RegisterRecordingMaker(tool_class::kEdit, 0, "edit", &log_);
  }
  void TearDown() override {
    ui::SetIdleHook(nullptr);
    ui::testing::ResetInput();
    window_.reset();
    editframe::UnregisterRecordingMakers();
    ui::SetMainWindow(nullptr);
    if (ui::IsWindow(&main_)) main_.Destroy();
    *g_Options = saved_;
    D::createFlag = savedCreateFlag_;
    D::searchType = savedSearch_.first;
    D::condition = savedSearch_.second;
    HeadlessWindowTest::TearDown();
  }

  // The window on glyph `glyph`, laid out; the records cleared.
  FGEDIT* OpenOn(int32_t glyph) {
    window_.reset();
    window_ = editframe::OpenGlyphWindowByName(main_, ui::Rect{0, 0, kWidth, kHeight});
    FGEDIT* window = window_.get();
    if (window == nullptr) return nullptr;
    window->Send(WMX_SETFONT, 0);
    window->Send(WMX_GOTOGLYPH, ui::WPARAM(glyph));
    ui::testing::RunUntilIdle();
    if (window->view() == nullptr || window->view()->glyphIndex != glyph) return nullptr;
    main_.Clear();
    log_.clear();
    return window;
  }

  static void Command(FGEDIT* window, uint32_t id) {
    window->Send(ui::msg::kCommand, ui::MakeWParam(uint16_t(id), 0), 0);
  }
  static bool Enabled(FGEDIT* window, uint32_t id) {
    ui::CommandUI state;
    state.id = id;
    EXPECT_TRUE(ui::RouteCommandUI(window, &state)) << id;
    return state.enabled.value_or(false);
  }

  // The undo brackets and layer requests the main frame was sent, in order:
  // "before <glyph> <kind>", "changed <glyph>", "layers <flags>", "tool
  // <main>".
  std::vector<std::string> Notices(const FGEDIT* window) const {
    std::vector<std::string> out;
    for (const auto& s : main_.sent) {
      if (s.message == WMX_BEFOREGLYPHCHANGE)
        out.push_back("before " + std::to_string(s.wParam) + " " + std::to_string(s.lParam));
      else if (s.message == WMX_GLYPHCHANGED)
        out.push_back("changed " + std::to_string(s.wParam) +
                      (s.lParam == reinterpret_cast<ui::LPARAM>(window->view()) ? "" : " elsewhere"));
      else if (s.message == WMX_UICOMMAND && s.wParam == 16)
        out.push_back("layers " + std::to_string(s.lParam));
      else if (s.message == WMX_UICOMMAND && s.wParam == 3)
        out.push_back("tool " + std::to_string(s.lParam));
    }
    return out;
  }

  PROGRAM_OPTIONS saved_;
  int savedCreateFlag_ = 0;
  std::pair<int, int> savedSearch_;
  ComponentsMainFrame main_;
  std::unique_ptr<FONT> font_;
  std::vector<std::string> log_;
  std::unique_ptr<FGEDIT> window_;
};

// ---------------------------------------------------------------------------
// The chooser

TEST_F(GlyphComponents, TheChooserListsOnlyPlainGlyphsOtherThanTheEditedOne) {
  struct Case {
    const char* what;
    int32_t edited;
    std::vector<int32_t> listed;
  };
  const Case cases[] = {
      {"an empty glyph: every plain glyph but itself", kEmpty, {kA, kB, kH, kExtra}},
      {"a plain glyph: the others, the empty one too", kA, {kB, kH, kExtra, kEmpty}},
      {"a composite: never itself nor another composite", kComposite, {kA, kB, kH, kExtra, kEmpty}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CGetGlyphDlgComposite d(&main_);
    d.font = font_.get();
    d.excludedGlyph = c.edited;
    d.noCreate = 1;
    ASSERT_TRUE(d.Create(&main_));
    EXPECT_EQ(d.GetText(), "Select a Component Glyph");
    EXPECT_EQ(ListedGlyphs(d), c.listed);
    d.Destroy();
  }

  // The filter alone, for indexes from outside as well.
  CGetGlyphDlgComposite d(&main_);
  d.excludedGlyph = kB;
  EXPECT_EQ(d.AcceptGlyph(kA), 0) << "no font: nothing";
  d.font = font_.get();
  const std::pair<int32_t, int> answers[] = {{kA, 1},     {kB, 0},       {kComposite, 0},
                                             {kEmpty, 1}, {-1, 0},       {6, 0},
                                             {INT32_MAX, 0}, {INT32_MIN, 0}};
  for (const auto& [glyph, accepted] : answers)
    EXPECT_EQ(d.AcceptGlyph(glyph), accepted) << glyph;
}

// ---------------------------------------------------------------------------
// Add Component

TEST_F(GlyphComponents, AddComponentAppendsTheChosenGlyphAndTakesItsWidthOnlyForANewComposite) {
  struct Case {
    const char* what;
    int32_t edited;
    int32_t chosen;
    std::vector<int32_t> componentsAfter;
    int16_t widthAfter;
  };
  const Case cases[] = {
      {"the first component of an empty glyph: its width", kEmpty, kExtra, {kExtra}, kExtraWidth},
      {"a second component: the width stays", kComposite, kExtra, {kA, kExtra}, kCompositeWidth},
      {"a glyph with an outline: the width stays", kB, kExtra, {kExtra}, kOutlineWidth},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    font_ = ComponentsFont();
    main_.fonts = {font_.get()};
    main_.currentFont = font_.get();
    FGEDIT* window = OpenOn(c.edited);
    ASSERT_NE(window, nullptr);
    GLYPH* glyph = font_->GetGlyph(c.edited);
    // Stored TrueType data and a visual hinting program, both stale once
    // the glyph has a component.
    glyph->ttData = std::make_unique<TTGLYPHDATA>();
    glyph->hintingProgram = {0xB0, 0x01, 0x2C};
    g_Options->CreateUnexistingCharacters = 1;
    D::createFlag = 1;
    const int32_t glyphsBefore = font_->GlyphCount();

    std::vector<int32_t> listed;
    std::string title;
    int createWhileRunning = -1;
    int preferenceWhileRunning = -1;
    bool createBoxShown = true;
    dialog_host::Script script({
        [&] {
          CGetGlyphDlgComposite* chooser = RunningChooser();
          ASSERT_NE(chooser, nullptr);
          listed = ListedGlyphs(*chooser);
          title = chooser->GetText();
          createWhileRunning = D::createFlag;
          preferenceWhileRunning = g_Options->CreateUnexistingCharacters;
          createBoxShown = chooser->GetDlgItem(D::kCreateCheck)->IsVisible();
          ClickGlyphRow(*chooser, c.chosen);
        },
        [&] { ClickControl(RunningChooser(), ui::dlgid::kOk); },
    });
    Command(window, 33033);
    EXPECT_TRUE(script.done());
    EXPECT_EQ(RunningChooser(), nullptr) << "the chooser is gone";

    EXPECT_EQ(title, "Select a Component Glyph");
    EXPECT_EQ(std::count(listed.begin(), listed.end(), c.edited), 0);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), kComposite), 0);
    EXPECT_EQ(createWhileRunning, 0);
    EXPECT_EQ(preferenceWhileRunning, 0);
    EXPECT_FALSE(createBoxShown);

    ASSERT_NE(glyph->components, nullptr);
    std::vector<int32_t> components;
    for (const SEACDATA& part : *glyph->components) {
      components.push_back(part.index);
      EXPECT_EQ(part.delta[0].x, 0);
      EXPECT_EQ(part.scale[0].x, 1.0);
    }
    EXPECT_EQ(components, c.componentsAfter);
    EXPECT_EQ(glyph->Width(0), c.widthAfter);
    EXPECT_EQ(glyph->ttData, nullptr);
    EXPECT_TRUE(glyph->hintingProgram.empty());
    const std::string index = std::to_string(c.edited);
    EXPECT_EQ(Notices(window), (std::vector<std::string>{"before " + index + " 3", "changed " + index}));
    EXPECT_EQ(g_Options->CreateUnexistingCharacters, 1) << "the preference is back";
    EXPECT_EQ(D::createFlag, 1) << "the chooser's copy is back";
    EXPECT_EQ(font_->GlyphCount(), glyphsBefore);
    window_.reset();
  }
}

// Ways the chooser ends without a glyph: nothing changes, no undo step is
// taken and the setting for creating glyphs is back on.
TEST_F(GlyphComponents, AddComponentWithoutAChosenGlyphChangesNothing) {
  struct Case {
    const char* what;
    std::function<void()> end;
  };
  const Case cases[] = {
      {"Cancel", [] { ClickControl(RunningChooser(), ui::dlgid::kCancel); }},
      {"Escape", [] { dialog_host::Press(ui::vk::kEscape); }},
      // A code without a glyph lists nothing; OK (as Enter sends it) must
      // neither make the glyph nor add a component of nothing.
      {"OK on a code without a glyph",
       [] {
         CGetGlyphDlgComposite* chooser = RunningChooser();
         ASSERT_NE(chooser, nullptr);
         auto* types = dynamic_cast<ui::ComboBox*>(chooser->GetDlgItem(D::kTypeList));
         ASSERT_NE(types, nullptr);
         types->SetCurSel(kQueryCode);
         chooser->Send(ui::msg::kCommand, ui::MakeWParam(uint16_t(D::kTypeList), ui::cbn::kSelChange),
                       reinterpret_cast<ui::LPARAM>(types));
         chooser->GetDlgItem(D::kTextField)->SetFocus();
         dialog_host::TypeSimple("70");
         EXPECT_TRUE(ListedGlyphs(*chooser).empty());
         chooser->Send(ui::msg::kCommand, ui::MakeWParam(ui::dlgid::kOk, ui::bn::kClicked), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FGEDIT* window = OpenOn(kEmpty);
    ASSERT_NE(window, nullptr);
    g_Options->CreateUnexistingCharacters = 1;
    D::createFlag = 1;
    D::searchType = kQueryWidth;
    D::condition = 2;
    const int32_t glyphsBefore = font_->GlyphCount();
    GLYPH* glyph = font_->GetGlyph(kEmpty);
    glyph->hintingProgram = {0xB0};

    dialog_host::Script script({c.end});
    Command(window, 33033);
    EXPECT_TRUE(script.done());
    EXPECT_EQ(RunningChooser(), nullptr);
    EXPECT_EQ(glyph->components, nullptr);
    EXPECT_EQ(glyph->Width(0), kEmptyWidth);
    EXPECT_EQ(glyph->hintingProgram.size(), 1u);
    EXPECT_TRUE(Notices(window).empty());
    EXPECT_EQ(font_->GlyphCount(), glyphsBefore);
    EXPECT_EQ(g_Options->CreateUnexistingCharacters, 1);
    EXPECT_EQ(D::createFlag, 1);
    window_.reset();
  }
}

// The program's glyph windows delete themselves when destroyed; one that
// goes while its chooser runs (its font closed meanwhile) must not be read
// when the chooser returns, and the glyph keeps no half-made component.
TEST_F(GlyphComponents, AddComponentWhoseWindowGoesWhileTheChooserRunsChangesNothing) {
  // Made as the main frame makes it: the window owns itself.
  auto* window = dynamic_cast<FGEDIT*>(ui::MDIChildWindow::CreateByClassName(
      "FGEDIT", &main_, "Glyph", ui::ws::kOverlappedWindow | ui::ws::kVisible));
  ASSERT_NE(window, nullptr);
  window->Send(WMX_SETFONT, 0);
  window->Send(WMX_GOTOGLYPH, ui::WPARAM(kEmpty));
  ui::testing::RunUntilIdle();
  ASSERT_TRUE(window->HasGlyph());
  main_.Clear();
  GLYPH* glyph = font_->GetGlyph(kEmpty);
  dialog_host::Script script({
      [&] {
        CGetGlyphDlgComposite* chooser = RunningChooser();
        ASSERT_NE(chooser, nullptr);
        ClickGlyphRow(*chooser, kExtra);
        window->Destroy();
      },
      [&] {
        if (CGetGlyphDlgComposite* chooser = RunningChooser())
          ClickControl(chooser, ui::dlgid::kOk);
      },
  });
  ui::SendMessage(window, ui::msg::kCommand, ui::MakeWParam(uint16_t(33033), 0), 0);
  EXPECT_FALSE(ui::IsWindow(window));
  EXPECT_EQ(RunningChooser(), nullptr);
  EXPECT_EQ(glyph->components, nullptr);
  EXPECT_TRUE(main_.ParamsOf(WMX_BEFOREGLYPHCHANGE).empty());
}

TEST_F(GlyphComponents, AddComponentIsRefusedWhileComponentsAreLocked) {
  FGEDIT* window = OpenOn(kEmpty);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(Enabled(window, 33033));
  window->SetLockFlag(1, CEditFrame::kLockComponents);
  main_.Clear();
  EXPECT_FALSE(Enabled(window, 33033));
  // No chooser may come up: a script that finds one fails the case.
  bool chooserShown = false;
  dialog_host::Script script({[&] { chooserShown = RunningChooser() != nullptr; }});
  Command(window, 33033);
  EXPECT_FALSE(chooserShown);
  EXPECT_EQ(font_->GetGlyph(kEmpty)->components, nullptr);
  EXPECT_TRUE(Notices(window).empty());
}

// ---------------------------------------------------------------------------
// Add Anchor

TEST_F(GlyphComponents, AddAnchorPutsItAtTheLastRightPressOpensItsRenameAndShowsTheLayer) {
  constexpr uint32_t kAnchors = 0x800000;
  struct Case {
    const char* what;
    bool existingAnchor;
    uint32_t paintStyle;
    std::vector<std::string> layers;
  };
  const uint32_t hidden = 0x953051u & ~kAnchors;
  const Case cases[] = {
      {"the layer hidden: switched on", false, hidden, {"layers " + std::to_string(hidden | kAnchors)}},
      {"the layer shown: no request", false, hidden | kAnchors, {}},
      {"after an anchor of its own", true, hidden, {"layers " + std::to_string(hidden | kAnchors)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    font_ = ComponentsFont();
    main_.fonts = {font_.get()};
    main_.currentFont = font_.get();
    FGEDIT* window = OpenOn(kB);
    ASSERT_NE(window, nullptr);
    GLYPH* glyph = font_->GetGlyph(kB);
    if (c.existingAnchor) {
      glyph->otData = std::make_unique<OTGLYPHINFO>();
      OTANCHOR top;
      top.SetName("top");
      top.x.value = 300;
      top.y.value = 700;
      glyph->otData->anchors.Append(&top, 1);
    }
    g_Options->PaintStyleEx = int32_t(c.paintStyle);
    // The press of the context menu, in font units (negative y too).
    window->view()->lastRightPress = SPOINT(123, -45);
    EXPECT_TRUE(Enabled(window, 33532));
    Command(window, 33532);

    ASSERT_NE(glyph->otData, nullptr);
    const int32_t expectedIndex = c.existingAnchor ? 1 : 0;
    ASSERT_EQ(glyph->otData->anchors.Count(), expectedIndex + 1);
    const OTANCHOR& added = glyph->otData->anchors.data()[expectedIndex];
    EXPECT_EQ(added.x.value, 123);
    EXPECT_EQ(added.y.value, -45);
    EXPECT_STREQ(added.name, "");
    EXPECT_EQ(added.mark, 1);
    if (c.existingAnchor) EXPECT_STREQ(glyph->otData->anchors.data()[0].name, "top");

    std::vector<std::string> expected = {"before " + std::to_string(kB) + " 32"};
    expected.insert(expected.end(), c.layers.begin(), c.layers.end());
    expected.push_back("changed " + std::to_string(kB));
    EXPECT_EQ(Notices(window), expected);

    // The rename is under way on the new anchor.
    CEditWnd* view = window->view();
    EXPECT_EQ(view->anchorEdited, expectedIndex);
    EXPECT_TRUE(view->placeEdit.IsVisible());
    EXPECT_EQ(view->placeEdit.GetText(), "");
    EXPECT_EQ(ui::Window::GetFocus(), &view->placeEdit);
    window_.reset();
  }
}

// ---------------------------------------------------------------------------
// Edit Composite

TEST_F(GlyphComponents, EditCompositePushesTheComponentToolOnlyOverAMainTool) {
  struct Case {
    const char* what;
    int32_t glyph;
    int topKind;           // -1: no tool over the edit tool
    bool lockComponents;
    bool maker;
    bool enabled;
    bool pushed;
  };
  const Case cases[] = {
      {"over the edit tool", kComposite, -1, false, true, true, true},
      {"over another main tool's kind", kComposite, 0, false, true, true, true},
      {"under an operation tool", kComposite, tool_kind::kTransform, false, true, true, false},
      {"under the zoom tool", kComposite, 1, false, true, true, false},
      {"the component tool already current", kComposite, kComponentToolKind, false, true, true,
       false},
      {"a glyph without components", kB, -1, false, true, false, false},
      {"components locked", kComposite, -1, true, true, false, false},
      {"no component tool yet", kComposite, -1, false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FGEDIT* window = OpenOn(c.glyph);
    ASSERT_NE(window, nullptr);
    if (c.maker)
      editframe::RegisterRecordingMaker(tool_class::kComponent, kComponentToolKind, "component",
                                        &log_);
    else
      RegisterToolMaker(tool_class::kComponent, nullptr);
    if (c.lockComponents) window->SetLockFlag(1, CEditFrame::kLockComponents);
    if (c.topKind >= 0) PushTool<editview::RecordingTool>(window->view(), "top", &log_)->toolKind = c.topKind;
    const TOOL* before = CurrentToolOf(window->view());
    main_.Clear();
    log_.clear();

    EXPECT_EQ(Enabled(window, 33169), c.enabled);
    Command(window, 33169);
    const TOOL* now = CurrentToolOf(window->view());
    const editframe::RecordingMakerSlot& slot = editframe::RecordingMakerSlots()[tool_class::kComponent];
    if (c.pushed) {
      ASSERT_EQ(slot.made, 1);
      EXPECT_EQ(now, slot.last);
      EXPECT_EQ(now->previous, before);
      EXPECT_EQ(slot.lastArgs.elementIndex, 0);
      EXPECT_EQ(window->GetToolKind(), kComponentToolKind);
      EXPECT_EQ(Notices(window), std::vector<std::string>{"tool 0"});
      // Choosing the command again leaves the tool where it is.
      Command(window, 33169);
      EXPECT_EQ(slot.made, 1);
      EXPECT_EQ(CurrentToolOf(window->view()), now);
    } else {
      EXPECT_EQ(slot.made, 0);
      EXPECT_EQ(now, before);
      EXPECT_TRUE(Notices(window).empty());
    }
    // The lock is a preference the next window would start with.
    window->SetLockFlag(0, CEditFrame::kLockComponents);
    window_.reset();
    editframe::UnregisterRecordingMakers();
    editframe::RegisterRecordingMaker(tool_class::kEdit, 0, "edit", &log_);
  }
}

// However deep the stack under it, the component tool lands on top, the
// frame sees its kind, and the stack is walked and deleted whole.
// A tool that keeps the tool commands it is given.
class ToolCommandRecorder : public TOOL {
 public:
  ToolCommandRecorder(CEditWnd* view, TOOL* previous, std::vector<uint32_t>* commands)
      : TOOL(view, previous), commands_(commands) {}
  void OnToolCommand(uint32_t id, uint32_t) override { commands_->push_back(id); }

 private:
  std::vector<uint32_t>* commands_;
};

// The main frame's Properties command reaches the component tool as the
// tool's own Properties command (its dialog); any other tool is not asked.
TEST_F(GlyphComponents, EditComponentPropertiesAsksOnlyTheComponentTool) {
  for (const int kind : {kComponentToolKind, 0}) {
    SCOPED_TRACE(kind);
    FGEDIT* window = OpenOn(kComposite);
    ASSERT_NE(window, nullptr);
    std::vector<uint32_t> commands;
    PushTool<ToolCommandRecorder>(window->view(), &commands)->toolKind = kind;
    window->EditComponentProperties();
    EXPECT_EQ(commands,
              kind == kComponentToolKind ? std::vector<uint32_t>{40399} : std::vector<uint32_t>{});
    window_.reset();
  }
}

TEST_F(GlyphComponents, EditCompositeOverADeepStackIsSeenAndDeletedWhole) {
  constexpr int kDepth = 40;
  FGEDIT* window = OpenOn(kComposite);
  ASSERT_NE(window, nullptr);
  editframe::RegisterRecordingMaker(tool_class::kComponent, kComponentToolKind, "component", &log_);
  const TOOL* bottom = CurrentToolOf(window->view());
  for (int i = 0; i < kDepth; ++i)
    PushTool<editview::RecordingTool>(window->view(), "layer " + std::to_string(i), &log_);
  Command(window, 33169);
  EXPECT_EQ(window->GetToolKind(), kComponentToolKind);
  EXPECT_TRUE(IsToolOnStack(window->view(), bottom));
  int depth = 0;
  for (const TOOL* t = CurrentToolOf(window->view()); t != nullptr; t = t->previous) ++depth;
  EXPECT_EQ(depth, kDepth + 2);

  log_.clear();
  window->DeleteTools();
  EXPECT_EQ(CurrentToolOf(window->view()), nullptr);
  EXPECT_EQ(std::count_if(log_.begin(), log_.end(),
                          [](const std::string& line) { return line.ends_with(": deleted"); }),
            kDepth + 2);
}

// ---------------------------------------------------------------------------
// On a real display: the chooser over a glyph window.

class GlyphComponentsScreen : public apptest::DrawingScreenTest {
 protected:
  void TearDown() override {
    if (started_) {
      ui::SetIdleHook(nullptr);
      window_.reset();
      editframe::UnregisterRecordingMakers();
      ui::SetMainWindow(nullptr);
      if (ui::IsWindow(&main_)) main_.Destroy();
      *g_Options = saved_;
      D::searchType = savedSearch_.first;
      D::condition = savedSearch_.second;
    }
    DrawingScreenTest::TearDown();
  }

  PROGRAM_OPTIONS saved_ = *g_Options;
  std::pair<int, int> savedSearch_{D::searchType, D::condition};
  ComponentsMainFrame main_;
  std::unique_ptr<FONT> font_ = ComponentsFont();
  std::vector<std::string> log_;
  std::unique_ptr<FGEDIT> window_;
};

// The chooser of Add Component over the glyph window of "empty": titled
// "Select a Component Glyph", without the create box, listing "A", "B",
// "H" and "extra" but neither "empty" nor "composite". The window and the
// chooser are photographed together (component_chooser_screen.png in the
// working folder).
TEST_F(GlyphComponentsScreen, TheChooserOverTheGlyphWindowListsPlainGlyphs) {
  constexpr ui::Rect kHostPlace{20, 20, 1020, 740};
  g_Options->EditRulers = 1;
  g_Options->GlyphsBarOpen = 1;
  g_Options->DefaultGlyph = editframe::fixture::kCodeA;
  D::searchType = kQueryWidth;
  D::condition = 2;
  editframe::RegisterRecordingMaker(tool_class::kEdit, 0, "edit", &log_);
  ASSERT_TRUE(main_.CreateFrame("Add Component", ui::ws::kOverlappedWindow | ui::ws::kVisible,
                                kHostPlace));
  ui::SetMainWindow(&main_);
  main_.fonts = {font_.get()};
  main_.currentFont = font_.get();
  ASSERT_TRUE(screencap::ShowFrame(&main_));

  window_ = editframe::OpenGlyphWindowByName(main_, {0, 0, 720, 600});
  ASSERT_NE(window_, nullptr);
  FGEDIT* window = window_.get();
  window->Send(WMX_SETFONT, 0);
  window->Send(WMX_GOTOGLYPH, ui::WPARAM(kEmpty));
  ui::testing::RunUntilIdle();

  std::vector<int32_t> listed;
  std::string title;
  bool createBoxShown = true;
  bool shot = false;
  dialog_host::Script script({[&] {
    CGetGlyphDlgComposite* chooser = RunningChooser();
    ASSERT_NE(chooser, nullptr);
    // Over the view, clear of the window's toolbar.
    const ui::Rect frame = main_.GetWindowRect();
    const ui::Rect own = chooser->GetWindowRect();
    chooser->MoveWindow(ui::Rect{frame.left + 200, frame.top + 180, frame.left + 200 + own.Width(),
                                 frame.top + 180 + own.Height()});
    listed = ListedGlyphs(*chooser);
    title = chooser->GetText();
    createBoxShown = chooser->GetDlgItem(D::kCreateCheck)->IsVisible();
    ASSERT_TRUE(screencap::ShowFrame(chooser));
    ASSERT_TRUE(screencap::ShowFrame(&main_));
    ASSERT_TRUE(screencap::ShowFrame(chooser));
    shot = screencap::Screenshot(frame, "component_chooser_screen.png");
    ClickControl(chooser, ui::dlgid::kCancel);
  }});
  window->Send(ui::msg::kCommand, ui::MakeWParam(33033, 0), 0);
  EXPECT_TRUE(script.done());
  EXPECT_TRUE(shot);
  EXPECT_EQ(title, "Select a Component Glyph");
  EXPECT_FALSE(createBoxShown);
  EXPECT_EQ(listed, (std::vector<int32_t>{kA, kB, kH, kExtra}));
  EXPECT_EQ(font_->GetGlyph(kEmpty)->components, nullptr);
}

}  // namespace glyph_window_components_test_detail
