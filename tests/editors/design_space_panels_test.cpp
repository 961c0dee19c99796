// The "Axis" and "Masters" panels: the slider ranges, colouring and row
// scrolling as plain logic, then both panels driven headless through a fake
// main frame that answers their questions and records what they send.
#include "editors/design_space_panels.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "appkit/appkit_test_support.h"
#include "appkit/edit_ex.h"
#include "appkit/interpolation_dialog.h"
#include "appkit/wmx_messages.h"
#include "editors/editors_test_support.h"
#include "model/font.h"
#include "model/mmspace.h"
#include "model/program_options.h"
#include "model/weightvector.h"
#include "platform/controls_basic.h"
#include "platform/window_testing.h"
#include "support/dialog_host.h"

namespace {

namespace design_space_panels_test {

namespace sb = ui::sb;

// One axis "Weight" mapped 100..900, a second "Width" mapped 0..1000 when
// asked for: 2 or 4 masters.
std::unique_ptr<MMSPACE> AxisSpace(int axes) {
  // Only the first axis gets a map of its own here. The second keeps what AddAxis gave it, and the
  // panel test below relies on that being 0..1000.
  auto space = std::make_unique<MMSPACE>();
  const char* names[] = {"Weight", "Width"};
  for (int a = 0; a < axes; ++a)
    space->AddAxis(names[a]);
  if (axes > 0) {
    // Each map point pairs a design value with its normalized place on the axis, so 100 stands at
    // 0.0 and 900 at 1.0.
    space->design_map[0][0] = {100.0, 0.0};
    space->design_map[0][1] = {900.0, 1.0};
  }
  return space;
}

// `count` masters named "M0", "M1" ... (their corners do not matter here).
std::unique_ptr<MMSPACE> MastersSpace(int count) {
  // Axes are added only until there are enough masters, four at most, and the count is then cut to
  // the exact number. Three masters come from two axes (four corners, one dropped), twelve from
  // four axes (sixteen corners, four dropped).
  auto space = std::make_unique<MMSPACE>();
  for (int a = 0; a < 4 && space->master_count < count; ++a)
    space->AddAxis("Weight");
  space->master_count = count;
  for (int m = 0; m < count; ++m)
    std::snprintf(space->masters[m].name, sizeof space->masters[m].name, "M%d", m);
  return space;
}

// ---------------------------------------------------------------------------
// Plain logic.

TEST(DesignVectorLogic, SliderReachesHalfTheSpanBeyondEitherEnd) {
  // `middle` is used only when `points` is 3; in the two-point cases its 0 is a filler.
  struct Case {
    double first, middle, last;
    int points;
    int32_t lo, hi;
  };
  // The reach is the axis plus half its span at each end. For 100..900 the span is 800 and half of
  // it 400, which gives 100 - 400 = -300 and 900 + 400 = 1300.
  const Case cases[] = {
      {100, 0, 900, 2, -300, 1300},    // the designer's usual weight axis
      {100, 400, 901, 3, -300, 1301},  // the last point of a bent map; half truncated
      {-51, 0, 50, 2, -101, 100},      // half toward zero: 101 / 2 = 50
      {0.9, 0, 10.7, 2, -5, 15},       // ends truncated before the span: 0..10
  };
  for (const Case& c : cases) {
    MMSPACE space;
    space.AddAxis("Weight");
    space.design_map_count[0] = c.points;
    space.design_map[0][0] = {c.first, 0.0};
    if (c.points == 3) space.design_map[0][1] = {c.middle, 0.5};
    // The last point goes to index 1 or 2 depending on the count, so a two-point map never holds
    // the middle value.
    space.design_map[0][c.points - 1] = {c.last, 1.0};
    const AXIS_SLIDER s = AxisSliderOf(space, 0);
    EXPECT_EQ(s.lo, c.lo) << c.first << ".." << c.last;
    EXPECT_EQ(s.hi, c.hi) << c.first << ".." << c.last;
  }
  // An axis the space does not have gives an empty row.
  MMSPACE none;
  const AXIS_SLIDER s = AxisSliderOf(none, 0);
  EXPECT_EQ(s.lo, 0);
  EXPECT_EQ(s.hi, 0);
}

TEST(DesignVectorLogic, OnlyValuesOutsideTheAxisAreMarked) {
  // The first two numbers are the ends of the axis, the last two the reach of the slider. The mark
  // depends on the axis ends, both inclusive: -300 is a place the slider can reach and is still
  // outside.
  const AXIS_SLIDER s{100, 900, -300, 1300};
  const std::pair<int32_t, bool> cases[] = {{-300, true}, {99, true},   {100, false},
                                            {500, false}, {900, false}, {901, true}};
  for (const auto& [value, outside] : cases)
    EXPECT_EQ(AxisValueOutside(s, value), outside) << value;
}

TEST(DesignVectorLogic, ScrollCodesMoveTheSliderWithinItsRange) {
  struct Case {
    uint16_t code;
    int32_t p, thumb, want;
  };
  // A line moves by 1 and a page by 5, then the result is held within -300..1300: -297 - 5 = -302
  // becomes -300, and 1298 + 5 = 1303 becomes 1300. The thumb argument counts only for the two
  // thumb codes, so kEndScroll stays at 40 in spite of its 99.
  const Case cases[] = {
      {sb::kLineUp, 0, 0, -1},         {sb::kLineUp, -300, 0, -300},
      {sb::kLineDown, 0, 0, 1},        {sb::kLineDown, 1300, 0, 1300},
      {sb::kPageUp, -297, 0, -300},    {sb::kPageUp, 500, 0, 495},
      {sb::kPageDown, 1298, 0, 1300},  {sb::kThumbTrack, 0, 1234, 1234},
      {sb::kThumbPosition, 0, -7, -7}, {sb::kTop, 40, 0, -300},
      {sb::kBottom, 40, 0, 1300},      {sb::kEndScroll, 40, 99, 40},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AxisSliderScroll(c.code, c.p, -300, 1300, c.thumb), c.want)
        << "code " << c.code << " at " << c.p;
}

// A scroll message carries the thumb in 16 bits, which alone are ambiguous: 40000 read as a signed
// word is -25536. The low end of the range settles it. With -20000 as the low end, -25536 is
// impossible and 40000 is meant; with -300, the word 65416 means -120.
TEST(DesignVectorLogic, TheThumbsSixteenBitsLandInsideTheRange) {
  struct Case {
    int32_t value, lo;
  };
  // Negative positions, and a wide axis whose positions pass 32767.
  for (const Case& c : {Case{-120, -300}, Case{1300, -300}, Case{-300, -300}, Case{40000, -20000},
                        Case{-20000, -20000}, Case{0, 0}})
    EXPECT_EQ(ThumbFromWord(uint16_t(c.value), c.lo), c.value) << c.value;
}

TEST(MastersLogic, RowScrollingPagesByFourAndStaysInRange) {
  struct Case {
    uint16_t code;
    int32_t p, thumb, want;
  };
  // The range is 0..4, the first rows possible for twelve masters in eight rows. A page from 3 up
  // gives -1, held at 0, and from 1 down gives 5, held at 4. A thumb position beyond the end is
  // held too: 9 becomes 4.
  const Case cases[] = {
      {sb::kLineUp, 0, 0, 0},   {sb::kLineUp, 3, 0, 2},     {sb::kLineDown, 4, 0, 4},
      {sb::kLineDown, 1, 0, 2}, {sb::kPageUp, 3, 0, 0},     {sb::kPageDown, 1, 0, 4},
      {sb::kPageDown, 0, 0, 4}, {sb::kThumbTrack, 0, 9, 4}, {sb::kThumbPosition, 2, 1, 1},
      {sb::kTop, 3, 0, 0},      {sb::kBottom, 0, 0, 4},     {sb::kEndScroll, 2, 0, 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MasterRowsScroll(c.code, c.p, 0, 4, c.thumb), c.want)
        << "code " << c.code << " at " << c.p;
}

TEST(MastersLogic, TwelveMastersScrolledOneRow) {
  MASTER_ROWS rows;
  rows.Attach(12);
  // Bit n of the mask belongs to master n, not to row n, so the mask stays the same while the rows
  // scroll.
  rows.visibleMask = 0x0102;  // masters 1 and 8
  rows.SetCurrent(0);
  EXPECT_EQ(rows.ShownRows(), 8);
  EXPECT_TRUE(rows.ScrollBarShown());
  // Twelve masters less eight rows leaves four as the highest first row.
  EXPECT_EQ(rows.ScrollMax(), 4);
  EXPECT_EQ(rows.RadioRow(), 0);
  EXPECT_TRUE(rows.RowChecked(1));
  EXPECT_FALSE(rows.RowChecked(0));

  // ScrollTo tells whether the first row changed, so the same request a second time answers false.
  EXPECT_TRUE(rows.ScrollTo(1));
  EXPECT_FALSE(rows.ScrollTo(1));
  for (int r = 0; r < 8; ++r)
    EXPECT_EQ(rows.RowMaster(r), r + 1);
  EXPECT_TRUE(rows.RowChecked(0));  // master 1
  EXPECT_TRUE(rows.RowChecked(7));  // master 8
  EXPECT_FALSE(rows.RowChecked(1));
  // -1 means that no row shows the radio mark; the current master itself is not changed by
  // scrolling.
  EXPECT_EQ(rows.RadioRow(), -1);  // master 0 is off the panel

  // Row 2 with first row 1 is master 3, so bit 3 (0x0008) joins 0x0102 and gives 0x010A.
  rows.SetRowCheck(2, true);  // master 3
  EXPECT_EQ(rows.visibleMask, 0x010A);
  // Rows run 0..7. Without the range check, row 8 would set the bit of master 9, which is not on
  // the panel.
  rows.SetRowCheck(8, true);  // no such row
  EXPECT_EQ(rows.visibleMask, 0x010A);
  // Choosing also goes through the first row: 3 + 1 = 4.
  rows.ChooseRow(3);
  EXPECT_EQ(rows.currentMaster, 4);

  MASTER_ROWS few;
  few.Attach(3);
  // With no more masters than rows there is nothing to scroll, so ScrollTo refuses every move off
  // row 0.
  EXPECT_EQ(few.ShownRows(), 3);
  EXPECT_FALSE(few.ScrollBarShown());
  EXPECT_FALSE(few.ScrollTo(1));
}

// ---------------------------------------------------------------------------
// The panels in their frames.

struct Blend {
  // The tests below tell two kinds of blend apart by this value: 0 when the glyph window is to
  // draw the weights, 1 when the axis panel is to move to them.
  uintptr_t wParam;
  WEIGHTVECTOR weights;
};

// The main frame: answers the panels' queries and records their messages.
class FakeMainFrame : public ui::Window {
 public:
  intptr_t currentMaster = -1;   // WMX_QUERY 5
  intptr_t autoAlign = 0;        // WMX_QUERY 6
  ui::Window* active = nullptr;  // WMX_QUERY 12
  FONT* font = nullptr;          // WMX_GETCURRENTFONT
  std::vector<Blend> blends;
  std::vector<editorstest::SentMessage> sent;

  // Queries are answered from the public fields, which a test sets before it acts on a panel.
  // Messages go into `sent` in order of arrival, while a request for the current font is answered
  // without being recorded.
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    switch (message) {
      case WMX_QUERY:
        sent.push_back({message, wParam, lParam});
        // The query's number arrives in wParam; a number without a field here is answered with 0.
        return wParam == 5    ? currentMaster
               : wParam == 6  ? autoAlign
               : wParam == 12 ? ui::LRESULT(active)
                              : 0;
      case WMX_BLENDCHANGED: {
        Blend b{uintptr_t(wParam), {}};
        // lParam points at a vector owned by the sender. Its contents are copied, so the checks
        // made after the send do not depend on how long that vector lives.
        b.weights.CopyFrom(reinterpret_cast<const WEIGHTVECTOR*>(lParam));
        blends.push_back(b);
        // The pointer is left out of the record and 0 stored in its place; the weights are to be
        // read from `blends`.
        sent.push_back({message, wParam, 0});
        return 0;
      }
      case WMX_GETCURRENTFONT:
        return ui::LRESULT(font);
      case WMX_SETLAYERMASK:
      case WMX_SETCURRENTMASTER:
      case WMX_UICOMMAND:
        sent.push_back({message, wParam, lParam});
        return 0;
      default:
        return DefaultProc(message, wParam, lParam);
    }
  }
  std::vector<editorstest::SentMessage> Of(uint32_t message) const {
    return editorstest::MessagesOf(sent, message);
  }
};

// A window that records the requests it is sent.
class RequestRecorder : public ui::Window {
 public:
  std::vector<intptr_t> requests;
  // The request is noted and still passed on, so the window otherwise behaves like a plain one.
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == WMX_REQUEST) requests.push_back(intptr_t(wParam));
    return DefaultProc(message, wParam, lParam);
  }
};

