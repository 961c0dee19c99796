// The Button Appearance dialog: the state its controls open in for the
// kinds of button, what OK writes back or refuses, the user images drawn or
// changed through the image editor (its modal run answered by the idle
// hook, whatever the editor shows), a toolbar's customisation menu opening
// it when nothing else is installed, and its look under Xvfb.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/kiv_bmp.h"
#include "framework/kiv_button_appearance.h"
#include "framework/kiv_command_images.h"
#include "framework/kiv_edit_button_image.h"
#include "framework/kiv_global_data.h"
#include "framework/kiv_image_list.h"
#include "framework/kiv_toolbar.h"
#include "framework/kiv_toolbar_button.h"
#include "framework/kiv_user_tools.h"
#include "platform/controls_basic.h"
#include "platform/dialog.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "resources/resources.h"
#include "support/scratch_folder.h"
#include "support/screen_capture.h"
#include "toolbar_fixture.h"

namespace button_appearance_test {

namespace t = ui::testing;
namespace ka = kiv_appearance;

// Commands 40001 and 40002 have default images 0 and 1; 40100 has none.
constexpr int32_t kStandardId = 920;
constexpr uint32_t kOpen = 40001;
constexpr uint32_t kSave = 40002;
constexpr uint32_t kNoImage = 40100;
// The position of an id in this list decides its image number: 40001 comes first and gets image 0,
// 40002 gets image 1. SetUp checks the second of these. 40100 is left out on purpose, which is
// what makes it the command without a default image.
constexpr uint16_t kStandardWords[] = {1, 16, 15, 2, 40001, 40002};
const res::TOOLBAR_RESOURCE kStandardBars[] = {{kStandardId, kStandardWords}};
// The dialog shows the part before the line break as the description, so for 40001 the tests
// expect "Opens a file" and not "Open".
const res::TEXT_ENTRY kAppearanceTexts[] = {
    {40001, "Opens a file\nOpen"},
    {40002, "Saves the file\nSave"},
    {40100, "Something else\nOther"},
};
constexpr res::INK kStandardInks[] = {{'r', 0x0000FF}, {'g', 0x00FF00}, {'w', 0xC0C0C0}};

// The resource tables hold plain pointers, so the strings, the pointer list and the tables are all
// static and stay valid after the call. Later calls find the rows filled and return the same
// module.
const res::MODULE_RESOURCES& AppearanceModule() {
  static std::vector<std::string> rows;
  static std::vector<const char*> pointers;
  if (rows.empty()) {
    for (int y = 0; y < 15; ++y) {
      std::string row;
      // Each row is two cells of 16 characters, the first with red ink and the second with green.
      // Row 0 is grey throughout; row 7 reads two 'w', twelve 'r', two 'w', then the same with
      // 'g'. The squares cover columns 2 to 13 and rows 2 to 12.
      for (char ink : {'r', 'g'})
        for (int x = 0; x < 16; ++x)
          row += (x >= 2 && x < 14 && y >= 2 && y < 13) ? ink : 'w';
      rows.push_back(row);
    }
    // The pointers are taken only when the last row is in place. An earlier push_back could
    // reallocate the vector and move the strings, leaving a c_str() taken before it dangling.
    for (const std::string& row : rows)
      pointers.push_back(row.c_str());
  }
  static const res::BITMAP_RESOURCE bitmaps[] = {
      {kStandardId, res::PIXEL_ART{32, 15, pointers.data(), kStandardInks}}};
  static const res::MODULE_RESOURCES module = {
      "appearance tests", kAppearanceTexts, {}, {}, bitmaps, kStandardBars, {}, {}};
  return module;
}

// Three user images of 16 x 15: blue, yellow and magenta squares on grey.
constexpr gfx::Color kUserInks[] = {gfx::Rgb(0, 0, 255), gfx::Rgb(255, 255, 0),
                                    gfx::Rgb(255, 0, 255)};

// The editor's template when its own is not registered yet: the tests only
// answer its modal run.
void EnsureEditorTemplate() {
  // Static because its address is handed to the registration below and has to outlive the test
  // that first needed it. OK and Cancel are enough, since AnswerEditor ends the run without
  // touching a control.
  static const ui::DialogTemplate stand = [] {
    ui::DialogTemplate t;
    t.caption = "Edit Button Image";
    t.units = {0, 0, 100, 60};
    t.items = {ui::dlgitem::DefPushButton("OK", ui::dlgid::kOk, {10, 40, 36, 14}),
               ui::dlgitem::PushButton("Cancel", ui::dlgid::kCancel, {50, 40, 36, 14})};
    return t;
  }();
  if (ui::FindDialogTemplate(kiv_dialog::kEditButtonImage) == nullptr)
    ui::RegisterDialogTemplate(res::kProgramModule, kiv_dialog::kEditButtonImage, &stand);
}

// Answers every modal run of the image editor with `code`, counting them.
void AnswerEditor(int code, int* runs) {
  // The click that opens the editor does not return until its modal run is over, so the answer has
  // to come from the idle hook. The hook keeps the pointer `runs`, so the caller's counter must
  // live until the hook is removed. It returns true when it ended an editor and false when it
  // found nothing to do.
  ui::SetIdleHook([code, runs](long) {
    for (ui::Window* w : ui::Window::TopLevelWindows()) {
      auto* editor = dynamic_cast<CKIVEditButtonImageDlg*>(w);
      // An editor that has already been told to end may still be in the window list. Skipping it
      // keeps the count at one for each run.
      if (editor == nullptr || !editor->IsModal() || editor->ended()) continue;
      ++*runs;
      editor->EndDialog(code);
      return true;
    }
    return false;
  });
}

// The state of the dialog's controls: for each of image only, text only,
// image and text, default image, user image, grid, new, edit and text,
// "E" enabled or "-" disabled, with "*" after a checked radio.
std::string ControlStates(CKIVButtonAppearanceDlg& d) {
  // Reads "E* E E E* E - - - -" as: image only is checked, the default image is checked, the user
  // image could be chosen, and the grid, New, Edit and the text are disabled. The order of the ids
  // in the loop is the order of the marks, so the tables of expected states depend on it.
  std::string out;
  for (int id : {ka::kImageOnly, ka::kTextOnly, ka::kImageAndText, ka::kDefaultImageRadio,
                 ka::kUserImageRadio, ka::kImages, ka::kNew, ka::kEdit, ka::kText}) {
    ui::Window* item = d.GetDlgItem(id);
    // A control that is not there gives a text no table expects, so the comparison fails and names
    // the id instead of going through a null pointer.
    if (item == nullptr) return "missing " + std::to_string(id);
    if (!out.empty()) out += ' ';
    out += item->IsEnabled() ? "E" : "-";
    // The check state is asked only of the five radio buttons; the grid, New, Edit and the text
    // show just enabled or disabled.
    if (id != ka::kImages && id != ka::kNew && id != ka::kEdit && id != ka::kText &&
        d.IsDlgButtonChecked(id) == ui::bst::kChecked)
      out += "*";
  }
  return out;
}

// Puts the fields the dialog may change into one string, so that one comparison catches a wrong
// change to any of them. A button with image and text, user image 2 and the caption Mine gives "IT
// img=2 'Mine' user". The caption is the whole m_strText, with a tab and shortcut if it has them.
std::string Look(const CKIVToolbarButton& b) {
  std::string out = b.m_bShowImage && b.m_bShowText ? "IT"
                    : b.m_bShowImage                ? "I"
                    : b.m_bShowText                 ? "T"
                                                    : "-";
  out += " img=" + std::to_string(b.GetImage()) + " '" + b.m_strText + "'";
  if (b.m_bUseUserImage) out += " user";
  return out;
}

// Gives each test a command with default images, a list of three user images read from a file, an
// owner window and a record of the message boxes shown. Much of this goes through static members
// of the toolbar and the global data, so what SetUp changes there has to be put back in TearDown.
class AppearanceDialogTest : public fixtures::ScratchFolderTest {
 protected:
  static void SetUpTestSuite() { module_ = res::RegisterModule(&AppearanceModule()); }
  static void TearDownTestSuite() { res::UnregisterModule(module_); }

