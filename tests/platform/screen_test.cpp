// What a window shows on a real display: the host must put the window's own
// image on the screen unchanged (no scaling, no colour swap, no offset). These
// cases need a display and imagemagick (import, convert, compare); off-screen
// they are skipped. They run under Xvfb as a CTest entry of their own and
// leave their pictures in the working folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/child_process_testing.h"
#include "platform/controls.h"
#include "platform/controls_bands.h"
#include "platform/controls_bars.h"
#include "platform/controls_basic.h"
#include "platform/controls_lists.h"
#include "platform/controls_listview.h"
#include "platform/controls_pickers.h"
#include "platform/controls_slider.h"
#include "platform/controls_tree.h"
#include "platform/frame.h"
#include "platform/graphics.h"
#include "platform/host_testing.h"
#include "platform/mdi.h"
#include "platform/menu.h"
#include "platform/status_bar.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "support/screen_capture.h"
#include "support/control_host.h"

namespace {

using screencap::RunProgram;
using screencap::Screenshot;
using screencap::ShowFrame;

using ui::LPARAM;
using ui::LRESULT;
using ui::Rect;
using ui::Window;
using ui::WPARAM;
namespace msg = ui::msg;
namespace ws = ui::ws;
namespace testing_ui = ui::testing;

// Puts windows built by the tests on the display and checks the pictures taken of them. The
// fixture skips without its tools, resets the platform and registers the plain class under this
// name, which the windows that paint themselves are then created with. Each test builds its
// window, lets ShowFrame put it up and only then takes the screenshot. The pattern and MDI tests
// also save the window's composed image and have an external program count the pixels that differ,
// so the file names in the save, the shot and the command must agree. The controls test compares
// no pixels: it fails if the picture can't be taken or a control class is missing.
constexpr const char* kClass = "SxScreenTest";

// Colour bars with red, green and blue each in a place of its own and colours
// that differ only by the order of their channels (a swap shows), a strip
// where every column has its own colour and a one-pixel checkerboard (scaling
// or an offset shows), and text.
void PaintTestPattern(gfx::DrawContext& dc, int width, int height) {
  // No two bars share a colour. Pairs such as (255, 128, 0) and (0, 128, 255) turn into each other
  // when red and blue are exchanged, and (1, 2, 3) shows an error of a single step in a channel.
  const gfx::Color bars[] = {
      gfx::Rgb(255, 0, 0),   gfx::Rgb(0, 255, 0),     gfx::Rgb(0, 0, 255),
      gfx::Rgb(255, 128, 0), gfx::Rgb(0, 128, 255),   gfx::Rgb(255, 255, 0),
      gfx::Rgb(0, 255, 255), gfx::Rgb(255, 0, 255),   gfx::Rgb(255, 255, 255),
      gfx::Rgb(0, 0, 0),     gfx::Rgb(128, 128, 128), gfx::Rgb(1, 2, 3),
  };
  const int count = int(std::size(bars));
  // The division rounds down, so the last bar takes what is left over. At a width of 251 the
  // twelve bars get 20 pixels each, and the last runs from 220 to 251 instead of stopping at 240,
  // leaving no unpainted columns.
  const int barWidth = width / count;
  for (int i = 0; i < count; ++i) {
    const std::unique_ptr<gfx::Brush> brush = gfx::Brush::Solid(bars[i]);
    const int right = i == count - 1 ? width : (i + 1) * barWidth;
    dc.FillRect(Rect{i * barWidth, 0, right, height / 3}, brush.get());
  }
  // Red rises and green falls by one per column, while blue wraps modulo 256 through the cast. The
  // columns stay distinct up to a width of 256; after that all three channels repeat. At a height
  // of 163 the strip covers rows 54 to 65.
  for (int x = 0; x < width; ++x)
    for (int y = height / 3; y < height / 3 + 12; ++y)
      dc.SetPixel(x, y, gfx::Rgb(uint8_t(x), uint8_t(255 - x), uint8_t(x * 7 + y)));
  // The board starts right below the strip, at row 66 for a height of 163. Its pixels are white
  // where x + y is even, so a shift by one pixel across or down inverts the whole board.
  const int boardTop = height / 3 + 12;
  for (int y = boardTop; y < height; ++y)
    for (int x = 0; x < width / 2; ++x)
      dc.SetPixel(x, y, ((x + y) & 1) ? gfx::Rgb(0, 0, 0) : gfx::Rgb(255, 255, 255));
  const std::unique_ptr<gfx::Brush> white = gfx::Brush::Solid(gfx::Rgb(255, 255, 255));
  // Fills the half that the checkerboard leaves, starting at the same width / 2. Bars, strip,
  // board and this area together cover the client area, which PatternWindow relies on because it
  // erases nothing itself.
  dc.FillRect(Rect{width / 2, boardTop, width, height}, white.get());
  dc.SelectFont(&gfx::SystemFont(gfx::SystemFontKind::kMenu));
  dc.SetTextColor(gfx::Rgb(0, 0, 160));
  dc.SetBkMode(gfx::BkMode::kTransparent);
  // The text has two lines and some bytes beyond ASCII. It is drawn with a transparent background,
  // so the white fill has to be there first.
  dc.DrawText("Serivox 0123\nAbc \xC3\xA9\xC3\x9F",
              Rect{width / 2 + 4, boardTop + 4, width, height}, 0);
}

// Shows the test pattern, scaled to no particular size: the pattern is laid out from the client
// rectangle at each paint.
class PatternWindow : public Window {
 public:
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    // Returning 1 reports the background as erased, so the default handling is not reached. The
    // paint below covers the whole client area anyway.
    if (message == msg::kEraseBackground) return 1;
    if (message == msg::kPaint) {
      ui::PaintInfo info;
      gfx::DrawContext* dc = BeginPaint(&info);
      const Rect client = GetClientRect();
      PaintTestPattern(*dc, client.Width(), client.Height());
      EndPaint(&info);
      return 0;
    }
    return DefaultProc(message, wParam, lParam);
  }
};

