// The colour dialog: its layout in dialog units, the field bytes, what a pick
// on either page or a typed field changes everywhere, refused fields, the
// modal ends (OK, Cancel, double-clicks), palette screens and screens below
// 8 bits, the sheet as a child control, and screenshots of both pages.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/kiv_color_dialog.h"
#include "framework/kiv_global_data.h"
#include "framework/kiv_property_sheet_ctrl.h"
#include "platform/color_dialog.h"
#include "platform/controls_bars.h"
#include "platform/controls_basic.h"
#include "platform/data_exchange.h"
#include "platform/message_box.h"
#include "platform/window_testing.h"
#include "resources/accelerators.h"
#include "support/screen_capture.h"
#include "views/color_model.h"

namespace color_dialog_test {

namespace t = ui::testing;
namespace kcd = kiv_color_dialog;

// A dialog that runs a hook from inside its own run: posted at the end of
// its opening, so that a modal loop takes it like any other message.
class DrivenColorDialog : public CKIVColorDialog {
 public:
  // Private message taken by WindowProc below and never passed on to the base class.
  static constexpr uint32_t kRunHook = ui::msg::kUser + 91;
  using CKIVColorDialog::CKIVColorDialog;

  // Set before DoModal, because the message that runs it is posted while the dialog opens. It runs
  // at most once. When it is empty, as in dialogs made by Open, the message does nothing.
  std::function<void(DrivenColorDialog&)> hook;
  // Set as soon as initialisation starts, so a test can tell a dialog that came up from one whose
  // DoModal returned without opening it.
  bool opened = false;

  // These three lend pointers the dialog keeps. The sheet pointer is null once the window has
  // gone, while the page objects exist even before their windows do.
  CPropertySheetCtrl* Sheet() const { return m_pPropSheet; }
  CColorPage1* Standard() const { return m_pPage1.get(); }
  CColorPage2* Custom() const { return m_pPage2.get(); }

  // Runs the hook on the dialog's own message path, so clicks and EndDialog calls made in it
  // happen inside the modal loop.
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == kRunHook) {
      // The hook is moved into a local first, so the member can be cleared or replaced while the
      // function runs.
      if (auto run = std::move(hook)) {
        // A moved-from std::function has an unspecified value, so it is emptied explicitly. A
        // second kRunHook then finds nothing to run.
        hook = nullptr;
        run(*this);
      }
      return 0;
    }
    return CKIVColorDialog::WindowProc(message, wParam, lParam);
  }

 protected:
  // The message is posted after the base class has finished, so the hook finds the sheet, pages
  // and swatch in place. Posting rather than calling lets the opening complete before the hook
  // acts.
  bool OnInitDialog() override {
    opened = true;
    const bool result = CKIVColorDialog::OnInitDialog();
    Post(kRunHook);
    return result;
  }
};

// A rectangle as left, top, right, bottom, to compare and print.
std::vector<int32_t> Box(const ui::Rect& r) {
  // A vector compares with one EXPECT_EQ, and gtest prints all four numbers when it fails.
  return {r.left, r.top, r.right, r.bottom};
}

// Fixture for tests that need a known screen. The helpers are static where they need only a
// dialog, so hooks can call them on a dialog that lives on the test's stack.
class ColorDialogTest : public ::testing::Test {
 protected:
  // The order matters: the reset would undo base units set before it, and the shared global data
  // is refreshed last so that it reflects the reset screen and not the previous test's.
  void SetUp() override {
    t::ResetPlatform();
    t::SetDialogBaseUnits({6, 13});
    KIVGlobal().UpdateSysColors();
  }
  // The dialog is destroyed before the platform state it was built on is reset. The global data is
  // refreshed afterwards so a 4 or 8 bit screen does not leak into the next test.
  void TearDown() override {
    dialog.reset();
    t::ResetPlatform();
    KIVGlobal().UpdateSysColors();
  }

  // A modeless dialog, shown, to look at and type into.
  DrivenColorDialog& Open(gfx::Color color, const gfx::Palette* palette = nullptr) {
    // The fixture owns the dialog, so the returned reference is good until the next Open or
    // TearDown.
    dialog = std::make_unique<DrivenColorDialog>(color, nullptr, palette);
    // EXPECT rather than ASSERT, because ASSERT leaves with a plain return and this function has
    // to return a reference.
    EXPECT_TRUE(dialog->Create());
    dialog->Show(ui::sw::kShow);
    t::RunUntilIdle();
    return *dialog;
  }

  // Shows a page the way a user does: a click on its tab.
  static void ShowTab(DrivenColorDialog& d, int index) {
    ui::TabCtrl* tab = d.Sheet()->GetTabControl();
    ASSERT_NE(tab, nullptr);
    ui::Rect item;
    ASSERT_TRUE(tab->GetItemRect(index, &item));
    // The item rectangle is in the tab control's client coordinates, which is also what Click is
    // given. The middle of the tab avoids its borders.
    t::Click(tab, {item.left + item.Width() / 2, item.top + item.Height() / 2});
    t::RunUntilIdle();
    ASSERT_EQ(d.Sheet()->GetActiveIndex(), index);
  }

  // Types a whole text into an edit of the custom page (one change notice).
  static void Type(DrivenColorDialog& d, int editId, const std::string& text) {
    ui::Window* edit = d.Custom()->GetDlgItem(editId);
    ASSERT_NE(edit, nullptr);
    edit->SetText(text);
    t::RunUntilIdle();
  }

  static std::string EditText(DrivenColorDialog& d, int editId) {
    return d.Custom()->GetDlgItemText(editId);
  }

  // The six edits of the custom page: red, green, blue, hue, sat, lum.
  static std::vector<std::string> Edits(DrivenColorDialog& d) {
    std::vector<std::string> texts;
    for (int id : {kcd::kRedEdit, kcd::kGreenEdit, kcd::kBlueEdit, kcd::kHueEdit,
                   kcd::kSaturationEdit, kcd::kLuminanceEdit})
      texts.push_back(EditText(d, id));
    return texts;
  }

  // RGBtoHLS hands back hue, luminance, saturation, while the edits are listed as hue, saturation,
  // luminance, so the last two change places in the result.
  static std::vector<std::string> ExpectedEdits(gfx::Color c) {
    double h = 0, l = 0, s = 0;
    RGBtoHLS(c, &h, &l, &s);
    return {std::to_string(gfx::Red(c)),
            std::to_string(gfx::Green(c)),
            std::to_string(gfx::Blue(c)),
            std::to_string(CKIVColorDialog::ToByte(h)),
            std::to_string(CKIVColorDialog::ToByte(s)),
            std::to_string(CKIVColorDialog::ToByte(l))};
  }