// Common ground of both panels' tests: a headless window system, a fake main frame to own the
// panels, and program options that are put back afterwards, since some tests write to the global
// ones.
class DesignPanelsCase : public editorstest::HeadlessWindowTest {
 protected:
  void SetUp() override {
    HeadlessWindowTest::SetUp();
    apptest::RegisterTestClass();
    // Dialog units are a quarter of the base width and an eighth of the base height, so with 4 by
    // 8 one dialog unit is one pixel.
    ui::testing::SetDialogBaseUnits({4, 8});
    // Saved before the window is made: TearDown runs even when the ASSERT below fails, and would
    // otherwise write unset options back.
    saved_ = *g_Options;
    ASSERT_TRUE(main_.Create("SxAppTestWindow", "Main", ui::ws::kOverlappedWindow, 0,
                             ui::Rect{0, 0, 400, 300}, nullptr, 0));
  }
  void TearDown() override {
    *g_Options = saved_;
    HeadlessWindowTest::TearDown();
  }

  // The box's background: yellow outside the axis.
  static bool Yellow(const CDesignVector& panel, int axis) {
    return panel.valueBox(axis)->backgroundColor() == gfx::Rgb(255, 255, 0);
  }
  static std::pair<int32_t, int32_t> Range(ui::Dialog& panel, int id) {
    // The control writes both ends through the pointers passed as wParam and lParam. An id without
    // a control leaves the pair at 0, 0.
    int32_t lo = 0, hi = 0;
    panel.SendDlgItemMessage(id, ui::sbm::kGetRange, ui::WPARAM(&lo), ui::LPARAM(&hi));
    return {lo, hi};
  }
  // Looks at the control's own style bit rather than at IsVisible, because the frame around it is
  // still hidden in most of these tests. A control that does not exist counts as not shown.
  static bool Shown(ui::Dialog& panel, int id) {
    ui::Window* w = panel.GetDlgItem(id);
    return w && (w->style() & ui::ws::kVisible) != 0;
  }