// GTEST_SKIP returns from SetUp at once, so without the tools neither the reset nor the
// registration runs and the test body is not entered. GoogleTest still calls TearDown then, so its
// reset must also work when nothing was set up. After a body that ran, TearDown comes once the
// windows local to that body are destroyed.
class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string missing = screencap::MissingForScreenshots();
    if (!missing.empty()) GTEST_SKIP() << missing;
    testing_ui::ResetPlatform();
    control_host::RegisterPlainClass(kClass);
  }
  void TearDown() override { testing_ui::ResetPlatform(); }
};

TEST_F(ScreenTest, AWindowsImageReachesTheScreenPixelForPixel) {
  // An odd place and size, so that an offset or a rounding shows. A pop-up
  // without a frame: its client area is the whole window.
  const Rect place{101, 77, 101 + 251, 77 + 163};
  PatternWindow window;
  ASSERT_TRUE(window.Create(kClass, "pattern", ws::kPopup | ws::kVisible, 0, place, nullptr, 0));
  // The comparison needs the client area to equal the window: a border would take some of the 251
  // by 163 pixels and change the layout of the pattern.
  ASSERT_EQ(window.GetClientRect().Width(), place.Width());
  ASSERT_EQ(window.GetClientRect().Height(), place.Height());
  ASSERT_TRUE(ShowFrame(&window));
  // The place is read back after showing. Had the window been moved, the shot would still follow
  // it, but the odd coordinates chosen above would be lost, so the test stops here.
  const Rect shown = window.GetWindowRect();
  ASSERT_EQ(shown.left, place.left);
  ASSERT_EQ(shown.top, place.top);

  // The composed image is the expected picture, taken from the window itself without going through
  // the screen. Nothing may repaint the window between this and the screenshot.
  const std::unique_ptr<gfx::Bitmap> image = window.ComposeImage();
  ASSERT_TRUE(image);
  ASSERT_TRUE(gfx::SavePng(*image, "screen_pattern_window.png"));
  ASSERT_TRUE(Screenshot(shown, "screen_pattern_shot.png"));
  std::string differing;
  // The metric AE counts differing pixels, and null: throws away the difference picture. compare
  // writes its count to the error stream, so 2>&1 is needed to get it into the captured output. An
  // error message from the tool lands there too and fails the check for "0".
  RunProgram({"sh", "-c",
              "compare -metric AE screen_pattern_shot.png screen_pattern_window.png null: 2>&1"},
             &differing);
  // The count of pixels that differ.
  EXPECT_EQ(differing, "0");
}

