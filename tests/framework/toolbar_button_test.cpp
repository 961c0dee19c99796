// The toolbar button: its image and the command image registry, the default
// image, sizes, the looks it draws, its archive body and the drag data that
// may come from another program.
#include "framework/kiv_toolbar_button.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "framework/kiv_command_images.h"
#include "framework/kiv_global_data.h"
#include "framework/kiv_image_list.h"
#include "framework/kiv_toolbar.h"
#include "framework/kiv_user_tools.h"
#include "platform/archive.h"
#include "platform/clipboard.h"
#include "platform/clipboard_token.h"
#include "platform/dragdrop.h"
#include "platform/runtime_class.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "resources/resources.h"
#include "support/dock_frame.h"
#include "toolbar_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Commands of the program's string table ("prompt\ntooltip").
constexpr uint32_t kNewCommand = 57600;   // "...\nNew Font"
constexpr uint32_t kOpenCommand = 57601;  // "...\nOpen Font"
// User tools of the tests' manager.
constexpr uint32_t kToolsPlaceholder = 32900;
// The manager built in some tests owns 32901 to 32910, ten commands. The placeholder 32900 sits
// just before the range, and the tests treat it differently from a tool.
constexpr uint32_t kFirstTool = 32901;
constexpr uint32_t kLastTool = 32910;

// Width and height differ on purpose of the checks: a measure that swaps the axes gives 22 where
// 23 is expected, as in the vertical separator's {23, 8}.
constexpr gfx::Size kButtonSize{23, 22};
// The drawing tests count pixels by exact colour, so ink, hot text and paper must stay different
// from each other and from the system text colours.
constexpr gfx::Color kInk = gfx::Rgb(200, 30, 40);
constexpr gfx::Color kHotText = gfx::Rgb(10, 160, 220);
constexpr gfx::Color kPaper = gfx::Rgb(250, 250, 240);

// Buttons read and write process-wide state: the command image registry, statics of the bar and
// button classes, and the platform. Each test starts and ends with that state reset, so results
// don't depend on the order in which tests run. A test that changes another static must restore it
// here or by itself.
class ToolbarButton : public ::testing::Test {
 protected:
  void SetUp() override {
    // The platform is reset first, because the colours and fonts refreshed below are built on it.
    ui::testing::ResetPlatform();
    // The shared look keeps the platform's brushes: take the new ones.
    KIVGlobal().UpdateSysColors();
    // Other suites clean the shared look up; captions need its fonts.
    if (!KIVGlobal().fontRegular || !KIVGlobal().fontVert) KIVGlobal().UpdateFonts();
    // Several tests reuse the same commands with different images. An image left in the registry
    // would be picked up by a later button constructed with image -1.
    KIVCommandImages::Instance().ResetAll();
  }
  void TearDown() override {
    KIVCommandImages::Instance().ResetAll();
    CKIVToolBar::s_DefaultImages.clear();
    // -1 stands for no hot colour; a highlighted caption then keeps the normal button text colour.
    CKIVToolBar::SetHotTextColor(-1);
    // Both switches are turned off in the middle of a test. Restoring them here also covers a test
    // that stops early on a failed assertion.
    CKIVToolbarButton::s_bUpdateImages = true;
    CKIVToolbarButton::s_bWrapText = true;
    ui::testing::ResetPlatform();
  }
};

// A context over a fresh bitmap filled with this file's paper.
struct Canvas : toolbar_test::Canvas {
  // Hides the fixture canvas of the same name, so that tests here give only a size and can compare
  // untouched pixels with kPaper.
  Canvas(int32_t width, int32_t height) : toolbar_test::Canvas(width, height, kPaper) {}
};

// An image list of one image filled with ink.
void FillInkList(CKIVImageList* images) {
  // The image has 16 * 15 = 240 pixels, all ink. Tests rely on that: a complete, unaltered drawing
  // leaves exactly 240 ink pixels on the canvas.
  auto image = gfx::Bitmap::Create(16, 15, 32);
  for (int32_t y = 0; y < 15; ++y)
    for (int32_t x = 0; x < 16; ++x)
      image->SetPixel(x, y, kInk);
  // The image must get index 0, which the drawing tests give their buttons. A failed ASSERT only
  // leaves this helper, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop as well.
  ASSERT_EQ(images->AddImage(*image), 0);
}

// Gives the class record followed by the body, the same layout PrepareDrag stores. It serves both
// as the expected drag block and as raw material for damaged ones.
Bytes DragBytes(CKIVToolbarButton& button) {
  ui::Archive archive;
  archive.WriteObject(&button);
  return archive.Bytes();
}

// A button class of the tests, made by name from drag data.
class DerivedButton : public CKIVToolbarButton {
 public:
  // Registration happens on the first call and once only. Bytes that merely name the class don't
  // trigger it, so a test must call Class(), directly or through an object, before reading such
  // bytes.
  static const ui::RuntimeClass* Class() {
    static const ui::RuntimeClass* cls =
        ui::RegisterRuntimeClass("ToolbarButtonTestDerived", CKIVToolbarButton::Class(), 1,
                                 [] { return static_cast<ui::RuntimeObject*>(new DerivedButton); });
    return cls;
  }
  // Without this override a derived button would report the base class, and the drag test could
  // not tell which class was recreated.
  const ui::RuntimeClass* GetRuntimeClass() const override { return Class(); }
};

// A registered class that reads exactly a button's body but is no button:
// drag data naming it must make nothing.
class StrangerObject : public ui::ArchiveObject {
 public:
  // Counts runs of the registered factory only, not objects constructed directly. The test sets it
  // to zero before feeding in the bytes.
  static inline int made = 0;
  static const ui::RuntimeClass* Class() {
    // The base class is null, so nothing links this class to CKIVToolbarButton. That missing link
    // is what must get it refused.
    static const ui::RuntimeClass* cls =
        ui::RegisterRuntimeClass("ToolbarButtonTestStranger", nullptr, 1, [] {
          ++made;
          return static_cast<ui::RuntimeObject*>(new StrangerObject);
        });
    return cls;
  }
  const ui::RuntimeClass* GetRuntimeClass() const override { return Class(); }
  // Forwarding to a real button makes the body readable without error. A refusal therefore has to
  // come from the class check and not from a failed read.
  void Serialize(ui::Archive& archive) override { inner.Serialize(archive); }
  CKIVToolbarButton inner;
};

