// The Component Properties dialog: which glyphs it offers, where it goes on
// the screen, and a modal run through OK (the glyph typed by name, shift and
// scale) and Cancel, with the names that keep the component as it was.
#include "editors/component_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editors/editors_test_support.h"
#include "model/font.h"
#include "model/glyph.h"
#include "platform/controls_lists.h"
#include "platform/window_testing.h"
#include "support/dialog_host.h"

namespace component_dialog_test {

using dialog_host::Script;

// Glyph names of the fixture font, in glyph order. "comp" and "other" are
// composites (of "a").
const char* const kNames[] = {".notdef", "a",      "comp",  "other",   "uni00C5",
                              "_x",      "unia",   ".null", "nullity", "uni0041.sc",
                              "uniZZZZ", "uni00C", ""};
constexpr int32_t kA = 1;
constexpr int32_t kComp = 2;
constexpr int32_t kOther = 3;
constexpr int32_t kUnderscoreX = 5;
constexpr int32_t kUnia = 6;

std::unique_ptr<FONT> FixtureFont() {
  auto font = std::make_unique<FONT>(0);
  for (const char* name : kNames) {
    auto g = std::make_unique<GLYPH>(1);
    if (name[0] != '\0') g->SetName(name);
    GLYPH* raw = g.release();
    font->glyphs.Append(&raw, 1);
  }
  for (int32_t composite : {kComp, kOther}) {
    GLYPH* g = font->GetGlyph(composite);
    g->components = std::make_unique<EXARRAY<SEACDATA>>();
    SEACDATA record;
    record.index = kA;
    g->components->Append(&record, 1);
  }
  return font;
}

TEST(ComponentDialogChoices, OffersPlainNamedGlyphsButNotTheCompositeOrOtherComposites) {
  const std::unique_ptr<FONT> font = FixtureFont();
  EXPECT_EQ(ComponentChoices(*font, kComp, kA),
            (std::vector<std::string>{"a", "unia", "uniZZZZ", "uni00C"}));

  struct Case {
    int32_t glyph;
    int32_t current;
    bool offered;
  };
  const Case cases[] = {
      {kComp, kA, false},                  // the composite itself
      {kOther, kOther, false},             // a composite, even as the current component
      {kUnderscoreX, kA, false},           // "_x"
      {kUnderscoreX, kUnderscoreX, true},  // the current component whatever its name
      {0, 0, true},                        // ".notdef" when it is the current one
      {kUnia, -1, true},                   // "unia": too short for a Unicode value name
      {12, 12, false},                     // no name at all
      {99, -1, false},                     // no such glyph
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.glyph);
    EXPECT_EQ(OfferedAsComponent(*font, c.glyph, kComp, c.current), c.offered);
  }
}

TEST(ComponentDialogPlace, APlaceOffTheScreenMovesUntilTheWindowFits) {
  struct Case {
    ui::Point wanted;
    ui::Point placed;
  };
  const ui::Size size{200, 150};
  const ui::Size screen{1000, 700};
  const Case cases[] = {
      {{100, 100}, {100, 100}},            // inside: kept
      {{950, 680}, {800, 550}},            // near the bottom right: up and left
      {{800, 550}, {800, 550}},            // exactly fitting
      {{-40, 20}, {0, 20}},                // off the left edge
      {{INT32_MAX, INT32_MIN}, {800, 0}},  // far off: no wrap
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.wanted.x) + "," + std::to_string(c.wanted.y));
    const ui::Point p = FitOnScreen(c.wanted, size, screen);
    EXPECT_EQ(p.x, c.placed.x);
    EXPECT_EQ(p.y, c.placed.y);
  }
}

class ComponentDialogRun : public editorstest::HeadlessWindowTest {
 protected:
  void SetUp() override {
    HeadlessWindowTest::SetUp();
    apptest::RegisterTestClass();
    ui::testing::SetDialogBaseUnits({6, 13});
    ui::SetSystemMetric(ui::sm::kCxScreen, 1000);
    ui::SetSystemMetric(ui::sm::kCyScreen, 700);
    ASSERT_TRUE(main_.Create("SxAppTestWindow", "Main",
                             ui::ws::kOverlappedWindow | ui::ws::kVisible, 0,
                             ui::Rect{0, 0, 400, 300}, nullptr, 0));
    ui::SetMainWindow(&main_);
    font_ = FixtureFont();
  }
  void TearDown() override {
    ui::SetMainWindow(nullptr);
    main_.Destroy();
    HeadlessWindowTest::TearDown();
  }