// One of every control class, created by name as dialogs create them, shown
// and photographed for a person to look at (controls_screenshot.png); a class
// that is not registered is skipped and its cell says so.
class ControlsWindow : public Window {
 public:
  // One place in the grid. The rectangle is that of the control, and its caption is painted in the
  // 18 pixels above it, so a cell needs at least that much room over its top. The class name is a
  // borrowed pointer and must outlive the window's last paint.
  struct Cell {
    const char* className;
    Rect rect;
    bool made;
  };
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    if (message == msg::kPaint) {
      ui::PaintInfo info;
      gfx::DrawContext* dc = BeginPaint(&info);
      dc->FillRect(GetClientRect(), ui::GetSysColorBrush(ui::color::kButtonFace));
      dc->SelectFont(&ui::ControlFont(this));
      dc->SetTextColor(ui::GetSysColor(ui::color::kButtonText));
      dc->SetBkMode(gfx::BkMode::kTransparent);
      for (const Cell& cell : cells) {
        const std::string label =
            std::string(cell.className) + (cell.made ? "" : " (not registered)");
        dc->DrawText(label,
                     Rect{cell.rect.left, cell.rect.top - 18, cell.rect.right, cell.rect.top},
                     gfx::text::kSingleLine | gfx::text::kVCenter);
      }
      EndPaint(&info);
      return 0;
    }
    return DefaultProc(message, wParam, lParam);
  }
  // Filled by the test while it creates the controls, before the window is shown, and read at each
  // paint.
  std::vector<Cell> cells;
};