// Stands for a button that must not be written. PrepareDrag still reports success for it but
// leaves the data object without any format.
class UnstorableButton : public CKIVToolbarButton {
 public:
  bool IsStorable() const override { return false; }
};

// A button hosting a window, as a combo box on a bar does.
class ControlButton : public CKIVToolbarButton {
 public:
  // The pointer is not owned, and null means that nothing is hosted. The test moves it from one
  // window to another to change the answers of the same button.
  ui::Window* GetControlWindow() override { return control; }
  ui::Window* control = nullptr;
};

// AttachToBar receives a plain ui::Window pointer, so the host interface has to be found on the
// object behind it. This class has both bases; a bare ui::Window covers the bar without the
// interface.
class BarStandIn : public ui::Window, public KIVButtonHost {
 public:
  explicit BarStandIn(bool wants) : wants_(wants) {}
  bool WantsExtraButtonSize() const override { return wants_; }

 private:
  bool wants_;
};

// A separator keeps its width in the image index. The width counts only on a horizontal bar: 12
// gives 12 by 22 there, but 23 by 8 on a vertical one. Zero and negative widths fall back to 8.
TEST_F(ToolbarButton, SeparatorMeasuresItsStoredWidthAcrossAndEightAlong) {
  struct Case {
    int width;
    bool horizontal;
    gfx::Size size;
  };
  // 0x7FFFFFF0 lies 15 below the largest 32-bit signed value, so adding even one ordinary button
  // width to it would overflow. Measuring caps it at 32767.
  const Case cases[] = {
      {0, true, {8, 22}},   {0, false, {23, 8}},  {-4, true, {8, 22}},
      {12, true, {12, 22}}, {12, false, {23, 8}},
      // A width no bar could show (settings or drag data) is kept within
      // the longest bar, so that laying out a row never overflows.
      {0x7FFFFFF0, true, {32767, 22}},
  };
  Canvas canvas(4, 4);
  for (const Case& c : cases) {
    CKIVToolbarButton separator;
    separator.m_nStyle = tbbs::kSeparator;
    separator.SetImage(c.width);
    // The stored value stays as given, even when negative or huge. Limits are applied when
    // measuring, so code that reads m_iImage directly must expect raw values.
    EXPECT_EQ(separator.m_iImage, c.width);
    const gfx::Size size = separator.MeasureSize(canvas.dc, kButtonSize, c.horizontal);
    EXPECT_EQ(size.cx, c.size.cx) << c.width << " " << c.horizontal;
    EXPECT_EQ(size.cy, c.size.cy) << c.width << " " << c.horizontal;
  }
}

// Expected sizes are computed from text measured on the same context, so the test holds for
// whatever font the platform supplies. Only the margins are fixed numbers.
TEST_F(ToolbarButton, MeasuresCaptionsBesideAlongAndUnderTheImage) {
  Canvas canvas(4, 4);
  // Measured without the ampersand, because the mark must not add to the button's width.
  const int32_t open = canvas.dc.GetTextExtent("Open").cx;
  const int32_t lineHeight = canvas.dc.GetTextMetrics().height;

  CKIVToolbarButton image(0, 2);
  gfx::Size size = image.MeasureSize(canvas.dc, kButtonSize, true);
  EXPECT_EQ(size.cx, 23);
  EXPECT_EQ(size.cy, 22);

  // Text only: no room for an image along the bar, the caption's (without
  // its mark) and 9 pixels instead.
  CKIVToolbarButton text(0, -1, "&Open");
  EXPECT_FALSE(text.m_bShowImage);
  EXPECT_TRUE(text.m_bShowText);
  size = text.MeasureSize(canvas.dc, kButtonSize, true);
  EXPECT_EQ(size.cx, open + 9);
  EXPECT_EQ(size.cy, 22);
  // On a vertical bar the caption runs down the button, so the same caption length plus 9 moves
  // from cx to cy while the width stays that of the bar.
  size = text.MeasureSize(canvas.dc, kButtonSize, false);
  EXPECT_EQ(size.cx, 23);
  EXPECT_EQ(size.cy, open + 9);

  // Beside an image it adds to the image's room.
  CKIVToolbarButton both(0, 1, "&Open");
  both.m_bShowText = true;
  size = both.MeasureSize(canvas.dc, kButtonSize, true);
  // For a caption 30 pixels wide this is 23 + 30 + 9 = 62: the full image cell is kept and the
  // text-only size is added to it.
  EXPECT_EQ(size.cx, 23 + open + 9);

  // Under the image: the caption's box with 3 pixels each side, the button
  // 6 pixels wider still on each side and taller by the caption and 2.
  CKIVToolbarButton under(0, 1, "&Open");
  under.m_bTextUnderImage = true;
  // MeasureSize also stores the caption's box in m_sizeText. With a caption 30 wide and 13 high
  // the box is 36 by 13 and the button 36 + 12 = 48 by 22 + 13 + 2 = 37.
  size = under.MeasureSize(canvas.dc, kButtonSize, true);
  EXPECT_EQ(under.m_sizeText.cx, open + 6);
  EXPECT_EQ(under.m_sizeText.cy, lineHeight);
  EXPECT_EQ(size.cx, std::max(23, open + 6) + 12);
  EXPECT_EQ(size.cy, 22 + lineHeight + 2);
  // A caption wider than three buttons wraps into more lines.
  under.m_strText = "Open the font file that was saved last time";
  // Measuring again after the text changed must replace the stored box. Its width is limited to 3
  // * 23 + 6 = 75 pixels, so the long caption has to grow in height.
  under.MeasureSize(canvas.dc, kButtonSize, true);
  EXPECT_GT(under.m_sizeText.cy, lineHeight);
  EXPECT_LE(under.m_sizeText.cx, 3 * 23 + 6);
  // The switch is shared by all buttons. With wrapping off the same long caption falls back to a
  // single line, whatever its width.
  CKIVToolbarButton::s_bWrapText = false;
  under.MeasureSize(canvas.dc, kButtonSize, true);
  EXPECT_EQ(under.m_sizeText.cy, lineHeight);
}