  void SetUp() override {
    ScratchFolderTest::SetUp();
    // The platform is reset first, so that the clock, the base units and the fonts set below start
    // from a known state and not from what an earlier test left.
    t::ResetPlatform();
    t::UseManualClock();
    t::SetDialogBaseUnits({6, 13});
    KIVGlobal().UpdateSysColors();
    KIVGlobal().UpdateFonts();
    ASSERT_NE(module_, res::kNoModule);
    // Bitmap and toolbar 920 exist only in the test module, so the toolbar has to look there
    // before AddResourceImages is called below.
    CKIVToolBar::s_nResourceModule = module_;
    KIVCommandImages::Instance().ResetAll();
    ASSERT_TRUE(CKIVToolBar::AddResourceImages(kStandardId));
    ASSERT_EQ(CKIVToolBar::GetDefaultImage(kSave), 1);
    EnsureEditorTemplate();
    // The user images live in a file, as the program keeps them.
    KIVDib dib;
    dib.width = 48;
    dib.height = 15;
    dib.bitCount = 24;
    for (int y = 0; y < 15; ++y)
      for (int x = 0; x < 48; ++x) {
        // Here x / 16 is the number of the image and x % 16 the column within it: x = 20 is column
        // 4 of image 1, so it is yellow in rows 3 to 11. The border of three grey pixels leaves
        // each image's corner grey, and the edit test relies on that to see its red pixel arrive.
        const bool ink = x % 16 >= 3 && x % 16 < 13 && y >= 3 && y < 12;
        dib.pixels.push_back(ink ? kUserInks[x / 16] : gfx::Rgb(0xC0, 0xC0, 0xC0));
      }
    const std::vector<uint8_t> bytes = WriteKIVDib(dib);
    userFile_ = dir_ / "UserImages.bmp";
    {
      std::FILE* f = std::fopen(userFile_.c_str(), "wb");
      ASSERT_NE(f, nullptr);
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
    ASSERT_TRUE(userImages_.LoadFromFile(userFile_.string()));
    ASSERT_EQ(userImages_.GetCount(), 3);
    // Answers a message box at once, so that a refusal cannot leave the test waiting, and keeps
    // its text for the checks.
    t::SetMessageBoxAnswerer([this](const std::string& text, const std::string&, uint32_t) {
      messages_.push_back(text);
      return ui::dlgid::kOk;
    });
    ASSERT_TRUE(owner_.Make({100, 100, 700, 500}));
    owner_.SetActive();
  }
  void TearDown() override {
    // The hook goes first because it may refer to variables of a test body that has ended. The
    // dialog goes before the owner window it was opened over.
    ui::SetIdleHook(nullptr);
    dialog_.reset();
    owner_.Destroy();
    // The module and the images are static members of the toolbar, shared by the whole test
    // program, so they are put back for the tests that follow.
    CKIVToolBar::s_nResourceModule = res::kProgramModule;
    CKIVToolBar::CleanUpImages();
    KIVCommandImages::Instance().ResetAll();
    t::ResetPlatform();
    ScratchFolderTest::TearDown();
  }

  // The dialog opened modeless over the owner.
  CKIVButtonAppearanceDlg& Open(CKIVToolbarButton& button, CKIVImageList* images,
                                bool menuMode = false) {
    // The dialog is given the button's address, not a copy to keep, so the button must outlive its
    // use. The table loops therefore reset dialog_ at the end of a case, while that case's button
    // still exists.
    dialog_ = std::make_unique<CKIVButtonAppearanceDlg>(&button, images, &owner_, menuMode);
    // EXPECT and not ASSERT, because ASSERT needs a function that returns void and this one
    // returns the dialog.
    EXPECT_TRUE(dialog_->Create(&owner_));
    dialog_->Show(ui::sw::kShow);
    t::RunUntilIdle();
    return *dialog_;
  }

  // Presses the control and lets the resulting messages run out. For New this covers the editor's
  // whole modal run, so a hook that answers it has to be installed before the call. A failed
  // assertion here leaves only this helper, not the test.
  static void Click(CKIVButtonAppearanceDlg& d, int id) {
    auto* button = dynamic_cast<ui::Button*>(d.GetDlgItem(id));
    ASSERT_NE(button, nullptr) << id;
    button->Click();
    t::RunUntilIdle();
  }

  static inline res::ModuleId module_ = res::kNoModule;
  std::filesystem::path userFile_;
  CKIVImageList userImages_;
  toolbar_test::HookFrame owner_;
  std::vector<std::string> messages_;
  std::unique_ptr<CKIVButtonAppearanceDlg> dialog_;
};

// ---------------------------------------------------------------------------
// Opening.

TEST_F(AppearanceDialogTest, ControlsOpenAsTheButtonAllows) {
  struct Case {
    const char* name;
    uint32_t command;
    std::function<void(CKIVToolbarButton&)> setUp;
    bool userList;
    bool menuMode;
    // Image only, text only, image and text, default, user, grid, new,
    // edit, text.
    const char* states;
    const char* text;
    const char* description;
  };
  const Case cases[] = {
      {"a command with its default image, image only", kOpen, [](CKIVToolbarButton&) {}, true,
       false, "E* E E E* E - - - -", "", "Opens a file"},
      {"no default image: the user images are offered", kNoImage,
       [](CKIVToolbarButton& b) { b.m_bShowImage = true; }, true, false,
       "E E E* - E* E E - E", "", "Something else"},
      {"no default image and no user images: nothing to show an image with", kNoImage,
       [](CKIVToolbarButton& b) { b.m_bShowImage = true; }, false, false,
       "- E -* - -* - - - E", "", "Something else"},
      {"a user image with a caption and a shortcut", kSave,
       [](CKIVToolbarButton& b) {
         b.m_bUseUserImage = true;
         b.SetImage(1);
         b.m_bShowText = true;
         // The text box shows the caption only up to the tab, so "My save" is expected and the
         // shortcut is hidden from the user.
         b.m_strText = "My save\tCtrl+S";
       },
       true, false, "E E E* E E* E E E E", "My save", "Saves the file"},
      {"text only: no image controls", kOpen,
       [](CKIVToolbarButton& b) {
         b.m_bShowImage = false;
         b.m_strText = "Open";
       },
       true, false, "E E* E -* - - - - E", "Open", "Opens a file"},
      {"menu mode: only the text", kOpen, [](CKIVToolbarButton& b) { b.m_strText = "&Open"; },
       true, true, "- - -* -* - - - - E", "&Open", "Opens a file"},
      {"a caption always shown: no image-only look", kOpen,
       [](CKIVToolbarButton& b) {
         // The caption of such a button shows whatever m_bShowText says. That is why image and
         // text comes up checked although the flag is not set here, and why image only is
         // disabled.
         b.m_bTextUnderImage = true;
         b.m_strText = "Open";
       },
       true, false, "- E E* E* E - - - E", "Open", "Opens a file"},
      {"an image fixed by the button's kind", kOpen,
       [](CKIVToolbarButton& b) { b.m_bFixedImage = true; }, true, false,
       "E* E E -* - - - - -", "", "Opens a file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CKIVToolbarButton button(c.command, -1);
    // GetImage() is -1 for a command without a default image, so only the others start by showing
    // one. This has to come before setUp, which overrides it in several cases.
    button.m_bShowImage = button.GetImage() >= 0;
    c.setUp(button);
    CKIVButtonAppearanceDlg& d = Open(button, c.userList ? &userImages_ : nullptr, c.menuMode);
    EXPECT_EQ(ControlStates(d), c.states);
    EXPECT_EQ(d.GetDlgItemText(ka::kText), c.text);
    EXPECT_EQ(d.GetDlgItemText(ka::kDescription), c.description);
    // The grid has one button for each user image, so three with the list and none when the dialog
    // was given no list.
    EXPECT_EQ(d.Grid().Buttons().size(), c.userList ? 3u : 0u);
    EXPECT_EQ(messages_.size(), 0u);
    dialog_.reset();
  }
}

TEST_F(AppearanceDialogTest, TheLayoutAndTheDefaultImage) {
  CKIVToolbarButton button(kSave, -1);
  CKIVButtonAppearanceDlg& d = Open(button, &userImages_);
  EXPECT_EQ(d.GetText(), "Button Appearance");
  // 254 x 153 units at 6 x 13 pixels: 381 x 249.
  EXPECT_EQ(d.GetClientRect().Width(), 381);
  // Horizontal dialog units are quarters of the base width and vertical ones eighths of the base
  // height: 254 * 6 / 4 = 381, and 153 * 13 / 8 = 248.6, rounded to 249.
  EXPECT_EQ(d.GetClientRect().Height(), 249);
  ui::Window* place = d.GetDlgItem(ka::kDefaultImagePlace);
  ASSERT_NE(place, nullptr);
  // The control only marks where the image belongs. It stays hidden, and the dialog paints the
  // image itself at the control's top left corner, at the image's own size of 16 x 15.
  EXPECT_FALSE(place->IsVisible());
  const gfx::Rect at = place->GetRectInParent();
  EXPECT_EQ(d.DefaultImageRect(), (gfx::Rect{at.left, at.top, at.left + 16, at.top + 15}));
  EXPECT_EQ(d.GetDlgItem(ka::kImages), &d.Grid());

  // The command's default image (green, image 1) is painted there.
  const std::unique_ptr<gfx::Bitmap> image = d.ComposeImage();
  ASSERT_NE(image, nullptr);
  // ComposeImage covers the whole window with its caption and frame, while DefaultImageRect is in
  // client coordinates. The distance from the window's corner to the client origin has to be added
  // before a pixel is read.
  const gfx::Point origin = d.ClientToScreen(gfx::Point{0, 0});
  const gfx::Rect window = d.GetWindowRect();
  const gfx::Rect r = d.DefaultImageRect();
  const gfx::Color centre = image->GetPixel(origin.x - window.left + r.left + 8,
                                            origin.y - window.top + r.top + 7);
  // Image 1 starts at x = 16 of the strip, so (24, 7) is its centre. The mask leaves out the top
  // byte, so that only the colour is compared.
  EXPECT_EQ(centre & 0xFFFFFF, CKIVToolBar::s_Images.GetStrip()->GetPixel(16 + 8, 7) & 0xFFFFFF);
}

// ---------------------------------------------------------------------------
// OK and Cancel.

TEST_F(AppearanceDialogTest, OkWritesTheChoicesBackOrRefusesAndStaysOpen) {
  struct Case {
    const char* name;
    uint32_t command;
    std::function<void(CKIVToolbarButton&)> setUp;
    std::function<void(CKIVButtonAppearanceDlg&)> act;
    int press;                // 1 OK, 2 Cancel
    const char* message;      // the refusal shown, empty when none
    int focus;                // the control with the focus after a refusal
    const char* look;         // the button afterwards
  };
  const auto none = [](CKIVToolbarButton&) {};
  const Case cases[] = {
      {"text only with an empty text is refused", kOpen, none,
       [](CKIVButtonAppearanceDlg& d) { Click(d, ka::kTextOnly); }, 1,
       "You should enter a text!", ka::kText, "I img=0 ''"},
      {"a user image not picked is refused", kOpen, none,
       [](CKIVButtonAppearanceDlg& d) { Click(d, ka::kUserImageRadio); }, 1,
       "You should select an image!", ka::kImages, "I img=0 ''"},
      {"the shortcut part stays whatever the text typed", kOpen,
       [](CKIVToolbarButton& b) {
         b.m_bShowText = true;
         // The text box gets "&Open" alone. OK joins what was typed with the tab and the old
         // shortcut, which gives "&Load\tCtrl+O".
         b.m_strText = "&Open\tCtrl+O";
       },
       [](CKIVButtonAppearanceDlg& d) { d.SetDlgItemText(ka::kText, "&Load"); }, 1, "", 0,
       "IT img=0 '&Load\tCtrl+O'"},
      {"a picked user image with text", kOpen, none,
       [](CKIVButtonAppearanceDlg& d) {
         Click(d, ka::kImageAndText);
         Click(d, ka::kUserImageRadio);
         // Stands for a click on the third user image. OK then stores 2 as the button's image and
         // marks it as a user image.
         d.Grid().SelectImage(2);
         d.SetDlgItemText(ka::kText, "Mine");
       },
       1, "", 0, "IT img=2 'Mine' user"},
      {"back to the default image from a user one", kSave,
       [](CKIVToolbarButton& b) {
         // The button starts with user image 2. Going back to the default must drop both the mark
         // and the number: the result is img=1, the default of kSave, without "user".
         b.m_bUseUserImage = true;
         b.SetImage(2);
       },
       [](CKIVButtonAppearanceDlg& d) { Click(d, ka::kDefaultImageRadio); }, 1, "", 0,
       "I img=1 ''"},
      {"text only", kSave, none,
       [](CKIVButtonAppearanceDlg& d) {
         // Text only hides the image but does not forget it, so the number 1 is still there
         // afterwards.
         Click(d, ka::kTextOnly);
         d.SetDlgItemText(ka::kText, "Save");
       },
       1, "", 0, "T img=1 'Save'"},
      {"cancel leaves the button as it was", kOpen, none,
       [](CKIVButtonAppearanceDlg& d) {
         Click(d, ka::kTextOnly);
         d.SetDlgItemText(ka::kText, "Gone");
       },
       2, "", 0, "I img=0 ''"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages_.clear();
    CKIVToolbarButton button(c.command, -1);
    c.setUp(button);
    CKIVButtonAppearanceDlg& d = Open(button, &userImages_);
    c.act(d);
    // `press` serves twice: as the id of the control to click and, further down, as the end code
    // expected when the dialog closes.
    Click(d, c.press);
    if (*c.message != '\0') {
      EXPECT_EQ(messages_, std::vector<std::string>{c.message});
      EXPECT_FALSE(d.ended()) << "the dialog stays open";
      EXPECT_EQ(ui::Window::GetFocus(), d.GetDlgItem(c.focus));
    } else {
      EXPECT_TRUE(messages_.empty());
      EXPECT_TRUE(d.ended());
      EXPECT_EQ(d.endCode(), c.press);
    }
    // Checked after a refusal as well: a refused OK must not have written part of the choices into
    // the button.
    EXPECT_EQ(Look(button), c.look);
    dialog_.reset();
  }
}

TEST_F(AppearanceDialogTest, AUserToolInMenuModeKeepsItsTextAndOffersItsIcon) {
  CKIVUserToolsManager manager(5000, 5001, 5007, CKIVUserTool::Class());
  CKIVUserTool* tool = manager.AddTool();
  ASSERT_NE(tool, nullptr);
  CKIVUserToolsManager* before = g_pUserToolsManager;
  // The dialog finds the tool through this global. The assertion on the tool stands before the
  // change, so that its early return cannot leave the global pointing at the local manager.
  g_pUserToolsManager = &manager;
  CKIVToolbarButton button(tool->commandId, -1);
  button.m_strText = "Tool";
  CKIVButtonAppearanceDlg& d = Open(button, &userImages_, true);
  EXPECT_EQ(d.UserTool(), tool);
  // The tool's icon stays open to choose; its text is the tool's own.
  EXPECT_EQ(ControlStates(d), "- -* - E* - - - - -");
  Click(d, ui::dlgid::kOk);
  EXPECT_TRUE(d.ended());
  EXPECT_EQ(Look(button), "T img=0 'Tool'") << "a tool's image is 0, its icon";
  // The dialog goes while the manager, the tool and the button still exist, and the old global is
  // put back before the manager leaves scope.
  dialog_.reset();
  g_pUserToolsManager = before;
}

// ---------------------------------------------------------------------------
// New and Edit.

TEST_F(AppearanceDialogTest, NewAddsTheDrawnImageWhichCancelKeeps) {
  struct Case {
    const char* name;
    int editorAnswer;
    int images;
    int selected;
  };
  const Case cases[] = {
      {"the editor's OK adds the image and selects it", ui::dlgid::kOk, 4, 3},
      {"the editor's Cancel adds nothing", ui::dlgid::kCancel, 3, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The list is shared by both cases and the first one adds an image, so it is read afresh from
    // the file to start at three again.
    ASSERT_TRUE(userImages_.LoadFromFile(userFile_.string()));
    CKIVToolbarButton button(kNoImage, -1);
    button.m_bShowImage = true;
    CKIVButtonAppearanceDlg& d = Open(button, &userImages_);
    int runs = 0;
    AnswerEditor(c.editorAnswer, &runs);
    Click(d, ka::kNew);
    // The hook writes through a pointer to `runs`, a local of this iteration, so it must be gone
    // before the iteration ends.
    ui::SetIdleHook(nullptr);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(userImages_.GetCount(), c.images);
    EXPECT_EQ(d.Grid().Buttons().size(), size_t(c.images));
    EXPECT_EQ(d.SelectedImage(), c.selected);
    EXPECT_EQ(d.GetDlgItem(ka::kEdit)->IsEnabled(), c.selected >= 0);
    // The new image goes to the end of the list. With three images of 16 pixels before it, image 3
    // starts at x = 48 of the strip, so (56, 7) is its centre.
    if (c.selected >= 0) {
      ASSERT_NE(d.Grid().m_pSelButton, nullptr);
      EXPECT_EQ(d.Grid().m_pSelButton->GetImage(), c.selected);
      // The new image starts as the button face.
      EXPECT_EQ(userImages_.GetStrip()->GetPixel(16 * 3 + 8, 7) & 0xFFFFFF,
                KIVGlobal().clrBtnFace & 0xFFFFFF);
    }
    Click(d, ui::dlgid::kCancel);
    EXPECT_EQ(userImages_.GetCount(), c.images) << "Cancel keeps what the editor added";
    EXPECT_EQ(Look(button), "IT img=-1 ''");
    EXPECT_TRUE(messages_.empty());
    dialog_.reset();
  }
}

// Runs the real editor and then paints what a user would have painted.
class PaintingAppearanceDlg : public CKIVButtonAppearanceDlg {
 public:
  using CKIVButtonAppearanceDlg::CKIVButtonAppearanceDlg;
  // Notes what the dialog hands over before the editor can change it. After a Cancel it returns
  // false without painting; after OK it makes the top left pixel red, so that the test can tell
  // whether the dialog copied the bitmap back.
  bool RunImageEditor(gfx::Bitmap* bitmap, int bitsPerPixel) override {
    handedCentre = bitmap->GetPixel(8, 7);
    handedCorner = bitmap->GetPixel(0, 0);
    handedBits = bitsPerPixel;
    if (!CKIVButtonAppearanceDlg::RunImageEditor(bitmap, bitsPerPixel)) return false;
    bitmap->SetPixel(0, 0, gfx::Rgb(255, 0, 0));
    return true;
  }
  gfx::Color handedCentre = 0, handedCorner = 0;
  int handedBits = 0;
};

TEST_F(AppearanceDialogTest, EditChangesTheSelectedUserImageThroughTheEditor) {
  struct Case {
    const char* name;
    int editorAnswer;
    bool changed;
  };
  const Case cases[] = {
      {"OK: the image takes the edit", ui::dlgid::kOk, true},
      {"Cancel: the image stays", ui::dlgid::kCancel, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(userImages_.LoadFromFile(userFile_.string()));
    CKIVToolbarButton button(kOpen, -1);
    button.m_bUseUserImage = true;
    button.SetImage(1);
    PaintingAppearanceDlg d(&button, &userImages_, &owner_);
    ASSERT_TRUE(d.Create(&owner_));
    d.Show(ui::sw::kShow);
    t::RunUntilIdle();
    ASSERT_EQ(d.SelectedImage(), 1);
    ASSERT_TRUE(d.GetDlgItem(ka::kEdit)->IsEnabled());
    // Image 1 starts at x = 16, so this is its top left corner, the pixel that
    // PaintingAppearanceDlg turns red after OK. It is read before the click to have the old colour
    // for the Cancel case.
    const gfx::Color before = userImages_.GetStrip()->GetPixel(16, 0);
    int runs = 0;
    AnswerEditor(c.editorAnswer, &runs);
    auto* edit = dynamic_cast<ui::Button*>(d.GetDlgItem(ka::kEdit));
    ASSERT_NE(edit, nullptr);
    edit->Click();
    t::RunUntilIdle();
    ui::SetIdleHook(nullptr);
    EXPECT_EQ(runs, 1);
    // The editor got the selected image (yellow on the face) as it shows.
    EXPECT_EQ(d.handedCentre & 0xFFFFFF, userImages_.GetStrip()->GetPixel(16 + 8, 7) & 0xFFFFFF);
    EXPECT_EQ(d.handedCorner & 0xFFFFFF, before & 0xFFFFFF);
    EXPECT_EQ(d.handedBits, userImages_.GetStripBitCount());
    const gfx::Color after = userImages_.GetStrip()->GetPixel(16, 0) & 0xFFFFFF;
    if (c.changed)
      EXPECT_EQ(after, gfx::Rgb(255, 0, 0) & 0xFFFFFF);
    else
      EXPECT_EQ(after, before & 0xFFFFFF);
    EXPECT_EQ(userImages_.GetCount(), 3);
    EXPECT_TRUE(messages_.empty());
  }
}

// ---------------------------------------------------------------------------
// The bars' customisation menu opens the dialog.

class AppearanceBar : public CKIVToolBar {
 public:
  // The three overrides give the bar a fixed layout, so that the test does not depend on
  // measuring. The buttons are 23 wide with one pixel between them: the first runs from 4 to 27,
  // the second starts at 28.
  void PlaceButtons() override {
    int32_t x = 4;
    for (CKIVToolbarButton* b : m_Buttons) {
      b->m_rect = {x, 2, x + 23, 24};
      x += 24;
    }
  }
  gfx::Size CalcFixedLayout(bool, bool horizontal) override {
    return horizontal ? gfx::Size{400, 28} : gfx::Size{28, 400};
  }
  gfx::Size CalcDynamicLayout(int32_t, uint32_t mode) override {
    return CalcFixedLayout(false, (mode & (ui::lm::kHorz | ui::lm::kHorzDock)) != 0);
  }
};

TEST_F(AppearanceDialogTest, TheCustomisationMenuOpensTheRealDialog) {
  // With nothing installed the bar falls back to the real dialog, which is the case under test.
  // The former value is kept and put back at the end.
  KIVButtonAppearance* installed = SetKIVButtonAppearance(nullptr);
  ASSERT_TRUE(CKIVToolBar::SetUserImages(&userImages_));
  AppearanceBar bar;
  ASSERT_TRUE(bar.CreateEx(&owner_, kiv_tbstyle::kFlat,
                           ui::ws::kChild | ui::ws::kVisible | ui::cbrs::kTop, {1, 1, 1, 1}));
  ASSERT_GE(bar.InsertButton(new CKIVToolbarButton(kOpen, -1)), 0);
  ASSERT_GE(bar.InsertButton(new CKIVToolbarButton(kNoImage, -1)), 0);
  CKIVToolBar::SetCustomizeMode(true);

  struct Case {
    const char* name;
    uint32_t command;  // of the menu
    int selected;
    const char* type;  // typed into the text; null: Cancel
    bool pickUserImage;
    const char* look;
  };
  const Case cases[] = {
      {"Button Appearance... with OK", 16913, 0, "Opened", false, "I img=0 'Opened'"},
      {"Image on a button without one, cancelled: the look goes back", 16914, 1, nullptr, false,
       "T img=-1 'Other'"},
      {"Image and Text on a button without one: a user image picked", 16916, 1, "Other", true,
       "IT img=1 'Other' user"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CKIVToolbarButton* button = bar.GetButton(c.selected);
    ASSERT_NE(button, nullptr);
    // The last two cases work on the same button, so it is put back to text only each time. That
    // is also the look the cancelled case must return to.
    if (c.selected == 1) {
      button->m_bShowImage = false;
      button->m_bShowText = true;
      button->m_strText = "Other";
    }
    std::vector<std::string> opened;
    // OnCustomizeCommand returns only after the dialog's modal run, so the hook plays the user. It
    // refers to locals of this iteration and is removed as soon as the command returns.
    ui::SetIdleHook([&](long) {
      for (ui::Window* w : ui::Window::TopLevelWindows()) {
        auto* d = dynamic_cast<CKIVButtonAppearanceDlg*>(w);
        if (d == nullptr || !d->IsModal() || d->ended()) continue;
        opened.push_back(d->GetDlgItemText(ka::kDescription));
        if (c.type == nullptr) {
          d->EndDialog(ui::dlgid::kCancel);
        } else {
          d->SetDlgItemText(ka::kText, c.type);
          if (c.pickUserImage) {
            if (auto* user = dynamic_cast<ui::Button*>(d->GetDlgItem(ka::kUserImageRadio)))
              user->Click();
            d->Grid().SelectImage(1);
          }
          if (auto* ok = dynamic_cast<ui::Button*>(d->GetDlgItem(ui::dlgid::kOk))) ok->Click();
          // If OK is refused the dialog stays open and the modal run would go on. Ending it here
          // lets the test go on to its checks, where the wrong look or the message shows up as a
          // failure.
          if (!d->ended()) d->EndDialog(ui::dlgid::kCancel);
        }
        return true;
      }
      return false;
    });
    // The menu command acts on the button that is selected in the bar, so the selection has to be
    // set first.
    bar.m_iSelected = c.selected;
    EXPECT_TRUE(bar.OnCustomizeCommand(c.command));
    ui::SetIdleHook(nullptr);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], c.selected == 0 ? "Opens a file" : "Something else");
    EXPECT_EQ(Look(*button), c.look);
    EXPECT_TRUE(messages_.empty());
  }
  CKIVToolBar::SetCustomizeMode(false);
  bar.Destroy();
  // The static member points at the fixture's own list, which goes away with the test, so it is
  // cleared here.
  CKIVToolBar::s_pUserImages = nullptr;
  SetKIVButtonAppearance(installed);
}

// ---------------------------------------------------------------------------
// Under Xvfb: the dialog as a user sees it, with the dialog font's own base
// units and a few user images in its grid.

class AppearanceScreen : public AppearanceDialogTest {
 protected:
  void SetUp() override {
    AppearanceDialogTest::SetUp();
    // The base SetUp measured with fixed units of 6 x 13. After the change the fonts are updated
    // again, so that the dialog opens with the font's real units.
    t::SetDialogBaseUnits({0, 0});
    KIVGlobal().UpdateFonts();
  }
};

TEST_F(AppearanceScreen, UserImagesInTheGrid) {
  if (const std::string why = screencap::MissingForScreenshots(); !why.empty())
    GTEST_SKIP() << why;
  CKIVToolbarButton button(kSave, -1);
  button.m_bUseUserImage = true;
  button.SetImage(1);
  button.m_bShowText = true;
  button.m_strText = "&Save\tCtrl+S";
  // On its own, as the colour dialog's screenshots are taken.
  owner_.Destroy();
  dialog_ = std::make_unique<CKIVButtonAppearanceDlg>(&button, &userImages_, nullptr);
  ASSERT_TRUE(dialog_->Create());
  dialog_->Show(ui::sw::kShow);
  t::RunUntilIdle();
  CKIVButtonAppearanceDlg& d = *dialog_;
  Click(d, ka::kImageAndText);
  // The focus is put in a fixed place, so that the focus mark looks the same in each run of the
  // comparison.
  d.Grid().SetFocus();
  t::RunUntilIdle();
  ASSERT_NE(d.Grid().m_pSelButton, nullptr);
  EXPECT_EQ(screencap::CompareWindowWithScreen(&d, "button_appearance"), "0");
  const std::unique_ptr<gfx::Bitmap> image = d.ComposeImage();
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(gfx::SavePng(*image, "button_appearance.png"));
}

}  // namespace button_appearance_test
