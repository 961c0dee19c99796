// The font audit popup on a real display, beside the mark of its finding in
// a window standing for the glyph view (font_audit_popup.png in the working
// folder, for a person to look at), and the popup on screen pixel for pixel
// as its own image. Needs a display and imagemagick; skipped otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "appkit/font_audit_dialog.h"
#include "model/audit_findings.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "model/viewtransform.h"
#include "platform/application.h"
#include "platform/window_testing.h"
#include "support/outline_fixtures.h"
#include "support/screen_capture.h"

namespace {

using ui::Point;
using ui::Rect;
namespace testing_ = ui::testing;

// The glyph view's stand-in: white, the outline's one line in black and the
// audit mark, a red ring, where the finding lies.
class AuditScreenView : public ui::Window {
 public:
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message != ui::msg::kPaint) return DefaultProc(message, wParam, lParam);
    ui::PaintInfo info;
    if (gfx::DrawContext* dc = BeginPaint(&info)) {
      const auto white = gfx::Brush::Solid(gfx::Rgb(255, 255, 255));
      dc->FillRect(GetClientRect(), white.get());
      const gfx::Pen ink(gfx::Pen::Style::kSolid, 1, gfx::Rgb(0, 0, 0));
      const gfx::Pen* oldPen = dc->SelectPen(&ink);
      dc->MoveTo(lineFrom.x, lineFrom.y);
      dc->LineTo(lineTo.x, lineTo.y);
      const gfx::Pen red(gfx::Pen::Style::kSolid, 2, gfx::Rgb(220, 0, 0));
      dc->SelectPen(&red);
      const auto none = gfx::Brush::Null();
      const gfx::Brush* oldBrush = dc->SelectBrush(none.get());
      dc->Ellipse(mark.x - 5, mark.y - 5, mark.x + 6, mark.y + 6);
      dc->SelectBrush(oldBrush);
      dc->SelectPen(oldPen);
    }
    EndPaint(&info);
    return 0;
  }
  Point lineFrom, lineTo, mark;
};

class FontAuditScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string missing = screencap::MissingForScreenshots();
    if (!missing.empty()) GTEST_SKIP() << missing;
    testing_::ResetPlatform();
    testing_::SetDialogBaseUnits({6, 13});
    ui::WindowClass cls;
    cls.name = "SxAuditScreenView";
    cls.backgroundColor = ui::color::kWindow + 1;
    ui::RegisterWindowClass(cls);
    ASSERT_TRUE(view_.Create("SxAuditScreenView", "Glyph", ui::ws::kPopup | ui::ws::kVisible, 0,
                             Rect{20, 20, 520, 380}, nullptr, 0));
    ui::SetMainWindow(&view_);
  }
  void TearDown() override {
    ui::SetMainWindow(nullptr);
    testing_::ResetPlatform();
  }
  AuditScreenView view_;
};

TEST_F(FontAuditScreen, PopupBesideItsMark) {
  ASSERT_NE(g_Options, nullptr);
  ASSERT_TRUE(g_Options->SystemVersion4);
  // A line that is nearly horizontal; its finding lies half way along.
  GLYPH glyph(1);
  fixtures::BuildOutline(glyph, "M 0,0; L 400,8");
  VIEWTRANSFORM transform;
  transform.xOffset = 40;
  transform.yOffset = 200;
  transform.xScale = 0.5;
  transform.yScale = -0.5;
  GEOMCONTEXT context;
  context.view = &transform;
  FA_BASE finding;
  finding.name = 45014;
  finding.description = 45015;
  finding.Set(1, 0.5);

  CFontAuditDlg dialog(&view_, &finding, &glyph, context);
  view_.lineFrom = {transform.ToScreenX(0), transform.ToScreenY(0)};
  view_.lineTo = {transform.ToScreenX(400), transform.ToScreenY(8)};
  view_.mark = {transform.ToScreenX(200), transform.ToScreenY(4)};
  // The view is on the display first, as it is when the user clicks a mark.
  ASSERT_TRUE(screencap::ShowFrame(&view_));
  ASSERT_TRUE(dialog.Create(&view_));
  dialog.Show(ui::sw::kShow);
  ASSERT_TRUE(screencap::ShowFrame(&dialog));

  const Point mark = view_.ClientToScreen(view_.mark);
  const Rect popup = dialog.GetWindowRect();
  EXPECT_EQ(popup.left, mark.x + 12);
  EXPECT_EQ(popup.top, mark.y + 12);
  const Rect shown = view_.GetWindowRect();
  const Rect both{shown.left, shown.top, std::max(shown.right, popup.right),
                  std::max(shown.bottom, popup.bottom)};
  EXPECT_TRUE(screencap::Screenshot(both, "font_audit_popup.png"));
  EXPECT_EQ(screencap::CompareWindowWithScreen(&dialog, "font_audit"), "0");
  dialog.Destroy();
}

}  // namespace
