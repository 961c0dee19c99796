// The program's glyph window as the user opens it (Window > New Edit Window
// over a font window), made by the main frame by its class name: the
// frame's children around the view, its toolbar with the master and zoom
// lists, the Edit bar of the edit tool and its modes, the title, the strip
// button and the Rulers command, undo and redo through the main frame, what
// the main frame asks through the glyph-window hooks, the font messages the
// window answers, and the bars' places kept from one session to the next.
#include "editors/glyph_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/app_test_support.h"
#include "app/main_frame.h"
#include "app/main_frame_glyph_window.h"
#include "app/main_frame_services.h"
#include "appkit/document_windows.h"
#include "appkit/wmx_messages.h"
#include "editors/glyph_window_bar.h"
#include "editors/tool.h"
#include "model/contour.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "platform/application.h"
#include "platform/controls_lists.h"
#include "platform/dialog_bar.h"
#include "platform/docking.h"
#include "platform/frame.h"
#include "platform/runtime_class.h"
#include "platform/sound.h"
#include "platform/window_testing.h"
#include "registry/font_registry.h"
#include "tools/edit_tool.h"
#include "settings/settings_store.h"

namespace main_frame_glyph_window_test {

namespace testing_ui = ui::testing;
using apptest::CountingFrame;

constexpr const char* kFontPath = "/usr/share/fonts/X11/Type1/NimbusSans-Regular.pfb";
constexpr uint32_t kNewEditWindowCommand = 32990;
constexpr uint32_t kRulersCommand = 33335;
// The marks window's width: three icons of 11 pixels and their margins.
constexpr int32_t kMarksWidth = 37;

// The window's glyph index as the main frame asks for it.
int32_t Glyph(FGEDIT* window) {
  return int32_t(window->Send(WMX_GETGLYPH));
}

class GlyphWindowCase : public apptest::AppCase {
 protected:
  void SetUp() override {
    AppCase::SetUp();
    before_ = SetMainFrameServices(&services_);
  }
  void TearDown() override {
    frame_.reset();
    SetMainFrameServices(before_);
    AppCase::TearDown();
  }

  static ui::LRESULT Command(ui::Window* window, uint32_t id) {
    return window->Send(ui::msg::kCommand, ui::MakeWParam(uint16_t(id), 0), 0);
  }

  // A shown main frame with the fixture font open in its font window, the
  // cell of glyph "A" chosen there, and Window > New Edit Window chosen;
  // null (with a failure) when no glyph window came.
  FGEDIT* OpenFromFrame() {
    frame_ = std::make_unique<CountingFrame>();
    EXPECT_TRUE(frame_->LoadFrame());
    frame_->Show(ui::sw::kShow);
    int32_t index = -1;
    EXPECT_EQ(g_FontRegistry.OpenFont(kFontPath, &index), kOpenDone);
    index_ = g_FontRegistry.Count() - 1;
    g_FontRegistry.current = index_;
    font_ = g_FontRegistry.GetFont(index_);
    EXPECT_NE(font_, nullptr);
    frame_->OpenFontWindow(index_);
    testing_ui::RunUntilIdle();
    glyphA_ = GlyphNamed("A");
    if (ui::Window* fontWindow = frame_->FindFontWindow(index_))
      fontWindow->Send(WMX_GOTOGLYPH, ui::WPARAM(glyphA_));
    return NewEditWindow();
  }

  // Window > New Edit Window in the frame; the newest glyph window, null
  // (with a failure) when none came.
  FGEDIT* NewEditWindow() {
    std::vector<ui::MDIChildWindow*> before = frame_->client()->MDIChildren();
    Command(frame_.get(), kNewEditWindowCommand);
    testing_ui::RunUntilIdle();
    FGEDIT* window = nullptr;
    for (ui::MDIChildWindow* child : frame_->client()->MDIChildren())
      if (std::find(before.begin(), before.end(), child) == before.end())
        if (auto* w = dynamic_cast<FGEDIT*>(child)) window = w;
    EXPECT_NE(window, nullptr);
    return window;
  }

  int32_t GlyphNamed(const char* name) const {
    int32_t glyph = -1;
    EXPECT_NE(font_->FindGlyphByName(name, &glyph, 0), 0) << name;
    return glyph;
  }