// Gives a control something to show: items, columns, tabs, buttons, a range.
void FillControl(Window* w) {
  // The first cast that succeeds decides the branch, so a class derived from another one in this
  // chain must be tested before its base. A control that matches no branch, such as one that needs
  // only its caption, stays as it was created.
  if (auto* list = dynamic_cast<ui::CheckListBox*>(w)) {
    for (const char* text : {"Left sidebearing", "Right sidebearing", "Width", "Kerning"})
      list->AddString(text);
    list->SetCheck(0, 1);
    list->SetCheck(2, 1);
    list->SetCurSel(1);
  } else if (auto* box = dynamic_cast<ui::ListBox*>(w)) {
    for (const char* text : {"Arch", "Lean right", "Lean left", "Flag", "Side wave", "Bulge"})
      box->AddString(text);
    box->SetCurSel(2);
  } else if (auto* combo = dynamic_cast<ui::ComboBox*>(w)) {
    for (const char* text : {"100%", "200%", "400%"})
      combo->AddString(text);
    combo->SetCurSel(1);
  } else if (auto* view = dynamic_cast<ui::ListView*>(w)) {
    const char* headings[] = {"Glyph", "Unicode", "Width"};
    for (int c = 0; c < 3; ++c) {
      ui::ListViewColumn column;
      // The mask names the fields that are filled in. The columns come before the rows because the
      // cell texts below refer to them by index; their widths add up to 80 + 60 + 60 = 200, within
      // the 210 pixels of a grid cell.
      column.mask = ui::lvcf::kText | ui::lvcf::kWidth;
      column.text = headings[c];
      column.width = c == 0 ? 80 : 60;
      view->InsertColumn(c, column);
    }
    const char* rows[][3] = {{"A", "0041", "667"}, {"B", "0042", "667"}, {"C", "0043", "722"}};
    for (int r = 0; r < 3; ++r) {
      view->InsertItem(r, rows[r][0]);
      view->SetItemText(r, 1, rows[r][1]);
      view->SetItemText(r, 2, rows[r][2]);
    }
    // The same flags are passed as the bits to change and as their new values, so both are
    // switched on.
    view->SetExtendedStyle(ui::lvsx::kFullRowSelect | ui::lvsx::kGridLines,
                           ui::lvsx::kFullRowSelect | ui::lvsx::kGridLines);
    view->SetItemState(1, ui::lvis::kSelected, ui::lvis::kSelected);
  } else if (auto* header = dynamic_cast<ui::Header*>(w)) {
    for (const char* text : {"Name", "Value"}) {
      ui::HeaderItem item;
      item.mask = ui::hdi::kText | ui::hdi::kWidth;
      item.text = text;
      item.width = 90;
      // Using the current count as the index appends each item, which keeps the order of the list.
      header->InsertItem(header->GetItemCount(), item);
    }
  } else if (auto* tabs = dynamic_cast<ui::TabCtrl*>(w)) {
    for (const char* text : {"Glyphs", "Classes", "Features"})
      tabs->InsertItem(tabs->GetItemCount(), text);
    tabs->SetCurSel(1);
  } else if (auto* bar = dynamic_cast<ui::ToolBarCtrl*>(w)) {
    // Three coloured squares as images.
    auto strip = gfx::Bitmap::Create(48, 16, 32);
    const gfx::Color colors[] = {gfx::Rgb(200, 0, 0), gfx::Rgb(0, 150, 0), gfx::Rgb(0, 0, 200)};
    // x / 16 picks the image and its colour, x % 16 the column inside it. Column 20 is in image 1
    // at column 4 and is green there; column 17 is at column 1 and belongs to the grey margin.
    // Each square covers columns and rows 3 to 12 of its image.
    for (int32_t y = 0; y < 16; ++y)
      for (int32_t x = 0; x < 48; ++x)
        strip->SetPixel(x, y,
                        (x % 16 > 2 && x % 16 < 13 && y > 2 && y < 13) ? colors[x / 16]
                                                                       : gfx::Rgb(192, 192, 192));
    bar->AddBitmap(3, *strip);
    // The buttons cover different looks: plain, separator, checked, disabled and drop-down. Their
    // image numbers index the three images just added, so a new number needs a wider strip and a
    // larger count in AddBitmap. Fields not set here keep the defaults of ToolBarButton.
    ui::ToolBarButton buttons[5];
    buttons[0].image = 0;
    buttons[0].command = 1;
    buttons[1].style = ui::btns::kSep;
    buttons[1].image = 0;
    buttons[2].image = 1;
    buttons[2].command = 2;
    buttons[2].style = ui::btns::kCheck;
    buttons[2].state = ui::tbstate::kEnabled | ui::tbstate::kChecked;
    buttons[3].image = 2;
    buttons[3].command = 3;
    buttons[3].state = 0;  // disabled
    buttons[4].image = 0;
    buttons[4].command = 4;
    buttons[4].style = ui::btns::kDropDown;
    bar->AddButtons(5, buttons);
  } else if (auto* tree = dynamic_cast<ui::TreeView*>(w)) {
    const ui::TreeItem contour = tree->InsertItem("Contour", ui::tvi::kRoot, -1, true);
    tree->InsertItem("Shift", contour, 0);
    tree->InsertItem("Scale", contour, 1);
    const ui::TreeItem metrics = tree->InsertItem("Metrics", ui::tvi::kRoot, -1, true);
    tree->SetItemBold(metrics, true);
    tree->InsertItem("Width", metrics, 2);
    tree->InsertItem("Effects", ui::tvi::kRoot, -1, true);
    // Expanding comes after the children are inserted, and the selection goes to a child of this
    // branch, so the picture has a selected row inside an open branch.
    tree->Expand(contour, ui::tve::kExpand);
    tree->SelectItem(tree->GetChildItem(contour));
  } else if (auto* slider = dynamic_cast<ui::Slider*>(w)) {
    // The range is set before the position so that 30 is placed within 0 to 100.
    slider->SetRange(0, 100);
    slider->SetPageSize(10);
    slider->SetPos(30);
  } else if (auto* picker = dynamic_cast<ui::DateTimePicker*>(w)) {
    // A leap day with an afternoon time. Both pickers in the grid get the same value, and the time
    // format style of the second one makes the difference between them.
    picker->SetDateTime(ui::DateTime{2024, 2, 29, 14, 30, 5});
  } else if (auto* bands = dynamic_cast<ui::BandBar*>(w)) {
    // A combo box and an edit side by side, a button on a row of its own.
    struct Part {
      const char* cls;
      const char* text;
      uint32_t style;
      int32_t minWidth, minHeight, width;
      uint32_t bandStyle;
    } parts[] = {
        {ui::control_class::kComboBox, "", ui::cbs::kDropDownList, 60, 20, 110, 0},
        {ui::control_class::kEdit, "Band edit", ws::kBorder, 40, 20, 90, 0},
        {ui::control_class::kButton, "Band button", 0, 80, 22, 120, ui::rbbs::kBreak}};
    for (const Part& part : parts) {
      ui::BandInfo band;
      band.mask = ui::rbbim::kChild | ui::rbbim::kChildSize | ui::rbbim::kSize |
                  ui::rbbim::kStyle | ui::rbbim::kId;
      // The bar must be the parent of the child before the band refers to it. The 10 by 10
      // rectangle is only a start; the sizes wanted for the layout are in the band fields below.
      band.child = ui::CreateWindowOfClass(part.cls, part.text, ws::kChild | part.style, 0,
                                           Rect{0, 0, 10, 10}, bands, 0);
      band.minChildWidth = part.minWidth;
      band.minChildHeight = part.minHeight;
      band.width = part.width;
      band.style = part.bandStyle;
      // Counting from the bands already there gives the ids 1, 2 and 3. The index -1 in the
      // insertion adds the band at the end.
      band.id = uint32_t(bands->GetBandCount() + 1);
      bands->InsertBand(-1, band);
    }
  } else if (auto* spin = dynamic_cast<ui::ScrollBar*>(w)) {
    ui::ScrollInfo info;
    info.min = 0;
    info.max = 100;
    info.page = 20;
    info.pos = 30;
    spin->SetScrollInfo(info);
  }
}