  // Runs the dialog on "comp" with component "unia", scales 100 and 50 and
  // shift (-30, 12) at `at`; the steps see the dialog.
  intptr_t Run(CPropSeac& dialog, ui::Point at,
               std::vector<std::function<void(CPropSeac&)>> steps) {
    dialog.font = font_.get();
    dialog.glyph = kComp;
    dialog.component = kUnia;
    dialog.position = at;
    dialog.scaleX = 100;
    dialog.scaleY = 50;
    dialog.shiftX = -30;
    dialog.shiftY = 12;
    std::vector<std::function<void()>> bound;
    for (auto& step : steps)
      bound.push_back([&dialog, step] { step(dialog); });
    Script script(bound);
    return dialog.DoModal();
  }
  static ui::ComboBox* Combo(CPropSeac& d) {
    return dynamic_cast<ui::ComboBox*>(d.GetDlgItem(CPropSeac::kComponentCombo));
  }

  ui::Window main_;
  std::unique_ptr<FONT> font_;
};

// Opened near the screen's bottom right corner: moved up and left to fit,
// not resized; the offered names sorted with the component's selected; the
// values shown. OK takes the glyph typed by name, the shift and the scales.
TEST_F(ComponentDialogRun, OpensOnScreenShowsTheComponentAndOkTakesTheTypedValues) {
  CPropSeac dialog(&main_);
  std::vector<std::string> listed;
  ui::Rect placed;
  std::string selected;
  const intptr_t result = Run(dialog, {990, 690}, {[&](CPropSeac& d) {
                                placed = d.GetWindowRect();
                                ui::ComboBox* combo = Combo(d);
                                ASSERT_NE(combo, nullptr);
                                for (int i = 0; i < combo->GetCount(); ++i)
                                  listed.push_back(combo->GetLBText(i));
                                selected = d.GetDlgItemText(CPropSeac::kComponentCombo);
                                EXPECT_EQ(d.GetDlgItemText(CPropSeac::kShiftXEdit), "-30");
                                EXPECT_EQ(d.GetDlgItemText(CPropSeac::kShiftYEdit), "12");
                                EXPECT_EQ(d.GetDlgItemText(CPropSeac::kScaleXEdit), "100");
                                EXPECT_EQ(d.GetDlgItemText(CPropSeac::kScaleYEdit), "50");
                                combo->edit()->SetText("a");
                                d.SetDlgItemText(CPropSeac::kShiftXEdit, "25");
                                d.SetDlgItemText(CPropSeac::kScaleYEdit, "62.5");
                                d.OnOK();
                              }});
  EXPECT_EQ(result, ui::dlgid::kOk);
  EXPECT_EQ(placed.right, 1000);
  EXPECT_EQ(placed.bottom, 700);
  EXPECT_LT(placed.left, 990);
  EXPECT_GT(placed.Width(), 100);
  EXPECT_EQ(listed, (std::vector<std::string>{"a", "uni00C", "unia", "uniZZZZ"}));
  EXPECT_EQ(selected, "unia");
  EXPECT_EQ(dialog.component, kA);
  EXPECT_EQ(dialog.shiftX, 25);
  EXPECT_EQ(dialog.shiftY, 12);
  EXPECT_DOUBLE_EQ(dialog.scaleX, 100);
  EXPECT_DOUBLE_EQ(dialog.scaleY, 62.5);
}

// Names no glyph can be taken for keep the component: one no glyph has, the
// composite's own and another composite's (either would make the glyph
// refer to itself). Cancel changes nothing.
TEST_F(ComponentDialogRun, UnknownOrSelfReferringNamesKeepTheComponentAndCancelChangesNothing) {
  for (const char* typed : {"nosuchglyph", "comp", "other", ""}) {
    SCOPED_TRACE(typed);
    CPropSeac dialog(&main_);
    const std::string name = typed;
    EXPECT_EQ(Run(dialog, {-1, -1}, {[name](CPropSeac& d) {
                    Combo(d)->edit()->SetText(name);
                    d.OnOK();
                  }}),
              ui::dlgid::kOk);
    EXPECT_EQ(dialog.component, kUnia);
  }
  CPropSeac dialog(&main_);
  EXPECT_EQ(Run(dialog, {-1, -1}, {[](CPropSeac& d) {
                  Combo(d)->edit()->SetText("a");
                  d.SetDlgItemText(CPropSeac::kShiftXEdit, "99");
                  d.OnCancel();
                }}),
            ui::dlgid::kCancel);
  EXPECT_EQ(dialog.component, kUnia);
  EXPECT_EQ(dialog.shiftX, -30);
}

}  // namespace component_dialog_test