  ui::Application app_;
  apptest::RecordingServices services_;
  MAIN_FRAME_SERVICES* before_ = nullptr;
  std::unique_ptr<CountingFrame> frame_;
  int32_t index_ = -1;
  FONT* font_ = nullptr;
  int32_t glyphA_ = -1;
};

// The window, made by its class name, has the frame's children around the
// view, the marks at the right end of the horizontal ruler, its toolbar with
// the master and zoom lists, the edit tool as its only tool
// with the Edit bar shown, and a title naming the code, the glyph and the
// font.
TEST_F(GlyphWindowCase, OpenedFromTheMainFrameItHasTheFramesChildrenAndTitle) {
  FGEDIT* window = OpenFromFrame();
  ASSERT_NE(window, nullptr);
  const ui::RuntimeClass* named = ui::FindRuntimeClass(glyph_windows::kClassName);
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(window->GetRuntimeClass(), named);
  EXPECT_TRUE(named->DerivesFrom(CCompleteEditFrame::Class()));
  EXPECT_EQ(window->Send(WMX_GETWINDOWKIND), kGlyphWindowKind);
  EXPECT_EQ(window->Send(WMX_GETFONT, 0), index_);
  EXPECT_EQ(window->Send(WMX_GETFONT, 1), reinterpret_cast<ui::LRESULT>(font_));
  CEditWnd* view = window->view();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->HasGlyph());
  EXPECT_EQ(view->font, font_);
  EXPECT_EQ(Glyph(window), glyphA_);
  const int32_t codeA = font_->FindCodeOfGlyph(glyphA_);
  EXPECT_EQ(window->GetText(), "Glyph - [" + std::to_string(codeA) + "] A from Nimbus Sans");

  // Scroll bars with the glyph's ranges, the rulers and their corner, the
  // strip's button in the corner between the scroll bars.
  for (ui::Window* child : std::vector<ui::Window*>{
           &window->hScroll, &window->vScroll, &window->hRuler, &window->vRuler, &window->corner,
           &window->glyphsBarButton, &window->marks}) {
    ASSERT_TRUE(ui::IsWindow(child));
    EXPECT_TRUE(child->IsVisible()) << child->id();
  }
  EXPECT_TRUE(window->hScroll.IsEnabled());
  EXPECT_TRUE(window->vScroll.IsEnabled());
  EXPECT_EQ(window->glyphsBarButton.id(), CCompleteEditFrame::kStripButtonId);
  const ui::Rect viewRect = view->GetRectInParent();
  const ui::Rect hRuler = window->hRuler.GetRectInParent();
  EXPECT_EQ(viewRect.top, hRuler.bottom);
  EXPECT_EQ(viewRect.left, window->vRuler.GetRectInParent().right);
  const ui::Rect button = window->glyphsBarButton.GetRectInParent();
  EXPECT_EQ(button.left, window->hScroll.GetRectInParent().right - 1);
  EXPECT_EQ(button.top, window->vScroll.GetRectInParent().bottom - 1);
  // The marks end where the ruler ends, 3 pixels less tall, beside the view
  // rather than over it.
  const ui::Rect marks = window->marks.GetRectInParent();
  EXPECT_EQ(marks.left, hRuler.right - kMarksWidth);
  EXPECT_EQ(marks.right, hRuler.right);
  EXPECT_EQ(marks.Height(), hRuler.Height() - 3);
  EXPECT_TRUE(gfx::IntersectRect(marks, viewRect).IsEmpty());

  ASSERT_NE(view->currentTool(), nullptr);
  EXPECT_EQ(view->currentTool()->previous, nullptr);
  EXPECT_EQ(window->ToolKind(), 0);
  EXPECT_EQ(window->mainTool, main_tool::kEdit);

  // The toolbar carries the lists; the font has one master, so the master
  // list says so and cannot be opened, and the zoom list shows the zoom.
  ASSERT_NE(window->toolBar, nullptr);
  EXPECT_EQ(window->toolBar.get(), &window->windowToolBar());
  EXPECT_EQ(window->windowToolBar().id(), FGEDIT::kToolBarId);
  EXPECT_TRUE(window->windowToolBar().IsVisible());
  DGEDIT* lists = window->glyphBar();
  ASSERT_NE(lists, nullptr);
  EXPECT_EQ(lists->GetParent(), window->toolBar.get());
  EXPECT_EQ(lists->ownerFrame(), window);
  ui::ComboBox* masters = lists->masterList();
  ASSERT_NE(masters, nullptr);
  ASSERT_EQ(masters->GetCount(), 1);
  EXPECT_EQ(masters->GetLBText(0), "Single master");
  EXPECT_FALSE(masters->IsEnabled());
  ASSERT_NE(lists->zoomList(), nullptr);
  EXPECT_EQ(lists->zoomList()->GetCurSel(), window->zoomMode);
  // The edit tool's bar shows; the Paint bar waits for its tool.
  EXPECT_TRUE(window->editBar().IsVisible());
  EXPECT_FALSE(window->paintBar().IsVisible());

