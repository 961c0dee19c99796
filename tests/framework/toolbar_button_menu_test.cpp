// The button menu of the bars in customisation mode: the right click that
// selects a button and tracks the menu, the menu's greying and check marks,
// and the commands it sends back to the bar (reset, copy image, delete,
// appearance, image and text, group), with the new menu button of 16918.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/kiv_command_images.h"
#include "framework/kiv_global_data.h"
#include "framework/kiv_image_list.h"
#include "framework/kiv_menu_button.h"
#include "framework/kiv_toolbar.h"
#include "framework/kiv_toolbar_button.h"
#include "platform/clipboard.h"
#include "platform/control_bar.h"
#include "platform/menu.h"
#include "platform/sound.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "resources/resources.h"
#include "toolbar_fixture.h"

namespace button_menu_test {

// MenuStates walks from kReset to kStartGroup by adding one, so these eight ids must stay
// consecutive. kNewMenu lies outside that walk, and the menu resource checked further down has no
// item for it.
constexpr uint32_t kReset = 16910;
constexpr uint32_t kCopyImage = 16911;
constexpr uint32_t kDelete = 16912;
constexpr uint32_t kAppearance = 16913;
constexpr uint32_t kImage = 16914;
constexpr uint32_t kText = 16915;
constexpr uint32_t kImageAndText = 16916;
constexpr uint32_t kStartGroup = 16917;
constexpr uint32_t kNewMenu = 16918;

// The bar of the tests: its resource gives 40001 40002 | 40003 40004 with
// images 0 to 3; 40100 (no default image) is added after them.
constexpr int32_t kToolbarId = 700;
// This strip is never a bar's own image list. SetUp loads it into userImages_, so image 1 can mean
// green in the standard list and magenta in this one.
constexpr int32_t kUserStripId = 701;
constexpr uint32_t kNoImageCommand = 40100;
// The 5 counts the entries that follow, with the 0 that becomes the separator included. Adding a
// button here means raising it and revising the indices used by the cases below.
constexpr uint16_t kToolbarWords[] = {1, 16, 15, 5, 40001, 40002, 0, 40003, 40004};
const res::TOOLBAR_RESOURCE kToolbars[] = {{kToolbarId, kToolbarWords}};
// 40002 has a prompt but no caption part; 40004 has no string at all.
const res::TEXT_ENTRY kTexts[] = {
    {40001, "Opens a file\nOpen"},
    {40002, "Saves the file"},
    {40003, "Prints\nPrint"},
    {40100, "Something else\nOther"},
};

// Strips of 16 x 15 images, each a square of one ink on grey.
const char* const* StripOf(const char* inks, int which) {
  // The rows and the pointers to them are static because the resource tables keep the bare
  // pointers for the rest of the run. Each value of which has its own slot, filled on its first
  // call; a later call with other inks would still return the first strip.
  static std::vector<std::string> rows[2];
  static std::vector<const char*> pointers[2];
  if (rows[which].empty()) {
    // One letter gives one image: "rgbk" makes rows of 4 * 16 = 64 characters and "ym" rows of 32,
    // which have to match the widths given in Module.
    const size_t images = std::char_traits<char>::length(inks);
    for (int y = 0; y < 15; ++y) {
      std::string row;
      for (size_t i = 0; i < images; ++i)
        for (int x = 0; x < 16; ++x)
          row += (x >= 2 && x < 14 && y >= 2 && y < 13) ? inks[i] : 'w';
      // All 15 rows must be in place before a pointer is taken, since growing the vector can move
      // the strings and leave earlier c_str() results dangling.
      rows[which].push_back(row);
    }
    for (const std::string& row : rows[which])
      pointers[which].push_back(row.c_str());
  }
  return pointers[which].data();
}
// The colours hold red in the low byte, so 'r' is 0x0000FF and 'b' is 0xFF0000. The letter 'w'
// stands for the grey 0xC0C0C0 here, not for white.
constexpr res::INK kInks[] = {{'r', 0x0000FF}, {'g', 0x00FF00}, {'b', 0xFF0000}, {'k', 0x000000},
                              {'y', 0x00FFFF}, {'m', 0xFF00FF}, {'w', 0xC0C0C0}};

// The tables are function statics, so registering and using the module refer to one object whose
// address stays valid until the program ends.
const res::MODULE_RESOURCES& Module() {
  static const res::BITMAP_RESOURCE bitmaps[] = {
      {kToolbarId, res::PIXEL_ART{64, 15, StripOf("rgbk", 0), kInks}},
      {kUserStripId, res::PIXEL_ART{32, 15, StripOf("ym", 1), kInks}},
  };
  static const res::MODULE_RESOURCES module = {"button menu tests", kTexts, {}, {}, bitmaps,
                                               kToolbars,           {},     {}};
  return module;
}

// A bar whose buttons sit side by side from x = 4 (separators 8 wide), and
// which counts its layouts and keeps the states of the menu it tracks.
class MenuTestBar : public CKIVToolBar {
 public:
  // For the bar from MakeBar this gives x ranges 4-27, 28-51, the separator at 52-60, then 61-84,
  // 85-108 and 109-132. The click tests aim by these rectangles, so it has to run again after a
  // button is inserted.
  void PlaceButtons() override {
    int32_t x = 4;
    for (CKIVToolbarButton* b : m_Buttons) {
      const int32_t width = b->IsSeparator() ? 8 : 23;
      b->m_rect = {x, 2, x + width, 24};
      x += width + 1;
    }
  }
  // The length of 400 leaves a long empty end after the last button at x = 132; the right click on
  // the empty end uses x = 390.
  gfx::Size CalcFixedLayout(bool, bool horizontal) override {
    return horizontal ? gfx::Size{400, 28} : gfx::Size{28, 400};
  }
  // Either of the two horizontal flags is enough to get the wide shape; with neither set the bar
  // is 28 wide and 400 high.
  gfx::Size CalcDynamicLayout(int32_t, uint32_t mode) override {
    return CalcFixedLayout(false, (mode & (ui::lm::kHorz | ui::lm::kHorzDock)) != 0);
  }
  // The count goes up before the real layout runs, so a command that lays out twice would show as
  // 2.
  void RecalcBarLayout() override {
    ++relayouts;
    CKIVToolBar::RecalcBarLayout();
  }
  // The states are turned into text as the popup is about to open and before the base class sees
  // the message. The greying must therefore be finished by then, and the record stays valid after
  // the menu is destroyed.
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == ui::msg::kInitMenuPopup) {
      const auto* menu = reinterpret_cast<const ui::Menu*>(wParam);
      shownMenus.push_back(MenuStates(*menu));
    }
    return CKIVToolBar::WindowProc(message, wParam, lParam);
  }

  // The greyed and the checked items of 16910..16917.
  static std::string MenuStates(const ui::Menu& menu) {
    // Each id is added with a space before it, so an image-only first button reads "grey: 16917;
    // check: 16914" and an empty list leaves nothing after its colon.
    std::string grey, check;
    for (uint32_t id = kReset; id <= kStartGroup; ++id) {
      const uint32_t state = menu.GetState(id, ui::mf::kByCommand);
      // A missing item answers with all bits set, so this test must come before the two flag
      // tests; otherwise the item would count as both greyed and checked.
      if (state == 0xFFFFFFFF) return "item " + std::to_string(id) + " missing";
      if (state & ui::mf::kGrayed) grey += " " + std::to_string(id);
      if (state & ui::mf::kChecked) check += " " + std::to_string(id);
    }
    return "grey:" + grey + "; check:" + check;
  }

  // Tests that count the layouts of one command set this back to 0 just before sending it.
  int relayouts = 0;
  std::vector<std::string> shownMenus;
};

