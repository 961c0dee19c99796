// The framework's owner-drawn buttons in a dialog: their borders under the
// mouse, the press and the drag, where text and image go, the disabled look,
// the fitted size, Enter, the tooltip and the menu button's menu.
#include "framework/kiv_button.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/kiv_global_data.h"
#include "platform/controls.h"
#include "platform/controls_bars.h"
#include "platform/dialog.h"
#include "platform/graphics.h"
#include "platform/menu.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "resources/resources.h"
#include "support/screen_capture.h"
#include "toolbar_fixture.h"

// Named, so that nothing here meets the helpers of the test files built
// with this one.
namespace button_test {

constexpr int kFirstButtonId = 1001;
constexpr uint32_t kItemGlyph = 5001;
constexpr uint32_t kItemMetrics = 5002;
constexpr uint32_t kItemKerning = 5003;

// Colours apart from one another and from the standard greys, so that every
// pixel says which part drew it and the resource images show their mapping.
constexpr gfx::Color kFace = 0xC8D0D4;
constexpr gfx::Color kShadow = 0x8A8A8A;
constexpr gfx::Color kHighlight = 0xFFFFFF;
constexpr gfx::Color kDarkShadow = 0x303030;
constexpr gfx::Color kLight = 0xE4E4E4;
constexpr gfx::Color kText = 0x000000;
constexpr gfx::Color kGrayText = 0x6D6D6D;

// Pictures of our own: a 16 x 16 pen nib on the standard grey, and its hot
// look in red. The grey becomes the face colour when loaded.
constexpr int32_t kNibBitmapId = 100;
constexpr int32_t kHotNibBitmapId = 101;
// The resource test reads three pixels of this picture, given as column and row: (0, 0) is
// background, (7, 1) is outline and (6, 4) is body. They have to keep these roles if the picture
// is changed.
constexpr const char* kNibRows[] = {
    "wwwwwwwwwwwwwwww", "wwwwwwwkkwwwwwww", "wwwwwwkbbkwwwwww", "wwwwwkbbbbkwwwww",
    "wwwwkbbbbbbkwwww", "wwwwkbbbbbbkwwww", "wwwwkbbkkbbkwwww", "wwwwkbbkkbbkwwww",
    "wwwwkbbbbbbkwwww", "wwwwkbbbbbbkwwww", "wwwwwkbbbbkwwwww", "wwwwwwkbbkwwwwww",
    "wwwwwwkkkkwwwwww", "wwwwwwkkkkwwwwww", "wwwwwwkkkkwwwwww", "wwwwwwwwwwwwwwww"};
// The same shape with 'r' in place of 'b', so that one pixel of the body, such as (6, 4), tells
// which of the two pictures a button has drawn.
constexpr const char* kHotNibRows[] = {
    "wwwwwwwwwwwwwwww", "wwwwwwwkkwwwwwww", "wwwwwwkrrkwwwwww", "wwwwwkrrrrkwwwww",
    "wwwwkrrrrrrkwwww", "wwwwkrrrrrrkwwww", "wwwwkrrkkrrkwwww", "wwwwkrrkkrrkwwww",
    "wwwwkrrrrrrkwwww", "wwwwkrrrrrrkwwww", "wwwwwkrrrrkwwwww", "wwwwwwkrrkwwwwww",
    "wwwwwwkkkkwwwwww", "wwwwwwkkkkwwwwww", "wwwwwwkkkkwwwwww", "wwwwwwwwwwwwwwww"};
// Loading changes 'w' to the face colour and 'k' to the text colour. The other two come through as
// they are, and the tests look for exactly these values on the button.
constexpr res::INK kInks[] = {{'w', 0xC0C0C0}, {'k', 0x000000}, {'b', 0xB04010}, {'r', 0x1020D0}};

// The tables are static, so the reference stays valid for as long as the module is registered. The
// screenshot test at the end registers the same module.
const res::MODULE_RESOURCES& Module() {
  static const res::BITMAP_RESOURCE bitmaps[] = {
      {kNibBitmapId, res::PIXEL_ART{16, 16, kNibRows, kInks}},
      {kHotNibBitmapId, res::PIXEL_ART{16, 16, kHotNibRows, kInks}},
  };
  static const res::MODULE_RESOURCES module = {"button tests", {}, {}, {}, bitmaps, {}, {}, {}};
  return module;
}

struct Command {
  int id;
  int code;
  ui::Window* control;
};

// A top-level dialog whose controls are the buttons given, bound by their
// ids from kFirstButtonId on; it keeps the commands it hears. Base units of
// 4 x 8 make dialog units pixels.
class ButtonDialog : public ui::Dialog {
 public:
  // Returns true without asking ui::Dialog, so that no command has a further effect: an OK that
  // arrived here would be recorded but would not close the dialog.
  bool OnCommand(int commandId, int code, ui::Window* control) override {
    commands.push_back({commandId, code, control});
    return true;
  }
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == ui::msg::kEraseBackground && splitBackground) {
      // Two colours side by side, so that a transparent child shows where
      // its background came from.
      auto* dc = reinterpret_cast<gfx::DrawContext*>(wParam);
      // The drawing context comes in wParam of the erase message. The result 1 tells the sender
      // that the background is done. Any other message, and this one without splitBackground, goes
      // to ui::Dialog.
      const ui::Rect client = GetClientRect();
      auto left = gfx::Brush::Solid(0x0000C0);
      auto right = gfx::Brush::Solid(0x00C000);
      dc->FillRect({client.left, client.top, kSplitX, client.bottom}, left.get());
      dc->FillRect({kSplitX, client.top, client.right, client.bottom}, right.get());
      return 1;
    }
    return ui::Dialog::WindowProc(message, wParam, lParam);
  }

  // Each button at its rectangle (pixels); extra items go before them.
  bool Make(const std::vector<std::pair<CKIVButton*, ui::DialogUnits>>& buttons,
            std::vector<ui::DialogItemTemplate> extra = {}, ui::Point at = {40, 40},
            ui::Size size = {420, 160}, const std::string& caption = "Buttons") {
    ui::DialogTemplate t;
    t.caption = caption;
    t.style = ui::ws::kPopup | ui::ws::kCaption | ui::ws::kSysMenu | ui::ws::kVisible;
    t.units = {at.x, at.y, size.cx, size.cy};
    t.items = std::move(extra);
    // Button i gets the id kFirstButtonId + i, so the first of the list is 1001 and the second
    // 1002. Extra items bring their own ids, which must stay clear of these.
    for (size_t i = 0; i < buttons.size(); ++i) {
      const int itemId = kFirstButtonId + int(i);
      t.items.push_back(ui::dlgitem::PushButton("", itemId, buttons[i].second));
      // Binding comes before CreateIndirect, so that the dialog attaches the CKIVButton to the
      // item as it creates it. The dialog keeps a pointer, which is why the tests declare their
      // buttons before the dialog: the dialog is then destroyed first.
      BindControl(itemId, buttons[i].first);
    }
    if (!CreateIndirect(t)) return false;
    // Lets the first painting finish, so that the buttons have an image to read when Make returns.
    ui::testing::RunUntilIdle();
    return true;
  }

  static constexpr int32_t kSplitX = 100;
  bool splitBackground = false;
  std::vector<Command> commands;
};