// The steps build on each other: later checks need the registry entries made by earlier buttons,
// so they can't be reordered. Standard and user images are kept apart, and the boolean passed to
// GetCmdImage picks the map.
TEST_F(ToolbarButton, NewButtonsAndSetImageFollowTheCommandImageRegistry) {
  KIVCommandImages& registry = KIVCommandImages::Instance();
  // A button bringing an image makes it the command's; one bringing none
  // takes the command's.
  CKIVToolbarButton first(40001, 6);
  EXPECT_EQ(registry.GetCmdImage(40001, false), 6);
  // Image -1 means that the button brings none. It finds the 6 recorded by the first button and so
  // becomes an image button without a caption.
  CKIVToolbarButton second(40001, -1);
  EXPECT_EQ(second.GetImage(), 6);
  EXPECT_TRUE(second.m_bShowImage);
  EXPECT_FALSE(second.m_bShowText);

  // A command without any image gives a text button.
  CKIVToolbarButton bare(40002, -1, "Bare");
  EXPECT_EQ(bare.GetImage(), -1);
  EXPECT_FALSE(bare.m_bShowImage);
  EXPECT_TRUE(bare.m_bShowText);
  EXPECT_FALSE(bare.m_bUseUserImage);

  // A fixed image stays out of the registry.
  CKIVToolbarButton fixed(40003, 9, nullptr, false, true);
  EXPECT_EQ(fixed.GetImage(), 9);
  EXPECT_EQ(registry.GetCmdImage(40003, false), -1);

  // User images go to the user map.
  CKIVToolbarButton user(40004, 2, nullptr, true);
  EXPECT_EQ(registry.GetCmdImage(40004, true), 2);
  CKIVToolbarButton userAgain(40004, -1, nullptr, true);
  EXPECT_EQ(userAgain.m_iUserImage, 2);

  // A command that has only a user image shows it to a plain button too.
  CKIVToolbarButton plain(40004, -1);
  EXPECT_TRUE(plain.m_bUseUserImage);
  EXPECT_EQ(plain.GetImage(), 2);

  // While image changes are not recorded, SetImage leaves the registry;
  // a user image is recorded whatever the switch says.
  CKIVToolbarButton::s_bUpdateImages = false;
  // The button itself changes to 11 while the registry keeps 6, so the two may differ as long as
  // the switch is off.
  first.SetImage(11);
  EXPECT_EQ(first.GetImage(), 11);
  EXPECT_EQ(registry.GetCmdImage(40001, false), 6);
  user.SetImage(3);
  EXPECT_EQ(registry.GetCmdImage(40004, true), 3);
  CKIVToolbarButton::s_bUpdateImages = true;
  // Turning the switch on again does not bring in the skipped 11; the registry goes from 6
  // straight to 12 with this call.
  first.SetImage(12);
  EXPECT_EQ(registry.GetCmdImage(40001, false), 12);
}

// The source gets a non-default value in each field that is checked, so a field left out of
// CopyFrom shows up. Position and hidden state belong to the button's place on one bar and must
// keep the target's defaults.
TEST_F(ToolbarButton, CopyFromTakesTheButtonButNotItsPlaceOrOrigin) {
  CKIVToolbarButton source(41000, 4, "&Save");
  source.m_nStyle = tbbs::kCheckBox | tbbs::kChecked;
  source.m_bShowText = true;
  source.m_bShowImage = false;
  source.m_bNewRow = true;
  source.m_strAltText = "alt";
  source.m_bFromCommandList = true;
  source.m_rect = {1, 2, 3, 4};
  source.m_bHidden = true;

  CKIVToolbarButton copy;
  // Both buttons have the flag set before the copy and the result is still false. CopyFrom must
  // therefore clear it; neither copying it nor leaving it alone would pass.
  copy.m_bFromCommandList = true;
  copy.CopyFrom(source);
  EXPECT_EQ(copy.m_nCommand, 41000u);
  EXPECT_EQ(copy.m_nStyle, tbbs::kCheckBox | tbbs::kChecked);
  EXPECT_EQ(copy.GetImage(), 4);
  EXPECT_EQ(copy.m_strText, "&Save");
  EXPECT_TRUE(copy.m_bShowText);
  EXPECT_FALSE(copy.m_bShowImage);
  EXPECT_TRUE(copy.m_bNewRow);
  EXPECT_EQ(copy.m_strAltText, "alt");
  EXPECT_FALSE(copy.m_bFromCommandList);
  EXPECT_EQ(copy.m_rect.right, 0);
  EXPECT_FALSE(copy.m_bHidden);

  CKIVToolbarButton user(41001, 7, nullptr, true);
  CKIVToolbarButton userCopy;
  // The user flag and the user index must travel together, since the flag decides which index
  // GetImage returns.
  userCopy.CopyFrom(user);
  EXPECT_TRUE(userCopy.m_bUseUserImage);
  EXPECT_EQ(userCopy.m_iUserImage, 7);
}

// Only the first command has a default image. Without one the button turns to its caption, taken
// from the command's string if it is empty, and the old index 1 stays stored though hidden. User
// images and user tools are left untouched.
TEST_F(ToolbarButton, RestoreDefaultImageTakesTheBarsImageOrFallsBackToTheCaption) {
  // The manager must be alive while buttons are restored: it is what makes 32901 + 2 = 32903 a
  // user tool. Otherwise that command would be one more command without a default image.
  CKIVUserToolsManager tools(kToolsPlaceholder, kFirstTool, kLastTool, CKIVUserTool::Class());
  CKIVToolBar::s_DefaultImages[kNewCommand] = 4;
  struct Case {
    const char* name;
    uint32_t command;
    bool user;
    const char* text;
    int image;  // the current image after
    bool showImage;
    const char* textAfter;
  };
  const Case cases[] = {
      {"default image", kNewCommand, false, "", 4, true, ""},
      {"caption from the tooltip string", kOpenCommand, false, "", 1, false, "Open Font"},
      {"own caption kept", kOpenCommand, false, "Mine", 1, false, "Mine"},
      {"user image kept", kOpenCommand, true, "", 1, true, ""},
      {"user tool kept", kFirstTool + 2, false, "", 1, true, ""},
  };
  for (const Case& c : cases) {
    // The fixed image keeps 1 out of the registry, so a case can't hand its image to a later one
    // with the same command.
    CKIVToolbarButton button(c.command, 1, c.text, c.user, /*fixedImage=*/true);
    ASSERT_TRUE(button.m_bShowImage);
    button.RestoreDefaultImage();
    EXPECT_EQ(button.GetImage(), c.image) << c.name;
    EXPECT_EQ(button.m_bShowImage, c.showImage) << c.name;
    EXPECT_EQ(button.m_bShowText, !c.showImage) << c.name;
    EXPECT_EQ(button.m_strText, c.textAfter) << c.name;
  }
}