  FakeMainFrame main_;
  PROGRAM_OPTIONS saved_;
};

class DesignVectorPanel : public DesignPanelsCase {};
class MastersPanel : public DesignPanelsCase {};

TEST_F(DesignVectorPanel, AnAxisFrom100To900SlidesFromMinus300To1300AndMarksItsOutside) {
  CDesignVector panel;
  ASSERT_TRUE(panel.Create(&main_, 100, 200));
  EXPECT_FALSE(panel.frame()->IsVisible());
  EXPECT_EQ(panel.frame()->GetText(), "Axis");
  panel.SetDesignSpace(nullptr);
  auto space = AxisSpace(2);
  panel.SetDesignSpace(space.get());
  ASSERT_EQ(panel.axisCount(), 2);
  EXPECT_EQ(panel.GetDlgItemText(CDesignVector::kLabelIds[0]), "Weight");
  EXPECT_EQ(panel.GetDlgItemText(CDesignVector::kLabelIds[1]), "Width");
  EXPECT_EQ(Range(panel, CDesignVector::kSliderIds[0]), std::make_pair(-300, 1300));
  // The second axis keeps its 0..1000 map: half of 1000 is 500, hence -500..1500.
  EXPECT_EQ(Range(panel, CDesignVector::kSliderIds[1]), std::make_pair(-500, 1500));
  EXPECT_TRUE(Shown(panel, CDesignVector::kSliderIds[1]));
  EXPECT_FALSE(Shown(panel, CDesignVector::kSliderIds[2]));

  struct Case {
    double weight;
    bool yellow;
  };
  // The weight is truncated before it is compared with the axis. 99.9 becomes 99 and lies outside,
  // while 900.7 becomes 900 and is still on the axis.
  for (const Case& c : {Case{99.9, true}, Case{100, false}, Case{900.7, false}, Case{901, true},
                        Case{-300, true}}) {
    const double position[4] = {c.weight, 500, 0, 0};
    panel.SetPosition(position);
    EXPECT_EQ(Yellow(panel, 0), c.yellow) << c.weight;
    EXPECT_FALSE(Yellow(panel, 1));
    // Filled with -1 so that the 0.0 found in back[2] proves GetPosition writes the places of
    // missing axes too.
    double back[4] = {-1, -1, -1, -1};
    panel.GetPosition(back);
    EXPECT_EQ(back[0], double(int32_t(c.weight)));
    EXPECT_EQ(back[2], 0.0);
    EXPECT_EQ(panel.GetDlgItemInt(CDesignVector::kValueIds[0]), int32_t(c.weight));
    EXPECT_EQ(panel.SendDlgItemMessage(CDesignVector::kSliderIds[0], ui::sbm::kGetPos),
              int32_t(c.weight));
  }
  // Setting a position sends nothing.
  EXPECT_TRUE(main_.blends.empty());
}