// A letter for each colour the buttons draw their frames in.
char ColorLetter(gfx::Color c) {
  switch (c) {
    case kFace:
      return 'F';
    case kHighlight:
      return 'H';
    case kLight:
      return 'L';
    case kShadow:
      return 'S';
    case kDarkShadow:
      return 'D';
    default:
      return '?';
  }
}

// The colours of the frame rows of a button's own image, outside in at the
// top then inside out at the bottom, and the same for the columns from the
// left to the right: "HLSD/HLSD" is a raised double frame. A row that is not
// of one colour along its length (corners aside) reads "?".
std::string FrameRows(ui::Window& button) {
  // Without an image the text returned matches no expected frame, so the check fails and says why.
  const gfx::Bitmap* image = button.image();
  if (!image) return "no image";
  const int32_t w = image->width();
  const int32_t h = image->height();
  // Leaves out two pixels at either end, where the horizontal and vertical frame lines meet and
  // colours mix. A row counts only when the rest of it has one colour.
  auto row = [&](int32_t y) {
    const gfx::Color c = image->GetPixel(2, y);
    for (int32_t x = 2; x < w - 2; ++x)
      if (image->GetPixel(x, y) != c) return '?';
    return ColorLetter(c);
  };
  auto column = [&](int32_t x) {
    const gfx::Color c = image->GetPixel(x, 2);
    for (int32_t y = 2; y < h - 2; ++y)
      if (image->GetPixel(x, y) != c) return '?';
    return ColorLetter(c);
  };
  // A flat button under the mouse reads "HFFD/HFFD": highlight on the outermost row and column,
  // face just inside on both sides, dark shadow on the last. The inner pair of letters is the
  // second frame, here absent.
  return std::string{row(0), row(1), row(h - 2), row(h - 1)} + "/" +
         std::string{column(0), column(1), column(w - 2), column(w - 1)};
}

// The bounding box of the pixels of the image inside the rectangle that
// pass the test; empty when none does.
ui::Rect BoxOf(const gfx::Bitmap& image, ui::Rect within,
               const std::function<bool(gfx::Color)>& wanted) {
  // Starts inside out, so the first hit sets all four edges. Right and bottom lie one past the
  // last hit: a single hit at (5, 7) gives {5, 7, 6, 8}.
  ui::Rect box{within.right, within.bottom, within.left, within.top};
  for (int32_t y = within.top; y < within.bottom; ++y)
    for (int32_t x = within.left; x < within.right; ++x)
      if (wanted(image.GetPixel(x, y))) {
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x + 1);
        box.bottom = std::max(box.bottom, y + 1);
      }
  return box;
}

// A bitmap of one colour with optional blocks of others.
std::unique_ptr<gfx::Bitmap> SolidBitmap(int32_t w, int32_t h, gfx::Color color) {
  auto b = gfx::Bitmap::Create(w, h, 32);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      b->SetPixel(x, y, color);
  return b;
}

void PaintBlock(gfx::Bitmap& b, ui::Rect r, gfx::Color color) {
  for (int32_t y = r.top; y < r.bottom; ++y)
    for (int32_t x = r.left; x < r.right; ++x)
      b.SetPixel(x, y, color);
}

// The point is in client coordinates of the window itself, as the mouse helpers expect when the
// same window is passed to them.
ui::Point CentreOf(const ui::Window& w) {
  const ui::Rect r = w.GetClientRect();
  return {r.Width() / 2, r.Height() / 2};
}

class ButtonTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { module_ = res::RegisterModule(&Module()); }
  static void TearDownTestSuite() { res::UnregisterModule(module_); }

  void SetUp() override {
    ui::testing::ResetPlatform();
    ui::testing::UseManualClock();
    // A single screen of fixed size leaves room below and beside the dialog, so that the menu
    // tests can expect a menu exactly at the button's corner.
    ui::testing::SetScreens({{{0, 0, 1024, 768}, {0, 0, 1024, 740}, true}});
    ui::testing::SetDialogBaseUnits({4, 8});
    // The colours are set after the platform reset and before a button is made, because a button
    // paints for the first time inside Make.
    SetColors();
    ASSERT_NE(module_, res::kNoModule);
  }
  void TearDown() override {
    ui::SetIdleHook(nullptr);
    // Clears mouse buttons and keys that a failed test may have left pressed.
    ui::testing::ResetInput();
    ui::testing::ResetPlatform();
    // The shared record goes back to the platform's colours for the tests
    // that come after.
    KIVGlobal().UpdateSysColors();
  }

  // The two arrays run in parallel and the count of 7 has to match both. The buttons draw from the
  // global record, so changing the system colours alone is not enough: UpdateSysColors copies them
  // there.
  static void SetColors() {
    const int indexes[] = {ui::color::kButtonFace,      ui::color::kButtonShadow,
                           ui::color::kButtonHighlight, ui::color::k3DDarkShadow,
                           ui::color::k3DLight,         ui::color::kButtonText,
                           ui::color::kGrayText};
    const gfx::Color colors[] = {kFace, kShadow, kHighlight, kDarkShadow, kLight, kText, kGrayText};
    ui::SetSysColors(indexes, colors, 7);
    KIVGlobal().UpdateSysColors();
  }

  static inline res::ModuleId module_ = res::kNoModule;
};

// ---- Borders ----