// Captions of a module of the tests, for bars whose resources come from it.
constexpr uint32_t kModuleCommand = 46000;
// The tests expect "Shape", the part after the line break. The part before it differs, so taking
// the wrong half would fail.
const res::TEXT_ENTRY kModuleTexts[] = {{int32_t(kModuleCommand), "Draw a shape\nShape"}};
const res::MODULE_RESOURCES kCaptionModule = {
    "toolbar button tests", kModuleTexts, {}, {}, {}, {}, {}, {}};

TEST_F(ToolbarButton, CaptionsComeFromTheBarsResourceModule) {
  // A static local registers the module once per process, even if the test is repeated. The tables
  // it points to must outlive it, and they do as namespace constants.
  static const res::ModuleId module = res::RegisterModule(&kCaptionModule);
  ASSERT_NE(module, res::kNoModule);
  // The fixture does not reset this static. It is set only after the assertion above has passed
  // and put back before the results are compared, so a failure can't leave it changed for other
  // tests.
  CKIVToolBar::s_nResourceModule = module;
  CKIVToolbarButton button(kModuleCommand, 1, nullptr, false, true);
  button.RestoreDefaultImage();
  CKIVToolbarButton source(kModuleCommand, -1, nullptr, false, true);
  CKIVToolbarButton menu;
  // This button has no caption and no image, so the text written to the menu button can only come
  // from the module's string.
  source.FillMenuItemText(&menu);
  CKIVToolBar::s_nResourceModule = res::kProgramModule;
  EXPECT_EQ(button.m_strText, "Shape");
  EXPECT_EQ(menu.m_strText, "Shape");
}

// The cases sit on both sides of each range edge. For example 57615 may be customised, 57616 to
// 57631 may not, and 57632 may again. Moving an edge by one makes a case fail.
TEST_F(ToolbarButton, CustomizableCommandsInOneTable) {
  // The manager gives 32900 its role as placeholder, which can't be customised, while the
  // neighbouring 32901 is a tool and can.
  CKIVUserToolsManager tools(kToolsPlaceholder, kFirstTool, kLastTool, CKIVUserTool::Class());
  struct Case {
    uint32_t command;
    bool customizable;
  };
  const Case cases[] = {
      {57600, true},
      {57615, true},
      {57616, false},
      {57624, false},
      {57631, false},
      {57632, true},
      {0xEFFF, true},
      {0xF000, false},
      {0xF1EF, false},
      {0xF1F0, true},
      {0xFEFF, true},
      {0xFF00, false},
      {0xFFFF, false},
      {0x12345, false},
      {0xE20F, true},
      {0xE210, false},
      {0xE21F, false},
      {0xE220, true},
      {kToolsPlaceholder, false},
      {kFirstTool, true},
  };
  for (const Case& c : cases) {
    CKIVToolbarButton button(c.command, 0, nullptr, false, true);
    EXPECT_EQ(button.IsCustomizable(), c.customizable) << std::hex << c.command;
  }
}

// A single ampersand marks the next letter and is dropped; a doubled one gives one literal
// ampersand. In "a&&&b" the first two become "&" and the third marks b, leaving "a&b". An
// ampersand at the very end marks nothing and is kept.
TEST_F(ToolbarButton, TextWithoutMnemonicKeepsDoubledAmpersands) {
  const std::pair<const char*, const char*> cases[] = {
      {"&Open", "Open"}, {"Save &As", "Save As"}, {"R&&D", "R&D"},
      {"a&&&b", "a&b"},  {"end&", "end&"},        {"", ""},
  };
  for (const auto& [text, shown] : cases) {
    CKIVToolbarButton button(0, -1, text);
    EXPECT_EQ(button.TextWithoutMnemonic(), shown) << text;
  }
}

TEST_F(ToolbarButton, CaptionColourShowsDisabledAndCustomiseLooks) {
  const KIVGlobalData& global = KIVGlobal();
  // If the theme had equal colours for grey and normal text, counting pixels could not tell the
  // looks apart and the test would prove nothing.
  ASSERT_NE(global.clrGrayText, global.clrBtnText);
  struct Case {
    const char* name;
    uint32_t command;
    uint32_t style;
    bool customize;
    bool highlight;
    int64_t hotColor;
    gfx::Color expected;
  };
  // The table fixes which rule wins. Disabled beats the hot colour. Customisation lifts the grey
  // from a disabled button, because its state doesn't matter there, but greys a command that can't
  // be customised, such as 57616.
  const Case cases[] = {
      {"enabled", kNewCommand, 0, false, false, -1, global.clrBtnText},
      {"disabled", kNewCommand, tbbs::kDisabled, false, false, -1, global.clrGrayText},
      {"disabled and highlighted", kNewCommand, tbbs::kDisabled, false, true, kHotText,
       global.clrGrayText},
      {"hot colour", kNewCommand, 0, false, true, kHotText, kHotText},
      {"hot colour unset", kNewCommand, 0, false, true, -1, global.clrBtnText},
      {"recent file in customisation", 57616, 0, true, false, -1, global.clrGrayText},
      {"recent file outside it", 57616, 0, false, false, -1, global.clrBtnText},
      {"disabled in customisation", kNewCommand, tbbs::kDisabled, true, false, -1,
       global.clrBtnText},
  };
  for (const Case& c : cases) {
    // Set for every case, including to -1, so that the hot colour of one case does not carry over
    // to the next.
    CKIVToolBar::SetHotTextColor(c.hotColor);
    CKIVToolbarButton button(c.command, -1, "WWW", false, true);
    button.m_nStyle = c.style;
    Canvas canvas(80, 24);
    const gfx::Rect rect{0, 0, 80, 24};
    button.Draw(canvas.dc, rect, nullptr, true, c.customize, c.highlight);
    // The inside only: a hot border may share a colour with grey text.
    const gfx::Rect inside{1, 1, 79, 23};
    EXPECT_GT(canvas.Count(c.expected, inside), 0) << c.name;
    // Finding the expected colour is not enough: a caption drawn twice in different colours would
    // pass. The other caption colours must be absent from the inside.
    for (gfx::Color other : {global.clrBtnText, global.clrGrayText, kHotText}) {
      if (other != c.expected) {
        EXPECT_EQ(canvas.Count(other, inside), 0) << c.name;
      }
    }
  }
}

