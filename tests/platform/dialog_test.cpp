// Dialogs: the layout in dialog units, the keyboard, modal runs and their
// end codes, controls taken over by objects of ours, the focus at
// initialisation, data exchange with its refusals, and message boxes.
#include "platform/dialog.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "platform/controls_basic.h"
#include "platform/controls_lists.h"
#include "platform/data_exchange.h"
#include "platform/message_box.h"
#include "platform/window_testing.h"
#include "support/control_host.h"
#include "support/dialog_host.h"

namespace {

using ui::DialogTemplate;
using ui::DialogUnits;
using ui::LPARAM;
using ui::LRESULT;
using ui::Point;
using ui::Rect;
using ui::Window;
using ui::WPARAM;
namespace msg = ui::msg;
namespace ws = ui::ws;
namespace wsx = ui::wsx;
namespace bs = ui::bs;
namespace ss = ui::ss;
namespace es = ui::es;
namespace vk = ui::vk;
namespace dlgitem = ui::dlgitem;
namespace testing_ = ui::testing;
using dialog_host::Press;
using dialog_host::PressWith;
using dialog_host::Script;

// Fixture of the dialog tests. Once SetUp has run, dialog units map through fixed base units of 6
// x 13 pixels, which the layout tests rely on. Tests that call ResetPlatform between cases lose
// that and must set the manual clock and the units again themselves.
class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override { dialog_host::StartPlatform(); }
  void TearDown() override { testing_::ResetPlatform(); }
};

// A visible top-level window standing for the program's main window.
class Frame : public Window {
 public:
  // Counts mouse presses and keys before the default handling sees them, so a modal test can tell
  // that input aimed at a disabled owner was not delivered.
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    if (message == msg::kLButtonDown || message == msg::kKeyDown) ++input;
    return DefaultProc(message, wParam, lParam);
  }
  // The class must have been registered with RegisterFrameClass before this. Tests that loop
  // register once and still make a frame after each ResetPlatform, so they count on the
  // registration outliving the reset.
  bool Make() {
    if (!Create("FrameForDialogs", "Frame", ws::kOverlappedWindow | ws::kVisible, 0,
                Rect{100, 100, 700, 600}, nullptr, 0))
      return false;
    // The frame has to be the active window before a modal run starts, because the tests check
    // that the activation comes back to it afterwards.
    SetActive();
    return true;
  }
  // Button presses and key presses received; zero after a modal run means that the disabled frame
  // got none.
  int input = 0;
};

// Registers the class that Frame objects, the panel inside the radio group and the Panel window
// are created with. The background is a system colour index plus one, the form Win32 window
// classes use so that zero can stand for no background.
void RegisterFrameClass() {
  ui::WindowClass cls;
  cls.name = "FrameForDialogs";
  cls.backgroundColor = ui::color::kWindow + 1;
  ui::RegisterWindowClass(cls);
}

// The progress dialog's template: a modeless tool window with a caption and
// a modal frame, no system menu.
DialogTemplate ProgressTemplate() {
  // The style has no visible bit, so a dialog made from this template starts hidden and does not
  // take the activation. Tests that need it painted or focused add ws::kVisible to their copy. The
  // Cancel button has the id 1207 and not the standard 2, which lets tests show that Esc does not
  // depend on a button of that id.
  DialogTemplate t;
  t.caption = "Processing...";
  t.style = ws::kPopup | ws::kCaption | ui::ds::kModalFrame;
  t.exStyle = wsx::kToolWindow;
  t.units = {0, 0, 185, 52};
  t.items = {
      dlgitem::Label("Processing...", 1204, {6, 4, 154, 8}),
      dlgitem::Control(ui::control_class::kStatic, "", 1205, {6, 14, 155, 12},
                       ws::kVisible | ss::kBlackFrame),
      dlgitem::Label("100%", 1206, {163, 16, 20, 8}),
      dlgitem::PushButton("Cancel", 1207, {129, 33, 50, 14}),
  };
  return t;
}

// A missing control gives an empty rectangle instead of a null dereference, so a layout check on
// it fails with a readable message and the test goes on.
Rect RectInParent(Window* w) {
  return w ? w->GetRectInParent() : Rect{};
}

// Compares edges, not sizes, so two empty rectangles at different places count as different.
bool SameRect(const Rect& a, const Rect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Prints the corner and the size, not the four edges, since dialog layout is reckoned that way:
// {194, 54, 269, 77} reads "(194, 54, 75 x 23)".
std::string Describe(const Rect& r) {
  return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " +
         std::to_string(r.Width()) + " x " + std::to_string(r.Height()) + ")";
}

// ---------------------------------------------------------------------------
// Dialog units.

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
// The negative range reaches one further than the positive one, so negating kMin gives 2147483648,
// which does not fit and has to become kMax.
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// Fixes the arithmetic under all dialog unit mapping: a * b / c with the product taken wider than
// 32 bits, the quotient rounded to the nearest integer with halves away from zero, and the result
// clamped. For 129 * 6 / 4 the product is 774 and the quotient 193.5, so the answer is 194; with
// one factor negative it is -194, not -193.
TEST(DialogUnitsTest, MultiplyDivideRoundsHalvesAwayFromZero) {
  struct Case {
    int32_t a, b, c, expected;
  };
  // The first rows are real template values with the base units 6 and 13. The rows with kMax and
  // kMin separate an overflowing product from an overflowing result: kMax * 6 / 8 passes 32 bits
  // on the way but ends at 1610612735.25, so it must come out exact, while kMax * 6 / 4 does not
  // fit and is clamped.
  const Case cases[] = {
      {129, 6, 4, 194},  // 193.5
      {33, 13, 8, 54},   // 53.625
      {185, 6, 4, 278},  // 277.5
      {52, 13, 8, 85},   // 84.5
      {3, 6, 4, 5},      // 4.5
      {2, 6, 4, 3},      // exact
      {1, 13, 8, 2},     // 1.625
      {4, 13, 8, 7},     // 6.5
      {-129, 6, 4, -194},
      {129, -6, 4, -194},
      {-3, 6, -4, 5},
      {0, 6, 4, 0},
      // Quotients past 32 bits saturate instead of wrapping.
      {kMax, 6, 4, kMax},
      {kMin, 6, 4, kMin},
      {kMax, kMax, 1, kMax},
      {kMin, kMin, 1, kMax},
      {kMin, kMax, 1, kMin},
      {kMax, kMin, -1, kMax},
      {kMin, -1, 1, kMax},
      {kMax, 2, 2, kMax},
      {kMax, 6, 8, 1610612735},
      {kMax, 8, 4, kMax},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ui::MultiplyDivide(c.a, c.b, c.c), c.expected) << c.a << " * " << c.b << " / " << c.c;
}

// Absurd template values give edges clamped to the 32-bit range rather
// than an overflow (the width is added to the left edge in 64 bits).
TEST(DialogUnitsTest, MappedEdgesSaturate) {
  // Units are x, y, width and height; the expected values are edges. In the plain row {4, 8, 100,
  // 80} the corner maps to 4 * 6 / 4 = 6 and 8 * 13 / 8 = 13, the size to 150 x 130, and the far
  // edges to 156 and 143. In the mixed rows each part is clamped before the sum, so kMin + kMax
  // gives -1.
  const struct {
    DialogUnits units;
    Rect expected;
  } cases[] = {
      {{kMax, kMax, kMax, kMax}, {kMax, kMax, kMax, kMax}},
      {{4000, 8000, kMax, kMax}, {6000, 13000, kMax, kMax}},
      {{kMin, kMin, kMin, kMin}, {kMin, kMin, kMin, kMin}},
      {{-4000, -8000, kMin, kMin}, {-6000, -13000, kMin, kMin}},
      {{kMin, kMin, kMax, kMax}, {kMin, kMin, -1, -1}},
      {{kMax, kMax, kMin, kMin}, {kMax, kMax, -1, -1}},
      {{4, 8, 100, 80}, {6, 13, 156, 143}},
  };
  for (const auto& c : cases) {
    // The base units are passed in here, so the result does not depend on the platform's fixed or
    // measured ones.
    const Rect got = ui::MapDialogUnits(c.units, ui::Size{6, 13});
    EXPECT_TRUE(SameRect(got, c.expected))
        << c.units.x << ", " << c.units.y << ", " << c.units.cx << ", " << c.units.cy << ": "
        << got.left << ", " << got.top << ", " << got.right << ", " << got.bottom;
  }
}

// Follows one template from units to pixels: the client area is 185 * 6 / 4 = 277.5, rounded to
// 278, by 52 * 13 / 8 = 84.5, rounded to 85. The frame is added outside that area and the items
// are placed inside it. No value here depends on an installed font, as the base units are fixed.
TEST_F(DialogTest, ProgressTemplateLaysOutInPixelsOfFixedBaseUnits) {
  ui::Dialog dialog(ProgressTemplate());
  ASSERT_TRUE(dialog.Create());
  EXPECT_EQ(dialog.baseUnits().cx, 6);
  EXPECT_EQ(dialog.baseUnits().cy, 13);
  const Rect client = dialog.GetClientRect();
  EXPECT_EQ(client.Width(), 278);
  EXPECT_EQ(client.Height(), 85);
  // The window is the client area plus the frame of its style: a dialog
  // frame on every side and a small caption for the tool window.
  const Rect window = dialog.GetWindowRect();
  // Both frame edges count in each direction, the caption once and in height only. The metrics are
  // asked for rather than written as numbers, so a change of frame width does not break the test.
  EXPECT_EQ(window.Width(), 278 + 2 * ui::GetSystemMetric(ui::sm::kCxDlgFrame));
  EXPECT_EQ(window.Height(), 85 + 2 * ui::GetSystemMetric(ui::sm::kCyDlgFrame) +
                                 ui::GetSystemMetric(ui::sm::kCySmCaption));

  struct Expected {
    int id;
    Rect rect;  // left, top, right, bottom
  };
  // Written as corner plus size because the two are rounded separately. For the Cancel button 129
  // * 6 / 4 = 193.5 gives 194 and 33 * 13 / 8 = 53.625 gives 54, while its size is 50 * 6 / 4 = 75
  // by 14 * 13 / 8 = 22.75, so 23.
  const Expected items[] = {
      {1204, {9, 7, 9 + 231, 7 + 13}},       // (6, 4, 154, 8)
      {1205, {9, 23, 9 + 233, 23 + 20}},     // (6, 14, 155, 12): 22.75, 232.5, 19.5
      {1206, {245, 26, 245 + 30, 26 + 13}},  // (163, 16, 20, 8): 244.5
      {1207, {194, 54, 194 + 75, 54 + 23}},  // (129, 33, 50, 14)
  };
  for (const Expected& e : items) {
    const Rect got = RectInParent(dialog.GetDlgItem(e.id));
    EXPECT_TRUE(SameRect(got, e.rect))
        << e.id << ": " << Describe(got) << " instead of " << Describe(e.rect);
  }
  // The dialog's own mapping of a rectangle converts the corner and the
  // size each on its own, as the items are laid out: the Cancel button's
  // rectangle maps to the button's pixels (edge by edge the bottom would be
  // 47 * 13 / 8 = 76.4, one short of 54 + 23).
  Rect r{129, 33, 179, 47};
  // Converts in place. The input is given by edges, so its size is 179 - 129 = 50 by 47 - 33 = 14
  // units, the same as the button's in the template.
  dialog.MapDialogRect(&r);
  EXPECT_TRUE(SameRect(r, RectInParent(dialog.GetDlgItem(1207)))) << Describe(r);
  EXPECT_TRUE(SameRect(r, Rect{194, 54, 269, 77})) << Describe(r);
}

// A damaged template's absurd units still make a dialog: its size and place
// are bounded like any window's, with no arithmetic overflowing on the way.
TEST_F(DialogTest, TemplatesOfAbsurdUnitsMakeBoundedDialogs) {
  // Covers a huge size at a normal place, a huge size at both ends of the range, and a negative
  // size. The last must end as a width of zero or more, not as a rectangle turned inside out.
  const DialogUnits cases[] = {
      {0, 0, kMax, kMax},  // centred over the work area
      {kMax, kMax, kMax, kMax},
      {kMin, kMin, kMax, kMax},
      {3, 3, kMin, kMin},
  };
  for (const DialogUnits& units : cases) {
    DialogTemplate t = ProgressTemplate();
    t.units = units;
    // The first item is the label 1204, so a child control goes through the same extremes as the
    // dialog itself.
    t.items[0].units = units;
    ui::Dialog dialog(t);
    ASSERT_TRUE(dialog.Create()) << units.x << ", " << units.cx;
    const Rect window = dialog.GetWindowRect();
    EXPECT_GE(window.Width(), 0);
    // The limit is 32768 pixels in either direction, for the dialog and also for its label below.
    EXPECT_LE(window.Width(), 1 << 15);
    EXPECT_LE(window.Height(), 1 << 15);
    EXPECT_LE(RectInParent(dialog.GetDlgItem(1204)).Width(), 1 << 15);
  }
}

TEST_F(DialogTest, MeasuredBaseUnitsComeFromTheDialogFont) {
  // Zero base units switch the fixed 6 x 13 off, so that the units are measured from the font, as
  // they are when no test has set them.
  testing_::SetDialogBaseUnits({0, 0});
  // The font is declared before the drawing context that it is selected into, so it outlives that
  // context. Eight points at 96 pixels per inch are 8 * 96 / 72 = 10.67 pixels, rounded to 11; the
  // negative sign asks for the height of the characters, not of the line.
  const gfx::Font font("MS Sans Serif", ui::FontHeightOfPoints(8));
  EXPECT_EQ(ui::FontHeightOfPoints(8), -11);
  const ui::Size base = ui::DialogBaseUnits(font);
  gfx::DrawContext dc;
  dc.SelectFont(&font);
  const int32_t letters =
      dc.GetTextExtent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz").cx;
  // The horizontal unit is the average width of the 52 letters rounded to a whole pixel. Rounding
  // is off by at most half a pixel a letter, so over all letters the difference may reach 52 / 2 =
  // 26 either way.
  EXPECT_GE(base.cx * 52, letters - 26);
  EXPECT_LE(base.cx * 52, letters + 26);
  EXPECT_EQ(base.cy, dc.GetTextExtent("Xg").cy);

  ui::Dialog dialog(ProgressTemplate());
  ASSERT_TRUE(dialog.Create());
  EXPECT_EQ(dialog.baseUnits().cx, base.cx);
  EXPECT_EQ(dialog.baseUnits().cy, base.cy);
  // The pixel sizes depend on the measured font here, so they are derived from the same units with
  // the same rounding instead of being written as numbers.
  EXPECT_EQ(dialog.GetClientRect().Width(), ui::MultiplyDivide(185, base.cx, 4));
  EXPECT_EQ(dialog.GetClientRect().Height(), ui::MultiplyDivide(52, base.cy, 8));
}

TEST_F(DialogTest, TemplatesAreFoundByModuleAndNumber) {
  // The lookup below returns this very address, so registering keeps the pointer and makes no
  // copy. The template has to live as long as it is registered, hence the static.
  static const DialogTemplate kTemplate = ProgressTemplate();
  constexpr res::ModuleId kModule = 77;
  ui::RegisterDialogTemplate(kModule, 202, &kTemplate);
  EXPECT_EQ(ui::FindDialogTemplate(202, kModule), &kTemplate);
  // Without a module the lookup asks for the program's own templates; the same number under
  // another module must not be found there.
  EXPECT_EQ(ui::FindDialogTemplate(202), nullptr);  // not the program's
  {
    // The inner scope ends this dialog before its module's templates are unregistered.
    ui::Dialog dialog(202, nullptr, kModule);
    EXPECT_TRUE(dialog.Create());
    EXPECT_EQ(dialog.GetText(), "Processing...");
  }
  ui::UnregisterDialogTemplates(kModule);
  EXPECT_EQ(ui::FindDialogTemplate(202, kModule), nullptr);
  // Constructing a dialog for a number nobody registered is allowed. The failure shows when it is
  // created, as false from Create and -1 from DoModal, which is also the code for a dialog
  // destroyed during its run.
  ui::Dialog missing(202, nullptr, kModule);
  EXPECT_FALSE(missing.Create());
  EXPECT_EQ(missing.DoModal(), -1);
}

// ---------------------------------------------------------------------------
// The keyboard.

// Records the commands it gets instead of ending.
class RecordingDialog : public ui::Dialog {
 public:
  using ui::Dialog::Dialog;
  // Clicks only: the edits' focus and change notices are not of interest.
  bool OnCommand(int commandId, int code, Window*) override {
    // Commands are kept in order of arrival. Returning true below marks each one handled, so OK
    // and Cancel do not end the dialog and a test can go on after pressing them.
    if (code == ui::bn::kClicked) commands.emplace_back(commandId, code);
    return true;
  }
  // Takes help requests before the dialog's own handling and notes the control they are about, or
  // -1 when no details come with the request. Returning 1 tells the sender that the request was
  // dealt with.
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    if (message == msg::kHelp) {
      const auto* info = reinterpret_cast<const ui::HelpInfo*>(lParam);
      helpAbout.push_back(info ? info->controlId : -1);
      return 1;
    }
    return ui::Dialog::WindowProc(message, wParam, lParam);
  }
  // Pairs of control id and notification code, oldest first. Tests that only want the effect of
  // their keys clear it after setting up the focus.
  std::vector<std::pair<int, int>> commands;
  std::vector<int> helpAbout;
};