TEST_F(ScreenTest, AWindowHoldingEveryControl) {
  ui::RegisterControlClasses();
  ui::testing::UseManualClock();
  struct Kind {
    const char* className;
    const char* text;
    uint32_t style;
    int height;
  };
  namespace cc = ui::control_class;
  // The order matters: the push button must stay at index 0, where the loop remembers it, and the
  // tooltip must come after it to have a window to watch. Entries fill the grid row by row, so
  // inserting one moves all that follow.
  const Kind kinds[] = {
      {cc::kButton, "&Push button", ws::kTabStop | ui::bs::kDefPushButton, 26},
      {cc::kButton, "&Check box", ws::kTabStop | ui::bs::kAutoCheckBox, 20},
      {cc::kButton, "&Radio button", ws::kTabStop | ui::bs::kAutoRadioButton, 20},
      {cc::kButton, "Group box", ui::bs::kGroupBox, 60},
      {cc::kStatic, "Static text", 0, 20},
      {cc::kEdit, "Edit text", ws::kBorder | ws::kTabStop | ui::es::kAutoHScroll, 24},
      {cc::kEdit, "Multi-line\r\nread-only", ws::kBorder | ui::es::kMultiLine | ui::es::kReadOnly,
       44},
      {"CheckListBox", "",
       ws::kBorder | ws::kVScroll | ui::lbs::kOwnerDrawFixed | ui::lbs::kHasStrings, 80},
      {cc::kListBox, "", ws::kBorder | ws::kVScroll | ui::lbs::kNotify, 80},
      {cc::kComboBox, "", ws::kVScroll | ws::kTabStop | ui::cbs::kDropDownList, 120},
      {cc::kScrollBar, "", ui::sbs::kHorz, 18},
      {cc::kUpDown, "", 0, 24},
      {cc::kListView, "", ws::kBorder | ui::lvs::kReport, 96},
      {cc::kHeader, "", ui::hds::kButtons, 24},
      {cc::kTabControl, "", 0, 80},
      {cc::kToolBar, "", ui::tbstyle::kFlat | ui::ccs::kNoResize | ui::ccs::kNoParentAlign, 30},
      {ui::control_class::kTreeView, "",
       ws::kBorder | ui::tvs::kHasButtons | ui::tvs::kHasLines | ui::tvs::kLinesAtRoot |
           ui::tvs::kShowSelAlways,
       96},
      {cc::kSlider, "", ws::kTabStop | ui::sls::kAutoTicks, 30},
      {cc::kDateTimePicker, "", ws::kTabStop, 24},
      {cc::kDateTimePicker, "", ws::kTabStop | ui::dts::kTimeFormat, 24},
      {cc::kBandBar, "", 0, 60},
      {cc::kToolTip, "", 0, 0},
  };
  const Rect place{100, 50, 100 + 960, 50 + 720};
  ControlsWindow window;
  ASSERT_TRUE(window.Create(kClass, "controls", ws::kPopup, 0, place, nullptr, 0));
  std::vector<std::string> missing;
  Window* pushButton = nullptr;
  int index = 0;
  for (const Kind& kind : kinds) {
    // Four columns at a pitch of 236 and rows at a pitch of 116. Index 5 gives column 1 and row 1,
    // so its cell starts at (252, 144) and, being 24 high, ends at (462, 168). The minimum of 20
    // leaves the tooltip, listed with height 0, a cell for its label.
    const int column = index % 4;
    const int row = index / 4;
    const Rect cell{16 + column * 236, 28 + row * 116, 16 + column * 236 + 210,
                    28 + row * 116 + std::max(kind.height, 20)};
    bool made = false;
    // An unregistered class is not created; it goes on the missing list and its cell is labelled.
    // The loop carries on, so one run names every class that is missing.
    if (ui::FindWindowClass(kind.className) != nullptr) {
      const bool popup = std::string(kind.className) == cc::kToolTip;
      if (popup) {
        // The tooltip shows over the push button after resting there.
        auto* tip = dynamic_cast<ui::ToolTip*>(ui::CreateWindowOfClass(
            kind.className, "", ws::kPopup, 0, Rect{}, &window, 100 + index));
        made = tip != nullptr;
        if (tip && pushButton) {
          // The tip watches the button's mouse messages itself.
          ui::ToolInfo tool;
          // With kIdIsWindow the id is a window pointer rather than a number, hence the cast. The
          // tool's window field still names the parent.
          tool.flags = ui::ttf::kIdIsWindow | ui::ttf::kSubclass;
          tool.window = &window;
          tool.id = reinterpret_cast<uintptr_t>(pushButton);
          tool.text = "A tooltip over the push button";
          tip->AddTool(tool);
        }
      } else {
        Window* w = ui::CreateWindowOfClass(kind.className, kind.text,
                                            ws::kChild | ws::kVisible | kind.style, 0, cell,
                                            &window, 100 + index);
        made = w != nullptr;
        if (w) FillControl(w);
        if (w && index == 0) pushButton = w;
      }
    }
    if (!made) missing.push_back(kind.className);
    window.cells.push_back({kind.className, cell, made});
    ++index;
  }
  // Shown only after all controls and cells exist, so the first picture has every label and
  // control in place.
  window.Show(ui::sw::kShow);
  ui::testing::RunUntilIdle();
  if (pushButton) {
    // The point lies inside the 210 by 26 button. The idle run after the move lets the hover begin
    // before the clock is advanced, and the run after it handles what has come due, so the tip can
    // be up when the screenshot is taken.
    ui::testing::MouseMove(pushButton, ui::Point{20, 10});
    ui::testing::RunUntilIdle();
    ui::testing::AdvanceClock(600);
    ui::testing::RunUntilIdle();
  }
  ASSERT_TRUE(ShowFrame(&window));
  EXPECT_TRUE(Screenshot(place, "controls_screenshot.png"));
  std::string list;
  for (const std::string& name : missing)
    list += " " + name;
  // Checked last, so that the picture is taken even when classes are missing.
  EXPECT_TRUE(list.empty()) << "control classes not registered:" << list;
}

