// The framework's dialog base with a popup menu open for it: keys, clicks
// and moves go through the pre-translation chain as a user's would, and
// reach the popup before the dialog's controls; accelerators close the
// popup instead of running, or run user tools; the caption stays active
// while a window that keeps it so is the active one.
#include "framework/kiv_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/kiv_commands_usage.h"
#include "framework/kiv_global_data.h"
#include "framework/kiv_menu_button.h"
#include "framework/kiv_popup_menu.h"
#include "framework/kiv_popup_menu_bar.h"
#include "framework/kiv_toolbar.h"
#include "framework/kiv_user_tools.h"
#include "platform/control_bar.h"
#include "platform/controls_basic.h"
#include "platform/controls_lists.h"
#include "platform/dialog.h"
#include "platform/menu.h"
#include "platform/mini_frame.h"
#include "platform/runtime_class.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "resources/accelerators.h"
#include "support/dock_frame.h"
#include "toolbar_fixture.h"

// Named, so that nothing here meets the helpers of the test files built
// with this one.
namespace dialog_base_test {

using Item = toolbar_test::MenuItem;
using toolbar_test::OpenPopups;
using ui::testing::Button;

constexpr int kEditId = 100;
constexpr int kListId = 101;
constexpr int kBarId = 102;
constexpr uint32_t kRotate = 33001;
constexpr uint32_t kSkew = 33002;
constexpr uint32_t kHorizontal = 33003;
constexpr uint32_t kVertical = 33004;
constexpr uint32_t kMirror = 33005;
constexpr uint32_t kKern = 33010;
constexpr uint32_t kToolsPlaceholder = 33345;
constexpr uint32_t kFirstTool = 5000;
constexpr uint32_t kLastTool = 5007;

// The screen of every case: 1024 x 768 with a panel along the bottom.
const ui::ScreenArea kScreen{{0, 0, 1024, 768}, {0, 0, 1024, 740}, true};

// The popup's items: 0 Rotate, 1 Skew, 2 Flip (a sub-menu), 3 a separator,
// 4 Mirror.
const std::vector<Item> kItems = {
    {kRotate, "&Rotate", {}},
    {kSkew, "&Skew", {}},
    {0, "&Flip", {{kHorizontal, "&Horizontal", {}}, {kVertical, "&Vertical", {}}}},
    {},
    {kMirror, "&Mirror", {}},
};

// Controls that note the input they are given.
template <typename Base>
class Recording : public Base {
 public:
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    switch (message) {
      case ui::msg::kKeyDown:
      case ui::msg::kSysKeyDown:
      case ui::msg::kSysKeyUp:
      case ui::msg::kMouseMove:
      case ui::msg::kLButtonDown:
      case ui::msg::kRButtonDown:
      case ui::msg::kMButtonDown:
        got.push_back(message);
        break;
      default:
        break;
    }
    return Base::WindowProc(message, wParam, lParam);
  }
  int Count(uint32_t message) const { return int(std::count(got.begin(), got.end(), message)); }
  std::vector<uint32_t> got;
};

// A transform panel: an edit, a list of four entries and a bar along the
// bottom; it notes the commands that reach it and the input it is given
// itself.
class PanelDialog : public CKIVDialog {
 public:
  PanelDialog() : CKIVDialog(Template()) {
    BindControl(kEditId, &edit);
    BindControl(kListId, &list);
  }
  ~PanelDialog() override {
    if (ui::IsWindow(this)) Destroy();
  }
  bool OnInitDialog() override {
    for (const char* entry : {"Scale", "Rotate", "Skew", "Move"})
      list.AddString(entry);
    return CKIVDialog::OnInitDialog();
  }
  // Notes the commands of menus and keys; OK and Cancel keep their usual
  // handling.
  bool OnCommand(int commandId, int code, ui::Window* control) override {
    if (CKIVDialog::OnCommand(commandId, code, control)) return true;
    if (control != nullptr || commandId <= ui::dlgid::kHelp) return false;
    commands.push_back(uint32_t(commandId));
    return true;
  }
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message >= ui::msg::kRegisteredFirst) registered.push_back({message, wParam, lParam});
    if (message == ui::msg::kLButtonDown || message == ui::msg::kRButtonDown ||
        message == ui::msg::kMButtonDown || message == ui::msg::kNcLButtonDown)
      clicks.push_back(message);
    return CKIVDialog::WindowProc(message, wParam, lParam);
  }

  Recording<ui::Edit> edit;
  Recording<ui::ListBox> list;
  std::vector<uint32_t> commands;
  std::vector<toolbar_test::SentMessage> registered;
  std::vector<uint32_t> clicks;

 private:
  static ui::DialogTemplate Template() {
    ui::DialogTemplate t;
    t.caption = "Transform";
    t.style |= ui::ws::kVisible;
    // 300 x 260 pixels at the tests' base units: room for the popup and its
    // shadow on the left, the controls on the right.
    t.units = {0, 0, 200, 160};
    t.items.push_back(ui::dlgitem::EditBox(kEditId, {120, 10, 70, 14}));
    t.items.push_back(ui::dlgitem::ListBox(kListId, {120, 30, 70, 60}));
    return t;
  }
};