// One dialog with a control for each keyboard rule. The order of the items is the tab order, and
// ws::kGroup begins a new group: the radio buttons 103 to 105 are one, closed by the check box
// 106. The label 100 stands directly before the edit its mnemonic leads to. The button 112 is
// given its style by hand without a tab stop, which leaves 109 as the last stop.
DialogTemplate KeyboardTemplate() {
  DialogTemplate t;
  t.caption = "Keys";
  t.style = ws::kPopup | ws::kCaption | ws::kSysMenu | ui::ds::kModalFrame | ws::kVisible;
  t.units = {10, 10, 220, 160};
  t.items = {
      dlgitem::Label("&Name:", 100, {7, 7, 40, 8}),
      dlgitem::EditBox(101, {50, 5, 100, 12}),
      dlgitem::GroupBox("Colour", 102, {7, 22, 100, 50}),
      dlgitem::RadioButton("&Red", 103, {12, 32, 60, 10}, ws::kGroup | ws::kTabStop),
      dlgitem::RadioButton("&Green", 104, {12, 44, 60, 10}),
      dlgitem::RadioButton("&Blue", 105, {12, 56, 60, 10}),
      dlgitem::CheckBox("&Wrap", 106, {120, 32, 60, 10}, ws::kGroup),
      dlgitem::CheckBox("&Locked", 107, {120, 44, 60, 10}, ws::kDisabled),
      dlgitem::PushButton("&Hidden", 108, {120, 56, 50, 14}, 0),
      dlgitem::EditBox(110, {7, 80, 100, 30},
                       es::kMultiLine | es::kWantReturn | es::kAutoVScroll | ws::kGroup),
      dlgitem::EditBox(111, {110, 80, 100, 30}, es::kMultiLine | es::kAutoVScroll),
      dlgitem::DefPushButton("OK", 1, {50, 130, 50, 14}, ws::kGroup),
      dlgitem::PushButton("Cancel", 2, {105, 130, 50, 14}),
      dlgitem::PushButton("&Apply", 109, {160, 130, 50, 14}),
      dlgitem::Control(ui::control_class::kButton, "Salt && &Vinegar", 112, {160, 145, 50, 14},
                       ws::kVisible | bs::kPushButton),
  };
  return t;
}

// One row of the table: where the focus starts, the keys sent, and then the focus, the click
// commands and the checked buttons that must result. Commands must match exactly and in order, so
// an extra click fails the row too.
struct KeyCase {
  const char* name;
  int startFocus;
  std::function<void()> keys;
  int expectedFocus;
  std::vector<std::pair<int, int>> expectedCommands;  // (id, code)
  // Ids in ascending order, the order in which the loop collects them. A row that lists 104 alone
  // says that the keys left the starting check where it was.
  std::vector<int> expectedChecked;                   // among 103..107
};