  // Only 8 bits gives a palette, of 256 entries; 4 bits gives a screen with none. The global data
  // is refreshed after the caps are set, or it would still describe the old screen. A dialog
  // already open learns of it only when the test sends kSysColorChange.
  static void UsePaletteScreen(int bits) {
    gfx::DisplayCaps caps;
    caps.bitsPerPixel = bits;
    caps.usesPalette = bits == 8;
    caps.paletteSize = bits == 8 ? 256 : 0;
    t::SetScreenCaps(caps);
    KIVGlobal().UpdateSysColors();
  }

  // Null in tests that run a modal dialog from their own stack.
  std::unique_ptr<DrivenColorDialog> dialog;
};

TEST_F(ColorDialogTest, ComponentsAndFieldBytesConvertBothWays) {
  struct Case {
    const char* what;
    double component;
    unsigned byte;
  };
  // The values follow adding a half after scaling by 255 and then truncating: 0.5 gives 127.5 +
  // 0.5 = 128, and -0.001 gives 0.245, so 0. A result outside 0 to 255, on either side, and
  // not-a-number all end as 255, which is why -1 gives 255 and not 0.
  const Case toByte[] = {
      {"zero", 0, 0},
      {"half rounds up", 0.5, 128},
      {"one", 1, 255},
      {"just under a half step", 0.5 / 255 - 1e-9, 0},
      {"a little below zero still truncates to 0", -0.001, 0},
      {"beyond one", 1.01, 255},
      {"far below zero", -1, 255},
      {"huge", 1e300, 255},
      {"not a number", std::numeric_limits<double>::quiet_NaN(), 255},
  };
  for (const Case& c : toByte) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CKIVColorDialog::ToByte(c.component), c.byte);
  }
  struct Back {
    unsigned byte;
    double component;
  };
  // Bytes map to v / 255, and anything above 255 is held at 1, as 1000 shows.
  const Back fromByte[] = {{0, 0}, {128, 128.0 / 255}, {254, 254.0 / 255}, {255, 1}, {1000, 1}};
  for (const Back& c : fromByte) {
    SCOPED_TRACE(c.byte);
    EXPECT_DOUBLE_EQ(CKIVColorDialog::FromByte(c.byte), c.component);
  }
  // A field value read and written back is the same value.
  for (unsigned v = 0; v <= 255; ++v)
    EXPECT_EQ(CKIVColorDialog::ToByte(CKIVColorDialog::FromByte(v)), v) << v;
}

TEST_F(ColorDialogTest, OpensWithTheSheetOverThePlaceholderAndTheSwatchBeside) {
  const gfx::Color start = gfx::Rgb(40, 120, 200);
  DrivenColorDialog& d = Open(start);
  // 222 x 180 units at 6 x 13 pixels a unit of 4 x 8.
  EXPECT_EQ(d.GetClientRect().Width(), 333);
  // 180 units times 13 / 8 is 292.5, which rounds up to 293; the width, 222 times 6 / 4, is
  // exactly 333.
  EXPECT_EQ(d.GetClientRect().Height(), 293);
  EXPECT_EQ(d.GetText(), "Colors");

  ui::Window* placeholder = d.GetDlgItem(kcd::kPlaceholder);
  ASSERT_NE(placeholder, nullptr);
  // The placeholder only marks where the sheet goes: it stays hidden and the sheet takes over its
  // rectangle, checked below.
  EXPECT_FALSE(placeholder->IsVisible());
  ASSERT_NE(d.Sheet(), nullptr);
  EXPECT_EQ(d.Sheet()->GetParent(), &d);
  // The extra parentheses keep the commas inside the braces from being read as separate macro
  // arguments.
  EXPECT_EQ(Box(d.Sheet()->GetRectInParent()), (std::vector<int32_t>{6, 7, 234, 287}));
  EXPECT_EQ(Box(placeholder->GetRectInParent()), Box(d.Sheet()->GetRectInParent()));
  // This style lets keyboard navigation of the dialog go into the sheet's own children instead of
  // treating the sheet as a single control.
  EXPECT_TRUE(d.Sheet()->exStyle() & ui::wsx::kControlParent);
  EXPECT_EQ(d.Sheet()->GetPageCount(), 2);
  EXPECT_EQ(d.Sheet()->GetPage(0), d.Standard());
  EXPECT_EQ(d.Sheet()->GetPage(1), d.Custom());
  EXPECT_EQ(d.Standard()->caption(), "Standard");
  EXPECT_EQ(d.Custom()->caption(), "Custom");
  EXPECT_FALSE(d.Custom()->created()) << "made when its tab is first shown";

  // The swatch: new colour above, the current one below.
  EXPECT_EQ(d.GetDlgItem(kcd::kSwatch), &d.m_wndColor);
  EXPECT_EQ(Box(d.m_wndColor.GetRectInParent()), (std::vector<int32_t>{246, 198, 326, 265}));
  EXPECT_EQ(d.m_wndColor.GetType(), CKIVColorSelectorCtrl::kSwatch);
  EXPECT_EQ(d.m_wndColor.m_Color, start);
  // Both halves start equal. Later picks change only m_Color, so m_SecondColor keeps showing the
  // colour the dialog was opened with.
  EXPECT_EQ(d.m_wndColor.m_SecondColor, start);
  EXPECT_EQ(d.GetColor(), start);
  EXPECT_EQ(d.GetPalette(), nullptr) << "a screen without a palette";

  // The standard page holds the current colour in both pickers.
  EXPECT_EQ(d.Standard()->m_wndHex.GetType(), CKIVColorSelectorCtrl::kHexagons);
  EXPECT_EQ(d.Standard()->m_wndGray.GetType(), CKIVColorSelectorCtrl::kGreys);
  EXPECT_EQ(d.Standard()->m_wndHex.m_Color, start);
  EXPECT_EQ(d.Standard()->m_wndGray.m_Color, start);
  EXPECT_EQ(d.Standard()->GetDlgItem(kcd::kHexagons), &d.Standard()->m_wndHex);

  // The custom page, stored into before it existed, shows it once opened.
  ShowTab(d, 1);
  ASSERT_TRUE(d.Custom()->created());
  EXPECT_EQ(Edits(d), ExpectedEdits(start));
  EXPECT_EQ(d.Custom()->m_wndColor.GetType(), CKIVColorSelectorCtrl::kPlane);
  EXPECT_EQ(d.Custom()->m_wndLum.GetType(), CKIVColorSelectorCtrl::kLuminanceBar);
  EXPECT_EQ(d.Custom()->m_wndLum.GetLuminanceBarWidth(), 14);
  EXPECT_EQ(d.Custom()->m_wndColor.m_Color, start);
  EXPECT_EQ(d.Custom()->m_wndLum.m_Color, start);
  double h1 = 0, l1 = 0, s1 = 0, h2 = 0, l2 = 0, s2 = 0;
  d.Custom()->m_wndColor.GetHLS(&h1, &l1, &s1);
  d.Custom()->m_wndLum.GetHLS(&h2, &l2, &s2);
  // Exact equality of doubles is intended: plane and bar must hold the very same components, not
  // values each rounded on its own.
  EXPECT_EQ(std::vector<double>({h1, l1, s1}), std::vector<double>({h2, l2, s2}));
  for (int spin : {kcd::kHueSpin, kcd::kSaturationSpin, kcd::kLuminanceSpin, kcd::kRedSpin,
                   kcd::kGreenSpin, kcd::kBlueSpin}) {
    auto* updown = dynamic_cast<ui::UpDown*>(d.Custom()->GetDlgItem(spin));
    ASSERT_NE(updown, nullptr) << spin;
    // Starting from -1 makes a message that fills in nothing show up as a failure, since 0 would
    // pass for the low end.
    int32_t low = -1, high = -1;
    // This message returns the range through two pointers, passed in its two parameters.
    updown->Send(ui::udm::kGetRange32, ui::WPARAM(&low), ui::LPARAM(&high));
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 255);
  }
  EXPECT_EQ(d.GetColor(), start) << "opening the page changes nothing";
}

