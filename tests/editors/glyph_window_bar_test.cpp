// The glyph window's toolbar dialog on a complete frame's toolbar, in a
// recording main frame: its controls where the template puts them, the
// lists' items and tips, the settings the frame sends it, the choices it
// sends the frame and the main window, the master part hidden and shown
// again, the keys that must not take it off its toolbar, and the Meter
// bar's template.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "appkit/wmx_messages.h"
#include "editors/edit_frame.h"
#include "editors/edit_frame_support.h"
#include "editors/glyph_window_bar.h"
#include "framework/kiv_toolbar.h"
#include "platform/application.h"
#include "platform/control_bar.h"
#include "platform/controls_bars.h"
#include "platform/controls_basic.h"
#include "platform/controls_lists.h"
#include "platform/dialog.h"
#include "platform/dialog_bar.h"
#include "platform/window.h"
#include "platform/window_testing.h"

namespace glyph_window_bar_test {

using editframe::TestEditFrame;
namespace fixture = editframe::fixture;

// A complete frame whose toolbar (the test frame's own, five items) carries
// a real DGEDIT that knows the frame; the popup kinds the frame gets are
// written down with how many WMX_SETCURRENTMASTER the main frame had seen
// at that moment.
class BarFrame : public TestEditFrame {
 public:
  struct Popup {
    int kind;
    intptr_t data;
    size_t mastersSeenBefore;
    bool operator==(const Popup&) const = default;
  };
  DGEDIT* bar = nullptr;
  std::vector<Popup> popups;
  const editframe::RecordingMainFrame* main = nullptr;

  int CreateDialogBar() override {
    auto dialog = std::make_unique<DGEDIT>();
    if (!dialog->CreateOn(toolBar.get())) return 0;
    dialog->Send(WMX_DIALOGBARSET, DGEDIT::kSetOwner,
                 reinterpret_cast<ui::LPARAM>(static_cast<ui::Window*>(this)));
    bar = dialog.get();
    dialogBar = std::move(dialog);
    return 1;
  }
  void OnPopupMenu(int kind, ui::LPARAM data) override {
    popups.push_back({kind, intptr_t(data), main ? main->Of(WMX_SETCURRENTMASTER).size() : 0});
    TestEditFrame::OnPopupMenu(kind, data);
  }
};

class GlyphWindowBar : public editframe::EditFrameTest {
 protected:
  // Two pixels a dialog unit across, two down: positions are easy to read.
  static constexpr ui::Size kBaseUnits = {8, 16};

  void SetUp() override {
    EditFrameTest::SetUp();
    ui::testing::SetDialogBaseUnits(kBaseUnits);
  }

  // The frame with its bar, the fixture font attached and "A" shown.
  BarFrame* OpenWithBar(bool attach = true) {
    auto frame = std::make_unique<BarFrame>();
    BarFrame* raw = frame.get();
    raw->makeBars = true;
    raw->main = &main_;
    frame_ = std::move(frame);
    const ui::Rect place{0, 0, kFrameWidth, kFrameHeight};
    if (!raw->CreateChild(&main_, "Glyph", ui::ws::kOverlappedWindow | ui::ws::kVisible, &place))
      return nullptr;
    if (attach) raw->AttachFont(font_.get());
    ui::testing::RunUntilIdle();
    ClearRecords();
    raw->popups.clear();
    return raw;
  }

  static std::vector<std::string> Items(ui::ComboBox* list) {
    std::vector<std::string> out;
    for (int i = 0; i < list->GetCount(); ++i)
      out.push_back(list->GetLBText(i));
    return out;
  }

  // The dialog's tooltip: the pop-up that has a tool for its zoom list.
  static ui::ToolTip* TipOf(DGEDIT* bar) {
    for (ui::Window* w : ui::Window::TopLevelWindows()) {
      auto* tip = dynamic_cast<ui::ToolTip*>(w);
      ui::ToolInfo tool;
      tool.window = bar;
      tool.id = reinterpret_cast<uintptr_t>(bar->zoomList());
      if (tip != nullptr && tip->GetToolInfo(&tool)) return tip;
    }
    return nullptr;
  }