// Runs every row on a dialog of its own, so that no check, focus or default button is carried from
// one row to the next.
TEST_F(DialogTest, KeyboardTable) {
  const std::vector<KeyCase> cases = {
      {"Tab from the edit enters the radio group at its checked button",
       101,
       [] { Press(vk::kTab); },
       104,
       {},
       {104}},
      {"Tab passes over disabled and hidden controls",
       106,
       [] { Press(vk::kTab); },
       110,
       {},
       {104}},
      {"Tab wraps from the last tab stop to the first",
       109,
       [] { Press(vk::kTab); },
       101,
       {},
       {104}},
      {"Shift+Tab goes back, wrapping",
       101,
       [] { PressWith(vk::kShift, vk::kTab); },
       109,
       {},
       {104}},
      {"Down moves within the group and takes the check along",
       104,
       [] { Press(vk::kDown); },
       105,
       {{105, ui::bn::kClicked}},
       {105}},
      {"Down at the group's end wraps to its start",
       105,
       [] {
         // From 105 the first Down wraps to 103 and the second reaches 104. Every step clicks the
         // button it lands on, so two commands are expected, not just the last.
         Press(vk::kDown);
         Press(vk::kDown);
       },
       104,
       {{103, ui::bn::kClicked}, {104, ui::bn::kClicked}},
       {104}},
      {"Up wraps backwards within the group",
       104,
       [] {
         // The mirror of the row above: from 104 up to 103, then backwards over the start of the
         // group to 105.
         Press(vk::kUp);
         Press(vk::kUp);
       },
       105,
       {{103, ui::bn::kClicked}, {105, ui::bn::kClicked}},
       {105}},
      {"An edit keeps the arrows", 101, [] { Press(vk::kDown); }, 101, {}, {104}},
      {"Alt and a label's mnemonic go to the control after the label",
       1,
       [] { PressWith(vk::kMenu, 'N'); },
       101,
       {},
       {104}},
      {"A letter alone is a mnemonic when the focus takes no characters",
       1,
       [] { Press('W'); },
       106,
       {{106, ui::bn::kClicked}},
       {104, 106}},
      {"A radio button's mnemonic checks it",
       1,
       [] { PressWith(vk::kMenu, 'B'); },
       105,
       {{105, ui::bn::kClicked}},
       {105}},
      {"A disabled button's mnemonic does nothing",
       1,
       [] { PressWith(vk::kMenu, 'L'); },
       1,
       {},
       {104}},
      {"A push button's mnemonic presses it",
       101,
       [] { PressWith(vk::kMenu, 'A'); },
       101,
       {{109, ui::bn::kClicked}},
       {104}},
      {"A doubled ampersand is no mnemonic; the one after it is",
       101,
       [] {
         // Alt+S must do nothing: the two ampersands in "Salt && &Vinegar" stand for one shown
         // ampersand and mark no letter. Alt+V then presses the button, and the focus stays in the
         // edit because a push button's mnemonic does not move it.
         PressWith(vk::kMenu, 'S');
         PressWith(vk::kMenu, 'V');
       },
       101,
       {{112, ui::bn::kClicked}},
       {104}},
      {"A letter typed in an edit stays there", 101, [] { Press('W'); }, 101, {}, {104}},
      {"Enter presses the default button",
       101,
       [] { Press(vk::kReturn); },
       101,
       {{1, ui::bn::kClicked}},
       {104}},
      {"Enter on a focused push button presses that button",
       109,
       [] { Press(vk::kReturn); },
       109,
       {{109, ui::bn::kClicked}},
       {104}},
      {"Esc gives Cancel with the Cancel button hidden",
       101,
       [] { Press(vk::kEscape); },
       101,
       {{2, ui::bn::kClicked}},
       {104}},
      {"A multi-line edit that wants Enter keeps it",
       110,
       [] { Press(vk::kReturn); },
       110,
       {},
       {104}},
      {"A multi-line edit that does not want Enter leaves it to the default button",
       111,
       [] { Press(vk::kReturn); },
       111,
       {{1, ui::bn::kClicked}},
       {104}},
      {"A multi-line edit leaves Esc to the dialog",
       110,
       [] { Press(vk::kEscape); },
       110,
       {{2, ui::bn::kClicked}},
       {104}},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingDialog dialog(KeyboardTemplate());
    ASSERT_TRUE(dialog.Create());
    // Cancel is hidden in every row, which is what makes the Esc rows meaningful: the command 2
    // has to arrive without a visible button behind it. It also takes Cancel out of the tab order.
    dialog.GetDlgItem(2)->Show(ui::sw::kHide);
    dialog.GetDlgItem(108)->Show(ui::sw::kHide);
    // The middle button is checked, so that entering the group at its checked button cannot be
    // confused with entering at its first or last one.
    dialog.CheckRadioButton(103, 105, 104);
    dialog.GotoDlgCtrl(dialog.GetDlgItem(c.startFocus));
    // Lets everything that creation and the focus change left in the queue run out before the list
    // is cleared, so that what is recorded afterwards comes from the keys.
    testing_::RunUntilIdle();
    dialog.commands.clear();
    c.keys();
    testing_::RunUntilIdle();
    // The focus may be on no window at all; -1 stands for that and matches no row.
    Window* focus = Window::GetFocus();
    EXPECT_EQ(focus ? focus->id() : -1, c.expectedFocus);
    EXPECT_EQ(dialog.commands, c.expectedCommands);
    std::vector<int> checked;
    for (int id = 103; id <= 107; ++id)
      if (dialog.IsDlgButtonChecked(id)) checked.push_back(id);
    EXPECT_EQ(checked, c.expectedChecked);
    // Resetting also drops the values tests fix, so the manual clock and the 6 x 13 base units are
    // set again for the next row.
    testing_::ResetPlatform();
    testing_::UseManualClock();
    testing_::SetDialogBaseUnits({6, 13});
  }
}

// A key press reaches an edit both as a key and as a character, and Enter must end as a single
// break from the two. The text holds the break as carriage return and line feed. The letters come
// out in lower case since Shift is not held.
TEST_F(DialogTest, EnterInAMultiLineEditThatWantsItTypesOneLineBreak) {
  RecordingDialog dialog(KeyboardTemplate());
  ASSERT_TRUE(dialog.Create());
  dialog.GotoDlgCtrl(dialog.GetDlgItem(110));
  Press('A');
  Press(vk::kReturn);
  Press('B');
  testing_::RunUntilIdle();
  EXPECT_EQ(dialog.GetDlgItemText(110), "a\r\nb");
  EXPECT_TRUE(dialog.commands.empty());
}

TEST_F(DialogTest, TheDefaultLookFollowsTheFocusAndSetDefId) {
  RecordingDialog dialog(KeyboardTemplate());
  ASSERT_TRUE(dialog.Create());
  // Leaves only the button type of the style, the part that changes when a button gains or loses
  // the default look.
  auto type = [&](int id) { return dialog.GetDlgItem(id)->style() & bs::kTypeMask; };
  EXPECT_EQ(dialog.GetDefID(), 1);
  // A push button with the focus takes the default look over from OK. When the focus moves on to
  // the edit, the look goes back to the button that is the default by id.
  dialog.GotoDlgCtrl(dialog.GetDlgItem(109));
  EXPECT_EQ(type(109), bs::kDefPushButton);
  EXPECT_EQ(type(1), bs::kPushButton);
  dialog.GotoDlgCtrl(dialog.GetDlgItem(101));
  EXPECT_EQ(type(109), bs::kPushButton);
  EXPECT_EQ(type(1), bs::kDefPushButton);

  // The focus is in the edit here, so the new default shows its look at once and OK loses it.
  // Enter, pressed further down in the same edit, must then click 109.
  dialog.SetDefID(109);
  EXPECT_EQ(dialog.GetDefID(), 109);
  EXPECT_EQ(type(109), bs::kDefPushButton);
  EXPECT_EQ(type(1), bs::kPushButton);
  // Other style bits stay.
  EXPECT_TRUE(dialog.GetDlgItem(109)->style() & ws::kTabStop);
  Press(vk::kReturn);
  testing_::RunUntilIdle();
  ASSERT_EQ(dialog.commands.size(), 1u);
  EXPECT_EQ(dialog.commands[0].first, 109);
}

TEST_F(DialogTest, WithoutADefaultButtonOnlyTheFocusedPushButtonLooksDefault) {
  DialogTemplate t = KeyboardTemplate();
  // Turns OK into an ordinary push button. The type bits are cleared before the new ones go in,
  // and the rest of the style, such as the tab stop, is kept.
  for (ui::DialogItemTemplate& item : t.items)
    if (item.id == 1) item.style = (item.style & ~bs::kTypeMask) | bs::kPushButton;
  RecordingDialog dialog(t);
  ASSERT_TRUE(dialog.Create());
  auto type = [&](int id) { return dialog.GetDlgItem(id)->style() & bs::kTypeMask; };
  // Zero means that the dialog has no default button. The look must then follow the focus alone
  // and vanish as soon as an edit has it.
  EXPECT_EQ(dialog.GetDefID(), 0);
  dialog.GotoDlgCtrl(dialog.GetDlgItem(1));
  EXPECT_EQ(type(1), bs::kDefPushButton);
  dialog.GotoDlgCtrl(dialog.GetDlgItem(101));
  EXPECT_EQ(type(1), bs::kPushButton);
  // Enter still means OK.
  Press(vk::kReturn);
  testing_::RunUntilIdle();
  // The list was not cleared after creation, so this also shows that moving the focus to the
  // button and back clicked nothing.
  EXPECT_EQ(dialog.commands, (std::vector<std::pair<int, int>>{{1, ui::bn::kClicked}}));
}

TEST_F(DialogTest, HelpRequestsComeFromF1AndTheHelpButton) {
  DialogTemplate t = KeyboardTemplate();
  t.items.push_back(dlgitem::PushButton("Help", ui::dlgid::kHelp, {7, 145, 40, 12}));
  // A plain dialog handles the help button's command itself.
  class HelpDialog : public ui::Dialog {
   public:
    using ui::Dialog::Dialog;
    // Records whom each help request is about and the context number it carries. The base class is
    // not called for it, so nothing but the recording happens.
    LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
      if (message == msg::kHelp) {
        const auto* info = reinterpret_cast<const ui::HelpInfo*>(lParam);
        about.push_back(info->controlId);
        context = info->contextId;
        return 1;
      }
      return ui::Dialog::WindowProc(message, wParam, lParam);
    }
    std::vector<int> about;
    uintptr_t context = 0;
  };
  HelpDialog dialog(t);
  dialog.SetHelpContext(4242);
  ASSERT_TRUE(dialog.Create());
  dialog.GotoDlgCtrl(dialog.GetDlgItem(101));
  Press(vk::kF1);
  testing_::RunUntilIdle();
  // The button is 40 x 12 units, that is 60 x 20 pixels, so the point lies well inside it.
  testing_::Click(dialog.GetDlgItem(ui::dlgid::kHelp), Point{3, 3});
  testing_::RunUntilIdle();
  // F1 reports the control with the focus, the edit 101; a click on the help button reports the
  // button itself. The order shows that each request came once.
  EXPECT_EQ(dialog.about, (std::vector<int>{101, ui::dlgid::kHelp}));
  EXPECT_EQ(dialog.context, 4242u);
  EXPECT_TRUE(dialog.IsVisible());  // nothing else happens
}

// ---------------------------------------------------------------------------
// Modal runs.

class ModalDialog : public ui::Dialog {
 public:
  using ui::Dialog::Dialog;
  // The base class runs first, so the dialog is fully initialised when it is ended. Zero in
  // endInInit means not to end it, so this class cannot end with the code 0 here.
  bool OnInitDialog() override {
    const bool r = ui::Dialog::OnInitDialog();
    if (endInInit) EndDialog(endInInit);
    return r;
  }
  // Handles only the button 109 and ends with its id as the code. False for the rest leaves OK and
  // Cancel to the dialog's standard handling, which ends it with 1 or 2.
  bool OnCommand(int commandId, int code, Window*) override {
    if (commandId == 109 && code == ui::bn::kClicked) {
      EndDialog(109);
      return true;
    }
    return false;
  }
  int endInInit = 0;
};