TEST_F(ColorDialogTest, SheetFitsItsPagesToTheTabArea) {
  DrivenColorDialog& d = Open(gfx::Rgb(1, 2, 3));
  CPropertySheetCtrl* sheet = d.Sheet();
  ui::TabCtrl* tab = sheet->GetTabControl();
  const int32_t edgeX = ui::GetSystemMetric(ui::sm::kCxEdge);
  const int32_t edgeY = ui::GetSystemMetric(ui::sm::kCyEdge);
  // Checks that the tab control fills the sheet and that the page fills the tab area, less three
  // edge widths across and one edge height at the bottom. It holds for any sheet size, so it is
  // used again after the resize.
  const auto expectFitted = [&](ui::PropertyPage* page) {
    EXPECT_EQ(Box(tab->GetRectInParent()), Box(sheet->GetClientRect()));
    const ui::Rect at = page->GetRectInParent();
    const ui::Rect client = tab->GetClientRect();
    EXPECT_EQ(at.Width(), client.Width() - 3 * edgeX);
    EXPECT_EQ(at.Height(), client.Height() - at.top - edgeY);
    EXPECT_GT(at.top, 0) << "below the tabs";
  };
  expectFitted(d.Standard());
  // The custom page has no window until its tab is shown, so it can be measured only from here on.
  ShowTab(d, 1);
  expectFitted(d.Custom());
  // Sized, the sheet fits every page that has a window.
  sheet->SetWindowPos(nullptr, 0, 0, 300, 260, ui::swp::kNoMove | ui::swp::kNoZOrder);
  t::RunUntilIdle();
  EXPECT_EQ(sheet->GetClientRect().Width(), 300);
  // The standard page is hidden by now and must still have been resized, or it would come back in
  // its old size.
  expectFitted(d.Standard());
  expectFitted(d.Custom());
}

TEST_F(ColorDialogTest, TypedRedGreenAndBlueBecomeTheNewColourEverywhere) {
  DrivenColorDialog& d = Open(gfx::Rgb(0, 0, 0));
  ShowTab(d, 1);
  // Each field is its own change, so the colour passes through (200, 0, 0) and (200, 100, 0)
  // before it reaches the final one.
  Type(d, kcd::kRedEdit, "200");
  Type(d, kcd::kGreenEdit, "100");
  Type(d, kcd::kBlueEdit, "50");
  const gfx::Color typed = gfx::Rgb(200, 100, 50);
  EXPECT_EQ(d.GetColor(), typed);
  EXPECT_EQ(d.m_wndColor.m_Color, typed);
  // Only the new half of the swatch follows the typing.
  EXPECT_EQ(d.m_wndColor.m_SecondColor, gfx::Rgb(0, 0, 0)) << "the current colour stays";
  EXPECT_EQ(d.Standard()->m_wndHex.m_Color, typed);
  EXPECT_EQ(d.Standard()->m_wndGray.m_Color, typed);
  EXPECT_EQ(Edits(d), ExpectedEdits(typed)) << "hue, saturation and luminance follow";
  EXPECT_EQ(d.Custom()->m_wndColor.m_Color, typed);
  EXPECT_EQ(d.Custom()->m_wndLum.m_Color, typed);

  // Hue, saturation and luminance typed give the colour of their components.
  Type(d, kcd::kHueEdit, "170");
  Type(d, kcd::kSaturationEdit, "255");
  Type(d, kcd::kLuminanceEdit, "64");
  // The arguments go hue, luminance, saturation, so 64 comes before 255 although the fields were
  // typed in another order.
  const gfx::Color fromHLS = HLStoRGB(CKIVColorDialog::FromByte(170),
                                      CKIVColorDialog::FromByte(64), CKIVColorDialog::FromByte(255));
  EXPECT_EQ(d.GetColor(), fromHLS);
  EXPECT_EQ(d.m_wndColor.m_Color, fromHLS);
  EXPECT_EQ(d.Standard()->m_wndHex.m_Color, fromHLS);
  EXPECT_EQ(EditText(d, kcd::kRedEdit), std::to_string(gfx::Red(fromHLS)));
  EXPECT_EQ(EditText(d, kcd::kGreenEdit), std::to_string(gfx::Green(fromHLS)));
  EXPECT_EQ(EditText(d, kcd::kBlueEdit), std::to_string(gfx::Blue(fromHLS)));
  EXPECT_EQ(EditText(d, kcd::kHueEdit), "170") << "the typed fields stay as typed";
  double h = 0, l = 0, s = 0;
  d.Custom()->m_wndColor.GetHLS(&h, &l, &s);
  // The plane keeps the typed components themselves. Working them out again from the 8 bit colour
  // could give slightly different values and make the fields drift.
  EXPECT_DOUBLE_EQ(h, CKIVColorDialog::FromByte(170));
  EXPECT_DOUBLE_EQ(l, CKIVColorDialog::FromByte(64));
  EXPECT_DOUBLE_EQ(s, 1.0);

  // An up-down arrow steps its field, and the colour follows.
  auto* spin = dynamic_cast<ui::UpDown*>(d.Custom()->GetDlgItem(kcd::kBlueSpin));
  ASSERT_NE(spin, nullptr);
  const int32_t blue = gfx::Blue(d.GetColor());
  // One pixel from the top edge is on the upper arrow, which steps up. Blue has room for it: hue
  // 170 of 255 is two thirds of the circle, which is blue, and a luminance of 64 puts the blue
  // level near 128.
  t::Click(spin, {spin->GetClientRect().Width() / 2, 1});
  t::RunUntilIdle();
  EXPECT_EQ(gfx::Blue(d.GetColor()), blue + 1);
}