  // Gives a list the focus and presses a key there.
  static void KeyIn(ui::Window* list, uint32_t key) {
    list->SetFocus();
    ui::testing::KeyPress(key);
    ui::testing::RunUntilIdle();
  }
};

// The template's controls in pixels at two pixels a unit, the marker
// hidden and the marks shown at their pictures' size; the bar sits on the
// frame's toolbar; the lists hold the template's items and the zoom list
// shows the frame's mode.
TEST_F(GlyphWindowBar, IsMadeOnTheToolbarFromItsTemplate) {
  BarFrame* frame = OpenWithBar();
  ASSERT_NE(frame, nullptr);
  DGEDIT* bar = frame->bar;
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->GetParent(), frame->toolBar.get());
  EXPECT_EQ(bar->ownerFrame(), frame);
  EXPECT_EQ(bar->GetClientRect().Width(), 262);
  EXPECT_EQ(bar->GetClientRect().Height(), 28);

  struct Case {
    int id;
    int32_t left, top;
    bool visible;
  };
  const Case cases[] = {
      {DGEDIT::kMasterIcon, 4, -4, true}, {DGEDIT::kZoomIcon, 156, -4, true},
      {DGEDIT::kMasterList, 32, 0, true}, {DGEDIT::kZoomList, 178, 0, true},
      {DGEDIT::kMarker, 152, 0, false},
  };
  for (const Case& c : cases) {
    ui::Window* control = bar->GetDlgItem(c.id);
    ASSERT_NE(control, nullptr) << c.id;
    EXPECT_EQ(control->GetRectInParent().left, c.left) << c.id;
    EXPECT_EQ(control->GetRectInParent().top, c.top) << c.id;
    EXPECT_EQ(control->IsVisible(), c.visible) << c.id;
  }
  EXPECT_EQ(bar->GetDlgItem(DGEDIT::kMarker)->GetRectInParent().Width(), 110);
  for (int mark : {DGEDIT::kMasterIcon, DGEDIT::kZoomIcon}) {
    auto* icon = dynamic_cast<ui::Static*>(bar->GetDlgItem(mark));
    ASSERT_NE(icon, nullptr);
    EXPECT_NE(icon->Send(ui::stm::kGetIcon), 0) << mark;
    EXPECT_EQ(icon->GetRectInParent().Width(), 16) << mark;
  }

  EXPECT_EQ(Items(bar->zoomList()),
            (std::vector<std::string>{"Custom", "Fit", "25 %", "50 %", "75 %", "100 %", "150 %",
                                      "200 %", "1:4", "1:2", "1:1", "2:1", "4:1"}));
  EXPECT_EQ(bar->zoomList()->GetCurSel(), zoom_mode::k100Percent);
  EXPECT_EQ(Items(bar->masterList()), std::vector<std::string>{"Optical Size"});
}

// Each list has its tip, shown when the mouse rests on it: the mouse's
// messages reach the tooltip through the dialog.
TEST_F(GlyphWindowBar, ShowsEachListsTipFromTheMessagesItRelays) {
  BarFrame* frame = OpenWithBar();
  ASSERT_NE(frame, nullptr);
  ui::ToolTip* tip = TipOf(frame->bar);
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->GetToolCount(), 2);

  struct Case {
    ui::Window* list;
    const char* text;
  };
  const Case cases[] = {{frame->bar->zoomList(), "Default zoom"},
                        {frame->bar->masterList(), "Current master"}};
  for (const Case& c : cases) {
    EXPECT_EQ(tip->GetText(frame->bar, reinterpret_cast<uintptr_t>(c.list)), c.text);
    ui::testing::MouseMove(c.list, ui::Point{5, 5});
    ui::testing::RunUntilIdle();
    ui::testing::MouseMove(c.list, ui::Point{6, 5});
    ui::testing::RunUntilIdle();
    ui::testing::AdvanceClock(1000);
    ui::testing::RunUntilIdle();
    ui::ToolInfo shown;
    ASSERT_TRUE(tip->GetCurrentTool(&shown)) << c.text;
    EXPECT_EQ(shown.id, reinterpret_cast<uintptr_t>(c.list)) << c.text;
    // Off the bar, so that the next list starts a tip of its own.
    ui::testing::MouseMove(frame->view(), ui::Point{100, 100});
    ui::testing::RunUntilIdle();
  }
}