// Runs the same dialog once for every way of ending it and checks the returned code. What must
// hold around the run is checked in each case: the owner is disabled during it, gets no input, and
// is enabled and active again afterwards.
TEST_F(DialogTest, ModalEndCodes) {
  RegisterFrameClass();
  struct Case {
    const char* name;
    std::function<void(ModalDialog&)> act;
    intptr_t expected;
  };
  const std::vector<Case> cases = {
      {"Enter is OK", [](ModalDialog&) { Press(vk::kReturn); }, 1},
      {"Esc is Cancel", [](ModalDialog&) { Press(vk::kEscape); }, 2},
      {"a click on Cancel",
       [](ModalDialog& d) {
         testing_::Click(d.GetDlgItem(2), Point{4, 4});
       },
       2},
      {"closing the window is Cancel", [](ModalDialog& d) { d.Post(msg::kClose); }, 2},
      {"a handler's own code",
       [](ModalDialog& d) {
         testing_::Click(d.GetDlgItem(109), Point{4, 4});
       },
       109},
      {"destroyed while running", [](ModalDialog& d) { d.Destroy(); }, -1},
      // As Esc: a disabled Cancel button refuses the close (the run is then
      // ended by the script with -99).
      {"closing is refused while Cancel is disabled",
       [](ModalDialog& d) {
         // Disabling the button comes before the close request is posted, so the dialog finds
         // Cancel disabled when it handles the request.
         d.GetDlgItem(2)->Enable(false);
         d.Post(msg::kClose);
       },
       -99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Frame frame;
    ASSERT_TRUE(frame.Make());
    ModalDialog dialog(KeyboardTemplate(), &frame);
    bool ownerDisabled = false;
    bool dialogActive = false;
    // DoModal does not return until the dialog ends, so what happens during the run has to come
    // from this script. The first step looks at the state and clicks on the owner; the second does
    // what the case is about.
    Script script({[&] {
                     ownerDisabled = !frame.IsEnabled();
                     dialogActive = Window::GetActive() == &dialog;
                     // Input aimed at the owner does not reach it.
                     testing_::Click(&frame, Point{20, 20});
                   },
                   [&] { c.act(dialog); }});
    EXPECT_EQ(dialog.DoModal(), c.expected);
    EXPECT_TRUE(script.done());
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(dialogActive);
    // The script clicked on the owner in its first step. A count of zero shows that the click was
    // dropped, not held back until the owner was enabled again.
    EXPECT_EQ(frame.input, 0);
    EXPECT_TRUE(frame.IsEnabled());
    EXPECT_EQ(Window::GetActive(), &frame);
    // The window is gone after the run, while the dialog object itself stays valid until the end
    // of the loop body.
    EXPECT_FALSE(dialog.created());
    testing_::ResetPlatform();
    testing_::UseManualClock();
    testing_::SetDialogBaseUnits({6, 13});
  }
}

TEST_F(DialogTest, EndDialogDuringInitialisationReturnsWithoutALoop) {
  ModalDialog dialog(KeyboardTemplate());
  dialog.endInInit = 5;
  int idleTurns = 0;
  // The hook would be called from a running message loop. Returning false says that there is no
  // more idle work; the count alone matters, and it must stay at zero.
  ui::SetIdleHook([&](long) {
    ++idleTurns;
    return false;
  });
  EXPECT_EQ(dialog.DoModal(), 5);
  EXPECT_EQ(idleTurns, 0);
  EXPECT_FALSE(dialog.created());
}

TEST_F(DialogTest, AControlThatCannotBeMadeFailsTheDialog) {
  DialogTemplate t = KeyboardTemplate();
  // The bad item is the last one, so the dialog and all its other controls exist by the time
  // creation fails. The empty window list below shows that what was built has been taken down
  // again.
  t.items.push_back(dlgitem::Control("NoSuchClass", "", 300, {1, 1, 10, 10}, ws::kVisible));
  ModalDialog dialog(t);
  EXPECT_EQ(dialog.DoModal(), -1);
  EXPECT_FALSE(dialog.created());
  EXPECT_TRUE(Window::TopLevelWindows().empty());
}

TEST_F(DialogTest, NestedModalDialogsEndInnerFirst) {
  RegisterFrameClass();
  Frame frame;
  ASSERT_TRUE(frame.Make());
  ModalDialog outer(KeyboardTemplate(), &frame);
  // The inner dialog is owned by the outer one, not by the frame, so it is the outer one that must
  // be disabled meanwhile.
  ModalDialog inner(ProgressTemplate(), &outer);
  intptr_t innerCode = 0;
  bool outerDisabled = false;
  // The outer run's first idle turn starts the inner run, whose loop takes
  // the next steps: the outer dialog is disabled, Esc ends the inner run;
  // then Enter ends the outer one.
  std::deque<std::function<void()>> steps = {
      [&] { innerCode = inner.DoModal(); },
      [&] {
        outerDisabled = !outer.IsEnabled();
        Press(vk::kEscape);
      },
      [&] { Press(vk::kReturn); },
  };
  // The step is taken out of the queue before it is called. The first step runs a whole modal
  // loop, which calls this hook again; were the step still at the front, that loop would start it
  // a second time instead of going on to the next.
  ui::SetIdleHook([&](long) {
    if (steps.empty()) return false;
    auto step = std::move(steps.front());
    steps.pop_front();
    step();
    return true;
  });
  EXPECT_EQ(outer.DoModal(), 1);
  // Esc gives 2 even though this template has no control with that id.
  EXPECT_EQ(innerCode, 2);
  EXPECT_TRUE(outerDisabled);
  EXPECT_TRUE(frame.IsEnabled());
}

// Arrow keys move through a group's buttons only: a group box or a label in
// the group never takes the focus.
TEST_F(DialogTest, ArrowsPassOverLabelsAndGroupBoxesInAGroup) {
  // The group begins at the box 10 and ends before OK, so it holds a box, a label and three radio
  // buttons. An arrow key has to leave out both of the others, in the middle and at the ends.
  DialogTemplate t;
  t.caption = "Group";
  t.style = ws::kPopup | ws::kCaption | ui::ds::kModalFrame | ws::kVisible;
  t.units = {10, 10, 200, 120};
  t.items = {
      dlgitem::GroupBox("Mode", 10, {5, 5, 120, 80}, ws::kGroup),
      dlgitem::RadioButton("&One", 11, {10, 15, 60, 10}, ws::kTabStop),
      dlgitem::RadioButton("&Two", 12, {10, 27, 60, 10}),
      dlgitem::Control(ui::control_class::kStatic, "a note", 13, {10, 39, 60, 8},
                       ws::kVisible | ss::kLeft),
      dlgitem::RadioButton("T&hree", 14, {10, 51, 60, 10}),
      dlgitem::DefPushButton("OK", 1, {130, 95, 50, 14}, ws::kGroup),
  };
  struct Case {
    int from;
    uint32_t key;
    int to;
  };
  const Case cases[] = {
      {11, vk::kUp, 14},    // wraps past the group box at the start
      {12, vk::kDown, 14},  // past the label
      {14, vk::kUp, 12},
      {14, vk::kDown, 11},  // wraps past the group box
  };
  for (const Case& c : cases) {
    ui::Dialog dialog(t);
    ASSERT_TRUE(dialog.Create());
    dialog.GotoDlgCtrl(dialog.GetDlgItem(c.from));
    Press(c.key);
    testing_::RunUntilIdle();
    Window* focus = Window::GetFocus();
    EXPECT_EQ(focus ? focus->id() : -1, c.to) << c.from << " key " << c.key;
    // The range spans the label 13 as well. The checked button must be the one that now has the
    // focus, since an arrow key moves both.
    EXPECT_EQ(dialog.GetCheckedRadioButton(11, 14), c.to) << c.from << " key " << c.key;
  }
}

// A dialog run from inside another modal run gives the activation back to
// the window that had it: the owner it shares with the outer dialog stays
// disabled, and the outer dialog still answers its keys.
TEST_F(DialogTest, AnInnerRunOverTheSameOwnerGivesActivationBackToTheOuterDialog) {
  RegisterFrameClass();
  Frame frame;
  ASSERT_TRUE(frame.Make());
  ModalDialog outer(KeyboardTemplate(), &frame);
  ModalDialog inner(ProgressTemplate(), &frame);
  intptr_t innerCode = 0;
  Window* activeAfterInner = nullptr;
  bool frameEnabledAfterInner = true;
  Script script({
      [&] {
        // This call blocks: the next script step runs inside the inner loop and ends it, and only
        // then are the two values below read, with the outer dialog still running.
        innerCode = inner.DoModal();
        activeAfterInner = Window::GetActive();
        frameEnabledAfterInner = frame.IsEnabled();
      },
      [&] { Press(vk::kEscape); },  // ends the inner run
      [&] { Press(vk::kEscape); },  // ends the outer one
  });
  EXPECT_EQ(outer.DoModal(), 2);
  EXPECT_EQ(innerCode, 2);
  EXPECT_EQ(activeAfterInner, &outer);
  EXPECT_FALSE(frameEnabledAfterInner);
  EXPECT_TRUE(frame.IsEnabled());
  EXPECT_EQ(Window::GetActive(), &frame);
}

// A running dialog that is asked to run again must answer -1 and stay as it is: still created,
// still modal and its owner still disabled. The first run then ends normally with OK.
TEST_F(DialogTest, ASecondRunOfARunningDialogIsRefused) {
  RegisterFrameClass();
  Frame frame;
  ASSERT_TRUE(frame.Make());
  ModalDialog dialog(KeyboardTemplate(), &frame);
  // Starts at a value other than the expected -1, so the check fails if the script step never ran.
  intptr_t again = 0;
  bool stillUp = false;
  Script script({
      [&] {
        again = dialog.DoModal();
        stillUp = dialog.created() && dialog.IsModal() && !frame.IsEnabled();
      },
      [&] { Press(vk::kReturn); },
  });
  EXPECT_EQ(dialog.DoModal(), 1);
  EXPECT_EQ(again, -1);
  EXPECT_TRUE(stillUp);
  EXPECT_TRUE(frame.IsEnabled());
  EXPECT_FALSE(dialog.created());
}

TEST_F(DialogTest, DeletingTheDialogDuringItsRunEndsItAndFreesTheOwner) {
  RegisterFrameClass();
  Frame frame;
  ASSERT_TRUE(frame.Make());
  // Made with new because the script deletes it in the middle of its own DoModal. Once the run has
  // returned, the pointer is dead and only the frame is looked at.
  auto* dialog = new ModalDialog(KeyboardTemplate(), &frame);
  Script script({[&] { delete dialog; }});
  // The run has to notice that its dialog went and come back without touching the object's
  // members, yet still enable the owner.
  EXPECT_EQ(dialog->DoModal(), -1);
  EXPECT_TRUE(frame.IsEnabled());
}

// The owner's other top-level windows (tool windows, mini frames) take no
// input during the run either; those disabled before stay disabled.
TEST_F(DialogTest, TheOwnersOtherWindowsAreDisabledDuringTheRun) {
  RegisterFrameClass();
  Frame frame;
  ASSERT_TRUE(frame.Make());
  // Three kinds of neighbour: tool and idle are owned by the frame, stranger by nobody.
  Frame tool, idle, stranger;
  ASSERT_TRUE(tool.Create("FrameForDialogs", "Tool", ws::kPopup | ws::kCaption | ws::kVisible,
                          wsx::kToolWindow, Rect{10, 10, 110, 110}, &frame, 0));
  ASSERT_TRUE(idle.Create("FrameForDialogs", "Idle", ws::kPopup | ws::kCaption | ws::kVisible,
                          wsx::kToolWindow, Rect{10, 120, 110, 220}, &frame, 0));
  ASSERT_TRUE(stranger.Create("FrameForDialogs", "Stranger", ws::kOverlappedWindow | ws::kVisible,
                              0, Rect{300, 10, 400, 110}, nullptr, 0));
  // Disabled before the run. Enabling every owned window at the end would wrongly bring this one
  // back, so the run has to tell what it disabled from what was disabled already.
  idle.Enable(false);
  frame.SetActive();
  ModalDialog dialog(KeyboardTemplate(), &frame);
  // Both start at the opposite of what is expected, so the checks fail if the script did not run.
  bool toolEnabled = true, strangerEnabled = false;
  Script script({[&] {
                   toolEnabled = tool.IsEnabled();
                   strangerEnabled = stranger.IsEnabled();
                 },
                 [&] { Press(vk::kEscape); }});
  EXPECT_EQ(dialog.DoModal(), 2);
  EXPECT_FALSE(toolEnabled);
  EXPECT_TRUE(strangerEnabled) << "a window of no owner is left alone";
  EXPECT_TRUE(frame.IsEnabled());
  EXPECT_TRUE(tool.IsEnabled());
  EXPECT_FALSE(idle.IsEnabled());
}

// A posted command may name a control that went meanwhile: the handler
// sees no control rather than a dangling one.
TEST_F(DialogTest, ACommandFromAControlThatWentNamesNoControl) {
  class Recorder : public ui::Dialog {
   public:
    using ui::Dialog::Dialog;
    // Answers the one command this test posts and leaves the others to the dialog. The control is
    // only noted, not used, as it may be gone.
    bool OnCommand(int commandId, int, Window* control) override {
      if (commandId != 50) return false;
      ++calls;
      seen = control;
      return true;
    }
    int calls = 0;
    // A made-up address that is never followed. It sets a handler called with no control apart
    // from a handler not called at all.
    Window* seen = reinterpret_cast<Window*>(1);
  };
  Recorder dialog(KeyboardTemplate());
  ASSERT_TRUE(dialog.Create());
  Window* button = ui::CreateWindowOfClass(ui::control_class::kButton, "Gone",
                                           ws::kChild | ws::kVisible | bs::kPushButton, 0,
                                           Rect{1, 1, 20, 20}, &dialog, 50);
  ASSERT_NE(button, nullptr);
  // The message is queued with the button's address in it, and the button is destroyed before the
  // loop runs. The command itself must still arrive, once, with the dead address replaced by null.
  dialog.Post(msg::kCommand, ui::MakeWParam(50, ui::bn::kClicked),
              reinterpret_cast<LPARAM>(button));
  button->Destroy();
  testing_::RunUntilIdle();
  EXPECT_EQ(dialog.calls, 1);
  EXPECT_EQ(dialog.seen, nullptr);
}

// A panel of controls inside a radio group (its controls join the dialog's
// keyboard) neither joins the group nor ends it, whatever its controls'
// styles.
TEST_F(DialogTest, ARadioGroupRunsPastAPanelOfControlsInsideIt) {
  RegisterFrameClass();
  DialogTemplate t;
  t.caption = "Radios";
  t.style = ws::kPopup | ws::kCaption | ui::ds::kModalFrame | ws::kVisible;
  t.units = {10, 10, 200, 120};
  t.items = {
      dlgitem::RadioButton("&One", 21, {10, 10, 60, 10}, ws::kGroup | ws::kTabStop),
      dlgitem::RadioButton("&Two", 22, {10, 22, 60, 10}),
      dlgitem::Control("FrameForDialogs", "", 30, {10, 34, 100, 20}, ws::kVisible,
                       wsx::kControlParent),
      dlgitem::RadioButton("T&hree", 23, {10, 58, 60, 10}),
      dlgitem::DefPushButton("OK", 1, {130, 95, 50, 14}, ws::kGroup),
  };
  // Declared before the dialog that it is bound to, so it outlives the dialog.
  Window panel;
  ui::Dialog dialog(t);
  dialog.BindControl(30, &panel);
  ASSERT_TRUE(dialog.Create());
  // The check box carries ws::kGroup. If the controls of the panel counted in the dialog's group,
  // this one would end it, and the third radio button would no longer belong to it.
  ASSERT_NE(ui::CreateWindowOfClass(
                ui::control_class::kButton, "&Inner",
                ws::kChild | ws::kVisible | ws::kGroup | ws::kTabStop | bs::kAutoCheckBox, 0,
                Rect{2, 2, 80, 16}, &panel, 31),
            nullptr);
  dialog.CheckRadioButton(21, 23, 23);
  // A value no exchange gives: reading yields -1 or a position counted from zero.
  int index = -5;
  {
    ui::DataExchange dx(&dialog, true);
    ui::ExchangeRadio(&dx, 21, index);
  }
  // Positions count the radio buttons alone: 21 is 0, 22 is 1 and 23 is 2, with the panel between
  // them left out.
  EXPECT_EQ(index, 2);
  index = 1;
  {
    ui::DataExchange dx(&dialog, false);
    ui::ExchangeRadio(&dx, 21, index);
  }
  // Writing the position 1 must check 22 and also clear 23 on the far side of the panel, which is
  // the harder half.
  EXPECT_EQ(dialog.GetCheckedRadioButton(21, 23), 22);
  EXPECT_EQ(dialog.IsDlgButtonChecked(23), ui::bst::kUnchecked);
  dialog.Destroy();
}

// ---------------------------------------------------------------------------
// Controls taken over by objects of ours.

class Bar : public Window {
 public:
  // Takes painting over and leaves the rest to the default handling. BeginPaint may give no
  // context, in which case nothing is drawn, but EndPaint is still called to close the pair.
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    if (message == msg::kPaint) {
      ++paints;
      ui::PaintInfo info;
      if (gfx::DrawContext* dc = BeginPaint(&info)) {
        auto blue = gfx::Brush::Solid(0xFF0000);
        dc->FillRect(GetClientRect(), blue.get());
      }
      EndPaint(&info);
      return 0;
    }
    return DefaultProc(message, wParam, lParam);
  }
  int paints = 0;
};