TEST_F(ColorDialogTest, OutOfRangeFieldsAreRefusedWithThePromptAndChangeNothing) {
  const gfx::Color start = gfx::Rgb(10, 20, 30);
  std::vector<std::string> prompts;
  // Answers each message box at once with OK, so none waits for a user, and keeps its text for
  // comparison. It is installed before the dialog opens.
  t::SetMessageBoxAnswerer([&](const std::string& text, const std::string&, uint32_t) {
    prompts.push_back(text);
    return ui::dlgid::kOk;
  });
  DrivenColorDialog& d = Open(start);
  ShowTab(d, 1);
  struct Case {
    int edit;
    const char* text;
    const char* prompt;
  };
  double hue = 0, lum = 0, sat = 0;
  RGBtoHLS(start, &hue, &lum, &sat);
  // The range prompt is built from the same message template with its limits filled in. The string
  // must outlive the table below, which keeps pointers into it.
  const std::string range =
      ui::FormatMessage(ui::dx_message::kIntegerRange, {"0", "255"});
  const Case cases[] = {
      {kcd::kRedEdit, "256", range.c_str()},
      {kcd::kGreenEdit, "-1", range.c_str()},
      {kcd::kHueEdit, "300", range.c_str()},
      {kcd::kLuminanceEdit, "x", ui::dx_message::kPositiveInteger},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Cleared before the fields are restored, so the check for exactly one prompt also proves that
    // typing valid values raises none.
    prompts.clear();
    // Each case starts from the dialog's first colour.
    Type(d, kcd::kRedEdit, std::to_string(gfx::Red(start)));
    Type(d, kcd::kGreenEdit, std::to_string(gfx::Green(start)));
    Type(d, kcd::kBlueEdit, std::to_string(gfx::Blue(start)));
    // The restored text of the field under test, typed again at the end as the user's correction.
    const std::string before = EditText(d, c.edit);
    Type(d, c.edit, c.text);
    // Comparing the whole list checks the count as well: one refused field asks once, and the
    // other fields stay silent.
    EXPECT_EQ(prompts, std::vector<std::string>{c.prompt});
    EXPECT_EQ(d.GetColor(), start);
    EXPECT_EQ(d.m_wndColor.m_Color, start);
    EXPECT_EQ(d.Standard()->m_wndHex.m_Color, start);
    EXPECT_EQ(d.Custom()->m_wndColor.m_Color, start);
    // The members behind the fields keep their last accepted values even though the edit shows the
    // refused text.
    EXPECT_EQ(d.Custom()->m_nRed, 10);
    EXPECT_EQ(d.Custom()->m_nGreen, 20);
    EXPECT_EQ(d.Custom()->m_nBlue, 30);
    EXPECT_EQ(d.Custom()->m_nHue, CKIVColorDialog::ToByte(hue));
    EXPECT_EQ(d.Custom()->m_nLum, CKIVColorDialog::ToByte(lum));
    EXPECT_EQ(EditText(d, c.edit), c.text) << "the text stays for the user to mend";
    // Mended, the field is taken again: the red, green and blue fields give
    // the same colour, the hue, luminance and saturation fields the colour
    // their values stand for.
    prompts.clear();
    Type(d, c.edit, before);
    EXPECT_TRUE(prompts.empty());
    // Going through the hue, luminance and saturation bytes can lose a little: the start colour
    // has saturation 20 / 40 = 0.5, whose field is 128 and reads back as 128 / 255, about 0.502.
    // So the expected colour is worked out from the fields and not taken from the start.
    const bool hlsField = c.edit == kcd::kHueEdit || c.edit == kcd::kLuminanceEdit;
    EXPECT_EQ(d.GetColor(), hlsField ? HLStoRGB(CKIVColorDialog::FromByte(d.Custom()->m_nHue),
                                                CKIVColorDialog::FromByte(d.Custom()->m_nLum),
                                                CKIVColorDialog::FromByte(d.Custom()->m_nSat))
                                     : start);
  }
}

TEST_F(ColorDialogTest, HueZeroAndSaturationZeroGiveAGrey) {
  DrivenColorDialog& d = Open(gfx::Rgb(200, 30, 90));
  ShowTab(d, 1);
  Type(d, kcd::kHueEdit, "0");
  // Without saturation the hue no longer matters, and each luminance typed below must give three
  // equal levels.
  Type(d, kcd::kSaturationEdit, "0");
  for (unsigned lum : {0u, 1u, 64u, 127u, 128u, 200u, 254u, 255u}) {
    SCOPED_TRACE(lum);
    Type(d, kcd::kLuminanceEdit, std::to_string(lum));
    const gfx::Color c = d.GetColor();
    EXPECT_EQ(gfx::Red(c), gfx::Green(c));
    EXPECT_EQ(gfx::Green(c), gfx::Blue(c));
    const double l = CKIVColorDialog::FromByte(lum);
    // Levels are truncated, not rounded. The tiny addition makes up for lum / 255 * 255 landing
    // just under a whole number, which would otherwise lose a level. Full luminance is taken as
    // 255 directly.
    EXPECT_EQ(gfx::Red(c), l >= 1 ? 255 : int(l * 255 + 1e-9));
    EXPECT_EQ(EditText(d, kcd::kRedEdit), std::to_string(gfx::Red(c)));
  }
}

TEST_F(ColorDialogTest, CancelReturnsCancelAndTheCallersColourStays) {
  const gfx::Color callers = gfx::Rgb(12, 34, 56);
  gfx::Color color = callers;
  DrivenColorDialog d(color);
  // Runs inside DoModal below, which returns once the click on Cancel has ended the dialog.
  d.hook = [](DrivenColorDialog& run) {
    ShowTab(run, 1);
    Type(run, kcd::kRedEdit, "250");
    // The dialog's own colour has already changed by the time Cancel is clicked, so the caller's
    // copy has to be what stays untouched.
    EXPECT_EQ(run.GetColor(), gfx::Rgb(250, 34, 56));
    ui::Window* cancel = run.GetDlgItem(ui::dlgid::kCancel);
    ASSERT_NE(cancel, nullptr);
    t::Click(cancel, {4, 4});
  };
  const intptr_t result = d.DoModal();
  EXPECT_TRUE(d.opened);
  EXPECT_EQ(result, ui::dlgid::kCancel);
  // This is how a caller has to use the dialog: Cancel does not restore the colour inside the
  // dialog object, so GetColor may be taken over only after OK.
  if (result == ui::dlgid::kOk) color = d.GetColor();
  EXPECT_EQ(color, callers);
  // The object is still alive here; only its window has gone.
  EXPECT_FALSE(ui::IsWindow(&d));
  EXPECT_EQ(d.Sheet(), nullptr) << "the sheet went with its window";

  // OK after the same edit hands the new colour over.
  DrivenColorDialog ok(color);
  ok.hook = [](DrivenColorDialog& run) {
    ShowTab(run, 1);
    Type(run, kcd::kRedEdit, "250");
    t::Click(run.GetDlgItem(ui::dlgid::kOk), {4, 4});
  };
  ASSERT_EQ(ok.DoModal(), ui::dlgid::kOk);
  EXPECT_EQ(ok.GetColor(), gfx::Rgb(250, 34, 56));
}