  // Going to another glyph: the title follows.
  const int32_t glyphB = GlyphNamed("B");
  window->Send(WMX_GOTOGLYPH, ui::WPARAM(glyphB));
  EXPECT_EQ(window->Send(WMX_GETGLYPH), glyphB);
  EXPECT_EQ(view->glyph, font_->GetGlyph(glyphB));
  EXPECT_EQ(window->GetText(),
            "Glyph - [" + std::to_string(font_->FindCodeOfGlyph(glyphB)) + "] B from Nimbus Sans");
}

// The strip's button opens and closes the strip along the bottom; the
// Rulers command hides the rulers and the corner, and the view takes the
// top-left corner of the area below the toolbar, the marks not over it.
TEST_F(GlyphWindowCase, TheStripButtonAndTheRulersCommandShowAndHide) {
  FGEDIT* window = OpenFromFrame();
  ASSERT_NE(window, nullptr);
  CGlyphsBar& strip = window->glyphsBar;
  EXPECT_FALSE(strip.IsVisible());

  testing_ui::Click(&window->glyphsBarButton, {2, 2});
  testing_ui::RunUntilIdle();
  ASSERT_TRUE(strip.IsVisible());
  EXPECT_EQ(strip.font(), font_);
  EXPECT_EQ(g_Options->GlyphsBarOpen, 1);
  const ui::Rect stripRect = strip.GetRectInParent();
  EXPECT_EQ(stripRect.left, 0);
  EXPECT_GE(stripRect.top, window->hScroll.GetRectInParent().bottom);
  EXPECT_GT(stripRect.Height(), 0);
  testing_ui::Click(&window->glyphsBarButton, {2, 2});
  testing_ui::RunUntilIdle();
  EXPECT_FALSE(strip.IsVisible());

  const int32_t areaTop = window->hRuler.GetRectInParent().top;
  EXPECT_EQ(areaTop, window->toolBar->GetRectInParent().bottom);
  Command(window, kRulersCommand);
  testing_ui::RunUntilIdle();
  EXPECT_EQ(g_Options->EditRulers, 0);
  for (ui::Window* hidden :
       std::vector<ui::Window*>{&window->hRuler, &window->vRuler, &window->corner})
    EXPECT_FALSE(hidden->IsVisible()) << hidden->id();
  const ui::Rect bare = window->view()->GetRectInParent();
  EXPECT_EQ(bare.top, areaTop);
  EXPECT_EQ(bare.left, 0);
  if (window->marks.IsVisible()) {
    EXPECT_TRUE(gfx::IntersectRect(window->marks.GetRectInParent(), bare).IsEmpty());
  }
  Command(window, kRulersCommand);
  testing_ui::RunUntilIdle();
  EXPECT_TRUE(window->marks.IsVisible());
  EXPECT_EQ(window->view()->GetRectInParent().top, window->hRuler.GetRectInParent().bottom);
}