// The image is greyed only if the button is disabled, not pressed, not being customised, and the
// bar asks for it. The caption follows its own rule: neither the pressed state nor the bar's flag
// changes its grey.
TEST_F(ToolbarButton, DisabledImageIsGreyedOnlyWhenTheBarAsks) {
  CKIVImageList images;
  ASSERT_NO_FATAL_FAILURE(FillInkList(&images));
  struct Case {
    uint32_t style;
    bool customize;
    bool grayDisabled;
    bool plainImage;
  };
  // The first case is the enabled button. The second meets every condition for greying, and each
  // later one changes a single condition from it, which alone must bring the plain image back.
  const Case cases[] = {
      {0, false, true, true},
      {tbbs::kDisabled, false, true, false},
      {tbbs::kDisabled, false, false, true},
      {tbbs::kDisabled | tbbs::kPressed, false, true, true},
      {tbbs::kDisabled, true, true, true},
  };
  for (const Case& c : cases) {
    CKIVToolbarButton button(kNewCommand, 0, "WWW", false, true);
    button.m_nStyle = c.style;
    button.m_bShowText = true;
    Canvas canvas(90, 22);
    // The bar gives the button the size it measured.
    const int32_t width = button.MeasureSize(canvas.dc, kButtonSize, true).cx;
    KIVDrawState state;
    // Drawing from the list has to happen between PrepareDrawImage and EndDrawImage with the same
    // state. If preparing fails, the test stops before drawing.
    ASSERT_TRUE(images.PrepareDrawImage(state));
    button.Draw(canvas.dc, {0, 0, width, 22}, &images, true, c.customize, false, false,
                c.grayDisabled);
    images.EndDrawImage(state);
    // Counted over the whole canvas, so 240 also proves that the image is not cut off by the
    // button's edge or the caption. A greyed image must leave no ink pixel at all.
    const int ink = canvas.Count(kInk, {0, 0, 90, 22});
    EXPECT_EQ(ink, c.plainImage ? 16 * 15 : 0)
        << std::hex << c.style << " " << c.customize << " " << c.grayDisabled;
    // Whatever the image, a disabled button outside customisation has grey
    // text.
    const bool greyText = (c.style & tbbs::kDisabled) && !c.customize;
    // Counting starts at column 22, so grey pixels of a greyed image on the left are not taken for
    // caption text. The outer rows and the last column are left out because a border may be grey.
    EXPECT_EQ(canvas.Count(KIVGlobal().clrGrayText, {22, 1, width - 1, 21}) > 0, greyText);
  }
}

TEST_F(ToolbarButton, PushedButtonsMoveImageAndCaptionOnePixel) {
  CKIVImageList images;
  ASSERT_NO_FATAL_FAILURE(FillInkList(&images));
  // Scans row by row from the top. As the image is a solid rectangle, the first ink pixel found is
  // its top left corner; {-1, -1} means that no ink was drawn.
  auto inkLeftTop = [&](uint32_t style) {
    CKIVToolbarButton button(kNewCommand, 0, nullptr, false, true);
    button.m_nStyle = style;
    button.m_bNoInteriorFill = true;
    Canvas canvas(23, 22);
    KIVDrawState state;
    // The lambda returns a value, and gtest's ASSERT macros need a void function, so a failure
    // here is recorded without stopping.
    EXPECT_TRUE(images.PrepareDrawImage(state));
    button.Draw(canvas.dc, {0, 0, 23, 22}, &images, true, false, false, false);
    images.EndDrawImage(state);
    for (int32_t y = 0; y < 22; ++y)
      for (int32_t x = 0; x < 23; ++x)
        if (canvas.bitmap->GetPixel(x, y) == kInk) return gfx::Point{x, y};
    return gfx::Point{-1, -1};
  };
  // Centred: (23 - 16 - 1) / 2 across, (22 - 15 + 1) / 2 down.
  const gfx::Point plain = inkLeftTop(0);
  // With the numbers put in, 6 / 2 = 3 across and 8 / 2 = 4 down. The uneven corrections of -1 and
  // +1 matter: without them the integer results would be 3 and 3.
  EXPECT_EQ(plain.x, 3);
  EXPECT_EQ(plain.y, 4);
  // Checked and pressed share the same shift, one pixel right and one down from the plain
  // position.
  for (uint32_t style : {tbbs::kChecked, tbbs::kPressed}) {
    const gfx::Point pushed = inkLeftTop(style);
    EXPECT_EQ(pushed.x, 4);
    EXPECT_EQ(pushed.y, 5);
  }
}

// The mnemonic line of a turned caption is drawn by the button itself, so its place and length are
// checked pixel by pixel. The unmarked caption is the counter-check that the column is otherwise
// empty.
TEST_F(ToolbarButton, VerticalCaptionGetsAHandDrawnMnemonicLine) {
  const KIVGlobalData& global = KIVGlobal();
  ASSERT_TRUE(global.fontVert);
  int32_t letter = 0;
  {
    // A separate canvas keeps the font selection away from the canvases drawn on later. In turned
    // text the width of "O" becomes its extent down the column, which is the length of the line.
    Canvas measure(4, 4);
    measure.dc.SelectFont(global.fontVert.get());
    letter = measure.dc.GetTextExtent("O").cx;
  }
  ASSERT_GT(letter, 0);
  for (const char* text : {"&Open", "Open"}) {
    CKIVToolbarButton button(0, -1, text);
    Canvas canvas(24, 90);
    button.Draw(canvas.dc, {0, 0, 24, 90}, nullptr, false);
    // The line runs 3 pixels from the left edge, along the marked letter
    // (the caption starts 3 pixels down).
    const bool marked = text[0] == '&';
    // The rectangle is one pixel wide, just column 3. The exact count shows that the line has the
    // letter's length and that no part of the caption reaches into this column.
    EXPECT_EQ(canvas.Count(global.clrBtnText, {3, 0, 4, 90}), marked ? letter : 0) << text;
    if (marked) {
      EXPECT_EQ(canvas.bitmap->GetPixel(3, 3), global.clrBtnText);
      // The end is exclusive: for a letter 9 wide the line covers rows 3 to 11, and row 12 is
      // paper again.
      EXPECT_EQ(canvas.bitmap->GetPixel(3, 3 + letter), kPaper);
    }
    // The caption itself is drawn, turned, inside the column.
    EXPECT_GT(canvas.Count(global.clrBtnText, {4, 0, 24, 90}), 0) << text;
  }
}