TEST_F(DesignVectorPanel, ClosingEitherFrameHidesItAndTellsTheMainFrame) {
  // The only test here that registers the fake frame as the application's main window; the notices
  // of closing are expected to arrive there.
  ui::SetMainWindow(&main_);
  CDesignVector axis;
  CLayersList masters;
  ASSERT_TRUE(axis.Create(&main_, 100, 200));
  ASSERT_TRUE(masters.Create(&main_, 300, 200));
  for (ui::Window* frame :
       {static_cast<ui::Window*>(axis.frame()), static_cast<ui::Window*>(masters.frame())}) {
    frame->Show(ui::sw::kShow);
    // Closing must only hide the frame: the window has to survive so that the panel can be shown
    // again.
    frame->Send(ui::msg::kClose);
    EXPECT_TRUE(ui::IsWindow(frame));
    EXPECT_FALSE(frame->IsVisible());
  }
  const auto said = main_.Of(WMX_UICOMMAND);
  ASSERT_EQ(said.size(), 2u);
  EXPECT_EQ(said[0].wParam, ui::WPARAM(CDesignVector::kPanelCode));
  EXPECT_EQ(said[1].wParam, ui::WPARAM(CLayersList::kPanelCode));
  EXPECT_EQ(said[0].lParam, 0);
  // The fixture's frame ends with this test, so the global pointer to it is cleared first.
  ui::SetMainWindow(nullptr);
}

TEST_F(DesignVectorPanel, WithoutAxesThePanelShrinksToTwiceItsMargin) {
  CDesignVector panel;
  ASSERT_TRUE(panel.Create(&main_, 100, 200));
  auto two = AxisSpace(2);
  panel.SetDesignSpace(two.get());
  const int margin = panel.margin();
  ASSERT_GT(margin, 0);
  // The box's rectangle comes in screen coordinates and is turned into the panel's own, because
  // its bottom edge plus one margin is the expected height.
  const ui::Rect box =
      panel.ScreenToClient(panel.GetDlgItem(CDesignVector::kValueIds[1])->GetWindowRect());
  EXPECT_EQ(panel.GetClientRect().Height(), box.bottom + margin);
  EXPECT_EQ(panel.frame()->GetClientRect().Height(), panel.GetClientRect().Height());
  EXPECT_TRUE(Shown(panel, CDesignVector::kAlignButton));
  EXPECT_TRUE(Shown(panel, CDesignVector::kAutoAlignCheck));

  // A space with zero axes and no space at all must give the same empty panel.
  auto none = AxisSpace(0);
  for (const MMSPACE* s :
       {static_cast<const MMSPACE*>(none.get()), static_cast<const MMSPACE*>(nullptr)}) {
    // The two-axis space is attached again on each pass, so the panel really has to shrink;
    // otherwise the second pass would start from a panel already empty.
    panel.SetDesignSpace(two.get());
    panel.SetDesignSpace(s);
    EXPECT_EQ(panel.axisCount(), 0);
    EXPECT_EQ(panel.GetClientRect().Height(), 2 * margin);
    EXPECT_EQ(panel.frame()->GetClientRect().Height(), 2 * margin);
    for (int id :
         {CDesignVector::kAlignButton, CDesignVector::kAutoAlignCheck, CDesignVector::kSeparator,
          CDesignVector::kSliderIds[0], CDesignVector::kValueIds[1], CDesignVector::kLabelIds[0]})
      EXPECT_FALSE(Shown(panel, id)) << id;
  }
  EXPECT_EQ(panel.designSpace(), nullptr);
}