TEST_F(ButtonTest, BorderOfEachStyleFollowsTheMouse) {
  struct Case {
    int style;
    const char* normal;
    const char* hot;
    const char* left;  // after the mouse went away again
    // A press swaps light and shadow, so these are the letters of the raised frame read backwards:
    // "HLSD" becomes "DSLH" and "HFFD" becomes "DFFH".
    const char* pressed;
  };
  const Case cases[] = {
      // Three-dimensional: does not light up; presses sunken.
      {CKIVButton::kBorder3D, "HLSD/HLSD", "HLSD/HLSD", "HLSD/HLSD", "DSLH/DSLH"},
      // Flat: no border until the mouse comes, a thin one under it.
      {CKIVButton::kBorderFlat, "FFFF/FFFF", "HFFD/HFFD", "FFFF/FFFF", "DFFH/DFFH"},
      // Semi-flat: thin raised, the inner frame only under the mouse.
      {CKIVButton::kBorderSemiFlat, "HFFD/HFFD", "HLSD/HLSD", "HFFD/HFFD", "DSLH/DSLH"},
      {CKIVButton::kBorderNone, "FFFF/FFFF", "FFFF/FFFF", "FFFF/FFFF", "FFFF/FFFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    CKIVButton button;
    button.m_nBorderStyle = c.style;
    ButtonDialog dialog;
    ASSERT_TRUE(dialog.Make({{&button, {20, 20, 60, 30}}}));
    // A point of the dialog's client area well outside the button, which covers 20 to 80 across
    // and 20 to 50 down.
    const ui::Point away{200, 120};
    ui::testing::MouseMove(&dialog, away);
    ui::testing::RunUntilIdle();
    EXPECT_EQ(FrameRows(button), c.normal);
    ui::testing::MouseMove(&button, CentreOf(button));
    ui::testing::RunUntilIdle();
    EXPECT_EQ(FrameRows(button), c.hot);
    // Only the buttons whose border changes follow the mouse (and hold it to
    // see it leave).
    const bool follows = c.style != CKIVButton::kBorder3D;
    EXPECT_EQ(button.IsHighlighted(), follows);
    EXPECT_EQ(button.HasMouseCapture(), follows);
    ui::testing::MouseMove(&dialog, away);
    ui::testing::RunUntilIdle();
    EXPECT_EQ(FrameRows(button), c.left);
    // The capture has to be given back when the mouse leaves, or the dialog and its other controls
    // would get no mouse messages.
    EXPECT_FALSE(button.HasMouseCapture());
    ui::testing::MouseMove(&button, CentreOf(button));
    ui::testing::MouseDown(&button, ui::testing::Button::kLeft, CentreOf(button));
    ui::testing::RunUntilIdle();
    EXPECT_EQ(FrameRows(button), c.pressed);
    ui::testing::MouseUp(&button, ui::testing::Button::kLeft, CentreOf(button));
    ui::testing::RunUntilIdle();
    ASSERT_EQ(dialog.commands.size(), 1u);
    EXPECT_EQ(dialog.commands[0].id, kFirstButtonId);
    EXPECT_EQ(dialog.commands[0].code, ui::bn::kClicked);
    // The button goes away at the end of the iteration, so the input state is cleared before the
    // next one is made.
    ui::testing::ResetInput();
  }
}

TEST_F(ButtonTest, DraggingOutReleasesThePressAndBackInShowsItAgain) {
  struct Case {
    const char* name;
    bool releaseInside;
    size_t clicks;
  };
  const Case cases[] = {{"back in and released there", true, 1}, {"released outside", false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CKIVButton button;
    ButtonDialog dialog;
    ASSERT_TRUE(dialog.Make({{&button, {20, 20, 60, 30}}}));
    const ui::Point inside = CentreOf(button);
    // The button is 60 wide and its centre is at x = 30, so x = 130 is well past its right edge.
    // The moves still go to the button, as they do in practice while it holds the capture.
    const ui::Point outside{inside.x + 100, inside.y};
    ui::testing::MouseDown(&button, ui::testing::Button::kLeft, inside);
    ui::testing::RunUntilIdle();
    EXPECT_TRUE(button.IsPushed());
    EXPECT_EQ(FrameRows(button), "DSLH/DSLH");
    ui::testing::MouseMove(&button, outside);
    ui::testing::RunUntilIdle();
    // Dragging out only lifts the button; the press is not over yet. Coming back without a new
    // press must push it down again.
    EXPECT_FALSE(button.IsPushed());
    EXPECT_EQ(FrameRows(button), "HLSD/HLSD");
    if (c.releaseInside) {
      ui::testing::MouseMove(&button, inside);
      ui::testing::RunUntilIdle();
      EXPECT_TRUE(button.IsPushed());
      EXPECT_EQ(FrameRows(button), "DSLH/DSLH");
    }
    ui::testing::MouseUp(&button, ui::testing::Button::kLeft, c.releaseInside ? inside : outside);
    ui::testing::RunUntilIdle();
    EXPECT_FALSE(button.IsPushed());
    EXPECT_FALSE(button.HasMouseCapture());
    EXPECT_EQ(ui::Window::GetCapture(), nullptr);
    EXPECT_EQ(FrameRows(button), "HLSD/HLSD");
    // The command depends on where the mouse is released, not on where it was pressed: one when
    // released inside, none outside.
    EXPECT_EQ(dialog.commands.size(), c.clicks);
    ui::testing::ResetInput();
  }
}

TEST_F(ButtonTest, LosingTheFocusOrBeingDisabledDropsThePress) {
  struct Case {
    const char* name;
    std::function<void(CKIVButton&, ui::Window&)> interrupt;
  };
  const Case cases[] = {
      {"focus to another control", [](CKIVButton&, ui::Window& other) { other.SetFocus(); }},
      {"disabled", [](CKIVButton& b, ui::Window&) { b.Enable(false); }},
      {"cancel mode", [](CKIVButton& b, ui::Window&) { b.Send(ui::msg::kCancelMode); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CKIVButton button;
    button.m_nBorderStyle = CKIVButton::kBorderFlat;
    ButtonDialog dialog;
    ASSERT_TRUE(
        dialog.Make({{&button, {20, 20, 60, 30}}}, {ui::dlgitem::EditBox(300, {200, 20, 80, 20})}));
    // The mouse comes over the flat button before the press, so that it is highlighted as well as
    // pushed and the interruption has both to clear.
    ui::testing::MouseMove(&button, CentreOf(button));
    ui::testing::MouseDown(&button, ui::testing::Button::kLeft, CentreOf(button));
    ui::testing::RunUntilIdle();
    ASSERT_TRUE(button.IsPushed());
    // The edit box is handed to each case, though only the focus case uses it.
    c.interrupt(button, *dialog.GetDlgItem(300));
    ui::testing::RunUntilIdle();
    EXPECT_FALSE(button.IsPushed());
    EXPECT_FALSE(button.IsHighlighted());
    EXPECT_FALSE(button.HasMouseCapture());
    EXPECT_NE(ui::Window::GetCapture(), &button);
    // The release still arrives after the press was dropped. It must not be taken as the end of a
    // click.
    ui::testing::MouseUp(&button, ui::testing::Button::kLeft, CentreOf(button));
    ui::testing::RunUntilIdle();
    // The edit box may report commands of its own when it gets the focus, so only those with the
    // button's id count as a failure.
    for (const Command& command : dialog.commands)
      EXPECT_NE(command.id, kFirstButtonId) << command.code;
    ui::testing::ResetInput();
  }
}

// ---- Content ----

TEST_F(ButtonTest, TextOnlyFollowsTheAlignment) {
  const std::string text = "Mm";
  constexpr int32_t kWidth = 120;
  constexpr int32_t kHeight = 30;
  struct Case {
    int align;
    const char* name;
  };
  const Case cases[] = {{CKIVButton::kAlignLeft, "left"},
                        {CKIVButton::kAlignRight, "right"},
                        {CKIVButton::kAlignCenter, "centre"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CKIVButton button;
    button.m_nAlign = c.align;
    // No focus rectangle, so that none of its pixels can be taken for part of the text.
    button.m_bDrawFocusRect = false;
    ButtonDialog dialog;
    ASSERT_TRUE(dialog.Make({{&button, {20, 20, kWidth, kHeight}}}));
    button.SetText(text);
    ui::testing::RunUntilIdle();

    // Where the ink of the text lies from its drawing origin, in the
    // button's font.
    const auto* font = reinterpret_cast<const gfx::Font*>(button.Send(ui::msg::kGetFont));
    ASSERT_NE(font, nullptr);
    // The ink of a letter does not start exactly at the point it is drawn from. The text is
    // therefore drawn once on white at (10, 5) in the button's own font, and the distance from
    // there to the ink is used to correct the expected positions.
    auto reference = gfx::Bitmap::Create(100, 40, 32);
    gfx::DrawContext dc;
    dc.SelectBitmap(reference.get());
    dc.FillRect({0, 0, 100, 40}, gfx::DrawContext::StockWhiteBrush());
    dc.SelectFont(font);
    const gfx::Size extent = dc.GetTextExtent(text);
    dc.TextOut(10, 5, text);
    // Font and bitmap are taken out of the context before it is done with, so that it does not
    // hold on to them.
    dc.SelectFont(nullptr);
    dc.SelectBitmap(nullptr);
    const ui::Rect ink =
        BoxOf(*reference, {0, 0, 100, 40}, [](gfx::Color p) { return p != 0xFFFFFF; });
    const int32_t inkLeft = ink.left - 10;
    const int32_t inkRight = ink.right - 10;

    // The two pixels of frame on each side are left out of the search. Only pixels of exactly the
    // text colour count.
    const ui::Rect drawn = BoxOf(*button.image(), {2, 2, kWidth - 2, kHeight - 2},
                                 [](gfx::Color p) { return p == kText; });
    ASSERT_FALSE(drawn.IsEmpty());
    switch (c.align) {
      case CKIVButton::kAlignLeft:
        // Two pixels of frame and five of margin come before the text: it is drawn from x = 7, and
        // its ink starts at 7 plus the offset measured above.
        EXPECT_EQ(drawn.left, 2 + 5 + inkLeft);
        break;
      case CKIVButton::kAlignRight:
        // The text ends five pixels before the frame, at 120 - 2 - 5 = 113. It is drawn from 113
        // less its extent, and the ink ends at that point plus inkRight.
        EXPECT_EQ(drawn.right, kWidth - 2 - 5 - extent.cx + inkRight);
        break;
      default:
        // Centred in the 116 pixels between the frames. One pixel either way is allowed for the
        // rounding of the halves.
        EXPECT_NEAR(drawn.left, 2 + (kWidth - 4 - extent.cx) / 2 + inkLeft, 1);
        break;
    }
    // Centred vertically whatever the alignment.
    EXPECT_NEAR(drawn.top, 2 + (kHeight - 4 - extent.cy) / 2 + (ink.top - 5), 1);
  }
}

TEST_F(ButtonTest, ImageSitsCentredAloneAndBesideTheText) {
  constexpr int32_t kWidth = 80;
  constexpr int32_t kHeight = 30;
  constexpr gfx::Color kInk = 0x2040E0;
  struct Case {
    const char* name;
    const char* text;
    bool onRight;
    int32_t x;  // the image's left edge in the button
  };
  // In numbers, with a button 80 wide and an image 8 wide: alone at 2 + 68 / 2 = 36, left of the
  // text at 7, right of it at 80 - 2 - 5 - 8 = 65.
  const Case cases[] = {
      {"image only, centred", "", false, 2 + (kWidth - 4 - 8) / 2},
      {"image left of the text", "Ab", false, 2 + 5},
      {"image right of the text", "Ab", true, kWidth - 2 - 5 - 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CKIVButton button;
    button.m_bImageOnRight = c.onRight;
    button.m_bDrawFocusRect = false;
    ButtonDialog dialog;
    ASSERT_TRUE(dialog.Make({{&button, {20, 20, kWidth, kHeight}}}));
    button.SetText(c.text);
    button.SetImage(SolidBitmap(8, 6, kInk).release(), true);
    ui::testing::RunUntilIdle();
    const ui::Rect box =
        BoxOf(*button.image(), {0, 0, kWidth, kHeight}, [](gfx::Color p) { return p == kInk; });
    EXPECT_EQ(box.left, c.x);
    // The image is centred down with or without text: 2 + (30 - 4 - 6) / 2 = 12.
    EXPECT_EQ(box.top, 2 + (kHeight - 4 - 6) / 2);
    EXPECT_EQ(box.Width(), 8);
    EXPECT_EQ(box.Height(), 6);
    if (*c.text) {
      // The text keeps to its side of the image.
      const ui::Rect text = BoxOf(*button.image(), {2, 2, kWidth - 2, kHeight - 2},
                                  [](gfx::Color p) { return p == kText; });
      ASSERT_FALSE(text.IsEmpty());
      if (c.onRight)
        EXPECT_LE(text.right, box.left);
      else
        EXPECT_GE(text.left, box.right);
    }
  }
}

TEST_F(ButtonTest, DisabledGreyedButtonEmbossesTextAndImage) {
  constexpr int32_t kWidth = 90;
  constexpr int32_t kHeight = 30;
  // The face with a black block and a white one.
  auto bitmap = SolidBitmap(8, 8, kFace);
  PaintBlock(*bitmap, {2, 2, 4, 4}, 0x000000);
  PaintBlock(*bitmap, {5, 5, 7, 7}, 0xFFFFFF);
  // release() below gives up the test's ownership. This plain pointer is kept to check later that
  // the button left the original's pixels alone.
  gfx::Bitmap* source = bitmap.get();

  CKIVButton button;
  button.m_bDrawFocusRect = false;
  ButtonDialog dialog;
  ASSERT_TRUE(dialog.Make({{&button, {20, 20, kWidth, kHeight}}}));
  button.SetText("Off");
  button.SetImage(bitmap.release(), true);

  // The disabled image: the face turned white, white and black kept; the
  // image itself untouched.
  const gfx::Bitmap* disabled = button.GetDisabledBitmap();
  ASSERT_NE(disabled, nullptr);
  // White is what the embossed drawing leaves out. Turning the face white in the disabled copy
  // makes the background of the image disappear, while the black block stays to be drawn.
  EXPECT_EQ(disabled->GetPixel(0, 0), 0xFFFFFFu);
  EXPECT_EQ(disabled->GetPixel(2, 2), 0x000000u);
  EXPECT_EQ(disabled->GetPixel(5, 5), 0xFFFFFFu);
  EXPECT_EQ(source->GetPixel(0, 0), kFace);

  button.Enable(false);
  ui::testing::RunUntilIdle();
  const gfx::Bitmap& image = *button.image();
  // The image at 2 + 5 across, centred down: its black block drawn in the
  // shadow colour with the highlight one pixel down and right; its face and
  // its white left out.
  const ui::Point at{7, 2 + (kHeight - 4 - 8) / 2};
  EXPECT_EQ(image.GetPixel(at.x + 2, at.y + 2), kShadow);
  EXPECT_EQ(image.GetPixel(at.x + 3, at.y + 3), kShadow);
  // The black block covers 2 to 3 in both directions and its highlight copy 3 to 4. The shadow
  // lies on top where they overlap, so (3, 3) is shadow and only (4, 4) shows the highlight. The
  // white block starts at 5, outside both, and leaves the face visible.
  EXPECT_EQ(image.GetPixel(at.x + 4, at.y + 4), kHighlight);
  EXPECT_EQ(image.GetPixel(at.x + 5, at.y + 5), kFace);
  EXPECT_EQ(image.GetPixel(at.x + 6, at.y + 6), kFace);
  EXPECT_EQ(image.GetPixel(at.x, at.y), kFace);

  // The text: grey over its highlight copy one pixel down and right, and no
  // pixel in the text colour.
  const ui::Rect textArea{at.x + 8, 2, kWidth - 2, kHeight - 2};
  int grey = 0;
  int embossed = 0;
  int plain = 0;
  for (int32_t y = textArea.top; y < textArea.bottom; ++y)
    for (int32_t x = textArea.left; x < textArea.right; ++x) {
      const gfx::Color p = image.GetPixel(x, y);
      plain += p == kText;
      // Only grey pixels are followed further. Those with another grey pixel below and to the
      // right lie inside a stroke, where the highlight is covered, so they are not counted as
      // embossed.
      if (p != kGrayText) continue;
      ++grey;
      const gfx::Color below = image.GetPixel(x + 1, y + 1);
      if (below != kGrayText) embossed += below == kHighlight;
    }
  EXPECT_GT(grey, 0);
  EXPECT_GT(embossed, 0);
  EXPECT_EQ(plain, 0);
  // The reverse check: each highlight pixel must have a grey one above and to the left. This pins
  // the offset to exactly one pixel, which the counts alone would not.
  for (int32_t y = textArea.top; y < textArea.bottom; ++y)
    for (int32_t x = textArea.left; x < textArea.right; ++x)
      if (image.GetPixel(x, y) == kHighlight) {
        EXPECT_EQ(image.GetPixel(x - 1, y - 1), kGrayText) << x << "," << y;
      }
}

TEST_F(ButtonTest, ResourceImagesTakeTheSystemColours) {
  struct Case {
    const char* name;
    int32_t bitmap;
    int32_t hot;
    bool ok;
  };
  const Case cases[] = {
      {"image and hot image", kNibBitmapId, kHotNibBitmapId, true},
      {"image alone", kNibBitmapId, 0, true},
      {"missing image", 9999, 0, false},
      {"missing hot image", kNibBitmapId, 9999, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CKIVButton button;
    button.m_nBorderStyle = CKIVButton::kBorderFlat;
    button.m_bDrawFocusRect = false;
    ButtonDialog dialog;
    ASSERT_TRUE(dialog.Make({{&button, {20, 20, 40, 30}}}));
    // A mark image is set first, so that the test sees it go. SetImage drops it even when the
    // bitmap is not found.
    button.SetMarkImage(3);
    EXPECT_EQ(button.SetImage(c.bitmap, c.hot, module_), c.ok);
    EXPECT_EQ(button.GetMarkImage(), -1);
    // A missing hot image fails the whole call: the button is left with no image at all and not
    // with the normal one only.
    if (!c.ok) {
      EXPECT_EQ(button.GetBitmap(), nullptr);
      EXPECT_EQ(button.GetImageSize().cx, 0);
      continue;
    }
    ASSERT_NE(button.GetBitmap(), nullptr);
    EXPECT_EQ(button.GetImageSize().cx, 16);
    EXPECT_EQ(button.GetImageSize().cy, 16);
    // The standard grey became the face, black the button text.
    EXPECT_EQ(button.GetBitmap()->GetPixel(0, 0), kFace);
    EXPECT_EQ(button.GetBitmap()->GetPixel(7, 1), kText);
    EXPECT_EQ(button.GetHotBitmap() != nullptr, c.hot != 0);
    // Under the mouse the hot image shows when there is one.
    ui::testing::MouseMove(&button, CentreOf(button));
    ui::testing::RunUntilIdle();
    // Pixel (6, 4) of the picture, which is body colour in both. The image is centred in the 36 x
    // 26 inside the frame, so the point is 2 + 10 + 6 = 18 across and 2 + 5 + 4 = 11 down.
    const ui::Point nib{2 + (40 - 4 - 16) / 2 + 6, 2 + (30 - 4 - 16) / 2 + 4};
    EXPECT_EQ(button.image()->GetPixel(nib.x, nib.y), c.hot ? 0x1020D0u : 0xB04010u);
  }
}

TEST_F(ButtonTest, MarkImageAndReleaseLeaveNoBitmap) {
  CKIVButton button;
  ButtonDialog dialog;
  ASSERT_TRUE(dialog.Make({{&button, {20, 20, 40, 30}}}));
  button.SetImage(SolidBitmap(12, 10, 0x112233).release(), true);
  // Asked for once, so that a disabled copy exists. The check after SetMarkImage then shows that
  // it was dropped with the image it came from.
  ASSERT_NE(button.GetDisabledBitmap(), nullptr);
  button.SetMarkImage(24);
  EXPECT_EQ(button.GetMarkImage(), 24);
  EXPECT_EQ(button.GetBitmap(), nullptr);
  EXPECT_EQ(button.GetDisabledBitmap(), nullptr);
  // A mark is always 9 x 9, whatever the size of the image it replaced, here 12 x 10.
  EXPECT_EQ(button.GetImageSize().cx, 9);
  EXPECT_EQ(button.GetImageSize().cy, 9);
  button.ReleaseImages();
  EXPECT_EQ(button.GetMarkImage(), -1);
  EXPECT_EQ(button.GetImageSize().cx, 0);
  EXPECT_EQ(button.GetImageSize().cy, 0);
}

TEST_F(ButtonTest, TransparentButtonShowsItsParentsBackgroundInPlace) {
  CKIVButton button;
  button.m_bTransparent = true;
  button.m_nBorderStyle = CKIVButton::kBorderNone;
  button.m_bDrawFocusRect = false;
  ButtonDialog dialog;
  // Set before Make, so that the very first painting already finds the two colours.
  dialog.splitBackground = true;
  // The button straddles the parent's colour boundary by 20 pixels.
  constexpr int32_t kLeft = ButtonDialog::kSplitX - 20;
  ASSERT_TRUE(dialog.Make({{&button, {kLeft, 20, 60, 30}}}));
  button.Invalidate();
  ui::testing::RunUntilIdle();
  EXPECT_EQ(button.image()->GetPixel(5, 5), 0x0000C0u);
  // The button starts at x = 80, so its column 20 is the dialog's column 100, where the colour
  // changes. Columns 19 and 20 must differ. If the background were drawn from the button's own
  // origin, the change would fall at 100, outside its 60 pixels, and the button would show one
  // colour.
  EXPECT_EQ(button.image()->GetPixel(19, 5), 0x0000C0u);
  EXPECT_EQ(button.image()->GetPixel(20, 5), 0x00C000u);
  EXPECT_EQ(button.image()->GetPixel(55, 25), 0x00C000u);
}

// ---- Size ----

TEST_F(ButtonTest, FitToContentMeasuresImageAndText) {
  const std::string text = "Glyph";
  struct Case {
    const char* name;
    bool image;
    bool withText;
    bool menu;
  };
  const Case cases[] = {
      {"image only", true, false, false},     {"text only", false, true, false},
      {"image and text", true, true, false},  {"menu, image only", true, false, true},
      {"menu, text only", false, true, true}, {"menu, image and text", true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CKIVButton plain;
    CKIVMenuButton menu;
    // Both kinds are made and the reference picks one, so that the same steps serve the plain
    // button and the menu button.
    CKIVButton& button = c.menu ? menu : plain;
    ButtonDialog dialog;
    // Made larger than any content here needs, so that fitting has to shrink it and the change
    // shows.
    ASSERT_TRUE(dialog.Make({{&button, {20, 20, 200, 60}}}));
    if (c.withText) button.SetText(text);
    if (c.image) button.SetImage(SolidBitmap(16, 15, 0x445566).release(), true);

    gfx::Size textSize{};
    if (c.withText) {
      gfx::DrawContext dc;
      dc.SelectFont(reinterpret_cast<const gfx::Font*>(button.Send(ui::msg::kGetFont)));
      textSize = dc.GetTextExtent(text);
      dc.SelectFont(nullptr);
      ASSERT_GT(textSize.cx, 0);
    }
    const int32_t imageWidth = c.image ? 16 : 0;
    const int32_t imageHeight = c.image ? 15 : 0;
    // The image and text widths plus 10 of margin, 10 more when there is text, and 9 for the menu
    // arrow; the taller of the two plus 10 down. A menu button with the image alone gives 16 + 10
    // + 9 = 35 by 15 + 10 = 25.
    gfx::Size expected{imageWidth + textSize.cx + 10 + (c.withText ? 10 : 0) + (c.menu ? 9 : 0),
                       std::max(imageHeight, textSize.cy) + 10};

    // With true the size is only worked out. The button must still be 200 wide after it, and only
    // the second call resizes it, keeping its top left corner.
    const gfx::Size measured = button.FitToContent(true);
    EXPECT_EQ(measured.cx, expected.cx);
    EXPECT_EQ(measured.cy, expected.cy);
    const ui::Rect before = button.GetRectInParent();
    EXPECT_EQ(before.Width(), 200);
    const gfx::Size fitted = button.FitToContent();
    EXPECT_EQ(fitted.cx, expected.cx);
    const ui::Rect after = button.GetRectInParent();
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.Width(), expected.cx);
    EXPECT_EQ(after.Height(), expected.cy);
  }
}

// ---- Keyboard and tooltip ----

TEST_F(ButtonTest, EnterOnTheFocusedButtonSendsOneCommand) {
  CKIVButton button;
  ButtonDialog dialog;
  // The dialog's own default button must not hear the key as well.
  ASSERT_TRUE(dialog.Make({{&button, {20, 20, 60, 30}}},
                          {ui::dlgitem::DefPushButton("OK", ui::dlgid::kOk, {200, 20, 60, 24})}));
  dialog.GotoDlgCtrl(&button);
  ui::testing::RunUntilIdle();
  ASSERT_EQ(ui::Window::GetFocus(), &button);
  // Moving the focus may have sent commands already. They are dropped, so that only the key press
  // is counted.
  dialog.commands.clear();
  ui::testing::KeyPress(ui::vk::kReturn);
  ui::testing::RunUntilIdle();
  // Exactly one command: neither a second one from the button nor one from the OK button, which
  // Enter would otherwise press as the dialog's default.
  ASSERT_EQ(dialog.commands.size(), 1u);
  EXPECT_EQ(dialog.commands[0].id, kFirstButtonId);
  EXPECT_EQ(dialog.commands[0].code, ui::bn::kClicked);
  EXPECT_EQ(dialog.commands[0].control, &button);
}

TEST_F(ButtonTest, TooltipTextIsSetChangedAndSwitchedOff) {
  CKIVButton button;
  ButtonDialog dialog;
  ASSERT_TRUE(dialog.Make({{&button, {20, 20, 60, 30}}}));
  // The tip knows its tool by the address of the window. The cast to ui::Window comes first,
  // because a pointer to a base class need not have the same value as the pointer to the button.
  const auto tool = reinterpret_cast<uintptr_t>(static_cast<ui::Window*>(&button));
  // Rests the mouse on the button past the tip's delay; whether the tip
  // shows.
  auto restOnButton = [&button]() {
    // Leaves the button first, so that each call starts a new wait. The clock is the manual one,
    // so the delay passes only through AdvanceClock and the test never sleeps.
    ui::testing::MouseMove(button.GetParent(), {1, 1});
    ui::testing::RunUntilIdle();
    ui::testing::MouseMove(&button, CentreOf(button));
    ui::testing::RunUntilIdle();
    ui::testing::AdvanceClock(1000);
    ui::testing::RunUntilIdle();
    return button.GetToolTip()->GetCurrentTool(nullptr);
  };

  // Switching off a tip that was never set must not create a tooltip window.
  button.SetTooltip(nullptr);
  EXPECT_EQ(button.GetToolTip(), nullptr);
  button.SetTooltip("Pen tool");
  ASSERT_NE(button.GetToolTip(), nullptr);
  EXPECT_EQ(button.GetToolTip()->GetText(&dialog, tool), "Pen tool");
  EXPECT_TRUE(restOnButton());

  // A second text replaces the first; the tool count stays at one, so the button was not
  // registered twice.
  button.SetTooltip("Knife tool");
  EXPECT_EQ(button.GetToolTip()->GetToolCount(), 1);
  EXPECT_EQ(button.GetToolTip()->GetText(&dialog, tool), "Knife tool");

  // Switching off keeps the tooltip window, which restOnButton goes on asking, but it no longer
  // shows. Setting the same text again must bring it back.
  button.SetTooltip(nullptr);
  EXPECT_FALSE(restOnButton());
  button.SetTooltip("Knife tool");
  EXPECT_TRUE(restOnButton());
}

// ---- The menu button ----

TEST_F(ButtonTest, MenuButtonTracksItsMenuAndReportsTheChoice) {
  enum class Opener { kClick, kSpace, kDown };
  struct Case {
    const char* name;
    Opener opener;
    bool openRight;
    int pick;  // the item clicked, -1: dismissed
    uint32_t chosen;
  };
  const Case cases[] = {
      {"clicked, dismissed", Opener::kClick, false, -1, 0},
      {"Down key, second item chosen", Opener::kDown, false, 1, kItemMetrics},
      {"Space, to the right, dismissed", Opener::kSpace, true, -1, 0},
      {"clicked, to the right, third item chosen", Opener::kClick, true, 2, kItemKerning},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto menu = ui::Menu::CreatePopup();
    menu->Append(ui::mf::kString, kItemGlyph, "&Glyph");
    menu->Append(ui::mf::kString, kItemMetrics, "&Metrics");
    menu->Append(ui::mf::kString, kItemKerning, "&Kerning");
    CKIVMenuButton button;
    // The button gets a plain pointer and the test keeps the menu, which is declared first and so
    // outlives the button.
    button.m_pMenu = menu.get();
    button.m_bOpenRight = c.openRight;
    ButtonDialog dialog;
    ASSERT_TRUE(dialog.Make({{&button, {20, 20, 80, 26}}}));
    button.SetText("Show");
    ui::testing::RunUntilIdle();

    ui::Rect menuRect{};
    bool openLooksPressed = false;
    std::string frameWhileOpen;
    // The menu runs its own loop until it is closed, so what happens in it has to be arranged
    // before the button is pressed. The function notes how the button looks while the menu is
    // open, then either dismisses the menu or clicks an item.
    toolbar_test::WhileMenuIsUp([&] {
      const std::vector<ui::Window*> windows = ui::TrackingMenuWindows();
      menuRect = windows[0]->GetWindowRect();
      openLooksPressed = button.IsMenuOpen() && button.IsPushed() && button.IsHighlighted();
      frameWhileOpen = FrameRows(button);
      if (c.pick < 0) {
        ui::EndMenu();
        return;
      }
      // The click goes to the middle of the item, in the coordinates of the menu window. 0 is the
      // first menu window open and c.pick the item's position: 1 is the second item, &Metrics.
      const ui::Rect item = ui::TrackingMenuItemRect(0, c.pick);
      ui::testing::Click(windows[0], {(item.left + item.right) / 2, (item.top + item.bottom) / 2});
    });
    // Only the press is sent, by mouse or key: the menu opens on that, without waiting for a
    // release.
    switch (c.opener) {
      case Opener::kClick:
        ui::testing::MouseDown(&button, ui::testing::Button::kLeft, CentreOf(button));
        break;
      case Opener::kSpace:
        button.SetFocus();
        ui::testing::KeyDown(ui::vk::kSpace);
        break;
      case Opener::kDown:
        button.SetFocus();
        ui::testing::KeyDown(ui::vk::kDown);
        break;
    }
    ui::testing::RunUntilIdle();
    ui::SetIdleHook(nullptr);
    // The opening press was never released, so the input state is cleared before the next case.
    ui::testing::ResetInput();

    const ui::Rect r = button.GetWindowRect();
    // The menu hangs from the button's lower left corner, or opens from its upper right corner
    // when it is to go to the right.
    const ui::Point corner = c.openRight ? ui::Point{r.right, r.top} : ui::Point{r.left, r.bottom};
    EXPECT_EQ(menuRect.left, corner.x);
    EXPECT_EQ(menuRect.top, corner.y);
    EXPECT_TRUE(openLooksPressed);
    EXPECT_EQ(frameWhileOpen, "DSLH/DSLH");
    EXPECT_EQ(button.GetChosenCommand(), c.chosen);
    EXPECT_FALSE(button.IsMenuOpen());
    EXPECT_FALSE(button.IsPushed());
    EXPECT_EQ(ui::Window::GetFocus(), &button);
    // A choice reaches the dialog as an ordinary click under the button's own id, not the item's.
    // The handler then asks GetChosenCommand which item it was. A dismissed menu sends nothing and
    // leaves the choice at 0.
    if (c.chosen == 0) {
      EXPECT_TRUE(dialog.commands.empty());
    } else {
      ASSERT_EQ(dialog.commands.size(), 1u);
      EXPECT_EQ(dialog.commands[0].id, kFirstButtonId);
      EXPECT_EQ(dialog.commands[0].code, ui::bn::kClicked);
      EXPECT_EQ(dialog.commands[0].control, &button);
    }
  }
}

TEST_F(ButtonTest, MenuButtonWantsTheArrowsAndDrawsItsArrow) {
  auto menu = ui::Menu::CreatePopup();
  menu->Append(ui::mf::kString, kItemGlyph, "&Glyph");
  struct Case {
    const char* name;
    bool openRight;
    bool enabled;
    int arrow;
  };
  // The number is 24 for the arrow down and 26 for the arrow right, plus 1 when the button is
  // disabled.
  const Case cases[] = {{"down", false, true, 24},
                        {"down, disabled", false, false, 25},
                        {"right", true, true, 26},
                        {"right, disabled", true, false, 27}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CKIVMenuButton button;
    button.m_pMenu = menu.get();
    button.m_bOpenRight = c.openRight;
    button.m_bDrawFocusRect = false;
    ButtonDialog dialog;
    ASSERT_TRUE(dialog.Make({{&button, {20, 20, 60, 25}}}));
    // Without this answer the dialog would use the arrow keys to move between controls, and the
    // Down key could not open the menu.
    EXPECT_EQ(button.Send(ui::msg::kGetDlgCode), ui::dlgc::kWantArrows);
    button.Enable(c.enabled);
    ui::testing::RunUntilIdle();

    // The arrow 5 pixels into the strip of 19 at the right of the content,
    // centred down, as the strip's image draws it.
    auto expected = gfx::Bitmap::Create(9, 9, 32);
    {
      gfx::DrawContext dc;
      dc.SelectBitmap(expected.get());
      // The mark is painted on the face colour, the same ground it has on the button, so that all
      // 81 pixels can be compared.
      dc.FillRect({0, 0, 9, 9}, KIVGlobal().brBtnFace);
      CKIVMenuMarkImages::Paint(dc, c.arrow, {0, 0});
      dc.SelectBitmap(nullptr);
    }
    // For a button of 60 x 25 this is x = 60 - 2 - 19 + 5 = 44 and y = 2 + (25 - 4 - 9) / 2 = 8.
    const ui::Point at{60 - 2 - 19 + 5, 2 + (25 - 4 - 9) / 2};
    int differing = 0;
    for (int32_t y = 0; y < 9; ++y)
      for (int32_t x = 0; x < 9; ++x)
        differing += button.image()->GetPixel(at.x + x, at.y + y) != expected->GetPixel(x, y);
    EXPECT_EQ(differing, 0);
  }
}

}  // namespace button_test

// ---- Screenshot ----

namespace button_screen_test {

TEST(ButtonScreen, FourBorderStylesOneHot) {
  if (const std::string why = screencap::MissingForScreenshots(); !why.empty()) GTEST_SKIP() << why;
  // This test does not use the fixture, so it makes its own settings and keeps the platform's own
  // colours, where the other tests use made-up ones.
  ui::testing::ResetPlatform();
  ui::testing::SetDialogBaseUnits({4, 8});
  KIVGlobal().UpdateSysColors();
  KIVGlobal().UpdateFonts();
  const res::ModuleId module = res::RegisterModule(&button_test::Module());
  ASSERT_NE(module, res::kNoModule);
  {
    auto menu = ui::Menu::CreatePopup();
    menu->Append(ui::mf::kString, button_test::kItemGlyph, "&Glyph");
    // The buttons are declared before the dialog, and the inner block ends before the module is
    // unregistered. So the dialog goes first, then the buttons with their images, then the
    // resources they were loaded from.
    CKIVButton raised;
    CKIVButton flat;
    CKIVButton semiFlat;
    CKIVButton none;
    CKIVButton disabled;
    CKIVMenuButton menuButton;
    raised.m_nBorderStyle = CKIVButton::kBorder3D;
    flat.m_nBorderStyle = CKIVButton::kBorderFlat;
    semiFlat.m_nBorderStyle = CKIVButton::kBorderSemiFlat;
    none.m_nBorderStyle = CKIVButton::kBorderNone;
    disabled.m_nBorderStyle = CKIVButton::kBorder3D;
    menuButton.m_nBorderStyle = CKIVButton::kBorder3D;
    menuButton.m_pMenu = menu.get();

    button_test::ButtonDialog dialog;
    ASSERT_TRUE(dialog.Make({{&raised, {12, 12, 84, 28}},
                             {&flat, {104, 12, 84, 28}},
                             {&semiFlat, {196, 12, 100, 28}},
                             {&none, {304, 12, 84, 28}},
                             {&disabled, {12, 52, 100, 28}},
                             {&menuButton, {120, 52, 100, 28}}},
                            {}, {60, 40}, {400, 92}, "Buttons"));
    const std::pair<CKIVButton*, const char*> labels[] = {
        {&raised, "3D"}, {&flat, "Flat"},         {&semiFlat, "Semi-flat"},
        {&none, "None"}, {&disabled, "Disabled"}, {&menuButton, "Menu"}};
    for (const auto& [button, label] : labels) {
      button->SetText(label);
      // Only the flat button gets the hot picture, because it is the one the mouse will rest on.
      ASSERT_TRUE(button->SetImage(button_test::kNibBitmapId,
                                   button == &flat ? button_test::kHotNibBitmapId : 0, module));
    }
    disabled.Enable(false);
    // The flat button is the hot one: the mouse rests on it.
    ui::testing::MouseMove(&flat, button_test::CentreOf(flat));
    ui::testing::RunUntilIdle();
    // Makes sure that the mouse has been noticed before the picture is taken; otherwise the
    // comparison would run on a row with no hot button.
    ASSERT_TRUE(flat.IsHighlighted());
    ASSERT_TRUE(screencap::ShowFrame(&dialog));
    EXPECT_EQ(screencap::CompareWindowWithScreen(&dialog, "button_screen_row"), "0");
    dialog.Destroy();
  }
  res::UnregisterModule(module);
  ui::testing::ResetPlatform();
}

}  // namespace button_screen_test