// A button that never goes into a bar's saved state.
class UnstoredButton : public CKIVToolbarButton {
 public:
  explicit UnstoredButton(uint32_t command) { m_nCommand = command; }
  // The right click test uses this to get a button that can be selected but is offered no menu.
  bool IsStorable() const override { return false; }
};

// The Button Appearance dialog: answers as told, after an optional edit of
// the button, and remembers what it was asked.
class FakeAppearance : public KIVButtonAppearance {
 public:
  // The pointers are kept to be compared with the expected objects and are not followed later, as
  // a button that was asked about need not outlive the command.
  struct Request {
    CKIVToolbarButton* button;
    CKIVImageList* userImages;
    CKIVToolBar* bar;
    bool menuMode;
  };
  // The request is recorded whatever the answer. The edit runs only on OK, so a cancelled dialog
  // leaves the button as it got it; a null edit makes an empty std::function, which is skipped.
  bool EditButton(CKIVToolbarButton* button, CKIVImageList* userImages, CKIVToolBar* bar,
                  bool menuMode) override {
    requests.push_back({button, userImages, bar, menuMode});
    if (answer && edit) edit(button);
    return answer;
  }
  bool answer = false;
  std::function<void(CKIVToolbarButton*)> edit;
  std::vector<Request> requests;
};

// The list as text: commands, "|" for separators, "menu" for a menu
// button, the selected one in brackets.
std::string Layout(const CKIVToolBar& bar) {
  // A selection of -1 or one past the end matches no index, so no item gets brackets. With 40002
  // selected the usual bar reads "40001 [40002] | 40003 40004 40100".
  std::string out;
  int index = 0;
  for (CKIVToolbarButton* b : bar.GetAllButtons()) {
    if (!out.empty()) out += ' ';
    // The menu button is told apart by its class because its command is 0 and would otherwise
    // print as "0".
    std::string item = b->IsSeparator() ? std::string("|")
                       : dynamic_cast<CKIVToolbarMenuButton*>(b) != nullptr
                           ? std::string("menu")
                           : std::to_string(b->m_nCommand);
    out += index == bar.m_iSelected ? "[" + item + "]" : item;
    ++index;
  }
  return out;
}

// What a button shows: I image, T text, the current image, the caption,
// and "user" for a user image.
std::string Look(const CKIVToolbarButton& b) {
  // The flags and the image are printed separately because they can disagree: "T img=0 'Open'" is
  // a button that has an image but shows only its caption.
  std::string out = b.m_bShowImage && b.m_bShowText ? "IT"
                    : b.m_bShowImage                ? "I"
                    : b.m_bShowText                 ? "T"
                                                    : "-";
  out += " img=" + std::to_string(b.GetImage()) + " '" + b.m_strText + "'";
  if (b.m_bUseUserImage) out += " user";
  return out;
}