TEST_F(DesignVectorPanel, TypingSendsTheBlendOnlyForANewValue) {
  CDesignVector panel;
  ASSERT_TRUE(panel.Create(&main_, 100, 200));
  auto space = AxisSpace(1);
  panel.SetDesignSpace(space.get());
  const double start[4] = {500, 0, 0, 0};
  panel.SetPosition(start);
  main_.blends.clear();

  const int box = CDesignVector::kValueIds[0];
  // Setting the text notifies the panel as typing does. The new number is compared with the value
  // held, and only a difference sends a blend.
  panel.SetDlgItemText(box, "500");  // the slider's value already
  EXPECT_TRUE(main_.blends.empty());
  panel.SetDlgItemText(box, "abc");  // not a number: the value stays
  EXPECT_TRUE(main_.blends.empty());
  EXPECT_EQ(panel.value(0), 500);

  // Leading blanks are skipped when the number is read.
  panel.SetDlgItemText(box, "  950");
  ASSERT_EQ(main_.blends.size(), 1u);
  EXPECT_EQ(main_.blends[0].wParam, 0u);
  WEIGHTVECTOR want;
  const double at[4] = {950, 0, 0, 0};
  // The expected weights come from the space itself, so the test checks that the panel sends what
  // the space computes for 950. One axis means two masters, hence the count of 2.
  space->GetWeightVector(at, want);
  EXPECT_EQ(main_.blends[0].weights.count, 2);
  EXPECT_DOUBLE_EQ(main_.blends[0].weights.x[1], want.x[1]);
  EXPECT_EQ(panel.sliderPos(0), 950);
  EXPECT_EQ(panel.SendDlgItemMessage(CDesignVector::kSliderIds[0], ui::sbm::kGetPos), 950);
  EXPECT_TRUE(Yellow(panel, 0));

  // Beyond the slider's range: the value holds, the thumb stays at the end.
  panel.SetDlgItemText(box, "5000");
  // The count runs on from the 950 typed before, so this is one more blend, not two.
  EXPECT_EQ(main_.blends.size(), 2u);
  EXPECT_EQ(panel.value(0), 5000);
  EXPECT_EQ(panel.SendDlgItemMessage(CDesignVector::kSliderIds[0], ui::sbm::kGetPos), 1300);
}

TEST_F(DesignVectorPanel, SlidingSendsTheBlendAndShowsTheValue) {
  CDesignVector panel;
  ASSERT_TRUE(panel.Create(&main_, 100, 200));
  auto space = AxisSpace(1);
  panel.SetDesignSpace(space.get());
  ui::Window* slider = panel.GetDlgItem(CDesignVector::kSliderIds[0]);
  panel.Send(ui::msg::kHScroll, ui::MakeWParam(sb::kTop, 0), ui::LPARAM(slider));
  EXPECT_TRUE(main_.blends.empty());  // already at the start
  // The position is packed into the upper 16 bits of wParam, where -120 becomes 65416. The panel
  // has to recover the sign from the slider's range.
  panel.Send(ui::msg::kHScroll, ui::MakeWParam(sb::kThumbTrack, uint16_t(int16_t(-120))),
             ui::LPARAM(slider));
  ASSERT_EQ(main_.blends.size(), 1u);
  EXPECT_EQ(panel.value(0), -120);
  EXPECT_EQ(panel.GetDlgItemInt(CDesignVector::kValueIds[0]), -120);
  panel.Send(ui::msg::kHScroll, ui::MakeWParam(sb::kLineDown, 0), ui::LPARAM(slider));
  EXPECT_EQ(panel.value(0), -119);
  EXPECT_EQ(main_.blends.size(), 2u);  // writing the box sent no second blend

  // A wide axis: the thumb's position past 32767 arrives whole.
  space->design_map[0][0].design = 0.0;
  space->design_map[0][1].design = 30000.0;
  // The map was edited in place, so the space is attached again to make the panel work out the
  // range anew: half of 30000 is 15000, which gives -15000..45000.
  panel.SetDesignSpace(space.get());
  EXPECT_EQ(Range(panel, CDesignVector::kSliderIds[0]), std::make_pair(-15000, 45000));
  panel.Send(ui::msg::kHScroll, ui::MakeWParam(sb::kThumbTrack, uint16_t(40000)),
             ui::LPARAM(slider));
  EXPECT_EQ(panel.value(0), 40000);
  EXPECT_EQ(panel.GetDlgItemInt(CDesignVector::kValueIds[0]), 40000);
}

TEST_F(DesignVectorPanel, AlignGoesToTheCurrentMasterOnlyWhenThereIsOne) {
  CDesignVector panel;
  ASSERT_TRUE(panel.Create(&main_, 100, 200));
  auto space = AxisSpace(2);
  panel.SetDesignSpace(space.get());
  const double start[4] = {500, 500, 0, 0};
  panel.SetPosition(start);

  main_.currentMaster = -1;  // one master or none: the main frame answers -1
  panel.SendDlgItemMessage(CDesignVector::kAlignButton, ui::bm::kClick);
  EXPECT_TRUE(main_.blends.empty());
  EXPECT_EQ(panel.value(0), 500);

  // Master 3 is the corner where both axes are at 1.0. The panel therefore lands on the last
  // design values of the two maps, 900 and 1000, and its blend gives master 3 the whole weight.
  main_.currentMaster = 3;  // Weight and Width at their ends
  panel.SendDlgItemMessage(CDesignVector::kAlignButton, ui::bm::kClick);
  // Both axes move, yet one blend is sent for the whole position.
  ASSERT_EQ(main_.blends.size(), 1u);
  EXPECT_EQ(main_.blends[0].wParam, 0u);
  EXPECT_EQ(main_.blends[0].weights.x[3], 1.0);
  EXPECT_EQ(panel.value(0), 900);
  EXPECT_EQ(panel.value(1), 1000);
}