TEST_F(ColorDialogTest, PaletteScreenBuildsItsOwnPaletteAndShowsPaletteIndexes) {
  // Set before the dialog opens, because it decides about a palette of its own while opening.
  UsePaletteScreen(8);
  DrivenColorDialog& d = Open(gfx::Rgb(255, 0, 0));
  const gfx::Palette* palette = d.GetPalette();
  ASSERT_NE(palette, nullptr);
  ASSERT_EQ(palette->size(), 256u);
  std::vector<gfx::Color> system(256);
  ASSERT_EQ(gfx::SystemPaletteEntries(0, 256, system.data()), 256);
  for (size_t i = 0; i < 256; ++i)
    ASSERT_EQ(palette->entry(i), system[i]) << i;
  // Only the pickers whose windows exist so far; the custom page's two are checked once its tab
  // has been shown.
  for (CKIVColorSelectorCtrl* picker :
       {&d.m_wndColor, &d.Standard()->m_wndHex, &d.Standard()->m_wndGray})
    EXPECT_EQ(picker->GetPalette(), palette);
  ShowTab(d, 1);
  EXPECT_EQ(d.Custom()->m_wndColor.GetPalette(), palette);
  EXPECT_EQ(d.Custom()->m_wndLum.GetPalette(), palette);

  // A new colour shows in the swatch as the nearest entry; the dialog keeps
  // the colour itself.
  Type(d, kcd::kRedEdit, "250");
  Type(d, kcd::kGreenEdit, "10");
  Type(d, kcd::kBlueEdit, "100");
  const gfx::Color typed = gfx::Rgb(250, 10, 100);
  // The exact colour is kept for the caller, and only what the swatch displays is reduced to a
  // palette entry.
  EXPECT_EQ(d.GetColor(), typed);
  EXPECT_TRUE(gfx::IsPaletteIndex(d.m_wndColor.m_Color));
  EXPECT_EQ(gfx::PaletteIndexOf(d.m_wndColor.m_Color), palette->NearestIndex(typed));

  // Gone with the window.
  d.Destroy();
  EXPECT_EQ(d.GetPalette(), nullptr);
  // The picker has to let go of the palette too, or it would hold a pointer to an object that no
  // longer exists.
  EXPECT_EQ(d.m_wndColor.GetPalette(), nullptr);
}

TEST_F(ColorDialogTest, APaletteGivenStaysTheCallers) {
  UsePaletteScreen(8);
  const gfx::Palette callers({gfx::Rgb(0, 0, 0), gfx::Rgb(255, 255, 255), gfx::Rgb(200, 0, 0)});
  DrivenColorDialog& d = Open(gfx::Rgb(10, 10, 10), &callers);
  // The same address, not a copy: the dialog borrows the palette, so the caller has to keep it
  // alive while the dialog uses it.
  EXPECT_EQ(d.GetPalette(), &callers);
  EXPECT_EQ(d.Standard()->m_wndHex.GetPalette(), &callers);
  d.SetNewColor(gfx::Rgb(180, 20, 20));
  // Entry 2, (200, 0, 0), is nearest: its squared distance from (180, 20, 20) is 3 * 400 = 1200,
  // against 33200 for black.
  EXPECT_EQ(d.m_wndColor.m_Color, gfx::PaletteIndex(2));
  // A colour change of the system rebuilds only a palette of its own.
  d.Send(ui::msg::kSysColorChange);
  EXPECT_EQ(d.GetPalette(), &callers);
  d.Destroy();
  // Destroying the window drops only a palette the dialog built itself, so a borrowed pointer is
  // still reported, and the entries are untouched.
  EXPECT_EQ(d.GetPalette(), &callers);
  EXPECT_EQ(callers.size(), 3u);
}

TEST_F(ColorDialogTest, FewerThanEightBitsHandOverToThePlatformDialog) {
  UsePaletteScreen(4);
  struct Case {
    const char* what;
    // What the platform's dialog answers: a colour stands for OK, nothing for Cancel.
    std::optional<gfx::Color> answer;
    intptr_t result;
    gfx::Color color;
  };
  const gfx::Color start = gfx::Rgb(1, 2, 3);
  const Case cases[] = {
      {"OK", gfx::Rgb(90, 80, 70), ui::dlgid::kOk, gfx::Rgb(90, 80, 70)},
      {"Cancel", std::nullopt, ui::dlgid::kCancel, start},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<gfx::Color> asked;
    // Stands in for the platform's dialog and records the colour it is offered. The list also
    // shows that it is asked exactly once.
    t::SetColorDialogAnswerer([&](gfx::Color initial) {
      asked.push_back(initial);
      return c.answer;
    });
    DrivenColorDialog d(start);
    d.hook = [](DrivenColorDialog& run) {
      ADD_FAILURE() << "the dialog itself never runs";
      // Ends the modal loop if the dialog does run after all, so the test fails instead of
      // hanging.
      run.EndDialog(ui::dlgid::kAbort);
    };
    EXPECT_EQ(d.DoModal(), c.result);
    EXPECT_EQ(asked, std::vector<gfx::Color>{start});
    EXPECT_EQ(d.GetColor(), c.color);
    EXPECT_EQ(d.Sheet(), nullptr);
    // Lets any message still waiting be delivered while the dialog object and its hook exist, so a
    // late run of the hook would be noticed.
    t::RunUntilIdle();
  }
}

