// The family-name check on a real display, against a shop server of the
// test's own on the loopback: the fixture's two fonts listed, the first
// selected, and its sample picture in the pane. The screen shows exactly
// the dialog's own image (font_shop_dialog_window.png beside
// font_shop_dialog_shot.png in the working folder). Needs a display and
// imagemagick; skipped otherwise.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "appkit/font_shop_dialog.h"
#include "font_shop_fixtures.h"
#include "platform/controls_listview.h"
#include "platform/window.h"
#include "screen_main_window.h"
#include "support/loopback_server.h"
#include "support/screen_capture.h"

namespace {

class ShopScreen : public ScreenDialogTest {
 protected:
  ShopScreen() : ScreenDialogTest("SxShopScreenMain") {}
};

TEST_F(ShopScreen, TheFixturesListAndTheFirstFontsSample) {
  const std::string png = shop_fixtures::SamplePng(360, 48);
  ASSERT_FALSE(png.empty());
  loopback::LoopbackServer server([&png](const std::string& request) {
    if (shop_fixtures::RequestTarget(request).starts_with("/fontnav/fontsample?"))
      return shop_fixtures::Reply(200, png, "", "image/png");
    return shop_fixtures::Reply(200, "2,101,Alpha Sans,TrueType,102,Beta,OpenType");
  });
  shop_fixtures::ShopSettingsScope settings(server.Url(""));
  CMyFontsDlg dialog(&main_);
  dialog.familyName = "Alpha";
  ASSERT_TRUE(dialog.Create(&main_));
  ui::PumpPendingMessages();
  ui::ListView* list = dialog.resultList();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetItemCount(), 2);
  ASSERT_NE(dialog.browser.picture(), nullptr);
  dialog.Show(ui::sw::kShow);
  EXPECT_EQ(screencap::CompareWindowWithScreen(&dialog, "font_shop_dialog"), "0");
}

}  // namespace
