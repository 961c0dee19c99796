// The font audit popup: where it opens beside its point (and on the other
// side near the right edge, pushed up near the bottom), its texts, which
// findings it offers to fix, its results, and that it stays shut on older
// systems.
#include "appkit/font_audit_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "appkit_test_support.h"
#include "model/audit_findings.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "model/string_table.h"
#include "model/viewtransform.h"
#include "platform/controls_basic.h"
#include "support/dialog_host.h"
#include "support/outline_fixtures.h"

namespace {

using apptest::Center;
using ui::Point;
using ui::Rect;
namespace testing_ = ui::testing;

// The semi-horizontal finding's texts in the string table.
constexpr int32_t kAuditSemiHorizontal = 45014;
constexpr int32_t kAuditSemiHorizontalInfo = 45015;
// Any text of the table for the message form.
constexpr int32_t kAuditMessageText = 45003;

// A finding the audit could report but cannot repair.
class AuditUnfixableFinding : public FA_BASE {
 public:
  int CanBeFixed() const override { return 0; }
};

class FontAuditDialog : public apptest::AppTest {
 protected:
  void SetUp() override {
    apptest::AppTest::SetUp();
    apptest::RegisterTestClass();
    // A view inside the main window, so that its client origin is neither
    // the screen's nor the main window's.
    ASSERT_TRUE(view_.Create("SxAppTestWindow", "", ui::ws::kChild | ui::ws::kVisible, 0,
                             Rect{30, 40, 530, 440}, &main_, 100));
    // 0.5 pixels per unit, y up from screen row 300.
    transform_.xOffset = 100;
    transform_.yOffset = 300;
    transform_.xScale = 0.5;
    transform_.yScale = -0.5;
    context_.view = &transform_;
    fixtures::BuildOutline(glyph_, "M 0,0; L 400,8");
    if (g_Options) systemVersion4_ = g_Options->SystemVersion4;
  }
  void TearDown() override {
    if (g_Options) g_Options->SystemVersion4 = systemVersion4_;
    apptest::AppTest::TearDown();
  }
  // Half way along the line: font (200, 4), view pixel (200, 298).
  void PlaceOnLine(FA_BASE& finding) {
    finding.name = kAuditSemiHorizontal;
    finding.description = kAuditSemiHorizontalInfo;
    finding.Set(1, 0.5);
  }
  // A full-screen area of a known size, so that the edge rules are exact.
  static void FixArea(int32_t width, int32_t height) {
    ui::SetSystemMetric(ui::sm::kCxFullScreen, width);
    ui::SetSystemMetric(ui::sm::kCyFullScreen, height);
  }