// An MDI frame as the program's main window looks: a menu bar, the
// program's Standard toolbar docked at the top, a status bar with the
// message pane and three indicators, and two document windows, photographed
// (frame_screenshot.png); the picture on the screen must be the frame's own
// image.
class DocumentView : public Window {
 public:
  // Paints the title of its parent, so each document window can be told apart in the picture. It
  // needs a parent, which Document::Make provides.
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    if (message == msg::kPaint) {
      ui::PaintInfo info;
      gfx::DrawContext* dc = BeginPaint(&info);
      const Rect client = GetClientRect();
      dc->FillRect(client, ui::GetSysColorBrush(ui::color::kWindow));
      dc->SelectFont(&gfx::SystemFont(gfx::SystemFontKind::kMenu));
      dc->SetBkMode(gfx::BkMode::kTransparent);
      dc->DrawText(GetParent()->GetText(), Rect{8, 8, client.right, client.bottom}, 0);
      EndPaint(&info);
      return 0;
    }
    return DefaultProc(message, wParam, lParam);
  }
};

class Document : public ui::MDIChildWindow {
 public:
  DocumentView view;
  // The child window is created first because it is the parent of the view. The view starts with
  // an empty rectangle and gets its size from RecalcLayout, so leaving out that call would leave
  // it with no area to paint. A false return means that one of the two windows was not created.
  bool Make(ui::MDIFrameWindow* frame, const std::string& title, const Rect& rect) {
    if (!CreateChild(frame, title, 0, &rect)) return false;
    if (!view.Create(kClass, "", ws::kChild | ws::kVisible, 0, Rect{}, this, ui::idw::kPaneFirst))
      return false;
    RecalcLayout();
    return true;
  }
};