// Codes 1, 3 and 4 set the lists; 2 and every other code change nothing;
// each answers 0. An item out of the list leaves it without a selection
// rather than reaching past it.
TEST_F(GlyphWindowBar, AnswersOnlyTheSettingCodesItKnows) {
  BarFrame* frame = OpenWithBar();
  ASSERT_NE(frame, nullptr);
  DGEDIT* bar = frame->bar;
  ui::ComboBox* masters = bar->masterList();
  masters->ResetContent();
  for (const char* name : {"Light", "Bold", "Black"})
    masters->AddString(name);
  masters->SetCurSel(0);
  masters->Enable(false);

  struct State {
    int zoom;
    int master;
    bool mastersOn;
    bool operator==(const State&) const = default;
  };
  struct Case {
    const char* meaning;
    uintptr_t code;
    intptr_t value;
    State after;
  };
  const Case cases[] = {
      {"zoom item", 1, 7, {7, 0, false}},
      {"masters on", 3, 1, {7, 0, true}},
      {"master item", 4, 2, {7, 2, true}},
      {"masters off", 3, 0, {7, 2, false}},
      {"code 2 does nothing", 2, 5, {7, 2, false}},
      {"an unknown code", 5, 1, {7, 2, false}},
      {"a large code", 17325, 1, {7, 2, false}},
      {"a code that is -1", uintptr_t(-1), 1, {7, 2, false}},
      {"a zoom item past the list", 1, 13, {-1, 2, false}},
      {"a zoom item that is negative", 1, -3, {-1, 2, false}},
      {"a master item past 32 bits", 4, intptr_t(0x100000001), {-1, -1, false}},
      {"masters on by any non-zero value", 3, -8, {-1, -1, true}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bar->Send(WMX_DIALOGBARSET, c.code, ui::LPARAM(c.value)), 0) << c.meaning;
    const State now{bar->zoomList()->GetCurSel(), masters->GetCurSel(), masters->IsEnabled()};
    EXPECT_EQ(now, c.after) << c.meaning;
    EXPECT_EQ(bar->ownerFrame(), frame) << c.meaning;
  }
  EXPECT_TRUE(frame->popups.empty()) << "settings are not choices";
  EXPECT_TRUE(main_.Of(WMX_SETCURRENTMASTER).empty());
}

// "Custom" asks the frame for mode 0: the zoom tool starts and the mode
// stays; another item is a zoom mode of its own. Only the frame hears of
// the zoom.
TEST_F(GlyphWindowBar, SendsTheChosenZoomItemToTheFrame) {
  RegisterMaker(tool_class::kZoom, 0, "zoom");
  BarFrame* frame = OpenWithBar();
  ASSERT_NE(frame, nullptr);
  ui::ComboBox* zooms = frame->bar->zoomList();

  KeyIn(zooms, ui::vk::kHome);
  EXPECT_EQ(frame->popups, (std::vector<BarFrame::Popup>{{DGEDIT::kZoomChoice, 0, 0}}));
  EXPECT_EQ(frame->zoomMode, zoom_mode::k100Percent);
  EXPECT_EQ(Stack(), std::vector<std::string>{"zoom"});
  EXPECT_EQ(frame->customZoom, 1);
  EXPECT_EQ(zooms->GetCurSel(), 0);

  frame->popups.clear();
  KeyIn(zooms, ui::vk::kDown);
  EXPECT_EQ(frame->popups, (std::vector<BarFrame::Popup>{{DGEDIT::kZoomChoice, 1, 0}}));
  EXPECT_EQ(frame->zoomMode, zoom_mode::kFit);
  EXPECT_EQ(zooms->GetCurSel(), zoom_mode::kFit);
  EXPECT_TRUE(main_.Of(WMX_SETCURRENTMASTER).empty());
}

