// The drop side of toolbar customisation: what a bar's drop target accepts,
// where a dragged button would go, what a drop does to the bar, the marker
// it paints, and the copy, move and delete cursors of the toolbars' drag
// source.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/kiv_global_data.h"
#include "framework/kiv_toolbar.h"
#include "framework/kiv_toolbar_button.h"
#include "framework/kiv_toolbar_drop.h"
#include "platform/archive.h"
#include "platform/clipboard.h"
#include "platform/docking.h"
#include "platform/dragdrop.h"
#include "platform/graphics.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "toolbar_fixture.h"

namespace toolbar_drop_test {

using toolbar_test::HookFrame;
namespace dropeffect = ui::dropeffect;

constexpr uint32_t kCopyMove = dropeffect::kCopy | dropeffect::kMove;
// A command no test registers an image for.
constexpr uint32_t kNoImageCommand = 40999;

// A button of a fixed size (a separator 8 across the bar's length), so that
// the places on a bar are known to the pixel; it drags as a plain button.
class BlockButton : public CKIVToolbarButton {
 public:
  explicit BlockButton(uint32_t command, gfx::Size size = {23, 22}) : size_(size) {
    m_nCommand = command;
    if (command == 0) m_nStyle = tbbs::kSeparator;
  }
  gfx::Size MeasureSize(gfx::DrawContext&, gfx::Size sizeDefault, bool horizontal) override {
    if (IsSeparator()) return horizontal ? gfx::Size{8, sizeDefault.cy} : gfx::Size{sizeDefault.cx, 8};
    return size_;
  }
  void Draw(gfx::DrawContext& dc, const gfx::Rect& rect, CKIVImageList*, bool, bool, bool, bool,
            bool) override {
    auto brush = gfx::Brush::Solid(gfx::Rgb(200, 0, 0));
    dc.FillRect(rect, brush.get());
  }

 private:
  gfx::Size size_;
};

// The painting entry of the bar, for painting into a bitmap of the test's.
class PaintBar : public CKIVToolBar {
 public:
  using CKIVToolBar::DoPaint;
};

// Answers the Button Appearance dialog as told, giving the button a caption
// on OK.
class FakeAppearance : public KIVButtonAppearance {
 public:
  bool EditButton(CKIVToolbarButton* button, CKIVImageList*, CKIVToolBar* bar,
                  bool) override {
    ++asked;
    askedBar = bar;
    if (answer) button->m_strText = "Made";
    return answer;
  }
  bool answer = false;
  int asked = 0;
  CKIVToolBar* askedBar = nullptr;
};

// Records the cursor shown whenever it is posted kApp: posted between the
// moves of a drag, it sees what the drag showed for the move before.
class CursorProbe : public ui::Window {
 public:
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == ui::msg::kApp) shown.push_back(ui::GetCursor());
    return DefaultProc(message, wParam, lParam);
  }
  std::vector<const ui::Cursor*> shown;
};

std::string RectText(const gfx::Rect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}

gfx::Point Middle(const gfx::Rect& r) {
  return {r.left + r.Width() / 2, r.top + r.Height() / 2};
}

// The bar's buttons as commands, a separator as 0.
std::vector<uint32_t> Commands(const CKIVToolBar& bar) {
  std::vector<uint32_t> commands;
  for (const CKIVToolbarButton* b : bar.GetAllButtons())
    if (b != bar.m_pCustomizeButton) commands.push_back(b->IsSeparator() ? 0 : b->m_nCommand);
  return commands;
}

// Drag data of a button as another bar of this program would offer it.
ui::DataObject DragDataOf(CKIVToolbarButton& button) {
  ui::DataObject data;
  EXPECT_TRUE(button.PrepareDrag(data));
  return data;
}

std::vector<uint8_t> DragBytesOf(CKIVToolbarButton& button) {
  ui::DataObject data = DragDataOf(button);
  return data.Get(CKIVToolbarButton::GetDragFormat()).value_or(std::vector<uint8_t>{});
}

class ToolbarDropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::testing::ResetPlatform();
    KIVGlobal().UpdateSysColors();
    KIVGlobal().UpdateFonts();
    ResetDropSource();
  }
  void TearDown() override {
    CKIVToolBar::s_bCustomizeMode = false;
    CKIVToolBar::s_bQuickCustomize = false;
    SetKIVButtonAppearance(nullptr);
    ResetDropSource();
    ui::testing::ResetPlatform();
  }

  static void ResetDropSource() {
    CKIVToolBarDropSource& source = CKIVToolBar::GetDropSource();
    source.m_bDragOutsideBars = true;
    source.m_bEscapePressed = false;
    source.m_bDragStarted = false;
  }

  // Buttons by command (0: a separator).
  static void AddButtons(CKIVToolBar& bar, const std::vector<uint32_t>& commands,
                         gfx::Size size = {23, 22}) {
    for (uint32_t command : commands) ASSERT_GE(bar.InsertButton(new BlockButton(command, size)), 0);
  }

  // A bar window of exactly the client size, without borders or gripper,
  // hidden so that the frame's layout leaves it alone.
  static void MakeBar(CKIVToolBar& bar, ui::Window* parent, uint32_t barStyle, gfx::Size client) {
    ASSERT_TRUE(bar.CreateEx(parent, kiv_tbstyle::kFlat, ui::ws::kChild, {1, 1, 1, 1}, 1000));
    bar.SetBarStyle(barStyle);
    bar.SetBorders(0, 0, 0, 0);
    bar.SetWindowPos(nullptr, 0, 0, client.cx, client.cy,
                     ui::swp::kNoZOrder | ui::swp::kNoActivate | ui::swp::kFrameChanged);
    ASSERT_EQ(bar.GetClientRect().Width(), client.cx);
    ASSERT_EQ(bar.GetClientRect().Height(), client.cy);
  }

  // A bar docked on a side of the frame, shown, with its buttons.
  static void DockBar(HookFrame& frame, CKIVToolBar& bar, int id, uint32_t side,
                      const std::vector<uint32_t>& commands) {
    ASSERT_TRUE(bar.Create(&frame, ui::ws::kChild | ui::ws::kVisible | ui::cbrs::kTop, id));
    bar.EnableDocking(ui::cbrs::kAlignAny);
    AddButtons(bar, commands);
    ASSERT_TRUE(ui::DockControlBar(&frame, &bar, side));
    frame.RecalcLayout(true);
    ui::testing::RunUntilIdle();
  }

  static ui::Point ScreenPointOf(CKIVToolBar& bar, gfx::Point client) {
    return bar.ClientToScreen(client);
  }
};

// ---------------------------------------------------------------------------
// What the drop target accepts.

