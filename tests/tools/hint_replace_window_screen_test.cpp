// The Type 1 hinting tool in a whole glyph window on a real display, started
// by the window's own command as the menu starts it: DejaVu Sans's "R"
// (corrected to cubic curves without the question) with three stem hints
// and a replacement program of two groups, the tool's toolbar docked on the
// left where the profile placed it, and the preview frame floating beside
// the window. The host frame is photographed (hint_replace_window.png).
// Needs a display, imagemagick and the DejaVu fonts; skipped otherwise.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "appkit/wmx_messages.h"
#include "editors/editors_test_support.h"
#include "editors/glyph_window.h"
#include "editors/glyph_window_screen_host.h"
#include "editors/tool.h"
#include "framework/kiv_toolbar.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/hints.h"
#include "model/program_options.h"
#include "platform/docking.h"
#include "platform/mdi.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "registry/font_registry.h"
#include "settings/settings_store.h"
#include "support/screen_capture.h"
#include "support/t1_fixtures.h"
#include "tools/edit_tool.h"
#include "tools/hint_preview_frame.h"
#include "tools/hint_replace_tool.h"
#include "tools/navigation_tools.h"

namespace hint_replace_window_screen_test {

constexpr ui::Rect kHostPlace{20, 20, 1020, 800};
constexpr ui::Rect kWindowPlace{0, 0, 640, 600};

int AlwaysCorrect(int* always) {
  *always = 0;
  return 1;
}

class HintReplaceWindowScreen : public editorstest::GlyphWindowScreenTest {
 protected:
  void SetUp() override {
    GlyphWindowScreenTest::SetUp();
    if (!started_) return;
    g_Options->EditRulers = 1;
    RegisterNavigationTools();
    RegisterEditingTools();
    savedQuestion_ = SetHintCorrectionQuestion(AlwaysCorrect);
  }
  void TearDown() override {
    if (started_) SetHintCorrectionQuestion(savedQuestion_);
    GlyphWindowScreenTest::TearDown();
  }

  FGEDIT* OpenWindow() { return ShowDejaVuGlyphWindow(kHostPlace, "R", kWindowPlace); }

  HINT_CORRECTION_QUESTION savedQuestion_ = nullptr;
};

TEST_F(HintReplaceWindowScreen, TheToolStandsInTheWindowWithItsBarAndPreview) {
  fixtures::T1ProgramFolderScope programFolder;
  Store("HR_BarFloat", 0);
  Store("HR_BarDock", hint_replace::kDefaultDock);
  Store("HR_BarPosX", 0);
  Store("HR_BarPosY", 0);
  Store("ATM_PreviewShow", 1);
  Store("ATM_PreviewPosX", kHostPlace.left + kWindowPlace.right + 20);
  Store("ATM_PreviewPosY", kHostPlace.top + 80);
  FGEDIT* window = OpenWindow();
  ASSERT_NE(window, nullptr);
  CEditWnd* view = window->view();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->HasGlyph());
  GLYPH* g = view->glyph;
  // Stems of DejaVu Sans's "R" (2048 units): the baseline and cap bars,
  // the bowl's bar and the vertical stem; the first group holds the
  // baseline, cap and stem hints, the second, from the middle node on, the
  // bowl's bar instead of the cap.
  g->hints = std::make_unique<HINTSET>(1);
  for (SHINT h : {SHINT(0, 186), SHINT(1307, 186), SHINT(655, 183)})
    g->hints->hhints.Append(&h, 1);
  const SHINT v(201, 202);
  g->hints->vhints.Append(&v, 1);

  ASSERT_EQ(window->StartType1HintingTool(), 1);
  auto* tool = dynamic_cast<HINTREPLACETOOL*>(view->currentTool());
  ASSERT_NE(tool, nullptr);
  const int32_t middle = g->NodeCount() / 2;
  for (REPLACERECORD r :
       std::vector<REPLACERECORD>{{1, 0}, {1, 1}, {2, 0}, {255, middle}, {1, 0}, {1, 2}, {2, 0}})
    g->hints->replaceTable.Append(&r, 1);
  tool->OnGlyphChanged();
  tool->ShowPreview(true);
  ASSERT_NE(tool->toolBar(), nullptr);
  EXPECT_TRUE(tool->toolBar()->IsVisible());
  EXPECT_FALSE(tool->toolBar()->IsFloating());
  EXPECT_EQ(ui::LastDockBarId(tool->toolBar()), hint_replace::kDefaultDock);
  ui::testing::RunUntilIdle();
  view->Invalidate(nullptr, true);
  view->Update();
  if (tool->previewFrame() != nullptr) screencap::ShowFrame(tool->previewFrame());
  ASSERT_TRUE(screencap::ShowFrame(&host_));
  EXPECT_TRUE(screencap::Screenshot(
      ui::Rect{kHostPlace.left, kHostPlace.top, kHostPlace.right + 380, kHostPlace.bottom},
      "hint_replace_window.png"));
  window->StartType1HintingTool();  // the command again ends the tool
  EXPECT_EQ(dynamic_cast<HINTREPLACETOOL*>(view->currentTool()), nullptr);
}

}  // namespace hint_replace_window_screen_test