  ui::Window view_;
  VIEWTRANSFORM transform_;
  GEOMCONTEXT context_;
  GLYPH glyph_{1};
  int32_t systemVersion4_ = 1;
};

TEST_F(FontAuditDialog, AFindingOpensItBesideItsMarkWithItsTexts) {
  FA_BASE finding;
  PlaceOnLine(finding);
  CFontAuditDlg dialog(&view_, &finding, &glyph_, context_);
  const Point mark = view_.ClientToScreen(Point{200, 298});
  EXPECT_EQ(finding.GetPosition(), (IPOINT{200, 4}));
  EXPECT_EQ(dialog.place().x, mark.x + 12);
  EXPECT_EQ(dialog.place().y, mark.y + 12);
  ASSERT_TRUE(dialog.Create(&main_));
  EXPECT_EQ(dialog.GetWindowRect().left, mark.x + 12);
  EXPECT_EQ(dialog.GetWindowRect().top, mark.y + 12);
  EXPECT_EQ(dialog.GetDlgItemText(1483), StringFromTable(kAuditSemiHorizontal));
  EXPECT_EQ(dialog.GetDlgItemText(1482), StringFromTable(kAuditSemiHorizontalInfo));
  EXPECT_EQ(dialog.GetText(), "FontAudit");
  EXPECT_EQ(dialog.GetDlgItemText(1), "&Fix");
  EXPECT_EQ(dialog.GetDlgItemText(3), "Fix &All");
  EXPECT_EQ(dialog.GetDlgItemText(2), "Cancel");
  dialog.Destroy();
}

TEST_F(FontAuditDialog, NearTheRightEdgeItOpensLeftOfThePointAndNearTheBottomItMovesUp) {
  FixArea(1000, 700);
  // The popup's size, from one opened where it fits.
  CFontAuditDlg probe(app_dialog::kFontAudit, &main_, 10, 10, kAuditMessageText);
  ASSERT_TRUE(probe.Create(&main_));
  const int32_t w = probe.GetWindowRect().Width();
  const int32_t h = probe.GetWindowRect().Height();
  probe.Destroy();
  const Point origin = main_.ClientToScreen(Point{0, 0});

  struct Case {
    const char* name;
    Point screen;  // the point the popup belongs to
    Rect expected;
  };
  // Right of and below the point while it fits; its right edge 12 pixels
  // left of the point when it would leave the area; its bottom row one
  // above the area's last when it would leave at the bottom.
  const int32_t fitX = 1000 - 12 - w;  // the right edge meets the area's
  const int32_t fitY = 700 - 12 - h;
  const Case cases[] = {
      {"fits", {300, 200}, {312, 212, 312 + w, 212 + h}},
      {"touches both edges", {fitX, fitY}, {1000 - w, 700 - h, 1000, 700}},
      {"one pixel past the right edge",
       {fitX + 1, 200},
       {fitX + 1 - 12 - w, 212, fitX + 1 - 12, 212 + h}},
      {"one pixel past the bottom", {300, fitY + 1}, {312, 699 - h, 312 + w, 699}},
      {"in the bottom right corner", {990, 690}, {978 - w, 699 - h, 978, 699}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CFontAuditDlg dialog(app_dialog::kFontAudit, &main_, c.screen.x - origin.x,
                         c.screen.y - origin.y, kAuditMessageText);
    EXPECT_EQ(dialog.place().x, c.screen.x + 12);
    EXPECT_EQ(dialog.place().y, c.screen.y + 12);
    ASSERT_TRUE(dialog.Create(&main_));
    const Rect r = dialog.GetWindowRect();
    EXPECT_EQ(r.left, c.expected.left);
    EXPECT_EQ(r.top, c.expected.top);
    EXPECT_EQ(r.right, c.expected.right);
    EXPECT_EQ(r.bottom, c.expected.bottom);
    dialog.Destroy();
  }
}

TEST_F(FontAuditDialog, FixIsOfferedOnlyForAFindingThatCanBeFixed) {
  FA_BASE fixable;
  AuditUnfixableFinding unfixable;
  struct Case {
    const char* name;
    FA_BASE* finding;  // null: the message form
    bool fixEnabled;
  };
  const Case cases[] = {
      {"a finding that can be fixed", &fixable, true},
      {"a finding that cannot", &unfixable, false},
      {"a plain message", nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CFontAuditDlg> dialog;
    if (c.finding) {
      PlaceOnLine(*c.finding);
      dialog = std::make_unique<CFontAuditDlg>(&view_, c.finding, &glyph_, context_);
    } else {
      dialog =
          std::make_unique<CFontAuditDlg>(app_dialog::kFontAudit, &view_, 5, 5, kAuditMessageText);
    }
    ASSERT_TRUE(dialog->Create(&main_));
    EXPECT_EQ(dialog->GetDlgItem(1)->IsEnabled(), c.fixEnabled);
    EXPECT_TRUE(dialog->GetDlgItem(3)->IsEnabled());
    if (!c.finding) {
      EXPECT_EQ(dialog->GetDlgItemText(1482), StringFromTable(kAuditMessageText));
      EXPECT_EQ(dialog->GetDlgItemText(1483), "");
    }
    dialog->Destroy();
  }
}

TEST_F(FontAuditDialog, EachButtonEndsWithItsOwnResult) {
  struct Case {
    const char* name;
    int button;
    intptr_t result;
  };
  const Case cases[] = {
      {"Fix", 1, 1},
      {"Fix All", 3, 3},
      {"Cancel", 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FA_BASE finding;
    PlaceOnLine(finding);
    CFontAuditDlg dialog(&view_, &finding, &glyph_, context_);
    dialog_host::Script script({[&] {
      ui::Window* button = dialog.GetDlgItem(c.button);
      ASSERT_NE(button, nullptr);
      testing_::Click(button, Center(button));
    }});
    EXPECT_EQ(dialog.DoModal(), c.result);
  }
}

TEST_F(FontAuditDialog, OlderSystemsNeverSeeIt) {
  ASSERT_NE(g_Options, nullptr);
  g_Options->SystemVersion4 = 0;
  FA_BASE finding;
  PlaceOnLine(finding);
  CFontAuditDlg dialog(&view_, &finding, &glyph_, context_);
  bool opened = false;
  dialog_host::Script script({[&] { opened = true; }});
  EXPECT_EQ(dialog.DoModal(), -1);
  EXPECT_FALSE(opened);
  EXPECT_FALSE(dialog.created());
  EXPECT_EQ(ui::FindDialogTemplate(app_dialog::kFontAuditOld), nullptr);
}

}  // namespace
