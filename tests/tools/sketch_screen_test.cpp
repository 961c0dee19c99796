// The Sketch mode in a whole glyph window on a real display, started by the
// window's own command, on DejaVu Sans's "O": the imported sketch with its
// direction marks and the outline shown, one stroke selected and a new
// stroke in progress (sketch_tool_window.png: the two rings of curve points
// with their direction marks, the selected ring's points filled, and three
// new points with the square around the last); a rotation in the middle of
// its drag (sketch_rotate.png: the selected ring turned about the anchor
// mark, the letter's outline where it was, the line from the anchor through
// the mouse); the selection copied through the display's clipboard
// and pasted back; the sketch turned into the outline. Needs a display,
// imagemagick and the DejaVu fonts; skipped otherwise.
#include <gtest/gtest.h>

#include "editors/edit_wnd.h"
#include "editors/editors_test_support.h"
#include "editors/glyph_window.h"
#include "editors/glyph_window_screen_host.h"
#include "editors/tool.h"
#include "framework/kiv_toolbar.h"
#include "model/glyph.h"
#include "platform/clipboard.h"
#include "platform/command.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "support/screen_capture.h"
#include "tools/edit_tool.h"
#include "tools/navigation_tools.h"
#include "tools/sketch_edit.h"
#include "tools/sketch_tool.h"

namespace sketch_screen_test {

constexpr ui::Rect kHostPlace{20, 20, 820, 700};

class SketchWindowScreen : public editorstest::GlyphWindowScreenTest {
 protected:
  void SetUp() override {
    GlyphWindowScreenTest::SetUp();
    if (!started_) return;
    RegisterNavigationTools();
    RegisterEditingTools();
    savedMode_ = sketch::g_Mode;
    savedMarks_ = sketch::g_ShowMarks;
    savedOutline_ = sketch::g_ShowOutline;
  }
  void TearDown() override {
    if (started_) {
      sketch::g_Mode = savedMode_;
      sketch::g_ShowMarks = savedMarks_;
      sketch::g_ShowOutline = savedOutline_;
    }
    GlyphWindowScreenTest::TearDown();
  }
  static ui::Point At(const CEditWnd* view, int32_t x, int32_t y) {
    return ui::Point{view->mapping()->ToScreenX(x), view->mapping()->ToScreenY(y)};
  }
  void Shoot(CEditWnd* view, const char* name) {
    view->Invalidate(nullptr, true);
    view->Update();
    if (screencap::ShowFrame(&host_)) screencap::Screenshot(kHostPlace, name);
  }
  int32_t savedMode_ = 1;
  bool savedMarks_ = false;
  bool savedOutline_ = false;
};

TEST_F(SketchWindowScreen, DrawsRotatesCopiesAndConvertsTheSketchOfALetter) {
  Store("Drawing_BarFloat", 0);
  FGEDIT* window = ShowDejaVuGlyphWindow(kHostPlace, "O", ui::Rect{0, 0, 640, 560});
  ASSERT_NE(window, nullptr);
  CEditWnd* view = window->view();
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->mapping(), nullptr);

  window->Send(ui::msg::kCommand, ui::MakeWParam(33291, 0), 0);
  auto* tool = dynamic_cast<ICTOOL*>(view->currentTool());
  ASSERT_NE(tool, nullptr);
  ui::testing::RunUntilIdle();
  // The modes' buttons are on the edit bar, the tool's own commands on its
  // bar.
  EXPECT_TRUE(window->editBar().IsVisible());
  ASSERT_NE(tool->sketchBar(), nullptr);
  EXPECT_TRUE(tool->sketchBar()->IsVisible());
  // The letter's two rings became the sketch, stored in the glyph.
  SKETCH& s = tool->sketch;
  ASSERT_GT(s.Count(), 8);
  int strokes = 0;
  for (int32_t i = 0; i < s.Count(); ++i)
    strokes += s.IsStrokeStart(i);
  EXPECT_EQ(strokes, 2);
  std::vector<SKETCHRECORD> stored;
  view->glyph->GetSketchData(&stored);
  EXPECT_EQ(int32_t(stored.size()), s.Count());