// DrawInCommandList returns the width the entry needs, which is the image cell plus the caption,
// but not more than the rectangle offers.
TEST_F(ToolbarButton, CommandListEntryIsTheImageCellAndTheCaption) {
  Canvas canvas(200, 24);
  const int32_t cell = CKIVToolBar::s_sizeImage.cx + 6;
  const int32_t open = canvas.dc.GetTextExtent("Open Font").cx;
  struct Case {
    const char* text;
    int32_t width;
    int32_t expected;
  };
  // In the last case only 5 pixels remain after the cell, so the result is the rectangle's full
  // width and not the caption's.
  const Case cases[] = {
      {"", 200, cell},
      {"Open Font", 200, cell + open},
      {"Open Font", cell + 5, cell + 5},
  };
  for (const Case& c : cases) {
    CKIVToolbarButton button(kOpenCommand, -1, c.text, false, true);
    EXPECT_EQ(button.DrawInCommandList(canvas.dc, {0, 0, c.width, 24}, false), c.expected)
        << c.text;
  }
  // The caption is drawn in the colour the look hands back.
  CKIVToolbarButton button(kOpenCommand, -1, "WWW", false, true);
  Canvas selected(200, 24);
  button.DrawInCommandList(selected.dc, {0, 0, 200, 24}, true);
  // Counting begins after the image cell, so only the caption's area can supply the highlighted
  // text colour.
  EXPECT_GT(selected.Count(ui::GetSysColor(ui::color::kHighlightText), {cell, 0, 200, 24}), 0);
}

TEST_F(ToolbarButton, AttachToBarAsksTheBarForExtraSize) {
  struct Case {
    std::unique_ptr<ui::Window> bar;
    bool extra;
  };
  Case cases[3];
  cases[0] = {std::make_unique<BarStandIn>(true), true};
  cases[1] = {std::make_unique<BarStandIn>(false), false};
  cases[2] = {std::make_unique<ui::Window>(), false};
  for (const Case& c : cases) {
    CKIVToolbarButton button;
    // Starting from the opposite of the expected value proves that AttachToBar assigns the flag
    // both ways and doesn't just leave it alone.
    button.m_bExtraSize = !c.extra;
    button.AttachToBar(c.bar.get());
    EXPECT_EQ(button.m_bExtraSize, c.extra);
  }
  CKIVToolbarButton button;
  button.m_bExtraSize = true;
  // Detaching with a null bar must clear the flag, or the button would go on measuring with the
  // extra size of its former bar.
  button.AttachToBar(nullptr);
  EXPECT_FALSE(button.m_bExtraSize);
}

// The menu text is replaced only when the button has no caption and the command has a string.
// Command 0 has none, so the old text stays. The call returns true in all three cases, so its
// result does not tell whether the text changed.
TEST_F(ToolbarButton, FillMenuItemTextGivesAnEmptyCaptionTheTooltip) {
  struct Case {
    uint32_t command;
    const char* text;
    const char* menuAfter;
  };
  const Case cases[] = {
      {kOpenCommand, "", "Open Font"},
      {kOpenCommand, "Own", "before"},
      {0, "", "before"},
  };
  for (const Case& c : cases) {
    CKIVToolbarButton button(c.command, -1, c.text, false, true);
    CKIVToolbarButton menu;
    menu.m_strText = "before";
    EXPECT_TRUE(button.FillMenuItemText(&menu));
    EXPECT_EQ(menu.m_strText, c.menuAfter) << c.command << " " << c.text;
  }
}

// Records which button the question was about and gives a preset answer, so the test can check
// both the way to the frame and the way back.
class TipFrame : public toolbar_test::HookFrame {
 public:
  bool OnMenuItemToolHitTest(CKIVToolbarButton* button, ui::ToolInfo*) override {
    asked = button;
    return answer;
  }
  CKIVToolbarButton* asked = nullptr;
  bool answer = true;
};

TEST_F(ToolbarButton, HostedWindowAndFrameTooltipGoThroughTheirWindows) {
  // Declared before the child windows, so the frame is destroyed after them.
  TipFrame frame;
  ASSERT_TRUE(frame.Make({0, 0, 300, 200}));
  ui::Window control, inner, stranger;
  ASSERT_TRUE(control.Create(dock_test::kFrameClass, "", ui::ws::kChild | ui::ws::kVisible, 0,
                             {0, 0, 40, 20}, &frame.view, 1));
  ASSERT_TRUE(inner.Create(dock_test::kFrameClass, "", ui::ws::kChild | ui::ws::kVisible, 0,
                           {0, 0, 10, 10}, &control, 2));
  // Created without the visible style. It serves as a window outside the hosted one, and later as
  // a hosted window that is not visible.
  ASSERT_TRUE(stranger.Create(dock_test::kFrameClass, "", ui::ws::kChild, 0, {0, 0, 10, 10},
                              &frame.view, 3));

  ControlButton button;
  EXPECT_FALSE(button.IsControlVisible());
  EXPECT_FALSE(button.OwnsWindow(&control));
  button.EnableControl(false);  // nothing hosted: nothing happens

  button.control = &control;
  EXPECT_TRUE(button.IsControlVisible());
  EXPECT_TRUE(button.OwnsWindow(&control));
  // A window nested inside the hosted one counts as owned, which matters for a combo box with an
  // edit field in it. The parent and sibling windows checked next do not count.
  EXPECT_TRUE(button.OwnsWindow(&inner));
  EXPECT_FALSE(button.OwnsWindow(&stranger));
  EXPECT_FALSE(button.OwnsWindow(&frame.view));
  button.EnableControl(false);
  EXPECT_FALSE(control.IsEnabled());
  button.EnableControl(true);
  EXPECT_TRUE(control.IsEnabled());
  button.control = &stranger;
  EXPECT_FALSE(button.IsControlVisible());

  // The tooltip question reaches the top-level frame from any window in it.
  CKIVToolbarButton plain;
  // Null is enough, because TipFrame ignores the tool info; only the path of the question is
  // tested.
  ui::ToolInfo* info = nullptr;
  // The search starts two levels below the view and has to climb to the frame. The window passed
  // in is just the starting point.
  EXPECT_TRUE(plain.AskFrameForTooltip(&inner, info));
  EXPECT_EQ(frame.asked, &plain);
  frame.answer = false;
  EXPECT_FALSE(plain.AskFrameForTooltip(&frame.view, info));
  ui::Window lone;
  // A window that was never created has no frame above it, so the answer is false without anyone
  // being asked, as with null.
  EXPECT_FALSE(plain.AskFrameForTooltip(&lone, info));
  EXPECT_FALSE(plain.AskFrameForTooltip(nullptr, info));
}