// Counts the beeps since the requests were last cleared; other sounds in the list are ignored.
int Beeps() {
  int n = 0;
  for (const std::string& request : ui::testing::EventSoundRequests())
    n += request == "beep";
  return n;
}

// The item rectangle is in client coordinates, while the context menu message carries a screen
// position, hence the conversion at the end.
gfx::Point ScreenCentreOf(const CKIVToolBar& bar, int index) {
  gfx::Rect r;
  bar.GetItemRect(index, &r);
  return bar.ClientToScreen(gfx::Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

// The casts keep the low 16 bits of a signed coordinate, so -1 becomes 0xFFFF in its half and
// positions left of or above the screen origin survive the packing.
ui::LPARAM ScreenLParam(gfx::Point p) {
  return ui::MakeLParam(uint16_t(int16_t(p.x)), uint16_t(int16_t(p.y)));
}

// The bar keeps its resource module, user images and customisation mode in statics, and the
// registry and the dialog are global as well. The fixture sets all of these for each test and puts
// them back afterwards.
class ButtonMenu : public ::testing::Test {
 protected:
  // The module is registered once for the suite; the tests share its id and SetUp only checks that
  // it is valid.
  static void SetUpTestSuite() { module_ = res::RegisterModule(&Module()); }
  static void TearDownTestSuite() { res::UnregisterModule(module_); }

  // The platform is reset first, so that the colours, fonts and clock set next are not undone. The
  // user strip is loaded before the bar class is given the list, and customisation mode comes
  // last, once the frame exists.
  void SetUp() override {
    ui::testing::ResetPlatform();
    KIVGlobal().UpdateSysColors();
    KIVGlobal().UpdateFonts();
    ui::testing::UseManualClock();
    ui::testing::ClearEventSoundRequests();
    ASSERT_NE(module_, res::kNoModule);
    CKIVToolBar::s_nResourceModule = module_;
    KIVCommandImages::Instance().ResetAll();
    ASSERT_TRUE(userImages_.Load(kUserStripId, module_));
    ASSERT_TRUE(CKIVToolBar::SetUserImages(&userImages_));
    // The dialog that was installed before is kept so that TearDown can restore it; dialog_ itself
    // goes away with the fixture.
    previousDialog_ = SetKIVButtonAppearance(&dialog_);
    ASSERT_TRUE(frame_.Make({100, 100, 700, 400}));
    CKIVToolBar::SetCustomizeMode(true);
  }
  void TearDown() override {
    // Removes a hook that a test may have left behind when an assertion ended it early.
    ui::SetIdleHook(nullptr);
    CKIVToolBar::SetCustomizeMode(false);
    SetKIVButtonAppearance(previousDialog_);
    // The static points at userImages_, a member of this fixture, and would dangle once the test
    // object is destroyed.
    CKIVToolBar::s_pUserImages = nullptr;
    CKIVToolBar::s_nResourceModule = res::kProgramModule;
    CKIVToolBar::CleanUpImages();
    KIVCommandImages::Instance().ResetAll();
    ui::testing::ResetPlatform();
  }

  // The bar in the frame: the resource's buttons and 40100 without an
  // image, every button showing its image only, with no caption.
  void MakeBar(MenuTestBar& bar) {
    // The registry outlives the bars: each bar starts from its resource.
    KIVCommandImages::Instance().ResetAll();
    ASSERT_TRUE(bar.CreateEx(&frame_, kiv_tbstyle::kFlat,
                             ui::ws::kChild | ui::ws::kVisible | ui::cbrs::kTop, {1, 1, 1, 1}));
    ASSERT_TRUE(bar.LoadFromResource(kToolbarId));
    // A result below zero means that the button was not inserted. The image -1 is what makes 40100
    // the button without an image in the cases below.
    ASSERT_GE(bar.InsertButton(new CKIVToolbarButton(kNoImageCommand, -1)), 0);
    for (CKIVToolbarButton* b : bar.GetAllButtons()) {
      if (b->IsSeparator()) continue;
      // With the resource captions wiped, a caption seen after a command must have been put there
      // by that command or by the case's own preparation.
      b->m_strText.clear();
      // The flags follow the image, so 40100 with image -1 starts as "T img=-1 ''" while the other
      // four start as "I" with images 0 to 3.
      b->m_bShowImage = b->GetImage() >= 0;
      b->m_bShowText = !b->m_bShowImage;
    }
    if (auto* site = dynamic_cast<ui::ControlBarSite*>(bar.GetParent())) site->RecalcLayout();
    ui::testing::RunUntilIdle();
    // Sets the rectangles once more after the layout has settled, so that clicks land on known
    // positions.
    bar.PlaceButtons();
    // The cases address buttons by index and rely on this order: 0 and 1 are 40001 and 40002, 2 is
    // the separator, 3 and 4 are 40003 and 40004, and 5 is 40100.
    ASSERT_EQ(Layout(bar), "40001 40002 | 40003 40004 40100");
  }

  static inline res::ModuleId module_ = res::kNoModule;
  toolbar_test::HookFrame frame_;
  CKIVImageList userImages_;
  FakeAppearance dialog_;
  KIVButtonAppearance* previousDialog_ = nullptr;
};

// ---------------------------------------------------------------------------
// The commands of the menu.

TEST_F(ButtonMenu, CommandsChangeTheSelectedButton) {
  // Tells which list the clipboard picture is compared with; kNothing means that the text placed
  // there beforehand must still be present.
  enum Copied { kNothing, kStandard, kUser };
  struct Case {
    const char* name;
    uint32_t command;
    int selected;
    // The selected button before the command, and the dialog's answer and
    // edit when it is asked.
    void (*before)(CKIVToolbarButton&);
    bool dialogAnswer;
    void (*dialogEdit)(CKIVToolbarButton*);
    // After: the list with the selection, the selected button's look, the
    // dialog requests, beeps and layouts.
    const char* layout;
    // An empty string means that no button is selected afterwards, as after a delete.
    const char* look;
    int dialogs;
    int beeps;
    int relayouts;
    // The registry's default and user image of the selected command (not
    // checked when both are -2), and what went to the clipboard.
    int defaultImage;
    int userImage;
    Copied copied;
    int copiedImage;
  };
  auto none = [](CKIVToolbarButton&) {};
  auto userImage1Captioned = [](CKIVToolbarButton& b) {
    // The registry holds the user image as a command without a default
    // one would.
    KIVCommandImages::Instance().ResetAll();
    b.m_bUseUserImage = true;
    b.SetImage(1);
    b.m_bShowText = true;
    b.m_strText = "My save";
  };
  // Turns the text-only 40100 into an image-only button, so the reset visibly has to switch it
  // back to its caption. The user image stays on the button, giving "T img=0 'Other' user".
  auto userImage0 = [](CKIVToolbarButton& b) {
    b.m_bUseUserImage = true;
    b.SetImage(0);
    b.m_bShowImage = true;
    b.m_bShowText = false;
  };
  auto userImage1 = [](CKIVToolbarButton& b) {
    b.m_bUseUserImage = true;
    b.SetImage(1);
  };
  auto imageAndOpen = [](CKIVToolbarButton& b) {
    b.m_bShowText = true;
    b.m_strText = "Open";
  };
  // The caption is filled in beforehand so that the cancelled cases can show both it and the
  // text-only flags coming through unchanged.
  auto textOther = [](CKIVToolbarButton& b) { b.m_strText = "Other"; };
  auto givesUserImage1 = [](CKIVToolbarButton* b) {
    b->m_bUseUserImage = true;
    b->SetImage(1);
  };
  // Start group moves the selection with its button: at index 1 the new separator takes 1 and
  // 40002 goes to 2; at index 3 the separator at 2 is removed and 40003 drops to 2. The layout
  // count is 1 even where a look command beeps or its dialog is cancelled, but 0 for a copy and
  // for a cancelled appearance dialog.
  const Case cases[] = {
      {"reset: the user image gives way to the default one, registered again", kReset, 1,
       userImage1Captioned, false, nullptr, "40001 [40002] | 40003 40004 40100",
       "I img=1 'My save'", 0, 0, 1, 1, -1, kNothing, 0},
      {"reset: no default image shows the caption from the resource", kReset, 5, userImage0, false,
       nullptr, "40001 40002 | 40003 40004 [40100]", "T img=0 'Other' user", 0, 0, 1, -1, -1,
       kNothing, 0},
      {"copy: the standard image", kCopyImage, 3, none, false, nullptr,
       "40001 40002 | [40003] 40004 40100", "I img=2 ''", 0, 0, 0, -2, -2, kStandard, 2},
      {"copy: a user image comes from the user list", kCopyImage, 0, userImage1, false, nullptr,
       "[40001] 40002 | 40003 40004 40100", "I img=1 '' user", 0, 0, 0, -2, -2, kUser, 1},
      {"copy: no image leaves the clipboard alone", kCopyImage, 5, none, false, nullptr,
       "40001 40002 | 40003 40004 [40100]", "T img=-1 ''", 0, 0, 0, -2, -2, kNothing, 0},
      {"delete: the button and the selection go", kDelete, 1, none, false, nullptr,
       "40001 | 40003 40004 40100", "", 0, 0, 1, -2, -2, kNothing, 0},
      {"appearance: OK lays out again, an empty caption filled first", kAppearance, 0, none, true,
       nullptr, "[40001] 40002 | 40003 40004 40100", "I img=0 'Open'", 1, 0, 1, -2, -2, kNothing,
       0},
      {"appearance: cancel lays nothing out", kAppearance, 0, none, false, nullptr,
       "[40001] 40002 | 40003 40004 40100", "I img=0 'Open'", 1, 0, 0, -2, -2, kNothing, 0},
      {"image: image and text become image only", kImage, 0, imageAndOpen, false, nullptr,
       "[40001] 40002 | 40003 40004 40100", "I img=0 'Open'", 0, 0, 1, -2, -2, kNothing, 0},
      {"image: no image, the dialog gives one", kImage, 5, textOther, true, givesUserImage1,
       "40001 40002 | 40003 40004 [40100]", "I img=1 'Other' user", 1, 0, 1, -2, -2, kNothing, 0},
      {"image: no image and the dialog cancelled restores the flags", kImage, 5, textOther, false,
       nullptr, "40001 40002 | 40003 40004 [40100]", "T img=-1 'Other'", 1, 0, 1, -2, -2, kNothing,
       0},
      {"text: the caption comes from the resource", kText, 0, none, false, nullptr,
       "[40001] 40002 | 40003 40004 40100", "T img=0 'Open'", 0, 0, 1, -2, -2, kNothing, 0},
      {"text: a command without a string beeps and keeps the image", kText, 4, none, false, nullptr,
       "40001 40002 | 40003 [40004] 40100", "I img=3 ''", 0, 1, 1, -2, -2, kNothing, 0},
      {"text: a prompt without a caption part is no caption", kText, 1, none, false, nullptr,
       "40001 [40002] | 40003 40004 40100", "I img=1 ''", 0, 1, 1, -2, -2, kNothing, 0},
      {"image and text: the caption comes from the resource", kImageAndText, 3, none, false,
       nullptr, "40001 40002 | [40003] 40004 40100", "IT img=2 'Print'", 0, 0, 1, -2, -2, kNothing,
       0},
      {"image and text: no image and the dialog cancelled restores the flags", kImageAndText, 5,
       textOther, false, nullptr, "40001 40002 | 40003 40004 [40100]", "T img=-1 'Other'", 1, 0, 1,
       -2, -2, kNothing, 0},
      {"image and text: no string beeps and leaves the image only", kImageAndText, 4, none, false,
       nullptr, "40001 40002 | 40003 [40004] 40100", "I img=3 ''", 0, 1, 1, -2, -2, kNothing, 0},
      {"start group: a separator before the button, the selection moving along", kStartGroup, 1,
       none, false, nullptr, "40001 | [40002] | 40003 40004 40100", "I img=1 ''", 0, 0, 1, -2, -2,
       kNothing, 0},
      {"start group: the separator before the button goes", kStartGroup, 3, none, false, nullptr,
       "40001 40002 [40003] 40004 40100", "I img=2 ''", 0, 0, 1, -2, -2, kNothing, 0},
      {"start group: the first button has nothing before it", kStartGroup, 0, none, false, nullptr,
       "[40001] 40002 | 40003 40004 40100", "I img=0 ''", 0, 0, 1, -2, -2, kNothing, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MenuTestBar bar;
    MakeBar(bar);
    bar.m_iSelected = c.selected;
    // Taken before the command so that the dialog requests can be compared with the very button
    // that was selected.
    CKIVToolbarButton* selected = bar.GetButton(c.selected);
    ASSERT_NE(selected, nullptr);
    // Read now because the command may remove the button, while the registry is asked about this
    // id afterwards.
    const uint32_t id = selected->m_nCommand;
    // Runs after MakeBar, which resets the registry and the looks and would wipe out the
    // preparation.
    c.before(*selected);
    dialog_.requests.clear();
    dialog_.answer = c.dialogAnswer;
    dialog_.edit = c.dialogEdit;
    ui::testing::ClearEventSoundRequests();
    ASSERT_TRUE(ui::ClipboardOpen(nullptr));
    ASSERT_TRUE(ui::ClipboardEmpty());
    // A known text tells a clipboard left alone from one that was emptied or given a picture.
    ASSERT_TRUE(ui::ClipboardPutText("before"));
    ASSERT_TRUE(ui::ClipboardClose());
    bar.relayouts = 0;

    // The command counts as handled even when it only beeps, finds no image to copy or has its
    // dialog cancelled; the effects are checked separately below.
    EXPECT_TRUE(bar.OnCustomizeCommand(c.command));

    EXPECT_EQ(Layout(bar), c.layout);
    // After a delete the selection matches no button, so GetButton gives null and the look is
    // compared as an empty string.
    const CKIVToolbarButton* after = bar.GetButton(bar.m_iSelected);
    EXPECT_EQ(after != nullptr ? Look(*after) : std::string(), c.look);
    ASSERT_EQ(int(dialog_.requests.size()), c.dialogs);
    for (const FakeAppearance::Request& r : dialog_.requests) {
      EXPECT_EQ(r.button, selected);
      EXPECT_EQ(r.userImages, &userImages_);
      EXPECT_EQ(r.bar, &bar);
      EXPECT_FALSE(r.menuMode);
    }
    EXPECT_EQ(Beeps(), c.beeps);
    EXPECT_EQ(bar.relayouts, c.relayouts);
    // The marker is -2 because -1 is a real answer of the registry: after the reset of 40100 both
    // images are expected to be -1.
    if (c.defaultImage != -2 || c.userImage != -2) {
      EXPECT_EQ(KIVCommandImages::Instance().GetCmdImage(id, false), c.defaultImage);
      EXPECT_EQ(KIVCommandImages::Instance().GetCmdImage(id, true), c.userImage);
    }
    if (c.copied == kNothing) {
      // A clipboard without text yields "" here and fails the comparison, so emptying it counts as
      // a change too.
      EXPECT_EQ(ui::ClipboardGetText().value_or(""), "before");
    } else {
      // The old text must be gone, which shows that the copy emptied the clipboard before adding
      // its picture.
      EXPECT_FALSE(ui::ClipboardHas(ui::kClipboardText));
      const std::unique_ptr<gfx::Bitmap> got = ui::ClipboardGetBitmap();
      ASSERT_NE(got, nullptr);
      const CKIVImageList& from = c.copied == kUser ? userImages_ : CKIVToolBar::s_Images;
      // The middle of the image's square and its grey border.
      for (gfx::Point p : {gfx::Point{8, 7}, gfx::Point{0, 0}})
        EXPECT_EQ(got->GetPixel(p.x, p.y), from.GetStrip()->GetPixel(16 * c.copiedImage + p.x, p.y))
            << p.x << "," << p.y;
    }
    // The arrow cursor is back after the wait.
    EXPECT_NE(ui::GetCursor(), ui::LoadStandardCursor(ui::cursor_id::kWait));
    bar.Destroy();
  }
}

TEST_F(ButtonMenu, CommandsNeedASelectionAndTheModeExceptTheNewMenu) {
  struct Case {
    const char* name;
    uint32_t command;
    bool customizing;
    int selected;
    bool handled;
    const char* layout;
  };
  // 16909 and 16919 are the nearest ids outside the range, and 6 is the first index past the six
  // items of the bar. The new menu needs a selection like the rest but works without the mode.
  const Case cases[] = {
      {"below the menu's commands", 16909, true, 1, false, "40001 [40002] | 40003 40004 40100"},
      {"above the menu's commands", 16919, true, 1, false, "40001 [40002] | 40003 40004 40100"},
      {"no selection", kDelete, true, -1, false, "40001 40002 | 40003 40004 40100"},
      {"a selection past the end", kDelete, true, 6, false, "40001 40002 | 40003 40004 40100"},
      {"outside customisation", kDelete, false, 1, false, "40001 [40002] | 40003 40004 40100"},
      {"new menu without a selection", kNewMenu, true, -1, false,
       "40001 40002 | 40003 40004 40100"},
      {"new menu outside customisation", kNewMenu, false, 1, true,
       "40001 [menu] 40002 | 40003 40004 40100"},
  };
  // The dialog would accept, so a new menu command that wrongly got through would show up as an
  // extra button in the list.
  dialog_.answer = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MenuTestBar bar;
    MakeBar(bar);
    CKIVToolBar::SetCustomizeMode(c.customizing);
    // Set after the mode, so that the command meets exactly the selection of the case.
    bar.m_iSelected = c.selected;
    EXPECT_EQ(bar.OnCustomizeCommand(c.command), c.handled);
    EXPECT_EQ(Layout(bar), c.layout);
    // The inserted menu button has its popup open, which has to be closed before the bar is
    // destroyed.
    for (CKIVToolbarButton* b : bar.GetAllButtons())
      b->OnCancel();
    bar.Destroy();
  }
}

TEST_F(ButtonMenu, CommandMessagesReachTheBar) {
  MenuTestBar bar;
  MakeBar(bar);
  bar.m_iSelected = 3;
  // A command from a control (lParam set) is not the menu's.
  bar.Send(ui::msg::kCommand, kDelete, reinterpret_cast<ui::LPARAM>(&frame_));
  EXPECT_EQ(Layout(bar), "40001 40002 | [40003] 40004 40100");
  bar.Send(ui::msg::kCommand, kDelete, 0);
  EXPECT_EQ(Layout(bar), "40001 40002 | 40004 40100");
}

TEST_F(ButtonMenu, NewMenuButtonIsInsertedOnOkOnly) {
  struct Case {
    const char* name;
    bool answer;
    const char* layout;
  };
  // The new button takes index 3 and pushes 40003 to 4, so it lands after the separator, inside
  // the second group.
  const Case cases[] = {
      {"OK: inserted at the selection, selected, its popup open", true,
       "40001 40002 | [menu] 40003 40004 40100"},
      {"cancel: nothing", false, "40001 40002 | [40003] 40004 40100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MenuTestBar bar;
    MakeBar(bar);
    bar.m_iSelected = 3;
    dialog_.requests.clear();
    dialog_.answer = c.answer;
    // The fake dialog applies this on OK only, so the caption "Fonts" can reach the bar in the
    // first case alone.
    dialog_.edit = [](CKIVToolbarButton* b) { b->m_strText = "Fonts"; };
    bar.relayouts = 0;

    EXPECT_TRUE(bar.OnCustomizeCommand(kNewMenu));

    EXPECT_EQ(Layout(bar), c.layout);
    ASSERT_EQ(dialog_.requests.size(), 1u);
    const FakeAppearance::Request& asked = dialog_.requests[0];
    EXPECT_EQ(asked.bar, &bar);
    EXPECT_EQ(asked.userImages, &userImages_);
    EXPECT_FALSE(asked.menuMode);
    EXPECT_EQ(bar.relayouts, c.answer ? 1 : 0);
    if (c.answer) {
      auto* made = dynamic_cast<CKIVToolbarMenuButton*>(bar.GetButton(3));
      ASSERT_NE(made, nullptr);
      // The dialog worked on the same object that was then inserted, not on a copy; that is how
      // the caption got onto the bar's button.
      EXPECT_EQ(asked.button, made);
      // Without an image the new button shows its text only, and its command stays 0 because it
      // opens a popup instead of sending one.
      EXPECT_EQ(Look(*made), "T img=-1 'Fonts'");
      EXPECT_EQ(made->m_nCommand, 0u);
      EXPECT_TRUE(made->IsPopupOpen());
      made->OnCancel();
    }
    bar.Destroy();
  }
}

// ---------------------------------------------------------------------------
// The menu's greying and check marks.

TEST_F(ButtonMenu, PrepareButtonMenuGreysAndChecks) {
  struct Case {
    const char* name;
    int index;
    bool showImage;
    bool showText;
    bool textUnder;
    bool vertical;
    bool menuMode;
    // The marker 1 leaves the command alone, since 0 and 0xFFFFFFFF are both values under test.
    uint32_t command;  // 1: the button's own
    const char* states;
  };
  // Most cases use index 1, which has a plain button before it, so start group is neither greyed
  // nor checked there. Index 0 has nothing before it, and index 3 follows the separator.
  const Case cases[] = {
      {"image only", 1, true, false, false, false, false, 1, "grey:; check: 16914"},
      {"text only", 1, false, true, false, false, false, 1, "grey: 16911; check: 16915"},
      {"image and text", 1, true, true, false, false, false, 1, "grey:; check: 16916"},
      {"neither counts as image", 1, false, false, false, false, false, 1,
       "grey: 16911; check: 16914"},
      {"text under the image on a horizontal bar", 1, true, false, true, false, false, 1,
       "grey: 16914; check: 16916"},
      {"text under the image counts for nothing on a vertical bar", 1, true, false, true, true,
       false, 1, "grey:; check: 16914"},
      {"no image to copy", 5, true, false, false, false, false, 1, "grey: 16911; check: 16914"},
      {"command 0 has no default", 1, true, false, false, false, false, 0,
       "grey: 16910; check: 16914"},
      {"command -1 has no default", 1, true, false, false, false, false, 0xFFFFFFFF,
       "grey: 16910; check: 16914"},
      {"the first button starts no group", 0, true, false, false, false, false, 1,
       "grey: 16917; check: 16914"},
      {"a separator before the button checks the group", 3, true, false, false, false, false, 1,
       "grey:; check: 16914 16917"},
      {"a menu-mode bar greys the looks", 1, true, false, false, false, true, 1,
       "grey: 16914 16915 16916; check: 16916"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MenuTestBar bar;
    MakeBar(bar);
    // Changing the style after MakeBar turns the bar vertical without placing it anew; the
    // text-under-image rule depends on this orientation.
    if (c.vertical)
      bar.SetBarStyle((bar.GetBarStyle() & ~ui::cbrs::kOrientHorz) | ui::cbrs::kAlignLeft);
    bar.m_bMenuMode = c.menuMode;
    CKIVToolbarButton* b = bar.GetButton(c.index);
    ASSERT_NE(b, nullptr);
    b->m_bShowImage = c.showImage;
    b->m_bShowText = c.showText;
    b->m_bTextUnderImage = c.textUnder;
    if (c.command != 1) b->m_nCommand = c.command;

    std::unique_ptr<ui::Menu> menu = ui::Menu::Load(16102);
    ASSERT_NE(menu, nullptr);
    // The popup belongs to the loaded menu, so menu has to stay alive for as long as popup is
    // used.
    ui::Menu* popup = menu->GetSubMenu(0);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(bar.PrepareButtonMenu(b, popup));
    EXPECT_EQ(MenuTestBar::MenuStates(*popup), c.states);
    // A menu-mode bar shows every caption.
    EXPECT_EQ(b->m_bShowText, c.menuMode || c.showText);
    bar.Destroy();
  }
}

TEST_F(ButtonMenu, MenuResourceHoldsTheCommandsInOrder) {
  std::unique_ptr<ui::Menu> menu = ui::Menu::Load(16102);
  ASSERT_NE(menu, nullptr);
  ui::Menu* popup = menu->GetSubMenu(0);
  ASSERT_NE(popup, nullptr);
  std::string items;
  for (int i = 0; i < popup->GetItemCount(); ++i) {
    // Items are read by position because the separators have no command of their own to look them
    // up by.
    const uint32_t state = popup->GetState(uint32_t(i), ui::mf::kByPosition);
    items += (state & ui::mf::kSeparator) ? std::string("-")
                                          : std::to_string(popup->GetItemId(i)) + " " +
                                                popup->GetString(uint32_t(i), ui::mf::kByPosition);
    items += "\n";
  }
  // Delete at position 2 is also what the test that clicks an item relies on, so reordering the
  // menu affects both.
  EXPECT_EQ(items,
            "16910 &Reset to Default\n16911 &Copy Button Image\n16912 &Delete\n-\n"
            "16913 &Button Appearance...\n16914 &Image\n16915 &Text\n16916 Image &and Text\n-\n"
            "16917 &Start Group\n");
}

// ---------------------------------------------------------------------------
// The right click.

TEST_F(ButtonMenu, RightClickSelectsAndShowsTheMenu) {
  struct Case {
    const char* name;
    int index;  // -1: the bar's empty end
    void (*prepare)(MenuTestBar&);
    int selected;
    const char* menu;  // null: no menu
    int beeps;
  };
  auto plain = [](MenuTestBar&) {};
  // Each case starts with button 0 selected. An expected 3 or -1 is therefore a change made by the
  // click, and the 0 of the locked bar shows that its selection was left alone.
  const Case cases[] = {
      {"a plain button", 3, plain, 3, "grey:; check: 16914 16917", 0},
      {"a fixed image cannot be reset", 1,
       [](MenuTestBar& bar) { bar.GetButton(1)->m_bFixedImage = true; }, 1,
       "grey: 16910; check: 16914", 0},
      {"the empty end of the bar selects nothing", -1, plain, -1, nullptr, 0},
      {"a button that is not customisable is deselected", 1,
       [](MenuTestBar& bar) { bar.GetButton(1)->m_nCommand = 0xF000; }, -1, nullptr, 0},
      {"a button that is not stored stays selected without a menu", 6,
       [](MenuTestBar& bar) {
         ASSERT_EQ(bar.InsertButton(new UnstoredButton(40200)), 6);
         bar.PlaceButtons();
       },
       6, nullptr, 0},
      {"a locked bar beeps and keeps its selection", 3,
       [](MenuTestBar& bar) { bar.m_bLocked = true; }, 0, nullptr, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MenuTestBar bar;
    MakeBar(bar);
    c.prepare(bar);
    bar.m_iSelected = 0;
    ui::testing::ClearEventSoundRequests();
    // Puts the focus elsewhere first, so that finding it on the bar afterwards can only come from
    // the click.
    frame_.SetFocus();
    const gfx::Point at =
        c.index >= 0 ? ScreenCentreOf(bar, c.index) : bar.ClientToScreen(gfx::Point{390, 12});
    // Has to be set up before the message is sent, because tracking a menu runs its own loop and
    // Send does not return until the menu is closed.
    toolbar_test::WhileMenuIsUp([] { ui::EndMenu(); });

    bar.Send(ui::msg::kContextMenu, reinterpret_cast<ui::WPARAM>(&bar), ScreenLParam(at));
    ui::testing::RunUntilIdle();

    EXPECT_EQ(bar.m_iSelected, c.selected);
    if (c.menu != nullptr) {
      ASSERT_EQ(bar.shownMenus.size(), 1u);
      EXPECT_EQ(bar.shownMenus[0], c.menu);
    } else {
      EXPECT_TRUE(bar.shownMenus.empty());
    }
    EXPECT_EQ(Beeps(), c.beeps);
    // Only an unlocked bar takes the focus.
    EXPECT_EQ(ui::Window::GetFocus() == &bar, c.beeps == 0);
    // Nothing was chosen: every button stays.
    EXPECT_EQ(bar.GetCount(), c.index == 6 ? 7 : 6);
    // Where no menu appears the hook is still waiting, and it must not carry over into the next
    // case.
    ui::SetIdleHook(nullptr);
    bar.Destroy();
  }
}

TEST_F(ButtonMenu, ChosenItemRunsOnTheClickedButton) {
  MenuTestBar bar;
  MakeBar(bar);
  // "&Delete" is the menu's third item.
  toolbar_test::WhileMenuIsUp([] {
    std::vector<ui::Window*> windows = ui::TrackingMenuWindows();
    // The 0 is the outermost menu and the 2 the item's position, counted from zero. The click goes
    // to the middle of that rectangle.
    const gfx::Rect r = ui::TrackingMenuItemRect(0, 2);
    ui::testing::Click(windows[0], gfx::Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  });
  // No button is selected beforehand, so the deletion of 40004 at index 4 depends on the right
  // click selecting it first.
  bar.Send(ui::msg::kContextMenu, reinterpret_cast<ui::WPARAM>(&bar),
           ScreenLParam(ScreenCentreOf(bar, 4)));
  ui::testing::RunUntilIdle();
  EXPECT_EQ(Layout(bar), "40001 40002 | 40003 40100");
  // The count is not reset after MakeBar, so this also requires that building the bar adds no
  // layouts of its own to it.
  EXPECT_EQ(bar.relayouts, 1);
}

TEST_F(ButtonMenu, KeyboardRequestOpensAtTheBarsCorner) {
  MenuTestBar bar;
  MakeBar(bar);
  // Starting from another selection shows that the menu goes to the button under the corner and
  // not to the one selected before.
  bar.m_iSelected = 3;
  gfx::Rect menuRect{};
  // The position is read while the menu is still up, as its window is gone once tracking ends.
  toolbar_test::WhileMenuIsUp([&menuRect] {
    menuRect = ui::TrackingMenuWindows()[0]->GetWindowRect();
    ui::EndMenu();
  });
  // The position (-1, -1), packed as 0xFFFF in both halves, is how the context menu message says
  // that it came from the keyboard.
  bar.Send(ui::msg::kContextMenu, reinterpret_cast<ui::WPARAM>(&bar),
           ScreenLParam(gfx::Point{-1, -1}));
  ui::testing::RunUntilIdle();
  // Client (5, 5) lies on the first button, which the menu is for.
  const gfx::Point corner = bar.ClientToScreen(gfx::Point{5, 5});
  EXPECT_EQ(menuRect.left, corner.x);
  EXPECT_EQ(menuRect.top, corner.y);
  EXPECT_EQ(bar.m_iSelected, 0);
  ASSERT_EQ(bar.shownMenus.size(), 1u);
  // Start group is greyed because the menu is for the first button; for the earlier selection at
  // index 3 it would have been checked instead.
  EXPECT_EQ(bar.shownMenus[0], "grey: 16917; check: 16914");
}

}  // namespace button_menu_test