TEST_F(ColorDialogTest, SystemColourChangeRebuildsThePaletteOrHandsOver) {
  UsePaletteScreen(8);
  DrivenColorDialog& d = Open(gfx::Rgb(0, 128, 0));
  const gfx::Palette* palette = d.GetPalette();
  ASSERT_NE(palette, nullptr);
  // Still a palette screen: the same palette object, read again.
  d.Send(ui::msg::kSysColorChange);
  // The object must stay the same because the pickers hold its address; only its entries are read
  // again.
  EXPECT_EQ(d.GetPalette(), palette);
  EXPECT_EQ(d.Standard()->m_wndHex.GetPalette(), palette);
  EXPECT_FALSE(d.ended());

  // Down to 4 bits: the dialog hides and the platform's dialog decides.
  std::vector<gfx::Color> asked;
  // The return type is spelled out because the body returns a plain colour, while the answerer has
  // to be able to say nothing was chosen.
  t::SetColorDialogAnswerer([&](gfx::Color initial) -> std::optional<gfx::Color> {
    asked.push_back(initial);
    EXPECT_FALSE(dialog->IsVisible()) << "hidden while the platform's dialog runs";
    return gfx::Rgb(5, 6, 7);
  });
  UsePaletteScreen(4);
  // The screen was changed first, since the dialog looks at it only on receiving this message.
  d.Send(ui::msg::kSysColorChange);
  EXPECT_EQ(asked, std::vector<gfx::Color>{gfx::Rgb(0, 128, 0)});
  // This dialog is modeless, so no DoModal returns a result; the end and its code are read from
  // the dialog itself.
  EXPECT_TRUE(d.ended());
  EXPECT_EQ(d.endCode(), ui::dlgid::kOk);
  EXPECT_EQ(d.GetColor(), gfx::Rgb(5, 6, 7));
}

// The centre of a cell of a picker, in its client coordinates.
ui::Point CellCentre(const CKIVColorSelectorCtrl& picker, size_t index) {
  const CKIVColorCell& cell = *picker.GetCells().at(index);
  return {cell.m_nX, cell.m_nY};
}

// What a window shows of itself, pixel by pixel.
std::vector<gfx::Color> Pixels(ui::Window& window) {
  t::RunUntilIdle();
  std::vector<gfx::Color> pixels;
  const gfx::Bitmap* image = window.image();
  if (!image) return pixels;
  for (int32_t y = 0; y < image->height(); ++y)
    for (int32_t x = 0; x < image->width(); ++x)
      pixels.push_back(image->GetPixel(x, y));
  return pixels;
}

// The colour of the cell the picker frames, or nothing.
std::optional<gfx::Color> FramedColour(const CKIVColorSelectorCtrl& picker) {
  const int selected = picker.GetSelectedCell();
  if (selected < 0) return std::nullopt;
  return picker.GetCells().at(size_t(selected))->m_Color;
}