TEST_F(DesignVectorPanel, AutoAlignIsAPreferenceAndEnterGivesTheFocusBack) {
  // Set before the panel is created, so that the check box can start from the stored preference.
  g_Options->AutoAlignVector = 1;
  CDesignVector panel;
  ASSERT_TRUE(panel.Create(&main_, 100, 200));
  auto space = AxisSpace(1);
  panel.SetDesignSpace(space.get());
  EXPECT_EQ(panel.AutoAlign(), 1);
  EXPECT_EQ(panel.IsDlgButtonChecked(CDesignVector::kAutoAlignCheck), 1);
  // The click has to change both the panel's state and the program options.
  panel.SendDlgItemMessage(CDesignVector::kAutoAlignCheck, ui::bm::kClick);
  EXPECT_EQ(panel.AutoAlign(), 0);
  EXPECT_EQ(g_Options->AutoAlignVector, 0);

  // Enter without an active window does nothing; with one it asks for the
  // focus back.
  panel.OnOK();
  RequestRecorder active;
  ASSERT_TRUE(active.Create("SxAppTestWindow", "Active", ui::ws::kOverlappedWindow, 0,
                            ui::Rect{0, 0, 50, 50}, nullptr, 0));
  main_.active = &active;
  panel.OnOK();
  EXPECT_EQ(active.requests, std::vector<intptr_t>{kRequestFocusBack});
  // Each OnOK asks the main frame for the active window, also the first one, which was answered
  // with none.
  EXPECT_EQ(main_.Of(WMX_QUERY).size(), 2u);

  // Pressed on the focused "Align" button, Enter does not align.
  main_.currentMaster = 1;
  // Both windows are shown first because the button needs to hold the keyboard focus for the key
  // to reach it.
  main_.Show(ui::sw::kShow);
  panel.frame()->Show(ui::sw::kShow);
  panel.GetDlgItem(CDesignVector::kAlignButton)->SetFocus();
  ui::testing::KeyPress(ui::vk::kReturn);
  ui::testing::RunUntilIdle();
  // The key took the same way as OnOK: a second request for the focus, on top of the one above.
  EXPECT_EQ(active.requests.size(), 2u);
  EXPECT_TRUE(main_.blends.empty());
}

TEST_F(DesignVectorPanel, InterpolationOkWritesThePanelsCopyIntoTheCurrentFont) {
  // The font's curve changed behind the panel's back after the attach: OK
  // puts the panel's copy back, Cancel and a missing font leave it alone.
  FONT font(1);
  auto bent = AxisSpace(1);
  // Three points make the panel's curve distinguishable from the two-point one of a fresh axis, so
  // the point count alone tells whose curve the font ends up with.
  const IPOINT graph[] = {{0, 0}, {500, 300}, {1000, 1000}};
  bent->axes[0]->graph.RemoveAll();
  bent->axes[0]->graph.Append(graph, 3);
  struct Case {
    int end;
    bool withFont;
    int wantPoints;
    size_t wantBlends;
  };
  for (const Case& c : {Case{ui::dlgid::kCancel, true, 2, 0}, Case{ui::dlgid::kOk, false, 2, 0},
                        Case{ui::dlgid::kOk, true, 3, 1}}) {
    CDesignVector panel;
    ASSERT_TRUE(panel.Create(&main_, 100, 200));
    panel.SetDesignSpace(bent.get());
    // Must come after the attach: the font gets a fresh two-point curve while the panel keeps the
    // bent one. It also undoes what an earlier pass may have written.
    font.mm_space->CopyFrom(*AxisSpace(1));
    main_.font = c.withFont ? &font : nullptr;
    main_.blends.clear();
    bool shown = false;
    // The script has to exist before the click below, because the dialog is modal and the click
    // returns only after a step has ended it. `shown` reports whether the active window really was
    // the interpolation dialog.
    dialog_host::Script script({[&] {
      auto* dialog = dynamic_cast<CMMInterpolationDlg*>(ui::Window::GetActive());
      shown = dialog != nullptr;
      if (!dialog) return;
      if (c.end == ui::dlgid::kOk)
        dialog->OnOK();
      else
        dialog->OnCancel();
    }});
    panel.SendDlgItemMessage(CDesignVector::kInterpolationButton, ui::bm::kClick);
    EXPECT_TRUE(shown);
    // Three points mean that the panel's copy was written, two that the font was left alone. A
    // blend goes out only together with the write.
    EXPECT_EQ(font.mm_space->axes[0]->graph.Count(), c.wantPoints) << c.end << c.withFont;
    EXPECT_EQ(main_.blends.size(), c.wantBlends) << c.end << c.withFont;
  }
}