// A user tool whose launch is only counted.
class FakeTool : public CKIVUserTool {
 public:
  static const ui::RuntimeClass* Class() {
    static const ui::RuntimeClass* cls =
        ui::RegisterRuntimeClass("DialogBaseFakeTool", CKIVUserTool::Class(), 1,
                                 [] { return static_cast<ui::RuntimeObject*>(new FakeTool); });
    return cls;
  }
  bool Run() override {
    ++launches;
    return true;
  }
  static inline int launches = 0;
};

class DialogBaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedAnimation_ = CKIVToolBar::s_nMenuAnimation;
    savedShadows_ = CKIVToolBar::s_bMenuShadows;
    ui::testing::ResetPlatform();
    KIVGlobal().UpdateSysColors();
    KIVGlobal().UpdateFonts();
    ui::testing::UseManualClock();
    ui::testing::SetScreens({kScreen});
    ui::testing::SetDialogBaseUnits({6, 13});
    CKIVToolbarMenuButton::Class();
    CKIVToolBar::s_nMenuAnimation = 0;
    CKIVToolBar::s_bMenuShadows = true;
    KIVCommandsUsage().ClearCounts();
    FakeTool::launches = 0;
    dialog_ = std::make_unique<PanelDialog>();
    ASSERT_TRUE(dialog_->Create(nullptr));
    ui::testing::RunUntilIdle();
  }
  void TearDown() override {
    CloseAll();
    if (CKIVToolBar::IsCustomizeMode()) CKIVToolBar::SetCustomizeMode(false);
    dialog_.reset();
    CKIVToolBar::s_nMenuAnimation = savedAnimation_;
    CKIVToolBar::s_bMenuShadows = savedShadows_;
    KIVCommandsUsage().ClearCounts();
    ui::testing::ResetInput();
    ui::testing::ResetPlatform();
  }

  // Opens the popup for the dialog at a point of its client area, its
  // commands going to the dialog.
  CKIVPopupMenu* OpenPopup(gfx::Point client = {10, 10}) {
    const gfx::Point at = dialog_->ClientToScreen(client);
    auto* popup = new CKIVPopupMenu;
    if (!popup->Create(dialog_.get(), at.x, at.y, toolbar_test::BuildMenu(kItems), false, true))
      return nullptr;
    ui::testing::RunUntilIdle();
    return popup;
  }

  // Closing a popup closes its sub-menus: each is looked up before it is
  // destroyed.
  static void CloseAll() {
    for (CKIVPopupMenu* popup : OpenPopups())
      if (ui::IsWindow(popup)) popup->Destroy();
  }

  // Whether the popup is still open (and still the dialog's).
  static bool IsOpen(const CKIVPopupMenu* popup) {
    for (CKIVPopupMenu* p : OpenPopups())
      if (p == popup) return CKIVDialog::GetActivePopupMenu() == popup;
    return false;
  }

  static void Press(uint32_t key) {
    ui::testing::KeyDown(key);
    ui::testing::KeyUp(key);
    ui::testing::RunUntilIdle();
  }
  static void ClickAt(Button button, gfx::Point screen) {
    ui::testing::MouseDown(button, screen);
    ui::testing::MouseUp(button, screen);
    ui::testing::RunUntilIdle();
  }
  gfx::Point OverList() const {
    const gfx::Rect r = dialog_->list.GetWindowRect();
    return {r.left + 10, r.bottom - 5};
  }
  // A point of the dialog's client area away from the popup and controls.
  gfx::Point OverDialog() const { return dialog_->ClientToScreen(gfx::Point{40, 230}); }

  std::unique_ptr<PanelDialog> dialog_;
  int savedAnimation_ = 0;
  bool savedShadows_ = true;
};