// ---- the archive body ----

TEST_F(ToolbarButton, PlainButtonInAListHasTheDocumentedBytes) {
  CKIVToolbarButton button(kNewCommand, 5);
  ASSERT_TRUE(button.m_strText.empty());
  ASSERT_TRUE(button.m_bShowImage);
  ASSERT_FALSE(button.m_bShowText);
  ui::Archive archive;
  ui::ArchiveObject* list[] = {&button};
  archive.WriteObjectList(list);
  // Numbers are little-endian: command 57600 is 0xE100, stored as 00 E1 00 00. 0x11 is 17, the
  // length of the class name. The flags take four bytes each, and an empty caption is a single
  // zero length byte.
  const Bytes expected = {
      0x01, 0x00,  // count
      0x11, 'C',  'K',  'I',  'V',  'T',  'o',  'o',  'l', 'b', 'a', 'r', 'B', 'u', 't', 't', 'o',
      'n',                                             // class name
      0x01, 0x00,                                      // schema
      0x00, 0xE1, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // command, style
      0x05, 0x00, 0x00, 0x00, 0x00,                    // image, caption
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // user image, from list
      0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,  // show text, show image
  };
  EXPECT_EQ(archive.Bytes(), expected);

  ui::Archive reader(archive.Bytes());
  std::vector<std::unique_ptr<ui::ArchiveObject>> read;
  ASSERT_TRUE(reader.ReadObjectList(CKIVToolbarButton::Class(), &read));
  ASSERT_EQ(read.size(), 1u);
  // The list holds the archive base type, so the cast also proves that the class name led to a
  // real button.
  auto* back = dynamic_cast<CKIVToolbarButton*>(read[0].get());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->m_nCommand, kNewCommand);
  EXPECT_EQ(back->GetImage(), 5);
  EXPECT_TRUE(back->m_bShowImage);
  EXPECT_FALSE(back->m_bShowText);
}

// Fields are set directly instead of through the constructor or SetImage, which keeps the registry
// out of it and allows combinations such as an image index on a button that hides its image.
TEST_F(ToolbarButton, ArchiveRoundTripKeepsEveryField) {
  struct Case {
    uint32_t command;
    uint32_t style;
    bool user;
    int standard;
    int userImage;
    std::string text;
    bool fromList;
    bool showText;
    bool showImage;
  };
  // The 300 characters don't fit a length of one byte, so this caption exercises the longer length
  // form. The empty caption covers the other end.
  const Case cases[] = {
      // A user-image button writes and reads back its user image.
      {42000, tbbs::kCheckBox | tbbs::kChecked, true, 3, 7, "&Open Font", true, true, false},
      {42001, tbbs::kDisabled, false, 9, -1, std::string(300, 'x'), false, false, true},
      {42002, tbbs::kIndeterminate, false, 0, -1, "", false, true, true},
  };
  for (const Case& c : cases) {
    CKIVToolbarButton button;
    button.m_nCommand = c.command;
    button.m_nStyle = c.style;
    button.m_bUseUserImage = c.user;
    button.m_iImage = c.standard;
    button.m_iUserImage = c.userImage;
    button.m_strText = c.text;
    button.m_bFromCommandList = c.fromList;
    button.m_bShowText = c.showText;
    button.m_bShowImage = c.showImage;
    ui::Archive writer;
    button.Serialize(writer);
    ASSERT_FALSE(writer.Failed());
    // The image written is the current one.
    const Bytes& bytes = writer.Bytes();
    // The image follows the command and style, four bytes each, so it starts at byte 8. Each byte
    // is widened before shifting so that the top one can't overflow a signed int. The first case
    // must give 7, its user image, and not 3.
    const int written = int(uint32_t(bytes[8]) | uint32_t(bytes[9]) << 8 |
                            uint32_t(bytes[10]) << 16 | uint32_t(bytes[11]) << 24);
    EXPECT_EQ(written, c.user ? c.userImage : c.standard);

    CKIVToolbarButton back;
    ui::Archive reader(bytes);
    back.Serialize(reader);
    ASSERT_FALSE(reader.Failed());
    // Nothing may be left over: in a list, the next object would otherwise be read from the wrong
    // position.
    EXPECT_EQ(reader.BytesLeft(), 0u);
    EXPECT_EQ(back.m_nCommand, c.command);
    EXPECT_EQ(back.m_nStyle, c.style);
    EXPECT_EQ(back.m_bUseUserImage, c.user);
    EXPECT_EQ(back.GetImage(), c.user ? c.userImage : c.standard);
    EXPECT_EQ(back.m_strText, c.text);
    EXPECT_EQ(back.m_bFromCommandList, c.fromList);
    EXPECT_EQ(back.m_bShowText, c.showText);
    EXPECT_EQ(back.m_bShowImage, c.showImage);
  }
}

TEST_F(ToolbarButton, ShortBodyLeavesTheButtonAsItWas) {
  CKIVToolbarButton source(43000, 2, "Text");
  ui::Archive writer;
  source.Serialize(writer);
  // Only the last byte is missing, so the read fails in the final field, after all the others
  // could be read in full. That is the hardest case for leaving the target unchanged: fields must
  // not be assigned as they are read.
  const Bytes bytes(writer.Bytes().begin(), writer.Bytes().end() - 1);
  CKIVToolbarButton target(43001, 4, "Keep", false, true);
  ui::Archive reader(bytes);
  target.Serialize(reader);
  EXPECT_TRUE(reader.Failed());
  EXPECT_EQ(target.m_nCommand, 43001u);
  EXPECT_EQ(target.GetImage(), 4);
  EXPECT_EQ(target.m_strText, "Keep");
}

// ---- drag data ----