TEST_F(ScreenTest, AnMDIFrameWithMenuToolbarAndStatusBar) {
  ui::RegisterControlClasses();
  ui::testing::UseManualClock();
  // Declared before the bars and documents attached to it, so it is destroyed after them.
  ui::MDIFrameWindow frame;
  const Rect place{80, 60, 80 + 720, 60 + 480};
  ASSERT_TRUE(frame.CreateFrame("Serivox", ws::kOverlappedWindow, place));
  std::unique_ptr<ui::Menu> bar = ui::Menu::CreateBar();
  for (const char* name : {"&File", "&Edit", "&View", "&Window", "&Help"}) {
    std::unique_ptr<ui::Menu> popup = ui::Menu::CreatePopup();
    popup->Append(ui::mf::kString, 100, "&Item");
    // Each pop-up is handed over to the bar, and the bar to the frame below; the local pointers
    // are empty afterwards. The shared command id does no harm here, as no menu item is chosen.
    bar->AppendSubMenu(ui::mf::kPopup, std::move(popup), name);
  }
  frame.SetFrameMenu(std::move(bar));

  ui::ToolBar toolBar;
  ASSERT_TRUE(toolBar.Create(
      &frame, ws::kVisible,
      ui::cbrs::kTop | ui::cbrs::kGripper | ui::cbrs::kToolTips | ui::cbrs::kFlyBy, 35009));
  ASSERT_TRUE(toolBar.LoadToolBar(128));
  // The program's button pictures are not among our resources yet: simple
  // ones of the same size stand in.
  const std::unique_ptr<gfx::Bitmap> strip = gfx::Bitmap::Create(16 * 10, 15, 32);
  {
    gfx::DrawContext dc;
    dc.SelectBitmap(strip.get());
    dc.FillRect(Rect{0, 0, 160, 15}, ui::GetSysColorBrush(ui::color::kButtonFace));
    // Each image is 16 wide with a 10 by 11 block in it, leaving a margin of button face. The
    // green part differs for each one: image 4 gets (40, 120, 160), and the last reaches 195,
    // still within a byte.
    for (int i = 0; i < 10; ++i) {
      const std::unique_ptr<gfx::Brush> ink =
          gfx::Brush::Solid(gfx::Rgb(uint8_t(40 * (i % 3)), uint8_t(60 + 15 * i), 160));
      dc.FillRect(Rect{i * 16 + 3, 2, i * 16 + 13, 13}, ink.get());
    }
    // Takes the bitmap out of the context before the context ends and before the toolbar is given
    // the strip.
    dc.SelectBitmap(nullptr);
  }
  toolBar.GetToolBarCtrl()->AddBitmap(10, *strip);
  ui::StatusBar status;
  ASSERT_TRUE(status.Create(&frame));
  const uint32_t indicators[] = {0, 35001, 35002, 35003};
  status.SetIndicators(indicators, 4);
  const char* texts[] = {"Ready", "Glyph 65", "CAPS", "NUM"};
  for (int i = 0; i < 4; ++i) {
    uint32_t id = 0, style = 0;
    int32_t width = 0;
    // The id and style are read first because SetPaneInfo sets them together with the width. Panes
    // 1 to 3 keep both and get the width 60; pane 0 keeps its own width and gets only its text.
    status.GetPaneInfo(i, &id, &style, &width);
    if (i > 0) status.SetPaneInfo(i, id, style, 60);
    status.SetPaneText(i, texts[i]);
  }
  // Lays out the frame once the toolbar has its pictures and the panes their widths, before the
  // documents are placed.
  frame.RecalcLayout();

  Document first, second;
  // The two rectangles overlap from (120, 80) to (330, 230), so the comparison also covers one
  // document window lying over another.
  ASSERT_TRUE(first.Make(&frame, "Font 1", Rect{10, 10, 330, 230}));
  ASSERT_TRUE(second.Make(&frame, "Font 2", Rect{120, 80, 460, 320}));
  frame.Show(ui::sw::kShow);
  frame.SetActive();
  ui::testing::RunUntilIdle();

  ASSERT_TRUE(ShowFrame(&frame));
  // The actual rectangle is used instead of the requested one, so the shot covers the frame
  // wherever it ended up. Unlike the pattern test, this one does not insist on the place.
  const Rect shown = frame.GetWindowRect();
  const std::unique_ptr<gfx::Bitmap> image = frame.ComposeImage();
  ASSERT_TRUE(image);
  ASSERT_TRUE(gfx::SavePng(*image, "frame_window.png"));
  ASSERT_TRUE(Screenshot(shown, "frame_screenshot.png"));
  std::string differing;
  RunProgram({"sh", "-c", "compare -metric AE frame_screenshot.png frame_window.png null: 2>&1"},
             &differing);
  EXPECT_EQ(differing, "0");
}

}  // namespace
