// The glyph note on a real display: in edit mode with a two-line text, the
// screen shows exactly its own image over the whole window, its painted
// frame and title strip included (glyph_note_window.png and
// glyph_note_shot.png in the working folder); pressing on the strip and
// dragging moves it, dragging its left border widens it, and the widened
// note is on the screen as it paints itself (glyph_note_widened_*.png).
// Needs a display and imagemagick; skipped otherwise.
#include <gtest/gtest.h>

#include <memory>

#include "appkit/glyph_note_dialog.h"
#include "platform/application.h"
#include "platform/window_testing.h"
#include "support/screen_capture.h"
#include "views/draw_resources.h"

namespace {

using ui::Point;
using ui::Rect;
namespace testing_ = ui::testing;

class GlyphNoteScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string missing = screencap::MissingForScreenshots();
    if (!missing.empty()) GTEST_SKIP() << missing;
    testing_::ResetPlatform();
    testing_::SetDialogBaseUnits({6, 13});
    ui::SetSystemMetric(ui::sm::kCySmCaption, 16);
    resources_ = DRAWRESOURCES::Build();
    g_DrawResources = resources_.get();
    CNoteDlg::SetRememberedSize({200, 200});
    ui::WindowClass cls;
    cls.name = "SxNoteScreenOwner";
    cls.backgroundColor = ui::color::kWindow + 1;
    ui::RegisterWindowClass(cls);
    ASSERT_TRUE(owner_.Create("SxNoteScreenOwner", "Glyph", ui::ws::kPopup | ui::ws::kVisible, 0,
                              Rect{20, 20, 320, 320}, nullptr, 0));
    ui::SetMainWindow(&owner_);
  }
  void TearDown() override {
    ui::SetMainWindow(nullptr);
    testing_::ResetPlatform();
    g_DrawResources = nullptr;
    CNoteDlg::SetRememberedSize({200, 200});
  }
  // A left-button drag from a point of the window rectangle, queued whole
  // before the move and size loop reads it.
  static void DragFrame(CNoteDlg& note, Point local, int32_t dx, int32_t dy) {
    const Rect wr = note.GetWindowRect();
    const Point from{wr.left + local.x, wr.top + local.y};
    const Point to{from.x + dx, from.y + dy};
    testing_::MouseMove(from);
    testing_::MouseDown(testing_::Button::kLeft, from);
    testing_::MouseMove(to);
    testing_::MouseUp(testing_::Button::kLeft, to);
    testing_::RunUntilIdle();
  }
  std::unique_ptr<DRAWRESOURCES> resources_;
  ui::Window owner_;
};

TEST_F(GlyphNoteScreen, ShownAsItsOwnImageMovedByTheStripAndWidenedByTheLeftBorder) {
  CNoteDlg note(&owner_);
  note.text = "Stem too thin\r\nat the crossbar";
  note.x = 360;
  note.y = 60;
  ASSERT_TRUE(note.Create(&owner_));
  note.Show(ui::sw::kShow);
  ASSERT_TRUE(screencap::ShowFrame(&note));
  ASSERT_EQ(note.GetWindowRect(), (Rect{360, 60, 560, 260}));
  EXPECT_EQ(screencap::CompareWindowWithScreen(&note, "glyph_note"), "0");

  DragFrame(note, {60, 10}, 40, 30);
  EXPECT_EQ(note.GetWindowRect(), (Rect{400, 90, 600, 290}));

  DragFrame(note, {0, 100}, -50, 0);
  EXPECT_EQ(note.GetWindowRect(), (Rect{350, 90, 600, 290}));
  EXPECT_EQ(screencap::CompareWindowWithScreen(&note, "glyph_note_widened"), "0");
  note.Destroy();
  EXPECT_EQ(CNoteDlg::RememberedSize().cx, 250);
}

}  // namespace