TEST_F(ToolbarButton, DragFormatNameIsThePrefixAndThisProcessToken) {
  const std::string name = CKIVToolbarButton::DragFormatName();
  const std::string prefix = "KIVToolbarButton";
  ASSERT_EQ(name.compare(0, prefix.size(), prefix), 0) << name;
  const std::string token = name.substr(prefix.size());
  ASSERT_FALSE(token.empty());
  EXPECT_LE(token.size(), 16u);
  // This also rules out a token of zero, which would be printed as a single 0.
  EXPECT_NE(token[0], '0');  // no leading zeros
  for (char ch : token)
    EXPECT_TRUE((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f')) << name;
  // The process's random token, not an address of ours.
  char expected[17];
  // A 64-bit value needs at most 16 hex digits, and the buffer's 17th place holds the terminating
  // zero.
  std::snprintf(expected, sizeof expected, "%" PRIx64, ui::ClipboardSourceToken());
  EXPECT_EQ(token, expected);
  EXPECT_EQ(CKIVToolbarButton::DragFormatName(), name);

  const ui::ClipboardFormat format = CKIVToolbarButton::GetDragFormat();
  EXPECT_GE(format, ui::kFirstRegisteredFormat);
  // Asking again must give the same format, since the side that stores the data and the side that
  // fetches it each look it up for themselves.
  EXPECT_EQ(CKIVToolbarButton::GetDragFormat(), format);
  EXPECT_EQ(ui::ClipboardFormatName(format), name);
  EXPECT_EQ(ui::ClipboardFormatByName(name), format);
}

TEST_F(ToolbarButton, PrepareDragThenCreateFromOleDataMakesTheSameButton) {
  // A derived class is used so that the test can see whether the real class is recreated or just a
  // base button with the same fields.
  DerivedButton button;
  button.m_nCommand = 44000;
  button.m_nStyle = tbbs::kCheckBox;
  button.SetImage(6);
  button.m_strText = "Drag &me";
  button.m_bShowText = true;
  ui::DataObject data;
  ASSERT_TRUE(button.PrepareDrag(data));
  const std::optional<Bytes> block = data.Get(CKIVToolbarButton::GetDragFormat());
  ASSERT_TRUE(block.has_value());
  // The class record, then the body.
  EXPECT_EQ(*block, DragBytes(button));

  std::unique_ptr<CKIVToolbarButton> made = CKIVToolbarButton::CreateFromOleData(data);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetRuntimeClass(), DerivedButton::Class());
  EXPECT_EQ(made->m_nCommand, 44000u);
  EXPECT_EQ(made->m_nStyle, tbbs::kCheckBox);
  EXPECT_EQ(made->GetImage(), 6);
  EXPECT_EQ(made->m_strText, "Drag &me");
  EXPECT_TRUE(made->m_bShowText);
  EXPECT_TRUE(made->m_bShowImage);

  // A button that is not stored travels as nothing, and data without the
  // format makes nothing.
  UnstorableButton unstorable;
  ui::DataObject empty;
  // Success here doesn't mean that data was stored; whoever starts a drag has to look at the
  // formats.
  EXPECT_TRUE(unstorable.PrepareDrag(empty));
  EXPECT_TRUE(empty.Formats().empty());
  EXPECT_EQ(CKIVToolbarButton::CreateFromOleData(empty), nullptr);
  ui::DataObject other;
  // The bytes are valid but stored as text. They must be ignored, because the format alone decides
  // whether data is read as a button.
  other.Set(ui::kClipboardText, DragBytes(button));
  EXPECT_EQ(CKIVToolbarButton::CreateFromOleData(other), nullptr);
}

TEST_F(ToolbarButton, ForeignDragBytesMakeOnlyButtons) {
  CKIVToolbarButton button(45000, 3, "Caption");
  const Bytes good = DragBytes(button);
  // The unchanged bytes have to work first; otherwise the refusals below would prove nothing about
  // the changes made to them.
  ASSERT_NE(CKIVToolbarButton::CreateFromDragBytes(good), nullptr);

  // Every cut short refuses.
  for (size_t n = 0; n < good.size(); ++n)
    EXPECT_EQ(CKIVToolbarButton::CreateFromDragBytes({good.data(), n}), nullptr) << n;
  // So do bytes past the button.
  Bytes longer = good;
  // Even a single zero byte is refused: the button must use up the block exactly.
  longer.push_back(0);
  EXPECT_EQ(CKIVToolbarButton::CreateFromDragBytes(longer), nullptr);

  // The same body under another class name: unknown, or registered but no
  // button. Nothing of the stranger's class is even made.
  const Bytes body(good.begin() + 1 + 17 + 2, good.end());
  // Builds a record by hand from a name, a schema and the good body. As the body stays the same,
  // each result depends on the name or schema alone.
  auto recordOf = [&](const std::string& name, uint16_t schema) {
    ui::Archive archive;
    archive.WriteString(name);
    archive.WriteU16(schema);
    archive.WriteBytes(body);
    return archive.Bytes();
  };
  ASSERT_NE(StrangerObject::Class(), nullptr);
  StrangerObject::made = 0;
  EXPECT_EQ(CKIVToolbarButton::CreateFromDragBytes(recordOf("NoSuchToolbarButton", 1)), nullptr);
  EXPECT_EQ(CKIVToolbarButton::CreateFromDragBytes(recordOf("ToolbarButtonTestStranger", 1)),
            nullptr);
  // A null result alone could also mean that the object was made and then thrown away. The counter
  // shows that the class was checked before its factory ran.
  EXPECT_EQ(StrangerObject::made, 0);
  // A schema newer than ours refuses; a derived class is made.
  EXPECT_EQ(CKIVToolbarButton::CreateFromDragBytes(recordOf("CKIVToolbarButton", 2)), nullptr);
  ASSERT_NE(DerivedButton::Class(), nullptr);
  std::unique_ptr<CKIVToolbarButton> derived =
      CKIVToolbarButton::CreateFromDragBytes(recordOf("ToolbarButtonTestDerived", 1));
  ASSERT_NE(derived, nullptr);
  EXPECT_EQ(derived->GetRuntimeClass(), DerivedButton::Class());
  EXPECT_EQ(derived->m_strText, "Caption");

  // A caption length past the bytes present refuses before anything is
  // allocated for it.
  Bytes huge = recordOf("CKIVToolbarButton", 1);
  const size_t caption = 1 + 17 + 2 + 12;
  // The class record takes 1 + 17 + 2 = 20 bytes, and command, style and image another 12, so the
  // caption's length is at offset 32. Finding 7 there, the length of "Caption", confirms the
  // offset before it is overwritten.
  ASSERT_EQ(huge[caption], 7);
  huge[caption] = 0xFF;
  // The length field grows from one byte to seven, while only the 7 caption bytes and 16 bytes of
  // flags follow it. The reader must compare the claimed length with what is left before it
  // reserves memory.
  huge.insert(huge.begin() + caption + 1, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F});
  EXPECT_EQ(CKIVToolbarButton::CreateFromDragBytes(huge), nullptr);
}

}  // namespace