class CountingButton : public ui::Button {
 public:
  // Counts the space key and passes it on, so the button still turns it into a click. The test
  // needs both effects to show that the object replaces the control without losing its behaviour.
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    if (message == msg::kKeyDown && wParam == vk::kSpace) ++spaces;
    return ui::Button::WindowProc(message, wParam, lParam);
  }
  int spaces = 0;
};

TEST_F(DialogTest, BoundObjectsTakeOverTemplateItemsAndStayTheOwners) {
  // The three objects live outside the scope of the dialog, which uses them but does not own them,
  // so they must still be there when it is destroyed.
  Bar bar;
  CountingButton cancel;
  Window unused;
  DialogTemplate t = ProgressTemplate();
  // The bar is painted and the button gets the focus only if the dialog is visible, which this
  // template is not by itself.
  t.style |= ws::kVisible;
  {
    RecordingDialog dialog(t);
    // Binding has to come before Create, since creation is when the object is used in place of a
    // control of the toolkit's own.
    dialog.BindControl(1205, &bar);
    dialog.BindControl(1207, &cancel);
    dialog.BindControl(999, &unused);  // no such item: never created
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(dialog.GetDlgItem(1205), &bar);
    // The object's window has the class named in the template, while its messages go to the
    // object. Place, font and text come from the template and the dialog in the same way, as the
    // next checks show.
    EXPECT_EQ(bar.className(), ui::control_class::kStatic);
    EXPECT_TRUE(SameRect(bar.GetRectInParent(), Rect{9, 23, 242, 43}));
    EXPECT_EQ(bar.GetFont(), dialog.dialogFont());
    EXPECT_EQ(dialog.GetDlgItem(1207), &cancel);
    EXPECT_EQ(cancel.GetText(), "Cancel");
    EXPECT_FALSE(unused.created());

    // The bar paints itself; the button works as a button and as ours.
    testing_::RunUntilIdle();
    EXPECT_GT(bar.paints, 0);
    // Cancel is the only tab stop of this template, so it gets the focus without any help from the
    // test.
    EXPECT_EQ(Window::GetFocus(), &cancel);
    Press(vk::kSpace);
    testing_::RunUntilIdle();
    EXPECT_EQ(cancel.spaces, 1);
    EXPECT_EQ(dialog.commands, (std::vector<std::pair<int, int>>{{1207, ui::bn::kClicked}}));
  }
  // The dialog is gone; the objects are ours and were not deleted (the
  // sanitizer would see a double free when they leave the scope).
  EXPECT_FALSE(bar.created());
  EXPECT_FALSE(cancel.created());
}

// ---------------------------------------------------------------------------
// The focus at initialisation.

class InitDialog : public ui::Dialog {
 public:
  using ui::Dialog::Dialog;
  // Notes the window proposed for the focus, which comes in wParam, and the window that has it
  // now. Both are taken before the base class goes on, because its handling may move the focus.
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    if (message == msg::kInitDialog) {
      initFocusArgument = reinterpret_cast<Window*>(wParam);
      focusAtInit = Window::GetFocus();
    }
    return ui::Dialog::WindowProc(message, wParam, lParam);
  }
  // True asks the dialog to put the focus on its proposed control; false says that the focus has
  // been set here and must be left alone. A focusId of zero chooses the first.
  bool OnInitDialog() override {
    ui::Dialog::OnInitDialog();
    if (focusId) {
      GotoDlgCtrl(GetDlgItem(focusId));
      return false;
    }
    return true;
  }
  int focusId = 0;
  Window* initFocusArgument = nullptr;
  Window* focusAtInit = nullptr;
};

TEST_F(DialogTest, InitialisationPutsTheFocusOnTheFirstTabStop) {
  InitDialog dialog(KeyboardTemplate());
  ASSERT_TRUE(dialog.Create());
  // The label comes first in the template but is no tab stop, so the edit after it is proposed.
  EXPECT_EQ(dialog.initFocusArgument, dialog.GetDlgItem(101));
  EXPECT_EQ(Window::GetFocus(), dialog.GetDlgItem(101));
}

TEST_F(DialogTest, InitialisationThatSetsTheFocusItselfKeepsIt) {
  InitDialog dialog(KeyboardTemplate());
  dialog.focusId = 106;
  ASSERT_TRUE(dialog.Create());
  // A focus change that was merely queued would still undo the choice, so the queue is run out
  // before the check.
  testing_::RunUntilIdle();
  EXPECT_EQ(Window::GetFocus(), dialog.GetDlgItem(106));
}

TEST_F(DialogTest, AHiddenDialogTakesTheFocusOnlyWhenShownAndGetsItBackOnActivation) {
  RegisterFrameClass();
  Frame frame;
  ASSERT_TRUE(frame.Make());
  frame.SetFocus();
  InitDialog dialog(ProgressTemplate(), &frame);  // no ws::kVisible
  ASSERT_TRUE(dialog.Create());
  // Initialisation must not take the focus from the frame while the dialog is hidden, neither
  // during the message nor after creation.
  EXPECT_EQ(dialog.focusAtInit, &frame);
  EXPECT_EQ(Window::GetFocus(), &frame);
  EXPECT_EQ(Window::GetActive(), &frame);
  EXPECT_FALSE(dialog.IsVisible());

  // Showing the dialog makes it active and puts the focus on its single tab stop, which creation
  // had left undone.
  dialog.Show(ui::sw::kShow);
  EXPECT_EQ(Window::GetActive(), &dialog);
  EXPECT_EQ(Window::GetFocus(), dialog.GetDlgItem(1207));

  // The dialog remembers which of its controls had the focus when it lost the activation and gives
  // it back when it is active again.
  frame.SetActive();
  EXPECT_EQ(Window::GetFocus(), &frame);
  dialog.SetActive();
  EXPECT_EQ(Window::GetFocus(), dialog.GetDlgItem(1207));
}