  // Marks and the outline on, one ring selected, and a stroke of curve
  // points begun beside the letter.
  sketch::g_ShowMarks = sketch::g_ShowOutline = false;
  window->Send(ui::msg::kCommand, ui::MakeWParam(ICTOOL::kCmdShowMarks, 0), 0);
  window->Send(ui::msg::kCommand, ui::MakeWParam(ICTOOL::kCmdShowOutline, 0), 0);
  ASSERT_TRUE(sketch::g_ShowMarks);
  ASSERT_TRUE(sketch::g_ShowOutline);
  sketchedit::SelectStroke(s, 0);
  window->Send(ui::msg::kCommand, ui::MakeWParam(ICTOOL::kCmdAddCurve, 0), 0);
  for (const auto& [x, y] : {std::pair{1750, 100}, std::pair{1900, 700}, std::pair{1700, 1300}}) {
    const ui::Point p = At(view, x, y);
    tool->OnLButtonDown(ui::mk::kLButton, p.x, p.y);
    tool->OnLButtonUp(0, p.x, p.y);
  }
  EXPECT_TRUE(s.strokeInProgress);
  EXPECT_EQ(s.Count(), int32_t(stored.size()) + 3);
  Shoot(view, "sketch_tool_window.png");
  tool->OnRButtonDown(ui::mk::kRButton, At(view, -300, -300).x, At(view, -300, -300).y);
  EXPECT_FALSE(s.strokeInProgress);

  // A rotation of the selection about the letter's middle, mid-drag.
  window->Send(ui::msg::kCommand, ui::MakeWParam(ICTOOL::kCmdRotate, 0), 0);
  const std::vector<SKETCHPOINT> before = s.points;
  const ui::Point centre = At(view, 640, 700);
  tool->OnLButtonDown(ui::mk::kLButton, centre.x, centre.y);
  const ui::Point turn = At(view, 1000, 1000);
  tool->OnMouseMove(ui::mk::kLButton, turn.x, turn.y);
  EXPECT_NE(s.points[0].x, before[0].x);
  // Unselected points stay.
  EXPECT_EQ(s.points[size_t(s.Count() - 1)].x, before[size_t(s.Count() - 1)].x);
  Shoot(view, "sketch_rotate.png");
  tool->OnLButtonUp(0, turn.x, turn.y);
  EXPECT_FALSE(tool->dragging);

  // Copy and paste through the display's clipboard: the copies come back
  // selected, the originals not.
  const int32_t selected = sketchedit::CountSelected(s);
  ASSERT_GT(selected, 0);
  const int32_t count = s.Count();
  window->Send(ui::msg::kCommand, ui::MakeWParam(ICTOOL::kCmdCopy, 0), 0);
  ui::testing::RunUntilIdle();
  ASSERT_TRUE(ui::ClipboardHas(ui::ClipboardFormatByName("SX Drawing")));
  window->Send(ui::msg::kCommand, ui::MakeWParam(ICTOOL::kCmdPaste, 0), 0);
  EXPECT_EQ(s.Count(), count + selected);
  EXPECT_EQ(sketchedit::CountSelected(s), selected);
  EXPECT_TRUE(s.points[size_t(count)].selected);
  EXPECT_FALSE(s.points[0].selected);

  // The sketch becomes the outline: one contour per stroke.
  window->Send(ui::msg::kCommand, ui::MakeWParam(ICTOOL::kCmdReplaceOutline, 0), 0);
  int contours = 0;
  for (int32_t i = 0; i < s.Count(); ++i)
    contours += s.IsStrokeStart(i);
  ASSERT_GT(view->glyph->NodeCount(), 0);
  EXPECT_EQ(view->glyph->GetContourIndex(view->glyph->NodeCount() - 1) + 1, contours);

  // Another main tool ends the mode; the sketch stays in the glyph.
  window->Send(ui::msg::kCommand, ui::MakeWParam(32847, 0), 0);
  EXPECT_EQ(dynamic_cast<ICTOOL*>(view->currentTool()), nullptr);
  ui::testing::RunUntilIdle();
  view->glyph->GetSketchData(&stored);
  EXPECT_EQ(int32_t(stored.size()), count + selected);
}

}  // namespace sketch_screen_test
