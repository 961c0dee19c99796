// The selection, metrics and baseline pages on a 400-unit square (from
// (100, 0), advance 600) in a glyph window's view: the centres, the
// transformations with their undo point (none for an identity or a locked
// outline), the side bearings and width typed and stored, and the baseline
// moved from the top or kept while the reference changes.
#include "editors/selection_property_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "appkit/glyph_window_hooks_stub.h"
#include "editors/edit_frame.h"
#include "editors/glyph_property_page.h"
#include "editors/property_page_support.h"
#include "model/otglyphinfo.h"
#include "platform/controls_lists.h"
#include "platform/mdi.h"

namespace {

namespace selection_property_pages_test {

using Points = std::vector<std::pair<int, int>>;

TEST(SelectionPropertyCentre, CentresOfABox) {
  GLYPH plain(1);
  GLYPH anchored(1);
  anchored.otData = std::make_unique<OTGLYPHINFO>();
  // Placed first and given another x, so that taking the first anchor instead of the one named
  // "zero" would give 7 and not 30.
  OTANCHOR* top = anchored.otData->anchors.ElementAtGrow(0);
  top->SetName("top");
  top->x.value = 7;
  OTANCHOR* zero = anchored.otData->anchors.ElementAtGrow(1);
  zero->SetName("zero");
  zero->x.value = 30;
  zero->y.value = -12;
  struct Case {
    int choice;
    SRECT box;
    const GLYPH* glyph;
    std::pair<int, int> centre;
  };
  // Halves go down on both sides of zero: 101 / 2 gives 50, -101 / 2 gives -51 and -3 / 2 gives
  // -2, where a division that cuts towards zero would give -50 and -1. The sum 20000 + 30000 =
  // 50000 shows that the addition is wider than 16 bits.
  const Case cases[] = {
      {CPropSelection::kZeroPoint, {10, 20, 30, 40}, &plain, {0, 0}},
      // Halves are rounded down.
      {CPropSelection::kSelectionCentre, {0, 0, 101, 101}, &plain, {50, 50}},
      {CPropSelection::kSelectionCentre, {-101, -3, 0, 0}, &plain, {-51, -2}},
      // Sums beyond the 16-bit range do not wrap.
      {CPropSelection::kSelectionCentre, {20000, 18000, 30000, 30000}, &plain, {25000, 24000}},
      {CPropSelection::kBottomLeft, {10, 20, 30, 40}, &plain, {10, 20}},
      {CPropSelection::kZeroAnchor, {10, 20, 30, 40}, &anchored, {30, -12}},
      // No "Zero", "zero" nor "*" anchor: the zero point.
      {CPropSelection::kZeroAnchor, {10, 20, 30, 40}, &plain, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.choice) + " " + std::to_string(c.box.xMin));
    // The 16-bit coordinates are widened to int below, so that they compare with the expected
    // pair.
    const SPOINT p = SelectionCentre(c.choice, c.box, *c.glyph);
    EXPECT_EQ(std::make_pair(int(p.x), int(p.y)), c.centre);
  }
}

class SelectionPropertyPageTest : public propertypage::PageTest<CPropSelection> {
 protected:
  // The index in the list is the value of the page's constant. For the action the page's handler
  // is called here directly, because it also resets the unit and the amount; the centre is only
  // set.
  void Choose(int id, int index) {
    auto* combo = dynamic_cast<ui::ComboBox*>(page_->GetDlgItem(id));
    ASSERT_NE(combo, nullptr);
    combo->SetCurSel(index);
    if (id == CPropSelection::kActionCombo) page_->ActionChanged();
  }
  // The nodes of glyph 0 in outline order: lower left, upper left, upper right, lower right.
  Points Square() const { return {At(0, 0), At(0, 1), At(0, 2), At(0, 3)}; }
};

TEST_F(SelectionPropertyPageTest, TransformsTheSelectedNodesWithOneUndoPoint) {
  struct Case {
    int action;
    int centre;
    const char* amount;
    bool onlyFirstTwo;  // else no node is selected: every node moves
    Points after;
  };
  // The quarter turn keeps (100, 0) in place and takes the offset (0, 400) to (-400, 0), hence
  // (-300, 0). The move of 10.9 is cut to whole units, 10. Scaling to 50 % about the centre (300,
  // 200) takes x 100 to 200 and y 0 to 100.
  const Case cases[] = {
      // Rotated a quarter turn about the box's lower left corner.
      {CPropSelection::kRotate,
       CPropSelection::kBottomLeft,
       "90",
       false,
       {{100, 0}, {-300, 0}, {-300, 400}, {100, 400}}},
      {CPropSelection::kMoveX,
       CPropSelection::kZeroPoint,
       "10.9",
       false,
       {{110, 0}, {110, 400}, {510, 400}, {510, 0}}},
      {CPropSelection::kMoveY,
       CPropSelection::kZeroPoint,
       "-5",
       true,
       {{100, -5}, {100, 395}, {500, 400}, {500, 0}}},
      {CPropSelection::kScaleUniform,
       CPropSelection::kSelectionCentre,
       "50",
       false,
       {{200, 100}, {200, 300}, {400, 300}, {400, 100}}},
      {CPropSelection::kMirrorX,
       CPropSelection::kZeroPoint,
       "",
       false,
       {{-100, 0}, {-100, 400}, {-500, 400}, {-500, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    // A fresh square each time.
    Glyph(0)->UnselectAll();
    const Points square = {{100, 0}, {100, 400}, {500, 400}, {500, 0}};
    // The rows share one glyph, so the outline left by the row before is overwritten node by node.
    for (int i = 0; i < 4; ++i)
      Glyph(0)->GetNode(i)->Point(0, 0, 1) =
          SPOINT(int16_t(square[i].first), int16_t(square[i].second));
    if (c.onlyFirstTwo)
      for (int i = 0; i < 2; ++i)
        Glyph(0)->GetNode(i)->header |= nSELECTED;
    // Nodes and selection were changed behind the page's back, so it has to read the glyph again
    // before it is used.
    Reload();
    // The action comes before the amount: choosing it writes that action's default into the amount
    // box and would wipe out a value typed earlier.
    Choose(CPropSelection::kActionCombo, c.action);
    Choose(CPropSelection::kCentreCombo, c.centre);
    // The mirror has no amount of its own, so the box keeps whatever it shows.
    if (*c.amount) page_->SetDlgItemText(CPropSelection::kAmountEdit, c.amount);
    page_->Apply();
    EXPECT_EQ(Square(), c.after);
    // One undo point, taken before the change, and one notice after it, however many nodes moved.
    EXPECT_EQ(main_.Changes(), (std::vector<std::string>{"before 0 1", "changed 0"}));
    // The main frame goes on collecting, so the record is emptied for the next row.
    main_.Clear();
  }
}

TEST_F(SelectionPropertyPageTest, IdentitiesUnreadableAmountsAndALockedOutlineDoNothing) {
  const Points square = Square();
  struct Case {
    int action;
    const char* amount;
    uint16_t lock;
  };
  // Moving by 0, scaling to 100 % and turning by 0.0 would leave the outline as it is and must not
  // cost an undo point. "abc" is no number, and the last row has a valid amount but a locked
  // outline.
  const Case cases[] = {
      {CPropSelection::kMoveX, "0", 0},
      {CPropSelection::kScaleUniform, "100", 0},
      {CPropSelection::kRotate, "0.0", 0},
      {CPropSelection::kSlant, "abc", 0},
      {CPropSelection::kMoveX, "20", uint16_t(CEditFrame::kLockOutline)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.amount));
    // Set before the reload, after which the state of the Apply button is compared with the lock.
    view_->lockFlags = c.lock;
    Reload();
    EXPECT_EQ(Enabled(CPropSelection::kApplyButton), c.lock == 0);
    Choose(CPropSelection::kActionCombo, c.action);
    page_->SetDlgItemText(CPropSelection::kAmountEdit, c.amount);
    // Called directly, past the disabled button, so the refusal must come from Apply itself.
    page_->Apply();
    EXPECT_EQ(Square(), square);
    EXPECT_TRUE(main_.Changes().empty());
  }
}

TEST_F(SelectionPropertyPageTest, TheActionSetsUnitAndAmountAndTheCaptionCountsNodes) {
  struct Case {
    int action;
    const char* unit;
    const char* amount;
  };
  // The order of the rows matters: the mirror comes right after the horizontal scale and must
  // still show that row's unit and amount.
  const Case cases[] = {{CPropSelection::kMoveY, "units", "0"},
                        {CPropSelection::kSlant, "\xC2\xB0", "0.0"},
                        {CPropSelection::kScaleX, "%", "100.0"},
                        // The mirrors leave what is shown.
                        {CPropSelection::kMirrorY, "%", "100.0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    Choose(CPropSelection::kActionCombo, c.action);
    EXPECT_EQ(Text(CPropSelection::kUnitText), c.unit);
    EXPECT_EQ(Text(CPropSelection::kAmountEdit), c.amount);
    // The chosen action is kept by the class and not by the page object, so it can be asked for
    // without a page.
    EXPECT_EQ(CPropSelection::action(), c.action);
  }
  struct Count {
    int selected;
    const char* caption;
  };
  // None, one and several are worded differently, so each form has its row.
  for (const Count& c : {Count{0, "No nodes selected"}, Count{1, "One node selected"},
                         Count{3, "3 nodes selected"}}) {
    Glyph(0)->UnselectAll();
    for (int i = 0; i < c.selected; ++i)
      Glyph(0)->GetNode(i)->header |= nSELECTED;
    Reload();
    EXPECT_EQ(Text(CPropSelection::kCaption), c.caption);
  }
  // The action outlives this page; without this line the next page would start from the vertical
  // mirror chosen last.
  CPropSelection::SetAction(CPropSelection::kScaleUniform);
}

class MetricsPropertyPageTest : public propertypage::PageTest<CPropMetrics> {
 protected:
  // Sets the box and lets waiting messages run, so that the boxes that follow from it are up to
  // date before the test reads them.
  void Type(int id, int32_t value) {
    page_->SetDlgItemInt(id, value);
    ui::testing::RunUntilIdle();
  }
};

TEST_F(MetricsPropertyPageTest, TypedValuesFollowEachOtherAndAreStored) {
  // The square runs from 100 to 500 within an advance of 600, which leaves 100 on either side.
  EXPECT_EQ(Text(CPropMetrics::kLeftEdit), "100");
  EXPECT_EQ(Text(CPropMetrics::kRightEdit), "100");
  EXPECT_EQ(Text(CPropMetrics::kWidthEdit), "600");
  // The left bearing changes the width and keeps the right bearing: 150 + 400 + 100 = 650.
  Type(CPropMetrics::kLeftEdit, 150);
  EXPECT_EQ(Text(CPropMetrics::kWidthEdit), "650");
  // The width changes the right bearing and keeps the left one: 700 - 150 - 400 = 150.
  Type(CPropMetrics::kWidthEdit, 700);
  EXPECT_EQ(Text(CPropMetrics::kRightEdit), "150");
  page_->Store(nullptr, 0);
  // Nothing has touched the outline until the store. Now it moves by 50, the difference between
  // the new and the old left bearing, so 100 becomes 150 and 500 becomes 550.
  EXPECT_EQ(At(0, 0), std::make_pair(150, 0));
  EXPECT_EQ(At(0, 2), std::make_pair(550, 400));
  EXPECT_EQ(Glyph(0)->Width(0), 700);
  // Shifting the nodes and setting the width share a single undo point.
  EXPECT_EQ(main_.Changes(), (std::vector<std::string>{"before 0 1", "changed 0"}));
  // Stored values are no change.
  main_.Clear();
  page_->Store(nullptr, 0);
  EXPECT_TRUE(main_.Changes().empty());
  // A box the focus leaves asks the main frame to store the page.
  page_->OnCommand(CPropMetrics::kRightEdit, ui::en::kKillFocus, nullptr);
  // Must hold before the first message is read below.
  ASSERT_EQ(main_.Of(WMX_SYNCPROPERTYPAGE).size(), 1u);
  EXPECT_EQ(main_.Of(WMX_SYNCPROPERTYPAGE)[0].wParam, ui::WPARAM(0));
}

TEST_F(MetricsPropertyPageTest, WithoutNodesOnlyTheWidthChanges) {
  // Glyph 1 has no nodes, hence no box to measure bearings from: both boxes are disabled and show
  // 0.
  Attach(1);
  Reload();
  EXPECT_FALSE(Enabled(CPropMetrics::kLeftEdit));
  EXPECT_FALSE(Enabled(CPropMetrics::kRightEdit));
  EXPECT_EQ(Text(CPropMetrics::kLeftEdit), "0");
  Type(CPropMetrics::kWidthEdit, 520);
  // The right box stays at 0 and does not take up the new width, as it would if the bearing were
  // computed from an empty box.
  EXPECT_EQ(Text(CPropMetrics::kRightEdit), "0");
  page_->Store(nullptr, 0);
  EXPECT_EQ(Glyph(1)->Width(0), 520);
  EXPECT_EQ(main_.Changes(), (std::vector<std::string>{"before 1 1", "changed 1"}));
}

TEST_F(MetricsPropertyPageTest, ValuesTypedForOneGlyphAreNotStoredIntoTheNext) {
  // This value belongs to glyph 0 and is not stored yet.
  Type(CPropMetrics::kWidthEdit, 700);
  // The view moves on to another glyph before the panel stores the page.
  Attach(1);
  // There was no reload after the switch, so the boxes still hold the other glyph's numbers when
  // the store is asked for.
  page_->Store(nullptr, 0);
  EXPECT_EQ(Glyph(1)->Width(0), 500);
  // The typed 700 is dropped altogether: it does not go to the glyph it was meant for either.
  EXPECT_EQ(Glyph(0)->Width(0), 600);
  EXPECT_TRUE(main_.Changes().empty());
}

TEST_F(MetricsPropertyPageTest, LockedMetricsAreNotStored) {
  // Set without reloading the page, so the typing below still goes through and the store has to
  // respect the lock.
  view_->lockFlags = uint16_t(CEditFrame::kLockMetrics);
  Type(CPropMetrics::kLeftEdit, 10);
  page_->Store(nullptr, 0);
  EXPECT_EQ(At(0, 0), std::make_pair(100, 0));
  EXPECT_EQ(Glyph(0)->Width(0), 600);
  EXPECT_TRUE(main_.Changes().empty());
}

// The glyph window as the main frame's switcher sees it: its hooks give the
// view; the window itself is never made.
class HooksGlyphWindow : public ui::MDIChildWindow, public apptest::NullGlyphWindowHooks {
 public:
  // Borrowed from the fixture, and set before the switcher asks for the glyph, because ViewGlyph
  // reads through it.
  CEditWnd* view = nullptr;
  ui::Window* GlyphView() override { return view; }
  GLYPH* ViewGlyph() override { return view->glyph; }
};

class SwitcherHost : public PROPERTY_HOST {
 public:
  // Both pointers are borrowed and must outlive the switcher that uses this host.
  SwitcherHost(ui::Window* main, HooksGlyphWindow* window) : main_(main), window_(window) {}
  ui::Window* HostWindow() override { return main_; }
  bool HasCurrentFont() override { return true; }
  GLYPH* CurrentGlyph() override { return window_->ViewGlyph(); }
  ui::MDIChildWindow* ActiveGlyphFrame() override { return window_; }
  // The same object answers as the active frame and as its hooks, so the two cannot disagree about
  // the view.
  GLYPH_WINDOW_HOOKS* ActiveGlyphHooks() override { return window_; }
  // Always the default, so no stored setting can influence where or how the panel opens.
  int32_t ReadGeneralInt(const char*, int32_t defaultValue) override { return defaultValue; }
  void WriteGeneralInt(const char*, int32_t) override {}

 private:
  ui::Window* main_;
  HooksGlyphWindow* window_;
};

TEST_F(MetricsPropertyPageTest, TheMainFramesSwitcherShowsAndStoresThePagesOfTheTable) {
  // Takes the factory out, so that the pages have to come from the table filled on the next line;
  // the old one is kept to be put back at the end.
  const PROPERTY_PAGE_FACTORY before = SetPropertyPageFactory(nullptr);
  RegisterGlyphAndSelectionPages();
  HooksGlyphWindow window;
  window.view = view_;
  SwitcherHost host(&main_, &window);
  {
    // The inner block destroys the switcher, and its page with it, before the registrations are
    // undone and while the host and the window still exist.
    CPropertySwitcher switcher(&host);
    // Kind 6 brings up the metrics page, and kind 11 further down the selection page.
    switcher.Update(6, 0);
    ASSERT_TRUE(switcher.FrameVisible());
    auto* page = dynamic_cast<CPropMetrics*>(switcher.frame()->panel()->currentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->width(), 600);
    page->SetDlgItemInt(CPropMetrics::kWidthEdit, 640);
    // The selection kind picks the page to store.
    Glyph(0)->selectedKind = 6;
    // The value typed above reaches the glyph only here, through the page that belongs to the
    // glyph's selected kind.
    switcher.Sync(0);
    EXPECT_EQ(Glyph(0)->Width(0), 640);
    switcher.Update(11, 0);
    EXPECT_NE(dynamic_cast<CPropSelection*>(switcher.frame()->panel()->currentPage()), nullptr);
    EXPECT_EQ(switcher.frame()->GetText(), "Selection Properties");
  }
  for (int kind : {kGlyphPage, kSelectionPage, kMetricsPage, kBasePage})
    RegisterPropertyPage(kind, nullptr);
  // Factory and table are shared by the whole program, so both are put back for the tests that
  // follow.
  SetPropertyPageFactory(before);
}

class BasePropertyPageTest : public propertypage::PageTest<CPropBase> {
 protected:
  // Selects the reference and calls the page's handler directly, which is where a pending position
  // is stored and the box refilled.
  void ChooseFrom(int from) {
    auto* combo = dynamic_cast<ui::ComboBox*>(page_->GetDlgItem(CPropBase::kFromCombo));
    ASSERT_NE(combo, nullptr);
    combo->SetCurSel(from);
    page_->FromChanged();
  }
};

TEST_F(BasePropertyPageTest, SwitchingFromKeepsTheGlyphAndShowsTheDistanceFromTheNewReference) {
  EXPECT_EQ(Text(CPropBase::kPositionEdit), "0");
  struct Case {
    int from;
    const char* position;
  };
  // The position is where the baseline lies as seen from the reference: with the top at 400 it is
  // -400, with the bottom at 0 it is 0. The top comes up twice, so that it is reached from two
  // different earlier references.
  const Case cases[] = {{CPropBase::kFromTop, "-400"},
                        {CPropBase::kFromBottom, "0"},
                        {CPropBase::kFromCurrent, "0"},
                        {CPropBase::kFromTop, "-400"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    ChooseFrom(c.from);
    EXPECT_EQ(Text(CPropBase::kPositionEdit), c.position);
    EXPECT_EQ(page_->from(), c.from);
  }
  // Switching changes the number shown and not the outline, so there is no undo point either.
  EXPECT_EQ(At(0, 1), std::make_pair(100, 400));
  EXPECT_TRUE(main_.Changes().empty());
}

TEST_F(BasePropertyPageTest, APositionTypedForOneGlyphDoesNotShiftTheNext) {
  // Meant for glyph 0; the view then moves on without a reload, and the store must drop the value.
  page_->SetDlgItemText(CPropBase::kPositionEdit, "30");
  Attach(1);
  page_->Store(nullptr, 0);
  EXPECT_TRUE(main_.Changes().empty());
  // The first glyph has not been shifted by the 30 either.
  EXPECT_EQ(At(0, 1), std::make_pair(100, 400));
}

TEST_F(BasePropertyPageTest, APositionFromTheTopMovesTheGlyphSoThatItsTopLiesThere) {
  ChooseFrom(CPropBase::kFromTop);
  // A baseline 700 below the top means a top at 700. It was at 400, so the glyph moves up by 300
  // and its bottom goes from 0 to 300.
  page_->SetDlgItemText(CPropBase::kPositionEdit, "-700");
  page_->Store(nullptr, 0);
  EXPECT_EQ(At(0, 1), std::make_pair(100, 700));
  EXPECT_EQ(At(0, 0), std::make_pair(100, 300));
  EXPECT_EQ(Text(CPropBase::kPositionEdit), "-700");
  EXPECT_EQ(main_.Changes(), (std::vector<std::string>{"before 0 1", "changed 0"}));
  page_->OnCommand(CPropBase::kPositionEdit, ui::en::kKillFocus, nullptr);
  EXPECT_EQ(main_.Of(WMX_SYNCPROPERTYPAGE).size(), 1u);

  // A position typed and then "From:" switched: stored against the old
  // reference first.
  main_.Clear();
  // Typed but not stored yet: -600 from the top moves the glyph down by 100, to a top at 600 and a
  // bottom at 200.
  page_->SetDlgItemText(CPropBase::kPositionEdit, "-600");
  ChooseFrom(CPropBase::kFromBottom);
  EXPECT_EQ(At(0, 1), std::make_pair(100, 600));
  // Had the -600 been read against the bottom, the glyph would have gone elsewhere. Stored first,
  // it leaves the bottom at 200, so the baseline is shown at -200.
  EXPECT_EQ(Text(CPropBase::kPositionEdit), "-200");
  // The switch itself adds no second change to the one that stored the position.
  EXPECT_EQ(main_.Changes(), (std::vector<std::string>{"before 0 1", "changed 0"}));
}

TEST_F(BasePropertyPageTest, LockedMetricsKeepTheBaseline) {
  view_->lockFlags = uint16_t(CEditFrame::kLockMetrics);
  // Without the lock this would shift the outline; it counts as a change of metrics, so the
  // metrics lock holds it back.
  page_->SetDlgItemText(CPropBase::kPositionEdit, "50");
  page_->Store(nullptr, 0);
  EXPECT_EQ(At(0, 0), std::make_pair(100, 0));
  EXPECT_TRUE(main_.Changes().empty());
}

}  // namespace selection_property_pages_test

}  // namespace