TEST_F(ColorDialogTest, AHoneycombClickReachesTheSwatchTheCustomFieldsAndTheGreyStrip) {
  DrivenColorDialog& d = Open(gfx::Rgb(10, 20, 30));
  // The custom page is made before the picks: shown again, its edits catch
  // up with what the standard page changed meanwhile.
  ShowTab(d, 1);
  ShowTab(d, 0);
  CKIVColorSelectorCtrl& hex = d.Standard()->m_wndHex;
  CKIVColorSelectorCtrl& grey = d.Standard()->m_wndGray;
  // A centre cell and six rings of 6, 12, up to 36 cells make 1 + 126 = 127. Ring n starts at
  // index 1 + 3n(n - 1), so the fourth covers 37 to 60 and the outermost starts at 91, which is
  // where the cases below take their indexes from.
  ASSERT_EQ(hex.GetCells().size(), 127u);
  ASSERT_EQ(grey.GetCells().size(), 17u);
  EXPECT_EQ(FramedColour(hex), std::nullopt) << "the opening colour is no cell's";
  struct Case {
    const char* what;
    size_t cell;
    bool greyToo;  // the strip has the colour as well
  };
  const Case cases[] = {
      {"the white centre", 0, true},
      {"the innermost ring", 3, false},
      {"the outermost ring's eastmost", 91, false},
      {"a cell of the fourth ring", 40, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Read from the picker rather than written into the table, so the test checks how a pick
    // spreads and not the colours of the honeycomb.
    const gfx::Color cellColour = hex.GetCells()[c.cell]->m_Color;
    t::Click(&hex, CellCentre(hex, c.cell));
    t::RunUntilIdle();
    EXPECT_EQ(d.GetColor(), cellColour);
    EXPECT_EQ(d.m_wndColor.m_Color, cellColour) << "the swatch";
    EXPECT_EQ(d.m_wndColor.m_SecondColor, gfx::Rgb(10, 20, 30));
    EXPECT_EQ(FramedColour(hex), cellColour);
    EXPECT_EQ(grey.m_Color, cellColour);
    // Both pickers on the page get each new colour, but a picker frames a cell only on an exact
    // match. Of these cells only white is in the strip as well.
    EXPECT_EQ(FramedColour(grey),
              c.greyToo ? std::optional<gfx::Color>(cellColour) : std::nullopt);
    // The custom page's controls take the colour while the page is hidden; its edits are compared
    // after its tab is shown.
    EXPECT_EQ(d.Custom()->m_wndColor.m_Color, cellColour) << "the plane";
    EXPECT_EQ(d.Custom()->m_wndLum.m_Color, cellColour) << "the luminance bar";
    ShowTab(d, 1);
    EXPECT_EQ(Edits(d), ExpectedEdits(cellColour));
    // Back to the standard page, so that the next case clicks a visible honeycomb.
    ShowTab(d, 0);
  }
}

TEST_F(ColorDialogTest, AGreyStripClickGivesItsGreyAndFramesTheHoneycombOnlyForWhite) {
  DrivenColorDialog& d = Open(gfx::Rgb(200, 0, 0));
  CKIVColorSelectorCtrl& hex = d.Standard()->m_wndHex;
  CKIVColorSelectorCtrl& grey = d.Standard()->m_wndGray;
  ASSERT_EQ(grey.GetCells().size(), 17u);
  struct Case {
    size_t cell;
    int level;
    bool inHoneycomb;
  };
  // White, the grey offered for 195, a dark grey, black.
  const Case cases[] = {{0, 255, true}, {4, 192, false}, {14, 45, false}, {16, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    const gfx::Color level = gfx::Rgb(uint8_t(c.level), uint8_t(c.level), uint8_t(c.level));
    t::Click(&grey, CellCentre(grey, c.cell));
    t::RunUntilIdle();
    EXPECT_EQ(d.GetColor(), level);
    EXPECT_EQ(d.m_wndColor.m_Color, level);
    EXPECT_EQ(FramedColour(grey), level);
    EXPECT_EQ(hex.m_Color, level);
    EXPECT_EQ(FramedColour(hex), c.inHoneycomb ? std::optional<gfx::Color>(level) : std::nullopt);
    // The custom page has not been shown in this test and has no window, yet its values must
    // follow, so that it opens with the right fields.
    EXPECT_EQ(d.Custom()->m_nRed, c.level);
    EXPECT_EQ(d.Custom()->m_nSat, 0u);
  }
}

TEST_F(ColorDialogTest, ACustomColourLeavesTheHoneycombUnframed) {
  DrivenColorDialog& d = Open(gfx::Rgb(255, 255, 255));
  CKIVColorSelectorCtrl& hex = d.Standard()->m_wndHex;
  ASSERT_EQ(FramedColour(hex), gfx::Rgb(255, 255, 255)) << "white is the centre cell";
  const gfx::Color cellColour = hex.GetCells()[50]->m_Color;
  // The honeycomb with no cell framed (a colour of no cell).
  d.Standard()->m_wndHex.SetColor(gfx::Rgb(1, 1, 1));
  hex.Update();
  // The reference picture: the same honeycomb without a frame, against which each case below is
  // compared.
  const std::vector<gfx::Color> unframed = Pixels(hex);
  struct Case {
    const char* what;
    gfx::Color typed;
    std::optional<gfx::Color> framed;
  };
  // The last case flips the lowest bit of red, which moves it by exactly one level and stays
  // within 0 to 255: 254 becomes 255 and 255 becomes 254. Adding one would wrap 255 round to 0.
  const Case cases[] = {
      {"no cell has it", gfx::Rgb(1, 2, 3), std::nullopt},
      {"a cell's colour typed", cellColour, cellColour},
      {"one level off a cell's", gfx::Rgb(uint8_t(gfx::Red(cellColour) ^ 1),
                                          gfx::Green(cellColour), gfx::Blue(cellColour)),
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShowTab(d, 1);
    Type(d, kcd::kRedEdit, std::to_string(gfx::Red(c.typed)));
    Type(d, kcd::kGreenEdit, std::to_string(gfx::Green(c.typed)));
    Type(d, kcd::kBlueEdit, std::to_string(gfx::Blue(c.typed)));
    ASSERT_EQ(d.GetColor(), c.typed);
    ShowTab(d, 0);
    EXPECT_EQ(hex.m_Color, c.typed);
    EXPECT_EQ(FramedColour(hex), c.framed);
    // None of the typed colours is in the grey strip, so it must stay unframed throughout.
    EXPECT_EQ(FramedColour(d.Standard()->m_wndGray), std::nullopt);
    // What shows: cells paint alike whatever the colour, so the honeycomb
    // looks as it does without a frame exactly when it frames none.
    const std::vector<gfx::Color> painted = Pixels(hex);
    if (c.framed)
      EXPECT_NE(painted, unframed);
    else
      EXPECT_EQ(painted, unframed);
  }
}

TEST_F(ColorDialogTest, PlaneAndLuminanceBarClicksFillTheFields) {
  DrivenColorDialog& d = Open(gfx::Rgb(128, 64, 64));
  ShowTab(d, 1);
  CKIVColorSelectorCtrl& plane = d.Custom()->m_wndColor;
  CKIVColorSelectorCtrl& bar = d.Custom()->m_wndLum;
  double luminance = 0;
  // Null is passed for the components not wanted. The luminance is read before the click because
  // the plane sets only hue and saturation and keeps this value.
  plane.GetHLS(nullptr, &luminance, nullptr);
  const ui::Rect area = plane.GetClientRect();
  const ui::Point at{area.Width() / 3, area.Height() / 4};
  t::Click(&plane, at);
  t::RunUntilIdle();
  // Across the plane hue runs from 0 at the left towards 1 at the right; saturation is 1 at the
  // top and falls to 0 at the bottom. A third across and a quarter down is thus a hue near 0.33
  // and a saturation near 0.75.
  const double hue = double(at.x) / area.Width();
  const double saturation = 1 - double(at.y) / area.Height();
  const gfx::Color picked = HLStoRGB(hue, luminance, saturation);
  EXPECT_EQ(d.GetColor(), picked);
  EXPECT_EQ(d.m_wndColor.m_Color, picked);
  EXPECT_EQ(d.Standard()->m_wndHex.m_Color, picked);
  // The component fields must come from the picked position itself; deriving them from the rounded
  // 8 bit colour could be off by one.
  EXPECT_EQ(Edits(d), (std::vector<std::string>{std::to_string(gfx::Red(picked)),
                                                 std::to_string(gfx::Green(picked)),
                                                 std::to_string(gfx::Blue(picked)),
                                                 std::to_string(CKIVColorDialog::ToByte(hue)),
                                                 std::to_string(CKIVColorDialog::ToByte(saturation)),
                                                 std::to_string(CKIVColorDialog::ToByte(luminance))}));
  EXPECT_EQ(bar.m_Color, picked) << "the bar took the plane's hue and saturation";

  // The bar: a new luminance, hue and saturation kept.
  const ui::Rect barArea = bar.GetClientRect();
  // The bar's scale leaves 5 pixels free at each end: luminance is 1 at this top and 0 at this
  // bottom.
  const int32_t top = barArea.top + 5, bottom = barArea.bottom - 5;
  // A fifth of the way down gives a luminance of about 0.8, lighter than the roughly 0.38 the
  // dialog opened with.
  const int32_t y = top + (bottom - top) / 5;
  t::Click(&bar, {3, y});
  t::RunUntilIdle();
  const double barLuminance = double(bottom - y) / double(bottom - top);
  const gfx::Color lighter = HLStoRGB(hue, barLuminance, saturation);
  EXPECT_EQ(d.GetColor(), lighter);
  double h = 0, l = 0, s = 0;
  // The picked luminance must reach the plane as well, or the next click there would go back to
  // the old one.
  plane.GetHLS(&h, &l, &s);
  EXPECT_DOUBLE_EQ(l, barLuminance) << "the plane took the bar's luminance";
  EXPECT_DOUBLE_EQ(h, hue);
  EXPECT_EQ(EditText(d, kcd::kLuminanceEdit), std::to_string(CKIVColorDialog::ToByte(barLuminance)));
  EXPECT_EQ(EditText(d, kcd::kRedEdit), std::to_string(gfx::Red(lighter)));
  EXPECT_EQ(d.Standard()->m_wndGray.m_Color, lighter);
}

TEST_F(ColorDialogTest, DoubleClicksOnThePlaneAndTheCellsEndWithOK) {
  struct Case {
    const char* what;
    int tab;
    int control;
    intptr_t result;
  };
  const Case cases[] = {
      {"plane", 1, kcd::kPlane, ui::dlgid::kOk},
      {"honeycomb", 0, kcd::kHexagons, ui::dlgid::kOk},
      {"grey strip", 0, kcd::kGreys, ui::dlgid::kOk},
      // The bar takes a double-click as two picks; Cancel ends it then.
      {"luminance bar", 1, kcd::kLuminanceBar, ui::dlgid::kCancel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new dialog for each case, since a finished modal run cannot show what the next control
    // does.
    DrivenColorDialog run(gfx::Rgb(30, 30, 30));
    gfx::Color picked = 0;
    run.hook = [&](DrivenColorDialog& r) {
      ShowTab(r, c.tab);
      // The casts bring both pages to their common base, because the conditional operator needs
      // one type for its two branches.
      ui::PropertyPage* page = c.tab == 0 ? static_cast<ui::PropertyPage*>(r.Standard())
                                          : static_cast<ui::PropertyPage*>(r.Custom());
      auto* picker = dynamic_cast<CKIVColorSelectorCtrl*>(page->GetDlgItem(c.control));
      ASSERT_NE(picker, nullptr);
      // Pickers made of cells have types from kHexagons upwards, so this relies on the order of
      // the type values. They are clicked on a cell's centre, while the plane and the bar take any
      // inner point.
      const ui::Point at = picker->GetType() >= CKIVColorSelectorCtrl::kHexagons
                               ? CellCentre(*picker, 5)
                               : ui::Point{picker->GetClientRect().Width() / 3,
                                           picker->GetClientRect().Height() / 3};
      t::Click(picker, at);
      // The second click follows with no messages handled in between and at the same point, so the
      // two count as a double-click.
      t::Click(picker, at);
      t::RunUntilIdle();
      picked = r.GetColor();
      // Without this the luminance bar case would never leave DoModal, as its double-click does
      // not end the dialog.
      if (!r.ended()) t::Click(r.GetDlgItem(ui::dlgid::kCancel), {4, 4});
    };
    EXPECT_EQ(run.DoModal(), c.result);
    EXPECT_NE(picked, gfx::Rgb(30, 30, 30)) << "the first press picked";
    // Holds for the Cancel case too: the object keeps the last pick, and the result code alone
    // tells the caller whether to take it.
    EXPECT_EQ(run.GetColor(), picked);
  }
}

// Uses no fixture, so it sets up and resets the platform itself.
TEST(ColorSheetCtrl, AcceleratorsComeBeforeTheSheetsKeys) {
  t::ResetPlatform();
  t::SetDialogBaseUnits({6, 13});
  // A sheet that records the commands it gets.
  class RecordingSheet : public CPropertySheetCtrl {
   public:
    std::vector<int> commands;
    ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
      // The low word of the first parameter is the command's id. The message is still passed on,
      // so the sheet behaves as usual.
      if (message == ui::msg::kCommand) commands.push_back(ui::LowWord(wParam));
      return CPropertySheetCtrl::WindowProc(message, wParam, lParam);
    }
  };
  // Serves only as the parent window; the sheet under test is a second one, separate from the
  // dialog's own.
  DrivenColorDialog host(0);
  ASSERT_TRUE(host.Create());
  host.Show(ui::sw::kShow);
  RecordingSheet sheet;
  CColorPage1 page;
  sheet.AddPage(&page);
  ASSERT_TRUE(sheet.CreateAsChild(&host, {0, 0, 200, 200}, 77));
  // A single entry: Control with K sends command 4242.
  const ui::ACCEL_ENTRY entries[] = {{uint8_t(ui::kAccelVirtualKey | ui::kAccelControl), 'K', 4242}};
  const ui::AccelTable table = ui::CreateAccelTable(entries);
  ASSERT_TRUE(table);
  sheet.SetAccelerators(table);
  // The focus is on a picker inside the page, two levels below the sheet, so the sheet has to look
  // at the keys before the focused control gets them.
  page.m_wndHex.SetFocus();
  t::KeyDown(ui::vk::kControl);
  t::KeyDown('K');
  t::KeyUp('K');
  // Control is still held, but J has no entry, so it must add no command to the list.
  t::KeyDown('J');
  t::KeyUp('J');
  t::KeyUp(ui::vk::kControl);
  t::RunUntilIdle();
  EXPECT_EQ(sheet.commands, std::vector<int>{4242});
  // The sheet goes first because it was given the table; the test made the table and destroys it
  // itself. The page, a local too, is still alive at this point.
  sheet.Destroy();
  ui::DestroyAccelTable(table);
  t::ResetPlatform();
}

}  // namespace color_dialog_test

namespace color_dialog_test {

// Under Xvfb: the dialog as a user sees it, with the dialog font's own base
// units, photographed and compared with its own image.
class ColorDialogScreen : public ColorDialogTest {
 protected:
  // The base class sets fixed units of 6 by 13, which zeros then replace so that the dialog font
  // is measured, and the fonts are updated after that. Cell positions therefore depend on the font
  // and are asked from the controls, not written as numbers.
  void SetUp() override {
    ColorDialogTest::SetUp();
    t::SetDialogBaseUnits({0, 0});
    KIVGlobal().UpdateFonts();
  }
};

TEST_F(ColorDialogScreen, StandardPage) {
  // Skips the test with the reason when the means for screenshots are not there, instead of
  // failing on such machines.
  if (const std::string why = screencap::MissingForScreenshots(); !why.empty())
    GTEST_SKIP() << why;
  DrivenColorDialog& d = Open(gfx::Rgb(40, 90, 160));
  CKIVColorSelectorCtrl& hex = d.Standard()->m_wndHex;
  // Makes certain that index 20 exists and lies in the third ring, which covers 19 to 36.
  ASSERT_EQ(hex.GetCells().size(), 127u);
  // A cell of the third ring, orange-ish on the right side.
  t::Click(&hex, CellCentre(hex, 20));
  t::RunUntilIdle();
  // The frame is part of the picture, so the click must have selected a cell before the comparison
  // is worth making.
  ASSERT_NE(FramedColour(hex), std::nullopt);
  EXPECT_EQ(screencap::CompareWindowWithScreen(&d, "color_dialog_screen_standard"), "0");
}

TEST_F(ColorDialogScreen, CustomPage) {
  if (const std::string why = screencap::MissingForScreenshots(); !why.empty())
    GTEST_SKIP() << why;
  DrivenColorDialog& d = Open(gfx::Rgb(40, 90, 160));
  ShowTab(d, 1);
  CKIVColorSelectorCtrl& plane = d.Custom()->m_wndColor;
  const ui::Rect area = plane.GetClientRect();
  // Three quarters across and a fifth down: a hue near 0.75 with a saturation near 0.8.
  t::Click(&plane, {area.Width() * 3 / 4, area.Height() / 5});
  CKIVColorSelectorCtrl& bar = d.Custom()->m_wndLum;
  // Clicked after the plane, so it changes the luminance alone and leaves the hue and saturation
  // just picked.
  t::Click(&bar, {3, bar.GetClientRect().Height() * 2 / 5});
  t::RunUntilIdle();
  // Shows that the clicks had an effect, so the comparison is not made on the opening colour.
  EXPECT_NE(d.GetColor(), gfx::Rgb(40, 90, 160));
  EXPECT_EQ(screencap::CompareWindowWithScreen(&d, "color_dialog_screen_custom"), "0");
}

}  // namespace color_dialog_test