TEST_F(MastersPanel, TwelveMastersShowEightRowsAndScrollOneRow) {
  CLayersList panel;
  ASSERT_TRUE(panel.Create(&main_, 100, 100));
  EXPECT_EQ(panel.frame()->GetText(), "Masters");
  auto space = MastersSpace(12);
  panel.SetDesignSpace(space.get(), 0);
  panel.SetCurrentMaster(0);
  panel.SetVisibleMask(0x0102);  // masters 1 and 8
  ASSERT_EQ(panel.rows().ShownRows(), 8);
  EXPECT_TRUE(Shown(panel, CLayersList::kScrollBar));
  EXPECT_EQ(Range(panel, CLayersList::kScrollBar), std::make_pair(0, 4));
  for (int r = 0; r < 8; ++r) {
    EXPECT_TRUE(Shown(panel, CLayersList::kRadioIds[r]));
    EXPECT_EQ(panel.GetDlgItemText(CLayersList::kRadioIds[r]), "M" + std::to_string(r));
  }
  EXPECT_EQ(panel.IsDlgButtonChecked(CLayersList::kRadioIds[0]), 1);
  EXPECT_EQ(panel.IsDlgButtonChecked(CLayersList::kCheckIds[1]), 1);
  // Row 7 shows master 7, which is hidden; the visible master 8 is still one row below the panel.
  EXPECT_EQ(panel.IsDlgButtonChecked(CLayersList::kCheckIds[7]), 0);

  ui::Window* bar = panel.GetDlgItem(CLayersList::kScrollBar);
  panel.Send(ui::msg::kVScroll, ui::MakeWParam(sb::kLineDown, 0), ui::LPARAM(bar));
  EXPECT_EQ(panel.rows().firstRow, 1);
  EXPECT_EQ(panel.SendDlgItemMessage(CLayersList::kScrollBar, ui::sbm::kGetPos), 1);
  for (int r = 0; r < 8; ++r) {
    EXPECT_EQ(panel.GetDlgItemText(CLayersList::kRadioIds[r]), "M" + std::to_string(r + 1));
    // Rows 0 and 7 now show masters 1 and 8, the two in the mask 0x0102.
    EXPECT_EQ(panel.IsDlgButtonChecked(CLayersList::kCheckIds[r]), r == 0 || r == 7 ? 1 : 0) << r;
    EXPECT_EQ(panel.IsDlgButtonChecked(CLayersList::kRadioIds[r]), 0) << r;
  }
  EXPECT_EQ(panel.rows().RadioRow(), -1);
  // The selection is kept as a master number, so it stays 0 although no radio on the panel is
  // marked, and the mark returns once row 0 shows master 0 again.
  EXPECT_EQ(panel.GetSelectionValue(), 0);
  panel.Send(ui::msg::kVScroll, ui::MakeWParam(sb::kTop, 0), ui::LPARAM(bar));
  EXPECT_EQ(panel.IsDlgButtonChecked(CLayersList::kRadioIds[0]), 1);
  // Scrolling only shows other rows: nothing goes to the main frame.
  EXPECT_TRUE(main_.Of(WMX_SETLAYERMASK).empty());
  EXPECT_TRUE(main_.blends.empty());
}

TEST_F(MastersPanel, FewerMastersHideRowsAndNoneShrinksThePanel) {
  CLayersList panel;
  ASSERT_TRUE(panel.Create(&main_, 100, 100));
  const int margin = panel.margin();
  ASSERT_GT(margin, 0);
  EXPECT_EQ(panel.GetClientRect().Height(), 2 * margin);
  auto twelve = MastersSpace(12);
  auto three = MastersSpace(3);
  // Twelve masters come first so that the scroll bar and all eight rows are on, and the three
  // masters then have something to hide.
  panel.SetDesignSpace(twelve.get(), 0);
  panel.SetDesignSpace(three.get(), 0);
  EXPECT_FALSE(Shown(panel, CLayersList::kScrollBar));
  for (int r = 0; r < 8; ++r)
    EXPECT_EQ(Shown(panel, CLayersList::kCheckIds[r]), r < 3) << r;
  // Row 2 is the last one shown for three masters; its check box sets the height of the panel and
  // of the frame around it.
  const ui::Rect check =
      panel.ScreenToClient(panel.GetDlgItem(CLayersList::kCheckIds[2])->GetWindowRect());
  EXPECT_EQ(panel.GetClientRect().Height(), check.bottom + margin);
  EXPECT_EQ(panel.frame()->GetClientRect().Height(), check.bottom + margin);

  panel.SetDesignSpace(nullptr, 0);
  EXPECT_EQ(panel.GetClientRect().Height(), 2 * margin);
  EXPECT_FALSE(Shown(panel, CLayersList::kHideAllButton));
  EXPECT_FALSE(panel.GetDlgItem(CLayersList::kCheckIds[0])->IsEnabled());
  EXPECT_EQ(panel.designSpace(), nullptr);
}