// Edit > Undo and Redo reach the window through the main frame's WMX_UNDO
// and WMX_REDO: a change made through the main frame's undo point is taken
// back and made again; with nothing to take back the main frame beeps once.
TEST_F(GlyphWindowCase, UndoAndRedoThroughTheMainFrameReplaceTheWindowsGlyph) {
  FGEDIT* window = OpenFromFrame();
  ASSERT_NE(window, nullptr);
  CEditWnd* view = window->view();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->HasGlyph());
  const int32_t index = view->glyphIndex;
  ASSERT_GT(view->glyph->NodeCount(), 0);
  const SPOINT before = view->glyph->GetNode(0)->Point(0, 0, 1);
  const SPOINT moved = SPOINT::Wrap(before.x + 37, before.y - 11);

  testing_ui::ClearEventSoundRequests();
  frame_->Send(WMX_UNDO);
  EXPECT_EQ(testing_ui::EventSoundRequests(), std::vector<std::string>{"beep"});

  frame_->Send(WMX_BEFOREGLYPHCHANGE, ui::WPARAM(index), 1);
  view->glyph->GetNode(0)->SetPoint(0, moved, 0, 1);
  frame_->Send(WMX_GLYPHCHANGED, ui::WPARAM(index), reinterpret_cast<ui::LPARAM>(view));
  EXPECT_TRUE(window->CanUndo());

  testing_ui::ClearEventSoundRequests();
  frame_->Send(WMX_UNDO);
  EXPECT_TRUE(testing_ui::EventSoundRequests().empty());
  ASSERT_EQ(view->glyph, font_->GetGlyph(index));
  EXPECT_EQ(view->glyph->GetNode(0)->Point(0, 0, 1), before);
  // The tool was told and is still there.
  ASSERT_NE(view->currentTool(), nullptr);

  frame_->Send(WMX_REDO);
  EXPECT_TRUE(testing_ui::EventSoundRequests().empty());
  EXPECT_EQ(font_->GetGlyph(index)->GetNode(0)->Point(0, 0, 1), moved);
  frame_->Send(WMX_REDO);
  EXPECT_EQ(testing_ui::EventSoundRequests(), std::vector<std::string>{"beep"});
}

// Two windows on one glyph: undoing the glyph's creation in one deletes the
// glyph, and the other, told through the main frame, lets go of it before
// anything of it is read again.
TEST_F(GlyphWindowCase, UndoingAGlyphsCreationLeavesNoOtherWindowOnTheDeletedGlyph) {
  FGEDIT* first = OpenFromFrame();
  ASSERT_NE(first, nullptr);
  FGEDIT* second = NewEditWindow();
  ASSERT_NE(second, nullptr);
  ASSERT_NE(second, first);
  ASSERT_EQ(Glyph(first), glyphA_);
  ASSERT_EQ(Glyph(second), glyphA_);
  ASSERT_EQ(second->view()->glyph, font_->GetGlyph(glyphA_));

  font_->undo->Push(nullptr, glyphA_, 1);
  ASSERT_TRUE(first->Undo());
  EXPECT_EQ(font_->GetGlyph(glyphA_), nullptr);
  for (FGEDIT* window : {first, second}) {
    ASSERT_TRUE(ui::IsWindow(window));
    EXPECT_EQ(window->view()->glyph, nullptr);
    EXPECT_EQ(window->view()->painter.glyph, nullptr);
    EXPECT_FALSE(window->HasGlyph());
  }
  // Both still draw, now without a glyph.
  testing_ui::RunUntilIdle();
}