// A master chosen in the list goes to the frame first (kind 3), then to
// the main window; without a main window the frame still hears of it.
TEST_F(GlyphWindowBar, SendsTheChosenMasterToTheFrameThenTheMainWindow) {
  BarFrame* frame = OpenWithBar();
  ASSERT_NE(frame, nullptr);
  ui::ComboBox* masters = frame->bar->masterList();
  masters->ResetContent();
  for (const char* name : {"Light", "Bold"})
    masters->AddString(name);
  masters->SetCurSel(0);

  KeyIn(masters, ui::vk::kDown);
  EXPECT_EQ(frame->popups, (std::vector<BarFrame::Popup>{{DGEDIT::kMasterChoice, 1, 0}}))
      << "the frame hears first";
  EXPECT_EQ(main_.ParamsOf(WMX_SETCURRENTMASTER),
            (std::vector<std::pair<intptr_t, intptr_t>>{{1, 1}}));

  ui::SetMainWindow(nullptr);
  frame->popups.clear();
  main_.Clear();
  KeyIn(masters, ui::vk::kUp);
  EXPECT_EQ(frame->popups, (std::vector<BarFrame::Popup>{{DGEDIT::kMasterChoice, 0, 0}}));
  EXPECT_TRUE(main_.Of(WMX_SETCURRENTMASTER).empty());
}

// Before an owner is set, and after code 0 named something that is not a
// live frame, choices go nowhere.
TEST_F(GlyphWindowBar, IgnoresChoicesWithoutAnOwnerFrame) {
  BarFrame* frame = OpenWithBar();
  ASSERT_NE(frame, nullptr);
  const std::vector<std::pair<const char*, ui::LPARAM>> owners = {
      {"no owner", 0},
      {"a window that is not a frame", reinterpret_cast<ui::LPARAM>(frame->view())},
      {"a pointer to no window", reinterpret_cast<ui::LPARAM>(&frame->popups)},
  };
  ui::ComboBox* masters = frame->bar->masterList();
  masters->AddString("Second");
  for (const auto& [meaning, owner] : owners) {
    frame->bar->Send(WMX_DIALOGBARSET, DGEDIT::kSetOwner, owner);
    EXPECT_EQ(frame->bar->ownerFrame(), nullptr) << meaning;
    KeyIn(frame->bar->zoomList(), ui::vk::kHome);
    KeyIn(masters, masters->GetCurSel() == 0 ? ui::vk::kDown : ui::vk::kUp);
    EXPECT_TRUE(frame->popups.empty()) << meaning;
    EXPECT_TRUE(main_.Of(WMX_SETCURRENTMASTER).empty()) << meaning;
  }

  // A bar of its own that was never told its frame.
  DGEDIT lone;
  ASSERT_TRUE(lone.CreateOn(frame->toolBar.get()));
  EXPECT_EQ(lone.ownerFrame(), nullptr);
  KeyIn(lone.zoomList(), ui::vk::kDown);
  EXPECT_TRUE(frame->popups.empty());
}

