// The colour menu button and its popup: the popup filled from the button,
// picking through it (every button and bar of the command follows), the
// other-colours dialog, customisation, tear-off, the colour strip, copies
// and the archive body across stored versions; and a photograph of an open
// popup under Xvfb.
#include "framework/kiv_color_menu_button.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "color_bar_support.h"
#include "framework/kiv_toolbar.h"
#include "framework/kiv_workspace.h"
#include "platform/archive.h"
#include "platform/color_dialog.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "settings/settings_store.h"
#include "support/screen_capture.h"

namespace color_menu_button_test {

using color_bar_support::CentreOf;
using color_bar_support::ColorCellsOf;
using color_bar_support::ColorLogFrame;
using color_bar_support::FirstColorCellOf;
using color_bar_support::LoggedMessage;

// Two buttons of the fixture carry this command and the third carries kOtherCommand, so a change
// that reached the whole toolbar instead of one command would show on the third.
constexpr uint32_t kCommand = 800;
constexpr uint32_t kOtherCommand = 801;

// Returns a bare pointer that the caller must place: the toolbar tests pass it to InsertButton,
// while StoredShape wraps it in a unique_ptr. The six colours in three columns make two rows, and
// the position of a colour in the list matters to the tests that pick by index.
CKIVColorMenuButton* NewColorButton(uint32_t command) {
  auto* button = new CKIVColorMenuButton;
  button->m_nCommand = command;
  button->SetImage(0);
  button->m_bIsAutomaticButton = true;
  button->m_strAutomaticButtonLabel = "Automatic";
  button->m_bIsOtherButton = true;
  button->m_strOtherButtonLabel = "More Colors...";
  button->m_Colors = {0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF, 0x808080};
  button->m_nColumns = 3;
  return button;
}

// Filters the open popup menus by their dynamic type, so menus of other kinds are left out. The
// result is a snapshot of borrowed pointers; a popup that closes afterwards leaves its entry
// dangling, which is why the tests call this again after each step.
std::vector<CColorPopup*> OpenColorPopups() {
  std::vector<CColorPopup*> out;
  for (CKIVPopupMenu* popup : toolbar_test::OpenPopups())
    if (auto* colors = dynamic_cast<CColorPopup*>(popup)) out.push_back(colors);
  return out;
}

class ColorMenuButtonPopup : public ::testing::Test {
 protected:
  void SetUp() override {
    color_bar_support::FreshColorBarPlatform();
    // Saved before the first ASSERT, because TearDown runs even when SetUp stops early and would
    // otherwise write back a value that was never read. The setting is static and would carry over
    // into later tests.
    savedAnimation = CKIVToolBar::s_nMenuAnimation;
    CKIVToolBar::s_nMenuAnimation = 0;
    ASSERT_TRUE(frame.Make({0, 0, 600, 400}));
    ASSERT_TRUE(toolbar.Create(&frame));
    // The order fixes the indexes the tests use: buttons 0 and 1 share kCommand, button 2 has
    // kOtherCommand.
    for (uint32_t command : {kCommand, kCommand, kOtherCommand}) {
      CKIVColorMenuButton* button = NewColorButton(command);
      ASSERT_GE(toolbar.InsertButton(button), 0);
      buttons.push_back(button);
    }
    frame.RecalcLayout(true);
  }
  void TearDown() override {
    // Customise mode is static, like the animation setting, so a test that switched it on must not
    // leave it to the next one.
    CKIVToolBar::SetCustomizeMode(false);
    // The answerer set by the dialog test captures a local by reference, so it must not outlive
    // that test.
    ui::testing::SetColorDialogAnswerer(nullptr);
    // Popups go before the toolbar they were opened from, and the toolbar before its frame.
    // Walking the returned snapshot is sound while Destroy changes the list of open popups.
    for (CColorPopup* popup : OpenColorPopups()) popup->Destroy();
    // SetUp may have stopped before either window was made, hence the check before each Destroy.
    if (ui::IsWindow(&toolbar)) toolbar.Destroy();
    if (ui::IsWindow(&frame)) frame.Destroy();
    CKIVToolBar::s_nMenuAnimation = savedAnimation;
    ui::testing::ResetPlatform();
  }
  // Gives null both when the button refuses to open and when the number of open colour popups is
  // not exactly one, so a single ASSERT_NE in a test covers both.
  CColorPopup* Open(CKIVColorMenuButton* button) {
    if (!button->OpenPopupMenu(&toolbar)) return nullptr;
    const std::vector<CColorPopup*> popups = OpenColorPopups();
    return popups.size() == 1 ? popups.front() : nullptr;
  }
  // Reduces the frame's log to the command ids, in order of arrival. Entries of other kinds are
  // dropped, so comparing the whole vector also proves that no command came twice.
  std::vector<uint32_t> Commands() const {
    std::vector<uint32_t> out;
    for (const LoggedMessage& m : frame.log)
      if (m.kind == 'c') out.push_back(m.value);
    return out;
  }