// What the main frame asks through the hooks: the view's glyph and tool,
// and the layer, snap and lock words set through the frame's setters. A
// style from the preferences leaves the bits only the view keeps.
TEST_F(GlyphWindowCase, TheHooksReadAndSetTheViewsWords) {
  FGEDIT* window = OpenFromFrame();
  ASSERT_NE(window, nullptr);
  auto* hooks = dynamic_cast<GLYPH_WINDOW_HOOKS*>(static_cast<ui::MDIChildWindow*>(window));
  ASSERT_EQ(hooks, window);
  EXPECT_EQ(frame_->ActiveGlyphHooks(), hooks);
  CEditWnd* view = window->view();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(hooks->GlyphView(), view);
  EXPECT_EQ(hooks->ViewGlyph(), view->glyph);
  EXPECT_EQ(hooks->ToolMode(), 0);
  EXPECT_EQ(hooks->ToolPromptId(), 0);

  constexpr uint32_t kViewOnly = 0x01000000u | 0x800u | 0x200u;
  view->context.flags = 0x01000000u | 0x200u | 0x1u | 0x10000u;
  hooks->SetViewPaintStyle(0x1u | 0x40000u | 0x800u);
  EXPECT_EQ(view->context.flags, 0x01000000u | 0x200u | 0x1u | 0x40000u);
  EXPECT_EQ(hooks->ViewLayerFlags(), view->context.flags);
  EXPECT_EQ(uint32_t(g_Options->PaintStyleEx) & kViewOnly, 0u);
  EXPECT_EQ(uint32_t(g_Options->PaintStyleEx), 0x1u | 0x40000u);

  struct Case {
    const char* name;
    uint32_t before;
    uint32_t asked;
    uint32_t after;
  };
  const Case cases[] = {
      {"bits set and cleared at once", 0x0005, 0x0012, 0x0012},
      {"the same word changes nothing", 0x0108, 0x0108, 0x0108},
      {"everything cleared", 0x03FF, 0, 0},
      {"bits above the word are not kept", 0, 0x10001, 0x0001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view->context.snap = uint16_t(c.before);
    hooks->SetViewSnapStyle(c.asked);
    EXPECT_EQ(hooks->ViewSnapFlags(), c.after);
    view->lockFlags = uint16_t(c.before);
    hooks->SetViewLockStyle(c.asked);
    EXPECT_EQ(view->lockFlags, c.after);
  }
  // The Layers panel's locks reach the view through the main frame.
  frame_->Send(WMX_UICOMMAND, 18, 0x24);
  EXPECT_EQ(view->lockFlags, 0x24);
  EXPECT_EQ(g_Options->LockStyleEx, 0x24);

  hooks->SetViewGridSteps(25, 40000);
  EXPECT_EQ(view->context.gridX, 25);
  EXPECT_EQ(view->context.gridY, INT16_MAX);

  // Without a tool the kind is -1; the edit tool is kind 0.
  window->DeleteTools();
  EXPECT_EQ(hooks->ToolKind(), -1);
  window->StartEditTool();
  EXPECT_EQ(hooks->ToolKind(), 0);
}

// Glyph indexes from outside are checked; a font before the window's that
// closes moves its index down, a later one changes nothing, and its own
// font's closing empties the view and closes the window.
TEST_F(GlyphWindowCase, GlyphIndexesAreCheckedAndClosedFontsFollowed) {
  apptest::AddEmptyFont("Earlier", 2);
  FGEDIT* window = OpenFromFrame();
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->fontIndex, 1);
  ASSERT_NE(window->view(), nullptr);
  const int32_t shown = Glyph(window);
  ASSERT_GE(shown, 0);
  const std::string title = window->GetText();
  for (const ui::WPARAM wild : {ui::WPARAM(intptr_t(-1)), ui::WPARAM(font_->GlyphCount()),
                                ui::WPARAM(intptr_t(-77777)), ui::WPARAM(0x7FFFFFFF)}) {
    window->Send(WMX_GOTOGLYPH, wild);
    EXPECT_EQ(Glyph(window), shown) << intptr_t(wild);
    EXPECT_EQ(window->GetText(), title);
  }

  g_FontRegistry.RemoveFont(0);
  EXPECT_EQ(window->Send(WMX_CLOSEFONT, 0), 0);
  EXPECT_EQ(window->fontIndex, 0);
  EXPECT_EQ(window->Send(WMX_GETFONT, 0), 0);
  EXPECT_EQ(window->Send(WMX_CLOSEFONT, 1), 0);
  EXPECT_EQ(window->fontIndex, 0);
  EXPECT_EQ(Glyph(window), shown);

  EXPECT_EQ(window->Send(WMX_CLOSEFONT, 0), 1);
  EXPECT_EQ(window->fontIndex, -1);
  EXPECT_EQ(window->view()->currentTool(), nullptr);
  EXPECT_EQ(window->view()->font, nullptr);
  EXPECT_EQ(window->glyphsBar.font(), nullptr);
  testing_ui::RunUntilIdle();
  for (ui::MDIChildWindow* child : frame_->client()->MDIChildren())
    EXPECT_EQ(dynamic_cast<FGEDIT*>(child), nullptr);
}

// The edit tool keeps the Edit bar in step with its life: switching the
// tools off hides it, the edit tool back shows it again where it was.
TEST_F(GlyphWindowCase, TheEditBarShowsWhileTheEditToolLives) {
  FGEDIT* window = OpenFromFrame();
  ASSERT_NE(window, nullptr);
  CKIVToolBar& bar = window->editBar();
  ASSERT_TRUE(bar.IsVisible());
  const ui::Rect place = bar.GetWindowRect();

  window->DeleteTools();
  testing_ui::RunUntilIdle();
  EXPECT_FALSE(bar.IsVisible());
  window->StartEditTool();
  testing_ui::RunUntilIdle();
  EXPECT_TRUE(bar.IsVisible());
  EXPECT_EQ(bar.GetWindowRect(), place);
}