TEST_F(DialogTest, ItemOperations) {
  InitDialog dialog(KeyboardTemplate());
  ASSERT_TRUE(dialog.Create());
  dialog.SetDlgItemInt(101, -17);
  EXPECT_EQ(dialog.GetDlgItemText(101), "-17");
  bool ok = false;
  EXPECT_EQ(dialog.GetDlgItemInt(101, &ok), -17);
  EXPECT_TRUE(ok);
  // The last argument asks for an unsigned value. The minus sign is then refused, and the result
  // is zero with ok set to false, so a caller has to look at ok to tell it from a real zero.
  EXPECT_EQ(dialog.GetDlgItemInt(101, &ok, false), 0);
  EXPECT_FALSE(ok);
  // Blanks around a number are accepted, but a letter after the digits, as in "4x" below, makes
  // the whole text invalid.
  dialog.SetDlgItemText(101, " 42 ");
  EXPECT_EQ(dialog.GetDlgItemInt(101, &ok, false), 42);
  EXPECT_TRUE(ok);
  dialog.SetDlgItemText(101, "4x");
  dialog.GetDlgItemInt(101, &ok);
  EXPECT_FALSE(ok);

  dialog.CheckRadioButton(103, 105, 105);
  EXPECT_EQ(dialog.GetCheckedRadioButton(103, 105), 105);
  // Checking one button clears the others of the given range, so 105 has to be unchecked
  // afterwards.
  dialog.CheckRadioButton(103, 105, 103);
  EXPECT_EQ(dialog.GetCheckedRadioButton(103, 105), 103);
  EXPECT_EQ(dialog.IsDlgButtonChecked(105), ui::bst::kUnchecked);
  dialog.CheckDlgButton(106, ui::bst::kChecked);
  EXPECT_EQ(dialog.IsDlgButtonChecked(106), ui::bst::kChecked);

  dialog.GotoDlgCtrl(dialog.GetDlgItem(101));
  dialog.NextDlgCtrl();
  EXPECT_EQ(Window::GetFocus(), dialog.GetDlgItem(103));  // the checked radio button
  dialog.PrevDlgCtrl();
  EXPECT_EQ(Window::GetFocus(), dialog.GetDlgItem(101));
  // An id that does not exist gives null, and its text is empty; neither is an error.
  EXPECT_EQ(dialog.GetDlgItem(12345), nullptr);
  EXPECT_EQ(dialog.GetDlgItemText(12345), "");
}

// ---------------------------------------------------------------------------
// Data exchange.

struct Fields {
  // These starting values differ from what the refusal test types in, so a member that still has
  // its default there shows that nothing was stored into it.
  int32_t i = 3;
  uint32_t u = 4;
  double r = 5.5;
  std::string s = "old";
  int check = 0;
  int radio = 0;
  int list = 0;
  int combo = 0;
  std::string comboText;
};

class ExchangeDialog : public ui::Dialog {
 public:
  // The template comes from a static function because the base class is built first, before any
  // member of this class exists.
  ExchangeDialog() : ui::Dialog(Template()) {}

  static DialogTemplate Template() {
    DialogTemplate t;
    t.caption = "Fields";
    t.style = ws::kPopup | ws::kCaption | ui::ds::kModalFrame | ws::kVisible;
    t.units = {10, 10, 200, 200};
    t.items = {
        dlgitem::EditBox(201, {5, 5, 80, 12}),
        dlgitem::EditBox(202, {5, 20, 80, 12}),
        dlgitem::EditBox(203, {5, 35, 80, 12}),
        dlgitem::EditBox(204, {5, 50, 80, 12}),
        dlgitem::CheckBox("&Check", 205, {5, 65, 80, 10}),
        dlgitem::RadioButton("&One", 206, {5, 80, 80, 10}, ws::kGroup | ws::kTabStop),
        dlgitem::RadioButton("&Two", 207, {5, 92, 80, 10}),
        dlgitem::RadioButton("T&hree", 208, {5, 104, 80, 10}),
        dlgitem::ListBox(209, {100, 5, 80, 40}, ws::kGroup),
        dlgitem::ComboBox(210, {100, 50, 80, 60}, ui::cbs::kDropDownList),
        dlgitem::ComboBox(211, {100, 70, 80, 60}, ui::cbs::kDropDown),
    };
    return t;
  }

  // The list and the combo boxes are filled before the base class is called, so that they have
  // their items by the time the members are shown and a position such as 1 can be selected.
  bool OnInitDialog() override {
    for (const char* item : {"one", "two", "three"})
      SendDlgItemMessage(209, ui::lb::kAddString, 0, reinterpret_cast<LPARAM>(item));
    for (int id : {210, 211})
      for (const char* item : {"Alpha", "Beta"})
        SendDlgItemMessage(id, ui::cb::kAddString, 0, reinterpret_cast<LPARAM>(item));
    return ui::Dialog::OnInitDialog();
  }

  // Serves both directions, and the order of the calls is part of the behaviour: the first refused
  // field stops the exchange, so fields above it are stored and those below it are not. The range
  // check stands directly after the field it belongs to, because it works on the value just
  // stored.
  void DoDataExchange(ui::DataExchange* dx) override {
    ui::ExchangeInt(dx, 201, f.i);
    if (validate) ui::ValidateRange(dx, f.i, 1, 10);
    ui::ExchangeUnsigned(dx, 202, f.u);
    ui::ExchangeReal(dx, 203, f.r);
    ui::ExchangeText(dx, 204, f.s);
    ui::ExchangeCheck(dx, 205, f.check);
    ui::ExchangeRadio(dx, 206, f.radio);
    ui::ExchangeListIndex(dx, 209, f.list);
    ui::ExchangeComboIndex(dx, 210, f.combo);
    ui::ExchangeComboText(dx, 211, f.comboText);
  }

  Fields f;
  bool validate = false;
};

// Records every message box and answers OK.
struct Boxes {
  // The handler keeps a pointer to this object, so the object must stay in place while boxes may
  // be shown. The answer is read at the time of each box, so a test can change it after
  // construction. One parameter has the same name as the member flags, hence the explicit this.
  Boxes() {
    testing_::SetMessageBoxAnswerer(
        [this](const std::string& text, const std::string& caption, uint32_t flags) {
          texts.push_back(text);
          captions.push_back(caption);
          this->flags.push_back(flags);
          return answer;
        });
  }
  std::vector<std::string> texts;
  std::vector<std::string> captions;
  std::vector<uint32_t> flags;
  int answer = ui::dlgid::kOk;
};

TEST_F(DialogTest, LoadingShowsTheMembers) {
  ExchangeDialog dialog;
  // The values follow the order of the members in Fields. The unsigned one is above 2147483647, so
  // it would come out negative if it were written as a signed number.
  dialog.f = {-42, 4000000000u, 1.0 / 3, "x y", 1, 2, 1, 1, "be"};
  ASSERT_TRUE(dialog.Create());
  EXPECT_EQ(dialog.GetDlgItemText(201), "-42");
  EXPECT_EQ(dialog.GetDlgItemText(202), "4000000000");
  EXPECT_EQ(dialog.GetDlgItemText(203), "0.333333333333333");
  EXPECT_EQ(dialog.GetDlgItemText(204), "x y");
  EXPECT_EQ(dialog.IsDlgButtonChecked(205), ui::bst::kChecked);
  // The member holds a position, 2, counted from zero in the group that starts at 206, so the
  // control checked is 208.
  EXPECT_EQ(dialog.GetCheckedRadioButton(206, 208), 208);
  EXPECT_EQ(dialog.SendDlgItemMessage(209, ui::lb::kGetCurSel), 1);
  EXPECT_EQ(dialog.SendDlgItemMessage(210, ui::cb::kGetCurSel), 1);
  // A combo text selects the first item beginning with it, in any case.
  EXPECT_EQ(dialog.SendDlgItemMessage(211, ui::cb::kGetCurSel), 1);
  // The edit part shows the whole text of the item found, not the "be" that was searched for.
  EXPECT_EQ(dialog.GetDlgItemText(211), "Beta");
}

TEST_F(DialogTest, RealsAreWrittenWithFifteenSignificantDigits) {
  // Trailing zeros are dropped, so 100.0 is "100", and large values change to an exponent. The
  // seventeen-power row is cut to fifteen digits with the last one rounded: ...2345678 becomes
  // ...2346.
  const std::pair<double, const char*> cases[] = {
      {0.1, "0.1"},
      {-2.5, "-2.5"},
      {0.0, "0"},
      {1e300, "1e+300"},
      {123456789012345678.0, "1.23456789012346e+17"},
      {1.0 / 3, "0.333333333333333"},
      {100.0, "100"},
  };
  for (const auto& [value, text] : cases) {
    // A new dialog for each value, because the value is shown as part of creation.
    ExchangeDialog dialog;
    dialog.f.r = value;
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(dialog.GetDlgItemText(203), text) << value;
  }
}

TEST_F(DialogTest, SavingReadsTheControlsBack) {
  Boxes boxes;
  ExchangeDialog dialog;
  ASSERT_TRUE(dialog.Create());
  // Surrounding blanks and a leading plus sign are accepted, and 4294967295 is the largest value
  // the unsigned member can hold.
  dialog.SetDlgItemText(201, " -17 ");
  dialog.SetDlgItemText(202, "+4294967295");
  dialog.SetDlgItemText(203, "2.5e3");
  dialog.SetDlgItemText(204, "new text");
  dialog.CheckDlgButton(205, ui::bst::kChecked);
  dialog.CheckRadioButton(206, 208, 207);
  dialog.SendDlgItemMessage(209, ui::lb::kSetCurSel, 2);
  dialog.SendDlgItemMessage(210, ui::cb::kSetCurSel, 0);
  dialog.SetDlgItemText(211, "free text");
  EXPECT_TRUE(dialog.UpdateData(true));
  EXPECT_TRUE(boxes.texts.empty());
  EXPECT_EQ(dialog.f.i, -17);
  EXPECT_EQ(dialog.f.u, 4294967295u);
  EXPECT_EQ(dialog.f.r, 2500.0);
  EXPECT_EQ(dialog.f.s, "new text");
  EXPECT_EQ(dialog.f.check, 1);
  EXPECT_EQ(dialog.f.radio, 1);
  EXPECT_EQ(dialog.f.list, 2);
  EXPECT_EQ(dialog.f.combo, 0);
  EXPECT_EQ(dialog.f.comboText, "free text");

  // Only the first 31 characters of a real count.
  const std::pair<std::string, double> reals[] = {
      {"  -0.125\t", -0.125},
      {"1" + std::string(30, ' ') + "x", 1.0},
      {"0.5" + std::string(28, '0') + "9", 0.5},
  };
  // In the second text the digit and thirty blanks fill the 31 characters, so the "x" falls
  // outside and is not seen; one character earlier it would make the field invalid.
  for (const auto& [text, value] : reals) {
    dialog.SetDlgItemText(203, text);
    EXPECT_TRUE(dialog.UpdateData(true)) << text;
    EXPECT_EQ(dialog.f.r, value) << text;
  }
  // No radio button checked reads as -1.
  dialog.CheckRadioButton(206, 208, 0);
  EXPECT_TRUE(dialog.UpdateData(true));
  EXPECT_EQ(dialog.f.radio, -1);
}