// The menu's keys move through the popup; the list box and the edit, which
// take the arrows otherwise, see none of them. Escape closes the popup, not
// the dialog.
TEST_F(DialogBaseTest, ArrowsMoveThroughThePopupAndNotThroughTheControls) {
  struct Case {
    const char* name;
    int focus;  // the control with the focus
    uint32_t key;
    bool popup;         // a popup is open when the key is pressed
    int listSelection;  // afterwards
    uint32_t caret;     // the edit's caret afterwards
    int highlighted;    // the popup's highlighted item afterwards (-2: no popup open)
    bool dialogEnded;
  } const cases[] = {
      {"Down in the list, no popup", kListId, ui::vk::kDown, false, 2, 1, -2, false},
      {"Right in the edit, no popup", kEditId, ui::vk::kRight, false, 1, 2, -2, false},
      {"Down in the list, popup open", kListId, ui::vk::kDown, true, 1, 1, 0, false},
      {"Up in the list, popup open", kListId, ui::vk::kUp, true, 1, 1, 4, false},
      {"End in the edit, popup open", kEditId, ui::vk::kEnd, true, 1, 1, 4, false},
      {"Right in the edit, popup open", kEditId, ui::vk::kRight, true, 1, 1, -1, false},
      {"Escape, popup open", kListId, ui::vk::kEscape, true, 1, 1, -2, false},
      {"Escape, no popup", kListId, ui::vk::kEscape, false, 1, 1, -2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialog_.reset();
    dialog_ = std::make_unique<PanelDialog>();
    ASSERT_TRUE(dialog_->Create(nullptr));
    dialog_->list.SetCurSel(1);
    dialog_->edit.SetText("abcd");
    dialog_->GotoDlgCtrl(dialog_->GetDlgItem(c.focus));
    dialog_->edit.SetSel(1, 1);
    ui::testing::RunUntilIdle();
    CKIVPopupMenu* popup = c.popup ? OpenPopup() : nullptr;
    if (c.popup) {
      ASSERT_NE(popup, nullptr);
      ASSERT_TRUE(IsOpen(popup));
    }
    dialog_->edit.got.clear();
    dialog_->list.got.clear();

    Press(c.key);

    EXPECT_EQ(dialog_->list.GetCurSel(), c.listSelection);
    uint32_t start = 0;
    uint32_t end = 0;
    dialog_->edit.GetSel(&start, &end);
    EXPECT_EQ(end, c.caret);
    EXPECT_EQ(dialog_->ended(), c.dialogEnded);
    if (c.highlighted == -2) {
      EXPECT_TRUE(OpenPopups().empty());
      EXPECT_EQ(CKIVDialog::GetActivePopupMenu(), nullptr);
    } else {
      ASSERT_TRUE(IsOpen(popup));
      EXPECT_EQ(popup->GetMenuBar()->GetHighlightedButton(), c.highlighted);
    }
    if (c.popup) {
      EXPECT_EQ(dialog_->edit.Count(ui::msg::kKeyDown) + dialog_->list.Count(ui::msg::kKeyDown), 0)
          << "the controls saw the key";
    }
    CloseAll();
  }
}

// Alt alone closes the open popup and the control under the focus never
// sees it; releasing Alt over an open popup is swallowed too.
TEST_F(DialogBaseTest, AltAloneClosesThePopup) {
  dialog_->GotoDlgCtrl(&dialog_->edit);
  CKIVPopupMenu* popup = OpenPopup();
  ASSERT_NE(popup, nullptr);
  dialog_->edit.got.clear();
  ui::testing::KeyDown(ui::vk::kMenu);
  ui::testing::RunUntilIdle();
  EXPECT_TRUE(OpenPopups().empty());
  EXPECT_EQ(CKIVDialog::GetActivePopupMenu(), nullptr);
  EXPECT_EQ(dialog_->edit.Count(ui::msg::kSysKeyDown), 0);
  // The popup is gone: the release goes on to the control.
  ui::testing::KeyUp(ui::vk::kMenu);
  ui::testing::RunUntilIdle();
  EXPECT_EQ(dialog_->edit.Count(ui::msg::kSysKeyUp), 1);

  // Alt held while the popup opens: its release leaves the popup open and
  // reaches nothing.
  ui::testing::KeyDown(ui::vk::kMenu);
  ui::testing::RunUntilIdle();
  popup = OpenPopup();
  ASSERT_NE(popup, nullptr);
  dialog_->edit.got.clear();
  ui::testing::KeyUp(ui::vk::kMenu);
  ui::testing::RunUntilIdle();
  EXPECT_TRUE(IsOpen(popup));
  EXPECT_EQ(dialog_->edit.Count(ui::msg::kSysKeyUp), 0);
}

// Clicks with the popup open: on its shadow (a part of the popup's window)
// the popup closes, the dialog takes the focus and nothing of the click
// reaches the dialog; elsewhere the popup closes and the click goes on to
// what lies under it.
TEST_F(DialogBaseTest, AClickOnTheShadowClosesThePopupAndStopsThere) {
  enum Where { kRightShadow, kBottomShadow, kDialogArea, kList, kCaption };
  struct Case {
    const char* name;
    Button button;
    Where where;
    bool reachesDialog;  // the press reaches the dialog's own window
    bool reachesList;
  } const cases[] = {
      {"left on the right shadow", Button::kLeft, kRightShadow, false, false},
      {"left on the bottom shadow", Button::kLeft, kBottomShadow, false, false},
      {"right on the bottom shadow", Button::kRight, kBottomShadow, false, false},
      {"middle on the right shadow", Button::kMiddle, kRightShadow, false, false},
      {"left on the dialog", Button::kLeft, kDialogArea, true, false},
      {"right on the dialog", Button::kRight, kDialogArea, true, false},
      {"left on the list", Button::kLeft, kList, false, true},
      {"left on the caption", Button::kLeft, kCaption, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialog_->GotoDlgCtrl(&dialog_->edit);
    CKIVPopupMenu* popup = OpenPopup();
    ASSERT_NE(popup, nullptr);
    const int shadow = popup->GetShadowSize();
    ASSERT_GT(shadow, 0) << "the shadow fits within the dialog";
    const gfx::Rect r = popup->GetWindowRect();
    gfx::Point at;
    switch (c.where) {
      case kRightShadow:
        at = {r.right - 1, (r.top + r.bottom) / 2};
        ASSERT_EQ(popup->HitTest(at), CKIVPopupMenu::kHitRightShadow);
        break;
      case kBottomShadow:
        at = {(r.left + r.right) / 2, r.bottom - 1};
        ASSERT_EQ(popup->HitTest(at), CKIVPopupMenu::kHitBottomShadow);
        break;
      case kDialogArea:
        at = OverDialog();
        break;
      case kList:
        at = OverList();
        break;
      case kCaption: {
        const gfx::Rect w = dialog_->GetWindowRect();
        at = {w.right - 40, w.top + 8};
        break;
      }
    }
    dialog_->clicks.clear();
    dialog_->list.got.clear();

    ClickAt(c.button, at);

    EXPECT_TRUE(OpenPopups().empty());
    EXPECT_EQ(CKIVDialog::GetActivePopupMenu(), nullptr);
    EXPECT_EQ(!dialog_->clicks.empty(), c.reachesDialog);
    EXPECT_EQ(dialog_->list.Count(ui::msg::kLButtonDown) > 0, c.reachesList);
    if (c.where == kRightShadow || c.where == kBottomShadow) {
      ui::Window* focus = ui::Window::GetFocus();
      EXPECT_TRUE(focus == dialog_.get() || (focus != nullptr && focus->IsChildOf(dialog_.get())));
    }
  }
}

// Presses a chord: the modifier (vk::kMenu for Alt, vk::kControl) goes
// down, then `between` runs (a popup opens), then the key is pressed and
// both are released.
template <typename F>
void PressChord(uint32_t modifier, uint32_t key, F&& between) {
  ui::testing::KeyDown(modifier);
  ui::testing::RunUntilIdle();
  between();
  ui::testing::KeyDown(key);
  ui::testing::KeyUp(key);
  ui::testing::KeyUp(modifier);
  ui::testing::RunUntilIdle();
}

// When the popup opens, with the chord's modifier already held or before
// it is pressed.
enum class PopupWhen { kNever, kModifierHeld, kBeforeModifier };

// Accelerators: every one that reaches the dialog is counted for the
// recently used menus; one that reaches it while the popup is open (Alt was
// held as the popup opened) closes the popup and runs nothing, not even the
// OK button's. Alt pressed over the popup closes it first, and a key-down
// is the menu's key while the popup is open: a Ctrl shortcut runs nothing.
TEST_F(DialogBaseTest, AnAcceleratorDuringThePopupClosesItAndRunsNothing) {
  const ui::ACCEL_ENTRY entries[] = {
      {ui::kAccelVirtualKey | ui::kAccelAlt, 'K', uint16_t(kKern)},
      {ui::kAccelVirtualKey | ui::kAccelControl, 'K', uint16_t(kKern)},
      {ui::kAccelVirtualKey | ui::kAccelAlt, 'O', uint16_t(ui::dlgid::kOk)},
  };
  const ui::AccelTable table = ui::CreateAccelTable(entries);
  ASSERT_TRUE(table);
  struct Case {
    const char* name;
    uint32_t modifier;
    uint32_t key;
    PopupWhen popup;
    std::vector<uint32_t> commands;  // that reach the dialog
    int counted;                     // uses of the command counted
    bool popupOpenAfter;
  } const cases[] = {
      {"Alt+K, no popup", ui::vk::kMenu, 'K', PopupWhen::kNever, {kKern}, 1, false},
      {"Ctrl+K, no popup", ui::vk::kControl, 'K', PopupWhen::kNever, {kKern}, 1, false},
      {"Alt+K, the popup open", ui::vk::kMenu, 'K', PopupWhen::kModifierHeld, {}, 1, false},
      {"Alt+O, the OK button's id", ui::vk::kMenu, 'O', PopupWhen::kModifierHeld, {}, 1, false},
      {"Alt pressed over the popup",
       ui::vk::kMenu,
       'K',
       PopupWhen::kBeforeModifier,
       {kKern},
       1,
       false},
      {"Ctrl+K, the popup open", ui::vk::kControl, 'K', PopupWhen::kModifierHeld, {}, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialog_.reset();
    dialog_ = std::make_unique<PanelDialog>();
    ASSERT_TRUE(dialog_->Create(nullptr));
    dialog_->SetAccelerators(table);
    dialog_->GotoDlgCtrl(&dialog_->list);
    KIVCommandsUsage().ClearCounts();
    CKIVPopupMenu* popup = c.popup == PopupWhen::kBeforeModifier ? OpenPopup() : nullptr;
    PressChord(c.modifier, c.key, [&] {
      if (c.popup == PopupWhen::kModifierHeld) popup = OpenPopup();
    });
    if (c.popup != PopupWhen::kNever) {
      ASSERT_NE(popup, nullptr);
    }

    EXPECT_EQ(dialog_->commands, c.commands);
    const uint32_t command = c.key == 'O' ? uint32_t(ui::dlgid::kOk) : kKern;
    EXPECT_EQ(KIVCommandsUsage().GetUseCount(command), c.counted);
    EXPECT_EQ(popup != nullptr && IsOpen(popup), c.popupOpenAfter);
    EXPECT_FALSE(dialog_->ended());
    CloseAll();
  }
  ui::DestroyAccelTable(table);
}

// A user tool's accelerator runs the tool and the dialog never sees the
// command, unless the popup is open; a tool's id that comes from a button
// or menu (not a key) is the dialog's, as is an id of the tools' range
// without a tool.
TEST_F(DialogBaseTest, AUserToolsAcceleratorRunsTheTool) {
  CKIVUserToolsManager tools(kToolsPlaceholder, kFirstTool, kLastTool, FakeTool::Class());
  CKIVUserTool* tool = tools.AddTool();
  ASSERT_NE(tool, nullptr);
  tool->label = "&Autohint";
  ASSERT_EQ(tool->commandId, kFirstTool);
  const ui::ACCEL_ENTRY entries[] = {
      {ui::kAccelVirtualKey | ui::kAccelControl, 'T', uint16_t(kFirstTool)},
      {ui::kAccelVirtualKey | ui::kAccelAlt, 'T', uint16_t(kFirstTool)},
      {ui::kAccelVirtualKey | ui::kAccelControl, 'U', uint16_t(kFirstTool + 3)},
  };
  const ui::AccelTable table = ui::CreateAccelTable(entries);
  dialog_->SetAccelerators(table);
  dialog_->GotoDlgCtrl(&dialog_->edit);

  struct Case {
    const char* name;
    uint32_t modifier;  // 0: the command comes from a button, not a key
    uint32_t key;
    bool popup;  // opens while the modifier is held
    int launches;
    std::vector<uint32_t> commands;
    int counted;
  } const cases[] = {
      {"Ctrl+T", ui::vk::kControl, 'T', false, 1, {}, 1},
      {"Alt+T", ui::vk::kMenu, 'T', false, 1, {}, 1},
      {"Alt+T, the popup open", ui::vk::kMenu, 'T', true, 0, {}, 1},
      {"no tool behind the id", ui::vk::kControl, 'U', false, 0, {kFirstTool + 3}, 0},
      {"the tool's id from a button", 0, 0, false, 0, {kFirstTool}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeTool::launches = 0;
    dialog_->commands.clear();
    KIVCommandsUsage().ClearCounts();
    CKIVPopupMenu* popup = nullptr;
    if (c.modifier != 0) {
      PressChord(c.modifier, c.key, [&] {
        if (c.popup) popup = OpenPopup();
      });
    } else {
      dialog_->Send(ui::msg::kCommand, ui::MakeWParam(uint16_t(kFirstTool), 0), 0);
    }
    if (c.popup) {
      ASSERT_NE(popup, nullptr);
    }
    EXPECT_EQ(FakeTool::launches, c.launches);
    EXPECT_EQ(dialog_->commands, c.commands);
    EXPECT_EQ(KIVCommandsUsage().GetUseCount(kFirstTool), c.counted);
    EXPECT_TRUE(OpenPopups().empty());
  }
  ui::DestroyAccelTable(table);
}

// The caption colour of the dialog as drawn.
gfx::Color CaptionColour(ui::Window* w) {
  std::unique_ptr<gfx::Bitmap> image = w->ComposeImage();
  const int32_t inset = ui::GetSystemMetric(ui::sm::kCxDlgFrame);
  return image->GetPixel(image->width() - inset - 3, inset + 2);
}

// The caption stays active while the active window is the dialog, its
// popup or a floating window that keeps its frame active; another window
// turns it inactive, and so does a disabled dialog.
TEST_F(DialogBaseTest, TheCaptionStaysActiveWhileThePopupHasTheFocus) {
  const gfx::Color active = ui::GetSysColor(ui::color::kActiveCaption);
  const gfx::Color inactive = ui::GetSysColor(ui::color::kInactiveCaption);
  ASSERT_NE(active, inactive);
  dock_test::TestFrame other;
  ASSERT_TRUE(other.Make({600, 400, 900, 600}, "Other"));
  ui::MiniFrameWindow palette;
  ASSERT_TRUE(palette.CreateMiniFrame("Palette", ui::mfs::kSyncActive | ui::ws::kVisible,
                                      {620, 100, 720, 200}, &other));
  ui::MiniFrameWindow loose;
  ASSERT_TRUE(loose.CreateMiniFrame("Loose", ui::ws::kVisible, {620, 250, 720, 350}, &other));

  enum Taker { kDialog, kPopup, kOther, kPalette, kLoose, kNobody };
  struct Case {
    const char* name;
    Taker taker;
    bool captionActive;
  } const cases[] = {
      {"the dialog itself", kDialog, true},
      {"the dialog's popup", kPopup, true},
      {"a floating window keeping its frame active", kPalette, true},
      {"another frame", kOther, false},
      {"a floating window of its own", kLoose, false},
      {"no window of ours", kNobody, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialog_->GotoDlgCtrl(&dialog_->edit);
    ui::testing::RunUntilIdle();
    ASSERT_EQ(ui::Window::GetActive(), dialog_.get());
    ASSERT_EQ(CaptionColour(dialog_.get()), active);
    CKIVPopupMenu* popup = OpenPopup();
    ASSERT_NE(popup, nullptr);
    switch (c.taker) {
      case kDialog:
        break;
      case kPopup:
        // As a control on the popup's items would take it.
        popup->GetMenuBar()->SetFocus();
        ASSERT_EQ(ui::Window::GetActive(), popup);
        break;
      case kOther:
        other.SetActive();
        break;
      case kPalette:
        palette.SetActive();
        break;
      case kLoose:
        loose.SetActive();
        break;
      case kNobody:
        // Another program took over.
        dialog_->Send(ui::msg::kActivate, 0, 0);
        break;
    }
    ui::testing::RunUntilIdle();
    EXPECT_EQ(CaptionColour(dialog_.get()), c.captionActive ? active : inactive);
    CloseAll();
  }

  // Active again, the caption stays so whatever the message asks, unless
  // the dialog is disabled (a modal dialog of its own runs over it).
  other.SetActive();
  dialog_->SetActive();
  dialog_->Send(ui::msg::kNcActivate, 0, 0);
  EXPECT_EQ(CaptionColour(dialog_.get()), active);
  dialog_->Enable(false);
  dialog_->Send(ui::msg::kNcActivate, 1, 0);
  EXPECT_EQ(CaptionColour(dialog_.get()), inactive);
  dialog_->Enable(true);
  dialog_->Send(ui::msg::kNcActivate, 0, 0);
  EXPECT_EQ(CaptionColour(dialog_.get()), active);
}

// Moves while the popup is open: over the dialog they are taken, so that
// nothing under an open menu hot-tracks; over the popup and over the menus
// it was opened from they go on, so that the pointer can go back to the
// parent menu of an open sub-menu.
TEST_F(DialogBaseTest, AMoveOverTheDialogIsTakenExceptOverTheMenus) {
  CKIVPopupMenu* popup = OpenPopup();
  ASSERT_NE(popup, nullptr);
  // Open the Flip sub-menu from the keyboard.
  dialog_->GotoDlgCtrl(&dialog_->list);
  for (int i = 0; i < 3; ++i)
    Press(ui::vk::kDown);
  Press(ui::vk::kRight);
  CKIVPopupMenu* sub = CKIVDialog::GetActivePopupMenu();
  ASSERT_NE(sub, nullptr);
  ASSERT_NE(sub, popup);
  ASSERT_EQ(sub->GetParentPopup(), popup);
  ASSERT_EQ(popup->GetMenuBar()->GetHighlightedButton(), 2);

  // Over the list: taken.
  dialog_->list.got.clear();
  ui::testing::MouseMove(OverList());
  ui::testing::RunUntilIdle();
  EXPECT_EQ(dialog_->list.Count(ui::msg::kMouseMove), 0);
  EXPECT_TRUE(dialog_->ProcessMouseMove(OverList()));
  EXPECT_TRUE(dialog_->ProcessMouseMove(OverDialog()));
  // Over the sub-menu's own window, its shadow included: not taken.
  const gfx::Rect subRect = sub->GetWindowRect();
  EXPECT_FALSE(dialog_->ProcessMouseMove({subRect.left + 5, subRect.top + 5}));
  EXPECT_FALSE(dialog_->ProcessMouseMove({subRect.right - 1, subRect.bottom - 1}));

  // Back over the parent menu's Rotate: the parent's items see the move.
  CKIVPopupMenuBar* parentItems = popup->GetMenuBar();
  const gfx::Rect rotate = parentItems->ClientToScreen(parentItems->GetButton(0)->m_rect);
  const gfx::Point overRotate{rotate.left + 5, (rotate.top + rotate.bottom) / 2};
  EXPECT_FALSE(dialog_->ProcessMouseMove(overRotate));
  ui::testing::MouseMove(overRotate);
  ui::testing::RunUntilIdle();
  EXPECT_EQ(parentItems->GetHighlightedButton(), 0);

  // With no popup open the list hears the move again.
  CloseAll();
  EXPECT_FALSE(dialog_->ProcessMouseMove(OverList()));
  ui::testing::MouseMove(OverList());
  ui::testing::RunUntilIdle();
  EXPECT_GT(dialog_->list.Count(ui::msg::kMouseMove), 0);
}

// While the toolbars are customised the dialog leaves clicks and moves
// alone: a click on the shadow or on the dialog leaves the popup open.
TEST_F(DialogBaseTest, CustomisationModeConsumesNothing) {
  CKIVPopupMenu* popup = OpenPopup();
  ASSERT_NE(popup, nullptr);
  const gfx::Rect r = popup->GetWindowRect();
  const gfx::Point shadow{r.right - 1, (r.top + r.bottom) / 2};
  ASSERT_EQ(popup->HitTest(shadow), CKIVPopupMenu::kHitRightShadow);
  ASSERT_TRUE(CKIVToolBar::SetCustomizeMode(true));
  for (gfx::Point at : {shadow, OverDialog(), OverList()}) {
    SCOPED_TRACE(::testing::Message() << at.x << "," << at.y);
    EXPECT_FALSE(dialog_->ProcessMouseClick(at));
    EXPECT_FALSE(dialog_->ProcessMouseMove(at));
    EXPECT_TRUE(IsOpen(popup));
  }
  dialog_->clicks.clear();
  ClickAt(Button::kLeft, OverDialog());
  EXPECT_TRUE(IsOpen(popup));
  EXPECT_EQ(dialog_->clicks, std::vector<uint32_t>{ui::msg::kLButtonDown});
}

// A right click released over a bar of the dialog asks the dialog for the
// bars' menu with the dialog's window and the screen point; not while
// customising, and not over anything else.
TEST_F(DialogBaseTest, ARightClickOnABarAsksForTheBarsMenu) {
  ui::ControlBar bar;
  ASSERT_TRUE(bar.CreateBar(dialog_.get(), ui::ws::kVisible, ui::cbrs::kBottom, kBarId));
  bar.MoveWindow({0, 230, 300, 260});
  ui::testing::RunUntilIdle();
  const gfx::Point overBar = bar.ClientToScreen(gfx::Point{100, 10});
  const uint32_t request = KIVToolbarMessageIds().popupMenu;

  struct Case {
    const char* name;
    gfx::Point at;
    bool customising;
    bool popup;
    bool asks;
  } const cases[] = {
      {"over the bar", overBar, false, false, true},
      {"over the bar, closing the popup", overBar, false, true, true},
      {"over the bar while customising", overBar, true, false, false},
      {"over the list", OverList(), false, false, false},
      // The popup's input comes to the dialog too; its items bar is no bar
      // of the dialog's.
      {"over the popup's items", {}, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialog_->registered.clear();
    if (c.customising) {
      ASSERT_TRUE(CKIVToolBar::SetCustomizeMode(true));
    }
    CKIVPopupMenu* popup = c.popup ? OpenPopup() : nullptr;
    if (c.popup) {
      ASSERT_NE(popup, nullptr);
    }
    gfx::Point at = c.at;
    if (at.x == 0 && at.y == 0) {
      CKIVPopupMenuBar* items = popup->GetMenuBar();
      const gfx::Rect mirror = items->ClientToScreen(items->GetButton(4)->m_rect);
      at = {(mirror.left + mirror.right) / 2, (mirror.top + mirror.bottom) / 2};
    }
    ClickAt(Button::kRight, at);
    std::vector<toolbar_test::SentMessage> asked;
    for (const auto& m : dialog_->registered)
      if (m.message == request) asked.push_back(m);
    ASSERT_EQ(asked.size(), c.asks ? 1u : 0u);
    if (c.asks) {
      EXPECT_EQ(asked[0].wParam,
                reinterpret_cast<ui::WPARAM>(static_cast<ui::Window*>(dialog_.get())));
      EXPECT_EQ(asked[0].lParam, ui::PointToLParam(at));
    }
    CloseAll();
    if (c.customising) CKIVToolBar::SetCustomizeMode(false);
  }
}

// The program routes input to an open popup before any window sees it (a
// pre-translation hook with KIVRoutePopupMenuInput); the dialog then sees
// what the route leaves. Each key and click acts once, and the focus goes
// back to the dialog, not to the frame that owns it.
TEST_F(DialogBaseTest, WithTheProgramsInputRouteEachKeyAndClickActsOnce) {
  dock_test::TestFrame frame;
  ASSERT_TRUE(frame.Make({0, 0, 1024, 740}, "Main"));
  dialog_.reset();
  dialog_ = std::make_unique<PanelDialog>();
  ASSERT_TRUE(dialog_->Create(&frame));
  const int hook = ui::AddPreTranslateHook(KIVRoutePopupMenuInput);
  enum What { kDown, kShadowClick, kDialogClick };
  struct Case {
    const char* name;
    What what;
    int highlighted;  // -2: the popup closed
    std::vector<uint32_t> dialogClicks;
  } const cases[] = {
      {"Down in the list", kDown, 0, {}},
      {"a click on the shadow", kShadowClick, -2, {}},
      {"a click on the dialog", kDialogClick, -2, {ui::msg::kLButtonDown}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialog_->GotoDlgCtrl(&dialog_->list);
    dialog_->list.SetCurSel(1);
    CKIVPopupMenu* popup = OpenPopup();
    ASSERT_NE(popup, nullptr);
    ASSERT_GT(popup->GetShadowSize(), 0);
    dialog_->clicks.clear();
    const gfx::Rect r = popup->GetWindowRect();
    switch (c.what) {
      case kDown:
        Press(ui::vk::kDown);
        break;
      case kShadowClick:
        ClickAt(Button::kLeft, {r.right - 1, (r.top + r.bottom) / 2});
        break;
      case kDialogClick:
        ClickAt(Button::kLeft, OverDialog());
        break;
    }
    EXPECT_EQ(dialog_->list.GetCurSel(), 1);
    EXPECT_EQ(dialog_->clicks, c.dialogClicks);
    if (c.highlighted == -2) {
      EXPECT_TRUE(OpenPopups().empty());
      ui::Window* focus = ui::Window::GetFocus();
      EXPECT_TRUE(focus == dialog_.get() || (focus != nullptr && focus->IsChildOf(dialog_.get())));
    } else {
      ASSERT_TRUE(IsOpen(popup));
      EXPECT_EQ(popup->GetMenuBar()->GetHighlightedButton(), c.highlighted);
    }
    CloseAll();
  }
  ui::RemovePreTranslateHook(hook);
}

// The dialog keeps the platform's focus handling across activations: one
// shown after its creation focuses its first control, and one activated
// again gives the focus back to the control that had it.
TEST_F(DialogBaseTest, ActivationKeepsTheFocusedControl) {
  dock_test::TestFrame other;
  ASSERT_TRUE(other.Make({600, 400, 900, 600}, "Other"));
  dialog_->GotoDlgCtrl(&dialog_->list);
  other.SetActive();
  EXPECT_NE(ui::Window::GetFocus(), &dialog_->list);
  dialog_->SetActive();
  EXPECT_EQ(ui::Window::GetFocus(), &dialog_->list);

  PanelDialog hidden;
  hidden.SetTemplate([] {
    ui::DialogTemplate t;
    t.caption = "Hidden";
    t.units = {0, 0, 200, 160};
    t.items.push_back(ui::dlgitem::EditBox(kEditId, {120, 10, 70, 14}));
    t.items.push_back(ui::dlgitem::ListBox(kListId, {120, 30, 70, 60}));
    return t;
  }());
  ASSERT_TRUE(hidden.Create(nullptr));
  hidden.Show(ui::sw::kShow);
  ui::testing::RunUntilIdle();
  EXPECT_EQ(ui::Window::GetFocus(), &hidden.edit);
}

}  // namespace dialog_base_test