// Only button data, only while customising, and only data that reads back as
// a button: anything else gets no drop effect at enter, over and drop, and
// the bar is left as it was. Another running copy's format, text and a block
// under our format that is no button are all outside input.
TEST_F(ToolbarDropTest, TheTargetTakesOnlyButtonsThatReadBackWhileCustomising) {
  HookFrame frame;
  ASSERT_TRUE(frame.Make({0, 0, 400, 300}));

  BlockButton dragged(777);
  const std::vector<uint8_t> good = DragBytesOf(dragged);
  ASSERT_FALSE(good.empty());
  // A whole bar under the button format: a class the reader does not make.
  std::vector<uint8_t> foreignClass;
  {
    CKIVToolBar other;
    other.m_Buttons.push_back(new CKIVToolbarButton(57600, -1, nullptr, false, true));
    ui::Archive archive;
    archive.WriteObject(&other);
    foreignClass = archive.Bytes();
  }
  const std::vector<uint8_t> garbage = {0x13, 0x00, 0xFF, 'K', 'I', 'V', 0x01, 0x80, 0x7F, 0x00};
  const std::vector<uint8_t> cut(good.begin(), good.begin() + long(good.size() / 2));
  std::vector<uint8_t> trailing = good;
  trailing.push_back(0);
  const std::string text = "A line of text";

  const ui::ClipboardFormat ours = CKIVToolbarButton::GetDragFormat();
  const ui::ClipboardFormat anotherCopy = ui::ClipboardFormatByName("KIVToolbarButton1a2b3c");
  ASSERT_NE(anotherCopy, ours);

  struct Case {
    const char* name;
    bool customizing;
    bool locked;
    ui::ClipboardFormat format;
    std::vector<uint8_t> bytes;
    uint32_t keys;
    uint32_t answer;  // at enter and over
  };
  const std::vector<uint8_t> textBytes(text.begin(), text.end());
  const uint32_t held = ui::mk::kLButton;
  const uint32_t ctrl = held | ui::mk::kControl;
  const Case cases[] = {
      {"a button while customising moves", true, false, ours, good, held, dropeffect::kMove},
      {"with ctrl it copies", true, false, ours, good, ctrl, dropeffect::kCopy},
      {"not customising: nothing", false, false, ours, good, held, dropeffect::kNone},
      {"a locked bar takes nothing", true, true, ours, good, held, dropeffect::kNone},
      {"text from another program", true, false, ui::kClipboardText, textBytes, held,
       dropeffect::kNone},
      {"another running copy's button format", true, false, anotherCopy, good, held,
       dropeffect::kNone},
      {"garbage under our format", true, false, ours, garbage, held, dropeffect::kNone},
      {"a cut button", true, false, ours, cut, held, dropeffect::kNone},
      {"bytes after the button", true, false, ours, trailing, held, dropeffect::kNone},
      {"another class under our format", true, false, ours, foreignClass, held,
       dropeffect::kNone},
      {"an empty block", true, false, ours, {}, held, dropeffect::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CKIVToolBar bar;
    MakeBar(bar, &frame, ui::cbrs::kAlignTop, {100, 22});
    AddButtons(bar, {101, 102});
    bar.PlaceButtons();
    bar.m_bLocked = c.locked;
    CKIVToolBar::s_bCustomizeMode = c.customizing;
    ResetDropSource();

    ui::DataObject data;
    ASSERT_TRUE(data.Set(c.format, c.bytes));
    CKIVToolBarDropTarget* target = bar.m_pDropTarget.get();
    ASSERT_NE(target, nullptr);
    ASSERT_EQ(ui::GetDropTarget(&bar), target);
    const ui::Point screen = ScreenPointOf(bar, {30, 10});
    EXPECT_EQ(target->DragEnter(&bar, data, c.keys, screen, kCopyMove), c.answer);
    EXPECT_EQ(target->DragOver(&bar, data, c.keys, screen, kCopyMove), c.answer);
    // The bar hears the drag only when the target lets it through.
    EXPECT_EQ(CKIVToolBar::GetDropSource().m_bDragOutsideBars, !c.customizing || c.format != ours);
    const bool accepted = c.answer != dropeffect::kNone;
    EXPECT_EQ(bar.m_iDropIndex, accepted ? 1 : -1);

    // Dropped anyway (the platform would not): only what was accepted lands.
    // Even with a place left from an earlier drag, a block under our format
    // that does not read back inserts nothing.
    const bool unreadable = c.customizing && !c.locked && c.format == ours && !accepted;
    if (unreadable) bar.m_iDropIndex = 1;
    const uint32_t offered = accepted ? c.answer : dropeffect::kMove;
    EXPECT_EQ(target->Drop(&bar, data, c.keys, screen, offered, kCopyMove), c.answer);
    if (accepted)
      EXPECT_EQ(Commands(bar), (std::vector<uint32_t>{101, 777, 102}));
    else
      EXPECT_EQ(Commands(bar), (std::vector<uint32_t>{101, 102}));
    CKIVToolBar::s_bCustomizeMode = false;
  }
}

// A drag coming in from elsewhere takes the bar's selection away; one that
// started on this bar keeps it. Leaving clears the place and the marker and
// tells the drag source the pointer is over no bar.
TEST_F(ToolbarDropTest, EnterOverAndLeaveKeepThePlaceTheSelectionAndTheSourcesFlag) {
  HookFrame frame;
  ASSERT_TRUE(frame.Make({0, 0, 400, 300}));
  for (bool startedHere : {false, true}) {
    SCOPED_TRACE(startedHere ? "started here" : "from elsewhere");
    CKIVToolBar bar;
    MakeBar(bar, &frame, ui::cbrs::kAlignTop, {100, 22});
    AddButtons(bar, {101, 102, 103});
    bar.PlaceButtons();
    CKIVToolBar::s_bCustomizeMode = true;
    bar.m_iSelected = 2;
    if (startedHere) bar.m_pDragButton = bar.GetButton(2);
    ui::DataObject data = DragDataOf(*bar.GetButton(2));

    EXPECT_EQ(bar.OnDragEnter(data, ui::mk::kLButton, {5, 10}), dropeffect::kMove);
    EXPECT_FALSE(CKIVToolBar::GetDropSource().m_bDragOutsideBars);
    EXPECT_EQ(bar.m_iDropIndex, 0);
    EXPECT_EQ(RectText(bar.m_rectDropMarker), "0,0,4,22");
    EXPECT_EQ(bar.m_iSelected, startedHere ? 2 : -1);
    EXPECT_FALSE(bar.m_bDragCopy);

    EXPECT_EQ(bar.OnDragOver(data, ui::mk::kLButton | ui::mk::kControl, {40, 10}),
              dropeffect::kCopy);
    EXPECT_TRUE(bar.m_bDragCopy);
    EXPECT_EQ(bar.m_iDropIndex, 2);
    EXPECT_EQ(RectText(bar.m_rectDropMarker), "44,0,50,22");
    // The highlight follows the pointer.
    EXPECT_EQ(bar.m_iHighlighted, 1);

    bar.OnDragLeave();
    EXPECT_EQ(bar.m_iDropIndex, -1);
    EXPECT_TRUE(bar.m_rectDropMarker.IsEmpty());
    EXPECT_TRUE(CKIVToolBar::GetDropSource().m_bDragOutsideBars);
    bar.m_pDragButton = nullptr;
    CKIVToolBar::s_bCustomizeMode = false;
  }
}

// ---------------------------------------------------------------------------
// Where a button would go.

TEST_F(ToolbarDropTest, FindInsertPositionWalksRowsAndColumns) {
  struct Case {
    const char* name;
    uint32_t style;
    gfx::Size client;
    std::vector<uint32_t> commands;
    int newRowAfter;       // -1: none
    bool customizeButton;  // with a command of its own, shown
    gfx::Point point;
    int index;
    const char* marker;
  };
  const uint32_t top = ui::cbrs::kAlignTop;
  const uint32_t left = ui::cbrs::kAlignLeft;
  const std::vector<uint32_t> three = {101, 102, 103};
  const std::vector<uint32_t> four = {101, 102, 103, 104};
  // Horizontal buttons stand at 1-24, 24-47, 47-70; a second row 27-49
  // below; vertical ones at 1-23, 23-45, 45-67.
  // clang-format off
  const Case cases[] = {
      {"in front of the first button", top, {100, 22}, three, -1, false, {0, 5}, 0, "0,0,4,22"},
      {"left half of the first", top, {100, 22}, three, -1, false, {10, 5}, 0, "0,0,4,22"},
      {"right half of the first", top, {100, 22}, three, -1, false, {13, 5}, 1, "21,0,27,22"},
      {"right half of the last", top, {100, 22}, three, -1, false, {60, 5}, 3, "67,0,73,22"},
      {"beyond the last", top, {100, 22}, three, -1, false, {95, 5}, 3, "67,0,73,22"},
      {"above the bar counts as its top", top, {100, 22}, three, -1, false, {30, -40}, 1,
       "21,0,27,22"},
      {"second row, left half", top, {100, 50}, four, 1, false, {30, 30}, 3, "21,27,27,49"},
      {"first row, after its last", top, {100, 50}, four, 1, false, {60, 10}, 2, "44,0,50,22"},
      {"the gap under the first row is the first row", top, {100, 50}, four, 1, false, {5, 25},
       0, "0,0,4,22"},
      {"second row, after its last", top, {100, 50}, four, 1, false, {60, 40}, 4,
       "44,27,50,49"},
      {"vertical: above the first", left, {23, 100}, three, -1, false, {5, 0}, 0, "0,0,23,4"},
      {"vertical: upper half", left, {23, 100}, three, -1, false, {5, 30}, 1, "0,20,23,26"},
      {"vertical: lower half", left, {23, 100}, three, -1, false, {5, 40}, 2, "0,42,23,48"},
      {"vertical: below the last", left, {23, 100}, three, -1, false, {5, 90}, 3,
       "0,64,23,70"},
      {"empty bar: the whole client", top, {100, 22}, {}, -1, false, {50, 5}, 0, "0,0,100,22"},
      {"only the customise button", top, {100, 22}, {}, -1, true, {50, 5}, 0, "0,0,100,22"},
      {"after the last, before the customise button", top, {100, 22}, three, -1, true,
       {80, 5}, 3, "67,0,73,22"},
      {"on the customise button", top, {100, 22}, three, -1, true, {93, 5}, -1, "0,0,0,0"},
  };
  // clang-format on
  HookFrame frame;
  ASSERT_TRUE(frame.Make({0, 0, 400, 300}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CKIVToolBar bar;
    MakeBar(bar, &frame, c.style, c.client);
    AddButtons(bar, c.commands);
    if (c.newRowAfter >= 0) bar.GetButton(c.newRowAfter)->m_bNewRow = true;
    if (c.customizeButton) bar.EnableCustomizeButton(true, 57600, "Customize");
    bar.PlaceButtons();
    if (c.customizeButton && !c.commands.empty()) {
      ASSERT_FALSE(bar.m_pCustomizeButton->IsHidden());
    }
    gfx::Rect marker{1, 1, 2, 2};
    EXPECT_EQ(bar.FindInsertPosition(c.point, &marker), c.index);
    EXPECT_EQ(RectText(marker), c.marker);
  }
}

// ---------------------------------------------------------------------------
// Drops.

TEST_F(ToolbarDropTest, ADropInsertsMovesOrCopiesAtThePlace) {
  struct Case {
    const char* name;
    std::vector<uint32_t> commands;
    int dragged;  // the bar's button being dragged; -1: from elsewhere
    bool ctrl;
    int over;     // the button whose left (before) or right (after) half is aimed at
    bool after;
    std::vector<uint32_t> result;
    uint32_t effect;
  };
  const uint32_t copy = dropeffect::kCopy;
  const uint32_t move = dropeffect::kMove;
  // clang-format off
  const Case cases[] = {
      {"from elsewhere, in front of the second", {101, 102, 103}, -1, false, 1, false,
       {101, 777, 102, 103}, move},
      {"from elsewhere, after the last", {101, 102, 103}, -1, false, 2, true,
       {101, 102, 103, 777}, move},
      {"copied within the bar", {101, 102, 103, 104}, 0, true, 3, false,
       {101, 102, 103, 101, 104}, copy},
      {"moved forward within the bar", {101, 102, 103, 104}, 0, false, 3, false,
       {102, 103, 101, 104}, move},
      {"moved back within the bar", {101, 102, 103, 104}, 3, false, 0, false,
       {104, 101, 102, 103}, move},
      {"moved to the end", {101, 102, 103, 104}, 1, false, 3, true,
       {101, 103, 104, 102}, move},
      // Taking 102 out merges the separators around it; the button still
      // lands in front of 104.
      {"moved out from between two separators", {101, 0, 102, 0, 103, 104}, 2, false, 5, false,
       {101, 0, 103, 102, 104}, move},
      {"moved off the end of a group", {101, 102, 0, 103}, 3, false, 0, false,
       {103, 101, 102}, move},
  };
  // clang-format on
  HookFrame frame;
  ASSERT_TRUE(frame.Make({0, 0, 400, 300}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CKIVToolBar bar;
    MakeBar(bar, &frame, ui::cbrs::kAlignTop, {200, 22});
    AddButtons(bar, c.commands);
    bar.PlaceButtons();
    CKIVToolBar::s_bCustomizeMode = true;
    BlockButton elsewhere(777);
    CKIVToolbarButton* source = c.dragged >= 0 ? bar.GetButton(c.dragged) : &elsewhere;
    ui::DataObject data = DragDataOf(*source);
    if (c.dragged >= 0) {
      bar.m_pDragButton = source;
      bar.m_ptDragStart = Middle(source->m_rect);
    }
    const gfx::Rect aim = bar.GetButton(c.over)->m_rect;
    const gfx::Point point{c.after ? aim.right - 3 : aim.left + 3, 10};
    const uint32_t keys = ui::mk::kLButton | (c.ctrl ? ui::mk::kControl : 0);

    const ui::Point screen = ScreenPointOf(bar, point);
    CKIVToolBarDropTarget* target = bar.m_pDropTarget.get();
    ASSERT_EQ(target->DragEnter(&bar, data, keys, screen, kCopyMove), c.effect);
    EXPECT_EQ(target->Drop(&bar, data, keys, screen, c.effect, kCopyMove), c.effect);
    EXPECT_EQ(Commands(bar), c.result);
    // The bar's own drag ends with the drop; nothing is left selected or
    // marked.
    EXPECT_EQ(bar.m_pDragButton, nullptr);
    EXPECT_EQ(bar.m_iSelected, -1);
    EXPECT_EQ(bar.m_iDropIndex, -1);
    EXPECT_TRUE(bar.m_rectDropMarker.IsEmpty());
    CKIVToolBar::s_bCustomizeMode = false;
  }
}

// A button dropped back on its own place moved the boundary of its group:
// 6 pixels or more forward start a group in front of it, 6 or more back end
// the one before it, less changes nothing; the first button has no group
// to change.
TEST_F(ToolbarDropTest, DroppedOnItsOwnPlaceAButtonMovesItsGroupBoundary) {
  struct Case {
    const char* name;
    std::vector<uint32_t> commands;
    int dragged;
    int32_t moved;
    std::vector<uint32_t> result;
  };
  // clang-format off
  const Case cases[] = {
      {"6 forward starts a group", {101, 102, 103}, 1, 6, {101, 0, 102, 103}},
      {"5 forward changes nothing", {101, 102, 103}, 1, 5, {101, 102, 103}},
      {"forward with a group already", {101, 0, 102, 103}, 2, 8, {101, 0, 102, 103}},
      {"6 back ends the group", {101, 0, 102, 103}, 2, -6, {101, 102, 103}},
      {"5 back changes nothing", {101, 0, 102, 103}, 2, -5, {101, 0, 102, 103}},
      {"back without a group", {101, 102, 103}, 1, -8, {101, 102, 103}},
      {"the first button", {101, 102, 103}, 0, 8, {101, 102, 103}},
  };
  // clang-format on
  HookFrame frame;
  ASSERT_TRUE(frame.Make({0, 0, 400, 300}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CKIVToolBar bar;
    MakeBar(bar, &frame, ui::cbrs::kAlignTop, {200, 22});
    AddButtons(bar, c.commands);
    bar.PlaceButtons();
    CKIVToolBar::s_bCustomizeMode = true;
    CKIVToolbarButton* button = bar.GetButton(c.dragged);
    ui::DataObject data = DragDataOf(*button);
    // Pressed left of the middle; released on the button itself or just
    // after it, both its own place.
    const gfx::Point start{button->m_rect.left + 8, 10};
    const gfx::Point end{start.x + c.moved, 10};
    bar.m_pDragButton = button;
    bar.m_ptDragStart = start;
    bar.m_iSelected = c.dragged;

    CKIVToolBarDropTarget* target = bar.m_pDropTarget.get();
    const ui::Point screen = ScreenPointOf(bar, end);
    ASSERT_EQ(target->DragEnter(&bar, data, ui::mk::kLButton, screen, kCopyMove),
              dropeffect::kMove);
    EXPECT_EQ(target->Drop(&bar, data, 0, screen, dropeffect::kMove, kCopyMove),
              dropeffect::kMove);
    EXPECT_EQ(Commands(bar), c.result);
    EXPECT_EQ(bar.m_iSelected, -1);
    EXPECT_EQ(bar.m_pDragButton, nullptr);
    CKIVToolBar::s_bCustomizeMode = false;
  }
}

// A drop after the last button of a bar with a customise button lands in
// front of the customise button, which stays last.
TEST_F(ToolbarDropTest, ADropAfterTheLastButtonGoesBeforeTheCustomizeButton) {
  HookFrame frame;
  ASSERT_TRUE(frame.Make({0, 0, 400, 300}));
  CKIVToolBar bar;
  MakeBar(bar, &frame, ui::cbrs::kAlignTop, {150, 22});
  AddButtons(bar, {101, 102});
  bar.EnableCustomizeButton(true, 57600, "Customize");
  CKIVToolBar::s_bCustomizeMode = true;
  bar.PlaceButtons();
  BlockButton dragged(777);
  ui::DataObject data = DragDataOf(dragged);
  CKIVToolBarDropTarget* target = bar.m_pDropTarget.get();
  const ui::Point screen = ScreenPointOf(bar, {120, 10});
  ASSERT_EQ(target->DragEnter(&bar, data, ui::mk::kLButton, screen, kCopyMove),
            dropeffect::kMove);
  EXPECT_EQ(bar.m_iDropIndex, 2);
  EXPECT_EQ(target->Drop(&bar, data, 0, screen, dropeffect::kMove, kCopyMove), dropeffect::kMove);
  ASSERT_EQ(bar.GetCount(), 4);
  EXPECT_EQ(bar.GetButton(2)->m_nCommand, 777u);
  EXPECT_EQ(bar.GetButton(3), bar.m_pCustomizeButton);
}

// What a dropped button shows: its image and no text; its caption without
// the key a menu item carries after a tab; text when it has no image. A
// button from the command list with neither image nor caption is given one
// in the Button Appearance dialog first, and Cancel drops nothing.
TEST_F(ToolbarDropTest, ADroppedButtonShowsItsImageOrItsCaptionAndMayAskForOne) {
  struct Case {
    const char* name;
    std::string caption;
    bool fromCommandList;
    bool dialogAnswer;
    bool inserted;
    int dialogAsked;
    std::string shownCaption;
  };
  // clang-format off
  const Case cases[] = {
      {"a caption with its key", "&Open\tCtrl+O", false, false, true, 0, "&Open"},
      {"from the list with a caption", "Print", true, false, true, 0, "Print"},
      {"from the list with nothing: cancelled", "", true, false, false, 1, ""},
      {"from the list with nothing: given a caption", "", true, true, true, 1, "Made"},
      {"not from the list with nothing", "", false, false, true, 0, ""},
  };
  // clang-format on
  HookFrame frame;
  ASSERT_TRUE(frame.Make({0, 0, 400, 300}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeAppearance dialog;
    dialog.answer = c.dialogAnswer;
    SetKIVButtonAppearance(&dialog);
    CKIVToolBar bar;
    MakeBar(bar, &frame, ui::cbrs::kAlignTop, {200, 22});
    AddButtons(bar, {101, 102});
    bar.PlaceButtons();
    CKIVToolBar::s_bCustomizeMode = true;

    CKIVToolbarButton dragged(kNoImageCommand, -1, c.caption.c_str(), false, false);
    dragged.m_bFromCommandList = c.fromCommandList;
    dragged.m_bShowText = false;
    dragged.m_bShowImage = true;
    ui::DataObject data = DragDataOf(dragged);
    CKIVToolBarDropTarget* target = bar.m_pDropTarget.get();
    const ui::Point screen = ScreenPointOf(bar, {3, 10});
    ASSERT_EQ(target->DragEnter(&bar, data, ui::mk::kLButton, screen, kCopyMove),
              dropeffect::kMove);
    EXPECT_EQ(target->Drop(&bar, data, 0, screen, dropeffect::kMove, kCopyMove),
              c.inserted ? dropeffect::kMove : dropeffect::kNone);
    EXPECT_EQ(dialog.asked, c.dialogAsked);
    if (c.dialogAsked > 0) {
      EXPECT_EQ(dialog.askedBar, &bar);
    }
    if (!c.inserted) {
      EXPECT_EQ(Commands(bar), (std::vector<uint32_t>{101, 102}));
    } else {
      ASSERT_EQ(Commands(bar), (std::vector<uint32_t>{kNoImageCommand, 101, 102}));
      const CKIVToolbarButton* made = bar.GetButton(0);
      EXPECT_EQ(made->m_strText, c.shownCaption);
      // Without an image the caption shows instead.
      EXPECT_LT(made->GetImage(), 0);
      EXPECT_FALSE(made->m_bShowImage);
      EXPECT_TRUE(made->m_bShowText);
      EXPECT_FALSE(made->m_bFromCommandList);
    }
    SetKIVButtonAppearance(nullptr);
    CKIVToolBar::s_bCustomizeMode = false;
  }

  // With an image, the image shows and the caption does not.
  CKIVToolBar bar;
  MakeBar(bar, &frame, ui::cbrs::kAlignTop, {200, 22});
  CKIVToolbarButton pictured(kNoImageCommand + 1, 4, "Pictured", false, true);
  pictured.m_bShowText = true;
  pictured.m_bShowImage = false;
  std::unique_ptr<CKIVToolbarButton> made = bar.MakeButtonFromDrop(DragDataOf(pictured));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetImage(), 4);
  EXPECT_TRUE(made->m_bShowImage);
  EXPECT_FALSE(made->m_bShowText);
}

// ---------------------------------------------------------------------------
// The marker.

// An I across the marker rectangle in the button-text colour: a line two
// pixels wide through its middle and caps two pixels thick at both ends;
// along a vertical bar the same turned.
TEST_F(ToolbarDropTest, TheInsertMarkerIsAnIInTheButtonTextColour) {
  struct Case {
    const char* name;
    uint32_t style;
    gfx::Size client;
    gfx::Rect marker;
  };
  const Case cases[] = {
      {"horizontal", ui::cbrs::kAlignTop, {100, 22}, {21, 0, 27, 22}},
      {"vertical", ui::cbrs::kAlignLeft, {23, 100}, {0, 20, 23, 26}},
  };
  HookFrame frame;
  ASSERT_TRUE(frame.Make({0, 0, 400, 300}));
  const gfx::Color ink = KIVGlobal().clrBtnText;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PaintBar bar;
    MakeBar(bar, &frame, c.style, c.client);
    AddButtons(bar, {101, 102, 103});
    bar.PlaceButtons();
    CKIVToolBar::s_bCustomizeMode = true;
    bar.m_iDropIndex = 1;
    bar.m_rectDropMarker = c.marker;
    toolbar_test::Canvas canvas(c.client.cx, c.client.cy, gfx::Rgb(1, 2, 3));
    bar.DoPaint(&canvas.dc);

    const bool horizontal = c.style == ui::cbrs::kAlignTop;
    const gfx::Rect& r = c.marker;
    for (int32_t y = 0; y < c.client.cy; ++y)
      for (int32_t x = 0; x < c.client.cx; ++x) {
        const bool inside = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
        const int32_t along = horizontal ? y - r.top : x - r.left;
        const int32_t length = horizontal ? r.Height() : r.Width();
        const int32_t across = horizontal ? x - r.left : y - r.top;
        const bool cap = along < 2 || along >= length - 2;
        const bool stem = across == 2 || across == 3;
        const bool expected = inside && (cap || stem);
        ASSERT_EQ(canvas.bitmap->GetPixel(x, y) == ink, expected) << x << "," << y;
      }

    // No place, no marker: the button shows there.
    bar.m_iDropIndex = -1;
    toolbar_test::Canvas plain(c.client.cx, c.client.cy, gfx::Rgb(1, 2, 3));
    bar.DoPaint(&plain.dc);
    EXPECT_EQ(plain.Count(ink, r), 0);
    CKIVToolBar::s_bCustomizeMode = false;
  }
}

// The marker shows on the screen as soon as the drag moves over a place, and
// goes when the drag leaves, without waiting for the next idle paint.
TEST_F(ToolbarDropTest, TheMarkerFollowsTheDragOnTheScreenAtOnce) {
  HookFrame frame;
  ASSERT_TRUE(frame.Make({0, 0, 400, 300}));
  CKIVToolBar bar;
  DockBar(frame, bar, ui::idw::kToolBar, ui::idw::kDockBarTop, {101, 102, 103});
  CKIVToolBar::s_bCustomizeMode = true;
  bar.Invalidate();
  ui::testing::RunUntilIdle();
  const gfx::Color ink = KIVGlobal().clrBtnText;
  BlockButton dragged(777);
  ui::DataObject data = DragDataOf(dragged);
  CKIVToolBarDropTarget* target = bar.m_pDropTarget.get();
  const gfx::Rect second = bar.GetButton(1)->m_rect;
  const gfx::Rect third = bar.GetButton(2)->m_rect;

  auto inkAt = [&](const gfx::Rect& client) {
    const gfx::Rect screen = bar.ClientToScreen(client);
    std::unique_ptr<gfx::Bitmap> shot = ui::ReadScreen(screen);
    int n = 0;
    for (int32_t y = 0; y < screen.Height(); ++y)
      for (int32_t x = 0; x < screen.Width(); ++x) n += shot->GetPixel(x, y) == ink;
    return n;
  };
  // Where the stems of the markers in front of the second and the third
  // button stand.
  const gfx::Rect stemSecond{second.left - 1, second.top + 4, second.left + 1, second.bottom - 4};
  const gfx::Rect stemThird{third.left - 1, third.top + 4, third.left + 1, third.bottom - 4};
  const int stemPixels = 2 * (second.Height() - 8);
  const int before = inkAt(stemSecond);

  target->DragEnter(&bar, data, ui::mk::kLButton, ScreenPointOf(bar, {second.left + 2, 10}),
                    kCopyMove);
  EXPECT_EQ(inkAt(stemSecond), stemPixels);
  target->DragOver(&bar, data, ui::mk::kLButton, ScreenPointOf(bar, {third.left + 2, 10}),
                   kCopyMove);
  EXPECT_EQ(inkAt(stemSecond), before);
  EXPECT_EQ(inkAt(stemThird), stemPixels);
  target->DragLeave(&bar);
  EXPECT_EQ(inkAt(stemThird), before);
}

// ---------------------------------------------------------------------------
// The drag source.

// Each effect has its cursor; a cursor that failed to load leaves the
// platform's own (the answer asks the platform to show it).
TEST_F(ToolbarDropTest, TheSourceShowsTheCursorOfEachEffect) {
  CKIVToolBarDropSource& source = CKIVToolBar::GetDropSource();
  source.OnBeginDrag();
  EXPECT_TRUE(source.m_bDragStarted);
  const ui::Cursor* copy = ui::LoadCursor(16004);
  const ui::Cursor* remove = ui::LoadCursor(16133);
  const ui::Cursor* move = ui::LoadCursor(16146);
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(remove, nullptr);
  ASSERT_NE(move, nullptr);
  EXPECT_EQ(source.m_hcurCopy, copy);
  EXPECT_EQ(source.m_hcurDelete, remove);
  EXPECT_EQ(source.m_hcurMove, move);
  // Three different pictures, each pointing with the arrow's tip.
  for (const ui::Cursor* c : {copy, remove, move}) {
    EXPECT_EQ(c->image.hotX, 0);
    EXPECT_EQ(c->image.hotY, 0);
  }
  EXPECT_NE(std::vector<uint8_t>(std::begin(copy->image.xorMask), std::end(copy->image.xorMask)),
            std::vector<uint8_t>(std::begin(move->image.xorMask), std::end(move->image.xorMask)));

  struct Case {
    uint32_t effect;
    const ui::Cursor* shown;
  };
  const Case cases[] = {{dropeffect::kCopy, copy},
                        {dropeffect::kMove, move},
                        {dropeffect::kNone, remove},
                        {dropeffect::kLink, remove}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.effect);
    ui::SetCursor(nullptr);
    EXPECT_FALSE(source.GiveFeedback(c.effect));
    EXPECT_EQ(ui::GetCursor(), c.shown);
  }

  // Without its cursor the platform's shows.
  const ui::Cursor* kept = source.m_hcurCopy;
  source.m_hcurCopy = nullptr;
  ui::SetCursor(nullptr);
  EXPECT_TRUE(source.GiveFeedback(dropeffect::kCopy));
  EXPECT_EQ(ui::GetCursor(), nullptr);
  source.m_hcurCopy = kept;

  // Outside every bar the delete cursor shows whatever was set; Escape is
  // recorded and ends the drag.
  source.m_bDragOutsideBars = true;
  ui::SetCursor(copy);
  EXPECT_EQ(source.QueryContinueDrag(false, ui::mk::kLButton), ui::DragAction::kContinue);
  EXPECT_EQ(ui::GetCursor(), remove);
  EXPECT_FALSE(source.m_bEscapePressed);
  source.m_bDragOutsideBars = false;
  ui::SetCursor(copy);
  EXPECT_EQ(source.QueryContinueDrag(true, ui::mk::kLButton), ui::DragAction::kCancel);
  EXPECT_EQ(ui::GetCursor(), copy);
  EXPECT_TRUE(source.m_bEscapePressed);
}

// A whole drag through the platform's loop with the toolbars' source: off
// every bar the delete cursor, over a bar the move cursor, with Ctrl the
// copy cursor; released there with Ctrl a copy lands on the bar, and Escape
// instead is recorded and drops nothing.
TEST_F(ToolbarDropTest, ADragAcrossTheBarsShowsDeleteMoveAndCopyCursors) {
  for (bool escape : {false, true}) {
    SCOPED_TRACE(escape ? "escape" : "released");
    ResetDropSource();
    HookFrame frame;
    ASSERT_TRUE(frame.Make({0, 0, 400, 300}));
    CKIVToolBar source;
    CKIVToolBar bar;
    DockBar(frame, source, ui::idw::kToolBar, ui::idw::kDockBarTop, {101, 102});
    DockBar(frame, bar, ui::idw::kToolBar + 1, ui::idw::kDockBarBottom, {201, 202});
    CursorProbe probe;
    ASSERT_TRUE(probe.Create(dock_test::kFrameClass, "probe", ui::ws::kPopup | ui::ws::kVisible,
                             0, {500, 0, 560, 60}, nullptr, 0));
    CKIVToolBar::s_bCustomizeMode = true;
    ui::DataObject data = DragDataOf(*source.GetButton(0));

    // The button is held down (on a window that is no bar) before the drag
    // runs.
    ui::testing::MouseDown(&probe, ui::testing::Button::kLeft, {30, 30});
    ui::testing::RunUntilIdle();
    ui::testing::MouseMove(&frame.view, {50, 50});
    probe.Post(ui::msg::kApp);
    const gfx::Rect target = bar.GetButton(1)->m_rect;
    ui::testing::MouseMove(&bar, {target.left + 3, 10});
    probe.Post(ui::msg::kApp);
    ui::testing::KeyDown(ui::vk::kControl);
    ui::testing::MouseMove(&bar, {target.left + 4, 10});
    probe.Post(ui::msg::kApp);
    if (escape) ui::testing::KeyPress(ui::vk::kEscape);
    ui::testing::MouseUp(&bar, ui::testing::Button::kLeft, {target.left + 4, 10});

    uint32_t effect = 0xFF;
    const ui::DragResult result =
        ui::DoDragDrop(data, &CKIVToolBar::GetDropSource(), kCopyMove, &effect);
    ui::testing::KeyUp(ui::vk::kControl);
    ui::testing::RunUntilIdle();

    const std::vector<const ui::Cursor*> expected = {ui::LoadCursor(16133), ui::LoadCursor(16146),
                                                     ui::LoadCursor(16004)};
    EXPECT_EQ(probe.shown, expected);
    EXPECT_TRUE(CKIVToolBar::GetDropSource().m_bDragStarted);
    EXPECT_EQ(CKIVToolBar::GetDropSource().m_bEscapePressed, escape);
    if (escape) {
      EXPECT_EQ(result, ui::DragResult::kCancelled);
      EXPECT_EQ(effect, dropeffect::kNone);
      EXPECT_EQ(Commands(bar), (std::vector<uint32_t>{201, 202}));
    } else {
      EXPECT_EQ(result, ui::DragResult::kDropped);
      EXPECT_EQ(effect, dropeffect::kCopy);
      EXPECT_EQ(Commands(bar), (std::vector<uint32_t>{201, 101, 202}));
    }
    // The pointer left the bar with the drag's end either way.
    EXPECT_TRUE(CKIVToolBar::GetDropSource().m_bDragOutsideBars);
    EXPECT_EQ(bar.m_iDropIndex, -1);
    CKIVToolBar::s_bCustomizeMode = false;
    probe.Destroy();
  }
}

}  // namespace toolbar_drop_test
