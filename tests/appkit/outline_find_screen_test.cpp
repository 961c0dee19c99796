// The Find And Replace dialog on a real display over NimbusSans-Regular (the
// fonts-urw-base35 Type 1 font, read by the program's Type 1 reader): the
// find piece is the outer contour of "o", the replacement the outer contour
// of "O", each in its sample; the screen shows exactly the dialog's own image
// (outline_find_dialog_window.png beside outline_find_dialog_shot.png in the
// working folder). Needs a display, imagemagick and the font; skipped
// otherwise.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "appkit/outline_find_dialog.h"
#include "appkit/wmx_messages.h"
#include "formats/t1_reader.h"
#include "model/contour.h"
#include "model/font.h"
#include "model/glyph.h"
#include "platform/application.h"
#include "platform/controls_basic.h"
#include "platform/window_testing.h"
#include "screen_main_window.h"
#include "support/screen_capture.h"

namespace {

constexpr const char* kFindScreenFont = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1";

// The stand-in main window, answering the current glyph.
class FindScreenMain : public ui::Window {
 public:
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == WMX_GETCURRENTGLYPH) return current;
    return ui::Window::WindowProc(message, wParam, lParam);
  }
  ui::LRESULT current = -1;
};

class OutlineFindScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kFindScreenFont)) GTEST_SKIP() << "needs fonts-urw-base35";
    const std::string missing = screencap::MissingForScreenshots();
    if (!missing.empty()) GTEST_SKIP() << missing;
    ui::testing::ResetPlatform();
    ui::testing::SetDialogBaseUnits({6, 13});
    ASSERT_TRUE(MakeScreenMainWindow(main_, "SxOutlineFindScreenMain"));
  }
  void TearDown() override {
    ui::SetMainWindow(nullptr);
    ui::testing::ResetPlatform();
  }
  // Selects the glyph's first contour and makes it the current glyph.
  void SelectFirstContour(FONT& font, const char* name) {
    int32_t index = -1;
    for (int32_t i = 0; i < font.GlyphCount() && index < 0; ++i)
      if (const GLYPH* g = font.GetGlyph(i); g && g->Name() && std::string(g->Name()) == name)
        index = i;
    ASSERT_GE(index, 0) << name;
    GLYPH* glyph = font.GetGlyph(index);
    glyph->UnselectAll();
    const int32_t end = glyph->ContourEnd(0);
    ASSERT_GT(end, 1) << name;
    for (int32_t i = 0; i <= end; ++i)
      glyph->GetNode(i)->header |= nSELECTED;
    main_.current = index;
  }

  FindScreenMain main_;
};

TEST_F(OutlineFindScreen, BothSamplesShowTheirPieces) {
  T1ISTREAM in(kFindScreenFont);
  FONT* read = nullptr;
  ASSERT_TRUE(in.good());
  ASSERT_EQ(in.ReadFont(&read, {}, 0), 1);
  std::unique_ptr<FONT> font(read);

  SelectFirstContour(*font, "o");
  ui::SetCursorPos(400, 300);
  CFindDialog dialog(&main_);
  dialog.font = font.get();
  ASSERT_TRUE(dialog.Create(&main_));
  ASSERT_GT(dialog.findPiece->NodeCount(), 2);
  SelectFirstContour(*font, "O");
  dialog.Send(ui::msg::kCommand,
              ui::MakeWParam(uint16_t(CFindDialog::kReplaceFromSelection), ui::bn::kClicked),
              reinterpret_cast<ui::LPARAM>(dialog.GetDlgItem(CFindDialog::kReplaceFromSelection)));
  ASSERT_GT(dialog.replacement->NodeCount(), 2);
  EXPECT_TRUE(dialog.GetDlgItem(CFindDialog::kReplaceButton)->IsEnabled());
  dialog.Show(ui::sw::kShow);
  EXPECT_EQ(screencap::CompareWindowWithScreen(&dialog, "outline_find_dialog"), "0");
}

}  // namespace
