// The glyph class dialog on a real display over a small font whose glyph "A"
// belongs to some of its classes, a row of the available list selected (so
// the add button shows enabled, the remove button disabled): the screen shows
// exactly the dialog's own image (glyph_class_dialog_window.png beside
// glyph_class_dialog_shot.png in the working folder). Needs a display and
// imagemagick; skipped otherwise.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "appkit/glyph_class_dialog.h"
#include "model/font.h"
#include "model/glyph.h"
#include "platform/application.h"
#include "platform/controls_lists.h"
#include "platform/window_testing.h"
#include "support/screen_capture.h"
#include "screen_main_window.h"

namespace {

using ui::Rect;

class GlyphClassScreen : public ScreenDialogTest {
 protected:
  GlyphClassScreen() : ScreenDialogTest("SxGlyphClassScreenMain") {}
};

TEST_F(GlyphClassScreen, ClassesOfGlyphAWithAnAvailableRowSelected) {
  FONT font(1);
  for (const char* name : {"A", "B", "C", "a", "b"}) {
    auto* g = new GLYPH(1);
    g->SetName(name);
    font.glyphs.Append(&g, 1);
  }
  for (const char* text : {"caps: A' B C", "lowercase: a b", "_kernA: A' Aacute Agrave",
                           "vowels: A a E e", "round: C O", "straight: B D E", "figures: one two"})
    font.classes.emplace_back(text);
  CGlyphClassDlg dialog(&main_);
  dialog.font = &font;
  dialog.glyph = font.glyphs.data()[0];
  ASSERT_TRUE(dialog.Create(&main_));
  auto* available =
      dynamic_cast<ui::ListBox*>(dialog.GetDlgItem(CGlyphClassDlg::kAvailableList));
  ASSERT_NE(available, nullptr);
  ASSERT_EQ(available->GetCount(), 4);
  // As a click selects it: the list tells the dialog, which updates the
  // buttons.
  available->SetCurSel(1);
  dialog.Send(ui::msg::kCommand,
              ui::MakeWParam(CGlyphClassDlg::kAvailableList, ui::lbn::kSelChange),
              reinterpret_cast<ui::LPARAM>(static_cast<ui::Window*>(available)));
  dialog.Show(ui::sw::kShow);
  EXPECT_EQ(screencap::CompareWindowWithScreen(&dialog, "glyph_class_dialog"), "0");
}

}  // namespace