  int savedAnimation = 0;
  ColorLogFrame frame;
  CKIVToolBar toolbar;
  std::vector<CKIVColorMenuButton*> buttons;  // the toolbar's
};

TEST_F(ColorMenuButtonPopup, PopupIsFilledFromTheButton) {
  // Registering the same name gives the same message number, so this ties the number the library
  // uses to the exact spelling of the name. An application that registers the name itself depends
  // on that.
  EXPECT_EQ(ui::RegisterWindowMessage("KIVTOOLBAR__GETDOCUMENTCOLORS"),
            KIVGetDocumentColorsMessage());
  CKIVColorMenuButton* button = buttons[0];
  button->m_bIsDocumentColors = true;
  button->m_strDocumentColorsLabel = "Document";
  button->m_bIsOtherButton = false;  // its label stays out though set
  button->m_Color = 0x00FF00;
  // Set before opening, since the frame is asked for its document colours while the popup is being
  // filled.
  frame.documents = {0x111111, 0x222222};
  CColorPopup* popup = Open(button);
  ASSERT_NE(popup, nullptr);
  // Comparing the whole vector shows that the frame was asked once, and with the id of the
  // button's own command.
  EXPECT_EQ(frame.asked, std::vector<uint32_t>{kCommand});
  CKIVColorBar& bar = *popup->GetColorBar();
  EXPECT_EQ(bar.m_colors, button->m_Colors);
  EXPECT_EQ(bar.m_nNumColumns, 3);
  EXPECT_EQ(bar.m_nCommandID, kCommand);
  EXPECT_EQ(bar.GetColor(), 0x00FF00u);
  EXPECT_EQ(ColorCellsOf(bar, KIVColorCellKind::kAutomatic).size(), 1u);
  EXPECT_EQ(ColorCellsOf(bar, KIVColorCellKind::kOther).size(), 0u);
  EXPECT_EQ(ColorCellsOf(bar, KIVColorCellKind::kDocument).size(), 2u);
  // The popup holds its bar whole.
  const gfx::Rect bounds = bar.GetClientRect();
  for (CKIVToolbarButton* b : bar.GetAllButtons()) {
    EXPECT_LE(b->m_rect.right, bounds.right);
    EXPECT_LE(b->m_rect.bottom, bounds.bottom);
  }
}

TEST_F(ColorMenuButtonPopup, PickingRecoloursEveryButtonAndBarOfTheCommand) {
  // Shares the command but stands outside the toolbar, so it can follow a pick only through its
  // command id.
  CKIVColorBar standalone;
  standalone.m_nCommandID = kCommand;
  ASSERT_TRUE(standalone.CreateControl(&frame, ui::ws::kChild | ui::ws::kVisible, 16516));
  CColorPopup* popup = Open(buttons[0]);
  ASSERT_NE(popup, nullptr);
  CKIVColorBar& bar = *popup->GetColorBar();
  // Index 3 is the fourth colour from NewColorButton, 0xFF0000. The kCell kind leaves the
  // automatic and other-colours cells out of the count.
  const gfx::Point cell = CentreOf(ColorCellsOf(bar, KIVColorCellKind::kCell)[3]->m_rect);
  color_bar_support::PressAndRelease(&bar, cell, cell);
  // Lets the pending messages run, so that the popup has gone before the list of open popups is
  // read.
  ui::testing::RunUntilIdle();
  EXPECT_TRUE(OpenColorPopups().empty());
  EXPECT_EQ(buttons[0]->GetColor(), 0xFF0000u);
  EXPECT_EQ(buttons[1]->GetColor(), 0xFF0000u);
  // The button of the other command keeps gfx::Color(-1), the value that stands for the automatic
  // colour.
  EXPECT_EQ(buttons[2]->GetColor(), gfx::Color(-1));
  EXPECT_EQ(standalone.GetColor(), 0xFF0000u);
  gfx::Color last = 0;
  ASSERT_TRUE(KIVLastColorOfCommand(kCommand, &last));
  EXPECT_EQ(last, 0xFF0000u);
  // One command reaches the frame although two buttons and a bar were recoloured: the others
  // follow without sending commands of their own.
  EXPECT_EQ(Commands(), std::vector<uint32_t>{kCommand});
  // The bar is a local and ends before TearDown destroys the frame, so its window is taken down
  // here.
  standalone.Destroy();
}

TEST_F(ColorMenuButtonPopup, OtherColoursRunTheDialog) {
  struct Case {
    const char* what;
    // An empty optional plays the user cancelling the dialog; a value plays the colour confirmed.
    std::optional<gfx::Color> answer;
    std::vector<uint32_t> commands;
    gfx::Color color;
  };
  const Case cases[] = {
      {"cancelled: the popup closes without a command", std::nullopt, {}, gfx::Color(-1)},
      {"confirmed: the colour is picked", 0x010203u, {kCommand}, 0x010203u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both rounds share one frame and one button, so the log and the colour are set back first.
    // Otherwise the expected values would depend on the order of the cases.
    frame.log.clear();
    buttons[0]->m_Color = gfx::Color(-1);
    buttons[0]->m_bStdColorDlg = true;
    // Replaces the real dialog with the answer of this case. It captures c by reference, which
    // holds because the dialog runs within this round and the next round installs a new answerer.
    ui::testing::SetColorDialogAnswerer([&](gfx::Color) { return c.answer; });
    CColorPopup* popup = Open(buttons[0]);
    ASSERT_NE(popup, nullptr);
    CKIVColorBar& bar = *popup->GetColorBar();
    const gfx::Point other = CentreOf(FirstColorCellOf(bar, KIVColorCellKind::kOther)->m_rect);
    color_bar_support::PressAndRelease(&bar, other, other);
    ui::testing::RunUntilIdle();
    EXPECT_TRUE(OpenColorPopups().empty());
    EXPECT_EQ(Commands(), c.commands);
    EXPECT_EQ(buttons[0]->GetColor(), c.color);
  }
}

TEST_F(ColorMenuButtonPopup, NoPopupWhileCustomising) {
  CKIVToolBar::SetCustomizeMode(true);
  EXPECT_FALSE(buttons[0]->OpenPopupMenu(&toolbar));
  ui::testing::RunUntilIdle();
  EXPECT_TRUE(OpenColorPopups().empty());
  // The refusal comes before any popup is stored on the button, so no half-opened menu is left
  // behind.
  EXPECT_EQ(buttons[0]->m_popupMenu, nullptr);
}

TEST_F(ColorMenuButtonPopup, TearOffMakesAColourBarOfTheCommand) {
  buttons[0]->m_Color = 0x0000FF;
  CColorPopup* popup = Open(buttons[0]);
  ASSERT_NE(popup, nullptr);
  // The caller owns the bar that comes back, hence the unique_ptr. The cast below only looks at it
  // and takes no ownership.
  std::unique_ptr<CKIVToolBar> made(popup->CreateTearOffBar(&frame, 0xE900, "Colours"));
  auto* bar = dynamic_cast<CKIVColorBar*>(made.get());
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(ui::IsWindow(bar));
  EXPECT_EQ(bar->m_colors, buttons[0]->m_Colors);
  EXPECT_EQ(bar->m_nCommandID, kCommand);
  EXPECT_EQ(bar->GetColor(), 0x0000FFu);
  // The torn-off bar takes the colours, command and current colour from the button, but it must
  // drop the popup role: standalone is set and popup is not.
  EXPECT_TRUE(bar->m_bIsStandalone);
  EXPECT_FALSE(bar->m_bIsPopup);
  EXPECT_EQ(bar->GetText(), "Colours");
  EXPECT_EQ(bar->dockStyle(), ui::cbrs::kAlignAny);
  // The window is destroyed while its object still exists; the unique_ptr frees the object when
  // the test ends.
  bar->Destroy();
}

// ---------------------------------------------------------------------------
// The colour strip.

TEST(ColorMenuButtonLook, StripShowsTheColour) {
  color_bar_support::FreshColorBarPlatform();
  struct Case {
    const char* what;
    gfx::Color color;
    bool disabled;
    gfx::Color want;
  };
  // Built after FreshColorBarPlatform, because the last row reads the shadow colour at the moment
  // the table is initialised.
  const Case cases[] = {
      {"a colour", 0x00FF00, false, 0x00FF00},
      {"automatic shows the automatic colour", gfx::Color(-1), false, 0x0000FF},
      {"disabled shows the button shadow", 0x00FF00, true, KIVGlobal().clrBtnShadow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CKIVColorMenuButton button;
    button.m_nCommand = kCommand;
    button.SetImage(0);
    button.m_Color = c.color;
    // Differs from both the chosen colour and the white canvas, so the automatic case cannot pass
    // by showing either of them.
    button.m_colorAutomatic = 0x0000FF;
    if (c.disabled) button.m_nStyle |= tbbs::kDisabled;
    CKIVImageList images;
    toolbar_test::Canvas canvas(40, 24, 0xFFFFFF);
    const gfx::Rect rect{0, 0, 40, 22};
    button.Draw(canvas.dc, rect, &images, true);
    // Takes the same rectangle and final flag as Draw, and the toolbar's image size, so that it
    // describes the strip just painted. With other arguments the pixel read below could lie
    // outside it.
    const gfx::Rect strip = button.ColorStripRect(canvas.dc, rect, CKIVToolBar::GetImageSize(), true);
    ASSERT_FALSE(strip.IsEmpty());
    const gfx::Point middle = CentreOf(strip);
    EXPECT_EQ(canvas.bitmap->GetPixel(middle.x, middle.y), c.want);
  }
}

// ---------------------------------------------------------------------------
// Copies and the archive body.

std::vector<uint8_t> StoredButton(CKIVColorMenuButton& button) {
  // An archive made without bytes writes and one made from bytes reads; the same Serialize serves
  // both directions, which is why the button is not const here.
  ui::Archive out;
  button.Serialize(out);
  EXPECT_FALSE(out.Failed());
  return out.Bytes();
}

// Leaves out the two docked counts, because data of 4.70 reads them back as -1; the callers check
// those themselves. The current colour is left out too.
void ExpectSameSettings(const CKIVColorMenuButton& a, const CKIVColorMenuButton& b) {
  EXPECT_EQ(a.m_Colors, b.m_Colors);
  EXPECT_EQ(a.m_nColumns, b.m_nColumns);
  EXPECT_EQ(a.m_bIsAutomaticButton, b.m_bIsAutomaticButton);
  EXPECT_EQ(a.m_bIsDocumentColors, b.m_bIsDocumentColors);
  EXPECT_EQ(a.m_strOtherButtonLabel, b.m_strOtherButtonLabel);
  EXPECT_EQ(a.m_strDocumentColorsLabel, b.m_strDocumentColorsLabel);
  EXPECT_EQ(a.m_colorAutomatic, b.m_colorAutomatic);
  EXPECT_EQ(a.m_bStdColorDlg, b.m_bStdColorDlg);
}

// Gives the two docked counts different values, 2 and 3, so that reading them in the wrong order
// would show.
std::unique_ptr<CKIVColorMenuButton> StoredShape() {
  std::unique_ptr<CKIVColorMenuButton> button(NewColorButton(kCommand));
  button->m_nVertDockColumns = 2;
  button->m_nHorzDockRows = 3;
  button->m_bIsDocumentColors = true;
  button->m_strDocumentColorsLabel = "Document";
  button->m_colorAutomatic = 0x202020;
  button->m_bStdColorDlg = true;
  return button;
}

TEST(ColorMenuButtonStore, CopiesAndRoundTripsByteForByte) {
  color_bar_support::FreshColorBarPlatform();
  std::unique_ptr<CKIVColorMenuButton> button = StoredShape();
  button->m_Color = 0x00AA00;
  std::unique_ptr<CKIVToolbarButton> copy(KIVCopyButton(*button));
  auto* colorCopy = dynamic_cast<CKIVColorMenuButton*>(copy.get());
  ASSERT_NE(colorCopy, nullptr);
  ExpectSameSettings(*colorCopy, *button);
  EXPECT_EQ(colorCopy->m_nHorzDockRows, 3);
  EXPECT_EQ(colorCopy->GetColor(), 0x00AA00u);
  gfx::Color last = 0;
  // No pick took place here, as m_Color was set directly, yet after the copy the command's last
  // colour is known.
  ASSERT_TRUE(KIVLastColorOfCommand(kCommand, &last));
  EXPECT_EQ(last, 0x00AA00u);

  // As the toolbar state reader reads it: an object record of a button.
  ui::Archive out;
  out.WriteObject(button.get());
  ui::Archive in(out.Bytes());
  // Asks for the base class, as a reader of mixed buttons must; the record itself names the class
  // to create, and the cast below proves it was the colour button.
  std::unique_ptr<ui::ArchiveObject> object = in.ReadObject(CKIVToolbarButton::Class());
  auto* read = dynamic_cast<CKIVColorMenuButton*>(object.get());
  ASSERT_NE(read, nullptr);
  // Nothing left means the read consumed exactly what was written. A mismatch would shift whatever
  // follows in a larger archive.
  EXPECT_EQ(in.BytesLeft(), 0u);
  ExpectSameSettings(*read, *button);
  EXPECT_EQ(read->m_nVertDockColumns, 2);
  EXPECT_EQ(read->m_nHorzDockRows, 3);
  // Writing the read button again and comparing bytes also covers stored fields that
  // ExpectSameSettings does not compare.
  EXPECT_EQ(StoredButton(*read), StoredButton(*button));
}

TEST(ColorMenuButtonStore, DamagedColourCountFailsTheRead) {
  color_bar_support::FreshColorBarPlatform();
  std::unique_ptr<CKIVColorMenuButton> button = StoredShape();
  const std::vector<uint8_t> bytes = StoredButton(*button);
  // The colour count follows the menu button's body.
  const size_t at = [&] {
    ui::Archive out;
    // The qualified call bypasses the override and writes the base class's part alone, so its
    // length is the offset of the colour count in the full body.
    static_cast<CKIVToolbarMenuButton&>(*button).CKIVToolbarMenuButton::Serialize(out);
    return out.Bytes().size();
  }();
  // With four bytes a colour, 0x40000000 colours come to exactly 2^32 bytes, which is 0 in 32
  // bits, and 0xFFFFFFF0 wraps as well. 207 does not wrap, but claims far more than the six
  // colours stored.
  for (const uint32_t count : {0xFFFFFFF0u, 0x40000000u, 7u + 200u}) {
    SCOPED_TRACE(count);
    std::vector<uint8_t> damaged = bytes;
    // Overwrites the count lowest byte first: 207 becomes CF 00 00 00.
    for (int i = 0; i < 4; ++i) damaged[at + size_t(i)] = uint8_t(count >> (8 * i));
    CKIVColorMenuButton target;
    // A colour of its own, to show that a failed read leaves the target's list as it was.
    target.m_Colors = {0x0000FF};
    ui::Archive in(damaged);
    target.Serialize(in);
    EXPECT_TRUE(in.Failed());
    EXPECT_EQ(target.m_Colors, std::vector<gfx::Color>{0x0000FF});
  }
}

// A workspace that runs a step while the stored version it read is in force.
class ColorVersionWorkspace : public CKIVWorkspace {
 public:
  // Called from within LoadState, so the step sees the version that was just read from the
  // profile.
  void AfterLoadState() override {
    if (during) during();
  }
  std::function<void()> during;
};

// A section of its own, removed before each round and at the end, so that neither old runs nor
// other tests mix in.
constexpr const char* kColorVersionSection = "ColorMenuButtonTest";

TEST(ColorMenuButtonStore, DataOf470HasNoDockedCounts) {
  color_bar_support::FreshColorBarPlatform();
  std::unique_ptr<CKIVColorMenuButton> button = StoredShape();
  struct Case {
    int32_t minor;
    // Only the sign is used: 1 means that the stored counts 2 and 3 come back.
    int expectCounts;  // -1: read as -1
  };
  std::vector<size_t> sizes;
  for (const Case& c : {Case{70, -1}, Case{71, 1}}) {
    SCOPED_TRACE(c.minor);
    AppProfile().RemoveSectionTree(kColorVersionSection);
    const std::string key = std::string(kColorVersionSection) + "\\KIVControlBarVersion";
    // The version must be in the profile before LoadState, which reads it and puts it in force.
    AppProfile().WriteInt(key, "Major", 4);
    AppProfile().WriteInt(key, "Minor", c.minor);
    AppProfile().Flush();
    ColorVersionWorkspace workspace;
    // Without this flag a callback that never ran would leave its expectations unchecked.
    bool ran = false;
    workspace.during = [&] {
      ran = true;
      // Both writing and reading happen inside the callback, because the shape of the body depends
      // on the version in force at that moment.
      const std::vector<uint8_t> bytes = StoredButton(*button);
      sizes.push_back(bytes.size());
      CKIVColorMenuButton read;
      ui::Archive in(bytes);
      read.Serialize(in);
      EXPECT_FALSE(in.Failed());
      EXPECT_EQ(in.BytesLeft(), 0u);
      ExpectSameSettings(read, *button);
      EXPECT_EQ(read.m_nVertDockColumns, c.expectCounts < 0 ? -1 : 2);
      EXPECT_EQ(read.m_nHorzDockRows, c.expectCounts < 0 ? -1 : 3);
    };
    workspace.LoadState(kColorVersionSection);
    EXPECT_TRUE(ran);
  }
  AppProfile().RemoveSectionTree(kColorVersionSection);
  AppProfile().Flush();
  // 4.71 adds the two counts (and the menu button's tear-off id).
  ASSERT_EQ(sizes.size(), 2u);
  // Two counts and one id of four bytes each, so the 4.71 body is 12 bytes longer.
  EXPECT_EQ(sizes[1], sizes[0] + 2 * 4 + 4);
}

// ---------------------------------------------------------------------------
// A photograph of an open popup.

TEST(ColorBarScreen, OpenColourPopup) {
  // The text names what is missing for taking screenshots. When it is not empty the test is
  // skipped rather than failed.
  if (const std::string why = screencap::MissingForScreenshots(); !why.empty())
    GTEST_SKIP() << why;
  color_bar_support::FreshColorBarPlatform();
  const int savedAnimation = CKIVToolBar::s_nMenuAnimation;
  CKIVToolBar::s_nMenuAnimation = 0;
  {
    // The inner block ends the lives of the frame and toolbar before the platform is reset below.
    ColorLogFrame frame;
    ASSERT_TRUE(frame.Make({40, 40, 40 + 420, 40 + 340}, "Colours"));
    CKIVToolBar toolbar;
    ASSERT_TRUE(toolbar.Create(&frame));
    CKIVColorMenuButton* button = NewColorButton(kCommand);
    button->m_Colors.clear();  // the 20 default colours
    button->m_nColumns = 0;
    button->m_bIsDocumentColors = true;
    button->m_strDocumentColorsLabel = "Document colors";
    frame.documents = {gfx::Rgb(0x12, 0x34, 0x56), gfx::Rgb(0xC0, 0x80, 0x40)};
    // Equal to the first document colour, so the button's current colour is one that the frame
    // supplies.
    button->m_Color = gfx::Rgb(0x12, 0x34, 0x56);
    ASSERT_GE(toolbar.InsertButton(button), 0);
    frame.RecalcLayout(true);
    ASSERT_TRUE(screencap::ShowFrame(&frame));
    ASSERT_TRUE(button->OpenPopupMenu(&toolbar));
    const std::vector<CColorPopup*> popups = OpenColorPopups();
    ASSERT_EQ(popups.size(), 1u);
    ui::testing::RunUntilIdle();
    EXPECT_EQ(screencap::CompareWindowWithScreen(popups[0], "color_popup_screen"), "0");
    const std::unique_ptr<gfx::Bitmap> image = popups[0]->ComposeImage();
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(gfx::SavePng(*image, "color_popup.png"));
    // Closes the popup and lets the messages run while the toolbar and frame it belongs to still
    // exist.
    popups[0]->CloseMenu();
    ui::testing::RunUntilIdle();
  }
  CKIVToolBar::s_nMenuAnimation = savedAnimation;
  ui::testing::ResetPlatform();
}

}  // namespace color_menu_button_test
