// The message dialog (its two templates, buttons shown by caption, the row
// of the second line taken out, the results and the check state) and the
// context menus' Macro sub-menu.
#include "appkit/message_dialog.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "appkit/context_menu.h"
#include "appkit/framework_popups.h"
#include "framework/kiv_framework.h"
#include "framework/kiv_popup_menu.h"
#include "appkit_test_support.h"
#include "platform/menu.h"
#include "support/dialog_host.h"

namespace {

using apptest::Center;
using ui::Rect;
using ui::Window;
namespace vk = ui::vk;
namespace testing_ = ui::testing;
using dialog_host::Script;

// Drives CMsgDlg through plain creation and modal runs, then the context menu functions, first
// against fakes and at the end against the framework's own popups. The dialog's fields are filled
// in before Create or DoModal, and the tests then look at its controls or its result.
// TrackContextMenu rebuilds the Macro sub-menu in place from the installed macro source and passes
// the menu to the installed popups. Both of these are shared state outside the tests, so whatever
// installs a replacement must put the earlier one back.
class MessageDialog : public apptest::AppTest {};

// Shown by its own style (the dialog itself is created hidden here).
bool Shown(const ui::Dialog& d, int id) {
  // A control that does not exist counts as hidden, so false does not prove that it is there.
  const Window* w = d.GetDlgItem(id);
  return w && (w->style() & ui::ws::kVisible) != 0;
}

Rect RectOf(const ui::Dialog& d, int id) {
  // A missing control gives a default Rect, so the test goes on to its position checks instead of
  // stopping on a null pointer.
  const Window* w = d.GetDlgItem(id);
  return w ? w->GetRectInParent() : Rect{};
}

TEST_F(MessageDialog, AnEmptySecondLineTakesItsRowOutAndTheCheckBoxStays) {
  struct Case {
    const char* name;
    int32_t templateId;
    const char* secondLine;
    // Heights go from units to pixels as units * 13 / 8, rounded: 54 gives 87.75, so 88; 68 gives
    // 110.5, so 111; 89 gives 144.6, so 145.
    int32_t buttonTop;     // pixels at base units 6 x 13
    int32_t clientHeight;  // 74 or 89 units high, less 13 pixels without the line
  };
  // Template 555: buttons at y 54 units (88 pixels), 74 units high (120).
  // Template 27298: buttons at 68 (111), 89 high (145). The second line is
  // 8 units, 13 pixels.
  const Case cases[] = {
      {"plain with a second line", app_dialog::kMessage, "Do you want to do that?", 88, 120},
      {"plain without", app_dialog::kMessage, "", 88 - 13, 120 - 13},
      {"check box with a second line", app_dialog::kMessageWithCheck, "More", 111, 145},
      {"check box without", app_dialog::kMessageWithCheck, "", 111 - 13, 145 - 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMsgDlg dialog(&main_, c.templateId);
    dialog.messageText = "Message";
    dialog.secondLine = c.secondLine;
    dialog.showYesForAll = 1;
    ASSERT_TRUE(dialog.Create(&main_));
    const Rect window = dialog.GetWindowRect();
    EXPECT_EQ(dialog.GetClientRect().Height(), c.clientHeight);
    EXPECT_EQ(dialog.GetClientRect().Width(), 390);
    for (int id : {1, 2, 6})
      EXPECT_EQ(RectOf(dialog, id).top, c.buttonTop) << id;
    EXPECT_EQ(RectOf(dialog, 1).left, 201);
    EXPECT_EQ(RectOf(dialog, 2).left, 305);
    EXPECT_EQ(RectOf(dialog, 6).left, 98);
    const bool withCheck = c.templateId == app_dialog::kMessageWithCheck;
    // The check box does not move up with the buttons: its top is the same with and without the
    // second line. Template 555 has one too, at 91, but hidden.
    EXPECT_EQ(RectOf(dialog, 1759).top, withCheck ? 86 : 91);
    EXPECT_EQ(Shown(dialog, 1759), withCheck);
    EXPECT_EQ(Shown(dialog, 1526), *c.secondLine != '\0');
    EXPECT_EQ(dialog.GetDlgItemText(1526), c.secondLine);
    EXPECT_EQ(dialog.GetDlgItemText(1482), "Message");
    // The dialog keeps its place and width: it only loses the row.
    CMsgDlg reference(&main_, c.templateId);
    // A line that is not empty keeps its row, so this dialog shows the template's full size to
    // compare with: 120 pixels of client height for the plain one, against 107 once the row is
    // gone.
    reference.secondLine = "x";
    ASSERT_TRUE(reference.Create(&main_));
    const Rect full = reference.GetWindowRect();
    EXPECT_EQ(window.left, full.left);
    EXPECT_EQ(window.top, full.top);
    EXPECT_EQ(window.Width(), full.Width());
    EXPECT_EQ(full.Height() - window.Height(), *c.secondLine ? 0 : 13);
    reference.Destroy();
    dialog.Destroy();
  }
}

TEST_F(MessageDialog, ButtonsFollowTheirFlagsAndCaptions) {
  struct Case {
    const char* name;
    int showYesForAll, showOK, showCancel;
    const char *ok, *cancel;
    bool okShown, cancelShown, yesShown;
  };
  const Case cases[] = {
      {"defaults", 0, 1, 1, "OK", "Cancel", true, true, false},
      {"error report", 0, 0, 1, "OK", "OK", false, true, false},
      {"both captions empty", 0, 1, 1, "", "", false, false, false},
      {"yes for all", 1, 1, 1, "&Yes", "&No", true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMsgDlg dialog(&main_, app_dialog::kMessage);
    dialog.showYesForAll = c.showYesForAll;
    dialog.showOK = c.showOK;
    dialog.showCancel = c.showCancel;
    dialog.okCaption = c.ok;
    dialog.cancelCaption = c.cancel;
    ASSERT_TRUE(dialog.Create(&main_));
    // OK and Cancel need both their flag and a caption. "error report" hides OK by its flag
    // although it has a caption; "both captions empty" hides the two although both flags are 1.
    EXPECT_EQ(Shown(dialog, 1), c.okShown);
    EXPECT_EQ(Shown(dialog, 2), c.cancelShown);
    EXPECT_EQ(Shown(dialog, 6), c.yesShown);
    // Checked apart from Shown, which looks at the style only: a hidden "Yes for all" must be
    // disabled as well.
    EXPECT_EQ(dialog.GetDlgItem(6)->IsEnabled(), c.yesShown);
    // A hidden button still gets its caption, as OK does in "error report".
    EXPECT_EQ(dialog.GetDlgItemText(1), c.ok);
    EXPECT_EQ(dialog.GetDlgItemText(2), c.cancel);
    EXPECT_EQ(dialog.GetDlgItemText(6), "Yes for &all");
    dialog.Destroy();
  }
}

TEST_F(MessageDialog, ResultsAndTheCheckStateReadOnlyOnOK) {
  struct Case {
    const char* name;
    int showYesForAll;
    const char *ok, *cancel;
    std::vector<int> clicks;  // control ids; 0 for Enter, -1 for Esc
    int result;
    int checkAfter;  // the caller set 0, the user checked the box first
  };
  const Case cases[] = {
      {"OK reads the check box", 0, "OK", "Cancel", {1}, 1, 1},
      {"Enter is OK", 0, "OK", "Cancel", {0}, 1, 1},
      {"Cancel keeps the caller's value", 0, "OK", "Cancel", {2}, 2, 0},
      {"Esc", 0, "OK", "Cancel", {-1}, 2, 0},
      {"Yes for all keeps it too", 1, "OK", "Cancel", {6}, 6, 0},
      {"no buttons: Enter does nothing, Esc ends", 0, "", "", {0, -1}, 2, 0},
      {"no buttons but yes for all", 1, "", "", {0, 6}, 6, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMsgDlg dialog(&main_, app_dialog::kMessageWithCheck);
    dialog.messageText = "Remove everything?";
    dialog.checkCaption = "Do not ask again";
    dialog.showYesForAll = c.showYesForAll;
    dialog.okCaption = c.ok;
    dialog.cancelCaption = c.cancel;
    std::vector<std::function<void()>> steps;
    // The box is ticked first in every case, so a checkState of 1 afterwards means the dialog read
    // the box, and 0 means it left the field alone.
    steps.push_back([&] {
      Window* box = dialog.GetDlgItem(1759);
      testing_::Click(box, Center(box));
    });
    for (int id : c.clicks) {
      // The id is captured by value because the steps run inside DoModal, after this loop has
      // ended.
      steps.push_back([&dialog, id] {
        if (id == 0) {
          // With the focus on the check box, Enter is left to the dialog's default handling and
          // does not press a focused button.
          dialog.GotoDlgCtrl(dialog.GetDlgItem(1759));
          testing_::KeyPress(vk::kReturn);
        } else if (id == -1) {
          testing_::KeyPress(vk::kEscape);
        } else {
          Window* button = dialog.GetDlgItem(id);
          testing_::Click(button, Center(button));
        }
      });
    }
    Script script(steps);
    // The result is the id of the button used: 1, 2 or 6. Esc gives 2 even with Cancel hidden,
    // while Enter does nothing with OK hidden, so in the last case only the click on 6 ends the
    // dialog.
    EXPECT_EQ(dialog.DoModal(), c.result);
    EXPECT_EQ(dialog.checkState, c.checkAfter);
    testing_::ResetInput();
  }
}

// ---------------------------------------------------------------------------
// Context menus.

struct Macro {
  // The key that FindNext hands out and that OrdinalOf and Title take; it need not match the place
  // in the vector.
  int index;
  int event;
  // Goes into the command id, which the tests expect to be 11000 + event + ordinal.
  int ordinal;
  std::string title;
};

// A macro registry held in a vector and installed for as long as the object lives. The walk has
// state: CountForEvent rewinds the cursor and FindNext moves it on, so a count has to come before
// each walk.
class FakeMacros : public SYSTEM_MACRO_SOURCE {
 public:
  FakeMacros() { before_ = SetSystemMacroSource(this); }
  ~FakeMacros() override { SetSystemMacroSource(before_); }
  bool RuntimeAvailable() override { return runtime; }
  int CountForEvent(int event) override {
    cursor_ = 0;
    int n = 0;
    for (const Macro& m : macros)
      n += m.event == event ? 1 : 0;
    return n;
  }
  int FindNext(int event) override {
    while (cursor_ < macros.size()) {
      // The cursor moves past an entry before the entry is tested, so the next call resumes behind
      // the one returned. With events 150, 200, 150 under the indices 4, 2, 9, event 150 yields 4,
      // then 9, then -1.
      const Macro& m = macros[cursor_++];
      if (m.event == event) return m.index;
    }
    return -1;
  }
  int OrdinalOf(int macro) override { return Find(macro).ordinal; }
  std::string Title(int macro) override { return Find(macro).title; }

  bool runtime = true;
  std::vector<Macro> macros;

 private:
  const Macro& Find(int index) const {
    for (const Macro& m : macros)
      if (m.index == index) return m;
    // An unknown index falls back to the first macro, so the list must not be empty.
    return macros.front();
  }
  size_t cursor_ = 0;
  // Since each fake restores what it found, nested ones must be destroyed in reverse order.
  SYSTEM_MACRO_SOURCE* before_ = nullptr;
};

// Records each request to show a menu instead of showing it, and is installed for as long as it
// lives. The window passed in is the answer to every TrackPopupMenu call, by which a test can tell
// that the popups were reached.
class FakePopups : public CONTEXT_MENU_POPUPS {
 public:
  explicit FakePopups(Window* popupWindow) : popupWindow_(popupWindow) {
    before_ = SetContextMenuPopups(this);
  }
  ~FakePopups() override { SetContextMenuPopups(before_); }
  ui::Menu* GetMenuById(int32_t id) override {
    const auto it = menus.find(id);
    return it == menus.end() ? nullptr : it->second.get();
  }
  Window* TrackPopupMenu(ui::Menu* menu, int32_t x, int32_t y, Window* owner) override {
    tracked.push_back({menu, x, y, owner});
    return popupWindow_;
  }
  bool ShowFramePopup(ui::Menu* menu, int32_t x, int32_t y, Window* owner) override {
    framePopups.push_back({menu, x, y, owner});
    return true;
  }
  struct Call {
    ui::Menu* menu;
    int32_t x, y;
    Window* owner;
  };
  // Owns the menus a test registers; an id that is not in here is answered with null.
  std::map<int32_t, std::unique_ptr<ui::Menu>> menus;
  std::vector<Call> tracked, framePopups;

 private:
  Window* popupWindow_;
  CONTEXT_MENU_POPUPS* before_ = nullptr;
};

// The items of a menu as text: "Cut=57635", "-" for a separator,
// "Macro>[...]" for a sub-menu.
std::string Describe(const ui::Menu& menu) {
  std::string out;
  for (int i = 0; i < menu.GetItemCount(); ++i) {
    if (!out.empty()) out += " ";
    // By position, because i is a place in the menu and not a command id.
    const uint32_t state = menu.GetState(uint32_t(i), ui::mf::kByPosition);
    const std::string text = menu.GetString(uint32_t(i), ui::mf::kByPosition);
    if (state & ui::mf::kSeparator)
      out += "-";
    else if (ui::Menu* sub = menu.GetSubMenu(i))
      out += text + ">[" + Describe(*sub) + "]";
    else
      out += text + "=" + std::to_string(menu.GetItemId(i));
  }
  return out;
}

// A registered menu as the resources give it: commands, a separator and a
// Macro sub-menu holding one placeholder item.
std::unique_ptr<ui::Menu> RegisteredMenu() {
  auto menu = ui::Menu::CreatePopup();
  menu->Append(ui::mf::kString, 57635, "Cu&t");
  menu->Append(ui::mf::kString, 57634, "&Copy");
  menu->AppendSeparator();
  auto macro = ui::Menu::CreatePopup();
  // Shows up as "Macro>[=33366]" in Describe, which tells an untouched menu from a rebuilt one.
  macro->Append(ui::mf::kString, 33366, "");
  menu->AppendSubMenu(ui::mf::kPopup, std::move(macro), "Macro");
  return menu;
}

class ContextMenu : public apptest::AppTest {
 protected:
  FakeMacros macros_;
  // With main_ as the answer, a result of &main_ means that the call got through to the popups.
  FakePopups popups_{&main_};
};

TEST_F(ContextMenu, TheMacroSubMenuIsRebuiltFromTheRegistry) {
  // Event 150 (Font) has two macros, listed by ordinal; another event's
  // macro stands between them.
  macros_.macros = {{4, 150, 1, "Second"}, {2, 200, 0, "Metrics"}, {9, 150, 0, "First"}};
  auto menu = RegisteredMenu();
  EXPECT_EQ(TrackContextMenu(menu.get(), 10, 20, 150, &main_), &main_);
  // The items follow the order of the registry, so Second comes before First. The ordinal only
  // sets the command: 11000 + 150 + 1 = 11151 and 11000 + 150 + 0 = 11150. The macro of event 200
  // is left out.
  const std::string expected = "Cu&t=57635 &Copy=57634 - Macro>[Second=11151 First=11150]";
  EXPECT_EQ(Describe(*menu), expected);
  ASSERT_EQ(popups_.tracked.size(), 1u);
  EXPECT_EQ(popups_.tracked[0].menu, menu.get());
  EXPECT_EQ(popups_.tracked[0].x, 10);
  EXPECT_EQ(popups_.tracked[0].y, 20);
  EXPECT_EQ(popups_.tracked[0].owner, &main_);
  // Shown again: one Macro sub-menu, rebuilt from the registry as it is now.
  macros_.macros.push_back({11, 150, 2, "Third"});
  // The menu now holds the sub-menu of the first call, which must be replaced along with its
  // separator, not joined by a second one.
  TrackContextMenu(menu.get(), 10, 20, 150, &main_);
  EXPECT_EQ(Describe(*menu),
            "Cu&t=57635 &Copy=57634 - Macro>[Second=11151 First=11150 Third=11152]");
}

TEST_F(ContextMenu, EdgesOfTheRebuild) {
  struct Case {
    const char* name;
    // Builds a fresh menu for each case, since the rebuild changes the menu it is given.
    std::function<std::unique_ptr<ui::Menu>()> make;
    bool runtime;
    int event;
    const char* expected;
  };
  const auto trailingSeparator = [] {
    auto m = ui::Menu::CreatePopup();
    m->Append(ui::mf::kString, 100, "A");
    m->AppendSeparator();
    return m;
  };
  // Item 101 has the name but is no sub-menu, so it is kept; for event 0 a separator and a real
  // Macro sub-menu are added after it.
  const auto plainMacroCommand = [] {
    auto m = ui::Menu::CreatePopup();
    m->Append(ui::mf::kString, 100, "A");
    m->Append(ui::mf::kString, 101, "Macro");
    return m;
  };
  // The lower-case sub-menu stays, and because it stays last, the separator before it is not a
  // trailing one and stays too.
  const auto otherCase = [] {
    auto m = ui::Menu::CreatePopup();
    m->AppendSeparator();
    m->AppendSubMenu(ui::mf::kPopup, ui::Menu::CreatePopup(), "macro");
    return m;
  };
  const Case cases[] = {
      {"no macros for the event: both go", RegisteredMenu, true, 400, "Cu&t=57635 &Copy=57634"},
      {"no runtime: both go, none comes", RegisteredMenu, false, 150, "Cu&t=57635 &Copy=57634"},
      {"event -1: the menu as it is", RegisteredMenu, true, -1,
       "Cu&t=57635 &Copy=57634 - Macro>[=33366]"},
      {"a trailing separator goes", trailingSeparator, false, 0, "A=100"},
      {"a command named Macro stays", plainMacroCommand, true, 400, "A=100 Macro=101"},
      {"the name is matched with its case", otherCase, true, 400, "- macro>[]"},
      {"the macros of event 0", plainMacroCommand, true, 0, "A=100 Macro=101 - Macro>[Init=11000]"},
  };
  // Event 0 is an ordinary event with commands from 11000 on; only -1 leaves the menu alone. Event
  // 400 has no macro here.
  macros_.macros = {{0, 0, 0, "Init"}, {1, 150, 0, "Font"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    macros_.runtime = c.runtime;
    auto menu = c.make();
    TrackContextMenu(menu.get(), 0, 0, c.event, &main_);
    EXPECT_EQ(Describe(*menu), c.expected);
  }
}

TEST_F(ContextMenu, AppMenusComeFromTheManagerBySubMenu) {
  macros_.macros = {{1, 150, 0, "Font"}};
  auto bar = ui::Menu::CreateBar();
  bar->AppendSubMenu(ui::mf::kPopup, RegisteredMenu(), "Font Window");
  // Moving the unique_ptr into the map below does not move the menu itself, so this pointer stays
  // good.
  ui::Menu* sub = bar->GetSubMenu(0);
  popups_.menus[418] = std::move(bar);

  // An unknown menu and a sub-menu position past the end both end in null without the popups being
  // asked to show anything.
  EXPECT_EQ(ShowAppContextMenu(999, 0, 5, 6, 150, &main_), nullptr);
  EXPECT_EQ(ShowAppContextMenu(418, 1, 5, 6, 150, &main_), nullptr);
  EXPECT_TRUE(popups_.tracked.empty());
  EXPECT_EQ(ShowAppContextMenu(418, 0, 5, 6, 150, &main_), &main_);
  ASSERT_EQ(popups_.tracked.size(), 1u);
  // The stored sub-menu itself is passed on, not a copy, so the rebuild remains in the registered
  // menu.
  EXPECT_EQ(popups_.tracked[0].menu, sub);
  EXPECT_EQ(Describe(*sub), "Cu&t=57635 &Copy=57634 - Macro>[Font=11150]");

  // The frame's popup adds no Macro sub-menu.
  auto plain = RegisteredMenu();
  // A null menu is dropped before it reaches the popups; the fake would have recorded the call.
  ShowFramePopupMenu(nullptr, 1, 2, &main_);
  EXPECT_TRUE(popups_.framePopups.empty());
  ShowFramePopupMenu(plain.get(), 1, 2, &main_);
  ASSERT_EQ(popups_.framePopups.size(), 1u);
  EXPECT_EQ(popups_.framePopups[0].menu, plain.get());
  EXPECT_EQ(Describe(*plain), "Cu&t=57635 &Copy=57634 - Macro>[=33366]");
}

TEST_F(ContextMenu, WithoutThePopupsNothingIsShownButTheMenuIsRebuilt) {
  macros_.macros = {{1, 150, 0, "Font"}};
  // This takes out the fixture's FakePopups, which is put back at the end so that its destructor
  // finds things as it left them.
  CONTEXT_MENU_POPUPS* before = SetContextMenuPopups(nullptr);
  auto menu = RegisteredMenu();
  // The rebuild does not depend on the popups: the answer is null, yet the sub-menu below holds
  // the new item.
  EXPECT_EQ(TrackContextMenu(menu.get(), 0, 0, 150, &main_), nullptr);
  EXPECT_EQ(ShowAppContextMenu(418, 0, 0, 0, 150, &main_), nullptr);
  EXPECT_EQ(Describe(*menu), "Cu&t=57635 &Copy=57634 - Macro>[Font=11150]");
  SetContextMenuPopups(before);
}

// With the framework's popups behind the seam: the program's menu, registered
// with the context menu manager, comes up as a popup menu holding the
// rebuilt Macro sub-menu, and picking one of its macros posts the macro's
// command to the owner.
class FrameworkContextMenu : public apptest::AppTest {
 protected:
  void SetUp() override {
    apptest::AppTest::SetUp();
    manager_ = std::make_unique<CKIVContextMenuManager>();
    ASSERT_TRUE(manager_->AddMenu("Main", 128));
    // Unlike FakePopups, this object takes over only when Install is called, and TearDown must
    // undo it with Uninstall.
    popups_.Install();
  }
  void TearDown() override {
    // The popup refers to a menu owned by the manager, so it is closed and the queue run while the
    // manager still exists.
    if (CKIVPopupMenu* open = CKIVPopupMenu::GetActiveMenu()) open->CloseMenu(false);
    ui::testing::RunUntilIdle();
    popups_.Uninstall();
    manager_.reset();
    apptest::AppTest::TearDown();
  }
  FakeMacros macros_;
  std::unique_ptr<CKIVContextMenuManager> manager_;
  FRAMEWORK_POPUPS popups_;
};

TEST_F(FrameworkContextMenu, AppMenuPopsUpWithItsMacrosAndAPickReachesTheOwner) {
  macros_.macros = {{4, 150, 1, "Second"}, {9, 150, 0, "First"}};
  ui::Window* shown = ShowAppContextMenu(128, 0, 300, 200, 150, &main_);
  ASSERT_NE(shown, nullptr);
  auto* popup = dynamic_cast<CKIVPopupMenu*>(shown);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(CKIVPopupMenu::GetActiveMenu(), popup);
  EXPECT_EQ(popup->GetMessageWnd(), &main_);
  // The popup works on the manager's own menu, so the Macro sub-menu added to that menu is the one
  // it shows.
  EXPECT_EQ(popup->GetMenu(), manager_->GetMenuById(128)->GetSubMenu(0));
  // The File menu of the frame resource, then the Macro sub-menu last.
  CKIVPopupMenuBar* bar = popup->GetMenuBar();
  ASSERT_GT(bar->GetCount(), 2);
  auto* macro = dynamic_cast<CKIVToolbarMenuButton*>(bar->GetButton(bar->GetCount() - 1));
  ASSERT_NE(macro, nullptr);
  EXPECT_EQ(macro->m_strText, "Macro");
  EXPECT_EQ(macro->m_nCommand, kKIVSubMenuCommand);
  ASSERT_EQ(macro->m_subItems.size(), 2u);
  // Registry order again: Second with ordinal 1 comes before First with ordinal 0.
  EXPECT_EQ(macro->m_subItems.front()->m_nCommand, 11151u);
  EXPECT_EQ(macro->m_subItems.back()->m_nCommand, 11150u);

  // The Macro item opens its popup; its second item is "First".
  ASSERT_TRUE(macro->OpenPopupMenu(bar));
  ASSERT_NE(macro->m_popupMenu, nullptr);
  CKIVPopupMenuBar* macros = macro->m_popupMenu->GetMenuBar();
  ASSERT_EQ(macros->GetCount(), 2);
  macros->ExecuteCommand(macros->GetItemID(1));
  // The command is posted, so it reaches main_ only when the queue runs.
  ui::testing::RunUntilIdle();
  EXPECT_EQ(main_.commands, (std::vector<uint32_t>{11150u}));
  EXPECT_EQ(CKIVPopupMenu::GetActiveMenu(), nullptr);
}

// Esc reaches an open popup before the window that has the focus.
TEST_F(FrameworkContextMenu, KeysGoToTheOpenPopupFirst) {
  // Event -1 skips the rebuild, so this test needs no macros.
  ui::Window* shown = ShowAppContextMenu(128, 0, 300, 200, -1, &main_);
  ASSERT_NE(shown, nullptr);
  // The main window has the focus and would count the key if it arrived there; an unchanged count
  // shows that the popup took it.
  main_.SetFocus();
  const int keysBefore = main_.keys;
  ui::testing::KeyDown(ui::vk::kEscape);
  ui::testing::RunUntilIdle();
  EXPECT_EQ(main_.keys, keysBefore);
  EXPECT_EQ(CKIVPopupMenu::GetActiveMenu(), nullptr);
}

// The menus are the manager's: a menu resource it was not given, or no
// manager at all, shows nothing.
TEST_F(FrameworkContextMenu, OnlyMenusTheManagerHoldsPopUp) {
  struct Case {
    const char* name;
    bool manager;     // a manager is there
    bool registered;  // it was given menu 128
    bool shown;
  };
  const Case cases[] = {
      {"registered", true, true, true},
      {"a resource the manager was not given", true, false, false},
      {"no manager", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the manager from SetUp, or from the case before, so that no case finds menu 128 left
    // over.
    manager_.reset();
    if (c.manager) {
      manager_ = std::make_unique<CKIVContextMenuManager>();
      if (c.registered) {
        ASSERT_TRUE(manager_->AddMenu("Main", 128));
      }
    }
    EXPECT_EQ(popups_.GetMenuById(128) != nullptr, c.registered);
    ui::Window* shown = ShowAppContextMenu(128, 0, 300, 200, -1, &main_);
    EXPECT_EQ(shown != nullptr, c.shown);
    EXPECT_EQ(CKIVPopupMenu::GetActiveMenu() != nullptr, c.shown);
    // Only the registered case has a popup open; it must be gone before the next case checks for
    // an active one.
    if (CKIVPopupMenu* open = CKIVPopupMenu::GetActiveMenu()) open->CloseMenu(false);
    ui::testing::RunUntilIdle();
  }
  // A menu of the program's, but the manager's to hand out.
  auto menu = ui::Menu::Load(128);
  ASSERT_NE(menu, nullptr);
  // The last case left no manager behind, so even a menu that loads properly brings up nothing.
  EXPECT_EQ(popups_.TrackPopupMenu(menu->GetSubMenu(0), 300, 200, &main_), nullptr);
}

}  // namespace