// Hiding the master part moves the zoom mark and list left by the hidden
// frame's offset and narrows the dialog by as much; hiding again changes
// nothing; showing puts the template's layout back, once. The pixels follow
// the dialog units at each font's base units.
TEST_F(GlyphWindowBar, HidesAndShowsTheMasterPartClosingItsGap) {
  struct Place {
    int32_t zoomMark, zoomList, width;
    bool operator==(const Place&) const = default;
  };
  struct Case {
    ui::Size baseUnits;
    Place shown;   // 78, 89 and 131 dialog units
    Place hidden;  // 2, 13 and 55
  };
  const Case cases[] = {
      {{8, 16}, {156, 178, 262}, {4, 26, 110}},
      {{6, 13}, {117, 134, 197}, {3, 20, 83}},
      {{4, 8}, {78, 89, 131}, {2, 13, 55}},
  };
  for (const Case& c : cases) {
    ui::testing::SetDialogBaseUnits(c.baseUnits);
    DGEDIT bar;
    ASSERT_TRUE(bar.CreateOn(&main_));
    const auto place = [&bar] {
      return Place{bar.GetDlgItem(DGEDIT::kZoomIcon)->GetRectInParent().left,
                   bar.GetDlgItem(DGEDIT::kZoomList)->GetRectInParent().left,
                   bar.GetWindowRect().Width()};
    };
    const auto masterShown = [&bar] {
      return bar.GetDlgItem(DGEDIT::kMasterIcon)->IsVisible() && bar.masterList()->IsVisible();
    };
    const int32_t height = bar.GetWindowRect().Height();
    const ui::Rect before = bar.GetRectInParent();
    const std::string units = std::to_string(c.baseUnits.cx);

    EXPECT_FALSE(bar.ShowMasterSelector(true)) << units << ": shown already";
    EXPECT_EQ(place(), c.shown) << units;
    EXPECT_TRUE(bar.ShowMasterSelector(false)) << units;
    EXPECT_EQ(place(), c.hidden) << units;
    EXPECT_FALSE(masterShown()) << units;
    EXPECT_FALSE(bar.ShowMasterSelector(false)) << units << ": hidden already";
    EXPECT_EQ(place(), c.hidden) << units;
    EXPECT_TRUE(bar.ShowMasterSelector(true)) << units;
    EXPECT_EQ(place(), c.shown) << units;
    EXPECT_TRUE(masterShown()) << units;
    EXPECT_FALSE(bar.ShowMasterSelector(true)) << units;
    EXPECT_EQ(place(), c.shown) << units;
    EXPECT_EQ(bar.GetWindowRect().Height(), height) << units;
    EXPECT_EQ(bar.GetRectInParent().left, before.left) << units;
    EXPECT_EQ(bar.GetRectInParent().top, before.top) << units;
  }
}

// Enter and Esc in a list are a dialog's OK and Cancel; on a toolbar they
// must not end the bar, which would vanish from its place for good.
TEST_F(GlyphWindowBar, StaysOnItsToolbarAfterEnterOrEsc) {
  BarFrame* frame = OpenWithBar();
  ASSERT_NE(frame, nullptr);
  for (uint32_t key : {ui::vk::kReturn, ui::vk::kEscape}) {
    KeyIn(frame->bar->zoomList(), key);
    EXPECT_TRUE(ui::IsWindow(frame->bar)) << key;
    EXPECT_TRUE(frame->bar->IsVisible()) << key;
    EXPECT_FALSE(frame->bar->ended()) << key;
  }
}

// The Meter bar made from its template: 213 x 20 units, each field after
// its picture, the pictures carrying their bitmap's number.
TEST_F(GlyphWindowBar, MakesTheMeterBarFromItsTemplate) {
  RegisterGlyphWindowTemplates();
  BarFrame* frame = OpenWithBar(false);
  ASSERT_NE(frame, nullptr);
  ui::DialogBar meter;
  ASSERT_TRUE(meter.Create(frame, 27287, ui::cbrs::kGripper | ui::cbrs::kBorder3D, 59644));
  EXPECT_EQ(meter.templateSize().cx, 426);
  EXPECT_EQ(meter.templateSize().cy, 40);
  struct Case {
    int id;
    ui::Rect place;  // pixels at two a unit
  };
  const Case cases[] = {
      {meter_picture::kPoint, {24, 8, 52, 28}},       {1806, {42, 12, 124, 28}},
      {meter_picture::kOffset, {130, 12, 158, 30}},   {1802, {162, 12, 240, 28}},
      {meter_picture::kDistance, {250, 12, 278, 34}}, {1804, {276, 12, 318, 28}},
      {meter_picture::kAngle, {332, 10, 360, 30}},    {1805, {366, 12, 416, 28}},
  };
  for (const Case& c : cases) {
    ui::Window* control = meter.GetDlgItem(c.id);
    ASSERT_NE(control, nullptr) << c.id;
    EXPECT_EQ(control->className(), ui::control_class::kStatic) << c.id;
    EXPECT_NE(control->style() & ui::ws::kVisible, 0u) << c.id;
    EXPECT_EQ(control->GetRectInParent(), c.place) << c.id;
  }
  meter.Destroy();
}

}  // namespace glyph_window_bar_test