TEST_F(DialogTest, RefusedFieldsShowTheirMessageKeepTheFocusAndStopTheExchange) {
  struct Case {
    const char* name;
    int control;
    std::string text;
    bool validate;
    std::string message;
  };
  // Besides plain nonsense the rows hold the first value outside each range: 2147483648,
  // 4294967296, and 11 and 0 for the limits 1 and 10. In the row with 31 blanks the "5" is the
  // 32nd character, so what remains is blank and is refused.
  const std::vector<Case> cases = {
      {"integer with letters", 201, "12x", false, "Please enter an integer."},
      {"empty integer", 201, "", false, "Please enter an integer."},
      {"integer beyond 32 bits", 201, "2147483648", false, "Please enter an integer."},
      // A range check follows the field's exchange, which has stored the value.
      {"integer out of its range", 201, "11", true, "Please enter an integer between 1 and 10."},
      {"integer below its range", 201, "0", true, "Please enter an integer between 1 and 10."},
      {"negative unsigned", 202, "-1", false, "Please enter a positive integer."},
      {"unsigned beyond 32 bits", 202, "4294967296", false, "Please enter a positive integer."},
      {"unsigned with letters", 202, "7 up", false, "Please enter a positive integer."},
      {"not a number", 203, "abc", false, "Please enter a number."},
      {"number with a tail", 203, "1.5e", false, "Please enter a number."},
      {"number past the 31st character", 203, std::string(31, ' ') + "5", false,
       "Please enter a number."},
      // Infinities and "nan" parse, but no field can hold them.
      {"nan", 203, "nan", false, "Please enter a number."},
      {"infinity", 203, "inf", false, "Please enter a number."},
      {"negative infinity", 203, " -infinity ", false, "Please enter a number."},
      {"a number too large", 203, "1e999", false, "Please enter a number."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Boxes boxes;
    ExchangeDialog dialog;
    dialog.validate = c.validate;
    ASSERT_TRUE(dialog.Create());
    // All fields get valid new values first and then one is spoiled, so whatever is not stored
    // must be due to that one.
    dialog.SetDlgItemText(201, "7");
    dialog.SetDlgItemText(202, "8");
    dialog.SetDlgItemText(203, "9.5");
    dialog.SetDlgItemText(204, "new");
    dialog.SetDlgItemText(c.control, c.text);
    // Puts the focus on a control that is never refused, so finding it on the refused field shows
    // that the exchange moved it.
    dialog.GotoDlgCtrl(dialog.GetDlgItem(205));
    EXPECT_FALSE(dialog.UpdateData(true));
    // Exactly one message: the fields after the refused one are not looked at and report nothing.
    EXPECT_EQ(boxes.texts, std::vector<std::string>{c.message});
    EXPECT_EQ(Window::GetFocus(), dialog.GetDlgItem(c.control));
    // Fields before the refused one are stored, it and the later ones not.
    const Fields old;
    // With the refused control at 202 or 203 the integer has been stored as 7. With 201 it keeps
    // the default 3 if its text could not be read, but holds the typed 11 or 0 if only the range
    // check refused it.
    EXPECT_EQ(dialog.f.i, c.control > 201 ? 7 : c.validate ? std::stoi(c.text) : old.i);
    EXPECT_EQ(dialog.f.u, c.control > 202 ? 8u : old.u);
    // No row refuses a field after 203, so the real and the text keep their defaults throughout.
    EXPECT_EQ(dialog.f.r, old.r);
    EXPECT_EQ(dialog.f.s, old.s);
    // OK keeps the dialog open.
    dialog.OnOK();
    // OK saves the data first; as the field is still bad, the save fails again and the dialog is
    // not ended.
    EXPECT_FALSE(dialog.ended());
  }
}

TEST_F(DialogTest, ACheckValueOutsideZeroToTwoIsShownAndStoredAsZero) {
  for (int value : {7, -1, 3}) {
    ExchangeDialog dialog;
    dialog.f.check = value;
    ASSERT_TRUE(dialog.Create());
    // Loading writes the corrected value back into the member, so the member is already zero
    // before anything is saved.
    EXPECT_EQ(dialog.f.check, 0) << value;
    EXPECT_EQ(dialog.IsDlgButtonChecked(205), ui::bst::kUnchecked) << value;
    EXPECT_TRUE(dialog.UpdateData(true));
    EXPECT_EQ(dialog.f.check, 0) << value;
  }
}

TEST_F(DialogTest, AComboTextNoItemBeginsWithGoesIntoTheEditPart) {
  ExchangeDialog dialog;
  dialog.f.comboText = "zeta";
  ASSERT_TRUE(dialog.Create());
  // Selecting nothing is reported as -1, as opposed to 0 for the first item.
  EXPECT_EQ(dialog.SendDlgItemMessage(211, ui::cb::kGetCurSel), -1);
  EXPECT_EQ(dialog.GetDlgItemText(211), "zeta");
}

TEST_F(DialogTest, ControlBindingGivesTheDialogsObjectTyped) {
  ExchangeDialog dialog;
  ASSERT_TRUE(dialog.Create());
  ui::DataExchange dx(&dialog, false);
  ui::Edit* edit = nullptr;
  // Sets the pointer to the object the dialog already has for the control, without making a new
  // one, so it is good only as long as that control is.
  ui::ExchangeControl(&dx, 201, edit);
  EXPECT_EQ(edit, dialog.GetDlgItem(201));
  EXPECT_FALSE(dx.failed());
  ui::ComboBox* combo = nullptr;
  ui::ExchangeControl(&dx, 211, combo);
  EXPECT_EQ(combo, dialog.GetDlgItem(211));
  ui::ListBox* wrong = nullptr;
  // The control 201 is an edit, so asking for a list box must leave the pointer null and mark the
  // exchange as failed, not hand out an object of the wrong type.
  ui::ExchangeControl(&dx, 201, wrong);
  EXPECT_EQ(wrong, nullptr);
  EXPECT_TRUE(dx.failed());
}

TEST_F(DialogTest, ARefusalThroughARealMessageBoxLeavesTheFocusOnTheField) {
  ExchangeDialog dialog;
  ASSERT_TRUE(dialog.Create());
  dialog.SetDlgItemText(202, "minus");
  std::string boxText;
  Window* box = nullptr;
  // No answerer is installed, so a real box opens and runs its own loop inside UpdateData. The
  // script reads its text from the label with the id 0xFFFF and closes it with Enter.
  Script script({[&] {
    box = Window::GetActive();
    if (auto* d = dynamic_cast<ui::Dialog*>(box)) boxText = d->GetDlgItemText(0xFFFF);
    Press(vk::kReturn);
  }});
  EXPECT_FALSE(dialog.UpdateData(true));
  EXPECT_TRUE(script.done());
  // The box has gone by now, so its address is compared but not followed.
  EXPECT_NE(box, &dialog);
  EXPECT_EQ(boxText, "Please enter a positive integer.");
  EXPECT_EQ(Window::GetActive(), &dialog);
  // Closing the box gives the activation back to the dialog, and this must not put the focus back
  // on the control that had it before the refusal.
  EXPECT_EQ(Window::GetFocus(), dialog.GetDlgItem(202));
}

// ---------------------------------------------------------------------------
// Message boxes.

TEST_F(DialogTest, TheAnswererSeesTheBoxAndAnswersIt) {
  Boxes boxes;
  boxes.answer = ui::dlgid::kYes;
  // An empty caption stands for the default one, which is "Error" until the program sets its own.
  // A caption given by the caller is used as it is.
  EXPECT_EQ(ui::MessageBox(nullptr, "Replace?", "", ui::mb::kYesNo | ui::mb::kIconQuestion),
            ui::dlgid::kYes);
  ui::SetDefaultMessageBoxCaption("Serivox");
  // The box offers only OK, yet the answer is Yes: what the answerer returns is passed on without
  // being checked against the buttons.
  EXPECT_EQ(ui::MessageBox(nullptr, "Done.", ""), ui::dlgid::kYes);
  EXPECT_EQ(ui::MessageBox(nullptr, "Done.", "Own caption"), ui::dlgid::kYes);
  EXPECT_EQ(boxes.texts, (std::vector<std::string>{"Replace?", "Done.", "Done."}));
  EXPECT_EQ(boxes.captions, (std::vector<std::string>{"Error", "Serivox", "Own caption"}));
  EXPECT_EQ(boxes.flags[0], ui::mb::kYesNo | ui::mb::kIconQuestion);
  // With an answerer installed, no window is made at all.
  EXPECT_TRUE(Window::TopLevelWindows().empty());
}

TEST_F(DialogTest, RealMessageBoxesAnswerInjectedInput) {
  RegisterFrameClass();
  struct Case {
    const char* name;
    uint32_t flags;
    // The ids expected, in the order of the box's controls: 1 is OK, 2 Cancel, 3 Abort, 4 Retry, 5
    // Ignore, 6 Yes and 7 No.
    std::vector<int> buttons;
    std::function<void()> keys;
    int expected;
  };
  const std::vector<Case> cases = {
      {"No by its mnemonic", ui::mb::kYesNo, {6, 7}, [] { Press('N'); }, 7},
      {"Enter on the second default",
       ui::mb::kYesNo | ui::mb::kDefButton2,
       {6, 7},
       [] { Press(vk::kReturn); },
       7},
      {"Enter on the first default",
       ui::mb::kYesNoCancel | ui::mb::kIconWarning,
       {6, 7, 2},
       [] { Press(vk::kReturn); },
       6},
      {"Esc with Cancel",
       ui::mb::kOkCancel | ui::mb::kIconInformation,
       {1, 2},
       [] { Press(vk::kEscape); },
       2},
      {"Esc with OK alone", ui::mb::kOk | ui::mb::kIconError, {1}, [] { Press(vk::kEscape); }, 1},
      {"Esc without Cancel does nothing",
       ui::mb::kYesNo,
       {6, 7},
       [] {
         // A box without Cancel ignores Esc, so a second key is needed to end it. The answer 6
         // shows that the first key did not.
         Press(vk::kEscape);
         PressWith(vk::kMenu, 'Y');
       },
       6},
      {"Tab to the next button and Enter",
       ui::mb::kRetryCancel,
       {4, 2},
       [] {
         // The focus starts on Retry, the first button. Tab moves it to Cancel, and Enter presses
         // the button with the focus, not the original default.
         Press(vk::kTab);
         Press(vk::kReturn);
       },
       2},
      {"the third default",
       ui::mb::kAbortRetryIgnore | ui::mb::kDefButton3,
       {3, 4, 5},
       [] { Press(vk::kReturn); },
       5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Frame frame;
    ASSERT_TRUE(frame.Make());
    std::vector<int> buttons;
    std::string text;
    bool ownerDisabled = false;
    Script script({[&] {
      // The message box is a dialog and is the active window while it runs, which is how the
      // script gets hold of it.
      auto* box = dynamic_cast<ui::Dialog*>(Window::GetActive());
      ASSERT_NE(box, nullptr);
      // Keeps just the buttons; the text and the icon are controls of the box as well. Everything
      // is read before the keys are sent, because they end the box.
      for (Window* child : ui::DialogControls(box))
        if (child->className() == ui::control_class::kButton) buttons.push_back(child->id());
      text = box->GetDlgItemText(0xFFFF);
      ownerDisabled = !frame.IsEnabled();
      c.keys();
    }});
    EXPECT_EQ(ui::MessageBox(&frame, "A question & an answer", "Box", c.flags), c.expected);
    EXPECT_TRUE(script.done());
    EXPECT_EQ(buttons, c.buttons);
    // The ampersand in the text has to come back as it was given and is not taken for a mnemonic
    // mark.
    EXPECT_EQ(text, "A question & an answer");
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(frame.IsEnabled());
    EXPECT_EQ(Window::GetActive(), &frame);
    testing_::ResetPlatform();
    testing_::UseManualClock();
    testing_::SetDialogBaseUnits({6, 13});
  }
}

TEST_F(DialogTest, AMessageBoxIsSizedToItsText) {
  // Shows a box with the given text, takes its client area and the place of its label while it is
  // up, and closes it with Enter. The label's rectangle is relative to the box, so it can be
  // compared with the client area directly.
  auto measure = [](const std::string& text) {
    Rect client;
    Rect label;
    Script script({[&] {
      auto* box = dynamic_cast<ui::Dialog*>(Window::GetActive());
      if (!box) return;
      client = box->GetClientRect();
      label = box->GetDlgItem(0xFFFF)->GetRectInParent();
      Press(vk::kReturn);
    }});
    ui::MessageBox(nullptr, text, "Size", ui::mb::kOk | ui::mb::kIconInformation);
    return std::make_pair(client, label);
  };
  const auto [shortClient, shortLabel] = measure("Short.");
  const std::string longText(400, 'w');
  const auto [longClient, longLabel] = measure(
      "A much longer message that has to wrap over several lines because it does not fit on "
      "one line of the box at all, however wide the screen may be, and then goes on.");
  // The longer text must make the box wider and, once it wraps, also higher.
  EXPECT_GT(longClient.Width(), shortClient.Width());
  EXPECT_GT(longClient.Height(), shortClient.Height());
  EXPECT_GT(longLabel.Height(), shortLabel.Height());
  // The text stays inside the box.
  EXPECT_LE(longLabel.right, longClient.right);
  EXPECT_LE(shortLabel.right, shortClient.right);

  // A text of very many lines is cut off: the box stays within the work
  // area, its buttons on it.
  std::string tall;
  // Four hundred lines are far more than a screen can show: even at ten pixels a line they would
  // need 4000.
  for (int i = 0; i < 400; ++i)
    tall += "Line " + std::to_string(i) + "\n";
  Rect window;
  Rect ok;
  Script script({[&] {
    auto* box = dynamic_cast<ui::Dialog*>(Window::GetActive());
    if (!box) return;
    window = box->GetWindowRect();
    // Taken in screen coordinates like the box itself, so that the two lower edges can be
    // compared.
    if (Window* button = box->GetDlgItem(ui::dlgid::kOk)) ok = button->GetWindowRect();
    Press(vk::kReturn);
  }});
  EXPECT_EQ(ui::MessageBox(nullptr, tall, "Tall", ui::mb::kOk), ui::dlgid::kOk);
  const Rect area = ui::GetWorkArea();
  EXPECT_LE(window.Height(), area.Height()) << Describe(window) << " in " << Describe(area);
  // Shows that the button was found; the empty rectangle it starts as would pass the next check by
  // itself.
  EXPECT_GT(ok.Height(), 0);
  EXPECT_LE(ok.bottom, window.bottom);
}

// ---------------------------------------------------------------------------
// A child dialog whose controls join its parent's keyboard (a page in a sheet,
// a custom area in a file dialog).

TEST_F(DialogTest, AChildDialogsControlsJoinTheParentsKeyboard) {
  DialogTemplate sheetTemplate;
  sheetTemplate.caption = "Sheet";
  sheetTemplate.style = ws::kPopup | ws::kCaption | ui::ds::kModalFrame | ws::kVisible;
  sheetTemplate.units = {10, 10, 200, 120};
  sheetTemplate.items = {
      dlgitem::EditBox(401, {5, 100, 60, 12}),
      dlgitem::DefPushButton("OK", 1, {90, 100, 50, 14}, ws::kGroup),
      dlgitem::PushButton("Cancel", 2, {145, 100, 50, 14}),
  };
  DialogTemplate pageTemplate;
  // The page is a child window without caption or frame, so its units give its place inside the
  // sheet.
  pageTemplate.style = ws::kChild | ui::ds::kControl | ws::kVisible;
  pageTemplate.units = {5, 5, 190, 90};
  pageTemplate.items = {
      dlgitem::EditBox(301, {5, 5, 80, 12}),
      dlgitem::CheckBox("&Page option", 302, {5, 20, 80, 10}, ws::kGroup),
  };
  RecordingDialog sheet(sheetTemplate);
  ASSERT_TRUE(sheet.Create());
  // Declared after the sheet that is its parent, so it is destroyed first.
  RecordingDialog page(pageTemplate);
  ASSERT_TRUE(page.Create(&sheet));
  EXPECT_EQ(page.GetParent(), &sheet);
  // The template does not ask for this style: the dialog adds it, and it is what lets the keyboard
  // of the sheet go into the page.
  EXPECT_TRUE(page.exStyle() & wsx::kControlParent);
  // 5 * 6 / 4 = 7.5 and 5 * 13 / 8 = 8.125 both give 8; the size is 190 * 6 / 4 = 285 by 90 * 13 /
  // 8 = 146.25, so 146.
  EXPECT_TRUE(SameRect(page.GetRectInParent(), Rect{8, 8, 8 + 285, 8 + 146}))
      << Describe(page.GetRectInParent());

  // The page was created after the sheet's own controls and so follows them in the tab order. Tab
  // from Cancel, the last of those, enters the page at 301; two more go by way of 302 and wrap to
  // the sheet's first edit.
  sheet.GotoDlgCtrl(sheet.GetDlgItem(2));
  Press(vk::kTab);
  testing_::RunUntilIdle();
  EXPECT_EQ(Window::GetFocus(), page.GetDlgItem(301));
  Press(vk::kTab);
  Press(vk::kTab);
  testing_::RunUntilIdle();
  EXPECT_EQ(Window::GetFocus(), sheet.GetDlgItem(401));

  // Enter in the page's edit is the sheet's default button; the page's
  // mnemonic works from the sheet's controls.
  page.GotoDlgCtrl(page.GetDlgItem(301));
  Press(vk::kReturn);
  PressWith(vk::kMenu, 'P');
  testing_::RunUntilIdle();
  // Each command goes to the dialog that the control belongs to: OK to the sheet, though the key
  // was typed in the page, and the check box to the page. Neither may see the other's.
  EXPECT_EQ(sheet.commands, (std::vector<std::pair<int, int>>{{1, ui::bn::kClicked}}));
  EXPECT_EQ(page.commands, (std::vector<std::pair<int, int>>{{302, ui::bn::kClicked}}));
  EXPECT_EQ(page.IsDlgButtonChecked(302), ui::bst::kChecked);
  EXPECT_EQ(Window::GetFocus(), page.GetDlgItem(302));
}

// A window that is not a dialog but holds controls uses the same keyboard.
class Panel : public Window {
 public:
  // Offers each message to the dialog keyboard first; true means that it has been used up and is
  // not dispatched any further. This one call gives an ordinary window Tab, Enter, Esc and the
  // mnemonics.
  bool PreTranslateMessage(ui::Message& message) override {
    return ui::IsDialogMessage(this, message);
  }
  // Keeps the ids of clicks only. The id is in the low word of wParam and the notification code in
  // the high word, so focus and change notices from the edit are left out.
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    if (message == msg::kCommand && ui::HighWord(wParam) == ui::bn::kClicked)
      commands.push_back(ui::LowWord(wParam));
    // A private message of the panel's own: the keyboard must not ask it
    // for a default button.
    if (message == ui::dm::kGetDefId) ++privateMessages;
    return DefaultProc(message, wParam, lParam);
  }
  std::vector<int> commands;
  // Must stay at zero. For a window that is no dialog, the number of the question about the
  // default button may mean something quite different.
  int privateMessages = 0;
};

TEST_F(DialogTest, APanelHoldingControlsUsesTheDialogKeyboard) {
  RegisterFrameClass();
  Panel panel;
  ASSERT_TRUE(panel.Create("FrameForDialogs", "Panel", ws::kOverlappedWindow | ws::kVisible, 0,
                           Rect{50, 50, 450, 350}, nullptr, 0));
  Window* edit = ui::CreateWindowOfClass(ui::control_class::kEdit, "",
                                         ws::kChild | ws::kVisible | ws::kTabStop | ws::kBorder, 0,
                                         Rect{5, 5, 105, 25}, &panel, 11);
  Window* run = ui::CreateWindowOfClass(ui::control_class::kButton, "&Run",
                                        ws::kChild | ws::kVisible | ws::kTabStop, 0,
                                        Rect{5, 35, 85, 60}, &panel, 12);
  ASSERT_TRUE(edit && run);
  // The panel is made active before its edit gets the focus, so that the keys sent next go to that
  // edit.
  panel.SetActive();
  edit->SetFocus();
  Press(vk::kTab);
  testing_::RunUntilIdle();
  EXPECT_EQ(Window::GetFocus(), run);
  // With two tab stops the second Tab wraps back to the edit, where Enter has no focused button to
  // press.
  Press(vk::kTab);
  Press(vk::kReturn);  // in the edit: OK, since the panel has no default button
  PressWith(vk::kMenu, 'R');
  Press(vk::kEscape);
  testing_::RunUntilIdle();
  // OK and Cancel arrive as commands although the panel has no buttons with those ids. Only the 12
  // in between comes from a real control.
  EXPECT_EQ(panel.commands, (std::vector<int>{ui::dlgid::kOk, 12, ui::dlgid::kCancel}));
  EXPECT_EQ(panel.privateMessages, 0);
}

// Long operations pump without pre-translation: the dialog keyboard is not
// involved, so Enter and Esc do nothing while Space still presses the
// focused button.
TEST_F(DialogTest, PumpingWithoutTranslationLeavesOnlySpaceToTheFocusedButton) {
  DialogTemplate t = ProgressTemplate();
  t.style |= ws::kVisible;
  RecordingDialog dialog(t);
  ASSERT_TRUE(dialog.Create());
  // The test depends on the button having the focus: the keys below go to it directly, and it is
  // the button's own handling that is examined.
  ASSERT_EQ(Window::GetFocus(), dialog.GetDlgItem(1207));
  Press(vk::kReturn);
  Press(vk::kEscape);
  // Delivers what is queued without offering it to the dialog keyboard first, so Enter and Esc
  // arrive at the button as plain keys, which it does not act on.
  ui::PumpPendingMessages();
  EXPECT_TRUE(dialog.commands.empty());
  EXPECT_TRUE(dialog.IsVisible());
  Press(vk::kSpace);
  ui::PumpPendingMessages();
  // The single click comes from the button itself, which answers Space without help from the
  // dialog.
  EXPECT_EQ(dialog.commands, (std::vector<std::pair<int, int>>{{1207, ui::bn::kClicked}}));
}

}  // namespace