// The Edit bar's buttons are the edit modes: a click stores the button's
// mode, and at the next idle pass the bar checks that mode's button and no
// other. With the outline locked only Edit and Magic Wand stay enabled,
// and a node-adding mode falls back to Edit.
TEST_F(GlyphWindowCase, TheEditBarsButtonsChooseAndShowTheEditMode) {
  FGEDIT* window = OpenFromFrame();
  ASSERT_NE(window, nullptr);
  CKIVToolBar& bar = window->editBar();
  ASSERT_TRUE(bar.IsVisible());
  const int modeBefore = g_EditMode;
  const auto button = [&](uint32_t id) { return bar.GetButton(bar.CommandToIndex(id)); };
  // The program's idle pass, which the application installs.
  const auto idle = [] {
    testing_ui::RunUntilIdle();
    ui::IdleUpdateFrames();
  };
  const auto click = [&](uint32_t id) {
    ui::Rect item;
    bar.GetItemRect(bar.CommandToIndex(id), &item);
    ASSERT_FALSE(item.IsEmpty()) << id;
    testing_ui::Click(&bar, ui::Point{item.left + item.Width() / 2, item.top + item.Height() / 2});
    idle();
  };
  for (int mode : {edit_mode::kErase, edit_mode::kAddCurve, edit_mode::kEdit}) {
    SCOPED_TRACE(mode);
    click(kEditModeCommands[mode]);
    EXPECT_EQ(g_EditMode, mode);
    for (uint32_t id : kEditModeCommands) {
      ASSERT_NE(button(id), nullptr) << id;
      EXPECT_EQ(button(id)->IsChecked(), id == kEditModeCommands[mode]) << id;
      EXPECT_FALSE(button(id)->IsDisabled()) << id;
    }
  }

  click(kEditModeCommands[edit_mode::kAddCorner]);
  window->view()->lockFlags |= lock_bit::kOutline;
  idle();
  EXPECT_EQ(g_EditMode, edit_mode::kEdit);
  for (uint32_t id : kEditModeCommands) {
    const bool open = id == kEditModeCommands[edit_mode::kEdit] ||
                      id == kEditModeCommands[edit_mode::kMagicWand];
    EXPECT_EQ(button(id)->IsDisabled(), !open) << id;
  }
  window->view()->lockFlags &= uint16_t(~lock_bit::kOutline);
  g_EditMode = modeBefore;
}

// What the user left at the end of a session comes back in the next one:
// the Edit bar floated to a place of the screen and the Meter bar shown are
// written to the profile when the main frame closes, and the next
// session's glyph window floats its Edit bar there and shows its Meter bar.
TEST_F(GlyphWindowCase, TheBarsPlacesOutliveTheSession) {
  FGEDIT* window = OpenFromFrame();
  ASSERT_NE(window, nullptr);
  const ui::Point floated{300, 200};
  ASSERT_TRUE(ui::FloatControlBar(window, &window->editBar(), floated));
  window->Send(WMX_REQUEST, 2010);
  testing_ui::RunUntilIdle();
  ASSERT_NE(window->meterBar(), nullptr);
  ASSERT_TRUE(window->meterBar()->IsVisible());

  frame_->Send(ui::msg::kClose);
  testing_ui::RunUntilIdle();
  ASSERT_FALSE(ui::IsWindow(frame_.get()));
  const SettingsStore stored = SettingsFile();
  EXPECT_EQ(stored.GetInt("General", "Edit_BarFloat", -5), 1);
  EXPECT_EQ(stored.GetInt("General", "Edit_BarPosX", -5), floated.x);
  EXPECT_EQ(stored.GetInt("General", "Edit_BarPosY", -5), floated.y);
  EXPECT_EQ(stored.GetInt("General", "Meter_BarVisible", -5), 1);
  frame_.reset();

  FGEDIT* next = OpenFromFrame();
  ASSERT_NE(next, nullptr);
  ASSERT_TRUE(next->editBar().IsFloating());
  const ui::MiniDockFrameWindow* floating = ui::FloatingFrameOf(&next->editBar());
  ASSERT_NE(floating, nullptr);
  EXPECT_EQ(floating->GetWindowRect().left, floated.x);
  EXPECT_EQ(floating->GetWindowRect().top, floated.y);
  ASSERT_NE(next->meterBar(), nullptr);
  EXPECT_TRUE(next->meterBar()->IsVisible());
}

}  // namespace main_frame_glyph_window_test