TEST_F(MastersPanel, ColumnsAreEnabledOnlyWhenTheFlagChanges) {
  CLayersList panel;
  ASSERT_TRUE(panel.Create(&main_, 100, 100));
  auto space = MastersSpace(4);
  panel.SetDesignSpace(space.get(), 0);
  ui::Window* check = panel.GetDlgItem(CLayersList::kCheckIds[0]);
  ui::Window* radio = panel.GetDlgItem(CLayersList::kRadioIds[0]);
  EXPECT_FALSE(check->IsEnabled());  // made disabled without a design space
  panel.EnableVisibilityChecks(true);
  EXPECT_TRUE(check->IsEnabled());
  // The two columns have separate flags: enabling the checks leaves the radios as they were.
  EXPECT_FALSE(radio->IsEnabled());
  // The remembered state wins over a control changed behind its back.
  check->Enable(false);
  panel.EnableVisibilityChecks(true);
  EXPECT_FALSE(check->IsEnabled());
  panel.EnableMasterRadios(true);
  EXPECT_TRUE(radio->IsEnabled());
  // A disabling attach disables both columns and forgets the states.
  panel.SetDesignSpace(space.get(), 1);
  EXPECT_FALSE(radio->IsEnabled());
  panel.EnableMasterRadios(true);
  EXPECT_TRUE(radio->IsEnabled());
}

TEST_F(MastersPanel, ChoosingAMasterAlignsTheAxisOnlyWithAutoAlign) {
  CLayersList panel;
  ASSERT_TRUE(panel.Create(&main_, 100, 100));
  auto space = MastersSpace(4);
  panel.SetDesignSpace(space.get(), 0);
  panel.EnableMasterRadios(true);

  struct Case {
    intptr_t autoAlign;
    size_t blends;
  };
  // `autoAlign` is the main frame's answer to query 6. With 0 a click only changes the master;
  // with 1 it sends two blends as well, the one for the window before the one for the axis panel.
  for (const Case& c : {Case{0, 0}, Case{1, 2}}) {
    main_.sent.clear();
    main_.blends.clear();
    main_.autoAlign = c.autoAlign;
    panel.SendDlgItemMessage(CLayersList::kRadioIds[2], ui::bm::kClick);
    EXPECT_EQ(panel.GetSelectionValue(), 2);
    ASSERT_EQ(main_.blends.size(), c.blends);
    if (c.blends == 2) {
      EXPECT_EQ(main_.blends[0].wParam, 0u);  // the window draws the master
      EXPECT_EQ(main_.blends[1].wParam, 1u);  // the axis panel moves to it
      // One weight for each of the four masters, all of it on the chosen one.
      EXPECT_EQ(main_.blends[0].weights.count, 4);
      EXPECT_EQ(main_.blends[0].weights.x[2], 1.0);
      EXPECT_EQ(main_.blends[0].weights.x[0], 0.0);
    }
    const auto masters = main_.Of(WMX_SETCURRENTMASTER);
    ASSERT_EQ(masters.size(), 1u);
    // The master's number travels in lParam, and wParam is 0.
    EXPECT_EQ(masters[0].wParam, 0u);
    EXPECT_EQ(masters[0].lParam, 2);
    // Goes back to master 0 so that the click on radio 2 is a real change in the next pass too.
    panel.SetCurrentMaster(0);
  }
  // Set from the main frame, the radio moves and nothing goes back as a
  // master change.
  main_.sent.clear();
  panel.SetCurrentMaster(3);
  EXPECT_EQ(panel.IsDlgButtonChecked(CLayersList::kRadioIds[3]), 1);
  EXPECT_EQ(panel.IsDlgButtonChecked(CLayersList::kRadioIds[2]), 0);
  EXPECT_TRUE(main_.Of(WMX_SETCURRENTMASTER).empty());
}

TEST_F(MastersPanel, HideAllThenOneCheckShowsThatMaster) {
  // Starts from a known state, since the click on "Hide all" is expected to turn this option on.
  g_Options->HideAllLayers = 0;
  CLayersList panel;
  ASSERT_TRUE(panel.Create(&main_, 100, 100));
  auto space = MastersSpace(4);
  panel.SetDesignSpace(space.get(), 0);
  panel.EnableVisibilityChecks(true);
  panel.SetVisibleMask(0xFFFF);

  panel.SendDlgItemMessage(CLayersList::kHideAllButton, ui::bm::kClick);
  EXPECT_EQ(g_Options->HideAllLayers, 1);
  EXPECT_EQ(panel.rows().visibleMask, 0);
  for (int id : CLayersList::kCheckIds)
    EXPECT_EQ(panel.IsDlgButtonChecked(id), 0);

  // The mask is 0 at this point, so checking row 2 leaves just the bit of master 2: 1 << 2 = 0x4.
  // Showing a single master also ends the "hide all" state.
  panel.SendDlgItemMessage(CLayersList::kCheckIds[2], ui::bm::kClick);
  EXPECT_EQ(g_Options->HideAllLayers, 0);
  const auto masks = main_.Of(WMX_SETLAYERMASK);
  // One message for each of the two clicks; the mask set through SetVisibleMask sent none.
  ASSERT_EQ(masks.size(), 2u);
  EXPECT_EQ(masks[0], (editorstest::SentMessage{WMX_SETLAYERMASK, 0, 1}));
  EXPECT_EQ(masks[1], (editorstest::SentMessage{WMX_SETLAYERMASK, 0x4, 1}));

  // All sixteen bits are sent, not only those of the four masters present.
  panel.SendDlgItemMessage(CLayersList::kShowAllButton, ui::bm::kClick);
  EXPECT_EQ(main_.Of(WMX_SETLAYERMASK).back(),
            (editorstest::SentMessage{WMX_SETLAYERMASK, 0xFFFF, 1}));
  EXPECT_EQ(panel.IsDlgButtonChecked(CLayersList::kCheckIds[3]), 1);
}

}  // namespace design_space_panels_test

}  // namespace
